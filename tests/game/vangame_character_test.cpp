// Characters exported to the user's characters folder and imported again, and the player's own
// portraits and voice sets, in a temporary home.
#include <gtest/gtest.h>

#include <lua.hpp>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "CharacterFolderTest.h"
#include "CreatureImage.h"
#include "CreatureWriter.h"
#include "TestTree.h"
#include "TlkWriter.h"
#include "WorldTest.h"
#include "app/Quorin.h"
#include "app/QuorinLua.h"
#include "app/ckorvanquorin.h"
#include "core/QuDimm.h"
#include "core/QuDimmPrivate.h"
#include "core/QuTlkTbl.h"
#include "core/list_s.h"
#include "creature/objcreature.h"
#include "effect/cgameeffect.h"
#include "game/ccharacterfileheader.h"
#include "game/vangame.h"

namespace fs = std::filesystem;

namespace {

// A file that cannot be opened gives an empty vector, because the stream iterator is then at its
// end from the start. Callers that read at fixed offsets must check the size first.
std::vector<uint8_t> ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Reads four bytes, lowest first, so 64 00 00 00 (hex) gives 100. Each byte is widened before its
// shift, which keeps a top byte of 0x80 or more out of an int's sign bit. The offset is not
// checked: at + 3 must lie inside the vector.
uint32_t U32At(const std::vector<uint8_t>& bytes, size_t at) {
    return static_cast<uint32_t>(bytes[at]) | static_cast<uint32_t>(bytes[at + 1]) << 8 |
           static_cast<uint32_t>(bytes[at + 2]) << 16 | static_cast<uint32_t>(bytes[at + 3]) << 24;
}

// The two bytes are joined as an int and then narrowed, so FF FF comes back as -1 and not as
// 65535.
int16_t I16At(const std::vector<uint8_t>& bytes, size_t at) {
    return static_cast<int16_t>(bytes[at] | bytes[at + 1] << 8);
}

// Takes over the list and deletes it, so it must come from new and the caller may not touch it
// afterwards. The names keep the list's order, which the portrait test relies on.
std::vector<std::string> Names(CStringList* list) {
    std::vector<std::string> names;
    // GetNext returns the element and moves the position on, hence the loop header without a step
    // of its own.
    for (POSITION at = list->GetHeadPosition(); at != nullptr;)
        names.emplace_back(static_cast<const char*>(list->GetNext(at)));
    delete list;
    return names;
}

// The 54 bytes of a bitmap's file and info headers (no pixels: only the size is read).
std::vector<unsigned char> BitmapHeader(int32_t width, int32_t height) {
    std::vector<unsigned char> bytes(54, 0);
    bytes[0] = 'B';
    bytes[1] = 'M';
    // Stores a value lowest byte first. The cast to unsigned makes the shifts well defined for a
    // negative height: -5 is stored as FB FF FF FF.
    const auto put = [&](size_t at, int32_t value) {
        for (int i = 0; i < 4; ++i)
            bytes[at + static_cast<size_t>(i)] = static_cast<unsigned char>(static_cast<uint32_t>(value) >> (8 * i));
    };
    // The file size and the offset of the pixels are both 54, as the file ends right after its
    // headers. The 40 is the length of the info header, which begins at byte 14.
    put(2, 54);
    put(10, 54);
    put(14, 40);
    put(18, width);
    put(22, height);
    // One colour plane and 24 bits a pixel, the remaining fields a plain uncompressed bitmap
    // states.
    bytes[26] = 1;
    bytes[28] = 24;
    return bytes;
}

// The experience cap is a static that outlives a test. It is saved before a test can change it and
// put back afterwards, or a changed cap would reach the tests that run later in the same process.
class CharacterFiles : public CCharacterFolderTest {
  protected:
    void SetUp() override {
        CCharacterFolderTest::SetUp();
        m_savedCap = CGameSprite::EXPERIENCE_CAP_KV2;
    }
    void TearDown() override {
        CGameSprite::EXPERIENCE_CAP_KV2 = m_savedCap;
        CCharacterFolderTest::TearDown();
    }
    // Turns the handle CharacterImport returns into the creature, or null when the import answers
    // 0. The version comes back through the reference, so a caller can look at it whatever the
    // result.
    CGameSprite* Imported(const char* name, uint8_t slot, uint8_t& version) {
        const int32_t id = m_game->CharacterImport(CString(name), version, slot);
        return id != 0 ? CGameSprite::FindByHandle(id) : nullptr;
    }

    uint32_t m_savedCap = 0;
};

// The offsets checked here are the file's layout: signature at 0, name at 8, position and length
// of the creature file at 40 and 44, weapon slots at 48 and their abilities at 56, spells at 64,
// item slots at 88 and their abilities at 94.
TEST_F(CharacterFiles, TheSignatureFollowsTheExperienceAndTheHeaderHoldsNameLengthAndQuickSlots) {
    CGameSprite::EXPERIENCE_CAP_KV2 = 2950000;
    // Different indices are filled in the different arrays, so the element size is tested along
    // with the start. Weapon slot 1 lies at 48 + 2, as a slot takes two bytes, and spell 2 at 64 +
    // 16, as a name takes eight.
    m_hero->m_quickWeaponSlots[1] = 36;
    m_hero->m_quickWeaponAbilities[1] = 2;
    m_hero->m_quickSpells[2] = CResRef("SPWI110");
    m_hero->m_quickItemSlots[0] = 15;
    m_hero->m_quickItemAbilities[0] = 1;
    // The cap itself still gives the older signature and one point more gives the newer one. Going
    // back to 0 last shows that an export replaces the file of the same name and keeps nothing of
    // the previous signature.
    const struct {
        uint32_t xp;
        const char* signature;
    } cases[] = {{2950000, "CHR V2.0"}, {2950001, "CHR V2.1"}, {0, "CHR V2.0"}};
    for (const auto& c : cases) {
        m_hero->m_baseStats.m_xp = c.xp;
        ASSERT_TRUE(m_game->CharacterExport(m_hero->m_id, CString("ARDAN"), 0));
        const std::vector<uint8_t> file = ReadAll(Chr("ARDAN"));
        // Stops the test before the reads at fixed offsets, which do not check their bounds.
        ASSERT_GT(file.size(), 100u);
        EXPECT_EQ(std::string(file.begin(), file.begin() + 8), c.signature) << c.xp;
        // Read as a C string, which works only while the name is shorter than its 32 byte field.
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(file.data() + 8)), "Ardan");
        EXPECT_EQ(U32At(file, 40), 100u);
        EXPECT_EQ(U32At(file, 44), file.size() - 100) << "the length of the creature file that follows";
        EXPECT_EQ(I16At(file, 48 + 2), 36);
        EXPECT_EQ(I16At(file, 56 + 2), 2);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(file.data() + 64 + 16), 7), "SPWI110");
        EXPECT_EQ(I16At(file, 88), 15);
        EXPECT_EQ(I16At(file, 94), 1);
    }
    // A name of 32 bytes or more fills the field with no terminator.
    m_hero->m_displayName = "Ardan of the Long Road Past the Hills";
    ASSERT_TRUE(m_game->CharacterExport(m_hero->m_id, CString("ARDAN"), 0));
    const std::vector<uint8_t> file = ReadAll(Chr("ARDAN"));
    // Built from a byte range because no zero ends the name. The 32 bytes from 8 up to 40 run to
    // the space after the second "the"; byte 40 already belongs to the next field.
    EXPECT_EQ(std::string(file.begin() + 8, file.begin() + 40), "Ardan of the Long Road Past the ");
}

TEST_F(CharacterFiles, AnExportedCharacterComesBackWithItsNameQuickSlotsAndBiography) {
    m_hero->m_quickWeaponSlots[0] = 35;
    m_hero->m_quickWeaponAbilities[0] = 0;
    m_hero->m_quickSpells[0] = CResRef("SPWI112");
    STR_RES text;
    text.szText = "Born by the river.";
    // The text is kept in the override table under a reserved reference, and the creature holds
    // only that reference. The export has to look the text up to write it into the .bio file
    // beside the character.
    m_app->m_cTlkTable.m_override.Add(CVanGame::BIOGRAPHY_SLOT_BASE + 2, text);
    m_hero->m_baseStats.m_speech[CVanGame::SPEECH_BIOGRAPHY] = CVanGame::BIOGRAPHY_SLOT_BASE + 2;
    ASSERT_TRUE(m_game->CharacterExport(m_hero->m_id, CString("ARDAN"), 0));
    const std::vector<uint8_t> bio = ReadAll(m_tree.Home() / "characters" / "ARDAN.bio");
    EXPECT_EQ(std::string(bio.begin(), bio.end()), "Born by the river.");

    uint8_t version = 0;
    // Slot 4 differs from the 2 the biography was exported under, so a reference merely copied
    // from the file would show.
    CGameSprite* back = Imported("ARDAN", 4, version);
    ASSERT_NE(back, nullptr);
    // The import makes a second creature; the exported one stays in the world under its own
    // handle.
    EXPECT_NE(back, m_hero);
    EXPECT_EQ(version, 0x20);
    EXPECT_EQ(std::string(static_cast<const char*>(back->GetName(0))), "Ardan");
    EXPECT_EQ(back->m_quickWeaponSlots[0], 35);
    EXPECT_EQ(back->m_quickWeaponAbilities[0], 0);
    EXPECT_EQ(std::string(static_cast<const char*>(back->m_quickSpells[0].GetResRefStr())), "SPWI112");
    // The biography is stored for the slot it is imported into.
    EXPECT_EQ(back->m_baseStats.m_speech[CVanGame::SPEECH_BIOGRAPHY], CVanGame::BIOGRAPHY_SLOT_BASE + 4);
    // The reference alone would not do: the text read from the .bio file must also be found under
    // the new slot's number.
    EXPECT_EQ(std::string(static_cast<const char*>(CKorvanEngine::FetchString(CVanGame::BIOGRAPHY_SLOT_BASE + 4))),
              "Born by the river.");

    // Into a slot past the party the file's own reference stays, but a reserved one names nothing.
    const struct {
        uint32_t reference;
        uint32_t kept;
    } slots[] = {{CVanGame::BIOGRAPHY_SLOT_BASE, 0xFFFFFFFF},
                 {CVanGame::BIOGRAPHY_SLOT_BASE + 5, 0xFFFFFFFF},
                 {CVanGame::BIOGRAPHY_SLOT_BASE + 6, CVanGame::BIOGRAPHY_SLOT_BASE + 6},
                 {1234, 1234}};
    // Each pass exports over the same file and imports into slot 6. The references BASE to BASE +
    // 5 belong to party slots and are dropped to 0xFFFFFFFF, while BASE + 6 is the first one past
    // them and survives, like the ordinary 1234.
    for (const auto& c : slots) {
        m_hero->m_baseStats.m_speech[CVanGame::SPEECH_BIOGRAPHY] = c.reference;
        ASSERT_TRUE(m_game->CharacterExport(m_hero->m_id, CString("ARDAN"), 0));
        CGameSprite* guest = Imported("ARDAN", 6, version);
        ASSERT_NE(guest, nullptr);
        EXPECT_EQ(guest->m_baseStats.m_speech[CVanGame::SPEECH_BIOGRAPHY], c.kept) << std::hex << c.reference;
    }
}

// A character file's creature comes back with every field the file carries: the creature the import makes writes
// its file's bytes again (but the instance, each creature's own handle), every statistics byte its own.
TEST_F(CharacterFiles, AnImportedCharacterKeepsEveryFieldOfItsFile) {
    CCreatureWriter writer;
    // Has to come before the single assignments below, since it fills the whole statistics block.
    // With differing bytes, a field that is lost or read from its neighbour's place changes the
    // image.
    writer.DistinctStatistics();
    CCreatureFileHeader& stats = writer.m_header.m_stats;
    stats.m_effectVersion = 1;
    stats.m_generalState = 0;
    // The two fields the import sets itself: the name (the file's own, as text) and the biography (none here).
    stats.m_name = 0xFFFFFFFF;
    // No .bio file is written for WHOLE, so this reference has to survive the import as it stands,
    // although slot 1 is a party slot.
    stats.m_speech[CVanGame::SPEECH_BIOGRAPHY] = 1234;
    std::memset(stats.m_portraitLarge, 0, sizeof stats.m_portraitLarge);
    writer.m_header.m_identity.m_race = 1;
    writer.m_header.m_identity.m_class = 2;
    writer.m_header.m_identity.m_gender = 2;
    std::memcpy(writer.m_header.m_identity.m_scriptName, "Ardan", 5);
    // A known and a memorized spell, and the effect below, give the file records of its own
    // besides the statistics, so that these are compared too.
    writer.Known("SPWI101", 0, 1).Memorized(0, 1, {"SPWI101"});
    // A character file keeps the lasting effects only (an export writes no others).
    writer.m_effects.push_back(CreatureEffect(233, CGameEffect::EFFECTTYPE_MORETHANPERMANENT));
    const std::vector<uint8_t> creature = writer.Build();
    CCharacterFileHeader header;
    std::memcpy(header.m_signature, "CHR V2.0", 8);
    std::memcpy(header.m_name, "Ardan", 5);
    // The character header is put in front of the creature file, and its length field is taken
    // from the size passed here.
    WriteCharacter("WHOLE", header.Write(creature.data(), static_cast<uint32_t>(creature.size())));

    uint8_t version = 0;
    CGameSprite* back = Imported("WHOLE", 1, version);
    ASSERT_NE(back, nullptr);
    // The imported creature is written out again and compared with the bytes that went in. This
    // covers fields that have no check of their own.
    EXPECT_TRUE(SameImageButInstance(WrittenImage(*back, 0), creature));
    // The creature file names no text for its name, so "Ardan" can only come from the character
    // header.
    EXPECT_EQ(back->GetName(0), CString("Ardan"));
}

TEST_F(CharacterFiles, AFileWhoseLengthsDoNotAddUpIsRefused) {
    ASSERT_TRUE(m_game->CharacterExport(m_hero->m_id, CString("ARDAN"), 0));
    const std::vector<uint8_t> good = ReadAll(Chr("ARDAN"));
    // Each case changes its own copy of the good file, so a refusal can be put down to that one
    // change.
    const auto with = [&](auto change) {
        std::vector<uint8_t> bytes = good;
        change(bytes);
        return bytes;
    };
    const auto setU32 = [](std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
        for (int i = 0; i < 4; ++i)
            bytes[at + static_cast<size_t>(i)] = static_cast<uint8_t>(value >> (8 * i));
    };
    // A good file is 100 bytes of header plus the length at 44. The length 0xFFFFFFF0 is chosen
    // near the top of the range: added to 100 in 32 bits it wraps round to 84, which a plain
    // comparison with the file's size would let through. The start 96 is four bytes early, inside
    // the header.
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
        bool versionKnown;
    } cases[] = {
        {"one trailing byte", with([](std::vector<uint8_t>& b) { b.push_back(0); }), true},
        {"a cut creature file", with([](std::vector<uint8_t>& b) { b.pop_back(); }), true},
        {"a length past the file", with([&](std::vector<uint8_t>& b) { setU32(b, 44, 0xFFFFFFF0u); }), true},
        // The creature file must lie where the length check counts it.
        {"the creature file elsewhere", with([&](std::vector<uint8_t>& b) { setU32(b, 40, 0x7FFFFFFFu); }), true},
        {"the creature file at 96", with([&](std::vector<uint8_t>& b) { setU32(b, 40, 96); }), true},
        {"a header alone", std::vector<uint8_t>(good.begin(), good.begin() + 109), false},
        {"nothing", std::vector<uint8_t>(1, 0), false},
    };
    for (const auto& c : cases) {
        WriteCharacter("BROKEN", c.bytes);
        // 0x77 is no answer the test expects, so a later 0x20 proves that the import set it. Files
        // long enough to be recognised report their version even though they are refused.
        uint8_t version = 0x77;
        EXPECT_EQ(m_game->CharacterImport(CString("BROKEN"), version, 0), 0) << c.what;
        EXPECT_EQ(version == 0x20, c.versionKnown) << c.what;
    }
    uint8_t version = 0;
    EXPECT_EQ(m_game->CharacterImport(CString("NOSUCH"), version, 0), 0);
    WriteCharacter("GOOD", good);
    // Without this the refusals above would also pass if the import took nothing at all.
    EXPECT_NE(m_game->CharacterImport(CString("GOOD"), version, 0), 0) << "the unchanged file is taken";
}

TEST_F(CharacterFiles, ARefusedNameWritesAndDeletesNothing) {
    ASSERT_TRUE(m_game->CharacterExport(m_hero->m_id, CString("ARDAN"), 0));
    // The time of the file's last change tells whether a refused call rewrote it, which its mere
    // existence would not show.
    const auto before = fs::last_write_time(Chr("ARDAN"));
    // The names try to leave the folder, to go below it with either kind of slash, or run to nine
    // letters, one more than a resource name holds.
    for (const char* name : {"", "../ARDAN", "ARDAN/X", "NINECHARS", "..", "A\\B"}) {
        EXPECT_FALSE(m_game->CharacterExport(m_hero->m_id, CString(name), 0)) << name;
        uint8_t version = 0;
        EXPECT_EQ(m_game->CharacterImport(CString(name), version, 0), 0) << name;
    }
    EXPECT_TRUE(fs::exists(Chr("ARDAN")));
    EXPECT_EQ(fs::last_write_time(Chr("ARDAN")), before);
    // This is where "../ARDAN" would have ended up, one level above the characters folder.
    EXPECT_FALSE(fs::exists(m_tree.Home() / "ARDAN.chr")) << "nothing written beside the folder";
    EXPECT_FALSE(fs::exists(Chr("NINECHARS")));
}

TEST_F(CharacterFiles, OwnPortraitsAreListedByNameLengthAndSizeInByteOrder) {
    // The sizes sit on the limits: 1024 is listed and 1025 is not, a height of 0 is left out, and
    // the negative height of a bitmap stored top row first is accepted. Among the names, two
    // letters are enough, while one or nine are not.
    const struct {
        const char* file;
        int32_t width, height;
    } files[] = {{"portraits/ZZ.bmp", 10, 10},  {"portraits/AB.bmp", 1024, 1024},    {"portraits/Ab.bmp", 5, -5},
                 {"portraits/A.bmp", 10, 10},   {"portraits/NINECHARS.bmp", 10, 10}, {"portraits/WIDE.bmp", 1025, 10},
                 {"portraits/FLAT.bmp", 10, 0}, {"portraits/MYPICL.x.bmp", 8, 8},    {"portraits/NOTE.txt", 10, 10}};
    for (const auto& f : files)
        m_tree.WriteFile(std::string("home/") + f.file, BitmapHeader(f.width, f.height));
    m_tree.WriteFile("home/portraits/JUNK.bmp", std::string("not a bitmap"));
    // A directory whose name ends in .bmp must not be taken for a picture.
    fs::create_directories(m_tree.Home() / "portraits" / "DIR.bmp");
    // Only the part before the first dot is the name, so MYPICL.x.bmp is listed as MYPICL. "AB"
    // comes before "Ab" because B is 0x42 and b is 0x62. The two are separate files only where the
    // file system tells upper case from lower.
    EXPECT_EQ(Names(m_game->GetPortraits()), (std::vector<std::string>{"AB", "Ab", "MYPICL", "ZZ"}));
}

// Which exported characters a new character may come from: the name's first digit tells the
// games apart, by campaign, expansion and engine mode 1's arena.
TEST_F(CharacterFiles, TheImportListLeavesOutTheOtherGamesCharacters) {
    for (const char* name : {"0OLD", "1NEW", "ARDAN"})
        ASSERT_TRUE(m_game->CharacterExport(m_hero->m_id, CString(name), 0)) << name;
    // ARDAN starts with no digit and is listed in each case. The arena flag leaves out 0OLD only
    // together with engine mode 1; either of them alone gives the base game's list.
    struct Case {
        const char* what;
        int32_t campaign, expansion, arena, engineMode;
        const char* leftOut;
    } cases[] = {{"the base game", 0, 0, 0, 0, "1NEW"},       {"a campaign", 1, 0, 0, 0, "0OLD"},
                 {"the expansion", 0, 1, 0, 0, "0OLD"},       {"the arena in mode 1", 0, 0, 1, 1, "0OLD"},
                 {"the arena in mode 0", 0, 0, 1, 0, "1NEW"}, {"mode 1 alone", 0, 0, 0, 1, "1NEW"}};
    for (const Case& c : cases) {
        m_game->m_bCampaignActive = c.campaign;
        m_game->m_bExpansionCampaign = c.expansion;
        m_game->m_bArenaCampaign = c.arena;
        CQuorin::ENGINE_MODE = c.engineMode;
        const std::vector<std::string> names = Names(m_game->GetImportCharacters());
        // The mode is a static, so it goes back as soon as the list is made and before the results
        // are looked at.
        CQuorin::ENGINE_MODE = 0;
        // Counting, and not just searching, also catches a name that is listed twice.
        for (const char* name : {"0OLD", "1NEW", "ARDAN"})
            EXPECT_EQ(std::count(names.begin(), names.end(), name), std::strcmp(name, c.leftOut) == 0 ? 0 : 1)
                << c.what << ": " << name;
    }
    m_game->m_bCampaignActive = m_game->m_bExpansionCampaign = m_game->m_bArenaCampaign = 0;
}

// A biography of the default text is the default's reference, with no text of its own kept; any
// other text is kept for the member's slot, and replacing it leaves no old text behind.
TEST_F(CharacterFiles, TheDefaultBiographyTakesItsReferenceAndKeepsNoText) {
    CTlkWriter tlk;
    tlk.AddText("");
    tlk.AddText("A plain life.");
    const auto path = m_tree.WriteFile("install/biography.tlk", tlk.Build());
    ASSERT_TRUE(m_app->m_cTlkTable.AddTlkFile(0, CString(path.c_str())));
    // The table starts at reference 0xF00000, and its length is chosen so that its last entry
    // falls exactly on BIOGRAPHY_DEFAULT. That entry points at text 1, "A plain life."; the
    // entries before it point at text 0.
    std::vector<unsigned int> engine(CVanGame::BIOGRAPHY_DEFAULT - 0xF00000 + 1, 0);
    engine.back() = 1;
    m_app->m_cTlkTable.LoadEngineStrings(0xF00000, static_cast<unsigned int>(engine.size()), engine.data());
    // ChangeBiography is given a party slot and not a creature, so the hero must stand in slot 1
    // of the fixed order.
    m_game->m_characterFixedOrder[1] = m_hero->m_id;
    // A reference and not a copy, so the checks below see what each call leaves in the creature.
    uint32_t& biography = m_hero->m_baseStats.m_speech[CVanGame::SPEECH_BIOGRAPHY];
    const uint32_t own = CVanGame::BIOGRAPHY_SLOT_BASE + 1;
    STR_RES text;

    m_game->ChangeBiography(1, CString("Raised by wolves"));
    EXPECT_EQ(biography, own);
    ASSERT_TRUE(m_app->m_cTlkTable.m_override.Fetch(own, text));
    EXPECT_EQ(text.szText, CString("Raised by wolves"));

    // The call passes text only, so the default has to be recognised by comparing that text with
    // what BIOGRAPHY_DEFAULT reads.
    m_game->ChangeBiography(1, CString("A plain life."));
    EXPECT_EQ(biography, CVanGame::BIOGRAPHY_DEFAULT);
    EXPECT_FALSE(m_app->m_cTlkTable.m_override.Fetch(own, text)) << "the old text is gone";
    EXPECT_FALSE(m_app->m_cTlkTable.m_override.Fetch(CVanGame::BIOGRAPHY_DEFAULT, text)) << "no text is stored";
}

TEST_F(CharacterFiles, VoiceFilesOfASoundsFolderGiveOneSetEach) {
    for (const char* file : {"sounds/MYVOXA.wav", "sounds/MYVOXB.wav", "sounds/hero2a.wav", "override/OTHERA.wav"})
        m_tree.WriteFile(std::string("home/") + file, std::string("RIFF"));
    // The files were written after the resource system was set up, and the scan makes them known
    // to it.
    dimmScanOverrides("*", "*");
    const std::vector<std::string> sets = Names(m_game->GetSounds());
    // The set's name is the file's name in upper case without its last letter: MYVOXA and MYVOXB
    // both give MYVOX, and hero2a gives HERO2. Single names are counted because the list may hold
    // other sets as well.
    EXPECT_EQ(std::count(sets.begin(), sets.end(), "MYVOX"), 1);
    EXPECT_EQ(std::count(sets.begin(), sets.end(), "HERO2"), 1);
    EXPECT_EQ(std::count(sets.begin(), sets.end(), "OTHER"), 0) << "not from a sounds folder";
}

} // namespace
