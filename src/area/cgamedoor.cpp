/*
 * Builds an area's door from its file record, opens and closes it in play, and writes it back to a
 * record. The constructor reads shape, lock and trap, blocks the search-map cells of the current
 * state and joins the area. ToggleDoor checks key and occupants, then calls SwitchState, which
 * changes the open flag, position, tiles, linked trigger and blocked cells together;
 * OnDoorStatusUpdate uses the same routine for a reported state. FLAG_OPEN tells which of the two
 * cell sets is in the search map, so flag and map have to change as a pair.
 */
#include "area/cgamedoor.h"

#include <cstdlib>

#include "app/ckorvanquorin.h"
#include "area/careafilecodec.h"
#include "area/careatrap.h"
#include "area/cgamearea.h"
#include "area/cgametrigger.h"
#include "audio/QuSoundMixer.h"
#include "creature/objcreature.h"
#include "game/vangame.h"
#include "net/cmessageai.h"
#include "net/cmessageareaobject.h"
#include "net/cmessageitem.h"
#include "net/cmessagetext.h"
#include "object/cgameobjectarray.h"
#include "screens/vanscreenworld.h"
#include "script/caiscript.h"

namespace {

// Bottom middle of a record box.
CPoint BottomMiddle(const uint16_t box[4]) { return CPoint((box[0] + box[2]) >> 1, box[3]); }

CResRef Name8(const uint8_t (&field)[8]) { return CResRef(field); }

// Whether this machine acts for the object: always outside a session.
bool ControlledHere(const CGameObject* object) {
    return g_pKorvanQuorin == nullptr || !g_pKorvanQuorin->IsMultiplayer() ||
           object->m_remotePlayerID == g_pKorvanQuorin->m_cNetwork.m_idLocalPlayer;
}

// The creature a selector names, or null.
CGameSprite* SelectedCreature(const CAIObjectType& selector) {
    CGameObject* object = nullptr;
    if (CGameObjectArray::GetShare(selector.m_instance, &object) != CGameObjectArray::SUCCESS ||
        object->GetObjectType() != CGameObject::TYPE_SPRITE)
        return nullptr;
    return static_cast<CGameSprite*>(object);
}

const char* TrueFalse(bool value) { return value ? "TRUE" : "FALSE"; }

} // namespace

CGameDoor::CGameDoor()
    : m_dwFlags(0), m_drawPoly(0), m_cursorType(0), m_keptValue1(0), m_keptValue2(0), m_detectionDifficulty(0),
      m_lockDifficulty(0), m_lockpickString(static_cast<uint32_t>(-1)), m_useRoll(0) {
    m_objectType = TYPE_DOOR;
}

// Delegates to the default constructor first, so the plain fields and the object type are set
// before the record is read. The four vertex ranges are checked before any outline or cell list is
// read through them.
CGameDoor::CGameDoor(CGameArea* area, CAreaFileDoorObject* record, const CAreaPoint* vertices, uint16_t vertexCount)
    : CGameDoor() {
    CAreaFileCodec::CheckRange(record->m_openOutlineIndex, record->m_openOutlineCount, vertexCount);
    CAreaFileCodec::CheckRange(record->m_closedOutlineIndex, record->m_closedOutlineCount, vertexCount);
    CAreaFileCodec::CheckRange(record->m_openCellsIndex, record->m_openCellsCount, vertexCount);
    CAreaFileCodec::CheckRange(record->m_closedCellsIndex, record->m_closedCellsCount, vertexCount);

    m_resID = Name8(record->m_doorId);
    m_rOpenBounding = CAreaFileCodec::ReadBox(record->m_openBox);
    m_rClosedBounding = CAreaFileCodec::ReadBox(record->m_closedBox);
    m_cursorType = record->m_cursor;
    m_dwFlags = record->m_flags;
    m_ptWalkToUse[0] = CPoint(record->m_walkPoints[0], record->m_walkPoints[1]);
    m_ptWalkToUse[1] = CPoint(record->m_walkPoints[2], record->m_walkPoints[3]);
    m_lockpickString = record->m_lockpickString;
    m_scriptRes = Name8(record->m_trapScript);
    m_typeAI.m_name = CAreaFileCodec::ReadName(record->m_scriptName);
    m_travelTrigger = CAreaFileCodec::ReadName(record->m_travelTrigger);
    m_keptValue1 = CAreaFileCodec::ReadDoorKeptValue(record->m_keptValue1);
    m_keptValue2 = record->m_keptValue2;
    m_openSound = Name8(record->m_openSound);
    m_closeSound = Name8(record->m_closeSound);
    m_trap.Read(*record);
    m_keyType = Name8(record->m_keyItem);
    m_detectionDifficulty = record->m_detectionDifficulty;
    m_lockDifficulty = record->m_lockDifficulty;

    const bool open = (m_dwFlags & FLAG_OPEN) != 0;
    // The tile object takes its name from m_resID and its starting state from FLAG_OPEN, so both
    // have to be read from the record before this. A null area skips the tiles and the search map.
    if (area != nullptr) {
        m_tiledObject.EnterList(area->m_lTiledObjects);
        m_tiledObject.SetView(&area->m_cVantorix);
        m_tiledObject.Initialize(area->m_pResWED, m_resID, m_tiledObject.m_posList,
                                 open ? CTiledObject::STATE_PRIMARY_TILE : CTiledObject::STATE_SECONDARY_TILE);
    }
    if (m_scriptRes.IsValid()) SetScript(SCRIPT_LEVEL_OVERRIDE, new CAIScript(m_scriptRes, 0));

    // A state's position follows its outline: a door whose outline was dropped stands at (0, 0)
    // in that state.
    m_openPolygon =
        CAreaFileCodec::ReadOutline(vertices, vertexCount, record->m_openOutlineIndex, record->m_openOutlineCount);
    if (!m_openPolygon.empty()) m_ptOpen = BottomMiddle(record->m_openBox);
    m_closedPolygon =
        CAreaFileCodec::ReadOutline(vertices, vertexCount, record->m_closedOutlineIndex, record->m_closedOutlineCount);
    if (!m_closedPolygon.empty()) m_ptClosed = BottomMiddle(record->m_closedBox);
    m_openSearchSquares =
        CAreaFileCodec::ReadCells(vertices, vertexCount, record->m_openCellsIndex, record->m_openCellsCount);
    m_closedSearchSquares =
        CAreaFileCodec::ReadCells(vertices, vertexCount, record->m_closedCellsIndex, record->m_closedCellsCount);
    if (area != nullptr) {
        // Only the cells of the present state are blocked; SwitchState later removes this same set
        // when the door moves.
        const std::vector<CPoint>& blocked = open ? m_openSearchSquares : m_closedSearchSquares;
        area->m_searchBitmap.AddDoor(blocked.data(), static_cast<uint16_t>(blocked.size()),
                                     (m_dwFlags & FLAG_SEE_THROUGH) != 0, (m_dwFlags & FLAG_BLOCKS_BOTH) != 0);
    }

    // The handle has to exist first, since m_id is what gets registered under the door's name.
    // When Add fails, the door is neither placed in the area nor registered.
    if (CGameObjectArray::Add(&m_id, this, 0) != CGameObjectArray::SUCCESS) return;
    AddToArea(area, open ? m_ptOpen : m_ptClosed, 0, LIST_FRONT);
    if (area != nullptr) area->AddNamedObject(m_typeAI.m_name, m_id);
}

void CGameDoor::AIUpdate() {
    if (m_drawPoly > 0 && ExpireTrapHighlights()) --m_drawPoly;
    // Gives a roll from 0 to 99: the masked value is at most 32767, and 32767 * 25 >> 13 is 99,
    // while 16384 gives 50. The mask keeps that range where rand() yields more than 15 bits.
    m_useRoll = static_cast<uint8_t>(((rand() & 0x7FFF) * 25) >> 13);
    ProcessAI();
}

bool CGameDoor::CompressTime(uint32_t ticks) {
    CGameAIBase::CompressTime(ticks); // script timers
    // Accounts at once for the skipped ticks that AIUpdate would have counted down one by one,
    // under the same condition.
    if (ExpireTrapHighlights()) m_drawPoly = HighlightAfter(m_drawPoly, ticks);
    return true;
}

void CGameDoor::SetDrawPoly(int16_t ticks) {
    CMessageSetDrawPoly::Announce(m_id, m_drawPoly, ticks);
    m_drawPoly = ticks;
}

std::vector<CString> CGameDoor::DebugDumpLines(const CString& caption) const {
    // Names are fixed 32-character fields that need not end in a NUL: never print past them.
    std::vector<CString> lines;
    CString line;
    line.Format("DEBUG DUMP: CGameDoor: Name: %.32s Trigger: %.32s", static_cast<const char*>(m_typeAI.m_name),
                static_cast<const char*>(m_travelTrigger));
    lines.push_back(line);
    lines.push_back(caption);
    const CString areaName = m_pArea != nullptr ? m_pArea->m_resRef.GetResRefStr() : CString();
    line.Format("Current Area: %.*s", 8, static_cast<const char*>(areaName));
    lines.push_back(line);
    line.Format("Current Position: x=%d y=%d", m_pos.x, m_pos.y);
    lines.push_back(line);
    line.Format("Locked: %s\n", TrueFalse((m_dwFlags & FLAG_LOCKED) != 0));
    lines.push_back(line);
    line.Format("Lock Difficulty: %d%%\n", static_cast<int>(m_lockDifficulty));
    lines.push_back(line);
    for (const CString& trapLine : TrapDumpLines(m_trap, m_keyType, (m_dwFlags & FLAG_RESET_TRAP) != 0, m_scriptRes))
        lines.push_back(trapLine);
    return lines;
}

void CGameDoor::DebugDump(const CString& caption, uint8_t show) {
    if (show == 0 || g_pKorvanQuorin == nullptr || g_pKorvanQuorin->m_pEngineWorld == nullptr) return;
    for (const CString& line : DebugDumpLines(caption))
        g_pKorvanQuorin->m_pEngineWorld->DisplayText(CString(), line, -1, 0);
}

bool CGameDoor::CanSaveGame(uint32_t& reason, int, int) {
    reason = static_cast<uint32_t>(-1);
    return true;
}

void CGameDoor::RemoveFromArea() {
    // Undoes the EnterList call of the constructor, so that the area's tile list keeps no entry
    // for a door that has left.
    m_tiledObject.LeaveList();
    CGameAIBase::RemoveFromArea();
}

// Counterpart of the record constructor: a field added to one has to be handled in the other or it
// is lost on saving. The record is zeroed first, and only the counts of the outlines and cell
// lists are filled in here, not their start indices.
void CGameDoor::Marshal(SAreaFileDoorWrapper* out) const {
    CAreaFileDoorObject& record = out->m_record;
    record = CAreaFileDoorObject{};
    out->m_closedCells =
        CAreaFileCodec::WritePoints(m_closedSearchSquares.data(), static_cast<int>(m_closedSearchSquares.size()));
    out->m_openCells =
        CAreaFileCodec::WritePoints(m_openSearchSquares.data(), static_cast<int>(m_openSearchSquares.size()));
    out->m_closedOutline =
        CAreaFileCodec::WritePoints(m_closedPolygon.data(), static_cast<int>(m_closedPolygon.size()));
    out->m_openOutline = CAreaFileCodec::WritePoints(m_openPolygon.data(), static_cast<int>(m_openPolygon.size()));
    record.m_closedCellsCount = static_cast<uint16_t>(out->m_closedCells.size());
    record.m_openCellsCount = static_cast<uint16_t>(out->m_openCells.size());
    record.m_closedOutlineCount = static_cast<uint16_t>(out->m_closedOutline.size());
    record.m_openOutlineCount = static_cast<uint16_t>(out->m_openOutline.size());

    CAreaFileCodec::WriteName(m_typeAI.m_name, record.m_scriptName);
    m_resID.GetResRef(record.m_doorId);
    record.m_flags = m_dwFlags;
    CAreaFileCodec::WriteBox(m_rOpenBounding, record.m_openBox);
    CAreaFileCodec::WriteBox(m_rClosedBounding, record.m_closedBox);
    record.m_keptValue1 = m_keptValue1;
    record.m_keptValue2 = m_keptValue2;
    m_openSound.GetResRef(record.m_openSound);
    m_closeSound.GetResRef(record.m_closeSound);
    record.m_cursor = m_cursorType;
    m_trap.Write(record);
    m_keyType.GetResRef(record.m_keyItem);
    m_scriptRes.GetResRef(record.m_trapScript);
    record.m_detectionDifficulty = m_detectionDifficulty;
    record.m_lockDifficulty = m_lockDifficulty;
    for (int i = 0; i < 2; ++i) {
        record.m_walkPoints[2 * i] = static_cast<uint16_t>(m_ptWalkToUse[i].x);
        record.m_walkPoints[2 * i + 1] = static_cast<uint16_t>(m_ptWalkToUse[i].y);
    }
    record.m_lockpickString = m_lockpickString;
    CAreaFileCodec::WriteName(m_travelTrigger, record.m_travelTrigger);
}

// A nonzero force skips the lock test and leaves FLAG_LOCKED as it is. The opener need not be a
// creature; creature is then null and only the party's items can supply the key.
void CGameDoor::ToggleDoor(const CAIObjectType& opener, int force) {
    CGameSprite* creature = SelectedCreature(opener);
    const CString key = m_keyType.GetResRefStr();
    const bool keyNamed = m_keyType.IsValid();
    if (force == 0 && (m_dwFlags & FLAG_LOCKED) != 0) {
        const bool hasKey = keyNamed && (PartyHasItem(m_keyType) != 0 ||
                                         (creature != nullptr && creature->FindItemPersonal(key, 0, 0, 0) != -1));
        // Without the key the attempt ends in a message: the door's state stays as it was and the
        // trap does not fire.
        if (!hasKey) {
            Post(new CMessageDisplayTextRef(-1, static_cast<int32_t>(STRREF_LOCKED), COLOR_LOCKED, COLOR_LOCKED, m_id,
                                            1, 0, 1, m_id, opener.m_instance));
            return;
        }
    }
    // A consumable key is used on every toggle, also when the door was not locked.
    if (keyNamed && (m_dwFlags & FLAG_USES_KEY) != 0 && SubtractPartyItemUse(m_keyType, 1, 0) == 0 &&
        creature != nullptr) {
        const int16_t slot = creature->FindItemPersonal(key, 0, 0, 0);
        if (slot != -1) Post(new CMessageUseItemCharges(slot, 1, m_id, creature->m_id));
    }
    if (force == 0) m_dwFlags &= ~FLAG_LOCKED;

    const bool opening = (m_dwFlags & FLAG_OPEN) == 0;
    // Occupants can only stop a door from closing: the cells tested are those the closed door will
    // fill. FLAG_CLOSES_OVER_OCCUPANTS, or having no area, skips the test.
    if (!opening && (m_dwFlags & FLAG_CLOSES_OVER_OCCUPANTS) == 0 && m_pArea != nullptr &&
        !m_pArea->m_searchBitmap.CanToggleDoor(m_closedSearchSquares.data(),
                                               static_cast<uint16_t>(m_closedSearchSquares.size())))
        return;
    PlayDoorSound(opening);
    SwitchState(opening);

    if (ControlledHere(this)) Post(new CMessageDoorStatus(this, m_id, m_id));
    // An armed trap reacts to closing as well as opening, each with its own trigger. Without
    // FLAG_RESET_TRAP it is disarmed afterwards, and a second status message follows because the
    // first went out while the trap was still armed.
    if (m_trap.m_activated != 0) {
        Post(new CMessageSetTrigger(CAITrigger(opening ? CAITrigger::OPENED : CAITrigger::CLOSED, opener, 0), m_id,
                                    m_id));
        if ((m_dwFlags & FLAG_RESET_TRAP) == 0) {
            m_trap.m_activated = 0;
            Post(new CMessageDoorStatus(this, m_id, m_id));
        }
    }
}

// Call this only for a real change of state. It takes the cells of the opposite state out of the
// search map, and for a state already held those cells were never added. ToggleDoor passes the
// inverse of FLAG_OPEN, and OnDoorStatusUpdate compares first.
void CGameDoor::SwitchState(bool open) {
    const int seeThrough = (m_dwFlags & FLAG_SEE_THROUGH) != 0;
    const int blocksBoth = (m_dwFlags & FLAG_BLOCKS_BOTH) != 0;
    const std::vector<CPoint>& from = open ? m_closedSearchSquares : m_openSearchSquares;
    const std::vector<CPoint>& to = open ? m_openSearchSquares : m_closedSearchSquares;
    if (open) {
        m_dwFlags |= FLAG_OPEN;
    } else {
        m_dwFlags &= ~FLAG_OPEN;
    }
    // A door opened in play stands where its closed box ends and a closed one where its open
    // box ends, so that the two positions swap on every toggle.
    m_pos = open ? m_ptClosed : m_ptOpen;
    m_tiledObject.m_nState = open ? CTiledObject::STATE_PRIMARY_TILE : CTiledObject::STATE_SECONDARY_TILE;
    ToggleTransitionTrigger(open ? 0 : 1);
    if (m_pArea != nullptr) {
        m_pArea->m_searchBitmap.RemoveDoor(from.data(), static_cast<uint16_t>(from.size()), seeThrough, blocksBoth);
        m_pArea->m_searchBitmap.AddDoor(to.data(), static_cast<uint16_t>(to.size()), seeThrough, blocksBoth);
    }
}

void CGameDoor::PlayDoorSound(bool opening) {
    // A toggle while the previous sound still plays is silent and sends no sound message either.
    if (m_sound.IsSoundPlaying()) return;
    const bool secret = (m_dwFlags & FLAG_SECRET) != 0;
    CResRef name = opening ? m_openSound : m_closeSound;
    // An invalid name falls back to a default chosen by direction and FLAG_SECRET; the message at
    // the end carries the resolved name, not the empty one.
    if (!name.IsValid()) {
        name =
            CResRef(opening ? (secret ? SOUND_SECRET_OPEN : SOUND_OPEN) : (secret ? SOUND_SECRET_CLOSE : SOUND_CLOSE));
    }
    m_sound.SetResRef(name, 1, 1);
    m_sound.SetChannel(SOUND_CHANNEL, reinterpret_cast<uintptr_t>(m_pArea));
    int64_t dx = 0;
    int64_t dy = 0;
    if (g_pKorvanQuorin != nullptr && g_pKorvanQuorin->m_pSoundMixer != nullptr) {
        CPoint listener;
        int z = 0;
        g_pKorvanQuorin->m_pSoundMixer->GetListenPosition(listener, z);
        dx = static_cast<int64_t>(listener.x) - m_pos.x;
        dy = static_cast<int64_t>(listener.y) - m_pos.y;
    }
    m_sound.SetPriority(static_cast<int>(DoorSoundPriority(dx, dy)));
    m_sound.Play(m_pos.x, m_pos.y, m_posZ, 0);
    Post(new CMessagePlaySoundRef(name, SOUND_CHANNEL, 1, m_id, m_id));
}

int CGameDoor::DoorSoundPriority(int64_t dx, int64_t dy) {
    // Nearer doors win a voice: 99 at the listener, falling to 0 at a scaled distance of 80.
    const int64_t distance = ((dx * dx) >> 8) + static_cast<int64_t>(static_cast<uint64_t>(dy * dy) / 144);
    // Offsets are in effect divided by 16 across and 12 down before squaring, and 6400 is 80
    // squared. For dx = 640 and dy = 0 the distance is 1600 and the priority 99 - 24 = 75; at dx =
    // 1280 it is 0, and farther off it turns negative, which the return clamps.
    const int64_t priority = 99 - distance * 99 / 6400;
    return priority > 0 ? static_cast<int>(priority) : 0;
}

void CGameDoor::OnDoorStatusUpdate(uint8_t open, uint32_t flags, uint16_t trapped, uint16_t detected) {
    const bool isOpen = (m_dwFlags & FLAG_OPEN) != 0;
    // Must run before m_dwFlags is overwritten: SwitchState removes the old cells with the
    // see-through and blocking flags held at that moment, which should be the ones they were added
    // with.
    if (isOpen != (open != 0)) SwitchState(open != 0);
    m_dwFlags = flags;
    m_trap.m_activated = trapped;
    m_trap.m_detected = detected;
}

// Marks the linked travel region as shut off by this door, or lifts the mark. A door without an
// area or a trigger name has nothing to switch, and a name that is unknown or belongs to another
// type of object is ignored.
void CGameDoor::ToggleTransitionTrigger(int disable) {
    if (m_pArea == nullptr || m_travelTrigger.IsEmpty()) return;
    CString name = m_travelTrigger.Left(TRAVEL_TRIGGER_LENGTH);
    name.MakeUpper();
    CVariable* named = m_pArea->m_namedCreatures.FindKey(name);
    if (named == nullptr) return;
    CGameObject* object = nullptr;
    if (CGameObjectArray::GetShare(named->m_intValue, &object) != CGameObjectArray::SUCCESS ||
        object->GetObjectType() != TYPE_TRIGGER)
        return;
    CGameTrigger* region = static_cast<CGameTrigger*>(object);
    // Only this one bit is touched, so the region's other flags survive any number of toggles.
    if (disable != 0) {
        region->m_dwFlags |= CGameTrigger::FLAG_DOOR_CLOSED;
    } else {
        region->m_dwFlags &= ~CGameTrigger::FLAG_DOOR_CLOSED;
    }
}

// Returns whichever of the two walk points lies nearer to from; on a tie the second wins, because
// the comparison is strict. The result refers to a member, so it must not outlive the door.
const CPoint& CGameDoor::GetMoveDest(const CPoint& from) const {
    const auto distance = [&](const CPoint& point) {
        // A negative difference wraps in unsigned arithmetic, and its square still comes out the
        // same as for the positive one.
        const uint32_t dx = static_cast<uint32_t>(static_cast<int64_t>(point.x) - from.x);
        const uint32_t dy = static_cast<uint32_t>(static_cast<int64_t>(point.y) - from.y);
        // Vertical distance weighs 4/3 as much as horizontal, which squared is 16/9: dx = 0, dy =
        // 30 gives 16 * 900 / 9 = 1600, the same as dx = 40, dy = 0.
        return dx * dx + (16 * dy * dy) / 9;
    };
    return distance(m_ptWalkToUse[0]) < distance(m_ptWalkToUse[1]) ? m_ptWalkToUse[0] : m_ptWalkToUse[1];
}
