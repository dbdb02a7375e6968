// The game file "KORVAN.gam": the session's clock, party and kept creatures with their creature
// images, the game-wide variables, the journal, the familiars and the stored party locations,
// written by CVanGame::Marshal and read back by CVanGame::Unmarshal through ParseSavedGame, the
// bounded reader that checks every offset and count against the file first.
#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <lua.hpp>
#include <vector>

#include "app/QuorinLua.h"
#include "app/ccachestatus.h"
#include "app/ckorvanquorin.h"
#include "area/cgamearea.h"
#include "core/ByteReader.h"
#include "core/QuDimm.h"
#include "creature/ccreaturefile.h"
#include "creature/objcreature.h"
#include "game/csavedgame.h"
#include "game/vangame.h"
#include "net/QuNetwork.h"
#include "screens/vanscreenworld.h"
#include "screens/vanscreenworldmap.h"

namespace {

constexpr uint32_t GAME_FILE_TYPE = 1013;
// Bare name without extension, because dimmWriteResourceWithData takes the type as a separate
// argument. The loading code has its own constant of the same name that holds the full
// "KORVAN.gam", so the two are not interchangeable.
constexpr const char* GAME_FILE_NAME = "KORVAN";
// The alignment codes of the nine default familiars, in the block's order.
constexpr uint8_t FAMILIAR_ALIGNMENT_CODES[CSavedGameFamiliars::ALIGNMENTS] = {0x11, 0x12, 0x13, 0x21, 0x22,
                                                                               0x23, 0x31, 0x32, 0x33};

// Long saves keep the music playing between creatures.
void KeepMusicGoing() {
    if (g_pKorvanQuorin != nullptr)
        if (CSoundMixer* mixer = g_pKorvanQuorin->GetSoundMixer()) mixer->UpdateMusic();
}

void Append(std::vector<uint8_t>& out, const void* data, size_t size) {
    const auto* bytes = static_cast<const uint8_t*>(data);
    out.insert(out.end(), bytes, bytes + size);
}

// Low byte first whatever the machine's own byte order: 0x1234 goes out as 34 12. PutU32 follows
// the same order, and the 64-bit value in PutVariable is made of two such halves, low half first.
void PutU16(std::vector<uint8_t>& out, uint16_t value) {
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

void PutU32(std::vector<uint8_t>& out, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// Written field by field rather than as one memory block, so padding inside CVariable never
// reaches the file. The order and widths here must stay in step with ReadVariable and with
// SAVED_GAME_VARIABLE_SIZE; a field added in one place alone would shift each later record in the
// block.
void PutVariable(std::vector<uint8_t>& out, const CVariable& variable) {
    Append(out, variable.m_name, sizeof variable.m_name);
    PutU16(out, variable.m_wValue1);
    PutU16(out, variable.m_wValue2);
    PutU32(out, static_cast<uint32_t>(variable.m_dwValue));
    PutU32(out, static_cast<uint32_t>(variable.m_intValue));
    // The double travels as its raw bits, copied with memcpy so that nothing is rounded or
    // converted. 1.0, whose bits are 0x3FF0000000000000, is written as the word 0 followed by the
    // word 0x3FF00000.
    uint64_t bits = 0;
    std::memcpy(&bits, &variable.m_floatValue, sizeof bits);
    PutU32(out, static_cast<uint32_t>(bits));
    PutU32(out, static_cast<uint32_t>(bits >> 32));
    Append(out, variable.m_stringValue, sizeof variable.m_stringValue);
}

// Mirror of PutVariable. The name is taken as raw bytes and may fill its field without a
// terminator; UnmarshalImage bounds it before the variable is entered.
CVariable ReadVariable(CByteReader& in) {
    CVariable variable;
    in.Read(variable.m_name, sizeof variable.m_name);
    variable.m_wValue1 = in.U16();
    variable.m_wValue2 = in.U16();
    variable.m_dwValue = static_cast<int32_t>(in.U32());
    variable.m_intValue = static_cast<int32_t>(in.U32());
    const uint64_t bits = in.U64();
    std::memcpy(&variable.m_floatValue, &bits, sizeof bits);
    in.Read(variable.m_stringValue, sizeof variable.m_stringValue);
    return variable;
}

// The parameter is a reference to an array of exactly eight bytes, so a field of another size does
// not compile. The field is zeroed first, which keeps old bytes from standing behind a shorter
// name.
void PutResRef(uint8_t (&field)[8], const CResRef& name) {
    std::memset(field, 0, sizeof field);
    name.GetResRef(field);
}

// A name of the full eight characters has no terminator in the file; the ninth byte of the local
// buffer supplies it.
CResRef FieldResRef(const uint8_t* field) {
    char text[9] = {};
    std::memcpy(text, field, 8);
    return CResRef(text);
}

// The length is found by hand because a text that fills its field has no zero at the end. The scan
// stops at the first zero or at size, whichever comes first: "GATE" in a longer zero-padded field
// gives four characters.
CString FieldText(const char* field, size_t size) {
    size_t length = 0;
    while (length < size && field[length] != 0)
        ++length;
    return CString(field, static_cast<int>(length));
}

// A Lua global read as a number; a missing one, or one that is no number, reads as 0.
double LuaNumber(const char* name, const char* field) {
    if (g_lua == nullptr) return 0;
    lua_getglobal(g_lua, name);
    double value = 0;
    // Without a field name the global itself is the number. With one, the global has to be a
    // table; if it is not, value stays 0 and nothing is looked up in it.
    if (field == nullptr) {
        value = lua_tonumber(g_lua, -1);
    } else if (lua_istable(g_lua, -1)) {
        lua_getfield(g_lua, -1, field);
        value = lua_tonumber(g_lua, -1);
        lua_pop(g_lua, 1);
    }
    // Takes off the global pushed at the start. Together with the pop inside the table branch,
    // both paths leave the Lua stack at the height they found it.
    lua_pop(g_lua, 1);
    return value;
}

// Counterpart of LuaNumber. Without a field it sets a plain global; with one it sets an entry of a
// global table, leaving the table's other entries alone. It does nothing while no Lua state
// exists.
void SetLuaNumber(const char* name, const char* field, int value) {
    if (g_lua == nullptr) return;
    if (field == nullptr) {
        lua_pushinteger(g_lua, value);
        lua_setglobal(g_lua, name);
        return;
    }
    lua_getglobal(g_lua, name);
    // A global that is missing or is no table is replaced by a new one. The table is pushed twice
    // because lua_setglobal consumes one copy, and the other must remain for the lua_setfield
    // below.
    if (!lua_istable(g_lua, -1)) {
        lua_pop(g_lua, 1);
        lua_newtable(g_lua);
        lua_pushvalue(g_lua, -1);
        lua_setglobal(g_lua, name);
    }
    lua_pushinteger(g_lua, value);
    // Index -2 is the table, under the number just pushed. lua_setfield pops the number, so only
    // the table is left for the final pop.
    lua_setfield(g_lua, -2, field);
    lua_pop(g_lua, 1);
}

// Reads count records of size bytes from offset, each handed to read; false when they do not
// lie inside the file.
template <class Read> bool ReadBlock(const CByteReader& file, uint32_t offset, uint32_t count, size_t size, Read read) {
    // An empty block passes without its offset being looked at, so a header may carry any offset
    // beside a count of zero.
    if (count == 0) return true;
    // Dividing first keeps the product from wrapping where size_t is 32 bits. For a file of 1000
    // bytes and records of 100, a count of 11 is refused by the first test, before anything is
    // multiplied.
    if (count > file.Size() / size || !file.Contains(offset, static_cast<size_t>(count) * size)) return false;
    // The reader is confined to this block. Each call of read has to consume exactly size bytes,
    // since the next record starts wherever the last call stopped.
    CByteReader in(file.Data() + offset, static_cast<size_t>(count) * size);
    for (uint32_t i = 0; i < count; ++i)
        read(in);
    return in.Ok();
}

bool ReadCreatures(const CByteReader& file, uint32_t offset, uint32_t count,
                   std::vector<CSavedGameImage::CCreature>& out) {
    // Only the fixed-size records are taken here. The creature images they point to lie elsewhere
    // in the file and are fetched by ReadImages, which must run afterwards on the same list.
    return ReadBlock(file, offset, count, sizeof(CSavedGamePartyCreature), [&](CByteReader& in) {
        CSavedGameImage::CCreature creature;
        in.Read(&creature.m_record, sizeof creature.m_record);
        out.push_back(std::move(creature));
    });
}

// Each record's creature image, when it has one, must lie inside the file.
bool ReadImages(const CByteReader& file, std::vector<CSavedGameImage::CCreature>& creatures) {
    for (CSavedGameImage::CCreature& creature : creatures) {
        const uint32_t offset = creature.m_record.m_creatureOffset;
        const uint32_t size = creature.m_record.m_creatureSize;
        // A zero offset or a zero size means the record has no image. That is no error: m_image
        // stays empty, and UnmarshalCreature decides from that and from the record's name what to
        // build.
        if (offset == 0 || size == 0) continue;
        if (!file.Contains(offset, size)) return false;
        creature.m_image.assign(file.Data() + offset, file.Data() + offset + size);
    }
    return true;
}

bool ReadLocations(const CByteReader& file, uint32_t offset, uint32_t count,
                   std::vector<CSavedGameStoredLocation>& out) {
    // An offset of zero counts as no locations even when the count is not zero. The creature
    // blocks differ here, as for them the count alone decides.
    if (offset == 0 || count == 0) return true;
    return ReadBlock(file, offset, count, CSavedGameStoredLocation::SIZE, [&](CByteReader& in) {
        CSavedGameStoredLocation location{};
        in.Read(&location, sizeof location);
        out.push_back(location);
    });
}

} // namespace

// Reads the header and nothing behind it, which lets GetWorldmapName look at a save without
// parsing its blocks. The bytes go into a local header first, so out is untouched when the result
// is false. Passing here says nothing about the offsets and counts in the header;
// ParseSavedGameBlocks tests those.
bool PeekSavedGameHeader(const uint8_t* data, size_t size, CSavedGameHeader& out) {
    CByteReader in(data, size);
    CSavedGameHeader header{};
    if (!in.Read(&header, sizeof header)) return false;
    // The version tag directly follows the four signature letters and has no terminator, hence the
    // explicit length. Three versions are accepted, though MarshalGameFile writes just two of
    // them.
    const CString version(header.m_signature + 4, 4);
    if (std::memcmp(header.m_signature, CSavedGameHeader::SIGNATURE, 4) != 0 ||
        (version != CSavedGameHeader::VERSION && version != CSavedGameHeader::VERSION_EXPANSION &&
         version != CSavedGameHeader::VERSION_OLD))
        return false;
    out = header;
    return true;
}

// Signature and version are tested here, the blocks in ParseSavedGameBlocks. On failure error
// points to a string literal, so the caller may keep the pointer after the file's bytes are gone.
// On success it is null.
bool ParseSavedGame(const uint8_t* data, size_t size, CSavedGameImage& out, const char*& error) {
    out = CSavedGameImage();
    error = nullptr;
    if (data == nullptr || size < CSavedGameHeader::SIZE) {
        error = "the file is shorter than its header";
        return false;
    }
    if (!PeekSavedGameHeader(data, size, out.m_header)) {
        error = "it is no game file (signature)";
        return false;
    }
    return ParseSavedGameBlocks(data, size, out, error);
}

// Does not look at the signature or version. It resets out, so the header is copied in again even
// when ParseSavedGame has already filled it. After a failure out may hold the blocks read so far,
// and callers must go by the result before using it.
bool ParseSavedGameBlocks(const uint8_t* data, size_t size, CSavedGameImage& out, const char*& error) {
    out = CSavedGameImage();
    error = nullptr;
    if (data == nullptr || size < CSavedGameHeader::SIZE) {
        error = "the file is shorter than its header";
        return false;
    }
    std::memcpy(&out.m_header, data, sizeof out.m_header);
    const CSavedGameHeader& header = out.m_header;
    const CByteReader file(data, size);
    // UnmarshalImage uses the record number directly as an index into m_characterFixedOrder, so
    // this limit is what keeps that write inside the array.
    if (header.m_partyCount > SAVED_GAME_MAX_PARTY) {
        error = "it holds more than six party members";
        return false;
    }
    if (!ReadCreatures(file, header.m_partyOffset, header.m_partyCount, out.m_party) ||
        !ReadImages(file, out.m_party)) {
        error = "a party record or creature lies outside the file";
        return false;
    }
    if (!ReadCreatures(file, header.m_globalOffset, header.m_globalCount, out.m_globals) ||
        !ReadImages(file, out.m_globals)) {
        error = "a non-party record or creature lies outside the file";
        return false;
    }
    // Here the offset decides: zero means no variables, whatever the count says. MarshalGameFile
    // relies on this and leaves both fields at zero when it has none to write.
    if (header.m_variableOffset != 0 &&
        !ReadBlock(file, header.m_variableOffset, header.m_variableCount, SAVED_GAME_VARIABLE_SIZE,
                   [&](CByteReader& in) { out.m_variables.push_back(ReadVariable(in)); })) {
        error = "the variables lie outside the file";
        return false;
    }
    // The journal goes by its count, because the writer sets the offset even for an empty journal.
    // As in ReadBlock, the count is compared with the file size before it is multiplied.
    if (header.m_journalCount != 0) {
        if (header.m_journalCount > size / CSavedGameJournalEntry::SIZE ||
            !file.Contains(header.m_journalOffset, size_t{header.m_journalCount} * CSavedGameJournalEntry::SIZE) ||
            !CGameJournal::ReadRecords(data + header.m_journalOffset,
                                       size_t{header.m_journalCount} * CSavedGameJournalEntry::SIZE, out.m_journal)) {
            error = "the journal lies outside the file";
            return false;
        }
    }
    if (header.m_familiarOffset != 0) {
        if (!file.Contains(header.m_familiarOffset, CSavedGameFamiliars::SIZE)) {
            error = "the familiar block lies outside the file";
            return false;
        }
        std::memcpy(&out.m_familiars, data + header.m_familiarOffset, CSavedGameFamiliars::SIZE);
        out.m_bFamiliars = true;
        // The counts of all lists are added in 64 bits, so large 32-bit counts cannot wrap to a
        // small total. Each name takes 8 bytes: a file of 4000 bytes can hold at most 500, and a
        // larger total is refused before the multiplication.
        uint64_t total = 0;
        for (int list = 0; list < CSavedGameFamiliars::LISTS; ++list)
            total += out.m_familiars.m_extraCounts[list];
        if (total != 0 && (total > size / 8 || !file.Contains(out.m_familiars.m_extraOffset, total * 8))) {
            error = "the familiar names lie outside the file";
            return false;
        }
        const uint8_t* name = data + out.m_familiars.m_extraOffset;
        // The names lie end to end, list after list, and the pointer runs on through both loops
        // without being reset. With counts 2, 0 and 1, names 0 and 1 go to list 0, list 1 stays
        // empty and name 2 goes to list 2.
        for (int list = 0; list < CSavedGameFamiliars::LISTS; ++list) {
            for (uint32_t i = 0; i < out.m_familiars.m_extraCounts[list]; ++i, name += 8) {
                std::array<uint8_t, 8> entry{};
                std::memcpy(entry.data(), name, 8);
                out.m_familiarExtras[list].push_back(entry);
            }
        }
    }
    if (!ReadLocations(file, header.m_locationOffset, header.m_locationCount, out.m_locations) ||
        !ReadLocations(file, header.m_pocketPlaneOffset, header.m_pocketPlaneCount, out.m_pocketPlane)) {
        error = "a stored location lies outside the file";
        return false;
    }
    return true;
}

// Works in two passes: first the creatures, variables and journal are gathered and the header
// filled, then the blocks are appended and their offsets noted as the file grows. The result is
// false only when the variables cannot be marshalled, and out is then empty. ReloadGame and both
// Marshal overloads build on it, so a change of layout here needs its match in
// ParseSavedGameBlocks.
bool CVanGame::MarshalGameFile(std::vector<uint8_t>& out) {
    out.clear();
    CSavedGameHeader header{};
    std::memcpy(header.m_signature, CSavedGameHeader::SIGNATURE, 4);
    std::memcpy(header.m_signature + 4,
                m_bExpansionCampaign != 0 ? CSavedGameHeader::VERSION_EXPANSION : CSavedGameHeader::VERSION, 4);

    // The records and their images, party first in join order (packed), then the kept creatures.
    std::vector<SSavedGamePartyCreatureReferenceWrapper> party;
    std::vector<SSavedGamePartyCreatureReferenceWrapper> globals;
    const CGameArea* visible = GetVisibleArea();
    // Empty slots are skipped without leaving a gap: with handles 10, -1 and 12 in the first three
    // slots, creature 12 becomes record 1. A handle that finds no creature still takes a record,
    // because the entry is added before the lookup.
    for (int slot = 0; slot < MAX_PARTY; ++slot) {
        const int32_t id = m_characterFixedOrder[slot];
        if (id == -1) continue;
        party.emplace_back();
        CGameSprite* creature = CGameSprite::FindByHandle(id);
        if (creature == nullptr) continue;
        creature->Marshal(party.back(), 0);
        // The reader compares with the packed record index, so that is what is written.
        if (party.size() > 1 && visible != nullptr && creature->m_pArea == visible)
            header.m_visibleAreaRecord = static_cast<int16_t>(party.size() - 1);
        KeepMusicGoing();
    }
    // Kept creatures are written in list order. As with the party, the record is added before the
    // lookup, so the number of records equals the length of the list.
    for (POSITION pos = m_lstGlobalCreatures.GetHeadPosition(); pos != nullptr;) {
        globals.emplace_back();
        CGameSprite* creature = CGameSprite::FindByHandle(m_lstGlobalCreatures.GetNext(pos));
        if (creature != nullptr) creature->Marshal(globals.back(), 0);
        KeepMusicGoing();
    }
    std::vector<CVariable> variables;
    // The one failure that stops the save. It comes before anything is put into out.
    if (!m_variables.Marshal(variables)) return false;
    std::vector<CSavedGameJournalEntry> journal(m_cJournal.CountEntries());
    if (!journal.empty()) m_cJournal.Marshal(journal.data());

    // The file stores the clock in whole units of TIMESCALE_MSEC_PER_SEC. The remainder is
    // dropped, and a load multiplies back to the start of that unit.
    header.m_gameTime = m_worldTimer.m_gameTime / CTimerWorld::TIMESCALE_MSEC_PER_SEC;
    for (int i = 0; i < 5; ++i)
        header.m_quickFormations[i] = m_cGameSave.m_quickFormations[i];
    // The file wants the position of the current formation among the five quick ones, not its
    // code. Counting down lets the lowest match win: with codes 3, 5, 3, 1, 2 and current code 3,
    // the loop sets 2 and then 0. Without a match the value stays 0.
    header.m_curFormation = 0;
    for (int i = 4; i >= 0; --i)
        if (m_cGameSave.m_quickFormations[i] == m_cGameSave.m_curFormation)
            header.m_curFormation = static_cast<int16_t>(i);
    header.m_partyGold = static_cast<int32_t>(m_nPartyGold);
    CScreenWorld* world = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->GetEngineWorld() : nullptr;
    if (world != nullptr) header.m_weather = world->m_weather.Marshal();
    header.m_partyOffset = CSavedGameHeader::SIZE;
    header.m_partyCount = static_cast<uint32_t>(party.size());
    PutResRef(header.m_worldMapArea, m_currentWorldMapArea);
    header.m_worldMapLink = m_nCurrentWorldMapLink;
    header.m_journalCount = static_cast<uint32_t>(journal.size());
    header.m_reputation = m_nReputation;
    if (m_pGameAreaMaster != nullptr) PutResRef(header.m_masterArea, m_pGameAreaMaster->m_resRef);
    // Party AI, the sidebars and the map notes are stored as "off" bits, ground items and
    // highlighting as "on" bits. A zero word therefore means AI, sidebars and notes on, the other
    // two off. UnmarshalImage has to undo the same inversion bit by bit. Without a Lua state
    // LuaNumber gives 0, so both sidebars are then stored as hidden.
    if (m_bPartyAI == 0) header.m_interfaceFlags |= CSavedGameHeader::FLAG_PARTY_AI_OFF;
    if (LuaNumber("sidebarVisible", "LEFT") == 0) header.m_interfaceFlags |= CSavedGameHeader::FLAG_LEFT_SIDEBAR_HIDDEN;
    if (LuaNumber("sidebarVisible", "RIGHT") == 0)
        header.m_interfaceFlags |= CSavedGameHeader::FLAG_RIGHT_SIDEBAR_HIDDEN;
    if (m_bShowMapNotes == 0) header.m_interfaceFlags |= CSavedGameHeader::FLAG_MAP_NOTES_OFF;
    if (LuaNumber("groundItemsButtonToggle", nullptr) != 0)
        header.m_interfaceFlags |= CSavedGameHeader::FLAG_GROUND_ITEMS;
    if (LuaNumber("highlightButtonToggle", nullptr) != 0) header.m_interfaceFlags |= CSavedGameHeader::FLAG_HIGHLIGHT;
    // The order of the tests matters, since UnmarshalImage raises both flags for a started
    // expansion and "started" must win over "integrated". With neither flag set the file gets
    // EXPANSION_INTEGRATE, which makes the next load call IntegrateAddInAreas.
    header.m_expansionState = CQuorin::ENGINE_MODE == 0      ? CSavedGameHeader::EXPANSION_NONE
                              : m_bExpansionStarted != 0     ? CSavedGameHeader::EXPANSION_STARTED
                              : m_bAddInAreasIntegrated != 0 ? CSavedGameHeader::EXPANSION_INTEGRATED
                                                             : CSavedGameHeader::EXPANSION_INTEGRATE;
    header.m_realTime = m_nRealTime;
    header.m_zoomLevel = m_nZoomLevel;
    CScreenWorldMap* worldMap = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->GetEngineWorldMap() : nullptr;
    if (worldMap != nullptr) {
        PutResRef(header.m_encounterArea, worldMap->m_forcedEncounterArea);
        // The length is cut to the field. Shorter text is followed by the zeros of the
        // value-initialised header; text that fills the field has no terminator, which FieldText
        // allows for on reading.
        std::memcpy(header.m_encounterEntry, static_cast<const char*>(worldMap->m_forcedEncounterEntry),
                    std::min<size_t>(sizeof header.m_encounterEntry, worldMap->m_forcedEncounterEntry.GetLength()));
    }
    PutResRef(header.m_worldMap, m_worldMap.m_resRef);
    // Outside a campaign the field stays all zero. LoadGameFile reads that as an empty name and
    // leaves no campaign active.
    if (m_bCampaignActive != 0) PutResRef(header.m_campaign, CResRef(m_sCurrentCampaign));
    header.m_familiarOwner = m_nFamiliarSummonerSlot;

    // The blocks, each at the running end.
    std::vector<uint8_t>& file = out;
    // Reserves zeroed room for the header and the party records. The images then go behind them,
    // and the reserved parts are overwritten once their offsets are known.
    file.resize(CSavedGameHeader::SIZE + party.size() * sizeof(CSavedGamePartyCreature));
    // Appends each creature's image, notes its place in the record, then copies the record into
    // its reserved slot. recordAt is an offset and not a pointer because Append can reallocate the
    // vector; file.data() is asked for again after each append for the same reason. The records'
    // room must exist before the call.
    const auto putCreatures = [&file](std::vector<SSavedGamePartyCreatureReferenceWrapper>& list, size_t recordAt) {
        for (SSavedGamePartyCreatureReferenceWrapper& one : list) {
            if (!one.m_data.empty()) {
                one.m_record.m_creatureOffset = static_cast<uint32_t>(file.size());
                one.m_record.m_creatureSize = static_cast<uint32_t>(one.m_data.size());
                Append(file, one.m_data.data(), one.m_data.size());
            }
            std::memcpy(file.data() + recordAt, &one.m_record, sizeof one.m_record);
            recordAt += sizeof one.m_record;
        }
    };
    putCreatures(party, CSavedGameHeader::SIZE);
    header.m_globalOffset = static_cast<uint32_t>(file.size());
    header.m_globalCount = static_cast<uint32_t>(globals.size());
    // The start of the records is kept before the resize, as afterwards file.size() is already the
    // place of the first image.
    const size_t globalsAt = file.size();
    file.resize(file.size() + globals.size() * sizeof(CSavedGamePartyCreature));
    putCreatures(globals, globalsAt);
    if (!variables.empty()) {
        header.m_variableOffset = static_cast<uint32_t>(file.size());
        header.m_variableCount = static_cast<uint32_t>(variables.size());
        for (const CVariable& variable : variables)
            PutVariable(file, variable);
    }
    header.m_journalOffset = static_cast<uint32_t>(file.size());
    const std::vector<uint8_t> journalBytes = CGameJournal::WriteRecords(journal);
    Append(file, journalBytes.data(), journalBytes.size());

    // The familiar block is written even when there are no extra names, so a file from this writer
    // has a nonzero offset here. The rule-table defaults in UnmarshalImage serve files without the
    // block.
    header.m_familiarOffset = static_cast<uint32_t>(file.size());
    CSavedGameFamiliars familiars{};
    for (int i = 0; i < CSavedGameFamiliars::ALIGNMENTS; ++i)
        PutResRef(familiars.m_defaults[i], m_familiarResRefs[i]);
    // The block itself is not yet in the file, so its size is added to reach the first byte after
    // it, where the extra names begin. Nothing may be appended between the block and the names.
    familiars.m_extraOffset = static_cast<uint32_t>(file.size() + CSavedGameFamiliars::SIZE);
    // The two-level lists are flattened to alignment times FAMILIAR_LEVELS plus level. The names
    // below must go out in the same nesting, because the file holds only the counts to tell one
    // list's names from the next.
    for (int a = 0; a < FAMILIAR_ALIGNMENTS; ++a)
        for (int l = 0; l < FAMILIAR_LEVELS; ++l)
            familiars.m_extraCounts[a * FAMILIAR_LEVELS + l] = static_cast<uint32_t>(m_familiarExtras[a][l].size());
    Append(file, &familiars, sizeof familiars);
    for (int a = 0; a < FAMILIAR_ALIGNMENTS; ++a) {
        for (int l = 0; l < FAMILIAR_LEVELS; ++l) {
            for (const CResRef& name : m_familiarExtras[a][l]) {
                uint8_t field[8];
                PutResRef(field, name);
                Append(file, field, sizeof field);
            }
        }
    }
    // Sets the offset and count through references into the header. The offset is set for an empty
    // list as well; the reader then stops at the zero count.
    const auto putLocations = [&file](const std::vector<CPartyLocation>& list, uint32_t& offset, uint32_t& count) {
        offset = static_cast<uint32_t>(file.size());
        count = static_cast<uint32_t>(list.size());
        for (const CPartyLocation& location : list) {
            CSavedGameStoredLocation record{};
            PutResRef(record.m_area, location.m_area);
            record.m_x = static_cast<uint16_t>(location.m_pos.x);
            record.m_y = static_cast<uint16_t>(location.m_pos.y);
            Append(file, &record, sizeof record);
        }
    };
    putLocations(m_partyLocations, header.m_locationOffset, header.m_locationCount);
    putLocations(m_pocketPlaneLocations, header.m_pocketPlaneOffset, header.m_pocketPlaneCount);
    // The header goes in last, over the room reserved at the front, since its offsets and counts
    // were only settled while the blocks were appended.
    std::memcpy(file.data(), &header, sizeof header);
    return true;
}

// On success the caller owns the buffer, which comes from new[] and has to be released with
// delete[]. When the game file cannot be built, the result is false with a null pointer and a size
// of 0.
bool CVanGame::Marshal(uint8_t** data, int* size, uint8_t) {
    if (data == nullptr || size == nullptr) return false;
    *data = nullptr;
    *size = 0;
    std::vector<uint8_t> file;
    if (!MarshalGameFile(file)) return false;
    *data = new uint8_t[file.size()];
    std::memcpy(*data, file.data(), file.size());
    *size = static_cast<int>(file.size());
    return true;
}

bool CVanGame::Marshal(const CString& folder) {
    std::vector<uint8_t> file;
    if (!MarshalGameFile(file)) return false;
    return dimmWriteResourceWithData(folder, GAME_FILE_NAME, GAME_FILE_TYPE, file.data(),
                                     static_cast<unsigned int>(file.size()));
}

// Builds the sprite from a creature resource or from the image in the save, and leaves the rest of
// the record to the caller. A null result means there was nothing to build from or no handle was
// left; UnmarshalImage skips such a creature and carries on with the next.
CGameSprite* CVanGame::UnmarshalCreature(const CSavedGameImage::CCreature& saved, bool member) {
    const CSavedGamePartyCreature& record = saved.m_record;
    const CResRef name = FieldResRef(record.m_creatureResRef);
    const CString text = name.GetResRefStr();
    // A plain name means the creature is made fresh from that resource, even if the record also
    // has an image. An empty name or one starting with '*' sends it to the saved image.
    const bool fromResource = !text.IsEmpty() && text[0] != '*';
    CGameSprite* creature = nullptr;
    // Keeps the low four bits, so the facing is in the range 0 to 15: a stored 18 becomes 2.
    const uint16_t facing = static_cast<uint16_t>(record.m_facing & 0xF);
    if (fromResource) {
        CCreatureFile file(name);
        creature = new CGameSprite(static_cast<const uint8_t*>(file.GetData()), static_cast<int>(file.GetDataSize()), 0,
                                   0xFFFFFFFF, 0, 0, 0x7FFFFFFF, CPoint(-1, -1), facing, 1);
    } else if (!saved.m_image.empty() || member) {
        // m_bInUnmarshal is up only while a party member is being constructed. It is lowered again
        // directly after, so it does not reach the later Unmarshal call. A member is built even
        // from an empty image, whereas a kept creature without one is not.
        if (member) m_bInUnmarshal = 1;
        creature = new CGameSprite(saved.m_image.data(), static_cast<int>(saved.m_image.size()), 0, 0xFFFFFFFF, 0, 0,
                                   0x7FFFFFFF, CPoint(-1, -1), facing, 1);
        m_bInUnmarshal = 0;
    }
    if (creature == nullptr) return nullptr;
    // A handle of -1 shows that the sprite got no place in the object table. Nothing else can
    // reach it then, so it is deleted here.
    if (creature->m_id == -1) {
        SDL_Log("Saved creature %s not made: the object table is full", static_cast<const char*>(text));
        delete creature;
        return nullptr;
    }
    return creature;
}

// The cap depends on the state stored in the file, not on the running game's flags.
// EXPANSION_INTEGRATE takes the higher-stage constant EXPERIENCE_CAP_KV2, lower states take
// EXPERIENCE_CAP except EXPANSION_UNCAPPED, and later states have no cap. Experience is only ever
// lowered to the cap, never raised.
void CVanGame::CapExperience(CGameSprite& creature, uint32_t expansionState) const {
    uint32_t cap = 0;
    if (expansionState == CSavedGameHeader::EXPANSION_INTEGRATE)
        cap = CGameSprite::EXPERIENCE_CAP_KV2;
    else if (expansionState != CSavedGameHeader::EXPANSION_UNCAPPED &&
             expansionState < CSavedGameHeader::EXPANSION_INTEGRATE)
        cap = CGameSprite::EXPERIENCE_CAP;
    if (cap != 0 && creature.m_baseStats.m_xp > cap) creature.m_baseStats.m_xp = cap;
}

// Maps a creature's script name to its object handle in m_namedCreatures. It must run after the
// creature's Unmarshal, as UnmarshalImage does. The 33rd byte of the buffer ends a name that fills
// all 32, and creatures with no script name are not entered.
void CVanGame::EnterNamedCreature(const CGameSprite& creature) {
    char scriptName[33] = {};
    std::memcpy(scriptName, creature.m_scriptName, std::min<size_t>(32, sizeof creature.m_scriptName));
    if (scriptName[0] == 0) return;
    CVariable named;
    named.SetName(CString(scriptName));
    named.m_intValue = creature.m_id;
    m_namedCreatures.AddKey(named);
}

// Parses the bytes again even when LoadGameFile has just done so, because it takes raw data from
// NewGame as well. data must be writable: a successful load may change the expansion state in it.
// A failed parse leaves the game untouched, but a failure in UnmarshalImage can leave it half
// filled, and both callers then destroy it.
bool CVanGame::Unmarshal(uint8_t* data, int size, uint8_t progress) {
    CSavedGameImage image;
    const char* error = nullptr;
    if (size < 0 || !ParseSavedGame(data, static_cast<size_t>(size), image, error)) {
        SDL_Log("Saved game not read: %s", error != nullptr ? error : "no data");
        return false;
    }
    // The earlier value is put back rather than 0, since LoadGameFile and NewGame raise the flag
    // themselves and still need it after this call returns.
    const uint8_t wasLoading = m_bInLoadGame;
    m_bInLoadGame = 1;
    const bool read = UnmarshalImage(image, progress);
    m_bInLoadGame = wasLoading;
    // The state 4 goes into the caller's copy of the file, never into the bytes of a resource.
    if (read && image.m_header.m_expansionState == CSavedGameHeader::EXPANSION_INTEGRATE && data != nullptr)
        data[offsetof(CSavedGameHeader, m_expansionState)] = CSavedGameHeader::EXPANSION_INTEGRATED;
    return read;
}

// Applies a parsed save in dependent steps: clock and settings, variables, kept creatures, the
// master area, the party, then interface state, journal, familiars and locations. The only failure
// is a master area that does not load; variables and kept creatures are already in the game by
// then. Single creatures that cannot be made are skipped without failing the load.
bool CVanGame::UnmarshalImage(CSavedGameImage& image, uint8_t progress) {
    const CSavedGameHeader& header = image.m_header;
    const uint32_t state = header.m_expansionState;
    if (state == CSavedGameHeader::EXPANSION_INTEGRATED) m_bAddInAreasIntegrated = 1;
    // The flags are raised here and not lowered for other states, so this counts on a game that
    // InitGame has just set up.
    if (state == CSavedGameHeader::EXPANSION_STARTED) m_bExpansionStarted = m_bAddInAreasIntegrated = 1;
    CCacheStatus::NUM_RANDOM_SCREENS = state == CSavedGameHeader::EXPANSION_STARTED ? 16 : 6;

    m_worldTimer.m_gameTime = header.m_gameTime * CTimerWorld::TIMESCALE_MSEC_PER_SEC;
    m_worldTimer.CheckForTriggerEventPast();
    m_nRealTime = header.m_realTime;
    m_nZoomLevel = header.m_zoomLevel;
    m_bZoomEnabled = 1;
    for (int i = 0; i < 5; ++i)
        m_cGameSave.m_quickFormations[i] = header.m_quickFormations[i];
    // The file holds an index and the game wants the code at that index: index 2 with codes 1, 4,
    // 7, 3, 5 gives 7. An index outside 0 to 4 leaves the current formation alone.
    if (header.m_curFormation >= 0 && header.m_curFormation < 5)
        m_cGameSave.m_curFormation = header.m_quickFormations[header.m_curFormation];
    m_currentWorldMapArea = FieldResRef(header.m_worldMapArea);
    m_nCurrentWorldMapLink = header.m_worldMapLink;
    // Negative gold becomes 0 before the cast; -1 would otherwise turn into 4294967295.
    m_nPartyGold = static_cast<uint32_t>(std::max(0, header.m_partyGold));
    const uint8_t partyAI = (header.m_interfaceFlags & CSavedGameHeader::FLAG_PARTY_AI_OFF) != 0 ? 0 : 1;
    // Must be compared before m_bPartyAI is overwritten on the next line. The Lua button is
    // touched only when the setting really changes.
    if (partyAI != m_bPartyAI) SetLuaNumber("aiButtonToggle", nullptr, partyAI);
    m_bPartyAI = partyAI;
    m_bShowMapNotes = (header.m_interfaceFlags & CSavedGameHeader::FLAG_MAP_NOTES_OFF) != 0 ? 0 : 1;
    m_nReputation = static_cast<int16_t>(header.m_reputation);
    m_nFamiliarSummonerSlot = header.m_familiarOwner;

    CScreenWorldMap* worldMap = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->GetEngineWorldMap() : nullptr;
    if (worldMap != nullptr) {
        worldMap->m_forcedEncounterArea = FieldResRef(header.m_encounterArea);
        worldMap->m_forcedEncounterEntry = FieldText(header.m_encounterEntry, sizeof header.m_encounterEntry);
    }
    CScreenWorld* world = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->GetEngineWorld() : nullptr;
    if (world != nullptr) world->m_weather.Unmarshal(header.m_weather);
    const CResRef mapName = FieldResRef(header.m_worldMap);
    // A save without a usable map name keeps the one the caller chose before Unmarshal:
    // LoadGameFile works it out from the campaign or the expansion state, NewGame takes the
    // standard map.
    if (mapName.IsValid()) m_worldMap.SetResRef(mapName);

    for (CVariable& variable : image.m_variables) {
        // The name is held to 32 characters, terminated or not.
        variable.SetName(FieldText(variable.m_name, sizeof variable.m_name));
        CVariable copy = variable;
        std::memcpy(copy.m_stringValue, variable.m_stringValue, sizeof copy.m_stringValue);
        m_variables.AddKey(copy);
    }
    InitDifficulty();

    for (const CSavedGameImage::CCreature& saved : image.m_globals) {
        CGameSprite* creature = UnmarshalCreature(saved, false);
        if (creature == nullptr) continue;
        // Unmarshal takes a pointer to a record it may write to, so it gets a copy and the parsed
        // image stays as it was read.
        CSavedGamePartyCreature record = saved.m_record;
        creature->Unmarshal(&record, 0, 0);
        creature->SetResRef(FieldResRef(record.m_creatureResRef));
        m_lstGlobalCreatures.AddTail(creature->m_id);
        if (creature->GetAIType()->m_enemyAlly == CAIObjectType::EA_FAMILIAR) AddCharacterToFamiliars(creature->m_id);
        CapExperience(*creature, state);
        EnterNamedCreature(*creature);
    }

    const CResRef master = FieldResRef(header.m_masterArea);
    // No master area name is normal and leaves m_pGameAreaMaster as it is. A name whose area does
    // not load ends the whole load.
    if (master.IsValid()) {
        CGameArea* area = LoadArea(master.GetResRefStr(), RANDOM_LOADING_SCREEN, 0, progress);
        if (area == nullptr) {
            SDL_Log("Saved game not read: its master area %s cannot be loaded",
                    static_cast<const char*>(master.GetResRefStr()));
            return false;
        }
        m_pGameAreaMaster = area;
    }

    int selected = 0;
    for (size_t i = 0; i < image.m_party.size(); ++i) {
        const CSavedGameImage::CCreature& saved = image.m_party[i];
        CGameSprite* creature = UnmarshalCreature(saved, true);
        if (creature == nullptr) continue;
        // The record number gives the place in the join order; the portrait slot is a separate
        // value in the record. A member that could not be made leaves its place unset instead of
        // moving the later ones up, which keeps i comparable with m_visibleAreaRecord.
        m_characterFixedOrder[i] = creature->m_id;
        CSavedGamePartyCreature record = saved.m_record;
        creature->SetResRef(FieldResRef(record.m_creatureResRef));
        creature->Unmarshal(&record, 1, progress);
        // The slot comes straight from the file, so it is range-checked before it is narrowed to a
        // byte. A member outside the range is loaded but no portrait is enabled for it.
        if (record.m_partySlot >= 0 && record.m_partySlot < MAX_PARTY)
            EnablePortrait(static_cast<uint8_t>(record.m_partySlot), 1);
        // Tested after the creature's Unmarshal, when its area can be known. The writer counts
        // packed records, so the comparison is with the record number and not with the portrait
        // slot.
        if (static_cast<int>(i) == header.m_visibleAreaRecord && creature->m_pArea != nullptr)
            m_visibleArea = creature->m_pArea->m_areaSlot;
        char scriptName[33] = {};
        std::memcpy(scriptName, creature->m_scriptName, std::min<size_t>(32, sizeof creature->m_scriptName));
        creature->m_secondDialog = CResRef(m_ruleTables.GetBanterDialogFile(CString(scriptName)));
        CString join = m_ruleTables.GetJoinDialogFile(CString(scriptName));
        // Without a join dialog of its own, meaning an empty cell or the table's default, the
        // creature gets a stock one: "MULTIG" when its handle is among the party portraits,
        // otherwise "MULTIJ". The portrait list is searched only after Unmarshal and
        // EnablePortrait have run for this member.
        if (join.IsEmpty() || join == m_ruleTables.m_postDialog.m_defaultValue) {
            bool portrait = false;
            for (int32_t id : m_characterPortraits)
                portrait = portrait || id == creature->m_id;
            join = portrait ? "MULTIG" : "MULTIJ";
        }
        creature->m_dialog = CResRef(join);
        CapExperience(*creature, state);
        EnterNamedCreature(*creature);
        if (creature->m_bSelected != 0) ++selected;
    }
    // If no member came back selected, SelectAll is called so that the game does not start with an
    // empty selection.
    if (selected == 0) SelectAll(0);
    SelectToolbar();
    // The first record is taken as the protagonist. If it could not be built, the lookup finds
    // nothing and the tokens and m_protagonist stay as they were.
    if (CGameSprite* protagonist = CGameSprite::FindByHandle(m_characterFixedOrder[0])) {
        UpdateTokens(protagonist);
        m_protagonist = protagonist->m_id;
    }
    if (CQuorin::ENGINE_MODE == 1 && state <= CSavedGameHeader::EXPANSION_UNCAPPED) ReputationAdjustment(100, 1);
    // The clock is set a second time, so time that passed or was changed while areas and creatures
    // were loading does not count. The party then starts at exactly the saved moment.
    m_worldTimer.m_gameTime = header.m_gameTime * CTimerWorld::TIMESCALE_MSEC_PER_SEC;
    m_worldTimer.CheckForTriggerEventPast();

    SetLuaNumber("sidebarVisible", "LEFT",
                 (header.m_interfaceFlags & CSavedGameHeader::FLAG_LEFT_SIDEBAR_HIDDEN) != 0 ? 0 : 1);
    SetLuaNumber("sidebarVisible", "RIGHT",
                 (header.m_interfaceFlags & CSavedGameHeader::FLAG_RIGHT_SIDEBAR_HIDDEN) != 0 ? 0 : 1);
    SetLuaNumber("groundItemsButtonToggle", nullptr,
                 (header.m_interfaceFlags & CSavedGameHeader::FLAG_GROUND_ITEMS) != 0 ? 1 : 0);
    SetLuaNumber("highlightButtonToggle", nullptr,
                 (header.m_interfaceFlags & CSavedGameHeader::FLAG_HIGHLIGHT) != 0 ? 1 : 0);

    // Cleared even when the save has no entries, so that nothing from before the load remains in
    // the journal.
    m_cJournal.ClearAllEntries();
    if (!image.m_journal.empty())
        m_cJournal.Unmarshal(image.m_journal.data(), static_cast<uint32_t>(image.m_journal.size()));

    for (int a = 0; a < FAMILIAR_ALIGNMENTS; ++a) {
        for (int l = 0; l < FAMILIAR_LEVELS; ++l)
            m_familiarExtras[a][l].clear();
        // The defaults come from the file when it has a familiar block, otherwise from the rule
        // tables by alignment code. The codes must stay in the order of the block's entries, as
        // one index serves both.
        m_familiarResRefs[a] = image.m_bFamiliars ? FieldResRef(image.m_familiars.m_defaults[a])
                                                  : m_ruleTables.GetFamiliar(FAMILIAR_ALIGNMENT_CODES[a]);
    }
    if (image.m_bFamiliars) {
        // Undoes the flattening in MarshalGameFile: division gives the alignment, the remainder
        // the level. With L levels, alignment 2 and level 1 were stored as list 2L + 1 and come
        // back as 2 and 1 when L is greater than 1.
        for (int list = 0; list < CSavedGameFamiliars::LISTS; ++list)
            for (const std::array<uint8_t, 8>& name : image.m_familiarExtras[list])
                m_familiarExtras[list / FAMILIAR_LEVELS][list % FAMILIAR_LEVELS].push_back(FieldResRef(name.data()));
    }
    const auto takeLocations = [](const std::vector<CSavedGameStoredLocation>& records,
                                  std::vector<CPartyLocation>& list) {
        // The saved list replaces the current one, so an empty block in the file also empties the
        // list in the game.
        list.clear();
        for (const CSavedGameStoredLocation& record : records) {
            CPartyLocation location;
            location.m_area = FieldResRef(record.m_area);
            location.m_pos = CPoint(record.m_x, record.m_y);
            list.push_back(location);
        }
    };
    takeLocations(image.m_locations, m_partyLocations);
    takeLocations(image.m_pocketPlane, m_pocketPlaneLocations);

    // Runs once the party and areas are in place. After it Unmarshal marks the caller's bytes as
    // integrated, so the copy that goes on being used does not ask for the same step again.
    if (state == CSavedGameHeader::EXPANSION_INTEGRATE) IntegrateAddInAreas(0, "XNewArea");
    if (state == CSavedGameHeader::EXPANSION_STARTED) m_bExpansionStarted = m_bAddInAreasIntegrated = 1;
    // A joining client has only the host's file to tell a new game from a running one, and a
    // played time of zero stands for new. This overrides the 0 that LoadGameFile set before the
    // read.
    if (g_pQuorin != nullptr && g_pQuorin->IsMultiplayer() && !g_pQuorin->IsHosting())
        m_bStartNewGame = header.m_realTime == 0 ? 1 : 0;
    return true;
}
