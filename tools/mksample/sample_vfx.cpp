/*
 * Parses two small text formats into the structures that WriteVvc and WriteVef turn into resource
 * bytes. An effect animation is a set of keywords, each filling its own fields of one CVvcFile; a
 * score is a list of component lines collected in file order. Both check a line completely before
 * storing its values and stop at the first bad one, so the writers run only after the whole text
 * was accepted.
 */
#include "sample_vfx.h"
#include "source_lines.h"

#include <algorithm>
#include <cctype>
#include <set>

#include "VisualEffectWriter.h"

namespace {

// A whole number within [low, high], decimal (signed) or 0x hexadecimal.
std::optional<long long> Number(const std::string& text, long long low, long long high) {
    // Twelve characters are enough for 0xFFFFFFFF and the signed ranges used here, and few enough
    // that std::stoll cannot overflow.
    if (text.empty() || text.size() > 12) return std::nullopt;
    // A bare "0x" does not count as hexadecimal and then fails as decimal because of its x. A
    // minus sign is taken for decimal only, so "-0x10" fails too.
    const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    const bool negative = !hex && text[0] == '-';
    const std::string digits = hex ? text.substr(2) : (negative ? text.substr(1) : text);
    // std::stoll would throw on a lone "-" and would accept a second sign or leading spaces, so
    // the remainder must be pure digits first.
    if (digits.empty() || !std::all_of(digits.begin(), digits.end(), [hex](char ch) {
            return hex ? std::isxdigit(static_cast<unsigned char>(ch)) != 0
                       : std::isdigit(static_cast<unsigned char>(ch)) != 0;
        }))
        return std::nullopt;
    // The base is explicit, so a leading zero does not mean octal: "010" is ten.
    long long value = std::stoll(digits, nullptr, hex ? 16 : 10);
    if (negative) value = -value;
    if (value < low || value > high) return std::nullopt;
    return value;
}

// One to eight letters, digits or underscores. This checks the form only, not whether a resource
// of that name exists.
bool IsName(const std::string& text) {
    return !text.empty() && text.size() <= 8 && std::all_of(text.begin(), text.end(), [](char ch) {
        return std::isalnum(static_cast<unsigned char>(ch)) != 0 || ch == '_';
    });
}

} // namespace

std::optional<std::vector<uint8_t>> BuildTextVvc(const std::string& text, const std::string& fileName,
                                                 std::string& error) {
    CVvcFile file;
    file.sequenceFlags = 0x8; // visible unless the description says otherwise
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
        // The keyword is recorded before it is recognised, which covers all the branches below
        // with one check. An unknown keyword passes here the first time and fails at the end of
        // the chain.
        if (!given.insert(keyword).second) return fail("\"" + keyword + "\" is given twice");
        const size_t values = fields.size() - 1;
        // Answers nullopt for a value the line does not have, so callers may ask for field i
        // without checking the count first. Surplus values are the caller's to refuse.
        const auto number = [&](size_t i, long long low, long long high) {
            return i <= values ? Number(fields[i], low, high) : std::nullopt;
        };
        // Points at the string the keyword fills, or is null when the keyword takes no name and
        // the numeric branches must handle it.
        std::string* name = keyword == "bam"          ? &file.bam
                            : keyword == "second"     ? &file.secondBam
                            : keyword == "alpha"      ? &file.alphaBam
                            : keyword == "palette"    ? &file.paletteBitmap
                            : keyword == "startsound" ? &file.startSound
                            : keyword == "loopsound"  ? &file.loopSound
                            : keyword == "endsound"   ? &file.endSound
                                                      : nullptr;
        if (name != nullptr) {
            if (values != 1 || !IsName(fields[1])) return fail("a " + keyword + " line is \"" + keyword + " <name>\"");
            *name = fields[1];
            continue;
        }
        // One keyword with a single number: its bounds and the member it fills. Each row sets one
        // of the two pointers and leaves the other null, according to the member's signedness.
        struct Field {
            const char* keyword;
            long long low, high;
            int32_t* signedValue;
            uint32_t* unsignedValue;
        };
        // The rows hold addresses inside file, so a match writes straight into the result. A new
        // single-number keyword needs a row here and a mention in the message at the end of the
        // chain.
        const Field single[] = {
            {"display", 0, 0xFFFFFFFFLL, nullptr, &file.displayFlags},
            {"sequence", 0, 0xFFFFFFFFLL, nullptr, &file.sequenceFlags},
            {"offsetflags", 0, 1, nullptr, &file.offsetFlags},
            {"rate", 1, 60, &file.frameRate, nullptr},
            {"directions", 1, 16, &file.directionCount, nullptr},
            {"direction", 0, 15, &file.sequenceDirection, nullptr},
            {"facing", 0, 15, nullptr, &file.facingMode},
            {"height", -1000, 1000, &file.height, nullptr},
            {"duration", -1, 100000, &file.duration, nullptr},
            {"first", 0, 255, &file.firstSequence, nullptr},
            {"middle", 0, 255, &file.middleSequence, nullptr},
            {"end", 0, 255, &file.endSequence, nullptr},
        };
        bool done = false;
        for (const Field& f : single) {
            if (keyword != f.keyword) continue;
            const std::optional<long long> value = values == 1 ? number(1, f.low, f.high) : std::nullopt;
            if (!value)
                return fail("a " + keyword + " line is \"" + keyword + " <" + std::to_string(f.low) + " to " +
                            std::to_string(f.high) + ">\"");
            // The bounds of each row fit the type it points to, so neither cast loses anything; a
            // wider range in the table would break that.
            if (f.signedValue != nullptr) *f.signedValue = static_cast<int32_t>(*value);
            // Replaces the whole word instead of adding bits: "sequence 0x10" also clears the 0x8
            // set at the start.
            if (f.unsignedValue != nullptr) *f.unsignedValue = static_cast<uint32_t>(*value);
            done = true;
        }
        // The continue inside the table loop only moves to the next row, so this flag is what ends
        // the handling of the line.
        if (done) continue;
        if (keyword == "offset") {
            const auto x = number(1, -1000, 1000);
            const auto y = number(2, -1000, 1000);
            // A missing value shows as nullopt and a surplus one in the count, so both tests are
            // needed.
            if (values != 2 || !x || !y) return fail("an offset line is \"offset <x> <y>\", each -1000 to 1000");
            file.offsetX = static_cast<int32_t>(*x);
            file.offsetY = static_cast<int32_t>(*y);
        } else if (keyword == "light") {
            const auto w = number(1, 0, 255);
            const auto h = number(2, 0, 255);
            const auto b = number(3, 0, 255);
            if (values != 3 || !w || !h || !b) return fail("a light line is \"light <width> <height> <brightness>\"");
            file.lightWidth = static_cast<int32_t>(*w);
            file.lightHeight = static_cast<int32_t>(*h);
            file.lightBrightness = static_cast<uint32_t>(*b);
        } else {
            return fail("expected bam, second, alpha, display, sequence, offset, offsetflags, rate, directions, "
                        "direction, facing, palette, height, duration, light, first, middle, end, startsound, "
                        "loopsound or endsound");
        }
    }
    // Can only be known once all lines are read, so the message names the file without a line.
    if (file.bam.empty()) {
        error = fileName + ": an effect animation names its bam";
        return std::nullopt;
    }
    return WriteVvc(file);
}

std::optional<std::vector<uint8_t>> BuildTextVef(const std::string& text, const std::string& fileName,
                                                 std::string& error) {
    std::vector<CVefComponent> components;
    CSourceLines lines(text, fileName);
    std::string line;
    std::string where;
    std::vector<std::string> fields;
    while (lines.NextWords(line, fields, where)) {
        // These values are read before the field count is judged, so each access is guarded by its
        // own size test; a short line ends in the common message below.
        const auto start = fields.size() >= 5 ? Number(fields[1], 0, 100000) : std::nullopt;
        const auto interval = fields.size() >= 5 ? Number(fields[2], 0, 100000) : std::nullopt;
        const std::string kind = fields.size() >= 5 ? fields[3] : std::string();
        // Five fields mean flags 0 and six are parsed. For other counts the 0 is a placeholder, as
        // the count test refuses the line.
        const auto flags = fields.size() == 6 ? Number(fields[5], 0, 1) : std::optional<long long>(0);
        if (fields[0] != "component" || (fields.size() != 5 && fields.size() != 6) || !start || !interval ||
            (kind != "animation" && kind != "effect" && kind != "sound") || !IsName(fields[4]) || !flags) {
            error = where + "a component line is \"component <start> <interval> <animation, effect or sound> "
                            "<name> [<flags 0 or 1>]\"";
            return std::nullopt;
        }
        CVefComponent component;
        component.start = static_cast<int32_t>(*start);
        component.interval = static_cast<int32_t>(*interval);
        // Kinds are numbered 1, 2 and 3; the check above leaves sound as the only remaining case.
        // "component 0 15 animation FIRE 1" gives start 0, interval 15, kind 1, name FIRE and
        // flags 1.
        component.kind = kind == "animation" ? 1 : kind == "effect" ? 2 : 3;
        component.name = fields[4];
        component.flags = static_cast<uint32_t>(*flags);
        components.push_back(component);
    }
    // With no component lines the list is empty and is still passed on, not treated as an error.
    return WriteVef(components);
}
