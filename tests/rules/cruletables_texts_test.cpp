/*
 * Checks how the rule tables turn ids into text: race, class, kit, alignment, gender, script,
 * state, movie and spell names. Each test first serves the tables and strings it needs, then takes
 * the rules object from Rules() and compares what the getters give. Some getters return a string
 * reference, with 0xFFFFFFFF for no text; others write the finished text into a CString and may
 * set the tokens FIGHTERTYPE and MAGESCHOOL on the way. Class references encode their row and
 * column, so an expected number shows which cell was read.
 */
#include "rules/cruletables.h"

#include "CharacterTest.h"
#include "EngineText.h"
#include "RuleTextWriters.h"
#include "creature/cderivedstats.h"
#include "script/caiobjecttype.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using T = CAIObjectType;

using enginetext::Str;

// The order matters: a column's position is the last digit of its references, so LOWER ends in 2
// and BIO in 5. NOTICE stays last so that a test can drop it by cutting off the end.
const std::vector<std::string> CLASS_TEXT_COLUMNS = {"CLASSID", "KITID",  "LOWER", "DESC",  "MIXED",
                                                     "BIO",     "FALLEN", "BRIEF", "NOTICE"};

class Texts : public CCharacterRulesTest {
  protected:
    // Class texts: string references 100 + 10 x row + column.
    void ServeClassTexts(const std::vector<std::string>& columns = CLASS_TEXT_COLUMNS) {
        // Only the column names vary with the argument. The rows below carry nine values even when
        // eight names are passed.
        C2DAWriter table("*", columns);
        // Kit 16384 is 0x4000, the value the tests pass for a class without a kit. Row order fixes
        // the references: PALADIN is row 0 (102, 103 and so on), ABJURER row 6 (162) and RACEKIT
        // row 7 (172), so a new row belongs at the end.
        const struct {
            const char* name;
            const char* classId;
            const char* kitId;
            const char* fallen;
        } rows[] = {
            {"PALADIN", "6", "16384", "0"}, {"FALLEN_PALADIN", "6", "16384", "1"},
            {"CAVALIER", "6", "8", "0"},    {"KIT18", "2", "18", "0"},
            {"KIT64", "2", "64", "0"},      {"MAGE", "1", "16384", "0"},
            {"ABJURER", "1", "64", "0"},    {"RACEKIT", "2", "5", "0"},
        };
        int row = 0;
        for (const auto& r : rows) {
            // Captures row by value, so it has to be made anew for each row. Row 2 with column 3
            // gives 123, the cavalier's description.
            auto reference = [row](int column) { return std::to_string(100 + 10 * row + column); };
            // FALLEN sits in column 6 and holds a 0 or 1 flag instead of a reference, so no cell
            // holds 106 or 116.
            table.Row(r.name, {r.classId, r.kitId, reference(2), reference(3), reference(4), reference(5), r.fallen,
                               reference(7), reference(8)});
            ++row;
        }
        Serve2DA("CLASTEXT", table.Text());
    }
    // Adds the text as string reference reference, filling the references before it.
    void TextAt(uint32_t reference, std::string_view text, bool tokens = false) {
        // The work is in the condition: each pass adds one filler and stops once the next free
        // reference is the wanted one. At least one filler is always added, so successive calls
        // need ascending references with a gap of two or more, as with 162 and 164.
        while (Text("filler") + 1 < reference) {
        }
        // A failed ASSERT leaves only this helper; the calling test runs on.
        ASSERT_EQ(Text(text, tokens), reference);
    }
};

} // namespace

TEST_F(Texts, RaceTextsAreFoundByTheRaceIdInColumnZero) {
    Serve2DA("RACETEXT", C2DAWriter("*", {"ID", "NAME", "DESC", "UPPER", "BIO"})
                             .Row("HUMAN", {"1", "10", "11", "12", "13"})
                             .Row("ELF", {"2", "20", "21", "22", "23"})
                             .Row("ELF_AGAIN", {"2", "30", "31", "32", "33"})
                             .Row("BROKEN", {"x", "40", "41", "42", "43"})
                             .Text());
    const CRuleTables& rules = Rules();
    // The getter names differ from the column names: the lower text comes from NAME and the mixed
    // text from UPPER.
    EXPECT_EQ(rules.GetRaceTextLower(1), 10u);
    EXPECT_EQ(rules.GetRaceTextDescription(2), 21u);
    EXPECT_EQ(rules.GetRaceTextMixed(2), 22u) << "the first row of the id";
    EXPECT_EQ(rules.GetRaceTextBiography(1), 13u);
    EXPECT_EQ(rules.GetRaceTextMixed(9), 0xFFFFFFFFu);
    // The id "x" in row BROKEN reads as 0, so asking for race 0 finds that row and its UPPER cell,
    // 42.
    EXPECT_EQ(rules.GetRaceTextMixed(0), 42u) << "a race id without a number reads 0";
}

TEST_F(Texts, ClassTextsMatchClassKitAndFallenState) {
    ServeClassTexts();
    const CRuleTables& rules = Rules();
    EXPECT_EQ(rules.GetClassTextLower(6, 0x4000, 0), 102u);
    EXPECT_EQ(rules.GetClassTextLower(6, 0, 0), 102u) << "no kit is the plain class";
    // Either bit, 0x200 here or 0x400 below, selects the row whose FALLEN cell is 1: row 1, column
    // 2 gives 112.
    EXPECT_EQ(rules.GetClassTextLower(6, 0x4000, 0x200), 112u) << "a fallen paladin matches only the fallen row";
    EXPECT_EQ(rules.GetClassTextMixed(6, 0x4000, 0x400), 114u);
    EXPECT_EQ(rules.GetClassTextDescription(6, 8, 0), 123u);
    // A fallen cavalier has no row: the lower text has none, the biography retries with the
    // plain class in the same fallen state.
    EXPECT_EQ(rules.GetClassTextLower(6, 8, 0x200), 0xFFFFFFFFu);
    // Class 6 with kit 8 has only an unfallen row, so the retry drops the kit but keeps the fallen
    // state and lands on FALLEN_PALADIN: 115, not the unfallen 105.
    EXPECT_EQ(rules.GetClassTextBiography(6, 8, 0x200), 115u);
    EXPECT_EQ(rules.GetClassBriefDescription(6, 8, 0x200), 117u);
    // Kit list kits match by their row, flag kits by the flag.
    EXPECT_EQ(rules.GetClassTextLower(2, 0x4012, 0), 132u);
    // 0x40 is 64 and matches KIT64 directly. The list kit above, 0x4012, is 0x4000 + 18 and
    // matches the row whose KITID is 18.
    EXPECT_EQ(rules.GetClassTextLower(2, 0x40, 0), 142u);
    EXPECT_EQ(rules.GetClassTextLower(2, 0x4040, 0), 142u);
    EXPECT_EQ(rules.GetClassTextLower(3, 0x4000, 0), 0xFFFFFFFFu);
    EXPECT_EQ(rules.GetClassFallenNotice(6, 0x4000, 0x200), 118u);
    // The notice falls back to the plain class as the biography does, which gives the fallen
    // paladin's 118 for a cavalier.
    EXPECT_EQ(rules.GetClassFallenNotice(6, 8, 0x200), 118u);
    EXPECT_EQ(rules.GetClassFallenNotice(12, 0x4000, 0x400), 0xFFFFFFFFu);
}

TEST_F(Texts, AClassTableWithoutANoticeColumnGivesTheFixedNotices) {
    std::vector<std::string> eight(CLASS_TEXT_COLUMNS.begin(), CLASS_TEXT_COLUMNS.end() - 1);
    ServeClassTexts(eight);
    const CRuleTables& rules = Rules();
    // Eight names give a count of 9, one more than the names. The fixed notices below are expected
    // for this count, so it is asserted first.
    ASSERT_EQ(rules.m_classText.m_columnCount, 9);
    // Without the column the notice depends on the class id: 12 and 6 have one each, and class 2
    // has none. The fallen state passed here is 0.
    EXPECT_EQ(rules.GetClassFallenNotice(12, 0x4000, 0), 0xF00091u);
    EXPECT_EQ(rules.GetClassFallenNotice(6, 0x4000, 0), 0xF00090u);
    EXPECT_EQ(rules.GetClassFallenNotice(2, 0x4000, 0), 0xFFFFFFFFu);
}

// No table is served at all, so this covers lookups in tables without rows, including the
// biography with its retry.
TEST_F(Texts, AnEmptyClassTableHasNoTexts) {
    const CRuleTables& rules = Rules();
    EXPECT_EQ(rules.GetClassTextBiography(6, 0x4000, 0), 0xFFFFFFFFu);
    EXPECT_EQ(rules.GetRaceTextLower(1), 0xFFFFFFFFu);
}

TEST_F(Texts, ClassNamesWithoutACreatureSetTheFallbackTokens) {
    ServeClassTexts();
    // The first two texts are the lower-case fallbacks, the next two the capitalised ones that the
    // mixed form uses.
    EngineText(0xF002CB, "fighting");
    EngineText(0xF0028F, "magic");
    EngineText(0xF00461, "Fighting");
    EngineText(0xF00428, "Magic");
    // The paladin's lower text names both tokens.
    TextAt(102, "paladin of <FIGHTERTYPE> and <MAGESCHOOL>", true);
    const CRuleTables& rules = Rules();
    CString out;
    // The return value is the kit, not a text reference. Without a creature it is the kit passed
    // in, even when, as with 0x4000 + 77 below, the text comes from the plain class.
    EXPECT_EQ(rules.GetClassStringLower(T::C_PALADIN, 0x4000, 0, out, nullptr), 0x4000u);
    EXPECT_EQ(Token("FIGHTERTYPE"), "fighting");
    EXPECT_EQ(Token("MAGESCHOOL"), "magic");
    EXPECT_EQ(Str(out), "paladin of fighting and magic");
    // A kit without its own row falls back to the plain class's text.
    EXPECT_EQ(rules.GetClassStringLower(T::C_PALADIN, 0x4000 + 77, 0, out, nullptr), 0x4000u + 77);
    EXPECT_EQ(Str(out), "paladin of fighting and magic");
    // The tokens are set again on each call, so the mixed form replaces the lower-case values left
    // by the calls above.
    rules.GetClassStringMixed(T::C_PALADIN, 0x4000, 0, out, nullptr);
    EXPECT_EQ(Token("FIGHTERTYPE"), "Fighting");
    EXPECT_EQ(Token("MAGESCHOOL"), "Magic");
    EXPECT_EQ(Str(out), "Invalid: 104") << "the mixed text 104 is beyond the string table";
}

TEST_F(Texts, ACreatureOverrideNamesItsClassUnlessAskedForTheClassItLeft) {
    ServeClassTexts();
    TextAt(102, "paladin");
    const uint32_t custom = Text("knight of the rose");
    const CRuleTables& rules = Rules();
    CGameSprite& sprite = Character(T::C_PALADIN, T::R_HUMAN, 0x8);
    sprite.m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_CLASSSTRINGOVERRIDELOWER, static_cast<int32_t>(custom));
    CString out;
    // The creature's own kit 0x8 comes back rather than the 0x4000 passed in, and the override
    // applies although a mage is asked for and the creature is a paladin.
    EXPECT_EQ(rules.GetClassStringLower(T::C_MAGE, 0x4000, 0, out, &sprite), 0x8u) << "the kit mask";
    EXPECT_EQ(Str(out), "knight of the rose") << "class id 0: every class";
    // Ties the override to one class. A request for the paladin then gets the table's text 102,
    // the plain class's, although the creature holds kit 0x8.
    sprite.m_derivedStats.SetClassStringOverrideValueLower(T::C_FIGHTER);
    rules.GetClassStringLower(T::C_PALADIN, 0x4000, 0, out, &sprite);
    EXPECT_EQ(Str(out), "paladin");
    sprite.m_derivedStats.SetClassStringOverrideValueLower(T::C_PALADIN);
    rules.GetClassStringLower(T::C_PALADIN, 0x4000, 0, out, &sprite);
    EXPECT_EQ(Str(out), "knight of the rose");
    // The mixed form has its own override, unset here.
    rules.GetClassStringMixed(T::C_PALADIN, 0x4000, 0, out, &sprite);
    EXPECT_NE(Str(out), "knight of the rose");

    // A fighter who became a mage: asked for the fighter, the override is not used.
    CGameSprite& dual = Character(T::C_FIGHTER_MAGE);
    // This flag marks the fighter as the class left behind. The override's class id is not set
    // here, so the flag alone separates the two requests below.
    dual.m_baseStats.m_flags = CCreatureFileHeader::FLAG_ORIGINAL_FIGHTER;
    dual.m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_CLASSSTRINGOVERRIDELOWER, static_cast<int32_t>(custom));
    rules.GetClassStringLower(T::C_FIGHTER, 0x4000, 0, out, &dual);
    EXPECT_NE(Str(out), "knight of the rose");
    rules.GetClassStringLower(T::C_MAGE, 0x4000, 0, out, &dual);
    EXPECT_EQ(Str(out), "knight of the rose");
}

TEST_F(Texts, ARaceKitNamesTheFighterTypeAndARaceSchoolTheMageSchool) {
    ServeClassTexts();
    // This engine text matches the row name in KitTable below, which links a race to its kit
    // table.
    EngineText(0xF00253, "KITROW");
    EngineText(0xF002CB, "fighting");
    EngineText(0xF0028F, "magic");
    EngineText(0xF00461, "Fighting");
    TextAt(162, "abjuration");
    TextAt(164, "Abjuration");
    TextAt(172, "swordsman");
    TextAt(174, "Swordsman");
    // For the human the path is row KITROW, column HUMAN, table KITHUM, kit 5, then the class text
    // row with KITID 5, whose lower text 172 is "swordsman".
    Serve2DA("KitTable", C2DAWriter("*", {"HUMAN", "GNOME"}).Row("KITROW", {"KITHUM", "KITGNO"}).Text());
    Serve2DA("KITHUM", C2DAWriter("*", {"KIT"}).Row("0", {"5"}).Text());
    Serve2DA("KITGNO", C2DAWriter("*", {"KIT"}).Row("0", {"0"}).Text());
    // Columns are read by race id: gnomes (6) take the abjurer school of row 2.
    Serve2DA("MGSRCREQ", C2DAWriter("*", {"SCHOOL", "HUMAN", "ELF", "HALF_ELF", "DWARF", "HALFLING", "GNOME"})
                             .Row("0x00000000", {"ALL", "1", "0", "0", "0", "0", "0"})
                             .Row("0x00000080", {"CONJURER", "1", "0", "0", "0", "0", "0"})
                             .Row("0x00000040", {"ABJURER", "1", "0", "0", "0", "0", "1"})
                             .Text());
    const CRuleTables& rules = Rules();
    CString out;
    CGameSprite& human = Character(T::C_FIGHTER, T::R_HUMAN);
    rules.GetClassStringLower(T::C_FIGHTER, 0x4000, 0, out, &human);
    EXPECT_EQ(Token("FIGHTERTYPE"), "swordsman") << "the race kit 5 is the kit of row RACEKIT";
    EXPECT_EQ(Token("MAGESCHOOL"), "magic") << "row 0 allows every school: no kit, no school";

    CGameSprite& gnome = Character(T::C_MAGE, T::R_GNOME);
    // The gnome's column holds 0 in the first two school rows and 1 in the third, labelled
    // 0x00000040. The plain kit passed in is therefore replaced by 0x40, which is KITID 64 of row
    // ABJURER.
    EXPECT_EQ(rules.GetClassStringLower(T::C_MAGE, 0x4000, 0, out, &gnome), 0x40u) << "the school's kit";
    EXPECT_EQ(Token("FIGHTERTYPE"), "fighting") << "a race kit of \"0\"";
    // MAGESCHOOL is the LOWER text of the class-text row the school row names.
    EXPECT_EQ(Token("MAGESCHOOL"), "abjuration");
    EXPECT_EQ(Str(out), "abjuration") << "the mage's text of the school's kit";
    rules.GetClassStringMixed(T::C_MAGE, 0x4000, 0, out, &gnome);
    EXPECT_EQ(Token("MAGESCHOOL"), "Abjuration");
    EXPECT_EQ(Token("FIGHTERTYPE"), "Fighting");
}

TEST_F(Texts, GameBrowserAlignmentAndGenderNames) {
    EngineText(0xF00103, "fighter/thief");
    EngineText(0xF00108, "paladin");
    EngineText(0xF00455, "male");
    EngineText(0xF003E3, "female");
    EngineText(0xF0043A, "lawful good");
    const CRuleTables& rules = Rules();
    CString out;
    // These class numbers are not the ids of the class text table: the paladin is 21 here and 6
    // there. Numbers 9 and 19 share one text.
    rules.GetClassStringGameSpy(9, 0, out);
    EXPECT_EQ(Str(out), "fighter/thief");
    rules.GetClassStringGameSpy(19, 0, out);
    EXPECT_EQ(Str(out), "fighter/thief");
    rules.GetClassStringGameSpy(21, 0, out);
    EXPECT_EQ(Str(out), "paladin");
    // The string still holds "paladin" from the call before, so an empty result shows that an
    // unknown number clears it.
    rules.GetClassStringGameSpy(20, 0, out);
    EXPECT_EQ(Str(out), "");
    rules.GetClassStringGameSpy(22, 0, out);
    EXPECT_EQ(Str(out), "");
    rules.GetGenderStringMixed(1, out);
    EXPECT_EQ(Str(out), "male");
    rules.GetGenderStringMixed(2, out);
    EXPECT_EQ(Str(out), "female");
    rules.GetGenderStringMixed(3, out);
    EXPECT_EQ(Str(out), "");
    rules.GetAlignmentStringMixed(T::LAWFUL_GOOD, out);
    EXPECT_EQ(Str(out), "lawful good");
    // Only the reference is compared, so no engine text has to be served for it.
    EXPECT_EQ(rules.GetAlignmentStringRef(T::CHAOTIC_EVIL), 0xF00386u);
    EXPECT_EQ(rules.GetAlignmentDescStringRef(T::NEUTRAL), 0xF001E2u);
    EXPECT_EQ(rules.GetAlignmentStringRef(0x14), 0xFFFFFFFFu);
    EXPECT_EQ(rules.GetAlignmentDescStringRef(0), 0xFFFFFFFFu);
}

TEST_F(Texts, DescriptionsOfScriptsStatesMoviesAndSpells) {
    const uint32_t title = Text("Attacker");
    const uint32_t description = Text("Attacks what it sees");
    const uint32_t customTitle = Text("Custom: <script>", true);
    const uint32_t customDescription = Text("A script of your own");
    const uint32_t state = Text("Poisoned");
    // The default is -1 here, so a missing row and an explicit -1 look alike and both lead to
    // CUSTOM. The other three tables default to 0.
    Serve2DA("ScrpDesc", C2DAWriter("-1", {"TITLE", "DESCRIPTION"})
                             .Row("WTASIGHT", {std::to_string(title), std::to_string(description)})
                             .Row("HALFDONE", {std::to_string(title), "-1"})
                             .Row("CUSTOM", {std::to_string(customTitle), std::to_string(customDescription)})
                             .Text());
    Serve2DA("StatDesc", C2DAWriter("0", {"DESCRIPTION"}).Row("3", {std::to_string(state)}).Text());
    Serve2DA("MoviDesc", C2DAWriter("0", {"DESCRIPTION"}).Row("INTRO", {std::to_string(title)}).Text());
    Serve2DA("SpelDesc", C2DAWriter("0", {"DESCRIPTION"}).Row("SPWI101", {std::to_string(state)}).Text());
    const CRuleTables& rules = Rules();
    CString first;
    CString second;
    rules.GetScriptDescription("WTASIGHT", first, second);
    EXPECT_EQ(Str(first), "Attacker");
    EXPECT_EQ(Str(second), "Attacks what it sees");
    // HALFDONE has a valid title but no description. The title is dropped too, so a title and a
    // description from different rows are never mixed.
    rules.GetScriptDescription("HALFDONE", first, second);
    EXPECT_EQ(Str(first), "Custom: HALFDONE") << "one text of -1 takes the CUSTOM row for both";
    EXPECT_EQ(Str(second), "A script of your own");
    rules.GetScriptDescription("mine", first, second);
    EXPECT_EQ(Str(first), "Custom: mine") << "no row reads the default -1";
    EXPECT_EQ(Token("script"), "mine");
    rules.GetCharacterStateDescription(3, first);
    EXPECT_EQ(Str(first), "Poisoned");
    // The row is named INTRO, so the lookup ignores case.
    rules.GetMovieDescription("intro", first);
    EXPECT_EQ(Str(first), "Attacker");
    rules.GetSpellDescription("SPWI101", first);
    EXPECT_EQ(Str(first), "Poisoned");
    // The missing row reads the default 0, which gives an empty text and clears the "Poisoned"
    // left in the string.
    rules.GetSpellDescription("SPWI102", first);
    EXPECT_EQ(Str(first), "");
}
