/*
 * Tests the mouse pointer by setting cursor numbers on a CVanCursor and checking which image cell
 * the video mode then holds as its pointer. SetCursor binds the cell and its sequence, and
 * CursorUpdate then applies the pressed button, steps the animation or hides the pointer, so many
 * checks come in pairs around that call. The fixture builds an application with a windowless video
 * mode, a game session and pointer animations served from memory. The last two tests cover the
 * tooltip: the hot key prefix, the joined text, and its attachment to the pointer as an extra
 * cell.
 */
#include "ui/vancursor.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ImageWriters.h"
#include "MenuTest.h"
#include "MenuText.h"
#include "TlkWriter.h"
#include "app/ckorvanquorin.h"
#include "game/vangame.h"
#include "video/QuVideo.h"

namespace {

constexpr int TYPE_BAM = 1000;

// The cursor of a game application with a video mode (no window) and a game session; the
// pointer animations "CURSORS" (four sequences) and "CURSARW" (eight) are served from memory.
class Cursor : public CUiTest {
  protected:
    void SetUp() override {
        CUiTest::SetUp();
        m_app = std::make_unique<CKorvanQuorin>();
        m_app->m_cVideo.m_pCurrentVidMode = new CVidMode(64, 64, false, false);
        m_app->m_pObjectGame = new CVanGame;
        ServeSequences("CURSORS", 4);
        ServeSequences("CURSARW", 8);
        m_cursor = new CVanCursor; // the application's, as the game has it
        m_app->m_pObjectCursor = m_cursor;
    }
    void TearDown() override {
        // The menu system is reset while the application is still there, and the base class goes
        // last.
        uiResetForTests();
        m_app.reset();
        CUiTest::TearDown();
    }
    void ServeSequences(const char* name, int count) {
        CBamWriter bam;
        bam.SetPalette({0x00FF00, 0x000000, 0xFFFFFF});
        for (int s = 0; s < count; ++s) {
            CBamFrame frame;
            frame.width = 4;
            frame.height = 4;
            frame.pixels.assign(16, 2);
            // Each sequence has two frames, so one animation step can be seen as the frame number
            // going from 0 to 1.
            bam.AddCycle({bam.AddFrame(frame), bam.AddFrame(frame)});
        }
        // The resource is given a bare pointer to these bytes, so they are stored in the fixture
        // first. A local buffer would be gone when this function returns.
        m_bams.push_back(bam.Build());
        CRes* res = dimmGetResObject(CResRef(name), TYPE_BAM, true);
        dimmServiceFromMemory(res, m_bams.back().data(), static_cast<int>(m_bams.back().size()), false, true);
    }
    CVidMode& Mode() { return *m_app->GetVidMode(); }

    std::unique_ptr<CKorvanQuorin> m_app;
    CVanCursor* m_cursor = nullptr;
    // As the last member this is destroyed before m_app, but TearDown has by then reset the
    // application, so the bytes outlive its use of them.
    std::vector<CImageBytes> m_bams;
};

TEST_F(Cursor, TheNormalPointerShowsItsEvenSequenceAtRestAndTheOddOneWhilePressed) {
    CVanCursor& cursor = *m_cursor;
    EXPECT_EQ(cursor.m_bVisible, 0) << "disabled until initialised";
    EXPECT_EQ(cursor.m_nCurrentCursor, -1);
    cursor.Initialize();
    EXPECT_EQ(cursor.m_bVisible, 1);
    struct Case {
        int number;
        int pressed;
        int sequence;
    };
    // The sequence is the pointer number plus the pressed flag: pointer 2 shows 2 at rest and 2 +
    // 1 = 3 while the button is down.
    const Case cases[] = {{0, 0, 0}, {0, 1, 1}, {2, 0, 2}, {2, 1, 3}};
    for (const Case& c : cases) {
        cursor.SetCursor(c.number, 0, -1);
        // The flag is set after SetCursor, so the odd sequence has to come from the update.
        cursor.m_bButtonDown = c.pressed;
        cursor.CursorUpdate();
        EXPECT_EQ(Mode().GetPointer(), &cursor.m_cVidCell) << c.number;
        EXPECT_EQ(cursor.m_cVidCell.m_currentSequence, c.sequence) << c.number << " pressed " << c.pressed;
        EXPECT_EQ(cursor.m_cVidCell.m_currentFrame, 0) << "normal pointers do not animate";
        EXPECT_EQ(Mode().m_bPointerVisible, 1);
    }
    // An odd number set directly, or one the cursor does not know, is hidden at the next update.
    for (int number : {3, 47, 77}) {
        cursor.SetCursor(number, 0, -1);
        EXPECT_NE(Mode().GetPointer(), nullptr) << number;
        cursor.CursorUpdate();
        EXPECT_EQ(Mode().GetPointer(), nullptr) << number;
    }
}

TEST_F(Cursor, TheScrollArrowsShowTheSequenceOfTheirDirection) {
    // The sequences count down from 2 and wrap below 0 to 7: direction 2 gives 0, direction 3
    // gives 7, direction 6 gives 4. Sequence 3 is left over for directions outside 0 to 6.
    const int sequences[] = {2, 1, 0, 7, 6, 5, 4};
    for (int direction = 0; direction < 7; ++direction)
        EXPECT_EQ(CVanCursor::ScrollArrowSequence(direction), sequences[direction]) << direction;
    EXPECT_EQ(CVanCursor::ScrollArrowSequence(9), 3);
    EXPECT_EQ(CVanCursor::ScrollArrowSequence(-1), 3);

    CVanCursor& cursor = *m_cursor;
    cursor.Initialize();
    // Set before SetCursor, which already picks the arrow's sequence from it: the check for 3
    // comes before the first update.
    cursor.m_nScrollDirection = 9;
    cursor.SetCursor(CVanCursor::CURSOR_SCROLL, 0, -1);
    EXPECT_EQ(Mode().GetPointer(), &cursor.m_cVidCellScroll);
    EXPECT_EQ(cursor.m_cVidCellScroll.GetResRef(), CResRef("CURSARW"));
    EXPECT_EQ(cursor.m_cVidCellScroll.m_currentSequence, 3);
    cursor.CursorUpdate();
    EXPECT_EQ(cursor.m_cVidCellScroll.m_currentFrame, 1) << "the arrows animate";
}

TEST_F(Cursor, ADisabledCursorIsHiddenUnlessAModalMenuIsUp) {
    ASSERT_TRUE(Load(MenuDefinition("POPUP", "modal") + MenuDefinition("PLAIN")));
    CVanCursor& cursor = *m_cursor;
    cursor.Initialize();
    cursor.SetCursor(0, 0, -1);
    // Switched off after the pointer was set, so it is the update that has to take it away.
    cursor.m_bVisible = 0;
    uiPush("PLAIN");
    cursor.CursorUpdate();
    EXPECT_EQ(Mode().GetPointer(), nullptr);
    EXPECT_EQ(Mode().m_bPointerVisible, 0);
    uiPush("POPUP");
    // Checked before any update: the push itself puts the pointer back, although m_bVisible is
    // still 0.
    EXPECT_EQ(Mode().GetPointer(), &cursor.m_cVidCell) << "pushing a modal menu forces the plain pointer";
    cursor.CursorUpdate();
    EXPECT_EQ(Mode().GetPointer(), &cursor.m_cVidCell) << "a modal menu keeps the pointer visible";
}

TEST_F(Cursor, SettingTheSamePointerAgainOnlyResetsTheTint) {
    CVanCursor& cursor = *m_cursor;
    cursor.Initialize();
    cursor.SetCursor(0, 0, -1);
    cursor.SetGreyScale(1);
    EXPECT_EQ(cursor.m_cVidCell.GetTintColor(), CVanCursor::TINT_GREY);
    EXPECT_EQ(Mode().m_dwCursorRenderFlags & CVanCursor::RENDER_GREYSCALE, CVanCursor::RENDER_GREYSCALE);
    // Frame 1 serves as a marker. A rebind would rewind the cell to frame 0, so finding 1 later
    // shows that the cell was left alone.
    cursor.m_cVidCell.FrameSet(1);
    cursor.SetCursor(0, 0, -1);
    EXPECT_EQ(cursor.m_cVidCell.GetTintColor(), CVanCursor::TINT_NORMAL);
    EXPECT_EQ(Mode().m_dwCursorRenderFlags & CVanCursor::RENDER_GREYSCALE, 0u);
    EXPECT_EQ(cursor.m_cVidCell.m_currentFrame, 1) << "not rewound: nothing else changed";
    cursor.SetCursor(0, 1, -1);
    EXPECT_EQ(cursor.m_cVidCell.m_currentFrame, 1) << "forced, but already the pointer with that number";
    // The cursor number is the same but the pointer number changes from -1 to 5, which is enough
    // for a new binding.
    cursor.SetCursor(0, 0, 5);
    EXPECT_EQ(cursor.m_cVidCell.m_currentFrame, 0) << "another pointer number rebinds and rewinds";
    EXPECT_EQ(Mode().m_nPointerNumber, 5);
}

TEST_F(Cursor, AMissingCustomPointerFallsBackToNoIconAndThePlainPointer) {
    // The fallback animation must be there too, or the missing name below would have nothing to
    // fall back to.
    ServeSequences("NOICON", 1);
    ServeSequences("TARGET", 1);
    CVanCursor& cursor = *m_cursor;
    cursor.Initialize();
    cursor.SetCursor(2, 0, -1);
    EXPECT_EQ(cursor.SetCustomCursor(CResRef("TARGET"), 1, -1), 2) << "the pointer shown before";
    EXPECT_EQ(Mode().GetPointer(), &cursor.m_cVidCellCustom);
    EXPECT_EQ(cursor.m_nCurrentCursor, CVanCursor::CURSOR_CUSTOM);
    cursor.CursorUpdate();
    EXPECT_EQ(cursor.m_cVidCellCustom.m_currentFrame, 1) << "a flagged custom pointer animates";

    // Two things happen for an unknown name: the custom cell is bound to NOICON, while the pointer
    // shown becomes the plain cell with cursor number 0.
    cursor.SetCustomCursor(CResRef("NOSUCH"), 1, -1);
    EXPECT_EQ(cursor.m_cVidCellCustom.GetResRef(), CResRef("NOICON"));
    EXPECT_EQ(cursor.m_nCurrentCursor, 0);
    EXPECT_EQ(Mode().GetPointer(), &cursor.m_cVidCell);
}

TEST_F(Cursor, TheHotKeyPrefixNamesTheFirstBoundKey) {
    CVanGame& game = *m_app->m_pObjectGame;
    game.m_keymap.keys[0] = 32; // the space key counts as unbound
    game.m_keymap.keys[1] = SDLK_a;
    game.m_keymap.keys[2] = SDLK_b;
    game.m_keymap.modifiers[2] = 1;
    struct Case {
        uint32_t hotkeys;
        const char* text;
        unsigned short key1, key2;
        const char* prefix;
    };
    // The two keys are tried in order, and a slot that is the space key, unset or out of range is
    // passed over: 9999 then 1 gives "A : ". When neither is usable the text becomes the prefix,
    // and an empty text gives none. For 2 then 1 the first key wins and its modifier shows as
    // "CTRL-B : ". With the option off the prefix is empty.
    const Case cases[] = {
        {0, "X", 1, 2, ""},          {1, "X", 0, 1, "A : "},
        {1, "", 0xFFFF, 0xFFFF, ""}, {1, "X", 0xFFFF, 0xFFFF, "X : "},
        {1, "X", 5, 0, "X : "},      {1, "", 2, 1, "CTRL-B : "},
        {1, "", 9999, 1, "A : "},
    };
    for (const Case& c : cases) {
        game.m_options.m_bHotkeysOnToolTips = c.hotkeys;
        EXPECT_STREQ(CVanToolTip::FormatTooltipPrefix(CString(c.text), c.key1, c.key2), c.prefix)
            << c.hotkeys << " " << c.text << " " << c.key1 << " " << c.key2;
    }

    // The string table names the Ctrl key when it has engine string 0xF003A3.
    CTlkWriter tlk;
    tlk.AddText("");
    const uint32_t ctrl = tlk.AddText("Strg+");
    m_tree.WriteFile("install/dialog.tlk", tlk.Build());
    // 0x3A4 entries make 0x3A3, the Ctrl string, the last valid index. The others stay 0 and lead
    // to the blank text.
    const unsigned int remap[0x3A4] = {};
    std::vector<unsigned int> references(remap, remap + 0x3A4);
    references[0x3A3] = ctrl;
    m_app->m_cTlkTable.LoadEngineStrings(0xF00000, static_cast<unsigned int>(references.size()), references.data());
    m_app->m_cTlkTable.AddTlkFile(0, CString("install:/dialog.tlk"));
    game.m_options.m_bHotkeysOnToolTips = 1;
    // The string replaces "CTRL-" as a whole, sign included, so the result is "Strg+B" with no
    // hyphen.
    EXPECT_STREQ(CVanToolTip::FormatTooltipPrefix(CString(), 2, 0xFFFF), "Strg+B : ");
}

TEST_F(Cursor, TheTooltipTextJoinsTheReferenceAndTheText) {
    CTlkWriter tlk;
    tlk.AddText("");
    const uint32_t reference = tlk.AddText("Door");
    m_tree.WriteFile("install/dialog.tlk", tlk.Build());
    m_app->m_cTlkTable.AddTlkFile(0, CString("install:/dialog.tlk"));
    CVanToolTip& tip = m_cursor->m_cToolTip;
    const unsigned int none = 0xFFFFFFFFu;
    // The reference with all bits set stands for no string, so the text is used alone. The line
    // break appears only when both parts are present.
    tip.SetTextRef(none, CString("abc"));
    EXPECT_STREQ(tip.m_sText, "abc");
    tip.SetTextRef(reference, CString());
    EXPECT_STREQ(tip.m_sText, "Door");
    tip.SetTextRef(reference, CString("locked"));
    EXPECT_STREQ(tip.m_sText, "Door\nlocked");
    // The overload with the text first puts it in front as a prefix, with no line break between.
    tip.SetTextRef(CString("K : "), reference);
    EXPECT_STREQ(tip.m_sText, "K : Door");

    CVanGame& game = *m_app->m_pObjectGame;
    // Starts from a known pointer, so the first SetToolTip can be seen to leave the session's
    // cursor alone and the second to change it.
    game.m_nCurrentCursor = CVanGame::CURSOR_POINTER;
    m_cursor->SetToolTip(none, CString());
    EXPECT_EQ(game.m_nCurrentCursor, CVanGame::CURSOR_POINTER) << "nothing to show";
    m_cursor->SetToolTip(reference, CString());
    EXPECT_EQ(game.m_nCurrentCursor, CVanCursor::CURSOR_TOOLTIP) << "the session asks for the tooltip pointer";
    // SetToolTip only asks the session for the pointer. It is SetCursor that hangs the tooltip on
    // the video mode as an extra cell, and setting another pointer takes it off again.
    m_cursor->SetCursor(CVanCursor::CURSOR_TOOLTIP, 0, -1);
    EXPECT_EQ(Mode().m_pPointerExtraVidCell, &m_cursor->m_cToolTip);
    m_cursor->SetCursor(0, 0, -1);
    EXPECT_EQ(Mode().m_pPointerExtraVidCell, nullptr);
}

} // namespace
