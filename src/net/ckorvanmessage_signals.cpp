// Signals and blocking waits: the machines of a session meet at numbered points (a save, a
// rest, an area transition), and a machine inside a wait keeps serving the requests of the
// others so that two waiting machines never block each other.
#include "net/ckorvanmessage.h"
#include "net/ckorvanmessage_wire.h"

#include <SDL.h>

#include <string>

#include "app/ckorvanquorin.h"
#include "audio/QuSoundMixer.h"
#include "core/QuIni.h"
#include "game/vangame.h"
#include "net/QuNetwork.h"
#include "net/dppeerlog.h"
#include "screens/vanscreenstart.h"

namespace {

using namespace KorvanWire;

// The slot loops and the mark arrays below all use this size, so a slot number has to be below it
// before it serves as an index.
constexpr int SLOTS = CNetwork::MAX_PLAYERS;

// Dereferences g_pQuorin without a test, so callers make sure of it first, either through
// SessionOpen() or by a direct check for null.
CNetwork& Network() { return g_pQuorin->m_cNetwork; }

} // namespace

// One round of network work inside a wait. The host's kick is looked for by hand here, so that a
// waiting client can still be removed. The session may be gone afterwards, which is why the waits
// ask SessionOpen() again.
void CKorvanMessage::PumpWhileWaiting() {
    Network().ThreadLoop();
    TakeHostKick();
}

// Applies to clients only, and only to a kick from the host by name. Peek comes first so that
// other messages stay in their queues. The copy is freed before the handler runs because only the
// fact of the kick matters, not its content.
bool CKorvanMessage::TakeHostKick() {
    if (!SessionOpen() || g_pQuorin->IsHosting()) return false;
    CNetwork& network = Network();
    const CString host = HostName();
    if (host.IsEmpty() || !network.PeekSpecificMessage(host, MSG_TYPE_KICK_PLAYER, MSG_SUBTYPE_KICK_PLAYER_HOOFED_OUT))
        return false;
    unsigned size = 0;
    unsigned char* kick =
        network.FetchSpecificMessage(host, MSG_TYPE_KICK_PLAYER, MSG_SUBTYPE_KICK_PLAYER_HOOFED_OUT, size);
    if (kick == nullptr) return false;
    CNetwork::DeleteCopyMessage(kick);
    dppeerlog::Scope scope("player " + std::to_string(HostPlayerId()), &network.Context());
    return OnKickPlayerHoofedOut(network.m_nHostSlot);
}

void CKorvanMessage::SetSignalDefaultSecondsToTimeout() {
    const int seconds = KVGetPrivateProfileNumber("Multiplayer", "Client Timeout", SIGNAL_SECONDSTOMPTIMEOUT);
    // A configured value outside 31 to 9999 is replaced by the default and not clamped to the
    // nearer bound: 31 is kept, while 30 and 10000 both give SIGNAL_SECONDSTOMPTIMEOUT.
    m_nSignalSecondsToTimeout = seconds >= 31 && seconds <= 9999 ? seconds : SIGNAL_SECONDSTOMPTIMEOUT;
}

// The queue keeps no counter. Entries are counted from the head up to the first free one, so the
// used entries must stay contiguous. The size bound ends the loop when the queue is full and no
// free entry exists.
int CKorvanMessage::SignalQueueCount() const {
    int count = 0;
    while (count < m_nSignalQueueSize &&
           m_signalQueuePlayer[(m_nSignalQueueHead + count) % m_nSignalQueueSize] != SIGNAL_QUEUE_FREE)
        ++count;
    return count;
}

// Adds one signal at the tail of the ring. Duplicates are not filtered: the same signal sent twice
// takes two entries, and RemoveSignalsFromQueue drops both together.
bool CKorvanMessage::QueueSignal(int senderSlot, uint8_t kind, uint8_t value) {
    if (senderSlot < 0 || senderSlot >= SLOTS) {
        netRefused("Signal %s refused: the sender has no slot", netKindForLog(kind, value).c_str());
        return false;
    }
    // A client counts the completion signals of its host only.
    if (kind != SIGNAL_SERVER && senderSlot != Network().m_nHostSlot) {
        netRefused("Signal %s from slot %d refused: only the host signals the clients",
                   netKindForLog(kind, value).c_str(), senderSlot);
        return false;
    }
    // With contiguous entries, an occupied tail means that the ring has wrapped onto its oldest
    // entry. The new signal is then refused, so no waiting one is overwritten.
    if (m_signalQueuePlayer[m_nSignalQueueTail] != SIGNAL_QUEUE_FREE) {
        netRefused("Signal %s from slot %d refused: the signal queue is full", netKindForLog(kind, value).c_str(),
                   senderSlot);
        return false;
    }
    // The slot fits a byte because it was checked against SLOTS above. The player field is also
    // what marks an entry as used, so it has to be written for the entry to count.
    m_signalQueuePlayer[m_nSignalQueueTail] = static_cast<uint8_t>(senderSlot);
    m_signalQueueKind[m_nSignalQueueTail] = kind;
    m_signalQueueValue[m_nSignalQueueTail] = value;
    m_nSignalQueueTail = (m_nSignalQueueTail + 1) % m_nSignalQueueSize;
    return true;
}

bool CKorvanMessage::OnSignal(int senderSlot, const uint8_t* message, uint32_t length) {
    // The payload is exactly two bytes, kind and then value. The null and length tests come before
    // the bytes are read.
    if (!SessionOpen() || message == nullptr || length != CNetwork::SPEC_MSG_HEADER_LENGTH + 2) {
        netRefused("Signal from slot %d refused: not a session signal of two bytes", senderSlot);
        return false;
    }
    return QueueSignal(senderSlot, message[CNetwork::SPEC_MSG_HEADER_LENGTH],
                       message[CNetwork::SPEC_MSG_HEADER_LENGTH + 1]);
}

bool CKorvanMessage::OnRequestClientSignal(int senderSlot, const uint8_t* message, uint32_t length) {
    // A client answers here and the host never does. The NO_HOST test is needed beside the
    // comparison, since a sender slot equal to NO_HOST would match when no host is known.
    if (!SessionOpen() || g_pQuorin->IsHosting() || senderSlot != Network().m_nHostSlot ||
        senderSlot == CNetwork::NO_HOST || message == nullptr || length != CNetwork::SPEC_MSG_HEADER_LENGTH + 1) {
        netRefused("Signal request from slot %d refused: only the host asks, one byte", senderSlot);
        return false;
    }
    const uint8_t value = message[CNetwork::SPEC_MSG_HEADER_LENGTH];
    if (value == SIGNAL_END_GAME && g_pKorvanQuorin != nullptr && g_pKorvanQuorin->GetEngineStart() != nullptr)
        g_pKorvanQuorin->GetEngineStart()->ReadyEndCredits();
    // The session is tested again after the end-game step, because the answer needs one that is
    // still open. The reply repeats the value from the request, so the host can match it to its
    // wait.
    if (!SessionOpen()) return false;
    return SendSignal(SIGNAL_SERVER, value);
}

// Fills marks with true for each slot that needs no more waiting. A SIGNAL_SERVER wait starts with
// every slot open except the host's; the other kinds start with every slot done except the host's.
// Queued entries of the same kind and value then close the slots that sent them.
void CKorvanMessage::MarkSignalled(uint8_t kind, uint8_t value, bool marks[]) const {
    const int hostSlot = Network().m_nHostSlot;
    const bool waitingForClients = kind == SIGNAL_SERVER;
    for (int slot = 0; slot < SLOTS; ++slot)
        marks[slot] = !waitingForClients;
    if (hostSlot >= 0 && hostSlot < SLOTS) marks[hostSlot] = waitingForClients;
    const int count = SignalQueueCount();
    for (int i = 0; i < count; ++i) {
        const int entry = (m_nSignalQueueHead + i) % m_nSignalQueueSize;
        const uint8_t slot = m_signalQueuePlayer[entry];
        if (slot < SLOTS && m_signalQueueKind[entry] == kind && m_signalQueueValue[entry] == value) marks[slot] = true;
    }
}

// Slots without a player are skipped, so nobody waits for an empty seat. With the host in slot 0,
// players in 1 and 3 and a matching SIGNAL_SERVER entry from slot 1, the result is 3. Once slot 3
// has signalled too, it is -1.
int CKorvanMessage::FirstUnsignalledSlot(uint8_t kind, uint8_t value) const {
    bool marks[SLOTS];
    MarkSignalled(kind, value, marks);
    for (int slot = 0; slot < SLOTS; ++slot)
        if (Network().GetRawPlayerID(slot) != 0 && !marks[slot]) return slot;
    return -1;
}

// Moves at most one waiting signal message from the network into the signal queue. It may be of
// another kind or value than the one awaited; it is queued all the same and serves a later wait.
void CKorvanMessage::TakeSignalOf(int slot) {
    CNetwork& network = Network();
    CString name;
    network.GetPlayerName(slot, name);
    if (name.IsEmpty() || !network.PeekSpecificMessage(name, MSG_TYPE_SIGNAL, MSG_SUBTYPE_SIGNAL)) return;
    unsigned size = 0;
    unsigned char* message = network.FetchSpecificMessage(name, MSG_TYPE_SIGNAL, MSG_SUBTYPE_SIGNAL, size);
    if (message == nullptr) return;
    OnSignal(network.FindPlayerLocationByName(name, 0), message, size);
    // The fetched copy belongs to this method, and it is freed whether or not OnSignal accepted
    // the message.
    CNetwork::DeleteCopyMessage(message);
}

// Returns 255 without a session, 1 when everyone has signalled and 0 while someone is missing. A
// call takes in at most one message and returns 0 even if that was the last one needed; the next
// call finds the set complete and clears it.
uint8_t CKorvanMessage::NonBlockingWaitForSignal(uint8_t kind, uint8_t value) {
    if (!SessionOpen()) return 255;
    PumpWhileWaiting();
    if (!SessionOpen()) return 255;
    const int missing = FirstUnsignalledSlot(kind, value);
    if (missing == -1) {
        RemoveSignalsFromQueue(kind, value);
        return 1;
    }
    TakeSignalOf(missing);
    return 0;
}

// Blocks until the signal is complete or the session ends, and has no time limit of its own. A
// player who leaves no longer counts as missing, so a departure can also complete the wait.
bool CKorvanMessage::WaitForSignal(uint8_t kind, uint8_t value) {
    if (!SessionOpen()) return false;
    for (;;) {
        PumpWhileWaiting();
        const int missing = FirstUnsignalledSlot(kind, value);
        if (missing == -1) {
            // An empty list of missing players proves nothing if the session closed during the
            // pump, because the slots may simply have been vacated. Only an open session counts as
            // success.
            if (!SessionOpen()) return false;
            RemoveSignalsFromQueue(kind, value);
            return true;
        }
        CString name;
        Network().GetPlayerName(missing, name);
        if (!name.IsEmpty() && Network().PeekSpecificMessage(name, MSG_TYPE_SIGNAL, MSG_SUBTYPE_SIGNAL)) {
            TakeSignalOf(missing);
        } else if (g_pKorvanQuorin != nullptr && g_pKorvanQuorin->GetSoundMixer() != nullptr) {
            // The music is updated while no message is waiting, since this loop holds up the
            // caller that would otherwise go on.
            g_pKorvanQuorin->GetSoundMixer()->UpdateMusic();
        }
        if (!SessionOpen()) return false;
    }
}

// Asks for the removal of one missing player per call, the one in the lowest slot. The queued
// signals are left alone, so the wait can still complete with those already received.
uint8_t CKorvanMessage::KickOutWaitingForSignal(uint8_t kind, uint8_t value) {
    if (!SessionOpen()) return 255;
    const int missing = FirstUnsignalledSlot(kind, value);
    if (missing == -1) return 1;
    CNetwork& network = Network();
    network.NetworkLog("Removing player %d, didn't respond to signal", network.GetRawPlayerID(missing));
    CString name;
    network.GetPlayerName(missing, name);
    KickPlayerRequest(name);
    return 1;
}

// Drops every entry that matches and packs the rest to the front. Removing A from A, B, A leaves B
// at index 0 with the tail at 1. Head and tail are reset together, which restores the contiguous
// order that SignalQueueCount needs.
bool CKorvanMessage::RemoveSignalsFromQueue(uint8_t kind, uint8_t value) {
    int kept = 0;
    for (int entry = 0; entry < m_nSignalQueueSize; ++entry) {
        if (m_signalQueuePlayer[entry] == SIGNAL_QUEUE_FREE) continue;
        const uint8_t player = m_signalQueuePlayer[entry];
        const uint8_t entryKind = m_signalQueueKind[entry];
        const uint8_t entryValue = m_signalQueueValue[entry];
        // The fields were copied out first because kept may equal entry. The entry is then freed
        // and, if it stays, written again in the same place or further forward.
        m_signalQueuePlayer[entry] = SIGNAL_QUEUE_FREE;
        if (entryKind == kind && entryValue == value) continue;
        m_signalQueuePlayer[kept] = player;
        m_signalQueueKind[kept] = entryKind;
        m_signalQueueValue[kept] = entryValue;
        ++kept;
    }
    m_nSignalQueueHead = 0;
    // The modulo covers a full queue from which nothing was removed: the tail becomes 0, an
    // occupied entry, and QueueSignal recognises the queue as full.
    m_nSignalQueueTail = kept % m_nSignalQueueSize;
    return true;
}

// Hands out the first message of this type, searching from slot 0 upwards. The caller owns the
// result and must free it with DeleteCopyMessage. The length includes the header. With nothing to
// fetch it returns null, slot -1 and length 0.
uint8_t* CKorvanMessage::PollSpecificMessageType(uint8_t type, uint8_t subtype, int& senderSlot, uint32_t& length) {
    senderSlot = -1;
    length = 0;
    if (g_pQuorin == nullptr) return nullptr;
    CNetwork& network = Network();
    PumpWhileWaiting();
    for (int slot = 0; slot < SLOTS; ++slot) {
        if (network.GetRawPlayerID(slot) == 0) continue;
        CString name;
        network.GetPlayerName(slot, name);
        if (name.IsEmpty() || !network.PeekSpecificMessage(name, type, subtype)) continue;
        unsigned size = 0;
        unsigned char* message = network.FetchSpecificMessage(name, type, subtype, size);
        if (message == nullptr) continue;
        senderSlot = slot;
        length = size;
        return message;
    }
    return nullptr;
}

// One round of service for a machine that is waiting, meant to be called in a loop as
// SwapItemRequest does. It takes at most one message for each table entry, so further requests of
// the same sort stay queued until the next round.
void CKorvanMessage::HandleBlockingMessages() {
    if (g_pQuorin == nullptr) return;
    // While this is set, OnSwapItemRequest refuses and SwapItemRequest does not start. It has to
    // be cleared on the way out, or this machine would go on refusing swaps after the wait.
    m_bInBlockingWait = 1;
    // Gives up the processor for a moment, so that the caller's loop does not spin at full speed.
    SDL_Delay(1);
    CNetwork& network = Network();
    PumpWhileWaiting();
    struct Served {
        uint8_t type, subtype;
    };
    static constexpr Served SERVED[] = {
        {MSG_TYPE_RESOURCE, MSG_SUBTYPE_RESOURCE_DEMAND},
        {MSG_TYPE_MPSETTINGS, MSG_SUBTYPE_MPSETTINGS_FULLDEMAND},
        {MSG_TYPE_PARTY, MSG_SUBTYPE_PLAYERCHAR_UPDATE_DEMAND},
        {MSG_TYPE_PARTY, MSG_SUBTYPE_PLAYERCHAR_DEMAND_SLOT},
        {MSG_TYPE_SWAPITEM, MSG_SUBTYPE_SWAPITEM_REQUEST},
        {MSG_TYPE_DIALOG, MSG_SUBTYPE_DIALOG_PERMIT_REQUEST},
        {MSG_TYPE_LEAVEAREALUA, MSG_SUBTYPE_LEAVEAREALUA_PERMIT_REQUEST},
        {MSG_TYPE_LEAVEAREANAME, MSG_SUBTYPE_LEAVEAREANAME_PERMIT_REQUEST},
        {MSG_TYPE_MPSETTINGS, MSG_SUBTYPE_MPSETTINGS_NIGHTMAREMODE_DEMAND},
    };
    for (const Served& served : SERVED) {
        int slot = -1;
        uint32_t length = 0;
        uint8_t* message = PollSpecificMessageType(served.type, served.subtype, slot, length);
        if (message == nullptr) continue;
        // The handlers differ in what they take: some want the player id, others the slot. Both
        // are read here, before a handler runs.
        const int32_t sender = network.GetRawPlayerID(slot);
        CString name;
        network.GetPlayerName(slot, name);
        switch (served.type) {
        case MSG_TYPE_RESOURCE:
            OnResourceDemanded(sender, message, length);
            break;
        case MSG_TYPE_MPSETTINGS:
            if (HostOfSession() && !name.IsEmpty()) {
                // The else branch relies on the table holding just two MPSETTINGS subtypes. A
                // third one would be answered with the nightmare mode unless it got its own test
                // here; the PARTY case is built the same way.
                if (served.subtype == MSG_SUBTYPE_MPSETTINGS_FULLDEMAND)
                    SendFullSettingsToClients(name);
                else
                    SendSettingsNightmareMode(name);
            }
            break;
        case MSG_TYPE_PARTY:
            if (served.subtype == MSG_SUBTYPE_PLAYERCHAR_UPDATE_DEMAND)
                OnUpdateDemandCharacterSlot(slot, message, length);
            else
                OnDemandCharacterSlot(slot, message, length);
            break;
        case MSG_TYPE_LEAVEAREALUA:
            OnLeaveAreaLuaRequestToServer(sender, message, length);
            break;
        case MSG_TYPE_SWAPITEM:
            // Refused: this machine is waiting itself, so two machines never wait on each other.
            OnSwapItemRequest(slot, message, length);
            break;
        case MSG_TYPE_DIALOG:
            OnDialogRequestToServer(slot, message, length);
            break;
        case MSG_TYPE_LEAVEAREANAME:
            // Answered, refused while this machine waits, so the requester's pending travel ends.
            OnLeaveAreaNameRequestToServer(sender, message, length);
            break;
        default:
            break;
        }
        CNetwork::DeleteCopyMessage(message);
    }
    m_bInBlockingWait = 0;
}
