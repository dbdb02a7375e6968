// Saved-game area archives ("SAV V1.0") for resource-manager fixtures, and a plain reader
// of the same layout for checking what the engine wrote. The layout is spelled out here
// and nowhere else in the tests: the signature, then members of a 4-byte name length
// (terminator included), the name, the decompressed size, the compressed size and the
// zlib stream.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// One member as stored. The sizes are those written in the member's header, whatever the
// bytes that follow.
struct CSavMember {
    std::string name;   // the stored name bytes, without the terminator
    uint32_t size = 0;  // the decompressed size the header states
    std::string stream; // the compressed bytes
};

class CSavWriter {
  public:
    static constexpr size_t SIGNATURE_SIZE = 8;

    // The signature; 8 bytes, "SAV V1.0" unless a test writes another.
    explicit CSavWriter(std::string_view signature = "SAV V1.0") : m_signature(signature) {}

    // A member whose data are compressed with zlib at level 9 and whose sizes are true.
    CSavWriter& Add(std::string_view name, std::string_view data);
    // A member exactly as given (for damaged archives): name is written with a terminator
    // and nameLength, when not -1, replaces its true length in the header; compressedSize,
    // when not -1, replaces the stream's true length.
    CSavWriter& AddRaw(std::string_view name, uint32_t size, std::string_view stream, int64_t nameLength = -1,
                       int64_t compressedSize = -1);
    // Bytes appended after the last member, for archives cut short or padded.
    CSavWriter& Tail(std::string_view bytes);

    std::vector<unsigned char> Build() const;

    // The zlib stream of data at level 9, as the archive stores it.
    static std::string Compress(std::string_view data);
    // The decompression of a zlib stream into at most capacity bytes; empty on failure.
    static std::string Uncompress(std::string_view stream, size_t capacity);

  private:
    struct Raw {
        std::string name;
        uint32_t size;
        std::string stream;
        int64_t nameLength;
        int64_t compressedSize;
    };
    std::string m_signature;
    std::vector<Raw> m_members;
    std::string m_tail;
};

// Reads an archive's members in order. False when the signature is not the 8 bytes given
// or the members do not fill the bytes exactly; members lists what was read up to there.
bool ReadSavMembers(const std::string& bytes, std::vector<CSavMember>& members,
                    std::string_view signature = "SAV V1.0");
