// The action bar's layouts and what each button shows: the state table, the refresh of every
// button from the selection's leader, the pick lists and their pages, and the bar's data
// queries for the interface.
#include "ui/vanbuttonarray.h"

#include <SDL.h>

#include <algorithm>

#include <cstdio>
#include <lua.hpp>

#include "app/QuorinLua.h"
#include "app/ckorvanengine.h"
#include "app/ckorvanquorin.h"
#include "creature/citem.h"
#include "creature/cspell.h"
#include "creature/objcreature.h"
#include "game/vangame.h"
#include "ui/vancursor.h"

// The list belongs to the class and not to one bar. SetState replaces it on each state change, and
// it stays null for states without a pick list, so readers test for null before using it.
std::unique_ptr<CVanButtonArray::CButtonList> CVanButtonArray::pList;

namespace {

constexpr int N = CVanButtonArray::BUTTONS;
// SetTooltip narrows its keys to unsigned short; this value survives that cast unchanged.
constexpr int NO_KEY = 0xFFFF;
// The same bit pattern as a name of -1 cast to unsigned. SetTooltip fetches no string for it and
// stores an empty text instead.
constexpr uint32_t NO_TEXT = 0xFFFFFFFF;
constexpr int32_t EMPTY = CVanButtonArray::BUTTON_NONE;
constexpr int QUICK_WEAPONS = 4;
constexpr int QUICK_SPELLS = 3;
constexpr int QUICK_ITEMS = 3;
constexpr int SLOT_QUICK_ITEM = 15;
constexpr int SLOT_WEAPON = 35;
constexpr int WEAPON_CONFIGURE_SLOT = 35;

// The class bars, states 1..21 (19 has none).
constexpr int32_t CLASS_LAYOUTS[22][N] = {
    {},
    {5, 27, 28, 24, 25, 26, 3, 14, 21, 22, 23, 10},  // 1 mage
    {5, 27, 28, 29, 30, 7, 100, 14, 21, 22, 23, 10}, // 2 fighter
    {5, 27, 28, 13, 24, 25, 3, 14, 21, 22, 23, 10},  // 3 cleric
    {5, 27, 28, 4, 12, 11, 100, 14, 21, 22, 23, 10}, // 4 thief
    {5, 27, 28, 2, 12, 24, 3, 14, 21, 22, 23, 10},   // 5 bard
    {5, 27, 28, 29, 7, 13, 3, 14, 21, 22, 23, 10},   // 6 paladin
    {5, 27, 28, 24, 25, 26, 3, 14, 21, 22, 23, 10},  // 7 fighter/mage
    {5, 27, 28, 13, 24, 25, 3, 14, 21, 22, 23, 10},  // 8 fighter/cleric
    {5, 27, 28, 4, 12, 11, 100, 14, 21, 22, 23, 10}, // 9 fighter/thief
    {5, 27, 28, 4, 12, 11, 3, 14, 21, 22, 23, 10},   // 10 fighter/mage/thief
    {5, 27, 28, 24, 25, 26, 3, 14, 21, 22, 23, 10},  // 11 druid
    {5, 27, 28, 29, 7, 11, 3, 14, 21, 22, 23, 10},   // 12 ranger
    {5, 27, 28, 4, 12, 11, 3, 14, 21, 22, 23, 10},   // 13 mage/thief
    {5, 27, 28, 13, 24, 25, 3, 14, 21, 22, 23, 10},  // 14 cleric/mage
    {5, 27, 28, 4, 13, 11, 3, 14, 21, 22, 23, 10},   // 15 cleric/thief
    {5, 27, 28, 24, 25, 26, 3, 14, 21, 22, 23, 10},  // 16 fighter/druid
    {5, 27, 28, 13, 24, 25, 3, 14, 21, 22, 23, 10},  // 17 fighter/mage/cleric
    {5, 27, 28, 13, 11, 24, 3, 14, 21, 22, 23, 10},  // 18 cleric/ranger
    {},                                              // 19: none
    {5, 27, 28, 29, 7, 4, 11, 14, 21, 22, 23, 10},   // 20 monk
    {5, 27, 28, 2, 4, 24, 3, 14, 21, 22, 23, 10},    // 21 shaman
};
// 100 has no branch in FillButton, so those positions end up as empty buttons. 16 to 20 show the
// five quick formations.
constexpr int32_t GROUP_LAYOUT[N] = {5, 8, 15, 100, 100, 100, 100, 16, 17, 18, 19, 20};
constexpr int32_t CONTROLLED_LAYOUT[N] = {5, 8, 100, 24, 25, 26, 3, 14, 21, 22, 23, 10};

// The action-icon buttons: frames, tooltip string and first key.
struct CActionLook {
    int32_t type;
    int32_t frame;
    int32_t frameSelected;
    uint32_t strRef;
    int key;
};
// FillButton searches this table before it tests the type ranges, so a row for a type from 16 to
// 30 would hide that type's own branch.
constexpr CActionLook ACTION_LOOKS[] = {
    {0, 64, 64, NO_TEXT, NO_KEY},   {1, 66, 66, NO_TEXT, NO_KEY},  {2, 22, 24, 0xF000D2, 11},
    {3, 12, 52, 0xF000D3, 12},      {4, 34, 36, 0xF000D4, 17},     {5, 4, 6, 0xF000D5, 14},
    {7, 0, 2, 0xF000D6, NO_KEY},    {8, 14, 16, 0xF000D1, 19},     {9, 40, 40, 0xF000DF, NO_KEY},
    {10, 38, 54, 0xF000D9, NO_KEY}, {11, 30, 32, 0xF000E0, 16},    {12, 26, 28, 0xF000E2, 15},
    {13, 8, 10, 0xF000E3, 10},      {14, 18, 56, 0xF000E4, 13},    {15, 58, 58, 0xF000E1, 18},
    {43, 64, 64, NO_TEXT, NO_KEY},  {44, 66, 66, NO_TEXT, NO_KEY}, {67, 68, 68, 0xF000D8, NO_KEY},
    {69, 70, 70, 0xF000D7, NO_KEY},
};

// The result points into the constant table and stays valid. Null means that the type is not an
// action icon and FillButton goes on to its range checks.
const CActionLook* ActionLook(int32_t type) {
    for (const CActionLook& look : ACTION_LOOKS)
        if (look.type == type) return &look;
    return nullptr;
}

// The disable-button effect's index for each type the effect can disable.
int DisabledButtonIndex(int32_t type) {
    // The result is an index into the leader's m_disabledButtons, read by CheckActivation. Type 3,
    // for instance, reads element 2; -1 marks a type that the effect cannot touch.
    switch (type) {
    case 2:
        return 10;
    case 3:
        return 2;
    case 4:
        return 14;
    case 5:
        return 7;
    case 10:
        return 13;
    case 11:
        return 0;
    case 12:
        return 1;
    case 13:
        return 6;
    case 14:
        return 8;
    case 21:
        return 9;
    case 22:
        return 11;
    case 23:
        return 12;
    case 24:
        return 3;
    case 25:
        return 4;
    case 26:
        return 5;
    default:
        return -1;
    }
}

CString FormationIcon(int formation) {
    // Room for eight characters and the terminator, enough for a resource name.
    char name[9];
    // This test also bounds the arithmetic below: 0 to 9 give FORM0 to FORM9, 10 gives FORMA and
    // 11 gives FORMB. An unset formation of -1 gets the placeholder.
    if (formation < 0 || formation > 11) return CString("STONFORM");
    if (formation < 10)
        std::snprintf(name, sizeof name, "FORM%d", formation);
    else
        std::snprintf(name, sizeof name, "FORM%c", 'A' + formation - 10);
    return CString(name);
}

bool IsEntry(int32_t type) {
    return type >= CVanButtonArray::TYPE_ENTRY_FIRST && type <= CVanButtonArray::TYPE_ENTRY_LAST;
}

bool ItemStacks(const CItem* item) { return item != nullptr && item->GetMaxStackable() > 1; }

// Gives null for a missing creature and for a slot outside the equipment, so a slot of -1 from an
// unfilled button entry is harmless. The slot itself may also be empty, so callers test the
// result.
CItem* SlotItem(CGameSprite* creature, int16_t slot) {
    if (creature == nullptr || slot < 0 || slot >= CGameSpriteEquipment::SLOTS) return nullptr;
    return creature->m_equipment.m_items[slot];
}

// The Lua function keyExists(name, kind): its number, 0 when it is missing or fails.
int KeyExists(const CResRef& spell) {
    lua_State* L = g_lua;
    if (L == nullptr) return 0;
    lua_getglobal(L, "keyExists");
    if (!lua_isfunction(L, -1)) {
        // Each way out leaves the Lua stack at the height it had on entry; here the non-function
        // value has to go.
        lua_pop(L, 1);
        return 0;
    }
    const CString name = spell.GetResRefStr();
    lua_pushstring(L, name);
    lua_pushinteger(L, 3);
    int result = 0;
    if (lua_pcall(L, 2, 1, 0) == LUA_OK) {
        // Booleans need their own path because lua_tointeger turns true into 0.
        result = lua_isboolean(L, -1) ? lua_toboolean(L, -1) : static_cast<int>(lua_tointeger(L, -1));
    } else {
        SDL_Log("keyExists: %s", lua_tostring(L, -1));
    }
    // lua_pcall leaves exactly one value in both cases, the result or the error message, so a
    // single pop balances the stack.
    lua_pop(L, 1);
    return result;
}

} // namespace

// --- Construction and states -------------------------------------------------------------------

CVanButtonArray::CVanButtonArray() {
    std::fill(std::begin(m_buttonTypes), std::end(m_buttonTypes), EMPTY);
    // Goes through the whole state change, so the icon resources are set and the tooltip texts are
    // emptied. With nothing but EMPTY types, UpdateButtons looks up no creature.
    SetState(STATE_NONE);
}

CVanButtonArray::~CVanButtonArray() = default;

// Looked up by handle on each call and not kept, since the leader can change or vanish between
// calls. Null without a game or when the handle finds nobody, which callers have to expect.
CGameSprite* CVanButtonArray::Leader() {
    CVanGame* game = Game();
    return game != nullptr ? CGameSprite::FindByHandle(game->m_group.GetGroupLeader()) : nullptr;
}

// The quick slots shown on the bar are read from this creature, while the pick lists come from
// Leader().
CGameSprite* CVanButtonArray::FirstSelected() {
    CVanGame* game = Game();
    // The count test guarantees that members[0] exists.
    if (game == nullptr || game->m_group.GetCount() == 0) return nullptr;
    int32_t* members = game->m_group.GetGroupList();
    CGameSprite* first = CGameSprite::FindByHandle(members[0]);
    // GetGroupList hands over an array that the caller must free; the creature found through it is
    // not part of it.
    delete[] members;
    return first;
}

void CVanButtonArray::ClearList() { pList.reset(); }

// Works in a fixed order: the list, the state with its return state, the layout, then the buttons.
// SetLayout needs the list's size and m_nLastState, and UpdateButtons needs the types that
// SetLayout has written.
void CVanButtonArray::SetState(int32_t state) {
    m_vcFrames.SetResRef(CResRef("GUIWDBUT"));
    m_vcActionIcons.SetResRef(CResRef("GUIBTACT"));
    // Dropped before anything else, so a state without a list cannot show the entries of the one
    // before.
    ClearList();
    // Saved because m_nState is overwritten below, and the return state is chosen from the old
    // value.
    const int32_t previous = m_nState;
    // Only a pick list asks for the leader (the bar of a session being made has none to ask).
    CGameSprite* leader = (state >= STATE_WEAPON_CONFIGURE && state <= STATE_ABILITY_SELECT) ||
                                  state == STATE_INTERNAL_LIST || state == STATE_SPELL_GROUPS_SELECT ||
                                  state == STATE_SPELL_GROUPS_CONFIGURE
                              ? Leader()
                              : nullptr;
    // The pick lists' entries first.
    switch (state) {
    case STATE_WEAPON_CONFIGURE:
        // The quick weapon index 0 to 3 becomes equipment slot 35 to 38, so index 2 lists the
        // usages of slot 37. Any other index leaves the list null and FillList switches the entry
        // buttons off.
        if (leader != nullptr && m_nConfigureIndex >= 0 && m_nConfigureIndex < QUICK_WEAPONS)
            pList = std::make_unique<CButtonList>(leader->GetItemUsages(
                static_cast<int16_t>(m_nConfigureIndex + WEAPON_CONFIGURE_SLOT), CGameSprite::QUICK_LIST_WEAPON, -1));
        break;
    case STATE_SPELL_CONFIGURE:
    case STATE_SPELL_SELECT:
    case STATE_SPELL_GROUPS_SELECT:
    case STATE_SPELL_GROUPS_CONFIGURE:
        if (leader != nullptr) {
            CGameButtonList spells = leader->GetQuickButtons(CGameSprite::QUICK_LIST_SPELL, 0);
            // Without a leader the first group is empty.
            m_nGroupSplit = spells.m_nPriestButtons;
            // The move comes after the split count has been read, because the local list must not
            // be relied on once it has been given away.
            pList = std::make_unique<CButtonList>(std::move(spells));
        } else {
            m_nGroupSplit = 0;
        }
        break;
    case STATE_ITEM_CONFIGURE:
    case STATE_ITEM_SELECT:
        // The last argument tells GetData whether an item is being picked for use. Only when
        // configuring can the option there narrow the list to a single quick slot.
        pList = GetData(m_nConfigureIndex, CGameSprite::QUICK_LIST_ITEM, state == STATE_ITEM_SELECT);
        break;
    case STATE_ABILITY_SELECT:
        if (leader != nullptr)
            pList = std::make_unique<CButtonList>(leader->GetQuickButtons(CGameSprite::QUICK_LIST_INNATE, 0));
        break;
    case STATE_INTERNAL_LIST:
        if (leader != nullptr) pList = std::make_unique<CButtonList>(leader->GetInternalButtonList());
        break;
    default:
        break;
    }
    // These lists open on their first page. UpdateState comes through here as well, so a rebuilt
    // list also goes back to its start. The weapon list is left out because FillList does not use
    // m_nListStart for it.
    if ((state >= STATE_SPELL_CONFIGURE && state <= STATE_ABILITY_SELECT) || state == STATE_INTERNAL_LIST ||
        state == STATE_SPELL_GROUPS_SELECT || state == STATE_SPELL_GROUPS_CONFIGURE)
        m_nListStart = 0;

    // 19 lies inside the range but has an empty layout row, so it falls through to STATE_NONE
    // below.
    const bool classBar = state >= 1 && state <= STATE_SHAMAN && state != 19;
    const bool keepsLast = (state >= STATE_WEAPON_CONFIGURE && state <= STATE_FORMATION_SELECT) || state == 110 ||
                           state == STATE_INTERNAL_LIST || state == STATE_SPELL_GROUPS_SELECT ||
                           state == STATE_SPELL_GROUPS_CONFIGURE;
    // These bars are their own return state: going back while one of them is showing rebuilds the
    // same bar.
    if (classBar || state == STATE_GROUP || state == STATE_CONTROLLED) {
        m_nState = state;
        m_nLastState = state;
    } else if (keepsLast) {
        m_nState = state;
        // The state to return to is the one the list was opened from (a list opened from
        // another list returns where that one would).
        if (!IsPickList(previous) && previous != STATE_FORMATION_CONFIGURE && previous != STATE_FORMATION_SELECT &&
            previous != 110 && previous != STATE_INTERNAL_LIST && previous != STATE_SPELL_GROUPS_SELECT &&
            previous != STATE_SPELL_GROUPS_CONFIGURE && previous != state)
            m_nLastState = previous;
    } else {
        // An unknown state also clears the return state, so a later ResetState stays on the empty
        // bar.
        m_nState = STATE_NONE;
        m_nLastState = STATE_NONE;
    }
    // Takes m_nState and not the argument, so that a rejected state is laid out as STATE_NONE.
    SetLayout(m_nState, pList.get());
    UpdateButtons();
}

// Decides only which type sits on each button; what a button shows is worked out later by
// UpdateButtons. The list matters for its size alone, and null counts as empty.
void CVanButtonArray::SetLayout(int32_t state, const CButtonList* list) {
    const auto fill = [this](const int32_t* types) { std::copy(types, types + N, m_buttonTypes); };
    const auto entries = [this](int from, int first) {
        // Numbers the buttons consecutively up to the end of the bar. entries(1, 31) gives button
        // 1 type 31, button 10 type 40 and button 11 type 41.
        for (int i = from; i < N; ++i)
            m_buttonTypes[i] = first + (i - from);
    };
    const size_t size = list != nullptr ? list->size() : 0;
    // A list of more than twelve entries pages: 43, 31..40, 44.
    const auto listLayout = [&]() {
        if (size <= N) {
            entries(0, TYPE_ENTRY_FIRST);
            return;
        }
        m_buttonTypes[0] = TYPE_PAGE_BACK;
        entries(1, TYPE_ENTRY_FIRST);
        // Has to follow entries(), which runs to the end of the bar and has just written an entry
        // type on this last button.
        m_buttonTypes[N - 1] = TYPE_PAGE_FORWARD;
    };
    if (state >= 1 && state <= STATE_SHAMAN && state != 19) {
        // The state is used directly as the row number, so the range test above must stay within
        // the table's 22 rows.
        fill(CLASS_LAYOUTS[state]);
        return;
    }
    switch (state) {
    case STATE_WEAPON_CONFIGURE:
    case STATE_FORMATION_CONFIGURE:
    case STATE_FORMATION_SELECT:
        // Twelve entry buttons whatever the list holds. For weapons, FillList switches off those
        // beyond the end of the list; the formations fill all twelve.
        entries(0, TYPE_ENTRY_FIRST);
        return;
    case STATE_SPELL_CONFIGURE:
    case STATE_SPELL_SELECT:
    case STATE_ITEM_CONFIGURE:
    case STATE_ITEM_SELECT:
    case STATE_INTERNAL_LIST:
        listLayout();
        return;
    case STATE_ABILITY_SELECT:
        // Reads the return state, which is why SetState settles m_nLastState before it asks for
        // the layout.
        if (m_nLastState != STATE_CLERICTHIEF) {
            listLayout();
            return;
        }
        // The thief/cleric keeps the thieving button in front of the list.
        m_buttonTypes[0] = 12;
        if (size <= N) {
            entries(1, TYPE_ENTRY_FIRST);
        } else {
            m_buttonTypes[1] = TYPE_PAGE_BACK;
            entries(2, TYPE_ENTRY_FIRST);
            m_buttonTypes[N - 1] = TYPE_PAGE_FORWARD;
        }
        return;
    case STATE_GROUP:
        fill(GROUP_LAYOUT);
        return;
    case STATE_CONTROLLED:
        fill(CONTROLLED_LAYOUT);
        return;
    case STATE_SPELL_GROUPS_SELECT:
    case STATE_SPELL_GROUPS_CONFIGURE:
        if (size <= N) {
            entries(0, TYPE_ENTRY_FIRST);
        } else {
            m_buttonTypes[0] = TYPE_PAGE_BACK;
            // The group button exists only when the list pages, since a list of up to twelve
            // entries shows both groups at once.
            m_buttonTypes[1] = m_bFirstGroup != 0 ? TYPE_FIRST_GROUP : TYPE_SECOND_GROUP;
            entries(2, TYPE_ENTRY_FIRST);
            m_buttonTypes[N - 1] = TYPE_PAGE_FORWARD;
        }
        // The flag serves for one layout only: whoever wants the second group clears it before
        // each SetState, otherwise the next layout starts with the first group again.
        m_bFirstGroup = 1;
        return;
    default:
        std::fill(std::begin(m_buttonTypes), std::end(m_buttonTypes), EMPTY);
        return;
    }
}

// Goes back to the bar from which a list was opened. From state 2 to STATE_ITEM_SELECT and on to
// STATE_SPELL_SELECT, m_nLastState stays 2, so this returns to the fighter bar. Without a return
// state the current state is rebuilt.
int CVanButtonArray::ResetState() {
    SetState(m_nLastState != STATE_NONE ? m_nLastState : m_nState);
    // SetLayout resets the flag only in the spell group states, so it is set here for a return to
    // any other bar.
    m_bFirstGroup = 1;
    return 1;
}

// Runs the current state again to rebuild its list, layout and buttons from the present leader,
// without changing where ResetState will go.
void CVanButtonArray::UpdateState() {
    const int32_t last = m_nLastState;
    SetState(m_nState);
    // SetState may have replaced the return state. When the bar has dropped to STATE_NONE the old
    // value is not put back, so both stay empty.
    if (m_nState != STATE_NONE) m_nLastState = last;
}

// --- The refresh -------------------------------------------------------------------------------

void CVanButtonArray::UpdateButtons() {
    // An empty bar needs no creature (and a session being made has no selection to ask).
    const bool content =
        std::any_of(std::begin(m_buttonTypes), std::end(m_buttonTypes), [](int32_t type) { return type != EMPTY; });
    CGameSprite* leader = content ? Leader() : nullptr;
    CGameSprite* first = content ? FirstSelected() : nullptr;
    // Handed by reference through the whole loop, so that the weapon buttons know whether an
    // earlier one has already shown the fist.
    bool fistShown = false;
    for (int i = 0; i < N; ++i) {
        CVanButtonSettings& button = m_buttons[i];
        // These fields are cleared for each button first because FillButton in many branches only
        // raises them; a value from the last refresh would otherwise stay. FillButton may still
        // change the selection set here.
        button.m_bSelected = m_buttonTypes[i] == m_nActiveType ? 1 : 0;
        button.m_bDisabled = 0;
        button.m_bHighlight = 0;
        button.m_nCount = 0;
        button.m_nUsages = 0;
        FillButton(i, leader, first, fistShown);
        // Comes after FillButton because it needs the new m_bEnabled. The disabling effect can
        // only add to the reasons already found, never lift one.
        if (button.m_bEnabled != 0 && button.m_bDisabled == 0 && CheckActivation(m_buttonTypes[i]) == 0)
            button.m_bDisabled = 1;
    }
    // Must run last: FillButton leaves the entry buttons blank, and this puts the list's icons,
    // counts and texts on them.
    FillList(leader);
}

// Picks one branch by type: the action table, then the formation, item, spell and weapon ranges,
// then list entries, and finally an empty button. It relies on UpdateButtons having cleared the
// selection, disabling and count fields. Each branch also writes the tooltip, so no text from an
// earlier layout remains.
void CVanButtonArray::FillButton(int i, CGameSprite* leader, CGameSprite* first, bool& fistShown) {
    CVanButtonSettings& button = m_buttons[i];
    const int32_t type = m_buttonTypes[i];
    char label[16]; // "F" and any int
    std::snprintf(label, sizeof label, "F%d", i + 1);
    const uint8_t modal = leader != nullptr ? leader->m_nModalState : 0;
    // The two icon kinds exclude each other. Clearing the icon resources here keeps a button that
    // showed an item before from drawing it under the action icon.
    const auto actionIcon = [&](int32_t frame, int32_t selected) {
        button.m_bEnabled = 1;
        button.m_bActionIcon = 1;
        button.m_bItemIcon = 0;
        button.m_nFrame = frame;
        button.m_nFrameSelected = selected;
        button.m_vcIcon.SetResRef(CResRef());
        button.m_vcIconUnder.SetResRef(CResRef());
    };
    const auto itemIcon = [&](const CResRef& icon) {
        button.m_bEnabled = 1;
        button.m_bItemIcon = 1;
        button.m_bActionIcon = 0;
        // With both frames at -1, GetButtonSequence returns -1 and GetButtonBam goes on to the
        // icon's own resource.
        button.m_nFrame = -1;
        button.m_nFrameSelected = -1;
        button.m_vcIcon.SetResRef(icon);
        button.m_vcIconUnder.SetResRef(CResRef());
    };
    if (const CActionLook* look = ActionLook(type)) {
        int32_t frame = look->frame, selected = look->frameSelected;
        uint32_t strRef = look->strRef;
        // In the shaman's state the same type has its own frames and text: 72 and 74 replace 22
        // and 24 from the table.
        if (type == 2 && m_nState == STATE_SHAMAN) {
            frame = 72;
            selected = 74;
            strRef = 0xF000DE;
        }
        actionIcon(frame, selected);
        switch (type) {
        case 2:
            if (modal == 1 || modal == 5) button.m_bSelected = 1;
            break;
        case 3:
            // A missing leader counts as having no spells. The button stays visible but disabled.
            if (leader == nullptr || leader->GetQuickButtons(CGameSprite::QUICK_LIST_SPELL, 1).empty())
                button.m_bDisabled = 1;
            break;
        case 4:
            if (modal == 2) button.m_bSelected = 1;
            break;
        case 9:
            // The null test comes first because the level is read through the leader. Level 6
            // still disables the button, level 7 does not.
            if (leader == nullptr || leader->GetActiveStats().GetPriestLevel(leader->GetAIType()->GetClass()) < 7)
                button.m_bDisabled = 1;
            break;
        case 10:
            // The thief/cleric is exempt because the ability list opened from that bar carries
            // button 12 in front, so there is something to choose even without innate abilities.
            if (m_nState != STATE_CLERICTHIEF &&
                (first == nullptr || first->GetQuickButtons(CGameSprite::QUICK_LIST_INNATE, 0).empty()))
                button.m_bDisabled = 1;
            break;
        case 11:
            if (modal == CGameSprite::MODAL_STEALTH) button.m_bSelected = 1;
            break;
        case 13:
            if (leader == nullptr || leader->GetTurnUndeadLevel() < 1) button.m_bDisabled = 1;
            if (modal == 4) button.m_bSelected = 1;
            break;
        case 14: {
            const size_t usable =
                leader != nullptr ? leader->GetQuickButtons(CGameSprite::QUICK_LIST_ITEM, 0).size() : 0;
            if (usable == 0) button.m_bDisabled = 1;
            // The number of different entries in the item list, not the sum of their charges.
            button.m_nCount = static_cast<int32_t>(usable);
            break;
        }
        case TYPE_FIRST_GROUP:
            // Shown while the first group is displayed, and disabled when nothing follows that
            // group. With 14 entries a split of 14 disables it, while a split of 5 leaves it
            // usable.
            if (pList == nullptr || m_nGroupSplit == static_cast<int32_t>(pList->size())) button.m_bDisabled = 1;
            break;
        case TYPE_SECOND_GROUP:
            // The counterpart: a split of 0 means that the first group is empty, so there is
            // nothing to switch back to.
            if (m_nGroupSplit == 0) button.m_bDisabled = 1;
            break;
        default:
            break;
        }
        SetTooltip(label, strRef, look->key, NO_KEY, i);
        return;
    }
    CVanGame* game = Game();
    if (type >= 16 && type <= 20) {
        const int slot = type - 16;
        // Without a game this is -1, which FormationIcon turns into the placeholder. Type 18 reads
        // slot 2.
        const int16_t formation = game != nullptr ? game->m_cGameSave.m_quickFormations[slot] : -1;
        itemIcon(CResRef(FormationIcon(formation)));
        // The test against -1 keeps an unset slot from being marked when the current formation is
        // -1 too.
        if (game != nullptr && formation != -1 && formation == game->m_cGameSave.m_curFormation) button.m_bSelected = 1;
        SetTooltip(label, 0xF000DA, type + 34, NO_KEY, i);
        return;
    }
    if (type >= 21 && type <= 23) {
        CButtonData entry;
        // Leaves entry as constructed when no creature is selected, so the code below has to cope
        // with an unfilled entry.
        GetQuickSlotData(type - 21, entry, 3);
        itemIcon(entry.m_icon.IsValid() ? entry.m_icon : CResRef("STONITEM"));
        if (entry.m_bDisplayCount != 0) button.m_nCount = entry.m_count;
        if (entry.m_abilityId.m_type == CAbilityId::TYPE_ITEM) {
            if (CItem* item = SlotItem(first, entry.m_abilityId.m_slot)) {
                // A stacking item shows its amount as the count. Any other item shows its charges
                // as usages, and the count taken from the entry is dropped.
                if (!ItemStacks(item)) {
                    button.m_nUsages = item->GetUsageCount(entry.m_abilityId.m_ability);
                    button.m_nCount = 0;
                } else {
                    button.m_nCount = item->GetUsageCount(entry.m_abilityId.m_ability);
                }
            }
        }
        SetTooltip(label, static_cast<uint32_t>(entry.m_name != -1 ? entry.m_name : 0xF000DB), type + 26, NO_KEY, i);
        return;
    }
    if (type >= 24 && type <= 26) {
        CButtonData entry;
        GetQuickSlotData(type - 24, entry, 2);
        itemIcon(entry.m_icon.IsValid() ? entry.m_icon : CResRef("STONSPEL"));
        if (entry.m_bDisplayCount != 0) button.m_nCount = entry.m_count;
        // A filled slot is disabled when its spell type is blocked for the leader. An empty slot
        // is disabled only when the leader has no spell to put there.
        if (entry.m_name != -1) {
            button.m_bDisabled = CannotCast(entry.m_abilityId.m_res, leader);
        } else if (leader == nullptr || leader->GetQuickButtons(CGameSprite::QUICK_LIST_SPELL, 1).empty()) {
            button.m_bDisabled = 1;
        }
        // The default key, 40 to 42 for types 24 to 26, is named only when the Lua side reports no
        // key for this spell.
        const int second =
            entry.m_abilityId.m_res.IsValid() && KeyExists(entry.m_abilityId.m_res) != 0 ? NO_KEY : type + 16;
        SetTooltip(label, static_cast<uint32_t>(entry.m_name != -1 ? entry.m_name : 0xF000DC), NO_KEY, second, i);
        return;
    }
    if (type >= 27 && type <= 30) {
        CButtonData entry;
        GetQuickSlotData(type - 27, entry, 1);
        const bool fist = entry.m_icon == CResRef("FIST");
        // Worked out before fistShown is raised; in the other order the first fist would hide
        // itself. With fists in slots 0 and 2, button 27 shows the fist and button 29 the
        // empty-weapon icon.
        const bool hiddenFist = fist && fistShown;
        if (fist) fistShown = true;
        itemIcon(entry.m_icon.IsValid() && !hiddenFist ? entry.m_icon : CResRef("STONWEAP"));
        button.m_vcIconUnder.SetResRef(entry.m_launcherIcon);
        if (entry.m_bDisplayCount != 0) button.m_nCount = entry.m_count;
        CButtonData selected;
        GetSelectedQuickWeaponData(selected);
        // Slot and ability must both match, since one weapon can offer several abilities. A hidden
        // fist is left out, as it would match along with the visible one.
        const bool inUse = !hiddenFist && first != nullptr && entry.m_abilityId.m_slot != -1 &&
                           entry.m_abilityId.m_slot == selected.m_abilityId.m_slot &&
                           entry.m_abilityId.m_ability == selected.m_abilityId.m_ability;
        button.m_bHighlight = inUse ? 1 : 0;
        // Replaces the selection set by UpdateButtons: when any weapon button is the active type,
        // the weapon in use is marked and not the button that was pressed.
        button.m_bSelected = inUse && m_nActiveType >= 27 && m_nActiveType <= 30 ? 1 : 0;
        SetTooltip(label, static_cast<uint32_t>(entry.m_name != -1 ? entry.m_name : 0xF000DD), type + 16, NO_KEY, i);
        return;
    }
    if (IsEntry(type)) {
        // Only a blank, enabled button. FillList supplies the icon afterwards, or switches the
        // button off when the list has no entry for it.
        itemIcon(CResRef());
        SetTooltip(label, NO_TEXT, NO_KEY, NO_KEY, i);
        return;
    }
    // Empty (6, 100 and anything else).
    button.m_bEnabled = 0;
    // Everything is reset because the button records outlive a layout and would otherwise keep the
    // icons of the previous one.
    button.m_bItemIcon = 0;
    button.m_bActionIcon = 0;
    button.m_nFrame = -1;
    button.m_nFrameSelected = -1;
    button.m_vcIcon.SetResRef(CResRef());
    button.m_vcIconUnder.SetResRef(CResRef());
    SetTooltip(label, NO_TEXT, NO_KEY, NO_KEY, i);
}

// Adds one list entry to a button that FillButton has already blanked and enabled. Fields not
// touched here keep the values from that pass.
void CVanButtonArray::FillListEntry(int i, const CButtonData& entry) {
    CVanButtonSettings& button = m_buttons[i];
    const bool spells = m_nState == STATE_SPELL_CONFIGURE || m_nState == STATE_SPELL_SELECT ||
                        m_nState == STATE_SPELL_GROUPS_SELECT || m_nState == STATE_SPELL_GROUPS_CONFIGURE;
    const bool internal = m_nState == STATE_INTERNAL_LIST;
    const char* placeholder = m_nState == STATE_WEAPON_CONFIGURE ? "STONWEAP"
                              : spells || internal               ? "STONSPEL"
                                                                 : "STONITEM";
    button.m_vcIcon.SetResRef(entry.m_icon.IsValid() ? entry.m_icon : CResRef(placeholder));
    button.m_nCount = entry.m_bDisplayCount != 0 ? entry.m_count : 0;
    // Runs after the CheckActivation test, but loses nothing: entry types have no index in the
    // disabling effect, so that test never disables them.
    if (spells || internal) button.m_bDisabled = entry.m_bDisabled;
    if (entry.m_abilityId.m_type == CAbilityId::TYPE_ITEM && !spells && !internal) {
        if (CItem* item = SlotItem(Leader(), entry.m_abilityId.m_slot)) {
            button.m_nUsages = item->GetUsageCount(entry.m_abilityId.m_ability);
            if (item->GetMaxStackable() <= 1) button.m_nCount = 0;
        }
    }
    // Spell lists take their text from the entry's name, the other lists from the tooltip of its
    // ability. In both, -1 means none and selects the general text.
    const int32_t named = spells ? entry.m_name : entry.m_abilityId.m_toolTip;
    const uint32_t fallback = spells || internal ? 0xF000DC : 0xF000DD;
    char label[16]; // "F" and any int
    std::snprintf(label, sizeof label, "F%d", i + 1);
    SetTooltip(label, named != -1 ? static_cast<uint32_t>(named) : fallback, NO_KEY, NO_KEY, i);
}

void CVanButtonArray::FillList(CGameSprite* leader) {
    (void)leader;
    // Formations have no list: button i stands for formation i, so twelve buttons cover FORM0 to
    // FORMB.
    if (m_nState == STATE_FORMATION_CONFIGURE || m_nState == STATE_FORMATION_SELECT) {
        for (int i = 0; i < N; ++i)
            m_buttons[i].m_vcIcon.SetResRef(CResRef(FormationIcon(i)));
        return;
    }
    const bool listState = m_nState == STATE_WEAPON_CONFIGURE || IsPickList(m_nState) ||
                           m_nState == STATE_SPELL_GROUPS_SELECT || m_nState == STATE_SPELL_GROUPS_CONFIGURE;
    if (!listState) return;
    int firstButton = 0;
    // Skips the paging, group or thieving buttons in front of the entries.
    while (firstButton < N && !IsEntry(m_buttonTypes[firstButton]))
        ++firstButton;
    // Keeps the page-forward button out of the entries. A paged list has ten entry buttons, 1 to
    // 10; with a list start of 10 they show entries 10 to 19.
    const int lastButton = m_buttonTypes[N - 1] == TYPE_PAGE_FORWARD ? N - 2 : N - 1;
    // The clamp matters because a negative start would become a huge unsigned index.
    size_t entry = m_nState == STATE_WEAPON_CONFIGURE ? 0 : static_cast<size_t>(std::max(0, m_nListStart));
    for (int i = firstButton; i <= lastButton; ++i, ++entry) {
        // Buttons past the end of the list are switched off, and a null list switches off all of
        // them. Their icon and tooltip are already blank from FillButton.
        if (pList == nullptr || entry >= pList->size()) {
            m_buttons[i].m_bEnabled = 0;
            continue;
        }
        FillListEntry(i, (*pList)[entry]);
    }
}

// --- Data queries ------------------------------------------------------------------------------

std::unique_ptr<CVanButtonArray::CButtonList> CVanButtonArray::GetData(int index, int kind, bool select) {
    // Null means no leader or an unknown kind; an empty list means that the leader was asked but
    // there is nothing to choose, or that the quick slot does not exist.
    CGameSprite* leader = Leader();
    if (leader == nullptr) return nullptr;
    // Keeps the sum within what an equipment slot number can hold, so narrowing to 16 bits cannot
    // wrap; anything below 0 becomes -1.
    const auto slot = [index](int base) { return static_cast<int16_t>(std::clamp(index + base, -1, 0x7FFF)); };
    switch (kind) {
    case 1:
        // The index is taken as an equipment slot itself. SetState differs here: it adds 35 to a
        // quick weapon index first.
        return std::make_unique<CButtonList>(leader->GetItemUsages(slot(0), CGameSprite::QUICK_LIST_WEAPON, -1));
    case 2:
    case 4:
        return std::make_unique<CButtonList>(leader->GetQuickButtons(kind, 0));
    case 3: {
        CVanGame* game = Game();
        if (game != nullptr && game->m_options.m_bStupidQuickItemStuff != 0 && !select) {
            // Three quick slots lead to equipment slots 15 to 17, so index 1 lists the usages of
            // slot 16.
            if (index < 0 || index >= QUICK_ITEMS) return std::make_unique<CButtonList>();
            return std::make_unique<CButtonList>(
                leader->GetItemUsages(slot(SLOT_QUICK_ITEM), CGameSprite::QUICK_LIST_ITEM, -1));
        }
        return std::make_unique<CButtonList>(leader->GetQuickButtons(CGameSprite::QUICK_LIST_ITEM, 0));
    }
    case 5:
        return std::make_unique<CButtonList>(leader->GetInternalButtonList());
    default:
        return nullptr;
    }
}

// Writes out only on success. Without a selected creature, or for an index past the four weapon,
// three spell or three item slots, it stays as the caller passed it.
void CVanButtonArray::GetQuickSlotData(int index, CButtonData& out, int kind) {
    CGameSprite* first = FirstSelected();
    if (first == nullptr || index < 0) return;
    switch (kind) {
    case 1:
        if (index < QUICK_WEAPONS) first->GetQuickWeapon(index, out);
        return;
    case 2:
        if (index < QUICK_SPELLS) out = first->m_quickSpellButtons[index];
        return;
    case 3:
        if (index < QUICK_ITEMS) {
            first->CheckToolTipItem(index);
            // Copied after CheckToolTipItem, so that the copy holds any change that call makes to
            // the slot.
            out = first->m_quickItemButtons[index];
        }
        return;
    default:
        return;
    }
}

// Stores a copy of the data, so the caller's record need not outlive the call. The bar is not
// redrawn from it here; the change shows at the next UpdateButtons.
void CVanButtonArray::SetQuickSlot(const CButtonData* data, int index, int kind) {
    CGameSprite* first = FirstSelected();
    if (first == nullptr || data == nullptr || index < 0) return;
    if (kind == 2 && index < QUICK_SPELLS) first->m_quickSpellButtons[index] = *data;
    if (kind == 3 && index < QUICK_ITEMS) first->m_quickItemButtons[index] = *data;
    if (kind == 1 && index < QUICK_WEAPONS) first->m_quickWeaponButtons[index] = *data;
}

void CVanButtonArray::GetSelectedQuickWeaponData(CButtonData& out) {
    if (CGameSprite* first = FirstSelected()) first->GetSelectedWeaponButton(out);
}

uint8_t CVanButtonArray::GetSelectedModalMode() {
    CGameSprite* leader = Leader();
    return leader != nullptr ? leader->m_nModalState : 0;
}

// The flag is passed on inverted: configure 0 reaches the creature as 1, any other value as 0.
// Returns 0 when there was no leader or no data and nothing was done.
int CVanButtonArray::PickItem(const CButtonData* data, int configure) {
    CGameSprite* leader = Leader();
    if (leader == nullptr || data == nullptr) return 0;
    leader->ReadyItem(*data, static_cast<uint8_t>(configure == 0 ? 1 : 0));
    return 1;
}

int CVanButtonArray::PickSpell(const CButtonData* data, int configure) {
    CGameSprite* leader = Leader();
    if (leader == nullptr || data == nullptr) return 0;
    leader->ReadySpell(*data, static_cast<uint8_t>(configure == 0 ? 1 : 0));
    return 1;
}

int CVanButtonArray::PickOffInternalList(const CButtonData* data, int configure) {
    CGameSprite* leader = Leader();
    if (leader == nullptr || data == nullptr) return 0;
    leader->ReadyOffInternalList(*data, static_cast<uint8_t>(configure == 0 ? 1 : 0));
    return 1;
}

int CVanButtonArray::PickAbility(const CButtonData* data) {
    CGameSprite* leader = Leader();
    if (leader == nullptr || data == nullptr) return 0;
    // The same call as in PickSpell, with the flag it passes when configuring.
    leader->ReadySpell(*data, 0);
    return 1;
}

// An index outside the slots of its kind, or an unknown kind, does nothing.
void CVanButtonArray::PickQuickSlot(int index, int kind) {
    CGameSprite* leader = Leader();
    if (leader == nullptr || index < 0) return;
    if (kind == 2 && index < QUICK_SPELLS) leader->ReadySpell(index, 0);
    if (kind == 3 && index < QUICK_ITEMS) leader->ReadyItem(index, 0);
    if (kind == 1 && index < QUICK_WEAPONS) leader->SetSelectedWeaponButton(index);
}

// Finds the first button of the type that is not disabled, so a disabled button looks the same as
// an absent one. The answer follows the last UpdateButtons.
int CVanButtonArray::GetButtonId(int32_t type) const {
    for (int i = 0; i < N; ++i)
        if (m_buttonTypes[i] == type && m_buttons[i].m_bDisabled == 0) return i;
    return -1;
}

CString CVanButtonArray::GetButtonBam(int index) const {
    if (index < 0 || index >= N) return CString();
    const CVanButtonSettings& button = m_buttons[index];
    // The action icon takes precedence; an item button has no such icon and gives its own resource
    // name, or an empty string when it has none.
    if (button.m_bActionIcon != 0 && button.m_nFrame >= 0) return CString("GUIBTACT");
    if (button.m_vcIcon.GetResRef().IsValid()) return button.m_vcIcon.GetResRef().GetResRefStr();
    return CString();
}

int CVanButtonArray::GetButtonSequence(int index) const {
    if (index < 0 || index >= N) return -1;
    return m_buttons[index].m_bSelected != 0 ? m_buttons[index].m_nFrameSelected : m_buttons[index].m_nFrame;
}

// Returns 1 for usable. Types that the effect does not cover and a missing leader count as usable,
// so only an entry set in the leader's statistics gives 0.
int CVanButtonArray::CheckActivation(int32_t type) {
    const int disabled = DisabledButtonIndex(type);
    if (disabled < 0) return 1;
    CGameSprite* leader = Leader();
    if (leader == nullptr) return 1;
    return leader->GetActiveStats().m_disabledButtons[disabled] != 0 ? 0 : 1;
}

int CVanButtonArray::CannotCast(const CResRef& spell, CGameSprite* creature) {
    if (creature == nullptr || !spell.IsValid()) return 0;
    CSpell file(spell);
    // A spell that cannot be loaded is reported as not blocked, as is any caster type other than
    // 1, 2 and 4.
    if (file.Demand() == nullptr) return 0;
    const CDerivedStats& stats = creature->GetActiveStats();
    switch (file.GetCasterType()) {
    case 1:
        return stats.m_disabledSpellTypes[CGameSprite::DISABLED_SPELL_MAGE] != 0 ? 1 : 0;
    case 2:
        return stats.m_disabledSpellTypes[CGameSprite::DISABLED_SPELL_PRIEST] != 0 ? 1 : 0;
    case 4:
        return stats.m_disabledSpellTypes[CGameSprite::DISABLED_SPELL_INNATE] != 0 ? 1 : 0;
    default:
        return 0;
    }
}

// Publishes the text to Lua as actionBarTooltip[index], counting from 0 like the buttons.
void CVanButtonArray::SetTooltip(const CString& label, uint32_t strRef, int key1, int key2, int index) {
    lua_State* L = g_lua;
    if (L == nullptr || index < 0 || index >= N) return;
    CString text;
    // Without a string the text stays empty but is still stored, which wipes the one from the
    // previous layout.
    if (strRef != NO_TEXT) {
        if (m_nState != STATE_NONE)
            text = CVanToolTip::FormatTooltipPrefix(label, static_cast<unsigned short>(key1),
                                                    static_cast<unsigned short>(key2));
        text += CKorvanEngine::FetchString(strRef);
    }
    lua_getglobal(L, "actionBarTooltip");
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        lua_newtable(L);
        // lua_setglobal pops its value, so a second reference to the new table is pushed to keep
        // it on the stack for the store below.
        lua_pushvalue(L, -1);
        lua_setglobal(L, "actionBarTooltip");
    }
    lua_pushlstring(L, text, static_cast<size_t>(text.GetLength()));
    // Takes the text off the stack and leaves the table, which the last pop removes.
    lua_rawseti(L, -2, index);
    lua_pop(L, 1);
}

// The names are constant strings that the caller must not free. Slot 16 gives "personal1", 20
// gives "group2" and 37 gives "weapon2". Slots 10, 14 and 34 have no name and give "nil", as does
// any number outside the table.
const char* CVanButtonArray::SlotName(int slot) {
    static const char* const WORN[] = {"amulet",    "armor",  "belt",     "boots",     "cloak",
                                       "gauntlets", "helmet", "ringleft", "ringright", "shield"};
    static const char* const QUIVERS[] = {"quiver0", "quiver1", "quiver2"};
    static const char* const PERSONAL[] = {"personal0", "personal1", "personal2"};
    static const char* const GROUP[] = {"group0",  "group1",  "group2",  "group3", "group4",  "group5",
                                        "group6",  "group7",  "group8",  "group9", "group10", "group11",
                                        "group12", "group13", "group14", "group15"};
    static const char* const WEAPONS[] = {"weapon0", "weapon1", "weapon2", "weapon3"};
    if (slot >= 0 && slot <= 9) return WORN[slot];
    if (slot >= 11 && slot <= 13) return QUIVERS[slot - 11];
    if (slot >= 15 && slot <= 17) return PERSONAL[slot - 15];
    if (slot >= 18 && slot <= 33) return GROUP[slot - 18];
    if (slot >= SLOT_WEAPON && slot <= SLOT_WEAPON + 3) return WEAPONS[slot - SLOT_WEAPON];
    return "nil";
}
