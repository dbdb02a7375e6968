// The string library's pattern functions, string.find, match, gmatch and gsub, as Lua 5.2
// defines them, counting their steps as work of the running limited call (quSpendLuaWork). Lua's
// own matcher backtracks in C, where no instruction count fires: a pattern of a few lazy items
// over a hundred characters that fails at its end takes longer than anyone waits.
#include "app/QuorinLua.h"

#include <cctype>
#include <cstddef>
#include <cstring>

namespace {

constexpr int MAX_CAPTURES = 32;     // LUA_MAXCAPTURES
constexpr int MAX_MATCH_DEPTH = 200; // the C recursion Lua allows a match ("pattern too complex")
constexpr ptrdiff_t CAPTURE_UNFINISHED = -1;
constexpr ptrdiff_t CAPTURE_POSITION = -2;
constexpr char ESCAPE = '%';
constexpr const char* SPECIALS = "^$*+?.([%-";
// Steps are handed to the limited call in batches: a call per step would cost more than the step.
constexpr int64_t STEP_BATCH = 1024;

unsigned char Byte(char c) { return static_cast<unsigned char>(c); }

// One match of a pattern against a subject. Both are Lua strings, so a byte past either end is
// the terminating zero Lua keeps there, as Lua's own matcher relies on.
class CPatternMatch {
  public:
    CPatternMatch(lua_State* L, const char* subject, size_t subjectLength, const char* pattern, size_t patternLength)
        : m_L(L), m_subject(subject), m_subjectEnd(subject + subjectLength), m_patternEnd(pattern + patternLength) {}

    // Matches from s; the end of the match or null. Captures are kept for PushCaptures.
    const char* Start(const char* s, const char* p) {
        m_level = 0;
        m_depth = MAX_MATCH_DEPTH;
        return Match(s, p);
    }

    // Hands the steps counted so far to the limited call (which may stop it).
    void Settle() {
        const int64_t steps = m_steps;
        m_steps = 0;
        quSpendLuaWork(m_L, steps);
    }

    // Pushes the captures of the last match of s..e (the whole match when there are none and s
    // is given); returns how many.
    int PushCaptures(const char* s, const char* e) {
        const int count = m_level == 0 && s != nullptr ? 1 : m_level;
        luaL_checkstack(m_L, count, "too many captures");
        for (int i = 0; i < count; ++i)
            PushCapture(i, s, e);
        return count;
    }

    void PushCapture(int i, const char* s, const char* e) {
        if (i >= m_level) {
            if (i != 0) luaL_error(m_L, "invalid capture index");
            lua_pushlstring(m_L, s, static_cast<size_t>(e - s));
            return;
        }
        const ptrdiff_t length = m_captures[i].length;
        if (length == CAPTURE_UNFINISHED) luaL_error(m_L, "unfinished capture");
        if (length == CAPTURE_POSITION)
            lua_pushinteger(m_L, m_captures[i].start - m_subject + 1);
        else
            lua_pushlstring(m_L, m_captures[i].start, static_cast<size_t>(length));
    }

    const char* SubjectEnd() const { return m_subjectEnd; }

  private:
    struct CCapture {
        const char* start;
        ptrdiff_t length;
    };

    void Step(int64_t steps = 1) {
        m_steps += steps;
        if (m_steps >= STEP_BATCH) Settle();
    }

    // The end of the single-character class at p.
    const char* ClassEnd(const char* p) {
        switch (*p++) {
        case ESCAPE:
            if (p == m_patternEnd) luaL_error(m_L, "malformed pattern (ends with '%%')");
            return p + 1;
        case '[':
            if (*p == '^') ++p;
            // The first character after the bracket (and its caret) is in the set, even a ']'.
            do {
                if (p == m_patternEnd) luaL_error(m_L, "malformed pattern (missing ']')");
                if (*(p++) == ESCAPE && p < m_patternEnd) ++p;
            } while (*p != ']');
            return p + 1;
        default:
            return p;
        }
    }

    static bool MatchClass(int c, int cl) {
        bool result;
        switch (std::tolower(cl)) {
        case 'a':
            result = std::isalpha(c) != 0;
            break;
        case 'c':
            result = std::iscntrl(c) != 0;
            break;
        case 'd':
            result = std::isdigit(c) != 0;
            break;
        case 'g':
            result = std::isgraph(c) != 0;
            break;
        case 'l':
            result = std::islower(c) != 0;
            break;
        case 'p':
            result = std::ispunct(c) != 0;
            break;
        case 's':
            result = std::isspace(c) != 0;
            break;
        case 'u':
            result = std::isupper(c) != 0;
            break;
        case 'w':
            result = std::isalnum(c) != 0;
            break;
        case 'x':
            result = std::isxdigit(c) != 0;
            break;
        case 'z':
            result = c == 0;
            break;
        default:
            return cl == c;
        }
        return std::isupper(cl) ? !result : result;
    }

    // Whether c is in the set [p..ec], ec at its closing bracket.
    bool MatchBracketClass(int c, const char* p, const char* ec) {
        bool in = true;
        if (*(p + 1) == '^') {
            in = false;
            ++p;
        }
        while (++p < ec) {
            Step();
            if (*p == ESCAPE) {
                ++p;
                if (MatchClass(c, Byte(*p))) return in;
            } else if (*(p + 1) == '-' && p + 2 < ec) {
                p += 2;
                if (Byte(*(p - 2)) <= c && c <= Byte(*p)) return in;
            } else if (Byte(*p) == c) {
                return in;
            }
        }
        return !in;
    }

    bool SingleMatch(const char* s, const char* p, const char* ep) {
        Step();
        if (s >= m_subjectEnd) return false;
        const int c = Byte(*s);
        switch (*p) {
        case '.':
            return true;
        case ESCAPE:
            return MatchClass(c, Byte(*(p + 1)));
        case '[':
            return MatchBracketClass(c, p, ep - 1);
        default:
            return Byte(*p) == c;
        }
    }

    const char* MatchBalance(const char* s, const char* p) {
        if (p >= m_patternEnd - 1) luaL_error(m_L, "malformed pattern (missing arguments to '%%b')");
        if (s >= m_subjectEnd || *s != *p) return nullptr;
        const char open = *p;
        const char close = *(p + 1);
        int depth = 1;
        while (++s < m_subjectEnd) {
            Step();
            if (*s == close) {
                if (--depth == 0) return s + 1;
            } else if (*s == open) {
                ++depth;
            }
        }
        return nullptr;
    }

    const char* MaxExpand(const char* s, const char* p, const char* ep) {
        ptrdiff_t i = 0;
        while (SingleMatch(s + i, p, ep))
            ++i;
        // The longest run first, one repetition fewer at each failure.
        while (i >= 0) {
            const char* result = Match(s + i, ep + 1);
            if (result != nullptr) return result;
            --i;
        }
        return nullptr;
    }

    const char* MinExpand(const char* s, const char* p, const char* ep) {
        for (;;) {
            const char* result = Match(s, ep + 1);
            if (result != nullptr) return result;
            if (!SingleMatch(s, p, ep)) return nullptr;
            ++s;
        }
    }

    const char* StartCapture(const char* s, const char* p, ptrdiff_t what) {
        if (m_level >= MAX_CAPTURES) luaL_error(m_L, "too many captures");
        m_captures[m_level].start = s;
        m_captures[m_level].length = what;
        ++m_level;
        const char* result = Match(s, p);
        if (result == nullptr) --m_level;
        return result;
    }

    const char* EndCapture(const char* s, const char* p) {
        const int open = CaptureToClose();
        m_captures[open].length = s - m_captures[open].start;
        const char* result = Match(s, p);
        if (result == nullptr) m_captures[open].length = CAPTURE_UNFINISHED;
        return result;
    }

    int CaptureToClose() {
        for (int level = m_level - 1; level >= 0; --level)
            if (m_captures[level].length == CAPTURE_UNFINISHED) return level;
        return luaL_error(m_L, "invalid pattern capture");
    }

    int CheckCapture(int l) {
        l -= '1';
        if (l < 0 || l >= m_level || m_captures[l].length == CAPTURE_UNFINISHED)
            return luaL_error(m_L, "invalid capture index %%%d", l + 1);
        return l;
    }

    const char* MatchCapture(const char* s, int l) {
        l = CheckCapture(l);
        const size_t length = static_cast<size_t>(m_captures[l].length);
        Step(static_cast<int64_t>(length));
        if (static_cast<size_t>(m_subjectEnd - s) >= length && std::memcmp(m_captures[l].start, s, length) == 0)
            return s + length;
        return nullptr;
    }

    const char* Match(const char* s, const char* p) {
        if (m_depth-- == 0) luaL_error(m_L, "pattern too complex");
        // Tail calls of Lua's matcher go back to the top rather than deeper.
        for (;;) {
            Step();
            if (p == m_patternEnd) break;
            if (*p == '(') {
                s = *(p + 1) == ')' ? StartCapture(s, p + 2, CAPTURE_POSITION)
                                    : StartCapture(s, p + 1, CAPTURE_UNFINISHED);
                break;
            }
            if (*p == ')') {
                s = EndCapture(s, p + 1);
                break;
            }
            if (*p == '$' && p + 1 == m_patternEnd) {
                s = s == m_subjectEnd ? s : nullptr;
                break;
            }
            if (*p == ESCAPE && *(p + 1) == 'b') {
                s = MatchBalance(s, p + 2);
                if (s == nullptr) break;
                p += 4;
                continue;
            }
            if (*p == ESCAPE && *(p + 1) == 'f') {
                p += 2;
                if (*p != '[') luaL_error(m_L, "missing '[' after '%%f' in pattern");
                const char* ep = ClassEnd(p);
                const char previous = s == m_subject ? '\0' : *(s - 1);
                if (!MatchBracketClass(Byte(previous), p, ep - 1) && MatchBracketClass(Byte(*s), p, ep - 1)) {
                    p = ep;
                    continue;
                }
                s = nullptr;
                break;
            }
            if (*p == ESCAPE && std::isdigit(Byte(*(p + 1)))) {
                s = MatchCapture(s, Byte(*(p + 1)));
                if (s == nullptr) break;
                p += 2;
                continue;
            }
            // A single-character class with an optional repetition after it.
            const char* ep = ClassEnd(p);
            if (!SingleMatch(s, p, ep)) {
                if (*ep == '*' || *ep == '?' || *ep == '-') {
                    p = ep + 1;
                    continue;
                }
                s = nullptr;
                break;
            }
            if (*ep == '?') {
                const char* result = Match(s + 1, ep + 1);
                if (result != nullptr) {
                    s = result;
                    break;
                }
                p = ep + 1;
                continue;
            }
            if (*ep == '+') {
                s = MaxExpand(s + 1, p, ep);
                break;
            }
            if (*ep == '*') {
                s = MaxExpand(s, p, ep);
                break;
            }
            if (*ep == '-') {
                s = MinExpand(s, p, ep);
                break;
            }
            ++s;
            p = ep;
        }
        ++m_depth;
        return s;
    }

    lua_State* m_L;
    const char* m_subject;
    const char* m_subjectEnd;
    const char* m_patternEnd;
    int m_level = 0;
    int m_depth = MAX_MATCH_DEPTH;
    int64_t m_steps = 0;
    CCapture m_captures[MAX_CAPTURES];
};

// Lua's position rule: a negative position counts from the end; one before the start gives 0.
size_t RelativePosition(lua_Integer position, size_t length) {
    if (position >= 0) return static_cast<size_t>(position);
    if (0u - static_cast<size_t>(position) > length) return 0;
    return length - (0u - static_cast<size_t>(position)) + 1;
}

// Whether the pattern (which may hold zero bytes) has none of the special characters.
bool NoSpecials(const char* p, size_t length) {
    size_t at = 0;
    do {
        if (std::strpbrk(p + at, SPECIALS) != nullptr) return false;
        at += std::strlen(p + at) + 1;
    } while (at <= length);
    return true;
}

// The first place of needle in haystack, or null; the bytes compared count as steps.
const char* FindPlain(lua_State* L, const char* haystack, size_t haystackLength, const char* needle,
                      size_t needleLength) {
    if (needleLength == 0) return haystack;
    if (needleLength > haystackLength) return nullptr;
    const size_t rest = needleLength - 1;
    size_t left = haystackLength - rest;
    int64_t steps = 0;
    const char* found = nullptr;
    const char* at = nullptr;
    while (left > 0 && (at = static_cast<const char*>(std::memchr(haystack, *needle, left))) != nullptr) {
        ++at;
        steps += static_cast<int64_t>(at - haystack + rest);
        if (std::memcmp(at, needle + 1, rest) == 0) {
            found = at - 1;
            break;
        }
        left -= static_cast<size_t>(at - haystack);
        haystack = at;
        if (steps >= STEP_BATCH) {
            quSpendLuaWork(L, steps);
            steps = 0;
        }
    }
    quSpendLuaWork(L, steps + (found == nullptr ? static_cast<int64_t>(left) : 0));
    return found;
}

int FindOrMatch(lua_State* L, bool find) {
    size_t subjectLength = 0;
    size_t patternLength = 0;
    const char* subject = luaL_checklstring(L, 1, &subjectLength);
    const char* pattern = luaL_checklstring(L, 2, &patternLength);
    size_t init = RelativePosition(luaL_optinteger(L, 3, 1), subjectLength);
    if (init < 1) {
        init = 1;
    } else if (init > subjectLength + 1) {
        lua_pushnil(L);
        return 1;
    }
    if (find && (lua_toboolean(L, 4) || NoSpecials(pattern, patternLength))) {
        const char* found = FindPlain(L, subject + init - 1, subjectLength - init + 1, pattern, patternLength);
        if (found != nullptr) {
            lua_pushinteger(L, found - subject + 1);
            lua_pushinteger(L, static_cast<lua_Integer>(found - subject + patternLength));
            return 2;
        }
        lua_pushnil(L);
        return 1;
    }
    const bool anchor = *pattern == '^';
    if (anchor) {
        ++pattern;
        --patternLength;
    }
    CPatternMatch match(L, subject, subjectLength, pattern, patternLength);
    const char* s = subject + init - 1;
    do {
        const char* end = match.Start(s, pattern);
        if (end != nullptr) {
            match.Settle();
            if (find) {
                lua_pushinteger(L, s - subject + 1);
                lua_pushinteger(L, end - subject);
                return match.PushCaptures(nullptr, nullptr) + 2;
            }
            return match.PushCaptures(s, end);
        }
    } while (s++ < match.SubjectEnd() && !anchor);
    match.Settle();
    lua_pushnil(L);
    return 1;
}

int Find(lua_State* L) { return FindOrMatch(L, true); }

int MatchFunction(lua_State* L) { return FindOrMatch(L, false); }

// The iterator gmatch hands out: the subject, the pattern and where the next search starts are
// its upvalues, as in Lua's own.
int GmatchNext(lua_State* L) {
    size_t subjectLength = 0;
    size_t patternLength = 0;
    const char* subject = lua_tolstring(L, lua_upvalueindex(1), &subjectLength);
    const char* pattern = lua_tolstring(L, lua_upvalueindex(2), &patternLength);
    CPatternMatch match(L, subject, subjectLength, pattern, patternLength);
    for (const char* s = subject + static_cast<size_t>(lua_tointeger(L, lua_upvalueindex(3))); s <= match.SubjectEnd();
         ++s) {
        const char* end = match.Start(s, pattern);
        if (end != nullptr) {
            match.Settle();
            lua_Integer next = end - subject;
            // An empty match moves on by one, or the loop would find it for ever.
            if (end == s) ++next;
            lua_pushinteger(L, next);
            lua_replace(L, lua_upvalueindex(3));
            return match.PushCaptures(s, end);
        }
    }
    match.Settle();
    return 0;
}

int Gmatch(lua_State* L) {
    luaL_checkstring(L, 1);
    luaL_checkstring(L, 2);
    lua_settop(L, 2);
    lua_pushinteger(L, 0);
    lua_pushcclosure(L, GmatchNext, 3);
    return 1;
}

// Appends the replacement string (argument 3) for the match s..e, with its %0..%9 and %%.
void AddReplacementText(CPatternMatch& match, luaL_Buffer& buffer, const char* s, const char* e) {
    lua_State* L = buffer.L;
    size_t length = 0;
    const char* text = lua_tolstring(L, 3, &length);
    quSpendLuaWork(L, static_cast<int64_t>(length));
    for (size_t i = 0; i < length; ++i) {
        if (text[i] != ESCAPE) {
            luaL_addchar(&buffer, text[i]);
            continue;
        }
        ++i;
        if (!std::isdigit(Byte(text[i]))) {
            if (text[i] != ESCAPE) luaL_error(L, "invalid use of '%c' in replacement string", ESCAPE);
            luaL_addchar(&buffer, text[i]);
        } else if (text[i] == '0') {
            luaL_addlstring(&buffer, s, static_cast<size_t>(e - s));
        } else {
            match.PushCapture(text[i] - '1', s, e);
            luaL_addvalue(&buffer);
        }
    }
}

void AddReplacement(CPatternMatch& match, luaL_Buffer& buffer, const char* s, const char* e, int kind) {
    lua_State* L = buffer.L;
    switch (kind) {
    case LUA_TFUNCTION: {
        lua_pushvalue(L, 3);
        const int count = match.PushCaptures(s, e);
        lua_call(L, count, 1);
        break;
    }
    case LUA_TTABLE:
        match.PushCapture(0, s, e);
        lua_gettable(L, 3);
        break;
    default:
        AddReplacementText(match, buffer, s, e);
        return;
    }
    if (!lua_toboolean(L, -1)) {
        // nil or false keeps the text matched.
        lua_pop(L, 1);
        lua_pushlstring(L, s, static_cast<size_t>(e - s));
    } else if (!lua_isstring(L, -1)) {
        luaL_error(L, "invalid replacement value (a %s)", luaL_typename(L, -1));
    }
    luaL_addvalue(&buffer);
}

int Gsub(lua_State* L) {
    size_t subjectLength = 0;
    size_t patternLength = 0;
    const char* s = luaL_checklstring(L, 1, &subjectLength);
    const char* pattern = luaL_checklstring(L, 2, &patternLength);
    const int kind = lua_type(L, 3);
    // Lua reads the count as an unsigned size: a negative one replaces without end.
    const size_t most = static_cast<size_t>(luaL_optinteger(L, 4, static_cast<lua_Integer>(subjectLength + 1)));
    luaL_argcheck(L, kind == LUA_TNUMBER || kind == LUA_TSTRING || kind == LUA_TFUNCTION || kind == LUA_TTABLE, 3,
                  "string/function/table expected");
    const bool anchor = *pattern == '^';
    if (anchor) {
        ++pattern;
        --patternLength;
    }
    luaL_Buffer buffer;
    luaL_buffinit(L, &buffer);
    CPatternMatch match(L, s, subjectLength, pattern, patternLength);
    size_t replaced = 0;
    while (replaced < most) {
        const char* end = match.Start(s, pattern);
        if (end != nullptr) {
            ++replaced;
            // The replacement may run Lua, which counts from what this call has spent.
            match.Settle();
            AddReplacement(match, buffer, s, end, kind);
        }
        if (end != nullptr && end > s) {
            s = end;
        } else if (s < match.SubjectEnd()) {
            luaL_addchar(&buffer, *s++);
        } else {
            break;
        }
        if (anchor) break;
    }
    match.Settle();
    luaL_addlstring(&buffer, s, static_cast<size_t>(match.SubjectEnd() - s));
    luaL_pushresult(&buffer);
    lua_pushinteger(L, static_cast<lua_Integer>(replaced));
    return 2;
}

} // namespace

// Called by quOpenCountedLibraries with the string library open.
void quOpenPatternFunctions(lua_State* L) {
    lua_getglobal(L, "string");
    if (lua_istable(L, -1)) {
        const luaL_Reg functions[] = {
            {"find", Find}, {"match", MatchFunction}, {"gmatch", Gmatch}, {"gsub", Gsub}, {nullptr, nullptr}};
        luaL_setfuncs(L, functions, 0);
    }
    lua_pop(L, 1);
}
