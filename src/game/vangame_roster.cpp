// The party roster's joining and leaving, the local player's permissions, and the automatic save
// of a party transition.
#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <ctime>
#include <vector>

#include "animation/objanimation.h"
#include "app/ckorvanquorin.h"
#include "area/cgamearea.h"
#include "area/cpathsearch.h"
#include "core/QuDimm.h"
#include "creature/objcreature.h"
#include "game/vangame.h"
#include "net/QuNetwork.h"
#include "net/cmessageai.h"
#include "net/cmessagecreature.h"
#include "net/cmessagetext.h"
#include "object/cgameaibase.h"
#include "screens/vanscreencharacter.h"
#include "screens/vanscreeninventory.h"
#include "screens/vanscreenjournal.h"
#include "screens/vanscreenmap.h"
#include "screens/vanscreenoptions.h"
#include "screens/vanscreenpriestspell.h"
#include "screens/vanscreenstore.h"
#include "screens/vanscreenwizspell.h"
#include "screens/vanscreenworld.h"

namespace {

// Removes the first entry of the id from a list of handles; whether there was one.
bool RemoveFirst(CList<int32_t, int32_t>& list, int32_t id) {
    POSITION found = list.Find(id);
    if (found == nullptr) return false;
    list.RemoveAt(found);
    return true;
}

// Adds amount to a creature's current and maximum hit points, base and derived, held to 16 bits.
void AddHitPoints(CGameSprite& creature, int32_t amount) {
    // The sum is formed in 32 bits and then clamped, so 32760 plus 20 becomes 32767 instead of
    // wrapping to a negative number.
    const auto held = [amount](int32_t points) {
        return static_cast<int16_t>(std::clamp<int32_t>(points + amount, INT16_MIN, INT16_MAX));
    };
    creature.m_baseStats.m_hitPoints = held(creature.m_baseStats.m_hitPoints);
    creature.m_baseStats.m_maxHitPointsBase = held(creature.m_baseStats.m_maxHitPointsBase);
    creature.m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_MAXHITPOINTS,
                                        held(creature.m_derivedStats.GetAtOffset(CDerivedStats::OFFSET_MAXHITPOINTS)));
}

} // namespace

// Puts a creature into the portraits, the first free fixed slot and the count. An id already among
// the portraits or a full party is refused before anything changes. Callers such as
// UpdateCharacterPartyOrder still have to call MakeMember for the side, the dialogue and the join
// trigger.
bool CVanGame::AddCharacterToParty(int32_t id, int16_t position) {
    if (id != -1 && GetCharacterPortraitNum(id) != -1) return false;
    if (m_nCharacters >= MAX_PARTY) return false;
    // A party member stands in none of these three lists. RemoveCharacterFromParty is the
    // counterpart: with keepAsGlobal set it puts the id back at the head of the global creatures.
    RemoveFirst(m_allies, id);
    RemoveFirst(m_lstFamiliars, id);
    RemoveFirst(m_lstGlobalCreatures, id);
    CGameSprite* creature = CGameSprite::FindByHandle(id);
    if (id == -1 || creature == nullptr) return false;
    // A position of -1, or one past the last place, means the end of the party: with three members
    // at 0 to 2 the new one goes to 3.
    const int16_t at = position == -1 || position > MAX_PARTY - 1 ? m_nCharacters : position;
    m_characterPortraits[at] = id;
    // A character a session's slot holds already keeps that slot: listed twice, it would be
    // moved, saved and counted twice.
    if (std::find(std::begin(m_characterFixedOrder), std::end(m_characterFixedOrder), id) ==
        std::end(m_characterFixedOrder)) {
        // The slot taken is the first free one, which need not have the same index as the
        // portrait. A caller that wants a particular slot has to write the slots itself
        // afterwards.
        for (int32_t& slot : m_characterFixedOrder) {
            if (slot != -1) continue;
            slot = id;
            break;
        }
    }
    // The array starts zeroed and is one of 33 bytes, so a name field of up to 32 bytes that is
    // filled to its end is still terminated in the copy.
    char scriptName[33] = {};
    std::memcpy(scriptName, creature->m_scriptName, sizeof(creature->m_scriptName));
    creature->m_secondDialog = CResRef(m_ruleTables.GetBanterDialogFile(CString(scriptName)));
    // A member does not keep the hardest difficulty's boost. The constitution bonus held in the
    // hit points stays out of the boost's inversion and is added back afterwards.
    if (creature->m_baseStats.m_nightmareModeMarker != 0) {
        // The order matters: bonus off, downgrade, bonus on. With 70 points of which 10 are the
        // bonus, NightmareDowngrade works on 60, and the 10 return unscaled.
        AddHitPoints(*creature, -creature->m_hpConBonus);
        creature->NightmareDowngrade();
        AddHitPoints(*creature, creature->m_hpConBonus);
    }
    EnablePortrait(static_cast<uint8_t>(at), 1);
    ++m_nCharacters;
    // The footsteps follow the party state, which the count just changed: refreshed before it,
    // a new member would keep the stranger's channel.
    creature->SetFootstepChannel();
    return true;
}

// Takes a creature out of the party, or out of the overflow list when it has no portrait. The
// overflow path sets fromOverflow and leaves portraits, slots, count and global creatures alone,
// so the caller can tell which kind of leaving took place.
bool CVanGame::RemoveCharacterFromParty(int32_t id, bool& fromOverflow, int keepAsGlobal) {
    fromOverflow = false;
    const int position = GetCharacterPortraitNum(id);
    if (id == -1 || position == -1) {
        POSITION waiting = m_lCharacterOverflow.Find(id);
        if (waiting == nullptr || CGameSprite::FindByHandle(id) == nullptr) return false;
        m_lCharacterOverflow.RemoveAt(waiting);
        fromOverflow = true;
        return true;
    }
    // The slot is only emptied; later slots do not move up. The portraits below do close their
    // gap, so the two arrays may differ in order.
    for (int32_t& slot : m_characterFixedOrder)
        if (slot == id) slot = -1;
    CGameSprite* creature = CGameSprite::FindByHandle(id);
    if (creature == nullptr) return false;
    m_group.Remove(creature);
    creature->m_gameStats.RecordLeaveParty();
    // Later portraits move up by one. With A B C D and B leaving, C and D move to places 1 and 2,
    // the count drops to 3 and place 3 is cleared and switched off.
    for (int k = position; k < m_nCharacters - 1; ++k)
        m_characterPortraits[k] = m_characterPortraits[k + 1];
    if (keepAsGlobal != 0) m_lstGlobalCreatures.AddHead(id);
    --m_nCharacters;
    m_characterPortraits[m_nCharacters] = -1;
    EnablePortrait(static_cast<uint8_t>(m_nCharacters), 0);
    // Refreshed once the creature is out of the portraits, or it would keep the party's channel.
    creature->SetFootstepChannel();
    // The story mode's spells stay with the party.
    if (m_options.m_bStoryMode != 0) {
        // Taken off the leaver here because the creature lives on outside the party and would
        // otherwise carry these spells with it.
        creature->UnapplySpell(CResRef("OHSMODE1"));
        creature->UnapplySpell(CResRef("OHSMODE4"));
    }
    return true;
}

// Outside a session everything is permitted. A host is permitted everything but CHAR_RECORDS,
// which is looked up in its player slot like a client's permissions. A local player with no valid
// slot gets 0.
uint8_t CVanGame::GetLocalPermission(int kind) const {
    if (g_pQuorin == nullptr || !g_pQuorin->IsMultiplayer()) return 1;
    if (m_bHostMode != 0 && kind != CGamePermission::CHAR_RECORDS) return 1;
    const CNetwork& network = g_pQuorin->m_cNetwork;
    const int slot = network.FindPlayerLocationByID(network.m_idLocalPlayer, 0);
    if (slot < 0 || slot >= CMultiplayerSettings::MAX_PLAYERS) return 0;
    return m_multiplayerSettings.m_playerPermissions[slot].GetSinglePermission(kind);
}

// Records where characters created during a session will appear; ArrivalPoint reads the area and
// point back when SetupCharacters places them. Nothing is recorded while no area is visible.
void CVanGame::MultiplayerSetCharacterCreationLocation() {
    CGameArea* area = m_visibleArea < MAX_AREAS ? m_gameAreas[m_visibleArea] : nullptr;
    if (area == nullptr) return;
    CResRef startArea;
    CPoint point;
    m_ruleTables.GetStartAreaMP(startArea, point);
    const CGameSprite* protagonist = CGameSprite::FindByHandle(GetProtagonist());
    // The protagonist's own position replaces the table's start point, but only while it stands in
    // the visible area: coordinates from another area would mean nothing on this map.
    if (protagonist != nullptr && protagonist->m_pArea == area) point = protagonist->m_pos;
    m_multiplayerSettings.SetCharacterCreationLocation(area->m_resRef.GetResRefStr(), point.x, point.y);
}

namespace {

bool InSession() { return g_pQuorin != nullptr && g_pQuorin->IsMultiplayer(); }
bool Hosting() { return g_pQuorin != nullptr && g_pQuorin->IsHosting(); }
// Whether this machine is the one to act for the object. Outside a session that holds for
// everything, and the short circuit also keeps g_pQuorin from being read when it is null.
bool ControlledHere(const CGameObject& object) {
    return !InSession() || object.m_remotePlayerID == g_pQuorin->m_cNetwork.m_idLocalPlayer;
}

// Where a member placed in a game under way appears: in a session, at the open cell nearest to
// where the host said new characters appear (the protagonist's point when that is another area),
// so that a player who joined the game finds his character beside the party; (-1, -1) elsewhere.
CPoint ArrivalPoint(const CVanGame& game, CGameArea& area, CGameSprite& creature) {
    if (!InSession()) return CPoint(-1, -1);
    const CMultiplayerSettings& settings = game.m_multiplayerSettings;
    CPoint point(-1, -1);
    // The recorded point counts only for the area it was recorded in, hence the comparison of
    // names, which ignores case.
    if (settings.m_creationLocationArea.CompareNoCase(area.m_resRef.GetResRefStr()) == 0) {
        point = CPoint(settings.m_creationLocationX, settings.m_creationLocationY);
    } else if (const CGameSprite* protagonist = CGameSprite::FindByHandle(game.m_characterFixedOrder[0]);
               protagonist != nullptr && protagonist != &creature && protagonist->m_pArea == &area) {
        point = protagonist->m_pos;
    }
    // No usable point was found: the settings name another area and the protagonist is missing, is
    // the arriving creature itself or stands elsewhere.
    if (point.x < 0 || point.y < 0) return CPoint(-1, -1);
    const CSize map = area.m_searchBitmap.m_size;
    // The point is turned into a search cell and held inside the map. The inner max keeps the
    // upper bound at 0 for an empty map, since std::clamp needs a lower bound no greater than the
    // upper.
    const CPoint cell(std::clamp(point.x / CPathSearch::GRID_SQUARE_SIZEX, 0, std::max(0, map.cx - 1)),
                      std::clamp(point.y / CPathSearch::GRID_SQUARE_SIZEY, 0, std::max(0, map.cy - 1)));
    // The search goes by this creature's own terrain table and size, so a cell open to one
    // creature may be passed over for another.
    const CPoint open =
        area.m_searchBitmap.GetNearestOpenSquare(cell, creature.GetTerrainTable(), creature.GetPersonalSpace(), -1);
    // Scaled back from cells to area coordinates. The result is a cell's corner, so even an open
    // starting point is rounded down to its cell.
    return CPoint(open.x * CPathSearch::GRID_SQUARE_SIZEX, open.y * CPathSearch::GRID_SQUARE_SIZEY);
}

// The side of all three of the creature's identities: the current, the live and the start one.
void SetEnemyAlly(CGameSprite& creature, uint8_t side) {
    creature.GetAIType()->m_enemyAlly = side;
    creature.m_liveTypeAI.m_enemyAlly = side;
    creature.m_startTypeAI.m_enemyAlly = side;
}

} // namespace

// Passes the portrait's state to every screen in the list below, so that they agree on which
// places are filled. Screens that do not exist yet are skipped, and SetupPortraits can repeat the
// switching on for them later.
void CVanGame::EnablePortrait(uint8_t position, int enable) {
    if (g_pKorvanQuorin == nullptr) return;
    CKorvanQuorin& app = *g_pKorvanQuorin;
    CKorvanEngine* screens[] = {app.GetEngineCharacter(), app.GetEngineInventory(), app.GetEngineJournal(),
                                app.GetEngineMap(),       app.GetEngineOptions(),   app.GetEnginePriestSpell(),
                                app.GetEngineWizSpell(),  app.GetEngineStore(),     app.GetEngineWorld()};
    for (CKorvanEngine* screen : screens)
        if (screen != nullptr) screen->EnablePortrait(1, position, enable);
}

// Only switches on the places in use; switching off is done where a member leaves, in
// RemoveCharacterFromParty and DeleteCharacters.
void CVanGame::SetupPortraits() {
    for (int position = 0; position < m_nCharacters && position < MAX_PARTY; ++position)
        EnablePortrait(static_cast<uint8_t>(position), 1);
}

int CVanGame::GetCharacterSlotFromId(int32_t id) const {
    // Free slots hold -1, so without this check a search for -1 would return the first free slot
    // as if someone stood there.
    if (id == -1) return -1;
    for (int slot = 0; slot < MAX_PARTY; ++slot)
        if (m_characterFixedOrder[slot] == id) return slot;
    return -1;
}

// Fills a free slot and never replaces an occupant. Portraits and count stay as they are until
// UpdateCharacterSlots rebuilds them from the slots.
bool CVanGame::SetCharacterSlot(int slot, int32_t id) {
    if (slot < 0 || slot >= MAX_PARTY || m_characterFixedOrder[slot] != -1) return false;
    m_characterFixedOrder[slot] = id;
    return true;
}

// In engine mode 2 this is more than a getter: when the protagonist is dead or gone, the first
// living character in slot order takes over and the text tokens are refreshed. With slots 10, 11,
// 12 and 10 dead, it makes 11 the protagonist and returns 11. With nobody alive it returns -1 and
// leaves m_protagonist unchanged. Other modes simply return slot 0.
int32_t CVanGame::GetProtagonist() {
    if (CQuorin::ENGINE_MODE != 2) return m_characterFixedOrder[0];
    // Dead as the base statistics' state word says.
    const auto living = [](int32_t id) -> CGameSprite* {
        CGameSprite* sprite = CGameSprite::FindByHandle(id);
        if (sprite == nullptr || (sprite->m_baseStats.m_generalState & CGameSprite::STATE_DEAD) != 0) return nullptr;
        return sprite;
    };
    if (living(m_protagonist) != nullptr) return m_protagonist;
    for (const int32_t id : m_characterFixedOrder) {
        CGameSprite* sprite = living(id);
        if (sprite == nullptr) continue;
        if (id != m_protagonist) {
            UpdateTokens(sprite);
            m_protagonist = id;
        }
        return id;
    }
    return -1;
}

// An id that resolves to no creature is ignored, so the previous protagonist and its tokens stay.
void CVanGame::SetProtagonist(int32_t id) {
    CGameSprite* protagonist = CGameSprite::FindByHandle(id);
    if (protagonist == nullptr) return;
    m_protagonist = id;
    UpdateTokens(protagonist);
}

// Moves the character to slot 0 and keeps the others in order: from A B C D, promoting C gives C A
// B D. Portraits are not touched, so the order on screen stays the same.
void CVanGame::MakeCharacterProtagonist(int32_t id) {
    const int old = GetCharacterSlotFromId(id);
    if (old != 0) {
        // The slots before its old one move one back in order; one not in the slots pushes every
        // slot back and the last drops out.
        for (int slot = old == -1 ? MAX_PARTY - 1 : old; slot > 0; --slot)
            m_characterFixedOrder[slot] = m_characterFixedOrder[slot - 1];
        m_characterFixedOrder[0] = id;
    }
    SetProtagonist(id);
}

// Trades two portrait places and leaves the fixed slots alone. The parameters are unsigned, so a
// negative index turns into a huge one and is refused by the range check.
void CVanGame::SwapCharacters(unsigned int a, unsigned int b) {
    if (a >= MAX_PARTY || b >= MAX_PARTY) return;
    std::swap(m_characterPortraits[a], m_characterPortraits[b]);
    // Both take up the common lines of their new places, the one now at b first.
    CGameSprite* atB = CGameSprite::FindByHandle(m_characterPortraits[b]);
    // An empty place ends the work here, but the swap above has already been made.
    if (atB == nullptr) return;
    atB->FetchCommonStrings();
    CGameSprite* atA = CGameSprite::FindByHandle(m_characterPortraits[a]);
    if (atA == nullptr) return;
    atA->FetchCommonStrings();
    // Position 0 is the leader's, so a swap that does not involve it brings no new leader and no
    // sound.
    if (a != 0 && b != 0) return;
    // The new leader answers.
    const int32_t leader = m_characterPortraits[0];
    CGameAIBase::Post(new CMessagePlaySound(1, 0, SOUND_LEADER, leader, leader));
}

void CVanGame::DeleteCharacters(int first) {
    if (first > MAX_PARTY - 1) {
        m_nCharacters = static_cast<int16_t>(first);
        return;
    }
    // A negative start is treated as 0, which deletes the whole party.
    first = std::max(first, 0);
    for (int position = first; position < MAX_PARTY; ++position) {
        EnablePortrait(static_cast<uint8_t>(position), 0);
        const int32_t id = m_characterPortraits[position];
        CGameObject* member = nullptr;
        // The creature leaves its area first, then its handle leaves the object array, and only
        // then is the memory freed. If the array does not give the handle up, the object is kept,
        // because lookups by id could still reach it.
        if (id != -1 && CGameObjectArray::GetShare(id, &member) == CGameObjectArray::SUCCESS && member != nullptr) {
            member->RemoveFromArea();
            if (CGameObjectArray::Delete(id) == CGameObjectArray::SUCCESS) delete member;
        }
        m_characterPortraits[position] = -1;
        m_characterFixedOrder[position] = -1;
    }
    m_nCharacters = static_cast<int16_t>(first);
    // The protagonist's id would otherwise name a creature that has just been deleted.
    if (first == 0) m_protagonist = -1;
}

// Closes the gaps in the slots and rebuilds portraits and count from them. The slots A, free, C
// become A, C, free. The write index never passes the read index, so no slot is overwritten before
// it has been read.
void CVanGame::UpdateCharacterSlots() {
    const bool session = InSession();
    const bool host = Hosting();
    CMultiplayerSettings& settings = m_multiplayerSettings;
    m_nCharacters = 0;
    for (int slot = 0; slot < MAX_PARTY; ++slot) {
        const int32_t id = m_characterFixedOrder[slot];
        if (id == -1) continue;
        // In a session a slot may hold an id while its status says it is not a finished character;
        // such a slot is dropped like an empty one.
        if (session && settings.m_characterStatus[slot] != CMultiplayerSettings::CHARSTATUS_CHARACTER) continue;
        // A slot whose creature is gone counts as free, so no id stands in two slots.
        CGameSprite* creature = CGameSprite::FindByHandle(id);
        if (creature == nullptr) continue;
        const int to = m_nCharacters;
        if (host) {
            const uint8_t status = settings.m_characterStatus[slot];
            // The controller goes by its player slot; the character is here already, so its
            // status needs no record from the controller's machine.
            settings.SetCharacterControlledByPlayer(to, settings.GetCharacterControlledByPlayer(slot), 0, 0);
            settings.SignalCharacterStatus(to,
                                           status == CMultiplayerSettings::CHARSTATUS_CHARACTER
                                               ? CMultiplayerSettings::CHARSTATUS_SIGNAL_IMPORTED
                                               : CMultiplayerSettings::CHARSTATUS_SIGNAL_DELETED,
                                           1, 0);
            settings.SetCharacterReady(to, 1, 0);
        }
        m_characterFixedOrder[to] = id;
        m_characterPortraits[to] = id;
        creature->m_gameStats.RecordJoinParty();
        EnablePortrait(static_cast<uint8_t>(to), 1);
        ++m_nCharacters;
    }
    // Clears the tail, including the old entries of characters that moved forward. In the example
    // of A, free, C, the C would otherwise still stand in slot 2 as well as in slot 1.
    for (int slot = m_nCharacters; slot < MAX_PARTY; ++slot) {
        m_characterFixedOrder[slot] = -1;
        m_characterPortraits[slot] = -1;
        if (host) {
            settings.SetCharacterControlledByPlayer(slot, 0, 0, 0);
            settings.SignalCharacterStatus(slot, CMultiplayerSettings::CHARSTATUS_SIGNAL_DELETED, 0, 0);
            settings.SetCharacterReady(slot, 0, 0);
        }
    }
    // Sent once after the loops, so clients receive the finished order and not its intermediate
    // steps.
    if (host && g_pKorvanQuorin != nullptr) g_pKorvanQuorin->m_cKorvanMessage.SendFullSettingsToClients(CString());
}

// Tells every member with a portrait that a creature joined or left. In a session only the machine
// controlling that creature posts, otherwise each machine would send the same trigger.
void CVanGame::BroadcastPartyTrigger(int16_t trigger, CGameSprite& about) {
    if (!ControlledHere(about)) return;
    for (int position = 0; position < m_nCharacters && position < MAX_PARTY; ++position) {
        const int32_t member = m_characterPortraits[position];
        if (member == -1) continue;
        CGameAIBase::Post(new CMessageSetTrigger(CAITrigger(trigger, *about.GetAIType(), 0), about.m_id, member));
    }
}

// The second half of leaving, called after RemoveCharacterFromParty: the leaver is then out of the
// portraits and does not receive its own LEAVES trigger. The side is changed first because the
// trigger is built from the creature's current AI type.
void CVanGame::MakeNonMember(CGameSprite& creature) {
    SetEnemyAlly(creature, CAIObjectType::EA_NEUTRAL);
    BroadcastPartyTrigger(CAITrigger::LEAVES, creature);
    if (!creature.Animate()) {
        creature.DropInventory(0, 0);
        if ((creature.m_baseStats.m_flags & CGameSprite::FLAG_DEATH_TIME_KEPT) != 0)
            creature.m_nDeathTime = m_worldTimer.m_gameTime;
    }
}

// The second half of joining, called after the creature has been added. It sets the party's side,
// chooses the dialogue and announces the arrival, in that order, so the JOINS trigger already
// carries the new side.
void CVanGame::MakeMember(CGameSprite& creature) {
    SetEnemyAlly(creature, CAIObjectType::EA_PC);
    char scriptName[33] = {};
    std::memcpy(scriptName, creature.m_scriptName, sizeof(creature.m_scriptName));
    const CString join = m_ruleTables.GetJoinDialogFile(CString(scriptName));
    // A result equal to the one for a blank name is the table's answer for a creature it does not
    // list, and MULTIG is used in its place.
    creature.m_dialog = CResRef(join == m_ruleTables.GetJoinDialogFile(CString()) ? CString("MULTIG") : join);
    BroadcastPartyTrigger(CAITrigger::JOINS, creature);
}

// Brings the party to the slots and overflow list given. After a checking pass come the overflow's
// leavers, its newcomers, the members of changed slots leaving, the new members joining, and last
// the exact slot order. A character going from the overflow to a slot leaves the first before it
// joins the second.
bool CVanGame::UpdateCharacterPartyOrder(const int32_t (&newSlots)[MAX_PARTY], int16_t count,
                                         const int32_t* newOverflow) {
    // Any count from the wire: none below 0, and the overflow array only as long as it says.
    if (count < 0 || (count > 0 && newOverflow == nullptr)) return false;
    // With a count of 0 the array may be null; the range is then empty and no id is found in it.
    const auto inNew = [&](int32_t id) {
        return std::find(newOverflow, newOverflow + count, id) != newOverflow + count;
    };
    const auto resolves = [](int32_t id) { return CGameSprite::FindByHandle(id) != nullptr; };
    // Works on a copy because RemoveCharacterFromParty takes entries out of the overflow list
    // while the later loop runs over these ids.
    std::vector<int32_t> current(m_lCharacterOverflow.GetCount());
    int at = 0;
    for (POSITION pos = m_lCharacterOverflow.GetHeadPosition(); pos != nullptr;)
        current[static_cast<size_t>(at++)] = m_lCharacterOverflow.GetNext(pos);
    // Everything is checked before anything changes, so that a refused order leaves the party
    // as it was rather than half of it moved.
    for (int32_t id : current)
        if (!inNew(id) && !resolves(id)) return false;
    for (int k = 0; k < count; ++k)
        if (m_lCharacterOverflow.Find(newOverflow[k]) == nullptr && !resolves(newOverflow[k])) return false;
    for (int slot = 0; slot < MAX_PARTY; ++slot) {
        const int32_t old = m_characterFixedOrder[slot];
        const int32_t now = newSlots[slot];
        if (old == now) continue;
        if (old != -1 && !resolves(old)) return false;
        if (now == -1) continue;
        // An id may stand in the new slots once only. Changing A B to A A is refused here at slot
        // 1, where A is counted twice.
        if (!resolves(now) || std::count(std::begin(newSlots), std::end(newSlots), now) != 1) return false;
        // A member joins only from outside the party or from a slot the new order gives away.
        const auto held = std::find(std::begin(m_characterFixedOrder), std::end(m_characterFixedOrder), now);
        // A character with a portrait but no slot would not be removed by the slot loop below, and
        // AddCharacterToParty would then refuse it halfway through.
        if (held == std::end(m_characterFixedOrder) && GetCharacterPortraitNum(now) != -1) return false;
    }
    for (int32_t id : current) {
        if (inNew(id)) continue;
        bool wasOverflow = false;
        CGameSprite* creature = CGameSprite::FindByHandle(id);
        if (creature == nullptr || !RemoveCharacterFromParty(id, wasOverflow, 1)) return false;
        MakeNonMember(*creature);
    }
    for (int k = 0; k < count; ++k) {
        const int32_t id = newOverflow[k];
        if (m_lCharacterOverflow.Find(id) != nullptr) continue;
        CGameSprite* creature = CGameSprite::FindByHandle(id);
        if (creature == nullptr) return false;
        AddCharacterToOverflow(id);
        MakeMember(*creature);
    }
    const bool host = Hosting();
    // Every slot that changes gives up its old member before any slot takes its new one: two
    // members trading slots, or three in a ring, each leave before they are placed again.
    int32_t before[MAX_PARTY];
    // The old order has to be kept aside: removing members empties their slots and adding members
    // fills free ones, so m_characterFixedOrder no longer shows what changed.
    std::copy(std::begin(m_characterFixedOrder), std::end(m_characterFixedOrder), before);
    // For A B C becoming B A C, A and B leave while C stays. B and A are then added at the end of
    // the portraits, which read C B A, while the slots end as B A C.
    for (int slot = 0; slot < MAX_PARTY; ++slot) {
        const int32_t old = before[slot];
        if (old == newSlots[slot] || old == -1) continue;
        CGameSprite* creature = CGameSprite::FindByHandle(old);
        bool wasOverflow = false;
        if (creature == nullptr || !RemoveCharacterFromParty(old, wasOverflow, 1)) return false;
        // Only someone who really held a place in the party gives back the map visibility and the
        // party's share in the area; the joining loop below takes both again.
        if (!wasOverflow) {
            if (ControlledHere(*creature)) CGameAIBase::Post(new CMessageVisibilityMapMove(0, old, old));
            creature->GivePartyShareBack(creature->m_pArea);
        }
        MakeNonMember(*creature);
        if (host) {
            m_multiplayerSettings.SetCharacterControlledByPlayer(slot, 0, 0, 0);
            m_multiplayerSettings.SignalCharacterStatus(slot, CMultiplayerSettings::CHARSTATUS_SIGNAL_DELETED, 0, 0);
            m_multiplayerSettings.SetCharacterReady(slot, 0, 0);
        }
    }
    for (int slot = 0; slot < MAX_PARTY; ++slot) {
        const int32_t now = newSlots[slot];
        if (now == before[slot] || now == -1) continue;
        CGameSprite* creature = CGameSprite::FindByHandle(now);
        if (creature == nullptr || !AddCharacterToParty(now, -1)) return false;
        if (ControlledHere(*creature)) CGameAIBase::Post(new CMessageVisibilityMapMove(1, now, now));
        creature->TakePartyShare(creature->m_pArea);
        MakeMember(*creature);
        if (host) {
            m_multiplayerSettings.SetCharacterControlledByPlayer(slot, 0, 0, 0);
            m_multiplayerSettings.SignalCharacterStatus(slot, CMultiplayerSettings::CHARSTATUS_SIGNAL_IMPORTED, 0, 0);
            m_multiplayerSettings.SetCharacterReady(slot, 1, 0);
        }
    }
    // AddCharacterToParty chose the first free slot, not the one asked for. When A, free, free
    // becomes A, free, D, it puts D into slot 1, and this copy sets it right to slot 2.
    std::copy(std::begin(newSlots), std::end(newSlots), m_characterFixedOrder);
    if (host && g_pKorvanQuorin != nullptr) {
        ++m_nPartyOrderAnnouncements;
        g_pKorvanQuorin->m_cKorvanMessage.CharacterPartyOrderAnnounce();
    }
    return true;
}

// Loads the area the party belongs in and places those members who have no position yet. A new
// game uses the rule table's start area and points; a game under way uses the current area and
// ArrivalPoint. If the area does not load, nobody is placed and the protagonist is not set.
void CVanGame::SetupCharacters(uint8_t flag) {
    CResRef startArea;
    CPoint startPoint;
    m_ruleTables.GetStartArea(startArea, startPoint);
    const bool newGame = m_bStartNewGame != 0;
    CGameArea* area = newGame ? LoadArea(startArea.GetResRefStr(), RANDOM_LOADING_SCREEN, 1, flag)
                              : LoadArea(m_currentArea.GetResRefStr(), RANDOM_LOADING_SCREEN, 0, flag);
    if (area == nullptr) {
        SDL_Log("Party not placed: its area %s does not load",
                static_cast<const char*>((newGame ? startArea : m_currentArea).GetResRefStr()));
        return;
    }
    if (newGame) {
        // The view is centred on the start point: for a point of 1000, 800 and a port of 800 by
        // 600, its corner goes to 600, 500.
        const CRect& port = area->m_cVantorix.m_rectViewPort;
        area->m_cVantorix.SetViewPosition(startPoint.x - port.Width() / 2, startPoint.y - port.Height() / 2, 1);
    }
    const bool host = Hosting();
    for (int slot = 0; slot < MAX_PARTY; ++slot) {
        CGameSprite* creature = CGameSprite::FindByHandle(m_characterFixedOrder[slot]);
        if (creature == nullptr) continue;
        if (host && m_multiplayerSettings.m_characterStatus[slot] != CMultiplayerSettings::CHARSTATUS_CHARACTER)
            continue;
        // The character in slot 0 decides the starting reputation by its alignment, and only while
        // none is set, so a loaded game keeps its value.
        if (slot == 0 && m_nReputation < REPUTATION_NOT_SET + 1) {
            const int reputation =
                REPUTATION_MULTIPLIER * m_ruleTables.GetStartingReputation(creature->GetAIType()->m_alignment);
            m_nReputation = static_cast<int16_t>(std::clamp<int>(reputation, REPUTATION_MIN, REPUTATION_MAX));
        }
        if (!newGame) creature->m_baseStats.m_gold = 0;
        // Both coordinates at -1 mean the creature has not been placed. Anyone else already has a
        // position and must not be added to an area again.
        if (creature->m_pos.x != -1 || creature->m_pos.y != -1) continue;
        const CPoint point = newGame ? m_ruleTables.GetStartPoint(slot) : ArrivalPoint(*this, *area, *creature);
        // The flag is raised just for taking the creature out and putting it in, and must be
        // lowered again before the next member.
        m_bInLoadGame = 1;
        creature->RemoveFromArea();
        // A dead member whose animation can lie down goes into the area's back list; all others go
        // into the front list.
        const bool lies = (creature->m_baseStats.m_generalState & CGameSprite::STATE_DEAD) != 0 &&
                          creature->m_animation != nullptr && creature->m_animation->CanLieDown();
        creature->AddToArea(area, point, 0, lies ? CGameObject::LIST_BACK : CGameObject::LIST_FRONT);
        m_currentArea = area->m_resRef;
        m_bInLoadGame = 0;
    }
    // Done last and for every kind of start, so m_protagonist and the tokens match slot 0 even
    // when no member had to be placed.
    SetProtagonist(m_characterFixedOrder[0]);
}
