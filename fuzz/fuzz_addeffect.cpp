// Reads arbitrary bytes as an effect sent by another machine to a creature this machine controls:
// a message is taken whole or not at all, one taken names that creature and carries an effect,
// and running it hands the effect to the creature, whose effect pass then runs once.
#include <cstdint>

#include "CreatureWorld.h"
#include "ReceivedMessage.h"
#include "creature/objcreature.h"
#include "effect/cgameeffect.h"
#include "net/QuNetwork.h"
#include "net/cmessagecreature.h"
#include "object/cgameobjectarray.h"

namespace {

constexpr int32_t HOST = 7;
constexpr int32_t CLIENT = 9;
constexpr int32_t REMOTE_ID = 0x00010002;
volatile int32_t g_sink;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static CGameArea* area = [] {
        CGameArea* world = fuzzworld::CreatureWorld();
        CNetwork& network = g_pKorvanQuorin->m_cNetwork;
        network.AddPlayerToList(HOST, "host", 0, 1);
        network.AddPlayerToList(CLIENT, "client", 0, 1);
        network.m_bSessionOpen = 1;
        network.m_nHostSlot = 0;
        network.m_idLocalPlayer = CLIENT;
        return world;
    }();
    static const uint8_t noImage[1] = {0};
    auto* creature = new CGameSprite(noImage, 0, 0, 0xFFFFFFFF, 0, 0, 0x7FFFFFFF, CPoint(100, 100), 0, 0);
    creature->AddToArea(area, CPoint(100, 100), 0, CGameObject::LIST_FRONT);
    area->SortLists();
    creature->m_remotePlayerID = CLIENT;
    creature->m_remoteObjectID = REMOTE_ID;
    CVanGame* game = g_pKorvanQuorin->m_pObjectGame;
    const int32_t id = creature->m_id;
    game->m_remoteObjectArray.Add(CLIENT, REMOTE_ID, id, 0);
    CMessageAddEffect message(nullptr, CMessage::SEND, 0, -1, -1);
    const bool read = fuzzReadWhole(message, data, static_cast<uint32_t>(size), HOST);
    if (read && (message.m_effect == nullptr || message.m_targetId != id)) __builtin_trap();
    if (!read && (message.m_effect != nullptr || message.m_targetId != -1)) __builtin_trap();
    if (read) {
        g_sink = message.m_effect->m_opcode ^ message.m_effect->m_param1 ^ message.m_force;
        message.Run();
        creature->ProcessEffectList(1);
    }
    game->m_remoteObjectArray.Delete(id);
    // The messages the effect queued, the objects it made and what the creature's arrival and
    // departure sent to the host go with the input, so leaks show input by input.
    fuzzworld::Drain(area);
    return 0;
}
