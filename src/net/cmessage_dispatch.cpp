// The pump's dispatch of one received message: game-state messages to their classes, control
// messages to the message layer's handlers by type letter and subtype, untyped ones as chat.
#include <SDL.h>

#include "app/ckorvanquorin.h"
#include "game/vangame.h"
#include "net/QuNetwork.h"
#include "net/ckorvanmessage.h"
#include "net/cmessage.h"
#include "net/dppeerlog.h"

namespace {

// Before the host has marked the local player ready only these are handled.
bool HandledBeforeReady(uint8_t type, uint8_t subtype) {
    // Each exception is a type and subtype pair, so a settings message other than the full set,
    // such as a lock status, still waits for readiness. Chat lines need no entry: Dispatch hands
    // them on before it asks this.
    return (type == CKorvanMessage::MSG_TYPE_MPSETTINGS && subtype == CKorvanMessage::MSG_SUBTYPE_MPSETTINGS_FULLSET) ||
           (type == CKorvanMessage::MSG_TYPE_VERSION && subtype == CKorvanMessage::MSG_SUBTYPE_VERSION_SERVER) ||
           (type == CKorvanMessage::MSG_TYPE_PARTY && subtype == 'd');
}

// Picks the settings handler by the subtype byte and passes its verdict back: true when it took
// the message, false when it turned it away. Dispatch feeds that result to NoteRefusal. The header
// must be complete on entry, because the subtype is read without a length test. The handlers get
// the slot, not the player id.
bool DispatchSettings(CKorvanMessage& layer, int slot, const uint8_t* message, uint32_t length) {
    switch (message[CNetwork::SPEC_MSG_SUBTYPE]) {
    case CKorvanMessage::MSG_SUBTYPE_MPSETTINGS_FULLSET:
        return layer.OnSettingsFullSet(slot, message, length);
    case CKorvanMessage::MSG_SUBTYPE_MPSETTINGS_FULLDEMAND:
        // The handler gets only the slot, so any bytes after the header play no part in a demand.
        return layer.OnSettingsFullDemanded(slot);
    case CKorvanMessage::MSG_SUBTYPE_MPSETTINGS_PERMISSION:
        return layer.OnSettingsPermissionSet(slot, message, length);
    case CKorvanMessage::MSG_SUBTYPE_MPSETTINGS_PLAYER_READY:
        return layer.OnSettingsPlayerReadySet(slot, message, length);
    case CKorvanMessage::MSG_SUBTYPE_MPSETTINGS_CHAR_CONTROL:
        return layer.OnSettingsCharacterControlSet(slot, message, length);
    case CKorvanMessage::MSG_SUBTYPE_MPSETTINGS_CHAR_READY:
        return layer.OnSettingsCharacterReadySet(slot, message, length);
    case CKorvanMessage::MSG_SUBTYPE_MPSETTINGS_GORE_LEVEL:
        return layer.OnSettingsGoreRequirement(slot, message, length);
    case CKorvanMessage::MSG_SUBTYPE_MPSETTINGS_IMPORTING:
        return layer.OnSettingsImportingOptionSet(slot, message, length);
    case CKorvanMessage::MSG_SUBTYPE_MPSETTINGS_RESTRICT_STORE:
        return layer.OnSettingsRestrictStoreOptionSet(slot, message, length);
    case CKorvanMessage::MSG_SUBTYPE_MPSETTINGS_LISTEN_JOIN:
        return layer.OnSettingsJoinRequestOptionSet(slot, message, length);
    case CKorvanMessage::MSG_SUBTYPE_MPSETTINGS_SLOT_STATUS:
        return layer.OnSettingsCharacterSlotStatus(slot, message, length);
    case CKorvanMessage::MSG_SUBTYPE_MPSETTINGS_LOCK_REQUEST:
        return layer.OnSettingsArbitrationLockRequest(slot, message, length);
    case CKorvanMessage::MSG_SUBTYPE_MPSETTINGS_LOCK_STATUS:
        return layer.OnSettingsArbitrationLockStatus(slot, message, length);
    case CKorvanMessage::MSG_SUBTYPE_MPSETTINGS_LOCK_ALLOW_INPUT:
        return layer.OnSettingsArbitrationLockAllowInput(slot, message, length);
    // Both subtypes share one handler, which gets the whole message and so can read the subtype
    // itself. It also serves the kick, version, synch and progress bar types in DispatchControl.
    case CKorvanMessage::MSG_SUBTYPE_MPSETTINGS_NIGHTMAREMODE:
    case CKorvanMessage::MSG_SUBTYPE_MPSETTINGS_NIGHTMAREMODE_DEMAND:
        return layer.OnSessionControlMessage(slot, message, length);
    // An unknown subtype counts as refused and reaches the log through NoteRefusal. The other
    // families drop an unknown subtype without a line.
    default:
        return false;
    }
}

// The world map's messages ('m').
void DispatchTravel(CKorvanMessage& layer, int32_t sender, const uint8_t* message, uint32_t length) {
    // These handlers take the player id that DispatchControl looked up, not the slot. Nothing is
    // returned, so a refusal here never gets the common log line; a subtype without a case is
    // dropped.
    switch (message[CNetwork::SPEC_MSG_SUBTYPE]) {
    case CKorvanMessage::MSG_SUBTYPE_MAPWORLD_REQUEST:
        layer.OnMapWorldRequest(sender, message, length);
        break;
    case CKorvanMessage::MSG_SUBTYPE_MAPWORLD_CANCEL_REQUEST:
        layer.OnMapWorldCancelRequest(sender, message, length);
        break;
    case CKorvanMessage::MSG_SUBTYPE_MAPWORLD_ANNOUNCE_STATUS:
        layer.OnMapWorldAnnounceStatus(sender, message, length);
        break;
    case CKorvanMessage::MSG_SUBTYPE_MAPWORLD_ANNOUNCE_AREAREQUEST:
        // Sent to every player; only the host acts on it.
        if (g_pQuorin->IsHosting()) layer.OnMapWorldAnnounceAreaRequest(sender, message, length);
        break;
    case CKorvanMessage::MSG_SUBTYPE_MAPWORLD_ANNOUNCE_AREA:
        layer.OnMapWorldAnnounceArea(sender, message, length);
        break;
    case CKorvanMessage::MSG_SUBTYPE_MAPWORLD_REVEAL_AREA:
        layer.OnMapWorldRevealArea(sender, message, length);
        break;
    default:
        break;
    }
}

// Chapters, text screens, movies and the reform ('J', 't', 'N', 'q').
void DispatchMajorEvent(CKorvanMessage& layer, int32_t sender, const uint8_t* message, uint32_t length) {
    // Four types arrive here together, so each test below compares type and subtype as a pair; the
    // subtype alone would not tell a chapter request from a movie request. A pair that matches
    // none of them does nothing.
    const uint8_t type = message[CNetwork::SPEC_MSG_TYPE];
    const uint8_t subtype = message[CNetwork::SPEC_MSG_SUBTYPE];
    using M = CKorvanMessage;
    if (type == M::MSG_TYPE_CHAPTER && subtype == M::MSG_SUBTYPE_CHAPTER_ADVANCE_REQUEST)
        layer.OnChapterSendRequest(sender, message, length);
    if (type == M::MSG_TYPE_CHAPTER && subtype == M::MSG_SUBTYPE_CHAPTER_ADVANCE_ANNOUNCE)
        layer.OnChapterAnnounceStatus(sender, message, length);
    if (type == M::MSG_TYPE_TEXTSCREEN && subtype == M::MSG_SUBTYPE_TEXTSCREEN_REQUEST)
        layer.OnTextScreenSendRequest(sender, message, length);
    if (type == M::MSG_TYPE_TEXTSCREEN && subtype == M::MSG_SUBTYPE_TEXTSCREEN_ANNOUNCE)
        layer.OnTextScreenAnnounceStatus(sender, message, length);
    if (type == M::MSG_TYPE_TEXTSCREEN && subtype == M::MSG_SUBTYPE_TEXTSCREEN_COMPLETION)
        layer.OnTextScreenCompletion(sender, message, length);
    if (type == M::MSG_TYPE_MOVIE && subtype == M::MSG_SUBTYPE_MOVIES_REQUEST)
        layer.OnMovieRequest(sender, message, length);
    if (type == M::MSG_TYPE_MOVIE && subtype == M::MSG_SUBTYPE_MOVIE_END_CREDITS_REQUEST)
        layer.OnMovieEndCredits(sender, message, length);
    if (type == M::MSG_TYPE_MOVIE && subtype == M::MSG_SUBTYPE_MOVIES_ANNOUNCE)
        layer.OnMovieAnnounceStatus(sender, message, length);
    if (type == M::MSG_TYPE_REFORMPARTY && subtype == M::MSG_SUBTYPE_REFORMPARTY_REQUEST)
        layer.OnReformPartyRequest(sender, message, length);
    if (type == M::MSG_TYPE_REFORMPARTY && subtype == M::MSG_SUBTYPE_REFORMPARTY_ANNOUNCE_STATUS)
        layer.OnReformPartyAnnounceStatus(sender, message, length);
}

// The control messages whose handlers take the sender's player id.
void DispatchControl(CKorvanMessage& layer, int slot, const uint8_t* message, uint32_t length) {
    // The families differ in what they expect: some handlers take this player id, others the
    // transport slot. Both are plain integers, so the compiler will not notice one passed for the
    // other; check the handler's parameter when adding a case.
    const int32_t sender = g_pQuorin->m_cNetwork.GetRawPlayerID(slot);
    const uint8_t subtype = message[CNetwork::SPEC_MSG_SUBTYPE];
    switch (message[CNetwork::SPEC_MSG_TYPE]) {
    // The subtype tests stand side by side without an else, and a subtype that matches none falls
    // through to the break and is dropped.
    case CKorvanMessage::MSG_TYPE_OBJECT:
        if (subtype == CKorvanMessage::MSG_SUBTYPE_OBJECT_CONTROL) layer.OnObjectControl(sender, message, length);
        if (subtype == CKorvanMessage::MSG_SUBTYPE_OBJECT_CONTROL_SUGGESTION)
            layer.OnObjectControlSuggestion(sender, message, length);
        if (subtype == CKorvanMessage::MSG_SUBTYPE_OBJECT_ADD) layer.OnObjectAdd(sender, message, length);
        if (subtype == CKorvanMessage::MSG_SUBTYPE_OBJECT_CONTROL_REQUEST)
            layer.OnObjectControlRequest(sender, message, length);
        if (subtype == CKorvanMessage::MSG_SUBTYPE_OBJECT_DELETE) layer.OnObjectDelete(sender, message, length);
        if (subtype == CKorvanMessage::MSG_SUBTYPE_OBJECT_DELETE_REQUEST)
            layer.OnObjectDeleteRequest(sender, message, length);
        if (subtype == CKorvanMessage::MSG_SUBTYPE_OBJECT_DELETE_FULL_ARRAY)
            layer.OnObjectArrayDelete(sender, message, length);
        break;
    // The game-flow families of chat, the dialogue lock, pause, rest, weather and time.
    case CKorvanMessage::MSG_TYPE_WEATHER:
    case CKorvanMessage::MSG_TYPE_DIALOG:
    case CKorvanMessage::MSG_TYPE_PAUSING:
    case CKorvanMessage::MSG_TYPE_RESTING:
        // Takes the slot, and the whole message, because one handler serves several types and
        // needs the header to tell them apart. The clock's change message joins it from its own
        // case further down.
        layer.OnGameFlowMessage(slot, message, length);
        break;
    case CKorvanMessage::MSG_TYPE_AREAMAPNOTE:
        layer.OnAreaMapNote(sender, message, length);
        break;
    case CKorvanMessage::MSG_TYPE_LEAVEAREANAME:
        if (subtype == CKorvanMessage::MSG_SUBTYPE_LEAVEAREANAME_PERMIT_REPLY)
            layer.OnLeaveAreaNameReplyFromServer(sender, message, length);
        if (subtype == CKorvanMessage::MSG_SUBTYPE_LEAVEAREANAME_PERMIT_REQUEST)
            layer.OnLeaveAreaNameRequestToServer(sender, message, length);
        if (subtype == CKorvanMessage::MSG_SUBTYPE_LEAVEAREANAME_ANNOUNCEMENT)
            layer.OnLeaveAreaNameAnnouncement(sender, message, length);
        break;
    case CKorvanMessage::MSG_TYPE_MAPWORLD:
        // Travel messages are split by subtype in their own function, which gets the player id
        // already looked up here.
        DispatchTravel(layer, sender, message, length);
        break;
    case CKorvanMessage::MSG_TYPE_CHAPTER:
    case CKorvanMessage::MSG_TYPE_TEXTSCREEN:
    case CKorvanMessage::MSG_TYPE_MOVIE:
    case CKorvanMessage::MSG_TYPE_REFORMPARTY:
        // The type is not passed separately; DispatchMajorEvent reads it again from the header to
        // separate these four families.
        DispatchMajorEvent(layer, sender, message, length);
        break;
    // Same request, reply and announcement pattern as the area-name family above, with a panic
    // request as a fourth kind.
    case CKorvanMessage::MSG_TYPE_LEAVEAREALUA:
        if (subtype == CKorvanMessage::MSG_SUBTYPE_LEAVEAREALUA_PERMIT_REQUEST)
            layer.OnLeaveAreaLuaRequestToServer(sender, message, length);
        if (subtype == CKorvanMessage::MSG_SUBTYPE_LEAVEAREALUA_PERMIT_REPLY)
            layer.OnLeaveAreaLuaReplyFromServer(sender, message, length);
        if (subtype == CKorvanMessage::MSG_SUBTYPE_LEAVEAREALUA_ANNOUNCEMENT)
            layer.OnLeaveAreaLuaAnnouncement(sender, message, length);
        if (subtype == CKorvanMessage::MSG_SUBTYPE_LEAVEAREALUA_PANIC_REQUEST)
            layer.OnLeaveAreaLuaPanicToServer(sender, message, length);
        break;
    case CKorvanMessage::MSG_TYPE_RESOURCE:
        if (subtype == CKorvanMessage::MSG_SUBTYPE_RESOURCE_DEMAND) layer.OnResourceDemanded(sender, message, length);
        if (subtype == CKorvanMessage::MSG_SUBTYPE_RESOURCE_REPLY) layer.OnResourceReply(sender, message, length, 1);
        if (subtype == CKorvanMessage::MSG_SUBTYPE_RESOURCE_SENDSERVER)
            layer.OnSendResourceToServer(sender, message, length);
        if (subtype == CKorvanMessage::MSG_SUBTYPE_RESOURCE_SUGGESTION)
            layer.OnResourceSuggestLoad(sender, message, length);
        break;
    case CKorvanMessage::MSG_TYPE_CHAR_PARTY:
        if (subtype == CKorvanMessage::MSG_SUBTYPE_CHAR_PARTY_ANNOUNCE)
            layer.OnCharacterPartyOrderAnnounce(sender, message, length);
        if (subtype == CKorvanMessage::MSG_SUBTYPE_CHAR_PARTY_REQUEST)
            layer.OnCharacterPartyOrderRequest(sender, message, length);
        if (subtype == CKorvanMessage::MSG_SUBTYPE_CHAR_PARTY_REMOVE_PICK_PANEL)
            layer.OnCharacterPartyRemovePickPanel(sender, message, length);
        break;
    case CKorvanMessage::MSG_TYPE_SWAPITEM:
        // A reply is read only by the swap that waits for it; one that comes otherwise is dropped.
        if (subtype == CKorvanMessage::MSG_SUBTYPE_SWAPITEM_REQUEST) {
            // The request handler takes the slot, while the refusal line below names the player by
            // id.
            layer.OnSwapItemRequest(slot, message, length);
        } else if (subtype == CKorvanMessage::MSG_SUBTYPE_SWAPITEM_REPLY) {
            // Logged on the spot, since this function returns nothing that NoteRefusal could
            // judge. Other unknown swap subtypes are dropped without a line.
            netRefused("Item swap reply from player %d refused: no swap waits for it", sender);
        }
        break;
    case CKorvanMessage::MSG_TYPE_SIGNAL:
        if (subtype == CKorvanMessage::MSG_SUBTYPE_SIGNAL) layer.OnSignal(slot, message, length);
        if (subtype == CKorvanMessage::MSG_SUBTYPE_SIGNAL_REQUEST) layer.OnRequestClientSignal(slot, message, length);
        break;
    // The whole family goes to one handler with no subtype test here, as do the journal and
    // biography messages below; a new subtype of these needs no change in this switch.
    case CKorvanMessage::MSG_TYPE_PLAYERCHAR:
        layer.OnPlayerCharMessage(slot, message, length);
        break;
    case CKorvanMessage::MSG_TYPE_JOURNAL:
        layer.OnJournalMessage(sender, message, length);
        break;
    case CKorvanMessage::MSG_TYPE_BIOGRAPHY:
        layer.OnBiographyMessage(sender, message, length);
        break;
    case CKorvanMessage::MSG_TYPE_DELETEAREA:
    case CKorvanMessage::MSG_TYPE_CLOSESESSION:
        layer.OnPollMessage(slot, message, length);
        break;
    // One type, two handlers: a time change belongs to the game flow, while every other subtype of
    // it goes to session control.
    case CKorvanMessage::MSG_TYPE_TIME:
        if (subtype == CKorvanMessage::MSG_SUBTYPE_TIME_CHANGE) {
            layer.OnGameFlowMessage(slot, message, length);
            // Leaves the switch, so that a time change is not handed to the session control
            // handler as well.
            break;
        }
        layer.OnSessionControlMessage(slot, message, length);
        break;
    case CKorvanMessage::MSG_TYPE_KICK_PLAYER:
    case CKorvanMessage::MSG_TYPE_VERSION:
    case CKorvanMessage::MSG_TYPE_MPSYNCH:
    case CKorvanMessage::MSG_TYPE_PROGRESSBAR:
        layer.OnSessionControlMessage(slot, message, length);
        break;
    // A type no case names is dropped without a log line.
    default:
        break;
    }
}

// A message a handler turned away without saying why gets the common line.
void NoteRefusal(bool taken, uint64_t linesBefore, int slot, uint8_t type, uint8_t subtype) {
    // Stays silent when the message was taken, or when the line count moved while the handler ran,
    // which means a reason is already logged. With 41 lines before and 42 now, nothing is added;
    // with 41 still, the common line is written.
    if (taken || dppeerlog::LinesSeen() != linesBefore) return;
    const std::string what = "message " + netKindForLog(type, subtype);
    // The log names the player id, not the slot the caller works with.
    const std::string who = "player " + std::to_string(g_pQuorin->m_cNetwork.GetRawPlayerID(slot));
    dppeerlog::Refused(what.c_str(), who.c_str(), "not from a machine that may send it here, or not whole");
}

} // namespace

void CMessageHandler::Dispatch(int senderSlot, const uint8_t* message, uint32_t length) {
    // A zero length has to leave here because the next test already reads the flag byte.
    if (g_pKorvanQuorin == nullptr || message == nullptr || length == 0) return;
    CKorvanMessage& layer = g_pKorvanQuorin->m_cKorvanMessage;
    // Any flag value other than the enabled one makes the message a chat line. This comes before
    // the length and readiness tests, so a chat line shorter than a typed header still gets
    // through, and so does one sent before the local player is ready.
    if (message[CNetwork::SPEC_MSG_FLAG] != CNetwork::SPEC_MSG_FLAG_ENABLED) {
        layer.OnChatMessage(senderSlot, message, length);
        return;
    }
    // The helpers below index type and subtype without checking, and rely on this line for it. A
    // typed message of 2 bytes is dropped; one of exactly 3 passes with an empty payload, and
    // payload lengths are left to the handlers.
    if (length < CNetwork::SPEC_MSG_HEADER_LENGTH) return;
    const uint8_t type = message[CNetwork::SPEC_MSG_TYPE];
    const uint8_t subtype = message[CNetwork::SPEC_MSG_SUBTYPE];
    const CVanGame* game = g_pKorvanQuorin->m_pObjectGame;
    // Without a game there are no settings to ask, and the null test keeps them from being read;
    // the player then counts as not ready.
    const bool ready =
        game != nullptr && game->m_multiplayerSettings.GetPlayerReady(g_pQuorin->m_cNetwork.m_idLocalPlayer);
    // Dropped, not kept for later, and without a log line. Game-state messages are held to this
    // too, since their type is not among the exceptions.
    if (!ready && !HandledBeforeReady(type, subtype)) return;
    if (type == CMessage::MSG_TYPE_CMESSAGE) {
        // The host's area flags keep their own handler, which takes them only from the host.
        if (subtype == CKorvanMessage::MSG_SUBTYPE_CMESSAGE_SET_AREAFLAG) {
            layer.OnSetAreaFlag(g_pQuorin->m_cNetwork.GetRawPlayerID(senderSlot), message, length);
            return;
        }
        // The result, whether the message ran, is not needed: nothing further happens to it here
        // either way.
        HandleReceived(senderSlot, message, length);
        return;
    }
    // Read into a variable before any handler runs. Taken inside the NoteRefusal call instead, it
    // could be evaluated after the handler, as C++ leaves the order of arguments open, and a line
    // the handler wrote would go unnoticed.
    const uint64_t lines = dppeerlog::LinesSeen();
    if (type == CKorvanMessage::MSG_TYPE_MPSETTINGS) {
        // The handler runs while the arguments are evaluated, so its work is finished and its own
        // lines are counted by the time NoteRefusal compares.
        NoteRefusal(DispatchSettings(layer, senderSlot, message, length), lines, senderSlot, type, subtype);
        return;
    }
    // Taken ahead of DispatchControl because that function returns nothing, while NoteRefusal
    // needs the handler's answer to report a kick that was turned away.
    if (type == CKorvanMessage::MSG_TYPE_KICK_PLAYER) {
        NoteRefusal(layer.OnSessionControlMessage(senderSlot, message, length), lines, senderSlot, type, subtype);
        return;
    }
    // For the remaining types no verdict comes back, so a refusal shows in the log only if the
    // code that handles the message writes it.
    DispatchControl(layer, senderSlot, message, length);
}
