/*
 * Feeds small menu texts to the parser and checks the menus, items, Lua handles, log lines and
 * message boxes that come out. Load takes a text through parsing to the sorted menus array, where
 * findMenu looks up by name, panel and state, and Item picks an item by its place in the menu's
 * list. Expressions are compiled during Load but run later through the uiVariantAs and uiExecLua
 * calls, so a test may set the Lua globals they read after loading. A CLogCapture has to exist
 * before the Load whose messages it should hold. Load returns true even for texts with errors, so
 * the tests of bad input look at the log and at which menus survived.
 */
#include "ui/uiParse.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>

#include "LogCapture.h"
#include "MenuTest.h"
#include "MenuText.h"
#include "app/QuorinLua.h"

namespace {

using MenuLanguage = CUiTest;

// The syntax errors a text logs, in order.
std::vector<std::string> SyntaxErrors(const CLogCapture& log) {
    std::vector<std::string> errors;
    for (const std::string& line : log.Lines()) {
        // rfind with position 0 looks at the start of the line only, so this is a prefix test; a
        // line that merely quotes the message further on is not counted.
        if (line.rfind("Invalid token in menu: ", 0) == 0) errors.push_back(line);
    }
    return errors;
}

TEST_F(MenuLanguage, KeywordsMatchInAnyLetterCaseAndTransparentIsUseAlpha) {
    ASSERT_TRUE(Load("MENU { NAME 'A' IgnoreEsc LABEL { AREA 1 2 3 4 transparent 1 } }\n"
                     "menu { name 'B' ignoreesc label { area 1 2 3 4 UseAlpha 2 } }\n"
                     "Menu { Name 'C' label { area 1 2 3 4 } }"));
    EXPECT_EQ(menuCount, 3);
    EXPECT_EQ(findMenu("A", 0, 0)->ignoreEsc, 1);
    EXPECT_EQ(findMenu("B", 0, 0)->ignoreEsc, 1);
    EXPECT_EQ(findMenu("C", 0, 0)->ignoreEsc, 0);
    EXPECT_EQ(uiVariantAsInt(Item("A", 0)->useAlpha), 1);
    EXPECT_EQ(uiVariantAsInt(Item("B", 0)->useAlpha), 2);
    // The second argument is the length of the word. Both spellings give one terminal, which is
    // why the grammar and the item need just the single field useAlpha.
    EXPECT_EQ(uiKeywordTerminal("TRANSPARENT", 11), uiKeywordTerminal("usealpha", 8));
    EXPECT_EQ(uiKeywordTerminal("name", 4), uiKeywordTerminal("NAME", 4));
    // The whole word has to match: "nameless" starts with the keyword "name" and still gives -1,
    // the result for a word that is no keyword.
    EXPECT_EQ(uiKeywordTerminal("nameless", 8), -1);
}

TEST_F(MenuLanguage, BareWordsAreStringsAndAnUnderscoreSplitsThem) {
    CLogCapture log;
    ASSERT_TRUE(Load("menu { name MYMENU label { area 0 0 1 1 } }\n"
                     "menu { name 'quoted words' label { area 0 0 1 1 } }\n"
                     "menu { name my_box label { area 0 0 1 1 } }"));
    // The menu was written as MYMENU, so this lookup also shows that findMenu ignores letter case.
    EXPECT_NE(findMenu("mymenu", 0, 0), nullptr);
    EXPECT_NE(findMenu("quoted words", 0, 0), nullptr);
    EXPECT_NE(findMenu("my", 0, 0), nullptr) << "the name is the word before the underscore";
    // In "menu { name my_box", "my" stands at characters 13 and 14, the underscore at 15 and "box"
    // at 16. The underscore ends the word without an error of its own; the rest then arrives as a
    // second word that fits nowhere.
    EXPECT_EQ(SyntaxErrors(log), std::vector<std::string>{"Invalid token in menu: [box] on line 3, character 16"});
}

TEST_F(MenuLanguage, NumbersTakeAnyNumberOfMinusSignsAndCommentsRunToTheLineEnd) {
    // A minus may stand apart from its number, and each one flips the sign: "- 5" is -5 and "- -
    // 7" is 7. So "-5 - 5" is two numbers, never a subtraction giving -10.
    ASSERT_TRUE(Load("menu { name 'N' -- a comment with area 9 9 9 9 in it\n"
                     "  offset -5 - 5 size - - 7 9\n"
                     "  label { area 0 0 1 1 } }"));
    uiMenu* menu = findMenu("N", 0, 0);
    EXPECT_EQ(menu->offset.x, -5);
    EXPECT_EQ(menu->offset.y, -5);
    EXPECT_EQ(menu->size.width, 7);
    EXPECT_EQ(Item("N", 0)->area.w, 1) << "the comment's numbers are no attribute";
}

TEST_F(MenuLanguage, AHugeNumberIsHeldAtTheEndOfTheIntegerRange) {
    ASSERT_TRUE(Load("menu { name 'BIG' offset 99999999999999999999 -99999999999999999999 label { area 0 0 1 1 } }"));
    EXPECT_EQ(findMenu("BIG", 0, 0)->offset.x, INT_MAX);
    // The negative end is -INT_MAX, not INT_MIN: the digits are held at INT_MAX and the sign is
    // applied to that, so both directions have the same limit.
    EXPECT_EQ(findMenu("BIG", 0, 0)->offset.y, -INT_MAX);
}

TEST_F(MenuLanguage, ColoursArePackedNumbersOrEntriesOfFontColors) {
    ASSERT_TRUE(Load("menu { name 'COLOURS'\n"
                     "  label { area 0 0 1 1 fill 1 2 3 4 }\n"
                     "  label { area 0 0 1 1 fill 1 }\n"
                     "  label { area 0 0 1 1 fill 'RED' }\n"
                     "  label { area 0 0 1 1 fill 'NOSUCH' }\n"
                     "  label { area 0 0 1 1 fill 'BAD' }\n"
                     "  label { area 0 0 1 1 fill 7 }\n"
                     "  label { area 0 0 1 1 fill lua 'shade' text color 1 }\n"
                     "}"));
    // Four numbers are packed with the first in the lowest byte: 1 + (2 << 8) + (3 << 16) + (4 <<
    // 24) is 0x04030201. A single number or a string is looked up instead, and the entries
    // 'NOSUCH', 'BAD' and 7 fall back to 0xFFFFFFFF.
    const uint32_t expected[] = {0x04030201u, 0xFF00FFFFu, 0xFF0000FFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
    for (int i = 0; i < 6; ++i) {
        const uiVariant* fill = Item("COLOURS", i)->fill;
        ASSERT_EQ(fill->type, uiVariant::TYPE_INT) << i;
        // Compared as unsigned, because a colour with the top byte 0xFF sets the sign bit of a
        // 32-bit int.
        EXPECT_EQ(static_cast<uint32_t>(fill->value), expected[i]) << "item " << i;
    }
    const uiItem* lua = Item("COLOURS", 6);
    EXPECT_EQ(lua->fill->type, uiVariant::TYPE_LUA) << "a Lua colour is evaluated when drawn";
    // shade gets its value only after the menu is loaded, so 42 can come from nothing but an
    // evaluation at the time of the call.
    Run("shade = 42");
    EXPECT_EQ(uiVariantAsInt(lua->fill), 42);
    // "text color 1" goes through the same lookup as "fill 1" and gives the same entry.
    EXPECT_EQ(static_cast<uint32_t>(lua->text.color->value), 0xFF00FFFFu);
}

TEST_F(MenuLanguage, TextsAreTranslatedKeysStringReferencesOrLua) {
    ASSERT_TRUE(Load("menu { name 'TEXTS'\n"
                     "  label { area 0 0 1 1 text 'KEY' }\n"
                     "  label { area 0 0 1 1 text 1234 }\n"
                     "  label { area 0 0 1 1 text lua 'dynamic .. \"!\"' }\n"
                     "  edit { area 0 0 1 1 placeholder 'HINT' var 'typed' }\n"
                     "}"));
    const uiItem* key = Item("TEXTS", 0);
    // The key is stored as written beside the translated value, so the two can be told apart:
    // "KEY" in one field, "T:KEY" from the other.
    EXPECT_STREQ(key->text.key, "KEY");
    EXPECT_STREQ(uiVariantAsString(key->text.value), "T:KEY");
    const uiItem* reference = Item("TEXTS", 1);
    EXPECT_EQ(reference->text.key, nullptr);
    // A bare number stays an integer variant and is not turned into a text while loading; the key
    // is null because there is nothing to translate.
    ASSERT_EQ(reference->text.value->type, uiVariant::TYPE_INT);
    EXPECT_EQ(reference->text.value->value, 1234);
    Run("dynamic = 'now'");
    EXPECT_STREQ(uiVariantAsString(Item("TEXTS", 2)->text.value), "now!");
    EXPECT_STREQ(uiVariantAsString(Item("TEXTS", 3)->edit.placeholder), "T:HINT");
    EXPECT_STREQ(Item("TEXTS", 3)->edit.var, "typed");
}

TEST_F(MenuLanguage, AttributesBeforeANestedItemGoIntoIt) {
    // The place of an attribute decides its owner. What comes before the nested item's opening
    // brace is handed to that item, and what comes after its closing brace goes to the outer one.
    // Moving a name across a nested item therefore renames a different item.
    ASSERT_TRUE(Load("menu { name 'NEST'\n"
                     "  template { button { area 1 1 2 2 } name 'AFTER' }\n"
                     "  template { name 'BEFORE' button { area 1 1 2 2 } }\n"
                     "  button { text 'LABEL' text { area 3 3 4 4 } area 5 5 6 6 }\n"
                     "}"));
    const uiItem* after = Item("NEST", 0);
    EXPECT_STREQ(after->name, "AFTER");
    EXPECT_EQ(after->type, uiItem::TEMPLATE);
    ASSERT_NE(after->child, nullptr);
    EXPECT_EQ(after->child->type, uiItem::BUTTON);
    EXPECT_EQ(after->child->name, nullptr);

    const uiItem* before = Item("NEST", 1);
    EXPECT_EQ(before->name, nullptr);
    EXPECT_STREQ(before->child->name, "BEFORE");

    // "text" before '{' is an item; before anything else an attribute.
    const uiItem* button = Item("NEST", 2);
    EXPECT_EQ(button->type, uiItem::BUTTON);
    EXPECT_EQ(button->area.x, 5);
    ASSERT_NE(button->child, nullptr);
    EXPECT_EQ(button->child->type, uiItem::TEXT);
    EXPECT_STREQ(button->child->text.key, "LABEL");
    EXPECT_EQ(button->text.key, nullptr);
    EXPECT_EQ(Item("NEST", 3), nullptr) << "nested items are no items of the menu";
}

TEST_F(MenuLanguage, InlineLuaRunsAtOnceUnderTheChunkNameMenu) {
    CLogCapture log;
    // The chunks run in the order of the text, so the getUiString defined in the first one is
    // already in place when the text 'K' of the menu below it is translated.
    ASSERT_TRUE(Load("`function getUiString(key) return 'inline:' .. key end`\n"
                     "menu { name 'INLINE' label { area 0 0 1 1 text 'K' } }\n"
                     "``\n"
                     "`error('at run time')`\n"
                     "`this is not lua`"));
    EXPECT_STREQ(uiVariantAsString(Item("INLINE", 0)->text.value), "inline:K");
    // A chunk that compiles but fails is logged with both the Lua error and its source; one that
    // does not compile is logged with the prefix "Err: " instead.
    EXPECT_TRUE(log.HasPart("Error [[string \"menu\"]:1: at run time] with inline lua: error('at run time')"));
    EXPECT_TRUE(log.HasPart("Err: [string \"menu\"]:1:"));
    // Of the four chunks, the one that succeeds and the empty one add no box. The other two add
    // one each, in text order, so index 0 is the run-time failure and index 1 the one that does
    // not compile.
    ASSERT_EQ(s_boxes.size(), 2u) << "an empty chunk shows nothing";
    EXPECT_EQ(s_boxes[0].second, "error('at run time')") << "a failing chunk shows itself";
    EXPECT_NE(s_boxes[1].second.find("[string \"menu\"]:1:"), std::string::npos) << "a broken chunk shows the error";
}

// Menu text may come from the user's override folder: its inline Lua is source text only, and
// both the inline Lua and the functions made from the menu's expressions run under the budget of
// the user's Lua, each hit with one message naming the menu (the inline chunk's failure is then
// reported as any other).
TEST_F(MenuLanguage, MenuLuaIsTextOnlyAndStopsAtTheInstructionLimit) {
    // The text starts with an escape byte followed by "Lua", the signature of a precompiled chunk,
    // so the refusal rests on these first bytes. In the C++ literal the escape \x1b ends before
    // the L, since L is no hex digit.
    CLogCapture log;
    ASSERT_TRUE(
        Load(std::string("`\x1bLua binaryRan = 1`\n"
                         "`loopRan = 1 while true do end`\n"
                         "menu { name 'LOOP' label { area 0 0 1 1 text lua \"(function() while true do end end)()\" } "
                         "}\n")));
    EXPECT_TRUE(log.HasPart("Refused precompiled Lua chunk menu"));
    const std::string stopped = "menu: stopped after " + std::to_string(USER_LUA_INSTRUCTION_LIMIT);
    // Counts only lines that begin with the message. The later report of the failed inline chunk
    // begins with other words, so one stop counts once and exact numbers can be expected below.
    const auto hits = [&] {
        return std::count_if(log.Lines().begin(), log.Lines().end(),
                             [&](const std::string& line) { return line.rfind(stopped, 0) == 0; });
    };
    EXPECT_EQ(hits(), 1) << "the inline loop";
    lua_getglobal(g_lua, "binaryRan");
    lua_getglobal(g_lua, "loopRan");
    // After the two pushes binaryRan is at -2 and loopRan at -1. The first is nil because its
    // chunk never ran; the second is 1 because the assignment before the loop was carried out and
    // is not undone by the stop.
    EXPECT_TRUE(lua_isnil(g_lua, -2));
    EXPECT_EQ(lua_tointeger(g_lua, -1), 1);
    lua_pop(g_lua, 2);
    ASSERT_NE(Item("LOOP", 0), nullptr);
    // The result is dropped: the call is made for its log line. Loading only compiled the
    // expression, so its loop first runs here and takes the count from 1 to 2.
    uiVariantAsString(Item("LOOP", 0)->text.value);
    EXPECT_EQ(hits(), 2) << "the expression's loop";
}

// The pattern matcher backtracks in C, where no instruction is counted: an inline chunk and an
// expression of an override menu that call it stop at the steps of work all the same.
TEST_F(MenuLanguage, MenuLuaStopsInThePatternMatcherToo) {
    CLogCapture log;
    // There is no b among the 99 letters, so the matcher tries the ways to share them between the
    // six lazy parts before it gives up: from the first position alone C(105, 6), about 1.6
    // billion. To the instruction count all of this is a single call.
    ASSERT_TRUE(Load(std::string("`patternRan = 1 return('a'):rep(99):find'.-.-.-.-.-.-b'`\n"
                                 "menu { name 'PATTERN' label { area 0 0 1 1 text lua "
                                 "\"('a'):rep(99):find'.-.-.-.-.-.-b'\" } }\n")));
    // This message gives steps of work, not instructions; the limit is the instruction limit
    // multiplied by the work allowed for each instruction.
    const std::string stopped = "menu: stopped after " +
                                std::to_string(USER_LUA_INSTRUCTION_LIMIT * USER_LUA_WORK_PER_INSTRUCTION) +
                                " steps of work";
    // Here the message may stand anywhere in a line, so one stop can be counted more than once.
    // That is why the checks use a lower bound and a comparison with the count before the call,
    // not exact numbers.
    const auto hits = [&] {
        return std::count_if(log.Lines().begin(), log.Lines().end(),
                             [&](const std::string& line) { return line.find(stopped) != std::string::npos; });
    };
    EXPECT_GE(hits(), 1) << "the inline chunk";
    lua_getglobal(g_lua, "patternRan");
    EXPECT_EQ(lua_tointeger(g_lua, -1), 1);
    lua_pop(g_lua, 1);
    ASSERT_NE(Item("PATTERN", 0), nullptr);
    const auto before = hits();
    uiVariantAsString(Item("PATTERN", 0)->text.value);
    EXPECT_GT(hits(), before) << "the expression";
}

TEST_F(MenuLanguage, SyntaxErrorsNameTheTokenWithItsLineAndColumn) {
    CLogCapture log;
    ASSERT_TRUE(Load("oops menu { name 'A' label { area 0 0 1 1 } }\n"
                     "menu { name 'B'\n"
                     "  label { area 0 0 1 1 } bogus }"));
    // Lines and characters count from 1, and the character starts again on each line with its
    // indentation included: "  label { area 0 0 1 1 } " takes 25 characters, so "bogus" begins at
    // 26.
    EXPECT_EQ(SyntaxErrors(log), (std::vector<std::string>{
                                     "Invalid token in menu: [oops] on line 1, character 1",
                                     "Invalid token in menu: [bogus] on line 3, character 26",
                                 }));
    EXPECT_NE(findMenu("A", 0, 0), nullptr);
    EXPECT_NE(findMenu("B", 0, 0), nullptr) << "the offending token is dropped and parsing goes on";
    EXPECT_TRUE(s_boxes.empty()) << "no box without the option Debug Mode";

    uiResetForTests();
    // The option has to be written before the Load that should show the box; the first Load above
    // ran without it and only logged its errors.
    KVWritePrivateProfileString("Program Options", "Debug Mode", "1");
    ASSERT_TRUE(Load("menu { name 'C' oops label { area 0 0 1 1 } }"));
    ASSERT_EQ(s_boxes.size(), 1u);
    EXPECT_EQ(s_boxes[0], std::make_pair(std::string("Menu Error"),
                                         std::string("Invalid token in menu: [oops] on line 1, character 17")));
}

TEST_F(MenuLanguage, AfterAnErrorTheNextIsReportedOnlyOnceThreeTokensAreAccepted) {
    CLogCapture log;
    // After "x": "y" fails within the silent stretch (and starts it again); name 'A' panel
    // makes three, so "z" is reported again.
    ASSERT_TRUE(Load("menu { x y name 'A' panel z 1 label { area 0 0 1 1 } }"));
    // The token "y" at character 10 is dropped just like the others but leaves no line, so a log
    // without an error for a token does not prove that the token was accepted.
    EXPECT_EQ(SyntaxErrors(log), (std::vector<std::string>{
                                     "Invalid token in menu: [x] on line 1, character 8",
                                     "Invalid token in menu: [z] on line 1, character 27",
                                 }));
    // Panel 0 finds nothing because the number 1 still reached the panel attribute after "z" was
    // thrown away; the menu has the key A, 1, 0.
    EXPECT_EQ(findMenu("A", 0, 0), nullptr);
    EXPECT_NE(findMenu("A", 1, 0), nullptr) << "panel takes the number after the dropped token";
}

TEST_F(MenuLanguage, AMalformedTextKeepsTheMenusCompletedBefore) {
    CLogCapture log;
    // Three ways to be incomplete follow the good menu: no item at all, an item without
    // attributes, and a text that ends inside an item. None of them leaves a half-filled entry, so
    // menuCount stays at 1.
    ASSERT_TRUE(Load("menu { name 'GOOD' label { area 0 0 1 1 } }\n"
                     "menu { name 'EMPTY' }\n"
                     "menu { name 'NOATTRIBUTES' label { } }\n"
                     "menu { name 'CUT' label { area 0 0 1 1 "));
    EXPECT_EQ(menuCount, 1);
    EXPECT_NE(findMenu("GOOD", 0, 0), nullptr);
    EXPECT_FALSE(SyntaxErrors(log).empty());
}

TEST_F(MenuLanguage, ModalAloneIsTrueAndTwoMenusMayShareTheirKey) {
    ASSERT_TRUE(Load("menu { name 'TWICE' modal label { area 0 0 1 1 } }\n"
                     "menu { name 'twice' modal 0 label { area 0 0 1 1 } }"));
    EXPECT_EQ(menuCount, 2);
    const uiMenu* found = findMenu("Twice", 0, 0);
    ASSERT_NE(found, nullptr);
    // Names that differ only in letter case are the same key, and the order of equal keys is left
    // open. The lookup may return either menu, so the test accepts both.
    EXPECT_TRUE(found == &menus[0] || found == &menus[1]);
    // The sum avoids relying on that order: a bare "modal" gives 1 and "modal 0" gives 0,
    // whichever of them is sorted first.
    EXPECT_EQ(uiVariantAsInt(menus[0].modal) + uiVariantAsInt(menus[1].modal), 1) << "one is modal, one is not";
}

TEST_F(MenuLanguage, MenusAreSortedByNameThenPanelThenState) {
    ASSERT_TRUE(Load(MenuDefinition("beta") + MenuDefinition("ALPHA", "panel 2") +
                     MenuDefinition("alpha", "panel 1 state 5") + MenuDefinition("Alpha", "panel 1 state -2") +
                     MenuDefinition("Gamma")));
    std::vector<std::string> order;
    for (int i = 0; i < menuCount; ++i)
        order.push_back(std::string(menus[i].name) + "/" + std::to_string(menus[i].panel) + "/" +
                        std::to_string(menus[i].state));
    // Names are compared without regard to case, so "beta" comes before "Gamma", which a
    // comparison of bytes would reverse. Within the name alpha the panel decides first, then the
    // state as a signed number: -2 stands before 5.
    EXPECT_EQ(order, (std::vector<std::string>{"Alpha/1/-2", "alpha/1/5", "ALPHA/2/0", "beta/0/0", "Gamma/0/0"}));
    // The lookup needs this sorting and matches the whole key: panel 1, state 5 is found at index
    // 1, while state 4 gives null and not the nearest entry.
    EXPECT_EQ(findMenu("ALPHA", 1, 5), &menus[1]);
    EXPECT_EQ(findMenu("alpha", 1, 4), nullptr);
    // Every menu remembers where it stands in the text.
    EXPECT_EQ(menus[3].sourceOffset, 0);
    EXPECT_EQ(menus[3].sourceLine, 1);
    EXPECT_EQ(uiGetMenuText()[menus[3].sourceOffset + menus[3].sourceLength - 1], '}');
}

TEST_F(MenuLanguage, ATableOf256MenusRefusesTheNextWithALoggedError) {
    std::string text;
    for (int i = 0; i <= MAX_MENUS; ++i)
        text += "menu { name 'M" + std::to_string(i) + "' label { area 0 0 1 1 } }\n";
    CLogCapture log;
    ASSERT_TRUE(Load(text));
    EXPECT_EQ(menuCount, MAX_MENUS);
    EXPECT_EQ(findMenu("M256", 0, 0), nullptr);
    EXPECT_NE(findMenu("M255", 0, 0), nullptr);
    EXPECT_TRUE(log.HasPart("Too many menus: menu M256 on line 257 is left out"));
}

TEST_F(MenuLanguage, LongWordsAndLongShorthandsStayWhole) {
    const std::string word(70, 'w');
    const std::string table(150, 't');
    // The shorthand builds several expressions from the one table name: the count and icon are
    // read from its item and enabled from valid. Were the 150 characters cut anywhere, the
    // expressions would name a global that does not exist.
    const std::string text = "`" + table + " = { item = { count = 7, icon = 'ICON' }, valid = true }`\n" +
                             "menu { name " + word + " label { area 0 0 1 1 slotinfo '" + table + "' } }";
    ASSERT_TRUE(Load(text));
    EXPECT_NE(findMenu(word.c_str(), 0, 0), nullptr) << "a word of 64 characters or more is no keyword but whole";
    const uiItem* slot = Item(word.c_str(), 0);
    EXPECT_EQ(uiVariantAsInt(slot->slot.count), 7);
    EXPECT_STREQ(uiVariantAsString(slot->slot.icon), "ICON");
    // The handle is checked before it is run, because 0 stands for no expression and would hide a
    // shorthand that composed nothing.
    EXPECT_NE(slot->enabled, 0);
    EXPECT_EQ(uiExecLuaInt(slot->enabled), 1);
}

TEST_F(MenuLanguage, SpellShorthandsComposeTheirExpressions) {
    // The parameter memorized of showSpellDetails hides the global table of that name, so shown
    // records the flag passed by the shorthand. The functions that return a text let the test read
    // which one an action called.
    Run("spell = { icon = 'SPIC', name = 5, castable = 0 } memorized = {} "
        "function memorizeSpell(s) return 'memorize ' .. s.icon end "
        "function unmemorizeSpell(s) return 'forget' end "
        "function showSpellDetails(s, memorized) shown = tostring(memorized) end");
    ASSERT_TRUE(Load("menu { name 'SPELLS'\n"
                     "  slot { area 0 0 1 1 spellInfo 'spell' }\n"
                     "  slot { area 0 0 1 1 memorizedSpellInfo 'memorized' }\n"
                     "  slot { area 0 0 1 1 spellInfo 'missing' } }"));
    const uiItem* learn = Item("SPELLS", 0);
    EXPECT_STREQ(uiVariantAsString(learn->slot.icon), "SPIC");
    // castable is 0 and the icon is grey. Since 0 counts as true in Lua, a plain "not castable"
    // would give 0 here.
    EXPECT_EQ(uiVariantAsInt(learn->greyscale), 1);
    EXPECT_STREQ(uiVariantAsString(learn->bam.name), "IVSLOT");
    EXPECT_STREQ(uiExecLuaString(learn->actions.action), "memorize SPIC");
    uiExecLua(learn->actions.alt);
    EXPECT_EQ(Global("shown"), "false");
    // The two shorthands build the same kind of alt action but pass a different flag: false from
    // spellInfo, true from memorizedSpellInfo.
    uiExecLua(Item("SPELLS", 1)->actions.alt);
    EXPECT_EQ(Global("shown"), "true");
    EXPECT_STREQ(uiExecLuaString(Item("SPELLS", 1)->actions.action), "forget");
    EXPECT_EQ(uiExecLuaInt(Item("SPELLS", 2)->enabled), 0) << "nil ~= nil";
}

TEST_F(MenuLanguage, StylesSetTheTextLookFromTheStylesTable) {
    CLogCapture log;
    ASSERT_TRUE(Load("menu { name 'STYLED'\n"
                     "  label { area 0 0 1 1 text style 'title' }\n"
                     "  label { area 0 0 1 1 text style 'unknown' } }"));
    const uiItem* styled = Item("STYLED", 0);
    // One style name fills the colour, font, size, alignment, case and padding of the item,
    // including the pad fields that lie outside text.
    EXPECT_EQ(static_cast<uint32_t>(styled->text.color->value), 0xFF0000FFu);
    EXPECT_STREQ(styled->text.font, "NORMAL");
    EXPECT_EQ(styled->text.point, 14);
    EXPECT_EQ(styled->text.useFontZoom, 1);
    EXPECT_EQ(styled->text.halign, 1);
    EXPECT_EQ(styled->text.valign, 2);
    EXPECT_EQ(styled->text.upper, 1);
    EXPECT_EQ(styled->pad.left, 1);
    EXPECT_EQ(styled->pad.bottom, 4);
    // An unknown style is logged and leaves the colour null, yet the item itself is kept and the
    // load succeeds.
    EXPECT_EQ(Item("STYLED", 1)->text.color, nullptr);
    EXPECT_TRUE(log.HasPart("Menu text style unknown is not defined"));
}

TEST_F(MenuLanguage, ListsTakeColumnsOfCellItemsAndGetAGlobalTable) {
    ASSERT_TRUE(Load("menu { name 'LISTED'\n"
                     "  list { column { width 30 label { area 0 0 1 1 text 'A' } }\n"
                     "         column { width lua 'rest' label { area 0 0 1 1 } text { area 0 0 1 1 } }\n"
                     "         area 0 0 100 200 rowheight 20 table 'rows' } }"));
    const uiItem* list = Item("LISTED", 0);
    ASSERT_EQ(list->type, uiItem::LIST);
    EXPECT_EQ(list->list.rowHeight, 20);
    // Columns form a linked list in text order, and each holds its own linked list of cell items.
    // The first has one cell, the second a label followed by a text item, and a null next ends
    // either list.
    const uiColumn* first = list->list.columns;
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(uiVariantAsInt(first->width), 30);
    EXPECT_STREQ(first->items->text.key, "A");
    const uiColumn* second = first->next;
    ASSERT_NE(second, nullptr);
    ASSERT_NE(second->items->next, nullptr);
    EXPECT_EQ(second->items->next->type, uiItem::TEXT);
    EXPECT_EQ(second->next, nullptr);

    char name[64];
    // The table's global name is "list" followed by the address of the item's own table field,
    // which keeps two lists apart. The form of %p depends on the platform, so characters that are
    // not letters or digits become '_' to leave a valid Lua name; the test has to follow the same
    // steps to find it.
    snprintf(name, sizeof name, "list%p", static_cast<const void*>(&list->list.table));
    for (char* p = name; *p != '\0'; ++p)
        if (!isalnum(static_cast<unsigned char>(*p))) *p = '_';
    lua_getglobal(g_lua, name);
    EXPECT_TRUE(lua_istable(g_lua, -1)) << "the list's own global table " << name;
    lua_pop(g_lua, 1);
}

TEST_F(MenuLanguage, AreaPositionsInTheTextAreRecordedForTheEditor) {
    const std::string text = "menu { name 'AREAS'\n  label { area -5 6 7 8 } }";
    ASSERT_TRUE(Load(text));
    const uiItem* label = Item("AREAS", 0);
    // The recorded range covers the four numbers only, from the sign of the first to the last
    // digit, without the keyword. Here it starts at offset 35 (20 for the first line with its line
    // break, 15 for "  label { area ") and is 8 characters long.
    EXPECT_EQ(text.substr(static_cast<size_t>(label->areaSourceOffset), static_cast<size_t>(label->areaSourceLength)),
              "-5 6 7 8");
    EXPECT_EQ(label->areaSourceLine, 2);
}

TEST_F(MenuLanguage, AHighlightGroupStartsWithItsFirstItem) {
    // The group is a Lua global holding the item as light userdata. It is emptied first so that
    // FIRST meets an unset group, and again at the end so that no pointer to this menu's item
    // stays behind.
    Run("tabs = nil");
    ASSERT_TRUE(Load("menu { name 'TABS'\n"
                     "  button { area 0 0 1 1 highlightgroup 'tabs' name 'FIRST' }\n"
                     "  button { area 0 0 1 1 highlightgroup 'tabs' name 'SECOND' } }"));
    lua_getglobal(g_lua, "tabs");
    // SECOND names the same group and does not replace the entry, so the order in the text decides
    // which button starts highlighted.
    EXPECT_EQ(lua_touserdata(g_lua, -1), Item("TABS", 0));
    lua_pop(g_lua, 1);
    Run("tabs = nil");
}

TEST_F(MenuLanguage, AnAttributeThatDoesNotCompileIsReportedAndCountsAsEmpty) {
    CLogCapture log;
    ASSERT_TRUE(Load("menu { name 'BAD' label { area 0 0 1 1 enabled 'this is not lua' text lua 'neither)' } }"));
    EXPECT_TRUE(log.HasPart("Menu attribute does not compile"));
    const uiItem* label = Item("BAD", 0);
    // The two failures differ: a plain expression ends up as handle 0, while a Lua text still has
    // a variant that can be evaluated and then logs an error.
    EXPECT_EQ(label->enabled, 0);
    // Clearing here separates the messages of loading from those of the evaluation, so the next
    // log check can only be met by the call below.
    log.Clear();
    EXPECT_STREQ(uiVariantAsString(label->text.value), "");
    EXPECT_TRUE(log.HasPart("attempt to call a nil value")) << "evaluating it logs the Lua error";
}

TEST_F(MenuLanguage, DeepNestingEmptiesTheParserStackAndStartsAfresh) {
    std::string text = "menu { name 'DEEP' ";
    // Sixty open templates are more than the parser's stack takes. The menu they belong to is lost
    // as a whole, and its remaining braces must not keep the parser from recognising the next
    // menu.
    for (int i = 0; i < 60; ++i)
        text += "template { ";
    text += "label { area 0 0 1 1 } ";
    for (int i = 0; i < 60; ++i)
        text += "} ";
    text += "}\nmenu { name 'AFTER' label { area 0 0 1 1 } }";
    CLogCapture log;
    ASSERT_TRUE(Load(text));
    EXPECT_TRUE(log.HasPart("Menu nested too deeply on line 1"));
    EXPECT_EQ(findMenu("DEEP", 0, 0), nullptr);
    EXPECT_NE(findMenu("AFTER", 0, 0), nullptr);
}

TEST_F(MenuLanguage, EveryAttributeFormReachesItsField) {
    ASSERT_TRUE(Load("menu { name 'ALL' panel 3 state 4 opacity 50 greyscale 1 offset 7 8 align center bottom\n"
                     "  enabled 'true' size 300 200 onopen 'x = 1' onclose 'x = 2'\n"
                     "  button { area 1 2 3 4 pad 5 6 7 8 rectangle 2 rectangle opacity 60 text align right top\n"
                     "    text point 12 text useFontZoom 1 text font 'F' text upper text lower text shadow 1\n"
                     "    text highlight 1 opacity 70 highlight color 1 bam 'B' frame 3 sequence 4 sequenceonce 5\n"
                     "    scaleToClip usealpha 1 tooltip 'tip' tooltip force 1 tooltip force top tooltip position 2\n"
                     "    glow 1 pulse 1 action 'a = 1' actiondbl 'a = 2' actionalt 'a = 3' actiondrag 'true'\n"
                     "    actionenter 'a = 4' actionexit 'a = 5' actionUpdate 'a = 6' actionsimpledrag 'a = 7'\n"
                     "    actionsimpledrop 'a = 8' actionHold 'a = 9' actionScroll 'a = 10' ignoreEvents\n"
                     "    subtitle background 1 2 3 4 subtitle area 9 10 11 12 mosaic 'MOS' respectClipping\n"
                     "    rowheight dynamic rowwidth 30 rowbackground 1 scrollbar 'S' scrollbar func 'f'\n"
                     "    scrollbar respectConstraints scrollbar clunkyScroll 20 scrollbar hide 1 var 'v'\n"
                     "    maxlines 3 maxchars 40 toggle 't' on 'o' sound 'GAM_09' clickable 1 loop\n"
                     "    queuedMovie 'Q' position 'p' sliderBackground 'SB' settings 10 hidehighlight\n"
                     "    icon 'I' count 2 usages 3 highlight 1 tint 4 portrait 1 paperdoll 1 encumbrance\n"
                     "    progressbar 50 progressbar color 1 progressbar full 'RED' bitmap 'BM' bitmap res 'r'\n"
                     "    bitmap area 1 1 2 2 worldmap palette 2 colordisplay 3 frameTimes actionbar 1\n"
                     "    seperator 's' useOverlayTint 'true' overlayTint 1 2 3 name 'EVERY' } }"));
    // The menu is stored under panel 3 and state 4, so the lookup has to give both numbers.
    const uiMenu* menu = findMenu("ALL", 3, 4);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->align.horizontal, 2);
    EXPECT_EQ(menu->align.vertical, 1);
    EXPECT_EQ(menu->size.height, 200);
    EXPECT_NE(menu->onOpen, 0);
    EXPECT_NE(menu->onClose, 0);
    EXPECT_EQ(uiExecLuaInt(menu->enabled), 1);
    // The name is the last attribute in the text, so finding the item by it shows that parsing got
    // through to the end of the long list.
    const uiItem* b = uiLookupItem("EVERY");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->pad.right, 7);
    // The text says "rectangle 2" and the field holds 3, one more than written.
    EXPECT_EQ(b->rectangle.style, 3);
    // Three opacities appear in the text: 50 for the menu, 60 after "rectangle" and 70 for the
    // button. The 60 must land in the rectangle and not be overwritten by the 70 that follows.
    EXPECT_EQ(uiVariantAsInt(b->rectangle.opacity), 60);
    EXPECT_EQ(b->text.halign, 1);
    EXPECT_EQ(b->text.valign, 0);
    EXPECT_EQ(b->text.point, 12);
    EXPECT_EQ(b->text.lower, 1);
    EXPECT_EQ(uiVariantAsInt(b->bam.sequenceOnce), 5);
    EXPECT_EQ(b->tooltip.forceTop, 1);
    EXPECT_EQ(b->tooltip.position, 2);
    EXPECT_STREQ(uiVariantAsString(b->tooltip.value), "tip");
    // A handle other than 0 means that the expression compiled; none of the actions has run at
    // this point.
    for (int action :
         {b->actions.action, b->actions.dbl, b->actions.alt, b->actions.drag, b->actions.enter, b->actions.exit,
          b->actions.update, b->actions.simpleDrag, b->actions.simpleDrop, b->actions.hold, b->actions.scroll})
        EXPECT_NE(action, 0);
    uiExecLua(b->actions.scroll);
    // The actions that assign to a use different numbers, so "10" shows that the scroll field
    // holds the scroll expression and not that of a neighbour.
    EXPECT_EQ(Global("a"), "10");
    EXPECT_EQ(b->movie.subtitleBackground, 0x04030201u);
    EXPECT_EQ(b->movie.subtitleArea.h, 12);
    EXPECT_EQ(b->list.dynamicRowHeight, 1);
    EXPECT_EQ(b->scrollbar.clunkyScroll, 20);
    EXPECT_STREQ(b->scrollbar.func, "f");
    EXPECT_EQ(b->edit.maxChars, 40);
    EXPECT_STREQ(b->sound, "GAM_09");
    // "hidehighlight" is stored the other way round: the word in the text sets the visible flag to
    // 0.
    EXPECT_EQ(b->highlightVisible, 0);
    EXPECT_EQ(uiVariantAsInt(b->slot.tint), 4);
    EXPECT_EQ(b->encumbrance, 1);
    EXPECT_EQ(static_cast<uint32_t>(b->progressbar.fullColor->value), 0xFF0000FFu);
    EXPECT_EQ(b->bitmap.area.w, 2);
    EXPECT_EQ(b->map.kind, 2);
    EXPECT_EQ(b->colorDisplay, 3);
    EXPECT_EQ(b->overlayTint[2], 3);
    EXPECT_EQ(uiExecLuaInt(b->useOverlayTint), 1);
}

} // namespace
