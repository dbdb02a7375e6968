/*
 * Runs script actions that move gold and compares three places where the result can show: the
 * queued party-gold messages, the creature's own statistics and the party purse. The fixture
 * serves the gold item and has helpers that build an action with a variable and scope, set or read
 * carried gold, and list the queued amounts. A test executes an action, looks at the queue, then
 * either pumps the messages to apply them or drops them. That order matters, because the purse
 * keeps its old value until the pump and undelivered messages would count again in the next check.
 */
#include "ActionTest.h"
#include "area/cgamecontainer.h"
#include "creature/citem.h"
#include "net/cmessageai.h"
#include "net/cmessageitem.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class GoldActions : public CActionTest {
  protected:
    void SetUp() override {
        CActionTest::SetUp();
        // Gold in a container is held as items of this resource, so it is served before a test can
        // put gold in a chest.
        ServeItem(CGameContainer::GOLD_ITEM);
    }
    // A gold action whose variable is name in scope.
    static CAIAction GoldAction(int16_t id, int32_t target, const char* name, const char* scope) {
        CAIAction action = Action(id, target);
        action.m_string1 = name;
        action.m_string2 = scope;
        return action;
    }
    // The amounts of the queued party-gold messages, checking that each adds with feedback.
    std::vector<int32_t> GoldSent() const {
        // Reading leaves the messages queued: the same message still changes the purse at a later
        // Pump.
        std::vector<int32_t> amounts;
        for (const CMessagePartyGold* message : Queued<CMessagePartyGold>()) {
            EXPECT_EQ(message->m_relative, 1);
            EXPECT_EQ(message->m_feedback, 1);
            amounts.push_back(message->m_amount);
        }
        return amounts;
    }
    // Reads the active statistics, while the tests read m_baseStats.m_gold directly, so both
    // copies of the gold get compared.
    static uint32_t Carried(CGameSprite& creature) {
        return static_cast<uint32_t>(creature.GetActiveStats().GetAtOffset(CDerivedStats::OFFSET_GOLD));
    }
    static void Carry(CGameSprite& creature, uint32_t gold) {
        // Both copies start equal, so a difference after an action comes from that action.
        creature.m_baseStats.m_gold = gold;
        creature.GetActiveStats().SetAtOffset(CDerivedStats::OFFSET_GOLD, static_cast<int32_t>(gold));
    }
    // The list holds object ids, and the new id goes in at the old count: the first to join gets
    // index 0.
    void JoinParty(CGameSprite& creature) { m_game->m_characterPortraits[m_game->m_nCharacters++] = creature.m_id; }
    static std::vector<uint16_t> GoldItems(const CGameContainer& container) {
        std::vector<uint16_t> stacks;
        POSITION pos = container.m_lstItems.GetHeadPosition();
        // GetNext returns the current item and moves pos on, so pos ends as null after the last
        // stack.
        while (pos != nullptr) {
            const CItem* item = container.m_lstItems.GetNext(pos);
            EXPECT_TRUE(item->GetResRef() == CGameContainer::GOLD_ITEM);
            stacks.push_back(item->GetUsageCount(0));
        }
        return stacks;
    }
};

} // namespace

TEST_F(GoldActions, TakingFromThePartyIsCutToThePurse) {
    struct Case {
        int32_t asked;
        uint32_t purse;
        int32_t sent;
    };
    // Asking for 500 or for -1 empties a purse of 300, asking for 100 takes just that, and an
    // empty purse still sends a message, with amount 0.
    for (const Case& c : {Case{500, 300, -300}, Case{-1, 300, -300}, Case{100, 300, -100}, Case{5, 0, 0}}) {
        m_game->m_nPartyGold = c.purse;
        CGameSprite* creature = MakeCreature(CPoint(100, 100));
        Carry(*creature, 7);
        EXPECT_EQ(Execute(creature, Action(CAIAction::TAKEPARTYGOLD, -1, c.asked)), CGameAIBase::ACTION_DONE);
        EXPECT_EQ(GoldSent(), std::vector<int32_t>{c.sent}) << c.asked;
        // Unsigned arithmetic wraps here on purpose of the sign: subtracting the converted -300
        // from 7 gives 307, the gold held before plus the gold taken.
        EXPECT_EQ(creature->m_baseStats.m_gold, 7u - static_cast<uint32_t>(c.sent));
        EXPECT_EQ(Carried(*creature), 7u - static_cast<uint32_t>(c.sent));
        EXPECT_EQ(m_game->m_nPartyGold, c.purse) << "only the message changes the purse";
        // Pumping also empties the queue, so the next round's comparison sees one amount again.
        Pump();
        EXPECT_EQ(m_game->m_nPartyGold, c.purse + static_cast<uint32_t>(c.sent));
    }
}

TEST_F(GoldActions, GivingTakesFromACreatureUnlessForced) {
    CGameSprite* creature = MakeCreature(CPoint(100, 100));
    Carry(*creature, 40);
    // The forced form sends the full 100 although the creature holds 40, and leaves those 40
    // alone.
    EXPECT_EQ(Execute(creature, Action(CAIAction::GIVEGOLDFORCE, -1, 100)), CGameAIBase::ACTION_DONE);
    EXPECT_EQ(GoldSent(), std::vector<int32_t>{100});
    EXPECT_EQ(Carried(*creature), 40u);
    DropMessages();

    // The plain form is cut to what the creature holds: of 100 asked, 40 are sent and both copies
    // of its gold fall to 0.
    EXPECT_EQ(Execute(creature, Action(CAIAction::GIVEPARTYGOLD, -1, 100)), CGameAIBase::ACTION_DONE);
    EXPECT_EQ(GoldSent(), std::vector<int32_t>{40});
    EXPECT_EQ(Carried(*creature), 0u);
    EXPECT_EQ(creature->m_baseStats.m_gold, 0u);
    DropMessages();

    CGameAIBase* door = Make<CGameAIBase>(CPoint(50, 50));
    EXPECT_EQ(Execute(door, Action(CAIAction::GIVEPARTYGOLD, -1, 100)), CGameAIBase::ACTION_DONE);
    EXPECT_EQ(GoldSent(), std::vector<int32_t>{100}) << "an object without gold gives the full amount";
}

TEST_F(GoldActions, GlobalAmountsComeFromTheNamedVariable) {
    CGameSprite* creature = MakeCreature(CPoint(100, 100));
    Carry(*creature, 1000);
    CVariable variable;
    variable.SetName("REWARD");
    variable.m_intValue = 250;
    m_game->m_variables.AddKey(variable);
    struct Case {
        const char* name;
        const char* scope;
        int32_t sent;
    };
    // The lower-case row finds REWARD, so case does not matter in name or scope. An unknown name,
    // another area's scope or the actor's locals read as 0, and the action still succeeds and
    // sends a 0.
    for (const Case& c : {Case{"reward", "global", 250}, Case{"REWARD", "AR9999", 0}, Case{"MISSING", "GLOBAL", 0},
                          Case{"REWARD", "LOCALS", 0}}) {
        EXPECT_EQ(Execute(creature, GoldAction(CAIAction::GIVEPARTYGOLDGLOBAL, -1, c.name, c.scope)),
                  CGameAIBase::ACTION_DONE);
        EXPECT_EQ(GoldSent(), std::vector<int32_t>{c.sent}) << c.name << " in " << c.scope;
        DropMessages();
    }
    // Just the first row moved gold: 1000 - 250 = 750.
    EXPECT_EQ(Carried(*creature), 750u);
}

TEST_F(GoldActions, ObjectGoldByVariable) {
    CGameAIBase* actor = Make<CGameAIBase>(CPoint(50, 50));
    CGameContainer* chest = Make<CGameContainer>(CPoint(60, 60));
    CGameSprite* stranger = MakeCreature(CPoint(100, 100));
    CGameSprite* member = MakeCreature(CPoint(120, 100), CAIObjectType::EA_PC);
    JoinParty(*member);
    CVariable variable;
    variable.SetName("PURSE");
    // More than two full stacks of 50000, so the chest has to split it: 50000 + 50000 + 20000.
    variable.m_intValue = 120000;
    m_game->m_variables.AddKey(variable);

    EXPECT_EQ(Execute(actor, GoldAction(381, chest->m_id, "PURSE", "GLOBAL")), CGameAIBase::ACTION_DONE);
    Pump(); // gold reaches a container by message
    EXPECT_EQ(GoldItems(*chest), (std::vector<uint16_t>{50000, 50000, 20000}));
    // A creature outside the party gets the gold at once, in its base statistics, without a pump.
    EXPECT_EQ(Execute(actor, GoldAction(381, stranger->m_id, "PURSE", "GLOBAL")), CGameAIBase::ACTION_DONE);
    EXPECT_EQ(stranger->m_baseStats.m_gold, 120000u);
    EXPECT_EQ(Execute(actor, GoldAction(381, member->m_id, "PURSE", "GLOBAL")), CGameAIBase::ACTION_DONE);
    EXPECT_EQ(GoldSent(), std::vector<int32_t>{120000}) << "a party member's gold is the purse";
    EXPECT_EQ(Execute(actor, GoldAction(381, -1, "PURSE", "GLOBAL")), CGameAIBase::ACTION_ERROR);
    // The member's 120000 is still queued. Left there, the first Pump below would add it to the
    // purse of 640 and the last row would store 120640.
    DropMessages();

    struct Case {
        CGameObject* target;
        const char* name;
        int32_t stored;
    };
    m_game->m_nPartyGold = 640;
    // Order matters: the first row drains the chest, so the second finds nothing and stores 0,
    // which still creates the variable. The member's row stores the purse, not gold of its own.
    for (const Case& c : {Case{chest, "FROMCHEST", 120000}, Case{chest, "EMPTYCHEST", 0},
                          Case{stranger, "FROMSTRANGER", 120000}, Case{member, "FROMPARTY", 640}}) {
        EXPECT_EQ(Execute(actor, GoldAction(380, c.target->m_id, c.name, "global")), CGameAIBase::ACTION_DONE);
        Pump();
        const CVariable* stored = m_game->m_variables.FindKey(c.name);
        ASSERT_NE(stored, nullptr) << c.name;
        EXPECT_EQ(stored->m_intValue, c.stored) << c.name;
    }
    EXPECT_EQ(chest->GetItemCount(), 0);
    EXPECT_EQ(stranger->m_baseStats.m_gold, 0u);
    EXPECT_EQ(m_game->m_nPartyGold, 0u) << "outside a session the purse empties at once";
    // The actor is neither container nor creature, so the action fails before a variable is made.
    EXPECT_EQ(Execute(actor, GoldAction(380, actor->m_id, "NOTHING", "GLOBAL")), CGameAIBase::ACTION_ERROR);
    EXPECT_EQ(m_game->m_variables.FindKey("NOTHING"), nullptr);
}
