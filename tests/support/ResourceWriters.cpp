/*
 * Collects archives, resources, files and tilesets in memory and serialises them into KEY and BIFF
 * images on demand. The Add calls append to lists, and the order of those calls fixes the indices
 * they return and the order of entries and data. Build writes the tables before the data they
 * point to, so it computes offsets from the list sizes. The offset helpers repeat that arithmetic
 * for the current lists, so ask for offsets only after the last Add.
 */
#include "ResourceWriters.h"

#include "ByteWriter.h"

uint32_t CKeyFileWriter::AddBif(std::string_view path) {
    m_bifs.emplace_back(path);
    return static_cast<uint32_t>(m_bifs.size() - 1);
}

CKeyFileWriter& CKeyFileWriter::AddResource(std::string_view name, uint16_t type, uint32_t locator) {
    m_resources.push_back(Resource{std::string(name), type, locator});
    return *this;
}

// One path "data/base.bif" (13 characters) gives 24 + 12 + 14 = 50; the extra byte is the path's
// terminator.
size_t CKeyFileWriter::ResourceTableOffset() const {
    size_t offset = BIF_TABLE_OFFSET + m_bifs.size() * BIF_ENTRY_SIZE;
    for (const std::string& bif : m_bifs)
        offset += bif.size() + 1;
    return offset;
}

std::vector<unsigned char> CKeyFileWriter::Build() const {
    CByteWriter out;
    out.Bytes("KEY V1  ");
    out.U32(static_cast<uint32_t>(m_bifs.size()));
    out.U32(static_cast<uint32_t>(m_resources.size()));
    out.U32(static_cast<uint32_t>(BIF_TABLE_OFFSET));
    out.U32(static_cast<uint32_t>(ResourceTableOffset()));

    // Must advance exactly as the path loop below writes, terminator included, or later entries
    // point into the wrong path.
    size_t nameOffset = BIF_TABLE_OFFSET + m_bifs.size() * BIF_ENTRY_SIZE;
    for (const std::string& bif : m_bifs) {
        out.U32(0); // archive length, not read
        out.U32(static_cast<uint32_t>(nameOffset));
        out.U16(static_cast<uint16_t>(bif.size() + 1));
        out.U16(0); // location flags
        nameOffset += bif.size() + 1;
    }
    for (const std::string& bif : m_bifs) {
        out.Bytes(bif);
        out.U8(0);
    }
    for (const Resource& resource : m_resources) {
        out.Fixed(resource.name, 8);
        out.U16(resource.type);
        out.U32(resource.locator);
    }
    return out.Data();
}

uint32_t CBiffWriter::AddFile(std::string_view data, uint16_t type) {
    m_files.push_back(Entry{std::string(data), type, 0, 1});
    return static_cast<uint32_t>(m_files.size() - 1);
}

// The tiles are joined without separators, so a reader finds them by multiples of tileSize; their
// lengths aren't checked here.
uint32_t CBiffWriter::AddTileset(uint32_t tileSize, const std::vector<std::string>& tiles, uint16_t type) {
    std::string data;
    for (const std::string& tile : tiles)
        data += tile;
    m_tilesets.push_back(Entry{data, type, tileSize, static_cast<uint32_t>(tiles.size())});
    return static_cast<uint32_t>(m_tilesets.size());
}

size_t CBiffWriter::DataStart() const {
    return TABLE_OFFSET + m_files.size() * FILE_ENTRY_SIZE + m_tilesets.size() * TILE_ENTRY_SIZE;
}

// Passing the number of files gives the end of the file data, where the first tileset's data
// starts.
size_t CBiffWriter::FileDataOffset(uint32_t file) const {
    size_t offset = DataStart();
    for (uint32_t i = 0; i < file; ++i)
        offset += m_files[i].data.size();
    return offset;
}

std::vector<unsigned char> CBiffWriter::Build() const {
    CByteWriter out;
    out.Bytes("BIFFV1  ");
    out.U32(static_cast<uint32_t>(m_files.size()));
    out.U32(static_cast<uint32_t>(m_tilesets.size()));
    out.U32(static_cast<uint32_t>(TABLE_OFFSET));

    // Runs on through both entry loops, so the data must follow in the same order: all files, then
    // all tilesets.
    size_t dataOffset = DataStart();
    for (size_t i = 0; i < m_files.size(); ++i) {
        out.U32(static_cast<uint32_t>(i)); // locator, not read
        out.U32(static_cast<uint32_t>(dataOffset));
        out.U32(static_cast<uint32_t>(m_files[i].data.size()));
        out.U16(m_files[i].type);
        out.U16(0);
        dataOffset += m_files[i].data.size();
    }
    for (size_t i = 0; i < m_tilesets.size(); ++i) {
        // Tileset numbers start at 1 and sit above the 14 file bits: the first entry gets 0x4000,
        // the second 0x8000.
        out.U32(static_cast<uint32_t>((i + 1) << 14)); // locator, not read
        out.U32(static_cast<uint32_t>(dataOffset));
        out.U32(m_tilesets[i].tileCount);
        out.U32(m_tilesets[i].tileSize);
        out.U16(m_tilesets[i].type);
        out.U16(0);
        dataOffset += m_tilesets[i].data.size();
    }
    for (const Entry& file : m_files)
        out.Bytes(file.data);
    for (const Entry& tileset : m_tilesets)
        out.Bytes(tileset.data);
    return out.Data();
}

// Lowest byte first: 0x01020304 is stored as 04 03 02 01. The checked at() throws
// std::out_of_range past the end, after any earlier bytes were already changed.
void PatchU32(std::vector<unsigned char>& bytes, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes.at(at + i) = static_cast<unsigned char>(value >> (8 * i));
}
