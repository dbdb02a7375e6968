/*
 * Turns two kinds of line-based description into resource bytes. BuildTextProjectile stores one
 * CProjectileFile field per line and lets that object build the resource, while
 * BuildTextMissileShape collects a few settings first and then draws a two-tone bar in nine
 * rotations for a CBamWriter. Both read through CSourceLines, which supplies the words of a line
 * and the position text that starts an error message, and both refuse a keyword given twice. The
 * first bad line sets error and ends the work with nullopt, so no half-read description is ever
 * built.
 */
#include "sample_projectiles.h"
#include "source_lines.h"

#include <cmath>
#include <set>

#include "ImageWriters.h"
#include "ProjectileWriter.h"

namespace {

// A whole number within [low, high], decimal or 0x hexadecimal.
std::optional<long long> Number(const std::string& text, long long low, long long high) {
    // Twelve characters are enough for 4294967295, the largest limit used here, and stay far
    // inside the range of long long, so std::stoll below cannot throw for size. Empty text, which
    // the callers pass for a line with the wrong number of words, also ends here.
    if (text.empty() || text.size() > 12) return std::nullopt;
    // A bare "0x" does not count as hexadecimal, since more than two characters are required; it
    // then fails the decimal digit test on its x.
    const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    const std::string digits = hex ? text.substr(2) : text;
    // std::stoll alone would accept a sign or stop quietly at the first foreign character. With
    // this test "-5" and "12ab" are refused instead of being read as -5 and 12.
    if (digits.empty() || !std::all_of(digits.begin(), digits.end(), [hex](char ch) {
            return hex ? std::isxdigit(static_cast<unsigned char>(ch)) != 0
                       : std::isdigit(static_cast<unsigned char>(ch)) != 0;
        }))
        return std::nullopt;
    // The base is named because the prefix is already cut off. "0x10" gives 16, and "010" gives
    // 10, not an octal 8.
    const long long value = std::stoll(digits, nullptr, hex ? 16 : 10);
    if (value < low || value > high) return std::nullopt;
    return value;
}

// Borrows the hexadecimal path of Number: "FF8000" is passed on as "0xFF8000" and gives 16744448.
// The length test has to come first, because Number would also accept fewer digits.
std::optional<uint32_t> Colour(const std::string& text) {
    if (text.size() != 6) return std::nullopt;
    const std::optional<long long> value = Number("0x" + text, 0, 0xFFFFFF);
    if (!value) return std::nullopt;
    return static_cast<uint32_t>(*value);
}

// The numbered lines of an area projectile's area part: keyword, highest value, field.
struct AreaField {
    const char* keyword;
    // In each row this limit fits the type that set casts to (255 for uint8_t, at most 65535 for
    // uint16_t), so the casts never cut a value off. Keep that true when adding a row.
    long long high;
    // A plain function pointer works because the lambdas in the table capture nothing. The target
    // fields differ in integer width, so a single pointer-to-member type could not cover them.
    void (*set)(CProjectileFile&, long long);
};
// Answers a copy of the matching row. nullopt means "not one of these" rather than an error, and
// lets the caller try its next branch. A new row is enough to have a keyword read, range checked
// and stored, provided no earlier branch of the caller claims the word.
std::optional<AreaField> FindAreaField(const std::string& keyword) {
    static const AreaField FIELDS[] = {
        {"area", 4294967295LL, [](CProjectileFile& f, long long v) { f.areaFlags = static_cast<uint32_t>(v); }},
        {"trigger", 32767, [](CProjectileFile& f, long long v) { f.triggerRadius = static_cast<uint16_t>(v); }},
        {"radius", 32767, [](CProjectileFile& f, long long v) { f.explosionRadius = static_cast<uint16_t>(v); }},
        {"frequency", 32767, [](CProjectileFile& f, long long v) { f.frequency = static_cast<uint16_t>(v); }},
        {"fragment", 65535, [](CProjectileFile& f, long long v) { f.fragmentAnimation = static_cast<uint16_t>(v); }},
        {"secondary", 65535, [](CProjectileFile& f, long long v) { f.secondaryProjectile = static_cast<uint16_t>(v); }},
        {"repetitions", 255, [](CProjectileFile& f, long long v) { f.repetitions = static_cast<uint8_t>(v); }},
        {"explosion", 255, [](CProjectileFile& f, long long v) { f.explosionEffect = static_cast<uint8_t>(v); }},
        {"explosioncolour", 255, [](CProjectileFile& f, long long v) { f.explosionColor = static_cast<uint8_t>(v); }},
        {"explosionprojectile", 65535,
         [](CProjectileFile& f, long long v) { f.explosionProjectile = static_cast<uint16_t>(v); }},
        {"cone", 65535, [](CProjectileFile& f, long long v) { f.coneWidth = static_cast<uint16_t>(v); }},
        {"rayrotation", 65535, [](CProjectileFile& f, long long v) { f.rayRotation = static_cast<uint16_t>(v); }},
        {"areaex", 4294967295LL, [](CProjectileFile& f, long long v) { f.areaFlagsEx = static_cast<uint32_t>(v); }},
        {"dice", 65535, [](CProjectileFile& f, long long v) { f.diceCount = static_cast<uint16_t>(v); }},
        {"sides", 65535, [](CProjectileFile& f, long long v) { f.diceSides = static_cast<uint16_t>(v); }},
        {"granularity", 65535, [](CProjectileFile& f, long long v) { f.granularity = static_cast<uint16_t>(v); }},
        {"divider", 65535, [](CProjectileFile& f, long long v) { f.granularityDivider = static_cast<uint16_t>(v); }},
    };
    for (const AreaField& field : FIELDS)
        if (keyword == field.keyword) return field;
    return std::nullopt;
}
// The named lines of the area part.
struct AreaName {
    const char* keyword;
    // These fields are all std::string, so a pointer to member is enough and no setter function is
    // needed.
    std::string CProjectileFile::*name;
};
std::optional<AreaName> FindAreaName(const std::string& keyword) {
    static const AreaName NAMES[] = {{"explosionsound", &CProjectileFile::explosionSound},
                                     {"explosionanimation", &CProjectileFile::explosionAnimation},
                                     {"spread", &CProjectileFile::spreadAnimation},
                                     {"edge", &CProjectileFile::edgeAnimation},
                                     {"areasound", &CProjectileFile::areaSound}};
    for (const AreaName& name : NAMES)
        if (keyword == name.keyword) return name;
    return std::nullopt;
}

constexpr double PI = 3.14159265358979323846;

} // namespace

// Each accepted line writes its field at once, so the order of the lines makes no difference. No
// keyword is demanded: a field without a line keeps the value CProjectileFile starts with, and a
// text without any lines still reaches Build.
std::optional<std::vector<uint8_t>> BuildTextProjectile(const std::string& text, const std::string& fileName,
                                                        std::string& error) {
    CProjectileFile file;
    std::set<std::string> given;
    CSourceLines lines(text, fileName);
    std::string line;
    std::string where;
    std::vector<std::string> fields;
    while (lines.NextWords(line, fields, where)) {
        const std::string& keyword = fields[0];
        // Captures by reference, so it uses the position of the current line. Its nullopt converts
        // to the function's result, which lets one return statement both set the message and
        // leave.
        const auto fail = [&](const std::string& what) {
            error = where + what;
            return std::nullopt;
        };
        // The second part of the insert result is false when the word was already in the set. The
        // test covers all keywords in one place, so the branches below need no check of their own.
        if (!given.insert(keyword).second) return fail("\"" + keyword + "\" is given twice");
        // A missing or surplus word leaves value empty, and Number refuses empty text. "speed" and
        // "speed 5 6" therefore both end in the message that shows the proper form.
        const std::string value = fields.size() == 2 ? fields[1] : std::string();
        if (keyword == "kind" || keyword == "speed" || keyword == "directions" || keyword == "sparkle" ||
            keyword == "touch") {
            const long long low = keyword == "kind" || keyword == "speed" || keyword == "directions" ? 1 : 0;
            const long long high = keyword == "kind"         ? 3
                                   : keyword == "speed"      ? 255
                                   : keyword == "directions" ? 9
                                                             : 65535;
            const std::optional<long long> number = Number(value, low, high);
            // The range alone would let 2, 3, 4, 6, 7 and 8 through for directions: "directions 4"
            // passes Number and is stopped by the second half of this condition.
            if (!number || (keyword == "directions" && *number != 1 && *number != 5 && *number != 9))
                return fail("a " + keyword + " line is \"" + keyword + " <" + std::to_string(low) + " to " +
                            std::to_string(high) + ">\"" + (keyword == "directions" ? " (1, 5 or 9)" : ""));
            if (keyword == "kind") file.kind = static_cast<uint16_t>(*number);
            if (keyword == "speed") file.speed = static_cast<uint16_t>(*number);
            if (keyword == "directions") file.directions = static_cast<uint8_t>(*number);
            if (keyword == "sparkle") file.sparkleColor = static_cast<uint16_t>(*number);
            if (keyword == "touch") file.touchRange = static_cast<uint16_t>(*number);
        } else if (keyword == "behaviour" || keyword == "extended" || keyword == "bamflags") {
            // Flag words may use all 32 bits, which is why numbers travel as long long: 0x80000000
            // arrives as 2147483648 and survives the cast to uint32_t.
            const std::optional<long long> flags = Number(value, 0, 4294967295LL);
            if (!flags) return fail("a " + keyword + " line is \"" + keyword + " <0 to 4294967295>\"");
            (keyword == "behaviour"  ? file.behaviour
             : keyword == "extended" ? file.extended
                                     : file.bamFlags) = static_cast<uint32_t>(*flags);
        } else if (keyword == "animation" || keyword == "firesound" || keyword == "arrivalsound") {
            // Upper-casing comes before the check, so the spelling that is tested is also the one
            // that is stored.
            const std::string name = Upper(value);
            if (!IsResourceName(name))
                return fail("a " + keyword + " line is \"" + keyword + " <name of 1 to 8 letters, digits or _>\"");
            (keyword == "animation"   ? file.animation
             : keyword == "firesound" ? file.fireSound
                                      : file.arrivalSound) = name;
        } else if (const std::optional<AreaField> field = FindAreaField(keyword)) {
            // The area part of an area projectile (kind 3).
            const std::optional<long long> number = Number(value, 0, field->high);
            if (!number)
                return fail("a " + keyword + " line is \"" + keyword + " <0 to " + std::to_string(field->high) + ">\"");
            // The row's own setter picks the field and its width; the value was already held to
            // the row's limit.
            field->set(file, *number);
        } else if (const std::optional<AreaName> area = FindAreaName(keyword)) {
            const std::string name = Upper(value);
            if (!IsResourceName(name))
                return fail("a " + keyword + " line is \"" + keyword + " <name of 1 to 8 letters, digits or _>\"");
            file.*(area->name) = name;
        } else {
            return fail("expected kind, speed, behaviour, extended, bamflags, animation, directions, firesound, "
                        "arrivalsound, sparkle, touch or an area projectile's line, not \"" +
                        line + "\"");
        }
    }
    return file.Build();
}

std::optional<std::vector<uint8_t>> BuildTextMissileShape(const std::string& text, const std::string& fileName,
                                                          std::string& error) {
    // Zero stands for "not given". That works because the lowest accepted length is 2 and the
    // lowest width 1, so no valid line can leave a zero behind.
    long long length = 0;
    long long width = 0;
    // The colours need optional instead of a zero marker, because 000000 is a valid black.
    std::optional<uint32_t> body;
    std::optional<uint32_t> head;
    std::set<std::string> given;
    CSourceLines lines(text, fileName);
    std::string line;
    std::string where;
    std::vector<std::string> fields;
    while (lines.NextWords(line, fields, where)) {
        const std::string& keyword = fields[0];
        const std::string value = fields.size() == 2 ? fields[1] : std::string();
        const auto fail = [&](const std::string& what) {
            error = where + what;
            return std::nullopt;
        };
        if (!given.insert(keyword).second) return fail("\"" + keyword + "\" is given twice");
        if (keyword == "length" || keyword == "width") {
            const std::optional<long long> number = keyword == "length" ? Number(value, 2, 40) : Number(value, 1, 9);
            if (!number)
                return fail(keyword == "length" ? "a length line is \"length <2 to 40>\""
                                                : "a width line is \"width <1 to 9>\"");
            (keyword == "length" ? length : width) = *number;
        } else if (keyword == "colour" || keyword == "head") {
            const std::optional<uint32_t> colour = Colour(value);
            if (!colour) return fail("a " + keyword + " line is \"" + keyword + " RRGGBB\"");
            (keyword == "colour" ? body : head) = colour;
        } else {
            return fail("expected length, width, colour or head, not \"" + line + "\"");
        }
    }
    // Runs after the last line, since only then is it known what is absent. The message has the
    // file name without a line number, as no single line is at fault. head is not tested because
    // it has a fallback.
    if (length == 0 || width == 0 || !body) {
        error = fileName + ": a missile shape gives its length, width and colour";
        return std::nullopt;
    }
    CPaletteColours palette(256, 0);
    palette[0] = 0x00FF00; // transparent
    palette[1] = *body;
    // Without a head line the leading part takes the body colour. The drawing loop can then write
    // index 2 in either case.
    palette[2] = head ? *head : *body;
    CBamWriter writer(0);
    writer.SetPalette(palette);
    // The frame is large enough for the bar at any angle: half its diagonal is at most (length +
    // width) / 2, and centre below is half a pixel more. Length 10 and width 3 give a side of 15
    // and a centre of 7.0.
    const int side = static_cast<int>(length) + static_cast<int>(width) + 2;
    const double centre = (side - 1) / 2.0;
    for (int direction = 0; direction <= 8; ++direction) {
        // Direction 0 points down the screen, 4 to the left, 8 up.
        const double angle = direction * PI / 8;
        // (ux, uy) is the unit vector the bar points along, with y growing downwards. Direction 0
        // gives (0, 1), and each step turns it by 22.5 degrees.
        const double ux = -std::sin(angle);
        const double uy = std::cos(angle);
        CBamFrame frame;
        frame.width = frame.height = static_cast<uint16_t>(side);
        frame.centerX = frame.centerY = static_cast<int16_t>(side / 2);
        // Every pixel starts as the transparent index 0, so the loops only write those that fall
        // inside the bar.
        frame.pixels.assign(static_cast<size_t>(side) * static_cast<size_t>(side), 0);
        for (int y = 0; y < side; ++y) {
            for (int x = 0; x < side; ++x) {
                const double dx = x - centre;
                const double dy = y - centre;
                // Turns the pixel's offset from the centre into the bar's own axes: along is the
                // distance towards the tip, negative at the tail, and across the distance from the
                // middle line. Testing each pixel this way leaves no holes, which rotating a drawn
                // bar could.
                const double along = dx * ux + dy * uy;
                const double across = std::fabs(-dx * uy + dy * ux);
                if (std::fabs(along) > length / 2.0 || across > width / 2.0) continue;
                // The tip is the quarter of the length beyond length / 4. With length 8 in
                // direction 0, a pixel 4 below the centre has along 4 and gets index 2, one 2
                // below gets index 1, and one 5 below was skipped above.
                frame.pixels[static_cast<size_t>(y) * side + x] = along > length / 4.0 ? 2 : 1;
            }
        }
        // AddFrame runs first and its result goes into the cycle. One cycle is added per pass, so
        // cycles follow in the order of the directions.
        writer.AddCycle({writer.AddFrame(frame)});
    }
    const CImageBytes bytes = writer.Build();
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}
