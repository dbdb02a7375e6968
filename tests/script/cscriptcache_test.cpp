/*
 * Tests the script cache on its own, then through CAIScript objects loaded from served resources.
 * Each served script carries an integer marker, so reading it back shows which bytes a script was
 * parsed from. The loading tests run in a fixture that keeps an application object alive, because
 * its cache sits between a script's constructor and the resources.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ScriptBuilder.h"
#include "TextResourceTest.h"
#include "app/ckorvanquorin.h"
#include "script/caiscript.h"

namespace {

// Allocated on the heap because the cache keeps the pointer itself; a test deletes a script only
// when the cache did not take it.
CAIScript* Named(const char* name) {
    CAIScript* script = new CAIScript();
    script->m_resRef = name;
    return script;
}

// A script of one block whose single action carries the marker as its first integer.
std::string Marked(int marker) {
    return CompiledScript({CompiledBlock({}, {CompiledResponse(1, {CompiledAction(30, {marker, 0, 0, 0, 0})})})});
}

// Gives -1 unless there is exactly one block, so an empty script cannot pass for a marker. That
// block must hold a response with an action, as Marked builds it.
int MarkerOf(const CAIScript& script) {
    if (script.GetBlockCount() != 1) return -1;
    const CAIResponse* response = script.m_blocks.GetHead()->m_responseSet.m_responses.GetHead();
    return response->m_actions.GetHead()->m_int1;
}

class ScriptLoading : public CTextResourceTest {
  protected:
    static constexpr int TYPE_COMPILED = 1007;
    static constexpr int TYPE_SOURCE = 1017;

    void SetUp() override {
        CTextResourceTest::SetUp();
        // The application is created after the base fixture's set-up and destroyed before its
        // tear-down; CAIScript's constructor uses its cache without being handed it.
        m_app = std::make_unique<CKorvanQuorin>();
    }
    void TearDown() override {
        m_app.reset();
        CTextResourceTest::TearDown();
    }
    CScriptCache& Cache() { return m_app->m_cScriptCache; }

    std::unique_ptr<CKorvanQuorin> m_app;
};

} // namespace

TEST(ScriptCache, HashesNamesAsTheSavedTablesExpect) {
    CScriptCache cache(512);
    // 65 mod 47 is 18, doubled 36, and 36 + 36 gives 72, the same arithmetic as for the 0xC1 byte
    // below.
    EXPECT_EQ(cache.Hash(CString("A")), 72u);
    EXPECT_EQ(cache.Hash(CString("AB")), 97u);
    EXPECT_EQ(cache.Hash(CString("")), 1u);
    // Only the first eight characters count.
    EXPECT_EQ(cache.Hash(CString("ABCDEFGHX")), cache.Hash(CString("ABCDEFGH")));
    // A byte above 0x7F widens as a signed char: (0xFFFFFFC1 mod 47) * 2 = 52 for 0xC1 (read
    // unsigned it would be 10).
    EXPECT_EQ(cache.Hash(CString("\xC1")), 52u + 52u);
    EXPECT_LT(CScriptCache(7).Hash(CString("ZZZZZZZZ")), 7u);
}

TEST(ScriptCache, FindsAddsAndReplacesByName) {
    CScriptCache cache(512);
    EXPECT_EQ(cache.FindKey(CResRef("NOPE")), nullptr);
    CAIScript* first = Named("wolfscr");
    EXPECT_EQ(cache.AddKey(first), 1);
    EXPECT_EQ(std::string(first->m_resRef.GetResRefStr()), "WOLFSCR");
    EXPECT_EQ(cache.FindKey(CResRef("wolfscr")), first);
    EXPECT_EQ(cache.FindKey(CResRef("WOLFSCR")), first);

    CAIScript* second = Named("WOLFSCR");
    EXPECT_EQ(cache.AddKey(second), 1);
    EXPECT_EQ(cache.FindKey(CResRef("WOLFSCR")), second);
    EXPECT_EQ(cache.GetCount(), 1);

    CAIScript* unnamed = Named("");
    EXPECT_EQ(cache.AddKey(unnamed), 0);
    EXPECT_EQ(cache.GetCount(), 1);
    delete unnamed;
}

TEST(ScriptCache, AFullTableDoublesAndKeepsEveryScript) {
    CScriptCache cache(4);
    const char* names[] = {"A", "B", "C", "D"};
    for (const char* name : names)
        EXPECT_EQ(cache.AddKey(Named(name)), 1) << name;
    // All four slots are taken. AddKey returns 0, yet the script is in the table, which has grown
    // to 8, so 0 alone does not mean the script was refused.
    EXPECT_EQ(cache.AddKey(Named("E")), 0);
    EXPECT_EQ(cache.GetSize(), 8);
    for (const char* name : {"A", "B", "C", "D", "E"}) {
        const CAIScript* found = cache.FindKey(CResRef(name));
        ASSERT_NE(found, nullptr) << name;
        EXPECT_EQ(std::string(found->m_resRef.GetResRefStr()), name);
    }
    EXPECT_EQ(cache.FindKey(CResRef("F")), nullptr);
    cache.Resize(2);
    EXPECT_GE(cache.GetSize(), 8);
    EXPECT_NE(cache.FindKey(CResRef("C")), nullptr);
}

TEST_F(ScriptLoading, ASecondScriptOfOneNameCopiesTheCachedParse) {
    Serve("WOLFSCR", TYPE_COMPILED, Marked(11));
    CAIScript first(CResRef("wolfscr"));
    EXPECT_EQ(MarkerOf(first), 11);
    EXPECT_EQ(
        std::string(first.m_blocks.GetHead()->m_responseSet.m_responses.GetHead()->m_actions.GetHead()->m_scriptName),
        "WOLFSCR");
    // Changed bytes are not read again: the second script is a copy of the cached parse, and
    // the flag does not matter to the cache.
    Serve("WOLFSCR", TYPE_COMPILED, Marked(22));
    Serve("WOLFSCR", TYPE_SOURCE, Marked(33));
    CAIScript second(CResRef("WOLFSCR"), 1);
    EXPECT_EQ(MarkerOf(second), 11);
    ASSERT_NE(Cache().FindKey(CResRef("WOLFSCR")), nullptr);
    EXPECT_NE(second.m_blocks.GetHead(), Cache().FindKey(CResRef("WOLFSCR"))->m_blocks.GetHead());
    // Reading directly does go to the resource.
    second.Read(CResRef("WOLFSCR"), 0);
    // Read must replace the block already in second: adding to it would leave two blocks and
    // MarkerOf would return -1.
    EXPECT_EQ(MarkerOf(second), 22);
}

TEST_F(ScriptLoading, TheFlagPrefersTheSourceTypeAndFallsBack) {
    Serve("BOTH", TYPE_COMPILED, Marked(1));
    Serve("BOTH", TYPE_SOURCE, Marked(2));
    Serve("ONLYBCS", TYPE_COMPILED, Marked(3));
    CAIScript preferred(CResRef("BOTH"), 1);
    EXPECT_EQ(MarkerOf(preferred), 2);
    CAIScript fallback(CResRef("ONLYBCS"), 1);
    EXPECT_EQ(MarkerOf(fallback), 3);
    // Loaded with Read because a script constructed by name would copy the cached parse of BOTH
    // and report 2.
    CAIScript plain;
    plain.Read(CResRef("BOTH"), 0);
    EXPECT_EQ(MarkerOf(plain), 1);
}

TEST_F(ScriptLoading, MissingAndEmptyNamesGiveEmptyScripts) {
    Register("GHOST", TYPE_COMPILED); // known to the manager, no bytes
    for (const char* name : {"NOSUCH", "GHOST", ""}) {
        // The braces matter: with parentheses this line would declare a function named script that
        // takes a CResRef called name.
        CAIScript script{CResRef(name)};
        EXPECT_EQ(script.GetBlockCount(), 0) << name;
    }
    EXPECT_EQ(Cache().FindKey(CResRef("")), nullptr);
}
