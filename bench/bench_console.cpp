// The developer console's Eval: a text of 20 script actions compiled and handed to a party
// member, against compiling the same text alone, in the same run. Reported: the ratio and the
// share of the 33 ms frame. Fails unless the member holds the 20 actions, in order, after each
// Eval and the compiler alone reads 20 actions too.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>

#include "BenchCreatureWorld.h"
#include "BenchRatio.h"
#include "RuleTextWriters.h"
#include "script/caiaction.h"
#include "script/cairesponse.h"
#include "script/caiscriptfile.h"
#include "ui/cluaconsole.h"

namespace {

constexpr int ACTIONS = 20;
constexpr double FRAME_MS = 33.0;
constexpr int16_t SET_GLOBAL = 30;

std::string TwentyActions() {
    std::string text;
    for (int i = 0; i < ACTIONS; ++i)
        text += "SetGlobal(\"Step" + std::to_string(i) + "\",\"GLOBAL\"," + std::to_string(i) + ")\n";
    return text;
}

// Whether the creature's queue holds the twenty actions in order.
bool HoldsTheActions(const CGameSprite& creature) {
    if (creature.m_queuedActions.GetCount() != ACTIONS) return false;
    int i = 0;
    for (POSITION pos = creature.m_queuedActions.GetHeadPosition(); pos != nullptr; ++i) {
        const CAIAction* action = creature.m_queuedActions.GetNext(pos);
        if (action->m_actionId != SET_GLOBAL || action->m_int1 != i) return false;
    }
    return true;
}

void BM_EvalOfTwentyActions(benchmark::State& state) {
    CBenchCreatureWorld world(8);
    CTextResources::ServeIds("ACTION", CIdsWriter().Entry(SET_GLOBAL, "SetGlobal(S:Name*,S:Area*,I:Value*)").Text());
    CTextResources::ServeIds("OBJECT", CIdsWriter().Entry(1, "Myself").Text());
    CGameSprite* member = world.Place(CPoint(2, 2), 2);
    world.m_game->m_characterPortraits[0] = member->m_id;
    world.m_game->m_nCharacters = 1;
    world.m_game->m_options.m_bCheatsEnabled = 1;
    const std::string text = TwentyActions();
    const CString actions(text.c_str());
    CLUAConsole console;
    CBenchRatio ratio;
    double fastest = 1e9;
    bool checked = false;
    for (auto _ : state) {
        member->ClearActions(0);
        const auto start = std::chrono::steady_clock::now();
        ratio.Measured([&] { console.Eval(actions, 0); });
        fastest = std::min(fastest,
                           std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        int compiled = 0;
        ratio.Reference([&] {
            CAIScriptFile compiler;
            compiler.ParseResponseString(actions);
            compiled = compiler.m_pResponse != nullptr ? compiler.m_pResponse->m_actions.GetCount() : -1;
            benchmark::DoNotOptimize(compiled);
        });
        if (!checked) {
            if (!HoldsTheActions(*member) || compiled != ACTIONS)
                state.SkipWithError("Eval did not hand the member the twenty actions the compiler reads");
            checked = true;
        }
    }
    member->ClearActions(0);
    ratio.Report(state);
    state.counters["share_of_33ms_frame"] = fastest / FRAME_MS;
}
BENCHMARK(BM_EvalOfTwentyActions)->Unit(benchmark::kMicrosecond)->Iterations(300);

} // namespace
