/*
 * Drives the session accessors against a Lua state that each test takes from a fresh
 * CTestNetContext. One test puts seven unusable layouts into the global mp_sessions and checks
 * that reads fail quietly; the other takes entry 3 through create, write, read, count and reset.
 */
#include "net/netcontext.h"

#include <gtest/gtest.h>

#include <lua.hpp>

#include <string>

#include "NetLoopback.h"

// Whatever the Lua side left in mp_sessions, a read answers nothing, a write changes nothing it
// should not, and neither raises a Lua error or leaves anything on the stack.
TEST(NetContext, SessionEntriesThatAreMissingOrOfAnotherTypeAnswerNothing) {
    const char* const layouts[] = {
        "mp_sessions = nil",
        "mp_sessions = 5",
        "mp_sessions = {}",
        "mp_sessions = {[1] = 'text'}",
        "mp_sessions = {[1] = {}}",
        "mp_sessions = {[1] = {name = 7, password = {}, port = 'x', players = true}}",
        "mp_sessions = {[1] = setmetatable({}, {__index = function() error('no') end})}",
    };
    for (const char* layout : layouts) {
        CTestNetContext context;
        ASSERT_EQ(context.Run(layout), "") << layout;
        lua_State* L = context.Lua();
        const int top = lua_gettop(L);
        // Both start with a recognisable value because a failed read must leave its output
        // argument as it was; they have to survive four failing reads.
        std::string text = "kept";
        double number = 42;
        EXPECT_FALSE(netSessionString(L, 1, "name", text)) << layout;
        EXPECT_FALSE(netSessionString(L, 1, "password", text)) << layout;
        EXPECT_FALSE(netSessionNumber(L, 1, "port", number)) << layout;
        EXPECT_FALSE(netSessionNumber(L, 1, "players", number)) << layout;
        EXPECT_EQ(text, "kept") << layout;
        EXPECT_EQ(number, 42) << layout;
        // The writes aim at entry 2, which no layout has, so they must neither create it nor leave
        // a value on the stack.
        netSessionSetNumber(L, 2, "players", 3);
        netSessionSetString(L, 2, "name", "x", 1);
        EXPECT_EQ(lua_gettop(L), top) << layout;
        EXPECT_FALSE(netSessionNumber(L, 2, "players", number)) << "no entry 2 was made: " << layout;
    }
}

TEST(NetContext, SessionTextsKeepEveryByte) {
    CTestNetContext context;
    lua_State* L = context.Lua();
    netSessionCreate(L, 3);
    // The length is passed because the text holds a zero byte; without it the string would end
    // after five characters and the bytes behind the zero would go untested.
    const std::string awkward("a'\"]]\0--\n", 9);
    netSessionSetString(L, 3, "password", awkward.data(), awkward.size());
    std::string back;
    ASSERT_TRUE(netSessionString(L, 3, "password", back));
    EXPECT_EQ(back, awkward);
    netSessionSetNumber(L, 3, "flags", 0x62);
    double flags = 0;
    ASSERT_TRUE(netSessionNumber(L, 3, "flags", flags));
    EXPECT_EQ(flags, 0x62);
    EXPECT_EQ(netSessionCount(L), 1);
    // Without the user interface's length the count is 0, and no error escapes.
    context.Run("length = nil");
    EXPECT_EQ(netSessionCount(L), 0);
    netResetSessionTables(L);
    EXPECT_EQ(context.Number("type(mp_sessions) == 'table' and type(mp_sessions_jid) == 'table' and 1 or 0"), 1);
    EXPECT_FALSE(netSessionString(L, 3, "password", back));
}
