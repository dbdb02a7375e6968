// Effects handed to every object of an area, and the back-list range query of the cast
// announcements.
#include <algorithm>

#include "app/ckorvanquorin.h"
#include "area/cgamearea.h"
#include "creature/objcreature.h"
#include "effect/cgameeffect.h"
#include "game/vangame.h"
#include "net/cmessagecreature.h"
#include "object/cgameaibase.h"
#include "object/cgameobjectarray.h"

namespace {

// Hands a message to the application's handler; without one it is dropped.
void PostMessage(CMessage* message) {
    if (g_pKorvanQuorin != nullptr)
        g_pKorvanQuorin->m_cMessageHandler.AddMessage(message, 0);
    else
        delete message;
}

int64_t Held(int64_t difference) { return std::clamp<int64_t>(difference, -(int64_t{1} << 28), int64_t{1} << 28); }

int64_t SquaredDistance(const CPoint& a, const CPoint& b) {
    const int64_t dx = Held(static_cast<int64_t>(a.x) - b.x);
    const int64_t dy = Held(static_cast<int64_t>(a.y) * 4 / 3 - static_cast<int64_t>(b.y) * 4 / 3);
    return dx * dx + dy * dy;
}

CGameObject* Find(int32_t handle) {
    CGameObject* object = nullptr;
    if (CGameObjectArray::GetShare(handle, &object) != CGameObjectArray::SUCCESS) return nullptr;
    return object;
}

} // namespace

void CGameArea::GetAllInRangeBack(const CPoint& point, const CAIObjectType& selector, int16_t range, const uint8_t*,
                                  CList<int32_t, int32_t>& out, int, int include, int liveOnly) {
    const int64_t limit = static_cast<int64_t>(range) * range;
    for (POSITION pos = m_lVertSortBack.GetHeadPosition(); pos != nullptr;) {
        const int32_t id = m_lVertSortBack.GetNext(pos);
        CGameObject* object = Find(id);
        if (object == nullptr || SquaredDistance(point, object->m_pos) > limit) continue;
        if (!object->GetAIType()->OfType(&selector, include, include == 0 ? 1 : 0, 0)) continue;
        if (liveOnly != 0 && object->GetObjectType() == CGameObject::TYPE_SPRITE) {
            const CGameSprite* creature = static_cast<CGameSprite*>(object);
            if (creature->m_active == 0 || creature->m_activeAI == 0) continue;
        }
        out.AddTail(id);
    }
}

void CGameArea::ApplyEffect(CGameEffect* effect, int excludeParty, int matchSpecifics, uint8_t specifics,
                            CGameObject* except) {
    if (effect == nullptr) return;
    CVanGame* game = (g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pObjectGame : nullptr);
    for (CList<int32_t, int32_t>* list : {&m_lVertSortFront, &m_lVertSortBack}) {
        for (POSITION pos = list->GetHeadPosition(); pos != nullptr;) {
            const int32_t id = list->GetNext(pos);
            CGameObject* object = Find(id);
            if (object == nullptr || object == except) continue;
            if ((object->GetObjectType() & CGameObject::TYPE_AIBASE) == 0) continue;
            if (excludeParty != 0 && game != nullptr && game->GetCharacterPortraitNum(id) != -1) continue;
            if (matchSpecifics != 0 && object->GetAIType()->m_specifics != specifics) continue;
            PostMessage(new CMessageAddEffect(effect->Copy(), CMessage::SEND, 0, effect->m_sourceId, id));
        }
    }
}
