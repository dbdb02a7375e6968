// Reads arbitrary bytes as a creature's update from another machine: the flagged groups are read
// whole before the creature is looked up, counts and names stay within their limits, and a
// creature is found only through this machine's control table, which holds one creature of the
// host. The input's first byte chooses whether the update is aimed at it (the pair written over
// the body's object reference); an update taken runs on it. Its last two bytes then drive a
// set-sequence and a visual-effect message on the creature, and the creature is drawn.
#include "net/cmessagecreature.h"

#include <cstdint>

#include "CreatureWorld.h"
#include "ReceivedMessage.h"
#include "object/cgameobjectarray.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static CGameArea* area = fuzzworld::SessionWorld();
    if (size == 0) return 0;
    CGameSprite* creature = fuzzworld::HostCreature(area);
    const int32_t id = creature->m_id;
    const std::vector<uint8_t> body = fuzzworld::Aimed(data + 1, size - 1, 0, (data[0] & 1) != 0);
    CMessageSpriteUpdate message(nullptr, -1, -1);
    const bool read = fuzzReadReceived(message, body.data(), body.size(), fuzzworld::PEER_HOST);
    if (read != (message.m_targetId == id)) __builtin_trap();
    if (!read && (message.m_targetId != -1 || !message.m_path.empty() || !message.m_icons.empty())) __builtin_trap();
    volatile uint32_t sink = message.m_flags ^ message.m_state;
    (void)sink;
    if (read) message.Run();
    // The last two bytes as a set-sequence message (any sequence) and a visual-effect message
    // (any kind and value), then a frame of the creature.
    if (size >= 3) {
        CMessageSetSequence(data[size - 1], id, id).Run();
        CMessageVisualEffect(data[size - 2], data[size - 1], id, id).Run();
        if (creature->m_nMirrorImages > CGameSprite::MIRROR_IMAGES_MAX) __builtin_trap();
        creature->m_nVisibleCountdown = 8;
        creature->Render(area, nullptr);
        volatile int32_t drawn = creature->m_nSequence + creature->m_ptBlurTrail.x;
        (void)drawn;
    }
    g_pKorvanQuorin->m_pObjectGame->m_remoteObjectArray.Delete(id);
    fuzzworld::Drain(area);
    return 0;
}
