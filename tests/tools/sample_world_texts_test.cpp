// The texts the sample's world screen shows through the rule tables, as the engine finds them in
// the installation the build makes: the action bar's button names (engine strings through
// "ENGINEST"), the damage types' names (the STRREF column of "DMGTYPES") that the hit lines
// read, the quick save's slots its save button writes, and the message log's lines as a speaker
// and its text make them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "SampleInstallationTest.h"
#include "area/cgamearea.h"
#include "core/ByteReader.h"
#include "creature/objcreature.h"
#include "game/vangame_saves.h"
#include "object/cgameobject.h"
#include "rules/c2darray.h"
#include "rules/cruletables.h"
#include "script/caiobjecttype.h"
#include "script/caiscript.h"

namespace {

class SampleWorldTexts : public CSampleInstallationTest {};

} // namespace

TEST_F(SampleWorldTexts, EveryActionBarButtonIsNamed) {
    // The tooltip of an action-bar button is its key and one of these names; an empty one shows
    // a bare "F8 : ".
    const struct {
        unsigned int engineString;
        const char* name;
    } named[] = {
        {0xF000D1, "Attack"},     {0xF000D5, "Talk"},         {0xF000D6, "Guard"},       {0xF000DA, "Formation"},
        {0xF000DB, "Quick item"}, {0xF000DD, "Quick weapon"}, {0xF000E3, "Turn undead"}, {0xF000E4, "Use an item"},
    };
    for (const auto& c : named)
        EXPECT_EQ(EngineText(c.engineString), c.name) << std::hex << c.engineString;
    for (unsigned int engineString = 0xF000D1; engineString <= 0xF000E4; ++engineString)
        EXPECT_FALSE(EngineText(engineString).empty()) << "engine string " << std::hex << engineString << " is empty";
}

TEST_F(SampleWorldTexts, EveryDamageTypeIsNamed) {
    // "Hit by <DAMAGER> for <AMOUNT> <TYPE> damage": the type's name fills <TYPE>.
    C2DArray table;
    table.Load(CResRef("DMGTYPES"));
    ASSERT_GT(table.m_rowCount, 0);
    for (short row = 0; row < table.m_rowCount; ++row) {
        const int32_t reference = table.GetAtLong(CPoint(3, row));
        SCOPED_TRACE(testing::Message() << "row " << row << " (" << static_cast<const char*>(table.m_rowNames[row])
                                        << ")");
        ASSERT_GT(reference, 0);
        EXPECT_FALSE(Text(static_cast<unsigned int>(reference)).empty());
    }
    EXPECT_EQ(Text(static_cast<unsigned int>(table.GetAtLong(CPoint(3, 2)))), "slashing");
}

TEST_F(SampleWorldTexts, TheSpellLinesAreLabelled) {
    // A cast a player orders leads with "Casting", one that goes off with "Casts" (when the
    // caster cast it from its book), before the spell's name.
    EXPECT_EQ(EngineText(0xF00069), "Casting");
    EXPECT_EQ(EngineText(0xF0006A), "Casts");
}

TEST_F(SampleWorldTexts, EverySaveRefusalSaysWhy) {
    // The SAVE button, its key and the escape menu's Save show the reason a save is refused; an
    // engine string without text left a refusal without a word (a fight's end, say).
    const uint32_t reasons[] = {
        CGameArea::STRREF_NO_SAVE_HERE,
        CGameArea::STRREF_NEVER_SAVED,
        CGameArea::STRREF_COMBAT,
        CGameObject::STRREF_CANNOT_SAVE,
        CGameSprite::REASON_ENEMY_NEAR,
        CGameSprite::REASON_BUSY,
        CGameSprite::REASON_OUT_OF_MIND,
        SAVE_REFUSED_CLIENT,
        SAVE_REFUSED_DIALOG,
        SAVE_REFUSED_DIALOG_PENDING,
        SAVE_REFUSED_PRESENTATION,
        SAVE_REFUSED_STORE,
    };
    for (const uint32_t reason : reasons)
        EXPECT_NE(EngineText(reason).find("save"), std::string::npos)
            << "engine string " << std::hex << reason << " reads \"" << EngineText(reason) << "\"";
    EXPECT_EQ(EngineText(CGameArea::STRREF_COMBAT), "You cannot save during a fight.");
}

TEST_F(SampleWorldTexts, WhatAPlayerOfASessionWaitsForOrIsRefusedReadsInWords) {
    // A wait's notice and a refusal a player meets in a session: an empty one leaves a bare
    // string number on the waiting screen, or nothing at all in the message log.
    const struct {
        unsigned int engineString;
        const char* what;
    } texts[] = {
        {0xF001F4, "the wait for the others' saves and characters"},
        {0xF001F5, "the wait for the other players"},
        {0xF001F6, "the host's wait for the players at the start"},
        {0xF001F7, "a guest's wait for the host"},
        {0xF001F8, "a guest's wait for an area"},
        {0xF00468, "a conversation the host has not allowed"},
        {0xF00335, "what the permissions forbid"},
        {0xF003EC, "a party that has not gathered"},
        {0xF0002C, "a journey another player's state holds up"},
        {0xF0002D, "a journey with a store open"},
        {0xF003DF, "a companion alone"},
        {0xF00041, "a creature with nothing to say"},
    };
    for (const auto& c : texts) {
        const std::string text = EngineText(c.engineString);
        EXPECT_NE(text.find_first_of("abcdefghijklmnopqrstuvwxyz"), std::string::npos)
            << c.what << " (engine string " << std::hex << c.engineString << ") reads \"" << text << "\"";
    }
}

// A dream's text screen shows the body of its table's row (every entry after the first, which is
// the title): a row holding one entry showed an empty page under Replay and Done.
TEST_F(SampleWorldTexts, EveryDreamHasATextBelowItsTitle) {
    const CRuleTables rules;
    int dreams = 0;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(QU_SAMPLE_SOURCE) + "/resources")) {
        const std::string file = entry.path().filename().string();
        if (file.rfind("DRMTXT", 0) != 0) continue;
        const std::string table = file.substr(0, file.find('.'));
        SCOPED_TRACE(table);
        ++dreams;
        CResRef ability;
        std::unique_ptr<CList<unsigned int, unsigned int&>> text(rules.GetChapterText(
            CResRef(table.c_str()), CAIObjectType::R_HUMAN, CAIObjectType::C_FIGHTER, 10, ability));
        std::vector<std::string> entries;
        for (POSITION at = text->GetHeadPosition(); at != nullptr;)
            entries.push_back(Text(text->GetNext(at), "(missing)"));
        ASSERT_GE(entries.size(), 2u) << "the table gives a title and no text";
        for (size_t line = 0; line < entries.size(); ++line) {
            EXPECT_FALSE(entries[line].empty()) << "entry " << line;
            EXPECT_NE(entries[line], "(missing)") << "entry " << line;
        }
        if (table == "DRMTXT0") EXPECT_EQ(entries[1].rfind("You dream of the well's lantern", 0), 0u) << entries[1];
    }
    EXPECT_GE(dreams, 1) << "the walk missed the sample's dreams";
}

TEST_F(SampleWorldTexts, EveryQuickSaveSlotIsTheQuickSave) {
    // The world screen's save button writes the quick save's slot and says "Game quick-saved": each
    // row of a quick save's rotating group (columns START and COUNT of "SAVENAME", rows 1 and 4)
    // must be named as a quick save, or a quick save would go into the auto-save's or a
    // time-stamped save's folder.
    C2DArray table;
    table.Load(CResRef("SAVENAME"));
    ASSERT_GE(table.m_rowCount, 6);
    for (const short row : {1, 4}) {
        SCOPED_TRACE(testing::Message() << "row " << row);
        const int32_t first = table.GetAtLong(CPoint(1, row));
        const int32_t count = table.GetAtLong(CPoint(2, row));
        ASSERT_GE(count, 1);
        for (int32_t slot = first; slot < first + count; ++slot) {
            ASSERT_GE(slot, 0);
            ASSERT_LT(slot, table.m_rowCount);
            EXPECT_EQ(Text(static_cast<unsigned int>(table.GetAtLong(CPoint(0, static_cast<short>(slot))))),
                      "Quick-Save")
                << "slot row " << slot;
        }
    }
}

// The adventure's people a player meets by name, the ones who talk in its areas and the ones who
// can join the party (the hero, the ranger, the premade characters and the premade party), each
// have a name of their own: no word of one's name ("the" aside) is another's, so that the elder
// and the priest are not both "Maren" and the inn's keeper is not the premade Ilse.
TEST_F(SampleWorldTexts, TheAdventuresPeopleHaveNamesOfTheirOwn) {
    constexpr int TYPE_CREATURE = 1009;
    const auto source = [](const std::string& path) {
        std::ifstream in(std::string(QU_SAMPLE_SOURCE) + "/" + path);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    };
    std::set<std::string> people = {"HERO", "RANGER", "TAMSIN", "OSWIN"};
    for (const char* area : {"VILLAGE", "WOODS", "BARROW"}) {
        std::istringstream lines(source(std::string("areas/") + area + ".are.txt"));
        for (std::string line; std::getline(lines, line);) {
            std::istringstream fields(line);
            std::string keyword, creature;
            fields >> keyword >> creature;
            if (keyword == "actor" &&
                source("creatures/" + creature + ".cre.txt").find("\ndialog ") != std::string::npos)
                people.insert(creature);
        }
    }
    for (const char* premade : {"BRANN", "ILSE"}) {
        std::smatch creature;
        const std::string text = source(std::string("characters/") + premade + ".chr.txt");
        ASSERT_TRUE(std::regex_search(text, creature, std::regex("creature (\\w+)"))) << premade;
        people.insert(creature[1].str());
    }
    std::map<std::string, std::string> owner;
    for (const std::string& person : people) {
        CRes* res = dimmGetResObject(CResRef(person.c_str()), TYPE_CREATURE, false);
        ASSERT_NE(res, nullptr) << person;
        const auto* data = static_cast<const uint8_t*>(res->Demand());
        ASSERT_NE(data, nullptr) << person;
        CByteReader header(data, res->m_nSize);
        ASSERT_TRUE(header.Seek(0x08));
        const std::string name = Text(header.U32());
        ASSERT_FALSE(header.Failed());
        ASSERT_FALSE(name.empty()) << person << " has no name";
        std::istringstream words(name);
        for (std::string word; words >> word;) {
            if (word == "the") continue;
            const auto [other, added] = owner.emplace(word, person + " (" + name + ")");
            EXPECT_TRUE(added) << person << " (" << name << ") shares \"" << word << "\" with " << other->second;
        }
    }
    EXPECT_GE(people.size(), 10u);
}

namespace {

class SampleLogLines : public CSampleInstallationAppTest {
  protected:
    void TearDown() override {
        m_strings.m_tokens.RemoveAll();
        CSampleInstallationAppTest::TearDown();
    }
    // The line the message log shows for a speaker and an engine string, as the world screen
    // writes it: "<speaker>: <text>", tokens filled.
    std::string Line(const char* speaker, unsigned int engineString) {
        C2DArray table;
        table.Load(CResRef("ENGINEST"));
        const int32_t reference = table.GetAtLong(CPoint(0, static_cast<int>(engineString - 0xF00000)));
        if (reference <= 0) return std::string(speaker) + ": ";
        return std::string(speaker) + ": " + Text(static_cast<unsigned int>(reference));
    }
    // The actions of the first response of each block of the installed compiled script.
    static std::vector<int16_t> ScriptActions(const char* name) {
        CAIScript script{CResRef(name)};
        std::vector<int16_t> ids;
        POSITION block = script.m_blocks.GetHeadPosition();
        while (block != nullptr) {
            CAIConditionResponse* entry = script.m_blocks.GetNext(block);
            if (entry->m_responseSet.m_responses.IsEmpty()) continue;
            const CAIResponse* response = entry->m_responseSet.m_responses.GetHead();
            POSITION action = response->m_actions.GetHeadPosition();
            while (action != nullptr)
                ids.push_back(response->m_actions.GetNext(action)->m_actionId);
        }
        return ids;
    }
};

} // namespace

// The lines the sample's world shows in its message log read as sentences: a blow's line follows
// its victim's name and names the attacker once and the victim no more ("Ardan: Ardan hits Wolf"
// named him twice), a damage type's word follows the damage a blow did, a notice says what it is
// about, a critical blow is named, and the barrow's wyrm does not announce the sleep it falls
// back into.
TEST_F(SampleLogLines, TheMessageLogsLinesReadRight) {
    m_strings.m_tokens.SetAt("DAMAGER", "Bandit");
    m_strings.m_tokens.SetAt("DAMAGEE", "Ardan");
    m_strings.m_tokens.SetAt("AMOUNT", "4");
    m_strings.m_tokens.SetAt("RESISTED", "1");
    m_strings.m_tokens.SetAt("ORIGDMG", "5");
    m_strings.m_tokens.SetAt("TYPE", Text(4021).c_str());
    const struct {
        const char* what;
        const char* speaker;
        unsigned int engineString;
        const char* line;
    } cases[] = {
        {"a blow", "Ardan", 0xF000CE, "Ardan: Hit by Bandit for 4 slashing damage"},
        {"a blow resisted in part", "Ardan", 0xF000CF, "Ardan: Hit by Bandit for 4 slashing damage (1 resisted)"},
        {"a blow made worse", "Ardan", 0xF000D0, "Ardan: Hit by Bandit for 4 slashing damage (1 more)"},
        {"a level-up notice", "Tessa", 0xF0008B, "Tessa: Ready to advance a level"},
        {"a critical hit", "Ardan", 0xF0006D, "Ardan: Critical hit!"},
        {"a critical miss", "Ardan", 0xF0006F, "Ardan: Critical miss!"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Line(c.speaker, c.engineString), c.line) << c.what;

    // The wyrm's sleep: laid on it (ApplySpellRES, action 160), never cast (a cast's line, "Wyrm:
    // Sleep : Wyrm", came each time it fell asleep again).
    const std::vector<int16_t> wyrm = ScriptActions("WYRM");
    ASSERT_FALSE(wyrm.empty()) << "no compiled script WYRM";
    EXPECT_NE(std::find(wyrm.begin(), wyrm.end(), int16_t{160}), wyrm.end()) << "the wyrm's sleep is not laid on it";
    for (const int16_t cast : {int16_t{31}, int16_t{113}, int16_t{181}, int16_t{240}})
        EXPECT_EQ(std::find(wyrm.begin(), wyrm.end(), cast), wyrm.end()) << "the wyrm casts (action " << cast << ")";
}
