// The application's services: starting the display and the mixer, following the window's
// size, full screen, dropped files, low memory and the shut-down that ends the process.
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>

#include "app/QuWarp.h"
#include "app/Quorin.h"
#include "audio/QuSoundFrameMix.h"
#include "audio/QuSoundMixer.h"
#include "core/QuDimm.h"
#include "core/QuIni.h"
#include "video/draw.h"
#include "video/fontcache.h"

namespace {

// The picture's aspect ratio is kept between these (width / height).
constexpr float NARROWEST_ASPECT = 1.25f;
// This is 32:9. A 4000 by 1000 window has an aspect of 4.0, so its picture is cut to 3555 pixels
// wide.
constexpr float WIDEST_ASPECT = 3.5555556f;
constexpr float FOUR_BY_THREE = 1.3333334f;
// The interface is never laid out smaller than this.
constexpr int BASE_WIDTH = 1024;
constexpr int BASE_HEIGHT = 768;

// One row maps a dropped file's extension to the folder it is unpacked into.
struct DropTarget {
    const char* extension;
    const char* folder; // null: a saved game, unpacked into a new numbered folder
};

// Rows are compared for exact equality with an extension already made lower case, so each must be
// written in lower case with its dot. A new row with a null folder also needs a branch in
// SaveFolderFormat, or its saves land in that function's final fallback folder.
const DropTarget DROP_TARGETS[] = {
    {".kv1character", "home:/characters"},
    {".kv2character", "home:/characters"},
    {".ksrcharacter", "home:/characters"},
    {".kv1data", "home:/"},
    {".kv2data", "home:/"},
    {".ksrdata", "home:/"},
    {".kv1portrait", "home:/portraits"},
    {".kv2portrait", "home:/portraits"},
    {".ksrportrait", "home:/portraits"},
    {".kv1override", "home:/override"},
    {".kv2override", "home:/override"},
    {".ksroverride", "home:/override"},
    {".kv1sounds", "home:/sounds"},
    {".kv2sounds", "home:/sounds"},
    {".ksrsounds", "home:/sounds"},
    {".kv1save", nullptr},
    {".kv1mpsave", nullptr},
    {".kv1zksave", nullptr},
    {".kv1mpzksave", nullptr},
    {".kv2save", nullptr},
    {".kv2mpsave", nullptr},
    {".kv2zksave", nullptr},
    {".kv2mpzksave", nullptr},
    {".ksrsave", nullptr},
    {".ksrmpsave", nullptr},
    {".rvxsave", nullptr},
    {".rvxmpsave", nullptr},
};

// The folder format of a saved game of that extension; the older formats go to the import
// folders in the game variant 1.
const char* SaveFolderFormat(const CString& extension) {
    // Only the .kv1 saves and .rvxsave depend on the variant. In each format %d takes the number
    // and %s the save's name, in the order OnDropFile passes them.
    const bool variantOne = CQuorin::ENGINE_MODE == 1;
    if (extension == ".kv1save") return variantOne ? "home:/importsave/%d-%s" : "home:/save/%d-%s";
    if (extension == ".kv1mpsave") return variantOne ? "home:/importsave/%d-%s" : "home:/mpsave/%d-%s";
    if (extension == ".rvxsave") return variantOne ? "home:/importsave/%d-%s" : "home:/rvxsave/%d-%s";
    if (extension == ".kv1zksave") return variantOne ? "home:/importzksave/%d-%s" : "home:/zksave/%d-%s";
    if (extension == ".kv1mpzksave") return variantOne ? "home:/importzksave/%d-%s" : "home:/mpzksave/%d-%s";
    if (extension == ".kv2save" || extension == ".ksrsave") return "home:/save/%d-%s";
    if (extension == ".kv2zksave") return "home:/zksave/%d-%s";
    if (extension == ".kv2mpsave" || extension == ".ksrmpsave") return "home:/mpsave/%d-%s";
    if (extension == ".kv2mpzksave") return "home:/mpzksave/%d-%s";
    return "home:/mprvxsave/%d-%s"; // .rvxmpsave
}

// A path that cannot be resolved, or for which stat fails for whatever reason, counts as absent.
bool PathExists(const CString& logicalPath) {
    const char* real = dimmResolveFileName(logicalPath);
    struct stat status;
    return real != nullptr && stat(real, &status) == 0;
}

} // namespace

// The display comes first: when it fails, 0 is returned with the mixer not started and the active
// flag untouched. A missing mixer is no failure.
int CQuorin::InitializeServices() {
    CVidMode* mode = GetVidMode();
    if (mode == nullptr) {
        SDL_Log("Unable to start the display: there is no video mode");
        return 0;
    }
    if (!mode->SetDisplayMode()) {
        SDL_Log("Unable to start the display: the window or its OpenGL context could not be created (%s)",
                SDL_GetError());
        return 0;
    }
    mode->ResetViewport();
    mode->ActivateVideoMode();
    if (m_pSoundMixer != nullptr) m_pSoundMixer->Initialize(8, GetNumberSoundChannels());
    m_bServicesActive = 1;
    // Asked only once the display mode is set, since the answer depends on a live OpenGL context.
    // The flag can only be turned off here.
    if (m_bBGRA && !DrawSupportsBGRA()) m_bBGRA = 0;
    return 1;
}

// Counterpart of InitSound; m_bServicesActive makes a second call in a row return 0. The song is
// noted before the music stops and the environment before the mixer is cleaned up, because
// InitSound restores both from these members.
int CQuorin::UninitSound() {
    if (!m_bServicesActive) return 0;
    m_bServicesActive = 0;
    if (m_pSoundMixer != nullptr) {
        m_nSavedSong = m_pSoundMixer->GetCurrentSong();
        m_pSoundMixer->StopMusic(1);
        m_savedEnvironment = m_pSoundMixer->GetEnvironment();
        m_pSoundMixer->CleanUp();
    }
    return 1;
}

// Does nothing while the services are active, so it takes effect only after something has cleared
// the flag, as UninitSound does. The mixer has to be initialised before the volumes, environment
// and song are applied to it.
int CQuorin::InitSound() {
    if (m_bServicesActive) return 0;
    m_bServicesActive = 1;
    if (m_pSoundMixer != nullptr) m_pSoundMixer->Initialize(8, GetNumberSoundChannels());
    SetSoundVolumes();
    if (m_pSoundMixer != nullptr) {
        m_pSoundMixer->SetEnvironment(m_savedEnvironment);
        m_pSoundMixer->StartSong(m_nSavedSong, 1, 0);
    }
    return 1;
}

// Unlike UninitSound, this saves neither song nor environment. The flag is cleared even when 0 is
// returned for a mixer that is absent or was not initialised.
int CQuorin::CleanUp() {
    m_bServicesActive = 0;
    if (m_pSoundMixer == nullptr || !m_pSoundMixer->GetMixerInitialized()) return 0;
    m_pSoundMixer->CleanUp();
    return 1;
}

void CQuorin::DestroyServices() {
    m_bServicesActive = 0;
    m_cVideo.DestroyVidMode();
}

void CQuorin::ShutDown(int /*line*/, const char* /*file*/, const char* /*message*/) { ShutDownWithStatus(0); }

// Does not return. The engines are destroyed while the video mode still exists, and the log files,
// recording and frame log are closed before the exit hook, as _Exit flushes no open streams.
void CQuorin::ShutDownWithStatus(int status) {
    DestroyEngines();
    m_bServicesActive = 0;
    m_cVideo.DestroyVidMode();
    DrawCleanup();
    CUtil::UtilCloseLogFiles();
    CSoundFrameMix::CloseRecording();
    if (m_pFrameLog != nullptr) {
        fclose(m_pFrameLog);
        m_pFrameLog = nullptr;
    }
    m_pfnExitProcess(status);
    // A replaced exit hook that returns must not bring the caller back.
    _Exit(status);
}

// Works out two sizes: the picture, which is the part of the window drawn in, and the interface,
// the logical size that menus are laid out in. A 1000 by 1000 window is narrower than 5:4, so its
// picture becomes 1000 by 800 and, when scaled, its interface 1024 by 819.
void CQuorin::OnResizeWindow(int width, int height) {
    CVidMode* mode = GetVidMode();
    // A minimised window reports no area: there is nothing to lay out.
    if (mode == nullptr || width <= 0 || height <= 0) return;

    const float aspect = static_cast<float>(width) / static_cast<float>(height);
    // With scaling on, a 1920 by 1080 window gets an interface of 1365 by 768; with it off, the
    // interface stays 1920 by 1080. Windows below the base size are scaled either way.
    const bool scale = KVGetPrivateProfileInt("Graphics", "Scale UI", 1) != 0;
    int pictureWidth = width;
    int pictureHeight = height;
    int interfaceWidth = width;
    int interfaceHeight = height;
    if (aspect < NARROWEST_ASPECT) {
        pictureHeight = static_cast<int>(static_cast<float>(width) / NARROWEST_ASPECT);
        if (width < BASE_WIDTH || pictureHeight < BASE_HEIGHT || scale) {
            interfaceWidth = BASE_WIDTH;
            interfaceHeight = static_cast<int>(static_cast<float>(BASE_WIDTH) / NARROWEST_ASPECT);
        } else {
            interfaceHeight = pictureHeight;
        }
    } else if (aspect > WIDEST_ASPECT) {
        pictureWidth = static_cast<int>(static_cast<float>(height) * WIDEST_ASPECT);
        if (height < BASE_HEIGHT || pictureWidth < BASE_WIDTH || scale) {
            interfaceWidth = static_cast<int>(static_cast<float>(BASE_HEIGHT) * WIDEST_ASPECT);
            interfaceHeight = BASE_HEIGHT;
        } else {
            interfaceWidth = pictureWidth;
        }
    } else if (height < BASE_HEIGHT || width < BASE_WIDTH || scale) {
        // Below 4:3 the width is held at its base and the height grows. At 1280 by 1024 that gives
        // 1024 by 819, where holding the height at 768 would leave only 960 across.
        if (aspect < FOUR_BY_THREE) {
            interfaceWidth = BASE_WIDTH;
            interfaceHeight = static_cast<int>(static_cast<float>(BASE_WIDTH) / aspect);
        } else {
            interfaceWidth = static_cast<int>(aspect * static_cast<float>(BASE_HEIGHT));
            interfaceHeight = BASE_HEIGHT;
        }
    }
    mode->m_nViewportWidth = pictureWidth;
    mode->m_nViewportHeight = pictureHeight;
    CVidMode::SCREENWIDTH = static_cast<uint16_t>(interfaceWidth);
    CVidMode::SCREENHEIGHT = static_cast<uint16_t>(interfaceHeight);

    // The drawable can have more pixels than the window on high-density displays, so SDL is asked
    // for it; the window size serves when there is no window.
    int drawableWidth = width;
    int drawableHeight = height;
    bool fullScreen = false;
    if (SDL_Window* window = mode->GetWindow()) {
        SDL_GL_GetDrawableSize(window, &drawableWidth, &drawableHeight);
        fullScreen = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0;
    }
    DrawResetDevice(drawableWidth, drawableHeight, fullScreen);
    // Half of the spare space goes on each side: a picture 800 high in a drawable of 1000 is
    // shifted by 100.
    mode->ScrollViewportY((drawableHeight - pictureHeight) / 2);
    mode->ScrollViewportX((drawableWidth - pictureWidth) / 2);

    SetupPanels();
    if (m_pActiveEngine != nullptr) m_pActiveEngine->ResetControls();
    // Glyphs are rendered for the interface scale; a new scale needs them again.
    fontResetAll();
}

void CQuorin::OnAltEnter() {
    CVidMode* mode = GetVidMode();
    SDL_Window* window = mode != nullptr ? mode->GetWindow() : nullptr;
    if (window == nullptr) return;
    if ((SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0) {
        SDL_SetWindowGrab(window, SDL_FALSE);
        SDL_SetWindowFullscreen(window, 0);
    } else {
        SDL_DisplayMode displayMode;
        // Full screen takes the current mode of the display the window is on. If the query fails,
        // the window keeps the mode it had.
        if (SDL_GetCurrentDisplayMode(SDL_GetWindowDisplayIndex(window), &displayMode) == 0) {
            SDL_SetWindowDisplayMode(window, &displayMode);
        }
        SDL_RestoreWindow(window);
        SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN);
        SDL_SetWindowGrab(window, SDL_TRUE);
    }
    // The flags are read again because the switch can fail; the setting written below then records
    // the real state.
    const bool fullScreen = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0;
    int width = 0;
    int height = 0;
    SDL_GL_GetDrawableSize(window, &width, &height);
    // The new surface rarely has the old size: the picture is laid out and centred on it again,
    // as after any resize, so the menus are not drawn shifted and clipped. That resets the
    // device and the fonts too.
    OnResizeWindow(width, height);
    KVWritePrivateProfileString("Window", "Full Screen", fullScreen ? "1" : "0");
}

void CQuorin::OnDropFile(const char* path) {
    if (path == nullptr) return;
    const char* dot = strrchr(path, '.');
    const char* slash = strrchr(path, '/');
    // Paths without a forward slash or a dot are ignored, as are those whose only slash is the
    // leading one.
    if (dot == nullptr || slash == nullptr || dot == path || slash == path) return;

    CString extension(dot);
    extension.MakeLower();
    const DropTarget* target = nullptr;
    for (const DropTarget& candidate : DROP_TARGETS) {
        if (extension == candidate.extension) {
            target = &candidate;
            break;
        }
    }
    if (target == nullptr) return;
    if (target->folder != nullptr) {
        dimmUnzipDirectory(path, target->folder);
        return;
    }

    // The saved game's name: the file name without its folder and extension.
    CString name;
    // For /tmp/Final.kv1save the slash is at 4 and the dot at 10, so 5 characters are taken:
    // Final. A dot that belongs to a folder leaves the name empty.
    if (dot > slash) {
        name = CString(slash + 1, static_cast<int>(dot - slash - 1));
    }
    const char* format = SaveFolderFormat(extension);
    CString folder;
    // Takes the first number whose folder is not there yet. The name is part of the folder, so
    // saves with different names can share a number, while a second Final after 100000000-Final
    // gets 100000001-Final.
    for (int number = 100000000; number <= 199999999; ++number) {
        folder.Format(format, number, static_cast<const char*>(name));
        if (!PathExists(folder)) break;
    }
    dimmUnzipDirectory(path, folder);
}

// Every engine in the list is told, not just the active one.
void CQuorin::OnLowMemory() {
    POSITION pos = m_lEngines.GetHeadPosition();
    while (pos != nullptr) {
        static_cast<CWarp*>(m_lEngines.GetNext(pos))->OnLowMemory();
    }
}
