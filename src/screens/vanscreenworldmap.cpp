#include "screens/vanscreenworldmap.h"

#include <SDL.h>

#include <cstdlib>

#include "app/ccachestatus.h"
#include "app/ckorvanquorin.h"
#include "area/cgamearea.h"
#include "area/cpathsearch.h"
#include "audio/QuSoundMixer.h"
#include "creature/objcreature.h"
#include "game/vangame.h"
#include "net/QuNetwork.h"
#include "net/ckorvanmessage.h"
#include "net/cmessagecreature.h"
#include "screens/vanscreenworld.h"

CScreenWorldMap::CScreenWorldMap() {}

CScreenWorldMap::~CScreenWorldMap() {}

void CScreenWorldMap::StartWorldMap(int mode, int direction, uint8_t flag) {
    m_nStartMode = mode;
    m_nStartDirection = direction;
    m_bStartFlag = flag;
    m_bStarted = 1;
    CVanGame* game = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pObjectGame : nullptr;
    if (game == nullptr) return;
    m_nLinkPosition = game->m_nCurrentWorldMapLink;
    m_currentArea = game->m_currentWorldMapArea;
    if (mode != 1 || m_nLinkPosition != -1) return;
    CWorldMap& map = game->m_worldMap;
    switch (direction) {
    case LEAVE_SOUTH:
        map.LeaveAreaSouth(0, m_currentArea);
        break;
    case LEAVE_WEST:
        map.LeaveAreaWest(0, m_currentArea);
        break;
    case LEAVE_NORTH:
        map.LeaveAreaNorth(0, m_currentArea);
        break;
    case LEAVE_EAST:
        map.LeaveAreaEast(0, m_currentArea);
        break;
    default:
        break;
    }
}

void CScreenWorldMap::StopWorldMap(uint8_t travelled) {
    const bool opener = m_bStarted != 0 && m_bStartFlag != 0;
    m_bStarted = 0;
    if (travelled != 0 || !opener || g_pKorvanQuorin == nullptr || !g_pKorvanQuorin->IsMultiplayer()) return;
    // The player who opened the map closed it: the others close theirs.
    CKorvanMessage& messages = g_pKorvanQuorin->m_cKorvanMessage;
    if (g_pKorvanQuorin->IsHosting())
        messages.SendMapWorldAnnounceStatus(0, 0, 0);
    else
        messages.SendMapWorldCancelRequestToServer();
}

void CScreenWorldMap::OnAreaMouseClick(const CString& area, const CString& entry, int16_t entryDirection,
                                       uint8_t encounter, uint32_t travelTime) {
    CVanGame* game = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pObjectGame : nullptr;
    if (game == nullptr || m_bStarted == 0 || m_bStartFlag == 0) return;
    CKorvanMessage& messages = g_pKorvanQuorin->m_cKorvanMessage;
    if (g_pKorvanQuorin->IsMultiplayer() && !g_pKorvanQuorin->IsHosting()) {
        // The host saves and travels, and tells this machine where the party arrives.
        messages.SendMapWorldAnnounceAreaRequest(area, static_cast<uint32_t>(game->m_nCurrentWorldMapLink), entry,
                                                 entryDirection, encounter, travelTime);
        return;
    }
    game->m_saveGameName = game->GetSaveGameName(
        game->m_bExpansionCampaign != 0 ? CVanGame::SAVESLOT_AUTO_QMA : CVanGame::SAVESLOT_AUTO, 1);
    game->SaveGame(1, 0, 1, 0);
    game->m_currentWorldMapArea = CResRef(area);
    EnterArea(area, entry, entryDirection, encounter, travelTime);
    StopWorldMap(1);
    if (CScreenWorld* world = g_pKorvanQuorin->GetEngineWorld()) g_pKorvanQuorin->SelectEngine(world);
    if (encounter == 1) ShowEncounter();
}

namespace {

// Where the party arrives without a named entry point: the middle of the side the entry
// direction names (0 south, 4 west, 8 north, 12 east), else the middle of the area.
CPoint EdgeOfArrival(const CGameArea& area, int16_t direction) {
    const int32_t width = area.m_searchBitmap.m_size.cx * CPathSearch::GRID_SQUARE_SIZEX;
    const int32_t height = area.m_searchBitmap.m_size.cy * CPathSearch::GRID_SQUARE_SIZEY;
    constexpr int32_t INSET = 2 * CPathSearch::GRID_SQUARE_SIZEX;
    switch (direction) {
    case CScreenWorldMap::LEAVE_SOUTH:
        return CPoint(width / 2, height - INSET);
    case CScreenWorldMap::LEAVE_WEST:
        return CPoint(INSET, height / 2);
    case CScreenWorldMap::LEAVE_NORTH:
        return CPoint(width / 2, INSET);
    case CScreenWorldMap::LEAVE_EAST:
        return CPoint(width - INSET, height / 2);
    default:
        return CPoint(width / 2, height / 2);
    }
}

constexpr unsigned long WORLDMAP_NO_SOUND_AREA = static_cast<unsigned long>(-1);

} // namespace

void CScreenWorldMap::EnterArea(const CString& area, const CString& entry, int16_t entryDirection, uint8_t encounter,
                                uint32_t travelTime) {
    CVanGame* game = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pObjectGame : nullptr;
    if (game == nullptr) return;
    CKorvanQuorin& app = *g_pKorvanQuorin;
    const bool session = app.IsMultiplayer();
    const bool client = session && !app.IsHosting();
    if (session && !client) {
        app.m_cKorvanMessage.SendMapWorldAnnounceArea(area, static_cast<uint32_t>(game->m_nCurrentWorldMapLink), entry,
                                                      entryDirection, encounter, travelTime);
        ServeDemandsBeforeLoading();
    }
    CScreenWorld* world = app.GetEngineWorld();
    CSoundMixer* mixer = app.GetSoundMixer();
    if (mixer != nullptr) mixer->SetActiveArea(WORLDMAP_NO_SOUND_AREA);
    if (world != nullptr) world->m_weather.OnAreaChange(1);
    // The clock is the host's: a client hears the time from it.
    if (!client && travelTime != 0) game->m_worldTimer.AddCurrentTime(travelTime);
    game->m_loadingScreen = static_cast<uint8_t>(rand() % CCacheStatus::NUM_RANDOM_SCREENS);
    CGameArea* target = game->LoadArea(area, game->m_loadingScreen, 0, 0);
    if (target == nullptr) {
        SDL_Log("World-map travel to %s failed: the area does not load", static_cast<const char*>(area));
        if (session && !client) RestoreJoining();
        if (world != nullptr) world->m_weather.OnAreaChange(0);
        return;
    }
    CPoint point;
    int16_t facing = 0;
    if (entry.IsEmpty() || target->GetEntryPoint(entry, point, facing) == 0) {
        point = EdgeOfArrival(*target, entryDirection);
        facing = static_cast<int16_t>(entryDirection >= 0 ? entryDirection & 0xF : 0);
    }
    int32_t first = -1;
    for (int slot = 0; slot < CVanGame::MAX_PARTY; ++slot) {
        const int32_t id = game->GetCharacterSlot(slot);
        CGameSprite* member = id != -1 ? CGameSprite::FindByHandle(id) : nullptr;
        // In a session every machine moves its own; the others' updates follow.
        if (member == nullptr || (session && member->m_remotePlayerID != app.m_cNetwork.m_idLocalPlayer)) continue;
        CGameArea* old = member->m_pArea;
        if (!client && old != nullptr && old != target) game->StoreAreaOnLeaving(old);
        member->PlaceInArea(target, point, facing);
        if (first == -1) first = id;
        if (!(member->m_pos == CPoint(-1, -1) && member->m_pArea == nullptr))
            app.m_cMessageHandler.AddMessage(new CMessageSpriteUpdate(member, id, id), 0);
    }
    if (session) {
        ReportArrival();
        if (client) {
            WaitForPartyArrival(area);
        } else {
            WaitForClientsArrival(area, point);
            MoveUncontrolledCharacters(area, point);
        }
    }
    game->m_worldMap.EnterArea(0, CResRef(area));
    game->m_currentWorldMapArea = CResRef(area);
    if (first != -1) {
        const CRect& port = target->m_cVantorix.m_rectViewPort;
        target->m_cVantorix.SetViewPosition(point.x - port.Width() / 2, point.y - port.Height() / 2, 1);
        game->UnselectAll();
        game->SelectCharacter(first, 0);
        game->SelectToolbar();
    }
    if (mixer != nullptr) mixer->SetActiveArea(target->SoundKey());
    if (world != nullptr) world->m_weather.OnAreaChange(0);
    if (session) app.m_cNetwork.NetworkLog("World-map travel to %s complete", static_cast<const char*>(area));
}

void CScreenWorldMap::ShowEncounter() {
    if (g_pKorvanQuorin == nullptr) return;
    STR_RES text;
    g_pKorvanQuorin->m_cTlkTable.Fetch(CKorvanMessage::STRREF_TRAVEL_ENCOUNTER, text, 0);
    if (CScreenWorld* world = g_pKorvanQuorin->GetEngineWorld()) world->DisplayText(CString(), text.szText, 0, 0);
    CSound& sound = text.cSound;
    if (sound.GetResRef().IsValid() && sound.GetRes() != nullptr) {
        if (sound.GetLooping() == 0) sound.SetFireForget(1);
        sound.SetChannel(SOUND_CHANNEL_ENCOUNTER, 0);
        sound.Play(0);
    }
}
