// The engine base. Every screen of the program is an engine: a CWarp that receives input
// and per-frame updates while it is the application's active engine. CWarp declares the
// whole set of engine operations with neutral defaults (a check answers 0, a handler does
// nothing), keeps the engine's timers and remembers the engine that was active before it.
//
// The application keeps the list of engines and the one active engine; the list operations
// of CQuorin (AddEngine, SelectEngine, DestroyEngines, EnginesGameInit, EnginesGameUninit)
// are declared in Quorin.h with the application's fields and defined in QuWarp.cpp, beside
// the engine side of the switch.
//
// Main thread only. Engines are owned by the application object and live for the run.
#pragma once

#include <cstdint>

#include <SDL.h>

#include "core/base.h"
#include "core/list_o.h"

class CQuorin;
class CVideo;
class CSoundMixer;
class CWarp;

// One key of an engine's key table. The event pump counts the key-down events of a held
// key in m_nRepeatCount and reports the key again once the count reaches the delay and
// then every m_nRepeatRate events.
class CKeyInfo {
  public:
    // Key 0, both repeat settings from the application's defaults.
    CKeyInfo() : CKeyInfo(0, 0, 0) {}
    // A delay or rate of 0 takes the application's m_nKeyRepeatDelay / m_nKeyRepeatRate as
    // they are when the record is made (4 and 1 when there is no application object yet).
    // The repeat count starts at 0.
    CKeyInfo(int key, uint8_t delay, uint8_t rate);

    // The same defaults as the constructor for a 0 delay or rate; the key stays. The rate
    // is never 0: an application default of 0 is taken as 1.
    void SetRepeat(uint8_t delay, uint8_t rate);

    uint32_t m_nRepeatCount; // key-down events seen since the key went down; 0 when up
    int32_t m_nKey;          // SDL key code
    uint8_t m_nRepeatDelay;  // key-down events before repeating starts
    uint8_t m_nRepeatRate;   // key-down events between repeats, never 0
};

// An engine timer. Started on an engine, it sits in that engine's timer list and fires
// (TimerElapsed) as the engine's TimerUpdate accumulates nominal frame time. The timer is
// not owned by the engine: its owner deletes it, and a timer that is deleted while
// registered leaves its engine's list first.
class CTimer : public CObject {
  public:
    // Every field 0: not registered, no owner.
    CTimer();
    // Stops the timer when it is registered.
    ~CTimer() override;
    CTimer(const CTimer&) = delete;
    CTimer& operator=(const CTimer&) = delete;

    // Called when the interval has elapsed. Nothing by default.
    virtual void TimerElapsed() {}

    // Registers the timer on engine with an interval of milliseconds, restarting it when it
    // was running (on this or another engine). An interval of 0 makes it fire on every
    // update from then on. A one-shot timer leaves its engine after firing once. A null
    // engine does nothing (a running timer keeps running).
    void StartTimer(CWarp* engine, long milliseconds, int oneShot);
    // Leaves the owner's list; nothing when not registered.
    void StopTimer();

    int32_t m_bEveryUpdate; // fires on every update; set by a start with interval 0
    int32_t m_bOneShot;     // removed from its engine after firing
    int32_t m_bActive;      // registered in an engine's timer list
    CWarp* m_pOwner;        // engine whose list holds it
    POSITION m_posInOwner;  // its node in that list
    int64_t m_nInterval;    // interval in tenths of a millisecond
    int64_t m_nElapsed;     // time accumulated since the last firing, same unit
};

class CWarp : public CObject {
  public:
    // Sets the class-wide pQuorin, pVideo and pSoundMixer from the application object when
    // one exists (they stay as they were otherwise).
    CWarp();
    // Removes every timer entry from the list; the timers themselves are not deleted and
    // are left unregistered.
    ~CWarp() override;
    CWarp(const CWarp&) = delete;
    CWarp& operator=(const CWarp&) = delete;

    virtual void InvalidateCursorRect(const CRect&) {}
    virtual void NormalizePanelRect(uint32_t /*panel*/, CRect&) {}
    virtual void RequestPause() {}

    // Lifecycle: EngineInitialized once after start-up, then any number of
    // activate/deactivate pairs, EngineGameInit/EngineGameUninit around each game and
    // EngineDestroyed at shut-down.
    virtual void EngineActivated() {}
    virtual void EngineDeactivated() {}
    virtual void EngineDestroyed() {}
    virtual void EngineInitialized() {}
    virtual void EngineGameInit() {}
    virtual void EngineGameUninit() {}

    // Switches the application to engine (g_pQuorin->SelectEngine). Nothing without an
    // application object.
    virtual void SelectEngine(CWarp* engine);

    // Offered every event before the application dispatches it; true consumes it.
    virtual bool OnEvent(SDL_Event*) { return false; }
    // A screen-defined state number; -1 by default.
    virtual int GetEngineState() { return -1; }

    // Input checks: the event pump calls a handler only after its check answers non-zero.
    virtual int CheckSystemKeyCtrl() { return 0; }
    virtual void SetSystemKeyCtrl(uint8_t) {}
    virtual int GetCtrlKey() { return 0; }
    virtual int CheckSystemKeyShift() { return 0; }
    virtual void SetSystemKeyShift(int) {}
    virtual int GetShiftKey() { return 0; }
    virtual int CheckSystemKeyMenu() { return 0; }
    virtual void SetSystemKeyMenu(int) {}
    virtual int CheckSystemKeyCapsLock() { return 0; }
    virtual void SetSystemKeyCapsLock(int) {}
    virtual int GetCapsLockKey() { return 0; }
    virtual int GetMenuKey() { return 0; }
    virtual int CheckMouseMove() { return 0; }
    virtual void OnMouseMove(CPoint) {}
    virtual int CheckMouseLButton() { return 0; }
    virtual void OnLButtonDblClk(CPoint) {}
    virtual void OnLButtonDown(CPoint) {}
    virtual void OnLButtonUp(CPoint) {}
    virtual int CheckMouseMButton() { return 0; }
    virtual void OnMButtonDblClk(CPoint) {}
    virtual void OnMButtonDown(CPoint) {}
    virtual void OnMButtonUp(CPoint) {}
    virtual int CheckMouseRButton() { return 0; }
    virtual void OnRButtonDblClk(CPoint) {}
    virtual void OnRButtonDown(CPoint) {}
    virtual void OnRButtonUp(CPoint) {}
    virtual int CheckMouseWheel() { return 0; }
    virtual void OnMouseWheel(int /*forward*/, int /*count*/, uint32_t /*step*/, uint16_t /*flags*/) {}

    // The key table. An engine that answers n > 0 must answer GetVirtualKeys with n records
    // and GetVirtualKeysFlags with at least n ints; the event pump writes the codes of the
    // keys that fired into the flags array and passes their number to OnKeyDown/OnKeyUp.
    virtual int16_t GetNumVirtualKeys() { return 0; }
    virtual CKeyInfo* GetVirtualKeys() { return nullptr; }
    virtual int* GetVirtualKeysFlags() { return nullptr; }
    virtual void OnKeyDown(int /*count*/) {}
    virtual void OnKeyUp(int /*count*/) {}
    virtual void OnTextInput(const char* /*text*/) {}

    virtual void WindowResized(int /*width*/, int /*height*/) {}
    virtual void OnLowMemory() {}
    virtual void EnableEditKeys(short) {}
    virtual void DisableEditKeys() {}
    virtual void ResetControls() {}

    // The active engine's frame: TimerUpdate and TimerAsynchronousUpdate in the logic
    // update, ResetControls, TimerSynchronousUpdate and RenderUI in the drawing update.
    virtual void TimerAsynchronousUpdate() {}
    virtual void TimerSynchronousUpdate() {}
    // Advances the engine's timers by one nominal frame, 10000 / TIMER_UPDATES_PER_SECOND
    // tenths of a millisecond; a timer may stop or start timers from TimerElapsed.
    virtual void TimerUpdate();
    virtual void RenderUI() {}

    // The engine that was active when this one was selected; null when none was.
    CWarp* m_pLastEngine;
    // The running timers (CTimer*, not owned), in start order.
    CObList m_lTimers;
    // The next node of the timer walk in TimerUpdate, null outside it; a timer that leaves
    // the list during the walk moves it on.
    POSITION m_posTimerWalk;

    // Set by every constructor from the application object.
    static inline CQuorin* pQuorin = nullptr;
    static inline CVideo* pVideo = nullptr;
    static inline CSoundMixer* pSoundMixer = nullptr;
};
