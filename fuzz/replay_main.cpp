// Runs saved inputs through one fuzz target's entry function without libFuzzer:
//
//   fuzz_replay <format> <file or folder>...
//
// Every file named, and every file below every folder named (in name order), is read into
// a heap block of exactly its size and handed to the target once. A folder that does not
// exist holds nothing (a target need not have reproducers), but at least one input must run,
// so a wrong corpus path fails. A failing input ends the program through the sanitizers or
// the target's own abort; the name of each input is printed before it runs, so the report
// says which one.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "replay_targets.h"

namespace {

std::vector<std::filesystem::path> InputsUnder(const std::filesystem::path& path) {
    std::vector<std::filesystem::path> inputs;
    std::error_code error;
    if (std::filesystem::is_regular_file(path, error)) {
        inputs.push_back(path);
    } else if (std::filesystem::is_directory(path, error)) {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(path, error)) {
            if (entry.is_regular_file(error)) inputs.push_back(entry.path());
        }
        std::sort(inputs.begin(), inputs.end());
    }
    return inputs;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <format> <file or folder>...\n", argv[0]);
        return 2;
    }
    const CReplayTarget* target = nullptr;
    for (const CReplayTarget& candidate : REPLAY_TARGETS) {
        if (std::strcmp(candidate.name, argv[1]) == 0) target = &candidate;
    }
    if (target == nullptr) {
        std::fprintf(stderr, "no fuzz target %s\n", argv[1]);
        return 2;
    }
    size_t count = 0;
    for (int i = 2; i < argc; ++i) {
        for (const std::filesystem::path& input : InputsUnder(argv[i])) {
            std::error_code error;
            const uintmax_t size = std::filesystem::file_size(input, error);
            std::vector<char> bytes(error ? 0 : static_cast<size_t>(size));
            std::ifstream file(input, std::ios::binary);
            if (error || !file ||
                (!bytes.empty() && !file.read(bytes.data(), static_cast<std::streamsize>(bytes.size())))) {
                std::fprintf(stderr, "cannot read %s\n", input.c_str());
                return 1;
            }
            std::printf("%s\n", input.c_str());
            std::fflush(stdout);
            // As libFuzzer hands it over: a block of exactly the input's size, never null.
            // An empty input's vector has no block at all (data() may be null), so nothing is copied.
            std::unique_ptr<uint8_t[]> data(new uint8_t[bytes.size() + (bytes.empty() ? 1 : 0)]);
            if (!bytes.empty()) std::memcpy(data.get(), bytes.data(), bytes.size());
            target->entry(data.get(), bytes.size());
            ++count;
        }
    }
    std::printf("%zu inputs replayed through %s\n", count, target->name);
    if (count == 0) {
        std::fprintf(stderr, "no input found\n");
        return 1;
    }
    return 0;
}
