// The world screen's moves of the party on the console's demand: to another area, to an amount of
// experience or gold, and to the lobby or the first chapter's screen.
#include <algorithm>
#include <cstdint>

#include "app/ckorvanquorin.h"
#include "creature/caigroup.h"
#include "creature/objcreature.h"
#include "game/vangame.h"
#include "object/cgameobjectarray.h"
#include "screens/vanscreenchapter.h"
#include "screens/vanscreenmultiplayer.h"
#include "screens/vanscreenworld.h"
#include "script/caiaction.h"

namespace {

// The pause the party makes after it was sent off, in ticks.
constexpr int32_t MOVE_SETTLE_TICKS = 10;

} // namespace

void CScreenWorld::MoveToArea(const CString& areaName) {
    CVanGame* game = Game();
    if (game == nullptr) return;
    CAIAction leave(CAIAction::LEAVEAREALUA, CPoint(-1, -1), 0, 0);
    leave.m_string1 = areaName;
    game->m_group.GroupAction(leave, 1, nullptr);
    const CAIAction settle(CAIAction::SMALLWAIT, CPoint(-1, -1), MOVE_SETTLE_TICKS, 0);
    game->m_group.GroupAction(settle, 0, nullptr);
}

void CScreenWorld::SetCurrentXP(unsigned int xp) {
    CVanGame* game = Game();
    if (game == nullptr) return;
    for (POSITION pos = game->m_group.m_memberList.GetHeadPosition(); pos != nullptr;) {
        CGameObject* object = nullptr;
        if (CGameObjectArray::GetDeny(game->m_group.m_memberList.GetNext(pos), &object) != CGameObjectArray::SUCCESS)
            continue;
        auto* member = dynamic_cast<CGameSprite*>(object);
        if (member == nullptr) continue;
        member->m_baseStats.m_xp = xp;
        member->m_bSpriteUpdateOwed = 1;
    }
}

void CScreenWorld::AddGold(unsigned int amount) {
    if (CVanGame* game = Game()) game->AddPartyGold(static_cast<int32_t>(std::min<unsigned int>(amount, INT32_MAX)));
}

void CScreenWorld::CreateEngine(int which) {
    CKorvanQuorin* app = g_pKorvanQuorin;
    if (app == nullptr) return;
    CKorvanEngine* screen = nullptr;
    if (which == 0) {
        if (CScreenMultiPlayer* lobby = app->GetEngineMultiPlayer()) {
            // The in-game lobby: play goes on behind it.
            lobby->m_nEngineState = 2;
            lobby->StartMultiPlayer(2);
            screen = lobby;
        }
    } else if (which == 1) {
        if (CScreenChapter* chapter = app->GetEngineChapter()) {
            chapter->StartChapter(CResRef("CHPTXT1"));
            screen = chapter;
        }
    }
    if (screen != nullptr) app->SelectEngine(screen);
}
