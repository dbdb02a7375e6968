// Reads arbitrary bytes as a creature's appearance from another machine: an animation change, a
// colour reset or a colour update, chosen by the first byte. A body is read whole before the
// creature it names is looked up, and a creature is found only through this machine's control
// table, which holds one creature of the host. The first byte's next bit aims the body at it
// (the pair written over the body's object reference); a body taken runs from the host.
#include "net/cmessagecreature.h"

#include <cstdint>

#include "CreatureWorld.h"
#include "ReceivedMessage.h"
#include "object/cgameobjectarray.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static CGameArea* area = fuzzworld::SessionWorld();
    if (size == 0) return 0;
    // A message may have closed the session or queued a reply: each input starts from the same.
    fuzzworld::ResetSession();
    CGameSprite* creature = fuzzworld::HostCreature(area);
    const int32_t id = creature->m_id;
    const std::vector<uint8_t> body = fuzzworld::Aimed(data + 1, size - 1, 0, (data[0] & 4) != 0);
    const auto length = static_cast<uint32_t>(body.size());
    const int32_t host = fuzzworld::PEER_HOST;
    volatile size_t sink = 0;
    if (data[0] % 3 == 0) {
        CMessageAnimationChange message(9, -1, -1);
        const bool read = fuzzReadReceived(message, body.data(), length, host);
        if (read != (message.m_targetId == id)) __builtin_trap();
        if (!read && message.m_animationId != 9) __builtin_trap();
        if (read) message.Run();
    } else if (data[0] % 3 == 1) {
        CMessageColorReset message(-1, -1);
        const bool read = fuzzReadReceived(message, body.data(), length, host);
        if (read != (message.m_targetId == id)) __builtin_trap();
        if (read) message.Run();
    } else {
        CMessageColorUpdate message(nullptr, -1, -1);
        const bool read = fuzzReadReceived(message, body.data(), length, host);
        if (read != (message.m_targetId == id)) __builtin_trap();
        if (!read && !message.m_colorRanges.IsEmpty()) __builtin_trap();
        sink = static_cast<size_t>(message.m_colorEffects.GetCount());
        if (read) message.Run();
    }
    (void)sink;
    g_pKorvanQuorin->m_pObjectGame->m_remoteObjectArray.Delete(id);
    fuzzworld::Drain(area);
    return 0;
}
