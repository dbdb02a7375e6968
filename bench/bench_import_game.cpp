// The import list of an earlier game's save (CImportGame::Unmarshal and GetImportableCharacters:
// every block checked against the file, each member checked to be a whole creature file, the names
// sorted) over a game file of six whole party members and 2,000 variables, against reading the six
// records alone, checking that each one's creature lies inside the file and sorting their names.
// The run fails when the list is not the six names in order.
#include "BenchRatio.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "CreatureWriter.h"
#include "SavedGameFileWriter.h"
#include "core/list_s.h"
#include "game/cimportgame.h"

namespace {

constexpr int MEMBERS = 6;
constexpr int VARIABLES = 2000;
const char* const NAMES[MEMBERS] = {"FRED", "ANNA", "EMIL", "CARL", "DORA", "BODO"};
const char* const SORTED[MEMBERS] = {"ANNA", "BODO", "CARL", "DORA", "EMIL", "FRED"};

// A game file of six whole party members (the test kit's creature and saved game writers) and
// 2,000 variables.
std::vector<uint8_t> GameFile() {
    std::vector<savedgamefile::SRecord> party;
    for (const char* name : NAMES) {
        CCreatureWriter creature;
        creature.m_header.m_stats.m_hitPoints = creature.m_header.m_stats.m_maxHitPointsBase = 8;
        party.push_back({name, "*MEMBER", 0, creature.Build()});
    }
    std::vector<savedgamefile::SVariable> variables;
    for (int i = 0; i < VARIABLES; ++i)
        variables.push_back({"VARIABLE_" + std::to_string(i), 0, i, 0.0});
    return savedgamefile::SaveFile("GAMEV2.0", party, {}, variables);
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
                if (!CSavedGamePartyCreature::Read(file.data() + at, file.size() - at, record)) continue;
                // The member's creature lies inside the file.
                if (record.m_creatureOffset > file.size() ||
                    record.m_creatureSize > file.size() - record.m_creatureOffset)
                    continue;
                names.emplace_back(record.m_name, strnlen(record.m_name, sizeof record.m_name));
            }
            std::sort(names.begin(), names.end());
            benchmark::DoNotOptimize(names);
        });
    }
    ratio.Report(state);
}
BENCHMARK(BM_ImportableCharacters)->Unit(benchmark::kMicrosecond);

} // namespace
