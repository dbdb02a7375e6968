// Selecting and unselecting creatures in the world, and the party queries of scripts and
// screens.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "app/ckorvanquorin.h"
#include "area/cgamearea.h"
#include "core/QuTlkTbl.h"
#include "creature/objcreature.h"
#include "game/vangame.h"
#include "net/QuNetwork.h"
#include "screens/vanscreeninventory.h"
#include "screens/vanscreenworld.h"

namespace {

// With no application object or no world screen yet, the key counts as released, so callers take
// their unmodified path.
bool ShiftHeld() {
    CScreenWorld* world = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->GetEngineWorld() : nullptr;
    return world != nullptr && world->GetShiftKey() != 0;
}

} // namespace

// The result says whether the id names a living entry of the party, the allies or the familiars
// that still resolves to a creature, not whether it ended up selected: a refused selection also
// returns true. Unknown ids leave before anything changes.
bool CVanGame::SelectCharacter(int id, uint8_t playSound) {
    if (id == -1) return false;
    if (GetCharacterPortraitNum(id) == -1 && m_allies.Find(id) == nullptr && m_lstFamiliars.Find(id) == nullptr)
        return false;
    CGameSprite* creature = CGameSprite::FindByHandle(id);
    if (creature == nullptr) return false;
    // A repeated pick without Shift toggles the creature off. With Shift a selected creature goes
    // through the selecting branch instead, so it stays selected.
    if (creature->m_bSelected != 0 && !ShiftHeld()) {
        creature->Unselect();
    } else {
        CGameArea* shown = GetVisibleArea();
        const bool elsewhere = creature->m_pArea != shown;
        // A selection never spans two areas.
        if (!(elsewhere && m_group.GetCount() > 0) && creature->Orderable(0) && creature->m_pArea != nullptr) {
            // Reached with elsewhere set only when the group is empty, so changing the view leaves
            // no selected creature behind in the old area.
            if (elsewhere) {
                for (uint8_t slot = 0; slot < MAX_AREAS; ++slot) {
                    if (m_gameAreas[slot] != creature->m_pArea) continue;
                    if (shown != nullptr) {
                        // The pick and the tooltip belong to the area about to be left, so they
                        // are cleared before the visible area changes; afterwards shown is no
                        // longer the one on display.
                        shown->m_iPicked = -1;
                        shown->m_nToolTip = 0;
                    }
                    SetVisibleArea(slot);
                    break;
                }
            }
            creature->Select();
        }
    }
    // Played for the unselecting toggle too, and for a selection that was refused because the
    // group stands in another area; being orderable is the only condition on the creature.
    if (playSound != 0 && creature->Orderable(0)) creature->PlaySound(CGameSprite::SOUND_SELECT, 1, 0, 0);
    return true;
}

// Walks an array handed out by the group, with the count taken beforehand, so that removals during
// the loop do not disturb the walk. The array belongs to the caller and must be released with
// delete[].
void CVanGame::UnselectAll() {
    const int count = m_group.GetCount();
    int32_t* members = m_group.GetGroupList();
    for (int i = 0; i < count; ++i) {
        CGameSprite* creature = CGameSprite::FindByHandle(members[i]);
        if (creature != nullptr) {
            creature->Unselect();
        } else {
            // There is no creature object left to unselect, so the stale id is taken out of the
            // group directly.
            m_group.Remove(members[i]);
        }
    }
    delete[] members;
}

// Derives the button bar from the group as it is now: nobody gives STATE_NONE, several give
// STATE_GROUP, and one creature is judged by its class. A single member whose handle no longer
// resolves also ends at STATE_NONE. Call it after the selection has changed, not before.
void CVanGame::SelectToolbar() {
    m_gameState = 0;
    m_buttonArray.m_nActiveType = CVanButtonArray::BUTTON_NONE;
    const int count = m_group.GetCount();
    int32_t state = CVanButtonArray::STATE_NONE;
    if (count > 1) {
        state = CVanButtonArray::STATE_GROUP;
    } else if (count == 1) {
        int32_t* members = m_group.GetGroupList();
        CGameSprite* creature = CGameSprite::FindByHandle(members[0]);
        delete[] members;
        if (creature != nullptr) {
            const CAIObjectType& type = *creature->GetAIType();
            uint8_t classId = type.GetClass();
            uint8_t active = classId;
            uint8_t inactive = classId;
            type.GetActiveInactiveClasses(active, inactive);
            // A dual-classed creature whose old class is not usable yet has the orders of its new one.
            if (active != inactive && type.IsUsableSubClass(inactive, 1) == 0) classId = active;
            // Classes 1 and 19 share the mage state. From 2 up to STATE_SHAMAN the class number
            // itself is used as the state, so a creature of class 2 gets state 2; renumbering
            // either side breaks this mapping.
            if (classId == 1 || classId == 19)
                state = CVanButtonArray::STATE_MAGE;
            else if (classId >= 2 && classId <= CVanButtonArray::STATE_SHAMAN && classId != 19)
                state = classId;
            else if (classId == CLASS_NO_ORDERS)
                state = CVanButtonArray::STATE_NONE;
            else
                state = CVanButtonArray::STATE_CONTROLLED;
        }
    }
    m_buttonArray.SetState(state);
    CScreenWorld* world = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->GetEngineWorld() : nullptr;
    if (world != nullptr) world->StopContainer();
}

namespace {

bool CtrlHeld() {
    CScreenWorld* world = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->GetEngineWorld() : nullptr;
    return world != nullptr && world->GetCtrlKey() != 0;
}

} // namespace

// Shift and Ctrl are read once, so one call applies the same rule throughout. The party goes
// first, then the familiars, then the allies, and the two lists follow other modifier rules than
// the party does.
bool CVanGame::SelectAll(uint8_t playSound) {
    const bool shift = ShiftHeld();
    const bool ctrl = CtrlHeld();
    const CGameArea* shown = GetVisibleArea();
    bool result = false;
    bool soundWanted = playSound != 0;
    int32_t soundSource = -1;
    // The first creature that qualifies keeps the sound, since soundWanted is dropped at once.
    // Party members and familiars must be selected at that moment; an ally needs only to be
    // orderable.
    const auto takeSound = [&](CGameSprite& creature, bool needsSelected) {
        if (soundWanted && creature.Orderable(0) != 0 && (!needsSelected || creature.m_bSelected != 0)) {
            soundSource = creature.m_id;
            soundWanted = false;
        }
    };
    for (int position = 0; position < m_nCharacters && position < MAX_PARTY; ++position) {
        CGameSprite* member = CGameSprite::FindByHandle(m_characterPortraits[position]);
        if (member == nullptr) continue;
        const bool inView = member->m_pArea != nullptr && member->m_pArea == shown;
        // Without Ctrl, members in view are only ever added. With Ctrl the selection is inverted:
        // if A is selected and B is not, A goes off and B comes on, while Ctrl with Shift takes A
        // off and leaves B alone. Members outside the shown area can only be unselected.
        if (inView && !ctrl) {
            if (member->Orderable(0) != 0 && member->m_bSelected == 0) {
                member->Select();
                result = true;
            }
            takeSound(*member, true);
        } else {
            if (member->m_bSelected != 0)
                member->Unselect();
            else if (inView && !shift)
                member->Select();
            // Set even when this member was left as it was, unlike the branch above, which reports
            // only a new selection.
            result = true;
        }
    }
    for (int list = 0; list < 2; ++list) {
        const bool familiars = list == 0;
        CList<int32_t, int32_t>& ids = familiars ? m_lstFamiliars : m_allies;
        // GetNext moves pos on before the creature is looked at, so skipping an unresolved id
        // cannot stall the loop.
        for (POSITION pos = ids.GetHeadPosition(); pos != nullptr;) {
            CGameSprite* creature = CGameSprite::FindByHandle(ids.GetNext(pos));
            if (creature == nullptr) continue;
            const bool inView = creature->m_pArea != nullptr && creature->m_pArea == shown;
            if (inView && !ctrl) {
                if (creature->Orderable(0) != 0) {
                    // Shift reverses the meaning here: without it unselected followers are added,
                    // with it selected ones are dropped, although the party members in view are
                    // still being selected.
                    if (creature->m_bSelected == 0 && !shift)
                        creature->Select();
                    else if (creature->m_bSelected != 0 && shift)
                        creature->Unselect();
                    result = true;
                }
                takeSound(*creature, familiars);
            } else {
                // Without Shift this inverts followers in view and drops selected ones elsewhere.
                // With Shift it only adds those in view and unselects nobody.
                if (!shift) {
                    if (creature->m_bSelected != 0)
                        creature->Unselect();
                    else if (inView)
                        creature->Select();
                } else if (creature->m_bSelected == 0 && inView) {
                    creature->Select();
                }
                result = true;
            }
        }
    }
    CGameSprite* source = CGameSprite::FindByHandle(soundSource);
    // A source alone is not enough. If the whole party is in view and already selected, with no
    // followers and no modifier key, result stays false and nothing is heard.
    if (source != nullptr && result) source->PlaySound(CGameSprite::SOUND_SELECT, 1, 0, 0);
    SelectToolbar();
    return result;
}

// Bit n stands for portrait position n. In a session where the local player owns positions 0 and 2
// the mask is 1 + 4 = 5; outside a session every member that resolves is counted.
uint32_t CVanGame::GetCharactersControlled() const {
    uint32_t mask = 0;
    const bool session = g_pQuorin != nullptr && g_pQuorin->IsMultiplayer();
    for (int position = 0; position < m_nCharacters && position < MAX_PARTY; ++position) {
        const CGameSprite* member = CGameSprite::FindByHandle(m_characterPortraits[position]);
        if (member == nullptr) continue;
        if (!session || member->m_remotePlayerID == g_pQuorin->m_cNetwork.m_idLocalPlayer) mask |= 1u << position;
    }
    return mask;
}

// The slot indexes the fixed order, not the portrait order used by the other party loops here. On
// false the four strings are left untouched.
bool CVanGame::GetGameSpyCharacterInformation(int slot, CString& name, CString& race, CString& className,
                                              CString& levels) const {
    if (slot < 0 || slot >= MAX_PARTY) return false;
    CGameSprite* creature = CGameSprite::FindByHandle(m_characterFixedOrder[slot]);
    if (creature == nullptr) return false;
    name = creature->GetName(0);
    const CAIObjectType& type = *creature->GetAIType();
    m_ruleTables.GetRaceStringMixed(type.m_race, race);
    m_ruleTables.GetClassStringGameSpy(type.GetClass(), creature->m_baseStats.GetKit(), className);
    const uint8_t classId = type.GetClass();
    uint8_t active = classId;
    uint8_t inactive = classId;
    type.GetActiveInactiveClasses(active, inactive);
    std::vector<uint8_t> parts;
    // For a dual-classed creature the active class comes first, so its level leads the text.
    if (active != inactive) {
        parts = {active, inactive};
    } else {
        // Splits a combined class number into its single classes. The order of each list is the
        // order in which the levels are written.
        switch (classId) {
        case 7:
            parts = {2, 1};
            break;
        case 8:
            parts = {2, 3};
            break;
        case 9:
            parts = {2, 4};
            break;
        case 10:
            parts = {2, 1, 4};
            break;
        case 13:
            parts = {1, 4};
            break;
        case 14:
            parts = {3, 1};
            break;
        case 15:
            parts = {3, 4};
            break;
        case 16:
            parts = {2, 11};
            break;
        case 17:
            parts = {2, 1, 3};
            break;
        case 18:
            parts = {3, 12};
            break;
        default:
            // Class 0 and numbers from 22 up yield no parts, so levels comes back empty while the
            // call still succeeds.
            if (classId != 0 && classId < 22) parts = {classId};
        }
    }
    const CDerivedStats& stats = creature->GetActiveStats();
    levels.Empty();
    for (size_t k = 0; k < parts.size(); ++k) {
        CString part;
        // Only later parts carry the slash: class 7 with level 5 in class 2 and level 6 in class 1
        // becomes "5/6".
        part.Format(k == 0 ? "%d" : "/%d", stats.GetLevel(classId, parts[k]));
        levels += part;
    }
    return true;
}

// Returns an index into the whole equipment array, not an offset within the inventory: with the
// first two places taken it is SLOT_INVENTORY_FIRST + 2. A full inventory and an invalid position
// both give -1.
int CVanGame::FindEmptyItemPersonalInventory(int16_t position) const {
    if (position < 0 || position >= m_nCharacters || position >= MAX_PARTY) return -1;
    const CGameSprite* member = CGameSprite::FindByHandle(m_characterPortraits[position]);
    if (member == nullptr) return -1;
    for (int k = 0; k < CScreenInventory::PERSONAL_INVENTORY_SIZE; ++k)
        if (member->m_equipment.m_items[CGameSpriteEquipment::SLOT_INVENTORY_FIRST + k] == nullptr)
            return CGameSpriteEquipment::SLOT_INVENTORY_FIRST + k;
    return -1;
}

void CVanGame::PartyHPDisplay() {
    for (int position = 0; position < m_nCharacters && position < MAX_PARTY; ++position) {
        CGameSprite* member = CGameSprite::FindByHandle(m_characterPortraits[position]);
        if (member != nullptr) member->FloatingHP(1, PARTY_HP_DISPLAY_TIME, PARTY_HP_DISPLAY_TIME);
    }
}

// The table holds string numbers in decimal, not names, so each is looked up in the loaded talk
// table and its text compared. The match is exact, case included, and depends on the language of
// that table.
bool CVanGame::PrivilegedSlot(const CString& name) const {
    const C2DArray& table = m_ruleTables.m_savename;
    for (int row = 0; row < table.m_rowCount; ++row) {
        const CString& cell = table.GetAtPoint(CPoint(CRuleTables::SAVENAME_COLUMN_SLOTNAME, row));
        if (cell.IsEmpty() || g_pKorvanQuorin == nullptr) continue;
        STR_RES text;
        g_pKorvanQuorin->m_cTlkTable.Fetch(static_cast<unsigned int>(std::strtoul(cell, nullptr, 10)), text, 0);
        if (std::strcmp(static_cast<const char*>(text.szText), static_cast<const char*>(name)) == 0) return true;
    }
    return false;
}

void CVanGame::CenterOnGroupLeader() {
    CGameSprite* leader = CGameSprite::FindByHandle(m_group.GetGroupLeader());
    if (leader == nullptr || leader->m_pArea == nullptr) return;
    CVantorix& view = leader->m_pArea->m_cVantorix;
    // The view position is the top left corner, hence the half viewport taken off: a leader at
    // 1000, 800 in a 640 by 480 viewport gives 680, 560. Only the leader's own area is scrolled;
    // the visible area is not switched.
    view.SetViewPosition(leader->m_pos.x - view.m_rectViewPort.Width() / 2,
                         leader->m_pos.y - view.m_rectViewPort.Height() / 2, 1);
}

void CVanGame::StartCharacterTerminationSequence() {
    // The extra bit is masked out so that the cut-scene mode is recognised with or without it.
    if ((m_cGameSave.m_inputMode & ~INPUT_MODE_EXTRA_BIT) == INTERFACE_STATE_CUTSCENE)
        m_cGameSave.SetInputMode(0xFFFFFFFF);
    m_cGameSave.m_bPartyDeath = 0;
    if (g_pKorvanQuorin == nullptr) return;
    CScreenWorld* world = g_pKorvanQuorin->GetEngineWorld();
    if (world == nullptr) return;
    // The movie is readied on the world screen, so that screen is made the active engine first,
    // unless it already is.
    if (g_pKorvanQuorin->GetActiveEngine() != world) g_pKorvanQuorin->SelectEngine(world);
    world->ReadyMovie(CResRef(DEATH_MOVIE), 0, 0);
    world->m_bDeathMoviePending = 1;
}
