// Little-endian byte builder for binary fixtures. Every format writer of the test kit
// is written on top of it, so a format's layout is spelled out in one place.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

class CByteWriter {
  public:
    CByteWriter& U8(uint8_t value);
    CByteWriter& U16(uint16_t value);
    CByteWriter& U32(uint32_t value);
    CByteWriter& I32(int32_t value) { return U32(static_cast<uint32_t>(value)); }
    // Raw bytes, no terminator.
    CByteWriter& Bytes(std::string_view bytes);
    CByteWriter& Bytes(const std::vector<unsigned char>& bytes);
    // A text padded with zero bytes (or cut) to exactly width bytes: 8 for resource names.
    CByteWriter& Fixed(std::string_view text, size_t width);
    CByteWriter& Zeros(size_t count);

    size_t Size() const { return m_bytes.size(); }
    // Overwrites 4 bytes already written, for offsets known only later.
    void PatchU32(size_t at, uint32_t value);

    const std::vector<unsigned char>& Data() const { return m_bytes; }
    std::string_view View() const {
        return std::string_view(reinterpret_cast<const char*>(m_bytes.data()), m_bytes.size());
    }

  private:
    std::vector<unsigned char> m_bytes;
};
