// The platform layer: static operations for everything that differs between the systems
// the engine runs on. This is the Linux desktop form: data in the working directory, user
// files under $HOME/.local/share/<game name>, no native movie player and no URL launching.
// Achievements, the platform service and cloud saves are answered by the application's
// Steam services; without an application object they report "not connected".
//
// Main thread only. Every operation may be called before start-up is done.
#pragma once

#include "core/base.h"
#include "core/strcore.h"

class CVidMode;
struct SDL_Window;

class CPlatform {
  public:
    CPlatform() = delete;

    // Directories and files.

    // The user's home folder: $HOME; when HOME is unset or empty, the account's home folder
    // from the password database; when that is unknown too, the working directory. Never
    // empty.
    static CString GetUserHome();
    // GetUserHome() + "/.local/share/" + CQuorin::m_sGameName, without a trailing separator.
    static CString GetWriteableDirectory();
    // The current working directory at any length; "." when it cannot be read (a removed
    // or unreadable folder). Never empty.
    static CString GetDataDirectory();
    // Always empty.
    static CString GetLibDirectory();
    // Does nothing.
    static void SetWorkingDirectory();
    // chdir; true when it worked.
    static bool SetCwd(const char* path);
    // Creates the directory (0777 before the umask) and makes sure its owner may read,
    // write and enter it. True when the directory exists afterwards, whether made now or
    // before; false when it cannot be made (missing parent, no permission) or the path
    // names something other than a directory.
    static bool MakeDir(const char* path);
    // Removes an empty directory; true when it is gone or was never there, false
    // otherwise (not empty, no permission, not a directory).
    static bool RemDir(const char* path);
    // Always true.
    static bool CanSearchStorage();

    // Language, display and links.

    // The LANG environment variable cut at its first '.' ("de_DE.UTF-8" gives "de_DE"), or
    // "en_US" when LANG is unset; at most length - 1 characters, always terminated.
    // Returns buffer; with a null buffer or a length below 1 nothing is written.
    static char* GetDefaultLanguage(char* buffer, int length);
    // True when the configured window width (option "Graphics" / "Width", 1024 when
    // unset) is 1024. The mode itself is not consulted.
    static bool IsPreferredMode(CVidMode* mode);
    // Always true: the default of "Graphics" / "Redraw Entire Screen".
    static bool RedrawEntireScreen();
    // Always false.
    static bool HasSlowGPU();

    // Memory.

    // Lets the C library keep up to 64 MiB of freed memory at the top of the heap instead of
    // giving it back to the system (glibc's trim threshold and top pad). Mesa's software
    // OpenGL allocates a large buffer on every flush; returned and faulted in again each
    // time, it cost the text and every frame more than the drawing itself. Called first thing
    // at start-up (by the program, the drawing benchmarks and the tests); elsewhere than on
    // glibc it does nothing.
    static void KeepFreedMemoryForReuse();
    // Opening web links is not offered here: does nothing and returns false.
    static bool LaunchURL(const char* url, CRect rect);

    // Native movie playback: never available; the engine plays its own movies.
    static bool CanPlayMovies();
    static bool IsMoviePlaying();
    static void PlayMovie(const char* path, SDL_Window* window);
    static void StopMovie();

    // Achievements and the platform service, through the application's Steam services.
    static void UpdateAchievement(const char* id);
    static bool HasAchievements();
    // Does nothing.
    static void ShowAchievements();
    // "STEAM": the column of the achievement table that this platform uses.
    static CString GetAchievementName();
    static void ResetAchievements();
    // Connects nothing; returns whether Steam is connected.
    static bool ConnectPlatformService(bool interactive);
    static bool IsPlatformServiceConnected();

    // Cloud saves. Enabled when Steam is connected and either Steam enables cloud storage
    // for the account and game or the option "Program Options" / "Cloud Saves Enabled"
    // is set.
    static bool CloudSaveEnabled();
    // True when Steam is connected and the option "Cloud Saves Enabled" is set.
    static bool IsCloudSaveControlledByGameOption();
    static void CloudWrite(const char* name);
    static void CloudLoad();
    // 0 done, -1 failed (also without an application object).
    static int CloudLoadState();
    static void CloudDelete(const char* name);
};
