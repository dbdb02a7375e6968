// The pull adapter over libwebm's callback parser.
#include "core/QuWebmDemuxer.h"

#include <webm/callback.h>
#include <webm/reader.h>
#include <webm/status.h>
#include <webm/webm_parser.h>

#include <algorithm>
#include <string>

namespace {

// The parser's reader over the caller's callbacks. Those read all or nothing, while the
// parser accepts short reads: at the end of the bytes the remainder is read byte by byte so
// the parser sees exactly where the document breaks off.
class CIoReader : public webm::Reader {
  public:
    // The callbacks are copied, but whatever userdata points at must stay usable as long as the
    // parser is fed.
    explicit CIoReader(const CWebmIo& io) : m_io(io) {}

    webm::Status Read(std::size_t count, std::uint8_t* buffer, std::uint64_t* actual) override {
        *actual = 0;
        // The byte-by-byte fallback relies on a failed read leaving the position where it was.
        // With 10 bytes asked for and 4 left, the first read fails, four single reads succeed, and
        // the result is kOkPartial with actual 4. The next call then finds nothing and reports
        // kEndOfFile.
        if (m_io.read(buffer, count, m_io.userdata) >= 0) {
            *actual = count;
            return webm::Status(webm::Status::kOkCompleted);
        }
        while (*actual < count && m_io.read(buffer + *actual, 1, m_io.userdata) >= 0)
            ++*actual;
        return webm::Status(*actual > 0 ? webm::Status::kOkPartial : webm::Status::kEndOfFile);
    }

    webm::Status Skip(std::uint64_t count, std::uint64_t* actual) override {
        *actual = 0;
        const int64_t before = m_io.tell(m_io.userdata);
        if (before < 0) return webm::Status(webm::Status::kEndOfFile);
        // The count is compared with INT64_MAX before the cast, since the seek offset is signed
        // and a larger value would turn negative. Origin 1 seeks from the current position.
        if (count <= static_cast<uint64_t>(INT64_MAX) &&
            m_io.seek(static_cast<int64_t>(count), 1, m_io.userdata) == 0) {
            *actual = count;
            return webm::Status(webm::Status::kOkCompleted);
        }
        // When the relative seek is refused, go to the end and report the distance really covered:
        // from 900 in a 1000-byte input, a skip of 300 yields actual 100 and kOkPartial.
        if (m_io.seek(0, 2, m_io.userdata) != 0) return webm::Status(webm::Status::kEndOfFile);
        const int64_t end = m_io.tell(m_io.userdata);
        *actual = end > before ? static_cast<uint64_t>(end - before) : 0;
        return webm::Status(*actual > 0 ? webm::Status::kOkPartial : webm::Status::kEndOfFile);
    }

    std::uint64_t Position() const override {
        const int64_t position = m_io.tell(m_io.userdata);
        return position < 0 ? 0 : static_cast<uint64_t>(position);
    }

  private:
    CWebmIo m_io;
};

// The match is exact and case-sensitive. A track with another codec id is still listed, marked
// WEBM_CODEC_UNKNOWN, so track indices don't depend on which codecs are supported.
int CodecOf(const std::string& id) {
    if (id == "V_VP8") return WEBM_CODEC_VP8;
    if (id == "A_VORBIS") return WEBM_CODEC_VORBIS;
    return WEBM_CODEC_UNKNOWN;
}

} // namespace

// Receives the parser's events. Pausing is done by returning kWouldBlock (not a parsing
// error, so the parser can go on); the parser then calls the same method again when fed,
// which m_bPaused answers by letting it through.
class CWebmDemuxer::CCallback : public webm::Callback {
  public:
    // size is the input's absolute end position, on the same scale as the positions the reader
    // reports, and not a length counted from where parsing began.
    CCallback(CWebmDemuxer& owner, const CWebmIo& io, uint64_t size) : m_owner(owner), m_reader(io), m_nSize(size) {}

    webm::Status OnElementBegin(const webm::ElementMetadata& metadata, webm::Action* action) override {
        *action = webm::Action::kRead;
        const bool streamed = metadata.id == webm::Id::kSegment || metadata.id == webm::Id::kCluster;
        // An element must lie wholly inside the input. Testing size against m_nSize first keeps
        // the subtraction from wrapping: with m_nSize 1000 and size 300, a body starting at 700
        // passes and one at 701 is refused. Segments and clusters are exempt, so a recording cut
        // short still delivers the packets before the break.
        if (!streamed && metadata.size != webm::kUnknownElementSize &&
            metadata.position != webm::kUnknownElementPosition && metadata.header_size != webm::kUnknownHeaderSize &&
            (metadata.size > m_nSize || metadata.position + metadata.header_size > m_nSize - metadata.size))
            return webm::Status(webm::Status::kElementOverflow);
        switch (metadata.id) {
        // Nothing here uses these elements, so the parser passes over their bodies through the
        // reader's Skip.
        case webm::Id::kCues:
        case webm::Id::kChapters:
        case webm::Id::kTags:
            *action = webm::Action::kSkip;
            break;
        case webm::Id::kCluster:
            // The headers end where the first cluster begins: Open stops here.
            if (!m_bHeadersDone) {
                // The first call blocks and ends Open's Feed. The first ReadPacket feeds again,
                // the parser repeats this call, and the second pass clears the pause and marks the
                // headers done, so later clusters go straight through.
                if (!m_bPaused) {
                    m_bPaused = true;
                    return webm::Status(webm::Status::kWouldBlock);
                }
                m_bPaused = false;
                m_bHeadersDone = true;
            }
            break;
        default:
            break;
        }
        return webm::Status(webm::Status::kOkCompleted);
    }

    webm::Status OnInfo(const webm::ElementMetadata&, const webm::Info& info) override {
        m_nTimecodeScale = info.timecode_scale.value();
        return webm::Status(webm::Status::kOkCompleted);
    }

    // Tracks are appended in file order. That index is what GetTrack takes and what a packet's
    // track field holds, and it is separate from the track number in the file.
    webm::Status OnTrackEntry(const webm::ElementMetadata&, const webm::TrackEntry& entry) override {
        CWebmTrack track;
        track.number = entry.track_number.value();
        track.type = static_cast<int>(entry.track_type.value());
        track.codec = CodecOf(entry.codec_id.value());
        if (entry.video.is_present()) {
            const webm::Video& video = entry.video.value();
            track.video.width = Clamp32(video.pixel_width.value());
            track.video.height = Clamp32(video.pixel_height.value());
            // Without an explicit display size the picture is shown at its pixel size.
            track.video.displayWidth =
                video.display_width.is_present() ? Clamp32(video.display_width.value()) : track.video.width;
            track.video.displayHeight =
                video.display_height.is_present() ? Clamp32(video.display_height.value()) : track.video.height;
            track.video.alphaMode = Clamp32(video.alpha_mode.value());
        }
        if (entry.audio.is_present()) {
            track.audio.rate = entry.audio.value().sampling_frequency.value();
            track.audio.channels = Clamp32(entry.audio.value().channels.value());
        }
        track.codecPrivate = entry.codec_private.value();
        m_owner.m_tracks.push_back(std::move(track));
        return webm::Status(webm::Status::kOkCompleted);
    }

    webm::Status OnClusterBegin(const webm::ElementMetadata&, const webm::Cluster& cluster,
                                webm::Action* action) override {
        *action = webm::Action::kRead;
        // Block timecodes are relative to this value, so it has to be stored before the cluster's
        // blocks arrive.
        m_nClusterTime = cluster.timecode.value();
        return webm::Status(webm::Status::kOkCompleted);
    }

    webm::Status OnSimpleBlockBegin(const webm::ElementMetadata&, const webm::SimpleBlock& block,
                                    webm::Action* action) override {
        StartPacket(block);
        *action = webm::Action::kRead;
        return webm::Status(webm::Status::kOkCompleted);
    }

    webm::Status OnSimpleBlockEnd(const webm::ElementMetadata&, const webm::SimpleBlock&) override {
        // A simple block has no additions, so its packet is complete as soon as its frames are
        // read.
        return PacketDone();
    }

    webm::Status OnBlockBegin(const webm::ElementMetadata&, const webm::Block& block, webm::Action* action) override {
        StartPacket(block);
        *action = webm::Action::kRead;
        return webm::Status(webm::Status::kOkCompleted);
    }

    // A group's additions follow its block, so the packet is complete only with the group.
    webm::Status OnBlockGroupEnd(const webm::ElementMetadata&, const webm::BlockGroup& group) override {
        // On the repeated call after a pause the packet has already been handed out, so additions
        // are collected on the first call only. The first addition with id 1 is taken and the
        // others are ignored.
        if (!m_bPaused && group.additions.is_present()) {
            for (const webm::Element<webm::BlockMore>& more : group.additions.value().block_mores) {
                if (more.value().id.value() == 1) {
                    m_packet.additional = more.value().data.value();
                    m_packet.hasAdditional = true;
                    break;
                }
            }
        }
        return PacketDone();
    }

    // Called for each frame of a block; a laced block therefore yields several chunks in one
    // packet. If a read stops midway, m_bInFrame stays set and a repeated call appends to the same
    // chunk.
    webm::Status OnFrame(const webm::FrameMetadata&, webm::Reader* reader, std::uint64_t* remaining) override {
        // Checked before the reserve, so a frame length larger than the whole input can't trigger
        // a huge allocation.
        if (*remaining > m_nSize) return webm::Status(webm::Status::kElementOverflow);
        if (!m_bInFrame) {
            m_packet.chunks.emplace_back();
            m_packet.chunks.back().reserve(static_cast<size_t>(*remaining));
            m_bInFrame = true;
        }
        std::vector<uint8_t>& chunk = m_packet.chunks.back();
        while (*remaining > 0) {
            const size_t at = chunk.size();
            chunk.resize(at + static_cast<size_t>(*remaining));
            uint64_t actual = 0;
            const webm::Status status = reader->Read(static_cast<size_t>(*remaining), chunk.data() + at, &actual);
            // Trim to the bytes that arrived. If 60 of 100 come, the chunk shrinks to 60 and, as a
            // partial read still counts as ok, the loop asks for the other 40 behind them.
            chunk.resize(at + static_cast<size_t>(actual));
            *remaining -= actual;
            if (!status.ok()) return status;
        }
        m_bInFrame = false;
        return webm::Status(webm::Status::kOkCompleted);
    }

    webm::Status Feed() { return m_parser.Feed(this, &m_reader); }

    CWebmPacket m_packet;
    bool m_bPacketReady = false;
    bool m_bHeadersDone = false;

  private:
    static uint32_t Clamp32(uint64_t value) { return static_cast<uint32_t>(std::min<uint64_t>(value, UINT32_MAX)); }

    // Serves both block kinds, as SimpleBlock derives from Block. If two tracks share a number the
    // first one wins; if none matches, track keeps the value a new CWebmPacket gives it.
    void StartPacket(const webm::Block& block) {
        m_packet = CWebmPacket();
        m_bInFrame = false;
        for (size_t i = 0; i < m_owner.m_tracks.size(); ++i) {
            if (m_owner.m_tracks[i].number == block.track_number) {
                m_packet.track = static_cast<int>(i);
                break;
            }
        }
        // A block may start just before its cluster's time; the packet then counts from 0.
        const int64_t ticks = static_cast<int64_t>(std::min<uint64_t>(m_nClusterTime, INT64_MAX / 2)) + block.timecode;
        // Capping the cluster time at half of INT64_MAX leaves room to add the signed block
        // timecode. Cluster time 5000, timecode -20 and scale 1000000 give 4980 ticks and a
        // timestamp of 4980000000.
        const uint64_t scale = m_nTimecodeScale;
        if (ticks <= 0) {
            // Handling zero and negative ticks first also makes the unsigned casts below valid.
            m_packet.timestamp = 0;
        } else if (scale != 0 && static_cast<uint64_t>(ticks) > UINT64_MAX / scale) {
            // A product too large for 64 bits is held at the maximum instead of wrapping to an
            // early time.
            m_packet.timestamp = UINT64_MAX;
        } else {
            m_packet.timestamp = static_cast<uint64_t>(ticks) * scale;
        }
    }

    // Runs twice per packet: the first call marks it ready and blocks, which returns control to
    // ReadPacket; the repeat on the next Feed clears the pause and lets the parser move on.
    webm::Status PacketDone() {
        if (m_bPaused) {
            m_bPaused = false;
            return webm::Status(webm::Status::kOkCompleted);
        }
        m_bPaused = true;
        m_bPacketReady = true;
        return webm::Status(webm::Status::kWouldBlock);
    }

    CWebmDemuxer& m_owner;
    CIoReader m_reader;
    webm::WebmParser m_parser;
    uint64_t m_nSize;
    // In force until an Info element supplies its own scale: nanoseconds per tick, here one
    // millisecond.
    uint64_t m_nTimecodeScale = 1000000;
    uint64_t m_nClusterTime = 0;
    bool m_bPaused = false;
    bool m_bInFrame = false;
};

CWebmDemuxer::CWebmDemuxer() {}

// Defined here because CCallback is a complete type only in this file, and destroying the owned
// callback needs that.
CWebmDemuxer::~CWebmDemuxer() {}

// The pointer refers into m_tracks, so the next Open invalidates it.
const CWebmTrack* CWebmDemuxer::GetTrack(int index) const {
    if (index < 0 || index >= GetTrackCount()) return nullptr;
    return &m_tracks[static_cast<size_t>(index)];
}

// The previous document is dropped before anything is checked, so a failed Open leaves the demuxer
// closed and without tracks.
bool CWebmDemuxer::Open(const CWebmIo& io) {
    m_pCallback.reset();
    m_tracks.clear();
    m_bOpen = false;
    if (io.read == nullptr || io.seek == nullptr || io.tell == nullptr) return false;
    const int64_t start = io.tell(io.userdata);
    // Origin 2 seeks to the end to learn the size; origin 0 then returns to the starting position,
    // which need not be 0.
    if (start < 0 || io.seek(0, 2, io.userdata) != 0) return false;
    const int64_t end = io.tell(io.userdata);
    if (end < start || io.seek(start, 0, io.userdata) != 0) return false;
    m_pCallback = std::make_unique<CCallback>(*this, io, static_cast<uint64_t>(end));
    const webm::Status status = m_pCallback->Feed();
    // Paused at the first cluster, or a document of headers alone.
    const bool headers =
        (status.code == webm::Status::kWouldBlock && !m_pCallback->m_bPacketReady) || status.completed_ok();
    // A document without any track counts as a failure even if its headers parsed well.
    if (!headers || m_tracks.empty()) {
        m_pCallback.reset();
        m_tracks.clear();
        return false;
    }
    m_bOpen = true;
    return true;
}

// Returns 1 with a packet, 0 at the regular end and -1 on an error or when not open. packet is
// written only when the result is 1.
int CWebmDemuxer::ReadPacket(CWebmPacket& packet) {
    if (!m_bOpen || m_pCallback == nullptr) return -1;
    const webm::Status status = m_pCallback->Feed();
    if (status.code == webm::Status::kWouldBlock && m_pCallback->m_bPacketReady) {
        m_pCallback->m_bPacketReady = false;
        packet = std::move(m_pCallback->m_packet);
        // A moved-from packet has unspecified contents, so a fresh one takes its place.
        m_pCallback->m_packet = CWebmPacket();
        return 1;
    }
    if (status.completed_ok()) return 0;
    // Broken off or damaged: the parser repeats its error, and so does the demuxer.
    m_bOpen = false;
    return -1;
}

// The first byte holds count minus 1, then come the sizes of all packets but the last, then the
// packets themselves. packets is filled only after every check has passed, so it is empty when the
// result is false.
bool CWebmDemuxer::SplitXiphLacing(const std::vector<uint8_t>& data, size_t count,
                                   std::vector<std::vector<uint8_t>>& packets) {
    packets.clear();
    if (count == 0 || data.empty() || data[0] + size_t{1} != count) return false;
    size_t at = 1;
    std::vector<size_t> sizes;
    for (size_t i = 0; i + 1 < count; ++i) {
        size_t size = 0;
        for (;;) {
            if (at >= data.size()) return false;
            const uint8_t part = data[at++];
            size += part;
            // A size is a sum of bytes that ends with the first one below 255: 300 is stored as
            // 255, 45, and exactly 255 as 255, 0.
            if (part != 255) break;
        }
        sizes.push_back(size);
    }
    size_t used = 0;
    for (size_t size : sizes)
        used += size;
    // at never exceeds data.size() here, so the subtraction can't wrap. The last packet has no
    // stored size and takes what remains, possibly nothing.
    if (used > data.size() - at) return false;
    sizes.push_back(data.size() - at - used);
    for (size_t size : sizes) {
        packets.emplace_back(data.begin() + static_cast<std::ptrdiff_t>(at),
                             data.begin() + static_cast<std::ptrdiff_t>(at + size));
        at += size;
    }
    return true;
}
