#include "area/cgamestatic.h"

#include <cstdlib>

#include "app/ckorvanquorin.h"
#include "area/careafilecodec.h"
#include "area/cgamearea.h"
#include "game/vangame.h"
#include "object/cgameobjectarray.h"

CGameStatic::CGameStatic(CGameArea* area, const CAreaFileStaticObject* record)
    : m_header(*record), m_bShown(0), m_sizeX(record->m_width), m_sizeY(record->m_heightPixels) {
    m_objectType = TYPE_STATIC;
    const CPoint position = CAreaFileCodec::StaticPosition(*record);
    m_header.m_posY = static_cast<uint16_t>(position.y);
    m_header.m_playChance = CAreaFileCodec::ReadPlayChance(record->m_playChance);
    if (CGameObjectArray::Add(&m_id, this, 0) != CGameObjectArray::SUCCESS) return;
    AddToArea(area, position, m_header.m_height, CAreaFileCodec::StaticListType(m_header.m_flags));

    // A static with a period rolls only on the ticks its id gives it.
    const uint32_t period = 15u * m_header.m_skipCycles;
    const CVanGame* game = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pObjectGame : nullptr;
    const uint32_t now = game != nullptr ? game->m_worldTimer.m_gameTime : 0;
    if (period == 0 || now % period == static_cast<uint32_t>(m_id) % period) {
        const int roll = ((rand() & 0x7FFF) * 25) >> 13;
        m_bShown = roll < m_header.m_playChance ? 1 : 0;
    }
    m_typeAI.m_name = CAreaFileCodec::ReadName(m_header.m_scriptName);
    if (area != nullptr) area->AddNamedObject(m_typeAI.m_name, m_id);
}

void CGameStatic::RemoveFromArea() {
    CGameObject::RemoveFromArea();
    if (CGameObjectArray::Delete(m_id) == CGameObjectArray::SUCCESS) delete this;
}

bool CGameStatic::CanSaveGame(uint32_t& reason, int, int) {
    reason = static_cast<uint32_t>(-1);
    return true;
}

CAreaFileStaticObject CGameStatic::Marshal() const {
    CAreaFileStaticObject record = m_header;
    record.m_posY = CAreaFileCodec::StaticWrittenY(m_header.m_posY, m_header.m_height);
    return record;
}
