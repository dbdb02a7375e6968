// The sample's creature descriptions: a good one read back through the engine's creature
// reader, bad ones refused with the file, the line and what is wrong.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "WorldTest.h"
#include "creature/objcreature.h"
#include "sample_creatures.h"

namespace {

// The script names handed to BuildTextCreature as the ones that exist. A script line must name one
// of them: "warden" in the text below matches because the name is upper-cased first, while NOSUCH
// is refused further down.
const std::vector<std::string> SCRIPTS = {"WARDEN"};

// The comment, the blank line and the one line ending in CR LF are there to be passed over without
// upsetting the lines around them. Entry 99 is the last a voice line may name, so the two voice
// lines cover a middle entry and the upper end.
const char* const WARDEN = "# a comment\n"
                           "\n"
                           "name 11\r\n"
                           "hp 20\n"
                           "level 3\n"
                           "allegiance 255\n"
                           "general 1\n"
                           "race 1\n"
                           "class 2\n"
                           "gender 1\n"
                           "specifics 90\n"
                           "alignment 34\n"
                           "script warden\n"
                           "scriptname Warden\n"
                           "voice 23 1911\n"
                           "voice 99 1912\n";

class SampleCreature : public CWorldTest {};

} // namespace

TEST_F(SampleCreature, ADescriptionBecomesTheCreatureItSays) {
    std::string error;
    const std::optional<std::vector<uint8_t>> image = BuildTextCreature(WARDEN, "WARDEN.cre.txt", SCRIPTS, error);
    ASSERT_TRUE(image.has_value()) << error;
    // The sprite is built straight from the image bytes, as from a creature resource, so the
    // checks below read what the engine understood and not what the builder meant to write.
    auto* creature = new CGameSprite(image->data(), static_cast<int>(image->size()), 0, 0xFFFFFFFF, 0, 0, 0x7FFFFFFF,
                                     CPoint(10, 10), 0, 0);
    // Checked before AddToArea, so that a sprite left with the id -1 stops the test here and is
    // not put into the area.
    ASSERT_NE(creature->m_id, -1);
    creature->AddToArea(m_area, CPoint(10, 10), 0, CGameObject::LIST_FRONT);
    EXPECT_EQ(creature->m_baseStats.m_hitPoints, 20);
    // An hp line with one number gives both the current and the maximum hit points; a second
    // number would set the maximum apart.
    EXPECT_EQ(creature->m_baseStats.m_maxHitPointsBase, 20);
    EXPECT_EQ(creature->m_baseStats.m_name, 11u);
    EXPECT_EQ(creature->m_baseStats.m_level[0], 3);
    const CAIObjectType* type = creature->GetAIType();
    EXPECT_EQ(type->m_enemyAlly, 255);
    EXPECT_EQ(type->m_general, 1);
    EXPECT_EQ(type->m_race, 1);
    EXPECT_EQ(type->m_class, 2);
    EXPECT_EQ(type->m_gender, 1);
    EXPECT_EQ(type->m_specifics, 90);
    EXPECT_EQ(type->m_alignment, 34);
    // The script name keeps the case it was written in, unlike the script's resource name checked
    // next.
    EXPECT_STREQ(creature->m_scriptName, "Warden");
    // The override script's name, upper-cased as resource names are (the script itself is not
    // served here).
    EXPECT_STREQ(CResRef(creature->m_baseStats.m_scripts[0]).GetResRefStr(), "WARDEN");
    // The voice set: the lines given, every other entry empty.
    EXPECT_EQ(creature->m_baseStats.m_speech[23], 1911u);
    EXPECT_EQ(creature->m_baseStats.m_speech[99], 1912u);
    // The neighbour of a given entry stays 0, which would show a voice line written over more than
    // its own entry.
    EXPECT_EQ(creature->m_baseStats.m_speech[24], 0u);
}

// Wizard and priest lines fill their own books' first level: each spell known once, memorised as
// often as its line says, the level's slots those copies; a book without lines gets no record.
TEST_F(SampleCreature, SpellLinesFillTheWizardOrThePriestBook) {
    // The spells a line may name, passed as the builder's last argument. SPPR103 is left out on
    // purpose: the refusals below need a well-formed name that isn't in the list.
    const std::vector<std::string> spells = {"SPWI101", "SPPR101", "SPPR102"};
    // Each case gives a text and what the two books must then hold, in the order of the lines. A
    // line without a number means one copy, so "SPPR101" and "SPPR102 2" make two known spells but
    // three memorised copies. The last two cases each leave one book empty.
    const struct {
        const char* text;
        std::vector<std::string> priestKnown, priestCopies, wizardKnown, wizardCopies;
    } cases[] = {
        {"hp 5\nspell spwi101 2\npriestspell SPPR101\npriestspell SPPR102 2\n",
         {"SPPR101", "SPPR102"},
         {"SPPR101", "SPPR102", "SPPR102"},
         {"SPWI101"},
         {"SPWI101", "SPWI101"}},
        {"hp 5\npriestspell SPPR102\n", {"SPPR102"}, {"SPPR102"}, {}, {}},
        {"hp 5\nspell SPWI101\n", {}, {}, {"SPWI101"}, {"SPWI101"}},
    };
    // Collects the names a getter returns for index 0 upwards, stopping at the first null. The
    // limit of 8 only bounds the walk; the longest list expected here has three entries. Known and
    // memorised entries are of different types, so the lambda is generic and relies only on both
    // having m_spellId.
    const auto names = [](auto get) {
        std::vector<std::string> found;
        for (int index = 0; index < 8; ++index) {
            const auto* entry = get(index);
            if (entry == nullptr) break;
            found.emplace_back(CResRef(entry->m_spellId).GetResRefStr());
        }
        return found;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::string error;
        const std::optional<std::vector<uint8_t>> image =
            BuildTextCreature(c.text, "W.cre.txt", SCRIPTS, error, {}, spells);
        ASSERT_TRUE(image.has_value()) << error;
        auto* creature = new CGameSprite(image->data(), static_cast<int>(image->size()), 0, 0xFFFFFFFF, 0, 0,
                                         0x7FFFFFFF, CPoint(10, 10), 0, 0);
        ASSERT_NE(creature->m_id, -1);
        creature->AddToArea(m_area, CPoint(10, 10), 0, CGameObject::LIST_FRONT);
        // The first argument is the spell level counted from 0, so 0 is the books' first level.
        // The lists are compared whole, which catches a wrong order or an extra copy as well as a
        // missing one.
        EXPECT_EQ(names([&](int i) { return creature->GetKnownSpellPriest(0, i); }), c.priestKnown);
        EXPECT_EQ(names([&](int i) { return creature->GetMemorizedSpellPriest(0, i); }), c.priestCopies);
        EXPECT_EQ(names([&](int i) { return creature->GetKnownSpellMage(0, i); }), c.wizardKnown);
        EXPECT_EQ(names([&](int i) { return creature->GetMemorizedSpellMage(0, i); }), c.wizardCopies);
        // Pairs each book with the copies expected in it: in the first case 3 for the priest and 2
        // for the wizard.
        for (const auto& [book, copies] : {std::pair{CGameSprite::BOOK_PRIEST, c.priestCopies.size()},
                                           std::pair{CGameSprite::BOOK_MAGE, c.wizardCopies.size()}}) {
            const CCreatureFileMemorizedSpellLevel* record =
                creature->m_memorization[CGameSprite::SpellLevelIndex(book, 0)];
            // A book without lines must have a null record, not one with a count of 0. The loop
            // moves on here because the checks below read through the pointer.
            if (copies == 0) {
                EXPECT_EQ(record, nullptr) << "book " << book;
                continue;
            }
            ASSERT_NE(record, nullptr) << "book " << book;
            // The slots equal the sum of the copies over all the book's lines, not the number of
            // different spells: 1 + 2 = 3 for the first case's priest.
            EXPECT_EQ(record->m_baseCount, copies) << "book " << book;
            EXPECT_EQ(record->m_magicType, book);
        }
    }
    // The repeated spell differs only in case and is still a duplicate, reported at its second
    // line. Ten copies are refused by the form of the line, and so is a line without a name.
    const struct {
        const char* text;
        const char* message;
    } bad[] = {
        {"hp 5\npriestspell SPPR101\npriestspell sppr101\n", "W.cre.txt:3: the spell SPPR101 is given twice"},
        {"hp 5\npriestspell SPPR103\n", "W.cre.txt:2: the spell SPPR103 is no spells/<name>.spl.txt"},
        {"hp 5\npriestspell SPPR101 10\n", "W.cre.txt:2: a priestspell line is \"priestspell <name of 1 to 8"},
        {"hp 5\npriestspell\n", "W.cre.txt:2: a priestspell line is"},
    };
    for (const auto& c : bad) {
        std::string error;
        EXPECT_FALSE(BuildTextCreature(c.text, "W.cre.txt", SCRIPTS, error, {}, spells).has_value()) << c.text;
        // With start position 0, rfind can match only at the very beginning, so this compares a
        // prefix: file, line and opening words must agree, and the rest of the message may be
        // longer than the table gives.
        EXPECT_EQ(error.rfind(c.message, 0), 0u) << c.text << " gave: " << error;
    }
}

// A plain TEST without the world fixture: these texts are refused before there is an image to make
// a creature from.
TEST(SampleCreatureText, ABadDescriptionNamesItsFileAndLine) {
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"hp 0\n", "W.cre.txt:1: a hp line is \"hp <1 to 32767> [<maximum, at least the current>]\""},
        {"hp 20\nhp 21\n", "W.cre.txt:2: \"hp\" is given twice"},
        {"# none\nname eleven\nhp 1\n", "W.cre.txt:2: a name line is \"name <string reference>\""},
        {"hp 5\nspecifics 256\n", "W.cre.txt:2: a specifics line is \"specifics <0 to 255>\""},
        {"hp 5\nrace -1\n", "W.cre.txt:2: a race line is \"race <0 to 255>\""},
        {"hp 5\nlevel 101\n", "W.cre.txt:2: a level line is \"level <1 to 100>\""},
        {"hp 5\nscript NOSUCH\n", "W.cre.txt:2: the script NOSUCH is no scripts/<name>.baf"},
        {"hp 5\nscript TOOLONGNAME\n", "W.cre.txt:2: a script line is \"script <name of 1 to 8"},
        {"hp 5\nscriptname\n", "W.cre.txt:2: a scriptname line is"},
        {"hp 5\ncolour red\n", "W.cre.txt:2: expected hp, name, level"},
        {"hp 5\nanimation 7F8\n", "W.cre.txt:2: an animation line is \"animation <four hex digits>\""},
        {"hp 5\nanimation 7G80\n", "W.cre.txt:2: an animation line is"},
        {"hp 6 5\n", "W.cre.txt:1: a hp line is"},
        {"hp 5 6 7\n", "W.cre.txt:1: a hp line is"},
        {"name 11\n", "W.cre.txt: a creature gives its hit points"},
        {"hp 5\nvoice 100 1911\n", "W.cre.txt:2: a voice line is \"voice <entry 0 to 99> <string reference>\""},
        {"hp 5\nvoice 3\n", "W.cre.txt:2: a voice line is"},
        {"hp 5\nvoice 3 0\n", "W.cre.txt:2: a voice line is"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(BuildTextCreature(c.text, "W.cre.txt", SCRIPTS, error).has_value()) << c.text;
        EXPECT_EQ(error.rfind(c.message, 0), 0u) << c.text << " gave: " << error;
    }
}
