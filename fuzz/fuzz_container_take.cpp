// Builds a chest and a party member's pack from arbitrary bytes and runs the world screen's
// container panel and quick-loot bar over them: takes, take-all, puts from the pack, quick-loot
// clicks (slot and name from the input) and the three scroll rules. Input: u16 maximum stack of
// the stacking item, u32 party gold, u8 chest slots (at most 24) and u8 pack items (at most 16),
// each item four bytes (kind: gold, stack, single or empty; u16 count; identified flag), then
// operations of four bytes (kind, argument, u16 value). Nothing may be lost or duplicated: the
// units of every item kind and the party gold together are the same after every operation, and
// the top rows stay inside their grids.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "CreatureWorld.h"
#include "area/cgamecontainer.h"
#include "core/ByteReader.h"
#include "core/QuDimm.h"
#include "core/QuDimmPrivate.h"
#include "creature/citem.h"
#include "creature/objcreature.h"
#include "game/vangame.h"
#include "screens/vanscreeninventory.h"
#include "screens/vanscreenworld.h"

namespace {

constexpr int TYPE_ITEM = 1005;
constexpr size_t ITEM_HEADER = 0x72;
const char* const NAMES[] = {CScreenWorld::GOLD_ITEM, "ARROW", "GEM"};

// The item files stay for the run (the resource manager reads the buffer it is given).
std::vector<std::vector<unsigned char>>& Files() {
    static auto* files = new std::vector<std::vector<unsigned char>>(3);
    return *files;
}

void ServeItem(int index, uint16_t maxStack) {
    std::vector<unsigned char>& bytes = Files()[index];
    bytes.assign(ITEM_HEADER, 0);
    std::copy_n("ITM V1  ", 8, bytes.begin());
    bytes[0x18] = 0x4; // movable
    bytes[0x38] = static_cast<unsigned char>(maxStack & 0xFF);
    bytes[0x39] = static_cast<unsigned char>(maxStack >> 8);
    static auto* served = new std::vector<CRes*>(3, nullptr);
    CRes*& res = (*served)[index];
    if (res == nullptr) res = dimmGetResObject(CResRef(NAMES[index]), TYPE_ITEM, true);
    dimmServiceFromMemory(res, bytes.data(), static_cast<int>(bytes.size()), false, true);
}

CItem* ReadItem(CByteReader& reader) {
    const uint8_t kind = reader.U8();
    const uint16_t count = reader.U16();
    const uint8_t identified = reader.U8() & 1;
    if (reader.Failed() || kind % 4 == 3) return nullptr;
    return new CItem(CResRef(NAMES[kind % 4]), count, 0, 0, 0, identified);
}

// Units of each kind held by the chest, the pack and the party (gold as party gold).
struct CTotals {
    int64_t units[3] = {0, 0, 0};
    bool operator==(const CTotals& other) const {
        return units[0] == other.units[0] && units[1] == other.units[1] && units[2] == other.units[2];
    }
};

void Count(const CItem* item, CTotals& totals) {
    if (item == nullptr) return;
    for (int kind = 0; kind < 3; ++kind)
        if (item->GetResRef() == CResRef(NAMES[kind])) totals.units[kind] += kind == 2 ? 1 : item->m_useCount1;
}

CTotals Totals(const CGameContainer& chest, const CGameSprite& member, const CVanGame& game) {
    CTotals totals;
    for (POSITION pos = chest.m_lstItems.GetHeadPosition(); pos != nullptr;)
        Count(chest.m_lstItems.GetNext(pos), totals);
    for (int slot = 18; slot <= 33; ++slot)
        Count(member.m_equipment.m_items[slot], totals);
    totals.units[0] += game.m_nPartyGold;
    return totals;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static CGameArea* area = fuzzworld::CreatureWorld();
    if (size > 1 << 12) return 0;
    CKorvanQuorin& app = *g_pKorvanQuorin;
    if (app.m_pEngineWorld == nullptr) app.m_pEngineWorld = new CScreenWorld();
    if (app.m_pEngineInventory == nullptr) app.m_pEngineInventory = new CScreenInventory();
    CScreenWorld& world = *app.m_pEngineWorld;
    CVanGame& game = *app.m_pObjectGame;
    CByteReader reader(data, size);
    const uint16_t maxStack = reader.U16();
    ServeItem(0, 0);
    ServeItem(1, maxStack);
    ServeItem(2, 1);
    game.m_nPartyGold = reader.U32() & 0x3FFFFFFF;

    auto* member = new CGameSprite();
    if (member->m_id == -1) CGameObjectArray::Add(&member->m_id, member, 0);
    // Abilities above 0: a creature without them dies (and drops its pack) when its effects run.
    CCreatureFileHeader& base = member->m_baseStats;
    base.m_STR = base.m_INT = base.m_WIS = base.m_DEX = base.m_CON = base.m_CHR = 10;
    member->m_derivedStats.Reload(&base, nullptr, nullptr);
    member->m_tempStats = member->m_derivedStats;
    member->AddToArea(area, CPoint(40, 40), 0, CGameObject::LIST_FRONT);
    auto* chest = new CGameContainer();
    if (chest->m_id == -1) CGameObjectArray::Add(&chest->m_id, chest, 0);
    chest->AddToArea(area, CPoint(60, 60), 0, CGameObject::LIST_BACK);
    area->SortLists();
    game.m_characterPortraits[0] = member->m_id;
    game.m_nCharacters = 1;
    game.m_group.Add(member);
    game.m_iContainer = chest->m_id;
    game.m_iContainerUser = member->m_id;
    world.m_bContainerPanelOpen = 1;
    world.m_nTopContainerRow = 0;
    world.m_nTopGroupRow = 0;

    const int slots = reader.U8() % 25;
    for (int slot = 0; slot < slots && !reader.Failed(); ++slot)
        chest->m_lstItems.AddTail(ReadItem(reader));
    const int packed = reader.U8() % 17;
    for (int slot = 0; slot < packed && !reader.Failed(); ++slot)
        member->m_equipment.m_items[18 + slot] = ReadItem(reader);

    const CTotals before = Totals(*chest, *member, game);
    while (reader.Remaining() >= 4) {
        const uint8_t kind = reader.U8();
        const uint8_t argument = reader.U8();
        const uint16_t value = reader.U16();
        switch (kind % 8) {
        case 0:
            world.OnContainerButtonClick(argument);
            break;
        case 1:
            world.TakeAllFromContainer();
            break;
        case 2:
            world.OnGroundButtonClick(static_cast<int16_t>(value), chest->m_id, NAMES[argument % 3]);
            break;
        case 3:
            world.OnContainerScroll(static_cast<int8_t>(argument));
            break;
        case 4:
            world.OnGroupScroll(static_cast<int8_t>(argument));
            break;
        case 5:
            member->m_groundItems.resize(value % 64);
            world.OnGroundScroll(static_cast<int8_t>(argument));
            break;
        case 6:
            world.ShowGroupSlot(argument);
            break;
        default:
            world.OnGroundButtonClick(argument, static_cast<int32_t>(value), NAMES[argument % 3]);
            break;
        }
        app.m_cMessageHandler.AsynchronousUpdate();
        if (!(Totals(*chest, *member, game) == before)) {
            const CTotals now = Totals(*chest, *member, game);
            std::fprintf(stderr, "operation %d (%d) changed the units: %lld %lld %lld -> %lld %lld %lld\n", kind % 8,
                         argument, (long long)before.units[0], (long long)before.units[1], (long long)before.units[2],
                         (long long)now.units[0], (long long)now.units[1], (long long)now.units[2]);
            std::abort();
        }
        if (world.m_nTopGroupRow < 0 || world.m_nTopGroupRow > CScreenWorld::MAX_TOP_GROUP_ROW) std::abort();
        if (world.m_nTopContainerRow < 0 || world.m_nTopContainerRow > 24) std::abort();
    }

    world.m_bContainerPanelOpen = 0;
    game.m_group.RemoveAll();
    game.m_characterPortraits[0] = -1;
    game.m_nCharacters = 0;
    game.m_iContainer = game.m_iContainerUser = -1;
    member->m_groundItems.clear();
    game.DestroyDisposableItems();
    fuzzworld::Drain(area);
    return 0;
}
