/*
 * Queues the messages of one player slot in both directions and keeps its send and receive
 * deadlines. Outgoing messages wait until SendCall hands them to the DirectPlay interface, or
 * moves them straight to the incoming queue when the slot is this machine's own; received ones
 * wait until a RemoveFromIncomingQueue call copies them out. Queue entries own their buffers, so
 * callers pass in memory from new[] and give it up. ShutDown can pass pending messages on to the
 * host's window before it clears this one.
 */
#include "net/cnetworkwindow.h"

#include <algorithm>

#include "core/QuTicks.h"
#include "net/QuNetwork.h"
#include "net/netcontext.h"

CNetworkWindow::CNetworkWindow()
    : m_bInitialized(0), m_nSlot(0), m_nAckExpected(0), m_nNextFrameToSend(0), m_nFrameExpected(0), m_nTooFar(1),
      m_nCurrentFrom(0), m_nCurrentTo(0), m_pCurrentData(nullptr), m_nCurrentSize(0), m_nCurrentFlags(0),
      m_pReceiveData(nullptr), m_nReceiveSize(0), m_bSendBlocked(0), m_nBuffers(NUM_BUFFERS),
      m_nPacketTimeout(DEFAULT_PACKET_TIMEOUT), m_bActivity(0), m_nNextEvent(0), m_nPlayerTimeout(0), m_nSendTimeout(0),
      m_lIncomingQueue(10), m_lOutgoingQueue(10), m_pNetwork(nullptr) {}

CNetworkWindow::~CNetworkWindow() { RemoveAllFromQueues(); }

// A deadline means something only against the clock it was set with, so m_pNetwork should stay the
// same between setting and testing one.
uint32_t CNetworkWindow::Now() const {
    return m_pNetwork != nullptr ? m_pNetwork->Context().Ticks() : CNetContext::Default().Ticks();
}

int CNetworkWindow::SlotPlayerId() const {
    return m_pNetwork != nullptr && m_nSlot < CNetwork::MAX_PLAYERS ? m_pNetwork->GetPlayerID(m_nSlot) : 0;
}

int CNetworkWindow::LocalPlayerId() const { return m_pNetwork != nullptr ? m_pNetwork->m_idLocalPlayer : 0; }

// Unsigned addition wraps: now 0xFFFFFFF0 plus timeout 0x20 gives 0x10. A plain < against the
// current ticks would report that deadline as passed at once, so the getters go through
// quTicksBefore.
uint32_t CNetworkWindow::Deadline(uint32_t now, uint32_t timeout) { return now + timeout; }

// Clears the buffer pointers without freeing them, so owned buffers must be released first, as
// ShutDown does through RemoveAllFromQueues. The queues themselves are left as they are.
void CNetworkWindow::ResetFrames() {
    m_nAckExpected = 0;
    m_nNextFrameToSend = 0;
    m_nFrameExpected = 0;
    m_nTooFar = NUM_BUFFERS;
    m_bSendBlocked = 0;
    m_nBuffers = NUM_BUFFERS;
    m_nPacketTimeout = DEFAULT_PACKET_TIMEOUT;
    SetPlayerTimeout();
    SetNoMessageTimeout();
    m_pCurrentData = nullptr;
    m_nCurrentSize = 0;
    m_nCurrentFrom = m_nCurrentTo = 0;
    m_nCurrentFlags = 0;
    m_pReceiveData = nullptr;
    m_nReceiveSize = 0;
    m_bInitialized = 1;
}

void CNetworkWindow::Initialize(int slot) {
    if (m_bInitialized) RemoveAllFromQueues();
    m_nSlot = static_cast<uint8_t>(slot);
    ResetFrames();
}

void CNetworkWindow::RemoveAllFromQueues() {
    delete[] m_pCurrentData;
    m_pCurrentData = nullptr;
    m_nCurrentSize = 0;
    delete[] m_pReceiveData;
    m_pReceiveData = nullptr;
    m_nReceiveSize = 0;
    for (auto* list : {&m_lIncomingQueue, &m_lOutgoingQueue}) {
        while (!list->IsEmpty()) {
            cnetworkwindow_queueentry_st* entry = list->RemoveHead();
            delete[] entry->data;
            delete entry;
        }
    }
    m_bInitialized = 0;
}

// Messages for which MessageCallback returns true move to the host slot's window; the rest are
// freed. ResetFrames runs last, so m_bInitialized is 1 again afterwards.
void CNetworkWindow::ShutDown() {
    CNetworkWindow* hostWindow = nullptr;
    int hostId = 0;
    if (m_pNetwork != nullptr && m_pNetwork->m_nHostSlot >= 0 && m_pNetwork->m_nHostSlot < CNetwork::MAX_PLAYERS) {
        hostId = m_pNetwork->GetRawPlayerID(m_pNetwork->m_nHostSlot);
        if (hostId != 0) hostWindow = &m_pNetwork->m_pSlidingWindow[m_pNetwork->m_nHostSlot];
    }
    // Without a host window the && stops before the callback, so it runs only when the message has
    // somewhere to go.
    auto important = [&](unsigned char* data, uint32_t size) {
        return hostWindow != nullptr && m_pNetwork->Context().MessageCallback(data, size);
    };
    // SendCall advances only m_nNextFrameToSend, so after a first send the pair reads 0 and 1, and
    // the message still held in m_pCurrentData counts as unacknowledged. In the host's own window
    // it lands in this same queue, and the loop below frees it.
    if (m_nAckExpected != m_nNextFrameToSend && m_pCurrentData != nullptr) {
        if (important(m_pCurrentData, m_nCurrentSize)) {
            hostWindow->AddToOutgoingQueue(LocalPlayerId(), hostId, m_pCurrentData, m_nCurrentSize, m_nCurrentFlags);
        } else {
            delete[] m_pCurrentData;
        }
        m_pCurrentData = nullptr;
        m_nCurrentSize = 0;
        m_nAckExpected = m_nNextFrameToSend;
    }
    for (POSITION pos = m_lOutgoingQueue.GetHeadPosition(); pos != nullptr;) {
        const POSITION at = pos;
        cnetworkwindow_queueentry_st* entry = m_lOutgoingQueue.GetNext(pos);
        if (entry->data == nullptr) continue;
        // The host's own window must not requeue here: it would append to the list being walked,
        // and the loop would not end while the callback keeps returning true.
        if (hostWindow != this && important(entry->data, entry->size)) {
            hostWindow->AddToOutgoingQueue(LocalPlayerId(), hostId, entry->data, entry->size, entry->flags);
        } else {
            delete[] entry->data;
        }
        // Only the entry goes; its buffer was freed or now belongs to the host's window.
        delete entry;
        m_lOutgoingQueue.RemoveAt(at);
    }
    RemoveAllFromQueues();
    ResetFrames();
}

void CNetworkWindow::SendCall() {
    m_bActivity = 0;
    const int target = SlotPlayerId();
    const int local = LocalPlayerId();
    while (!m_lOutgoingQueue.IsEmpty() && m_bSendBlocked == 0) {
        cnetworkwindow_queueentry_st* entry = m_lOutgoingQueue.RemoveHead();
        // Without a network object both ids are 0, so messages loop back in that case too.
        if (target == local) {
            // This machine's own slot: the message never reaches the transport.
            m_lIncomingQueue.AddTail(entry);
            continue;
        }
        m_bActivity = 1;
        // The previous message is kept until now so that FrameSend can repeat it.
        delete[] m_pCurrentData;
        m_nCurrentFrom = entry->from;
        m_nCurrentTo = entry->to;
        m_pCurrentData = entry->data;
        m_nCurrentSize = entry->size;
        m_nCurrentFlags = entry->flags;
        delete entry;
        if (m_pCurrentData != nullptr && m_pNetwork != nullptr) {
            m_pNetwork->GetDirectPlayInterface()->Send(local, target, static_cast<int>(m_nCurrentFlags), m_pCurrentData,
                                                       m_nCurrentSize);
            SetNoMessageTimeout();
        }
        ++m_nNextFrameToSend;
    }
}

// Takes ownership of data. Each message that arrives also pushes the player's deadline back.
void CNetworkWindow::ReceiveCall(unsigned char* data, unsigned size) {
    m_bActivity = 1;
    AddToIncomingQueue(SlotPlayerId(), LocalPlayerId(), data, size);
    SetPlayerTimeout();
}

void CNetworkWindow::AddToIncomingQueue(int from, int to, unsigned char* data, unsigned size) {
    m_lIncomingQueue.AddTail(new cnetworkwindow_queueentry_st{from, to, data, size, 0});
}

// Only the fields are copied: the buffer now belongs to the queue, while the entry passed in stays
// with the caller.
void CNetworkWindow::AddToIncomingQueue(cnetworkwindow_queueentry_st* entry) {
    AddToIncomingQueue(entry->from, entry->to, entry->data, entry->size);
}

void CNetworkWindow::AddToOutgoingQueue(int from, int to, unsigned char* data, unsigned size, unsigned flags) {
    m_lOutgoingQueue.AddTail(new cnetworkwindow_queueentry_st{from, to, data, size, flags});
}

bool CNetworkWindow::StartsWith(const cnetworkwindow_queueentry_st* entry, unsigned char type, unsigned char subtype) {
    return entry->data != nullptr && entry->size >= CNetwork::SPEC_MSG_HEADER_LENGTH &&
           entry->data[0] == CNetwork::SPEC_MSG_FLAG_ENABLED && entry->data[1] == type && entry->data[2] == subtype;
}

bool CNetworkWindow::CheckIncomingQueueSpecific(unsigned char type, unsigned char subtype) const {
    for (POSITION pos = m_lIncomingQueue.GetHeadPosition(); pos != nullptr;) {
        if (StartsWith(m_lIncomingQueue.GetNext(pos), type, subtype)) return true;
    }
    return false;
}

// The caller frees the returned copy with delete[]. A message of size 0 still yields a one-byte
// block, so nullptr means an empty queue, and then from, to and size are unchanged.
unsigned char* CNetworkWindow::RemoveFromIncomingQueue(int& from, int& to, unsigned& size) {
    if (m_lIncomingQueue.IsEmpty()) return nullptr;
    cnetworkwindow_queueentry_st* entry = m_lIncomingQueue.RemoveHead();
    unsigned char* copy = new unsigned char[entry->size > 0 ? entry->size : 1];
    if (entry->size > 0 && entry->data != nullptr) std::copy(entry->data, entry->data + entry->size, copy);
    from = entry->from;
    to = entry->to;
    size = entry->size;
    delete[] entry->data;
    delete entry;
    return copy;
}

// Takes the oldest matching message and leaves the others in order. StartsWith has already ruled
// out null data and messages shorter than the header, so the copy needs no check of its own.
unsigned char* CNetworkWindow::RemoveFromIncomingQueueSpecific(unsigned char type, unsigned char subtype, int& from,
                                                               int& to, unsigned& size) {
    for (POSITION pos = m_lIncomingQueue.GetHeadPosition(); pos != nullptr;) {
        const POSITION at = pos;
        cnetworkwindow_queueentry_st* entry = m_lIncomingQueue.GetNext(pos);
        if (!StartsWith(entry, type, subtype)) continue;
        m_lIncomingQueue.RemoveAt(at);
        unsigned char* copy = new unsigned char[entry->size];
        std::copy(entry->data, entry->data + entry->size, copy);
        from = entry->from;
        to = entry->to;
        size = entry->size;
        delete[] entry->data;
        delete entry;
        return copy;
    }
    return nullptr;
}

// The caller takes over both the entry and its buffer.
cnetworkwindow_queueentry_st* CNetworkWindow::RemoveFromOutgoingQueue() {
    return m_lOutgoingQueue.IsEmpty() ? nullptr : m_lOutgoingQueue.RemoveHead();
}

// Repeats the message SendCall last took up, without advancing m_nNextFrameToSend; both arguments
// are ignored.
void CNetworkWindow::FrameSend(unsigned char /*kind*/, unsigned short /*frame*/) {
    if (m_pCurrentData == nullptr || m_pNetwork == nullptr) return;
    m_pNetwork->GetDirectPlayInterface()->Send(LocalPlayerId(), SlotPlayerId(), static_cast<int>(m_nCurrentFlags),
                                               m_pCurrentData, m_nCurrentSize);
    SetNoMessageTimeout();
}

// Tests a <= b < c on a circle of frame numbers. With a = 6 and c = 1 the window has wrapped: b =
// 7 passes by the second clause, b = 0 by the third, and b = 1 fails. When a equals c the window
// is empty and the result is false.
bool CNetworkWindow::FrameNumberBetween(unsigned short a, unsigned short b, unsigned short c) {
    return (a <= b && b < c) || (c < a && a <= b) || (b < c && c < a);
}

void CNetworkWindow::SetNoMessageTimeout() { m_nSendTimeout = Deadline(Now(), DEFAULT_SENDPACKET_TIMEOUT); }

bool CNetworkWindow::GetNoMessageTimeout() const { return quTicksBefore(m_nSendTimeout, Now()); }

void CNetworkWindow::SetPlayerTimeout() { m_nPlayerTimeout = Deadline(Now(), DEFAULT_PLAYER_TIMEOUT); }

bool CNetworkWindow::GetPlayerTimeout() const { return quTicksBefore(m_nPlayerTimeout, Now()); }
