// The simple creatures: town and ambient static people, ambient animals and walking background
// people, and flyers. Their built-in rows and descriptions, sequences, facings and mirroring,
// footsteps, colours, rectangles and the calls of their drawing.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "AnimationTestIds.h"
#include "ImageWriters.h"
#include "RecordingView.h"
#include "WorldTest.h"
#include "animation/objanimation.h"
#include "animation/objanimationambient.h"
#include "animation/objanimationambientstatic.h"
#include "animation/objanimationflying.h"
#include "animation/objanimationtownstatic.h"
#include "game/vangame.h"

namespace {

using S = CGameAnimationTypeSimple;

// Fixture for the simple creature types. A test serves its pictures and descriptions first and
// makes the creature afterwards, because the object binds its cells to files while it is being
// built. Random draws, mirroring and the gore option are switches that the tests change and
// TearDown puts back.
class SimpleCreature : public CWorldTest {
  protected:
    // RANDOM and MIRROR_BAM are static, so a value left behind would change the facings and start
    // frames of whichever test runs next. The gore option is reached through m_game and is
    // therefore reset before the base class tears down its own state.
    void TearDown() override {
        S::RANDOM = &rand;
        CGameAnimationType::MIRROR_BAM = 0;
        m_game->m_options.m_gore = 0;
        CWorldTest::TearDown();
    }
    // RANDOM points to a plain function, which carries no state of its own, so the scripted number
    // lives in a static. It keeps its value until UseRandom is called again.
    static inline int s_random = 0;
    static int Scripted() { return s_random; }
    // From here on each draw returns the same number, so a test does not depend on how many draws
    // a call makes.
    static void UseRandom(int value) {
        s_random = value;
        S::RANDOM = &Scripted;
    }
    // A picture of `cycles` cycles; cycle c has frames(c) frames, every frame w x h of index 2
    // centred at (cx, cy).
    static void ServeFile(const std::string& name, int cycles, int frames = 4, uint16_t w = 10, uint16_t h = 20,
                          int16_t cx = 5, int16_t cy = 18) {
        CBamWriter bam;
        CBamFrame frame;
        frame.width = w;
        frame.height = h;
        frame.centerX = cx;
        frame.centerY = cy;
        frame.pixels = std::vector<uint8_t>(static_cast<size_t>(w) * h, 2);
        // The frame is stored once and the cycles only repeat its index. Cycles therefore look
        // alike, and a test tells them apart by the cell's cycle number, not by pixels.
        const uint16_t index = bam.AddFrame(frame);
        for (int cycle = 0; cycle < cycles; ++cycle)
            bam.AddCycle(std::vector<uint16_t>(static_cast<size_t>(frames), index));
        bam.SetPalette(CPaletteColours(256, 0x00FFFFFF));
        const CImageBytes image = bam.Build();
        // The image may hold zero bytes, so the string is built from the whole byte range; a C
        // string would end at the first zero.
        Serve(name.c_str(), BAM_TYPE, std::string(image.begin(), image.end()));
    }
    // The resource name is derived from the id by the class under test, so it cannot drift from
    // the name the class looks up.
    static void ServeDescription(uint16_t id, const std::string& text) {
        Serve(CGameAnimationType::DescriptionName(id), 2050, text);
    }
    // The caller owns what SetAnimationType returns. When the id yields another type, the cast
    // gives null, a failure is recorded with the id in hex, the object is deleted here and the
    // caller receives an empty pointer.
    template <class T> static std::unique_ptr<T> Make(uint16_t id, uint16_t facing = 0) {
        CGameAnimationType* made = CGameAnimationType::SetAnimationType(id, nullptr, facing);
        auto* typed = dynamic_cast<T*>(made);
        EXPECT_NE(typed, nullptr) << std::hex << id;
        if (typed == nullptr) delete made;
        return std::unique_ptr<T>(typed);
    }
    static std::string File(const CVidCell* cell) { return static_cast<const char*>(cell->GetResRef().GetResRefStr()); }
    // Marshal hands over a buffer that the caller must release with free. The string is built from
    // pointer and length, so it does not rely on a terminating zero, and it is copied before the
    // buffer goes.
    static std::string Text(CGameAnimationType* animation) {
        uint8_t* text = nullptr;
        uint32_t length = 0;
        animation->Marshal(&text, &length);
        std::string result(reinterpret_cast<const char*>(text), length);
        free(text);
        return result;
    }
    // Three line breaks in a row end the part of the text that comes before the type's own
    // section. Cutting there lets a test compare that section exactly, including the order of its
    // keys.
    static std::string Section(const std::string& text) { return text.substr(text.find("\n\n\n") + 3); }
};

using T = CGameAnimationTypeTownStatic;
using AS = CGameAnimationTypeAmbientStatic;
using A = CGameAnimationTypeAmbient;
using F = CGameAnimationTypeFlying;

// -- Town static.

TEST_F(SimpleCreature, TownStaticRowsBindTheirWholeFileName) {
    // Eighty cycles are five groups of sixteen facings, enough for the highest group a town figure
    // shows.
    for (const char* name : {"SNOMC", "SNOWC", "MSPLG1", "LHFC"})
        ServeFile(name, 80);
    // The last two ids expect an empty file name and must still give a usable object. They differ
    // from each other: 0x4001 cannot lie down and has no death sound, while 0x4900 lies down and
    // dies with FAL_02B. 0x4300 is the one row here without false colour, and its personal space
    // and blood colour differ too.
    const struct {
        uint16_t id;
        const char* file;
        int chunks;
        bool lies;
        const char* death;
        int space;
        bool falseColour;
        int blood;
    } rows[] = {
        {0x4000, "SNOMC", 255, false, "", 3, true, 47},   {0x4010, "SNOWC", 255, false, "", 3, true, 47},
        {0x4300, "MSPLG1", 255, false, "", 5, false, 45}, {0x4410, "LHFC", 0, true, "", 3, true, 47},
        {0x4001, "", 0, false, "", 3, true, 47},          {0x4900, "", 0, true, "FAL_02B", 3, true, 47},
    };
    for (const auto& r : rows) {
        std::unique_ptr<T> town = Make<T>(r.id, 5);
        // The checks below dereference the pointer, so a wrong type has to end the test here.
        ASSERT_NE(town, nullptr);
        EXPECT_EQ(File(&town->m_vidCell), r.file) << std::hex << r.id;
        EXPECT_EQ(town->GetColorChunks(), r.chunks) << std::hex << r.id;
        EXPECT_EQ(town->CanLieDown(), r.lies) << std::hex << r.id;
        EXPECT_STREQ(town->GetSndDeath(nullptr), r.death) << std::hex << r.id;
        EXPECT_EQ(town->GetPersonalSpace(), r.space) << std::hex << r.id;
        EXPECT_EQ(town->IsFalseColor(), r.falseColour) << std::hex << r.id;
        EXPECT_EQ(town->GetColorBlood(), r.blood) << std::hex << r.id;
        CString name;
        // A town figure names its file even for 16, a value for which the ambient walkers empty
        // the name.
        town->GetAnimationResRef(name, 16);
        EXPECT_EQ(std::string(name), r.file);
    }
}

// The cycle is 16 x group + facing. With facing 3 the groups give 3, 19, 35, 51 and 67. Several
// sequences share a group: sleeping uses the dying one, and casting keeps its own number although
// it shows the ready cycle. Walking, shooting and jabbing are turned into SEQ_READY, and the
// unlisted 30 is kept and shown in the last group.
TEST_F(SimpleCreature, TownStaticShowsEveryGroupAtItsOwnFacing) {
    ServeFile("SNOMC", 80);
    const struct {
        int16_t sequence;
        int16_t shown;
        uint16_t cycle;
    } cases[] = {{SEQ_WALK, SEQ_READY, 3},     {SEQ_SHOOT, SEQ_READY, 3},          {SEQ_ATTACK_JAB, SEQ_READY, 3},
                 {SEQ_CAST, SEQ_CAST, 3},      {SEQ_HEAD_TURN, SEQ_HEAD_TURN, 19}, {SEQ_DAMAGE, SEQ_DAMAGE, 35},
                 {SEQ_DIE, SEQ_DIE, 51},       {SEQ_SLEEP, SEQ_SLEEP, 51},         {SEQ_TWITCH, SEQ_TWITCH, 67},
                 {SEQ_ATTACK, SEQ_ATTACK, 67}, {int16_t(30), int16_t(30), 67}};
    std::unique_ptr<T> town = Make<T>(0x4000, 3);
    for (const auto& c : cases) {
        EXPECT_EQ(town->SetSequence(c.sequence), c.shown) << c.sequence;
        EXPECT_EQ(town->m_currentVidCell->m_currentSequence, c.cycle) << c.sequence;
        int16_t cycle = 0, frame = 9;
        // The first result is the cell's cycle, not the SEQ_ number: for SEQ_HEAD_TURN it is 19.
        EXPECT_TRUE(town->GetCurrentSequenceAndFrame(cycle, frame));
        EXPECT_EQ(cycle, c.cycle);
    }
    // Turning changes nothing: the figure keeps the facing it was made with.
    town->ChangeDirection(9);
    EXPECT_EQ(town->SetSequence(SEQ_READY), SEQ_READY);
    // Had the turn to 9 been taken over, the ready cycle would now be 9.
    EXPECT_EQ(town->m_currentVidCell->m_currentSequence, 3);
    // The helmet starts with text in it, so an empty result proves that the call cleared it.
    CString body, weapon, shield, helmet("x");
    EXPECT_TRUE(town->GetCurrentResRef(body, weapon, shield, helmet));
    EXPECT_EQ(std::string(body), "SNOMC");
    EXPECT_TRUE(helmet.IsEmpty());
}

// A ready group entered from another group starts at (length x r) >> 15, again at 0; waking
// stands at -1 and steps back through the cycle even when it is never drawn.
TEST_F(SimpleCreature, ReadyStartsAtRandomOnlyFromAnotherGroupAndWakingStepsBack) {
    ServeFile("SNOMC", 80, 40);
    std::unique_ptr<T> town = Make<T>(0x4000, 0);
    // Leaves the ready group, in which the figure starts, so that the next ready counts as coming
    // from another group.
    town->SetSequence(SEQ_DAMAGE);
    UseRandom(0x4000);
    town->SetSequence(SEQ_READY);
    // Forty frames and 0x4000 give (40 x 16384) >> 15 = 20.
    EXPECT_EQ(town->m_currentVidCell->m_currentFrame, 20);
    town->SetSequence(SEQ_READY);
    // The scripted number has not changed, so only the repeated group can explain frame 0.
    EXPECT_EQ(town->m_currentVidCell->m_currentFrame, 0);
    UseRandom(0x7FFF);
    town->SetSequence(SEQ_HEAD_TURN);
    // The random start holds for the head turn as well. The largest 15-bit number gives (40 x
    // 32767) >> 15 = 39, the last frame, so the start never runs past the cycle.
    EXPECT_EQ(town->m_currentVidCell->m_currentFrame, 39);
    EXPECT_EQ(town->SetSequence(SEQ_AWAKE), SEQ_AWAKE);
    EXPECT_EQ(town->m_currentVidCell->m_currentFrame, -1);
    town->DecrementFrame();
    // The step back from -1 counts as one from the last frame: in a cycle of 40 it lands on 38,
    // not on 39.
    EXPECT_EQ(town->m_currentVidCell->m_currentFrame, 38);
    EXPECT_FALSE(town->IsBeginningOfSequence());
}

TEST_F(SimpleCreature, TownStaticDescriptionAndWriter) {
    ServeFile("OWNTOWN1", 80);
    // The key in mixed case and the file name in lower case are deliberate: reading ignores the
    // case of the key, and the writer gives back a lower-case key and an upper-case name.
    ServeDescription(0x4500,
                     "[general]\nmove_scale=4\n[town_static]\nFALSE_color=0\ncan_lie_down=0\nresref=owntown1\n");
    std::unique_ptr<T> town = Make<T>(0x4500, 2);
    EXPECT_EQ(File(&town->m_vidCell), "OWNTOWN1");
    EXPECT_FALSE(town->IsFalseColor());
    EXPECT_FALSE(town->CanLieDown());
    EXPECT_EQ(town->GetMoveScaleDefault(), 4) << "no speed lookup";
    EXPECT_STREQ(town->GetSndDeath(nullptr), "FAL_02B") << "a description keeps the default death";
    // The writer uses its own key order and not that of the description, where false_color came
    // first.
    EXPECT_EQ(Section(Text(town.get())), "[town_static]\ncan_lie_down=0\nfalse_color=0\nresref=OWNTOWN1\n");
    // Without its section the row applies.
    ServeFile("LFAM", 80);
    ServeDescription(0x4501, "[general]\nmove_scale=4\n");
    // File returns a copy of the name, so the temporary figure may die at the end of the
    // statement.
    EXPECT_EQ(File(&Make<T>(0x4501)->m_vidCell), "LFAM");
}

// -- Ambient static.

TEST_F(SimpleCreature, AmbientStaticRowsAndTheGoreLevel) {
    for (const char* name : {"ACOWG1", "ACOWG1E", "NBOYLG1", "NBOYLG1E"})
        ServeFile(name, 40);
    std::unique_ptr<AS> cow = Make<AS>(0xB000, 0);
    // The row holds only the stem; the west cell adds "G1" to it and the east cell "G1E".
    EXPECT_EQ(File(&cow->m_g1VidCellBase), "ACOWG1");
    EXPECT_EQ(File(&cow->m_g1VidCellExtend), "ACOWG1E");
    EXPECT_FALSE(cow->IsFalseColor());
    EXPECT_EQ(cow->GetPersonalSpace(), 5);
    EXPECT_STREQ(cow->GetSndDeath(nullptr), "FAL_03B");
    EXPECT_EQ(cow->GetMoveScale(), 0);
    EXPECT_FALSE(cow->IsInvulnerable());
    std::unique_ptr<AS> boy = Make<AS>(0xB300, 0);
    EXPECT_TRUE(boy->IsInvulnerable());
    EXPECT_TRUE(boy->IsFalseColor());
    // The stem is written without its suffix, so reading the text back would not add "G1" twice.
    EXPECT_EQ(Section(Text(boy.get())), "[ambient_static]\nfalse_color=1\ninvulnerable=1\nresref=NBOYL\n");
    // A new figure is made after the option changes. The same id that was invulnerable at gore
    // level 0 is now vulnerable.
    m_game->m_options.m_gore = 1;
    EXPECT_FALSE(Make<AS>(0xB300, 0)->IsInvulnerable());
}

TEST_F(SimpleCreature, AmbientStaticFacingsUnderBothMirrorSettings) {
    ServeFile("ACOWG1", 40);
    ServeFile("ACOWG1E", 40);
    // Two facings share a cycle. Without mirroring the cycle is facing / 2, and facings from 8 on
    // come from the east cell: 15 gives 7. With mirroring the west cell serves them too, and the
    // cycles fit (15 - facing) / 2: 8 gives 3, 12 gives 1 and 15 gives 0.
    const struct {
        int mirror;
        int16_t facing;
        bool east;
        uint16_t cycle; // in group 0 (ready)
        bool mirrored;
    } cases[] = {{0, 7, false, 3, false}, {0, 8, true, 4, false}, {0, 15, true, 7, false}, {1, 7, false, 3, false},
                 {1, 8, false, 3, true},  {1, 9, false, 3, true}, {1, 12, false, 1, true}, {1, 15, false, 0, true}};
    for (const auto& c : cases) {
        // The setting has to be in place before the figure is made, since it also decides whether
        // the east file is bound.
        CGameAnimationType::MIRROR_BAM = c.mirror;
        std::unique_ptr<AS> cow = Make<AS>(0xB000, c.facing);
        // The current cell is a pointer to one of the figure's own two cells, so comparing
        // addresses tells west from east.
        EXPECT_EQ(cow->m_currentVidCell, c.east ? &cow->m_g1VidCellExtend : &cow->m_g1VidCellBase) << c.facing;
        EXPECT_EQ(cow->m_currentVidCell->m_currentSequence, c.cycle) << c.mirror << " " << c.facing;
        EXPECT_EQ(cow->IsMirroring(), c.mirrored) << c.mirror << " " << c.facing;
        // The damage group counts from cycle 16.
        cow->SetSequence(SEQ_DAMAGE);
        EXPECT_EQ(cow->m_currentVidCell->m_currentSequence, 16 + c.cycle);
        EXPECT_EQ(cow->IsFalseColor(), false);
    }
    CGameAnimationType::MIRROR_BAM = 1;
    std::unique_ptr<AS> cow = Make<AS>(0xB000, 0);
    EXPECT_EQ(File(&cow->m_g1VidCellExtend), "") << "no east file under the mirror";
    // Under the mirror a figure without false colour has its shadow switched off on the cell
    // itself.
    EXPECT_EQ(cow->m_g1VidCellBase.m_shadowEnabled, 0);
    // A false-colour figure keeps its shadow switch and clears its shadow entry instead.
    ServeFile("NBOYLG1", 40);
    std::unique_ptr<AS> boy = Make<AS>(0xB300, 0);
    EXPECT_EQ(boy->m_g1VidCellBase.m_shadowEnabled, 1);
    const tagRGBQUAD shadow = boy->m_palette.m_pPalette[CVidPalette::SHADOW_ENTRY];
    EXPECT_EQ(shadow.rgbGreen, 255);
    // The two bytes are added as ints and cannot wrap, so a sum of 0 means that both are 0.
    EXPECT_EQ(shadow.rgbRed + shadow.rgbBlue, 0);
    CGameAnimationType::MIRROR_BAM = 0;
    // Without mirroring the same cow keeps its shadow, which shows that the setting and not the
    // row turned it off.
    EXPECT_EQ(Make<AS>(0xB000, 0)->m_g1VidCellBase.m_shadowEnabled, 1);
}

TEST_F(SimpleCreature, AmbientStaticClearingAllDropsPaletteAffectsAndSuppression) {
    ServeFile("NBOYLG1", 40);
    std::unique_ptr<AS> boy = Make<AS>(0xB300, 0);
    // Effect 1 on range 2 also suppresses the tint of that range, and bit 2 of the mask, 0x4,
    // records it.
    boy->SetColorEffect(1, 2, 0x102030, 5);
    EXPECT_NE(boy->m_g1VidCellBase.m_sPaletteAffects.suppressTints & 0x4, 0);
    boy->m_g1VidCellBase.AddResPaletteAffect(1, 0x404040, 3);
    // Bit 7 belongs to none of the colour ranges, so only a reset of the whole mask can remove it.
    boy->m_g1VidCellBase.SuppressTint(7);
    boy->ClearColorEffectsAll();
    // Clearing the ranges one by one leaves bit 7 of the mask; clearing all drops the whole mask.
    EXPECT_EQ(boy->m_g1VidCellBase.m_sPaletteAffects.suppressTints, 0);
    EXPECT_EQ(boy->m_g1VidCellBase.m_sPaletteAffects.pRangeAdds[0], nullptr);
    // Range 2 of the east cell is looked at because the effect above was set on that range and
    // reaches both cells.
    EXPECT_EQ(boy->m_g1VidCellExtend.m_sPaletteAffects.pRangeAdds[2], nullptr);
}

// -- Ambient creatures.

TEST_F(SimpleCreature, AmbientRowsListsAndEllipses) {
    // No picture is served in this test. The cells stay unbound, yet the stem, the sound name and
    // the other values of the row are there, so they do not depend on a loaded file.
    std::unique_ptr<A> bat = Make<A>(0xC000, 0);
    EXPECT_EQ(File(&bat->m_g1VidCellBase), "");
    EXPECT_EQ(std::string(bat->m_resRef), "ABAT");
    EXPECT_EQ(bat->m_soundRef, CResRef("ABAT"));
    EXPECT_EQ(bat->GetEllipseRect(), CRect(-1, 0, 1, 0));
    EXPECT_NE(bat->GetPathSmooth(), 0);
    EXPECT_EQ(bat->GetListType(), CGameAnimationType::LIST_FRONT);
    EXPECT_TRUE(bat->DetectedByInfravision());
    EXPECT_EQ(bat->GetMoveScale(), 8);
    std::unique_ptr<A> cat = Make<A>(0xC100, 0);
    EXPECT_EQ(cat->GetEllipseRect(), CRect(-13, -7, 13, 7)); // half-width 12, scaled by 1.1
    EXPECT_STREQ(cat->GetSndDeath(nullptr), "FAL_01B");
    // This id flies although its number lies among the walkers: it moves to the flight list and is
    // no longer seen by infravision, unlike the bat at 0xC000.
    std::unique_ptr<A> flying = Make<A>(0xC500, 0);
    EXPECT_EQ(flying->GetListType(), CGameAnimationType::LIST_FLIGHT);
    EXPECT_FALSE(flying->DetectedByInfravision());
    // The frequency is a value of the row: 0xC710 has 4 and is also the invulnerable one, and
    // 0xCC00 has -1.
    const struct {
        uint16_t id;
        int frequency;
        bool invulnerable;
    } folk[] = {{0xC600, 5, false}, {0xC710, 4, true}, {0xC800, 5, false}, {0xCB00, 5, false}, {0xCC00, -1, false}};
    for (const auto& f : folk) {
        std::unique_ptr<A> person = Make<A>(f.id, 0);
        EXPECT_EQ(person->GetSndWalkFreq(), f.frequency) << std::hex << f.id;
        EXPECT_EQ(person->IsInvulnerable(), f.invulnerable) << std::hex << f.id;
    }
    EXPECT_EQ(std::string(Make<A>(0xC710, 0)->m_resRef), "NGRLH");
    CString name("x");
    // The prefilled text shows that the call empties the name for 16 instead of leaving it alone.
    // For 0 the stem comes back without a suffix.
    cat->GetAnimationResRef(name, 16);
    EXPECT_TRUE(name.IsEmpty());
    cat->GetAnimationResRef(name, 0);
    EXPECT_EQ(std::string(name), "ACAT");
}

// A described list other than the three a walker stands in reads as the front list.
TEST_F(SimpleCreature, ADescribedListOutsideTheThreeReadsAsFront) {
    // 258 would become 2 if it were cut to a byte before the range check, so it has to read as 0.
    // The same goes for a negative number and for a word that is no number.
    const struct {
        const char* value;
        uint8_t list;
    } cases[] = {{"0", 0}, {"1", 1}, {"2", 2}, {"3", 0}, {"4", 0}, {"-1", 0}, {"258", 0}, {"bird", 0}};
    for (const auto& c : cases) {
        ServeDescription(0xC900, std::string("[general]\n[ambient]\nlist_type=") + c.value + "\nresref=OWNX\n");
        std::unique_ptr<A> walker = Make<A>(0xC900, 0);
        EXPECT_EQ(walker->GetListType(), c.list) << c.value;
        EXPECT_EQ(std::string(walker->m_resRef), "OWNX");
        // The writer puts out the list in effect and not the described text: "258" is written as
        // 0. The line break at the end of the search text keeps a longer number from matching.
        EXPECT_NE(Section(Text(walker.get())).find("list_type=" + std::to_string(c.list) + "\n"), std::string::npos);
    }
}

TEST_F(SimpleCreature, AmbientSequencesAndFacings) {
    // Forty-eight cycles are six groups of eight cycles for the facings.
    ServeFile("ABATG1", 48, 6);
    ServeFile("ABATG1E", 48, 6);
    std::unique_ptr<A> bat = Make<A>(0xC500, 4);
    // This creature knows only walking and ready: attacking and dying fall back to SEQ_READY,
    // while the cat further down has groups for both.
    EXPECT_EQ(bat->SetSequence(SEQ_ATTACK), SEQ_READY);
    EXPECT_EQ(bat->m_currentBamSequence, 1);
    EXPECT_EQ(bat->SetSequence(SEQ_DIE), SEQ_READY);
    EXPECT_EQ(bat->SetSequence(SEQ_WALK), SEQ_WALK);
    EXPECT_EQ(bat->m_currentBamSequence, 0);
    // Walking is group 0, and facing 4 gives cycle 4 / 2 = 2 in it.
    EXPECT_EQ(bat->m_currentVidCell->m_currentSequence, 2);
    ServeFile("ACATG1", 48, 6);
    ServeFile("ACATG1E", 48, 6);
    const struct {
        int16_t sequence;
        int16_t shown;
        uint16_t group;
    } cases[] = {{SEQ_WALK, SEQ_WALK, 0},           {SEQ_READY, SEQ_READY, 1},   {SEQ_SHOOT, SEQ_READY, 1},
                 {SEQ_HEAD_TURN, SEQ_HEAD_TURN, 2}, {SEQ_DAMAGE, SEQ_DAMAGE, 3}, {SEQ_DIE, SEQ_DIE, 4},
                 {SEQ_TWITCH, SEQ_TWITCH, 5},       {SEQ_ATTACK, SEQ_ATTACK, 5}};
    std::unique_ptr<A> cat = Make<A>(0xC100, 6);
    for (const auto& c : cases) {
        EXPECT_EQ(cat->SetSequence(c.sequence), c.shown) << c.sequence;
        // Facing 6 adds 3 to the start of the group, so damage, group 3, shows cycle 8 x 3 + 3 =
        // 27.
        EXPECT_EQ(cat->m_currentVidCell->m_currentSequence, 8 * c.group + 3) << c.sequence;
    }
    // Mirrored facings use the constant 17; facing 9 is still a west cycle.
    CGameAnimationType::MIRROR_BAM = 1;
    std::unique_ptr<A> mirrored = Make<A>(0xC100, 0);
    // The mirrored cycle is (17 - facing) / 2: 10 gives 3, 12 gives 2 and 15 gives 1. The ambient
    // static figures give 1 for facing 12, so the two rules must not be merged.
    const struct {
        int16_t facing;
        uint16_t cycle;
        bool mirror;
    } facings[] = {{9, 4, false}, {10, 3, true}, {12, 2, true}, {15, 1, true}};
    for (const auto& f : facings) {
        mirrored->ChangeDirection(f.facing);
        EXPECT_EQ(mirrored->m_currentVidCell, &mirrored->m_g1VidCellBase);
        // The 8 is the start of group 1, the ready group in which a new creature stands.
        EXPECT_EQ(mirrored->m_currentVidCell->m_currentSequence, 8 + f.cycle) << f.facing;
        EXPECT_EQ(mirrored->IsMirroring(), f.mirror) << f.facing;
    }
    // Waking stands at -1 of the facing's cycle: the facing is applied first.
    mirrored->ChangeDirection(12);
    EXPECT_EQ(mirrored->SetSequence(SEQ_AWAKE), SEQ_AWAKE);
    // Waking uses group 4, the dying group, whose cycles start at 32; facing 12 adds 2.
    EXPECT_EQ(mirrored->m_currentVidCell->m_currentSequence, 32 + 2);
    EXPECT_EQ(mirrored->m_currentVidCell->m_currentFrame, -1);
    mirrored->DecrementFrame();
    // In a cycle of six frames the step back from -1 lands on 4, one before the last.
    EXPECT_EQ(mirrored->m_currentVidCell->m_currentFrame, 4);
}

TEST_F(SimpleCreature, AmbientFootstepsFollowTheTerrainOrTheirOwnName) {
    char buffer[CGameAnimationType::SOUND_NAME_SIZE] = {};
    // The random number picks the letter, and its top end picks the bare name. Null and an empty
    // name are different answers: 0xC800 returns null on terrain 8 and 20, while the cat returns
    // an empty string.
    const struct {
        uint16_t id;
        int16_t terrain;
        int random;
        const char* name; // null: none
    } cases[] = {
        {0xC710, 8, 0, "WAL_24a"}, {0xC710, 2, 0x2000, "WAL_24b"}, {0xC710, 2, 0x7FFF, "WAL_24"},
        {0xC800, 8, 0, nullptr},   {0xC800, 2, 0x4000, "WAL_MTc"}, {0xC800, 2, 0x7FFF, "WAL_MT"},
        {0xC800, 20, 0, nullptr},  {0xC900, 6, 0, "WAL_01a"},      {0xC100, 2, 0, ""},
    };
    for (const auto& c : cases) {
        UseRandom(c.random);
        // The walker is destroyed at the end of this statement and the name is read afterwards, so
        // it must not point into the walker.
        const char* name = Make<A>(c.id, 0)->GetSndWalk(buffer, c.terrain);
        if (c.name == nullptr)
            EXPECT_EQ(name, nullptr) << std::hex << c.id << " " << c.terrain;
        else
            EXPECT_STREQ(name, c.name) << std::hex << c.id << " " << c.terrain;
    }
    std::unique_ptr<A> walker = Make<A>(0xC100, 0);
    // "-" silences the walker, and "*" asks for the terrain's sound.
    walker->m_walkSound = "-";
    EXPECT_STREQ(walker->GetSndWalk(buffer, 2), "");
    walker->m_walkSound = "*";
    UseRandom(0);
    EXPECT_STREQ(walker->GetSndWalk(buffer, 2), "WAL_MTa");
    // A described name of eight characters and three variants: the letter in the seventh byte,
    // the last letter none, and the name ends within the nine bytes.
    walker->m_walkSound = "FOOTSTEP";
    // The name is assigned directly here, so the number of variants has to be set by hand as well.
    walker->m_walkRefCount = 3;
    // With three outcomes the index is (3 x r) >> 15. 0x5555 gives 65535 >> 15 = 1, the last
    // number that still picks "b", and 0x7FFF gives 2, the bare name.
    const struct {
        int random;
        const char* name;
    } own[] = {{0, "FOOTSTaP"}, {0x5555, "FOOTSTbP"}, {0x7FFF, "FOOTST"}};
    for (const auto& o : own) {
        // Filling the buffer first makes sure that the zero found in its ninth byte was written by
        // the call.
        memset(buffer, 'z', sizeof(buffer));
        UseRandom(o.random);
        EXPECT_STREQ(walker->GetSndWalk(buffer, 2), o.name) << o.random;
        EXPECT_EQ(buffer[8], '\0');
    }
    // Without variants found the terrain's sound stands in.
    walker->m_walkRefCount = 0;
    // The scripted number is still 0x7FFF from the loop, which is why the terrain's sound comes
    // without a letter.
    EXPECT_STREQ(walker->GetSndWalk(buffer, 7), "WAL_03");
}

// -- Flying.

TEST_F(SimpleCreature, FlyersKeepTheirGroupAndSoarByChance) {
    // Flyers have two groups of nine cycles. Facing 3 in the flapping group is 9 + 3 = 12.
    ServeFile("AEAGG1", 18);
    std::unique_ptr<F> eagle = Make<F>(0xD000, 3);
    EXPECT_EQ(eagle->m_currentBamSequence, F::SEQ_FLAP_BAM);
    EXPECT_EQ(eagle->m_currentVidCell->m_currentSequence, 12);
    // The reported sequence changes while the group does not: dying reads as ready, attacking
    // stays attacking, and both keep flapping.
    EXPECT_EQ(eagle->SetSequence(SEQ_DIE), SEQ_READY);
    EXPECT_EQ(eagle->m_currentBamSequence, F::SEQ_FLAP_BAM);
    EXPECT_EQ(eagle->SetSequence(SEQ_ATTACK), SEQ_ATTACK);
    EXPECT_FALSE(eagle->CanLieDown());
    EXPECT_FALSE(eagle->DetectedByInfravision());
    EXPECT_EQ(eagle->GetListType(), CGameAnimationType::LIST_FLIGHT);
    EXPECT_NE(eagle->GetPathSmooth(), 0);
    EXPECT_EQ(eagle->GetEllipseRect(), CRect(0, 0, 0, 0));
    std::unique_ptr<F> east = Make<F>(0xD000, 10);
    // Facings past 8 mirror the cycle 16 - facing: 10 gives 9 + 6 = 15.
    EXPECT_EQ(east->m_currentVidCell->m_currentSequence, 15);
    EXPECT_TRUE(east->IsMirroring()) << "mirrored whatever MIRROR_BAM says";
    // Group 0 is soaring. The numbers sit on either side of the limit: 3 x 0x2AAA is 32766 and
    // soars, 3 x 0x2AAB is 32769 and flaps, a chance of one in three. 0xD100 fits one in five and
    // 0xD300 one in six. For 0xD200 the size of the number alone does not decide, as 0x18000 soars
    // and 0x2000 flaps. 0xD400 flaps even at 0.
    const struct {
        uint16_t id;
        int random;
        uint16_t group;
    } walks[] = {{0xD000, 0x2AAA, 0}, {0xD000, 0x2AAB, 1},  {0xD100, 0x1999, 0},
                 {0xD100, 0x199A, 1}, {0xD200, 0x18000, 0}, {0xD200, 0x2000, 1},
                 {0xD300, 0x1555, 0}, {0xD300, 0x1556, 1},  {0xD400, 0, 1}};
    for (const auto& w : walks) {
        std::unique_ptr<F> bird = Make<F>(w.id, 0);
        UseRandom(w.random);
        EXPECT_EQ(bird->SetSequence(SEQ_WALK), SEQ_WALK);
        EXPECT_EQ(bird->m_currentBamSequence, w.group) << std::hex << w.id << " " << w.random;
    }
    ServeFile("ABIRG1", 18);
    std::unique_ptr<F> low = Make<F>(0xD400, 12);
    EXPECT_EQ(low->m_currentVidCell->m_currentSequence, 13);
    EXPECT_TRUE(low->IsMirroring());
    // Without a row the bare "G1" and the group stays on a walk.
    std::unique_ptr<F> bare = Make<F>(0xD500, 0);
    EXPECT_EQ(bare->m_vidCell.GetResRef(), CResRef(""));
    // A draw of 0 makes 0xD000 soar, so staying in the flapping group shows that this bird has no
    // chance of it.
    UseRandom(0);
    bare->SetSequence(SEQ_WALK);
    EXPECT_EQ(bare->m_currentBamSequence, F::SEQ_FLAP_BAM);
}

TEST_F(SimpleCreature, FlyingDescriptionAndWriter) {
    ServeFile("OWNBIRD", 18);
    ServeDescription(0xD600, "[general]\n[flying]\nresref=ownbird\nfalse_color=0\n");
    std::unique_ptr<F> bird = Make<F>(0xD600, 0);
    EXPECT_EQ(File(&bird->m_vidCell), "OWNBIRD");
    EXPECT_FALSE(bird->IsFalseColor());
    // Turning false colour off in the description also switches off the shadow of the cell.
    EXPECT_EQ(bird->m_vidCell.m_shadowEnabled, 0);
    EXPECT_EQ(Section(Text(bird.get())), "[flying]\nfalse_color=0\nresref=OWNBIRD\n");
    CString name;
    bird->GetAnimationResRef(name, 48);
    EXPECT_EQ(std::string(name), "OWNBIRD");
}

// -- What the four share.

class SimpleDrawing : public SimpleCreature {
  protected:
    // The files share one frame size and centre, so the same rectangles and reference points hold
    // for each type. Only the cycle counts differ: 5 x 16, 6 x 8 and 2 x 9.
    void SetUp() override {
        SimpleCreature::SetUp();
        for (const char* name : {"SNOMC", "LHFC"})
            ServeFile(name, 80, 4, 10, 20, 5, 18);
        for (const char* name : {"ACOWG1", "ACOWG1E", "ABATG1", "ABATG1E", "ACATG1", "ACATG1E"})
            ServeFile(name, 48, 4, 10, 20, 5, 18);
        for (const char* name : {"AEAGG1", "ABIRG1"})
            ServeFile(name, 18, 4, 10, 20, 5, 18);
    }
    std::unique_ptr<CGameAnimationType> Build(uint16_t id, uint16_t facing) {
        return std::unique_ptr<CGameAnimationType>(CGameAnimationType::SetAnimationType(id, nullptr, facing));
    }
    // The rectangles belong together. The 10 x 20 frame gets a border of one pixel, which makes 12
    // x 22 and moves the centre from (5, 18) to (6, 19). Drawn at (100, 200) the box starts at
    // (94, 181) and ends at (106, 203). Earlier calls are cleared so that the first record is from
    // this drawing.
    void Draw(CGameAnimationType* animation, uint32_t flags = 0, uint32_t tint = 0xFFFFFF, uint8_t transparency = 0) {
        m_view.m_calls.clear();
        animation->Render(&m_view, nullptr, CRect(0, 0, 12, 22), CPoint(100, 200), CPoint(6, 19), flags, tint,
                          CRect(94, 181, 106, 203), 0, 0, 0, transparency, nullptr);
    }
    // Reading with at() makes a missing FXPrep call fail the test instead of reading past the
    // list.
    uint32_t PrepFlags() const { return m_view.Calls("FXPrep").at(0).flags; }
    CRecordingView m_view;
};

TEST_F(SimpleDrawing, EachTypeDrawsWithItsFlagsTintAndWalls) {
    // In these rows 0x10 marks a mirrored facing, and a transparency other than 0 adds 0x2. Where
    // an opaque drawing has 0x1, a transparent one has 0x80 and 0x2 in its place. The lit column
    // covers both the tint and the walls; 0xD400 is lit although it is a flyer.
    const struct {
        uint16_t id;
        int mirror;
        int16_t facing;
        uint8_t transparency;
        uint32_t flags;
        bool lit;
    } cases[] = {
        {0x4000, 0, 0, 0, 0x80 | 0x4, true},
        {0x4410, 0, 0, 0, 0x80 | 0x4 | 0x400, true},
        {0x4000, 0, 0, 9, 0x80 | 0x4 | 0x2, true},
        {0xB000, 0, 12, 0, 0x80 | 0x4, true},
        {0xB000, 1, 12, 0, 0x10 | 0x1, true},
        {0xB000, 1, 12, 9, 0x10 | 0x80 | 0x2, true},
        {0xB000, 1, 3, 0, 0x1, true},
        {0xC100, 0, 12, 0, 0x80 | 0x4, true},
        {0xC100, 1, 12, 0, 0x10 | 0x1, true},
        {0xC500, 0, 12, 0, 0x1, false},
        {0xC500, 0, 12, 9, 0x80 | 0x2, false},
        {0xD000, 0, 12, 0, 0x10 | 0x1, false},
        {0xD000, 0, 4, 9, 0x80 | 0x2, false},
        {0xD400, 0, 12, 0, 0x10 | 0x1, true},
    };
    for (const auto& c : cases) {
        CGameAnimationType::MIRROR_BAM = c.mirror;
        auto animation = Build(c.id, c.facing);
        CVidCell* cell = dynamic_cast<CGameAnimationTypeSimple*>(animation.get())->m_currentVidCell;
        // The cell gets a tint of its own, so the test can see whether the drawing mixes the light
        // into it, as lit types do, or uses it unchanged.
        cell->SetTintColor(0x00808080);
        Draw(animation.get(), 0, 0x00C0F010, c.transparency);
        EXPECT_EQ(PrepFlags(), c.flags) << std::hex << c.id << " " << c.mirror << " " << c.facing;
        EXPECT_EQ(m_view.Calls("FXRender").at(0).level, c.transparency);
        // Per byte max(0, T + tint - 255): red 0x10 gives 0, green 0xF0 113, blue 0xC0 65.
        EXPECT_EQ(m_view.Calls("FXRender").at(0).tint, c.lit ? 0x00417100u : 0x00808080u) << std::hex << c.id;
        EXPECT_EQ(cell->GetTintColor(), 0x00808080u) << "restored";
        EXPECT_EQ(m_view.Calls("FXRenderClippingPolys").size(), c.lit ? 1u : 0u) << std::hex << c.id;
        EXPECT_EQ(m_view.Names().back(), "FXBltFromClipped");
    }
}

TEST_F(SimpleDrawing, RectanglesAndOutlinesAreTheSameForAllFour) {
    const struct {
        uint16_t id;
        int16_t facing;
        bool mirrored; // under MIRROR_BAM 1
    } cases[] = {{0x4000, 12, false}, {0xB000, 12, true}, {0xC100, 12, true}, {0xD000, 12, true}, {0xD000, 4, false}};
    CGameAnimationType::MIRROR_BAM = 1;
    for (const auto& c : cases) {
        for (uint8_t outline : {0, 1}) {
            auto animation = Build(c.id, c.facing);
            animation->m_bSpriteOutline = outline;
            // Set to 0 so that the 20 checked below must come from CalculateFxRect. It equals the
            // frame's height and does not grow with the outline.
            animation->m_heightOffset = 0;
            CRect rect;
            CPoint reference;
            animation->CalculateFxRect(rect, reference, 0);
            // The outline widens the box by three pixels on each side: 12 x 22 becomes 18 x 28,
            // and the reference moves from (6, 19) to (9, 22).
            EXPECT_EQ(rect, outline != 0 ? CRect(0, 0, 18, 28) : CRect(0, 0, 12, 22)) << std::hex << c.id;
            EXPECT_EQ(reference, outline != 0 ? CPoint(9, 22) : CPoint(6, 19)) << std::hex << c.id;
            EXPECT_EQ(animation->GetHeightOffset(), 20);
            CRect bounds;
            animation->CalculateGCBoundsRect(bounds, CPoint(100, 200), reference, -5, rect.Width(), rect.Height());
            // A mirrored picture has its reference measured from the right edge: 100 + 6 - 12 = 94
            // without an outline. Vertically the height of -5 is added to 200, which gives the 195
            // below.
            const int left = c.mirrored ? 100 + reference.x - rect.Width() : 100 - reference.x;
            EXPECT_EQ(bounds, CRect(left, 195 - reference.y, left + rect.Width(), 195 - reference.y + rect.Height()))
                << std::hex << c.id;
            // The outline's tone: none without outlines, 7 under the second-tone flag, else 5.
            for (uint32_t flags : {0u, CGameAnimationType::RENDER_OUTLINE_SECOND_TONE}) {
                int tone = -1;
                uint32_t colour = 0;
                animation->OutlineFor(flags, nullptr, tone, colour);
                EXPECT_EQ(tone, outline == 0 ? 0 : flags != 0 ? 7 : 5);
            }
        }
    }
    // The standing types report their cell; the walkers and flyers do not.
    for (uint16_t id : {0x4000, 0xB000, 0xC100, 0xD000}) {
        auto animation = Build(id, 0);
        // Values that no call would return, so that an untouched result can be told from a written
        // one.
        int16_t sequence = -7, frame = -7;
        CString body("unset"), weapon, shield, helmet;
        const bool standing = id < 0xC000;
        EXPECT_EQ(animation->GetCurrentSequenceAndFrame(sequence, frame), standing) << std::hex << id;
        EXPECT_EQ(animation->GetCurrentResRef(body, weapon, shield, helmet), standing);
        EXPECT_EQ(sequence == -7, !standing);
        EXPECT_EQ(std::string(body) == "unset", !standing);
    }
}

TEST_F(SimpleDrawing, ColourEffectsReachTheCellsOfTheMirrorSetting) {
    for (int mirror : {0, 1}) {
        CGameAnimationType::MIRROR_BAM = mirror;
        std::unique_ptr<A> cat = Make<A>(0xC100, 0);
        cat->SetColorEffect(0, 0, 0x112233, 1);
        EXPECT_EQ(cat->m_g1VidCellBase.GetTintColor(), 0x112233u);
        // Under the mirror the east cell is not in use, so it keeps its white default tint.
        EXPECT_EQ(cat->m_g1VidCellExtend.GetTintColor(), mirror == 0 ? 0x112233u : 0xFFFFFFu);
        cat->SetColorEffect(0, 16, 0x445566, 1);
        EXPECT_EQ(cat->m_g1VidCellBase.GetTintColor(), 0x112233u) << "a range of another layer";
        cat->SetColorEffect(1, 0, 0x101010, 1);
        EXPECT_NE(cat->m_g1VidCellBase.m_sPaletteAffects.suppressTints & 0x1, 0);
        cat->ClearColorEffects(0);
        EXPECT_EQ(cat->m_g1VidCellBase.GetTintColor(), 0xFFFFFFu);
        EXPECT_EQ(cat->m_g1VidCellBase.m_sPaletteAffects.suppressTints, 0);
        // Without false colour the creature has no palette of its own to hand out.
        EXPECT_EQ(cat->GetAnimationPalette(0), nullptr);
    }
    // A false-colour walker refills its palette range from the gradients and hands it out.
    CGameAnimationType::MIRROR_BAM = 0;
    std::unique_ptr<A> person = Make<A>(0xC800, 0);
    EXPECT_EQ(person->GetAnimationPalette(0), &person->m_palette);
    person->SetColorEffect(1, 3, 0x202020, 2);
    EXPECT_NE(person->m_g1VidCellExtend.m_sPaletteAffects.pRangeAdds[3], nullptr);
    // Effect 2 goes to the lights as effect 1 goes to the adds. Looking at range 6 shows that the
    // call reaches past the range set singly above.
    person->SetColorEffectAll(2, 0x303030, 2);
    EXPECT_NE(person->m_g1VidCellBase.m_sPaletteAffects.pRangeLights[6], nullptr);
    person->ClearColorEffectsAll();
    EXPECT_EQ(person->m_g1VidCellBase.m_sPaletteAffects.pRangeLights[6], nullptr);
    EXPECT_EQ(person->m_g1VidCellBase.m_sPaletteAffects.suppressTints, 0);
}

} // namespace
