// The actions on what the player sees and hears of an area: its songs, the weather of the
// master area, the shaking and zoom of the view, the cut-scene modes that hold the input, the
// text screens between chapters, the ground piles scripts carry away, and the way back to the
// start screen. What every machine must see travels as a message.
#include "object/cgameaibase.h"

#include "app/ckorvanquorin.h"
#include "area/cgamearea.h"
#include "audio/QuSoundMixer.h"
#include "game/vangame.h"
#include "net/QuNetwork.h"
#include "net/cmessageworld.h"
#include "screens/vanscreenstart.h"
#include "screens/vanscreenworld.h"

namespace {

constexpr int16_t BATTLE_SLOT = 3;
constexpr uint32_t TRANSITION_FADE = 3;
// Action 344: rain at the medium level, untinted, without lightning.
constexpr uint16_t RAIN_LEVEL_MEDIUM = 8;
constexpr uint32_t NO_TINT = 0xFFFFFF;

} // namespace

// The two numbers are handed over in reverse: m_int2 is the message's first argument and m_int1
// its second, cut to its low byte, so 259 arrives as 3. Like the other actions here it returns
// ACTION_DONE in every case.
int16_t CGameAIBase::StartMusic() {
    Post(new CMessageStartSong(static_cast<uint32_t>(m_curAction.m_int2),
                               static_cast<uint8_t>(m_curAction.m_int1 & 0xFF), m_id, m_id));
    return ACTION_DONE;
}

int16_t CGameAIBase::StartBattleMusic() {
    if (m_pArea != nullptr) m_pArea->PlaySong(BATTLE_SLOT, TRANSITION_FADE, 1);
    return ACTION_DONE;
}

int16_t CGameAIBase::SetAreaMusic() {
    // Without an area the message is still posted, with an empty area name.
    const CString name = m_pArea != nullptr ? m_pArea->m_resRef.GetResRefStr() : CString();
    Post(new CMessageSetMusic(name, static_cast<uint8_t>(m_curAction.m_int1 & 0xFF),
                              static_cast<uint8_t>(m_curAction.m_int2 & 0xFF), m_id, m_id));
    return ACTION_DONE;
}

// Plays on this machine's mixer directly instead of posting a message. The song number is cut to
// 16 bits and read as signed, so 65535 becomes -1.
int16_t CGameAIBase::PlayScriptSong() {
    const int16_t song = static_cast<int16_t>(m_curAction.m_int1 & 0xFFFF);
    if (g_pKorvanQuorin != nullptr) {
        if (CSoundMixer* mixer = g_pKorvanQuorin->GetSoundMixer()) mixer->StartSong(song, TRANSITION_FADE, 0);
    }
    // The area's own music step leaves the script's song alone.
    CVanGame* game = Game();
    // The flags go to the area on view, which need not be the m_pArea of the object running the
    // script.
    if (CGameArea* visible = game != nullptr ? game->GetVisibleArea() : nullptr) {
        visible->m_bSongStarted = 1;
        visible->m_songDelay = 0;
    }
    return ACTION_DONE;
}

int16_t CGameAIBase::SetWeather() {
    CVanGame* game = Game();
    CScreenWorld* world = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pEngineWorld : nullptr;
    if (game == nullptr || world == nullptr) return ACTION_DONE;
    CGameArea* master = game->m_pGameAreaMaster;
    const uint32_t now = game->m_worldTimer.m_gameTime;
    if (m_curAction.m_actionId == CAIAction::WEATHER) {
        world->m_weather.SetCurrentWeather(master, now, static_cast<uint8_t>(m_curAction.m_int1 & 0xFF));
        return ACTION_DONE;
    }
    world->m_weather.SetCurrentWeather(master, now, CWeather::KIND_RAIN);
    // Set after SetCurrentWeather, so that whatever level that call chooses cannot replace the
    // fixed one. The master area's view is then given the same kind and level.
    world->m_weather.m_nWeatherLevel = RAIN_LEVEL_MEDIUM;
    if (master != nullptr) master->m_cVantorix.SetCurrentWeather(NO_TINT, CWeather::KIND_RAIN, RAIN_LEVEL_MEDIUM, 0);
    return ACTION_DONE;
}

int16_t CGameAIBase::ScreenShake() {
    // The strength keeps 16 bits, but x and y are cut to a signed byte: 100 stays 100, while 200
    // becomes -56.
    Post(new CMessageScreenShake(static_cast<uint16_t>(m_curAction.m_int1 & 0xFFFF),
                                 static_cast<int8_t>(m_curAction.m_point.x & 0xFF),
                                 static_cast<int8_t>(m_curAction.m_point.y & 0xFF), 1, m_id, m_id));
    return ACTION_DONE;
}

int16_t CGameAIBase::ZoomView() {
    if (m_pArea == nullptr) return ACTION_DONE;
    CVantorix& view = m_pArea->m_cVantorix;
    switch (m_curAction.m_actionId) {
    case 463:
        view.SetZoomViewport(m_curAction.m_point.x, m_curAction.m_point.y);
        break;
    case 464:
        view.StoreZoom();
        break;
    // Reached by 465, the remaining id the dispatch sends here.
    default:
        view.RestoreZoom();
        break;
    }
    return ACTION_DONE;
}

int16_t CGameAIBase::CutSceneMode() {
    CVanGame* game = Game();
    switch (m_curAction.m_actionId) {
    case CAIAction::STARTCUTSCENEMODE:
        // Cleared before the message goes out, so a break left over from an earlier cut scene does
        // not carry into the new one.
        if (game != nullptr) game->m_bCutSceneBreak = 0;
        Post(new CMessageCutSceneModeStatus(1, m_id, m_id));
        break;
    case CAIAction::ENDCUTSCENEMODE:
        // Zoom is switched back on directly and only for the area on view; the end of the mode
        // itself travels as a message.
        if (CGameArea* visible = game != nullptr ? game->GetVisibleArea() : nullptr)
            visible->m_cVantorix.SetZoomEnabled(1);
        Post(new CMessageCutSceneModeStatus(0, m_id, m_id));
        break;
    default:
        Post(new CMessageCutSceneLite(static_cast<uint8_t>(m_curAction.m_int1 & 0xFF), m_id, m_id));
        break;
    }
    return ACTION_DONE;
}

int16_t CGameAIBase::StartTextScreen() {
    const CResRef name(m_curAction.m_string1);
    // A client in a multiplayer game only asks the server and leaves its own pending screen
    // untouched. The host and a single player go on and set it themselves.
    if (g_pKorvanQuorin != nullptr && g_pKorvanQuorin->IsMultiplayer() && !g_pKorvanQuorin->IsHosting()) {
        g_pKorvanQuorin->m_cKorvanMessage.SendTextScreenRequestToServer(name);
        return ACTION_DONE;
    }
    CVanGame* game = Game();
    // The chapter screen shows it when it takes over; an empty name shows nothing.
    if (game != nullptr && name.IsValid()) game->m_pendingTextScreen = name;
    return ACTION_DONE;
}

int16_t CGameAIBase::GroundPiles() {
    if (m_pArea == nullptr) return ACTION_DONE;
    // 264 copies the piles to the area named by m_string1 at the given point; the other id, 365,
    // deletes them. Neither does the other's part, so a script that moves piles needs the copy
    // first.
    if (m_curAction.m_actionId == 264) {
        m_pArea->CopyGroundPilesTo(m_curAction.m_string1, m_curAction.m_point);
    } else {
        m_pArea->DeleteGroundPiles();
    }
    return ACTION_DONE;
}

int16_t CGameAIBase::GoToStartScreen() {
    if (g_pKorvanQuorin == nullptr) return ACTION_DONE;
    CScreenStart* start = g_pKorvanQuorin->GetEngineStart();
    // 309 only asks for the splash. The other id, 325, closes a multiplayer session first and then
    // sets the start screen's state.
    if (m_curAction.m_actionId == 309) {
        if (start != nullptr) start->m_bStartSplash = 1;
    } else {
        if (g_pKorvanQuorin->IsMultiplayer()) {
            CNetwork& network = g_pKorvanQuorin->m_cNetwork;
            network.NetworkLog("Handling GoToStartScreen() scripted action - leaving multiplayer");
            network.CloseSession(1);
        }
        if (start != nullptr) start->m_nEngineState = 3;
    }
    // Comes last, so the start screen's flags are already set when it is selected.
    if (start != nullptr) g_pKorvanQuorin->SelectEngine(start);
    return ACTION_DONE;
}

int16_t CGameAIBase::SetAreaScript() {
    Post(new CMessageSetAreaScript(CResRef(m_curAction.m_string1), static_cast<int16_t>(m_curAction.m_int1 & 0xFFFF),
                                   m_id, m_id));
    return ACTION_DONE;
}

int16_t CGameAIBase::HideInterface() {
    CScreenWorld* world = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pEngineWorld : nullptr;
    if (world == nullptr) return ACTION_DONE;
    // 286 hides the interface and any other id, here 287, brings it back.
    if (m_curAction.m_actionId == 286) {
        world->HideInterface();
    } else {
        world->UnhideInterface();
    }
    return ACTION_DONE;
}
