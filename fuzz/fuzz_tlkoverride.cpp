// Reads arbitrary bytes as a string override pair: the first byte says where the toh
// bytes end and the tot bytes begin. Every text handed out must be a terminated text;
// a block chain that loops must end.
#include <cstdint>
#include <cstring>

#include "core/QuTlkTblOverride.h"

namespace {

void Store(unsigned int /*reference*/, const char* text, void* context) {
    *static_cast<size_t*>(context) += std::strlen(text);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    size_t split = data[0] * 4u;
    const uint8_t* toh = data + 1;
    size_t tohSize = size - 1 < split ? size - 1 : split;
    size_t texts = 0;
    quParseTlkOverride(toh, tohSize, toh + tohSize, size - 1 - tohSize, Store, &texts);
    return 0;
}
