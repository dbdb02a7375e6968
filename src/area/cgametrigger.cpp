/*
 * Turns a region record into a live area object, watches for creatures stepping into it, and turns
 * it back into a record on saving. On each tick DoAIUpdate does the detection itself and posts
 * messages for whoever entered; its result then decides whether AIUpdate runs the script and ages
 * the highlight. Detection relies on m_trap.m_activated as the armed state and on each creature's
 * current and previous positions. The dump methods describe the region as text according to its
 * type.
 */
#include "area/cgametrigger.h"

#include "app/ckorvanengine.h"
#include "app/ckorvanquorin.h"
#include "area/careafilecodec.h"
#include "area/careatrap.h"
#include "area/cgamearea.h"
#include "creature/objcreature.h"
#include "game/vangame.h"
#include "net/cmessageai.h"
#include "net/cmessageareaobject.h"
#include "object/cgameobjectarray.h"
#include "screens/vanscreenworld.h"
#include "script/caiscript.h"
#include "video/QuVidPoly.h"

namespace {

// Without an application object or outside multiplayer everything counts as local. In a session
// only the machine whose player id matches the object's does, so the others do not detect the same
// entry again.
bool ControlledHere(const CGameObject* object) {
    return g_pKorvanQuorin == nullptr || !g_pKorvanQuorin->IsMultiplayer() ||
           object->m_remotePlayerID == g_pKorvanQuorin->m_cNetwork.m_idLocalPlayer;
}

const char* TrueFalse(bool value) { return value ? "TRUE" : "FALSE"; }

} // namespace

CGameTrigger::CGameTrigger()
    : m_dwFlags(0), m_drawPoly(0), m_triggerType(0), m_cursorType(0), m_description(static_cast<uint32_t>(-1)),
      m_boundingRange(0), m_textId(-1), m_ptActivation(-1, -1) {
    m_objectType = TYPE_TRIGGER;
}

CGameTrigger::CGameTrigger(CGameArea* area, const CAreaFileTriggerObject* record, const CAreaPoint* vertices,
                           uint16_t vertexCount)
    : CGameTrigger() {
    m_triggerType = record->m_type;
    m_rBounding = CAreaFileCodec::ReadBox(record->m_box);
    m_cursorType = CAreaFileCodec::ReadRegionCursor(record->m_cursor);
    m_newArea = CResRef(record->m_destArea);
    m_newEntryPoint = CAreaFileCodec::ReadName(record->m_destEntrance);
    m_dwFlags = record->m_flags;
    m_description = record->m_infoText;
    m_scriptRes = CResRef(record->m_script);
    m_typeAI.m_name = CAreaFileCodec::ReadName(record->m_scriptName);
    m_trap.Read(*record);
    m_keyType = CResRef(record->m_keyItem);
    // The script object is made only for a valid name, the same test DoAIUpdate uses to tell
    // whether the trigger is scripted.
    if (m_scriptRes.IsValid()) SetScript(SCRIPT_LEVEL_OVERRIDE, new CAIScript(m_scriptRes, 0));
    m_polygon = CAreaFileCodec::ReadOutline(vertices, vertexCount, record->m_outlineIndex, record->m_outlineCount);
    m_ptActivation = CAreaFileCodec::RegionActivationPoint(*record);
    m_boundingRange = CAreaFileCodec::RegionRadius(record->m_box);

    // With the table full the trigger is neither placed in the area nor named, as both steps come
    // after this return.
    if (CGameObjectArray::Add(&m_id, this, 0) != CGameObjectArray::SUCCESS) return;
    uint8_t listType = LIST_BACK;
    const CPoint position = CAreaFileCodec::RegionPosition(*record, listType);
    AddToArea(area, position, 0, listType);
    if (area != nullptr) area->AddNamedObject(m_typeAI.m_name, m_id);
}

bool CGameTrigger::CanSaveGame(uint32_t& reason, int, int) {
    reason = static_cast<uint32_t>(-1);
    return true;
}

void CGameTrigger::Marshal(STriggerObjectWrapper* out) const {
    CAreaFileTriggerObject& record = out->m_record;
    // Clearing the record first keeps values from an earlier use of the wrapper from leaking into
    // the fields not set here.
    record = CAreaFileTriggerObject{};
    out->m_outline = CAreaFileCodec::WritePoints(m_polygon.data(), static_cast<int>(m_polygon.size()));
    // The count is taken from the points actually written, so it always agrees with
    // out->m_outline.
    record.m_outlineCount = static_cast<uint16_t>(out->m_outline.size());
    CAreaFileCodec::WriteName(m_typeAI.m_name, record.m_scriptName);
    record.m_type = m_triggerType;
    CAreaFileCodec::WriteBox(m_rBounding, record.m_box);
    record.m_cursor = m_cursorType;
    m_newArea.GetResRef(record.m_destArea);
    CAreaFileCodec::WriteName(m_newEntryPoint, record.m_destEntrance);
    record.m_flags = m_dwFlags;
    record.m_infoText = m_description;
    m_trap.Write(record);
    m_keyType.GetResRef(record.m_keyItem);
    m_scriptRes.GetResRef(record.m_script);
    const CPoint activation =
        CAreaFileCodec::RegionWrittenActivationPoint(m_triggerType, m_dwFlags, m_ptActivation, m_pos);
    record.m_activationX = static_cast<uint16_t>(activation.x);
    record.m_activationY = static_cast<uint16_t>(activation.y);
}

bool CGameTrigger::IsOverActivate(const CPoint& point) const {
    // The box is half-open: with left 10 and right 20, x from 10 to 19 passes and 20 does not. It
    // cheaply rejects distant points before the polygon test, and decides alone when there is no
    // outline.
    if (point.x < m_rBounding.left || point.x >= m_rBounding.right || point.y < m_rBounding.top ||
        point.y >= m_rBounding.bottom)
        return false;
    if (m_polygon.empty()) return true;
    return CVidPoly::IsPtInPoly(m_polygon.data(), static_cast<int32_t>(m_polygon.size()), point);
}

bool CGameTrigger::DoAIUpdate(uint8_t active, int tick) {
    if (!CGameObject::DoAIUpdate(active, tick) || IsSwitchedOff()) return false;
    const bool scripted = m_scriptRes.IsValid();
    // Other trigger types, and triggers run by another machine, need no detection here, so they
    // update only for their script.
    if (m_triggerType != TYPE_PROXIMITY || !ControlledHere(this)) return scripted;
    CVanGame* game = Game();
    // A tutorial trigger stays idle while the tutorial state is 0 or there is no game, even if it
    // has a script.
    if ((m_dwFlags & FLAG_TUTORIAL) != 0 && (game == nullptr || game->m_options.m_nTutorialState == 0)) return false;
    // The armed state is read once, so every creature that steps in on this tick fires it.
    if (m_trap.m_activated == 0 || m_pArea == nullptr) return scripted;
    CList<int32_t, int32_t> nearby;
    // This radius search is only a coarse gather around m_pos; the exact test is IsOverActivate on
    // each creature below.
    m_pArea->GetAllInRange(m_posVertList, m_pos, CAIObjectType::ANYONE, m_boundingRange, GetTerrainTable(), nearby, 0,
                           0);
    const bool session = g_pKorvanQuorin != nullptr && g_pKorvanQuorin->IsMultiplayer();
    POSITION pos = nearby.GetHeadPosition();
    while (pos != nullptr) {
        CGameObject* object = nullptr;
        if (CGameObjectArray::GetShare(nearby.GetNext(pos), &object) != CGameObjectArray::SUCCESS ||
            object->GetObjectType() != TYPE_SPRITE)
            continue;
        CGameSprite* creature = static_cast<CGameSprite*>(object);
        // Unless FLAG_ANY_CREATURE is set, only creatures with a party portrait or in the allies
        // list count. Without a game object this filter is skipped.
        if ((m_dwFlags & FLAG_ANY_CREATURE) == 0 && game != nullptr &&
            game->GetCharacterPortraitNum(creature->m_id) == -1 && game->m_allies.Find(creature->m_id) == nullptr)
            continue;
        // Only the step that brought the creature in fires: one standing inside does not.
        if (!IsOverActivate(creature->m_pos) || IsOverActivate(creature->m_posOld)) continue;
        // In a session, a creature busy removing traps can step in without setting the trigger
        // off; outside one this exemption does not apply.
        if (session && creature->m_curAction.m_actionId == CAIAction::REMOVETRAPS) continue;
        // Moving the old position up to the new one marks this step as used. With m_posOld outside
        // and m_pos inside the trigger fires; afterwards both are inside, so the same step cannot
        // fire it twice.
        creature->m_posOld = creature->m_pos;
        Post(new CMessageSetTrigger(CAITrigger(CAITrigger::ENTERED, *creature->GetAIType(), 0), m_id, m_id));
        // Without FLAG_RESET_TRAP the trigger disarms itself, but the loop goes on. Two creatures
        // entering on this tick both fire it; one entering on the next tick does not, unless
        // something has armed it again.
        if ((m_dwFlags & FLAG_RESET_TRAP) == 0) m_trap.m_activated = 0;
        // Everyone found within help range is told that the trap was sprung, with the entering
        // creature's type as the cause. This is repeated for each creature that enters.
        CList<int32_t, int32_t> listeners;
        m_pArea->GetAllInRange(m_pos, CAIObjectType::ANYONE, GetHelpRange(), GetTerrainTable(), listeners, 0, 1);
        POSITION listener = listeners.GetHeadPosition();
        while (listener != nullptr) {
            const int32_t id = listeners.GetNext(listener);
            Post(new CMessageSetTrigger(CAITrigger(TRIGGER_TRAP_SPRUNG, *creature->GetAIType(), 0), m_id, id));
        }
    }
    // An armed proximity trigger updates even without a script and even when nobody entered.
    return true;
}

void CGameTrigger::AIUpdate() {
    // The test for a positive count comes first, so the highlight counter stops at 0 and never
    // goes negative.
    if (m_drawPoly > 0 && ExpireTrapHighlights()) --m_drawPoly;
    ProcessAI();
}

// Applies a jump of many ticks in one go, where AIUpdate would age the highlight by one per tick.
// The base result is ignored: the trigger always reports true.
bool CGameTrigger::CompressTime(uint32_t ticks) {
    CGameAIBase::CompressTime(ticks); // script timers
    if (m_triggerType == TYPE_PROXIMITY && ExpireTrapHighlights()) m_drawPoly = HighlightAfter(m_drawPoly, ticks);
    m_textId = -1;
    return true;
}

void CGameTrigger::SetDrawPoly(int16_t ticks) {
    // Announce is given both the old and the new value, so it has to run before m_drawPoly is
    // overwritten.
    CMessageSetDrawPoly::Announce(m_id, m_drawPoly, ticks);
    m_drawPoly = ticks;
}

std::vector<CString> CGameTrigger::DebugDumpLines(const CString& caption) const {
    std::vector<CString> lines;
    CString line;
    static const char* const KINDS[] = {"Proximity", "Info", "Travel"};
    // The bound check protects the three-entry table. A type above TYPE_TRAVEL is labelled
    // Proximity and also takes the trap branch below.
    line.Format("DEBUG DUMP: CGameTrigger - %s", m_triggerType <= TYPE_TRAVEL ? KINDS[m_triggerType] : "Proximity");
    lines.push_back(line);
    lines.push_back(caption);
    const CString areaName = m_pArea != nullptr ? m_pArea->m_resRef.GetResRefStr() : CString();
    // The precision argument cuts the name to 8 characters; the entry point name below is cut to
    // 32.
    line.Format("Current Area: %.*s", 8, static_cast<const char*>(areaName));
    lines.push_back(line);
    line.Format("Current Position: x=%d y=%d", m_pos.x, m_pos.y);
    lines.push_back(line);
    if (m_triggerType == TYPE_TRAVEL) {
        line.Format("Target Area: %.*s", 8, static_cast<const char*>(m_newArea.GetResRefStr()));
        lines.push_back(line);
        line.Format("Entry Point Name: %.*s", 32, static_cast<const char*>(m_newEntryPoint));
        lines.push_back(line);
        line.Format("Party Required: %s", TrueFalse((m_dwFlags & FLAG_PARTY_REQUIRED) != 0));
        lines.push_back(line);
    } else if (m_triggerType == TYPE_INFO) {
        line.Format("STRREF: %d", static_cast<int>(m_description));
        lines.push_back(line);
        line.Format("Description: %s", static_cast<const char*>(CKorvanEngine::FetchString(m_description)));
        lines.push_back(line);
    } else {
        for (const CString& trapLine :
             TrapDumpLines(m_trap, m_keyType, (m_dwFlags & FLAG_RESET_TRAP) != 0, m_scriptRes))
            lines.push_back(trapLine);
    }
    return lines;
}

void CGameTrigger::DebugDump(const CString& caption, uint8_t show) {
    // Text is built only once there is a world screen to show it on. DebugDumpLines itself needs
    // no screen.
    if (show == 0 || g_pKorvanQuorin == nullptr || g_pKorvanQuorin->m_pEngineWorld == nullptr) return;
    for (const CString& line : DebugDumpLines(caption))
        g_pKorvanQuorin->m_pEngineWorld->DisplayText(CString(), line, -1, 0);
}
