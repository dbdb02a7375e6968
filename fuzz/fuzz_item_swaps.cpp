// Moves items of arbitrary item files between a party member's slots, its backpack, a ground
// pile and a bag, and runs the store operations over an arbitrary store file, with the
// "ITEMTYPE", "ITEM_USE" and "itemexcl" tables read from arbitrary text. Input: a u16 length
// and the text of the three tables (split at the first two NUL bytes), a u16 length and the
// item file (served as two items, a stack and a single), a u16 length and the store file, then
// operations of five bytes each (kind, slot u16, count u16). No read may pass the bytes, no
// item may be lost or freed twice.
#include <cstdint>
#include <string>
#include <vector>

#include "CreatureWorld.h"
#include "app/ckorvanquorin.h"
#include "area/cgamecontainer.h"
#include "core/ByteReader.h"
#include "core/QuDimm.h"
#include "core/QuDimmPrivate.h"
#include "creature/citem.h"
#include "creature/objcreature.h"
#include "game/vangame.h"
#include "object/cgameobjectarray.h"

namespace {

constexpr int TYPE_ITEM = 1005;
constexpr int TYPE_STORE = 1014;

// The served bytes of the input being run: the resource manager reads the caller's buffer.
std::vector<std::string> g_servedBytes;

// Exactly the bytes, as the resource of that name and type.
void ServeBytes(const char* name, int type, const std::string& bytes) {
    std::vector<std::string>& kept = g_servedBytes;
    kept.reserve(4);
    kept.push_back(bytes);
    CRes* res = dimmGetResObject(CResRef(name), type, true);
    dimmServiceFromMemory(res, kept.back().data(), static_cast<int>(kept.back().size()), false, true);
}

std::string Take(CByteReader& reader) {
    const uint16_t length = reader.U16();
    const size_t n = std::min<size_t>(length, reader.Remaining());
    const uint8_t* bytes = reader.Bytes(n);
    return bytes != nullptr ? std::string(reinterpret_cast<const char*>(bytes), n) : std::string();
}

void LoadTable(C2DArray& table, const std::string& text) { table.LoadText(text.data(), text.size()); }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static CGameArea* area = fuzzworld::CreatureWorld();
    if (size > 1 << 15) return 0;
    CVanGame* game = g_pKorvanQuorin->m_pObjectGame;
    g_servedBytes.clear();
    CByteReader reader(data, size);
    const std::string tables = Take(reader);
    const std::string itemFile = Take(reader);
    const std::string storeFile = Take(reader);
    const size_t first = tables.find('\0');
    const size_t second = first == std::string::npos ? std::string::npos : tables.find('\0', first + 1);
    LoadTable(game->m_ruleTables.m_itemType, tables.substr(0, first));
    LoadTable(game->m_ruleTables.m_itemUse,
              first == std::string::npos ? std::string() : tables.substr(first + 1, second - first - 1));
    LoadTable(game->m_ruleTables.m_exclusiveItems,
              second == std::string::npos ? std::string() : tables.substr(second + 1));
    ServeBytes("FUZZSTK", TYPE_ITEM, itemFile);
    ServeBytes("FUZZONE", TYPE_ITEM, itemFile);
    ServeBytes("FUZZBAG", TYPE_ITEM, itemFile);
    ServeBytes("FUZZBAG", TYPE_STORE, storeFile);

    auto* member = new CGameSprite();
    CGameObjectArray::Add(&member->m_id, member, 0);
    if (member->m_animation == nullptr) member->m_animation = new CGameAnimationType();
    member->AddToArea(area, CPoint(168, 126), 0, CGameObject::LIST_FRONT);
    game->m_characterPortraits[0] = member->m_id;
    game->m_nCharacters = 1;
    member->m_equipment.m_items[11] = new CItem(CResRef("FUZZSTK"), 20, 0, 0, 0, 1);
    member->m_equipment.m_items[20] = new CItem(CResRef("FUZZBAG"), 1, 0, 0, 0, 0);
    member->m_equipment.m_items[7] = new CItem(CResRef("FUZZONE"), 0xFFFF, 7, 7, 0, 0x8);
    const int32_t pile = game->GetGroundPile(member->m_id);

    CItem* hand = new CItem(CResRef("FUZZSTK"), 0xFFFF, 0, 0, 0, 0);
    hand->m_useCount1 = 0xFFFF;
    int operations = 0;
    while (reader.Remaining() >= 5 && operations++ < 64) {
        const uint8_t kind = reader.U8();
        const auto slot = static_cast<int16_t>(reader.U16());
        const uint16_t count = reader.U16();
        uint32_t why = 0;
        CItem*& slotItem = member->m_equipment.m_items[slot & 0x1F];
        switch (kind % 12) {
        case 0:
            game->SwapItemPersonal(0, slot, hand, why, count, 0, nullptr);
            break;
        case 1:
            game->SwapItemPersonalInventory(0, hand, slot, why, count, 0, kind & 0x10, kind & 0x20);
            break;
        case 2:
            game->SwapItemGround(pile, slot, hand, why, count, 0);
            break;
        case 3:
            game->CheckItemSlot(member, slot, hand, why);
            game->CheckItemUsable(member, hand, why, 0);
            game->CheckItemExclusive(member, slot, hand, why);
            break;
        case 4:
            game->DemandServerStore(CResRef("FUZZBAG"), count & 1);
            break;
        case 5:
            game->TakeItemFromStore(CResRef("FUZZBAG"), CResRef(kind & 0x10 ? "FUZZSTK" : "FUZZONE"), count);
            break;
        case 6:
            if (hand != nullptr) game->AddItemToStore(CResRef("FUZZBAG"), hand, why);
            break;
        case 7:
            game->DrainItemInStore(CResRef("FUZZBAG"), CResRef("FUZZSTK"), count, slot);
            break;
        case 8:
            game->ReleaseServerStore(CResRef("FUZZBAG"));
            break;
        case 9:
            if (hand != nullptr) hand->m_useCount1 = count;
            if (slotItem != nullptr) slotItem->m_useCount2 = count;
            break;
        case 10:
            game->CompressContainer(pile);
            game->SynchronousUpdate();
            break;
        default:
            g_pKorvanQuorin->m_cMessageHandler.AsynchronousUpdate();
            break;
        }
        uint32_t name = 0;
        CResRef icon;
        CResRef res;
        uint16_t stack = 0;
        CItem* seen = nullptr;
        game->InventoryInfoPersonal(0, slot, seen, name, icon, res, stack);
        game->InventoryInfoGround(pile, slot, seen, name, icon, res, stack);
    }
    delete hand;
    g_pKorvanQuorin->m_cMessageHandler.AsynchronousUpdate();
    game->ClearServerStores();
    game->DestroyDisposableItems();
    game->m_nCharacters = 0;
    game->m_characterPortraits[0] = -1;
    member->RemoveFromArea();
    if (CGameContainer* ground = CVanGame::GetContainer(pile)) ground->RemoveFromArea();
    g_pKorvanQuorin->m_cMessageHandler.ClearMessages();
    CGameObjectArray::Clean();
    dimmResetForTests();
    return 0;
}
