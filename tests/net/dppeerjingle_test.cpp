/*
 * Checks how a jingle peer turns packets into framed bytes and back, with a stream held in memory
 * instead of a network. On the way out, Send queues a packet and asks the stream for a write
 * event, and the test plays that event by calling WriteQueued with a leftover buffer that it must
 * pass again on the next call. On the way in, ReadFrames rebuilds packets from raw bytes and sorts
 * them into a control and a game queue. The later tests cover the end of a connection, where a
 * disconnect waits for queued bytes and a drop does not.
 */
#include "net/dppeerjingle.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A stream that takes at most `room` bytes per write (0: blocked) and keeps what it took.
class CRecordingStream : public CTunnelStream {
  public:
    // The limit applies to one call and is not used up, so a stream with room 5 takes 5 bytes
    // again on the next call and blocks only when room is 0. Tests that need a short write
    // followed by a block must wrap this stream.
    Result Write(const uint8_t* data, size_t length, size_t* written) override {
        *written = 0;
        if (room == 0) return SR_BLOCK;
        const size_t take = std::min(length, room);
        bytes.insert(bytes.end(), data, data + take);
        *written = take;
        return SR_SUCCESS;
    }
    void PostWrite() override { ++writes; }
    void PostClose() override {
        ++closes;
        // Comparing this with the final byte count shows whether the close came before or after
        // the last write, which a plain count of closes cannot tell.
        closedAt = bytes.size();
    }
    size_t room = 1 << 20;
    std::vector<uint8_t> bytes;
    int writes = 0;
    int closes = 0;
    // How many bytes the stream had taken when the close was asked for.
    size_t closedAt = 0;
};

// Builds an 8-byte header, the length with its low byte first, then the channel and three zero
// bytes, followed by the payload. The length is a separate argument and is not checked against the
// payload, so a test can announce more bytes than it supplies. Frame(3, 0, "abc") gives 3 0 0 0 0
// 0 0 0 and then the three letters, 11 bytes in all.
std::vector<uint8_t> Frame(uint32_t length, uint8_t channel, const std::string& payload) {
    std::vector<uint8_t> bytes = {static_cast<uint8_t>(length),
                                  static_cast<uint8_t>(length >> 8),
                                  static_cast<uint8_t>(length >> 16),
                                  static_cast<uint8_t>(length >> 24),
                                  channel,
                                  0,
                                  0,
                                  0};
    bytes.insert(bytes.end(), payload.begin(), payload.end());
    return bytes;
}

std::string Text(const DP_Packet* packet) {
    // The size is passed explicitly, so an empty packet gives an empty string and stays distinct
    // from a null pointer.
    return packet == nullptr ? "<none>" : std::string(reinterpret_cast<const char*>(packet->data), packet->size);
}

DP_Packet* Packet(const std::string& text) {
    return new DP_Packet(reinterpret_cast<const unsigned char*>(text.data()), text.size(), 0x200);
}

// Every packet of both incoming queues, as "c:text" and "g:text", control first.
std::vector<std::string> Drain(DPPeerJingle& peer) {
    std::vector<std::string> out;
    // Each call takes the packet off its queue and hands it over, so the loop must delete it. The
    // loop ends on null, not on an empty packet, which is why a frame of length 0 still shows up
    // as "g:".
    while (DP_Packet* packet = peer.GetFrontControlPacket()) {
        out.push_back("c:" + Text(packet));
        delete packet;
    }
    while (DP_Packet* packet = peer.GetFrontPacket()) {
        out.push_back("g:" + Text(packet));
        delete packet;
    }
    return out;
}

} // namespace

TEST(DPPeerJingle, FramesAreAssembledAcrossAnySplitAndSortedByTheirChannelByte) {
    // The four frames take 13, 11, 8 and 10 bytes, 42 together.
    std::vector<uint8_t> stream = Frame(5, 1, "hello");
    const std::vector<uint8_t> game = Frame(3, 0, "abc");
    const std::vector<uint8_t> empty = Frame(0, 0, "");
    const std::vector<uint8_t> two = Frame(2, 2, "zz");
    stream.insert(stream.end(), game.begin(), game.end());
    stream.insert(stream.end(), empty.begin(), empty.end());
    stream.insert(stream.end(), two.begin(), two.end());
    // Reads of these sizes, repeated: a header split 3 + 5, single bytes, and everything at once.
    const std::vector<size_t> splits[] = {{3, 5}, {1}, {stream.size()}, {8, 5, 8, 3}};
    for (const auto& split : splits) {
        // A fresh peer for each split keeps a half-read frame or a queued packet from one round
        // out of the next.
        DPPeerJingle peer(nullptr, "room@muc/host");
        size_t at = 0;
        for (size_t i = 0; at < stream.size(); ++i) {
            const size_t take = std::min(split[i % split.size()], stream.size() - at);
            // A read that ends in the middle of a header or payload is still a success; the peer
            // keeps the part and goes on with the next call.
            ASSERT_TRUE(peer.ReadFrames(stream.data() + at, take));
            at += take;
        }
        // Channel 2 lands in the control queue beside channel 1, so "zz" comes out before "abc"
        // although it was sent last. Within a queue the order of arrival holds.
        EXPECT_EQ(Drain(peer), (std::vector<std::string>{"c:hello", "c:zz", "g:abc", "g:"})) << split[0];
    }
}

TEST(DPPeerJingle, AFrameOverTheLimitEndsTheReadAndLeavesNothingQueued) {
    DPPeerJingle peer(nullptr, "j");
    // Just the header is supplied. The length is judged as soon as the header is complete, so no
    // payload of that size is needed to test either side of the limit.
    const std::vector<uint8_t> limit = Frame(DPPeerJingle::MAX_FRAME_LENGTH, 0, "");
    EXPECT_TRUE(peer.ReadFrames(limit.data(), limit.size())) << "exactly the limit is taken";
    DPPeerJingle other(nullptr, "j");
    const std::vector<uint8_t> over = Frame(DPPeerJingle::MAX_FRAME_LENGTH + 1, 0, "x");
    EXPECT_FALSE(other.ReadFrames(over.data(), over.size()));
    EXPECT_EQ(other.HasData(), 0u);
    EXPECT_FALSE(other.HasControlData());
}

TEST(DPPeerJingle, ABlockedStreamTakesNothingAndThenControlGoesFirstInSendOrder) {
    auto stream = std::make_shared<CRecordingStream>();
    DPPeerJingle peer(stream, "room@muc/nick");
    stream->room = 0;
    peer.Send(Packet("g1"), 0);
    peer.Send(Packet("c1"), 1);
    peer.Send(Packet("g2"), 0);
    peer.Send(Packet("c2"), 1);
    EXPECT_EQ(stream->writes, 4) << "every send asks for a write event";
    std::vector<uint8_t> leftover;
    peer.WriteQueued(*stream, leftover);
    EXPECT_TRUE(stream->bytes.empty());
    // The stream opens a little at a time: 5 bytes per write call, a few calls per event.
    stream->room = 5;
    // Four frames of 10 bytes at 5 bytes a call need eight writes. The leftover is part of the
    // condition because a frame already taken off its queue may still be partly unwritten. The
    // bound of 100 turns a writer that makes no progress into a failed check instead of an endless
    // loop.
    for (int event = 0;
         event < 100 && (peer.HasOutgoingControlPacket() || peer.HasOutgoingGamePacket() || !leftover.empty()); ++event)
        peer.WriteQueued(*stream, leftover);
    EXPECT_TRUE(leftover.empty());
    DPPeerJingle receiver(nullptr, "host");
    ASSERT_TRUE(receiver.ReadFrames(stream->bytes.data(), stream->bytes.size()));
    std::vector<std::string> order;
    // Read back in wire order: one frame at a time through a fresh peer each.
    size_t at = 0;
    // Drain lists control first whatever came over the wire, so the send order has to be read from
    // the raw bytes, stepping from header to header.
    while (at + 8 <= stream->bytes.size()) {
        // Two length bytes are enough for these 2-byte payloads; each step is 8 + 2, so the
        // headers lie at 0, 10, 20 and 30.
        const uint32_t length = stream->bytes[at] | stream->bytes[at + 1] << 8;
        order.push_back(std::string(stream->bytes[at + 4] ? "c:" : "g:") +
                        std::string(stream->bytes.begin() + static_cast<long>(at) + 8,
                                    stream->bytes.begin() + static_cast<long>(at + 8 + length)));
        at += 8 + length;
    }
    EXPECT_EQ(order, (std::vector<std::string>{"c:c1", "c:c2", "g:g1", "g:g2"}));
    EXPECT_EQ(Drain(receiver), (std::vector<std::string>{"c:c1", "c:c2", "g:g1", "g:g2"}));
}

TEST(DPPeerJingle, AShortWriteKeepsTheRestAheadOfLaterFrames) {
    auto stream = std::make_shared<CRecordingStream>();
    DPPeerJingle peer(stream, "n");
    std::vector<uint8_t> leftover;
    stream->room = 3;
    peer.Send(Packet("first"), 0);
    // One call per event: 3 bytes go, then the stream refuses.
    struct COneShot : CTunnelStream {
        CRecordingStream& inner;
        bool used = false;
        explicit COneShot(CRecordingStream& s) : inner(s) {}
        Result Write(const uint8_t* d, size_t l, size_t* w) override {
            if (used) {
                *w = 0;
                return SR_BLOCK;
            }
            used = true;
            return inner.Write(d, l, w);
        }
        void PostWrite() override {}
        void PostClose() override {}
    } once(*stream);
    peer.WriteQueued(once, leftover);
    EXPECT_EQ(stream->bytes.size(), 3u);
    // "first" makes a frame of 8 + 5 = 13 bytes, of which 3 went out.
    EXPECT_EQ(leftover.size(), 13u - 3u);
    peer.Send(Packet("second"), 1);
    stream->room = 1 << 20;
    // The control packet normally goes ahead of game packets, but here the first frame is cut
    // inside its header. Anything put in between would be read as the rest of that header, so the
    // 10 kept bytes must go first.
    peer.WriteQueued(*stream, leftover);
    DPPeerJingle receiver(nullptr, "r");
    ASSERT_TRUE(receiver.ReadFrames(stream->bytes.data(), stream->bytes.size()));
    EXPECT_EQ(Drain(receiver), (std::vector<std::string>{"c:second", "g:first"}));
    // The bytes on the wire are the first frame whole, then the second.
    EXPECT_EQ(stream->bytes[4], 0);
    // The second frame starts at byte 13, and its channel byte is the fifth of its header.
    EXPECT_EQ(stream->bytes[13 + 4], 1);
}

TEST(DPPeerJingle, SendWithoutAStreamOrOnAnotherChannelFreesThePacket) {
    DPPeerJingle lone(nullptr, "n");
    lone.Send(Packet("x"), 0);
    EXPECT_FALSE(lone.HasOutgoingGamePacket());
    auto stream = std::make_shared<CRecordingStream>();
    DPPeerJingle peer(stream, "n");
    // Sending accepts channels 0 and 1 only, while reading also takes a frame of channel 2. The
    // refused packet asks for no write event, hence the count of 0 below.
    peer.Send(Packet("x"), 2);
    EXPECT_FALSE(peer.HasOutgoingGamePacket());
    EXPECT_FALSE(peer.HasOutgoingControlPacket());
    EXPECT_EQ(stream->writes, 0);
    peer.Drop();
    EXPECT_EQ(stream->closes, 1) << "a drop closes at once";
    peer.DropStream();
    peer.Send(Packet("y"), 0);
    EXPECT_FALSE(peer.HasOutgoingGamePacket()) << "a dropped stream takes nothing more";
}

// A kick sends its reason and then disconnects: the close may only be asked for once the stream
// took every byte queued before it, even while the stream holds its writes.
TEST(DPPeerJingle, DisconnectClosesOnlyAfterEverythingQueuedIsWritten) {
    auto stream = std::make_shared<CRecordingStream>();
    DPPeerJingle peer(stream, "n");
    stream->room = 0;
    peer.Send(Packet("you were removed"), 1);
    peer.Send(Packet("last move"), 0);
    peer.Disconnect();
    EXPECT_EQ(stream->closes, 0) << "the close overtook the queued packets";
    // Two sends and the disconnect make three requests. Without the third, a peer with nothing
    // queued would have no write event on which to close.
    EXPECT_EQ(stream->writes, 3) << "the disconnect runs a write pass of its own";
    std::vector<uint8_t> leftover;
    peer.WriteQueued(*stream, leftover);
    // The blocked pass has moved the control frame into the leftover while the game packet is
    // still in its queue. Both places must be empty before the close.
    EXPECT_FALSE(leftover.empty());
    EXPECT_TRUE(peer.HasOutgoingGamePacket());
    EXPECT_EQ(stream->closes, 0) << "a held stream with bytes kept and a packet queued is not closed";
    stream->room = 1 << 20;
    peer.WriteQueued(*stream, leftover);
    // The expected bytes are 8 + 16 for the control frame and 8 + 9 for the game frame, 41 in all,
    // and the close must be recorded at 41.
    std::vector<uint8_t> expected = Frame(16, 1, "you were removed");
    const std::vector<uint8_t> game = Frame(9, 0, "last move");
    expected.insert(expected.end(), game.begin(), game.end());
    EXPECT_EQ(stream->bytes, expected);
    EXPECT_EQ(stream->closes, 1);
    EXPECT_EQ(stream->closedAt, expected.size()) << "the close came before the last byte";
    peer.WriteQueued(*stream, leftover);
    EXPECT_EQ(stream->closes, 1) << "the close is asked for once";
}

TEST(DPPeerJingle, DisconnectWithNothingQueuedClosesOnItsWritePass) {
    auto stream = std::make_shared<CRecordingStream>();
    DPPeerJingle peer(stream, "n");
    std::vector<uint8_t> leftover;
    peer.WriteQueued(*stream, leftover);
    EXPECT_EQ(stream->closes, 0) << "a write pass without a disconnect closes nothing";
    peer.Disconnect();
    EXPECT_EQ(stream->writes, 1);
    peer.WriteQueued(*stream, leftover);
    EXPECT_EQ(stream->closes, 1);
    EXPECT_TRUE(stream->bytes.empty());
}

// A peer that stops reading keeps its stream full: the close that waits behind the queue would
// never come, so the pump drops the stream once the limit has passed since it first saw the wait.
TEST(DPPeerJingle, AStreamThatTakesNothingAfterADisconnectIsDroppedOnceTheLimitHasPassed) {
    const uint32_t limit = DPPeerJingle::CLOSE_FLUSH_LIMIT;
    auto stream = std::make_shared<CRecordingStream>();
    DPPeerJingle peer(stream, "n");
    stream->room = 0;
    peer.Send(Packet("you were removed"), 1);
    EXPECT_FALSE(peer.DropIfCloseOverdue(100)) << "nothing waits before a disconnect";
    // Had these early looks started the timing, the first look after the disconnect would already
    // count as overdue.
    EXPECT_FALSE(peer.DropIfCloseOverdue(100 + 2 * limit));
    // The clock may wrap between the first look and the last.
    const uint32_t first = 0xFFFFFFFFu - limit / 2;
    peer.Disconnect();
    std::vector<uint8_t> leftover;
    peer.WriteQueued(*stream, leftover);
    // The first look after the disconnect starts the wait, so it cannot be overdue itself. One
    // tick short of the limit is still in time, and the limit exactly is not.
    EXPECT_FALSE(peer.DropIfCloseOverdue(first));
    EXPECT_FALSE(peer.DropIfCloseOverdue(first + limit - 1));
    EXPECT_EQ(stream->closes, 0) << "the stream was dropped before the limit";
    EXPECT_TRUE(peer.DropIfCloseOverdue(first + limit));
    EXPECT_EQ(stream->closes, 1);
    EXPECT_FALSE(peer.DropIfCloseOverdue(first + 2 * limit));
    stream->room = 1 << 20;
    peer.WriteQueued(*stream, leftover);
    EXPECT_EQ(stream->closes, 1) << "a write pass after the drop asked for a second close";
}

TEST(DPPeerJingle, ADisconnectThatIsWrittenInTimeIsNotDroppedAfter) {
    auto stream = std::make_shared<CRecordingStream>();
    DPPeerJingle peer(stream, "n");
    peer.Send(Packet("bye"), 1);
    peer.Disconnect();
    // Starts the wait while "bye" is still queued, so the later look proves that a finished close
    // ends it.
    EXPECT_FALSE(peer.DropIfCloseOverdue(10));
    std::vector<uint8_t> leftover;
    peer.WriteQueued(*stream, leftover);
    EXPECT_EQ(stream->closes, 1);
    EXPECT_FALSE(peer.DropIfCloseOverdue(10 + 3 * DPPeerJingle::CLOSE_FLUSH_LIMIT));
    EXPECT_EQ(stream->closes, 1);
    EXPECT_EQ(stream->bytes, Frame(3, 1, "bye"));
}

TEST(DPPeerJingle, AddressIsJingleCutToTheBuffer) {
    DPPeerJingle peer(nullptr, "n");
    // Filled with x so that a missing terminator would show. A buffer of 4 holds three letters and
    // the zero.
    char small[4] = {'x', 'x', 'x', 'x'};
    peer.GetAddress(small, sizeof(small));
    EXPECT_STREQ(small, "jin");
    char big[16];
    peer.GetAddress(big, sizeof(big));
    EXPECT_STREQ(big, "jingle");
}

TEST(DPPeerJingle, HasDataIsTheOldestGamePacketsSize) {
    DPPeerJingle peer(nullptr, "n");
    EXPECT_EQ(peer.HasData(), 0u);
    EXPECT_EQ(peer.GetFrontPacket(), nullptr);
    peer.PushIncomingPacket(reinterpret_cast<const unsigned char*>("abcd"), 4, 0);
    peer.PushIncomingPacket(reinterpret_cast<const unsigned char*>("ab"), 2, 0);
    // The control packet must not change HasData, which looks at the game queue alone.
    peer.PushIncomingPacket(reinterpret_cast<const unsigned char*>("control"), 7, 1);
    EXPECT_EQ(peer.HasData(), 4u);
    // Taking the 4-byte packet off the queue makes the 2-byte one the oldest.
    delete peer.GetFrontPacket();
    EXPECT_EQ(peer.HasData(), 2u);
    EXPECT_TRUE(peer.HasControlData());
}
