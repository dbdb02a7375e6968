// Moving creatures between areas for the whole session: the loading screen's picture, the area
// written back as it is left, and a scripted move carried out on every machine of a session.
#include <SDL.h>

#include <cstdlib>

#include "app/ccachestatus.h"
#include "app/ckorvanquorin.h"
#include "area/cgamearea.h"
#include "area/cgametrigger.h"
#include "area/cpathsearch.h"
#include "audio/QuSoundMixer.h"
#include "creature/objcreature.h"
#include "game/careatransitionwait.h"
#include "game/vangame.h"
#include "net/QuNetwork.h"
#include "net/ckorvanmessage.h"
#include "net/cmessagecreature.h"
#include "object/cgameobjectarray.h"
#include "screens/vanscreenmap.h"
#include "screens/vanscreenworld.h"

namespace {

// The sound mixer's active area while none is.
constexpr unsigned long NO_SOUND_AREA = static_cast<unsigned long>(-1);
// A transition's progress: the area's load and as much again for the caches it fills.
constexpr int32_t PROGRESSBAR_TRANSITION = static_cast<int32_t>(2 * CVanGame::PROGRESSBAR_AREA_ADDITIONAL);
// By name the host saves the game as well.
constexpr int32_t PROGRESSBAR_NAME_HOST =
    static_cast<int32_t>(CVanGame::PROGRESSBAR_LOAD_AREA + CVanGame::PROGRESSBAR_AREA_ADDITIONAL);

} // namespace

void CVanGame::ChooseLoadingScreen(const CResRef& picture) {
    if (picture.IsValid()) {
        m_loadingScreen = PARCHMENT_SPECIFIED;
        m_leaveAreaLuaResRef = picture;
    } else {
        m_loadingScreen = static_cast<uint8_t>(rand() % CCacheStatus::NUM_RANDOM_SCREENS);
    }
}

bool CVanGame::StoreAreaOnLeaving(CGameArea* area) {
    if (area == nullptr || area->m_bStored != 0) return false;
    if ((area->m_header.m_areaFlags & CAreaFileHeader::FLAG_NEVER_WRITTEN) != 0) return false;
    if (g_pQuorin != nullptr && g_pQuorin->IsMultiplayer() && !g_pQuorin->IsHosting()) return false;
    if (area->Marshal() == 0) return false;
    area->m_bStored = 1;
    area->m_nStoredTime = m_worldTimer.m_gameTime;
    return true;
}

void CVanGame::LeaveAreaLuaMultiplayer(int creatureId, CPoint destination, int16_t facing, const CString& areaName,
                                       const CString& picture) {
    if (g_pQuorin == nullptr || !g_pQuorin->IsMultiplayer() || g_pKorvanQuorin == nullptr) return;
    CNetwork& network = g_pQuorin->m_cNetwork;
    network.NetworkLog("Starting area transition (lua)...");
    CKorvanQuorin& app = *g_pKorvanQuorin;
    if (app.GetActiveEngine() != nullptr && app.GetActiveEngine() == app.GetEngineMap() &&
        app.GetEngineWorld() != nullptr)
        app.SelectEngine(app.GetEngineWorld());
    CSoundMixer* mixer = app.GetSoundMixer();
    CScreenWorld* world = app.GetEngineWorld();
    if (mixer != nullptr) mixer->SetActiveArea(NO_SOUND_AREA);
    if (world != nullptr) world->m_weather.OnAreaChange(1);
    // The scripted move starts the sound system afresh; the song and the environment carry over.
    app.UninitSound();
    app.InitSound();
    const bool host = g_pQuorin->IsHosting();
    if (host) app.m_cKorvanMessage.SendLeaveAreaLuaAnnouncement(creatureId, destination, facing, areaName, picture);
    ChooseLoadingScreen(CResRef(picture));
    CProgressBar& bar = app.m_cProgressBar;
    bar.m_nActionProgress = 0;
    bar.m_nActionTarget = PROGRESSBAR_TRANSITION;
    bar.m_bShown = 1;
    CAreaTransitionWait wait("lua", areaName, nullptr, false);
    // Host: the clients demand the area while it answers, before it loads it itself.
    if (host) wait.ServeDemandsBeforeLoading();
    // A named picture is shown by its name; else the load picks one of the random ones.
    CGameArea* area = LoadArea(areaName, m_loadingScreen == PARCHMENT_SPECIFIED ? PARCHMENT_SPECIFIED : 255, 0, 1);
    if (area == nullptr) {
        bar.m_bShown = 0;
        // The clients hear of the end all the same: they would wait for ever.
        if (host) wait.AbandonAsHost();
        return;
    }
    CGameSprite* creature = CGameSprite::FindByHandle(creatureId);
    // Another machine's creature is moved there; its update arrives from it.
    if (creature != nullptr && creature->m_remotePlayerID == network.m_idLocalPlayer) {
        CGameArea* old = creature->m_pArea;
        if (host) StoreAreaOnLeaving(old);
        creature->PlaceInArea(area, destination, facing);
        m_worldMap.EnableArea(0, CResRef(areaName), 1);
        if (creature->m_pArea != nullptr) {
            const CRect& port = area->m_cVantorix.m_rectViewPort;
            area->m_cVantorix.SetViewPosition(creature->m_pos.x - port.Width() / 2,
                                              creature->m_pos.y - port.Height() / 2, 1);
        }
        SelectCharacter(creatureId, 0);
        SelectToolbar();
        if (!(creature->m_pos == CPoint(-1, -1) && creature->m_pArea == nullptr))
            app.m_cMessageHandler.AddMessage(new CMessageSpriteUpdate(creature, creatureId, creatureId), 0);
    }
    wait.ReportArrival();
    if (host)
        wait.WaitForClients(destination);
    else
        wait.WaitForCompletion();
    bar.m_nActionProgress = bar.m_nActionTarget;
    bar.m_bTimeoutActive = 0;
    bar.m_bShown = 0;
    CGameArea* visible = GetVisibleArea();
    if (mixer != nullptr) mixer->SetActiveArea(visible != nullptr ? visible->SoundKey() : NO_SOUND_AREA);
    if (world != nullptr) world->m_weather.OnAreaChange(0);
}

void CVanGame::LeaveAreaNameMultiplayer(int creatureId, int regionId, const CString& areaName) {
    if (g_pQuorin == nullptr || !g_pQuorin->IsMultiplayer() || g_pKorvanQuorin == nullptr) return;
    CGameObject* object = nullptr;
    if (CGameObjectArray::GetShare(regionId, &object) != CGameObjectArray::SUCCESS || object == nullptr ||
        object->GetObjectType() != CGameObject::TYPE_TRIGGER) {
        SDL_Log("Travel to %s not carried out: the travel region %d is not known here",
                static_cast<const char*>(areaName), regionId);
        return;
    }
    CGameTrigger* region = static_cast<CGameTrigger*>(object);
    CNetwork& network = g_pQuorin->m_cNetwork;
    network.NetworkLog("Starting area transition (name)...");
    const bool host = g_pQuorin->IsHosting();
    if (host) {
        // The automatic save comes first: once the move is announced the clients wait in it and
        // no longer answer the save's signal.
        m_saveGameName = GetSaveGameName(m_bExpansionCampaign != 0 ? SAVESLOT_AUTO_QMA : SAVESLOT_AUTO, 1);
        SaveGame(1, 0, 1, 0);
        g_pKorvanQuorin->m_cKorvanMessage.SendLeaveAreaNameAnnouncement(creatureId, regionId, areaName);
    }
    const CString destination = region->m_newArea.GetResRefStr();
    CAreaTransitionWait wait("name", destination, "named");
    CGameSprite* leader = CGameSprite::FindByHandle(creatureId);
    for (int slot = 0; leader == nullptr && slot < MAX_PARTY; ++slot)
        leader = CGameSprite::FindByHandle(GetCharacterSlot(slot));
    if (leader == nullptr) {
        // The clients hear of the end all the same: they would wait for ever.
        if (host) wait.AbandonAsHost();
        return;
    }
    // Host: the clients demand the destination while it answers, before it loads it itself.
    if (host) wait.ServeDemandsBeforeLoading();
    const CString entryName = region->m_newEntryPoint;
    if (leader->CarryPartyThroughRegion(*region, regionId, true) == CGameAIBase::ACTION_ERROR) {
        if (host) wait.AbandonAsHost();
        return;
    }
    // The stragglers' entrance is the corner of the entrance's cell.
    CPoint entry;
    int16_t facing = 0;
    CGameArea* area = GetArea(destination);
    if (area != nullptr && area->GetEntryPoint(entryName, entry, facing) != 0)
        entry = CPoint(entry.x / CPathSearch::GRID_SQUARE_SIZEX * CPathSearch::GRID_SQUARE_SIZEX,
                       entry.y / CPathSearch::GRID_SQUARE_SIZEY * CPathSearch::GRID_SQUARE_SIZEY);
    CProgressBar& bar = g_pKorvanQuorin->m_cProgressBar;
    bar.m_nActionTarget = host ? PROGRESSBAR_NAME_HOST : PROGRESSBAR_TRANSITION;
    wait.ReportArrival();
    if (host)
        wait.WaitForClients(entry);
    else
        wait.WaitForParty();
    bar.m_bTimeoutActive = 0;
    bar.m_bShown = 0;
    // Whoever controlled them, the characters still elsewhere come along.
    if (host) wait.SweepStragglers(entry);
}
