// The globals through which Lua reaches the engine: those the binding package's chunk sets, the
// console object C of its start-up, and the class each names. The screens' globals come last,
// from BOUND_FIRST_SCREEN on.
#pragma once

#include <cstddef>

struct CBoundGlobal {
    const char* name;
    const char* cls;
};

inline constexpr CBoundGlobal BOUND_GLOBALS[] = {
    {"e", "CKorvanQuorin"},
    {"game", "CVanGame"},
    {"timer", "CTimerWorld"},
    {"buttonArray", "CVanButtonArray"},
    {"gameOptions", "CGameOptions"},
    {"mixer", "CSoundMixer"},
    {"projector", "CKorvanProjector"},
    {"C", "CLUAConsole"},
    {"startEngine", "CScreenStart"},
    {"createCharScreen", "CScreenCreateChar"},
    {"characterScreen", "CScreenCharacter"},
    {"connectionScreen", "CScreenConnection"},
    {"mageScreen", "CScreenWizSpell"},
    {"priestScreen", "CScreenPriestSpell"},
    {"worldScreen", "CScreenWorld"},
    {"mapScreen", "CScreenMap"},
    {"worldMapScreen", "CScreenWorldMap"},
    {"journalScreen", "CScreenJournal"},
    {"inventoryScreen", "CScreenInventory"},
    {"optionsScreen", "CScreenOptions"},
    {"multiplayerScreen", "CScreenMultiPlayer"},
    {"chapterScreen", "CScreenChapter"},
    {"loadScreen", "CScreenLoad"},
    {"saveScreen", "CScreenSave"},
    {"storeScreen", "CScreenStore"},
    {"moviesScreen", "CScreenMovies"},
    {"createPartyScreen", "CScreenCreateParty"},
};
inline constexpr size_t BOUND_FIRST_SCREEN = 8;
