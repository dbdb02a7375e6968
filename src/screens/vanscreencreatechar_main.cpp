// The generation screen's activation, the fixed start of a new creature and the main panel's summary.
#include <SDL.h>

#include <cstring>

#include <lua.hpp>

#include "app/QuorinLua.h"
#include "app/ckorvanquorin.h"
#include "core/QuDimm.h"
#include "creature/ccreaturefileheader.h"
#include "creature/cspell.h"
#include "creature/objcreature.h"
#include "game/vangame.h"
#include "rules/cruletables.h"
#include "screens/vanscreencreatechar.h"
#include "ui/ui.h"

namespace {

constexpr int BITMAP_RESOURCE_TYPE = 1;
// Classes whose members know mage spells, and those that pray for priest spells.
constexpr uint8_t MAGE_CLASSES[] = {1, 5, 7, 10, 13, 14, 17, 19};
constexpr uint8_t PRIEST_CLASSES[] = {3, 6, 8, 11, 12, 14, 15, 16, 17, 18, 21};
constexpr uint8_t RANGER = 12;
constexpr uint8_t CLERIC_RANGER = 18;
constexpr int MAGE_LEVELS = 9;
constexpr int PRIEST_LEVELS = 7;
constexpr int MAX_PROFICIENCY_RANK = 19;

// The array is taken by reference so that its length N is deduced from the list itself; an id can
// be added to a class list without a count to keep in step.
template <size_t N> bool IsOneOf(uint8_t value, const uint8_t (&list)[N]) {
    for (uint8_t entry : list)
        if (entry == value) return true;
    return false;
}

CString Label(uint32_t strref) { return CKorvanEngine::FetchString(strref); }

void AppendLine(CString& text, uint32_t label, const CString& value) {
    CString line;
    // Label returns a temporary string that lives until the end of this statement, so the pointers
    // passed for the two %s stay valid while the line is built. The casts are needed because a
    // format call cannot convert a string object by itself.
    line.Format("%s: %s\n", static_cast<const char*>(Label(label)), static_cast<const char*>(value));
    text += line;
}

// The known spells of one book, level by level, a line each (the spell's generic name); a spell whose resource is
// missing is left out.
template <typename Lookup> void AppendSpells(CString& text, int levels, Lookup known) {
    for (int level = 0; level < levels; ++level) {
        // The index has no upper bound: the first null from the lookup ends the level and the
        // outer loop goes on with the next one. The lookup must therefore return null past the
        // last spell of a level.
        for (int index = 0;; ++index) {
            const CCreatureFileKnownSpell* spell = known(level, index);
            if (spell == nullptr) break;
            // The id may fill all eight bytes with no terminator, so the ninth zeroed byte is what
            // ends the string.
            char name[9] = {};
            memcpy(name, spell->m_spellId, 8);
            // Skipping with continue still advances the index, so one missing resource does not
            // hide the spells listed after it.
            if (!dimmResourceExists(name, 1006)) continue;
            CSpell resource{CResRef(name)};
            text += Label(resource.GetGenericName()) + "\n";
        }
    }
}

} // namespace

void CScreenCreateChar::EngineActivated() {
    m_fontRiduvi.SetResRef(CResRef("RIDUVI"), 1);
    m_fontStoneSml.SetResRef(CResRef("STONESML"), 1);
    m_fontTool.SetResRef(CResRef("TOOLFONT"), 1);
    // The panel strings go to Lua before the menu is pushed further down, so an opening menu finds
    // the present creature's data. With no creature the strings are left as they were.
    if (CGameSprite* sprite = GetCreature()) UpdateMainPanel(sprite);
    UpdateCursorShape(0);
    m_nDualClassTarget = 0;
    // In this state the fonts, the panel and the cursor are refreshed and the dual-class target is
    // cleared, but no song is checked and no menu is pushed.
    if (m_nEngineState == STATE_LAST_CHOICES) return;
    if (g_pKorvanQuorin != nullptr) g_pKorvanQuorin->CheckGUISong();
    // The pregenerated selection menu opens when both conditions hold, ENGINE_MODE 2 and a state
    // other than STATE_PREGENERATE; otherwise the ordinary generation menu opens.
    uiPush(CQuorin::ENGINE_MODE == 2 && m_nEngineState != STATE_PREGENERATE ? "CHARGEN_SELECTPREGEN" : "CHARGEN");
}

// Writes the fixed values straight into the base stats and finishes with an effect pass, so that
// what is derived from those stats is worked out from the new ones. Statements that change the
// base stats belong before that pass.
void CScreenCreateChar::CompleteCharacterInitialise(CGameSprite* sprite) {
    if (sprite == nullptr) return;
    CCreatureFileHeader& stats = sprite->m_baseStats;
    // This is an assignment and not an OR, so flags the creature carried before are dropped.
    stats.m_flags = NEW_CHARACTER_FLAGS;
    const CVanGame* game = Game();
    // A null game counts as no expansion campaign, which gives the ordinary starting experience.
    const bool expansionStart = game != nullptr && game->m_bExpansionCampaign != 0 && CQuorin::ENGINE_MODE != 2;
    stats.m_xp = expansionStart ? CGameSprite::EXPERIENCE_STARTING25 : CGameSprite::EXPERIENCE_STARTING;
    stats.m_armorClassEffective = 10;
    stats.m_morale = 10;
    stats.m_moraleBreak = 0;
    stats.m_moraleRecoveryTime = 1;
    stats.m_numberOfAttacks = 1;
    stats.m_unused084[0] = 0;
    sprite->m_dialog = NEW_CHARACTER_DIALOG;
    stats.m_reputation = 100;
    // Held as a reference because the same slot is first read, to find the old text, and then
    // overwritten below.
    uint32_t& biography = stats.m_speech[CVanGame::SPEECH_BIOGRAPHY];
    if (g_pKorvanQuorin != nullptr) {
        CTlkFileOverride& overrides = g_pKorvanQuorin->m_cTlkTable.m_override;
        STR_RES entry;
        // The override entry must go while the slot still holds its number; once the slot is
        // overwritten, nothing here could find the entry again. Fetch serves as the test that
        // there is one to remove.
        if (overrides.Fetch(biography, entry)) overrides.Remove(biography);
    }
    biography = 0xFFFFFFFF;
    sprite->m_bForceRebuild = 1;
    sprite->ProcessEffectList(1);
}

// The id, state and step are stored even when no creature is found. The step has to be set before
// UpdateMainPanel, because the summary decides by it how many sections to show.
void CScreenCreateChar::ShowCompleteCharacter(int32_t id, int32_t engineState) {
    m_nSpriteId = id;
    m_nEngineState = engineState;
    m_nPartySlot = 0;
    SetSelectedCharacter(0);
    m_nCurrentStep = STEP_COMPLETE;
    CGameSprite* sprite = GetCreature();
    if (sprite == nullptr) return;
    // A character read from a save has none of its effects in force (its proficiencies among them) until its first
    // pass, which the Accept makes: the summary shows it as it will play.
    sprite->m_bForceRebuild = 1;
    sprite->ProcessEffectList(1);
    // The panel names the character by the name field, which no name step has filled for it.
    ResetNamePanel(sprite);
    UpdateNamePanel(sprite);
    UpdateMainPanel(sprite);
}

void CScreenCreateChar::OnPrerollCreateCharacter() {
    CGameSprite* sprite = GetCreature();
    if (sprite == nullptr) return;
    m_characterFiles.clear();
    UpdateMainPanel(sprite);
}

// Builds the text from top to bottom and returns at the first threshold the current step has not
// reached, so it relies on the step constants rising in the order of the sections. Identity is
// read from the live type, while the choice panels write the start type; a choice shows here once
// the live type carries it.
CString CScreenCreateChar::MainPanelSummary(CGameSprite& sprite) const {
    const int step = m_nCurrentStep;
    if (step < STEP_PORTRAIT) return Label(SUMMARY_NOTHING_CHOSEN);
    CRuleTables* rules = Rules();
    const CAIObjectType& type = sprite.m_liveTypeAI;
    CString text;
    CString value;
    // The name heads the text but is added only once the step is past STEP_NAME.
    if (step > STEP_NAME) AppendLine(text, SUMMARY_NAME, sprite.GetName(0));
    if (rules != nullptr) rules->GetGenderStringMixed(type.m_gender, value);
    AppendLine(text, SUMMARY_GENDER, value);
    // Each threshold the step does not reach ends the summary.
    if (step < STEP_CLASS) return text;
    // Emptied first because the lookup is skipped without rule tables; the race line would
    // otherwise repeat the gender.
    value = CString();
    if (rules != nullptr) rules->GetRaceStringMixed(type.m_race, value);
    AppendLine(text, SUMMARY_RACE, value);
    if (step < STEP_MULTICLASS) return text;
    // The class line (the class completion's own, which also reads no more than the creature).
    text += const_cast<CScreenCreateChar*>(this)->UpdateClass(&sprite);
    if (step < STEP_ABILITIES) return text;
    value = CString();
    if (rules != nullptr) rules->GetAlignmentStringMixed(type.m_alignment, value);
    AppendLine(text, SUMMARY_ALIGNMENT, value);
    if (step < STEP_SKILLS) return text;
    const CCreatureFileHeader& stats = sprite.m_baseStats;
    text += "\n";
    // The order must match SUMMARY_ABILITIES, which is read with the same index; strength has to
    // stay at index 0 for the special case below.
    const uint8_t scores[6] = {stats.m_STR, stats.m_DEX, stats.m_CON, stats.m_INT, stats.m_WIS, stats.m_CHR};
    for (int ability = 0; ability < 6; ++ability) {
        CString line;
        // Strength 18 with a non-zero extra value prints both parts. The remainder turns 100 into
        // 00, so extra 7 gives 18/07, 75 gives 18/75 and 100 gives 18/00.
        if (ability == 0 && scores[0] == 18 && stats.m_STRExtra != 0)
            line.Format("%s: %d/%02d\n", static_cast<const char*>(Label(SUMMARY_ABILITIES[0])), 18,
                        stats.m_STRExtra % 100);
        else
            line.Format("%s: %d\n", static_cast<const char*>(Label(SUMMARY_ABILITIES[ability])), scores[ability]);
        text += line;
    }
    // Past this line the rule tables are used without further null checks.
    if (step < STEP_HATED_RACE || rules == nullptr) return text;

    // Thief skills: the base values with their bonuses, shown for the skills the class has.
    unsigned short pickPockets = stats.m_pickPocket, openLocks = stats.m_lockPicking, findTraps = stats.m_traps,
                   moveSilently = stats.m_moveSilently, hideInShadows = stats.m_hideInShadowsBase,
                   detectIllusion = stats.m_detectIllusion, setTraps = stats.m_setTraps;
    // The bonuses are applied to the local copies, so the creature's own base skills stay as they
    // are.
    rules->GetSkillBonus(type, sprite.GetActiveStats(), pickPockets, openLocks, findTraps, moveSilently, hideInShadows,
                         detectIllusion, setTraps);
    // Each entry's position selects its label in SUMMARY_SKILLS, so the two lists must be
    // reordered together.
    const struct {
        const char* name;
        unsigned short value;
    } skills[7] = {
        {"MOVE_SILENTLY", moveSilently}, {"FIND_TRAPS", findTraps},          {"PICK_POCKETS", pickPockets},
        {"OPEN_LOCKS", openLocks},       {"HIDE_IN_SHADOWS", hideInShadows}, {"DETECT_ILLUSION", detectIllusion},
        {"SET_TRAPS", setTraps}};
    CString skillLines;
    for (int skill = 0; skill < 7; ++skill) {
        // The percentage only decides whether the skill is listed; the number printed is the
        // adjusted local value.
        if (rules->GetThiefSkillPercentage(&sprite, CString(skills[skill].name), 0) == 0) continue;
        CString line;
        line.Format("%s: %d%%\n", static_cast<const char*>(Label(SUMMARY_SKILLS[skill])), skills[skill].value);
        skillLines += line;
    }
    // The lines were gathered apart from the main text so that the heading appears only when at
    // least one skill was listed.
    if (!skillLines.IsEmpty()) text += "\n" + Label(SUMMARY_THIEF_SKILLS) + "\n" + skillLines;

    const uint8_t classId = type.GetClass();
    if (classId == RANGER || classId == CLERIC_RANGER)
        AppendLine(text, SUMMARY_HATED_RACE, Label(rules->GetRangerHatedRaceStrrefFromIds(stats.m_favoredEnemy)));
    if (IsOneOf(classId, MAGE_CLASSES)) {
        if (sprite.GetKnownSpellMage(0, 0) != nullptr) text += "\n" + Label(SUMMARY_MAGE_SPELLS) + "\n";
        AppendSpells(text, MAGE_LEVELS,
                     [&sprite](int level, int index) { return sprite.GetKnownSpellMage(level, index); });
    }
    // A separate test rather than an else, since classes 14 and 17 are in both lists and get both
    // spell sections.
    if (IsOneOf(classId, PRIEST_CLASSES)) {
        if (sprite.GetKnownSpellPriest(0, 0) != nullptr) text += "\n" + Label(SUMMARY_PRIEST_SPELLS) + "\n";
        AppendSpells(text, PRIEST_LEVELS,
                     [&sprite](int level, int index) { return sprite.GetKnownSpellPriest(level, index); });
    }
    text += "\n" + Label(SUMMARY_PROFICIENCIES) + "\n";
    for (int i = 0; i < CRuleTables::NUM_WEAPON_PROFS; ++i) {
        const int id = rules->GetProficiencyId(i);
        const int32_t rank = sprite.GetActiveProficiency(id);
        // Ranks outside 1 to 19 are left out. An accepted rank prints as that many plus signs, so
        // rank 2 gives "++".
        if (rank < 1 || rank > MAX_PROFICIENCY_RANK) continue;
        text += Label(rules->GetProficiencyName(id)) + " " + CString('+', rank) + "\n";
    }
    return text;
}

void CScreenCreateChar::UpdateMainPanel(CGameSprite* sprite) {
    if (sprite == nullptr || g_lua == nullptr) return;
    CString portrait;
    // Before the portrait step the string stays empty and is still published, which replaces a
    // portrait shown earlier.
    if (m_nCurrentStep >= STEP_PORTRAIT) {
        char large[9] = {};
        memcpy(large, sprite->m_baseStats.m_portraitLarge, 8);
        portrait = large;
        const int length = portrait.GetLength();
        // A name ending in M is swapped for its L counterpart if that bitmap exists: "ABCM"
        // becomes "ABCL", or stays "ABCM" when there is none. The length test keeps an empty name
        // from being indexed at -1.
        if (length > 0 && (portrait[length - 1] == 'M' || portrait[length - 1] == 'm')) {
            CString alternative = portrait.Left(length - 1) + "L";
            if (dimmResourceExists(alternative, BITMAP_RESOURCE_TYPE)) portrait = alternative;
        }
    }
    const CString information = MainPanelSummary(*sprite);
    SetChargenString("portrait", portrait);
    SetChargenString("information", information);
    // The menus title a character brought from a file or a save as such, not as one begun here.
    SetChargenBoolean("imported", m_bImported != 0);
}
