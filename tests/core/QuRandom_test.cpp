#include "core/QuRandom.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <lua.hpp>

#include "LogCapture.h"
#include "app/QuorinLua.h"
#include "core/QuIni.h"

namespace {

class RandomSeed : public ::testing::Test {
  protected:
    void SetUp() override {
        if (g_lua == nullptr) {
            ASSERT_EQ(bootstrapLua(), LUA_OK);
        }
        ASSERT_EQ(luaL_dostring(g_lua, "options = {}"), LUA_OK);
        unsetenv("QU_RANDOM_SEED");
    }
    void TearDown() override {
        unsetenv("QU_RANDOM_SEED");
        luaL_dostring(g_lua, "options = {}");
    }
    static std::vector<int> Draws() {
        std::vector<int> draws;
        for (int i = 0; i < 8; ++i)
            draws.push_back(std::rand());
        return draws;
    }
};

TEST_F(RandomSeed, OnlyWholeNumbersBelowTwoToTheThirtySecondAreSeeds) {
    struct CCase {
        const char* text;
        bool accepted;
        uint32_t seed;
    };
    const CCase cases[] = {
        {"0", true, 0},           {"42", true, 42},
        {" 7 ", true, 7},         {"4294967295", true, 4294967295u},
        {"4294967296", false, 0}, {"99999999999999999999", false, 0},
        {"-1", false, 0},         {"+5", false, 0},
        {"12abc", false, 0},      {"0x10", false, 0},
        {"", false, 0},           {"1 2", false, 0},
        {"3.5", false, 0},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.text);
        uint32_t seed = 123;
        EXPECT_EQ(quParseRandomSeed(c.text, seed), c.accepted);
        EXPECT_EQ(seed, c.accepted ? c.seed : 123u) << "a refusal leaves the seed";
    }
    uint32_t seed = 0;
    EXPECT_FALSE(quParseRandomSeed(nullptr, seed));
}

TEST_F(RandomSeed, TheOptionOrTheEnvironmentFixesTheDraws) {
    KVWritePrivateProfileString("Program Options", "Random Seed", "1234");
    EXPECT_EQ(quChooseRandomSeed(), 1234u);
    EXPECT_EQ(quRandomSeed(), 1234u);
    const std::vector<int> first = Draws();
    quChooseRandomSeed();
    EXPECT_EQ(Draws(), first) << "the same seed, the same numbers";

    setenv("QU_RANDOM_SEED", "99", 1);
    EXPECT_EQ(quChooseRandomSeed(), 99u) << "the environment wins";
    EXPECT_NE(Draws(), first);
}

// Nothing asked, 0 or a value that is no seed: the run's own seed, drawn once and kept, so that the seed the log names
// is the one the run uses.
TEST_F(RandomSeed, ZeroAbsentOrBadValuesKeepTheRunsOwnSeed) {
    const uint32_t own = quChooseRandomSeed();
    EXPECT_NE(own, 0u);
    struct CCase {
        const char* option; // null: absent
        const char* environment;
        bool logged;
    };
    const CCase cases[] = {
        {nullptr, nullptr, false}, {"0", nullptr, false},         {"seven", nullptr, true},
        {nullptr, "-3", true},     {"5000000000", nullptr, true}, {nullptr, "", false},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.option ? c.option : "-") << " / "
                                        << (c.environment ? c.environment : "-"));
        ASSERT_EQ(luaL_dostring(g_lua, "options = {}"), LUA_OK);
        if (c.option != nullptr) KVWritePrivateProfileString("Program Options", "Random Seed", c.option);
        if (c.environment != nullptr)
            setenv("QU_RANDOM_SEED", c.environment, 1);
        else
            unsetenv("QU_RANDOM_SEED");
        CLogCapture log;
        EXPECT_EQ(quChooseRandomSeed(), own) << "the run's own seed";
        EXPECT_EQ(log.HasPart("refused"), c.logged);
    }
    // A bad environment value falls back to the option, not past it.
    ASSERT_EQ(luaL_dostring(g_lua, "options = {}"), LUA_OK);
    KVWritePrivateProfileString("Program Options", "Random Seed", "77");
    setenv("QU_RANDOM_SEED", "x", 1);
    EXPECT_EQ(quChooseRandomSeed(), 77u);
    // An option longer than any seed is refused whole rather than cut into one.
    KVWritePrivateProfileString("Program Options", "Random Seed", ("5" + std::string(300, ' ') + "x").c_str());
    unsetenv("QU_RANDOM_SEED");
    EXPECT_EQ(quChooseRandomSeed(), own);
}

// Runs started together draw different seeds: the seed is not the clock in seconds.
TEST_F(RandomSeed, SeedsDrawnAtOnceDiffer) {
    const uint32_t first = quFreshRandomSeed();
    const uint32_t second = quFreshRandomSeed();
    EXPECT_NE(first, 0u);
    EXPECT_NE(second, 0u);
    EXPECT_NE(first, second);
}

// The log names the seed each time it changes, and only then: a run that reads its seed again keeps one line.
TEST_F(RandomSeed, TheLogNamesEachSeedTheRunTakes) {
    KVWritePrivateProfileString("Program Options", "Random Seed", "4242");
    quChooseRandomSeed();
    {
        CLogCapture log;
        EXPECT_EQ(quChooseRandomSeed(), 4242u);
        EXPECT_FALSE(log.HasPart("Random seed")) << "the same seed again";
    }
    KVWritePrivateProfileString("Program Options", "Random Seed", "4343");
    CLogCapture log;
    EXPECT_EQ(quChooseRandomSeed(), 4343u);
    EXPECT_TRUE(log.HasPart("Random seed: 4343"));
}

} // namespace
