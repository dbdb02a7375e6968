#include "core/QuDimm.h"

#include <cctype>
#include <cstdint>

namespace {

struct TypeExtension {
    int type;
    const char* ext;
};

const TypeExtension TYPE_EXTENSIONS[] = {
    {1, "bmp"},    {2, "mve"},     {3, "tga"},    {4, "wav"},    {5, "wfx"},     {6, "plt"},     {1000, "bam"},
    {1001, "wed"}, {1002, "chu"},  {1003, "tis"}, {1004, "mos"}, {1005, "itm"},  {1006, "spl"},  {1007, "bcs"},
    {1008, "ids"}, {1009, "cre"},  {1010, "are"}, {1011, "dlg"}, {1012, "2da"},  {1013, "gam"},  {1014, "sto"},
    {1015, "wmp"}, {1016, "eff"},  {1017, "bs"},  {1018, "chr"}, {1019, "vvc"},  {1020, "vef"},  {1021, "pro"},
    {1022, "bio"}, {1023, "wbm"},  {1026, "gui"}, {1027, "sql"}, {1028, "pvrz"}, {1029, "glsl"}, {1030, "tot"},
    {1031, "toh"}, {1032, "menu"}, {1033, "lua"}, {1034, "ttf"}, {1035, "png"},  {2050, "ini"},
};

static_assert(sizeof TYPE_EXTENSIONS / sizeof TYPE_EXTENSIONS[0] == 41, "the type table has 41 rows");

// Up to four characters, upper-cased, packed into one number (first character in the
// low byte); a shorter text is padded with zero bytes.
uint32_t PackExtension(const char* ext) {
    uint32_t packed = 0;
    for (int i = 0; i < 4 && ext[i] != '\0'; ++i) {
        unsigned char ch = static_cast<unsigned char>(std::toupper(static_cast<unsigned char>(ext[i])));
        packed |= static_cast<uint32_t>(ch) << (8 * i);
    }
    return packed;
}

} // namespace

const char* quTypeToExt(int type) {
    for (const TypeExtension& row : TYPE_EXTENSIONS) {
        if (row.type == type) return row.ext;
    }
    return "";
}

int quExtToType(const char* ext) {
    if (ext == nullptr || ext[0] == '\0') return 0;
    uint32_t wanted = PackExtension(ext);
    for (const TypeExtension& row : TYPE_EXTENSIONS) {
        if (PackExtension(row.ext) == wanted) return row.type;
    }
    return 0;
}
