// The action bar's behaviour: what a left or right click on a button does in each bar state
// (modal actions with their sounds, pointer modes, quick slots readied, pick lists taken and
// paged, formations), and the drawing of a button under and over its icon.
#include <SDL.h>

#include <algorithm>

#include <lua.hpp>

#include "app/QuorinLua.h"
#include "app/ckorvanquorin.h"
#include "audio/QuSound.h"
#include "creature/citem.h"
#include "creature/cspell.h"
#include "creature/objcreature.h"
#include "effect/cgameeffect.h"
#include "fx/cicon.h"
#include "game/vangame.h"
#include "net/cmessageai.h"
#include "net/cmessagecreature.h"
#include "script/caiaction.h"
#include "ui/vanbuttonarray.h"
#include "video/QuVidPal.h"
#include "video/QuVideo.h"

namespace {

// Short name for the bar's twelve buttons. It bounds the index checks and the searches for a
// button by type, and it is the longest list shown without paging.
constexpr int N = CVanButtonArray::BUTTONS;
// The game state shared by the talk, attack and steal pointers, so telling them apart also needs
// m_iconCursor.
constexpr int16_t POINTER_MODE = 2;
constexpr int16_t GUARD_MODE = 3;
// Opcode of the effect that ClickClassBar posts to the leader when stealth is switched off.
constexpr uint16_t OPCODE_FORCE_VISIBLE = 136;
constexpr uint32_t FEEDBACK_FIND_TRAPS = 52;
constexpr uint32_t FEEDBACK_NO_WEAPON_CHANGE = 12;
constexpr int DETAILS_TITLE = 16189;
constexpr uint32_t TINT_DISABLED = 0x3C3C3C;
constexpr uint32_t TINT_ACTIVE = 0xFFFFFF;
// Blit flag for CVidCell::Render. CIcon::RenderIcon gets ICON_GREYED instead, so the two are not
// interchangeable.
constexpr uint32_t GREYSCALE = 0x80000;
constexpr uint32_t ICON_GREYED = 2;
// Slots run from 0 to 38. The highest one RightClickSlot computes is 30 + 8 = 38, the last valid
// index.
constexpr int INVENTORY_SLOTS = 39;

// Both ends count, which gives twelve entry types, 31 to 42, one for each button of the bar.
bool IsEntry(int32_t type) {
    return type >= CVanButtonArray::TYPE_ENTRY_FIRST && type <= CVanButtonArray::TYPE_ENTRY_LAST;
}

// Takes the message over from the caller. With no application to queue it, the message is deleted
// here, so a caller must not use the pointer afterwards.
void Post(CMessage* message) {
    if (g_pKorvanQuorin != nullptr) {
        g_pKorvanQuorin->m_cMessageHandler.AddMessage(message, 0);
    } else {
        delete message;
    }
}

// Game state 0 is the plain pointer. The afterReady step in ClickClassBar tests for this same
// value.
void ResetPointer(CVanGame* game) { game->SetState(0, 0); }

// Enters the pointer mode and drops the icon name and index, so that nothing chosen for an earlier
// pointer stays attached to this one.
void SetPointerMode(CVanGame* game, uint8_t cursor) {
    game->SetState(POINTER_MODE, 0);
    game->m_iconCursor = cursor;
    game->m_iconResRef = CResRef();
    game->m_iconIndex = -1;
}

// Both tests are needed: the state alone would also match another order's pointer, and
// ResetPointer itself does not write m_iconCursor.
bool InPointerMode(const CVanGame* game, uint8_t cursor) {
    return game->m_gameState == POINTER_MODE && game->m_iconCursor == cursor;
}

void PlayActionSound(const char* name) {
    CSound sound;
    sound.SetResRef(CResRef(name));
    sound.SetChannel(CVanButtonArray::SOUND_CHANNEL, 0);
    // The CSound is a local that is gone when this function returns, so it is marked
    // fire-and-forget before it is played.
    sound.SetFireForget(1);
    sound.Play(0);
}

// The leader is both sender and target of the message. The action itself names no object (-1) and
// no place (-1, -1), only the parameter.
void QueueForLeader(CGameSprite* leader, int16_t action, int32_t parameter) {
    CAIAction order(action, CPoint(-1, -1), parameter, -1);
    Post(new CMessageAddAction(order, leader->m_id, leader->m_id));
}

// Gives 0 for no creature, so callers can compare classes without a null check of their own. The
// const_cast is there because GetAIType is called on a non-const creature.
uint8_t ClassOf(const CGameSprite* creature) {
    return creature != nullptr ? const_cast<CGameSprite*>(creature)->GetAIType()->GetClass() : 0;
}

// The kind GetClassLevel takes for a single class: 3 priest, 4 rogue, 1 wizard, else warrior.
unsigned char LevelKind(unsigned char classId) {
    switch (classId) {
    case CAIObjectType::C_MAGE:
        return 1;
    case CAIObjectType::C_THIEF:
        return 4;
    case 3:
    case 11:
        return 3;
    default:
        return 0;
    }
}

// A cleric/mage or fighter/mage/cleric sees its spells in two groups unless it is dual-classed
// with its old class ahead of the new one.
bool UsesTwoGroups(CGameSprite* creature) {
    const uint8_t classId = ClassOf(creature);
    // A null creature has class 0 and leaves here, before the pointer is used below.
    if (classId != CAIObjectType::C_CLERIC_MAGE && classId != CAIObjectType::C_FIGHTER_MAGE_CLERIC) return false;
    const CAIObjectType& type = *creature->GetAIType();
    if (!type.IsDualClass()) return true;
    // Both start as the creature's own class, so they hold a defined value whatever the call
    // writes.
    unsigned char active = classId, inactive = classId;
    type.GetActiveInactiveClasses(active, inactive);
    const CDerivedStats& stats = creature->GetActiveStats();
    // The comparison is strict: with the old class at 7 and the new one at 8 there are two groups,
    // while at 8 and 8 there is still one.
    return stats.GetClassLevel(classId, LevelKind(inactive)) < stats.GetClassLevel(classId, LevelKind(active));
}

// Calls a Lua function of the interface with the values pushed by push; nothing when it is
// missing; a failure is logged.
template <class Push> void CallInterface(const char* name, Push push) {
    lua_State* L = g_lua;
    if (L == nullptr) return;
    lua_getglobal(L, name);
    // Whatever lua_getglobal pushed, nil included, is popped again so that the Lua stack stays
    // balanced.
    if (!lua_isfunction(L, -1)) {
        lua_pop(L, 1);
        return;
    }
    // push must return exactly the number of values it left on the stack. lua_pcall takes that
    // many as arguments and finds the function just below them.
    const int arguments = push(L);
    // On success no results are kept. On failure Lua leaves one error value, which is logged and
    // then popped.
    if (lua_pcall(L, arguments, 0, 0) != LUA_OK) {
        SDL_Log("%s: %s", name, lua_tostring(L, -1));
        lua_pop(L, 1);
    }
}

// The details of a spell or ability: popupDetails(16189, name, description, icon "B").
void ShowSpellDetails(const CButtonData& entry) {
    CSpell spell(entry.m_abilityId.m_res);
    if (spell.Demand() == nullptr) return;
    CString icon = entry.m_icon.GetResRefStr();
    // The last letter of the icon's name is swapped for B, so SPWI112C becomes SPWI112B. The empty
    // check keeps Left from being asked for -1 characters.
    if (!icon.IsEmpty()) icon = icon.Left(icon.GetLength() - 1) + "B";
    // The step through int32_t keeps the sign: a string number of 0xFFFFFFFF reaches Lua as -1 and
    // not as 4294967295.
    const auto name = static_cast<lua_Integer>(static_cast<int32_t>(spell.GetGenericName()));
    const auto description = static_cast<lua_Integer>(static_cast<int32_t>(spell.GetDescription()));
    CallInterface("popupDetails", [&](lua_State* L) {
        lua_pushinteger(L, DETAILS_TITLE);
        lua_pushinteger(L, name);
        lua_pushinteger(L, description);
        lua_pushstring(L, icon);
        return 4;
    });
}

// The item pushes itself as the first argument and mode is the second. The item pick list passes
// mode 0, a quick slot passes -1.
void ShowItemDescription(const CItem* item, int mode) {
    CallInterface("showItemDescription", [&](lua_State* L) {
        item->PushToLua(0);
        lua_pushinteger(L, mode);
        return 2;
    });
}

} // namespace

// --- Left clicks -------------------------------------------------------------------------------

int CVanButtonArray::OnLButtonPressed(int index) {
    if (index < 0 || index >= N) return 0;
    // A disabled button swallows the click: it reports 1 but changes nothing, not even the last
    // click point and target.
    if (m_buttons[index].m_bDisabled != 0) return 1;
    CVanGame* game = Game();
    if (game == nullptr) return 1;
    game->m_lastClickPoint = CPoint(-1, -1);
    game->m_lastClickTarget = -1;
    // Copied now because the handlers below change the bar's state, and with it the types of the
    // buttons.
    const int32_t type = m_buttonTypes[index];
    switch (m_nState) {
    case STATE_WEAPON_CONFIGURE: {
        // This list is not paged: button index is directly the entry index, and a button past the
        // end of the list counts as no choice.
        const CButtonData* entry = pList != nullptr && static_cast<size_t>(index) < pList->size()
                                       ? &(*pList)[static_cast<size_t>(index)]
                                       : nullptr;
        const bool taken = entry != nullptr;
        if (taken) {
            // The entry is copied out of pList first, so the choice does not depend on the list
            // staying as it is while the slot is stored.
            const CButtonData chosen = *entry;
            SetQuickSlot(&chosen, m_nConfigureIndex, 1);
            if (CGameSprite* leader = Leader()) leader->SetSelectedWeaponButton(m_nConfigureIndex);
        }
        ClearList();
        SetState(m_nLastState);
        // A click beside the entries still closes the list, but it leaves no button marked as
        // active.
        if (!taken) {
            m_nActiveType = BUTTON_NONE;
            UpdateButtons();
        }
        return 1;
    }
    case STATE_SPELL_CONFIGURE:
    case STATE_SPELL_SELECT:
    case STATE_ITEM_CONFIGURE:
    case STATE_ITEM_SELECT:
    case STATE_INTERNAL_LIST:
    case STATE_SPELL_GROUPS_SELECT:
    case STATE_SPELL_GROUPS_CONFIGURE:
        ClickPickList(index, type);
        return 1;
    case STATE_ABILITY_SELECT:
        ClickAbilityList(type);
        return 1;
    case STATE_FORMATION_CONFIGURE:
        // Only five quick formations exist, so the index is checked before the write. The chosen
        // formation becomes the current one in either case.
        if (m_nConfigureIndex >= 0 && m_nConfigureIndex < 5)
            game->m_cGameSave.m_quickFormations[m_nConfigureIndex] = static_cast<int16_t>(index);
        game->m_cGameSave.m_curFormation = static_cast<int16_t>(index);
        SetState(m_nLastState);
        return 1;
    case STATE_FORMATION_SELECT:
        game->m_cGameSave.m_curFormation = static_cast<int16_t>(index);
        SetState(m_nLastState);
        return 1;
    case STATE_GROUP:
        ClickGroupBar(type);
        return 1;
    default:
        // The class bars need a leader, and ClickClassBar uses it unchecked. Without one the click
        // is accepted and does nothing.
        if (CGameSprite* leader = Leader()) ClickClassBar(type, leader);
        return 1;
    }
}

// The entry is m_nListStart plus the button's distance from firstButton. With a start of 10 and a
// first button of 1, button 3 shows entry 12. The sum is made in long long so it cannot overflow,
// and a button before firstButton or past the list's end gives null. The pointer lasts only as
// long as pList is left unchanged.
const CButtonData* CVanButtonArray::ListEntryAt(int index, int firstButton) const {
    if (pList == nullptr || index < firstButton) return nullptr;
    const long long entry = static_cast<long long>(std::max(0, m_nListStart)) + (index - firstButton);
    if (entry >= static_cast<long long>(pList->size())) return nullptr;
    return &(*pList)[static_cast<size_t>(entry)];
}

// Moves m_nListStart by step without leaving the list. With 15 entries and a step of 10 the limit
// is 5: forward goes from 0 to 5, so the last page is full, and back returns to 0. A list no
// longer than one step gives a limit of 0 or less, so forward does nothing.
void CVanButtonArray::PageList(int32_t type, int step) {
    const int size = pList != nullptr ? static_cast<int>(pList->size()) : 0;
    if (type == TYPE_PAGE_BACK) {
        if (m_nListStart > 0) m_nListStart = std::max(0, m_nListStart - step);
    } else {
        const int limit = size - step;
        if (m_nListStart < limit) m_nListStart = std::min(limit, m_nListStart + step);
    }
    UpdateButtons();
}

void CVanButtonArray::ClickPickList(int index, int32_t type) {
    if (pList == nullptr) {
        m_nActiveType = BUTTON_NONE;
        UpdateButtons();
        return;
    }
    const bool groups = m_nState == STATE_SPELL_GROUPS_SELECT || m_nState == STATE_SPELL_GROUPS_CONFIGURE;
    // Two of the twelve buttons are for paging, which leaves ten entries. The group switch takes
    // one more, which leaves nine.
    const int step = groups ? 9 : 10;
    const int size = static_cast<int>(pList->size());
    if (IsEntry(type)) {
        // Up to twelve entries fill the bar from button 0. A longer list gives button 0 to paging,
        // and a grouped one also gives button 1 to the group switch, so entries start at 1 or 2.
        const int firstButton = size > N ? (groups ? 2 : 1) : 0;
        const CButtonData* found = ListEntryAt(index, firstButton);
        bool readied = false;
        if (found != nullptr) {
            // The list is rebuilt by what readying does: work on a copy.
            const CButtonData entry = *found;
            const bool configure = m_nState == STATE_SPELL_CONFIGURE || m_nState == STATE_ITEM_CONFIGURE ||
                                   m_nState == STATE_SPELL_GROUPS_CONFIGURE;
            const int flag = configure ? 1 : 0;
            CGameSprite* leader = Leader();
            switch (m_nState) {
            case STATE_ITEM_CONFIGURE:
                // An entry with no count that does not display one either is stored as an empty
                // button, which clears the quick slot. Nothing is readied, so the active type is
                // dropped below.
                if (entry.m_count == 0 && entry.m_bDisplayCount == 0) {
                    const CButtonData empty;
                    SetQuickSlot(&empty, m_nConfigureIndex, 3);
                } else {
                    SetQuickSlot(&entry, m_nConfigureIndex, 3);
                    readied = PickItem(&entry, !flag) != 0;
                }
                break;
            case STATE_ITEM_SELECT:
                readied = PickItem(&entry, !flag) != 0;
                break;
            case STATE_SPELL_CONFIGURE:
            case STATE_SPELL_GROUPS_CONFIGURE:
                // Configuring stores the spell in the quick slot and then falls through, so the
                // leader readies it as well, with flag 1 instead of 0.
                SetQuickSlot(&entry, m_nConfigureIndex, 2);
                [[fallthrough]];
            case STATE_SPELL_SELECT:
            case STATE_SPELL_GROUPS_SELECT:
                if (leader != nullptr) {
                    leader->ReadySpell(entry, static_cast<uint8_t>(flag));
                    readied = true;
                }
                break;
            default:
                readied = PickOffInternalList(&entry, !flag) != 0;
                break;
            }
        }
        // This ends the life of what found points to. The list closes after one click whether or
        // not an entry was hit.
        ClearList();
        SetState(m_nLastState);
        // When something was readied the active type is kept, so the button that opened the list
        // can stay marked. Otherwise the mark is removed and the bar refreshed.
        if (!readied) {
            m_nActiveType = BUTTON_NONE;
            UpdateButtons();
        }
        return;
    }
    switch (type) {
    case TYPE_PAGE_BACK:
    case TYPE_PAGE_FORWARD:
        PageList(type, step);
        return;
    case TYPE_FIRST_GROUP:
        // Button 1 carries the switch, and its type flips between the two group types, so the next
        // click on it goes the other way.
        m_buttonTypes[1] = TYPE_SECOND_GROUP;
        m_bFirstGroup = m_bFirstGroup != 0 ? 0 : 1;
        // Jumps to the start of the second group, but no further than the last full page of nine.
        // With 20 entries and a split at 14 it starts at min(14, 11) = 11. A list already scrolled
        // past the split stays where it is.
        if (m_nListStart < m_nGroupSplit) m_nListStart = std::max(0, std::min(m_nGroupSplit, size - 9));
        UpdateButtons();
        return;
    case TYPE_SECOND_GROUP:
        m_buttonTypes[1] = TYPE_FIRST_GROUP;
        m_bFirstGroup = m_bFirstGroup != 0 ? 0 : 1;
        m_nListStart = 0;
        UpdateButtons();
        return;
    default:
        m_nActiveType = BUTTON_NONE;
        UpdateButtons();
        return;
    }
}

void CVanButtonArray::ClickAbilityList(int32_t type) {
    CVanGame* game = Game();
    if (pList == nullptr || game == nullptr) {
        m_nActiveType = BUTTON_NONE;
        UpdateButtons();
        return;
    }
    CGameSprite* leader = Leader();
    const int size = static_cast<int>(pList->size());
    if (type == TYPE_PAGE_BACK || type == TYPE_PAGE_FORWARD) {
        // A page is one entry shorter for a cleric/thief, whose ability list also holds the steal
        // button (type 12).
        PageList(type, ClassOf(leader) == STATE_CLERICTHIEF ? 9 : 10);
        return;
    }
    if (IsEntry(type)) {
        // Entries start one button later for paging and one later again for the steal button. The
        // last state tells which class bar the list was opened from: a cleric/thief with 13
        // abilities has its first entry on button 2.
        const int firstButton = (size > N ? 1 : 0) + (m_nLastState == STATE_CLERICTHIEF ? 1 : 0);
        int index = 0;
        // Only the type is passed in, so the button is looked up by it. If none has the type,
        // index ends at N and is still only used as a number for ListEntryAt.
        while (index < N && m_buttonTypes[index] != type)
            ++index;
        const CButtonData* found = ListEntryAt(index, firstButton);
        if (found != nullptr && leader != nullptr) {
            // Copied because readying the spell may rebuild the list that found points into.
            const CButtonData entry = *found;
            leader->ReadySpell(entry, 0);
        }
        ClearList();
        SetState(m_nLastState);
        return;
    }
    // Stealing is started from within the ability list: the pointer is set, then the list closes
    // back to the class bar.
    if (type == 12) {
        SetPointerMode(game, CURSOR_STEAL);
        ClearList();
        SetState(m_nLastState);
        return;
    }
    m_nActiveType = BUTTON_NONE;
    UpdateButtons();
}

void CVanButtonArray::ClickGroupBar(int32_t type) {
    CVanGame* game = Game();
    // A second click on the same order takes its pointer away again. Clicking another order
    // replaces the pointer directly.
    const auto togglePointer = [&](uint8_t cursor) {
        if (InPointerMode(game, cursor)) {
            ResetPointer(game);
            m_nActiveType = BUTTON_NONE;
        } else {
            SetPointerMode(game, cursor);
            m_nActiveType = type;
        }
    };
    switch (type) {
    case 5:
        togglePointer(CURSOR_TALK);
        break;
    case 6:
        m_nActiveType = 6;
        SetState(STATE_FORMATION_SELECT);
        break;
    case 7:
        if (game->m_gameState == GUARD_MODE) {
            ResetPointer(game);
            m_nActiveType = BUTTON_NONE;
        } else {
            game->SetState(GUARD_MODE, 0);
            m_nActiveType = 7;
        }
        break;
    case 8:
        togglePointer(CURSOR_ATTACK);
        break;
    case 15:
        ResetPointer(game);
        m_nActiveType = BUTTON_NONE;
        game->m_group.ClearActions();
        break;
    case 16:
    case 17:
    case 18:
    case 19:
    case 20: {
        // Types 16 to 20 are quick formations 0 to 4. A stored -1 means none is set and leaves the
        // current formation alone.
        const int16_t formation = game->m_cGameSave.m_quickFormations[type - 16];
        if (formation != -1) game->m_cGameSave.m_curFormation = formation;
        break;
    }
    default:
        break;
    }
    UpdateButtons();
}

// The caller has already checked the game and the leader, and both are used here without a test.
// Most cases keep the pointer mode and the modal state from running together: starting one ends
// the other.
void CVanButtonArray::ClickClassBar(int32_t type, CGameSprite* leader) {
    CVanGame* game = Game();
    const uint8_t classId = ClassOf(leader);
    // Clicking the running modal action stops it, any other one replaces it. Sound and queued wait
    // belong only to starting. The pointer is reset in both cases.
    const auto modalToggle = [&](uint8_t modal, const char* sound, bool smallWait) {
        if (leader->m_nModalState == modal) {
            leader->SetModalState(CGameSprite::MODAL_NONE, 1);
            m_nActiveType = BUTTON_NONE;
        } else {
            leader->SetModalState(modal, 1);
            m_nActiveType = type;
            if (sound != nullptr) PlayActionSound(sound);
            if (smallWait) QueueForLeader(leader, CAIAction::SMALLWAIT, 1);
        }
        ResetPointer(game);
    };
    const auto togglePointer = [&](uint8_t cursor) {
        if (InPointerMode(game, cursor)) {
            ResetPointer(game);
            m_nActiveType = BUTTON_NONE;
        } else {
            SetPointerMode(game, cursor);
            m_nActiveType = type;
        }
    };
    // The quick slots' toggle: the active one clicked again lets go; true when it did.
    const auto letGo = [&]() {
        // Compares with the button marked by an earlier click, so m_nActiveType must still hold
        // the old value here. Callers leave at once when this returns true, or the slot would be
        // readied again.
        if (m_nActiveType != type) return false;
        ResetPointer(game);
        m_nActiveType = BUTTON_NONE;
        UpdateButtons();
        return true;
    };
    const auto afterReady = [&]() {
        // A game state still at 0 means readying asked for no target, so no button stays marked.
        // Otherwise the mark remains while the player picks one. Setting the same state again
        // rebuilds the bar.
        if (game->m_gameState == 0) m_nActiveType = BUTTON_NONE;
        SetState(m_nState);
    };
    switch (type) {
    case 2:
        if (classId == CAIObjectType::C_BARD)
            modalToggle(CGameSprite::MODAL_BATTLESONG, "ACT_01", true);
        else
            modalToggle(CGameSprite::MODAL_SONG, "ACT_15", true);
        break;
    case 3:
        ResetPointer(game);
        SetState(m_nLastState != STATE_NONE ? m_nLastState : m_nState);
        m_bFirstGroup = 1;
        m_nActiveType = 3;
        leader->SetModalState(CGameSprite::MODAL_NONE, 1);
        UpdateButtons();
        SetState(UsesTwoGroups(leader) ? STATE_SPELL_GROUPS_SELECT : STATE_SPELL_SELECT);
        break;
    case 4:
        if (leader->m_nModalState == CGameSprite::MODAL_FIND_TRAPS) {
            leader->SetModalState(CGameSprite::MODAL_NONE, 1);
            m_nActiveType = BUTTON_NONE;
        } else {
            // The message is given only when the search starts, not when it is switched off.
            leader->FeedBack(FEEDBACK_FIND_TRAPS, 0, 0, 0, 0xFFFFFFFF, 0, CString());
            leader->SetModalState(CGameSprite::MODAL_FIND_TRAPS, 1);
            m_nActiveType = 4;
        }
        ResetPointer(game);
        break;
    case 5:
    case 8:
        togglePointer(type == 5 ? CURSOR_TALK : CURSOR_ATTACK);
        leader->SetModalState(CGameSprite::MODAL_NONE, 1);
        break;
    case 7:
        if (game->m_gameState == GUARD_MODE) {
            ResetPointer(game);
            m_nActiveType = BUTTON_NONE;
        } else {
            game->SetState(GUARD_MODE, 0);
            m_nActiveType = 7;
        }
        leader->SetModalState(CGameSprite::MODAL_NONE, 1);
        break;
    case 10: {
        CGameSprite* first = FirstSelected();
        // Without special abilities there is no list to open and the click does nothing. The
        // cleric/thief is the exception, since its list also offers stealing.
        const bool any = first != nullptr && !first->GetQuickButtons(CGameSprite::QUICK_LIST_INNATE, 0).empty();
        if (!any && m_nState != STATE_CLERICTHIEF) break;
        ResetPointer(game);
        m_nActiveType = 10;
        leader->SetModalState(CGameSprite::MODAL_NONE, 1);
        UpdateButtons();
        SetState(STATE_ABILITY_SELECT);
        break;
    }
    case 11:
        if (leader->m_nModalState == CGameSprite::MODAL_STEALTH) {
            // Leaving stealth needs more than ending the modal state: an effect that forces
            // visibility is built from a cleared block and posted to the leader as a message.
            Item_effect_st block;
            CGameEffect::ClearItemEffect(&block, OPCODE_FORCE_VISIBLE);
            CGameEffect* effect = CGameEffect::DecodeEffect(&block, leader->m_pos, leader->m_id, CPoint(-1, -1), -1);
            Post(new CMessageAddEffect(effect, CMessage::SEND, 0, leader->m_id, leader->m_id));
            leader->SetModalState(CGameSprite::MODAL_NONE, 1);
            m_nActiveType = BUTTON_NONE;
        } else {
            leader->SetModalState(CGameSprite::MODAL_STEALTH, 1);
            m_nActiveType = 11;
            QueueForLeader(leader, CAIAction::HIDE, 0);
        }
        ResetPointer(game);
        break;
    case 12:
        // Both steal pointers are tested, so a second click cancels whichever is set. Only bards
        // get pointer 40, other classes get 36.
        if (InPointerMode(game, CURSOR_STEAL) || InPointerMode(game, CURSOR_BARD_STEAL)) {
            ResetPointer(game);
            m_nActiveType = BUTTON_NONE;
        } else {
            SetPointerMode(game, classId == CAIObjectType::C_BARD ? CURSOR_BARD_STEAL : CURSOR_STEAL);
            m_nActiveType = 12;
        }
        leader->SetModalState(CGameSprite::MODAL_NONE, 1);
        break;
    case 13:
        modalToggle(CGameSprite::MODAL_TURN_UNDEAD, "ACT_06", true);
        break;
    case 14:
        ResetPointer(game);
        m_nActiveType = 14;
        leader->SetModalState(CGameSprite::MODAL_NONE, 1);
        UpdateButtons();
        SetState(STATE_ITEM_SELECT);
        break;
    case 21:
    case 22:
    case 23:
        if (letGo()) break;
        ResetPointer(game);
        m_nActiveType = type;
        leader->SetModalState(CGameSprite::MODAL_NONE, 1);
        // Types 21 to 23 are quick items 0 to 2.
        leader->ReadyItem(type - 21, 0);
        afterReady();
        break;
    case 24:
    case 25:
    case 26: {
        if (letGo()) break;
        int index = 0;
        while (index < N && m_buttonTypes[index] != type)
            ++index;
        ResetPointer(game);
        m_nActiveType = type;
        leader->SetModalState(CGameSprite::MODAL_NONE, 1);
        // The castings left are kept on the button and not under its type, hence the search. The
        // test of index comes first so that a type found on no button never reads past m_buttons.
        if (index < N && m_buttons[index].m_nCount > 0) {
            PickQuickSlot(type - 24, 2);
            afterReady();
        }
        // With nothing left to cast the button is the active one until the bar is refreshed.
        break;
    }
    case 27:
    case 28:
    case 29:
    case 30: {
        if (letGo()) break;
        CButtonData weapon;
        leader->GetQuickWeapon(type - 27, weapon);
        // A leader who cannot change weapons may still click the slot of the weapon already in
        // hand. Any other slot gives only the message, and pointer, mark and modal state stay as
        // they were.
        if (!leader->CanChangeWeapon() && weapon.m_abilityId.m_slot != leader->m_equipment.m_selectedWeapon) {
            leader->FeedBack(FEEDBACK_NO_WEAPON_CHANGE, 0, 0, 0, 0xFFFFFFFF, 0, CString());
            break;
        }
        ResetPointer(game);
        m_nActiveType = type;
        leader->SetModalState(CGameSprite::MODAL_NONE, 1);
        PickQuickSlot(type - 27, 1);
        afterReady();
        break;
    }
    default:
        break;
    }
}

// --- Right clicks ------------------------------------------------------------------------------

int CVanButtonArray::OnRButtonPressed(int index) {
    if (index < 0 || index >= N) return 0;
    // A disabled spell or ability can still be right-clicked in these two lists, which lets the
    // player read the details of one that cannot be cast now.
    if (m_buttons[index].m_bDisabled != 0 && m_nState != STATE_SPELL_SELECT && m_nState != STATE_ABILITY_SELECT)
        return 0;
    const int32_t type = m_buttonTypes[index];
    CGameSprite* leader = Leader();
    switch (m_nState) {
    case STATE_WEAPON_CONFIGURE:
    case STATE_FORMATION_CONFIGURE:
        return 1;
    case STATE_SPELL_SELECT:
    case STATE_ABILITY_SELECT:
    case STATE_SPELL_GROUPS_SELECT: {
        if (!IsEntry(type) || leader == nullptr) return 1;
        const int kind =
            m_nState == STATE_ABILITY_SELECT ? CGameSprite::QUICK_LIST_INNATE : CGameSprite::QUICK_LIST_SPELL;
        const CGameButtonList list = leader->GetQuickButtons(kind, 0);
        // Worked out from the type and not from the button, because entry types already leave out
        // the paging buttons. With a start of 10, type 33 is entry 12.
        const long long entry = static_cast<long long>(std::max(0, m_nListStart)) + (type - TYPE_ENTRY_FIRST);
        if (entry < static_cast<long long>(list.size())) ShowSpellDetails(list[static_cast<size_t>(entry)]);
        return 1;
    }
    case STATE_ITEM_SELECT: {
        const CButtonData* entry =
            IsEntry(type) ? ListEntryAt(TYPE_ENTRY_FIRST + (type - TYPE_ENTRY_FIRST), TYPE_ENTRY_FIRST) : nullptr;
        if (entry != nullptr && leader != nullptr) {
            const CButtonData chosen = *entry;
            for (int slot = 0; slot < INVENTORY_SLOTS; ++slot) {
                const CItem* item = leader->m_equipment.m_items[slot];
                // The list entry does not point to its item, so the inventory is searched for the
                // first one with the same resource and the same name. The name test tells apart
                // items that share a resource but show different names.
                if (item == nullptr || item->GetResRef() != chosen.m_abilityId.m_res ||
                    static_cast<int32_t>(item->GetGenericName()) != chosen.m_name)
                    continue;
                if (lua_State* L = g_lua) {
                    // selectedSlot is set before the description opens, so the interface's Lua
                    // code can already read it there.
                    lua_pushstring(L, SlotName(chosen.m_abilityId.m_slot));
                    lua_setglobal(L, "selectedSlot");
                }
                ShowItemDescription(item, 0);
                break;
            }
        }
        UpdateButtons();
        return 1;
    }
    case STATE_GROUP:
        // The range check keeps m_nConfigureIndex within 0 to 4, the quick formations a left click
        // will then write to.
        if (type >= 16 && type <= 20) {
            m_nConfigureIndex = type - 16;
            SetState(STATE_FORMATION_CONFIGURE);
        }
        return 1;
    default:
        if (type >= 21 && type <= 30 && leader != nullptr) RightClickSlot(type, leader);
        return 1;
    }
}

// Opens the configure list of a quick slot, or describes the item in it when there is nothing to
// choose. The pointer, the mark and the modal state are cleared first, whatever comes of the
// click.
void CVanButtonArray::RightClickSlot(int32_t type, CGameSprite* leader) {
    CVanGame* game = Game();
    ResetPointer(game);
    m_nActiveType = BUTTON_NONE;
    leader->SetModalState(CGameSprite::MODAL_NONE, 1);
    if (type >= 24 && type <= 26) {
        if (!leader->GetQuickButtons(CGameSprite::QUICK_LIST_SPELL, 1).empty()) {
            m_nActiveType = type;
            m_nConfigureIndex = type - 24;
            SetState(UsesTwoGroups(leader) ? STATE_SPELL_GROUPS_CONFIGURE : STATE_SPELL_CONFIGURE);
        }
        return;
    }
    const bool item = type <= 23;
    // Maps the button type to an inventory slot: quick items 21 to 23 are slots 15 to 17, weapons
    // 27 to 30 are slots 35 to 38.
    const auto slot = static_cast<int16_t>(item ? type - 6 : type + 8);
    const std::vector<CButtonData> usages =
        leader->GetItemUsages(slot, item ? CGameSprite::QUICK_LIST_ITEM : CGameSprite::QUICK_LIST_WEAPON, -1);
    // A list is worth opening only with two or more usages. With fewer, the item held in the slot,
    // if there is one, is described instead.
    if (usages.size() >= 2) {
        m_nActiveType = type;
        m_nConfigureIndex = item ? type - 21 : type - 27;
        SetState(item ? STATE_ITEM_CONFIGURE : STATE_WEAPON_CONFIGURE);
        return;
    }
    if (const CItem* held = leader->m_equipment.m_items[slot]) ShowItemDescription(held, -1);
    UpdateButtons();
}

// --- Drawing -----------------------------------------------------------------------------------

int CVanButtonArray::PreRenderButton(const CPoint& at, const CRect& clip, int pressed, int index) {
    if (index < 0 || index >= N) return 1;
    CVanButtonSettings& button = m_buttons[index];
    const uint32_t tint = button.m_bDisabled != 0 ? TINT_DISABLED : TINT_ACTIVE;
    // The two cells are shared by all twelve buttons, so the tint is set anew on every call. One
    // left from a disabled button would otherwise carry over to the next.
    m_vcActionIcons.SetTintColor(tint);
    m_vcFrames.SetTintColor(tint);
    // The tint shows only when drawn with it.
    const uint32_t flags = button.m_bDisabled != 0 ? BLT_TINT : 0;
    if (g_pQuorin == nullptr || g_pQuorin->GetVidMode() == nullptr) return 0;
    if (button.m_bEnabled == 0) return 1;
    // Draws one frame placed by its own centre point. The frame is clamped before the cast to 16
    // bits, and a cell that gives no centre point draws nothing.
    const auto draw = [&](CVidCell& cell, int frame) {
        cell.SequenceSet(0);
        cell.FrameSet(static_cast<uint16_t>(std::clamp(frame, 0, 0x7FFF)));
        CPoint centre;
        if (!cell.GetCurrentCenterPoint(centre)) return;
        cell.Render(at.x + centre.x, at.y + centre.y, clip, nullptr, 0, flags, 255);
    };
    if (button.m_bActionIcon != 0 && button.m_nFrame >= 0) {
        // The pressed look is the frame right after the normal or the selected one.
        const int frame = (button.m_bSelected != 0 ? button.m_nFrameSelected : button.m_nFrame) + (pressed ? 1 : 0);
        draw(m_vcActionIcons, frame);
        return 1;
    }
    if (button.m_bSelected != 0) {
        // Each button has its own pair of frames from 24 on: button 0 uses 24 and 25 when pressed,
        // button 11 uses 46 and 47.
        draw(m_vcFrames, 2 * index + 24 + (pressed ? 1 : 0));
        return 1;
    }
    return 0;
}

int CVanButtonArray::PostRenderButton(const CPoint& at, const CRect& clip, int pressed, int index) {
    if (index < 0 || index >= N) return 1;
    CVanButtonSettings& button = m_buttons[index];
    if (g_pQuorin == nullptr || g_pQuorin->GetVidMode() == nullptr) return 0;
    if (button.m_bEnabled == 0) return 1;
    if (button.m_bItemIcon == 0) return 0;
    // A pressed button's icon and numbers move two pixels right and down.
    const CPoint point(at.x + (pressed ? 2 : 0), at.y + (pressed ? 2 : 0));
    // Cuts the shifted button area to the clip rectangle. With a clip from 100 to 150 and a point
    // at 102, the area runs from 102 to 150, because 152 is cut off. The outer max keeps right and
    // bottom from falling below left and top, so the size is never negative.
    const CRect slot(std::max(point.x, clip.left), std::max(point.y, clip.top),
                     std::max(std::max(point.x, clip.left), std::min(point.x + clip.Width(), clip.right)),
                     std::max(std::max(point.y, clip.top), std::min(point.y + clip.Height(), clip.bottom)));
    // A selected button already has its own background from PreRenderButton, so the highlight is
    // left out there.
    if (button.m_bHighlight != 0 && button.m_bSelected == 0) {
        CVidCell highlight(CResRef("HIGHLGHT"));
        highlight.SequenceSet(0);
        highlight.FrameSet(0);
        CPoint centre;
        if (highlight.GetCurrentCenterPoint(centre))
            highlight.Render(point.x + centre.x, point.y + centre.y, slot, nullptr, 0,
                             button.m_bDisabled != 0 ? GREYSCALE : 0, 255);
    }
    const uint32_t flags = button.m_bDisabled != 0 ? ICON_GREYED : 0;
    const CRect screen(0, 0, CVidMode::SCREENWIDTH, CVidMode::SCREENHEIGHT);
    const CSize size(slot.Width(), slot.Height());
    // Drawn before the main icon so that it lies beneath it.
    if (button.m_vcIconUnder.GetResRef().IsValid())
        CIcon::RenderIcon(point, size, slot, button.m_vcIconUnder.GetResRef(), flags, 0, 0, 0, 0, screen, 255);
    const int32_t type = m_buttonTypes[index];
    // Clamped before narrowing: a plain cast would turn -1 into 65535.
    const auto count = static_cast<uint16_t>(std::clamp(button.m_nCount, 0, 0xFFFF));
    if (type >= 24 && type <= 26) {
        // A quick spell slot passes its count even when it is 0, with a flag beside it that is off
        // only for the STONSPEL icon.
        const bool placeholder = button.m_vcIcon.GetResRef() == CResRef("STONSPEL");
        CIcon::RenderIcon(point, size, slot, button.m_vcIcon.GetResRef(), flags, count, placeholder ? 0 : 1, 0, 0,
                          screen, 255);
    } else {
        const auto usages = static_cast<uint16_t>(std::clamp(button.m_nUsages, 0, 0xFFFF));
        // Other buttons leave that flag at 0 and also pass the charges. A count or charge number
        // of zero or less is passed as 0.
        CIcon::RenderIcon(point, size, slot, button.m_vcIcon.GetResRef(), flags, button.m_nCount > 0 ? count : 0, 0,
                          button.m_nUsages > 0 ? usages : 0, 0, screen, 255);
    }
    return 1;
}
