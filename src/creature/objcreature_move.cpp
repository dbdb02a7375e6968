// A creature moving between areas: entering a loaded area at the nearest open place, jumping to
// a named area at once or through the session's move lists, passing through travel regions on
// foot or after the time the walk would take.
#include <cstdio>
#include <cstring>

#include <SDL.h>

#include "app/Quorin.h"
#include "app/ckorvanquorin.h"
#include "area/cgamearea.h"
#include "area/cgametrigger.h"
#include "area/cpathsearch.h"
#include "audio/QuSoundMixer.h"
#include "core/QuDimm.h"
#include "creature/objcreature.h"
#include "game/cvariablehash.h"
#include "game/vangame.h"
#include "net/ckorvanmessage.h"
#include "net/cmessageai.h"
#include "net/cmessagecreature.h"
#include "object/cgameobjectarray.h"
#include "rules/crulecells.h"
#include "screens/vanscreenworld.h"
#include "screens/vanscreenworldmap.h"
#include "script/caiutil.h"

namespace {

// The sound mixer's active area while none is.
constexpr unsigned long NO_SOUND_AREA = static_cast<unsigned long>(-1);
// A transition's progress: the area's load and as much again for the caches it fills.
constexpr int32_t PROGRESSBAR_TRANSITION = static_cast<int32_t>(2 * CVanGame::PROGRESSBAR_AREA_ADDITIONAL);

CString ScriptNameText(const char (&name)[32]) {
    char text[33] = {};
    std::memcpy(text, name, sizeof(name));
    return CString(text);
}

// The travel region a handle leads to; null for a stale handle or another kind of object.
CGameTrigger* TravelRegion(int32_t handle) {
    CGameObject* object = nullptr;
    if (CGameObjectArray::GetShare(handle, &object) != CGameObjectArray::SUCCESS || object == nullptr) return nullptr;
    if (object->GetObjectType() != CGameObject::TYPE_TRIGGER) return nullptr;
    return static_cast<CGameTrigger*>(object);
}

} // namespace

void CGameSprite::MoveOntoArea(CGameArea* area, const CPoint& point, int16_t facing) {
    if (area == nullptr) return;
    CPoint cell = CellOf(point);
    if (GetActiveStats().GetAtOffset(CDerivedStats::OFFSET_DONOTJUMP) == 0)
        cell = area->m_searchBitmap.GetNearestOpenSquare(cell, GetTerrainTable(), GetPersonalSpace(), facing);
    const CPoint entry(cell.x * CPathSearch::GRID_SQUARE_SIZEX + 8, cell.y * CPathSearch::GRID_SQUARE_SIZEY + 6);
    const bool lies =
        (m_baseStats.m_generalState & STATE_DEAD) != 0 && m_animation != nullptr && m_animation->CanLieDown();
    AddToArea(area, entry, 0, lies ? LIST_BACK : LIST_FRONT);
    SetFacing(static_cast<int16_t>(facing & 0xF));
    if (!(m_pos == CPoint(-1, -1) && m_pArea == nullptr) && (!InMultiplayerSession() || ControlledHere()))
        Post(new CMessageSpriteUpdate(this, m_id, m_id));
    CVariable record;
    record.SetName(ScriptNameText(m_scriptName));
    record.m_intValue = m_id;
    area->m_namedCreatures.AddKey(record);
    m_destination = m_pos;
}

void CGameSprite::LeaveAreaSurviving() {
    const int32_t destroy = m_bDestroyOnRemoval;
    m_bDestroyOnRemoval = 0;
    RemoveFromArea();
    m_bDestroyOnRemoval = destroy;
}

void CGameSprite::AddMoveEntry(CMoveList& list, const CString& areaName, const CPoint& point, int16_t facing,
                               int32_t delay, const CPoint& fromPoint) {
    CVanGame* game = Game();
    if (game == nullptr) return;
    auto* entry = new CMoveListEntry();
    entry->m_id = m_id;
    entry->m_area = areaName;
    entry->m_dest = point;
    entry->m_point2 = fromPoint;
    entry->m_facing = static_cast<uint8_t>(facing);
    entry->m_delay = delay;
    list.AddTail(entry);
}

int16_t CGameSprite::JumpToArea(CString areaName, const CPoint& point, int16_t facing, int16_t delay,
                                int evenIfNotInArea, const CPoint& fromPoint) {
    areaName.MakeUpper();
    CVanGame* game = Game();
    if (game == nullptr) return ACTION_ERROR;
    if (m_bGlobal != 0) {
        Post(new CMessageMoveGlobal(areaName, point, m_id, m_id));
        return ACTION_DONE;
    }
    if (m_pArea == nullptr) {
        if (evenIfNotInArea == 0 && (m_baseStats.m_flags & FLAG_IN_TRANSIT) == 0) return ACTION_ERROR;
        if (delay > 0) {
            AddMoveEntry(game->m_moveListDelayed, areaName, point, facing, delay, fromPoint);
        } else if (CGameArea* area = game->GetArea(areaName)) {
            MoveOntoArea(area, point, facing);
        } else {
            AddMoveEntry(game->m_moveList, areaName, point, facing, 0, fromPoint);
        }
        return ACTION_DONE;
    }
    if (m_pArea->m_resRef == areaName) {
        JumpToPoint(point, 1, 0, 0, 0);
        return ACTION_DONE;
    }
    // A creature still being read has not taken its list place yet; the area's queues give it.
    if (m_bReading != 0 && GetVertListPos() == nullptr) m_pArea->SortLists();
    if (delay > 0) {
        AddMoveEntry(game->m_moveListDelayed, areaName, point, facing, delay, fromPoint);
        LeaveAreaSurviving();
        return ACTION_DONE;
    }
    CGameArea* area = game->GetArea(areaName);
    if (area == m_pArea) {
        JumpToPoint(point, 1, 0, 0, 0);
        return ACTION_DONE;
    }
    if (area != nullptr) {
        // The creature keeps its orders on the way.
        m_bClearAIOnRemoval = 0;
        LeaveAreaSurviving();
        MoveOntoArea(area, point, facing);
        return ACTION_DONE;
    }
    AddMoveEntry(game->m_moveList, areaName, point, facing, 0, fromPoint);
    LeaveAreaSurviving();
    if (!InMultiplayerSession() || ControlledHere()) Post(new CMessageSpriteUpdate(this, m_id, m_id));
    return ACTION_DONE;
}

int16_t CGameSprite::JumpThroughTransition(CGameTrigger* region, int delay) {
    if (region == nullptr) return ACTION_ERROR;
    CVanGame* game = Game();
    const CString target = region->m_newArea.GetResRefStr();
    CGameArea* area = game != nullptr ? game->GetArea(target) : nullptr;
    CPoint point;
    int16_t facing = 0;
    const int found = area != nullptr
                          ? area->GetEntryPoint(region->m_newEntryPoint, point, facing)
                          : CGameArea::GetEntryPointFromFile(region->m_newArea, region->m_newEntryPoint, point, facing);
    if (found == 0) {
        SDL_Log("Creature %d cannot pass: the area \"%s\" has no entrance \"%s\"", m_id,
                static_cast<const char*>(target), static_cast<const char*>(region->m_newEntryPoint));
        return ACTION_ERROR;
    }
    return JumpToArea(target, point, facing, static_cast<int16_t>(delay), 0, m_pos);
}

CGameTrigger* CGameSprite::TransitionToward(const CString& areaName) {
    if (CGameTrigger* remembered = TravelRegion(m_transitionId)) {
        // The exact name: a region whose destination differs in case leads somewhere else.
        if (CString(remembered->m_newArea.GetResRefStr()) == areaName) return remembered;
    }
    if (m_pArea == nullptr) return nullptr;
    m_transitionId = m_pArea->GetNearestTransitionPoint(m_id, CResRef(areaName), TRANSITION_RANGE);
    if (m_transitionId == -1) return nullptr;
    return TravelRegion(m_transitionId);
}

int16_t CGameSprite::WalkToArea(const CString& areaName) {
    CGameTrigger* region = TransitionToward(areaName);
    if (region == nullptr) return ACTION_ERROR;
    if (region->IsOverActivate(m_pos)) return JumpThroughTransition(region, 0);
    const int16_t result = MoveToObject(region);
    if (result == ACTION_DONE) return JumpThroughTransition(region, 0);
    return result == ACTION_INTERRUPTABLE ? ACTION_NORMAL : result;
}

int16_t CGameSprite::FakeWalkToArea(const CString& areaName) {
    CGameTrigger* region = TransitionToward(areaName);
    if (region == nullptr) return ACTION_ERROR;
    const int squares = CAIUtil::CountSquares(CellOf(m_pos), CellOf(region->m_pos));
    const uint8_t scale = m_animation != nullptr ? m_animation->GetMoveScale() : 0;
    // An animation that does not move would never arrive.
    if (scale == 0) return ACTION_ERROR;
    return JumpThroughTransition(region, squares * 16 / scale);
}

// -- Scripted moves of the party and global creatures --

void CGameSprite::FamiliarsFollow(const CString& area, const CPoint& dest, const CString& parchment, int16_t facing,
                                  int noPermission) {
    CVanGame* game = Game();
    if (game == nullptr || !ControlledHere() || game->GetProtagonist() != m_id) return;
    for (POSITION pos = game->m_lstFamiliars.GetHeadPosition(); pos != nullptr;) {
        const int32_t familiar = game->m_lstFamiliars.GetNext(pos);
        CAIAction follow(CAIAction::LEAVEAREALUA, dest, facing, noPermission);
        follow.m_string1 = area;
        follow.m_string2 = parchment;
        Post(new CMessageAddAction(follow, m_id, familiar));
    }
}

void CGameSprite::PlaceInArea(CGameArea* area, const CPoint& dest, int16_t facing) {
    if (area == nullptr) return;
    CVanGame* game = Game();
    // Leaving and entering are one move: neither step is announced on its own.
    if (game != nullptr) game->m_bPartyAreaTransition = 1;
    if (m_pArea != nullptr) RemoveFromArea();
    const CPoint cell =
        area->m_searchBitmap.GetNearestOpenSquare(CellOf(dest), GetTerrainTable(), GetPersonalSpace(), facing);
    const CPoint point(cell.x * CPathSearch::GRID_SQUARE_SIZEX + 8, cell.y * CPathSearch::GRID_SQUARE_SIZEY + 6);
    const bool lies =
        (m_baseStats.m_generalState & STATE_DEAD) != 0 && m_animation != nullptr && m_animation->CanLieDown();
    AddToArea(area, point, 0, lies ? LIST_BACK : LIST_FRONT);
    if (game != nullptr) game->m_bPartyAreaTransition = 0;
    SetFacing(static_cast<int16_t>(facing & 0xF));
}

int16_t CGameSprite::LeaveAreaLUA(const CString& areaName, CPoint dest, int16_t facing, const CResRef& parchment,
                                  int noPermission) {
    if (areaName.IsEmpty()) return ACTION_ERROR;
    FamiliarsFollow(areaName, dest, parchment.GetResRefStr(), facing, noPermission);
    if (m_pArea != nullptr && m_pArea->m_resRef == areaName) {
        // The move the host granted has put the creature here already; left set, the grant
        // would end the creature's next move before it began.
        m_bTransitionGranted = 0;
        return JumpToPoint(dest, 1, 0, 1, 0);
    }
    if (m_bGlobal == 0) return ACTION_ERROR;
    CVanGame* game = Game();
    if (game == nullptr || g_pKorvanQuorin == nullptr) return ACTION_ERROR;
    CKorvanQuorin& app = *g_pKorvanQuorin;
    const bool askHost = noPermission == 0 && InMultiplayerSession();
    const bool local = !InMultiplayerSession() || ControlledHere();
    CGameArea* target = game->GetArea(areaName);
    // The host moves the creature it granted the move to; this machine waits for the area.
    if (m_bTransitionGranted != 0) {
        if (target == nullptr) return ACTION_NORMAL;
        m_bTransitionGranted = 0;
        return ACTION_DONE;
    }
    if (target == nullptr && askHost) {
        switch (app.m_cKorvanMessage.SendLeaveAreaLuaRequestToServer(m_id, dest, facing, areaName,
                                                                     parchment.GetResRefStr())) {
        case CKorvanMessage::LEAVEAREALUA_REQUESTPENDING:
        case CKorvanMessage::LEAVEAREALUA_ASKAGAINLATERYOUTOOL:
            return ACTION_NORMAL;
        case CKorvanMessage::LEAVEAREALUA_REFUSED:
            return ACTION_ERROR;
        case CKorvanMessage::LEAVEAREALUA_GRANTED:
            m_bTransitionGranted = 1;
            return ACTION_NORMAL;
        default: // the host need not arbitrate: this machine moves the creature
            break;
        }
    }
    // An area whose deletion a session is agreeing on takes nobody in meanwhile.
    if (target != nullptr && local && target->m_bOpen == 0) return ACTION_NORMAL;
    app.m_cKorvanMessage.CleanLeaveAreaLuaRequest();
    if (InMultiplayerSession() && app.GetActiveEngine() != nullptr &&
        app.GetActiveEngine() == app.GetEngineWorldMap() && app.GetEngineWorld() != nullptr)
        app.SelectEngine(app.GetEngineWorld());
    CSoundMixer* mixer = app.GetSoundMixer();
    CScreenWorld* world = app.GetEngineWorld();
    if (mixer != nullptr) mixer->SetActiveArea(NO_SOUND_AREA);
    if (world != nullptr) world->m_weather.OnAreaChange(1);
    game->ChooseLoadingScreen(parchment);
    const int32_t self = m_id;
    const bool mustLoad = target == nullptr;
    CProgressBar& bar = app.m_cProgressBar;
    bool barShown = false;
    if (mustLoad) {
        bar.m_nActionProgress = 0;
        bar.m_nActionTarget = PROGRESSBAR_TRANSITION;
        bar.m_bShown = 1;
        barShown = true;
    }
    CGameArea* area = game->LoadArea(areaName, game->m_loadingScreen, 0, 0);
    // Loading may have replaced the creature (a higher-level version of a companion).
    if (area == nullptr || FindByHandle(self) != this) {
        if (barShown) bar.m_bShown = 0;
        return ACTION_ERROR;
    }
    CGameArea* old = m_pArea;
    CGameArea* visible = game->GetVisibleArea();
    // The creature takes its orders along.
    m_bClearAIOnRemoval = 0;
    if (old != nullptr) {
        // The music goes on where the party left it.
        area->m_songDelay = old->m_songDelay;
        area->m_battleSongCounter = old->m_battleSongCounter;
        if (!barShown && game->StoreAreaOnLeaving(old)) {
            bar.m_nActionProgress = 0;
            bar.m_nActionTarget = static_cast<int32_t>(CVanGame::PROGRESSBAR_AREA_ADDITIONAL);
            bar.m_bShown = 1;
            barShown = true;
        } else if (barShown) {
            game->StoreAreaOnLeaving(old);
        }
    }
    PlaceInArea(area, dest, facing);
    m_bClearAIOnRemoval = 1;
    game->m_worldMap.EnableArea(0, CResRef(areaName), 1);
    const CRect& port = area->m_cVantorix.m_rectViewPort;
    if (area != visible) {
        area->m_cVantorix.SetViewPosition(m_pos.x - port.Width() / 2, m_pos.y - port.Height() / 2, 1);
        if (local) game->UnselectAll();
    } else if (area == old) {
        area->m_cVantorix.SetViewPosition(m_pos.x - port.Width() / 2, m_pos.y - port.Height() / 2, 1);
    }
    game->SelectCharacter(m_id, 0);
    game->SelectToolbar();
    if (local && !(m_pos == CPoint(-1, -1) && m_pArea == nullptr)) Post(new CMessageSpriteUpdate(this, m_id, m_id));
    if (barShown) {
        bar.m_nActionProgress = bar.m_nActionTarget;
        bar.m_bShown = 0;
    }
    visible = game->GetVisibleArea();
    if (mixer != nullptr) mixer->SetActiveArea(visible != nullptr ? visible->SoundKey() : NO_SOUND_AREA);
    if (world != nullptr) world->m_weather.OnAreaChange(0);
    return ACTION_DONE;
}

int CGameSprite::HonouredNoPermission(const CAIAction& action) {
    if (action.m_int2 == 0) return 0;
    if (!InMultiplayerSession()) return 1;
    // A machine may skip the host's permission only for a move the host itself ordered.
    if (g_pQuorin->IsHosting()) return (action.m_flags & CAIAction::FLAG_FROM_PEER) == 0 ? 1 : 0;
    return (action.m_flags & CAIAction::FLAG_FROM_HOST) != 0 ? 1 : 0;
}

// An area or loading-screen name from a script becomes part of a resource's path: it must pass
// the resource manager's check first. An empty name passes (none).
static bool MoveNameAllowed(const CString& name, int16_t actionId) {
    if (name.IsEmpty() || dimmIsSafeResourceName(name)) return true;
    SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "Action %d refused the resource name \"%s\"", actionId,
                 static_cast<const char*>(name));
    return false;
}

// A party member leaving the arena's gathering area for another ends the gathering there.
static void LeaveGathering(const CGameSprite& creature, const CString& areaName) {
    CVanGame* game = Game();
    CScreenWorld* world = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->GetEngineWorld() : nullptr;
    if (game == nullptr || world == nullptr || game->GetCharacterPortraitNum(creature.m_id) == -1) return;
    if (creature.m_pArea == nullptr || creature.m_pArea->m_resRef != CScreenWorld::GATHER_AREA) return;
    if (areaName.CompareNoCase(CScreenWorld::GATHER_AREA) != 0) world->m_bGatherParty = 0;
}

// A move within the creature's own area shows the destination in the middle of the view.
static void ViewTowards(CGameSprite& creature, const CString& areaName, const CPoint& dest) {
    if (creature.m_pArea == nullptr || creature.m_pArea->m_resRef != areaName) return;
    const CRect& port = creature.m_pArea->m_cVantorix.m_rectViewPort;
    creature.MoveView(CPoint(dest.x - port.Width() / 2, dest.y - port.Height() / 2), -1);
}

int16_t CGameSprite::LeaveAreaLUA() {
    const CAIAction action(m_curAction);
    if (!MoveNameAllowed(action.m_string1, action.m_actionId) || !MoveNameAllowed(action.m_string2, action.m_actionId))
        return ACTION_ERROR;
    LeaveGathering(*this, action.m_string1);
    CVanGame* game = Game();
    if (game != nullptr && game->GetCharacterPortraitNum(m_id) != -1) {
        const CString file = game->m_ruleTables.GetJoinDialogFile(ScriptNameText(m_scriptName));
        m_dialog = CResRef(file == game->m_ruleTables.m_postDialog.m_defaultValue ? CString("MULTIG") : file);
    }
    ViewTowards(*this, action.m_string1, action.m_point);
    // A facing outside the sixteen would send the free-cell search past its table.
    return LeaveAreaLUA(action.m_string1, action.m_point, static_cast<int16_t>(action.m_int1 & 15),
                        CResRef(action.m_string2), HonouredNoPermission(action));
}

int16_t CGameSprite::LeaveAreaLUAEntry() {
    const CAIAction action(m_curAction);
    if (!MoveNameAllowed(action.m_string1, action.m_actionId)) return ACTION_ERROR;
    CVanGame* game = Game();
    if (game == nullptr) return ACTION_ERROR;
    LeaveGathering(*this, action.m_string1);
    // The entrance is a cell "x.y" of the entries table, by entry name and area name; what does
    // not read as a number reads 0.
    const CPoint entrance = EntriesCellPoint(game->m_ruleTables.m_entries.GetAt(action.m_string2, action.m_string1));
    const int x = entrance.x;
    const int y = entrance.y;
    ViewTowards(*this, action.m_string1, entrance);
    // Each arrives at its own place of the formation, facing the way it goes.
    const int16_t facing = static_cast<int16_t>(action.m_int1 & 15);
    const int16_t formation = InMultiplayerSession() ? CAIGroup::FORMATION_2BY3 : game->m_cGameSave.m_curFormation;
    const int16_t angle = static_cast<int16_t>(((facing + 8) * 360 / 16) % 360);
    int count = 0;
    CPoint* offsets = game->m_group.GetOffsets(formation, angle, 1, &count);
    const int slot = game->GetCharacterPortraitNum(m_id);
    const int index = slot >= 0 ? slot : 0;
    const CPoint offset = offsets != nullptr && index < count ? offsets[index] : CPoint(0, 0);
    delete[] offsets;
    const CPoint dest(x + offset.x / CAIGroup::OFFSET_MULTIPLIER * CPathSearch::GRID_SQUARE_SIZEX,
                      y + offset.y / CAIGroup::OFFSET_MULTIPLIER * CPathSearch::GRID_SQUARE_SIZEY);
    return LeaveAreaLUA(action.m_string1, dest, facing, CResRef(), HonouredNoPermission(action));
}

CPoint CGameSprite::EntriesCellPoint(const CString& cell) {
    int32_t x = 0;
    int32_t y = 0;
    CRuleCell::ReadPointPair(cell, x, y);
    return CPoint(x, y);
}

void CGameSprite::LeaveAreaGlobal(const CString& areaName, const CPoint& point) {
    FamiliarsFollow(areaName, point, CString(), 0, 0);
    if (m_bGlobal == 0) return;
    CVanGame* game = Game();
    if (game == nullptr) return;
    // A creature that goes out of the shown area leaves the selection and the action bar.
    const auto deselect = [this, game] {
        if (m_bSelected == 0) return;
        Unselect();
        game->SelectToolbar();
    };
    CGameArea* area = game->GetArea(areaName);
    if (area == nullptr) {
        if (m_pArea != nullptr) {
            deselect();
            RemoveFromArea();
        }
        // The creature waits in the session's global list until that area loads.
        m_currentArea = CResRef(areaName);
        m_pos = point;
        return;
    }
    // Leaving and entering are one move: neither step is announced on its own.
    game->m_bPartyAreaTransition = 1;
    CGameArea* old = m_pArea;
    const bool fromShown = old != nullptr && old == game->GetVisibleArea();
    if (m_pArea == area) {
        game->m_bPartyAreaTransition = 0;
        JumpToPoint(point, 1, 0, 1, 0);
        return;
    }
    if (m_pArea != nullptr) {
        deselect();
        RemoveFromArea();
    }
    const bool lies =
        (m_baseStats.m_generalState & STATE_DEAD) != 0 && m_animation != nullptr && m_animation->CanLieDown();
    AddToArea(area, point, 0, lies ? LIST_BACK : LIST_FRONT);
    if (ControlledHere() && game->m_lstFamiliars.Find(m_id) != nullptr) {
        Post(new CMessageSpriteUpdate(this, m_id, m_id));
        m_bSpriteUpdateOwed = 0;
    }
    // A party member that leaves the shown area takes the view along.
    if (game->GetCharacterPortraitNum(m_id) != -1 && fromShown && m_pArea != nullptr && m_pArea != old) {
        const CRect& port = m_pArea->m_cVantorix.m_rectViewPort;
        m_pArea->m_cVantorix.SetViewPosition(point.x - port.Width() / 2, point.y - port.Height() / 2, 1);
        if (ControlledHere()) game->UnselectAll();
        game->SelectCharacter(m_id, 0);
        game->SelectToolbar();
        CKorvanQuorin* app = g_pKorvanQuorin;
        CGameArea* visible = game->GetVisibleArea();
        if (CSoundMixer* mixer = app != nullptr ? app->GetSoundMixer() : nullptr)
            mixer->SetActiveArea(visible != nullptr ? visible->SoundKey() : NO_SOUND_AREA);
        if (CScreenWorld* world = app != nullptr ? app->GetEngineWorld() : nullptr) world->m_weather.OnAreaChange(0);
    }
    game->m_bPartyAreaTransition = 0;
}
