/*
 * Checks what a creature does with its own numbers once effects have been applied: hit points from
 * Constitution, sight, ability scores of zero, experience, level-up notices, morale, fatigue and
 * modal states. The fixture serves small rule tables with round values and builds a fighter whose
 * first effect pass is already behind it. A test then either changes the base stats and runs a
 * whole pass with Rebuild, or writes the derived stats and calls a single check directly. Results
 * are read from the two stat blocks, the creature's feedback list and the message queue, which has
 * to be emptied first when messages are counted.
 */
#include "creature/objcreature.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RuleTextWriters.h"
#include "SpriteWorldTest.h"
#include "effect/cgameeffect.h"
#include "net/cmessagecreature.h"
#include "net/cmessagetext.h"
#include "screens/vanscreenworld.h"

namespace {

using D = CDerivedStats;
using T = CAIObjectType;

// Constitution 16 gives a warrior 2 hit points a level and 10 gives none; 3 takes 3. The
// fatigue bonus of Constitution 10 is one unit of four hours, of 3 none.
constexpr int CON_PLAIN = 10;
constexpr int CON_STURDY = 16;
constexpr int CON_FRAIL = 3;
// The hit-point sums scale with this: a sturdy Constitution is worth 2 * 5 = 10 points. It also
// fits the XPLevel row, where 16000 stands in the column of level 5 and 32000 in that of level 6.
constexpr int LEVEL = 5;

// Holds the tables and helpers shared by the tests. Fighters stay outside the party until a test
// calls JoinParty, which matters for the experience cap and the level-up notice.
class StatChecks : public CSpriteWorldTest {
  protected:
    // The base class serves its own tables first; the ones here are added to them.
    void ServeRuleTables() override {
        CSpriteWorldTest::ServeRuleTables();
        C2DAWriter hp("0", {"WARRIOR", "OTHER", "MIN", "REGEN", "FATIGUE"});
        for (int con = 1; con <= 25; ++con) {
            // Points per level for the WARRIOR column: 2 at 16, -3 at 3 and 0 at the rest, so
            // Constitution 10 leaves hit points as a test set them.
            const int bonus = con == CON_STURDY ? 2 : con == CON_FRAIL ? -3 : 0;
            hp.Row(std::to_string(con), {std::to_string(bonus), "0", "0", "0", con == CON_PLAIN ? "1" : "0"});
        }
        Serve2DA("HPCONBON", hp.Text());
        // Experience a fighter may gain: the session's cap.
        Serve2DA("XPCAP", C2DAWriter("-1", {"VALUE"}).Row("FIGHTER", {"-1"}).Text());
        // Total experience needed per level. A fighter of level 4 with 16000 is due for level 5,
        // and one of level 5 needs 32000 for the next.
        Serve2DA("XPLevel", C2DAWriter("0", {"1", "2", "3", "4", "5", "6"})
                                .Row("FIGHTER", {"0", "2000", "4000", "8000", "16000", "32000"})
                                .Text());
        // Row 0 leaves Luck alone and the rows from 1 on take one point, so a Luck lower by one
        // shows that a fatigue row above 0 was applied.
        C2DAWriter fatigue("0", {"LUCK"});
        for (int row = 0; row <= 30; ++row)
            fatigue.Row(std::to_string(row), {row >= 1 ? "-1" : "0"});
        Serve2DA("FATIGMOD", fatigue.Text());
    }
    void SetUp() override {
        CSpriteWorldTest::SetUp();
        // Serving FATIGMOD only makes the text available; the table still has to be loaded into
        // the rule tables for CheckFatigue to find its Luck penalty.
        m_game->m_ruleTables.m_fatigueModifiers.Load(CResRef("FATIGMOD"));
    }

    // A living fighter of LEVEL with every ability 10 but its Constitution, hit points of 40,
    // and the pass behind it that took its Constitution bonus in.
    CGameSprite* Fighter(int constitution = CON_PLAIN, int16_t hitPoints = 30) {
        CGameSprite* sprite = Creature(CPoint(20, 20));
        // The class is written into all three copies of the type, so that they agree whichever of
        // them a check reads.
        for (CAIObjectType* type : {&sprite->m_typeAI, &sprite->m_liveTypeAI, &sprite->m_startTypeAI})
            type->m_class = T::C_FIGHTER;
        CCreatureFileHeader& base = sprite->m_baseStats;
        base.m_STR = base.m_INT = base.m_WIS = base.m_DEX = base.m_CHR = 10;
        base.m_CON = static_cast<uint8_t>(constitution);
        base.m_level[0] = LEVEL;
        // Maximum and current hit points are set without the bonus and before the pass, which then
        // adds it: Constitution 16 turns 30 of 40 into 40 of 50.
        base.m_maxHitPointsBase = 40;
        base.m_hitPoints = hitPoints;
        base.m_morale = 10;
        Rebuild(sprite);
        // Comes after the pass, so that whatever building the fighter queued is not counted as the
        // work of the check under test.
        DropMessages();
        return sprite;
    }
    // Marks the effects as changed before the pass, to have the derived stats built again from the
    // base stats. Values a test wrote into the derived block should therefore not be expected to
    // outlast it. The result is that of ProcessEffectList, which the paused case looks at.
    static int Rebuild(CGameSprite* sprite) {
        sprite->m_bEffectsChanged = 1;
        return sprite->ProcessEffectList(0);
    }
    // Copies the codes in list order and removes nothing, so codes from earlier steps of a test
    // are still there at later calls.
    static std::vector<uint32_t> Feedback(const CGameSprite& sprite) {
        std::vector<uint32_t> codes;
        for (POSITION pos = sprite.m_feedback.GetHeadPosition(); pos != nullptr;)
            codes.push_back(sprite.m_feedback.GetNext(pos)->m_code);
        return codes;
    }
    // Both blocks must carry the bit. A state set by a test in the derived block alone does not
    // count as a death here.
    static bool Dead(const CGameSprite& sprite) {
        return (sprite.m_baseStats.m_generalState & CGameSprite::STATE_DEAD) != 0 &&
               (sprite.m_derivedStats.GetGeneralState() & CGameSprite::STATE_DEAD) != 0;
    }
};

} // namespace

// m_hpConBonus remembers the share already added, and a pass applies only the difference. At first
// that is 10 - 0, giving 40 of 50; on the second pass 10 - 10 changes nothing; after the drop to
// Constitution 10 it is 0 - 10, back to 30 of 40.
TEST_F(StatChecks, TheConstitutionBonusGoesOntoTheHitPointsOnceAndComesOffWithIt) {
    CGameSprite* sprite = Fighter(CON_STURDY);
    EXPECT_EQ(sprite->m_hpConBonus, 2 * LEVEL);
    EXPECT_EQ(sprite->m_baseStats.m_hitPoints, 30 + 2 * LEVEL);
    EXPECT_EQ(sprite->m_baseStats.m_maxHitPointsBase, 40 + 2 * LEVEL);
    Rebuild(sprite);
    EXPECT_EQ(sprite->m_baseStats.m_hitPoints, 30 + 2 * LEVEL) << "an unchanged bonus adds nothing";
    EXPECT_EQ(sprite->m_nLastHitPoints, 30 + 2 * LEVEL) << "the hit-point mark follows";

    sprite->m_baseStats.m_CON = CON_PLAIN;
    Rebuild(sprite);
    EXPECT_EQ(sprite->m_hpConBonus, 0);
    EXPECT_EQ(sprite->m_baseStats.m_hitPoints, 30);
    EXPECT_EQ(sprite->m_baseStats.m_maxHitPointsBase, 40);
    EXPECT_FALSE(Dead(*sprite));
}

TEST_F(StatChecks, AConstitutionDropThatTakesTheLastHitPointsKillsUnlessTheMinimumHoldsThem) {
    struct Case {
        int32_t minimum;
        bool dies;
        int16_t hitPoints;
    };
    // Losing the bonus takes 10 from 8 hit points, which makes -2. A minimum of 0 lets that kill,
    // while minimums of 1 and 5 stop the fall at 1 and 5.
    for (const Case& c : {Case{0, true, -2}, Case{1, false, 1}, Case{5, false, 5}}) {
        SCOPED_TRACE(c.minimum);
        CGameSprite* sprite = Fighter(CON_STURDY);
        // Fewer than the 10 points of the bonus about to go, so that the loss alone decides
        // between life and death.
        sprite->m_baseStats.m_hitPoints = 8;
        // The minimum comes from an effect; the main block holds it when the check runs.
        sprite->m_derivedStats.SetAtOffset(D::OFFSET_MINHITPOINTS, c.minimum);
        // Written into the derived block and followed by the check alone; the base still says 16,
        // and a whole pass would start from that.
        sprite->m_derivedStats.SetAtOffset(D::OFFSET_CON, CON_PLAIN);
        sprite->CheckStatsChange();
        EXPECT_EQ(Dead(*sprite), c.dies);
        if (c.dies) {
            EXPECT_EQ(sprite->m_nSequence, CGameSprite::SEQ_DIE);
            EXPECT_LE(sprite->m_baseStats.m_hitPoints, 0);
        } else {
            EXPECT_EQ(sprite->m_baseStats.m_hitPoints, c.hitPoints);
        }
        // The maximum loses its 10 points, 50 to 40, whether or not the creature lives.
        EXPECT_EQ(sprite->m_derivedStats.GetAtOffset(D::OFFSET_MAXHITPOINTS), 40);
    }
}

TEST_F(StatChecks, MoreConstitutionRaisesTheDeadsMaximumButNotTheirHitPoints) {
    // Each bit on its own has to make the creature count as dead for this check.
    for (uint32_t bit : {0x40u, 0x80u, 0x800u}) {
        SCOPED_TRACE(bit);
        CGameSprite* sprite = Fighter(CON_PLAIN, 0);
        // The bit is added to the state already there. The bonus then grows from 0 to 10, which
        // raises both maximums from 40 to 50, while the hit points must stay at 0 or the dead
        // would gain life from an ability change.
        sprite->m_derivedStats.SetGeneralState(sprite->m_derivedStats.GetGeneralState() | bit);
        sprite->m_derivedStats.SetAtOffset(D::OFFSET_CON, CON_STURDY);
        sprite->CheckStatsChange();
        EXPECT_EQ(sprite->m_baseStats.m_hitPoints, 0);
        EXPECT_EQ(sprite->m_derivedStats.GetAtOffset(D::OFFSET_MAXHITPOINTS), 40 + 2 * LEVEL);
        EXPECT_EQ(sprite->m_baseStats.m_maxHitPointsBase, 40 + 2 * LEVEL);
    }
}

TEST_F(StatChecks, TheMaximumIsAtLeastTheAverageLevelAndDeepWoundsOfTheLivingComeBack) {
    CGameSprite* sprite = Fighter();
    // A maximum of 2 is below level 5 and is lifted to 5. The 3 hit points must be compared with
    // the lifted value, as against the old one they would be cut to 2.
    sprite->m_derivedStats.SetAtOffset(D::OFFSET_MAXHITPOINTS, 2);
    sprite->m_baseStats.m_hitPoints = 3;
    sprite->CheckStatsChange();
    EXPECT_EQ(sprite->m_derivedStats.GetAtOffset(D::OFFSET_MAXHITPOINTS), LEVEL);
    EXPECT_EQ(sprite->m_baseStats.m_hitPoints, 3) << "within the raised maximum";

    struct Case {
        int16_t hitPoints;
        int32_t maximum;
        int16_t expected;
    };
    // -201 is the first value that comes back and -200 still stays. With a maximum of 40 the
    // creature ends at 40; with 12000 it ends at 11742, so the result is held to the maximum but
    // is not simply the maximum.
    for (const Case& c : {Case{-201, 40, 40}, Case{-201, 12000, 11742}, Case{-200, 12000, -200}}) {
        SCOPED_TRACE(c.hitPoints);
        CGameSprite* wounded = Fighter();
        wounded->m_derivedStats.SetAtOffset(D::OFFSET_MAXHITPOINTS, c.maximum);
        wounded->m_baseStats.m_hitPoints = c.hitPoints;
        wounded->CheckStatsChange();
        EXPECT_EQ(wounded->m_baseStats.m_hitPoints, c.expected);
    }
    // -300 lies beyond the limit that brought the living back, so only the state of being dead can
    // explain that it stays.
    CGameSprite* dead = Fighter();
    dead->m_derivedStats.SetGeneralState(dead->m_derivedStats.GetGeneralState() | CGameSprite::STATE_DEAD);
    dead->m_baseStats.m_hitPoints = -300;
    dead->CheckStatsChange();
    EXPECT_EQ(dead->m_baseStats.m_hitPoints, -300) << "the dead stay as they are";
}

TEST_F(StatChecks, ExceptionalStrengthNeedsExactlyEighteenAndBlindnessNarrowsSight) {
    // The values on both sides of 18 show that the extra strength is dropped above it as well as
    // below. The base keeps its 50; the derived value is what changes.
    for (int strength : {17, 18, 19}) {
        CGameSprite* sprite = Fighter();
        sprite->m_baseStats.m_STR = static_cast<uint8_t>(strength);
        sprite->m_baseStats.m_STRExtra = 50;
        Rebuild(sprite);
        EXPECT_EQ(sprite->m_derivedStats.GetAtOffset(D::OFFSET_STREXTRA), strength == 18 ? 50 : 0) << strength;
    }
    CGameSprite* sprite = Fighter();
    EXPECT_EQ(sprite->m_visualRange, sprite->m_derivedStats.GetAtOffset(D::OFFSET_VISUALRANGE));
    // The range is narrowed in the derived block and must reach m_visualRange too, which followed
    // the derived value before the blindness.
    sprite->m_derivedStats.SetGeneralState(sprite->m_derivedStats.GetGeneralState() | CGameSprite::STATE_BLIND);
    sprite->CheckStatsChange();
    EXPECT_EQ(sprite->m_derivedStats.GetAtOffset(D::OFFSET_VISUALRANGE), 2);
    EXPECT_EQ(sprite->m_visualRange, 2);
}

TEST_F(StatChecks, AnAbilityOfZeroKillsOnEveryRebuildEvenWhilePaused) {
    // Pointers to the six ability fields let one loop zero a single ability at a time on a fresh
    // fighter, the other five staying at 10.
    uint8_t CCreatureFileHeader::*abilities[] = {&CCreatureFileHeader::m_STR, &CCreatureFileHeader::m_INT,
                                                 &CCreatureFileHeader::m_WIS, &CCreatureFileHeader::m_DEX,
                                                 &CCreatureFileHeader::m_CON, &CCreatureFileHeader::m_CHR};
    for (auto ability : abilities) {
        CGameSprite* sprite = Fighter();
        sprite->m_baseStats.*ability = 0;
        Rebuild(sprite);
        EXPECT_TRUE(Dead(*sprite));
    }
    // Brought back without the ability, it dies again at the next rebuild; paused, the death's
    // own request for a pass does not keep the pass going.
    CGameSprite* sprite = Fighter();
    sprite->m_baseStats.m_WIS = 0;
    Rebuild(sprite);
    ASSERT_TRUE(Dead(*sprite));
    // Pauses the world. The first death above happened with the timer as the fixture left it, and
    // this one has to come out the same.
    m_game->m_worldTimer.m_active = 0;
    // Only the base block is cleared by hand, since the rebuild works out the derived state again.
    sprite->m_baseStats.m_generalState &= ~CGameSprite::STATE_DEAD;
    // With 20 hit points the second death can only come from the Wisdom of 0, not from being out
    // of hit points.
    sprite->m_baseStats.m_hitPoints = 20;
    EXPECT_EQ(Rebuild(sprite), 1);
    EXPECT_TRUE(Dead(*sprite));
    EXPECT_EQ(sprite->m_nPendingPasses, 0);
}

TEST_F(StatChecks, APartyMembersExperienceStopsAtTheCap) {
    // The cap belongs to the class and not to a sprite, so both fighters run under the same 3000
    // and differ only in party membership.
    CGameSprite::EXPERIENCE_CAP = 3000;
    CGameSprite* stranger = Fighter();
    CGameSprite* member = Fighter();
    JoinParty(member);
    for (CGameSprite* sprite : {stranger, member}) {
        sprite->m_baseStats.m_xp = 5000;
        Rebuild(sprite);
    }
    EXPECT_EQ(member->m_derivedStats.GetAtOffset(D::OFFSET_XP), 3000);
    EXPECT_EQ(stranger->m_derivedStats.GetAtOffset(D::OFFSET_XP), 5000) << "outside the party";
}

TEST_F(StatChecks, TheLevelUpNoticeComesOnceAndNotWhileDrainedOrDead) {
    CGameSprite* member = Fighter();
    JoinParty(member);
    member->m_baseStats.m_xp = 16000;
    // With 16000 experience a level of 4 is one behind. The first rebuild announces it and sets
    // m_bLevelUp, and that flag keeps the second rebuild silent.
    member->m_baseStats.m_level[0] = 4;
    Rebuild(member);
    Rebuild(member);
    EXPECT_EQ(Feedback(*member), std::vector<uint32_t>{CGameSprite::FEEDBACK_LEVELUP});
    EXPECT_EQ(member->m_bLevelUp, 1);
    // Taking the level clears the flag, so the next level is announced again.
    member->m_baseStats.m_level[0] = 5;
    Rebuild(member);
    EXPECT_EQ(member->m_bLevelUp, 0);
    member->m_baseStats.m_xp = 32000;
    Rebuild(member);
    // Two in all: the first notice is still in the list, and 32000 at level 5 adds the one for
    // level 6.
    EXPECT_EQ(Feedback(*member).size(), 2u);

    CGameSprite* drained = Fighter();
    JoinParty(drained);
    auto* drain = new CGameEffect();
    drain->m_opcode = CGameSprite::OPCODE_LEVEL_DRAIN;
    // An amount of 0 is enough to silence the notice, so it is the presence of the drain effect
    // that counts and not its strength.
    drain->m_param1 = 0;
    drained->m_timedEffects.AddTail(drain);
    // Level 5 with 32000 would be due for a notice. The value goes straight into the derived block
    // because the check is called without a rebuild.
    drained->m_derivedStats.SetAtOffset(D::OFFSET_XP, 32000);
    drained->CheckLevelUpNotice(m_game->m_ruleTables);
    EXPECT_TRUE(Feedback(*drained).empty());
    EXPECT_EQ(drained->m_bLevelUp, 0);
    // The effect was made by this test, so it is taken out of the list before it is deleted;
    // otherwise the creature would keep a pointer to freed memory.
    drained->m_timedEffects.RemoveAll();
    delete drain;

    CGameSprite* dead = Fighter();
    JoinParty(dead);
    dead->m_derivedStats.SetAtOffset(D::OFFSET_XP, 32000);
    dead->m_derivedStats.SetGeneralState(CGameSprite::STATE_DEAD);
    dead->CheckLevelUpNotice(m_game->m_ruleTables);
    EXPECT_TRUE(Feedback(*dead).empty());

    CGameSprite* stranger = Fighter();
    stranger->m_baseStats.m_xp = 32000;
    Rebuild(stranger);
    EXPECT_TRUE(Feedback(*stranger).empty()) << "only party members hear it";
}

// CheckMorale first settles the stored morale and then compares it with the break. It returns 1
// while morale is above the break and 0 once it is equal or lower, as 10 against 10 and 10 against
// 9 show. With no recovery time a morale of 3 becomes 10, which still fails against a break of 10.
TEST_F(StatChecks, MoraleDriftsTowardsTenAndFailsAtTheBreak) {
    struct Case {
        const char* what;
        uint8_t morale;
        int32_t recovery;
        int32_t moraleBreak;
        // With a recovery time of 2 the step falls on ticks 30 and 60 but not on 31. Rows that are
        // not about the step use tick 1, where morale stays put.
        int32_t tick;
        int held;
        uint8_t stored;
    };
    const Case cases[] = {
        {"morale 25 reads as 20", 25, 3, 0, 1, 1, 20},
        {"without a recovery time it sits at 10", 3, 0, 10, 1, 0, 10},
        {"a step down on the recovery tick", 15, 2, 0, 60, 1, 14},
        {"a step up on the recovery tick", 4, 2, 0, 30, 1, 5},
        {"no step between", 4, 2, 0, 31, 1, 4},
        {"break 0 never fails", 0, 3, 0, 1, 1, 0},
        {"break 10 against 10 fails", 10, 3, 10, 1, 0, 10},
        {"break 9 against 10 holds", 10, 3, 9, 1, 1, 10},
        {"a negative break counts as a large one", 20, 3, -1, 1, 0, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CGameSprite* sprite = Fighter();
        sprite->m_baseStats.m_morale = c.morale;
        sprite->m_derivedStats.SetAtOffset(D::OFFSET_MORALERECOVERYTIME, c.recovery);
        sprite->m_derivedStats.SetAtOffset(D::OFFSET_MORALEBREAK, c.moraleBreak);
        sprite->m_nAIUpdateCount = c.tick;
        EXPECT_EQ(sprite->CheckMorale(), c.held);
        EXPECT_EQ(sprite->m_baseStats.m_morale, c.stored);
    }
}

TEST_F(StatChecks, AFailingMoraleHoldsInDialogueCutScenesHandedOnActionsStoneAndNightmares) {
    // Makes a new creature at each call with morale 5 against a break of 8. On tick 1 no recovery
    // step moves the 5, so the result depends only on the circumstance a case adds.
    const auto failing = [this]() {
        CGameSprite* sprite = Fighter();
        sprite->m_baseStats.m_morale = 5;
        sprite->m_derivedStats.SetAtOffset(D::OFFSET_MORALERECOVERYTIME, 3);
        sprite->m_derivedStats.SetAtOffset(D::OFFSET_MORALEBREAK, 8);
        sprite->m_nAIUpdateCount = 1;
        return sprite;
    };
    // The control case: with nothing to hold it the morale does fail, which gives the results of 1
    // below their meaning.
    EXPECT_EQ(failing()->CheckMorale(), 0);

    CGameSprite* talking = failing();
    talking->SetDialogState(1, CGameSprite::DIALOG_STATE_SPEAKER);
    EXPECT_EQ(talking->CheckMorale(), 1);

    CGameSprite* handed = failing();
    handed->m_curAction.m_flags |= 0x1;
    EXPECT_EQ(handed->CheckMorale(), 1);

    CGameSprite* stone = failing();
    stone->m_derivedStats.SetGeneralState(CGameSprite::STATE_PETRIFIED);
    EXPECT_EQ(stone->CheckMorale(), 1) << "stone sits at 10, above the break";
    EXPECT_EQ(stone->m_baseStats.m_morale, 10);

    m_game->m_bInCutSceneMode = 1;
    EXPECT_EQ(failing()->CheckMorale(), 1);
    // Cut-scene mode belongs to the game, so it is switched off again before the nightmare cases,
    // which it would otherwise hold by itself.
    m_game->m_bInCutSceneMode = 0;

    m_game->m_options.m_bNightmareMode = 1;
    CGameSprite* friendly = failing();
    friendly->m_typeAI.m_enemyAlly = T::EA_PC;
    CGameSprite* hostile = failing();
    // The cutoff value itself already falls on the side that holds, while EA_PC still fails as
    // usual.
    hostile->m_typeAI.m_enemyAlly = T::EA_GOODCUTOFF;
    EXPECT_EQ(friendly->CheckMorale(), 0);
    EXPECT_EQ(hostile->CheckMorale(), 1);
    EXPECT_EQ(hostile->m_baseStats.m_morale, 5) << "nothing is touched";
    m_game->m_options.m_bNightmareMode = 0;
}

TEST_F(StatChecks, EightHoursAwakeWithAConstitutionBonusOfOneAreFatigueLevelOne) {
    CGameSprite* member = Fighter(CON_PLAIN);
    JoinParty(member);
    member->m_nLastRestTime = 1000;
    // Eight hours of 4500 ticks are 36000 ticks, or two units of four hours. Less the Constitution
    // bonus of one unit, that is level 1.
    m_game->m_worldTimer.m_gameTime = 1000 + 8 * 4500;
    // Puts the update count on the tick at which this creature's turn comes, found from its id. On
    // another tick CheckFatigue would have nothing to show.
    member->m_nAIUpdateCount = static_cast<int32_t>(member->m_id % CGameSprite::FATIGUE_PERIOD);
    const int32_t luck = member->m_derivedStats.GetAtOffset(D::OFFSET_LUCK);
    member->CheckFatigue();
    std::vector<CMessageAddEffect*> sent = Queued<CMessageAddEffect>();
    // Asserted and not merely expected, because the next lines read the first message.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]->m_effect->m_param1, 1);
    EXPECT_EQ(sent[0]->m_effect->m_param2, 1);
    // Luck falls during the check itself, while the fatigue effect is still waiting in the queue.
    EXPECT_EQ(member->m_derivedStats.GetAtOffset(D::OFFSET_LUCK), luck - 1);
    EXPECT_TRUE(member->IsOnPortraitIconList(CGameSprite::PORTRAIT_ICON_FATIGUED));
    EXPECT_EQ(Feedback(*member), std::vector<uint32_t>{CGameSprite::FEEDBACK_FATIGUED});
    EXPECT_TRUE(Queued<CMessagePlaySound>().empty()) << "not tired enough to say so";

    // Stored fatigue equal to the level: nothing.
    DropMessages();
    member->m_baseStats.m_fatigue = 1;
    member->CheckFatigue();
    EXPECT_TRUE(Queued<CMessageAddEffect>().empty());
    EXPECT_EQ(member->m_nLastRestTime, 1000u);
}

TEST_F(StatChecks, FatigueImmunityStopsTheEffectAndEverythingThatFollowsIt) {
    CGameSprite* member = Fighter(CON_FRAIL);
    JoinParty(member);
    auto* immunity = new CGameEffect();
    immunity->m_opcode = CGameSprite::OPCODE_FATIGUE;
    // Makes the immunity go by the opcode alone, so the amount in the fatigue effect plays no
    // part.
    immunity->m_matchOpcodeOnly = 1;
    member->m_derivedStats.m_cImmunitiesEffect.AddTail(immunity);
    member->m_nLastRestTime = 0;
    // Ten units without rest and no Constitution bonus give level 10, enough for effect, Luck
    // penalty, icon and voice. Their absence below is thus due to the immunity.
    m_game->m_worldTimer.m_gameTime = 10 * CGameSprite::TICKS_PER_FATIGUE_UNIT;
    member->m_nAIUpdateCount = static_cast<int32_t>(member->m_id % CGameSprite::FATIGUE_PERIOD);
    const int32_t luck = member->m_derivedStats.GetAtOffset(D::OFFSET_LUCK);
    DropMessages();
    member->CheckFatigue();
    EXPECT_TRUE(Queued<CMessageAddEffect>().empty());
    EXPECT_TRUE(Queued<CMessagePlaySound>().empty());
    EXPECT_EQ(member->m_derivedStats.GetAtOffset(D::OFFSET_LUCK), luck);
    EXPECT_FALSE(member->IsOnPortraitIconList(CGameSprite::PORTRAIT_ICON_FATIGUED));
}

TEST_F(StatChecks, TheQuietModesKeepTheIconAndLineBackAndAPendingInteractionTheVoice) {
    // In the first four modes the icon and the feedback line stay back; mode 0 is the ordinary
    // case that shows both.
    for (uint32_t mode : {386u, 1282u, 65902u, 196974u, 0u}) {
        SCOPED_TRACE(mode);
        CGameSprite* member = Fighter(CON_FRAIL);
        JoinParty(member);
        m_game->m_cGameSave.m_inputMode = mode;
        member->m_nLastRestTime = 0;
        m_game->m_worldTimer.m_gameTime = 10 * CGameSprite::TICKS_PER_FATIGUE_UNIT;
        member->m_nAIUpdateCount = static_cast<int32_t>(member->m_id % CGameSprite::FATIGUE_PERIOD);
        // JoinParty has run by now, so the counts below hold only what CheckFatigue sends for this
        // member.
        DropMessages();
        member->CheckFatigue();
        EXPECT_EQ(Queued<CMessageAddEffect>().size(), 1u) << "the effect goes out in every mode";
        EXPECT_EQ(member->IsOnPortraitIconList(CGameSprite::PORTRAIT_ICON_FATIGUED), mode == 0);
        EXPECT_EQ(Feedback(*member).size(), mode == 0 ? 1u : 0u);
        EXPECT_EQ(Queued<CMessagePlaySound>().size(), 1u) << "past six levels the voice comes all the same";
    }
    m_game->m_cGameSave.m_inputMode = 0;
    // The game time is still that of the loop, so this member is just as tired as the earlier ones
    // and the pending interaction is the only thing that can silence it.
    m_app->m_pEngineWorld->m_nPendingInteraction = 2;
    CGameSprite* member = Fighter(CON_FRAIL);
    JoinParty(member);
    member->m_nLastRestTime = 0;
    member->m_nAIUpdateCount = static_cast<int32_t>(member->m_id % CGameSprite::FATIGUE_PERIOD);
    DropMessages();
    member->CheckFatigue();
    EXPECT_EQ(Queued<CMessageAddEffect>().size(), 1u);
    EXPECT_TRUE(Queued<CMessagePlaySound>().empty()) << "an interaction about to be spoken holds the voice";
}

TEST_F(StatChecks, ASwitchOfModalStateEndsTheOldOneBeforeTheNewOneBegins) {
    struct Case {
        uint8_t from;
        uint8_t to;
        std::vector<uint32_t> feedback;
    };
    // The lists are compared in order. Going from 1 to 5 gives 58 and then 57, while leaving or
    // entering by way of 0 gives a single code, and setting the state already held gives none.
    const Case cases[] = {
        {1, 5, {58, 57}}, {5, 1, {58, 57}}, {0, 4, {54}}, {4, 0, {55}},
        {2, 3, {53}},     {3, 2, {23}},     {3, 3, {}},   {0, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.from) << " to " << int(c.to));
        CGameSprite* sprite = Fighter();
        // Written directly, so that entering the starting state leaves no feedback of its own.
        sprite->m_nModalState = c.from;
        sprite->SetModalState(c.to, 0);
        EXPECT_EQ(Feedback(*sprite), c.feedback);
        EXPECT_EQ(sprite->m_nModalState, c.to);
    }
}
