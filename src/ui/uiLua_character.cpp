// The natives through which the interface reads a character's record and chooses its colours.
#include <lua.hpp>

#include "app/QuorinLua.h"
#include "app/ckorvanquorin.h"
#include "creature/objcreature.h"
#include "game/vangame.h"
#include "screens/vanscreencharacter.h"
#include "screens/vanscreencreatechar.h"
#include "ui/uiLua.h"

namespace {

// The character being created while its screen is active, else the selected party member.
CGameSprite* CharacterInQuestion() {
    if (g_pKorvanQuorin == nullptr) return nullptr;
    CScreenCreateChar* creation = g_pKorvanQuorin->GetEngineCreateChar();
    if (creation != nullptr && g_pKorvanQuorin->GetActiveEngine() == creation && creation->m_nSpriteId != -1) {
        if (CGameSprite* created = CGameSprite::FindByHandle(creation->m_nSpriteId)) return created;
    }
    // The record screen answers for the member it shows.
    CScreenCharacter* record = g_pKorvanQuorin->GetEngineCharacter();
    if (record != nullptr && g_pKorvanQuorin->GetActiveEngine() == record) return record->GetSelectedCreature();
    CVanGame* game = Game();
    return game != nullptr ? CGameSprite::FindByHandle(game->m_group.GetGroupLeader()) : nullptr;
}

int SetColorOf(lua_State* L, int range) {
    if (CGameSprite* creature = CharacterInQuestion()) creature->SetColor(range, quLuaToInt32(L, 1));
    return 0;
}

} // namespace

int Vantorix_UpdateLuaStats(lua_State* L) {
    CGameSprite* creature = CharacterInQuestion();
    if (creature == nullptr) return 0;
    lua_pushinteger(L, creature->m_id);
    lua_setglobal(L, "id");
    creature->UpdateLuaStats();
    return 0;
}

int Vantorix_SetHairColor(lua_State* L) { return SetColorOf(L, 6); }
int Vantorix_SetSkinColor(lua_State* L) { return SetColorOf(L, 3); }
int Vantorix_SetMajorColor(lua_State* L) { return SetColorOf(L, 2); }
int Vantorix_SetMinorColor(lua_State* L) { return SetColorOf(L, 1); }
