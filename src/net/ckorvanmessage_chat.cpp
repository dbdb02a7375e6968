// The smaller game-flow families between the machines of a session: chat lines, the dialogue
// lock that lets one machine at a time start a conversation, pausing, resting, the weather word
// and a client's step of the world time.
#include "net/ckorvanmessage.h"
#include "net/ckorvanmessage_wire.h"

#include <SDL.h>

#include <string>
#include <vector>

#include "app/ckorvanquorin.h"
#include "core/ByteReader.h"
#include "game/vangame.h"
#include "net/QuNetwork.h"
#include "net/dppeerlog.h"
#include "object/cmachinestates.h"
#include "screens/vanscreenworld.h"

namespace {

using namespace KorvanWire;

// The longest name part or text a chat line carries (each has a one-byte length).
constexpr int CHAT_PART_MAX = 255;

// Dereferences g_pQuorin unchecked, so a caller has to pass a session test first, or test the
// pointer itself as LocalPlayerName does.
CNetwork& FlowNet() { return g_pQuorin->m_cNetwork; }

// Null while there is no engine world; callers test the result before touching pause, rest or
// weather state.
CScreenWorld* FlowWorld() { return g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pEngineWorld : nullptr; }

// Points into the current game object, so the dialogue lock it holds belongs to that game. Null
// without a game, which callers treat as "no lock to read or change".
CMultiplayerSettings* FlowSettings() {
    CVanGame* game = Game();
    return game != nullptr ? &game->m_multiplayerSettings : nullptr;
}

// Two input modes count as a conversation here. Without a game the answer is false, so a machine
// that has none never counts as busy talking.
bool FlowInDialogMode() {
    const CVanGame* game = Game();
    if (game == nullptr) return false;
    const uint32_t mode = game->m_cGameSave.m_inputMode;
    return mode == CMachineStates::INPUT_MODE_OTHER || mode == CMachineStates::INPUT_MODE_LEAD;
}

// True for an ordinary as well as a hard pause, since only m_bPaused is read; without a world it
// is false.
bool FlowWorldPaused() {
    const CScreenWorld* world = FlowWorld();
    return world != nullptr && world->m_bPaused != 0;
}

// Keeps a part within what its length byte can express. Uncut, a text of 300 characters would be
// announced as 44 (300 - 256) and the reader would take the remaining bytes for the next part.
CString ChatCut(const CString& text) { return text.GetLength() > CHAT_PART_MAX ? text.Left(CHAT_PART_MAX) : text; }

// Appends one length byte and then the characters without a terminator: "Bob" becomes 3, 'B', 'o',
// 'b'. OnChatMessage reads two such parts in the same order, name first and text second.
void PutChatPart(std::vector<uint8_t>& data, const CString& text) {
    const CString part = ChatCut(text);
    data.push_back(static_cast<uint8_t>(part.GetLength()));
    const char* bytes = part;
    data.insert(data.end(), bytes, bytes + part.GetLength());
}

// The sender's id when the slot holds another player of the session; 0 otherwise.
int32_t FlowOtherPlayer(int senderSlot) {
    // The range test comes before the lookup because slots arrive from the network layer and may
    // lie outside the player table, as the system sender's notices show in OnChatMessage.
    if (senderSlot < 0 || senderSlot >= CNetwork::MAX_PLAYERS) return 0;
    const int32_t id = FlowNet().GetRawPlayerID(senderSlot);
    // Zero doubles as "nobody", so non-positive ids and this machine's own id are folded into it.
    // Callers can then test for a valid sender and store the id in one step.
    return id > 0 && id != FlowNet().m_idLocalPlayer ? id : 0;
}

// A request the host takes: this machine hosts and the sender is another player of the session.
bool FlowRequestAccepted(int senderSlot, const char* what) {
    // HostOfSession goes first, so the slot is looked up only while a session is hosted here.
    // Handlers that pass this test may rely on FlowOtherPlayer(senderSlot) being non-zero.
    if (HostOfSession() && FlowOtherPlayer(senderSlot) != 0) return true;
    netRefused("%s from slot %d refused: only the host takes it, from a player of the session", what, senderSlot);
    return false;
}

// An announcement or answer a client takes: only from the host.
bool FlowAnnouncementAccepted(int senderSlot, const char* what) {
    // Being a known player is not enough: the slot must also be the host's. Otherwise one client
    // could pause, rest or change the weather on another by sending the host's announcement
    // itself.
    if (SessionOpen() && !g_pQuorin->IsHosting() && FlowOtherPlayer(senderSlot) != 0 &&
        CKorvanMessage::SenderIsHost(senderSlot))
        return true;
    netRefused("%s from slot %d refused: only the host sends it to a client", what, senderSlot);
    return false;
}

// The payload behind the header when the message is of that length exactly.
bool FlowWhole(const uint8_t* message, uint32_t length, uint32_t payload, const char* what) {
    // The length must match exactly, neither shorter nor longer, which is what lets the handlers
    // index message[3] and message[4] directly. With the three-byte header, a one-byte payload
    // such as the dialogue answer passes only at length 4.
    if (message != nullptr && length == CNetwork::SPEC_MSG_HEADER_LENGTH + payload) return true;
    netRefused("%s refused: %u bytes where %u belong", what, length, CNetwork::SPEC_MSG_HEADER_LENGTH + payload);
    return false;
}

// Returns false without sending when there is no session, when this machine is the host, or when
// the host has no name to address. The host therefore never sends a request to itself.
bool FlowToHost(const std::vector<uint8_t>& data) {
    const CString host = HostName();
    if (!SessionOpen() || g_pQuorin->IsHosting() || host.IsEmpty()) return false;
    return FlowNet().SendMessage(host, CNetwork::SEND_GUARANTEED, data.data(), static_cast<uint32_t>(data.size()));
}

// Only the host gets past the first line. The empty name goes with SEND_ALL_PLAYERS, as there is
// no single addressee.
bool FlowToAll(const std::vector<uint8_t>& data) {
    if (!HostOfSession()) return false;
    return FlowNet().SendMessage(CString(), CNetwork::SEND_ALL_PLAYERS | CNetwork::SEND_GUARANTEED, data.data(),
                                 static_cast<uint32_t>(data.size()));
}

// The three fields are cleared together because DialogRequestKillOrUse and the release handlers go
// by the holder while the request paths go by the locked flag; a stale holder could match a later
// release. Holder 0 stands for nobody, matching what FlowOtherPlayer returns.
void FreeDialogLock(CMultiplayerSettings& settings) {
    settings.m_bDialogLocked = 0;
    settings.m_dialogIdleCounter = 0;
    settings.m_dialogHolder = 0;
}

} // namespace

// Prefers the name registered in the player table and falls back on the locally kept one when this
// machine has no slot or the slot's name is empty. Returns an empty string if there is no
// application object.
CString CKorvanMessage::LocalPlayerName() {
    CString name;
    if (g_pQuorin == nullptr) return name;
    const CNetwork& network = FlowNet();
    const int slot = network.FindPlayerLocationByID(network.m_idLocalPlayer, 1);
    if (slot != -1) network.GetRawPlayerName(slot, name);
    if (name.IsEmpty()) name = network.m_sLocalPlayerName;
    return name;
}

// Shows the line locally and sends it, either to everyone or, when it starts with a player's name
// and a colon, to that player alone. The result is true even when nothing was sent, since without
// a session the user gets a notice in the chat buffer instead.
bool CKorvanMessage::SendChatMessage(CString& line, int noName) {
    if (!SessionOpen()) {
        m_cChatBuffer.AddMessage(CString(), CString(CHAT_NOT_IN_SESSION));
        return true;
    }
    const CString own = LocalPlayerName();
    CString name = noName != 0 ? CString() : own;
    CString text = line;
    CString target;
    // "Bob:hi" gives colon 3, addressee "Bob" and text "hi". If no player is called Bob, the whole
    // line goes to everyone unchanged, so ordinary text with a colon survives. A line starting
    // with a colon has position 0 and is never private.
    const int colon = line.Find(':');
    if (colon > 0) {
        const CString addressee = line.Left(colon);
        if (FlowNet().FindPlayerIDByName(addressee, 0) != 0) {
            target = addressee;
            name = CString(CHAT_PRIVATE_OPEN) + own + "->" + addressee + CHAT_PRIVATE_CLOSE;
            text = line.Mid(colon + 1);
        }
    }
    // Cut before the local display, so the sender sees the same text that the others receive.
    text = ChatCut(text);
    m_cChatBuffer.AddMessage(name, text);
    std::vector<uint8_t> data;
    PutChatPart(data, name);
    PutChatPart(data, text);
    // An empty target means a public line, which also reaches players who are still joining; a
    // private one goes to the named player only.
    const uint32_t flags = target.IsEmpty()
                               ? CNetwork::SEND_ALL_PLAYERS | CNetwork::SEND_GUARANTEED | CNetwork::SEND_JOINING_PLAYERS
                               : CNetwork::SEND_GUARANTEED;
    FlowNet().SendMessage(target, flags, data.data(), static_cast<uint32_t>(data.size()));
    return true;
}

// Parses the two length-prefixed parts written by SendChatMessage and adds the line to the chat
// buffer. Both parts must fit and nothing may follow them, otherwise the line is dropped before
// anything is shown.
bool CKorvanMessage::OnChatMessage(int senderSlot, const uint8_t* message, uint32_t length) {
    if (!SessionOpen() || message == nullptr) return false;
    CByteReader reader(message, length);
    CString parts[2];
    for (CString& part : parts) {
        // The count is a single byte, and Bytes yields null if fewer bytes are left, so a count of
        // 200 in a 10-byte message is refused and not read past its end.
        const uint8_t count = reader.U8();
        const uint8_t* bytes = reader.Bytes(count);
        if (bytes == nullptr) {
            netRefused("Chat line from slot %d refused: a length runs past the line", senderSlot);
            return false;
        }
        // The bytes carry no terminator, so the string is built with an explicit count. Passing it
        // on through c_str() ends the part at the first zero byte, if it holds one.
        std::string piece(reinterpret_cast<const char*>(bytes), count);
        part = CString(piece.c_str());
    }
    if (reader.Remaining() != 0) {
        netRefused("Chat line from slot %d refused: bytes after the text", senderSlot);
        return false;
    }
    // The line is shown under the name of the slot it came from, whatever name it carries: a
    // private line names the sender and this player.
    if (senderSlot == CNetwork::SYSTEM_SENDER_SLOT) {
        // A departure notice: the leaving player's name and the leave text, made here.
        m_cChatBuffer.AddMessage(parts[0], parts[1]);
        return true;
    }
    // The name stays empty for a slot that holds no other player, so this one test covers an
    // unknown sender and a nameless one alike.
    CString sender;
    if (FlowOtherPlayer(senderSlot) != 0) FlowNet().GetRawPlayerName(senderSlot, sender);
    if (sender.IsEmpty()) {
        netRefused("Chat line from slot %d refused: no player of the session sent it", senderSlot);
        return false;
    }
    const CString open(CHAT_PRIVATE_OPEN);
    // The carried name serves only to tell a private line from a public one, by its opening
    // marker. The length test keeps a short or empty name from being compared with the marker.
    const bool addressed = parts[0].GetLength() >= open.GetLength() && parts[0].Left(open.GetLength()) == open;
    const CString shown = addressed ? open + sender + "->" + LocalPlayerName() + CHAT_PRIVATE_CLOSE : sender;
    m_cChatBuffer.AddMessage(shown, parts[1]);
    return true;
}

// -- The dialogue lock.

uint8_t CKorvanMessage::SendDialogRequestToServer(uint8_t kind) {
    // Meant to be called repeatedly: the first call on a client sends the request and returns
    // DIALOG_REQUESTPENDING, and later calls return the same until an answer is there to collect.
    // The host decides on the spot. Every refusal on the way clears the pending flag, so that the
    // next call starts afresh.
    if (!SessionOpen()) {
        m_bDialogRequestPending = 0;
        return DIALOG_REFUSED;
    }
    if (g_pQuorin->IsHosting()) {
        CMultiplayerSettings* settings = FlowSettings();
        // On the host a paused world or a running conversation gives DIALOG_REFUSED, while a lock
        // already held gives DIALOG_NOT_PERMITTED. The order matters when both apply: the first
        // test wins.
        if (FlowWorldPaused() || FlowInDialogMode()) {
            m_bDialogRequestPending = 0;
            return DIALOG_REFUSED;
        }
        if (settings == nullptr || settings->m_bDialogLocked != 0) {
            m_bDialogRequestPending = 0;
            return DIALOG_NOT_PERMITTED;
        }
        // The host takes the lock under its own id, in the same fields a client's grant uses, so
        // requests from clients are refused from here on.
        settings->m_bDialogLocked = 1;
        settings->m_dialogIdleCounter = 0;
        settings->m_dialogHolder = FlowNet().m_idLocalPlayer;
        m_bDialogRequestPending = 1;
        m_bDialogReplyReceived = 1;
        m_nDialogReply = DIALOG_PERMITTED;
        m_nDialogReplyCountdown = DIALOG_REPLY_FRAMES;
        return DIALOG_PERMITTED;
    }
    const CString host = HostName();
    if (host.IsEmpty()) {
        m_bDialogRequestPending = 0;
        return DIALOG_REFUSED;
    }
    // Sends one request only; the pending flag keeps repeated calls from queueing another while
    // the answer is on its way. Clearing the received flag discards any earlier answer.
    if (m_bDialogRequestPending == 0) {
        std::vector<uint8_t> data = Header(MSG_TYPE_DIALOG, MSG_SUBTYPE_DIALOG_PERMIT_REQUEST);
        data.push_back(kind);
        Queue(host, data);
        m_bDialogRequestPending = 1;
        m_bDialogReplyReceived = 0;
        m_nDialogReplyCountdown = 0;
        return DIALOG_REQUESTPENDING;
    }
    // The answer was already delivered through OnDialogReplyFromServer. Collecting it resets both
    // flags, which stops UpdateDialogReplyCountdown from withdrawing a grant that is now in use.
    if (m_bDialogReplyReceived != 0) {
        m_bDialogReplyReceived = 0;
        m_nDialogReplyCountdown = 0;
        m_bDialogRequestPending = 0;
        return m_nDialogReply;
    }
    // The answer may still sit in the network's queue, not yet dispatched to the handler, so it is
    // picked out directly. A reply of the wrong size counts as DIALOG_REFUSED, and the fetched
    // message is released with DeleteCopyMessage whatever its size.
    if (FlowNet().PeekSpecificMessage(host, MSG_TYPE_DIALOG, MSG_SUBTYPE_DIALOG_PERMIT_REPLY)) {
        unsigned size = 0;
        uint8_t* reply = FlowNet().FetchSpecificMessage(host, MSG_TYPE_DIALOG, MSG_SUBTYPE_DIALOG_PERMIT_REPLY, size);
        uint8_t answer = DIALOG_REFUSED;
        if (reply != nullptr && size == CNetwork::SPEC_MSG_HEADER_LENGTH + 1) answer = reply[3];
        if (reply != nullptr) CNetwork::DeleteCopyMessage(reply);
        m_nDialogReply = answer;
        m_nDialogReplyCountdown = DIALOG_REPLY_FRAMES;
        m_bDialogReplyReceived = 0;
        m_bDialogRequestPending = 0;
        return answer;
    }
    return DIALOG_REQUESTPENDING;
}

// The host's decision on a client's request. A well-formed request is answered even when denied,
// because the client goes on reporting DIALOG_REQUESTPENDING until a reply arrives.
bool CKorvanMessage::OnDialogRequestToServer(int senderSlot, const uint8_t* message, uint32_t length) {
    if (!FlowRequestAccepted(senderSlot, "Dialogue request") || !FlowWhole(message, length, 1, "Dialogue request"))
        return false;
    CMultiplayerSettings* settings = FlowSettings();
    if (settings == nullptr) return false;
    const uint8_t kind = message[CNetwork::SPEC_MSG_HEADER_LENGTH];
    // The three tests run in order and a later one overrides the earlier: if the lock is held and
    // a request of kind 1 comes from a player without the dialogue permission, the answer is
    // DIALOG_NOT_PERMITTED, not DIALOG_REFUSED.
    uint8_t answer = !FlowWorldPaused() && m_bInBlockingWait == 0 ? DIALOG_PERMITTED : DIALOG_REFUSED;
    if (FlowInDialogMode() || settings->m_bDialogLocked != 0) answer = DIALOG_REFUSED;
    if (kind == 1 && settings->GetPermission(senderSlot, CGamePermission::DIALOG) == 0) answer = DIALOG_NOT_PERMITTED;
    // The lock is taken before the reply is queued, so a second request handled in the meantime
    // already finds it held. The holder is stored as a player id, which
    // OnCancelDialogRequestToServer compares later.
    if (answer == DIALOG_PERMITTED) {
        settings->m_bDialogLocked = 1;
        settings->m_dialogIdleCounter = 0;
        settings->m_dialogHolder = FlowOtherPlayer(senderSlot);
    }
    std::vector<uint8_t> data = Header(MSG_TYPE_DIALOG, MSG_SUBTYPE_DIALOG_PERMIT_REPLY);
    data.push_back(answer);
    CString name;
    FlowNet().GetRawPlayerName(senderSlot, name);
    return Queue(name, data);
}

// Stores the host's answer for the next SendDialogRequestToServer call to collect and starts the
// countdown that limits how long it may wait.
bool CKorvanMessage::OnDialogReplyFromServer(int senderSlot, const uint8_t* message, uint32_t length) {
    if (!FlowAnnouncementAccepted(senderSlot, "Dialogue answer") || !FlowWhole(message, length, 1, "Dialogue answer"))
        return false;
    // An answer that comes after the request was cancelled is dropped; stored, it would be taken
    // for the answer to a later request.
    if (m_bDialogRequestPending == 0) {
        netRefused("Dialogue answer refused: no request is pending");
        return false;
    }
    m_nDialogReply = message[CNetwork::SPEC_MSG_HEADER_LENGTH];
    m_bDialogReplyReceived = 1;
    m_nDialogReplyCountdown = DIALOG_REPLY_FRAMES;
    return true;
}

void CKorvanMessage::ReleaseDialogLock() {
    // The conversation ended: the host frees the lock, a client gives its grant back.
    if (SessionOpen() && !g_pQuorin->IsHosting()) {
        CancelDialogRequestToServer();
        return;
    }
    // Reached on the host and also without a session, where the lock fields are simply cleared.
    if (CMultiplayerSettings* settings = FlowSettings()) FreeDialogLock(*settings);
}

// Withdraws this machine's request or grant. The host frees the lock only if it holds it itself,
// so a client's conversation is left alone; a client tells the host, which makes the same check on
// its side. The local request state is reset in every case.
bool CKorvanMessage::CancelDialogRequestToServer() {
    if (SessionOpen() && g_pQuorin->IsHosting()) {
        CMultiplayerSettings* settings = FlowSettings();
        if (settings != nullptr && settings->m_dialogHolder == FlowNet().m_idLocalPlayer) FreeDialogLock(*settings);
    } else if (SessionOpen() && !HostName().IsEmpty()) {
        std::vector<uint8_t> data = Header(MSG_TYPE_DIALOG, MSG_SUBTYPE_DIALOG_CANCEL_REQUEST);
        // The handler on the host insists on a payload of one byte but does not read its value.
        data.push_back(1);
        Queue(HostName(), data);
    }
    m_nDialogReply = 0;
    m_bDialogRequestPending = 0;
    m_bDialogReplyReceived = 0;
    m_nDialogReplyCountdown = 0;
    return true;
}

bool CKorvanMessage::OnCancelDialogRequestToServer(int senderSlot, const uint8_t* message, uint32_t length) {
    if (!FlowRequestAccepted(senderSlot, "Dialogue release") || !FlowWhole(message, length, 1, "Dialogue release"))
        return false;
    CMultiplayerSettings* settings = FlowSettings();
    // A release from a player who does not hold the lock changes nothing, yet counts as handled.
    // This is normal: a client sends a release even when its request was refused or never granted.
    if (settings == nullptr || settings->m_dialogHolder != FlowOtherPlayer(senderSlot)) return true;
    FreeDialogLock(*settings);
    return true;
}

// Lets the host find out whether the lock is still in use. A holder who has left loses it at once,
// the host checks its own input mode, and another player is asked by message; that player's
// machine replies with a release only if it is not in a conversation.
bool CKorvanMessage::DialogRequestKillOrUse() {
    CMultiplayerSettings* settings = FlowSettings();
    if (!HostOfSession() || settings == nullptr) return false;
    const int slot = FlowNet().FindPlayerLocationByID(settings->m_dialogHolder, 1);
    // The holder is no longer in the player table and can never send a release, so the host frees
    // the lock in its place.
    if (slot == -1) {
        FreeDialogLock(*settings);
        CancelDialogRequestToServer();
        return true;
    }
    if (settings->m_dialogHolder == FlowNet().m_idLocalPlayer) {
        if (!FlowInDialogMode()) CancelDialogRequestToServer();
        return true;
    }
    CString name;
    FlowNet().GetRawPlayerName(slot, name);
    Queue(name, Header(MSG_TYPE_DIALOG, MSG_SUBTYPE_DIALOG_KILL_OR_USE));
    return true;
}

// The client's side of the host's question. Silence means the lock is in use; outside a
// conversation the cancel request gives it back.
bool CKorvanMessage::OnDialogRequestKillOrUse(int senderSlot, const uint8_t* message, uint32_t length) {
    if (!FlowAnnouncementAccepted(senderSlot, "Dialogue lock question") ||
        !FlowWhole(message, length, 0, "Dialogue lock question"))
        return false;
    if (!FlowInDialogMode()) CancelDialogRequestToServer();
    return true;
}

// Withdraws an answer that has waited too long. It counts only while a request is pending and its
// answer has arrived, so waiting for a slow host is not limited here. The cancel comes when the
// counter drops below zero: set to 2, it passes 1 and 0 and the third call cancels.
void CKorvanMessage::UpdateDialogReplyCountdown() {
    if (m_bDialogRequestPending == 0 || m_bDialogReplyReceived == 0) return;
    if (--m_nDialogReplyCountdown < 0) CancelDialogRequestToServer();
}

// Used by OnRestRequest to choose between resting now and later. Only a hard pause counts, so an
// ordinary pause does not hold up a rest.
bool CKorvanMessage::HostIsBusy() {
    const CMultiplayerSettings* settings = FlowSettings();
    const CScreenWorld* world = FlowWorld();
    return FlowInDialogMode() || (settings != nullptr && settings->m_bDialogLocked != 0) ||
           (world != nullptr && world->m_bHardPaused != 0);
}

// -- Pause.

bool CKorvanMessage::SendPauseRequestToServer(uint8_t reason, uint8_t wantPaused) {
    // Two payload bytes in the order OnPauseRequestToServer reads them: the reason, then the
    // wanted state. The client changes nothing itself; the result comes back as the host's
    // announcement.
    std::vector<uint8_t> data = Header(MSG_TYPE_PAUSING, MSG_SUBTYPE_PAUSING_PERMIT_REQUEST);
    data.push_back(reason);
    data.push_back(wantPaused);
    return FlowToHost(data);
}

// Writes 1 + 1 + 4 + 1 + 1 + 1 = 9 payload bytes. OnPauseAnnounceStatus demands exactly that
// length and order, so a new field has to be added on both sides.
bool CKorvanMessage::PauseAnnounceStatus(uint8_t hardPause, uint8_t newPaused, int playerId, uint8_t reason,
                                         uint8_t force, uint8_t option) {
    std::vector<uint8_t> data = Header(MSG_TYPE_PAUSING, MSG_SUBTYPE_PAUSING_ANNOUNCE);
    data.push_back(hardPause);
    data.push_back(newPaused);
    PutInt32(data, static_cast<uint32_t>(playerId));
    data.push_back(reason);
    data.push_back(force);
    data.push_back(option);
    return FlowToAll(data);
}

bool CKorvanMessage::OnPauseRequestToServer(int senderSlot, const uint8_t* message, uint32_t length) {
    if (!FlowRequestAccepted(senderSlot, "Pause request") || !FlowWhole(message, length, 2, "Pause request"))
        return false;
    CScreenWorld* world = FlowWorld();
    const CMultiplayerSettings* settings = FlowSettings();
    if (world == nullptr || settings == nullptr) return true;
    const uint8_t reason = message[3];
    // Reduced to 0 or 1 so that it can be compared with the world's flag; a wanted state of 5
    // counts as 1.
    const uint8_t wanted = message[4] != 0 ? 1 : 0;
    // TogglePauseGame is not told the wanted state, so a request that matches the present one has
    // to stop here; otherwise asking to pause a paused world would resume it. A missing
    // permission, a hard pause and a held dialogue lock or running conversation also end the
    // request, without a reply to the client.
    if (settings->GetPermission(senderSlot, CGamePermission::PAUSING) == 0 ||
        (world->m_bPaused != 0 && world->m_bHardPaused != 0) || wanted == (world->m_bPaused != 0 ? 1 : 0) ||
        settings->m_bDialogLocked != 0 || FlowInDialogMode())
        return true;
    world->TogglePauseGame(reason, 1, FlowOtherPlayer(senderSlot), 1, 0);
    return true;
}

bool CKorvanMessage::OnPauseAnnounceStatus(int senderSlot, const uint8_t* message, uint32_t length) {
    if (!FlowAnnouncementAccepted(senderSlot, "Pause announcement") ||
        !FlowWhole(message, length, 9, "Pause announcement"))
        return false;
    CScreenWorld* world = FlowWorld();
    if (world == nullptr) return false;
    CByteReader reader(message + CNetwork::SPEC_MSG_HEADER_LENGTH, 9);
    const uint8_t hard = reader.U8();
    const uint8_t paused = reader.U8() != 0 ? 1 : 0;
    const auto player = static_cast<int32_t>(reader.U32());
    const uint8_t reason = reader.U8();
    const uint8_t force = reader.U8();
    const uint8_t option = reader.U8();
    // Both flags are taken over before the states are compared, so an announcement can turn a
    // pause into a hard one even if the paused state itself does not change.
    world->m_bHardPaused = hard;
    world->m_bPauseLocked = option;
    // If the state already matches, an unforced announcement is done. A forced one toggles here
    // and again below, so the call's effects are applied while the two toggles together leave the
    // state as announced; a differing state needs just the one below.
    if (paused == (world->m_bPaused != 0 ? 1 : 0)) {
        if (force == 0) return true;
        world->TogglePauseGame(reason, 0, player, 1, option);
    }
    world->TogglePauseGame(reason, 0, player, 1, option);
    return true;
}

// -- Rest.

bool CKorvanMessage::SendRestRequestToServer(int roomType, uint8_t optionA, uint8_t optionB, int price) {
    // Payload of 4 + 1 + 1 + 4 = 10 bytes, the length OnRestRequest checks.
    std::vector<uint8_t> data = Header(MSG_TYPE_RESTING, MSG_SUBTYPE_RESTING_REQUEST);
    PutInt32(data, static_cast<uint32_t>(roomType));
    data.push_back(optionA);
    data.push_back(optionB);
    PutInt32(data, static_cast<uint32_t>(price));
    return FlowToHost(data);
}

// The request's layout with the dream byte in front, hence 11 payload bytes in
// OnRestAnnounceStatus.
bool CKorvanMessage::RestAnnounceStatus(uint8_t dream, int roomType, uint8_t optionA, uint8_t optionB, int price) {
    std::vector<uint8_t> data = Header(MSG_TYPE_RESTING, MSG_SUBTYPE_RESTING_ANNOUNCE);
    data.push_back(dream);
    PutInt32(data, static_cast<uint32_t>(roomType));
    data.push_back(optionA);
    data.push_back(optionB);
    PutInt32(data, static_cast<uint32_t>(price));
    return FlowToAll(data);
}

bool CKorvanMessage::OnRestRequest(int senderSlot, const uint8_t* message, uint32_t length) {
    if (!FlowRequestAccepted(senderSlot, "Rest request") || !FlowWhole(message, length, 10, "Rest request"))
        return false;
    CScreenWorld* world = FlowWorld();
    if (world == nullptr) return false;
    CByteReader reader(message + CNetwork::SPEC_MSG_HEADER_LENGTH, 10);
    const auto room = static_cast<int32_t>(reader.U32());
    const uint8_t a = reader.U8();
    const uint8_t b = reader.U8();
    const auto price = static_cast<int32_t>(reader.U32());
    // A rest cannot start during a conversation, under a held dialogue lock or in a hard pause, so
    // the host stores it with the same four values instead of dropping it.
    if (HostIsBusy())
        world->SetPendingRest(room, a, b, price);
    else
        world->StartRestMultiplayerHost(room, a, b, price);
    return true;
}

bool CKorvanMessage::OnRestAnnounceStatus(int senderSlot, const uint8_t* message, uint32_t length) {
    if (!FlowAnnouncementAccepted(senderSlot, "Rest announcement") ||
        !FlowWhole(message, length, 11, "Rest announcement"))
        return false;
    CVanGame* game = Game();
    if (game == nullptr) return false;
    CByteReader reader(message + CNetwork::SPEC_MSG_HEADER_LENGTH, 11);
    const uint8_t dream = reader.U8();
    const auto room = static_cast<int32_t>(reader.U32());
    const uint8_t a = reader.U8();
    const uint8_t b = reader.U8();
    const auto price = static_cast<int32_t>(reader.U32());
    // The flag is up only while RestParty runs, marking this rest as one taken over from the host;
    // it has to be cleared straight afterwards so that a later local rest is not mistaken for it.
    m_bApplyingRest = 1;
    game->RestParty(dream, room, a, b, price);
    m_bApplyingRest = 0;
    return true;
}

// -- Weather and time.

bool CKorvanMessage::WeatherBroadcast(uint16_t word) {
    // The word travels low byte first, whatever the machine's own byte order: 0x1234 is sent as
    // 0x34, 0x12.
    std::vector<uint8_t> data = Header(MSG_TYPE_WEATHER, MSG_SUBTYPE_WEATHER_BROADCAST);
    data.push_back(static_cast<uint8_t>(word));
    data.push_back(static_cast<uint8_t>(word >> 8));
    return FlowToAll(data);
}

bool CKorvanMessage::OnWeatherBroadcast(int senderSlot, const uint8_t* message, uint32_t length) {
    if (!FlowAnnouncementAccepted(senderSlot, "Weather word") || !FlowWhole(message, length, 2, "Weather word"))
        return false;
    CScreenWorld* world = FlowWorld();
    CVanGame* game = Game();
    if (world == nullptr || game == nullptr) return false;
    // Puts the word together again, the shift binding tighter than the or: 0x34 | 0x12 << 8 gives
    // 0x1234.
    const auto word = static_cast<uint16_t>(message[3] | message[4] << 8);
    world->m_weather.SetCurrentWeatherFromHost(game->GetVisibleArea(), word, FlowOtherPlayer(senderSlot));
    return true;
}

// Adds the client's step to the host's world timer. The four bytes are an amount to add, not an
// absolute time, so handling the same message twice would advance the clock twice.
bool CKorvanMessage::OnTimeChangeToServer(int senderSlot, const uint8_t* message, uint32_t length) {
    if (!FlowRequestAccepted(senderSlot, "Time step") || !FlowWhole(message, length, 4, "Time step")) return false;
    CVanGame* game = Game();
    if (game == nullptr) return false;
    // A client moves the clock by the actions of a conversation it leads: only a player who may
    // hold conversations moves everyone's.
    if (game->m_multiplayerSettings.GetPermission(senderSlot, CGamePermission::DIALOG) == 0) {
        netRefused("Time step from slot %d refused: the player may not hold conversations", senderSlot);
        return false;
    }
    CByteReader reader(message + CNetwork::SPEC_MSG_HEADER_LENGTH, 4);
    game->m_worldTimer.AddCurrentTime(reader.U32());
    return true;
}

// Routes a message by its type and subtype bytes to its handler, whose result is passed on. Only
// the header's presence is checked here; each handler checks the sender's role and the exact
// length itself, so a new one must do the same.
bool CKorvanMessage::OnGameFlowMessage(int senderSlot, const uint8_t* message, uint32_t length) {
    if (message == nullptr || length < CNetwork::SPEC_MSG_HEADER_LENGTH) return false;
    const uint8_t type = message[CNetwork::SPEC_MSG_TYPE];
    const uint8_t subtype = message[CNetwork::SPEC_MSG_SUBTYPE];
    switch (type) {
    case MSG_TYPE_DIALOG:
        if (subtype == MSG_SUBTYPE_DIALOG_PERMIT_REQUEST) return OnDialogRequestToServer(senderSlot, message, length);
        if (subtype == MSG_SUBTYPE_DIALOG_PERMIT_REPLY) return OnDialogReplyFromServer(senderSlot, message, length);
        if (subtype == MSG_SUBTYPE_DIALOG_CANCEL_REQUEST)
            return OnCancelDialogRequestToServer(senderSlot, message, length);
        if (subtype == MSG_SUBTYPE_DIALOG_KILL_OR_USE) return OnDialogRequestKillOrUse(senderSlot, message, length);
        break;
    case MSG_TYPE_PAUSING:
        if (subtype == MSG_SUBTYPE_PAUSING_PERMIT_REQUEST) return OnPauseRequestToServer(senderSlot, message, length);
        if (subtype == MSG_SUBTYPE_PAUSING_ANNOUNCE) return OnPauseAnnounceStatus(senderSlot, message, length);
        break;
    case MSG_TYPE_RESTING:
        if (subtype == MSG_SUBTYPE_RESTING_REQUEST) return OnRestRequest(senderSlot, message, length);
        if (subtype == MSG_SUBTYPE_RESTING_ANNOUNCE) return OnRestAnnounceStatus(senderSlot, message, length);
        break;
    case MSG_TYPE_WEATHER:
        if (subtype == MSG_SUBTYPE_WEATHER_BROADCAST) return OnWeatherBroadcast(senderSlot, message, length);
        break;
    case MSG_TYPE_TIME:
        if (subtype == MSG_SUBTYPE_TIME_CHANGE) return OnTimeChangeToServer(senderSlot, message, length);
        break;
    default:
        break;
    }
    // Reached by an unknown type and, through the breaks above, by a known type with an unknown
    // subtype.
    netRefused("Game-flow message %s from slot %d refused: not one of its kind", netKindForLog(type, subtype).c_str(),
               senderSlot);
    return false;
}
