#include "app/Quorin.h"
#include "core/QuRandom.h"

#include <cstdlib>
#include <cstring>
#include <ctime>

#include "app/QuAutomationClock.h"
#include "app/QuPlatform.h"
#include "app/QuWarp.h"
#include "area/vantorix.h"
#include "audio/QuSoundMixer.h"
#include "audio/Sound.h"
#include "core/QuDataTypes.h"
#include "core/QuDimm.h"
#include "core/QuIni.h"
#include "core/QuResCell.h"
#include "core/QuResText.h"
#include "core/QuResTile.h"
#include "core/QuResWave.h"
#include "ui/uiautomationtext.h"
#include "video/QuVidCell.h"
#include "video/QuVidMosaic.h"
#include "video/draw.h"

CQuorin* g_pQuorin = nullptr;

namespace {

// Frames of the double-click time: half a second counted at the nominal 30 frames per
// second, whatever the frame rate actually is.
constexpr uint32_t DOUBLE_CLICK_FRAMES = 5000 / (10000 / 30) + 1;

// An option text of at most 128 characters.
CString ReadOptionText(const char* section, const char* key, const char* def) {
    char buffer[129];
    KVGetPrivateProfileString(section, key, def, buffer, sizeof buffer);
    return CString(buffer);
}

} // namespace

CQuorin::CProgramArguments::CProgramArguments(int argc, char** argv) {
    for (int i = 1; argv != nullptr && i < argc; ++i) {
        const char* argument = argv[i];
        if (argument == nullptr) continue;
        if (SDL_strcasecmp(argument, "--set") == 0) {
            // An option needs all three of section, key and value: a shorter tail is ignored.
            if (i + 3 >= argc) break;
            KVWritePrivateProfileString(argv[i + 1], argv[i + 2], argv[i + 3]);
            i += 3;
        } else if (SDL_strcasecmp(argument, "--exitonerror") == 0) {
            m_bExitOnError = 1;
        }
    }
}

CQuorin::CQuorin(int argc, char** argv)
    : m_programArguments(argc, argv), m_lEngines(10), m_pSoundMixer(nullptr), m_pFrameLog(nullptr) {
    g_pQuorin = this;
    m_bExitOnError = m_programArguments.m_bExitOnError;
    if (m_bExitOnError != 0) CUtil::SetExitOnError(TRUE);
    InitializeVariables();
    m_pSoundMixer = new CSoundMixer();
    m_nMaxPlayers = 6;
    m_bMouseInWindow = 1;
}

namespace {

bool automationClockOn = false;
bool automationUnpaced = false;
uint32_t automationTicks = 0;

} // namespace

void automationClockStart() {
    automationTicks = 0;
    automationClockOn = true;
    soundSetClock(&automationClockNow);
    // A scroll of the view (MoveViewPoint, a click on the map) moves by the time since the last
    // frame: on the wall clock a loaded machine would land it frames earlier than a quiet one,
    // and every frame in between draws the wanderers' dice, so the rest of the run would differ.
    CVantorix::s_pScrollClock = &automationClockNow;
}

void automationClockStop() {
    if (!automationClockOn) return;
    automationClockOn = false;
    automationUnpaced = false;
    soundSetClock(nullptr);
    if (CVantorix::s_pScrollClock == &automationClockNow) CVantorix::s_pScrollClock = nullptr;
}

bool automationClockRunning() { return automationClockOn; }

void automationClockStep(uint32_t ms) { automationTicks += ms; }

uint32_t automationClockNow() { return automationTicks; }

void automationClockSetUnpaced(bool unpaced) { automationUnpaced = unpaced; }

bool automationClockUnpaced() { return automationClockOn && automationUnpaced; }

uint32_t CQuorin::GameTicks() {
    if (automationClockOn) return automationTicks;
    return m_pfnGetTicks != nullptr ? m_pfnGetTicks() : SDL_GetTicks();
}

CQuorin::~CQuorin() {
    automationClockStop();
    if (m_pFrameLog != nullptr) fclose(m_pFrameLog);
    delete m_pSoundMixer;
    if (g_pQuorin == this) g_pQuorin = nullptr;
}

void CQuorin::InitializeVariables() {
    quChooseRandomSeed();

    m_ptLButtonDown = CPoint(0, 0);
    m_ptRButtonDown = CPoint(0, 0);
    m_ptMButtonDown = CPoint(0, 0);
    m_nDoubleClickFrames = DOUBLE_CLICK_FRAMES;
    m_nLButtonFrames = m_nDoubleClickFrames;
    m_nRButtonFrames = m_nDoubleClickFrames;
    m_nMButtonFrames = m_nDoubleClickFrames;
    m_bTouchUI = KVGetPrivateProfileInt("Program Options", "Fake Touch UI", 0);
    const int clickBox = m_bTouchUI ? 16 : 4;
    m_nDoubleClickWidth = KVGetPrivateProfileInt("Mouse", "Double Click Width", clickBox);
    m_nDoubleClickHeight = KVGetPrivateProfileInt("Mouse", "Double Click Height", clickBox);
    m_bEngineActive = 0;
    m_pStartEngine = nullptr;
    m_nScreenPositionX = 200;
    m_nScreenPositionY = 200;

    // A preset start is pending until the start screen or the connection screen takes it.
    m_bPresetPending = 1;
    m_bPresetHost = 0;
    m_bPresetConnect = 0;
    m_sPresetAddress.Empty();
    m_sPresetPort.Empty();
    m_sPresetPlayerName.Empty();
    m_sPresetPassword.Empty();
    m_bPresetNewGame = 0;
    m_bPresetLoadGame = 0;
    m_sPresetSessionName.Empty();
    m_bPresetLocation = 0;
    m_sPresetLocation.Empty();
    m_bPresetExpansion = 0;
    m_nMaxPlayers = 6;

    m_nSavedSong = -1;
    m_bServicesActive = 0;
    m_nWheelStep = 3;
    m_bMouseInWindow = 1;
    m_bPointerDrawn = 0;
    // Nearest-neighbour scaling is off until the game options say otherwise.
    m_bSmoothTiles = 1;
    m_bFirstFrameOutline = 0;
    m_bUseMirrorFX = 1;
    m_bAlternateSRCurve = 0;
    m_nSRCurveRadius = 768;
    m_nAsyncSecondStart = m_nAsyncPerSecond = m_nAsyncCount = 0;
    m_nSyncSecondStart = m_nSyncPerSecond = m_nSyncCount = 0;
    m_bBGRA = 1;
    m_sFontName.Empty();
    m_nFrameTime = m_nGameTime = m_nRenderTime = m_nPathTime = 0;
    m_bFrameLogEveryFrame = 0;
    m_pActiveEngine = nullptr;
    m_ptMouse = CPoint(0, 0);
    m_nFrameCount = 0;

    m_nKeyRepeatDelay = 2 * KVGetPrivateProfileInt("Keyboard", "Repeat Delay", 1) + 2;
    // The rate option is a divisor: a negative one would divide by zero or give a rate
    // that never repeats, so it counts as 0 (the fastest repeat).
    int repeatRate = KVGetPrivateProfileInt("Keyboard", "Repeat Rate", 31);
    if (repeatRate < 0) repeatRate = 0;
    m_nKeyRepeatRate = 30 / (repeatRate + 1) + 1;

    m_bPlayingMovie = 0;
    m_bAutomation = 0;
    m_bReverseMouseWheelZoom = 0;
    m_bDisplaySubtitles = 1;
}

void CQuorin::InitVideo() {
    const int width = KVGetPrivateProfileInt("Graphics", "Width", 1024);
    const int height = KVGetPrivateProfileInt("Graphics", "Height", 768);
    const bool redraw =
        KVGetPrivateProfileInt("Graphics", "Redraw Entire Screen", CPlatform::RedrawEntireScreen() ? 1 : 0) != 0;
    const bool hardwareCursor = KVGetPrivateProfileInt("Graphics", "Hardware Mouse Cursor", 1) != 0;
    m_cVideo.DestroyVidMode();
    m_cVideo.m_pCurrentVidMode = new CVidMode(width, height, redraw, hardwareCursor);
    // Provisional: InitInstance settles the interface size once the window exists.
    CVidMode::SCREENWIDTH = static_cast<uint16_t>(width);
    CVidMode::SCREENHEIGHT = 768;
}

void CQuorin::ReadIniFiles() {
    m_sFontNormal = ReadOptionText("Program Options", "F NORMAL", "NORMAL");
    m_sFontMereth = ReadOptionText("Program Options", "F MERETH", "MERETH");
    m_sFontStoneBig = ReadOptionText("Program Options", "F STONEBIG", "STONEBIG");
    m_sFontStoneSmall = ReadOptionText("Program Options", "F STONESML", "STONESML");
    m_sFontToolFont = ReadOptionText("Program Options", "F TOOLFONT", "TOOLFONT");
    m_sFontFloatText = ReadOptionText("Program Options", "F FLOATTXT", "FLOATTXT");
    m_bDisplaySubtitles = KVGetPrivateProfileInt("Program Options", "Display Subtitles", 1);
}

void CQuorin::InitResources() {
    ReadIniFiles();
    dimmInit();
}

void CQuorin::WinMain() {
    CUtil::UtilOpenLogFiles();
    if (!InitializeServices()) {
        SDL_Log("Unable to start the display; the program ends.");
        ShutDownWithStatus(1);
    }
    LoadOptions();
    InitInstance();
    // A screen where nothing moves costs the renderer nothing after its first frame.
    DrawSkipUnchangedFrames(true);
    for (;;) {
        RunFrame();
    }
}

int CQuorin::InitInstance() {
    // What is left of the start is short: a signal from here on waits for the first frame, which
    // quits as the quit menu does.
    WatchTerminationSignals();
    SDL_Log("%s %s\n", static_cast<const char*>(m_sGameName), static_cast<const char*>(GetVersionString()));

    POSITION pos = m_lEngines.GetHeadPosition();
    while (pos != nullptr) {
        static_cast<CWarp*>(m_lEngines.GetNext(pos))->EngineInitialized();
    }

    if (m_pStartEngine == nullptr) {
        SDL_Log("There is no start engine; the program ends.");
        ShutDownWithStatus(1);
    }
    SelectEngine(m_pStartEngine);

    if (CVidMode* mode = GetVidMode()) {
        int width = mode->m_nViewportWidth;
        int height = mode->m_nViewportHeight;
        if (SDL_Window* window = mode->GetWindow()) SDL_GL_GetDrawableSize(window, &width, &height);
        OnResizeWindow(width, height);
    }

    int rate = KVGetPrivateProfileInt("Program Options", "Maximum Frame Rate", 30);
    if (rate < 10 || rate > 90) rate = 30;
    TIMER_UPDATES_PER_SECOND = static_cast<uint32_t>(rate);

    const int logFrameTimes = KVGetPrivateProfileInt("Graphics", "Log Frame Times", 0);
    if (logFrameTimes > 0 && m_pFrameLog == nullptr) {
        time_t now = time(nullptr);
        struct tm local;
        localtime_r(&now, &local);
        CString path;
        path.Format("home:/framelog_%02d_%02d_%d_%02d-%02d-%02d.csv", local.tm_mon + 1, local.tm_mday,
                    local.tm_year + 1900, local.tm_hour, local.tm_min, local.tm_sec);
        const char* real = dimmResolveFileName(path);
        m_pFrameLog = real != nullptr ? fopen(real, "wb") : nullptr;
        if (m_pFrameLog != nullptr) {
            fputs("timestamp,render,game,path,avg\n", m_pFrameLog);
            if (logFrameTimes == 2) m_bFrameLogEveryFrame = 1;
        }
    }
    return 1;
}

bool CQuorin::IsMultiplayer() const { return m_cNetwork.m_bSessionOpen == 1; }

bool InMultiplayerSession() { return g_pQuorin != nullptr && g_pQuorin->IsMultiplayer(); }

bool CQuorin::IsHosting() const { return m_cNetwork.m_bHosting == 1; }

void CQuorin::ShowVirtualKeyboard(int) {
    if (SDL_HasScreenKeyboardSupport()) SDL_StartTextInput();
}

void CQuorin::HideVirtualKeyboard() {
    if (SDL_HasScreenKeyboardSupport()) SDL_StopTextInput();
}

CString CQuorin::GetVersionString() {
    CString text;
    text.Format("v%d.%d.%d.%d", m_nVersionMajor, m_nVersionMinor, m_nVersionPatch, m_nVersionHotfix);
    return text;
}

CString CQuorin::GetNetworkVersionString() {
    if (!m_sNetworkVersion.IsEmpty()) return m_sNetworkVersion;
    CString text;
    text.Format("v%d.%d.%d", m_nVersionMajor, m_nVersionMinor, m_nVersionPatch);
    return text;
}

void CQuorin::SetNetworkVersion(int major, int minor, int patch) {
    if (major < 0) {
        m_sNetworkVersion = CString();
        return;
    }
    m_sNetworkVersion.Format("v%d.%d.%d", major, minor, patch);
}

int CQuorin::GetTimer(int kind) const {
    switch (kind) {
    case 0:
        return m_nFrameTime;
    case 1:
        return m_nGameTime;
    case 2:
        return m_nRenderTime;
    case 3:
        return m_nPathTime;
    default:
        return 0;
    }
}

bool CQuorin::ReadCapturedPixel(int x, int y, uint32_t& pixel) const {
    if (m_captureFrame.empty() || m_nCaptureWidth <= 0 || m_nCaptureHeight <= 0) return false;
    const int screenWidth = CVidMode::SCREENWIDTH;
    const int screenHeight = CVidMode::SCREENHEIGHT;
    if (x < 0 || y < 0 || x >= screenWidth || y >= screenHeight) return false;
    const int column = static_cast<int>(static_cast<int64_t>(x) * m_nCaptureWidth / screenWidth);
    const int rowFromTop = static_cast<int>(static_cast<int64_t>(y) * m_nCaptureHeight / screenHeight);
    const int row = m_nCaptureHeight - 1 - rowFromTop;
    pixel =
        m_captureFrame[static_cast<size_t>(row) * static_cast<size_t>(m_nCaptureWidth) + static_cast<size_t>(column)];
    return true;
}

void CQuorin::AddAutomationRect(const CRect& rect, uint32_t color) { m_automationRects.emplace_back(rect, color); }

bool CQuorin::AddAutomationImage(uint16_t type, const CResRef& name, int x, int y, uint16_t sequence, uint16_t frame) {
    if (type == 1000) {
        if (CVidCell(name).GetResRef() != name) return false;
    } else if (type == 1004) {
        if (CVidMosaic(name).GetResRef() != name) return false;
    } else {
        return false;
    }
    m_automationImages.push_back(CAutomationImage{type, name, x, y, sequence, frame});
    return true;
}

bool CQuorin::RequestScreenshot() {
    CVidMode* mode = GetVidMode();
    if (mode == nullptr) return false;
    mode->m_bPrintScreen = 1;
    return true;
}

void CQuorin::DrawAutomationRects() {
    const CRect screen(0, 0, CVidMode::SCREENWIDTH, CVidMode::SCREENHEIGHT);
    for (const CAutomationImage& image : m_automationImages) {
        // Bound afresh every frame: the images keep no state between frames, and the
        // resource stays with the manager.
        DrawPushState();
        DrawColor(0xFFFFFFFF);
        if (image.type == 1000) {
            CVidCell cell(image.name);
            cell.SequenceSet(image.sequence);
            cell.FrameSet(image.frame);
            cell.Render(image.x, image.y, screen, nullptr, 0, 0, -1);
        } else {
            CVidMosaic mosaic(image.name);
            mosaic.Render(image.x, image.y, CRect(), screen, 0);
        }
        DrawPopState();
    }
    uiDrawAutomationTexts();
    for (const auto& [rect, color] : m_automationRects) {
        const short left = static_cast<short>(rect.left), top = static_cast<short>(rect.top);
        const short right = static_cast<short>(rect.right), bottom = static_cast<short>(rect.bottom);
        DrawPushState();
        DrawDisable(GL_TEXTURE_2D);
        DrawColor(color);
        DrawBegin(DRAW_TRIANGLES);
        const short xs[6] = {left, left, right, right, left, right};
        const short ys[6] = {top, bottom, top, top, bottom, bottom};
        for (int i = 0; i < 6; ++i)
            DrawVertex(xs[i], ys[i]);
        DrawEnd();
        DrawPopState();
    }
}

void CQuorin::CaptureFrame() {
    m_bCaptureRequested = 0;
    CVidMode* mode = GetVidMode();
    if (mode == nullptr || mode->m_nViewportWidth <= 0 || mode->m_nViewportHeight <= 0) return;
    m_nCaptureWidth = mode->m_nViewportWidth;
    m_nCaptureHeight = mode->m_nViewportHeight;
    m_captureFrame.assign(static_cast<size_t>(m_nCaptureWidth) * static_cast<size_t>(m_nCaptureHeight), 0);
    DrawReadPixels(mode->m_nViewportX, mode->m_nViewportY, m_nCaptureWidth, m_nCaptureHeight, m_captureFrame.data());
}

CRes* CQuorin::AllocResObject(int type) {
    // The media types the engine itself reads. Sound and font readers join this switch as
    // they arrive; until then those types are served by the base, which accepts any bytes.
    switch (type) {
    case 1: // bmp
        return new CResBitmap();
    case 5: // wfx
        return new CResBinary();
    case 6: // plt
        return new CResPLT();
    case 1000: // bam
        return new CResCell();
    case 1003: // tis
        return new CResTileSet();
    case 1004: // mos
        return new CResMosaic();
    case 1028: // pvrz
        return new CResPVR();
    case 1029: // glsl
        return new CResText();
    case 1035: // png
        return new CResPng();
    case 4: // wav
        return new CResWave();
    case 1034: // ttf
        return new CResFont();
    default:
        return new CRes();
    }
}

namespace {

// The block asked for covers the fixed types from SDL_USEREVENT on (the shut-down and the
// menus' update tick among them), so the registered ones always lie beyond them.
uint32_t RegisteredEventBase() {
    static const uint32_t base = SDL_RegisterEvents(5);
    return base == static_cast<uint32_t>(-1) ? SDL_LASTEVENT - 2 : base;
}

} // namespace

uint32_t quEventTypeUiCovered() { return RegisteredEventBase() + 3; }

uint32_t quEventTypeShowGameMessage() { return RegisteredEventBase() + 4; }
