// CStore: the live form of a store resource (type 1014, "STORV1.0"): a shop, tavern, inn or
// temple, and also the contents of a bag, which is a store of its own (kind 5). It holds the
// store's header values as one block, the stock (item entries with a count and an infinite
// mark), the item types the store buys, its drinks and its spells. A store is loaded from its
// resource (SetResRef), changed, and written back (Marshal), which makes the change the
// resource's content for the rest of the game. Every byte of a resource is read through the
// bounded reader: a damaged store loads as far as its header allows and no further. Main
// thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "core/QuDataTypes.h"
#include "core/QuResGame.h"
#include "core/QuUtil.h"

class CItem;

// One stock entry as the store file keeps it (28 bytes).
struct CStoreFileItem {
    CResRef m_itemId;
    uint16_t m_wear = 0;
    uint16_t m_usageCount[3] = {0, 0, 0}; // count 0: pieces per stock unit of a stacking item
    uint32_t m_flags = 0;                 // the stored item's instance flags (bit 0x1 identified)
    uint32_t m_nInStock = 0;              // stock units
    uint32_t m_nStoreFlags = 0;           // bit 0x1: the entry never runs out
};

class CStore {
  public:
    // The store kind of a bag.
    static constexpr uint32_t STORE_KIND_BAG = 5;
    // Entry flag: infinite stock.
    static constexpr uint32_t ENTRY_INFINITE = 0x1;
    // The item type of bags, which a bag never takes.
    static constexpr uint16_t ITEM_TYPE_BAG = 36;
    // What GetItemIndex answers when no entry matches, and GetNumItems for a shop with an
    // infinite entry.
    static constexpr int32_t NOT_FOUND = 0x7FFFFFFF;
    // GetItemNumInStock of an infinite entry.
    static constexpr uint32_t STOCK_INFINITE = 0xFFFF;
    // The resource type of stores.
    static constexpr int RESOURCE_TYPE = 1014;
    // The length of the file header and of its block the store keeps (bytes 0x08..0x9B).
    static constexpr uint32_t HEADER_SIZE = 0x9C;
    static constexpr uint32_t HEADER_BLOCK_SIZE = HEADER_SIZE - 8;
    // Record sizes of the file's sections.
    static constexpr uint32_t ENTRY_SIZE = 28;
    static constexpr uint32_t DRINK_SIZE = 20;
    static constexpr uint32_t SPELL_SIZE = 12;

    // An empty store: no name, a zero header, nothing in stock.
    CStore();
    // An empty store loaded from the resource of that name (SetResRef).
    explicit CStore(const CResRef& name);
    ~CStore() = default;

    // Loads the store from its resource: the stock and the services are dropped first, the
    // name kept. With no resource, no readable image, or an image that does not begin with
    // "STORV1.0" (a stale "STOO" image included), the store stays empty and its header as
    // before; so does an image cut inside its header or with a section whose offset and count
    // reach past it, with a logged error.
    void SetResRef(const CResRef& name);
    // Writes the store as a "STORV1.0" image (header, entries, bought types, drinks, spells)
    // that becomes its resource's content (the resource is made when it does not exist yet).
    // False for a store without a name.
    bool Marshal();
    // Declares the cached image of the store stale ("STOO"), so that the next SetResRef
    // refuses it. Nothing without a resource or an image.
    static void InvalidateStore(const CResRef& name);

    const CResRef& GetResRef() const { return m_resRef; }
    // Header values.
    uint32_t GetStoreType() const { return HeaderU32(0x08 - 8); }
    // The store's name (a string reference).
    uint32_t GetStoreName() const { return HeaderU32(0x0C - 8); }
    // The store's flag word (what it sells, buys and serves).
    uint32_t GetStoreFlags() const { return HeaderU32(0x10 - 8); }
    uint32_t GetSellMarkup() const { return HeaderU32(0x14 - 8); }
    uint32_t GetBuyMarkup() const { return HeaderU32(0x18 - 8); }
    void SetMarkups(uint32_t sell, uint32_t buy) {
        SetHeaderU32(0x14 - 8, sell);
        SetHeaderU32(0x18 - 8, buy);
    }
    uint16_t GetCapacity() const;
    void SetStoreFlags(uint32_t flags) { SetHeaderU32(FLAGS_AT, flags); }
    // The store's steal-failure value (percent taken off a thief's skill; 100: never).
    uint16_t GetStealFailure() const;
    // What the store asks to identify one item.
    uint32_t GetIdentifyPrice() const { return HeaderU32(0x40 - 8); }
    // The dialogues whose states are the rumours told over drinks and after donations.
    CResRef GetTavernRumours() const { return HeaderName(0x44 - 8); }
    CResRef GetTempleRumours() const { return HeaderName(0x54 - 8); }
    // The rooms let (bit 0 peasant, 1 merchant, 2 noble, 3 royal) and the price of room kind
    // 1..4 (0 for any other kind).
    uint32_t GetRoomFlags() const { return HeaderU32(0x5C - 8); }
    uint32_t GetRoomPrice(int kind) const { return kind >= 1 && kind <= 4 ? HeaderU32(0x60 - 8 + 4 * (kind - 1)) : 0; }
    int GetDrinkCount() const { return static_cast<int>(m_drinks.size()); }
    int GetSpellCount() const { return static_cast<int>(m_spells.size()); }
    bool IsBag() const { return GetStoreType() == STORE_KIND_BAG; }
    // The first eight bytes of the image last loaded (zero before any).
    const uint8_t* GetSignature() const { return m_signature; }

    // -- Stock. Indices count from 0 in stock order.
    int GetItemCount() const { return static_cast<int>(m_items.size()); }
    // The stock units over all entries: an infinite entry counts 1 in a bag and makes the
    // result NOT_FOUND in any other store.
    int32_t GetNumItems() const;
    // STOCK_INFINITE for an infinite entry, else its stock; 0 without an entry there.
    uint32_t GetItemNumInStock(int index) const;
    // The entry itself (kept by the store until its stock changes shape), or null.
    CStoreFileItem* GetPointerToItem(int index);
    // The entry's item name; empty without an entry there.
    CResRef GetItemId(int index) const;
    // The first entry of that name (with byIdentification, whose identified flag is as asked);
    // NOT_FOUND when none.
    int32_t GetItemIndex(const CResRef& name, int byIdentification, int identified) const;
    // Makes the item an instance of the entry: its name, wear, charges and flags (identified
    // when the item needs no lore or the entry is infinite; outside bags each charge at least
    // 1). An entry whose expiry hour has passed turns into its used-up item, or else loses one
    // unit (entries left at 0 go) and gives 0. 1 on success; 0 without an entry there or an
    // item resource.
    int GetItem(int index, CItem& item);
    // Adds the item as stock (merged with an entry of its name, in a bag only with the same
    // flags and charges); the entry's index, or 0 for an item without a resource.
    int AddItem(CItem& item);
    // AddItem; then with flags bit 0x2 the entry becomes infinite (bit 0x1) or gets its stock
    // from the item's first charge count.
    int AddItemExt(CItem& item, uint32_t flags);
    // Takes one unit (an infinite entry stays as it is); with clear the entry is emptied and
    // loses its infinite mark. 1 on success, 0 without an entry or stock there.
    int RemoveItem(int index, int clear);
    // The entry's item name changes; nothing else does.
    void ReplaceItem(int index, const CResRef& name);
    // Drops the entries with no stock that are not infinite.
    void CompressItems();

    // -- Prices and trade.
    // The floor of what a store pays, in percent of the value, however much it holds.
    static constexpr uint32_t MINIMUM_MARKDOWN = 20;
    uint32_t GetDepreciation() const { return HeaderU32(0x1C - 8); }
    uint32_t GetLore() const { return HeaderU32(0x3C - 8); }
    // What the party pays: the value (a stack's pieces, an item's remaining charges) at the sell
    // markup as the charisma and reputation tables scale it (reputation 10 when the store's
    // prices ignore it); at least 1, in a bag at least 0. 0 for an item without a name.
    uint32_t GetItemBuyValue(CItem& item, uint8_t charisma, short reputation) const;
    // What the store pays: 1 at most for an unidentified item, 0 for a worthless one; else the
    // value at the buy markup (amulets, rings and gems), at min(markup, MINIMUM_MARKDOWN) when
    // the store stocks it without end, or at the markup less the depreciation for each piece
    // it holds, never below that floor; a charged item by its remaining charges (recharging
    // ones count as full). At least 1, in a bag at least 0.
    uint32_t GetItemSellValue(CItem& item) const;
    // Whether the store buys the item (its type among the bought types; never a bag in a bag).
    bool IsValidSellType(CItem& item) const;
    // Whether the store identifies the item: an unidentified one its lore reaches, of a bought
    // type or of any type when the store identifies everything.
    bool IsValidIdentifyType(CItem& item) const;
    // The drink or spell service at index: 1 and its values, 0 without one.
    int GetDrink(int index, uint32_t& name, uint32_t& price, uint32_t& rumourChance) const;
    int GetSpell(int index, CResRef& spell, uint32_t& price) const;

  private:
    uint32_t HeaderU32(uint32_t offset) const;
    CResRef HeaderName(uint32_t offset) const;
    void SetHeaderU32(uint32_t offset, uint32_t value);
    // Offsets in the header block of a section's offset and count.
    static constexpr uint32_t TYPES_AT = 0x2C - 8;
    static constexpr uint32_t ENTRIES_AT = 0x34 - 8;
    static constexpr uint32_t DRINKS_AT = 0x4C - 8;
    static constexpr uint32_t SPELLS_AT = 0x70 - 8;
    static constexpr uint32_t FLAGS_AT = 0x10 - 8;
    bool Buys(uint16_t type) const;
    // The current game hour, as store expiry counts it.
    static uint32_t CurrentHour();

    CResRef m_resRef;
    uint8_t m_header[HEADER_BLOCK_SIZE];
    std::vector<CStoreFileItem> m_items;
    std::vector<uint32_t> m_boughtTypes;
    std::vector<std::vector<uint8_t>> m_drinks; // raw records of DRINK_SIZE bytes
    std::vector<std::vector<uint8_t>> m_spells; // raw records of SPELL_SIZE bytes
    uint8_t m_signature[8];
    // The loaded image came from an override (a store written back comes from the temporary
    // override).
    uint8_t m_bOverride = 0;
};

// The raw bytes of a store resource, as the multiplayer code sends a store to another machine.
class CStoreFile : public CResHelper<CResStore, CStore::RESOURCE_TYPE> {
  public:
    explicit CStoreFile(const CResRef& name);
    // The demanded image, or null; its size in bytes, 0 without one.
    const uint8_t* GetData() const;
    uint32_t GetDataSize() const;
};
