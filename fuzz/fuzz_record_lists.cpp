// The record screen's lists and the high-level abilities from bytes. The input, split at each byte 0x1E, gives in turn
// the script list, the voice sets and the exported character files (one name a line, names of any bytes, empty
// lists, lists of thousands), a line of Lua numbers (any value: negative, huge, fractional, not a number) used as
// the indexes the menus pass, and an ability table (one ability a line: text, minimum and maximum level, number
// allowed, prerequisite, excluded-by and alignment, comma-separated; texts as short as "AP" or empty). The screen
// selects entries of every list, confirms its panels, plays voice samples, makes export names, and picks, gives back
// and grants abilities by the same indexes; nothing may read outside a list or the table.
#include <lua.hpp>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "WorldScreenLua.h"
#include "creature/cgameabilitylist.h"
#include "creature/objcreature.h"
#include "object/cgameobjectarray.h"
#include "screens/vanscreencharacter.h"
#include "screens/vanscreencreatechar.h"
#include "script/caiobjecttype.h"
#include "ui/uiLua.h"

namespace {

volatile size_t g_sink;

// The input's record at the cursor (up to the next 0x1E) and the cursor past it.
std::string Record(const uint8_t* data, size_t size, size_t& at) {
    const size_t begin = at;
    while (at < size && data[at] != 0x1E)
        ++at;
    std::string record(reinterpret_cast<const char*>(data) + begin, at - begin);
    if (at < size) ++at;
    return record;
}

std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    size_t begin = 0;
    while (begin <= text.size()) {
        size_t end = text.find(separator, begin);
        if (end == std::string::npos) end = text.size();
        parts.push_back(text.substr(begin, end - begin));
        begin = end + 1;
    }
    return parts;
}

std::vector<CString> Names(const std::string& text) {
    std::vector<CString> names;
    if (text.empty()) return names;
    for (const std::string& line : Split(text, '\n'))
        names.emplace_back(line.data(), static_cast<int>(line.size()));
    return names;
}

// Calls a menu native with the number as its one argument.
void CallWith(int (*native)(lua_State*), double number) {
    lua_settop(g_lua, 0);
    lua_pushnumber(g_lua, number);
    native(g_lua);
    lua_settop(g_lua, 0);
}

// The number as an index of C++ callers: NaN 0, the rest held within int.
int IndexOf(double number) {
    if (!(number == number)) return 0;
    if (number <= -2147483648.0) return INT32_MIN;
    if (number >= 2147483647.0) return INT32_MAX;
    return static_cast<int>(number);
}

void SetPanel(int panel) {
    lua_pushinteger(g_lua, panel);
    lua_setglobal(g_lua, "currentPanelID");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CVanGame* game = worldscreenlua::Game();
    CKorvanQuorin* app = g_pKorvanQuorin;
    static CScreenCharacter* record = [app] {
        auto* screen = new CScreenCharacter();
        app->m_pEngineCharacter = screen;
        app->m_pEngineCreateChar = new CScreenCreateChar();
        return screen;
    }();
    CScreenCreateChar* creation = app->m_pEngineCreateChar;

    auto* member = new CGameSprite();
    int handle = -1;
    if (CGameObjectArray::Add(&handle, member, 0) != CGameObjectArray::SUCCESS) {
        delete member;
        return 0;
    }
    for (CAIObjectType* type : {&member->m_startTypeAI, &member->m_liveTypeAI, &member->m_typeAI}) {
        type->m_class = CAIObjectType::C_FIGHTER;
        type->m_instance = handle;
    }
    game->m_characterPortraits[0] = handle;
    game->m_nCharacters = 1;
    record->SetSelectedCharacter(0);

    size_t at = 0;
    record->m_pScripts = Names(Record(data, size, at));
    record->m_pSounds = Names(Record(data, size, at));
    record->m_characterFiles = Names(Record(data, size, at));
    std::vector<double> numbers;
    for (const std::string& word : Split(Record(data, size, at), ' '))
        if (!word.empty()) numbers.push_back(std::strtod(word.c_str(), nullptr));
    if (numbers.empty()) numbers.push_back(0);

    // The lists, chosen by the numbers and confirmed.
    for (double number : numbers) {
        CallWith(Vantorix_OnScriptItemSelect, number);
        CallWith(Vantorix_OnSoundItemSelect, number);
        CallWith(Vantorix_OnCharacterItemSelect, number);
        record->OnPlayButtonClick();
        g_sink = static_cast<size_t>(record->GetTempSmartScriptLocal(IndexOf(number)));
    }
    g_sink = g_sink + static_cast<size_t>(CCharacterScreenChecks::ExportFileName(
                                              CCharacterScreenChecks::GetLuaString("characterExportCharacterEdit"))
                                              .GetLength());
    g_sink = g_sink + (record->IsNameOnExportList(CString("Hero")) ? 1 : 0);
    SetPanel(CScreenCharacter::PANEL_SCRIPT);
    record->OnDoneButtonClick();
    SetPanel(CScreenCharacter::PANEL_SOUND);
    record->OnDoneButtonClick();

    // The abilities, picked and given back by the same numbers, then granted.
    auto* table = new CGameAbilityList();
    for (const std::string& line : Split(Record(data, size, at), '\n')) {
        const std::vector<std::string> cells = Split(line, ',');
        const auto cell = [&cells](size_t i) { return i < cells.size() ? cells[i] : std::string("*"); };
        auto* ability = new CAbilityData();
        ability->m_ability = CString(cell(0).c_str());
        ability->m_minLevel = std::atoi(cell(1).c_str());
        ability->m_maxLevel = std::atoi(cell(2).c_str());
        ability->m_numAllowed = std::atoi(cell(3).c_str());
        ability->m_prerequisite = CString(cell(4).c_str());
        ability->m_excludedBy = CString(cell(5).c_str());
        ability->m_alignment = CString(cell(6).c_str());
        table->Add(ability);
        if (table->GetSize() >= 300) break;
    }
    creation->m_nSpriteId = handle;
    creation->m_pHighLevelAbilities.reset(table);
    creation->m_nSelectedAbilities = 0;
    creation->m_nHighLevelAbilityLevel = static_cast<uint8_t>(size);
    creation->m_nHighLevelAbilityPicks = static_cast<int32_t>(numbers.size() % 40);
    for (double number : numbers) {
        const int index = IndexOf(number);
        creation->OnHLAButtonClick(index, 1);
        creation->OnHLAButtonClick(index / 2, -1);
        if (creation->m_nSelectedAbilities > CScreenCreateChar::MAX_SELECTED_ABILITIES) __builtin_trap();
    }
    creation->CompleteCharacterHighLevelAbilities(member);
    creation->m_nSpriteId = -1;

    // The lists go with their blocks, and what the member's death queued (its messages) with the
    // frame the game would end here: each input frees what it allocated.
    record->m_pScripts = std::vector<CString>();
    record->m_pSounds = std::vector<CString>();
    record->m_characterFiles = std::vector<CString>();
    game->m_nCharacters = 0;
    game->m_characterPortraits[0] = -1;
    CGameObjectArray::Delete(handle);
    delete member;
    // The export name a chosen file published goes too, collected with the rest of the garbage.
    lua_pushnil(g_lua);
    lua_setglobal(g_lua, "characterExportCharacterEdit");
    lua_gc(g_lua, LUA_GCCOLLECT, 0);
    worldscreenlua::ForgetFrame();
    return 0;
}
