// The movie resource (type 1023, wbm): a WebM file with VP8 video, optionally a VP8 alpha
// channel carried in BlockAdditions, and Vorbis audio. Once parsed the object is a small
// movie player: each Update demuxes one packet (QuWebmDemuxer.h), decodes it, and either
// uploads a new picture into a texture of the drawing layer (video/draw.h) or queues the
// decoded sound on its own OpenAL source; Render draws the current picture into a rectangle
// of the virtual screen. The player reads the resource's bytes in place and never owns them.
//
// Users Demand() the resource (which parses it), then call Update once per frame or tick and
// Render. The resource manager calls Dump when it drops the bytes; the next Demand then
// starts the movie again from its beginning. Without a current OpenGL context the texture
// slot stays 0 and uploads do nothing; without a current OpenAL context the sound calls do
// nothing; decoding runs either way.
//
// Objects are created by the application's factory and owned by the resource manager
// (QuDataTypes.h). Main thread only; libvpx may run threads of its own inside a decode.
#pragma once

#include <AL/al.h>
#include <vorbis/codec.h>
#include <vpx/vpx_decoder.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/QuDataTypes.h"
#include "core/QuWebmDemuxer.h"
#include "core/base.h"

// The player state: made by Parse, freed by Dump.
struct WebmDecoder {
    static constexpr int AL_BUFFER_COUNT = 60;
    static constexpr int DECODE_DEADLINE = 200;

    // The in-memory reader handed to the demuxer, over position, data and size of the state
    // given as userdata (see CWebmIo for the results).
    static int mem_read(void* buffer, size_t length, void* userdata);
    static int mem_seek(int64_t offset, int whence, void* userdata);
    static int64_t mem_tell(void* userdata);

    int64_t position = 0;
    const unsigned char* data = nullptr; // the resource's bytes, not owned
    int64_t size = 0;
    CWebmDemuxer* demuxer = nullptr; // null while closed
    bool demuxerOpen = false;        // the headers were read: packets may follow
    CWebmPacket packet;
    CWebmVideoParams videoParams;
    CWebmAudioParams audioParams;
    vpx_codec_ctx_t videoCodec{};
    vpx_codec_ctx_t alphaCodec{};
    bool videoCodecOpen = false;
    bool alphaCodecOpen = false;
    vpx_codec_dec_cfg_t codecConfig{}; // threads, width, height: all 0
    unsigned char* pixels = nullptr;   // conversion buffer, zeroed when made
    size_t pixelsSize = 0;
    int32_t videoTrack = -1; // demuxer track index; -1 when there is none or it cannot be shown
    // Why the pictures cannot be shown (a fixed text), or null when they can; set by Parse.
    const char* pictureProblem = nullptr;
    int32_t frameCount = 0;  // pictures uploaded since the decoder was opened
    bool sizeWarned = false; // a picture larger than the track was reported once
    vorbis_info vorbisInfo{};
    vorbis_comment vorbisComment{};
    vorbis_dsp_state vorbisDsp{};
    vorbis_block vorbisBlock{};
    bool vorbisHeadersRead = false; // vorbisDsp and vorbisBlock are valid
    int64_t packetNumber = 0;
    ALuint alBuffers[AL_BUFFER_COUNT] = {};
    ALuint alSource = 0;
    int32_t nextBuffer = 0;
    int32_t audioTrack = -1;
    int64_t samplesQueued = 0; // sample frames handed to OpenAL since Parse
};

class CResWebm : public CRes {
  public:
    // Bytes per pixel the conversion writes without tones.
    static constexpr int RGBA_BYTES = 4;
    // The largest coded width or height VP8 can carry.
    static constexpr uint32_t MAX_DIMENSION = 16383;
    // The most pixels a picture may have (4096 x 4096): the buffers are made for the size
    // the track claims before any picture is decoded, so a few hundred bytes of header must
    // not be able to ask for gigabytes.
    static constexpr size_t MAX_AREA = size_t{4096} * 4096;
    // The longest wait for one packet, in milliseconds: a timestamp far in the future (a
    // damaged or hostile file) must not stall the program, which sleeps for the wait.
    static constexpr int32_t MAX_FRAME_WAIT = 5000;

    CResWebm();
    explicit CResWebm(unsigned int unused);
    // Tears a remaining player down.
    ~CResWebm() override;

    // Builds the player over the bytes: demuxer, decoders, texture (storage only), pixel
    // buffer and 60 sound buffers with one source. Always true, whatever the bytes hold:
    // without a VP8 video track of a size VP8 can have (1 .. 16383 in both directions, at
    // most MAX_AREA pixels) the movie has no pictures (no texture, no buffer) and plays its
    // Vorbis sound alone; with no sound either, or bytes that are no WebM document at all,
    // it has nothing to play and is at its end at the first Update. Both are logged.
    bool Parse(void* data) override;
    // Tears the player down (sound objects, texture, decoders, demuxer), clears the complete
    // and parsed flags; safe without a player.
    void Dump() override;

    // Open or close the demuxer and decoders on the existing player; nothing without one.
    // OpenDecoder reads from the first byte again.
    void OpenDecoder();
    void CloseDecoder();
    // Handles one packet. True when a new picture was uploaded in this call. At the end of
    // the movie (or at bytes that break off) it completes, or, when looping, starts again and
    // handles the first packet at once while reporting no picture for that call.
    bool Update();
    // Draws the current picture into the render rectangle; nothing before the first picture.
    void Render();

    // Milliseconds until the presentation time of the last packet read, never negative.
    int GetFrameWaitTime() const { return m_nFrameWaitTime; }
    // Pictures uploaded since the decoder was (re)opened; 0 without a player.
    int GetFrame() const;
    // Whether the movie has pictures to show; false without a player and for a movie of
    // sound only, whose Update never reports a picture.
    bool HasPictures() const;
    // Display size of the video track; 0 x 0 without a player.
    CSize GetSize() const;
    bool Complete() const { return m_bComplete != 0; }
    void SetLooping(bool looping) { m_bLooping = looping ? 1 : 0; }
    // 0 opaque; 1 and 2 two additive blends (used only for movies without alpha).
    void SetTransparent(int transparent) { m_nTransparent = transparent; }
    void SetGreyscale(bool greyscale) { m_bGreyscale = greyscale ? 1 : 0; }
    void SetRenderRect(const CRect& rect) { m_rRender = rect; }
    // AL_GAIN of the movie's source (1.0 full); nothing without a player.
    void SetVolume(float gain);

    WebmDecoder* m_pDecoder;
    uint32_t m_nStartTicks; // tick count at the first packet after Parse; 0 = not started
    int32_t m_nFrameWaitTime;
    uint8_t m_bComplete;
    uint8_t m_bLooping;
    CRect m_rRender;    // virtual screen units
    int32_t m_nTexture; // drawing-layer slot, 0 when none
    uint8_t m_bGreyscale;
    // Set by the users that scroll a movie (area backgrounds); offsets stay in 0 .. 1 and
    // move by the speeds at every picture, in widths and heights of the render rectangle.
    uint8_t m_bScroll;
    int32_t m_nTransparent;
    uint8_t m_bTones; // the picture stays in YUV form and a shader converts it
    float m_fScrollSpeedX;
    float m_fScrollSpeedY;
    float m_fScrollX;
    float m_fScrollY;

  private:
    bool UpdateOnce(bool mayRestart);
    void DecodeVideo(bool& uploaded);
    void DecodeAudio();
    bool ReadVorbisHeaders();
    // False, reported once, for a picture larger than the track's size (for which the buffer
    // and the texture were made).
    bool FitsTrack(uint32_t width, uint32_t height);
    // False for a key frame larger than the track.
    bool MayDecode(const std::vector<uint8_t>& chunk);
    // Converts img into pixels with the libyuv format code; false (nothing converted) when
    // it does not fit the track.
    bool ConvertImage(const vpx_image_t* img, uint32_t fourcc);
    void UploadPicture(const vpx_image_t* img);
    void QueueSound(int samples, float** pcm);
    const char* Name() const { return m_pName != nullptr ? m_pName : ""; }
};
