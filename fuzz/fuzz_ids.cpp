// Parses arbitrary bytes as an IDS list in both modes and looks its entries up again by id
// and by name; sanitizers catch any access outside the by-id array.
#include "rules/caiidlist.h"

#include <cstdint>
#include <initializer_list>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    for (int byId : {0, 1}) {
        CAIIdList list;
        list.LoadText(reinterpret_cast<const char*>(data), size, byId);
        for (POSITION pos = list.m_entries.GetHeadPosition(); pos != nullptr;) {
            const CAIId* entry = list.m_entries.GetNext(pos);
            if (list.Find(entry->m_shortName, 1) == nullptr || (list.Find(entry->m_id) == nullptr && byId == 0))
                __builtin_trap();
        }
    }
    return 0;
}
