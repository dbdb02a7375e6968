// The world screen's drawing step: the visible area's frame.
#include "app/QuorinLua.h"
#include "app/ckorvanquorin.h"
#include "area/cgamearea.h"
#include "area/cgamecontainer.h"
#include "creature/citem.h"
#include "creature/objcreature.h"
#include "game/vangame.h"
#include "object/cgameobjectarray.h"
#include "screens/vanscreenworld.h"
#include "video/QuVideo.h"

void CScreenWorld::TimerSynchronousUpdate() {
    CVanGame* game = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pObjectGame : nullptr;
    if (game == nullptr) return;
    CGameArea* visible = game->m_visibleArea < CVanGame::MAX_AREAS ? game->m_gameAreas[game->m_visibleArea] : nullptr;
    // A new game's screen stays black, its tables unpublished, until its fade lets it show; its
    // area settles and its clock runs meanwhile, so that the area's script can fade it in.
    if (m_bNewGameHold != 0) {
        if (visible != nullptr) visible->FirstFrameShown();
    } else {
        if (visible != nullptr) SaveScreen(visible);
        UpdateLua();
    }
    // The session's step comes after the area was drawn: a pending save photographs this frame.
    CKorvanEngine::TimerSynchronousUpdate();
}

void CScreenWorld::SaveScreen(CGameArea* area) {
    CVanGame* game = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pObjectGame : nullptr;
    if (area == nullptr && game != nullptr) area = game->GetVisibleArea();
    if (area == nullptr) return;
    CVantorix& view = area->m_cVantorix;
    // A view that was never given a place on the screen shows the area over the whole screen.
    if (view.m_rectScreen.Width() <= 0 || view.m_rectScreen.Height() <= 0)
        view.SetViewPort(CRect(0, 0, CVidMode::SCREENWIDTH, CVidMode::SCREENHEIGHT));
    area->RenderZoomed();
}

namespace {

// Sets field name of the table on top to a table {item = ...} for each key from 0: the item as it
// publishes itself, nil for an empty slot.
template <class F> void PushItemEntries(lua_State* L, const char* name, int count, F item) {
    lua_newtable(L);
    for (int index = 0; index < count; ++index) {
        lua_newtable(L);
        if (const CItem* entry = item(index)) {
            entry->PushToLua(1);
            lua_setfield(L, -2, "item");
        }
        lua_rawseti(L, -2, index);
    }
    lua_setfield(L, -2, name);
}

} // namespace

int CScreenWorld::UpdateLua() {
    lua_State* L = g_lua;
    CVanGame* game = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pObjectGame : nullptr;
    if (L == nullptr || game == nullptr) return 0;
    const int top = lua_gettop(L);
    lua_getglobal(L, "loot");
    if (lua_type(L, -1) != LUA_TTABLE) {
        lua_pop(L, 1);
        lua_newtable(L);
        lua_pushvalue(L, -1);
        lua_setglobal(L, "loot");
    }
    if (m_bContainerPanelOpen == 0) {
        lua_newtable(L);
        lua_setfield(L, -2, "containerItems");
        lua_newtable(L);
        lua_setfield(L, -2, "groupItems");
        lua_settop(L, top);
        return 0;
    }
    CGameObject* object = nullptr;
    if (CGameObjectArray::GetShare(game->m_iContainer, &object) != CGameObjectArray::SUCCESS || object == nullptr ||
        object->GetObjectType() != CGameObject::TYPE_CONTAINER) {
        lua_settop(L, top);
        return 0;
    }
    auto* container = static_cast<CGameContainer*>(object);
    PushItemEntries(L, "containerItems", container->GetItemCount(),
                    [container](int index) { return container->PeekItem(static_cast<int16_t>(index)); });
    CGameSprite* character = CGameSprite::FindByHandle(game->m_iContainerUser);
    if (character != nullptr)
        PushItemEntries(L, "groupItems", GROUP_ITEM_SLOTS, [character](int index) {
            return character->m_equipment.m_items[FIRST_GROUP_ITEM_SLOT + index];
        });
    lua_settop(L, top);
    return 0;
}
