// The movie resource: in-memory reader, player life cycle, decoding and drawing.
#include "core/QuResWebm.h"
#include "core/QuTicks.h"

#include <SDL.h>
#include <libyuv/convert_from.h>
#include <libyuv/video_common.h>
#include <vpx/vp8dx.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "app/Quorin.h"
#include "video/QuVideo.h"
#include "video/draw.h"

// ---------------------------------------------------------------------------------------
// In-memory reader

int WebmDecoder::mem_read(void* buffer, size_t length, void* userdata) {
    WebmDecoder* state = static_cast<WebmDecoder*>(userdata);
    if (state->position < 0 || state->position > state->size ||
        length > static_cast<uint64_t>(state->size - state->position))
        return -1;
    if (length > 0) std::memcpy(buffer, state->data + state->position, length);
    state->position += static_cast<int64_t>(length);
    return state->position < state->size ? 1 : 0;
}

int WebmDecoder::mem_seek(int64_t offset, int whence, void* userdata) {
    WebmDecoder* state = static_cast<WebmDecoder*>(userdata);
    int64_t base = 0;
    switch (whence) {
    case 0:
        base = 0;
        break;
    case 1:
        base = state->position;
        break;
    case 2:
        base = state->size;
        break;
    default:
        return 0;
    }
    // Compared before adding, so that no offset can overflow the sum.
    if (offset < -base || offset > state->size - base) return -1;
    state->position = base + offset;
    return 0;
}

int64_t WebmDecoder::mem_tell(void* userdata) {
    const WebmDecoder* state = static_cast<const WebmDecoder*>(userdata);
    return state->position >= 0 && state->position <= state->size ? state->position : -1;
}

// ---------------------------------------------------------------------------------------
// Life cycle

CResWebm::CResWebm()
    : m_pDecoder(nullptr), m_nStartTicks(0), m_nFrameWaitTime(0), m_bComplete(0), m_bLooping(0), m_rRender(),
      m_nTexture(0), m_bGreyscale(0), m_bScroll(0), m_nTransparent(0), m_bTones(0), m_fScrollSpeedX(0),
      m_fScrollSpeedY(0), m_fScrollX(0), m_fScrollY(0) {}

CResWebm::CResWebm(unsigned int /*unused*/) : CResWebm() {}

CResWebm::~CResWebm() {
    if (m_pDecoder != nullptr) Dump();
}

bool CResWebm::Parse(void* data) {
    if (m_pDecoder != nullptr) Dump();
    m_nStartTicks = 0;
    m_pDecoder = new WebmDecoder();
    WebmDecoder& state = *m_pDecoder;
    vorbis_info_init(&state.vorbisInfo);
    vorbis_comment_init(&state.vorbisComment);
    state.data = static_cast<const unsigned char*>(data);
    OpenDecoder();

    // Whatever the bytes hold the movie is parsed: one without pictures plays its sound,
    // one with neither pictures nor sound is a movie at its end. Either is logged.
    const uint32_t width = state.videoParams.width;
    const uint32_t height = state.videoParams.height;
    if (data == nullptr || !state.demuxerOpen) {
        state.pictureProblem = "not a WebM file";
    } else if (state.videoTrack < 0) {
        state.pictureProblem = "no VP8 video track";
    } else if (width == 0 || height == 0 || width > MAX_DIMENSION || height > MAX_DIMENSION ||
               size_t{width} * height > MAX_AREA) {
        state.pictureProblem = "video size out of range";
    } else if (!state.videoCodecOpen || (state.videoParams.alphaMode != 0 && !state.alphaCodecOpen)) {
        state.pictureProblem = "VP8 decoder unavailable";
    }
    if (state.pictureProblem != nullptr) {
        // Reopened without the pictures, so no packet ever reaches the picture decoder.
        OpenDecoder();
        if (state.audioTrack >= 0) {
            SDL_Log("Movie %s has no pictures to show (%s): playing its sound", Name(), state.pictureProblem);
        } else {
            SDL_Log("Movie %s cannot be played: %s", Name(), state.pictureProblem);
        }
    } else {
        m_bTones = DrawSupportsTones() ? 1 : 0;
        m_nTexture = DrawGenTexture(GL_LINEAR, m_bTones != 0, WRAP_REPEAT, state.videoParams.alphaMode == 1);
        DrawBindTexture(m_nTexture);
        const int w = static_cast<int>(width);
        const int h = static_cast<int>(height);
        if (state.videoParams.alphaMode != 0) TexImage(w, h, nullptr, true);
        // The buffer takes either form of a picture of the track's size: RGBA, or the three
        // planes with chroma rounded up as the converter lays them out.
        const size_t area = size_t{width} * height;
        const size_t planes = area + 2 * (size_t{(width + 1) / 2} * ((height + 1) / 2));
        if (m_bTones) {
            TexImage(w, h + h / 2, nullptr, false);
        } else {
            TexImage(w, h, nullptr, false);
        }
        state.pixelsSize = std::max(area * RGBA_BYTES, planes);
        state.pixels = static_cast<unsigned char*>(std::calloc(state.pixelsSize, 1));
        if (state.pixels == nullptr) {
            // Without its buffer the pictures cannot be shown; the sound still can.
            SDL_Log("Movie %s: out of memory for its pictures", Name());
            state.pictureProblem = "out of memory";
            DrawDeleteTexture(m_nTexture);
            m_nTexture = 0;
            OpenDecoder();
        }
    }

    alGenBuffers(WebmDecoder::AL_BUFFER_COUNT, state.alBuffers);
    alGenSources(1, &state.alSource);
    alSourcef(state.alSource, AL_PITCH, 1.0f);
    alSourcei(state.alSource, AL_LOOPING, AL_FALSE);
    return true;
}

void CResWebm::Dump() {
    if (m_pDecoder != nullptr) {
        WebmDecoder& state = *m_pDecoder;
        if (state.alSource != 0) {
            alSourceStop(state.alSource);
            alSourcei(state.alSource, AL_BUFFER, 0);
            ALint processed = 0;
            alGetSourcei(state.alSource, AL_BUFFERS_PROCESSED, &processed);
            for (ALint i = 0; i < processed; ++i) {
                ALuint buffer = 0;
                alSourceUnqueueBuffers(state.alSource, 1, &buffer);
            }
            alDeleteSources(1, &state.alSource);
        }
        if (state.alBuffers[0] != 0) alDeleteBuffers(WebmDecoder::AL_BUFFER_COUNT, state.alBuffers);
        std::free(state.pixels);
        if (state.vorbisHeadersRead) {
            vorbis_block_clear(&state.vorbisBlock);
            vorbis_dsp_clear(&state.vorbisDsp);
        }
        vorbis_comment_clear(&state.vorbisComment);
        vorbis_info_clear(&state.vorbisInfo);
        if (m_nTexture != 0) DrawDeleteTexture(m_nTexture);
        m_nTexture = 0;
        CloseDecoder();
        delete m_pDecoder;
        m_pDecoder = nullptr;
    }
    m_bComplete = 0;
    m_bParsed = 0;
}

void CResWebm::OpenDecoder() {
    if (m_pDecoder == nullptr) return;
    WebmDecoder& state = *m_pDecoder;
    CloseDecoder();
    state.position = 0;
    state.size = m_nSize;
    state.demuxer = new CWebmDemuxer();
    const CWebmIo io = {&WebmDecoder::mem_read, &WebmDecoder::mem_seek, &WebmDecoder::mem_tell, &state};
    state.demuxerOpen = state.data != nullptr && state.demuxer->Open(io);

    // Only tracks these decoders can take count, so another codec's packets are ignored
    // rather than fed to the wrong decoder.
    state.videoTrack = -1;
    state.audioTrack = -1;
    state.videoParams = CWebmVideoParams();
    state.audioParams = CWebmAudioParams();
    for (int i = 0; i < state.demuxer->GetTrackCount(); ++i) {
        const CWebmTrack* track = state.demuxer->GetTrack(i);
        if (track->type == WEBM_TRACK_VIDEO && track->codec == WEBM_CODEC_VP8) {
            state.videoTrack = i;
            state.videoParams = track->video;
        } else if (track->type == WEBM_TRACK_AUDIO && track->codec == WEBM_CODEC_VORBIS) {
            state.audioTrack = i;
            state.audioParams = track->audio;
        }
    }

    // A movie whose pictures cannot be shown plays its sound alone; one with neither has
    // nothing to deliver and is at its end at once.
    if (state.pictureProblem != nullptr) {
        state.videoTrack = -1;
        state.videoParams = CWebmVideoParams();
        if (state.audioTrack < 0) state.demuxerOpen = false;
    }

    state.codecConfig = vpx_codec_dec_cfg_t{0, 0, 0};
    state.videoCodecOpen = state.pictureProblem == nullptr && vpx_codec_dec_init(&state.videoCodec, vpx_codec_vp8_dx(),
                                                                                 &state.codecConfig, 0) == VPX_CODEC_OK;
    if (state.pictureProblem == nullptr && state.videoParams.alphaMode != 0) {
        state.alphaCodecOpen =
            vpx_codec_dec_init(&state.alphaCodec, vpx_codec_vp8_dx(), &state.codecConfig, 0) == VPX_CODEC_OK;
    }
    state.packetNumber = 0;
    state.nextBuffer = 0;
    state.frameCount = 0;
}

void CResWebm::CloseDecoder() {
    if (m_pDecoder == nullptr) return;
    WebmDecoder& state = *m_pDecoder;
    if (state.videoCodecOpen) vpx_codec_destroy(&state.videoCodec);
    if (state.alphaCodecOpen) vpx_codec_destroy(&state.alphaCodec);
    state.videoCodecOpen = false;
    state.alphaCodecOpen = false;
    delete state.demuxer;
    state.demuxer = nullptr;
    state.demuxerOpen = false;
    state.packet = CWebmPacket();
}

// ---------------------------------------------------------------------------------------
// Playing

int CResWebm::GetFrame() const { return m_pDecoder != nullptr ? m_pDecoder->frameCount : 0; }

bool CResWebm::HasPictures() const { return m_pDecoder != nullptr && m_pDecoder->videoTrack >= 0; }

CSize CResWebm::GetSize() const {
    if (m_pDecoder == nullptr) return CSize(0, 0);
    const CWebmVideoParams& video = m_pDecoder->videoParams;
    return CSize(static_cast<int32_t>(std::min<uint32_t>(video.displayWidth, INT32_MAX)),
                 static_cast<int32_t>(std::min<uint32_t>(video.displayHeight, INT32_MAX)));
}

void CResWebm::SetVolume(float gain) {
    if (m_pDecoder != nullptr) alSourcef(m_pDecoder->alSource, AL_GAIN, gain);
}

bool CResWebm::Update() { return UpdateOnce(true); }

bool CResWebm::UpdateOnce(bool mayRestart) {
    if (m_pDecoder == nullptr) return false;
    WebmDecoder& state = *m_pDecoder;
    if (!state.demuxerOpen || state.demuxer == nullptr || state.demuxer->ReadPacket(state.packet) != 1) {
        if (!m_bLooping) {
            m_bComplete = 1;
            return false;
        }
        // Start again from the first byte; the clock, the sound and the texture stay. The
        // first packet of the new pass is handled now, but this call reports no picture.
        m_bComplete = 0;
        if (mayRestart) {
            OpenDecoder();
            UpdateOnce(false);
        }
        return false;
    }

    bool uploaded = false;
    if (state.packet.track >= 0 && state.packet.track == state.videoTrack) {
        DecodeVideo(uploaded);
    } else if (state.packet.track >= 0 && state.packet.track == state.audioTrack) {
        DecodeAudio();
    }

    const uint64_t timestamp = state.packet.timestamp;
    state.packet = CWebmPacket();
    const uint32_t now = CQuorin::m_pfnGetTicks();
    if (m_nStartTicks == 0) {
        m_nStartTicks = now;
        m_nFrameWaitTime = 0;
    } else {
        const int64_t wait =
            static_cast<int64_t>(timestamp / 1000000) - static_cast<int64_t>(quTicksElapsed(now, m_nStartTicks));
        m_nFrameWaitTime = wait > 0 ? static_cast<int32_t>(std::min<int64_t>(wait, MAX_FRAME_WAIT)) : 0;
    }
    return uploaded;
}

bool CResWebm::FitsTrack(uint32_t width, uint32_t height) {
    WebmDecoder& state = *m_pDecoder;
    if (width <= state.videoParams.width && height <= state.videoParams.height) return true;
    if (!state.sizeWarned) {
        SDL_Log("Movie %s: a %ux%u picture does not fit the %ux%u track; skipped", Name(), width, height,
                state.videoParams.width, state.videoParams.height);
        state.sizeWarned = true;
    }
    return false;
}

bool CResWebm::MayDecode(const std::vector<uint8_t>& chunk) {
    // A key frame states its size: one larger than the track is not decoded at all, which
    // spares the decoder frame buffers for a picture that could never be shown.
    vpx_codec_stream_info_t info{};
    info.sz = sizeof(info);
    if (vpx_codec_peek_stream_info(vpx_codec_vp8_dx(), chunk.data(), static_cast<unsigned int>(chunk.size()), &info) !=
            VPX_CODEC_OK ||
        !info.is_kf)
        return true;
    return FitsTrack(info.w, info.h);
}

bool CResWebm::ConvertImage(const vpx_image_t* img, uint32_t fourcc) {
    // The buffer and the texture were made for the track's size: a stream whose pictures
    // are larger than that would write past both.
    if (img->fmt != VPX_IMG_FMT_I420 || !FitsTrack(img->d_w, img->d_h)) return false;
    WebmDecoder& state = *m_pDecoder;
    return libyuv::ConvertFromI420(img->planes[VPX_PLANE_Y], img->stride[VPX_PLANE_Y], img->planes[VPX_PLANE_U],
                                   img->stride[VPX_PLANE_U], img->planes[VPX_PLANE_V], img->stride[VPX_PLANE_V],
                                   state.pixels, 0, static_cast<int>(img->d_w), static_cast<int>(img->d_h),
                                   fourcc) == 0;
}

void CResWebm::UploadPicture(const vpx_image_t* img) {
    WebmDecoder& state = *m_pDecoder;
    const int w = static_cast<int>(img->d_w);
    const int h = static_cast<int>(img->d_h);
    DrawBindTexture(m_nTexture);
    if (m_bTones) {
        // The texture keeps the track's layout: Y on top, U and V side by side below it.
        const int trackWidth = static_cast<int>(state.videoParams.width);
        const int trackHeight = static_cast<int>(state.videoParams.height);
        const int halfWidth = (w + 1) / 2;
        const int halfHeight = (h + 1) / 2;
        const unsigned char* u = state.pixels + size_t(w) * h;
        const unsigned char* v = u + size_t(halfWidth) * halfHeight;
        // The texture has h / 2 rows below the picture: with an odd height the last chroma
        // row (the one that covers only the picture's last row) has no room and is left out.
        const int chromaRows = std::min(halfHeight, trackHeight / 2);
        TexSubImage(0, 0, w, h, state.pixels, false);
        TexSubImage(0, trackHeight, halfWidth, chromaRows, u, false);
        TexSubImage(trackWidth / 2, trackHeight, halfWidth, chromaRows, v, false);
    } else {
        TexSubImage(0, 0, w, h, state.pixels, false);
    }
}

void CResWebm::DecodeVideo(bool& uploaded) {
    WebmDecoder& state = *m_pDecoder;
    const CWebmPacket& packet = state.packet;
    const bool bgra = g_pQuorin != nullptr && g_pQuorin->m_bBGRA != 0;
    // The picture's bytes must come out in the order the drawing layer uploads them: libyuv's
    // ARGB is B, G, R, A in memory (for BGRA uploads) and its ABGR is R, G, B, A.
    const uint32_t pictureFormat = m_bTones ? libyuv::FOURCC_I420 : bgra ? libyuv::FOURCC_ARGB : libyuv::FOURCC_ABGR;
    // The alpha picture is grey; libyuv's RGBA puts its red (the grey level) in the fourth
    // byte, which both upload orders read as alpha.
    const uint32_t alphaFormat = m_bTones ? libyuv::FOURCC_I420 : libyuv::FOURCC_RGBA;

    for (const std::vector<uint8_t>& chunk : packet.chunks) {
        if (state.videoParams.alphaMode != 0 && state.alphaCodecOpen && packet.hasAdditional &&
            !packet.additional.empty() && MayDecode(packet.additional) &&
            vpx_codec_decode(&state.alphaCodec, packet.additional.data(),
                             static_cast<unsigned int>(packet.additional.size()), nullptr,
                             WebmDecoder::DECODE_DEADLINE) == VPX_CODEC_OK) {
            vpx_codec_iter_t iter = nullptr;
            while (const vpx_image_t* img = vpx_codec_get_frame(&state.alphaCodec, &iter)) {
                if (!ConvertImage(img, alphaFormat)) continue;
                DrawBindTexture(m_nTexture);
                TexSubImage(0, 0, static_cast<int>(img->d_w), static_cast<int>(img->d_h), state.pixels, true);
            }
        }
        if (chunk.empty() || !state.videoCodecOpen || !MayDecode(chunk) ||
            vpx_codec_decode(&state.videoCodec, chunk.data(), static_cast<unsigned int>(chunk.size()), nullptr,
                             WebmDecoder::DECODE_DEADLINE) != VPX_CODEC_OK)
            continue;
        bool shown = false;
        vpx_codec_iter_t iter = nullptr;
        while (const vpx_image_t* img = vpx_codec_get_frame(&state.videoCodec, &iter)) {
            if (!ConvertImage(img, pictureFormat)) continue;
            UploadPicture(img);
            shown = true;
        }
        // A chunk whose picture could not be shown leaves the previous picture, the count
        // and the scroll position as they were.
        if (!shown) continue;
        state.frameCount++;
        m_fScrollX += m_fScrollSpeedX;
        m_fScrollY += m_fScrollSpeedY;
        if (m_fScrollX < 0) m_fScrollX += 1;
        if (m_fScrollX > 1) m_fScrollX -= 1;
        if (m_fScrollY < 0) m_fScrollY += 1;
        if (m_fScrollY > 1) m_fScrollY -= 1;
        uploaded = true;
    }
}

bool CResWebm::ReadVorbisHeaders() {
    WebmDecoder& state = *m_pDecoder;
    const CWebmTrack* track = state.demuxer->GetTrack(state.audioTrack);
    std::vector<std::vector<uint8_t>> headers;
    if (track == nullptr || !CWebmDemuxer::SplitXiphLacing(track->codecPrivate, 3, headers)) return false;
    for (size_t i = 0; i < headers.size(); ++i) {
        ogg_packet header{};
        header.packet = headers[i].data();
        header.bytes = static_cast<long>(headers[i].size());
        header.b_o_s = i == 0 ? 1 : 0;
        header.packetno = static_cast<ogg_int64_t>(i);
        if (vorbis_synthesis_headerin(&state.vorbisInfo, &state.vorbisComment, &header) != 0) return false;
    }
    if (state.vorbisInfo.channels < 1 || state.vorbisInfo.rate < 1) return false;
    if (vorbis_synthesis_init(&state.vorbisDsp, &state.vorbisInfo) != 0) return false;
    if (vorbis_block_init(&state.vorbisDsp, &state.vorbisBlock) != 0) {
        vorbis_dsp_clear(&state.vorbisDsp);
        return false;
    }
    state.vorbisHeadersRead = true;
    return true;
}

void CResWebm::QueueSound(int samples, float** pcm) {
    WebmDecoder& state = *m_pDecoder;
    // Streams of more than two channels play their first two.
    const int channels = std::min(state.vorbisInfo.channels, 2);
    std::vector<int16_t> pcm16(size_t(samples) * channels);
    for (int i = 0; i < samples; ++i) {
        for (int c = 0; c < channels; ++c) {
            const float value = pcm[c][i] * 32767.0f;
            int sample = 0;
            if (value >= 32767.0f) {
                sample = 32767;
            } else if (value <= -32768.0f) {
                sample = -32768;
            } else if (value == value) {
                sample = static_cast<int>(std::floor(value));
            }
            pcm16[size_t(i) * channels + c] = static_cast<int16_t>(sample);
        }
    }
    ALint processed = 0;
    alGetSourcei(state.alSource, AL_BUFFERS_PROCESSED, &processed);
    for (ALint i = 0; i < processed; ++i) {
        ALuint buffer = 0;
        alSourceUnqueueBuffers(state.alSource, 1, &buffer);
    }
    ALuint buffer = state.alBuffers[state.nextBuffer];
    alBufferData(buffer, channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16, pcm16.data(),
                 static_cast<ALsizei>(pcm16.size() * sizeof(int16_t)), static_cast<ALsizei>(state.vorbisInfo.rate));
    alSourceQueueBuffers(state.alSource, 1, &buffer);
    state.nextBuffer = (state.nextBuffer + 1) % WebmDecoder::AL_BUFFER_COUNT;
    state.samplesQueued += samples;
}

void CResWebm::DecodeAudio() {
    WebmDecoder& state = *m_pDecoder;
    if (!state.vorbisHeadersRead) {
        // The packet that finds the headers unread is only the occasion to read them.
        if (!ReadVorbisHeaders()) {
            SDL_Log("Movie %s: damaged Vorbis headers; playing without sound", Name());
            vorbis_comment_clear(&state.vorbisComment);
            vorbis_info_clear(&state.vorbisInfo);
            vorbis_info_init(&state.vorbisInfo);
            vorbis_comment_init(&state.vorbisComment);
            state.audioTrack = -1;
        }
        return;
    }
    for (const std::vector<uint8_t>& chunk : state.packet.chunks) {
        ogg_packet data{};
        data.packet = const_cast<unsigned char*>(chunk.data());
        data.bytes = static_cast<long>(chunk.size());
        data.packetno = state.packetNumber++;
        if (!chunk.empty() && vorbis_synthesis(&state.vorbisBlock, &data) == 0 &&
            vorbis_synthesis_blockin(&state.vorbisDsp, &state.vorbisBlock) == 0) {
            float** pcm = nullptr;
            const int samples = vorbis_synthesis_pcmout(&state.vorbisDsp, &pcm);
            if (samples > 0) {
                QueueSound(samples, pcm);
                vorbis_synthesis_read(&state.vorbisDsp, samples);
            }
        }
        ALint playing = 0;
        alGetSourcei(state.alSource, AL_SOURCE_STATE, &playing);
        if (playing != AL_PLAYING) alSourcePlay(state.alSource);
        ALint queued = 0;
        alGetSourcei(state.alSource, AL_BUFFERS_QUEUED, &queued);
        if (queued >= WebmDecoder::AL_BUFFER_COUNT) {
            // The sound ran ahead of the pictures by a whole ring: start it again from here.
            alSourceStop(state.alSource);
            for (ALint i = 0; i < queued; ++i) {
                ALuint buffer = 0;
                alSourceUnqueueBuffers(state.alSource, 1, &buffer);
            }
            state.nextBuffer = 0;
        }
    }
}

// ---------------------------------------------------------------------------------------
// Drawing

void CResWebm::Render() {
    if (m_pDecoder == nullptr || m_pDecoder->frameCount <= 0) return;
    const WebmDecoder& state = *m_pDecoder;
    DrawPushState();
    DrawBindTexture(m_nTexture);
    DrawColor(0xFFFFFFFFu);
    DrawEnable(GL_BLEND);
    if (m_bTones) DrawColorTone(m_bGreyscale ? TONE_YUV_GREYSCALE : TONE_YUV);
    if (state.videoParams.alphaMode != 0) {
        DrawBlendFunc(BLEND_SRC_ALPHA, BLEND_ONE_MINUS_SRC_ALPHA);
    } else if (m_nTransparent == 1) {
        DrawBlendFunc(BLEND_ONE_MINUS_DST_COLOR, BLEND_ONE);
    } else if (m_nTransparent == 2) {
        DrawBlendFunc(BLEND_SRC_COLOR, BLEND_ONE);
    } else {
        DrawDisable(GL_BLEND);
    }
    const CRect destination = m_rRender;
    const int width = destination.Width();
    const int height = destination.Height();
    CRect source;
    if (m_bScroll) {
        source.left = static_cast<int32_t>(static_cast<float>(width) * m_fScrollX);
        source.top = static_cast<int32_t>(static_cast<float>(height) * m_fScrollY);
        source.right = source.left + width;
        source.bottom = source.top + height;
    } else {
        const CSize size = GetSize();
        source = CRect(0, 1, size.cx - 1, size.cy - 1);
    }
    CVidMode::DrawQuad(destination, source, CSize(width, height));
    DrawPopState();
}
