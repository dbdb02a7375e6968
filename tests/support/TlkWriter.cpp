/*
 * Collects strings in memory and serialises them as string-table and override files. Adding
 * appends to a list, and a build walks that list in order without changing it, so a writer can be
 * extended and built again. Offsets are written before the texts they point to, which works
 * because both passes use the same order. The two halves of the older format are built separately
 * and agree because both count blocks with the same helper.
 */
#include "TlkWriter.h"

#include "ByteWriter.h"

#include <algorithm>

uint32_t CTlkWriter::Add(uint16_t flags, std::string_view text, std::string_view sound, int32_t volumeVariance,
                         int32_t pitchVariance) {
    m_entries.push_back(Entry{flags, std::string(text), std::string(sound), volumeVariance, pitchVariance});
    return static_cast<uint32_t>(m_entries.size() - 1);
}

bool CTlkWriter::SetSound(uint32_t reference, std::string_view sound) {
    if (reference >= m_entries.size()) return false;
    m_entries[reference].sound = std::string(sound);
    m_entries[reference].flags |= SOUND;
    return true;
}

std::vector<unsigned char> CTlkWriter::Build() const {
    CByteWriter out;
    out.Bytes("TLK V1  ");
    out.U16(0); // language
    out.U32(static_cast<uint32_t>(m_entries.size()));
    // The texts start right after the entry table: two entries give 18 + 2 * 26 = 70.
    out.U32(static_cast<uint32_t>(ENTRIES_OFFSET + m_entries.size() * ENTRY_SIZE));
    uint32_t textOffset = 0;
    for (const Entry& entry : m_entries) {
        out.U16(entry.flags);
        out.Fixed(entry.sound, 8);
        out.I32(entry.volumeVariance);
        out.I32(entry.pitchVariance);
        out.U32(textOffset);
        out.U32(static_cast<uint32_t>(entry.text.size()));
        // Texts are packed without terminators, so "abc" followed by "de" gives offsets 0 and 3.
        textOffset += static_cast<uint32_t>(entry.text.size());
    }
    for (const Entry& entry : m_entries)
        out.Bytes(entry.text);
    return out.Data();
}

COverrideWriter& COverrideWriter::Add(uint32_t reference, std::string_view text) {
    m_entries.emplace_back(reference, std::string(text));
    return *this;
}

std::vector<unsigned char> COverrideWriter::Build() const {
    CByteWriter out;
    out.Bytes("TLK ");
    out.U32(2);
    out.U32(0); // reserved
    out.U32(static_cast<uint32_t>(m_entries.size()));
    out.U32(static_cast<uint32_t>(ENTRIES_OFFSET));
    // Offsets count from the start of the entries, so the first text lies just past the table, at
    // 16 for two entries.
    uint32_t textOffset = static_cast<uint32_t>(m_entries.size() * ENTRY_SIZE);
    for (const auto& [reference, text] : m_entries) {
        out.U32(reference);
        out.U32(textOffset);
        textOffset += static_cast<uint32_t>(text.size() + 1);
    }
    for (const auto& entry : m_entries) {
        out.Bytes(entry.second);
        out.U8(0);
    }
    return out.Data();
}

COldOverrideWriter& COldOverrideWriter::Add(uint32_t reference, std::string_view text) {
    m_entries.emplace_back(reference, std::string(text));
    return *this;
}

namespace {

size_t BlocksFor(const std::string& text) {
    // Rounds up: 512 bytes take one block, 513 take two. An empty text still gets one, so that its
    // entry has a block to point to.
    size_t blocks = (text.size() + COldOverrideWriter::BLOCK_TEXT_SIZE - 1) / COldOverrideWriter::BLOCK_TEXT_SIZE;
    return blocks > 0 ? blocks : 1;
}

} // namespace

std::vector<unsigned char> COldOverrideWriter::BuildToh() const {
    CByteWriter out;
    out.Bytes("TLK ");
    out.U32(1);
    out.U32(0);
    out.U32(static_cast<uint32_t>(m_entries.size()));
    out.U32(static_cast<uint32_t>(ENTRIES_OFFSET));
    size_t block = 0;
    for (const auto& [reference, text] : m_entries) {
        out.U32(reference);
        out.Zeros(ENTRY_BLOCK - 4);
        out.U32(static_cast<uint32_t>(BlockOffset(block)));
        block += BlocksFor(text);
    }
    return out.Data();
}

std::vector<unsigned char> COldOverrideWriter::BuildTot() const {
    CByteWriter out;
    size_t block = 0;
    for (const auto& entry : m_entries) {
        const std::string& text = entry.second;
        size_t blocks = BlocksFor(text);
        for (size_t i = 0; i < blocks; ++i, ++block) {
            out.Zeros(BLOCK_TEXT);
            std::string_view part = std::string_view(text).substr(std::min(text.size(), i * BLOCK_TEXT_SIZE));
            out.Fixed(part.substr(0, BLOCK_TEXT_SIZE), BLOCK_TEXT_SIZE);
            // A 600-byte text starting at block 0 links to offset 524; block 1 holds the other 88
            // bytes and ends the chain.
            out.U32(i + 1 < blocks ? static_cast<uint32_t>(BlockOffset(block + 1)) : 0xFFFFFFFFu);
        }
    }
    return out.Data();
}
