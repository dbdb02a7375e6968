// Reads arbitrary bytes as a store file: its header, stock and services, every stock operation
// on what was read, an item priced, added and taken out, and the store written back and read
// again. No read may pass the bytes.
#include "app/Quorin.h"
#include "core/QuDimm.h"
#include "core/QuDimmPrivate.h"
#include "core/QuResGame.h"
#include "creature/citem.h"
#include "creature/cstore.h"

#include <cstdint>
#include <string>

namespace {

volatile uint32_t g_sink;
constexpr int ITEM_TYPE = 1005;

class CFuzzQuorin : public CQuorin {
  public:
    CRes* AllocResObject(int type) override {
        if (type == CStore::RESOURCE_TYPE) return new CResStore();
        if (type == ITEM_TYPE) return new CResItem();
        return CQuorin::AllocResObject(type);
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static CFuzzQuorin quorin;
    if (size > 1 << 20) return 0;
    // A copy of exactly size bytes, so that any read past them is caught.
    std::string bytes(reinterpret_cast<const char*>(data), size);
    // The item the store trades: a bare item header whose type, value and stack come from the
    // input's first bytes.
    std::string item(0x72, '\0');
    item.replace(0, 8, "ITM V1  ");
    for (size_t k = 0; k < 8 && k < size; ++k)
        item[0x1C + (k < 2 ? k : k + 0x16)] = static_cast<char>(data[k]); // type; value and stack
    CRes* itemRes = dimmGetResObject(CResRef("FUZZITM"), ITEM_TYPE, true);
    dimmServiceFromMemory(itemRes, item.data(), static_cast<int>(item.size()), false, true);
    CRes* res = dimmGetResObject(CResRef("FUZZSTO"), CStore::RESOURCE_TYPE, true);
    dimmServiceFromMemory(res, bytes.data(), static_cast<int>(bytes.size()), false, true);
    {
        CStore store(CResRef("FUZZSTO"));
        uint32_t sum = store.GetStoreType() + store.GetCapacity() + static_cast<uint32_t>(store.GetNumItems());
        for (int index = 0; index < store.GetItemCount() && index < 256; ++index) {
            sum += store.GetItemNumInStock(index) +
                   static_cast<uint32_t>(store.GetItemIndex(store.GetItemId(index), 1, 1));
            CItem item(CResRef(), 0, 0, 0, 0, 0);
            sum += static_cast<uint32_t>(store.GetItem(index, item));
            store.RemoveItem(index, index & 1);
        }
        // An item of the input's first bytes' type, value and stack, priced, added and taken out.
        CItem goods(CResRef("FUZZITM"), static_cast<uint16_t>(size), 0, 0, 0, size & 1);
        sum += store.GetItemBuyValue(goods, static_cast<uint8_t>(size), static_cast<short>(size >> 8)) +
               store.GetItemSellValue(goods) + store.IsValidSellType(goods) + store.IsValidIdentifyType(goods);
        const int added = store.AddItemExt(goods, static_cast<uint32_t>(size & 3));
        CItem taken;
        sum += static_cast<uint32_t>(store.GetItem(added, taken)) + store.GetItemSellValue(taken);
        uint32_t name = 0, price = 0, chance = 0;
        CResRef spell;
        for (int index = 0; index < 4; ++index)
            sum += static_cast<uint32_t>(store.GetDrink(index, name, price, chance) +
                                         store.GetSpell(index, spell, price)) +
                   name + price + chance;
        store.CompressItems();
        store.Marshal();
        CStore reread(CResRef("FUZZSTO"));
        sum += static_cast<uint32_t>(reread.GetItemCount()) + reread.GetBuyMarkup();
        g_sink = g_sink + sum;
    }
    dimmResetForTests();
    return 0;
}
