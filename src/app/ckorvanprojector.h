// The movie engine: the screen that plays full-screen movies and then returns to the
// engine that was active before it. It takes input for skipping (a left click, Space or
// Escape) and keeps a queue of movies to play after the current one.
//
// Main thread only. The application object owns the one instance for the whole run.
#pragma once

#include <cstdint>

#include "app/ckorvanengine.h"
#include "audio/QuSound.h"
#include "core/QuUtil.h"
#include "core/list_p.h"

class CResWebm;

class CKorvanProjector : public CKorvanEngine {
  public:
    // Keys in the movie engine's key table: Space and Escape.
    static constexpr int NUM_KEYS = 2;

    // No movie, nothing queued; the key table holds Space and Escape with the
    // application's repeat defaults.
    CKorvanProjector();
    // Frees the queued names.
    ~CKorvanProjector() override;

    void EngineGameInit() override {}
    void EngineGameUninit() override {}
    // A click ends the movie.
    int CheckMouseLButton() override { return 1; }
    void OnLButtonUp(CPoint) override { m_bEndRequested = 1; }
    int16_t GetNumVirtualKeys() override { return NUM_KEYS; }
    CKeyInfo* GetVirtualKeys() override { return m_keys; }
    int* GetVirtualKeysFlags() override { return m_keyFlags; }
    void OnKeyUp(int) override {}
    // The movie engine brings its own sound: the menu music stops while it plays.
    int StopMusic() override { return 1; }

    // Queues a copy of name to play after the current movie.
    void PlayMovieNext(const CResRef& name);

    CResWebm* m_pMovie;                              // the movie being played (owned by the resource manager)
    int32_t m_bEndRequested;                         // the movie is to end
    CKeyInfo m_keys[NUM_KEYS];                       // Space, Escape
    int32_t m_keyFlags[NUM_KEYS];                    // the codes of the keys that fired
    CTypedPtrList<CPtrList, CResRef*> m_lMovieQueue; // movies to play next; owned copies
    uint8_t m_bReturn;                               // return to the previous engine at the next logic update
    CSound m_sound;                                  // the replacement sound played with the movie
    CResRef m_cResRef;                               // name of the movie as requested
};
