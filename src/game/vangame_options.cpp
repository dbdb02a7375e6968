// The game session's options and key bindings: reading and writing CGameOptions through the
// options table, and the key table m_keymap.
#include <climits>
#include <cstring>

#include <lua.hpp>

#include "app/Quorin.h"
#include "app/QuorinLua.h"
#include "app/ckorvanquorin.h"
#include "core/QuIni.h"
#include "core/QuUtil.h"
#include "game/vangame.h"
#include "video/draw.h"

namespace {

// The section name and key together address an option, so LoadOptions and SaveOptions must spell
// both alike for a value to survive from one run to the next.
const char* const GAME = "Game Options";
const char* const GRAPHICS = "Graphics";
const char* const MULTIPLAYER = "Multiplayer";
const char* const PROGRAM = "Program Options";

// The world screen's default idle time before party members grow bored.
constexpr uint32_t BORED_TIME = 3000;

// The lookup yields a signed number that is reinterpreted as unsigned. A stored -1 becomes
// 4294967295, which ReadRanged then rejects as too high, so no separate test for negatives is
// needed.
uint32_t Read(const char* section, const char* key, int def) {
    return static_cast<uint32_t>(KVGetPrivateProfileNumber(section, key, def));
}

// A value inside low..high, or the replacement.
uint32_t ReadRanged(const char* section, const char* key, int def, uint32_t low, uint32_t high, uint32_t otherwise) {
    // Two different fallbacks are at work: def goes into the lookup itself, while otherwise
    // replaces a result outside the inclusive bounds. For "Mouse Scroll Speed" the lookup default
    // is 40, but a stored 151 exceeds 150 and yields 36.
    const uint32_t value = Read(section, key, def);
    return value >= low && value <= high ? value : otherwise;
}

// Folds any nonzero number, negative ones included, to 1, so the field is strictly 0 or 1: a
// stored 7 loads as 1 and SaveOptions later writes 1.
uint32_t ReadNonZeroAsOne(const char* section, const char* key, int def) {
    return Read(section, key, def) != 0 ? 1u : 0u;
}

void Write(const char* section, const char* key, uint32_t value) {
    // The cast matches the %d format and undoes the one in Read: 4294967295 goes out as -1 and
    // comes back as the same unsigned value.
    KVWritePrivateProfileString(section, key, va("%d", static_cast<int>(value)));
}

void SetLuaGlobal(const char* name, int value) {
    // Without a Lua state the value is silently dropped; callers need no check of their own.
    if (g_lua == nullptr) return;
    lua_pushinteger(g_lua, value);
    lua_setglobal(g_lua, name);
}

// The integer a Lua global holds; false when it holds no number.
bool GetLuaGlobal(const char* name, int& value) {
    if (g_lua == nullptr) return false;
    lua_getglobal(g_lua, name);
    // lua_type looks at the actual type, so a string such as "175" does not count as a number,
    // although Lua could convert it. value is left untouched in that case.
    const bool number = lua_type(g_lua, -1) == LUA_TNUMBER;
    if (number) value = quLuaToInt32(g_lua, -1);
    // The global was pushed whatever its type, so it is popped on both outcomes to keep the Lua
    // stack level.
    lua_pop(g_lua, 1);
    return number;
}

// Before the application object exists this answers false, and LoadOptions then takes the defaults
// for a non-touch interface.
bool TouchUI() { return g_pQuorin != nullptr && g_pQuorin->IsTouchUI(); }

// A multiplayer session is open and this machine does not host it.
bool MultiplayerClient() { return g_pQuorin != nullptr && g_pQuorin->IsMultiplayer() && !g_pQuorin->IsHosting(); }

// One row of the table below: the options key to look up and the number to use as its lookup
// default.
struct Threshold {
    const char* key;
    int def;
};
// Row i fills m_automatedThreshold[i], so the order of the rows is part of the meaning and must
// follow the indices used by CGameOptions. The strings are the literal lookup keys; changing their
// spelling makes the load look for a different entry.
const Threshold AUTOMATED_THRESHOLDS[CGameOptions::AUTOMATED_THRESHOLDS] = {
    {"Automated Translucent Shadows", 50}, {"Automated Very Low Performance", 30},
    {"Automated Low Performance", 60},     {"Automated Disable Brightest", 40},
    {"Automated Limit Transparency", 40},  {"Automated Diable Casting Glows", 40},
    {"Automated Disable VEFVidCells", 30}, {"Automated Mid Level Brighten", 60},
    {"Automated High Level Brighten", 80}, {"Automated Foot Steps", 70},
    {"Automated Attack Sounds", 50},       {"Automated 3D Animations", 80},
    {"Automated Disable VVC Sounds", 60},  {"Automated Faster Blur", 70},
};

} // namespace

// Fills m_options field by field, replacing what was there. Touch mode and engine mode mostly just
// shift the lookup defaults, so a stored value still wins. Order matters in a few places: the
// memory access flag precedes the level that depends on it, and the difficulty is settled before
// its multiplier is copied.
void CVanGame::LoadOptions() {
    CGameOptions& o = m_options;
    const bool touch = TouchUI();
    const bool mode2 = CQuorin::ENGINE_MODE == 2;

    o.m_bMemoryAccess = Read(GAME, "Memory Access", 1);
    // With memory access at 0 the stored level is not consulted and the field is forced to 0.
    // SaveOptions tests the same flag, so this forced 0 does not replace the stored level.
    o.m_gore = o.m_bMemoryAccess != 0 ? Read(GAME, "Memory Level", 1) : 0;
    o.m_scrollSpeed = ReadRanged(GAME, "Mouse Scroll Speed", 40, 0, 150, 36);
    o.m_displayVerbalText = Read(GAME, "Subtitles", 1);
    o.m_guiFeedBackLevel = ReadRanged(GAME, "GUI Feedback Level", 5, 1, 6, 5);
    o.m_locatorFeedBackLevel = ReadRanged(GAME, "Locator Feedback Level", 3, 1, 6, 3);
    o.m_soundFootStepsOn = Read(GAME, "Footsteps", 1);
    o.m_nBoredTime = Read(GAME, "Bored Timeout", static_cast<int>(BORED_TIME));
    // A stored zero is treated as no timeout given and becomes 3000; other values are taken as
    // they are, without an upper limit.
    if (o.m_nBoredTime == 0) o.m_nBoredTime = BORED_TIME;
    o.m_nCommandSoundsFrequency = ReadRanged(GAME, "Command Sounds Frequency", 2, 1, 3, 2);
    o.m_nSelectionSoundsFrequency = ReadRanged(GAME, "Selection Sounds Frequency", 3, 1, 3, 3);
    o.m_bAlwaysDither = Read(GAME, "Always Dither", 1);
    // The lower bound is 18 here, not 0 as for the mouse: a stored 10 becomes 36, while 18 is
    // kept.
    o.m_nKeyBoardScrollAmount = ReadRanged(GAME, "Keyboard Scroll Speed", 40, 18, 150, 36);
    o.m_nEffectTextLevel = Read(GAME, "Effect Text Level", 62);
    o.m_nTutorialState = ReadNonZeroAsOne(GAME, "Tutorial State", 1);
    o.m_nAttackSounds = ReadNonZeroAsOne(GAME, "Attack Sounds", 1);
    o.m_nAutoPauseState = Read(GAME, "Auto Pause State", 0);
    o.m_bAutoPauseCenter = Read(GAME, "Auto Pause Center", 1);
    // The file holds the level 1..5, which is the selector less one.
    const int level = KVGetPrivateProfileNumber(GAME, "Difficulty Level", mode2 ? 3 : 2);
    // The selector is the stored level plus one, so a stored 2 selects 3. INT_MAX is caught first
    // because adding one to it would overflow a signed int; it passes selector 0 instead.
    o.SetDifficulty(level < INT_MAX ? level + 1 : 0, 0);
    // The check reads the level back through GetDifficulty, so it judges the result of the
    // conversion and not the raw number. Anything outside 1..5 falls back to selector 3, the same
    // one a stored 2 gives.
    if (o.GetDifficulty(0) < 1 || o.GetDifficulty(0) > 5) o.SetDifficulty(3, 0);
    o.m_bSuppressExtraDifficultyDamage = Read(GAME, "Suppress Extra Difficulty Damage", 0);
    o.m_nRangedWeaponSwitching = Read(GAME, "Ranged Weapon Switching", 0);
    o.m_bNoDifficultyBasedXPBonus = Read(GAME, "No Difficulty Based XP Bonus", mode2 ? 0 : 1);
    // Copied only after both possible SetDifficulty calls, so it takes the multiplier as it stands
    // once the difficulty is final.
    o.m_nMPDifficultyMultiplier = o.m_nDifficultyMultiplier;
    o.m_bInfravision = Read(GAME, "Infravision", 0);
    o.m_bStupidQuickItemStuff = ReadNonZeroAsOne(GAME, "Quick Item Mapping", 1);
    o.m_bWeatherEnabled = Read(GAME, "Weather", 1);
    o.m_bCheatsEnabled = Read(GAME, "Cheats", 0);
    o.m_bEnvironmentalAudio = Read(GAME, "Environmental Audio", 1);
    o.m_bRestHealParty = Read(GAME, "Heal Party on Rest", 0);
    o.m_bTerrainHugging = Read(GAME, "Terrain Hugging", 0);
    o.m_bHPOverHead = Read(GAME, "HP Over Head", 0);
    o.m_bForceDialogPause = Read(GAME, "Force Dialog Pause", 0);
    // Fixed at 1 and not read from the options table; a stored entry would have no effect here.
    o.m_bUse3dAnimations = 1;
    o.m_bCriticalHitScreenShake = Read(GAME, "Critical Hit Screen Shake", 1);
    // On a touch interface the stored value is not looked up at all, unlike the options where
    // touch only changes the default.
    o.m_bHotkeysOnToolTips = touch ? 0 : Read(GAME, "Hotkeys On Tooltips", 1);
    o.m_bVeryLowPerformance = Read(GAME, "Low End Machine 2", 0);
    o.m_bDisplayExtraCombatInfo = Read(GAME, "Extra Combat Info", 0);
    // The accepted range of 25 to 250 fits in 16 bits, so the narrowing cast loses nothing.
    o.m_nAreaEffectsDensity = static_cast<uint16_t>(ReadRanged(GAME, "Area Effects Density", 100, 25, 250, 100));
    o.m_bDuplicateFloatingText = Read(GAME, "Duplicate Floating Text", 1);
    // Only the low byte counts, and no more than all of the tiles.
    const uint8_t precache = static_cast<uint8_t>(Read(GAME, "Tiles Precache Percent", 100) & 0xFF);
    // The mask comes before the cap: a stored 200 is cut to 100, but a stored 300 has the low byte
    // 44 and loads as 44.
    o.m_nTilesPrecachePercent = precache > 100 ? 100 : precache;
    o.m_bColorCircles = Read(GAME, "Color Circles", 0);
    o.m_bClassicSelectionCircles = Read(GAME, "Classic Selection Circles", 0);
    o.m_nCombatUI = Read(GAME, "Combat UI", 1);
    o.m_bOverConfirmEverything = Read(GAME, "Over Confirm Everything", 0);
    o.m_bShowLearnableSpells = Read(GAME, "Show Learnable Spells", 1);
    o.m_bShowTriggersOnTab = Read(GAME, "Show Triggers On Tab", touch ? 1 : 0);
    o.m_bShowBlackSpace = Read(GRAPHICS, "Show Black Space", 1);
    o.m_bNearestNeighbourScaling = Read(GRAPHICS, "Use Nearest Neighbour Scaling", 0);
    // The tile smoothing flag is the inverse of nearest neighbour scaling and lives on the
    // application object, so it has to be set again whenever the option is loaded.
    if (g_pQuorin != nullptr) g_pQuorin->m_bSmoothTiles = o.m_bNearestNeighbourScaling == 0 ? 1 : 0;
    o.m_bShowAOE = Read(GAME, "Show AOE", 0);
    o.m_nEquipmentComparison = Read(GAME, "Equipment Comparison", 1);
    if (g_pKorvanQuorin != nullptr) g_pKorvanQuorin->m_cKorvanMessage.SetSignalDefaultSecondsToTimeout();
    o.m_bDisableCastingGlows = Read(GAME, "Disable Casting Glows", 0);
    o.m_bLowMemSounds1 = Read(GAME, "Low Mem Sounds 1", 0);
    o.m_bLowMemSounds2 = Read(GAME, "Low Mem Sounds 2", 0);
    o.m_bDisableVEFVidCells = Read(GAME, "Disable VEFVidCells", 0);
    o.m_bDisableDisplayText = Read(GAME, "Disable Display Text", 0);
    o.m_bMidLevelBrighten = Read(GAME, "Mid Level Brighten", 1);
    o.m_bHighLevelBrighten = Read(GAME, "High Level Brighten", 1);
    o.m_nAreaEffectsRefreshProb =
        static_cast<uint16_t>(ReadRanged(GAME, "Area Effects Refresh Probability", 100, 25, 250, 100));
    // Two keys feed one option, and the bitwise OR turns it on if either holds a nonzero number.
    // SaveOptions writes neither of them.
    o.m_bEnhancedPathSearch = Read(GAME, "Enhanced Path Search", 0) | Read(GAME, "Enhanced Path Finding", 0);
    o.m_bPausingMap = Read(GAME, "Pausing Map", 0);
    o.m_bExtraFeedback = Read(GAME, "Extra Feedback", 0);
    o.m_bFilterGames = Read(GAME, "Filter Games", 1);
    o.m_bAllLearnSpellInfo = Read(GAME, "All Learn Spell Info", 0);
    o.m_bDisableStaticsDuringCombat = Read(GAME, "Disable Statics During Combat", 1);
    o.m_bDisableFootStepsDuringCombat = Read(GAME, "Disable Foot Steps During Combat", 1);
    o.m_bDisablePlacedSoundsDuringCombat = Read(GAME, "Disable Placed Sounds During Combat", 1);
    o.m_bSuperAtomicSpeedFightingAction = Read(GAME, "Super Atomic Speed Fighting Action", 0);
    o.m_bAutomatedSpeedAdjustment = Read(GAME, "Automated Speed Adjustment", 1);
    for (int i = 0; i < CGameOptions::AUTOMATED_THRESHOLDS; ++i) {
        // The state starts from a built-in default on each load, while the threshold beside it
        // comes from the options table. Both arrays share the index i with AUTOMATED_THRESHOLDS.
        o.m_automatedState[i] = CGameOptions::AUTOMATED_DEFAULTS[i];
        o.m_automatedThreshold[i] = Read(GAME, AUTOMATED_THRESHOLDS[i].key, AUTOMATED_THRESHOLDS[i].def);
    }
    o.m_bCombatSong = 1;
    o.m_bFullyDisableNonVisibleDuringCombat = Read(GAME, "Fully Disable Non Visible During Combat", 1);
    o.m_bDisableVVCSounds = Read(GAME, "Disable VVC Sounds", 0);
    o.m_bFasterBlur = Read(GAME, "Faster Blur", 0);
    o.m_nSmartRadius = Read(GAME, "Smart Radius", touch ? 24 : 0);
    o.m_bScaleUI = Read(GRAPHICS, "Scale UI", 1);
    o.m_nRenderActions = Read(GAME, "Render Actions", touch ? 2 : 0);
    o.m_bConfirmDialog = static_cast<int32_t>(Read(GAME, "Confirm Dialog", touch ? 1 : 0));
    o.m_bHardwareMouseCursor = Read(GRAPHICS, "Hardware Mouse Cursor", 1);
    o.m_bShowCharacterHP = Read(GAME, "Show Character HP", 1);
    o.m_bMaximumHP = Read(GAME, "Maximum HP", 0);
    // The nightmare settings are the host's in a multiplayer game: a client leaves them to
    // the host's announcement.
    if (MultiplayerClient()) {
        if (g_pKorvanQuorin != nullptr) g_pKorvanQuorin->m_cKorvanMessage.DemandSettingsNightmareMode(false);
    } else {
        // Outside engine mode 2 both modes are forced off, since their stored entries are read
        // only for mode 2 at the end of the method. The two bonus options follow the same split
        // through their defaults, 1 in mode 2 and 0 otherwise.
        if (!mode2) {
            o.m_bStoryMode = 0;
            o.m_bNightmareMode = 0;
        }
        o.m_bNightmareBonusGold = Read(GAME, "Nightmare Bonus Gold", mode2 ? 1 : 0);
        o.m_bNightmareBonusXP = Read(GAME, "Nightmare Bonus XP", mode2 ? 1 : 0);
    }
    o.m_b3EThiefSneakAttack = Read(GAME, "3E Thief Sneak Attack", 0);
    o.m_bClericRangerSpells = Read(GAME, "Cleric Ranger Spells", 1);
    o.m_bShowDateOnPause = Read(GAME, "Show Date On Pause", touch ? 1 : 0);
    o.m_bDisableCosmeticAttacks = Read(PROGRAM, "Disable Cosmetic Attacks", 0);
    o.m_bJournalPopups = Read(GAME, "Journal Popups", 1);
    o.m_bRenderTravelRegions = Read(GAME, "Render Travel Regions", touch ? 1 : 0);
    o.m_bRenderSearchMap = Read(GAME, "Render Search Map", 0);
    o.m_bRenderDynamicSearchMap = Read(GAME, "Render Dynamic Search Map", 0);
    o.m_bRenderFrameTimes = static_cast<int32_t>(Read(GRAPHICS, "Render Frame Times", 0));
    o.m_bZoomLock = Read(GRAPHICS, "Zoom Lock", 0);
    o.m_bDisableBanters = Read(MULTIPLAYER, "Disable Banters", 1);
    o.m_nRenderPath = Read(GAME, "Render Path", 0);
    o.m_bEnableFog = Read(GAME, "Enable Fog", 1);
    o.m_bUseSpriteOutlines = Read(GRAPHICS, "Use Sprite Outlines", 0);
    // Support for tones in the renderer only decides the default of the next two options; an
    // explicit stored value overrides it.
    const int tones = DrawSupportsTones() ? 1 : 0;
    o.m_bUseCharacterHighlights = Read(GRAPHICS, "Use Character Highlights", tones);
    o.m_bGreyscaleOnPause = Read(GRAPHICS, "Greyscale On Pause", tones);
    o.m_bShortPregenDescription = Read(PROGRAM, "Short Pregen Description", 1);
    o.m_bRenderExploredMap = Read(GAME, "Render Explored Map", 0);
    // Only the exact value 1 selects the alternate backend. A stored 2 gives 0, where
    // ReadNonZeroAsOne would have given 1.
    o.m_bAlternateBackend = Read(GRAPHICS, "Backend", 0) == 1 ? 1 : 0;
    o.m_bEnableChatMenu = Read(MULTIPLAYER, "Enable Chat Menu", 1);
    o.m_bExpireTrapHighlights = Read(GAME, "Expire Trap Highlights", 0);
    o.m_bAreaMapZoom = Read(GRAPHICS, "Area Map Zoom", 1);

    // These two settings have no field in m_options. The Lua global is their only holder during
    // play, and SaveOptions fetches them from there.
    SetLuaGlobal("worldMessageBoxTop", static_cast<int>(Read(GAME, "Message Box Top", 175)));
    SetLuaGlobal("worldMessageBoxClickedOnce", static_cast<int>(Read(GAME, "Show Message Box Hint", 0)));
    // The modes themselves, without their variables: a game's own variables win when it loads.
    if (mode2) {
        o.m_bStoryMode = Read(GAME, "Story Mode", 0);
        o.m_bNightmareMode = Read(GAME, "Vorlathe", 0);
    }
}

// Writes the fields as they stand, without range checks; LoadOptions does the checking on the way
// back in. Not every loaded option is written: "Memory Access", "Cheats", "Smart Radius" and the
// automated thresholds, for example, are only read. A new option that should persist needs a line
// in both methods.
void CVanGame::SaveOptions() {
    const CGameOptions& o = m_options;
    Write(GAME, "Footsteps", o.m_soundFootStepsOn);
    // Both conditions protect the stored level: a multiplayer client leaves it alone, and with
    // memory access off the field holds the 0 forced by LoadOptions, not the player's choice.
    if (!MultiplayerClient() && o.m_bMemoryAccess != 0) Write(GAME, "Memory Level", o.m_gore);
    Write(GAME, "Mouse Scroll Speed", o.m_scrollSpeed);
    Write(GAME, "GUI Feedback Level", o.m_guiFeedBackLevel);
    Write(GAME, "Locator Feedback Level", o.m_locatorFeedBackLevel);
    Write(GAME, "Show AOE", o.m_bShowAOE);
    Write(GAME, "Bored Timeout", o.m_nBoredTime);
    Write(GAME, "Always Dither", o.m_bAlwaysDither);
    Write(GAME, "Subtitles", o.m_displayVerbalText);
    Write(GAME, "Keyboard Scroll Speed", o.m_nKeyBoardScrollAmount);
    Write(GAME, "Command Sounds Frequency", o.m_nCommandSoundsFrequency);
    Write(GAME, "Selection Sounds Frequency", o.m_nSelectionSoundsFrequency);
    Write(GAME, "Effect Text Level", o.m_nEffectTextLevel);
    Write(GAME, "Infravision", o.m_bInfravision);
    Write(GAME, "Weather", o.m_bWeatherEnabled);
    Write(GAME, "Combat UI", o.m_nCombatUI);
    Write(GAME, "Tutorial State", o.m_nTutorialState);
    Write(GAME, "Attack Sounds", o.m_nAttackSounds);
    Write(GAME, "Auto Pause State", o.m_nAutoPauseState);
    Write(GAME, "Auto Pause Center", o.m_bAutoPauseCenter);
    // This stores the level, not the selector. A level of 2 is written as 2, and LoadOptions adds
    // the one again to select 3.
    Write(GAME, "Difficulty Level", static_cast<uint32_t>(o.GetDifficulty(0)));
    Write(GAME, "Suppress Extra Difficulty Damage", o.m_bSuppressExtraDifficultyDamage);
    Write(GAME, "No Difficulty Based XP Bonus", o.m_bNoDifficultyBasedXPBonus);
    Write(GAME, "Quick Item Mapping", o.m_bStupidQuickItemStuff);
    Write(GAME, "Environmental Audio", o.m_bEnvironmentalAudio);
    Write(GAME, "Heal Party on Rest", o.m_bRestHealParty);
    Write(GAME, "Terrain Hugging", o.m_bTerrainHugging);
    Write(GAME, "HP Over Head", o.m_bHPOverHead);
    Write(GAME, "Critical Hit Screen Shake", o.m_bCriticalHitScreenShake);
    Write(GAME, "Hotkeys On Tooltips", o.m_bHotkeysOnToolTips);
    Write(GAME, "Area Effects Density", o.m_nAreaEffectsDensity);
    Write(GAME, "Duplicate Floating Text", o.m_bDuplicateFloatingText);
    Write(GAME, "Tiles Precache Percent", o.m_nTilesPrecachePercent);
    Write(GAME, "Color Circles", o.m_bColorCircles);
    Write(GAME, "Classic Selection Circles", o.m_bClassicSelectionCircles);
    Write(GRAPHICS, "Scale UI", o.m_bScaleUI);
    Write(GRAPHICS, "Zoom Lock", o.m_bZoomLock);
    Write(GAME, "Over Confirm Everything", o.m_bOverConfirmEverything);
    Write(GAME, "Show Learnable Spells", o.m_bShowLearnableSpells);
    Write(GAME, "Render Actions", o.m_nRenderActions);
    Write(GAME, "Confirm Dialog", static_cast<uint32_t>(o.m_bConfirmDialog));
    Write(MULTIPLAYER, "Disable Banters", o.m_bDisableBanters);
    Write(PROGRAM, "Disable Cosmetic Attacks", o.m_bDisableCosmeticAttacks);
    Write(GAME, "Journal Popups", o.m_bJournalPopups);
    Write(GAME, "Render Travel Regions", o.m_bRenderTravelRegions);
    Write(GRAPHICS, "Use Sprite Outlines", o.m_bUseSpriteOutlines);
    Write(GRAPHICS, "Use Character Highlights", o.m_bUseCharacterHighlights);
    Write(GRAPHICS, "Greyscale On Pause", o.m_bGreyscaleOnPause);
    Write(GAME, "Render Explored Map", o.m_bRenderExploredMap);
    Write(GRAPHICS, "Show Black Space", o.m_bShowBlackSpace);
    Write(GRAPHICS, "Use Nearest Neighbour Scaling", o.m_bNearestNeighbourScaling);
    Write(GRAPHICS, "Backend", o.m_bAlternateBackend);
    Write(MULTIPLAYER, "Enable Chat Menu", o.m_bEnableChatMenu);
    Write(GAME, "Pausing Map", o.m_bPausingMap);
    Write(GAME, "Extra Feedback", o.m_bExtraFeedback);
    Write(GAME, "Filter Games", o.m_bFilterGames);
    Write(GAME, "All Learn Spell Info", o.m_bAllLearnSpellInfo);
    Write(GRAPHICS, "Hardware Mouse Cursor", o.m_bHardwareMouseCursor);
    Write(GAME, "Maximum HP", o.m_bMaximumHP);
    Write(GAME, "Show Character HP", o.m_bShowCharacterHP);
    Write(GAME, "Nightmare Bonus XP", o.m_bNightmareBonusXP);
    Write(GAME, "Nightmare Bonus Gold", o.m_bNightmareBonusGold);
    Write(GAME, "3E Thief Sneak Attack", o.m_b3EThiefSneakAttack);
    Write(GAME, "Cleric Ranger Spells", o.m_bClericRangerSpells);
    // The two interface globals go back only while they hold numbers.
    int value = 0;
    // With no Lua state, or a global that a script has set to something other than a number, the
    // write is skipped and the stored entry keeps its earlier value instead of becoming 0.
    if (GetLuaGlobal("worldMessageBoxTop", value)) Write(GAME, "Message Box Top", static_cast<uint32_t>(value));
    if (GetLuaGlobal("worldMessageBoxClickedOnce", value))
        Write(GAME, "Show Message Box Hint", static_cast<uint32_t>(value));
    Write(GAME, "Ranged Weapon Switching", o.m_nRangedWeaponSwitching);
    Write(GAME, "Expire Trap Highlights", o.m_bExpireTrapHighlights);
    Write(GAME, "Equipment Comparison", o.m_nEquipmentComparison);
    Write(GRAPHICS, "Area Map Zoom", o.m_bAreaMapZoom);
    // Matches the condition under which LoadOptions reads these two keys, so running in another
    // engine mode leaves the stored entries untouched.
    if (CQuorin::ENGINE_MODE == 2) {
        Write(GAME, "Story Mode", o.m_bStoryMode);
        Write(GAME, "Vorlathe", o.m_bNightmareMode);
    }
}

void CVanGame::LoadKeymap() {
    // The table is cleared before the Lua check, so without a Lua state all slots end up as 0
    // rather than keeping earlier bindings.
    std::memset(&m_keymap, 0, sizeof m_keymap);
    lua_State* L = g_lua;
    if (L == nullptr) return;
    static const char CHUNK[] = "loadBindings()";
    // CHUNK is an array, not a pointer, so sizeof gives its 15 bytes; subtracting the terminator
    // passes the 14 characters of the call.
    if (!quRunEngineChunk(L, CHUNK, sizeof CHUNK - 1, "loadBindings")) {
        // A script that failed halfway leaves no half set of bindings.
        std::memset(&m_keymap, 0, sizeof m_keymap);
    }
}

// Binds a key in memory only, keeping it in at most one slot. With key 65 in slot 3, a call for
// slot 7 sets slot 3 to 0 and slot 7 to 65, so the latest call for a key wins.
void CVanGame::LoadKey(int key, short slot) {
    // The slot is checked before anything is cleared; a rejected call therefore leaves the key's
    // existing binding in place. The parameter is signed, so both ends need a test.
    if (slot < 0 || slot >= KEYMAP_SLOTS) return;
    // The loop variable must be a reference, because clearing a copy would leave the old binding
    // in the table. A slot value of 0 is the unbound state that LoadKeymap also starts from.
    for (uint32_t& bound : m_keymap.keys) {
        if (bound == static_cast<uint32_t>(key)) bound = 0;
    }
    m_keymap.keys[slot] = static_cast<uint32_t>(key);
}

// Changes one slot and stores the key under the section and name the caller supplies. Unlike
// LoadKey it does not search the other slots for the same key.
void CVanGame::SetKey(int key, const CString& section, const CString& name, short slot) {
    // Returning here skips the write as well, so a bad slot changes neither the table nor the
    // stored options.
    if (slot < 0 || slot >= KEYMAP_SLOTS) return;
    m_keymap.keys[slot] = static_cast<uint32_t>(key);
    KVWritePrivateProfileString(section, name, va("%d", key));
}
