/*
 * Puts one resource into an archive, then enters it in the key file under the number the archive
 * gives back. Types other than TYPE_TIS go in as they are; a tileset is checked and cut into
 * pieces of equal length behind its header. Every refusal comes before the first write, so a
 * failed call leaves both writers untouched.
 */
#include "sample_archive.h"

#include <string>
#include <vector>

#include "core/ByteReader.h"

namespace {

constexpr uint16_t TYPE_TIS = 1003;
constexpr size_t TIS_HEADER_SIZE = 24;
// Bits 19..14 of a locator number the tileset from 1.
constexpr uint32_t MAX_TILESETS = 63;

} // namespace

bool AddArchiveResource(CKeyFileWriter& key, CBiffWriter& archive, uint32_t archiveIndex, std::string_view name,
                        uint16_t type, std::string_view data) {
    if (type != TYPE_TIS) {
        const uint32_t file = archive.AddFile(data, type);
        key.AddResource(name, type, CKeyFileWriter::Locator(archiveIndex, file));
        return true;
    }
    CByteReader reader(data.data(), data.size());
    const uint8_t* signature = reader.Bytes(8);
    const uint32_t count = reader.U32();
    const uint32_t size = reader.U32();
    const uint32_t headerSize = reader.U32();
    // The product is taken in 64 bits: 65536 tiles of 65536 bytes would wrap to 0 in 32 and seem
    // to fit.
    if (reader.Failed() || std::string_view(reinterpret_cast<const char*>(signature), 8) != "TIS V1  " ||
        headerSize != TIS_HEADER_SIZE || size == 0 || !reader.Contains(TIS_HEADER_SIZE, uint64_t{count} * size))
        return false;
    std::vector<std::string> tiles;
    for (uint32_t i = 0; i < count; ++i)
        tiles.emplace_back(data.substr(TIS_HEADER_SIZE + size_t{i} * size, size));
    if (archive.TilesetCount() >= MAX_TILESETS) return false;
    const uint32_t tileset = archive.AddTileset(size, tiles, type);
    key.AddResource(name, type, CKeyFileWriter::Locator(archiveIndex, 0, tileset));
    return true;
}
