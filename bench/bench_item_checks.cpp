// Items changing hands: the usability and slot checks of a whole 39-slot inventory against six
// party members (what the inventory screen's slot highlighting asks), as a ratio to reading the
// same item fields alone; and the ground pile lookup among 500 piles of an area, checking the
// pile was found.
#include "area/cgamecontainer.h"
#include "creature/citem.h"
#include "game/vangame.h"

#include "BenchCreatureWorld.h"
#include "BenchRatio.h"
#include "SpellWriter.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int32_t CELLS = 120;
constexpr int MEMBERS = 6;
constexpr int PILES = 500;

class CItemWorld : public CBenchCreatureWorld {
  public:
    CItemWorld() : CBenchCreatureWorld(CELLS) {
        // One item of each kind the slots take: rings, armour, shields, swords, bows, arrows, potions.
        const struct {
            const char* name;
            uint16_t type;
            uint8_t minStr;
        } kinds[] = {{"RING01", 10, 0}, {"ARMR01", 2, 9}, {"SHLD01", 12, 0}, {"SW1H01", 20, 12},
                     {"BOW01", 15, 0},  {"AROW01", 5, 0}, {"POTN01", 9, 0},  {"HELM01", 7, 0}};
        for (const auto& kind : kinds) {
            CItemFile file;
            file.type = kind.type;
            file.flags = 0x4;
            file.minStr = kind.minStr;
            file.notUsableBy = kind.type == 15 ? 0x40000 : 0;
            file.abilities = {CItemAbility{}};
            const std::vector<unsigned char> bytes = WriteItem(file);
            CTextResources::Serve(kind.name, 1005,
                                  std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
            m_items.emplace_back(new CItem(CResRef(kind.name), 1, 0, 0, 0, CItem::FLAG_IDENTIFIED));
        }
        for (int i = 0; i < MEMBERS; ++i) {
            CGameSprite* member = Place(CPoint(4 + 3 * i, 4), 2, [i](CGameSprite& sprite) {
                sprite.m_typeAI.m_class = static_cast<uint8_t>(1 + i);
                sprite.m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_STR, 10 + i);
            });
            m_game->m_characterPortraits[m_game->m_nCharacters++] = member->m_id;
            m_members.push_back(member);
        }
    }
    std::vector<std::unique_ptr<CItem>> m_items;
    std::vector<CGameSprite*> m_members;
};

void BM_ItemChecksOverTheInventory(benchmark::State& state) {
    CItemWorld world;
    CBenchRatio ratio;
    long accepted = 0;
    for (auto _ : state) {
        ratio.Measured([&] {
            for (CGameSprite* member : world.m_members)
                for (int16_t slot = 0; slot < CGameSpriteEquipment::SLOTS; ++slot) {
                    CItem* item = world.m_items[static_cast<size_t>(slot) % world.m_items.size()].get();
                    uint32_t why = 0;
                    if (world.m_game->CheckItemUsable(member, item, why, 0) != 0 &&
                        world.m_game->CheckItemSlot(member, slot, item, why) != 0)
                        ++accepted;
                }
        });
        ratio.Reference([&] {
            long sum = 0;
            for (CGameSprite* member : world.m_members)
                for (int16_t slot = 0; slot < CGameSpriteEquipment::SLOTS; ++slot) {
                    const CItem* item = world.m_items[static_cast<size_t>(slot) % world.m_items.size()].get();
                    sum += item->GetItemType() + item->GetNotUsableBy() + item->GetMinSTRRequired() +
                           item->GetFlagsFile() + member->m_typeAI.m_class;
                }
            benchmark::DoNotOptimize(sum);
        });
    }
    if (accepted == 0) {
        state.SkipWithError("no item was accepted anywhere");
        return;
    }
    ratio.Report(state, "ratio_to_reading_fields");
    state.SetItemsProcessed(state.iterations() * MEMBERS * CGameSpriteEquipment::SLOTS);
}
BENCHMARK(BM_ItemChecksOverTheInventory);

void BM_GroundPileAmong500(benchmark::State& state) {
    CItemWorld world;
    std::vector<int32_t> piles;
    for (int i = 0; i < PILES; ++i) {
        const CPoint cell(2 + i % 100, 10 + i / 100 * 2);
        const CPoint centre = CBenchCreatureWorld::Centre(cell);
        piles.push_back(world.m_area->GetGroundPile(centre));
    }
    world.m_area->SortLists();
    CGameSprite* member = world.m_members[0];
    size_t next = 0;
    long found = 0;
    for (auto _ : state) {
        const size_t index = next++ % piles.size();
        member->m_pos = CBenchCreatureWorld::Centre(
            CPoint(2 + static_cast<int>(index) % 100, 10 + static_cast<int>(index) / 100 * 2));
        const int32_t pile = world.m_game->GetGroundPile(member->m_id);
        if (pile == piles[index]) ++found;
        benchmark::DoNotOptimize(pile);
    }
    if (found != static_cast<long>(state.iterations())) {
        state.SkipWithError("a lookup missed its pile");
        return;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GroundPileAmong500);

} // namespace
