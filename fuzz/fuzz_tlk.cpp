// Reads arbitrary bytes as a string-table file: every entry the reader hands out must name
// a text inside the bytes, and token substitution runs over each text; sanitizers catch
// any read outside them.
#include <cstdint>
#include <cstdlib>

#include "core/QuTlkTbl.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static CTlkTable* table = [] {
        CTlkTable* made = new CTlkTable();
        made->m_tokens["CHARNAME"] = "Val";
        return made;
    }();
    uint32_t count = quTlkEntryCount(data, size);
    // The header may announce millions; the reader refuses those past the end anyway.
    for (uint32_t i = 0; i < count && i < 4096; ++i) {
        CTlkEntry entry;
        if (!quTlkReadEntry(data, size, i, entry) || entry.text == nullptr) continue;
        const char* bytes = reinterpret_cast<const char*>(data);
        if (entry.text < bytes || entry.textLength > static_cast<size_t>(bytes + size - entry.text)) std::abort();
        CString text(entry.text, static_cast<int>(entry.textLength));
        table->ParseStr(text, entry.flags);
    }
    return 0;
}
