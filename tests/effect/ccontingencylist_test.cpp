/*
 * Drives the contingency and sequencer lists of one creature and judges them by what they leave in
 * the message queue. A test adds entries, each with the effect that owns it on the creature, then
 * offers the list a poll, a trigger or a sequencer's spell. Casts are read back as fire messages,
 * spent or out-of-range entries as text lines, and removed owner effects by their marker. Queue,
 * countdown and game time carry over from step to step within a test, so they are dropped, reset
 * or advanced between steps.
 */
#include "effect/ccontingencylist.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "CastTest.h"
#include "effect/cgameeffectnesting.h"
#include "game/vangame.h"
#include "net/cmessagecreature.h"
#include "net/cmessagetext.h"

namespace {

// A spell that flies at its target (projectile 1), so each cast shows as one fire message from
// its caster to its target.
constexpr const char* BOLT = "SPBOLTC";
// Served from the same file as BOLT, so both cast alike. A fire message read through Casts does
// not tell which of the two flew, and the tests count casts instead.
constexpr const char* SPARK = "SPSPARKC";
constexpr const char* SEQUENCE = "SPSEQC";
constexpr int32_t NAME = 4711;
constexpr uint8_t ENEMY = CAIObjectType::EA_ENEMY;

// A creature that answers the status triggers from a flag and may run a step when asked, as a
// cast that adds an effect at once would rebuild the statistics during the walk.
class CPolledCreature : public CGameSprite {
  public:
    // The question is counted first, then the step runs, and the answer is worked out last. A step
    // can therefore replace the creature's list while the walk that asked is still waiting for its
    // answer. A trigger without the STATUSTRIGGER bit is answered with 0 even while m_holds is
    // true.
    int EvaluateStatusTrigger(const CAITrigger& trigger) override {
        ++m_asked;
        if (m_onAsk) m_onAsk(*this);
        return m_holds && (trigger.m_triggerId & CAITrigger::STATUSTRIGGER) != 0 ? 1 : 0;
    }
    bool m_holds = true;
    int m_asked = 0;
    std::function<void(CPolledCreature&)> m_onAsk;
};

class ContingencyList : public CCastTest {
  protected:
    // The spells are served before any creature could cast them. Dropping the messages comes last,
    // so that whatever making the creatures queued is not counted as a cast by the first check of
    // a test.
    void SetUp() override {
        CCastTest::SetUp();
        CSpellFile bolt = OneEffect(WIZARD, 1);
        // The usual target stands 4 cells away, from (10, 10) to (14, 10), well inside 20. The
        // range test puts another one 50 cells away to get beyond it.
        bolt.abilities[0].range = 20;
        ServeSpell(BOLT, bolt);
        ServeSpell(SPARK, bolt);
        ServeSpell(SEQUENCE, OneEffect(WIZARD, 1));
        m_creature = MakeCreature<CPolledCreature>(CPoint(10, 10));
        m_creature->m_baseStats.m_name = NAME;
        m_other = Caster(CPoint(14, 10), ENEMY);
        // A start time other than zero, so that a match time of 1000 on an entry can be told from
        // one that was never stamped with the current tick.
        m_game->m_worldTimer.m_gameTime = 1000;
        DropMessages();
    }

    // The class is written into all three type records so that they agree whichever of them is
    // read. The level goes straight into the derived statistics, which also hold the two lists
    // under test.
    template <class T> T* MakeCreature(const CPoint& cell) {
        T* creature = Creature<T>(cell, PC);
        for (CAIObjectType* type : {&creature->m_typeAI, &creature->m_liveTypeAI, &creature->m_startTypeAI})
            type->m_class = 1;
        creature->m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_LEVEL1, 5);
        return creature;
    }

    // A selector naming one object by its handle; -1 names nobody that exists.
    static CAIObjectType Named(int32_t id) {
        CAIObjectType selector;
        selector.m_instance = id == -1 ? 0x7FFF7FFF : id;
        return selector;
    }
    static CAIObjectType Myself() {
        return CAIObjectType(0, 0, 0, 0, 0, 0, 0, -1, CAIObjectType::SPECIALCASE_MYSELF, "");
    }

    // An entry of the creature's list with its owner effect on the creature's timed list; the
    // marker tells the owner effects apart.
    CContingency& Add(CContingencyList& list, int16_t trigger, int32_t parameter, const CAIObjectType& target,
                      uint32_t flags, const char* spell = BOLT, int32_t sourceId = -1, const char* source = "SPWI617") {
        // The owner is handed to the creature's timed list and is not deleted here. The entry
        // keeps its own copy, so later changes to that copy, such as another source, do not reach
        // the effect on the creature.
        auto* owner = new CGameEffect();
        owner->m_opcode = 232;
        // Markers count the Add calls of a test from 1, so OwnerListed(3) asks about the third
        // entry added. Clearing a list does not restart the count.
        owner->m_param1 = ++m_markers;
        owner->m_timing = CGameEffect::EFFECTTYPE_PERMANENT;
        owner->m_sourceId = sourceId;
        owner->m_sourceRes = CResRef(source);
        m_creature->m_timedEffects.AddTail(owner);
        CContingency entry;
        entry.m_trigger = CAITrigger(trigger, parameter);
        // The polled trigger needs an object whose hit points are meant, here the creature itself.
        // Event triggers keep the object they were constructed with.
        if (trigger == CAITrigger::HPPERCENTLT) entry.m_trigger.m_object.Set(Myself());
        entry.m_spell1 = CResRef(spell);
        entry.m_target.Set(target);
        entry.m_flags = flags;
        // Copied after every field of the owner is set. Taken earlier, the copy would lack the
        // marker or the source name, and sequencers are found by that source name.
        entry.m_ownerEffect = *owner;
        list.AddTail(entry);
        // The result refers to the entry inside the list and not to the local one, so a test can
        // still change its trigger, spells or flags after adding it.
        return list.GetAt(list.GetCount() - 1);
    }
    CContingencyList& Contingencies() { return m_creature->m_derivedStats.m_contingencyList; }
    CContingencyList& Sequencers() { return m_creature->m_derivedStats.m_sequencerList; }

    // The casts queued since the last drop: caster and target of each fire message.
    struct CCast {
        int32_t caster;
        int32_t target;
        bool operator==(const CCast& other) const { return caster == other.caster && target == other.target; }
    };
    std::vector<CCast> Casts() const {
        std::vector<CCast> casts;
        for (CMessageFireProjectile* message : Queued<CMessageFireProjectile>())
            casts.push_back({message->m_callerId, message->m_target});
        return casts;
    }
    size_t Lines(uint32_t text) const {
        size_t count = 0;
        for (CMessageDisplayTextRef* message : Queued<CMessageDisplayTextRef>())
            count += static_cast<uint32_t>(message->m_textRef) == text ? 1 : 0;
        return count;
    }
    // Whether the owner effect of that marker is still on the creature.
    bool OwnerListed(int32_t marker) const {
        // Both effect lists are searched, so an owner that had merely moved to the other list
        // would still count as present.
        for (CGameEffectList* list : {&m_creature->m_timedEffects, &m_creature->m_equippedEffects})
            for (POSITION pos = list->GetHeadPosition(); pos != nullptr;)
                if (list->GetNext(pos)->m_param1 == marker) return true;
        return false;
    }
    // The hitter's handle goes into the trigger's object. That is what lets the list see that a
    // creature was hit by itself.
    CAITrigger HitBy(int32_t hitter) const {
        CAITrigger trigger(CAITrigger::HITBY, 0);
        trigger.m_object.m_instance = hitter;
        return trigger;
    }

    CPolledCreature* m_creature = nullptr;
    CGameSprite* m_other = nullptr;
    int32_t m_markers = 0;
};

// Process polls at a countdown of 0 or below and then sets it to POLL_INTERVAL. At 1 it does
// nothing and leaves the 1, so counting down is not its job. In a cut scene the countdown stays at
// 0, which keeps the poll due for when the scene ends. Bit 0x20000 is left out of the comparison,
// while an extra bit 0x1 makes the mode something other than a cut scene.
TEST_F(ContingencyList, APollRunsOnlyAtZeroAndNeverInACutScene) {
    struct Case {
        int32_t countdown;
        uint32_t inputMode;
        size_t casts;
        int32_t countdownAfter;
    };
    const Case cases[] = {
        {0, 0, 1, CContingencyList::POLL_INTERVAL},
        {-4, 0, 1, CContingencyList::POLL_INTERVAL},
        {1, 0, 0, 1},
        {0, CVanGame::INTERFACE_STATE_CUTSCENE, 0, 0},
        {0, CVanGame::INTERFACE_STATE_CUTSCENE | 0x20000, 0, 0}, // the ignored bit
        {0, CVanGame::INTERFACE_STATE_CUTSCENE | 0x1, 1, CContingencyList::POLL_INTERVAL},
    };
    // Reusable, so the one entry is still there for every case. A use-once entry would be gone
    // after the first poll that ran.
    Add(Contingencies(), CAITrigger::HPPERCENTLT, 50, Named(m_other->m_id), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.countdown << " " << c.inputMode);
        m_game->m_cGameSave.m_inputMode = c.inputMode;
        m_creature->m_nContingencyDelay = c.countdown;
        Contingencies().Process(m_creature);
        EXPECT_EQ(Casts().size(), c.casts);
        EXPECT_EQ(m_creature->m_nContingencyDelay, c.countdownAfter);
        DropMessages();
    }
    m_game->m_cGameSave.m_inputMode = 0;

    // An empty list still starts the countdown.
    Contingencies().ClearAll();
    // The polls before left the countdown at an interval or at 0 depending on the case, so it is
    // set again. The list is empty now, hence the number of questions stays at three.
    m_creature->m_nContingencyDelay = 0;
    Contingencies().Process(m_creature);
    EXPECT_EQ(m_creature->m_nContingencyDelay, CContingencyList::POLL_INTERVAL);
    EXPECT_EQ(m_creature->m_asked, 3) << "asked only at the three polls that ran";
}

// Of the four entries the second and fourth cast, which gives two casts. The third finds no target
// and casts nothing, yet it is spent like the fourth because its condition held. What remains is
// the event entry, which a poll passes over, and the reusable one.
TEST_F(ContingencyList, APollFiresOnlyHoldingStatusEntriesAndConsumesUseOnceOnesWhateverTheTarget) {
    const int32_t other = m_other->m_id;
    Add(Contingencies(), CAITrigger::HITBY, 0, Named(other), CContingency::FLAG_USE_ONCE);     // an event: never polled
    Add(Contingencies(), CAITrigger::HPPERCENTLT, 50, Named(other), 0);                        // reusable
    Add(Contingencies(), CAITrigger::HPPERCENTLT, 50, Named(-1), CContingency::FLAG_USE_ONCE); // nobody
    Add(Contingencies(), CAITrigger::HPPERCENTLT, 25, Named(other), CContingency::FLAG_USE_ONCE, SPARK);
    // No countdown is set before this poll, so the test relies on a new creature starting with one
    // that is already due.
    Contingencies().Process(m_creature);

    EXPECT_EQ(Casts(), (std::vector<CCast>{{m_creature->m_id, other}, {m_creature->m_id, other}}));
    // Both use-once status entries went, the one that cast nothing too, each with its line
    // under the creature's name.
    ASSERT_EQ(Contingencies().GetCount(), 2u);
    EXPECT_EQ(Contingencies().GetAt(0).m_trigger.m_triggerId, CAITrigger::HITBY);
    EXPECT_EQ(Contingencies().GetAt(1).m_flags, 0u);
    EXPECT_EQ(Lines(CContingencyList::STRREF_USED_UP), 2u);
    for (CMessageDisplayTextRef* line : Queued<CMessageDisplayTextRef>())
        if (static_cast<uint32_t>(line->m_textRef) == CContingencyList::STRREF_USED_UP) {
            EXPECT_EQ(line->m_nameRef, NAME);
            EXPECT_EQ(line->m_textColor, CContingencyList::TEXT_COLOR);
        }
    EXPECT_TRUE(OwnerListed(1));
    EXPECT_TRUE(OwnerListed(2));
    EXPECT_FALSE(OwnerListed(3)) << "the effect that made the spent entry is gone with it";
    EXPECT_FALSE(OwnerListed(4));
    DropMessages();

    // The reusable one fires again at the next poll while its condition holds, not once it fails.
    m_creature->m_nContingencyDelay = 0;
    Contingencies().Process(m_creature);
    EXPECT_EQ(Casts().size(), 1u);
    DropMessages();
    // A failing condition only withholds the cast. The entry is not spent, so the count of two is
    // unchanged afterwards.
    m_creature->m_holds = false;
    m_creature->m_nContingencyDelay = 0;
    Contingencies().Process(m_creature);
    EXPECT_TRUE(Casts().empty());
    EXPECT_EQ(Contingencies().GetCount(), 2u);
}

// Both calls fall into tick 1000. The first fires both entries, stamps the reusable one with 1000
// and removes the other. The second finds the stamp equal to the current time and fires nothing,
// so two casts are queued in total. At 1001 the stamp is old and the reusable entry fires again.
TEST_F(ContingencyList, AReusableEventEntryReactsOncePerTickAndAUseOnceOneOnlyOnce) {
    const int32_t other = m_other->m_id;
    Add(Contingencies(), CAITrigger::HITBY, 0, Named(other), 0);
    Add(Contingencies(), CAITrigger::HITBY, 0, Named(other), CContingency::FLAG_USE_ONCE, SPARK);
    Contingencies().ProcessTrigger(m_creature, HitBy(other));
    Contingencies().ProcessTrigger(m_creature, HitBy(other));
    EXPECT_EQ(Casts().size(), 2u) << "each entry once";
    ASSERT_EQ(Contingencies().GetCount(), 1u);
    EXPECT_EQ(Contingencies().GetAt(0).m_lastMatchTime, 1000u);
    EXPECT_EQ(Lines(CContingencyList::STRREF_USED_UP), 1u);
    DropMessages();

    m_game->m_worldTimer.m_gameTime = 1001;
    Contingencies().ProcessTrigger(m_creature, HitBy(other));
    EXPECT_EQ(Casts().size(), 1u) << "a new tick";
    DropMessages();

    // Another kind of event, or in a cut scene, matches nothing.
    m_game->m_worldTimer.m_gameTime = 1002;
    // The clock already stands at 1002, so the limit of one reaction per tick cannot be the reason
    // for silence. The match time staying at 1001 shows that a trigger that does not match, or
    // comes in a cut scene, does not stamp the entry.
    Contingencies().ProcessTrigger(m_creature, CAITrigger(CAITrigger::ATTACKEDBY, 0));
    m_game->m_cGameSave.m_inputMode = CVanGame::INTERFACE_STATE_CUTSCENE;
    Contingencies().ProcessTrigger(m_creature, HitBy(other));
    m_game->m_cGameSave.m_inputMode = 0;
    EXPECT_TRUE(Casts().empty());
    EXPECT_EQ(Contingencies().GetAt(0).m_lastMatchTime, 1001u);
}

TEST_F(ContingencyList, AReusableHitByEntryHitByItsOwnCreatureStopsTheWholeWalk) {
    const int32_t other = m_other->m_id;
    const int32_t self = m_creature->m_id;
    struct Case {
        std::vector<uint32_t> flags; // of the entries in order
        int32_t hitter;
        size_t casts;
        size_t left;
    };
    // Order decides the outcome. With the reusable entry first, a self-inflicted hit ends the walk
    // before the second entry is looked at: no cast, two left. With the use-once entry first, that
    // one fires and goes, then the reusable one ends the walk: one cast, one left. Two use-once
    // entries never end it.
    const Case cases[] = {
        {{0, CContingency::FLAG_USE_ONCE}, self, 0, 2},  // stops before the use-once one
        {{CContingency::FLAG_USE_ONCE, 0}, self, 1, 1},  // the use-once one first still fires
        {{0, CContingency::FLAG_USE_ONCE}, other, 2, 1}, // another hitter: both
        {{CContingency::FLAG_USE_ONCE, CContingency::FLAG_USE_ONCE}, self, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.flags[0] << c.flags[1] << " hit by " << c.hitter);
        Contingencies().ClearAll();
        for (uint32_t flags : c.flags)
            Add(Contingencies(), CAITrigger::HITBY, 0, Named(other), flags);
        Contingencies().ProcessTrigger(m_creature, HitBy(c.hitter));
        EXPECT_EQ(Casts().size(), c.casts);
        EXPECT_EQ(Contingencies().GetCount(), c.left);
        DropMessages();
        // Each case gets a tick of its own, so no match time from the case before can hold an
        // entry back.
        ++m_game->m_worldTimer.m_gameTime;
    }
}

TEST_F(ContingencyList, TriggersMatchByIdParameterAndObject) {
    // The three references are kept across later Add calls and compared by address with what
    // OnList returns. This works as long as the list does not move its entries when it grows.
    CContingency& any = Add(Contingencies(), CAITrigger::DELAY, 0, Named(-1), 0);
    CContingency& five = Add(Contingencies(), CAITrigger::TIMEOFDAY, 5, Named(-1), 0);
    CContingency& mine = Add(Contingencies(), CAITrigger::SEE, 0, Named(-1), 0);
    mine.m_trigger.m_object.m_enemyAlly = CAIObjectType::EA_EVILCUTOFF; // the enemy side
    CAITrigger seenByEnemy(CAITrigger::SEE, 0);
    seenByEnemy.m_object.Set(m_other->m_typeAI);
    CAITrigger seenByFriend(CAITrigger::SEE, 0);
    seenByFriend.m_object.Set(m_creature->m_typeAI);
    struct Case {
        CAITrigger trigger;
        const CContingency* expected;
    };
    // The DELAY entry with parameter 0 is found for a trigger with 9, while the TIMEOFDAY entry
    // with 5 is found for 5 and not for 6. The SEE entry asks for the enemy side, so the enemy
    // creature matches and the creature itself does not.
    const Case cases[] = {
        {CAITrigger(CAITrigger::DELAY, 9), &any},
        {CAITrigger(CAITrigger::TIMEOFDAY, 5), &five},
        {CAITrigger(CAITrigger::TIMEOFDAY, 6), nullptr},
        {seenByEnemy, &mine},
        {seenByFriend, nullptr},
        {CAITrigger(CAITrigger::HITBY, 0), nullptr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Contingencies().OnList(c.trigger), c.expected) << c.trigger.m_triggerId << " " << c.trigger.m_int1;
}

TEST_F(ContingencyList, TheMakerCastsWhenAskedAndStillThereAndTheRangeIsCheckedUnlessWaived) {
    const int32_t other = m_other->m_id;
    const int32_t self = m_creature->m_id;
    CGameSprite* maker = Caster(CPoint(12, 12), PC);
    const int32_t makerId = maker->m_id;
    CGameSprite* far = Caster(CPoint(60, 10), ENEMY); // beyond the bolt's 20 cells
    struct Case {
        uint32_t flags;
        int32_t source;
        int32_t target;
        std::vector<CCast> casts;
        size_t outOfRangeLines;
    };
    // With FLAG_SOURCE_CASTS the bolt leaves from the maker, and a maker that cannot be found
    // hands the cast back to the creature. The far target is 50 cells away against a range of 20:
    // one out-of-range line and no cast, or a normal cast when the range check is waived.
    const Case cases[] = {
        {0, makerId, other, {{self, other}}, 0},
        {CContingency::FLAG_SOURCE_CASTS, makerId, other, {{makerId, other}}, 0},
        {CContingency::FLAG_SOURCE_CASTS, 0x7FFF7FFF, other, {{self, other}}, 0}, // the maker is gone
        {0, -1, far->m_id, {}, 1},
        {CContingency::FLAG_NO_RANGE_CHECK, -1, far->m_id, {{self, far->m_id}}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.flags << " " << c.source);
        Contingencies().ClearAll();
        Add(Contingencies(), CAITrigger::HITBY, 0, Named(c.target), c.flags, BOLT, c.source);
        Contingencies().ProcessTrigger(m_creature, HitBy(other));
        EXPECT_EQ(Casts(), c.casts);
        EXPECT_EQ(Lines(CContingencyList::STRREF_OUT_OF_RANGE), c.outOfRangeLines);
        DropMessages();
        ++m_game->m_worldTimer.m_gameTime;
    }
}

TEST_F(ContingencyList, AllThreeSpellsAreCastAndEmptyOnesLeftOut) {
    CContingency& entry = Add(Contingencies(), CAITrigger::HITBY, 0, Named(m_other->m_id), 0);
    // Spell 2 keeps its empty name between two filled ones, so the casting must pass over a gap
    // and not stop at it.
    entry.m_spell3 = CResRef(SPARK);
    Contingencies().ProcessTrigger(m_creature, HitBy(m_other->m_id));
    EXPECT_EQ(Casts().size(), 2u) << "spell 1 and spell 3";
}

TEST_F(ContingencyList, SequencersAreReleasedByTheirSpellAtAnObjectOrAPoint) {
    const int32_t other = m_other->m_id;
    const int32_t self = m_creature->m_id;
    CGameSprite* maker = Caster(CPoint(12, 12), PC);
    Add(Sequencers(), CAITrigger::NO_TRIGGER, 0, Named(-1), CContingency::FLAG_USE_ONCE, BOLT, -1, SEQUENCE);
    Add(Sequencers(), CAITrigger::NO_TRIGGER, 0, Named(-1), 0, SPARK, -1, SEQUENCE);
    Add(Sequencers(), CAITrigger::NO_TRIGGER, 0, Named(-1), CContingency::FLAG_USE_ONCE, BOLT, -1, "SPOTHER");

    // The two entries whose owner effect came from SEQUENCE are released, both at the object
    // passed in and not at their stored target, which is nobody. The first is use-once and goes;
    // the SPARK entry and the one of SPOTHER stay.
    Sequencers().TriggerSequencer(m_creature, CResRef(SEQUENCE), m_other);
    EXPECT_EQ(Casts(), (std::vector<CCast>{{self, other}, {self, other}}));
    ASSERT_EQ(Sequencers().GetCount(), 2u) << "the use-once sequencer of the spell went";
    EXPECT_EQ(Lines(CContingencyList::STRREF_USED_UP), 0u) << "and without a line";
    EXPECT_FALSE(OwnerListed(1));
    DropMessages();

    // At a point the creature casts, whatever the flags say.
    Sequencers().GetAt(0).m_flags = CContingency::FLAG_SOURCE_CASTS | CContingency::FLAG_USE_ONCE;
    Sequencers().GetAt(0).m_ownerEffect.m_sourceId = maker->m_id;
    const CPoint point(200, 150);
    Sequencers().TriggerSequencerPoint(m_creature, CResRef(SEQUENCE), point);
    ASSERT_EQ(Queued<CMessageFireProjectile>().size(), 1u);
    EXPECT_EQ(Queued<CMessageFireProjectile>()[0]->m_callerId, self);
    EXPECT_EQ(Queued<CMessageFireProjectile>()[0]->m_point, point);
    ASSERT_EQ(Sequencers().GetCount(), 1u);
    EXPECT_EQ(Sequencers().GetAt(0).m_ownerEffect.m_sourceRes, CResRef("SPOTHER"));
    DropMessages();

    // Without a target nothing is cast, but a use-once sequencer is spent all the same.
    Sequencers().TriggerSequencer(m_creature, CResRef("SPOTHER"), nullptr);
    EXPECT_TRUE(Casts().empty());
    EXPECT_TRUE(Sequencers().IsEmpty());
}

TEST_F(ContingencyList, FiringWalksACopyWhileACastRebuildsTheList) {
    const int32_t other = m_other->m_id;
    for (int i = 0; i < 3; ++i)
        Add(Contingencies(), CAITrigger::HPPERCENTLT, 50, Named(other), i == 1 ? CContingency::FLAG_USE_ONCE : 0);
    // The first question rebuilds the list as an effect pass would: new entries, the third
    // missing (its effect ended).
    m_creature->m_onAsk = [](CPolledCreature& creature) {
        if (creature.m_asked != 1) return;
        CContingencyList rebuilt;
        rebuilt.AddTail(creature.m_derivedStats.m_contingencyList.GetAt(0));
        rebuilt.AddTail(creature.m_derivedStats.m_contingencyList.GetAt(1));
        creature.m_derivedStats.m_contingencyList = rebuilt;
    };
    Contingencies().Process(m_creature);
    EXPECT_EQ(Casts().size(), 2u) << "the two entries that were still there";
    ASSERT_EQ(Contingencies().GetCount(), 1u);
    EXPECT_EQ(Contingencies().GetAt(0).m_flags, 0u);
    EXPECT_EQ(m_creature->m_asked, 2) << "the third is not asked about once it has gone";
}

TEST_F(ContingencyList, ASpentEntryLeavesTheCreaturesOtherStatisticsToo) {
    Add(Contingencies(), CAITrigger::HITBY, 0, Named(m_other->m_id), CContingency::FLAG_USE_ONCE);
    // The copy gives both statistics an equal entry. Spending it through one of them has to take
    // it out of the other as well.
    m_creature->m_tempStats = m_creature->m_derivedStats;
    m_creature->m_tempStats.m_contingencyList.ProcessTrigger(m_creature, HitBy(m_other->m_id));
    EXPECT_EQ(Casts().size(), 1u);
    EXPECT_TRUE(m_creature->m_tempStats.m_contingencyList.IsEmpty());
    EXPECT_TRUE(Contingencies().IsEmpty()) << "else the active copy would fire once more";
}

TEST_F(ContingencyList, TheNestingLimitHoldsEntriesBackUnspent) {
    Add(Contingencies(), CAITrigger::HITBY, 0, Named(m_other->m_id), CContingency::FLAG_USE_ONCE);
    {
        std::vector<std::unique_ptr<CGameEffectNesting>> open;
        // Each object raises the depth by one until the limit is reached. The vector gives the
        // levels back when the block ends, which is why the same trigger can fire afterwards.
        while (CGameEffectNesting::Depth() < CGameEffectNesting::MAX_DEPTH)
            open.push_back(std::make_unique<CGameEffectNesting>("Test", CResRef("TEST")));
        Contingencies().ProcessTrigger(m_creature, HitBy(m_other->m_id));
        EXPECT_TRUE(Casts().empty());
        EXPECT_EQ(Contingencies().GetCount(), 1u);
    }
    ++m_game->m_worldTimer.m_gameTime;
    Contingencies().ProcessTrigger(m_creature, HitBy(m_other->m_id));
    EXPECT_EQ(Casts().size(), 1u);
    EXPECT_TRUE(Contingencies().IsEmpty());
}

TEST_F(ContingencyList, TheCreatureOffersItsTriggersAndPollsThroughItsUpdate) {
    Add(Contingencies(), CAITrigger::HITBY, 0, Named(m_other->m_id), CContingency::FLAG_USE_ONCE);
    Add(Contingencies(), CAITrigger::HPPERCENTLT, 50, Named(m_other->m_id), CContingency::FLAG_USE_ONCE, SPARK);
    // A countdown of 1 shows both halves of the update. The first check brings it to 0 without
    // polling, the second polls and casts. The event entry set off by SetTrigger does not wait for
    // the countdown.
    m_creature->m_nContingencyDelay = 1;
    m_creature->SetTrigger(HitBy(m_other->m_id));
    EXPECT_EQ(Casts().size(), 1u) << "a trigger set on the creature";
    ASSERT_EQ(Contingencies().GetCount(), 1u);
    DropMessages();
    m_creature->ContingencyCheck();
    EXPECT_TRUE(Casts().empty()) << "the countdown first reaches 0";
    m_creature->ContingencyCheck();
    EXPECT_EQ(Casts().size(), 1u);
    EXPECT_TRUE(Contingencies().IsEmpty());
}

} // namespace
