// The script compiler: 2,000 dialogue lines (a condition and an action text each) whose
// integer parameters are names of id lists, against the same lines compiled through
// signatures without id lists, with numbers. The compiler loads an integer's id list afresh for
// every parameter; reload_share is the part of the measured time that goes to those loads.
#include "script/caiscriptfile.h"

#include "BenchRatio.h"
#include "RuleTextWriters.h"
#include "TextResources.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

constexpr int LINES = 2000;

// The lists: with listed set, integer parameters name the lists RACE and STATS.
void ServeLists(bool listed) {
    const std::string race = listed ? "Race" : "";
    const std::string stats = listed ? "Stats" : "";
    CTextResources::ServeIds("TRIGGER", CIdsWriter()
                                            .Entry(0x4017, "Race(O:Object*,I:Race*" + race + ")")
                                            .Entry(0x4044, "CheckStat(O:Object*,I:Value*,I:Stat*" + stats + ")")
                                            .Entry(0x400F, "Global(S:Name*,S:Area*,I:Value*)")
                                            .Text());
    CTextResources::ServeIds("ACTION", CIdsWriter()
                                           .Entry(30, "SetGlobal(S:Name*,S:Area*,I:Value*)")
                                           .Entry(52, "ChangeRace(O:Object*,I:Race*" + race + ")")
                                           .Text());
    CTextResources::ServeIds("OBJECT", CIdsWriter().Entry(1, "Myself").Entry(2, "LastTalkedToBy").Text());
    CIdsWriter races;
    for (int id = 1; id <= 120; ++id)
        races.Entry(id, "RACE_" + std::to_string(id));
    CTextResources::ServeIds("RACE", races.Text());
    CIdsWriter statList;
    for (int id = 1; id <= 200; ++id)
        statList.Entry(id, "STAT_" + std::to_string(id));
    CTextResources::ServeIds("STATS", statList.Text());
}

struct CDialogueLine {
    std::string m_condition;
    std::string m_action;
};

std::vector<CDialogueLine> Lines(bool named) {
    std::vector<CDialogueLine> lines;
    for (int i = 0; i < LINES; ++i) {
        const int race = 1 + i % 120;
        const int stat = 1 + i % 200;
        const std::string raceText = named ? "RACE_" + std::to_string(race) : std::to_string(race);
        const std::string statText = named ? "STAT_" + std::to_string(stat) : std::to_string(stat);
        lines.push_back(
            {"Race(LastTalkedToBy(Myself)," + raceText + ")\nCheckStat(Myself,12," + statText + ")\n!Global(\"Met" +
                 std::to_string(i) + "\",\"GLOBAL\",1)",
             "SetGlobal(\"Met" + std::to_string(i) + "\",\"GLOBAL\",1)\nChangeRace(Myself," + raceText + ")"});
    }
    return lines;
}

// Compiles every line; the number of triggers and actions compiled, or -1 on a message.
int CompileAll(CAIScriptFile& compiler, const std::vector<CDialogueLine>& lines) {
    int compiled = 0;
    for (const CDialogueLine& line : lines) {
        compiler.ParseConditionalString(line.m_condition.c_str());
        compiled += compiler.m_pCondition->m_triggers.GetCount();
        if (!compiler.m_errors.IsEmpty()) return -1;
        compiler.ParseResponseString(line.m_action.c_str());
        compiled += compiler.m_pResponse->m_actions.GetCount();
        if (!compiler.m_errors.IsEmpty()) return -1;
    }
    return compiled;
}

void DialogueLines(benchmark::State& state) {
    const std::vector<CDialogueLine> named = Lines(true);
    const std::vector<CDialogueLine> numbered = Lines(false);
    CBenchRatio ratio;
    for (auto _ : state) {
        {
            CTextResources resources;
            ServeLists(true);
            CAIScriptFile compiler;
            const int compiled = CompileAll(compiler, named);
            // Checked once: every trigger and action compiled, names resolved.
            if (compiled != LINES * 5 || compiler.m_pResponse->m_actions.GetTail()->m_int1 != 1 + (LINES - 1) % 120) {
                state.SkipWithError("the named lines did not compile");
                return;
            }
            ratio.Measured([&] { benchmark::DoNotOptimize(CompileAll(compiler, named)); });
        }
        CTextResources resources;
        ServeLists(false);
        CAIScriptFile compiler;
        if (CompileAll(compiler, numbered) != LINES * 5) {
            state.SkipWithError("the numbered lines did not compile");
            return;
        }
        ratio.Reference([&] { benchmark::DoNotOptimize(CompileAll(compiler, numbered)); });
    }
    ratio.Report(state);
    // The share of the measured time that the per-parameter list loads take.
    if (state.counters.count("ms") != 0) {
        const double measured = state.counters["ms"];
        const double reference = state.counters["reference_ms"];
        state.counters["reload_share"] = measured > 0 ? (measured - reference) / measured : 0;
    }
}

} // namespace

BENCHMARK(DialogueLines)->Unit(benchmark::kMillisecond)->Iterations(3);
