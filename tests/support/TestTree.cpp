/*
 * Keeps a temporary folder tree on disk for one test, with each helper joining its relative name
 * to the root made by the constructor. Setup and write failures are reported as non-fatal test
 * failures, so the caller keeps running. The destructor undoes a directory change before it
 * deletes the tree.
 */
#include "TestTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <system_error>

namespace fs = std::filesystem;

CTestTree::CTestTree() {
    std::error_code ec;
    fs::path base = fs::temp_directory_path(ec);
    if (ec) base = "/tmp";
    std::string pattern = (base / "qu-test-XXXXXX").string();
    // mkdtemp replaces the six X characters in the string's own buffer, so pattern then holds the
    // real folder name.
    if (mkdtemp(pattern.data()) == nullptr) {
        ADD_FAILURE() << "cannot create a temporary folder under " << base;
        return;
    }
    m_root = pattern;
    fs::create_directories(m_root / "install");
    fs::create_directories(m_root / "home");
}

CTestTree::~CTestTree() {
    std::error_code ec;
    // Leaving the tree comes first, so the process isn't left in a deleted working directory; the
    // error code keeps these calls from throwing in a destructor.
    if (!m_previousDirectory.empty()) fs::current_path(m_previousDirectory, ec);
    if (!m_root.empty()) fs::remove_all(m_root, ec);
}

fs::path CTestTree::WriteFile(std::string_view relative, std::string_view contents) {
    // The name must be relative: joining an absolute path would discard the root.
    fs::path full = m_root / relative;
    fs::create_directories(full.parent_path());
    std::ofstream out(full, std::ios::binary | std::ios::trunc);
    out.write(contents.data(), static_cast<std::streamsize>(contents.size()));
    // A failed open also leaves the stream bad, so this one check covers opening and writing.
    if (!out) ADD_FAILURE() << "cannot write " << full;
    return full;
}

fs::path CTestTree::WriteFile(std::string_view relative, const std::vector<unsigned char>& contents) {
    return WriteFile(relative, std::string_view(reinterpret_cast<const char*>(contents.data()), contents.size()));
}

void CTestTree::WriteFiles(std::initializer_list<std::pair<std::string_view, std::string_view>> files) {
    for (const auto& [name, contents] : files)
        WriteFile(name, contents);
}

fs::path CTestTree::MakeDir(std::string_view relative) {
    fs::path full = m_root / relative;
    fs::create_directories(full);
    return full;
}

bool CTestTree::Exists(std::string_view relative) const {
    std::error_code ec;
    return fs::exists(m_root / relative, ec);
}

std::string CTestTree::ReadFile(std::string_view relative) const {
    std::ifstream in(m_root / relative, std::ios::binary);
    std::ostringstream contents;
    contents << in.rdbuf();
    return contents.str();
}

std::vector<std::string> CTestTree::List(std::string_view relative) const {
    std::vector<std::string> names;
    std::error_code ec;
    // With the error code, a missing folder gives an empty list instead of an exception.
    for (const auto& entry : fs::directory_iterator(m_root / relative, ec))
        names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

void CTestTree::EnterDirectory(std::string_view relative) {
    // Only the first call records the directory, so after entering A and then B the destructor
    // still returns to the starting one.
    if (m_previousDirectory.empty()) m_previousDirectory = fs::current_path();
    fs::current_path(m_root / relative);
}
