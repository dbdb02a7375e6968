// Campaigns and the expansion's add-in areas: the areas of an add-in table merged into a world
// map once, with their own links and the links into them from areas the map has; the moves of a
// running party onto another world map or into another campaign; the campaign's icon, start
// party table and whether a new game may import a party.
#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "app/ccachestatus.h"
#include "app/ckorvanquorin.h"
#include "creature/objcreature.h"
#include "game/vangame.h"
#include "net/QuNetwork.h"
#include "net/cmessageai.h"
#include "object/cgameaibase.h"
#include "rules/c2darray.h"
#include "script/caiaction.h"
#include "script/caiscript.h"

namespace {

// Area record fields an add-in row fills.
constexpr size_t AREA_NAME = 0x00;
constexpr size_t AREA_TEXT = 0x10;
constexpr size_t AREA_FLAGS = 0x30;
constexpr size_t AREA_ICON = 0x34;
constexpr size_t AREA_X = 0x38;
constexpr size_t AREA_Y = 0x3C;
constexpr size_t AREA_CAPTION = 0x40;
constexpr size_t AREA_TOOLTIP = 0x44;
// Link record fields a link row fills.
constexpr size_t LINK_DESTINATION = 0x00;
// The entry name may fill 32 bytes, 0x04 to 0x23, and so ends right where LINK_TIME starts.
constexpr size_t LINK_ENTRY = 0x04;
constexpr size_t LINK_TIME = 0x24;
constexpr size_t LINK_NUMBER = 0x28;
constexpr size_t LINK_ENCOUNTERS = 0x2C;
constexpr size_t LINK_PROBABILITY = 0x54;
// This column belongs to the area table, not the link table: its cell names the link table of that
// row.
constexpr int LINK_TABLE_COLUMN = 8;

// Writes the value low byte first on every platform: 0x01020304 becomes 04 03 02 01. The caller
// must leave four bytes of room at the offset.
void Poke32(std::vector<uint8_t>& record, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        record[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

// A cell starting with '*' means not given and leaves the field as it was. Longer text is cut to
// the field size. No terminator is written, so text of full length has none and shorter text
// leaves the remaining bytes unchanged.
void PokeText(std::vector<uint8_t>& record, size_t at, size_t size, const CString& text) {
    if (!text.IsEmpty() && text[0] == '*') return;
    std::memcpy(record.data() + at, static_cast<const char*>(text), std::min<size_t>(size, text.GetLength()));
}

// Text that does not start with a number, such as "****", gives 0, so a missing cell and a written
// 0 look the same to the callers.
int32_t Number(const C2DArray& table, int column, int row) {
    return static_cast<int32_t>(std::strtol(table.GetAtPoint(CPoint(column, row)), nullptr, 10));
}

// One link record from a link table row.
CWorldMap::CWorldMapLinks MakeLink(const C2DArray& table, int row, const CWorldMap& map, uint32_t mapIndex) {
    // Destination, travel time and probability are kept twice, as a field and as bytes of
    // m_record. A change to one must be made to the other, or the two disagree.
    CWorldMap::CWorldMapLinks link;
    // The name is looked up in the map as it stands now: the area of the row being merged is added
    // only after its links are made.
    const int destination = map.GetAreaNumber(mapIndex, table.GetAtPoint(CPoint(0, row)));
    link.m_destination = static_cast<uint32_t>(destination);
    Poke32(link.m_record, LINK_DESTINATION, link.m_destination);
    Poke32(link.m_record, LINK_NUMBER, static_cast<uint32_t>(Number(table, 1, row)));
    PokeText(link.m_record, LINK_ENTRY, 32, table.GetAtPoint(CPoint(2, row)));
    link.m_travelTime = static_cast<uint32_t>(Number(table, 3, row));
    Poke32(link.m_record, LINK_TIME, link.m_travelTime);
    link.m_encounterProbability = static_cast<uint32_t>(Number(table, 4, row));
    Poke32(link.m_record, LINK_PROBABILITY, link.m_encounterProbability);
    // The fifth encounter area is in column 10, not 9. It is written at 0x2C + 8 * 4 = 0x4C and
    // ends at 0x54, where the probability begins.
    const int columns[CWorldMap::ENCOUNTER_AREAS] = {5, 6, 7, 8, 10};
    for (int i = 0; i < CWorldMap::ENCOUNTER_AREAS; ++i) {
        const CString& cell = table.GetAtPoint(CPoint(columns[i], row));
        PokeText(link.m_record, LINK_ENCOUNTERS + 8 * static_cast<size_t>(i), 8, cell);
        if (!cell.IsEmpty() && cell[0] != '*') link.m_encounterArea[i] = CResRef(cell);
    }
    return link;
}

// The game script slot a campaign's world script takes.
constexpr int16_t CAMPAIGN_WORLD_SCRIPT_SLOT = 7;
// A party moving onto another map faces any of the 16 directions.
constexpr int FACINGS = 16;
// The loading pictures of the expansion.
constexpr uint8_t EXPANSION_LOADING_SCREENS = 16;

// Takes over the message: it is queued when the application exists and deleted otherwise, so
// callers must not touch it afterwards.
void PostCampaignMessage(CMessage* message) {
    if (g_pKorvanQuorin != nullptr)
        g_pKorvanQuorin->m_cMessageHandler.AddMessage(message, 0);
    else
        delete message;
}

// A campaign table cell, or empty when it is the table's default value (not given).
CString CampaignCell(const C2DArray& table, const char* column, const CString& campaign) {
    // A row that spells out the default value also counts as not given.
    const CString& cell = table.GetAt(column, campaign);
    return cell == table.m_defaultValue ? CString() : cell;
}

} // namespace

void CVanGame::SetStartParty2DA(CString name) { m_ruleTables.m_zkrStartParty.Load(CResRef(name)); }

// An active campaign decides alone: without an ICON cell it gives 0 and the two flags are not
// consulted. Otherwise the expansion flag, 1, comes before the arena flag, 2.
int CVanGame::GetCampaignIcon() const {
    if (m_bCampaignActive != 0) {
        const CString cell = CampaignCell(m_ruleTables.m_campaign, "ICON", m_sCurrentCampaign);
        return cell.IsEmpty() ? 0 : static_cast<int>(std::strtol(cell, nullptr, 10));
    }
    if (m_bExpansionCampaign != 0) return 1;
    return m_bArenaCampaign != 0 ? 2 : 0;
}

bool CVanGame::GetCanImportSavedGames() const {
    if (m_bExpansionCampaign == 1 || m_bArenaCampaign == 1) return true;
    // A campaign name is enough here, whether or not m_bCampaignActive is set.
    return !m_sCurrentCampaign.IsEmpty() || CQuorin::ENGINE_MODE == 1 || CQuorin::ENGINE_MODE == 2;
}

// Sets the new world map, then queues the journey as actions for each member found. The members
// are not moved by this call itself.
void CVanGame::MoveToExpansionMap(CString worldMap, CString area, CPoint point) {
    m_worldMap.SetResRef(CResRef(worldMap));
    SelectAll(0);
    bool first = true;
    for (int slot = 0; slot < m_nCharacters && slot < MAX_PARTY; ++slot) {
        CGameSprite* member = CGameSprite::FindByHandle(m_characterPortraits[slot]);
        if (member == nullptr) continue;
        // The notice to the server and the cutscene actions go out once, with the first member
        // found, which need not be slot 0 when a handle no longer resolves.
        if (first && g_pKorvanQuorin != nullptr)
            g_pKorvanQuorin->m_cKorvanMessage.SendLeaveAreaLuaPanicToServer(point, 8, area, CString());
        const int32_t id = member->m_id;
        PostCampaignMessage(new CMessageAddAction(CAIAction(CAIAction::NO_ACTION, CPoint(0, 0), 0, 0), id, id));
        if (first)
            PostCampaignMessage(
                new CMessageInsertAction(CAIAction(CAIAction::STARTCUTSCENEMODE, CPoint(0, 0), 0, 0), id, id));
        // With a 15-bit rand() the shift leaves 0 to 15 (32767 >> 11 is 15), one value for each
        // facing. The remainder keeps the result in range where rand() returns larger numbers.
        CAIAction leave(CAIAction::LEAVEAREALUA, point, (std::rand() >> 11) % FACINGS, 0);
        leave.m_string1 = area;
        PostCampaignMessage(new CMessageInsertAction(leave, id, id));
        if (first)
            PostCampaignMessage(
                new CMessageInsertAction(CAIAction(CAIAction::ENDCUTSCENEMODE, CPoint(0, 0), 0, 0), id, id));
        first = false;
    }
    // LoadArea takes its random loading picture as rand() % this count, so from here on it draws 0
    // to 15.
    CCacheStatus::NUM_RANDOM_SCREENS = EXPANSION_LOADING_SCREENS;
}

void CVanGame::MoveToCampaign(CString name) {
    // A refused name ends the move before the map, the scripts or the members are touched.
    if (!SetCampaign(name)) return;
    const C2DArray& campaigns = m_ruleTables.m_campaign;
    CResRef startArea;
    CPoint startPoint;
    m_ruleTables.GetStartArea(startArea, startPoint);
    MoveToExpansionMap(CampaignCell(campaigns, "WORLDMAP", name), startArea.GetResRefStr(), startPoint);
    const CString script = CampaignCell(campaigns, "WORLDSCRIPT", name);
    CGameObject* object = nullptr;
    // An empty WORLDSCRIPT cell leaves the script in that slot alone. The game is reached through
    // its object id, and the cast checks that the object can hold scripts.
    if (!script.IsEmpty() && CGameObjectArray::GetShare(m_gameObjectId, &object) == CGameObjectArray::SUCCESS)
        if (auto* game = dynamic_cast<CGameAIBase*>(object))
            game->SetScript(CAMPAIGN_WORLD_SCRIPT_SLOT, new CAIScript(CResRef(script), 0));
    // A lookup that returns its table's default found no entry for the member, who then keeps the
    // present dialogue.
    const CString& noDialog = m_ruleTables.m_postDialog.m_defaultValue;
    const CString& noBanter = m_ruleTables.m_interactionDialog.m_defaultValue;
    for (int slot = 0; slot < m_nCharacters && slot < MAX_PARTY; ++slot) {
        CGameSprite* member = CGameSprite::FindByHandle(m_characterPortraits[slot]);
        if (member == nullptr) continue;
        // The name may fill its whole array without a terminator, so the length is bounded by the
        // array size.
        const CString scriptName(member->m_scriptName,
                                 static_cast<int>(strnlen(member->m_scriptName, sizeof member->m_scriptName)));
        const CString dialog = m_ruleTables.GetPostDialogFile(scriptName);
        if (dialog != noDialog) member->m_dialog = CResRef(dialog);
        const CString banter = m_ruleTables.GetBanterDialogFile(scriptName);
        if (banter != noBanter) member->m_secondDialog = CResRef(banter);
        const CString dream = m_ruleTables.GetDreamFile(scriptName);
        if (dream != noDialog) {
            // The member's old dream script is freed only when a new one replaces it.
            delete member->m_dreamScript;
            member->m_dreamScript = new CAIScript(CResRef(dream), 0);
        }
    }
}

// Here mode is the index of the world map that receives the areas. Each table row becomes one area
// record with its links, and a row that fails the link check is skipped without stopping the
// others.
void CVanGame::IntegrateAddInAreas(int mode, const CString& tableName) {
    const uint32_t map = static_cast<uint32_t>(mode);
    C2DArray table;
    table.Load(CResRef(tableName));
    if (table.m_rowCount <= 0) {
        SDL_Log("No add-in areas: the table %s is missing or empty", static_cast<const char*>(tableName));
        return;
    }
    for (int row = 0; row < table.m_rowCount; ++row) {
        CWorldMap::CWorldMapArea area;
        const CString name = table.GetAtPoint(CPoint(0, row));
        area.m_resArea = CResRef(name);
        area.m_resArea.GetResRef(area.m_record.data() + AREA_NAME);
        PokeText(area.m_record, AREA_TEXT, 32, table.GetAtPoint(CPoint(1, row)));
        area.m_flags = static_cast<uint32_t>(Number(table, 2, row));
        Poke32(area.m_record, AREA_FLAGS, area.m_flags);
        Poke32(area.m_record, AREA_ICON, static_cast<uint32_t>(Number(table, 3, row)));
        area.m_x = Number(table, 4, row);
        area.m_y = Number(table, 5, row);
        Poke32(area.m_record, AREA_X, static_cast<uint32_t>(area.m_x));
        Poke32(area.m_record, AREA_Y, static_cast<uint32_t>(area.m_y));
        Poke32(area.m_record, AREA_CAPTION, static_cast<uint32_t>(Number(table, 6, row)));
        Poke32(area.m_record, AREA_TOOLTIP, static_cast<uint32_t>(Number(table, 7, row)));
        // Negative counts become 0 before the cast; otherwise -1 would turn into 4294967295 links.
        area.m_linkCount[CWorldMap::DIRECTION_NORTH] = static_cast<uint32_t>(std::max(0, Number(table, 9, row)));
        area.m_linkCount[CWorldMap::DIRECTION_EAST] = static_cast<uint32_t>(std::max(0, Number(table, 10, row)));
        area.m_linkCount[CWorldMap::DIRECTION_SOUTH] = static_cast<uint32_t>(std::max(0, Number(table, 11, row)));
        area.m_linkCount[CWorldMap::DIRECTION_WEST] = static_cast<uint32_t>(std::max(0, Number(table, 12, row)));
        const int inboundCount = std::max(0, Number(table, 13, row));
        // The sum is 64 bits wide because four large counts could wrap in 32 bits and slip past
        // the row check below.
        uint64_t own = 0;
        for (uint32_t count : area.m_linkCount)
            own += count;
        std::vector<CWorldMap::CWorldMapLinks> links;
        std::vector<CWorldMap::CWorldMapLinks> inbound;
        // A row without any links never loads a link table, so its link table cell does not
        // matter.
        if (own + static_cast<uint64_t>(inboundCount) > 0) {
            C2DArray linkTable;
            linkTable.Load(CResRef(table.GetAtPoint(CPoint(LINK_TABLE_COLUMN, row))));
            // Rows the link table does not have would read as its default value: such an area
            // is left out rather than given links to nowhere.
            if (own + static_cast<uint64_t>(inboundCount) >
                static_cast<uint64_t>(std::max<int16_t>(0, linkTable.m_rowCount))) {
                SDL_Log("Add-in area %s left out: its link table has too few rows", static_cast<const char*>(name));
                continue;
            }
            // The area's own links take the first rows and the inbound ones follow. Counts of 2,
            // 1, 0 and 1 with 2 inbound use rows 0 to 3 and then 4 to 5, so the table needs at
            // least 6 rows.
            for (int i = 0; i < static_cast<int>(own); ++i)
                links.push_back(MakeLink(linkTable, i, m_worldMap, map));
            for (int i = 0; i < inboundCount; ++i)
                inbound.push_back(MakeLink(linkTable, static_cast<int>(own) + i, m_worldMap, map));
        }
        m_worldMap.AddArea(map, area, links, inbound);
    }
    // Set even when some rows were left out; a missing or empty table returns earlier and leaves
    // the flag as it was.
    m_bAddInAreasIntegrated = 1;
}
