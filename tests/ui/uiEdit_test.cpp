/*
 * Sends SDL events built in memory to a menu's edit field and checks the Lua variable it edits,
 * its cursor and the focus. Field must come first in a test: it loads and pushes the menu, fills
 * the variable and gives the field the focus, after which Type and Press pass their events through
 * Send to the menu stack. The menu's own actions report back through the Lua globals changed and
 * pressed. A test that builds a second field calls uiResetForTests in between. The text functions
 * for inserting, deleting and counting are also checked directly, without a menu.
 */
#include "ui/uiEdit.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "../video/TextFontFixture.h"
#include "MenuTest.h"
#include "app/Quorin.h"
#include "ui/uiInput.h"
#include "ui/uiMenu.h"

namespace {

constexpr int TYPE_TTF = 1034;

// Edit fields of the menu 'M' given events built in memory, with the sample's text font
// (DejaVu Sans) as "NORMAL" so that lines are laid out as they are drawn.
class EditField : public CUiTest {
  protected:
    void SetUp() override {
        CUiTest::SetUp();
        m_app = std::make_unique<CQuorin>();
        const std::vector<unsigned char>& font = texttest::DejaVuBytes();
        ASSERT_FALSE(font.empty()) << "cannot read " << texttest::DEJAVU_PATH;
        CRes* res = dimmGetResObject(CResRef("NORMAL"), TYPE_TTF, true);
        // The cast is needed because the call takes a non-const pointer. The bytes belong to the
        // vector that DejaVuBytes returns by reference, not to this fixture.
        dimmServiceFromMemory(res, const_cast<unsigned char*>(font.data()), static_cast<int>(font.size()), true, true);
        // changed must start as a number: the field's actionalt adds 1 to it, and adding to nil is
        // an error in Lua.
        Run("name = nil typed = nil changed = 0 pressed = nil");
    }
    void TearDown() override {
        // The order is the reverse of SetUp: the menus go while the application object and the
        // base fixture still exist.
        uiResetForTests();
        m_app.reset();
        CUiTest::TearDown();
    }
    // Loads an edit item named 'E' with the attributes given and focuses it.
    static uiItem* Field(const std::string& attributes, const char* text = "") {
        // The attributes land inside the edit's braces, so a test can add limits or a filter.
        // Button X spans 400 to 410, clear of the field's 0 to 300, so a press can hit one without
        // the other. Text that does not load gives nullptr, which the callers assert against.
        if (!Load("menu { name 'M' edit { name 'E' area 0 0 300 60 var 'name' text font 'NORMAL' text point 14 "
                  "actionalt \"changed = changed + 1\" " +
                  attributes + " } button { name 'X' area 400 0 10 10 action \"pressed = 'X'\" } }"))
            return nullptr;
        uiPush("M");
        // The text has to be in the variable before the focus is given, because taking the focus
        // places the cursor at the end of the text found there.
        lua_pushstring(g_lua, text);
        lua_setglobal(g_lua, "name");
        uiFocusTextEdit("E");
        return Item("M", 0);
    }
    // The event is taken by value, so a caller can change and resend its own copy. The result
    // tells whether the menus consumed the event.
    static bool Send(SDL_Event event) {
        const SDL_Rect screen = {0, 0, 1024, 768};
        return uiEventMenuStack(&event, &screen);
    }
    static bool Type(const char* text) {
        SDL_Event event{};
        event.type = SDL_TEXTINPUT;
        // snprintf cuts text that is longer than the event's fixed buffer and still terminates it.
        snprintf(event.text.text, sizeof event.text.text, "%s", text);
        return Send(event);
    }
    // Sends a key-down without any text input, so letters meant for the text go through Type
    // instead.
    static bool Press(SDL_Keycode key, uint16_t mod = 0) {
        SDL_Event event{};
        event.type = SDL_KEYDOWN;
        event.key.keysym.sym = key;
        event.key.keysym.mod = mod;
        return Send(event);
    }

    std::unique_ptr<CQuorin> m_app;
};

TEST_F(EditField, TheByteLimitStopsOneByteShort) {
    uiItem* field = Field("maxchars 10");
    ASSERT_NE(field, nullptr);
    ASSERT_TRUE(uiTextEditHasFocus());
    // Nine letters fit; the last three are refused, yet still return true and still run actionalt,
    // which is why changed reaches 12.
    for (int i = 0; i < 12; ++i)
        EXPECT_TRUE(Type("a")) << "typed text is consumed, taken or not";
    EXPECT_EQ(Global("name"), "aaaaaaaaa") << "a field of 10 takes 9 bytes";
    EXPECT_EQ(field->edit.cursor, 9);
    EXPECT_EQ(Global("changed"), "12") << "the change action runs for every letter";

    Press(SDLK_BACKSPACE);
    Press(SDLK_BACKSPACE);
    // Seven bytes are left after the two deletions, so this letter brings the text to exactly 9
    // bytes. The limit counts bytes while the cursor counts characters: 7 + 1 = 8.
    Type("\xC3\xA9"); // a letter of two bytes
    EXPECT_EQ(Global("name"), "aaaaaaa\xC3\xA9");
    Type("\xC3\xA9");
    EXPECT_EQ(Global("name"), "aaaaaaa\xC3\xA9") << "two more bytes would make 11";
    EXPECT_EQ(field->edit.cursor, 8) << "the cursor counts characters";
}

TEST_F(EditField, EditingKeysMoveAndDeleteByCharacter) {
    // The literal is split because a hex escape swallows all hex digits after it, and c and d are
    // hex digits. The text is 6 bytes but 5 characters.
    uiItem* field = Field("", "ab\xC3\xA9"
                              "cd");
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->edit.cursor, 5) << "focus from code puts the cursor at the end";
    Press(SDLK_HOME);
    Press(SDLK_BACKSPACE);
    EXPECT_EQ(Global("name"), "ab\xC3\xA9"
                              "cd")
        << "Backspace at the start changes nothing";
    Press(SDLK_LEFT);
    EXPECT_EQ(field->edit.cursor, 0);
    // Two steps from 0 put the cursor at 2, right before the two-byte letter, so Delete must
    // remove both of its bytes to leave "abcd".
    Press(SDLK_RIGHT);
    Press(SDLK_RIGHT);
    Press(SDLK_DELETE);
    EXPECT_EQ(Global("name"), "abcd") << "Delete takes the whole two-byte letter";
    Press(SDLK_END);
    EXPECT_EQ(field->edit.cursor, 4);
    Press(SDLK_RIGHT);
    EXPECT_EQ(field->edit.cursor, 4);

    // A selection made from right to left: the cursor stands at its start.
    Run("name = 'abcdefgh'");
    // The variable was replaced from outside, so the cursor and selection are set by hand to fit
    // the new text. The range from 2 up to 5 covers "cde"; afterwards equal start and end mean
    // that nothing is selected.
    field->edit.cursor = 2;
    field->edit.selectionStart = 2;
    field->edit.selectionEnd = 5;
    Press(SDLK_BACKSPACE);
    EXPECT_EQ(Global("name"), "abfgh");
    EXPECT_EQ(field->edit.cursor, 2);
    EXPECT_EQ(field->edit.selectionStart, field->edit.selectionEnd);
}

TEST_F(EditField, ReturnEndsAOneLineFieldAndBreaksTheLineOfOthers) {
    uiItem* field = Field("maxlines 1", "one");
    ASSERT_NE(field, nullptr);
    EXPECT_TRUE(Press(SDLK_RETURN));
    EXPECT_FALSE(uiTextEditHasFocus());
    // A cursor of -1 marks a field that is not being edited.
    EXPECT_EQ(field->edit.cursor, -1);
    EXPECT_EQ(Global("name"), "one");

    uiResetForTests();
    field = Field("", "one");
    ASSERT_NE(field, nullptr);
    Press(SDLK_RETURN);
    Type("two");
    EXPECT_TRUE(uiTextEditHasFocus());
    EXPECT_EQ(Global("name"), "one\ntwo");
}

TEST_F(EditField, UpInTheFirstLineIsLeftToTheMenu) {
    uiItem* field = Field("", "one\ntwo");
    ASSERT_NE(field, nullptr);
    // Field left the cursor at the end, so it is moved into the first line. The line break is
    // character 3, hence the second line starts at 4.
    field->edit.cursor = 1;
    EXPECT_FALSE(Press(SDLK_UP)) << "nothing above the first line";
    EXPECT_EQ(field->edit.cursor, 1);
    EXPECT_TRUE(Press(SDLK_DOWN));
    EXPECT_GE(field->edit.cursor, 4) << "into the second line";
    EXPECT_FALSE(Press(SDLK_DOWN)) << "nothing below the last line";
}

TEST_F(EditField, LosingTheFocusClosesAColourCommandLeftOpen) {
    struct Case {
        const char* text;
        const char* after;
    };
    // Only an opened colour without its "^-" gets one appended. A command already closed, an
    // unknown letter and a lone "^" leave the text as it was.
    const Case cases[] = {
        {"^1red", "^1red^-"}, {"^1red^- and plain", "^1red^- and plain"},
        {"plain", "plain"},   {"no ^z command", "no ^z command"}, // z is no colour of the fontcolors table
        {"^", "^"},
    };
    for (const Case& c : cases) {
        uiResetForTests();
        ASSERT_NE(Field("", c.text), nullptr);
        uiFocusTextEdit("NOSUCHFIELD");
        EXPECT_FALSE(uiTextEditHasFocus()) << "a name that is no edit field takes the focus away";
        EXPECT_EQ(Global("name"), c.after) << c.text;
    }
}

TEST_F(EditField, AKeyFilterOfZeroKeepsTheLetterOutAndLeavesTheKeyToTheMenu) {
    // The filter's result decides: 1 takes the letter, 0 refuses it and leaves the event
    // unconsumed, -1 drops it but consumes the event. It sees typed text as letter_pressed and
    // keys as key_pressed, where 120 is the code of SDLK_x.
    uiItem* field = Field("action \"return (letter_pressed == 'x' or key_pressed == 120) and 0 or "
                          "(letter_pressed == 'q' and -1 or 1)\"");
    ASSERT_NE(field, nullptr);
    EXPECT_FALSE(Type("x"));
    EXPECT_TRUE(Type("y"));
    EXPECT_TRUE(Type("q")) << "-1: consumed and ignored";
    EXPECT_EQ(Global("name"), "y");
    EXPECT_TRUE(Press(SDLK_x)) << "the menu still gets the key: its item named X takes it";
    EXPECT_EQ(Global("pressed"), "X");
    EXPECT_EQ(Global("letter_pressed"), "(none)") << "the filter's globals are cleared afterwards";
    EXPECT_TRUE(uiTextEditHasFocus());
}

TEST_F(EditField, APressOutsideTakesTheFocusAwayAndGoesOn) {
    uiItem* field = Field("", "text");
    ASSERT_NE(field, nullptr);
    SDL_Event press{};
    press.type = SDL_MOUSEBUTTONDOWN;
    press.button.button = SDL_BUTTON_LEFT;
    // 405, 5 lies in button X and outside the field.
    press.button.x = 405;
    press.button.y = 5;
    Send(press);
    EXPECT_FALSE(uiTextEditHasFocus());
    EXPECT_EQ(capture.item, Item("M", 1)) << "the press went on to the button";
    // The release repeats the position of the press, so it completes a click on the button.
    SDL_Event release = press;
    release.type = SDL_MOUSEBUTTONUP;
    Send(release);
    EXPECT_EQ(Global("pressed"), "X");
    press.button.x = 10;
    Send(press);
    EXPECT_TRUE(uiTextEditHasFocus()) << "a press in the field gives it the focus back";
    // The press starts an empty selection at the cursor it has just placed.
    EXPECT_EQ(field->edit.selectionStart, field->edit.cursor);
}

// Positions and counts are in characters. Position 3 of the first text is therefore byte 4, after
// the two-byte letter; a position equal to the length appends, while a negative or larger one
// changes nothing.
TEST(EditText, InsertionsAndDeletionsCountCharactersAndKeepTheirLimits) {
    EXPECT_EQ(inserttext("ab\xC3\xA9"
                         "c",
                         3, "X"),
              "ab\xC3\xA9"
              "Xc");
    EXPECT_EQ(inserttext("abc", 3, "X"), "abcX");
    EXPECT_EQ(inserttext("abc", 4, "X"), "abc") << "beyond the text";
    EXPECT_EQ(inserttext("abc", -1, "X"), "abc");
    const std::string full(UI_EDIT_INSERT_LIMIT, 'a');
    EXPECT_EQ(inserttext(full, 0, "b"), full) << "an insertion past 8191 bytes is dropped";
    // One byte shorter than the limit, the text has room for exactly one more.
    EXPECT_EQ(inserttext(full.substr(1), 0, "b").size(), full.size());

    EXPECT_EQ(strdel("a\xE2\x82\xAC"
                     "b",
                     1, 1),
              "ab")
        << "a three-byte sequence goes whole";
    EXPECT_EQ(strdel("a\xF0\x9F\x98\x80"
                     "b",
                     1, 1),
              "ab");
    // A count that runs past the end is cut to what is there, and a start past the end deletes
    // nothing.
    EXPECT_EQ(strdel("abc", 1, 9), "a");
    EXPECT_EQ(strdel("abc", 5, 1), "abc");
    EXPECT_EQ(strdel("a\xC3", 1, 1), "a") << "a lead byte without its continuation at the end";
    // 39999 bytes would remain after the deletion, so the result is cut to the limit.
    EXPECT_EQ(strdel(std::string(40000, 'a'), 0, 1).size(), static_cast<size_t>(UI_EDIT_TEXT_LIMIT));
    EXPECT_EQ(uiEditCharacterCount("ab\xC3\xA9\xE2\x82\xAC"), 4);
}

} // namespace

// A "password" field takes what is typed like any other but shows a star for each character;
// a field without the attribute shows its text.
TEST_F(EditField, APasswordFieldShowsAStarForEachCharacter) {
    uiItem* field = Field("password maxlines 1");
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->edit.password, 1);
    // Five bytes but four characters. No split literal is needed here, as 'o' is no hex digit.
    EXPECT_TRUE(Type("d\xc3\xb6or"));
    EXPECT_EQ(Global("name"), "d\xc3\xb6or") << "the variable holds the text";
    EXPECT_EQ(uiEditShownText(field, "d\xc3\xb6or"), "****") << "one star for the two bytes of the o";
    EXPECT_EQ(uiEditShownText(field, ""), "");
    uiResetForTests();
    uiItem* plain = Field("maxlines 1");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->edit.password, 0);
    EXPECT_EQ(uiEditShownText(plain, "door"), "door");
}
