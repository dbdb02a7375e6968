/*
 * Drives the world screen: its share of each logic update, the switch to and from other screens,
 * and the reset when a game ends. AsynchronousUpdate is the centre and calls the step methods in a
 * fixed order, with the clock before the loaded areas, then the view, interactions and party
 * death, and the countdowns and the black screen near the end. The steps meet in countdowns and
 * flags of the screen and in the game object behind g_pKorvanQuorin, so a step's place decides
 * whether it sees this update's value or the last one's. In a session the steps for rests,
 * synchronisation and pause announcements act on the host alone. EngineActivated and
 * EngineDeactivated mirror each other over menus and music, and rely on flags kept in between.
 */
#include "screens/vanscreenworld.h"

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "app/QuorinLua.h"
#include "app/ckorvanprojector.h"
#include "app/ckorvanquorin.h"
#include "area/cgamearea.h"
#include "area/cgamecontainer.h"
#include "area/vantorix.h"
#include "audio/QuSoundMixer.h"
#include "creature/objcreature.h"
#include "game/cvariablehash.h"
#include "game/vangame.h"
#include "net/ckorvanmessage.h"
#include "net/cmessagetext.h"
#include "object/cgameaibase.h"
#include "object/cgamedialog.h"
#include "object/cgameobjectarray.h"
#include "object/cmachinestates.h"
#include "screens/vanscreenmap.h"
#include "screens/vanscreenworldmap.h"
#include "ui/ui.h"
#include "ui/uiEdit.h"
#include "ui/uiInput.h"
#include "ui/uiMenu.h"
#include "ui/vancursor.h"
#include "video/QuVideo.h"

CScreenWorld::CScreenWorld()
    : m_bPaused(0), m_bDebugMode(0), m_bShiftKeyDown(0), m_pDialog(std::make_unique<CGameDialogSprite>()) {
    CKorvanEngine::SetupFullKeyboardInput(m_keys, m_keyFlags, CKorvanEngine::FULL_KEYBOARD_KEYS);
}

CScreenWorld::~CScreenWorld() {}

// Only records the request; GameFlowStep starts the rest on the host once the message layer is no
// longer busy. There is room for one request, so a second call before then replaces the first.
void CScreenWorld::SetPendingRest(int roomType, uint8_t optionA, uint8_t optionB, int price) {
    m_pendingRest = {1, roomType, optionA, optionB, price};
}

void CScreenWorld::StartRestMultiplayerHost(int roomType, uint8_t optionA, uint8_t optionB, int price) {
    // Cleared before anything else, so GameFlowStep does not start the same rest again on the next
    // update, and a request with no game to serve it is dropped.
    m_pendingRest.m_bPending = 0;
    CVanGame* game = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pObjectGame : nullptr;
    if (game != nullptr) game->RestPartyPrivate(CKorvanMessage::REST_NO_DREAM, roomType, optionA, optionB, price);
}

void CScreenWorld::GameFlowStep() {
    CVanGame* game = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pObjectGame : nullptr;
    if (game == nullptr || !g_pKorvanQuorin->IsMultiplayer() || !g_pKorvanQuorin->IsHosting()) return;
    CMultiplayerSettings& settings = game->m_multiplayerSettings;
    const uint32_t mode = game->m_cGameSave.m_inputMode;
    // The increment stands last in the chain, so the count moves only while the dialogue is locked
    // and no conversation mode is on. The request goes out on the update that takes the count past
    // DIALOG_IDLE_UPDATES, and counting then begins again from zero.
    if (settings.m_bDialogLocked != 0 && mode != CMachineStates::INPUT_MODE_LEAD &&
        mode != CMachineStates::INPUT_MODE_OTHER && ++settings.m_dialogIdleCounter > DIALOG_IDLE_UPDATES) {
        settings.m_dialogIdleCounter = 0;
        g_pKorvanQuorin->m_cKorvanMessage.DialogRequestKillOrUse();
    }
    if (m_pendingRest.m_bPending != 0 && !CKorvanMessage::HostIsBusy())
        StartRestMultiplayerHost(m_pendingRest.m_roomType, m_pendingRest.m_optionA, m_pendingRest.m_optionB,
                                 m_pendingRest.m_price);
}

void CScreenWorld::PauseAnnounceStep() {
    // Counts down on each update, also on machines that do not announce. Where it has already
    // reached zero or less, the first update as host of a session announces at once.
    --m_nPauseAnnounceCountdown;
    if (m_nPauseAnnounceCountdown > 0 || g_pKorvanQuorin == nullptr || !g_pKorvanQuorin->IsMultiplayer() ||
        !g_pKorvanQuorin->IsHosting())
        return;
    // Every machine hears the host's pause state now and then, also when nothing changed.
    m_nPauseAnnounceCountdown = PAUSE_ANNOUNCE_INTERVAL;
    g_pKorvanQuorin->m_cKorvanMessage.PauseAnnounceStatus(m_bHardPaused, m_bPaused,
                                                          g_pKorvanQuorin->m_cNetwork.m_idLocalPlayer, 0, 0, 0);
}

// Counts down the time an area without party members stays loaded and unloads it at the end.
// Returns true only when the area has been deleted, after which the caller must not use the
// pointer.
bool CScreenWorld::AreaKeepAliveStep(CGameArea* area) {
    CVanGame* game = Game();
    if (game == nullptr || area == nullptr) return false;
    const int party = area->m_nPartyCount;
    const bool master = area == game->m_pGameAreaMaster;
    const bool photographed = !game->m_sSaveScreenshotArea.IsEmpty() &&
                              area->m_resRef == CResRef(static_cast<const char*>(game->m_sSaveScreenshotArea));
    if (party > 0) {
        const CResRef home(HOME_AREA);
        // The home area becomes the master area when the party stands in it, unless the present
        // master already carries that name. As the master it is then kept loaded after the party
        // leaves.
        if (party <= game->m_nCharacters && area->m_resRef == home &&
            (game->m_pGameAreaMaster == nullptr || !(game->m_pGameAreaMaster->m_resRef == home)))
            game->m_pGameAreaMaster = area;
        // Refilled on each update while a party member is there, so the countdown really begins
        // when the last one leaves.
        area->m_nKeepAliveCount = CGameArea::KEEP_ALIVE_TICKS;
        return false;
    }
    // The master area and the area named for the save screenshot have their count held instead of
    // run down, so neither is unloaded from here while that holds.
    if (master || photographed) {
        area->m_nKeepAliveCount = CGameArea::KEEP_ALIVE_TICKS - 1;
        return false;
    }
    // Read before the decrement: the update that takes the count from 1 to 0 still keeps the area,
    // and the next one finds it due. If the party's death, a cut scene or the time after a
    // dialogue then blocks the removal, the count stays at 0 and the area is tried again on the
    // next update.
    const bool due = area->m_nKeepAliveCount <= 0;
    if (area->m_nKeepAliveCount > 0) --area->m_nKeepAliveCount;
    if (!due || game->m_cGameSave.m_nPartyDeathCounter > 0 || game->m_bInCutSceneMode != 0 || m_nCutSceneDeadZone > 0 ||
        m_nPostDialogCountdown > 0)
        return false;
    area->ForceChaseCode();
    area->ExitSpawn();
    // In a session only the host's poll removes areas, on every machine at once.
    if (g_pKorvanQuorin->IsMultiplayer()) return false;
    // DeleteArea refuses the area on show, so another loaded area has to take its place first. The
    // old one is deactivated before the switch and the new one activated after it.
    if (game->GetVisibleArea() == area) {
        int next = 0;
        while (next < CVanGame::MAX_AREAS && (game->m_gameAreas[next] == nullptr || game->m_gameAreas[next] == area))
            ++next;
        // The only loaded area stays shown.
        if (next == CVanGame::MAX_AREAS) return false;
        game->UnselectAll();
        area->OnDeactivation();
        game->SetVisibleArea(static_cast<uint8_t>(next));
        game->m_gameAreas[next]->OnActivation();
        // With the map screen up, the player is brought back to the world, since the area being
        // shown has just changed.
        if (g_pKorvanQuorin->m_pActiveEngine == g_pKorvanQuorin->m_pEngineMap) g_pKorvanQuorin->SelectEngine(this);
    }
    return DeleteArea(area);
}

void CScreenWorld::BoredStep() {
    CVanGame* game = Game();
    if (game == nullptr) return;
    // Clearing m_bBoredArmed elsewhere restarts the count: the next call zeroes it and does
    // nothing more.
    if (m_bBoredArmed == 0) {
        m_nBoredCounter = 0;
        m_bBoredArmed = 1;
        return;
    }
    const uint32_t mode = game->m_cGameSave.m_inputMode;
    // Time spent paused, in a conversation or in a cut scene does not count as idle. The check
    // against INT32_MAX keeps the counter from overflowing.
    if (game->m_worldTimer.m_active != 0 && mode != CMachineStates::INPUT_MODE_LEAD &&
        mode != CMachineStates::INPUT_MODE_OTHER && !game->InCutScene() && m_nBoredCounter < INT32_MAX)
        ++m_nBoredCounter;
    // An option value of zero, or one too large for a signed 32-bit number, falls back to
    // BORED_TIME.
    const int32_t boredTime =
        game->m_options.m_nBoredTime != 0 && game->m_options.m_nBoredTime <= static_cast<uint32_t>(INT32_MAX)
            ? static_cast<int32_t>(game->m_options.m_nBoredTime)
            : BORED_TIME;
    if (m_nBoredCounter <= boredTime || m_nBanterBlockTime > 0 || m_bBanterBlockFlag != 0) return;
    // A party member picked at random who takes orders says it is bored.
    int count = game->m_nCharacters;
    // Draws are independent, so the same member can come up twice; twice the party size bounds the
    // search. If no draw finds a member who takes orders, the counter stays past the limit and the
    // next call tries again.
    const int tries = 2 * count;
    for (int attempt = 0; attempt < tries; ++attempt) {
        // Scales a 15-bit random number to 0 up to count - 1. With 6 members and a draw of 16384,
        // 98304 >> 15 gives index 3.
        const int index = ((std::rand() & 0x7FFF) * count) >> 15;
        CGameSprite* member = game->GetPartyMember(index);
        if (member == nullptr) break;
        if (member->Orderable(0) != 0) {
            g_pKorvanQuorin->m_cMessageHandler.AddMessage(
                new CMessagePlaySound(1, 1, CGameSprite::SOUND_BORED, member->m_id, member->m_id), 0);
            // Steps back by a quarter instead of to zero, so the next complaint comes sooner than
            // the first. With a limit of 1000 the counter goes to 750 and passes the limit again
            // after 251 counted updates.
            m_nBoredCounter = boredTime - boredTime / 4;
            break;
        }
        count = game->m_nCharacters;
    }
}

// Runs late in AsynchronousUpdate, so the steps before it have still seen the values from before
// this decrement.
void CScreenWorld::CountdownsStep() {
    CVanGame* game = Game();
    if (game == nullptr) return;
    // Cut scene mode outlasts a dialogue until this count runs out. It is left on when the input
    // mode shows that a cut scene has started in the meantime.
    if (m_nPostDialogCountdown > 0 && --m_nPostDialogCountdown == 0 &&
        game->m_cGameSave.m_inputMode != CVanGame::INTERFACE_STATE_CUTSCENE)
        game->m_bInCutSceneMode = 0;
    if (m_nBanterBlockTime > 0) --m_nBanterBlockTime;
    if (m_nStateOverrideTime > 0) --m_nStateOverrideTime;
    // This one moves only with the game clock; the others here run on through a pause.
    if (m_nCutSceneDeadZone > 0 && game->m_worldTimer.m_active != 0) --m_nCutSceneDeadZone;
    if (m_nKeyRepeatCountdown > 0) --m_nKeyRepeatCountdown;
}

// Opens the help menu by itself on touch devices after the world has been on show undisturbed for
// TOUCH_TUTORIAL_SHOW updates. Updates with a hidden interface, a conversation, a cut scene or a
// held new game do not count.
void CScreenWorld::TouchTutorialStep() {
    CVanGame* game = Game();
    if (game == nullptr || !g_pKorvanQuorin->IsTouchUI()) return;
    const uint32_t mode = game->m_cGameSave.m_inputMode;
    if (m_nTouchTutorialCount >= TOUCH_TUTORIAL_COUNT || m_bNewGameHold != 0 || uiIsHidden() ||
        mode == CMachineStates::INPUT_MODE_LEAD || mode == CMachineStates::INPUT_MODE_OTHER || game->InCutScene())
        return;
    ++m_nTouchTutorialCount;
    if (m_nTouchTutorialCount < TOUCH_TUTORIAL_SHOW) return;
    static constexpr const char* SHOWN = "TutorialShown";
    // The mark lives in the game's variables and not in this screen, because EngineActivated sets
    // the count back to zero and the help would otherwise open again after each visit to another
    // screen.
    if (game->m_variables.FindKey(SHOWN) != nullptr) return;
    CVariable shown;
    shown.SetName(SHOWN);
    shown.m_intValue = 1;
    game->m_variables.AddKey(shown);
    // The pause is a toggle, so it is used only while the clock runs; a game already paused is
    // left as it is.
    if (game->m_worldTimer.m_active != 0) TogglePauseGame(1, 1, 0, 1, 0);
    uiPush("HELP");
}

// One logic update of the world. With full at zero the toolbar, the hover picks, the cursor and
// the boredom count are left out, while the clock, the areas, the dialogue and the countdowns
// still run.
void CScreenWorld::AsynchronousUpdate(int full) {
    CVanGame* game = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pObjectGame : nullptr;
    // Kept as an address to compare with, not to follow: the area loop below can delete this area
    // before DeferredViewCentreStep receives the pointer.
    const CGameArea* const shownAtStart = game != nullptr ? game->GetVisibleArea() : nullptr;
    // This step and the pause announcement stand before the check for a loaded game, so they run
    // without one too.
    ZoomTweenStep();
    PauseAnnounceStep();
    // A time stop does not outlast the start of a cut scene.
    if (game != nullptr && game->InCutScene() && game->m_nTimeStop > 0) game->EndTimeStop();
    if (game != nullptr && game->m_bGameLoaded) {
        // A time stop counts down on the clock's ticks.
        if ((g_pKorvanQuorin->m_nFrameCount & 1) == 0) game->UpdateTimeStop();
        // A toned area holds its sepia look while it is shown; it fades once the party leaves it.
        const CGameArea* shown = game->GetVisibleArea();
        // Held at 1 while such an area is shown, so the counter reaches zero on the first update
        // that shows another area.
        if (shown != nullptr && (shown->m_header.m_areaFlags & CAreaFileHeader::FLAG_SEPIA) != 0)
            game->m_nSepiaToneCounter = 1;
        else if (game->m_nSepiaToneCounter > 0)
            --game->m_nSepiaToneCounter;
    }
    // A cut scene's count runs out on the clock once its input mode has ended.
    if (game != nullptr && game->m_worldTimer.m_active != 0 && m_nCutSceneCounter > 0 &&
        game->m_cGameSave.m_inputMode != CVanGame::INTERFACE_STATE_CUTSCENE)
        --m_nCutSceneCounter;
    // While this step reports true, the rest of the update, clock and areas included, does not
    // run.
    if (EndCreditsStep()) return;
    if (game == nullptr || !game->m_bGameLoaded) return;
    if (game->m_worldTimer.m_active != 0) CheckAutomatedSpeedOptions();
    PickPartyTriggerStep();
    // The weather moves on before the clock and the areas: what they draw this tick shows it.
    m_weather.Update();

    // The clock moves on before the areas run, so what they do this tick sees its time: a tick
    // every other update (15 ticks a game second against 30 updates a second), as the real-time
    // count and the creatures of normal speed go. The host keeps every machine's clock with its
    // own at every synchronisation interval it reaches.
    const uint32_t before = game->m_worldTimer.m_gameTime;
    game->m_worldTimer.UpdateTime(0);
    const uint32_t now = game->m_worldTimer.m_gameTime;
    // The test for a changed time matters when the clock stands still on a multiple of the
    // interval: without it the host would send the same time again on each update.
    if (now != before && now % CTimerWorld::MULTIPLAYER_TIME_SYNCH_INTERVAL == 0 && g_pKorvanQuorin->IsMultiplayer() &&
        g_pKorvanQuorin->IsHosting())
        g_pKorvanQuorin->m_cKorvanMessage.TimeSynchBroadcast(now, 0);
    if (full != 0) ToolbarStep();
    TimeCompressionStep(full);
    DeadMembersStep();

    // The game-wide script follows the player from area to area.
    CGameObject* object = nullptr;
    if (CGameObjectArray::GetDeny(game->m_gameObjectId, &object) == CGameObjectArray::SUCCESS && object != nullptr &&
        (object->GetObjectType() & CGameObject::TYPE_AIBASE) != 0) {
        CGameAIBase* script = static_cast<CGameAIBase*>(object);
        CGameArea* visible = game->GetVisibleArea();
        // Added only while it has neither a list position nor an area, so it is not entered twice.
        // Its AI runs below even when there was no visible area to put it in.
        if (script->GetVertListPos() == nullptr && visible != nullptr && script->m_pArea == nullptr)
            script->AddToArea(visible, CPoint(0, 0), 0, CGameObject::LIST_FRONT);
        script->ProcessAI();
    }

    for (CGameArea* area : game->m_gameAreas) {
        if (area == nullptr) continue;
        AreaHoverStep(area, full);
        area->AIUpdate();
        // Set after the hover step, which may have put up a container's cursor; while the view is
        // being dragged the drag cursor has the last word in this loop.
        if (m_bMiddleDrag != 0 && g_pKorvanQuorin->m_pObjectCursor != nullptr)
            g_pKorvanQuorin->m_pObjectCursor->SetCursor(CURSOR_DRAG, 0, -1);
        // True means the area is gone, so the rest of the loop body must not touch it.
        if (AreaKeepAliveStep(area)) continue;
        area->m_cVantorix.SetViewPort(CRect(0, 0, CVidMode::SCREENWIDTH, CVidMode::SCREENHEIGHT));
    }
    if (g_pKorvanQuorin->IsMultiplayer() && g_pKorvanQuorin->IsHosting() && !game->InCutScene())
        DeleteAreaMultiplayer();
    if (full != 0) {
        if (CVanCursor* cursor = g_pKorvanQuorin->m_pObjectCursor) cursor->CursorUpdate();
        BoredStep();
    }
    ViewFollowStep();
    game->m_moveListDelayed.AIUpdate(game->m_moveList);
    if (CGameDialogSprite* dialog = GetCurrentDialog()) dialog->AsynchronousUpdate();
    // Where interactions may not run, a pending one is cleared and not kept for later.
    if (InteractionsMayRun()) {
        HandleInteraction();
        HandleAmbiance();
        HandleDeathReaction();
    } else {
        ClearInteraction();
    }
    // The result is passed on to PartyValidityStep further down. On the update where the death
    // count runs out the counter is already zero and the party still dead, which without this flag
    // would look like a new death.
    const bool deathRanOut = PartyDeathStep();
    // Nothing pauses the game behind a black screen.
    if (m_nBlackScreenCountdown == 0) ApplyAutoPause();

    // What the players asked of the host while it was busy, and a forced transition now due;
    // the dialogue lock's idle count; the end of a hard pause once every client has signalled.
    PendingEventsStep();
    GameFlowStep();
    if (m_bHardPaused != 0 && g_pKorvanQuorin->IsMultiplayer() && g_pKorvanQuorin->IsHosting()) CheckEndOfHardPause();
    MultiplayerSynchStep();
    UpdatePartyGathering();
    // After highlighting ends the countdown starts from HIGHLIGHT_HOLD, so whatever reads it sees
    // a value above zero for a short while longer.
    if (HighlightEnabled())
        m_nHighlightCountdown = HIGHLIGHT_HOLD;
    else if (m_nHighlightCountdown > 0)
        --m_nHighlightCountdown;
    PendingMovieStep();
    IntroMovieStep();
    DeathScreenStep();
    if (m_nBattleCryTimeOut > 0) --m_nBattleCryTimeOut;
    CountdownsStep();
    PartyValidityStep(deathRanOut);
    DeferredViewCentreStep(shownAtStart);
    BlackScreenStep();
    // Channels a ducking sound lowered regain their level a step at each logic update once the
    // ducking has ended.
    if (CSoundMixer* mixer = g_pKorvanQuorin->GetSoundMixer()) mixer->UpdateSoundChannels();
    game->m_buttonArray.UpdateButtons();
    TouchTutorialStep();
}

// With nobody selected a toolbar for a group has nothing to act on, so the toolbar is chosen anew.
void CScreenWorld::ToolbarStep() {
    CVanGame* game = Game();
    if (game != nullptr && game->m_group.GetCount() == 0 &&
        game->m_buttonArray.m_nState == CVanButtonArray::STATE_GROUP)
        game->SelectToolbar();
}

namespace {

// A Lua global number; fallback when it is no number.
int32_t LuaGlobalInt(const char* name, int32_t fallback) {
    lua_State* L = g_lua;
    if (L == nullptr) return fallback;
    lua_getglobal(L, name);
    // The type is compared strictly, so a string such as "12" counts as no number and yields the
    // fallback. The pop below removes the value whatever its type and leaves the Lua stack as it
    // was.
    const int32_t value = lua_type(L, -1) == LUA_TNUMBER ? quLuaToInt32(L, -1) : fallback;
    lua_pop(L, 1);
    return value;
}

// Sets the field "groundItems" of the Lua table "loot" to a new empty table (nothing without the
// table).
void EmptyGroundItems() {
    lua_State* L = g_lua;
    if (L == nullptr) return;
    lua_getglobal(L, "loot");
    if (lua_type(L, -1) == LUA_TTABLE) {
        lua_newtable(L);
        // Takes the new table off the stack as it stores it, so the single pop below removes what
        // lua_getglobal pushed, whether or not it was a table.
        lua_setfield(L, -2, "groundItems");
    }
    lua_pop(L, 1);
}

} // namespace

// Turns what the menus report under the mouse, through Lua globals, into the area's picked object.
// The portrait is handled first and the quick-loot container second, so a container overrides a
// portrait. It runs before the area's own update in the same loop pass.
void CScreenWorld::AreaHoverStep(CGameArea* area, int full) {
    CVanGame* game = Game();
    if (game == nullptr || area == nullptr) return;
    const bool settledVisible = area == game->GetVisibleArea() && area->m_activationCountdown == 0;
    if (full != 0 && settledVisible) {
        // Cleared first, so a pick from the last update does not survive once the mouse has left
        // the portrait.
        area->m_bPicked = 0;
        const int32_t index = LuaGlobalInt("mouseOverPortrait", -1);
        CGameSprite* member = index >= 0 && index < game->m_nCharacters ? game->GetPartyMember(index) : nullptr;
        // A dead member is accepted without a matching area, since the dead may belong to no area
        // at all; DeadMembersStep relies on the same state.
        if (member != nullptr && (member->m_pArea == area || (member->m_generalState & CGameSprite::STATE_DEAD) != 0)) {
            area->m_iPicked = member->m_id;
            // The target is taken over only for a member who accepts orders; for others the
            // previous target id stays.
            if (member->Orderable(0) != 0) area->m_iPickedTarget = member->GetTargetId();
            area->m_bPicked = 1;
        }
    }
    const bool quickLoot = uiIsMenuOnStack(CString("WORLD_QUICKLOOT")) != 0;
    // This part also runs on updates that are not full. Without a leader or without the quick-loot
    // menu the list is emptied, so it does not go on showing old items.
    CGameSprite* leader = CGameSprite::FindByHandle(game->m_group.GetGroupLeader());
    if (leader != nullptr && quickLoot)
        leader->UpdateVisibleGroundItems();
    else
        EmptyGroundItems();
    const int32_t container = LuaGlobalInt("mouseOverQuicklootContainer", -1);
    if (full == 0 || container == -1 || !settledVisible || !quickLoot) return;
    area->m_bPicked = 0;
    CGameObject* object = nullptr;
    // The id comes from Lua and may be out of date, so the object must still exist, be a container
    // and lie in this area. The pick was cleared just before, so a failed check leaves nothing
    // picked.
    if (CGameObjectArray::GetShare(container, &object) != CGameObjectArray::SUCCESS || object == nullptr ||
        object->GetObjectType() != CGameObject::TYPE_CONTAINER || object->m_pArea != area)
        return;
    area->m_iPicked = container;
    area->m_iPickedTarget = container;
    area->m_bPicked = 1;
    static_cast<CGameContainer*>(object)->SetCursor(0);
}

// Keeps the view on the object in m_nScrollLockId, where -1 means no lock. If the object is gone
// or in another area, the scroll destination is left alone.
void CScreenWorld::ViewFollowStep() {
    CVanGame* game = Game();
    CGameArea* visible = game != nullptr ? game->GetVisibleArea() : nullptr;
    if (visible == nullptr || m_nScrollLockId == -1) return;
    CGameObject* object = nullptr;
    if (CGameObjectArray::GetShare(m_nScrollLockId, &object) != CGameObjectArray::SUCCESS || object == nullptr ||
        object->m_pArea != visible)
        return;
    int32_t height = 0;
    if (object->GetObjectType() == CGameObject::TYPE_SPRITE) {
        const CGameSprite* sprite = static_cast<CGameSprite*>(object);
        if (sprite->m_animation != nullptr) height = sprite->m_animation->GetCastHeight();
    }
    CVantorix& view = visible->m_cVantorix;
    const CRect& port = view.m_rectViewPort;
    // The destination is the view's top left corner. With an 800 by 600 port, an object at (1000,
    // 1000) and a cast height of 50 it is (600, 650): centred across, and raised so that the
    // middle of the view lies above the feet.
    view.SetScrollDest(CPoint(object->m_pos.x - port.Width() / 2, object->m_pos.y - (port.Height() / 2 + height)));
}

// Returns true only on the update that takes the count from 1 to 0. A client returns true as well
// but leaves the end of the game to the host.
bool CScreenWorld::PartyDeathStep() {
    CVanGame* game = Game();
    if (game == nullptr || game->m_cGameSave.m_nPartyDeathCounter <= 0) return false;
    if (--game->m_cGameSave.m_nPartyDeathCounter > 0) return false;
    if (!g_pKorvanQuorin->IsMultiplayer() || g_pKorvanQuorin->IsHosting()) game->StartCharacterTerminationSequence();
    return true;
}

// Starts the party's death sequence when no member is left who can play on. An empty party is not
// a dead one, and a running count, a death movie still to come or the input mode that forbids
// death holds it off. The party itself is looked at last.
void CScreenWorld::PartyValidityStep(bool ranOut) {
    CVanGame* game = Game();
    if (game == nullptr || game->m_nCharacters <= 0 || ranOut || game->m_cGameSave.m_nPartyDeathCounter > 0 ||
        m_bDeathMoviePending != 0 || game->m_cGameSave.m_inputMode == INPUT_MODE_NO_DEATH || CheckPartyValidity() != 0)
        return;
    game->ReadyCharacterTerminationSequence();
}

void CScreenWorld::PendingMovieStep() {
    if (!m_pendingMovie.IsValid()) return;
    // Copied and cleared before it starts, so it plays once and a movie requested while this one
    // runs is not wiped.
    const CResRef movie = m_pendingMovie;
    m_pendingMovie = CResRef();
    if (g_pKorvanQuorin != nullptr && g_pKorvanQuorin->IsMultiplayer())
        ReadyMovie(movie, 0, 0);
    else
        PlayMovieHere(movie, 1);
}

// Runs the AI of dead party members who are in no area, since the loop over the areas does not
// reach them. Dead members still lying in an area are left to that area.
void CScreenWorld::DeadMembersStep() {
    CVanGame* game = Game();
    if (game == nullptr) return;
    for (int slot = 0; slot < game->m_nCharacters && slot < CVanGame::MAX_PARTY; ++slot) {
        const int32_t handle = game->m_characterPortraits[slot];
        CGameObject* object = nullptr;
        if (CGameObjectArray::GetShare(handle, &object) != CGameObjectArray::SUCCESS || object == nullptr ||
            object->GetObjectType() != CGameObject::TYPE_SPRITE)
            continue;
        CGameSprite* member = static_cast<CGameSprite*>(object);
        if (member->m_pArea != nullptr || (member->m_generalState & CGameSprite::STATE_DEAD) == 0) continue;
        if (!member->DoAIUpdate(game->m_worldTimer.m_active, static_cast<int>(g_pKorvanQuorin->m_nFrameCount)))
            continue;
        // Looked up again by handle, this time with GetDeny, before its AI runs; if the lookup
        // fails the member sits out this update.
        if (CGameObjectArray::GetDeny(handle, &object) == CGameObjectArray::SUCCESS && object != nullptr)
            static_cast<CGameSprite*>(object)->ProcessAI();
    }
}

void CScreenWorld::IntroMovieStep() {
    CKorvanProjector* projector = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->GetEngineProjector() : nullptr;
    if (projector == nullptr || projector->m_bPlayIntro == 0) return;
    // With a delay of 2, two updates count down and the third starts the movie. The flag is
    // cleared before the start, so the intro is requested once.
    if (projector->m_nIntroDelay > 0) {
        --projector->m_nIntroDelay;
        return;
    }
    projector->m_bPlayIntro = 0;
    ReadyMovie(CResRef("INTRO"), 0, 1);
}

// Stores a world point for the middle of the view; the change to a corner waits for
// DeferredViewCentreStep, which knows the port size. A later call within the same update replaces
// the point.
void CScreenWorld::SetDeferredViewCentre(const CPoint& centre) {
    m_deferredViewCentre = centre;
    m_bDeferredViewCentre = 1;
}

void CScreenWorld::DeferredViewCentreStep(const CGameArea* shownAtStart) {
    CVanGame* game = Game();
    if (m_bDeferredViewCentre == 0 || game == nullptr) return;
    // Cleared before the search, so a request whose area is no longer loaded is dropped and does
    // not move the view of another area later.
    m_bDeferredViewCentre = 0;
    // The area shown when the update began may have been unloaded since.
    for (CGameArea* area : game->m_gameAreas) {
        if (area == nullptr || area != shownAtStart) continue;
        CVantorix& view = area->m_cVantorix;
        const CRect& port = view.m_rectViewPort;
        // Goes from centre to top left corner: (500, 400) in an 800 by 600 port gives (100, 100).
        view.SetViewPosition(m_deferredViewCentre.x - port.Width() / 2, m_deferredViewCentre.y - port.Height() / 2, 1);
        return;
    }
}

// Ends a black screen within one call by resetting the fade and stepping it several times in a
// row. NUM_FADE_FRAMES belongs to the class and keeps the value 1 for later fades until something
// sets it again.
void CScreenWorld::BringScreenBack() {
    CVidMode* mode = g_pQuorin != nullptr ? g_pQuorin->GetVidMode() : nullptr;
    if (mode == nullptr) return;
    CVidMode::NUM_FADE_FRAMES = 1;
    mode->m_bFadeTo = 0;
    mode->m_nFade = 0;
    for (int step = 0; step < BRING_BACK_STEPS; ++step)
        CVantorix::StepFade();
}

// Keeps a script from leaving the player in front of a black screen. A fade value of zero counts
// as black; after BLACK_SCREEN_TICKS updates with the clock running the picture is brought back,
// and in a conversation at once. While the game is paused the count stands still.
void CScreenWorld::BlackScreenStep() {
    CVanGame* game = Game();
    CVidMode* mode = g_pQuorin != nullptr ? g_pQuorin->GetVidMode() : nullptr;
    if (game == nullptr || mode == nullptr) return;
    if (mode->m_nFade != 0) {
        m_nBlackScreenCountdown = 0;
        return;
    }
    const uint32_t input = game->m_cGameSave.m_inputMode;
    const bool conversation = input == CMachineStates::INPUT_MODE_LEAD || input == CMachineStates::INPUT_MODE_OTHER;
    const bool running = game->m_worldTimer.m_active != 0;
    // Zero means that the blackness is new. The first update already counts if the clock runs,
    // hence the start at one less than the full number.
    if (m_nBlackScreenCountdown == 0) {
        m_nBlackScreenCountdown = BLACK_SCREEN_TICKS;
        if (conversation) {
            m_nBlackScreenCountdown = BLACK_SCREEN_TICKS - 1;
            BringScreenBack();
        } else if (running) {
            m_nBlackScreenCountdown = BLACK_SCREEN_TICKS - 1;
        }
        return;
    }
    if (conversation) {
        --m_nBlackScreenCountdown;
        BringScreenBack();
    } else if (running && --m_nBlackScreenCountdown == 0) {
        BringScreenBack();
    }
}

void CScreenWorld::MultiplayerSynchStep() {
    if (g_pKorvanQuorin == nullptr || !g_pKorvanQuorin->IsMultiplayer() || !g_pKorvanQuorin->IsHosting()) return;
    CKorvanMessage& layer = g_pKorvanQuorin->m_cKorvanMessage;
    if (layer.m_bSynchActive != 1 || layer.m_bSynchSignalled != 0) return;
    // Polls and does not wait, so the host keeps updating until the signal is there.
    // m_bSynchSignalled then stops the polling, and the reply goes out at once only if
    // m_bSynchRequested is zero.
    if (layer.NonBlockingWaitForSignal(CKorvanMessage::SIGNAL_SERVER, CKorvanMessage::SIGNAL_MPSYNCH) != 1) return;
    layer.m_bSynchSignalled = 1;
    if (layer.m_bSynchRequested == 0) layer.MultiplayerSynchReply();
}

// Unloads an area, after writing it where that is needed, and returns true only if it was deleted.
// On false the area is still loaded and its pointer remains valid, unless it was in no slot to
// begin with.
bool CScreenWorld::DeleteArea(CGameArea* area) {
    CVanGame* game = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pObjectGame : nullptr;
    if (game == nullptr || area == nullptr) return false;
    int slot = 0;
    while (slot < CVanGame::MAX_AREAS && game->m_gameAreas[slot] != area)
        ++slot;
    const char* name = area->m_resRef.GetResRefStr();
    if (slot == CVanGame::MAX_AREAS) return false;
    if (game->GetVisibleArea() == area || game->m_pGameAreaMaster == area || area->m_nPartyCount != 0) {
        SDL_Log("Area %s not unloaded: it is shown, the master area or holds the party", name);
        return false;
    }
    // A client keeps no world of its own: its copy goes, and the host's comes when it is loaded
    // again.
    const bool client = g_pKorvanQuorin->IsMultiplayer() && !g_pKorvanQuorin->IsHosting();
    area->SortLists();
    // An area stored a moment ago (on leaving it, say) is as it was written.
    const bool freshlyStored =
        area->m_bStored != 0 && game->m_worldTimer.m_gameTime - area->m_nStoredTime <= STORE_AGAIN_TICKS;
    const bool neverWritten = (area->m_header.m_areaFlags & CAreaFileHeader::FLAG_NEVER_WRITTEN) != 0;
    // Marshal stands last, so it runs only when the other conditions call for writing. A failed
    // write keeps the area in memory, so the changes made in it are not lost.
    if (!client && !freshlyStored && !neverWritten && area->Marshal() == 0) {
        SDL_Log("Area %s not unloaded: it could not be written", name);
        return false;
    }
    // The slot is emptied before the delete, so code that walks the areas during destruction does
    // not meet a dying one.
    game->m_gameAreas[slot] = nullptr;
    delete area;
    return true;
}

void CScreenWorld::UpdateGroundItems() {
    CVanGame* game = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pObjectGame : nullptr;
    CGameSprite* leader = game != nullptr ? CGameSprite::FindByHandle(game->m_group.GetGroupLeader()) : nullptr;
    if (leader != nullptr) leader->UpdateVisibleGroundItems();
}

// Notes how long the protagonist has been in the gathering area. The first update there sets the
// flag with a count of 0 and later ones add one, so three updates in a row leave 2; leaving resets
// both.
void CScreenWorld::UpdatePartyGathering() {
    CVanGame* game = Game();
    CGameObject* protagonist = nullptr;
    const bool there = CQuorin::ENGINE_MODE == 1 && game != nullptr &&
                       CGameObjectArray::GetShare(game->GetProtagonist(), &protagonist) == CGameObjectArray::SUCCESS &&
                       protagonist != nullptr && protagonist->m_pArea != nullptr &&
                       protagonist->m_pArea->m_resRef == CResRef(GATHER_AREA);
    if (!there) {
        m_bGatherParty = 0;
        m_nGatherAttempts = 0;
        return;
    }
    if (m_bGatherParty != 0 && m_nGatherAttempts < INT32_MAX) ++m_nGatherAttempts;
    m_bGatherParty = 1;
}

void CScreenWorld::StartScroll(const CPoint& end, int16_t speed) {
    // Recorded even when no area is visible; in that case no view receives a destination or a
    // speed.
    m_scroll = CScroll{end, speed, 1};
    CVanGame* game = Game();
    CGameArea* area = game != nullptr ? game->GetVisibleArea() : nullptr;
    if (area == nullptr) return;
    // Script speeds count frames of a 24-frame second; the view steps once per frame.
    const int32_t scaled = speed > 0 ? speed * static_cast<int32_t>(CQuorin::TIMER_UPDATES_PER_SECOND) / 24 : speed;
    area->m_cVantorix.SetScrollDest(end);
    area->m_cVantorix.m_nScrollSpeed = static_cast<int16_t>(std::clamp<int32_t>(scaled, INT16_MIN, INT16_MAX));
}

bool CScreenWorld::HighlightEnabled() const {
    return m_bHighlightEnabled != 0 && g_pKorvanQuorin != nullptr && g_pKorvanQuorin->GetActiveEngine() == this;
}

void CScreenWorld::HideInterface() {
    if (InterfaceHidingEnabled() && !uiIsHidden()) uiSetHidden(true);
}

void CScreenWorld::UnhideInterface() {
    if (InterfaceHidingEnabled() && uiIsHidden()) uiSetHidden(false);
}

bool CScreenWorld::InterfaceHidingEnabled() {
    return g_pKorvanQuorin == nullptr || g_pKorvanQuorin->m_bInterfaceHiding != 0;
}

// Returns 1 only where the credits were made ready, in a single game or on the host. A client
// passes the request to the server and returns 0.
int CScreenWorld::ReadyEndCredits(uint8_t) {
    CKorvanQuorin* app = g_pKorvanQuorin;
    if (app == nullptr) return 0;
    if (app->IsMultiplayer() && !app->IsHosting()) {
        app->m_cKorvanMessage.SendMovieEndCreditsToServer();
        return 0;
    }
    if (CVanGame* game = app->m_pObjectGame) {
        int number = 1;
        for (int slot = 0; slot < game->m_nCharacters; ++slot) {
            const CGameSprite* member = game->GetPartyMember(slot);
            if (member == nullptr || (member->m_baseStats.m_flags & CCreatureFileHeader::FLAG_EXPORTABLE) == 0)
                continue;
            CString name;
            // The number advances only for members that are exported, so with slots 0 and 2
            // exportable the names are CHAR1 and CHAR2, without a gap.
            name.Format("CHAR%d", number++);
            game->CharacterExport(member->m_id, name, 0);
        }
    }
    if (app->IsMultiplayer()) app->m_cKorvanMessage.RequestClientSignal(CKorvanMessage::SIGNAL_END_GAME);
    m_bEndCredits = 1;
    return 1;
}

void CScreenWorld::OnQuickSaveButtonClick(int flag) {
    CVanGame* game = Game();
    if (game == nullptr) return;
    // The value -1 stands for no reason given. It stays so when saving is allowed but the area has
    // not settled, and the refusal is then shown with an empty text.
    uint32_t reason = static_cast<uint32_t>(-1);
    const bool allowed = game->CanSaveGame(reason, 0, 0, 1);
    const CGameArea* area = game->GetVisibleArea();
    // A save waits until the area shown has settled.
    if (!allowed || (area != nullptr && area->m_activationCountdown != 0)) {
        const CString why = reason != static_cast<uint32_t>(-1) ? CKorvanEngine::FetchString(reason) : CString();
        DisplayText(CString(), why, 0, REFUSAL_TEXT_COLOR, -1, 0, 0, 0);
        return;
    }
    game->m_saveGameName = game->GetSaveGameName(
        game->m_bExpansionCampaign != 0 ? CVanGame::SAVESLOT_QUICK_QMA : CVanGame::SAVESLOT_QUICK, 1);
    // On a failed save the method leaves without the confirmation text.
    if (!game->SaveGame(1, 0, 1, static_cast<uint8_t>(flag))) return;
    DisplayText(CString(), CKorvanEngine::FetchString(QUICK_SAVE_TEXT), 0, QUICK_SAVE_TEXT_COLOR, -1, 0, 0, 0);
    if (CGameArea* shown = game->GetVisibleArea()) shown->SetSoundEnvironment();
}

CString CScreenWorld::GetCurrentTimeString() const {
    const CVanGame* game = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pObjectGame : nullptr;
    CString text;
    CTimerWorld::GetCurrentTimeString(game != nullptr ? game->m_worldTimer.m_gameTime : 0, TIME_STRING_FORMAT, text);
    return text;
}

// Returns 1 at the first member who is neither dead nor gone and is active. An empty party gives
// 0, which is why PartyValidityStep checks the member count itself.
int CScreenWorld::CheckPartyValidity() const {
    const CVanGame* game = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pObjectGame : nullptr;
    if (game == nullptr) return 0;
    for (int slot = 0; slot < game->m_nCharacters; ++slot) {
        const CGameSprite* member = game->GetPartyMember(slot);
        if (member != nullptr && (member->m_generalState & (CGameSprite::STATE_DEAD | STATE_GONE)) == 0 &&
            member->m_active != 0)
            return 1;
    }
    return 0;
}

void CScreenWorld::EngineActivated() {
    CKorvanQuorin* app = g_pKorvanQuorin;
    CVanGame* game = app != nullptr ? app->m_pObjectGame : nullptr;
    if (game != nullptr) {
        // The banter settings are read again on each entry, so they follow the rule tables of the
        // game now loaded.
        INTERACTION_FREQUENCY = game->m_ruleTables.GetBanterFrequency();
        INTERACTION_PROBABILITY = game->m_ruleTables.GetBanterProbability();
        INTERACTION_REPLY_DELAY = game->m_ruleTables.GetBanterReplayDelay();
        INTERACTION_SPECIALPROBABILITY = game->m_ruleTables.GetBanterSpecialProbability();
    }
    if (game != nullptr && game->m_bGameLoaded) {
        app->m_bWorldActive = 1;
        game->WorldEngineActivated(app->GetVidMode());
        if (CVanCursor* cursor = app->m_pObjectCursor) {
            cursor->SetCursor(0, 1, -1);
            if (!game->InCutScene()) cursor->m_bVisible = 1;
        }
        // The tiles of the time of day a dawn or dusk movie announced while it played.
        if (CGameArea* area = game->GetVisibleArea()) {
            if (m_bPendingDuskMovie != 0) area->m_cVantorix.SetNight();
            if (m_bPendingDawnMovie != 0) {
                area->m_cVantorix.SetDay();
                area->m_cVantorix.SetDawn(128, 1);
            }
        }
        m_bPendingDuskMovie = 0;
        m_bPendingDawnMovie = 0;
        if (m_bHardPaused == 0 && m_nInterfaceHideCount > 0 &&
            (game->m_cGameSave.m_inputMode & INPUT_MODE_HIDE_INTERFACE) != 0) {
            --m_nInterfaceHideCount;
            HideInterface();
        }
        if (CSoundMixer* mixer = app->GetSoundMixer()) mixer->QuietMusic(0);
    }
    // A protagonist who died while another screen was shown ends the game here.
    CGameObject* protagonist = nullptr;
    // Skipped in a deathmatch and once the termination sequence is under way, so it is not started
    // a second time. The object type is checked before the cast because the handle could name
    // something other than a creature.
    if (game != nullptr && game->m_cGameSave.m_bDeathmatch == 0 && game->m_bTerminationSequence == 0 &&
        CGameObjectArray::GetShare(game->GetProtagonist(), &protagonist) == CGameObjectArray::SUCCESS &&
        protagonist != nullptr && protagonist->GetObjectType() == CGameObject::TYPE_SPRITE &&
        (static_cast<CGameSprite*>(protagonist)->m_generalState & CGameSprite::STATE_DEAD) != 0)
        game->ReadyCharacterTerminationSequence();
    // The world's menus, where an interface is loaded.
    if (lua_State* L = g_lua; L != nullptr && menuCount > 0) {
        CallWorldLuaGlobal(L, "pushSidebars");
        uiPush(MENU_TEXTFLASH);
        uiPush(MENU_ACTIONBAR);
        RunWorldLuaChunk(L, "Vantorix_SetBackground(nil)", 0);
        // A conversation or the death screen shown before comes back.
        if (m_bDialogMenuActive != 0) ActivateDialogMenu();
        // A client does not get the death menu back from here; only a single game or the host
        // does.
        if (m_bDeathOpen != 0 && (app == nullptr || !app->IsMultiplayer() || app->IsHosting()) &&
            !uiIsMenuOnStack(CString(MENU_DEATH)))
            uiPush(MENU_DEATH);
    }
    m_bMiddleDrag = 0;
    m_bMiddleDragMoved = 0;
    m_nTouchTutorialCount = 0;
    // Back from the world map the view has the zoom it had before the area map zoomed out.
    if (app != nullptr && m_pLastEngine != nullptr && m_pLastEngine == app->GetEngineWorldMap()) {
        // A zoom still under way is dropped first, as it would go on changing the zoom restored
        // below. A saved zoom of zero means that none was stored.
        m_zoomTween = CZoomTween();
        CGameArea* area = game != nullptr ? game->GetVisibleArea() : nullptr;
        if (area != nullptr && m_fSavedZoom > 0.0f) area->m_cVantorix.SetZoom(m_fSavedZoom);
    }
}

void CScreenWorld::EngineDeactivated() {
    uiKillCapture();
    // The release of a held key may reach another screen, so both keys are taken as up from here
    // on.
    m_bShiftKeyDown = 0;
    m_bCtrlKeyDown = 0;
    CKorvanQuorin* app = g_pKorvanQuorin;
    CVanGame* game = app != nullptr ? app->m_pObjectGame : nullptr;
    if (game != nullptr && game->m_bGameLoaded) {
        // The world waits for the player while another screen is shown (a session's goes on).
        if (m_bPaused == 0 && !app->IsMultiplayer()) game->m_worldTimer.StopTime();
        game->WorldEngineDeactivated();
        app->m_bWorldActive = 0;
        if (CQuorin::ENGINE_MODE == 1)
            if (CSoundMixer* mixer = app->GetSoundMixer()) mixer->QuietMusic(1);
    }
    if (lua_State* L = g_lua) CallWorldLuaGlobal(L, "popSidebars");
    // Only the menu goes; m_bDeathOpen stays set, and EngineActivated uses it to bring the death
    // screen back.
    if (m_bDeathOpen != 0) uiPop(MENU_DEATH);
    if (m_bCommandOpen != 0) StopCommand();
    if (m_bPickPartyOpen != 0) StopPickParty();
    // The panel's menu goes below: a panel left open with no menu would keep Escape from the
    // world on the way back, and its later close would show a second action bar.
    StopContainer();
    if (uiIsMenuOnStack(CString("HELP"))) OnHelpButtonClick();
    uiPop(MENU_TEXTFLASH);
    uiPop(MENU_ACTIONBAR);
    uiPop(MENU_CONTAINER);
}

void CScreenWorld::OnRestButtonClick() {
    CVanGame* game = Game();
    if (game == nullptr) return;
    uint32_t reason = static_cast<uint32_t>(-1);
    // CanRestParty receives reason by reference, and on a refusal its text is shown to the player.
    if (game->CanRestParty(reason, 0) != 0) {
        game->RestParty(255, 1, 0, 1, 0);
        return;
    }
    DisplayText(CString(), CKorvanEngine::FetchString(reason), WHITE, REFUSAL_TEXT_COLOR, -1, 0, 0, 0);
}

// Resets the screen's own state first, so that happens even without a Lua state. The Lua globals
// behind the message box, the journal, the text flashes and the conversation are then emptied, so
// the next game does not show the old one's text.
void CScreenWorld::EngineGameUninit() {
    // A session that ended before its new game faded in leaves no black screen to the next game.
    m_bNewGameHold = 0;
    EndGameState();
    lua_State* L = g_lua;
    if (L == nullptr) return;
    lua_pushliteral(L, "");
    lua_setglobal(L, "worldMessageBoxText");
    lua_pushinteger(L, 0);
    lua_setglobal(L, "worldMessageBoxLength");
    lua_pushinteger(L, 0);
    lua_setglobal(L, "showJournal");
    lua_newtable(L);
    lua_setglobal(L, "textflashes");
    lua_pushliteral(L, "");
    lua_setglobal(L, "worldNPCDialogText");
    lua_newtable(L);
    lua_setglobal(L, "worldPlayerDialogChoices");
    RunWorldLuaChunk(L, "Vantorix_SetBackground('BACKGROUND')", 0);
}

// Puts the members tied to a running game back to their idle values. A new member that holds an
// object id, an area or a countdown needs a line here too, or it carries over into the next game.
void CScreenWorld::EndGameState() {
    // The conversation: its object, its lines, its talkers and the countdown after it (which
    // refuses a save), and its menu.
    SetCurrentDialog(nullptr, -1);
    // Replaced after the current dialogue was set to null, so the screen does not go on treating
    // the destroyed object as the current one.
    m_pDialog = std::make_unique<CGameDialogSprite>();
    m_bDialogMenuActive = 0;
    m_bFirstParagraph = 0;
    m_bLeadingDialog = 0;
    m_bDialogNoPause = 0;
    m_bPausedForDialog = 0;
    m_bPausedForDialogElsewhere = 0;
    m_bDialogStepped = 0;
    m_bPlayerInitiatedDialog = 0;
    m_nDialogExtraValue = 0;
    m_nChosenReply = -1;
    m_bPendingDialogLine = 0;
    m_nEchoedReply = -1;
    m_dialogPortrait = CResRef();
    m_dialogAreaResRef = CResRef();
    m_lTalkers.clear();
    m_lDialogLines.clear();
    // A leftover count here, like a leftover m_nCutSceneDeadZone below, would also hold up the
    // unloading of areas in AreaKeepAliveStep.
    m_nPostDialogCountdown = 0;
    uiPop(MENU_DIALOG);
    // The panels and what they were scrolled to: an open container panel would keep the world's
    // keys from the next game.
    m_bContainerPanelOpen = 0;
    m_nTopContainerRow = 0;
    m_nTopGroupRow = 0;
    m_bInControlOfStore = 0;
    m_bStoreIsShop = 0;
    // Object ids and area pointers of the game that ended.
    m_storedGroup.clear();
    m_pickPartyIds.clear();
    // In these id members -1 means none.
    m_nPickPartySelectedId = -1;
    m_nPendingInteraction = -1;
    m_nLastInteractionInitiator = -1;
    m_nLastAmbianceSpeaker = -1;
    m_interactionType.Empty();
    m_nInteractionState = 0;
    m_nInteractionDelay = 0;
    m_bInteractionForced = 0;
    m_lFloatingText.clear();
    // The cut scene, the scripts' holds and looks, the view's scroll, zoom and drag.
    m_nCutSceneCounter = 0;
    m_nCutSceneDeadZone = 0;
    m_nCutSceneHideCount = 0;
    m_nBanterBlockTime = 0;
    m_bBanterBlockFlag = 0;
    m_nStateOverrideTime = 0;
    m_bStateOverrideFlag = 0;
    m_nTerminationValue = 0;
    m_bGatherParty = 0;
    m_nGatherAttempts = 0;
    m_bHighlightEnabled = 0;
    m_nHighlightCountdown = 0;
    m_nToolTipState = 0;
    m_scroll = CScroll();
    m_zoomTween = CZoomTween();
    // EngineActivated restores only a zoom above zero, so this keeps the old game's zoom from
    // reaching the next one.
    m_fSavedZoom = 0.0f;
    m_bDeferredViewCentre = 0;
    // AsynchronousUpdate applies the automatic pause only while this is zero, so a value left over
    // would hold it off in the next game.
    m_nBlackScreenCountdown = 0;
    m_nKeyRepeatCountdown = 0;
    m_bMiddleDrag = 0;
    m_bMiddleDragMoved = 0;
    m_storedTouchEvent = SDL_Event{};
}
