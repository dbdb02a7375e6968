// The application object. One instance lives for the whole run, reachable as g_pQuorin;
// for now it holds only the resource object factory that the resource manager asks for
// new objects. The start-up, main loop and services of the application arrive later.
#pragma once

#include "app/QuSteam.h"
#include "core/strcore.h"

class CRes;

class CQuorin {
  public:
    CQuorin();
    virtual ~CQuorin();
    CQuorin(const CQuorin&) = delete;
    CQuorin& operator=(const CQuorin&) = delete;

    // A new, empty object of the class that reads resources of the type, created with
    // new; the caller (the resource manager) owns it. Never null: every type without a
    // reader of its own gives a plain CRes.
    virtual CRes* AllocResObject(int type);

    // The game's display name: the last folder of the writable folder and the title of
    // error boxes. Empty until the program entry names the game.
    static inline CString m_sGameName;
    // The game variant named by the engine settings (engine_mode); 0 unless they give one.
    static inline int32_t ENGINE_MODE = 0;
    // The engine settings' standalone flag; false unless they give the boolean true.
    static inline uint8_t m_bIsStandalone = 0;

    // The Steam services, constructed first among the members and kept for the run.
    CSteam m_cSteam;
};

// The application object, or null before it exists. The resource manager creates its
// objects through g_pQuorin->AllocResObject when it is set and makes a plain CRes
// otherwise (tools, tests and start-up before the application object exists).
extern CQuorin* g_pQuorin;
