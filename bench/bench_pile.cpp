// A dead creature's purse of 2^31 gold and 1,000 items going down on a ground pile, as the
// messages run them (each item appended and the pile compressed), against making the same items
// and appending them to a plain list.
#include "BenchCreatureWorld.h"
#include "BenchRatio.h"
#include "area/cgamecontainer.h"
#include "creature/citem.h"
#include "net/cmessage.h"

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

} // namespace
