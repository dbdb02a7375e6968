// The peer of one lobby tunnel: a reliable byte stream to one other machine, read and written
// on the lobby's network thread. Packets cross between that thread and the main thread through
// four queues (outgoing control and game, incoming control and game), each guarded by its own
// SDL spin lock held for a single push, pop or look, never across stream work.
//
// On the stream every packet is one frame: a 4-byte little-endian payload length, a channel
// byte (1 control, 0 game; any non-zero value read is control), 3 reserved zero bytes, and the
// payload. A received packet has flags 0. A frame announcing more than MAX_FRAME_LENGTH bytes
// ends the read and the stream is closed, so no peer can make this machine allocate at will.
//
// The provider makes every peer and frees them all when it is destroyed.
#pragma once

#include <SDL_atomic.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "core/QuTicks.h"
#include "net/dptransport.h"

// The network thread's side of one tunnel's byte stream.
class CTunnelStream {
  public:
    enum Result { SR_SUCCESS, SR_BLOCK, SR_EOS, SR_ERROR };
    virtual ~CTunnelStream() = default;
    // Network thread: writes up to length bytes and reports how many went in `written`; a
    // stream that cannot take any now answers SR_BLOCK and later runs a write event.
    virtual Result Write(const uint8_t* data, size_t length, size_t* written) = 0;
    // Main thread: asks the network thread to run a write event, or to close the stream.
    virtual void PostWrite() = 0;
    virtual void PostClose() = 0;
};

class DPPeerJingle : public IDPPeer {
  public:
    static constexpr size_t FRAME_HEADER_SIZE = 8;
    static constexpr uint32_t MAX_FRAME_LENGTH = 1u << 20;

    DPPeerJingle(std::shared_ptr<CTunnelStream> stream, const std::string& jid);
    // Frees every packet still queued.
    ~DPPeerJingle() override;
    DPPeerJingle(const DPPeerJingle&) = delete;
    DPPeerJingle& operator=(const DPPeerJingle&) = delete;

    // Main thread. Send takes the packet: channel 1 to the control queue, 0 to the game queue,
    // then a write event is posted; without a stream or on another channel it is freed unsent.
    void Send(DP_Packet* packet, int channel) override;
    // The oldest incoming game packet, which the caller then owns; null when none waits.
    DP_Packet* GetFrontPacket() override;
    // The size of the oldest incoming game packet; 0 when none waits.
    uint32_t HasData() override;
    // Closes the stream once everything sent before is written: a write event is posted, and the
    // write path that leaves no bytes kept and no packet queued asks for the close, so the last
    // packets (a kick's reason) go out ahead of the close notice.
    void Disconnect() override;
    // Closes the stream at once, dropping what is still queued (the other side is gone).
    void Drop() override;
    // Main thread, once a pump with the clock's ticks: a Disconnect whose stream has not taken
    // everything within CLOSE_FLUSH_LIMIT ms of the first call that saw it waiting is dropped, so a
    // peer that stops reading cannot keep its tunnel open (as the direct connection's peers time
    // out). True when it dropped the stream.
    bool DropIfCloseOverdue(uint32_t now);
    static constexpr uint32_t CLOSE_FLUSH_LIMIT = 5000;
    // Network thread: the other side's close notice came over the chat server. What it wrote
    // before the notice may still be on its way through the tunnel, so the stream is read on.
    void NoteRemoteEnd() { m_remoteEnded.store(true); }
    // Main thread, once a pump with the clock's ticks: true once REMOTE_END_LIMIT ms have passed
    // since the first call that saw the close notice; the provider then disconnects the peer
    // (sooner when the stream ends first).
    bool RemoteEndOverdue(uint32_t now);
    static constexpr uint32_t REMOTE_END_LIMIT = 2000;
    // "jingle", cut to the buffer and terminated.
    int GetAddress(char* buffer, unsigned long length) override;
    // The peer's JID, cut to the buffer and terminated: every lobby peer has the one address,
    // so the host's limits tell them apart by it (one machine's guesses never lock out another).
    int GetLimitAddress(char* buffer, unsigned long length) override;
    void Connect(const char*) override {}

    // Network thread: a received packet (owned by the queue from here) or its bytes.
    void PushIncomingPacket(DP_Packet* packet, int channel);
    void PushIncomingPacket(const unsigned char* data, unsigned long length, int channel);
    DP_Packet* GetFrontControlPacket();
    DP_Packet* GetFrontOutgoingControlPacket();
    DP_Packet* GetFrontOutgoingGamePacket();
    bool HasControlData();
    bool HasOutgoingControlPacket();
    bool HasOutgoingGamePacket();

    // Network thread, read path: the bytes one read of the stream gave, in any split. Whole
    // frames go to the incoming queues. False when a frame is over MAX_FRAME_LENGTH: the caller
    // closes the stream, and nothing more is taken from it.
    bool ReadFrames(const uint8_t* data, size_t length);

    // Network thread, write path of one write event: first the kept bytes of earlier events,
    // then the queued control packets, then the game packets, oldest first. Bytes the stream
    // would not take are kept in `leftover` and go first next time; while any are kept no
    // further packet is taken from the queues, so frames never overtake each other and the
    // kept bytes stay within one packet's frame. After a Disconnect, the pass that leaves
    // nothing kept and nothing queued posts the stream's close, once.
    void WriteQueued(CTunnelStream& stream, std::vector<uint8_t>& leftover);
    // Keeps what a write left unwritten (length - written bytes of data from `written` on);
    // true when anything was kept.
    static bool HandleLeftover(std::vector<uint8_t>& leftover, const uint8_t* data, size_t length, size_t written,
                               CTunnelStream::Result result);

    const std::string& Jid() const { return m_jid; }
    CTunnelStream* Stream() const { return m_stream.get(); }
    // Main thread: the stream is forgotten (closed); sends are freed from here on.
    void DropStream();

  private:
    // Takes the front of a queue under its lock.
    static DP_Packet* PopLocked(std::deque<DP_Packet*>& queue, SDL_SpinLock& lock);
    // Writes the whole frame of a packet, keeping what the stream refused.
    static void WriteFrame(CTunnelStream& stream, std::vector<uint8_t>& leftover, const DP_Packet& packet,
                           uint8_t channel);

    std::deque<DP_Packet*> m_outgoingControl;
    std::deque<DP_Packet*> m_outgoingGame;
    std::deque<DP_Packet*> m_incomingControl;
    std::deque<DP_Packet*> m_incomingGame;
    std::shared_ptr<CTunnelStream> m_stream;
    std::string m_jid;
    SDL_SpinLock m_outgoingControlLock = 0;
    SDL_SpinLock m_outgoingGameLock = 0;
    SDL_SpinLock m_incomingControlLock = 0;
    SDL_SpinLock m_incomingGameLock = 0;
    SDL_SpinLock m_streamLock = 0;
    // Main thread: the ticks of the first pump that saw a wait, and whether limit ms have passed
    // since.
    struct CFirstSight {
        bool seen = false;
        uint32_t at = 0;
        bool Passed(uint32_t now, uint32_t limit) {
            if (!seen) {
                seen = true;
                at = now;
                return false;
            }
            return quTicksElapsed(now, at) >= limit;
        }
    };
    // Set by Disconnect (main thread), taken by the write path that posts the close.
    std::atomic<bool> m_closeWhenWritten{false};
    // When DropIfCloseOverdue first saw the close waiting; reset while none waits.
    CFirstSight m_closeSight;
    // Set on the network thread by the close notice; the main thread stamps its first sight.
    std::atomic<bool> m_remoteEnded{false};
    CFirstSight m_remoteEndSight;
    DP_Packet* m_receiving = nullptr;
    uint8_t m_receivingChannel = 0;
    uint8_t m_header[FRAME_HEADER_SIZE] = {};
    size_t m_headerBytes = 0;
};
