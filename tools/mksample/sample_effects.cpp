/*
 * Turns an effect written as lines of text into the bytes of an effect file. BuildTextEffect takes
 * each line's first word as its keyword, checks the words after it with Number or with a name or
 * length test, and sets the matching field of one CEffectRecordWriter. Lines may come in any
 * order, since a keyword is allowed once and none depends on another; param3 to param5 are
 * gathered on the side and set together at the end. The first bad line, or a missing opcode, ends
 * the work with error set and nullopt returned.
 */
#include "sample_effects.h"
#include "source_lines.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <set>
#include <sstream>

#include "EffectWriter.h"

namespace {

// A whole decimal number, an optional minus sign first, within [low, high].
std::optional<long long> Number(const std::string& text, long long low, long long high) {
    // digits is where the digits start: 1 after a minus sign, otherwise 0. An empty text and a
    // lone "-" both fail the size test. Eleven characters are just enough for "-2147483648", and
    // with no more than that std::stoll can't overflow and throw.
    const size_t digits = !text.empty() && text[0] == '-' ? 1 : 0;
    if (text.size() <= digits || text.size() > 11 ||
        !std::all_of(text.begin() + static_cast<long>(digits), text.end(),
                     [](char ch) { return std::isdigit(static_cast<unsigned char>(ch)) != 0; }))
        return std::nullopt;
    const long long value = std::stoll(text);
    if (value < low || value > high) return std::nullopt;
    return value;
}

// The bounds of int32_t, so the casts of values checked against them change nothing.
constexpr long long INT_LOW = -2147483648LL;
constexpr long long INT_HIGH = 2147483647LL;

} // namespace

std::optional<std::vector<unsigned char>> BuildTextEffect(const std::string& text, const std::string& fileName,
                                                          std::string& error) {
    CEffectRecordWriter record;
    int32_t params[3] = {0, 0, 0};
    // The keywords seen so far. The set refuses repeats and, after the loop, shows whether there
    // was an opcode line.
    std::set<std::string> given;
    CSourceLines lines(text, fileName);
    std::string line;
    std::string where;
    std::vector<std::string> fields;
    while (lines.NextWords(line, fields, where)) {
        const std::string& keyword = fields[0];
        const auto fail = [&](const std::string& what) {
            error = where + what;
            return std::nullopt;
        };
        // The values of a line of count values, or none when it has another number of them.
        const auto values = [&](size_t count) {
            // A wrong number of words gives count empty strings instead of the words, so callers
            // can index the result without a size test, and Number turns the empty string down.
            // With "dice 2" both entries are empty and the dice message appears.
            return fields.size() == count + 1 ? std::vector<std::string>(fields.begin() + 1, fields.end())
                                              : std::vector<std::string>(count);
        };
        // The word is noted before it is known to be a keyword, which is enough because an unknown
        // one fails at the end of the chain on the same line.
        if (!given.insert(keyword).second) return fail("\"" + keyword + "\" is given twice");
        if (keyword == "opcode") {
            const std::optional<long long> opcode = Number(values(1)[0], 0, 367);
            if (!opcode) return fail("an opcode line is \"opcode <0 to 367>\"");
            record.Opcode(static_cast<int32_t>(*opcode));
        } else if (keyword == "target" || keyword == "power") {
            const std::optional<long long> byte = Number(values(1)[0], 0, 255);
            if (!byte) return fail("a " + keyword + " line is \"" + keyword + " <0 to 255>\"");
            if (keyword == "target")
                record.Target(static_cast<int32_t>(*byte));
            else
                record.Power(static_cast<int32_t>(*byte));
        } else if (keyword.size() == 6 && keyword.compare(0, 5, "param") == 0 && keyword[5] >= '1' &&
                   keyword[5] <= '5') {
            const std::optional<long long> value = Number(values(1)[0], INT_LOW, INT_HIGH);
            if (!value) return fail("a " + keyword + " line is \"" + keyword + " <whole number>\"");
            const int32_t v = static_cast<int32_t>(*value);
            switch (keyword[5]) {
            case '1':
                record.Param1(v);
                break;
            case '2':
                record.Param2(v);
                break;
            default:
                // Maps '3', '4' and '5' to the entries 0, 1 and 2, so param4 lands in params[1].
                // Params345 takes the three at once, which is why they wait here until the last
                // line is read.
                params[keyword[5] - '3'] = v;
                break;
            }
        } else if (keyword == "timing") {
            const std::optional<long long> timing = Number(values(1)[0], 0, 4096);
            // The range above would let 11 to 4095 through; this test closes the gap, so 10 and
            // 4096 pass and 11 does not.
            if (!timing || (*timing > 10 && *timing != 4096))
                return fail("a timing line is \"timing <0 to 10, or 4096>\"");
            record.Timing(static_cast<uint32_t>(*timing));
        } else if (keyword == "duration") {
            const std::optional<long long> duration = Number(values(1)[0], 0, INT_HIGH);
            if (!duration) return fail("a duration line is \"duration <0 to 2147483647>\"");
            record.Duration(static_cast<int32_t>(*duration));
        } else if (keyword == "probability") {
            const std::vector<std::string> pair = values(2);
            const std::optional<long long> lower = Number(pair[0], 0, 100);
            const std::optional<long long> upper = Number(pair[1], 0, 100);
            // Both numbers must be there before they are compared, hence the order of the tests.
            // Equal bounds such as "50 50" pass.
            if (!lower || !upper || *lower > *upper)
                return fail("a probability line is \"probability <lower> <upper>\", 0 to 100, lower first");
            record.Probability(static_cast<uint16_t>(*lower), static_cast<uint16_t>(*upper));
        } else if (keyword == "resource" || keyword == "resource2" || keyword == "resource3") {
            // The name goes through Upper before the check, so the form that is checked is also
            // the form that is stored.
            const std::string name = Upper(values(1)[0]);
            if (!IsResourceName(name))
                return fail("a " + keyword + " line is \"" + keyword + " <name of 1 to 8 letters, digits or _>\"");
            if (keyword == "resource")
                record.Resource(name);
            else if (keyword == "resource2")
                record.Resource2(name);
            else
                record.Resource3(name);
        } else if (keyword == "dice" || keyword == "levels") {
            // dice and levels share the shape of two numbers from 0 up and differ in the upper
            // limit.
            const long long most = keyword == "dice" ? 1000 : 100;
            const std::vector<std::string> pair = values(2);
            const std::optional<long long> first = Number(pair[0], 0, most);
            const std::optional<long long> second = Number(pair[1], 0, most);
            if (!first || !second)
                return fail(keyword == "dice" ? "a dice line is \"dice <count> <sides>\", 0 to 1000 each"
                                              : "a levels line is \"levels <lowest> <highest>\", 0 to 100 each");
            if (keyword == "dice")
                record.Dice(static_cast<int32_t>(*first), static_cast<int32_t>(*second));
            else
                record.Levels(static_cast<int32_t>(*first), static_cast<int32_t>(*second));
        } else if (keyword == "save") {
            const std::vector<std::string> pair = values(2);
            const std::optional<long long> type = Number(pair[0], 0, 31);
            const std::optional<long long> bonus = Number(pair[1], -20, 20);
            if (!type || !bonus) return fail("a save line is \"save <type 0 to 31> <bonus -20 to 20>\"");
            record.Save(static_cast<int32_t>(*type), static_cast<int32_t>(*bonus));
        } else if (keyword == "special") {
            const std::optional<long long> value = Number(values(1)[0], INT_LOW, INT_HIGH);
            if (!value) return fail("a special line is \"special <whole number>\"");
            record.Special(static_cast<int32_t>(*value));
        } else if (keyword == "flags") {
            // The limit is the largest uint32_t, so the highest flag bit can be given and the cast
            // loses nothing.
            const std::optional<long long> value = Number(values(1)[0], 0, 4294967295LL);
            if (!value) return fail("a flags line is \"flags <0 to 4294967295>\"");
            record.Flags(static_cast<uint32_t>(*value));
        } else if (keyword == "variable") {
            const std::string value = values(1)[0];
            // An empty value also stands for a wrong number of words. The text is stored as
            // written, unlike resource names, which go through Upper.
            if (value.empty() || value.size() > 32) return fail("a variable line is \"variable <1 to 32 characters>\"");
            record.VariableName(value);
        } else {
            return fail("expected opcode, target, power, param1 to param5, timing, duration, probability, resource, "
                        "resource2, resource3, dice, levels, save, special, flags or variable, not \"" +
                        line + "\"");
        }
    }
    // A line that fails returns at once, so an opcode noted in given has also been stored in the
    // record.
    if (given.count("opcode") == 0) {
        error = fileName + ": an effect gives its opcode (\"opcode <0 to 367>\")";
        return std::nullopt;
    }
    // Parameters without a line of their own go in as 0.
    record.Params345(params[0], params[1], params[2]);
    return EffectFile(record);
}
