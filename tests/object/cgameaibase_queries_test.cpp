/*
 * Checks the questions a scriptable object answers about spells, creatures, the party and pick
 * candidates. The plain tests feed tables of inputs to static or free functions, while the fixture
 * tests build a small world, because reactions read rule tables and targets are found by handle.
 * Party order lives in the portrait array, so searches and messages follow the order given to
 * JoinParty. Effects leave as queued messages, which are inspected in the queue.
 */
#include "object/cgameaibase.h"

#include <gtest/gtest.h>

#include <memory>

#include "ActionTest.h"
#include "area/cgamedoor.h"
#include "effect/cgameeffect.h"
#include "effect/cgameeffect_hp.h"
#include "net/cmessagecreature.h"

namespace {

class Queries : public CActionTest {
  protected:
    // The base tables go first and these two are added on top. Their different defaults, -100 and
    // 0, tell which table was asked for a value it lacks.
    void ServeRuleTables() override {
        CActionTest::ServeRuleTables();
        // Charisma 1..3 and reputation 1..3 by row; the default answers any other value.
        Serve2DA("RMODCHR",
                 C2DAWriter("-100").Columns({"MOD"}).Row("1", {"-5"}).Row("2", {"1"}).Row("3", {"4"}).Text());
        Serve2DA("RMODREP", C2DAWriter("0").Columns({"MOD"}).Row("1", {"-3"}).Row("2", {"2"}).Row("3", {"6"}).Text());
    }

    // Portrait order is the search order. The count is reset first, so a second call replaces the
    // party instead of growing it. Ids are stored, not pointers, so a member may later stop
    // resolving.
    void JoinParty(std::initializer_list<CGameSprite*> members) {
        m_game->m_nCharacters = 0;
        for (CGameSprite* member : members)
            m_game->m_characterPortraits[m_game->m_nCharacters++] = member->m_id;
    }
    // The slot must be empty, as the new item's pointer overwrites what was there without freeing
    // it.
    static void Give(CGameSprite* creature, int16_t slot, const char* item) {
        creature->m_equipment.m_items[slot] = new CItem(CResRef(item), 1, 0, 0, 0, 0);
    }
};

} // namespace

TEST(SpellCodes, NumbersNameTheirSpellResources) {
    struct Case {
        int number;
        const char* name;
    };
    // The thousands pick the prefix and the other three digits follow with leading zeros: 2106 is
    // 2 and 106, giving SPWI106. Thousands outside 1 to 4 fall back to MARW, so 5000 gives
    // MARW000.
    const Case cases[] = {{2106, "SPWI106"}, {1101, "SPPR101"}, {4003, "SPCL003"}, {3999, "SPIN999"}, {1000, "SPPR000"},
                          {500, "MARW500"},  {999, "MARW999"},  {5000, "MARW000"}, {4999, "SPCL999"}, {0, "MARW000"}};
    for (const Case& c : cases) {
        CString name;
        CGameAIBase::DecodeSpell(c.number, name);
        EXPECT_STREQ(name, c.name) << c.number;
    }
}

TEST(SpellCodes, NamesGiveNumbersAtTheirLevelAndAreUpperCasedInPlace) {
    struct Case {
        const char* name;
        int level;
        int number;
        const char* after;
    };
    // The result is the prefix's thousands, plus 100 times the level, plus the name's last digits:
    // SPWI112 at level 1 is 2000 + 100 + 12. An unknown or missing prefix counts as 4000, letters
    // in place of digits count as 0, and a level too large for the sum gives INT32_MAX instead of
    // wrapping.
    const Case cases[] = {
        {"spin103", 1, 3103, "SPIN103"},
        {"SPWI112", 1, 2112, "SPWI112"},
        {"SPPR201", 2, 1201, "SPPR201"},
        {"SPCL905", 9, 4905, "SPCL905"},
        {"SPXX101", 1, 4101, "SPXX101"},
        {"ABC", 1, 4100, "ABC"},
        {"SPWIxy", 3, 2300, "SPWIXY"},
        {"", 0, 4000, ""},
        {"SPWI101", INT32_MAX, INT32_MAX, "SPWI101"},
    };
    for (const Case& c : cases) {
        CString name(c.name);
        EXPECT_EQ(CGameAIBase::EncodeSpell(name, c.level), c.number) << c.name;
        EXPECT_STREQ(name, c.after);
    }
    // A decoded name encodes back to its number at its spell level.
    for (int number : {1101, 2999, 3050, 4321}) {
        CString name;
        CGameAIBase::DecodeSpell(number, name);
        EXPECT_EQ(CGameAIBase::EncodeSpell(name, number % 1000 / 100), number);
    }
}

TEST_F(Queries, ReactionAddsTheTableModifiersToTheReactionBaseAndIsNeverNegative) {
    CGameAIBase* object = Make<CGameAIBase>();
    object->m_reactionBase = 10;
    CGameSprite* creature = MakeCreature(CPoint(10, 10));
    CDerivedStats& stats = creature->m_derivedStats;
    stats.SetAtOffset(CDerivedStats::OFFSET_CHR, 3);        // row 2: +4
    stats.SetAtOffset(CDerivedStats::OFFSET_REPUTATION, 2); // row 1: +2
    EXPECT_EQ(object->GetReaction(creature), 10 + 4 + 2);
    // A player character reads the party's reputation, kept ten times larger.
    creature->SetAIType(CAIObjectType(CAIObjectType::EA_PC, 1, 1, 2, 0, 1, 0, creature->m_id), 1, 1);
    // 30 is divided by 10 to 3, and the creature's own reputation of 2 no longer counts.
    m_game->m_nReputation = 30; // row 2: +6
    EXPECT_EQ(object->GetReaction(creature), 10 + 4 + 6);
    // Charisma 0 reads the default, far below zero.
    stats.SetAtOffset(CDerivedStats::OFFSET_CHR, 0);
    // 10 - 100 + 6 is -84, which is raised to 0.
    EXPECT_EQ(object->GetReaction(creature), 0);
    // While the statistics are rebuilt, the copy answers.
    stats.SetAtOffset(CDerivedStats::OFFSET_CHR, 2);
    creature->m_tempStats = stats;
    creature->m_tempStats.SetAtOffset(CDerivedStats::OFFSET_CHR, 1); // -5
    // With the flag at 0 the answer comes from m_tempStats: the finished statistics would give 10
    // + 1 + 6 = 17, the copy gives 11.
    creature->m_derivedStatsReady = 0;
    EXPECT_EQ(object->GetReaction(creature), 10 - 5 + 6);
}

TEST_F(Queries, ThePartyHasAnItemUntilAMemberIsGone) {
    CGameSprite* first = MakeCreature(CPoint(10, 10));
    CGameSprite* second = MakeCreature(CPoint(20, 10));
    CGameSprite* third = MakeCreature(CPoint(30, 10));
    ServeItem("SWORD01");
    Give(third, 20, "SWORD01");
    JoinParty({first, second, third});
    CGameAIBase* object = Make<CGameAIBase>();
    // The lower-case name finds the upper-case item, so the match ignores case.
    EXPECT_EQ(object->PartyHasItem(CResRef("sword01")), 1);
    EXPECT_EQ(object->PartyHasItem(CResRef("SWORD02")), 0);
    // The second member no longer resolves: the search ends before the third.
    ASSERT_EQ(CGameObjectArray::Delete(second->m_id), CGameObjectArray::SUCCESS);
    EXPECT_EQ(object->PartyHasItem(CResRef("SWORD01")), 0);
    // Removing the handle left the creature itself allocated, so it is freed here.
    delete second;
}

TEST_F(Queries, ThePartyGetsACopyOfTheEffectEach) {
    CGameSprite* first = MakeCreature(CPoint(10, 10));
    CGameSprite* second = MakeCreature(CPoint(20, 10));
    JoinParty({first, second});
    CGameAIBase* object = Make<CGameAIBase>();
    CGameEffectHeal effect;
    effect.m_opcode = CGameEffectHeal::OPCODE;
    effect.m_param1 = 8;
    object->ApplyEffectToParty(&effect);
    std::vector<CMessageAddEffect*> sent = Queued<CMessageAddEffect>();
    ASSERT_EQ(sent.size(), 2u);
    for (size_t i = 0; i < sent.size(); ++i) {
        EXPECT_EQ(sent[i]->m_targetId, (i == 0 ? first : second)->m_id);
        EXPECT_EQ(sent[i]->m_callerId, object->m_id);
        // The caller's effect lives on the stack, so a message that kept its address would later
        // point at a dead object.
        EXPECT_NE(sent[i]->m_effect, &effect);
        EXPECT_EQ(sent[i]->m_effect->m_param1, 8);
        EXPECT_EQ(sent[i]->GetCommType(), CMessage::SEND);
    }
    DropMessages();
}

TEST_F(Queries, TargetsAreFilteredByTypeAndPresence) {
    CGameAIBase* object = Make<CGameAIBase>();
    CGameSprite* creature = MakeCreature(CPoint(10, 10));
    CGameDoor* door = Make<CGameDoor>(CPoint(20, 20));
    struct Case {
        CGameObject* target;
        uint8_t type;
        bool found;
    };
    const Case cases[] = {
        {creature, CGameObject::TYPE_NONE, true},   {creature, CGameObject::TYPE_AIBASE, true},
        {creature, CGameObject::TYPE_SPRITE, true}, {creature, CGameObject::TYPE_DOOR, false},
        {door, CGameObject::TYPE_AIBASE, true},     {door, CGameObject::TYPE_DOOR, true},
        {door, CGameObject::TYPE_SPRITE, false},
    };
    for (const Case& c : cases) {
        CGameObject* found = object->GetTargetShareType(Selector(c.target->m_id), c.type);
        EXPECT_EQ(found, c.found ? c.target : nullptr) << int(c.type);
    }
    creature->m_active = 0; // not present by its schedule
    EXPECT_EQ(object->GetTargetShare(Selector(creature->m_id)), nullptr);
    EXPECT_EQ(object->GetTargetShareType(Selector(creature->m_id), CGameObject::TYPE_SPRITE), nullptr);
}

TEST(PickOrdering, FilledFirstThenTheLargerProductWithTiesKeptInOrder) {
    // Products: 10.0, 10.6 (less than 1 from 10.0: a tie), 30.0, and an empty slot.
    CAltObject records[] = {
        {0, 99, 0, 5, 0, 9.0f},
        {1, 1, 0, 10, 0, 1.0f},
        {1, 2, 0, 2, 0, 5.3f},
        {1, 3, 0, 3, 0, 10.0f},
    };
    // The empty slot has the largest product, 5 * 9.0 = 45, and still ends last because the filled
    // flag is compared before the product.
    SortAltObjects(records, 4);
    EXPECT_EQ(records[0].m_id, 3);
    EXPECT_EQ(records[1].m_id, 1); // tied with 2 and met first
    EXPECT_EQ(records[2].m_id, 2);
    EXPECT_EQ(records[3].m_id, 99);
    EXPECT_EQ(compare_alt_objects(&records[1], &records[2]), 0);
    EXPECT_LT(compare_alt_objects(&records[0], &records[1]), 0);
    EXPECT_GT(compare_alt_objects(&records[3], &records[0]), 0);
}
