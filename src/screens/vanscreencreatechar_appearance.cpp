// The creation screen's appearance steps (portrait, voice, colours, name, biography), the lists
// of character files it imports from and exports to, and the pregenerated characters.
#include "screens/vanscreencreatechar.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include <lua.hpp>

#include "animation/objanimation.h"
#include "app/Quorin.h"
#include "app/QuorinLua.h"
#include "app/ckorvanquorin.h"
#include "core/QuDimm.h"
#include "core/QuIni.h"
#include "core/list_s.h"
#include "creature/objcreature.h"
#include "game/vangame.h"
#include "net/cmultiplayersettings.h"
#include "object/cgameobjectarray.h"
#include "screens/vanscreenload.h"
#include "ui/ui.h"
#include "ui/uiEdit.h"

namespace {

constexpr int RESOURCE_TYPE_BITMAP = 1;
// The engine strings of the summary line's abilities and of the import popup's question.
constexpr uint32_t STRREF_STRENGTH = 0xF004BA;
constexpr uint32_t STRREF_DEXTERITY = 0xF003B3;
constexpr uint32_t STRREF_CONSTITUTION = 0xF003A1;
constexpr uint32_t STRREF_INTELLIGENCE = 0xF00407;
constexpr uint32_t STRREF_WISDOM = 0xF004DC;
constexpr uint32_t STRREF_CHARISMA = 0xF0038B;
constexpr uint32_t STRREF_IMPORT_QUESTION = 0xF00178;

// Passed through parseTable as a void pointer and cast back in GetCurrentPortraitCallback. The
// list is borrowed and must outlive the walk.
struct CPortraitWalk {
    int gender;
    std::vector<CString>* list;
};

// An empty name counts as missing and is not looked up.
bool BitmapExists(const CString& name) { return !name.IsEmpty() && dimmResourceExists(name, RESOURCE_TYPE_BITMAP); }

bool EndsWith(const CString& name, char letter) {
    // The last character is raised to upper case before the comparison, so the letter given must
    // be a capital. The cast keeps characters above 127 from reaching toupper as negative values.
    return !name.IsEmpty() && std::toupper(static_cast<unsigned char>(name[name.GetLength() - 1])) == letter;
}

// Needs a name of at least one character; the callers make sure of that with EndsWith.
CString WithLastLetter(const CString& name, char letter) {
    CString changed = name.Left(name.GetLength() - 1);
    changed += letter;
    return changed;
}

void SetGlobalInteger(const char* name, lua_Integer value) {
    if (g_lua == nullptr) return;
    lua_pushinteger(g_lua, value);
    lua_setglobal(g_lua, name);
}

// Takes ownership of the list: the names are copied out and the list is deleted, so the caller
// must not use it again. A null list gives an empty result.
std::vector<CString> TakeList(CStringList* list) {
    std::vector<CString> names;
    if (list == nullptr) return names;
    for (POSITION at = list->GetHeadPosition(); at != nullptr;)
        names.push_back(list->GetNext(at));
    delete list;
    return names;
}

// Sets the table field of the record on the stack's top.
void SetField(const char* field, const CString& text) {
    // Pushed with its length, so Lua takes the whole text. The push moves the record down to -2,
    // and setting the field pops the text again, so the record is back on top afterwards.
    lua_pushlstring(g_lua, static_cast<const char*>(text), static_cast<size_t>(text.GetLength()));
    lua_setfield(g_lua, -2, field);
}

// A character file read into a temporary creature, deleted from the object table and destroyed
// when the holder goes.
class CTemporaryCharacter {
  public:
    CTemporaryCharacter(CVanGame& game, const CString& file, uint8_t slot) {
        // The import needs a place to report the version, which is not used here. An id of 0 means
        // that nothing was read.
        uint8_t version = 0;
        m_id = game.CharacterImport(file, version, slot);
        m_creature = m_id != 0 ? CGameSprite::FindByHandle(m_id) : nullptr;
    }
    ~CTemporaryCharacter() {
        // There is nothing to undo when the file could not be read. Otherwise the handle leaves
        // the object table before the creature is destroyed, so a lookup cannot return a dead
        // object.
        if (m_creature == nullptr) return;
        CGameObjectArray::Delete(m_id);
        delete m_creature;
    }
    // A copy would delete the same creature twice.
    CTemporaryCharacter(const CTemporaryCharacter&) = delete;
    CTemporaryCharacter& operator=(const CTemporaryCharacter&) = delete;
    CGameSprite* Get() const { return m_creature; }

  private:
    int32_t m_id = 0;
    CGameSprite* m_creature = nullptr;
};

// The texts a listed character shows: "name - class - alignment", the summary line, the brief
// class description and the medium portrait.
struct CCharacterEntry {
    CString name, summary, description, portrait;
};

CCharacterEntry DescribeCharacter(CVanGame& game, CGameSprite& creature, bool lowerClass) {
    CCharacterEntry entry;
    const CRuleTables& rules = game.m_ruleTables;
    const uint8_t classId = creature.m_liveTypeAI.GetClass();
    const uint32_t kit = creature.GetKit();
    const uint32_t flags = creature.m_baseStats.m_flags;
    CString className, alignment;
    // The flag picks between the two spellings of the class name only; the rest of the entry is
    // built the same way.
    if (lowerClass) {
        rules.GetClassStringLower(classId, kit, flags, className, &creature);
    } else {
        rules.GetClassStringMixed(classId, kit, flags, className, &creature);
    }
    rules.GetAlignmentStringMixed(creature.m_liveTypeAI.m_alignment, alignment);
    entry.name.Format("%s - %s - %s", static_cast<const char*>(creature.GetName(0)),
                      static_cast<const char*>(className), static_cast<const char*>(alignment));
    // The summary ends with a line break, so callers can append the description directly.
    entry.summary = CScreenCreateChar::CharacterSummary(creature);
    entry.description =
        CKorvanEngine::FetchString(rules.GetClassBriefDescription(classId, static_cast<int>(kit), flags));
    entry.portrait = CResRef(creature.m_baseStats.m_portraitSmall).GetResRefStr();
    return entry;
}

} // namespace

CString CScreenCreateChar::CharacterSummary(CGameSprite& creature) {
    using D = CDerivedStats;
    // The scores are the derived ones, so they can differ from the base scores when effects are at
    // work.
    const CDerivedStats& stats = creature.m_derivedStats;
    // Returns a temporary string. Its pointer stays valid until the end of the Format call it is
    // used in, and must not be kept longer.
    const auto text = [](uint32_t strref) { return CKorvanEngine::FetchString(strref); };
    const int strength = stats.GetAtOffset(D::OFFSET_STR);
    const int extra = stats.GetAtOffset(D::OFFSET_STREXTRA);
    CString first;
    if (strength == 18 && extra > 0) {
        // The extra value appears only beside a strength of 18, after a backslash: an extra of 76
        // reads 18\76, and 100 is written out in full.
        first.Format("%s %d\\%d", static_cast<const char*>(text(STRREF_STRENGTH)), strength, extra);
    } else {
        first.Format("%s %d", static_cast<const char*>(text(STRREF_STRENGTH)), strength);
    }
    CString line;
    line.Format("%s, %s %d, %s %d, %s %d, %s %d, %s %d\n", static_cast<const char*>(first),
                static_cast<const char*>(text(STRREF_DEXTERITY)), stats.GetAtOffset(D::OFFSET_DEX),
                static_cast<const char*>(text(STRREF_CONSTITUTION)), stats.GetAtOffset(D::OFFSET_CON),
                static_cast<const char*>(text(STRREF_INTELLIGENCE)), stats.GetAtOffset(D::OFFSET_INT),
                static_cast<const char*>(text(STRREF_WISDOM)), stats.GetAtOffset(D::OFFSET_WIS),
                static_cast<const char*>(text(STRREF_CHARISMA)), stats.GetAtOffset(D::OFFSET_CHR));
    return line;
}

void CScreenCreateChar::GetCurrentPortraitCallback(void* context) {
    auto* walk = static_cast<CPortraitWalk*>(context);
    // Called with an entry of the portraits table on top of the stack; anything that is not a
    // table is passed over.
    if (g_lua == nullptr || !lua_istable(g_lua, -1)) return;
    lua_rawgeti(g_lua, -1, 1);
    // The first push has moved the entry down to -2. Afterwards the portrait name is at -2 and the
    // gender at -1.
    lua_rawgeti(g_lua, -2, 2);
    // The name must be a real string, so a number is not converted into a portrait name. An entry
    // of another gender is skipped.
    if (lua_type(g_lua, -2) == LUA_TSTRING && lua_isnumber(g_lua, -1) &&
        static_cast<int>(lua_tointeger(g_lua, -1)) == walk->gender)
        walk->list->push_back(lua_tostring(g_lua, -2));
    // Both values are popped whether or not the entry matched, so the walk finds its stack as it
    // left it.
    lua_pop(g_lua, 2);
}

int CScreenCreateChar::ShowPortraitPanel() {
    CGameSprite* creature = CGameSprite::FindByHandle(m_nSpriteId);
    if (creature == nullptr) return 0;
    m_nCurrentStep = STEP_PORTRAIT;
    // The list is built afresh on each opening, because the gender may have changed since the last
    // one.
    m_portraitList.clear();
    CPortraitWalk walk{creature->m_startTypeAI.m_gender, &m_portraitList};
    parseTable("portraits", GetCurrentPortraitCallback, &walk);
    if (CVanGame* game = Game()) {
        const std::vector<CString> own = TakeList(game->GetPortraits());
        // The player's own portraits follow the ones from the table and are not filtered by
        // gender.
        m_portraitList.insert(m_portraitList.end(), own.begin(), own.end());
    }
    m_portraitPosition = 0;
    uiPush("CHARGEN_PORTRAIT");
    return 0;
}

CString CScreenCreateChar::GetCurrentPortrait(CGameSprite* /*sprite*/, char size) {
    // The sprite argument is ignored here and in several panel methods below; the creature is the
    // one behind m_nSpriteId.
    CGameSprite* creature = CGameSprite::FindByHandle(m_nSpriteId);
    if (creature == nullptr) return CString();
    // Fills the list if a portrait is asked for before the panel was opened. Only table entries of
    // the right gender are taken.
    if (m_portraitList.empty()) {
        CPortraitWalk walk{creature->m_startTypeAI.m_gender, &m_portraitList};
        parseTable("portraits", GetCurrentPortraitCallback, &walk);
        m_portraitPosition = 0;
    }
    if (m_portraitPosition >= m_portraitList.size()) return CString();
    const CString& name = m_portraitList[m_portraitPosition];
    // Three names are tried in turn. For "ABCM" and size 'L' these are "ABCML", then "ABCL", and
    // at last "ABCM" itself, which is returned without a check.
    CString sized = name;
    sized += size;
    if (BitmapExists(sized)) return sized;
    const char other = size == 'M' ? 'L' : 'M';
    if ((size == 'M' || size == 'L') && EndsWith(name, other)) {
        const CString twin = WithLastLetter(name, size);
        if (BitmapExists(twin)) return twin;
    }
    return name;
}

void CScreenCreateChar::IncCurrentPortrait(CGameSprite* /*sprite*/) { StepPortrait(1); }

void CScreenCreateChar::DecCurrentPortrait(CGameSprite* /*sprite*/) { StepPortrait(-1); }

void CScreenCreateChar::StepPortrait(int direction) {
    if (CGameSprite::FindByHandle(m_nSpriteId) == nullptr || m_portraitList.empty()) return;
    const size_t count = m_portraitList.size();
    const auto step = [&] {
        // Going back adds count - 1 instead of subtracting 1, because the position is unsigned and
        // would wrap below 0. With 5 portraits, position 0 goes back to (0 + 4) % 5 = 4.
        m_portraitPosition =
            direction > 0 ? (m_portraitPosition + 1) % count : (m_portraitPosition + count - 1) % count;
    };
    // A position outside the list starts over at the first portrait before the step is taken.
    if (m_portraitPosition >= count) m_portraitPosition = 0;
    step();
    const CString& name = m_portraitList[m_portraitPosition];
    // A medium picture that has a large twin is stepped over in the same direction, so the pair
    // appears once, through the large name. At most one extra step is made.
    if (EndsWith(name, 'M') && BitmapExists(WithLastLetter(name, 'L'))) step();
}

void CScreenCreateChar::ResetCustomPortraitsPanel(CGameSprite* /*sprite*/) {
    // Neither of the two choices is made yet.
    m_customPortraitChoice[0] = m_customPortraitChoice[1] = -1;
    CVanGame* game = Game();
    m_customPortraits = game != nullptr ? TakeList(game->GetPortraits()) : std::vector<CString>();
    SetChargenArray("custom_portrait", m_customPortraits);
}

void CScreenCreateChar::ResetCustomSoundsPanel(CGameSprite* sprite) {
    // The default entry takes index 0, so the sets found on disk start at 1.
    m_customSounds.assign(1, CString("DEFAULT"));
    if (CVanGame* game = Game()) {
        const std::vector<CString> sets = TakeList(game->GetSounds());
        m_customSounds.insert(m_customSounds.end(), sets.begin(), sets.end());
    }
    SetChargenArray("customSound", m_customSounds);
    // The voice the character has stays chosen (one brought by an import), so that Done keeps it; a new character
    // has none and starts on the default.
    m_nSelectedSound = 0;
    const CGameSprite* creature = sprite != nullptr ? sprite : GetCreature();
    const CString own = creature != nullptr ? creature->m_voiceSet.GetResRefStr() : CString();
    // The search starts at 1 to pass over the default entry, ignores case and stops at the first
    // match. A voice that is not in the list leaves the default chosen.
    for (size_t index = 1; !own.IsEmpty() && index < m_customSounds.size(); ++index) {
        if (m_customSounds[index].CompareNoCase(own) != 0) continue;
        m_nSelectedSound = static_cast<int32_t>(index);
        break;
    }
    // Lua counts list rows from 1, so the index is moved up by one.
    SetGlobalInteger("currentChargenCustomSound", m_nSelectedSound + 1);
    m_nSoundSuffix = 'a';
}

void CScreenCreateChar::OnSoundItemSelect(int index) {
    // Choosing the same entry again does nothing, so the sound suffix keeps its place.
    if (CGameSprite::FindByHandle(m_nSpriteId) == nullptr || index == m_nSelectedSound) return;
    // An index outside the list is stored as -1, which stands for no selection.
    m_nSelectedSound = index >= 0 && static_cast<size_t>(index) < m_customSounds.size() ? index : -1;
    m_nSoundSuffix = 'a';
}

void CScreenCreateChar::IncCustomSoundIndex() {
    // The suffix runs through a to z, then 1 to 9, then 0, then the underscore, and starts again
    // at a. That makes 37 steps, and any other character also leads back to a.
    const int32_t c = m_nSoundSuffix;
    if (c >= 'a' && c <= 'y') {
        m_nSoundSuffix = c + 1;
    } else if (c == 'z') {
        m_nSoundSuffix = '1';
    } else if (c >= '1' && c <= '8') {
        m_nSoundSuffix = c + 1;
    } else if (c == '9') {
        m_nSoundSuffix = '0';
    } else if (c == '0') {
        m_nSoundSuffix = '_';
    } else {
        m_nSoundSuffix = 'a';
    }
}

void CScreenCreateChar::ResetNamePanel(CGameSprite* /*sprite*/) {
    CGameSprite* creature = CGameSprite::FindByHandle(m_nSpriteId);
    if (creature == nullptr) return;
    SetLuaString("charNameEdit", creature->GetName(0));
    // The edit field to focus depends on the engine state; in other states the name is filled in
    // and the focus stays where it is.
    if (m_nEngineState == 4) {
        uiFocusTextEdit("charNameEditPregenArea");
    } else if (m_nEngineState == 2 || m_nEngineState == 3) {
        uiFocusTextEdit("charNameEditMpArea");
    }
}

void CScreenCreateChar::UpdateNamePanel(CGameSprite* /*sprite*/) {
    CGameSprite* creature = CGameSprite::FindByHandle(m_nSpriteId);
    if (creature != nullptr) SetChargenString("name", creature->GetName(0));
}

void CScreenCreateChar::ResetHairSkinPanel(CGameSprite* /*sprite*/) {
    CGameSprite* creature = CGameSprite::FindByHandle(m_nSpriteId);
    if (creature == nullptr) return;
    // Default colours are given only to a character with no imported hit points, so an imported
    // one keeps its own.
    if (m_nImportedMaxHitPoints == 0 && Game() != nullptr) Game()->m_ruleTables.GetDefaultColours(creature);
    // The colours are stored in the base stats, and only showing them needs an animation.
    if (creature->m_animation == nullptr) return;
    for (int i = 0; i < CCreatureFileHeader::COLOR_COUNT; ++i)
        creature->m_animation->SetColorRange(CGameAnimationType::RANGE_BODY | i, creature->m_baseStats.m_colors[i]);
}

void CScreenCreateChar::ResetBiographyPanel(CGameSprite* /*sprite*/) {
    CGameSprite* creature = CGameSprite::FindByHandle(m_nSpriteId);
    if (creature == nullptr) return;
    SetLuaString("createBioEdit", CString());
    SetLuaString("createBioEdit", FetchString(creature->m_baseStats.m_speech[CVanGame::SPEECH_BIOGRAPHY]));
    uiFocusTextEdit("createBioEditArea");
}

void CScreenCreateChar::OnBiographyButtonClick() {
    if (CGameSprite::FindByHandle(m_nSpriteId) == nullptr) return;
    // The step is remembered before it is overwritten; swapping these two lines would lose the way
    // back.
    m_nPreviousStep = m_nCurrentStep;
    m_nCurrentStep = STEP_BIOGRAPHY;
    // The text is loaded before the menu is pushed, so the menu opens with the biography in place.
    ResetBiographyPanel(nullptr);
    uiPush("CHARGEN_BIO");
}

void CScreenCreateChar::OnCharacterExportItemSelect(int index) {
    if (CGameSprite::FindByHandle(m_nSpriteId) == nullptr || index == m_nSelectedCharacterFile) return;
    // An index outside the list clears the selection but leaves the text in the edit field.
    if (index < 0 || static_cast<size_t>(index) >= m_characterFiles.size()) {
        m_nSelectedCharacterFile = -1;
        return;
    }
    m_nSelectedCharacterFile = index;
    // The chosen file's name goes into the edit field, where it can serve as the name to export
    // to.
    SetLuaString("chargenExportCharacterEdit", m_characterFiles[static_cast<size_t>(index)]);
}

void CScreenCreateChar::OnImportCharacterButtonClick() {
    if (CGameSprite::FindByHandle(m_nSpriteId) == nullptr) return;
    CVanGame* game = Game();
    // In these modes a popup asks for the source first, and its buttons call the two handlers
    // below. The saved-game button is offered only when the game allows such imports.
    if (CQuorin::ENGINE_MODE != 2) {
        CString chunk;
        if (game != nullptr && game->GetCanImportSavedGames()) {
            chunk.Format("popup3Button(%d, 'CANCEL_BUTTON', function() Vantorix_PopMenu('POPUP_THREEBUTTON') end, "
                         "'CHARACTER_FILE_BUTTON', function() createCharScreen:OnImportCharacterFileButtonClick() end, "
                         "'SAVED_GAME_BUTTON', function() createCharScreen:OnImportSaveButtonClick() end)",
                         STRREF_IMPORT_QUESTION);
        } else {
            chunk.Format("popup2Button(%d, 'CHARACTER_FILE_BUTTON', function() "
                         "createCharScreen:OnImportCharacterFileButtonClick() end, 'CANCEL_BUTTON', function() "
                         "Vantorix_PopMenu('POPUP_THREEBUTTON') end)",
                         STRREF_IMPORT_QUESTION);
        }
        // The chunk only opens the popup. The step changes later, when one of its buttons is
        // clicked, so cancelling leaves the creation where it was.
        RunLuaChunk(chunk);
        return;
    }
    // State 0 makes ResetImportPanel read the session's character files.
    m_nImportState = 0;
    m_nPreviousStep = m_nCurrentStep;
    m_nCurrentStep = STEP_IMPORT;
    m_characterFiles = SessionCharacterFiles();
    m_nSelectedCharacterFile = -1;
    UpdateCharacterList("list_GUICG_20_2");
    uiPush("CHARGEN_IMPORT");
}

void CScreenCreateChar::OnImportCharacterFileButtonClick() {
    m_nImportState = 0;
    m_nPreviousStep = m_nCurrentStep;
    m_nCurrentStep = STEP_IMPORT;
    // The list and its Lua table are built before the menu that shows them is opened.
    ResetPrerollPanel();
    uiPush("CHARACTER_SELECT");
}

void CScreenCreateChar::OnImportSaveButtonClick() {
    if (CGameSprite::FindByHandle(m_nSpriteId) == nullptr) return;
    // A save that does not import brings the creation back to where it was.
    m_nPreviousStep = m_nCurrentStep;
    m_nCurrentStep = STEP_IMPORT;
    // The state must be set before ResetImportPanel, which chooses the source by it. Creation for
    // a party or multiplayer slot uses 4, other cases 1; both lead to the load screen.
    m_nImportState = m_nEngineState == STATE_PARTY_SLOT || m_nEngineState == STATE_MULTIPLAYER_SLOT ? 4 : 1;
    ResetImportPanel(nullptr);
    // The load screen, made active, has shown its list already.
    if (!uiIsMenuOnStack(CString("LOAD"))) uiPush("LOAD");
}

void CScreenCreateChar::ResetImportPanel(CGameSprite* /*sprite*/) {
    switch (m_nImportState) {
    case 0:
        m_characterFiles = SessionCharacterFiles();
        // The old selection is an index into the previous list and means nothing in the new one.
        m_nSelectedCharacterFile = -1;
        UpdateCharacterList("list_GUICG_20_2");
        break;
    case 2: {
        CStringList* names = m_importGame.GetImportableCharacters(0);
        // Without a list the previous files and selection stay as they are.
        if (names == nullptr) break;
        m_characterFiles = TakeList(names);
        m_nSelectedCharacterFile = -1;
        UpdateCharacterList("list_GUICG_20_2");
        break;
    }
    case 1:
    case 3:
    case 4: {
        // State 3 is folded into 1 before the load screen opens, so later calls see 1.
        if (m_nImportState == 3) m_nImportState = 1;
        CScreenLoad* load = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->GetEngineLoad() : nullptr;
        if (load == nullptr) {
            SDL_Log("CScreenCreateChar::ResetImportPanel: there is no load screen to choose a saved game on");
            break;
        }
        // A new game begun by importing leaves the load screen's Cancel with no game at all; a creation already
        // under way goes back to it.
        load->StartLoad(m_nEngineState == STATE_IMPORT ? CScreenLoad::STATE_IMPORT_NEW_GAME
                                                       : CScreenLoad::STATE_IMPORT_MEMBER);
        // The load screen is told its purpose first and made the active engine after that.
        SelectEngine(load);
        break;
    }
    default:
        SDL_Log("CScreenCreateChar::ResetImportPanel: no import source %d", m_nImportState);
        break;
    }
}

void CScreenCreateChar::ResetPrerollPanel() {
    m_characterFiles = SessionCharacterFiles();
    m_nSelectedCharacterFile = -1;
    m_nPrerollTop = 0;
    CVanGame* game = Game();
    // Without Lua or a game the file list is still refreshed, but the table shown to the player is
    // not.
    if (g_lua == nullptr || game == nullptr) return;
    const bool shortDescription = game->m_options.m_bShortPregenDescription != 0;
    lua_newtable(g_lua);
    lua_Integer row = 1;
    std::vector<CString> kept;
    for (const CString& file : m_characterFiles) {
        // The character exists for one pass of the loop, so the creatures of a long list are not
        // held in memory together.
        const CTemporaryCharacter character(*game, file, 0);
        if (character.Get() == nullptr) {
            SDL_Log("CScreenCreateChar: the character file \"%s\" cannot be read and is left out of the list",
                    static_cast<const char*>(file));
            continue;
        }
        const CCharacterEntry entry = DescribeCharacter(*game, *character.Get(), false);
        lua_newtable(g_lua);
        // The id counts from 0 and is the file's place in the kept list, while the Lua row counts
        // from 1. If the second of three files is unreadable, the third gets id 1 and row 2.
        lua_pushinteger(g_lua, static_cast<lua_Integer>(kept.size()));
        lua_setfield(g_lua, -2, "id");
        SetField("name", entry.name);
        SetField("desc", shortDescription ? entry.description : entry.summary + entry.description);
        SetField("portrait", entry.portrait);
        lua_rawseti(g_lua, -2, row++);
        kept.push_back(file);
    }
    lua_setglobal(g_lua, "character_select");
    // The unreadable files are dropped here as well, so an id from the Lua table is a valid index
    // into this list.
    m_characterFiles = std::move(kept);
}

int CScreenCreateChar::ChangePrerollIndex(int delta) {
    const int files = static_cast<int>(m_characterFiles.size());
    // The upper limit is applied first and 0 last. With fewer files than slots the upper limit is
    // negative, and the outer max brings the result back to 0.
    m_nPrerollTop = std::max(0, std::min(m_nPrerollTop + delta, files - PREROLL_SLOTS));
    return m_nPrerollTop;
}

void CScreenCreateChar::GetImportableCharacters() {
    m_characterFiles = SessionCharacterFiles();
    m_nSelectedCharacterFile = -1;
    CVanGame* game = Game();
    if (g_lua == nullptr || game == nullptr) return;
    lua_newtable(g_lua);
    lua_Integer row = 1;
    for (size_t position = 0; position < m_characterFiles.size(); ++position) {
        const CString& file = m_characterFiles[position];
        // The slot is the file's position plus the top of the list, cut to one byte: position 2
        // with top 3 gives 5, and a sum of 256 gives 0.
        const auto slot = static_cast<uint8_t>((position + static_cast<size_t>(m_nPrerollTop)) & 0xFF);
        const CTemporaryCharacter character(*game, file, slot);
        if (character.Get() == nullptr) {
            SDL_Log("CScreenCreateChar: the character file \"%s\" cannot be read and is not offered",
                    static_cast<const char*>(file));
            continue;
        }
        const CCharacterEntry entry = DescribeCharacter(*game, *character.Get(), true);
        lua_newtable(g_lua);
        SetField("name", entry.name);
        SetField("description", entry.summary + entry.description);
        SetField("image", entry.portrait);
        // The record carries the file name itself, because skipped files make its row differ from
        // the file's index in m_characterFiles.
        SetField("file", file);
        lua_rawseti(g_lua, -2, row++);
    }
    lua_setglobal(g_lua, "prerollCharacters");
}

void CScreenCreateChar::StopCreateChar() {
    // The saved stats belong to this screen. Setting the pointers to null makes a second call
    // harmless, since deleting null does nothing.
    delete m_pSavedBaseStats;
    m_pSavedBaseStats = nullptr;
    delete m_pSavedDerivedStats;
    m_pSavedDerivedStats = nullptr;
    if (m_nEngineState == STATE_PREGENERATE) {
        // A game that was set up only to make a pregenerated character ends together with the
        // screen.
        if (CVanGame* game = Game()) game->DestroyGame(1, 0);
    } else if (CVanGame* game = Game()) {
        // The slot's character is made: a lobby that has not heard so yet is told.
        CMultiplayerSettings& settings = game->m_multiplayerSettings;
        // The slot is checked before the status is asked for, as it may lie outside the party. A
        // slot already marked as holding a character is not signalled again.
        if (m_nPartySlot >= 0 && m_nPartySlot < CVanGame::MAX_PARTY &&
            settings.GetCharacterStatus(m_nPartySlot) != CMultiplayerSettings::CHARSTATUS_CHARACTER)
            settings.SignalCharacterStatus(m_nPartySlot, CMultiplayerSettings::CHARSTATUS_SIGNAL_CREATION_COMPLETE, 1,
                                           1);
    }
    // Comes last, after the saved stats are freed and the game or the lobby has been dealt with.
    EndRun();
}
