#include "net/ckorvanmessage.h"
#include "net/ckorvanmessage_wire.h"

#include "app/ckorvanquorin.h"
#include "core/ByteReader.h"
#include "core/QuIni.h"
#include "game/vangame.h"
#include "net/QuNetwork.h"
#include "net/cmessageworld.h"
#include "object/cgameobject.h"
#include "object/cgameobjectarray.h"
#include "object/cgameremoteobjectarray.h"
#include "object/cmachinestates.h"
#include "screens/vanscreenworld.h"

#include <SDL.h>

namespace {

using namespace KorvanWire;

} // namespace

CKorvanMessage::CKorvanMessage()
    : m_bSessionClosing(0), m_bSessionClosed(0), m_droppedPlayers{}, m_bDroppedPlayersPending(0) {}

CKorvanMessage::~CKorvanMessage() {}

bool CKorvanMessage::Queue(const CString& player, const std::vector<uint8_t>& message) {
    if (g_pQuorin == nullptr || message.size() < CNetwork::SPEC_MSG_HEADER_LENGTH) return false;
    uint32_t flags = CNetwork::SEND_JOINING_PLAYERS;
    if (player.IsEmpty()) flags |= CNetwork::SEND_ALL_PLAYERS;
    return g_pQuorin->m_cNetwork.SendSpecificMessage(
        player, flags, message[CNetwork::SPEC_MSG_TYPE], message[CNetwork::SPEC_MSG_SUBTYPE],
        message.data() + CNetwork::SPEC_MSG_HEADER_LENGTH,
        static_cast<uint32_t>(message.size() - CNetwork::SPEC_MSG_HEADER_LENGTH));
}

bool CKorvanMessage::VersionServer(CString player) {
    if (!HostOfSession()) return false;
    const CNetwork& network = g_pQuorin->m_cNetwork;
    CString local;
    network.GetPlayerName(network.FindPlayerLocationByID(network.m_idLocalPlayer, 0), local);
    if (!local.IsEmpty() && player == local) return false;

    const CString version = CQuorin::GetNetworkVersionString();
    std::vector<uint8_t> data = Header(MSG_TYPE_VERSION, MSG_SUBTYPE_VERSION_SERVER);
    // One allocation for the whole message (the field count, the text and its length, the
    // campaign byte, the timer rate and the deathmatch byte).
    data.reserve(data.size() + 2 + static_cast<size_t>(version.GetLength()) + 1 + 4 + 1);
    data.push_back(VERSION_NUM_FIELDS);
    data.push_back(static_cast<uint8_t>(version.GetLength()));
    const char* text = version;
    data.insert(data.end(), text, text + version.GetLength());
    const CVanGame* game = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pObjectGame : nullptr;
    data.push_back(game != nullptr && game->m_bExpansionCampaign != 0 ? 1 : 0);
    PutInt32(data, CQuorin::TIMER_UPDATES_PER_SECOND);
    data.push_back(game != nullptr && game->m_cGameSave.m_bDeathmatch != 0 ? 1 : 0);
    Queue(player, data);
    return true;
}

bool CKorvanMessage::SendSettingsNightmareMode(CString& player) {
    if (!HostOfSession()) return false;
    std::vector<uint8_t> data = Header(MSG_TYPE_MPSETTINGS, MSG_SUBTYPE_MPSETTINGS_NIGHTMAREMODE);
    // Bits: 1 nightmare mode, 2 story mode, 4 nightmare bonus gold, 8 nightmare bonus
    // experience.
    uint8_t bits = 0;
    if (const CVanGame* game = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pObjectGame : nullptr) {
        const CGameOptions& options = game->m_options;
        bits = static_cast<uint8_t>((options.m_bNightmareMode != 0 ? 1 : 0) | (options.m_bStoryMode != 0 ? 2 : 0) |
                                    (options.m_bNightmareBonusGold != 0 ? 4 : 0) |
                                    (options.m_bNightmareBonusXP != 0 ? 8 : 0));
    }
    data.push_back(bits);
    Queue(player, data);
    return true;
}

bool CKorvanMessage::SendFullSettingsToClients(const CString& player) {
    if (!HostOfSession() || g_pKorvanQuorin == nullptr || g_pKorvanQuorin->m_pObjectGame == nullptr) return false;
    uint8_t* block = nullptr;
    uint32_t length = 0;
    g_pKorvanQuorin->m_pObjectGame->m_multiplayerSettings.Marshal(&block, &length);
    std::vector<uint8_t> data = Header(MSG_TYPE_MPSETTINGS, MSG_SUBTYPE_MPSETTINGS_FULLSET);
    data.insert(data.end(), block, block + length);
    delete[] block;
    Queue(player, data);
    return true;
}

bool CKorvanMessage::AddDroppedPlayer(int playerId) {
    for (int32_t& entry : m_droppedPlayers) {
        if (entry != 0) continue;
        entry = playerId;
        m_bDroppedPlayersPending = 1;
        break;
    }
    return true;
}

bool CKorvanMessage::SendProgressBarStatus(int progress, int target, uint8_t waiting, int waitingReason,
                                           uint8_t timeoutActive, uint32_t timeoutCount) {
    if (!SessionOpen()) return false;
    std::vector<uint8_t> data = Header(MSG_TYPE_PROGRESSBAR, MSG_SUBTYPE_PROGRESSBAR_STATUS);
    PutInt32(data, static_cast<uint32_t>(progress));
    PutInt32(data, static_cast<uint32_t>(target));
    data.push_back(waiting);
    PutInt32(data, static_cast<uint32_t>(waitingReason));
    data.push_back(timeoutActive);
    PutInt32(data, timeoutCount);
    Queue(CString(), data);
    return true;
}

namespace {

// The host's player name, empty when this machine is not a client of a session or the host is
// not known yet.
CString HostPlayer() {
    CString player;
    if (!SessionOpen() || g_pQuorin->IsHosting()) return player;
    const CNetwork& network = g_pQuorin->m_cNetwork;
    network.GetPlayerName(network.m_nHostSlot, player);
    return player;
}

} // namespace

bool CKorvanMessage::TimeChangeToServer(uint32_t ticks) {
    const CString host = HostPlayer();
    if (host.IsEmpty()) return false;
    std::vector<uint8_t> data = Header(MSG_TYPE_TIME, MSG_SUBTYPE_TIME_CHANGE);
    PutInt32(data, ticks);
    Queue(host, data);
    return true;
}

bool CKorvanMessage::TimeSynchBroadcast(uint32_t time, uint8_t force) {
    if (!HostOfSession()) return false;
    std::vector<uint8_t> data = Header(MSG_TYPE_TIME, MSG_SUBTYPE_TIME_SYNCH_BROADCAST);
    PutInt32(data, time);
    data.push_back(force);
    Queue(CString(), data);
    return true;
}

bool CKorvanMessage::SendSignal(uint8_t kind, uint8_t value) {
    if (!SessionOpen()) return false;
    CString player;
    if (kind == SIGNAL_SERVER) {
        const CNetwork& network = g_pQuorin->m_cNetwork;
        network.GetPlayerName(network.m_nHostSlot, player);
        // An empty name would reach every player; without a known host there is no one.
        if (player.IsEmpty()) return false;
    }
    std::vector<uint8_t> data = Header(MSG_TYPE_SIGNAL, MSG_SUBTYPE_SIGNAL);
    data.push_back(kind);
    data.push_back(value);
    Queue(player, data);
    return true;
}

bool CKorvanMessage::ObjectControl() {
    if (!HostOfSession() || g_pKorvanQuorin == nullptr || g_pKorvanQuorin->m_pObjectGame == nullptr) return false;
    CGameRemoteObjectArray& table = g_pKorvanQuorin->m_pObjectGame->m_remoteObjectArray;
    uint8_t* body = nullptr;
    uint32_t length = 0;
    if (table.MarshalControlChanges(&body, &length)) {
        std::vector<uint8_t> data = Header(MSG_TYPE_OBJECT, MSG_SUBTYPE_OBJECT_CONTROL);
        data.insert(data.end(), body, body + length);
        Queue(CString(), data);
        delete[] body;
    }
    if (table.MarshalDeletions(&body, &length)) {
        std::vector<uint8_t> data = Header(MSG_TYPE_OBJECT, MSG_SUBTYPE_OBJECT_DELETE);
        data.insert(data.end(), body, body + length);
        Queue(CString(), data);
        delete[] body;
    }
    return false;
}

bool CKorvanMessage::ObjectControlRequest(int32_t objectId) {
    if (!SessionOpen() || g_pKorvanQuorin == nullptr || g_pKorvanQuorin->m_pObjectGame == nullptr) return false;
    CGameObject* object = nullptr;
    if (CGameObjectArray::GetShare(objectId, &object) != CGameObjectArray::SUCCESS || object == nullptr) return false;
    const CNetwork& network = g_pQuorin->m_cNetwork;
    if (object->m_remotePlayerID == network.m_idLocalPlayer) return false;
    if (g_pQuorin->IsHosting()) {
        g_pKorvanQuorin->m_pObjectGame->m_remoteObjectArray.ChangeControl(
            object->m_remotePlayerID, object->m_remoteObjectID, network.m_idLocalPlayer, objectId, 0);
        return true;
    }
    CString host;
    network.GetHostPlayerName(host);
    if (host.IsEmpty()) return false;
    std::vector<uint8_t> data = Header(MSG_TYPE_OBJECT, MSG_SUBTYPE_OBJECT_CONTROL_REQUEST);
    PutInt32(data, static_cast<uint32_t>(object->m_remotePlayerID));
    PutInt32(data, static_cast<uint32_t>(object->m_remoteObjectID));
    PutInt32(data, static_cast<uint32_t>(network.m_idLocalPlayer));
    PutInt32(data, static_cast<uint32_t>(objectId));
    Queue(host, data);
    return true;
}

bool CKorvanMessage::ObjectControlSuggestion(int32_t playerId, int32_t objectId) {
    if (!HostOfSession()) return false;
    CGameObject* object = nullptr;
    if (CGameObjectArray::GetShare(objectId, &object) != CGameObjectArray::SUCCESS || object == nullptr) return false;
    const CNetwork& network = g_pQuorin->m_cNetwork;
    if (playerId == network.m_idLocalPlayer) return ObjectControlRequest(objectId);
    if (object->m_remotePlayerID == playerId) return false;
    const int slot = network.FindPlayerLocationByID(playerId, 0);
    if (slot == -1) return false;
    CString player;
    network.GetPlayerName(slot, player);
    std::vector<uint8_t> data = Header(MSG_TYPE_OBJECT, MSG_SUBTYPE_OBJECT_CONTROL_SUGGESTION);
    PutInt32(data, static_cast<uint32_t>(object->m_remotePlayerID));
    PutInt32(data, static_cast<uint32_t>(object->m_remoteObjectID));
    Queue(player, data);
    return true;
}

bool CKorvanMessage::OnObjectControlSuggestion(int senderPlayerId, const uint8_t* message, uint32_t length) {
    if (!SessionOpen() || g_pKorvanQuorin == nullptr || g_pKorvanQuorin->m_pObjectGame == nullptr) return false;
    const CNetwork& network = g_pQuorin->m_cNetwork;
    const int hostId = network.m_nHostSlot != CNetwork::NO_HOST ? network.GetRawPlayerID(network.m_nHostSlot) : 0;
    if (g_pQuorin->IsHosting() || hostId < 1 || senderPlayerId != hostId) {
        SDL_Log("Control suggestion from player %d refused: only the host suggests", senderPlayerId);
        return false;
    }
    CByteReader reader(message, length);
    reader.Skip(CNetwork::SPEC_MSG_HEADER_LENGTH);
    const auto player = static_cast<int32_t>(reader.U32());
    const auto remoteId = static_cast<int32_t>(reader.U32());
    int local = -1;
    if (reader.Failed() || reader.Remaining() != 0 ||
        !g_pKorvanQuorin->m_pObjectGame->m_remoteObjectArray.Find(player, remoteId, local)) {
        SDL_Log("Control suggestion from player %d refused: the object is not known here", senderPlayerId);
        return false;
    }
    return ObjectControlRequest(local);
}

bool CKorvanMessage::OnObjectControl(int senderPlayerId, const uint8_t* message, uint32_t length) {
    if (!SessionOpen() || g_pKorvanQuorin == nullptr || g_pKorvanQuorin->m_pObjectGame == nullptr) return false;
    const CNetwork& network = g_pQuorin->m_cNetwork;
    const int hostId = network.m_nHostSlot != CNetwork::NO_HOST ? network.GetRawPlayerID(network.m_nHostSlot) : 0;
    if (g_pQuorin->IsHosting() || hostId < 1 || senderPlayerId != hostId) {
        SDL_Log("Object control changes from player %d refused: only the host sends them", senderPlayerId);
        return false;
    }
    return g_pKorvanQuorin->m_pObjectGame->m_remoteObjectArray.UnmarshalControlChanges(message, length) == 1;
}

namespace {

void PutText8(std::vector<uint8_t>& data, const CString& text) {
    const int length = text.GetLength() < 255 ? text.GetLength() : 255;
    data.push_back(static_cast<uint8_t>(length));
    const char* bytes = text;
    data.insert(data.end(), bytes, bytes + length);
}

} // namespace

bool CKorvanMessage::RequestClientSignal(uint8_t value) {
    if (!HostOfSession()) return false;
    std::vector<uint8_t> data = Header(MSG_TYPE_SIGNAL, MSG_SUBTYPE_SIGNAL_REQUEST);
    data.push_back(value);
    Queue(CString(), data);
    return true;
}

bool CKorvanMessage::MultiplayerSynchRequest() {
    if (!SessionOpen() || g_pQuorin->IsHosting()) return false;
    const CString host = HostName();
    if (host.IsEmpty()) return false;
    Queue(host, Header(MSG_TYPE_MPSYNCH, MSG_SUBTYPE_MPSYNCH_REQUEST));
    return true;
}

bool CKorvanMessage::SendMovieEndCreditsToServer() {
    if (!SessionOpen() || g_pQuorin->IsHosting()) return false;
    const CString host = HostName();
    if (host.IsEmpty()) return false;
    Queue(host, Header(MSG_TYPE_MOVIE, MSG_SUBTYPE_MOVIE_END_CREDITS_REQUEST));
    return true;
}

bool CKorvanMessage::SendChapterRequestToServer(uint8_t chapter, const CResRef& text) {
    if (!SessionOpen() || g_pQuorin->IsHosting()) return false;
    const CString host = HostName();
    if (host.IsEmpty()) return false;
    std::vector<uint8_t> data = Header(MSG_TYPE_CHAPTER, MSG_SUBTYPE_CHAPTER_ADVANCE_REQUEST);
    data.push_back(chapter);
    PutText8(data, text.GetResRefStr());
    Queue(host, data);
    return true;
}

bool CKorvanMessage::SendTextScreenRequestToServer(const CResRef& text) {
    if (!SessionOpen() || g_pQuorin->IsHosting()) return false;
    const CString host = HostName();
    if (host.IsEmpty()) return false;
    std::vector<uint8_t> data = Header(MSG_TYPE_TEXTSCREEN, MSG_SUBTYPE_TEXTSCREEN_REQUEST);
    PutText8(data, text.GetResRefStr());
    Queue(host, data);
    return true;
}

bool CKorvanMessage::SendLeaveAreaLuaPanicToServer(const CPoint& point, int16_t direction, const CString& area,
                                                   const CString& parchment) {
    if (!SessionOpen() || g_pQuorin->IsHosting()) return false;
    const CString host = HostName();
    if (host.IsEmpty()) return false;
    std::vector<uint8_t> data = Header(MSG_TYPE_LEAVEAREALUA, MSG_SUBTYPE_LEAVEAREALUA_PANIC_REQUEST);
    PutInt32(data, static_cast<uint32_t>(point.x));
    PutInt32(data, static_cast<uint32_t>(point.y));
    data.push_back(static_cast<uint8_t>(direction));
    data.push_back(static_cast<uint8_t>(static_cast<uint16_t>(direction) >> 8));
    PutText8(data, parchment);
    PutText8(data, area);
    Queue(host, data);
    return true;
}

namespace {

// A scripted move as it travels: the creature's pair, the point, the facing, the picture and
// the area.
struct CLeaveAreaLuaRecord {
    int32_t m_player = 0;
    int32_t m_object = -1;
    CPoint m_point;
    int16_t m_direction = 0;
    CString m_parchment;
    CString m_area;
};

std::vector<uint8_t> LeaveAreaLuaMessage(uint8_t subtype, const CGameObject& creature, const CPoint& point,
                                         int16_t direction, const CString& area, const CString& parchment) {
    std::vector<uint8_t> data = Header(CKorvanMessage::MSG_TYPE_LEAVEAREALUA, subtype);
    PutInt32(data, static_cast<uint32_t>(creature.m_remotePlayerID));
    PutInt32(data, static_cast<uint32_t>(creature.m_remoteObjectID));
    PutInt32(data, static_cast<uint32_t>(point.x));
    PutInt32(data, static_cast<uint32_t>(point.y));
    data.push_back(static_cast<uint8_t>(direction));
    data.push_back(static_cast<uint8_t>(static_cast<uint16_t>(direction) >> 8));
    // Picture and area are resource names: at most 8 characters.
    PutText8(data, CResRef(parchment).GetResRefStr());
    PutText8(data, CResRef(area).GetResRefStr());
    return data;
}

// A name of at most 8 characters behind its length byte; false for a longer one.
bool ReadName8(CByteReader& in, CString& out) {
    const uint8_t length = in.U8();
    if (length > 8) return false;
    char name[9] = {};
    in.Read(name, length);
    out = name;
    return in.Ok();
}

// Reads a whole request or announcement of that subtype; false when cut short, longer than its
// fields or carrying a name of more than 8 characters.
bool ReadLeaveAreaLua(const uint8_t* message, uint32_t length, uint8_t subtype, CLeaveAreaLuaRecord& out) {
    CByteReader in(message, length);
    if (in.U8() != CNetwork::SPEC_MSG_FLAG_ENABLED || in.U8() != CKorvanMessage::MSG_TYPE_LEAVEAREALUA ||
        in.U8() != subtype)
        return false;
    CLeaveAreaLuaRecord record;
    record.m_player = static_cast<int32_t>(in.U32());
    record.m_object = static_cast<int32_t>(in.U32());
    record.m_point.x = static_cast<int32_t>(in.U32());
    record.m_point.y = static_cast<int32_t>(in.U32());
    record.m_direction = static_cast<int16_t>(in.U16());
    if (!ReadName8(in, record.m_parchment) || !ReadName8(in, record.m_area) || in.Remaining() != 0) return false;
    out = record;
    return true;
}

// The handle this machine gives the creature of a pair; -1 when it knows none.
int32_t LocalHandle(int32_t player, int32_t object) {
    const CVanGame* game = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pObjectGame : nullptr;
    int local = -1;
    if (game == nullptr || !game->m_remoteObjectArray.Find(player, object, local)) return -1;
    return local;
}

bool HostPaused() {
    const CScreenWorld* world = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pEngineWorld : nullptr;
    return world != nullptr && world->m_bPaused != 0;
}

// A conversation holds the host's input.
bool HostInConversation() {
    const CVanGame* game = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pObjectGame : nullptr;
    if (game == nullptr) return false;
    const uint32_t mode = game->m_cGameSave.m_inputMode;
    return mode == CMachineStates::INPUT_MODE_OTHER || mode == CMachineStates::INPUT_MODE_LEAD;
}

} // namespace

uint8_t CKorvanMessage::SendLeaveAreaLuaRequestToServer(int objectId, const CPoint& point, int16_t direction,
                                                        const CString& area, const CString& parchment) {
    CVanGame* game = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pObjectGame : nullptr;
    if (!SessionOpen() || game == nullptr) {
        m_bLeaveAreaLuaPending = 0;
        return LEAVEAREALUA_REFUSED;
    }
    if (g_pQuorin->IsHosting()) {
        m_bLeaveAreaLuaPending = 0;
        if (HostPaused()) return LEAVEAREALUA_ASKAGAINLATERYOUTOOL;
        if (HostInConversation()) return LEAVEAREALUA_REFUSED;
        if (game->GetArea(area) != nullptr) return LEAVEAREALUA_DONTCARE;
        game->LeaveAreaLuaMultiplayer(objectId, point, direction, area, parchment);
        return LEAVEAREALUA_GRANTED;
    }
    const CString host = HostName();
    if (host.IsEmpty()) {
        m_bLeaveAreaLuaPending = 0;
        return LEAVEAREALUA_REFUSED;
    }
    if (m_bLeaveAreaLuaPending != 0) {
        if (m_bLeaveAreaLuaReplyReceived == 0) return LEAVEAREALUA_REQUESTPENDING;
        m_bLeaveAreaLuaReplyReceived = 0;
        m_bLeaveAreaLuaPending = 0;
        return m_nLeaveAreaLuaReply;
    }
    CGameObject* creature = nullptr;
    if (CGameObjectArray::GetShare(objectId, &creature) != CGameObjectArray::SUCCESS || creature == nullptr) {
        m_bLeaveAreaLuaPending = 0;
        return LEAVEAREALUA_REFUSED;
    }
    Queue(host,
          LeaveAreaLuaMessage(MSG_SUBTYPE_LEAVEAREALUA_PERMIT_REQUEST, *creature, point, direction, area, parchment));
    m_bLeaveAreaLuaPending = 1;
    m_bLeaveAreaLuaReplyReceived = 0;
    return LEAVEAREALUA_REQUESTPENDING;
}

bool CKorvanMessage::SendLeaveAreaLuaAnnouncement(int objectId, const CPoint& point, int16_t direction,
                                                  const CString& area, const CString& parchment) {
    if (!HostOfSession()) return false;
    CGameObject* creature = nullptr;
    if (CGameObjectArray::GetShare(objectId, &creature) != CGameObjectArray::SUCCESS || creature == nullptr) {
        m_bLeaveAreaLuaPending = 0;
        return false;
    }
    Queue(CString(),
          LeaveAreaLuaMessage(MSG_SUBTYPE_LEAVEAREALUA_ANNOUNCEMENT, *creature, point, direction, area, parchment));
    return true;
}

void CKorvanMessage::CleanLeaveAreaLuaRequest() {
    m_nLeaveAreaLuaReply = 0;
    m_bLeaveAreaLuaPending = 0;
    m_bLeaveAreaLuaReplyReceived = 0;
}

bool CKorvanMessage::OnLeaveAreaLuaRequestToServer(int senderPlayerId, const uint8_t* message, uint32_t length) {
    CVanGame* game = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pObjectGame : nullptr;
    const CNetwork* network = g_pQuorin != nullptr ? &g_pQuorin->m_cNetwork : nullptr;
    CString sender;
    if (network != nullptr) network->GetPlayerName(network->FindPlayerLocationByID(senderPlayerId, 0), sender);
    if (!HostOfSession() || game == nullptr || senderPlayerId < 1 || sender.IsEmpty()) {
        SDL_Log("Area move request from player %d refused: not a player asking the host", senderPlayerId);
        return false;
    }
    CLeaveAreaLuaRecord record;
    if (!ReadLeaveAreaLua(message, length, MSG_SUBTYPE_LEAVEAREALUA_PERMIT_REQUEST, record)) {
        SDL_Log("Area move request from player %d refused: not a whole request", senderPlayerId);
        return false;
    }
    uint8_t answer = LEAVEAREALUA_GRANTED;
    if (HostPaused())
        answer = LEAVEAREALUA_ASKAGAINLATERYOUTOOL;
    else if (HostInConversation())
        answer = m_bInBlockingWait != 0 ? LEAVEAREALUA_DONTCARE : LEAVEAREALUA_REFUSED;
    else if (game->GetArea(record.m_area) != nullptr)
        answer = LEAVEAREALUA_DONTCARE;
    std::vector<uint8_t> reply = Header(MSG_TYPE_LEAVEAREALUA, MSG_SUBTYPE_LEAVEAREALUA_PERMIT_REPLY);
    reply.push_back(answer);
    Queue(sender, reply);
    if (answer == LEAVEAREALUA_GRANTED)
        game->LeaveAreaLuaMultiplayer(LocalHandle(record.m_player, record.m_object), record.m_point, record.m_direction,
                                      record.m_area, record.m_parchment);
    return true;
}

bool CKorvanMessage::OnLeaveAreaLuaReplyFromServer(int senderPlayerId, const uint8_t* message, uint32_t length) {
    const int32_t host = HostPlayerId();
    if (!SessionOpen() || g_pQuorin->IsHosting() || host < 1 || senderPlayerId != host) {
        SDL_Log("Area move answer from player %d refused: only the host answers", senderPlayerId);
        return false;
    }
    CByteReader in(message, length);
    const bool whole = in.U8() == CNetwork::SPEC_MSG_FLAG_ENABLED && in.U8() == MSG_TYPE_LEAVEAREALUA &&
                       in.U8() == MSG_SUBTYPE_LEAVEAREALUA_PERMIT_REPLY;
    const uint8_t answer = in.U8();
    if (!whole || in.Failed() || in.Remaining() != 0 || answer > LEAVEAREALUA_ASKAGAINLATERYOUTOOL) {
        SDL_Log("Area move answer refused: not a whole answer");
        return false;
    }
    m_nLeaveAreaLuaReply = answer;
    m_bLeaveAreaLuaReplyReceived = 1;
    return true;
}

bool CKorvanMessage::OnLeaveAreaLuaAnnouncement(int senderPlayerId, const uint8_t* message, uint32_t length) {
    const int32_t host = HostPlayerId();
    CVanGame* game = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pObjectGame : nullptr;
    if (!SessionOpen() || g_pQuorin->IsHosting() || game == nullptr || host < 1 || senderPlayerId != host) {
        SDL_Log("Area move from player %d refused: only the host announces moves", senderPlayerId);
        return false;
    }
    CLeaveAreaLuaRecord record;
    if (!ReadLeaveAreaLua(message, length, MSG_SUBTYPE_LEAVEAREALUA_ANNOUNCEMENT, record)) {
        SDL_Log("Area move refused: not a whole announcement");
        return false;
    }
    game->LeaveAreaLuaMultiplayer(LocalHandle(record.m_player, record.m_object), record.m_point, record.m_direction,
                                  record.m_area, record.m_parchment);
    return true;
}

bool CKorvanMessage::SendMapWorldRevealArea(const CString& area, uint8_t visible) {
    if (!SessionOpen()) return false;
    std::vector<uint8_t> data = Header(MSG_TYPE_MAPWORLD, MSG_SUBTYPE_MAPWORLD_REVEAL_AREA);
    // Area names are resource names: receivers take at most 8 characters.
    PutText8(data, CResRef(area).GetResRefStr());
    data.push_back(visible);
    Queue(CString(), data);
    return true;
}

bool CKorvanMessage::OnSetAreaFlag(int senderPlayerId, const uint8_t* message, uint32_t length) {
    if (!SessionOpen() || g_pKorvanQuorin == nullptr || g_pKorvanQuorin->m_pObjectGame == nullptr) return false;
    const CNetwork& network = g_pQuorin->m_cNetwork;
    const int hostId = network.m_nHostSlot != CNetwork::NO_HOST ? network.GetRawPlayerID(network.m_nHostSlot) : 0;
    if (g_pQuorin->IsHosting() || hostId < 1 || senderPlayerId != hostId) {
        SDL_Log("Area flags from player %d refused: only the host sends them", senderPlayerId);
        return false;
    }
    CMessageSetAreaFlag flag(0, 0, -1, -1);
    if (!flag.UnmarshalMessage(message, length)) {
        SDL_Log("Area flags refused: the message is cut short");
        return false;
    }
    flag.Run();
    return true;
}
