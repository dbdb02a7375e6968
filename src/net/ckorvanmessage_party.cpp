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

void CKorvanMessage::ReleaseDialogLock() {
    CVanGame* game = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pObjectGame : nullptr;
    if (game == nullptr) return;
    game->m_multiplayerSettings.m_dialogHolder = 0;
    game->m_multiplayerSettings.m_bDialogLocked = 0;
}

uint8_t CKorvanMessage::SendDialogRequestToServer(uint8_t playerInitiated) {
    if (!SessionOpen()) return DIALOG_REFUSED;
    const int32_t local = g_pQuorin->m_cNetwork.m_idLocalPlayer;
    if (g_pQuorin->IsHosting()) {
        if (HostTalking()) return DIALOG_REFUSED;
        if (g_pKorvanQuorin->m_pObjectGame == nullptr) return DIALOG_PERMITTED;
        CMultiplayerSettings& settings = g_pKorvanQuorin->m_pObjectGame->m_multiplayerSettings;
        if (settings.m_bDialogLocked != 0 && settings.m_dialogHolder != 0 && settings.m_dialogHolder != local)
            return DIALOG_NOT_PERMITTED;
        settings.m_dialogHolder = local;
        settings.m_bDialogLocked = 1;
        settings.m_dialogIdleCounter = 0;
        return DIALOG_PERMITTED;
    }
    const CString host = HostName();
    if (host.IsEmpty()) {
        m_bDialogRequestPending = 0;
        return DIALOG_REFUSED;
    }
    if (m_bDialogRequestPending != 0) {
        if (m_bDialogReplyReceived == 0) return DIALOG_REQUESTPENDING;
        m_bDialogRequestPending = 0;
        m_bDialogReplyReceived = 0;
        return m_nDialogReply;
    }
    std::vector<uint8_t> data = Header(MSG_TYPE_DIALOG, MSG_SUBTYPE_DIALOG_PERMIT_REQUEST);
    data.push_back(playerInitiated);
    Queue(host, data);
    m_bDialogRequestPending = 1;
    m_bDialogReplyReceived = 0;
    return DIALOG_REQUESTPENDING;
}

bool CKorvanMessage::OnDialogReplyFromServer(int senderPlayerId, const uint8_t* message, uint32_t length) {
    uint8_t reply = 0;
    if (!ReadReply(senderPlayerId, message, length, MSG_TYPE_DIALOG, MSG_SUBTYPE_DIALOG_PERMIT_REPLY, "Conversation",
                   reply))
        return false;
    if (m_bDialogRequestPending == 0) return false;
    m_nDialogReply = reply;
    m_bDialogReplyReceived = 1;
    return true;
}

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

bool CKorvanMessage::CharacterPartyOrderRequest() {
    if (!SessionOpen() || g_pQuorin->IsHosting()) return false;
    const CString host = HostName();
    if (host.IsEmpty()) return false;
    Queue(host, Header(MSG_TYPE_PARTY, MSG_SUBTYPE_PARTY_ORDER_REQUEST));
    return true;
}

bool CKorvanMessage::BroadcastUpdateCharacterSlot(uint8_t, int slot, uint8_t) {
    if (!HostOfSession() || slot < 0 || slot >= CMultiplayerSettings::MAX_CHARACTERS) return false;
    const CVanGame* game = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pObjectGame : nullptr;
    if (game == nullptr) return false;
    const CMultiplayerSettings& settings = game->m_multiplayerSettings;
    std::vector<uint8_t> data = Header(MSG_TYPE_PARTY, MSG_SUBTYPE_CHARACTER_SLOT);
    data.push_back(static_cast<uint8_t>(slot));
    PutInt32(data, static_cast<uint32_t>(settings.m_characterControllers[slot]));
    data.push_back(settings.m_characterStatus[slot]);
    data.push_back(settings.m_characterReady[slot]);
    Queue(CString(), data);
    return true;
}
