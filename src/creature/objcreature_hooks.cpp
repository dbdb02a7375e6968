// The hooks other subsystems call on a creature: an action leaving the queue, a lightning
// strike, the cursor test, and the small identity queries.
#include <algorithm>
#include <cstdlib>

#include <SDL.h>

#include "app/ckorvanquorin.h"
#include "area/cgamearea.h"
#include "creature/citem.h"
#include "creature/objcreature.h"
#include "game/vangame.h"
#include "net/cmessageai.h"
#include "net/cmessagecreature.h"

namespace {

void Queue(CMessage* message) {
    if (g_pKorvanQuorin != nullptr)
        g_pKorvanQuorin->m_cMessageHandler.AddMessage(message, 0);
    else
        delete message;
}

// The lightning spell and the odds, in percent, that it strikes a creature wearing armour of
// that animation code: heavier armour draws it more.
constexpr const char* LIGHTNING_SPELL = "SpWi938";

// The armour's animation code: its first character in the high byte.
int StrikeChance(uint16_t code) {
    const char first = static_cast<char>(code >> 8);
    const char second = static_cast<char>(code & 0xFF);
    if (first == 0 || second == 0 || first == 'W') return 30;
    if (second == '3') return 65;
    if (second == '4') return 100;
    return 30;
}

} // namespace

void CGameSprite::OnActionRemoval(CAIAction& action) {
    if (m_lastActionReturn == ACTION_DONE) return;
    const int16_t id = action.m_actionId;
    if (id == CAIAction::PLAYDEAD) {
        Queue(new CMessageSetSequence(static_cast<uint8_t>(SEQ_AWAKE), m_id, m_id));
        return;
    }
    if (m_bExecutingAction != 0) return;
    if (id == CAIAction::ESCAPEAREA && !action.m_string1.IsEmpty()) {
        // The player broke off the escape: the creature is where it was going at once.
        const CAIAction escape(action);
        m_lastActionReturn = ACTION_DONE; // the null action must not remove the escape again
        SetCurrAction(CAIAction::NULL_ACTION);
        Queue(new CMessageStopEscapeArea(m_id, m_id));
        m_bEscapingArea = 0;
        JumpToArea(escape.m_string1, CPoint(escape.m_int1, escape.m_int2), static_cast<int16_t>(escape.m_int3), 0, 0,
                   m_pos);
    } else if (id == CAIAction::PLAYERDIALOG) {
        CAIObjectType partner;
        partner.Set(action.m_object);
        CGameObject* object = partner.GetShareType(this, TYPE_SPRITE, 0);
        if (object != nullptr) {
            CGameSprite* other = static_cast<CGameSprite*>(object);
            other->m_nDialogWait = 0;
            other->m_dialogWaitTarget = 0;
        }
    }
}

void CGameSprite::OnLightningStrike() {
    if (m_pArea == nullptr) return;
    const CVantorix& view = m_pArea->m_cVantorix;
    const int left = std::max(0, static_cast<int>(view.m_ptCurrentPosition.x));
    const int top = std::max(0, static_cast<int>(view.m_ptCurrentPosition.y));
    const int right = view.m_ptCurrentPosition.x + (view.m_rectViewPort.right - view.m_rectViewPort.left);
    const int bottom = view.m_ptCurrentPosition.y + (view.m_rectViewPort.bottom - view.m_rectViewPort.top);
    if (m_pos.x < left || m_pos.x >= right || m_pos.y < top || m_pos.y >= bottom) return;
    const CItem* armor = m_equipment.m_items[CGameSpriteEquipment::SLOT_ARMOR];
    const int chance = StrikeChance(armor != nullptr ? armor->GetAnimationType() : uint16_t{0});
    const int roll = ((rand() & 0x7FFF) * 25) >> 13; // 0..99
    if (roll >= chance) return;
    CAIAction strike(CAIAction::REALLYFORCESPELL, m_typeAI, 0, 0, 0);
    strike.m_string1 = LIGHTNING_SPELL;
    Queue(new CMessageAddAction(strike, m_pArea->m_areaAIId, m_pArea->m_areaAIId));
}

void CGameSprite::OnDeath(int keepAllegiance) {
    CVanGame* game = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pObjectGame : nullptr;
    if (keepAllegiance != 0 || game == nullptr) return;
    if (!game->RemoveCharacterFromAllies(m_id) && !game->RemoveCharacterFromFamiliars(m_id)) return;
    m_typeAI.m_enemyAlly = CAIObjectType::EA_NEUTRAL;
    m_liveTypeAI.m_enemyAlly = CAIObjectType::EA_NEUTRAL;
    m_startTypeAI.m_enemyAlly = CAIObjectType::EA_NEUTRAL;
}

bool CGameSprite::IsOver(const CPoint& point) {
    if (m_nVisibleCountdown <= 0 || m_active == 0 || m_activeAI == 0 || m_activeImprisonment == 0 || IsDead())
        return false;
    if (m_typeAI.m_enemyAlly > CAIObjectType::EA_CONTROLCUTOFF && m_bPuppet != 0 &&
        (m_generalState & STATE_INVISIBLE) != 0)
        return false;
    if (m_derivedStats.GetAtOffset(CDerivedStats::OFFSET_DISABLECIRCLE) != 0) return false;
    if (m_animation == nullptr) return false;
    const CRect ellipse = m_animation->GetEllipseRect();
    const int dx = point.x - m_pos.x;
    const int dy = point.y - m_pos.y;
    if (dx < ellipse.left || dx >= ellipse.right || dy < ellipse.top || dy >= ellipse.bottom) return false;
    // The ellipse is a circle of the right edge's radius seen at 3/4 height.
    const int scaled = (4 * dy) / 3;
    return ellipse.right * ellipse.right >= dx * dx + scaled * scaled;
}

void CGameSprite::ResetAITypeLive() {
    m_typeAI.m_general = m_liveTypeAI.m_general;
    m_startTypeAI.m_general = m_liveTypeAI.m_general;
}
