/*
 * Reads a menu text without running it and logs the items whose Lua text or tooltip may show a
 * resource name instead of words. One pass over the text cuts the Lua pieces into a single token
 * list, each piece closed by an END token, and notes which item frame each text or tooltip belongs
 * to. CShownNames then indexes the functions found in that list and follows each noted expression
 * through locals, concatenations and calls. The scan has to finish before the first expression is
 * judged, since an item may call a function that stands further down. The result is a guess from
 * the shape of the source: values are not computed, field names decide.
 */
#include "ui/uiAuditResourceNames.h"

#include <SDL.h>
#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ui/uiLuaWords.h"

namespace {

// The fields of the tables the engine publishes for the menus that hold a resource name, and the
// arrays whose entries are resource names.
constexpr const char* NAME_FIELDS[] = {"res", "resref", "key", "icon", "groundicon", "descPicture", "tint", "portrait"};
// The array field alone is no name, an indexed entry is: u.customSound yields nothing,
// u.customSound[1] does.
constexpr const char* NAME_ARRAYS[] = {"customSound", "custom_portrait"};
// Functions and string methods whose result carries the text they were given.
constexpr const char* PASSING_FUNCTIONS[] = {"string.format", "tostring",   "string.upper",
                                             "string.lower",  "string.sub", "string.rep"};
// A receiver that holds a name still holds it after one of these; any other method drops it, so
// x.res:upper() is reported and x.res:len() is not.
constexpr const char* PASSING_METHODS[] = {"format", "upper", "lower", "sub", "rep", "gsub"};
// Binary operators whose result is no text (comparisons and arithmetic).
constexpr const char* NON_TEXT_OPERATORS[] = {"==", "~=", "<", ">", "<=", ">=", "+", "-",  "*",
                                              "/",  "//", "%", "^", "&",  "|",  "~", "<<", ">>"};

// Whole words, letter case counts: "Res" does not match "res".
template <size_t N> bool OneOf(std::string_view word, const char* const (&list)[N]) {
    return std::find_if(std::begin(list), std::end(list), [word](const char* entry) { return word == entry; }) !=
           std::end(list);
}

// Text is the exact source of names, numbers and symbols. For a quoted string it is the raw
// characters between the quotes with escapes left undecoded, for a long bracket string it is
// empty; the analysis looks at a string's kind, not its text.
struct Token {
    enum Kind { NAME, NUMBER, STRING, SYMBOL, END };
    Kind kind;
    std::string text;
    int line;
};

// --- Lua's tokens ------------------------------------------------------------------------------

// The level of a long bracket ("[", n times "=", "[") at at: n, or -1 when none begins there.
int LongBracket(std::string_view text, size_t at) {
    // "[[" gives 0, "[==[" gives 2, "[=x" and a position past the end give -1. The caller adds
    // level + 2 to step over the opening bracket.
    if (at >= text.size() || text[at] != '[') return -1;
    size_t i = at + 1;
    while (i < text.size() && text[i] == '=')
        ++i;
    return i < text.size() && text[i] == '[' ? static_cast<int>(i - at - 1) : -1;
}

// The position after the long bracket of that level that closes the one opened before from, or
// the text's end.
size_t SkipLongBracket(std::string_view text, size_t from, int level, int& line) {
    // Newlines inside are counted into the caller's line, so the tokens that follow keep their
    // right line.
    for (size_t i = from; i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
        } else if (text[i] == ']') {
            size_t j = i + 1;
            int equals = 0;
            while (j < text.size() && text[j] == '=') {
                ++j;
                ++equals;
            }
            // After a failed match the scan goes on one character further, not at j, because the
            // bracket that ended the failed try may start the real closer: at level 1, "]]=]"
            // closes from its second bracket.
            if (equals == level && j < text.size() && text[j] == ']') return j + 1;
        }
    }
    return text.size();
}

// Appends the tokens of a Lua text whose first line is line, and an END token.
void LexLua(std::string_view text, int line, std::vector<Token>& tokens) {
    // The first match wins, so "..." must stand before "..", or a vararg would be cut into ".."
    // and ".".
    static const char* const LONG_SYMBOLS[] = {"...", "..", "==", "~=", "<=", ">=", "//", "::", "<<", ">>"};
    size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == '\n') {
            ++line;
            ++i;
            continue;
        }
        if (std::isspace(static_cast<unsigned char>(c)) != 0) {
            ++i;
            continue;
        }
        if (c == '-' && i + 1 < text.size() && text[i + 1] == '-') {
            const int level = LongBracket(text, i + 2);
            if (level >= 0) {
                // Skips two dashes, two brackets and the equals signs: "--[=[" has level 1 and its
                // body starts 5 characters on.
                i = SkipLongBracket(text, i + 4 + static_cast<size_t>(level), level, line);
            } else {
                // The newline itself is left for the main loop, which counts it.
                while (i < text.size() && text[i] != '\n')
                    ++i;
            }
            continue;
        }
        // A string may run over several lines; its token carries the line it begins on.
        const int startLine = line;
        const size_t start = i;
        if (uiLuaIsNameStart(c)) {
            while (i < text.size() && uiLuaIsNameChar(text[i]))
                ++i;
            tokens.push_back({Token::NAME, std::string(text.substr(start, i - start)), startLine});
            continue;
        }
        if (std::isdigit(static_cast<unsigned char>(c)) != 0 ||
            (c == '.' && i + 1 < text.size() && std::isdigit(static_cast<unsigned char>(text[i + 1])) != 0)) {
            // A sign belongs to the number only right after an exponent letter: "1e-5" is one
            // token, "1-5" three. Reading text[i - 1] stays in range because the first character
            // is a digit or a point, never a sign.
            while (i < text.size() &&
                   (uiLuaIsNameChar(text[i]) || text[i] == '.' ||
                    ((text[i] == '+' || text[i] == '-') &&
                     (text[i - 1] == 'e' || text[i - 1] == 'E' || text[i - 1] == 'p' || text[i - 1] == 'P'))))
                ++i;
            tokens.push_back({Token::NUMBER, std::string(text.substr(start, i - start)), startLine});
            continue;
        }
        if (c == '\'' || c == '"') {
            ++i;
            // An unescaped newline also ends the string and stays unread, so an unclosed quote
            // costs one line and the line count holds.
            while (i < text.size() && text[i] != c && text[i] != '\n') {
                if (text[i] == '\\' && i + 1 < text.size()) {
                    // An escaped newline is jumped over with its backslash and would otherwise go
                    // uncounted.
                    if (text[i + 1] == '\n') ++line;
                    i += 2;
                } else {
                    ++i;
                }
            }
            const size_t end = std::min(i, text.size());
            tokens.push_back({Token::STRING, std::string(text.substr(start + 1, end - start - 1)), startLine});
            if (i < text.size() && text[i] == c) ++i;
            continue;
        }
        // Tested before the symbols, since a single "[" of an index must fall through to them
        // while "[[" opens a string.
        if (const int level = LongBracket(text, i); level >= 0) {
            i = SkipLongBracket(text, i + 2 + static_cast<size_t>(level), level, line);
            tokens.push_back({Token::STRING, std::string(), startLine});
            continue;
        }
        size_t length = 1;
        for (const char* symbol : LONG_SYMBOLS) {
            const size_t n = std::strlen(symbol);
            if (text.compare(i, n, symbol) == 0) {
                length = n;
                break;
            }
        }
        tokens.push_back({Token::SYMBOL, std::string(text.substr(i, length)), startLine});
        i += length;
    }
    // Written even for an empty text, so each piece has at least one token and a noted start index
    // always points into the list.
    tokens.push_back({Token::END, std::string(), line});
}

// --- What a piece of Lua yields ------------------------------------------------------------------

// Whether an expression may yield a resource name, and which.
struct Yield {
    // While name is false, what is empty; otherwise it is the source-like chain shown in the log,
    // such as "item.res".
    bool name = false;
    std::string what;
};

// Token indices are the currency here: a parsing helper takes the index where something starts and
// returns the one after it, and returning the same index means nothing was there. Tokens and
// functions are fixed after construction; m_visits fills as functions are asked about.
class CShownNames {
  public:
    explicit CShownNames(std::vector<Token> tokens) : m_tokens(std::move(tokens)) { FindFunctions(); }

    // The expression that starts at the token begin (an attribute's whole Lua): its yield.
    Yield Attribute(size_t begin) {
        // One expression is judged, with no locals in sight; an empty attribute yields nothing.
        const size_t end = Expression(begin);
        return end > begin ? Of(begin, end, {}) : Yield{};
    }

  private:
    using Locals = std::map<std::string, Yield>;
    struct Function {
        size_t body = 0; // the first token after the parameters
        size_t end = 0;  // its "end"
    };
    // Running marks a function whose body is being read further up the call chain, done one whose
    // yield is final.
    struct Visit {
        bool running = false;
        bool done = false;
        Yield yield;
    };

    // An index past the list gives the last token, an END, so looking a few tokens ahead needs no
    // bounds check. This relies on the list not being empty.
    const Token& At(size_t i) const { return i < m_tokens.size() ? m_tokens[i] : m_tokens.back(); }
    bool Symbol(size_t i, const char* text) const { return At(i).kind == Token::SYMBOL && At(i).text == text; }
    bool Word(size_t i, const char* text) const { return At(i).kind == Token::NAME && At(i).text == text; }
    bool Variable(size_t i) const { return At(i).kind == Token::NAME && !uiLuaIsKeyword(At(i).text); }
    bool Ended(size_t i) const { return i >= m_tokens.size() || At(i).kind == Token::END; }
    // The token after i, or i itself at a chunk's END, so that nothing reads into the next chunk.
    size_t Past(size_t i) const { return Ended(i) ? i : i + 1; }

    // The token that closes the bracket ("(", "[" or "{") at open; the chunk's END when none does.
    size_t Closing(size_t open) const {
        // Open must stand on an opening bracket, which brings the depth to 1. The three kinds
        // share one counter: "(a[1])" goes 1, 2, 1, 0 and the last token is returned.
        int depth = 0;
        for (size_t i = open; !Ended(i); ++i) {
            const Token& t = At(i);
            if (t.kind != Token::SYMBOL) continue;
            if (t.text == "(" || t.text == "[" || t.text == "{") ++depth;
            if ((t.text == ")" || t.text == "]" || t.text == "}") && --depth == 0) return i;
        }
        size_t end = open;
        while (!Ended(end))
            ++end;
        return end;
    }

    // The "end" of the block that opens at from (the token after a function's parameters, or a
    // "do", "then" or "repeat" block's first token with depth 1 open); the chunk's END when none.
    size_t BlockEnd(size_t from) const {
        // "for" and "while" are not counted because their "do" is, nor "then" and "elseif" because
        // the "if" is. In a body "for ... do if x then end end end" the depth runs 2, 3, 2, 1, 0.
        int depth = 1;
        size_t i = from;
        for (; !Ended(i); ++i) {
            if (At(i).kind != Token::NAME) continue;
            const std::string& w = At(i).text;
            if (w == "function" || w == "if" || w == "do" || w == "repeat") ++depth;
            if ((w == "end" || w == "until") && --depth == 0) return i;
        }
        return i;
    }

    // The "end" of the function expression or statement whose "function" is at at.
    size_t FunctionEnd(size_t at) const {
        // Going to the first "(" steps over a name of any form, such as a.b:c, as well as over
        // none.
        size_t open = at + 1;
        while (!Ended(open) && !Symbol(open, "("))
            ++open;
        if (Ended(open)) return open;
        const size_t close = Closing(open);
        return Ended(close) ? close : BlockEnd(close + 1);
    }

    // Indexes "function f(" and "f = function(", with or without "local", in all pieces and also
    // inside other functions. Functions stored in a field, like t.f, stay out, so a call of t.f
    // finds nothing here.
    void FindFunctions() {
        for (size_t i = 0; i < m_tokens.size(); ++i) {
            std::string name;
            size_t keyword = i;
            if (Word(i, "function") && Variable(i + 1) && Symbol(i + 2, "(")) {
                name = At(i + 1).text;
            } else if (Variable(i) && Symbol(i + 1, "=") && Word(i + 2, "function") && Symbol(i + 3, "(") &&
                       !(i > 0 && (Symbol(i - 1, ".") || Symbol(i - 1, ":")))) {
                name = At(i).text;
                keyword = i + 2;
            } else {
                continue;
            }
            size_t open = keyword + 1;
            // Needs no end test: both patterns above have already seen the "(".
            while (!Symbol(open, "("))
                ++open;
            const size_t close = Closing(open);
            if (Ended(close)) continue;
            // A later definition is the one the text leaves behind.
            m_functions[name] = Function{close + 1, BlockEnd(close + 1)};
        }
    }

    // The token after the primary expression with its suffixes that starts at i; i when there is
    // none.
    size_t Primary(size_t i) const {
        // Extent only, nothing is judged. Literals, tables and function expressions end at once; a
        // variable or a parenthesis goes on through fields, indexes, methods and calls, including
        // calls written f"x" and f{...}.
        size_t j = i;
        const Token& t = At(i);
        if (t.kind == Token::NUMBER || t.kind == Token::STRING || Word(i, "nil") || Word(i, "true") ||
            Word(i, "false") || Symbol(i, "..."))
            return i + 1;
        if (Symbol(i, "{")) return Past(Closing(i));
        if (Word(i, "function")) return Past(FunctionEnd(i));
        if (Variable(i)) {
            j = i + 1;
        } else if (Symbol(i, "(")) {
            j = Past(Closing(i));
        } else {
            return i;
        }
        while (!Ended(j)) {
            if ((Symbol(j, ".") || Symbol(j, ":")) && At(j + 1).kind == Token::NAME) {
                j += 2;
            } else if (Symbol(j, "[") || Symbol(j, "(") || Symbol(j, "{")) {
                j = Past(Closing(j));
            } else if (At(j).kind == Token::STRING) {
                ++j;
            } else {
                break;
            }
        }
        return j;
    }

    bool Unary(size_t i) const { return Word(i, "not") || Symbol(i, "-") || Symbol(i, "#") || Symbol(i, "~"); }
    bool Binary(size_t i) const {
        return Word(i, "or") || Word(i, "and") || Symbol(i, "..") ||
               (At(i).kind == Token::SYMBOL && OneOf(At(i).text, NON_TEXT_OPERATORS));
    }

    // The token after the expression that starts at i; i when there is none.
    size_t Expression(size_t i) const {
        // Finds the extent without regard to precedence, by alternating operands and binary
        // operators. A sign or "not" without an operand gives i back, and an operator without a
        // right operand is left outside the expression.
        size_t j = i;
        while (Unary(j))
            ++j;
        size_t end = Primary(j);
        if (end == j) return i;
        while (Binary(end)) {
            size_t next = end + 1;
            while (Unary(next))
                ++next;
            const size_t after = Primary(next);
            if (after == next) break;
            end = after;
        }
        return end;
    }

    // Calls part(begin, end) for each stretch of [begin, end) between the separators that stand
    // outside brackets and nested functions.
    template <class Separator, class Part> void Split(size_t begin, size_t end, Separator separator, Part part) const {
        // The last stretch is passed on even when no separator was met or the range is empty, so
        // part runs at least once; Piece turns an empty stretch into no yield.
        size_t from = begin;
        for (size_t i = begin; i < end;) {
            if (Symbol(i, "(") || Symbol(i, "[") || Symbol(i, "{")) {
                i = Past(Closing(i));
            } else if (Word(i, "function")) {
                // A nested function is stepped over whole, or its own "or", ".." and commas would
                // cut the outer expression.
                i = Past(FunctionEnd(i));
            } else if (separator(i)) {
                part(from, i);
                from = ++i;
            } else {
                ++i;
            }
        }
        part(from, end);
    }

    // What [begin, end) may yield: each alternative of an "or", of an "and" its last part, each
    // piece of a "..".
    Yield Of(size_t begin, size_t end, const Locals& locals) {
        // The cuts go from the loosest operator to the tightest. In t.res == "a" and t.label or
        // t.icon, the first alternative leaves t.label, no name, and the second yields "t.icon";
        // the res in the condition is not shown and does not count.
        Yield found;
        Split(
            begin, end, [this](size_t i) { return Word(i, "or"); },
            [&](size_t from, size_t to) {
                size_t last = from, lastEnd = to;
                Split(
                    from, to, [this](size_t i) { return Word(i, "and"); },
                    [&](size_t b, size_t e) {
                        // Overwritten for each part, so after the split they hold the last one,
                        // the value an "and" gives when its left side is true.
                        last = b;
                        lastEnd = e;
                    });
                Split(
                    last, lastEnd, [this](size_t i) { return Symbol(i, ".."); },
                    [&](size_t b, size_t e) {
                        const Yield piece = Piece(b, e, locals);
                        if (piece.name && !found.name) found = piece;
                    });
            });
        return found;
    }

    // One operand of a concatenation: a primary expression and its suffixes.
    Yield Piece(size_t begin, size_t end, const Locals& locals) {
        // "not", "-", "#" and "~" give a boolean or a number, so #x.res is no name.
        if (begin >= end || Unary(begin)) return {};
        bool operators = false;
        // Without an operator there is a single stretch, starting at begin; a stretch that starts
        // elsewhere proves that one was met.
        Split(
            begin, end,
            [this](size_t i) { return At(i).kind == Token::SYMBOL && OneOf(At(i).text, NON_TEXT_OPERATORS); },
            [&](size_t from, size_t) { operators = operators || from != begin; });
        if (operators) return {};
        Yield value;
        std::string chain;
        bool array = false;
        size_t j = begin;
        if (Symbol(begin, "(")) {
            const size_t close = Closing(begin);
            value = Of(begin + 1, close, locals);
            chain = "(...)";
            j = Past(close);
        } else if (Variable(begin)) {
            chain = At(begin).text;
            // A bare variable is a name only if an earlier step of the same function put one in
            // it; globals and parameters start without a yield.
            if (const auto local = locals.find(chain); local != locals.end()) value = local->second;
            j = begin + 1;
        } else {
            return {};
        }
        // Each suffix decides the value anew, while chain collects the source form for the report
        // and for finding the called function.
        while (j < end) {
            if (Symbol(j, ".") && At(j + 1).kind == Token::NAME) {
                const std::string& field = At(j + 1).text;
                chain += "." + field;
                // The last field counts: item.res is a name, item.res.width is not.
                value = OneOf(field, NAME_FIELDS) ? Yield{true, chain} : Yield{};
                array = OneOf(field, NAME_ARRAYS);
                j += 2;
            } else if (Symbol(j, "[")) {
                const size_t close = Closing(j);
                chain += "[...]";
                // The array mark lasts for exactly the next suffix, so in u.customSound[1][2] the
                // second index clears the yield again.
                value = array ? Yield{true, chain} : Yield{};
                array = false;
                j = Past(close);
            } else if (Symbol(j, ":") && At(j + 1).kind == Token::NAME) {
                const std::string method = At(j + 1).text;
                size_t argsBegin = j + 2, argsEnd = j + 2, after = j + 2;
                if (Symbol(j + 2, "(")) {
                    argsBegin = j + 3;
                    argsEnd = Closing(j + 2);
                    after = Past(argsEnd);
                } else if (!Ended(j + 2)) {
                    after = j + 3;
                }
                // A format call may bring the name in through its arguments: ("%s"):format(x.icon)
                // has a plain receiver and still yields "x.icon".
                if (!OneOf(method, PASSING_METHODS)) {
                    value = {};
                } else if (!value.name && method == "format") {
                    value = Arguments(argsBegin, argsEnd, locals);
                }
                chain += ":" + method + "()";
                array = false;
                j = after;
            } else if (Symbol(j, "(") || At(j).kind == Token::STRING || Symbol(j, "{")) {
                const bool parenthesised = Symbol(j, "(");
                const size_t close = parenthesised ? Closing(j) : (Symbol(j, "{") ? Closing(j) : j);
                // A call with a bare string or table gets an empty argument range, so its argument
                // is stepped over and not judged. At this point chain is still the callee's text,
                // for example "string.format".
                value = Call(chain, parenthesised ? j + 1 : j, parenthesised ? close : j, locals);
                chain += "()";
                array = false;
                j = Past(close);
            } else {
                break;
            }
        }
        return value;
    }

    Yield Arguments(size_t begin, size_t end, const Locals& locals) {
        // The first argument that yields a name stands for the whole list, so string.format("%d
        // %s", n, item.res) reports "item.res".
        Yield found;
        Split(
            begin, end, [this](size_t i) { return Symbol(i, ","); },
            [&](size_t b, size_t e) {
                const Yield argument = Of(b, e, locals);
                if (argument.name && !found.name) found = argument;
            });
        return found;
    }

    // A call of callee (its text) with the arguments [begin, end).
    Yield Call(const std::string& callee, size_t begin, size_t end, const Locals& locals) {
        // Tested first, so a function of the same name in the menu text does not replace these.
        // For the text's own functions the arguments are ignored: what counts is what their body
        // returns.
        if (OneOf(callee, PASSING_FUNCTIONS)) return Arguments(begin, end, locals);
        if (m_functions.count(callee) == 0) return {};
        Yield returned = Returns(callee);
        // Added to a copy, so the stored yield stays free of it. Nested calls chain up from the
        // inside: "x.res, through g, through f".
        if (returned.name) returned.what += ", through " + callee;
        return returned;
    }

    // What a function of the text may return; nothing for one that is being looked at (a recursion).
    Yield Returns(const std::string& name) {
        // Judging the returns below may come back here and insert other functions; std::map keeps
        // this reference valid meanwhile, which the final store needs.
        Visit& visit = m_visits[name];
        // A function met again while running gives its still empty yield, which ends direct and
        // mutual recursion. A finished one answers from the store, so each body is read once.
        if (visit.running || visit.done) return visit.yield;
        visit.running = true;
        const Function function = m_functions[name];
        // One table for the whole body, without block scopes; a name once noted is not taken out
        // again.
        Locals locals;
        Yield found;
        const auto note = [&found](const Yield& y) {
            if (y.name && !found.name) found = y;
        };
        // Walks the body in text order, so an assignment affects the returns written after it.
        // Both branches of an "if" are read alike.
        for (size_t i = function.body; i < function.end && !Ended(i);) {
            // The returns and locals of a nested function are its own, so it is skipped.
            if (Word(i, "function")) {
                i = Past(FunctionEnd(i));
            } else if (Word(i, "return")) {
                size_t j = i + 1;
                for (;;) {
                    const size_t after = Expression(j);
                    if (after == j) break;
                    // Each value of a return list is judged, not just the first.
                    note(Of(j, after, locals));
                    j = after;
                    if (!Symbol(j, ",")) break;
                    ++j;
                }
                i = std::max(j, i + 1);
            } else if (Word(i, "local") && Variable(i + 1)) {
                std::vector<std::string> names{At(i + 1).text};
                size_t j = i + 2;
                while (Symbol(j, ",") && Variable(j + 1)) {
                    names.push_back(At(j + 1).text);
                    j += 2;
                }
                if (Symbol(j, "=")) {
                    ++j;
                    // Names and values pair by position: local a, b = 1, t.icon marks b. Values
                    // beyond the names are still read, to find where the statement ends.
                    for (size_t n = 0;; ++n) {
                        const size_t after = Expression(j);
                        if (after == j) break;
                        if (n < names.size()) {
                            const Yield y = Of(j, after, locals);
                            if (y.name) locals[names[n]] = y;
                        }
                        j = after;
                        if (!Symbol(j, ",")) break;
                        ++j;
                    }
                }
                i = j;
            } else if (Variable(i) && Symbol(i + 1, "=") && !(i > 0 && (Symbol(i - 1, ".") || Symbol(i - 1, ":")))) {
                const size_t after = Expression(i + 2);
                const Yield y = Of(i + 2, after, locals);
                // Once given a name on some way through, a local may hold it at the return.
                if (y.name && !locals[At(i).text].name) locals[At(i).text] = y;
                // Moves past the "=" even when no expression follows, so the loop always advances.
                i = std::max(after, i + 2);
            } else {
                ++i;
            }
        }
        visit = Visit{false, true, found};
        return found;
    }

    std::vector<Token> m_tokens;
    std::map<std::string, Function> m_functions;
    std::map<std::string, Visit> m_visits;
};

// --- The menu text --------------------------------------------------------------------------------

struct Frame {
    // The word before the opening brace, empty when there was none. Frames stay in the list after
    // their closing brace; parent is an index into the same list, -1 at the outermost level.
    std::string kind;
    int parent;
    std::string name;
};

// The frame is -1 for Lua outside any brace; firstToken is where the piece starts in the shared
// token list.
struct Use {
    int frame;
    int line;
    size_t firstToken;
};

// The name a report gives the item of a frame: its own, the nearest named item's around it, or its
// menu's.
std::string ItemName(const std::vector<Frame>& frames, int frame) {
    // Walks outward and stops at the first frame with a name; frame -1 skips the loop and gives
    // "an item".
    for (int f = frame; f >= 0; f = frames[static_cast<size_t>(f)].parent) {
        const Frame& at = frames[static_cast<size_t>(f)];
        if (at.name.empty()) continue;
        if (strcasecmp(at.kind.c_str(), "menu") == 0) return "an item of the menu " + at.name;
        return at.name;
    }
    return "an item";
}

} // namespace

// Returns the number of items reported, 0 for a null or empty text. A null file only changes the
// label in the log.
int uiAuditResourceNames(const char* text, int length, const char* file) {
    if (text == nullptr || length <= 0) return 0;
    const std::string_view source(text, static_cast<size_t>(length));
    const char* where = file != nullptr ? file : "menu text";
    std::vector<Token> lua;
    std::vector<Frame> frames;
    std::vector<Use> uses;
    int current = -1;
    int line = 1;
    // The menu language's last two words (letter case ignored) before a string.
    std::string before, last;
    // Strings and braces push an empty word, so words from either side of them never pair up: in
    // text "x" lua "y" the word before lua is empty and "y" is not taken for Lua.
    const auto word = [&](std::string next) {
        before = std::move(last);
        last = std::move(next);
    };
    for (size_t i = 0; i < source.size();) {
        const char c = source[i];
        if (c == '\n') {
            ++line;
            ++i;
        } else if (c == '-' && i + 1 < source.size() && source[i + 1] == '-') {
            while (i < source.size() && source[i] != '\n')
                ++i;
        } else if (c == '`') {
            // A backquoted piece gives its functions to the index but is not judged itself.
            // Without a closing backquote it runs to the end of the text.
            const size_t close = source.find('`', i + 1);
            const size_t end = close == std::string_view::npos ? source.size() : close;
            LexLua(source.substr(i + 1, end - i - 1), line, lua);
            // LexLua counts lines in its own copy, so the newlines of the piece are added here
            // too.
            line += static_cast<int>(std::count(source.begin() + static_cast<std::ptrdiff_t>(i),
                                                source.begin() + static_cast<std::ptrdiff_t>(end), '\n'));
            i = end + 1;
            word(std::string());
        } else if (c == '\'' || c == '"') {
            // The next quote of the same kind closes the string, and a backslash has no meaning at
            // this level; the other kind of quote may stand inside freely.
            const size_t close = source.find(c, i + 1);
            const size_t end = close == std::string_view::npos ? source.size() : close;
            const std::string_view content = source.substr(i + 1, end - i - 1);
            if (strcasecmp(last.c_str(), "lua") == 0 &&
                (strcasecmp(before.c_str(), "text") == 0 || strcasecmp(before.c_str(), "tooltip") == 0)) {
                // Must come before LexLua: the list's size is then the index the first token of
                // this piece will get.
                uses.push_back({current, line, lua.size()});
                LexLua(content, line, lua);
            } else if (strcasecmp(last.c_str(), "name") == 0 && current >= 0) {
                frames[static_cast<size_t>(current)].name = std::string(content);
            }
            line += static_cast<int>(std::count(content.begin(), content.end(), '\n'));
            i = end + 1;
            word(std::string());
        } else if (c == '{') {
            // The parent is the frame open until now, so current may change only after the push.
            frames.push_back({last, current, std::string()});
            current = static_cast<int>(frames.size()) - 1;
            word(std::string());
            ++i;
        } else if (c == '}') {
            // A closing brace too many leaves current at -1.
            if (current >= 0) current = frames[static_cast<size_t>(current)].parent;
            word(std::string());
            ++i;
        } else if (std::isalnum(static_cast<unsigned char>(c)) != 0) {
            const size_t start = i;
            while (i < source.size() && std::isalnum(static_cast<unsigned char>(source[i])) != 0)
                ++i;
            std::string bare(source.substr(start, i - start));
            // A name may be written without quotes.
            if (strcasecmp(last.c_str(), "name") == 0 && current >= 0) frames[static_cast<size_t>(current)].name = bare;
            word(std::move(bare));
        } else {
            ++i;
        }
    }
    // Past this point at least one piece was cut, so the token list CShownNames gets holds an END
    // token.
    if (uses.empty()) return 0;

    CShownNames shown(std::move(lua));
    std::set<int> reported;
    int found = 0;
    for (const Use& use : uses) {
        const Yield yield = shown.Attribute(use.firstToken);
        // A frame is marked only when a yield was found, thanks to the order of the two tests: a
        // plain text does not hide a tooltip that shows a name, while two such attributes count as
        // one item, logged at the line of the first. Uses outside any frame share -1 and so give
        // one report together.
        if (!yield.name || !reported.insert(use.frame).second) continue;
        SDL_Log("%s:%d: %s shows a resource name (%s) where a player reads text", where, use.line,
                ItemName(frames, use.frame).c_str(), yield.what.c_str());
        ++found;
    }
    return found;
}
