// The creation screen's appearance steps and its character-file lists: portrait stepping over
// M/L pairs, the voice choice and its sample suffix, the pregenerated list's scrolling, the export
// list's choice, the import and pregenerated lists of a characters folder in a temporary home,
// and the record screen's export under a safe file name with its overwrite question.
#include <gtest/gtest.h>

#include <lua.hpp>

#include <filesystem>
#include <string>
#include <vector>

#include "CharacterFolderTest.h"
#include "LogCapture.h"
#include "app/Quorin.h"
#include "core/QuTlkTbl.h"
#include "creature/objcreature.h"
#include "screens/vanscreencharacter.h"
#include "screens/vanscreencreatechar.h"

namespace fs = std::filesystem;

namespace {

// The base class supplies the application, the game, the hero and the temporary characters folder.
// This fixture adds the creation screen and ties it to the hero, so the tests can call the
// screen's panel methods without running the menus.
class CreationAppearance : public CCharacterFolderTest {
  protected:
    void SetUp() override {
        CCharacterFolderTest::SetUp();
        m_screen = new CScreenCreateChar();
        m_app->m_pEngineCreateChar = m_screen;
        // The portrait tests rely on this gender: portrait rows marked 1 match the hero and rows
        // marked 2 are left out.
        m_hero->m_startTypeAI.m_gender = 1;
        // The screen finds its creature through this id. Tests set it to -1 to see what happens
        // when there is none.
        m_screen->m_nSpriteId = m_hero->m_id;
        Lua("chargen = {} portraits = {}");
    }
    // A failed ASSERT in a helper returns from the helper alone. The test itself goes on, with the
    // failure recorded.
    static void Lua(const char* chunk) { ASSERT_EQ(luaL_dostring(g_lua, chunk), LUA_OK) << lua_tostring(g_lua, -1); }
    // This takes a whole Lua expression, so a test can ask for a length or a field as well as a
    // name. Numbers come back as text, and nil as "(nil)", which keeps it apart from an empty
    // string.
    static std::string Global(const char* expression) {
        const std::string chunk = std::string("return ") + expression;
        if (luaL_dostring(g_lua, chunk.c_str()) != LUA_OK) return "(error)";
        const char* text = lua_tostring(g_lua, -1);
        std::string value = text != nullptr ? text : "(nil)";
        lua_pop(g_lua, 1);
        return value;
    }
    // The content is two letters and no real picture. The portrait code has to find the name, and
    // nothing is drawn here.
    static void Bitmap(const char* name) { Serve(name, 1, "BM"); }
    std::string Portrait(char size) { return static_cast<const char*>(m_screen->GetCurrentPortrait(nullptr, size)); }
    void Export(const char* name) { ASSERT_TRUE(m_game->CharacterExport(m_hero->m_id, CString(name), 0)); }

    CScreenCreateChar* m_screen = nullptr;
};

TEST_F(CreationAppearance, AnMLPairOfPortraitsShowsOnceAndTheSizeLetterFindsItsTwin) {
    for (const char* name : {"XYZM", "XYZL", "ABCM", "ABCL"})
        Bitmap(name);
    // The hero's gender leaves XYZM, XYZL and ABC. The first two are one portrait in two sizes,
    // while ABC is a bare name to which the size letter is added: ABCM or ABCL.
    Lua("portraits = { {'XYZM', 1}, {'XYZL', 1}, {'FEM', 2}, {'ABC', 1} }");
    EXPECT_EQ(m_screen->ShowPortraitPanel(), 0);
    EXPECT_EQ(m_screen->m_nCurrentStep, STEP_PORTRAIT);
    ASSERT_EQ(m_screen->m_portraitList.size(), 3u) << "only the creature's gender";

    EXPECT_EQ(Portrait('M'), "XYZM");
    EXPECT_EQ(Portrait('L'), "XYZL") << "the large twin of the medium entry";
    std::vector<std::string> shown;
    // From XYZM at index 0 the steps go to 1, then 2, then past the end to 0. Stopping there would
    // show the XYZ portrait under both its entries, so the step goes on to 1.
    for (int i = 0; i < 4; ++i) {
        m_screen->IncCurrentPortrait(nullptr);
        shown.push_back(Portrait('L'));
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"XYZL", "ABCL", "XYZL", "ABCL"}))
        << "past the last the first comes back, and the medium entry of the pair is passed over";
    EXPECT_EQ(Portrait('M'), "ABCM");
    m_screen->DecCurrentPortrait(nullptr);
    EXPECT_EQ(Portrait('M'), "XYZM") << "the large entry asked for its medium twin";
    // From XYZL at index 1 the step back reaches XYZM at 0, passes over it and wraps round to ABC
    // at index 2.
    m_screen->DecCurrentPortrait(nullptr);
    EXPECT_EQ(Portrait('L'), "ABCL") << "backwards past the pair's medium entry and round the start";

    // A list without pairs steps through every entry and round.
    Lua("portraits = { {'ONE', 1}, {'TWO', 1} }");
    m_screen->ShowPortraitPanel();
    m_screen->IncCurrentPortrait(nullptr);
    EXPECT_EQ(Portrait('M'), "TWO") << "a name whose bitmap is missing is given as it is";
    m_screen->IncCurrentPortrait(nullptr);
    EXPECT_EQ(Portrait('M'), "ONE");

    // Without the creature nothing is shown or stepped.
    m_screen->m_nSpriteId = -1;
    // The step without a creature must not move the position either. Once the id is back, the
    // portrait is still ONE.
    m_screen->IncCurrentPortrait(nullptr);
    EXPECT_EQ(Portrait('M'), "");
    m_screen->m_nSpriteId = m_hero->m_id;
    EXPECT_EQ(Portrait('M'), "ONE");
}

TEST_F(CreationAppearance, ChoosingTheChosenVoiceAgainKeepsTheSampleSuffix) {
    // The reset puts one voice in the list. Lua counts it as row 1 and the screen as row 0, so the
    // same choice appears under two numbers.
    m_screen->ResetCustomSoundsPanel(nullptr);
    EXPECT_EQ(Global("chargen.customSound[1]"), "DEFAULT");
    EXPECT_EQ(Global("currentChargenCustomSound"), "1");
    EXPECT_EQ(m_screen->m_nSelectedSound, 0);
    EXPECT_TRUE(m_screen->IsPlayButtonClickable());

    m_screen->m_customSounds.push_back("MYVOX");
    m_screen->OnSoundItemSelect(1);
    EXPECT_EQ(m_screen->m_nSelectedSound, 1);
    // Three steps take the suffix from a to d, a value that a mistaken reset would visibly change.
    for (int i = 0; i < 3; ++i)
        m_screen->IncCustomSoundIndex();
    EXPECT_EQ(m_screen->m_nSoundSuffix, 'd');
    m_screen->OnSoundItemSelect(1);
    EXPECT_EQ(m_screen->m_nSoundSuffix, 'd') << "the same voice again";
    m_screen->OnSoundItemSelect(0);
    EXPECT_EQ(m_screen->m_nSoundSuffix, 'a') << "another voice starts at a";
    // The list has two voices, so row 9 does not exist. The selection becomes -1 rather than
    // staying on the old voice, and with no voice there is nothing to play.
    m_screen->OnSoundItemSelect(9);
    EXPECT_EQ(m_screen->m_nSelectedSound, -1) << "a row past the list is no choice";
    EXPECT_FALSE(m_screen->IsPlayButtonClickable());

    // The suffix runs a..z, 1..9, 0, _ and round to a.
    m_screen->ResetCustomSoundIndex();
    std::string cycle(1, static_cast<char>(m_screen->m_nSoundSuffix));
    // The cycle has 26 letters, 9 digits, the 0 and the underscore, 37 signs together. After 37
    // steps it is back at a, which makes the collected string 38 long.
    for (int i = 0; i < 37; ++i) {
        m_screen->IncCustomSoundIndex();
        cycle += static_cast<char>(m_screen->m_nSoundSuffix);
    }
    EXPECT_EQ(cycle, "abcdefghijklmnopqrstuvwxyz1234567890_a");
}

TEST_F(CreationAppearance, ThePregeneratedListScrollsWithinItsFilesLessThreeRows) {
    struct Case {
        int files, top, delta, expected;
    };
    // The top row runs from 0 to the number of files less three. With 5 files the limit is 2, so
    // one step down from 2 stays at 2. With 2 files the limit would be -1 and is held at 0, as it
    // is for an empty list.
    const Case cases[] = {
        {5, 0, 1, 1}, {5, 1, 1, 2}, {5, 2, 1, 2}, {5, 2, -5, 0}, {5, 0, 9, 2}, {2, 0, 1, 0}, {0, 0, 1, 0}, {3, 0, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.files) + " files from " + std::to_string(c.top) + " by " +
                     std::to_string(c.delta));
        // The names do not matter here, as scrolling depends on how many files there are.
        m_screen->m_characterFiles.assign(static_cast<size_t>(c.files), CString("X"));
        m_screen->m_nPrerollTop = c.top;
        EXPECT_EQ(m_screen->ChangePrerollIndex(c.delta), c.expected);
        EXPECT_EQ(m_screen->m_nPrerollTop, c.expected);
    }
}

TEST_F(CreationAppearance, TheExportListsChoiceIsRangeCheckedAndMinusOneOnlyClearsIt) {
    m_screen->m_characterFiles = {CString("ONE"), CString("TWO")};
    Lua("chargenExportCharacterEdit = 'typed'");
    // Choosing a row copies its name into the edit field, over whatever the player had typed.
    m_screen->OnCharacterExportItemSelect(1);
    EXPECT_EQ(m_screen->m_nSelectedCharacterFile, 1);
    EXPECT_EQ(Global("chargenExportCharacterEdit"), "TWO");
    m_screen->OnCharacterExportItemSelect(-1);
    EXPECT_EQ(m_screen->m_nSelectedCharacterFile, -1);
    EXPECT_EQ(Global("chargenExportCharacterEdit"), "TWO") << "the text stays";
    // The 2 is the first index past the two files. Indexes outside the list must leave the text as
    // it is, because there is no name to copy.
    for (int outside : {2, 99, -7}) {
        m_screen->OnCharacterExportItemSelect(outside);
        EXPECT_EQ(m_screen->m_nSelectedCharacterFile, -1) << outside;
        EXPECT_EQ(Global("chargenExportCharacterEdit"), "TWO") << outside;
    }
    m_screen->m_nSpriteId = -1;
    // Row 0 exists, so the refusal can come only from the missing creature.
    m_screen->OnCharacterExportItemSelect(0);
    EXPECT_EQ(m_screen->m_nSelectedCharacterFile, -1) << "no creature, no choice";
}

TEST_F(CreationAppearance, TheListsOfferTheCharacterFilesTheReaderTakesAndLogTheOthers) {
    Export("HERO");
    Export("1OTHER"); // another campaign's character
    // This file has the start of a character header and then ends. It must be kept out of the list
    // without spoiling the entries of the others.
    WriteCharacter("BROKEN", std::string("CHR V2.0 but nothing after it"));
    CLogCapture log;

    m_screen->m_nImportState = 0;
    // Of the three files in the folder one remains, and the screen's own list and the Lua list
    // have to agree on it.
    m_screen->ResetImportPanel(nullptr);
    ASSERT_EQ(m_screen->m_characterFiles.size(), 1u);
    EXPECT_EQ(std::string(static_cast<const char*>(m_screen->m_characterFiles[0])), "HERO");
    EXPECT_EQ(Global("#list_GUICG_20_2"), "1");
    EXPECT_EQ(Global("list_GUICG_20_2[1]"), "HERO");
    EXPECT_TRUE(log.HasPart("\"BROKEN\" is left out")) << "the refused file is named in the log";

    // The panel is refilled from the folder, so an old scroll position could point past the end of
    // the new list. The reset therefore brings the top back to 0.
    m_screen->m_nPrerollTop = 2;
    m_screen->ResetPrerollPanel();
    EXPECT_EQ(m_screen->m_nPrerollTop, 0);
    EXPECT_EQ(Global("#character_select"), "1");
    // The id is the index into the screen's file list, counted from 0, although the row is number
    // 1 in Lua.
    EXPECT_EQ(Global("character_select[1].id"), "0");
    EXPECT_EQ(Global("character_select[1].name:sub(1, 8)"), "Ardan - ");

    // The same folder scan feeds a third Lua list, which carries the file name in a field of its
    // own.
    m_screen->GetImportableCharacters();
    EXPECT_EQ(Global("#prerollCharacters"), "1");
    EXPECT_EQ(Global("prerollCharacters[1].file"), "HERO");
}

TEST_F(CreationAppearance, TheRecordScreenExportsUnderASafeNameAndAsksBeforeOverwriting) {
    auto* record = new CScreenCharacter();
    m_app->m_pEngineCharacter = record;
    record->m_nSelectedCharacter = 0; // no party: the character being made is written

    // The blanks are trimmed, the dot and the question mark become underscores, and my_hero_1234
    // is cut to eight characters: my_hero_.
    Lua("characterExportCharacterEdit = '  my.hero?1234 '");
    record->OnCharacterExport(0);
    // The file name may be written in either case, so both spellings are accepted.
    EXPECT_TRUE(fs::exists(Chr("my_hero_")) || fs::exists(Chr("MY_HERO_")));
    EXPECT_EQ(Global("currentPanelID"), "0");

    // The same name again: nothing is written until the question is answered.
    fs::remove(Chr("my_hero_"));
    fs::remove(Chr("MY_HERO_"));
    Lua("characterExportCharacterEdit = 'MY_HERO_'");
    // The question is raised by the screen's file list, not by the folder, which no longer holds
    // the file. The entry is in small letters and the typed name in capitals, so the comparison
    // ignores case.
    record->m_characterFiles = {CString("my_hero_")};
    record->OnCharacterExport(0);
    EXPECT_EQ(record->m_nErrorState, CScreenCharacter::ERROR_OVERWRITE_EXPORT);
    EXPECT_EQ(std::string(static_cast<const char*>(record->m_sExportName)), "MY_HERO_");
    EXPECT_FALSE(fs::exists(Chr("MY_HERO_")));
    record->OnErrorButtonClick(1);
    EXPECT_FALSE(fs::exists(Chr("MY_HERO_"))) << "the second button does nothing";

    // From the creation screen the chosen name is that screen's, and the question is answered
    // with the creation screen's creature.
    Lua("chargenExportCharacterEdit = 'HERO'");
    // The state and the party slot get values that differ from their resting ones, so that the end
    // of the creation run can be seen after the export.
    m_screen->m_nEngineState = CScreenCreateChar::STATE_NEW_GAME;
    m_screen->m_nPartySlot = 0;
    record->m_characterFiles = {CString("hero")};
    record->OnCharacterExport(1);
    EXPECT_EQ(record->m_nErrorState, CScreenCharacter::ERROR_OVERWRITE_EXPORT);
    // Button 0 is the yes. It writes the file under the name remembered with the question, and
    // because the question came from the creation screen it also ends the creation run.
    record->OnErrorButtonClick(0);
    EXPECT_TRUE(fs::exists(Chr("HERO")));
    EXPECT_EQ(m_screen->m_nEngineState, 0) << "the creation run has ended";
    EXPECT_EQ(m_screen->m_nPartySlot, -1);

    // A name that trims to nothing writes nothing.
    Lua("characterExportCharacterEdit = '   '");
    // The error state is cleared by hand, so that the check below is about this call and not about
    // an earlier question.
    record->m_nErrorState = 0;
    record->OnCharacterExport(0);
    EXPECT_EQ(record->m_nErrorState, 0);
}

TEST_F(CreationAppearance, TheImportButtonAsksForTheSourceOrInEngineMode2ListsTheFilesAtOnce) {
    Export("HERO");
    // These replacements for the popup functions record the number of buttons, the question and
    // the labels in order. The buttons' actions are ignored, so nothing is pressed.
    Lua("asked = nil "
        "function popup2Button(q, a, fa, b, fb) asked = '2 ' .. q .. ' ' .. a .. ' ' .. b end "
        "function popup3Button(q, a, fa, b, fb, c, fc) asked = '3 ' .. q .. ' ' .. a .. ' ' .. b .. ' ' .. c end");
    // The engine mode is static and shared by the whole test program, so it has to be put back
    // before other tests run.
    const int32_t savedMode = CQuorin::ENGINE_MODE;
    struct Case {
        bool expansion;
        const char* asked;
    };
    // The expansion campaign adds the saved game as a source. The order changes with it: Cancel is
    // the last of two buttons but the first of three.
    const Case cases[] = {
        {false, "2 15729016 CHARACTER_FILE_BUTTON CANCEL_BUTTON"},
        {true, "3 15729016 CANCEL_BUTTON CHARACTER_FILE_BUTTON SAVED_GAME_BUTTON"},
    };
    CQuorin::ENGINE_MODE = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asked);
        m_game->m_bExpansionCampaign = c.expansion ? 1 : 0;
        Lua("asked = nil");
        m_screen->m_nCurrentStep = STEP_NAME;
        m_screen->OnImportCharacterButtonClick();
        EXPECT_EQ(Global("asked"), c.asked);
        EXPECT_EQ(m_screen->m_nCurrentStep, STEP_NAME) << "the popup's buttons move on";
    }
    m_game->m_bExpansionCampaign = 0;

    CQuorin::ENGINE_MODE = 2;
    Lua("asked = nil");
    // The import state starts at 3 so that the return to 0 shows the panel was really reset.
    m_screen->m_nImportState = 3;
    m_screen->OnImportCharacterButtonClick();
    // The old mode is restored right after the click, before the results are looked at.
    CQuorin::ENGINE_MODE = savedMode;
    EXPECT_EQ(Global("asked"), "(nil)");
    EXPECT_EQ(m_screen->m_nCurrentStep, STEP_IMPORT);
    EXPECT_EQ(m_screen->m_nPreviousStep, STEP_NAME);
    EXPECT_EQ(m_screen->m_nImportState, 0);
    EXPECT_EQ(Global("list_GUICG_20_2[1]"), "HERO");
}

TEST_F(CreationAppearance, NameAndBiographyPanelsShowTheCreaturesTexts) {
    m_screen->ResetNamePanel(nullptr);
    EXPECT_EQ(Global("charNameEdit"), "Ardan");
    // The name makes two trips: the reset copies it from the creature into the edit field, and the
    // update takes it from there into chargen.name.
    m_screen->UpdateNamePanel(nullptr);
    EXPECT_EQ(Global("chargen.name"), "Ardan");

    STR_RES text;
    text.szText = "Born by the river.";
    // The biography is not stored in the creature itself. Its speech entry holds a text number, so
    // the text is added to the talk table under the same number that the hero is given.
    m_app->m_cTlkTable.m_override.Add(CVanGame::BIOGRAPHY_SLOT_BASE + 1, text);
    m_hero->m_baseStats.m_speech[CVanGame::SPEECH_BIOGRAPHY] = CVanGame::BIOGRAPHY_SLOT_BASE + 1;
    m_screen->m_nCurrentStep = STEP_NAME;
    m_screen->OnBiographyButtonClick();
    EXPECT_EQ(m_screen->m_nCurrentStep, STEP_BIOGRAPHY);
    EXPECT_EQ(m_screen->m_nPreviousStep, STEP_NAME);
    EXPECT_EQ(Global("createBioEdit"), "Born by the river.");
}

} // namespace
