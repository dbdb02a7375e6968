// Compiled scripts: 500 scripts of one 50-block script built through the script cache against
// the same script parsed from its resource each time; and selector matching over a million
// identity/pattern pairs against a plain comparison of the seven id bytes.
#include "app/ckorvanquorin.h"
#include "script/caiscript.h"

#include "BenchRatio.h"
#include "ScriptBuilder.h"
#include "TextResources.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int SCRIPTS = 500;
constexpr int BLOCKS = 50;
constexpr int PAIRS = 1000000;

// Every block has two triggers and two responses and uses the same object bytes. Only the second
// trigger's number, the set action's integer and its variable name change with i: block 0 carries
// 10, 0 and GLOBALVAR0, block 49 carries 59, 49 and GLOBALVAR49.
std::string FiftyBlocks() {
    std::vector<std::string> blocks;
    for (int i = 0; i < BLOCKS; ++i) {
        const std::string enemy = CompiledObject({255, 0, 0, 0, 0, 0, 0, 12, 0, 0, 0, 0});
        blocks.push_back(CompiledBlock(
            {CompiledTrigger(0x401c, 0, 0, 0, 0, "", "", enemy), CompiledTrigger(0x4010, 10 + i, 1)},
            {CompiledResponse(60, {CompiledAction(3, {0, 0, 0, 0, 0}, "", "", CompiledObject(), enemy)}),
             CompiledResponse(40, {CompiledAction(30, {i, 0, 0, 0, 0}, "GLOBALVAR" + std::to_string(i), "GLOBAL"),
                                   CompiledAction(36)})}));
    }
    return CompiledScript(blocks);
}

void CachedAgainstParsed(benchmark::State& state) {
    CTextResources resources;
    CKorvanQuorin app;
    CTextResources::Serve("BENCHSCR", 1007, FiftyBlocks());
    const CResRef name("BENCHSCR");
    // Built before timing and alive until the function returns, so no measured construction is the
    // first of this name. Its block count also shows that the served script was read whole.
    CAIScript primed(name);
    if (primed.GetBlockCount() != BLOCKS) {
        state.SkipWithError("the script did not read");
        return;
    }
    CBenchRatio ratio;
    for (auto _ : state) {
        ratio.Measured([&] {
            int blocks = 0;
            for (int i = 0; i < SCRIPTS; ++i)
                blocks += CAIScript(name).GetBlockCount();
            benchmark::DoNotOptimize(blocks);
        });
        ratio.Reference([&] {
            int blocks = 0;
            for (int i = 0; i < SCRIPTS; ++i) {
                // An empty script followed by Read goes past the constructor that takes a name,
                // which is the path measured above. Both loops should total 500 * 50 = 25,000
                // blocks.
                CAIScript parsed;
                parsed.Read(name, 0);
                blocks += parsed.GetBlockCount();
            }
            benchmark::DoNotOptimize(blocks);
        });
    }
    ratio.Report(state, "cached_to_parsed");
}
BENCHMARK(CachedAgainstParsed)->Unit(benchmark::kMillisecond)->Iterations(3);

// The number of pairs of a million that match, identities and patterns taken in two strides.
int CountMatches(const std::vector<CAIObjectType>& identities, const std::vector<CAIObjectType>& patterns) {
    int matched = 0;
    // Both vectors need at least 1024 entries, as the mask wraps the indexes there. Since 7 is
    // odd, its stride reaches every pattern before repeating: i = 200 pairs identity 200 with
    // pattern 1400 & 1023 = 376. The walk repeats after 1024 distinct pairs.
    for (int i = 0; i < PAIRS; ++i)
        matched += identities[i & 1023].OfType(&patterns[(i * 7) & 1023], 0, 0, 0) ? 1 : 0;
    return matched;
}

// Must walk the same index pairs as CountMatches, so that the ratio compares only the two tests.
int CountEqual(const std::vector<CAIObjectType>& identities, const std::vector<CAIObjectType>& patterns) {
    int equal = 0;
    for (int i = 0; i < PAIRS; ++i)
        equal += identities[i & 1023].Equal(patterns[(i * 7) & 1023]) ? 1 : 0;
    return equal;
}

void MatchPairs(benchmark::State& state) {
    // A fixed seed gives the same pairs on each run with the same C library; adding or reordering
    // rand() calls changes them.
    srand(1);
    std::vector<CAIObjectType> identities;
    std::vector<CAIObjectType> patterns;
    // The draws below depend on the order and length of these tables. Identities take classes 1 to
    // 4 (1, 2, 7, 19) and alignments 3 to 6 (17, 19, 48, 51), while patterns draw from whole
    // tables, zeros included.
    const uint8_t eas[] = {0, 2, 30, 31, 126, 128, 198, 199, 200, 255};
    const uint8_t classes[] = {0, 1, 2, 7, 19, 202, 203};
    const uint8_t alignments[] = {0, 1, 3, 17, 19, 48, 51};
    for (int i = 0; i < 1024; ++i) {
        const uint8_t ea = eas[rand() % 10];
        const uint8_t race = static_cast<uint8_t>(1 + rand() % 2);
        const uint8_t classId = classes[1 + rand() % 4];
        const uint8_t alignment = alignments[3 + rand() % 4];
        identities.emplace_back(ea, 1, race, classId, 0, 1, alignment, i);
        const uint8_t patternEa = eas[rand() % 10];
        const uint8_t general = static_cast<uint8_t>(rand() % 2);
        const uint8_t patternClass = classes[rand() % 7];
        const uint8_t patternAlignment = alignments[rand() % 7];
        patterns.emplace_back(patternEa, general, 0, patternClass, 0, 0, patternAlignment);
    }
    const int matched = CountMatches(identities, patterns);
    // Requires both outcomes among the pairs, so the timing covers matches and mismatches.
    if (matched == 0 || matched == PAIRS) {
        state.SkipWithError("the pairs do not exercise matching");
        return;
    }
    CBenchRatio ratio;
    for (auto _ : state) {
        ratio.Measured([&] { benchmark::DoNotOptimize(CountMatches(identities, patterns)); });
        ratio.Reference([&] { benchmark::DoNotOptimize(CountEqual(identities, patterns)); });
    }
    ratio.Report(state, "match_to_compare");
}
BENCHMARK(MatchPairs)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
