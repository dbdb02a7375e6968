/*
 * Builds a saved-game file from a short text by filling a live game session and letting that
 * session write itself. BuildTextGame checks each line, stores its values straight into a fresh
 * CVanGame and calls MarshalGameFile at the end, so a field the text leaves out keeps what the
 * session started with. The one check that spans lines, whether the party's formation is on a
 * button, waits until the text is read.
 */
#include "sample_game.h"

#include <cstdlib>
#include <set>

#include "TextResources.h"
#include "creature/caigroup.h"
#include "game/vangame.h"
#include "source_lines.h"

namespace {

std::optional<long long> GameNumber(const std::string& text, long long low, long long high) {
    // strtoll reads an empty text as 0 and leaves end at the terminator, which the test below
    // would accept. A number too big for long long needs no test of its own: strtoll then answers
    // the largest or smallest long long, which the callers' ranges refuse.
    if (text.empty()) return std::nullopt;
    char* end = nullptr;
    const long long value = std::strtoll(text.c_str(), &end, 10);
    if (end == nullptr || *end != '\0' || value < low || value > high) return std::nullopt;
    return value;
}

constexpr long long MAX_FIELD = 0x7FFFFFFF;
// The clock counts ticks of 1/15 s in 32 bits.
constexpr long long MAX_SECONDS = 0xFFFFFFFFLL / CTimerWorld::TIMESCALE_MSEC_PER_SEC;
constexpr int BUTTONS = 5;
constexpr size_t MAX_VARIABLE_NAME = 32;

} // namespace

std::optional<std::vector<uint8_t>> BuildTextGame(const std::string& text, const std::string& fileName,
                                                  std::string& error) {
    // The session reads nothing: the resource manager stays empty while it lives.
    CTextResources served;
    // Declared after served and so destroyed before it: the session does not outlive the empty
    // resource manager.
    auto game = std::make_unique<CVanGame>();
    CSourceLines lines(text, fileName);
    std::string line;
    std::string where;
    std::vector<std::string> fields;
    std::set<std::string> given;
    // Variable names are tracked apart from keywords, in the form Upper gives them, so "Door" and
    // "DOOR" count as the same variable.
    std::set<std::string> variables;
    bool formationGiven = false;
    std::string formationWhere;
    while (lines.NextWords(line, fields, where)) {
        const auto fail = [&](const std::string& what) {
            error = where + what;
            return std::nullopt;
        };
        const std::string& keyword = fields[0];
        if (keyword != "variable" && !given.insert(keyword).second) return fail("\"" + keyword + "\" is given twice");
        if (keyword == "time") {
            const auto seconds = fields.size() == 2 ? GameNumber(fields[1], 0, MAX_SECONDS) : std::nullopt;
            if (!seconds) return fail("a time line is \"time <seconds, 0 to 286331153>\"");
            // The limit on seconds keeps the product within 32 bits: 286331153 * 15 is 4294967295,
            // the largest uint32_t.
            game->m_worldTimer.m_gameTime = static_cast<uint32_t>(*seconds) * CTimerWorld::TIMESCALE_MSEC_PER_SEC;
        } else if (keyword == "gold") {
            const auto gold = fields.size() == 2 ? GameNumber(fields[1], 0, MAX_FIELD) : std::nullopt;
            if (!gold) return fail("a gold line is \"gold <amount, 0 to 2147483647>\"");
            game->m_nPartyGold = static_cast<uint32_t>(*gold);
        } else if (keyword == "formations") {
            const char* form = "a formations line is \"formations <f1> <f2> <f3> <f4> <f5>\", each 0 to 12";
            if (fields.size() != BUTTONS + 1) return fail(form);
            for (int i = 0; i < BUTTONS; ++i) {
                const auto formation = GameNumber(fields[static_cast<size_t>(i) + 1], 0, CAIGroup::FORMATION_NONE);
                if (!formation) return fail(form);
                // Buttons are set before the later words are checked. A bad word ends the call and
                // drops the whole session, so a half-filled row never reaches a file.
                game->m_cGameSave.m_quickFormations[i] = static_cast<int16_t>(*formation);
            }
        } else if (keyword == "formation") {
            const auto formation =
                fields.size() == 2 ? GameNumber(fields[1], 0, CAIGroup::FORMATION_NONE) : std::nullopt;
            if (!formation) return fail("a formation line is \"formation <f, 0 to 12>\"");
            game->m_cGameSave.m_curFormation = static_cast<int16_t>(*formation);
            formationGiven = true;
            // Kept for the check after the loop, when where no longer belongs to this line.
            // Because of that delay the formation line may stand before or after the formations
            // line.
            formationWhere = where;
        } else if (keyword == "variable") {
            const char* form = "a variable line is \"variable <name of 1 to 32 characters> <integer>\"";
            if (fields.size() != 3 || fields[1].size() > MAX_VARIABLE_NAME) return fail(form);
            const auto value = GameNumber(fields[2], -MAX_FIELD - 1, MAX_FIELD);
            if (!value) return fail(form);
            const std::string name = Upper(fields[1]);
            if (!variables.insert(name).second) return fail("the variable " + name + " is given twice");
            CVariable variable;
            variable.SetName(CString(name.c_str()));
            variable.m_intValue = static_cast<int32_t>(*value);
            game->m_variables.AddKey(variable);
        } else {
            return fail("expected time, gold, formations, formation or variable, not \"" + line + "\"");
        }
    }
    if (formationGiven) {
        bool onButton = false;
        // Without a formations line the comparison runs against the buttons the session started
        // with.
        for (int16_t button : game->m_cGameSave.m_quickFormations)
            onButton = onButton || button == game->m_cGameSave.m_curFormation;
        if (!onButton) {
            error = formationWhere + "the formation is on none of the formation buttons";
            return std::nullopt;
        }
    }
    std::vector<uint8_t> file;
    if (!game->MarshalGameFile(file)) {
        error = fileName + ": the game file could not be written";
        return std::nullopt;
    }
    return file;
}
