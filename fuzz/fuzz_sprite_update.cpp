// Reads arbitrary bytes as a creature's update from another machine: the flagged groups are read
// whole before the creature is looked up, counts and names stay within their limits, and a
// creature is found only through this machine's control table. The input's first byte chooses
// whether the update is aimed at a creature (the pair written over the body's object reference,
// bit 0), which creature (bit 1: one of the host standing in the area, or a new one made for the
// input and in no area yet, whose next update is a full one) and who sent it (bit 2: the host or
// a player who controls nothing). An update taken runs on the creature; the creature's own update
// is then made and must read back whole. The input's last two bytes then drive a set-sequence and
// a visual-effect message on the creature, and the creature is drawn.
#include "net/cmessagecreature.h"

#include <cstdint>

#include "CreatureWorld.h"
#include "ReceivedMessage.h"
#include "object/cgameobjectarray.h"

namespace {

constexpr int32_t STRANGER = 11;

// A creature of the host that is in no area yet, in the control table like HostCreature's.
CGameSprite* NewHostCreature() {
    static const uint8_t noImage[1] = {0};
    auto* creature = new CGameSprite(noImage, 0, 0, 0xFFFFFFFF, 0, 0, 0x7FFFFFFF, CPoint(100, 100), 0, 0);
    creature->m_remotePlayerID = fuzzworld::PEER_HOST;
    creature->m_remoteObjectID = fuzzworld::PEER_REMOTE_ID;
    creature->m_lastUpdate.Initialize(1);
    g_pKorvanQuorin->m_pObjectGame->m_remoteObjectArray.Add(fuzzworld::PEER_HOST, fuzzworld::PEER_REMOTE_ID,
                                                            creature->m_id, 0);
    return creature;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static CGameArea* area = fuzzworld::SessionWorld();
    if (size == 0) return 0;
    const bool fresh = (data[0] & 2) != 0;
    CGameSprite* creature = fresh ? NewHostCreature() : fuzzworld::HostCreature(area);
    const int32_t id = creature->m_id;
    const int32_t sender = (data[0] & 4) != 0 ? STRANGER : fuzzworld::PEER_HOST;
    const std::vector<uint8_t> body = fuzzworld::Aimed(data + 1, size - 1, 0, (data[0] & 1) != 0);
    CMessageSpriteUpdate message(nullptr, -1, -1);
    const bool read = fuzzReadReceived(message, body.data(), body.size(), sender);
    if (read != (message.m_targetId == id)) __builtin_trap();
    if (!read && (message.m_targetId != -1 || !message.m_path.empty() || !message.m_icons.empty())) __builtin_trap();
    if (message.m_path.size() > static_cast<size_t>(CMessageSpriteUpdate::MAX_STEPS) ||
        message.m_icons.size() > static_cast<size_t>(CMessageSpriteUpdate::MAX_ICONS) || message.m_area.GetLength() > 8)
        __builtin_trap();
    const uint32_t stateBefore = creature->m_baseStats.m_generalState;
    const int16_t hitPointsBefore = creature->m_baseStats.m_hitPoints;
    if (read) message.Run();
    // The update keeps the creature, wherever it put it.
    if (CGameSprite::FindByHandle(id) != creature) __builtin_trap();
    // A stranger's update changes nothing.
    if (read && sender == STRANGER &&
        (creature->m_baseStats.m_generalState != stateBefore || creature->m_baseStats.m_hitPoints != hitPointsBefore))
        __builtin_trap();
    // Whatever the creature became, its own update reads back whole here.
    {
        creature->m_lastUpdate.Initialize(1);
        CMessageSpriteUpdate own(creature, id, id);
        uint8_t* wire = nullptr;
        uint32_t length = 0;
        own.MarshalMessage(&wire, &length);
        if (length == 0) __builtin_trap();
        CMessageSpriteUpdate back(nullptr, -1, -1);
        if (!back.UnmarshalBody(wire, length) || back.m_targetId != id ||
            back.m_flags != CMessageSpriteUpdate::FLAG_ALL)
            __builtin_trap();
        delete[] wire;
    }
    // The last two bytes as a set-sequence message (any sequence) and a visual-effect message
    // (any kind and value), then a frame of the creature where it stands.
    if (size >= 3 && creature->m_pArea != nullptr) {
        CMessageSetSequence(data[size - 1], id, id).Run();
        CMessageVisualEffect(data[size - 2], data[size - 1], id, id).Run();
        if (creature->m_nMirrorImages > CGameSprite::MIRROR_IMAGES_MAX) __builtin_trap();
        creature->m_nVisibleCountdown = 8;
        creature->Render(creature->m_pArea, nullptr);
        volatile int32_t drawn = creature->m_nSequence + creature->m_ptBlurTrail.x;
        (void)drawn;
    }
    g_pKorvanQuorin->m_pObjectGame->m_remoteObjectArray.Delete(id);
    fuzzworld::Drain(area);
    return 0;
}
