/*
 * Reads and writes the game's options by page number and id, turning stored values into slider
 * positions and back, and applies those changes that must show at once. SetOption stores the value
 * and then, where needed, reaches into the window, the sound volumes, the ini file or Lua.
 * Difficulty takes a longer path: a selector from 1 to 7 picks a table row, which sets level and
 * multiplier and may switch the story and nightmare modes, and the outcome goes into global
 * variables and to the other machines. InitDifficulty goes the other way and rebuilds these
 * options from the global variables.
 */
#include "game/cgameoptions.h"

#include <SDL.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <iterator>

#include <lua.hpp>

#include "app/Quorin.h"
#include "app/QuorinLua.h"
#include "app/ckorvanquorin.h"
#include "area/cgamearea.h"
#include "core/QuIni.h"
#include "game/vangame.h"
#include "net/cmessageai.h"
#include "net/cmessagetext.h"
#include "video/QuVideo.h"
#include "video/draw.h"

namespace {

// The category argument of GetOption and SetOption. An id has a meaning only together with its
// page: id 9 is full screen on page 6, but the locator feedback level on page 9.
constexpr int PAGE_GRAPHICS = 6;
constexpr int PAGE_SOUND = 7;
constexpr int PAGE_GAMEPLAY = 8;
constexpr int PAGE_FEEDBACK = 9;
constexpr int PAGE_AUTOPAUSE = 10;

// A slider position is an index into this table, so reordering or inserting values changes what a
// given position means.
constexpr uint32_t FONT_ZOOMS[8] = {75, 100, 112, 125, 134, 150, 175, 200};

// The bits of the feedback and auto-pause pages, by id.
struct BitOption {
    int id;
    uint32_t bit;
};
// The ids do not follow the order of the bits: id 14 is 0x20 and id 15 is 0x10. The bit must
// therefore come from the table and cannot be computed from the id.
constexpr BitOption EFFECT_TEXT_BITS[] = {{10, 0x01}, {11, 0x02}, {12, 0x04}, {13, 0x08}, {14, 0x20}, {15, 0x10}};
constexpr BitOption AUTO_PAUSE_BITS[] = {{1, 0x4},   {2, 0x8},   {3, 0x10},  {4, 0x2},    {5, 0x1},
                                         {13, 0x20}, {25, 0x40}, {26, 0x80}, {31, 0x200}, {34, 0x400}};

// Gives null for an id that is not in the table; GetOption then answers 0 and SetOption changes
// nothing.
const BitOption* FindBit(const BitOption* table, size_t count, int id) {
    for (size_t i = 0; i < count; ++i) {
        if (table[i].id == id) return &table[i];
    }
    return nullptr;
}

// Reduces any non-zero value to exactly 1, which matters where a flag is later compared with 1, as
// the two difficulty modes are.
uint32_t Flag(int value) { return value != 0 ? 1u : 0u; }

// With mask 0x0C and bit 0x04, value 0 leaves 0x08, and any other value leaves 0x0C. The other
// bits are never touched.
void SetBit(uint32_t& mask, uint32_t bit, int value) { mask = value != 0 ? (mask | bit) : (mask & ~bit); }

// The session that owns these options, when it is the application's.
void ApplyVolumes() {
    // Options can be read and set while no session object exists, so both pointers are tested and
    // the call then does nothing.
    if (g_pKorvanQuorin != nullptr && g_pKorvanQuorin->m_pObjectGame != nullptr)
        g_pKorvanQuorin->m_pObjectGame->ApplyVolumeSliders();
}

SDL_Window* Window() {
    CVidMode* mode = g_pQuorin != nullptr ? g_pQuorin->GetVidMode() : nullptr;
    return mode != nullptr ? mode->GetWindow() : nullptr;
}

// Lays the window and the menus out again for the drawable size it has now.
void RelayWindow() {
    SDL_Window* window = Window();
    if (g_pQuorin == nullptr || window == nullptr) return;
    int width = 0;
    int height = 0;
    // Asks for the drawable size in pixels, which on high-density displays can be larger than the
    // window size SDL reports.
    SDL_GL_GetDrawableSize(window, &width, &height);
    g_pQuorin->OnResizeWindow(width, height);
}

// Runs a chunk protected; one that does not load is skipped, errors are dropped.
void RunChunk(const char* chunk) {
    lua_State* L = g_lua;
    if (L == nullptr) return;
    quRunEngineChunk(L, chunk, strlen(chunk), chunk);
}

// The session's visible area takes its view position again, so that a changed "Show Black Space"
// margin applies at once rather than at the next scroll. Only the session's own options and only
// with a party: before that no view is placed.
void ReclampVisibleView(const CGameOptions* options) {
    CVanGame* game = Game();
    if (game == nullptr || &game->m_options != options || game->m_nCharacters <= 0) return;
    CGameArea* area = game->GetVisibleArea();
    if (area == nullptr) return;
    int32_t x = 0;
    int32_t y = 0;
    area->m_cVantorix.GetViewPosition(x, y);
    area->m_cVantorix.SetViewPosition(x, y, 0);
}

// In a single-player game both this and Hosting() are false, so the options can be changed freely
// and nothing is announced.
bool MultiplayerClient() { return g_pQuorin != nullptr && g_pQuorin->IsMultiplayer() && !g_pQuorin->IsHosting(); }
bool Hosting() { return g_pQuorin != nullptr && g_pQuorin->IsMultiplayer() && g_pQuorin->IsHosting(); }

// The difficulty selectors 1..7: level, multiplier, the key of the label, and the two modes.
struct CDifficulty {
    uint32_t level;
    int32_t multiplier;
    const char* label;
    int story;
    int nightmare;
};
// Indexed by selector less one. The first two rows have the same level and multiplier and differ
// in label and story mode; the last two differ in label and nightmare mode. The level alone
// therefore does not tell which selector was chosen.
constexpr CDifficulty DIFFICULTIES[7] = {
    {1, -50, "DIFFICULTY_LABEL_STORYMODE_MIXED", 1, 0},
    {1, -50, "DIFFICULTY_LABEL_EASY_MIXED", 0, 0},
    {2, -25, "DIFFICULTY_LABEL_NORMAL_MIXED", 0, 0},
    {3, 0, "DIFFICULTY_LABEL_CORERULES_MIXED", 0, 0},
    {4, 50, "DIFFICULTY_LABEL_HARD_MIXED", 0, 0},
    {5, 100, "DIFFICULTY_LABEL_INSANE_MIXED", 0, 0},
    {5, 100, "DIFFICULTY_LABEL_LEGACYOFXOROTH_MIXED", 0, 1},
};
constexpr int32_t STORY_MULTIPLIER = -50;
constexpr int32_t NIGHTMARE_MULTIPLIER = 100;
constexpr uint32_t TEXT_DIFFICULTY = 0xF003B5;
constexpr uint32_t DIFFICULTY_COLOR = 0xBED7D7;

// The interface's text of a label key through the game data's "getUiString". The call is
// protected: the options are read before the menus' scripts may be, and an error there must not
// end the program. Anything but a string result is an empty text.
CString UiString(const char* key) {
    lua_State* L = g_lua;
    if (L == nullptr) return CString();
    lua_getglobal(L, "getUiString");
    lua_pushstring(L, key);
    // If "getUiString" is not defined yet, lua_getglobal has pushed nil and this call fails like
    // any other script error, which ends in an empty text.
    if (lua_pcall(L, 1, 1, 0) != LUA_OK) {
        SDL_Log("getUiString(%s) failed: %s", key, lua_tostring(L, -1) != nullptr ? lua_tostring(L, -1) : "?");
        lua_pop(L, 1);
        return CString();
    }
    // The text is taken before the pop, because Lua may free the string once it is no longer on
    // the stack.
    CString text = lua_type(L, -1) == LUA_TSTRING ? CString(lua_tostring(L, -1)) : CString();
    lua_pop(L, 1);
    return text;
}

// Sets a game-wide variable (added when missing) and tells every machine.
void SetGlobal(const char* name, int32_t value, int32_t source) {
    CVanGame* game = Game();
    if (game == nullptr) return;
    // An existing variable is changed in place and only a missing one is added, so the name does
    // not get a second record. Without a game nothing is set and no message is sent.
    CVariable* variable = game->m_variables.FindKey(name);
    if (variable != nullptr) {
        variable->m_intValue = value;
    } else {
        CVariable record;
        record.SetName(name);
        record.m_intValue = value;
        game->m_variables.AddKey(record);
    }
    if (g_pKorvanQuorin != nullptr)
        g_pKorvanQuorin->m_cMessageHandler.AddMessage(
            new CMessageSetVariable(CString("GLOBAL"), CString(name), value, 0, source, source), 0);
}

// The host tells the players of the label.
void AnnounceDifficulty(const CString& label) {
    // Does nothing outside a hosted multiplayer session, so callers may use it without checking
    // the role first.
    if (!Hosting() || g_pKorvanQuorin == nullptr) return;
    STR_RES name;
    g_pKorvanQuorin->m_cTlkTable.Fetch(TEXT_DIFFICULTY, name, 0);
    g_pKorvanQuorin->m_cMessageHandler.AddMessage(
        new CMessageDisplayText(name.szText, label, DIFFICULTY_COLOR, DIFFICULTY_COLOR, -1, 0, 1, -1, -1), 0);
}

} // namespace

int CGameOptions::GetDifficulty(int stored) const {
    // With stored 0 an active mode decides the answer: 1 for story, then 5 for nightmare, whatever
    // level is stored. With any other argument the stored level is returned as it is.
    if (stored == 0) {
        if (m_bStoryMode != 0) return 1;
        if (m_bNightmareMode != 0) return 5;
    }
    return static_cast<int>(m_nDifficultyLevel);
}

// Takes level and multiplier from the table row, optionally sets the modes, announces a changed
// multiplier, publishes the selector and lastly lets an active mode override the multiplier. A
// selector outside 1..7 leaves level and modes alone but is still written to the global variable.
void CGameOptions::SetDifficulty(int selector, int updateModes) {
    // Outside engine mode 2 an active nightmare mode cannot be switched off from here. Selector 3
    // then sets level 2 and multiplier -25, the modes stay as they are, and the end of the method
    // puts the multiplier at 100.
    if (CQuorin::ENGINE_MODE != 2 && m_bNightmareMode != 0) updateModes = 0;
    CString label;
    if (selector >= 1 && selector <= 7) {
        const CDifficulty& level = DIFFICULTIES[selector - 1];
        m_nDifficultyMultiplier = level.multiplier;
        m_nDifficultyLevel = level.level;
        label = UiString(level.label);
        if (updateModes != 0) {
            SetStoryMode(level.story);
            SetNightmareMode(level.nightmare);
        }
    }
    // Compares the multiplier from the table, before a mode overrides it below. Going from
    // selector 1 to 2 announces nothing here, because both rows have -50.
    if (m_nDifficultyMultiplier != m_nMPDifficultyMultiplier) {
        AnnounceDifficulty(label);
        m_nMPDifficultyMultiplier = m_nDifficultyMultiplier;
    }
    SetGlobal("GameDifficulty", selector, 0);
    if (Hosting() && g_pKorvanQuorin != nullptr) g_pKorvanQuorin->m_cKorvanMessage.SendFullSettingsToClients(CString());
    // Must come after the table value has been set and compared. Nightmare mode is tested second,
    // so its 100 stands if both modes are on.
    if (m_bStoryMode == 1) m_nDifficultyMultiplier = STORY_MULTIPLIER;
    if (m_bNightmareMode == 1) m_nDifficultyMultiplier = NIGHTMARE_MULTIPLIER;
}

void CGameOptions::SetStoryMode(int on) {
    m_bStoryMode = static_cast<uint32_t>(on);
    CString everyone;
    if (Hosting() && g_pKorvanQuorin != nullptr) g_pKorvanQuorin->m_cKorvanMessage.SendSettingsNightmareMode(everyone);
    SetGlobal("WJ_STORY_MODE", on != 0 ? 1 : 0, 0);
    // The label is announced only when the mode goes on; switching it off is passed on through the
    // settings message and the global variable alone.
    if (on == 1 && Hosting()) AnnounceDifficulty(UiString("DIFFICULTY_LABEL_STORYMODE_MIXED"));
}

void CGameOptions::SetNightmareMode(int on) {
    m_bNightmareMode = static_cast<uint32_t>(on);
    CString everyone;
    if (Hosting() && g_pKorvanQuorin != nullptr) g_pKorvanQuorin->m_cKorvanMessage.SendSettingsNightmareMode(everyone);
    SetGlobal("WJ_NIGHTMARE_MODE", on != 0 ? 1 : 0, 0);
}

// Needs the game's variables in place, because they take precedence over the options. The selector
// is applied without touching the modes; each mode is then read from its own variable and, if on,
// replaces the multiplier.
void CVanGame::InitDifficulty() {
    CGameOptions& o = m_options;
    const int32_t protagonist = GetProtagonist();
    const int difficulty = o.GetDifficulty(0);
    // Used only when "GameDifficulty" is missing. Level 3 gives selector 4, whose row has level 3
    // again. An active story mode gives selector 2, the row with level 1 that does not set the
    // story flag.
    int32_t selector = difficulty + 1;
    if (const CVariable* found = m_variables.FindKey("GameDifficulty")) selector = found->m_intValue;
    SetGlobal("GameDifficulty", selector, protagonist);
    o.SetDifficulty(selector, 0);
    const CVariable* story = m_variables.FindKey("WJ_STORY_MODE");
    o.m_bStoryMode = story != nullptr && story->m_intValue != 0 ? 1 : 0;
    SetGlobal("WJ_STORY_MODE", static_cast<int32_t>(o.m_bStoryMode), protagonist);
    if (o.m_bStoryMode == 1) o.m_nDifficultyMultiplier = STORY_MULTIPLIER;
    const CVariable* nightmare = m_variables.FindKey("WJ_NIGHTMARE_MODE");
    // A missing variable leaves the nightmare option as it was, unlike story mode above, where a
    // missing variable means off. The option is then written back, so the variable exists
    // afterwards.
    if (nightmare != nullptr) o.m_bNightmareMode = nightmare->m_intValue != 0 ? 1 : 0;
    SetGlobal("WJ_NIGHTMARE_MODE", static_cast<int32_t>(o.m_bNightmareMode), protagonist);
    if (o.m_bNightmareMode == 1) o.m_nDifficultyMultiplier = NIGHTMARE_MULTIPLIER;
}

// Clears the whole object as raw bytes, so every option starts at 0. This works only for plain
// data: a member with its own constructor would have its freshly built state overwritten here.
CGameOptions::CGameOptions() { std::memset(static_cast<void*>(this), 0, sizeof *this); }

// Maps 0..100 percent to slider positions 0..39. 50 percent gives 1950 / 100 + 1 = 20. 100 percent
// would give 40, hence the cap at 39. The wide type keeps the product from overflowing.
int CGameOptions::VolumePosition(int percent) {
    const long long scaled = static_cast<long long>(percent) * 39;
    if (scaled < 100) return 0;
    return static_cast<int>(std::min<long long>(39, scaled / 100 + 1));
}

// The division truncates, and the extra 1 in VolumePosition makes up for it: position 20 gives 51
// percent, and 51 percent gives position 20 again. Position 39 gives exactly 100.
int CGameOptions::VolumePercent(int position) { return static_cast<int>(static_cast<long long>(position) * 100 / 39); }

int CGameOptions::SpeedPosition(uint32_t speed) {
    // Below 18 the formula would wrap around; such speeds sit at the slider's start.
    const uint64_t scaled = static_cast<uint64_t>(speed) * 39;
    // 702 is 18 x 39, the scaled form of the slowest speed. The test must come before the
    // subtraction, because the numbers are unsigned.
    if (scaled < 702) return 0;
    // A speed of 54 gives (2106 - 702) / 132 = 10. Speeds beyond the slider's range are not held
    // to 39; the cap only keeps the result within an int.
    return static_cast<int>(std::min<uint64_t>((scaled - 702) / 132, INT32_MAX));
}

// The counterpart of SpeedPosition: position 0 gives 21, position 10 gives 54 and position 39
// gives 150. Reading these speeds back returns the same positions.
int CGameOptions::Speed(int position) {
    return static_cast<int>((static_cast<long long>(position) + 1) * 132 / 40 + 18);
}

// Maps delays 0..99 to positions 0..39. A delay of 50 gives 19.69, cut to 19, plus 1 is 20. Even
// the largest 32-bit delay stays within an int after the scaling, and the result is capped at 39.
int CGameOptions::TooltipPosition(uint32_t delay) {
    const int u = static_cast<int>(static_cast<double>(delay) * 39.0 / 99.0);
    if (u == 0) return 0;
    return std::min(39, u + 1);
}

// Position 20 gives 1980 / 39, cut to 50, which TooltipPosition turns back into 20. Position 39
// gives 99.
int CGameOptions::TooltipDelay(int position) {
    return static_cast<int>(static_cast<double>(static_cast<long long>(static_cast<double>(position) * 99.0)) / 39.0);
}

// Only exact table values have a position: 125 gives 3, while 110 gives -1. SetOption takes -1 to
// mean "leave the zoom alone", so writing back what was read does not alter an unlisted zoom.
int CGameOptions::FontZoomPosition(uint32_t zoom) {
    for (int i = 0; i < 8; ++i) {
        if (FONT_ZOOMS[i] == zoom) return i;
    }
    return -1;
}

// Returns the value in the form the menu shows, which is often not the stored one: sliders give
// positions, levels are reduced by one and bit options give their bit. An unknown page or id gives
// 0.
int CGameOptions::GetOption(int id, int category) {
    switch (category) {
    case PAGE_GRAPHICS:
        switch (id) {
        case 9: {
            // Full screen is asked of the window itself and not of a stored option, so the answer
            // is right even if the mode was changed by other means. Without a window it is 0.
            SDL_Window* window = Window();
            return window != nullptr && (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0 ? 1 : 0;
        }
        case 13:
            return static_cast<int>(m_bHardwareMouseCursor);
        case 14:
            return static_cast<int>(m_bScaleUI);
        case 15:
            return static_cast<int>(m_bUseSpriteOutlines);
        case 22:
            return FontZoomPosition(m_nFontZoom);
        case 23:
            // The blur is stored in tenths, so a stored 0.5 is shown as 5; SetOption multiplies by
            // 0.1 on the way back.
            return static_cast<int>(m_fSpriteBlurAmount * 10.0f);
        case 36:
            return static_cast<int>(m_bZoomLock);
        case 52:
            return static_cast<int>(m_bAlwaysDither);
        case 53:
            return static_cast<int>(m_bShowCharacterHP);
        case 65:
            return static_cast<int>(m_nCombatUI);
        case 66:
            return static_cast<int>(m_bGreyscaleOnPause);
        case 67:
            return static_cast<int>(m_bUseCharacterHighlights);
        case 68:
            return static_cast<int>(m_bAlternateBackend);
        case 69:
            return static_cast<int>(m_bShowBlackSpace);
        case 70:
            return static_cast<int>(m_bNearestNeighbourScaling);
        case 71:
            return static_cast<int>(m_bAreaMapZoom);
        default:
            return 0;
        }
    case PAGE_SOUND:
        switch (id) {
        case 1:
            return VolumePosition(static_cast<int>(m_soundAmbientVolume));
        case 2:
            return VolumePosition(static_cast<int>(m_soundFXVolume));
        case 3: {
            const int position = VolumePosition(static_cast<int>(m_soundDialogVolume));
            // Reading this slider also applies the volumes, as reading the music slider below
            // does, so these two queries are not free of side effects.
            ApplyVolumes();
            return position;
        }
        case 4: {
            const int position = VolumePosition(static_cast<int>(m_soundMusicVolume));
            ApplyVolumes();
            return position;
        }
        case 5:
            return static_cast<int>(m_displayVerbalText);
        case 6:
            return static_cast<int>(m_nAttackSounds);
        case 7:
            return static_cast<int>(m_soundFootStepsOn);
        case 8:
        case 9:
        case 10:
            // Three ids share one stored frequency like radio buttons: ids 8, 9 and 10 stand for
            // 3, 2 and 1, and only the matching id answers 1. The selection sounds do the same
            // with ids 58 to 60.
            return m_nCommandSoundsFrequency == static_cast<uint32_t>(11 - id) ? 1 : 0;
        case 22:
            return VolumePosition(static_cast<int>(m_soundMovieVolume));
        case 58:
        case 59:
        case 60:
            return m_nSelectionSoundsFrequency == static_cast<uint32_t>(61 - id) ? 1 : 0;
        default:
            return 0;
        }
    case PAGE_GAMEPLAY:
        switch (id) {
        case 1:
            return TooltipPosition(m_toolTips);
        case 2:
            return SpeedPosition(m_scrollSpeed);
        case 3:
            return SpeedPosition(m_nKeyBoardScrollAmount);
        case 8:
            return static_cast<int>(m_guiFeedBackLevel) - 1;
        case 9:
            return static_cast<int>(m_locatorFeedBackLevel) - 1;
        case 12:
            return static_cast<int>(m_nDifficultyLevel) - 1;
        case 19:
            return static_cast<int>(m_gore);
        case 42:
            return static_cast<int>(m_bInfravision);
        case 47:
            return static_cast<int>(m_bWeatherEnabled);
        case 50:
            return static_cast<int>(m_bRestHealParty);
        case 55:
            return static_cast<int>(m_bMaximumHP);
        case 57:
            return static_cast<int>(m_b3EThiefSneakAttack);
        case 59:
            return static_cast<int>(m_bNightmareMode);
        case 60:
            return static_cast<int>(m_bCloudSavesEnabled);
        case 62:
            return static_cast<int>(m_bNoDifficultyBasedXPBonus);
        case 64:
            return static_cast<int>(m_bSuppressExtraDifficultyDamage);
        case 65:
            return m_bStoryMode != 0 ? 1 : 0;
        case 66:
            return m_bRenderExploredMap != 0 ? 1 : 0;
        case 67:
            return static_cast<int>(m_bEnableChatMenu);
        case 68:
            return static_cast<int>(m_nRangedWeaponSwitching);
        default:
            return 0;
        }
    case PAGE_FEEDBACK:
        switch (id) {
        case 8:
            // The stored level is one higher than the menu's position, so a stored 0, as the
            // constructor leaves it, reads as -1.
            return static_cast<int>(m_guiFeedBackLevel) - 1;
        case 9:
            return static_cast<int>(m_locatorFeedBackLevel) - 1;
        case 38:
            return static_cast<int>(m_bColorCircles);
        case 41:
            return static_cast<int>(m_bOverConfirmEverything);
        case 43:
            return static_cast<int>(m_bDisableCosmeticAttacks);
        case 44:
            return static_cast<int>(m_bJournalPopups);
        case 45:
            return static_cast<int>(m_bClassicSelectionCircles);
        case 46:
            return static_cast<int>(m_nEquipmentComparison);
        default: {
            const BitOption* bit = FindBit(EFFECT_TEXT_BITS, std::size(EFFECT_TEXT_BITS), id);
            // Gives the bit itself and not 1: id 12 answers 4 when it is on. Callers should test
            // for non-zero. The auto-pause page answers in the same way.
            return bit != nullptr ? static_cast<int>(m_nEffectTextLevel & bit->bit) : 0;
        }
        }
    case PAGE_AUTOPAUSE: {
        if (id == 37) return static_cast<int>(m_bAutoPauseCenter);
        const BitOption* bit = FindBit(AUTO_PAUSE_BITS, std::size(AUTO_PAUSE_BITS), id);
        return bit != nullptr ? static_cast<int>(m_nAutoPauseState & bit->bit) : 0;
    }
    default:
        return 0;
    }
}

// The counterpart of GetOption for the same pages and ids. Unknown ones are ignored. Most switches
// pass through Flag, while options with more than two settings are stored as given.
void CGameOptions::SetOption(int id, int value, int category) {
    switch (category) {
    case PAGE_GRAPHICS:
        switch (id) {
        case 9: {
            SDL_Window* window = Window();
            const bool fullScreen = window != nullptr && (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0;
            // OnAltEnter is called only when the window's state differs from the one asked for, so
            // asking for full screen twice does not call it again.
            if (g_pQuorin != nullptr && window != nullptr && fullScreen != (value != 0)) g_pQuorin->OnAltEnter();
            RelayWindow();
            break;
        }
        case 13:
            m_bHardwareMouseCursor = Flag(value);
            if (g_pQuorin != nullptr && g_pQuorin->GetVidMode() != nullptr)
                g_pQuorin->GetVidMode()->m_bHardwareMouseCursor = static_cast<uint8_t>(m_bHardwareMouseCursor);
            break;
        case 14:
            m_bScaleUI = Flag(value);
            // Written to the ini file at once, in addition to the stored option. The window is
            // laid out again afterwards because the interface scale affects its layout.
            KVWritePrivateProfileString("Graphics", "Scale UI", m_bScaleUI ? "1" : "0");
            RelayWindow();
            break;
        case 15:
            m_bUseSpriteOutlines = Flag(value);
            break;
        case 22:
            if (value == -1) break;
            // A position outside 0..7 falls back to 112 instead of reading past the table. -1 has
            // already been dealt with above.
            m_nFontZoom = value >= 0 && value < 8 ? FONT_ZOOMS[value] : 112;
            break;
        case 23:
            m_fSpriteBlurAmount = static_cast<float>(value) * 0.1f;
            DrawBlurAmount(m_fSpriteBlurAmount);
            break;
        case 36:
            // The area view takes zoom 1.0 when it is locked; there is no area view yet.
            m_bZoomLock = Flag(value);
            break;
        case 52:
            m_bAlwaysDither = Flag(value);
            break;
        case 53:
            m_bShowCharacterHP = Flag(value);
            break;
        case 65:
            m_nCombatUI = static_cast<uint32_t>(value);
            break;
        case 66:
            m_bGreyscaleOnPause = Flag(value);
            break;
        case 67:
            m_bUseCharacterHighlights = Flag(value);
            break;
        case 68:
            m_bAlternateBackend = Flag(value);
            break;
        case 69:
            m_bShowBlackSpace = Flag(value);
            ReclampVisibleView(this);
            break;
        case 70:
            m_bNearestNeighbourScaling = Flag(value);
            // The two settings are opposites: nearest-neighbour scaling on means smooth tiles off.
            if (g_pQuorin != nullptr) g_pQuorin->m_bSmoothTiles = value == 0 ? 1 : 0;
            break;
        case 71:
            m_bAreaMapZoom = Flag(value);
            break;
        default:
            break;
        }
        break;
    case PAGE_SOUND: {
        // A position beyond the slider would make a volume beyond 100 percent.
        const uint32_t percent = static_cast<uint32_t>(std::clamp(VolumePercent(value), 0, 100));
        // Position 20 gives 51 percent; position 50 would give 128 and is held to 100, and a
        // negative one is held to 0. The ids below that are plain switches do not use the
        // percentage.
        switch (id) {
        case 1:
            m_soundAmbientVolume = percent;
            ApplyVolumes();
            break;
        case 2:
            m_soundFXVolume = percent;
            ApplyVolumes();
            break;
        case 3:
            m_soundDialogVolume = percent;
            ApplyVolumes();
            break;
        case 4:
            m_soundMusicVolume = percent;
            ApplyVolumes();
            break;
        case 5:
            m_displayVerbalText = Flag(value);
            break;
        case 6:
            m_nAttackSounds = Flag(value);
            break;
        case 7:
            m_soundFootStepsOn = Flag(value);
            break;
        case 8:
        case 9:
        case 10:
            // The value is not looked at: setting any of these ids selects its frequency, so a
            // call with 0 selects it too. Id 8 stores 3, id 9 stores 2 and id 10 stores 1.
            m_nCommandSoundsFrequency = static_cast<uint32_t>(11 - id);
            break;
        case 22:
            m_soundMovieVolume = percent;
            break;
        case 58:
        case 59:
        case 60:
            m_nSelectionSoundsFrequency = static_cast<uint32_t>(61 - id);
            break;
        default:
            break;
        }
        break;
    }
    case PAGE_GAMEPLAY:
        switch (id) {
        case 1:
            m_toolTips = static_cast<uint32_t>(TooltipDelay(value));
            break;
        case 2:
            m_scrollSpeed = static_cast<uint32_t>(Speed(value));
            break;
        case 3:
            m_nKeyBoardScrollAmount = static_cast<uint32_t>(Speed(value));
            break;
        case 12:
            // The position is the selector less one; the last int has no selector after it.
            if (!MultiplayerClient()) SetDifficulty(value < INT_MAX ? value + 1 : 0, 1);
            break;
        case 19:
            // The gore setting can be changed only while m_bMemoryAccess is set; otherwise the
            // request is silently dropped.
            if (m_bMemoryAccess != 0) m_gore = Flag(value);
            break;
        case 42:
            m_bInfravision = Flag(value);
            break;
        case 47:
            m_bWeatherEnabled = Flag(value);
            break;
        case 50:
            m_bRestHealParty = Flag(value);
            break;
        case 55:
            m_bMaximumHP = Flag(value);
            break;
        case 57:
            m_b3EThiefSneakAttack = Flag(value);
            break;
        case 59:
            // SetNightmareMode changes the flag and its global variable but not the level, so the
            // level is set separately here.
            SetNightmareMode(Flag(value));
            if (value != 0) m_nDifficultyLevel = 5;
            break;
        case 60: {
            // Kept as the plain number instead of a 0 or 1 flag, and the same number goes into the
            // ini file. Sixteen characters are enough for any 32-bit int with its sign and end
            // mark.
            m_bCloudSavesEnabled = static_cast<uint32_t>(value);
            char text[16];
            snprintf(text, sizeof text, "%d", value);
            KVWritePrivateProfileString("Program Options", "Cloud Saves Enabled", text);
            break;
        }
        case 62:
            m_bNoDifficultyBasedXPBonus = static_cast<uint32_t>(value);
            break;
        case 64:
            m_bSuppressExtraDifficultyDamage = static_cast<uint32_t>(value);
            break;
        case 65:
            // A client in a multiplayer game cannot change story mode; its request is ignored, as
            // with the difficulty slider above.
            if (!MultiplayerClient()) SetStoryMode(Flag(value));
            break;
        case 66:
            m_bRenderExploredMap = Flag(value);
            break;
        case 67:
            m_bEnableChatMenu = Flag(value);
            // Takes effect in the menus straight away: the chat overlay is set or removed by a Lua
            // chunk, which RunChunk skips when there is no Lua state.
            RunChunk(m_bEnableChatMenu ? "Vantorix_SetOverlay('MP_CHAT_OVERLAY')" : "Vantorix_SetOverlay(nil)");
            break;
        case 68:
            m_nRangedWeaponSwitching = static_cast<uint32_t>(value);
            break;
        default:
            break;
        }
        break;
    case PAGE_FEEDBACK:
        switch (id) {
        case 8:
            // Adds back the one that GetOption takes off, so menu position 0 is stored as level 1.
            m_guiFeedBackLevel = static_cast<uint32_t>(value) + 1;
            break;
        case 9:
            m_locatorFeedBackLevel = static_cast<uint32_t>(value) + 1;
            break;
        case 38:
            m_bColorCircles = Flag(value);
            break;
        case 41:
            m_bOverConfirmEverything = Flag(value);
            break;
        case 43:
            m_bDisableCosmeticAttacks = Flag(value);
            break;
        case 44:
            m_bJournalPopups = Flag(value);
            break;
        case 45:
            m_bClassicSelectionCircles = Flag(value);
            break;
        case 46:
            m_nEquipmentComparison = static_cast<uint32_t>(value);
            break;
        default:
            // Ids without a case of their own are looked up as effect text bits, so a new option
            // on this page whose id is also in that table would hide the bit.
            if (const BitOption* bit = FindBit(EFFECT_TEXT_BITS, std::size(EFFECT_TEXT_BITS), id))
                SetBit(m_nEffectTextLevel, bit->bit, value);
            break;
        }
        break;
    case PAGE_AUTOPAUSE:
        // Id 37 is a flag of its own and not part of the auto-pause mask, so it is handled before
        // the bit table is searched.
        if (id == 37) {
            m_bAutoPauseCenter = Flag(value);
        } else if (const BitOption* bit = FindBit(AUTO_PAUSE_BITS, std::size(AUTO_PAUSE_BITS), id)) {
            SetBit(m_nAutoPauseState, bit->bit, value);
        }
        break;
    default:
        break;
    }
}
