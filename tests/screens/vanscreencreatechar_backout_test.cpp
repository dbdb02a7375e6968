// The creation screen's ways back: Back undoes one stage at a time, Cancel closes the open panel and returns to the
// stage that opened it, main Cancel starts the character again, and leaving the screen drops the creature and
// returns to the screen that began the creation. No path leaves a half-made creature behind.
#include <gtest/gtest.h>

#include <lua.hpp>

#include <string>
#include <vector>

#include "CharacterFolderTest.h"
#include "CreatureWriter.h"
#include "LogCapture.h"
#include "MenuText.h"
#include "app/Quorin.h"
#include "creature/objcreature.h"
#include "game/vangame.h"
#include "screens/vanscreencreatechar.h"
#include "screens/vanscreencreateparty.h"
#include "screens/vanscreenstart.h"
#include "ui/ui.h"
#include "ui/uiLua.h"
#include "ui/uiMenu.h"
#include "ui/uiParse.h"

namespace createcharbackouttest {

// Puts real creation, party and start screens into the application, so that the tests can call the
// button handlers directly and then look at the current step, the menu stack, the active screen
// and the object table. A test usually calls Start, sets m_nCurrentStep by hand to stand at a
// stage, and presses one button.
class CreationBackOut : public CCharacterFolderTest {
  protected:
    void SetUp() override {
        CCharacterFolderTest::SetUp();
        m_screen = new CScreenCreateChar();
        m_app->m_pEngineCreateChar = m_screen;
        m_party = new CScreenCreateParty();
        m_app->m_pEngineCreateParty = m_party;
        m_start = new CScreenStart();
        m_app->m_pEngineStart = m_start;
        CCreatureWriter base;
        const std::vector<uint8_t> image = base.Build();
        // The string is built from an iterator range because the image is binary: built from a
        // plain char pointer it would end at the first zero byte.
        Serve("CHARBASE", 1009, std::string(image.begin(), image.end()));
        uiLoadFunctions();
        // The menus are reset here before loading and again in TearDown, so a menu that one test
        // leaves on the stack cannot satisfy another test's stack check.
        uiResetForTests();
        std::string menus;
        for (const char* name : {"CHARGEN", "CHARGEN_SELECTPREGEN", "CHARGEN_CUSTOMPORTRAIT", "CHARGEN_HATEDRACE",
                                 "CHARGEN_IMPORT", "CHARGEN_KIT", "CHARGEN_CLASS", "IMPORTPARTY", "START"})
            menus += MenuDefinition(name);
        // The definitions are joined into one text and loaded in one call. A fatal failure here
        // makes the framework skip the test body, so no test runs against a missing menu; TearDown
        // still runs.
        ASSERT_TRUE(uiLoadMenuText(menus.data(), static_cast<int>(menus.size())));
        // Lua raises an error when a field of a nil global is read or written, so the tables have
        // to exist before a menu script touches them.
        ASSERT_EQ(luaL_dostring(g_lua, "chargen = {} partyImport = {} opened = '' closed = ''"), LUA_OK);
    }
    void TearDown() override {
        // The mode is static and outlives the fixture, and one test sets it to 2. It goes back to
        // 0 before the base class tears down its own part.
        CQuorin::ENGINE_MODE = 0;
        uiResetForTests();
        CCharacterFolderTest::TearDown();
    }
    // A creation for the slot in the engine state, the creation screen active.
    CGameSprite* Start(int slot, int state) {
        // EXPECT is used because ASSERT returns without a value and cannot stand in a function
        // that returns a pointer. A failed start is therefore reported here, and the caller has to
        // check the result for null.
        EXPECT_TRUE(m_screen->StartCreateChar(slot, state));
        // The creation screen has to be the active one before a button is pressed; otherwise a
        // later Active check could not tell staying on it from returning to it.
        m_app->SelectEngine(m_screen);
        return m_screen->GetCreature();
    }
    bool Active(CWarp* engine) const { return m_app->GetActiveEngine() == engine; }

    CScreenCreateChar* m_screen = nullptr;
    CScreenCreateParty* m_party = nullptr;
    CScreenStart* m_start = nullptr;
};

// Read as a chain, the table leads from name to colors, abilities, alignment, class, race and
// gender. The skills stage, tested after the loop, also goes back to abilities.
TEST_F(CreationBackOut, BackUndoesOneStageAndClearsItsChoice) {
    CGameSprite* sprite = Start(0, CScreenCreateChar::STATE_NEW_GAME);
    ASSERT_NE(sprite, nullptr);
    const struct {
        int step;
        int back;
    } cases[] = {{STEP_RACE, STEP_GENDER},         {STEP_CLASS, STEP_RACE},  {STEP_ALIGNMENT, STEP_CLASS},
                 {STEP_ABILITIES, STEP_ALIGNMENT}, {STEP_NAME, STEP_COLORS}, {STEP_COLORS, STEP_ABILITIES}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.step);
        // The choices are filled in again for each case, because the same creature serves the
        // whole loop and a value cleared by an earlier case would hide what this one does.
        sprite->m_liveTypeAI.m_race = 1;
        sprite->m_liveTypeAI.m_class = 2;
        sprite->m_liveTypeAI.m_alignment = 0x11;
        sprite->m_baseStats.SetKit(0x4001);
        m_screen->m_nCurrentStep = c.step;
        m_screen->OnMainBackButtonClick();
        EXPECT_EQ(m_screen->m_nCurrentStep, c.back);
        // Comparing two truth values tests both directions. From STEP_CLASS the race must be 0, so
        // both sides are true; from STEP_ABILITIES the race must still be 1, so both are false. A
        // Back that cleared too much would fail as surely as one that cleared too little.
        EXPECT_EQ(sprite->m_liveTypeAI.m_race == 0, c.step == STEP_CLASS) << "the race of the race stage";
        EXPECT_EQ(sprite->m_liveTypeAI.m_class == 0, c.step == STEP_ALIGNMENT);
        EXPECT_EQ(sprite->m_baseStats.GetKit() == 0, c.step == STEP_ALIGNMENT) << "the kit goes with the class";
        EXPECT_EQ(sprite->m_liveTypeAI.m_alignment == 0, c.step == STEP_ABILITIES);
    }
    // Back from the skills empties the stored roll.
    m_screen->m_storedAbilities.scores[0] = 15;
    // The score of 15 stored just before makes the roll non-empty, so the emptiness seen
    // afterwards is the work of this Back.
    m_screen->m_nCurrentStep = STEP_SKILLS;
    m_screen->OnMainBackButtonClick();
    EXPECT_EQ(m_screen->m_nCurrentStep, STEP_ABILITIES);
    EXPECT_TRUE(m_screen->IsClearMemoryAbilities());

    CLogCapture log;
    // This stage has no Back of its own. The step stays put and the log message ends with the
    // step's number, 12, so renumbering the steps means changing the expected text too.
    m_screen->m_nCurrentStep = STEP_MEMORIZE_MAGE_SPELLS;
    m_screen->OnMainBackButtonClick();
    EXPECT_EQ(m_screen->m_nCurrentStep, STEP_MEMORIZE_MAGE_SPELLS) << "an unknown stage changes nothing";
    EXPECT_TRUE(log.HasPart("You probably want to handle this case: 12"));
}

// Both halves press Back on the first stage with the same creature. That works because the press
// in mode 2 closes the menu and leaves creature and screen alone, so the press in mode 0 still has
// something to drop.
TEST_F(CreationBackOut, BackOnTheFirstStageClosesTheMenuInEngineMode2OrLeavesTheScreen) {
    CQuorin::ENGINE_MODE = 2;
    Start(2, CScreenCreateChar::STATE_PARTY_SLOT);
    // The handle is copied now because the screen's own id becomes -1 on leaving; looking up the
    // old handle is how the test sees that the creature is gone.
    const int32_t first = m_screen->m_nSpriteId;
    uiPush("CHARGEN");
    m_screen->OnMainBackButtonClick();
    EXPECT_EQ(uiIsMenuOnStack("CHARGEN"), 0) << "only the creation menu closes";
    EXPECT_NE(CGameSprite::FindByHandle(first), nullptr);
    EXPECT_TRUE(Active(m_screen));

    CQuorin::ENGINE_MODE = 0;
    m_screen->OnMainBackButtonClick();
    EXPECT_EQ(CGameSprite::FindByHandle(first), nullptr) << "leaving drops the creature";
    EXPECT_EQ(m_screen->m_nSpriteId, -1);
    EXPECT_EQ(m_screen->m_nEngineState, 0);
    EXPECT_TRUE(Active(m_party)) << "a party slot's creation returns to the party screen";
}

// The creature has a race and stands past the first stage when Cancel is pressed, so both the
// cleared race and the return to STEP_GENDER are visible changes. The local sprite pointer must
// not be used after the press, since that creature has been dropped; the checks go through
// GetCreature.
TEST_F(CreationBackOut, MainCancelStartsAFreshCreatureInTheSameSlotAndState) {
    CGameSprite* sprite = Start(3, CScreenCreateChar::STATE_PARTY_SLOT);
    const int32_t first = m_screen->m_nSpriteId;
    sprite->m_liveTypeAI.m_race = 1;
    m_screen->m_nCurrentStep = STEP_CLASS;
    m_screen->OnMainCancelButtonClick();
    EXPECT_EQ(CGameSprite::FindByHandle(first), nullptr);
    ASSERT_NE(m_screen->GetCreature(), nullptr);
    EXPECT_NE(m_screen->m_nSpriteId, first);
    EXPECT_EQ(m_screen->m_nPartySlot, 3);
    EXPECT_EQ(m_screen->m_nEngineState, CScreenCreateChar::STATE_PARTY_SLOT);
    EXPECT_EQ(m_screen->m_nCurrentStep, STEP_GENDER);
    EXPECT_EQ(m_screen->GetCreature()->m_liveTypeAI.m_race, 0);
}

TEST_F(CreationBackOut, BackFromTheCompletedStageFreesTheSlotOnlyWhenItHoldsThisCreature) {
    CGameSprite* other = Make<CGameSprite>();
    CGameSprite* sprite = Start(0, CScreenCreateChar::STATE_NEW_GAME);
    // Slot 0 is given to a different character than the one being created, so Back has to compare
    // the slot's holder with its own creature before freeing it.
    ASSERT_TRUE(m_game->SetCharacterSlot(0, other->m_id));
    m_screen->m_nCurrentStep = STEP_COMPLETE;
    m_screen->OnMainBackButtonClick();
    EXPECT_EQ(m_game->GetCharacterSlot(0), other->m_id) << "another character's slot is kept";
    EXPECT_EQ(m_screen->m_nCurrentStep, STEP_NAME);

    // The slot is emptied and given to the created character, so the second press differs from the
    // first in the holder alone. This time the slot must end at -1, the empty value.
    m_game->ClearCharacterSlot(0);
    ASSERT_TRUE(m_game->SetCharacterSlot(0, sprite->m_id));
    m_screen->m_nCurrentStep = STEP_COMPLETE;
    m_screen->OnMainBackButtonClick();
    EXPECT_EQ(m_game->GetCharacterSlot(0), -1);
}

TEST_F(CreationBackOut, CancelClosesTheMenuThatWasOpened) {
    CGameSprite* sprite = Start(0, CScreenCreateChar::STATE_NEW_GAME);
    const struct {
        int step;
        const char* menu;
        int after;
    } cases[] = {{STEP_CUSTOM_PORTRAIT, "CHARGEN_CUSTOMPORTRAIT", STEP_COLORS},
                 {STEP_HATED_RACE, "CHARGEN_HATEDRACE", STEP_SKILLS},
                 {STEP_KIT, "CHARGEN_KIT", STEP_CLASS}};
    // The kit case has to stay last: its Cancel opens the class panel again, and the checks after
    // the loop look at that result.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.menu);
        uiPush(c.menu);
        // Cancel goes by the current step, not by the menu on top of the stack, so the step has to
        // match the menu pushed above.
        m_screen->m_nCurrentStep = c.step;
        m_screen->OnCancelButtonClick();
        EXPECT_EQ(uiIsMenuOnStack(c.menu), 0);
        EXPECT_EQ(m_screen->m_nCurrentStep, c.after);
    }
    EXPECT_EQ(sprite->m_liveTypeAI.m_class, 0) << "the kit's cancel clears the class";
    EXPECT_NE(uiIsMenuOnStack("CHARGEN_CLASS"), 0) << "and opens the class panel again";

    CLogCapture log;
    m_screen->m_nCurrentStep = 99;
    m_screen->OnCancelButtonClick();
    EXPECT_EQ(m_screen->m_nCurrentStep, 99);
    EXPECT_TRUE(log.HasPart("You probably want to handle this case: 99"));

    // Without the creature nothing happens.
    m_screen->m_nSpriteId = -1;
    // With the sprite id at -1 the handler returns before closing anything, so the kit menu that
    // the loop's third case saw closed now stays on the stack.
    uiPush("CHARGEN_KIT");
    m_screen->m_nCurrentStep = STEP_KIT;
    m_screen->OnCancelButtonClick();
    EXPECT_NE(uiIsMenuOnStack("CHARGEN_KIT"), 0);
}

// The step and the menu are the same in both halves; the engine state given to Start decides
// whether Cancel leaves for the start screen or stays.
TEST_F(CreationBackOut, CancellingTheImportListOfAnImportStartReturnsToTheStartScreen) {
    Start(0, CScreenCreateChar::STATE_IMPORT);
    const int32_t made = m_screen->m_nSpriteId;
    uiPush("CHARGEN_IMPORT");
    m_screen->m_nCurrentStep = STEP_IMPORT;
    m_screen->OnCancelButtonClick();
    EXPECT_EQ(uiIsMenuOnStack("CHARGEN_IMPORT"), 0);
    EXPECT_TRUE(Active(m_start));
    EXPECT_EQ(CGameSprite::FindByHandle(made), nullptr);

    // Another state stays on the creation screen at the first step.
    Start(0, CScreenCreateChar::STATE_NEW_GAME);
    uiPush("CHARGEN_IMPORT");
    m_screen->m_nCurrentStep = STEP_IMPORT;
    m_screen->OnCancelButtonClick();
    EXPECT_TRUE(Active(m_screen));
    EXPECT_EQ(m_screen->m_nCurrentStep, STEP_GENDER);
    EXPECT_NE(m_screen->GetCreature(), nullptr);
}

// A game the start screen's import began has no character of its own to start again: the main
// panel's Cancel, whatever step the import left, leads back to the start screen in one press with
// the game gone, as the first stage's Cancel of a new game does. A new game's Cancel after a choice
// still starts the character again.
TEST_F(CreationBackOut, TheMainCancelOfAnImportStartLeadsBackToTheStartScreen) {
    // Three different steps give the same result, which shows that the import state decides and
    // not the step. Each round needs its own Start, since the Cancel before it has set the engine
    // state to 0 and the slot to -1.
    for (const int32_t step : {STEP_COMPLETE, STEP_COLORS, STEP_GENDER}) {
        SCOPED_TRACE(step);
        Start(0, CScreenCreateChar::STATE_IMPORT);
        const int32_t imported = m_screen->m_nSpriteId;
        m_screen->m_nCurrentStep = step;
        // Set by hand so that the 0 expected below can come only from the Cancel.
        m_game->m_bGameLoaded = 1;
        m_screen->OnMainCancelButtonClick();
        EXPECT_TRUE(Active(m_start)) << "one Cancel leaves the import";
        EXPECT_EQ(m_start->m_nEngineState, 1);
        EXPECT_EQ(CGameSprite::FindByHandle(imported), nullptr) << "the creature goes with the game";
        EXPECT_EQ(m_game->m_bGameLoaded, 0);
        EXPECT_EQ(m_screen->m_nSpriteId, -1);
        EXPECT_EQ(m_screen->m_nEngineState, 0);
        EXPECT_EQ(m_screen->m_nPartySlot, -1);
    }
    Start(0, CScreenCreateChar::STATE_NEW_GAME);
    const int32_t made = m_screen->m_nSpriteId;
    // This is the step of the first import round, so the differing outcome comes from
    // STATE_NEW_GAME.
    m_screen->m_nCurrentStep = STEP_COMPLETE;
    m_screen->OnMainCancelButtonClick();
    EXPECT_TRUE(Active(m_screen)) << "a new game's character starts again";
    EXPECT_EQ(m_screen->m_nEngineState, CScreenCreateChar::STATE_NEW_GAME);
    EXPECT_EQ(m_screen->m_nCurrentStep, STEP_GENDER);
    EXPECT_NE(m_screen->m_nSpriteId, made);
}

TEST_F(CreationBackOut, LeavingForTheStartScreenDropsTheCreatureAndEditingKeepsThePartyMember) {
    // A party member handed over for editing is the party's: dropping it only lets go of it.
    CGameSprite* member = Make<CGameSprite>();
    ASSERT_TRUE(m_game->AddCharacterToParty(member->m_id, -1));
    // The id is written directly, without Start, so the screen holds a creature it did not make.
    // DropCreature must then clear the id and leave the object in the table.
    m_screen->m_nSpriteId = member->m_id;
    m_screen->DropCreature();
    EXPECT_EQ(m_screen->m_nSpriteId, -1);
    EXPECT_EQ(CGameSprite::FindByHandle(member->m_id), member);

    CGameSprite* sprite = Start(0, CScreenCreateChar::STATE_NEW_GAME);
    // The id is copied because the sprite pointer is no longer valid once the Cancel has dropped
    // the creature.
    const int32_t made = sprite->m_id;
    m_screen->OnPrerollCancelButtonClick();
    EXPECT_EQ(CGameSprite::FindByHandle(made), nullptr);
    EXPECT_TRUE(Active(m_start));
    EXPECT_EQ(m_start->m_nEngineState, 1);
    EXPECT_EQ(m_screen->m_nPartySlot, -1);
}

} // namespace createcharbackouttest
