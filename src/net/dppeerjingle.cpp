/*
 * Carries packets between the main thread and one tunnel's byte stream, through queues that each
 * have their own spin lock. Send queues a packet and posts a write event; on the network thread
 * WriteQueued turns queued packets into frames, and ReadFrames rebuilds packets from incoming
 * bytes for GetFrontPacket and GetFrontControlPacket to hand out. A packet has one owner at a
 * time: whoever pops it must free it. Disconnect and the write path share a flag that is taken by
 * an atomic exchange, so one Disconnect leads to one close.
 */
#include "net/dppeerjingle.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

#include "core/ByteReader.h"
#include "net/dpwrapper.h"

DPPeerJingle::DPPeerJingle(std::shared_ptr<CTunnelStream> stream, const std::string& jid)
    : m_stream(std::move(stream)), m_jid(jid) {}

// No lock is taken here, so neither thread may still be using the peer. A packet that was only
// partly received sits in no queue and is freed separately.
DPPeerJingle::~DPPeerJingle() {
    for (auto* queue : {&m_outgoingControl, &m_outgoingGame, &m_incomingControl, &m_incomingGame})
        for (DP_Packet* packet : *queue)
            delete packet;
    delete m_receiving;
}

void DPPeerJingle::Send(DP_Packet* packet, int channel) {
    if (packet == nullptr) return;
    // The lock covers just the copy of the pointer. The copy keeps the stream alive through
    // PostWrite even if DropStream runs in between.
    SDL_AtomicLock(&m_streamLock);
    std::shared_ptr<CTunnelStream> stream = m_stream;
    SDL_AtomicUnlock(&m_streamLock);
    if (stream == nullptr || (channel != 0 && channel != 1)) {
        delete packet;
        return;
    }
    std::deque<DP_Packet*>& queue = channel == 1 ? m_outgoingControl : m_outgoingGame;
    SDL_SpinLock& lock = channel == 1 ? m_outgoingControlLock : m_outgoingGameLock;
    SDL_AtomicLock(&lock);
    queue.push_back(packet);
    SDL_AtomicUnlock(&lock);
    // Posted after the push, so the write event it causes finds the packet in its queue.
    stream->PostWrite();
}

DP_Packet* DPPeerJingle::PopLocked(std::deque<DP_Packet*>& queue, SDL_SpinLock& lock) {
    SDL_AtomicLock(&lock);
    DP_Packet* packet = nullptr;
    if (!queue.empty()) {
        packet = queue.front();
        queue.pop_front();
    }
    SDL_AtomicUnlock(&lock);
    return packet;
}

DP_Packet* DPPeerJingle::GetFrontPacket() { return PopLocked(m_incomingGame, m_incomingGameLock); }
DP_Packet* DPPeerJingle::GetFrontControlPacket() { return PopLocked(m_incomingControl, m_incomingControlLock); }
DP_Packet* DPPeerJingle::GetFrontOutgoingControlPacket() { return PopLocked(m_outgoingControl, m_outgoingControlLock); }
DP_Packet* DPPeerJingle::GetFrontOutgoingGamePacket() { return PopLocked(m_outgoingGame, m_outgoingGameLock); }

uint32_t DPPeerJingle::HasData() {
    SDL_AtomicLock(&m_incomingGameLock);
    const uint32_t size = m_incomingGame.empty() ? 0 : static_cast<uint32_t>(m_incomingGame.front()->size);
    SDL_AtomicUnlock(&m_incomingGameLock);
    return size;
}

namespace {
// The answer holds only for the moment of the look: a later pop can still return null.
bool NotEmpty(const std::deque<DP_Packet*>& queue, SDL_SpinLock& lock) {
    SDL_AtomicLock(&lock);
    const bool any = !queue.empty();
    SDL_AtomicUnlock(&lock);
    return any;
}
} // namespace

bool DPPeerJingle::HasControlData() { return NotEmpty(m_incomingControl, m_incomingControlLock); }
bool DPPeerJingle::HasOutgoingControlPacket() { return NotEmpty(m_outgoingControl, m_outgoingControlLock); }
bool DPPeerJingle::HasOutgoingGamePacket() { return NotEmpty(m_outgoingGame, m_outgoingGameLock); }

void DPPeerJingle::Disconnect() {
    SDL_AtomicLock(&m_streamLock);
    std::shared_ptr<CTunnelStream> stream = m_stream;
    SDL_AtomicUnlock(&m_streamLock);
    if (stream == nullptr) return;
    // The close waits behind what is queued: the write event this posts runs after every write
    // event posted by the sends before it, and its pass posts the close once all is written.
    m_closeWhenWritten.store(true);
    // On an idle stream no other write event would come, so without this one the flag would never
    // be noticed.
    stream->PostWrite();
}

void DPPeerJingle::Drop() {
    SDL_AtomicLock(&m_streamLock);
    std::shared_ptr<CTunnelStream> stream = m_stream;
    SDL_AtomicUnlock(&m_streamLock);
    if (stream != nullptr) stream->PostClose();
}

// With a first sight at tick 10000, a call at 14999 has 4999 ms elapsed and returns false; one at
// 15000 drops the stream.
bool DPPeerJingle::DropIfCloseOverdue(uint32_t now) {
    if (!m_closeWhenWritten.load()) {
        m_closeSight = {};
        return false;
    }
    if (!m_closeSight.Passed(now, CLOSE_FLUSH_LIMIT)) return false;
    // The write path may post its own close at the same moment: the close is only asked for once
    // by whoever takes the flag.
    if (!m_closeWhenWritten.exchange(false)) return false;
    m_closeSight = {};
    Drop();
    return true;
}

// The flag is tested first, so the wait starts at the first call after the notice, not at an
// earlier pump. The sight is never reset, so the wait is not started again.
bool DPPeerJingle::RemoteEndOverdue(uint32_t now) {
    return m_remoteEnded.load() && m_remoteEndSight.Passed(now, REMOTE_END_LIMIT);
}

// The pointer is moved out under the lock but released at the end of the function, so a stream
// destroyed here is not destroyed while the spin lock is held.
void DPPeerJingle::DropStream() {
    SDL_AtomicLock(&m_streamLock);
    std::shared_ptr<CTunnelStream> stream = std::move(m_stream);
    m_stream.reset();
    SDL_AtomicUnlock(&m_streamLock);
}

int DPPeerJingle::GetAddress(char* buffer, unsigned long length) {
    if (buffer == nullptr || length == 0) return 0;
    static const char ADDRESS[] = "jingle";
    // One byte is kept for the terminator: a buffer of 4 receives "jin". A length of 0 was turned
    // away above because length - 1 would wrap.
    const size_t count = std::min<size_t>(length - 1, sizeof(ADDRESS) - 1);
    std::memcpy(buffer, ADDRESS, count);
    buffer[count] = '\0';
    return 1;
}

int DPPeerJingle::GetLimitAddress(char* buffer, unsigned long length) {
    if (buffer == nullptr || length == 0) return 0;
    if (m_jid.empty()) return GetAddress(buffer, length);
    const size_t count = std::min<size_t>(length - 1, m_jid.size());
    std::memcpy(buffer, m_jid.data(), count);
    buffer[count] = '\0';
    return 1;
}

void DPPeerJingle::PushIncomingPacket(DP_Packet* packet, int channel) {
    if (packet == nullptr) return;
    std::deque<DP_Packet*>& queue = channel != 0 ? m_incomingControl : m_incomingGame;
    SDL_SpinLock& lock = channel != 0 ? m_incomingControlLock : m_incomingGameLock;
    SDL_AtomicLock(&lock);
    queue.push_back(packet);
    SDL_AtomicUnlock(&lock);
}

void DPPeerJingle::PushIncomingPacket(const unsigned char* data, unsigned long length, int channel) {
    PushIncomingPacket(new DP_Packet(data, length, 0), channel);
}

// Header bytes and the unfinished packet live in members, so a frame may span calls. With a 4-byte
// payload, a read of 5 bytes stores part of the header; a following read of 10 gives 3 to finish
// it, 4 to the payload and 3 to the next header.
bool DPPeerJingle::ReadFrames(const uint8_t* data, size_t length) {
    size_t at = 0;
    while (at < length) {
        if (m_receiving == nullptr) {
            const size_t take = std::min(FRAME_HEADER_SIZE - m_headerBytes, length - at);
            std::memcpy(m_header + m_headerBytes, data + at, take);
            m_headerBytes += take;
            at += take;
            if (m_headerBytes < FRAME_HEADER_SIZE) break;
            CByteReader header(m_header, FRAME_HEADER_SIZE);
            const uint32_t size = header.U32();
            const uint8_t channel = header.U8();
            m_headerBytes = 0;
            // Checked before the packet is allocated. A size of exactly 1048576 still passes.
            if (size > MAX_FRAME_LENGTH) {
                DPWrapper::NetworkLog("Tunnel frame of %u bytes is over the limit of %u; closing the stream", size,
                                      MAX_FRAME_LENGTH);
                return false;
            }
            m_receiving = new DP_Packet(nullptr, size, 0);
            m_receivingChannel = channel;
        } else {
            const size_t take = std::min<size_t>(m_receiving->BytesRemaining(), length - at);
            m_receiving->Append(data + at, take);
            at += take;
        }
        // Tested after both branches, so a frame without payload need not wait for further bytes.
        if (m_receiving != nullptr && m_receiving->Complete()) {
            PushIncomingPacket(m_receiving, m_receivingChannel);
            // The queue owns the packet now; clearing the pointer prevents a second delete and
            // makes the next byte start a header.
            m_receiving = nullptr;
        }
    }
    return true;
}

bool DPPeerJingle::HandleLeftover(std::vector<uint8_t>& leftover, const uint8_t* data, size_t length, size_t written,
                                  CTunnelStream::Result result) {
    if (result == CTunnelStream::SR_SUCCESS && written >= length) return false;
    // The written count matters only on success: of 10 bytes with 4 written, success keeps the
    // last 6, any other result keeps all 10.
    if (result != CTunnelStream::SR_SUCCESS) written = 0;
    leftover.insert(leftover.end(), data + written, data + length);
    return true;
}

void DPPeerJingle::WriteFrame(CTunnelStream& stream, std::vector<uint8_t>& leftover, const DP_Packet& packet,
                              uint8_t channel) {
    uint8_t header[FRAME_HEADER_SIZE] = {};
    const uint32_t size = static_cast<uint32_t>(packet.size);
    // Lowest byte first: a size of 300 becomes 44, 1, 0, 0.
    header[0] = static_cast<uint8_t>(size);
    header[1] = static_cast<uint8_t>(size >> 8);
    header[2] = static_cast<uint8_t>(size >> 16);
    header[3] = static_cast<uint8_t>(size >> 24);
    header[4] = channel;
    const uint8_t* parts[2] = {header, packet.data};
    const size_t lengths[2] = {FRAME_HEADER_SIZE, static_cast<size_t>(packet.size)};
    for (int i = 0; i < 2; ++i) {
        if (lengths[i] == 0) continue;
        if (!leftover.empty()) {
            // Once the stream refused bytes, everything after them waits behind them.
            leftover.insert(leftover.end(), parts[i], parts[i] + lengths[i]);
            continue;
        }
        size_t done = 0;
        while (done < lengths[i]) {
            size_t written = 0;
            const CTunnelStream::Result result = stream.Write(parts[i] + done, lengths[i] - done, &written);
            // A success that wrote nothing counts as a refusal, otherwise this loop could spin
            // forever.
            if (result != CTunnelStream::SR_SUCCESS || written == 0) {
                // Passing 0 and SR_BLOCK keeps the whole remainder, whatever the stream actually
                // answered.
                HandleLeftover(leftover, parts[i] + done, lengths[i] - done, 0, CTunnelStream::SR_BLOCK);
                break;
            }
            done += written;
        }
    }
}

void DPPeerJingle::WriteQueued(CTunnelStream& stream, std::vector<uint8_t>& leftover) {
    if (!leftover.empty()) {
        size_t done = 0;
        while (done < leftover.size()) {
            size_t written = 0;
            if (stream.Write(leftover.data() + done, leftover.size() - done, &written) != CTunnelStream::SR_SUCCESS ||
                written == 0)
                break;
            done += written;
        }
        leftover.erase(leftover.begin(), leftover.begin() + static_cast<std::ptrdiff_t>(done));
        // The stream is still full: no packet is popped and a pending close stays pending for a
        // later pass.
        if (!leftover.empty()) return;
    }
    for (int channel = 1; channel >= 0; --channel) {
        while (leftover.empty()) {
            DP_Packet* packet = channel == 1 ? GetFrontOutgoingControlPacket() : GetFrontOutgoingGamePacket();
            if (packet == nullptr) break;
            WriteFrame(stream, leftover, *packet, static_cast<uint8_t>(channel));
            // Refused bytes were copied into leftover, so the packet can go even if it was not
            // fully written.
            delete packet;
        }
    }
    // The exchange comes last, so the flag is not used up while bytes or packets still wait.
    if (leftover.empty() && !HasOutgoingControlPacket() && !HasOutgoingGamePacket() &&
        m_closeWhenWritten.exchange(false))
        stream.PostClose();
}
