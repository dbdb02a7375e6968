// A creature as the saved game's party creature record holds it: written for party members and
// the other creatures the session keeps, and applied to a creature built from its file.
#include <algorithm>
#include <cstring>

#include <SDL.h>

#include "app/ckorvanquorin.h"
#include "area/cgamearea.h"
#include "core/QuDimm.h"
#include "creature/objcreature.h"
#include "game/csavedgamepartycreature.h"
#include "game/vangame.h"
#include "script/caiscript.h"

namespace {

constexpr uint32_t NO_STRING = 0xFFFFFFFF;
constexpr const char* NO_AREA = "NO_AREA";
// The one companion that is written with its remembered area while outside every area.
constexpr const char* REMEMBERED_AREA_COMPANION = "Mirthel";
// The ability whose effects a fighter who became a thief or cleric is rid of.
constexpr const char* DUAL_CLASS_ABILITY = "SPCL322";
constexpr int SCRIPT_RESOURCE_TYPE = 1007;
constexpr int BITMAP_RESOURCE_TYPE = 1;

// A text field of count bytes, read up to its first NUL or its end.
CString FieldText(const char* field, int count) {
    int length = 0;
    while (length < count && field[length] != '\0')
        ++length;
    return CString(field, length);
}

CString FieldText(const uint8_t* field, int count) { return FieldText(reinterpret_cast<const char*>(field), count); }

// Writes at most count characters of the text, NUL-padded (no terminator when it fills the field).
void WriteField(const CString& text, char* field, int count) {
    std::memset(field, 0, static_cast<size_t>(count));
    std::memcpy(field, static_cast<const char*>(text), static_cast<size_t>(std::min(count, text.GetLength())));
}

void WriteField(const CString& text, uint8_t* field, int count) {
    WriteField(text, reinterpret_cast<char*>(field), count);
}

} // namespace

void CGameSprite::Marshal(SSavedGamePartyCreatureReferenceWrapper& wrapper, uint8_t notInArea) {
    CSavedGamePartyCreature& record = wrapper.m_record;
    std::memset(static_cast<void*>(&record), 0, sizeof record);
    CVanGame* game = Game();
    record.m_flags = static_cast<uint16_t>((m_bSelected != 0 ? CSavedGamePartyCreature::FLAG_SELECTED : 0) |
                                           (notInArea == 1 ? CSavedGamePartyCreature::FLAG_NOT_IN_AREA : 0));
    record.m_partySlot = static_cast<int16_t>(game != nullptr ? game->GetCharacterPortraitNum(m_id) : -1);

    // The file name with its first letter kept apart.
    m_resRef.GetResRef(record.m_creatureResRef);
    const uint8_t first = record.m_creatureResRef[0];
    record.m_resRefFirstLetter = first == '*' || first == 0 ? static_cast<uint8_t>(m_resRefFirstLetter) : first;
    record.m_creatureResRef[0] = '*';
    uint8_t* data = nullptr;
    int size = 0;
    uint16_t facing = 0;
    Marshal(&data, &size, &facing, 1);
    wrapper.m_data.assign(data, data + (data != nullptr && size > 0 ? size : 0));
    delete[] data;
    record.m_facing = facing;
    record.m_creatureSize = static_cast<uint32_t>(wrapper.m_data.size());

    bool member = false;
    for (int slot = 0; slot < CVanGame::MAX_PARTY && game != nullptr; ++slot)
        if (game->GetCharacterSlot(slot) == m_id) member = true;
    int32_t viewX = 0;
    int32_t viewY = 0;
    if (m_pArea != nullptr) {
        m_pArea->m_resRef.GetResRef(record.m_area);
        m_pArea->m_cVantorix.GetViewPosition(viewX, viewY);
    } else if (member) {
        if (m_displayName.CompareNoCase(REMEMBERED_AREA_COMPANION) == 0 && m_currentArea.IsValid()) {
            m_currentArea.GetResRef(record.m_area);
            if (CGameArea* shown = game->GetVisibleArea()) shown->m_cVantorix.GetViewPosition(viewX, viewY);
        } else {
            WriteField(NO_AREA, record.m_area, 8);
            record.m_flags |= CSavedGamePartyCreature::FLAG_NOT_IN_AREA;
        }
    } else {
        m_currentArea.GetResRef(record.m_area);
    }
    record.m_viewX = static_cast<uint16_t>(viewX);
    record.m_viewY = static_cast<uint16_t>(viewY);
    record.m_posX = static_cast<uint16_t>(m_pos.x);
    record.m_posY = static_cast<uint16_t>(m_pos.y);

    record.m_modalState = m_nModalState;
    for (int i = 0; i < 4; ++i) {
        record.m_quickWeaponSlots[i] = m_quickWeaponSlots[i];
        record.m_quickWeaponAbilities[i] = m_quickWeaponAbilities[i];
    }
    for (int i = 0; i < 3; ++i) {
        m_quickSpells[i].GetResRef(record.m_quickSpells[i]);
        record.m_quickItemSlots[i] = m_quickItemSlots[i];
        record.m_quickItemAbilities[i] = m_quickItemAbilities[i];
    }
    m_gameStats.Marshal(record);
    record.m_happiness = m_nHappiness;
    std::copy(std::begin(m_interactions), std::end(m_interactions), record.m_interactions);

    if ((m_baseStats.m_flags & CCreatureFileHeader::FLAG_EXPORTABLE) != 0) {
        m_baseStats.m_name = NO_STRING;
        m_baseStats.m_apparentName = NO_STRING;
        WriteField(m_displayName, record.m_name, CSavedGamePartyCreature::NAME_LENGTH);
    } else if (m_baseStats.m_name == NO_STRING) {
        WriteField(m_displayName, record.m_name, CSavedGamePartyCreature::NAME_LENGTH);
    }
    record.m_talkCount = m_nTimesTalkedTo;
    m_voiceSet.GetResRef(record.m_voiceSet);
}

void CGameSprite::Unmarshal(CSavedGamePartyCreature* record, uint8_t placeInArea, uint8_t showProgress) {
    if (record == nullptr) return;
    CVanGame* game = Game();
    m_bGlobal = 1;
    m_currentArea = CResRef(FieldText(record->m_area, 8));

    m_nDirection = m_nNewDirection = static_cast<int16_t>(record->m_facing & 0xF);
    if (m_animation != nullptr) m_animation->ChangeDirection(m_nDirection);
    m_nModalState = static_cast<uint8_t>(record->m_modalState);
    for (int i = 0; i < 4; ++i) {
        m_quickWeaponSlots[i] = record->m_quickWeaponSlots[i];
        m_quickWeaponAbilities[i] = record->m_quickWeaponAbilities[i];
    }
    for (int i = 0; i < 3; ++i) {
        m_quickSpells[i] = CResRef(FieldText(record->m_quickSpells[i], 8));
        m_quickItemSlots[i] = record->m_quickItemSlots[i];
        m_quickItemAbilities[i] = record->m_quickItemAbilities[i];
    }
    // The buttons are built anew from what the record names.
    RebuildQuickButtons();
    m_nTimesTalkedTo = record->m_talkCount;
    m_nHappiness = record->m_happiness;
    std::copy(std::begin(record->m_interactions), std::end(record->m_interactions), m_interactions);
    // No strongest foe yet is -1, also in the record that is kept.
    m_gameStats.Unmarshal(*record);
    m_voiceSet = CResRef(FieldText(record->m_voiceSet, 8));
    m_resRefFirstLetter = static_cast<char>(record->m_resRefFirstLetter);

    const auto coordinate = [](uint16_t value) { return value == 0xFFFF ? -1 : static_cast<int32_t>(value); };
    const CPoint position(coordinate(record->m_posX), coordinate(record->m_posY));
    const CString name = FieldText(record->m_name, CSavedGamePartyCreature::NAME_LENGTH);
    if (placeInArea != 0) {
        const bool place = (record->m_flags & CSavedGamePartyCreature::FLAG_NOT_IN_AREA) == 0;
        CGameArea* area = nullptr;
        if (place) {
            area =
                game != nullptr ? game->LoadArea(m_currentArea.GetResRefStr(), game->m_loadingScreen, 0, 0) : nullptr;
            if (area == nullptr) {
                SDL_Log("Creature %d not placed: its area \"%s\" cannot be loaded", m_id,
                        static_cast<const char*>(m_currentArea.GetResRefStr()));
                return;
            }
            // The view position is signed: a view wider than its area starts left of it.
            area->m_cVantorix.SetViewPosition(static_cast<int16_t>(record->m_viewX),
                                              static_cast<int16_t>(record->m_viewY), 1);
        }
        (void)showProgress; // the progress bar has nothing to show for a creature left out
        // A saved slot outside the party's six adds nobody.
        if (game != nullptr && game->m_bInLoadGame != 0 && record->m_partySlot >= 0 &&
            record->m_partySlot < CVanGame::MAX_PARTY) {
            game->m_characterPortraits[record->m_partySlot] = m_id;
            game->m_nCharacters = std::max<int16_t>(game->m_nCharacters, static_cast<int16_t>(record->m_partySlot + 1));
        }
        if (place) {
            const bool lies =
                (m_baseStats.m_generalState & STATE_DEAD) != 0 && m_animation != nullptr && m_animation->CanLieDown();
            AddToArea(area, position, 0, lies ? LIST_BACK : LIST_FRONT);
            // Selected as the session selects: into the group that takes the orders and that the
            // action bar shows, not only drawn with the selection circle.
            if ((record->m_flags & CSavedGamePartyCreature::FLAG_SELECTED) != 0) Select();
        } else {
            m_pos = position;
        }
        if (m_baseStats.m_name == NO_STRING) m_displayName = name;
        delete m_dreamScript;
        m_dreamScript = nullptr;
        if (game != nullptr) {
            const CString dream = game->m_ruleTables.GetDreamFile(FieldText(m_scriptName, 32));
            if (!dream.IsEmpty() && dimmResourceExists(dream, SCRIPT_RESOURCE_TYPE))
                m_dreamScript = new CAIScript(CResRef(dream));
        }
        m_bJoinedParty = 1;
    } else {
        m_pos = position;
        if (m_baseStats.m_name == NO_STRING) m_displayName = name;
    }

    // A fighter who became a thief or a cleric loses the effects of the ability it no longer has.
    uint8_t active = 0;
    uint8_t inactive = 0;
    m_startTypeAI.GetActiveInactiveClasses(active, inactive);
    if (inactive == 2 && active != inactive && (active == 1 || active == 3 || active == 11) &&
        (m_baseStats.m_kitLow & 0x1) != 0) {
        m_timedEffects.RemoveAllEffectsFromSourceRes(this, nullptr, CResRef(DUAL_CLASS_ABILITY));
        m_equippedEffects.RemoveAllEffectsFromSourceRes(this, nullptr, CResRef(DUAL_CLASS_ABILITY));
    }

    // A large portrait named with "L" that does not exist may exist with "M".
    CString large = FieldText(m_baseStats.m_portraitLarge, 8);
    if (!large.IsEmpty() && large[large.GetLength() - 1] == 'L' && !dimmResourceExists(large, BITMAP_RESOURCE_TYPE)) {
        large.SetAt(large.GetLength() - 1, 'M');
        if (dimmResourceExists(large, BITMAP_RESOURCE_TYPE)) CResRef(large).GetResRef(m_baseStats.m_portraitLarge);
    }
}

void CGameSprite::RebuildQuickButtons() {
    for (int i = 0; i < 4; ++i) {
        m_quickWeaponButtons[i] = CButtonData();
        InitQuickItemData(static_cast<int16_t>(m_quickWeaponSlots[i]), static_cast<int16_t>(m_quickWeaponAbilities[i]),
                          m_quickWeaponButtons[i]);
    }
    for (int i = 0; i < 3; ++i) {
        m_quickSpellButtons[i] = CButtonData();
        InitQuickSpellData(m_quickSpells[i], m_quickSpellButtons[i]);
        m_quickItemButtons[i] = CButtonData();
        InitQuickItemData(static_cast<int16_t>(m_quickItemSlots[i]), static_cast<int16_t>(m_quickItemAbilities[i]),
                          m_quickItemButtons[i]);
    }
}
