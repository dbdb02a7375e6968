// A party member's portrait: where its picture stands, the picture chosen (the silhouette for a
// missing one or one of an unusable depth), the state icons' pictures and places, the hit-point
// colours, and the portrait drawn into a hidden window and read back (picture, hurt tint, frame).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "FixedPipelineWindow.h"
#include "ImageWriters.h"
#include "RuleTextWriters.h"
#include "SpellWriter.h"
#include "SpriteWorldTest.h"
#include "creature/citem.h"
#include "creature/cobjectmarker.h"
#include "creature/objcreature.h"
#include "game/vangame.h"
#include "script/caiaction.h"

namespace {

// Side in pixels of the square hidden window. ReadFrame and FramePixel must be given the same
// value, or a point would be looked up in the wrong row.
constexpr int SIZE = 128;
constexpr int TYPE_BMP = 1;
constexpr int TYPE_BAM = 1000;
constexpr int TYPE_ITEM = 1005;
constexpr int TYPE_SPELL = 1006;

// An icon of two cycles, each one frame of that size and colour (0x00RRGGBB), its centre at its
// top left corner.
CImageBytes IconCell(uint16_t width, uint16_t height, uint32_t colour) {
    CBamWriter bam;
    CBamFrame frame;
    frame.width = width;
    frame.height = height;
    frame.pixels = std::vector<uint8_t>(static_cast<size_t>(width) * height, 2); // 1 is the shadow entry
    const uint16_t index = bam.AddFrame(frame);
    // The second cycle lists the same frame twice, so sequence 1 has both a frame 0 and a frame 1.
    // Every palette entry gets the one colour, so the index stored in the pixels does not change
    // what is seen.
    bam.AddCycle({index}).AddCycle({index, index});
    bam.SetPalette(CPaletteColours(256, colour));
    return bam.Build();
}

// A solid bitmap of that depth (0x00RRGGBB at 24 and 32 bits; palette entry 0 at 8).
CImageBytes SolidBitmap(int32_t width, int32_t height, uint16_t bits, uint32_t colour) {
    CBmpImage image;
    image.width = width;
    image.height = height;
    image.bits = bits;
    // At 8 bits the pixels are palette indices, so they are all 0 and the colour sits in the
    // palette. At the other depths each pixel holds the colour itself.
    if (bits == 8) {
        image.palette = {colour};
        image.pixels.assign(static_cast<size_t>(width) * height, 0);
    } else {
        image.pixels.assign(static_cast<size_t>(width) * height, colour);
    }
    return CBmpWriter::Build(image);
}

// The pictures served here are red and the silhouette and fist icon blue, so a single pixel read
// back tells which of them was drawn. The member is the first to join the party and is drawn
// through slot 0.
class Portrait : public CSpriteWorldTest {
  protected:
    void ServeRuleTables() override {
        CSpriteWorldTest::ServeRuleTables();
        // Row 5 names a picture of its own, while rows 6 and 7 hold two spellings of "none". Icons
        // without any row get the table's default, "*", and so behave like row 7.
        C2DAWriter states("*", {"BAM_FILE"});
        states.Row("5", {"ICPOISON"});
        states.Row("6", {"****"});
        states.Row("7", {"*"});
        Serve2DA("StatDesc", states.Text());
        ServeImage("PORT24", TYPE_BMP, SolidBitmap(20, 30, 24, 0xFF0000));
        ServeImage("PORT8", TYPE_BMP, SolidBitmap(20, 30, 8, 0xFF0000));
        ServeImage("PORT32", TYPE_BMP, SolidBitmap(20, 30, 32, 0xFFFF0000));
        ServeImage("NOPORTLS", TYPE_BMP, SolidBitmap(20, 30, 24, 0x0000FF));
        ServeImage("IFIST", TYPE_BAM, IconCell(6, 6, 0x0000FF));
    }
    // The view passed to Serve does not own the bytes. The vector, here a temporary built by the
    // caller, lives until the call has returned.
    static void ServeBytes(const char* name, int type, const std::vector<unsigned char>& bytes) {
        Serve(name, type, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }
    void SetUp() override {
        CSpriteWorldTest::SetUp();
        // Served once the game's resource types are in place.
        CItemFile sword;
        sword.icon = "ISWORD";
        ServeBytes("SWORD", TYPE_ITEM, WriteItem(sword));
        CSpellFile spell;
        CSpellAbility ability;
        // The icon belongs to the spell's ability and has a name other than the spell's, so a test
        // can tell whether the spell was really loaded to find it.
        ability.icon = "SPWIZ1B";
        spell.abilities = {ability};
        ServeBytes("SPWIZ1", TYPE_SPELL, WriteSpell(spell));
        m_member = Creature(CPoint(4, 4), PC);
        JoinParty(m_member);
        Picture("PORT24");
        Health(100, 100);
        m_game->m_options.m_bShowCharacterHP = 0;
    }
    // The whole field is cleared first, because memcpy copies no terminator: "PORT8" written over
    // "PORT24" would otherwise read "PORT84". An empty name leaves zeros, meaning no picture. The
    // name must fit the field, as its length is not checked.
    void Picture(const char* name) {
        std::fill(std::begin(m_member->m_baseStats.m_portraitSmall), std::end(m_member->m_baseStats.m_portraitSmall),
                  0);
        std::memcpy(m_member->m_baseStats.m_portraitSmall, name, std::strlen(name));
    }
    // The two halves live in different places: the current value in the base statistics, the
    // maximum in the derived ones.
    void Health(int16_t current, int32_t maximum) {
        m_member->m_baseStats.m_hitPoints = current;
        m_member->m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_MAXHITPOINTS, maximum);
    }

    CGameSprite* m_member = nullptr;
};

} // namespace

TEST(PortraitLayout, ThePictureIsCentredOrHeldInsideTheArea) {
    struct Case {
        CSize picture;
        CRect portrait;
        CSize kept;
    };
    // The area runs from (10, 10) to (50, 70), so its centre is (30, 40). A 20 x 30 picture lies
    // at (20, 25)-(40, 55), and the portrait is one pixel larger on each side: (19, 24)-(41, 56).
    // The limits are 40 - 9 = 31 and 60 - 5 = 55; a picture that reaches one is cut to one pixel
    // less, 30 or 54.
    const Case cases[] = {
        {CSize(20, 30), CRect(19, 24, 41, 56), CSize(20, 30)}, // centred, one pixel left and up
        {CSize(31, 30), CRect(14, 24, 46, 56), CSize(30, 30)}, // as wide as the area less 9: held, 4 in
        {CSize(80, 30), CRect(14, 24, 46, 56), CSize(30, 30)},
        {CSize(20, 55), CRect(19, 12, 41, 68), CSize(20, 54)}, // as high as the area less 5: held
    };
    for (const Case& c : cases) {
        const CGameSprite::CPortraitLayout layout =
            CGameSprite::PortraitLayout(CPoint(10, 10), CSize(40, 60), c.picture);
        EXPECT_EQ(layout.portrait, c.portrait) << c.picture.cx << "x" << c.picture.cy;
        EXPECT_EQ(layout.picture, c.kept);
        // The ring of one pixel between the two rectangles is where the selection frame is drawn.
        EXPECT_EQ(layout.inner,
                  CRect(c.portrait.left + 1, c.portrait.top + 1, c.portrait.right - 1, c.portrait.bottom - 1));
    }
}

TEST(PortraitLayout, HitPointColoursFollowTheShareLeft) {
    struct Case {
        int32_t current;
        int32_t maximum;
        uint32_t colour;
    };
    // Red is the low byte here, so 0x0000FF is red and 0x00FFFF yellow. Each limit belongs to the
    // better colour: 75 is green and 74 yellow, 50 yellow and 49 orange, 25 orange and 24 red.
    // Full health is white and 0 is grey. A maximum of 0 must not be divided by, and gives white.
    for (const Case& c : {Case{0, 100, 0x808080}, Case{100, 100, 0xFFFFFF}, Case{75, 100, 0x00FA00},
                          Case{74, 100, 0x00FFFF}, Case{50, 100, 0x00FFFF}, Case{49, 100, 0x0080FF},
                          Case{25, 100, 0x0080FF}, Case{24, 100, 0x0000FF}, Case{5, 0, 0xFFFFFF}})
        EXPECT_EQ(CGameSprite::PortraitHitPointColor(c.current, c.maximum), c.colour) << c.current << "/" << c.maximum;
}

TEST(PortraitLayout, TwelveIconsFiveToARowFillThreeRowsFromTheBottom) {
    const CRect inner(20, 25, 90, 105); // 70 wide: five icons of 13 a row
    const std::vector<CPoint> places = CGameSprite::PortraitIconPlaces(12, inner);
    ASSERT_EQ(places.size(), 12u);
    // Places are top left corners of 13 x 13 icons. The first row starts at 105 - 13 = 92, the
    // next ones at 79 and 66. The fifth icon is at 20 + 4 x 13 = 72, and the twelfth is the second
    // of the third row, at 33.
    EXPECT_EQ(places[0], CPoint(20, 92));
    EXPECT_EQ(places[4], CPoint(72, 92));
    EXPECT_EQ(places[5], CPoint(20, 79));
    EXPECT_EQ(places[10], CPoint(20, 66));
    EXPECT_EQ(places[11], CPoint(33, 66));
    // Five icons need 65 pixels, yet 64 is enough. The sixth icon then starts a second row at 13 -
    // 26 = -13: places are not held inside the rectangle.
    EXPECT_EQ(CGameSprite::PortraitIconPlaces(6, CRect(0, 0, 64, 13))[5], CPoint(0, -13)) << "64 wide holds five";
}

TEST_F(Portrait, IconsWithoutTheirOwnPictureUseTheStatesSequences) {
    struct Case {
        int32_t icon;
        const char* picture;
        int32_t sequence;
    };
    // An icon with its own picture plays sequence 0 of it. The others use sequence 65 + icon of
    // STATES: icon 6 gives 71, icon 40 gives 105. Starting the sequence at -1 shows up a call that
    // leaves it unset.
    for (const Case& c : {Case{5, "ICPOISON", 0}, Case{6, "STATES", 71}, Case{7, "STATES", 72}, Case{0, "STATES", 65},
                          Case{40, "STATES", 105}}) {
        CResRef picture;
        int32_t sequence = -1;
        CGameSprite::PortraitIconPicture(c.icon, picture, sequence);
        EXPECT_EQ(picture, CResRef(c.picture)) << c.icon;
        EXPECT_EQ(sequence, c.sequence) << c.icon;
    }
}

TEST_F(Portrait, APictureOfAnUnusableDepthOrNoneGivesTheSilhouette) {
    for (const char* usable : {"PORT24", "PORT8"}) {
        Picture(usable);
        EXPECT_EQ(m_member->PortraitPicture(), CResRef(usable));
    }
    // Three ways to the same silhouette: a picture that exists but has 32 bits, a name that
    // nothing was served under, and no name.
    for (const char* unusable : {"PORT32", "NOSUCH", ""}) {
        Picture(unusable);
        EXPECT_EQ(m_member->PortraitPicture(), CResRef(CVanGame::SILHOUETTE_PORTRAIT_SM)) << unusable;
    }
    EXPECT_TRUE(CGameSprite::PortraitPictureUsable(24));
    EXPECT_TRUE(CGameSprite::PortraitPictureUsable(8));
    EXPECT_FALSE(CGameSprite::PortraitPictureUsable(16));
    EXPECT_FALSE(CGameSprite::PortraitPictureUsable(4));
}

TEST_F(Portrait, TheTintFollowsTheHurtAndTheFrameTheSelection) {
    uint32_t tint = 0;
    EXPECT_TRUE(m_member->PortraitTint(tint));
    // The resting tint has red 0x78 = 120 in the low byte, and the hurt level is added to that
    // byte alone. The sum wraps without carrying into green: 200 + 120 = 320 leaves 64, which is
    // 0x40.
    EXPECT_EQ(tint, 0x1E1E78u);
    m_member->m_bDamageIndicator = 1;
    m_member->m_nPortraitHurtLevel = 128;
    EXPECT_TRUE(m_member->PortraitTint(tint));
    EXPECT_EQ(tint, 0x1E1EF8u) << "red 128 + 120";
    m_member->m_nPortraitHurtLevel = 200;
    EXPECT_TRUE(m_member->PortraitTint(tint));
    EXPECT_EQ(tint, 0x1E1E40u) << "red (200 + 120) mod 256";
    Health(0, 100);
    EXPECT_FALSE(m_member->PortraitTint(tint)) << "no tint at 0 hit points";
    Health(100, 100);
    m_member->m_bDamageIndicator = 0;

    EXPECT_EQ(m_member->PortraitFrameColor(1), 0u);
    m_member->m_bSelected = 1;
    EXPECT_EQ(m_member->PortraitFrameColor(1), 0x00FA00u);
    m_game->m_nTimeStop = 2;
    // The green 0x00FA00 turns into a grey with all three channels alike: 250 >> 2 = 62 = 0x3E.
    EXPECT_EQ(m_member->PortraitFrameColor(1), 0x3E3E3Eu) << "greyed by the time stop: 250 >> 2";
    m_game->m_nTimeStop = 0;
}

TEST_F(Portrait, ThePictureIsDrawnWithTheTintOverTheShareLost) {
    CFixedPipelineWindow window;
    ASSERT_NO_FATAL_FAILURE(window.Open(SIZE));
    const CRect clip(0, 0, SIZE, SIZE);
    // Clears before each drawing, so a pixel left from the previous picture cannot pass for a new
    // one.
    const auto draw = [&]() {
        DrawClear();
        m_game->RenderPortrait(0, CPoint(10, 10), CSize(40, 60), 0, 0, 1, clip);
        return ReadFrame(SIZE);
    };
    const auto red = [](uint32_t pixel) { return static_cast<int>(pixel & 0xFF); };
    // The inner rectangle (20, 25)-(40, 55) holds the 20 x 30 picture.
    std::vector<uint32_t> frame = draw();
    EXPECT_GT(red(FramePixel(frame, SIZE, 30, 30)), 230);
    EXPECT_GT(red(FramePixel(frame, SIZE, 30, 52)), 230) << "unhurt: no tint";
    EXPECT_EQ(FramePixel(frame, SIZE, 10, 10), 0u) << "nothing outside the portrait";

    // At half the hit points the lower half is multiplied by the tint's red 0x78.
    Health(50, 100);
    frame = draw();
    EXPECT_GT(red(FramePixel(frame, SIZE, 30, 30)), 230);
    EXPECT_NEAR(red(FramePixel(frame, SIZE, 30, 50)), 0x78, 12);
    // Hidden hit points tint the whole height.
    m_member->m_baseStats.m_flags |= CCreatureFileHeader::FLAG_HIDE_HIT_POINTS;
    frame = draw();
    EXPECT_NEAR(red(FramePixel(frame, SIZE, 30, 30)), 0x78, 12);
    m_member->m_baseStats.m_flags &= ~CCreatureFileHeader::FLAG_HIDE_HIT_POINTS;

    // Selected on the world screen: a green frame round the picture.
    m_member->m_bSelected = 1;
    frame = draw();
    // Column 19 is the left edge of the portrait, one pixel outside the picture, so the red of the
    // picture cannot reach it.
    const uint32_t edge = FramePixel(frame, SIZE, 19, 40);
    EXPECT_GT((edge >> 8) & 0xFF, 200u) << std::hex << edge;
    EXPECT_LT(edge & 0xFF, 40u);

    // The silhouette for a picture of another depth; nothing for an empty slot.
    Picture("PORT32");
    frame = draw();
    EXPECT_GT((FramePixel(frame, SIZE, 30, 30) >> 16) & 0xFF, 200u) << "the blue silhouette";
    DrawClear();
    // The lambda above draws slot 0 only, so the empty slot is cleared, drawn and read by hand.
    m_game->RenderPortrait(3, CPoint(10, 10), CSize(40, 60), 0, 0, 1, clip);
    frame = ReadFrame(SIZE);
    EXPECT_EQ(FramePixel(frame, SIZE, 30, 30), 0u);
    window.Close();
}

TEST_F(Portrait, TheActionIconShowsTheWeaponTheItemOrTheSpellInUse) {
    auto& equipment = m_member->m_equipment;
    equipment.m_items[CGameSpriteEquipment::SLOT_WEAPON] = new CItem(CResRef("SWORD"), 1, 0, 0, 0, 0);
    // Item actions read the slot from the first integer and spell actions the name from the first
    // string. The other actions in the table leave both at their defaults.
    const auto action = [](int16_t id, int32_t slot = 0, const char* spell = "") {
        CAIAction a;
        a.m_actionId = id;
        a.m_int1 = slot;
        a.m_string1 = spell;
        return a;
    };
    struct Case {
        const char* what;
        CAIAction current;
        CAIAction queued;
        uint8_t weaponSlot;
        int32_t attacking;
        bool shown;
        const char* picture;
        uint16_t sequence;
        uint16_t frame;
    };
    const int16_t fist = CGameSpriteEquipment::SLOT_FIST;
    const int16_t weapon = CGameSpriteEquipment::SLOT_WEAPON;
    // An attack shows the selected weapon's icon at sequence 1, frame 0. Using an item shows that
    // slot's icon at frame 1, and a spell shows its ability icon at sequence 0. A member with no
    // action falls back on the queued action, then on the attack flag. Any other current action
    // hides the icon even with both of those set.
    const Case cases[] = {
        {"nothing to do", action(CAIAction::NO_ACTION), action(CAIAction::NO_ACTION), fist, 0, false, "", 0, 0},
        {"an attack with the fist", action(CAIAction::ATTACK), action(CAIAction::NO_ACTION), fist, 0, true, "IFIST", 1,
         0},
        {"a round with the sword", action(CAIAction::ATTACKONEROUND), action(CAIAction::NO_ACTION), weapon, 0, true,
         "ISWORD", 1, 0},
        {"an attack from an empty slot", action(CAIAction::ATTACKREEVALUATE), action(CAIAction::NO_ACTION),
         CGameSpriteEquipment::SLOT_SHIELD, 0, false, "", 0, 0},
        {"the sword used", action(CAIAction::USEITEM, weapon), action(CAIAction::NO_ACTION), fist, 0, true, "ISWORD", 1,
         1},
        {"an empty slot used", action(CAIAction::USEITEMPOINT, CGameSpriteEquipment::SLOT_HELMET),
         action(CAIAction::NO_ACTION), fist, 0, false, "", 0, 0},
        {"a spell cast", action(CAIAction::SPELL, 0, "SPWIZ1"), action(CAIAction::NO_ACTION), fist, 0, true, "SPWIZ1B",
         0, 0},
        {"a spell that does not load", action(CAIAction::SPELLPOINT, 0, "NOSPELL"), action(CAIAction::NO_ACTION), fist,
         0, false, "", 0, 0},
        {"idle with a queued attack", action(CAIAction::NO_ACTION), action(CAIAction::ATTACK), weapon, 0, true,
         "ISWORD", 1, 0},
        {"idle while the attack flag holds", action(CAIAction::NO_ACTION), action(CAIAction::NO_ACTION), fist, 1, true,
         "IFIST", 1, 0},
        {"another action", action(CAIAction::MOVETOPOINT), action(CAIAction::ATTACK), fist, 1, false, "", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The queue is emptied first, or the action queued by the previous case would stay at its
        // head. The list holds pointers, so each case gets its own copy on the heap.
        m_member->ClearActions(0);
        m_member->m_curAction = c.current;
        m_member->m_queuedActions.AddTail(new CAIAction(c.queued));
        equipment.m_selectedWeapon = c.weaponSlot;
        m_member->m_bAttackReevaluating = c.attacking;
        CResRef picture;
        // A value that no case expects, so an output left untouched fails the comparison. Where no
        // icon is shown the outputs are not looked at.
        uint16_t sequence = 9;
        uint16_t frame = 9;
        EXPECT_EQ(m_member->PortraitActionIcon(picture, sequence, frame), c.shown);
        if (!c.shown) continue;
        EXPECT_EQ(picture, CResRef(c.picture));
        EXPECT_EQ(sequence, c.sequence);
        EXPECT_EQ(frame, c.frame);
    }
    m_member->ClearActions(0);
    m_member->m_curAction = CAIAction();
    m_member->m_bAttackReevaluating = 0;
    equipment.m_selectedWeapon = static_cast<uint8_t>(fist);
}

TEST(PortraitActionIconBox, BigIconsAreHeldToThirtyHighOrThirtyTwoWide) {
    struct Case {
        CSize frame;
        CRect box;
    };
    const CRect clip(10, 20, 110, 120);
    // The box always hangs from the clip's top right corner, (110, 20). A picture higher than wide
    // is limited to 30 high, any other to 32 wide, and the other side shrinks in proportion.
    // Within the limits the size is kept: 20 x 25 starts at 110 - 20 = 90.
    const Case cases[] = {
        {CSize(20, 25), CRect(90, 20, 110, 45)},
        {CSize(20, 60), CRect(100, 20, 110, 50)}, // 20 x 30 / 60 = 10 wide, 30 high
        {CSize(64, 40), CRect(78, 20, 110, 40)},  // 32 wide, 40 x 32 / 64 = 20 high
        {CSize(40, 40), CRect(78, 20, 110, 52)},  // square: held by its width
        {CSize(30, 30), CRect(80, 20, 110, 50)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CGameSprite::PortraitActionIconBox(clip, c.frame), c.box) << c.frame.cx << "x" << c.frame.cy;
}

TEST_F(Portrait, TheFistIconIsDrawnAtTheTopRightOfThePicture) {
    CFixedPipelineWindow window;
    ASSERT_NO_FATAL_FAILURE(window.Open(SIZE));
    const CRect clip(0, 0, 60, 80);
    const auto draw = [&]() {
        DrawClear();
        m_member->RenderPortrait(CPoint(10, 10), CSize(40, 60), 0, 0, 1, clip, 1);
        return ReadFrame(SIZE);
    };
    // Blue is in bits 16 to 23 and red in the low byte. Low red is asked for as well, because the
    // picture beneath the icon is pure red.
    const auto blue = [](uint32_t pixel) { return ((pixel >> 16) & 0xFF) > 200 && (pixel & 0xFF) < 60; };
    // The inner rectangle (20, 25)-(40, 55): the 6 x 6 icon ends one pixel inside its right
    // edge, its top on the inner top; the clip box at the clip's top right covers it.
    const CRect box = CGameSprite::PortraitActionIconBox(clip, CSize(6, 6));
    ASSERT_EQ(box, CRect(54, 0, 60, 6));
    std::vector<uint32_t> frame = draw();
    EXPECT_FALSE(blue(FramePixel(frame, SIZE, 36, 27))) << "no action, no icon";
    m_member->m_curAction.m_actionId = CAIAction::ATTACK;
    m_member->m_equipment.m_selectedWeapon = static_cast<uint8_t>(CGameSpriteEquipment::SLOT_FIST);
    frame = draw();
    // The icon lies outside the clip box here: nothing of it shows.
    EXPECT_FALSE(blue(FramePixel(frame, SIZE, 36, 27)));
    // With the clip's corner over the picture's top right the icon shows there.
    const CRect corner(0, 25, 40, 80);
    DrawClear();
    m_member->RenderPortrait(CPoint(10, 10), CSize(40, 60), 0, 0, 1, corner, 1);
    frame = ReadFrame(SIZE);
    EXPECT_TRUE(blue(FramePixel(frame, SIZE, 36, 27))) << std::hex << FramePixel(frame, SIZE, 36, 27);
    EXPECT_FALSE(blue(FramePixel(frame, SIZE, 32, 27))) << "left of the icon";
    EXPECT_FALSE(blue(FramePixel(frame, SIZE, 36, 33))) << "below the icon";
    m_member->m_curAction = CAIAction();
    window.Close();
}
