#include "app/QuWarp.h"

#include "app/Quorin.h"
#include "audio/QuSoundMixer.h"

namespace {

// The application's repeat defaults as they are now; the documented ones when there is no
// application object yet (tools and tests that build key tables on their own).
int DefaultRepeatDelay() { return g_pQuorin != nullptr ? g_pQuorin->m_nKeyRepeatDelay : 4; }
int DefaultRepeatRate() { return g_pQuorin != nullptr ? g_pQuorin->m_nKeyRepeatRate : 1; }

// Takes the timer out of its owner's list and marks it unregistered.
void Unregister(CTimer& timer) {
    CWarp* owner = timer.m_pOwner;
    if (owner != nullptr && timer.m_posInOwner != nullptr) {
        // A timer may stop (or delete) another from TimerElapsed while its owner walks the
        // list: the walk must not step onto the freed node.
        if (owner->m_posTimerWalk == timer.m_posInOwner) owner->m_lTimers.GetNext(owner->m_posTimerWalk);
        owner->m_lTimers.RemoveAt(timer.m_posInOwner);
    }
    timer.m_bActive = 0;
    timer.m_posInOwner = nullptr;
}

} // namespace

// --- CKeyInfo ---------------------------------------------------------------------------

CKeyInfo::CKeyInfo(int key, uint8_t delay, uint8_t rate) : m_nRepeatCount(0), m_nKey(key) { SetRepeat(delay, rate); }

void CKeyInfo::SetRepeat(uint8_t delay, uint8_t rate) {
    m_nRepeatDelay = delay != 0 ? delay : static_cast<uint8_t>(DefaultRepeatDelay());
    m_nRepeatRate = rate != 0 ? rate : static_cast<uint8_t>(DefaultRepeatRate());
    // The event pump divides by the rate: a zero from a broken option must not reach it.
    if (m_nRepeatRate == 0) m_nRepeatRate = 1;
}

// --- CTimer -----------------------------------------------------------------------------

CTimer::CTimer()
    : m_bEveryUpdate(0), m_bOneShot(0), m_bActive(0), m_pOwner(nullptr), m_posInOwner(nullptr), m_nInterval(0),
      m_nElapsed(0) {}

CTimer::~CTimer() {
    // A timer deleted while registered would leave a dangling entry in its engine's list.
    if (m_bActive) Unregister(*this);
}

void CTimer::StartTimer(CWarp* engine, long milliseconds, int oneShot) {
    if (engine == nullptr) return;
    if (m_bActive) Unregister(*this);
    m_pOwner = engine;
    if (milliseconds == 0) m_bEveryUpdate = 1;
    m_nInterval = static_cast<int64_t>(milliseconds) * 10;
    m_bOneShot = oneShot;
    m_nElapsed = 0;
    m_bActive = 1;
    m_posInOwner = engine->m_lTimers.AddTail(this);
}

void CTimer::StopTimer() {
    if (m_bActive) Unregister(*this);
}

// --- CWarp ------------------------------------------------------------------------------

CWarp::CWarp() : m_pLastEngine(nullptr), m_lTimers(10), m_posTimerWalk(nullptr) {
    if (g_pQuorin != nullptr) {
        pQuorin = g_pQuorin;
        pVideo = &g_pQuorin->m_cVideo;
        pSoundMixer = g_pQuorin->m_pSoundMixer;
    }
}

CWarp::~CWarp() {
    // The timers belong to their owners; they only learn that they are no longer running.
    POSITION pos = m_lTimers.GetHeadPosition();
    while (pos != nullptr) {
        CTimer* timer = static_cast<CTimer*>(m_lTimers.GetNext(pos));
        timer->m_bActive = 0;
        timer->m_posInOwner = nullptr;
    }
    m_lTimers.RemoveAll();
}

void CWarp::SelectEngine(CWarp* engine) {
    if (g_pQuorin != nullptr) g_pQuorin->SelectEngine(engine);
}

void CWarp::TimerUpdate() {
    uint32_t updatesPerSecond = CQuorin::TIMER_UPDATES_PER_SECOND;
    if (updatesPerSecond == 0) updatesPerSecond = 30;
    const int64_t frameLength = 10000 / updatesPerSecond;

    m_posTimerWalk = m_lTimers.GetHeadPosition();
    while (m_posTimerWalk != nullptr) {
        // Step past the timer first: it may stop itself, or others, when it fires.
        CTimer* timer = static_cast<CTimer*>(m_lTimers.GetNext(m_posTimerWalk));
        bool fire = false;
        if (timer->m_bEveryUpdate) {
            fire = true;
        } else {
            timer->m_nElapsed += frameLength;
            if (timer->m_nElapsed >= timer->m_nInterval) {
                fire = true;
                timer->m_nElapsed = timer->m_nInterval > 0 ? timer->m_nElapsed % timer->m_nInterval : 0;
            }
        }
        if (!fire) continue;
        timer->TimerElapsed();
        if (timer->m_bOneShot && timer->m_bActive) Unregister(*timer);
    }
}

// --- CQuorin's engine list --------------------------------------------------------------

void CQuorin::AddEngine(CWarp* engine) {
    if (engine != nullptr) m_lEngines.AddTail(engine);
}

void CQuorin::SelectEngine(CWarp* engine) {
    if (engine == nullptr) return;
    m_bEngineActive = 0;
    CWarp* previous = m_pActiveEngine;
    if (previous != nullptr) {
        previous->EngineDeactivated();
        // No double click may span the switch.
        m_nLButtonFrames = m_nDoubleClickFrames;
        m_nRButtonFrames = m_nDoubleClickFrames;
        m_nMButtonFrames = m_nDoubleClickFrames;
        const int16_t count = engine->GetNumVirtualKeys();
        CKeyInfo* keys = count > 0 ? engine->GetVirtualKeys() : nullptr;
        if (keys != nullptr) {
            for (int16_t i = 0; i < count; ++i)
                keys[i].m_nRepeatCount = 0;
        }
    }
    engine->m_pLastEngine = previous;
    m_pActiveEngine = engine;
    engine->EngineActivated();
    m_bEngineActive = 1;
}

void CQuorin::DestroyEngines() {
    while (!m_lEngines.IsEmpty()) {
        CWarp* engine = static_cast<CWarp*>(m_lEngines.GetHead());
        engine->EngineDestroyed();
        m_lEngines.RemoveHead();
    }
}

void CQuorin::EnginesGameInit() {
    POSITION pos = m_lEngines.GetHeadPosition();
    while (pos != nullptr) {
        CWarp* engine = static_cast<CWarp*>(m_lEngines.GetNext(pos));
        // A game start takes a while: keep the music streaming between the engines.
        if (m_pSoundMixer != nullptr) m_pSoundMixer->UpdateMusic();
        engine->EngineGameInit();
    }
}

void CQuorin::EnginesGameUninit() {
    POSITION pos = m_lEngines.GetHeadPosition();
    while (pos != nullptr)
        static_cast<CWarp*>(m_lEngines.GetNext(pos))->EngineGameUninit();
}
