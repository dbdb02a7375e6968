/*
 * Compares the mapping between numeric resource types and file extensions with a table kept here,
 * in both directions, and checks that a resource table destroys what it still holds when it goes.
 * Because the table is a second copy, a deliberate change to a row in the program has to be
 * repeated here. Ids and texts outside the table are tried separately, since the row-by-row test
 * cannot reach them.
 */
#include "core/QuDimm.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <string>

#include "core/QuDataTypes.h"
#include "core/QuDimmPrivate.h"

namespace {

struct TypeRow {
    int type;
    const char* ext;
};

// The whole table, written out independently of the implementation's copy.
const TypeRow TYPE_TABLE[] = {
    {1, "bmp"},    {2, "mve"},     {3, "tga"},    {4, "wav"},    {5, "wfx"},     {6, "plt"},     {1000, "bam"},
    {1001, "wed"}, {1002, "chu"},  {1003, "tis"}, {1004, "mos"}, {1005, "itm"},  {1006, "spl"},  {1007, "bcs"},
    {1008, "ids"}, {1009, "cre"},  {1010, "are"}, {1011, "dlg"}, {1012, "2da"},  {1013, "gam"},  {1014, "sto"},
    {1015, "wmp"}, {1016, "eff"},  {1017, "bs"},  {1018, "chr"}, {1019, "vvc"},  {1020, "vef"},  {1021, "pro"},
    {1022, "bio"}, {1023, "wbm"},  {1026, "gui"}, {1027, "sql"}, {1028, "pvrz"}, {1029, "glsl"}, {1030, "tot"},
    {1031, "toh"}, {1032, "menu"}, {1033, "lua"}, {1034, "ttf"}, {1035, "png"},  {2050, "ini"},
};

std::string Upper(const char* text) {
    std::string result(text);
    // The step through unsigned char is needed because toupper has undefined behaviour for
    // negative values other than EOF, and plain char may be signed.
    for (char& ch : result)
        ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    return result;
}

} // namespace

TEST(QuTypeTable, EveryRowMapsBothWaysInAnyCase) {
    for (const TypeRow& row : TYPE_TABLE) {
        SCOPED_TRACE(row.ext);
        EXPECT_STREQ(quTypeToExt(row.type), row.ext);
        EXPECT_EQ(quExtToType(row.ext), row.type);
        EXPECT_EQ(quExtToType(Upper(row.ext).c_str()), row.type);
        EXPECT_EQ(quExtToType(quTypeToExt(row.type)), row.type);
    }
    // Mixed case is tried as well, because the loop covers just the all-lower and all-upper
    // spellings.
    EXPECT_EQ(quExtToType("bAm"), 1000);
    EXPECT_EQ(quExtToType("BaM"), 1000);
}

TEST(QuTypeTable, IdsOutsideTheTableGiveTheEmptyTextNeverNull) {
    // Most of these ids sit at the edges of the table: 7 and 999 enclose the hole between 6 and
    // 1000, 1024 and 1025 fill the one between 1023 and 1026, and 2049 and 2051 surround 2050.
    for (int type : {0, 1024, 1025, -1, -1000, 7, 999, 1036, 2049, 2051, 65535}) {
        const char* ext = quTypeToExt(type);
        ASSERT_NE(ext, nullptr) << type;
        EXPECT_STREQ(ext, "") << type;
    }
}

TEST(QuTypeTable, ExtensionsAreJudgedByTheirFirstFourCharacters) {
    // Longer texts are cut to four characters before the comparison: "menus" becomes "menu" and
    // gives 1032, while "bamx" keeps its x, matches no row and gives 0. Shorter texts must match
    // whole, so "ba" and "bsx" give 0 too.
    const struct {
        const char* ext;
        int type;
    } cases[] = {
        {"menus", 1032}, {"pvrzx", 1028}, {"MENUS", 1032}, {"glslglsl", 1029}, {"bamx", 0}, {"inix", 0},
        {"bs", 1017},    {"BS", 1017},    {"b", 0},        {"x", 0},           {"", 0},     {"key", 0},
        {"bif", 0},      {"ba", 0},       {"pvr", 0},      {"men", 0},         {"bsx", 0},  {".bam", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(quExtToType(c.ext), c.type) << '"' << c.ext << '"';
    EXPECT_EQ(quExtToType(nullptr), 0);
}

// The table owns what it holds: a resource served from memory with no other holder (as one a
// client stores from its host) goes, with its bytes, when the table goes at the end of the
// program. (The sanitizer build would report the bytes as well.)
TEST(ResourceTable, WhatItStillHoldsGoesWithIt) {
    struct CCounted : CRes {
        explicit CCounted(int& destroyed) : m_destroyed(destroyed) {}
        ~CCounted() override { ++m_destroyed; }
        int& m_destroyed;
    };
    int destroyed = 0;
    {
        // The inner block ends the table's life before the count is read; the counter is declared
        // outside it because the destructors still write to it.
        CResourceTable table;
        for (int i = 0; i < 3; ++i) {
            auto* res = new CCounted(destroyed);
            res->m_pData = std::malloc(16);
            res->m_nSize = 16;
            res->m_bMalloced = 1;
            table.Add(res);
        }
    }
    EXPECT_EQ(destroyed, 3);
}
