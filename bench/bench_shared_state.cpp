// Shared play's bulk game-state messages. A chest of 200 items has its contents marshalled,
// read back and applied to the receiving machine's copy of the chest 100 times; the reference
// copies the same items' fields into a plain array 100 times in the same run. And 500 received
// lines of floating text, each read from its wire form and run, in one frame, as a share of the
// 33 ms frame (the median, fastest and slowest rounds), with no ratio. Checked once before timing: the copy holds the
// chest's last item, and a received line stands above its speaker.
#include "app/ckorvanquorin.h"
#include "area/cgamearea.h"
#include "area/cgamecontainer.h"
#include "creature/citem.h"
#include "creature/objcreature.h"
#include "fx/cgametext.h"
#include "game/vangame.h"
#include "net/cmessagecontainer.h"
#include "net/cmessagetext.h"
#include "object/cgameobjectarray.h"
#include "screens/vanscreenworld.h"

#include "BenchCreatureWorld.h"
#include "BenchRatio.h"
#include "MessageWire.h"
#include "SpellWriter.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr int ITEMS = 200;
constexpr int ROUNDS = 100;
constexpr int LINES = 500;
constexpr int32_t OWNER = 7;
constexpr int32_t CHEST_REMOTE_ID = 0x00070100;

struct CPlainItem {
    char name[9];
    uint16_t useCounts[3];
    uint16_t wear;
    uint32_t flags;
};

// The body behind the typed header the transport adds: header, then the payload.
std::vector<uint8_t> Received(CMessage& message) { return MessageWire(message); }

CGameContainer* Chest(CBenchCreatureWorld& world, const CPoint& at) {
    auto* chest = new CGameContainer();
    if (chest->m_id == -1) CGameObjectArray::Add(&chest->m_id, chest, 0);
    chest->AddToArea(world.m_area, at, 0, CGameObject::LIST_BACK);
    return chest;
}

// The chest's contents go out and are applied to the copy, as a receiving machine does.
void SendAndApply(CGameContainer* chest, CVanGame* game) {
    CMessageContainerItems out(chest, chest->m_id, chest->m_id);
    const std::vector<uint8_t> wire = Received(out);
    CMessageContainerItems in(nullptr, -1, -1);
    if (in.UnmarshalMessage(wire.data(), static_cast<uint32_t>(wire.size())) != 1) std::abort();
    in.Run();
    game->DestroyDisposableItems();
}

void BM_ChestContentsSentAndApplied(benchmark::State& state) {
    CBenchCreatureWorld world(60);
    CGameContainer* chest = Chest(world, CPoint(100, 100));
    CGameContainer* copy = Chest(world, CPoint(200, 200));
    // The sender names the chest by its own pair; the receiver knows its copy by that pair.
    chest->m_remotePlayerID = OWNER;
    chest->m_remoteObjectID = CHEST_REMOTE_ID;
    copy->m_remotePlayerID = OWNER;
    copy->m_remoteObjectID = CHEST_REMOTE_ID;
    world.m_game->m_remoteObjectArray.Add(OWNER, CHEST_REMOTE_ID, copy->m_id, 0);
    const char* names[] = {"POTION", "SWORD", "ARROW", "RING"};
    // An item keeps its name only where its file is found.
    for (const char* name : names) {
        const std::vector<unsigned char> file = WriteItem(CItemFile{});
        CTextResources::Serve(name, 1005, std::string_view(reinterpret_cast<const char*>(file.data()), file.size()));
    }
    for (int16_t slot = 0; slot < ITEMS; ++slot)
        chest->SetItem(slot, new CItem(CResRef(names[slot % 4]), static_cast<uint16_t>(slot), 1, 0, 0, 0));
    SendAndApply(chest, world.m_game);
    const CItem* last = copy->PeekItem(ITEMS - 1);
    if (copy->GetItemCount() != ITEMS || last == nullptr || last->GetResRef() != CResRef("RING")) {
        state.SkipWithError("the copy does not hold the chest's items");
        return;
    }
    std::vector<CPlainItem> plain(ITEMS);
    CBenchRatio ratio;
    for (auto _ : state) {
        ratio.Measured([&] {
            for (int round = 0; round < ROUNDS; ++round)
                SendAndApply(chest, world.m_game);
        });
        ratio.Reference([&] {
            for (int round = 0; round < ROUNDS; ++round) {
                for (int16_t slot = 0; slot < ITEMS; ++slot) {
                    const CItem* item = chest->PeekItem(slot);
                    CPlainItem& into = plain[static_cast<size_t>(slot)];
                    item->GetResRef().CopyToString(into.name);
                    for (int ability = 0; ability < 3; ++ability)
                        into.useCounts[ability] = item->GetUsageCount(ability);
                    into.wear = item->GetWear();
                    into.flags = item->GetFlags();
                }
                benchmark::ClobberMemory();
            }
        });
    }
    ratio.Report(state);
}

void BM_FloatingLinesOfOneFrame(benchmark::State& state) {
    CBenchCreatureWorld world(60);
    world.m_app.m_pEngineWorld = new CScreenWorld();
    CGameSprite* speaker = world.Place(CPoint(10, 10), 128);
    speaker->m_remotePlayerID = OWNER;
    speaker->m_remoteObjectID = 0x00070200;
    world.m_game->m_remoteObjectArray.Add(OWNER, speaker->m_remoteObjectID, speaker->m_id, 0);
    // Overhead only (mode 2): the lines float above the speaker and stay out of the log.
    CMessageDisplayTextRef line(-1, 1, 0xFFFFFF, 0xFFFFFF, -1, 2, 0, 0, speaker->m_id, speaker->m_id);
    const std::vector<uint8_t> wire = Received(line);
    const auto frame = [&] {
        for (int i = 0; i < LINES; ++i) {
            CMessageDisplayTextRef in(0, 0, 0, 0, 0, 0, 0, 0, -1, -1);
            if (in.UnmarshalMessage(wire.data(), static_cast<uint32_t>(wire.size())) != 1) std::abort();
            in.Run();
        }
    };
    // Each line replaces the one before: the speaker ends with one floating text, in its area.
    const auto floating = [&] {
        int count = 0;
        for (POSITION pos = speaker->m_pArea->m_lVertSortFlight.GetHeadPosition(); pos != nullptr;) {
            CGameObject* object = nullptr;
            if (CGameObjectArray::GetShare(speaker->m_pArea->m_lVertSortFlight.GetNext(pos), &object) ==
                    CGameObjectArray::SUCCESS &&
                object->GetObjectType() == CGameObject::TYPE_TEMPORAL)
                ++count;
        }
        return count;
    };
    frame();
    speaker->m_pArea->SortLists();
    const CGameText* shown = CGameText::CurrentOf(*speaker);
    if (shown == nullptr || shown->m_pArea != speaker->m_pArea || shown->m_pAttached != speaker || floating() != 1) {
        state.SkipWithError("the received lines do not stand above their speaker");
        return;
    }
    // The frame's lines against the 33 ms frame, with no ratio: no plain program reads and shows
    // floating text alike.
    CBenchFrameShare share;
    for (auto _ : state)
        share.Measured(frame);
    share.Report(state);
}

} // namespace

BENCHMARK(BM_ChestContentsSentAndApplied)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_FloatingLinesOfOneFrame)->Unit(benchmark::kMillisecond)->Iterations(30);
