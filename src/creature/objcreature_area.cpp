// A creature as an area file's actor record holds it: the fields a record adds when the area
// loads the creature, and the record and image the area writer stores.
#include <cstring>

#include "app/ckorvanquorin.h"
#include "area/careafilecodec.h"
#include "area/cgamearea.h"
#include "creature/objcreature.h"
#include "game/vangame.h"
#include "script/caiscript.h"

namespace {

// A resource-name field read with its leading blanks removed; empty when nothing is left.
CResRef ScriptName(const uint8_t (&field)[8]) {
    char text[9] = {};
    std::memcpy(text, field, sizeof(field));
    const char* start = text;
    while (*start == ' ')
        ++start;
    return CResRef(CString(start));
}

constexpr uint32_t NO_STRING = 0xFFFFFFFF;

} // namespace

void CGameSprite::LoadAreaInformation(const CAreaFileCreature* record) {
    if (record == nullptr) return;
    if ((record->m_flags & CAreaFileCreature::FLAG_SCRIPT_NAME) != 0) {
        std::memcpy(m_scriptName, record->m_scriptName, sizeof(m_scriptName));
        const CString name = CAreaFileCodec::ReadName(record->m_scriptName);
        m_typeAI.m_name = name;
        m_liveTypeAI.m_name = name;
        m_startTypeAI.m_name = name;
    }
    if (record->m_resRefFirstChar != 0) m_resRefFirstLetter = static_cast<char>(record->m_resRefFirstChar);
    const CResRef dialog = ScriptName(record->m_dialog);
    if (dialog.IsValid()) m_dialog = dialog;
    const struct {
        const uint8_t (&field)[8];
        int16_t level;
    } scripts[] = {
        {record->m_overrideScript, SCRIPT_LEVEL_OVERRIDE}, {record->m_generalScript, SCRIPT_LEVEL_GENERAL},
        {record->m_classScript, SCRIPT_LEVEL_CLASS},       {record->m_raceScript, SCRIPT_LEVEL_RACE},
        {record->m_defaultScript, SCRIPT_LEVEL_DEFAULT},   {record->m_specificsScript, SCRIPT_LEVEL_SPECIFICS},
    };
    for (const auto& script : scripts) {
        const CResRef name = ScriptName(script.field);
        if (!name.IsValid()) continue;
        if (script.level == SCRIPT_LEVEL_SPECIFICS) m_specificsScript = name;
        SetScript(script.level, new CAIScript(name));
    }
    m_nTimesTalkedTo = record->m_timesTalkedTo;
    if (m_baseStats.m_name == NO_STRING) m_displayName = CAreaFileCodec::ReadName(record->m_displayName);
}

void CGameSprite::Marshal(SAreaFileCreatureWrapper* out) {
    if (out == nullptr) return;
    CAreaFileCreature& record = out->m_record;
    // A creature in no area (on its way somewhere) is written standing at (0, 0) of the master
    // area, and stays at (0, 0).
    CGameArea* const ownArea = m_pArea;
    const CVanGame* game = Game();
    if (ownArea == nullptr) {
        m_pos = CPoint(0, 0);
        m_pArea = game != nullptr ? game->m_pGameAreaMaster : nullptr;
    }
    m_baseStats.m_flags &= ~0x80000000u;
    std::memset(static_cast<void*>(&record), 0, sizeof(record));
    std::memcpy(record.m_scriptName, m_scriptName, sizeof(record.m_scriptName));
    CPoint position = m_pos;
    if (m_pArea != nullptr) {
        position = CAreaFileCodec::ClampWrittenPosition(m_pos, m_pArea->m_cVantorix.m_areaSize);
        // A creature far outside is saved, and stays, at the edge it left by; a flight ends there.
        if (position != m_pos) {
            m_pos = position;
            m_flyDuration = 0.0;
            m_flyElapsed = 1.0;
        }
    }
    record.m_posX = static_cast<int16_t>(position.x);
    record.m_posY = static_cast<int16_t>(position.y);
    record.m_destX = static_cast<uint16_t>(m_destination.x);
    record.m_destY = static_cast<uint16_t>(m_destination.y);
    record.m_keptValue = m_spawnedMarker;
    record.m_orientation = static_cast<uint16_t>(m_nDirection);
    record.m_removalTime = CAreaFileCodec::WrittenRemovalTime(m_removalTime);
    record.m_moveRestriction = m_moveRestriction;
    record.m_moveRestrictionObject = m_moveToObjectRestriction;
    record.m_schedule = CAreaFileCodec::WriteSchedule(m_schedule);
    record.m_timesTalkedTo = m_nTimesTalkedTo;
    if (m_specificsScript.IsValid()) m_specificsScript.GetResRef(record.m_specificsScript);
    CAreaFileCodec::WriteActorResRef(m_resRef, static_cast<uint8_t>(m_resRefFirstLetter), record);
    CAreaFileCodec::WriteName(m_displayName, record.m_displayName);

    uint8_t* data = nullptr;
    int size = 0;
    uint16_t facing = 0;
    Marshal(&data, &size, &facing, 1);
    out->m_data.assign(data, data + (data != nullptr && size > 0 ? size : 0));
    delete[] data;
    record.m_creatureDataSize = static_cast<uint32_t>(out->m_data.size());
    m_pArea = ownArea;
}
