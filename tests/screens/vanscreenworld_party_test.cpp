// The pick-party panel, the swap of two portraits and the world screen's selected character; and
// the party's banter and its comments on the surroundings.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include <lua.hpp>

#include "MenuText.h"
#include "SessionKit.h"
#include "area/cgamearea.h"
#include "creature/objcreature.h"
#include "game/vangame.h"
#include "net/ckorvanmessage.h"
#include "net/cmessageai.h"
#include "net/cmessagecreature.h"
#include "net/cmessagetext.h"
#include "rules/cruletables.h"
#include "screens/vanscreenworld.h"
#include "script/caiaction.h"
#include "ui/ui.h"
#include "ui/uiMenu.h"
#include "ui/uiParse.h"

namespace {

// Draws for the world screen's banter chances: the values in order, then the last one again.
std::vector<int> g_draws;
size_t g_nextDraw = 0;
int ScriptedDraw() {
    if (g_draws.empty()) return 0;
    const int value = g_draws[std::min(g_nextDraw, g_draws.size() - 1)];
    ++g_nextDraw;
    return value;
}
void Script(std::vector<int> draws) {
    g_draws = std::move(draws);
    g_nextDraw = 0;
}

class WorldParty : public CSessionKitTest {
  protected:
    static constexpr const char* ALICE = "ALICE";
    static constexpr const char* BOB = "BOB";

    void ServeRuleTables() override {
        CSessionKitTest::ServeRuleTables();
        // Rows are who speaks first, columns who is spoken to.
        C2DAWriter interact("*", {ALICE, BOB});
        interact.Row(ALICE, {"*", "i"});
        interact.Row(BOB, {"c", "*"});
        Serve2DA("INTERACT", interact.Text());
        // Each voice slot its own entry of the voice set.
        C2DAWriter speech("0", {"FIRST", "COUNT"});
        for (int slot = 0; slot < 64; ++slot)
            speech.Row(std::to_string(slot), {std::to_string(slot), "1"});
        Serve2DA("SPEECH", speech.Text());
    }
    void SetUp() override {
        CSessionKitTest::SetUp();
        luaL_requiref(g_lua, "_G", luaopen_base, 1);
        lua_pop(g_lua, 1);
        uiResetForTests();
        uiSetHidden(false);
        const std::string menus =
            MenuDefinition(CScreenWorld::MENU_ACTIONBAR) + MenuDefinition(CScreenWorld::MENU_PICKPARTY);
        ASSERT_TRUE(uiLoadMenuText(menus.data(), static_cast<int>(menus.size())));
        m_app->m_pActiveEngine = &World();
        m_game->m_cGameSave.m_inputMode = CGameSave::INPUT_MODE_ALL;
        uiPush(CScreenWorld::MENU_ACTIONBAR);
        CScreenWorld::RANDOM = ScriptedDraw;
        Script({});
    }
    void TearDown() override {
        CScreenWorld::RANDOM = std::rand;
        DropMessages();
        uiResetForTests();
        CSessionKitTest::TearDown();
    }
    CScreenWorld& World() { return *m_app->GetEngineWorld(); }
    CGameSprite* Creature(const CPoint& at, const char* scriptName = "") {
        CGameSprite* creature = Make<CGameSprite>();
        creature->m_typeAI.m_enemyAlly = CAIObjectType::EA_PC;
        creature->m_bGlobal = 1;
        creature->m_visualRange = 14;
        std::strncpy(creature->m_scriptName, scriptName, sizeof creature->m_scriptName);
        creature->AddToArea(m_area, at, 0, CGameObject::LIST_FRONT);
        m_area->SortLists();
        return creature;
    }
    CGameSprite* Member(const CPoint& at, const char* scriptName = "") {
        CGameSprite* creature = Creature(at, scriptName);
        EXPECT_TRUE(m_game->AddCharacterToParty(creature->m_id, -1));
        return creature;
    }
    // A party of that many members (the first the protagonist) and that many waiting beyond it.
    std::vector<int32_t> Party(int members, int waiting) {
        std::vector<int32_t> ids;
        for (int i = 0; i < members; ++i)
            ids.push_back(Member(CPoint(200 + 40 * i, 200))->m_id);
        for (int i = 0; i < waiting; ++i) {
            const int32_t id = Creature(CPoint(200 + 40 * i, 400))->m_id;
            m_game->AddCharacterToOverflow(id);
            ids.push_back(id);
        }
        return ids;
    }
    std::vector<int32_t> Candidates() {
        std::vector<int32_t> ids;
        for (int i = 0; World().GetPickPartyCharacterId(i) != -1; ++i)
            ids.push_back(World().GetPickPartyCharacterId(i));
        return ids;
    }
    // The creatures the queued actions of that id would make leave the party.
    std::vector<int32_t> Leaving() {
        std::vector<int32_t> ids;
        for (CMessageAddAction* message : Queued<CMessageAddAction>())
            if (message->m_action.m_actionId == CAIAction::LEAVEPARTY) ids.push_back(message->m_targetId);
        return ids;
    }
};

} // namespace

// Six members and two waiting: the panel lists the five beside the protagonist, then the two,
// stops the world and takes the action bar's place; Done closes it but keeps the world stopped
// and the list until two have left.
TEST_F(WorldParty, TheOverflowMustLeaveBeforeDoneLetsTheWorldGoOn) {
    const std::vector<int32_t> ids = Party(6, 2);
    ASSERT_EQ(m_game->GetProtagonist(), ids[0]);
    World().StartPickParty(0);
    EXPECT_EQ(Candidates(), std::vector<int32_t>(ids.begin() + 1, ids.end()));
    EXPECT_EQ(m_game->GetCharacterOverflowCount(), 2);
    EXPECT_EQ(m_game->m_cGameSave.m_inputMode, CScreenWorld::INPUT_MODE_PICK_PARTY);
    EXPECT_EQ(m_game->m_worldTimer.m_active, 0);
    EXPECT_EQ(uiIsMenuOnStack(CString(CScreenWorld::MENU_PICKPARTY)), 1);
    EXPECT_EQ(uiIsMenuOnStack(CString(CScreenWorld::MENU_ACTIONBAR)), 0);
    EXPECT_EQ(World().IsPickPartyDoneButtonClickable(), 0);

    // Done too early: the panel goes, the world stays stopped, the list stays.
    World().OnPickPartyDoneButtonClick();
    EXPECT_EQ(World().m_bPickPartyOpen, 0);
    EXPECT_EQ(m_game->m_worldTimer.m_active, 0);
    EXPECT_EQ(m_game->m_cGameSave.m_inputMode, CGameSave::INPUT_MODE_ALL);
    World().StartPickParty(0);
    EXPECT_EQ(Candidates().size(), 7u);

    for (int removal = 0; removal < 2; ++removal) {
        EXPECT_EQ(World().IsPickPartyDoneButtonClickable(), 0) << removal;
        World().OnPickPartyPortraitButtonClick(0);
        EXPECT_EQ(World().IsPickPartyRemoveButtonClickable(), 1);
        World().RemoveCharacterFromParty();
    }
    EXPECT_EQ(Leaving(), std::vector<int32_t>({ids[1], ids[2]}));
    EXPECT_EQ(Candidates().size(), 5u);
    EXPECT_EQ(World().IsPickPartyDoneButtonClickable(), 1);
    World().OnPickPartyDoneButtonClick();
    EXPECT_EQ(m_game->m_worldTimer.m_active, 1);
    EXPECT_EQ(World().m_bPaused, 0);
    EXPECT_EQ(World().m_nPickPartyCount, -1) << "the next opening counts the party again";
    EXPECT_EQ(uiIsMenuOnStack(CString(CScreenWorld::MENU_ACTIONBAR)), 1);
}

// Removing the third of five keeps the others in their order; choosing the chosen one again
// clears the choice, and Remove then removes nobody.
TEST_F(WorldParty, ChoosingAndRemovingCandidates) {
    const std::vector<int32_t> ids = Party(6, 0);
    World().StartPickParty(0);
    ASSERT_EQ(Candidates().size(), 5u);
    EXPECT_EQ(World().IsPickPartyDoneButtonClickable(), 1) << "a re-form may end at once";
    World().OnPickPartyPortraitButtonClick(2);
    EXPECT_EQ(World().GetPickPartyRemoveCharacterId(), ids[3]);
    World().RemoveCharacterFromParty();
    EXPECT_EQ(Candidates(), std::vector<int32_t>({ids[1], ids[2], ids[4], ids[5]}));
    EXPECT_EQ(m_game->GetCharacterOverflowCount(), 0) << "the count stays at 0";

    DropMessages();
    World().OnPickPartyPortraitButtonClick(1);
    World().OnPickPartyPortraitButtonClick(1);
    EXPECT_EQ(World().GetPickPartyRemoveCharacterId(), -1);
    EXPECT_EQ(World().IsPickPartyRemoveButtonClickable(), 0);
    World().RemoveCharacterFromParty();
    EXPECT_TRUE(Leaving().empty());
    EXPECT_EQ(Candidates().size(), 4u);
    // Past the list nothing is chosen and no portrait is named.
    World().OnPickPartyPortraitButtonClick(4);
    World().OnPickPartyPortraitButtonClick(-1);
    EXPECT_EQ(World().GetPickPartyRemoveCharacterId(), -1);
    EXPECT_EQ(World().GetPickPartyPortrait(9), "");
}

// More candidates than the ten the panel once had room for are all listed.
TEST_F(WorldParty, TheCandidateListGrowsWithTheParty) {
    const std::vector<int32_t> ids = Party(6, 7);
    World().StartPickParty(0);
    EXPECT_EQ(Candidates(), std::vector<int32_t>(ids.begin() + 1, ids.end()));
}

// In a session only the host chooses; it tells the clients when the panel closes for good. A
// client's buttons never answer.
TEST_F(WorldParty, OnlyTheHostDecides) {
    Open(false);
    Party(3, 0);
    World().StartPickParty(0);
    World().OnPickPartyPortraitButtonClick(0);
    EXPECT_EQ(World().GetPickPartyRemoveCharacterId(), -1);
    EXPECT_EQ(World().IsPickPartyRemoveButtonClickable(), 0);
    EXPECT_EQ(World().IsPickPartyDoneButtonClickable(), 0);
    World().OnPickPartyDoneButtonClick();
    EXPECT_EQ(World().m_bPickPartyOpen, 0);
    EXPECT_EQ(m_game->m_worldTimer.m_active, 0) << "a client waits for the host's word";
    EXPECT_TRUE(
        Sent(CKorvanMessage::MSG_TYPE_CHAR_PARTY, CKorvanMessage::MSG_SUBTYPE_CHAR_PARTY_REMOVE_PICK_PANEL).empty());

    Open(true);
    World().StartPickParty(0);
    World().OnPickPartyPortraitButtonClick(0);
    EXPECT_NE(World().GetPickPartyRemoveCharacterId(), -1);
    World().OnPickPartyDoneButtonClick();
    EXPECT_EQ(
        Sent(CKorvanMessage::MSG_TYPE_CHAR_PARTY, CKorvanMessage::MSG_SUBTYPE_CHAR_PARTY_REMOVE_PICK_PANEL).size(), 1u);
}

// The selected character: the leader's slot; without a leader the first member who is there,
// slot 0 standing empty.
TEST_F(WorldParty, TheSelectedCharacterIsTheLeadersOrTheFirstThere) {
    const std::vector<int32_t> ids = Party(3, 0);
    ASSERT_TRUE(m_game->SelectCharacter(ids[2], 0));
    EXPECT_EQ(World().GetSelectedCharacter(0), 2);
    m_game->UnselectAll();
    m_game->m_characterPortraits[0] = 0x7FFF0000; // a handle that names nobody
    EXPECT_EQ(World().GetSelectedCharacter(0), 1);
    EXPECT_EQ(World().m_nSelectedCharacter, 1);
}

// Two portraits swap, but not onto themselves, nor while the container panel is open.
TEST_F(WorldParty, PortraitsSwap) {
    const std::vector<int32_t> ids = Party(3, 0);
    World().SwapPortraits(1, 2);
    EXPECT_EQ(m_game->m_characterPortraits[1], ids[2]);
    EXPECT_EQ(m_game->m_characterPortraits[2], ids[1]);
    World().m_bContainerPanelOpen = 1;
    World().SwapPortraits(1, 2);
    World().m_bContainerPanelOpen = 0;
    World().SwapPortraits(1, 1);
    World().SwapPortraits(1, 7);
    EXPECT_EQ(m_game->m_characterPortraits[1], ids[2]);
    EXPECT_EQ(m_game->m_characterPortraits[2], ids[1]);
}

// -- Banter ---------------------------------------------------------------------------------------

// At each multiple of the frequency, with the battle music long over, a draw of 10 or less in 100
// starts an exchange; 11 does not, nor any other time, nor a script's block.
TEST_F(WorldParty, AnExchangeStartsOnItsChance) {
    Member(CPoint(300, 300), ALICE);
    Member(CPoint(340, 300), BOB);
    m_area->m_battleSongCounter = CGameArea::BATTLE_SONG_COUNTER_POST_SONG_DEAD_ZONE;
    struct Case {
        const char* what;
        uint32_t time;
        int chance;
        uint8_t blocked;
        bool starts;
    } const cases[] = {
        {"a draw of 10", 600 * 7, 3604, 0, true},
        {"a draw of 11", 600 * 7, 3605, 0, false},
        {"between multiples", 600 * 7 + 1, 0, 0, false},
        {"a script's block", 600 * 7, 0, 1, false},
    };
    for (const Case& c : cases) {
        World().m_nInteractionInitiator = World().m_nInteractionTarget = -1;
        World().m_nInteractionState = 0;
        World().m_nLastInteractionInitiator = -1;
        World().m_bBanterBlockFlag = c.blocked;
        m_game->m_worldTimer.m_gameTime = c.time;
        // The chance, the speaker (the first), no special line.
        Script({c.chance, 0, 0x7FFF});
        World().HandleInteraction();
        EXPECT_EQ(World().m_nInteractionInitiator != -1, c.starts) << c.what;
    }
    // Ambiance waits for the same block.
    World().m_nBoredCounter = 5;
    Script({0});
    World().HandleAmbiance();
    EXPECT_TRUE(World().m_lDeathSounds.empty());
    World().m_bBanterBlockFlag = 0;
}

// An insult is answered when its line has played, and the next exchange starts with the other
// member: nobody starts two in a row.
TEST_F(WorldParty, AnInsultIsAnsweredAfterItsLineAndTheSpeakersTakeTurns) {
    CGameSprite* alice = Member(CPoint(300, 300), ALICE);
    CGameSprite* bob = Member(CPoint(340, 300), BOB);
    m_area->m_battleSongCounter = CGameArea::BATTLE_SONG_COUNTER_POST_SONG_DEAD_ZONE;
    m_game->m_worldTimer.m_gameTime = 600;
    Script({0, 0, 0x7FFF});
    World().HandleInteraction();
    ASSERT_EQ(World().m_nInteractionInitiator, alice->m_id);
    ASSERT_EQ(World().m_nInteractionTarget, bob->m_id);
    EXPECT_EQ(World().m_interactionType, "i");
    ASSERT_EQ(World().m_nInteractionState, 1);
    EXPECT_EQ(Queued<CMessageVerbalConstant>().size(), 1u);
    const int32_t length = alice->GetLength(Queued<CMessageVerbalConstant>().front()->m_entry);
    ASSERT_GT(length, 1);
    EXPECT_EQ(World().m_nInteractionDelay, length);

    const auto answered = [this] {
        for (CMessagePlaySound* sound : Queued<CMessagePlaySound>())
            if (sound->m_slot == CGameSprite::SOUND_RESPONSE_TO_INSULT) return sound->m_targetId;
        return -1;
    };
    int updates = 0;
    while (answered() == -1 && updates < 1000) {
        ++m_game->m_worldTimer.m_gameTime;
        World().HandleInteraction();
        ++updates;
    }
    EXPECT_EQ(updates, length) << "the answer came after another time than the line's";
    EXPECT_EQ(answered(), bob->m_id);
    EXPECT_EQ(World().m_nInteractionState, 0);

    DropMessages();
    m_game->m_worldTimer.m_gameTime = 1200;
    Script({0, 0, 0x7FFF});
    World().HandleInteraction();
    EXPECT_EQ(World().m_nInteractionInitiator, bob->m_id) << "the same member started twice in a row";
    EXPECT_EQ(World().m_interactionType, "c");
}

// A first line that takes no time is answered at once, and an exchange the world update dropped
// half way does not hold the next one back.
TEST_F(WorldParty, NoExchangeIsLeftHanging) {
    CGameSprite* bob = Member(CPoint(340, 300), BOB);
    Member(CPoint(300, 300), ALICE);
    m_area->m_battleSongCounter = CGameArea::BATTLE_SONG_COUNTER_POST_SONG_DEAD_ZONE;
    m_game->m_worldTimer.m_gameTime = 600;
    const uint32_t updatesPerSecond = CQuorin::TIMER_UPDATES_PER_SECOND;
    // At one update a second no voice line lasts a whole update.
    CQuorin::TIMER_UPDATES_PER_SECOND = 1;
    Script({0, 0, 0x7FFF});
    World().HandleInteraction();
    CQuorin::TIMER_UPDATES_PER_SECOND = updatesPerSecond;
    ASSERT_FALSE(Queued<CMessageVerbalConstant>().empty());
    EXPECT_EQ(World().m_nInteractionState, 0);
    ASSERT_EQ(Queued<CMessagePlaySound>().size(), 1u);
    EXPECT_EQ(Queued<CMessagePlaySound>().front()->m_slot, CGameSprite::SOUND_RESPONSE_TO_COMPLIMENT);
    EXPECT_EQ(World().m_nLastInteractionInitiator, bob->m_id);

    // Dropped half way (the world update clears both while it skips the banter).
    World().m_nInteractionState = 7;
    World().m_nInteractionInitiator = World().m_nInteractionTarget = -1;
    m_game->m_worldTimer.m_gameTime = 1200;
    Script({0, 0, 0x7FFF});
    World().HandleInteraction();
    EXPECT_NE(World().m_nInteractionInitiator, -1) << "a dropped exchange blocked the next";
}

// An idle party in an area of day and night only speaks its day line by day, its night line by
// night and nothing at dawn.
TEST_F(WorldParty, TheSurroundingsAreCommentedOnByTime) {
    CGameSprite* member = Member(CPoint(300, 300), ALICE);
    m_area->m_header.m_areaType = CAreaFileHeader::TYPE_DAY_NIGHT;
    int32_t day = 0, night = 0;
    member->GetNumSounds(CGameSprite::SOUND_AREA_DAY, day);
    member->GetNumSounds(CGameSprite::SOUND_AREA_NIGHT, night);
    ASSERT_NE(day, night);
    struct Case {
        uint32_t time;
        int entry; // -1: nothing said
    } const cases[] = {{54000, day}, {28200, -1}, {100200, night}, {54000 + 1, -1}};
    for (const Case& c : cases) {
        World().m_lDeathSounds.clear();
        World().m_nBoredCounter = 5;
        World().m_nLastAmbianceSpeaker = -1;
        m_game->m_worldTimer.m_gameTime = c.time;
        Script({0, 0});
        World().HandleAmbiance();
        if (c.entry == -1) {
            EXPECT_TRUE(World().m_lDeathSounds.empty()) << c.time;
            continue;
        }
        ASSERT_EQ(World().m_lDeathSounds.size(), 1u) << c.time;
        EXPECT_EQ(World().m_lDeathSounds.front()->m_soundIndex, c.entry) << c.time;
        EXPECT_EQ(World().m_lDeathSounds.front()->m_speakerId, member->m_id);
        EXPECT_EQ(World().m_nBoredCounter, 0);
    }
}
