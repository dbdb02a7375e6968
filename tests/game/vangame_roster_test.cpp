// The party roster: joining and leaving, the slot orders, the protagonist, deleting members,
// the host's party order and the starting party.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "RuleTextWriters.h"
#include "WorldTest.h"
#include "area/cgamearea.h"
#include "creature/objcreature.h"
#include "effect/cgameeffect.h"
#include "game/vangame.h"
#include "net/cmessageai.h"
#include "net/cmessagetext.h"
#include "rules/cruletables.h"

namespace {

class PartyRoster : public CWorldTest {
  protected:
    void ServeRuleTables() override {
        CWorldTest::ServeRuleTables();
        Serve2DA(static_cast<const char*>(CRuleTables::START_AREA_FILE), C2DAWriter("0", {"VALUE"})
                                                                             .Row("START_AREA", {"ARSTART"})
                                                                             .Row("START_XPOS", {"300"})
                                                                             .Row("START_YPOS", {"200"})
                                                                             .Text());
        Serve2DA(static_cast<const char*>(CRuleTables::START_POS_FILE),
                 C2DAWriter("0", {"1", "2"}).Row("START_XPOS", {"110", "130"}).Row("START_YPOS", {"90", "95"}).Text());
    }
    // A creature in the world's area.
    CGameSprite* Creature() { return Make<CGameSprite>(CPoint(40, 40)); }
    // n creatures joined in order.
    std::vector<CGameSprite*> Join(int n) {
        std::vector<CGameSprite*> members;
        for (int k = 0; k < n; ++k) {
            members.push_back(Creature());
            EXPECT_TRUE(m_game->AddCharacterToParty(members.back()->m_id, -1));
        }
        return members;
    }
    std::vector<int32_t> Portraits() const {
        return std::vector<int32_t>(m_game->m_characterPortraits, m_game->m_characterPortraits + CVanGame::MAX_PARTY);
    }
    std::vector<int32_t> Slots() const {
        return std::vector<int32_t>(m_game->m_characterFixedOrder, m_game->m_characterFixedOrder + CVanGame::MAX_PARTY);
    }
    static std::vector<int32_t> Ids(const std::vector<CGameSprite*>& creatures) {
        std::vector<int32_t> ids;
        for (CGameSprite* creature : creatures)
            ids.push_back(creature != nullptr ? creature->m_id : -1);
        return ids;
    }
};

} // namespace

// A seventh member is refused before the ally and familiar lists are touched.
TEST_F(PartyRoster, AFullPartyRefusesAndKeepsAlliesAndFamiliars) {
    Join(6);
    CGameSprite* ally = Creature();
    CGameSprite* familiar = Creature();
    ASSERT_EQ(m_game->AddCharacterToAllies(ally->m_id), 1);
    ASSERT_EQ(m_game->AddCharacterToFamiliars(familiar->m_id), 1);
    EXPECT_FALSE(m_game->AddCharacterToParty(ally->m_id, -1));
    EXPECT_FALSE(m_game->AddCharacterToParty(familiar->m_id, -1));
    EXPECT_NE(m_game->m_allies.Find(ally->m_id), nullptr);
    EXPECT_NE(m_game->m_lstFamiliars.Find(familiar->m_id), nullptr);
    EXPECT_EQ(m_game->m_nCharacters, 6);
}

// A position already in use is overwritten, nothing shifts; the join order takes the next slot.
TEST_F(PartyRoster, JoiningAtAPositionInUseOverwritesIt) {
    std::vector<CGameSprite*> party = Join(3);
    CGameSprite* late = Creature();
    ASSERT_TRUE(m_game->AddCharacterToParty(late->m_id, 1));
    EXPECT_EQ(Portraits(), (std::vector<int32_t>{party[0]->m_id, late->m_id, party[2]->m_id, -1, -1, -1}));
    EXPECT_EQ(Slots(), (std::vector<int32_t>{party[0]->m_id, party[1]->m_id, party[2]->m_id, late->m_id, -1, -1}));
    EXPECT_EQ(m_game->m_nCharacters, 4);
}

// A creature boosted by the hardest difficulty loses the boost when it joins; its constitution
// bonus stays outside the inversion, so its hit points come back as they were. An unboosted
// creature keeps its own.
TEST_F(PartyRoster, JoiningTakesTheHardestDifficultysBoostOff) {
    CGameSprite* boosted = Creature();
    boosted->m_typeAI.m_enemyAlly = CAIObjectType::EA_PC;
    boosted->m_baseStats.m_hitPoints = boosted->m_baseStats.m_maxHitPointsBase = 26;
    boosted->m_baseStats.m_thac0 = 15;
    boosted->NightmareUpgrade(); // 26 x 2 + 20
    boosted->m_hpConBonus = 4;   // then the constitution bonus on top
    boosted->m_baseStats.m_hitPoints = boosted->m_baseStats.m_maxHitPointsBase = 72 + 4;
    boosted->m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_MAXHITPOINTS, 76);
    ASSERT_TRUE(m_game->AddCharacterToParty(boosted->m_id, -1));
    EXPECT_EQ(boosted->m_baseStats.m_nightmareModeMarker, 0);
    EXPECT_EQ(boosted->m_baseStats.m_hitPoints, 26 + 4);
    EXPECT_EQ(boosted->m_baseStats.m_maxHitPointsBase, 26 + 4);
    EXPECT_EQ(boosted->m_derivedStats.GetAtOffset(CDerivedStats::OFFSET_MAXHITPOINTS), 76)
        << "the downgrade leaves the derived block alone";
    EXPECT_EQ(boosted->m_baseStats.m_thac0, 15);

    CGameSprite* plain = Creature();
    plain->m_baseStats.m_hitPoints = plain->m_baseStats.m_maxHitPointsBase = 40;
    plain->m_hpConBonus = 4;
    ASSERT_TRUE(m_game->AddCharacterToParty(plain->m_id, -1));
    EXPECT_EQ(plain->m_baseStats.m_hitPoints, 40);
}

// A member leaving in story mode loses the story mode's spells, and only those; outside story mode
// it keeps them.
TEST_F(PartyRoster, LeavingInStoryModeTakesTheStoryModesSpells) {
    const auto sources = [](CGameSprite* creature) {
        std::vector<std::string> names;
        for (POSITION pos = creature->m_timedEffects.GetHeadPosition(); pos != nullptr;)
            names.push_back(
                static_cast<const char*>(creature->m_timedEffects.GetNext(pos)->m_sourceRes.GetResRefStr()));
        return names;
    };
    std::vector<CGameSprite*> party = Join(2);
    for (CGameSprite* member : party) {
        for (const char* source : {"OHSMODE1", "SPWI101", "OHSMODE4"}) {
            auto* effect = new CGameEffect();
            effect->m_sourceRes = CResRef(source);
            member->m_timedEffects.AddTail(effect);
        }
    }
    bool fromOverflow = true;
    m_game->m_options.m_bStoryMode = 0;
    ASSERT_TRUE(m_game->RemoveCharacterFromParty(party[0]->m_id, fromOverflow, 1));
    EXPECT_EQ(sources(party[0]), (std::vector<std::string>{"OHSMODE1", "SPWI101", "OHSMODE4"}));
    m_game->m_options.m_bStoryMode = 1;
    ASSERT_TRUE(m_game->RemoveCharacterFromParty(party[1]->m_id, fromOverflow, 1));
    EXPECT_EQ(sources(party[1]), (std::vector<std::string>{"SPWI101"}));
}

// The leader leaving moves everyone forward, frees the last position and heads the global list.
TEST_F(PartyRoster, TheLeaderLeavingMovesTheRestForward) {
    std::vector<CGameSprite*> party = Join(3);
    const int32_t kept = Creature()->m_id;
    m_game->m_lstGlobalCreatures.AddTail(kept);
    bool wasOverflow = true;
    ASSERT_TRUE(m_game->RemoveCharacterFromParty(party[0]->m_id, wasOverflow, 1));
    EXPECT_FALSE(wasOverflow);
    EXPECT_EQ(Portraits(), (std::vector<int32_t>{party[1]->m_id, party[2]->m_id, -1, -1, -1, -1}));
    EXPECT_EQ(Slots(), (std::vector<int32_t>{-1, party[1]->m_id, party[2]->m_id, -1, -1, -1}));
    EXPECT_EQ(m_game->m_lstGlobalCreatures.GetHead(), party[0]->m_id);
    EXPECT_EQ(m_game->m_nCharacters, 2);

    // A member waiting in the overflow leaves it and says so; the party stays as it is.
    CGameSprite* waiting = Creature();
    m_game->AddCharacterToOverflow(waiting->m_id);
    ASSERT_TRUE(m_game->RemoveCharacterFromParty(waiting->m_id, wasOverflow, 0));
    EXPECT_TRUE(wasOverflow);
    EXPECT_EQ(m_game->m_lCharacterOverflow.Find(waiting->m_id), nullptr);
    EXPECT_EQ(m_game->m_nCharacters, 2);
}

// The protagonist moves to slot 0 and those before its old slot move back in order.
TEST_F(PartyRoster, TheProtagonistTakesSlotZero) {
    struct Case {
        int from; // -1: a creature not in the slots
        std::vector<int> order;
    };
    for (const Case& c : {Case{3, {3, 0, 1, 2, 4, 5}}, Case{0, {0, 1, 2, 3, 4, 5}}, Case{5, {5, 0, 1, 2, 3, 4}},
                          Case{-1, {6, 0, 1, 2, 3, 4}}}) {
        SCOPED_TRACE(c.from);
        std::vector<CGameSprite*> creatures;
        for (int k = 0; k < 7; ++k)
            creatures.push_back(Creature());
        for (int k = 0; k < 6; ++k)
            m_game->m_characterFixedOrder[k] = creatures[static_cast<size_t>(k)]->m_id;
        CGameSprite* chosen = creatures[static_cast<size_t>(c.from == -1 ? 6 : c.from)];
        m_game->MakeCharacterProtagonist(chosen->m_id);
        std::vector<int32_t> expected;
        for (int k : c.order)
            expected.push_back(creatures[static_cast<size_t>(k)]->m_id);
        EXPECT_EQ(Slots(), expected);
        EXPECT_EQ(m_game->m_protagonist, chosen->m_id);
    }
}

// Deleting from 0 empties the party and forgets the protagonist; from 6 only sets the size.
TEST_F(PartyRoster, DeletingCharacters) {
    std::vector<CGameSprite*> party = Join(3);
    m_game->MakeCharacterProtagonist(party[0]->m_id);
    m_game->DeleteCharacters(6);
    EXPECT_EQ(m_game->m_nCharacters, 6);
    EXPECT_EQ(Portraits()[0], party[0]->m_id);
    m_game->m_nCharacters = 3;

    const int32_t gone = party[2]->m_id;
    m_game->DeleteCharacters(2);
    EXPECT_EQ(m_game->m_nCharacters, 2);
    EXPECT_EQ(CGameSprite::FindByHandle(gone), nullptr);
    EXPECT_EQ(m_game->m_protagonist, party[0]->m_id);
    m_game->DeleteCharacters(0);
    EXPECT_EQ(m_game->m_nCharacters, 0);
    EXPECT_EQ(Portraits(), std::vector<int32_t>(6, -1));
    EXPECT_EQ(Slots(), std::vector<int32_t>(6, -1));
    EXPECT_EQ(m_game->m_protagonist, -1);
}

// Compaction skips free slots and slots whose creature is gone, so no id stands twice.
TEST_F(PartyRoster, CompactingTheSlotsSkipsCreaturesThatAreGone) {
    CGameSprite* first = Creature();
    CGameSprite* second = Creature();
    m_game->m_characterFixedOrder[0] = -1;
    m_game->m_characterFixedOrder[1] = first->m_id;
    m_game->m_characterFixedOrder[2] = 0x7FFF1234; // names nothing
    m_game->m_characterFixedOrder[4] = second->m_id;
    m_game->UpdateCharacterSlots();
    EXPECT_EQ(m_game->m_nCharacters, 2);
    EXPECT_EQ(Slots(), (std::vector<int32_t>{first->m_id, second->m_id, -1, -1, -1, -1}));
    EXPECT_EQ(Portraits(), (std::vector<int32_t>{first->m_id, second->m_id, -1, -1, -1, -1}));
}

// Joining puts the member's steps on the party's walking channel and leaving takes them off it:
// both refresh once the party count has changed.
TEST_F(PartyRoster, JoiningMovesTheStepsToThePartysChannel) {
    ASSERT_TRUE(m_app->m_pSoundMixer->Initialize(8, m_app->GetNumberSoundChannels()));
    CGameSprite* member = Creature();
    member->SetFootstepChannel();
    ASSERT_EQ(member->m_sndReady.GetChannel(), CGameSprite::SOUND_CHANNEL_WALK);
    ASSERT_TRUE(m_game->AddCharacterToParty(member->m_id, -1));
    EXPECT_EQ(member->m_sndReady.GetChannel(), CGameSprite::SOUND_CHANNEL_WALK_PARTY);
    EXPECT_EQ(member->m_stepSounds[0].GetChannel(), CGameSprite::SOUND_CHANNEL_WALK_PARTY);
    EXPECT_EQ(member->m_stepSounds[1].GetChannel(), CGameSprite::SOUND_CHANNEL_WALK_PARTY);
    EXPECT_EQ(member->m_armorSound.GetChannel(), CGameSprite::SOUND_CHANNEL_ARMOR);
    bool fromOverflow = true;
    ASSERT_TRUE(m_game->RemoveCharacterFromParty(member->m_id, fromOverflow, 0));
    EXPECT_FALSE(fromOverflow);
    EXPECT_EQ(member->m_sndReady.GetChannel(), CGameSprite::SOUND_CHANNEL_WALK);
    EXPECT_EQ(member->m_stepSounds[0].GetChannel(), CGameSprite::SOUND_CHANNEL_WALK);
}

// A swap refreshes the common lines of the member now at b, then of the one now at a, and stops
// at an empty place.
TEST_F(PartyRoster, SwappingRefreshesBothMembersCommonLines) {
    std::vector<CGameSprite*> party = Join(2);
    party[0]->m_pCommonStrings.reset();
    party[1]->m_pCommonStrings.reset();
    m_game->SwapCharacters(0, 1);
    EXPECT_NE(party[0]->m_pCommonStrings, nullptr);
    EXPECT_NE(party[1]->m_pCommonStrings, nullptr);
    party[0]->m_pCommonStrings.reset();
    party[1]->m_pCommonStrings.reset();
    m_game->SwapCharacters(1, 4); // party[0] stood at 1; 4 is empty
    EXPECT_NE(party[0]->m_pCommonStrings, nullptr) << "the member now at b";
    EXPECT_EQ(party[1]->m_pCommonStrings, nullptr) << "not in either place";
}

// A new leader by a swap answers with its leader voice; a swap behind the leader is silent.
TEST_F(PartyRoster, SwappingInANewLeaderPlaysItsLeaderVoice) {
    std::vector<CGameSprite*> party = Join(3);
    DropMessages();
    m_game->SwapCharacters(1, 2);
    EXPECT_TRUE(Queued<CMessagePlaySound>().empty());
    EXPECT_EQ(Portraits()[1], party[2]->m_id);
    m_game->SwapCharacters(0, 2);
    const auto sounds = Queued<CMessagePlaySound>();
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_EQ(sounds.front()->m_slot, CVanGame::SOUND_LEADER);
    EXPECT_EQ(sounds.front()->m_targetId, party[1]->m_id);
    EXPECT_EQ(Portraits()[0], party[1]->m_id);
}

// The host's order: an unchanged party changes nothing and is still announced by the host; a
// changed slot lets the old member go (neutral, its leaving told) and takes the new one in.
TEST_F(PartyRoster, TheHostsPartyOrderIsApplied) {
    std::vector<CGameSprite*> party = Join(2);
    OpenSession(true);
    int32_t slots[CVanGame::MAX_PARTY] = {party[0]->m_id, party[1]->m_id, -1, -1, -1, -1};
    ASSERT_TRUE(m_game->UpdateCharacterPartyOrder(slots, 0, nullptr));
    EXPECT_EQ(Slots(), Ids({party[0], party[1], nullptr, nullptr, nullptr, nullptr}));
    EXPECT_EQ(m_game->m_nPartyOrderAnnouncements, 1);

    DropMessages();
    CGameSprite* newcomer = Creature();
    // All are this machine's, so the triggers about them wait here for the party.
    for (CGameSprite* creature : {party[0], party[1], newcomer})
        creature->m_remotePlayerID = m_app->m_cNetwork.m_idLocalPlayer;
    slots[1] = newcomer->m_id;
    ASSERT_TRUE(m_game->UpdateCharacterPartyOrder(slots, 0, nullptr));
    EXPECT_EQ(Slots(), Ids({party[0], newcomer, nullptr, nullptr, nullptr, nullptr}));
    EXPECT_EQ(m_game->GetCharacterPortraitNum(party[1]->m_id), -1);
    EXPECT_EQ(party[1]->GetAIType()->m_enemyAlly, CAIObjectType::EA_NEUTRAL);
    EXPECT_EQ(party[1]->m_startTypeAI.m_enemyAlly, CAIObjectType::EA_NEUTRAL);
    EXPECT_EQ(newcomer->m_liveTypeAI.m_enemyAlly, CAIObjectType::EA_PC);
    std::vector<int16_t> triggers;
    for (CMessageSetTrigger* message : Queued<CMessageSetTrigger>())
        triggers.push_back(message->m_trigger.m_triggerId);
    EXPECT_NE(std::find(triggers.begin(), triggers.end(), CAITrigger::LEAVES), triggers.end());
    EXPECT_NE(std::find(triggers.begin(), triggers.end(), CAITrigger::JOINS), triggers.end());
    EXPECT_EQ(m_game->m_nPartyOrderAnnouncements, 2);

    // An id that names nothing stops the update with false.
    slots[2] = 0x7FFF4321;
    EXPECT_FALSE(m_game->UpdateCharacterPartyOrder(slots, 0, nullptr));
    EXPECT_FALSE(m_game->UpdateCharacterPartyOrder(slots, -1, nullptr));
}

// The starting party stands at the start points of the start area, the leader's alignment sets
// the reputation (held to 10..200) and slot 0 becomes the protagonist.
TEST_F(PartyRoster, TheStartingPartyEntersTheStartArea) {
    ServeAreaLayout("STARTWD");
    ServeArea("ARSTART", "STARTWD");
    std::vector<CGameSprite*> party;
    for (int k = 0; k < 2; ++k) {
        party.push_back(Make<CGameSprite>());
        party.back()->m_pos = CPoint(-1, -1);
        m_game->m_characterFixedOrder[k] = party.back()->m_id;
    }
    m_game->UpdateCharacterSlots();
    m_game->m_nReputation = CVanGame::REPUTATION_NOT_SET;
    m_game->m_bStartNewGame = 1;
    m_game->SetupCharacters(0);
    CGameArea* start = m_game->GetArea("ARSTART");
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(party[0]->m_pArea, start);
    EXPECT_EQ(party[0]->m_pos, CPoint(110, 90));
    EXPECT_EQ(party[1]->m_pos, CPoint(130, 95));
    EXPECT_EQ(m_game->m_protagonist, party[0]->m_id);
    EXPECT_GE(m_game->m_nReputation, CVanGame::REPUTATION_MIN);
    EXPECT_LE(m_game->m_nReputation, CVanGame::REPUTATION_MAX);
    EXPECT_EQ(m_game->m_currentArea, CResRef("ARSTART"));
}

// A character a session's party slot already holds joins the portrait order in its own slot: the
// join order does not list it a second time (a second entry would be moved and saved twice).
TEST_F(PartyRoster, ACharacterAlreadyInASlotIsNotListedTwice) {
    CGameSprite* first = Creature();
    CGameSprite* second = Creature();
    ASSERT_TRUE(m_game->SetCharacterSlot(0, first->m_id));
    ASSERT_TRUE(m_game->SetCharacterSlot(1, second->m_id));
    EXPECT_TRUE(m_game->AddCharacterToParty(second->m_id, -1));
    EXPECT_TRUE(m_game->AddCharacterToParty(first->m_id, -1));
    EXPECT_EQ(Slots(), (std::vector<int32_t>{first->m_id, second->m_id, -1, -1, -1, -1}));
    EXPECT_EQ(Portraits(), (std::vector<int32_t>{second->m_id, first->m_id, -1, -1, -1, -1}));
    EXPECT_EQ(m_game->m_nCharacters, 2);
    // A newcomer still takes the first free slot.
    CGameSprite* third = Creature();
    EXPECT_TRUE(m_game->AddCharacterToParty(third->m_id, -1));
    EXPECT_EQ(Slots()[2], third->m_id);
}
