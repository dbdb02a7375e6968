// Effects handed to every object of an area.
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

CGameObject* Find(int32_t handle) {
    CGameObject* object = nullptr;
    if (CGameObjectArray::GetShare(handle, &object) != CGameObjectArray::SUCCESS) return nullptr;
    return object;
}

} // namespace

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
