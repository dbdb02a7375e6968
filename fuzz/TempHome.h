// A temporary user folder for targets that read files: /tmp/<prefix>_XXXXXX, made on the first
// call and removed with everything in it when the process ends.
#pragma once

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace fuzzhome {

inline std::filesystem::path& Path() {
    static std::filesystem::path home;
    return home;
}

inline void Remove() {
    std::error_code ignored;
    std::filesystem::remove_all(Path(), ignored);
}

inline const std::filesystem::path& Home(const char* prefix) {
    std::filesystem::path& home = Path();
    if (home.empty()) {
        std::string pattern = std::string("/tmp/") + prefix + "_XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr) std::abort();
        home = pattern;
        std::atexit(Remove);
    }
    return home;
}

} // namespace fuzzhome
