// The test kit's temporary folders: every test gets a fresh installation folder and a
// fresh user folder under one temporary root, removed again when the tree is destroyed.
#pragma once

#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class CTestTree {
  public:
    // Creates <tmp>/qu-test-XXXXXX with the empty folders install/ and home/.
    // Fails the running test (and leaves Root() empty) when the folder cannot be made.
    CTestTree();
    ~CTestTree();
    CTestTree(const CTestTree&) = delete;
    CTestTree& operator=(const CTestTree&) = delete;

    const std::filesystem::path& Root() const { return m_root; }
    std::filesystem::path Install() const { return m_root / "install"; }
    std::filesystem::path Home() const { return m_root / "home"; }

    // Paths below the root; "install/Dir/File.TXT" keeps its letter case exactly, so a
    // tree can hold names that differ only in case.
    std::filesystem::path Path(std::string_view relative) const { return m_root / relative; }

    // Writes a file (creating its folders); returns its full path.
    std::filesystem::path WriteFile(std::string_view relative, std::string_view contents);
    std::filesystem::path WriteFile(std::string_view relative, const std::vector<unsigned char>& contents);
    // Writes several files at once: {"install/Data/README.txt", "text"}, ...
    void WriteFiles(std::initializer_list<std::pair<std::string_view, std::string_view>> files);
    std::filesystem::path MakeDir(std::string_view relative);

    bool Exists(std::string_view relative) const;
    // The whole file, or an empty string when it cannot be read.
    std::string ReadFile(std::string_view relative) const;
    // Names in one folder, sorted by bytes.
    std::vector<std::string> List(std::string_view relative) const;

    // Makes a folder below the root the working directory until the tree is destroyed
    // (the engine resolves "install:/" against the working directory).
    void EnterDirectory(std::string_view relative);

  private:
    std::filesystem::path m_root;
    std::filesystem::path m_previousDirectory;
};
