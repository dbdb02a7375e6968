/*
 * Scrambles and unscrambles text inside the caller's own buffer. XOR undoes itself, so both
 * directions share ApplyKey. The key index counts from the first text byte and leaves the marker
 * out, so the key has to run while the text sits at the front of the buffer: after the marker is
 * removed, or before it is added.
 */
#include "core/CCrypt.h"

#include <cstring>

const unsigned char CCrypt::ENCRYPT_HEADER[2] = {0xFF, 0xFF};

// Any 64 values do: they are fixed only because scrambled data written with them must
// read back. Changing them makes every text scrambled before the change unreadable.
const unsigned char CCrypt::ENCRYPT_KEY[64] = {
    0x18, 0xD1, 0x97, 0xDC, 0xA0, 0xD8, 0xD8, 0xC3, 0x46, 0x80, 0x1F, 0x08, 0xF8, 0x9F, 0x29, 0x0E,
    0x78, 0xB4, 0x31, 0xD2, 0x7D, 0x1B, 0x07, 0xFE, 0xBA, 0x4D, 0xEA, 0xBD, 0xEF, 0x98, 0xB4, 0x93,
    0x71, 0xDB, 0x7B, 0x2C, 0xE0, 0x29, 0xC5, 0xD9, 0x8A, 0x3A, 0x1D, 0x5D, 0x31, 0x92, 0x2F, 0xA8,
    0x4D, 0x49, 0x97, 0xAC, 0xB4, 0x44, 0x78, 0xBC, 0x12, 0x9A, 0xFD, 0x85, 0xCE, 0x68, 0xA7, 0x00,
};

namespace {

bool HasMarker(const char* buffer, int length) {
    // The length test comes first so that short buffers are not read past their end. Without the
    // casts, a signed char holding 0xFF would compare as -1 and not match 255.
    return length >= 2 && static_cast<unsigned char>(buffer[0]) == CCrypt::ENCRYPT_HEADER[0] &&
           static_cast<unsigned char>(buffer[1]) == CCrypt::ENCRYPT_HEADER[1];
}

void ApplyKey(char* buffer, int length) {
    for (int k = 0; k < length; ++k)
        buffer[k] = static_cast<char>(static_cast<unsigned char>(buffer[k]) ^ CCrypt::ENCRYPT_KEY[k % 64]);
}

} // namespace

bool CCrypt::DecryptText(char* buffer, int& length) {
    if (buffer == nullptr || !HasMarker(buffer, length)) return false;
    length -= 2;
    std::memmove(buffer, buffer + 2, static_cast<size_t>(length));
    ApplyKey(buffer, length);
    return true;
}

bool CCrypt::EncryptText(char* buffer, int& length) {
    if (buffer == nullptr || length < 0 || HasMarker(buffer, length)) return false;
    ApplyKey(buffer, length);
    // Source and target overlap, which memmove allows and memcpy does not. For length 10, bytes
    // 0..9 move to 2..11 and length becomes 12.
    std::memmove(buffer + 2, buffer, static_cast<size_t>(length));
    buffer[0] = static_cast<char>(ENCRYPT_HEADER[0]);
    buffer[1] = static_cast<char>(ENCRYPT_HEADER[1]);
    length += 2;
    return true;
}
