// The actions that mark an area explored and set its rest-encounter chances on every machine,
// and change the world screen's view lock, banter hold-back and state-display override.
#include "object/cgameaibase.h"

#include "app/ckorvanquorin.h"
#include "area/cgamearea.h"
#include "net/cmessageworld.h"
#include "screens/vanscreenworld.h"

// Handles script actions that mostly post one message built from m_curAction or the object's area,
// while the scroll lock and the pause are changed directly. The message actions share a pattern:
// pick the message by action id, narrow the number where a byte is expected, post, report done.
int16_t CGameAIBase::ExploreArea() {
    const CString name = m_pArea != nullptr ? m_pArea->m_resRef.GetResRefStr() : CString();
    Post(new CMessageExploreArea(name, m_id, m_id));
    return ACTION_DONE;
}

int16_t CGameAIBase::UnlockScroll() {
    CScreenWorld* world = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pEngineWorld : nullptr;
    if (world != nullptr) world->m_nScrollLockId = -1;
    return ACTION_DONE;
}

int16_t CGameAIBase::WorldScreenSetting() {
    const int32_t value = m_curAction.m_int1;
    // Only the low byte counts for the flag messages: 257 gives 1 and 256 gives 0. The time
    // messages take the full value.
    const uint8_t flag = static_cast<uint8_t>(value & 0xFF);
    switch (m_curAction.m_actionId) {
    case 299:
        Post(new CMessageSetBanterBlockTime(value, m_id, m_id));
        break;
    case 300:
        Post(new CMessageSetBanterBlockFlag(flag, m_id, m_id));
        break;
    case 312:
        Post(new CMessageSetStateOverrideTime(value, m_id, m_id));
        break;
    default:
        Post(new CMessageSetStateOverrideFlag(flag, m_id, m_id));
        break;
    }
    return ACTION_DONE;
}

int16_t CGameAIBase::SetRestEncounterProbability() {
    // An object in no area still posts, with an empty name.
    const CString name = m_pArea != nullptr ? m_pArea->m_resRef.GetResRefStr() : CString();
    Post(new CMessageSetRestEncounterProbability(name, static_cast<uint8_t>(m_curAction.m_int1 & 0xFF),
                                                 m_curAction.m_actionId == 314 ? 1 : 0, m_id, m_id));
    return ACTION_DONE;
}

int16_t CGameAIBase::PauseGame() {
    // Only a creature may pause the game by script; other objects get an error.
    if (GetObjectType() != TYPE_SPRITE) return ACTION_ERROR;
    AutoPause(AUTOPAUSE_SCRIPT);
    return ACTION_DONE;
}
