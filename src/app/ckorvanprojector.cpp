#include "app/ckorvanprojector.h"

#include <cmath>
#include <cstring>

#include <lua.hpp>

#include "app/QuorinLua.h"
#include "app/ckorvanquorin.h"
#include "audio/QuSoundMixer.h"
#include "core/QuDimm.h"
#include "core/QuIni.h"
#include "core/QuResWebm.h"
#include "game/vangame.h"
#include "rules/c2darray.h"
#include "ui/vancursor.h"
#include "video/QuVideo.h"

namespace {

// Music stops with a short fade while a movie plays.
constexpr int MUSIC_FADE = 5;

CVanCursor* Cursor() { return g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pObjectCursor : nullptr; }

CVidMode* VidMode() { return g_pQuorin != nullptr ? g_pQuorin->GetVidMode() : nullptr; }

void FadeOutMusic() {
    if (g_pQuorin != nullptr && g_pQuorin->m_pSoundMixer != nullptr)
        g_pQuorin->m_pSoundMixer->StartSong(-1, MUSIC_FADE, 0);
}

// The replacement of a movie in the table "MVESND", column column; false when the table
// has none (the cell is the table's default value).
bool LookUpReplacement(const C2DArray& table, const char* column, const CResRef& name, CString& value) {
    const CString& cell = table.GetAt(CString(column), name.GetResRefStr());
    if (cell == table.m_defaultValue) return false;
    value = cell;
    return true;
}

// A Lua number as an int: truncated towards zero, held inside the 32-bit range, 0 for a
// value that is no number at all.
int32_t ToInt(lua_Number value) {
    if (std::isnan(value)) return 0;
    if (value <= -2147483648.0) return INT32_MIN;
    if (value >= 2147483647.0) return INT32_MAX;
    return static_cast<int32_t>(value);
}

} // namespace

CKorvanProjector::CKorvanProjector()
    : m_pMovie(nullptr),
      m_bEndRequested(0), m_keys{CKeyInfo(SDLK_SPACE, 0, 0), CKeyInfo(SDLK_ESCAPE, 0, 0)}, m_keyFlags{0, 0},
      m_lMovieQueue(10), m_bReturn(0) {}

CKorvanProjector::~CKorvanProjector() { DiscardQueue(); }

void CKorvanProjector::DiscardQueue() {
    while (!m_lMovieQueue.IsEmpty())
        delete m_lMovieQueue.RemoveHead();
}

void CKorvanProjector::PlayMovieNext(const CResRef& name) { m_lMovieQueue.AddTail(new CResRef(name)); }

void CKorvanProjector::PlayMovie(const CResRef& name) {
    if (g_pKorvanQuorin != nullptr && g_pKorvanQuorin->m_bDisableMovies) return;
    if (!name.IsValid()) return;
    DiscardQueue();
    PlayMovieInternal(name, 1);
}

void CKorvanProjector::PlayMovieInternal(const CResRef& name, int) {
    if (!name.IsValid()) return;

    C2DArray replacements;
    replacements.Load(CResRef("MVESND"));
    CResRef movie = name;
    CString replacement;
    if (LookUpReplacement(replacements, "OVERRIDE", name, replacement)) movie = replacement;

    if (m_pMovie != nullptr) dimmDump(m_pMovie);
    m_pMovie = dynamic_cast<CResWebm*>(dimmGetResObject(movie, MOVIE_TYPE, false));
    if (m_pMovie == nullptr) {
        EngineDeactivated();
        return;
    }
    if (m_pMovie->Demand() == nullptr) {
        dimmDump(m_pMovie);
        m_pMovie = nullptr;
        EngineDeactivated();
        return;
    }

    m_sound.Stop();
    if (LookUpReplacement(replacements, "SOUND_OVERRIDE", name, replacement)) {
        m_sound.SetResRef(CResRef(replacement), 1, 0);
        m_sound.SetChannel(0, 0);
        m_sound.Play(0);
    } else {
        m_sound.SetResRef(CResRef(), 1, 0);
    }

    if (g_pKorvanQuorin != nullptr) {
        if (movie == "CVLOGO") {
            g_pKorvanQuorin->AddPlayedMovie(CResRef("CVLOGO"));
            g_pKorvanQuorin->AddPlayedMovie(CResRef("VANELOGO"));
        } else if (movie != "ENDCRDIT" && movie != "CREDITS") {
            g_pKorvanQuorin->AddPlayedMovie(name);
        }
    }

    if (g_pQuorin != nullptr && g_pQuorin->m_pActiveEngine == this) {
        // A movie chained to the one playing: the way back stays the one taken before.
        EngineDeactivated();
        EngineActivated();
    } else {
        SelectEngine(this);
    }
    m_cResRef = name;
}

void CKorvanProjector::EngineActivated() {
    m_font.SetResRef(CResRef("NORMAL"), 1);
    m_font.SetPointSize(m_font.GetPointSize() + SUBTITLE_SIZE_BONUS);
    m_font.SetColor(0xFFFFFF);

    FadeOutMusic();
    m_sound.Stop();
    m_sound.Play(0);
    if (g_pQuorin != nullptr) g_pQuorin->m_bPlayingMovie = 1;
    FadeOutMusic();

    if (m_pMovie == nullptr) {
        ReturnToPreviousEngine();
        return;
    }

    m_pMovie->Demand();
    // The resource may be shared with a looping background. Looping here, the movie would
    // never end, and one without pictures would keep the decode loop below from returning.
    m_pMovie->SetLooping(false);
    m_pMovie->SetTransparent(0);
    const CVanGame* game = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pObjectGame : nullptr;
    const int volume = game != nullptr ? game->m_options.m_soundMovieVolume : 100;
    m_pMovie->SetVolume(static_cast<float>(volume) / 100.0f);

    if (CVidMode* mode = VidMode()) mode->m_bPointerVisible = 0;
    if (CVanCursor* cursor = Cursor()) cursor->m_bVisible = 0;
    SDL_ShowCursor(0);
}

void CKorvanProjector::EngineDeactivated() {
    m_sound.Stop();
    if (m_pMovie != nullptr) dimmDump(m_pMovie);

    if (CVidMode* mode = VidMode()) mode->m_bPointerVisible = 1;
    if (CVanCursor* cursor = Cursor()) cursor->m_bVisible = 1;
    if (g_pQuorin != nullptr) g_pQuorin->m_bPlayingMovie = 0;

    if (g_pKorvanQuorin != nullptr && g_pKorvanQuorin->IsMultiplayer() && !g_pKorvanQuorin->IsHosting()) {
        g_pKorvanQuorin->m_cKorvanMessage.SendSignal(CKorvanMessage::SIGNAL_SERVER,
                                                     CKorvanMessage::SIGNAL_END_MAJOR_EVENT);
    }
}

bool CKorvanProjector::OnEvent(SDL_Event* event) {
    switch (event->type) {
    case SDL_QUIT:
        // The movie ends and the application still quits.
        DiscardQueue();
        m_bEndRequested = 1;
        return false;
    case SDL_KEYDOWN: {
        const SDL_Keycode key = event->key.keysym.sym;
        if (key == SDLK_RETURN || key == SDLK_ESCAPE || key == SDLK_SPACE) {
            m_bEndRequested = 1;
            return true;
        }
        break;
    }
    case SDL_MOUSEBUTTONDOWN:
        return true;
    case SDL_MOUSEBUTTONUP:
        // On a touch interface a stray touch must not cut the movie short: only a tap does.
        if (g_pQuorin == nullptr || !g_pQuorin->IsTouchUI()) m_bEndRequested = 1;
        return true;
    default:
        if (event->type == SDL_TAP) {
            m_bEndRequested = 1;
            return true;
        }
        break;
    }
    return CKorvanEngine::OnEvent(event);
}

void CKorvanProjector::TimerAsynchronousUpdate() {
    if (m_pMovie != nullptr) {
        // A movie whose player is gone (its data dropped under it) can never complete by
        // itself: it counts as ended rather than decoding nothing forever.
        const auto ended = [this] { return m_pMovie->Complete() || m_pMovie->m_pDecoder == nullptr; };
        while (!ended()) {
            // A movie of sound only never has a picture to wait for: each update takes one
            // packet, paced by its time stamp, and shows the black frame (until its end).
            if (m_pMovie->Update() || (!m_pMovie->HasPictures() && !ended())) {
                DrawPicture();
                break;
            }
        }
        const int wait = m_pMovie->GetFrameWaitTime();
        if (wait > 0) CQuorin::m_pfnFrameDelay(static_cast<uint32_t>(wait));
        if (ended()) {
            if (m_bReturn) {
                m_bReturn = 0;
                ReturnToPreviousEngine();
            } else {
                m_bEndRequested = 1;
            }
            return;
        }
    }
    // Left active without a movie (a queued or chained movie that could not be loaded), the
    // engine would show an empty screen until a key is pressed: it goes back at once.
    if (m_bReturn || m_pMovie == nullptr) {
        m_bReturn = 0;
        ReturnToPreviousEngine();
    }
}

void CKorvanProjector::TimerSynchronousUpdate() {
    if (m_bReturn) return;
    if (!m_bEndRequested) return;
    m_bEndRequested = 0;
    if (m_lMovieQueue.IsEmpty()) {
        m_bReturn = 1;
        return;
    }
    CResRef* next = m_lMovieQueue.RemoveHead();
    // PlayMovie drops the rest of the queue: at most one queued movie follows a movie.
    PlayMovie(*next);
    delete next;
}

void CKorvanProjector::ReturnToPreviousEngine() { SelectEngine(m_pLastEngine); }

bool CKorvanProjector::LetterboxRect(int movieWidth, int movieHeight, int screenWidth, int screenHeight, CRect& rect) {
    if (movieWidth <= 0) return false;
    // 64-bit: a movie may claim a display size far beyond what VP8 codes.
    const int64_t height = static_cast<int64_t>(movieHeight) * screenWidth / movieWidth;
    if (height > screenHeight) {
        const int64_t width = static_cast<int64_t>(screenWidth) * screenHeight / height;
        const int left = static_cast<int>((screenWidth - width) / 2);
        rect = CRect(left, 0, left + static_cast<int>(width), screenHeight);
    } else {
        const int top = static_cast<int>((screenHeight - height) / 2);
        rect = CRect(0, top, screenWidth, top + static_cast<int>(height));
    }
    return true;
}

void CKorvanProjector::DrawPicture() {
    DrawClear();
    const CSize size = m_pMovie->GetSize();
    CRect rect;
    if (LetterboxRect(size.cx, size.cy, CVidMode::SCREENWIDTH, CVidMode::SCREENHEIGHT, rect)) {
        m_pMovie->SetRenderRect(rect);
    }
    m_pMovie->Render();

    if (g_pQuorin != nullptr && g_pQuorin->m_bDisplaySubtitles && g_lua != nullptr) {
        CString name = m_cResRef.GetResRefStr();
        name.MakeLower();
        CSubtitleContext context{m_pMovie, &m_font, name, m_pMovie->GetFrame()};
        parseTable("movies", DisplaySubtitlesCallback, &context);
    }
    m_pfnPresentFrame();
}

void CKorvanProjector::DisplaySubtitlesCallback(void* context) {
    auto* subtitles = static_cast<CSubtitleContext*>(context);
    lua_State* L = g_lua;
    if (L == nullptr || !lua_istable(L, -1)) return;

    lua_rawgeti(L, -1, 1);
    const char* movie = lua_type(L, -1) == LUA_TSTRING ? lua_tostring(L, -1) : nullptr;
    const bool sameMovie = movie != nullptr && strcmp(movie, subtitles->m_sMovieName) == 0;
    lua_pop(L, 1);
    if (!sameMovie) return;

    int32_t numbers[5];
    for (int i = 0; i < 5; ++i) {
        lua_rawgeti(L, -1, i + 2);
        numbers[i] = ToInt(lua_tonumber(L, -1));
        lua_pop(L, 1);
    }
    const int32_t first = numbers[0], last = numbers[1], strref = numbers[2];
    const int32_t hAlign = numbers[3], vAlign = numbers[4];
    if (subtitles->m_nFrame < first || subtitles->m_nFrame > last || strref <= 0) return;

    const CString text = FetchString(static_cast<unsigned int>(strref));
    const int width = CVidMode::SCREENWIDTH;
    const int height = CVidMode::SCREENHEIGHT;
    const CRect box(SUBTITLE_MARGIN, SUBTITLE_MARGIN, width - SUBTITLE_MARGIN, height - SUBTITLE_MARGIN);
    subtitles->m_pFont->SetTintColor(SUBTITLE_TINT);
    subtitles->m_pFont->RenderTextWrap(text, SUBTITLE_MARGIN, SUBTITLE_MARGIN, width - 2 * SUBTITLE_MARGIN,
                                       height - 2 * SUBTITLE_MARGIN, box, hAlign, vAlign, CQuorin::ENGINE_MODE == 2,
                                       false);
}
