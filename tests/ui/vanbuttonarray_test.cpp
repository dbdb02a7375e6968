// The action bar on test creatures: the layouts of its states, what each button shows from
// the leader's quick slots, spells and items, the tooltips, and what a left or right click does.
#include "ui/vanbuttonarray.h"

#include <gtest/gtest.h>

#include <lua.hpp>

#include <string>
#include <vector>

#include "CastTest.h"
#include "ImageWriters.h"
#include "SoundVoices.h"
#include "TestTree.h"
#include "TlkWriter.h"
#include "app/QuorinLua.h"
#include "audio/QuSoundMixer.h"
#include "net/cmessageai.h"
#include "net/cmessagecreature.h"
#include "script/caiaction.h"

namespace {

// The explicit cast picks CString's character pointer, and the copy into std::string gives gtest a
// value it can compare and print.
std::string Str(const CString& text) { return std::string(static_cast<const char*>(text)); }

using Layout = std::vector<int32_t>;

// Number of engine string 0. SetUp takes it off a reference to get the table index, so 0xF000D5
// lands at index 0xD5.
constexpr uint32_t BAR_ENGINE_STRINGS = 0xF00000;

// Builds on the casting fixture. SetUp adds a Lua state with recording stubs, the icons, three
// item files and a string table, and each test then picks a leader with Selected and drives the
// bar with SetState and clicks. Results are read back from the bar's arrays, the creature, the
// message queue and Lua globals.
class ActionBar : public CCastTest {
  protected:
    static constexpr const char* POTION = "POTN01"; // one ability: drink (item use, target 5)
    static constexpr const char* ELIXIR = "POTN02"; // two abilities
    static constexpr const char* FISTS = "FIST";

    void SetUp() override {
        CCastTest::SetUp();
        // g_lua is global and may already exist. m_ownLua records that this fixture made the
        // state, so that TearDown closes no state it did not open.
        if (g_lua == nullptr) {
            g_lua = luaL_newstate();
            m_ownLua = true;
        }
        luaL_openlibs(g_lua);
        // The globals are cleared first because the Lua state may have been in use before. The two
        // functions stand in for the game's menu scripts: each writes its arguments to a global
        // that a test reads with LuaString.
        Lua("actionBarTooltip = nil shown = nil details = nil keyExists = nil "
            "function showItemDescription(item, mode) shown = mode end "
            "function popupDetails(title, name, description, icon) "
            "  details = title .. ' ' .. name .. ' ' .. description .. ' ' .. icon end");
        for (const char* icon : {"GUIWDBUT", "GUIBTACT", "HIGHLGHT", "STONITEM", "STONSPEL", "STONWEAP", "STONFORM",
                                 "FIST", "IPOTION", "ISWORD", "SPICON1", "SPICONB"})
            ServeIcon(icon);
        // Twelve formation icons with one-character suffixes: 0 to 9 give FORM0 to FORM9, then 10
        // gives 'A' + 0, FORMA, and 11 gives FORMB.
        for (int formation = 0; formation < 12; ++formation) {
            char name[9];
            std::snprintf(name, sizeof name, formation < 10 ? "FORM%d" : "FORM%c",
                          formation < 10 ? formation : 'A' + formation - 10);
            ServeIcon(name);
        }
        // Selected puts this item in the fist slot of each creature it makes, so a leader without
        // other weapons still has one for its quick weapon buttons.
        CItemFile fist;
        CItemAbility punch = Melee(1, 2);
        punch.placement = 1;
        punch.icon = FISTS;
        fist.abilities = {punch};
        ServeItemFile(FISTS, fist);
        CItemFile potion;
        potion.type = 9;
        potion.identifiedName = 900;
        CItemAbility drink;
        drink.placement = 3;
        drink.targetType = 5;
        drink.icon = "IPOTION";
        drink.charges = 1;
        potion.abilities = {drink};
        ServeItemFile(POTION, potion);
        // The elixir reuses the potion's header and differs by its second ability. That difference
        // decides whether a right click shows a description or opens the configure list.
        potion.abilities = {drink, drink};
        ServeItemFile(ELIXIR, potion);
        // The engine strings the tooltips read: each names itself.
        CTlkWriter tlk;
        // The blank text goes in first and takes reference 0, so the entries of engine that stay
        // zero lead to an empty string.
        tlk.AddText("");
        std::vector<unsigned int> engine(0x100, 0);
        // Twenty references get their own hex number as text, so a wrong tooltip names the string
        // that was read: index 0xD5 holds "F000D5".
        for (uint32_t reference = 0xF000D1; reference <= 0xF000E4; ++reference)
            engine[reference - BAR_ENGINE_STRINGS] = tlk.AddText(Hex(reference));
        const auto path = m_tree.WriteFile("install/dialog.tlk", tlk.Build());
        ASSERT_TRUE(m_app->m_cTlkTable.AddTlkFile(0, CString(path.c_str())));
        m_app->m_cTlkTable.LoadEngineStrings(BAR_ENGINE_STRINGS, static_cast<unsigned int>(engine.size()),
                                             engine.data());
    }
    void TearDown() override {
        // pList is static and would carry one test's list into the next, so it is dropped while
        // the creatures and the game still stand.
        CVanButtonArray::pList.reset();
        CCastTest::TearDown();
        if (m_ownLua) {
            // Closed after the base TearDown, so g_lua is still a valid state while the game is
            // being taken down.
            lua_close(g_lua);
            g_lua = nullptr;
        }
    }

    static std::string Hex(uint32_t reference) {
        char text[16];
        std::snprintf(text, sizeof text, "%X", reference);
        return text;
    }
    // On an error the message is on top of the Lua stack and is printed with the failure. The
    // ASSERT leaves just this helper, so the calling test runs on.
    static void Lua(const char* chunk) { ASSERT_EQ(luaL_dostring(g_lua, chunk), LUA_OK) << lua_tostring(g_lua, -1); }
    // Lua counts numbers as strings here, so a recorded mode of -1 reads as "-1". The text is
    // copied before the pop because Lua's pointer is good only while the value is on the stack. An
    // unset global gives "(none)".
    static std::string LuaString(const char* name) {
        lua_getglobal(g_lua, name);
        std::string value = lua_isstring(g_lua, -1) ? lua_tostring(g_lua, -1) : "(none)";
        lua_pop(g_lua, 1);
        return value;
    }
    // Entries are looked up by bar index, starting at 0. "(none)" means there is no table or no
    // text at that index, which keeps it apart from a button whose tooltip was set to an empty
    // string. Each get is matched by a pop, so the Lua stack ends as it began.
    static std::string Tooltip(int index) {
        lua_getglobal(g_lua, "actionBarTooltip");
        std::string text = "(none)";
        if (lua_istable(g_lua, -1)) {
            lua_rawgeti(g_lua, -1, index);
            if (lua_isstring(g_lua, -1)) text = lua_tostring(g_lua, -1);
            lua_pop(g_lua, 1);
        }
        lua_pop(g_lua, 1);
        return text;
    }
    // A one-frame frame animation of that name, so that icons of the name bind.
    static void ServeIcon(const char* name) {
        CBamWriter bam;
        bam.SetPalette({0x00FF00, 0x000000, 0xFF0000});
        CBamFrame frame;
        frame.width = 4;
        frame.height = 4;
        // 4 by 4 pixels, each with palette index 2, the red entry.
        frame.pixels.assign(16, 2);
        bam.AddCycle({bam.AddFrame(frame), bam.AddFrame(frame)});
        // The static list owns the image bytes for the rest of the run, past the end of this call
        // and of the test. When it grows, the inner vectors are moved and their buffers stay where
        // they are, so earlier data pointers hold.
        static std::vector<std::vector<unsigned char>> kept;
        kept.push_back(bam.Build());
        ServeImage(name, 1000, kept.back());
    }
    // A creature of the class alone in the selection (the party's leader).
    CGameSprite* Selected(uint8_t classId, int level = 5) {
        // m_made gives each creature of a test its own place: the first stands at (10, 10), the
        // second at (10, 11).
        CGameSprite* creature = Caster(CPoint(10, 10 + m_made++), PC, level, classId);
        JoinParty(creature);
        Give(creature, CGameSpriteEquipment::SLOT_FIST, FISTS);
        // A test may call this several times. Emptying the selection first makes the newest
        // creature the leader, while the earlier ones stay in the game.
        m_game->m_group.RemoveAll();
        m_game->m_group.Add(creature);
        return creature;
    }
    // count distinct wizard spells memorised, each with its ability on the spell list.
    void MemorizeSpells(CGameSprite* caster, int count, uint16_t book = BOOK_MAGE) {
        for (int i = 0; i < count; ++i) {
            char name[9];
            std::snprintf(name, sizeof name, "SPL%02d%c", i % 100, book == BOOK_MAGE ? 'W' : 'P');
            CSpellFile file = OneEffect(book == BOOK_MAGE ? WIZARD : PRIEST, 1);
            file.name = static_cast<uint32_t>(500 + i);
            file.description = static_cast<uint32_t>(600 + i);
            // Puts the ability on the list that GetQuickButtons(QUICK_LIST_SPELL, 0) and the spell
            // selection read.
            file.abilities[0].location = CGameSprite::QUICK_LIST_SPELL;
            file.abilities[0].icon = "SPICON1";
            ServeSpell(name, file);
            Memorize(caster, book, 0, name);
        }
    }
    // Copies the twelve button types into a vector, so a whole layout is compared and printed at
    // once.
    Layout Types() const {
        const CVanButtonArray& bar = m_game->m_buttonArray;
        return Layout(std::begin(bar.m_buttonTypes), std::end(bar.m_buttonTypes));
    }
    CVanButtonArray& Bar() { return m_game->m_buttonArray; }

    CTestTree m_tree;
    bool m_ownLua = false;
    int m_made = 0;
};

// Consecutive button types for the list entries: Entries(31, 12) is 31 to 42, one for each place
// on the bar.
Layout Entries(int from, int count) {
    Layout types;
    for (int i = 0; i < count; ++i)
        types.push_back(from + i);
    return types;
}

TEST_F(ActionBar, StatesGiveTheirLayoutsAndUnknownStatesAnEmptyBarInStateZero) {
    Selected(CAIObjectType::C_MAGE);
    // 100 marks a place without a button, so twelve of them make an empty bar.
    const Layout empty(12, 100);
    // The columns after and last hold m_nState and m_nLastState as they stand once the state is
    // set.
    struct Case {
        int32_t state;
        Layout layout;
        int32_t after;
        int32_t last;
    };
    const Case cases[] = {
        {1, {5, 27, 28, 24, 25, 26, 3, 14, 21, 22, 23, 10}, 1, 1},
        {2, {5, 27, 28, 29, 30, 7, 100, 14, 21, 22, 23, 10}, 2, 2},
        {15, {5, 27, 28, 4, 13, 11, 3, 14, 21, 22, 23, 10}, 15, 15},
        {21, {5, 27, 28, 2, 4, 24, 3, 14, 21, 22, 23, 10}, 21, 21},
        {109, {5, 8, 15, 100, 100, 100, 100, 16, 17, 18, 19, 20}, 109, 109},
        {112, {5, 8, 100, 24, 25, 26, 3, 14, 21, 22, 23, 10}, 112, 112},
        {108, Entries(31, 12), 108, 112},
        {110, empty, 110, 112},
        {19, empty, 0, 0},
        {22, empty, 0, 0},
        {-3, empty, 0, 0},
        {250, empty, 0, 0},
    };
    // The rows share one bar, so their order matters. 108 and 110 leave m_nLastState at the 112
    // set by the row before them, and the unknown states then put both fields to 0.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        Bar().SetState(c.state);
        EXPECT_EQ(Types(), c.layout);
        EXPECT_EQ(Bar().m_nState, c.after);
        EXPECT_EQ(Bar().m_nLastState, c.last);
    }
    // An empty bar has no content at all.
    for (const CVanButtonSettings& button : Bar().m_buttons)
        EXPECT_EQ(button.m_bEnabled, 0);
}

TEST_F(ActionBar, TwelveSpellsFitTheBarAndThirteenPageIt) {
    struct Case {
        int spells;
        Layout layout;
    };
    // Twelve spells use the places 31 to 42. The thirteenth turns the two ends into the paging
    // buttons 43 and 44, which leaves ten entries, 31 to 40, in between.
    const Case cases[] = {
        {12, Entries(31, 12)},
        {13,
         [] {
             Layout paged = {43};
             for (int type : Entries(31, 10))
                 paged.push_back(type);
             paged.push_back(44);
             return paged;
         }()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.spells);
        CGameSprite* mage = Selected(CAIObjectType::C_MAGE);
        MemorizeSpells(mage, c.spells);
        // The class bar is set first so that m_nLastState has a bar to go back to, and opening the
        // spell list must leave it at 1.
        Bar().SetState(1);
        Bar().SetState(CVanButtonArray::STATE_SPELL_SELECT);
        EXPECT_EQ(Types(), c.layout);
        EXPECT_EQ(Bar().m_nLastState, 1);
        ASSERT_NE(CVanButtonArray::pList, nullptr);
        EXPECT_EQ(CVanButtonArray::pList->size(), static_cast<size_t>(c.spells));
        // Every entry button shows a spell; with paging the last spell shown is the tenth.
        const int first = c.spells > 12 ? 1 : 0;
        const int last = c.spells > 12 ? 10 : 11;
        for (int i = first; i <= last; ++i)
            EXPECT_EQ(Bar().m_buttons[i].m_bEnabled, 1) << i;
        EXPECT_EQ(Str(Bar().GetButtonBam(first)), "SPICON1");
        EXPECT_EQ(Bar().m_buttons[first].m_nCount, 1) << "one copy memorised";
    }
}

TEST_F(ActionBar, AQuickSpellOfATypeAnEffectDisablesShowsDisabledWithCastsLeft) {
    CGameSprite* mage = Selected(CAIObjectType::C_MAGE);
    MemorizeSpells(mage, 1);
    // The quick slot is filled from the creature's own spell list, so it holds the right resource,
    // icon and count of casts.
    mage->m_quickSpellButtons[0] = mage->GetQuickButtons(CGameSprite::QUICK_LIST_SPELL, 0).at(0);
    Bar().SetState(1);
    ASSERT_EQ(Bar().m_buttonTypes[3], 24);
    EXPECT_EQ(Bar().m_buttons[3].m_bDisabled, 0);
    EXPECT_EQ(Bar().m_buttons[3].m_nCount, 1);
    // Changing the stats does not touch the bar. The button flags follow at the next
    // UpdateButtons.
    mage->GetActiveStats().m_disabledSpellTypes[CGameSprite::DISABLED_SPELL_MAGE] = 1;
    Bar().UpdateButtons();
    EXPECT_EQ(Bar().m_buttons[3].m_bDisabled, 1);
    EXPECT_EQ(Bar().m_buttons[3].m_nCount, 1) << "the casts left still show";
    // A priest spell's type is not the mage's.
    EXPECT_EQ(CVanButtonArray::CannotCast(mage->m_quickSpellButtons[0].m_abilityId.m_res, mage), 1);
    EXPECT_EQ(CVanButtonArray::CannotCast(CResRef("NOSUCH"), mage), 0);
    // The disable-button effect on the quick spell slot (index 3) disables it too, and the
    // button is no longer found as an enabled one of its type.
    mage->GetActiveStats().m_disabledSpellTypes[CGameSprite::DISABLED_SPELL_MAGE] = 0;
    // The spell type has just been allowed again, so the disabled flag checked below can come from
    // this entry alone.
    mage->GetActiveStats().m_disabledButtons[3] = 1;
    Bar().UpdateButtons();
    EXPECT_EQ(Bar().m_buttons[3].m_bDisabled, 1);
    // GetButtonId passes over disabled buttons: type 24 is still on the bar at index 3 but gives
    // -1, while the enabled type 5 is found at index 0.
    EXPECT_EQ(Bar().GetButtonId(24), -1);
    EXPECT_EQ(Bar().GetButtonId(5), 0);
}

TEST_F(ActionBar, OfTwoBareHandQuickWeaponsOnlyTheFirstShowsTheFist) {
    CGameSprite* fighter = Selected(CAIObjectType::C_FIGHTER);
    Bar().SetState(2);
    ASSERT_EQ((Layout{Bar().m_buttonTypes[1], Bar().m_buttonTypes[2]}), (Layout{27, 28}));
    EXPECT_EQ(Str(Bar().GetButtonBam(1)), "FIST");
    // The second slot holds the fist as well, as the last check shows, so the STONWEAP picture is
    // the bar's choice for a repeated fist and no sign of an empty slot.
    EXPECT_EQ(Str(Bar().GetButtonBam(2)), "STONWEAP");
    EXPECT_EQ(Bar().m_buttons[1].m_bHighlight, 1) << "the fist is the weapon in use";
    EXPECT_EQ(Bar().m_buttons[2].m_bHighlight, 0);
    EXPECT_EQ(fighter->m_quickWeaponButtons[1].m_icon, CResRef(FISTS)) << "both slots hold the fist";
}

TEST_F(ActionBar, AThiefClericOpeningTheAbilityListKeepsTheThievingButtonFirst) {
    CGameSprite* priest = Selected(CAIObjectType::C_CLERIC_THIEF);
    for (int i = 0; i < 3; ++i) {
        char name[9];
        std::snprintf(name, sizeof name, "ABIL%d", i);
        CSpellFile file = OneEffect(INNATE, 1);
        file.abilities[0].location = CGameSprite::QUICK_LIST_INNATE;
        ServeSpell(name, file);
        Memorize(priest, BOOK_INNATE, 0, name);
    }
    Bar().SetState(15);
    Bar().SetState(CVanButtonArray::STATE_ABILITY_SELECT);
    // Type 12 takes button 0 and moves the entries up by one, so eleven fit, 31 to 41, and ability
    // i is on button i + 1. Three abilities fill buttons 1 to 3, and button 4 is the first empty
    // one.
    EXPECT_EQ(Types(), (Layout{12, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41}));
    EXPECT_EQ(Bar().m_buttons[0].m_bActionIcon, 1);
    EXPECT_EQ(Bar().m_buttons[3].m_bEnabled, 1) << "the third ability";
    EXPECT_EQ(Bar().m_buttons[4].m_bEnabled, 0) << "past the list";
    // Any other class gets the plain list.
    CGameSprite* mage = Selected(CAIObjectType::C_MAGE);
    // ABIL0 was served for the first creature above, so it just needs memorising here.
    Memorize(mage, BOOK_INNATE, 0, "ABIL0");
    Bar().SetState(1);
    Bar().SetState(CVanButtonArray::STATE_ABILITY_SELECT);
    EXPECT_EQ(Types(), Entries(31, 12));
}

TEST_F(ActionBar, TooltipsCarryTheBoundKeysPrefix) {
    Selected(CAIObjectType::C_FIGHTER);
    m_game->m_options.m_bHotkeysOnToolTips = 1;
    m_game->m_keymap.keys[14] = 'q'; // the talk button's key
    Bar().SetState(2);
    // The bound key comes out in upper case before the string of the button: 'q' gives "Q : ".
    EXPECT_EQ(Tooltip(0), "Q : F000D5");
    // The label is the function key one above the index, so button 5 shows F6 and button 7 shows
    // F8.
    EXPECT_EQ(Tooltip(5), "F6 : F000D6") << "no key: the label is the prefix";
    EXPECT_EQ(Tooltip(7), "F8 : F000E4");
    EXPECT_EQ(Tooltip(6), "") << "an empty button has no text";
    m_game->m_options.m_bHotkeysOnToolTips = 0;
    // Tooltips are written when the buttons are updated, so switching the option off shows after
    // this call.
    Bar().UpdateButtons();
    EXPECT_EQ(Tooltip(0), "F000D5");
    // The group bar's buttons.
    Bar().SetState(109);
    EXPECT_EQ(Tooltip(1), "F000D1");
    EXPECT_EQ(Tooltip(2), "F000E1");
    EXPECT_EQ(Tooltip(7), "F000DA");
}

// --- Clicks ---------------------------------------------------------------------------------------

TEST_F(ActionBar, TheActiveSongClickedAgainStopsAndASongQueuesAShortWait) {
    ServeSilentWave("ACT_01");
    ServeSilentWave("ACT_15");
    // Played sounds can be found as voices only once the mixer is running.
    ASSERT_TRUE(m_app->m_pSoundMixer->Initialize(8, m_app->GetNumberSoundChannels()));
    struct Case {
        uint8_t classId;
        int32_t state;
        uint8_t modal;
        const char* sound;
    };
    // Both rows have the song button, type 2, at index 3, but the modal state and the sound differ
    // by class.
    const Case cases[] = {{CAIObjectType::C_BARD, 5, 1, "ACT_01"}, {21, 21, 5, "ACT_15"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sound);
        CGameSprite* singer = Selected(c.classId);
        Bar().SetState(c.state);
        ASSERT_EQ(Bar().m_buttonTypes[3], 2);
        // Messages of the first row are still queued in the second, so the test looks at growth by
        // one and not at a total.
        const size_t queued = Queued<CMessageAddAction>().size();
        EXPECT_EQ(Bar().OnLButtonPressed(3), 1);
        EXPECT_EQ(singer->m_nModalState, c.modal);
        EXPECT_EQ(Bar().m_nActiveType, 2);
        const std::vector<CMessageAddAction*> actions = Queued<CMessageAddAction>();
        ASSERT_EQ(actions.size(), queued + 1);
        EXPECT_EQ(actions.back()->m_action.m_actionId, CAIAction::SMALLWAIT);
        EXPECT_EQ(actions.back()->m_action.m_int1, 1);
        const std::vector<std::string> voices = VoiceNames(*m_app->m_pSoundMixer);
        ASSERT_FALSE(voices.empty());
        // The newest sound is expected at the front of the voices, as the first row's may still be
        // listed behind it.
        EXPECT_EQ(voices.front(), c.sound);
        EXPECT_EQ(m_app->m_pSoundMixer->GetVoices().front()->GetChannel(), CVanButtonArray::SOUND_CHANNEL);
        // The click changes m_nActiveType, and the button's selected flag follows with the update.
        Bar().UpdateButtons();
        EXPECT_EQ(Bar().m_buttons[3].m_bSelected, 1);
        // Again: the song stops.
        Bar().OnLButtonPressed(3);
        EXPECT_EQ(singer->m_nModalState, 0);
        EXPECT_EQ(Bar().m_nActiveType, CVanButtonArray::BUTTON_NONE);
        // Stopping queues no second wait: the count is still the one reached by the first click.
        EXPECT_EQ(Queued<CMessageAddAction>().size(), queued + 1);
    }
    m_app->m_pSoundMixer->CleanUp();
}

TEST_F(ActionBar, AQuickSpellWithNoCastsLeftIsNotReadiedButBecomesTheActiveType) {
    CGameSprite* mage = Selected(CAIObjectType::C_MAGE);
    MemorizeSpells(mage, 1);
    mage->m_quickSpellButtons[0] = mage->GetQuickButtons(CGameSprite::QUICK_LIST_SPELL, 0).at(0);
    // Sets the casts left to zero in the quick slot alone. The spell stays memorised, and the bar
    // shows the slot's count.
    mage->m_quickSpellButtons[0].m_count = 0;
    Bar().SetState(1);
    ASSERT_EQ(Bar().m_buttons[3].m_nCount, 0);
    Bar().OnLButtonPressed(3);
    EXPECT_EQ(Bar().m_nActiveType, 24);
    EXPECT_EQ(mage->m_currentUseButton.m_abilityId.m_res, CResRef()) << "nothing readied";
    // With a cast left the click readies it (its target is a creature: the targeting state).
    mage->m_quickSpellButtons[0].m_count = 1;
    // The first click left type 24 active. Without this reset the next click would count as a
    // second one on the active button and let go instead of readying the spell.
    Bar().m_nActiveType = CVanButtonArray::BUTTON_NONE;
    Bar().UpdateButtons();
    Bar().OnLButtonPressed(3);
    EXPECT_EQ(mage->m_currentUseButton.m_abilityId.m_res, mage->m_quickSpellButtons[0].m_abilityId.m_res);
    EXPECT_EQ(Bar().m_nActiveType, 24);
    EXPECT_NE(m_game->m_gameState, 0);
    // Clicked again it lets go.
    Bar().OnLButtonPressed(3);
    EXPECT_EQ(Bar().m_nActiveType, CVanButtonArray::BUTTON_NONE);
    EXPECT_EQ(m_game->m_gameState, 0);
}

TEST_F(ActionBar, PagingMovesTheListStartByTenWithinTheList) {
    CGameSprite* mage = Selected(CAIObjectType::C_MAGE);
    MemorizeSpells(mage, 20);
    Bar().SetState(1);
    Bar().SetState(CVanButtonArray::STATE_SPELL_SELECT);
    struct Case {
        int start;
        int button; // 0 back, 11 forward
        int after;
    };
    // Each step moves the start by ten and keeps it between 0 and 10, since the last full page of
    // 20 spells starts at 20 - 10. So 5 back gives 0 and not -5, 3 forward gives 10 and not 13,
    // and 10 forward stays.
    const Case cases[] = {{5, 0, 0}, {0, 11, 10}, {10, 11, 10}, {0, 0, 0}, {15, 0, 5}, {3, 11, 10}};
    for (const Case& c : cases) {
        Bar().m_nListStart = c.start;
        Bar().OnLButtonPressed(c.button);
        EXPECT_EQ(Bar().m_nListStart, c.after) << c.start << " " << c.button;
    }
    // Picking the second shown entry of page 10 readies the list's twelfth spell.
    Bar().m_nListStart = 10;
    Bar().UpdateButtons();
    Bar().OnLButtonPressed(2);
    // Button 0 pages back, so button 2 is entry 1 of the page, and 10 + 1 gives index 11, the
    // spell SPL11W.
    EXPECT_EQ(mage->m_currentUseButton.m_abilityId.m_res, CResRef("SPL11W"));
    EXPECT_EQ(Bar().m_nState, 1) << "back to the class bar";
}

TEST_F(ActionBar, AFormationChosenWhileConfiguringBecomesBothTheQuickAndTheCurrentOne) {
    Selected(CAIObjectType::C_FIGHTER);
    CGameSprite* other = Caster(CPoint(30, 30), PC, 5, CAIObjectType::C_FIGHTER);
    // A second selected creature makes this a group, the case the bar of state 109 is for.
    m_game->m_group.Add(other);
    Bar().SetState(109);
    ASSERT_EQ(Bar().m_buttonTypes[10], 19);
    EXPECT_EQ(Str(Bar().GetButtonBam(10)), "STONFORM") << "quick formation 3 is not set";
    EXPECT_EQ(Bar().OnRButtonPressed(10), 1);
    EXPECT_EQ(Bar().m_nState, CVanButtonArray::STATE_FORMATION_CONFIGURE);
    // The quick formation buttons have types 16 to 19, so the one at index 10, type 19, is number
    // 19 - 16 = 3.
    EXPECT_EQ(Bar().m_nConfigureIndex, 3);
    EXPECT_EQ(Str(Bar().GetButtonBam(11)), "FORMB");
    // While configuring, the button index is the formation number, so button 7 picks formation 7,
    // just as button 11 showed FORMB.
    Bar().OnLButtonPressed(7);
    EXPECT_EQ(m_game->m_cGameSave.m_quickFormations[3], 7);
    EXPECT_EQ(m_game->m_cGameSave.m_curFormation, 7);
    EXPECT_EQ(Bar().m_nState, 109);
    EXPECT_EQ(Str(Bar().GetButtonBam(10)), "FORM7");
    EXPECT_EQ(Bar().m_buttons[10].m_bSelected, 1) << "the current formation";
}

TEST_F(ActionBar, PointerModesSetTheirCursors) {
    struct Case {
        uint8_t classId;
        int32_t state;
        int button;
        uint8_t cursor;
    };
    // The button column is an index on the bar of that state, not a type. The type is read from
    // the bar afterwards and must have become the active one.
    const Case cases[] = {
        {CAIObjectType::C_FIGHTER, 2, 0, 18},
        {CAIObjectType::C_THIEF, 4, 4, 36},
        {CAIObjectType::C_BARD, 5, 4, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        Selected(c.classId);
        Bar().SetState(c.state);
        Bar().OnLButtonPressed(c.button);
        EXPECT_EQ(m_game->m_gameState, 2);
        EXPECT_EQ(m_game->m_iconCursor, c.cursor);
        EXPECT_EQ(m_game->m_iconIndex, -1);
        EXPECT_EQ(Bar().m_nActiveType, Bar().m_buttonTypes[c.button]);
        // Again: the mode ends.
        Bar().OnLButtonPressed(c.button);
        EXPECT_EQ(m_game->m_gameState, 0);
        EXPECT_EQ(Bar().m_nActiveType, CVanButtonArray::BUTTON_NONE);
    }
    // The group bar's attack.
    CGameSprite* other = Caster(CPoint(30, 30), PC, 5, CAIObjectType::C_FIGHTER);
    // The bard of the last row is still selected, so adding the fighter makes a group of two.
    m_game->m_group.Add(other);
    Bar().SetState(109);
    Bar().OnLButtonPressed(1);
    EXPECT_EQ(m_game->m_iconCursor, 12);
    EXPECT_EQ(m_game->m_gameState, 2);
}

TEST_F(ActionBar, TurningUndeadPlaysItsSoundAndWaitsAndHidingIsEndedByAForcedVisibility) {
    ServeSilentWave("ACT_06");
    ASSERT_TRUE(m_app->m_pSoundMixer->Initialize(8, m_app->GetNumberSoundChannels()));
    CGameSprite* cleric = Selected(CAIObjectType::C_CLERIC);
    // The level goes straight into the active stats, before SetState builds the bar, so the turn
    // button comes up enabled.
    cleric->GetActiveStats().SetAtOffset(CDerivedStats::OFFSET_TURNUNDEADLEVEL, 3);
    Bar().SetState(3);
    ASSERT_EQ(Bar().m_buttonTypes[3], 13);
    EXPECT_EQ(Bar().m_buttons[3].m_bDisabled, 0);
    Bar().OnLButtonPressed(3);
    EXPECT_EQ(cleric->m_nModalState, CGameSprite::MODAL_TURN_UNDEAD);
    EXPECT_EQ(Bar().m_nActiveType, 13);
    // Guards the back() on the next line, which would be undefined on an empty queue.
    ASSERT_FALSE(Queued<CMessageAddAction>().empty());
    EXPECT_EQ(Queued<CMessageAddAction>().back()->m_action.m_actionId, CAIAction::SMALLWAIT);
    ASSERT_FALSE(VoiceNames(*m_app->m_pSoundMixer).empty());
    EXPECT_EQ(VoiceNames(*m_app->m_pSoundMixer).front(), "ACT_06");
    m_app->m_pSoundMixer->CleanUp();

    CGameSprite* thief = Selected(CAIObjectType::C_THIEF);
    Bar().SetState(4);
    ASSERT_EQ(Bar().m_buttonTypes[5], 11);
    Bar().OnLButtonPressed(5);
    EXPECT_EQ(thief->m_nModalState, CGameSprite::MODAL_STEALTH);
    EXPECT_EQ(Queued<CMessageAddAction>().back()->m_action.m_actionId, CAIAction::HIDE);
    // Counted before the second click, so the growth by one below proves that the last effect was
    // sent by that click.
    const size_t effects = Queued<CMessageAddEffect>().size();
    Bar().OnLButtonPressed(5);
    const std::vector<CMessageAddEffect*> sent = Queued<CMessageAddEffect>();
    ASSERT_EQ(sent.size(), effects + 1);
    ASSERT_NE(sent.back()->m_effect, nullptr);
    EXPECT_EQ(sent.back()->m_effect->m_opcode, 136);
    EXPECT_EQ(sent.back()->m_targetId, thief->m_id);
    // The modal state ends with the click itself; the effect is still waiting in the queue as a
    // message.
    EXPECT_EQ(thief->m_nModalState, 0);
    EXPECT_EQ(Bar().m_nActiveType, CVanButtonArray::BUTTON_NONE);
}

TEST_F(ActionBar, TheQuickItemClickReadiesTheItemAndButtonIndexesOutsideTheBarAreRefused) {
    CGameSprite* fighter = Selected(CAIObjectType::C_FIGHTER);
    Give(fighter, 15, POTION, 1);
    // Ties quick item slot 0 to ability 0 of the item in inventory slot 15. The bar reads the
    // quick slot, so this must come before SetState.
    fighter->InitQuickItemData(15, 0, fighter->m_quickItemButtons[0]);
    Bar().SetState(2);
    ASSERT_EQ(Bar().m_buttonTypes[8], 21);
    EXPECT_EQ(Str(Bar().GetButtonBam(8)), "IPOTION");
    EXPECT_EQ(Bar().m_buttons[8].m_nUsages, 1) << "a single potion's charges";
    EXPECT_EQ(Bar().m_buttons[7].m_nCount, 1) << "the item button counts the usable items";
    EXPECT_EQ(Str(Bar().GetButtonBam(9)), "STONITEM");
    EXPECT_EQ(Bar().OnLButtonPressed(8), 1);
    EXPECT_EQ(fighter->m_currentUseButton.m_abilityId.m_res, CResRef(POTION));
    EXPECT_EQ(Bar().m_nActiveType, CVanButtonArray::BUTTON_NONE) << "a potion drunk at once leaves no mode";
    // One below the first index, one past the last and one far outside. Clicks answer 0, the
    // picture name is empty and the sequence is -1.
    for (int index : {-1, 12, 1000}) {
        EXPECT_EQ(Bar().OnLButtonPressed(index), 0);
        EXPECT_EQ(Bar().OnRButtonPressed(index), 0);
        EXPECT_EQ(Str(Bar().GetButtonBam(index)), "");
        EXPECT_EQ(Bar().GetButtonSequence(index), -1);
    }
    // Quick-slot numbers past the creature's slots change nothing.
    CButtonData out;
    // A marker value: if either lookup below wrote to out, 77 would be gone.
    out.m_count = 77;
    Bar().GetQuickSlotData(3, out, 3);
    Bar().GetQuickSlotData(-1, out, 2);
    EXPECT_EQ(out.m_count, 77);
    // Nothing is checked on these two calls directly. They must return without harm for numbers
    // the creature has no slot for.
    Bar().SetQuickSlot(&out, 4, 1);
    Bar().PickQuickSlot(9, 3);
    EXPECT_EQ(Bar().CheckActivation(21), 1);
}

// --- Right clicks -------------------------------------------------------------------------------

TEST_F(ActionBar, RightClickingAQuickItemShowsItsDescriptionOrOpensTheConfigureList) {
    // Two items tell the cases apart: the potion with one ability sits in quick slot 0, button 8,
    // and the elixir with two in slot 1, button 9.
    CGameSprite* fighter = Selected(CAIObjectType::C_FIGHTER);
    Give(fighter, 15, POTION);
    Give(fighter, 16, ELIXIR);
    fighter->InitQuickItemData(15, 0, fighter->m_quickItemButtons[0]);
    fighter->InitQuickItemData(16, 0, fighter->m_quickItemButtons[1]);
    Bar().SetState(2);
    EXPECT_EQ(Bar().OnRButtonPressed(8), 1);
    EXPECT_EQ(LuaString("shown"), "-1");
    EXPECT_EQ(Bar().m_nState, 2);
    // Clears the first click's mark, so a "(none)" after the next click proves that no description
    // was opened.
    Lua("shown = nil");
    Bar().OnRButtonPressed(9);
    EXPECT_EQ(LuaString("shown"), "(none)");
    EXPECT_EQ(Bar().m_nState, CVanButtonArray::STATE_ITEM_CONFIGURE);
    EXPECT_EQ(Bar().m_nConfigureIndex, 1);
    EXPECT_EQ(Bar().m_nActiveType, 22);
    EXPECT_EQ(Bar().m_nLastState, 2);
}

TEST_F(ActionBar, ListEntriesShowTheirSpellsDetails) {
    CGameSprite* mage = Selected(CAIObjectType::C_MAGE);
    MemorizeSpells(mage, 3);
    Bar().SetState(1);
    Bar().SetState(CVanButtonArray::STATE_SPELL_SELECT);
    EXPECT_EQ(Bar().OnRButtonPressed(1), 1);
    // Button 1 is spell 1, with name 500 + 1 and description 600 + 1. The icon passed on is
    // SPICONB, although the ability itself names SPICON1.
    EXPECT_EQ(LuaString("details"), "16189 501 601 SPICONB");
    Lua("details = nil");
    // Three spells fill buttons 0 to 2, so button 5 has no entry and the cleared global must stay
    // unset.
    Bar().OnRButtonPressed(5);
    EXPECT_EQ(LuaString("details"), "(none)") << "past the list";
}

} // namespace
