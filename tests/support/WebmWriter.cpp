/*
 * Encodes small VP8 and Vorbis streams with libvpx and libvorbis and wraps them in a WebM
 * container built in memory. An element's size precedes its payload, so the container is assembled
 * from the inside out: payloads are finished first, then wrapped. A whole movie is made by
 * encoding the pictures, the optional alpha and the tone, turning them into timed blocks, sorting
 * these and handing them to the writer, which groups them into clusters. Encoder failures come
 * back as empty results, which the movie function detects by comparing counts.
 */
#include "WebmWriter.h"

#include <vorbis/codec.h>
#include <vorbis/vorbisenc.h>
#include <vpx/vp8cx.h>
#include <vpx/vpx_encoder.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>

namespace {

// Element identifiers, with their length markers as written.
constexpr uint32_t ID_EBML = 0x1A45DFA3;
constexpr uint32_t ID_EBML_VERSION = 0x4286;
constexpr uint32_t ID_EBML_READ_VERSION = 0x42F7;
constexpr uint32_t ID_EBML_MAX_ID_LENGTH = 0x42F2;
constexpr uint32_t ID_EBML_MAX_SIZE_LENGTH = 0x42F3;
constexpr uint32_t ID_DOC_TYPE = 0x4282;
constexpr uint32_t ID_DOC_TYPE_VERSION = 0x4287;
constexpr uint32_t ID_DOC_TYPE_READ_VERSION = 0x4285;
constexpr uint32_t ID_SEGMENT = 0x18538067;
constexpr uint32_t ID_INFO = 0x1549A966;
constexpr uint32_t ID_TIMECODE_SCALE = 0x2AD7B1;
constexpr uint32_t ID_MUXING_APP = 0x4D80;
constexpr uint32_t ID_WRITING_APP = 0x5741;
constexpr uint32_t ID_TRACKS = 0x1654AE6B;
constexpr uint32_t ID_TRACK_ENTRY = 0xAE;
constexpr uint32_t ID_TRACK_NUMBER = 0xD7;
constexpr uint32_t ID_TRACK_UID = 0x73C5;
constexpr uint32_t ID_TRACK_TYPE = 0x83;
constexpr uint32_t ID_CODEC_ID = 0x86;
constexpr uint32_t ID_CODEC_PRIVATE = 0x63A2;
constexpr uint32_t ID_VIDEO = 0xE0;
constexpr uint32_t ID_PIXEL_WIDTH = 0xB0;
constexpr uint32_t ID_PIXEL_HEIGHT = 0xBA;
constexpr uint32_t ID_ALPHA_MODE = 0x53C0;
constexpr uint32_t ID_AUDIO = 0xE1;
constexpr uint32_t ID_SAMPLING_FREQUENCY = 0xB5;
constexpr uint32_t ID_CHANNELS = 0x9F;
constexpr uint32_t ID_CLUSTER = 0x1F43B675;
constexpr uint32_t ID_TIMECODE = 0xE7;
constexpr uint32_t ID_SIMPLE_BLOCK = 0xA3;
constexpr uint32_t ID_BLOCK_GROUP = 0xA0;
constexpr uint32_t ID_BLOCK = 0xA1;
constexpr uint32_t ID_BLOCK_ADDITIONS = 0x75A1;
constexpr uint32_t ID_BLOCK_MORE = 0xA6;
constexpr uint32_t ID_BLOCK_ADD_ID = 0xEE;
constexpr uint32_t ID_BLOCK_ADDITIONAL = 0xA5;

void Append(CWebmBytes& out, const CWebmBytes& more) { out.insert(out.end(), more.begin(), more.end()); }

// The identifiers already contain their length marker, so the magnitude alone tells the byte
// count: 0x4286 is written as 42 86, 0xAE as one byte.
void PutId(CWebmBytes& out, uint32_t id) {
    int bytes = id > 0xFFFFFF ? 4 : id > 0xFFFF ? 3 : id > 0xFF ? 2 : 1;
    for (int i = bytes - 1; i >= 0; --i)
        out.push_back(static_cast<unsigned char>(id >> (8 * i)));
}

// An EBML variable-size integer of the fewest bytes (all-ones is reserved for "unknown").
void PutSize(CWebmBytes& out, uint64_t size) {
    int length = 1;
    // The "- 1" keeps the all-ones pattern free: 126 fits in one byte (FE), but 127 moves on to
    // two (40 7F).
    while (length < 8 && size >= (uint64_t{1} << (7 * length)) - 1)
        ++length;
    // The marker bit sits just above the 7 * length value bits; a reader finds the length from the
    // zeros in front of it.
    const uint64_t coded = size | (uint64_t{1} << (7 * length));
    for (int i = length - 1; i >= 0; --i)
        out.push_back(static_cast<unsigned char>(coded >> (8 * i)));
}

// The payload has to be complete when it is passed in, since its size is written ahead of it and
// not patched later.
CWebmBytes Element(uint32_t id, const CWebmBytes& payload) {
    CWebmBytes out;
    PutId(out, id);
    PutSize(out, payload.size());
    Append(out, payload);
    return out;
}

CWebmBytes Uint(uint32_t id, uint64_t value) {
    CWebmBytes payload;
    int bytes = 1;
    // Fewest big-endian bytes, at least one even for 0: 1000000 becomes 0F 42 40. Testing the
    // count first keeps the shift below 64 bits.
    while (bytes < 8 && (value >> (8 * bytes)) != 0)
        ++bytes;
    for (int i = bytes - 1; i >= 0; --i)
        payload.push_back(static_cast<unsigned char>(value >> (8 * i)));
    return Element(id, payload);
}

CWebmBytes Float(uint32_t id, double value) {
    uint64_t bits = 0;
    // Shifting the copied bits out from the top gives big-endian order whatever the byte order of
    // the host.
    std::memcpy(&bits, &value, sizeof bits);
    CWebmBytes payload;
    for (int i = 7; i >= 0; --i)
        payload.push_back(static_cast<unsigned char>(bits >> (8 * i)));
    return Element(id, payload);
}

CWebmBytes Text(uint32_t id, std::string_view text) { return Element(id, CWebmBytes(text.begin(), text.end())); }

// Track number, time relative to the cluster, flags, the frame.
CWebmBytes BlockPayload(const CWebmBlock& block, int64_t clusterMs, uint8_t flags) {
    CWebmBytes payload;
    // The track number uses the same variable-size coding as element sizes, so track 1 is the byte
    // 81.
    PutSize(payload, block.track);
    // The time is a signed 16-bit big-endian offset in milliseconds, 300 being 01 2C. It has to
    // lie within -32768 to 32767 of the cluster's start, which limits how long a cluster may be.
    const auto relative = static_cast<uint16_t>(static_cast<int16_t>(block.timeMs - clusterMs));
    payload.push_back(static_cast<unsigned char>(relative >> 8));
    payload.push_back(static_cast<unsigned char>(relative));
    payload.push_back(flags);
    Append(payload, block.data);
    return payload;
}

// The track number doubles as the unique id, so numbers must differ between tracks. The details
// are appended as they are and must already be whole elements.
CWebmBytes TrackEntry(uint64_t number, uint64_t type, const char* codec, const CWebmBytes& details) {
    CWebmBytes entry;
    Append(entry, Uint(ID_TRACK_NUMBER, number));
    Append(entry, Uint(ID_TRACK_UID, number));
    Append(entry, Uint(ID_TRACK_TYPE, type));
    Append(entry, Text(ID_CODEC_ID, codec));
    Append(entry, details);
    return Element(ID_TRACK_ENTRY, entry);
}

// Encodes count pictures, each drawn by the callback into one reused image. The result has exactly
// one packet for each picture or is empty, so callers can pair packets with pictures by index. A
// count of 0 also gives an empty list, so only the expected count tells it from a failure.
std::vector<CWebmBytes> EncodeVp8(uint32_t width, uint32_t height, size_t count,
                                  void (*fill)(vpx_image_t& image, size_t frame, const void* context),
                                  const void* context) {
    std::vector<CWebmBytes> frames;
    vpx_codec_enc_cfg_t config;
    if (vpx_codec_enc_config_default(vpx_codec_vp8_cx(), &config, 0) != VPX_CODEC_OK) return {};
    config.g_w = width;
    config.g_h = height;
    // The frame index serves as the timestamp, so to the encoder the frames are 1 ms apart. The
    // times in the movie are set separately, on the blocks.
    config.g_timebase.num = 1;
    config.g_timebase.den = 1000;
    config.g_threads = 1;
    // Without lookahead the encoder does not hold frames back to study later ones.
    config.g_lag_in_frames = 0;
    config.rc_end_usage = VPX_VBR;
    config.rc_target_bitrate = 2000;
    config.rc_min_quantizer = 0;
    // VP8 quantizers run from 0 to 63; a cap of 4 keeps the loss small, so decoded colours stay
    // close to those drawn.
    config.rc_max_quantizer = 4;
    vpx_codec_ctx_t codec;
    if (vpx_codec_enc_init(&codec, vpx_codec_vp8_cx(), &config, 0) != VPX_CODEC_OK) return {};
    vpx_image_t image;
    if (vpx_img_alloc(&image, VPX_IMG_FMT_I420, width, height, 1) == nullptr) {
        // The codec is already initialised here, so this exit has to release it, unlike the two
        // before.
        vpx_codec_destroy(&codec);
        return {};
    }
    bool failed = false;
    auto collect = [&] {
        // A null iterator starts a new walk over the packets of the latest encode call. The packet
        // memory belongs to the encoder and may be reused by the next call, so the bytes are
        // copied out.
        vpx_codec_iter_t iter = nullptr;
        while (const vpx_codec_cx_pkt_t* packet = vpx_codec_get_cx_data(&codec, &iter)) {
            if (packet->kind != VPX_CODEC_CX_FRAME_PKT) continue;
            const auto* bytes = static_cast<const unsigned char*>(packet->data.frame.buf);
            frames.emplace_back(bytes, bytes + packet->data.frame.sz);
        }
    };
    for (size_t i = 0; i < count && !failed; ++i) {
        fill(image, i, context);
        // Each picture is forced to be a key frame, so it can be decoded without the ones before
        // it.
        failed = vpx_codec_encode(&codec, &image, static_cast<vpx_codec_pts_t>(i), 1, VPX_EFLAG_FORCE_KF,
                                  VPX_DL_GOOD_QUALITY) != VPX_CODEC_OK;
        collect();
    }
    // A null image flushes whatever the encoder still holds; the packets are then collected once
    // more.
    if (!failed) failed = vpx_codec_encode(&codec, nullptr, -1, 1, 0, VPX_DL_GOOD_QUALITY) != VPX_CODEC_OK;
    collect();
    vpx_img_free(&image);
    vpx_codec_destroy(&codec);
    // A dropped or split frame would shift the packets against their pictures, so a differing
    // count discards the whole result.
    if (failed || frames.size() != count) return {};
    return frames;
}

// Goes row by row because the stride may be wider than the picture. The chroma planes have half
// the size rounded up: a width of 5 needs 3 samples.
void FillPlanes(vpx_image_t& image, uint8_t y, uint8_t u, uint8_t v) {
    for (unsigned row = 0; row < image.d_h; ++row)
        std::memset(image.planes[VPX_PLANE_Y] + row * image.stride[VPX_PLANE_Y], y, image.d_w);
    for (unsigned row = 0; row < (image.d_h + 1) / 2; ++row) {
        std::memset(image.planes[VPX_PLANE_U] + row * image.stride[VPX_PLANE_U], u, (image.d_w + 1) / 2);
        std::memset(image.planes[VPX_PLANE_V] + row * image.stride[VPX_PLANE_V], v, (image.d_w + 1) / 2);
    }
}

// Rounds before clamping, so that values just outside the byte range do not wrap. The long bounds
// match the result type of lround, as clamp needs one common type.
uint8_t ToByte(double value) { return static_cast<uint8_t>(std::clamp(std::lround(value), 0L, 255L)); }

// Studio-range BT.601 of a colour 0x00RRGGBB, as the decoding side converts back.
double Red(uint32_t colour) { return (colour >> 16) & 0xFF; }
double Green(uint32_t colour) { return (colour >> 8) & 0xFF; }
double Blue(uint32_t colour) { return colour & 0xFF; }
// Black gives 16 and white 16 + 0.859 * 255, rounded to 235.
uint8_t LumaOf(uint32_t c) { return ToByte(16 + 0.257 * Red(c) + 0.504 * Green(c) + 0.098 * Blue(c)); }
// The weights add up to 0, so greys land on the neutral 128; pure blue gives 128 + 111.9, rounded
// to 240.
uint8_t BlueDifferenceOf(uint32_t c) { return ToByte(128 - 0.148 * Red(c) - 0.291 * Green(c) + 0.439 * Blue(c)); }
uint8_t RedDifferenceOf(uint32_t c) { return ToByte(128 + 0.439 * Red(c) - 0.368 * Green(c) - 0.071 * Blue(c)); }

} // namespace

// ---------------------------------------------------------------------------------------
// Container

CWebmWriter& CWebmWriter::Video(const CWebmVideoTrackInfo& track) {
    m_video.push_back(track);
    return *this;
}

CWebmWriter& CWebmWriter::Audio(const CWebmAudioTrackInfo& track) {
    m_audio.push_back(track);
    return *this;
}

CWebmWriter& CWebmWriter::Block(const CWebmBlock& block) {
    m_blocks.push_back(block);
    return *this;
}

CWebmWriter& CWebmWriter::ClusterDuration(int64_t clusterMs) {
    // Kept at 1 or more because writing divides by it.
    m_clusterMs = clusterMs > 0 ? clusterMs : 1;
    return *this;
}

// Builds the file from the tracks and blocks gathered so far and, although const, records the
// position of the first cluster. That position belongs to the latest call and is not updated when
// more blocks are added.
CWebmBytes CWebmWriter::Write() const {
    CWebmBytes header;
    Append(header, Uint(ID_EBML_VERSION, 1));
    Append(header, Uint(ID_EBML_READ_VERSION, 1));
    Append(header, Uint(ID_EBML_MAX_ID_LENGTH, 4));
    Append(header, Uint(ID_EBML_MAX_SIZE_LENGTH, 8));
    Append(header, Text(ID_DOC_TYPE, "webm"));
    Append(header, Uint(ID_DOC_TYPE_VERSION, 4));
    Append(header, Uint(ID_DOC_TYPE_READ_VERSION, 2));

    CWebmBytes info;
    // Nanoseconds per tick: one tick is a millisecond, so block times need no conversion.
    Append(info, Uint(ID_TIMECODE_SCALE, 1000000));
    Append(info, Text(ID_MUXING_APP, "test kit"));
    Append(info, Text(ID_WRITING_APP, "test kit"));

    CWebmBytes tracks;
    for (const CWebmVideoTrackInfo& video : m_video) {
        CWebmBytes details;
        Append(details, Uint(ID_PIXEL_WIDTH, video.width));
        Append(details, Uint(ID_PIXEL_HEIGHT, video.height));
        if (video.alphaMode != 0) Append(details, Uint(ID_ALPHA_MODE, video.alphaMode));
        Append(tracks, TrackEntry(video.number, 1, video.codec, Element(ID_VIDEO, details)));
    }
    for (const CWebmAudioTrackInfo& audio : m_audio) {
        CWebmBytes details;
        Append(details, Float(ID_SAMPLING_FREQUENCY, audio.rate));
        Append(details, Uint(ID_CHANNELS, audio.channels));
        // The codec's private data is a sibling of the audio element, not a child, so the two are
        // joined here and passed on together.
        CWebmBytes extra = Element(ID_CODEC_PRIVATE, audio.codecPrivate);
        Append(extra, Element(ID_AUDIO, details));
        Append(tracks, TrackEntry(audio.number, 2, audio.codec, extra));
    }

    CWebmBytes segment;
    Append(segment, Element(ID_INFO, info));
    Append(segment, Element(ID_TRACKS, tracks));
    // Still relative to the segment's payload; it becomes a file position once the header sizes
    // are known.
    const size_t firstClusterInSegment = segment.size();

    size_t next = 0;
    while (next < m_blocks.size()) {
        // Rounds down to a multiple of the cluster length: with 1000 ms, a block at 2340 opens a
        // cluster at 2000. Because the start comes from a block, gaps leave no empty clusters, and
        // the inner loop takes at least that block, so the outer loop advances.
        const int64_t start = std::max<int64_t>(0, m_blocks[next].timeMs / m_clusterMs * m_clusterMs);
        CWebmBytes cluster = Uint(ID_TIMECODE, static_cast<uint64_t>(start));
        // Blocks keep the order in which they were added. One that is earlier than its predecessor
        // stays in the current cluster and may get a negative relative time, so callers should add
        // blocks by time.
        while (next < m_blocks.size() && m_blocks[next].timeMs < start + m_clusterMs) {
            const CWebmBlock& block = m_blocks[next++];
            // Alpha travels as a block addition with id 1, and additions exist only inside a block
            // group. The key frame flag 0x80 belongs to simple blocks, hence flags of 0 here.
            if (block.hasAlpha) {
                CWebmBytes more = Uint(ID_BLOCK_ADD_ID, 1);
                Append(more, Element(ID_BLOCK_ADDITIONAL, block.alpha));
                CWebmBytes group = Element(ID_BLOCK, BlockPayload(block, start, 0));
                Append(group, Element(ID_BLOCK_ADDITIONS, Element(ID_BLOCK_MORE, more)));
                Append(cluster, Element(ID_BLOCK_GROUP, group));
            } else {
                Append(cluster, Element(ID_SIMPLE_BLOCK, BlockPayload(block, start, block.keyFrame ? 0x80 : 0)));
            }
        }
        Append(segment, Element(ID_CLUSTER, cluster));
    }

    CWebmBytes file = Element(ID_EBML, header);
    const size_t segmentStart = file.size();
    Append(file, Element(ID_SEGMENT, segment));
    // The bracketed part is the length of the segment's own identifier and size field, which
    // varies with the payload. Without blocks the result is the end of the file.
    m_firstCluster = segmentStart + (file.size() - segmentStart - segment.size()) + firstClusterInSegment;
    return file;
}

// Joins packets in the layout that Vorbis private data uses: the count less one, the sizes of all
// packets but the last, then the data. The last size follows from what remains. The count is a
// single byte, so at most 256 packets fit.
CWebmBytes XiphLace(const std::vector<CWebmBytes>& packets) {
    CWebmBytes out;
    if (packets.empty()) return out;
    out.push_back(static_cast<unsigned char>(packets.size() - 1));
    for (size_t i = 0; i + 1 < packets.size(); ++i) {
        size_t size = packets[i].size();
        // A size is a run of 255s closed by a smaller byte: 600 is 255, 255, 90. An exact 255
        // still needs a closing 0.
        while (size >= 255) {
            out.push_back(255);
            size -= 255;
        }
        out.push_back(static_cast<unsigned char>(size));
    }
    for (const CWebmBytes& packet : packets)
        Append(out, packet);
    return out;
}

// ---------------------------------------------------------------------------------------
// Encoders

std::vector<CWebmBytes> EncodeVp8Flat(uint32_t width, uint32_t height, const std::vector<uint32_t>& colours) {
    // The lambda captures nothing, as it must convert to a plain function pointer; the colours
    // reach it through the context pointer, which is used only during this call.
    return EncodeVp8(
        width, height, colours.size(),
        [](vpx_image_t& image, size_t frame, const void* context) {
            const uint32_t colour = (*static_cast<const std::vector<uint32_t>*>(context))[frame];
            FillPlanes(image, LumaOf(colour), BlueDifferenceOf(colour), RedDifferenceOf(colour));
        },
        &colours);
}

std::vector<CWebmBytes> EncodeVp8Pictures(uint32_t width, uint32_t height,
                                          const std::vector<std::vector<uint32_t>>& pictures) {
    // One picture of the wrong size rejects the whole set, since the callback indexes pixels by
    // width and height without checking again.
    for (const std::vector<uint32_t>& picture : pictures)
        if (picture.size() != static_cast<size_t>(width) * height) return {};
    return EncodeVp8(
        width, height, pictures.size(),
        [](vpx_image_t& image, size_t frame, const void* context) {
            const std::vector<uint32_t>& picture =
                (*static_cast<const std::vector<std::vector<uint32_t>>*>(context))[frame];
            for (unsigned row = 0; row < image.d_h; ++row)
                for (unsigned column = 0; column < image.d_w; ++column)
                    image.planes[VPX_PLANE_Y][row * image.stride[VPX_PLANE_Y] + column] =
                        LumaOf(picture[static_cast<size_t>(row) * image.d_w + column]);
            // Chroma from the top-left pixel of each 2 x 2 block.
            for (unsigned row = 0; row < (image.d_h + 1) / 2; ++row) {
                for (unsigned column = 0; column < (image.d_w + 1) / 2; ++column) {
                    // Doubling stays inside the picture for odd sizes too: a width of 5 has chroma
                    // columns 0 to 2, which read pixels 0, 2 and 4.
                    const uint32_t colour = picture[static_cast<size_t>(row * 2) * image.d_w + column * 2];
                    image.planes[VPX_PLANE_U][row * image.stride[VPX_PLANE_U] + column] = BlueDifferenceOf(colour);
                    image.planes[VPX_PLANE_V][row * image.stride[VPX_PLANE_V] + column] = RedDifferenceOf(colour);
                }
            }
        },
        &pictures);
}

// The levels go into the luma plane as they are, without the studio-range scaling used for
// colours, and chroma stays neutral.
std::vector<CWebmBytes> EncodeVp8Levels(uint32_t width, uint32_t height, const std::vector<uint8_t>& levels) {
    return EncodeVp8(
        width, height, levels.size(),
        [](vpx_image_t& image, size_t frame, const void* context) {
            FillPlanes(image, (*static_cast<const std::vector<uint8_t>*>(context))[frame], 128, 128);
        },
        &levels);
}

// Encodes a sine tone, the same in each channel. If the encoder rejects the settings, the stream
// comes back without headers, which is how the caller notices.
CVorbisStream EncodeVorbisTone(int channels, int rate, int samples, double frequency, double amplitude) {
    CVorbisStream stream;
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, channels, rate, 0.3f) != 0) {
        vorbis_info_clear(&info);
        return stream;
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_block block;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block_init(&dsp, &block);
    ogg_packet headers[3];
    // The three headers must keep this order (identification, comment, setup), as a decoder
    // expects them so. Their memory belongs to the library, hence the copies.
    vorbis_analysis_headerout(&dsp, &comment, &headers[0], &headers[1], &headers[2]);
    for (const ogg_packet& header : headers)
        stream.headers.emplace_back(header.packet, header.packet + header.bytes);

    // Moves out the packets that are ready. It has to run after each write as well as after the
    // end mark, because one write may complete several blocks or none.
    auto drain = [&] {
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet) == 1) {
                // The granule position counts the samples finished by the end of this packet;
                // block times are derived from it later.
                stream.packets.push_back({CWebmBytes(packet.packet, packet.packet + packet.bytes), packet.granulepos});
            }
        }
    };
    constexpr int CHUNK = 1024;
    const double step = 2 * 3.14159265358979323846 * frequency / rate;
    for (int done = 0; done < samples;) {
        // 2500 samples go in as 1024, 1024 and 452. The count cannot be 0 here, which matters
        // because a write of 0 means the end of the stream.
        const int count = std::min(CHUNK, samples - done);
        float** buffer = vorbis_analysis_buffer(&dsp, count);
        for (int i = 0; i < count; ++i) {
            // The phase follows from the overall sample index, so the tone runs on without a jump
            // between chunks.
            const auto value = static_cast<float>(amplitude * std::sin(step * (done + i)));
            for (int c = 0; c < channels; ++c)
                buffer[c][i] = value;
        }
        vorbis_analysis_wrote(&dsp, count);
        drain();
        done += count;
    }
    // Marks the end of the stream, which lets the encoder release the tail it was holding back.
    vorbis_analysis_wrote(&dsp, 0);
    drain();

    // The encoder state refers to the info structure, so info is cleared last.
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return stream;
}

// ---------------------------------------------------------------------------------------
// Whole movies

CWebmBytes WriteWebmMovie(const CWebmMoviePlan& plan) {
    // Full pictures take precedence; the flat colours are used only when there are none.
    const bool drawn = !plan.pictures.empty();
    const size_t count = drawn ? plan.pictures.size() : plan.colours.size();
    const std::vector<CWebmBytes> pictures = drawn ? EncodeVp8Pictures(plan.width, plan.height, plan.pictures)
                                                   : EncodeVp8Flat(plan.width, plan.height, plan.colours);
    if (pictures.size() != count) return {};
    std::vector<CWebmBytes> alphas;
    const bool alpha = !plan.alphas.empty();
    if (alpha) {
        alphas = EncodeVp8Levels(plan.width, plan.height, plan.alphas);
        if (alphas.size() != plan.alphas.size()) return {};
    }

    CWebmWriter writer;
    CWebmVideoTrackInfo video;
    // The track may declare another size than the one encoded; 0 means the encoded size.
    video.width = plan.trackWidth != 0 ? plan.trackWidth : plan.width;
    video.height = plan.trackHeight != 0 ? plan.trackHeight : plan.height;
    video.alphaMode = alpha ? 1 : 0;
    // A plan without pictures gets no video track and can still carry sound.
    if (count > 0) writer.Video(video);

    std::vector<CWebmBlock> blocks;
    for (size_t i = 0; i < pictures.size(); ++i) {
        CWebmBlock block;
        block.track = video.number;
        block.timeMs = static_cast<int64_t>(i) * plan.frameMs;
        block.data = pictures[i];
        // Alpha may be shorter than the film: with three pictures and two levels, the third
        // picture is stored without alpha. Surplus levels are ignored.
        if (alpha && i < alphas.size()) {
            block.hasAlpha = true;
            block.alpha = alphas[i];
        }
        blocks.push_back(block);
    }
    if (plan.audioChannels > 0) {
        const CVorbisStream sound = EncodeVorbisTone(plan.audioChannels, plan.audioRate, plan.audioSamples,
                                                     plan.audioFrequency, plan.audioAmplitude);
        if (sound.headers.size() != 3) return {};
        CWebmAudioTrackInfo audio;
        audio.channels = static_cast<uint32_t>(plan.audioChannels);
        audio.rate = plan.audioRate;
        audio.codecPrivate = XiphLace(sound.headers);
        writer.Audio(audio);
        int64_t start = 0;
        for (const CVorbisStream::Packet& packet : sound.packets) {
            CWebmBlock block;
            block.track = audio.number;
            // A packet starts where the previous one ended. At 44100 Hz, a previous granule of
            // 22050 puts this block at 500 ms.
            block.timeMs = start * 1000 / plan.audioRate;
            block.data = packet.data;
            blocks.push_back(block);
            // A packet without a positive granule leaves the start unchanged, so the next one gets
            // the same time.
            if (packet.granule > 0) start = packet.granule;
        }
    }
    // Interleaved by time; a picture goes before sound of the same time.
    std::stable_sort(blocks.begin(), blocks.end(),
                     [](const CWebmBlock& a, const CWebmBlock& b) { return a.timeMs < b.timeMs; });
    for (const CWebmBlock& block : blocks)
        writer.Block(block);
    return writer.Write();
}
