// Key files and BIFF archives for resource-manager fixtures. The two formats' layouts are
// written here and nowhere else in the tests; a test that needs a damaged file builds a
// good one and patches the bytes at the offsets named below.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// A key file ("KEY V1  "): a 24-byte header, the BIF entries (12 bytes each) from
// BIF_TABLE_OFFSET on, their zero-terminated paths behind them, then the resource entries
// (14 bytes each).
class CKeyFileWriter {
  public:
    static constexpr size_t HEADER_BIF_COUNT = 8;
    static constexpr size_t HEADER_RESOURCE_COUNT = 12;
    static constexpr size_t HEADER_BIF_TABLE = 16;
    static constexpr size_t HEADER_RESOURCE_TABLE = 20;
    static constexpr size_t BIF_TABLE_OFFSET = 24;
    static constexpr size_t BIF_ENTRY_SIZE = 12;
    static constexpr size_t RESOURCE_ENTRY_SIZE = 14;

    // archive in bits 31..20, tileset (counted from 1, 0 for a plain file) in 19..14, file in 13..0.
    static uint32_t Locator(uint32_t archive, uint32_t file, uint32_t tileset = 0) {
        return (archive << 20) | ((tileset & 0x3F) << 14) | (file & 0x3FFF);
    }

    // Adds an archive path as stored ("data/base.bif"); returns its index.
    uint32_t AddBif(std::string_view path);
    // Adds a resource entry; the name is cut or zero-padded to 8 bytes.
    CKeyFileWriter& AddResource(std::string_view name, uint16_t type, uint32_t locator);

    std::vector<unsigned char> Build() const;
    // Offset of the first resource entry in what Build returns.
    size_t ResourceTableOffset() const;

  private:
    struct Resource {
        std::string name;
        uint16_t type;
        uint32_t locator;
    };
    std::vector<std::string> m_bifs;
    std::vector<Resource> m_resources;
};

// A BIFF archive ("BIFFV1  "): a 20-byte header, the file entries (16 bytes each) from
// offset 20 on, the tileset entries (20 bytes each) right behind them, then the data.
class CBiffWriter {
  public:
    static constexpr size_t HEADER_FILE_COUNT = 8;
    static constexpr size_t HEADER_TILE_COUNT = 12;
    static constexpr size_t HEADER_TABLE_OFFSET = 16;
    static constexpr size_t TABLE_OFFSET = 20;
    static constexpr size_t FILE_ENTRY_SIZE = 16;
    static constexpr size_t TILE_ENTRY_SIZE = 20;

    // Adds a plain file; returns its file index.
    uint32_t AddFile(std::string_view data, uint16_t type = 0);
    // Adds a tileset of tiles.size() tiles of tileSize bytes each (every tile must have
    // that size); returns its tileset number, counted from 1 as locators count them.
    uint32_t AddTileset(uint32_t tileSize, const std::vector<std::string>& tiles, uint16_t type = 1003);
    size_t TilesetCount() const { return m_tilesets.size(); }

    std::vector<unsigned char> Build() const;
    // Offsets, in what Build returns, of a file entry, a tileset entry (by number from 1)
    // and a file's data.
    size_t FileEntryOffset(uint32_t file) const { return TABLE_OFFSET + file * FILE_ENTRY_SIZE; }
    size_t TileEntryOffset(uint32_t tileset) const {
        return TABLE_OFFSET + m_files.size() * FILE_ENTRY_SIZE + (tileset - 1) * TILE_ENTRY_SIZE;
    }
    size_t FileDataOffset(uint32_t file) const;

  private:
    struct Entry {
        std::string data;
        uint16_t type;
        uint32_t tileSize; // 0 for a plain file
        uint32_t tileCount;
    };
    size_t DataStart() const;
    std::vector<Entry> m_files;
    std::vector<Entry> m_tilesets;
};

// Overwrites 4 little-endian bytes of a built file, for damaged variants.
void PatchU32(std::vector<unsigned char>& bytes, size_t at, uint32_t value);
