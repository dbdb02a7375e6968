// The smaller services of an area that the update and other subsystems call: the spawn file's
// hooks, clairvoyance viewers, where a chase goes, the multiplayer synchronisation
// counter, saving permission, skipped time, the debug dump and clearing lingering projectiles.
#include <vector>

#include <SDL.h>

#include "app/Quorin.h"
#include "app/ckorvanquorin.h"
#include "area/cgamearea.h"
#include "area/inispawn.h"
#include "core/QuDimm.h"
#include "creature/cgamechunk.h"
#include "creature/objcreature.h"
#include "fx/cgamefireball3d.h"
#include "fx/cprojectile.h"
#include "fx/cprojectile_area.h"
#include "game/vangame.h"
#include "net/ckorvanmessage.h"
#include "net/cmessagecreature.h"
#include "object/cgameobjectarray.h"
#include "rules/c2darray.h"
#include "screens/vanscreenmap.h"
#include "screens/vanscreenworld.h"

namespace {

// 2DA tables.
constexpr int TABLE_RESOURCE_TYPE = 1012;

uint32_t Now() {
    const CVanGame* game = Game();
    return game != nullptr ? game->m_worldTimer.m_gameTime : 0;
}

CGameObject* Lookup(int32_t id) {
    CGameObject* object = nullptr;
    if (CGameObjectArray::GetShare(id, &object) != CGameObjectArray::SUCCESS) return nullptr;
    return object;
}

int32_t LocalPlayer() { return g_pQuorin != nullptr ? g_pQuorin->m_cNetwork.m_idLocalPlayer : 0; }

// The caller gives up the message here. With no application object there is no queue to take it,
// so it is deleted on the spot; the pointer must not be used after this call.
void Post(CMessage* message) {
    if (g_pKorvanQuorin != nullptr)
        g_pKorvanQuorin->m_cMessageHandler.AddMessage(message, 0);
    else
        delete message;
}

// The ids of the lists in the order given, each from its tail to its head.
std::vector<int32_t> TailFirst(std::initializer_list<CList<int32_t, int32_t>*> lists) {
    // The ids are copied out first, so an object that changes the lists while it is being handled
    // cannot disturb the caller's walk. Lists 1, 2 and 3, 4 (head first) give 2, 1, 4, 3.
    std::vector<int32_t> ids;
    for (CList<int32_t, int32_t>* list : lists) {
        for (POSITION pos = list->GetTailPosition(); pos != nullptr;)
            ids.push_back(list->GetPrev(pos));
    }
    return ids;
}

// Takes the viewer at `at` off the fog-of-war map and out of the area's list, telling the map
// when it is the last one.
void DropViewer(CGameArea& area, POSITION at, CGameAreaClairvoyanceEntry* entry) {
    // The count is read while the viewer is still in the list, so 1 means that this one is the
    // last. The map needs the entry's position, table and sight data, which is why the entry is
    // deleted only at the end.
    area.m_visibility.RemoveCharacter(entry->m_pos, entry->m_visibilityId, entry->m_terrainTable,
                                      CGameArea::CLAIRVOYANCE_RANGE_SQUARES, entry->m_visibilityData,
                                      area.m_lClairvoyance.GetCount() == 1 ? 1 : 0);
    area.m_lClairvoyance.RemoveAt(at);
    delete entry;
}

} // namespace

// -- The spawn file's hooks --

void CGameArea::BuildSpawnFile() {
    // The spawn file is built on the area's own m_iniSpawn. Deleting the old one first lets this
    // be called again; on a null pointer the delete does nothing.
    delete m_pSpawnFile;
    m_pSpawnFile = new CSpawnFile(&m_iniSpawn);
}

// Answers 0 without spawning while a game is being loaded; ExitSpawn has no such test.
// BuildSpawnFile must have run before either has anything to do.
int CGameArea::EnterSpawn() {
    const CVanGame* game = Game();
    if (m_pSpawnFile == nullptr || (game != nullptr && game->m_bInLoadGame != 0)) return 0;
    return m_pSpawnFile->EnterSpawn(this);
}

int CGameArea::ExitSpawn() { return m_pSpawnFile != nullptr ? m_pSpawnFile->ExitSpawn(this) : 0; }

void CGameArea::InitSpawnValues() { m_iniSpawn.GetSection("locals"); }

// -- Clairvoyance --

CGameAreaClairvoyanceEntry::CGameAreaClairvoyanceEntry(CPoint pos, int creatureId, const uint8_t* terrainTable,
                                                       int duration)
    : m_pos(pos), m_visibilityId(CGameArea::CLAIRVOYANCE_VIEWER_ID), m_expiry(Now() + static_cast<uint32_t>(duration)),
      m_terrainTable(m_terrain), m_creatureId(creatureId), m_range(CGameArea::CLAIRVOYANCE_RANGE) {
    // The table is copied into the entry and m_terrainTable points at that copy, so the viewer
    // does not depend on the creature's own table. For the same reason entries are passed by
    // pointer: a copied entry would still point into the first one. The expiry is absolute: game
    // time 5000 and duration 300 give 5300.
    const uint8_t* source = terrainTable != nullptr ? terrainTable : CGameObject::DEFAULT_VISIBLE_TERRAIN_TABLE;
    for (int i = 0; i < 16; ++i)
        m_terrain[i] = source[i];
}

// The message is posted only if the local player controls the creature. A viewer that arrives
// through AddClairvoyanceFromPeer belongs to the sender's creature, so it is not posted a second
// time.
void CGameArea::AddClairvoyanceObject(CGameSprite* creature, CPoint point, int duration) {
    if (creature == nullptr) return;
    if (InMultiplayerSession() && creature->m_remotePlayerID == LocalPlayer())
        Post(new CMessageAddClairvoyance(LocalPlayer(), point, duration, creature->m_id, creature->m_id));
    auto* entry = new CGameAreaClairvoyanceEntry(point, creature->m_id, creature->GetVisibleTerrainTable(), duration);
    m_lClairvoyance.AddTail(entry);
    // The map gets the entry's own table and m_visibilityData, because DropViewer passes the same
    // ones to take the viewer off again.
    m_visibility.AddCharacter(point, CLAIRVOYANCE_VIEWER_ID, entry->m_terrainTable, CLAIRVOYANCE_RANGE_SQUARES,
                              entry->m_visibilityData);
    ShowMonstersInArea(entry);
}

// Tests a request from another player before anything is changed. The first test that fails logs
// its reason and returns false, so a refused request leaves no viewer behind.
bool CGameArea::AddClairvoyanceFromPeer(int32_t senderPlayerId, int32_t creatureId, CPoint point, int duration) {
    CGameSprite* creature = CGameSprite::FindByHandle(creatureId);
    if (creature == nullptr || creature->m_pArea != this) {
        SDL_Log("Clairvoyance dropped: creature %d is not in area %s", creatureId,
                static_cast<const char*>(m_resRef.GetResRefStr()));
        return false;
    }
    if (creature->m_remotePlayerID != senderPlayerId) {
        SDL_Log("Clairvoyance dropped: player %d does not control creature %d", senderPlayerId, creatureId);
        return false;
    }
    const CSize& size = m_cVantorix.m_areaSize;
    if (point.x < 0 || point.y < 0 || point.x >= size.cx || point.y >= size.cy) {
        SDL_Log("Clairvoyance dropped: point %d,%d lies outside area %s", point.x, point.y,
                static_cast<const char*>(m_resRef.GetResRefStr()));
        return false;
    }
    // A duration of 0 would expire at once. A negative one is cast to unsigned in the entry's
    // constructor and could wrap to a time far ahead: at game time 100, a duration of -200 would
    // do so.
    if (duration <= 0 || duration > CLAIRVOYANCE_PEER_MAX_DURATION) {
        SDL_Log("Clairvoyance dropped: duration %d is outside 1..%d", duration, CLAIRVOYANCE_PEER_MAX_DURATION);
        return false;
    }
    AddClairvoyanceObject(creature, point, duration);
    return true;
}

// Places no viewer itself. It hands the creature, the mode and the duration to the map screen and
// then switches to it; the fields are filled first so that they are in place when the screen is
// selected.
void CGameArea::AddClairvoyanceObject(CGameSprite* creature, int duration, uint8_t mode) {
    if (creature == nullptr || g_pKorvanQuorin == nullptr) return;
    CScreenMap* map = g_pKorvanQuorin->m_pEngineMap;
    if (map == nullptr) return;
    map->SetMap(creature->m_pArea);
    map->m_clairvoyanceMode = mode;
    map->m_clairvoyanceCreature = creature->m_id;
    map->m_clairvoyanceDuration = duration;
    g_pKorvanQuorin->SelectEngine(map);
}

// Both searches fill the same list. An id that occurs twice does no harm, because the countdown is
// set to a fixed value and not added to.
void CGameArea::ShowMonstersInArea(CGameAreaClairvoyanceEntry* entry) {
    if (entry == nullptr) return;
    CList<int32_t, int32_t> seen;
    GetAllInRange(entry->m_pos, CAIObjectType::ANYONE, entry->m_range, entry->m_terrainTable, seen, 1, 0);
    GetAllInRangeBack(entry->m_pos, CAIObjectType::ANYONE, entry->m_range, entry->m_terrainTable, seen, 1, 0, 0);
    for (POSITION pos = seen.GetHeadPosition(); pos != nullptr;) {
        CGameObject* object = Lookup(seen.GetNext(pos));
        if (object != nullptr && object->GetObjectType() == CGameObject::TYPE_SPRITE)
            object->m_nVisibleCountdown = CLAIRVOYANCE_REVEAL_COUNTDOWN;
    }
}

bool CGameArea::KillMyClairvoyanceObjects(CGameSprite* creature) {
    if (creature == nullptr) return false;
    bool removed = false;
    POSITION pos = m_lClairvoyance.GetHeadPosition();
    while (pos != nullptr) {
        const POSITION at = pos;
        CGameAreaClairvoyanceEntry* entry = m_lClairvoyance.GetNext(pos);
        if (entry->m_creatureId != creature->m_id) continue;
        DropViewer(*this, at, entry);
        removed = true;
        // The walk starts again at the head after a removal. It still ends, since each restart
        // finds the list one entry shorter.
        pos = m_lClairvoyance.GetHeadPosition();
    }
    return removed;
}

// Drops the viewers whose time is up and lets the others go on revealing creatures. A viewer stays
// while its expiry is greater than the clock: with expiry 5300 it is still there at 5299 and goes
// at 5300.
bool CGameArea::KillOldClairvoyanceObjects() {
    const uint32_t now = Now();
    bool removed = false;
    POSITION pos = m_lClairvoyance.GetHeadPosition();
    while (pos != nullptr) {
        const POSITION at = pos;
        CGameAreaClairvoyanceEntry* entry = m_lClairvoyance.GetNext(pos);
        if (entry->m_expiry > now) {
            // The viewers share one sight slot: one that has gone took its tiles from the others.
            if (removed)
                m_visibility.UpDate(entry->m_pos, entry->m_pos, entry->m_visibilityId, entry->m_terrainTable,
                                    CLAIRVOYANCE_RANGE_SQUARES, entry->m_visibilityData, 1);
            ShowMonstersInArea(entry);
            continue;
        }
        DropViewer(*this, at, entry);
        removed = true;
        // Starting over matters here: viewers already passed must be visited once more, now with
        // removed set, so that their tiles are put back on the map.
        pos = m_lClairvoyance.GetHeadPosition();
    }
    return removed;
}

// -- Chases and the synchronisation counter --

CString CGameArea::ChaseDestination() {
    // Prefers the protagonist's area, even when that is this area, and otherwise takes an area
    // from another slot. The name is empty when neither exists or there is no game.
    CVanGame* game = Game();
    if (game == nullptr) return CString();
    if (CGameSprite* protagonist = CGameSprite::FindByHandle(game->GetProtagonist())) {
        if (protagonist->m_pArea != nullptr) return protagonist->m_pArea->m_resRef.GetResRefStr();
    }
    CString name;
    for (int slot = 0; slot < CVanGame::MAX_AREAS; ++slot) {
        const CGameArea* area = game->m_gameAreas[slot];
        // The loop does not stop at the first match, so the highest occupied slot wins: with other
        // areas in slots 1 and 4 the answer is the one in slot 4.
        if (area != nullptr && area != this) name = area->m_resRef.GetResRefStr();
    }
    return name;
}

// Carries out at once the moves that creatures in the front list have under way. For each creature
// the first matching case decides: leaving, escaping, following as a familiar, then chasing a
// target.
void CGameArea::ForceChaseCode() {
    CVanGame* game = Game();
    if (game == nullptr) return;
    const CString partyArea = ChaseDestination();
    const CGameSprite* protagonist = CGameSprite::FindByHandle(game->GetProtagonist());
    const CPoint partyPoint = protagonist != nullptr ? protagonist->m_pos : CPoint(-1, -1);
    const bool multiplayer = g_pQuorin != nullptr && g_pQuorin->IsMultiplayer();
    // The walk takes ids first: a creature that moves leaves the list under the walk.
    std::vector<int32_t> ids;
    for (POSITION pos = m_lVertSortFront.GetHeadPosition(); pos != nullptr;)
        ids.push_back(m_lVertSortFront.GetNext(pos));
    for (const int32_t id : ids) {
        CGameSprite* creature = CGameSprite::FindByHandle(id);
        // Tested for each id because handling an earlier creature may have removed this one or
        // moved it elsewhere.
        if (creature == nullptr || creature->m_pArea != this) continue;
        if (multiplayer && creature->m_bControlledLocally == 0) continue;
        // A copy, so that the strings and the point passed below do not depend on m_curAction
        // staying the same during the calls.
        const CAIAction action(creature->m_curAction);
        if (action.m_actionId == CAIAction::LEAVEAREALUA) {
            // The low four bits of m_int1 are passed on, which gives 0 to 15: a value of 18
            // becomes 2.
            creature->LeaveAreaLUA(action.m_string1, action.m_point, static_cast<int16_t>(action.m_int1 & 15),
                                   CResRef(action.m_string2), CGameSprite::HonouredNoPermission(action));
        } else if (action.m_actionId == CAIAction::ESCAPEAREA && !action.m_string1.IsEmpty()) {
            // The escape is ended, by message and by flag, before the jump. An escape that names
            // no area does not come here but goes on to the familiar and chase tests.
            g_pKorvanQuorin->m_cMessageHandler.AddMessage(new CMessageStopEscapeArea(id, id), 0);
            creature->m_bEscapingArea = 0;
            creature->JumpToArea(action.m_string1, action.m_point, static_cast<int16_t>(action.m_int1), 0, 0,
                                 creature->m_pos);
        } else if (game->m_lstFamiliars.Find(id) != nullptr) {
            creature->LeaveAreaLUA(partyArea, partyPoint, 0, CResRef(), 0);
        } else if (game->m_ruleTables.m_chaseActions.Find(action.m_actionId) != nullptr) {
            // ATTACKREEVALUATE has its target in m_object2; for the other chase actions it is read
            // from m_object.
            const CAIObjectType& selector =
                action.m_actionId == CAIAction::ATTACKREEVALUATE ? action.m_object2 : action.m_object;
            CGameObject* target = creature->GetTargetShareType(selector, CGameObject::TYPE_AIBASE);
            if (target != nullptr && target->m_pArea != nullptr && target->m_pArea != this)
                creature->FakeWalkToArea(target->m_pArea->m_resRef.GetResRefStr());
            m_bChasePending = 0;
        }
    }
}

// Calls made while a signal is pending only raise the count; the kind and value stored by the
// first call remain. Three calls in a row leave m_mpSynchCounter at 3, and TestMPSynchCounter
// works them off one by one.
void CGameArea::StartMPSynchCounter(uint8_t kind, uint8_t value) {
    if (m_mpSynchCounter > 0) {
        ++m_mpSynchCounter;
        return;
    }
    m_mpSynchKind = kind;
    m_mpSynchValue = value;
    m_bMPSynchHold = 0;
    m_mpSynchTimer = 4;
    m_mpSynchCounter = 1;
}

// Works the count off over repeated calls on a client; on the host and outside a multiplayer
// session it changes nothing. It returns true on the call that takes one off the count.
bool CGameArea::TestMPSynchCounter() {
    if (!InMultiplayerSession() || (g_pQuorin != nullptr && g_pQuorin->IsHosting()) || m_mpSynchCounter <= 0)
        return false;
    // With the timer started at 4, three calls lower it to 3, 2 and 1, and the fourth goes on to
    // the signal.
    if (m_mpSynchTimer >= 2) {
        --m_mpSynchTimer;
        return false;
    }
    m_mpSynchTimer = 0;
    // A hold costs one more full round of the timer. It is cleared here, so it delays the signal
    // once each time it is set.
    if (m_bMPSynchHold != 0) {
        m_bMPSynchHold = 0;
        m_mpSynchTimer = 4;
        return false;
    }
    if (g_pKorvanQuorin != nullptr) g_pKorvanQuorin->m_cKorvanMessage.SendSignal(m_mpSynchKind, m_mpSynchValue);
    --m_mpSynchCounter;
    if (m_mpSynchCounter > 0) {
        m_bMPSynchHold = 0;
        m_mpSynchTimer = 4;
    }
    return true;
}

// -- Saving permission and skipped time --

int CGameArea::CanSaveGame(uint32_t& strref, int currentArea, int combat) {
    // The tests go from the area's own flags to combat and then to the objects. The first refusal
    // ends them; the area's own refusals put their text reference in strref.
    if ((m_header.m_areaFlags & AREA_FLAG_NO_SAVE) != 0) {
        strref = STRREF_NEVER_SAVED;
        return 0;
    }
    const CVanGame* game = Game();
    const bool isCurrent =
        game != nullptr && game->m_visibleArea < CVanGame::MAX_AREAS && game->m_gameAreas[game->m_visibleArea] == this;
    if (isCurrent && currentArea != 0 && (m_header.m_areaFlags & AREA_FLAG_NO_SAVE_CURRENT) != 0) {
        strref = STRREF_NO_SAVE_HERE;
        return 0;
    }
    if (combat != 0 && (m_battleSongCounter > 0 || m_combatCounter > 0)) {
        strref = STRREF_COMBAT;
        return 0;
    }
    for (const int32_t id : TailFirst({&m_lVertSortFlight, &m_lVertSortFront, &m_lVertSortBack})) {
        CGameObject* object = Lookup(id);
        if (object != nullptr && !object->CanSaveGame(strref, currentArea, combat)) return 0;
    }
    // Written last, so it replaces anything an object may have left in strref while allowing the
    // save.
    strref = static_cast<uint32_t>(-1);
    return 1;
}

// Ends the area's combat count, then passes the skipped time on to its objects. In a multiplayer
// session the objects of other players are left out.
void CGameArea::CompressTime(uint32_t ticks) {
    m_combatCounter = 0;
    const bool multiplayer = InMultiplayerSession();
    const int32_t local = LocalPlayer();
    for (const int32_t id : TailFirst({&m_lVertSortFlight, &m_lVertSortFront, &m_lVertSortBack})) {
        CGameObject* object = nullptr;
        if (CGameObjectArray::GetDeny(id, &object) != CGameObjectArray::SUCCESS || object == nullptr) continue;
        if (multiplayer && object->m_remotePlayerID != local) continue;
        object->CompressTime(ticks);
    }
}

// -- The debug dump --

std::vector<CString> CGameArea::DebugDumpLines(const CString& label) const {
    const auto flag = [this](uint16_t bit) { return (m_header.m_areaType & bit) != 0 ? "TRUE" : "FALSE"; };
    // The bits are tested from CITY down, so with several set the first in this order is named:
    // 0x18 gives CITY, not FOREST.
    const char* type = (m_header.m_areaType & 0x8) != 0    ? "CITY"
                       : (m_header.m_areaType & 0x10) != 0 ? "FOREST"
                       : (m_header.m_areaType & 0x20) != 0 ? "DUNGEON"
                                                           : "NORMAL";
    std::vector<CString> lines;
    CString line;
    lines.push_back("DEBUG DUMP: CGameArea");
    lines.push_back(label);
    const CString name = m_resRef.GetResRefStr();
    line.Format("Name: %.*s", 8, static_cast<const char*>(name));
    lines.push_back(line);
    line.Format("Outdoor: %s", flag(0x1));
    lines.push_back(line);
    line.Format("Day/Night: %s", flag(0x2));
    lines.push_back(line);
    line.Format("Extended Night: %s", flag(0x40));
    lines.push_back(line);
    line.Format("Weather: %s", flag(0x4));
    lines.push_back(line);
    line.Format("Area Type: %s", type);
    lines.push_back(line);
    line.Format("Rain Probability: %d%%", static_cast<int>(m_header.m_rainProbability));
    lines.push_back(line);
    line.Format("Snow Probability: %d%%", static_cast<int>(m_header.m_snowProbability));
    lines.push_back(line);
    line.Format("Fog Probability: %d%%", static_cast<int>(m_header.m_fogProbability));
    lines.push_back(line);
    line.Format("Lightning Probability: %d%%", static_cast<int>(m_header.m_lightningProbability));
    lines.push_back(line);
    for (POSITION pos = m_entryPoints.GetHeadPosition(); pos != nullptr;) {
        const CAreaFileCharacterEntryPoint* entry = m_entryPoints.GetNext(pos);
        // The precision limits the read to 32 characters, so a name that fills them needs no
        // closing zero.
        line.Format("    Entry Point: x=%d, y=%d, Scriptname=%.*s", static_cast<int>(entry->m_posX),
                    static_cast<int>(entry->m_posY), 32, reinterpret_cast<const char*>(entry->m_name));
        lines.push_back(line);
    }
    return lines;
}

void CGameArea::DebugDump(const CString& label, uint8_t enabled) {
    if (enabled == 0 || g_pKorvanQuorin == nullptr || g_pKorvanQuorin->m_pEngineWorld == nullptr) return;
    for (const CString& line : DebugDumpLines(label))
        g_pKorvanQuorin->m_pEngineWorld->DisplayText(CString(), line, -1, 0);
}

// -- Clearing lingering projectiles --

int CGameArea::CleanAir(const CResRef& table) {
    // Declared out here because kinds may point to it, and it must last through the walk below.
    C2DArray loaded;
    const C2DArray* kinds = nullptr;
    if (table.IsValid()) {
        if (!dimmResourceExists(table.GetResRefStr(), TABLE_RESOURCE_TYPE)) {
            SDL_Log("CleanAir: table %s does not exist", static_cast<const char*>(table.GetResRefStr()));
            return 0;
        }
        loaded.Load(table);
        kinds = &loaded;
    } else {
        CVanGame* game = Game();
        if (game == nullptr) return 0;
        kinds = &game->m_ruleTables.m_cleanAir;
    }
    // Matches are gathered first and removed after the walk, as RemoveFromArea may take entries
    // out of the very list being walked. The flight list is not searched.
    std::vector<CGameObject*> leaving;
    for (CList<int32_t, int32_t>* list : {&m_lVertSortFront, &m_lVertSortBack}) {
        for (POSITION pos = list->GetHeadPosition(); pos != nullptr;) {
            CGameObject* object = Lookup(list->GetNext(pos));
            if (object == nullptr) continue;
            // Area projectiles keep their projectile number, temporal objects their kind and 3-D
            // fireballs the projectile type they were made for. Other objects of the temporal
            // type (visual effects) have no kind and stay.
            int kind = 0;
            if (object->GetObjectType() == CGameObject::TYPE_PROJECTILE) {
                kind = static_cast<int>(static_cast<CProjectile*>(object)->m_projectileType);
            } else if (object->GetObjectType() == CGameObject::TYPE_FIREBALL) {
                kind = static_cast<CGameFireball3d*>(object)->m_projectileType;
            } else if (const auto* temporal = dynamic_cast<const CGameTemporal*>(object); temporal != nullptr) {
                kind = temporal->m_kind;
            } else {
                continue;
            }
            // The table is searched by text, so the number is written in decimal first: kind 27 is
            // looked up as "27".
            CString number;
            number.Format("%d", kind);
            CPoint where;
            if (kinds->Find(number, where, 0) != 0) leaving.push_back(object);
        }
    }
    for (CGameObject* object : leaving)
        object->RemoveFromArea();
    return static_cast<int>(leaving.size());
}
