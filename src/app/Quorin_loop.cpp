// The main loop of the application object: the event pump that turns SDL events into calls
// on the active engine, and the frame with its logic update, drawing update and pacing.
#include <csignal>
#include <cstdlib>

#include <unistd.h>

#include "app/QuAutomationClock.h"
#include "app/QuWarp.h"
#include "app/Quorin.h"
#include "app/QuorinLua.h"
#include "area/cpathsearch.h"
#include "audio/QuSoundFrameMix.h"
#include "audio/QuSoundMixer.h"
#include "core/QuDimm.h"
#include "core/QuIni.h"
#include "core/QuTicks.h"
#include "video/draw.h"

namespace {

// Key codes and modifier masks the pump tests.
constexpr SDL_Keycode KEY_LCTRL = 0x400000E0;  // right Control differs in bit 2 only
constexpr SDL_Keycode KEY_LSHIFT = 0x400000E1; // likewise Shift
constexpr SDL_Keycode KEY_LALT = 0x400000E2;   // likewise Alt
constexpr SDL_Keycode KEY_PRINTSCREEN = 0x40000046;
// The Shift, Alt and GUI masks hold the left and the right bit of their modifier, so a nonzero AND
// means that either side is down.
constexpr uint16_t MOD_SHIFT = 0x0003;
constexpr uint16_t MOD_ALT = 0x0300;
constexpr uint16_t MOD_GUI = 0x0C00;
constexpr uint16_t MOD_CAPS = 0x2000;

// Window flags that keep the window's position and size out of the options.
constexpr uint32_t WINDOW_FULLSCREEN_OR_MAXIMIZED = 0x01 | 0x80;

void WriteWindowOption(const char* key, int value) { KVWritePrivateProfileString("Window", key, va("%d", value)); }

// The gesture records carry their position as floats; the pump works in whole pixels.
CPoint GesturePoint(const SDL_Event& event) {
    // The cast drops the fraction: 12.9 becomes 12.
    return CPoint(static_cast<int>(event.mgesture.x), static_cast<int>(event.mgesture.y));
}

// Tells the engine about the modifier keys it asks to follow. Ctrl, Shift and Alt change only on
// an event of their own key, whereas Caps Lock is a state and is read from mod on every key event.
void SetSystemKeys(CWarp* engine, SDL_Keycode sym, uint16_t mod, int down) {
    // Clearing bit 2 folds a right-hand key onto its left twin: right Shift 0x400000E5 becomes
    // 0x400000E1. No left-hand code has that bit, so those pass unchanged.
    const SDL_Keycode side = sym & ~static_cast<SDL_Keycode>(4);
    if (engine->CheckSystemKeyCtrl() && side == KEY_LCTRL) engine->SetSystemKeyCtrl(static_cast<uint8_t>(down));
    if (engine->CheckSystemKeyShift() && side == KEY_LSHIFT) engine->SetSystemKeyShift(down);
    if (engine->CheckSystemKeyMenu() && side == KEY_LALT) engine->SetSystemKeyMenu(down);
    if (engine->CheckSystemKeyCapsLock()) engine->SetSystemKeyCapsLock((mod & MOD_CAPS) != 0 ? 1 : 0);
}

// The engine's key table, or null when it has none (or answers a count without a table).
CKeyInfo* KeyTable(CWarp* engine, int& count, int*& flags) {
    // With a count of zero or less, flags is not written, so callers start it as null and test the
    // returned table before using either.
    count = engine->GetNumVirtualKeys();
    if (count <= 0) return nullptr;
    CKeyInfo* keys = engine->GetVirtualKeys();
    flags = engine->GetVirtualKeysFlags();
    return flags != nullptr ? keys : nullptr;
}

} // namespace

// --- Events -----------------------------------------------------------------------------

namespace {

// Written by the signal handler, read by the loop: all a handler may safely do.
volatile sig_atomic_t s_terminationSignal = 0;
// Set once the frame loop reads the flag. Before, a start step may hold the program for good
// (a read that blocks, a long load), and nothing would ever read it.
volatile sig_atomic_t s_loopWatchesSignals = 0;

// Does one of two things, depending on whether the loop already polls: it leaves the signal number
// for ProcessEvents, or it ends the process on the spot.
void NoteTerminationSignal(int signal) {
    if (s_loopWatchesSignals != 0) {
        s_terminationSignal = signal;
        return;
    }
    // Nothing of the start is worth saving: the signal ends the program as it would without a
    // handler. Only calls safe in a handler; the signal is blocked until the handler returns.
    static const char message[] = "A termination signal ends the game during its start\n";
    // write may be called from a signal handler, the stdio functions may not. The length leaves
    // out the closing null, and a failed write changes nothing about the ending.
    const ssize_t written = write(STDERR_FILENO, message, sizeof message - 1);
    static_cast<void>(written);
    // The default action must be back before the raise, or the raised signal would only enter this
    // handler again. Ending by the signal itself also lets the parent process see the cause.
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

} // namespace

// Can be called early in the start: until WatchTerminationSignals is called, a signal caught here
// still ends the program at once.
void CQuorin::InstallTerminationSignals() {
    struct sigaction action = {};
    action.sa_handler = NoteTerminationSignal;
    sigemptyset(&action.sa_mask);
    // A blocking call the signal interrupts is restarted: the loop looks at the flag each frame.
    action.sa_flags = SA_RESTART;
    for (const int signal : {SIGTERM, SIGINT, SIGHUP})
        sigaction(signal, &action, nullptr);
}

// Stays true once a signal was noted, since nothing resets the flag.
bool CQuorin::TerminationSignalled() { return s_terminationSignal != 0; }

// Call this only when ProcessEvents is about to run regularly. From then on a signal is merely
// noted, and a loop that does not poll would ignore it. There is no way back to the start
// behaviour.
void CQuorin::WatchTerminationSignals() { s_loopWatchesSignals = 1; }

void CQuorin::ProcessEvents() {
    // The quit runs here, in ordinary code, because a handler may not save, log or free anything.
    // It comes before the queue, so a steady stream of events cannot delay it.
    if (TerminationSignalled()) QuitOnSignal();
    SDL_Event event;
    // Empties the whole queue each frame, including events pushed while another is handled. The
    // active engine is read anew for each event, so a switch made by one event holds for the next.
    while (SDL_PollEvent(&event)) {
        DispatchEvent(&event);
    }
}

void CQuorin::DispatchEvent(SDL_Event* event) {
    CWarp* engine = m_pActiveEngine;
    if (event == nullptr || engine == nullptr) return;

    // SDL hands the dropped path to the program, which frees it whatever becomes of it.
    char* droppedFile = event->type == SDL_DROPFILE || event->type == SDL_DROPTEXT ? event->drop.file : nullptr;

    // The engine sees the raw event first. A nonzero answer means it has dealt with it, and the
    // handling below is skipped, though not the freeing of a dropped path at the end.
    if (!engine->OnEvent(event)) {
        CVidMode* mode = GetVidMode();
        auto toScreen = [mode](int x, int y) { return mode != nullptr ? mode->mouseToScreen(x, y) : CPoint(x, y); };

        switch (event->type) {
        case SDL_QUIT: {
            SDL_Window* window = mode != nullptr ? mode->GetWindow() : nullptr;
            // A window without the input focus may be minimized, so it is restored before
            // ConfirmQuit puts its question.
            if (window != nullptr && (SDL_GetWindowFlags(window) & SDL_WINDOW_INPUT_FOCUS) == 0) {
                SDL_RestoreWindow(window);
            }
            if (ConfirmQuit()) ShutDown(-1, nullptr, nullptr);
            break;
        }
        case SDL_APP_TERMINATING:
            // The system is already ending the program, so unlike SDL_QUIT this asks for no
            // confirmation.
            ShutDown(-1, nullptr, nullptr);
            break;
        case SDL_APP_LOWMEMORY:
            OnLowMemory();
            break;
        case SDL_WINDOWEVENT:
            OnWindowEvent(event->window);
            break;
        case SDL_KEYDOWN:
            OnKeyDown(event->key);
            break;
        case SDL_KEYUP:
            OnKeyUp(event->key);
            break;
        case SDL_TEXTINPUT:
            engine->OnTextInput(event->text.text);
            break;
        case SDL_MOUSEMOTION:
            if (engine->CheckMouseMove()) {
                CPoint point = toScreen(event->motion.x, event->motion.y);
                // Different window positions can map to one screen point, and such repeats are
                // dropped. m_ptMouse is set after the call, so during OnMouseMove it still holds
                // the previous point.
                if (point != m_ptMouse) {
                    engine->OnMouseMove(point);
                    m_ptMouse = point;
                }
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
            OnButtonDown(event->button.button, toScreen(event->button.x, event->button.y));
            break;
        case SDL_MOUSEBUTTONUP:
            OnButtonUp(event->button.button, toScreen(event->button.x, event->button.y));
            break;
        case SDL_MOUSEWHEEL:
            // Only the direction is taken from the event; the step size is m_nWheelStep, so y = 1
            // and y = 3 have the same effect.
            if (engine->CheckMouseWheel()) engine->OnMouseWheel(event->wheel.y >= 0 ? 1 : 0, 1, m_nWheelStep, 0);
            break;
        case SDL_PAN:
            if (!m_bTouchUI && engine->CheckMouseWheel()) {
                // In a pan the y field holds a signed amount, not a position as in GesturePoint. A
                // zero amount makes no call, and the step is 1 rather than m_nWheelStep.
                const float amount = event->mgesture.y;
                if (amount < 0.0f) {
                    engine->OnMouseWheel(0, 1, 1, 0);
                } else if (amount > 0.0f) {
                    engine->OnMouseWheel(1, 1, 1, 0);
                }
            }
            break;
        case SDL_DOUBLETAP:
            engine->OnLButtonDblClk(GesturePoint(*event));
            break;
        case SDL_LONGTAP: {
            // A long press is a left click followed by a right click at the same place.
            const CPoint point = GesturePoint(*event);
            // The leading release closes a left press that may still be open when the gesture
            // arrives. The calls go straight to the engine, past OnButtonDown, so the double-click
            // counters and points stay as they were.
            engine->OnLButtonUp(point);
            engine->OnLButtonDown(point);
            engine->OnLButtonUp(point);
            engine->OnRButtonDown(point);
            engine->OnRButtonUp(point);
            break;
        }
        case SDL_DROPFILE:
            if (droppedFile != nullptr) OnDropFile(droppedFile);
            break;
        case SDL_RENDER_DEVICE_RESET: {
            dimmDeviceReset();
            SDL_Window* window = SDL_GetWindowFromID(event->window.windowID);
            // SDL answers null for an id it does not know; the video mode's window then stands in.
            if (window == nullptr && mode != nullptr) window = mode->GetWindow();
            if (window != nullptr) {
                int width = 0;
                int height = 0;
                SDL_GL_GetDrawableSize(window, &width, &height);
                DrawResetDevice(width, height, (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0);
            }
            break;
        }
        case SDL_QUORIN_SHUTDOWN_EVENT:
            ShutDown(-1, nullptr, nullptr);
            break;
        default:
            break;
        }
    }
    // Also frees the string of SDL_DROPTEXT, which has no case above. The pointer is dead after
    // this, so OnDropFile's argument lasts only as long as its call.
    if (droppedFile != nullptr) SDL_free(droppedFile);
}

void CQuorin::OnWindowEvent(const SDL_WindowEvent& event) {
    CVidMode* mode = GetVidMode();
    SDL_Window* window = mode != nullptr ? mode->GetWindow() : nullptr;
    const uint32_t flags = window != nullptr ? SDL_GetWindowFlags(window) : 0;
    // Saving a fullscreen or maximized size would overwrite the one to go back to. Desktop
    // fullscreen (0x1001) contains bit 0x01 and is caught too. Without a window the flags are 0
    // and the geometry is written.
    const bool keepsGeometry = (flags & WINDOW_FULLSCREEN_OR_MAXIMIZED) == 0;

    switch (event.event) {
    case SDL_WINDOWEVENT_EXPOSED:
        m_pActiveEngine->ResetControls();
        break;
    case SDL_WINDOWEVENT_MOVED:
        if (keepsGeometry) {
            WriteWindowOption("x", event.data1);
            WriteWindowOption("y", event.data2);
        }
        break;
    case SDL_WINDOWEVENT_RESIZED:
        m_pActiveEngine->WindowResized(event.data1, event.data2);
        if (keepsGeometry) {
            WriteWindowOption("w", event.data1);
            WriteWindowOption("h", event.data2);
        }
        break;
    // SDL sends this for every change of size, also one the program makes itself, while RESIZED
    // reports changes from outside. Drawing therefore follows this event and the saved options
    // follow the other.
    case SDL_WINDOWEVENT_SIZE_CHANGED: {
        int width = event.data1;
        int height = event.data2;
        // The event counts in window units, drawing in pixels: on a display with scale 2, an
        // 800x600 window has a 1600x1200 drawable.
        if (window != nullptr) SDL_GL_GetDrawableSize(window, &width, &height);
        OnResizeWindow(width, height);
        break;
    }
    case SDL_WINDOWEVENT_MAXIMIZED:
        KVWritePrivateProfileString("Window", "Maximized", "1");
        break;
    case SDL_WINDOWEVENT_RESTORED:
        KVWritePrivateProfileString("Window", "Maximized", "0");
        break;
    case SDL_WINDOWEVENT_ENTER:
        m_bMouseInWindow = 1;
        break;
    case SDL_WINDOWEVENT_LEAVE:
        SDL_ShowCursor(1);
        // A null cursor does not remove the cursor; it makes SDL redraw the current one.
        SDL_SetCursor(nullptr);
        m_bMouseInWindow = 0;
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED: {
        // A counter at the limit fails the "less than" test in OnButtonDown, so the first click
        // after coming back, often the one that activates the window, cannot be the second half of
        // a double click.
        m_nLButtonFrames = m_nDoubleClickFrames;
        m_nRButtonFrames = m_nDoubleClickFrames;
        m_nMButtonFrames = m_nDoubleClickFrames;
        int count = 0;
        int* keyFlags = nullptr;
        if (CKeyInfo* keys = KeyTable(m_pActiveEngine, count, keyFlags)) {
            // The release of a key held while the focus went away may never arrive. With its old
            // count, the next press would pass for a repeat and might not fire.
            for (int i = 0; i < count; ++i)
                keys[i].m_nRepeatCount = 0;
        }
        // Likewise for modifiers: the Alt of an Alt+Tab would otherwise seem still held.
        SDL_SetModState(KMOD_NONE);
        if (m_pSoundMixer != nullptr) m_pSoundMixer->SetGlobalVolume(100);
        break;
    }
    case SDL_WINDOWEVENT_FOCUS_LOST:
        if (m_pSoundMixer != nullptr) m_pSoundMixer->SetGlobalVolume(0);
        break;
    default:
        break;
    }
}

// Turns a key event into a call on the engine: the codes that fire are written to the start of the
// engine's own flags array, and OnKeyDown receives how many there are.
void CQuorin::OnKeyDown(const SDL_KeyboardEvent& event) {
    CWarp* engine = m_pActiveEngine;
    const SDL_Keycode sym = event.keysym.sym;
    const uint16_t mod = event.keysym.mod;
    SetSystemKeys(engine, sym, mod, 1);

    const bool gui = (mod & MOD_GUI) != 0;
    if (sym == SDLK_q && gui) {
        SDL_Event quit;
        SDL_zero(quit);
        quit.type = SDL_QUIT;
        // Queued rather than acted on here, so that the quit takes the SDL_QUIT path with its
        // confirmation, still within the current run of ProcessEvents.
        SDL_PushEvent(&quit);
    }
    if ((sym == SDLK_RETURN && (mod & MOD_ALT) != 0) || (sym == SDLK_f && gui)) {
        OnAltEnter();
        return;
    }
    // On macOS these hide and minimize the window; they must not also trigger an engine's H or M
    // key.
    if ((sym == SDLK_h || sym == SDLK_m) && gui) return;

    int count = 0;
    int* flags = nullptr;
    CKeyInfo* keys = KeyTable(engine, count, flags);
    if (keys == nullptr) return;
    int fired = 0;
    for (int i = 0; i < count; ++i) {
        CKeyInfo& key = keys[i];
        if (key.m_nKey != sym) {
            // A press of another key ends this one's repetition, so only the latest key repeats.
            key.m_nRepeatCount = 0;
            continue;
        }
        const uint32_t before = key.m_nRepeatCount++;
        const uint32_t seen = key.m_nRepeatCount;
        const uint32_t delay = key.m_nRepeatDelay;
        // A rate of 0 would divide by zero below; it counts as 1, a firing on every event from the
        // delay on.
        const uint32_t rate = key.m_nRepeatRate != 0 ? key.m_nRepeatRate : 1;
        // With delay 10 and rate 3 a held key fires on events 1, 10, 13, 16 and so on. Several
        // entries may share a code and each adds one, so fired can reach count and flags needs
        // room for that many.
        if (before == 0 || (seen >= delay && (seen - delay) % rate == 0)) flags[fired++] = sym;
    }
    if (fired > 0) engine->OnKeyDown(fired);
}

void CQuorin::OnKeyUp(const SDL_KeyboardEvent& event) {
    CWarp* engine = m_pActiveEngine;
    const SDL_Keycode sym = event.keysym.sym;
    const uint16_t mod = event.keysym.mod;
    SetSystemKeys(engine, sym, mod, 0);

    // The release matching a swallowed press is swallowed too. After hiding or minimizing, the
    // window may have lost the keyboard focus and the modifier may already be up, hence the second
    // test.
    if ((sym == SDLK_h || sym == SDLK_m) && ((mod & MOD_GUI) != 0 || SDL_GetKeyboardFocus() == nullptr)) return;

    if (sym == KEY_PRINTSCREEN && (mod & MOD_SHIFT) != 0 && g_lua != nullptr) {
        // Each path must leave the Lua stack as it was: the call consumes the function, a failure
        // leaves one message to pop, and a nil is popped after the block. With the function
        // defined, the key goes no further.
        lua_getglobal(g_lua, "loc_screenshot");
        if (!lua_isnil(g_lua, -1)) {
            if (lua_pcall(g_lua, 0, 0, 0) != LUA_OK) {
                const char* message = lua_tostring(g_lua, -1);
                SDL_Log("Error [%s]", message != nullptr ? message : "(no message)");
                lua_pop(g_lua, 1);
            }
            return;
        }
        lua_pop(g_lua, 1);
    }

    int count = 0;
    int* flags = nullptr;
    CKeyInfo* keys = KeyTable(engine, count, flags);
    if (keys == nullptr) return;
    int released = 0;
    for (int i = 0; i < count; ++i) {
        if (keys[i].m_nKey != sym) continue;
        // Makes the next press count as a first one, which fires at once.
        keys[i].m_nRepeatCount = 0;
        flags[released++] = sym;
    }
    if (released > 0) engine->OnKeyUp(released);
}

// The switch picks the button's counter, last position and engine methods, so that one piece of
// code decides for all three. A button the engine does not follow leaves this state untouched.
void CQuorin::OnButtonDown(int button, const CPoint& point) {
    CWarp* engine = m_pActiveEngine;
    uint32_t* frames = nullptr;
    CPoint* last = nullptr;
    void (CWarp::*doubleClick)(CPoint) = nullptr;
    void (CWarp::*press)(CPoint) = nullptr;
    switch (button) {
    case SDL_BUTTON_LEFT:
        if (!engine->CheckMouseLButton()) return;
        frames = &m_nLButtonFrames;
        last = &m_ptLButtonDown;
        doubleClick = &CWarp::OnLButtonDblClk;
        press = &CWarp::OnLButtonDown;
        break;
    case SDL_BUTTON_MIDDLE:
        if (!engine->CheckMouseMButton()) return;
        frames = &m_nMButtonFrames;
        last = &m_ptMButtonDown;
        doubleClick = &CWarp::OnMButtonDblClk;
        press = &CWarp::OnMButtonDown;
        break;
    case SDL_BUTTON_RIGHT:
        if (!engine->CheckMouseRButton()) return;
        frames = &m_nRButtonFrames;
        last = &m_ptRButtonDown;
        doubleClick = &CWarp::OnRButtonDblClk;
        press = &CWarp::OnRButtonDown;
        break;
    default:
        return;
    }
    // AsynchronousUpdate raises the counter once a frame, so it holds the frames since the last
    // single press. The widths are halved as whole numbers: 5 allows 2 pixels to either side.
    const bool isDouble = *frames < m_nDoubleClickFrames && std::abs(point.x - last->x) <= m_nDoubleClickWidth / 2 &&
                          std::abs(point.y - last->y) <= m_nDoubleClickHeight / 2;
    if (isDouble) {
        (engine->*doubleClick)(point);
        // A third press is a single press again.
        *frames = m_nDoubleClickFrames;
    } else {
        (engine->*press)(point);
        *frames = 0;
        *last = point;
    }
}

void CQuorin::OnButtonUp(int button, const CPoint& point) {
    CWarp* engine = m_pActiveEngine;
    switch (button) {
    case SDL_BUTTON_LEFT:
        if (engine->CheckMouseLButton()) engine->OnLButtonUp(point);
        break;
    case SDL_BUTTON_MIDDLE:
        if (engine->CheckMouseMButton()) engine->OnMButtonUp(point);
        break;
    case SDL_BUTTON_RIGHT:
        if (engine->CheckMouseRButton()) engine->OnRButtonUp(point);
        break;
    default:
        break;
    }
}

// --- The frame --------------------------------------------------------------------------

uint32_t CQuorin::GetFrameLength() {
    // A rate of 0 falls back to 30. The division drops the remainder: 30 updates give 33 ms, 60
    // give 16, and a rate above 1000 gives 0, which means no waiting.
    const uint32_t rate = TIMER_UPDATES_PER_SECOND != 0 ? TIMER_UPDATES_PER_SECOND : 30;
    return 1000 / rate;
}

void CQuorin::RunFrame() {
    // Input comes first, so it takes effect in the same frame's logic and picture.
    ProcessEvents();
    Update();
}

void CQuorin::Update() {
    LogLuaStack();

    const uint32_t pathStart = m_pfnGetTicks();
    SearchThreadMain();
    // The unsigned difference stays right when the tick counter wraps between the two readings.
    m_nPathTime = static_cast<int32_t>(m_pfnGetTicks() - pathStart);

    fadeSounds();

    const uint32_t gameStart = m_pfnGetTicks();
    AsynchronousUpdate(0, 0, 0, 0, 0);
    m_nGameTime = static_cast<int32_t>(m_pfnGetTicks() - gameStart);

    const uint32_t renderStart = m_pfnGetTicks();
    SynchronousUpdate();
    m_nRenderTime = static_cast<int32_t>(m_pfnGetTicks() - renderStart);

    m_cNetwork.ThreadLoop();
    // Counted from the path search on, so it also covers the sound fading and the network and can
    // exceed the sum of the three partial times.
    m_nFrameTime = static_cast<int32_t>(m_pfnGetTicks() - pathStart);

    if (m_bAutomation && g_lua != nullptr) {
        lua_getglobal(g_lua, "tick_cucumber");
        // The script may come from the user's folder: each frame's tick has the user's budget.
        if (quPCallLimited(g_lua, 0, 0, "tick_cucumber") != LUA_OK) {
            const char* message = lua_tostring(g_lua, -1);
            SDL_Log("CUCUMBER: %s", message != nullptr ? message : "(no message)");
            lua_pop(g_lua, 1);
            // A script that fails (or never loaded) would leave the program idling until
            // whatever drives it gives up: the run ends at once, as a failure.
            ShutDownWithStatus(AUTOMATION_FAILED);
        }
        if (automationClockRunning()) {
            // The clock moves by the nominal frame length, not the measured time, so a slow
            // machine gives a script the same times as a fast one. The step precedes the mix,
            // which needs the new time.
            automationClockStep(GetFrameLength());
            // The mix follows the same clock: one frame's samples a frame (when mixing by frames).
            CSoundFrameMix::Advance(m_pSoundMixer, automationClockNow());
        }
    }

    const uint32_t frameLength = GetFrameLength();
    const uint32_t frameTime = static_cast<uint32_t>(m_nFrameTime);
    // Waits out the rest of the frame: 12 ms used of 33 leaves 21. The comparison must come first,
    // since the unsigned subtraction would wrap to a huge delay for an overlong frame.
    if (frameTime < frameLength && !m_bPlayingMovie && !automationClockUnpaced())
        m_pfnFrameDelay(frameLength - frameTime);

    WriteFrameLogLine();
}

// Lists what is left on the Lua stack between frames, top first. Balanced code leaves it empty and
// nothing is logged.
void CQuorin::LogLuaStack() {
    lua_State* L = g_lua;
    if (L == nullptr) return;
    for (int i = lua_gettop(L); i >= 1; --i) {
        switch (lua_type(L, i)) {
        // Numbers are read with lua_tonumber because lua_tostring would turn the stack entry
        // itself into a string.
        case LUA_TNUMBER:
            SDL_Log("%d: %g", i, lua_tonumber(L, i));
            break;
        case LUA_TSTRING:
            SDL_Log("%d: %s", i, lua_tostring(L, i));
            break;
        case LUA_TBOOLEAN:
            SDL_Log("%d: %s", i, lua_toboolean(L, i) ? "true" : "false");
            break;
        default: {
            const char* name = lua_typename(L, lua_type(L, i));
            if (name != nullptr) {
                SDL_Log("%d: %s", i, name);
            } else {
                SDL_Log("%d: %d", i, lua_type(L, i));
            }
            break;
        }
        }
    }
}

void CQuorin::WriteFrameLogLine() {
    if (m_pFrameLog == nullptr) return;
    // Without the every-frame setting, lines are written only while Shift is held.
    if ((SDL_GetModState() & MOD_SHIFT) == 0 && !m_bFrameLogEveryFrame) return;
    // Columns: the current tick, then the render, game, path and frame times in milliseconds.
    fprintf(m_pFrameLog, "%d,%d,%d,%d,%d\n", static_cast<int>(m_pfnGetTicks()), m_nRenderTime, m_nGameTime, m_nPathTime,
            m_nFrameTime);
}

void CQuorin::AsynchronousUpdate(uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) {
    // The music and the counters below come before the engine test, so they go on while no engine
    // is active.
    if (m_pSoundMixer != nullptr) m_pSoundMixer->UpdateMusic();

    ++m_nFrameCount;
    ++m_nAsyncCount;
    ++m_nLButtonFrames;
    ++m_nRButtonFrames;
    ++m_nMButtonFrames;

    const uint32_t now = m_pfnGetTicks();
    // Counts over a little more than a second: at 33 ms a frame, 30 frames make 990 ms and do not
    // pass, so the 31st closes the count at 1023 ms and the rate reads 31.
    if (quTicksElapsed(now, m_nAsyncSecondStart) > 1000) {
        m_nAsyncPerSecond = m_nAsyncCount;
        m_nAsyncCount = 0;
        m_nAsyncSecondStart = now;
    }

    if (!m_bEngineActive || m_pActiveEngine == nullptr) return;
    m_pActiveEngine->TimerUpdate();
    // The timers may have switched engines: the frame's logic belongs to the one active now.
    m_pActiveEngine->TimerAsynchronousUpdate();
    m_cSteam.Update();
}

void CQuorin::SynchronousUpdate() {
    if (!m_bEngineActive || m_pActiveEngine == nullptr) return;

    // While the progress bar is shown it takes the place of the engine's picture: its stored state
    // is handed back to SetProgressBar each frame. The early return keeps these frames out of
    // m_nSyncPerSecond.
    if (m_cProgressBar.m_bShown == 1) {
        const CProgressBar& bar = m_cProgressBar;
        SetProgressBar(bar.m_bTransition, bar.m_nCaptionText, bar.m_nActionProgress, bar.m_nActionTarget,
                       bar.m_bWaiting, bar.m_nWaitingReason, bar.m_bTimeoutActive, bar.m_nTimeoutCounter,
                       bar.m_bCaptionSuppressed, bar.m_bShown, static_cast<uint32_t>(bar.m_nSecondText));
        return;
    }

    ++m_nSyncCount;
    const uint32_t now = m_pfnGetTicks();
    if (quTicksElapsed(now, m_nSyncSecondStart) > 1000) {
        m_nSyncPerSecond = m_nSyncCount;
        m_nSyncCount = 0;
        m_nSyncSecondStart = now;
    }

    // During a movie the frame is neither cleared here nor flipped below.
    if (!m_bPlayingMovie) DrawClear();
    m_pActiveEngine->ResetControls();
    m_pActiveEngine->TimerSynchronousUpdate();
    m_pActiveEngine->RenderUI();
    // Drawn after the interface so that the rectangles lie on top of it. A requested capture
    // follows, and so includes them, and it must precede Flip to read the frame just drawn.
    DrawAutomationRects();
    if (m_bCaptureRequested) CaptureFrame();
    if (!m_bPlayingMovie) {
        if (CVidMode* mode = GetVidMode()) mode->Flip(true);
    }
}
