// A small WebM (Matroska) writer for movie fixtures: the EBML header, one Segment with Info,
// Tracks (a VP8 video track, with or without an alpha channel, and a Vorbis audio track whose
// three headers are Xiph-laced into its CodecPrivate) and Clusters of blocks: SimpleBlocks,
// or BlockGroups whose BlockAdditions carry the alpha picture with BlockAddID 1.
//
// The frames themselves are made at run time by libvpx's VP8 encoder and libvorbisenc from
// numbers the test gives: flat-coloured pictures, a constant alpha level, a sine tone. EBML
// numbers are big-endian, unlike the game's own formats.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

using CWebmBytes = std::vector<unsigned char>;

// One block as it goes into a cluster.
struct CWebmBlock {
    uint64_t track = 1;
    int64_t timeMs = 0;
    CWebmBytes data;
    bool keyFrame = true;
    bool hasAlpha = false; // written as a BlockGroup with the alpha data as BlockAdditional 1
    CWebmBytes alpha;
};

struct CWebmVideoTrackInfo {
    uint64_t number = 1;
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t alphaMode = 0;
    const char* codec = "V_VP8";
};

struct CWebmAudioTrackInfo {
    uint64_t number = 2;
    uint32_t channels = 1;
    double rate = 22050;
    CWebmBytes codecPrivate; // as written: see XiphLace
    const char* codec = "A_VORBIS";
};

class CWebmWriter {
  public:
    CWebmWriter& Video(const CWebmVideoTrackInfo& track);
    CWebmWriter& Audio(const CWebmAudioTrackInfo& track);
    // Blocks are written in the order given; a new cluster starts every clusterMs.
    CWebmWriter& Block(const CWebmBlock& block);
    CWebmWriter& ClusterDuration(int64_t clusterMs);

    CWebmBytes Write() const;
    // Where the first cluster starts in what Write returns (set by Write).
    size_t FirstClusterOffset() const { return m_firstCluster; }

  private:
    std::vector<CWebmVideoTrackInfo> m_video;
    std::vector<CWebmAudioTrackInfo> m_audio;
    std::vector<CWebmBlock> m_blocks;
    int64_t m_clusterMs = 1000;
    mutable size_t m_firstCluster = 0;
};

// The Xiph lacing of packets: the count less one, the sizes of all but the last in 255-runs,
// then the packets.
CWebmBytes XiphLace(const std::vector<CWebmBytes>& packets);

// ---------------------------------------------------------------------------------------
// Encoders

// Encodes one flat picture per entry of colours (0x00RRGGBB), width x height, as a VP8
// stream: every frame a key frame. Empty on an encoder failure.
std::vector<CWebmBytes> EncodeVp8Flat(uint32_t width, uint32_t height, const std::vector<uint32_t>& colours);
// Encodes one picture per entry, each width x height pixels (0x00RRGGBB, row by row from the
// top). Empty on an encoder failure or a picture of the wrong size.
std::vector<CWebmBytes> EncodeVp8Pictures(uint32_t width, uint32_t height,
                                          const std::vector<std::vector<uint32_t>>& pictures);
// The same for alpha pictures: the luma of frame i is levels[i], chroma neutral.
std::vector<CWebmBytes> EncodeVp8Levels(uint32_t width, uint32_t height, const std::vector<uint8_t>& levels);

struct CVorbisStream {
    std::vector<CWebmBytes> headers; // identification, comment, setup
    struct Packet {
        CWebmBytes data;
        int64_t granule = 0; // sample frames up to the end of this packet
    };
    std::vector<Packet> packets;
};
// A sine tone of frequency Hz at amplitude (0 .. 1) on every channel, samples long.
CVorbisStream EncodeVorbisTone(int channels, int rate, int samples, double frequency, double amplitude);

// ---------------------------------------------------------------------------------------
// Whole movies

struct CWebmMoviePlan {
    uint32_t width = 64;
    uint32_t height = 48;
    // The size the track claims, when it is to differ from the size of the pictures.
    uint32_t trackWidth = 0;
    uint32_t trackHeight = 0;
    std::vector<uint32_t> colours; // one flat picture each, 0x00RRGGBB; none: no video track
    // Drawn pictures (EncodeVp8Pictures) in place of the flat ones, when not empty.
    std::vector<std::vector<uint32_t>> pictures;
    std::vector<uint8_t> alphas; // when not empty: alpha mode 1, the level of each picture
    int frameMs = 40;
    int audioChannels = 0; // 0: no audio track
    int audioRate = 22050;
    int audioSamples = 0;
    double audioFrequency = 440;
    double audioAmplitude = 0.5;
};

// The movie: video track 1 (unless there are no pictures), audio track 2, blocks interleaved
// by time, one cluster a second. Empty when an encoder fails.
CWebmBytes WriteWebmMovie(const CWebmMoviePlan& plan);
