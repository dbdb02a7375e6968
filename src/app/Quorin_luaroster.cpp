// The party hooks of the automation: creatures join the party, and the party's orders, places,
// selection and protagonist are read (and changed as portrait clicks change them).
#include <cstring>
#include <lua.hpp>

#include "app/QuorinLua.h"
#include "app/ckorvanquorin.h"
#include "area/cgamearea.h"
#include "core/QuDimm.h"
#include "creature/ccreaturefile.h"
#include "creature/objcreature.h"
#include "game/vangame.h"

namespace {

constexpr int CREATURE_RESOURCE_TYPE = 1009;

CVanGame* PartyGame() { return g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pObjectGame : nullptr; }

CString ScriptNameOf(const CGameSprite& creature) {
    return CString(creature.m_scriptName,
                   static_cast<int>(strnlen(creature.m_scriptName, sizeof(creature.m_scriptName))));
}

// A resource name of one to eight letters, digits and '_'.
bool PlainName(const char* name) {
    const size_t length = std::strlen(name);
    if (length == 0 || length > 8) return false;
    for (size_t k = 0; k < length; ++k) {
        const char ch = name[k];
        if (!((ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') || ch == '_'))
            return false;
    }
    return true;
}

// The party member (portrait order) of that script name, case ignored; -1 for none.
int MemberNamed(const CVanGame& game, const CString& wanted) {
    for (int position = 0; position < game.m_nCharacters && position < CVanGame::MAX_PARTY; ++position) {
        const CGameSprite* member = CGameSprite::FindByHandle(game.m_characterPortraits[position]);
        if (member != nullptr && ScriptNameOf(*member).CompareNoCase(wanted) == 0) return position;
    }
    return -1;
}

// The character of the join order (a session's party slots) of that script name, case ignored,
// that is not in the portrait order yet; null for none.
CGameSprite* SlottedNamed(const CVanGame& game, const CString& wanted) {
    for (int32_t id : game.m_characterFixedOrder) {
        CGameSprite* member = id != -1 ? CGameSprite::FindByHandle(id) : nullptr;
        if (member != nullptr && game.GetCharacterPortraitNum(id) == -1 &&
            ScriptNameOf(*member).CompareNoCase(wanted) == 0)
            return member;
    }
    return nullptr;
}

// One entry of the party's table: {id, name, area, x, y, selected, protagonist}.
void PushMember(lua_State* L, const CVanGame& game, int32_t id) {
    lua_newtable(L);
    lua_pushinteger(L, id);
    lua_setfield(L, -2, "id");
    const CGameSprite* creature = CGameSprite::FindByHandle(id);
    if (creature == nullptr) return;
    lua_pushstring(L, ScriptNameOf(*creature));
    lua_setfield(L, -2, "name");
    if (creature->m_pArea != nullptr) {
        lua_pushstring(L, creature->m_pArea->m_resRef.GetResRefStr());
        lua_setfield(L, -2, "area");
    }
    lua_pushinteger(L, creature->m_pos.x);
    lua_setfield(L, -2, "x");
    lua_pushinteger(L, creature->m_pos.y);
    lua_setfield(L, -2, "y");
    lua_pushboolean(L, creature->m_bSelected != 0 ? 1 : 0);
    lua_setfield(L, -2, "selected");
    lua_pushboolean(L, game.m_protagonist == id ? 1 : 0);
    lua_setfield(L, -2, "protagonist");
    // Also for a member in no area (a body a death destroyed).
    lua_pushinteger(L, static_cast<lua_Integer>(creature->GetActiveStats().GetGeneralState()));
    lua_setfield(L, -2, "state");
    lua_pushinteger(L, creature->m_baseStats.m_hitPoints);
    lua_setfield(L, -2, "hp");
}

// Joins a new creature to the party and puts it into the area at the point: its handle, or nil
// (the creature deleted) when the party does not take it.
int PushJoined(lua_State* L, CVanGame& game, CGameSprite* creature, CGameArea* area, const CPoint& point) {
    const int32_t id = creature->m_id;
    // A member enters the area as a member: with its sight on the area's visibility map.
    if (!game.AddCharacterToParty(id, -1)) {
        if (CGameObjectArray::Delete(id) == CGameObjectArray::SUCCESS) delete creature;
        lua_pushnil(L);
        return 1;
    }
    creature->m_bGlobal = 1;
    creature->AddToArea(area, point, 0, CGameObject::LIST_FRONT);
    lua_pushinteger(L, id);
    return 1;
}

} // namespace

int Vantorix_JoinParty(lua_State* L) {
    if (!lua_isstring(L, 1)) return luaL_error(L, "Vantorix_JoinParty(resource[, x, y])");
    CVanGame* game = PartyGame();
    CGameArea* area = game != nullptr ? game->GetVisibleArea() : nullptr;
    const char* name = lua_tostring(L, 1);
    if (area == nullptr || !PlainName(name) ||
        !dimmResourceExists(CResRef(name).GetResRefStr(), CREATURE_RESOURCE_TYPE) ||
        game->m_nCharacters >= CVanGame::MAX_PARTY) {
        lua_pushnil(L);
        return 1;
    }
    const CPoint start = game->m_ruleTables.GetStartPoint(game->m_nCharacters);
    const CPoint point(lua_isnumber(L, 2) ? static_cast<int>(lua_tointeger(L, 2)) : start.x,
                       lua_isnumber(L, 3) ? static_cast<int>(lua_tointeger(L, 3)) : start.y);
    CCreatureFile file{CResRef(name)};
    auto* creature = new CGameSprite(static_cast<const uint8_t*>(file.GetData()), static_cast<int>(file.GetDataSize()),
                                     0, 0xFFFFFFFF, 0, 0, 0x7FFFFFFF, point, 0, 1);
    creature->SetResRef(CResRef(name));
    return PushJoined(L, *game, creature, area, point);
}

int Vantorix_ExportCharacter(lua_State* L) {
    CVanGame* game = PartyGame();
    const int portrait = lua_isnumber(L, 1) ? static_cast<int>(lua_tointeger(L, 1)) : -1;
    const CGameSprite* member = game != nullptr && lua_isstring(L, 2) ? game->GetPartyMember(portrait) : nullptr;
    lua_pushboolean(L, member != nullptr && game->CharacterExport(member->m_id, CString(lua_tostring(L, 2)), 0));
    return 1;
}

int Vantorix_ImportCharacter(lua_State* L) {
    CVanGame* game = PartyGame();
    CGameArea* area = game != nullptr ? game->GetVisibleArea() : nullptr;
    if (area == nullptr || !lua_isstring(L, 1) || game->m_nCharacters >= CVanGame::MAX_PARTY) {
        lua_pushnil(L);
        return 1;
    }
    uint8_t version = 0;
    const int32_t id =
        game->CharacterImport(CString(lua_tostring(L, 1)), version, static_cast<uint8_t>(game->m_nCharacters));
    CGameSprite* creature = id != 0 ? CGameSprite::FindByHandle(id) : nullptr;
    if (creature == nullptr) {
        lua_pushnil(L);
        return 1;
    }
    return PushJoined(L, *game, creature, area, game->m_ruleTables.GetStartPoint(game->m_nCharacters));
}

int Vantorix_Party(lua_State* L) {
    CVanGame* game = PartyGame();
    if (game == nullptr) {
        lua_pushnil(L);
        return 1;
    }
    if (lua_isstring(L, 1)) {
        const CString command(lua_tostring(L, 1));
        if (command == "join") {
            // A character of a party slot joins the portrait order as a joining creature does:
            // made the session's (global), then a member.
            CGameSprite* joining = lua_isstring(L, 2) ? SlottedNamed(*game, CString(lua_tostring(L, 2))) : nullptr;
            if (joining != nullptr && joining->m_bGlobal == 0) joining->MakeGlobal(false);
            if (joining == nullptr || !game->AddCharacterToParty(joining->m_id, -1)) {
                lua_pushnil(L);
                return 1;
            }
        }
        const int position = lua_isstring(L, 2) ? MemberNamed(*game, CString(lua_tostring(L, 2))) : -1;
        if (position == -1 || (command != "protagonist" && command != "select" && command != "join")) {
            lua_pushnil(L);
            return 1;
        }
        if (command == "protagonist")
            game->MakeCharacterProtagonist(game->m_characterPortraits[position]);
        else if (command == "select")
            game->OnPortraitLClick(static_cast<unsigned int>(position));
    }
    lua_newtable(L);
    lua_newtable(L);
    for (int position = 0; position < game->m_nCharacters && position < CVanGame::MAX_PARTY; ++position) {
        PushMember(L, *game, game->m_characterPortraits[position]);
        lua_rawseti(L, -2, position + 1);
    }
    lua_setfield(L, -2, "portraits");
    lua_newtable(L);
    for (int slot = 0; slot < CVanGame::MAX_PARTY; ++slot) {
        PushMember(L, *game, game->m_characterFixedOrder[slot]);
        lua_rawseti(L, -2, slot + 1);
    }
    lua_setfield(L, -2, "slots");
    lua_newtable(L);
    int index = 0;
    for (POSITION pos = game->m_lCharacterOverflow.GetHeadPosition(); pos != nullptr;) {
        PushMember(L, *game, game->m_lCharacterOverflow.GetNext(pos));
        lua_rawseti(L, -2, ++index);
    }
    lua_setfield(L, -2, "overflow");
    return 1;
}

int Vantorix_Selection(lua_State* L) {
    CVanGame* game = PartyGame();
    if (game == nullptr) {
        lua_pushnil(L);
        return 1;
    }
    lua_newtable(L);
    const int count = game->m_group.GetCount();
    int32_t* members = game->m_group.GetGroupList();
    for (int i = 0; i < count; ++i) {
        lua_pushinteger(L, game->GetCharacterPortraitNum(members[i]));
        lua_rawseti(L, -2, i + 1);
    }
    delete[] members;
    return 1;
}
