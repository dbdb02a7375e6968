// The counted pattern functions against Lua's own: every result and every error message the same,
// on chosen cases and on many generated ones.
#include "app/QuorinLua.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

// Runs each expression in a state with Lua's own string library and in one bootstrapped as the
// game's, and compares what they answer.
class PatternFunctions : public ::testing::Test {
  protected:
    void SetUp() override {
        m_reference = luaL_newstate();
        luaL_openlibs(m_reference);
        m_counted = luaL_newstate();
        ASSERT_EQ(bootstrapLuaState(m_counted), LUA_OK);
        // Both states get the same answer function, so a difference in the text comes from the
        // libraries and not from the way results are written down.
        for (lua_State* L : {m_reference, m_counted})
            ASSERT_EQ(luaL_dostring(L, SERIALIZE), LUA_OK) << lua_tostring(L, -1);
    }
    void TearDown() override {
        lua_close(m_reference);
        lua_close(m_counted);
    }

    // What the expression gives in L: its values (or the error) as text.
    static std::string Answer(lua_State* L, const std::string& expression) {
        // The function answer goes on the stack first and the compiled expression above it, so the
        // lua_pcall below calls answer with the expression as its one argument. For ('hello
        // world'):find('o', 6) the text is boolean:true number:8 number:8; a raised error begins
        // with boolean:false instead.
        lua_getglobal(L, "answer");
        if (luaL_loadstring(L, ("return " + expression).c_str()) != LUA_OK) {
            std::string message = lua_tostring(L, -1);
            // Two values go: the message and the answer function waiting beneath it. After a
            // failed lua_pcall, which has already removed the function and its argument, only the
            // message is left.
            lua_pop(L, 2);
            return "compile: " + message;
        }
        if (lua_pcall(L, 1, 1, 0) != LUA_OK) {
            std::string message = lua_tostring(L, -1);
            lua_pop(L, 1);
            return "answer: " + message;
        }
        std::string text = lua_tostring(L, -1);
        lua_pop(L, 1);
        return text;
    }

    // The reference state supplies the expected text, so no result is written by hand. An
    // expression must not return a table or a function: tostring would print its address, which
    // differs between the two states.
    void ExpectSame(const std::string& expression) {
        const std::string expected = Answer(m_reference, expression);
        EXPECT_EQ(Answer(m_counted, expression), expected) << expression;
    }

    // answer(f) runs f protected and writes down what it returned or raised.
    static constexpr const char* SERIALIZE =
        "function answer(f)\n"
        "  local r = table.pack(pcall(f))\n"
        "  local parts = {}\n"
        "  for i = 1, r.n do parts[#parts + 1] = type(r[i]) .. ':' .. tostring(r[i]) end\n"
        "  return table.concat(parts, ' ')\n"
        "end\n";

    lua_State* m_reference = nullptr;
    lua_State* m_counted = nullptr;
};

TEST_F(PatternFunctions, AnswerAsLuasOwnOnChosenCases) {
    // A zero byte is written as a doubled backslash and 0, so that Lua reads the escape; a real
    // zero would end the source early in luaL_loadstring. Several cases sit on an edge: in 'abc' a
    // search for '' from 4 still matches just past the end, while from 5 it gives nil. The 33
    // brackets are one more than the 32 captures Lua allows by default, and as each matching a?
    // recurses once, the runs of 300 and 150 probe the depth of matching.
    const char* const cases[] = {
        // find: plain, anchored, init from either end, captures and position captures
        "('hello world'):find('o w')",
        "('hello world'):find('o', 6)",
        "('hello world'):find('l', -3)",
        "('abc'):find('', 4)",
        "('abc'):find('', 5)",
        "('abc'):find('', -10)",
        "('a.b'):find('.', 1, true)",
        "('a+b'):find('+', 1, true)",
        "('abc'):find('^b')",
        "('abc'):find('^a(b)()')",
        "('a\\0b'):find('\\0')",
        "('a\\0b'):find('%z')",
        "('aaa'):find('b*')",
        // match: classes, sets, ranges, complements, repetitions
        "('  key = value  '):match('^%s*(%w+)%s*=%s*(.-)%s*$')",
        "('x=1, y=22'):match('(%a)=(%d+)', 5)",
        "('[tag]'):match('%[(.-)%]')",
        "('abc123'):match('[%a]+')",
        "('abc123'):match('[^%d]+')",
        "('a-b'):match('[a%-]+')",
        "('a]b'):match('[]a]+')",
        "('a^b'):match('[b^a]+')",
        "('08:15'):match('(%d+):(%d+)')",
        "('hello'):match('.-l')",
        "('hello'):match('.*l')",
        "('hello'):match('l+')",
        "('hello'):match('x?h')",
        "('ab'):match('a+ab')",

        "('aab'):match('a-b')",
        "('HeLLo'):match('%u+')",
        "('HeLLo'):match('%l+')",
        "('a,b;c'):match('%p')",
        "('tab\\there'):match('%c')",
        "('0x1F'):match('%x+', 3)",
        "('  '):match('%S')",
        "('end$'):match('d%$')",
        "('a$b'):match('$b')",
        "('THE (quick) fox'):match('%((%a+)%)')",
        "('f(a(b)c)d'):match('%b()')",
        "('[[x]]'):match('%b[]')",
        "('THE (quick) fox'):match('%f[%a]%a+', 5)",
        "('hello'):match('()ll()')",
        "('abab'):match('(ab)%1')",
        "('abcabc'):match('(a)(b)(c)%1%2%3')",
        "('x'):match('')",
        "('x'):match('()')",
        // errors, with Lua's own messages
        "('a'):find('%')",
        "('a'):find('[a')",
        "('a'):find('[a%')",
        "('a'):find('(a')",
        "('a'):find('a)')",
        "('a'):find('%1')",
        "('a'):find('(a)%2')",
        "('a'):find('%b')",
        "('a'):find('%ba')",
        "('a'):find('%f')",
        "('a'):find('%fa')",
        "('a'):find(string.rep('(', 33))",
        "string.rep('a', 300):find(string.rep('a?', 300))",
        "string.rep('a', 150):find(string.rep('a?', 150))",
        "string.find(nil, 'a')",
        "string.find('a')",
        "string.match('a', 'a', 'x')",
        // gmatch
        "(function() local t = {} for k, v in ('a=1, b=22'):gmatch('(%w+)=(%w+)') do t[#t+1] = k .. v end "
        "return table.concat(t, ';') end)()",
        "(function() local t = {} for w in ('one two  three'):gmatch('%a*') do t[#t+1] = '<' .. w .. '>' end "
        "return table.concat(t) end)()",
        "(function() local t = {} for p in ('abc'):gmatch('()') do t[#t+1] = p end return table.concat(t, ',') end)()",
        "(function() local t = {} for w in ('^a^a'):gmatch('^a') do t[#t+1] = w end return #t end)()",
        // gsub: strings with %0..%9 and %%, tables, functions, counts, anchors, empty matches
        "('hello world'):gsub('o', '0')",
        "('hello world'):gsub('(%w+)', '<%1>')",
        "('hello'):gsub('', '-')",
        "('hello world'):gsub('%w+', '%0 %0', 1)",
        "('abc'):gsub('%w', '%%')",
        "('abc'):gsub('b', '%2')",
        "('abc'):gsub('b', '%x')",
        "('abc'):gsub('b', '%')",
        "('abc'):gsub('^a', 'A')",
        "('aaa'):gsub('^a', 'A')",
        "('$name is $age'):gsub('%$(%w+)', {name = 'Ann', age = 7})",
        "('$x $y'):gsub('%$(%w+)', {x = false})",
        "('abc'):gsub('%w', function(c) return c:upper() .. '.' end)",
        "('abc'):gsub('%w', function() end)",
        "('abc'):gsub('%w', function() return {} end)",
        "('abc'):gsub('(b)()', '%2')",
        "('abc'):gsub('b', 5)",
        "('abc'):gsub('b', true)",
        "('abc'):gsub('.', {a = 1, b = 2.5})",
        "('abc'):gsub('', '', -1)",
        "('abc'):gsub('.', 'x', 0)",
        "('x y z'):gsub('%s', '_', 1.9)",
        // other string functions the game counts
        "('ab'):rep(3, ',')",
        "('x'):rep(0)",
        "('x'):rep(-5)",
        "('x'):rep(2^31)",
        "('abc'):byte(-2, -1)",
        "('abc'):byte(10)",
        "('abc'):byte()",
        "table.concat({1, 2, 3}, '-', 2)",
        "table.concat({}, 'x', 1, 0)",
        "select('#', unpack({1, 2, 3}, 2))",
        "table.maxn({1, 2, [7] = 1, [7.5] = 1, x = 1})",
        "(function() local t = {3, 1, 2} table.sort(t) return table.concat(t) end)()",
        "(function() local t = {1, 2} table.insert(t, 1, 0) table.remove(t) return table.concat(t) end)()",
    };
    // A difference does not end the loop, so one run reports every case that differs.
    for (const char* expression : cases)
        ExpectSame(expression);
}

// A small deterministic generator, the same cases on every run.
class CCaseMaker {
  public:
    explicit CCaseMaker(uint32_t seed) : m_state(seed) {}
    // Gives a number from 0 to below - 1; below must not be 0, as it divides. The state wraps at
    // 32 bits. Its lowest bit merely alternates from call to call, so the low eight bits are
    // shifted out first. From state 1 the next state is 1015568748, shifted 3967065, and Next(5)
    // returns 0.
    uint32_t Next(uint32_t below) {
        m_state = m_state * 1664525u + 1013904223u;
        return (m_state >> 8) % below;
    }
    std::string Text(const char* alphabet, uint32_t longest) {
        const std::string letters(alphabet);
        std::string text;
        // The length may be anything from 0 to longest, both included. A letter listed twice in
        // the alphabet is drawn twice as often, and the alphabet must hold at least one.
        const uint32_t length = Next(longest + 1);
        for (uint32_t i = 0; i < length; ++i)
            text += letters[Next(static_cast<uint32_t>(letters.size()))];
        return text;
    }
    // A pattern of a few items, mostly well formed, now and then not.
    std::string Pattern() {
        // The order matters: the first 11 items are well formed on their own, the last 9 are those
        // that can break a pattern or change its meaning. The counts 20 and 11 used in the draw
        // below must follow any change here.
        static const char* const ATOMS[] = {"a",     "b",  ".", "%a", "%s", "%(", "[ab]", "[^a]", "[a-c]", "%b()",
                                            "%f[a]", "%1", "(", ")",  "()", "%",  "[",    "]",    "$",     "^"};
        // The empty suffix is listed twice, so a third of the draws add no repetition.
        static const char* const REPEATS[] = {"", "", "*", "+", "-", "?"};
        std::string pattern = Next(4) == 0 ? "^" : "";
        const uint32_t items = Next(5);
        int open = 0;
        for (uint32_t i = 0; i < items; ++i) {
            // Captures open and close in pairs, mostly.
            if (Next(5) == 0) {
                pattern += "(";
                ++open;
            }
            // One draw in four uses the whole list, the others only its first 11 items, so a risky
            // item comes up in 9 of 80 draws.
            const std::string atom = ATOMS[Next(Next(4) == 0 ? 20 : 11)];
            pattern += atom;
            // In Lua a repetition belongs to a single character, class or set. After %b(), %f[a]
            // or () the sign would be an item of its own, so these get none.
            if (atom.size() == 1 || atom[0] == '[' || (atom[0] == '%' && atom.size() == 2)) pattern += REPEATS[Next(6)];
            if (open > 0 && Next(3) == 0) {
                pattern += ")";
                --open;
            }
        }
        // Closes what is still open, so two open captures add two brackets. Brackets drawn from
        // ATOMS are not counted in open and may stay unpaired.
        while (open-- > 0)
            pattern += ")";
        if (Next(4) == 0) pattern += "$";
        return pattern;
    }

  private:
    uint32_t m_state;
};

// Lua source for a string literal holding any bytes.
std::string Quoted(const std::string& text) {
    std::string quoted = "'";
    for (const unsigned char c : text) {
        // A quote would end the literal and a backslash would start an escape, so each gets a
        // backslash in front: a'b becomes 'a\'b'.
        if (c == '\\' || c == '\'') {
            quoted += '\\';
            quoted += static_cast<char>(c);
        } else {
            quoted += static_cast<char>(c);
        }
    }
    return quoted + "'";
}

TEST_F(PatternFunctions, AnswerAsLuasOwnOnGeneratedCases) {
    // Every choice comes from this one sequence, so adding, removing or moving a call of Next
    // changes all the cases after it.
    CCaseMaker maker(20240611u);
    const char* const functions[] = {"find", "match", "gsub"};
    for (int i = 0; i < 20000; ++i) {
        const std::string subject = Quoted(maker.Text("aab(b)c. ", 10));
        // One pattern in eight is a random string of pattern characters, which reaches malformed
        // forms that Pattern does not build.
        const std::string pattern = Quoted(maker.Next(8) == 0 ? maker.Text("ab()%.-*+?[]^$1bf", 7) : maker.Pattern());
        const char* function = functions[maker.Next(3)];
        std::string expression = "string." + std::string(function) + "(" + subject + ", " + pattern;
        // gsub always gets a replacement that puts the whole match in brackets. The others get a
        // start position half of the time, from -7 to 6, which for short subjects lies beyond
        // either end. The cast comes before the subtraction because an unsigned 0 - 7 would wrap
        // to a huge number.
        if (std::string(function) == "gsub")
            expression += ", '<%0>'";
        else if (maker.Next(2) == 0)
            expression += ", " + std::to_string(static_cast<int>(maker.Next(14)) - 7);
        expression += ")";
        ExpectSame(expression);
        // The same pair also goes through gmatch, whose loop has to be wrapped in a function to
        // form an expression. tostring covers a missing second capture and position captures: 'ab'
        // with '.' gives a/nil,b/nil. An error in the loop is caught by answer and compared like
        // any result.
        ExpectSame("(function() local t = {} for a, b in string.gmatch(" + subject + ", " + pattern +
                   ") do t[#t+1] = tostring(a) .. '/' .. tostring(b) end return table.concat(t, ',') end)()");
    }
}

} // namespace
