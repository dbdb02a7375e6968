/*
 * Carries changes to areas, music, cut scenes, the world map and the screens between machines and
 * applies them where they are received. MarshalMessage packs the members into a new buffer,
 * UnmarshalMessage rebuilds them from the received bytes and turns object pairs into local
 * handles, and Run then acts on the game, its areas or its screens, reached through
 * g_pKorvanQuorin. Run looks up what it needs anew and does nothing when that is not there.
 * Several Run methods first ask AreaObjectMessageAccepted whether to take the message from its
 * sender.
 */
#include "net/cmessageworld.h"

#include <cstring>
#include <vector>

#include <SDL.h>

#include "app/ckorvanquorin.h"
#include "area/cgamearea.h"
#include "core/ByteReader.h"
#include "core/QuDimm.h"
#include "core/QuUtil.h"
#include "game/vangame.h"
#include "net/QuNetwork.h"
#include "net/cmessageai.h"
#include "net/cmessageareaobject.h"
#include "net/dppeerlog.h"
#include "object/cgameaibase.h"
#include "object/cgameobject.h"
#include "screens/vanscreenchapter.h"
#include "screens/vanscreenworld.h"
#include "screens/vanscreenworldmap.h"
#include "script/caiscript.h"
#include "ui/vancursor.h"
#include "video/QuVideo.h"

namespace {

// The resource type of areas.
constexpr uint16_t AREA_TYPE = 1010;

void PutU32(uint8_t* out, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        out[i] = static_cast<uint8_t>(value >> (8 * i));
}

} // namespace

// The issuer travels as its remote pair, or as (0, -1) when it cannot be found here, so the flag
// change is sent either way. The layout is player at byte 0, object at 4, flags at 8 and mode at
// 12, and UnmarshalMessage reads them in that order.
void CMessageSetAreaFlag::MarshalMessage(uint8_t** data, uint32_t* length) {
    CGameObject* issuer = FindObject(m_callerId);
    *length = WIRE_LENGTH;
    *data = new uint8_t[WIRE_LENGTH];
    PutU32(*data, static_cast<uint32_t>(issuer != nullptr ? issuer->m_remotePlayerID : 0));
    PutU32(*data + 4, static_cast<uint32_t>(issuer != nullptr ? issuer->m_remoteObjectID : -1));
    PutU32(*data + 8, m_flags);
    (*data)[12] = m_mode;
}

int CMessageSetAreaFlag::UnmarshalMessage(const uint8_t* message, uint32_t length) {
    CByteReader reader(message, length);
    reader.Skip(CNetwork::SPEC_MSG_HEADER_LENGTH);
    const int32_t player = static_cast<int32_t>(reader.U32());
    const int32_t object = static_cast<int32_t>(reader.U32());
    const uint32_t flags = reader.U32();
    const uint8_t mode = reader.U8();
    if (reader.Failed()) return false;
    m_flags = flags;
    m_mode = mode;
    int local = -1;
    CVanGame* game = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pObjectGame : nullptr;
    m_callerId = game != nullptr && game->m_remoteObjectArray.Find(player, object, local) ? local : -1;
    m_targetId = m_callerId;
    return true;
}

void CMessageSetAreaFlag::Run() {
    CGameObject* issuer = FindScriptable(m_callerId);
    if (issuer == nullptr || issuer->m_pArea == nullptr) return;
    uint32_t& flags = issuer->m_pArea->m_header.m_areaFlags;
    // Only mode 1 sets the bits; any other value clears them. With area flags 0x05 and m_flags
    // 0x04, mode 1 leaves 0x05 and mode 0 leaves 0x01. Bits outside m_flags keep their value.
    if (m_mode == 1) {
        flags |= m_flags;
    } else {
        flags &= ~m_flags;
    }
}

void CMessageSaveGame::Run() {
    if (g_pKorvanQuorin == nullptr || g_pKorvanQuorin->m_pObjectGame == nullptr) return;
    if (g_pKorvanQuorin->IsMultiplayer() && !g_pKorvanQuorin->IsHosting()) return;
    if (!AreaObjectMessageAccepted(m_senderPlayerId, nullptr, "Save")) return;
    if (m_slot >= CVanGame::SAVESLOT_NUMBER) return;
    // The save is not made here: the slot is left in the game object as a request. In multiplayer
    // only the host gets this far.
    g_pKorvanQuorin->m_pObjectGame->m_nRequestedSaveSlot = m_slot;
}

void CMessageFadeColor::Run() {
    CScreenWorld* world = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pEngineWorld : nullptr;
    // A new game's hold ends with its first fade, and the watchdog that brings a screen left black
    // back starts its count afresh.
    if (world != nullptr) {
        world->m_bNewGameHold = 0;
        world->m_nBlackScreenCountdown = 0;
    }
    // The frame count is static, so it holds for later fades too, and 0 keeps the last one. It has
    // to be set before m_nFade takes its start value from it below.
    if (m_x != 0) CVidMode::NUM_FADE_FRAMES = m_x;
    CVidMode* mode = g_pQuorin != nullptr ? g_pQuorin->GetVidMode() : nullptr;
    if (mode == nullptr) return;
    mode->m_bFadeTo = m_toColor;
    mode->m_nFade = m_toColor != 0 ? CVidMode::NUM_FADE_FRAMES : 0;
    // A fade of at most INSTANT_FRAMES frames gets its steps right here, INSTANT_STEPS of them in
    // a row. A longer one returns with just its counter set.
    if (m_x > INSTANT_FRAMES) return;
    for (int step = 0; step < INSTANT_STEPS; ++step)
        CVantorix::StepFade();
}

void CMessageStartScroll::MarshalMessage(uint8_t** data, uint32_t* length) {
    std::vector<uint8_t> out;
    *data = nullptr;
    *length = 0;
    if (!PutWireTarget(out, m_targetId, WireMissing::NOTHING)) return;
    PutWireName8(out, m_area);
    PutWireField(out, m_start);
    PutWireField(out, m_end);
    out.push_back(m_speed);
    HandOver(out, data, length);
}

int CMessageStartScroll::UnmarshalMessage(const uint8_t* message, uint32_t length) {
    CByteReader reader;
    // Everything is read into locals and copied at the end, so a message cut short halfway leaves
    // the members as they were. The reads must keep the order of MarshalMessage: target, area,
    // start, end, speed.
    int32_t target = -1;
    CString area;
    CPoint start;
    CPoint end;
    if (!OpenPayload(message, length, reader) || !ReadWireTarget(reader, WireRead::STRICT, target) ||
        !ReadWireName8(reader, area))
        return 0;
    GetWireField(reader, start);
    GetWireField(reader, end);
    const uint8_t speed = reader.U8();
    if (!ReadToEnd(reader)) return 0;
    m_targetId = m_callerId = target;
    m_area = area;
    m_start = start;
    m_end = end;
    m_speed = speed;
    return 1;
}

void CMessageStartScroll::Run() {
    CScreenWorld* world = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pEngineWorld : nullptr;
    CVanGame* game = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pObjectGame : nullptr;
    if (world == nullptr || game == nullptr) return;
    if (!m_area.IsEmpty()) {
        // An area not loaded yet is loaded when its resource exists; with none the view stays.
        CGameArea* target = game->GetArea(m_area);
        if (target == nullptr && dimmResourceExists(m_area, AREA_TYPE)) target = game->LoadArea(m_area, 255, 0, 0);
        // SetVisibleArea takes a slot number, so the area's slot is searched for. An area found in
        // no slot changes neither the visible area nor the view position.
        for (uint8_t slot = 0; target != nullptr && slot < CVanGame::MAX_AREAS; ++slot) {
            if (game->m_gameAreas[slot] != target) continue;
            if (CGameArea* shown = game->GetVisibleArea(); shown != target) {
                if (shown != nullptr) shown->m_iPicked = -1;
                game->SetVisibleArea(slot);
            }
            CVantorix& view = target->m_cVantorix;
            // Half the viewport is taken off because the view is placed by its top-left corner: a
            // start x of 1000 with a viewport 640 wide puts the left edge at 680.
            view.SetViewPosition(m_start.x - (view.m_rectViewPort.Width() >> 1),
                                 m_start.y - (view.m_rectViewPort.Height() >> 1), 1);
            break;
        }
    }
    // The message carries view centres; the world screen scrolls the view's top-left corner.
    CGameArea* visible = game->GetVisibleArea();
    const CPoint half = visible != nullptr ? CPoint(visible->m_cVantorix.m_rectViewPort.Width() / 2,
                                                    visible->m_cVantorix.m_rectViewPort.Height() / 2)
                                           : CPoint(0, 0);
    world->StartScroll(CPoint(m_end.x - half.x, m_end.y - half.y), m_speed);
}

namespace {

CGameObject* Caller(int32_t handle) {
    CGameObject* object = nullptr;
    if (handle == -1 || CGameObjectArray::GetShare(handle, &object) != CGameObjectArray::SUCCESS) return nullptr;
    return object;
}

} // namespace

// No object header is written; the area name is the whole payload. That is why UnmarshalMessage
// sets both handles to -1, and why Run passes a null caller to AreaObjectMessageAccepted for a
// received message.
void CMessageExploreArea::MarshalMessage(uint8_t** data, uint32_t* length) {
    std::vector<uint8_t> out;
    PutWireName8(out, m_area);
    HandOver(out, data, length);
}

int CMessageExploreArea::UnmarshalMessage(const uint8_t* message, uint32_t length) {
    CByteReader reader;
    CString area;
    if (!OpenPayload(message, length, reader) || !ReadWireName8(reader, area) || !ReadToEnd(reader)) return 0;
    m_area = area;
    m_targetId = m_callerId = -1;
    return 1;
}

void CMessageExploreArea::Run() {
    CVanGame* game = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pObjectGame : nullptr;
    if (game == nullptr || m_area.IsEmpty()) return;
    if (!AreaObjectMessageAccepted(m_senderPlayerId, Caller(m_callerId), "Explore area")) return;
    CGameArea* area = game->GetArea(m_area);
    if (area != nullptr) area->m_visibility.SetAreaExplored();
}

namespace {

CScreenWorld* WorldScreen() { return g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pEngineWorld : nullptr; }

} // namespace

// The world screen, when the setting's target stands for something here (a setting about an
// object this machine cannot find is not applied).
CScreenWorld* CMessageWorldScreenSetting::Applies() const {
    return FindObject(m_targetId) != nullptr ? WorldScreen() : nullptr;
}

void CMessageSetBanterBlockTime::Run() {
    if (CScreenWorld* world = Applies()) world->m_nBanterBlockTime = m_value;
}

void CMessageSetBanterBlockFlag::Run() {
    if (CScreenWorld* world = Applies()) world->m_bBanterBlockFlag = static_cast<uint8_t>(m_value);
}

void CMessageSetStateOverrideTime::Run() {
    if (CScreenWorld* world = Applies()) world->m_nStateOverrideTime = m_value;
}

void CMessageSetStateOverrideFlag::Run() {
    if (CScreenWorld* world = Applies()) world->m_bStateOverrideFlag = static_cast<uint8_t>(m_value);
}

void CMessageSetRestEncounterProbability::MarshalMessage(uint8_t** data, uint32_t* length) {
    // The area name is turned into a resource reference so that it takes a fixed 8 bytes. With the
    // 8-byte object header and one byte each for day and probability, the reader expects 18 bytes
    // after the typed header and refuses any other length.
    MarshalHeaderAnd(m_targetId, WireMissing::NOTHING, data, length, CResRef(m_area), m_day, m_probability);
}

int CMessageSetRestEncounterProbability::UnmarshalMessage(const uint8_t* message, uint32_t length) {
    CResRef area;
    uint8_t day = 0;
    uint8_t probability = 0;
    if (!UnmarshalHeaderAnd(message, length, WireRead::STRICT, m_targetId, m_callerId, area, day, probability))
        return 0;
    m_area = area.GetResRefStr();
    m_day = day;
    m_probability = probability;
    return 1;
}

void CMessageSetRestEncounterProbability::Run() {
    CVanGame* game = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pObjectGame : nullptr;
    CGameArea* area = game != nullptr && !m_area.IsEmpty() ? game->GetArea(m_area) : nullptr;
    if (area == nullptr) return;
    // A reference, so the assignment below lands in the area's own encounter data. Any nonzero
    // m_day picks the day value and 0 the night value; the other one is left alone.
    uint16_t& probability =
        m_day != 0 ? area->m_restEncounter.m_probabilityDay : area->m_restEncounter.m_probabilityNight;
    probability = m_probability;
}

namespace {

CGameArea* VisibleArea() {
    CVanGame* game = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pObjectGame : nullptr;
    return game != nullptr ? game->GetVisibleArea() : nullptr;
}

} // namespace

void CMessageStartSong::Run() {
    if (CGameArea* area = VisibleArea()) area->PlaySong(m_slot, m_transition, 1);
}

void CMessageSetMusic::MarshalMessage(uint8_t** data, uint32_t* length) {
    // Area, song, slot is the wire order and differs from SetMusic, which takes the slot first.
    // The reader expects 8 + 4 + 1 = 13 bytes after the typed header, with no object header among
    // them.
    MarshalFields(data, length, CResRef(m_area), m_song, m_slot);
}

int CMessageSetMusic::UnmarshalMessage(const uint8_t* message, uint32_t length) {
    CResRef area;
    uint32_t song = 0;
    uint8_t slot = 0;
    if (!UnmarshalFields(message, length, area, song, slot)) return 0;
    m_area = area.GetResRefStr();
    m_song = song;
    m_slot = slot;
    return 1;
}

void CMessageSetMusic::Run() {
    CVanGame* game = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pObjectGame : nullptr;
    CGameArea* area = game != nullptr && !m_area.IsEmpty() ? game->GetArea(m_area) : nullptr;
    if (area != nullptr) area->SetMusic(m_slot, m_song);
}

void CMessageStartCombatMusic::Run() {
    CGameObject* script = FindObject(m_targetId);
    if (script == nullptr || script->m_pArea == nullptr) return;
    CGameArea* area = script->m_pArea;
    // A player's song is its own creature's fight there (the pump lets it in only from a player
    // with a creature alive in the area): it starts the song no more often than a fight of this
    // machine's could, and not while no enemy is near, or a peer repeating it would hold the area
    // in combat for ever. Both are late words of a fight, not a peer's fault: nothing is logged.
    if (m_senderPlayerId != 0 && g_pQuorin != nullptr) {
        const CNetwork& network = g_pQuorin->m_cNetwork;
        // With no host slot the host id is 0. The sender is known to be nonzero in this branch, so
        // whoever sent the message is then held to the two tests below.
        const int32_t host = network.m_nHostSlot != CNetwork::NO_HOST ? network.GetRawPlayerID(network.m_nHostSlot) : 0;
        if (m_senderPlayerId != host &&
            (!area->BattleSongMayRestart() || !CMessageHandler::FightsIn(m_senderPlayerId, area)))
            return;
    }
    area->PlaySong(3, 3, 0);
}

void CMessageScreenShake::Run() {
    CGameArea* area = VisibleArea();
    if (area == nullptr) return;
    CVantorix& view = area->m_cVantorix;
    // Zero steps does nothing, so such a message does not stop a running shake either. A shake
    // with m_force 0 gives way to one in progress, while a nonzero m_force goes through
    // regardless.
    if (m_steps == 0 || (m_force == 0 && view.m_bScreenShake != 0)) return;
    view.SetScreenShake(1, m_steps, CPoint(m_x, m_y));
}

namespace {

constexpr uint32_t INPUT_MODE_NORMAL = 0xFFFFFFFF;

// The interface state follows the input mode; its normal value is 0.
void SetInputMode(CVanGame& game, uint32_t mode) {
    game.m_cGameSave.m_inputMode = mode;
    game.m_nInterfaceState = mode == INPUT_MODE_NORMAL ? 0 : mode;
}

// The cursor and edge scroll of a cut scene, and the world screen in front.
void HoldInput(CVanGame& game, CScreenWorld* world) {
    // g_pKorvanQuorin is used without a test here: the two cut-scene Run methods call this only
    // after they have reached the game through it.
    if (g_pKorvanQuorin->m_pObjectCursor != nullptr) g_pKorvanQuorin->m_pObjectCursor->SetCursor(0, 0, -1);
    game.m_nCurrentCursor = CVanGame::CURSOR_POINTER;
    if (CGameArea* area = game.GetVisibleArea()) area->m_nScrollState = 0;
    if (world != nullptr && g_pKorvanQuorin->GetActiveEngine() != world) g_pKorvanQuorin->SelectEngine(world);
}

} // namespace

namespace {

void MarshalFlag(int32_t target, uint8_t flag, uint8_t** data, uint32_t* length) {
    std::vector<uint8_t> out;
    MarshalObjectRef(out, target);
    out.push_back(flag);
    HandOver(out, data, length);
}

// The flag message's body: the target (-1 when unknown here) and the flag.
bool UnmarshalFlag(const uint8_t* body, uint32_t length, uint32_t expected, int32_t& target, uint8_t& flag) {
    // The exact length is demanded first. Past that point target and flag are written before the
    // reader's state is known, so the callers pass in locals and copy them to the message only
    // when the result is true.
    if (body == nullptr || length != expected) return false;
    CByteReader reader(body, length);
    target = UnmarshalObjectRef(reader);
    flag = reader.U8();
    return reader.Ok();
}

} // namespace

void CMessageCutSceneModeStatus::MarshalMessage(uint8_t** data, uint32_t* length) {
    MarshalFlag(m_targetId, m_on, data, length);
}

bool CMessageCutSceneModeStatus::UnmarshalMessage(const uint8_t* body, uint32_t length, int32_t senderPlayerId) {
    int32_t target = -1;
    uint8_t on = 0;
    if (!UnmarshalFlag(body, length, WIRE_LENGTH, target, on)) return false;
    m_targetId = target;
    m_on = on;
    m_senderPlayerId = senderPlayerId;
    return true;
}

void CMessageCutSceneLite::MarshalMessage(uint8_t** data, uint32_t* length) {
    MarshalFlag(m_targetId, m_on, data, length);
}

bool CMessageCutSceneLite::UnmarshalMessage(const uint8_t* body, uint32_t length, int32_t senderPlayerId) {
    int32_t target = -1;
    uint8_t on = 0;
    // Unlike the full cut-scene message, this one is refused when its target is unknown here.
    if (!UnmarshalFlag(body, length, WIRE_LENGTH, target, on) || target == -1) return false;
    m_targetId = target;
    m_on = on;
    m_senderPlayerId = senderPlayerId;
    return true;
}

void CMessageCutSceneModeStatus::Run() {
    CVanGame* game = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pObjectGame : nullptr;
    if (game == nullptr) return;
    if (!AreaObjectMessageAccepted(m_senderPlayerId, FindObject(m_targetId), "Cut-scene mode")) return;
    CScreenWorld* world = WorldScreen();
    if (m_on == 0) {
        // Input goes back to normal only if the full cut scene still holds it, so ending one does
        // not undo a light cut scene that has since taken over the input mode. The cut-scene flag
        // and the dead zone are reset in either case.
        if (game->m_cGameSave.m_inputMode == CVanGame::INTERFACE_STATE_CUTSCENE) SetInputMode(*game, INPUT_MODE_NORMAL);
        game->m_bInCutSceneMode = 0;
        if (world != nullptr) world->m_nCutSceneDeadZone = CScreenWorld::CUTSCENE_DEADZONE;
        return;
    }
    // The call toggles, so m_bPaused is tested first, or a running game would be paused. A
    // multiplayer client leaves the pause alone; the host or a single-player game lifts it.
    if (world != nullptr && world->m_bPaused && (g_pKorvanQuorin->IsHosting() || !g_pKorvanQuorin->IsMultiplayer()))
        world->TogglePauseGame(0, 1, 0, 1, 0);
    if (world != nullptr && g_pKorvanQuorin->GetActiveEngine() == world) world->ClearMenus();
    SetInputMode(*game, CVanGame::INTERFACE_STATE_CUTSCENE);
    game->m_bInCutSceneMode = 1;
    if (world != nullptr) world->m_nCutSceneCounter = CUTSCENE_COUNTDOWN;
    HoldInput(*game, world);
}

void CMessageCutSceneLite::Run() {
    CVanGame* game = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pObjectGame : nullptr;
    if (game == nullptr) return;
    if (!AreaObjectMessageAccepted(m_senderPlayerId, FindObject(m_targetId), "Light cut-scene mode")) return;
    if (m_on == 0) {
        // Only the light mode is ended here: if the full cut scene has taken over since, a late
        // off message changes nothing. Switching the light mode on also leaves the pause, the
        // cut-scene flag and the countdown as they are.
        if (game->m_cGameSave.m_inputMode == INPUT_MODE_LITE) SetInputMode(*game, INPUT_MODE_NORMAL);
        return;
    }
    CScreenWorld* world = WorldScreen();
    if (world != nullptr && g_pKorvanQuorin->GetActiveEngine() == world) world->ClearMenus();
    SetInputMode(*game, INPUT_MODE_LITE);
    HoldInput(*game, world);
}

// Slots 1 to 4 each have their own script level. Any other number, 0 and negative ones included,
// falls to the default level, so a received slot needs no range test before it gets here.
int16_t CMessageSetAreaScript::ScriptLevel(int16_t slot) {
    switch (slot) {
    case 1:
        return CGameAIBase::SCRIPT_LEVEL_GENERAL;
    case 2:
        return CGameAIBase::SCRIPT_LEVEL_RACE;
    case 3:
        return CGameAIBase::SCRIPT_LEVEL_CLASS;
    case 4:
        return CGameAIBase::SCRIPT_LEVEL_OVERRIDE;
    default:
        return CGameAIBase::SCRIPT_LEVEL_DEFAULT;
    }
}

void CMessageSetAreaScript::MarshalMessage(uint8_t** data, uint32_t* length) {
    std::vector<uint8_t> out;
    // NOBODY lets the message go out even when the target is gone. The reader takes that header
    // leniently, and Run finds the script object through the visible area, not through the target.
    PutWireTarget(out, m_targetId, WireMissing::NOBODY);
    MarshalShortName(out, m_script.GetResRefStr());
    PutWire<int16_t>(out, m_slot);
    HandOver(out, data, length);
}

int CMessageSetAreaScript::UnmarshalMessage(const uint8_t* message, uint32_t length) {
    CByteReader reader;
    if (!OpenPayload(message, length, reader)) return 0;
    int32_t target = -1;
    if (!ReadWireTarget(reader, WireRead::LENIENT, target)) return 0;
    const uint8_t n = reader.U8();
    char name[9] = {};
    if (reader.Failed() || n > 8 || !reader.Read(name, n)) return 0;
    const auto slot = static_cast<int16_t>(reader.U16());
    // The string length must agree with the length byte: n = 3 with the bytes A, 0, B gives 1, and
    // the message is refused. The buffer has nine zeroed bytes, so a name of eight still ends in
    // NUL. An empty name skips the name test.
    if (!ReadToEnd(reader) || std::strlen(name) != n || (n > 0 && !dimmIsSafeResourceName(name))) return 0;
    m_targetId = m_callerId = target;
    m_script = CResRef(name);
    m_slot = slot;
    return 1;
}

void CMessageSetAreaScript::Run() {
    CGameArea* area = VisibleArea();
    CGameAIBase* script = area != nullptr ? FindScriptable(area->m_areaAIId) : nullptr;
    if (script == nullptr) return;
    script->SetScript(ScriptLevel(m_slot), new CAIScript(m_script, 0));
}

void CMessageSetWorldmap::Run() {
    CVanGame* game = Game();
    if (game == nullptr) return;
    // A client reads the host's copy of the map; it takes what it holds when none came.
    if (g_pKorvanQuorin != nullptr && g_pKorvanQuorin->IsMultiplayer() && !g_pKorvanQuorin->IsHosting())
        g_pKorvanQuorin->m_cKorvanMessage.DemandResourceFromServer(m_worldMap.GetResRefStr(), WORLDMAP_TYPE, 1, 1, 0);
    game->m_worldMap.SetResRef(m_worldMap);
}

void CMessageSetCampaign::Run() {
    if (CVanGame* game = Game()) game->SetCampaign(m_campaign.GetResRefStr());
}

void CMessageSetWorldmapAreaFlag::Run() {
    CVanGame* game = Game();
    if (game == nullptr) return;
    const int index = game->m_worldMap.GetAreaNumber(0, m_area.GetResRefStr());
    if (index < 0) return;
    CWorldMap::CWorldMapArea* area = game->m_worldMap.GetArea(0, static_cast<uint32_t>(index));
    if (area == nullptr) return;
    // Any nonzero m_set adds the bits, unlike CMessageSetAreaFlag, where only mode 1 does. With
    // flags 0x03 and mask 0x02, clearing leaves 0x01.
    if (m_set != 0) {
        area->m_flags |= m_mask;
    } else {
        area->m_flags &= ~m_mask;
    }
}

void CMessageForceRandomEncounter::MarshalMessage(uint8_t** data, uint32_t* length) {
    std::vector<uint8_t> out;
    PutWireField(out, m_area);
    // Cut to MAX_ENTRY characters because the reader uses the same figure as its cap and would
    // refuse the whole message for a longer text.
    PutWireText16(out, m_entry.GetLength() <= MAX_ENTRY ? m_entry : m_entry.Left(MAX_ENTRY));
    HandOver(out, data, length);
}

int CMessageForceRandomEncounter::UnmarshalMessage(const uint8_t* message, uint32_t length) {
    CByteReader reader;
    CResRef area;
    CString entry;
    if (!OpenPayload(message, length, reader)) return 0;
    GetWireField(reader, area);
    if (reader.Failed() || !WireFieldValid(area) || !ReadWireText16(reader, entry, MAX_ENTRY) || !ReadToEnd(reader))
        return 0;
    m_area = area;
    m_entry = entry;
    m_targetId = m_callerId = -1;
    return 1;
}

void CMessageForceRandomEncounter::Run() {
    CScreenWorldMap* screen = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->GetEngineWorldMap() : nullptr;
    if (screen == nullptr) return;
    // No encounter starts here: the area and entry are left on the world map screen, where they
    // replace the pair of an earlier message.
    screen->m_forcedEncounterArea = m_area;
    screen->m_forcedEncounterEntry = m_entry;
}

void CMessageCleanAir::Run() {
    CVanGame* game = Game();
    if (game == nullptr) return;
    if (!AreaObjectMessageAccepted(m_senderPlayerId, Caller(m_callerId), "Clean air")) return;
    // The table name is tested here, at the point of use, and a bad one is logged and dropped
    // before the area is looked up. An empty table is let through to the area.
    if (m_table.IsValid() && !dimmIsSafeResourceName(m_table.GetResRefStr())) {
        netRefused(
            "Clean air from player %d refused: \"%s\" is no table name", m_senderPlayerId,
            static_cast<const char*>(quTextForLog(m_table.GetResRefStr(), m_table.GetResRefStr().GetLength(), 32)));
        return;
    }
    CGameArea* area = game->GetArea(m_area.GetResRefStr());
    if (area != nullptr) area->CleanAir(m_table);
}

void CMessageStartTextScreen::Run() {
    CScreenChapter* chapter = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->GetEngineChapter() : nullptr;
    if (chapter == nullptr || !m_text.IsValid()) return;
    if (!AreaObjectMessageAccepted(m_senderPlayerId, FindObject(m_targetId), "Text screen")) return;
    // The switch goes through the screen now active and comes before the text is started. It is
    // skipped when the chapter screen is already in front or no screen is active. An empty m_text
    // has returned above, so it never causes a change of screen.
    if (CWarp* active = g_pKorvanQuorin->GetActiveEngine(); active != nullptr && active != chapter)
        active->SelectEngine(chapter);
    chapter->StartDream(0, m_text.GetResRefStr());
}
