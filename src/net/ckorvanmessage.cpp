/*
 * Builds the multiplayer messages this machine sends and acts on some it receives. A sender first
 * checks its role in the session, then fills a byte vector that begins with the message header and
 * hands it to Queue, which passes it to the network object. An empty player name means everyone,
 * so a sender that wants one player has to refuse an unresolved name. Object control runs as a
 * loop: the host suggests an object to a player, that player's machine answers with a control
 * request, and ObjectControl broadcasts the resulting changes. The handlers here accept their
 * messages from the host alone.
 */
#include "net/ckorvanmessage.h"
#include "net/ckorvanmessage_wire.h"

#include "app/ckorvanquorin.h"
#include "core/ByteReader.h"
#include "core/QuIni.h"
#include "game/vangame.h"
#include "net/QuNetwork.h"
#include "net/cmessageworld.h"
#include "net/dppeerlog.h"
#include "object/cgameobject.h"
#include "object/cgameobjectarray.h"
#include "object/cgameremoteobjectarray.h"
#include "object/cmachinestates.h"
#include "screens/vanscreenworld.h"

#include <SDL.h>

namespace {

using namespace KorvanWire;

} // namespace

// Zero marks a free entry in m_droppedPlayers, so the table starts with room in every place.
CKorvanMessage::CKorvanMessage()
    : m_bSessionClosing(0), m_bSessionClosed(0), m_droppedPlayers{}, m_bDroppedPlayersPending(0) {}

CKorvanMessage::~CKorvanMessage() {}

bool CKorvanMessage::Queue(const CString& player, const std::vector<uint8_t>& message) {
    // The size test also protects the subtraction below: a message of 2 bytes minus the 3 of the
    // header would wrap to a huge unsigned length.
    if (g_pQuorin == nullptr || message.size() < CNetwork::SPEC_MSG_HEADER_LENGTH) return false;
    uint32_t flags = CNetwork::SEND_JOINING_PLAYERS;
    if (player.IsEmpty()) flags |= CNetwork::SEND_ALL_PLAYERS;
    // SendSpecificMessage takes type and subtype as arguments, so only the bytes after the header
    // go along as payload. A signal message of 5 bytes gives a payload of 2, and a message that is
    // only a header gives a payload of 0.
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
    // The host does not send its version to itself. The local name is empty while its slot is not
    // visible; without the IsEmpty test an empty player, meaning everyone, would then equal it and
    // the broadcast would be refused.
    if (!local.IsEmpty() && player == local) return false;

    const CString version = CQuorin::GetNetworkVersionString();
    std::vector<uint8_t> data = Header(MSG_TYPE_VERSION, MSG_SUBTYPE_VERSION_SERVER);
    // One allocation for the whole message (the field count, the text and its length, the
    // campaign byte, the timer rate and the deathmatch byte).
    data.reserve(data.size() + 2 + static_cast<size_t>(version.GetLength()) + 1 + 4 + 1);
    data.push_back(VERSION_NUM_FIELDS);
    // The length travels in one byte, so the version text must not exceed 255 characters. A text
    // of 5 characters makes a payload of 2 + 5 + 1 + 4 + 1 = 13 bytes.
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
    // Without a game the bits stay 0 and the message still goes out, unlike the full settings,
    // which are not sent then. Nightmare mode with bonus gold gives 1 + 4 = 5.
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
    // Marshal hands over an array that this method must free. Its bytes are copied into the
    // message first, so the block can go before Queue is called.
    g_pKorvanQuorin->m_pObjectGame->m_multiplayerSettings.Marshal(&block, &length);
    std::vector<uint8_t> data = Header(MSG_TYPE_MPSETTINGS, MSG_SUBTYPE_MPSETTINGS_FULLSET);
    data.insert(data.end(), block, block + length);
    delete[] block;
    Queue(player, data);
    return true;
}

// Takes the first entry that is 0, so a real player id must not be 0. An id added twice takes two
// entries, and when none is free the table and the pending mark stay as they are.
bool CKorvanMessage::AddDroppedPlayer(int playerId) {
    for (int32_t& entry : m_droppedPlayers) {
        if (entry != 0) continue;
        entry = playerId;
        m_bDroppedPlayersPending = 1;
        break;
    }
    return true;
}

// Any machine in an open session may send this, and it goes to everyone. The payload is always 18
// bytes (4 + 4 + 1 + 4 + 1 + 4), with no field count or lengths, so the order and widths written
// here are the format a reader depends on.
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
    // SessionOpen has to be tested before g_pQuorin is used. GetPlayerName yields a name only for
    // a visible slot, so a host that is known but not yet visible also gives an empty result.
    if (!SessionOpen() || g_pQuorin->IsHosting()) return player;
    const CNetwork& network = g_pQuorin->m_cNetwork;
    network.GetPlayerName(network.m_nHostSlot, player);
    return player;
}

} // namespace

bool CKorvanMessage::TimeChangeToServer(uint32_t ticks) {
    const CString host = HostPlayer();
    // Queue would take an empty name as everyone, so the request must stop here when there is no
    // host to address.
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
    // Only SIGNAL_SERVER is addressed to the host; any other kind leaves the name empty and so
    // reaches all players. Unlike HostPlayer, this lookup does not exclude the hosting machine.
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
    // Control changes and deletions go out as separate broadcasts, changes first, each only when
    // the table has something to report. Both calls reuse body and length, so the first array must
    // be freed before the second call replaces the pointer.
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
    // An object this player already controls needs no change, and the result is false because
    // nothing was asked for.
    if (object->m_remotePlayerID == network.m_idLocalPlayer) return false;
    // The host decides on control, so it enters its own wish straight into the table; a client has
    // to send the same four values to the host instead.
    if (g_pQuorin->IsHosting()) {
        g_pKorvanQuorin->m_pObjectGame->m_remoteObjectArray.ChangeControl(
            object->m_remotePlayerID, object->m_remoteObjectID, network.m_idLocalPlayer, objectId, 0);
        return true;
    }
    CString host;
    network.GetHostPlayerName(host);
    if (host.IsEmpty()) return false;
    std::vector<uint8_t> data = Header(MSG_TYPE_OBJECT, MSG_SUBTYPE_OBJECT_CONTROL_REQUEST);
    // The first pair is the object's present shared identity, the second the one it would get: the
    // requesting player and that machine's own object id. If player 3 holds as object 15 what is
    // shared as number 7 of player 2, the message carries 2, 7, 3, 15.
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
    // A suggestion to the host's own player needs no message: ObjectControlRequest makes the
    // change at once on this machine.
    if (playerId == network.m_idLocalPlayer) return ObjectControlRequest(objectId);
    if (object->m_remotePlayerID == playerId) return false;
    // An object that has no identity yet (a party character whose game has not placed it) names
    // nothing another machine could find: its player asks for it when its own game has loaded.
    if (object->m_remotePlayerID == 0 || object->m_remoteObjectID < 0) return false;
    const int slot = network.FindPlayerLocationByID(playerId, 0);
    // An unknown player must be refused here, since an empty name would send the suggestion to
    // everyone.
    if (slot == -1) return false;
    CString player;
    network.GetPlayerName(slot, player);
    std::vector<uint8_t> data = Header(MSG_TYPE_OBJECT, MSG_SUBTYPE_OBJECT_CONTROL_SUGGESTION);
    // The shared identity is sent, not objectId, because that number is valid only on this
    // machine. The receiver looks up its own local id from the pair.
    PutInt32(data, static_cast<uint32_t>(object->m_remotePlayerID));
    PutInt32(data, static_cast<uint32_t>(object->m_remoteObjectID));
    Queue(player, data);
    return true;
}

bool CKorvanMessage::OnObjectControlSuggestion(int senderPlayerId, const uint8_t* message, uint32_t length) {
    if (!SessionOpen() || g_pKorvanQuorin == nullptr || g_pKorvanQuorin->m_pObjectGame == nullptr) return false;
    const CNetwork& network = g_pQuorin->m_cNetwork;
    // The raw id is used, so the host is recognised even while its slot is not visible. With no
    // host the id is 0, and the test for less than 1 keeps a sender id of 0 from matching it.
    const int hostId = network.m_nHostSlot != CNetwork::NO_HOST ? network.GetRawPlayerID(network.m_nHostSlot) : 0;
    if (g_pQuorin->IsHosting() || hostId < 1 || senderPlayerId != hostId) {
        netRefused("Control suggestion from player %d refused: only the host suggests", senderPlayerId);
        return false;
    }
    CByteReader reader(message, length);
    reader.Skip(CNetwork::SPEC_MSG_HEADER_LENGTH);
    const auto player = static_cast<int32_t>(reader.U32());
    const auto remoteId = static_cast<int32_t>(reader.U32());
    int local = -1;
    // The message must be exactly the 3 header bytes plus two 4-byte values, 11 in all: a shorter
    // one makes the reader fail and a longer one leaves bytes over. Find comes last, so it sees
    // only values that were read in full.
    if (reader.Failed() || reader.Remaining() != 0 ||
        !g_pKorvanQuorin->m_pObjectGame->m_remoteObjectArray.Find(player, remoteId, local)) {
        netRefused("Control suggestion from player %d refused: the object is not known here", senderPlayerId);
        return false;
    }
    // Control does not change here. The suggestion is answered with an ordinary request to the
    // host, so both ways of gaining control pass through the host's table.
    return ObjectControlRequest(local);
}

bool CKorvanMessage::OnObjectControl(int senderPlayerId, const uint8_t* message, uint32_t length) {
    if (!SessionOpen() || g_pKorvanQuorin == nullptr || g_pKorvanQuorin->m_pObjectGame == nullptr) return false;
    const CNetwork& network = g_pQuorin->m_cNetwork;
    const int hostId = network.m_nHostSlot != CNetwork::NO_HOST ? network.GetRawPlayerID(network.m_nHostSlot) : 0;
    if (g_pQuorin->IsHosting() || hostId < 1 || senderPlayerId != hostId) {
        netRefused("Object control changes from player %d refused: only the host sends them", senderPlayerId);
        return false;
    }
    // The table gets the whole message, header included, and only a result of 1 counts as success.
    return g_pKorvanQuorin->m_pObjectGame->m_remoteObjectArray.UnmarshalControlChanges(message, length) == 1;
}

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
    // The type and subtype say everything, so the message is a bare header.
    Queue(host, Header(MSG_TYPE_MPSYNCH, MSG_SUBTYPE_MPSYNCH_REQUEST));
    return true;
}

bool CKorvanMessage::OnSetAreaFlag(int senderPlayerId, const uint8_t* message, uint32_t length) {
    if (!SessionOpen() || g_pKorvanQuorin == nullptr || g_pKorvanQuorin->m_pObjectGame == nullptr) return false;
    const CNetwork& network = g_pQuorin->m_cNetwork;
    const int hostId = network.m_nHostSlot != CNetwork::NO_HOST ? network.GetRawPlayerID(network.m_nHostSlot) : 0;
    if (g_pQuorin->IsHosting() || hostId < 1 || senderPlayerId != hostId) {
        netRefused("Area flags from player %d refused: only the host sends them", senderPlayerId);
        return false;
    }
    CMessageSetAreaFlag flag(0, 0, -1, -1);
    // The values given to the constructor are replaced by those in the message. Run must wait for
    // this to succeed, so that a message cut short sets no flag.
    if (!flag.UnmarshalMessage(message, length)) {
        netRefused("Area flags refused: the message is cut short");
        return false;
    }
    flag.Run();
    return true;
}
