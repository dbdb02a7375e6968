// The movie engine: the screen that plays full-screen movies (wbm resources) and then
// returns to the engine that was active before it. While it is active it takes over the
// frame: each logic update decodes up to the next picture, draws it letter- or pillar-boxed
// with the subtitles of the Lua table `movies`, presents it and waits the movie's own frame
// time. A click, Return, Space or Escape ends the movie; one queued movie may follow it.
//
// A movie ends in two steps: the end request becomes the next queued movie or the return
// flag in the drawing update, and the return flag selects the previous engine in the next
// logic update.
//
// Main thread only. The application object owns the one instance for the whole run.
#pragma once

#include <cstdint>

#include "app/ckorvanengine.h"
#include "audio/QuSound.h"
#include "core/QuUtil.h"
#include "core/list_p.h"
#include "video/QuVidFont.h"
#include "video/draw.h"

class CResWebm;

class CKorvanProjector : public CKorvanEngine {
  public:
    // Keys in the movie engine's key table: Space and Escape.
    static constexpr int NUM_KEYS = 2;
    // The resource type of movies (wbm).
    static constexpr int MOVIE_TYPE = 1023;
    // Subtitles stay this far (virtual screen units) from every edge of the screen.
    static constexpr int SUBTITLE_MARGIN = 32;
    // Added to the subtitle font's point size.
    static constexpr int SUBTITLE_SIZE_BONUS = 15;
    static constexpr uint32_t SUBTITLE_TINT = 0xFFCCCCCC;

    // No movie, nothing queued; the key table holds Space and Escape with the
    // application's repeat defaults.
    CKorvanProjector();
    // Frees the queued names.
    ~CKorvanProjector() override;

    // Subtitle font "NORMAL" (15 points larger, white), music stopped, the replacement
    // sound started, the application's movie flag set, the pointer hidden. Without a movie
    // it returns to the previous engine at once.
    void EngineActivated() override;
    // Stops the sound, releases the movie's data (the player is torn down), shows the
    // pointer again and clears the movie flag. A multiplayer client tells the host that its
    // major event has ended.
    void EngineDeactivated() override;
    void EngineGameInit() override {}
    void EngineGameUninit() override {}
    // Seen before the menus: a quit request ends the movie (and is not consumed); Return,
    // Escape, Space, a mouse button release (not on a touch interface) and a tap end it; a
    // mouse button press is swallowed; everything else goes to the menus.
    bool OnEvent(SDL_Event* event) override;
    // A click ends the movie.
    int CheckMouseLButton() override { return 1; }
    void OnLButtonUp(CPoint) override { m_bEndRequested = 1; }
    int16_t GetNumVirtualKeys() override { return NUM_KEYS; }
    CKeyInfo* GetVirtualKeys() override { return m_keys; }
    int* GetVirtualKeysFlags() override { return m_keyFlags; }
    void OnKeyUp(int) override {}
    // Decodes up to the next picture and draws it, waits the movie's frame time, and turns
    // the movie's end into an end request, or the return flag into the switch back. Active
    // without a movie (one that could not be loaded), it switches back at once.
    void TimerAsynchronousUpdate() override;
    // Turns an end request into the next queued movie, or into the return flag.
    void TimerSynchronousUpdate() override;
    // The movie engine brings its own sound: the menu music stops while it plays.
    int StopMusic() override { return 1; }

    // The intro is to play: the world updates count m_nIntroDelay down and then ready "INTRO".
    uint8_t m_bPlayIntro = 0;
    int32_t m_nIntroDelay = 0;
    // Plays the movie, dropping whatever was queued. Nothing when the program option
    // "Disable Movies" is set or the name is empty.
    void PlayMovie(const CResRef& name);
    // Queues a copy of name to play after the current movie.
    void PlayMovieNext(const CResRef& name);
    // Loads and starts a movie: the name's "OVERRIDE" of the table "MVESND" when it has one,
    // its "SOUND_OVERRIDE" as the sound, the movie recorded as seen, this engine selected
    // (or restarted when it is already active). A movie the resource manager does not know
    // or cannot load deactivates the engine's state and plays nothing. The integer is not
    // used.
    void PlayMovieInternal(const CResRef& name, int);

    // The letterbox of a movie of display size movieWidth x movieHeight on a screen of
    // screenWidth x screenHeight: full width and centred vertically, or, when that would be
    // too high, full height and centred horizontally. False (rect untouched) for a movie
    // without width.
    static bool LetterboxRect(int movieWidth, int movieHeight, int screenWidth, int screenHeight, CRect& rect);
    // One entry of the subtitle walk (parseTable over `movies`); context is the walk's
    // CSubtitleContext. Draws the entry's text when it names the movie and the frame lies in
    // its range.
    static void DisplaySubtitlesCallback(void* context);

    // What the subtitle walk needs of the movie being played.
    struct CSubtitleContext {
        CResWebm* m_pMovie;
        CVidFont* m_pFont;
        CString m_sMovieName; // lower case
        int32_t m_nFrame;     // pictures decoded so far
    };

    // Presents a finished movie picture; DrawFlip unless a test replaces it.
    static inline void (*m_pfnPresentFrame)() = DrawFlip;

    CResWebm* m_pMovie;                              // the movie being played (owned by the resource manager)
    int32_t m_bEndRequested;                         // the movie is to end
    CKeyInfo m_keys[NUM_KEYS];                       // Space, Escape
    int32_t m_keyFlags[NUM_KEYS];                    // the codes of the keys that fired
    CTypedPtrList<CPtrList, CResRef*> m_lMovieQueue; // movies to play next; owned copies
    uint8_t m_bReturn;                               // return to the previous engine at the next logic update
    CSound m_sound;                                  // the replacement sound played with the movie
    CResRef m_cResRef;                               // name of the movie as requested
    CVidFont m_font;                                 // the subtitle font

  private:
    void DiscardQueue();
    void DrawPicture();
    void ReturnToPreviousEngine();
};
