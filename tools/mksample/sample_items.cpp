/*
 * Turns items, spells, stores and round schedules from lines of text into the bytes of their
 * files. The four BuildText functions work alike: they read lines through CSourceLines, check the
 * words, fill a record or a list of rows and hand it to the matching Write function at the end.
 * Items and spells depend on the order of lines, since an effect belongs to the last ability above
 * it and a line that refines an effect to the last effect; both read effects through EffectOf. A
 * bad line stops the work at once with error set and nullopt returned.
 */
#include "sample_items.h"
#include "source_lines.h"

#include <algorithm>
#include <cctype>
#include <set>
#include <sstream>

#include "ImageWriters.h"
#include "SpellWriter.h"
#include "StoreWriter.h"

namespace {

// A whole number within [low, high]: decimal, or hexadecimal after "0x", with a sign only when
// low is negative.
std::optional<long long> Number(const std::string& text, long long low, long long high) {
    // Twelve characters hold the longest values the callers allow, such as "-2147483648" or
    // "0xFFFFFFFF", and keep the sum below far inside long long: ten hexadecimal digits are 40
    // bits.
    if (text.empty() || text.size() > 12) return std::nullopt;
    size_t at = 0;
    bool negative = false;
    // When low is 0 or more a sign is not skipped here and fails as a non-digit in the loop, so
    // even "+5" is refused for an unsigned field.
    if ((text[0] == '-' || text[0] == '+') && low < 0) {
        negative = text[0] == '-';
        at = 1;
    }
    int base = 10;
    // The prefix may follow a sign. "-0x10" with a negative low sets at to 1 and then 3, reads the
    // digits 1 and 0 as 16 and answers -16. The x must be small, while the digits a to f may be in
    // either case.
    if (text.compare(at, 2, "0x") == 0) {
        base = 16;
        at += 2;
    }
    // Catches a lone sign and a bare "0x", which would otherwise pass as 0.
    if (at >= text.size()) return std::nullopt;
    long long value = 0;
    for (size_t i = at; i < text.size(); ++i) {
        const char ch = static_cast<char>(std::tolower(static_cast<unsigned char>(text[i])));
        int digit;
        if (ch >= '0' && ch <= '9')
            digit = ch - '0';
        else if (base == 16 && ch >= 'a' && ch <= 'f')
            digit = ch - 'a' + 10;
        else
            return std::nullopt;
        value = value * base + digit;
    }
    if (negative) value = -value;
    if (value < low || value > high) return std::nullopt;
    return value;
}

// Shared by items and spells; both check it before they add an ability.
constexpr size_t MAX_ABILITIES = 8;

// An effect from the six to eight words after its keyword: opcode, target kind, two parameters,
// timing, duration and, optionally, the saving-throw bits and then the power (the spell level that
// level protections match); the same for spells' and items' abilities and items' equipping effects.
const char* const EFFECT_FORM = "an effect line is \"effect <opcode> <target kind 0 to 255> <param1> <param2> <timing> "
                                "<duration> [<save type 0 to 4294967295> [<power 0 to 255>]]\"";
// Reads the words of a whole line, keyword included, and answers nullopt for a wrong count or any
// bad word without saying which. Callers add their own message. Resource, special value and dice
// are not part of the line; they come from lines of their own that follow it.
std::optional<CEffectBlock> EffectOf(const std::vector<std::string>& fields) {
    // The keyword counts as a field, so 7 fields are the six required words and 9 are those with
    // both optional ones.
    if (fields.size() < 7 || fields.size() > 9) return std::nullopt;
    const auto opcode = Number(fields[1], 0, 65535);
    const auto target = Number(fields[2], 0, 255);
    // The range spans both the signed and the unsigned reading of 32 bits, so a parameter can be
    // written as a negative number or as a bit mask.
    const auto first = Number(fields[3], -0x80000000LL, 0xFFFFFFFFLL);
    const auto second = Number(fields[4], -0x80000000LL, 0xFFFFFFFFLL);
    const auto timing = Number(fields[5], 0, 65535);
    const auto duration = Number(fields[6], 0, 0xFFFFFFFFLL);
    // A left-out word becomes a present 0, so nullopt means a bad word here and the single test
    // below covers required and optional words alike. The power can't be given without the save
    // type before it.
    const auto save = fields.size() >= 8 ? Number(fields[7], 0, 0xFFFFFFFFLL) : std::optional<long long>(0);
    const auto power = fields.size() == 9 ? Number(fields[8], 0, 255) : std::optional<long long>(0);
    if (!opcode || !target || !first || !second || !timing || !duration || !save || !power) return std::nullopt;
    CEffectBlock effect;
    effect.power = static_cast<uint8_t>(*power);
    effect.saveType = static_cast<uint32_t>(*save);
    effect.opcode = static_cast<uint16_t>(*opcode);
    effect.target = static_cast<uint8_t>(*target);
    // The step through uint32_t wraps the value to 32 bits first: "-1", "4294967295" and
    // "0xFFFFFFFF" end up as the same parameter, -1.
    effect.param1 = static_cast<int32_t>(static_cast<uint32_t>(*first));
    effect.param2 = static_cast<int32_t>(static_cast<uint32_t>(*second));
    effect.timing = static_cast<uint16_t>(*timing);
    effect.duration = static_cast<uint32_t>(*duration);
    return effect;
}
constexpr size_t SCHEDULE_ROWS = 11;
constexpr size_t SCHEDULE_TICKS = 101;

} // namespace

// Lines about the item as a whole may come in any order, but ability, effect, use, attack, quick
// and shoots lines build on each other: an ability line opens a new ability and the other five
// change the one opened last. No keyword is required, so a text without any gives an item of the
// record's default values.
std::optional<std::vector<uint8_t>> BuildTextItem(const std::string& text, const std::string& fileName,
                                                  std::string& error) {
    CItemFile file;
    std::set<std::string> given;
    // Which list the last effect line went to, for the resource and special lines after it.
    enum class LastEffect { NONE, ABILITY, EQUIP } lastEffect = LastEffect::NONE;
    // A flag is needed because 0 is a valid special value and can't mark a missing one. It is
    // cleared with each new effect or equip line. The resource needs no flag, as an empty name
    // does that job.
    bool specialGiven = false;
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
        // The resource the last effect line (of an ability or an equip line) names, such as the
        // spell a scroll teaches, and its special value; one of each per effect.
        if (keyword == "resource" || keyword == "special") {
            // Points into one of the record's vectors, so it must not be kept past this line's
            // work: the next push_back may move the effects.
            CEffectBlock* effect = nullptr;
            // ABILITY is set right after an effect was added and a new ability sets NONE again, so
            // back() never meets an empty list here.
            if (lastEffect == LastEffect::ABILITY) effect = &file.abilities.back().effects.back();
            if (lastEffect == LastEffect::EQUIP) effect = &file.equipping.back();
            if (effect == nullptr) return fail("a " + keyword + " line follows the effect it belongs to");
            if (keyword == "special") {
                const auto special =
                    fields.size() == 2 ? Number(fields[1], -0x80000000LL, 0xFFFFFFFFLL) : std::optional<long long>();
                if (!special) return fail("a special line is \"special <whole number>\"");
                if (specialGiven) return fail("an effect has one special value");
                specialGiven = true;
                effect->special = static_cast<int32_t>(static_cast<uint32_t>(*special));
                // Leaves before the repeat check below, since this keyword may come once for each
                // effect and not just once in the file.
                continue;
            }
            const char* form = "a resource line is \"resource <1 to 8 letters, digits or _>\"";
            const std::string name = fields.size() == 2 ? fields[1] : std::string();
            // The name is stored in the case it was written in. The cast to unsigned char is
            // needed because isalnum is undefined for negative char values.
            if (name.empty() || name.size() > 8 || !std::all_of(name.begin(), name.end(), [](char c) {
                    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
                }))
                return fail(form);
            if (!effect->resource.empty()) return fail("an effect names one resource");
            effect->resource = name;
            continue;
        }
        // The keywords listed here may repeat, as they add an entry or change the last ability.
        // The others describe the whole item, and a second line would silently replace the first.
        if (keyword != "ability" && keyword != "effect" && keyword != "equip" && keyword != "use" &&
            keyword != "attack" && keyword != "shoots" && keyword != "quick" && !given.insert(keyword).second)
            return fail("\"" + keyword + "\" is given twice");
        // Empty unless exactly one word follows the keyword. Number refuses an empty text, so the
        // branches below treat a missing and a surplus word like a wrong one and need no count of
        // their own.
        const std::string value = fields.size() == 2 ? fields[1] : std::string();
        if (keyword == "type") {
            const auto type = Number(value, 0, 65535);
            if (!type) return fail("a type line is \"type <0 to 65535>\"");
            file.type = static_cast<uint16_t>(*type);
        } else if (keyword == "flags") {
            const auto flags = Number(value, 0, 0xFFFFFFFFLL);
            if (!flags) return fail("a flags line is \"flags <0 to 4294967295>\"");
            file.flags = static_cast<uint32_t>(*flags);
        } else if (keyword == "proficiency") {
            const auto proficiency = Number(value, 0, 255);
            if (!proficiency) return fail("a proficiency line is \"proficiency <0 to 255>\"");
            file.proficiency = static_cast<uint8_t>(*proficiency);
        } else if (keyword == "ability") {
            const char* form =
                "an ability line is \"ability <melee|ranged|launcher|magical> <n>d<s>[+b] <damage type 0 "
                "to 8> <range> <speed> [<projectile> [<launcher kind 0 to 3>]]\"";
            if (fields.size() < 6 || fields.size() > 8) return fail(form);
            if (file.abilities.size() >= MAX_ABILITIES) return fail("an item has at most 8 abilities");
            CItemAbility ability;
            // The stored numbers do not follow the order of the words in the message: launcher is
            // 4 and magical is 3.
            if (fields[1] == "melee")
                ability.type = 1;
            else if (fields[1] == "ranged")
                ability.type = 2;
            else if (fields[1] == "launcher")
                ability.type = 4;
            else if (fields[1] == "magical")
                ability.type = 3;
            else
                return fail(form);
            const std::string& dice = fields[2];
            const size_t d = dice.find('d');
            // The sign is searched from the d on. For "2d6+1" d is 1 and sign is 3, so the count
            // is "2", the sides are the one character "6" and the bonus is "+1", read as 1. For
            // "1d8" sign is npos, the sides run to the end and the bonus is 0. Without a d the
            // search result is not used, as the next line fails.
            const size_t sign = dice.find_first_of("+-", d == std::string::npos ? 0 : d);
            if (d == std::string::npos) return fail(form);
            // An empty count, as in "d6", is refused by Number; the count has to be written out.
            const auto count = Number(dice.substr(0, d), 0, 255);
            const auto sides =
                Number(dice.substr(d + 1, sign == std::string::npos ? std::string::npos : sign - d - 1), 0, 255);
            const auto bonus =
                sign == std::string::npos ? std::optional<long long>(0) : Number(dice.substr(sign), -32768, 32767);
            const auto damageType = Number(fields[3], 0, 8);
            const auto range = Number(fields[4], 0, 65535);
            const auto speed = Number(fields[5], 0, 255);
            // A left-out projectile takes the value the fresh ability already has, so the
            // assignment below then changes nothing.
            const auto projectile =
                fields.size() >= 7 ? Number(fields[6], 0, 65535) : std::optional<long long>(ability.projectile);
            const auto launcherKind = fields.size() == 8 ? Number(fields[7], 0, 3) : std::optional<long long>(0);
            // The ability is filled and added after its words have passed together, so a later
            // line can't attach to a partly read one.
            if (!count || !sides || !bonus || !damageType || !range || !speed || !projectile || !launcherKind)
                return fail(form);
            ability.projectile = static_cast<uint16_t>(*projectile);
            ability.launcherKind = static_cast<uint8_t>(*launcherKind);
            ability.diceCount = static_cast<uint8_t>(*count);
            ability.diceSize = static_cast<uint8_t>(*sides);
            ability.damageBonus = static_cast<int16_t>(*bonus);
            ability.damageType = static_cast<uint16_t>(*damageType);
            ability.range = static_cast<uint16_t>(*range);
            ability.speed = static_cast<uint8_t>(*speed);
            file.abilities.push_back(ability);
            // The new ability has no effects yet. Without this reset a resource or special line
            // right after it would call back() on an empty list, or go to an earlier equip effect.
            lastEffect = LastEffect::NONE;
        } else if (keyword == "effect") {
            if (file.abilities.empty()) return fail("an effect line follows the ability it belongs to");
            const auto effect = EffectOf(fields);
            if (!effect) return fail(EFFECT_FORM);
            file.abilities.back().effects.push_back(*effect);
            // Sends the resource and special lines that follow to this effect, and lets it take a
            // special value of its own.
            lastEffect = LastEffect::ABILITY;
            specialGiven = false;
        } else if (keyword == "use") {
            // How the last ability is used from the action bar's item list: its target type (5
            // the user itself, by an order; 7 at once), its charges and what happens once they
            // are spent (1 the item vanishes, 3 it stays unusable), and the button's icon.
            const char* form = "a use line is \"use <target type 0 to 255> <charges 0 to 65535> <depletion 0 to 3> "
                               "[<icon of 1 to 8 characters>]\"";
            if (file.abilities.empty()) return fail("a use line follows the ability it belongs to");
            // Four fields are the form without an icon, five the form with one; the length is
            // looked at in the second case alone, where fields[4] exists.
            if (fields.size() != 4 && (fields.size() != 5 || fields[4].size() > 8)) return fail(form);
            const auto target = Number(fields[1], 0, 255);
            const auto charges = Number(fields[2], 0, 65535);
            const auto depletion = Number(fields[3], 0, 3);
            if (!target || !charges || !depletion) return fail(form);
            CItemAbility& ability = file.abilities.back();
            // The same number that "quick item" stores. Both lines set placement, so when an
            // ability has a use and a quick line, the later one decides.
            constexpr uint8_t ITEM_USE_LIST = 3;
            ability.placement = ITEM_USE_LIST;
            ability.targetType = static_cast<uint8_t>(*target);
            ability.charges = static_cast<uint16_t>(*charges);
            ability.depletion = static_cast<uint16_t>(*depletion);
            // The icon the action bar shows for the use.
            if (fields.size() == 5) ability.icon = fields[4];
        } else if (keyword == "value" || keyword == "weight" || keyword == "name" || keyword == "unusable" ||
                   keyword == "description") {
            // These five keywords share the unsigned 32-bit range and differ just in the field
            // they fill, so one check serves them.
            const auto number = Number(value, 0, 0xFFFFFFFFLL);
            if (!number) return fail("a " + keyword + " line is \"" + keyword + " <0 to 4294967295>\"");
            const auto field = static_cast<uint32_t>(*number);
            if (keyword == "value") file.baseValue = field;
            if (keyword == "weight") file.weight = field;
            if (keyword == "unusable") file.notUsableBy = field;
            // One reference serves as both names, so the item reads the same before and after it
            // is identified; the description line does likewise for its two fields.
            if (keyword == "name") file.unidentifiedName = file.identifiedName = field;
            if (keyword == "description") file.genericDescription = file.identifiedDescription = field;
        } else if (keyword == "stack" || keyword == "lore") {
            const auto number = Number(value, 0, 65535);
            if (!number) return fail("a " + keyword + " line is \"" + keyword + " <0 to 65535>\"");
            (keyword == "stack" ? file.maxStack : file.lore) = static_cast<uint16_t>(*number);
        } else if (keyword == "animation") {
            // A line with no word or several leaves value empty and fails this length test too.
            if (value.size() != 2) return fail("an animation line is \"animation <two characters>\"");
            file.animation = value;
        } else if (keyword == "icon") {
            if (value.empty() || value.size() > 8)
                return fail("an icon line is \"icon <picture of 1 to 8 characters>\"");
            file.icon = value;
        } else if (keyword == "attack") {
            // The chances of the last ability's three melee moves (slash, backslash, jab).
            const char* form = "an attack line is \"attack <slash> <backslash> <jab>\" (0 to 100 each)";
            if (file.abilities.empty()) return fail("an attack line follows the ability it belongs to");
            if (fields.size() != 4) return fail(form);
            // The three chances are checked singly, not as a sum. They are written as they are
            // read, which is enough because a bad one abandons the whole item.
            for (int i = 0; i < 3; ++i) {
                const auto weight = Number(fields[static_cast<size_t>(i) + 1], 0, 100);
                if (!weight) return fail(form);
                file.abilities.back().attackWeights[i] = static_cast<uint16_t>(*weight);
            }
        } else if (keyword == "quick") {
            // The action bar's list that offers the last ability (the quick weapons, spells or
            // items), and optionally the icon its button shows.
            const char* form = "a quick line is \"quick <weapon|spell|item> [<icon of 1 to 8 characters>]\"";
            if (file.abilities.empty()) return fail("a quick line follows the ability it belongs to");
            if (fields.size() != 2 && (fields.size() != 3 || fields[2].size() > 8)) return fail(form);
            // Gives the placement 1, 2 or 3, and -1 for an unknown word, which the next line
            // refuses before the cast to an unsigned byte would turn it into 255.
            const int list = fields[1] == "weapon" ? 1 : fields[1] == "spell" ? 2 : fields[1] == "item" ? 3 : -1;
            if (list < 0) return fail(form);
            file.abilities.back().placement = static_cast<uint8_t>(list);
            if (fields.size() == 3) file.abilities.back().icon = fields[2];
        } else if (keyword == "shoots") {
            // The last ability is drawn as a shot of that launcher.
            const char* form = "a shoots line is \"shoots <bow|crossbow|sling>\"";
            if (file.abilities.empty()) return fail("a shoots line follows the ability it belongs to");
            // marker is the index into launcherMarkers. The entries are set and not cleared, so
            // "shoots bow" and "shoots sling" under one ability mark both 0 and 2.
            const int marker = value == "bow" ? 0 : value == "crossbow" ? 1 : value == "sling" ? 2 : -1;
            if (marker < 0) return fail(form);
            file.abilities.back().launcherMarkers[marker] = 1;
        } else if (keyword == "equip") {
            const char* form = "an equip line is \"equip <opcode> <target kind 0 to 255> <param1> <param2> <timing> "
                               "<duration> [<save type> [<power>]]\"";
            // Equipping effects belong to the item itself, so no ability has to come first. The
            // words are the same as on an effect line; the message differs by its keyword.
            const auto effect = EffectOf(fields);
            if (!effect) return fail(form);
            file.equipping.push_back(*effect);
            // Later resource and special lines now go to this effect. An effect line still goes to
            // the last ability, even with equip lines in between.
            lastEffect = LastEffect::EQUIP;
            specialGiven = false;
        } else {
            return fail(
                "expected type, flags, proficiency, ability, effect, use, value, weight, name, unusable, stack, lore, "
                "animation, icon, attack, quick, shoots or equip, not \"" +
                line + "\"");
        }
    }
    return WriteItem(file);
}

// Reads rows of characters, not keywords, and so takes the lines through Next and skips empty and
// "#" lines itself. The position of a row in the text is its position in the list given to
// WriteRoundSchedule, so the order of rows matters.
std::optional<std::vector<uint8_t>> BuildTextSchedule(const std::string& text, const std::string& fileName,
                                                      std::string& error) {
    std::vector<std::string> rows;
    CSourceLines lines(text, fileName);
    std::string line;
    std::string where;
    while (lines.Next(line, where)) {
        if (line.empty() || line[0] == '#') continue;
        // Capital letters and spaces are not frame types, so "A" or a blank between two characters
        // fails the row.
        const bool frames = std::all_of(line.begin(), line.end(), [](char ch) {
            return ch == '.' || (ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'f');
        });
        if (!frames || line.size() > SCHEDULE_TICKS) {
            error = where + "a schedule row is 1 to 101 characters, each a frame type 0-9, a-f or '.'";
            return std::nullopt;
        }
        // Tested before the row is added, so a twelfth row is reported at its own line. Too few
        // rows show up after the loop and are reported for the file.
        if (rows.size() == SCHEDULE_ROWS) {
            error = where + "a schedule has 11 rows";
            return std::nullopt;
        }
        rows.push_back(line);
    }
    if (rows.size() != SCHEDULE_ROWS) {
        error = fileName + ": a schedule has 11 rows, one for each speed";
        return std::nullopt;
    }
    // Every row as wide as the round: a short one ends in pauses.
    rows[0].resize(SCHEDULE_TICKS, '.');
    return WriteRoundSchedule(rows);
}

// Works like BuildTextItem with fewer kinds of lines. A spell has no equipping effects, so the
// last effect of the last ability is the one a resource or dice line can mean, and no record of
// the last list is needed.
std::optional<std::vector<uint8_t>> BuildTextSpell(const std::string& text, const std::string& fileName,
                                                   std::string& error) {
    CSpellFile file;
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
        // The resource a spell's last effect names (the creature a summon makes); one per effect.
        if (keyword == "resource") {
            const char* form = "a resource line is \"resource <1 to 8 letters, digits or _>\"";
            // The order of the two tests matters, as back() needs at least one ability. A new
            // ability starts without effects, so a resource line can't reach back to an effect of
            // the ability before.
            if (file.abilities.empty() || file.abilities.back().effects.empty())
                return fail("a resource line follows the effect it belongs to");
            const std::string name = fields.size() == 2 ? fields[1] : std::string();
            if (name.empty() || name.size() > 8 || !std::all_of(name.begin(), name.end(), [](char c) {
                    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
                }))
                return fail(form);
            CEffectBlock& effect = file.abilities.back().effects.back();
            // An empty name marks an effect that has none yet; names are never empty after the
            // check above.
            if (!effect.resource.empty()) return fail("an effect names one resource");
            effect.resource = name;
            continue;
        }
        // The dice a spell's last effect rolls on top of its first parameter (a damage's amount);
        // one line per effect.
        if (keyword == "dice") {
            const char* form = "a dice line is \"dice <count 1 to 100> <sides 1 to 100>\"";
            if (file.abilities.empty() || file.abilities.back().effects.empty())
                return fail("a dice line follows the effect it belongs to");
            if (fields.size() != 3) return fail(form);
            // Starting at 1 keeps 0 free as the mark for "no dice yet", which the test below
            // relies on to refuse a second dice line.
            const auto count = Number(fields[1], 1, 100);
            const auto sides = Number(fields[2], 1, 100);
            if (!count || !sides) return fail(form);
            CEffectBlock& effect = file.abilities.back().effects.back();
            if (effect.diceCount != 0) return fail("an effect rolls one set of dice");
            effect.diceCount = static_cast<int32_t>(*count);
            effect.diceSize = static_cast<int32_t>(*sides);
            continue;
        }
        // Abilities and effects are lists and may repeat; name, type, level and flags are single
        // fields.
        if (keyword != "ability" && keyword != "effect" && !given.insert(keyword).second)
            return fail("\"" + keyword + "\" is given twice");
        const std::string value = fields.size() == 2 ? fields[1] : std::string();
        if (keyword == "name") {
            // String references stop at 0x7FFFFFFF here, half the range of the 32-bit field they
            // are stored in.
            const auto name = Number(value, 0, 0x7FFFFFFF);
            if (!name) return fail("a name line is \"name <string reference>\"");
            file.name = static_cast<uint32_t>(*name);
        } else if (keyword == "type" || keyword == "level") {
            const auto number = Number(value, 0, 65535);
            if (!number) return fail("a " + keyword + " line is \"" + keyword + " <0 to 65535>\"");
            (keyword == "type" ? file.type : file.level) = static_cast<uint16_t>(*number);
        } else if (keyword == "flags") {
            const auto flags = Number(value, 0, 0xFFFFFFFFLL);
            if (!flags) return fail("a flags line is \"flags <0 to 4294967295>\"");
            file.flags = static_cast<uint32_t>(*flags);
        } else if (keyword == "ability") {
            const char* form = "an ability line is \"ability <target kind 0 to 255> <range> <least level> <speed> "
                               "<projectile>\"";
            // The keyword and five words, none of them optional, unlike an item's ability, which
            // may leave out the projectile.
            if (fields.size() != 6) return fail(form);
            if (file.abilities.size() >= MAX_ABILITIES) return fail("a spell has at most 8 abilities");
            const auto target = Number(fields[1], 0, 255);
            const auto range = Number(fields[2], 0, 65535);
            const auto least = Number(fields[3], 0, 65535);
            // Stored as the casting time, in 16 bits, where an item ability's speed is limited to
            // 255.
            const auto speed = Number(fields[4], 0, 65535);
            const auto projectile = Number(fields[5], 0, 65535);
            if (!target || !range || !least || !speed || !projectile) return fail(form);
            CSpellAbility ability;
            // Cast from the action bar's spell list.
            ability.location = 2;
            ability.target = static_cast<uint8_t>(*target);
            ability.range = static_cast<uint16_t>(*range);
            ability.minLevel = static_cast<uint16_t>(*least);
            ability.castingTime = static_cast<uint16_t>(*speed);
            ability.projectile = static_cast<uint16_t>(*projectile);
            file.abilities.push_back(ability);
        } else if (keyword == "effect") {
            if (file.abilities.empty()) return fail("an effect line follows the ability it belongs to");
            // The same reader as for items, so an effect line can be carried over between an item
            // and a spell unchanged.
            const auto effect = EffectOf(fields);
            if (!effect) return fail(EFFECT_FORM);
            file.abilities.back().effects.push_back(*effect);
        } else {
            return fail("expected name, type, level, flags, ability, effect, resource or dice, not \"" + line + "\"");
        }
    }
    // An ability is the one thing a spell must have. An ability without effects passes, and so
    // does a spell without a name, type, level or flags line.
    if (file.abilities.empty()) {
        error = fileName + ": a spell has at least one ability (\"ability <target kind> <range> <least level> "
                           "<speed> <projectile>\")";
        return std::nullopt;
    }
    return WriteSpell(file);
}

// Fills one store record from lines that do not depend on each other's order, except that repeated
// stock, drink and spell lines are kept in the order given. Every keyword is optional.
std::optional<std::vector<uint8_t>> BuildTextStore(const std::string& text, const std::string& fileName,
                                                   std::string& error) {
    CStoreFileRecord file;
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
        // Stock, drink and spell lines each add an entry to a list. The other keywords, buys and
        // rooms included, put all their values on one line and may come once.
        if (keyword != "stock" && keyword != "drink" && keyword != "spell" && !given.insert(keyword).second)
            return fail("\"" + keyword + "\" is given twice");
        const std::string value = fields.size() == 2 ? fields[1] : std::string();
        // Five single numbers with the same range; the ifs below pick the field, and exactly one
        // of them matches.
        if (keyword == "kind" || keyword == "name" || keyword == "flags" || keyword == "depreciation" ||
            keyword == "lore") {
            const auto number = Number(value, 0, 0xFFFFFFFFLL);
            if (!number) return fail("a " + keyword + " line is \"" + keyword + " <0 to 4294967295>\"");
            const auto field = static_cast<uint32_t>(*number);
            if (keyword == "kind") file.kind = field;
            if (keyword == "name") file.name = field;
            if (keyword == "flags") file.flags = field;
            if (keyword == "depreciation") file.depreciation = field;
            if (keyword == "lore") file.lore = field;
        } else if (keyword == "markups") {
            const char* form = "a markups line is \"markups <sell percent> <buy percent>\"";
            // The two percentages are given together, sell first, so neither can be set without
            // the other.
            if (fields.size() != 3) return fail(form);
            const auto sell = Number(fields[1], 0, 0xFFFFFFFFLL);
            const auto buy = Number(fields[2], 0, 0xFFFFFFFFLL);
            if (!sell || !buy) return fail(form);
            file.sellMarkup = static_cast<uint32_t>(*sell);
            file.buyMarkup = static_cast<uint32_t>(*buy);
        } else if (keyword == "capacity") {
            // The most units a bag holds; 0 for no limit.
            const auto capacity = Number(value, 0, 65535);
            if (!capacity) return fail("a capacity line is \"capacity <units 0 to 65535>\"");
            file.capacity = static_cast<uint16_t>(*capacity);
        } else if (keyword == "buys") {
            if (fields.size() < 2) return fail("a buys line is \"buys <item type> ...\"");
            // The types start after the keyword and there may be any number of them. Each is
            // limited to 16 bits, the range of an item's type line, though the list holds 32-bit
            // values.
            for (size_t k = 1; k < fields.size(); ++k) {
                const auto type = Number(fields[k], 0, 65535);
                if (!type) return fail("a buys line is \"buys <item type 0 to 65535> ...\"");
                file.boughtTypes.push_back(static_cast<uint32_t>(*type));
            }
        } else if (keyword == "stock") {
            const char* form = "a stock line is \"stock <item> <units|infinite>\"";
            // The length is checked on the word as written; raising the letters afterwards does
            // not change it.
            if (fields.size() != 3 || fields[1].empty() || fields[1].size() > 8) return fail(form);
            CStoreEntryRecord entry;
            entry.item = fields[1];
            // Items are stored in capitals whatever the text uses. The lambda takes unsigned char
            // because toupper is undefined for negative char values.
            std::transform(entry.item.begin(), entry.item.end(), entry.item.begin(),
                           [](unsigned char ch) { return static_cast<char>(std::toupper(ch)); });
            // An endless supply is a flag and not a number, so stock keeps its default in that
            // case.
            if (fields[2] == "infinite") {
                entry.storeFlags = 0x1;
            } else {
                const auto units = Number(fields[2], 0, 0xFFFFFFFFLL);
                if (!units) return fail(form);
                entry.stock = static_cast<uint32_t>(*units);
            }
            file.entries.push_back(entry);
        } else if (keyword == "rooms") {
            const char* form = "a rooms line is \"rooms <peasant> <merchant> <noble> <royal>\", each a price in gold "
                               "or 0 for none";
            if (fields.size() != 5) return fail(form);
            for (size_t k = 0; k < 4; ++k) {
                const auto price = Number(fields[k + 1], 0, 0xFFFFFFFFLL);
                if (!price) return fail(form);
                file.roomPrices[k] = static_cast<uint32_t>(*price);
                // Bit k says that the room of kind k is offered. "rooms 1 0 4 0" sets the bits 0x1
                // and 0x4 for the peasant and the noble room; a price of 0 leaves its bit alone.
                if (*price > 0) file.roomFlags |= 1u << k;
            }
        } else if (keyword == "drink") {
            const char* form = "a drink line is \"drink <string reference> <price> <rumour percent 0 to 100>\"";
            if (fields.size() != 4) return fail(form);
            const auto name = Number(fields[1], 0, 0xFFFFFFFFLL);
            const auto price = Number(fields[2], 0, 0xFFFFFFFFLL);
            const auto chance = Number(fields[3], 0, 100);
            if (!name || !price || !chance) return fail(form);
            // Entry n of the three drink lists together describes drink n. They are extended in
            // one go after the whole line has passed, so they stay equally long.
            file.drinkNames.push_back(static_cast<uint32_t>(*name));
            file.drinkPrices.push_back(static_cast<uint32_t>(*price));
            file.drinkRumourChances.push_back(static_cast<uint32_t>(*chance));
        } else if (keyword == "identify") {
            const auto price = Number(value, 0, 0xFFFFFFFFLL);
            if (!price) return fail("an identify line is \"identify <price in gold>\"");
            file.identifyPrice = static_cast<uint32_t>(*price);
        } else if (keyword == "spell") {
            const char* form = "a spell line is \"spell <spell> <price in gold>\"";
            if (fields.size() != 3 || fields[1].empty() || fields[1].size() > 8) return fail(form);
            const auto price = Number(fields[2], 0, 0xFFFFFFFFLL);
            if (!price) return fail(form);
            std::string spell = fields[1];
            std::transform(spell.begin(), spell.end(), spell.begin(),
                           [](unsigned char ch) { return static_cast<char>(std::toupper(ch)); });
            // Names and prices are two lists with matching positions, so both grow here or neither
            // does.
            file.spellNames.push_back(spell);
            file.spellPrices.push_back(static_cast<uint32_t>(*price));
        } else if (keyword == "templerumours") {
            // A wrong number of words leaves value empty and ends here as well. This dialogue is
            // kept apart from the one for drinks, which the rumours line gives.
            if (value.empty() || value.size() > 8) return fail("a templerumours line is \"templerumours <dialogue>\"");
            file.templeRumours = value;
            std::transform(file.templeRumours.begin(), file.templeRumours.end(), file.templeRumours.begin(),
                           [](unsigned char ch) { return static_cast<char>(std::toupper(ch)); });
        } else if (keyword == "rumours") {
            if (value.empty() || value.size() > 8) return fail("a rumours line is \"rumours <dialogue>\"");
            // Goes to the field for drinks, although the keyword does not say so.
            file.drinkRumours = value;
            std::transform(file.drinkRumours.begin(), file.drinkRumours.end(), file.drinkRumours.begin(),
                           [](unsigned char ch) { return static_cast<char>(std::toupper(ch)); });
        } else {
            return fail("expected kind, name, flags, markups, depreciation, lore, capacity, buys, stock, rooms, "
                        "drink, rumours, identify, spell or templerumours, not \"" +
                        line + "\"");
        }
    }
    // Reached when no line failed. As with items, a text without keywords gives a store of the
    // record's default values.
    return WriteStore(file);
}
