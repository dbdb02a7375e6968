// The inventory's weight readout drawn into a window and read back as pixels: the digit font's
// colour follows the load, the limit stays in the plain font, and nothing leaves the item's
// rectangle.
#include "CastTest.h"
#include "FixedPipelineWindow.h"
#include "ImageWriters.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "creature/citem.h"
#include "screens/vanscreeninventory.h"

namespace {

constexpr int WINDOW = 64;
constexpr int BAM = 1000;
// The colours of the fonts and the background, 0xRRGGBB as the palette holds them.
constexpr uint32_t PLAIN = 0xFF0000, NEAR_LIMIT = 0x00FF00, OVER_LIMIT = 0x0000FF, BACK = 0x404040;

std::string_view Bytes(const std::vector<unsigned char>& bytes) {
    return std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

class InventoryDrawing : public CCastTest {
  protected:
    void SetUp() override {
        CCastTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(m_window.Open(WINDOW));
        ServeFont("NUMBER", PLAIN);
        ServeFont("NUMBER2", NEAR_LIMIT);
        ServeFont("NUMBER3", OVER_LIMIT);
        CBamWriter back;
        CPaletteColours palette(256, 0);
        palette[1] = BACK;
        back.SetPalette(palette);
        const uint16_t frame = back.AddFrame(Solid(40, 20));
        back.AddCycle({frame, frame});
        Serve("CONTBACK", BAM, Bytes(back.Build()));
        // A limit of 100 for every strength.
        std::string strength = "2DA V1.0\n0\nTO_HIT DAMAGE BEND WEIGHT\n";
        for (int value = 0; value <= 25; ++value)
            strength += std::to_string(value) + " 0 0 0 100\n";
        m_game->m_ruleTables.m_strengthModifiers.LoadText(strength.data(), strength.size());
        CItemFile stone;
        stone.type = 34;
        stone.weight = 1;
        stone.maxStack = 1000;
        ServeItemFile("STONE", stone);
        m_member = Creature(CPoint(2, 2), PC);
        JoinParty(m_member);
        m_screen.m_nSelectedCharacter = 0;
    }
    void TearDown() override {
        m_window.Close();
        CCastTest::TearDown();
    }
    static CBamFrame Solid(int width, int height) {
        CBamFrame frame;
        frame.width = static_cast<uint16_t>(width);
        frame.height = static_cast<uint16_t>(height);
        frame.pixels.assign(static_cast<size_t>(width * height), 1);
        return frame;
    }
    // Digits 3 wide and 5 high, the unit sign 2 x 5 (a font without it ends at the digit 9).
    static void ServeFont(const char* name, uint32_t colour, bool unitSign = true) {
        CBamWriter font;
        CPaletteColours palette(256, 0);
        palette[1] = colour;
        font.SetPalette(palette);
        std::vector<uint16_t> frames;
        for (int frame = 0; frame <= (unitSign ? 10 : 9); ++frame)
            frames.push_back(font.AddFrame(Solid(frame == 10 ? 2 : 3, 5)));
        font.AddCycle(frames);
        Serve(name, BAM, Bytes(font.Build()));
    }
    // The stones carried: each weighs 1.
    void Carry(uint16_t stones) {
        delete m_member->m_equipment.m_items[18];
        m_member->m_equipment.m_items[18] = new CItem(CResRef("STONE"), stones, 0, 0, 0, CItem::FLAG_IDENTIFIED);
        m_member->m_equipment.m_items[18]->m_useCount1 = stones;
    }
    std::vector<uint32_t> Draw() {
        DrawClear();
        m_screen.RenderEncumbrance(CPoint(4, 10), CRect(4, 10, 60, 40));
        return ReadFrame(WINDOW);
    }
    // The colour of a pixel as 0xRRGGBB.
    static uint32_t At(const std::vector<uint32_t>& frame, int x, int y) {
        const uint32_t pixel = FramePixel(frame, WINDOW, x, y);
        return (pixel & 0xFF) << 16 | (pixel & 0xFF00) | (pixel >> 16 & 0xFF);
    }

    CFixedPipelineWindow m_window;
    CScreenInventory m_screen;
    CGameSprite* m_member = nullptr;
};

TEST_F(InventoryDrawing, TheWeightsDigitsTakeTheColourOfTheLoadAndTheLimitStaysPlain) {
    const struct {
        uint16_t weight;
        uint32_t colour;
    } cases[] = {{80, PLAIN}, {81, NEAR_LIMIT}, {101, OVER_LIMIT}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.weight);
        Carry(c.weight);
        ASSERT_EQ(m_member->GetCarriedWeight(), c.weight);
        ASSERT_EQ(m_member->GetMaxEncumbrance(), 100);
        const std::vector<uint32_t> frame = Draw();
        // The weight from (6, 12): two or three digits 3 wide, then the unit sign.
        EXPECT_EQ(At(frame, 6, 12), c.colour);
        EXPECT_EQ(At(frame, 9, 16), c.colour);
        // The limit "100" ends 2 inside the right edge: its unit sign at 56..57, its digits
        // before it, rows 33..37.
        EXPECT_EQ(At(frame, 56, 35), PLAIN);
        EXPECT_EQ(At(frame, 47, 35), PLAIN);
        // The background between them, centred: 40 x 20 at (12, 15).
        EXPECT_EQ(At(frame, 30, 25), BACK);
        // Nothing outside the item.
        EXPECT_EQ(At(frame, 2, 12), 0u);
        EXPECT_EQ(At(frame, 61, 35), 0u);
    }
}

TEST_F(InventoryDrawing, AFontWithoutTheUnitSignDrawsNoDigitInItsPlaceAndKeepsTheLimitInside) {
    ServeFont("NUMBER", PLAIN, false);
    Carry(80);
    const std::vector<uint32_t> frame = Draw();
    // "80" at 6..11, rows 12..16; where the sign would follow, nothing (no digit wrapped round).
    EXPECT_EQ(At(frame, 6, 12), PLAIN);
    EXPECT_EQ(At(frame, 10, 12), PLAIN);
    EXPECT_EQ(At(frame, 13, 12), 0u);
    // The limit "100" stands as high as its digits above the bottom edge (rows 33..37) and ends
    // 2 inside the right edge, whole.
    EXPECT_EQ(At(frame, 57, 33), PLAIN);
    EXPECT_EQ(At(frame, 57, 37), PLAIN);
    EXPECT_EQ(At(frame, 50, 35), PLAIN);
}

TEST_F(InventoryDrawing, WithoutItsCharacterTheReadoutDrawsNothing) {
    m_screen.m_nSelectedCharacter = 3;
    const std::vector<uint32_t> frame = Draw();
    for (uint32_t pixel : frame)
        ASSERT_EQ(pixel & 0xFFFFFF, 0u);
}

} // namespace
