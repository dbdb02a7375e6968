// What the sample's screens and log lines name, as the installation the build makes holds it: every
// item, spell and creature the sample describes has a name of its own in the string table, not
// written as its resource name (a container's slot, a spell list's row and a log line's speaker
// show it), every line of the creation's summary has its label, and the spell lines theirs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "SampleInstallationTest.h"
#include "screens/vanscreencreatechar.h"

namespace {

class SampleShownTexts : public CSampleInstallationTest {};

// The string reference of a description's "name" line, 0 without one.
unsigned int NameLine(const std::filesystem::path& description) {
    std::ifstream in(description);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("name ", 0) == 0) return static_cast<unsigned int>(std::stoul(line.substr(5)));
    return 0;
}

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

} // namespace

TEST_F(SampleShownTexts, EveryItemSpellAndCreatureHasANameOfItsOwn) {
    int described = 0;
    for (const char* folder : {"items", "spells", "creatures"}) {
        for (const auto& entry : std::filesystem::directory_iterator(std::string(QU_SAMPLE_SOURCE) + "/" + folder)) {
            const std::string file = entry.path().filename().string();
            const std::string resource = file.substr(0, file.find('.'));
            SCOPED_TRACE(std::string(folder) + "/" + file);
            ++described;
            const unsigned int reference = NameLine(entry.path());
            ASSERT_NE(reference, 0u) << "no name line";
            const std::string name = Text(reference);
            EXPECT_FALSE(name.empty()) << "string " << reference << " is empty";
            EXPECT_NE(name, resource) << "named as its resource";
            EXPECT_NE(name, Lower(resource)) << "named as its resource";
        }
    }
    EXPECT_GT(described, 150) << "the walk missed the sample's descriptions";
}

TEST_F(SampleShownTexts, EveryLineOfTheCreationSummaryHasItsLabel) {
    using S = CScreenCreateChar;
    const unsigned int labels[] = {S::SUMMARY_NOTHING_CHOSEN, S::SUMMARY_NAME,          S::SUMMARY_GENDER,
                                   S::SUMMARY_RACE,           S::SUMMARY_ALIGNMENT,     S::SUMMARY_ABILITIES[0],
                                   S::SUMMARY_ABILITIES[1],   S::SUMMARY_ABILITIES[2],  S::SUMMARY_ABILITIES[3],
                                   S::SUMMARY_ABILITIES[4],   S::SUMMARY_ABILITIES[5],  S::SUMMARY_HATED_RACE,
                                   S::SUMMARY_MAGE_SPELLS,    S::SUMMARY_PRIEST_SPELLS, S::SUMMARY_PROFICIENCIES};
    for (const unsigned int label : labels)
        EXPECT_FALSE(EngineText(label).empty()) << "engine string " << std::hex << label << " is empty";
    EXPECT_EQ(EngineText(S::SUMMARY_HATED_RACE), "Hated race");
}

// A store shows one row per ware, by the ware's name: two wares of one store named alike would be
// two rows no player could tell apart ("Short Sword" at two prices).
TEST_F(SampleShownTexts, TheWaresOfAStoreHaveNamesOfTheirOwn) {
    int stores = 0;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(QU_SAMPLE_SOURCE) + "/stores")) {
        SCOPED_TRACE(entry.path().filename().string());
        ++stores;
        std::map<std::string, std::string> wareOfName;
        std::ifstream in(entry.path());
        for (std::string line; std::getline(in, line);) {
            if (line.rfind("stock ", 0) != 0) continue;
            const std::string ware = line.substr(6, line.find(' ', 6) - 6);
            const unsigned int reference =
                NameLine(std::filesystem::path(QU_SAMPLE_SOURCE) / "items" / (ware + ".itm.txt"));
            ASSERT_NE(reference, 0u) << "the ware " << ware << " has no named description";
            const auto [named, fresh] = wareOfName.emplace(Text(reference), ware);
            EXPECT_TRUE(fresh) << ware << " and " << named->second << " are both \"" << named->first << "\"";
        }
    }
    EXPECT_GE(stores, 4) << "the walk missed the sample's stores";
}
