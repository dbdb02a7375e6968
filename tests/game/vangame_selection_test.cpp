// Selection in the world and the party queries of scripts and screens.
#include <gtest/gtest.h>

#include <vector>

#include "WorldTest.h"
#include "app/ckorvanquorin.h"
#include "area/cgamearea.h"
#include "creature/citem.h"
#include "creature/objcreature.h"
#include "game/vangame.h"
#include "screens/vanscreenworld.h"

namespace {

class PartySelection : public CWorldTest {
  protected:
    void SetUp() override {
        CWorldTest::SetUp();
        ServeAreaLayout("SELWD");
        ServeArea("ARSELB", "SELWD");
        m_other = m_game->LoadArea("ARSELB", CVanGame::RANDOM_LOADING_SCREEN, 0, 0);
        ASSERT_NE(m_other, nullptr);
    }
    void TearDown() override {
        Keys(false, false);
        CWorldTest::TearDown();
    }
    // A party member standing in the area.
    CGameSprite* Member(CGameArea* area) {
        CGameSprite* creature = Make<CGameSprite>();
        creature->m_typeAI.m_enemyAlly = CAIObjectType::EA_PC;
        creature->m_bGlobal = 1;
        creature->AddToArea(area, CPoint(40, 40), 0, CGameObject::LIST_FRONT);
        area->SortLists();
        EXPECT_TRUE(m_game->AddCharacterToParty(creature->m_id, -1));
        return creature;
    }
    void Keys(bool shift, bool ctrl) {
        CScreenWorld* world = m_app->GetEngineWorld();
        if (world == nullptr) return;
        world->m_bShiftKeyDown = shift ? 1 : 0;
        world->m_bCtrlKeyDown = ctrl ? 1 : 0;
    }
    CGameArea* m_other = nullptr;
};

} // namespace

// With nothing selected a member of another area is selected and its area shown; with someone
// selected it is not, and the call still succeeds.
TEST_F(PartySelection, SelectingAMemberOfAnotherArea) {
    CGameSprite* here = Member(m_area);
    CGameSprite* there = Member(m_other);
    ASSERT_EQ(m_game->GetVisibleArea(), m_area);
    ASSERT_TRUE(m_game->SelectCharacter(here->m_id, 0));
    EXPECT_TRUE(m_game->SelectCharacter(there->m_id, 0));
    EXPECT_EQ(there->m_bSelected, 0);
    EXPECT_EQ(m_game->GetVisibleArea(), m_area);

    m_game->UnselectAll();
    ASSERT_TRUE(m_game->SelectCharacter(there->m_id, 0));
    EXPECT_EQ(there->m_bSelected, 1);
    EXPECT_EQ(m_game->GetVisibleArea(), m_other);
}

// A selected member clicked again is unselected, unless Shift is held.
TEST_F(PartySelection, ShiftKeepsASelectedMemberSelected) {
    ASSERT_NE(m_app->GetEngineWorld(), nullptr);
    CGameSprite* member = Member(m_area);
    ASSERT_TRUE(m_game->SelectCharacter(member->m_id, 0));
    Keys(true, false);
    ASSERT_TRUE(m_game->SelectCharacter(member->m_id, 0));
    EXPECT_EQ(member->m_bSelected, 1);
    Keys(false, false);
    ASSERT_TRUE(m_game->SelectCharacter(member->m_id, 0));
    EXPECT_EQ(member->m_bSelected, 0);
}

// SelectAll selects the members in view; with Ctrl every selected member (in any area) is
// unselected and the unselected ones in view are selected.
TEST_F(PartySelection, SelectAllAndCtrl) {
    ASSERT_NE(m_app->GetEngineWorld(), nullptr);
    CGameSprite* a = Member(m_area);
    CGameSprite* b = Member(m_area);
    CGameSprite* away = Member(m_other);
    EXPECT_TRUE(m_game->SelectAll(0));
    EXPECT_EQ(a->m_bSelected, 1);
    EXPECT_EQ(b->m_bSelected, 1);
    EXPECT_EQ(away->m_bSelected, 0);

    b->Unselect();
    away->Select();
    Keys(false, true);
    EXPECT_TRUE(m_game->SelectAll(0));
    EXPECT_EQ(a->m_bSelected, 0);
    EXPECT_EQ(b->m_bSelected, 1);
    EXPECT_EQ(away->m_bSelected, 0);
}

// Class levels for a game browser: a fighter/mage of 7 and 8 reads "7/8", a thief of 12 "12".
TEST_F(PartySelection, GameBrowserLevels) {
    struct Case {
        uint8_t classId;
        std::vector<std::pair<uint8_t, uint8_t>> levels; // part, level
        const char* expected;
    };
    for (const Case& c : {Case{7, {{2, 7}, {1, 8}}, "7/8"}, Case{4, {{4, 12}}, "12"}, Case{0, {}, ""}}) {
        SCOPED_TRACE(c.expected);
        m_game->DeleteCharacters(0);
        CGameSprite* member = Member(m_area);
        member->GetAIType()->m_class = c.classId;
        member->m_liveTypeAI.m_class = c.classId;
        for (const auto& [part, level] : c.levels) {
            member->m_derivedStats.SetLevel(c.classId, part, level);
            member->m_tempStats.SetLevel(c.classId, part, level);
        }
        CString name, race, className, levels;
        ASSERT_TRUE(m_game->GetGameSpyCharacterInformation(0, name, race, className, levels));
        EXPECT_STREQ(static_cast<const char*>(levels), c.expected);
    }
    CString name, race, className, levels;
    EXPECT_FALSE(m_game->GetGameSpyCharacterInformation(3, name, race, className, levels));
    EXPECT_FALSE(m_game->GetGameSpyCharacterInformation(6, name, race, className, levels));
}

// The first empty backpack slot: 18 when it is free, the next when it is taken; -1 past the
// party.
TEST_F(PartySelection, TheFirstEmptyBackpackSlot) {
    CGameSprite* member = Member(m_area);
    EXPECT_EQ(m_game->FindEmptyItemPersonalInventory(0), 18);
    member->m_equipment.m_items[18] = new CItem();
    EXPECT_EQ(m_game->FindEmptyItemPersonalInventory(0), 19);
    EXPECT_EQ(m_game->FindEmptyItemPersonalInventory(1), -1);
    EXPECT_EQ(m_game->FindEmptyItemPersonalInventory(-1), -1);
}

// The party's end: readied it holds the input (0x1016E), counts 45 and 90 down; started, the
// input comes back and the world screen readies the death movie.
TEST_F(PartySelection, ThePartyDeathSequence) {
    m_game->ReadyCharacterTerminationSequence();
    EXPECT_EQ(m_game->m_cGameSave.m_inputMode, 0x1016Eu);
    EXPECT_EQ(m_game->m_cGameSave.m_bPartyDeath, 1);
    EXPECT_EQ(m_game->m_cGameSave.m_nPartyDeathCounter, 45);
    EXPECT_EQ(m_game->m_nPartyTerminationCountdown, 90);
    m_game->StartCharacterTerminationSequence();
    EXPECT_EQ(m_game->m_cGameSave.m_inputMode, 0xFFFFFFFFu);
    EXPECT_EQ(m_game->m_cGameSave.m_bPartyDeath, 0);
    CScreenWorld* world = m_app->GetEngineWorld();
    ASSERT_NE(world, nullptr);
    EXPECT_EQ(world->m_pendingMovie, CResRef("DEATHAND"));
    EXPECT_EQ(world->m_bDeathMoviePending, 1);
}
