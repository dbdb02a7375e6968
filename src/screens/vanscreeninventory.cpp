#include "screens/vanscreeninventory.h"

#include "creature/citem.h"

#include <lua.hpp>

#include "app/QuorinLua.h"
#include "app/ckorvanquorin.h"
#include "game/vangame.h"

CScreenInventory::CScreenInventory() {}

CScreenInventory::~CScreenInventory() { delete m_pTempItem; }

void CScreenInventory::UnPauseGame() {
    if (g_pKorvanQuorin == nullptr || g_pKorvanQuorin->IsMultiplayer()) return;
    const CVanGame* game = g_pKorvanQuorin->m_pObjectGame;
    if (game == nullptr || game->m_options.m_nDifficultyMultiplier < 0) return;
    SetErrorString(STRREF_PAUSED, 0);
}

void CScreenInventory::SetErrorString(int strref, uint32_t /*colour*/) {
    STR_RES entry;
    if (strref != -1 && strref != 0 && g_pKorvanQuorin != nullptr) {
        g_pKorvanQuorin->m_cTlkTable.Fetch(static_cast<unsigned int>(strref), entry, 0);
    }
    if (g_lua != nullptr) {
        lua_pushstring(g_lua, entry.szText);
        lua_setglobal(g_lua, "TEXT_inventoryError");
    }
    // The mixer owns the voice: the fetched entry goes away at once.
    entry.cSound.SetFireForget(1);
    entry.cSound.SetChannel(0, 0);
    entry.cSound.Play(0);
}
