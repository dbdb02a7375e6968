// The menu loader's report of texts a player reads that show a resource name, on menu texts of a
// modder's: which Lua yields a name the engine hands the menus (directly, through a local or a
// function of the text, as a fallback or inside string.format), which only uses one (an index, an
// argument, a comparison), and how each item found is logged once with its file, line and name.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LogCapture.h"
#include "MenuTest.h"
#include "core/QuDimm.h"
#include "core/QuDimmPrivate.h"
#include "ui/uiAuditResourceNames.h"

namespace {

constexpr int AUDIT_MENU_TYPE = 1032;

// A menu text of one label showing the Lua, after a chunk of the text's own functions.
std::string LabelShowing(const std::string& lua) {
    return "`\n"
           "function fetched(s) return Vantorix_FetchString(s.name) or '' end\n"
           "function memorised(row)\n"
           "  local choice = chargen.choose_spell[row]\n"
           "  local text = Vantorix_FetchString(book[choice.key].name) or ''\n"
           "  if text == '' then text = choice.key end\n"
           "  return text .. '  x' .. tostring(choice.count)\n"
           "end\n"
           "function labelled(name) return uiStrings['VOICE_' .. name] or name end\n"
           "function slotText(i) local e = loot[i] if e == nil then return '' end return e.item.res or '' end\n"
           "function endless(n) return endless(n) end\n"
           "`\n"
           "menu { name 'M' label { area 0 0 1 1 name 'SHOWN' text lua \"" +
           lua + "\" } }\n";
}

} // namespace

class ResourceNameAudit : public CUiTest {};

TEST_F(ResourceNameAudit, TextsThatYieldAResourceNameAreFoundAndThoseThatOnlyUseOneAreNot) {
    const struct {
        const char* lua;
        bool shown;
    } cases[] = {
        {"entry.item.res", true},
        {"Vantorix_FetchString(spell.name) or spell.resref", true},
        {"string.format('%s (%d)', Vantorix_FetchString(a.name) or a.resref, a.count)", true},
        {"'* ' .. tostring(choice.key)", true},
        {"chargen.customSound[rowNumber]", true},
        {"ready and spell.icon", true},
        {"(spell.groundicon):lower()", true},
        {"memorised(rowNumber)", true},
        {"'Slot: ' .. slotText(1)", true},
        {"fetched(spell)", false},
        {"Vantorix_FetchString(book[choice.key].name)", false},
        {"labelled(chargen.customSound[rowNumber])", false},
        {"tostring(choice.key == 'SPPR101')", false},
        {"spell.resref ~= nil and 'ready' or ''", false},
        {"#chargen.customSound .. ' voices'", false},
        {"spell.resref:len()", false},
        {"entry.item.name", false},
        {"chargen.customSound", false},
        {"'res' .. 'resref'", false},
        {"endless(1)", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lua);
        const std::string text = LabelShowing(c.lua);
        CLogCapture log;
        EXPECT_EQ(uiAuditResourceNames(text.data(), static_cast<int>(text.size()), "mod.menu"), c.shown ? 1 : 0);
        EXPECT_EQ(log.HasPart("mod.menu:13: SHOWN shows a resource name ("), c.shown);
    }
}

TEST_F(ResourceNameAudit, EachItemIsLoggedOnceWithItsLineAndTheNameAroundIt) {
    Run("function getUiString(key) return key end");
    const std::string text =
        "`\nfunction row(r) return names[r].resref end\n`\n"
        "menu\n{\n  name 'VOICES'\n"
        "  label { area 0 0 1 1 text lua \"row(1)\" tooltip lua \"row(2)\" }\n" // line 7
        "  -- label { area 0 0 1 1 text lua \"row(3)\" }\n"
        "  list\n  {\n    column\n    {\n      width 100\n"
        "      label { area 0 0 -1 -1 text lua \"row(rowNumber)\" }\n" // line 14
        "    }\n    area 0 0 10 10\n    table \"names\"\n    name 'VOICE_LIST'\n  }\n"
        "  button { area 0 0 1 1 name 'PLAIN' text lua \"'Play'\" tooltip lua \"names[1].icon\" }\n"
        "}\n";
    CLogCapture log;
    ASSERT_TRUE(Load(text));
    EXPECT_TRUE(log.Has("menu text:7: an item of the menu VOICES shows a resource name (names[...].resref, "
                        "through row) where a player reads text"));
    EXPECT_TRUE(log.Has("menu text:14: VOICE_LIST shows a resource name (names[...].resref, through row) "
                        "where a player reads text"));
    EXPECT_TRUE(log.Has("menu text:20: PLAIN shows a resource name (names[...].icon) where a player reads text"));
    int reports = 0;
    for (const std::string& line : log.Lines())
        if (line.find("shows a resource name") != std::string::npos) ++reports;
    EXPECT_EQ(reports, 3) << "one line an item; the commented item is not there";
    EXPECT_NE(findMenu("VOICES", 0, 0), nullptr) << "the menu loads all the same";
}

TEST_F(ResourceNameAudit, AMenuResourceIsNamedByItsFile) {
    Run("function getUiString(key) return key end");
    const std::string text = "menu { name 'MOD' label { area 0 0 1 1 name 'L' text lua \"loot[1].item.res\" } }";
    CRes* res = dimmGetResObject(CResRef("MODMENU"), AUDIT_MENU_TYPE, true);
    dimmServiceFromMemory(res, const_cast<char*>(text.data()), static_cast<int>(text.size()), false, true);
    CLogCapture log;
    ASSERT_TRUE(uiLoadMenu(res));
    EXPECT_TRUE(log.HasPart("MODMENU.menu:1: L shows a resource name (loot[...].item.res)"));
}

// Texts cut anywhere (a modder's half-written file): the check reads within the text.
TEST_F(ResourceNameAudit, TextsCutAnywhereAreReadWithinTheirLength) {
    const std::string whole = LabelShowing("memorised(1) .. [[long]] --[==[ note ]==]") +
                              "menu { label { text lua 'a.b[\"x\"](' } }\n`function f( return a.res`";
    CLogCapture quiet;
    for (size_t length = 0; length <= whole.size(); ++length) {
        // A copy of exactly that length: a read past it is the sanitizer's to catch.
        const std::vector<char> bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(length));
        uiAuditResourceNames(bytes.data(), static_cast<int>(bytes.size()), "cut.menu");
    }
    EXPECT_EQ(uiAuditResourceNames(nullptr, 5, "none"), 0);
    EXPECT_EQ(uiAuditResourceNames(whole.data(), 0, "none"), 0);
    EXPECT_EQ(uiAuditResourceNames(whole.data(), static_cast<int>(whole.size()), "whole.menu"), 1);
}
