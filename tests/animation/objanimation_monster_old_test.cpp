// The older monster layout: which ids it takes, its built-in rows, the "G1"/"G2" files with their
// east files or the mirrored west ones, the sequence table, its pictures and walking sounds, the
// description and the translucent drawing.
#include "BigMonsterTest.h"
#include "RecordingView.h"
#include "animation/objanimationmonster.h"
#include "animation/objanimationmonsterold.h"

namespace {

using O = CGameAnimationTypeMonsterOld;

class MonsterOld : public BigMonsterTest {};

} // namespace

TEST_F(MonsterOld, TheOlderLayoutTakesTheIdsTheStandardMonsterRefuses) {
    std::unique_ptr<O> ogre = Make<O>(0x7001);
    ASSERT_NE(ogre, nullptr);
    EXPECT_EQ(std::string(ogre->m_resRef), "MOGN");
    EXPECT_TRUE(ogre->IsFalseColor());
    EXPECT_NE(ogre->GetAnimationPalette(0), nullptr);
    EXPECT_EQ(ogre->GetAnimationPalette(16), nullptr);
    // SetAnimationType hands over an object that the caller must delete, as happens at the end of
    // this test.
    CGameAnimationType* standard = CGameAnimationType::SetAnimationType(0x7002, nullptr, 0);
    EXPECT_EQ(dynamic_cast<O*>(standard), nullptr);
    // The check above would also pass on a null pointer, so this one is needed to prove that a
    // monster of the other class was really made.
    EXPECT_NE(dynamic_cast<CGameAnimationTypeMonster*>(standard), nullptr);
    delete standard;
}

TEST_F(MonsterOld, TheBuiltInRowsSetTheLookOfEachId) {
    const struct {
        uint16_t id;
        const char* prefix;
        int move;
        int walk;
        const char* death;
        int space, blood, chunks;
        bool falseColour, infravision, translucent;
        // Empty where the row brings no palette of its own; m_bNewPalette must then be off. Ids
        // 0x7200 and 0x7201 differ in nothing else here.
        const char* palette;
        // Kept apart from the prefix because it does not always follow from it: both MSLI rows
        // have sounds under another name.
        const char* sounds;
    } rows[] = {
        {0x7000, "MOGH", 7, 5, "FAL_03B", 3, 47, 0, true, true, false, "", "MOGH"},
        {0x7200, "MBER", 4, 60, "FAL_03B", 3, 47, 255, false, true, false, "MBER_BL", "MBER"},
        {0x7201, "MBER", 4, 60, "FAL_03B", 3, 47, 255, false, true, false, "", "MBER"},
        {0x7943, "MSLI", 2, 24, "", 5, 37, 255, false, false, true, "MSLI_OC", "mslm5"},
        {0x7944, "MSLI", 2, 24, "", 5, 27, 255, false, false, true, "", "mslm"},
        {0x7A02, "MSPI", 5, 20, "FAL_02B", 3, 51, 255, false, true, false, "MSPI_PH", "mspi3"},
        {0x7B06, "MWLS", 8, 150, "FAL_01B", 3, 47, 255, false, true, false, "", "MWLS"},
        {0x7B05, "MWLF", 8, 150, "FAL_01B", 3, 47, 255, false, true, false, "MWLF_DR", "mwlf3"},
        {0x7C01, "MTAS", 6, 4, "FAL_01B", 3, 47, 0, false, true, false, "", "MTAS"},
        {0x7C00, "MXVT", 6, 4, "FAL_01B", 3, 47, 0, true, true, false, "", "MXVT"},
        {0x7D00, "MZOM", 4, 8, "FAL_02B", 3, 37, 0, true, false, false, "", "MZOM"},
        {0x7E01, "MGWE", 10, 5, "FAL_02B", 3, 47, 0, false, true, false, "", "MGWE"},
    };
    // The palettes and combat rounds are looked up by name while a monster is built, so their
    // bitmaps are served before the loop.
    for (const char* name : {"MBER_BL", "MSLI_OC", "MSPI_PH", "MWLF_DR", "rbzomb1", "rbzomb2"})
        ServeBitmap(name);
    for (const auto& r : rows) {
        std::unique_ptr<O> m = Make<O>(r.id);
        ASSERT_NE(m, nullptr);
        SCOPED_TRACE(testing::Message() << std::hex << r.id);
        EXPECT_EQ(std::string(m->m_resRef), r.prefix);
        EXPECT_EQ(m->m_moveScaleDefault, r.move);
        EXPECT_EQ(m->m_sndWalkFreq, r.walk);
        EXPECT_STREQ(m->m_sndDeath, r.death);
        EXPECT_EQ(m->m_personalSpace, r.space);
        EXPECT_EQ(m->m_colorBlood, r.blood);
        EXPECT_EQ(m->m_colorChunks, r.chunks);
        EXPECT_EQ(m->IsFalseColor(), r.falseColour);
        EXPECT_EQ(m->DetectedByInfravision(), r.infravision);
        EXPECT_EQ(m->m_bTranslucent != 0, r.translucent);
        EXPECT_EQ(m->m_bNewPalette != 0, *r.palette != '\0');
        EXPECT_EQ(m->m_newPalette.GetResRef(), CResRef(r.palette));
        EXPECT_EQ(m->m_soundRef, CResRef(r.sounds));
        EXPECT_EQ(File(&m->m_g1VidCellBase), "") << "no files served";
    }
    // The zombies fight by rounds of their own.
    std::unique_ptr<O> zombie = Make<O>(0x7D00);
    EXPECT_EQ(zombie->m_combatRounds[0].GetResRef(), CResRef("rbzomb1"));
    EXPECT_EQ(zombie->m_combatRounds[1].GetResRef(), CResRef("rbzomb2"));
    // Compared with a plain base object: the row replaces the first two rounds, and the third must
    // keep the common default.
    EXPECT_EQ(zombie->m_combatRounds[2].GetResRef(), CGameAnimationType().m_combatRounds[2].GetResRef());
}

TEST_F(MonsterOld, EastFacingsComeFromTheEastFilesOrTheMirroredWestOnes) {
    ServeFiles("MOGN", {"G1", "G2"});
    const struct {
        int mirror;
        int16_t facing;
        const char* file;
        // 8 plus the column. The facing is halved first and mirrored afterwards: 15 becomes 7,
        // then 8 - 7 = 1, so cycle 9. Mirroring first would give 16 - 15 = 1, halved to 0, and the
        // wrong cycle 8.
        int cycle; // in group 1
        bool mirrored;
    } cases[] = {
        {0, 0, "MOGNG1", 8, false},    {0, 9, "MOGNG1", 12, false}, {0, 10, "MOGNG1E", 13, false},
        {0, 15, "MOGNG1E", 15, false}, {1, 9, "MOGNG1", 12, false}, {1, 10, "MOGNG1", 11, true},
        {1, 12, "MOGNG1", 10, true},   {1, 15, "MOGNG1", 9, true},
    };
    for (const auto& c : cases) {
        // Set before Make, because the choice between east files and mirror is made while the
        // monster is built.
        CGameAnimationType::MIRROR_BAM = c.mirror;
        std::unique_ptr<O> m = Make<O>(0x7001, static_cast<uint16_t>(c.facing));
        SCOPED_TRACE(testing::Message() << c.mirror << " " << c.facing);
        EXPECT_EQ(File(m->m_currentVidCell), c.file);
        EXPECT_EQ(m->m_currentVidCell->m_currentSequence, c.cycle);
        EXPECT_EQ(m->IsMirroring(), c.mirrored);
        // The east files are served in every case, so the empty name shows that they are not
        // loaded under the mirror, rather than not found.
        EXPECT_EQ(File(&m->m_g2VidCellExtend), c.mirror == 0 ? "MOGNG2E" : "");
    }
    // Mirroring, a false-colour monster clears its shadow entry; another draws no shadow.
    CGameAnimationType::MIRROR_BAM = 1;
    std::unique_ptr<O> ogre = Make<O>(0x7001);
    const tagRGBQUAD shadow = ogre->m_palette.m_pPalette[CVidPalette::SHADOW_ENTRY];
    EXPECT_EQ(shadow.rgbGreen, 255);
    // Neither byte can be negative, so a sum of 0 proves that both are 0.
    EXPECT_EQ(shadow.rgbRed + shadow.rgbBlue, 0);
    EXPECT_EQ(ogre->m_g1VidCellBase.m_shadowEnabled, 1);
    std::unique_ptr<O> bear = Make<O>(0x7200);
    EXPECT_EQ(bear->m_g1VidCellBase.m_shadowEnabled, 0);
    EXPECT_EQ(bear->m_g2VidCellBase.m_shadowEnabled, 0);
    CGameAnimationType::MIRROR_BAM = 0;
    // The same monster without the mirror has its shadow again: it takes both the mirror and
    // missing false colours to switch the shadow off.
    EXPECT_EQ(Make<O>(0x7200)->m_g1VidCellBase.m_shadowEnabled, 1);
}

TEST_F(MonsterOld, EachSequenceShowsItsFileAndGroup) {
    ServeFiles("MOGN", {"G1", "G2"});
    UseRandom(0x7FFF);
    // Facing 4 halves to column 2, so each cycle below is 8 * group + 2; SEQ_TWITCH in group 5
    // gives 42.
    std::unique_ptr<O> m = Make<O>(0x7001, 4);
    const struct {
        int16_t sequence;
        const char* file;
        int group;
        // What SetSequence returns. SEQ_EMERGE and SEQ_HIDE become SEQ_READY, but SEQ_SHOOT has a
        // group of its own in this layout and keeps its number. The named attacks report
        // SEQ_ATTACK, and 20 comes back as 20 from the same group.
        int16_t shown;
    } rows[] = {
        {SEQ_WALK, "MOGNG1", 0, SEQ_WALK},
        {SEQ_CAST, "MOGNG1", 1, SEQ_CAST},
        {SEQ_CONJURE, "MOGNG1", 1, SEQ_CONJURE},
        {SEQ_EMERGE, "MOGNG1", 1, SEQ_READY},
        {SEQ_HIDE, "MOGNG1", 1, SEQ_READY},
        {SEQ_HEAD_TURN, "MOGNG1", 2, SEQ_HEAD_TURN},
        {SEQ_DAMAGE, "MOGNG1", 3, SEQ_DAMAGE},
        {SEQ_SLEEP, "MOGNG1", 4, SEQ_SLEEP},
        {SEQ_TWITCH, "MOGNG1", 5, SEQ_TWITCH},
        {SEQ_SHOOT, "MOGNG2", 2, SEQ_SHOOT},
        {SEQ_ATTACK_SLASH, "MOGNG2", 0, SEQ_ATTACK},
        {SEQ_ATTACK_JAB, "MOGNG2", 0, SEQ_ATTACK},
        {SEQ_ATTACK_BACKSLASH, "MOGNG2", 1, SEQ_ATTACK},
        {SEQ_ATTACK, "MOGNG2", 1, SEQ_ATTACK},
        {20, "MOGNG2", 1, 20},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.sequence);
        EXPECT_EQ(m->SetSequence(r.sequence), r.shown);
        EXPECT_EQ(File(m->m_currentVidCell), r.file);
        EXPECT_EQ(m->m_currentVidCell->m_currentSequence, 8 * r.group + 2);
    }
    // Ready starts at random coming from another group, at 0 when it stands there already.
    m->SetSequence(SEQ_WALK);
    m->SetSequence(SEQ_READY);
    // Cycle 10 counts 10 % 5 + 2 = 2 frames, and the highest random value picks the last one,
    // frame 1.
    EXPECT_EQ(m->m_currentVidCell->m_currentFrame, (8 + 2) % 5 + 2 - 1);
    m->IncrementFrame();
    // SEQ_CAST shares group 1 with ready, so the monster counts as standing there already and no
    // random frame is drawn.
    m->SetSequence(SEQ_CAST);
    EXPECT_EQ(m->m_currentVidCell->m_currentFrame, 0);
    // Waking stands one step before the start: the last frame when drawn, played backwards.
    EXPECT_EQ(m->SetSequence(SEQ_AWAKE), SEQ_AWAKE);
    // Waking uses the sleeping group, 4, so the cycle is 8 * 4 + 2 = 34.
    EXPECT_EQ(m->m_currentVidCell->m_currentSequence, 8 * 4 + 2);
    EXPECT_EQ(m->m_currentVidCell->m_currentFrame, -1);
    EXPECT_TRUE(m->GetAwakePlayInReverse());
}

TEST_F(MonsterOld, PicturesAndWalkingSoundsFollowTheId) {
    const struct {
        uint16_t id;
        // The prefix, for some ids followed by the last digit of the id: 0x7B03 gives MWLF3 and
        // 0x7943 gives MSLI3, while 0x7E01 and 0x7001 add nothing.
        const char* picture;
    } pictures[] = {{0x7B03, "MWLF3"}, {0x7B06, "MWLS6"}, {0x7E01, "MGWE"},
                    {0x7E00, "MGWE"},  {0x7001, "MOGN"},  {0x7943, "MSLI3"}};
    for (const auto& p : pictures) {
        std::unique_ptr<O> m = Make<O>(p.id);
        CString out;
        m->GetAnimationResRef(out, 0);
        EXPECT_EQ(std::string(out), p.picture) << std::hex << p.id;
        // out still holds the picture from the call before, so the function must empty it and not
        // merely leave it alone.
        m->GetAnimationResRef(out, 16);
        EXPECT_EQ(std::string(out), "");
    }
    UseRandom(0);
    const struct {
        uint16_t id;
        const char* walk; // random 0: the first variant
    } walks[] = {{0x7400, "WAL_31"}, {0x7700, "WAL_18a"}, {0x7000, "WAL_30a"}, {0x7A00, "WAL_14a"}, {0x7100, "WAL_16"}};
    for (const auto& w : walks)
        EXPECT_EQ(Walk(*Make<O>(w.id)), w.walk) << std::hex << w.id;
    UseRandom(0x7FFF);
    EXPECT_EQ(Walk(*Make<O>(0x7700)), "WAL_18") << "the last of five variants is the plain name";
    std::unique_ptr<O> m = Make<O>(0x7D00);
    m->m_walkSound = "STEP";
    // The count tells how many variants the name has. It is set together with the name from here
    // on, because the sound depends on both.
    m->m_walkRefCount = 0;
    EXPECT_EQ(Walk(*m), "STEP") << "a short name keeps its end";
    m->m_walkSound = "HOOVES";
    EXPECT_EQ(Walk(*m), "HOOVESa") << "without counted variants the first letter";
    // Three variants and the highest random value select the last one, which is the name without a
    // letter.
    m->m_walkRefCount = 3;
    EXPECT_EQ(Walk(*m), "HOOVES");
    m->m_walkSound = "-";
    EXPECT_EQ(Walk(*m), "");
    m->m_walkSound = "*";
    EXPECT_EQ(Walk(*m), "") << "no terrain table: no walking sound";
    m->m_walkSound = "LONGERNAMES";
    m->m_walkRefCount = 0;
    // The name is cut to eight characters, LONGERNA, and then the letter a overwrites the N in
    // seventh place.
    EXPECT_EQ(Walk(*m), "LONGERaA") << "eight characters, the letter in the seventh";
}

TEST_F(MonsterOld, TheDescriptionSetsTheLookAndIsWrittenBack) {
    // The keys are written in mixed case and infravision under its short name, detected; both must
    // be understood.
    Describe(0x7001, "[general]\nmove_scale=3\n[monster_old]\nResRef=MBOA\nFALSE_color=0\ndetected=0\n"
                     "translucent=1\nnew_palette=MBOA_PA\n");
    // Served under the prefix from the description, not the row's MOGN, so the file check below
    // also proves that the new prefix was used for loading.
    ServeFiles("MBOA", {"G1", "G2"});
    std::unique_ptr<O> boar = Make<O>(0x7001);
    EXPECT_EQ(std::string(boar->m_resRef), "MBOA");
    EXPECT_EQ(boar->m_moveScaleDefault, 3);
    EXPECT_FALSE(boar->IsFalseColor());
    EXPECT_FALSE(boar->DetectedByInfravision());
    EXPECT_EQ(boar->m_bTranslucent, 1);
    EXPECT_EQ(boar->m_bNewPalette, 1);
    EXPECT_EQ(File(&boar->m_g2VidCellExtend), "MBOAG2E");
    const std::string text = Text(*boar);
    // The keys come out in lower case, with detected under its full name. The text is matched as
    // one piece, so another key written between these four would fail the test.
    EXPECT_NE(text.find("\n[monster_old]\ndetected_by_infravision=0\nfalse_color=0\nresref=MBOA\ntranslucent=1\n"),
              std::string::npos)
        << text;
    // Without its section the row stands.
    Describe(0x7101, "[general]\nmove_scale=3\n");
    std::unique_ptr<O> basilisk = Make<O>(0x7101);
    EXPECT_EQ(std::string(basilisk->m_resRef), "MBAS");
}

TEST_F(MonsterOld, ATranslucentMonsterIsDrawnAtHalfToFullTransparency) {
    ServeFiles("MSLI", {"G1", "G2"});
    std::unique_ptr<O> slime = Make<O>(0x7943, 2);
    const struct {
        // Spread over the levels 128 to 256, rounding down: 1 still gives 128, and 128 gives 128 +
        // 64 = 192. The top value 255 must reach exactly 256, which a plain 128 + 255 / 2 = 255
        // would miss.
        uint8_t transparency;
        int level;
    } levels[] = {{0, 128}, {1, 128}, {128, 192}, {255, 256}};
    for (const auto& l : levels) {
        // A new view for each level, so that its list holds the calls of this drawing alone.
        CRecordingView view;
        slime->Render(&view, nullptr, CRect(0, 0, 20, 30), CPoint(100, 200), CPoint(5, 18), 0, 0xFFFFFF, CRect(), 0, 0,
                      0, l.transparency, nullptr);
        // Stops the test before the indexing below if nothing was drawn.
        ASSERT_EQ(view.Calls("FXRender").size(), 1u);
        EXPECT_EQ(view.Calls("FXRender")[0].level, l.level) << int(l.transparency);
        EXPECT_EQ(view.Calls("FXPrep")[0].flags, 0x80u | 0x4u | 0x2u);
    }
    // An opaque monster under the mirror: cleared and drawn opaque, mirrored in the east.
    CGameAnimationType::MIRROR_BAM = 1;
    // Only the west files are served: facing 12 has to be drawn from them mirrored.
    ServeFiles("MOGN", {"G1", "G2"}, false);
    std::unique_ptr<O> ogre = Make<O>(0x7001, 12);
    CRecordingView view;
    ogre->Render(&view, nullptr, CRect(0, 0, 20, 30), CPoint(100, 200), CPoint(5, 18), 0, 0x808080, CRect(), 0, 0, 0, 0,
                 nullptr);
    EXPECT_EQ(view.Calls("FXPrep")[0].flags, CVantorix::MIRROR_FX | 0x1u);
    EXPECT_EQ(view.Calls("FXRender")[0].level, 0);
    EXPECT_EQ(view.Calls("FXRender")[0].tint, 0x808080u) << "the light darkens the frame";
    EXPECT_EQ(ogre->m_g1VidCellBase.GetTintColor(), 0xFFFFFFu) << "and the cell keeps its own";
    CRect bounds;
    ogre->CalculateGCBoundsRect(bounds, CPoint(100, 200), CPoint(5, 18), 0, 20, 30);
    // Mirrored, the reference point lies 5 from the right edge instead of the left, so 20 - 5 = 15
    // of the width falls to the left of x = 100 and the edge is at 85. Unmirrored it would be at
    // 95.
    EXPECT_EQ(bounds.left, 100 + 5 - 20);
}

TEST_F(MonsterOld, ColoursReachTheBodyCellsOnly) {
    ServeFiles("MOGN", {"G1", "G2"});
    std::unique_ptr<O> ogre = Make<O>(0x7001);
    ogre->SetColorEffect(1, 2, 0x102030, 5);
    // Range 2 is marked by 1 << 2 = 0x4, and the mark must reach the east cell of the second file
    // too.
    EXPECT_NE(ogre->m_g2VidCellExtend.m_sPaletteAffects.suppressTints & 0x4, 0);
    // 18 is 16 + 2, so a clear that looked at the lower four bits alone would wrongly wipe range
    // 2.
    ogre->ClearColorEffects(18);
    EXPECT_EQ(ogre->m_g1VidCellBase.m_sPaletteAffects.suppressTints & 0x4, 0x4) << "range 18 is not the body's";
    ogre->ClearColorEffectsAll();
    EXPECT_EQ(ogre->m_g1VidCellBase.m_sPaletteAffects.suppressTints, 0);
    ServeFiles("MBER", {"G1", "G2"});
    std::unique_ptr<O> bear = Make<O>(0x7201);
    // The bear has no false colours, so range 3 is not singled out and the colour goes to the
    // whole cell.
    bear->SetColorEffect(0, 3, 0x405060, 0);
    EXPECT_EQ(bear->m_g2VidCellExtend.GetTintColor(), 0x405060u) << "a whole-cell tint";
    bear->SetColorEffect(2, 3, 0x405060, 8);
    // Bit 0 is set although range 3 was passed, since without false colours the effect is kept
    // under range 0.
    EXPECT_NE(bear->m_g1VidCellBase.m_sPaletteAffects.suppressTints & 1, 0);
    // The effects were set with range 3 and are cleared with 5: here too the range does not
    // matter, and both the tint and the palette effect must go.
    bear->ClearColorEffects(5);
    EXPECT_EQ(bear->m_g1VidCellBase.GetTintColor(), 0xFFFFFFu);
    EXPECT_EQ(bear->m_g1VidCellBase.m_sPaletteAffects.suppressTints, 0);
}
