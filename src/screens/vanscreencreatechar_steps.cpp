// The generation screen's step machine: the main panel's button opens the panel of the current step, and each
// panel's Done stores its choice into the creature and opens the next panel in the order of the class family
// (class, kit, alignment, abilities, skills and proficiencies, hated race, spells to learn and to memorise,
// appearance, voice, name).
#include <SDL.h>

#include <algorithm>
#include <cstring>

#include "app/Quorin.h"
#include "app/QuorinLua.h"
#include "app/ckorvanquorin.h"
#include "audio/QuSoundMixer.h"
#include "core/QuDimm.h"
#include "creature/ccreaturefileheader.h"
#include "creature/cderivedstats.h"
#include "creature/objcreature.h"
#include "game/vangame.h"
#include "net/cmultiplayersettings.h"
#include "rules/cruletables.h"
#include "screens/vanscreencharacter.h"
#include "screens/vanscreencreatechar.h"
#include "script/caiobjecttype.h"
#include "ui/ui.h"

namespace {

using T = CAIObjectType;
using D = CDerivedStats;

constexpr int BITMAP_RESOURCE_TYPE = 1;
// The dual-class confirmation, where a hated race chosen while editing in play leads.

// The thief skills in the order the skills step sets them from the class tables, with their skill numbers.
struct CInnateSkill {
    // The key under which the class tables list the skill; both passes of OpenSkillsStep look it
    // up by this text.
    const char* name;
    // The index handed to SetSkillValue and GetSkillValue, which need not match the entry's place
    // in the table: SET_TRAPS stands second but is skill 6.
    unsigned char skill;
};
// The seven entries cover the numbers 0 to 6 once each. The floor loop in OpenSkillsStep runs over
// those same numbers, so an added or dropped skill must change both.
constexpr CInnateSkill INNATE_SKILLS[7] = {{"PICK_POCKETS", 0},   {"SET_TRAPS", 6},     {"OPEN_LOCKS", 1},
                                           {"FIND_TRAPS", 2},     {"MOVE_SILENTLY", 3}, {"HIDE_IN_SHADOWS", 4},
                                           {"DETECT_ILLUSION", 5}};

// Without a game this answers false, so the callers fall back to the ordinary starting experience.
bool ExpansionStart() {
    const CVanGame* game = Game();
    return game != nullptr && game->m_bExpansionCampaign != 0;
}

uint32_t StartingExperience() {
    return ExpansionStart() ? CGameSprite::EXPERIENCE_STARTING25 : CGameSprite::EXPERIENCE_STARTING;
}

// An empty name is turned down before the resource lookup, so a portrait that was not chosen
// counts as missing.
bool BitmapExists(const CString& name) { return !name.IsEmpty() && dimmResourceExists(name, BITMAP_RESOURCE_TYPE); }

// A resource name into a fixed eight-byte field of the creature file, cut to eight and padded with zeros.
void SetNameField(uint8_t (&field)[8], const CString& name) {
    // The field is cleared first because the copy below writes no more than the name's own length;
    // otherwise the tail of a longer earlier name would stay behind a shorter one.
    std::memset(field, 0, sizeof field);
    // A name of eight characters or more fills the field with no zero after it, so a reader must
    // go by the field's size. A ten-character name keeps its first eight.
    std::memcpy(field, static_cast<const char*>(name),
                std::min<size_t>(sizeof field, static_cast<size_t>(name.GetLength())));
}

// The class-family tests of the step machine.
bool IsSpellChooser(unsigned char classId) {
    // DoneProficiencies asks this before IsPriestOnly. The mixed mage and cleric classes belong
    // here because they choose and memorise mage spells first and reach the priest spells from the
    // mage memorising step. The shaman is here too, though StartMageSpells measures it by the
    // priest tables.
    switch (classId) {
    case T::C_MAGE:
    case T::C_BARD:
    case T::C_FIGHTER_MAGE:
    case T::C_FIGHTER_MAGE_THIEF:
    case T::C_MAGE_THIEF:
    case T::C_CLERIC_MAGE:
    case T::C_FIGHTER_MAGE_CLERIC:
    case T::C_SORCERER:
    case T::C_SHAMAN:
        return true;
    default:
        return false;
    }
}

// These classes choose no spells and go straight from proficiencies to priest memorising. The
// cleric and ranger mix still gets its hated race afterwards, from the Done of the last priest
// level.
bool IsPriestOnly(unsigned char classId) {
    switch (classId) {
    case T::C_CLERIC:
    case T::C_FIGHTER_CLERIC:
    case T::C_DRUID:
    case T::C_CLERIC_THIEF:
    case T::C_FIGHTER_DRUID:
    case T::C_CLERIC_RANGER:
        return true;
    default:
        return false;
    }
}

} // namespace

// Prepares the panel of the current step before pushing it, so that it opens with fresh contents.
// Most cases leave m_nCurrentStep alone and let Done advance it; OpenSkillsStep is the exception
// and moves the step itself.
void CScreenCreateChar::OnMenuButtonClick() {
    CGameSprite* sprite = GetCreature();
    if (sprite == nullptr) return;
    switch (m_nCurrentStep) {
    case STEP_GENDER:
        ResetGenderPanel(sprite);
        uiPush("CHARGEN_GENDER");
        break;
    case STEP_RACE:
        ResetRacePanel(sprite);
        // The race is cleared between the reset and the update, so UpdateRacePanel works from race
        // 0 and not from a race picked on an earlier visit.
        sprite->m_liveTypeAI.m_race = 0;
        UpdateRacePanel(sprite);
        uiPush("CHARGEN_RACE");
        break;
    case STEP_CLASS:
        UpdateClassPanel(sprite);
        uiPush("CHARGEN_CLASS");
        break;
    case STEP_ALIGNMENT:
        UpdateAlignmentPanel(sprite);
        uiPush("CHARGEN_ALIGNMENT");
        break;
    case STEP_ABILITIES:
        UpdateAbilitiesPanel(sprite);
        uiPush("CHARGEN_ABILITIES");
        break;
    case STEP_SKILLS:
        OpenSkillsStep(sprite);
        break;
    case STEP_COLORS:
        uiPush("CHARACTER_COLOR");
        break;
    case STEP_NAME:
        // An imported character comes with its name, which the field offers to keep; a new one is
        // named afresh, not with the name the field held for the character before it.
        if (m_bImported != 0)
            ResetNamePanel(sprite);
        else
            SetLuaString("charNameEdit", CString());
        UpdateNamePanel(sprite);
        uiPush("CHARGEN_NAME");
        break;
    case STEP_DUALCLASS_CLASS:
        // Both the target class and its kit are put back before the update, so a choice from an
        // earlier visit does not carry over into the panel.
        m_nDualClassTarget = 0;
        m_nDualClassTargetKit = KIT_TRUE_CLASS;
        UpdateChooseDualClassPanel(sprite);
        uiPush("CHARGEN_CLASS");
        break;
    case STEP_DUALCLASS_PROFICIENCIES:
        ResetDualClassProficienciesPanel(sprite);
        UpdateProficienciesPanel(sprite, 0);
        uiPush("CHARGEN_PROFICIENCIES");
        break;
    default:
        SDL_Log("You should probably handle this: %d", m_nCurrentStep);
        break;
    }
}

// Chooses between two ways on from the abilities: a plain proficiency step when the creature's
// experience already meets the start, or a level-up to the starting experience when it falls
// short. An import from an expanded file normally skips the recalculation of the thief skills and
// goes to the level-up directly.
void CScreenCreateChar::OpenSkillsStep(CGameSprite* sprite) {
    const uint32_t start = CGameSprite::EXPERIENCE_STARTING;
    const uint32_t start25 = CGameSprite::EXPERIENCE_STARTING25;
    const bool expansion = ExpansionStart();
    const bool mode2 = CQuorin::ENGINE_MODE == 2;
    // A non-zero imported hit point maximum serves as the mark of an imported character, here as
    // in AfterPortrait and DoneProficiencies.
    const bool imported = m_nImportedMaxHitPoints != 0;
    const bool expandedFile = imported && m_nCharacterVersion >= VERSION_EXPANDED;
    // Before the starting levels are given: a dual-classed character only when its file already had them.
    const auto levelUpCheck = [&] {
        if (m_nImportKitClass == 0 || expandedFile) OpenStartingLevelUp(sprite);
    };
    // The skills of an expanded file are kept as they came, unless an open session has a game
    // whose import options include statistics. In that case control falls through and the skills
    // are set again from the tables.
    if (expandedFile) {
        const CVanGame* game = Game();
        const bool session = g_pQuorin != nullptr && g_pQuorin->m_cNetwork.m_bSessionOpen != 0;
        // All three conditions are needed, so outside a session the import option has no effect
        // and the early return below is taken.
        const bool statistics =
            session && game != nullptr &&
            (game->m_multiplayerSettings.m_importingOption & CMultiplayerSettings::IMPORT_STATISTICS) != 0;
        if (!statistics) {
            if (start != 0)
                OpenStartingLevelUp(sprite);
            else if (mode2 && start25 != 0 && expansion)
                levelUpCheck();
            return;
        }
    }
    CRuleTables* rules = Rules();
    if (rules == nullptr) return;
    // The first pass stores the plain class values for all seven skills. The clamp comes before
    // the narrowing cast because an unsigned char would wrap: 300 would turn into 44 and -1 into
    // 255.
    for (const CInnateSkill& skill : INNATE_SKILLS)
        sprite->SetSkillValue(skill.skill, static_cast<unsigned char>(
                                               std::clamp(rules->GetInnateClassSkill(sprite, skill.name), 0, 255)));
    // The second pass reads each stored value back and scales it, so it depends on the first. A
    // reading of 45 at 50 percent gives 22.5 and is stored as 22, since the cast drops the
    // fraction.
    for (const CInnateSkill& skill : INNATE_SKILLS) {
        const double percentage = rules->GetThiefSkillPercentage(sprite, skill.name, 0) / 100.0;
        const auto scaled = static_cast<int64_t>(sprite->GetSkillValue(skill.skill, 0, 1) * percentage);
        sprite->SetSkillValue(skill.skill, static_cast<unsigned char>(std::clamp<int64_t>(scaled, 0, 255)));
    }
    // The floors are read after both passes, so they hold the scaled values and not the raw table
    // values.
    for (unsigned char skill = 0; skill < 7; ++skill)
        m_skillFloor[skill] = sprite->GetSkillValue(skill, 255, 0);

    // With a start of 1000 and no expansion, a creature with 0 experience goes to the level-up,
    // while one with 1000 fails the first test and gets the proficiency step. Both values are
    // unsigned, so with a start of 0 the first branch is never taken.
    const uint32_t xp = sprite->m_baseStats.m_xp;
    if (xp < start) {
        if (!mode2 && xp >= start25 && expansion)
            OpenProficiencyStep(sprite, true);
        else
            levelUpCheck();
    } else if (!expansion) {
        OpenProficiencyStep(sprite, true);
    } else if (mode2) {
        if (start != 0 || start25 != 0) levelUpCheck();
    } else if (xp >= start25) {
        OpenProficiencyStep(sprite, true);
    } else if (start != 0) {
        levelUpCheck();
    }
}

void CScreenCreateChar::OpenProficiencyStep(CGameSprite* sprite, bool skillsFirst) {
    // The skills panel and the proficiencies panel share this step, so the Done of either one ends
    // up in DoneProficiencies, which tells them apart by the menu stack.
    m_nCurrentStep = STEP_PROFICIENCIES;
    ResetProficienciesPanel(sprite);
    UpdateProficienciesPanel(sprite, 0);
    // The skills panel comes first only when the caller asks for it, the engine mode is 2 and
    // there are extra points to spend. The points are read after the panel has been reset and
    // updated.
    uiPush(skillsFirst && CQuorin::ENGINE_MODE == 2 && m_nExtraSkillPoints != 0 ? "CHARGEN_SKILLS"
                                                                                : "CHARGEN_PROFICIENCIES");
}

// Raises the creature to the starting experience and opens the level-up panel. The new step sends
// the next Done to OnEditingDone instead of DoneProficiencies.
void CScreenCreateChar::OpenStartingLevelUp(CGameSprite* sprite) {
    // A copy of the active stats with its levels at zero is the baseline for the two calls below,
    // so special abilities are compared against a creature with no levels. They are removed before
    // they are added again, and both happen before OnLevelUp raises the experience.
    CDerivedStats zero = WithLevels(sprite->GetActiveStats(), 0);
    sprite->RemoveNewSpecialAbilities(zero);
    sprite->AddNewSpecialAbilities(zero, 1);
    OnLevelUp(sprite, StartingExperience());
    m_nCurrentStep = STEP_LEVELUP_PROFICIENCIES;
    ResetLevelUpPanel(sprite);
    UpdateProficienciesPanel(sprite, 1);
    uiPush(LevelUpPanel());
}

// Finishes the current step: it stores the choice, closes the panel, moves the step on and, where
// the next panel follows at once, opens it. Where no panel follows, the player is back at the main
// panel and its button opens the next one through OnMenuButtonClick.
void CScreenCreateChar::OnDoneButtonClick() {
    CGameSprite* sprite = GetCreature();
    if (sprite == nullptr) return;
    const int32_t step = m_nCurrentStep;
    if (step < STEP_GENDER || step > STEP_HIGH_LEVEL_ABILITIES || step == STEP_COMPLETE || step == 22) {
        // No panel has a Done at this step.
        SDL_Log("Unhandled state on done button: %d", step);
        UpdateMainPanel(sprite);
        return;
    }
    // A choice that is not complete leaves both the step and the open panel as they are; only the
    // main panel is updated.
    if (!IsDoneButtonClickable(sprite)) {
        UpdateMainPanel(sprite);
        return;
    }
    const unsigned char classId = sprite->m_liveTypeAI.GetClass();
    // Cleared by the steps after which the main panel is not to be updated here, such as a skills
    // panel that has just given way to the proficiencies.
    bool refresh = true;
    switch (m_nCurrentStep) {
    case STEP_GENDER:
        m_nCurrentStep = STEP_PORTRAIT;
        ShowPortraitPanel();
        break;
    case STEP_PORTRAIT: {
        const CString medium = GetCurrentPortrait(sprite, 'M');
        const CString large = GetCurrentPortrait(sprite, 'L');
        // Each size is stored on its own, and a picture that does not exist leaves the creature's
        // present field untouched. The medium picture goes into the small portrait field.
        if (BitmapExists(medium)) SetNameField(sprite->m_baseStats.m_portraitSmall, medium);
        if (BitmapExists(large)) SetNameField(sprite->m_baseStats.m_portraitLarge, large);
        m_portraitList.clear();
        m_portraitPosition = 0;
        // The panel ShowPortraitPanel pushed closes with its choice made.
        uiPop("CHARGEN_PORTRAIT");
        // In this state the portrait was changed on its own, so control returns to the record
        // screen and AfterPortrait does not lead on to the race.
        if (m_nEngineState == STATE_LAST_CHOICES) {
            ReturnToRecordScreen();
            break;
        }
        AfterPortrait(sprite, classId);
        break;
    }
    case STEP_CUSTOM_PORTRAIT: {
        uiPop("CHARGEN_CUSTOMPORTRAIT");
        // An index outside the list, including a negative one for no choice, gives an empty name,
        // and the tests below then keep the creature's old portrait.
        const auto entry = [this](int32_t index) {
            return index >= 0 && static_cast<size_t>(index) < m_customPortraits.size()
                       ? m_customPortraits[static_cast<size_t>(index)]
                       : CString();
        };
        const int32_t large = m_customPortraitChoice[0];
        // Without a small picture of its own the large one serves for both: choices of 3 and -1
        // store entry 3 in both fields.
        const int32_t small = m_customPortraitChoice[1] >= 0 ? m_customPortraitChoice[1] : large;
        if (!entry(small).IsEmpty()) SetNameField(sprite->m_baseStats.m_portraitSmall, entry(small));
        if (!entry(large).IsEmpty()) SetNameField(sprite->m_baseStats.m_portraitLarge, entry(large));
        // The list may be emptied only here, since the lookups above read from it.
        m_customPortraits.clear();
        AfterPortrait(sprite, classId);
        break;
    }
    case STEP_RACE:
        m_nCurrentStep = STEP_CLASS;
        uiPop("CHARGEN_RACE");
        break;
    case STEP_CLASS:
        uiPop("CHARGEN_CLASS");
        // The class is completed before the kits are listed, and UpdateKitPanel must run before
        // m_nKitCount is tested below.
        CompleteCharacterClass(sprite);
        UpdateKitPanel(sprite);
        // With a single kit there is nothing to choose, so the kit panel is skipped and the
        // alignment comes next.
        if (m_nKitCount > 1) {
            m_nCurrentStep = STEP_KIT;
            uiPush("CHARGEN_KIT");
        } else {
            m_nCurrentStep = STEP_ALIGNMENT;
        }
        break;
    case STEP_MULTICLASS:
    case STEP_KIT:
        // The panel name must be picked while the step still says which of the two panels is open,
        // so the step changes only afterwards.
        uiPop(m_nCurrentStep == STEP_MULTICLASS ? "CHARGEN_MULTICLASS" : "CHARGEN_KIT");
        m_nCurrentStep = STEP_ALIGNMENT;
        // After STEP_CLASS this is a second run for the same creature, now with the chosen kit in
        // place.
        CompleteCharacterClass(sprite);
        break;
    case STEP_ALIGNMENT:
        m_nCurrentStep = STEP_ABILITIES;
        uiPop("CHARGEN_ALIGNMENT");
        break;
    case STEP_ABILITIES:
        CompleteCharacterAbilities(sprite);
        uiPop("CHARGEN_ABILITIES");
        m_nCurrentStep = STEP_SKILLS;
        break;
    case STEP_SKILLS:
        OpenProficiencyStep(sprite, false);
        break;
    case STEP_HATED_RACE:
        uiPop("CHARGEN_HATEDRACE");
        // While editing in play the hated race leads to the confirmation, and
        // CompleteCharacterSkills is not run here.
        if (m_nEngineState == STATE_LAST_CHOICES) {
            m_nCurrentStep = STEP_DUALCLASS_CONFIRM;
        } else {
            m_nCurrentStep = STEP_COLORS;
            CompleteCharacterSkills(sprite);
        }
        break;
    case STEP_CHOOSE_MAGE_SPELLS:
        DoneChooseSpells(sprite, classId);
        break;
    case STEP_MEMORIZE_MAGE_SPELLS:
        uiPop("CHARGEN_MEMORIZE_MAGE");
        // One panel serves one spell level. With a last level of 2, the Done of level 1 makes the
        // counter 2 and the panel opens again; the next makes it 3 and the step ends.
        ++m_nSpellLevelChoice;
        if (IsSpellLevelLeft(MAGE_SPELL_LEVELS)) {
            ResetMemorizeMagePanel(sprite);
            UpdateMemorizeMagePanel(sprite);
            uiPush("CHARGEN_MEMORIZE_MAGE");
        } else if (classId == T::C_CLERIC_MAGE || classId == T::C_FIGHTER_MAGE_CLERIC) {
            StartPriestMemorizing(sprite);
        } else if (classId >= T::C_MAGE && classId <= T::C_SHAMAN) {
            m_nCurrentStep = STEP_COLORS;
            CompleteCharacterSkills(sprite);
        }
        break;
    case STEP_MEMORIZE_PRIEST_SPELLS:
        uiPop("CHARGEN_MEMORIZE_PRIEST");
        ++m_nSpellLevelChoice;
        // The counter was started again at 1 by StartPriestMemorizing, so the priest levels run on
        // their own even after a mage round.
        if (IsSpellLevelLeft(PRIEST_SPELL_LEVELS)) {
            ResetMemorizePriestPanel(sprite);
            UpdateMemorizePriestPanel(sprite);
            uiPush("CHARGEN_MEMORIZE_PRIEST");
        } else if (classId == T::C_CLERIC_RANGER) {
            StartHatedRace(sprite);
        } else if (classId >= T::C_MAGE && classId <= T::C_SHAMAN) {
            m_nCurrentStep = STEP_COLORS;
            CompleteCharacterSkills(sprite);
        }
        break;
    case STEP_PROFICIENCIES:
        refresh = DoneProficiencies(sprite, classId);
        break;
    case STEP_COLORS:
        uiPop("CHARACTER_COLOR");
        ResetCustomSoundsPanel(sprite);
        m_nCurrentStep = STEP_CUSTOM_SOUNDS;
        // The music is quieted before the sounds panel opens; without a mixer the panel opens all
        // the same.
        if (g_pKorvanQuorin != nullptr && g_pKorvanQuorin->GetSoundMixer() != nullptr)
            g_pKorvanQuorin->GetSoundMixer()->QuietMusic(1);
        uiPush("CHARGEN_CUSTOMSOUNDS");
        break;
    case STEP_CUSTOM_SOUNDS:
        OnSoundsDone(sprite);
        refresh = false;
        break;
    case STEP_IMPORT:
        OnImportDone(sprite);
        refresh = false;
        break;
    case STEP_BIOGRAPHY:
        // The biography leaves the main panel as it was.
        OnBiographyDone(sprite);
        refresh = false;
        break;
    case STEP_ERROR:
    case STEP_DUALCLASS_CLASS:
    case STEP_DUALCLASS_PROFICIENCIES:
    case STEP_DUALCLASS_SPELLS:
    case STEP_DUALCLASS_CONFIRM:
    case STEP_LEVELUP_PROFICIENCIES:
    case STEP_HIGH_LEVEL_ABILITIES:
        OnEditingDone(sprite);
        break;
    case STEP_NAME: {
        uiPop("CHARGEN_NAME");
        CString name = GetLuaString("charNameEdit");
        // Blanks around the name are dropped before it is stored, so " Ann " becomes "Ann", while
        // blanks inside it stay.
        name.TrimLeft();
        name.TrimRight();
        sprite->m_displayName = name;
        sprite->m_baseStats.m_name = 0xFFFFFFFF;
        m_nCurrentStep = STEP_COMPLETE;
        break;
    }
    case STEP_EXPORT_PREGENERATED:
        if (g_pKorvanQuorin != nullptr && g_pKorvanQuorin->GetEngineCharacter() != nullptr)
            g_pKorvanQuorin->GetEngineCharacter()->OnCharacterExport(1);
        refresh = false;
        break;
    default:
        SDL_Log("Unhandled state on done button: %d", m_nCurrentStep);
        break;
    }
    if (refresh) UpdateMainPanel(sprite);
}

// The level must be at least 1, no higher than the last level found for this creature and no
// higher than the table's own limit. A last level of 0 therefore ends the round at once.
bool CScreenCreateChar::IsSpellLevelLeft(int levels) const {
    return m_nSpellLevelChoice >= 1 && m_nSpellLevelChoice <= m_nLastSpellLevelChoice && m_nSpellLevelChoice <= levels;
}

// Both portrait steps end here. A new character, or an import that already has a kit, goes on to
// the race; an import without a kit never reaches that line.
void CScreenCreateChar::AfterPortrait(CGameSprite* sprite, unsigned char classId) {
    const bool noKit = sprite->GetKit() == KIT_TRUE_CLASS;
    if (m_nImportedMaxHitPoints != 0 && noKit) {
        // An imported dual-classed character may still choose the kit of its class.
        if (classId >= T::C_MAGE && classId <= T::C_SHAMAN && m_nImportKitClass != 0) {
            m_nCurrentStep = STEP_KIT;
            UpdateKitPanel(sprite);
            uiPush("CHARGEN_KIT");
        }
        return;
    }
    m_nCurrentStep = STEP_RACE;
}

// Closes one level of spell choice and opens the next. After the last level it reuses the same two
// counters for memorising, so they must be set again before the memorising panel is prepared.
void CScreenCreateChar::DoneChooseSpells(CGameSprite* sprite, unsigned char classId) {
    uiPop("CHARGEN_CHOOSE_SPELLS");
    AddChosenSpellsToKnown(sprite);
    ++m_nSpellLevelChoice;
    // While editing in play ShowNextSpellScreen takes over, and the memorising part below is not
    // reached.
    if (m_nEngineState == STATE_LAST_CHOICES) {
        ShowNextSpellScreen(sprite);
        return;
    }
    if (IsSpellLevelLeft(MAGE_SPELL_LEVELS)) {
        ResetChooseMagePanel(sprite);
        UpdateChooseMagePanel(sprite);
        uiPush("CHARGEN_CHOOSE_SPELLS");
        return;
    }
    CRuleTables* rules = Rules();
    int highest = 0;
    if (rules != nullptr) {
        // The search runs downwards and stops at the first level with a memorising slot. Slots at
        // levels 1 and 2 alone give 2.
        for (int level = MAGE_SPELL_LEVELS + 1; level >= 1 && highest == 0; --level)
            if (rules->GetMaxMemorizedSpellsMage(sprite->m_liveTypeAI, sprite->GetActiveStats(), sprite->GetKit(),
                                                 level) > 0)
                highest = level;
    }
    m_nSpellLevelChoice = 1;
    // The search starts one level above the panel's range, so the result is capped here. If
    // nothing was found this is 0: the panel still opens for level 1, and its Done then ends the
    // round.
    m_nLastSpellLevelChoice = static_cast<uint8_t>(std::min(highest, MAGE_SPELL_LEVELS));
    // These two classes get no memorising panel. Their memorised spells are cleared, from the
    // priest list for the shaman, and the appearance comes next.
    if (classId == T::C_SORCERER || classId == T::C_SHAMAN) {
        if (classId == T::C_SORCERER)
            sprite->UnmemorizeAllSpellsMage();
        else
            sprite->UnmemorizeAllSpellsPriest();
        m_nCurrentStep = STEP_COLORS;
        CompleteCharacterSkills(sprite);
        return;
    }
    // Cleared before the panel is prepared, so memorising starts from an empty selection.
    sprite->UnmemorizeAllSpellsMage();
    m_nCurrentStep = STEP_MEMORIZE_MAGE_SPELLS;
    ResetMemorizeMagePanel(sprite);
    UpdateMemorizeMagePanel(sprite);
    uiPush("CHARGEN_MEMORIZE_MAGE");
}

// Entered from the proficiencies by the priest classes and from mage memorising by the mixed ones.
// It sets the level counters afresh, which a mage round has left past its last level.
void CScreenCreateChar::StartPriestMemorizing(CGameSprite* sprite) {
    CRuleTables* rules = Rules();
    int highest = 0;
    if (rules != nullptr) {
        for (int level = PRIEST_SPELL_LEVELS + 3; level >= 1 && highest == 0; --level) {
            // The rules call takes this variable, but only the returned count decides the level;
            // it starts at zero again for each one.
            int bonus = 0;
            if (rules->GetMaxMemorizedSpellsPriest(sprite->m_liveTypeAI, sprite->GetActiveStats(), level, bonus) > 0)
                highest = level;
        }
    }
    m_nSpellLevelChoice = 1;
    m_nLastSpellLevelChoice = static_cast<uint8_t>(std::min(highest, PRIEST_SPELL_LEVELS));
    // The priest spells are removed and then added anew before the panel is prepared, so the list
    // matches the creature as it now stands, with nothing left from an earlier pass.
    sprite->RemoveAllSpellsPriest();
    sprite->AddNewSpellsPriest();
    m_nCurrentStep = STEP_MEMORIZE_PRIEST_SPELLS;
    ResetMemorizePriestPanel(sprite);
    UpdateMemorizePriestPanel(sprite);
    uiPush("CHARGEN_MEMORIZE_PRIEST");
}

void CScreenCreateChar::StartHatedRace(CGameSprite* sprite) {
    m_nCurrentStep = STEP_HATED_RACE;
    ResetHatedRacePanel(sprite);
    UpdateHatedRacePanel(sprite);
    uiPush("CHARGEN_HATEDRACE");
}

// Finds the highest spell level the creature can use and starts choosing at level 1. The old
// spells are removed first, so going through the step again does not pile up spells.
void CScreenCreateChar::StartMageSpells(CGameSprite* sprite, unsigned char classId) {
    CRuleTables* rules = Rules();
    int found = 0;
    if (rules != nullptr) {
        if (classId == T::C_SHAMAN) {
            sprite->RemoveAllSpellsPriest();
            for (int level = PRIEST_SPELL_LEVELS; level >= 1 && found == 0; --level) {
                // GetShamanExtraSpells is given the screen but no level, so the level under test
                // is placed in the counter before the call. The loop leaves it at the last level
                // tried, and it is set back to 1 below.
                m_nSpellLevelChoice = static_cast<uint8_t>(level);
                int bonus = 0;
                if (rules->GetMaxMemorizedSpellsPriest(sprite->m_liveTypeAI, sprite->GetActiveStats(), level, bonus) >
                        0 &&
                    GetShamanExtraSpells(this, sprite) > 0)
                    found = level;
            }
        } else {
            sprite->RemoveAllSpellsMage();
            for (int level = MAGE_SPELL_LEVELS; level >= 1 && found == 0; --level)
                if (rules->GetMaxMemorizedSpellsMage(sprite->m_liveTypeAI, sprite->GetActiveStats(), sprite->GetKit(),
                                                     level) > 0)
                    found = level;
        }
    }
    // With no usable level, or no rule tables, there is nothing to choose, so both spell steps are
    // passed over.
    if (found == 0) {
        m_nCurrentStep = STEP_COLORS;
        CompleteCharacterSkills(sprite);
        return;
    }
    // The counters come before the reset and update, which prepare the panel for the current
    // level.
    m_nSpellLevelChoice = 1;
    m_nLastSpellLevelChoice = static_cast<uint8_t>(found);
    ResetChooseMagePanel(sprite);
    UpdateChooseMagePanel(sprite);
    m_nCurrentStep = STEP_CHOOSE_MAGE_SPELLS;
    uiPush("CHARGEN_CHOOSE_SPELLS");
}

// Returns whether the caller should update the main panel. It is false while the proficiencies
// follow the skills, and after the level-up of an imported dual-classed character.
bool CScreenCreateChar::DoneProficiencies(CGameSprite* sprite, unsigned char classId) {
    if (CQuorin::ENGINE_MODE == 2 && uiIsMenuOnStack("CHARGEN_SKILLS") != 0) {
        // Skills first, proficiencies second.
        uiPop("CHARGEN_SKILLS");
        uiPush("CHARGEN_PROFICIENCIES");
        return false;
    }
    uiPop("CHARGEN_PROFICIENCIES");
    if (m_nImportedMaxHitPoints != 0 && m_nImportKitClass != 0) {
        // With this flag set the special abilities are kept; otherwise those measured against zero
        // levels are taken away before the level-up runs.
        if (!m_bImportInactiveLevelNotBelow) {
            CDerivedStats zero = WithLevels(sprite->GetActiveStats(), 0);
            sprite->RemoveNewSpecialAbilities(zero);
        }
        OnLevelUp(sprite, StartingExperience());
        return false;
    }
    // Classes with neither spells nor a hated race are finished with their skills here and go on
    // to the appearance.
    switch (classId) {
    case T::C_FIGHTER:
    case T::C_THIEF:
    case T::C_PALADIN:
    case T::C_FIGHTER_THIEF:
    case T::C_MONK:
        m_nCurrentStep = STEP_COLORS;
        CompleteCharacterSkills(sprite);
        break;
    case T::C_RANGER:
        StartHatedRace(sprite);
        break;
    // The spell choosers are tested before the priests. A class in neither group leaves the step
    // as it was.
    default:
        if (IsSpellChooser(classId))
            StartMageSpells(sprite, classId);
        else if (IsPriestOnly(classId))
            StartPriestMemorizing(sprite);
        break;
    }
    return true;
}
