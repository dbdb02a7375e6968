/*
 * Keeps a store in memory as an editable copy of its file image: the header bytes, the item
 * entries, the bought types and the raw drink and spell records. SetResRef checks the image's
 * sections before it fills these, the stock methods change the entries, and Marshal packs
 * everything into a new image of the same layout. Emptied entries keep their index until
 * CompressItems drops them, so indexes into the list hold only until then. Prices are worked out
 * on demand from the item, the store's markups and, when the store buys, the stock it already has.
 */
#include "creature/cstore.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include <SDL.h>

#include "app/ckorvanquorin.h"
#include "core/ByteReader.h"
#include "core/QuDataTypes.h"
#include "core/QuDimm.h"
#include "creature/citem.h"
#include "game/vangame.h"

namespace {

constexpr char SIGNATURE[] = "STORV1.0";
// Leaves out the terminating zero that the array above also holds, as only the 8 characters are
// read, compared and written.
constexpr size_t SIGNATURE_SIZE = 8;
// Stacking items of these types (potions and scrolls) keep one piece per stock unit.
constexpr uint16_t ITEM_TYPE_POTION = 9;
constexpr uint16_t ITEM_TYPE_SCROLL = 11;
// Wear above this is an expiry hour (wear - WEAR_EXPIRY_BASE).
constexpr uint16_t WEAR_EXPIRY_BASE = 255;
// Without this bit AddItemExt does nothing beyond AddItem; the infinite bit below is looked at
// only when this one is set.
constexpr uint32_t ADD_EXT_CHANGE = 0x2;
constexpr uint32_t ADD_EXT_INFINITE = 0x1;

bool Stacks(const CItem& item) { return item.GetMaxStackable() > 1; }

// The instance's own usage count j (0..2), as the store's entries keep it.
uint16_t Count(const CItem& item, int j) {
    return j == 0 ? item.m_useCount1 : j == 1 ? item.m_useCount2 : item.m_useCount3;
}

bool OnePiecePerUnit(const CItem& item) {
    const uint16_t type = item.GetItemType();
    return Stacks(item) && (type == ITEM_TYPE_POTION || type == ITEM_TYPE_SCROLL);
}

// Rounds up, so a part-filled unit counts as one: 25 pieces at 20 per unit give (25 + 19) / 20 =
// 2. per must not be 0; AddItem raises it to at least 1. The sum is taken in 64 bits because
// pieces near the 32-bit limit would wrap.
uint32_t UnitsOf(uint32_t pieces, uint32_t per) {
    return static_cast<uint32_t>((static_cast<uint64_t>(pieces) + per - 1) / per);
}

// Low byte first whatever the machine's byte order: 0x1234 is stored as 34 12.
void PutU16(uint8_t* at, uint16_t value) {
    at[0] = static_cast<uint8_t>(value);
    at[1] = static_cast<uint8_t>(value >> 8);
}

void PutU32(uint8_t* at, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<uint8_t>(value >> (8 * i));
}

} // namespace

CStore::CStore() {
    // Zeroed so that a store which has loaded nothing reads 0 from its header fields.
    std::memset(m_header, 0, sizeof(m_header));
    std::memset(m_signature, 0, sizeof(m_signature));
}

CStore::CStore(const CResRef& name) : CStore() { SetResRef(name); }

// Offsets here count from the end of the 8-byte signature, which m_header does not hold.
uint32_t CStore::HeaderU32(uint32_t offset) const {
    CByteReader reader(m_header, sizeof(m_header));
    reader.Seek(offset);
    return reader.U32();
}

void CStore::SetHeaderU32(uint32_t offset, uint32_t value) {
    if (offset + 4 <= sizeof(m_header)) PutU32(m_header + offset, value);
}

uint16_t CStore::GetCapacity() const {
    CByteReader reader(m_header, sizeof(m_header));
    // The field stands at 0x22 in the file; the 8 signature bytes come off to index m_header.
    reader.Seek(0x22 - 8);
    return reader.U16();
}

uint16_t CStore::GetStealFailure() const {
    CByteReader reader(m_header, sizeof(m_header));
    reader.Seek(0x20 - 8);
    return reader.U16();
}

CResRef CStore::HeaderName(uint32_t offset) const {
    CByteReader reader(m_header, sizeof(m_header));
    uint8_t name[8] = {};
    if (!reader.Seek(offset) || !reader.Read(name, sizeof(name))) return CResRef();
    CResRef result(name);
    result.MakeUpper();
    return result;
}

void CStore::SetResRef(const CResRef& name) {
    // The lists are emptied before any check, so each early return below leaves a store that
    // carries the new name but has no entries.
    m_items.clear();
    m_boughtTypes.clear();
    m_drinks.clear();
    m_spells.clear();
    m_resRef = name;
    CRes* res = name.IsValid() ? dimmGetResObject(name, RESOURCE_TYPE, false) : nullptr;
    const void* data = res != nullptr ? res->Demand() : nullptr;
    if (data == nullptr) return;
    CByteReader image(data, res->m_nSize);
    // This read also moves the reader past the signature, so the header read below starts at the
    // right byte.
    if (!image.Read(m_signature, SIGNATURE_SIZE)) return;
    if (std::memcmp(m_signature, SIGNATURE, SIGNATURE_SIZE) != 0) return;
    // Store images come from mods, saves and other machines: the header must be whole and
    // every section must lie inside the image, or the store loads empty.
    uint8_t header[HEADER_BLOCK_SIZE];
    if (!image.Read(header, sizeof(header))) {
        SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "Store %s: the image of %u bytes ends inside its header",
                     static_cast<const char*>(name.GetResRefStr()), static_cast<unsigned>(res->m_nSize));
        return;
    }
    const struct {
        uint32_t at;
        uint32_t recordSize;
        const char* what;
    } sections[] = {{ENTRIES_AT, ENTRY_SIZE, "item entries"},
                    {TYPES_AT, 4, "bought types"},
                    {DRINKS_AT, DRINK_SIZE, "drinks"},
                    {SPELLS_AT, SPELL_SIZE, "spells"}};
    // All four sections are checked before any is read, so one bad section cannot leave the store
    // half filled. Ten bought types at offset 200 need an image of at least 240 bytes.
    for (const auto& section : sections) {
        CByteReader fields(header, sizeof(header));
        fields.Seek(section.at);
        // Offset and count are widened to 64 bits, as a large pair from the file could wrap a
        // 32-bit sum and pass the test.
        const uint64_t offset = fields.U32();
        const uint64_t count = fields.U32();
        // The offset of an empty section is not checked, since nothing will be read there.
        if (count != 0 && offset + count * section.recordSize > res->m_nSize) {
            SDL_LogError(SDL_LOG_CATEGORY_APPLICATION,
                         "Store %s: its %s (%llu at offset %llu) reach past the image of %u bytes; the store is "
                         "loaded empty",
                         static_cast<const char*>(name.GetResRefStr()), section.what,
                         static_cast<unsigned long long>(count), static_cast<unsigned long long>(offset),
                         static_cast<unsigned>(res->m_nSize));
            return;
        }
    }
    m_bOverride = res->m_nOverrideIndex != -1 ? 1 : 0;
    std::memcpy(m_header, header, sizeof(m_header));

    // Takes the section's offset from the header field at and its count from 4 bytes later, then
    // calls take once per record. The reader is not repositioned between records, so take must
    // consume exactly recordSize bytes.
    auto section = [&](uint32_t at, uint32_t recordSize, auto&& take) {
        CByteReader reader(data, res->m_nSize);
        const uint32_t offset = HeaderU32(at);
        const uint32_t count = HeaderU32(at + 4);
        if (count == 0 || !reader.Seek(offset)) return;
        for (uint32_t i = 0; i < count && reader.Remaining() >= recordSize; ++i)
            take(reader);
    };
    // The reads follow the stored order: 8 name bytes, wear, three usage counts, flags, stock and
    // store flags, 28 bytes in all. Marshal writes the same order, so the two must change
    // together.
    section(ENTRIES_AT, ENTRY_SIZE, [&](CByteReader& reader) {
        CStoreFileItem entry;
        uint8_t name[8];
        reader.Read(name, sizeof(name));
        entry.m_itemId = CResRef(name);
        entry.m_wear = reader.U16();
        for (uint16_t& count : entry.m_usageCount)
            count = reader.U16();
        entry.m_flags = reader.U32();
        entry.m_nInStock = reader.U32();
        entry.m_nStoreFlags = reader.U32();
        m_items.push_back(entry);
    });
    section(TYPES_AT, 4, [&](CByteReader& reader) { m_boughtTypes.push_back(reader.U32()); });
    section(DRINKS_AT, DRINK_SIZE, [&](CByteReader& reader) {
        // Kept as raw bytes, so that Marshal also writes back fields this code does not interpret.
        std::vector<uint8_t> record(DRINK_SIZE);
        reader.Read(record.data(), record.size());
        m_drinks.push_back(std::move(record));
    });
    section(SPELLS_AT, SPELL_SIZE, [&](CByteReader& reader) {
        std::vector<uint8_t> record(SPELL_SIZE);
        reader.Read(record.data(), record.size());
        m_spells.push_back(std::move(record));
    });
}

bool CStore::Marshal() {
    if (!m_resRef.IsValid()) return false;
    // Must equal what the loops below write, or they would run past the buffer.
    const size_t size = HEADER_SIZE + ENTRY_SIZE * m_items.size() + 4 * m_boughtTypes.size() +
                        DRINK_SIZE * m_drinks.size() + SPELL_SIZE * m_spells.size();
    uint8_t* image = static_cast<uint8_t*>(std::calloc(size, 1));
    if (image == nullptr) return false;
    std::memcpy(image, SIGNATURE, SIGNATURE_SIZE);
    // The copied header still has the section offsets and counts from loading. sectionHead
    // overwrites them in the image only; m_header keeps the old ones.
    std::memcpy(image + SIGNATURE_SIZE, m_header, sizeof(m_header));
    size_t at = HEADER_SIZE;
    // at is captured by reference, so each call must come before its section's loop moves it on.
    auto sectionHead = [&](uint32_t field, size_t count) {
        PutU32(image + SIGNATURE_SIZE + field, static_cast<uint32_t>(at));
        PutU32(image + SIGNATURE_SIZE + field + 4, static_cast<uint32_t>(count));
    };
    sectionHead(ENTRIES_AT, m_items.size());
    for (const CStoreFileItem& entry : m_items) {
        entry.m_itemId.GetResRef(image + at);
        PutU16(image + at + 8, entry.m_wear);
        for (int i = 0; i < 3; ++i)
            PutU16(image + at + 10 + 2 * i, entry.m_usageCount[i]);
        PutU32(image + at + 16, entry.m_flags);
        PutU32(image + at + 20, entry.m_nInStock);
        PutU32(image + at + 24, entry.m_nStoreFlags);
        at += ENTRY_SIZE;
    }
    sectionHead(TYPES_AT, m_boughtTypes.size());
    for (uint32_t type : m_boughtTypes) {
        PutU32(image + at, type);
        at += 4;
    }
    sectionHead(DRINKS_AT, m_drinks.size());
    for (const std::vector<uint8_t>& drink : m_drinks) {
        // Copies a fixed length, so each record in the list must hold DRINK_SIZE bytes, as
        // SetResRef makes them.
        std::memcpy(image + at, drink.data(), DRINK_SIZE);
        at += DRINK_SIZE;
    }
    sectionHead(SPELLS_AT, m_spells.size());
    for (const std::vector<uint8_t>& spell : m_spells) {
        std::memcpy(image + at, spell.data(), SPELL_SIZE);
        at += SPELL_SIZE;
    }
    CRes* res = dimmGetResObject(m_resRef, RESOURCE_TYPE, true);
    // The buffer still belongs to this method here, so this exit has to free it.
    if (res == nullptr) {
        std::free(image);
        return false;
    }
    // The manager takes the buffer over.
    dimmServiceFromMemory(res, image, static_cast<int>(size), true, false);
    return true;
}

void CStore::InvalidateStore(const CResRef& name) {
    CRes* res = name.IsValid() ? dimmGetResObject(name, RESOURCE_TYPE, false) : nullptr;
    if (res == nullptr || res->Demand() == nullptr || res->m_nSize < SIGNATURE_SIZE) return;
    // A mapped image is read-only: the stale mark goes on a copy held in memory.
    if (res->m_bMalloced == 0) dimmServiceFromMemory(res, res->m_pData, static_cast<int>(res->m_nSize), true, true);
    // Turns STORV1.0 into STOOV1.0, so a later SetResRef that gets this image fails its signature
    // test and loads nothing. The pointer and size are tested again because the call above may
    // have replaced them.
    if (res->m_pData != nullptr && res->m_nSize >= SIGNATURE_SIZE) static_cast<uint8_t*>(res->m_pData)[3] = 'O';
}

int32_t CStore::GetNumItems() const {
    uint64_t total = 0;
    for (const CStoreFileItem& entry : m_items) {
        // One endless entry makes a shop's total NOT_FOUND, while in a bag it counts as 1: stocks
        // of 3 and 5 beside it give 9.
        if ((entry.m_nStoreFlags & ENTRY_INFINITE) != 0) {
            if (!IsBag()) return NOT_FOUND;
            total += 1;
        } else {
            total += entry.m_nInStock;
        }
    }
    // The 64-bit total is capped before the cast, so a huge stock cannot turn into a wrong signed
    // number.
    return static_cast<int32_t>(std::min<uint64_t>(total, NOT_FOUND));
}

uint32_t CStore::GetItemNumInStock(int index) const {
    if (index < 0 || index >= GetItemCount()) return 0;
    const CStoreFileItem& entry = m_items[static_cast<size_t>(index)];
    return (entry.m_nStoreFlags & ENTRY_INFINITE) != 0 ? STOCK_INFINITE : entry.m_nInStock;
}

// The pointer leads into the entry list: AddItem, CompressItems and SetResRef can each leave it
// dangling, and so can GetItem when it drops an expired entry.
CStoreFileItem* CStore::GetPointerToItem(int index) {
    if (index < 0 || index >= GetItemCount()) return nullptr;
    return &m_items[static_cast<size_t>(index)];
}

CResRef CStore::GetItemId(int index) const {
    if (index < 0 || index >= GetItemCount()) return CResRef();
    return m_items[static_cast<size_t>(index)].m_itemId;
}

int32_t CStore::GetItemIndex(const CResRef& name, int byIdentification, int identified) const {
    for (size_t index = 0; index < m_items.size(); ++index) {
        const CStoreFileItem& entry = m_items[index];
        if (entry.m_itemId != name) continue;
        // Both sides are reduced to yes or no first, since the flag bit and the caller's int may
        // be different non-zero values.
        if (byIdentification != 0 && ((entry.m_flags & CItem::FLAG_IDENTIFIED) != 0) != (identified != 0)) continue;
        return static_cast<int32_t>(index);
    }
    return NOT_FOUND;
}

uint32_t CStore::CurrentHour() {
    const CVanGame* game = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pObjectGame : nullptr;
    const uint32_t time = game != nullptr ? game->m_worldTimer.m_gameTime : 0;
    // The hour stays in 0..65535, so hour 65536 reads as 0 again. Without a game it is 0.
    return (time / CTimerWorld::TIMESCALE_MSEC_PER_HOUR) % 65536;
}

// Fills item from the entry without taking one from stock, which is left to RemoveItem. On a
// return of 0 for a valid index, item may already have been bound to the entry's name.
int CStore::GetItem(int index, CItem& item) {
    if (index < 0 || index >= GetItemCount()) return 0;
    const CStoreFileItem entry = m_items[static_cast<size_t>(index)];
    item.SetResRef(entry.m_itemId);
    item.LoadUsability();
    uint16_t wear = entry.m_wear;
    // A wear of 300 means hour 45: the item has expired once the current hour is 45 or later.
    if (entry.m_wear > WEAR_EXPIRY_BASE && static_cast<uint32_t>(entry.m_wear - WEAR_EXPIRY_BASE) <= CurrentHour()) {
        const CResRef usedUp = item.GetUsedUpItemId();
        if (usedUp.IsValid()) {
            item.SetResRef(usedUp);
            item.LoadUsability();
            // Wear 0 is below the expiry base, so the replacement does not count as expired in
            // turn.
            wear = 0;
        } else {
            CStoreFileItem& stored = m_items[static_cast<size_t>(index)];
            // With nothing to turn into, one unit of a finite stock is lost per call and the call
            // fails. If that was the last unit, the entry is dropped and later indexes move down.
            if ((stored.m_nStoreFlags & ENTRY_INFINITE) == 0 && stored.m_nInStock > 0) --stored.m_nInStock;
            CompressItems();
            return 0;
        }
    }
    if (!item.GetResRef().IsValid()) return 0;
    item.m_wear = wear;
    item.m_flags = entry.m_flags;
    // Items that need no lore and those from endless stock come out identified, whatever the
    // entry's flags say.
    if (item.GetLoreValue() == 0 || (entry.m_nStoreFlags & ENTRY_INFINITE) != 0) item.m_flags |= CItem::FLAG_IDENTIFIED;
    uint16_t* counts[3] = {&item.m_useCount1, &item.m_useCount2, &item.m_useCount3};
    for (int ability = 0; ability < 3; ++ability) {
        uint16_t count = entry.m_usageCount[ability];
        // A stored 0 becomes 1 outside a bag; a bag hands the count back as stored.
        if (!IsBag() && count == 0) count = 1;
        *counts[ability] = count;
    }
    return 1;
}

// Returns the index of the entry that took the item, merging into the first match or else
// appending. An item without a name gives 0, which is also a valid index, so callers must test the
// name themselves.
int CStore::AddItem(CItem& item) {
    if (!item.GetResRef().IsValid()) return 0;
    const bool stacks = Stacks(item);
    const bool bag = IsBag();
    for (size_t index = 0; index < m_items.size(); ++index) {
        CStoreFileItem& entry = m_items[index];
        if (entry.m_itemId != item.GetResRef()) continue;
        // A shop merges by name alone. A bag also needs equal flags and charges, so that items in
        // different states keep separate entries.
        if (bag) {
            if (entry.m_flags != item.m_flags) continue;
            bool same = true;
            // Usages without a maximum are ignored, and a stored count of 0 is compared as 1.
            for (int ability = 0; ability < 3 && same; ++ability)
                if (item.GetMaxUsageCount(ability) != 0 &&
                    std::max<uint16_t>(1, entry.m_usageCount[ability]) != Count(item, ability))
                    same = false;
            if (!same) continue;
        }
        if ((entry.m_nStoreFlags & ENTRY_INFINITE) == 0) {
            const uint32_t per = std::max<uint16_t>(1, entry.m_usageCount[0]);
            const uint32_t units = stacks ? UnitsOf(Count(item, 0), per) : 1;
            // The sum stops at the 32-bit limit instead of wrapping to a small stock.
            entry.m_nInStock =
                static_cast<uint32_t>(std::min<uint64_t>(uint64_t(entry.m_nInStock) + units, 0xFFFFFFFFu));
            // The merged entry takes the lower wear for all its units: 300 and 310 give 300, so
            // they expire at hour 45, not 55.
            entry.m_wear = std::min(entry.m_wear, item.m_wear);
            if (OnePiecePerUnit(item)) entry.m_usageCount[0] = 1;
        }
        return static_cast<int>(index);
    }
    const uint32_t pieces = stacks ? Count(item, 0) : 1;
    uint32_t per = 1;
    // Outside a bag a stacking item of no value is counted in full stacks: 45 pieces with a stack
    // limit of 20 become 3 units.
    if (!bag && stacks && item.GetBaseValue() == 0) per = std::max<uint16_t>(1, item.GetMaxStackable());
    CStoreFileItem entry;
    entry.m_itemId = item.GetResRef();
    entry.m_wear = item.m_wear;
    entry.m_usageCount[0] = static_cast<uint16_t>(per);
    entry.m_flags = item.m_flags;
    entry.m_nInStock = UnitsOf(pieces, per);
    for (int ability = 0; ability < 3; ++ability) {
        const uint16_t maximum = item.GetMaxUsageCount(ability);
        // A shop records full charges, whatever the item had left; a bag records the item's own.
        if (maximum != 0) entry.m_usageCount[ability] = bag ? Count(item, ability) : maximum;
    }
    // Has to follow the loop, which may have put a maximum in count 0. Five potions become 5 units
    // of one piece, and a stack with count 0 still becomes 1 unit.
    if (OnePiecePerUnit(item)) {
        entry.m_usageCount[0] = 1;
        entry.m_nInStock = std::max<uint32_t>(1, pieces);
    }
    m_items.push_back(entry);
    return static_cast<int>(m_items.size() - 1);
}

int CStore::AddItemExt(CItem& item, uint32_t flags) {
    const int index = AddItem(item);
    // The name is tested again because AddItem answers 0 for a nameless item, and index 0 would
    // then change an unrelated entry.
    if ((flags & ADD_EXT_CHANGE) != 0 && item.GetResRef().IsValid() && index >= 0 && index < GetItemCount()) {
        CStoreFileItem& entry = m_items[static_cast<size_t>(index)];
        // Endless stock replaces the entry's other store flags. Otherwise the stock is set, not
        // added to, and rounds down: 25 pieces at 20 per unit give 1.
        if ((flags & ADD_EXT_INFINITE) != 0)
            entry.m_nStoreFlags = ENTRY_INFINITE;
        else
            entry.m_nInStock = Count(item, 0) / std::max<uint16_t>(1, entry.m_usageCount[0]);
    }
    return index;
}

int CStore::RemoveItem(int index, int clear) {
    if (index < 0 || index >= GetItemCount()) return 0;
    CStoreFileItem& entry = m_items[static_cast<size_t>(index)];
    if (clear != 0) {
        entry.m_nInStock = 0;
        // The endless bit has to go too, or CompressItems would keep the entry.
        entry.m_nStoreFlags &= ~ENTRY_INFINITE;
        return 1;
    }
    if ((entry.m_nStoreFlags & ENTRY_INFINITE) != 0) return 1;
    // Keeps the unsigned stock from wrapping below 0.
    if (entry.m_nInStock == 0) return 0;
    --entry.m_nInStock;
    return 1;
}

void CStore::ReplaceItem(int index, const CResRef& name) {
    if (index < 0 || index >= GetItemCount()) return;
    // Only the name changes: wear, flags, usage counts and stock carry over to the new item.
    m_items[static_cast<size_t>(index)].m_itemId = name;
}

void CStore::CompressItems() {
    m_items.erase(std::remove_if(m_items.begin(), m_items.end(),
                                 [](const CStoreFileItem& entry) {
                                     return entry.m_nInStock == 0 && (entry.m_nStoreFlags & ENTRY_INFINITE) == 0;
                                 }),
                  m_items.end());
}

// -- Prices and trade.

namespace {

constexpr uint16_t TYPE_AMULET = 1;
constexpr uint16_t TYPE_RING = 10;
constexpr uint16_t TYPE_GEM = 34;
constexpr uint32_t STORE_FLAG_IDENTIFIES_ALL = 0x80;
constexpr uint32_t STORE_FLAG_FIXED_PRICES = 0x2000;
constexpr short NEUTRAL_REPUTATION = 10;

} // namespace

// Values the item by its pieces or its remaining charges, then applies the adjusted sell markup. A
// base value of 100 with 5 of 10 charges left is worth 50 and, at a markup of 150, costs 75.
uint32_t CStore::GetItemBuyValue(CItem& item, uint8_t charisma, short reputation) const {
    if (!item.GetResRef().IsValid()) return 0;
    uint64_t value = item.GetBaseValue();
    if (Stacks(item)) {
        value *= Count(item, 0);
    } else {
        uint64_t maximum = 0;
        uint64_t current = 0;
        for (int usage = 0; usage < 3; ++usage) {
            const uint16_t most = item.GetMaxUsageCount(usage);
            if (most == 0) continue;
            maximum += most;
            current += Count(item, usage);
        }
        // Multiplies before dividing, since 5 / 10 alone would give 0. An item without charges
        // keeps its full value.
        if (maximum > 0) value = value * current / maximum;
    }
    unsigned int markup = GetSellMarkup();
    const CVanGame* game = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pObjectGame : nullptr;
    // A fixed-price store puts 10 in place of the reputation; charisma is still passed on.
    const short standing = (HeaderU32(FLAGS_AT) & STORE_FLAG_FIXED_PRICES) != 0 ? NEUTRAL_REPUTATION : reputation;
    if (game != nullptr) game->m_ruleTables.AdjustStoreMarkup(charisma, standing, markup);
    // 64 bits: a dear item at a steep markup overflows 32.
    const uint64_t price = std::min<uint64_t>(value * markup / 100, 0xFFFFFFFFu);
    // A shop asks at least 1 even when the division rounds down to 0; a bag may ask nothing.
    return static_cast<uint32_t>(std::max<uint64_t>(price, IsBag() ? 0 : 1));
}

uint32_t CStore::GetItemSellValue(CItem& item) const {
    if (!item.GetResRef().IsValid()) return 0;
    const uint32_t buyMarkup = GetBuyMarkup();
    // An unidentified item brings 1 whatever its value, or 0 when the buy markup is 0.
    if ((item.m_flags & CItem::FLAG_IDENTIFIED) == 0) return std::min<uint32_t>(1, buyMarkup);
    uint64_t value = item.GetBaseValue();
    if (value == 0) return 0;
    const uint16_t type = item.GetItemType();
    int64_t percent = buyMarkup;
    // Amulets, rings and gems skip this block, so the stock already held does not lower their
    // price.
    if (type != TYPE_AMULET && type != TYPE_RING && type != TYPE_GEM) {
        // The lower of the two, so that the floor can never lift the price above the store's own
        // buy markup.
        const int64_t floor = std::min<uint32_t>(buyMarkup, MINIMUM_MARKDOWN);
        bool infinite = false;
        uint64_t pieces = 0;
        for (const CStoreFileItem& entry : m_items) {
            if (entry.m_itemId != item.GetResRef()) continue;
            if ((entry.m_nStoreFlags & ENTRY_INFINITE) != 0) {
                infinite = true;
                break;
            }
            // Stock is counted in pieces, not units: 3 units of 20 arrows weigh as 60.
            pieces += static_cast<uint64_t>(entry.m_nInStock) *
                      (Stacks(item) ? std::max<uint16_t>(1, entry.m_usageCount[0]) : 1);
        }
        if (infinite) {
            percent = floor;
        } else {
            // Signed, with its floor: a large stock must not wrap the percentage round.
            const uint64_t cut = std::min<uint64_t>(pieces * GetDepreciation(), uint64_t(1) << 40);
            // With a buy markup of 50 and a depreciation of 5, 4 pieces in stock give 50 - 20 = 30
            // percent; 20 pieces would cut 100, so the floor applies.
            percent = std::max<int64_t>(floor, static_cast<int64_t>(buyMarkup) - static_cast<int64_t>(cut));
        }
    }
    // Stacks are left out, and their count is not multiplied in either, so the result for a stack
    // is the price of one piece.
    if (!Stacks(item)) {
        uint64_t maximum = 0;
        uint64_t current = 0;
        for (int usage = 0; usage < 3; ++usage) {
            const uint16_t most = item.GetMaxUsageCount(usage);
            if (most == 0) continue;
            const Item_ability_st* ability = item.GetAbility(usage);
            const bool recharges = ability != nullptr &&
                                   (CItemAbilityFields::Of(*ability).m_flags & CItemAbilityFields::FLAG_RECHARGES) != 0;
            maximum += most;
            // A usage that recharges counts as full, so spending it does not lower the price.
            current += recharges ? most : Count(item, usage);
        }
        if (maximum > 0) value = value * current / maximum;
    }
    const uint64_t price = std::min<uint64_t>(value * static_cast<uint64_t>(percent) / 100, 0xFFFFFFFFu);
    return static_cast<uint32_t>(std::max<uint64_t>(price, IsBag() ? 0 : 1));
}

bool CStore::Buys(uint16_t type) const {
    return std::find(m_boughtTypes.begin(), m_boughtTypes.end(), type) != m_boughtTypes.end();
}

bool CStore::IsValidSellType(CItem& item) const {
    if (!item.GetResRef().IsValid()) return false;
    const uint16_t type = item.GetItemType();
    // Refused before the list is asked, so a bag never takes another bag even when its bought
    // types include them.
    if (IsBag() && type == ITEM_TYPE_BAG) return false;
    return Buys(type);
}

bool CStore::IsValidIdentifyType(CItem& item) const {
    if (!item.GetResRef().IsValid()) return false;
    const bool identifiable = (item.m_flags & CItem::FLAG_IDENTIFIED) == 0 && item.GetLoreValue() <= GetLore();
    // The flag waives only the list of bought types; the item must still be unidentified and
    // within the store's lore.
    if ((HeaderU32(FLAGS_AT) & STORE_FLAG_IDENTIFIES_ALL) != 0 && identifiable) return true;
    return Buys(item.GetItemType()) && identifiable;
}

int CStore::GetDrink(int index, uint32_t& name, uint32_t& price, uint32_t& rumourChance) const {
    // On a return of 0 the output arguments are left unchanged.
    if (index < 0 || index >= static_cast<int>(m_drinks.size())) return 0;
    CByteReader record(m_drinks[static_cast<size_t>(index)].data(), DRINK_SIZE);
    // The three numbers follow the first 8 bytes of the record and must be read in this order.
    record.Seek(8);
    name = record.U32();
    price = record.U32();
    rumourChance = record.U32();
    return 1;
}

int CStore::GetSpell(int index, CResRef& spell, uint32_t& price) const {
    if (index < 0 || index >= static_cast<int>(m_spells.size())) return 0;
    CByteReader record(m_spells[static_cast<size_t>(index)].data(), SPELL_SIZE);
    uint8_t name[8];
    // The price directly follows the 8 name bytes, so the name has to be read first.
    record.Read(name, sizeof(name));
    spell = CResRef(name);
    price = record.U32();
    return 1;
}

CStoreFile::CStoreFile(const CResRef& name) { SetResRef(name); }

// The bytes belong to the resource, so callers must not free them.
const uint8_t* CStoreFile::GetData() const {
    CResStore* res = GetRes();
    return res != nullptr ? static_cast<const uint8_t*>(res->Demand()) : nullptr;
}

// GetData runs first because a non-null result proves that GetRes() can be used.
uint32_t CStoreFile::GetDataSize() const { return GetData() != nullptr ? GetRes()->m_nSize : 0; }
