// Effects handed to every object of an area, and the lightning that strikes one of them.
#include <cstdlib>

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
    // Both branches take the message over: it is either handed to the handler or deleted here, so
    // a caller must not use the pointer afterwards.
    if (g_pKorvanQuorin != nullptr)
        g_pKorvanQuorin->m_cMessageHandler.AddMessage(message, 0);
    else
        delete message;
}

// Gives null for a handle that no longer resolves, so callers need a single null test and no error
// code.
CGameObject* Find(int32_t handle) {
    CGameObject* object = nullptr;
    if (CGameObjectArray::GetShare(handle, &object) != CGameObjectArray::SUCCESS) return nullptr;
    return object;
}

} // namespace

// Walks the front list and sends each object that passes the filters its own effect message. The
// filters add up: an object has to pass every one that is switched on. The effect passed in is
// copied and not deleted here, so it stays with the caller.
void CGameArea::ApplyEffect(CGameEffect* effect, int excludeParty, int matchSpecifics, uint8_t specifics,
                            CGameObject* except) {
    if (effect == nullptr) return;
    CVanGame* game = (g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pObjectGame : nullptr);
    const bool multiplayer = g_pQuorin != nullptr && g_pQuorin->IsMultiplayer();
    const int32_t local = g_pQuorin != nullptr ? g_pQuorin->m_cNetwork.m_idLocalPlayer : 0;
    for (POSITION pos = m_lVertSortFront.GetHeadPosition(); pos != nullptr;) {
        const int32_t id = m_lVertSortFront.GetNext(pos);
        if (excludeParty != 0 && game != nullptr &&
            (game->GetCharacterPortraitNum(id) != -1 || game->m_lstFamiliars.Find(id) != nullptr)) {
            // In an arena game another player's characters are fair game.
            CGameObject* object = game->m_bArenaCampaign != 0 && multiplayer ? Find(id) : nullptr;
            // A party member or familiar is skipped unless the lookup above ran and found an
            // object whose player is not the local one.
            if (object == nullptr || object->m_remotePlayerID == local) continue;
        }
        if (matchSpecifics != 0) {
            CGameObject* object = Find(id);
            if (object == nullptr || object->GetAIType()->m_specifics != specifics) continue;
        }
        if (except != nullptr) {
            CGameObject* object = Find(id);
            if (object == nullptr || object == except) continue;
        }
        PostMessage(new CMessageAddEffect(effect->Copy(), CMessage::SEND, 0, id, id));
    }
}

void CGameArea::OnLightningStrike() {
    const int count = m_lVertSortFront.GetCount();
    if (count == 0) return;
    // Scales a 15-bit random number to an index from 0 to count - 1. With 10 objects, 16384 gives
    // 163840 >> 15 = 5, and the largest value, 32767, gives 9. The 64-bit product keeps a long
    // list from overflowing.
    const int index = static_cast<int>((static_cast<int64_t>(count) * (rand() & 0x7FFF)) >> 15);
    const POSITION pos = m_lVertSortFront.FindIndex(index);
    if (pos == nullptr) return;
    CGameObject* object = nullptr;
    if (CGameObjectArray::GetShare(m_lVertSortFront.GetAt(pos), &object) != CGameObjectArray::SUCCESS) return;
    // The draw covers every object in the list, so when it lands on something other than a
    // creature, this call strikes nothing.
    if (object != nullptr && object->GetObjectType() == CGameObject::TYPE_SPRITE)
        static_cast<CGameSprite*>(object)->OnLightningStrike();
}
