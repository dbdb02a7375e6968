/*
 * Checks how a string reference becomes text and sound, first from string-table files and then
 * from an override table held in the Lua global OverrideStrings. Tests build file images in memory
 * with writer classes, damage them where a case calls for it, and hand them over by two routes:
 * string tables are written to disk and opened with AddTlkFile, override files are installed as
 * resources and read by Open. Results are then read through Fetch, FetchSound or the Lua table
 * itself. That Lua global and the static STRREF_ON outlive a single table object, so the fixture
 * clears both. Override entries only count once their table has been opened.
 */
#include "core/QuTlkTbl.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "QuDimmFixture.h"
#include "ResourceWriters.h"
#include "TlkWriter.h"
#include "core/QuDataTypes.h"
#include "core/QuTlkTblOverride.h"

namespace {

// Copies by length rather than up to the first zero byte, so a comparison covers everything the
// CString holds.
std::string Text(const CString& text) { return std::string(static_cast<const char*>(text), text.GetLength()); }

// The Lua table OverrideStrings as reference -> text; empty when it is no table.
std::map<double, std::string> OverrideStrings() {
    std::map<double, std::string> out;
    lua_getglobal(g_lua, "OverrideStrings");
    if (lua_istable(g_lua, -1)) {
        // A nil key starts the walk. Each lua_next replaces the key on the stack with the next key
        // and its value, which leaves the key at -2 and the value at -1.
        lua_pushnil(g_lua);
        while (lua_next(g_lua, -2) != 0) {
            size_t length = 0;
            const char* text = lua_tolstring(g_lua, -1, &length);
            out[lua_tonumber(g_lua, -2)] = std::string(text != nullptr ? text : "(not text)", length);
            // Takes off the value only; the key must stay on top because the next lua_next
            // continues from it.
            lua_pop(g_lua, 1);
        }
    }
    // Removes what lua_getglobal pushed, table or not, so the stack ends as high as it began.
    lua_pop(g_lua, 1);
    return out;
}

// A fresh manager and Lua state for every test; the string-table files are written into
// the installation and the override files installed as resources from memory.
class TlkTest : public CDimmTest {
  protected:
    // The base set-up runs first, before g_lua is used. Setting the global to nil makes
    // OverrideStrings() read as empty until a test opens or fills a table.
    void SetUp() override {
        CDimmTest::SetUp();
        lua_pushnil(g_lua);
        lua_setglobal(g_lua, "OverrideStrings");
        CTlkTable::STRREF_ON = 0;
    }
    // STRREF_ON is static, so a test that ends early with it switched on would otherwise put
    // numbers in front of the texts of later tests.
    void TearDown() override {
        CTlkTable::STRREF_ON = 0;
        CDimmTest::TearDown();
    }

    // Writes the file below install/ and adds it to slot.
    bool AddFile(CTlkTable& table, int slot, const char* name, const std::vector<unsigned char>& bytes) {
        // The same file has two spellings: a path below install/ for writing and the install:/
        // alias for the table to open.
        Write(std::string("install/") + name, bytes);
        return table.AddTlkFile(slot, CString("install:/") + name);
    }
    // The name is fixed to "default", so a second call with the same type replaces the content of
    // the first; several tests rely on this to reopen a table on new data. Callers also pass
    // temporaries such as toh.Build(), which are gone before the resource is read, so the resource
    // must not depend on the vector's own memory.
    static CRes* InstallResource(int type, const std::vector<unsigned char>& bytes) {
        CRes* res = dimmGetResObject(CResRef("default"), type, true);
        dimmServiceFromMemory(res, const_cast<unsigned char*>(bytes.data()), static_cast<int>(bytes.size()), true,
                              true);
        return res;
    }
    static std::string Fetch(CTlkTable& table, unsigned int reference, bool* ok = nullptr, int noNumber = 0) {
        // The text is filled beforehand, so a fetch that fails without clearing its result shows
        // up as "stale" instead of passing for an empty text.
        STR_RES result;
        result.szText = "stale";
        bool fetched = table.Fetch(reference, result, noNumber);
        if (ok != nullptr) *ok = fetched;
        return Text(result.szText);
    }

    CTlkTable m_table;
};

// ---------------------------------------------------------------------------------------
// Fetch from the files

TEST_F(TlkTest, FetchGivesTextSoundAndVariancesOfTheEntry) {
    // The resource is requested in capitals while the entry below spells it "hello1"; getting this
    // same pointer back shows that the case of the name makes no difference.
    CRes* wave = dimmGetResObject(CResRef("HELLO1"), 4, true);
    CTlkWriter tlk;
    tlk.AddText("zero");
    uint32_t spoken = tlk.Add(CTlkWriter::TEXT | CTlkWriter::SOUND, "Greetings", "hello1", 7, -3);
    // This entry carries a sound name and variances of 9 but lacks the SOUND flag, so all three
    // must be ignored.
    uint32_t silent = tlk.Add(CTlkWriter::TEXT, "Quiet", "hello1", 9, 9);
    ASSERT_TRUE(AddFile(m_table, 0, "dialog.tlk", tlk.Build()));

    STR_RES result;
    EXPECT_TRUE(m_table.Fetch(spoken, result, 0));
    EXPECT_EQ(Text(result.szText), "Greetings");
    EXPECT_EQ(result.cSound.GetRes(), wave);
    EXPECT_EQ(result.cSound.GetResRef(), CResRef("HELLO1"));
    EXPECT_EQ(result.cSound.GetVolumeVariance(), 7);
    EXPECT_EQ(result.cSound.GetPitchVariance(), -3);

    // The next fetch starts from an empty result: no sound bit, no sound.
    EXPECT_TRUE(m_table.Fetch(silent, result, 0));
    EXPECT_EQ(Text(result.szText), "Quiet");
    EXPECT_EQ(result.cSound.GetRes(), nullptr);
    EXPECT_EQ(result.cSound.GetVolumeVariance(), 0);
    EXPECT_EQ(result.cSound.GetPitchVariance(), 0);
}

// The file holds entries 0 and 1, so 2 is the first reference out of range. 0x05000001 keeps 1
// after the high byte is dropped, and 0x01FFFFFF keeps 0xFFFFFF, which the message prints as
// 16777215. The references 0 and 0xFFFFFFFF succeed with empty text and do not reach an entry,
// which is why the first text here, "zero", never appears.
TEST_F(TlkTest, ReferencesAreReadByTheirLow24BitsAndCheckedAgainstTheFile) {
    CTlkWriter tlk;
    tlk.AddText("zero");
    tlk.AddText("one");
    ASSERT_TRUE(AddFile(m_table, 0, "dialog.tlk", tlk.Build()));
    const struct {
        unsigned int reference;
        const char* text;
        bool ok;
    } cases[] = {
        {0, "", true},
        {0xFFFFFFFF, "", true},
        {1, "one", true},
        {0x05000001, "one", true},
        {2, "Invalid: 2", false},
        {0x01FFFFFF, "Invalid: 16777215", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reference);
        bool ok = !c.ok;
        EXPECT_EQ(Fetch(m_table, c.reference, &ok), c.text);
        EXPECT_EQ(ok, c.ok);
    }
}

TEST_F(TlkTest, TableWithoutFilesAnswersFalseWithEmptyText) {
    bool ok = true;
    EXPECT_EQ(Fetch(m_table, 1, &ok), "");
    EXPECT_FALSE(ok);
    // The number matches neither slot 0 nor slot 1, so the fetch has to fail without using it as
    // an index.
    m_table.m_nCurrentTlk = 7;
    EXPECT_EQ(Fetch(m_table, 1, &ok), "");
    EXPECT_FALSE(ok);
}

TEST_F(TlkTest, FileWithoutSignatureOrMissingIsNotUsed) {
    Write("install/dialog.tlk", std::vector<unsigned char>{'T', 'L', 'K', 'X', 0, 0, 0, 0});
    EXPECT_FALSE(m_table.AddTlkFile(0, "install:/dialog.tlk"));
    EXPECT_FALSE(m_table.AddTlkFile(0, "install:/nowhere.tlk"));
    // A refused file leaves its slot null, the same state as a slot that was never filled.
    EXPECT_EQ(m_table.m_pFiles[0], nullptr);
    EXPECT_FALSE(m_table.AddTlkFile(2, "install:/dialog.tlk"));
}

TEST_F(TlkTest, FemaleSlotFallsBackToTheNormalFile) {
    CTlkWriter normal;
    normal.AddText("zero");
    normal.AddText("Welcome, sir");
    ASSERT_TRUE(AddFile(m_table, 0, "dialog.tlk", normal.Build()));
    // The file has not been written yet, so slot 1 stays empty and selecting it below must lead
    // back to slot 0.
    EXPECT_FALSE(m_table.AddTlkFile(1, "install:/dialogf.tlk"));
    m_table.m_nCurrentTlk = 1;
    EXPECT_EQ(Fetch(m_table, 1), "Welcome, sir");

    CTlkTable withFemale;
    CTlkWriter female;
    female.AddText("zero");
    female.AddText("Welcome, madam");
    ASSERT_TRUE(AddFile(withFemale, 0, "dialog.tlk", normal.Build()));
    ASSERT_TRUE(AddFile(withFemale, 1, "dialogf.tlk", female.Build()));
    // Nothing has been selected on this table, which shows that slot 0 is the current one by
    // default even when both are filled.
    EXPECT_EQ(Fetch(withFemale, 1), "Welcome, sir");
    withFemale.m_nCurrentTlk = 1;
    EXPECT_EQ(Fetch(withFemale, 1), "Welcome, madam");
}

// Entry 0 and four fillers put "Yes" at reference 5, and the entry with only a sound follows at 6.
// With numbers on, 6 reads "6 : NOTEXT"; with them off it is simply empty. The last argument of
// Fetch suppresses the number for one call while STRREF_ON stays set.
TEST_F(TlkTest, StrrefOnShowsTheNumberUnlessAskedNotTo) {
    CTlkWriter tlk;
    tlk.AddText("zero");
    for (int i = 1; i < 5; ++i)
        tlk.AddText("filler");
    tlk.AddText("Yes");
    tlk.Add(CTlkWriter::SOUND, "", "");
    ASSERT_TRUE(AddFile(m_table, 0, "dialog.tlk", tlk.Build()));

    CTlkTable::STRREF_ON = 1;
    EXPECT_EQ(Fetch(m_table, 5), "5 : Yes");
    EXPECT_EQ(Fetch(m_table, 6), "6 : NOTEXT");
    EXPECT_EQ(Fetch(m_table, 5, nullptr, 1), "Yes");
    CTlkTable::STRREF_ON = 0;
    EXPECT_EQ(Fetch(m_table, 6), "");
}

TEST_F(TlkTest, EngineStringsAreRemappedFromTheirFirstReference) {
    CTlkWriter tlk;
    tlk.AddText("zero");
    tlk.AddText("one");
    tlk.AddText("two");
    ASSERT_TRUE(AddFile(m_table, 0, "dialog.tlk", tlk.Build()));
    // The remap entry's high byte does not count.
    const unsigned int remap[] = {2, 0x7F000001};
    // Reference 0xF00000 + i is looked up as remap[i]: 0xF00000 gives entry 2, and 0xF00001 gives
    // 0x7F000001, whose low 24 bits are entry 1.
    m_table.LoadEngineStrings(0xF00000, 2, remap);

    EXPECT_EQ(Fetch(m_table, 0xF00000), "two");
    EXPECT_EQ(Fetch(m_table, 0xF00001), "one");
    // The high byte goes before the remap is consulted, so this is 0xF00001 again.
    EXPECT_EQ(Fetch(m_table, 0x01F00001), "one");
    // One past the two remapped strings, so it is taken as an ordinary file reference and fails
    // there; 0xF00002 is 15728642.
    EXPECT_EQ(Fetch(m_table, 0xF00002), "Invalid: 15728642");
    EXPECT_EQ(Fetch(m_table, 1), "one");
}

// ---------------------------------------------------------------------------------------
// Tokens and comments

TEST_F(TlkTest, TokensAndCommentsAreReplacedOnlyInEntriesMarkedForIt) {
    m_table.m_tokens["CHARNAME"] = "Val";
    m_table.m_tokens["GABBER"] = "Öðinn";
    // The rows pin the parsing rules: a known token becomes its value and an unknown one vanishes,
    // a bracketed comment is dropped, and a backslash keeps the next character as it is. A token
    // or comment left open swallows the rest of the text. Line breaks are trimmed at the end only,
    // so "line\n\ninner\n" loses just its last one.
    const struct {
        const char* text;
        const char* parsed;
    } cases[] = {
        {"Hello <CHARNAME>[c]!\r\n\n", "Hello Val!"},
        {"<GABBER> sagði: «<CHARNAME>»", "Öðinn sagði: «Val»"},
        {"Before <UNKNOWN>after", "Before after"},
        {"a\\[b]c", "a[b]c"},
        {"a\\<CHARNAME>", "a<CHARNAME>"},
        {"keep \\\\ one", "keep \\ one"},
        {"open <CHARNAME", "open "},
        {"open [comment", "open "},
        {"line\n\ninner\n", "line\n\ninner"},
        {"trailing backslash\\", "trailing backslash"},
        {"", ""},
    };
    CTlkWriter tlk;
    tlk.AddText("zero");
    for (const auto& c : cases)
        tlk.Add(CTlkWriter::TEXT | CTlkWriter::TOKENS, c.text);
    // The same text as the first case but without the TOKENS flag; it must come back untouched,
    // trailing line breaks included.
    uint32_t plain = tlk.AddText(cases[0].text);
    ASSERT_TRUE(AddFile(m_table, 0, "dialog.tlk", tlk.Build()));

    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].text);
        // The text "zero" takes reference 0, so case i sits at reference i + 1.
        EXPECT_EQ(Fetch(m_table, static_cast<unsigned int>(i + 1)), cases[i].parsed);
    }
    EXPECT_EQ(Fetch(m_table, plain), cases[0].text);
}

TEST_F(TlkTest, Utf8SearchFindsTheCodePointNotItsBytes) {
    // The literal is split because a hex escape takes in every hex digit that follows, and the b
    // would otherwise become part of \xA9. In bytes é fills positions 1 and 2, which puts '>' at
    // 4.
    const char* text = "a\xC3\xA9"
                       "b>c";
    EXPECT_EQ(strstr_utf8(text, 0xE9), text + 1);
    EXPECT_EQ(strstr_utf8(text, '>'), text + 4);
    // The continuation byte 0xA9 of é is not the character U+00A9.
    EXPECT_EQ(strstr_utf8(text, 0xA9), nullptr);
    EXPECT_EQ(strstr_utf8(text, 'z'), nullptr);
    EXPECT_EQ(strstr_utf8(nullptr, 'a'), nullptr);
}

// ---------------------------------------------------------------------------------------
// Damaged files

TEST_F(TlkTest, OffsetsAndLengthsOutsideTheFileAreNeverRead) {
    CTlkWriter tlk;
    tlk.AddText("zero");
    uint32_t victim = tlk.AddText("victim");
    const std::vector<unsigned char> good = tlk.Build();
    const size_t entry = tlk.EntryOffset(victim);
    // In the first three cases the entry itself is intact, so the fetch succeeds with empty text.
    // A strings offset of 0xFFFFFFFF would wrap in a 32-bit sum: plus a text offset of 4 it comes
    // to 3, back inside the file. In the last case 16777200 lies below the forged count of
    // 16777215, so only a check against the entries really present can refuse it.
    const struct {
        const char* label;
        size_t at;
        uint32_t value;
        unsigned int reference;
        const char* text;
        bool ok;
    } cases[] = {
        {"text offset far beyond the file", entry + CTlkWriter::ENTRY_TEXT_OFFSET, 0x7FFFFFF0, victim, "", true},
        {"text length past the end", entry + CTlkWriter::ENTRY_TEXT_LENGTH, 0xFFFFFFFF, victim, "", true},
        {"string data offset that wraps", CTlkWriter::HEADER_STRINGS, 0xFFFFFFFF, victim, "", true},
        {"entry count beyond the entries present", CTlkWriter::HEADER_COUNT, 0x00FFFFFF, 16777200, "Invalid: 16777200",
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Each case patches its own copy and opens it in its own table, so damage does not add up
        // from one case to the next.
        std::vector<unsigned char> bytes = good;
        PatchU32(bytes, c.at, c.value);
        CTlkTable table;
        ASSERT_TRUE(AddFile(table, 0, "dialog.tlk", bytes));
        bool ok = !c.ok;
        EXPECT_EQ(Fetch(table, c.reference, &ok), c.text);
        EXPECT_EQ(ok, c.ok);
        STR_RES result;
        // The sound lookup succeeds for the same references as the text lookup: a damaged text
        // does not make the entry invalid.
        EXPECT_EQ(table.FetchSound(c.reference, result), c.ok);
    }
}

TEST_F(TlkTest, FileCutShortAnswersOnlyTheEntriesItHolds) {
    CTlkWriter tlk;
    tlk.AddText("zero");
    tlk.AddText("one");
    std::vector<unsigned char> bytes = tlk.Build();
    // Keep the header and the first entry only.
    bytes.resize(CTlkWriter::ENTRIES_OFFSET + CTlkWriter::ENTRY_SIZE);
    ASSERT_TRUE(AddFile(m_table, 0, "dialog.tlk", bytes));
    bool ok = true;
    EXPECT_EQ(Fetch(m_table, 1, &ok), "Invalid: 1");
    EXPECT_FALSE(ok);
    // Entry 0 (reached through a reference with a high byte) is there, but its text lay
    // behind the entries and is gone.
    EXPECT_EQ(Fetch(m_table, 0x01000000, &ok), "");
    EXPECT_TRUE(ok);

    CTlkTable headerOnly;
    // The signature is right, so the file is accepted, but it ends inside the header and therefore
    // offers no entries.
    ASSERT_TRUE(AddFile(headerOnly, 0, "dialog.tlk", std::vector<unsigned char>{'T', 'L', 'K', ' ', 'V', '1'}));
    EXPECT_EQ(Fetch(headerOnly, 1), "Invalid: 1");
}

// ---------------------------------------------------------------------------------------
// Sounds only

TEST_F(TlkTest, FetchSoundReadsTheCurrentFileWithoutRemapOrOverride) {
    CRes* wave = dimmGetResObject(CResRef("SNG"), 4, true);
    CTlkWriter tlk;
    tlk.AddText("zero");
    uint32_t voiced = tlk.Add(CTlkWriter::TEXT | CTlkWriter::SOUND, "Hm", "sng", 4, 5);
    ASSERT_TRUE(AddFile(m_table, 0, "dialog.tlk", tlk.Build()));
    const unsigned int remap[] = {0};
    // Remaps the voiced entry to entry 0, which has no sound. If FetchSound followed the remap,
    // the wave below would not be found.
    m_table.LoadEngineStrings(voiced, 1, remap);

    STR_RES result;
    EXPECT_TRUE(m_table.FetchSound(0x3000000 | voiced, result));
    EXPECT_EQ(result.cSound.GetRes(), wave);
    EXPECT_EQ(result.cSound.GetVolumeVariance(), 4);
    EXPECT_EQ(result.cSound.GetPitchVariance(), 5);
    // Reference 0 succeeds and also clears the sound left in result by the previous call.
    EXPECT_TRUE(m_table.FetchSound(0, result));
    EXPECT_EQ(result.cSound.GetRes(), nullptr);
    EXPECT_EQ(result.cSound.GetVolumeVariance(), 0);
    // Beyond the file: no entry to read.
    EXPECT_FALSE(m_table.FetchSound(99, result));
    EXPECT_EQ(result.cSound.GetRes(), nullptr);

    CTlkTable empty;
    EXPECT_FALSE(empty.FetchSound(voiced, result));
}

// ---------------------------------------------------------------------------------------
// The override table

TEST_F(TlkTest, OverrideAnswersTheFullReferenceBeforeTheFiles) {
    CTlkWriter tlk;
    tlk.AddText("zero");
    tlk.AddText("from the file");
    ASSERT_TRUE(AddFile(m_table, 0, "dialog.tlk", tlk.Build()));
    STR_RES changed;
    changed.szText = "changed in play";
    // Before the table is opened nothing answers from it.
    m_table.m_override.Add(1, changed);
    EXPECT_EQ(Fetch(m_table, 1), "from the file");

    m_table.OpenOverride();
    m_table.m_override.Add(1, changed);
    // This reference must not be stored: once entry 1 is removed below, the Lua table has to be
    // empty.
    m_table.m_override.Add(0xFFFFFFFF, changed);
    EXPECT_EQ(Fetch(m_table, 1), "changed in play");
    // The override sees the high byte; the file does not.
    EXPECT_EQ(Fetch(m_table, 0x02000001), "from the file");
    m_table.m_override.Remove(1);
    EXPECT_EQ(Fetch(m_table, 1), "from the file");
    EXPECT_EQ(OverrideStrings().size(), 0u);
}

TEST_F(TlkTest, UserEntriesContinueAfterTheLastStoredReference) {
    COverrideWriter toh;
    toh.Add(3000004, "note five").Add(3000001, "note two").Add(77, "changed");
    InstallResource(TOH_RESOURCE_TYPE, toh.Build());
    CTlkFileOverride table;
    table.Open();
    // User references start at 3000000, and the count is the highest one found less that base,
    // plus one: 3000004 gives 5. The later 3000001 does not lower it, and 77 lies below the range.
    // The next reference handed out is the base plus the count.
    EXPECT_EQ(table.m_nUserEntries, 5);
    EXPECT_EQ(table.AddUserEntry("note six"), 3000005u);
    EXPECT_EQ(table.AddUserEntry("note seven"), 3000006u);
    STR_RES result;
    ASSERT_TRUE(table.Fetch(3000005, result));
    EXPECT_EQ(Text(result.szText), "note six");
    ASSERT_TRUE(table.Fetch(77, result));
    EXPECT_EQ(Text(result.szText), "changed");

    // References above the counted range add one each, in file order.
    COverrideWriter biographies;
    biographies.Add(3000000, "first").Add(0xF0000D, "bio one").Add(0xF0000E, "bio two");
    InstallResource(TOH_RESOURCE_TYPE, biographies.Build());
    // Opening again counts afresh instead of adding to the 7 reached above: 3000000 gives 1, and
    // the two biographies bring it to 3.
    table.Open();
    EXPECT_EQ(table.m_nUserEntries, 3);
}

TEST_F(TlkTest, SavedTableReadsBackTheSame) {
    dimmAddOverride("", 999);
    dimmScanOverrides("*", "*");
    // Save is expected to write into this override, as the index check further down shows, so the
    // test cannot go on without one.
    ASSERT_GE(tempOverrideId, 0);

    CTlkFileOverride table;
    table.Open();
    STR_RES entry;
    entry.szText = "edited journal entry";
    table.Add(12, entry);
    // An empty text is still an entry and must survive saving and loading, not disappear.
    entry.szText = "";
    table.Add(13, entry);
    entry.szText = "Ünïcödé biography";
    table.Add(0xF0000D, entry);
    table.AddUserEntry("first note");
    table.AddUserEntry("second note");
    // A script's stray entries are not part of the file.
    luaL_dostring(g_lua, "OverrideStrings.name = 'x'; OverrideStrings[1.5] = 'y'; OverrideStrings[14] = {}");
    // Written out by hand because the live Lua table now also holds the stray entries: a key that
    // is a string, a key with a fraction and a value that is a table.
    const std::map<double, std::string> before = {
        {12, "edited journal entry"}, {13, ""}, {0xF0000D, "Ünïcödé biography"}, {3000000, "first note"},
        {3000001, "second note"},
    };

    ASSERT_TRUE(table.Save());
    CRes* toh = dimmGetResObject(CResRef("default"), TOH_RESOURCE_TYPE, false);
    ASSERT_NE(toh, nullptr);
    EXPECT_EQ(toh->m_nOverrideIndex, tempOverrideId);
    size_t texts = 0;
    for (const auto& [reference, text] : before)
        texts += text.size() + 1;
    // A header of 20 bytes, 8 bytes for each entry, and the texts with one terminator each. With
    // the source read as UTF-8 that is 20 + 40 + 67 = 127 bytes here.
    EXPECT_EQ(toh->m_nSize, 20 + 8 * before.size() + texts);

    // Puts a different table in place, so the comparison passes only if Open discards entry 99 and
    // restores the saved ones.
    luaL_dostring(g_lua, "OverrideStrings = { [99] = 'gone' }");
    table.Open();
    EXPECT_EQ(OverrideStrings(), before);
    // The count depends on the order Lua walks the table in; the next user reference
    // never meets a stored one.
    EXPECT_GE(table.AddUserEntry("third"), 3000002u);
}

TEST_F(TlkTest, SaveWithoutAnOpenedTableKeepsTheStoredOne) {
    COverrideWriter toh;
    toh.Add(5, "kept");
    const std::vector<unsigned char> bytes = toh.Build();
    CRes* res = InstallResource(TOH_RESOURCE_TYPE, bytes);
    CTlkFileOverride table;
    // Without Open there is no table to write, so Save must refuse instead of replacing the stored
    // file with an empty one.
    EXPECT_FALSE(table.Save());
    // Demand has to come before m_pData and m_nSize are read, since it brings the resource's data
    // in.
    ASSERT_NE(res->Demand(), nullptr);
    EXPECT_EQ(std::string(static_cast<const char*>(res->m_pData), res->m_nSize),
              std::string(bytes.begin(), bytes.end()));
}

TEST_F(TlkTest, OverrideFilesWithWrongSignatureOrDamageGiveAnEmptyOrPartialTable) {
    COverrideWriter toh;
    toh.Add(1, "one").Add(2, "two");
    const std::vector<unsigned char> good = toh.Build();
    // An entry is its reference followed by its text offset, so + 4 in the cases below reaches the
    // offset.
    const size_t secondEntry = COverrideWriter::ENTRIES_OFFSET + COverrideWriter::ENTRY_SIZE;
    const struct {
        const char* label;
        size_t at;
        uint32_t value;
        size_t cut;
        std::map<double, std::string> expected;
    } cases[] = {
        {"wrong signature", 0, 0x21212121, 0, {}},
        {"entry count beyond the file", COverrideWriter::HEADER_COUNT, 0xFFFFFFFF, 0, {{1, "one"}, {2, "two"}}},
        {"text offset beyond the file", secondEntry + 4, 0x7FFFFFFF, 0, {{1, "one"}}},
        {"last text without terminator", 0, 0x204B4C54, 1, {{1, "one"}}},
        {"header cut short", 0, 0x204B4C54, good.size() - 10, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        std::vector<unsigned char> bytes = good;
        PatchU32(bytes, c.at, c.value);
        // The patch comes before the cut because its offsets refer to the whole file. Cutting one
        // byte removes the terminator of "two", which drops that entry and keeps "one"; cutting to
        // 10 bytes leaves less than the 20-byte header, so nothing is read.
        bytes.resize(bytes.size() - c.cut);
        InstallResource(TOH_RESOURCE_TYPE, bytes);
        CTlkFileOverride table;
        table.Open();
        EXPECT_EQ(OverrideStrings(), c.expected);
    }
}

TEST_F(TlkTest, OldOverridePairIsAssembledFromItsBlockChains) {
    // The text is longer than one block of 512, so it spans two; the change from a to b falls on
    // the border and would reveal blocks joined in the wrong order. The blanks, tab and line
    // breaks at the end of both texts are stripped on reading.
    const std::string longText = std::string(512, 'a') + std::string(300, 'b') + "  \t\n";
    COldOverrideWriter old;
    old.Add(3000007, "short text \r\n").Add(40, longText);
    InstallResource(TOH_RESOURCE_TYPE, old.BuildToh());
    InstallResource(TOT_RESOURCE_TYPE, old.BuildTot());
    CTlkFileOverride table;
    table.Open();
    const std::map<double, std::string> expected = {
        {3000007, "short text"},
        {40, std::string(512, 'a') + std::string(300, 'b')},
    };
    EXPECT_EQ(OverrideStrings(), expected);
    // The older form does not count user texts.
    EXPECT_EQ(table.m_nUserEntries, 0);
}

TEST_F(TlkTest, OldOverrideChainThatLoopsEndsAfterTheBlocksTheFileHolds) {
    COldOverrideWriter old;
    // Exactly two full blocks, so any block read twice would make the text longer than 1024.
    old.Add(8, std::string(1024, 'x'));
    std::vector<unsigned char> tot = old.BuildTot();
    // The second block points back to the first.
    PatchU32(tot, COldOverrideWriter::BlockOffset(1) + COldOverrideWriter::BLOCK_NEXT,
             static_cast<uint32_t>(COldOverrideWriter::BlockOffset(0)));
    InstallResource(TOH_RESOURCE_TYPE, old.BuildToh());
    InstallResource(TOT_RESOURCE_TYPE, tot);
    CTlkFileOverride table;
    table.Open();
    // The chain runs 0, 1, 0 and so on without an end of its own; reading stops after the two
    // blocks the file has, which gives the text once.
    EXPECT_EQ(OverrideStrings(), (std::map<double, std::string>{{8, std::string(1024, 'x')}}));

    // A block that points past the end ends its chain there.
    PatchU32(tot, COldOverrideWriter::BlockOffset(1) + COldOverrideWriter::BLOCK_NEXT, 0x7FFFFFFF);
    // Only the text file is replaced; the entry list installed above still points at the same
    // first block.
    InstallResource(TOT_RESOURCE_TYPE, tot);
    table.Open();
    EXPECT_EQ(OverrideStrings(), (std::map<double, std::string>{{8, std::string(1024, 'x')}}));
}

TEST_F(TlkTest, OldOverrideWithoutItsTextFileLeavesTheEntriesOut) {
    COldOverrideWriter old;
    old.Add(8, "text in the missing file");
    InstallResource(TOH_RESOURCE_TYPE, old.BuildToh());
    CTlkFileOverride table;
    table.Open();
    // An entry whose text cannot be found is left out altogether, not stored as an empty text, and
    // the table still counts as open.
    EXPECT_TRUE(OverrideStrings().empty());
    EXPECT_EQ(table.m_bOpen, 1);
}

TEST_F(TlkTest, HostTableTravelsToAClientThroughAMessage) {
    CTlkFileOverride host;
    host.Open();
    host.AddUserEntry("host note");
    STR_RES entry;
    entry.szText = "host edit";
    host.Add(21, entry);

    unsigned int size = host.GetFileSizes();
    ASSERT_GT(size, 20u);
    // The 8 spare bytes hold a marker value, so a write past the reported size can be noticed.
    std::vector<unsigned char> message(size + 8, 0xEE);
    // With room for only 10 bytes the call must stay within them and report 10; given more room
    // than it needs, it reports the true size.
    EXPECT_EQ(host.StoreFilesInMessage(message.data(), 10), 10u);
    EXPECT_EQ(host.StoreFilesInMessage(message.data(), static_cast<unsigned int>(message.size())), size);
    EXPECT_EQ(message[size], 0xEE);
    // Taken now because the reset below clears away the host's table.
    const std::map<double, std::string> sent = OverrideStrings();

    // The client starts from nothing.
    dimmResetForTests();
    lua_pushnil(g_lua);
    lua_setglobal(g_lua, "OverrideStrings");
    CTlkFileOverride client;
    // A client that has not opened a table has nothing to send.
    EXPECT_EQ(client.StoreFilesInMessage(message.data(), size), 0u);
    // Loading from a message also opens the table: Fetch and AddUserEntry work below without a
    // call to Open.
    EXPECT_TRUE(client.SaveMessageToFiles("ignored", message.data(), size));
    EXPECT_EQ(OverrideStrings(), sent);
    STR_RES result;
    ASSERT_TRUE(client.Fetch(3000000, result));
    EXPECT_EQ(Text(result.szText), "host note");
    // The count is rebuilt from the received entries. The host's note holds 3000000, so the
    // client's first one gets the reference after it.
    EXPECT_EQ(client.AddUserEntry("client note"), 3000001u);
}

} // namespace
