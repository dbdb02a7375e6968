// Reads arbitrary bytes as a BIFF archive: the header, then every entry its tables hold,
// the way a demand locates a resource. Every location found must lie inside the bytes.
#include <cstdint>
#include <cstdlib>

#include "core/QuDimmPrivate.h"

namespace {

void Check(const uint8_t* data, size_t size, const CBiffHeader& header, uint32_t locator) {
    CBiffLocation location;
    const uint8_t* tables = data + header.tableOffset;
    if (!quLocateBiffEntry(tables, size - header.tableOffset, header, locator, static_cast<int64_t>(size), location))
        return;
    if (location.offset < 0 || static_cast<uint64_t>(location.offset) + location.length > size) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CBiffHeader header;
    if (!quParseBiffHeader(data, size, static_cast<int64_t>(size), header)) return 0;
    // Every file index up to one past the count, then every tileset number the same way.
    for (uint32_t locator = 0; locator <= header.numFiles && locator < 0x4000; ++locator)
        Check(data, size, header, locator);
    for (uint32_t tileset = 1; tileset <= header.numTiles + 1 && tileset < 64; ++tileset)
        Check(data, size, header, tileset << 14);
    return 0;
}
