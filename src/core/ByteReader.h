// CByteReader: the one bounded reader through which every binary format is read. It is a
// byte span with a position; all numbers are little-endian. A read, skip or seek that
// would pass the end of the span fails, returns zero (or null, or an empty result) and
// leaves the reader in an error state that every later operation keeps: a parser reads
// its fields and checks Ok() once. Nothing throws and nothing reads outside the span.
// The reader does not own the bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

class CByteReader {
  public:
    CByteReader() : m_data(nullptr), m_size(0), m_pos(0), m_bError(false) {}
    // A null data pointer with a non-zero size gives a reader in the error state.
    CByteReader(const void* data, size_t size)
        : m_data(static_cast<const uint8_t*>(data)), m_size(data != nullptr ? size : 0), m_pos(0),
          m_bError(data == nullptr && size != 0) {}

    bool Ok() const { return !m_bError; }
    bool Failed() const { return m_bError; }
    size_t Size() const { return m_size; }
    size_t Position() const { return m_pos; }
    size_t Remaining() const { return m_bError ? 0 : m_size - m_pos; }
    const uint8_t* Data() const { return m_data; }

    // True when count bytes from offset lie inside the span (without touching the state).
    bool Contains(size_t offset, size_t count) const { return offset <= m_size && count <= m_size - offset; }

    uint8_t U8() {
        const uint8_t* p = Take(1);
        return p != nullptr ? p[0] : 0;
    }
    uint16_t U16() {
        const uint8_t* p = Take(2);
        return p != nullptr ? static_cast<uint16_t>(p[0] | (p[1] << 8)) : 0;
    }
    uint32_t U32() {
        const uint8_t* p = Take(4);
        if (p == nullptr) return 0;
        return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
               (static_cast<uint32_t>(p[3]) << 24);
    }
    // Big-endian, as PNG stores its numbers.
    uint32_t U32BE() {
        const uint8_t* p = Take(4);
        if (p == nullptr) return 0;
        return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
               (static_cast<uint32_t>(p[2]) << 8) | static_cast<uint32_t>(p[3]);
    }
    uint64_t U64() {
        uint64_t low = U32();
        uint64_t high = U32();
        return m_bError ? 0 : (low | (high << 32));
    }

    // A fixed 8-byte name: copied to out and terminated (out holds 9 bytes); the bytes
    // behind a zero are cleared. On failure out is the empty text.
    bool Name8(char out[9]) {
        const uint8_t* p = Take(8);
        std::memset(out, 0, 9);
        if (p == nullptr) return false;
        for (int i = 0; i < 8 && p[i] != 0; ++i)
            out[i] = static_cast<char>(p[i]);
        return true;
    }
    // count raw bytes copied to dst (zero-filled on failure).
    bool Read(void* dst, size_t count) {
        const uint8_t* p = Take(count);
        if (count == 0) return !m_bError;
        if (p == nullptr) {
            std::memset(dst, 0, count);
            return false;
        }
        std::memcpy(dst, p, count);
        return true;
    }
    // A pointer to the next count bytes inside the span, advancing past them; null on
    // failure (and possibly for count 0: check Ok()).
    const uint8_t* Bytes(size_t count) { return Take(count); }

    bool Skip(size_t count) {
        Take(count);
        return !m_bError;
    }
    // Moves to an absolute position; the end itself is allowed.
    bool Seek(size_t position) {
        if (m_bError || position > m_size) return Fail();
        m_pos = position;
        return true;
    }

    // A reader over [offset, offset + count) of this span, its own position 0. When the
    // range leaves the span, both readers fail.
    CByteReader Sub(size_t offset, size_t count) {
        if (m_bError || !Contains(offset, count)) {
            Fail();
            CByteReader failed;
            failed.m_bError = true;
            return failed;
        }
        return CByteReader(m_data + offset, count);
    }

    // The zero-terminated text starting at offset: it and its terminator must lie inside
    // the span. Returns the text (pointing into the span) or null, setting the error.
    const char* TextAt(size_t offset) {
        if (m_bError || offset >= m_size) {
            Fail();
            return nullptr;
        }
        const void* zero = std::memchr(m_data + offset, 0, m_size - offset);
        if (zero == nullptr) {
            Fail();
            return nullptr;
        }
        return reinterpret_cast<const char*>(m_data + offset);
    }

  private:
    const uint8_t* Take(size_t count) {
        if (m_bError || count > m_size - m_pos) {
            Fail();
            return nullptr;
        }
        const uint8_t* p = m_data + m_pos;
        m_pos += count;
        return p;
    }
    bool Fail() {
        m_bError = true;
        return false;
    }

    const uint8_t* m_data;
    size_t m_size;
    size_t m_pos;
    bool m_bError;
};
