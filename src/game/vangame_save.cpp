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

#include "app/ckorvanquorin.h"
#include "area/cgamearea.h"
#include "core/QuDimm.h"
#include "core/QuSafeName.h"
#include "core/QuIni.h"
#include "creature/objcreature.h"
#include "effect/cgameeffect_mind.h"
#include "game/csavedgame.h"
#include "game/vangame.h"
#include "game/vangame_saves.h"
#include "net/QuNetwork.h"
#include "screens/vanscreenchapter.h"
#include "screens/vanscreenmovies.h"
#include "screens/vanscreenstore.h"
#include "screens/vanscreenworld.h"
#include "ui/ui.h"

namespace {

constexpr const char* HOME = "home:/";
constexpr const char* AREA_ARCHIVE_NAME = "KORVAN.SAV";
constexpr const char* GAME_FILE_NAME = "KORVAN.gam";
constexpr const char* SIBLING = "../Korvanhold - Quazel/";
constexpr uint32_t POPUP_SAVE_FAILED = 0xF003CD;
constexpr uint32_t POPUP_SAVE_FAILED_TEXT = 0xF00513;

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
        if (!InSession()) name = arena ? folder("zksave", "") : folder("save", "");
        else name = arena ? folder("mpzksave", "mp") : folder("mpsave", "mp");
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

// The refusals in their order: a multiplayer client (unless ignoreClient); a conversation, and the
// 50 updates after one (unless ignoreDialogEnd); a conversation asked of the host; the movie or
// chapter screen, a cut-scene or the party's end; the store screen (unless ignoreClient); each
// loaded area (CGameArea::CanSaveGame with ignoreClient and areaFlag); with ignoreClient that is
// all, else a party member under opcode 338. No game loaded refuses too.
int CVanGame::CanSaveGame(uint32_t& reason, uint8_t ignoreClient, uint8_t ignoreDialogEnd, uint8_t areaFlag) const {
    reason = static_cast<uint32_t>(-1);
    if (m_bGameLoaded == 0) return 0;
    const auto refuse = [&reason](uint32_t why) {
        reason = why;
        return 0;
    };
    if (ignoreClient == 0 && g_pQuorin != nullptr && g_pQuorin->IsMultiplayer() && !g_pQuorin->IsHosting())
        return refuse(SAVE_REFUSED_CLIENT);
    const uint32_t mode = m_cGameSave.m_inputMode;
    if (mode == CGameSprite::INPUT_MODE_DIALOG_REMOTE || mode == CGameSprite::INPUT_MODE_DIALOG_LOCAL)
        return refuse(SAVE_REFUSED_DIALOG);
    const CScreenWorld* world = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->GetEngineWorld() : nullptr;
    if (world != nullptr && world->m_nPostDialogCountdown > 0 && ignoreDialogEnd == 0) return refuse(SAVE_REFUSED_DIALOG);
    if (g_pKorvanQuorin != nullptr && g_pKorvanQuorin->m_cKorvanMessage.m_bDialogRequestPending != 0)
        return refuse(SAVE_REFUSED_DIALOG_PENDING);
    const CWarp* active = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->GetActiveEngine() : nullptr;
    const bool presenting =
        active != nullptr && (active == static_cast<const CWarp*>(g_pKorvanQuorin->GetEngineMovies()) ||
                              active == static_cast<const CWarp*>(g_pKorvanQuorin->GetEngineChapter()));
    if (presenting || mode == INPUT_MODE_CUTSCENE_LITE || m_cGameSave.m_bPartyDeath != 0)
        return refuse(SAVE_REFUSED_PRESENTATION);
    if (ignoreClient == 0 && active != nullptr &&
        active == static_cast<const CWarp*>(g_pKorvanQuorin->GetEngineStore()))
        return refuse(SAVE_REFUSED_STORE);
    for (CGameArea* area : m_gameAreas)
        if (area != nullptr && area->m_bAreaLoaded != 0 && area->CanSaveGame(reason, ignoreClient, areaFlag) == 0)
            return 0;
    if (ignoreClient != 0) return 1;
    for (int32_t id : m_characterPortraits) {
        const CGameSprite* member = CGameSprite::FindByHandle(id);
        if (member != nullptr && CGameEffectCannotSaveOrRest::Forbids(*member, true, reason)) return 0;
    }
    reason = static_cast<uint32_t>(-1);
    return 1;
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
            if (RemoveFolder(full)) changed = true;
            else SDL_Log("Unfinished save %s could not be removed", name.c_str());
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

bool CleanUpSave(CVanGame& game) {
    uint32_t reason = 0;
    if (game.CanSaveGame(reason, 0, 0, 1) == 0) return false;
    if (g_pQuorin != nullptr && g_pQuorin->IsMultiplayer()) return false;
    if ((game.m_cGameSave.m_inputMode & ~CVanGame::INPUT_MODE_EXTRA_BIT) == CVanGame::INTERFACE_STATE_CUTSCENE)
        return false;
    game.m_saveGameName = game.GetSaveGameName(0, 1);
    if (!game.SaveGame(1, 0, 1, 0)) return false;
    game.DestroyGame(1, 0);
    game.m_saveGameName = game.GetSaveGameName(0, 2);
    return game.LoadGame(1, 0);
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
    (void)loadingScreen;
    (void)progressOnly;
    (void)pictures;
    m_moveList.Marshal(m_pGameAreaMaster);
    m_moveListDelayed.Marshal(m_pGameAreaMaster);
    const bool saved = WriteSaveFolder(folder);
    // Every way out gives the moving creatures their state back.
    m_moveList.PostMarshal();
    m_moveListDelayed.PostMarshal();
    if (!saved) {
        SDL_Log("Game not saved into %s", static_cast<const char*>(folder));
        uiPushDialog(POPUP_SAVE_FAILED, POPUP_SAVE_FAILED_TEXT);
        return false;
    }
    SaveOptions();
    m_loadTime = m_worldTimer.m_gameTime;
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
