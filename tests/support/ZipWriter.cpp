/*
 * Builds a zip archive in memory from the members queued by Add, and can put the result on disk.
 * Build makes two passes: the first writes each member's local header and data, the second the
 * central directory, followed by the end record. CRC, sizes and offset are worked out once in the
 * first pass and reused in the second, so both headers of a member agree. The recorded data and
 * directory offsets describe the latest Build, including the one WriteTo runs.
 */
#include "ZipWriter.h"

#include <zlib.h>

#include <fstream>
#include <system_error>

#include "ByteWriter.h"

namespace {

constexpr uint32_t LOCAL_SIGNATURE = 0x04034b50;
constexpr uint32_t CENTRAL_SIGNATURE = 0x02014b50;
constexpr uint32_t END_SIGNATURE = 0x06054b50;
constexpr uint16_t VERSION = 20;
constexpr uint16_t METHOD_STORED = 0;
constexpr uint16_t METHOD_DEFLATED = 8;
// 1 January 2020, 12:00, in the DOS fields.
constexpr uint16_t DOS_TIME = 12 << 11;
// Years since 1980 sit from bit 9 up, the month in bits 5 to 8, the day in the low five: 40, 1, 1
// gives 0x5021.
constexpr uint16_t DOS_DATE = ((2020 - 1980) << 9) | (1 << 5) | 1;

// Raw deflate (no zlib header), as zip members carry it.
std::string Deflate(const std::string& data) {
    z_stream stream{};
    // The negative window size is what makes zlib leave out its header and checksum.
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    // The bound depends on the settings above, so it follows the init; with that much room one
    // Z_FINISH call can complete the stream.
    std::string out(deflateBound(&stream, static_cast<uLong>(data.size())), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    // Cuts the unused tail of the bound, which would otherwise count as compressed data.
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

} // namespace

CZipWriter& CZipWriter::Add(std::string_view name, std::string_view data) {
    CZipMember member;
    member.name = name;
    member.data = data;
    return Add(std::move(member));
}

CZipWriter& CZipWriter::Add(CZipMember member) {
    m_members.push_back(std::move(member));
    return *this;
}

std::vector<unsigned char> CZipWriter::Build() {
    struct Written {
        uint32_t crc;
        uint32_t compressedSize;
        uint32_t size;
        uint32_t localOffset;
    };
    CByteWriter out;
    std::vector<Written> written;
    // The members stay queued, so a second Build would otherwise append to the old offsets.
    m_dataOffsets.clear();

    for (const CZipMember& member : m_members) {
        std::string stored = member.deflate ? Deflate(member.data) : member.data;
        Written w{};
        // Taken over the uncompressed data, even for a deflated member.
        w.crc = static_cast<uint32_t>(
            crc32(0, reinterpret_cast<const Bytef*>(member.data.data()), static_cast<uInt>(member.data.size())));
        // A declaredSize of 0 or more changes only the header fields. With 5 bytes of data and 100
        // declared, a stored member claims 100 for both sizes, a deflated one 100 compressed and 5
        // uncompressed; the bytes written stay the same.
        w.compressedSize = member.declaredSize >= 0 ? static_cast<uint32_t>(member.declaredSize)
                                                    : static_cast<uint32_t>(stored.size());
        w.size =
            member.declaredSize >= 0 && !member.deflate ? w.compressedSize : static_cast<uint32_t>(member.data.size());
        w.localOffset = static_cast<uint32_t>(out.Size());
        out.U32(LOCAL_SIGNATURE)
            .U16(VERSION)
            .U16(0)
            .U16(member.deflate ? METHOD_DEFLATED : METHOD_STORED)
            .U16(DOS_TIME)
            .U16(DOS_DATE)
            .U32(w.crc)
            .U32(w.compressedSize)
            .U32(w.size)
            .U16(static_cast<uint16_t>(member.name.size()))
            .U16(static_cast<uint16_t>(member.localExtra.size()))
            .Bytes(member.name)
            .Bytes(member.localExtra);
        m_dataOffsets.push_back(out.Size());
        out.Bytes(stored);
        written.push_back(w);
    }

    m_centralOffset = out.Size();
    for (size_t i = 0; i < m_members.size(); ++i) {
        const CZipMember& member = m_members[i];
        const Written& w = written[i];
        out.U32(CENTRAL_SIGNATURE)
            .U16(VERSION)
            .U16(VERSION)
            .U16(0)
            .U16(member.deflate ? METHOD_DEFLATED : METHOD_STORED)
            .U16(DOS_TIME)
            .U16(DOS_DATE)
            .U32(w.crc)
            .U32(w.compressedSize)
            .U32(w.size)
            .U16(static_cast<uint16_t>(member.name.size()))
            .U16(static_cast<uint16_t>(member.centralExtra.size()))
            .U16(0) // comment length
            .U16(0) // disk number
            .U16(0) // internal attributes
            .U32(0) // external attributes
            .U32(w.localOffset)
            .Bytes(member.name)
            .Bytes(member.centralExtra);
    }
    // Measured before the end record is appended, which is not part of the directory.
    uint64_t centralSize = out.Size() - m_centralOffset;

    out.U32(END_SIGNATURE)
        .U16(0)
        .U16(0)
        .U16(static_cast<uint16_t>(m_members.size()))
        .U16(static_cast<uint16_t>(m_members.size()))
        .U32(static_cast<uint32_t>(centralSize))
        .U32(static_cast<uint32_t>(m_centralOffset))
        .U16(0);
    return out.Data();
}

bool CZipWriter::WriteTo(const std::filesystem::path& path) {
    std::vector<unsigned char> bytes = Build();
    std::error_code ec;
    // An error here is not reported by itself: without the directory the open below fails and the
    // result is false.
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(file);
}
