// Any bytes as one of the player's own portrait bitmaps and as the name of one of the player's
// own voice files. The portrait list (CVanGame::GetPortraits, the bitmap's size read from its own
// header) may hold only that file's name before its first dot, 2 to 8 characters, and only for a
// bitmap of 1 to 1024 pixels each way; the voice list (CVanGame::GetSounds over the home's
// "sounds" folder) only that name without its last letter.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "QuietSession.h"
#include "TempHome.h"
#include "core/ByteReader.h"
#include "core/QuDimm.h"
#include "core/QuDimmPrivate.h"
#include "core/list_s.h"
#include "game/vangame.h"

namespace fs = std::filesystem;

namespace {

constexpr size_t NAME_BYTES = 10;

// A temporary home with its portraits and sounds folders, made once, removed when the process ends.
const fs::path& Home() {
    const fs::path& home = fuzzhome::Home("fuzz_portraits");
    fs::create_directories(home / "portraits");
    fs::create_directories(home / "sounds");
    return home;
}

// The resource manager over that home alone, as each input finds it (dimmResetForTests takes
// it down again with every object the scan made).
void OpenHome(const fs::path& home) {
    homePath = home.string().c_str();
    overrides.SetSize(0, 32);
    dimmAddBuiltInOverrides();
    dimmSortOverrides();
}

// A file name of the input's bytes: the ones no file name can hold become '_'.
std::string FileName(const uint8_t* data, size_t size) {
    std::string name;
    for (size_t i = 0; i < size; ++i)
        name.push_back(data[i] == 0 || data[i] == '/' ? '_' : static_cast<char>(data[i]));
    return name;
}

std::vector<std::string> Names(CStringList* list) {
    std::vector<std::string> names;
    if (list == nullptr) std::abort();
    for (POSITION at = list->GetHeadPosition(); at != nullptr;)
        names.emplace_back(static_cast<const char*>(list->GetNext(at)));
    delete list;
    return names;
}

void Write(const fs::path& path, const uint8_t* data, size_t size) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CVanGame* game = fuzzsession::Session();
    const fs::path& home = Home();
    if (size > (1u << 16)) return 0;
    OpenHome(home);
    const size_t nameLength = std::min<size_t>(size > 0 ? data[0] % (NAME_BYTES + 1) : 0, size > 0 ? size - 1 : 0);
    const std::string name = FileName(data + std::min<size_t>(1, size), nameLength);
    const uint8_t* bitmap = data + std::min<size_t>(1, size) + nameLength;
    const size_t bitmapSize = size - std::min<size_t>(1, size) - nameLength;
    if (name.empty() || name == "." || name == "..") {
        dimmResetForTests();
        return 0;
    }

    const fs::path portrait = home / "portraits" / (name + ".bmp");
    Write(portrait, bitmap, bitmapSize);
    const std::vector<std::string> portraits = Names(CVanGame::GetPortraits());
    std::error_code ignored;
    fs::remove(portrait, ignored);
    if (portraits.size() > 1) std::abort();
    if (!portraits.empty()) {
        const std::string expected = (name + ".bmp").substr(0, (name + ".bmp").find('.'));
        if (portraits[0] != expected || expected.size() < 2 || expected.size() > 8) std::abort();
        CByteReader header(bitmap, bitmapSize);
        const uint8_t b = header.U8();
        const uint8_t m = header.U8();
        header.Skip(16);
        const auto width = static_cast<int32_t>(header.U32());
        const auto height = static_cast<int32_t>(header.U32());
        const int64_t rows = height < 0 ? -int64_t{height} : height;
        if (!header.Ok() || b != 'B' || m != 'M' || width < 1 || width > 1024 || rows < 1 || rows > 1024) std::abort();
    }

    const fs::path voice = home / "sounds" / (name + ".wav");
    Write(voice, bitmap, bitmapSize);
    dimmScanOverrides("*", "*");
    const std::vector<std::string> voices = Names(game->GetSounds());
    fs::remove(voice, ignored);
    dimmResetForTests();
    if (voices.size() > 1) std::abort();
    for (const std::string& set : voices)
        if (set.empty() || set.size() + 1 > name.size()) std::abort();
    return 0;
}
