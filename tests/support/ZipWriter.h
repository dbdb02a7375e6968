// Zip archives for package fixtures: members stored or deflated, each with its own local
// and central extra fields, so a test can build both ordinary packages and archives whose
// two headers disagree. The layout of the format is written here and nowhere else.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

struct CZipMember {
    std::string name;
    std::string data;
    bool deflate = false;
    // Extra-field bytes of the local header and of the central directory entry; they may
    // differ, as they do in archives written by many tools.
    std::string localExtra;
    std::string centralExtra;
    // When set, this compressed size is written into both headers in place of the real
    // one (the real bytes are still written), to describe data that runs past the end.
    int64_t declaredSize = -1;
};

class CZipWriter {
  public:
    // A stored member.
    CZipWriter& Add(std::string_view name, std::string_view data);
    CZipWriter& Add(CZipMember member);

    // The whole archive: local headers with their data, the central directory and the
    // end record. After Build, DataOffset and CentralDirectoryOffset describe it.
    std::vector<unsigned char> Build();
    // Builds and writes the archive; the folders are created. False when it cannot be written.
    bool WriteTo(const std::filesystem::path& path);

    // Byte offset, from the start of the archive, of member i's (compressed) data.
    uint64_t DataOffset(size_t i) const { return m_dataOffsets.at(i); }
    uint64_t CentralDirectoryOffset() const { return m_centralOffset; }
    size_t Count() const { return m_members.size(); }

  private:
    std::vector<CZipMember> m_members;
    std::vector<uint64_t> m_dataOffsets;
    uint64_t m_centralOffset = 0;
};
