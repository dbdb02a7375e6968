// Drives the inventory screen over a party of three (two side by side, one far off) carrying
// hostile items: stacks of limit 0 and 65535, an item whose header counts more abilities than
// its file holds, a scroll and an identifying stone of no charges. Input: operations of four
// bytes each (kind, a, b, c): slot clicks, stack splits, portrait and paper-doll drops, use and
// identify clicks, ability choices, ground pages, portrait clicks, opening and leaving the
// screen, and the message queue run. After every operation that neither uses up nor gives up an
// item, the party's items (counted by stack) are what they were, and the held item is owned once.
#include <cstdint>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "CreatureWorld.h"
#include "SpellWriter.h"
#include "app/ckorvanquorin.h"
#include "area/cgamecontainer.h"
#include "core/ByteReader.h"
#include "core/QuDimm.h"
#include "core/QuDimmPrivate.h"
#include "creature/citem.h"
#include "creature/objcreature.h"
#include "game/vangame.h"
#include "object/cgameobjectarray.h"
#include "screens/vanscreeninventory.h"

namespace {

constexpr int TYPE_ITEM = 1005;
constexpr const char* NAMES[] = {"FZSTK0", "FZSTKMAX", "FZABIL", "FZSCROLL", "FZSTONE", "FZRING"};
std::vector<std::vector<unsigned char>> g_files;

void ServeItems() {
    if (!g_files.empty()) return;
    CItemFile none;
    none.type = 5;
    none.flags = 0x4;
    none.maxStack = 0;
    CItemFile most;
    most.type = 9;
    most.flags = 0x4;
    most.maxStack = 0xFFFF;
    most.abilities = {CItemAbility{}};
    CItemFile abilities;
    abilities.type = 20;
    abilities.flags = 0x4;
    abilities.abilities = {CItemAbility{}};
    CItemFile scroll;
    scroll.type = 11;
    scroll.flags = 0x4;
    CItemAbility learn;
    CEffectBlock copy{147, 1, 0, 1, 0};
    copy.resource = "NOSPELL";
    learn.effects = {copy};
    scroll.abilities = {CItemAbility{}, learn};
    CItemFile stone;
    stone.flags = 0x4;
    CItemAbility use;
    use.charges = 0;
    stone.abilities = {use};
    CItemFile ring;
    ring.type = 10;
    ring.flags = 0x4;
    ring.lore = 0xFFFF;
    for (const CItemFile* file : {&none, &most, &abilities, &scroll, &stone, &ring})
        g_files.push_back(WriteItem(*file));
    // The header of the third counts 0xFFFF abilities where the file holds one.
    constexpr size_t ABILITY_COUNT_AT = 0x68;
    g_files[2][ABILITY_COUNT_AT] = 0xFF;
    g_files[2][ABILITY_COUNT_AT + 1] = 0xFF;
}

void Serve() {
    for (size_t i = 0; i < g_files.size(); ++i) {
        CRes* res = dimmGetResObject(CResRef(NAMES[i]), TYPE_ITEM, true);
        dimmServiceFromMemory(res, g_files[i].data(), static_cast<int>(g_files[i].size()), false, true);
    }
}

CItem* Make(int which, uint16_t count) {
    auto* item = new CItem(CResRef(NAMES[which]), count, 0, 0, 0, which % 2 == 0 ? CItem::FLAG_IDENTIFIED : 0);
    item->m_useCount1 = count;
    return item;
}

// The party's items by name, a stack counting its pieces; every item object seen once only.
std::map<std::string, long long> Holdings(CGameSprite* const* members, const std::set<int32_t>& piles,
                                          const CItem* hand) {
    std::map<std::string, long long> held;
    std::set<const CItem*> seen;
    auto add = [&](const CItem* item) {
        if (item == nullptr) return;
        if (!seen.insert(item).second) std::abort(); // one item in two places
        const long long pieces = item->GetMaxStackable() > 1 ? item->m_useCount1 : 1;
        held[static_cast<const char*>(item->GetResRef().GetResRefStr())] += pieces;
    };
    for (int m = 0; m < 3; ++m)
        for (const CItem* item : members[m]->m_equipment.m_items)
            add(item);
    for (const int32_t id : piles)
        if (const CGameContainer* pile = CVanGame::GetContainer(id))
            for (int16_t i = 0; i < pile->GetItemCount(); ++i)
                add(pile->PeekItem(i));
    add(hand);
    return held;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static CGameArea* area = fuzzworld::CreatureWorld();
    if (size > 1 << 12) return 0;
    ServeItems();
    Serve();
    CVanGame* game = g_pKorvanQuorin->m_pObjectGame;
    auto* screen = new CScreenInventory();
    g_pKorvanQuorin->m_pEngineInventory = screen;
    CGameSprite* members[3];
    const CPoint places[3] = {CPoint(168, 126), CPoint(200, 126), CPoint(620, 460)};
    for (int m = 0; m < 3; ++m) {
        members[m] = new CGameSprite();
        CGameObjectArray::Add(&members[m]->m_id, members[m], 0);
        if (members[m]->m_animation == nullptr) members[m]->m_animation = new CGameAnimationType();
        members[m]->AddToArea(area, places[m], 0, CGameObject::LIST_FRONT);
        members[m]->m_baseStats.m_hitPoints = 5;
        game->m_characterPortraits[m] = members[m]->m_id;
    }
    game->m_nCharacters = 3;
    members[0]->m_equipment.m_items[11] = Make(0, 3);
    members[0]->m_equipment.m_items[15] = Make(1, 0xFFFF);
    members[0]->m_equipment.m_items[35] = Make(2, 0);
    members[0]->m_equipment.m_items[18] = Make(3, 1);
    members[0]->m_equipment.m_items[19] = Make(4, 0);
    members[1]->m_equipment.m_items[7] = Make(5, 0);
    members[1]->m_equipment.m_items[20] = Make(1, 7);
    // The piles at the members' feet, where drops and displaced items go.
    std::set<int32_t> piles;
    for (CGameSprite* member : members)
        piles.insert(game->GetGroundPile(member->m_id));
    piles.erase(-1);
    const int32_t pileId = game->GetGroundPile(members[0]->m_id);
    if (CGameContainer* pile = CVanGame::GetContainer(pileId)) pile->SetItem(0, Make(0, 9));

    auto holdings = Holdings(members, piles, screen->m_pTempItem);
    CByteReader reader(data, size);
    int operations = 0;
    while (reader.Remaining() >= 4 && operations++ < 96) {
        const uint8_t kind = reader.U8();
        const uint8_t a = reader.U8(), b = reader.U8(), c = reader.U8();
        // Slot ids of the screen, and now and then one of no slot.
        const int id = a < 200 ? CScreenInventory::SLOT_ID[a % CScreenInventory::NUM_SLOTS] : a - 230;
        bool keeps = true;
        switch (kind % 14) {
        case 0:
            screen->SwapWithSlot(id, b & 1, 0xFFFF, c & 1);
            break;
        case 1:
            screen->SwapWithSlot(id, 1, static_cast<uint16_t>(b | c << 8), 1);
            break;
        case 2:
            screen->SwapWithPortrait(static_cast<int>(b % 8) - 1, 1);
            break;
        case 3:
            if (const int natural = screen->GetSlotIdForTempItem(); natural != 0)
                screen->SwapWithSlot(natural, 1, 0xFFFF, 1);
            break;
        case 4:
            screen->OnUseButtonClick(id, static_cast<int>(b % 9) - 1);
            keeps = false;
            break;
        case 5:
            screen->CheckItemIdentify(id);
            if (b & 1) screen->IdentifyWithScroll(id);
            if (b & 2) screen->IdentifyWithSpell(id);
            keeps = false;
            break;
        case 6:
            screen->OnGroundPage(static_cast<int8_t>(b));
            break;
        case 7:
            screen->OnPortraitLClick(b % 8);
            break;
        case 8:
            screen->EngineActivated();
            screen->CancelEngine();
            screen->EngineDeactivated();
            keeps = false;
            break;
        case 9:
            screen->SelectItemAbility(static_cast<int8_t>(b), c % 40 - 2, id);
            break;
        case 10:
            for (int slot = 0; slot < CScreenInventory::NUM_SLOTS; ++slot) {
                screen->GetSlotHighlight(CScreenInventory::SLOT_ID[slot]);
                screen->GetUseButtonMode(CScreenInventory::SLOT_ID[slot]);
                screen->IsAbilitiesButtonActive(CScreenInventory::SLOT_ID[slot]);
            }
            screen->GetUseButtonText(id, b % 9 - 1);
            break;
        case 11:
            screen->TimerAsynchronousUpdate();
            keeps = false;
            break;
        case 12:
            screen->ResetGroundPile();
            screen->FlushGroundPiles();
            break;
        default:
            break;
        }
        g_pKorvanQuorin->m_cMessageHandler.AsynchronousUpdate();
        const auto now = Holdings(members, piles, screen->m_pTempItem);
        if (keeps && now != holdings) std::abort(); // an item lost or made
        holdings = now;
    }
    screen->CancelEngine();
    g_pKorvanQuorin->m_cMessageHandler.AsynchronousUpdate();
    g_pKorvanQuorin->m_pEngineInventory = nullptr;
    delete screen;
    game->DestroyDisposableItems();
    game->m_nCharacters = 0;
    for (int m = 0; m < 3; ++m) {
        game->m_characterPortraits[m] = -1;
        members[m]->RemoveFromArea();
    }
    for (const int32_t id : piles)
        if (CGameContainer* ground = CVanGame::GetContainer(id)) ground->RemoveFromArea();
    g_pKorvanQuorin->m_cMessageHandler.ClearMessages();
    CGameObjectArray::Clean();
    dimmResetForTests();
    return 0;
}
