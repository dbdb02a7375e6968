// The actions on the world: time, the area's flags and type, the master area, the party's
// reputation, experience and locations, saving, the script switches of the session, add-once
// variables, the multiplayer synchronisation, saved locations and forced transitions, fades and
// wishes. Changes that other machines must see travel as messages; a few change local state at
// once, as their comments say.
#include "object/cgameaibase.h"

#include <SDL.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/QuPlatform.h"
#include "app/ckorvanquorin.h"
#include "area/cgamearea.h"
#include "core/QuDimm.h"
#include "creature/caigroup.h"
#include "creature/objcreature.h"
#include "game/cvariablehash.h"
#include "game/vangame.h"
#include "net/QuNetwork.h"
#include "net/cmessageai.h"
#include "net/cmessageworld.h"
#include "screens/vanscreenworld.h"

namespace {

// Area type bit that action 321 switches.
constexpr uint16_t AREA_TYPE_BIT_321 = 0x80;
// The phases of the party-location restore (kept in the action's second integer).
constexpr int32_t RESTORE_PHASE_SYNCH = 1;
constexpr int32_t RESTORE_PHASE_WAIT = 2;
constexpr int32_t RESTORE_LAST_WAIT = 15;
// Draws of the wish setup: enough for any column of usable wishes to fill, see SetupWish.
constexpr int WISHES_SET = 5;
// The resource type of movies.
constexpr int RESOURCE_TYPE_MOVIE = 1023;

bool SessionOpen() { return g_pKorvanQuorin != nullptr && g_pKorvanQuorin->IsMultiplayer(); }
bool Hosting() { return g_pKorvanQuorin != nullptr && g_pKorvanQuorin->IsHosting(); }

// x * 65536 + y in unsigned 32 bits, as a script variable holds a location.
int32_t PackLocation(const CPoint& point) {
    return static_cast<int32_t>(static_cast<uint32_t>(point.x) * 65536u + static_cast<uint32_t>(point.y));
}

} // namespace

int16_t CGameAIBase::WorldTime() {
    CVanGame* game = Game();
    if (game == nullptr) return ACTION_DONE;
    const uint32_t amount = static_cast<uint32_t>(m_curAction.m_int1);
    if (m_curAction.m_actionId == CAIAction::DAYNIGHT) {
        game->m_worldTimer.AdvanceCurrentTime(amount * CTimerWorld::TIMESCALE_MSEC_PER_HOUR);
    } else {
        game->m_worldTimer.AddCurrentTime(amount * CTimerWorld::TIMESCALE_MSEC_PER_SEC);
    }
    return ACTION_DONE;
}

int16_t CGameAIBase::AreaTypeAndFlags() {
    if (m_pArea == nullptr) return ACTION_DONE;
    uint16_t& type = m_pArea->m_header.m_areaType;
    const uint16_t low = static_cast<uint16_t>(m_curAction.m_int1 & 0xFFFF);
    switch (m_curAction.m_actionId) {
    case 321:
        type = m_curAction.m_int1 != 0 ? (type | AREA_TYPE_BIT_321) : (type & ~AREA_TYPE_BIT_321);
        break;
    case 330:
        type |= low;
        break;
    case 331:
        type &= static_cast<uint16_t>(~low);
        break;
    default: {
        // 332 sets, 333 clears area flags. The host sends the change to every machine first.
        const uint8_t mode = m_curAction.m_actionId == 332 ? 1 : 0;
        const uint32_t flags = static_cast<uint32_t>(m_curAction.m_int1);
        if (SessionOpen() && Hosting()) {
            CMessageSetAreaFlag message(flags, mode, m_id, m_id);
            uint8_t* data = nullptr;
            uint32_t size = 0;
            message.MarshalMessage(&data, &size);
            CString host;
            g_pKorvanQuorin->m_cNetwork.GetHostPlayerName(host);
            g_pKorvanQuorin->m_cNetwork.SendSpecificMessage(
                host, CNetwork::SEND_ALL_PLAYERS | CNetwork::SEND_GUARANTEED, CKorvanMessage::MSG_TYPE_CMESSAGE,
                CKorvanMessage::MSG_SUBTYPE_CMESSAGE_SET_AREAFLAG, data, size);
            delete[] data;
        }
        CMessageSetAreaFlag(flags, mode, m_id, m_id).Run();
        break;
    }
    }
    return ACTION_DONE;
}

int16_t CGameAIBase::SetMasterArea() {
    CVanGame* game = Game();
    if (game == nullptr) return ACTION_ERROR;
    CPoint position;
    if (game->m_ruleTables.m_masterArea.Find(m_curAction.m_string1, position, 1) == 0) return ACTION_ERROR;
    CGameArea* area = game->GetArea(m_curAction.m_string1);
    if (area == nullptr) return ACTION_ERROR;
    game->m_pGameAreaMaster = area;
    return ACTION_DONE;
}

int16_t CGameAIBase::PartyAndSession() {
    CVanGame* game = Game();
    if (game == nullptr) return ACTION_DONE;
    const int32_t int1 = m_curAction.m_int1;
    switch (m_curAction.m_actionId) {
    case CAIAction::REPUTATIONSET: {
        const int32_t wanted = static_cast<int16_t>(int1 & 0xFFFF);
        const int32_t delta =
            (wanted - game->m_nReputation / CVanGame::REPUTATION_MULTIPLIER) * CVanGame::REPUTATION_MULTIPLIER;
        game->ReputationAdjustment(static_cast<int16_t>(delta), 0);
        break;
    }
    case CAIAction::REPUTATIONINC:
        // A script's huge increment keeps its low 16 bits, as the adjustment's width does, without
        // overflowing on the way.
        game->ReputationAdjustment(static_cast<int16_t>(static_cast<uint32_t>(int1) * CVanGame::REPUTATION_MULTIPLIER),
                                   0);
        break;
    case CAIAction::ADDEXPERIENCEPARTY:
        game->AddPartyXP(static_cast<uint32_t>(int1), m_id);
        break;
    case 236:
        game->StorePartyLocations(0);
        break;
    case 343:
        game->UpdatePartyToExpansionPack(0, 0, -1);
        break;
    case 230:
        // A scripted rest: the encounter check and the rest's own switches know it.
        game->m_bScriptedRest = 1;
        game->RestParty(255, m_curAction.m_int2 + 1, m_curAction.m_int1 != 0 ? 1 : 0, m_curAction.m_int3 == 0 ? 1 : 0,
                        m_curAction.m_int1);
        game->m_bScriptedRest = 0;
        break;
    case 366: {
        if (CGameArea* visible = game->GetVisibleArea()) visible->m_header.m_areaFlags = 0;
        if (g_pKorvanQuorin != nullptr && g_pKorvanQuorin->m_pEngineWorld != nullptr)
            g_pKorvanQuorin->m_pEngineWorld->m_nTerminationValue = int1;
        game->ReadyCharacterTerminationSequence();
        break;
    }
    case 310:
        if (m_curAction.m_string1.IsEmpty() || m_curAction.m_string2.IsEmpty()) return ACTION_ERROR;
        game->MoveGlobals(m_curAction.m_string1, m_curAction.m_string2, m_curAction.m_point, m_id);
        break;
    case 387:
        // Sets the switch and ends as failed, which stops the rest of the response.
        game->m_bCutSceneBreak = int1;
        return ACTION_ERROR;
    case 406:
        // The start screen keeps no save name yet: there is nothing to clear. Always fails.
        return ACTION_ERROR;
    default:
        break;
    }
    return ACTION_DONE;
}

int16_t CGameAIBase::SaveGame() {
    CVanGame* game = Game();
    if (game == nullptr || (SessionOpen() && !Hosting())) return ACTION_DONE;
    if (game->m_bExpansionCampaign != 0) {
        switch (m_curAction.m_int1) {
        case CVanGame::SAVESLOT_AUTO:
            m_curAction.m_int1 = CVanGame::SAVESLOT_AUTO_QMA;
            break;
        case CVanGame::SAVESLOT_QUICK:
            m_curAction.m_int1 = CVanGame::SAVESLOT_QUICK_QMA;
            break;
        case CVanGame::SAVESLOT_FINAL:
            m_curAction.m_int1 = CVanGame::SAVESLOT_FINAL_QMA;
            break;
        default:
            break;
        }
    }
    Post(new CMessageSaveGame(static_cast<uint8_t>(m_curAction.m_int1), m_id, m_id));
    return ACTION_DONE;
}

int16_t CGameAIBase::RestorePartyLocations() {
    CVanGame* game = Game();
    if (game == nullptr) return ACTION_DONE;
    int32_t& phase = m_curAction.m_int2;
    if (phase < RESTORE_PHASE_SYNCH) {
        CGameObject* issuer = GetObjectType() == TYPE_SPRITE ? this : nullptr;
        const int16_t result = game->RestorePartyToLocations(issuer, m_curAction.m_actionId == 326 ? 1 : 0);
        if (result != ACTION_DONE) return result;
        phase = RESTORE_PHASE_SYNCH;
        return ACTION_NORMAL;
    }
    if (phase == RESTORE_PHASE_SYNCH) {
        if (MultiPlayerSynch() == ACTION_DONE) return ACTION_DONE;
        phase = RESTORE_PHASE_WAIT;
        return ACTION_NORMAL;
    }
    const int32_t old = phase++;
    return old <= RESTORE_LAST_WAIT ? ACTION_NORMAL : ACTION_DONE;
}

int16_t CGameAIBase::AddOnce() {
    CVanGame* game = Game();
    if (game == nullptr) return ACTION_DONE;
    // Finds the variable of a scope-and-name string, creating it in the global table when it is
    // missing; a variable of another scope that is missing stays missing.
    auto variable = [this, game](const CString& combined) -> CVariable* {
        CString scope, name;
        SplitScriptVariable(combined, scope, name);
        CVariable* found = GetVariableReference(scope, name);
        if (found != nullptr) return found;
        CVariable created;
        created.SetName(name);
        game->m_variables.AddKey(created);
        return GetVariableReference(scope, name);
    };
    CVariable* done = variable(m_curAction.m_string1);
    if (done == nullptr || done->m_intValue != 0) return ACTION_DONE;
    CVariable* sum = variable(m_curAction.m_string2);
    if (sum == nullptr) return ACTION_DONE;
    done->m_intValue = 1;
    sum->m_intValue += m_curAction.m_int1;
    return ACTION_DONE;
}

int16_t CGameAIBase::MultiPlayerSynch() {
    if (!SessionOpen()) return ACTION_DONE;
    CKorvanMessage& messages = g_pKorvanQuorin->m_cKorvanMessage;
    if (Hosting()) {
        if (messages.m_bSynchActive == 0) {
            messages.m_bSynchRequested = 0;
            messages.m_bSynchReplied = 0;
            messages.m_bSynchActive = 1;
            messages.m_bSynchSignalled = 0;
            messages.RequestClientSignal(CKorvanMessage::SIGNAL_MPSYNCH);
            return ACTION_ERROR;
        }
        if (messages.m_bSynchSignalled != 1) return ACTION_NORMAL;
    } else {
        if (messages.m_bSynchRequested == 0) {
            messages.m_bSynchRequested = 1;
            messages.m_bSynchReplied = 0;
            messages.MultiplayerSynchRequest();
            return ACTION_ERROR;
        }
        if (messages.m_bSynchReplied != 1) return ACTION_NORMAL;
    }
    messages.m_bSynchRequested = messages.m_bSynchReplied = messages.m_bSynchActive = messages.m_bSynchSignalled = 0;
    return ACTION_DONE;
}

int16_t CGameAIBase::SaveLocation(CGameObject* target) {
    CPoint point = m_curAction.m_point;
    if (m_curAction.m_actionId == 245) {
        if (target == nullptr) return ACTION_ERROR;
        point = target->m_pos;
    }
    CString scope = m_curAction.m_string1;
    scope.MakeUpper();
    // A scope that names no table (LOCALS of an object that is no creature, an area not loaded)
    // stores and sends nothing.
    StoreVariable(scope, m_curAction.m_string2, PackLocation(point));
    return ACTION_DONE;
}

int16_t CGameAIBase::LeaveAreaLuaPanic() {
    if (SessionOpen())
        g_pKorvanQuorin->m_cKorvanMessage.SendLeaveAreaLuaPanicToServer(m_curAction.m_point,
                                                                        static_cast<int16_t>(m_curAction.m_int1),
                                                                        m_curAction.m_string1, m_curAction.m_string2);
    return ACTION_DONE;
}

int16_t CGameAIBase::LeaveAreaLuaPanicEntry() {
    CVanGame* game = Game();
    if (game == nullptr) return ACTION_DONE;
    const CString& cell = game->m_ruleTables.m_entries.GetAt(m_curAction.m_string2, m_curAction.m_string1);
    // "x.y": x before the first '.', y after it; a missing part reads as 0.
    const std::string text(static_cast<const char*>(cell));
    const size_t dot = text.find('.');
    int x = 0, y = 0;
    std::sscanf(text.substr(0, dot).c_str(), "%d", &x);
    if (dot != std::string::npos) std::sscanf(text.substr(dot + 1).c_str(), "%d", &y);

    const int16_t formation = SessionOpen() ? CAIGroup::FORMATION_2BY3 : game->m_cGameSave.m_curFormation;
    const int16_t direction = static_cast<int16_t>(((int64_t{m_curAction.m_int1} * 360 + 2880) / 16) % 360);
    int count = 0;
    CPoint* offsets = game->m_group.GetOffsets(formation, direction, 1, &count);
    const int slot = game->GetCharacterPortraitNum(m_id);
    CPoint offset(0, 0);
    if (offsets != nullptr && count > 0) offset = offsets[slot >= 0 && slot < count ? slot : 0];
    delete[] offsets;
    const CPoint destination(x + offset.x / CAIGroup::OFFSET_MULTIPLIER, y + offset.y / CAIGroup::OFFSET_MULTIPLIER);
    if (SessionOpen())
        g_pKorvanQuorin->m_cKorvanMessage.SendLeaveAreaLuaPanicToServer(
            destination, static_cast<int16_t>(m_curAction.m_int1), m_curAction.m_string1, CString());
    return ACTION_DONE;
}

int16_t CGameAIBase::FadeColor() {
    const uint8_t toColor = m_curAction.m_actionId == CAIAction::FADETOCOLOR ? 1 : 0;
    Post(new CMessageFadeColor(toColor, static_cast<uint8_t>(m_curAction.m_point.x),
                               static_cast<uint8_t>(m_curAction.m_point.y), static_cast<uint8_t>(m_curAction.m_int1),
                               m_id, m_id));
    return ACTION_DONE;
}

int16_t CGameAIBase::StartMovie() {
    const CResRef movie(m_curAction.m_string1);
    CVanGame* game = Game();
    if (!dimmResourceExists(movie.GetResRefStr(), RESOURCE_TYPE_MOVIE) && game != nullptr) {
        const C2DArray& table = game->m_ruleTables.m_movieSoundOverride;
        const CString& cell = table.GetAt(CRuleTables::OVERRIDE, movie.GetResRefStr());
        if (cell == table.m_defaultValue && !CPlatform::CanPlayMovies()) return ACTION_ERROR;
    }
    CScreenWorld* world = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pEngineWorld : nullptr;
    if (world != nullptr) world->ReadyMovie(movie, 0, 1);
    return ACTION_DONE;
}

int16_t CGameAIBase::SetupWish(int column, int) {
    CVanGame* game = Game();
    if (game == nullptr) return ACTION_DONE;
    CVariableHash& globals = game->m_variables;
    char name[32];
    for (int n = 0; n < MAX_WISH_ENTRIES; ++n) {
        std::snprintf(name, sizeof(name), "WISHPOWER%02d", n);
        CVariable* variable = globals.FindKey(name);
        if (variable == nullptr || variable->m_intValue == 0) continue;
        variable->m_intValue = 0;
        Post(new CMessageSetVariable("GLOBAL", name, 0, 0, m_id, m_id));
    }

    // The distinct usable wishes of the column first: a column with fewer than five can then
    // never hold the draw in a loop. The draw itself picks rows at random as before, among the
    // rows that still give a wish not yet set.
    const C2DArray& table = game->m_ruleTables.m_wish;
    const int c = column - 1;
    std::vector<int> wishRows;
    if (c >= 0 && c < table.m_columnCount) {
        for (int row = 0; row < table.m_rowCount; ++row) {
            if (table.GetAtPoint(CPoint(c, row)) != table.m_defaultValue) wishRows.push_back(row);
        }
    }
    int set = 0;
    while (set < WISHES_SET && !wishRows.empty()) {
        const int64_t rows = table.m_rowCount;
        const int r = static_cast<int>((rows * (rand() & 0x7FFF)) >> 15);
        const CString& cell = table.GetAtPoint(CPoint(c, r));
        if (cell == table.m_defaultValue) continue;
        int wish = 0;
        std::sscanf(cell, "%d", &wish);
        std::snprintf(name, sizeof(name), "WISHPOWER%02d", wish);
        CVariable* variable = globals.FindKey(name);
        if (variable != nullptr && variable->m_intValue != 0) {
            // Every row naming this wish is spent.
            std::erase_if(wishRows, [&](int row) {
                int other = 0;
                std::sscanf(table.GetAtPoint(CPoint(c, row)), "%d", &other);
                return other == wish;
            });
            continue;
        }
        if (variable == nullptr) {
            CVariable created;
            created.SetName(name);
            created.m_intValue = 1;
            globals.AddKey(created);
        } else {
            variable->m_intValue = 1;
        }
        Post(new CMessageSetVariable("GLOBAL", name, 1, 0, m_id, m_id));
        ++set;
    }
    if (set < WISHES_SET)
        SDL_Log("Wish setup: column %d of the wish table holds only %d different wishes", column, set);
    return ACTION_DONE;
}
