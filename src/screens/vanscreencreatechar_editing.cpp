// The creation screen's Done in the editing steps a party member passes through in play (and a new character's
// level-up path): the answer to an equipment warning, the dual-class steps with their confirmation, and the
// level-up's confirmation.
#include <SDL.h>

#include "app/Quorin.h"
#include "app/ckorvanquorin.h"
#include "creature/cderivedstats.h"
#include "creature/objcreature.h"
#include "game/vangame.h"
#include "rules/cruletables.h"
#include "screens/vanscreencharacter.h"
#include "screens/vanscreencreatechar.h"
#include "script/caiobjecttype.h"
#include "ui/ui.h"

namespace {

constexpr uint8_t CLASS_MAGE = 1, CLASS_FIGHTER = 2, CLASS_CLERIC = 3, CLASS_THIEF = 4, CLASS_DRUID = 11,
                  CLASS_RANGER = 12, CLASS_MONK = 20;

} // namespace

// Builds a Lua call that opens the popup. With two buttons, accepting presses Done again, so the
// caller must have set the step that this second Done should act on before it comes here.
void CScreenCreateChar::RunWarningPopup(uint32_t strref, bool twoButtons) {
    CString chunk;
    if (twoButtons) {
        chunk.Format("popup2Button(%d,%s,%s,%s,%s)", static_cast<int>(strref), "'LEVEL_UP_BUTTON'",
                     "function() createCharScreen:OnDoneButtonClick() end", "'CANCEL_BUTTON'",
                     "function() createCharScreen:OnCancelButtonClick() end");
    } else {
        chunk.Format("popupInfo(%d)", static_cast<int>(strref));
    }
    RunLuaChunk(chunk);
}

// The abilities of the new class are taken off while the creature still has its old class; then
// the class changes and the record screen returns.
void CScreenCreateChar::FinishDualClass(CGameSprite* sprite) {
    RemoveAbilities(sprite, m_nDualClassTarget, 1);
    MakeDualClass(sprite, m_nDualClassTarget);
    ReturnToRecordScreen();
}

// Acts on the current step and usually sets the next one, so each press of Done moves the
// dual-class or level-up path forward.
void CScreenCreateChar::OnEditingDone(CGameSprite* sprite) {
    CRuleTables* rules = Rules();
    if (sprite == nullptr || rules == nullptr) return;
    CAIObjectType& live = sprite->m_liveTypeAI;
    const uint8_t classId = live.GetClass();
    switch (m_nCurrentStep) {
    case STEP_ERROR:
        // The error state tells which path raised the warning: 2 and 8 come from a level-up, 4 and
        // 9 from a dual-class change. For both, 2 and 4 stand for unusable equipment, 8 and 9 for
        // a missing weapon slot.
        if (m_nErrorState == 2 || m_nErrorState == 8) {
            uiPop(LevelUpPanel());
            LevelUp(sprite);
            m_nSpellLevelChoice = 1;
            ShowNextSpellScreen(sprite);
        } else if (m_nErrorState == 4 || m_nErrorState == 9) {
            uiPop("CHARGEN_PROFICIENCIES");
            uiPop("CHARGEN_DUALCLASS");
            FinishDualClass(sprite);
        } else {
            SDL_Log("Unhandled error state: %d", m_nErrorState);
        }
        break;
    case STEP_DUALCLASS_CLASS:
        m_nCurrentStep = STEP_DUALCLASS_PROFICIENCIES;
        break;
    case STEP_DUALCLASS_PROFICIENCIES:
        switch (m_nDualClassTarget) {
        case CLASS_MAGE: {
            m_nCurrentStep = STEP_DUALCLASS_SPELLS;
            // The new mage starts with an empty book; it is emptied before the spell tables and
            // the panel are set up from it.
            sprite->RemoveAllSpellsMage();
            // Searches downwards for the highest level with at least one spell slot. If only
            // levels 1 to 3 have slots it stops at 3, and it never goes below 1.
            int level = MAGE_SPELL_LEVELS;
            while (level > 1 && rules->GetMaxMemorizedSpellsMage(live, sprite->GetActiveStats(), sprite->GetKit(),
                                                                 static_cast<unsigned char>(level)) <= 0)
                --level;
            m_nSpellLevelChoice = 1;
            m_nLastSpellLevelChoice = static_cast<uint8_t>(level);
            // The panel mode follows the school kit in the same way as the spell count: 3 for a
            // specialist, 2 otherwise.
            m_nSpellPanelMode = (static_cast<uint32_t>(sprite->GetKitMask()) & KIT_MAGE_SPECIALISTS) != 0 ? 3 : 2;
            if (m_nSpellPanelMode == 3) m_nSpellPanelCounter = 0;
            ResetSpellTables(sprite);
            ResetDualClassChooseMagePanel(sprite);
            UpdateChooseMagePanel(sprite);
            uiPop("CHARGEN_PROFICIENCIES");
            uiPush("CHARGEN_CHOOSE_SPELLS");
            break;
        }
        case CLASS_THIEF:
            // In engine mode 2 a new thief needs two presses of Done: the first opens the skills
            // panel above the proficiencies, the second finds it open, closes both and goes on to
            // the confirmation. Other modes fall through to the common path.
            if (CQuorin::ENGINE_MODE == 2) {
                if (uiIsMenuOnStack("CHARGEN_SKILLS") != 0) {
                    m_nCurrentStep = STEP_DUALCLASS_CONFIRM;
                    uiPop("CHARGEN_PROFICIENCIES");
                    uiPop("CHARGEN_SKILLS");
                } else {
                    uiPush("CHARGEN_SKILLS");
                }
                break;
            }
            [[fallthrough]];
        case CLASS_FIGHTER:
        case CLASS_CLERIC:
        case CLASS_DRUID:
        case CLASS_MONK:
            m_nCurrentStep = STEP_DUALCLASS_CONFIRM;
            uiPop("CHARGEN_PROFICIENCIES");
            break;
        // A ranger must choose a hated race before the change can be confirmed.
        case CLASS_RANGER:
            m_nCurrentStep = STEP_HATED_RACE;
            ResetHatedRacePanel(sprite);
            UpdateHatedRacePanel(sprite);
            uiPop("CHARGEN_PROFICIENCIES");
            uiPush("CHARGEN_HATEDRACE");
            break;
        default:
            break;
        }
        break;
    case STEP_DUALCLASS_SPELLS:
        // The picks are added to the known spells before the panel that holds them is closed.
        AddChosenSpellsToKnown(sprite);
        uiPop("CHARGEN_CHOOSE_SPELLS");
        m_nCurrentStep = STEP_DUALCLASS_CONFIRM;
        break;
    case STEP_DUALCLASS_CONFIRM: {
        unsigned char combined = 0;
        // The pair of old and new class is turned into its combined class, so the equipment is
        // tested against what the character is about to become.
        rules->GetDualClass(classId, m_nDualClassTarget, combined);
        const int result =
            CheckCompatibleEquipment(combined, static_cast<uint8_t>(m_nImportKitClass | m_nDualClassTarget), classId, 0,
                                     sprite->m_baseStats.m_flags, sprite->GetKit());
        switch (result) {
        case GRADE_SUITS:
            uiPop("CHARGEN_DUALCLASS");
            FinishDualClass(sprite);
            break;
        case GRADE_UNUSABLE:
        case GRADE_NO_WEAPON_SLOT:
            // Error state and step are set first, because the nested call takes the error branch
            // at once and completes the change. The popup after it has one button and only
            // informs.
            m_nErrorState = result == GRADE_UNUSABLE ? 4 : 9;
            m_nCurrentStep = STEP_ERROR;
            OnEditingDone(sprite);
            RunWarningPopup(result == GRADE_UNUSABLE ? STRREF_WARN_UNUSABLE : STRREF_WARN_NO_SLOT, false);
            break;
        // Nothing is changed and the step stays the same, so Done can be pressed again once the
        // equipment is sorted out.
        case GRADE_STUCK:
            RunWarningPopup(STRREF_WARN_STUCK, false);
            break;
        default:
            break;
        }
        break;
    }
    case STEP_LEVELUP_PROFICIENCIES: {
        unsigned char active = 0, inactive = 0;
        live.GetActiveInactiveClasses(active, inactive);
        // Tells the equipment check, as 1 or 0, whether the inactive class of a dual character may
        // be used already.
        const int usable = live.IsUsableSubClass(inactive, 1) != 0 ? 1 : 0;
        const int result =
            CheckCompatibleEquipment(classId, active, inactive, usable, sprite->m_baseStats.m_flags, sprite->GetKit());
        switch (result) {
        case GRADE_SUITS:
            if (CQuorin::ENGINE_MODE == 2 && uiIsMenuOnStack("CHARGEN") != 0) {
                // The level-up belongs to a creation: it goes on with the end of its proficiencies.
                uiPop(LevelUpPanel());
                ResetSpellTables(sprite);
                // Setting this step before the Done makes the nested click continue the creation
                // from its proficiencies. LevelUp is not called on this path.
                m_nCurrentStep = STEP_PROFICIENCIES;
                OnDoneButtonClick();
            } else {
                uiPop(LevelUpPanel());
                LevelUp(sprite);
                m_nSpellLevelChoice = 1;
                ShowNextSpellScreen(sprite);
            }
            break;
        case GRADE_UNUSABLE:
        case GRADE_NO_WEAPON_SLOT:
            // Unlike the dual-class path, the level-up waits here: the popup offers two buttons,
            // and only accepting it leads through the error step to LevelUp.
            m_nErrorState = result == GRADE_UNUSABLE ? 2 : 8;
            m_nCurrentStep = STEP_ERROR;
            RunWarningPopup(result == GRADE_UNUSABLE ? STRREF_WARN_UNUSABLE : STRREF_WARN_NO_SLOT, true);
            break;
        case GRADE_STUCK:
            RunWarningPopup(STRREF_WARN_STUCK, false);
            break;
        default:
            break;
        }
        // The abilities picked on the high-level panel are granted whatever the equipment check said.
        CompleteCharacterHighLevelAbilities(sprite);
        break;
    }
    // Leads back to the proficiencies step, so the next Done there runs the equipment check and
    // grants the abilities picked here.
    case STEP_HIGH_LEVEL_ABILITIES:
        uiPop("CHARGEN_HIGH_LEVEL_ABILITIES");
        m_nCurrentStep = STEP_LEVELUP_PROFICIENCIES;
        break;
    default:
        SDL_Log("Unhandled state on done button: %d", m_nCurrentStep);
        break;
    }
}
