// The monsters drawn in pieces: the multi-piece monster (five groups, split files per block and
// facing, a palette per group, pieces outside the view left out), the newer multi-piece monster
// (two groups, split per block, false colour, translucency and the brightest mode) and the
// quadrant monster (east files or mirroring by its own limit): their construction, descriptions,
// sequences, facings, rectangles and piece-by-piece drawing.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "AnimationTestIds.h"
#include "ImageWriters.h"
#include "RecordingView.h"
#include "WorldTest.h"
#include "animation/objanimation.h"
#include "animation/objanimationpieces.h"
#include "game/vangame.h"

namespace {

constexpr int BMP_TYPE = 1;
using Multi = CGameAnimationTypeMonsterMulti;
using MultiNew = CGameAnimationTypeMonsterMultiNew;
using Quadrant = CGameAnimationTypeMonsterQuadrant;

// Fixture for the monsters drawn in pieces. Descriptions, pictures and palettes are served from
// memory, the monster is made through the factory, and its cells are compared by file name.
// UseRandom replaces chance by a fixed number.
class Pieces : public CWorldTest {
  protected:
    // The random source, the mirror switch and the scaling option could reach into the next test,
    // so they are put back here whether or not this test changed them. The base comes last because
    // m_game is still needed for the option.
    void TearDown() override {
        Multi::RANDOM = MultiNew::RANDOM = Quadrant::RANDOM = &rand;
        CGameAnimationType::MIRROR_BAM = 0;
        m_game->m_options.m_bNearestNeighbourScaling = 0;
        CWorldTest::TearDown();
    }
    static inline int s_random = 0;
    static int Scripted() { return s_random; }
    // Points all three classes at Scripted, a plain static function because RANDOM holds a
    // function pointer like &rand. The expected results fit value * count / 32768: 0 picks the
    // first choice, 0x7FFF the last, and 0x4000 frame 2 of 4.
    static void UseRandom(int value) {
        s_random = value;
        Multi::RANDOM = MultiNew::RANDOM = Quadrant::RANDOM = &Scripted;
    }
    // A piece file of 80 cycles of four frames, every frame of that size and centre, drawn in
    // palette index 2.
    void ServeFile(const std::string& name, uint16_t w = 10, uint16_t h = 20, int16_t cx = 5, int16_t cy = 18) {
        CBamWriter bam;
        CBamFrame frame;
        frame.width = w;
        frame.height = h;
        frame.centerX = cx;
        frame.centerY = cy;
        frame.pixels = std::vector<uint8_t>(static_cast<size_t>(w) * h, 2);
        const uint16_t at = bam.AddFrame(frame);
        // Eighty cycles are enough for both layouts used below: eight whole blocks of 9 facings,
        // or five of 16.
        for (int cycle = 0; cycle < 80; ++cycle)
            bam.AddCycle(std::vector<uint16_t>(4, at));
        CPaletteColours palette(256, 0x000000);
        palette[2] = 0x0000FF;
        bam.SetPalette(palette);
        // Serve is handed a view, so the bytes go into m_files first and the view is taken from
        // there; a view of a local would dangle once this method returns.
        m_files.push_back(bam.Build());
        Serve(name.c_str(), BAM_TYPE,
              std::string_view(reinterpret_cast<const char*>(m_files.back().data()), m_files.back().size()));
    }
    void ServePalette(const std::string& name, uint32_t colour) {
        CBmpImage image;
        image.width = image.height = 2;
        image.bits = 8;
        image.pixels = {0, 1, 1, 0};
        image.palette = CPaletteColours(256, colour);
        m_files.push_back(CBmpWriter::Build(image));
        Serve(name.c_str(), BMP_TYPE,
              std::string_view(reinterpret_cast<const char*>(m_files.back().data()), m_files.back().size()));
    }
    // The text is kept behind a unique_ptr because a short std::string may store its characters
    // inside itself: when m_texts grows, the strings would move, and a view of them would point at
    // the old place. The tests describe an id before they make its monster.
    void Describe(uint16_t id, const std::string& text) {
        m_texts.push_back(std::make_unique<std::string>(text));
        Serve(CGameAnimationType::DescriptionName(id), INI_TYPE, *m_texts.back());
    }
    // An id that leads to another class fails the test; the object is deleted here and null comes
    // back. Otherwise the returned pointer owns the animation. The colours may be null; tests of
    // false colour pass seven values, one for each colour range.
    template <class T>
    static std::unique_ptr<T> Make(uint16_t id, uint16_t facing = 0, const uint8_t* colours = nullptr) {
        CGameAnimationType* made = CGameAnimationType::SetAnimationType(id, colours, facing);
        auto* animation = dynamic_cast<T*>(made);
        EXPECT_NE(animation, nullptr) << std::hex << id;
        if (animation == nullptr) delete made;
        return std::unique_ptr<T>(animation);
    }
    static std::string File(const CVidCell* cell) {
        return cell != nullptr ? static_cast<const char*>(cell->GetResRef().GetResRefStr()) : "";
    }
    static std::vector<std::string> Files(const CVidCell* first, int count) {
        std::vector<std::string> names;
        for (int i = 0; i < count; ++i)
            names.push_back(File(&first[i]));
        return names;
    }
    // Builds the expected names, such as TRIOG11 to TRIOG13. The piece is the single character '1'
    // + i, so '9' is the last digit; a tenth piece is ':', as the test of ten pieces shows.
    static std::vector<std::string> Names(const std::string& stem, int count, const std::string& tail = "") {
        std::vector<std::string> names;
        for (int i = 0; i < count; ++i)
            names.push_back(stem + static_cast<char>('1' + i) + tail);
        return names;
    }
    // Marshal allocates the text and the caller has to release it with free, so it is copied out
    // by its length first.
    static std::string Written(CGameAnimationType& animation) {
        uint8_t* text = nullptr;
        uint32_t length = 0;
        animation.Marshal(&text, &length);
        std::string written(reinterpret_cast<const char*>(text), length);
        free(text);
        return written;
    }
    static bool EndsWith(const std::string& text, const std::string& tail) {
        return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
    }
    // The split files of the built-in dragons: group, nine pieces, every block and facing.
    void ServeSplitDragon(const std::string& prefix, int group) {
        // Makes 3 x 9 x 9 = 243 files. Group 2, piece 1, block 0, facing 3 is MDR12103, eight
        // characters in all.
        for (char block = '0'; block <= '2'; ++block)
            for (char facing = '0'; facing <= '8'; ++facing)
                for (int i = 0; i < 9; ++i)
                    ServeFile(prefix + std::to_string(group) + static_cast<char>('1' + i) + block + facing);
    }
    // What was served is held until the fixture itself is destroyed, which comes after TearDown,
    // so views of it stay valid while the world is taken down.
    std::vector<CImageBytes> m_files;
    std::vector<std::unique_ptr<std::string>> m_texts;
};

} // namespace

// -- The multi-piece monster.

TEST_F(Pieces, TheBuiltInDragonsNameTheirSplitPiecesPalettesAndSounds) {
    // A new monster stands ready, and ready is group 2, so the pictures of that group are all this
    // test needs. Facing 3 in block 0 then ends each name in 03.
    ServeSplitDragon("MDR1", 2);
    for (int g = 1; g <= 5; ++g)
        ServePalette("MDR1_GR" + std::to_string(g), 0x00102030 * g);
    std::unique_ptr<Multi> dragon = Make<Multi>(0x1203, 3);
    ASSERT_NE(dragon, nullptr);
    EXPECT_EQ(std::string(dragon->m_resRef), "MDR1");
    EXPECT_EQ(dragon->m_quadrants, 9);
    EXPECT_EQ(dragon->m_bSplitBams, 1);
    EXPECT_EQ(Files(dragon->m_currentVidCell, 9), Names("MDR12", 9, "03"));
    EXPECT_EQ(dragon->m_currentPalette, &dragon->m_palettes[1]);
    // The sound name is separate from the file prefix: 0x1203 draws with MDR1 files but has MDR4
    // here, while 0x1204 has MDR1.
    EXPECT_EQ(std::string(dragon->m_soundRef.GetResRefStr()), "MDR4");
    EXPECT_STREQ(dragon->m_sndDeath, "FAL_03B");
    EXPECT_TRUE(dragon->GetPathSmooth());
    EXPECT_FALSE(dragon->IsFalseColor());
    EXPECT_EQ(dragon->GetAnimationPalette(0), nullptr);
    EXPECT_TRUE(EndsWith(Written(*dragon), "\n[monster_multi]\ndouble_blit=0\nquadrants=9\nresref=MDR1\nsplit_bams=1\n"
                                           "palette1=MDR1_GR1\npalette2=MDR1_GR2\npalette3=MDR1_GR3\n"
                                           "palette4=MDR1_GR4\npalette5=MDR1_GR5\n"));
    // The pieces of one group share one nonzero palette phase.
    const int64_t phase = dragon->m_g2VidCells[0].m_cPalette.m_nPhaseOffset;
    EXPECT_NE(phase, 0);
    for (int i = 1; i < 9; ++i)
        EXPECT_EQ(dragon->m_g2VidCells[i].m_cPalette.m_nPhaseOffset, phase);
    std::unique_ptr<Multi> aqua = Make<Multi>(0x1204);
    EXPECT_EQ(std::string(aqua->m_soundRef.GetResRefStr()), "MDR1");
    // Cast heights and points.
    const struct {
        uint16_t id;
        int height;
    } heights[] = {{0x1208, 144}, {0x1209, 35}, {0x1400, 35}};
    for (const auto& c : heights)
        EXPECT_EQ(Make<Multi>(c.id)->GetCastHeight(), c.height) << std::hex << c.id;
    std::unique_ptr<Multi> red = Make<Multi>(0x1200, 12);
    CPoint point(0, 0);
    red->GetCastingOffset(point);
    EXPECT_EQ(point, CPoint(233, 0));
    red->ChangeDirection(0);
    // The point still holds (233, 0) from the call before, so the check also shows that the answer
    // replaces it and is not added to it.
    red->GetCastingOffset(point);
    EXPECT_EQ(point, CPoint(12, 163));
    std::unique_ptr<Multi> other = Make<Multi>(0x1400, 12);
    point = CPoint(0, 0);
    other->GetCastingOffset(point);
    EXPECT_EQ(point, CPoint(0, 0));
    // The dragons walk on WAL_09 with four variants.
    UseRandom(0);
    char sound[CGameAnimationType::SOUND_NAME_SIZE] = {};
    EXPECT_STREQ(red->GetSndWalk(sound, 0), "WAL_09a");
    UseRandom(0x7FFF);
    EXPECT_STREQ(red->GetSndWalk(sound, 0), "WAL_09");
    EXPECT_STREQ(other->GetSndWalk(sound, 0), "");
}

TEST_F(Pieces, ADescribedMultiPieceMonsterBindsEveryGroupAndItsPalettesOnlyDrawWithNew) {
    // Two pieces in each of five groups make ten cells in one array, group after group. The index
    // is (group - 1) * 2 + piece - 1, so ABCDG52 is m_cells[9].
    for (int g = 1; g <= 5; ++g)
        for (int i = 1; i <= 2; ++i)
            ServeFile("ABCDG" + std::to_string(g) + std::to_string(i));
    ServePalette("ABPAL1", 0x00FF0000);
    // No new_palette key is given, which is why the palette is loaded into m_palettes[0] but
    // neither written nor drawn. The key in capitals is still read, as double_blit=1 in the
    // written text shows.
    Describe(0x1400, "[general]\nwalk_sound=ABCDEF\n[monster_multi]\nresref=ABCD\nquadrants=2\npalette1=ABPAL1\n"
                     "palettes=ABPAL1\nDOUBLE_BLIT=1\n");
    std::unique_ptr<Multi> a = Make<Multi>(0x1400, 0);
    ASSERT_NE(a, nullptr);
    std::vector<std::string> all;
    for (int g = 1; g <= 5; ++g)
        for (const std::string& name : Names("ABCDG" + std::to_string(g), 2))
            all.push_back(name);
    EXPECT_EQ(Files(a->m_cells.get(), 10), all);
    EXPECT_EQ(a->m_palettes[0].GetResRef(), CResRef("ABPAL1"));
    EXPECT_EQ(a->m_bNewPalette, 0);
    const std::string written = Written(*a);
    EXPECT_TRUE(EndsWith(written, "\n[monster_multi]\ndouble_blit=1\nquadrants=2\nresref=ABCD\nsplit_bams=0\n"))
        << written;
    // Without new_ the group palette is not drawn.
    a->SetSequence(SEQ_WALK);
    CRecordingView view;
    view.m_rectViewPort = CRect(0, 0, 2000, 2000);
    a->Render(&view, nullptr, CRect(), CPoint(100, 100), CPoint(), 0, 0xFFFFFF, CRect(), 0, 0, 0, 0, nullptr);
    EXPECT_EQ(a->m_g1VidCells[0].m_cPalette.m_pPalette, nullptr);
    // The walking sound's variants: ABCDEFa, ABCDEFb or the plain stem.
    a->m_walkRefCount = 3;
    char sound[CGameAnimationType::SOUND_NAME_SIZE] = {};
    // With a count of 3, the number 0x4000 gives 16384 * 3 / 32768 = 1, the b variant, and 0x7FFF
    // gives 2, which stands for the stem without a letter. A walking sound of "-" silences the
    // monster.
    const struct {
        int random;
        const char* name;
    } walks[] = {{0, "ABCDEFa"}, {0x4000, "ABCDEFb"}, {0x7FFF, "ABCDEF"}};
    for (const auto& w : walks) {
        UseRandom(w.random);
        EXPECT_STREQ(a->GetSndWalk(sound, 3), w.name);
    }
    a->m_walkSound = "-";
    EXPECT_STREQ(a->GetSndWalk(sound, 3), "");
    // Colour range 3 kind 0 tints the cells of all five groups; range 16 nothing.
    a->SetColorEffect(0, 16, 0x123456, 0);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(a->m_cells[i].GetTintColor(), 0xFFFFFFu);
    a->SetColorEffect(0, 3, 0x123456, 0);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(a->m_cells[i].GetTintColor(), 0x123456u) << i;
    a->ClearColorEffects(3);
    EXPECT_EQ(a->m_cells[9].GetTintColor(), 0xFFFFFFu);
}

TEST_F(Pieces, TheGroupPaletteIsDrawnWithNewPaletteAndAQuadrantsOfZeroReadsAsOne) {
    for (int g = 1; g <= 5; ++g)
        ServeFile("ONEPG" + std::to_string(g) + "1");
    ServePalette("ONEPAL1", 0x00AA0000);
    // 256 has nothing in its low byte, so it reads as 0 and then counts as one piece, which keeps
    // its digit: ONEPG21. The value X is enough to turn new_palette on.
    Describe(0x1500, "[general]\nnew_palette=X\n[monster_multi]\nresref=ONEP\nquadrants=256\npalette1=ONEPAL1\n");
    std::unique_ptr<Multi> a = Make<Multi>(0x1500, 0);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->m_quadrants, 1);
    EXPECT_EQ(File(a->m_currentVidCell), "ONEPG21");
    int16_t sequence = -1;
    int16_t frame = -1;
    EXPECT_TRUE(a->GetCurrentSequenceAndFrame(sequence, frame));
    a->SetSequence(SEQ_WALK);
    CRecordingView view;
    view.m_rectViewPort = CRect(0, 0, 2000, 2000);
    a->Render(&view, nullptr, CRect(), CPoint(100, 100), CPoint(), 0, 0xFFFFFF, CRect(), 0, 0, 0, 0, nullptr);
    ASSERT_EQ(view.Calls("FXRender").size(), 1u);
    // Asserted because the next line reads through the pointer. Entry 5 is as good as any other,
    // since ServePalette gives all 256 entries one colour.
    ASSERT_NE(a->m_g1VidCells[0].m_cPalette.m_pPalette, nullptr);
    EXPECT_EQ(a->m_g1VidCells[0].m_cPalette.m_pPalette[5].rgbRed, 0xAA);
    EXPECT_TRUE(EndsWith(Written(*a), "palette1=ONEPAL1\npalette2=\npalette3=\npalette4=\npalette5=\n"));
}

// One monster runs through all rows, so each also checks the change from the row before. At facing
// 2 a piece must show 9 * block + 2: the cast shows 11, and block 2 shows 20. The walk has to stay
// last, because the random start tested next needs a monster that is not standing ready.
TEST_F(Pieces, MultiPieceSequencesChooseGroupBlockAndFrameForEveryPiece) {
    for (int g = 1; g <= 5; ++g)
        for (int i = 1; i <= 3; ++i)
            ServeFile("TRIOG" + std::to_string(g) + std::to_string(i));
    Describe(0x1600, "[general]\n[monster_multi]\nresref=TRIO\nquadrants=3\n");
    std::unique_ptr<Multi> a = Make<Multi>(0x1600, 2);
    ASSERT_NE(a, nullptr);
    // The numbers 9 and 17 come back unchanged and are shown in group 4, block 2, whereas the
    // standard monster turns 17 into a plain attack.
    const struct {
        int16_t sequence;
        int16_t shown;
        int group;
        uint16_t block;
    } cases[] = {{SEQ_ATTACK_JAB, SEQ_ATTACK, 3, 0},
                 {SEQ_HIDE, SEQ_READY, 2, 0},
                 {SEQ_CAST, SEQ_CAST, 5, 1},
                 {SEQ_DAMAGE, SEQ_DAMAGE, 4, 0},
                 {SEQ_SLEEP, SEQ_SLEEP, 4, 1},
                 {SEQ_ATTACK, SEQ_ATTACK, 4, 1},
                 {9, 9, 4, 2},
                 {17, 17, 4, 2},
                 {SEQ_WALK, SEQ_WALK, 1, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(a->SetSequence(c.sequence), c.shown) << c.sequence;
        EXPECT_EQ(a->m_currentVidCell, a->Group(c.group)) << c.sequence;
        EXPECT_EQ(a->m_currentBamSequence, c.block) << c.sequence;
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(a->m_currentVidCell[i].m_currentSequence, 9 * c.block + 2) << c.sequence;
    }
    // Ready from walking: one random frame for every piece; again: 0.
    a->IncrementFrame();
    // 0x4000 gives 16384 * 4 / 32768 = 2. All pieces must land on the same frame, or the parts of
    // the body would move out of step.
    UseRandom(0x4000);
    a->SetSequence(SEQ_READY);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(a->m_currentVidCell[i].m_currentFrame, 2) << i;
    a->IncrementFrame();
    EXPECT_EQ(a->m_currentVidCell[2].m_currentFrame, 3);
    // The random number is still 0x4000, so the 0 comes from the rule that a monster already
    // standing ready starts over.
    a->SetSequence(SEQ_READY);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(a->m_currentVidCell[i].m_currentFrame, 0) << i;
    // Awakening leaves every G4 piece at -1.
    EXPECT_EQ(a->SetSequence(SEQ_AWAKE), SEQ_AWAKE);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(a->m_g4VidCells[i].m_currentFrame, -1) << i;
    // Facing 12 in block 1: cycle 13, mirrored.
    a->ChangeDirection(12);
    EXPECT_EQ(a->m_currentVidCell[1].m_currentSequence, 13);
    EXPECT_TRUE(a->IsMirroring());
    a->ChangeDirection(8);
    EXPECT_FALSE(a->IsMirroring());
}

TEST_F(Pieces, SplitPiecesAreRenamedWholeForEveryBlockAndFacing) {
    ServeSplitDragon("MDR1", 2);
    ServeSplitDragon("MDR1", 5);
    ServeSplitDragon("MDR1", 4);
    std::unique_ptr<Multi> a = Make<Multi>(0x1200, 3);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->SetSequence(SEQ_CAST), SEQ_CAST);
    EXPECT_EQ(Files(a->m_currentVidCell, 9), Names("MDR15", 9, "13"));
    // Facing 10 mirrors to 16 - 10 = 6, so the name ends in block 1 and facing 6. The cycle is
    // still counted as in an unsplit file: 9 * 1 + 6 = 15.
    a->ChangeDirection(10);
    EXPECT_EQ(Files(a->m_currentVidCell, 9), Names("MDR15", 9, "16"));
    EXPECT_EQ(a->m_currentVidCell[8].m_currentSequence, 15);
    EXPECT_EQ(a->m_splitFacing, '6');
    // Facing 12 in block 1: the facing character '4'.
    a->SetSequence(SEQ_DIE);
    a->ChangeDirection(12);
    EXPECT_EQ(a->m_splitFacing, '4');
    EXPECT_EQ(Files(a->m_currentVidCell, 9), Names("MDR14", 9, "14"));
    // A missing file leaves that piece unbound, and the next facing names it right again.
    Describe(0x1900, "[general]\n[monster_multi]\nresref=LATE\nquadrants=2\nsplit_bams=1\n");
    // No LATE file exists yet, so both pieces stay unbound and their names are empty. The names
    // must therefore be built anew from the stem at a change of facing; changing characters in the
    // old name would have nothing to work on.
    std::unique_ptr<Multi> b = Make<Multi>(0x1900, 0);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(Files(b->m_currentVidCell, 2), (std::vector<std::string>{"", ""}));
    ServeFile("LATE2101");
    ServeFile("LATE2201");
    b->ChangeDirection(1);
    EXPECT_EQ(Files(b->m_currentVidCell, 2), (std::vector<std::string>{"LATE2101", "LATE2201"}));
}

// The shared centre is the largest on each axis, (100, 250). To its right lie max(120 - 100, 90 -
// 40) = 50 pixels and below it max(210 - 200, 260 - 250) = 10, which gives 150 x 260. Unlike the
// standard monster's rectangle, this one is not grown.
TEST_F(Pieces, MultiPieceRectanglesComposeThePiecesOnTheLargestCentre) {
    for (int g = 1; g <= 5; ++g) {
        ServeFile("RECTG" + std::to_string(g) + "1", 120, 210, 100, 200);
        ServeFile("RECTG" + std::to_string(g) + "2", 90, 260, 40, 250);
    }
    Describe(0x1700, "[general]\n[monster_multi]\nresref=RECT\nquadrants=2\n");
    std::unique_ptr<Multi> a = Make<Multi>(0x1700, 0);
    ASSERT_NE(a, nullptr);
    CRect rect;
    CPoint reference;
    a->CalculateFxRect(rect, reference, 0);
    EXPECT_EQ(reference, CPoint(100, 250));
    EXPECT_EQ(rect, CRect(0, 0, 150, 260));
    // The height offset is the height of the first piece, not of the tallest.
    EXPECT_EQ(a->m_heightOffset, 210);
    CRect max;
    a->CalculateFxRectMax(max, reference, 0);
    EXPECT_EQ(max, rect);
    CRect bounds;
    a->CalculateGCBoundsRect(bounds, CPoint(1000, 500), CPoint(100, 250), 0, 150, 260);
    EXPECT_EQ(bounds, CRect(900, 250, 1050, 510));
    a->ChangeDirection(12);
    // Unmirrored, the left edge is 1000 - 100 = 900. Mirrored, it is 1000 - (150 - 100) = 950, as
    // the point is then measured from the right edge.
    a->CalculateGCBoundsRect(bounds, CPoint(1000, 500), CPoint(100, 250), 0, 150, 260);
    EXPECT_EQ(bounds, CRect(950, 250, 1100, 510));
}

TEST_F(Pieces, MultiPiecePassesSkipPiecesOutsideTheViewAndFailedLocks) {
    for (int g = 1; g <= 5; ++g) {
        // Drawn at (300, 200), the first piece covers x 280 to 320 and the second 100 to 140, both
        // y 160 to 200. A scroll to x 150 therefore cuts off just one of them.
        ServeFile("CULLG" + std::to_string(g) + "1", 40, 40, 20, 40);  // over the feet
        ServeFile("CULLG" + std::to_string(g) + "2", 40, 40, 200, 40); // 180 pixels to the left
    }
    Describe(0x1800, "[general]\n[monster_multi]\nresref=CULL\nquadrants=2\n");
    std::unique_ptr<Multi> a = Make<Multi>(0x1800, 0);
    ASSERT_NE(a, nullptr);
    a->m_g2VidCells[1].SetTintColor(0x00FF00);
    CRecordingView view;
    view.m_rectViewPort = CRect(0, 0, 400, 300);
    view.m_ptCurrentPosition = CPoint(0, 0);
    a->Render(&view, nullptr, CRect(), CPoint(300, 200), CPoint(), 0, 0xFFFFFF, CRect(), 0, 1, 0, 0, nullptr);
    std::vector<CRecordingView::CCall> renders = view.Calls("FXRender");
    ASSERT_EQ(renders.size(), 2u);
    EXPECT_EQ(File(renders[0].cell), "CULLG21");
    EXPECT_EQ(renders[1].tint, 0x00FF00u) << "the caller's white keeps the piece's own tint";
    EXPECT_EQ(renders[0].flags, CVantorix::FXPREP_COPYFROMBACK | 0x4u);
    // Each piece has its whole pass, from FXPrep to the blit, before the next begins, and uses its
    // own centre as reference: (200, 40) for the second.
    EXPECT_EQ(view.Names(), (std::vector<std::string>{"FXPrep", "FXLock", "FXRender", "FXRenderClippingPolys",
                                                      "FXUnlock", "FXBltFrom", "FXPrep", "FXLock", "FXRender",
                                                      "FXRenderClippingPolys", "FXUnlock", "FXBltFrom"}));
    EXPECT_TRUE(view.Calls("FXUnlock")[0].filled);
    EXPECT_EQ(view.Calls("FXBltFrom")[1].reference, CPoint(200, 40));
    // Scrolled so the second piece (x 100..140) lies left of the view: it is not even prepared.
    view.m_calls.clear();
    // The view now covers x 150 to 550. The single FXPrep and FXLock checked below show that a
    // piece is tested against the view before any work is done on it.
    view.m_ptCurrentPosition = CPoint(150, 0);
    a->Render(&view, nullptr, CRect(), CPoint(300, 200), CPoint(), 0, 0xC0C0C0, CRect(), 0, 0, 0, 0, nullptr);
    renders = view.Calls("FXRender");
    ASSERT_EQ(renders.size(), 1u);
    EXPECT_EQ(view.Calls("FXPrep").size(), 1u);
    EXPECT_EQ(view.Calls("FXLock").size(), 1u);
    EXPECT_EQ(renders[0].tint, 0xC0C0C0u);
    EXPECT_EQ(a->m_g2VidCells[0].GetTintColor(), 0xFFFFFFu) << "the piece's own tint is put back";
    // A failed lock skips the piece and goes on.
    view.m_calls.clear();
    // Two locks and no render: the loop goes on to the second piece after the first lock fails,
    // where the standard monster has just one lock to try.
    view.m_lockSucceeds = false;
    view.m_ptCurrentPosition = CPoint(0, 0);
    a->Render(&view, nullptr, CRect(), CPoint(300, 200), CPoint(), 0, 0xFFFFFF, CRect(), 0, 0, 0, 0, nullptr);
    EXPECT_EQ(view.Calls("FXLock").size(), 2u);
    EXPECT_TRUE(view.Calls("FXRender").empty());
}

// -- The newer multi-piece monster.

TEST_F(Pieces, TheNewerBuiltInMonsterBindsBothGroupsAndWritesItsSection) {
    // Each piece is served as a plain file and as six split ones, such as MDEMG11 and MDEMG111 to
    // MDEMG116, because the sequence decides which kind is bound.
    for (const char* g : {"G1", "G2"})
        for (int i = 1; i <= 4; ++i) {
            ServeFile(std::string("MDEM") + g + std::to_string(i));
            for (char split = '1'; split <= '6'; ++split)
                ServeFile(std::string("MDEM") + g + std::to_string(i) + split);
        }
    std::unique_ptr<MultiNew> a = Make<MultiNew>(0x1300, 2);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->m_quadrants, 4);
    EXPECT_FALSE(a->IsFalseColor());
    EXPECT_EQ(Files(a->m_g1VidCells, 4), Names("MDEMG1", 4));
    EXPECT_EQ(Files(a->m_g2VidCells, 4), Names("MDEMG2", 4));
    EXPECT_EQ(a->m_g1VidCells[3].m_currentSequence, 9 + 2);
    EXPECT_TRUE(EndsWith(Written(*a), "\n[multi_new]\ncan_lie_down=1\ndetected_by_infravision=1\nfalse_color=0\n"
                                      "path_smooth=1\nquadrants=4\nresref=MDEM\nsplit_bams=1\ntranslucent=0\n"));
    // Walking binds the block-0 split files ('1'), ready the plain ones with a random start.
    EXPECT_EQ(a->SetSequence(SEQ_WALK), SEQ_WALK);
    // The last character is not simply the block number: walking is block 0 and uses '1', while
    // shooting is block 3 and uses '3'. Ready has no such character.
    EXPECT_EQ(Files(a->m_currentVidCell, 4), Names("MDEMG1", 4, "1"));
    EXPECT_EQ(a->m_currentVidCell[0].m_currentSequence, 2);
    UseRandom(0x4000);
    a->SetSequence(SEQ_READY);
    EXPECT_EQ(Files(a->m_currentVidCell, 4), Names("MDEMG1", 4));
    EXPECT_EQ(a->m_currentVidCell[3].m_currentSequence, 11);
    EXPECT_EQ(a->m_currentVidCell[3].m_currentFrame, 2);
    a->SetSequence(SEQ_READY);
    EXPECT_EQ(a->m_currentVidCell[3].m_currentFrame, 0);
    a->SetSequence(SEQ_SHOOT);
    EXPECT_EQ(Files(a->m_currentVidCell, 4), Names("MDEMG2", 4, "3"));
    EXPECT_EQ(a->m_currentBamSequence, 3);
    // Blocks are counted within G1 or G2, so sleep is block 4 of G1 and the cast block 6 of G2. In
    // the five-group monster the same two are block 1 of groups 4 and 5.
    const struct {
        int16_t sequence;
        int16_t shown;
        bool g2;
        uint16_t block;
    } cases[] = {{SEQ_ATTACK_BACKSLASH, SEQ_ATTACK, true, 1}, {SEQ_SLEEP, SEQ_SLEEP, false, 4},
                 {SEQ_ATTACK_SLASH, SEQ_ATTACK, true, 0},     {SEQ_CAST, SEQ_CAST, true, 6},
                 {SEQ_HEAD_TURN, SEQ_HEAD_TURN, false, 2},    {SEQ_HIDE, SEQ_READY, false, 1}};
    for (const auto& c : cases) {
        EXPECT_EQ(a->SetSequence(c.sequence), c.shown) << c.sequence;
        EXPECT_EQ(a->m_currentVidCell, c.g2 ? a->m_g2VidCells : a->m_g1VidCells) << c.sequence;
        EXPECT_EQ(a->m_currentBamSequence, c.block) << c.sequence;
    }
    a->SetSequence(SEQ_HEAD_TURN);
    a->ChangeDirection(13);
    EXPECT_EQ(a->m_currentVidCell[2].m_currentSequence, 21);
    EXPECT_TRUE(a->IsMirroring());
    EXPECT_EQ(a->SetSequence(SEQ_AWAKE), SEQ_AWAKE);
    EXPECT_EQ(a->m_currentVidCell[3].m_currentFrame, -1);
    CRect rect;
    CPoint reference;
    // The largest rectangle is a fixed 1024 square around its middle here, while the five-group
    // monster takes it from its pieces.
    a->CalculateFxRectMax(rect, reference, 0);
    EXPECT_EQ(rect, CRect(0, 0, 1024, 1024));
    EXPECT_EQ(reference, CPoint(512, 512));
    // Walking sounds: by terrain under "*", the WAL_30 variants without any.
    char sound[CGameAnimationType::SOUND_NAME_SIZE] = {};
    // Without a walking sound of its own the monster uses the stem WAL_30. Under "*" the terrain
    // code picks the stem: 2 gives WAL_MT plus the letter of draw 0, while 8 has no sound and
    // gives null, which a caller must be ready for.
    UseRandom(0x7FFF);
    EXPECT_STREQ(a->GetSndWalk(sound, 2), "WAL_30");
    a->m_walkSound = "*";
    UseRandom(0);
    EXPECT_STREQ(a->GetSndWalk(sound, 2), "WAL_MTa");
    EXPECT_EQ(a->GetSndWalk(sound, 8), nullptr);
}

TEST_F(Pieces, ADescribedNewerMonsterIsFalseColourAndTranslucentByItsKeys) {
    ServeFile("ABCDG11");
    ServeFile("ABCDG21");
    // With quadrants left out there is one piece, and false colour is on because the description
    // does not turn it off, so the colours passed below are used.
    Describe(0x1310, "[general]\n[multi_new]\nresref=ABCD\ntranslucency=1\n");
    const uint8_t colours[7] = {10, 20, 30, 40, 50, 60, 70};
    std::unique_ptr<MultiNew> a = Make<MultiNew>(0x1310, 0, colours);
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->IsFalseColor());
    EXPECT_EQ(a->m_quadrants, 1);
    EXPECT_EQ(File(a->m_g1VidCells), "ABCDG11");
    EXPECT_EQ(File(a->m_g2VidCells), "ABCDG21");
    EXPECT_EQ(a->GetAnimationPalette(0), &a->m_palette);
    EXPECT_EQ(a->GetAnimationPalette(16), nullptr);
    // The cell points at the monster's own palette entries, so a colour range changed there
    // reaches the cell without binding it again.
    EXPECT_EQ(a->m_g1VidCells[0].m_cPalette.m_pPalette, a->m_palette.m_pPalette);
    EXPECT_EQ(a->m_bTranslucent, 1);
    // Translucent: level 128 at 0 and 256 (fully transparent) at 255.
    CRecordingView view;
    a->Render(&view, nullptr, CRect(), CPoint(50, 60), CPoint(), 0x30000, 0x808080, CRect(), 0, 0, 20, 0, nullptr);
    std::vector<CRecordingView::CCall> renders = view.Calls("FXRender");
    ASSERT_EQ(renders.size(), 1u);
    EXPECT_EQ(renders[0].level, 128);
    EXPECT_EQ(renders[0].flags, 0x30000u | CVantorix::FXPREP_COPYFROMBACK | 0x6u);
    EXPECT_EQ(renders[0].tint, 0x808080u);
    // Wall bounds move down with the height, as the picture does.
    const CRect low = view.Calls("FXRenderClippingPolys")[0].rect;
    view.m_calls.clear();
    a->Render(&view, nullptr, CRect(), CPoint(50, 60), CPoint(), 0, 0xFFFFFF, CRect(), 0, 0, 0, 255, nullptr);
    EXPECT_EQ(view.Calls("FXRender")[0].level, 256);
    EXPECT_EQ(view.Calls("FXRenderClippingPolys")[0].rect.top, low.top - 20);
    // Brightest: 0x8, the tints cleared, the caller's tint not applied.
    a->m_brightest = 1;
    view.m_calls.clear();
    a->Render(&view, nullptr, CRect(), CPoint(50, 60), CPoint(), 0x30000, 0x404040, CRect(), 0, 0, 0, 0, nullptr);
    // The 0x30000 passed in is dropped and the caller's 0x404040 is not used, so the picture stays
    // at full white.
    EXPECT_EQ(view.Calls("FXRender")[0].flags, CVantorix::FXPREP_COPYFROMBACK | 0x6u | 0x8u);
    EXPECT_EQ(view.Calls("FXRender")[0].tint, 0xFFFFFFu);
    // False colour: range effects; SetColorRange refills the palette; range 20 nothing.
    a->SetColorEffect(1, 20, 0x112233, 0);
    a->SetColorRange(3, 99);
    EXPECT_EQ(a->m_palette.m_rangeColors[3], 99);
}

// -- The quadrant monster.

TEST_F(Pieces, TheBuiltInQuadrantMonstersHaveWestOrEastFiles) {
    for (const char* prefix : {"MWYV", "MTAN"})
        for (int g = 1; g <= 3; ++g)
            for (int i = 1; i <= 4; ++i)
                for (const char* tail : {"", "E"})
                    ServeFile(prefix + std::string("G") + std::to_string(g) + std::to_string(i) + tail);
    std::unique_ptr<Quadrant> wyvern = Make<Quadrant>(0x1000, 0);
    ASSERT_NE(wyvern, nullptr);
    EXPECT_EQ(std::string(wyvern->m_resRef), "MWYV");
    EXPECT_EQ(wyvern->m_quadrants, 4);
    EXPECT_FALSE(wyvern->EastPieces());
    EXPECT_TRUE(wyvern->GetPathSmooth());
    EXPECT_FALSE(wyvern->IsFalseColor());
    EXPECT_EQ(Files(wyvern->m_g3VidCells, 4), Names("MWYVG3", 4));
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(wyvern->m_cells[i].m_shadowEnabled, 0) << i;
    EXPECT_TRUE(EndsWith(Written(*wyvern), "\n[monster_quadrant]\ncaster=0\nextend_direction=0\n"
                                           "extend_direction_test=9\nfalse_color=0\npath_smooth=1\nquadrants=4\n"
                                           "resref=MWYV\n"));
    const struct {
        int mirror;
        bool east;
    } sides[] = {{0, true}, {1, false}};
    for (const auto& side : sides) {
        // Set before the monster is made, so that its files can be chosen by it. With the switch
        // at 0 this id takes east files; at 1 it has none and the west files serve both sides.
        CGameAnimationType::MIRROR_BAM = side.mirror;
        std::unique_ptr<Quadrant> tan = Make<Quadrant>(0x11A0, 0);
        ASSERT_NE(tan, nullptr);
        EXPECT_EQ(tan->EastPieces(), side.east);
        EXPECT_EQ(tan->m_bCaster, 1);
        EXPECT_EQ(tan->m_cells[5].m_shadowEnabled, 1);
        if (side.east) {
            EXPECT_EQ(Files(tan->m_g1VidCellsExtend, 4), Names("MTANG1", 4, "E"));
            EXPECT_EQ(Files(tan->m_g3VidCellsExtend, 4), Names("MTANG3", 4, "E"));
        }
    }
    CGameAnimationType::MIRROR_BAM = 0;
    // Sounds by the id: WAL_77 or WAL_77a standing; 0x1100 none.
    char sound[CGameAnimationType::SOUND_NAME_SIZE] = {};
    UseRandom(0);
    EXPECT_STREQ(wyvern->GetSndReady(sound), "WAL_77a");
    UseRandom(16384);
    EXPECT_STREQ(wyvern->GetSndReady(sound), "WAL_77");
    EXPECT_STREQ(Make<Quadrant>(0x1100)->GetSndReady(sound), "");
    UseRandom(0);
    EXPECT_STREQ(wyvern->GetSndWalk(sound, 0), "WAL_17a");
}

TEST_F(Pieces, AQuadrantDescriptionSetsItsPiecesLimitAndShadow) {
    for (int g = 1; g <= 3; ++g)
        for (int i = 1; i <= 6; ++i)
            ServeFile("ABCDG" + std::to_string(g) + std::to_string(i));
    const uint8_t colours[7] = {1, 2, 3, 4, 5, 6, 7};
    // The rows differ in the facing limit, which also decides the shadow entry of the palette: 9
    // makes it green, 8 does not.
    const struct {
        uint16_t id;
        int test;
        bool shadowGreen;
    } cases[] = {{0x1010, 8, false}, {0x1011, 9, true}};
    for (const auto& c : cases) {
        // The key extend_dir resembles a real one but must not count: EastPieces stays false, as
        // extend_direction=0 says.
        Describe(c.id, "[general]\n[monster_quadrant]\nquadrants=6\nresref=ABCD\nextend_direction=0\n"
                       "extend_direction_test=" +
                           std::to_string(c.test) + "\nfalse_color=1\nextend_dir=5\n");
        std::unique_ptr<Quadrant> a = Make<Quadrant>(c.id, 0, colours);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->m_quadrants, 6);
        EXPECT_FALSE(a->EastPieces());
        EXPECT_EQ(a->m_extendDirectionTest, c.test);
        // Six pieces in three groups fill eighteen cells, G1 first, so m_cells[17] is ABCDG36.
        std::vector<std::string> all;
        for (int g = 1; g <= 3; ++g)
            for (const std::string& name : Names("ABCDG" + std::to_string(g), 6))
                all.push_back(name);
        EXPECT_EQ(Files(a->m_cells.get(), 18), all);
        const tagRGBQUAD shadow = a->m_palette.m_pPalette[CVidPalette::SHADOW_ENTRY];
        EXPECT_EQ(shadow.rgbGreen == 0xFF && shadow.rgbRed == 0 && shadow.rgbBlue == 0, c.shadowGreen) << c.test;
        EXPECT_EQ(a->m_cells[0].m_shadowEnabled, 1);
        EXPECT_EQ(a->m_cells[17].m_cPalette.m_pPalette, a->m_palette.m_pPalette);
    }
    // This description shows the defaults: false colour on, east pieces on and a limit of 9. The
    // 512 further down, like 256 before, has an empty low byte and reads as one piece.
    Describe(0x1012, "[general]\n[monster_quadrant]\nquadrants=2\n");
    std::unique_ptr<Quadrant> b = Make<Quadrant>(0x1012);
    EXPECT_EQ(b->m_bFalseColor, 1);
    EXPECT_EQ(b->m_bExtendDirection, 1);
    EXPECT_EQ(b->m_extendDirectionTest, 9);
    EXPECT_EQ(b->m_quadrants, 2);
    Describe(0x1013, "[general]\n[monster_quadrant]\nquadrants=512\n");
    EXPECT_EQ(Make<Quadrant>(0x1013)->m_quadrants, 1);
}

TEST_F(Pieces, QuadrantFacingsMirrorByTheLimitOrShowTheEastFiles) {
    for (int g = 1; g <= 3; ++g)
        for (int i = 1; i <= 2; ++i)
            for (const char* tail : {"", "E"})
                ServeFile("QUADG" + std::to_string(g) + std::to_string(i) + tail);
    Describe(0x1020, "[general]\n[monster_quadrant]\nresref=QUAD\nquadrants=2\nextend_direction=0\n");
    std::unique_ptr<Quadrant> west = Make<Quadrant>(0x1020, 0);
    ASSERT_NE(west, nullptr);
    // This monster counts 16 cycles to a block. Up to the limit 9 a facing shows its own cycle, so
    // ready at 9 is 16 + 9 = 25. Beyond it walking mirrors to 16 - 12 = 4, but ready counts one
    // further: 16 + (17 - 12) = 21 and 16 + (17 - 10) = 23.
    const struct {
        int16_t sequence;
        int16_t facing;
        uint16_t cycle;
        bool mirrored;
    } cases[] = {{SEQ_WALK, 9, 9, false},   {SEQ_WALK, 12, 4, true},   {SEQ_READY, 12, 21, true},
                 {SEQ_READY, 10, 23, true}, {SEQ_READY, 9, 25, false}, {SEQ_SHOOT, 3, 19, false}};
    for (const auto& c : cases) {
        west->SetSequence(c.sequence);
        west->ChangeDirection(c.facing);
        EXPECT_EQ(west->m_currentVidCell[1].m_currentSequence, c.cycle) << c.sequence << " " << c.facing;
        EXPECT_EQ(west->IsMirroring(), c.mirrored) << c.facing;
    }
    // With the limit at DIR_N, facing 9 is mirrored too, and to 16 - 9 = 7 in each of the three
    // sequences; the extra step of ready does not appear.
    west->m_extendDirectionTest = Quadrant::DIR_N;
    for (int16_t sequence : {SEQ_WALK, SEQ_READY, SEQ_DAMAGE}) {
        west->SetSequence(sequence);
        west->ChangeDirection(9);
        EXPECT_EQ(west->m_currentVidCell[0].m_currentSequence, 16 * west->m_currentBamSequence + 7) << sequence;
        EXPECT_TRUE(west->IsMirroring());
    }
    // East files: facing 12 shows G2E unmirrored, facing 9 the west G2.
    Describe(0x1021, "[general]\n[monster_quadrant]\nresref=QUAD\nquadrants=2\n");
    std::unique_ptr<Quadrant> east = Make<Quadrant>(0x1021, 12);
    ASSERT_NE(east, nullptr);
    east->SetSequence(SEQ_READY);
    EXPECT_EQ(File(east->m_currentVidCell), "QUADG21E");
    // East files hold a facing under its own number, 16 + 12 = 28, and need no mirroring. Facing 9
    // still comes from the west file, where it is 16 + 9 = 25.
    EXPECT_EQ(east->m_currentVidCell[1].m_currentSequence, 28);
    east->ChangeDirection(9);
    EXPECT_EQ(File(east->m_currentVidCell), "QUADG21");
    EXPECT_EQ(east->m_currentVidCell[0].m_currentSequence, 25);
    for (int16_t facing = 0; facing < 16; ++facing) {
        east->ChangeDirection(facing);
        EXPECT_FALSE(east->IsMirroring()) << facing;
    }
    // Casters cast from G3 group 2 and jab from group 0; others the other way.
    east->m_bCaster = 1;
    east->SetSequence(SEQ_CAST);
    // The loop above left facing 15, on the east side, so the group is checked by
    // m_currentVidCellBase, which names the west cells, and not by m_currentVidCell.
    EXPECT_EQ(east->m_currentVidCellBase, east->m_g3VidCells);
    EXPECT_EQ(east->m_currentBamSequence, 2);
    EXPECT_EQ(east->SetSequence(SEQ_ATTACK_JAB), SEQ_ATTACK);
    EXPECT_EQ(east->m_currentBamSequence, 0);
    EXPECT_EQ(east->SetSequence(SEQ_SHOOT), SEQ_READY);
    // Head turn twice: a random start, then 0; awakening at -1.
    UseRandom(0x4000);
    // Head turn has the random start that ready has in the other two monsters: 16384 * 4 / 32768 =
    // 2 the first time, then 0 because it is already shown.
    east->SetSequence(SEQ_HEAD_TURN);
    EXPECT_EQ(east->m_currentVidCell[1].m_currentFrame, 2);
    east->SetSequence(SEQ_HEAD_TURN);
    EXPECT_EQ(east->m_currentVidCell[1].m_currentFrame, 0);
    east->SetSequence(SEQ_AWAKE);
    EXPECT_EQ(east->m_currentVidCell[0].m_currentFrame, -1);
    EXPECT_EQ(east->m_currentVidCell[1].m_currentFrame, -1);
}

TEST_F(Pieces, QuadrantPiecesComposeAndDrawInPassesOfTheirOwn) {
    for (int g = 1; g <= 3; ++g) {
        ServeFile("PASSG" + std::to_string(g) + "1", 50, 100, 40, 90);
        ServeFile("PASSG" + std::to_string(g) + "2", 80, 120, 10, 100);
    }
    Describe(0x1030, "[general]\n[monster_quadrant]\nresref=PASS\nquadrants=2\nextend_direction=0\n"
                     "false_color=0\n");
    std::unique_ptr<Quadrant> a = Make<Quadrant>(0x1030, 0);
    ASSERT_NE(a, nullptr);
    CRect rect;
    CPoint reference;
    // The shared centre is (40, 100). To its right lie max(50 - 40, 80 - 10) = 70 pixels and below
    // it max(100 - 90, 120 - 100) = 20, which gives 110 x 120.
    a->CalculateFxRect(rect, reference, 0);
    EXPECT_EQ(reference, CPoint(40, 100));
    EXPECT_EQ(rect, CRect(0, 0, 110, 120));
    a->SetColorEffect(0, 16, 0x0000FF, 0);
    EXPECT_EQ(a->m_cells[0].GetTintColor(), 0xFFFFFFu);
    // Opaque pieces start from a cleared surface, transparent ones from a copy of the background,
    // so that there is something to blend with. The scaling option adds its own flag and leaves
    // the others alone.
    const struct {
        int nearest;
        uint8_t transparency;
        uint32_t flags;
    } cases[] = {{0, 0, CVantorix::FXPREP_CLEARFILL | 0x1u},
                 {1, 0, CVantorix::FXPREP_CLEARFILL | 0x1u | Quadrant::FLAG_NEAREST},
                 {0, 100, CVantorix::FXPREP_COPYFROMBACK | 0x2u}};
    for (const auto& c : cases) {
        m_game->m_options.m_bNearestNeighbourScaling = c.nearest;
        CRecordingView view;
        a->Render(&view, nullptr, CRect(), CPoint(300, 200), CPoint(), 0, 0xFFFFFF, CRect(), 0, 0, 0, c.transparency,
                  nullptr);
        const std::vector<CRecordingView::CCall> renders = view.Calls("FXRender");
        ASSERT_EQ(renders.size(), 2u);
        EXPECT_EQ(renders[0].flags, c.flags);
        EXPECT_EQ(renders[1].point, CPoint(10, 100));
        EXPECT_EQ(view.Calls("FXPrep")[1].reference, CPoint(10, 100));
        EXPECT_EQ(view.Calls("FXRenderClippingPolys")[1].rect, CRect(290, 100, 370, 220));
        EXPECT_EQ(renders[0].level, c.transparency);
    }
}

TEST_F(Pieces, ATenthPieceIsNamedByTheCharacterAfterNineAndLongNamesAreCut) {
    // The piece character is '1' + index, and '1' + 9 is ':', which follows '9' in ASCII.
    ServeFile("TENG19");
    ServeFile("TENG1:");
    ServeFile("LONGPREF");
    Describe(0x1040, "[general]\n[monster_quadrant]\nresref=TEN\nquadrants=10\n");
    std::unique_ptr<Quadrant> a = Make<Quadrant>(0x1040, 0);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(File(&a->m_g1VidCells[8]), "TENG19");
    EXPECT_EQ(File(&a->m_g1VidCells[9]), "TENG1:");
    // A resource name holds eight characters, so LONGPREFIX loses its end, and the group and piece
    // that would follow are lost with it. The cell then binds whatever file has the cut name.
    Describe(0x1041, "[general]\n[monster_quadrant]\nresref=LONGPREFIX\nquadrants=1\n");
    std::unique_ptr<Quadrant> b = Make<Quadrant>(0x1041, 0);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(File(b->m_g1VidCells), "LONGPREF");
}

TEST_F(Pieces, ColourRangesReachOnlyFalseColourPieces) {
    for (int g = 1; g <= 3; ++g)
        for (const char* tail : {"", "E"})
            ServeFile("FALSG" + std::to_string(g) + "1" + tail);
    Describe(0x1050, "[general]\n[monster_quadrant]\nresref=FALS\n");
    const uint8_t colours[7] = {3, 3, 3, 3, 3, 3, 3};
    std::unique_ptr<Quadrant> a = Make<Quadrant>(0x1050, 0, colours);
    ASSERT_NE(a, nullptr);
    ASSERT_TRUE(a->IsFalseColor());
    ASSERT_TRUE(a->EastPieces());
    // A ranged effect of kind 1 suppresses the piece's tint in that range, on the east pieces too.
    a->SetColorEffect(1, 2, 0x224466, 0);
    // One bit stands for one range, here 1 << 2 = 4, and clearing range 2 must take it away again.
    // With one piece per group, index 2 is the piece of G3, which is not on show yet has to carry
    // the effect too.
    EXPECT_EQ(a->m_eastCells[2].m_sPaletteAffects.suppressTints & (1 << 2), 1 << 2);
    EXPECT_EQ(a->m_cells[0].m_sPaletteAffects.suppressTints & (1 << 2), 1 << 2);
    a->ClearColorEffects(2);
    EXPECT_EQ(a->m_eastCells[2].m_sPaletteAffects.suppressTints & (1 << 2), 0);
    a->SetColorRange(4, 77);
    EXPECT_EQ(a->m_palette.m_rangeColors[4], 77);
    a->SetColorRange(16, 88);
    // Not false colour: ranges change nothing.
    Describe(0x1051, "[general]\n[monster_quadrant]\nresref=FALS\nfalse_color=0\n");
    std::unique_ptr<Quadrant> b = Make<Quadrant>(0x1051, 0, colours);
    // Colours were passed in when this monster was made, and a range is set here, yet range 4
    // stays 0: without false colour the palette is not filled, and GetAnimationPalette gives null.
    b->SetColorRange(4, 77);
    EXPECT_EQ(b->m_palette.m_rangeColors[4], 0);
    EXPECT_EQ(b->GetAnimationPalette(0), nullptr);
}
