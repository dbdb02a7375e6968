#include "area/cgametrigger.h"

#include "area/careafilecodec.h"
#include "area/cgamearea.h"
#include "object/cgameobjectarray.h"
#include "script/caiscript.h"
#include "video/QuVidPoly.h"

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
    if (m_scriptRes.IsValid()) SetScript(SCRIPT_LEVEL_OVERRIDE, new CAIScript(m_scriptRes, 0));
    m_polygon = CAreaFileCodec::ReadOutline(vertices, vertexCount, record->m_outlineIndex, record->m_outlineCount);
    m_ptActivation = CAreaFileCodec::RegionActivationPoint(*record);
    m_boundingRange = CAreaFileCodec::RegionRadius(record->m_box);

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
    record = CAreaFileTriggerObject{};
    out->m_outline = CAreaFileCodec::WritePoints(m_polygon.data(), static_cast<int>(m_polygon.size()));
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
    if (point.x < m_rBounding.left || point.x >= m_rBounding.right || point.y < m_rBounding.top ||
        point.y >= m_rBounding.bottom)
        return false;
    if (m_polygon.empty()) return true;
    return CVidPoly::IsPtInPoly(m_polygon.data(), static_cast<int32_t>(m_polygon.size()), point);
}
