#include "net/cmessage.h"
#include "net/cmessagehold.h"

#include <cstring>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include <SDL_log.h>

#include "app/Quorin.h"
#include "app/ckorvanquorin.h"
#include "area/cgamearea.h"
#include "core/ByteReader.h"
#include "creature/objcreature.h"
#include "game/vangame.h"
#include "net/QuNetwork.h"
#include "net/ckorvanmessage.h"
#include "net/cmessagedialog.h"
#include "net/cmessagewire.h"
#include "net/cmessageworld.h"
#include "net/dppeerlog.h"
#include "net/netcontext.h"
#include "object/cgameobject.h"
#include "object/cgameobjectarray.h"
#include "screens/vanscreenconnection.h"
#include "screens/vanscreencreatechar.h"
#include "screens/vanscreenload.h"
#include "screens/vanscreenmultiplayer.h"
#include "screens/vanscreenstart.h"

CGameObject* CMessage::FindObject(int32_t handle) {
    CGameObject* object = nullptr;
    if (CGameObjectArray::GetShare(handle, &object) != CGameObjectArray::SUCCESS) return nullptr;
    return object;
}

CGameAIBase* CMessage::FindScriptable(int32_t handle) {
    CGameObject* object = FindObject(handle);
    if (object == nullptr || (object->GetObjectType() & CGameObject::TYPE_AIBASE) == 0) return nullptr;
    return static_cast<CGameAIBase*>(object);
}

CGameSprite* CMessage::FindCreature(int32_t handle) {
    CGameObject* object = FindObject(handle);
    if (object == nullptr || object->GetObjectType() != CGameObject::TYPE_SPRITE) return nullptr;
    return static_cast<CGameSprite*>(object);
}

bool CMessage::SplitHeader(const uint8_t* message, uint32_t length, const uint8_t** body, uint32_t* bodyLength) {
    if (message == nullptr || length < CNetwork::SPEC_MSG_HEADER_LENGTH) return false;
    *body = message + CNetwork::SPEC_MSG_HEADER_LENGTH;
    *bodyLength = length - CNetwork::SPEC_MSG_HEADER_LENGTH;
    return true;
}

namespace {

// The player id that controls the object a handle names; 0 when it names none.
int32_t FindObjectController(int32_t handle) {
    CGameObject* object = nullptr;
    if (CGameObjectArray::GetShare(handle, &object) != CGameObjectArray::SUCCESS) return 0;
    return object->m_remotePlayerID;
}

// Received game-state messages that named an object this machine did not know yet. The
// messages that make an object known here travel apart from those that name it: an object
// another machine made arrives in an announcement of its own, and the objects of an area become
// known only once the area has loaded here, while the machine that controls them has been
// describing them since it loaded the area itself. So a message may come first; it waits here
// in the order it came and is handled once its object is known, or refused when it is not
// known within HELD_PUMPS pumps.
//
// The list is shared, but no sender crowds another out: while it is full, the sender that holds
// the most gives up its oldest message for one of a sender that holds fewer, and one of the
// sender that holds the most is refused. Alone a sender may fill the whole list; beside others
// it keeps at least an equal share.
struct CHeldMessage {
    int m_senderSlot;
    int32_t m_senderPlayerId;
    std::vector<uint8_t> m_bytes;
    uint32_t m_pumps;
};
struct CHeldMessages {
    std::deque<CHeldMessage> list;
    std::map<int32_t, size_t> perSender;
    void Add(CHeldMessage&& entry) {
        ++perSender[entry.m_senderPlayerId];
        list.push_back(std::move(entry));
    }
    void Clear() {
        list.clear();
        perSender.clear();
    }
};
constexpr size_t HELD_MAX = 1024;
// One received game-state message; with mayHold one that names an unknown object is kept to
// wait (while there is room), else it is refused.
int HandleReceivedMessage(int senderSlot, const uint8_t* message, uint32_t length, bool mayHold);
void RetryHeldMessages(bool agePass);
bool HeldSessionOpen() { return g_pQuorin != nullptr && g_pQuorin->IsMultiplayer(); }
constexpr uint32_t HELD_PUMPS = 300;

CHeldMessages& HeldMessages() {
    static CHeldMessages held;
    return held;
}

// One line a window for each sender whose waiting messages went over its share; the rest of them
// are refused in silence.
void RefuseOverShare(uint8_t subtype, int32_t senderPlayerId) {
    if (g_pQuorin == nullptr) return;
    CNetContext& clock = g_pQuorin->m_cNetwork.Context();
    const std::string key = "player " + std::to_string(senderPlayerId);
    if (!dppeerlog::FirstInWindow("held messages", key, clock.Ticks())) return;
    dppeerlog::Scope scope(key, &clock);
    netRefused("Game-state message %u from player %d refused: it names an object not known here, and the messages "
               "of that player waiting for theirs fill its share",
               subtype, senderPlayerId);
}

// Room in the held list for a message of that sender: at once while there is some, else by the
// oldest message of the sender that holds more than it (refused); false when it holds the most.
bool MakeRoomFor(int32_t senderPlayerId) {
    CHeldMessages& held = HeldMessages();
    if (held.list.size() < HELD_MAX) return true;
    int32_t fullest = 0;
    size_t most = 0;
    for (const auto& [sender, count] : held.perSender) {
        if (count > most) {
            most = count;
            fullest = sender;
        }
    }
    const auto own = held.perSender.find(senderPlayerId);
    if (most <= (own != held.perSender.end() ? own->second : 0)) return false;
    for (auto it = held.list.begin(); it != held.list.end(); ++it) {
        if (it->m_senderPlayerId != fullest) continue;
        RefuseOverShare(it->m_bytes[CNetwork::SPEC_MSG_SUBTYPE], fullest);
        held.list.erase(it);
        if (--held.perSender[fullest] == 0) held.perSender.erase(fullest);
        return true;
    }
    return false;
}

// Whether a message its class would not read names, in its object header, a pair this machine
// does not know, where its class did not say so itself. (The few classes without the header
// have other bytes there: a message of theirs that its class refuses then waits before it is
// refused, which changes nothing but the moment.)
bool NamesUnknownPair(const CMessage& message, const uint8_t* bytes, uint32_t length) {
    if (message.m_namesUnknownObject) return true;
    if (bytes == nullptr || length < CNetwork::SPEC_MSG_HEADER_LENGTH + 8) return false;
    CByteReader reader(bytes + CNetwork::SPEC_MSG_HEADER_LENGTH, 8);
    const auto player = static_cast<int32_t>(reader.U32());
    const auto remote = static_cast<int32_t>(reader.U32());
    // (0, -1) names no object.
    if (reader.Failed() || remote < 0 || player == 0) return false;
    const CVanGame* game = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pObjectGame : nullptr;
    int local = -1;
    return game != nullptr && !game->m_remoteObjectArray.Find(player, remote, local);
}

// On the host, a SEND message for an object whose control the host has just given to the
// message's own sender: the sender could not know yet and sent it to the old controller. It goes
// back to the sender after the news of the change, which the sender then has applied when the
// message comes. True when the message was taken (and belongs to the handler now). A message about
// anyone else's object is not passed on: the host would lend it its own name.
bool ReturnToNewController(CMessage* message) {
    if (!HeldSessionOpen() || !g_pQuorin->IsHosting() || g_pKorvanQuorin == nullptr ||
        message->GetCommType() != CMessage::SEND)
        return false;
    CGameObject* object = nullptr;
    if (message->m_targetId == -1 ||
        CGameObjectArray::GetShare(message->m_targetId, &object) != CGameObjectArray::SUCCESS ||
        object->m_remotePlayerID != message->m_senderPlayerId)
        return false;
    g_pKorvanQuorin->m_cKorvanMessage.ObjectControl();
    g_pKorvanQuorin->m_cMessageHandler.Send(message);
    return true;
}

// Whether the handle names an object that exists on this machine alone.
bool KeptHere(int32_t handle) {
    CGameObject* object = nullptr;
    return handle != -1 && CGameObjectArray::GetShare(handle, &object) == CGameObjectArray::SUCCESS &&
           object->m_bLocalControlHold != 0;
}

void RefuseUnknown(uint8_t subtype, int32_t senderPlayerId) {
    netRefused("Game-state message %u from player %d refused: it names an object not known here", subtype,
               senderPlayerId);
}

} // namespace

CMessageHandler::CMessageHandler() : m_lQueue(10) {}

CMessageHandler::~CMessageHandler() { ClearMessages(); }

bool CMessageHandler::SessionOpen() { return g_pQuorin != nullptr && g_pQuorin->IsMultiplayer(); }

bool CMessageHandler::ControlledHere(int32_t targetId, bool* exists) {
    CGameObject* object = nullptr;
    *exists = targetId != -1 && CGameObjectArray::GetShare(targetId, &object) == CGameObjectArray::SUCCESS;
    if (!*exists) return false;
    return !SessionOpen() || object->m_remotePlayerID == g_pQuorin->m_cNetwork.m_idLocalPlayer;
}

int CMessageHandler::AddMessage(CMessage* message, int localOnly) {
    if (message == nullptr) return -1;
    if (CScreenStart::LOG_MESSAGE_HANDLER != 0)
        SDL_Log("Message '%c',%u routing %d from %d to %d%s", static_cast<char>(message->GetMsgType()),
                static_cast<unsigned>(message->GetMsgSubType()), message->GetCommType(), message->m_callerId,
                message->m_targetId, localOnly != 0 ? " (here only)" : "");
    switch (message->GetCommType()) {
    case CMessage::SEND:
        if (localOnly) break;
        return Send(message);
    case CMessage::BROADCAST:
        if (localOnly) break;
        return Broadcast(message, 1, 0);
    case CMessage::BROADCAST_OTHERS:
        if (localOnly) {
            delete message;
            return 1;
        }
        return Broadcast(message, 0, 0);
    case CMessage::BROADCAST_FORCED:
        if (localOnly) break;
        return Broadcast(message, 1, 1);
    case CMessage::BROADCAST_FORCED_OTHERS:
        if (localOnly) {
            delete message;
            return 1;
        }
        return Broadcast(message, 0, 1);
    case CMessage::PASS_THROUGH:
        break;
    default:
        delete message;
        return -1;
    }
    m_lQueue.AddTail(message);
    return 1;
}

int CMessageHandler::Send(CMessage* message) {
    bool exists = false;
    const bool here = ControlledHere(message->m_targetId, &exists);
    if (!exists) {
        delete message;
        return -1;
    }
    // An object under player 0 is no machine's yet: a game being built from its file (every machine
    // builds the same one, and its objects go to their controllers once it is built), or one
    // whose announcement has not named its controller. No other machine could name it, so what
    // is said to it stays here, as it would on the host.
    if (here || FindObjectController(message->m_targetId) == 0) {
        m_lQueue.AddTail(message);
        return 0;
    }
    uint8_t* data = nullptr;
    uint32_t length = 0;
    message->MarshalMessage(&data, &length);
    if (length == 0) {
        delete[] data;
        delete message;
        return 0;
    }
    CNetwork& network = g_pQuorin->m_cNetwork;
    int32_t controller = FindObjectController(message->m_targetId);
    int slot = network.FindPlayerLocationByID(controller, 0);
    if (slot == -1) {
        // The controller left the session: an area's id is no player to hand it to; anything
        // else goes to the host, who took the departed player's objects over.
        const CVanGame* game = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pObjectGame : nullptr;
        if (game != nullptr && const_cast<CVanGame*>(game)->FindAreaID(static_cast<uint32_t>(controller)) == 1) {
            delete[] data;
            delete message;
            return -1;
        }
        controller = network.m_nHostSlot != CNetwork::NO_HOST ? network.GetRawPlayerID(network.m_nHostSlot) : 0;
        slot = network.FindPlayerLocationByID(controller, 0);
        if (slot == -1) {
            delete[] data;
            delete message;
            return -1;
        }
    }
    CString player;
    network.GetPlayerName(slot, player);
    const bool sent = network.SendSpecificMessage(player, CNetwork::SEND_GUARANTEED, message->GetMsgType(),
                                                  message->GetMsgSubType(), data, length);
    delete[] data;
    // The network object never sends to its own player: on the host a message for a departed
    // player's object runs here.
    if (!sent && controller == network.m_idLocalPlayer) {
        m_lQueue.AddTail(message);
        return 0;
    }
    delete message;
    return 0;
}

int CMessageHandler::Broadcast(CMessage* message, uint8_t alsoHere, uint8_t forced) {
    bool exists = false;
    const bool here = ControlledHere(message->m_targetId, &exists);
    const bool transmit = SessionOpen() && (forced || (exists && here)) && !KeptHere(message->m_targetId);
    if (transmit) {
        uint8_t* data = nullptr;
        uint32_t length = 0;
        message->MarshalMessage(&data, &length);
        if (length > 0)
            g_pQuorin->m_cNetwork.SendSpecificMessage(CString(), CNetwork::SEND_ALL_PLAYERS | CNetwork::SEND_GUARANTEED,
                                                      message->GetMsgType(), message->GetMsgSubType(), data, length);
        delete[] data;
    }
    if (alsoHere == 1) {
        m_lQueue.AddTail(message);
    } else {
        delete message;
    }
    return 0;
}

void CMessageHandler::ClearMessages() {
    while (!m_lQueue.IsEmpty())
        delete m_lQueue.RemoveHead();
    // What waited for objects of the game being torn down waits for nothing.
    HeldMessages().Clear();
}

bool CMessageHandler::MayRunFrom(const CMessage& message, int32_t senderPlayerId) {
    if (!SessionOpen()) return true;
    const CNetwork& network = g_pQuorin->m_cNetwork;
    if (senderPlayerId == 0 || network.FindPlayerLocationByID(senderPlayerId, 1) == -1) return false;
    CGameObject* object = nullptr;
    if (message.m_targetId == -1 ||
        CGameObjectArray::GetShare(message.m_targetId, &object) != CGameObjectArray::SUCCESS)
        return true;
    if (message.GetCommType() == CMessage::SEND) return object->m_remotePlayerID == network.m_idLocalPlayer;
    const int32_t host = network.m_nHostSlot != CNetwork::NO_HOST ? network.GetRawPlayerID(network.m_nHostSlot) : 0;
    if (senderPlayerId == host || senderPlayerId == object->m_remotePlayerID) return true;
    if (NamesOnlyItsPlace(message, *object)) return StandsIn(senderPlayerId, object->m_pArea);
    // The machine that leads a conversation speaks for both of its creatures.
    return IsConversationSubtype(message.GetMsgSubType()) && DialogMessageMayRun(message, "Conversation message");
}

bool CMessageHandler::NamesOnlyItsPlace(const CMessage& message, CGameObject& object) {
    // The battle song of an area starts wherever a fight there begins, on the machine of whoever
    // attacked first; the area's script object only names the area.
    return message.GetMsgSubType() == CMessageStartCombatMusic::MSG_SUBTYPE &&
           object.GetObjectType() == CGameObject::TYPE_AREA_AI;
}

namespace {

// The creatures of the area's front list that the player controls and that live, each handed
// to visit until it answers true; whether one did.
template <class Visit> bool AnyLivingCreatureOf(int32_t playerId, const CGameArea* area, Visit visit) {
    if (area == nullptr || playerId == 0) return false;
    for (POSITION pos = area->m_lVertSortFront.GetHeadPosition(); pos != nullptr;) {
        CGameObject* object = nullptr;
        if (CGameObjectArray::GetShare(area->m_lVertSortFront.GetNext(pos), &object) != CGameObjectArray::SUCCESS ||
            object->GetObjectType() != CGameObject::TYPE_SPRITE || object->m_remotePlayerID != playerId)
            continue;
        auto* creature = static_cast<CGameSprite*>(object);
        if ((creature->GetActiveStats().GetGeneralState() & CGameSprite::STATE_DEAD) != 0) continue;
        if (visit(*creature)) return true;
    }
    return false;
}

} // namespace

bool CMessageHandler::StandsIn(int32_t playerId, const CGameArea* area) {
    return AnyLivingCreatureOf(playerId, area, [](CGameSprite&) { return true; });
}

bool CMessageHandler::FightsIn(int32_t playerId, const CGameArea* area) {
    return AnyLivingCreatureOf(playerId, area, [area](CGameSprite& creature) {
        const int64_t reach = creature.GetVisualRange();
        for (POSITION pos = area->m_lVertSortFront.GetHeadPosition(); pos != nullptr;) {
            CGameObject* object = nullptr;
            if (CGameObjectArray::GetShare(area->m_lVertSortFront.GetNext(pos), &object) != CGameObjectArray::SUCCESS ||
                object == &creature || object->GetObjectType() != CGameObject::TYPE_SPRITE)
                continue;
            auto* other = static_cast<CGameSprite*>(object);
            if ((other->GetActiveStats().GetGeneralState() & CGameSprite::STATE_DEAD) != 0) continue;
            if (!other->GetAIType()->IsEnemyOf(*creature.GetAIType()) &&
                !creature.GetAIType()->IsEnemyOf(*other->GetAIType()))
                continue;
            const int64_t dx = other->m_pos.x - creature.m_pos.x;
            const int64_t dy = other->m_pos.y - creature.m_pos.y;
            if (dx * dx + dy * dy <= reach * reach) return true;
        }
        return false;
    });
}

int CMessageHandler::HandleReceived(int senderSlot, const uint8_t* message, uint32_t length) {
    return HandleReceivedMessage(senderSlot, message, length, true);
}

namespace {

int HandleReceivedMessage(int senderSlot, const uint8_t* message, uint32_t length, bool mayHold) {
    if (message == nullptr || length < CNetwork::SPEC_MSG_HEADER_LENGTH) return 0;
    const uint8_t subtype = message[CNetwork::SPEC_MSG_SUBTYPE];
    if (subtype > CMessageHandler::LAST_RECEIVED_SUBTYPE) return 0;
    const int32_t sender = g_pQuorin != nullptr ? g_pQuorin->m_cNetwork.GetRawPlayerID(senderSlot) : 0;
    const auto keep = [&] {
        if (!MakeRoomFor(sender)) return false;
        HeldMessages().Add(CHeldMessage{senderSlot, sender, std::vector<uint8_t>(message, message + length), 0});
        return true;
    };
    CMessage* received = CMessageHandler::CreateMessage(subtype);
    if (received == nullptr) return 0;
    received->m_senderPlayerId = sender;
    int ran = 0;
    // A reader that turns a whole message away for a reason of its own (an effect whose source the
    // sender does not control) says so itself; that message is no broken form as well.
    const uint64_t linesBefore = dppeerlog::LinesSeen();
    if (received->m_senderPlayerId <= 0) {
        // No player of the session sent it.
    } else if (received->UnmarshalMessage(message, length) != 1) {
        if (NamesUnknownPair(*received, message, length)) {
            if (!mayHold)
                RefuseUnknown(subtype, received->m_senderPlayerId);
            else if (!keep())
                RefuseOverShare(subtype, received->m_senderPlayerId);
        } else if (dppeerlog::LinesSeen() == linesBefore)
            netRefused("Game-state message %u from player %d refused: %u bytes that are not its whole form", subtype,
                       received->m_senderPlayerId, length);
    } else if (CMessageHandler::MayRunFrom(*received, received->m_senderPlayerId)) {
        received->Run();
        ran = 1;
    } else if (ReturnToNewController(received)) {
        received = nullptr;
    } else if (!IsConversationSubtype(subtype)) {
        // (A conversation message's refusal has logged why.)
        netRefused("Game-state message %u from player %d refused: it is not that player's to send here", subtype,
                   received->m_senderPlayerId);
    }
    delete received;
    return ran;
}

void RetryHeldMessages(bool agePass) {
    CHeldMessages& held = HeldMessages();
    if (held.list.empty()) return;
    const CNetwork* network = g_pQuorin != nullptr ? &g_pQuorin->m_cNetwork : nullptr;
    std::deque<CHeldMessage> waiting;
    waiting.swap(held.list);
    held.perSender.clear();
    for (CHeldMessage& entry : waiting) {
        if (!HeldSessionOpen() || network == nullptr ||
            network->GetRawPlayerID(entry.m_senderSlot) != entry.m_senderPlayerId)
            continue; // the sender has gone: what it said goes with it
        if (agePass) ++entry.m_pumps;
        const uint8_t subtype = entry.m_bytes[CNetwork::SPEC_MSG_SUBTYPE];
        CMessage* probe = CMessageHandler::CreateMessage(subtype);
        if (probe == nullptr) continue;
        probe->m_senderPlayerId = entry.m_senderPlayerId;
        const bool whole =
            probe->UnmarshalMessage(entry.m_bytes.data(), static_cast<uint32_t>(entry.m_bytes.size())) == 1;
        const bool unknown =
            !whole && NamesUnknownPair(*probe, entry.m_bytes.data(), static_cast<uint32_t>(entry.m_bytes.size()));
        delete probe;
        if (unknown && entry.m_pumps < HELD_PUMPS) {
            held.Add(std::move(entry));
            continue;
        }
        dppeerlog::Scope scope("player " + std::to_string(entry.m_senderPlayerId), &g_pQuorin->m_cNetwork.Context());
        HandleReceivedMessage(entry.m_senderSlot, entry.m_bytes.data(), static_cast<uint32_t>(entry.m_bytes.size()),
                              false);
    }
}

} // namespace

uint16_t& netIgnoredKind() {
    static uint16_t kind = 0;
    return kind;
}

void CMessageHandler::AsynchronousUpdate() {
    while (!m_lQueue.IsEmpty()) {
        CMessage* message = m_lQueue.RemoveHead();
        message->Run();
        delete message;
    }
    if (g_pQuorin == nullptr) return;
    CNetwork& network = g_pQuorin->m_cNetwork;
    if (!SessionOpen()) HeldMessages().Clear();
    // Objects this machine made known between pumps (an area it loaded) come before anything
    // received since.
    RetryHeldMessages(true);
    while (SessionOpen() && network.PeekMessage()) {
        int slot = -1, localSlot = -1;
        unsigned size = 0;
        unsigned char* message = network.FetchMessage(slot, localSlot, size);
        if (message == nullptr) break;
        const uint16_t ignored = netIgnoredKind();
        if (ignored != 0 && size > CNetwork::SPEC_MSG_SUBTYPE && message[CNetwork::SPEC_MSG_TYPE] == ignored >> 8 &&
            message[CNetwork::SPEC_MSG_SUBTYPE] == (ignored & 0xFF)) {
            network.NetworkLog("Ignoring a message '%c','%c' from slot %d", ignored >> 8, ignored & 0xFF, slot);
            delete[] message;
            continue;
        }
        {
            // What another machine's message makes this one log is charged to that machine (a
            // host's messages too: a client's log is worth as much).
            dppeerlog::Scope scope("player " + std::to_string(network.GetRawPlayerID(slot)), &network.Context());
            Dispatch(slot, message, size);
        }
        // A control message may have made objects known (an announcement, a change of control,
        // an area loaded for a journey); a game-state message does not.
        if (size > CNetwork::SPEC_MSG_TYPE && message[CNetwork::SPEC_MSG_FLAG] == CNetwork::SPEC_MSG_FLAG_ENABLED &&
            message[CNetwork::SPEC_MSG_TYPE] != CMessage::MSG_TYPE_CMESSAGE)
            RetryHeldMessages(false);
        delete[] message;
    }
    // A dialogue grant nobody collects is given back after a few frames.
    if (SessionOpen() && g_pKorvanQuorin != nullptr) g_pKorvanQuorin->m_cKorvanMessage.UpdateDialogReplyCountdown();
    if (SessionOpen() && g_pQuorin->IsHosting() && g_pKorvanQuorin != nullptr) {
        // The host takes over the objects of the players who left during the pass.
        g_pKorvanQuorin->m_cKorvanMessage.PurgeDroppedPlayers();
        g_pKorvanQuorin->m_cKorvanMessage.ObjectControl();
    }
}

void CMessageHeartbeat::MarshalMessage(uint8_t** data, uint32_t* length) {
    // Owner 0, id -1, caller -1.
    static constexpr uint8_t WIRE[WIRE_LENGTH] = {0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    *data = new uint8_t[WIRE_LENGTH];
    std::memcpy(*data, WIRE, WIRE_LENGTH);
    *length = WIRE_LENGTH;
}

int CMessageHeartbeat::UnmarshalMessage(const uint8_t* message, uint32_t length) {
    CByteReader reader;
    if (!OpenPayload(message, length, reader) || reader.Remaining() != WIRE_LENGTH) return 0;
    int32_t target = -1;
    if (!ReadWireTarget(reader, WireRead::LENIENT, target)) return 0;
    const auto caller = static_cast<int32_t>(reader.U32());
    if (reader.Failed()) return 0;
    m_targetId = target;
    m_callerId = caller;
    return 1;
}

void CMessageHandler::HostArbitration(CKorvanQuorin& app, CVanGame& game) {
    CMultiplayerSettings& settings = game.m_multiplayerSettings;
    uint32_t reason = 0;
    // A join while the game could not be saved (a fight, a conversation) waits for a later frame.
    const bool joined = game.m_bPlayerJoined == 1 && game.CanSaveGame(reason, 0, 0, 1) == 1;
    if (!joined && settings.m_arbitrationLockStatus != 1) return;
    CWarp* active = app.GetActiveEngine();
    CScreenMultiPlayer* lobby = app.GetEngineMultiPlayer();
    bool open = true;
    if (active == nullptr || dynamic_cast<CScreenCreateChar*>(active) != nullptr ||
        dynamic_cast<CScreenLoad*>(active) != nullptr || dynamic_cast<CScreenConnection*>(active) != nullptr)
        open = false;
    else if (active == lobby)
        open = lobby->GetEngineState() != 1;
    if (open && lobby != nullptr) {
        game.MultiplayerSetCharacterCreationLocation();
        game.m_nCurrentCursor = 4;
        lobby->m_nEngineState = 1;
        lobby->StartMultiPlayer(1);
        if (active != lobby) active->SelectEngine(lobby);
        settings.SetArbitrationLockStatus(1);
    }
    CKorvanMessage& layer = app.m_cKorvanMessage;
    if (game.m_bPlayerJoined == 1) {
        layer.SendFullSettingsToClients(CString());
        layer.UpdateDemandCharacters(1, 0, 0, 1);
    } else if (m_nLastLockStatus == 0 && settings.m_arbitrationLockStatus == 1) {
        layer.UpdateDemandCharacters(1, 0, 0, 1);
    }
    game.m_bPlayerJoined = 0;
}

void CMessageHandler::PostAsynchronousUpdate() {
    if (g_pKorvanQuorin == nullptr) return;
    CKorvanQuorin& app = *g_pKorvanQuorin;
    CNetwork& network = app.m_cNetwork;
    CKorvanMessage& layer = app.m_cKorvanMessage;
    CVanGame* game = app.m_pObjectGame;
    if (game != nullptr && SessionOpen() && app.IsHosting()) HostArbitration(app, *game);
    if (game != nullptr) m_nLastLockStatus = game->m_multiplayerSettings.m_arbitrationLockStatus;
    if (layer.m_bSessionClosing == 1) {
        layer.m_bSessionClosing = 0;
        network.NetworkLog("Handling deferred shutdown");
        // The network object reports the close at once, so the teardown below runs this pass.
        network.CloseSession(1);
    }
    if (layer.m_bSessionClosed != 1) return;
    if (game != nullptr && game->m_bGameLoaded != 0) {
        if (CScreenMultiPlayer* lobby = app.GetEngineMultiPlayer()) {
            lobby->Logout("Handling shut down");
            lobby->m_nEngineState = 0;
            lobby->StartMultiPlayer(0);
        }
        if (app.m_pActiveEngine != nullptr) app.m_pActiveEngine->SelectEngine(app.GetEngineConnection());
        if (CScreenConnection* connection = app.GetEngineConnection()) connection->ShowSessionTerminatedMessage(true);
        if (SessionOpen() && app.IsHosting()) game->SaveGame(0, 0, 1, 0);
        game->DestroyGame(1, 0);
    } else if (layer.m_bSessionEndReason != 0) {
        // Sent back before a game began (a version check): the connection screen says why.
        if (CScreenConnection* connection = app.GetEngineConnection()) connection->ShowSessionTerminatedMessage(true);
    }
    if (SessionOpen()) network.CloseSession(1);
    layer.m_bSessionClosed = 0;
}

int CMessageHandler::ImportantMessage(uint8_t* message, uint32_t length) {
    if (message == nullptr || length < CNetwork::SPEC_MSG_HEADER_LENGTH) return 0;
    if (message[0] != CNetwork::SPEC_MSG_FLAG_ENABLED || message[1] != CKorvanMessage::MSG_TYPE_CMESSAGE) return 0;
    // Actions, effects, triggers, items in containers, doors, pauses, dialogue waits,
    // happiness, cutscenes, creature updates and following.
    switch (message[2]) {
    case 0:
    case 1:
    case 5:
    case 8:
    case 12:
    case 18:
    case 27:
    case 28:
    case 39:
    case 40:
    case 44:
    case 45:
    case 52:
    case 57:
    case 58:
        return 1;
    default:
        return 0;
    }
}
