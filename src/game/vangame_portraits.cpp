// The party's portraits in the world: clicks and double clicks on them.
#include "app/ckorvanquorin.h"
#include "area/cgamearea.h"
#include "creature/objcreature.h"
#include "game/vangame.h"
#include "net/QuNetwork.h"
#include "screens/vanscreenworld.h"

namespace {

// A member that may be clicked on: found, standing in an area and seen lately.
CGameSprite* ClickableMember(const CVanGame& game, unsigned int position) {
    // The unsigned position turns a negative argument into a huge one, which fails here. The
    // MAX_PARTY test still protects the array if the character count is out of step.
    if (position >= static_cast<unsigned int>(game.m_nCharacters) || position >= CVanGame::MAX_PARTY) return nullptr;
    CGameSprite* member = CGameSprite::FindByHandle(game.m_characterPortraits[position]);
    if (member == nullptr || member->m_pArea == nullptr || member->m_nVisibleCountdown <= 0) return nullptr;
    return member;
}

} // namespace

void CVanGame::OnPortraitLClick(unsigned int position) {
    CGameArea* shown = GetVisibleArea();
    // With an object under the pointer the portrait click acts on it, as a click on the object.
    if (shown != nullptr && shown->m_iPicked != -1) {
        CGameObject* object = nullptr;
        // An object that no longer resolves ends the click; it does not fall through to selecting
        // the member.
        if (CGameObjectArray::GetShare(shown->m_iPicked, &object) != CGameObjectArray::SUCCESS || object == nullptr)
            return;
        // In game state 1 the object's own action is bypassed and its position is clicked as
        // ground instead, provided it stands in an area and was seen lately.
        if (m_gameState != 1) {
            object->OnActionButton(object->m_pos);
        } else if (object->m_pArea != nullptr && object->m_nVisibleCountdown > 0) {
            shown->OnActionButtonClickGround(object->m_pos);
        }
        return;
    }
    CGameSprite* member = ClickableMember(*this, position);
    if (member == nullptr) return;
    const bool session = g_pQuorin != nullptr && g_pQuorin->IsMultiplayer();
    // Without a session every member counts as the local player's, and the short-circuit keeps
    // g_pQuorin from being read when it is null.
    if (!session || member->m_remotePlayerID == g_pQuorin->m_cNetwork.m_idLocalPlayer) {
        CScreenWorld* world = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->GetEngineWorld() : nullptr;
        // Ctrl or Shift adds the member to the current selection; without a world screen the click
        // replaces the selection.
        const bool adding = world != nullptr && (world->GetCtrlKey() != 0 || world->GetShiftKey() != 0);
        if (!adding) UnselectAll();
        SelectCharacter(member->m_id, 1);
        SelectToolbar();
        return;
    }
    // Another player's member: its area is shown.
    UnselectAll();
    if (shown != nullptr) {
        shown->m_iPicked = -1;
        shown->m_nToolTip = 0;
    }
    // ClickableMember has already ruled out a null area, so the slot can be read directly.
    SetVisibleArea(member->m_pArea->m_areaSlot);
}

void CVanGame::OnPortraitLDblClick(unsigned int position) {
    CGameSprite* member = ClickableMember(*this, position);
    if (member == nullptr) return;
    CVantorix& view = member->m_pArea->m_cVantorix;
    // Half the viewport is subtracted to centre the member: at x 1000 with a viewport 640 wide,
    // the view starts at 680.
    view.SetViewPosition(member->m_pos.x - view.m_rectViewPort.Width() / 2,
                         member->m_pos.y - view.m_rectViewPort.Height() / 2, 1);
}

void CVanGame::RenderPortrait(unsigned int slot, const CPoint& position, const CSize& size, int ignored, int frameFlag,
                              int worldScreen, const CRect& clip) {
    // The slot is checked against MAX_PARTY first, so the cast to int cannot overflow. Unlike the
    // clicks, drawing needs neither an area nor a recent sighting.
    if (slot >= static_cast<unsigned int>(MAX_PARTY) || static_cast<int>(slot) >= m_nCharacters) return;
    CGameSprite* member = CGameSprite::FindByHandle(m_characterPortraits[slot]);
    if (member == nullptr) return;
    member->RenderPortrait(position, size, ignored, frameFlag, worldScreen, clip, 1);
}
