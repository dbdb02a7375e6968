// Reads arbitrary bytes as a store file: its header, stock and services, every stock operation
// on what was read, and the store written back and read again. No read may pass the bytes.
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

class CFuzzQuorin : public CQuorin {
  public:
    CRes* AllocResObject(int type) override {
        if (type == CStore::RESOURCE_TYPE) return new CResStore();
        return CQuorin::AllocResObject(type);
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static CFuzzQuorin quorin;
    if (size > 1 << 20) return 0;
    // A copy of exactly size bytes, so that any read past them is caught.
    std::string bytes(reinterpret_cast<const char*>(data), size);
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
        store.CompressItems();
        store.Marshal();
        CStore reread(CResRef("FUZZSTO"));
        sum += static_cast<uint32_t>(reread.GetItemCount()) + reread.GetBuyMarkup();
        g_sink = g_sink + sum;
    }
    dimmResetForTests();
    return 0;
}
