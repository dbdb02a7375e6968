/*
 * Checks menu data after a text is loaded: sizes worked out from item areas, variants read as
 * integers, floats or strings, and the map from names to items. Load parses a text, then findMenu,
 * Item and uiLookupItem fetch the objects to compare. Lua globals link the steps: Run sets what an
 * expression reads, and uiPublishInstanceId must come before an expression that uses instanceId.
 */
#include "ui/uiMenu.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "LogCapture.h"
#include "MenuTest.h"

namespace {

using MenuModel = CUiTest;

TEST_F(MenuModel, MenusWithoutAFullSizeGetTheSizeTheirItemsNeed) {
    ASSERT_TRUE(Load("menu { name 'WIDE' size 0 400\n"
                     "  label { area 10 20 30 5 } label { area 60 50 30 10 } label { area 5 8 0 0 } }\n"
                     "menu { name 'KEPT' size 640 480 label { area 0 0 9999 9999 } }\n"
                     "menu { name 'FAR' label { area 2147483000 0 2000 1 } }"));
    const uiMenu* wide = findMenu("WIDE", 0, 0);
    // The union of the non-empty areas is x 10..90, y 20..60; the smallest x and y over all
    // items (the empty one included) are 5 and 8.
    EXPECT_EQ(wide->size.width, 80 + 5);
    // The text asks for height 400, but the width 0 makes the size count as missing, so both
    // numbers are replaced: 60 - 20 = 40, plus the smallest y of 8.
    EXPECT_EQ(wide->size.height, 40 + 8);
    EXPECT_EQ(findMenu("KEPT", 0, 0)->size.width, 640);
    EXPECT_EQ(findMenu("KEPT", 0, 0)->size.height, 480);
    // 2147483000 + 2000 is 2147485000, which is 1353 beyond INT_MAX, so a plain int sum would
    // overflow.
    EXPECT_EQ(findMenu("FAR", 0, 0)->size.width, INT_MAX) << "held at the end of the range, never wrapped";

    // A menu whose item list is empty (its items removed) takes the largest size.
    uiMenu* kept = findMenu("KEPT", 0, 0);
    kept->items = nullptr;
    // One zero dimension is enough for initBounding to size the menu again; with 640 left here the
    // size would be kept.
    kept->size.width = 0;
    initBounding();
    EXPECT_EQ(kept->size.width, INT_MAX);
    EXPECT_EQ(kept->size.height, INT_MAX);
}

TEST_F(MenuModel, VariantsGiveIntegersFloatsAndTextsOfEveryKind) {
    ASSERT_TRUE(Load("menu { name 'V'\n"
                     "  label { area 0 0 1 1 glow lua 'true' pulse lua 'false' opacity lua '\"text\"'\n"
                     "          greyscale lua '2.9' tint lua '-2.9' icon lua '7' count 1 mosaic 'M' } }"));
    const uiItem* v = Item("V", 0);
    struct Case {
        const uiVariant* variant;
        int asInt;
        const char* asString;
    };
    // Lua fractions are cut towards zero (2.9 gives 2, -2.9 gives -2) while their strings keep the
    // fraction. Booleans read as 1 or 0 with an empty string, and a null variant is allowed.
    const Case cases[] = {
        {v->glow, 1, ""},           {v->pulse, 0, ""},        {v->opacity, 0, "text"},
        {v->slot.tint, -2, "-2.9"}, {v->greyscale, 2, "2.9"}, {v->slot.icon, 7, "7"},
        {v->slot.count, 1, ""},     {v->mosaic, 0, "M"},      {nullptr, 0, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(uiVariantAsInt(c.variant), c.asInt);
        EXPECT_STREQ(uiVariantAsString(c.variant), c.asString);
    }
    EXPECT_FLOAT_EQ(uiVariantAsFloat(v->slot.count), 1.0f) << "an integer constant as a float";
    EXPECT_FLOAT_EQ(uiVariantAsFloat(v->greyscale), 2.9f);
    EXPECT_FLOAT_EQ(uiVariantAsFloat(v->opacity), 0.0f) << "a text is no number";
    Run("huge = 1e300");
    EXPECT_EQ(uiExecLuaInt(uiCompileExpression("huge", "hugeValue")), INT_MAX);
}

TEST_F(MenuModel, AFailingExpressionLogsItsTracebackAndGivesTheEmptyResult) {
    const int failing = uiCompileExpression("nosuchtable.field", "failingExpression");
    ASSERT_NE(failing, 0);
    CLogCapture log;
    EXPECT_EQ(uiExecLuaInt(failing), 0);
    EXPECT_FLOAT_EQ(uiExecLuaFloat(failing), 0.0f);
    EXPECT_STREQ(uiExecLuaString(failing), "");
    EXPECT_EQ(uiExecLuaUser(failing), nullptr);
    uiExecLua(failing);
    int tracebacks = 0;
    for (const std::string& line : log.Lines()) {
        if (line.find("attempt to index global 'nosuchtable'") != std::string::npos &&
            line.find("stack traceback") != std::string::npos)
            ++tracebacks;
    }
    EXPECT_EQ(tracebacks, 5) << "every call logs the error with its traceback";
}

TEST_F(MenuModel, NamesEnterTheNameMapAsValuesNeverAsSource) {
    // Pasted into Lua source of the form nameToItem['...'], this name would close the string, run
    // injected = 1 and still leave valid syntax.
    const std::string hostile = "x'] = nil; injected = 1; nameToItem['y";
    ASSERT_TRUE(Load("menu { name 'NAMES'\n"
                     "  label { area 0 0 1 1 name \"" +
                     hostile +
                     "\" }\n"
                     "  label { area 0 0 1 1 name 'TWICE' }\n"
                     "  label { area 0 0 1 1 name 'TWICE' }\n"
                     "  template { name 'T' label { area 0 0 1 1 name 'INNER' } } }"));
    EXPECT_EQ(Global("injected"), "(none)");
    EXPECT_EQ(uiLookupItem(hostile.c_str()), Item("NAMES", 0));
    EXPECT_EQ(uiLookupItem("TWICE"), Item("NAMES", 2)) << "a later item of a name replaces an earlier one";
    EXPECT_EQ(uiLookupItem("INNER"), nullptr) << "nested items are not entered";
    EXPECT_EQ(Item("NAMES", 1)->menu, findMenu("NAMES", 0, 0));

    // A value Lua puts into the map that is no item is never taken for one.
    Run("nameToItem.forged = nameToItem");
    EXPECT_EQ(uiLookupItem("forged"), nullptr);
}

TEST_F(MenuModel, TheInstanceNumberIsPublishedBeforeItemLuaRuns) {
    ASSERT_TRUE(Load("menu { name 'I' label { area 0 0 1 1 enabled 'instanceId == 4' } }"));
    uiItem* label = Item("I", 0);
    label->instanceId = 4;
    uiPublishInstanceId(label);
    EXPECT_EQ(uiExecLuaInt(label->enabled), 1);
    // Changing the field alone does not reach Lua: until the number is published again, instanceId
    // stays 4 and the expression would still give 1.
    label->instanceId = 5;
    uiPublishInstanceId(label);
    EXPECT_EQ(uiExecLuaInt(label->enabled), 0);
}

} // namespace
