/*
 * Runs the queries for character voices, area sound environments and chapter screens against small
 * 2DA tables that each test writes for itself. A test serves its tables first and then reaches the
 * registry through Rules(), directly or through the fixture's helpers. The helpers turn the lists
 * that the chapter queries hand back into plain vectors, and free what those lists own on the way.
 * Many expectations turn on what a missing row, a missing table or a cell that is no number reads
 * as, so the default value given to each C2DAWriter is part of the test.
 */
#include "rules/cruletables.h"

#include "CharacterTest.h"
#include "EngineText.h"
#include "RuleTextWriters.h"
#include "script/caiobjecttype.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using T = CAIObjectType;

using enginetext::Name;
using enginetext::Str;

class Sounds : public CCharacterRulesTest {
  protected:
    // The resource type for the sound files of custom sets. Registering a name under it makes the
    // file known without any bytes, which is enough for a query that asks just whether it exists.
    static constexpr int TYPE_WAV = 4;

    // The references of a chapter table, and its sound.
    std::vector<unsigned int> Chapter(const char* table, unsigned char race, unsigned char classId, short reputation,
                                      std::string& sound) {
        // The seed shows whether the query writes the sound at all: a table that does not exist
        // must still replace it with an empty name.
        CResRef soundName("UNCHANGED");
        // The caller owns the returned list. It is dereferenced below without a null check, so the
        // query has to return an empty list, not null, for a missing table.
        std::unique_ptr<CList<unsigned int, unsigned int&>> list(
            Rules().GetChapterText(CResRef(table), race, classId, reputation, soundName));
        std::vector<unsigned int> references;
        for (POSITION pos = list->GetHeadPosition(); pos != nullptr;)
            references.push_back(list->GetNext(pos));
        sound = Name(soundName);
        return references;
    }
    // The pictures of a chapter table; sound goes in and comes out.
    std::vector<std::string> Pictures(const char* table, std::string& sound) {
        CResRef soundName(sound.c_str());
        // The list holds bare pointers and does not delete what they point to, so each picture has
        // to be freed by whoever takes it out.
        CTypedPtrList<CPtrList, CResRef*> list;
        Rules().GetChapterBMP(CResRef(table), T::R_HUMAN, T::C_FIGHTER, 10, soundName, list);
        std::vector<std::string> pictures;
        while (!list.IsEmpty()) {
            // Taking the head off and wrapping it at once frees the picture at the end of the turn
            // and lets the loop end on an empty list.
            std::unique_ptr<CResRef> picture(list.RemoveHead());
            pictures.push_back(Name(*picture));
        }
        sound = Name(soundName);
        return pictures;
    }
};

} // namespace

// A set name is tried as a column of CHARSND first, with "default" picking the column by the last
// argument: 2 reads FEMALE, 1 and 0 read MALE. A name the table does not know is a custom set,
// whose file name is the set name followed by the slot's suffix from CSOUND.
TEST_F(Sounds, SoundSetsOfTheTableAndCustomSetsOfFiles) {
    Serve2DA("CHARSND", C2DAWriter("0", {"MALE", "FEMALE", "GRUFF"})
                            .Row("0", {"100", "200", "300"})
                            .Row("3", {"103", "203", "-1"})
                            .Text());
    Serve2DA("CSOUND",
             C2DAWriter("*", {"SUFFIX"}).Row("0", {"a"}).Row("1", {"!b"}).Row("2", {"c*"}).Row("3", {" a "}).Text());
    const CRuleTables& rules = Rules();
    // No custom set is named when the registry is built, so these files are looked up when a query
    // needs them.
    Register("XA", TYPE_WAV);
    Register("XB", TYPE_WAV);
    Register("XC*", TYPE_WAV);
    CString set = "default";
    EXPECT_EQ(rules.GetCharacterSound(set, 3, 2), 203u);
    EXPECT_EQ(rules.GetCharacterSound(set, 3, 1), 103u);
    EXPECT_EQ(rules.GetCharacterSound(set, 3, 0), 103u);
    EXPECT_EQ(Str(set), "default") << "the caller's set name is left alone";
    // The -1 cell comes back as 0xFFFFFFFF, the same value a custom set gives when it has no
    // usable file. A missing row reads the table's default instead, which is 0 here.
    CString gruff = "GRUFF";
    EXPECT_EQ(rules.GetCharacterSound(gruff, 3, 1), 0xFFFFFFFFu) << "read unsigned";
    EXPECT_EQ(rules.GetCharacterSound(gruff, 7, 1), 0u) << "a slot without a row";

    CString out;
    // The leading "!" of the cell "!b" is dropped from the suffix. Slot 9 has no row, so it takes
    // the default "*".
    EXPECT_EQ(rules.GetCustomSound(out, 1), 1);
    EXPECT_EQ(Str(out), "b");
    rules.GetCustomSound(out, 9);
    EXPECT_EQ(Str(out), "*");

    // A set the table does not know: the slot's file must exist and not end in a star.
    CString custom = "X";
    // Set X with suffix a gives XA, which is registered. A custom sound that exists answers 0, not
    // a string reference.
    EXPECT_EQ(rules.GetCharacterSound(custom, 0, 1), 0u);
    EXPECT_EQ(rules.GetCharacterSound(custom, 1, 1), 0u) << "!b names XB";
    EXPECT_EQ(rules.GetCharacterSound(custom, 2, 1), 0xFFFFFFFFu) << "a star, though XC* is known";
    EXPECT_EQ(rules.GetCharacterSound(custom, 3, 1), 0u) << "the suffix is trimmed";
    EXPECT_EQ(rules.GetCharacterSound(custom, 4, 1), 0xFFFFFFFFu) << "no row: the suffix *";
    CString other = "Y";
    EXPECT_EQ(rules.GetCharacterSound(other, 0, 1), 0xFFFFFFFFu) << "no file YA";
    // A key that only names a row reads the nameless column.
    CString row = "3";
    // Slot 3 has the suffix a, and no file 3A is registered, so treating "3" as a custom set would
    // give 0xFFFFFFFF. The 0 shows that the table answered.
    EXPECT_EQ(rules.GetCharacterSound(row, 3, 1), 0u);
}

// The area name finds an environment name in SndResRf, and that name finds the row of values in
// SndEnvrn. The call returns 1 when both steps succeed and 0 when either fails.
TEST_F(Sounds, SoundEnvironmentsAreClampedToTheirRanges) {
    Serve2DA("SndResRf", C2DAWriter("*", {"ENVIRONMENT"})
                             .Row("AR0100", {"CAVE"})
                             .Row("AR0200", {"HALL"})
                             .Row("AR0300", {"NOWHERE"})
                             .Text());
    // CAVE and HALL push values past their limits: environment 40 becomes 25, damping 2.5 becomes
    // 1, decay 0 becomes 0.1 and 150 becomes 100, and a reverb of -1 becomes 0.
    Serve2DA("SndEnvrn", C2DAWriter("*", {"ENVIRONMENT", "DAMPING", "DECAY", "VOLUME", "REVERB_LEVEL"})
                             .Row("CAVE", {"40", "2.5", "0", "0.5", "-1"})
                             .Row("HALL", {"7", "0.25", "150", "x", "0.75"})
                             .Text());
    const CRuleTables& rules = Rules();
    unsigned int environment = 99;
    float damping = -1, decay = -1, volume = -1, reverb = -1;
    EXPECT_EQ(rules.GetSoundEnvironment("AR0100", environment, damping, decay, volume, reverb), 1);
    EXPECT_EQ(environment, 25u);
    EXPECT_FLOAT_EQ(damping, 1.0f);
    EXPECT_FLOAT_EQ(decay, 0.1f);
    EXPECT_FLOAT_EQ(volume, 0.5f);
    EXPECT_FLOAT_EQ(reverb, 0.0f);
    EXPECT_EQ(rules.GetSoundEnvironment("AR0200", environment, damping, decay, volume, reverb), 1);
    EXPECT_EQ(environment, 7u);
    EXPECT_FLOAT_EQ(damping, 0.25f);
    EXPECT_FLOAT_EQ(decay, 100.0f);
    EXPECT_FLOAT_EQ(volume, 0.0f) << "no number: the lower bound";
    EXPECT_FLOAT_EQ(reverb, 0.75f);
    // Reset to a value that no clamped result can have, so a write on either failing path would
    // show. AR0300 names an environment without a row, and AR0400 has no row itself.
    environment = 99;
    EXPECT_EQ(rules.GetSoundEnvironment("AR0300", environment, damping, decay, volume, reverb), 0);
    EXPECT_EQ(rules.GetSoundEnvironment("AR0400", environment, damping, decay, volume, reverb), 0);
    EXPECT_EQ(environment, 99u) << "untouched";
}

// Each column's SWITCH cell says which row supplies the reference: DEFAULT, the race's row, the
// class's row or a reputation row. In CHPTXT1 that gives 10 from DEFAULT and 21 from HUMAN. NONE
// in column 2 ends the walk, so the 13 of column 3 is never reached.
TEST_F(Sounds, ChapterTextsFollowTheSwitchRow) {
    Serve2DA("CHPTXT1", C2DAWriter("*", {"0", "1", "2", "3"})
                            .Row("SWITCH", {"DEFAULT", "RACE", "NONE", "DEFAULT"})
                            .Row("DEFAULT", {"10", "11", "12", "13"})
                            .Row("HUMAN", {"20", "21", "22", "23"})
                            .Row("GOOD_POWER", {"NONE", "GOODSND", "x", "x"})
                            .Row("BAD_POWER", {"NONE", "NONE", "x", "x"})
                            .Text());
    Serve2DA("CHPTXT2", C2DAWriter("*", {"0", "1", "2"})
                            .Row("SWITCH", {"REPUTATION", "CLASS", "OTHER"})
                            .Row("GOOD_REPUTATION", {"30", "31"})
                            .Row("BAD_REPUTATION", {"40", "41"})
                            .Row("FIGHTER", {"50", "51"})
                            .Row("GOOD_POWER", {"GSOUND"})
                            .Row("BAD_POWER", {"BSOUND"})
                            .Text());
    // Without a SWITCH row every column reads the default DEFAULT: the walk ends with the
    // table's columns (two named and the nameless last one).
    Serve2DA("CHPTXT3", C2DAWriter("DEFAULT", {"0", "1"}).Row("BMP", {"X"}).Text());
    std::string sound;
    EXPECT_EQ(Chapter("CHPTXT1", T::R_HUMAN, T::C_FIGHTER, 10, sound), (std::vector<unsigned int>{10, 21}));
    EXPECT_EQ(sound, "GOODSND");
    // Reputation 9 reads BAD_POWER where 10 reads GOOD_POWER. Column 2 of BAD_POWER holds x, yet
    // the sound stays empty, because the walk stopped before that column.
    EXPECT_EQ(Chapter("CHPTXT1", T::R_HUMAN, T::C_FIGHTER, 9, sound), (std::vector<unsigned int>{10, 21}));
    EXPECT_EQ(sound, "") << "every power cell is NONE";
    // The same border between 9 and 10 picks 40 or 30 in the first column, while the class column
    // gives 51 either way. The unknown switch word OTHER adds no reference.
    EXPECT_EQ(Chapter("CHPTXT2", T::R_HUMAN, T::C_FIGHTER, 9, sound), (std::vector<unsigned int>{40, 51}));
    EXPECT_EQ(sound, "BSOUND");
    EXPECT_EQ(Chapter("CHPTXT2", T::R_HUMAN, T::C_FIGHTER, 10, sound), (std::vector<unsigned int>{30, 51}));
    EXPECT_EQ(sound, "GSOUND");
    // The missing DEFAULT row reads the default value, no number: 0.
    EXPECT_EQ(Chapter("CHPTXT3", T::R_HUMAN, T::C_FIGHTER, 10, sound), (std::vector<unsigned int>{0, 0, 0}));
    EXPECT_EQ(sound, "DEFAULT");
    EXPECT_EQ(Chapter("NOSUCH", T::R_HUMAN, T::C_FIGHTER, 10, sound), std::vector<unsigned int>{});
    EXPECT_EQ(sound, "");
}

// Pictures come from the BMP row for as long as the SWITCH row allows. In CHPBMP the star in
// column 1 adds nothing and NONE in column 2 keeps PIC2 out, which leaves PIC0 alone.
TEST_F(Sounds, ChapterPicturesAndSongs) {
    Serve2DA("CHPBMP", C2DAWriter("*", {"0", "1", "2"})
                           .Row("SWITCH", {"DEFAULT", "DEFAULT", "NONE"})
                           .Row("DEFAULT", {"1", "2", "3"})
                           .Row("BMP", {"PIC0", "*", "PIC2"})
                           .Row("SONG", {"12"})
                           .Text());
    Serve2DA("CHPPLAIN", C2DAWriter("0", {"0"}).Row("SWITCH", {"DEFAULT"}).Row("BMP", {"PIC0"}).Text());
    std::string sound;
    EXPECT_EQ(Pictures("CHPBMP", sound), std::vector<std::string>{"PIC0"});
    EXPECT_EQ(sound, "");
    // A sound name that is already set passes through this table unchanged.
    sound = "KEEP";
    Pictures("CHPBMP", sound);
    EXPECT_EQ(sound, "KEEP");
    sound = "";
    // The table has no cell with NONE, so the query itself supplies that name when the sound comes
    // in empty. A missing table leaves the empty sound as it is.
    EXPECT_EQ(Pictures("CHPPLAIN", sound), std::vector<std::string>{}) << "a default value without a star";
    EXPECT_EQ(sound, "NONE");
    sound = "";
    EXPECT_EQ(Pictures("NOSUCH", sound), std::vector<std::string>{});
    EXPECT_EQ(sound, "");

    EXPECT_EQ(Rules().GetChapterSong(CResRef("CHPBMP")), 12);
    // CHPPLAIN has no SONG row and its default is 0, so the -1 shows that a missing row is not
    // read through the default here.
    EXPECT_EQ(Rules().GetChapterSong(CResRef("CHPPLAIN")), -1);
    EXPECT_EQ(Rules().GetChapterSong(CResRef("NOSUCH")), -1);
}
