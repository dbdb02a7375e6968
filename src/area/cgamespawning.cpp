#include "area/cgamespawning.h"

#include <cstring>

#include "area/careafilecodec.h"
#include "area/cgamearea.h"
#include "object/cgameobjectarray.h"

CGameSpawning::CGameSpawning(CGameArea* area, const CAreaFileRandomMonsterSpawningPoint* record)
    : m_header(*record), m_weightSum(0) {
    m_objectType = TYPE_SPAWNING;
    m_header.m_probabilityDay = CAreaFileCodec::ReadProbability(m_header.m_probabilityDay);
    m_header.m_probabilityNight = CAreaFileCodec::ReadProbability(m_header.m_probabilityNight);
    std::memcpy(m_terrainTable, DEFAULT_TERRAIN_TABLE, sizeof(m_terrainTable));
    if (CGameObjectArray::Add(&m_id, this, 0) != CGameObjectArray::SUCCESS) return;
    m_typeAI.m_name = CAreaFileCodec::ReadName(m_header.m_scriptName);
    if (area != nullptr) area->AddNamedObject(m_typeAI.m_name, m_id);
    AddToArea(area, CPoint(m_header.m_posX, m_header.m_posY), 0, LIST_BACK);
    const int entries = m_header.m_creatureCount < CAreaFileRandomMonsterSpawningPoint::ENTRIES
                            ? m_header.m_creatureCount
                            : CAreaFileRandomMonsterSpawningPoint::ENTRIES;
    for (int i = 0; i < entries; ++i)
        m_weightSum += m_header.m_weights[i];
}

void CGameSpawning::RemoveFromArea() {
    CGameObject::RemoveFromArea();
    if (CGameObjectArray::Delete(m_id) == CGameObjectArray::SUCCESS) delete this;
}

bool CGameSpawning::CanSaveGame(uint32_t& reason, int, int) {
    reason = static_cast<uint32_t>(-1);
    return true;
}

bool CGameSpawning::CompressTime(uint32_t ticks) {
    auto countdown = static_cast<int64_t>(static_cast<int32_t>(m_header.m_countdown));
    if (countdown <= 0) return true;
    countdown -= ticks;
    if (countdown <= 0) {
        m_header.m_flags = static_cast<uint16_t>(m_header.m_flags & ~FLAG_WAITING);
        countdown = 0;
    }
    m_header.m_countdown = static_cast<uint32_t>(countdown);
    return true;
}
