// The creation screen's choices of text and sound: the gender (with the gendered words of dialogue and the string
// table of that gender), the voice set with its sample player, and the biography.
#include <SDL.h>

#include <lua.hpp>

#include "app/Quorin.h"
#include "app/QuorinLua.h"
#include "app/ckorvanquorin.h"
#include "audio/QuSound.h"
#include "audio/QuSoundMixer.h"
#include "core/QuDimm.h"
#include "core/QuTlkTbl.h"
#include "creature/objcreature.h"
#include "game/vangame.h"
#include "rules/cruletables.h"
#include "screens/vanscreencreatechar.h"
#include "script/caiobjecttype.h"
#include "ui/ui.h"

namespace {

constexpr int SOUND_RESOURCE_TYPE = 4;
// Number of entries of m_speech that a voice set fills, indices 0 to 99. SPEECH_BIOGRAPHY lives in
// the same array, so each loop up to this bound has to step over it.
constexpr int VOICE_REFERENCES = 100;

// The default voice's samples by suffix 'a'..'m': the creature sound and the offset into its voice slots.
struct CDefaultSample {
    uint8_t sound;
    // Counted from the first slot of the creature sound, so the three SOUND_SELECT_COMMON rows
    // with 0, 1 and 2 name three neighbouring slots.
    int offset;
};
// The position is the suffix minus 'a', so the order of the rows matters: 'a' is the battle cry,
// 'f' to 'h' the common selections, 'm' dying. DefaultSampleSlot accepts exactly this range of
// suffixes.
constexpr CDefaultSample DEFAULT_SAMPLES[13] = {
    {CGameSprite::SOUND_BATTLE_CRY, 0},    {CGameSprite::SOUND_LEADER, 0},        {CGameSprite::SOUND_TIRED, 0},
    {CGameSprite::SOUND_BORED, 0},         {CGameSprite::SOUND_HURT, 0},          {CGameSprite::SOUND_SELECT_COMMON, 0},
    {CGameSprite::SOUND_SELECT_COMMON, 1}, {CGameSprite::SOUND_SELECT_COMMON, 2}, {CGameSprite::SOUND_SELECT_ACTION, 0},
    {CGameSprite::SOUND_SELECT_ACTION, 1}, {CGameSprite::SOUND_SELECT_ACTION, 2}, {CGameSprite::SOUND_DAMAGE, 0},
    {CGameSprite::SOUND_DYING, 0}};

// Null as long as there is no application object; the callers check for that before they touch the
// table.
CTlkTable* StringTable() { return g_pKorvanQuorin != nullptr ? &g_pKorvanQuorin->m_cTlkTable : nullptr; }

// Stops everything the mixer plays. Playing a sample passes false and so leaves the music's quiet
// state alone; leaving the voice menu passes true to end it.
void StopSounds(bool unquietMusic) {
    CSoundMixer* mixer = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pSoundMixer : nullptr;
    if (mixer == nullptr) return;
    mixer->StopAll();
    if (unquietMusic) mixer->QuietMusic(0);
}

// Asks only whether the override table has an entry for the reference; the fetched entry itself is
// dropped. Without a string table the answer is false.
bool HasOverride(uint32_t reference) {
    CTlkTable* table = StringTable();
    STR_RES entry;
    return table != nullptr && table->m_override.Fetch(reference, entry);
}

} // namespace

// OnGenderSelectButtonClick walks the rows with a fixed count of 11 and keeps one text per row, so
// its array and both of its loops have to change together with this table.
const CScreenCreateChar::CGenderToken CScreenCreateChar::GENDER_TOKENS[11] = {
    {CVanGame::TOKEN_HESHE, 0xF0026A, 0xF002FB},         {CVanGame::TOKEN_HISHER, 0xF0026D, 0xF0026B},
    {CVanGame::TOKEN_HIMHER, 0xF0026C, 0xF0026B},        {CVanGame::TOKEN_SIRMAAM, 0xF002FD, 0xF002AA},
    {CVanGame::TOKEN_GIRLBOY, 0xF00214, 0xF00261},       {CVanGame::TOKEN_BROTHERSISTER, 0xF00215, 0xF002FE},
    {CVanGame::TOKEN_LADYLORD, 0xF002A9, 0xF0029D},      {CVanGame::TOKEN_MALEFEMALE, 0xF002AE, 0xF00251},
    {CVanGame::TOKEN_MANWOMAN, 0xF002B0, 0xF00321},      {CVanGame::TOKEN_SONDAUGHTER, 0xF00302, 0xF0022F},
    {CVanGame::TOKEN_MASTERMISTRESS, 0xF002B1, 0xF002B7}};

// Sets the gender on the creature, then replaces the gendered words of dialogue, selects the
// string table and tells Lua which help text belongs to the choice. Without a creature nothing
// changes.
int CScreenCreateChar::OnGenderSelectButtonClick(int gender) {
    CGameSprite* sprite = GetCreature();
    if (sprite == nullptr) return 0;
    const auto chosen = static_cast<uint8_t>(gender);
    // The live gender works as a toggle: with 1 stored, a click for 1 leaves 0 and a click for 2
    // leaves 2. m_sex below takes the clicked value in both cases.
    sprite->m_liveTypeAI.m_gender = sprite->m_liveTypeAI.m_gender == chosen ? 0 : chosen;
    sprite->m_baseStats.m_sex = chosen;
    // The start identity follows, so the panels that read it (portraits, animation) see the choice too.
    sprite->m_startTypeAI.m_gender = sprite->m_liveTypeAI.m_gender;
    CTlkTable* table = StringTable();
    // Stays STRREF_NONE, and the texts below stay empty, for a value that is neither male nor
    // female.
    uint32_t help = STRREF_NONE;
    CString texts[11];
    if (gender == CAIObjectType::SEX_MALE || gender == CAIObjectType::SEX_FEMALE) {
        const bool female = gender == CAIObjectType::SEX_FEMALE;
        for (int token = 0; token < 11; ++token)
            texts[token] = FetchString(female ? GENDER_TOKENS[token].female : GENDER_TOKENS[token].male);
        if (table != nullptr) table->m_nCurrentTlk = female ? 1 : 0;
        help = female ? STRREF_GENDER_HELP_FEMALE : STRREF_GENDER_HELP_MALE;
    }
    // Runs for other values too, which then blanks all eleven words instead of leaving those of an
    // earlier choice; the selected string table stays as it was in that case.
    if (table != nullptr)
        for (int token = 0; token < 11; ++token)
            table->m_tokens[GENDER_TOKENS[token].token] = texts[token];
    // Lua receives the string reference as a number, not the text.
    SetLuaGlobalNumber("createCharGenderHelp", help);
    return 0;
}

// Closes the voice menu with the selected set: stores its name and sound references on the
// creature, silences a sample still playing, moves on to the name step and only then forgets the
// list of sets.
void CScreenCreateChar::OnSoundsDone(CGameSprite* sprite) {
    CRuleTables* rules = Rules();
    if (sprite == nullptr || rules == nullptr) return;
    CString name;
    // The sign is tested before the cast to an unsigned type. With no selection, index -1, the
    // name stays empty.
    if (m_nSelectedSound >= 0 && static_cast<size_t>(m_nSelectedSound) < m_customSounds.size())
        name = m_customSounds[static_cast<size_t>(m_nSelectedSound)];
    // "DEFAULT" is an entry of the list and not a resource name, so the creature gets an empty
    // voice set for it.
    if (name != "DEFAULT") {
        sprite->m_voiceSet = CResRef(name);
    } else {
        sprite->m_voiceSet = CResRef();
    }
    for (int reference = 0; reference < VOICE_REFERENCES; ++reference) {
        // This entry is a text and not a sound; overwriting it would lose the character's
        // biography.
        if (reference == CVanGame::SPEECH_BIOGRAPHY) continue;
        sprite->m_baseStats.m_speech[reference] =
            rules->GetCharacterSound(name, static_cast<unsigned int>(reference), sprite->m_liveTypeAI.m_gender);
    }
    StopSounds(true);
    uiPop("CHARGEN_CUSTOMSOUNDS");
    m_nCurrentStep = STEP_NAME;
    // Has to come before the next two lines, because it reads the chosen set again through
    // m_nSelectedSound and m_customSounds.
    CompleteCharacterSounds(sprite);
    m_customSounds.clear();
    m_nSelectedSound = -1;
    UpdateMainPanel(sprite);
}

// Fills the sound references from the selected set and then settles the biography. With nothing
// selected, the references are looked up under an empty set name.
void CScreenCreateChar::CompleteCharacterSounds(CGameSprite* sprite) {
    CRuleTables* rules = Rules();
    CTlkTable* table = StringTable();
    if (sprite == nullptr || rules == nullptr) return;
    CString set;
    if (m_nSelectedSound >= 0 && static_cast<size_t>(m_nSelectedSound) < m_customSounds.size())
        set = m_customSounds[static_cast<size_t>(m_nSelectedSound)];
    for (int reference = 0; reference < VOICE_REFERENCES; ++reference) {
        if (reference == CVanGame::SPEECH_BIOGRAPHY) continue;
        sprite->m_baseStats.m_speech[reference] =
            rules->GetCharacterSound(set, static_cast<unsigned int>(reference), sprite->m_liveTypeAI.m_gender);
    }

    // The biography: a text of the slot's own, or any other text the character brought, is kept (the latter moves
    // to the slot's own entry); none, or the standard one, is rebuilt from class and race.
    uint32_t& biography = sprite->m_baseStats.m_speech[CVanGame::SPEECH_BIOGRAPHY];
    // Each party slot has one entry of its own: slot 3 uses BIOGRAPHY_SLOT_BASE + 3. The number
    // means nothing for a slot outside the party, so it is used only together with slotValid.
    const uint32_t own = BIOGRAPHY_SLOT_BASE + static_cast<uint32_t>(m_nPartySlot);
    const bool slotValid = m_nPartySlot >= 0 && m_nPartySlot < CVanGame::MAX_PARTY;
    bool keep = false;
    if (biography != STRREF_NONE && biography != STRREF_DEFAULT_BIOGRAPHY && table != nullptr) {
        // Two cases need no copying: the slot's own reference with a text really stored behind it,
        // and the engine mode 1 text in slot 0. In slots 1 to 5 that same text goes through the
        // branch below and is copied.
        if ((slotValid && biography == own && HasOverride(own)) ||
            (m_nPartySlot == 0 && biography == STRREF_BIOGRAPHY_ENGINE_MODE_1)) {
            keep = true;
        } else if (slotValid) {
            const CString text = FetchString(biography);
            // An empty text is not worth an entry; keep stays false and the biography is rebuilt
            // below.
            if (!text.IsEmpty()) {
                STR_RES entry;
                entry.szText = text;
                // The text is stored under the slot's number and the creature is pointed at it. A
                // biography of reference 500 in slot 2 ends as BIOGRAPHY_SLOT_BASE + 2 with the
                // same text.
                table->m_override.Add(own, entry);
                biography = own;
                keep = true;
            }
        }
    }
    if (!keep) {
        // Must precede the assignment below, since biography is a reference into m_speech and the
        // old number is gone once it is overwritten.
        if (table != nullptr && HasOverride(biography)) table->m_override.Remove(biography);
        biography = STRREF_DEFAULT_BIOGRAPHY;
        CString text;
        const CAIObjectType& type = *sprite->GetAIType();
        // Engine mode 1 has one fixed text. Otherwise the class and kit text comes first, then a
        // blank line, then the race text.
        if (CQuorin::ENGINE_MODE == 1) {
            text = FetchDialogString(STRREF_BIOGRAPHY_ENGINE_MODE_1);
        } else {
            text = FetchDialogString(rules->GetClassTextBiography(type.GetClass(), sprite->GetKitIDS(), 0));
            text += "\n\n";
            text += FetchDialogString(rules->GetRaceTextBiography(type.m_race));
        }
        // Outside a party slot, or without a game, the built text is dropped and the creature
        // keeps the standard reference.
        if (CVanGame* game = Game(); game != nullptr && slotValid)
            game->ChangeBiography(static_cast<uint8_t>(m_nPartySlot), text);
    }
    // Comes last, when the sound and biography references are all in place.
    sprite->FetchCommonStrings();
}

// Stores the text edited in the Lua menu under the slot's own reference. The menu closes and the
// earlier step returns even when there is no string table or valid slot to store into.
void CScreenCreateChar::OnBiographyDone(CGameSprite* sprite) {
    CTlkTable* table = StringTable();
    if (sprite == nullptr) return;
    uiPop("CHARGEN_BIO");
    m_nCurrentStep = m_nPreviousStep;
    if (table == nullptr || m_nPartySlot < 0 || m_nPartySlot >= CVanGame::MAX_PARTY) return;
    const uint32_t own = BIOGRAPHY_SLOT_BASE + static_cast<uint32_t>(m_nPartySlot);
    uint32_t& biography = sprite->m_baseStats.m_speech[CVanGame::SPEECH_BIOGRAPHY];
    if (biography == own) {
        if (HasOverride(own)) table->m_override.Remove(own);
    } else {
        biography = own;
    }
    STR_RES entry;
    if (g_lua != nullptr) {
        lua_getglobal(g_lua, "createBioEdit");
        size_t length = 0;
        // Only a real string is accepted, because lua_tolstring would also convert a number. An
        // unset variable leaves the entry's text empty, and that empty text is stored.
        const char* text = lua_type(g_lua, -1) == LUA_TSTRING ? lua_tolstring(g_lua, -1, &length) : nullptr;
        if (text != nullptr) {
            if (length > static_cast<size_t>(MAX_BIOGRAPHY_LENGTH)) {
                SDL_Log("Character generation: the biography is cut to %d bytes", MAX_BIOGRAPHY_LENGTH);
                length = static_cast<size_t>(MAX_BIOGRAPHY_LENGTH);
            }
            // The characters belong to Lua and are sure to stay valid only while the value is on
            // the stack, so they are copied before the pop.
            entry.szText = CString(text, static_cast<int>(length));
        }
        lua_pop(g_lua, 1);
    }
    table->m_override.Add(biography, entry);
}

int CScreenCreateChar::DefaultSampleSlot(const CRuleTables& rules, int suffix) {
    if (suffix < 'a' || suffix > 'm') return -1;
    const CDefaultSample& sample = DEFAULT_SAMPLES[suffix - 'a'];
    // A creature sound may have fewer slots than the table asks for: suffix 'h' has offset 2 and
    // needs a count of at least 3, otherwise the result is -1 and the caller tries the next
    // suffix.
    if (rules.m_speechCount[sample.sound] <= sample.offset) return -1;
    return rules.m_speechFirst[sample.sound] + sample.offset;
}

// Plays the next available sample of the selected set; repeated clicks walk through the suffixes
// because m_nSoundSuffix keeps its place between calls.
void CScreenCreateChar::OnPlayButtonClick() {
    CGameSprite* sprite = GetCreature();
    CRuleTables* rules = Rules();
    if (sprite == nullptr || rules == nullptr) return;
    StopSounds(false);
    if (m_nSelectedSound < 0) return;
    const int32_t start = m_nSoundSuffix;
    // Entry 0 is treated as the default voice, whose samples are found through the rule tables;
    // the other entries are found by resource name.
    if (m_nSelectedSound == 0) {
        CTlkTable* table = StringTable();
        do {
            const int slot = DefaultSampleSlot(*rules, m_nSoundSuffix);
            // Advances before any test, since continue in a do loop jumps to the condition: a
            // suffix without a sample must still move the walk on, or it would stop or repeat
            // there.
            IncCustomSoundIndex();
            if (slot < 0) continue;
            CString set("DEFAULT");
            const unsigned int reference =
                rules->GetCharacterSound(set, static_cast<unsigned int>(slot), sprite->m_liveTypeAI.m_gender);
            STR_RES entry;
            // A reference without a sound ends the click in silence; the suffix has already
            // advanced, so the next click tries another sample.
            if (table == nullptr || !table->FetchSound(reference, entry)) return;
            entry.cSound.SetFireForget(1);
            entry.cSound.Play(0);
            return;
        } while (m_nSoundSuffix != start);
        return;
    }
    if (static_cast<size_t>(m_nSelectedSound) >= m_customSounds.size()) return;
    const CString& set = m_customSounds[static_cast<size_t>(m_nSelectedSound)];
    do {
        // The resource name is the set name plus one letter: a set "ABC" at suffix 'd' asks for
        // "ABCd".
        CString name = set;
        name += static_cast<char>(m_nSoundSuffix);
        IncCustomSoundIndex();
        if (!dimmResourceExists(name, SOUND_RESOURCE_TYPE)) continue;
        CSound sound(CResRef(name), 0, 0, 0, 0x7FFFFFFF, 0);
        sound.SetFireForget(1);
        sound.Play(0);
        return;
    } while (m_nSoundSuffix != start);
}
