// The large monsters of 8 and 16 directions: built-in rows and descriptions, the three files with
// their east files, the sequence tables and start frames, both facing rules, sounds and colours.
#include "BigMonsterTest.h"
#include "RecordingView.h"
#include "animation/objanimationmonsterlarge.h"

namespace {

using L = CGameAnimationTypeMonsterLarge;
using L16 = CGameAnimationTypeMonsterLarge16;

// The suite adds nothing to BigMonsterTest; its name only keeps these tests in a group of their
// own.
class MonsterLarge : public BigMonsterTest {};

// Looks at entry 0 of the three lists, so an effect held for range 1 or higher alone goes unseen.
// That is enough for monsters without false colours, whose effect on the whole picture is kept
// under range 0.
bool HasPaletteAffect(const CVidCell& cell) {
    const CVIDIMG_PALETTEAFFECT& a = cell.m_sPaletteAffects;
    return a.pRangeTints[0] != nullptr || a.pRangeAdds[0] != nullptr || a.pRangeLights[0] != nullptr;
}

} // namespace

// Files are served before Make, because a monster picks up its cells' files while it is built.
// Serving them afterwards would leave the cells of that monster unchanged.
TEST_F(MonsterLarge, TheBuiltInRowsAndTheirFiles) {
    ServeFiles("MOGR", {"G1", "G2", "G3"});
    std::unique_ptr<L> ogre = Make<L>(0x9000, 3);
    ASSERT_NE(ogre, nullptr);
    EXPECT_EQ(std::string(ogre->m_resRef), "MOGR");
    EXPECT_EQ(ogre->m_moveScaleDefault, 6);
    EXPECT_EQ(ogre->m_sndWalkFreq, 8);
    EXPECT_STREQ(ogre->m_sndDeath, "FAL_03B");
    EXPECT_TRUE(ogre->IsFalseColor());
    EXPECT_EQ(File(&ogre->m_g3VidCellExtend), "MOGRG3E");
    EXPECT_EQ(File(ogre->m_currentVidCell), "MOGRG1");
    // The 16 facings are halved, rounding down, to 8 columns: 3 / 2 = 1. Ready is group 1, whose
    // cycles start at 8, so the cycle is 9.
    EXPECT_EQ(ogre->m_currentVidCell->m_currentSequence, 8 + 1) << "the ready group at facing 3";
    // No row: no prefix, the bare group names, no walking sound of its own.
    ServeFiles("", {"G1", "G2", "G3"});
    std::unique_ptr<L> bare = Make<L>(0x9100);
    EXPECT_EQ(std::string(bare->m_resRef), "");
    EXPECT_EQ(File(&bare->m_g1VidCellBase), "G1");
    EXPECT_EQ(File(&bare->m_g3VidCellBase), "G3");
    EXPECT_EQ(bare->m_sndWalkFreq, -1);
    EXPECT_EQ(Walk(*bare), "");
    // No MCAR files are served here, so this part checks the values of the row and no cells.
    std::unique_ptr<L16> carrion = Make<L16>(0xA100);
    ASSERT_NE(carrion, nullptr);
    EXPECT_EQ(std::string(carrion->m_resRef), "MCAR");
    EXPECT_EQ(carrion->m_soundRef, CResRef("mcwl"));
    EXPECT_EQ(carrion->m_sndWalkFreq, 16);
    EXPECT_EQ(carrion->m_personalSpace, 5);
    EXPECT_EQ(carrion->m_colorBlood, 56);
    EXPECT_EQ(carrion->m_colorChunks, 255);
    EXPECT_FALSE(carrion->IsFalseColor());
    EXPECT_EQ(carrion->GetAnimationPalette(0), nullptr);
    EXPECT_EQ(carrion->GetPathSmooth(), 1);
    std::unique_ptr<L16> wyvern = Make<L16>(0xA000);
    EXPECT_EQ(std::string(wyvern->m_resRef), "MWYV");
    EXPECT_EQ(wyvern->m_moveScaleDefault, 8);
}

TEST_F(MonsterLarge, DescriptionsReplaceTheRowAndAreWrittenBack) {
    // The odd spellings are deliberate input: an upper-case key and false_colour must be read just
    // like resref and false_color.
    Describe(0x9010, "[general]\nmove_scale=5\n[monster_large]\nRESREF=MBEA\nfalse_colour=0\nweapon=1\n");
    std::unique_ptr<L> bear = Make<L>(0x9010);
    EXPECT_EQ(std::string(bear->m_resRef), "MBEA");
    EXPECT_FALSE(bear->IsFalseColor());
    EXPECT_EQ(bear->m_moveScaleDefault, 5);
    // Writing back uses lower case and the one spelling false_color. The leading line break pins
    // the header to the start of a line, and whatever follows resref is left unchecked.
    EXPECT_NE(Text(*bear).find("\n[monster_large]\nfalse_color=0\nresref=MBEA\n"), std::string::npos);
    Describe(0xA001, "[general]\n[monster_large16]\nresref=MDRA\n");
    std::unique_ptr<L16> drake = Make<L16>(0xA001);
    EXPECT_EQ(std::string(drake->m_resRef), "MDRA");
    // The section names no false_color, yet the monster has false colours and the written text
    // states the value outright.
    EXPECT_TRUE(drake->IsFalseColor());
    EXPECT_NE(Text(*drake).find("\n[monster_large16]\nfalse_color=1\nresref=MDRA\n"), std::string::npos);
    // The other class's section is not this one's: the row stands.
    Describe(0x9000, "[general]\nmove_scale=5\n[monster_large16]\nresref=MDRA\n");
    EXPECT_EQ(std::string(Make<L>(0x9000)->m_resRef), "MOGR");
}

TEST_F(MonsterLarge, EightDirectionSequencesAndStartFrames) {
    ServeFiles("MOGR", {"G1", "G2", "G3"});
    UseRandom(0x7FFF);
    // Facing 6 halves to column 3, which is the + 3 in the cycles expected below.
    std::unique_ptr<L> m = Make<L>(0x9000, 6);
    const struct {
        int16_t sequence;
        const char* file;
        int group;
        // What SetSequence returns. It can differ from the request: SEQ_SHOOT and SEQ_HIDE fall
        // back to SEQ_READY, and the named attacks all report SEQ_ATTACK although they pick
        // different groups. The bare number 17 shows the same group as SEQ_ATTACK but comes back
        // as itself.
        int16_t shown;
    } rows[] = {
        {SEQ_WALK, "MOGRG1", 2, SEQ_WALK},         {SEQ_CAST, "MOGRG3", 0, SEQ_CAST},
        {SEQ_CONJURE, "MOGRG1", 1, SEQ_CONJURE},   {SEQ_SHOOT, "MOGRG1", 1, SEQ_READY},
        {SEQ_HIDE, "MOGRG1", 1, SEQ_READY},        {SEQ_HEAD_TURN, "MOGRG1", 0, SEQ_HEAD_TURN},
        {SEQ_DAMAGE, "MOGRG3", 1, SEQ_DAMAGE},     {SEQ_DIE, "MOGRG3", 2, SEQ_DIE},
        {SEQ_SLEEP, "MOGRG3", 2, SEQ_SLEEP},       {SEQ_TWITCH, "MOGRG3", 3, SEQ_TWITCH},
        {SEQ_ATTACK_JAB, "MOGRG2", 0, SEQ_ATTACK}, {SEQ_ATTACK_BACKSLASH, "MOGRG2", 1, SEQ_ATTACK},
        {SEQ_ATTACK, "MOGRG2", 1, SEQ_ATTACK},     {17, "MOGRG2", 1, 17},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.sequence);
        EXPECT_EQ(m->SetSequence(r.sequence), r.shown);
        EXPECT_EQ(File(m->m_currentVidCell), r.file);
        EXPECT_EQ(m->m_currentVidCell->m_currentSequence, 8 * r.group + 3);
    }
    // Walking first takes the monster out of the ready group, so the next call has to enter it
    // anew and draw a start frame. Cycle 11 counts 11 % 5 + 2 = 3 frames, and the highest random
    // value picks the last one, frame 2.
    m->SetSequence(SEQ_WALK);
    m->SetSequence(SEQ_READY);
    EXPECT_EQ(m->m_currentVidCell->m_currentFrame, (8 + 3) % 5 + 2 - 1) << "from walking: a random frame";
    // The random source still gives its highest value, so frame 0 shows that no start frame was
    // drawn.
    m->SetSequence(SEQ_READY);
    EXPECT_EQ(m->m_currentVidCell->m_currentFrame, 0) << "standing ready already: from the start";
    // Waking shares group 2 of the third file with dying and sleeping: 8 * 2 + 3 = 19. It stands
    // at -1, one step before the start, so the first IncrementFrame lands on frame 0.
    EXPECT_EQ(m->SetSequence(SEQ_AWAKE), SEQ_AWAKE);
    EXPECT_EQ(File(m->m_currentVidCell), "MOGRG3");
    EXPECT_EQ(m->m_currentVidCell->m_currentSequence, 8 * 2 + 3);
    EXPECT_EQ(m->m_currentVidCell->m_currentFrame, -1);
    m->IncrementFrame();
    EXPECT_EQ(m->m_currentVidCell->m_currentFrame, 0);
}

TEST_F(MonsterLarge, SixteenDirectionFacingsAndSequences) {
    // MIRROR_BAM is static and so shared by all monsters. It must be set before Make, which
    // decides then whether east files are wanted.
    CGameAnimationType::MIRROR_BAM = 1;
    ServeFiles("MWYV", {"G1", "G2", "G3"}, false);
    std::unique_ptr<L16> m = Make<L16>(0xA000, 12);
    EXPECT_EQ(File(&m->m_g1VidCellExtend), "");
    EXPECT_EQ(m->m_g3VidCellBase.m_shadowEnabled, 0) << "not false-colour: no shadow under the mirror";
    m->SetSequence(SEQ_WALK);
    EXPECT_EQ(m->m_currentVidCell->m_currentSequence, 4) << "the walk mirrors to 16 - f";
    EXPECT_TRUE(m->IsMirroring());
    EXPECT_EQ(m->SetSequence(SEQ_READY), SEQ_READY);
    EXPECT_EQ(File(m->m_currentVidCell), "MWYVG2");
    // Ready starts at cycle 16 here, so 21 is column 5, while the walk used column 4 for the same
    // facing 12. This is the second facing rule, and the two must not be merged.
    EXPECT_EQ(m->m_currentVidCell->m_currentSequence, 21);
    // Facing 9 is past the middle but is still drawn from the west cells unmirrored, so its column
    // is 9 itself. The cell follows the turn without another SetSequence.
    m->ChangeDirection(9);
    EXPECT_EQ(m->m_currentVidCell->m_currentSequence, 16 + 9);
    EXPECT_FALSE(m->IsMirroring());
    const struct {
        int16_t sequence;
        const char* file;
        int group;
        int16_t shown;
    } rows[] = {
        {SEQ_CAST, "MWYVG2", 1, SEQ_CAST},
        {SEQ_CONJURE, "MWYVG2", 1, SEQ_CONJURE},
        {SEQ_SHOOT, "MWYVG2", 1, SEQ_READY},
        {SEQ_DAMAGE, "MWYVG2", 2, SEQ_DAMAGE},
        {SEQ_DIE, "MWYVG2", 3, SEQ_DIE},
        {SEQ_TWITCH, "MWYVG2", 4, SEQ_TWITCH},
        {SEQ_HEAD_TURN, "MWYVG2", 0, SEQ_HEAD_TURN},
        {SEQ_ATTACK_SLASH, "MWYVG3", 0, SEQ_ATTACK},
        {SEQ_ATTACK_BACKSLASH, "MWYVG3", 1, SEQ_ATTACK},
        {SEQ_ATTACK_JAB, "MWYVG3", 2, SEQ_ATTACK},
        {SEQ_WALK, "MWYVG1", 0, SEQ_WALK},
    };
    // The monster still faces 9, so neither mirror rule plays a part and each cycle is 16 * group
    // + 9; dying, in group 3, gives 57.
    for (const auto& r : rows) {
        SCOPED_TRACE(r.sequence);
        EXPECT_EQ(m->SetSequence(r.sequence), r.shown);
        EXPECT_EQ(File(m->m_currentVidCell), r.file);
        EXPECT_EQ(m->m_currentVidCell->m_currentSequence, 16 * r.group + 9);
    }
    // Without the mirror the east file holds the same cycle.
    CGameAnimationType::MIRROR_BAM = 0;
    for (const char* code : {"G1E", "G2E", "G3E"})
        ServeFile(std::string("MWYV") + code);
    // A new monster is needed, since the one above was built under the mirror and has no east
    // cells. Its cycle is 2 * 16 + 12 = 44, with the facing used as it is.
    std::unique_ptr<L16> east = Make<L16>(0xA000, 12);
    east->SetSequence(SEQ_DAMAGE);
    EXPECT_EQ(File(east->m_currentVidCell), "MWYVG2E");
    EXPECT_EQ(east->m_currentVidCell->m_currentSequence, 32 + 12);
}

TEST_F(MonsterLarge, SoundsOfBothClasses) {
    UseRandom(0);
    EXPECT_EQ(Walk(*Make<L>(0x9000)), "WAL_09a");
    EXPECT_EQ(Walk(*Make<L16>(0xA000)), "WAL_17a");
    EXPECT_EQ(Walk(*Make<L16>(0xA100)), "WAL_13a");
    EXPECT_EQ(Walk(*Make<L16>(0xA200)), "");
    char buffer[CGameAnimationType::SOUND_NAME_SIZE] = {};
    std::unique_ptr<L16> wyvern = Make<L16>(0xA000);
    EXPECT_STREQ(wyvern->GetSndReady(buffer), "WAL_77a");
    // 0x4000 is the middle of the range 0 to 0x7FFF and already gives the plain name, where 0 gave
    // the letter a.
    UseRandom(0x4000);
    EXPECT_STREQ(wyvern->GetSndReady(buffer), "WAL_77");
    // EXPECT_STREQ tells null from an empty string, so a monster without a ready sound must return
    // an empty string and not null.
    EXPECT_STREQ(Make<L16>(0xA100)->GetSndReady(buffer), "");
    EXPECT_STREQ(Make<L>(0x9000)->GetSndReady(buffer), "");
    std::unique_ptr<L> ogre = Make<L>(0x9000);
    ogre->m_walkSound = "*";
    EXPECT_EQ(Walk(*ogre, 6), "");
    // A name set on the object takes the place of the row's. Six characters leave the seventh
    // place free for the letter.
    ogre->m_walkSound = "GRUNT_";
    EXPECT_EQ(Walk(*ogre), "GRUNT_a");
}

TEST_F(MonsterLarge, ColourEffectsWithoutFalseColours) {
    ServeFiles("MWYV", {"G1", "G2", "G3"});
    // Gives the 8-direction class the files of the 16-direction one and turns its false colours
    // off, so that the two differ below by class alone.
    Describe(0x9001, "[general]\n[monster_large]\nresref=MWYV\nfalse_color=0\n");
    std::unique_ptr<L> large = Make<L>(0x9001);
    std::unique_ptr<L16> large16 = Make<L16>(0xA000);
    large->SetColorEffect(2, 0, 0x204060, 10);
    EXPECT_FALSE(HasPaletteAffect(large->m_g2VidCellExtend)) << "the large class takes no palette effect";
    large->SetColorEffect(0, 0, 0x204060, 0);
    EXPECT_EQ(large->m_g3VidCellExtend.GetTintColor(), 0x204060u);
    large16->SetColorEffect(2, 0, 0x204060, 10);
    EXPECT_TRUE(HasPaletteAffect(large16->m_g2VidCellExtend));
    // Without false colours the effect covers the whole picture and is marked in bit 0.
    EXPECT_NE(large16->m_g1VidCellBase.m_sPaletteAffects.suppressTints & 1, 0);
    large16->ClearColorEffects(0);
    EXPECT_FALSE(HasPaletteAffect(large16->m_g2VidCellExtend));
    EXPECT_EQ(large16->m_g1VidCellBase.m_sPaletteAffects.suppressTints, 0);
    // A false-colour monster colours its ranges; SetColorRange refills the palette.
    std::unique_ptr<L> ogre = Make<L>(0x9000);
    ogre->SetColorEffect(1, 4, 0x204060, 10);
    // With false colours the bit is 1 << range: range 4 gives 0x10.
    EXPECT_NE(ogre->m_g3VidCellBase.m_sPaletteAffects.suppressTints & 0x10, 0);
    ogre->SetColorRange(3, 9);
    EXPECT_EQ(ogre->m_palette.m_rangeColors[3], 9);
    // Neither call is followed by a check. Indexes outside the ranges only have to be turned away
    // without harm.
    ogre->SetColorRange(16, 9);
    ogre->SetColorRange(-1, 9);
}

TEST_F(MonsterLarge, TheLargeMonsterIsDrawnInOnePass) {
    ServeFiles("MOGR", {"G1", "G2", "G3"});
    std::unique_ptr<L> ogre = Make<L>(0x9000, 2);
    CRect rect;
    CPoint reference;
    // Must come before Render, which is handed the rectangle and reference point filled in here.
    ogre->CalculateFxRect(rect, reference, 0);
    EXPECT_EQ(reference, CPoint(5 + 1, 18 + 1));
    EXPECT_EQ(rect, CRect(0, 0, 10 + 2, 20 + 2));
    EXPECT_EQ(ogre->m_heightOffset, 20);
    CRecordingView view;
    ogre->Render(&view, nullptr, rect, CPoint(100, 200), reference, 0, 0xFFFFFF, CRect(), 0, 0, 0, 60, nullptr);
    // The whole list is compared, so an extra, missing or reordered call fails: drawing happens
    // between lock and unlock, and the copy to the screen comes last.
    EXPECT_EQ(view.Names(), (std::vector<std::string>{"FXPrep", "FXLock", "FXRender", "FXRenderClippingPolys",
                                                      "FXUnlock", "FXBltFromClipped"}));
    // The transparency of 60 arrives unchanged as the level, with no minimum added.
    EXPECT_EQ(view.Calls("FXRender")[0].level, 60);
    EXPECT_EQ(view.Calls("FXRender")[0].cell, ogre->m_currentVidCell);
    EXPECT_EQ(view.Calls("FXPrep")[0].flags, 0x80u | 0x4u | 0x2u);
}
