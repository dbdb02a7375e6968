// The game options: the block of options that the game logic, the world screen and the menus
// consult, owned by the game session as CVanGame::m_options. The session reads most of them
// from the options table (CVanGame::LoadOptions), the application the program-wide ones
// (CKorvanQuorin::LoadOptions); the menus show and change them by number through GetOption and
// SetOption. Main thread only.
#pragma once

#include <cstdint>

class CGameOptions {
  public:
    // Every field 0: the values come from the loaders.
    CGameOptions();

    // The value the menus show for option id of page category (6..10): a field, a flag, a
    // bit of a mask, or a slider position (volumes 0..39, scroll speeds, the tooltip delay,
    // the font zoom 0..7 or -1). 0 for an id the pages do not list.
    int GetOption(int id, int category);
    // Applies a value chosen in the menus: flags store (value non-zero), bits set or clear
    // their bit, slider positions become volumes, speeds or delays; some options also take
    // effect at once (window, pointer, blur, filtering, volumes, the chat overlay) or are
    // written to the options table. Ids the pages do not list are ignored.
    void SetOption(int id, int value, int category);

    // Slider conversions (integer arithmetic, truncating).
    // Volume position 0..39 of a percent, and the percent of a position.
    static int VolumePosition(int percent);
    static int VolumePercent(int position);
    // Speed position of a scroll speed (0 for speeds below 18), and the speed of a position.
    static int SpeedPosition(uint32_t speed);
    static int Speed(int position);
    // Tooltip position 0..39 of a delay, and the delay of a position.
    static int TooltipPosition(uint32_t delay);
    static int TooltipDelay(int position);
    // The font-zoom position 0..7 of a zoom (75, 100, 112, 125, 134, 150, 175, 200), -1 for
    // any other zoom.
    static int FontZoomPosition(uint32_t zoom);

    static constexpr int AUTOMATED_THRESHOLDS = 14;
    // The automated speed flags' values while the game runs fast enough (m_automatedState).
    static constexpr uint32_t AUTOMATED_DEFAULTS[AUTOMATED_THRESHOLDS] = {1, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 0, 0};

    uint32_t m_gore;
    uint32_t m_bMemoryAccess;
    uint32_t m_scrollSpeed;
    uint32_t m_displayVerbalText;
    uint32_t m_guiFeedBackLevel;
    uint32_t m_locatorFeedBackLevel;
    uint32_t m_soundMusicVolume;   // percent
    uint32_t m_soundFXVolume;      // percent
    uint32_t m_soundDialogVolume;  // percent
    uint32_t m_soundAmbientVolume; // percent
    uint32_t m_soundMovieVolume;   // percent
    uint32_t m_soundFootStepsOn;
    uint32_t m_soundVoicesNo;
    uint32_t m_nBrightnessCorrection;
    uint32_t m_nFontZoom; // percent
    float m_fSpriteBlurAmount;
    uint32_t m_graphicsTranslucentShadows;
    uint32_t m_graphicsForceMirroringOff;
    uint32_t m_graphicsTranslucentEffects;
    uint32_t m_toolTips;
    uint32_t m_nBoredTime;
    uint32_t m_nCommandSoundsFrequency;
    uint32_t m_nSelectionSoundsFrequency;
    uint32_t m_bAlwaysDither;
    uint32_t m_nKeyBoardScrollAmount;
    uint32_t m_nEffectTextLevel; // bit mask
    uint32_t m_nTutorialState;
    uint32_t m_nAttackSounds;
    uint32_t m_nAutoPauseState; // bit mask
    uint32_t m_bAutoPauseCenter;
    int32_t m_nDifficultyMultiplier;   // percent
    int32_t m_nMPDifficultyMultiplier; // percent
    uint32_t m_bSuppressExtraDifficultyDamage;
    uint32_t m_nRangedWeaponSwitching;
    uint32_t m_bNoDifficultyBasedXPBonus;
    uint32_t m_bInfravision;
    uint32_t m_bStupidQuickItemStuff;
    uint32_t m_bWeatherEnabled;
    uint32_t m_bCheatsEnabled;
    uint32_t m_bEnvironmentalAudio;
    uint32_t m_bRestHealParty;
    uint32_t m_bTerrainHugging;
    uint32_t m_bHPOverHead;
    uint32_t m_bDebugMode;
    uint32_t m_bUIEditMode;
    uint32_t m_bCloudSavesEnabled;
    uint32_t m_bNeverShowNuisanceRVX;
    uint32_t m_nActiveCampaign;
    uint32_t m_bDeveloperMode;
    uint32_t m_bForceDialogPause;
    uint32_t m_bUse3dAnimations;
    uint32_t m_bCriticalHitScreenShake;
    uint32_t m_bHotkeysOnToolTips;
    uint32_t m_bVeryLowPerformance;
    uint32_t m_bDisplayExtraCombatInfo;
    uint16_t m_nAreaEffectsDensity;
    uint32_t m_bDuplicateFloatingText;
    uint8_t m_nTilesPrecachePercent;
    uint32_t m_bColorCircles;
    uint32_t m_bClassicSelectionCircles;
    uint32_t m_nCombatUI;
    uint32_t m_bOverConfirmEverything;
    uint32_t m_bShowLearnableSpells;
    uint32_t m_bShowTriggersOnTab;
    uint32_t m_bShowBlackSpace;
    uint32_t m_bNearestNeighbourScaling;
    uint32_t m_bShowAOE;
    uint32_t m_nEquipmentComparison;
    uint32_t m_bDisableCastingGlows;
    uint32_t m_bLowMemSounds1;
    uint32_t m_bLowMemSounds2;
    uint32_t m_bDisableVEFVidCells;
    uint32_t m_bDisableDisplayText;
    uint32_t m_bMidLevelBrighten;
    uint32_t m_bHighLevelBrighten;
    uint16_t m_nAreaEffectsRefreshProb;
    uint32_t m_bEnhancedPathSearch;
    uint32_t m_bPausingMap;
    uint32_t m_bExtraFeedback;
    uint32_t m_bFilterGames;
    uint32_t m_bAllLearnSpellInfo;
    uint32_t m_bDisableStaticsDuringCombat;
    uint32_t m_bDisableFootStepsDuringCombat;
    uint32_t m_bDisablePlacedSoundsDuringCombat;
    uint32_t m_bSuperAtomicSpeedFightingAction;
    uint32_t m_bAutomatedSpeedAdjustment;
    uint32_t m_automatedState[AUTOMATED_THRESHOLDS];
    uint32_t m_automatedThreshold[AUTOMATED_THRESHOLDS]; // percent
    uint32_t m_bCombatSong;
    uint32_t m_bFullyDisableNonVisibleDuringCombat;
    uint32_t m_bDisableVVCSounds;
    uint32_t m_bFasterBlur;
    uint32_t m_nSmartRadius;
    uint32_t m_bScaleUI;
    uint32_t m_nRenderActions;
    int32_t m_bConfirmDialog;
    uint32_t m_bHardwareMouseCursor;
    uint32_t m_bShowCharacterHP;
    uint32_t m_bMaximumHP;
    uint32_t m_bStoryMode;
    uint32_t m_bNightmareMode;
    uint32_t m_bNightmareBonusGold;
    uint32_t m_bNightmareBonusXP;
    uint32_t m_b3EThiefSneakAttack;
    uint32_t m_bClericRangerSpells;
    uint32_t m_bShowDateOnPause;
    uint32_t m_bDisableCosmeticAttacks;
    uint32_t m_bJournalPopups;
    uint32_t m_bRenderTravelRegions;
    uint32_t m_bRenderSearchMap;
    uint32_t m_bRenderDynamicSearchMap;
    int32_t m_bRenderFrameTimes;
    uint32_t m_bZoomLock;
    uint32_t m_bDisableBanters;
    uint32_t m_nRenderPath;
    uint32_t m_bEnableFog;
    uint32_t m_bUseSpriteOutlines;
    uint32_t m_bUseCharacterHighlights;
    uint32_t m_bGreyscaleOnPause;
    uint32_t m_bShortPregenDescription;
    uint32_t m_nStringBuffer;
    uint32_t m_bRenderExploredMap;
    uint32_t m_bAlternateBackend;
    uint32_t m_bEnableChatMenu;
    uint32_t m_bExpireTrapHighlights;
    uint32_t m_bAreaMapZoom;
    uint32_t m_nDifficultyLevel; // 1..5

    // -- The difficulty. The level lives here, in the game-wide variables "GameDifficulty",
    // "WJ_STORY_MODE" and "WJ_NIGHTMARE_MODE" (saved with the game) and in the options file.
    // The level (1..5) as the rules read it: with stored 0 story mode reads 1 and nightmare mode
    // 5; with stored non-zero always m_nDifficultyLevel.
    int GetDifficulty(int stored) const;
    // Sets the level and the multiplier from a selector 1..7 (story, easy, normal, core rules,
    // hard, insane, nightmare) and, with updateModes, the two modes it implies; "GameDifficulty"
    // becomes the selector, for every machine. Any other selector changes neither level nor
    // multiplier but still sets the variable. Story mode then holds the multiplier at -50 and
    // nightmare mode at 100.
    void SetDifficulty(int selector, int updateModes);
    // Story or nightmare mode on (1) or off (0), with its variable ("WJ_STORY_MODE",
    // "WJ_NIGHTMARE_MODE") for every machine; a host tells its players.
    void SetStoryMode(int on);
    void SetNightmareMode(int on);
};
