// The import list of an earlier game's save (CImportGame::Unmarshal and GetImportableCharacters:
// every block checked against the file, the names sorted) over a game file of six party
// records and 2,000 variables, against reading the six records alone and taking their names.
// The run fails when the list is not the six names in order.
#include "BenchRatio.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/list_s.h"
#include "game/cimportgame.h"

namespace {

constexpr int MEMBERS = 6;
constexpr int VARIABLES = 2000;
constexpr size_t IMAGE = 1024;
const char* const NAMES[MEMBERS] = {"FRED", "ANNA", "EMIL", "CARL", "DORA", "BODO"};
const char* const SORTED[MEMBERS] = {"ANNA", "BODO", "CARL", "DORA", "EMIL", "FRED"};

void Put32(std::vector<uint8_t>& file, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        file[at + static_cast<size_t>(i)] = static_cast<uint8_t>(value >> (8 * i));
}

std::vector<uint8_t> GameFile() {
    std::vector<uint8_t> file(CSavedGameHeader::SIZE, 0);
    std::memcpy(file.data(), "GAMEV2.0", 8);
    Put32(file, 0x20, CSavedGameHeader::SIZE);
    Put32(file, 0x24, MEMBERS);
    const size_t images = CSavedGameHeader::SIZE + MEMBERS * sizeof(CSavedGamePartyCreature);
    file.resize(images + MEMBERS * IMAGE, 0);
    for (int i = 0; i < MEMBERS; ++i) {
        CSavedGamePartyCreature record{};
        std::memcpy(record.m_creatureResRef, "*MEMBER", 7);
        std::memcpy(record.m_name, NAMES[i], std::strlen(NAMES[i]));
        record.m_creatureOffset = static_cast<uint32_t>(images + static_cast<size_t>(i) * IMAGE);
        record.m_creatureSize = IMAGE;
        std::memcpy(file.data() + CSavedGameHeader::SIZE + static_cast<size_t>(i) * sizeof record, &record,
                    sizeof record);
    }
    Put32(file, 0x38, static_cast<uint32_t>(file.size()));
    Put32(file, 0x3C, VARIABLES);
    for (int i = 0; i < VARIABLES; ++i) {
        std::vector<uint8_t> variable(SAVED_GAME_VARIABLE_SIZE, 0);
        const std::string name = "VARIABLE_" + std::to_string(i);
        std::memcpy(variable.data(), name.data(), name.size());
        Put32(variable, 40, static_cast<uint32_t>(i));
        file.insert(file.end(), variable.begin(), variable.end());
    }
    return file;
}

bool Sorted(CStringList* list) {
    if (list == nullptr) return false;
    bool right = list->GetCount() == MEMBERS;
    int i = 0;
    for (POSITION at = list->GetHeadPosition(); at != nullptr && right; ++i)
        right = std::strcmp(list->GetNext(at), SORTED[i]) == 0;
    delete list;
    return right;
}

void BM_ImportableCharacters(benchmark::State& state) {
    const std::vector<uint8_t> file = GameFile();
    CBenchRatio ratio;
    for (auto _ : state) {
        bool listed = false;
        ratio.Measured([&] {
            CImportGame import;
            listed = import.Unmarshal(file.data(), file.size()) && Sorted(import.GetImportableCharacters(0));
        });
        if (!listed) {
            state.SkipWithError("the import list is not the six names in order");
            return;
        }
        ratio.Reference([&] {
            std::vector<std::string> names;
            for (int i = 0; i < MEMBERS; ++i) {
                CSavedGamePartyCreature record{};
                const size_t at = CSavedGameHeader::SIZE + static_cast<size_t>(i) * sizeof record;
                if (CSavedGamePartyCreature::Read(file.data() + at, file.size() - at, record))
                    names.emplace_back(record.m_name, strnlen(record.m_name, sizeof record.m_name));
            }
            benchmark::DoNotOptimize(names);
        });
    }
    ratio.Report(state);
}
BENCHMARK(BM_ImportableCharacters)->Unit(benchmark::kMicrosecond);

} // namespace
