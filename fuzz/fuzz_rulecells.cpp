// Reads arbitrary bytes as a rule table cell in every form and checks each reading against
// the C library's number parsing (strtoll, strtoull, strtod), held at the 32-bit or float
// bounds, the two-number form n*m by its parts, and the forms P_n and NAME,count; a
// difference traps. The cell's first word also stands in a kit list table, whose kit cells must
// read as the hexadecimal reader reads them, the default value outside the table; so do a wild
// mage's level-change cells (decimal) and an item-use sequence cell (its first character). The
// same word fills the cells of the thieving tables (pick-pocket options, slot steal skills,
// experience by level), the experience of any class level, the damage types, the effect texts,
// the spell-learning chance and experience, the dispel lines, the concentration mode, the tracking
// texts, the fighting-style and weapon-specialisation bonuses, the fatigue penalties, the stat values,
// the class hit-point tables, the class-ability cells, the surge table's rows, the summon
// limits, the contingency conditions and targets, the voice slot table, the custom voice
// suffixes and the character record's cells (the ability modifier tables, the weapon proficiency
// rows, the state icons' descriptions), the generation screen's allotment tables (proficiency slots and rank
// caps), the movie descriptions and the splash pictures' rows. Sanitizers catch any read past the cell's terminating
// zero.
#include "core/QuDimm.h"
#include "fx/csparkle.h"
#include "rules/c2darray.h"
#include "rules/cabilitycells.h"
#include "rules/crulecells.h"
#include "rules/cruletables.h"
#include "rules/cstateicons.h"

#include <algorithm>
#include <cctype>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

volatile uint32_t g_cellSink;

// What the decimal reader must give: strtoll's number held at the 32-bit bounds.
bool ExpectedDecimal(const char* text, int32_t& value) {
    char* end = nullptr;
    const long long number = std::strtoll(text, &end, 10);
    if (end == text) return false;
    value = static_cast<int32_t>(std::clamp<long long>(number, INT32_MIN, INT32_MAX));
    return true;
}

// What the hexadecimal reader must give: strtoull's number held at the unsigned bound, with no
// sign allowed.
bool ExpectedHexadecimal(const char* text, uint32_t& value) {
    const char* start = text;
    while (std::isspace(static_cast<unsigned char>(*start)))
        ++start;
    if (*start == '+' || *start == '-') return false;
    char* end = nullptr;
    const unsigned long long number = std::strtoull(start, &end, 16);
    if (end == start) return false;
    value = static_cast<uint32_t>(std::min<unsigned long long>(number, UINT32_MAX));
    return true;
}

// What the unsigned and prefixed readers must give: strtoull's magnitude (base 10 or 0) held at
// the 32-bit unsigned bound, a minus sign negating modulo 2^32 below it.
bool ExpectedUnsigned(const char* text, int base, uint32_t& value) {
    const char* start = text;
    while (std::isspace(static_cast<unsigned char>(*start)))
        ++start;
    bool negative = false;
    if (*start == '+' || *start == '-') negative = *start++ == '-';
    // strtoull would take a second sign or white space here; the readers do not.
    if (*start == '+' || *start == '-' || std::isspace(static_cast<unsigned char>(*start))) return false;
    char* end = nullptr;
    const unsigned long long magnitude = std::strtoull(start, &end, base);
    if (end == start) return false;
    value = magnitude > UINT32_MAX
                ? UINT32_MAX
                : (negative ? 0u - static_cast<uint32_t>(magnitude) : static_cast<uint32_t>(magnitude));
    return true;
}

// What the float reader must give, through strtod: false for texts strtod reads in forms the
// reader does not take (hexadecimal floats, infinity, nan), which only have to read safely.
bool ExpectedFloat(const char* text, float& value, bool& comparable) {
    const char* start = text;
    while (std::isspace(static_cast<unsigned char>(*start)))
        ++start;
    const char* digits = start + (*start == '+' || *start == '-' ? 1 : 0);
    const bool hexadecimal = digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X');
    const bool named = digits[0] != '\0' && std::strchr("iInN", digits[0]) != nullptr;
    comparable = !hexadecimal && !named;
    char* end = nullptr;
    const double number = std::strtod(start, &end);
    if (end == start) return false;
    const double magnitude = std::fabs(number);
    const float held = magnitude > FLT_MAX ? FLT_MAX : static_cast<float>(magnitude);
    value = std::signbit(number) ? -held : held;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A cell is text up to its zero; the bytes after an embedded zero are not part of it.
    const std::string cell(reinterpret_cast<const char*>(data), size);
    const char* text = cell.c_str();

    int32_t decimal = 0x5A5A5A5A, expectedDecimal = 0x5A5A5A5A;
    const bool isDecimal = CRuleCell::ReadDecimal(text, decimal);
    if (isDecimal != ExpectedDecimal(text, expectedDecimal) || decimal != expectedDecimal) __builtin_trap();
    if (CRuleCell::Decimal(text) != (isDecimal ? decimal : 0)) __builtin_trap();

    uint32_t hexadecimal = 0xA5A5A5A5, expectedHexadecimal = 0xA5A5A5A5;
    const bool isHexadecimal = CRuleCell::ReadHexadecimal(text, hexadecimal);
    if (isHexadecimal != ExpectedHexadecimal(text, expectedHexadecimal) || hexadecimal != expectedHexadecimal)
        __builtin_trap();
    if (CRuleCell::Hexadecimal(text) != (isHexadecimal ? hexadecimal : 0)) __builtin_trap();

    for (const int base : {10, 0}) {
        uint32_t number = 0x5A5A5A5A, expected = 0x5A5A5A5A;
        const bool isNumber =
            base == 10 ? CRuleCell::ReadUnsigned(text, number) : CRuleCell::ReadPrefixed(text, number);
        if (isNumber != ExpectedUnsigned(text, base, expected) || number != expected) __builtin_trap();
        const uint32_t plain = base == 10 ? CRuleCell::Unsigned(text) : CRuleCell::Prefixed(text);
        if (plain != (isNumber ? number : 0)) __builtin_trap();
    }

    // The span form ("12*3": a number, a star, a number) must stop inside the cell, read the
    // same number as the plain form, and read the second number from past the star.
    uint32_t first = 0;
    const char* end = nullptr;
    if (CRuleCell::ReadPrefixed(text, first, end)) {
        if (end <= text || end > text + std::strlen(text) || first != CRuleCell::Prefixed(text)) __builtin_trap();
        if (*end == '*') {
            uint32_t second = 0;
            const char* secondEnd = nullptr;
            const bool isSecond = CRuleCell::ReadPrefixed(end + 1, second, secondEnd);
            if (isSecond && (secondEnd <= end || second != CRuleCell::Prefixed(end + 1))) __builtin_trap();
        }
    }

    // The two-part cells: "P_n" shares an amount, "NAME,count" names an item and a count.
    int32_t share = 0x5A5A5A5A;
    const bool isShare = CRuleCell::ReadPartyShare(text, share);
    if (isShare != (text[0] == 'P' && text[1] == '_')) __builtin_trap();
    if (isShare && share != CRuleCell::Decimal(text + 2)) __builtin_trap();
    size_t nameLength = SIZE_MAX;
    const int32_t count = CRuleCell::ReadItemCount(text, nameLength);
    const char* comma = std::strchr(text, ',');
    if (nameLength != (comma != nullptr ? static_cast<size_t>(comma - text) : std::strlen(text))) __builtin_trap();
    if (count != (comma == nullptr || comma[1] == '\0' ? 1 : CRuleCell::Decimal(comma + 1))) __builtin_trap();

    // A kit list whose default value and kit cells are the cell's first word.
    const std::string word = cell.substr(0, cell.find_first_of(" \t\r\n\f\v", 0)).c_str();
    const std::string token = word.empty() ? "*" : word;
    const std::string kitText =
        "2DA V1.0\n" + token + "\nA B C D E F G H I\nK0 x x x x x x " + token + " x " + token + "\n";
    C2DArray kits;
    kits.LoadText(kitText.c_str(), kitText.size());
    for (const uint32_t row : {0u, 1u, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu}) {
        for (const int16_t column : {CRuleTables::KITLIST_UNUSABLE, CRuleTables::KITLIST_KITIDS, int16_t{-1}}) {
            const uint32_t value = CRuleTables::GetKitListValue(kits, row, column);
            const bool inside = row == 0 && column >= 0;
            const CString& stored = inside ? kits.GetAtPoint(CPoint(column, 0)) : kits.m_defaultValue;
            if (value != CRuleCell::Hexadecimal(stored)) __builtin_trap();
            if (inside && stored == token.c_str() && value != CRuleCell::Hexadecimal(token.c_str())) __builtin_trap();
        }
    }

    // An entrance cell "x.y": its parts read as decimal cells.
    int32_t pointX = 0x5A5A5A5A, pointY = 0x5A5A5A5A;
    CRuleCell::ReadPointPair(text, pointX, pointY);
    if (pointX != CRuleCell::Decimal(text)) __builtin_trap();
    const char* point = std::strchr(text, '.');
    if (pointY != (point != nullptr ? CRuleCell::Decimal(point + 1) : 0)) __builtin_trap();
    // A wild mage's level table and an item-use table holding the same word: the level change
    // reads the cell (or the default outside the table) as a decimal number, the use sequence is
    // the first character of a cell that is neither empty nor the default.
    const std::string levelText = "2DA V1.0\n" + token + "\nA B\n1 " + token + " 3\n2 -2 " + token + "\n";
    C2DArray levels;
    levels.LoadText(levelText.c_str(), levelText.size());
    for (const int row : {0, 1, 2, -1, INT_MAX, INT_MIN}) {
        for (const int column : {0, 1, 2, -1, INT_MAX}) {
            const bool inside = row >= 0 && row < levels.m_rowCount && column >= 0 && column < levels.m_columnCount;
            const CString& stored = inside ? levels.GetAtPoint(CPoint(column, row)) : levels.m_defaultValue;
            int32_t variation = 0x5A5A5A5A, expectedVariation = 0x5A5A5A5A;
            const bool read = CRuleTables::ReadWildMageLevelChange(levels, row, column, variation);
            if (read != CRuleCell::ReadDecimal(stored, expectedVariation) || variation != expectedVariation)
                __builtin_trap();
        }
    }
    const std::string useText = "2DA V1.0\n*\nSEQUENCE OTHER\nWAND01 " + token + " x\nROD01 * " + token + "\n";
    C2DArray uses;
    uses.LoadText(useText.c_str(), useText.size());
    for (const char* item : {"WAND01", "ROD01", "NONE"}) {
        uint8_t sequence = 0xA5;
        const bool found = CRuleTables::ReadItemUseSequence(uses, CString(item), sequence);
        const CString& stored = uses.GetAt(CRuleTables::ITEM_SEQUENCE, CString(item));
        const bool expected = stored != uses.m_defaultValue && !stored.IsEmpty();
        if (found != expected) __builtin_trap();
        if (found ? sequence != static_cast<uint8_t>(static_cast<const char*>(stored)[0]) : sequence != 0xA5)
            __builtin_trap();
    }
    // The thieving tables: the pick-pocket options (three rows cut to 8 bits), the steal skill
    // of every slot and the thief's experience by level, their cells and default value the
    // cell's first word. A cell reads as its decimal number (0 for one that is none), a point
    // outside the table as the default value.
    const int32_t number = CRuleCell::Decimal(token.c_str());
    const auto expect = [&](const C2DArray& table, const CPoint& point) {
        const CString& stored = table.GetAtPoint(point);
        const int32_t value = table.GetAtLong(point);
        if (value != CRuleCell::Decimal(stored)) __builtin_trap();
        if (stored == token.c_str() && value != number) __builtin_trap();
        return value;
    };
    const std::string pickPocketText = "2DA V1.0\n0\n VALUE\nATTACK " + token + "\nNOTICE " + token + "\nREVEAL 1\n";
    C2DArray pickPocket;
    pickPocket.LoadText(pickPocketText.c_str(), pickPocketText.size());
    uint8_t options[CRuleTables::PICKPOCKET_OPTION_COUNT] = {0xA5, 0xA5, 0xA5};
    CRuleTables::ReadPickPocketOptions(pickPocket, options);
    for (int option = 0; option < CRuleTables::PICKPOCKET_OPTION_COUNT; ++option)
        if (options[option] != static_cast<uint8_t>(expect(pickPocket, CPoint(0, option)))) __builtin_trap();
    const std::string stealText = "2DA V1.0\n" + token + "\n SKILL\nS0 " + token + "\nS1 0\n";
    C2DArray steal;
    steal.LoadText(stealText.c_str(), stealText.size());
    for (const int32_t slot : {0, 1, 2, 38, -1, 0x7FFFFFFF})
        g_cellSink = g_cellSink + static_cast<uint32_t>(expect(steal, CPoint(0, slot)));
    const std::string bonusText = "2DA V1.0\n" + token + "\n L1 L2\nPICK " + token + " 5\nDISARM 7 " + token + "\n";
    C2DArray bonus;
    bonus.LoadText(bonusText.c_str(), bonusText.size());
    for (const int32_t level : {-1, 0, 1, 2, 254})
        for (const int32_t row : {0, 1})
            g_cellSink = g_cellSink + static_cast<uint32_t>(expect(bonus, CPoint(level, row)));

    // Experience by class and level ("XPLevel"): any level, 0 and below among them, reads its
    // cell's decimal number or the default value.
    const std::string xpText = "2DA V1.0\n" + token + "\n 1 2 3\nFIGHTER 0 " + token + " 4000\n";
    C2DArray xpLevels;
    xpLevels.LoadText(xpText.c_str(), xpText.size());
    for (const int64_t level : {int64_t{-2}, int64_t{0}, int64_t{1}, int64_t{2}, int64_t{3}, int64_t{INT32_MAX} + 1})
        for (const char* row : {"FIGHTER", "MAGE"}) {
            const int32_t value = CRuleTables::ReadLevelXP(xpLevels, CString(row), level);
            const bool inside = level >= 1 && level <= 3 && row[0] == 'F';
            const CString& stored =
                inside ? xpLevels.GetAt(CString(std::to_string(level).c_str()), CString(row)) : xpLevels.m_defaultValue;
            if (value != CRuleCell::Decimal(stored)) __builtin_trap();
            g_cellSink = g_cellSink + static_cast<uint32_t>(value);
        }

    // The damage types and the effect texts: a hit sound is a resource name or nothing, a type
    // name reads as its decimal cell; an effect-text row reads its decimal number or -1.
    const std::string damageText =
        "2DA V1.0\n" + token + "\n ID NAME GROUP STRREF\nFIRE " + token + " x y " + token + "\nPIERCING * x y 5\n";
    C2DArray damageTypes;
    damageTypes.LoadText(damageText.c_str(), damageText.size());
    int32_t strrefs[CRuleTables::DAMAGE_TYPE_COUNT] = {};
    CResRef sounds[CRuleTables::DAMAGE_TYPE_COUNT];
    CRuleTables::ReadDamageTypes(damageTypes, strrefs, sounds);
    for (int row = 0; row < CRuleTables::DAMAGE_TYPE_COUNT; ++row) {
        const bool inside = row < damageTypes.m_rowCount;
        if (strrefs[row] != (inside ? expect(damageTypes, CPoint(3, row)) : 0)) __builtin_trap();
        const CString name = sounds[row].GetResRefStr();
        if (!name.IsEmpty() && (!inside || name == "*" || !dimmIsSafeResourceName(name))) __builtin_trap();
        g_cellSink = g_cellSink + static_cast<uint32_t>(name.GetLength());
    }
    // The sprite-effect overrides of the damage types (columns 1 and 2): a resource name or
    // nothing, never the star.
    CResRef impacts[CRuleTables::DAMAGE_TYPE_COUNT];
    CResRef particles[CRuleTables::DAMAGE_TYPE_COUNT];
    const std::string overrideText =
        "2DA V1.0\n" + token + "\n ID NAME GROUP STRREF\nFIRE x " + token + " " + token + " 1\nPIERCING * * * 5\n";
    C2DArray overrides;
    overrides.LoadText(overrideText.c_str(), overrideText.size());
    CRuleTables::ReadDamageTypeOverrides(overrides, impacts, particles);
    for (int row = 0; row < CRuleTables::DAMAGE_TYPE_COUNT; ++row)
        for (const CResRef* names : {impacts, particles}) {
            const CString name = names[row].GetResRefStr();
            if (!name.IsEmpty() && (row >= overrides.m_rowCount || name == "*" || !dimmIsSafeResourceName(name)))
                __builtin_trap();
        }
    // The sparkle colour table: every colour kind's five colours hold 24 bits; a cell that reads
    // as a colour gives its channels' low bytes, any other keeps the previous colour.
    const std::string sparkleText =
        "2DA V1.0\n" + token + "\n A B C D E\nR0 " + token + " RGB(1,2,3) " + token + " x " + token + "\n";
    C2DArray sparkles;
    sparkles.LoadText(sparkleText.c_str(), sparkleText.size());
    for (int16_t kind = -1; kind <= 13; ++kind) {
        uint32_t colours[CSparkleCluster::COLOURS] = {0xA5A5A5A5, 0xA5A5A5A5, 0xA5A5A5A5, 0xA5A5A5A5, 0xA5A5A5A5};
        CSparkleCluster::ReadColours(sparkles, kind, colours);
        if (kind < 1 || kind > 12) {
            for (uint32_t colour : colours)
                if (colour != 0xA5A5A5A5) __builtin_trap();
            continue;
        }
        uint32_t previous = 0;
        for (int column = 0; column < CSparkleCluster::COLOURS; ++column) {
            if ((colours[column] & 0xFF000000u) != 0) __builtin_trap();
            unsigned r = 0, g = 0, b = 0;
            const CString& cell = sparkles.GetAtPoint(CPoint(column, kind == 2 ? 0 : 99));
            const uint32_t expected = std::sscanf(cell, "RGB(%u,%u,%u)", &r, &g, &b) == 3
                                          ? ((r & 0xFF) | (g & 0xFF) << 8 | (b & 0xFF) << 16)
                                          : previous;
            if (colours[column] != expected) __builtin_trap();
            previous = expected;
        }
    }
    const std::string effectText = "2DA V1.0\n" + token + "\n STRREF\n12 " + token + "\n13 -1\n";
    C2DArray effects;
    effects.LoadText(effectText.c_str(), effectText.size());
    for (const int32_t opcode : {12, 13, 14, -1, INT_MIN}) {
        const CString row = [opcode] {
            CString text;
            text.Format("%d", opcode);
            return text;
        }();
        int32_t expected = -1;
        if (!CRuleCell::ReadDecimal(effects.GetAt(CRuleTables::STRREF_STR, row), expected)) expected = -1;
        if (CRuleTables::ReadEffectTextStrref(effects, opcode) != expected) __builtin_trap();
    }
    // The dispel lines by school and by secondary type ("MSCHOOL", "MSECTYPE"), rows by index:
    // column 0 reads as its decimal number, the default value outside the table (a negative
    // row, a school or type past the last row).
    const std::string removalText = "2DA V1.0\n" + token + "\n STRREF\n0 " + token + "\n1 7001\n";
    C2DArray removal;
    removal.LoadText(removalText.c_str(), removalText.size());
    for (const int32_t row : {0, 1, 2, -1, INT_MAX, INT_MIN}) {
        const bool inside = row >= 0 && row < removal.m_rowCount;
        const CString& stored = inside ? removal.GetAtPoint(CPoint(0, row)) : removal.m_defaultValue;
        const int32_t value = CRuleTables::ReadRemovalTextStrref(removal, row);
        if (value != CRuleCell::Decimal(stored)) __builtin_trap();
        if (row == 0 && stored == token.c_str() && value != number) __builtin_trap();
    }
    // The class spell-ability table, rows by class id: strength's and dexterity's raise read its
    // cells as decimal numbers, the default value outside the table and for a negative index.
    const std::string abilityText = "2DA V1.0\n" + token + "\n DEX STR\n0 0 " + token + "\nFIGHTER " + token + " 8\n";
    C2DArray abilities;
    abilities.LoadText(abilityText.c_str(), abilityText.size());
    for (const int32_t classId : {0, 1, 2, -1, 255, INT_MAX, INT_MIN})
        for (const int16_t column :
             {CRuleTables::CLASS_SPELL_COLUMN_DEX, CRuleTables::CLASS_SPELL_COLUMN_STR, int16_t{2}, int16_t{-1}})
            g_cellSink = g_cellSink + static_cast<uint32_t>(expect(abilities, CPoint(column, classId)));

    // The learning tables: the intelligence's learning chance (rows by index) and the learning
    // experience by level, read at any intelligence and any level a spell file can give.
    const std::string learnText = "2DA V1.0\n" + token + "\n LEARN MAZE\n0 " + token + " 1\n1 50 " + token + "\n";
    C2DArray learning;
    learning.LoadText(learnText.c_str(), learnText.size());
    for (const int32_t intelligence : {0, 1, 2, 25, -1, 255, INT_MAX})
        g_cellSink = g_cellSink + static_cast<uint32_t>(expect(
                                      learning, CPoint(CRuleTables::INTELLIGENCE_COLUMN_SPELL_LEARNING, intelligence)));
    // The maze dice of the intelligence table: columns 3 and 4 of the rows by index, and the
    // default value beyond them, at any intelligence.
    const std::string mazeText =
        "2DA V1.0\n" + token + "\n A B C NUM SIZE\n0 1 2 3 " + token + " " + token + "\n1 1 2 3 " + token + "\n";
    C2DArray maze;
    maze.LoadText(mazeText.c_str(), mazeText.size());
    for (const int32_t intelligence : {0, 1, 2, 25, -1, 255, INT_MAX})
        for (const int16_t column : {CRuleTables::INTELLIGENCE_COLUMN_MAZE_DURATION_DICE_NUM,
                                     CRuleTables::INTELLIGENCE_COLUMN_MAZE_DURATION_DICE_SIZE})
            g_cellSink = g_cellSink + static_cast<uint32_t>(expect(maze, CPoint(column, intelligence)));
    const std::string learnBonusText =
        "2DA V1.0\n" + token + "\n 1 2\nPICK 1 2\nDISARM 3 4\nLEARN " + token + " " + token + "\n";
    C2DArray learnBonus;
    learnBonus.LoadText(learnBonusText.c_str(), learnBonusText.size());
    for (const int32_t level : {1, 2, 3, 0, 10, 65535})
        g_cellSink =
            g_cellSink + static_cast<uint32_t>(expect(learnBonus, CPoint(level - 1, CRuleTables::LEARNXPBONUS)));

    // The concentration table: its one cell, the word, reads as a decimal mode (0 for none).
    const std::string concentrationText = "2DA V1.0\n" + token + "\n VALUE\nMODE " + token + "\n";
    C2DArray concentration;
    concentration.LoadText(concentrationText.c_str(), concentrationText.size());
    const CString& mode = concentration.GetAtPoint(CPoint(0, 0));
    if (CRuleTables::ReadConcentrationMode(concentration) != CRuleCell::Decimal(mode)) __builtin_trap();
    if (mode == token.c_str() && CRuleTables::ReadConcentrationMode(concentration) != number) __builtin_trap();
    C2DArray noConcentration;
    if (CRuleTables::ReadConcentrationMode(noConcentration) != CRuleCell::Decimal(noConcentration.m_defaultValue))
        __builtin_trap();

    // The fighting-style and weapon-specialisation tables: every bonus cell, inside the table or
    // outside it (the default value), reads as the decimal reader reads it.
    const std::string styleText = "2DA V1.0\n" + token +
                                  "\n DAMAGE_RIGHT DAMAGE_LEFT THAC0_RIGHT THAC0_LEFT AC_BASE AC_MISSILE SPEED "
                                  "CRITICALROLL\nTWOWEAPON-1 " +
                                  token + " -4 " + token + " -6 0 0 " + token + "\nSINGLEWEAPON-0 1 " + token + "\n";
    C2DArray style;
    style.LoadText(styleText.c_str(), styleText.size());
    for (int32_t row = -1; row <= 2; ++row)
        for (int32_t column = -1; column <= 8; ++column)
            g_cellSink = g_cellSink + static_cast<uint32_t>(expect(style, CPoint(column, row)));
    const std::string specialText = "2DA V1.0\n" + token + "\n HIT DAMAGE\n0 " + token + " 0\n1 -1 " + token + "\n";
    C2DArray special;
    special.LoadText(specialText.c_str(), specialText.size());
    for (const int32_t row : {0, 1, 2, -1, INT_MAX})
        for (const int32_t column : {0, 1, 2, -1})
            g_cellSink = g_cellSink + static_cast<uint32_t>(expect(special, CPoint(column, row)));

    // The fatigue penalties ("FATIGMOD", column 0, rows by fatigue level): any level a day
    // awake can give, out of the table too, reads its decimal cell or the default value.
    const std::string fatigueText = "2DA V1.0\n" + token + "\n LUCK\n0 0\n1 " + token + "\n2 -2\n";
    C2DArray fatigue;
    fatigue.LoadText(fatigueText.c_str(), fatigueText.size());
    for (const int32_t level : {0, 1, 2, 3, 255, -1, INT_MAX})
        g_cellSink = g_cellSink + static_cast<uint32_t>(expect(fatigue, CPoint(0, level)));
    // The stat values ("STATVAL", column "VALUE" by stat name) read as real numbers, never an
    // infinity or a nan, the default value for a stat the table lacks.
    const std::string statText = "2DA V1.0\n" + token + "\n VALUE\nMAXHITPOINTS " + token + "\nLUCK 0.5\n";
    C2DArray statValues;
    statValues.LoadText(statText.c_str(), statText.size());
    for (const char* stat : {"MAXHITPOINTS", "LUCK", "THAC0"}) {
        const CString& stored = statValues.GetAt(CRuleTables::VALUE, CString(stat));
        const float value = CRuleCell::Float(stored);
        if (std::isnan(value) || std::isinf(value)) __builtin_trap();
        if (stat[0] == 'T' && stored != statValues.m_defaultValue) __builtin_trap();
    }
    // The class hit-point table ("HPCLASS", column "TABLE" by class) names a per-class table,
    // a resource name or nothing; a per-class table of the word reads SIDES, ROLLS and
    // MODIFIER by level as decimal cells.
    const std::string classText = "2DA V1.0\n*\n TABLE\nFIGHTER " + token + "\nMAGE HPWAR\n";
    C2DArray hpClass;
    hpClass.LoadText(classText.c_str(), classText.size());
    for (const char* row : {"FIGHTER", "MAGE", "THIEF"}) {
        const CResRef name(hpClass.GetAt(CString("TABLE"), CString(row)));
        g_cellSink = g_cellSink + static_cast<uint32_t>(name.GetResRefStr().GetLength());
    }
    const std::string dieText =
        "2DA V1.0\n" + token + "\n SIDES ROLLS MODIFIER\n1 " + token + " 1 " + token + "\n2 10 " + token + " 0\n";
    C2DArray hitDice;
    hitDice.LoadText(dieText.c_str(), dieText.size());
    for (const int32_t level : {0, 1, 2, 3, 50})
        for (const int16_t column : {int16_t{0}, int16_t{1}, int16_t{2}})
            g_cellSink = g_cellSink + static_cast<uint32_t>(expect(hitDice, CPoint(column, level - 1)));

    // A class-ability table and a surge table holding the word: an ability cell is its first
    // three characters and the spell the rest names, nothing for the default or a cell of three
    // characters or fewer; a surge row's spell is empty for the default and its message reads as
    // a decimal cell. Rows and columns outside the tables read the default.
    const std::string abilityTableText =
        "2DA V1.0\n" + token + "\n 1 2 3\nA1 GA_" + token + " " + token + " AP_" + token + "\nA2 ** " + token + " GA\n";
    C2DArray classAbilities;
    classAbilities.LoadText(abilityTableText.c_str(), abilityTableText.size());
    for (const int row : {0, 1, 2, -1})
        for (const int column : {0, 1, 2, 3, -1, INT_MAX}) {
            CString prefix("x");
            CResRef spell("x");
            const bool read = CAbilityCells::ReadClassAbility(classAbilities, column, row, prefix, spell);
            const CString& stored = classAbilities.GetAtPoint(CPoint(column, row));
            const bool expected = stored != classAbilities.m_defaultValue && stored.GetLength() > 3;
            if (read != expected) __builtin_trap();
            if (read ? prefix != stored.Left(3) || spell != CResRef(stored.Mid(3))
                     : !prefix.IsEmpty() || spell.IsValid())
                __builtin_trap();
        }
    const std::string surgeText =
        "2DA V1.0\n" + token + "\n RESREF STRREF\n1 " + token + " " + token + "\n2 WSRG002 5002\n3 " + token + "\n";
    C2DArray surges;
    surges.LoadText(surgeText.c_str(), surgeText.size());
    for (const int row : {0, 1, 2, 3, -1, -101, INT_MAX}) {
        CResRef spell("x");
        uint32_t message = 0xA5A5A5A5;
        CAbilityCells::ReadSurgeRow(surges, row, spell, message);
        const CString& name = surges.GetAtPoint(CPoint(0, row));
        if (spell != (name != surges.m_defaultValue ? CResRef(name) : CResRef())) __builtin_trap();
        if (message != static_cast<uint32_t>(CRuleCell::Decimal(surges.GetAtPoint(CPoint(1, row))))) __builtin_trap();
        g_cellSink = g_cellSink + message + static_cast<uint32_t>(spell.GetResRefStr().GetLength());
    }

    // The summon limits ("SUMMLIMT", column "LIMIT" by row name): a row's cell, the word among
    // them, reads as its decimal number; a row the table lacks reads the default value, the word.
    const std::string limitText = "2DA V1.0\n" + token + "\n LIMIT\nCELESTIAL " + token + "\nNORMAL 5\n";
    C2DArray limits;
    limits.LoadText(limitText.c_str(), limitText.size());
    for (const char* row : {"CELESTIAL", "NORMAL", "ELEMENTAL", "normal"}) {
        const int32_t limit = CRuleTables::ReadSummonLimit(limits, CString(row));
        if (limit != CRuleCell::Decimal(limits.GetAt(CString("LIMIT"), CString(row)))) __builtin_trap();
        if (row[0] == 'E' && limit != number) __builtin_trap();
        g_cellSink = g_cellSink + static_cast<uint32_t>(limit);
    }

    // The contingency condition and target tables ("ContCond", "ContTarg"), rows by index: both
    // columns read as unsigned decimals, the default value outside the table (a negative row, a
    // condition number past the last row).
    const std::string contingencyText =
        "2DA V1.0\n" + token + "\n TEXT DESCRIPTION\n0 " + token + " " + token + "\n1 7001 " + token + "\n2 -1 7002\n";
    C2DArray contingencies;
    contingencies.LoadText(contingencyText.c_str(), contingencyText.size());
    for (const short row :
         {short{0}, short{1}, short{2}, short{3}, short{258}, short{-1}, short{SHRT_MIN}, short{SHRT_MAX}}) {
        unsigned int strref = 0xA5A5A5A5, description = 0xA5A5A5A5;
        const bool both = CRuleTables::ReadContingencyCells(contingencies, strref, description, row);
        if (strref != CRuleCell::Unsigned(contingencies.GetAtPoint(CPoint(0, row)))) __builtin_trap();
        if (description != CRuleCell::Unsigned(contingencies.GetAtPoint(CPoint(1, row)))) __builtin_trap();
        if (both != (strref != 0 && description != 0 && strref != 0xFFFFFFFF && description != 0xFFFFFFFF))
            __builtin_trap();
        g_cellSink = g_cellSink + strref + description;
    }

    // The voice slot table ("SPEECH"): the word in both columns of a row; every slot reads a
    // pair of the table's numbers, (0, 0) for a negative one or a row the table lacks, a number
    // past SPEECH_ENTRY_LIMIT read as the limit.
    const std::string speechText =
        "2DA V1.0\n" + token + "\n FIRST COUNT\n0 " + token + " " + token + "\n1 20 " + token + "\n2 " + token + " 3\n";
    C2DArray speech;
    speech.LoadText(speechText.c_str(), speechText.size());
    int32_t firsts[CRuleTables::SPEECH_KIND_COUNT];
    int32_t counts[CRuleTables::SPEECH_KIND_COUNT];
    CRuleTables::ReadSpeechTable(speech, firsts, counts);
    for (int row = 0; row < CRuleTables::SPEECH_KIND_COUNT; ++row) {
        if (firsts[row] < 0 || counts[row] < 0) __builtin_trap();
        if (row > 2 && (firsts[row] != 0 || counts[row] != 0)) __builtin_trap();
        const int32_t first = speech.GetAtLong(CPoint(0, row));
        const int32_t count = speech.GetAtLong(CPoint(1, row));
        const int32_t LIMIT = CRuleTables::SPEECH_ENTRY_LIMIT;
        if (row <= 2 && first >= 0 && count >= 0 &&
            (firsts[row] != std::min(first, LIMIT) || counts[row] != std::min(count, LIMIT)))
            __builtin_trap();
        g_cellSink = g_cellSink + static_cast<uint32_t>(firsts[row]) + static_cast<uint32_t>(counts[row]);
    }
    // The custom voice's suffixes ("CSOUND"): the word as a row's cell, a leading "!" dropped.
    const std::string suffixText = "2DA V1.0\n" + token + "\n SUFFIX\n0 " + token + "\n1 !" + token + "\n";
    C2DArray suffixes;
    suffixes.LoadText(suffixText.c_str(), suffixText.size());
    for (const unsigned char row : {0, 1, 2, 255}) {
        CString suffix;
        if (CRuleTables::ReadCustomSound(suffixes, suffix, row) != 1) __builtin_trap();
        const CString& stored = suffixes.GetAtPoint(CPoint(0, row));
        if (suffix.GetLength() > stored.GetLength()) __builtin_trap();
        g_cellSink = g_cellSink + static_cast<uint32_t>(suffix.GetLength());
    }

    // The state icons' pictures ("StatDesc"): the word as a row's picture, the default value
    // ("*") and "****" naming none; a picture is at most a resource name long.
    const std::string statesText = "2DA V1.0\n*\n BAM_FILE\n5 " + token + "\n6 ****\n";
    C2DArray states;
    states.LoadText(statesText.c_str(), statesText.size());
    for (const int32_t icon : {5, 6, 7, -1, INT32_MAX}) {
        CString picture("unset");
        const bool own = CStateIcons::ReadPicture(states, icon, picture);
        if (own && (picture.IsEmpty() || picture.GetLength() > 8 || picture == "****")) __builtin_trap();
        if (!own && picture != "unset") __builtin_trap();
        if (icon == 6 && own) __builtin_trap();
        g_cellSink = g_cellSink + static_cast<uint32_t>(picture.GetLength());
    }

    // The character record's cells. The ability modifier tables (STRMOD, STRMODEX, DEXMOD,
    // INTMOD by ability score, RModChr and RModRep by column) are read at every score a
    // creature can hold and at -1 (a charisma or reputation of 0); each reads its decimal cell or
    // the default value, the word among them.
    const std::string modifierText = "2DA V1.0\n" + token + "\n A B C D\n0 " + token + " 1 " + token + " -2\n1 -1 " +
                                     token + " 0 " + token + "\n18 " + token + " " + token + "\n";
    C2DArray modifiers;
    modifiers.LoadText(modifierText.c_str(), modifierText.size());
    for (const int32_t score : {-1, 0, 1, 2, 18, 25, 100, 255})
        for (const int32_t column : {-1, 0, 1, 2, 3, 4})
            g_cellSink = g_cellSink + static_cast<uint32_t>(expect(modifiers, CPoint(column, score))) +
                         static_cast<uint32_t>(expect(modifiers, CPoint(score, column)));
    // The weapon proficiency rows ("WeapProf"): the record walks the rows from 8 until the id 111,
    // each row's id and name the word or a number. An id reads as the decimal cell; a name is the
    // row's cell, none for 0; the walk ends by the table's rows whatever the ids.
    static CRuleTables* proficiencyRules = new CRuleTables();
    std::string proficiencyText = "2DA V1.0\n" + token + "\n ID NAME DESC\n";
    for (int row = 0; row < 12; ++row)
        proficiencyText += "P" + std::to_string(row) + " " + (row % 3 == 0 ? token : std::to_string(100 + row)) + " " +
                           (row % 2 == 0 ? token : std::to_string(7000 + row)) + " 0\n";
    C2DArray& proficiencies = proficiencyRules->m_weaponProficiencies;
    proficiencies.LoadText(proficiencyText.c_str(), proficiencyText.size());
    int walked = 0;
    for (int row = 8; row < proficiencies.m_rowCount; ++row) {
        const int id = proficiencyRules->GetProficiencyId(row);
        if (id != CRuleCell::Decimal(proficiencies.GetAtPoint(CPoint(CRuleTables::WEAPON_PROF_ID, row))))
            __builtin_trap();
        if (id == 111) break;
        g_cellSink = g_cellSink + proficiencyRules->GetProficiencyName(id);
        if (++walked > proficiencies.m_rowCount) __builtin_trap();
    }
    // The generation screen's allotments: proficiency slots ("Profs") from any FIRST_LEVEL and RATE cells for any
    // levels, and rank caps ("ProfsMax") that read their cell's decimal number (the default value for a class
    // without a row) at any level.
    static CRuleTables* allotmentRules = new CRuleTables();
    const std::string slotsText =
        "2DA V1.0\n" + token + "\n FIRST_LEVEL RATE\nFIGHTER " + token + " 3\nMAGE 1 " + token + "\n";
    allotmentRules->m_proficiencySlots.LoadText(slotsText.c_str(), slotsText.size());
    for (const int classId : {1, 2, 3})
        for (const int from : {0, 1, 5, 255})
            for (const int to : {0, 1, 5, 255})
                g_cellSink =
                    g_cellSink + static_cast<uint32_t>(allotmentRules->GetSubClassProficiencySlots(classId, from, to));
    const std::string capsText =
        "2DA V1.0\n" + token + "\n FIRST_LEVEL OTHER_LEVELS\nFIGHTER " + token + " " + token + "\n";
    allotmentRules->m_proficiencySlotsMax.LoadText(capsText.c_str(), capsText.size());
    for (const int level : {-1, 0, 1, 2, 50, INT32_MAX})
        for (const int classId : {1, 2}) {
            const int32_t cap = allotmentRules->GetMaximumProficiency(level, classId);
            if (cap != CRuleCell::Decimal(token.c_str())) __builtin_trap();
            g_cellSink = g_cellSink + static_cast<uint32_t>(cap);
        }
    // The state icons' descriptions ("StatDesc", column "DESCRIPTION" by the icon's "%d"): any
    // icon reads its cell's decimal number, the default value for an icon the table lacks.
    const std::string descriptionText =
        "2DA V1.0\n" + token + "\n BAM_FILE DESCRIPTION\n0 x " + token + "\n5 " + token + " 7000\n-1 y " + token + "\n";
    C2DArray descriptions;
    descriptions.LoadText(descriptionText.c_str(), descriptionText.size());
    for (const int32_t icon : {0, 5, -1, 7, INT32_MAX, INT32_MIN}) {
        const CString& stored = descriptions.GetAt(CString("DESCRIPTION"), CString(std::to_string(icon).c_str()));
        const int32_t description = CRuleCell::Decimal(stored);
        if (icon == 7 && stored != descriptions.m_defaultValue) __builtin_trap();
        if (stored == token.c_str() && description != number) __builtin_trap();
        g_cellSink = g_cellSink + static_cast<uint32_t>(description);
    }

    float real = 1.5f, expectedReal = 1.5f;
    bool comparable = true;
    const bool isReal = CRuleCell::ReadFloat(text, real);
    const bool expectedIsReal = ExpectedFloat(text, expectedReal, comparable);
    if (comparable && (isReal != expectedIsReal || real != expectedReal)) __builtin_trap();
    if (std::isnan(real) || std::isinf(real)) __builtin_trap();
    volatile float sink = CRuleCell::Float(text);
    (void)sink;
    // The tracking table: an area's cell, "O_<n>" or a plain number, speaks string n unless n is
    // -1 or the cell is no number; an area without a row reads the default value, the word too.
    const std::string trackingText =
        "2DA V1.0\n" + token + "\n STRREF\nAR0100 " + token + "\nAR0101 O_" + token + "\nAR0102 O_12\n";
    C2DArray tracking;
    tracking.LoadText(trackingText.c_str(), trackingText.size());
    for (const char* area : {"AR0100", "AR0101", "AR0102", "NONE"}) {
        int32_t strref = 0x5A5A5A5A;
        bool verbatim = false;
        const bool speaks = CRuleTables::ReadTrackingText(tracking, CString(area), strref, verbatim);
        const CString& stored = tracking.GetAt(CRuleTables::STRREF_STR, CString(area));
        const bool prefixed = std::strncmp(stored, "O_", 2) == 0;
        int32_t expected = -1;
        const bool number = CRuleCell::ReadDecimal(static_cast<const char*>(stored) + (prefixed ? 2 : 0), expected);
        if (verbatim != prefixed || speaks != (number && expected != -1)) __builtin_trap();
        if (speaks ? strref != expected : strref != 0x5A5A5A5A) __builtin_trap();
    }
    // The movie description table ("MoviDesc"): the word as a movie's description, and as the
    // default value a movie without a row reads; each reads as the decimal reader reads it.
    const std::string movieText =
        "2DA V1.0\n" + token + "\n DESCRIPTION\nLOGO " + token + "\nINTRO 3852\n" + token + " 17\n";
    C2DArray movies;
    movies.LoadText(movieText.c_str(), movieText.size());
    for (const char* movie : {"LOGO", "INTRO", "NONE", "logo"}) {
        const int32_t description = CRuleTables::ReadMovieDescription(movies, CString(movie));
        if (description != CRuleCell::Decimal(movies.GetAt(CRuleTables::DESCRIPTION, CString(movie)))) __builtin_trap();
        if (std::strcmp(movie, "INTRO") == 0 && description != 3852) __builtin_trap();
        g_cellSink = g_cellSink + static_cast<uint32_t>(description);
    }
    // The splash table ("SplashSc"): the word as a picture and as a frame count, and as the
    // default value a row outside the table reads. A picture is a plain resource name or none;
    // the frames are the decimal reader's number.
    const std::string splashText = "2DA V1.0\n" + token + "\n RESREF FRAMES\n0 " + token + " " + token +
                                   "\n1 SPLASH2 " + token + "\n2 " + token + " 600\n";
    C2DArray splash;
    splash.LoadText(splashText.c_str(), splashText.size());
    for (const int row : {0, 1, 2, 3, -1, INT_MAX, INT_MIN}) {
        CString picture = "UNSET";
        const int32_t frames = CRuleTables::ReadSplashRow(splash, row, picture);
        const CString& stored = splash.GetAtPoint(CPoint(0, row));
        if (frames != CRuleCell::Decimal(splash.GetAtPoint(CPoint(1, row)))) __builtin_trap();
        if (!picture.IsEmpty() && (picture != stored || !dimmIsSafeResourceName(picture))) __builtin_trap();
        if (picture.IsEmpty() && !stored.IsEmpty() && dimmIsSafeResourceName(stored)) __builtin_trap();
        if (row == 1 && picture != "SPLASH2") __builtin_trap();
        if (row == 2 && frames != 600) __builtin_trap();
        g_cellSink = g_cellSink + static_cast<uint32_t>(frames) + static_cast<uint32_t>(picture.GetLength());
    }
    return 0;
}
