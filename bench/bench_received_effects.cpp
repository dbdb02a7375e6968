// Effects from another machine: 1,000 add-effect messages the host sent for 100 creatures this
// client controls (ten each, a timed stat change of parameter 1 = its number) are rebuilt from
// their bytes, read and run as the pump does. Reference: the same effects, decoded once
// beforehand, copied and added to the same creatures locally. Reports the ratio and the share of
// the 33 ms frame. Fails unless every creature holds its ten effects, each of the number sent.
#include "app/ckorvanquorin.h"
#include "creature/objcreature.h"
#include "effect/cgameeffect.h"
#include "game/vangame.h"
#include "net/QuNetwork.h"
#include "net/cmessage.h"
#include "net/cmessagecreature.h"
#include "object/cgameobjectarray.h"

#include "BenchRatio.h"
#include "TextResources.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

constexpr int CREATURES = 100;
constexpr int PER_CREATURE = 10;
constexpr int32_t HOST = 7;
constexpr int32_t CLIENT = 9;

// A timed effect the creatures keep: opcode 0 (armour class) for a long while.
CGameEffect* Effect(int number) {
    CGameEffect record;
    record.m_opcode = 0;
    record.m_param1 = number;
    record.m_timing = CGameEffect::EFFECTTYPE_TIME;
    record.m_duration = 100000;
    record.m_probabilityUpper = 100;
    return CGameEffect::DecodeEffectFromBase(&record);
}

// Reads and runs every message as the pump does; false when one is refused.
bool Receive(const std::vector<std::vector<uint8_t>>& wires) {
    bool all = true;
    for (const std::vector<uint8_t>& wire : wires) {
        std::unique_ptr<CMessage> message(CMessageHandler::CreateMessage(wire[2]));
        if (message == nullptr) return false;
        message->m_senderPlayerId = HOST;
        if (message->UnmarshalMessage(wire.data(), static_cast<uint32_t>(wire.size())) != 1) {
            all = false;
            continue;
        }
        message->Run();
    }
    return all;
}

void Empty(std::vector<CGameSprite*>& creatures) {
    for (CGameSprite* creature : creatures) {
        while (!creature->m_timedEffects.IsEmpty())
            delete creature->m_timedEffects.RemoveHead();
    }
}

void ReceivedAddEffects(benchmark::State& state) {
    CTextResources resources;
    CKorvanQuorin app;
    app.m_pObjectGame = new CVanGame();
    CNetwork& network = app.m_cNetwork;
    network.m_idLocalPlayer = CLIENT;
    network.AddPlayerToList(HOST, CString("host"), 1, 1);
    network.AddPlayerToList(CLIENT, CString("client"), 0, 1);
    network.m_bSessionOpen = 1;
    network.m_nHostSlot = 0;
    std::vector<CGameSprite*> creatures;
    for (int i = 0; i < CREATURES; ++i) {
        auto* sprite = new CGameSprite();
        CGameObjectArray::Add(&sprite->m_id, sprite, 0);
        sprite->m_derivedStatsReady = 1;
        sprite->m_remotePlayerID = CLIENT;
        sprite->m_remoteObjectID = 0x100 + i;
        app.m_pObjectGame->m_remoteObjectArray.Add(CLIENT, 0x100 + i, sprite->m_id, 1);
        creatures.push_back(sprite);
    }
    // What the host put on the wire, and the effects the reference adds.
    std::vector<std::vector<uint8_t>> wires;
    std::vector<std::unique_ptr<CGameEffect>> decoded;
    for (int c = 0; c < CREATURES; ++c) {
        for (int e = 0; e < PER_CREATURE; ++e) {
            CMessageAddEffect sent(Effect(c * PER_CREATURE + e), CMessage::SEND, 0, creatures[c]->m_id,
                                   creatures[c]->m_id);
            uint8_t* data = nullptr;
            uint32_t length = 0;
            sent.MarshalMessage(&data, &length);
            std::vector<uint8_t> wire = {0xFF, CMessage::MSG_TYPE_CMESSAGE, sent.GetMsgSubType()};
            wire.insert(wire.end(), data, data + length);
            delete[] data;
            wires.push_back(wire);
            decoded.emplace_back(Effect(c * PER_CREATURE + e));
        }
    }
    // Once, untimed: every effect on its creature, in the order sent.
    bool received = Receive(wires);
    for (int c = 0; c < CREATURES && received; ++c) {
        const CGameEffectList& list = creatures[c]->m_timedEffects;
        int expected = c * PER_CREATURE;
        received = list.GetCount() == PER_CREATURE;
        for (POSITION at = list.GetHeadPosition(); at != nullptr && received;)
            received = list.GetNext(at)->m_param1 == expected++;
    }
    Empty(creatures);
    CBenchRatio ratio;
    for (auto _ : state) {
        ratio.Measured([&] {
            Receive(wires);
            Empty(creatures);
        });
        ratio.Reference([&] {
            size_t n = 0;
            for (CGameSprite* creature : creatures)
                for (int e = 0; e < PER_CREATURE; ++e)
                    creature->AddEffect(decoded[n++]->Copy(), CGameAIBase::EFFECT_LIST_TIMED, 0, 1);
            Empty(creatures);
        });
        app.m_cMessageHandler.ClearMessages();
    }
    if (!received) state.SkipWithError("a received effect did not reach its creature as it was sent");
    Empty(creatures);
    network.m_bSessionOpen = 0;
    CGameObjectArray::Clean();
    ratio.Report(state, "ratio_to_local_adds");
    state.counters["share_of_33ms"] = state.counters["ms"] / 33.0;
    state.SetItemsProcessed(state.iterations() * CREATURES * PER_CREATURE);
}

} // namespace

BENCHMARK(ReceivedAddEffects)->Unit(benchmark::kMillisecond);
