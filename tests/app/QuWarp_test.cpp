/*
 * Checks how CQuorin switches between engines, how a CWarp drives its timers, how key records take
 * their repeat settings and what a plain engine answers by default. Recording subclasses stand in
 * for real engines and timers: their callbacks log the order of events and, on request, switch
 * engines, stop timers or delete them from inside the call. The engine tests share one application
 * and one journal, so calls to different engines can be compared in sequence. The timer tests need
 * no application and advance time only by calling TimerUpdate.
 */
#include "app/QuWarp.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Quorin.h"

namespace {

// An engine that writes what happens to it into a shared journal, and notes whether the
// application called it in the middle of a switch.
class CJournalEngine : public CWarp {
  public:
    // Keeps a reference to the journal, so it must outlive the engine. Sharing one vector is what
    // makes the order of calls across two engines visible.
    CJournalEngine(std::string name, std::vector<std::string>& journal) : m_name(std::move(name)), m_journal(journal) {}

    void EngineActivated() override {
        Note("activated");
        m_bActiveFlagSeen = g_pQuorin->m_bEngineActive;
        // Starts a second switch while the first is still running, and therefore after "activated"
        // has been noted.
        if (m_pSelectOnActivation != nullptr) SelectEngine(m_pSelectOnActivation);
    }
    void EngineDeactivated() override {
        Note("deactivated");
        m_bActiveFlagSeen = g_pQuorin->m_bEngineActive;
    }
    void EngineDestroyed() override { Note("destroyed"); }
    void EngineGameInit() override { Note("gameinit"); }
    void EngineGameUninit() override { Note("gameuninit"); }
    int16_t GetNumVirtualKeys() override { return static_cast<int16_t>(m_keys.size()); }
    // Points into m_keys, so a test has to fill the vector before it selects the engine.
    CKeyInfo* GetVirtualKeys() override { return m_keys.data(); }

    void Note(const char* what) { m_journal.push_back(m_name + " " + what); }

    std::string m_name;
    std::vector<std::string>& m_journal;
    std::vector<CKeyInfo> m_keys;
    CWarp* m_pSelectOnActivation = nullptr;
    // -1 means that no activation or deactivation has run yet, which keeps it apart from a flag
    // seen as 0 or 1.
    int m_bActiveFlagSeen = -1;
};

class EngineSwitching : public ::testing::Test {
  protected:
    // Gives all three counters one known value, so a test can tell counters left alone from
    // counters overwritten by a switch.
    void SetButtonCounters(uint32_t value) {
        app.m_nLButtonFrames = value;
        app.m_nRButtonFrames = value;
        app.m_nMButtonFrames = value;
    }

    // Declared first and so destroyed last: the application and the journal outlive both engines
    // that refer to them.
    CQuorin app;
    std::vector<std::string> journal;
    CJournalEngine first{"first", journal};
    CJournalEngine second{"second", journal};
};

} // namespace

// With no engine active before, there is nothing to deactivate and no input to discard, so the
// counters stay at 3 and the repeat count at 7.
TEST_F(EngineSwitching, TheFirstSelectionActivatesWithoutResettingCountersOrKeys) {
    second.m_keys = {CKeyInfo('a', 4, 1)};
    second.m_keys[0].m_nRepeatCount = 7;
    SetButtonCounters(3);

    app.SelectEngine(&second);

    EXPECT_EQ(journal, std::vector<std::string>({"second activated"}));
    EXPECT_EQ(app.m_pActiveEngine, &second);
    EXPECT_EQ(second.m_pLastEngine, nullptr);
    EXPECT_EQ(app.m_bEngineActive, 1);
    EXPECT_EQ(second.m_bActiveFlagSeen, 0) << "activation runs while the switch is incomplete";
    EXPECT_EQ(app.m_nLButtonFrames, 3u);
    EXPECT_EQ(app.m_nRButtonFrames, 3u);
    EXPECT_EQ(app.m_nMButtonFrames, 3u);
    EXPECT_EQ(second.m_keys[0].m_nRepeatCount, 7u);
}

TEST_F(EngineSwitching, ASwitchDeactivatesTheOldEngineFirstAndResetsCountersAndTheNewKeys) {
    app.SelectEngine(&first);
    journal.clear();
    second.m_keys = {CKeyInfo('a', 4, 1), CKeyInfo('b', 4, 1)};
    second.m_keys[0].m_nRepeatCount = 5;
    second.m_keys[1].m_nRepeatCount = 9;
    SetButtonCounters(2);

    app.SelectEngine(&second);

    EXPECT_EQ(journal, std::vector<std::string>({"first deactivated", "second activated"}));
    // The flag is already down when the old engine is told, and it goes up again only after the
    // new one has been activated.
    EXPECT_EQ(first.m_bActiveFlagSeen, 0);
    EXPECT_EQ(app.m_pActiveEngine, &second);
    EXPECT_EQ(second.m_pLastEngine, &first);
    EXPECT_EQ(app.m_bEngineActive, 1);
    // The counters are set to m_nDoubleClickFrames and not to zero.
    EXPECT_EQ(app.m_nLButtonFrames, app.m_nDoubleClickFrames);
    EXPECT_EQ(app.m_nRButtonFrames, app.m_nDoubleClickFrames);
    EXPECT_EQ(app.m_nMButtonFrames, app.m_nDoubleClickFrames);
    EXPECT_EQ(second.m_keys[0].m_nRepeatCount, 0u);
    EXPECT_EQ(second.m_keys[1].m_nRepeatCount, 0u);
}

TEST_F(EngineSwitching, SelectingTheActiveEngineAgainRestartsItAsItsOwnPredecessor) {
    app.SelectEngine(&first);
    journal.clear();

    app.SelectEngine(&first);

    // Selecting the active engine is no shortcut: it runs the full switch. m_pLastEngine then
    // points to the engine itself, so following it back does not lead to an earlier engine.
    EXPECT_EQ(journal, std::vector<std::string>({"first deactivated", "first activated"}));
    EXPECT_EQ(first.m_pLastEngine, &first);
    EXPECT_EQ(app.m_pActiveEngine, &first);
}

TEST_F(EngineSwitching, ANullEngineChangesNothing) {
    app.SelectEngine(&first);
    journal.clear();

    app.SelectEngine(nullptr);
    // Covers the engine's own SelectEngine too, which must ignore null just like the
    // application's.
    first.SelectEngine(nullptr);

    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(app.m_pActiveEngine, &first);
    EXPECT_EQ(app.m_bEngineActive, 1);
}

TEST_F(EngineSwitching, AnEngineThatSwitchesFromItsActivationLeavesTheOtherActive) {
    // The switch to second runs to its end inside first's activation. When the outer call then
    // resumes, it must not make first active again.
    first.m_pSelectOnActivation = &second;

    app.SelectEngine(&first);

    EXPECT_EQ(journal, std::vector<std::string>({"first activated", "first deactivated", "second activated"}));
    EXPECT_EQ(app.m_pActiveEngine, &second);
    EXPECT_EQ(second.m_pLastEngine, &first);
    EXPECT_EQ(app.m_bEngineActive, 1);
}

TEST_F(EngineSwitching, TheEngineListKeepsCreationOrderForEveryWalk) {
    app.AddEngine(&first);
    // A null engine is ignored, so the count below stays at two and the walks need no null check.
    app.AddEngine(nullptr);
    app.AddEngine(&second);
    ASSERT_EQ(app.m_lEngines.GetCount(), 2);

    app.EnginesGameInit();
    app.EnginesGameUninit();
    app.DestroyEngines();

    EXPECT_EQ(journal, std::vector<std::string>({"first gameinit", "second gameinit", "first gameuninit",
                                                 "second gameuninit", "first destroyed", "second destroyed"}));
    // DestroyEngines notifies each engine and empties the list. The engines here are members of
    // the fixture, and their override only writes to the journal.
    EXPECT_TRUE(app.m_lEngines.IsEmpty());
}

// --- Timers -----------------------------------------------------------------------------

namespace {

class CCountingTimer : public CTimer {
  public:
    // Counts first and then acts on other timers while the engine is still walking its list. The
    // pointer and flag are cleared after a deletion, so a later firing does not delete the same
    // timer twice.
    void TimerElapsed() override {
        ++m_nFired;
        if (m_pStopOnFire != nullptr) m_pStopOnFire->StopTimer();
        if (m_bDeleteOnFire) {
            delete m_pDeleteOnFire;
            m_pDeleteOnFire = nullptr;
            m_bDeleteOnFire = false;
        }
    }
    int m_nFired = 0;
    CTimer* m_pStopOnFire = nullptr;
    CTimer* m_pDeleteOnFire = nullptr;
    bool m_bDeleteOnFire = false;
};

class EngineTimers : public ::testing::Test {
  protected:
    // The rate is static and would carry over into later tests, so it goes back to 30.
    void TearDown() override { CQuorin::TIMER_UPDATES_PER_SECOND = 30; }

    // Updates until the timer has fired once, at most limit times; the number of updates.
    int UpdatesUntilFired(CCountingTimer& timer, int limit = 1000) {
        // Stops at the first firing, which leaves m_nElapsed holding the remainder of that very
        // update. The result is -1 if the limit is reached first.
        for (int n = 1; n <= limit; ++n) {
            engine.TimerUpdate();
            if (timer.m_nFired > 0) return n;
        }
        return -1;
    }

    CWarp engine;
};

} // namespace

TEST_F(EngineTimers, APeriodicTimerCountsNominalFrameTimeAndKeepsTheRemainder) {
    struct Case {
        uint32_t updatesPerSecond;
        long milliseconds;
        int firesOnUpdate;
        int64_t remainder;
    };
    // 30 frames per second are 333 tenths of a millisecond per update: 31 x 333 = 10323.
    const Case cases[] = {{30, 1000, 31, 323}, {60, 1000, 61, 126}, {30, 100, 4, 332}, {10, 1000, 10, 0}};
    // Intervals are kept in tenths of a millisecond. At 60 updates a second each adds 166: 60 of
    // them make 9960, the 61st 10126, leaving 126. At 10 a second the tenth update reaches 10000
    // exactly and fires, so the comparison includes equality.
    for (const Case& c : cases) {
        CQuorin::TIMER_UPDATES_PER_SECOND = c.updatesPerSecond;
        CCountingTimer timer;
        timer.StartTimer(&engine, c.milliseconds, 0);
        EXPECT_EQ(timer.m_nInterval, c.milliseconds * 10);
        EXPECT_EQ(UpdatesUntilFired(timer), c.firesOnUpdate) << c.updatesPerSecond << " fps, " << c.milliseconds;
        EXPECT_EQ(timer.m_nElapsed, c.remainder) << c.updatesPerSecond << " fps, " << c.milliseconds;
        EXPECT_EQ(timer.m_bActive, 1) << "a periodic timer stays registered";
    }
}

TEST_F(EngineTimers, AZeroIntervalFiresOnEveryUpdateAndAOneShotOnlyOnce) {
    CCountingTimer everyUpdate;
    CCountingTimer oneShot;
    everyUpdate.StartTimer(&engine, 0, 0);
    oneShot.StartTimer(&engine, 0, 1);

    for (int i = 0; i < 5; ++i)
        engine.TimerUpdate();

    EXPECT_EQ(everyUpdate.m_nFired, 5);
    EXPECT_EQ(oneShot.m_nFired, 1);
    EXPECT_EQ(oneShot.m_bActive, 0);
    // A one-shot leaves the list when it fires, so its stored position must be cleared too; only
    // everyUpdate remains registered.
    EXPECT_EQ(oneShot.m_posInOwner, nullptr);
    EXPECT_EQ(engine.m_lTimers.GetCount(), 1);
}

TEST_F(EngineTimers, AZeroIntervalStaysEveryUpdateAfterALaterStart) {
    CCountingTimer timer;
    timer.StartTimer(&engine, 0, 0);
    // The interval of 0 survives this call. With 1000 in force, one update would add 333 of 10000
    // and not fire.
    timer.StartTimer(&engine, 1000, 0);

    engine.TimerUpdate();

    EXPECT_EQ(timer.m_nFired, 1);
    EXPECT_EQ(engine.m_lTimers.GetCount(), 1) << "a restart does not register twice";
}

TEST_F(EngineTimers, StartingOnAnotherEngineMovesTheTimerAndStopLeavesTheList) {
    CWarp other;
    CCountingTimer timer;
    timer.StartTimer(&engine, 100, 0);
    // A timer belongs to one engine at a time, so starting it elsewhere first takes it off the old
    // list.
    timer.StartTimer(&other, 100, 0);
    EXPECT_EQ(engine.m_lTimers.GetCount(), 0);
    EXPECT_EQ(other.m_lTimers.GetCount(), 1);
    EXPECT_EQ(timer.m_pOwner, &other);

    timer.StartTimer(nullptr, 100, 0);
    EXPECT_EQ(timer.m_pOwner, &other) << "a null engine leaves the timer running";

    timer.StopTimer();
    // The second stop finds the timer unregistered and must do nothing.
    timer.StopTimer();
    EXPECT_EQ(other.m_lTimers.GetCount(), 0);
    EXPECT_EQ(timer.m_bActive, 0);
}

TEST_F(EngineTimers, ATimerMayStopOrDeleteTheNextTimerWhileTheEngineWalksThem) {
    CCountingTimer first;
    CCountingTimer second;
    // On the heap because first deletes it while the walk is under way.
    auto* third = new CCountingTimer;
    CCountingTimer fourth;
    first.StartTimer(&engine, 0, 0);
    second.StartTimer(&engine, 0, 0);
    third->StartTimer(&engine, 0, 0);
    fourth.StartTimer(&engine, 0, 0);
    first.m_pStopOnFire = &second;
    first.m_pDeleteOnFire = third;
    first.m_bDeleteOnFire = true;

    // When first fires, its direct successor is stopped and the one after that is deleted. The
    // walk must not continue from either entry and still has to reach fourth in the same update.
    engine.TimerUpdate();

    EXPECT_EQ(first.m_nFired, 1);
    EXPECT_EQ(second.m_nFired, 0);
    EXPECT_EQ(fourth.m_nFired, 1);
    EXPECT_EQ(engine.m_lTimers.GetCount(), 2);
    // Null between walks, so a later removal has no walk position to adjust.
    EXPECT_EQ(engine.m_posTimerWalk, nullptr);
}

TEST_F(EngineTimers, TimersAndEnginesMayGoInEitherOrder) {
    auto* timer = new CCountingTimer;
    timer->StartTimer(&engine, 100, 0);
    delete timer;
    EXPECT_EQ(engine.m_lTimers.GetCount(), 0) << "a deleted timer leaves its engine";

    CCountingTimer survivor;
    {
        CWarp shortLived;
        survivor.StartTimer(&shortLived, 100, 0);
    }
    EXPECT_EQ(survivor.m_bActive, 0) << "a destroyed engine leaves its timers unregistered";
    // The engine and its list are gone by now. The timer was detached when the engine was
    // destroyed, so this stop must not reach for them.
    survivor.StopTimer();
}

// --- Key records --------------------------------------------------------------------------

TEST(KeyInfo, ZeroDelayAndRateTakeTheApplicationDefaultsInForceWhenMade) {
    // Made before app exists, so zeros fall back to the fixed values 4 and 1. The order matters,
    // because after app is constructed its options would be used.
    CKeyInfo withoutApplication('x', 0, 0);
    EXPECT_EQ(withoutApplication.m_nRepeatDelay, 4);
    EXPECT_EQ(withoutApplication.m_nRepeatRate, 1);

    CQuorin app;
    app.m_nKeyRepeatDelay = 9;
    app.m_nKeyRepeatRate = 3;
    CKeyInfo early('x', 0, 0);
    // Non-zero values are taken as they are, even though the application's defaults are 9 and 3 at
    // this point.
    CKeyInfo explicitly('y', 255, 2);
    app.m_nKeyRepeatDelay = 20;
    app.m_nKeyRepeatRate = 5;

    EXPECT_EQ(early.m_nKey, 'x');
    EXPECT_EQ(early.m_nRepeatCount, 0u);
    EXPECT_EQ(early.m_nRepeatDelay, 9) << "later option changes do not reach an existing record";
    EXPECT_EQ(early.m_nRepeatRate, 3);
    EXPECT_EQ(explicitly.m_nRepeatDelay, 255);
    EXPECT_EQ(explicitly.m_nRepeatRate, 2);

    // Each zero is resolved anew on every call: the delay takes the current default of 20, while
    // the explicit rate of 7 stays.
    early.SetRepeat(0, 7);
    EXPECT_EQ(early.m_nRepeatDelay, 20);
    EXPECT_EQ(early.m_nRepeatRate, 7);

    // Here the default itself is 0, so taking it over is not enough and the rate has to be raised
    // to 1.
    app.m_nKeyRepeatRate = 0;
    early.SetRepeat(1, 0);
    EXPECT_EQ(early.m_nRepeatRate, 1) << "a rate of 0 would stop the event pump's repeat arithmetic";
}

// --- Input checks -----------------------------------------------------------------------------

TEST(EngineDefaults, EveryCheckRefusesSoTheEventPumpCallsNoHandlerOfAPlainEngine) {
    CWarp engine;
    // Member pointers let one loop cover all the checks; a new check has to be added to this table
    // to be tested.
    int (CWarp::*const checks[])() = {
        &CWarp::CheckSystemKeyCtrl, &CWarp::CheckSystemKeyShift,
        &CWarp::CheckSystemKeyMenu, &CWarp::CheckSystemKeyCapsLock,
        &CWarp::CheckMouseMove,     &CWarp::CheckMouseLButton,
        &CWarp::CheckMouseMButton,  &CWarp::CheckMouseRButton,
        &CWarp::CheckMouseWheel,    &CWarp::GetCtrlKey,
        &CWarp::GetShiftKey,        &CWarp::GetCapsLockKey,
        &CWarp::GetMenuKey,
    };
    for (auto check : checks)
        EXPECT_EQ((engine.*check)(), 0);
    SDL_Event event{};
    event.type = SDL_MOUSEBUTTONDOWN;
    // False reports the event as not handled by the engine.
    EXPECT_FALSE(engine.OnEvent(&event));
    EXPECT_EQ(engine.GetEngineState(), -1);
    // Without keys both arrays are null, so a caller must go by the count before it touches them.
    EXPECT_EQ(engine.GetNumVirtualKeys(), 0);
    EXPECT_EQ(engine.GetVirtualKeys(), nullptr);
    EXPECT_EQ(engine.GetVirtualKeysFlags(), nullptr);
}
