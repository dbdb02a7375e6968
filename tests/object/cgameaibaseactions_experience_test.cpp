/*
 * Checks the script actions that award experience to the party, from a table row or from a global
 * variable, and the one that adds one global to another. The fixture serves a small experience
 * table and puts two creatures into the party whose levels choose the table column. Awards are
 * read from the queued effect messages and then dropped, so the members never receive the points
 * and their levels stay as each case sets them.
 */
#include "ActionTest.h"
#include "effect/cgameeffect.h"
#include "net/cmessageai.h"
#include "net/cmessagecreature.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

class ExperienceActions : public CActionTest {
  protected:
    // A cell starting with P_ holds an amount that the party divides, and a plain number goes to
    // each member in full. An asterisk is the table's default and sends the lookup to column 0; if
    // that is an asterisk too, nothing is awarded.
    void ServeRuleTables() override {
        CActionTest::ServeRuleTables();
        // Levels 1 and 4 have their own amounts; column 0 is the fall-back.
        Serve2DA("XPLIST", C2DAWriter("*", {"0", "1", "4"})
                               .Row("QUEST_SHARED", {"P_300", "*", "P_999"})
                               .Row("QUEST_EACH", {"300", "10", "*"})
                               .Row("QUEST_NONE", {"*", "*", "*"})
                               .Text());
    }
    void SetUp() override {
        CActionTest::SetUp();
        // Keeps the difficulty setting out of the awards, so the amounts sent can be compared
        // directly with the table.
        m_game->m_options.m_bNoDifficultyBasedXPBonus = 1;
        // Levels 3 and 5 average to 4, which has a column of its own in the table.
        for (int level : {3, 5}) {
            CGameSprite* member = MakeCreature(CPoint(100 + 20 * level, 100), CAIObjectType::EA_PC);
            member->m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_LEVEL1, level);
            // Fills the next portrait slot and raises the member count in one step; the party is
            // read from these two.
            m_game->m_characterPortraits[m_game->m_nCharacters++] = member->m_id;
            m_members.push_back(member);
        }
    }
    static CAIAction StringAction(int16_t id, const char* first, const char* second = "") {
        CAIAction action = Action(id);
        action.m_string1 = first;
        action.m_string2 = second;
        return action;
    }
    // The experience each creature was sent, by handle; every message must be a permanent
    // experience effect the creature gives itself.
    std::map<int32_t, int32_t> ExperienceSent() {
        // Amounts for the same creature add up. A message worth 0 still makes an entry, so a map
        // holding zeros differs from an empty one, which means that no message was sent.
        std::map<int32_t, int32_t> sent;
        for (const CMessageAddEffect* message : Queued<CMessageAddEffect>()) {
            EXPECT_EQ(message->m_effect->m_opcode, 104u);
            EXPECT_EQ(message->m_effect->m_timing, CGameEffect::EFFECTTYPE_PERMANENT);
            EXPECT_EQ(message->m_callerId, message->m_targetId);
            sent[message->m_targetId] += message->m_effect->m_param1;
        }
        DropMessages();
        return sent;
    }
    std::vector<CGameSprite*> m_members;
};

} // namespace

TEST_F(ExperienceActions, TableCellsAtThePartyLevelShareOrGiveEach) {
    CGameAIBase* actor = Make<CGameAIBase>(CPoint(50, 50));
    const int32_t a = m_members[0]->m_id;
    const int32_t b = m_members[1]->m_id;
    ASSERT_EQ(m_game->GetAveragePartyLevel(), 4);
    struct Case {
        const char* row;
        int levels[2]; // the members' levels, which make the party's average
        std::map<int32_t, int32_t> sent;
    };
    // 999 split between two gives 499 each with one point left over, hence 500 and 499. A row of
    // asterisks and an unknown row both send nothing, yet the action still reports done.
    const Case cases[] = {
        {"QUEST_SHARED", {3, 5}, {{a, 500}, {b, 499}}}, // level 4: P_999 shared, the odd point to the first
        {"QUEST_SHARED", {1, 5}, {{a, 150}, {b, 150}}}, // level 3: no column, so column 0's P_300
        {"QUEST_EACH", {3, 5}, {{a, 300}, {b, 300}}},   // level 4 is the default: column 0, to each in full
        {"QUEST_EACH", {1, 5}, {{a, 300}, {b, 300}}},
        {"QUEST_EACH", {1, 1}, {{a, 10}, {b, 10}}}, // level 1
        {"QUEST_NONE", {3, 5}, {}},
        {"NO_SUCH_ROW", {3, 5}, {}},
    };
    for (const Case& c : cases) {
        // Levels are set anew for each case, because the average picks the column: 1 and 5 give 3,
        // 1 and 1 give 1.
        for (int member = 0; member < 2; ++member)
            m_members[member]->m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_LEVEL1, c.levels[member]);
        EXPECT_EQ(Execute(actor, StringAction(327, c.row)), CGameAIBase::ACTION_DONE);
        EXPECT_EQ(ExperienceSent(), c.sent) << c.row << " at levels " << c.levels[0] << ", " << c.levels[1];
    }
}

TEST_F(ExperienceActions, EveryMemberGivenTheFullAmountTellsOfIt) {
    CGameAIBase* actor = Make<CGameAIBase>(CPoint(50, 50));
    // Collects the values of a member's experience feedback events and passes over other kinds of
    // feedback.
    const auto told = [](CGameSprite& member) {
        std::vector<int32_t> values;
        for (POSITION pos = member.m_feedback.GetHeadPosition(); pos != nullptr;) {
            const CGameSprite::CFeedbackEvent* event = member.m_feedback.GetNext(pos);
            if (event->m_code == CGameSprite::FEEDBACK_EXPERIENCE) values.push_back(event->m_value);
        }
        return values;
    };
    // At an average level of 1 the shared row falls back to P_300, while the other row has its own
    // amount of 10.
    for (CGameSprite* member : m_members)
        member->m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_LEVEL1, 1);
    EXPECT_EQ(Execute(actor, StringAction(327, "QUEST_SHARED")), CGameAIBase::ACTION_DONE);
    for (CGameSprite* member : m_members)
        EXPECT_TRUE(told(*member).empty()) << "a shared award is the party's";
    EXPECT_EQ(Execute(actor, StringAction(327, "QUEST_EACH")), CGameAIBase::ACTION_DONE);
    for (CGameSprite* member : m_members)
        EXPECT_EQ(told(*member), std::vector<int32_t>{10});
}

TEST_F(ExperienceActions, PartyExperienceFromAVariable) {
    CGameSprite* actor = MakeCreature(CPoint(50, 50));
    CVariable bounty;
    bounty.SetName("BOUNTY");
    bounty.m_intValue = 80;
    m_game->m_variables.AddKey(bounty);
    const int32_t a = m_members[0]->m_id;
    const int32_t b = m_members[1]->m_id;
    struct Case {
        const char* name;
        const char* scope;
        std::map<int32_t, int32_t> sent;
    };
    // The variable is found whatever the case of its name or scope, and 80 is split into 40 each.
    // An unknown name, or a scope that does not hold it, counts as 0, and each member is still
    // sent an effect worth 0.
    for (const Case& c : {Case{"bounty", "global", {{a, 40}, {b, 40}}}, Case{"MISSING", "GLOBAL", {{a, 0}, {b, 0}}},
                          Case{"BOUNTY", "LOCALS", {{a, 0}, {b, 0}}}}) {
        EXPECT_EQ(Execute(actor, StringAction(CAIAction::ADDEXPERIENCEPARTYGLOBAL, c.name, c.scope)),
                  CGameAIBase::ACTION_DONE);
        EXPECT_EQ(ExperienceSent(), c.sent) << c.name << " in " << c.scope;
    }
}

TEST_F(ExperienceActions, AddingOneGlobalToAnother) {
    CGameAIBase* actor = Make<CGameAIBase>(CPoint(50, 50));
    CVariable record;
    record.SetName("LOOT");
    record.m_intValue = 7;
    m_game->m_variables.AddKey(record);

    // A missing source fails the action before the target variable is created.
    EXPECT_EQ(Execute(actor, StringAction(255, "TOTAL", "MISSING")), CGameAIBase::ACTION_ERROR);
    EXPECT_EQ(m_game->m_variables.FindKey("TOTAL"), nullptr);
    // The first run creates TOTAL with 7 and the second adds 7 to it, giving 14.
    for (int32_t expected : {7, 14}) {
        EXPECT_EQ(Execute(actor, StringAction(255, "TOTAL", "LOOT")), CGameAIBase::ACTION_DONE);
        ASSERT_NE(m_game->m_variables.FindKey("TOTAL"), nullptr);
        // The global holds the new value while the message is still queued. That message carries
        // the resulting sum, 14 on the second run, and not the 7 that was added.
        EXPECT_EQ(m_game->m_variables.FindKey("TOTAL")->m_intValue, expected);
        const std::vector<CMessageSetVariable*> sent = Queued<CMessageSetVariable>();
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(std::string(sent[0]->m_scope), "GLOBAL");
        EXPECT_EQ(sent[0]->m_value, expected);
        DropMessages();
    }
}
