// The generation screen's choice panels: gender, race, class, kit, alignment and hated race, and the game version of an
// imported first-campaign character.
#include <SDL.h>

#include <lua.hpp>

#include "app/QuorinLua.h"
#include "core/QuResGame.h"
#include "creature/ccreaturefileheader.h"
#include "creature/cderivedstats.h"
#include "creature/objcreature.h"
#include "rules/crulecells.h"
#include "rules/cruletables.h"
#include "screens/vanscreencreatechar.h"
#include "script/caiobjecttype.h"

namespace {

const CString COLUMN_ID{"ID"};
const CString COLUMN_NAME{"NAME"};
const CString COLUMN_DESCSTR{"DESCSTR"};
const CString COLUMN_CLASSID{"CLASSID"};
const CString COLUMN_KITID{"KITID"};
const CString COLUMN_FALLEN{"FALLEN"};
const CString COLUMN_MIXED{"MIXED"};

int32_t Decimal(const CString& cell) { return CRuleCell::Decimal(cell); }

// An id from Lua that a creature's byte can hold; any other value selects nothing.
bool IsByte(int value) { return value >= 0 && value <= 255; }

// The kit list cell of a row and column as the panels read it: a row past the table's bounds reads the default value.
const CString& KitListCell(const C2DArray& kits, uint32_t row, int16_t column) {
    // The row is unsigned, so an id of -1 converted to it becomes 4294967295 and is caught here,
    // before the cast to int could make it negative again.
    if (row > static_cast<uint32_t>(C2DArray::MAX_COUNT)) return kits.m_defaultValue;
    return kits.GetAtPoint(CPoint(column, static_cast<int>(row)));
}

// Changes one byte of the creature's start identity through a copy, as every identity change does.
template <typename Change> void ChangeStartType(CGameSprite* sprite, Change change) {
    // The change is made on a full copy, so the identity bytes the callback does not touch keep
    // their values when the copy is set back.
    CAIObjectType type;
    type.Set(sprite->m_startTypeAI);
    change(type);
    sprite->m_startTypeAI.Set(type);
}

} // namespace

void CScreenCreateChar::ResetGenderPanel(CGameSprite* sprite) {
    if (sprite == nullptr) return;
    ChangeStartType(sprite, [](CAIObjectType& type) { type.m_gender = 0; });
    // The gender button toggles the live gender: left standing (the base creature's, or the one
    // chosen before Back), the player's first click on it would clear the gender, not choose it.
    sprite->m_liveTypeAI.m_gender = 0;
    // Blanks only the string the menus read; the portrait names stored in the creature are not
    // touched.
    SetChargenString("portrait", "");
}

void CScreenCreateChar::ResetRacePanel(CGameSprite* sprite) {
    if (sprite == nullptr) return;
    ChangeStartType(sprite, [](CAIObjectType& type) { type.m_race = 0; });
}

void CScreenCreateChar::ResetClassPanel(CGameSprite* sprite) {
    if (sprite == nullptr) return;
    ChangeStartType(sprite, [](CAIObjectType& type) { type.m_class = 0; });
    // Kit 0 lacks the KIT_TRUE_CLASS bit, so no row in UpdateKitPanel can match it and none is
    // marked as current until a class or kit is picked.
    sprite->m_baseStats.SetKit(0);
}

void CScreenCreateChar::ResetAlignmentPanel(CGameSprite* sprite) {
    if (sprite == nullptr) return;
    ChangeStartType(sprite, [](CAIObjectType& type) { type.m_alignment = 0; });
}

// Nothing to clear here: the kit itself is dropped by ResetClassPanel, and UpdateKitPanel rebuilds
// its list at each call.
void CScreenCreateChar::ResetKitPanel(CGameSprite*) {}

// Must run before UpdateHatedRacePanel, which loops up to the count stored here; without rule
// tables the count is 0 and the list comes out empty.
void CScreenCreateChar::ResetHatedRacePanel(CGameSprite* sprite) {
    if (sprite == nullptr) return;
    // A non-zero imported hit point maximum keeps the hated race the character already has.
    if (m_nImportedMaxHitPoints == 0) sprite->m_baseStats.m_favoredEnemy = CAIObjectType::R_NO_RACE;
    m_nTopHatedRace = 0;
    const CRuleTables* rules = Rules();
    m_nHatedRaceCount = rules != nullptr ? rules->m_rangerHatedRace.m_rowCount : 0;
}

void CScreenCreateChar::UpdateRacePanel(CGameSprite* sprite) {
    const CRuleTables* rules = Rules();
    if (sprite == nullptr || rules == nullptr) return;
    const C2DArray& races = rules->m_raceText;
    std::vector<CChargenRecord> records;
    for (int row = 0; row < races.m_rowCount; ++row) {
        const CString& rowName = races.m_rowNames[row];
        const int32_t desc = Decimal(races.GetAt(COLUMN_DESCSTR, rowName));
        // A description of -1 marks a row that is not offered.
        if (desc == -1) continue;
        // The position follows the table row and not the list, so a skipped row leaves a gap: if
        // the second row is skipped, the records carry 1, 3, 4.
        records.push_back(
            {row + 1, Decimal(races.GetAt(COLUMN_ID, rowName)), Decimal(races.GetAt(COLUMN_NAME, rowName)), desc});
    }
    PublishChargenRecords("races", records);
}

void CScreenCreateChar::UpdateClassPanel(CGameSprite* sprite) {
    const CRuleTables* rules = Rules();
    if (sprite == nullptr || rules == nullptr) return;
    const C2DArray& classes = rules->m_classText;
    std::vector<CChargenRecord> records;
    for (int row = 0; row < classes.m_rowCount; ++row) {
        const CString& rowName = classes.m_rowNames[row];
        const int32_t classId = Decimal(classes.GetAt(COLUMN_CLASSID, rowName));
        const uint32_t kitId = CRuleCell::Unsigned(classes.GetAt(COLUMN_KITID, rowName));
        // Keeps the rows that stand for a plain class, marked by the KIT_TRUE_CLASS bit, and drops
        // those flagged as fallen.
        if ((kitId & KIT_TRUE_CLASS) == 0 || Decimal(classes.GetAt(COLUMN_FALLEN, rowName)) != 0) continue;
        // Class ids outside a byte name no class the creature can hold.
        if (classId < 0 || classId > 255) continue;
        // Reads the race from the start type, so the race must have been chosen before this list
        // is built. The cast relies on the range test just above.
        if (!rules->IsClassRaceCompatable(static_cast<unsigned char>(classId), sprite->m_startTypeAI.m_race)) continue;
        // Numbered by accepted records, so positions run from 1 without gaps even where rows were
        // filtered out.
        records.push_back({static_cast<int>(records.size()) + 1, classId, Decimal(classes.GetAt(COLUMN_MIXED, rowName)),
                           Decimal(classes.GetAt(COLUMN_DESCSTR, rowName))});
    }
    PublishChargenRecords("class", records);
}

// Finds the table of kits for the race and class, then filters its rows by race and, at the skills
// step, by alignment as well. Row value 0 stands for the class without a kit and takes its texts
// from the class table instead of the kit list.
void CScreenCreateChar::UpdateKitPanel(CGameSprite* sprite) {
    const CRuleTables* rules = Rules();
    if (sprite == nullptr || rules == nullptr) return;
    // A class set for a kit import takes precedence over the creature's own class.
    const unsigned char classId = m_nImportKitClass != 0 ? m_nImportKitClass : sprite->m_startTypeAI.m_class;
    const CString className = rules->GetClassString(classId, KIT_TRUE_CLASS);
    const CString raceName = rules->GetRaceString(sprite->m_startTypeAI.m_race);
    const CResRef tableName(rules->m_kitTable.GetAt(raceName, className));
    // The table is kept between calls and loaded again when another name is needed or when the
    // kept one has no rows.
    if (tableName != m_kitTableName || m_kitTable.m_rowCount == 0) {
        m_kitTable.Load(tableName);
        m_kitTableName = tableName;
    }
    const C2DArray& kits = rules->m_kitList;
    const uint32_t creatureKit = sprite->GetKit();
    std::vector<CChargenRecord> records;
    int position = 1;
    bool alignmentFilter = false;
    for (int row = 0; row < m_kitTable.m_rowCount; ++row) {
        const uint32_t kit = CRuleCell::Unsigned(m_kitTable.GetAtPoint(CPoint(0, row)));
        int32_t name;
        int32_t desc;
        if (kit != 0) {
            name = Decimal(KitListCell(kits, kit, CRuleTables::KITLIST_LOWER));
            desc = Decimal(KitListCell(kits, kit, CRuleTables::KITLIST_HELP));
        } else {
            name = Decimal(rules->m_classText.GetAt(COLUMN_MIXED, className));
            desc = Decimal(rules->m_classText.GetAt(COLUMN_DESCSTR, className));
        }
        int32_t permission = 0;
        // Alignment is checked only at this step; on an ordinary visit to the panel the kits are
        // listed whatever the alignment.
        if (m_nCurrentStep == STEP_SKILLS) {
            const CString alignment = rules->GetAlignmentString(sprite->m_typeAI.m_alignment);
            permission =
                Decimal(rules->m_alignment.GetAt(alignment, KitListCell(kits, kit, CRuleTables::KITLIST_ROWNAME)));
            alignmentFilter = true;
        }
        // The restriction table is keyed by the kit's row name, or by the class name when the row
        // is the plain class.
        const CString& restriction = kit != 0 ? KitListCell(kits, kit, CRuleTables::KITLIST_ROWNAME) : className;
        if (Decimal(rules->m_classRaceRestrictions.GetAt(raceName, restriction)) == 0) continue;
        // The plain class is exempt from the alignment test, so its permission value has no
        // effect.
        if (alignmentFilter && kit != 0 && permission == 0) continue;
        // Gives Lua the list position of the creature's present kit. For the plain class, 0
        // combined with the flag is KIT_TRUE_CLASS, the value OnClassSelectButtonClick stores, so
        // that row is marked right after a class is picked.
        if ((kit | KIT_TRUE_CLASS) == creatureKit) SetLuaGlobalNumber("currentChargenKit", position);
        records.push_back({position, static_cast<int32_t>(kit), name, desc});
        // Advanced only for rows that passed the filters, so positions match the order of the
        // published records.
        ++position;
    }
    m_nKitCount = static_cast<int32_t>(records.size());
    PublishChargenRecords("kit", records);
}

void CScreenCreateChar::UpdateAlignmentPanel(CGameSprite* sprite) {
    const CRuleTables* rules = Rules();
    if (sprite == nullptr || rules == nullptr) return;
    std::vector<CChargenRecord> records;
    // Combines a low part of 1 to 3 with a high part of 0x10, 0x20 or 0x30, giving nine candidates
    // in the order 0x11, 0x21, 0x31, 0x12 and so on. Class and kit decide which stay, so both must
    // be settled first.
    for (unsigned char moral = 1; moral <= 3; ++moral) {
        for (unsigned char ethical = 0x10; ethical <= 0x30; ethical += 0x10) {
            const auto alignment = static_cast<unsigned char>(ethical | moral);
            if (rules->IsValidAlignment(sprite->m_startTypeAI.m_class, alignment, sprite->GetKit()) == 0) continue;
            records.push_back({static_cast<int>(records.size()) + 1, alignment,
                               static_cast<int32_t>(rules->GetAlignmentStringRef(alignment)),
                               static_cast<int32_t>(rules->GetAlignmentDescStringRef(alignment))});
        }
    }
    PublishChargenRecords("alignment", records);
}

void CScreenCreateChar::UpdateHatedRacePanel(CGameSprite* sprite) {
    const CRuleTables* rules = Rules();
    if (sprite == nullptr || rules == nullptr) return;
    std::vector<CChargenRecord> records;
    for (int16_t row = 0; row < m_nHatedRaceCount; ++row) {
        // Cut to the low byte because the creature stores its hated race in one byte; the
        // comparison below and the click handler both work with that range.
        const uint8_t race = rules->GetRangerHatedRaceIds(row) & 0xFF;
        if (race == sprite->m_baseStats.m_favoredEnemy) SetLuaGlobalNumber("currentChargenHatedRace", row + 1);
        records.push_back({row + 1, race, static_cast<int32_t>(rules->GetRangerHatedRaceStrref(row)),
                           static_cast<int32_t>(rules->GetRangerHatedRaceHelp(row))});
    }
    PublishChargenRecords("hatedRace", records);
}

unsigned int CScreenCreateChar::GetClassHelpText(unsigned char classId) const {
    const CRuleTables* rules = Rules();
    return rules != nullptr ? rules->GetClassTextDescription(classId, static_cast<int>(KIT_TRUE_CLASS), 0)
                            : 0xFFFFFFFFu;
}

int CScreenCreateChar::OnRaceSelectButtonClick(int race) {
    if (!IsByte(race)) return 0;
    if (CGameSprite* sprite = GetCreature())
        ChangeStartType(sprite, [race](CAIObjectType& type) { type.m_race = static_cast<uint8_t>(race); });
    return 0;
}

int CScreenCreateChar::OnClassSelectButtonClick(int classId) {
    CGameSprite* sprite = GetCreature();
    if (sprite == nullptr || !IsByte(classId)) return 0;
    // The same click serves two steps; at other steps it changes nothing.
    if (m_nCurrentStep == STEP_CLASS) {
        // A class change always drops the kit: it must be picked again for the new class.
        sprite->m_baseStats.SetKit(KIT_TRUE_CLASS);
        ChangeStartType(sprite, [classId](CAIObjectType& type) { type.m_class = static_cast<uint8_t>(classId); });
    } else if (m_nCurrentStep == STEP_DUALCLASS_CLASS) {
        // The creature keeps its present class here: the target and its kit wait in the screen's
        // own fields, and EngineActivated clears the target.
        m_nDualClassTarget = static_cast<uint8_t>(classId);
        m_nDualClassTargetKit = KIT_TRUE_CLASS;
    }
    return 0;
}

int CScreenCreateChar::OnKitSelectButtonClick(int kitRow) {
    CGameSprite* sprite = GetCreature();
    const CRuleTables* rules = Rules();
    if (sprite == nullptr) return 0;
    // A row below 1 means no kit, and so does a lookup without rule tables; both leave the plain
    // class value.
    uint32_t kit = KIT_TRUE_CLASS;
    if (kitRow >= 1) {
        // Lua sends a row of the kit list, not the stored kit value, so the value is read from
        // that row's KITIDS column.
        kit = rules != nullptr ? CRuleTables::GetKitListValue(rules->m_kitList, static_cast<uint32_t>(kitRow),
                                                              CRuleTables::KITLIST_KITIDS)
                               : KIT_TRUE_CLASS;
    }
    sprite->m_baseStats.SetKit(kit);
    // The saved copy of the base stats gets the same kit, so the two do not disagree if the copy
    // is used later.
    if (m_pSavedBaseStats != nullptr) m_pSavedBaseStats->SetKit(kit);
    return 0;
}

int CScreenCreateChar::OnAlignmentSelectButtonClick(int alignment) {
    if (!IsByte(alignment)) return 0;
    if (CGameSprite* sprite = GetCreature())
        ChangeStartType(sprite,
                        [alignment](CAIObjectType& type) { type.m_alignment = static_cast<uint8_t>(alignment); });
    return 0;
}

int CScreenCreateChar::OnRacialEnemySelectButtonClick(int race) {
    if (!IsByte(race)) return 0;
    if (CGameSprite* sprite = GetCreature()) sprite->m_baseStats.m_favoredEnemy = static_cast<uint8_t>(race);
    return 0;
}

bool CScreenCreateChar::IsMainBackButtonClickable() const {
    // An imported character cannot go back while the step is at or before STEP_COLORS; for others
    // the button is clickable at each step.
    return !(m_bImported != 0 && m_nCurrentStep <= STEP_COLORS);
}

// Judges from experience and levels whether a character counts as VERSION_VELLUM or
// VERSION_KORVAN. Missing input gives VERSION_KORVAN. Two differing class ids from
// GetActiveInactiveClasses take the first path, and other characters are split into their
// component classes.
int CScreenCreateChar::GetCharacterVersion(CAIObjectType* type, CDerivedStats* stats, const CRuleTables& tables) {
    if (type == nullptr || stats == nullptr) return CResGame::VERSION_KORVAN;
    const uint32_t starting = CGameSprite::EXPERIENCE_STARTING;
    // The level is narrowed to a byte, so a level of 255 would wrap to 0 when the code below asks
    // for the next one.
    auto xp = [&tables](unsigned char classId, unsigned int level) -> uint32_t {
        return static_cast<uint32_t>(tables.GetNextLevelXP(classId, static_cast<unsigned char>(level)));
    };
    unsigned char active = 0;
    unsigned char inactive = 0;
    type->GetActiveInactiveClasses(active, inactive);
    const unsigned char classId = type->GetClass();
    if (active != inactive) {
        const unsigned int activeLevel = stats->GetLevel(classId, active);
        const unsigned int inactiveLevel = stats->GetLevel(classId, inactive);
        const uint32_t x = stats->GetXP(classId, active, active, inactive);
        const uint32_t inactiveXP = xp(inactive, inactiveLevel);
        // The active experience plus the table value for the inactive level must exceed the
        // starting amount. Then either the table values of both levels exceed it too, or the
        // active experience has not passed the value for the next level. With a start of 100, an
        // inactive value of 60, active experience 50 and an active table value of 45, 110 and 105
        // both exceed 100, so the result is VERSION_VELLUM.
        if (starting < x + inactiveXP &&
            (starting < xp(active, activeLevel) + inactiveXP || xp(active, activeLevel + 1) >= x))
            return CResGame::VERSION_VELLUM;
        return CResGame::VERSION_KORVAN;
    }
    const auto x = static_cast<uint32_t>(stats->GetAtOffset(CDerivedStats::OFFSET_XP));
    // Exactly the starting amount still counts as VERSION_KORVAN.
    if (x <= starting) return CResGame::VERSION_KORVAN;
    // A class id not in the switch stands for itself as a single part; the listed ids are replaced
    // by their two or three component classes.
    unsigned char parts[3] = {classId, 0, 0};
    int partCount = 1;
    switch (classId) {
    case 7:
        parts[0] = 2, parts[1] = 1, partCount = 2;
        break;
    case 8:
        parts[0] = 2, parts[1] = 3, partCount = 2;
        break;
    case 9:
        parts[0] = 2, parts[1] = 4, partCount = 2;
        break;
    case 10:
        parts[0] = 2, parts[1] = 1, parts[2] = 4, partCount = 3;
        break;
    case 13:
        parts[0] = 1, parts[1] = 4, partCount = 2;
        break;
    case 14:
        parts[0] = 3, parts[1] = 1, partCount = 2;
        break;
    case 15:
        parts[0] = 3, parts[1] = 4, partCount = 2;
        break;
    case 16:
        parts[0] = 2, parts[1] = 11, partCount = 2;
        break;
    case 17:
        parts[0] = 2, parts[1] = 1, parts[2] = 3, partCount = 3;
        break;
    case 18:
        parts[0] = 3, parts[1] = 12, partCount = 2;
        break;
    default:
        break;
    }
    // Experience is divided evenly and the remainder dropped: 100001 over three parts gives 33333
    // each.
    const uint32_t share = x / static_cast<uint32_t>(partCount);
    uint32_t sum = 0;
    bool below = false;
    for (int i = 0; i < partCount; ++i) {
        const unsigned int level = stats->GetLevel(classId, parts[i]);
        sum += xp(parts[i], level);
        // True for a part whose share is already above the table value for its next level, meaning
        // its level lags behind its experience. One such part is enough.
        if (xp(parts[i], level + 1) < share) below = true;
    }
    // With a start of 100 and a single class holding 120, a table value of 90 for its level and
    // 110 for the next, the sum does not exceed 100 and 110 is below 120, so the result is
    // VERSION_KORVAN. Were the next value 130, nothing would lag and the result would be
    // VERSION_VELLUM.
    return starting < sum || !below ? CResGame::VERSION_VELLUM : CResGame::VERSION_KORVAN;
}
