/*
 * Runs the life of a game session and the changes that concern the party as a whole. InitGame
 * brings the shared state to its starting values, DestroyGame takes the session down in a fixed
 * order while it moves a progress bar, and the destructor goes through DestroyGame when a game is
 * still loaded. Party members are kept as object ids in portrait slots and looked up at each use,
 * so code that walks the party skips a slot whose creature cannot be found. Experience, reputation
 * and stored places are worked out here and then sent through the message handler, while FeedBack
 * turns codes and values into text, sound and Lua calls. The application pointers and the Lua
 * state may be null, and the work that needs them is then skipped or done locally.
 */
#include "game/vangame.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include <SDL.h>
#include <cstring>
#include <lua.hpp>

#include "app/QuorinLua.h"
#include "app/ckorvanquorin.h"
#include "area/cgamearea.h"
#include "area/cgamecontainer.h"
#include "area/cpathsearch.h"
#include "core/QuTicks.h"
#include "core/QuUtil.h"
#include "creature/citem.h"
#include "creature/objcreature.h"
#include "effect/cgameeffect.h"
#include "net/cmessageai.h"
#include "net/cmessagecreature.h"
#include "net/cmessageitem.h"
#include "net/cmessagepartylocations.h"
#include "net/cmessagereputation.h"
#include "net/cmessagetext.h"
#include "object/cgameaibase.h"
#include "object/cgameaigame.h"
#include "rules/crulecells.h"
#include "screens/vanscreenworld.h"
#include "script/caiscript.h"
#include "script/caiscriptfile.h"
#include "video/QuVideo.h"

int32_t CVanGame::SAVESLOT_NUMBER = 6;
const char* const CVanGame::SAVE_OBJECT_LIST_NAME = "SVTRIOBJ";
const char* const CVanGame::GAME_SCRIPT = "KORVAN";
const char* const CVanGame::CHAPTER_GLOBAL = "CHAPTER";
const char* const CVanGame::DREAM_GLOBAL = "DREAM";

namespace {

constexpr int32_t NAMED_CREATURE_SLOTS = 512;
constexpr uint16_t EFFECT_EXPERIENCE = 104;
constexpr uint16_t EFFECT_REPUTATION = 108;
constexpr uint8_t ICON_CURSOR_NONE = 255;

} // namespace

// The path search receives the raw pointer of the node table, so the table has to be constructed
// before the search and must stay alive as long as the search uses it. Members are constructed in
// the order of their declarations, not of this list, so moving either declaration can break this.
// The empty parentheses after the array start each cell as a null pointer.
CVanGame::CVanGame()
    : m_ruleTables(this), m_keymap{}, m_characterPortraits{-1, -1, -1, -1, -1, -1}, m_nCharacters(0),
      m_nCurrentCursor(CURSOR_POINTER), m_bGameLoaded(0), m_nRealTime(0), m_bCampaignActive(0), m_bExpansionCampaign(0),
      m_bArenaCampaign(0), m_nInterfaceState(0), m_bPlayerJoined(0), m_gameState(0), m_nTargetState(0),
      m_iconCursor(ICON_CURSOR_NONE), m_iconIndex(-1), m_visibleArea(0), m_gameAreas{},
      m_namedCreatures(NAMED_CREATURE_SLOTS), m_variables(VARIABLE_SLOTS), m_nReputation(REPUTATION_NOT_SET),
      m_bPartyAI(1), m_gameObjectId(-1), m_lastClickPoint(-1, -1), m_lastClickTarget(-1), m_bInCutSceneMode(0),
      m_pGameAreaMaster(nullptr), m_bInDestroyGame(0), m_pPathNodeMap(new CPathNode*[CPathSearch::GRID_CELLS]()),
      m_pPathSearch(std::make_unique<CPathSearch>(m_pPathNodeMap.get())) {
    m_locatorCell.SetResRef(CResRef("locater"), 1, 1);
    m_saveObjectList.LoadList(CResRef(SAVE_OBJECT_LIST_NAME), 1);
}

// Loads the gradients at the first call; while no resource is bound, a further call tries the load
// again.
CVidBitmap& CVanGame::GetRangeGradients() {
    if (m_rangeGradients.GetRes() == nullptr) m_rangeGradients.SetResRef(CResRef(RANGE_GRADIENTS));
    return m_rangeGradients;
}

// Gives the session's shared bitmap when there is a game. Without one it loads the gradients into
// the caller's spare and returns that, so the result may refer to the caller's own object and must
// not be kept longer than it.
CVidBitmap& CVanGame::RangeGradients(CVidBitmap& spare) {
    CVanGame* game = Game();
    if (game != nullptr) return game->GetRangeGradients();
    spare.SetResRef(CResRef(RANGE_GRADIENTS));
    return spare;
}

// Slots out of range and empty slots are ignored. The pointer is cleared after the delete, so a
// second call for the same slot stops at the null test.
void CGameSave::ClearGroupSlot(int slot) {
    if (slot < 0 || slot >= GROUP_SLOTS || m_groupSlots[slot] == nullptr) return;
    delete m_groupSlots[slot];
    m_groupSlots[slot] = nullptr;
}

// DestroyGame already clears the group slots and the areas; the calls that follow it serve a
// session whose game is not loaded, and find nothing left to do after a full DestroyGame.
CVanGame::~CVanGame() {
    if (m_bGameLoaded) DestroyGame(0, 0);
    m_cGameSave.ClearGroupSlots();
    DeleteAreas();
    // Every object that could still hold a queued request is gone now, so the requests left in
    // the queues belong to nobody else.
    ClearSearchRequests();
}

// Both queues own their requests. Each request is taken off its queue before it is deleted, so a
// queue does not hold a dead pointer.
void CVanGame::ClearSearchRequests() {
    for (CTypedPtrList<CPtrList, CSearchRequest*>* queue : {&m_lSearchRequests, &m_lSearchRequestsBack})
        while (!queue->IsEmpty())
            delete queue->RemoveHead();
}

// Deletes the areas first and the global creatures after them. The destroy flag is up during the
// work and down at the end, whatever it was before, so a caller that needs it longer has to raise
// it again.
void CVanGame::DeleteAreas() {
    m_bInDestroyGame = 1;
    for (CGameArea*& area : m_gameAreas) {
        delete area;
        area = nullptr;
    }
    // Global creatures outlive their areas; the session owns them and ends them last.
    while (!m_lstGlobalCreatures.IsEmpty()) {
        // The id leaves the list before it is looked up, so the loop moves on even when no object
        // answers to it.
        const int32_t id = m_lstGlobalCreatures.RemoveHead();
        CGameObject* creature = nullptr;
        if (CGameObjectArray::GetShare(id, &creature) != CGameObjectArray::SUCCESS) continue;
        // Delete here takes the entry out of the object table and does not free the creature; the
        // creature is freed only when the table has let go of it.
        if (CGameObjectArray::Delete(id) == CGameObjectArray::SUCCESS) delete creature;
    }
    m_pGameAreaMaster = nullptr;
    m_bInDestroyGame = 0;
}

namespace {

// The permissions a game grants outside a session, in the order they are granted.
constexpr int GRANTED_PERMISSIONS[] = {CGamePermission::AREA_TRANSITION, CGamePermission::CHAR_RECORDS,
                                       CGamePermission::DIALOG,          CGamePermission::GROUP_POOL,
                                       CGamePermission::LEADER,          CGamePermission::MODIFY_CHARS,
                                       CGamePermission::PAUSING,         CGamePermission::PURCHASING};
// The steps of DestroyGame that report progress: nine of them fill its bar.
constexpr int DESTROY_PROGRESS_STEPS = 9;
constexpr uint32_t PROGRESS_NETWORK_MS = 1000;
constexpr uint32_t PROGRESS_MUSIC_MS = 250;
// The area type bit of the extended day and night.
constexpr uint16_t AREA_TYPE_EXTENDED_NIGHT = 0x40;
// The global tint of a game that starts: none (white).
constexpr uint32_t TINT_NONE = 0xFFFFFF;
constexpr uint16_t RANGE_ROW_54 = 54;
constexpr uint16_t RANGE_ROW_65 = 65;

// Called between the longer steps of starting and ending a game, so that the mixer gets its turn
// during them. Without an application or a mixer it does nothing.
void KeepMusicGoing() {
    if (g_pKorvanQuorin != nullptr)
        if (CSoundMixer* mixer = g_pKorvanQuorin->GetSoundMixer()) mixer->UpdateMusic();
}

// Runs a chunk of the game data's Lua; a failure is logged and otherwise ignored.
void RunLua(const char* chunk) {
    lua_State* L = g_lua;
    if (L == nullptr) return;
    const std::string failure = std::string(chunk) + " failed: ";
    quRunEngineChunk(L, chunk, strlen(chunk), chunk, 0, failure.c_str());
}

// The push and the assignment to the global balance each other, so the Lua stack is left as it
// was.
void SetLuaInteger(const char* name, int value) {
    if (g_lua == nullptr) return;
    lua_pushinteger(g_lua, value);
    lua_setglobal(g_lua, name);
}

} // namespace

// Prepares the session for a new or loaded game. Both arguments go unused. Much of the reset at
// the end of a game is done by DestroyGame and EndGameState; this method adds what has to hold
// when play begins, such as the clock, the input mode, the empty variable tables and the game
// script.
void CVanGame::InitGame(uint8_t, uint8_t) {
    // Permissions are granted here without a session and on the hosting machine. A machine that
    // has joined someone else's session gets none from this loop.
    if (g_pQuorin == nullptr || !g_pQuorin->IsMultiplayer() || g_pQuorin->IsHosting())
        for (int kind : GRANTED_PERMISSIONS)
            m_singlePlayerPermissions.SetSinglePermission(kind, 1);
    // A new game paints its paper dolls afresh.
    for (CPaperDollLayer& layer : m_paperDoll)
        layer.m_name = CString();
    KeepMusicGoing();
    LoadKeymap();
    LoadOptions();
    KeepMusicGoing();
    // From here on the destructor ends this game through DestroyGame, even if the rest of the
    // setup has not run yet.
    m_bGameLoaded = 1;
    if (g_pQuorin != nullptr) g_pQuorin->EnginesGameInit();
    KeepMusicGoing();
    CVidMode* mode = g_pQuorin != nullptr ? g_pQuorin->GetVidMode() : nullptr;
    if (mode != nullptr) mode->m_nGlobalTintColor = TINT_NONE;
    m_worldTimer.m_gameTime = 1;
    m_worldTimer.CheckForTriggerEventPast();
    // Nothing of the last game's end carries over: a game loaded after the party fell takes all
    // input and holds no party-death sequence, else it would fall again at its first update.
    m_cGameSave.SetInputMode(0xFFFFFFFF);
    m_cGameSave.m_bPartyDeath = 0;
    m_cGameSave.m_nPartyDeathCounter = 0;
    m_bTerminationSequence = 0;
    m_nPartyTerminationCountdown = 0;
    m_bPartyAI = 1;
    // Lua keeps its own copy of the party AI switch. It is set together with m_bPartyAI here and
    // in ToggleAI; changing one alone would make the button disagree with the game.
    SetLuaInteger("aiButtonToggle", 1);
    m_pGameAreaMaster = nullptr;
    m_cJournal.ClearAllEntries();
    // The player's notes live in the override table, which a game opens afresh; the world map
    // is the installation's.
    if (g_pKorvanQuorin != nullptr) g_pKorvanQuorin->m_cTlkTable.OpenOverride();
    // SetResRef discards the map's contents before it reads, so flags and encounter chances
    // changed in the last game do not survive. If the resource is missing, the map stays empty.
    m_worldMap.SetResRef(CResRef("WORLDMAP"));
    m_variables.ClearAll();
    m_namedCreatures.ClearAll();
    // The two range palettes take their first range from the gradients' rows 54 and 65.
    m_rangePalette54.SetType(CVidPalette::TYPE_RANGE);
    m_rangePalette54.SetRange(0, RANGE_ROW_54, GetRangeGradients());
    m_rangePalette65.SetType(CVidPalette::TYPE_RANGE);
    m_rangePalette65.SetRange(0, RANGE_ROW_65, GetRangeGradients());
    KeepMusicGoing();
    m_moveList.ClearAll();
    m_moveListDelayed.ClearAll();
    // The session keeps only the id of the script object and reaches it through the object table.
    // An id of -1 means that the object did not get into the table.
    CGameAIGame* script = new CGameAIGame();
    script->SetScript(CGameAIBase::SCRIPT_LEVEL_DEFAULT, new CAIScript(CResRef(GAME_SCRIPT), 0));
    m_gameObjectId = script->m_id;
    // Without room in the object table the object could never be found again.
    if (m_gameObjectId == -1) delete script;
    // A game fades in within one frame.
    CVidMode::NUM_FADE_FRAMES = 1;
    if (mode != nullptr) mode->m_nFade = 0;
    // The next GetScriptCompiler call makes a fresh compiler, so nothing the last game's compiler
    // held is used again.
    m_pScriptCompiler.reset();
    ClearServerStores();
    m_bScriptedRest = 0;
    if (g_pQuorin != nullptr) g_pQuorin->SetupPanels();
    RunLua("initQuests()");
    if (g_lua != nullptr) {
        // A new empty table replaces the old global, which drops the entries of the last game.
        lua_newtable(g_lua);
        lua_setglobal(g_lua, "combatLog");
    }
    // The colour pickers list the gradients by hue.
    CGameSprite::SortColors();
}

// Each call moves the bar by amount, but the network report and the music update have their own
// clocks. Calls 300, 600 and 1100 ms after the last report all count in the bar, and only the
// third one sends its state to the other machines. This keeps a loop of many small steps from
// flooding the session.
void CVanGame::ProgressBarCallback(uint32_t amount, uint8_t) {
    if (g_pKorvanQuorin == nullptr) return;
    CProgressBar& bar = g_pKorvanQuorin->m_cProgressBar;
    bar.m_nActionProgress += static_cast<int32_t>(amount);
    const uint32_t now = SDL_GetTicks();
    if (quTicksElapsed(now, m_lastProgressNetworkTick) >= PROGRESS_NETWORK_MS) {
        m_lastProgressNetworkTick = now;
        if (g_pKorvanQuorin->IsMultiplayer())
            g_pKorvanQuorin->m_cKorvanMessage.SendProgressBarStatus(
                bar.m_nActionProgress, bar.m_nActionTarget, bar.m_bWaiting, bar.m_nWaitingReason, bar.m_bTimeoutActive,
                static_cast<uint32_t>(bar.m_nTimeoutCounter));
    }
    if (quTicksElapsed(now, m_lastProgressMusicTick) >= PROGRESS_MUSIC_MS) {
        KeepMusicGoing();
        m_lastProgressMusicTick = now;
    }
}

// Ends the game in an order that later steps rely on: the party leaves its areas and is deleted,
// then the areas and global creatures go, then the engines are told, and then the object table is
// cleaned. Queued messages and the remaining plain values come last. The destructor calls it with
// both arguments 0, which shows no progress.
void CVanGame::DestroyGame(uint8_t loadingScreen, uint8_t progressOnly) {
    m_nAppearanceArmorLevel = '1';
    m_nAppearanceStep = -1;
    CProgressBar* bar = g_pKorvanQuorin != nullptr ? &g_pKorvanQuorin->m_cProgressBar : nullptr;
    // With loadingScreen 1 and progressOnly 0 this method owns the bar: it resets it, shows it,
    // fills it and hides it. With progressOnly set, the steps are added to a bar that the caller
    // has set up. With both 0 the bar is left alone.
    const bool ownBar = bar != nullptr && loadingScreen == 1 && progressOnly == 0;
    const bool progress = loadingScreen != 0 || progressOnly != 0;
    if (ownBar) {
        bar->m_nActionProgress = 0;
        bar->m_nActionTarget = static_cast<int32_t>(PROGRESSBAR_GAME_ADDITIONAL);
        bar->m_bShown = 1;
    }
    int stepsReported = 0;
    // There are nine calls of this step below, as many as DESTROY_PROGRESS_STEPS. A tenth would
    // still keep the music going but would not move the bar.
    const auto step = [&] {
        KeepMusicGoing();
        if (progress && stepsReported < DESTROY_PROGRESS_STEPS) {
            ++stepsReported;
            ProgressBarCallback(PROGRESSBAR_DESTROY_STEP, 0);
        }
    };
    m_bInDestroyGame = 1;
    // A save's pictures are of the game that ends here.
    m_bSaveScreenshotPending = 0;
    CScreenWorld* world = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->GetEngineWorld() : nullptr;
    // The call toggles, so it is made only while the world is running; on a paused world it would
    // start it again.
    if (world != nullptr && !world->m_bPaused) world->TogglePauseGame(0, 1, 0, 1, 0);
    // Members are taken out of their areas before they are deleted, so the areas that go next no
    // longer hold them. The slot is set to -1 even when its creature could not be found or removed
    // from the table.
    for (int32_t& id : m_characterPortraits) {
        CGameObject* member = nullptr;
        if (id != -1 && CGameObjectArray::GetShare(id, &member) == CGameObjectArray::SUCCESS && member != nullptr) {
            member->RemoveFromArea();
            if (CGameObjectArray::Delete(id) == CGameObjectArray::SUCCESS) delete member;
        }
        id = -1;
    }
    // With the count at 0, GetPartyMember returns null for each slot from here on.
    m_nCharacters = 0;
    for (int32_t& id : m_characterFixedOrder)
        id = -1;
    m_lCharacterOverflow.RemoveAll();
    m_nCharacterOverflowCount = 0;
    step();
    if (world != nullptr) world->m_weather.CancelCurrentWeather(nullptr, 0);
    m_lstFamiliars.RemoveAll();
    m_nFamiliarSummonerSlot = 0;
    m_bFamiliarPresent = 0;
    m_cGameSave.ClearGroupSlots();
    m_bPartyAreaTransition = 0;
    m_iContainerUser = -1;
    DeleteAreas();
    // DeleteAreas lowered the flag at its end, but the teardown is not over, so it is raised
    // again.
    m_bInDestroyGame = 1;
    // Index 0 is in range, but the slots are all null after DeleteAreas, so GetVisibleArea returns
    // null until an area is loaded there.
    m_visibleArea = 0;
    step();
    m_targetIds.RemoveAll();
    m_targetPoints.RemoveAll();
    step();
    m_gameState = 0;
    m_nCurrentCursor = CURSOR_POINTER;
    m_iconIndex = -1;
    m_iconCursor = ICON_CURSOR_NONE;
    m_bGameLoaded = 0;
    step();
    m_group.RemoveAll();
    m_allies.RemoveAll();
    step();
    if (g_pQuorin != nullptr) g_pQuorin->EnginesGameUninit();
    step();
    CGameObjectArray::Clean();
    // The script object was known only by this id, which is of no use once the table has been
    // cleaned.
    m_gameObjectId = -1;
    m_lastClickPoint = CPoint(-1, -1);
    m_lastClickTarget = -1;
    m_bPathSearchFullBudget = 1;
    step();
    m_pScriptCompiler.reset();
    ClearServerStores();
    step();
    // Messages still waiting name creatures by id, and those creatures are gone by now, so the
    // queue is emptied instead of being worked off.
    if (g_pKorvanQuorin != nullptr) g_pKorvanQuorin->m_cMessageHandler.ClearMessages();
    m_moveList.ClearAll();
    m_moveListDelayed.ClearAll();
    EndGameState();
    step();
    m_bInDestroyGame = 0;
    if (ownBar) {
        // The bar is closed at its target whatever the steps added up to.
        bar->m_nActionProgress = bar->m_nActionTarget;
        bar->m_bShown = 0;
    }
}

// Puts the session's plain values back, with -1 or an invalid point for "none". InitGame does not
// set these itself, so a value that belongs to one game and is left out of both methods would
// reach the next game.
void CVanGame::EndGameState() {
    m_protagonist = -1;
    m_feedback.RemoveAll();
    m_partyLocations.clear();
    m_pocketPlaneLocations.clear();
    ClearTransitionPiles();
    EndTimeStop();
    m_nAreaGreyCounter = 0;
    m_nSepiaToneCounter = 0;
    m_bTimeStopGreyscale = 0;
    m_bSecondTone = 0;
    m_groupTargetPoint = CPoint(-1, -1);
    m_groupTargetId = -1;
    m_bInCutSceneMode = 0;
    m_nInterfaceState = 0;
    m_bCutSceneBreak = 0;
    m_nRequestedSaveSlot = -1;
    m_nChapterScreen = -1;
    m_chapterText = CResRef();
    m_pendingTextScreen = CResRef();
    m_leaveAreaLuaResRef = CResRef();
    m_bDreamShown = 0;
    m_bHealIncomplete = 0;
    m_bExpansionStarted = 0;
    m_bAddInAreasIntegrated = 0;
    m_bShowRegions = 0;
    m_bStoreInUse = 0;
    m_nStoreInUsePlayerId = 0;
    // A game quit in a conversation would leave the machines in it, and no new one could start.
    m_machineStates.ClearAll();
}

// Answers 1 for channels 2 to 4, 6 to 15 and 18 to 20. Channels 0, 1, 5, 16 and 17 and numbers
// outside the range answer 0. The ambient channels of ApplyVolumeSliders are therefore all without
// 3D, while its dialogue and effect groups are mixed.
int CVanGame::Is3DSound(int channel) {
    switch (channel) {
    case 2:
    case 3:
    case 4:
    case 6:
    case 7:
    case 8:
    case 9:
    case 10:
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
    case 18:
    case 19:
    case 20:
        return 1;
    default:
        return 0;
    }
}

// The three tables together name each channel from 0 to 20 exactly once. A channel added to the
// game has to be entered in one of them, or no slider will reach it.
void CVanGame::ApplyVolumeSliders() {
    CSoundMixer* mixer = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->GetSoundMixer() : nullptr;
    if (mixer == nullptr) return;
    static constexpr int DIALOG[] = {0, 6, 7, 8, 9, 10, 11, 12};
    static constexpr int EFFECTS[] = {2, 3, 4, 5, 13, 14, 20, 18, 19, 15};
    static constexpr int AMBIENT[] = {1, 17, 16};
    mixer->SetMusicVolume(static_cast<long>(m_options.m_soundMusicVolume));
    for (int channel : DIALOG)
        mixer->SetChannelVolumeInit(channel, static_cast<long>(m_options.m_soundDialogVolume));
    for (int channel : EFFECTS)
        mixer->SetChannelVolumeInit(channel, static_cast<long>(m_options.m_soundFXVolume));
    for (int channel : AMBIENT)
        mixer->SetChannelVolumeInit(channel, static_cast<long>(m_options.m_soundAmbientVolume));
    // The list is updated once, after the last channel has its new volume.
    mixer->UpdateSoundList();
}

// Any value other than 0 counts as on and becomes 0. The new state is returned and copied to Lua.
uint8_t CVanGame::ToggleAI() {
    m_bPartyAI = m_bPartyAI != 0 ? 0 : 1;
    SetLuaInteger("aiButtonToggle", m_bPartyAI);
    return m_bPartyAI;
}

// Looks at each loaded area, not just the visible one, so one area of this type anywhere in the
// slots is enough.
int CVanGame::ExtendedDayNightAreaActive() const {
    for (const CGameArea* area : m_gameAreas)
        if (area != nullptr && (area->m_header.m_areaType & AREA_TYPE_EXTENDED_NIGHT) != 0) return 1;
    return 0;
}

// The keyboard amount applies while the visible area is being scrolled by keys. Otherwise, and
// when no area is visible, the general scroll speed applies.
int CVanGame::GetScrollSpeed() const {
    const CGameArea* visible = GetVisibleArea();
    const bool keys = visible != nullptr && visible->m_nKeyScrollState != 0;
    return static_cast<int>(keys ? m_options.m_nKeyBoardScrollAmount : m_options.m_scrollSpeed);
}

// Targets picked for the previous state are dropped, also when the same state is set again, so a
// state begins with empty target lists.
void CVanGame::SetState(int16_t state, int value) {
    m_gameState = state;
    m_nTargetState = value;
    m_targetIds.RemoveAll();
    m_targetPoints.RemoveAll();
}

// Null when the index is out of range as well as when its slot is empty.
CGameArea* CVanGame::GetVisibleArea() const { return m_visibleArea < MAX_AREAS ? m_gameAreas[m_visibleArea] : nullptr; }

// Searches the loaded areas only; null means that the area is not in a slot, not that no such
// resource exists.
CGameArea* CVanGame::GetArea(const CString& name) const {
    for (CGameArea* area : m_gameAreas) {
        if (area != nullptr && area->m_resRef == name) return area;
    }
    return nullptr;
}

int CVanGame::FindAreaID(uint32_t id) {
    for (CGameArea* area : m_gameAreas) {
        if (area != nullptr && static_cast<uint32_t>(area->m_areaId) == id) return 1;
    }
    return 0;
}

// Applies the difficulty bonus to the total first and then divides the result among the living
// members. Dead members and slots without a creature take no share and are not counted in the
// divisor.
void CVanGame::AddPartyXP(uint32_t xp, int32_t sourceId) {
    const bool session = g_pQuorin != nullptr && g_pQuorin->IsMultiplayer();
    if (!m_options.m_bNoDifficultyBasedXPBonus) {
        int32_t bonus = session ? m_options.m_nMPDifficultyMultiplier : m_options.m_nDifficultyMultiplier;
        // The setting is a percentage. 50 turns 1000 points into 1500; a negative setting becomes
        // a bonus of twice its size, so -50 counts as 100 and turns 1000 into 2000.
        if (bonus < 0) bonus = -2 * bonus;
        const int32_t amount = static_cast<int32_t>(xp);
        // The product is formed in 64 bits because it can pass the 32-bit range before the
        // division: 30,000,000 times 100 is 3,000,000,000, which divided by 100 fits again.
        xp = static_cast<uint32_t>(amount + static_cast<int32_t>(static_cast<int64_t>(amount) * bonus / 100));
    }
    CGameSprite* living[MAX_PARTY] = {};
    uint32_t count = 0;
    for (int slot = 0; slot < m_nCharacters && slot < MAX_PARTY; ++slot) {
        CGameSprite* member = GetPartyMember(slot);
        if (member != nullptr && !member->IsDead()) living[count++] = member;
    }
    // The points left over go one each to the first living members, so nothing is lost in
    // rounding: 1000 among three gives 334, 333 and 333. With nobody alive the division is
    // skipped, since the count is 0.
    const uint32_t share = count > 0 ? xp / count : xp;
    uint32_t remainder = count > 0 ? xp % count : 0;
    // The line shows the party's total after the bonus, once, and it appears even when no living
    // member takes a share.
    FeedBack(FEEDBACK_EXPERIENCE, xp);
    for (uint32_t i = 0; i < count; ++i) {
        SendExperience(*living[i], static_cast<int32_t>(share + (remainder > 0 ? 1 : 0)), sourceId);
        if (remainder > 0) --remainder;
    }
}

namespace {

// The engine strings of the party's feedback lines.
constexpr uint32_t TEXT_GOLD_GAINED = 0xF00077;
constexpr uint32_t TEXT_GOLD_LOST = 0xF00093;
constexpr uint32_t TEXT_XP_GAINED = 0xF00076;
constexpr uint32_t TEXT_XP_LOST = 0xF00092;
constexpr uint32_t TEXT_REPUTATION_GAINED = 0xF00079;
constexpr uint32_t TEXT_REPUTATION_LOST = 0xF00095;
constexpr uint32_t TEXT_ITEM_GAINED = 0xF00078;
constexpr uint32_t TEXT_ITEM_LOST = 0xF00094;
constexpr uint32_t TEXT_ITEM_DROPPED = 0xF00084;
constexpr uint32_t TEXT_WORLDMAP_UPDATE = 0xF000CD;
constexpr uint32_t TEXT_WIZARD_SPELLS_DISABLED = 0xF000CC;
constexpr uint32_t TEXT_PRIEST_SPELLS_DISABLED = 0xF000A5;
constexpr uint32_t TEXT_TIME_JOURNEY = 0xF00089;
constexpr uint32_t TEXT_TIME_REST = 0xF000A6;
constexpr uint32_t TEXT_JOURNAL_HEADER = 0xF00088;
constexpr uint32_t TEXT_JOURNAL_UPDATED = 0xF00087;
constexpr uint32_t FEEDBACK_COLOR = 0x00C8FFC8;
constexpr uint32_t JOURNAL_TEXT_COLOR = 0x0096C8FF;
constexpr uint32_t JOURNAL_SHORT_COLOR = 0x0064C8FF;
// One game hour.
constexpr uint32_t TICKS_PER_HOUR = 4500;
// "Journal Popups" in the option menus' numbering, and how long its flash shows (ms).
constexpr int OPTION_JOURNAL_POPUPS = 44;
constexpr int OPTION_CATEGORY_JOURNAL = 9;
constexpr int JOURNAL_FLASH_TIME = 4000;
// The option bit that lets the party's feedback show.
constexpr uint32_t EFFECT_TEXT_PARTY = 0x10;
constexpr int SOUND_CHANNEL = 14;

// Returns an empty string when there is no application or the reference has no text. In that case
// sound is left as the caller had it, so a default CSound still has no resource.
CString Fetch(uint32_t reference, CSound* sound = nullptr) {
    STR_RES text;
    if (g_pKorvanQuorin == nullptr || !g_pKorvanQuorin->m_cTlkTable.Fetch(reference, text, 0)) return CString();
    if (sound != nullptr) *sound = text.cSound;
    return text.szText;
}

void Show(const CString& text) {
    if (g_pKorvanQuorin == nullptr) return;
    g_pKorvanQuorin->m_cMessageHandler.AddMessage(
        new CMessageDisplayText(CString(), text, FEEDBACK_COLOR, FEEDBACK_COLOR, -1, 0, 1, -1, -1), 0);
}

// Queues the string by its reference, without fetching the text here. The creature is given as
// both ends of the message.
void ShowRef(uint32_t reference, int32_t creature) {
    if (g_pKorvanQuorin == nullptr) return;
    g_pKorvanQuorin->m_cMessageHandler.AddMessage(new CMessageDisplayTextRef(-1, static_cast<int32_t>(reference),
                                                                             FEEDBACK_COLOR, FEEDBACK_COLOR, -1, 0, 1,
                                                                             0, creature, creature),
                                                  0);
}

} // namespace

// Keeps the line in the history first and shows it second, so lines hidden by the option are still
// recorded. What value means depends on the code: a signed amount, a string reference, a creature
// id or a time in ticks.
void CVanGame::FeedBack(uint32_t code, uint32_t value) {
    m_feedback.AddTail(CFeedbackLine{code, value});
    // The oldest lines go first, which leaves the newest FEEDBACK_KEPT of them.
    while (m_feedback.GetCount() > FEEDBACK_KEPT)
        m_feedback.RemoveHead();
    if ((m_options.m_nEffectTextLevel & EFFECT_TEXT_PARTY) == 0) return;
    // Losses arrive as the unsigned form of a negative number: a loss of 50 gold comes in as
    // 0xFFFFFFCE and is read back here as -50. The sign picks the text and the line then shows 50.
    const auto amount = static_cast<int32_t>(value);
    switch (code) {
    case FEEDBACK_GOLD:
    case FEEDBACK_EXPERIENCE:
    case FEEDBACK_REPUTATION: {
        if (amount == 0) return;
        const bool gain = amount > 0;
        const uint32_t reference = code == FEEDBACK_GOLD ? (gain ? TEXT_GOLD_GAINED : TEXT_GOLD_LOST)
                                   : code == FEEDBACK_EXPERIENCE
                                       ? (gain ? TEXT_XP_GAINED : TEXT_XP_LOST)
                                       : (gain ? TEXT_REPUTATION_GAINED : TEXT_REPUTATION_LOST);
        CSound sound;
        const CString text = Fetch(reference, &sound);
        CString number;
        // The amount is widened before it is negated, because the lowest 32-bit value has no
        // positive counterpart in 32 bits.
        number.Format("%lld", static_cast<long long>(gain ? int64_t(amount) : -int64_t(amount)));
        if (sound.GetRes() != nullptr) {
            // The sound object is a local that ends with this case, so a sound that does not loop
            // is marked fire-and-forget before it is played.
            if (sound.GetLooping() == 0) sound.SetFireForget(1);
            CGameArea* visible = GetVisibleArea();
            sound.SetChannel(SOUND_CHANNEL, reinterpret_cast<uintptr_t>(visible));
            sound.Play(0);
        }
        // If the string is missing, the number is shown alone. Reputation is joined with a bare
        // colon and the others with a colon and a blank, as in "text:1" and "text: 500".
        if (text.IsEmpty())
            Show(number);
        else
            Show(text + (code == FEEDBACK_REPUTATION ? ":" : ": ") + number);
        return;
    }
    case FEEDBACK_ITEMGAINED:
    case FEEDBACK_ITEMLOST:
    case FEEDBACK_INVENTORYFULL_ITEMDROPPED: {
        if (g_pKorvanQuorin == nullptr) return;
        // Here value is the string reference of the item's name. The name has to be in the token
        // before the line itself is fetched, as the token is how it gets into the text.
        g_pKorvanQuorin->m_cTlkTable.m_tokens["ITEM"] = Fetch(value);
        const uint32_t reference = code == FEEDBACK_ITEMGAINED ? TEXT_ITEM_GAINED
                                   : code == FEEDBACK_ITEMLOST ? TEXT_ITEM_LOST
                                                               : TEXT_ITEM_DROPPED;
        Show(Fetch(reference));
        return;
    }
    case FEEDBACK_WORLDMAP_UPDATE:
        ShowRef(TEXT_WORLDMAP_UPDATE, -1);
        return;
    case FEEDBACK_WIZARD_SPELLS_DISABLED:
    case FEEDBACK_PRIEST_SPELLS_DISABLED:
        // For these two codes value is the id of the creature concerned, passed on so that the
        // message can refer to it.
        ShowRef(code == FEEDBACK_WIZARD_SPELLS_DISABLED ? TEXT_WIZARD_SPELLS_DISABLED : TEXT_PRIEST_SPELLS_DISABLED,
                amount);
        return;
    case FEEDBACK_TIMEPASSEDJOURNEY:
    case FEEDBACK_TIMEPASSEDREST: {
        // Less than a game hour is not worth a line.
        if (value < TICKS_PER_HOUR) return;
        CString text;
        CTimerWorld::GetCurrentTimeString(
            value, code == FEEDBACK_TIMEPASSEDJOURNEY ? TEXT_TIME_JOURNEY : TEXT_TIME_REST, text);
        Show(text);
        return;
    }
    case FEEDBACK_JOURNAL_UPDATE:
    case FEEDBACK_JOURNAL_UPDATE_NOPOPUP:
        JournalFeedback(code, value);
        return;
    default:
        return;
    }
}

// Reports a journal entry in two ways: a line in the message window, then Lua calls for the flash
// and the journal button. The second part does not depend on the first, so a machine that queues
// no line still runs it.
void CVanGame::JournalFeedback(uint32_t code, uint32_t strref) {
    if (g_pKorvanQuorin == nullptr) return;
    const CString header = Fetch(TEXT_JOURNAL_HEADER);
    // The first line of the entry, without the blanks it starts with.
    CString line = Fetch(strref);
    // The text is cut at the first line break before its blanks are trimmed. "  Met the mage.\nHe
    // was old." gives "Met the mage.", while an entry that begins with a line break gives an empty
    // line and so the short notice that the journal was updated.
    const int lineBreak = line.FindOneOf("\r\n");
    if (lineBreak >= 0) line = line.Left(lineBreak);
    line.TrimLeft();
    // A machine that has joined a session queues no line of its own; the hosting machine and a
    // game without a session do.
    const bool client = g_pQuorin != nullptr && g_pQuorin->IsMultiplayer() && !g_pQuorin->IsHosting();
    if (!client) {
        if (line.IsEmpty())
            g_pKorvanQuorin->m_cMessageHandler.AddMessage(
                new CMessageDisplayTextRef(static_cast<int32_t>(TEXT_JOURNAL_HEADER),
                                           static_cast<int32_t>(TEXT_JOURNAL_UPDATED), FEEDBACK_COLOR,
                                           JOURNAL_SHORT_COLOR, -1, 0, 1, 0, -1, -1),
                0);
        else
            g_pKorvanQuorin->m_cMessageHandler.AddMessage(
                new CMessageDisplayText(header, line, FEEDBACK_COLOR, JOURNAL_TEXT_COLOR, -1, 0, 1, -1, -1), 0);
    }
    lua_State* L = g_lua;
    if (L == nullptr) return;
    const auto run = [L](const CString& chunk) {
        quRunEngineChunk(L, chunk, static_cast<size_t>(chunk.GetLength()), "feedback");
    };
    CString chunk;
    // The flash needs both the popup code and the player's option. The button highlight below runs
    // for either code.
    if (code == FEEDBACK_JOURNAL_UPDATE && m_options.GetOption(OPTION_JOURNAL_POPUPS, OPTION_CATEGORY_JOURNAL) == 1) {
        chunk.Format("showTextFlash(%d, %d, %d)", static_cast<int>(TEXT_JOURNAL_HEADER), static_cast<int>(strref),
                     JOURNAL_FLASH_TIME);
        run(chunk);
    }
    chunk.Format("highlightJournalButton(%d)", static_cast<int>(strref));
    run(chunk);
}

// Gives the points as a permanent effect sent to the member instead of changing the creature here.
// The block supplies the effect's kind, and the timing and amount are set on the decoded object
// afterwards, so they override what decoding gave it.
void CVanGame::SendExperience(CGameSprite& member, int32_t amount, int32_t sourceId) {
    Item_effect_st block;
    CGameEffect::ClearItemEffect(&block, EFFECT_EXPERIENCE);
    CGameObject* source = nullptr;
    // A source that is gone is treated as no source: the effect then gets the id -1 and the
    // position (-1, -1).
    if (CGameObjectArray::GetShare(sourceId, &source) != CGameObjectArray::SUCCESS) source = nullptr;
    CGameEffect* effect = CGameEffect::DecodeEffect(&block, source != nullptr ? source->m_pos : CPoint(-1, -1),
                                                    source != nullptr ? sourceId : -1, CPoint(-1, -1), -1);
    effect->m_timing = CGameEffect::EFFECTTYPE_PERMANENT;
    effect->m_param1 = amount;
    CMessageAddEffect* message = new CMessageAddEffect(effect, CMessage::SEND, 0, member.m_id, member.m_id);
    if (g_pKorvanQuorin != nullptr) {
        // The handler takes the message over. Without an application there is nobody to take it,
        // so it is deleted here and the member gets nothing.
        g_pKorvanQuorin->m_cMessageHandler.AddMessage(message, 0);
    } else {
        delete message;
    }
}

// Null for a slot outside the party, for an id that no longer resolves and for an object that is
// not a sprite, so callers have to test the result. The type test is what makes the cast at the
// end valid.
CGameSprite* CVanGame::GetPartyMember(int slot) const {
    if (slot < 0 || slot >= m_nCharacters || slot >= MAX_PARTY) return nullptr;
    CGameObject* object = nullptr;
    if (CGameObjectArray::GetShare(m_characterPortraits[slot], &object) != CGameObjectArray::SUCCESS ||
        object == nullptr || object->GetObjectType() != CGameObject::TYPE_SPRITE)
        return nullptr;
    return static_cast<CGameSprite*>(object);
}

// An empty party counts as level 1, which also avoids a division by 0. The division drops the
// fraction.
int CVanGame::GetAveragePartyLevel() const {
    if (m_nCharacters <= 0) return 1;
    int sum = 0;
    for (int slot = 0; slot < m_nCharacters && slot < MAX_PARTY; ++slot) {
        CGameSprite* member = GetPartyMember(slot);
        if (member != nullptr) sum += member->m_derivedStats.GetAverageLevel(member->GetAIType()->GetClass());
    }
    // Members that cannot be found still count in the divisor.
    return sum / m_nCharacters;
}

int CVanGame::RemoveCharacterFromAllies(int32_t id) {
    POSITION found = m_allies.Find(id);
    if (found == nullptr) return 0;
    m_allies.RemoveAt(found);
    return 1;
}

int CVanGame::RemoveCharacterFromFamiliars(int32_t id) {
    POSITION found = m_lstFamiliars.Find(id);
    if (found == nullptr) return 0;
    m_lstFamiliars.RemoveAt(found);
    return 1;
}

// Only the slots within the party count are compared, and the result is the slot index, not a
// creature id.
int CVanGame::GetCharacterPortraitNum(int creatureId) const {
    const int size = m_nCharacters < MAX_PARTY ? m_nCharacters : MAX_PARTY;
    for (int slot = 0; slot < size; ++slot) {
        if (m_characterPortraits[slot] == creatureId) return slot;
    }
    return -1;
}

// Searches the full table, not just the party count. Unused entries hold -1, so -1 itself is
// refused, or it would match the first empty one.
int CVanGame::GetFixedOrderCharacterPortraitNum(int creatureId) const {
    for (int slot = 0; slot < MAX_PARTY; ++slot) {
        if (m_characterFixedOrder[slot] == creatureId && creatureId != -1) return slot;
    }
    return -1;
}

// A creature already in the list is not added again, which keeps the separate count equal to the
// number of ids in the list.
void CVanGame::AddCharacterToOverflow(int creatureId) {
    if (m_lCharacterOverflow.Find(creatureId) != nullptr) return;
    m_lCharacterOverflow.AddTail(creatureId);
    ++m_nCharacterOverflowCount;
}

// When the tables do not accept the campaign, the session ends up with none; the one that was
// active before is not kept.
bool CVanGame::SetCampaign(CString campaign) {
    if (m_ruleTables.SetCampaign(campaign) == 1) {
        m_sCurrentCampaign = campaign;
        m_bCampaignActive = 1;
        return true;
    }
    m_ruleTables.UnsetCampaign();
    m_sCurrentCampaign.Empty();
    m_bCampaignActive = 0;
    return false;
}

// Each figure replaces its static value only when its cell reads as a decimal number, so a missing
// or unreadable cell keeps the earlier value. The two multiplayer figures also keep it when the
// cell says 0. Being static, the values stay in force until another table changes them.
void CVanGame::SetStartArea2DA(CString name) {
    C2DArray& table = m_ruleTables.m_startAreaFile;
    table.Load(CResRef(name));
    int32_t value = 0;
    if (CRuleCell::ReadDecimal(table.GetAt(CRuleTables::VALUE, CRuleTables::START_XP), value))
        CGameSprite::EXPERIENCE_STARTING = static_cast<uint32_t>(value);
    if (CRuleCell::ReadDecimal(table.GetAt(CRuleTables::VALUE, CRuleTables::START_XP_CAP), value))
        CGameSprite::EXPERIENCE_CAP = static_cast<uint32_t>(value);
    if (CRuleCell::ReadDecimal(table.GetAt(CRuleTables::VALUE, CRuleTables::START_MP_XP), value) && value != 0)
        CGameSprite::EXPERIENCE_STARTING25 = static_cast<uint32_t>(value);
    if (CRuleCell::ReadDecimal(table.GetAt(CRuleTables::VALUE, CRuleTables::START_MP_XP_CAP), value) && value != 0)
        CGameSprite::EXPERIENCE_CAP_KV2 = static_cast<uint32_t>(value);
}

// Works in the scaled units of m_nReputation, where one point is REPUTATION_MULTIPLIER. With
// absolute set, change is the value to reach and is first turned into a difference: from 100 to
// 120 gives a delta of 20. The new total then sets each handled member's happiness and is sent to
// that member as an effect.
void CVanGame::ReputationAdjustment(int16_t change, int absolute) {
    int32_t delta = change;
    if (absolute != 0) delta -= m_nReputation;
    // The difference of two 16-bit values can leave the 16-bit range, and the message carries the
    // delta in 16 bits.
    delta = std::clamp<int32_t>(delta, INT16_MIN, INT16_MAX);
    // The other machines take the change, unless it came from one of them.
    if (CMessageReputationChange::s_bApplying == 0 && g_pKorvanQuorin != nullptr) {
        const int32_t protagonist = GetProtagonist();
        g_pKorvanQuorin->m_cMessageHandler.AddMessage(
            new CMessageReputationChange(static_cast<int16_t>(delta), protagonist, protagonist), 0);
    }
    m_nReputation = static_cast<int16_t>(
        std::clamp<int32_t>(static_cast<int32_t>(m_nReputation) + delta, REPUTATION_MIN, REPUTATION_MAX));
    const bool session = g_pQuorin != nullptr && g_pQuorin->IsMultiplayer();
    const uint32_t controlled = GetCharactersControlled();
    // The table's rows start at one whole point, so a reputation of 12 points reads row 11.
    const int32_t row = m_nReputation / REPUTATION_MULTIPLIER - 1;
    for (int slot = 0; slot < m_nCharacters && slot < MAX_PARTY; ++slot) {
        CGameSprite* member = GetPartyMember(slot);
        // In a session a machine handles only the members it controls, one bit for each slot: slot
        // 2 needs bit 4. Outside a session the mask is not consulted.
        if (member == nullptr || (session && (controlled & (1u << slot)) == 0)) continue;
        // Good, neutral and evil members are content at different reputations.
        const uint8_t ethics = member->GetAIType()->m_alignment & 0x0F;
        const int16_t column = ethics == 2 ? 1 : ethics == 3 ? 2 : 0;
        const int32_t happiness = m_ruleTables.m_happiness.GetAtLong(CPoint(column, row));
        const int16_t held = static_cast<int16_t>(std::clamp<int32_t>(happiness, INT16_MIN, INT16_MAX));
        if (g_pKorvanQuorin != nullptr) {
            g_pKorvanQuorin->m_cMessageHandler.AddMessage(new CMessageSetHappiness(held, member->m_id, member->m_id),
                                                          0);
        } else {
            member->m_nHappiness = held;
        }
        SendReputationEffect(*member, m_nReputation);
        member->CheckReputation(m_nReputation);
    }
    const bool client = session && !g_pQuorin->IsHosting();
    // The line shows whole points. The division drops the fraction, so a change smaller than one
    // point becomes 0 and FeedBack shows nothing for it. A joined client leaves the line out.
    if (!client) FeedBack(FEEDBACK_REPUTATION, static_cast<uint32_t>(delta / REPUTATION_MULTIPLIER));
}

void CVanGame::SendReputationEffect(CGameSprite& member, int16_t reputation) {
    Item_effect_st block;
    CGameEffect::ClearItemEffect(&block, EFFECT_REPUTATION);
    CGameEffect* effect = CGameEffect::DecodeEffect(&block, CPoint(-1, -1), -1, CPoint(-1, -1), -1);
    effect->m_timing = CGameEffect::EFFECTTYPE_PERMANENT;
    // This is the party's new total, not the change that led to it.
    effect->m_param1 = reputation;
    effect->m_param2 = 1;
    CMessageAddEffect* message = new CMessageAddEffect(effect, CMessage::SEND, 0, member.m_id, member.m_id);
    if (g_pKorvanQuorin != nullptr) {
        g_pKorvanQuorin->m_cMessageHandler.AddMessage(message, 0);
    } else {
        delete message;
    }
}

// Takes whole points and scales them, unlike ReputationAdjustment, which expects scaled units. It
// only stores the value: no message is sent, no line is shown and the members' happiness stays as
// it was. Without clamp the value is still held to the 16-bit range, so a large argument cannot
// wrap.
void CVanGame::SetReputation(int16_t reputation, int clamp) {
    const int32_t tenths = static_cast<int32_t>(reputation) * REPUTATION_MULTIPLIER;
    m_nReputation = static_cast<int16_t>(clamp != 0 ? std::clamp<int32_t>(tenths, REPUTATION_MIN, REPUTATION_MAX)
                                                    : std::clamp<int32_t>(tenths, INT16_MIN, INT16_MAX));
}

// The table gives the change for this category at the party's present reputation, already in
// scaled units, so the same deed can weigh differently as the reputation moves. A change of 0
// sends and shows nothing.
void CVanGame::ChangeReputation(int16_t category) {
    const int32_t row = m_nReputation / REPUTATION_MULTIPLIER - 1;
    const int32_t change = m_ruleTables.m_reputationMod.GetAtLong(CPoint(category, row));
    if (change != 0) ReputationAdjustment(static_cast<int16_t>(std::clamp<int32_t>(change, INT16_MIN, INT16_MAX)), 0);
}

// Replaces the chosen list with a place for each member found, all in one area, so that
// RestorePartyToLocations can later bring the party back together.
void CVanGame::StorePartyLocations(int list) {
    std::vector<CPartyLocation>& locations = PartyLocations(list);
    locations.clear();
    CResRef leaderArea;
    CPoint leaderPos(0, 0);
    const CGameSprite* protagonist = CGameSprite::FindByHandle(GetProtagonist());
    for (int slot = 0; slot < m_nCharacters && slot < MAX_PARTY; ++slot) {
        const CGameSprite* member = GetPartyMember(slot);
        if (member == nullptr) continue;
        // A member in no area (in transit) is stored where the protagonist stands.
        if (member->m_pArea == nullptr) {
            if (protagonist == nullptr) continue;
            member = protagonist;
        }
        CPartyLocation record;
        if (member->m_pArea != nullptr) record.m_area = member->m_pArea->m_resRef;
        record.m_pos = CPoint(static_cast<int16_t>(member->m_pos.x), static_cast<int16_t>(member->m_pos.y));
        if (slot == 0) {
            leaderArea = record.m_area;
            leaderPos = record.m_pos;
        }
        // If slot 0 gave no usable area, the next member stored leads instead. With slot 0 missing
        // and slot 1 standing in an area, that area and position become the leader's.
        if (!leaderArea.IsValid()) {
            leaderArea = record.m_area;
            leaderPos = record.m_pos;
        }
        // Members outside the leader's area are stored at the leader's place.
        if (record.m_area != leaderArea) {
            record.m_area = leaderArea;
            record.m_pos = leaderPos;
        }
        locations.push_back(record);
    }
    // The other machines keep the same list.
    if (g_pKorvanQuorin != nullptr) {
        std::vector<CMessageUpdateStoredPartyLocations::CLocation> sent;
        for (const CPartyLocation& location : locations)
            sent.push_back({location.m_area, location.m_pos});
        const int32_t first = m_nCharacters > 0 ? m_characterPortraits[0] : -1;
        g_pKorvanQuorin->m_cMessageHandler.AddMessage(new CMessageUpdateStoredPartyLocations(list, sent, first, first),
                                                      0);
    }
}

// Made to be called again until it is done. A caller who belongs to the party moves first, and the
// result stays ACTION_NORMAL until that move has ended; only then are the others sent and the list
// cleared. A caller outside the party has no move of its own, so the others are sent at the first
// call.
int16_t CVanGame::RestorePartyToLocations(CGameObject* issuer, int list) {
    std::vector<CPartyLocation>& locations = PartyLocations(list);
    // The list is emptied once it has been used, so a second restore without a new store in
    // between ends here.
    if (locations.empty()) return CGameAIBase::ACTION_ERROR;
    if (m_nCharacters <= 0) return CGameAIBase::ACTION_DONE;
    const int32_t callerId = issuer != nullptr ? issuer->m_id : -1;
    CGameSprite* caller = CGameSprite::FindByHandle(callerId);
    const bool callerInParty = GetCharacterPortraitNum(callerId) != -1;
    int16_t status = CGameAIBase::ACTION_DONE;
    bool finished = !callerInParty;
    for (int slot = 0; slot < m_nCharacters && slot < MAX_PARTY && static_cast<size_t>(slot) < locations.size();
         ++slot) {
        if (m_characterPortraits[slot] != callerId || caller == nullptr || !locations[slot].m_area.IsValid()) continue;
        status = caller->LeaveAreaLUA(locations[slot].m_area.GetResRefStr(), locations[slot].m_pos,
                                      caller->m_nDirection, CResRef(), 0);
        // A failed move also counts as finished: the other members are still sent, and the error
        // is what the caller gets back.
        finished = status == CGameAIBase::ACTION_DONE || status == CGameAIBase::ACTION_ERROR;
    }
    // The caller's own move runs again next time.
    if (!finished) return CGameAIBase::ACTION_NORMAL;
    const bool session = g_pKorvanQuorin != nullptr && g_pKorvanQuorin->IsMultiplayer();
    for (int slot = 0; slot < m_nCharacters && slot < MAX_PARTY; ++slot) {
        // Members beyond the records go to the first record's place.
        const CPartyLocation& record = locations[static_cast<size_t>(slot) < locations.size() ? slot : 0];
        // Goes out once for each restore, with the record of slot 0. It stands before the member
        // tests, so it is sent even when that creature cannot be found here.
        if (session && slot == 0)
            g_pKorvanQuorin->m_cKorvanMessage.SendLeaveAreaLuaPanicToServer(record.m_pos, 8,
                                                                            record.m_area.GetResRefStr(), CString());
        CGameSprite* member = GetPartyMember(slot);
        // The caller has already made its move above, and a member in no area has nothing to
        // leave.
        if (member == nullptr || member->m_id == callerId || member->m_pArea == nullptr) continue;
        // When a member called, the others are moved by a message. When something else called,
        // each member gets an action to leave the area and carries it out itself.
        if (callerInParty) {
            CGameAIBase::Post(
                new CMessageMoveGlobal(record.m_area.GetResRefStr(), record.m_pos, member->m_id, member->m_id));
        } else {
            CAIAction leave(CAIAction::LEAVEAREALUA, record.m_pos, member->m_nDirection, 0);
            leave.m_string1 = record.m_area.GetResRefStr();
            CGameAIBase::Post(new CMessageAddAction(leave, member->m_id, member->m_id));
        }
    }
    locations.clear();
    return callerInParty ? status : CGameAIBase::ACTION_DONE;
}

int CVanGame::CheckStoredAreas(const CString& name) const {
    if (m_partyLocations.empty()) return 0;
    for (const CPartyLocation& record : m_partyLocations)
        if (record.m_area == name) return 1;
    for (const CPartyLocation& record : m_pocketPlaneLocations)
        if (record.m_area == name) return 1;
    return 0;
}

// In a session the change goes out as a message and the purse is not touched here, so a caller
// must not expect the new amount right after the call. Without a session it changes at once.
void CVanGame::AddPartyGold(int32_t delta) {
    if (delta == 0) return;
    if (g_pKorvanQuorin != nullptr && g_pKorvanQuorin->IsMultiplayer()) {
        g_pKorvanQuorin->m_cMessageHandler.AddMessage(new CMessagePartyGold(delta, 1, 0, -1, -1), 0);
        return;
    }
    ChangePartyGold(delta, true);
}

void CVanGame::ChangePartyGold(int32_t amount, bool relative) {
    if (!relative) {
        m_nPartyGold = static_cast<uint32_t>(std::max(amount, 0));
        return;
    }
    // The sum is formed in 64 bits so that it cannot wrap. A purse of 100 with -150 ends at 0, and
    // one near the top stops at 4294967295.
    const int64_t sum = static_cast<int64_t>(m_nPartyGold) + amount;
    m_nPartyGold = static_cast<uint32_t>(std::clamp<int64_t>(sum, 0, UINT32_MAX));
}

// Finds the pile where the object stands or makes one, and returns its id. The result is -1 when
// the object is unknown or in no area, or when a new pile could not be placed.
int32_t CVanGame::GetGroundPile(int32_t handle) {
    CGameObject* object = nullptr;
    if (CGameObjectArray::GetShare(handle, &object) != CGameObjectArray::SUCCESS || object == nullptr ||
        object->m_pArea == nullptr)
        return -1;
    const int32_t found = object->m_pArea->FindGroundPile(object->m_pos);
    if (found != -1) return found;
    // A new pile centred on the search-map cell, half a cell on each side (one more to the right
    // and below).
    const int32_t halfX = CPathSearch::GRID_SQUARE_SIZEX / 2;
    const int32_t halfY = CPathSearch::GRID_SQUARE_SIZEY / 2;
    // Taking off the remainder gives the left edge of the cell, and half a cell more gives its
    // middle. With cells 16 wide, x = 37 becomes 37 - 5 + 8 = 40, and the pile's rectangle runs
    // from 32 to 49.
    const int32_t x = object->m_pos.x - object->m_pos.x % CPathSearch::GRID_SQUARE_SIZEX + halfX;
    const int32_t y = object->m_pos.y - object->m_pos.y % CPathSearch::GRID_SQUARE_SIZEY + halfY;
    auto* pile = new CGameContainer(object->m_pArea, CRect(x - halfX, y - halfY, x + halfX + 1, y + halfY + 1));
    // The new container has to be both in the object table and in the area. If either failed, no
    // one else could reach it, so it is deleted here.
    if (pile->m_id == -1 || pile->m_pArea == nullptr) {
        delete pile;
        return -1;
    }
    return pile->m_id;
}

void CVanGame::AddDisposableItem(CItem* item) {
    if (item != nullptr) m_disposableItems.emplace_back(item);
}

// The compiler is made at the first request and kept for the next ones. InitGame and DestroyGame
// drop it, so the reference must not be held across the start or end of a game.
CAIScriptFile& CVanGame::GetScriptCompiler() {
    if (m_pScriptCompiler == nullptr) m_pScriptCompiler = std::make_unique<CAIScriptFile>();
    return *m_pScriptCompiler;
}
