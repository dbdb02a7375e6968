/*
 * Drives a creature's work per tick through AIUpdate, UpdateSequence and BroadcastState and checks
 * the state left behind. The first half covers when the AI runs, the pause, the dice, voices,
 * expiry, walking and the hourly schedule; the second covers animation sequences, flashes, blood,
 * selection, list moves and state updates. Tests write the state they need straight into the
 * creature's fields and fix the random draws with UseRandom where the outcome hangs on them. Table
 * cases share one world, so many of them take their creature off the map before the next case uses
 * the same cell.
 */
#include "SpriteWorldTest.h"
#include "TestAnimation.h"
#include "app/Quorin.h"
#include "fx/cblood.h"
#include "net/cmessagecreature.h"
#include "script/caitrigger.h"

#include <gtest/gtest.h>

namespace {

// A creature whose AI process only counts its runs, and which records who cleared its AI.
class CCountingSprite : public CGameSprite {
  public:
    // The base version is not called, so no script or action can change the state a test has set
    // up.
    void ProcessAI() override { ++m_runs; }
    // The id is recorded and the call then goes on to the base class, so the real clearing still
    // happens.
    void ClearAI(uint8_t keep) override {
        s_cleared.push_back(m_id);
        CGameSprite::ClearAI(keep);
    }
    int m_runs = 0;
    // Static, because an update may remove the creature, and its members could not be read
    // afterwards. The list therefore outlives each test and SetUp has to empty it.
    static inline std::vector<int32_t> s_cleared;
};

class Tick : public CSpriteWorldTest {
  protected:
    void SetUp() override {
        CSpriteWorldTest::SetUp();
        CCountingSprite::s_cleared.clear();
        // ENGINE_MODE is global to the program. It is saved here and put back in TearDown, so a
        // test that changes it does not affect those that follow.
        m_engineMode = CQuorin::ENGINE_MODE;
    }
    void TearDown() override {
        CQuorin::ENGINE_MODE = m_engineMode;
        CSpriteWorldTest::TearDown();
    }
    // Updates counter 0.. count - 1 as the area would run them; the ticks that ran the AI.
    static int Run(CCountingSprite* sprite, int count) {
        // Only the runs made by this call count, so a creature can be driven more than once.
        const int before = sprite->m_runs;
        for (int counter = 0; counter < count; ++counter) {
            // DoAIUpdate decides from the counter whether this update is the creature's turn.
            // Calling AIUpdate directly, as later tests do, skips that decision and always runs
            // the tick.
            if (sprite->DoAIUpdate(0, counter)) sprite->AIUpdate();
        }
        return sprite->m_runs - before;
    }
    // Far from the view's corner, where the empty viewport is.
    const CPoint FAR_CELL = CPoint(40, 40);
    int32_t m_engineMode = 0;
};

TEST_F(Tick, HastedCreaturesRunEveryUpdateNormalEverySecondSlowedEveryFourth) {
    struct Case {
        uint8_t speed;
        int runs;
    };
    // Over 16 updates a hasted creature runs 16 times, a normal one 16 / 2 = 8 times and a slowed
    // one 16 / 4 = 4 times.
    const Case cases[] = {
        {CGameObject::AI_SPEED_HASTED, 16}, {CGameObject::AI_SPEED_NORMAL, 8}, {CGameObject::AI_SPEED_SLOWED, 4}};
    for (const Case& c : cases) {
        auto* sprite = Creature<CCountingSprite>(FAR_CELL, PC);
        JoinParty(sprite);
        sprite->m_AISpeed = c.speed;
        EXPECT_EQ(Run(sprite, 16), c.runs) << int(c.speed);
        m_game->m_nCharacters = 0;
    }
}

TEST_F(Tick, UnseenNeutralsOffScreenRunEveryThirdTimeAndNotAtAllInABattleWithoutTriggers) {
    struct Case {
        const char* what;
        uint8_t enemyAlly;
        bool battle;
        bool trigger;
        int runs;
    };
    // Of 30 updates a neutral gets 30 / 3 = 10, or none while the battle counter is above 0 and no
    // trigger is pending. A pending trigger brings back the 10, not the full 30. Enemies and the
    // ally are not thinned out.
    const Case cases[] = {
        {"neutral in a battle", NEUTRAL, true, false, 0},
        {"neutral with a trigger in a battle", NEUTRAL, true, true, 10},
        {"neutral in peace", NEUTRAL, false, false, 10},
        {"enemy in a battle", CAIObjectType::EA_ENEMY, true, false, 30},
        {"ally in peace", 10, false, false, 30},
    };
    for (const Case& c : cases) {
        m_area->m_battleSongCounter = c.battle ? 5 : 0;
        auto* sprite = Creature<CCountingSprite>(FAR_CELL, c.enemyAlly);
        // Hasted creatures lose no update to their speed, so whatever is missing from the 30 comes
        // from the rule under test.
        sprite->m_AISpeed = CGameObject::AI_SPEED_HASTED;
        // A trigger left over from the creature's making would turn the expected 0 runs in a
        // battle into 10.
        sprite->ClearTriggers();
        if (c.trigger) sprite->m_pendingTriggers.AddTail(new CAITrigger(CAITrigger::RECEIVEDORDER, 0));
        EXPECT_EQ(Run(sprite, 30), c.runs) << c.what;
        sprite->RemoveObjectSearch();
    }
}

TEST_F(Tick, PausedTheAIStillRunsButDiceBumpsAndVisibilityWaitForTime) {
    ExploreArea(true);
    auto* viewer = Creature<CCountingSprite>(CPoint(20, 20), PC);
    JoinParty(viewer);
    // The viewer at (20, 20) is entered in the visibility map so that the sprite two cells away
    // counts as seen when it first looks.
    m_area->m_visibility.AddCharacter(viewer->m_pos, viewer->m_id, viewer->GetVisibleTerrainTable(), 10, nullptr);
    viewer->m_visualRange = 10;
    auto* sprite = Creature<CCountingSprite>(CPoint(22, 20));
    sprite->m_nBumpCount = 5;
    sprite->m_ptBumpReturn = CPoint(22, 21);
    uint8_t rolls[9];
    std::copy(std::begin(sprite->m_rolls), std::end(sprite->m_rolls), rolls);
    m_game->m_worldTimer.StopTime();
    sprite->AIUpdate();
    EXPECT_EQ(sprite->m_runs, 1);
    // The first paused tick still looks once and sets the countdown. Setting it to 0 afterwards
    // shows whether a later paused tick looks again.
    EXPECT_EQ(sprite->m_nVisibleCountdown, 4 * CGameObject::VISIBLE_DELAY + 4);
    // Seen once in this pause: later paused ticks do not look again.
    sprite->m_nVisibleCountdown = 0;
    // The largest draw is fixed before the paused ticks. If they rolled, the dice would differ
    // from the saved copy unless that copy already held the same values.
    UseRandom(0x7FFF);
    for (int tick = 0; tick < 3; ++tick)
        sprite->AIUpdate();
    EXPECT_EQ(sprite->m_runs, 4);
    EXPECT_EQ(sprite->m_nVisibleCountdown, 0);
    EXPECT_EQ(sprite->m_nBumpCount, 5);
    EXPECT_TRUE(std::equal(std::begin(rolls), std::end(rolls), std::begin(sprite->m_rolls)));
    m_game->m_worldTimer.StartTime();
    sprite->AIUpdate();
    EXPECT_EQ(sprite->m_nBumpCount, 4);
    // A running tick rolls the wild-magic dice; the effect dice wait for the next effect pass.
    EXPECT_TRUE(std::equal(rolls, rolls + 7, sprite->m_rolls));
    // The largest draw on a die of 20 gives (32767 x 20) >> 15 = 19. Entries 7 and 8 are the
    // wild-magic dice, while entries 0 to 6 belong to the effect pass and are still the saved
    // ones.
    EXPECT_EQ(sprite->m_rolls[7], 19);
    EXPECT_EQ(sprite->m_rolls[8], 19);
    // A running tick clears the mark, so the next pause gets its one look again.
    EXPECT_EQ(sprite->m_bPausedVisibilityChecked, 0);
}

// The dice an effect meets when it is added are those the last effect pass drew, the saving
// throws among them: ticks between passes do not roll them again.
TEST_F(Tick, TheEffectDiceChangeOnlyWithAnEffectPass) {
    CGameSprite* creature = Creature<CGameSprite>(FAR_CELL);
    creature->m_AISpeed = CGameObject::AI_SPEED_HASTED;
    int passes = 0;
    for (int tick = 0; tick < 64; ++tick) {
        // Entries 0 to 6 are the effect dice, and the first five of them must match the saving
        // throws after every tick. The wild-magic dice at 7 and 8 are left out because every
        // running tick rolls them.
        uint8_t before[7];
        std::copy(creature->m_rolls, creature->m_rolls + 7, before);
        const uint8_t savesBefore[5] = {creature->m_savingThrowRolls[0], creature->m_savingThrowRolls[1],
                                        creature->m_savingThrowRolls[2], creature->m_savingThrowRolls[3],
                                        creature->m_savingThrowRolls[4]};
        creature->AIUpdate();
        EXPECT_TRUE(std::equal(creature->m_rolls, creature->m_rolls + 5, creature->m_savingThrowRolls))
            << "the saves an effect is added with are the pass's, at tick " << tick;
        // A pass is recognised by a change in any of the five saving throws. On a tick without
        // one, all seven effect dice must be as they were before the update.
        const bool passed = !std::equal(savesBefore, savesBefore + 5, creature->m_savingThrowRolls);
        if (passed) ++passes;
        if (!passed) {
            EXPECT_TRUE(std::equal(before, before + 7, creature->m_rolls)) << "no pass, no new dice at tick " << tick;
        }
    }
    // Without this check the test would also succeed if no pass ever ran and the dice simply never
    // changed.
    EXPECT_GT(passes, 0) << "the creature's own effect passes drew new dice";
}

TEST_F(Tick, TheExistenceVoiceOddsComeFromTheStatisticOrTheEngineMode) {
    struct Case {
        int32_t mode;
        // A statistic of 0 leaves the odds to the engine mode, a positive one replaces them and -1
        // silences the creature even on a draw of 0. With 495, draw 66 gives 32670 >> 15 = 0 and
        // it speaks; draw 67 gives 33165 >> 15 = 1 and it does not. With 10, the last speaking
        // draw is 3276.
        int32_t odds;
        int random;
        int16_t countdown;
        uint32_t inputMode;
        bool speaks;
    };
    // One in 495 (1485 in engine mode 1): (r x p) >> 15 must be 0.
    const Case cases[] = {
        {0, 0, 66, 5, 0, true},   {0, 0, 67, 5, 0, false},     {1, 0, 22, 5, 0, true},     {1, 0, 23, 5, 0, false},
        {0, -1, 0, 5, 0, false},  {0, 10, 3276, 5, 0, true},   {0, 10, 3277, 5, 0, false}, {0, 0, 0, 0, 0, false},
        {0, 0, 0, 5, 386, false}, {0, 0, 0, 5, 196974, false}, {2, 0, 66, 5, 0, true},
    };
    for (const Case& c : cases) {
        CQuorin::ENGINE_MODE = c.mode;
        m_game->m_cGameSave.m_inputMode = c.inputMode;
        auto* sprite = Creature<CCountingSprite>(FAR_CELL);
        sprite->m_derivedStats.SetAtOffset(CGameSprite::STAT_EXISTANCE_ODDS, c.odds);
        // A countdown of 0 means the creature is not seen, and it then stays silent whatever the
        // draw.
        sprite->m_nVisibleCountdown = c.countdown;
        UseRandom(c.random);
        sprite->AIUpdate();
        EXPECT_EQ(sprite->m_nLastVoice, c.speaks ? CGameSprite::SOUND_EXISTANCE : -1)
            << c.mode << " " << c.odds << " " << c.random << " " << c.inputMode;
        sprite->RemoveObjectSearch();
    }
}

TEST_F(Tick, CreaturesExpireOnlyUnseenAndEscapersEndTheirEscapeFirst) {
    // The removal time must be strictly below the game time: at 100, a creature due at 50 goes and
    // one due at exactly 100 stays.
    m_game->m_worldTimer.m_gameTime = 100;
    struct Case {
        uint32_t removalTime;
        int32_t active;
        int16_t countdown;
        int16_t action;
        bool removed;
        bool cleared;
    };
    // An active creature that is still seen (countdown 3) outlives its time, but an inactive one
    // goes even with that countdown. Only the three escape actions call ClearAI on the way out; a
    // plain move does not.
    const Case cases[] = {
        {50, 1, 0, CAIAction::NO_ACTION, true, false},
        {50, 1, 3, CAIAction::NO_ACTION, false, false},
        {50, 0, 3, CAIAction::NO_ACTION, true, false},
        {100, 1, 0, CAIAction::NO_ACTION, false, false},
        {50, 1, 0, CGameSprite::ACTION_ESCAPEAREA, true, true},
        {50, 1, 0, CGameSprite::ACTION_ESCAPEAREADESTROY, true, true},
        {50, 1, 0, CGameSprite::ACTION_ESCAPEAREA_OBJECT, true, true},
        {50, 1, 0, CAIAction::MOVETOPOINT, true, false},
    };
    for (const Case& c : cases) {
        auto* sprite = Creature<CCountingSprite>(FAR_CELL);
        // The update may remove the creature, so its id is kept and the outcome is read through
        // FindByHandle, not through the pointer.
        const int32_t id = sprite->m_id;
        sprite->m_removalTime = c.removalTime;
        sprite->m_active = c.active;
        sprite->m_nVisibleCountdown = c.countdown;
        sprite->m_curAction.m_actionId = c.action;
        // Emptied just before the update, so that clearing done while the creature was set up does
        // not count.
        CCountingSprite::s_cleared.clear();
        sprite->AIUpdate();
        EXPECT_EQ(CGameSprite::FindByHandle(id) == nullptr, c.removed) << c.removalTime << " " << c.countdown;
        EXPECT_EQ(!CCountingSprite::s_cleared.empty(), c.cleared) << c.action;
        if (c.removed) {
            // The footprint left with it.
            EXPECT_EQ(Dynamic(FAR_CELL), 0);
        } else {
            // A creature that stayed still marks its cell, and would block the footprint check of
            // a later case.
            sprite->RemoveObjectSearch();
        }
    }
}

TEST_F(Tick, ReadyAndWalkingCreaturesWalkUnlessADialogueHoldsThem) {
    auto* sprite = Creature<CCountingSprite>(CPoint(5, 5));
    const std::vector<int32_t> steps = Steps({CPoint(5, 5), CPoint(9, 5)});
    ASSERT_TRUE(sprite->SetPath(steps.data(), 2));
    sprite->AIUpdate();
    // The walk starts at (88, 66), the centre of cell (5, 5), and one tick moves the creature 8
    // along x.
    EXPECT_EQ(sprite->m_pos, CPoint(88 + 8, 66));
    sprite->m_nDialogWait = 10;
    sprite->m_bInDialog = 1;
    sprite->AIUpdate();
    // The dialogue holds it at 96 although its path is not finished, and one sequence message is
    // queued for the stop.
    EXPECT_EQ(sprite->m_pos, CPoint(96, 66));
    EXPECT_EQ(Queued<CMessageSetSequence>().size(), 1u);
    // A creature whose statistic lets it walk while it waits walks on.
    sprite->m_derivedStats.SetAtOffset(CGameSprite::STAT_DIALOG_WALK, 1);
    sprite->AIUpdate();
    EXPECT_EQ(sprite->m_pos, CPoint(104, 66));
}

} // namespace

namespace {

TEST(TickRules, TheScheduleIsReadHalfAnHourAhead) {
    struct Case {
        uint32_t worldTime;
        int hour;
    };
    // The results fit (time + 2250) / 4500, wrapped at 24. Time 2249 gives 4499 / 4500 = 0 and
    // 2250 gives 1. Time 105750 gives 24, which wraps to 0, and a time past the day's 108000 wraps
    // in the same way.
    const Case cases[] = {{0, 0},     {2249, 0},  {2250, 1},    {20249, 4},  {20250, 5},
                          {24749, 5}, {24750, 6}, {105749, 23}, {105750, 0}, {108000 + 2250, 1}};
    for (const Case& c : cases)
        EXPECT_EQ(CGameSprite::ScheduleHour(c.worldTime), c.hour) << c.worldTime;
}

TEST_F(Tick, UnscheduledCreaturesLeaveTheMapUnseenAndComeBackAtTheirHour) {
    auto* sprite = Creature<CCountingSprite>(FAR_CELL);
    // Bit 5 stands for hour 5, so with the half hour's lead the creature belongs on the map from
    // time 20250 to 24749.
    sprite->m_schedule = 1u << 5;
    const std::vector<int32_t> steps = Steps({FAR_CELL, CPoint(45, 40)});
    ASSERT_TRUE(sprite->SetPath(steps.data(), 2));
    // Seen, it stays although its hour has passed.
    m_game->m_worldTimer.m_gameTime = 24750;
    sprite->m_nVisibleCountdown = 2;
    sprite->AIUpdate();
    EXPECT_EQ(sprite->m_active, 1);
    sprite->m_nVisibleCountdown = 0;
    sprite->AIUpdate();
    EXPECT_EQ(sprite->m_active, 0);
    // Leaving the map drops the path as well, so it does not resume an old walk when it comes
    // back.
    EXPECT_EQ(sprite->m_pPath, nullptr);
    EXPECT_EQ(Dynamic(FAR_CELL), 0);
    // Half an hour before its hour it is back, on the map again.
    m_game->m_worldTimer.m_gameTime = 20249;
    // An inactive creature still has to be updated, since it is its own AIUpdate that brings it
    // back.
    sprite->AIUpdate();
    EXPECT_EQ(sprite->m_active, 0);
    m_game->m_worldTimer.m_gameTime = 20250;
    sprite->AIUpdate();
    EXPECT_EQ(sprite->m_active, 1);
    EXPECT_NE(Dynamic(FAR_CELL), 0);
}

} // namespace

// -- The sequences, flashes, blood and the end of a death --

namespace {

// Calls UpdateSequence directly in most tests, so one call is one tick of the animation and the
// rest of AIUpdate cannot interfere.
class TickSequence : public CSpriteWorldTest {
  protected:
    // A creature that never runs its AI, with animations of `frames` frames per sequence.
    CCountingSprite* Sprite(const CPoint& cell, int frames = 3) {
        auto* sprite = Creature<CCountingSprite>(cell);
        KitAnimation(sprite)->m_nSequenceFrames = frames;
        return sprite;
    }
    // Ticks of the sequence machine until the sequence changes (at most limit); the ticks taken.
    static int UntilChange(CGameSprite* sprite, int limit = 50) {
        // The tick on which the sequence changes is counted too, and -1 tells that it never
        // changed within the limit.
        const int16_t start = sprite->m_nSequence;
        for (int tick = 1; tick <= limit; ++tick) {
            sprite->UpdateSequence(false);
            if (sprite->m_nSequence != start) return tick;
        }
        return -1;
    }
};

} // namespace

TEST_F(TickSequence, OneShotSequencesPlayTheirFramesAndGiveWayToTheNext) {
    struct Case {
        const char* what;
        int16_t sequence;
        bool reverseAwake;
        bool path;
        int16_t next;
        int ticks; // with 3 frames: two advances, then the change on the last frame
    };
    const Case cases[] = {
        {"attack", CGameSprite::SEQ_ATTACK, false, false, CGameSprite::SEQ_READY, 3},
        {"cast", CGameSprite::SEQ_CAST, false, false, CGameSprite::SEQ_READY, 3},
        {"emerge", CGameSprite::SEQ_EMERGE, false, false, CGameSprite::SEQ_READY, 3},
        {"awake", CGameSprite::SEQ_AWAKE, false, false, CGameSprite::SEQ_READY, 3},
        {"awake played backwards from its last frame", CGameSprite::SEQ_AWAKE, true, false, CGameSprite::SEQ_READY, 3},
        {"damage standing", CGameSprite::SEQ_DAMAGE, false, false, CGameSprite::SEQ_READY, 3},
        {"damage on a path", CGameSprite::SEQ_DAMAGE, false, true, CGameSprite::SEQ_WALK, 3},
        {"hide", CGameSprite::SEQ_HIDE, false, false, CGameSprite::SEQ_HEAD_TURN, 3},
        {"die", CGameSprite::SEQ_DIE, false, false, CGameSprite::SEQ_TWITCH, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CCountingSprite* sprite = Sprite(CPoint(10, 10));
        KitAnimation(sprite)->m_bAwakePlayInReverse = c.reverseAwake;
        if (c.path) {
            const std::vector<int32_t> steps = Steps({CPoint(10, 10), CPoint(12, 10)});
            ASSERT_TRUE(sprite->SetPath(steps.data(), 2));
        }
        // SetSequence turns an attack into the swing of the weapon held (without one the ready
        // stance); the tick's part is the attack once shown.
        if (c.sequence == CGameSprite::SEQ_ATTACK)
            sprite->m_nSequence = sprite->m_animation->SetSequence(c.sequence);
        else
            sprite->SetSequence(c.sequence);
        // A backwards awakening starts on its last frame.
        if (c.reverseAwake) KitAnimation(sprite)->m_nFrame = 2;
        // Forwards, the frames go 0, 1, 2 and the third tick changes the sequence. Backwards they
        // go 2, 1, 0, so the count is the same.
        EXPECT_EQ(UntilChange(sprite), c.ticks);
        EXPECT_EQ(sprite->m_nSequence, c.next);
        if (c.sequence == CGameSprite::SEQ_DAMAGE) {
            EXPECT_EQ(sprite->m_bDamageRecovered, 1);
            EXPECT_EQ(sprite->m_bDamageIndicator, 0) << "the hurt ends with its sequence";
        }
        // The next case puts its creature on the same cell (10, 10).
        sprite->RemoveFromArea();
    }
}

TEST_F(TickSequence, SleepHoldsItsLastFrameAndAttackSwingsAreLeftToTheAttack) {
    CCountingSprite* sprite = Sprite(CPoint(10, 10), 4);
    sprite->SetSequence(CGameSprite::SEQ_SLEEP);
    // Ten ticks are well past the four frames, so a sequence that looped or gave way would show
    // it. The frame must stay at 3, the last index.
    for (int tick = 0; tick < 10; ++tick)
        sprite->UpdateSequence(false);
    EXPECT_EQ(sprite->m_nSequence, CGameSprite::SEQ_SLEEP);
    EXPECT_EQ(KitAnimation(sprite)->m_nFrame, 3);
    sprite->SetSequence(CGameSprite::SEQ_ATTACK_JAB);
    sprite->UpdateSequence(false);
    EXPECT_EQ(KitAnimation(sprite)->m_nFrame, 0);
    EXPECT_EQ(sprite->m_nSequence, CGameSprite::SEQ_ATTACK_JAB);
}

TEST_F(TickSequence, ADeathEndsInZeroToSixTwitchesSpacedAtRandomThenAFlaggedCorpseLeaves) {
    // The largest draw gives 3 + 3 twitches.
    UseRandom(0x7FFF);
    CCountingSprite* corpse = Sprite(CPoint(10, 10), 2);
    corpse->m_generalState |= CGameSprite::STATE_DEAD;
    // Flag 0x2 is what makes the corpse leave the area at the end. The second corpse below is not
    // given it.
    corpse->m_baseStats.m_flags |= 0x2;
    corpse->m_bDeathFlash = 1;
    corpse->SetSequence(CGameSprite::SEQ_DIE);
    // With two frames the first tick advances to frame 1 and the second turns the death into
    // twitching. That change also draws the number of twitches and turns the pending death flash
    // into a hit point flash of 128.
    corpse->UpdateSequence(false);
    corpse->UpdateSequence(false);
    ASSERT_EQ(corpse->m_nSequence, CGameSprite::SEQ_TWITCH);
    EXPECT_EQ(corpse->m_nTwitches, 6);
    EXPECT_EQ(corpse->m_nHpFlash, 128);
    EXPECT_EQ(corpse->m_bDeathFlash, 0);
    // At the end of a twitch cycle a draw of 1 in 10 spends a twitch; others hold the frame.
    KitAnimation(corpse)->m_nFrame = 1;
    corpse->UpdateSequence(false);
    EXPECT_EQ(corpse->m_nTwitches, 6);
    EXPECT_EQ(KitAnimation(corpse)->m_nFrame, 1);
    // A draw of 0 always meets the 1 in 10 chance, so each finished cycle now spends a twitch.
    UseRandom(0);
    const int32_t id = corpse->m_id;
    // The handle is looked up before each tick because the corpse may be gone after the one
    // before.
    for (int tick = 0; tick < 20 && CGameSprite::FindByHandle(id) != nullptr; ++tick)
        corpse->UpdateSequence(false);
    EXPECT_EQ(CGameSprite::FindByHandle(id), nullptr) << "the flagged corpse leaves once its twitches are spent";
    EXPECT_EQ(Dynamic(CPoint(10, 10)), 0);

    CCountingSprite* kept = Sprite(CPoint(20, 10), 2);
    kept->m_generalState |= CGameSprite::STATE_DEAD;
    kept->SetSequence(CGameSprite::SEQ_TWITCH);
    for (int tick = 0; tick < 5; ++tick)
        kept->UpdateSequence(false);
    EXPECT_NE(CGameSprite::FindByHandle(kept->m_id), nullptr) << "an unflagged corpse stays";
}

TEST(TickRules, ThePickedPulseRisesToRedClimbsToWhiteAndFades) {
    struct Case {
        int32_t phase;
        uint32_t red, other;
    };
    // Up to phase 5 red grows by 51 and the other two colours by 6 a step. Then red stays at 255
    // while the others climb by 45, from 30 to 255 at phase 10. The way down mirrors the way up:
    // phase 11 equals phase 9 with 30 + 4 x 45 = 210, and phase 19 equals phase 1.
    const Case cases[] = {{0, 0, 0},      {1, 51, 6},     {4, 204, 24},  {5, 255, 30},  {6, 255, 75},
                          {10, 255, 255}, {11, 255, 210}, {15, 255, 30}, {16, 204, 24}, {19, 51, 6}};
    for (const Case& c : cases)
        EXPECT_EQ(CGameSprite::PulseColor(c.phase), c.red | (c.other << 8) | (c.other << 16)) << c.phase;
}

TEST_F(TickSequence, FlashesFadeAndBloodThatHasEndedIsRemoved) {
    auto* sprite = Creature<CCountingSprite>(CPoint(20, 20), PC);
    JoinParty(sprite);
    sprite->m_nHpFlash = 12;
    sprite->m_nPulseFlash = 2;
    sprite->m_nPortraitHurtLevel = 12;
    sprite->m_lBlood.AddTail(new CBlood(nullptr, 20, 20, 10, 0, CBlood::EXPLODING_DEATH, 20));
    sprite->m_lBlood.AddTail(new CBlood(nullptr, 20, 20, 10, 0, CBlood::SQUIRT_HIGH, 20));
    // The pulse repeats every 20 frames, so frame 26 shows the colour of phase 6.
    m_app->m_nFrameCount = 26;
    sprite->AIUpdate();
    EXPECT_EQ(sprite->m_nHpFlash, 7);
    EXPECT_EQ(sprite->m_nPulseFlash, 1);
    EXPECT_EQ(sprite->m_nPortraitHurtLevel, 7) << "the portrait's hurt red fades by 5 an update";
    EXPECT_EQ(sprite->m_pulseColor, CGameSprite::PulseColor(6));
    EXPECT_EQ(sprite->m_lBlood.GetCount(), 1) << "the spray without particles went at once";
    sprite->AIUpdate();
    sprite->AIUpdate();
    // From 12 the flash goes to 7, then 2, and the third update would reach -3 but stops at 0.
    EXPECT_EQ(sprite->m_nHpFlash, 0) << "never below 0";
    EXPECT_EQ(sprite->m_nPulseFlash, 0);
    EXPECT_EQ(sprite->m_nPortraitHurtLevel, 0);
    // The spray's drops fly, land, splash and end within a few dozen ticks.
    for (int tick = 0; tick < 200 && !sprite->m_lBlood.IsEmpty(); ++tick)
        sprite->AIUpdate();
    EXPECT_TRUE(sprite->m_lBlood.IsEmpty());
}

TEST_F(TickSequence, ASelectedMemberSeeingByInfravisionCountsWhileTheOptionIsOnOrItIsSelectedAlone) {
    auto* first = Creature<CCountingSprite>(CPoint(20, 20), PC);
    auto* second = Creature<CCountingSprite>(CPoint(30, 20), PC);
    JoinParty(first);
    JoinParty(second);
    first->m_derivedStats.SetGeneralState(CGameSprite::STATE_INFRAVISION);
    // With the option off, only being selected alone can make the creature count, which is what
    // adding and removing the second member tests.
    m_game->m_options.m_bInfravision = 0;
    m_game->m_group.Add(first);
    m_game->m_group.Add(second);
    first->AIUpdate();
    EXPECT_EQ(m_area->m_nInfravisionCount, 0) << "two selected, option off";
    m_game->m_group.Remove(second);
    first->AIUpdate();
    EXPECT_EQ(m_area->m_nInfravisionCount, 1);
    first->AIUpdate();
    EXPECT_EQ(m_area->m_nInfravisionCount, 1) << "counted once";
    // The state is set as a whole, so infravision is named again; otherwise the count would drop
    // for want of it and not because of sleep.
    first->m_derivedStats.SetGeneralState(CGameSprite::STATE_INFRAVISION | CGameSprite::STATE_SLEEPING);
    first->AIUpdate();
    EXPECT_EQ(m_area->m_nInfravisionCount, 0) << "asleep it sees nothing";
    second->AIUpdate();
    EXPECT_EQ(m_area->m_nInfravisionCount, 0) << "the other member does not see by infravision";
}

TEST_F(TickSequence, RemovingItselfTheCreatureLeavesTheSelectionAndAGlobalOneForgetsItsArea) {
    auto* sprite = Creature<CCountingSprite>(CPoint(20, 20), PC);
    sprite->m_bGlobal = 1;
    // The creature must survive its removal, since its fields are read after the update.
    sprite->m_bDestroyOnRemoval = 0;
    m_game->m_group.Add(sprite);
    sprite->m_bSelected = 1;
    sprite->m_bEscapingArea = 1;
    sprite->m_bRemoveSelf = 1;
    // Its area must be valid beforehand, or the check at the end would prove nothing.
    ASSERT_TRUE(sprite->m_currentArea.IsValid());
    sprite->AIUpdate();
    EXPECT_EQ(sprite->m_pArea, nullptr);
    EXPECT_FALSE(m_game->m_group.InList(sprite->m_id));
    EXPECT_EQ(sprite->m_bSelected, 0);
    EXPECT_EQ(sprite->m_bEscapingArea, 0);
    EXPECT_FALSE(sprite->m_currentArea.IsValid());
}

TEST_F(TickSequence, AnOrderedMoveToTheBackListLaysASleeperDown) {
    CCountingSprite* sprite = Sprite(CPoint(20, 20));
    sprite->m_bMoveToBack = 1;
    sprite->AIUpdate();
    // The update takes up the order and clears its flag. The lists are sorted before the creature
    // is looked for in the back list.
    m_area->SortLists();
    EXPECT_EQ(sprite->m_bMoveToBack, 0);
    EXPECT_EQ(sprite->GetVertListType(), CGameObject::LIST_BACK);
    EXPECT_NE(m_area->m_lVertSortBack.Find(sprite->m_id), nullptr);
    sprite->m_bMoveToFront = 1;
    sprite->AIUpdate();
    m_area->SortLists();
    EXPECT_EQ(sprite->GetVertListType(), CGameObject::LIST_FRONT);
}

TEST_F(TickSequence, OwedStateGoesOutAtOnceButChangedEffectsSettleFirst) {
    OpenSession(true);
    CCountingSprite* sprite = Sprite(CPoint(20, 20));
    sprite->m_remotePlayerID = HOST_PLAYER;
    // Ticks until the owed update went out (-1: not within limit).
    const auto untilSent = [sprite](int limit) {
        for (int tick = 1; tick <= limit; ++tick) {
            sprite->BroadcastState(true);
            if (sprite->m_bSpriteUpdateOwed == 0) return tick;
        }
        return -1;
    };
    // Hit points that differ from the last ones sent go out at once, as the end of this test
    // shows, so they are made equal to let the other waits be measured.
    sprite->m_lastSentHp = sprite->m_baseStats.m_hitPoints;
    sprite->m_bEffectsChanged = 0;
    sprite->m_bSpriteUpdateHold = 0;
    sprite->m_bSpriteUpdateOwed = 1;
    EXPECT_EQ(untilSent(40), 1);
    sprite->m_bSpriteUpdateOwed = 1;
    sprite->m_bSpriteUpdateHold = 1;
    EXPECT_EQ(untilSent(40), 5) << "held: the timer passes 2 first";
    sprite->m_bEffectsChanged = 1;
    sprite->m_bSpriteUpdateOwed = 1;
    EXPECT_EQ(untilSent(40), 16) << "changed effects wait until the timer passes 14";
    // Sending sets the timer back to 0, so the next wait is counted from the start.
    EXPECT_EQ(sprite->m_nSpriteUpdateTimer, 0);
    // Only the hit points change here. The test does not lower the hold it raised earlier, and the
    // update still goes out on the first tick.
    sprite->m_baseStats.m_hitPoints = static_cast<int16_t>(sprite->m_baseStats.m_hitPoints - 3);
    sprite->m_bSpriteUpdateOwed = 1;
    EXPECT_EQ(untilSent(40), 1) << "hit points go out at once";
    EXPECT_EQ(sprite->m_lastSentHp, sprite->m_baseStats.m_hitPoints);
}
