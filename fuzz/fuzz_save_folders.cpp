// Save folders of any names and contents through the load and save screens' lists, and a typed
// save name of any bytes through the save screen's check. The input, split at each byte 0x1E, is
// up to eight folders of three parts each (the folder's name, its "KORVAN.gam", its screenshot
// "KORVAN.bmp"), and last the typed name. Names with digits, overflowing numbers, separators,
// forbidden characters and UTF-8 all reach the lists; damaged game files and screenshots reach
// the slot records. The same folders are then listed for character creation's import (full
// paths) and every listed save read by the import's reader. No listing or import may change a
// save, list "default", or list more records than folders; a name the check lets through gives a
// folder name of one path component.
#include <lua.hpp>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "TempHome.h"
#include "WorldScreenLua.h"
#include "core/QuDimm.h"
#include "core/QuDimmPrivate.h"
#include "core/list_s.h"
#include "game/cimportgame.h"
#include "game/csavegameslot.h"
#include "game/vangame.h"
#include "screens/vanscreenload.h"
#include "screens/vanscreensave.h"

namespace fs = std::filesystem;

namespace {

constexpr size_t MAX_FOLDERS = 8;
constexpr uint8_t SEPARATOR = 0x1E;

const fs::path& Home() { return fuzzhome::Home("fuzz_save_folders"); }

// A folder name of the bytes: what no file name can hold becomes '_'.
std::string FolderName(const std::string& bytes) {
    std::string name;
    for (char ch : bytes)
        name.push_back(ch == '\0' || ch == '/' ? '_' : ch);
    if (name.empty() || name == "." || name == "..") return std::string();
    return name.substr(0, 200);
}

std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void Write(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

volatile size_t g_sink;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CVanGame* game = worldscreenlua::Game();
    static CScreenLoad* load = new CScreenLoad();
    static CScreenSave* save = new CScreenSave();
    if (size > (1u << 16)) return 0;
    std::vector<std::string> parts(1);
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == SEPARATOR)
            parts.emplace_back();
        else
            parts.back().push_back(static_cast<char>(data[i]));
    }
    const std::string typed = parts.back();
    parts.pop_back();

    const fs::path root = Home() / "save";
    std::error_code ignored;
    fs::remove_all(root, ignored);
    fs::create_directories(root);
    homePath = Home().string().c_str();
    std::vector<std::string> folders;
    for (size_t i = 0; i < parts.size() && folders.size() < MAX_FOLDERS; i += 3) {
        const std::string name = FolderName(parts[i]);
        if (name.empty() || fs::exists(root / name)) continue;
        if (!fs::create_directory(root / name, ignored)) continue;
        folders.push_back(name);
        if (i + 1 < parts.size()) Write(root / name / "KORVAN.gam", parts[i + 1]);
        if (i + 2 < parts.size()) Write(root / name / "KORVAN.bmp", parts[i + 2]);
    }

    load->StartLoad(CScreenLoad::STATE_START);
    if (load->m_nNumGameSlots > static_cast<int>(folders.size()) || load->m_nTopGameSlot < 0) std::abort();
    for (const auto& slot : load->m_aGameSlots) {
        if (slot->m_fileName == CScreenLoad::DEFAULT_SAVE) std::abort();
        if (slot->m_slotName != CSaveGameSlot::SlotName(slot->m_fileName)) std::abort();
        g_sink = g_sink + static_cast<size_t>(slot->m_chapterText.GetLength()) + slot->m_screenshot.m_nSize;
    }
    lua_getglobal(g_lua, "gameSaves");
    lua_getfield(g_lua, -1, "files");
    if (static_cast<int>(lua_rawlen(g_lua, -1)) != load->m_nNumGameSlots) std::abort();
    lua_pop(g_lua, 2);
    load->StopLoad();

    // The import's list: a campaign's own saves, by their full paths, each read for its party.
    std::vector<std::string> games;
    for (const std::string& folder : folders)
        games.push_back(Read(root / folder / "KORVAN.gam"));
    game->m_sCurrentCampaign = "FUZZ";
    load->StartLoad(CScreenLoad::STATE_IMPORT_MEMBER);
    game->m_sCurrentCampaign = CString();
    if (load->m_nNumGameSlots > static_cast<int>(folders.size()) || load->DeleteGame(0)) std::abort();
    for (const auto& slot : load->m_aGameSlots) {
        if (strncmp(slot->m_fileName, "home:/save/", 11) != 0) std::abort();
        CImportGame import;
        if (import.LoadGame(slot->m_fileName)) {
            if (import.m_image.m_party.empty() || !import.GetLoadFailure().IsEmpty()) std::abort();
            delete import.GetImportableCharacters(1);
        } else if (import.GetLoadFailure().IsEmpty()) {
            std::abort();
        }
    }
    load->StopLoad();
    for (size_t i = 0; i < folders.size(); ++i)
        if (fs::exists(root / folders[i]) && Read(root / folders[i] / "KORVAN.gam") != games[i]) std::abort();

    save->StartSave(CScreenSave::STATE_STAY);
    if (save->m_nMaxSlotNumber < CVanGame::SAVESLOT_NUMBER || save->m_nNumGameSlots < 1) std::abort();
    const CString name(typed.c_str());
    if (CScreenSave::IsValidSaveName(name)) {
        for (int index = 0; index < save->m_nNumGameSlots; ++index) {
            const CString folder = save->SaveFolderName(index, name);
            const char* text = folder;
            if (strchr(text, '/') != nullptr || strchr(text, '\\') != nullptr || text[0] == '.') std::abort();
        }
    }
    save->StopSave();

    // Listing put crash leftovers right (".tmp" and ".bak" folders) and touched nothing else.
    for (const std::string& folder : folders) {
        const bool leftover = folder.size() >= 4 && (folder.compare(folder.size() - 4, 4, ".tmp") == 0 ||
                                                     folder.compare(folder.size() - 4, 4, ".bak") == 0);
        if (!leftover && !fs::exists(root / folder)) std::abort();
    }
    dimmResetForTests();
    // The lists the screens published into Lua are garbage now: collected here, each input frees
    // what it allocated and the leak check stays on.
    lua_gc(g_lua, LUA_GCCOLLECT, 0);
    return 0;
}
