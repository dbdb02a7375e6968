// Joining and leaving the party: the slot or the overflow list, the joiner's gold and scripts,
// the party's triggers, what a leaver becomes, where a fallen leaver lies, and the waiting
// companion that takes a freed slot.
#include <gtest/gtest.h>

#include <vector>

#include "TalkWorldTest.h"
#include "creature/citem.h"
#include "net/cmessageai.h"
#include "net/cmessageitem.h"
#include "script/caiscript.h"
#include "script/caiutil.h"

// Actions run at once, but what they tell others waits as messages in a queue. The tests read
// both: the creature's fields for the immediate change, the queue for gold, triggers and items on
// their way.
class PartyMembership : public CTalkWorldTest {
  protected:
    // A party of count members, the first the protagonist.
    void Party(int count) {
        for (int slot = 0; slot < count; ++slot) {
            // Members stand two cells apart on row 20, at x 20, 22, 24 and so on. Six of them end
            // at x 30, so no two share a cell.
            CGameSprite* member = Creature(CPoint(20 + 2 * slot, 20), CAIObjectType::EA_PC);
            ASSERT_TRUE(m_game->AddCharacterToParty(member->m_id, -1));
            m_members.push_back(member);
        }
        // The first entry of the fixed order marks the protagonist. The count has to be at least
        // 1, since front() on an empty vector is undefined.
        m_game->m_characterFixedOrder[0] = m_members.front()->m_id;
        // The area's count is set by hand to agree with the party, so that a leaver can be seen to
        // lower it, from 3 to 2 for example.
        m_area->m_nPartyCount = static_cast<uint8_t>(count);
    }
    std::vector<int32_t> TriggerTargets(int16_t id) const {
        std::vector<int32_t> targets;
        // One entry is kept for each matching message, so a target told twice appears twice and
        // the size checks notice it.
        for (CMessageSetTrigger* message : Queued<CMessageSetTrigger>())
            if (message->m_trigger.m_triggerId == id) targets.push_back(message->m_targetId);
        return targets;
    }
    static CResRef Script(const CGameSprite* creature, int16_t level) {
        // A level without a slot gives a negative number, which must not index the array. That
        // case and an empty slot both come out as an empty name.
        const int slot = CGameAIBase::ScriptSlot(level);
        const CAIScript* script = slot >= 0 ? creature->m_pScripts[slot] : nullptr;
        return script != nullptr ? script->m_resRef : CResRef();
    }

    std::vector<CGameSprite*> m_members;
};

TEST_F(PartyMembership, AJoinerTakesTheLastFreeSlotWithItsGoldAndTheJoinTriggerGoesToAll) {
    Party(5);
    m_listener->m_baseStats.m_gold = 75;
    m_listener->m_baseStats.m_reputation = 30;
    EXPECT_EQ(Run(m_listener, Action(CAIAction::JOINPARTY), nullptr), CGameAIBase::ACTION_DONE);
    EXPECT_EQ(m_game->GetCharacterPortraitNum(m_listener->m_id), 5);
    EXPECT_EQ(m_listener->m_typeAI.m_enemyAlly, CAIObjectType::EA_PC);
    EXPECT_EQ(m_listener->m_baseStats.m_gold, 0u);
    EXPECT_EQ(m_listener->m_baseStats.m_reputation, 100);
    // The 75 coins leave the joiner's own purse at once and go to the party as a single message,
    // still queued when the test looks.
    const auto gold = Queued<CMessagePartyGold>();
    ASSERT_EQ(gold.size(), 1u);
    EXPECT_EQ(gold.front()->m_amount, 75);
    // Five members and the joiner itself make six targets.
    EXPECT_EQ(TriggerTargets(CAITrigger::JOINS).size(), 6u);
    EXPECT_EQ(Script(m_listener, CGameAIBase::SCRIPT_LEVEL_CLASS), CResRef(CGameSprite::SCRIPT_CLASS_FALLBACK))
        << "a class without a party script";
    EXPECT_EQ(Script(m_listener, CGameAIBase::SCRIPT_LEVEL_DEFAULT), CResRef(CGameSprite::SCRIPT_DEFAULT_JOINER));
}

TEST_F(PartyMembership, WithAFullPartyTheJoinerWaitsKeepingItsGoldAndReputation) {
    Party(6);
    m_listener->m_baseStats.m_gold = 75;
    m_listener->m_baseStats.m_reputation = 30;
    // With this flag the creature gets SCRIPT_DEFAULT_CREATED, where the joiner of the test above
    // gets SCRIPT_DEFAULT_JOINER. The script is set even though the creature has no slot yet.
    m_listener->m_baseStats.m_flags |= CGameSprite::FLAG_CREATED_CHARACTER;
    EXPECT_EQ(Run(m_listener, Action(CAIAction::JOINPARTY), nullptr), CGameAIBase::ACTION_DONE);
    EXPECT_EQ(m_game->GetCharacterPortraitNum(m_listener->m_id), -1);
    EXPECT_NE(m_game->m_lCharacterOverflow.Find(m_listener->m_id), nullptr);
    // Gold and reputation change with the slot, not with the wish to join: 75 and 30 stand here,
    // where a joiner with a slot ends on 0 and 100.
    EXPECT_EQ(m_listener->m_baseStats.m_gold, 75u);
    EXPECT_EQ(m_listener->m_baseStats.m_reputation, 30);
    EXPECT_TRUE(Queued<CMessagePartyGold>().empty());
    EXPECT_EQ(Script(m_listener, CGameAIBase::SCRIPT_LEVEL_DEFAULT), CResRef(CGameSprite::SCRIPT_DEFAULT_CREATED));

    // A member who leaves makes room for it.
    EXPECT_EQ(Run(m_members[3], Action(CAIAction::LEAVEPARTY), nullptr), CGameAIBase::ACTION_DONE);
    EXPECT_EQ(m_game->GetCharacterPortraitNum(m_members[3]->m_id), -1);
    // The number is 5 and not the freed 3, so the numbers close up before the waiting creature is
    // put at the end.
    EXPECT_EQ(m_game->GetCharacterPortraitNum(m_listener->m_id), 5);
    EXPECT_TRUE(m_game->m_lCharacterOverflow.IsEmpty());
}

TEST_F(PartyMembership, ALeaverBecomesANeutralCreatureOfTheWorldAndTheOthersHearOfIt) {
    Party(3);
    CGameSprite* leaver = m_members[2];
    EXPECT_EQ(Run(leaver, Action(CAIAction::LEAVEPARTY), nullptr), CGameAIBase::ACTION_DONE);
    EXPECT_EQ(m_game->GetCharacterPortraitNum(leaver->m_id), -1);
    EXPECT_EQ(m_game->m_nCharacters, 2);
    EXPECT_EQ(leaver->m_typeAI.m_enemyAlly, CAIObjectType::EA_NEUTRAL);
    EXPECT_EQ(Script(leaver, CGameAIBase::SCRIPT_LEVEL_GENERAL), CResRef(CGameSprite::SCRIPT_LEAVER));
    EXPECT_EQ(TriggerTargets(CAITrigger::LEAVES).size(), 2u) << "the members that stay";
    EXPECT_EQ(m_area->m_nPartyCount, 2);
}

TEST_F(PartyMembership, AFallenLeaverLiesBesideTheProtagonist) {
    Party(1);
    // The leaver stands forty cells from the protagonist on both axes, so a distance of at most 2
    // afterwards shows that it was moved.
    CGameSprite* fallen = Creature(CPoint(60, 60), CAIObjectType::EA_PC);
    ASSERT_TRUE(m_game->AddCharacterToParty(fallen->m_id, -1));
    // The hit points must be 0 before the action runs, for they are what makes this leaver a
    // fallen one.
    fallen->m_baseStats.m_hitPoints = 0;
    Run(fallen, Action(CAIAction::LEAVEPARTY), nullptr);
    EXPECT_EQ(fallen->m_pArea, m_members[0]->m_pArea);
    EXPECT_LE(CAIUtil::CountSquares(CGameSprite::CellOf(fallen->m_pos), CGameSprite::CellOf(m_members[0]->m_pos)), 2);
    EXPECT_EQ(fallen->m_nSequence, CGameSprite::SEQ_TWITCH);
}

TEST_F(PartyMembership, AMemberJoiningAgainOnlyRenewsItsDialogue) {
    Party(2);
    // The error does not mean that nothing happened: the dialogue is still set, while the party
    // keeps its two members.
    EXPECT_EQ(Run(m_members[1], Action(CAIAction::JOINPARTY), nullptr), CGameAIBase::ACTION_ERROR);
    EXPECT_EQ(m_game->m_nCharacters, 2);
    EXPECT_EQ(m_members[1]->m_dialog, CResRef("MULTIG")) << "a script name the table does not list";
}

TEST_F(PartyMembership, ALargePortraitMissingInItsLFormIsTakenInItsMForm) {
    Party(1);
    // The M image is the one served, so NPCL becomes NPCM by its last letter. For NOBODYL no image
    // is served in either form, and the name is left as it was.
    ServeImage("NPCM", 1, std::vector<unsigned char>(64, 0));
    CResRef("NPCL").GetResRef(m_listener->m_baseStats.m_portraitLarge);
    CResRef("NOBODYL").GetResRef(m_speaker->m_baseStats.m_portraitLarge);
    Run(m_listener, Action(CAIAction::JOINPARTY), nullptr);
    Run(m_speaker, Action(CAIAction::JOINPARTY), nullptr);
    EXPECT_EQ(CResRef(m_listener->m_baseStats.m_portraitLarge), CResRef("NPCM"));
    EXPECT_EQ(CResRef(m_speaker->m_baseStats.m_portraitLarge), CResRef("NOBODYL")) << "without an M form either";
}

TEST_F(PartyMembership, ALivingLeaverHandsWhatTheStoryNeedsToTheProtagonist) {
    Party(2);
    // The critical flag decides what is handed over. APPLE can be dropped but is not critical, so
    // it is not sent.
    ServeItem("KEYSTONE", CGameSprite::ITEM_FLAG_CRITICAL);
    ServeItem("APPLE", CGameSprite::ITEM_FLAG_DROPPABLE);
    CGameSprite* leaver = m_members[1];
    leaver->m_equipment.m_items[20] = new CItem(CResRef("KEYSTONE"), 0, 0, 0, 0, 0);
    leaver->m_equipment.m_items[21] = new CItem(CResRef("APPLE"), 0, 0, 0, 0, 0);
    Run(leaver, Action(CAIAction::LEAVEPARTY), nullptr);
    std::vector<CResRef> handed;
    for (CMessageAddItem* message : Queued<CMessageAddItem>()) {
        EXPECT_EQ(message->m_targetId, m_members[0]->m_id);
        handed.push_back(message->m_item->GetResRef());
    }
    // Comparing the whole list proves both that KEYSTONE was sent once and that nothing else went
    // with it.
    EXPECT_EQ(handed, std::vector<CResRef>{CResRef("KEYSTONE")});
}
