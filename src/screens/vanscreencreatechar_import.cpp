// The creation screen's imports: a character file exported earlier, a party member of another saved game, a whole
// saved party, and the pregenerated list. The imported creature replaces the one being made and is fitted to the
// campaign: its experience clamped to the campaign's range, an older version's proficiencies, thief skills and levels
// taken back so it passes through those steps again, and the multiplayer import options applied.
#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <lua.hpp>

#include "app/Quorin.h"
#include "app/QuorinLua.h"
#include "app/ckorvanquorin.h"
#include "core/QuDimm.h"
#include "core/list_s.h"
#include "creature/ccreaturefileheader.h"
#include "creature/cderivedstats.h"
#include "creature/objcreature.h"
#include "game/csavegameslot.h"
#include "game/vangame.h"
#include "net/cmultiplayersettings.h"
#include "rules/cruletables.h"
#include "screens/vanscreencreatechar.h"
#include "screens/vanscreencreateparty.h"
#include "screens/vanscreenmultiplayer.h"
#include "screens/vanscreenstart.h"
#include "script/caiobjecttype.h"
#include "ui/ui.h"

namespace {

using D = CDerivedStats;

// The game versions an import source reports.
constexpr uint8_t VERSION_KORVAN = 16;
// The numeric order of these versions matters: ImportCharacter compares them with < and >, and
// treats everything below 32 as an older character.
constexpr uint8_t VERSION_VELLUM = 17;
constexpr uint8_t VERSION_RARAVUZ = 32;
constexpr uint8_t VERSION_QMA = 33;
constexpr uint8_t CLASS_MAGE = 1, CLASS_FIGHTER = 2, CLASS_PALADIN = 6, CLASS_FIGHTER_CLERIC = 8, CLASS_RANGER = 12,
                  CLASS_CLERIC_RANGER = 18;
constexpr uint32_t FLAG_FALLEN_PALADIN = 0x200;
constexpr uint32_t FLAG_FALLEN_RANGER = 0x400;
// The file flags that mark the class a dual-classed character came from.
constexpr uint32_t DUAL_CLASS_FLAGS = 0x1F8;
constexpr int MAGE_SCHOOL_KITS = 0x3FC0;
constexpr int BITMAP_RESOURCE_TYPE = 1;

// Fills in both classes whatever the answer, so a caller can use the active one for a single-class
// character too.
bool IsDual(const CAIObjectType& type, unsigned char& active, unsigned char& inactive) {
    type.GetActiveInactiveClasses(active, inactive);
    return active != inactive;
}

void SetAllTypes(CGameSprite& sprite, const CAIObjectType& type) { sprite.SetAIType(type, 1, 1); }

} // namespace

// Outside an open session everything is imported; the multiplayer setting counts only within one.
uint8_t CScreenCreateChar::ImportOptions() {
    const CVanGame* game = Game();
    const bool session = g_pQuorin != nullptr && g_pQuorin->m_cNetwork.m_bSessionOpen != 0;
    if (game == nullptr || !session)
        return CMultiplayerSettings::IMPORT_STATISTICS | CMultiplayerSettings::IMPORT_EXPERIENCE |
               CMultiplayerSettings::IMPORT_ITEMS;
    return game->m_multiplayerSettings.m_importingOption;
}

// The first click on a row selects it and a second click on the same row imports it. An index
// outside the list clears the selection, so the next valid click only selects.
void CScreenCreateChar::OnCharacterImportItemSelect(int index) {
    if (GetCreature() == nullptr) return;
    if (index < 0 || static_cast<size_t>(index) >= m_characterFiles.size()) {
        SDL_Log("Character generation: %d is no entry of the import list", index);
        m_nCharacterListSelection = -1;
        return;
    }
    if (index != m_nCharacterListSelection) {
        m_nCharacterListSelection = index;
        m_nSelectedCharacterFile = index;
        return;
    }
    OnImportDone(GetCreature());
}

// Loads a saved game to import from. It then either brings in the whole party at once or shows the
// list of characters to choose from. False means the save did not load and the refusal has been
// shown.
bool CScreenCreateChar::ImportGame(const CString& saveName) {
    CVanGame* game = Game();
    if (GetCreature() == nullptr || game == nullptr) return false;
    if (!m_importGame.LoadGame(saveName)) {
        const char* path = saveName;
        // Keeps only the last part of the path; a path without a slash is used whole.
        const char* slash = strrchr(path, '/');
        // The save as the player knows it: its name, without the number its folder begins with.
        const CString shown = CSaveGameSlot::SlotName(CString(slash != nullptr ? slash + 1 : path));
        CString text;
        text.Format("The saved game \"%s\" cannot be imported: it %s.", static_cast<const char*>(shown),
                    static_cast<const char*>(m_importGame.GetLoadFailure()));
        if (m_nEngineState == STATE_IMPORT && (m_nImportState == 1 || m_nImportState == 3)) {
            // A game begun by importing has nothing to go back to on this screen: the list comes back, to choose
            // another save or cancel the new game.
            m_nCurrentStep = STEP_IMPORT;
            ResetImportPanel(nullptr);
        } else if (m_nCurrentStep == STEP_IMPORT) {
            // Not left at the import step, which would count as a finished character.
            m_nCurrentStep = m_nPreviousStep;
        }
        ShowImportRefusal(text);
        return false;
    }
    // Only the import state with a campaign or arena campaign active takes the whole party.
    // Otherwise a single character is chosen from the list.
    if (m_nEngineState == STATE_IMPORT && (game->m_bCampaignActive != 0 || game->m_bArenaCampaign != 0)) {
        ImportParty();
        return true;
    }
    // State 2 makes ImportCharacter look names up in the loaded save instead of reading a
    // character file.
    m_nImportState = 2;
    m_nPreviousStep = m_nCurrentStep;
    m_nCurrentStep = STEP_IMPORT;
    m_characterFiles.clear();
    // The returned list belongs to this method, which copies the names and deletes it.
    if (CStringList* names = m_importGame.GetImportableCharacters(0)) {
        for (POSITION at = names->GetHeadPosition(); at != nullptr;)
            m_characterFiles.push_back(names->GetNext(at));
        delete names;
        // With nothing selected, the first click on a row cannot import straight away.
        m_nCharacterListSelection = -1;
        m_nSelectedCharacterFile = -1;
        UpdateCharacterList("list_GUICG_20_2");
    }
    uiPush("CHARGEN_IMPORT");
    return true;
}

// Drops the creature in hand, hands the loaded save to the screen that suits the engine state, and
// then refreshes the character slots. Only the import state goes on to show the protagonist here.
void CScreenCreateChar::ImportParty() {
    CVanGame* game = Game();
    if (game == nullptr || g_pKorvanQuorin == nullptr) return;
    DropCreature();
    CScreenCreateParty* party = g_pKorvanQuorin->GetEngineCreateParty();
    CWarp* active = g_pKorvanQuorin->GetActiveEngine();
    // Switches screens only when both exist and differ, so the active screen is not asked to
    // select itself.
    const auto select = [active](CWarp* next) {
        if (active != nullptr && next != nullptr && active != next) active->SelectEngine(next);
    };
    switch (m_nEngineState) {
    case STATE_NEW_GAME:
    case STATE_PARTY_SLOT:
        select(party);
        if (party != nullptr) party->ImportFromSave(m_importGame);
        break;
    case STATE_MULTIPLAYER_SLOT:
        if (CScreenMultiPlayer* lobby = g_pKorvanQuorin->GetEngineMultiPlayer()) {
            lobby->ReturnToPreGameLobby();
            lobby->ImportFromSave(m_importGame);
        }
        break;
    case STATE_IMPORT:
        if (party != nullptr) {
            // Another save picked here takes the place of the party an earlier pick brought.
            party->EmptyParty();
            party->ImportFromSave(m_importGame);
            party->MakeStartingParty();
        }
        break;
    default:
        break;
    }
    game->UpdateCharacterSlots();
    game->SetupCharacters(0);
    if (game->m_bCampaignActive != 0) game->MoveToCampaign(game->m_sCurrentCampaign);
    if (m_nEngineState != STATE_IMPORT) return;
    // The protagonist waits on the main panel, complete, for the player's Accept, which asks the difficulty as a new
    // game's Accept does; Back stops short of its abilities, which are the save's.
    m_bImported = 1;
    ShowCompleteCharacter(game->GetProtagonist(), STATE_IMPORT);
    // Whether the import worked is judged by the creature now shown. With none, an ordinary new
    // character is started in slot 0 so the screen still has one to work on.
    if (GetCreature() != nullptr) return;
    SDL_Log("Character generation: no character of the saved game joined the party");
    if (StartCreateChar(0, STATE_IMPORT)) UpdateMainPanel(GetCreature());
}

// Logs before looking for the menus, so the reason is recorded even when no message can be shown.
// The text is replaced in either case, but the popup is pushed only if it is not already open.
void CScreenCreateChar::ShowImportRefusal(const CString& text) {
    SDL_Log("Character generation: %s", static_cast<const char*>(text));
    if (g_lua == nullptr) return;
    lua_pushstring(g_lua, text);
    lua_setglobal(g_lua, "TEXT_popup_info");
    if (!uiIsMenuOnStack(CString("POPUP_INFO"))) uiPush("POPUP_INFO");
}

// Fetches the character, swaps it in, fits its experience to its version, applies the import
// options, and then either keeps its progress (version 32 and up) or takes it back for the player
// to redo. False means nothing was swapped and the earlier creature is still there.
bool CScreenCreateChar::ImportCharacter(const CString& name) {
    CVanGame* game = Game();
    CRuleTables* rules = Rules();
    if (game == nullptr || rules == nullptr) return false;
    // The character is made before the one in hand goes, so that one that does not import leaves the creation as it
    // was.
    uint8_t version = 0;
    int32_t id = -1;
    CString why;
    if (m_nImportState == 2) {
        id = m_importGame.GetCharacter(name);
        version = m_importGame.m_versionCode;
        if (id == -1) why = "is not in the saved game";
    } else {
        id = game->CharacterImport(name, version, static_cast<uint8_t>(m_nPartySlot), &why);
        // Zero also means failure from this source, so both failures become -1.
        if (id == 0) id = -1;
    }
    if (CGameSprite::FindByHandle(id) == nullptr) {
        CString text;
        text.Format("The character \"%s\" cannot be imported: it %s.", static_cast<const char*>(name),
                    why.IsEmpty() ? "was not made" : static_cast<const char*>(why));
        ShowImportRefusal(text);
        return false;
    }
    // From here on the import has succeeded and the old creature can go.
    DropCreature();
    m_nSpriteId = id;
    // OnImportDone reads the version from m_importGame whatever the source, so a character file's
    // version is stored there too. For a saved game it is already in place.
    if (m_nImportState != 2) m_importGame.m_versionCode = version;
    m_bImportInactiveLevelNotBelow = true;
    // Newer characters go to the colours, older ones to the skills. Version 17 gives skills and 33
    // gives colours; 32 gives colours unless an expansion campaign runs in an engine mode other
    // than 2.
    int32_t next = version > VERSION_VELLUM &&
                           !(version == VERSION_RARAVUZ && game->m_bExpansionCampaign != 0 && CQuorin::ENGINE_MODE != 2)
                       ? STEP_COLORS
                       : STEP_SKILLS;
    CGameSprite* sprite = GetCreature();
    // As a new creature, it exists here alone until the other machines build theirs from its record.
    sprite->m_bLocalControlHold = 1;
    CAIObjectType type;
    type.Set(sprite->m_liveTypeAI);
    unsigned char active = 0, inactive = 0;
    const bool dual = IsDual(type, active, inactive);
    CDerivedStats& stats = sprite->m_derivedStats;
    // Stays 0 for a single-class character, so the limits below apply to its whole experience.
    const uint32_t inactiveXP = dual ? stats.GetXP(type.GetClass(), inactive, active, inactive) : 0;

    int32_t v = version;
    // Below version 32 the stated version is not relied on: it is worked out again from the
    // character's type and statistics.
    if (version < VERSION_RARAVUZ) {
        v = GetCharacterVersion(&type, &stats, *rules);
    } else if (version == VERSION_RARAVUZ) {
        // Added in 64 bits, because the sum of two 32-bit amounts could wrap and slip under the
        // cap.
        const uint64_t total = static_cast<uint64_t>(sprite->m_baseStats.m_xp) + inactiveXP;
        if (total > CGameSprite::EXPERIENCE_CAP_KV2) {
            v = VERSION_QMA;
            next = STEP_COLORS;
        }
    } else {
        v = version == VERSION_QMA ? VERSION_QMA : VERSION_RARAVUZ;
    }

    const uint32_t S = CGameSprite::EXPERIENCE_STARTING, C = CGameSprite::EXPERIENCE_CAP,
                   C2 = CGameSprite::EXPERIENCE_CAP_KV2;
    const uint32_t d = inactiveXP, x = sprite->m_baseStats.m_xp;
    uint32_t experience = 0;
    // The inactive class's experience uses up part of the limit. If S were 100, with d = 30 and x
    // = 90, the active class would keep min(70, 90) = 70. The inner min stops the unsigned
    // subtraction from going below zero.
    if (v == VERSION_KORVAN) {
        experience = std::min(S - std::min(d, S), x);
    } else if (v == VERSION_VELLUM) {
        experience = std::min(C - std::min(d, C), x);
    } else if (v == VERSION_RARAVUZ) {
        // Sets a floor as well as a limit. If S were 100 and C 500, with d = 40 and x = 10, then a
        // = min(460, 10) = 10 and the result is max(60, 10) = 60, so both classes together reach
        // S. Once the inactive class has S or more, the active one alone is raised to at least S.
        const uint32_t c = std::min(d, C2);
        const uint32_t a = c > C ? x : std::min(C - std::min(c, C), x);
        experience = c < S ? std::max(S - c, a) : std::max(a, S);
    } else {
        // Here the inactive class plays no part: the experience is simply kept between S and C2.
        experience = std::max(std::min(x, C2), S);
    }
    sprite->m_baseStats.m_xp = experience;
    stats.SetAtOffset(D::OFFSET_XP, static_cast<int32_t>(experience));
    if (game->m_bExpansionCampaign != 0) {
        // Signed 64-bit arithmetic lets the difference go negative when the character already has
        // more; it is then stored as 0.
        const int64_t pending = static_cast<int64_t>(CGameSprite::EXPERIENCE_STARTING25) - experience;
        m_nPendingExpansionXP = static_cast<int32_t>(std::max<int64_t>(pending, 0));
        m_bPendingExpansionXP = 1;
    }
    m_nCharacterVersion = v;
    m_bImportDone = 1;
    m_bImported = 1;

    const uint8_t options = ImportOptions();
    if ((options & CMultiplayerSettings::IMPORT_STATISTICS) != 0) {
        // Without its experience the character starts over in its present class. This branch
        // empties the slots whether or not the items option is set.
        if ((options & CMultiplayerSettings::IMPORT_EXPERIENCE) == 0) {
            sprite->m_baseStats.m_gold = 0;
            // The fist is selected first and its slot is spared below, so the selected weapon is
            // not one of the items destroyed.
            sprite->SelectWeaponAbility(CGameSpriteEquipment::SLOT_FIST, 0, 0, 1);
            sprite->UnequipAll(0);
            for (int16_t slot = 0; slot < CGameSpriteEquipment::SLOTS; ++slot)
                if (slot != CGameSpriteEquipment::SLOT_FIST) sprite->DestroyItemInSlot(slot, 0);
            CCreatureFileHeader& file = sprite->m_baseStats;
            file.m_pickPocket = file.m_lockPicking = file.m_traps = file.m_moveSilently = 0;
            file.m_hideInShadowsBase = file.m_detectIllusion = file.m_setTraps = 0;
            // One class: the one it is now; the class it came from is forgotten with its levels.
            CAIObjectType single;
            single.Set(sprite->m_liveTypeAI);
            // The active class was found before the options were applied; for a single-class
            // character it is simply its class.
            single.m_class = active;
            file.m_flags &= ~DUAL_CLASS_FLAGS;
            file.m_level[1] = file.m_level[2] = 0;
            SetAllTypes(*sprite, single);
            // These steps follow the change of class, so that they work on the single class and
            // not on the former pair.
            CompleteCharacterInitialise(sprite);
            CompleteCharacterClass(sprite);
            CompleteCharacterAbilities(sprite);
            next = STEP_SKILLS;
        } else if ((options & CMultiplayerSettings::IMPORT_ITEMS) == 0) {
            CompleteCharacterSkills(sprite);
            next = STEP_SKILLS;
        }
    }
    m_nCurrentStep = next;

    // The stored maximum is kept at 1 or more because other methods read a nonzero value as the
    // sign of an imported character. The creature itself starts with its hit points full.
    const int32_t maximum = sprite->GetActiveStats().GetAtOffset(D::OFFSET_MAXHITPOINTS);
    m_nImportedMaxHitPoints = static_cast<int16_t>(std::clamp<int32_t>(maximum, 1, INT16_MAX));
    m_nImportedHitPointBonus = static_cast<int16_t>(sprite->m_hpConBonus & 0xFFFF);
    sprite->m_baseStats.m_hitPoints = static_cast<int16_t>(std::clamp<int32_t>(maximum, 0, INT16_MAX));
    m_importGame.CopyGlobals(game, CQuorin::ENGINE_MODE != 1);

    // Asked again because the options above may have turned a dual-classed character into a
    // single-class one.
    type.Set(sprite->m_liveTypeAI);
    const bool stillDual = IsDual(type, active, inactive);
    const bool inactiveBelow =
        stillDual && stats.GetLevel(type.GetClass(), inactive) < stats.GetLevel(type.GetClass(), active);
    // A character of these versions keeps its proficiencies and levels. For a dual-classed one,
    // the inactive class and the kit are noted first.
    if (version >= VERSION_RARAVUZ) {
        if (stillDual) {
            m_nImportKitClass = inactive;
            m_nImportKit = sprite->GetKit();
            m_bImportInactiveLevelNotBelow = !inactiveBelow;
        }
        CompleteCharacterSkills(sprite);
        return true;
    }

    sprite->m_hpConBonus = 0;
    // Both the active and the inactive set are cleared, so nothing of a dual-classed character's
    // former proficiencies remains.
    for (int i = 0; i < CRuleTables::NUM_WEAPON_PROFS; ++i) {
        const int id = rules->GetProficiencyId(i);
        sprite->SetActiveProficiency(id, 0, 1);
        sprite->SetInactiveProficiency(id, 0, 1);
    }
    CCreatureFileHeader& file = sprite->m_baseStats;
    if (!stillDual) {
        // A level of 7 becomes 1 while 0 stays 0, so an unused level entry is not turned into a
        // class level.
        for (uint8_t& level : file.m_level)
            level = std::min<uint8_t>(level, 1);
        m_nImportKitClass = 0;
        m_nImportKit = KIT_TRUE_CLASS;
    } else {
        uint32_t remembered = sprite->GetKit();
        // A mage with a school kit loses it, in the header and in the derived statistics alike,
        // and the kit remembered below changes with it.
        if (active == CLASS_MAGE && (sprite->GetKitMask() & MAGE_SCHOOL_KITS) != 0) {
            file.SetKit(KIT_TRUE_CLASS);
            stats.SetAtOffset(D::OFFSET_KIT, static_cast<int32_t>(KIT_TRUE_CLASS));
            remembered = KIT_TRUE_CLASS;
        }
        m_nImportKitClass = inactive;
        m_nImportKit = remembered;
        m_bImportInactiveLevelNotBelow = !inactiveBelow;
        // A copy with its three levels at zero is the baseline, so all that the levels bring
        // counts as new. The creature's own active level is put to 1 only after this grant.
        CDerivedStats levelZero;
        levelZero = sprite->GetActiveStats();
        levelZero.SetAtOffset(D::OFFSET_LEVEL1, 0);
        levelZero.SetAtOffset(D::OFFSET_LEVEL2, 0);
        levelZero.SetAtOffset(D::OFFSET_LEVEL3, 0);
        sprite->AddNewSpecialAbilities(levelZero, 1);
        stats.SetLevel(type.GetClass(), active, 1);
    }
    // A fallen ranger or paladin that an older game stored as a fighter is one again.
    const uint8_t classId = type.GetClass();
    if ((file.m_flags & FLAG_FALLEN_RANGER) != 0 && (classId == CLASS_FIGHTER || classId == CLASS_FIGHTER_CLERIC)) {
        type.m_class = CLASS_RANGER;
        SetAllTypes(*sprite, type);
    } else if ((file.m_flags & FLAG_FALLEN_PALADIN) != 0 && classId == CLASS_FIGHTER) {
        type.m_class = CLASS_PALADIN;
        SetAllTypes(*sprite, type);
    }
    file.m_pickPocket = file.m_lockPicking = file.m_traps = file.m_moveSilently = 0;
    file.m_hideInShadowsBase = file.m_detectIllusion = file.m_setTraps = 0;
    return true;
}

// Imports the chosen row for the two states that use a list, then opens the step the character
// still needs. In other states it goes on with the creature already in hand.
void CScreenCreateChar::OnImportDone(CGameSprite* sprite) {
    (void)sprite;
    if (m_nImportState == 0 || m_nImportState == 2) {
        if (m_nCharacterListSelection < 0 ||
            static_cast<size_t>(m_nCharacterListSelection) >= m_characterFiles.size()) {
            uiPop("CHARGEN_IMPORT");
            SDL_Log("Character generation: no character of the import list is chosen");
            return;
        }
        // Copied because the list that holds it is cleared below.
        const CString chosen = m_characterFiles[static_cast<size_t>(m_nCharacterListSelection)];
        // A character refused leaves the list open for another choice, under the refusal.
        if (!ImportCharacter(chosen)) return;
        // Kept so that OnResetSkills can read the same source again.
        m_sImportName = chosen;
        m_characterFiles.clear();
        m_nCharacterListSelection = -1;
    }
    uiPop("CHARGEN_IMPORT");
    CGameSprite* imported = GetCreature();
    if (imported == nullptr) return;
    const CString shown = imported->GetName(0);
    if (!shown.IsEmpty()) SetChargenString("name", shown);
    const uint8_t classId = imported->m_liveTypeAI.GetClass();
    // From version 32 on, only rangers and cleric-rangers stop for a choice, that of the hated
    // race. Older characters are led to the portrait or, failing that, to the kit.
    if (m_importGame.m_versionCode >= VERSION_RARAVUZ) {
        if (classId == CLASS_RANGER || classId == CLASS_CLERIC_RANGER) {
            m_nCurrentStep = STEP_HATED_RACE;
            ResetHatedRacePanel(imported);
            UpdateHatedRacePanel(imported);
            uiPush("CHARGEN_HATEDRACE");
        }
    } else {
        CString large = CResRef(imported->m_baseStats.m_portraitLarge).GetResRefStr();
        // A name ending in L is changed to end in M if that bitmap exists: ABCL becomes ABCM.
        // Otherwise the name stays as it is.
        if (!large.IsEmpty() && (large[large.GetLength() - 1] == 'L' || large[large.GetLength() - 1] == 'l')) {
            CString medium = large.Left(large.GetLength() - 1) + "M";
            if (dimmResourceExists(medium, BITMAP_RESOURCE_TYPE)) {
                CResRef(medium).GetResRef(imported->m_baseStats.m_portraitLarge);
                SetChargenString("portrait", medium);
                large = medium;
            }
        }
        if (!large.IsEmpty() && dimmResourceExists(large, BITMAP_RESOURCE_TYPE)) {
            m_nCurrentStep = STEP_PORTRAIT;
            ShowPortraitPanel();
        } else if (imported->GetKit() == KIT_TRUE_CLASS && classId >= 1 && classId <= 21 && m_nImportKitClass != 0) {
            // Offered only to a true-class character with a remembered import class.
            // ImportCharacter leaves that class at 0 for an older single-class character.
            m_nCurrentStep = STEP_KIT;
            UpdateKitPanel(imported);
            uiPush("CHARGEN_KIT");
        }
    }
    UpdateMainPanel(imported);
}

// Imports on a single click, with no selecting first. In engine mode 2 the character is accepted
// directly, unless the player came from the multiplayer screen with the statistics option set;
// that case opens the creation menu.
void CScreenCreateChar::OnPrerollCharacterPick(int index) {
    if (index < 0 || static_cast<size_t>(index) >= m_characterFiles.size()) {
        SDL_Log("Character generation: %d is no pregenerated character", index);
        return;
    }
    // State 0 sends ImportCharacter to the character files, even if a saved game was being used
    // before.
    m_nImportState = 0;
    const CString chosen = m_characterFiles[static_cast<size_t>(index)];
    if (!ImportCharacter(chosen)) return;
    m_sImportName = chosen;
    CGameSprite* sprite = GetCreature();
    CVanGame* game = Game();
    if (sprite == nullptr || game == nullptr) return;
    if (CQuorin::ENGINE_MODE == 2) {
        const bool lobbyBefore = g_pKorvanQuorin != nullptr && m_pLastEngine != nullptr &&
                                 m_pLastEngine == g_pKorvanQuorin->GetEngineMultiPlayer();
        if ((game->m_multiplayerSettings.m_importingOption & CMultiplayerSettings::IMPORT_STATISTICS) != 0 &&
            lobbyBefore) {
            uiPush("CHARGEN");
            return;
        }
        const CGameOptions& options = game->m_options;
        // Story mode is tested first and gives 1, nightmare mode gives 7, and otherwise the
        // difficulty is raised by one, so 2 is passed as 3.
        AcceptCharacter(options.m_bStoryMode != 0       ? 1
                        : options.m_bNightmareMode != 0 ? 7
                                                        : options.GetDifficulty(0) + 1);
        return;
    }
    SetChargenString("name", sprite->GetName(0));
    UpdateMainPanel(sprite);
}
