// The creature's entry of the interface's Lua table characters (statistics, spells, equipment)
// and the colour lists with the setter the colour buttons call.
#include "CastTest.h"
#include "ColorRecordingAnimation.h"
#include "LogCapture.h"
#include "TestTree.h"
#include "TlkWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <lua.hpp>

#include "app/QuorinLua.h"
#include "app/ckorvanquorin.h"
#include "area/cgamearea.h"
#include "area/cgamecontainer.h"
#include "effect/ccontingencylist.h"
#include "net/cmessagelooks.h"
#include "screens/vanscreeninventory.h"
#include "video/QuVidPal.h"

namespace {

using D = CDerivedStats;

// Engine string references start here; subtracting this from a reference gives its place in the
// engine list. For example 0xF0047B is entry 0x47B, or 1147.
constexpr uint32_t LUA_ENGINE = 0xF00000;

// Gives the tests a creature, a Lua state and string and rule tables with known contents. The
// usual round is to change the creature, call Rebuild so that UpdateLuaStats writes the entry,
// then compare values fetched with Read. Nothing here watches the creature: a field written
// directly shows in the entry after the next rebuild, while SetColor refreshes the entry itself.
class LuaRecord : public CCastTest {
  protected:
    // Adds the tables the record is built from to those of the base class. The numbers are tied to
    // the expectations further down, so a changed row here also changes the expected texts of the
    // skill, proficiency and status icon tests.
    void ServeRuleTables() override {
        CCastTest::ServeRuleTables();
        Serve2DA("NUMWSLOT", C2DAWriter("0", {"SLOTS"}).Row("MAGE", {"2"}).Text());
        // Portrait icon 7 takes its description from this row, which is why the status effect of
        // that icon is expected with the strRef "5012".
        Serve2DA("StatDesc", C2DAWriter("0", {"DESCRIPTION"}).Row("7", {"5012"}).Text());
        // Which thief skills a class lists (a percentage above 0), the sneak attack and crippling
        // strike at level 5, and the hated race of id 160.
        Serve2DA("thiefscl", C2DAWriter("0", {"THIEF", "CLERIC"})
                                 .Row("OPEN_LOCKS", {"100", "0"})
                                 .Row("FIND_TRAPS", {"0", "0"})
                                 .Row("PICK_POCKETS", {"50", "0"})
                                 .Row("SET_TRAPS", {"100", "0"})
                                 .Text());
        // With "3E Thief Sneak Attack" on, the 2 here becomes the " 2d6" of the thief's sneak
        // attack entry, and the 1 of the next table its crippling strike.
        Serve2DA("SneakAtt", C2DAWriter("0", {"5"}).Row("THIEF", {"2"}).Text());
        Serve2DA("CrippStr", C2DAWriter("0", {"5"}).Row("THIEF", {"1"}).Text());
        // The race is found by its id and not by its row name: m_favoredEnemy is set to 160 by the
        // class skill test, which matches the IDS column and leads through STRREF to the text
        // "Goblins". The reference is written as a decimal number.
        Serve2DA("HateRace",
                 C2DAWriter("0", {"STRREF", "IDS"}).Row("GOBLIN", {std::to_string(HATED_NAME), "160"}).Text());
        // The weapon proficiencies from row 8 up to the first fighting style, then the styles;
        // rows 0 to 7 and the rows past the first style name no weapon of the record.
        C2DAWriter proficiencies("0", {"ID", "NAME"});
        // Row 3 carries a real proficiency id, 92, in the part of the table the record must pass
        // over. The proficiency test gives that id a level of 3, so "Club" would appear in the
        // weapon list if reading began before row 8.
        for (int row = 0; row < 8; ++row)
            proficiencies.Row(("ROW" + std::to_string(row)).c_str(),
                              {row == 3 ? "92" : "0", std::to_string(PROFICIENCY_NAMES[0]).c_str()});
        // These become rows 8 to 15, and their order matters. TWOHANDED is the first fighting
        // style and ends the weapon list, so AXE after it must not be listed even with a level.
        // The name of entry i is PROFICIENCY_NAMES[i + 1], because name 0 is used up by the first
        // eight rows.
        const std::pair<const char*, int> ids[] = {{"BASTARD", 89},    {"LONG", 90},      {"SHORT", 91},
                                                   {"TWOHANDED", 111}, {"AXE", 93},       {"SHIELD", 112},
                                                   {"SINGLE", 113},    {"TWOWEAPON", 114}};
        for (size_t i = 0; i < std::size(ids); ++i)
            proficiencies.Row(ids[i].first, {std::to_string(ids[i].second).c_str(),
                                             std::to_string(PROFICIENCY_NAMES[i + 1]).c_str()});
        Serve2DA("WeapProf", proficiencies.Text());
    }
    // The base class is set up first, since the application and the file serving it prepares are
    // used below. The strings are loaded before any item or creature is made, and the Lua globals
    // exist before the first rebuild.
    void SetUp() override {
        CCastTest::SetUp();
        // The colour lists are static and SortColors reorders them in place, so they are saved
        // here and put back in TearDown; otherwise the order in one test would depend on the tests
        // run before it. They are saved ahead of the assertions because TearDown runs even when a
        // fatal failure ends SetUp early, and it would then copy back arrays that were not filled.
        std::copy(std::begin(CGameSprite::HAIR_COLORS), std::end(CGameSprite::HAIR_COLORS), m_hair);
        std::copy(std::begin(CGameSprite::SKIN_COLORS), std::end(CGameSprite::SKIN_COLORS), m_skin);
        std::copy(std::begin(CGameSprite::CLOTH_COLORS), std::end(CGameSprite::CLOTH_COLORS), m_cloth);
        // Each reference gets a short text of its own, so that an expected string shows which
        // reference the record used. A reference that is missing here has no label of its own in
        // the results.
        const std::map<uint32_t, const char*> labels = {
            {0xF0047B, "Weapon slot"},
            {0xF003F5, "Backpack"},
            {0xF003AB, "DEAD"},
            {0xF00486, "No resistances"},
            {0xF00489, "Fire"},
            {0xF003F4, "Ground"},
            {0xF00344, "Base"},
            {0xF004BB, "Right"},
            {15729853, "Main"},
            {0xF004BC, "Left"},
            {0xF0049C, "Death"},
            {0xF0049F, "Wands"},
            {0xF0049D, "Polymorph"},
            {0xF0049B, "Breath"},
            {0xF0049E, "Spells"},
            {0xF00337, "AC modifiers"},
            {0xF00327, "Crushing"},
            {0xF00328, "Missile"},
            {0xF00487, "Cold"},
            {0xF0048C, "Magic fire"},
            {0xF004D6, "Best with <WEAPONNAME>"},
            {0xF0046C, "Open locks"},
            {0xF003EB, "Find traps"},
            {0xF0046E, "Pick pockets"},
            {0xF004A3, "Set traps"},
            {0xF0033C, "Backstab"},
            {0xF00325, "Sneak attack"},
            {0xF003A6, "Crippling"},
            {0xF003F9, "Hated race"},
            {0xF004C8, "Turn undead"},
            {0xF0043D, "Lay on hands"},
            {0xF00331, "Script"},
            {HATED_NAME, "Goblins"},
            {15729916, "Item THAC0"},
            {15729973, "Bless"},
            {PROFICIENCY_NAMES[0], "Club"},
            {PROFICIENCY_NAMES[1], "Bastard sword"},
            {PROFICIENCY_NAMES[2], "Long sword"},
            {PROFICIENCY_NAMES[3], "Short sword"},
            {PROFICIENCY_NAMES[4], "Two-handed"},
            {PROFICIENCY_NAMES[5], "Axe"},
            {PROFICIENCY_NAMES[6], "Sword and shield"},
            {PROFICIENCY_NAMES[7], "Single weapon"},
            {PROFICIENCY_NAMES[8], "Two weapons"},
        };
        CTlkWriter tlk;
        tlk.AddText("");
        // Indexed by reference minus LUA_ENGINE. The highest label, 0xF00549, lands at 1353 and
        // fits the 1400 entries; a label of 0xF00578 or above would be written past the end, so
        // the size must grow with it.
        std::vector<unsigned int> engine(1400, 0);
        // A text with a '<' is stored with the TOKENS flag so that its token is replaced on
        // reading: "Best with <WEAPONNAME>" comes out as "Best with Sword" in the favourite
        // weapon's sentence. The other texts are added plain.
        for (const auto& [reference, text] : labels)
            engine[reference - LUA_ENGINE] = std::string_view(text).find('<') != std::string_view::npos
                                                 ? tlk.Add(CTlkWriter::TEXT | CTlkWriter::TOKENS, text)
                                                 : tlk.AddText(text);
        // The name lies among the ordinary talk table texts, not the engine strings. Its number is
        // kept because item and spell files need it as a reference, and the spell book test
        // expects the number itself.
        m_swordName = tlk.AddText("Sword");
        const auto path = m_luaTree.WriteFile("install/dialog.tlk", tlk.Build());
        ASSERT_TRUE(m_app->m_cTlkTable.AddTlkFile(0, CString(path.c_str())));
        m_app->m_cTlkTable.LoadEngineStrings(LUA_ENGINE, static_cast<unsigned int>(engine.size()), engine.data());
        // A state that already exists is used as it is and is left open at the end; m_ownLua
        // records that this test made the state and has to close it.
        if (g_lua == nullptr) {
            g_lua = luaL_newstate();
            luaL_openlibs(g_lua);
            m_ownLua = true;
        }
        ASSERT_EQ(luaL_dostring(g_lua, "characters = {} function getUiString(key) return '<' .. key .. '>' end"), 0);
        creature = Caster(CPoint(10, 10));
        CItemFile sword;
        // The type and the single ability matter to the two-weapon test: this item counts as a
        // weapon in either hand, and it has an ability at index 0 but none at index 1.
        sword.type = 20;
        sword.identifiedName = sword.unidentifiedName = m_swordName;
        sword.abilities = {Melee(1, 8)};
        sword.abilities[0].placement = 1; // offered among the weapons
        sword.icon = "ISWORD";
        ServeItemFile("LSWORD", sword);
    }
    // Undoes SetUp in reverse, with the base class last. The shared colour lists are restored
    // whether or not the test sorted them.
    void TearDown() override {
        std::copy(std::begin(m_hair), std::end(m_hair), CGameSprite::HAIR_COLORS);
        std::copy(std::begin(m_skin), std::end(m_skin), CGameSprite::SKIN_COLORS);
        std::copy(std::begin(m_cloth), std::end(m_cloth), CGameSprite::CLOTH_COLORS);
        if (m_ownLua) {
            lua_close(g_lua);
            // Cleared after closing because SetUp decides by this pointer whether to make a state;
            // left set, the next test would run on a closed one.
            g_lua = nullptr;
        }
        CCastTest::TearDown();
    }

    // Runs a Lua expression about the creature's entry (E) and gives its value as text.
    std::string Read(const std::string& expression) {
        // The height is noted before the chunk runs, since a successful chunk leaves its result on
        // the stack and a failed one its error message. Going back to this height removes either.
        const int top = lua_gettop(g_lua);
        // The expression is pasted into a chunk with E bound to the entry. Through tostring every
        // result arrives as text, so a missing last field reads "nil". Indexing into a missing
        // table is a Lua error instead: it adds a test failure and gives "(error)".
        const std::string chunk =
            "local E = characters[" + std::to_string(creature->m_id) + "] return tostring(" + expression + ")";
        std::string value = "(error)";
        if (luaL_dostring(g_lua, chunk.c_str()) == 0) {
            // The text is copied into the string before lua_settop pops it, because the pointer
            // belongs to Lua and may become invalid once the value is off the stack.
            value = lua_tostring(g_lua, -1);
        } else {
            ADD_FAILURE() << lua_tostring(g_lua, -1);
        }
        lua_settop(g_lua, top);
        return value;
    }
    // Writes the entry anew and checks that as many values are on the Lua stack as before. With
    // the check placed here, a push without its pop is noticed on nearly every path the tests
    // take.
    void Rebuild() {
        const int top = lua_gettop(g_lua);
        creature->UpdateLuaStats();
        EXPECT_EQ(lua_gettop(g_lua), top) << "the stack is as it was";
    }

    // The hated race's name and the proficiency names: engine strings no label of the record uses.
    static constexpr uint32_t HATED_NAME = 0xF00540;
    // Name 0 belongs to the first eight rows of "WeapProf", names 1 to 8 to the following rows in
    // the order of the ids list in ServeRuleTables. Both lists have to be changed together.
    static constexpr uint32_t PROFICIENCY_NAMES[9] = {0xF00541, 0xF00542, 0xF00543, 0xF00544, 0xF00545,
                                                      0xF00546, 0xF00547, 0xF00548, 0xF00549};

    // A statistic in the derived block and in the one the record reads while it is rebuilt.
    void SetStat(short id, int value) {
        creature->m_derivedStats.SetAtOffset(id, value);
        creature->GetActiveStats().SetAtOffset(id, value);
    }
    // The class is written to all three type objects so that they agree whichever one the rebuild
    // consults; the kit is kept in the base statistics. The entry itself does not change until the
    // next Rebuild.
    void SetClass(uint8_t classId, uint32_t kit) {
        for (CAIObjectType* type : {&creature->m_typeAI, &creature->m_liveTypeAI, &creature->m_startTypeAI})
            type->m_class = classId;
        creature->m_baseStats.SetKit(kit);
    }
    // The record's ordered entries of an array of "proficiencies": strRef, current and help of each.
    std::vector<std::string> Entries(const std::string& array) {
        // The length comes back as text. If the array is missing, Read gives "(error)" and
        // std::stoi throws, which ends the test instead of passing it off as an empty list.
        const int count = std::stoi(Read("#E.proficiencies." + array));
        std::vector<std::string> entries;
        // Lua arrays start at 1, hence the inclusive bound. The thief's open locks entry, for
        // instance, becomes "15729772 45 15729081": label 0xF0046C, value 45 and help 0xF001B9.
        // The class skill test builds its expected texts in the same form.
        for (int i = 1; i <= count; ++i) {
            const std::string at = "E.proficiencies." + array + "[" + std::to_string(i) + "]";
            entries.push_back(Read(at + ".strRef") + " " + Read(at + ".current") + " " + Read(at + ".helpStrRef"));
        }
        return entries;
    }

    CGameSprite* creature = nullptr;
    uint32_t m_swordName = 0;

  private:
    CTestTree m_luaTree;
    // Set when SetUp made the Lua state; TearDown closes the state in that case and leaves any
    // other alone.
    bool m_ownLua = false;
    int m_hair[CGameSprite::HAIR_COLOR_COUNT];
    int m_skin[CGameSprite::SKIN_COLOR_COUNT];
    int m_cloth[CGameSprite::CLOTH_COLOR_COUNT];
};

// Computes the sort key the lists are expected to follow: the hue of a gradient's colour in whole
// degrees from 0 to 359, or -1 for a grey. Red is taken from the lowest byte, then green and blue.
// Red 200, green 100 and blue 50 give (100 - 50) / 150 * 60 = 20.
int Key(int gradient) {
    const uint32_t v = CVidPalette::RANGE_COLORS[static_cast<uint8_t>(gradient)];
    const int r = v & 0xFF, g = (v >> 8) & 0xFF, b = (v >> 16) & 0xFF;
    const int hi = std::max({r, g, b}), lo = std::min({r, g, b});
    // Equal components have no hue, and leaving here also avoids dividing by zero below. The -1
    // places greys ahead of hue 0.
    if (hi == lo) return -1;
    // Held as a double so that the quotients keep their fractions; integer division would collapse
    // most hues onto multiples of 60.
    const double d = hi - lo;
    double h = r >= hi ? (g - b) / d : g >= hi ? (b - r) / d + 2 : (r - g) / d + 4;
    h *= 60;
    // Colours between red and blue come out negative and are turned once round the circle: red
    // 200, green 50 and blue 100 give -20, which becomes 340.
    if (h < 0) h += 360;
    // The fraction is cut off, so two hues within the same degree count as equal and must keep
    // their old order.
    return static_cast<int>(h);
}

TEST_F(LuaRecord, TheListsHaveTheirCountsAndTheSortOrdersThemByHueKeepingTheirEntries) {
    // A count of -1 marks a range without a list. Ranges 1 and 2 share one list of 126 colours, so
    // reordering it affects both.
    const struct {
        int range, count;
    } counts[] = {{0, -1}, {1, 126}, {2, 126}, {3, 52}, {4, -1}, {5, -1}, {6, 33}, {7, -1}};
    for (const auto& c : counts)
        EXPECT_EQ(CGameSprite::GetColorCount(c.range), c.count) << c.range;
    EXPECT_EQ(CGameSprite::GetColorArray(5), nullptr);
    EXPECT_EQ(CGameSprite::GetColorArray(1), CGameSprite::GetColorArray(2));
    // The duplicates of the lists as they start.
    EXPECT_EQ(std::count(std::begin(CGameSprite::CLOTH_COLORS), std::end(CGameSprite::CLOTH_COLORS), 63), 2);
    EXPECT_EQ(std::count(std::begin(CGameSprite::CLOTH_COLORS), std::end(CGameSprite::CLOTH_COLORS), 66), 2);
    EXPECT_EQ(std::count(std::begin(CGameSprite::SKIN_COLORS), std::end(CGameSprite::SKIN_COLORS), 89), 2);
    EXPECT_EQ(std::count(std::begin(CGameSprite::SKIN_COLORS), std::end(CGameSprite::SKIN_COLORS), 11), 2);

    // Range 2 is left out because its list is the one of range 1.
    for (int range : {6, 3, 1}) {
        int* list = CGameSprite::GetColorArray(range);
        const int count = CGameSprite::GetColorCount(range);
        // A copy is needed, since the list pointer leads straight into the array that is about to
        // be reordered.
        std::vector<int> before(list, list + count);
        CGameSprite::SortColors();
        std::vector<int> after(list, list + count);
        // Comparing sorted copies checks that no colour is lost, added or doubled, with the
        // duplicates counted above included, regardless of the new order.
        std::vector<int> a = before, b = after;
        std::sort(a.begin(), a.end());
        std::sort(b.begin(), b.end());
        EXPECT_EQ(a, b) << "range " << range << " keeps its multiset";
        // Keys ascend; among equal keys the old order stays.
        std::vector<std::pair<int, int>> expected;
        // Pairs each key with its old position. Keys 40, -1, 40 give (40,0), (-1,1), (40,2), which
        // sort to (-1,1), (40,0), (40,2); the new list must then hold the old entries 1, 0, 2.
        for (size_t i = 0; i < before.size(); ++i)
            expected.emplace_back(Key(before[i]), static_cast<int>(i));
        // Comparing the key alone in a stable sort is what keeps equal hues in their old order.
        std::stable_sort(expected.begin(), expected.end(),
                         [](const auto& x, const auto& y) { return x.first < y.first; });
        for (size_t i = 0; i < after.size(); ++i)
            EXPECT_EQ(after[i], before[static_cast<size_t>(expected[i].second)]) << "range " << range << " at " << i;
        EXPECT_EQ(Key(after.front()), -1) << "greys first";
        // A second sort changes nothing.
        CGameSprite::SortColors();
        EXPECT_EQ(std::vector<int>(list, list + count), after);
    }
}

TEST_F(LuaRecord, SetColorClampsRecoloursTellsTheOtherMachinesAndRefreshesTheRecord) {
    // The session and the owner are set so that colour changes are sent out as messages, which are
    // counted and taken apart further down.
    OpenSession(true);
    creature->m_remotePlayerID = HOST_PLAYER;
    auto* animation = new CColorRecordingAnimation(true);
    // The old animation is deleted before its pointer is overwritten, as it would leak otherwise.
    // The local pointer to the new one stays in use to read back the recorded colour calls.
    delete creature->m_animation;
    creature->m_animation = animation;
    Rebuild();
    // Whatever the setup and the first rebuild produced is thrown away, so the count of three
    // below covers just the SetColor calls.
    DropMessages();
    ClearSentMessages();

    // The hair list has 33 entries, so index 40 is clamped to 32; below, -3 is clamped to 0. The
    // record shows the index within the list, while m_colors holds the colour found there.
    creature->SetColor(6, 40);
    EXPECT_EQ(creature->m_baseStats.m_colors[6], CGameSprite::HAIR_COLORS[32]);
    EXPECT_EQ(animation->LastRange(6), CGameSprite::HAIR_COLORS[32]);
    EXPECT_EQ(Read("E.colors.hair"), "32");
    creature->SetColor(1, -3);
    EXPECT_EQ(creature->m_baseStats.m_colors[1], CGameSprite::CLOTH_COLORS[0]);
    EXPECT_EQ(Read("E.colors.minor"), "0");

    // A forced skin colour keeps the drawn skin; the byte and the record change.
    CColorRange forced;
    forced.m_range = 3;
    forced.m_color = 77;
    creature->GetActiveStats().m_colorRanges.AddTail(forced);
    // The number of recorded calls is compared and not the last colour, because a repeated call
    // with the same colour would otherwise go unnoticed.
    const size_t calls = animation->m_calls.size();
    creature->SetColor(3, 5);
    EXPECT_EQ(creature->m_baseStats.m_colors[3], CGameSprite::SKIN_COLORS[5]);
    EXPECT_EQ(animation->m_calls.size(), calls) << "the animation keeps the forced colour";
    EXPECT_EQ(Read("E.colors.skin"), "5");

    // Keeps the colour change messages without their first three bytes. The size is tested first
    // so that bytes 1 and 2 can be read. In what remains, bytes 8 to 14 are the seven colours and
    // byte 15 tells whether the drawing was recoloured.
    std::vector<std::vector<uint8_t>> sent;
    for (const CSentMessage& out : SentMessages())
        if (out.m_data.size() > 3 && out.m_data[1] == 'C' && out.m_data[2] == CMessageColorChange::MSG_SUBTYPE)
            sent.emplace_back(out.m_data.begin() + 3, out.m_data.end());
    // Fatal, because the checks that follow use the first and last message. The three are, in
    // order, the hair, the minor colour and the skin, so the last one carries all the changes made
    // so far.
    ASSERT_EQ(sent.size(), 3u);
    ASSERT_EQ(sent.back().size(), CMessageColorChange::WIRE_LENGTH);
    for (int range = 0; range < 7; ++range)
        EXPECT_EQ(sent.back()[8 + range], creature->m_baseStats.m_colors[range]) << range;
    EXPECT_EQ(sent.back()[15], 0) << "not recoloured";
    EXPECT_EQ(sent[0][15], 1);

    // A colour in no list is -1; a range without a list changes nothing.
    creature->m_baseStats.m_colors[6] = 255;
    EXPECT_EQ(creature->GetColorArrayIndex(6), -1);
    creature->SetColor(5, 3);
    // Gives the hair a colour from its list; the byte is then set back to 255, so the check after
    // SetColor(4, 0) sees whether a call for a range without a list disturbs the hair.
    creature->SetColor(6, 0);
    creature->m_baseStats.m_colors[6] = 255;
    creature->SetColor(4, 0);
    EXPECT_EQ(creature->m_baseStats.m_colors[6], 255);
    // Needed because m_colors was written directly, which does not touch the entry.
    Rebuild();
    EXPECT_EQ(Read("E.colors.hair"), "-1");
    // The first of two equal entries is found.
    creature->m_baseStats.m_colors[2] = 63;
    // The cloth list holds 63 twice, and std::find stops at the first, which is the index expected
    // from the creature as well.
    const int* cloth = CGameSprite::CLOTH_COLORS;
    EXPECT_EQ(creature->GetColorArrayIndex(2), static_cast<int>(std::find(cloth, cloth + 126, 63) - cloth));
}

TEST_F(LuaRecord, WithoutTheInterfaceTablesNothingIsWrittenAndLuaStaysAsItWas) {
    for (const char* missing : {"characters = nil", "getUiString = nil"}) {
        // Both globals are put back before one is removed, so each pass lacks exactly one of them
        // and the second pass is not also missing "characters".
        ASSERT_EQ(luaL_dostring(g_lua, "characters = {} function getUiString(k) return k end"), 0);
        ASSERT_EQ(luaL_dostring(g_lua, missing), 0);
        CLogCapture log;
        const int top = lua_gettop(g_lua);
        // Called directly, as the stack is checked once after both calls. SetColor is tried too
        // because it refreshes the record on its own and so meets the same missing table; in both
        // cases a log line is expected in place of a Lua error.
        creature->UpdateLuaStats();
        creature->SetColor(6, 1);
        EXPECT_EQ(lua_gettop(g_lua), top) << missing;
        EXPECT_FALSE(log.Lines().empty()) << missing;
    }
}

TEST_F(LuaRecord, SpellBooksCountCopiesAndContingenciesLeaveGapsForEmptySlots) {
    CSpellFile file = OneEffect(1, 1);
    file.name = m_swordName;
    ServeSpell("SPWI101", file);
    // The order of learning fixes the places in the book: SPWI101 becomes entry 1 and SPWI102
    // entry 2 of the first level. The level argument counts from 0, the Lua tables from 1.
    Know(creature, CGameSprite::BOOK_MAGE, 0, "SPWI101");
    Know(creature, CGameSprite::BOOK_MAGE, 0, "SPWI102");
    // The last argument says whether the copy can still be cast. SPWI101 therefore has two
    // memorized copies with one castable. The copies lie at positions 0 and 2 with SPWI102 between
    // them at 1, and memorizedIndex reports such a position counted from 0.
    Memorize(creature, CGameSprite::BOOK_MAGE, 0, "SPWI101", 0);
    Memorize(creature, CGameSprite::BOOK_MAGE, 0, "SPWI102", 1);
    Memorize(creature, CGameSprite::BOOK_MAGE, 0, "SPWI101", 1);
    // The second spell is left unset on purpose: spells[2] must then be nil while the third spell
    // stays at index 3 instead of moving up. The condition text of -1 is shown unsigned, as
    // 4294967295.
    CContingency held;
    held.m_flags = CContingency::FLAG_USE_ONCE;
    held.m_spell1 = "SPWI101";
    held.m_spell3 = "SPWI102";
    held.m_conditionText = -1;
    creature->GetActiveStats().m_contingencyList.AddTail(held);
    CContingency skipped;
    creature->GetActiveStats().m_contingencyList.AddTail(skipped);
    // The same object is changed and used again for the sequencer; the contingency added before is
    // still expected with SPWI101. The flags stay equal in both, so the differing "dispellable"
    // values come from the list each one is in.
    held.m_spell1 = CResRef();
    creature->GetActiveStats().m_sequencerList.AddTail(held);
    Rebuild();

    EXPECT_EQ(Read("E.mageSpells[1][1].memorizedCount"), "2");
    EXPECT_EQ(Read("E.mageSpells[1][1].castableCount"), "1");
    EXPECT_EQ(Read("E.mageSpells[1][1].memorizedIndex"), "2") << "the later copy";
    EXPECT_EQ(Read("E.mageSpells[1][1].name"), std::to_string(m_swordName));
    EXPECT_EQ(Read("E.mageSpells[1][2].memorizedIndex"), "1");
    EXPECT_EQ(Read("E.mageSpells[1][2].index"), "1");
    // All nine mage levels and seven priest levels have a table even when nothing is known in
    // them, so the interface can index a level without testing for it first.
    EXPECT_EQ(Read("#E.mageSpells"), "9");
    EXPECT_EQ(Read("#E.priestSpells"), "7");
    EXPECT_EQ(Read("#E.mageDetails"), "9");
    EXPECT_EQ(Read("E.mageDetails[1].slotsRemaining >= 0"), "true");
    EXPECT_EQ(Read("#E.contingencySpells"), "1") << "the entry without bit 0 is skipped";
    EXPECT_EQ(Read("E.contingencySpells[1].condition"), "4294967295");
    EXPECT_EQ(Read("E.contingencySpells[1].dispellable"), "true");
    EXPECT_EQ(Read("E.contingencySpells[1].spells[1].resref"), "SPWI101");
    EXPECT_EQ(Read("E.contingencySpells[1].spells[2]"), "nil");
    EXPECT_EQ(Read("E.contingencySpells[1].spells[3].memorizedCount"), "1");
    EXPECT_EQ(Read("E.sequencerSpells[1].dispellable"), "false");
    EXPECT_EQ(Read("E.sequencerSpells[1].spells[1]"), "nil");
    EXPECT_EQ(Read("E.hasMageBook"), "true");

    // A paladin of a kit with bit 0x10 keeps no priest book.
    for (CAIObjectType* type : {&creature->m_typeAI, &creature->m_liveTypeAI})
        type->m_class = CAIObjectType::C_PALADIN;
    // The class stays the same across both rebuilds, so the change from no priest book to one is
    // due to the kit alone.
    creature->m_baseStats.SetKit(0x10);
    Rebuild();
    EXPECT_EQ(Read("E.hasClericBook"), "false");
    creature->m_baseStats.SetKit(0);
    Rebuild();
    EXPECT_EQ(Read("E.hasClericBook"), "true");
}

TEST_F(LuaRecord, EquipmentShowsEmptySlotPicturesAndWornItemsAndARebuildReplacesTheEntry) {
    // Slot 35 is the one the record calls weapon0. The item has to be in the slot before it is
    // wielded, and both have to happen before the rebuild.
    Give(creature, 35, "LSWORD");
    Wield(creature, 35);
    Rebuild();
    EXPECT_EQ(Read("E.weaponName"), "Sword");
    EXPECT_EQ(Read("E.equipment.weapon0.item.name"), "Sword");
    EXPECT_EQ(Read("E.equipment.weapon0.empty"), "0");
    EXPECT_EQ(Read("E.equipment.weapon0.tooltip"), "Sword");
    // An unoccupied slot still has a full record: a picture for its kind as the icon, "empty" set
    // to 1 and the slot's label in place of an item name as the tooltip.
    EXPECT_EQ(Read("E.equipment.weapon1.item.icon"), "STONWEAP");
    EXPECT_EQ(Read("E.equipment.weapon1.empty"), "1");
    EXPECT_EQ(Read("E.equipment.weapon1.tooltip"), "Weapon slot");
    EXPECT_EQ(Read("E.equipment.group0.item.icon"), "");
    EXPECT_EQ(Read("E.equipment.group0.empty"), "1");
    EXPECT_EQ(Read("E.equipment.group0.tooltip"), "Backpack");
    EXPECT_EQ(Read("E.equipment.shield.item.icon"), "STONSHIL");
    EXPECT_EQ(Read("E.equipment.ground0"), "nil") << "no ground slots outside the inventory screen";
    EXPECT_EQ(Read("E.equipment.weapon0.id"), "1");

    // The sword leaves: the next rebuild has no weapon name and a THAC0 of 0.
    delete creature->m_equipment.m_items[35];
    // The slot is cleared after the deletion so that the rebuild does not follow a dangling
    // pointer. The slot remains the selected one, so the rebuild has to cope with a selection that
    // holds no item. The vanished weaponName also shows that no key of the earlier entry is
    // carried over.
    creature->m_equipment.m_items[35] = nullptr;
    Rebuild();
    EXPECT_EQ(Read("E.weaponName"), "nil");
    EXPECT_EQ(Read("E.THAC0.current"), "0");
    EXPECT_EQ(Read("E.equipment.weapon0.empty"), "1");
    // The bare fist in hand names no weapon either.
    Give(creature, CGameSpriteEquipment::SLOT_FIST, "LSWORD");
    Wield(creature, CGameSpriteEquipment::SLOT_FIST);
    Rebuild();
    EXPECT_EQ(Read("E.weaponName"), "nil");
}

TEST_F(LuaRecord, GroundSlotsShowOnlyOnTheInventoryScreenOverAPile) {
    JoinParty(creature);
    creature->m_baseStats.m_hitPoints = 10;
    Give(creature, 35, "LSWORD");
    Wield(creature, 35);
    CScreenInventory screen;
    // The screen exists now but is not the active engine. These two conditions act separately:
    // existence brings the "valid" and "abilities" keys, being active brings the ground slots.
    m_app->m_pEngineInventory = &screen;
    Rebuild();
    EXPECT_EQ(Read("E.equipment.ground0"), "nil") << "the screen is not up";
    EXPECT_EQ(Read("E.equipment.weapon0.valid"), "1") << "the screen's keys while it exists";
    EXPECT_EQ(Read("type(E.equipment.group3.abilities)"), "table");
    EXPECT_EQ(Read("#E.equipment.weapon0.abilities"), "1");
    EXPECT_EQ(Read("E.equipment.weapon0.abilities[1].itemNum"), "35");
    EXPECT_EQ(Read("E.equipment.weapon0.abilities[1].selected"), "1");
    EXPECT_EQ(Read("#E.equipment.group0.abilities"), "0") << "no list for a backpack slot";
    m_app->m_pActiveEngine = &screen;
    Rebuild();
    EXPECT_EQ(Read("E.equipment.ground0.empty"), "1") << "an empty pile is made under the character";
    // The rebuild has made a container at the creature's position; its id is looked up here and
    // turned into a pointer so that an item can be laid into it.
    const int32_t pileId = m_area->GetGroundPile(creature->m_pos);
    CGameContainer* pile = nullptr;
    ASSERT_EQ(CGameObjectArray::GetShare(pileId, reinterpret_cast<CGameObject**>(&pile)), CGameObjectArray::SUCCESS);
    // The new item is handed over to the pile and not deleted here. The next rebuild must show it
    // in the first ground slot, with the second still empty.
    pile->PlaceItemInBlankSlot(new CItem(CResRef("LSWORD"), 0, 0, 0, 0, 0));
    EXPECT_EQ(screen.FetchGroundPile(0, 0), pileId);
    Rebuild();
    EXPECT_EQ(Read("E.equipment.ground0.item.name"), "Sword");
    EXPECT_EQ(Read("E.equipment.ground0.tooltip"), "Sword");
    EXPECT_EQ(Read("E.equipment.ground0.empty"), "0");
    EXPECT_EQ(Read("E.equipment.ground1.tooltip"), "Ground");
    EXPECT_EQ(Read("E.equipment.ground1.empty"), "1");
    EXPECT_EQ(Read("E.equipment.ground7.id"), "75");
    // The screen is a local object, so both application pointers to it are cleared before it goes
    // out of scope. The rebuild after that shows that its keys disappear along with it.
    m_app->m_pActiveEngine = nullptr;
    m_app->m_pEngineInventory = nullptr;
    Rebuild();
    EXPECT_EQ(Read("E.equipment.weapon0.valid"), "nil") << "no screen, no screen keys";
    EXPECT_EQ(Read("E.equipment.weapon0.abilities"), "nil");
}

TEST_F(LuaRecord, StatisticsRecordsAndTheRecordText) {
    struct Case {
        int str, extra;
        const char* expected;
    };
    // The extra strength counts for a strength of exactly 18 in these cases; at 17 the stored 50
    // is shown as 0. Dexterity has no such field at all.
    for (const Case& c : {Case{18, 50, "50"}, Case{17, 50, "0"}}) {
        creature->m_derivedStats.SetAtOffset(D::OFFSET_STR, c.str);
        creature->m_derivedStats.SetAtOffset(D::OFFSET_STREXTRA, c.extra);
        Rebuild();
        EXPECT_EQ(Read("E.attr.str.extra"), c.expected) << c.str;
        EXPECT_EQ(Read("E.attr.str.current"), std::to_string(c.str));
    }
    EXPECT_EQ(Read("E.attr.dex.extra"), "nil");

    // The statistic holds a code and not a plain number: 7 is shown as 3/2. State 0x8000 doubles
    // the shown rate, so 3/2 becomes 3 and 2 becomes 4.
    struct Attacks {
        int code;
        uint32_t state;
        const char* shown;
    };
    for (const Attacks& a :
         {Attacks{7, 0, "3/2"}, Attacks{7, 0x8000, "3"}, Attacks{2, 0, "2"}, Attacks{2, 0x8000, "4"}}) {
        creature->m_derivedStats.SetAtOffset(D::OFFSET_NUMBEROFATTACKS, a.code);
        creature->m_derivedStats.SetGeneralState(a.state);
        Rebuild();
        EXPECT_EQ(Read("E.proficiencies.numAttacks.current"), a.shown) << a.code << " " << a.state;
    }
    // The last case left the state at 0x8000 with code 2. Once the state is cleared, the record
    // text must give 2 attacks and not 4.
    creature->m_derivedStats.SetGeneralState(0);
    Rebuild();
    const std::string details = Read("E.proficiencies.details");
    EXPECT_NE(details.find("<NUM_ATTACKS_LABEL>: 2\n"), std::string::npos) << details;
    EXPECT_EQ(details.find("DEAD"), std::string::npos);
    EXPECT_EQ(Read("E.proficiencies.resistances"), "No resistances");
    EXPECT_EQ(Read("E.proficiencies.currentScript"), "<CHARACTER_SCRIPT_NONE>");
    EXPECT_EQ(Read("E.proficiencies.THAC0Left"), "nil");

    // 0x44 is none of the nine alignments, so the reference is 0xFFFFFFFF, read as 4294967295.
    creature->m_liveTypeAI.m_alignment = 0x44;
    creature->m_derivedStats.SetAtOffset(14, 25);
    // A dead creature's record text begins with the DEAD label on its own line; those four letters
    // and the line break are the five characters compared below.
    creature->m_derivedStats.SetGeneralState(CGameSprite::STATE_DEAD);
    Rebuild();
    EXPECT_EQ(Read("E.alignment"), "4294967295");
    EXPECT_EQ(Read("E.proficiencies.resistances"), "Fire: 25");
    EXPECT_EQ(Read("E.proficiencies.details:sub(1, 5)"), "DEAD\n");
    creature->m_liveTypeAI.m_alignment = 0x11;
    Rebuild();
    EXPECT_EQ(Read("E.alignment"), std::to_string(0xF0043A));
    // The value has to be a number, a blank and a second, possibly negative number in brackets, as
    // in "10 (10)".
    EXPECT_EQ(Read("E.proficiencies.saveDeath.current:match('^%d+ %(%-?%d+%)$') ~= nil"), "true");
}

// The record's keys against their tables: the references of the nine alignments and five
// genders, the saving throws (base and current under the -4 of state 0x400000) with their labels,
// the armour class modifiers present only when non-zero, the resistance lines by statistic, the
// portrait icons, the party's shares (0 of an empty sum), a favourite spell that cannot be loaded
// and the favourite weapon's sentence by its type.
TEST_F(LuaRecord, TheRecordsKeysTakeTheirReferencesTextsAndNumbersFromTheirTables) {
    const std::pair<uint8_t, uint32_t> alignments[] = {
        {0x11, 0xF0043A}, {0x12, 0xF0043B}, {0x13, 0xF00439}, {0x21, 0xF0045F}, {0x22, 0xF004C7},
        {0x23, 0xF0045E}, {0x31, 0xF00387}, {0x32, 0xF00388}, {0x33, 0xF00386}, {0x00, 0xFFFFFFFF}};
    for (const auto& [code, reference] : alignments) {
        creature->m_liveTypeAI.m_alignment = code;
        Rebuild();
        EXPECT_EQ(Read("E.alignment"), std::to_string(reference)) << std::hex << int(code);
    }
    const std::pair<uint8_t, uint32_t> genders[] = {{1, 0xF00455}, {2, 0xF003E3}, {3, 0xF002D1},
                                                    {4, 0xF002C2}, {5, 0xF00213}, {6, 0xFFFFFFFF}};
    for (const auto& [code, reference] : genders) {
        creature->m_liveTypeAI.m_gender = code;
        Rebuild();
        EXPECT_EQ(Read("E.gender"), std::to_string(reference)) << int(code);
    }

    // The order of the rows has to match the order of m_saveVs, since one index serves both in the
    // loops below.
    const struct {
        const char* key;
        uint32_t label;
        short statistic;
    } saves[] = {{"saveDeath", 0xF0049C, D::OFFSET_SAVEVSDEATH},
                 {"saveWand", 0xF0049F, D::OFFSET_SAVEVSWANDS},
                 {"savePoly", 0xF0049D, D::OFFSET_SAVEVSPOLY},
                 {"saveBreath", 0xF0049B, D::OFFSET_SAVEVSBREATH},
                 {"saveSpell", 0xF0049E, D::OFFSET_SAVEVSSPELL}};
    for (int i = 0; i < 5; ++i) {
        // Base and derived values are chosen 4 apart: for the first throw 14 - 4 = 10 meets a base
        // of 10, so "10 (10)" appears only if the state's -4 is applied to the current value and
        // not to the base.
        creature->m_baseStats.m_saveVs[i] = static_cast<uint8_t>(10 + i);
        creature->m_derivedStats.SetAtOffset(saves[i].statistic, static_cast<short>(14 + i));
    }
    creature->m_derivedStats.SetGeneralState(0x400000);
    creature->m_derivedStats.SetAtOffset(D::OFFSET_ACCRUSHINGMOD, -2);
    creature->m_derivedStats.SetAtOffset(D::OFFSET_ACMISSILEMOD, 3);
    // Statistics 15 and 73 are the ones labelled "Cold" and "Magic fire". They come out in the
    // order of their numbers, one per line, with no line for a resistance of 0.
    creature->m_derivedStats.SetAtOffset(15, 10);
    creature->m_derivedStats.SetAtOffset(73, 5);
    creature->m_portraitIcons = {7};
    Rebuild();
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(saves[i].key);
        const std::string record = std::string("E.proficiencies.") + saves[i].key;
        EXPECT_EQ(Read(record + ".current"), std::to_string(10 + i) + " (" + std::to_string(10 + i) + ")")
            << "the current value takes the -4";
        EXPECT_EQ(Read(record + ".strRef"), std::to_string(saves[i].label));
    }
    EXPECT_EQ(Read("E.proficiencies.savingThrows"), "Death: 10\nWands: 11\nPolymorph: 12\nBreath: 13\nSpells: 14");
    EXPECT_EQ(Read("E.proficiencies.crushingACMod.current"), "-2");
    EXPECT_EQ(Read("E.proficiencies.crushingACMod.strRef"), std::to_string(0xF00327));
    EXPECT_EQ(Read("E.proficiencies.missileACMod.current"), "+3");
    EXPECT_EQ(Read("E.proficiencies.missileACMod.strRef"), std::to_string(0xF00328));
    EXPECT_EQ(Read("E.proficiencies.piercingACMod"), "nil") << "a modifier of 0 has no record";
    EXPECT_NE(Read("E.proficiencies.details").find("AC modifiers\nCrushing: -2\nMissile: +3\n"), std::string::npos);
    EXPECT_EQ(Read("E.proficiencies.resistances"), "Cold: 10\nMagic fire: 5");
    EXPECT_EQ(Read("E.statusEffects['7'].strRef"), "5012");
    EXPECT_EQ(Read("E.statusEffects['7'].bam"), "STATES");
    EXPECT_EQ(Read("E.statusEffects['7'].current"), "72") << "the shared picture's sequence, icon + 65";

    // The party's shares: 0 while the party killed nothing, then the creature's part of the sum.
    JoinParty(creature);
    // A second member makes the shares differ from 0 and 100; both must have joined before the
    // rebuild sums up the party.
    CGameSprite* other = Caster(CPoint(30, 10));
    JoinParty(other);
    Rebuild();
    EXPECT_EQ(Read("E.Stats.partychapkills.current"), "0");
    EXPECT_EQ(Read("E.Stats.partychapkills.strRef"), "11952");
    // The creature has 3 of 3 + 1 chapter kills, which is 75 percent, and 100 of 100 + 300
    // experience, which is 25 percent.
    creature->m_gameStats.m_chapterKillsCount = 3;
    other->m_gameStats.m_chapterKillsCount = 1;
    creature->m_gameStats.m_gameKillsXP = 100;
    other->m_gameStats.m_gameKillsXP = 300;
    Rebuild();
    EXPECT_EQ(Read("E.Stats.partychapkills.current"), "75");
    EXPECT_EQ(Read("E.Stats.partychapkills.base"), "75");
    EXPECT_EQ(Read("E.Stats.partygamexp.current"), "25");
    EXPECT_EQ(Read("E.Stats.partygamexp.strRef"), "11951");
    EXPECT_EQ(Read("E.Stats.chapkills.current"), "3");
    EXPECT_EQ(Read("E.Stats.gamexpvalue.strRef"), "11953");

    // Favourites: a spell that cannot be loaded, arrows named in their sentence.
    creature->m_gameStats.RecordSpellUse(CResRef("NOSPELL"));
    CItemFile arrows;
    arrows.type = 5;
    arrows.identifiedName = arrows.unidentifiedName = m_swordName;
    ServeItemFile("ARROWS", arrows);
    creature->m_gameStats.RecordWeaponUse(CResRef("ARROWS"));
    Rebuild();
    EXPECT_EQ(Read("E.Stats.favspell.current"), "Bad spell resref");
    EXPECT_EQ(Read("E.Stats.favspell.strRef"), "11949");
    EXPECT_EQ(Read("E.Stats.favweapon.current"), "Best with Sword");
    EXPECT_EQ(Read("E.Stats.favweapon.strRef"), "11950");
}

// The two-weapon lines: a weapon in each hand (the off-hand one no shield, with an ability at the
// selected index, and the one in hand without 0x2000) gives the main-hand and left-hand lines and
// "THAC0Left"; anything else the one right-hand line. The off-hand THAC0 ("offhand") and the
// breakdown's off-hand part ("detailsOffhand") follow the off-hand item alone.
TEST_F(LuaRecord, TheTwoWeaponLinesNeedAWeaponInEachHandThatMaySplit) {
    // SWSINGLE differs from the plain sword by its flag. SWTWO is a copy without the flag but with
    // two abilities, so that ability 1 can be selected while the sword in the off hand has just
    // ability 0.
    CItemFile single;
    single.type = 20;
    single.flags = CGameSprite::ITEM_FLAG_SINGLE_WEAPON;
    single.identifiedName = single.unidentifiedName = m_swordName;
    single.abilities = {Melee(1, 8)};
    ServeItemFile("SWSINGLE", single);
    CItemFile twoAbilities = single;
    twoAbilities.flags = 0;
    twoAbilities.abilities = {Melee(1, 8), Melee(1, 6)};
    ServeItemFile("SWTWO", twoAbilities);

    constexpr int WEAPON = CGameSpriteEquipment::SLOT_WEAPON, FIST_SLOT = CGameSpriteEquipment::SLOT_FIST;
    // The two results are separate: the last two cases have no left-hand line, yet still show the
    // off-hand THAC0 because the off-hand item is a weapon.
    const struct {
        const char* name;
        const char* inHand;
        int slot, ability;
        const char* offHand;
        bool twoWeapons, offhandUsable;
    } cases[] = {
        {"a sword in each hand", "LSWORD", WEAPON, 0, "LSWORD", true, true},
        {"the bare fist and a sword in the off hand", FIST, FIST_SLOT, 0, "LSWORD", true, true},
        {"a shield in the off hand", "LSWORD", WEAPON, 0, SHIELD, false, false},
        {"nothing in the off hand", "LSWORD", WEAPON, 0, nullptr, false, false},
        {"a weapon that is not split", "SWSINGLE", WEAPON, 0, "LSWORD", false, true},
        {"no off-hand ability at the selected index", "SWTWO", WEAPON, 1, "LSWORD", false, true},
    };
    // R = THAC0 - the right-hand bonus - the hit bonus, L the same with the left-hand bonus.
    SetStat(D::OFFSET_THAC0, 20);
    SetStat(D::OFFSET_THAC0BONUSRIGHT, 2);
    SetStat(D::OFFSET_THAC0BONUSLEFT, 5);
    SetStat(D::OFFSET_HITBONUS, 1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Give(creature, c.slot, c.inHand);
        Wield(creature, c.slot, c.ability);
        // The off-hand slot is emptied on every pass, as the item of the previous case would
        // otherwise still be there in the case that wants nothing in it.
        delete creature->m_equipment.m_items[CGameSpriteEquipment::SLOT_SHIELD];
        creature->m_equipment.m_items[CGameSpriteEquipment::SLOT_SHIELD] = nullptr;
        if (c.offHand != nullptr) Give(creature, CGameSpriteEquipment::SLOT_SHIELD, c.offHand);
        Rebuild();
        const std::string details = Read("E.proficiencies.details");
        // The right-hand value and its reference are the same in all cases. What changes is the
        // label in the record text, "Main" beside a left-hand line and "Right" without one.
        EXPECT_EQ(Read("E.proficiencies.THAC0Right.current"), "17");
        EXPECT_EQ(Read("E.proficiencies.THAC0Right.strRef"), std::to_string(15729853));
        if (c.twoWeapons) {
            EXPECT_EQ(Read("E.proficiencies.THAC0Left.current"), "14");
            EXPECT_EQ(Read("E.proficiencies.THAC0Left.strRef"), std::to_string(0xF004BC));
            EXPECT_NE(details.find("\nMain: 17\nLeft: 14\n"), std::string::npos) << details;
            EXPECT_EQ(details.find("\nRight: "), std::string::npos) << details;
        } else {
            EXPECT_EQ(Read("E.proficiencies.THAC0Left"), "nil");
            EXPECT_NE(details.find("\nRight: 17\n"), std::string::npos) << details;
            EXPECT_EQ(details.find("\nLeft: "), std::string::npos) << details;
        }
        EXPECT_EQ(Read("E.THAC0.offhand ~= nil"), c.offhandUsable ? "true" : "false");
        EXPECT_EQ(Read("E.THAC0.detailsOffhand ~= nil"), c.offhandUsable ? "true" : "false");
        // The last argument makes find search for plain text instead of a pattern. No blank line
        // may remain in the main part, since what follows it belongs in "detailsOffhand".
        EXPECT_EQ(Read("E.THAC0.details:find('\\n\\n', 1, true) == nil"), "true") << "split at the blank line";
    }
}

// The class skills: the thief skills a class lists (in their order, with their help), the
// backstab multiplier or, under "3E Thief Sneak Attack", the sneak attack and crippling strike,
// the ranger's hated race (and the backstab of a kit with 0x10000), the paladin's turning and
// laying on of hands (none for kits with 0x10 or 0x20), the cleric's turning. The record's lines
// stand between the reputation's and the script's.
TEST_F(LuaRecord, TheClassSkillsListWhatTheClassAndKitGive) {
    using T = CAIObjectType;
    SetStat(D::OFFSET_LOCKPICKING, 45);
    // Find traps has a value although "thiefscl" gives the class 0 for it. The skill must be
    // missing from the expected entries, which shows that the table decides and not the statistic.
    SetStat(D::OFFSET_TRAPS, 30);
    SetStat(D::OFFSET_PICKPOCKET, 25);
    SetStat(D::OFFSET_SETTRAPS, 20);
    SetStat(D::OFFSET_BACKSTABDAMAGEMULTIPLIER, 3);
    SetStat(D::OFFSET_TURNUNDEADLEVEL, 7);
    SetStat(D::OFFSET_LAYONHANDSAMOUNT, 12);
    creature->m_baseStats.m_favoredEnemy = 160;
    // Builds an expected entry in the form Entries returns: label, value and help reference, with
    // 0 for a skill without help.
    const auto entry = [](uint32_t label, const char* current, uint32_t help = 0) {
        return std::to_string(label) + " " + current + " " + std::to_string(help);
    };
    const struct {
        const char* name;
        uint8_t classId;
        uint32_t kit;
        bool sneakAttack;
        // The values differ slightly from their lines below: the sneak attack is stored with a
        // leading blank as " 2d6", and the backstab is a bare 3 here but "x3" in the record text.
        std::vector<std::string> entries;
        const char* lines;
    } cases[] = {
        {"thief",
         T::C_THIEF,
         0,
         false,
         {entry(0xF0046C, "45", 0xF001B9), entry(0xF0046E, "25", 0xF001BE), entry(0xF004A3, "20", 0xF001CA),
          entry(0xF0033C, "3")},
         "Open locks: 45\nPick pockets: 25\nSet traps: 20\nBackstab: x3\n"},
        {"thief with sneak attacks",
         T::C_THIEF,
         0,
         true,
         {entry(0xF0046C, "45", 0xF001B9), entry(0xF0046E, "25", 0xF001BE), entry(0xF004A3, "20", 0xF001CA),
          entry(0xF00325, " 2d6"), entry(0xF003A6, "1")},
         "Open locks: 45\nPick pockets: 25\nSet traps: 20\nSneak attack: 2d6\nCrippling: 1\n"},
        {"ranger", T::C_RANGER, 0, false, {entry(0xF003F9, "Goblins")}, "Hated race: Goblins\n"},
        {"ranger of a kit that backstabs",
         T::C_RANGER,
         0x10000,
         false,
         {entry(0xF003F9, "Goblins"), entry(0xF0033C, "3")},
         "Hated race: Goblins\nBackstab: x3\n"},
        {"paladin",
         T::C_PALADIN,
         0,
         false,
         {entry(0xF004C8, "7"), entry(0xF0043D, "12")},
         "Turn undead: 7\nLay on hands: 12\n"},
        {"paladin of a kit with 0x10", T::C_PALADIN, 0x10, false, {entry(0xF004C8, "7")}, "Turn undead: 7\n"},
        {"paladin of a kit with 0x20", T::C_PALADIN, 0x20, false, {entry(0xF004C8, "7")}, "Turn undead: 7\n"},
        {"cleric", T::C_CLERIC, 0, false, {entry(0xF004C8, "7")}, "Turn undead: 7\n"},
        {"mage", T::C_MAGE, 0, false, {}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetClass(c.classId, c.kit);
        m_game->m_options.m_b3EThiefSneakAttack = c.sneakAttack ? 1 : 0;
        Rebuild();
        EXPECT_EQ(Entries("class_skills"), c.entries);
        const std::string details = Read("E.proficiencies.details");
        // The expected lines are searched for together with the script line that follows, so an
        // additional skill line at the end makes the search fail. For the mage the script line
        // alone is looked for.
        const size_t at = details.find(std::string(c.lines) + "Script: <CHARACTER_SCRIPT_NONE>");
        ASSERT_NE(at, std::string::npos) << details;
        // The two characters in front must close the preceding line, so an unexpected skill line
        // at the start is caught too. The fatal check above ensures the position is valid.
        EXPECT_EQ(details.substr(at - 2, 2), ")\n") << "right after the reputation's line: " << details;
    }
    m_game->m_options.m_b3EThiefSneakAttack = 0;
}

// The weapon proficiency rows: from row 8 of "WeapProf" up to the first fighting style, each with
// a level of 1 or more, as its name and one "+" a level; then the four fighting styles by id. Each
// list is its labelled value and, when not empty, a paragraph of the record under its label.
TEST_F(LuaRecord, TheProficiencyRowsAndFightingStylesShowTheLevelsHeld) {
    // The levels carry over from case to case, so the order of the cases matters. The second case
    // resets what would be listed but leaves 92 at 3 and 93 at 2; both lie outside the weapon rows
    // and must stay unlisted. The last case has just 114 to clear.
    const struct {
        const char* name;
        std::vector<std::pair<short, int>> levels;
        const char* weapons;
        const char* styles;
    } cases[] = {
        {"weapons and styles",
         {{89, 2}, {90, 0}, {91, 1}, {92, 3}, {93, 2}, {111, 1}, {112, 0}, {113, 3}, {114, 2}},
         "Bastard sword ++\nShort sword +",
         "Two-handed +\nSingle weapon +++\nTwo weapons ++"},
        {"styles only", {{89, 0}, {91, 0}, {111, 0}, {113, 0}, {114, 1}}, "", "Two weapons +"},
        {"none", {{114, 0}}, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& [id, level] : c.levels)
            SetStat(id, level);
        Rebuild();
        EXPECT_EQ(Read("E.proficiencies.weapons.current"), c.weapons);
        EXPECT_EQ(Read("E.proficiencies.weapons.strRef"), "4294967295");
        EXPECT_EQ(Read("E.proficiencies.fightingstyles.current"), c.styles);
        EXPECT_EQ(Read("E.proficiencies.fightingstyles.strRef"), "4294967295");
        const std::string details = Read("E.proficiencies.details");
        for (const auto& [label, list] : {std::pair<std::string, std::string>{"<PROFICIENCIES_LABEL>", c.weapons},
                                          {"<FIGHTING_STYLES_LABEL>", c.styles}}) {
            // An empty list must not leave its heading behind in the record text. A filled one is
            // checked with the line breaks around it, so it has to stand as a paragraph of its
            // own.
            if (list.empty())
                EXPECT_EQ(details.find(label), std::string::npos) << details;
            else
                EXPECT_NE(details.find("\n" + label + "\n" + list + "\n"), std::string::npos) << details;
        }
    }
}

// The base THAC0: the value of the breakdown's base line ("Base" is the breakdown's own label
// here), as the text after the colon and its blank and as the number the record's line shows;
// also where an item sets the THAC0 (its name stands above the line) and where the off-hand's
// blessing comes before it.
TEST_F(LuaRecord, TheBaseTHAC0IsReadFromTheBreakdownsBaseLine) {
    CItemFile ring;
    ring.type = 10;
    ring.identifiedName = ring.unidentifiedName = m_swordName;
    // The worn ring sets the THAC0 to 8 through the same opcode the timed cases use, but from an
    // item, which puts the item's name above the base line in the breakdown.
    CEffectBlock setting;
    setting.opcode = 54;
    setting.param1 = 8;
    setting.param2 = 1;
    setting.timing = CGameEffect::EFFECTTYPE_EQUIPED;
    ring.equipping = {setting};
    ServeItemFile("RINGTH", ring);
    // For opcode 54 the third argument chooses how the amount is used: with 1 the THAC0 becomes
    // the amount, as with -2, and with 2 it becomes a percentage, so 50 of a file value of 18
    // gives 9.
    const auto timed = [&](int32_t opcode, int32_t param1, int32_t param2, uint8_t power) {
        AddTimedEffect(creature, opcode, param1, param2, power);
    };
    const struct {
        const char* name;
        uint8_t fileThac0;
        // Each case stores its preparation as a function, so that it runs after the clearing in
        // the loop and not when the table is built.
        std::function<void()> setUp;
        const char* text;
        int value;
    } cases[] = {
        {"the file's", 19, [] {}, "19", 19},
        {"a lower one of the file's", 3, [] {}, "3", 3},
        {"set by an effect", 19, [&] { timed(54, -2, 1, 1); }, "-2", -2},
        {"a share of the file's", 18, [&] { timed(54, 50, 2, 1); }, "9", 9},
        {"set by a worn item", 19, [&] { Give(creature, 7, "RINGTH"); }, "8", 8},
        {"with the off hand blessed", 19,
         [&] {
             Give(creature, CGameSpriteEquipment::SLOT_SHIELD, "LSWORD");
             timed(130, 1, 0, 0);
             creature->m_derivedStats.SetGeneralState(0x800000);
         },
         "19", 19},
    };
    // The weapon in hand is common to all cases and is not cleared by the loop, which empties just
    // slot 7 and the off-hand slot.
    Give(creature, CGameSpriteEquipment::SLOT_WEAPON, "LSWORD");
    Wield(creature, CGameSpriteEquipment::SLOT_WEAPON);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each pass starts without the effects, worn items and state of the one before. The
        // preparation has to come after this clearing and before the rebuild, or its changes would
        // be removed again or come too late for the entry.
        while (!creature->m_timedEffects.IsEmpty())
            delete creature->m_timedEffects.RemoveHead();
        for (int slot : {7, static_cast<int>(CGameSpriteEquipment::SLOT_SHIELD)}) {
            delete creature->m_equipment.m_items[slot];
            creature->m_equipment.m_items[slot] = nullptr;
        }
        creature->m_derivedStats.SetGeneralState(0);
        creature->m_baseStats.m_thac0 = c.fileThac0;
        c.setUp();
        Rebuild();
        EXPECT_EQ(Read("E.proficiencies.baseTHAC0.current"), c.text);
        EXPECT_EQ(Read("E.proficiencies.baseTHAC0.strRef"), std::to_string(0xF00344));
        const std::string details = Read("E.proficiencies.details");
        // Starting the search at a line break makes sure that the label opens its own line, and
        // the one at the end that 3 does not match a longer number.
        EXPECT_NE(details.find("\nBase: " + std::to_string(c.value) + "\n"), std::string::npos) << details;
    }
}

} // namespace
