// The generation screen's construction, engine hooks and the start of a creation.
#include "screens/vanscreencreatechar.h"

#include <SDL.h>

#include <cstdlib>

#include <lua.hpp>

#include "app/QuorinLua.h"
#include "app/ckorvanquorin.h"
#include "core/QuDimm.h"
#include "creature/ccreaturefile.h"
#include "creature/ccreaturefileheader.h"
#include "creature/objcreature.h"
#include "game/vangame.h"
#include "net/QuNetwork.h"
#include "script/caiobjecttype.h"
#include "ui/ui.h"
#include "ui/uiInput.h"
#include "ui/vancursor.h"

namespace {

// Bridges the character generation screen to the Lua menus and sets up the creature a creation
// works on. The writers fetch or make the global table "chargen" through PushChargen, store a
// field in it and leave the Lua stack at the height they found it. StartCreateChar replaces the
// creature under construction and resets the state tied to it; the screen remembers that creature
// by object id, so GetCreature looks it up afresh on each call. The engine hooks reset the
// bookkeeping for a new game and pass key, mouse and timer events to the application object.
constexpr int CREATURE_RESOURCE_TYPE = 1009;

// Expects the target table on top of the stack. Once the value is pushed, the table sits at -2,
// and lua_setfield pops the value, so the table is on top again for the next field.
void SetIntegerField(lua_State* L, const char* key, int64_t value) {
    lua_pushinteger(L, static_cast<lua_Integer>(value));
    lua_setfield(L, -2, key);
}

// Replaces field of "chargen" by a new array: fill pushes entry i (0-based) onto the stack and returns its index.
template <typename Fill> void PublishArray(const char* field, size_t count, Fill fill) {
    lua_State* L = g_lua;
    // On failure nothing has been pushed, so returning here leaves the stack balanced.
    if (!CScreenCreateChar::PushChargen(L)) return;
    lua_newtable(L);
    for (size_t i = 0; i < count; ++i) {
        // fill must leave exactly one value above the array, because lua_rawseti pops one and
        // takes the array from -2. The index is fill's choice, so entries need not follow the
        // order of the vector.
        const lua_Integer index = fill(L, i);
        lua_rawseti(L, -2, index);
    }
    // The array is attached only once it is filled, and it replaces the old one whole: going from
    // five entries to three leaves no stale rows 4 and 5.
    lua_setfield(L, -2, field);
    lua_pop(L, 1);
}

} // namespace

// On true exactly one value, the table, is on the stack and the caller must pop it. A global
// "chargen" that is not a table is replaced by a new one.
bool CScreenCreateChar::PushChargen(lua_State* L) {
    if (L == nullptr) return false;
    lua_getglobal(L, "chargen");
    if (lua_istable(L, -1)) return true;
    lua_pop(L, 1);
    lua_newtable(L);
    // lua_setglobal pops what it stores, so a second reference is pushed first and the original
    // stays for the caller.
    lua_pushvalue(L, -1);
    lua_setglobal(L, "chargen");
    return true;
}

// Rows land at the index each record carries, unlike the proficiency and thief skill lists, which
// are numbered by position.
void CScreenCreateChar::PublishChargenRecords(const char* field, const std::vector<CChargenRecord>& records) {
    PublishArray(field, records.size(), [&records](lua_State* L, size_t i) {
        const CChargenRecord& record = records[i];
        lua_newtable(L);
        SetIntegerField(L, "id", record.id);
        SetIntegerField(L, "name", record.name);
        SetIntegerField(L, "desc", record.desc);
        return static_cast<lua_Integer>(record.index);
    });
}

void CScreenCreateChar::PublishChargenProficiencies(const std::vector<CChargenProficiency>& proficiencies) {
    PublishArray("proficiency", proficiencies.size(), [&proficiencies](lua_State* L, size_t i) {
        const CChargenProficiency& entry = proficiencies[i];
        lua_newtable(L);
        SetIntegerField(L, "id", entry.id);
        SetIntegerField(L, "name", entry.name);
        SetIntegerField(L, "desc", entry.desc);
        SetIntegerField(L, "value", entry.value);
        SetIntegerField(L, "max", entry.max);
        SetIntegerField(L, "min", entry.min);
        // Lua arrays count from 1: the first entry, i = 0, goes to index 1.
        return static_cast<lua_Integer>(i + 1);
    });
}

void CScreenCreateChar::PublishChargenThiefSkills(const std::vector<CChargenThiefSkill>& skills) {
    PublishArray("thief_skill", skills.size(), [&skills](lua_State* L, size_t i) {
        const CChargenThiefSkill& entry = skills[i];
        lua_newtable(L);
        SetIntegerField(L, "id", entry.id);
        SetIntegerField(L, "value", entry.value);
        SetIntegerField(L, "name", entry.name);
        SetIntegerField(L, "description", entry.description);
        return static_cast<lua_Integer>(i + 1);
    });
}

void CScreenCreateChar::SetChargenNumber(const char* field, int64_t value) {
    // A true result also proves g_lua is not null, so the lines below use it without a test of
    // their own.
    if (!CScreenCreateChar::PushChargen(g_lua)) return;
    SetIntegerField(g_lua, field, value);
    lua_pop(g_lua, 1);
}

void CScreenCreateChar::SetChargenBoolean(const char* field, bool value) {
    if (!CScreenCreateChar::PushChargen(g_lua)) return;
    lua_pushboolean(g_lua, value ? 1 : 0);
    lua_setfield(g_lua, -2, field);
    lua_pop(g_lua, 1);
}

void CScreenCreateChar::SetChargenString(const char* field, const CString& value) {
    if (!CScreenCreateChar::PushChargen(g_lua)) return;
    // The length is passed explicitly, so the text is not cut at an embedded zero byte.
    lua_pushlstring(g_lua, value, static_cast<size_t>(value.GetLength()));
    lua_setfield(g_lua, -2, field);
    lua_pop(g_lua, 1);
}

void CScreenCreateChar::SetChargenArray(const char* field, const std::vector<CString>& texts) {
    if (!CScreenCreateChar::PushChargen(g_lua)) return;
    // The lua_setfield below takes the table from -2, so it relies on this call leaving just the
    // new array on the stack.
    PushStringArray(texts);
    lua_setfield(g_lua, -2, field);
    lua_pop(g_lua, 1);
}

// Walks down chargen, "ability" and the entry, making whichever level is not a table. Existing
// tables are kept, so other fields of the entry survive a change of "roll".
void CScreenCreateChar::SetChargenAbilityRoll(int ability, const CString& roll) {
    lua_State* L = g_lua;
    if (!CScreenCreateChar::PushChargen(L)) return;
    lua_getfield(L, -1, "ability");
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        lua_newtable(L);
        lua_pushvalue(L, -1);
        // The stack now holds chargen, the new table and its copy, so chargen is at -3. Storing
        // pops the copy and leaves the new table on top.
        lua_setfield(L, -3, "ability");
    }
    lua_rawgeti(L, -1, ability);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        lua_newtable(L);
        lua_pushvalue(L, -1);
        lua_rawseti(L, -3, ability);
    }
    lua_pushlstring(L, roll, static_cast<size_t>(roll.GetLength()));
    lua_setfield(L, -2, "roll");
    // Removes the entry, the "ability" array and chargen, the three levels still on the stack.
    lua_pop(L, 3);
}

void CScreenCreateChar::SetLuaGlobalNumber(const char* name, int64_t value) {
    if (g_lua == nullptr) return;
    lua_pushinteger(g_lua, static_cast<lua_Integer>(value));
    lua_setglobal(g_lua, name);
}

CScreenCreateChar::CScreenCreateChar()
    : CCharacterScreenChecks(m_nSelectedCharacter, "list_GUICG_21_2", "chargenExportCharacterEdit") {}

// Frees the four owned copies; deleting a null one does nothing. The creature is held only by id
// and is not destroyed here.
CScreenCreateChar::~CScreenCreateChar() {
    delete m_pSavedBaseStats;
    delete m_pSavedDerivedStats;
    delete m_pLevelUpBaseStats;
    delete m_pLevelUpDerivedStats;
}

int CScreenCreateChar::Random() { return RANDOM != nullptr ? RANDOM() : std::rand(); }

// The result points into the current game object, so it must not be kept beyond that game's life.
CRuleTables* CScreenCreateChar::Rules() {
    CVanGame* game = Game();
    return game != nullptr ? &game->m_ruleTables : nullptr;
}

CGameSprite* CScreenCreateChar::GetCreature() const { return CGameSprite::FindByHandle(m_nSpriteId); }

// Leaves the current step and the creature id alone; StartCreateChar sets both.
void CScreenCreateChar::EngineGameInit() {
    m_nImportKitClass = 0;
    m_nImportedMaxHitPoints = 0;
    m_nEngineState = 0;
    m_nPartySlot = 0;
    m_nTopHatedRace = 0;
    // All zero bytes: not the empty store (255 bytes and a negative pool), so recall stays offered.
    m_storedAbilities = CStoredAbilities{{0, 0, 0, 0, 0, 0, 0}, 0};
    m_nExtraAbilityPoints = 0;
    m_nExtraProficiencySlots = 0;
    m_nExtraSkillPoints = 0;
    m_bImported = 0;
    // A creation of the last game that imported from a saved game would count a new game's character as imported,
    // which gets no starting gold of its own.
    m_nImportState = 0;
    m_nImportKit = KIT_TRUE_CLASS;
}

void CScreenCreateChar::EngineDeactivated() {
    uiPop("CHARGEN");
    uiKillCapture();
}

void CScreenCreateChar::OnKeyDown(int count) {
    // Handles at most the one key this screen declares: m_keyFlags has a single element, so a
    // larger count must not be followed past index 0.
    for (int key = 0; key < count && key < 1; ++key)
        if (m_keyFlags[key] == SDLK_PRINTSCREEN && g_pKorvanQuorin != nullptr) g_pKorvanQuorin->RequestScreenshot();
}

void CScreenCreateChar::OnLButtonDown(CPoint) {
    if (g_pKorvanQuorin != nullptr && g_pKorvanQuorin->m_pObjectCursor != nullptr)
        g_pKorvanQuorin->m_pObjectCursor->m_bButtonDown = 1;
}

void CScreenCreateChar::OnLButtonUp(CPoint) {
    if (g_pKorvanQuorin != nullptr && g_pKorvanQuorin->m_pObjectCursor != nullptr)
        g_pKorvanQuorin->m_pObjectCursor->m_bButtonDown = 0;
}

void CScreenCreateChar::TimerAsynchronousUpdate() {
    if (g_pKorvanQuorin == nullptr) return;
    CNetwork& network = g_pKorvanQuorin->m_cNetwork;
    if (network.m_bSessionOpen != 0) {
        // MakePlayersVisible stands first in the test so that it runs on every machine with an
        // open session; only a host goes on to send the settings.
        if (network.MakePlayersVisible() && network.m_bHosting != 0)
            g_pKorvanQuorin->m_cKorvanMessage.SendFullSettingsToClients(CString());
    }
    UpdateCursorShape(0);
    if (g_pKorvanQuorin->m_pObjectCursor != nullptr) g_pKorvanQuorin->m_pObjectCursor->CursorUpdate();
}

bool CScreenCreateChar::StartCreateChar(int slot, int engineState) {
    // Checked before anything is touched, so a missing base file leaves the previous creature and
    // its id as they were.
    if (!dimmResourceExists(RESREF_CHARBASE.GetResRefStr(), CREATURE_RESOURCE_TYPE)) {
        SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "Character generation: the base creature \"%s\" is missing",
                     static_cast<const char*>(RESREF_CHARBASE.GetResRefStr()));
        return false;
    }
    // A character of an earlier creation that never joined the party has no other owner. It goes first: once the
    // game it was made in has been destroyed, its old handle can name the new creature.
    if (CGameSprite* previous = GetCreature(); previous != nullptr && !previous->IsPartyMember()) delete previous;
    // Cleared before the new creature is built, so a failure below does not leave the id of a
    // deleted creature behind. A party member is let go here, not destroyed.
    m_nSpriteId = -1;
    CCreatureFile file(RESREF_CHARBASE);
    auto* creature = new CGameSprite(static_cast<const uint8_t*>(file.GetData()), static_cast<int>(file.GetDataSize()),
                                     0, 0xFFFFFFFF, 0, 0, 0x7FFFFFFF, CPoint(-1, -1), 0, 0);
    // An id of -1 means the creature got no object slot. Nothing else refers to it through this
    // screen yet, so it is deleted on the spot.
    if (creature->m_id == -1) {
        delete creature;
        SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "Character generation: no object slot for a new character");
        return false;
    }
    // It exists here alone: the other machines of a session build their copy of the finished
    // character from its record.
    creature->m_bLocalControlHold = 1;
    creature->SetResRef(RESREF_CHARBASE);
    m_nSpriteId = creature->m_id;
    m_nPartySlot = slot;
    SetSelectedCharacter(slot);
    m_nEngineState = engineState;
    m_nCurrentStep = STEP_GENDER;
    delete m_pSavedBaseStats;
    // Without this the destructor would free the same copy a second time.
    m_pSavedBaseStats = nullptr;
    CompleteCharacterInitialise(creature);
    // The start identity is copied, changed and set back, so its fields other than race and gender
    // keep the values of the base creature.
    CAIObjectType type;
    type.Set(creature->m_startTypeAI);
    type.m_race = 0;
    type.m_gender = 0;
    creature->m_startTypeAI.Set(type);
    creature->ResetAIType();
    // Nothing is chosen yet: the live identity names no class or alignment either.
    CAIObjectType live;
    // Read after ResetAIType, so the copy starts from whatever that call left in the live
    // identity.
    live.Set(creature->m_liveTypeAI);
    live.m_class = 0;
    live.m_alignment = 0;
    creature->m_liveTypeAI.Set(live);
    // The sex byte in the base statistics is separate from the gender in the identity and has to
    // be cleared as well.
    creature->m_baseStats.m_sex = 0;
    // -1 marks a floor as not recorded, which keeps it distinct from a recorded skill value of 0.
    for (int32_t& floor : m_skillFloor)
        floor = -1;
    m_bImported = 0;
    return true;
}

void CScreenCreateChar::SetErrorButtonText(int index, unsigned int strref) {
    // Valid indexes are 0 to 18; 19 or a negative one is ignored and does not write outside the
    // array.
    if (index >= 0 && index < ERROR_BUTTON_COUNT) m_errorButtonText[index] = strref;
}

unsigned int CScreenCreateChar::GetErrorButtonText(int index) const {
    // 0 is also the initial value of each caption, so a caller cannot tell a bad index from a
    // caption never set.
    return index >= 0 && index < ERROR_BUTTON_COUNT ? m_errorButtonText[index] : 0;
}
