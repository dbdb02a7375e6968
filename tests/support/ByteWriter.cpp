/*
 * Appends values to the end of one byte vector and returns the writer so calls chain; only
 * PatchU32 rewrites bytes in place.
 */
#include "ByteWriter.h"

CByteWriter& CByteWriter::U8(uint8_t value) {
    m_bytes.push_back(value);
    return *this;
}

CByteWriter& CByteWriter::U16(uint16_t value) {
    // The cast keeps the low 8 bits, so 0x1234 is stored as 0x34, 0x12.
    m_bytes.push_back(static_cast<unsigned char>(value));
    m_bytes.push_back(static_cast<unsigned char>(value >> 8));
    return *this;
}

CByteWriter& CByteWriter::U32(uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8)
        m_bytes.push_back(static_cast<unsigned char>(value >> shift));
    return *this;
}

CByteWriter& CByteWriter::Bytes(std::string_view bytes) {
    m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
    return *this;
}

CByteWriter& CByteWriter::Bytes(const std::vector<unsigned char>& bytes) {
    m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
    return *this;
}

// "FIST" at width 8 gives four letters and four zeros; a text that fills the width gets no
// terminator.
CByteWriter& CByteWriter::Fixed(std::string_view text, size_t width) {
    for (size_t i = 0; i < width; ++i)
        m_bytes.push_back(i < text.size() ? static_cast<unsigned char>(text[i]) : 0);
    return *this;
}

CByteWriter& CByteWriter::Zeros(size_t count) {
    m_bytes.insert(m_bytes.end(), count, 0);
    return *this;
}

// Never grows the buffer: at Size() - 2 only the two low bytes of value are written.
void CByteWriter::PatchU32(size_t at, uint32_t value) {
    for (int i = 0; i < 4 && at + i < m_bytes.size(); ++i)
        m_bytes[at + i] = static_cast<unsigned char>(value >> (8 * i));
}
