// String-table files ("TLK ") and the string override files (toh and tot) for string-table
// fixtures. The layouts are written here and nowhere else in the tests; a test that needs a
// damaged file builds a good one and patches the bytes at the offsets named below.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// A string table: an 18-byte header ("TLK ", "V1  ", language, entry count at
// HEADER_COUNT, string data offset at HEADER_STRINGS), the entries (26 bytes each) from
// ENTRIES_OFFSET on, then the texts in entry order.
class CTlkWriter {
  public:
    static constexpr size_t HEADER_COUNT = 10;
    static constexpr size_t HEADER_STRINGS = 14;
    static constexpr size_t ENTRIES_OFFSET = 18;
    static constexpr size_t ENTRY_SIZE = 26;
    // Within an entry: the text's offset (from the string data) and length.
    static constexpr size_t ENTRY_TEXT_OFFSET = 18;
    static constexpr size_t ENTRY_TEXT_LENGTH = 22;

    static constexpr uint16_t TEXT = 0x1;
    static constexpr uint16_t SOUND = 0x2;
    static constexpr uint16_t TOKENS = 0x4;

    // Adds an entry; returns its string reference (its index).
    uint32_t Add(uint16_t flags, std::string_view text, std::string_view sound = "", int32_t volumeVariance = 0,
                 int32_t pitchVariance = 0);
    // An entry with a text and nothing else.
    uint32_t AddText(std::string_view text) { return Add(TEXT, text); }

    // Gives an entry its spoken sound (and the sound flag); false when there is no such entry.
    bool SetSound(uint32_t reference, std::string_view sound);
    std::vector<unsigned char> Build() const;
    size_t EntryOffset(uint32_t reference) const { return ENTRIES_OFFSET + reference * ENTRY_SIZE; }

  private:
    struct Entry {
        uint16_t flags;
        std::string text;
        std::string sound;
        int32_t volumeVariance;
        int32_t pitchVariance;
    };
    std::vector<Entry> m_entries;
};

// The current override file (toh version 2): a 20-byte header ("TLK ", version 2, 4
// reserved bytes, entry count at 12, entry offset 20 at 16), entries of 8 bytes (reference,
// text offset counted from byte 20), then the zero-terminated texts in entry order.
class COverrideWriter {
  public:
    static constexpr size_t HEADER_COUNT = 12;
    static constexpr size_t ENTRIES_OFFSET = 20;
    static constexpr size_t ENTRY_SIZE = 8;

    COverrideWriter& Add(uint32_t reference, std::string_view text);
    std::vector<unsigned char> Build() const;

  private:
    std::vector<std::pair<uint32_t, std::string>> m_entries;
};

// The older override pair: a toh index (version 1: the same 20-byte header, entries of 28
// bytes with the reference at 0 and the first block's offset in the tot file at 24) and a
// tot file of 524-byte blocks (8 unused bytes, 512 text bytes, the next block's offset at
// 520; 0xFFFFFFFF ends a chain). Each text takes as many blocks as it needs, in order.
class COldOverrideWriter {
  public:
    static constexpr size_t ENTRIES_OFFSET = 20;
    static constexpr size_t ENTRY_SIZE = 28;
    static constexpr size_t ENTRY_BLOCK = 24;
    static constexpr size_t BLOCK_SIZE = 524;
    static constexpr size_t BLOCK_TEXT = 8;
    static constexpr size_t BLOCK_TEXT_SIZE = 512;
    static constexpr size_t BLOCK_NEXT = 520;

    COldOverrideWriter& Add(uint32_t reference, std::string_view text);
    std::vector<unsigned char> BuildToh() const;
    std::vector<unsigned char> BuildTot() const;
    // The offset in the tot file of block n (counted from 0 over all texts).
    static size_t BlockOffset(size_t block) { return block * BLOCK_SIZE; }

  private:
    std::vector<std::pair<uint32_t, std::string>> m_entries;
};
