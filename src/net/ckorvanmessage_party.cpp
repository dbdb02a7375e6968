// The host's permission for conversations and for the party's travel, the world map's opening
// and the party's order between the machines of a session.
#include <SDL.h>

#include "app/ckorvanquorin.h"
#include "core/ByteReader.h"
#include "game/vangame.h"
#include "net/QuNetwork.h"
#include "net/ckorvanmessage.h"
#include "net/ckorvanmessage_wire.h"
#include "object/cgameobject.h"
#include "object/cgameobjectarray.h"
#include "object/cmachinestates.h"
#include "screens/vanscreenworld.h"

namespace {

using namespace KorvanWire;

// The host's input is held by a conversation: one is shown, or its input mode is one.
bool HostTalking() {
    const CScreenWorld* world = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pEngineWorld : nullptr;
    if (world != nullptr && world->GetCurrentDialog() != nullptr && world->m_bLeadingDialog != 0) return true;
    const CVanGame* game = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pObjectGame : nullptr;
    if (game == nullptr) return false;
    const uint32_t mode = game->m_cGameSave.m_inputMode;
    return mode == CMachineStates::INPUT_MODE_OTHER || mode == CMachineStates::INPUT_MODE_LEAD;
}

// The one byte of a reply of the type and subtype, taken only from the host and only whole.
bool ReadReply(int senderPlayerId, const uint8_t* message, uint32_t length, uint8_t type, uint8_t subtype,
               const char* what, uint8_t& reply) {
    if (!SessionOpen() || g_pQuorin->IsHosting()) return false;
    const int32_t host = HostPlayerId();
    if (host < 1 || senderPlayerId != host) {
        SDL_Log("%s reply from player %d refused: only the host answers", what, senderPlayerId);
        return false;
    }
    CByteReader reader(message, length);
    const uint8_t flag = reader.U8();
    const uint8_t kind = reader.U8();
    const uint8_t sub = reader.U8();
    reply = reader.U8();
    if (reader.Failed() || reader.Remaining() != 0 || flag != CNetwork::SPEC_MSG_FLAG_ENABLED || kind != type ||
        sub != subtype) {
        SDL_Log("%s reply from player %d refused: not a whole reply", what, senderPlayerId);
        return false;
    }
    return true;
}

} // namespace

uint8_t CKorvanMessage::SendLeaveAreaNameRequestToServer(int objectId, int regionId, const CString& area) {
    if (!SessionOpen()) return LEAVEAREANAME_REFUSED;
    if (g_pQuorin->IsHosting()) {
        m_bLeaveAreaNameRequestPending = 0;
        return HostTalking() ? LEAVEAREANAME_REFUSED : LEAVEAREANAME_DONTCARE;
    }
    const CString host = HostName();
    if (host.IsEmpty()) {
        m_bLeaveAreaNameRequestPending = 0;
        return LEAVEAREANAME_REFUSED;
    }
    if (m_bLeaveAreaNameRequestPending != 0) {
        if (m_bLeaveAreaNameReplyReceived == 0) return LEAVEAREANAME_REQUESTPENDING;
        m_bLeaveAreaNameRequestPending = 0;
        m_bLeaveAreaNameReplyReceived = 0;
        return m_nLeaveAreaNameReply;
    }
    CGameObject* creature = nullptr;
    CGameObject* region = nullptr;
    if (CGameObjectArray::GetShare(objectId, &creature) != CGameObjectArray::SUCCESS || creature == nullptr ||
        CGameObjectArray::GetShare(regionId, &region) != CGameObjectArray::SUCCESS || region == nullptr)
        return LEAVEAREANAME_REFUSED;
    std::vector<uint8_t> data = Header(MSG_TYPE_LEAVEAREANAME, MSG_SUBTYPE_LEAVEAREANAME_PERMIT_REQUEST);
    PutInt32(data, static_cast<uint32_t>(creature->m_remotePlayerID));
    PutInt32(data, static_cast<uint32_t>(creature->m_remoteObjectID));
    PutInt32(data, static_cast<uint32_t>(region->m_remotePlayerID));
    PutInt32(data, static_cast<uint32_t>(region->m_remoteObjectID));
    // An area is named by a resource name: at most 8 characters.
    const CString name = CResRef(area).GetResRefStr();
    data.push_back(static_cast<uint8_t>(name.GetLength()));
    const char* bytes = name;
    data.insert(data.end(), bytes, bytes + name.GetLength());
    Queue(host, data);
    m_bLeaveAreaNameRequestPending = 1;
    m_bLeaveAreaNameReplyReceived = 0;
    return LEAVEAREANAME_REQUESTPENDING;
}

bool CKorvanMessage::OnLeaveAreaNameReplyFromServer(int senderPlayerId, const uint8_t* message, uint32_t length) {
    uint8_t reply = 0;
    if (!ReadReply(senderPlayerId, message, length, MSG_TYPE_LEAVEAREANAME, MSG_SUBTYPE_LEAVEAREANAME_PERMIT_REPLY,
                   "Travel", reply))
        return false;
    if (m_bLeaveAreaNameRequestPending == 0) return false;
    m_nLeaveAreaNameReply = reply;
    m_bLeaveAreaNameReplyReceived = 1;
    return true;
}

void CKorvanMessage::CleanLeaveAreaNameRequest() {
    m_bLeaveAreaNameRequestPending = 0;
    m_bLeaveAreaNameReplyReceived = 0;
    m_nLeaveAreaNameReply = 0;
}

bool CKorvanMessage::SendMapWorldRequestToServer(int direction) {
    if (!SessionOpen() || g_pQuorin->IsHosting()) return false;
    const CString host = HostName();
    if (host.IsEmpty()) return false;
    std::vector<uint8_t> data = Header(MSG_TYPE_MAPWORLD, MSG_SUBTYPE_MAPWORLD_REQUEST);
    PutInt32(data, static_cast<uint32_t>(direction));
    Queue(host, data);
    return true;
}

bool CKorvanMessage::SendMapWorldAnnounceStatus(uint8_t status, int playerId, int direction) {
    if (!HostOfSession()) return false;
    std::vector<uint8_t> data = Header(MSG_TYPE_MAPWORLD, MSG_SUBTYPE_MAPWORLD_ANNOUNCE);
    data.push_back(status);
    PutInt32(data, static_cast<uint32_t>(playerId));
    PutInt32(data, static_cast<uint32_t>(direction));
    Queue(CString(), data);
    return true;
}

// -- The party's order.

namespace {

// The record of the party's order now: the six join-order slots, then the overflow list.
std::vector<uint8_t> PartyOrderRecord(uint8_t subtype) {
    std::vector<uint8_t> data = Header(CKorvanMessage::MSG_TYPE_CHAR_PARTY, subtype);
    const CVanGame* game = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pObjectGame : nullptr;
    auto put = [&data](int32_t id) {
        CGameObject* object = nullptr;
        const bool found =
            id != -1 && CGameObjectArray::GetShare(id, &object) == CGameObjectArray::SUCCESS && object != nullptr;
        PutInt32(data, static_cast<uint32_t>(found ? object->m_remotePlayerID : 0));
        PutInt32(data, static_cast<uint32_t>(found ? object->m_remoteObjectID : -1));
    };
    for (int slot = 0; slot < CVanGame::MAX_PARTY; ++slot)
        put(game != nullptr ? game->m_characterFixedOrder[slot] : -1);
    std::vector<int32_t> overflow;
    if (game != nullptr)
        for (POSITION at = game->m_lCharacterOverflow.GetHeadPosition(); at != nullptr;)
            overflow.push_back(game->m_lCharacterOverflow.GetNext(at));
    data.push_back(static_cast<uint8_t>(overflow.size()));
    for (size_t i = 0; i < (overflow.size() & 0xFF); ++i)
        put(overflow[i]);
    return data;
}

bool ApplyPartyOrder(const uint8_t* message, uint32_t length) {
    CVanGame* game = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pObjectGame : nullptr;
    int32_t slots[CVanGame::MAX_PARTY];
    std::vector<int32_t> overflow;
    if (game == nullptr || !CKorvanMessage::ReadPartyOrder(message, length, slots, overflow)) return false;
    return game->UpdateCharacterPartyOrder(slots, static_cast<int16_t>(overflow.size()),
                                           overflow.empty() ? nullptr : overflow.data());
}

} // namespace

bool CKorvanMessage::ReadPartyOrder(const uint8_t* message, uint32_t length, int32_t slots[6],
                                    std::vector<int32_t>& overflow) {
    overflow.clear();
    if (message == nullptr) return false;
    CByteReader reader(message, length);
    reader.Skip(CNetwork::SPEC_MSG_HEADER_LENGTH);
    const CVanGame* game = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pObjectGame : nullptr;
    auto take = [&reader, game]() {
        const auto player = static_cast<int32_t>(reader.U32());
        const auto object = static_cast<int32_t>(reader.U32());
        int local = -1;
        if (reader.Failed() || game == nullptr || !game->m_remoteObjectArray.Find(player, object, local)) return -1;
        return local;
    };
    for (int slot = 0; slot < CVanGame::MAX_PARTY; ++slot)
        slots[slot] = take();
    const uint8_t count = reader.U8();
    for (uint8_t i = 0; i < count && reader.Ok(); ++i)
        overflow.push_back(take());
    if (reader.Failed() || reader.Remaining() != 0) {
        overflow.clear();
        return false;
    }
    return true;
}

bool CKorvanMessage::CharacterPartyOrderRequest() {
    if (!SessionOpen() || g_pQuorin->IsHosting()) return false;
    const CString host = HostName();
    if (host.IsEmpty()) return false;
    // The order as this machine has it; the host applies it and announces the result.
    return Queue(host, PartyOrderRecord(MSG_SUBTYPE_CHAR_PARTY_REQUEST));
}

bool CKorvanMessage::CharacterPartyOrderAnnounce() {
    if (!HostOfSession()) return false;
    SendFullSettingsToClients(CString());
    return Queue(CString(), PartyOrderRecord(MSG_SUBTYPE_CHAR_PARTY_ANNOUNCE));
}

bool CKorvanMessage::OnCharacterPartyOrderAnnounce(int senderPlayerId, const uint8_t* message, uint32_t length) {
    if (!SessionOpen() || g_pQuorin->IsHosting()) return false;
    const int32_t host = HostPlayerId();
    if (host < 1 || senderPlayerId != host) {
        SDL_Log("Party order from player %d refused: only the host announces it", senderPlayerId);
        return false;
    }
    if (!ApplyPartyOrder(message, length)) {
        SDL_Log("Party order from player %d refused: not a whole record", senderPlayerId);
        return false;
    }
    return true;
}

bool CKorvanMessage::OnCharacterPartyOrderRequest(int senderPlayerId, const uint8_t* message, uint32_t length) {
    if (!HostOfSession()) return false;
    if (!ApplyPartyOrder(message, length)) {
        SDL_Log("Party order request from player %d refused: not a whole record", senderPlayerId);
        return false;
    }
    return true;
}
