// Ground piles. BM_PurseAndItemsOntoAPile: a dead creature's purse of 2^31 gold and 1,000 items
// going down on a ground pile, as the messages run them (each item appended and the pile
// compressed), against making the same items and appending them to a plain list.
// BM_ItemsDroppedOntoOnePile/N: N items (250, 1,000, 4,000) dropped one after another onto one
// pile by the party's leader standing beside it while the world screen is the active one, as the
// messages run them, against making the same items and appending them to a plain list: the ratio
// stays the same from size to size while a drop costs what its own item costs, and grows with N
// when each drop walks the pile; "us_per_item" is a drop's share of the measured round. Each fails
// unless the pile holds every item, in the order dropped.
#include "BenchCreatureWorld.h"
#include "BenchItemFiles.h"
#include "BenchRatio.h"
#include "area/cgamecontainer.h"
#include "creature/citem.h"
#include "net/cmessage.h"
#include "screens/vanscreenworld.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

constexpr int ITEMS = 1000;

void BM_PurseAndItemsOntoAPile(benchmark::State& state) {
    CBenchCreatureWorld world(40);
    CBenchRatio ratio;
    const int total = ITEMS + CGameSprite::GOLD_DROP_ITEMS_MAX;
    for (auto _ : state) {
        ratio.Reference([&] {
            CTypedPtrList<CPtrList, CItem*> list;
            for (int i = 0; i < total; ++i)
                list.AddTail(new CItem(CResRef(i < ITEMS ? "AROW01" : CGameSprite::GOLD_ITEM), 1, 0, 0, 0, 0));
            benchmark::DoNotOptimize(list.GetCount());
            while (!list.IsEmpty())
                delete list.RemoveHead();
        });
        CGameSprite* dead = world.Place(CPoint(10, 10), 255);
        CGameContainer* pile = nullptr;
        ratio.Measured([&] {
            CGameObject* object = nullptr;
            if (CGameObjectArray::GetShare(world.m_game->GetGroundPile(dead->m_id), &object) !=
                CGameObjectArray::SUCCESS)
                std::abort();
            pile = static_cast<CGameContainer*>(object);
            for (int i = 0; i < ITEMS; ++i)
                pile->PlaceItemInBlankSlot(new CItem(CResRef("AROW01"), 1, 0, 0, 0, 0), 1, CGameContainer::SLOT_APPEND,
                                           1);
            dead->m_baseStats.m_gold = 1u << 31;
            dead->DropInventory(0, 0);
            world.m_app.m_cMessageHandler.AsynchronousUpdate();
        });
        // The work was done: every item and a bounded part of the purse lie on the pile.
        if (pile->GetItemCount() != total || dead->m_baseStats.m_gold != (1u << 31) - 50000u * (total - ITEMS))
            std::abort();
        pile->RemoveFromArea();
        dead->RemoveFromArea();
        world.m_area->SortLists();
        CGameObjectArray::Clean();
    }
    ratio.Report(state);
}
BENCHMARK(BM_PurseAndItemsOntoAPile)->Unit(benchmark::kMillisecond)->Iterations(5);

// The names dropped in turn: three kinds of item, whose files (and so ground icons) are served.
const char* const DROPPED[] = {"BARROW", "BPOTION", "BSWORD"};

CItem* Dropped(int i) { return new CItem(CResRef(DROPPED[i % 3]), 1, 0, 0, 0, CItem::FLAG_IDENTIFIED); }

// Whether the pile holds the count items in the order they were dropped.
bool HoldsInOrder(const CGameContainer& pile, int count) {
    if (pile.GetItemCount() != count) return false;
    int i = 0;
    for (POSITION pos = pile.m_lstItems.GetHeadPosition(); pos != nullptr; ++i) {
        const CItem* item = pile.m_lstItems.GetNext(pos);
        if (item == nullptr || !(item->GetResRef() == CResRef(DROPPED[i % 3]))) return false;
    }
    return true;
}

void BM_ItemsDroppedOntoOnePile(benchmark::State& state) {
    const auto count = static_cast<int>(state.range(0));
    CBenchCreatureWorld world(40);
    CBenchItemFiles files;
    files.Serve("BARROW", 5, 40);
    files.Serve("BPOTION", 9, 10);
    files.Serve("BSWORD", 20, 1);
    auto* screen = new CScreenWorld();
    world.m_app.m_pEngineWorld = screen;
    world.m_app.m_pActiveEngine = screen;
    CBenchRatio ratio;
    for (auto _ : state) {
        ratio.Reference([&] {
            CTypedPtrList<CPtrList, CItem*> list;
            for (int i = 0; i < count; ++i)
                list.AddTail(Dropped(i));
            benchmark::DoNotOptimize(list.GetCount());
            while (!list.IsEmpty())
                delete list.RemoveHead();
        });
        CGameSprite* leader = world.Place(CPoint(10, 10), CAIObjectType::EA_PC);
        world.m_game->m_characterPortraits[0] = leader->m_id;
        world.m_game->m_nCharacters = 1;
        world.m_game->m_group.Add(leader);
        CGameObject* object = nullptr;
        if (CGameObjectArray::GetShare(world.m_game->GetGroundPile(leader->m_id), &object) !=
            CGameObjectArray::SUCCESS) {
            state.SkipWithError("no ground pile under the leader");
            break;
        }
        auto* pile = static_cast<CGameContainer*>(object);
        ratio.Measured([&] {
            for (int i = 0; i < count; ++i) {
                pile->PlaceItemInBlankSlot(Dropped(i), 1, CGameContainer::SLOT_APPEND, 1);
                world.m_app.m_cMessageHandler.AsynchronousUpdate();
            }
        });
        const bool held = HoldsInOrder(*pile, count);
        world.m_game->m_group.RemoveAll();
        world.m_game->m_characterPortraits[0] = -1;
        world.m_game->m_nCharacters = 0;
        pile->RemoveFromArea();
        leader->RemoveFromArea();
        world.m_area->SortLists();
        world.m_game->DestroyDisposableItems();
        if (!held) {
            state.SkipWithError("the pile does not hold every item dropped, in order");
            break;
        }
    }
    ratio.Report(state);
    if (state.counters.count("ms") != 0) state.counters["us_per_item"] = state.counters["ms"] * 1e3 / count;
    world.m_app.m_pActiveEngine = nullptr;
}
BENCHMARK(BM_ItemsDroppedOntoOnePile)->Arg(250)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
