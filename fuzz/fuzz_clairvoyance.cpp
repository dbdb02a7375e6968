// Reads arbitrary bytes as a clairvoyance message from another machine: a message is taken
// whole or not at all, and one taken names a creature only through this machine's control
// table, which holds one creature of the host. The input's first byte chooses whether the
// message is aimed at it (the pair written over the body's first object reference, bit 0) and
// who sent it (bit 1: the host, which controls the creature, or this machine's own player, who
// does not); a message that reaches it runs, and the area takes the clairvoyance only as the
// creature's controller asked for it.
#include "net/cmessagecreature.h"

#include <cstdint>

#include "CreatureWorld.h"
#include "object/cgameobjectarray.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static CGameArea* area = fuzzworld::SessionWorld();
    if (size == 0) return 0;
    // A message may have closed the session or queued a reply: each input starts from the same.
    fuzzworld::ResetSession();
    CGameSprite* creature = fuzzworld::HostCreature(area);
    const int32_t id = creature->m_id;
    const std::vector<uint8_t> bytes =
        fuzzworld::Aimed(data + 1, size - 1, CNetwork::SPEC_MSG_HEADER_LENGTH, (data[0] & 1) != 0);
    const int32_t sender = (data[0] & 2) != 0 ? fuzzworld::PEER_CLIENT : fuzzworld::PEER_HOST;
    CMessageAddClairvoyance message(sender, CPoint(1, 2), 3, -1, -1);
    const bool read = message.UnmarshalMessage(bytes.data(), static_cast<uint32_t>(bytes.size()));
    if (read != (bytes.size() >= 3 + CMessageAddClairvoyance::WIRE_LENGTH)) __builtin_trap();
    if (!read && (message.m_point != CPoint(1, 2) || message.m_duration != 3 || message.m_targetId != -1))
        __builtin_trap();
    if (message.m_targetId != -1 && message.m_targetId != id) __builtin_trap();
    const int viewers = area->m_lClairvoyance.GetCount();
    if (read) message.Run();
    if (sender != fuzzworld::PEER_HOST && area->m_lClairvoyance.GetCount() != viewers) __builtin_trap();
    volatile int32_t sink = message.m_point.x ^ message.m_point.y ^ message.m_duration;
    (void)sink;
    g_pKorvanQuorin->m_pObjectGame->m_remoteObjectArray.Delete(id);
    while (!area->m_lClairvoyance.IsEmpty())
        delete area->m_lClairvoyance.RemoveHead();
    fuzzworld::Drain(area);
    return 0;
}
