/*
 * Builds SAV archives from members held in memory and reads such archives back into members. Add
 * compresses its data and passes through AddRaw, so sound and deliberately damaged members share
 * one list and one write path in Build. ReadSavMembers walks the bytes with a single position that
 * the two small readers advance, and it leaves the streams compressed for Uncompress.
 */
#include "SavWriter.h"

#include <zlib.h>

#include "ByteWriter.h"

CSavWriter& CSavWriter::Add(std::string_view name, std::string_view data) {
    return AddRaw(name, static_cast<uint32_t>(data.size()), Compress(data));
}

CSavWriter& CSavWriter::AddRaw(std::string_view name, uint32_t size, std::string_view stream, int64_t nameLength,
                               int64_t compressedSize) {
    m_members.push_back(Raw{std::string(name), size, std::string(stream), nameLength, compressedSize});
    return *this;
}

CSavWriter& CSavWriter::Tail(std::string_view bytes) {
    m_tail += bytes;
    return *this;
}

std::vector<unsigned char> CSavWriter::Build() const {
    CByteWriter out;
    out.Fixed(m_signature, SIGNATURE_SIZE);
    for (const Raw& member : m_members) {
        // Only the number in the header is replaced; the name and its terminator are written
        // whole. With "a.are" and nameLength 3 the header says 3 while 6 bytes follow.
        out.U32(member.nameLength >= 0 ? static_cast<uint32_t>(member.nameLength)
                                       : static_cast<uint32_t>(member.name.size() + 1));
        out.Bytes(member.name).U8(0);
        out.U32(member.size);
        out.U32(member.compressedSize >= 0 ? static_cast<uint32_t>(member.compressedSize)
                                           : static_cast<uint32_t>(member.stream.size()));
        out.Bytes(member.stream);
    }
    out.Bytes(m_tail);
    return out.Data();
}

std::string CSavWriter::Compress(std::string_view data) {
    // compressBound gives the worst-case size for the buffer; compress2 then sets length to the
    // bytes used, and the resize drops the rest.
    uLongf length = compressBound(static_cast<uLong>(data.size()));
    std::string stream(length, '\0');
    compress2(reinterpret_cast<Bytef*>(stream.data()), &length, reinterpret_cast<const Bytef*>(data.data()),
              static_cast<uLong>(data.size()), 9);
    stream.resize(length);
    return stream;
}

// A capacity below the decompressed size makes zlib fail, so the result is empty, not a truncated
// text. Empty data gives the same result as a failure.
std::string CSavWriter::Uncompress(std::string_view stream, size_t capacity) {
    std::string data(capacity, '\0');
    uLongf length = static_cast<uLongf>(capacity);
    if (uncompress(reinterpret_cast<Bytef*>(data.data()), &length, reinterpret_cast<const Bytef*>(stream.data()),
                   static_cast<uLong>(stream.size())) != Z_OK)
        return std::string();
    data.resize(length);
    return data;
}

namespace {

// Callers keep at no greater than the size, so the subtraction can't wrap. On failure at stays
// where it was.
bool ReadU32(const std::string& bytes, size_t& at, uint32_t& value) {
    if (bytes.size() - at < 4) return false;
    value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    at += 4;
    return true;
}

bool ReadText(const std::string& bytes, size_t& at, size_t length, std::string& text) {
    // Comparing with the bytes left, not at + length with the size, avoids overflow for huge
    // stated lengths.
    if (bytes.size() - at < length) return false;
    text = bytes.substr(at, length);
    at += length;
    return true;
}

} // namespace

bool ReadSavMembers(const std::string& bytes, std::vector<CSavMember>& members, std::string_view signature) {
    members.clear();
    if (bytes.size() < CSavWriter::SIGNATURE_SIZE || bytes.compare(0, CSavWriter::SIGNATURE_SIZE, signature) != 0)
        return false;
    size_t at = CSavWriter::SIGNATURE_SIZE;
    while (at < bytes.size()) {
        CSavMember member;
        uint32_t nameLength = 0;
        uint32_t compressedSize = 0;
        std::string name;
        // Refusing length 0 keeps name.back() valid and nameLength - 1 from wrapping below.
        if (!ReadU32(bytes, at, nameLength) || nameLength == 0 || !ReadText(bytes, at, nameLength, name)) return false;
        if (name.back() != '\0') return false;
        member.name = name.substr(0, nameLength - 1);
        if (!ReadU32(bytes, at, member.size) || !ReadU32(bytes, at, compressedSize) ||
            !ReadText(bytes, at, compressedSize, member.stream))
            return false;
        // Reached only once the whole member was read, so a member cut short isn't listed.
        members.push_back(std::move(member));
    }
    return true;
}
