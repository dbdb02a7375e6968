// A temporary folder for a benchmark's fixture: <tmp>/qu-bench-XXXXXX, created with the
// object and removed with everything in it when the object goes.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

class CBenchTempDir {
  public:
    CBenchTempDir() {
        std::error_code ec;
        std::filesystem::path base = std::filesystem::temp_directory_path(ec);
        if (ec) base = "/tmp";
        std::string pattern = (base / "qu-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr) m_root = pattern;
    }
    ~CBenchTempDir() {
        std::error_code ec;
        if (!m_root.empty()) std::filesystem::remove_all(m_root, ec);
    }
    CBenchTempDir(const CBenchTempDir&) = delete;
    CBenchTempDir& operator=(const CBenchTempDir&) = delete;

    // Empty when the folder could not be made.
    const std::string& Root() const { return m_root; }

  private:
    std::string m_root;
};
