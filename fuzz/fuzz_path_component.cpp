// Any bytes as a save name: an accepted name is one plain component (no separator, no dot
// start, no control character), and the save folder built from it stays under the save root.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "core/QuSafeName.h"
#include "game/vangame.h"

#include "QuietSession.h"

using fuzzsession::Session;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const CString name(reinterpret_cast<const char*>(data), static_cast<int>(size));
    const bool safe = dimmIsSafePathComponent(name);
    if (safe) {
        if (size == 0 || size > 64 || data[0] == '.') std::abort();
        for (size_t i = 0; i < size; ++i)
            if (data[i] == '/' || data[i] == '\\' || data[i] < 0x20) std::abort();
    }
    CVanGame* game = Session();
    game->m_saveGameName = name;
    const CString folder = game->GetDirSave();
    if (!safe && !folder.IsEmpty()) std::abort();
    if (safe) {
        const CString root = game->GetDirSaveRoot(0, "home:/");
        if (folder != root + "/" + name) std::abort();
        if (std::strstr(static_cast<const char*>(folder) + root.GetLength(), "/..") != nullptr) std::abort();
    }
    return 0;
}
