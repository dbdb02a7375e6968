// Saving a game: the save roots of each kind of game, and the crash-safe save. Everything is
// written into "<name>.tmp" beside the save folder, each file flushed and synced, then the
// folder; only a complete copy takes the save's place: a previous "<name>" becomes
// "<name>.bak", "<name>.tmp" becomes "<name>" and the root is synced. RecoverSaves puts a
// root right after a crash between those steps.
#include <SDL.h>
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "app/QuPlatform.h"
#include "app/ckorvanquorin.h"
#include "area/cgamearea.h"
#include "core/QuDimm.h"
#include "core/QuIni.h"
#include "core/QuSafeName.h"
#include "creature/objcreature.h"
#include "effect/cgameeffect_mind.h"
#include "game/csavedgame.h"
#include "game/vangame.h"
#include "game/vangame_saves.h"
#include "net/QuNetwork.h"
#include "net/ckorvanmessage.h"
#include "screens/vanscreenchapter.h"
#include "screens/vanscreeninventory.h"
#include "screens/vanscreenmovies.h"
#include "screens/vanscreenmultiplayer.h"
#include "screens/vanscreenstore.h"
#include "screens/vanscreenworld.h"
#include "ui/ui.h"
#include "video/QuVideo.h"

namespace {

constexpr const char* HOME = "home:/";
constexpr const char* AREA_ARCHIVE_NAME = "KORVAN.SAV";
constexpr const char* GAME_FILE_NAME = "KORVAN.gam";
constexpr const char* SIBLING = "../Korvanhold - Quazel/";
constexpr uint32_t POPUP_SAVE_FAILED = 0xF003CD;
constexpr uint32_t POPUP_SAVE_FAILED_TEXT = 0xF00513;
constexpr const char* SCREENSHOT_FILE = "KORVAN.bmp";
constexpr const char* PORTRAIT_FILE = "PORTRT%d.bmp";
constexpr const char* EXPANSION_MARKER_FILE = "QMATEMP.bmp";
constexpr const char* CLOUD_FOLDER = "home:/cloudsave";
// The screenshot: the middle of the screen, read back reduced.
constexpr int SCREENSHOT_WIDTH = 510;
constexpr int SCREENSHOT_HEIGHT = 384;
// The portrait of a member is drawn here and read back inside its frame.
const CRect PORTRAIT_DRAWN(0, 100, 64, 190);
const CRect PORTRAIT_READ(5, 103, 59, 187);
constexpr uint32_t OPAQUE_WHITE = 0xFFFFFFFFu;
constexpr uint32_t OPAQUE_BLACK = 0xFF000000u;

constexpr const char* TEMP_PICTURE_SUFFIX = ".part";

bool EndsWith(const std::string& text, const char* suffix) {
    const size_t n = std::strlen(suffix);
    return text.size() >= n && text.compare(text.size() - n, n, suffix) == 0;
}

bool IsRealDirectory(const std::string& path) {
    struct stat info {};
    return lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Syncs a file or folder; false when it cannot be opened or synced.
bool SyncPath(const std::string& path, bool directory) {
    const int fd = open(path.c_str(), directory ? O_RDONLY | O_DIRECTORY : O_RDONLY);
    if (fd < 0) return false;
    const bool synced = fsync(fd) == 0;
    close(fd);
    return synced;
}

// Writes the bytes as a new file, flushed and synced; false at any failed or short write.
bool WriteSynced(const std::string& path, const uint8_t* data, size_t size) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) return false;
    size_t done = 0;
    while (done < size) {
        const ssize_t written = write(fd, data + done, size - done);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            close(fd);
            return false;
        }
        done += static_cast<size_t>(written);
    }
    const bool synced = fsync(fd) == 0;
    return close(fd) == 0 && synced;
}

// Removes a folder's plain files one by one, then the folder. A symbolic link is removed as a
// link, never followed; a folder inside is not removed (and neither is this one then).
bool RemoveFolder(const std::string& path) {
    if (!IsRealDirectory(path)) return false;
    DIR* dir = opendir(path.c_str());
    if (dir == nullptr) return false;
    bool removed = true;
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        const std::string file = path + "/" + name;
        struct stat info {};
        if (lstat(file.c_str(), &info) != 0 || S_ISDIR(info.st_mode) || unlink(file.c_str()) != 0) removed = false;
    }
    closedir(dir);
    return removed && rmdir(path.c_str()) == 0;
}

std::string ParentOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

// Whether the folder's game file is there and reads as a game file.
bool GameFileReads(const std::string& folder) {
    std::ifstream in(folder + "/" + GAME_FILE_NAME, std::ios::binary);
    if (!in) return false;
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    CSavedGameImage image;
    const char* error = nullptr;
    return ParseSavedGame(bytes.data(), bytes.size(), image, error);
}

// The test hook of the save-crash case: with the automation hook on and QU_TEST_SAVE_KILL
// naming the step, the process ends itself here as a power loss would.
void KillPoint(const char* step) {
    if (g_pQuorin == nullptr || g_pQuorin->m_bAutomation == 0) return;
    const char* wanted = std::getenv("QU_TEST_SAVE_KILL");
    if (wanted == nullptr || std::strcmp(wanted, step) != 0) return;
    SDL_Log("Save stopped at \"%s\" for the crash test", step);
    raise(SIGKILL);
}

bool InSession() { return g_pQuorin != nullptr && g_pQuorin->IsMultiplayer(); }

CVidMode* VideoMode() { return g_pQuorin != nullptr ? g_pQuorin->GetVidMode() : nullptr; }

// Drawable pixels per pixel of the virtual screen.
float DrawScale(const CVidMode& mode) {
    return CVidMode::SCREENWIDTH > 0 ? static_cast<float>(mode.m_nViewportWidth) / CVidMode::SCREENWIDTH : 1.0f;
}

CRect ToDrawable(const CRect& rect, float scale) {
    return CRect(static_cast<int>(rect.left * scale), static_cast<int>(rect.top * scale),
                 static_cast<int>(rect.right * scale), static_cast<int>(rect.bottom * scale));
}

// Writes a picture into a finished save folder: a temporary file, synced, renamed over the name.
bool WritePicture(const std::string& folder, const std::string& name, const uint8_t* data, uint32_t size) {
    const std::string final = folder + "/" + name;
    const std::string temp = final + TEMP_PICTURE_SUFFIX;
    if (!WriteSynced(temp, data, size) || rename(temp.c_str(), final.c_str()) != 0) {
        unlink(temp.c_str());
        SDL_Log("Save picture %s not written", final.c_str());
        return false;
    }
    return true;
}

// A save in a session, before it is written: the inventory or store screen gives way to the world
// screen; the host starts the hard pause, gathers the party's current characters from their
// players, takes over the objects of players who left, sends every character slot and asks the
// clients for the end-of-major-event signal.
void PrepareMultiplayerSave(uint8_t progress) {
    if (g_pKorvanQuorin == nullptr) return;
    CKorvanQuorin& app = *g_pKorvanQuorin;
    CScreenWorld* world = app.GetEngineWorld();
    CWarp* active = app.GetActiveEngine();
    if (world != nullptr && active != nullptr &&
        (active == static_cast<CWarp*>(app.GetEngineInventory()) ||
         active == static_cast<CWarp*>(app.GetEngineStore())))
        active->SelectEngine(world);
    if (!app.IsHosting()) return;
    if (world != nullptr) world->StartSaveGameMultiplayerHost();
    CKorvanMessage& layer = app.m_cKorvanMessage;
    layer.UpdateDemandCharacters(1, 0, progress, 1);
    layer.PurgeDroppedPlayers();
    layer.BroadcastUpdateCharacterSlot(1, 0, progress);
    layer.RequestClientSignal(CKorvanMessage::SIGNAL_END_MAJOR_EVENT);
}

// A save in a session, once it is written: waits out the hard pause, serving the others' requests
// meanwhile; the host removes the first silent client each time a wait of SAVE_SIGNAL_KICK_MS has
// passed. False when the session ended during the wait.
bool WaitForMultiplayerSave(uint8_t progress) {
    if (g_pKorvanQuorin == nullptr) return true;
    CKorvanQuorin& app = *g_pKorvanQuorin;
    CScreenWorld* world = app.GetEngineWorld();
    CKorvanMessage& layer = app.m_cKorvanMessage;
    CProgressBar& bar = app.m_cProgressBar;
    bar.m_nCaptionText = static_cast<int32_t>(SAVE_WAIT_TEXT);
    uint32_t began = CQuorin::m_pfnGetTicks();
    while (world != nullptr && world->m_bHardPaused != 0) {
        world->CheckEndOfHardPause();
        layer.HandleBlockingMessages();
        app.RedrawScreen();
        if (!app.IsMultiplayer()) {
            if (progress != 0) bar.m_bShown = 0;
            bar.m_nCaptionText = 0;
            return false;
        }
        if (world->m_bHardPaused == 0) break;
        // A client that never signals is removed each time the wait has run a minute.
        if (app.IsHosting() && CQuorin::m_pfnGetTicks() - began > SAVE_SIGNAL_KICK_MS) {
            layer.KickOutWaitingForSignal(CKorvanMessage::SIGNAL_SERVER, CKorvanMessage::SIGNAL_END_MAJOR_EVENT);
            layer.PurgeDroppedPlayers();
            began = CQuorin::m_pfnGetTicks();
        }
        SDL_Delay(1);
    }
    bar.m_nCaptionText = 0;
    return true;
}

} // namespace

CString CVanGame::GetDirSaveRoot(uint8_t kind, const CString& base) const {
    CString campaignDir;
    const bool campaign = m_bCampaignActive != 0;
    if (campaign) {
        campaignDir = m_ruleTables.m_campaign.GetAt("SAVE_DIR", m_sCurrentCampaign);
        const char* why = nullptr;
        if (campaignDir == m_ruleTables.m_campaign.m_defaultValue || !dimmIsSafePathComponent(campaignDir, &why)) {
            SDL_Log("Invalid save name \"%s\": %s", static_cast<const char*>(campaignDir),
                    why != nullptr ? why : "the campaign names no save folder");
            return CString();
        }
    }
    const auto folder = [&](const char* plain, const char* prefix) -> CString {
        if (!campaign) return CString(plain);
        return CString(prefix) + campaignDir;
    };
    CString name;
    const bool arena = m_bArenaCampaign != 0;
    if (kind == 0) {
        if (!InSession())
            name = arena ? folder("zksave", "") : folder("save", "");
        else
            name = arena ? folder("mpzksave", "mp") : folder("mpsave", "mp");
    } else if (kind == 1) {
        name = folder("save", "");
    } else if (kind == 2) {
        name = folder("mpsave", "mp");
    } else if (kind == 3) {
        name = campaign ? CString() : CString("arenas");
    } else if (kind == 4) {
        name = folder("zksave", "");
    } else if (kind == 5) {
        name = folder("mpzksave", "mp");
    } else if (kind == 6 || kind == 7) {
        if (campaign) name = CString(SIBLING) + (kind == 6 ? "save" : "mpsave");
    }
    if (name.IsEmpty()) return CString();
    return base + name;
}

bool CVanGame::CanSaveGame(uint32_t& reason, uint8_t ignoreClient, uint8_t ignoreDialogEnd, uint8_t areaFlag) const {
    reason = static_cast<uint32_t>(-1);
    if (m_bGameLoaded == 0) return false;
    const auto refuse = [&reason](uint32_t why) {
        reason = why;
        return false;
    };
    if (ignoreClient == 0 && g_pQuorin != nullptr && g_pQuorin->IsMultiplayer() && !g_pQuorin->IsHosting())
        return refuse(SAVE_REFUSED_CLIENT);
    const uint32_t mode = m_cGameSave.m_inputMode;
    if (mode == CGameSprite::INPUT_MODE_DIALOG_REMOTE || mode == CGameSprite::INPUT_MODE_DIALOG_LOCAL)
        return refuse(SAVE_REFUSED_DIALOG);
    const CScreenWorld* world = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->GetEngineWorld() : nullptr;
    if (world != nullptr && world->m_nPostDialogCountdown > 0 && ignoreDialogEnd == 0)
        return refuse(SAVE_REFUSED_DIALOG);
    if (g_pKorvanQuorin != nullptr && g_pKorvanQuorin->m_cKorvanMessage.m_bDialogRequestPending != 0)
        return refuse(SAVE_REFUSED_DIALOG_PENDING);
    const CWarp* active = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->GetActiveEngine() : nullptr;
    const bool presenting =
        active != nullptr && (active == static_cast<const CWarp*>(g_pKorvanQuorin->GetEngineMovies()) ||
                              active == static_cast<const CWarp*>(g_pKorvanQuorin->GetEngineChapter()));
    const bool hardPaused = world != nullptr && world->m_bHardPaused != 0;
    if (hardPaused || presenting || mode == INPUT_MODE_CUTSCENE_LITE || m_cGameSave.m_bPartyDeath != 0)
        return refuse(SAVE_REFUSED_PRESENTATION);
    if (ignoreClient == 0 && active != nullptr &&
        active == static_cast<const CWarp*>(g_pKorvanQuorin->GetEngineStore()))
        return refuse(SAVE_REFUSED_STORE);
    for (CGameArea* area : m_gameAreas)
        if (area != nullptr && area->m_bAreaLoaded != 0 && area->CanSaveGame(reason, ignoreClient, areaFlag) == 0)
            return false;
    if (ignoreClient != 0) return true;
    for (int32_t id : m_characterPortraits) {
        const CGameSprite* member = CGameSprite::FindByHandle(id);
        if (member != nullptr && CGameEffectCannotSaveOrRest::Forbids(*member, true, reason)) return false;
    }
    reason = static_cast<uint32_t>(-1);
    return true;
}

CString CVanGame::GetDirSave(int) const { return GetDirSave(0, m_saveGameName, 0); }

CString CVanGame::GetDirSave(uint8_t kind, const CString& name, int) const {
    const char* why = nullptr;
    if (!dimmIsSafePathComponent(name, &why)) {
        SDL_Log("Invalid save name \"%s\": %s", static_cast<const char*>(name), why);
        return CString();
    }
    const CString root = GetDirSaveRoot(kind, HOME);
    if (root.IsEmpty()) return CString();
    return root + "/" + name;
}

bool CVanGame::SaveGameExists(const CString& name, uint8_t kind) const {
    const CString folder = GetDirSave(kind, name, 0);
    return !folder.IsEmpty() && dimmFileExists(dimmResolveFileName(folder + "/" + GAME_FILE_NAME));
}

bool CVanGame::QMAFileExists(const CString& name, uint8_t kind, int) const {
    const CString folder = GetDirSave(kind, name, 0);
    return !folder.IsEmpty() && dimmFileExists(dimmResolveFileName(folder + "/QMATEMP.bmp"));
}

bool CVanGame::DeleteSaveGame(const CString& name) {
    const CString folder = GetDirSave(0, name, 0);
    if (folder.IsEmpty()) return false;
    if (CPlatform::CloudSaveEnabled()) {
        const CString cloudName = GetCloudSaveName(name);
        CPlatform::CloudDelete(cloudName);
        const std::string copy =
            std::string(dimmResolveFileName(CLOUD_FOLDER)) + "/" + static_cast<const char*>(cloudName) + ".cloud";
        unlink(copy.c_str());
        unlink((copy + ".meta").c_str());
    }
    const std::string path = dimmResolveFileName(folder);
    if (!IsRealDirectory(path)) {
        SDL_Log("Save %s not deleted: it is no folder", static_cast<const char*>(name));
        return false;
    }
    return RemoveFolder(path);
}

CString CVanGame::GetCloudSavePrefix() const {
    const CString root = GetDirSaveRoot(0, HOME);
    const int slash = root.ReverseFind('/');
    return (slash >= 0 ? root.Mid(slash) : root) + "_";
}

CString CVanGame::GetLastSaveKey() const {
    if (m_bCampaignActive != 0) {
        CString key;
        key.Format("Last Save %s", static_cast<const char*>(m_sCurrentCampaign));
        return key;
    }
    if (CQuorin::ENGINE_MODE == 2) return m_bExpansionCampaign != 0 ? "Last Save PEX" : "Last Save KSR";
    if (CQuorin::ENGINE_MODE == 1) {
        if (m_bExpansionCampaign != 0) return "Last Save QMA";
        return m_bArenaCampaign != 0 ? "Last Save ZKR" : "Last Save LUN";
    }
    return m_bArenaCampaign != 0 ? "Last Save ZKR" : "Last Save";
}

int CVanGame::RecoverSaves(const CString& root) {
    const std::string path = dimmResolveFileName(root);
    DIR* dir = opendir(path.c_str());
    if (dir == nullptr) return 0;
    std::vector<std::string> names;
    while (const dirent* entry = readdir(dir))
        names.emplace_back(entry->d_name);
    closedir(dir);
    int recovered = 0;
    bool changed = false;
    for (const std::string& name : names) {
        const std::string full = path + "/" + name;
        if (EndsWith(name, TEMP_SUFFIX) && IsRealDirectory(full)) {
            // An unfinished save: the save it was to replace is still in place.
            if (RemoveFolder(full))
                changed = true;
            else
                SDL_Log("Unfinished save %s could not be removed", name.c_str());
            continue;
        }
        if (!EndsWith(name, BACKUP_SUFFIX) || !IsRealDirectory(full)) continue;
        const std::string save = full.substr(0, full.size() - std::strlen(BACKUP_SUFFIX));
        if (IsRealDirectory(save) && GameFileReads(save)) continue;
        if (!GameFileReads(full)) continue;
        if (IsRealDirectory(save) && !RemoveFolder(save)) continue;
        if (rename(full.c_str(), save.c_str()) != 0) continue;
        changed = true;
        ++recovered;
        SDL_Log("Recovered save %s from its backup", name.substr(0, name.size() - std::strlen(BACKUP_SUFFIX)).c_str());
    }
    if (changed) SyncPath(path, true);
    return recovered;
}

bool CVanGame::CleanUpSave() {
    uint32_t reason = 0;
    if (!CanSaveGame(reason, 0, 0, 1)) return false;
    if (InSession()) return false;
    if ((m_cGameSave.m_inputMode & ~INPUT_MODE_EXTRA_BIT) == INTERFACE_STATE_CUTSCENE) return false;
    m_saveGameName = GetSaveGameName(0, 1);
    if (!SaveGame(1, 0, 1, 0)) return false;
    DestroyGame(1, 0);
    m_saveGameName = GetSaveGameName(0, 2);
    return LoadGame(1, 0);
}

int RecoverAllSaves(const CVanGame& game) {
    int restored = 0;
    std::vector<CString> done;
    for (uint8_t kind = 1; kind <= 5; ++kind) {
        const CString root = game.GetDirSaveRoot(kind, HOME);
        if (root.IsEmpty() || std::find(done.begin(), done.end(), root) != done.end()) continue;
        done.push_back(root);
        restored += CVanGame::RecoverSaves(root);
    }
    return restored;
}

bool CVanGame::SaveGame(uint8_t loadingScreen, uint8_t progressOnly, uint8_t pictures, uint8_t) {
    if (m_saveGameName.IsEmpty()) return false;
    const CString folder = GetDirSave();
    if (folder.IsEmpty()) return false;
    const uint8_t progress = loadingScreen != 0 || progressOnly != 0 ? 1 : 0;
    m_moveList.Marshal(m_pGameAreaMaster);
    m_moveListDelayed.Marshal(m_pGameAreaMaster);
    // A session's save in the game holds every machine while it is made. The lobby's start
    // saves with the clients waiting in the lobby for the start's own signals: no hold.
    const CScreenMultiPlayer* lobby = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->GetEngineMultiPlayer() : nullptr;
    const bool session = InSession() && (lobby == nullptr || lobby->m_bStartInProgress == 0);
    if (session) PrepareMultiplayerSave(progress);
    const bool saved = WriteSaveFolder(folder);
    // Every way out gives the moving creatures their state back.
    m_moveList.PostMarshal();
    m_moveListDelayed.PostMarshal();
    if (!saved) {
        SDL_Log("Game not saved into %s", static_cast<const char*>(folder));
        uiPushDialog(POPUP_SAVE_FAILED, POPUP_SAVE_FAILED_TEXT);
        return false;
    }
    m_sSaveScreenshotArea = CString();
    if (pictures != 0) {
        m_bSaveScreenshotPending = 1;
        if (const CGameArea* visible = GetVisibleArea()) m_sSaveScreenshotArea = visible->m_resRef.GetResRefStr();
        // The automatic save is photographed at once; any other on the next frame.
        if (m_saveGameName == GetSaveGameName(0, 1)) WriteSaveScreenshot(folder);
        WriteSavePortraits(folder);
    }
    SaveOptions();
    m_loadTime = m_worldTimer.m_gameTime;
    if (session && !WaitForMultiplayerSave(progress)) return true;
    if (!InSession()) KVWritePrivateProfileString("Game Options", GetLastSaveKey(), m_saveGameName);
    return true;
}

bool CVanGame::WriteSaveFolder(const CString& folder) {
    const std::string final = dimmResolveFileName(folder);
    const std::string temp = final + TEMP_SUFFIX;
    const std::string backup = final + BACKUP_SUFFIX;
    const std::string root = ParentOf(final);
    if (!dimmCreatePath(root.c_str())) {
        SDL_Log("Save root %s could not be made", root.c_str());
        return false;
    }
    // A copy left by an earlier failure goes first.
    if (IsRealDirectory(temp) && !RemoveFolder(temp)) {
        SDL_Log("Unfinished save %s could not be removed", temp.c_str());
        return false;
    }
    if (mkdir(temp.c_str(), 0755) != 0) {
        SDL_Log("Save folder %s could not be made: %s", temp.c_str(), std::strerror(errno));
        return false;
    }
    const auto fail = [&temp](const char* what) {
        SDL_Log("Game not saved: %s", what);
        RemoveFolder(temp);
        return false;
    };
    MarshalServerStores();
    std::vector<uint8_t> file;
    if (!MarshalGameFile(file)) return fail("the game file could not be built");
    if (!WriteSynced(temp + "/" + GAME_FILE_NAME, file.data(), file.size()))
        return fail("the game file could not be written");
    for (CGameArea* area : m_gameAreas) {
        if (area == nullptr || (area->m_header.m_areaFlags & CGameArea::AREA_FLAG_NO_SAVE) != 0) continue;
        if (area->Marshal() == 0) return fail("an area could not be written");
    }
    if (m_worldMap.m_resRef.IsValid() && m_worldMap.GetNumMaps() > 0 && !m_worldMap.Marshal())
        return fail("the world map could not be written");
    // A table of notes that was never opened has nothing to store.
    if (g_pKorvanQuorin != nullptr) g_pKorvanQuorin->m_cTlkTable.m_override.Save();
    const std::string archive = temp + "/" + AREA_ARCHIVE_NAME;
    if (!dimmCompressResources(archive.c_str()) || !SyncPath(archive, false))
        return fail("the area archive could not be written");
    if (!SyncPath(temp, true)) return fail("the save folder could not be synced");
    KillPoint("archive");
    // The complete copy takes the save's place; the previous save is kept as the backup.
    if (IsRealDirectory(final)) {
        if (IsRealDirectory(backup) && !RemoveFolder(backup)) return fail("the old backup could not be removed");
        if (rename(final.c_str(), backup.c_str()) != 0) return fail("the previous save could not be kept");
    }
    KillPoint("swap");
    if (rename(temp.c_str(), final.c_str()) != 0) {
        rename(backup.c_str(), final.c_str());
        return fail("the new save could not take its place");
    }
    SyncPath(root, true);
    return true;
}

bool CVanGame::WriteSaveScreenshot(const CString& folder) {
    CGameArea* area = GetArea(m_sSaveScreenshotArea);
    if (area == nullptr) {
        area = GetVisibleArea();
        if (area == nullptr) return false;
        m_sSaveScreenshotArea = area->m_resRef.GetResRefStr();
    }
    CVidMode* mode = VideoMode();
    CScreenWorld* world = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->GetEngineWorld() : nullptr;
    if (mode == nullptr || world == nullptr) return false;
    mode->ResetViewport();
    m_cVRamPool.InvalidateAll();
    world->SaveScreen(area);
    const float scale = DrawScale(*mode);
    const int left = static_cast<int>((CVidMode::SCREENWIDTH / 2 - SCREENSHOT_WIDTH / 2) * scale);
    const int top = static_cast<int>((CVidMode::SCREENHEIGHT / 2 - SCREENSHOT_HEIGHT / 2) * scale);
    const CRect rect(left, top, left + static_cast<int>(SCREENSHOT_WIDTH * scale),
                     top + static_cast<int>(SCREENSHOT_HEIGHT * scale));
    uint8_t* picture = nullptr;
    uint32_t size = 0;
    if (!mode->PrintSurfaceToBmp(picture, size, rect, rect.Width() > 399 ? 3 : 2)) return false;
    const bool written = WritePicture(dimmResolveFileName(folder), SCREENSHOT_FILE, picture, size);
    delete[] picture;
    return written;
}

int CVanGame::WriteSavePortraits(const CString& folder) {
    CVidMode* mode = VideoMode();
    if (mode == nullptr) return 0;
    const std::string path = dimmResolveFileName(folder);
    const float scale = DrawScale(*mode);
    const CRect drawn = ToDrawable(PORTRAIT_DRAWN, scale);
    const CRect read = ToDrawable(PORTRAIT_READ, scale);
    const CRect screen(0, 0, mode->m_nViewportWidth, mode->m_nViewportHeight);
    const int factor = std::max(1, static_cast<int>(scale));
    mode->ResetViewport();
    int written = 0;
    for (int slot = 0; slot < MAX_PARTY; ++slot) {
        if (slot >= m_nCharacters || CGameSprite::FindByHandle(m_characterPortraits[slot]) == nullptr) continue;
        // A portrait that draws nothing leaves the white it is drawn over: no picture.
        CVidMode::FillRect3d(drawn, screen, OPAQUE_WHITE);
        RenderPortrait(static_cast<unsigned int>(slot), CPoint(PORTRAIT_DRAWN.left, PORTRAIT_DRAWN.top),
                       CSize(PORTRAIT_DRAWN.Width(), PORTRAIT_DRAWN.Height()), 0, 0, 0, PORTRAIT_DRAWN);
        uint8_t* picture = nullptr;
        uint32_t size = 0;
        if (mode->PrintSurfaceToBmp(picture, size, read, factor)) {
            if (written == 0 && m_bExpansionCampaign != 0) WritePicture(path, EXPANSION_MARKER_FILE, picture, size);
            CString name;
            name.Format(PORTRAIT_FILE, written);
            if (WritePicture(path, static_cast<const char*>(name), picture, size)) ++written;
            delete[] picture;
        }
        CVidMode::FillRect3d(drawn, screen, OPAQUE_BLACK);
        mode->ResetViewport();
    }
    return written;
}

void CVanGame::SynchronousUpdate() {
    if (m_bSaveScreenshotPending != 0) {
        m_bSaveScreenshotPending = 0;
        const CString folder = GetDirSave();
        if (!folder.IsEmpty() && IsRealDirectory(dimmResolveFileName(folder))) {
            // The automatic save was photographed when it was made.
            if (m_saveGameName != GetSaveGameName(0, 0)) WriteSaveScreenshot(folder);
            WriteSavePortraits(folder);
            m_cVRamPool.InvalidateAll();
            WriteCloudCopy();
        }
        m_sSaveScreenshotArea = CString();
    }
    // The items that left the world during the frame are freed now that nothing points at them.
    DestroyDisposableItems();
}

CString CVanGame::GetCloudSaveName(const CString& name) const {
    // The platform's cloud names its files "<kind>_<save>": the prefix without its slash.
    CString prefix = GetCloudSavePrefix();
    if (!prefix.IsEmpty() && prefix[0] == '/') prefix = prefix.Mid(1);
    return prefix + name;
}

bool CVanGame::WriteCloudCopy() {
    if (!CPlatform::CloudSaveEnabled()) return false;
    const CString folder = GetDirSave();
    if (folder.IsEmpty()) return false;
    const std::string cloud = dimmResolveFileName(CLOUD_FOLDER);
    if (!dimmCreatePath(cloud.c_str())) {
        SDL_Log("Cloud save folder %s could not be made", cloud.c_str());
        return false;
    }
    const CString name = GetCloudSaveName(m_saveGameName);
    const std::string zip = cloud + "/" + static_cast<const char*>(name) + ".cloud";
    SDL_Log("Cloud save path: %s", zip.c_str());
    const std::string temp = zip + TEMP_PICTURE_SUFFIX;
    if (!dimmZipDirectory(dimmResolveFileName(folder), temp.c_str(), nullptr, nullptr, 0, 0, nullptr) ||
        !SyncPath(temp, false) || rename(temp.c_str(), zip.c_str()) != 0) {
        unlink(temp.c_str());
        SDL_Log("Cloud copy of %s not written", static_cast<const char*>(m_saveGameName));
        return false;
    }
    CPlatform::CloudWrite(name);
    return true;
}
