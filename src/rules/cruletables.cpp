// Building the registry, its derived values and the campaign switches.
#include "rules/cruletables.h"

#include <algorithm>

#include "core/QuUtil.h"
#include "game/vangame.h"

namespace {

// A campaign's row in the campaign table names, per column, the table that replaces one
// member; the column name is also that member's own resource name (8 characters of it).
struct CCampaignTable {
    const char* column;
    C2DArray CRuleTables::*table;
};

// SetCampaign and UnsetCampaign both walk this list, so one entry covers the replacement of a
// table and its return. The full column name finds the cell, while the resource name is cut:
// REPUTATION loads REPUTATI.
constexpr CCampaignTable CAMPAIGN_TABLES[] = {
    {"INTERDIA", &CRuleTables::m_interactionDialog},
    {"LOADHINT", &CRuleTables::m_loadingHints},
    {"MASTAREA", &CRuleTables::m_masterArea},
    {"NPCLEVEL", &CRuleTables::m_npcLevel},
    {"ZKRPARTY", &CRuleTables::m_zkrStartParty},
    {"PDIALOG", &CRuleTables::m_postDialog},
    {"STARTARE", &CRuleTables::m_startAreaFile},
    {"STRTGOLD", &CRuleTables::m_startingGold},
    {"STARTPOS", &CRuleTables::m_startPosFile},
    {"STWEAPON", &CRuleTables::m_startingWeapon},
    {"XPCAP", &CRuleTables::m_xpCap},
    {"XPLIST", &CRuleTables::m_xplist},
    {"25STWEAP", &CRuleTables::m_startEquipment25},
    {"INTERACT", &CRuleTables::m_playerInteraction},
    {"YEARS", &CRuleTables::m_years},
    {"REPUTATION", &CRuleTables::m_reputationMod},
    {"CLASTEXT", &CRuleTables::m_classText},
    {"RACETEXT", &CRuleTables::m_raceText},
};

const char* const START_AREA_COLUMN = "STARTARE";
const char* const START_AREA_TABLE = "STARTARE";
const char* const ARENA_START_AREA_TABLE = "STARTZK";

} // namespace

CRuleTables::CRuleTables(CVanGame* game)
    : m_kitAbilityTables{}, m_summoningTables(nullptr), m_summoningTableCount(0), m_pickPocketOptions{},
      m_concentrationMode(0), m_damageTypeStrrefs{}, m_speechFirst{}, m_speechCount{}, m_pGame(game) {
    // A table read by several rule sets (the kit lists' and summoning lists' tables name
    // others, often the same ones) is parsed once.
    C2DArray::CSharedLoads shared;
    for (const CTableMember& member : TABLE_MEMBERS)
        (this->*member.table).Load(CResRef(*member.name));
    for (const CListMember& member : LIST_MEMBERS)
        (this->*member.list).LoadList(CResRef(*member.name), member.byId);
    // Has to follow both loops, since it reads m_savename, m_summoningTableNames and m_kitList,
    // which are filled there.
    LoadDerived();
}

CRuleTables::~CRuleTables() {
    // Every filled slot was made by construction; the kit list may hold anything by now.
    for (C2DArray*& table : m_kitAbilityTables) {
        // Slots that no kit row filled are null, for which delete does nothing.
        delete table;
        table = nullptr;
    }
    delete[] m_summoningTables;
}

int32_t CRuleTables::ReadConcentrationMode(const C2DArray& table) {
    return table.GetAtLong(CPoint(0, CONCENTRATION_MODE));
}

void CRuleTables::ReadPickPocketOptions(const C2DArray& table, uint8_t (&options)[PICKPOCKET_OPTION_COUNT]) {
    // The cast keeps the low 8 bits, so a cell of 256 would give 0.
    for (int option = 0; option < PICKPOCKET_OPTION_COUNT; ++option)
        options[option] = static_cast<uint8_t>(table.GetAtLong(CPoint(0, option)));
}

void CRuleTables::LoadDerived() {
    // This is a static of the game class, so building a registry sets it even when no game object
    // was passed.
    CVanGame::SAVESLOT_NUMBER = m_savename.m_rowCount;

    C2DArray pickPocket;
    pickPocket.Load(CResRef(PICKPOCKET_SETTINGS));
    ReadPickPocketOptions(pickPocket, m_pickPocketOptions);

    C2DArray concentration;
    concentration.Load(CResRef(CONCENTRATION_SETTINGS));
    m_concentrationMode = ReadConcentrationMode(concentration);

    m_summoningTableCount = m_summoningTableNames.m_rowCount;
    // For an empty list the pointer keeps the null given by the constructor, which delete[] in the
    // destructor accepts.
    if (m_summoningTableCount > 0) {
        m_summoningTables = new C2DArray[static_cast<size_t>(m_summoningTableCount)];
        for (int row = 0; row < m_summoningTableCount; ++row)
            m_summoningTables[row].Load(CResRef(m_summoningTableNames.GetAtPoint(CPoint(0, row))));
    }

    // Row 0 of the kit list is the plain class and has no ability table.
    for (int row = 1; row < m_kitList.m_rowCount && row <= KIT_ABILITY_TABLE_SLOTS; ++row) {
        C2DArray* table = new C2DArray();
        table->Load(CResRef(m_kitList.GetAtPoint(CPoint(KITLIST_ABILITIES, row))));
        // Row 1 goes to slot 0 and row 256 to slot 255, the last one; later rows get no table.
        m_kitAbilityTables[row - 1] = table;
    }

    C2DArray damageTypes;
    damageTypes.Load(CResRef(DAMAGETYPES));
    ReadDamageTypes(damageTypes, m_damageTypeStrrefs, m_damageTypeSounds);
    ReadDamageTypeOverrides(damageTypes, m_damageTypeImpacts, m_damageTypeParticles);

    C2DArray speech;
    speech.Load(CResRef(SPEECH));
    ReadSpeechTable(speech, m_speechFirst, m_speechCount);
}

// The result points at the member itself, so a later campaign switch changes what it shows. Kit
// ability and summoning tables are not in TABLE_MEMBERS and are not found here.
const C2DArray* CRuleTables::FindTable(const CString& name) const {
    for (const CTableMember& member : TABLE_MEMBERS)
        if (member.name->CompareNoCase(name) == 0) return &(this->*member.table);
    return nullptr;
}

const CAIIdList* CRuleTables::FindList(const CString& name) const {
    for (const CListMember& member : LIST_MEMBERS)
        if (member.name->CompareNoCase(name) == 0) return &(this->*member.list);
    return nullptr;
}

int CRuleTables::SetCampaign(CString campaign) {
    // Tested before the first load, so a refused campaign changes nothing. A description cell that
    // spells out the default value is refused too.
    if (m_campaign.GetAt(DESCRIPTION, campaign) == m_campaign.m_defaultValue) return 0;
    C2DArray::CSharedLoads shared;
    for (const CCampaignTable& entry : CAMPAIGN_TABLES) {
        // The reference stays good during the loads because m_campaign is not among the replaced
        // tables. A default cell loads the table's own name instead of being skipped; otherwise a
        // switch straight from one campaign to another would leave the first one's table in place.
        const CString& cell = m_campaign.GetAt(entry.column, campaign);
        const CResRef name = cell != m_campaign.m_defaultValue ? CResRef(cell) : CResRef(entry.column);
        (this->*entry.table).Load(name);
    }
    if (m_pGame != nullptr) {
        // The loop has already loaded m_startAreaFile from this column; the game object is given
        // the table's name separately.
        const CString& cell = m_campaign.GetAt(START_AREA_COLUMN, campaign);
        m_pGame->SetStartArea2DA(cell != m_campaign.m_defaultValue ? cell : CString(START_AREA_TABLE));
    }
    return 1;
}

void CRuleTables::UnsetCampaign() {
    C2DArray::CSharedLoads shared;
    for (const CCampaignTable& entry : CAMPAIGN_TABLES)
        (this->*entry.table).Load(CResRef(entry.column));
    // Only a flag of exactly 1 selects the arena table. The registry's own m_startAreaFile has
    // been loaded from STARTARE in either case, so in an arena campaign the two differ.
    if (m_pGame != nullptr)
        m_pGame->SetStartArea2DA(m_pGame->m_bArenaCampaign == 1 ? ARENA_START_AREA_TABLE : START_AREA_TABLE);
}
