// The creation screen's ways back: Cancel of an open panel, the main panel's Back and Cancel, and leaving the screen
// for the one that started the creation. Every path leaves no half-made creature behind: a creature that never joined
// the party is deleted with its handle, one that did is the party's.
#include <SDL.h>

#include "app/Quorin.h"
#include "app/ckorvanquorin.h"
#include "creature/ccreaturefileheader.h"
#include "creature/cderivedstats.h"
#include "creature/objcreature.h"
#include "game/vangame.h"
#include "net/QuNetwork.h"
#include "net/cmultiplayersettings.h"
#include "object/cgameobjectarray.h"
#include "screens/vanscreencharacter.h"
#include "screens/vanscreenconnection.h"
#include "screens/vanscreencreatechar.h"
#include "screens/vanscreencreateparty.h"
#include "screens/vanscreenmultiplayer.h"
#include "screens/vanscreenstart.h"
#include "script/caiobjecttype.h"
#include "ui/ui.h"

namespace {

// Shares one switch with the class's own STATE_ values in OnPrerollCancelButtonClick, so it must
// differ from those case labels or the switch won't compile.
constexpr int STATE_CONNECTION = 2;
// The numbers matter as well as the names: the STEP_COLORS cancel tests CLASS_MAGE to
// CLASS_PALADIN as one unbroken range, 1 to 6.
constexpr uint8_t CLASS_MAGE = 1, CLASS_FIGHTER = 2, CLASS_CLERIC = 3, CLASS_THIEF = 4, CLASS_BARD = 5,
                  CLASS_PALADIN = 6, CLASS_DRUID = 11, CLASS_RANGER = 12, CLASS_SORCERER = 19, CLASS_SHAMAN = 21;

// Asks the active engine to hand over to next, or the application object when no engine is active.
// A null next, or one that is already active, changes nothing, so callers pass getter results
// unchecked.
void Select(CWarp* next) {
    CWarp* active = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->GetActiveEngine() : nullptr;
    if (next == nullptr) return;
    if (active != nullptr && active != next) {
        active->SelectEngine(next);
    } else if (active == nullptr && g_pKorvanQuorin != nullptr) {
        g_pKorvanQuorin->SelectEngine(next);
    }
}

void SelectStart(int startState) {
    CScreenStart* start = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->GetEngineStart() : nullptr;
    if (start == nullptr) return;
    // Written before the switch, so the start screen already has its state when selected. It is
    // written even if that screen is already active and Select does nothing.
    start->m_nEngineState = startState;
    Select(start);
}

} // namespace

// The screen owns both copies. Nulling them after the delete makes a repeated call harmless, which
// the cancel paths rely on because they call this whether or not a level-up took place.
void CScreenCreateChar::FreeLevelUpCopies() {
    delete m_pLevelUpBaseStats;
    m_pLevelUpBaseStats = nullptr;
    delete m_pLevelUpDerivedStats;
    m_pLevelUpDerivedStats = nullptr;
}

// Undoes the skill choices and the import bookkeeping, then gives up the creature. The bookkeeping
// is reset even when the id resolves to nothing, so the next creation inherits none of it.
void CScreenCreateChar::DropCreature() {
    CGameObject* object = nullptr;
    const bool found =
        CGameObjectArray::GetShare(m_nSpriteId, &object) == CGameObjectArray::SUCCESS && object != nullptr;
    m_nImportedMaxHitPoints = 0;
    m_nImportedHitPointBonus = 0;
    if (auto* sprite = found ? dynamic_cast<CGameSprite*>(object) : nullptr) OnResetSkills(sprite);
    for (int32_t& floor : m_skillFloor)
        floor = -1;
    m_nExtraSkillPoints = 0;
    // Has to come last: it sets m_nSpriteId to -1, after which the creature can no longer be
    // looked up for OnResetSkills.
    ReleaseCreature();
}

// Has three outcomes: a party member is left alive and only its id forgotten, any other object
// found under the id is destroyed, and an id that resolves to nothing frees no memory.
void CScreenCreateChar::ReleaseCreature() {
    CGameObject* object = nullptr;
    const bool found =
        CGameObjectArray::GetShare(m_nSpriteId, &object) == CGameObjectArray::SUCCESS && object != nullptr;
    auto* creature = found ? dynamic_cast<CGameSprite*>(object) : nullptr;
    // A party member belongs to the party; only a creature the creation made is destroyed.
    if (creature == nullptr || !creature->IsPartyMember()) {
        // The handle goes first and the memory only if that succeeded, so no handle is left
        // pointing at a freed object. The test on found keeps a null object from being used.
        if (m_nSpriteId != -1 && CGameObjectArray::Delete(m_nSpriteId) == CGameObjectArray::SUCCESS && found) {
            object->RemoveFromArea();
            delete object;
        }
    }
    // Cleared on every path, so a second call stops at the -1 test and cannot delete twice.
    m_nSpriteId = -1;
}

// Drops the creature only. The level-up copies, party slot and engine state stay, unlike after
// CancelCreateChar.
void CScreenCreateChar::DeleteCharacter() { DropCreature(); }

// Full teardown shared by the ways out. It ends by zeroing m_nEngineState and setting m_nPartySlot
// to -1, so a caller that needs either must read it beforehand.
void CScreenCreateChar::CancelCreateChar() {
    FreeLevelUpCopies();
    DropCreature();
    CVanGame* game = Game();
    if (game != nullptr && m_nEngineState != STATE_PREGENERATE && m_nPartySlot >= 0 &&
        m_nPartySlot < CVanGame::MAX_PARTY) {
        CMultiplayerSettings& settings = game->m_multiplayerSettings;
        // The cancel is signalled only for a slot that does not already hold a finished character.
        if (settings.GetCharacterStatus(m_nPartySlot) != CMultiplayerSettings::CHARSTATUS_CHARACTER)
            settings.SignalCharacterStatus(m_nPartySlot, CMultiplayerSettings::CHARSTATUS_SIGNAL_CREATION_CANCEL, 1, 1);
    }
    // Must follow the block above, which still needs the state and slot this clears.
    EndRun();
}

// Clears lists, state and slot but not m_nSpriteId or the level-up copies, so those must be
// released first, as CancelCreateChar does.
void CScreenCreateChar::EndRun() {
    m_portraitList.clear();
    m_portraitPosition = 0;
    m_customPortraits.clear();
    m_customSounds.clear();
    m_characterFiles.clear();
    m_nSelectedCharacterFile = -1;
    m_nEngineState = 0;
    m_nPartySlot = -1;
}

void CScreenCreateChar::OnPrerollCancelButtonClick() {
    CVanGame* game = Game();
    if (g_pKorvanQuorin == nullptr) return;
    // Taken before any case runs, because CancelCreateChar resets the member to 0.
    const int32_t state = m_nEngineState;
    switch (state) {
    case STATE_NEW_GAME:
    // A game begun by the start screen's import goes as a new game does: there is no screen to
    // stay on, and leaving must lead somewhere.
    case STATE_IMPORT:
        // Runs while the game is still intact, since it removes the creature from its area and
        // signals through the game's multiplayer settings.
        CancelCreateChar();
        if (game != nullptr) game->DestroyGame(1, 0);
        // Reads m_bMissionPack after DestroyGame, so that call must leave the CVanGame object
        // itself alive. A mission pack game returns to start state 3, others to 1.
        SelectStart(game != nullptr && game->m_bMissionPack != 0 ? 3 : 1);
        break;
    case STATE_CONNECTION:
        CancelCreateChar();
        if (g_pKorvanQuorin->m_cNetwork.m_bSessionOpen != 0) {
            g_pKorvanQuorin->m_cNetwork.NetworkLog("Preroll cancelled");
            g_pKorvanQuorin->m_cNetwork.CloseSession(1);
        }
        if (game != nullptr) game->DestroyGame(1, 0);
        Select(g_pKorvanQuorin->GetEngineConnection());
        break;
    // Here and for STATE_PARTY_SLOT the game is kept: only this one character is abandoned, and
    // the screen that manages the slots takes over again.
    case STATE_MULTIPLAYER_SLOT:
        CancelCreateChar();
        if (CScreenMultiPlayer* lobby = g_pKorvanQuorin->GetEngineMultiPlayer()) lobby->ReturnToPreGameLobby();
        break;
    case STATE_PREGENERATE:
        CancelCreateChar();
        if (game != nullptr) game->DestroyGame(1, 0);
        SelectStart(1);
        break;
    case STATE_PARTY_SLOT:
        CancelCreateChar();
        Select(g_pKorvanQuorin->GetEngineCreateParty());
        break;
    default:
        break;
    }
}

void CScreenCreateChar::OnAdvancedButtonClick() {
    // Set before either branch, so AcceptCharacter and CancelCreateChar both run as for a party
    // slot. A run that began as STATE_PREGENERATE therefore loses its exemption from the cancel
    // signal.
    m_nEngineState = STATE_PARTY_SLOT;
    if (m_nCurrentStep == STEP_COMPLETE) {
        AcceptCharacter(-1);
        return;
    }
    CancelCreateChar();
    if (g_pKorvanQuorin != nullptr) Select(g_pKorvanQuorin->GetEngineCreateParty());
}

// Has two meanings: before the portrait step it leaves the screen, from there on it discards the
// creature and starts again in the same slot.
void CScreenCreateChar::OnMainCancelButtonClick() {
    // A game begun by the start screen's import has no character of its own to start afresh: its Cancel gives up the
    // import, as the import list's does, and not only the character in hand.
    if (m_nCurrentStep < STEP_PORTRAIT || m_nEngineState == STATE_IMPORT) {
        OnPrerollCancelButtonClick();
        return;
    }
    FreeLevelUpCopies();
    DropCreature();
    m_nImportKitClass = 0;
    m_nImportKit = KIT_TRUE_CLASS;
    // Slot and state are still valid because DropCreature, unlike CancelCreateChar, leaves them
    // alone.
    if (!StartCreateChar(m_nPartySlot, m_nEngineState)) return;
    UpdateMainPanel(GetCreature());
}

// Each case undoes the choice belonging to the step it returns to, then moves there. At
// STEP_ALIGNMENT, for example, class and kit are zeroed and the step becomes STEP_CLASS, so the
// player chooses both again.
void CScreenCreateChar::OnMainBackButtonClick() {
    CGameSprite* sprite = GetCreature();
    if (sprite == nullptr) return;
    // A reference, so the zeroes written below land on the creature itself. Neither it nor sprite
    // may be used after a reset that can replace the creature.
    CAIObjectType& live = sprite->m_liveTypeAI;
    switch (m_nCurrentStep) {
    case STEP_GENDER:
        if (CQuorin::ENGINE_MODE == 2 && m_nEngineState != STATE_PREGENERATE) {
            uiPop("CHARGEN");
        } else {
            OnMainCancelButtonClick();
        }
        return;
    case STEP_RACE:
        ResetGenderPanel(sprite);
        m_nCurrentStep = STEP_GENDER;
        break;
    case STEP_CLASS:
        live.m_race = 0;
        m_nCurrentStep = STEP_RACE;
        break;
    case STEP_ALIGNMENT:
        live.m_class = 0;
        sprite->m_baseStats.SetKit(0);
        m_nCurrentStep = STEP_CLASS;
        break;
    case STEP_ABILITIES:
        live.m_alignment = 0;
        m_nCurrentStep = STEP_ALIGNMENT;
        break;
    case STEP_SKILLS:
        ResetAbilities(sprite, 0);
        ClearMemoryAbilities();
        m_nCurrentStep = STEP_ABILITIES;
        break;
    case STEP_COLORS:
        // Only mode 2 stops at the skills step on the way back; otherwise colours lead straight to
        // abilities, which are then reset.
        if (CQuorin::ENGINE_MODE == 2) {
            OnResetSkills(sprite);
            m_nCurrentStep = STEP_SKILLS;
        } else {
            ResetAbilities(sprite, 0);
            ClearMemoryAbilities();
            m_nCurrentStep = STEP_ABILITIES;
        }
        break;
    case STEP_NAME:
        m_nCurrentStep = STEP_COLORS;
        break;
    case STEP_COMPLETE:
    case STEP_EXPORT_PREGENERATED:
        // The slot is emptied only if it holds this very creature, so another character's slot is
        // never cleared.
        if (CVanGame* game = Game();
            game != nullptr && m_nPartySlot >= 0 && game->GetCharacterSlot(m_nPartySlot) == m_nSpriteId)
            game->ClearCharacterSlot(m_nPartySlot);
        ResetNamePanel(sprite);
        m_nCurrentStep = STEP_NAME;
        break;
    default:
        SDL_Log("You probably want to handle this case: %d", m_nCurrentStep);
        break;
    }
    // An imported character's reset reads it again as a new creature.
    if (CGameSprite* still = GetCreature()) UpdateMainPanel(still);
}

// Closes the panel of the current step and puts the step back. Cases that end in break refresh the
// main panel at the bottom; those that return have left the screen or changed nothing.
void CScreenCreateChar::OnCancelButtonClick() {
    CGameSprite* sprite = GetCreature();
    if (sprite == nullptr) return;
    CAIObjectType type;
    type.Set(sprite->m_liveTypeAI);
    // The same steps serve creation and later changes to an existing character. When editing,
    // cancel leads back out of the edit instead of to an earlier creation step.
    const bool editing = m_nEngineState == STATE_LAST_CHOICES;
    switch (m_nCurrentStep) {
    case STEP_GENDER:
        uiPop("CHARGEN_GENDER");
        break;
    case STEP_PORTRAIT:
        if (editing) {
            ReturnToRecordScreen();
            uiPush("CHARACTER_CUSTOMIZE");
        } else {
            m_nCurrentStep = STEP_GENDER;
            ResetGenderPanel(sprite);
            uiPush("CHARGEN_GENDER");
        }
        break;
    case STEP_CUSTOM_PORTRAIT:
        uiPop("CHARGEN_CUSTOMPORTRAIT");
        m_nCurrentStep = STEP_COLORS;
        m_customPortraits.clear();
        break;
    case STEP_RACE:
        uiPop("CHARGEN_RACE");
        break;
    case STEP_KIT:
        uiPop("CHARGEN_KIT");
        m_nCurrentStep = STEP_CLASS;
        // Class is cleared along with the kit because the class menu reopens and the choice is
        // made afresh.
        sprite->m_liveTypeAI.m_class = 0;
        sprite->m_baseStats.SetKit(0);
        uiPush("CHARGEN_CLASS");
        break;
    case STEP_HATED_RACE:
        uiPop("CHARGEN_HATEDRACE");
        OnResetSkills(sprite);
        m_nCurrentStep = editing ? STEP_DUALCLASS_PROFICIENCIES : STEP_SKILLS;
        break;
    case STEP_CHOOSE_MAGE_SPELLS:
    case STEP_MEMORIZE_MAGE_SPELLS:
        if (editing) {
            CancelMemorizeSpells();
            break;
        }
        m_nCurrentStep = STEP_SKILLS;
        // This test and the next are independent, so a creature that passes both loses its mage
        // and its priest spells.
        if (type.IsUsableSubClass(CLASS_MAGE, 1) || type.IsUsableSubClass(CLASS_SORCERER, 1) ||
            type.IsUsableSubClass(CLASS_BARD, 1))
            sprite->RemoveAllSpellsMage();
        if (type.IsUsableSubClass(CLASS_CLERIC, 1) || type.IsUsableSubClass(CLASS_DRUID, 1) ||
            type.IsUsableSubClass(CLASS_RANGER, 1) || type.IsUsableSubClass(CLASS_PALADIN, 1) ||
            type.IsUsableSubClass(CLASS_SHAMAN, 1))
            sprite->RemoveAllSpellsPriest();
        break;
    case STEP_MEMORIZE_PRIEST_SPELLS:
        m_nCurrentStep = STEP_SKILLS;
        break;
    case STEP_PROFICIENCIES:
        uiPop("CHARGEN_SKILLS");
        uiPop("CHARGEN_PROFICIENCIES");
        m_nCurrentStep = STEP_SKILLS;
        ResetProficienciesPanel(sprite);
        break;
    case STEP_COLORS:
        if (m_bImported != 0 && sprite->GetKit() == KIT_TRUE_CLASS) {
            const uint8_t classId = type.GetClass();
            // Only these classes go back to the kit panel. Class 12 passes, while 19 is outside 1
            // to 6 and is neither 11 nor 12, so that character stays at the colours step.
            if ((classId >= CLASS_MAGE && classId <= CLASS_PALADIN) || classId == CLASS_DRUID ||
                classId == CLASS_RANGER) {
                m_nCurrentStep = STEP_KIT;
                UpdateKitPanel(sprite);
                uiPush("CHARGEN_KIT");
            }
        }
        break;
    case STEP_CUSTOM_SOUNDS:
        m_customSounds.clear();
        if (g_pKorvanQuorin != nullptr && g_pKorvanQuorin->m_pSoundMixer != nullptr) {
            g_pKorvanQuorin->m_pSoundMixer->StopAll();
            g_pKorvanQuorin->m_pSoundMixer->QuietMusic(0);
        }
        uiPop("CHARGEN_CUSTOMSOUNDS");
        uiPush("CHARACTER_COLOR");
        m_nCurrentStep = STEP_COLORS;
        break;
    case STEP_NAME:
        uiPop("CHARGEN_NAME");
        break;
    case STEP_IMPORT:
        uiPop("CHARGEN_IMPORT");
        m_characterFiles.clear();
        m_nSelectedCharacterFile = -1;
        m_nCurrentStep = CQuorin::ENGINE_MODE == 2 ? m_nPreviousStep : STEP_GENDER;
        // Done while the creature still exists; the branch below may delete it, which is why that
        // branch returns instead of reaching the refresh at the end.
        UpdateMainPanel(sprite);
        if (m_nEngineState == STATE_IMPORT && g_pKorvanQuorin != nullptr) {
            // Nothing was imported: the game the import began goes with the creature.
            CancelCreateChar();
            if (CVanGame* game = Game()) game->DestroyGame(1, 0);
            SelectStart(1);
            return;
        }
        break;
    case STEP_EXPORT_PREGENERATED:
        uiPop("CHARGEN_EXPORT");
        m_characterFiles.clear();
        m_nSelectedCharacterFile = -1;
        break;
    case STEP_BIOGRAPHY:
        m_nCurrentStep = m_nPreviousStep;
        uiPop("CHARGEN_BIO");
        break;
    // The bare number must differ from every STEP_ label here. It returns because
    // OnPrerollCancelButtonClick may already have deleted sprite.
    case 22:
        uiPop("CHARACTER_SELECT");
        OnPrerollCancelButtonClick();
        return;
    case STEP_ERROR:
        // The error state tells which operation failed: 2 and 8 cancel a level-up, 4 and 9 abandon
        // a dual-class change.
        if (m_nErrorState == 2 || m_nErrorState == 8) {
            CancelLevelUp();
        } else if (m_nErrorState == 4 || m_nErrorState == 9) {
            uiPop("CHARGEN_DUALCLASS");
            ReturnToRecordScreen();
        } else {
            SDL_Log("Unhandled error state: %d", m_nErrorState);
        }
        break;
    case STEP_DUALCLASS_CLASS:
        if (uiIsMenuOnStack("CHARGEN_CLASS") == 0) {
            uiPop("CHARGEN_DUALCLASS");
            ReturnToRecordScreen();
        }
        break;
    case STEP_DUALCLASS_PROFICIENCIES:
        // Cancel works in two stages: the first closes the open proficiencies menu and keeps the
        // step, the next finds no menu and goes back to the class choice.
        ResetProficienciesPanel(sprite);
        if (uiIsMenuOnStack("CHARGEN_PROFICIENCIES") != 0) {
            uiPop("CHARGEN_PROFICIENCIES");
        } else {
            m_nCurrentStep = STEP_DUALCLASS_CLASS;
        }
        break;
    case STEP_DUALCLASS_SPELLS:
        m_nCurrentStep = STEP_DUALCLASS_PROFICIENCIES;
        uiPop("CHARGEN_CHOOSE_SPELLS");
        break;
    case STEP_DUALCLASS_CONFIRM:
        m_nCurrentStep = STEP_DUALCLASS_PROFICIENCIES;
        break;
    case STEP_LEVELUP_PROFICIENCIES:
        if (editing) {
            CancelLevelUp();
        } else {
            uiPop("CHARGEN_PROFICIENCIES");
            m_nCurrentStep = STEP_SKILLS;
            ResetProficienciesPanel(sprite);
        }
        break;
    default:
        SDL_Log("You probably want to handle this case: %d", m_nCurrentStep);
        return;
    }
    // Looked up again instead of reusing sprite, which a case above may have replaced or given up.
    if (CGameSprite* still = GetCreature()) UpdateMainPanel(still);
}
