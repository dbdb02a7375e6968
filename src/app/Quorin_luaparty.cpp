// The automation hook's hold on the party's action bar: a party member readies a quick item as
// its button on the bar does, and the quick-item buttons are read back.
#include <cstring>

#include "app/QuorinLua.h"
#include "app/Quorin_luaparty.h"
#include "app/ckorvanquorin.h"
#include "creature/citem.h"
#include "creature/objcreature.h"
#include "game/vangame.h"

namespace {

constexpr lua_Integer QUICK_ITEMS = 3;

// The party member of that script name (case ignored); null when no party member has it. The bar
// only ever shows party members, so nobody else can be reached here.
CGameSprite* PartyMemberNamed(const CString& wanted) {
    CVanGame* game = Game();
    if (game == nullptr) return nullptr;
    for (int member = 0; member < game->m_nCharacters && member < CVanGame::MAX_PARTY; ++member) {
        CGameSprite* creature = CGameSprite::FindByHandle(game->m_characterPortraits[member]);
        if (creature == nullptr) continue;
        const CString name(creature->m_scriptName,
                           static_cast<int>(strnlen(creature->m_scriptName, sizeof(creature->m_scriptName))));
        if (name.CompareNoCase(wanted) == 0) return creature;
    }
    return nullptr;
}

// The quick-item index of argument 2, 0 to 2; anything else raises an error.
int QuickItemIndex(lua_State* L, const char* usage) {
    if (!lua_isstring(L, 1) || !lua_isnumber(L, 2)) {
        luaL_error(L, "%s", usage);
        return -1;
    }
    const lua_Integer index = lua_tointeger(L, 2);
    if (index < 0 || index >= QUICK_ITEMS) {
        luaL_error(L, "%s: a quick item is 0 to 2", usage);
        return -1;
    }
    return static_cast<int>(index);
}

} // namespace

int Vantorix_ReadyQuickItem(lua_State* L) {
    const char* usage = "Vantorix_ReadyQuickItem(scriptName, index[, noUse])";
    const int index = QuickItemIndex(L, usage);
    if (!lua_isnoneornil(L, 3) && !lua_isboolean(L, 3)) return luaL_error(L, "%s", usage);
    CGameSprite* creature = PartyMemberNamed(CString(lua_tostring(L, 1)));
    if (creature == nullptr) {
        lua_pushboolean(L, 0);
        return 1;
    }
    creature->ReadyItem(index, lua_toboolean(L, 3) != 0 ? 1 : 0);
    lua_pushboolean(L, 1);
    return 1;
}

int Vantorix_QuickItem(lua_State* L) {
    const int index = QuickItemIndex(L, "Vantorix_QuickItem(scriptName, index)");
    const CGameSprite* creature = PartyMemberNamed(CString(lua_tostring(L, 1)));
    const CButtonData* button = creature != nullptr ? &creature->m_quickItemButtons[index] : nullptr;
    if (button == nullptr || button->m_abilityId.m_type != CAbilityId::TYPE_ITEM) {
        lua_pushnil(L);
        return 1;
    }
    const CAbilityId& id = button->m_abilityId;
    const CString name = id.m_res.GetResRefStr();
    lua_pushlstring(L, static_cast<const char*>(name), static_cast<size_t>(name.GetLength()));
    lua_pushinteger(L, button->m_count);
    // What the slot itself still holds: the button is kept apart from the item and may lag.
    const CItem* item =
        id.m_slot >= 0 && id.m_slot < CGameSpriteEquipment::SLOTS ? creature->m_equipment.m_items[id.m_slot] : nullptr;
    lua_pushinteger(L, item != nullptr && item->GetResRef() == id.m_res ? item->GetUsageCount(id.m_ability) : 0);
    lua_pushinteger(L, id.m_targetType);
    return 4;
}

int Vantorix_ActionBar(lua_State* L) {
    CVanGame* game = Game();
    if (game == nullptr) {
        lua_pushnil(L);
        return 1;
    }
    const CVanButtonArray& bar = game->m_buttonArray;
    lua_newtable(L);
    lua_pushinteger(L, bar.m_nState);
    lua_setfield(L, -2, "state");
    lua_pushinteger(L, bar.m_nActiveType);
    lua_setfield(L, -2, "active");
    lua_pushinteger(L, bar.m_nListStart);
    lua_setfield(L, -2, "listStart");
    lua_newtable(L);
    lua_getglobal(L, "actionBarTooltip");
    const int tooltips = lua_gettop(L);
    for (int i = 0; i < CVanButtonArray::BUTTONS; ++i) {
        const CVanButtonSettings& button = bar.m_buttons[i];
        lua_newtable(L);
        lua_pushinteger(L, bar.m_buttonTypes[i]);
        lua_setfield(L, -2, "type");
        const CString icon = bar.GetButtonBam(i);
        lua_pushlstring(L, static_cast<const char*>(icon), static_cast<size_t>(icon.GetLength()));
        lua_setfield(L, -2, "icon");
        lua_pushinteger(L, bar.GetButtonSequence(i));
        lua_setfield(L, -2, "frame");
        lua_pushboolean(L, button.m_bEnabled != 0 && button.m_bDisabled == 0);
        lua_setfield(L, -2, "enabled");
        lua_pushinteger(L, button.m_nCount);
        lua_setfield(L, -2, "count");
        lua_pushboolean(L, button.m_bSelected != 0);
        lua_setfield(L, -2, "selected");
        if (lua_istable(L, tooltips)) {
            lua_rawgeti(L, tooltips, i);
        } else {
            lua_pushnil(L);
        }
        if (!lua_isstring(L, -1)) {
            lua_pop(L, 1);
            lua_pushliteral(L, "");
        }
        lua_setfield(L, -2, "tooltip");
        lua_rawseti(L, -3, i + 1);
    }
    lua_pop(L, 1);
    lua_setfield(L, -2, "buttons");
    return 1;
}
