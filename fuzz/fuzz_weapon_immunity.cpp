// Reads arbitrary bytes as a creature's weapon immunities: as the bare list of 16-byte records
// (every whole record appended, a remainder ignored, the list written back byte for byte but the
// reserved words) and as the weapon-immunity message body of another machine, which names a
// creature of the control table (player 3, object 5) that player 3 controls; a message taken is
// run on that creature.
#include <cstdint>
#include <cstring>

#include "CreatureWorld.h"
#include "ReceivedMessage.h"
#include "creature/objcreature.h"
#include "effect/cimmunitiesweapon.h"
#include "net/cmessagecombat.h"
#include "object/cgameobjectarray.h"

namespace {

constexpr int32_t PLAYER = 3;
constexpr int32_t OBJECT = 5;

CGameSprite* Creature(CGameArea* area) {
    auto* sprite = new CGameSprite();
    CGameObjectArray::Add(&sprite->m_id, sprite, 0);
    if (sprite->m_animation == nullptr) sprite->m_animation = new CGameAnimationType();
    sprite->m_remotePlayerID = PLAYER;
    sprite->m_remoteObjectID = OBJECT;
    sprite->AddToArea(area, CPoint(100, 100), 0, CGameObject::LIST_FRONT);
    area->SortLists();
    Game()->m_remoteObjectArray.Add(PLAYER, OBJECT, sprite->m_id, 0);
    return sprite;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static CGameArea* area = fuzzworld::CreatureWorld();
    static CGameSprite* creature = Creature(area);
    if (size > 1 << 16) return 0;
    const auto length = static_cast<uint32_t>(size);

    CImmunitiesWeapon list;
    list.Unmarshal(data, length);
    if (list.GetCount() != size / CWeaponIdentification::RECORD_SIZE) __builtin_trap();
    uint8_t* bytes = nullptr;
    const uint32_t written = list.Marshal(&bytes);
    if (written != list.GetCount() * CWeaponIdentification::RECORD_SIZE) __builtin_trap();
    for (uint32_t at = 0; at < written; ++at)
        if (at % CWeaponIdentification::RECORD_SIZE / 2 != 1 && bytes[at] != data[at]) __builtin_trap();
    delete[] bytes;

    CMessageWeaponImmumityUpdate message(nullptr, -1, -1);
    if (fuzzReadReceived(message, data, length, PLAYER)) {
        if (message.m_targetId != creature->m_id) __builtin_trap();
        message.Run();
        volatile uint32_t sink = static_cast<uint32_t>(creature->m_derivedStats.m_weaponImmunities.GetCount());
        (void)sink;
    }
    creature->m_derivedStats.m_weaponImmunities.ClearAll();
    return 0;
}
