// The standard monster in play: the file, group and start frame of each sequence, the facings
// and their mirroring, split files and their palettes, the orv's sleep and waking, the weapon
// overlay, colours, sounds, the frame's rectangles and the calls of its drawing.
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
#include "animation/objanimationmonster.h"
#include "creature/objcreature.h"
#include "game/cvariablehash.h"

namespace {

constexpr uint16_t WOLF = 0x7B07;  // MWLF, joint files, own colours
constexpr uint16_t TROLL = 0x7F00; // MTRO, split files
constexpr uint16_t ORV = 0x7F3D;   // MORV, joint files

// Fixture for the standard monster. Tests serve pictures from memory first, then create the
// monster through the game's factory and read its cells, group and frame directly. A picture name
// is the prefix, G1 or G2, then an optional split digit or weapon code.
class MonsterPlay : public CWorldTest {
  protected:
    // A picture of groups x 9 cycles of `frames` frames each, every frame w x h centred at (cx, cy).
    static void ServeFile(const std::string& name, int groups, int frames, uint16_t w = 10, uint16_t h = 20,
                          int16_t cx = 5, int16_t cy = 18) {
        // One frame is stored once and every cycle lists its index again, so all cycles and frames
        // look alike. A test can tell them apart by m_currentSequence and m_currentFrame, not by
        // their pixels.
        CBamWriter bam;
        CBamFrame frame;
        frame.width = w;
        frame.height = h;
        frame.centerX = cx;
        frame.centerY = cy;
        frame.pixels = std::vector<uint8_t>(static_cast<size_t>(w) * h, 2);
        const uint16_t index = bam.AddFrame(frame);
        // A group is nine cycles, one for each stored facing 0 to 8, so a cycle number is 9 *
        // group + facing. Eight groups give cycles 0 to 71; seven give 0 to 62, which just reaches
        // cast group 6 at facing 8.
        for (int cycle = 0; cycle < 9 * groups; ++cycle)
            bam.AddCycle(std::vector<uint16_t>(static_cast<size_t>(frames), index));
        bam.SetPalette(CPaletteColours(256, 0x00FFFFFF));
        const CImageBytes image = bam.Build();
        Serve(name.c_str(), BAM_TYPE, std::string(image.begin(), image.end()));
    }
    // The factory returns the base class, so the cast checks that the id led to a standard
    // monster. EXPECT is used because a fatal ASSERT cannot stand in a function that returns a
    // value. On a wrong type the object is deleted here and the caller gets null; otherwise the
    // returned pointer owns the monster.
    static std::unique_ptr<CGameAnimationTypeMonster> Make(uint16_t id, uint16_t facing = 0) {
        CGameAnimationType* made = CGameAnimationType::SetAnimationType(id, nullptr, facing);
        auto* monster = dynamic_cast<CGameAnimationTypeMonster*>(made);
        EXPECT_NE(monster, nullptr) << std::hex << id;
        if (monster == nullptr) delete made;
        return std::unique_ptr<CGameAnimationTypeMonster>(monster);
    }
    static std::string File(const CVidCell* cell) { return static_cast<const char*>(cell->GetResRef().GetResRefStr()); }
    // Puts the value among the area's variables, where the orv's death looks it up. The orv test
    // calls this twice, with 7 and then 8, and relies on the later value being the one found.
    void SetFinalFight(int value) {
        CVariable variable;
        variable.SetName("FINALFIGHT");
        variable.m_intValue = value;
        m_area->m_variables.AddKey(variable);
    }
    void ServeWolf() {
        ServeFile("MWLFG1", 8, 4);
        ServeFile("MWLFG2", 7, 4);
    }
};

} // namespace

TEST_F(MonsterPlay, EverySequenceShowsItsFileAndGroup) {
    ServeWolf();
    // Sleeping and waking share group 4 with dying, while emerging and hiding report themselves as
    // ready. No row reaches G2 group 4: it takes a weapon overlay that moves the shot there, which
    // the overlay test covers.
    const struct {
        int16_t sequence;
        int16_t shown;
        bool g2;
        uint16_t group;
    } cases[] = {
        {SEQ_WALK, SEQ_WALK, false, 0},
        {SEQ_READY, SEQ_READY, false, 1},
        {SEQ_HEAD_TURN, SEQ_HEAD_TURN, false, 2},
        {SEQ_DAMAGE, SEQ_DAMAGE, false, 3},
        {SEQ_DIE, SEQ_DIE, false, 4},
        {SEQ_TWITCH, SEQ_TWITCH, false, 5},
        {SEQ_SLEEP, SEQ_SLEEP, false, 4},
        {SEQ_AWAKE, SEQ_AWAKE, false, 4},
        {SEQ_EMERGE, SEQ_READY, false, 1},
        {SEQ_HIDE, SEQ_READY, false, 1},
        {SEQ_ATTACK_SLASH, SEQ_ATTACK, true, 0},
        {SEQ_ATTACK_BACKSLASH, SEQ_ATTACK, true, 1},
        {SEQ_ATTACK_JAB, SEQ_ATTACK, true, 2},
        {SEQ_SHOOT, SEQ_SHOOT, true, 3},
        {SEQ_CONJURE, SEQ_CONJURE, true, 5},
        {SEQ_CAST, SEQ_CAST, true, 6},
    };
    for (const auto& c : cases) {
        // A new monster for each row keeps the rows independent, since the outcome can depend on
        // what was shown before. Facing 2 makes a lost facing visible: the cast must show cycle 9
        // * 6 + 2 = 56, not 54.
        std::unique_ptr<CGameAnimationTypeMonster> wolf = Make(WOLF, 2);
        ASSERT_NE(wolf, nullptr);
        EXPECT_EQ(wolf->SetSequence(c.sequence), c.shown) << c.sequence;
        EXPECT_EQ(wolf->m_currentVidCell, c.g2 ? &wolf->m_g2VidCellBase : &wolf->m_g1VidCellBase) << c.sequence;
        EXPECT_EQ(wolf->m_currentBamSequence, c.group) << c.sequence;
        EXPECT_EQ(wolf->m_currentVidCell->m_currentSequence, 9 * c.group + 2) << c.sequence;
    }
    // A plain attack, and any number above 16, restarts the current group.
    std::unique_ptr<CGameAnimationTypeMonster> wolf = Make(WOLF, 0);
    wolf->SetSequence(SEQ_CAST);
    wolf->IncrementFrame();
    for (int16_t sequence : {SEQ_ATTACK, int16_t(17), int16_t(-1)}) {
        EXPECT_EQ(wolf->SetSequence(sequence), SEQ_ATTACK);
        EXPECT_EQ(wolf->m_currentBamSequence, 6);
        EXPECT_EQ(wolf->m_currentVidCell, &wolf->m_g2VidCellBase);
        EXPECT_EQ(wolf->m_currentVidCell->m_currentFrame, 0);
    }
}

// Facings 0 to 8 have cycles of their own; from 9 to 15 the cycle is 16 - facing, drawn mirrored,
// so 9 shows 7, 12 shows 4 and 15 shows 1. The table holds both sides of the edge between 8 and 9.
TEST_F(MonsterPlay, TheEastFacingsShowTheWestCyclesMirrored) {
    ServeWolf();
    std::unique_ptr<CGameAnimationTypeMonster> wolf = Make(WOLF, 0);
    wolf->SetSequence(SEQ_WALK);
    const struct {
        int16_t facing;
        uint16_t cycle;
        bool mirrored;
    } cases[] = {{0, 0, false}, {4, 4, false}, {8, 8, false}, {9, 7, true}, {12, 4, true}, {15, 1, true}};
    for (const auto& c : cases) {
        wolf->ChangeDirection(c.facing);
        EXPECT_EQ(wolf->m_currentVidCell->m_currentSequence, c.cycle) << c.facing;
        EXPECT_EQ(wolf->IsMirroring(), c.mirrored) << c.facing;
    }
    // In the ready group the same facings count from cycle 9.
    wolf->SetSequence(SEQ_READY);
    wolf->ChangeDirection(15);
    EXPECT_EQ(wolf->m_currentVidCell->m_currentSequence, 10);
}

// The ready sequence starts at a random frame unless the monster already stands in it.
TEST_F(MonsterPlay, ReadyStartsAtARandomFrameOnlyWhenItWasNotShown) {
    // A long cycle keeps the test steady: if the draw is even, frame 0 comes up once in 64, so
    // eight zeros in a row practically do not happen. With four frames they would come once in
    // 65536 runs.
    ServeFile("MWLFG1", 8, 64);
    ServeFile("MWLFG2", 7, 64);
    std::unique_ptr<CGameAnimationTypeMonster> wolf = Make(WOLF, 0);
    bool randomSeen = false;
    for (int attempt = 0; attempt < 8; ++attempt) {
        // Walking first makes the next ready count as newly shown. The second ready in each pass
        // finds it shown already and has to begin at 0; the step between them keeps a draw of 0
        // from passing that check by itself.
        wolf->SetSequence(SEQ_WALK);
        wolf->SetSequence(SEQ_READY);
        randomSeen = randomSeen || wolf->m_currentVidCell->m_currentFrame != 0;
        EXPECT_LT(wolf->m_currentVidCell->m_currentFrame, 64);
        wolf->IncrementFrame();
        wolf->SetSequence(SEQ_READY);
        EXPECT_EQ(wolf->m_currentVidCell->m_currentFrame, 0);
    }
    EXPECT_TRUE(randomSeen);
}

// Waking leaves the frames at -1 to be stepped backwards; stepping back wraps into the cycle
// at once, so a waking monster that is never drawn still reaches its first frame.
TEST_F(MonsterPlay, WakingStepsBackFromTheLastFrame) {
    ServeWolf();
    std::unique_ptr<CGameAnimationTypeMonster> wolf = Make(WOLF, 3);
    EXPECT_TRUE(wolf->GetAwakePlayInReverse());
    EXPECT_EQ(wolf->SetSequence(SEQ_AWAKE), SEQ_AWAKE);
    EXPECT_EQ(wolf->m_currentVidCell->m_currentFrame, -1);
    EXPECT_FALSE(wolf->IsBeginningOfSequence());
    int steps = 0;
    // The limit of 100 ends the loop if the beginning is not reached, so a mistake fails the count
    // below instead of hanging the run.
    while (!wolf->IsBeginningOfSequence() && steps < 100) {
        wolf->DecrementFrame();
        ++steps;
    }
    EXPECT_EQ(steps, 3); // 4 frames: -1 is frame 3, then 2, 1, 0
    int16_t cycle = 0;
    int16_t frame = 5;
    EXPECT_TRUE(wolf->GetCurrentSequenceAndFrame(cycle, frame));
    EXPECT_EQ(cycle, 9 * 4 + 3);
    EXPECT_EQ(frame, 0);

    // The orv wakes forward from frame 0 of its own group.
    ServeFile("MORVG1", 8, 4);
    ServeFile("MORVG2", 7, 4);
    std::unique_ptr<CGameAnimationTypeMonster> orv = Make(ORV, 0);
    EXPECT_FALSE(orv->GetAwakePlayInReverse());
    // The orv wakes in group 7, the last of the eight served, where the wolf uses group 4. As it
    // plays forward, its frame must not be left at -1.
    orv->SetSequence(SEQ_AWAKE);
    EXPECT_EQ(orv->m_currentBamSequence, 7);
    EXPECT_EQ(orv->m_currentVidCell->m_currentFrame, 0);
}

// One orv goes through all cases, because the death group is chosen anew at each SetSequence from
// the variable's current value: absent or 7 gives the lying group 6, and 8 gives the death group
// 4. Sleep ignores the variable and shows group 6 even while it is 8.
TEST_F(MonsterPlay, TheOrvDiesOnlyInTheFinalFight) {
    ServeFile("MORVG1", 8, 4);
    ServeFile("MORVG2", 7, 4);
    std::unique_ptr<CGameAnimationTypeMonster> orv = Make(ORV, 0);
    orv->SetSequence(SEQ_DIE);
    EXPECT_EQ(orv->m_currentBamSequence, 6); // no variable: it lies down
    SetFinalFight(7);
    orv->SetSequence(SEQ_DIE);
    EXPECT_EQ(orv->m_currentBamSequence, 6);
    SetFinalFight(8);
    EXPECT_EQ(orv->SetSequence(SEQ_DIE), SEQ_DIE);
    EXPECT_EQ(orv->m_currentBamSequence, 4);
    orv->SetSequence(SEQ_SLEEP);
    EXPECT_EQ(orv->m_currentBamSequence, 6);
}

// The split file is chosen by group, yet the cycle is still counted over the whole set: at facing
// 2 the cast's group 6 shows cycle 9 * 6 + 2 = 56 in MTROG26. That is why each file is served with
// all eight groups.
TEST_F(MonsterPlay, SplitFilesBindTheFileOfEachGroupAndItsPalette) {
    for (const char* name : {"MTROG1", "MTROG11", "MTROG2", "MTROG21", "MTROG26"})
        ServeFile(name, 8, 4);
    std::unique_ptr<CGameAnimationTypeMonster> troll = Make(TROLL, 2);
    const struct {
        int16_t sequence;
        const char* file;
        uint16_t cycle;
    } cases[] = {{SEQ_WALK, "MTROG11", 2},
                 {SEQ_ATTACK_SLASH, "MTROG2", 2},
                 {SEQ_ATTACK_BACKSLASH, "MTROG21", 11},
                 {SEQ_CAST, "MTROG26", 56},
                 {SEQ_READY, "MTROG1", 11}};
    for (const auto& c : cases) {
        troll->SetSequence(c.sequence);
        EXPECT_EQ(File(troll->m_currentVidCell), c.file) << c.sequence;
        EXPECT_EQ(troll->m_currentVidCell->m_currentSequence, c.cycle) << c.sequence;
    }
    // The fire elemental's palettes follow the file group.
    for (const char* name : {"MFIEG1B", "MFIEG2B"}) {
        CBmpImage image;
        image.width = image.height = 2;
        image.bits = 8;
        image.pixels = {0, 1, 1, 0};
        image.palette = CPaletteColours(256, 0x00FF8000);
        const CImageBytes bytes = CBmpWriter::Build(image);
        Serve(name, 1, std::string(bytes.begin(), bytes.end()));
    }
    std::unique_ptr<CGameAnimationTypeMonster> fire = Make(0x7312, 0);
    ASSERT_NE(fire, nullptr);
    fire->SetSequence(SEQ_WALK);
    EXPECT_EQ(fire->m_newPalette.GetResRef(), CResRef("MFIEG1B"));
    // No pictures are served for this monster, yet its palette has to follow the move from G1 to
    // G2.
    fire->SetSequence(SEQ_ATTACK_JAB);
    EXPECT_EQ(fire->m_newPalette.GetResRef(), CResRef("MFIEG2B"));
}

TEST_F(MonsterPlay, TheWeaponOverlayStepsWithTheBodyAndSetsTheShot) {
    ServeWolf();
    ServeFile("MWLFG1SW", 8, 4);
    ServeFile("MWLFG2SW", 7, 4);
    std::unique_ptr<CGameAnimationTypeMonster> wolf = Make(WOLF, 13);
    wolf->SetSequence(SEQ_WALK);
    // The body is moved to frame 1 before the overlay exists, so the overlay has to join at the
    // body's frame and not at 0.
    wolf->IncrementFrame();
    // The fourth and sixth values tell this array from bow below: this one moves the shot to group
    // 4 and split file '4', the other to 3 and '3'.
    const uint16_t sling[6] = {34, 33, 33, 0, 0, 1};
    EXPECT_TRUE(wolf->EquipWeaponOverlay("SW", nullptr, sling));
    ASSERT_NE(wolf->m_currentVidCellWeapon, nullptr);
    EXPECT_EQ(wolf->m_currentVidCellWeapon, &wolf->m_g1VidCellWeaponBase);
    EXPECT_EQ(wolf->m_currentVidCellWeapon->m_currentSequence, 3);
    EXPECT_EQ(wolf->m_currentVidCellWeapon->m_currentFrame, 1);
    EXPECT_EQ(wolf->m_currentShootSequence, 4);
    EXPECT_EQ(wolf->m_currentShootSplit, '4');
    wolf->IncrementFrame();
    EXPECT_EQ(wolf->m_currentVidCellWeapon->m_currentFrame, wolf->m_currentVidCell->m_currentFrame);
    // The shot's group comes from m_currentShootSequence, so the sling's 4 shows where a wolf
    // without a weapon has 3. The overlay changes from its G1 to its G2 cell along with the body.
    wolf->SetSequence(SEQ_SHOOT);
    EXPECT_EQ(wolf->m_currentBamSequence, 4);
    EXPECT_EQ(wolf->m_currentVidCellWeapon, &wolf->m_g2VidCellWeaponBase);
    CString body, weapon, shield, helmet;
    EXPECT_TRUE(wolf->GetCurrentResRef(body, weapon, shield, helmet));
    EXPECT_EQ(std::string(weapon), "MWLFG2SW");
    // Dying hides the overlay; it stays equipped.
    wolf->SetSequence(SEQ_DIE);
    EXPECT_EQ(wolf->m_bRenderWeapons, 0);
    // A code without its files removes the overlay and keeps the shot.
    const uint16_t bow[6] = {34, 33, 33, 1, 0, 0};
    // A failed call still drops the old overlay, but leaves the shot as the sling set it. The same
    // bow array takes effect in the next call, where the files are found.
    EXPECT_FALSE(wolf->EquipWeaponOverlay("XX", nullptr, bow));
    EXPECT_EQ(wolf->m_currentVidCellWeapon, nullptr);
    EXPECT_EQ(wolf->m_currentShootSequence, 4);
    EXPECT_EQ(wolf->m_currentShootSplit, '4');
    EXPECT_TRUE(wolf->EquipWeaponOverlay("SW", nullptr, bow));
    EXPECT_EQ(wolf->m_currentShootSequence, 3);
    EXPECT_EQ(wolf->m_currentShootSplit, '3');
    EXPECT_FALSE(wolf->EquipWeaponOverlay("", nullptr, bow));
    EXPECT_EQ(wolf->m_currentVidCellWeapon, nullptr);
}

// The orv's attack draw.
TEST_F(MonsterPlay, TheOrvDrawsOneOfItsAttackMoves) {
    // The draw w is passed in, so the edges can be tested without chance. Of 100 values, 25 go to
    // each of the three blows, 13 (75 to 87) to shot 3 and 12 (88 to 99) to shot 4. The blows must
    // leave group and split as they came in.
    const struct {
        int w;
        int16_t sequence;
        int16_t group;
        char split;
    } cases[] = {{0, SEQ_ATTACK_SLASH, -1, 0},      {24, SEQ_ATTACK_SLASH, -1, 0},
                 {25, SEQ_ATTACK_BACKSLASH, -1, 0}, {49, SEQ_ATTACK_BACKSLASH, -1, 0},
                 {50, SEQ_ATTACK_JAB, -1, 0},       {74, SEQ_ATTACK_JAB, -1, 0},
                 {75, SEQ_SHOOT, 3, '3'},           {87, SEQ_SHOOT, 3, '3'},
                 {88, SEQ_SHOOT, 4, '4'},           {99, SEQ_SHOOT, 4, '4'}};
    for (const auto& c : cases) {
        int16_t group = -1;
        char split = 0;
        EXPECT_EQ(CGameSprite::OrvAttack(c.w, group, split), c.sequence) << c.w;
        EXPECT_EQ(group, c.group) << c.w;
        EXPECT_EQ(split, c.split) << c.w;
    }
}

TEST_F(MonsterPlay, WalkingAndReadySounds) {
    // All calls share this buffer, so each result is compared or copied before the next call can
    // overwrite it.
    char buffer[CGameAnimationType::SOUND_NAME_SIZE] = {};
    std::unique_ptr<CGameAnimationTypeMonster> hum = Make(0x7F2D, 0);
    EXPECT_STREQ(hum->GetSndWalk(buffer, 1), "WAL_PS");
    EXPECT_STREQ(hum->GetSndReady(buffer), "WAL_PS");
    EXPECT_STREQ(Make(0x7F03, 0)->GetSndReady(buffer), "WAL_PS");
    EXPECT_STREQ(Make(0x7F25, 0)->GetSndReady(buffer), "");
    EXPECT_STREQ(Make(0x7F25, 0)->GetSndWalk(buffer, 1), "");
    // The terrain table: a code without a sound keeps the walking sound (null).
    std::unique_ptr<CGameAnimationTypeMonster> dopple = Make(0x7502, 0);
    EXPECT_EQ(dopple->GetSndWalk(buffer, 8), nullptr);
    const char* grass = dopple->GetSndWalk(buffer, 6);
    ASSERT_NE(grass, nullptr);
    EXPECT_EQ(std::string(grass).substr(0, 6), "WAL_01");
    // Four variants: a, b, c or none, each possible.
    std::set<std::string> names;
    std::unique_ptr<CGameAnimationTypeMonster> wolf = Make(WOLF, 0);
    std::unique_ptr<CGameAnimationTypeMonster> common = Make(0x7002, 0);
    // With four equally likely variants, the chance that a given one is missing after 200 draws is
    // 0.75 to the power of 200, practically zero. The set must equal the expected one, so an
    // unknown name fails as well.
    for (int draw = 0; draw < 200; ++draw)
        names.insert(common->GetSndWalk(buffer, 0));
    EXPECT_EQ(names, (std::set<std::string>{"WAL_30", "WAL_30a", "WAL_30b", "WAL_30c"}));
    EXPECT_STREQ(wolf->GetSndWalk(buffer, 0), "WAL_31");
}

TEST_F(MonsterPlay, ColourRangesReachTheirLayerOnly) {
    ServeWolf();
    ServeFile("MWLFG1SW", 8, 4);
    ServeFile("MWLFG2SW", 7, 4);
    std::unique_ptr<CGameAnimationTypeMonster> wolf = Make(WOLF, 0);
    wolf->SetColorEffect(0, CGameAnimationType::RANGE_WEAPON + 1, 0x112233, 1);
    EXPECT_NE(wolf->m_g1VidCellWeaponBase.GetTintColor(), 0x112233u); // no overlay yet
    ASSERT_TRUE(wolf->EquipWeaponOverlay("SW", nullptr, nullptr));
    wolf->SetColorEffect(0, CGameAnimationType::RANGE_WEAPON + 1, 0x112233, 1);
    // The effect goes to the G1 and the G2 cell alike; otherwise the tint would vanish when a
    // sequence changes the file.
    EXPECT_EQ(wolf->m_g1VidCellWeaponBase.GetTintColor(), 0x112233u);
    EXPECT_EQ(wolf->m_g2VidCellWeaponBase.GetTintColor(), 0x112233u);
    EXPECT_NE(wolf->m_g1VidCellBase.GetTintColor(), 0x112233u);
    wolf->SetColorEffect(0, 2, 0x445566, 1);
    EXPECT_EQ(wolf->m_g1VidCellBase.GetTintColor(), 0x445566u);
    EXPECT_EQ(wolf->m_g2VidCellBase.GetTintColor(), 0x445566u);
    wolf->SetColorEffect(0, CGameAnimationType::RANGE_SHIELD, 0x778899, 1);
    EXPECT_EQ(wolf->m_g1VidCellBase.GetTintColor(), 0x445566u);
    EXPECT_EQ(wolf->m_g1VidCellWeaponBase.GetTintColor(), 0x112233u);
    wolf->ClearColorEffectsAll();
    EXPECT_EQ(wolf->m_g1VidCellBase.GetTintColor(), 0xFFFFFFu);
    EXPECT_EQ(wolf->m_g2VidCellWeaponBase.GetTintColor(), 0xFFFFFFu);
    // The wolf keeps its own colours: it gives no palette; a false-colour monster does.
    EXPECT_EQ(wolf->GetAnimationPalette(0), nullptr);
    std::unique_ptr<CGameAnimationTypeMonster> coloured = Make(0x7002, 0);
    EXPECT_EQ(coloured->GetAnimationPalette(0), &coloured->m_palette);
    EXPECT_EQ(coloured->GetAnimationPalette(CGameAnimationType::RANGE_WEAPON), nullptr);
}

// The rectangle holds body and weapon around the larger centre, grown by 2 and moved by 1.
TEST_F(MonsterPlay, TheFrameRectangleHoldsBodyAndWeapon) {
    ServeWolf();
    ServeFile("MWLFG1SW", 8, 4, 16, 8, 12, 4);
    ServeFile("MWLFG2SW", 7, 4, 16, 8, 12, 4);
    std::unique_ptr<CGameAnimationTypeMonster> wolf = Make(WOLF, 0);
    wolf->SetSequence(SEQ_WALK);
    CRect rect;
    CPoint reference;
    wolf->CalculateFxRect(rect, reference, 0);
    // For the body alone, the 10 x 20 frame with centre (5, 18) becomes 12 x 22 with the point (6,
    // 19). The height offset is the body's plain height of 20.
    EXPECT_EQ(rect, CRect(0, 0, 12, 22));
    EXPECT_EQ(reference, CPoint(6, 19));
    EXPECT_EQ(wolf->m_heightOffset, 20);
    wolf->EquipWeaponOverlay("SW", nullptr, nullptr);
    wolf->CalculateFxRect(rect, reference, 0);
    // The larger centre is now (12, 18). To its right lie max(10 - 5, 16 - 12) = 5 pixels and
    // below it max(20 - 18, 8 - 4) = 4, so the union is 17 x 22, grown to 19 x 24.
    EXPECT_EQ(rect, CRect(0, 0, 19, 24));
    EXPECT_EQ(reference, CPoint(13, 19));
    // Mirrored, the frame lies to the right of the point.
    CRect bounds;
    wolf->CalculateGCBoundsRect(bounds, CPoint(100, 200), CPoint(13, 19), -5, 19, 24);
    EXPECT_EQ(bounds, CRect(87, 176, 106, 200));
    wolf->ChangeDirection(12);
    // Mirrored, the point is measured from the right edge: left is 100 - (19 - 13) = 94 instead of
    // 100 - 13 = 87. The top is 200 - 19 - 5 = 176 both times.
    wolf->CalculateGCBoundsRect(bounds, CPoint(100, 200), CPoint(13, 19), -5, 19, 24);
    EXPECT_EQ(bounds, CRect(94, 176, 113, 200));
}

class MonsterDrawing : public MonsterPlay {
  protected:
    void SetUp() override {
        MonsterPlay::SetUp();
        ServeWolf();
        ServeFile("MWLFG1SW", 8, 4);
        ServeFile("MWLFG2SW", 7, 4);
        m_wolf = Make(WOLF, 0);
        m_wolf->SetSequence(SEQ_WALK);
    }
    // Clears the record first, so each check sees the calls of a single draw. The rectangles are
    // set by hand and agree with each other: the bounds start at 100 - 8 = 92 and 200 - 25 = 175
    // and are 20 wide and 30 high.
    void Draw(uint32_t flags = CGameSprite::RENDER_TINTED, uint32_t tint = 0xFFFFFF, int posZ = 0,
              uint8_t transparency = 0) {
        m_view.m_calls.clear();
        m_wolf->Render(&m_view, nullptr, CRect(0, 0, 20, 30), CPoint(100, 200), CPoint(8, 25), flags, tint,
                       CRect(92, 175, 112, 205), 0, 0, posZ, transparency, nullptr);
    }
    uint32_t PrepFlags() const { return m_view.Calls("FXPrep").at(0).flags; }
    std::unique_ptr<CGameAnimationTypeMonster> m_wolf;
    CRecordingView m_view;
};

TEST_F(MonsterDrawing, TheCallsComeInOrderWithTheirFlags) {
    Draw();
    EXPECT_EQ(m_view.Names(), (std::vector<std::string>{"FXPrep", "FXLock", "FXRender", "FXRenderClippingPolys",
                                                        "FXUnlock", "FXBltFromClipped"}));
    // From here one state changes at a time: mirroring adds 0x10, SetBrightest swaps 0x30000 for
    // 0x8, and SetBrightestDesired alone swaps it for 0x2200.
    EXPECT_EQ(PrepFlags(), 0x30000u | 0x80u | 0x4u);
    const CRecordingView::CCall blit = m_view.Calls("FXBltFromClipped").at(0);
    EXPECT_EQ(blit.point, CPoint(100, 200));
    EXPECT_EQ(blit.rect, CRect(1, 1, 19, 29)); // the rectangle shrunk for the blit
    EXPECT_FALSE(m_view.Calls("FXUnlock").at(0).filled);
    m_wolf->ChangeDirection(12);
    Draw();
    EXPECT_EQ(PrepFlags(), 0x30000u | 0x80u | 0x4u | 0x10u);
    m_wolf->ChangeDirection(0);
    m_wolf->SetBrightest(1);
    Draw();
    EXPECT_EQ(PrepFlags(), 0x80u | 0x4u | 0x8u);
    m_wolf->SetBrightest(0);
    m_wolf->SetBrightestDesired(1);
    Draw();
    EXPECT_EQ(PrepFlags(), 0x80u | 0x4u | 0x2200u);
    // A lock that fails draws nothing.
    m_view.m_lockSucceeds = false;
    Draw();
    // There is no surface to draw on or release after a failed lock, so neither the unlock nor the
    // blit may follow.
    EXPECT_EQ(m_view.Names(), (std::vector<std::string>{"FXPrep", "FXLock"}));
}

TEST_F(MonsterDrawing, TheLightDarkensTheFrameForTheDrawOnly) {
    // Colours are 0x00BBGGRR. With T = 0x80 = 128, green gives 128 - (255 - 240) = 113 = 0x71 and
    // blue 128 - (255 - 192) = 65 = 0x41, hence 0x00417100. The cell must get its own tint back,
    // or the monster would darken with each draw.
    m_wolf->m_g1VidCellBase.SetTintColor(0x00808080);
    Draw(CGameSprite::RENDER_TINTED, 0x00C0F010);
    // Per byte max(0, T - (255 - tint)): red 0x10 gives 0, green 0xF0 113, blue 0xC0 65.
    EXPECT_EQ(m_view.Calls("FXRender").at(0).tint, 0x00417100u);
    EXPECT_EQ(m_wolf->m_g1VidCellBase.GetTintColor(), 0x00808080u);
    // An animation that makes its own light keeps its tint.
    m_wolf->m_lightSource = 1;
    Draw(CGameSprite::RENDER_TINTED, 0x00C0F010);
    EXPECT_EQ(m_view.Calls("FXRender").at(0).tint, 0x00808080u);
    EXPECT_EQ(PrepFlags() & 0x30000u, 0u);
}

TEST_F(MonsterDrawing, HeightShiftsTheFrameButNotTheWalls) {
    Draw(CGameSprite::RENDER_TINTED, 0xFFFFFF, -30);
    // The picture moves with the height, to 200 - 30 = 170. The walls keep the ground point and
    // get the height as their level, and their bounds move the other way by 30: 175 becomes 205
    // and 205 becomes 235.
    EXPECT_EQ(m_view.Calls("FXPrep").at(0).point, CPoint(100, 170));
    const CRecordingView::CCall walls = m_view.Calls("FXRenderClippingPolys").at(0);
    EXPECT_EQ(walls.point, CPoint(100, 200));
    EXPECT_EQ(walls.level, -30);
    EXPECT_EQ(walls.rect, CRect(92, 205, 112, 235));
}

TEST_F(MonsterDrawing, TranslucencyAndTransparencyLevels) {
    // The level is 128 + transparency / 2 with the fraction dropped: 1 gives 128, 128 gives 192
    // and 254 gives 255. The top value 255 is an exception and gives 256, where the formula would
    // give 255.
    const struct {
        uint8_t transparency;
        int level;
    } translucent[] = {{0, 128}, {1, 128}, {128, 192}, {254, 255}, {255, 256}};
    m_wolf->m_bTranslucent = 1;
    for (const auto& c : translucent) {
        Draw(0, 0xFFFFFF, 0, c.transparency);
        EXPECT_EQ(m_view.Calls("FXRender").at(0).level, c.level) << int(c.transparency);
        EXPECT_NE(PrepFlags() & 0x2u, 0u);
    }
    m_wolf->m_bTranslucent = 0;
    Draw(0, 0xFFFFFF, 0, 100);
    EXPECT_EQ(m_view.Calls("FXRender").at(0).level, 100);
    EXPECT_NE(PrepFlags() & 0x2u, 0u);
    // With a glow the body and glow are drawn opaque, the glow and weapon brightest.
    m_wolf->m_bGlow = 1;
    // The glow cell is bound by hand to the body's own file, and the current pointer has to be set
    // as well. The walking sequence is set once all layers are in place.
    m_wolf->m_g1VidCellGlowBase.SetResRef(CResRef("MWLFG1"));
    m_wolf->m_currentVidCellGlowBase = &m_wolf->m_g1VidCellGlowBase;
    m_wolf->EquipWeaponOverlay("SW", nullptr, nullptr);
    m_wolf->SetSequence(SEQ_WALK);
    Draw(0, 0xFFFFFF, 0, 100);
    const std::vector<CRecordingView::CCall> renders = m_view.Calls("FXRender");
    ASSERT_EQ(renders.size(), 3u);
    EXPECT_EQ(renders[0].cell, &m_wolf->m_g1VidCellBase);
    EXPECT_EQ(renders[1].cell, &m_wolf->m_g1VidCellGlowBase);
    EXPECT_EQ(renders[2].cell, &m_wolf->m_g1VidCellWeaponBase);
    // The level is 0 although the draw passed 100: the glow overrides the transparency.
    for (const auto& render : renders)
        EXPECT_EQ(render.level, 0);
    EXPECT_EQ(renders[0].flags & 0x8u, 0u);
    EXPECT_NE(renders[1].flags & 0x8u, 0u);
    EXPECT_NE(renders[2].flags & 0x8u, 0u);
    EXPECT_EQ(PrepFlags() & 0x2u, 0u);
}
