#include "app/QuPlatform.h"

#include <malloc.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "app/QuSteam.h"
#include "app/Quorin.h"
#include "core/QuIni.h"

namespace {

// The application's Steam services, or null before the application object exists.
CSteam* ApplicationSteam() { return g_pQuorin != nullptr ? &g_pQuorin->m_cSteam : nullptr; }

bool SteamConnected() {
    CSteam* steam = ApplicationSteam();
    return steam != nullptr && steam->IsConnected();
}

bool CloudSavesOptionSet() { return KVGetPrivateProfileInt("Program Options", "Cloud Saves Enabled", 0) != 0; }

// Copies text into buffer, at most length - 1 characters, always terminated.
void CopyBounded(char* buffer, int length, const char* text) {
    size_t room = static_cast<size_t>(length) - 1;
    size_t count = strnlen(text, room);
    memcpy(buffer, text, count);
    buffer[count] = '\0';
}

} // namespace

CString CPlatform::GetUserHome() {
    const char* home = getenv("HOME");
    if (home != nullptr && home[0] != '\0') return CString(home);
    // Started without HOME (a service, a bare environment): the account's own home folder.
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(static_cast<size_t>(size > 0 ? size : 16384));
    struct passwd entry;
    struct passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
        found->pw_dir != nullptr && found->pw_dir[0] != '\0') {
        return CString(found->pw_dir);
    }
    // No home anywhere: the working directory, never the file-system root.
    return GetDataDirectory();
}

CString CPlatform::GetWriteableDirectory() {
    CString folder = GetUserHome();
    folder += "/.local/share/";
    folder += CQuorin::m_sGameName;
    return folder;
}

CString CPlatform::GetDataDirectory() {
    // An empty data folder would turn every "install:/" path into a path below the
    // file-system root, so the folder is read at whatever length it has, and "." (the same
    // folder, relatively) stands in when it cannot be read at all.
    char* folder = getcwd(nullptr, 0);
    if (folder == nullptr) return CString(".");
    CString result(folder);
    free(folder);
    return result;
}

CString CPlatform::GetLibDirectory() { return CString(); }

void CPlatform::SetWorkingDirectory() {}

bool CPlatform::SetCwd(const char* path) { return path != nullptr && chdir(path) == 0; }

bool CPlatform::MakeDir(const char* path) {
    if (path == nullptr) return false;
    if (mkdir(path, 0777) != 0 && errno != EEXIST) return false;
    struct stat status;
    if (stat(path, &status) != 0) return false;
    // A file of that name is no folder to put things in, and must not gain execute bits.
    if (!S_ISDIR(status.st_mode)) return false;
    chmod(path, (status.st_mode & 07777) | S_IRWXU);
    return true;
}

bool CPlatform::RemDir(const char* path) {
    if (path == nullptr) return false;
    return rmdir(path) == 0 || errno == ENOENT;
}

bool CPlatform::CanSearchStorage() { return true; }

char* CPlatform::GetDefaultLanguage(char* buffer, int length) {
    if (buffer == nullptr || length < 1) return buffer;
    const char* language = getenv("LANG");
    if (language == nullptr) {
        CopyBounded(buffer, length, "en_US");
        return buffer;
    }
    CopyBounded(buffer, length, language);
    char* dot = strchr(buffer, '.');
    if (dot != nullptr) *dot = '\0';
    return buffer;
}

bool CPlatform::IsPreferredMode(CVidMode* /*mode*/) {
    return KVGetPrivateProfileInt("Graphics", "Width", 1024) == 1024;
}

bool CPlatform::RedrawEntireScreen() { return true; }

bool CPlatform::HasSlowGPU() { return false; }

void CPlatform::KeepFreedMemoryForReuse() {
#if defined(__GLIBC__)
    constexpr int KEPT_BYTES = 64 * 1024 * 1024;
    mallopt(M_TRIM_THRESHOLD, KEPT_BYTES);
    mallopt(M_TOP_PAD, KEPT_BYTES);
#endif
}

bool CPlatform::LaunchURL(const char* /*url*/, CRect /*rect*/) { return false; }

bool CPlatform::CanPlayMovies() { return false; }

bool CPlatform::IsMoviePlaying() { return false; }

void CPlatform::PlayMovie(const char* /*path*/, SDL_Window* /*window*/) {}

void CPlatform::StopMovie() {}

void CPlatform::UpdateAchievement(const char* id) {
    if (CSteam* steam = ApplicationSteam()) steam->UpdateAchievement(id);
}

bool CPlatform::HasAchievements() { return SteamConnected(); }

void CPlatform::ShowAchievements() {}

CString CPlatform::GetAchievementName() { return CString("STEAM"); }

void CPlatform::ResetAchievements() {
    if (CSteam* steam = ApplicationSteam()) steam->ResetAchievements();
}

bool CPlatform::ConnectPlatformService(bool /*interactive*/) { return SteamConnected(); }

bool CPlatform::IsPlatformServiceConnected() { return SteamConnected(); }

bool CPlatform::CloudSaveEnabled() {
    if (!SteamConnected()) return false;
    return ApplicationSteam()->IsCloudEnabled() || CloudSavesOptionSet();
}

bool CPlatform::IsCloudSaveControlledByGameOption() { return SteamConnected() && CloudSavesOptionSet(); }

void CPlatform::CloudWrite(const char* name) {
    if (CSteam* steam = ApplicationSteam()) steam->CloudWrite(name);
}

void CPlatform::CloudLoad() {
    if (CSteam* steam = ApplicationSteam()) steam->CloudLoad();
}

int CPlatform::CloudLoadState() {
    CSteam* steam = ApplicationSteam();
    return steam != nullptr ? steam->CloudLoadStatus() : -1;
}

void CPlatform::CloudDelete(const char* name) {
    if (CSteam* steam = ApplicationSteam()) steam->CloudDelete(name);
}
