// The party leaving an area: gathering at an exit of the edge before the world map opens, and
// gathering at a travel region, after which every traveller is carried to the region's entry
// point of the next area, in formation, with the automatic save, the loading screen, the old area
// written back, the view, the selection and the other machines told.
#include <SDL_log.h>

#include <cstdlib>

#include "app/Quorin.h"
#include "app/ccachestatus.h"
#include "app/ckorvanquorin.h"
#include "area/cgamearea.h"
#include "area/cgametrigger.h"
#include "area/cpathsearch.h"
#include "audio/QuSoundMixer.h"
#include "creature/objcreature.h"
#include "game/vangame.h"
#include "net/ckorvanmessage.h"
#include "net/cmessagecreature.h"
#include "object/cgameobjectarray.h"
#include "screens/vanscreenworld.h"
#include "screens/vanscreenworldmap.h"

namespace {

// The caller gives up the pointer in either case: it goes to the message handler, or is deleted
// here when there is no application to take it.
void Queue(CMessage* message) {
    if (g_pKorvanQuorin != nullptr)
        g_pKorvanQuorin->m_cMessageHandler.AddMessage(message, 0);
    else
        delete message;
}

constexpr unsigned long NO_SOUND_AREA = static_cast<unsigned long>(-1);
// The target for a move that has to load its area; storing the old area alone uses only the first
// of the two parts.
constexpr int32_t PROGRESSBAR_LOAD =
    static_cast<int32_t>(CVanGame::PROGRESSBAR_AREA_ADDITIONAL + CVanGame::PROGRESSBAR_CACHING_ADDITIONAL);

// Where a companion stands for a gathering.
enum class Presence {
    // Only this result lets a companion's distance count towards the one traveller who must stand
    // close to the exit.
    PRESENT,
    SKIPPED,   // dead: it does not count
    TOO_FAR,   // in the actor's area, too far away
    ELSEWHERE, // in another area, or not the player's to order
};

// Null when the id leads to no creature; the loops below pass over such an entry instead of
// failing the journey.
CGameSprite* Companion(int32_t id) { return CGameSprite::FindByHandle(id); }

CGameTrigger* Region(int32_t id) {
    CGameObject* object = nullptr;
    if (CGameObjectArray::GetShare(id, &object) != CGameObjectArray::SUCCESS || object == nullptr) return nullptr;
    // The id comes from an action and could belong to any kind of object, so the type is checked
    // before the cast.
    if (object->GetObjectType() != CGameObject::TYPE_TRIGGER) return nullptr;
    return static_cast<CGameTrigger*>(object);
}

} // namespace

// Gives a squared distance in which vertical pixels weigh 4/3 as much: 30 across gives 900, while
// 30 down gives 16 * 900 / 9 = 1600, the same as 40 across. The ranges it is compared with must
// therefore be squares too. Widening before the subtraction keeps large coordinates from
// overflowing.
int64_t CGameSprite::TravelDistance(const CPoint& a, const CPoint& b) {
    const int64_t dx = static_cast<int64_t>(a.x) - b.x;
    const int64_t dy = static_cast<int64_t>(a.y) - b.y;
    return dx * dx + (16 * dy * dy) / 9;
}

void CGameSprite::ShowTravelWarning(uint32_t reference) {
    CVanGame* game = Game();
    if (g_pKorvanQuorin == nullptr || game == nullptr) return;
    CScreenWorld* world = g_pKorvanQuorin->GetEngineWorld();
    STR_RES text;
    g_pKorvanQuorin->m_cTlkTable.Fetch(reference, text, 0);
    if (reference == STRREF_GATHER_WARNING || reference == STRREF_NO_PERMISSION) {
        // Both warnings speak with the gather warning's voice, and not over it.
        CSound& voice = game->m_travelWarningSound;
        // Leaving here skips the text as well, so an action that fails again and again does not
        // fill the log while the voice is speaking.
        if (voice.IsSoundPlaying()) return;
        // The gather warning sets the voice each time; the permission warning brings its own sound
        // only if no voice has been set yet.
        if (reference == STRREF_GATHER_WARNING || !voice.GetResRef().IsValid()) voice = text.cSound;
        if (voice.GetResRef().IsValid()) {
            voice.SetChannel(0, 0);
            voice.Play(0);
        }
    }
    if (world != nullptr) world->DisplayText(CString(), text.szText, -1, 0);
}

// Whether a party member lets the party travel: the actor only without a store open, another
// member also only while its machine may take part. The warning is shown when it does not.
static bool LetsPartyTravel(CGameSprite& actor, CVanGame& game, const CGameSprite& member) {
    // The actor is exempt from the machine test, as it is the one carrying out the action. Each
    // refusal shows its own warning, so callers only have to return.
    if (&member != &actor && !game.m_machineStates.CheckValidForDialog(member.m_id)) {
        actor.ShowTravelWarning(CGameSprite::STRREF_TRAVEL_MACHINE_BUSY);
        return false;
    }
    if (member.m_bInStore != 0) {
        actor.ShowTravelWarning(CGameSprite::STRREF_TRAVEL_STORE_OPEN);
        return false;
    }
    return true;
}

// The presence test of a companion against the point; noAreaPasses lets a familiar in no area
// count as present.
static Presence CompanionPresence(CGameSprite& actor, CGameSprite& companion, const CPoint& point, bool noAreaPasses) {
    // Tested before area and distance, so a dead companion holds nobody back, wherever it lies.
    if ((companion.GetActiveStats().GetGeneralState() & CGameSprite::STATE_DEAD) != 0) return Presence::SKIPPED;
    // A character run by another machine cannot be ordered from here, so the order test is waived
    // for it; its area and distance still count.
    const bool remote = InMultiplayerSession() && !companion.ControlledHere();
    if (companion.Orderable(0) == 0 && !remote) return Presence::ELSEWHERE;
    // Must precede the comparison of areas, which would report a creature in no area as being
    // elsewhere.
    if (companion.m_pArea == nullptr) return noAreaPasses ? Presence::PRESENT : Presence::ELSEWHERE;
    if (companion.m_pArea != actor.m_pArea) return Presence::ELSEWHERE;
    if (CGameSprite::TravelDistance(companion.m_pos, point) > CGameSprite::RANGE_PARTY) return Presence::TOO_FAR;
    return Presence::PRESENT;
}

// Ends with ACTION_DONE when the actor itself may not lead the party out, and with ACTION_ERROR
// when a companion or the gathering stands in the way. Nothing is changed until all tests have
// passed.
int16_t CGameSprite::LeaveArea() {
    CVanGame* game = Game();
    if (game == nullptr || g_pKorvanQuorin == nullptr) return ACTION_DONE;
    const CPoint exit = m_curAction.m_point;
    const int32_t direction = m_curAction.m_int1;
    const bool member = game->GetCharacterPortraitNum(m_id) != -1;
    const bool familiar = game->m_lstFamiliars.Find(m_id) != nullptr;
    // The actor must belong to the party or be a familiar, obey orders here and stand within party
    // range of the exit; otherwise the action ends without a warning.
    if ((!member && !familiar) || Orderable(0) == 0 || TravelDistance(m_pos, exit) > RANGE_PARTY) return ACTION_DONE;
    if (InMultiplayerSession() && game->GetLocalPermission(CGamePermission::AREA_TRANSITION) == 0) {
        ShowTravelWarning(STRREF_NO_PERMISSION);
        return ACTION_DONE;
    }
    // Two ranges are at work: every companion that counts must be within RANGE_PARTY, but one
    // traveller within RANGE_EDGE is enough, be it the actor or any of those checked below.
    bool edge = TravelDistance(m_pos, exit) <= RANGE_EDGE;
    // An absent companion: a selected one that lags behind fails the action quietly, any other
    // asks the party to gather.
    const auto absent = [this](Presence presence, const CGameSprite& companion) {
        if (presence != Presence::TOO_FAR || companion.m_bSelected == 0) ShowTravelWarning(STRREF_GATHER_WARNING);
        return ACTION_ERROR;
    };
    for (int slot = 0; slot < game->m_nCharacters && slot < CVanGame::MAX_PARTY; ++slot) {
        const int32_t id = game->m_characterPortraits[slot];
        CGameSprite* companion = Companion(id);
        if (companion == nullptr) continue;
        // Comes before the actor is skipped, so the actor's own open store also stops the journey.
        if (!LetsPartyTravel(*this, *game, *companion)) return ACTION_ERROR;
        if (id == m_id) continue;
        const Presence presence = CompanionPresence(*this, *companion, exit, false);
        if (presence == Presence::SKIPPED) continue;
        if (presence != Presence::PRESENT) return absent(presence, *companion);
        if (TravelDistance(companion->m_pos, exit) <= RANGE_EDGE) edge = true;
    }
    for (POSITION pos = game->m_lstFamiliars.GetHeadPosition(); pos != nullptr;) {
        const int32_t id = game->m_lstFamiliars.GetNext(pos);
        CGameSprite* companion = Companion(id);
        if (id == m_id || companion == nullptr) continue;
        // A familiar may be in no area at all, and passes here as present; a party member in that
        // state does not.
        const Presence presence = CompanionPresence(*this, *companion, exit, true);
        if (presence == Presence::SKIPPED) continue;
        if (presence != Presence::PRESENT) return absent(presence, *companion);
        if (TravelDistance(companion->m_pos, exit) <= RANGE_EDGE) edge = true;
    }
    if (!edge) {
        ShowTravelWarning(STRREF_GATHER_WARNING);
        return ACTION_ERROR;
    }

    // Reached only when everyone has passed, so a refused departure leaves the selection as it
    // was.
    game->UnselectAll();
    CKorvanMessage& messages = g_pKorvanQuorin->m_cKorvanMessage;
    // A client does not open the map by itself: it sends the direction to the host and its action
    // is over.
    if (InMultiplayerSession() && !g_pQuorin->IsHosting()) {
        messages.SendMapWorldRequestToServer(direction);
        return ACTION_DONE;
    }
    // The host tells the other machines, with its own player id and the direction, before it opens
    // its own map.
    if (InMultiplayerSession())
        messages.SendMapWorldAnnounceStatus(1, g_pQuorin->m_cNetwork.m_idLocalPlayer, direction);
    CScreenWorldMap* map = g_pKorvanQuorin->GetEngineWorldMap();
    if (map != nullptr) {
        map->StartWorldMap(1, direction, 1);
        g_pKorvanQuorin->SelectEngine(map);
        // Repeats the start, now that the map is the active screen, with the mode, direction and
        // flag the map holds from the first call.
        map->StartWorldMap(map->m_nStartMode, map->m_nStartDirection, map->m_bStartFlag);
    }
    return ACTION_DONE;
}

namespace {

// One transition's shared state: the progress bar started once, the one area written back.
struct CTransition {
    // Held by reference, so the game and the bar must outlive the transition; it exists only as a
    // local of CarryPartyThroughRegion.
    CVanGame& m_game;
    CProgressBar& m_bar;
    bool m_barStarted = false;
    bool m_areaStored = false;

    // The first caller fixes the target. If the bar was started for loading, the later call from
    // StoreOld leaves both progress and target alone.
    void StartBar(int32_t target) {
        if (m_barStarted) return;
        m_bar.m_nActionProgress = 0;
        m_bar.m_nActionTarget = target;
        m_bar.m_bShown = 1;
        m_barStarted = true;
    }
    // The area a traveller leaves is written back once per transition, on the host or in a
    // single-player game.
    void StoreOld(CGameArea* old) {
        if (old == nullptr || m_areaStored || old->m_bStored != 0 ||
            (old->m_header.m_areaFlags & CAreaFileHeader::FLAG_NEVER_WRITTEN) != 0)
            return;
        // A client keeps quiet here: in a session the host is the one that writes the area.
        if (InMultiplayerSession() && !g_pQuorin->IsHosting()) return;
        StartBar(static_cast<int32_t>(CVanGame::PROGRESSBAR_AREA_ADDITIONAL));
        // Marked only on success, so after a failed write the next traveller to leave an area
        // tries again.
        if (m_game.StoreAreaOnLeaving(old)) m_areaStored = true;
    }
    // Harmless when the bar was never started, so both the failing and the successful way out can
    // call it without asking.
    void Finish() {
        if (!m_barStarted) return;
        m_bar.m_nActionProgress = m_bar.m_nActionTarget;
        m_bar.m_bShown = 0;
    }
};

} // namespace

// Carries one traveller into the new area: the old area written back, the nearest open cell to
// the entry cell plus the offset (in sight of the one placed before when it can be), the entry
// facing, the view and the selection, the world map and the other machines.
static void CarryTraveller(CGameSprite& actor, CGameSprite& traveller, CGameArea* area, CTransition& transition,
                           const CPoint& entryCell, const CPoint& offset, int16_t facing, CPoint& previous,
                           bool& placedBefore) {
    CVanGame& game = transition.m_game;
    // The mark of the travel region has served its purpose; left in place, it would still tie the
    // traveller to a gathering that is over.
    traveller.m_groupTriggerId = -1;
    traveller.ClearActions(0);
    traveller.m_ptDestMarker = CPoint(-1, -1);
    CGameArea* old = traveller.m_pArea;
    // The old area is remembered and stored while the traveller is still in it, since
    // RemoveFromArea below takes it out.
    transition.StoreOld(old);
    game.m_bPartyAreaTransition = 1;
    if (old != nullptr) {
        const int32_t destroy = traveller.m_bDestroyOnRemoval;
        // The flag is put aside during the removal, because the traveller is still needed for the
        // new area, and then gets back whatever value it had.
        traveller.m_bDestroyOnRemoval = 0;
        traveller.RemoveFromArea();
        traveller.m_bDestroyOnRemoval = destroy;
    }
    // Searches with the traveller's own terrain table and personal space, so the cell found suits
    // its size and way of moving and may differ from what a companion would get.
    const auto nearest = [&](const CPoint& from) {
        return area->m_searchBitmap.GetNearestOpenSquare(from, traveller.GetTerrainTable(),
                                                         traveller.GetPersonalSpace(), -1);
    };
    const auto centre = [](const CPoint& cell) {
        return CPoint(cell.x * CPathSearch::GRID_SQUARE_SIZEX + 8, cell.y * CPathSearch::GRID_SQUARE_SIZEY + 6);
    };
    // Sight is judged from the place of the traveller before, with the terrain table and visual
    // range of the actor, not of the one being placed.
    const auto inSight = [&](const CPoint& point) {
        return area->CheckLOS(previous, point, actor.GetVisibleTerrainTable(), 1, actor.GetVisualRange()) != 0;
    };
    // Formation offsets are stored enlarged by OFFSET_MULTIPLIER and are divided back to whole
    // cells here.
    CPoint cell = nearest(CPoint(entryCell.x + offset.x / CAIGroup::OFFSET_MULTIPLIER,
                                 entryCell.y + offset.y / CAIGroup::OFFSET_MULTIPLIER));
    // Three places are tried: the formation cell, then one near the previous traveller, then one
    // near the entry. The last is taken without a sight test, so a place is always chosen. This
    // keeps the party from being split by a wall. The first traveller has no predecessor and skips
    // the test.
    if (placedBefore && !inSight(centre(cell))) {
        cell = nearest(CGameSprite::CellOf(previous));
        if (!inSight(centre(cell))) cell = nearest(entryCell);
    }
    const CPoint point = centre(cell);
    // Passed back through the reference, so the next traveller is measured against this one.
    previous = point;
    placedBefore = true;
    // A dead traveller whose animation can lie down goes into the back list; all others go to the
    // front.
    const bool lies = (traveller.GetActiveStats().GetGeneralState() & CGameSprite::STATE_DEAD) != 0 &&
                      traveller.m_animation != nullptr && traveller.m_animation->CanLieDown();
    traveller.AddToArea(area, point, 0, lies ? CGameObject::LIST_BACK : CGameObject::LIST_FRONT);
    // The mask keeps the facing within 0..15, so 16 becomes 0.
    traveller.SetFacing(static_cast<int16_t>(facing & 0xF));

    CGameArea* visible = game.GetVisibleArea();
    CVantorix& view = area->m_cVantorix;
    if (area == visible) {
        if (area == old) {
            // Moving within the visible area only recentres the view: half the viewport is taken
            // off the arrival point to get its top left corner.
            view.SetViewPosition(point.x - view.m_rectViewPort.Width() / 2, point.y - view.m_rectViewPort.Height() / 2,
                                 1);
        } else {
            game.SelectCharacter(traveller.m_id, 0);
        }
    } else {
        CScreenWorld* world = g_pKorvanQuorin->GetEngineWorld();
        const CSize size = world != nullptr ? world->GetNewViewSize() : CSize(0, 0);
        // This area is not the one on screen, so its viewport is first given the world screen's
        // size; centring on the traveller relies on that size.
        view.m_rectViewPort = CRect(0, 0, size.cx, size.cy);
        view.SetViewPosition(point.x - size.cx / 2, point.y - size.cy / 2, 1);
        if (area != old) {
            // The old selection is dropped before the newcomer is selected, so nobody from the
            // area left behind stays in it.
            game.UnselectAll();
            game.SelectCharacter(traveller.m_id, 0);
        }
    }
    game.m_worldMap.EnableArea(0, area->m_resRef, 1);
    // The transition flag set above covers removal, placing and view, and is cleared before the
    // update is queued.
    game.m_bPartyAreaTransition = 0;
    // The update is sent by the machine that controls the traveller, and only if it has a position
    // or an area to report.
    if ((traveller.m_pos != CPoint(-1, -1) || traveller.m_pArea != nullptr) &&
        (!InMultiplayerSession() || traveller.ControlledHere()))
        Queue(new CMessageSpriteUpdate(&traveller, traveller.m_id, traveller.m_id));
}

// Decides who must be present and then hands over to CarryPartyThroughRegion. A region that
// requires the party checks every member and familiar; any other checks only those whose
// m_groupTriggerId is this region, besides the actor.
int16_t CGameSprite::LeaveAreaName() {
    CVanGame* game = Game();
    if (game == nullptr || g_pKorvanQuorin == nullptr) return ACTION_ERROR;
    const int32_t regionId = m_curAction.m_int1;
    CGameTrigger* region = Region(regionId);
    if (region == nullptr || (region->m_dwFlags & REGION_DEACTIVATED) != 0) return ACTION_ERROR;
    const bool member = game->GetCharacterPortraitNum(m_id) != -1;
    const bool familiar = game->m_lstFamiliars.Find(m_id) != nullptr;
    const CPoint at = region->m_pos;
    if ((!member && !familiar) || Orderable(0) == 0 || TravelDistance(m_pos, at) > RANGE_PARTY) return ACTION_DONE;
    // As at the map edge, one traveller close to the region is enough, while the rest need only be
    // within party range.
    bool near = TravelDistance(m_pos, at) <= RANGE_TRIGGER;
    const bool partyRequired = (region->m_dwFlags & REGION_PARTY_REQUIRED) != 0;
    // Records whether a party member other than the actor goes along; it matters further down when
    // the actor is a familiar.
    bool membersTravel = false;

    if (!partyRequired) {
        for (int slot = 0; slot < game->m_nCharacters && slot < CVanGame::MAX_PARTY; ++slot) {
            const int32_t id = game->m_characterPortraits[slot];
            CGameSprite* companion = Companion(id);
            if (companion == nullptr) continue;
            if (id == m_id) {
                if (!LetsPartyTravel(*this, *game, *companion)) return ACTION_ERROR;
                continue;
            }
            // Members who were not sent to this region are no part of the group, so neither their
            // stores nor their distance can stop it.
            if (companion->m_groupTriggerId != regionId) continue;
            if (!LetsPartyTravel(*this, *game, *companion)) return ACTION_ERROR;
            const Presence presence = CompanionPresence(*this, *companion, at, false);
            if (presence == Presence::SKIPPED) continue;
            // A small group fails without a warning; the branch for the whole party below asks it
            // to gather.
            if (presence != Presence::PRESENT) return ACTION_ERROR;
            if (TravelDistance(companion->m_pos, at) <= RANGE_TRIGGER) near = true;
            membersTravel = true;
        }
        for (POSITION pos = game->m_lstFamiliars.GetHeadPosition(); pos != nullptr;) {
            const int32_t id = game->m_lstFamiliars.GetNext(pos);
            CGameSprite* companion = Companion(id);
            if (id == m_id || companion == nullptr || companion->m_groupTriggerId != regionId) continue;
            const Presence presence = CompanionPresence(*this, *companion, at, true);
            if (presence == Presence::SKIPPED) continue;
            if (presence != Presence::PRESENT) return ACTION_ERROR;
            if (TravelDistance(companion->m_pos, at) <= RANGE_TRIGGER) near = true;
        }
        if (!near) return ACTION_ERROR;
    } else {
        // The permission to change areas is asked only when the whole party must go.
        if (InMultiplayerSession() && game->GetLocalPermission(CGamePermission::AREA_TRANSITION) == 0) {
            ShowTravelWarning(STRREF_NO_PERMISSION);
            return ACTION_DONE;
        }
        for (int slot = 0; slot < game->m_nCharacters && slot < CVanGame::MAX_PARTY; ++slot) {
            const int32_t id = game->m_characterPortraits[slot];
            CGameSprite* companion = Companion(id);
            if (companion == nullptr) continue;
            if (!LetsPartyTravel(*this, *game, *companion)) return ACTION_ERROR;
            if (id == m_id) continue;
            const Presence presence = CompanionPresence(*this, *companion, at, false);
            if (presence == Presence::SKIPPED) continue;
            if (presence != Presence::PRESENT) {
                ShowTravelWarning(STRREF_GATHER_WARNING);
                return ACTION_ERROR;
            }
            if (TravelDistance(companion->m_pos, at) <= RANGE_TRIGGER) near = true;
            membersTravel = true;
        }
        for (POSITION pos = game->m_lstFamiliars.GetHeadPosition(); pos != nullptr;) {
            const int32_t id = game->m_lstFamiliars.GetNext(pos);
            CGameSprite* companion = Companion(id);
            if (id == m_id || companion == nullptr) continue;
            const Presence presence = CompanionPresence(*this, *companion, at, true);
            if (presence == Presence::SKIPPED) continue;
            if (presence != Presence::PRESENT) {
                ShowTravelWarning(STRREF_GATHER_WARNING);
                return ACTION_ERROR;
            }
            if (TravelDistance(companion->m_pos, at) <= RANGE_TRIGGER) near = true;
        }
        if (!near) {
            ShowTravelWarning(STRREF_GATHER_WARNING);
            return ACTION_ERROR;
        }
    }

    const CString areaName = region->m_newArea.GetResRefStr();
    const CString entryName = region->m_newEntryPoint;
    if (areaName.IsEmpty()) return ACTION_ERROR;
    CGameArea* target = game->GetArea(areaName);
    // A familiar without any member may enter an area that is already loaded, but may not cause a
    // new one to be loaded.
    if (!member && !membersTravel && target == nullptr) {
        DisplayTextRef(0xFFFFFFFF, STRREF_TRAVEL_FAMILIAR_ALONE, 255, 255);
        return ACTION_DONE;
    }
    CKorvanQuorin& app = *g_pKorvanQuorin;
    if (InMultiplayerSession() && partyRequired) {
        // In a session the move of the whole party is requested and not made here. While the
        // answer is pending the action stays alive and asks again; a grant ends it without
        // carrying anyone from this call. Any other result goes on to the code below.
        switch (app.m_cKorvanMessage.SendLeaveAreaNameRequestToServer(m_id, regionId, areaName)) {
        case CKorvanMessage::LEAVEAREANAME_REQUESTPENDING:
            return ACTION_NORMAL;
        case CKorvanMessage::LEAVEAREANAME_REFUSED:
            return ACTION_ERROR;
        case CKorvanMessage::LEAVEAREANAME_GRANTED:
            return ACTION_DONE;
        default:
            break;
        }
    }
    // The area is loaded but not open yet, so a small group keeps its action running and tries
    // again.
    if (target != nullptr && !partyRequired && target->m_bOpen == 0) return ACTION_NORMAL;
    return CarryPartyThroughRegion(*region, regionId, partyRequired);
}

int16_t CGameSprite::CarryPartyThroughRegion(CGameTrigger& region, int32_t regionId, bool partyRequired) {
    CVanGame* game = Game();
    if (game == nullptr || g_pKorvanQuorin == nullptr) return ACTION_ERROR;
    const CString areaName = region.m_newArea.GetResRefStr();
    const CString entryName = region.m_newEntryPoint;
    if (areaName.IsEmpty()) return ACTION_ERROR;
    CGameArea* target = game->GetArea(areaName);
    CKorvanQuorin& app = *g_pKorvanQuorin;
    // Any pending request is cleared before the move begins, so that it cannot be taken for an
    // answer to a later one.
    app.m_cKorvanMessage.CleanLeaveAreaNameRequest();
    // A machine still showing the world map in a session is brought back to the world screen
    // before the area changes.
    if (InMultiplayerSession() && app.GetActiveEngine() != nullptr &&
        app.GetActiveEngine() == app.GetEngineWorldMap() && app.GetEngineWorld() != nullptr)
        app.SelectEngine(app.GetEngineWorld());
    CSoundMixer* mixer = app.GetSoundMixer();
    CScreenWorld* world = app.GetEngineWorld();
    if (mixer != nullptr) mixer->SetActiveArea(NO_SOUND_AREA);
    if (world != nullptr) world->m_weather.OnAreaChange(1);
    // The automatic save is the single player's; a session's host saves before it announces the
    // move (CVanGame::LeaveAreaNameMultiplayer), while the clients still answer its save's
    // signal, and a client keeps no world.
    if (partyRequired && !InMultiplayerSession()) {
        // The slot depends on the campaign. Saving comes before the loading and before anyone is
        // moved, so the saved game still has the party in the old area.
        game->m_saveGameName = game->GetSaveGameName(
            game->m_bExpansionCampaign != 0 ? CVanGame::SAVESLOT_AUTO_QMA : CVanGame::SAVESLOT_AUTO, 1);
        game->SaveGame(1, 0, 1, 0);
    }
    game->m_loadingScreen = static_cast<uint8_t>(rand() % CCacheStatus::NUM_RANDOM_SCREENS);
    CTransition transition{*game, app.m_cProgressBar};
    // Started with the larger target only if the area has to be loaded for the whole party;
    // StoreOld cannot lower it afterwards.
    if (partyRequired && target == nullptr) transition.StartBar(PROGRESSBAR_LOAD);
    // The id is noted before loading so that the creature can be looked up afterwards: if the
    // handle no longer leads to this object, the function must not touch its members again.
    const int32_t self = m_id;
    CGameArea* area = game->LoadArea(areaName, game->m_loadingScreen, 0, 0);
    CPoint entry;
    int16_t facing = 0;
    if (area == nullptr || FindByHandle(self) != this || area->GetEntryPoint(entryName, entry, facing) == 0) {
        transition.Finish();
        return ACTION_ERROR;
    }

    const CPoint entryCell = CellOf(entry);
    const int16_t formation = InMultiplayerSession() ? CAIGroup::FORMATION_2BY3 : game->m_cGameSave.m_curFormation;
    // Turns the facing, in sixteenths of a circle, half way round and into degrees: 4 becomes 12 *
    // 360 / 16 = 270, and 12 becomes 450, which the remainder brings to 90.
    const int16_t angle = static_cast<int16_t>((((facing + 8) * 360) / 16) % 360);
    int count = 0;
    // The array belongs to this function and is freed after the last traveller; no return may be
    // added in between without freeing it.
    CPoint* offsets = game->m_group.GetOffsets(formation, angle, 1, &count);
    const auto offsetAt = [&](int index) {
        // A missing array or an index past its end gives no offset, so the traveller is placed as
        // near as possible to the entry cell itself.
        return offsets != nullptr && index >= 0 && index < count ? offsets[index] : CPoint(0, 0);
    };
    CPoint previous;
    bool placedBefore = false;
    int moved = 0;
    // Must be asked before CarryTraveller, which clears the region mark it reads.
    const auto bound = [&](const CGameSprite& traveller) {
        return partyRequired || traveller.m_groupTriggerId == regionId;
    };
    if (InMultiplayerSession()) {
        for (int j = 0; j < CVanGame::MAX_PARTY; ++j) {
            CGameSprite* traveller = Companion(game->GetCharacterSlot(j));
            // Another machine's character is moved by its own machine; its update follows.
            if (traveller == nullptr || !bound(*traveller) || !traveller->ControlledHere()) continue;
            // For the whole party the offset follows the character slot, because each machine
            // moves only its own characters: slot 2 gets offset 2 on whichever machine runs it.
            // Counting the moved ones would start from 0 on each machine and put several
            // characters on the same spot.
            const CPoint offset = partyRequired ? offsetAt(j) : offsetAt(moved);
            CarryTraveller(*this, *traveller, area, transition, entryCell, offset, facing, previous, placedBefore);
            ++moved;
        }
    } else {
        // Carrying a member leaves the portrait order as it is: the ids are taken first.
        std::vector<int32_t> members(game->m_characterPortraits,
                                     game->m_characterPortraits +
                                         std::min<int>(game->m_nCharacters, CVanGame::MAX_PARTY));
        for (int32_t id : members) {
            CGameSprite* traveller = Companion(id);
            if (traveller == nullptr || !bound(*traveller)) continue;
            CarryTraveller(*this, *traveller, area, transition, entryCell, offsetAt(moved), facing, previous,
                           placedBefore);
            ++moved;
        }
    }
    // The ids are copied out first, so the list is not being walked while its members are moved
    // between areas.
    std::vector<int32_t> familiars;
    for (POSITION pos = game->m_lstFamiliars.GetHeadPosition(); pos != nullptr;)
        familiars.push_back(game->m_lstFamiliars.GetNext(pos));
    for (int32_t id : familiars) {
        CGameSprite* traveller = Companion(id);
        if (traveller == nullptr || !bound(*traveller) || !traveller->ControlledHere()) continue;
        // All familiars share the first offset; the search for an open cell and the sight test
        // settle where each one ends up.
        CarryTraveller(*this, *traveller, area, transition, entryCell, offsetAt(0), facing, previous, placedBefore);
    }
    delete[] offsets;

    transition.Finish();
    if (mixer != nullptr) mixer->SetActiveArea(area->SoundKey());
    if (world != nullptr) world->m_weather.OnAreaChange(0);
    game->SelectToolbar();
    const bool placed = m_pos != CPoint(-1, -1) || m_pArea != nullptr;
    // The actor gets a final update even if it was not carried: its own machine needs a position
    // or an area for it, any other machine needs an area.
    if ((ControlledHere() && placed) || (!ControlledHere() && m_pArea != nullptr))
        Post(new CMessageSpriteUpdate(this, m_id, m_id));
    return ACTION_DONE;
}
