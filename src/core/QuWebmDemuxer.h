// A pull-style WebM demuxer: the movie resource asks for one packet at a time and gets the
// blocks of the file in their order, each with its frames and its BlockAdditions. It sits
// on libwebm's callback parser, which pushes elements as it meets them; the adapter pauses
// that parser after every block, so nothing is parsed ahead of the packet asked for and no
// more than one block is held in memory.
//
// The bytes come through caller-supplied I/O callbacks (CWebmIo) in the manner of the
// standard stream functions; the demuxer never owns them. An element that claims to end
// beyond the last byte is refused (except the Segment and Cluster, which may be cut short
// in a truncated file), so a damaged size never makes the parser allocate more than the
// file holds. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

// The reader callbacks, all with the caller's userdata.
struct CWebmIo {
    // Reads exactly length bytes: 1 when bytes remain after them, 0 when the read ended
    // exactly at the end, -1 (nothing read) when fewer than length bytes remain.
    int (*read)(void* buffer, size_t length, void* userdata);
    // whence 0 from the start, 1 from the current position, 2 from the end. 0 on success,
    // -1 (no move) when the new position would lie outside the bytes.
    int (*seek)(int64_t offset, int whence, void* userdata);
    // The current position, -1 when it is unknown.
    int64_t (*tell)(void* userdata);
    void* userdata;
};

enum {
    WEBM_TRACK_VIDEO = 1,
    WEBM_TRACK_AUDIO = 2,
};

enum {
    WEBM_CODEC_UNKNOWN = -1,
    WEBM_CODEC_VP8 = 0,
    WEBM_CODEC_VORBIS = 1,
};

struct CWebmVideoParams {
    uint32_t width = 0; // coded size
    uint32_t height = 0;
    uint32_t displayWidth = 0; // the coded size when the file gives none
    uint32_t displayHeight = 0;
    uint32_t alphaMode = 0; // 1: a VP8 alpha stream rides in BlockAdditions with id 1
};

struct CWebmAudioParams {
    double rate = 0;
    uint32_t channels = 0;
};

struct CWebmTrack {
    uint64_t number = 0; // as the blocks name it
    int type = 0;        // WEBM_TRACK_VIDEO, WEBM_TRACK_AUDIO, or another Matroska track type
    int codec = WEBM_CODEC_UNKNOWN;
    CWebmVideoParams video;
    CWebmAudioParams audio;
    std::vector<uint8_t> codecPrivate;
};

// One block: its frames (several when laced) and the BlockAdditional with id 1, if any.
struct CWebmPacket {
    int track = -1;         // index into the demuxer's track list, -1 for a track it does not list
    uint64_t timestamp = 0; // nanoseconds (cluster and block time codes times the time code scale)
    std::vector<std::vector<uint8_t>> chunks;
    std::vector<uint8_t> additional; // empty when the block has none with id 1
    bool hasAdditional = false;
};

class CWebmDemuxer {
  public:
    CWebmDemuxer();
    ~CWebmDemuxer();
    CWebmDemuxer(const CWebmDemuxer&) = delete;
    CWebmDemuxer& operator=(const CWebmDemuxer&) = delete;

    // Reads the headers from the reader's current position up to the first cluster. False
    // when the bytes are not a WebM/Matroska document, end or break before the first
    // cluster, or hold no track; the demuxer then delivers no packet. io must stay valid
    // while the demuxer is used.
    bool Open(const CWebmIo& io);

    int GetTrackCount() const { return static_cast<int>(m_tracks.size()); }
    // Null for an index outside 0 .. count - 1.
    const CWebmTrack* GetTrack(int index) const;

    // The next block in file order into packet. 1 when one was read, 0 at the end of the
    // document, -1 when the bytes break off or are damaged (and at every later call).
    int ReadPacket(CWebmPacket& packet);

    // Splits a Xiph-laced codec-private block (a count byte, laced sizes, the packets) into
    // its packets. False when the sizes run past the end or the count is not count.
    static bool SplitXiphLacing(const std::vector<uint8_t>& data, size_t count,
                                std::vector<std::vector<uint8_t>>& packets);

  private:
    class CCallback;
    friend class CCallback;

    std::unique_ptr<CCallback> m_pCallback;
    std::vector<CWebmTrack> m_tracks;
    bool m_bOpen = false;
};
