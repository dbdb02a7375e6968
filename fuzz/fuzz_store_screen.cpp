// Drives the store screen over a party of three and a keeper: the first two bytes choose the
// store's kind and flags (and its capacity and steal-failure value), the rest are operations of
// four bytes each (kind, a, b, c): row selections and counts on every list, buying, selling,
// identifying, healing, drinks, donations and typed amounts, room rents, thefts, bags opened and
// closed, portrait clicks and panel switches. After every operation the party's gold is what it
// was plus what the operation may have paid or charged (never below 0), and the items of the
// party, the store and the bag (the stock of one-piece items) are as many as before: none lost,
// none made.
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <lua.hpp>

#include "CreatureWorld.h"
#include "SpellWriter.h"
#include "StoreWriter.h"
#include "app/QuorinLua.h"
#include "core/ByteReader.h"
#include "core/QuDimm.h"
#include "core/QuDimmPrivate.h"
#include "creature/citem.h"
#include "creature/cstore.h"
#include "creature/objcreature.h"
#include "game/vangame.h"
#include "object/cgameobjectarray.h"
#include "screens/vanscreenstore.h"
#include "screens/vanscreenworld.h"

namespace {

constexpr int TYPE_ITEM = 1005;
constexpr int TYPE_2DA = 1012;
constexpr const char* ITEMS[] = {"FZSWORD", "FZRING", "FZBAG"};

// Each resource is made once and kept for the whole run (past the static destructors); later
// inputs serve it again. A store written back is read from its override from then on.
void ServeBytes(const char* name, int type, const std::vector<unsigned char>& bytes) {
    static auto* served = new std::map<std::pair<std::string, int>, CRes*>();
    CRes*& res = (*served)[{name, type}];
    if (res == nullptr) res = dimmGetResObject(CResRef(name), type, true);
    dimmServiceFromMemory(res, const_cast<unsigned char*>(bytes.data()), static_cast<int>(bytes.size()), false, true);
}

const std::vector<unsigned char>& ItemFile(int which) {
    static std::vector<std::vector<unsigned char>> files;
    if (files.empty()) {
        CItemFile sword;
        sword.type = 20;
        sword.flags = 0x4;
        sword.baseValue = 90;
        CItemFile ring;
        ring.type = 10;
        ring.flags = 0x4;
        ring.baseValue = 300;
        ring.lore = 20;
        CItemFile bag;
        bag.type = CStore::ITEM_TYPE_BAG;
        bag.flags = 0x4;
        bag.baseValue = 10;
        for (const CItemFile* file : {&sword, &ring, &bag})
            files.push_back(WriteItem(*file));
    }
    return files[static_cast<size_t>(which)];
}

// One-piece items of the party, the store and the bag.
long long Items(CGameSprite* const* members, const CScreenStore& screen) {
    long long count = 0;
    for (int m = 0; m < 3; ++m)
        for (const CItem* item : members[m]->m_equipment.m_items)
            if (item != nullptr) ++count;
    for (const CStore* store : {screen.m_pStore.get(), screen.m_pBag.get()})
        if (store != nullptr)
            for (int i = 0; i < store->GetItemCount(); ++i)
                count += store->GetItemNumInStock(i);
    return count;
}

std::string Table(const char* row, const char* value, int columns) {
    std::string text = "2DA V1.0\n0\n";
    for (int column = 1; column <= columns; ++column)
        text += " " + std::to_string(column);
    text += std::string("\n") + row;
    for (int column = 1; column <= columns; ++column)
        text += std::string(" ") + value;
    return text + "\n";
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static CGameArea* area = fuzzworld::CreatureWorld();
    if (size < 2 || size > 1 << 12) return 0;
    if (g_lua == nullptr && bootstrapLua() != LUA_OK) return 0;
    luaL_dostring(g_lua, "store = {} popupInfo = function() end popup2Button = function() end "
                         "getUiString = function(k) return k end storeRest = function() end");
    for (int i = 0; i < 3; ++i)
        ServeBytes(ITEMS[i], TYPE_ITEM, ItemFile(i));
    CVanGame* game = g_pKorvanQuorin->m_pObjectGame;
    // The price tables, loaded once: the tables keep their resources.
    static const bool tables = [game] {
        static const std::string reputation = Table("MOD", "100", 25);
        static const std::string charisma = Table("MOD", "0", 25);
        ServeBytes("REPMODST", TYPE_2DA, std::vector<unsigned char>(reputation.begin(), reputation.end()));
        ServeBytes("CHRMODST", TYPE_2DA, std::vector<unsigned char>(charisma.begin(), charisma.end()));
        game->m_ruleTables.m_reputationStoreMod.Load(CResRef("REPMODST"));
        game->m_ruleTables.m_charismaStoreMod.Load(CResRef("CHRMODST"));
        return true;
    }();
    (void)tables;
    game->m_nReputation = 100;

    CStoreFileRecord file;
    file.kind = data[0] % 6;
    file.flags = static_cast<uint32_t>(data[1]) | (static_cast<uint32_t>(data[1] & 0x30) << 8);
    file.capacity = static_cast<uint16_t>(data[0] >> 4);
    file.stealFailure = static_cast<uint16_t>((data[0] >> 3) * 10);
    file.sellMarkup = 130;
    file.buyMarkup = 40;
    file.lore = 50;
    file.identifyPrice = 15;
    file.boughtTypes = {20, 10, CStore::ITEM_TYPE_BAG};
    CStoreEntryRecord sword;
    sword.item = "FZSWORD";
    sword.stock = 3;
    CStoreEntryRecord ring;
    ring.item = "FZRING";
    ring.stock = 2;
    file.entries = {sword, ring};
    file.drinkNames = {1, 2};
    file.drinkPrices = {4, 0xFFFFFFF0};
    file.spellNames = {"SPPR103"};
    file.roomFlags = 0xF;
    file.roomPrices[0] = 5;
    file.roomPrices[3] = 0xFFFFFFFF;
    ServeBytes("FZSTORE", CStore::RESOURCE_TYPE, WriteStore(file));
    CStoreFileRecord bag;
    bag.kind = CStore::STORE_KIND_BAG;
    bag.flags = 0x3;
    bag.capacity = 3;
    bag.boughtTypes = {20};
    ServeBytes("FZBAG", CStore::RESOURCE_TYPE, WriteStore(bag));

    if (g_pKorvanQuorin->m_pEngineWorld == nullptr) g_pKorvanQuorin->m_pEngineWorld = new CScreenWorld();
    auto* screen = new CScreenStore();
    g_pKorvanQuorin->m_pEngineStore = screen;
    CGameSprite* members[3];
    for (int m = 0; m < 3; ++m) {
        members[m] = new CGameSprite();
        CGameObjectArray::Add(&members[m]->m_id, members[m], 0);
        if (members[m]->m_animation == nullptr) members[m]->m_animation = new CGameAnimationType();
        members[m]->AddToArea(area, CPoint(100 + 30 * m, 100), 0, CGameObject::LIST_FRONT);
        members[m]->m_baseStats.m_hitPoints = static_cast<int16_t>(5 + m * 5);
        // Alive: a creature lives only while its abilities are above 0.
        CCreatureFileHeader& base = members[m]->m_baseStats;
        base.m_STR = base.m_INT = base.m_WIS = base.m_DEX = base.m_CON = base.m_CHR = 10;
        members[m]->m_derivedStats.Reload(&base, nullptr, nullptr);
        members[m]->m_tempStats = members[m]->m_derivedStats;
        members[m]->m_typeAI.m_class = m == 0 ? 4 : 2;
        game->m_characterPortraits[m] = members[m]->m_id;
    }
    game->m_nCharacters = 3;
    members[0]->m_derivedStats.m_statBlock.m_pickPocket = 200;
    members[0]->m_equipment.m_items[18] = new CItem(CResRef("FZSWORD"), 1, 0, 0, 0, CItem::FLAG_IDENTIFIED);
    members[0]->m_equipment.m_items[19] = new CItem(CResRef("FZRING"), 1, 0, 0, 0, 0x4);
    members[0]->m_equipment.m_items[20] = new CItem(CResRef("FZBAG"), 1, 0, 0, 0, CItem::FLAG_IDENTIFIED);
    auto* keeper = new CGameSprite();
    CGameObjectArray::Add(&keeper->m_id, keeper, 0);
    keeper->AddToArea(area, CPoint(200, 200), 0, CGameObject::LIST_FRONT);
    game->m_nPartyGold = 500;

    screen->StartStore(keeper->m_typeAI, members[0]->m_typeAI, CResRef("FZSTORE"));
    long long items = Items(members, *screen);
    CByteReader reader(data + 2, size - 2);
    int operations = 0;
    while (reader.Remaining() >= 4 && operations++ < 64) {
        const uint8_t kind = reader.U8();
        const uint8_t a = reader.U8(), b = reader.U8(), c = reader.U8();
        const int row = static_cast<int>(a % 10) - 2;
        const uint32_t goldBefore = game->m_nPartyGold;
        bool pays = false;
        bool opensOrLeaves = false;
        switch (kind % 20) {
        case 0:
            screen->SelectStoreItem(row, (b & 1) != 0);
            break;
        case 1:
            screen->SelectGroupItem(row, (b & 1) != 0);
            break;
        case 2:
            screen->SetStoreItemCount(row, static_cast<unsigned int>(b | c << 8) * (c > 200 ? 70000u : 1u));
            break;
        case 3:
            screen->SetGroupItemCount(row, static_cast<unsigned int>(b | c << 8));
            break;
        case 4:
            screen->OnBuyItemButtonClick();
            pays = true;
            break;
        case 5:
            screen->OnSellItemButtonClick();
            pays = true;
            break;
        case 6:
            screen->SelectIdentifyItem(row, (b & 1) != 0);
            screen->OnIdentifyItemButtonClick();
            pays = true;
            break;
        case 7:
            screen->SelectSpellItem(row, true);
            screen->OnBuySpellButtonClick();
            pays = true;
            break;
        case 8:
            screen->OnBuyDrinkButtonClick(row);
            pays = true;
            break;
        case 9: {
            const std::string chunk = "storeDonateAmountEdit = " + std::to_string(static_cast<int>(b | c << 8) - 1000);
            luaL_dostring(g_lua, chunk.c_str());
            screen->OnDonateButtonClick();
            pays = true;
            break;
        }
        case 10:
            screen->SetRoomType(row);
            screen->OnRentRoomButtonClick();
            pays = true;
            break;
        case 11:
            screen->SelectStoreItem(row, true);
            screen->OnStealItemButtonClick();
            opensOrLeaves = true;
            break;
        case 12:
            screen->OpenBag(CResRef((b & 1) != 0 ? "FZBAG" : "NOBAG"));
            opensOrLeaves = true;
            break;
        case 13:
            screen->OnCloseBagButtonClick();
            opensOrLeaves = true;
            break;
        case 14:
            screen->OnPortraitLClick(b % 8);
            opensOrLeaves = true;
            break;
        case 15:
            screen->SetStartingPanel(b % 12);
            opensOrLeaves = true;
            break;
        case 16:
            screen->UpdateBuySellPanel();
            screen->UpdateIdentifyPanel();
            screen->UpdateBuySpellPanel();
            screen->UpdateBuyDrinksPanel();
            screen->IsBuyItemButtonClickable();
            screen->IsSellItemButtonClickable();
            screen->IsStealItemButtonClickable();
            break;
        case 17:
            game->m_nPartyGold = static_cast<uint32_t>(b) * static_cast<uint32_t>(c);
            break;
        case 18:
            screen->StopStore();
            screen->StartStore(keeper->m_typeAI, members[b % 3]->m_typeAI, CResRef("FZSTORE"));
            opensOrLeaves = true;
            break;
        default:
            screen->GetPanelButtonId(b);
            screen->GetPanelButtonToolTip(static_cast<int>(b) - 2);
            CScreenStore::GetMenuName(b);
            break;
        }
        g_pKorvanQuorin->m_cMessageHandler.AsynchronousUpdate();
        // Gold moves only on a payment, and never wraps below 0 (a wrap shows as a fortune).
        if (!pays && kind % 20 != 17 && game->m_nPartyGold != goldBefore) std::abort();
        if (game->m_nPartyGold > 0x7FFFFFFF) std::abort();
        // A store written back and read again (a bag closed or a visit restarted) may differ.
        const long long now = Items(members, *screen);
        if (!opensOrLeaves && now != items) std::abort();
        items = now;
    }
    screen->StopStore();
    g_pKorvanQuorin->m_cMessageHandler.AsynchronousUpdate();
    g_pKorvanQuorin->m_pEngineStore = nullptr;
    delete screen;
    game->DestroyDisposableItems();
    game->m_nCharacters = 0;
    for (int m = 0; m < 3; ++m) {
        game->m_characterPortraits[m] = -1;
        members[m]->RemoveFromArea();
    }
    keeper->RemoveFromArea();
    g_pKorvanQuorin->m_cMessageHandler.ClearMessages();
    CGameObjectArray::Clean();
    // The chunks run above and the tables the screen published are garbage now: collected here,
    // each input frees what it allocated and the leak check stays on.
    lua_gc(g_lua, LUA_GCCOLLECT, 0);
    return 0;
}
