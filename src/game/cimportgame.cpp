/*
 * Reads a saved game into a parsed image and turns its records into live creatures and session
 * variables on request. LoadGame judges the first 8 bytes and passes the whole file to Unmarshal,
 * which replaces the members only once the party has passed its checks. The listing, the builders
 * and CopyGlobals work from m_image alone, so a good load has to come first; before one, the list
 * is null and the builders give -1. The three lookups by name or index end in Build, which makes
 * the creature and lays the record's own fields over it.
 */
#include "game/cimportgame.h"

#include <SDL.h>
#include <strings.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/QuDimm.h"
#include "core/list_s.h"
#include "creature/objcreature.h"
#include "game/vangame.h"
#include "rules/c2darray.h"

namespace {

constexpr const char* GAME_FILE = "KORVAN.gam";
constexpr const char* DEAD_VARIABLE = "SPRITE_IS_DEADVESSAR";
constexpr uint32_t NO_STRING = 0xFFFFFFFF;

// Stops at the first zero byte or at the field's end, so a field that uses all its bytes and has
// no terminator is still read within its bounds: 8 letters in an 8-byte field give 8 characters.
CString FieldText(const void* field, size_t size) {
    const auto* text = static_cast<const char*>(field);
    size_t length = 0;
    while (length < size && text[length] != 0)
        ++length;
    return CString(text, static_cast<int>(length));
}

bool KnownVersion(uint8_t code) { return code == 0x10 || code == 0x11 || code == 0x20 || code == 0x21; }

} // namespace

// The reason comes in by value because LoadGame passes m_loadFailure itself, which is assigned
// here. The result is false in every case, so a caller can return it directly.
bool CImportGame::Refuse(const std::string& path, CString why) {
    m_loadFailure = why;
    SDL_Log("Import: \"%s\" %s", path.c_str(), static_cast<const char*>(why));
    return false;
}

bool CImportGame::LoadGame(const CString& folder) {
    // Read only: the save imported from is never written.
    const std::string path = std::string(dimmResolveFileName(folder)) + "/" + GAME_FILE;
    std::ifstream in(path, std::ios::binary);
    if (!in) return Refuse(path, "cannot be opened");
    // The extra parentheses round the first iterator keep this from being parsed as a function
    // declaration.
    const std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The size test stands before the comparison and also covers the reads of bytes 5 and 7 below.
    if (in.bad() || file.size() < 8 || strncasecmp(reinterpret_cast<const char*>(file.data()), "GAME", 4) != 0)
        return Refuse(path, "is no game file");
    // Packs the two version digits into one byte. For "V2.1", '2' is 50, so 50 * 16 + 49 - 48 =
    // 801 = 0x321, and the cast drops the upper part to leave 0x21.
    const auto code = static_cast<uint8_t>(file[5] * 16 + file[7] - '0');
    if (!KnownVersion(code)) return Refuse(path, "has an unknown version");
    if (!Unmarshal(file.data(), file.size())) return Refuse(path, m_loadFailure);
    m_versionCode = code;
    m_loadFailure = CString();
    return true;
}

bool CImportGame::Unmarshal(const uint8_t* data, size_t size) {
    // Parsing goes into a local image, so a refusal further down leaves m_image and the values
    // taken from it as they were.
    CSavedGameImage image;
    const char* error = nullptr;
    if (!ParseSavedGameBlocks(data, size, image, error)) {
        SDL_Log("Import: the saved game is damaged: %s", error);
        m_loadFailure = "is damaged";
        return false;
    }
    if (image.m_party.empty()) {
        SDL_Log("Import: the saved game holds no party");
        m_loadFailure = "holds no party";
        return false;
    }
    // A party member is taken whole or not at all: one that is cut short, or a creature of another game, would come
    // into the new game in part.
    for (const CSavedGameImage::CCreature& saved : image.m_party) {
        const char* why = nullptr;
        if (CGameSprite::IsWholeCreatureFile(saved.m_image.data(), saved.m_image.size(), &why)) continue;
        CString name = FieldText(saved.m_record.m_name, sizeof saved.m_record.m_name);
        // Only for the message: a record without a script name is reported by its resource name.
        if (name.IsEmpty()) name = FieldText(saved.m_record.m_creatureResRef, sizeof saved.m_record.m_creatureResRef);
        if (why == CGameSprite::FILE_OF_ANOTHER_GAME)
            m_loadFailure.Format("holds \"%s\", a character of another game", static_cast<const char*>(name));
        else
            m_loadFailure.Format("is damaged: its character \"%s\" %s", static_cast<const char*>(name), why);
        SDL_Log("Import: the saved game's character \"%s\" %s", static_cast<const char*>(name), why);
        return false;
    }
    // Comes after the last check. The header values below are read from m_image because the local
    // image has been moved from.
    m_image = std::move(image);
    m_partyGold = m_image.m_header.m_partyGold;
    m_reputation = m_image.m_header.m_reputation;
    // Cleared first, since an earlier load may have set it and this save may not hold the
    // variable.
    m_bVessarDead = 0;
    for (const CVariable& variable : m_image.m_variables) {
        if (FieldText(variable.m_name, sizeof variable.m_name).CompareNoCase(DEAD_VARIABLE) != 0) continue;
        // The first variable of that name, in any case, decides; a non-zero value in one of its
        // three value fields is enough.
        m_bVessarDead = variable.m_dwValue != 0 || variable.m_intValue != 0 || variable.m_floatValue != 0.0;
        break;
    }
    return true;
}

CStringList* CImportGame::GetImportableCharacters(int includeUnnamed) const {
    auto* names = new CStringList();
    for (const CSavedGameImage::CCreature& saved : m_image.m_party) {
        const CSavedGamePartyCreature& record = saved.m_record;
        CString name = FieldText(record.m_name, sizeof record.m_name);
        // The flag is tested only when unnamed records are left out; with includeUnnamed, a
        // flagged record is listed too.
        if (includeUnnamed != 0) {
            if (name.IsEmpty()) name = FieldText(record.m_creatureResRef, sizeof record.m_creatureResRef);
        } else if ((record.m_flags & FLAG_NOT_IMPORTABLE) != 0) {
            continue;
        }
        if (name.IsEmpty()) continue;
        POSITION at = names->GetHeadPosition();
        while (at != nullptr) {
            // GetNext moves the position on, so the node being compared is remembered for the
            // insertion. With "A" and "C" listed, "B" stops at "C" and goes in before it. A null
            // position after the loop means no listed name is greater, and the name goes to the
            // end.
            POSITION here = at;
            if (std::strcmp(names->GetNext(at), name) > 0) {
                at = here;
                break;
            }
        }
        if (at == nullptr)
            names->AddTail(name);
        else
            names->InsertBefore(at, name);
    }
    if (names->IsEmpty()) {
        delete names;
        return nullptr;
    }
    return names;
}

int32_t CImportGame::GetCharacter(const CString& name) {
    for (const CSavedGameImage::CCreature& saved : m_image.m_party)
        if (FieldText(saved.m_record.m_name, sizeof saved.m_record.m_name) == name) return Build(saved);
    return -1;
}

// The index counts the records as m_party holds them, not the sorted names of
// GetImportableCharacters.
int32_t CImportGame::GetCharacterAtIndex(int index) {
    if (index < 0 || static_cast<size_t>(index) >= m_image.m_party.size()) return -1;
    return Build(m_image.m_party[static_cast<size_t>(index)]);
}

int32_t CImportGame::GetNPCAtIndex(int index) {
    if (index < 0 || static_cast<size_t>(index) >= m_image.m_globals.size()) return -1;
    return Build(m_image.m_globals[static_cast<size_t>(index)]);
}

// Each call makes a new creature, so asking twice for one record gives two objects. The creature
// is built from the stored image first, and the record's fields are then written over what the
// image set.
int32_t CImportGame::Build(const CSavedGameImage::CCreature& saved) const {
    const CSavedGamePartyCreature& record = saved.m_record;
    const CString resRef = FieldText(record.m_creatureResRef, sizeof record.m_creatureResRef);
    if (saved.m_image.empty()) {
        SDL_Log("Import: the record \"%s\" holds no creature", static_cast<const char*>(resRef));
        return -1;
    }
    auto* creature = new CGameSprite(saved.m_image.data(), static_cast<int>(saved.m_image.size()), 0, 0xFFFFFFFF, 0, 0,
                                     0x7FFFFFFF, CPoint(-1, -1), 0, 1);
    // Without an id the creature can't be handed to the caller, so it is freed here.
    if (creature->m_id == -1) {
        SDL_Log("Import: \"%s\" not made: the object table is full", static_cast<const char*>(resRef));
        delete creature;
        return -1;
    }
    creature->SetResRef(CResRef(resRef));
    creature->RemoveBags();
    const CString scriptName = FieldText(record.m_name, sizeof record.m_name);
    if (!scriptName.IsEmpty()) {
        // The whole field is cleared before the copy so that a shorter name leaves no tail of the
        // old one. A record without a name leaves the creature's own script name alone.
        std::memset(creature->m_scriptName, 0, sizeof creature->m_scriptName);
        std::memcpy(creature->m_scriptName, scriptName, static_cast<size_t>(scriptName.GetLength()));
    }
    // A name the player typed has no string of its own: the record is where the save keeps it, as a loaded game
    // reads it back.
    if (creature->m_baseStats.m_name == NO_STRING) creature->m_displayName = scriptName;
    // So is the voice the player chose from the sets of the user's sounds folder.
    creature->m_voiceSet = CResRef(FieldText(record.m_voiceSet, sizeof record.m_voiceSet));
    for (int i = 0; i < 4; ++i) {
        creature->m_quickWeaponSlots[i] = record.m_quickWeaponSlots[i];
        creature->m_quickWeaponAbilities[i] = record.m_quickWeaponAbilities[i];
    }
    for (int i = 0; i < 3; ++i) {
        creature->m_quickSpells[i] = CResRef(FieldText(record.m_quickSpells[i], 8));
        creature->m_quickItemSlots[i] = record.m_quickItemSlots[i];
        creature->m_quickItemAbilities[i] = record.m_quickItemAbilities[i];
    }
    // Follows both loops, so the quick slots already hold the record's values when the buttons are
    // rebuilt.
    creature->RebuildQuickButtons();
    creature->m_timedEffects.RemoveAllEffectsIgnoreMoreThenPermanent(creature, nullptr, 0, 0, 0, 0);
    // The caller receives only the id; the object itself stays alive after the return.
    return creature->m_id;
}

void CImportGame::CopyGlobals(CVanGame* game, bool) {
    if (game == nullptr) return;
    C2DArray table;
    table.Load(CResRef("VARIMPRT"));
    if (table.Demand() == 0) {
        SDL_Log("Import: there is no table VARIMPRT; no variables are taken over");
        return;
    }
    const int rows = table.m_rowCount;
    int matched = 0;
    for (const CVariable& saved : m_image.m_variables) {
        // A saved variable counts at most once, so the search ends when there are as many matches
        // as rows: with 3 rows, nothing after the third match is looked at.
        if (matched >= rows) break;
        const CString name = FieldText(saved.m_name, sizeof saved.m_name);
        for (int row = 0; row < rows; ++row) {
            // The point is column first, then row, so this walks down column 0.
            if (table.GetAtPoint(CPoint(0, row)) != name) continue;
            // A fresh variable carries over just the name and the integer; its other fields keep
            // the values a new CVariable has.
            CVariable variable;
            variable.SetName(name);
            variable.m_intValue = saved.m_intValue;
            game->m_variables.AddKey(variable);
            ++matched;
            break;
        }
    }
}
