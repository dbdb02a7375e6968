// Loading a game and the saved-game lists: a save folder back into a running game, a new game
// from the initial game, the automatic save names with their rotating slots, and the list of
// save folders the load and save screens show.
#include <SDL.h>
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <string>
#include <vector>

#include "app/ckorvanquorin.h"
#include "area/cgamearea.h"
#include "core/QuDimm.h"
#include "core/QuIni.h"
#include "core/QuSafeName.h"
#include "game/csavedgame.h"
#include "game/vangame.h"
#include "net/QuNetwork.h"
#include "object/cgameaigame.h"
#include "screens/vanscreenworld.h"
#include "script/caiscript.h"

namespace {

constexpr const char* HOME = "home:/";
constexpr const char* AREA_ARCHIVE_NAME = "KORVAN.SAV";
constexpr const char* GAME_FILE_NAME = "KORVAN.gam";
constexpr const char* WORLD_MAP = "WORLDMAP";
constexpr const char* WORLD_MAP_EXPANSION = "WORLDM25";
// The game script slot a campaign's world script takes.
constexpr int WORLD_SCRIPT_SLOT = 7;

// The whole file, or false when it cannot be opened or read.
bool ReadFile(const std::string& path, std::vector<uint8_t>& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

CString FieldName(const uint8_t* field) {
    char text[9] = {};
    std::memcpy(text, field, 8);
    return CString(text);
}

bool EndsWith(const std::string& text, const char* suffix) {
    const size_t n = std::strlen(suffix);
    return text.size() >= n && text.compare(text.size() - n, n, suffix) == 0;
}

// Which saves of a root a list takes by the expansion marker "QMATEMP".
enum class MarkerFilter { ALL, WITHOUT_MARKER, WITH_MARKER };

// The save folders of one root (a directory holding a game file, no ".tmp" or ".bak"), put into
// the two lists as the save lists order them: ordinary names ascending, the automatic saves in
// the order found. Each name is root + "/" + name with fullPath.
void ListSaveFolders(const CVanGame& game, const CString& root, bool fullPath, MarkerFilter filter,
                     std::vector<CString>& ordinary, std::vector<CString>& automatic) {
    CVanGame::RecoverSaves(root);
    const std::string path = dimmResolveFileName(root);
    DIR* dir = opendir(path.c_str());
    if (dir == nullptr) return;
    std::vector<std::string> names;
    while (const dirent* entry = readdir(dir))
        names.emplace_back(entry->d_name);
    closedir(dir);
    for (const std::string& entry : names) {
        const CString name(entry.c_str());
        if (!dimmIsSafePathComponent(name) || EndsWith(entry, CVanGame::TEMP_SUFFIX) ||
            EndsWith(entry, CVanGame::BACKUP_SUFFIX))
            continue;
        struct stat info {};
        const std::string full = path + "/" + entry;
        if (lstat(full.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) continue;
        if (!dimmFileExists((full + "/" + GAME_FILE_NAME).c_str())) continue;
        if (filter != MarkerFilter::ALL) {
            const bool marker = dimmFileExists((full + "/QMATEMP.bmp").c_str());
            if (marker != (filter == MarkerFilter::WITH_MARKER)) continue;
        }
        const CString listed = fullPath ? root + "/" + name : name;
        if (game.PrivilegedSlot(name))
            automatic.push_back(listed);
        else
            ordinary.insert(std::upper_bound(ordinary.begin(), ordinary.end(), listed,
                                             [](const CString& a, const CString& b) { return std::strcmp(a, b) < 0; }),
                            listed);
    }
}

} // namespace

bool CVanGame::LoadGame(uint8_t loadingScreen, uint8_t progressOnly) {
    const uint8_t progress = loadingScreen != 0 || progressOnly != 0 ? 1 : 0;
    // A client of a session plays the host's game: the file the host sent, areas from the host.
    if (g_pQuorin != nullptr && g_pQuorin->IsMultiplayer() && !g_pQuorin->IsHosting()) {
        CRes* resource = dimmGetResObject(CResRef(GAME_FILE), GAME_FILE_TYPE, false);
        const void* data = resource != nullptr ? dimmDemand(resource) : nullptr;
        if (data == nullptr) {
            SDL_Log("The host's game not loaded: no game file came from the host");
            m_loadFailure = "no game file came from the host";
            return false;
        }
        std::vector<uint8_t> file(static_cast<const uint8_t*>(data),
                                  static_cast<const uint8_t*>(data) + resource->m_nSize);
        return LoadGameFile(file, nullptr, true, progress, "the host's game");
    }
    m_loadFailure = CString();
    const CString folder = GetDirSave();
    if (folder.IsEmpty()) {
        m_loadFailure = "it has no folder";
        return false;
    }
    RecoverSaves(GetDirSaveRoot(0, HOME));
    const std::string path = dimmResolveFileName(folder);
    // The game file is read and checked before the running game is given up: a save that does
    // not read leaves everything as it was.
    std::vector<uint8_t> file;
    if (!ReadFile(path + "/" + GAME_FILE_NAME, file)) {
        SDL_Log("Save %s not loaded: its game file cannot be read", static_cast<const char*>(m_saveGameName));
        m_loadFailure = "its game file cannot be read";
        return false;
    }
    std::vector<uint8_t> archive;
    CSavedGameImage image;
    const char* error = nullptr;
    if (!ParseSavedGame(file.data(), file.size(), image, error)) {
        SDL_Log("Save %s not loaded: %s", static_cast<const char*>(m_saveGameName), error);
        m_loadFailure = error;
        return false;
    }
    if (!ReadFile(path + "/" + AREA_ARCHIVE_NAME, archive)) {
        SDL_Log("Save %s not loaded: its area archive cannot be read", static_cast<const char*>(m_saveGameName));
        m_loadFailure = "its area archive cannot be read";
        return false;
    }
    return LoadGameFile(file, &archive, true, progress, CString("Save ") + m_saveGameName);
}

bool CVanGame::ReloadGame(uint8_t progress) {
    if (m_bGameLoaded == 0) return false;
    // The areas as they stand go into their resources, where the rebuilt game finds them (and
    // the clients ask for them); the party and the kept creatures go with the game file.
    for (CGameArea* area : m_gameAreas) {
        if (area != nullptr && area->Marshal() == 0) {
            SDL_Log("Game not rebuilt: the area %s could not be written",
                    static_cast<const char*>(area->m_resRef.GetResRefStr()));
            return false;
        }
    }
    std::vector<uint8_t> file;
    if (!MarshalGameFile(file)) {
        SDL_Log("Game not rebuilt: its game file could not be written");
        return false;
    }
    return LoadGameFile(file, nullptr, false, progress, "The rebuilt game");
}

bool CVanGame::LoadGameFile(std::vector<uint8_t>& file, const std::vector<uint8_t>* archive, bool dropTemporary,
                            uint8_t progress, const CString& what) {
    CSavedGameImage image;
    const char* error = nullptr;
    if (!ParseSavedGame(file.data(), file.size(), image, error)) {
        SDL_Log("%s not loaded: %s", static_cast<const char*>(what), error);
        m_loadFailure = error;
        return false;
    }
    // Ending the running game pauses the world screen; the loaded game runs on as that one did,
    // and runs when no game ran before it (the pause is the last game's end).
    CScreenWorld* world = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->GetEngineWorld() : nullptr;
    const bool wasRunning = world != nullptr && (m_bGameLoaded == 0 || world->m_bPaused == 0);
    if (m_bGameLoaded != 0) DestroyGame(0, 0);
    m_bInLoadGame = 1;
    InitGame(0, 0);
    m_bStartNewGame = 0;
    const auto failed = [this, &what](const char* why) {
        SDL_Log("%s not loaded: %s", static_cast<const char*>(what), why);
        m_loadFailure = why;
        DestroyGame(0, 0);
        m_bInLoadGame = 0;
        return false;
    };
    if (dropTemporary) dimmDumpAllInTempOverride();
    if (archive != nullptr && !dimmUncompressResourcesFromMemory(archive->data(), archive->size()))
        return failed("its area archive is damaged");
    if (g_pKorvanQuorin != nullptr) g_pKorvanQuorin->m_cTlkTable.OpenOverride();
    // The host serves the saved game to joining players from the resource.
    dimmServiceFromMemory(dimmGetResObject(CResRef(GAME_FILE), GAME_FILE_TYPE, true), file.data(),
                          static_cast<int>(file.size()), true, true);

    const CSavedGameHeader& header = image.m_header;
    CString mapName = FieldName(header.m_worldMap);
    const CString campaign = FieldName(header.m_campaign);
    if (!campaign.IsEmpty() && SetCampaign(campaign)) {
        const CString& script = m_ruleTables.m_campaign.GetAt("WORLDSCRIPT", campaign);
        CGameObject* object = nullptr;
        if (script != m_ruleTables.m_campaign.m_defaultValue &&
            CGameObjectArray::GetShare(m_gameObjectId, &object) == CGameObjectArray::SUCCESS)
            if (auto* game = dynamic_cast<CGameAIBase*>(object))
                game->SetScript(WORLD_SCRIPT_SLOT, new CAIScript(CResRef(script), 0));
    } else {
        // A save made outside a campaign (or in one the tables refuse) leaves no campaign active.
        if (m_bCampaignActive != 0 || !campaign.IsEmpty()) SetCampaign(CString());
        if (mapName.IsEmpty())
            mapName = header.m_expansionState == CSavedGameHeader::EXPANSION_STARTED ? WORLD_MAP_EXPANSION : WORLD_MAP;
    }
    if (mapName.IsEmpty()) mapName = WORLD_MAP;
    m_worldMap.SetResRef(CResRef(mapName));

    const bool read = Unmarshal(file.data(), static_cast<int>(file.size()), progress);
    if (!read) return failed("the game does not read");
    m_bPlayerJoined = 0;
    // Every machine of a session built the same objects in the same order from this file: the
    // control table names them alike everywhere.
    if (g_pQuorin != nullptr && g_pQuorin->IsMultiplayer()) m_remoteObjectArray.ChangeControlOnLoadedGame();
    m_bInLoadGame = 0;
    m_loadTime = m_worldTimer.m_gameTime;
    if (m_bExpansionCampaign != 0) UpdatePartyToExpansionPack(0, 0, -1);
    if (wasRunning && world->m_bPaused != 0) world->TogglePauseGame(0, 1, 0, 1, 0);
    return true;
}

bool CVanGame::NewGame(uint8_t loadingScreen, uint8_t progressOnly) {
    const uint8_t progress = loadingScreen != 0 || progressOnly != 0 ? 1 : 0;
    // As a load does: the new game runs unless the one it ends was paused.
    CScreenWorld* world = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->GetEngineWorld() : nullptr;
    const bool wasRunning = world != nullptr && (m_bGameLoaded == 0 || world->m_bPaused == 0);
    if (m_bGameLoaded != 0) DestroyGame(0, 0);
    m_bInLoadGame = 1;
    InitGame(0, 0);
    for (const char* name : {CHAPTER_GLOBAL, DREAM_GLOBAL}) {
        CVariable variable;
        variable.SetName(name);
        variable.m_intValue = -1;
        m_variables.AddKey(variable);
    }
    m_bStartNewGame = 1;
    if (g_pKorvanQuorin != nullptr) g_pKorvanQuorin->m_cTlkTable.OpenOverride();
    m_worldMap.SetResRef(CResRef(WORLD_MAP));
    // A loaded save's game file sits in the temporary override: dropping it uncovers the
    // initial game.
    dimmDumpAllInTempOverride();
    CRes* resource = dimmGetResObject(CResRef(GAME_FILE), GAME_FILE_TYPE, false);
    const void* data = resource != nullptr ? dimmDemand(resource) : nullptr;
    if (data == nullptr) {
        SDL_Log("New game not started: no initial game");
        DestroyGame(0, 0);
        m_bInLoadGame = 0;
        return false;
    }
    // The reader may change the state it finds; the manager's bytes may be a read-only mapping.
    std::vector<uint8_t> file(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + resource->m_nSize);
    if (!Unmarshal(file.data(), static_cast<int>(file.size()), progress)) {
        SDL_Log("New game not started: the initial game does not read");
        DestroyGame(0, 0);
        m_bInLoadGame = 0;
        return false;
    }
    m_bPlayerJoined = 0;
    m_saveGameName = "default";
    m_loadTime = m_worldTimer.m_gameTime;
    m_bInLoadGame = 0;
    m_nReputation = REPUTATION_NOT_SET;
    if (wasRunning && world->m_bPaused != 0) world->TogglePauseGame(0, 1, 0, 1, 0);
    return true;
}

CString CVanGame::GetWorldmapName() const {
    const CString folder = GetDirSave();
    std::vector<uint8_t> file;
    CSavedGameHeader header{};
    if (folder.IsEmpty() || !ReadFile(std::string(dimmResolveFileName(folder)) + "/" + GAME_FILE_NAME, file) ||
        !PeekSavedGameHeader(file.data(), file.size(), header))
        return WORLD_MAP;
    const CString name = FieldName(header.m_worldMap);
    if (!name.IsEmpty()) return name;
    return header.m_expansionState == CSavedGameHeader::EXPANSION_STARTED ? WORLD_MAP_EXPANSION : WORLD_MAP;
}

int CVanGame::GetSaveGameTime(const CString& folder) const {
    const CString path = GetDirSave(0, folder, 0);
    if (path.IsEmpty()) return -1;
    struct stat info {};
    if (stat(dimmResolveFileName(path + "/" + GAME_FILE_NAME), &info) != 0) return -1;
    const time_t stamp = info.st_ctime != 0 ? info.st_ctime : info.st_mtime;
    return static_cast<int>(static_cast<uint32_t>(stamp));
}

int CVanGame::GetSaveGameTime(int row) const {
    const CString name = SaveNameOfRow(row);
    return name.IsEmpty() ? -1 : GetSaveGameTime(name);
}

CString CVanGame::SaveNameOfRow(int row) const {
    const CString& cell = m_ruleTables.m_savename.GetAtPoint(CPoint(CRuleTables::SAVENAME_COLUMN_SLOTNAME, row));
    if (g_pKorvanQuorin == nullptr || cell.IsEmpty() || row < 0 || row >= m_ruleTables.m_savename.m_rowCount)
        return CString();
    STR_RES text;
    g_pKorvanQuorin->m_cTlkTable.Fetch(static_cast<unsigned int>(std::strtoul(cell, nullptr, 10)), text, 0);
    return CString(text.szText);
}

void CVanGame::SlotGroup(int row, int& first, int& count) const {
    const C2DArray& table = m_ruleTables.m_savename;
    first = table.GetAtLong(CPoint(CRuleTables::SAVENAME_COLUMN_START, row));
    count = table.GetAtLong(CPoint(CRuleTables::SAVENAME_COLUMN_COUNT, row));
    bool usable = count >= 1 && first >= 0 && static_cast<int64_t>(first) + count <= table.m_rowCount;
    for (int slot = first; usable && slot < first + count; ++slot)
        usable = slot == row || slot > SAVESLOT_FINAL_QMA;
    if (usable) return;
    SDL_Log("The save-name table gives row %d the slots %d to %d, which are not its own: the row alone is its slot",
            row, first, static_cast<int>(std::min<int64_t>(static_cast<int64_t>(first) + count - 1, INT32_MAX)));
    first = row;
    count = 1;
}

int CVanGame::FindOldestSlot(int row) const {
    int first = row, count = 1;
    SlotGroup(row, first, count);
    int best = first;
    int stamp = GetSaveGameTime(first);
    for (int other = first + 1; other < first + count && stamp != -1; ++other) {
        const int time = GetSaveGameTime(other);
        if (time < stamp) {
            best = other;
            stamp = time;
        }
    }
    return best;
}

int CVanGame::FindNewestSlot(int row) const {
    int first = row, count = 1;
    SlotGroup(row, first, count);
    if (count < 2) return first;
    int best = first;
    int stamp = GetSaveGameTime(first);
    for (int other = first + 1; other < first + count; ++other) {
        const int time = GetSaveGameTime(other);
        if (time > stamp) {
            best = other;
            stamp = time;
        }
    }
    return best;
}

CString CVanGame::GetSaveGameName(int row, int slotChoice) const {
    if (row == SAVESLOT_QUICK || row == SAVESLOT_QUICK_QMA) {
        if (slotChoice == 1)
            row = FindOldestSlot(row);
        else if (slotChoice == 2)
            row = FindNewestSlot(row);
    }
    CString name = SaveNameOfRow(row);
    if (row == SAVESLOT_FINAL || row == SAVESLOT_FINAL_QMA) {
        const std::time_t now = std::time(nullptr);
        CString stamp(std::asctime(std::localtime(&now)));
        stamp.Replace(":", "-");
        stamp.Replace("\n", "");
        CString stamped;
        stamped.Format("%s - %s", static_cast<const char*>(name), static_cast<const char*>(stamp));
        name = stamped;
    }
    return name;
}

std::vector<CString> CVanGame::GetSaveGames(uint8_t fullPath, uint8_t bothKinds, int, int filterMode, int filterValue,
                                            int withSibling) {
    std::vector<uint8_t> kinds;
    if (bothKinds != 0)
        kinds = {1, 2};
    else
        kinds = {0};
    if (withSibling != 0) {
        kinds.push_back(6);
        kinds.push_back(7);
    }
    m_options.m_bFilterGames = KVGetPrivateProfileInt("Game Options", "Filter Games", 1);
    MarkerFilter filter = MarkerFilter::ALL;
    if (m_options.m_bFilterGames != 0) {
        if (filterMode == 1 && filterValue == 0)
            filter = MarkerFilter::WITHOUT_MARKER;
        else if (filterMode == 0 && filterValue == 1)
            filter = MarkerFilter::WITH_MARKER;
    }
    std::vector<CString> ordinary;
    std::vector<CString> automatic;
    // "lib:/" names no folder of this system: only the user's saves are listed.
    for (uint8_t kind : kinds) {
        const CString root = GetDirSaveRoot(kind, HOME);
        if (!root.IsEmpty()) ListSaveFolders(*this, root, fullPath != 0, filter, ordinary, automatic);
    }
    ordinary.insert(ordinary.end(), automatic.begin(), automatic.end());
    return ordinary;
}

std::vector<CString> CVanGame::GetImportableSaveGames() {
    static const char* const SIBLING = "home:/../Korvanhold - Quazel/";
    std::vector<CString> roots;
    MarkerFilter filter = MarkerFilter::ALL;
    if (m_bExpansionCampaign != 0) {
        roots = {"home:/save", "home:/mpsave"};
        filter = MarkerFilter::WITHOUT_MARKER;
    } else if (m_bArenaCampaign != 0 && CQuorin::ENGINE_MODE == 1) {
        roots = {CString(SIBLING) + "zksave", CString(SIBLING) + "mpzksave", "home:/importzksave"};
    } else if (m_bArenaCampaign != 0) {
        roots = {"home:/zksave", "home:/mpzksave"};
    } else if (!m_sCurrentCampaign.IsEmpty()) {
        roots = {"home:/save", "home:/mpsave"};
    } else if (CQuorin::ENGINE_MODE == 1) {
        roots = {CString(SIBLING) + "save", CString(SIBLING) + "rvxsave", "home:/importsave"};
        if (g_pQuorin != nullptr && g_pQuorin->IsMultiplayer()) {
            roots.push_back(CString(SIBLING) + "mpsave");
            roots.push_back(CString(SIBLING) + "mprvxsave");
        }
        filter = MarkerFilter::WITHOUT_MARKER;
    } else if (CQuorin::ENGINE_MODE == 2) {
        roots = {"home:/save", "home:/mpsave"};
    }
    std::vector<CString> ordinary;
    std::vector<CString> automatic;
    for (const CString& root : roots)
        ListSaveFolders(*this, root, true, filter, ordinary, automatic);
    ordinary.insert(ordinary.end(), automatic.begin(), automatic.end());
    return ordinary;
}
