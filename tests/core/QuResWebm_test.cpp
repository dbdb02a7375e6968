/*
 * Plays small WebM movies, written by the tests, through the demuxer and the movie resource, and
 * checks packets, pixels and queued sound. The demuxer part reads a byte vector through
 * WebmDecoder's memory callbacks. The resource part serves bytes to the manager, calls Demand and
 * then steps the movie with Update until a picture comes or Complete is true. Pictures are checked
 * in the decoder's pixel buffer and in the frame read back after Render. The fixture holds the
 * renderer, a fake clock and, where a test opens it, the OpenAL context; tests reset the resources
 * before they restart the renderer.
 */
#include "core/QuResWebm.h"

#include <gtest/gtest.h>

#include <AL/alc.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "LogCapture.h"
#include "QuResImageFixture.h"
#include "WebmWriter.h"

using namespace imagetest;

namespace {

constexpr int TYPE_WBM = 1023;
constexpr int TOLERANCE = 8; // per channel, after a VP8 round trip and two colour conversions

// ---------------------------------------------------------------------------------------
// Demuxer

// A demuxer reading a byte vector through the movie's own in-memory reader.
struct CDemuxedFile {
    // The bytes are copied first because m_state points into the copy, and the demuxer goes on
    // reading through m_state after the constructor. An object of this type must therefore not be
    // copied or moved; the pointers would still lead to the old one.
    explicit CDemuxedFile(const CWebmBytes& bytes) : m_bytes(bytes) {
        m_state.data = m_bytes.data();
        m_state.size = static_cast<int64_t>(m_bytes.size());
        const CWebmIo io = {&WebmDecoder::mem_read, &WebmDecoder::mem_seek, &WebmDecoder::mem_tell, &m_state};
        m_bOpen = m_demuxer.Open(io);
    }
    // Reads until ReadPacket returns something other than 1 and leaves that value in last, so the
    // caller can tell the end of the file, 0, from a failure.
    std::vector<CWebmPacket> ReadAll(int& last) {
        std::vector<CWebmPacket> packets;
        CWebmPacket packet;
        while ((last = m_demuxer.ReadPacket(packet)) == 1)
            packets.push_back(packet);
        return packets;
    }
    CWebmBytes m_bytes;
    WebmDecoder m_state;
    CWebmDemuxer m_demuxer;
    bool m_bOpen = false;
};

TEST(WebmDemuxer, DeliversEveryBlockInOrderWithItsAlphaAddition) {
    CWebmMoviePlan plan;
    plan.colours = {0xFF0000, 0x00FF00, 0x0000FF};
    plan.alphas = {255, 128, 0};
    plan.frameMs = 500; // three pictures over two clusters
    plan.audioChannels = 1;
    plan.audioSamples = 22050;
    const CWebmBytes bytes = WriteWebmMovie(plan);
    ASSERT_FALSE(bytes.empty());

    CDemuxedFile file(bytes);
    ASSERT_TRUE(file.m_bOpen);
    ASSERT_EQ(file.m_demuxer.GetTrackCount(), 2);
    const CWebmTrack* video = file.m_demuxer.GetTrack(0);
    const CWebmTrack* audio = file.m_demuxer.GetTrack(1);
    EXPECT_EQ(file.m_demuxer.GetTrack(2), nullptr);
    EXPECT_EQ(video->type, WEBM_TRACK_VIDEO);
    EXPECT_EQ(video->codec, WEBM_CODEC_VP8);
    EXPECT_EQ(video->video.width, 64u);
    EXPECT_EQ(video->video.displayHeight, 48u) << "the coded size stands in for a missing display size";
    EXPECT_EQ(video->video.alphaMode, 1u);
    EXPECT_EQ(audio->codec, WEBM_CODEC_VORBIS);
    EXPECT_EQ(audio->audio.channels, 1u);
    EXPECT_EQ(audio->audio.rate, 22050.0);
    std::vector<CWebmBytes> headers;
    // A Vorbis track carries its three header packets laced together in its private data; the
    // decoder needs them before it can decode any sound.
    EXPECT_TRUE(CWebmDemuxer::SplitXiphLacing(audio->codecPrivate, 3, headers));
    EXPECT_EQ(headers.size(), 3u);

    int last = 0;
    const std::vector<CWebmPacket> packets = file.ReadAll(last);
    EXPECT_EQ(last, 0);
    // The same pictures are encoded again as a reference, which relies on the encoder giving the
    // same bytes for the same input; the demuxed payloads have to match byte for byte.
    const std::vector<CWebmBytes> pictures = EncodeVp8Flat(64, 48, plan.colours);
    const std::vector<CWebmBytes> alphas = EncodeVp8Levels(64, 48, plan.alphas);
    std::vector<uint64_t> pictureTimes;
    size_t sound = 0;
    uint64_t previous = 0;
    for (const CWebmPacket& packet : packets) {
        EXPECT_GE(packet.timestamp, previous);
        previous = packet.timestamp;
        ASSERT_EQ(packet.chunks.size(), 1u);
        if (packet.track == 0) {
            const size_t i = pictureTimes.size();
            ASSERT_LT(i, pictures.size());
            EXPECT_EQ(packet.chunks[0], pictures[i]);
            EXPECT_TRUE(packet.hasAdditional);
            EXPECT_EQ(packet.additional, alphas[i]);
            pictureTimes.push_back(packet.timestamp);
        } else {
            EXPECT_EQ(packet.track, 1);
            EXPECT_FALSE(packet.hasAdditional);
            ++sound;
        }
    }
    // Packet times are in nanoseconds: the second picture, at 500 ms, has 500000000.
    EXPECT_EQ(pictureTimes, (std::vector<uint64_t>{0, 500000000, 1000000000}));
    EXPECT_GT(sound, 3u);
}

TEST(WebmDemuxer, XiphLacingIsCheckedAgainstItsBytes) {
    // Sizes are written as a run of 255s plus a rest, so 300 becomes 255 and 45, and a leading
    // byte holds the count less one. The last size is not stored; it is what remains. The whole is
    // 2, 255, 45, 2 and then 307 bytes of data.
    const std::vector<CWebmBytes> packets = {CWebmBytes(300, 1), CWebmBytes(2, 2), CWebmBytes(5, 3)};
    const CWebmBytes laced = XiphLace(packets);
    std::vector<CWebmBytes> split;
    ASSERT_TRUE(CWebmDemuxer::SplitXiphLacing(laced, 3, split));
    EXPECT_EQ(split, packets);
    EXPECT_FALSE(CWebmDemuxer::SplitXiphLacing(laced, 2, split)) << "another count";
    // After the cut 196 bytes follow the sizes, but the first packet alone needs 300.
    EXPECT_FALSE(CWebmDemuxer::SplitXiphLacing(CWebmBytes(laced.begin(), laced.begin() + 200), 3, split))
        << "sizes past the end";
    EXPECT_FALSE(CWebmDemuxer::SplitXiphLacing(CWebmBytes{2, 255, 255}, 3, split)) << "sizes cut off";
    EXPECT_FALSE(CWebmDemuxer::SplitXiphLacing({}, 3, split));
}

TEST(WebmReader, ReadsSeeksAndTellsInsideTheBytesOnly) {
    const unsigned char bytes[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    WebmDecoder state;
    state.data = bytes;
    state.size = 10;
    unsigned char buffer[16] = {};
    // mem_read returns 1 when bytes remain behind the read, 0 when it ends at the last byte, and
    // -1 when it fails. A 0 still delivers all the bytes asked for.
    EXPECT_EQ(WebmDecoder::mem_read(buffer, 4, &state), 1);
    EXPECT_EQ(buffer[3], 3);
    // From 4, 7 bytes would end at 11, past the size of 10; the read is refused whole, not
    // shortened.
    EXPECT_EQ(WebmDecoder::mem_read(buffer, 7, &state), -1) << "past the end";
    EXPECT_EQ(WebmDecoder::mem_tell(&state), 4) << "a failed read does not move";
    EXPECT_EQ(WebmDecoder::mem_read(buffer, 6, &state), 0) << "ends exactly at the end";
    EXPECT_EQ(buffer[5], 9);

    struct SeekCase {
        int64_t offset;
        int whence;
        int result;
        int64_t position;
    };
    // The rows run in order, each from the position the one before left: 3, 5, 9, 10. An offset
    // that would land outside 0 to 10 returns -1 and does not move, as with -11 from 10. An
    // unknown origin, 7 here, does not move either but returns 0.
    const SeekCase seeks[] = {
        {3, 0, 0, 3},     {2, 1, 0, 5},    {-1, 2, 0, 9},   {0, 2, 0, 10}, {1, 2, -1, 10},
        {-11, 1, -1, 10}, {11, 0, -1, 10}, {-1, 0, -1, 10}, {4, 7, 0, 10}, {INT64_MIN, 1, -1, 10},
    };
    for (const SeekCase& c : seeks) {
        SCOPED_TRACE(std::to_string(c.offset) + " from " + std::to_string(c.whence));
        EXPECT_EQ(WebmDecoder::mem_seek(c.offset, c.whence, &state), c.result);
        EXPECT_EQ(WebmDecoder::mem_tell(&state), c.position);
    }
    // A position outside the bytes, set by hand, makes even a read of 0 bytes fail.
    state.position = 11;
    EXPECT_EQ(WebmDecoder::mem_tell(&state), -1);
    EXPECT_EQ(WebmDecoder::mem_read(buffer, 0, &state), -1);
}

// ---------------------------------------------------------------------------------------
// The movie resource

class CMovieApplication : public CImageApplication {
  public:
    // The manager asks the application for resource objects, so this override is what makes
    // TYPE_WBM a movie; other types fall through to the image application.
    CRes* AllocResObject(int type) override {
        if (type == TYPE_WBM) return new CResWebm();
        return CImageApplication::AllocResObject(type);
    }
};

// The clock the movie reads, moved by the tests alone, so waiting times do not depend on how fast
// a test runs.
uint32_t s_ticks = 0;
uint32_t FakeTicks() { return s_ticks; }

class ResWebm : public CImageResourceTest {
  protected:
    void SetUp() override {
        CImageResourceTest::SetUp();
        // A failed ASSERT in the base SetUp leaves only that function, so its outcome is checked
        // here before the renderer is started.
        if (HasFatalFailure()) return;
        UseBGRA(false);
        s_ticks = 1000;
        CQuorin::m_pfnGetTicks = FakeTicks;
    }
    // The sound context goes after the base class has cleaned up, so that code still runs with it
    // current. It is made non-current before it is destroyed, and the device is closed last
    // because alcCloseDevice fails while a context is left on it.
    void TearDown() override {
        CQuorin::m_pfnGetTicks = SDL_GetTicks;
        CImageResourceTest::TearDown();
        if (m_alContext != nullptr) {
            alcMakeContextCurrent(nullptr);
            alcDestroyContext(m_alContext);
        }
        if (m_device != nullptr) alcCloseDevice(m_device);
    }

    // Sets the byte order in the renderer and the application together, so the movie's pixels and
    // the texture upload agree. Tests call it again after dimmResetForTests to start a round with
    // fresh state.
    void UseBGRA(bool bgra) {
        StartRenderer(bgra);
        m_movies.m_bBGRA = bgra ? 1 : 0;
        g_pQuorin = &m_movies;
    }
    // Sound objects need a current OpenAL context (the null output in tests).
    void OpenSound() {
        m_device = alcOpenDevice(nullptr);
        ASSERT_NE(m_device, nullptr);
        m_alContext = alcCreateContext(m_device, nullptr);
        ASSERT_NE(m_alContext, nullptr);
        ASSERT_TRUE(alcMakeContextCurrent(m_alContext));
    }

    CResWebm* ServeMovie(const char* name, const CWebmBytes& bytes) {
        return dynamic_cast<CResWebm*>(Serve(name, TYPE_WBM, bytes));
    }
    // Uses EXPECT and a null return because ASSERT cannot stand in a function that returns a
    // value; callers have to check the pointer.
    CResWebm* DemandMovie(const CWebmMoviePlan& plan) {
        const CWebmBytes bytes = WriteWebmMovie(plan);
        EXPECT_FALSE(bytes.empty());
        CResWebm* movie = ServeMovie("MOVIE", bytes);
        EXPECT_NE(movie, nullptr);
        if (movie == nullptr || movie->Demand() == nullptr) return nullptr;
        return movie;
    }
    // Updates until a picture arrives or the movie ends; true for a picture.
    static bool NextPicture(CResWebm* movie) {
        // One Update may take a sound packet or skip a picture and return false, so several can be
        // needed. The limit of 1000 ends the loop for a movie that neither shows a picture nor
        // completes.
        for (int i = 0; i < 1000 && !movie->Complete(); ++i) {
            if (movie->Update()) return true;
        }
        return false;
    }

    // The first pixel of the conversion buffer, as bytes in memory.
    static std::vector<int> FirstPixel(const CResWebm* movie) {
        const unsigned char* p = movie->m_pDecoder->pixels;
        return {p[0], p[1], p[2], p[3]};
    }

    static void ExpectNear(const std::vector<int>& actual, const std::vector<int>& expected) {
        ASSERT_EQ(actual.size(), expected.size());
        for (size_t i = 0; i < actual.size(); ++i)
            EXPECT_NEAR(actual[i], expected[i], TOLERANCE) << "byte " << i;
    }
    // Renders the movie over a flat background and reads the frame back (row 0 on top).
    static std::vector<uint32_t> RenderOver(CResWebm* movie, uint32_t background) {
        // Texturing is switched off so that the quad takes its flat colour, and on again before
        // Render, which draws from the movie's texture. The background is given as 0xAABBGGRR.
        DrawDisable(GL_TEXTURE_2D);
        Quad(0, 0, WINDOW, WINDOW, background, -1, -1);
        DrawEnable(GL_TEXTURE_2D);
        movie->Render();
        return ReadFrameTopDown();
    }
    // A frame pixel 0xAABBGGRR against 0x00RRGGBB.
    static void ExpectColour(uint32_t pixel, uint32_t rgb) {
        // Red is the low byte of the pixel but the highest of the three in rgb, hence the opposite
        // shifts; alpha is not compared.
        ExpectNear({int(pixel & 0xFF), int((pixel >> 8) & 0xFF), int((pixel >> 16) & 0xFF)},
                   {int((rgb >> 16) & 0xFF), int((rgb >> 8) & 0xFF), int(rgb & 0xFF)});
    }

    CMovieApplication m_movies;
    ALCdevice* m_device = nullptr;
    ALCcontext* m_alContext = nullptr;
};

TEST_F(ResWebm, PicturesDecodeToTheirColoursInTheUploadOrder) {
    CWebmMoviePlan plan;
    plan.colours = {0xFF0000, 0x00FF00, 0x2040C0};
    for (bool bgra : {false, true}) {
        SCOPED_TRACE(bgra ? "BGRA" : "RGBA");
        dimmResetForTests();
        UseBGRA(bgra);
        CResWebm* movie = DemandMovie(plan);
        ASSERT_NE(movie, nullptr);
        EXPECT_EQ(movie->GetSize(), CSize(64, 48));
        EXPECT_EQ(movie->m_bTones, 0);
        ASSERT_NE(movie->m_nTexture, 0);
        for (uint32_t colour : plan.colours) {
            ASSERT_TRUE(NextPicture(movie));
            const int r = (colour >> 16) & 0xFF, g = (colour >> 8) & 0xFF, b = colour & 0xFF;
            // Same colour, other byte order in memory: 0x2040C0 is 20 40 C0 FF as RGBA and C0 40
            // 20 FF as BGRA.
            ExpectNear(FirstPixel(movie), bgra ? std::vector<int>{b, g, r, 255} : std::vector<int>{r, g, b, 255});
            // The texture holds the same picture: draw it and read it back.
            movie->SetRenderRect(CRect(0, 0, 64, 48));
            ExpectColour(At(RenderOver(movie, 0xFF000000u), 32, 24), colour);
        }
        EXPECT_EQ(movie->GetFrame(), 3);
        EXPECT_FALSE(NextPicture(movie));
        EXPECT_TRUE(movie->Complete());
        EXPECT_FALSE(movie->Update()) << "an ended movie stays ended";
        EXPECT_TRUE(movie->Complete());
    }
}

TEST_F(ResWebm, TheAlphaChannelMakesThePictureSeeThrough) {
    CWebmMoviePlan plan;
    plan.colours = {0xFF0000, 0xFF0000, 0xFF0000};
    plan.alphas = {255, 0, 128};
    for (bool bgra : {false, true}) {
        SCOPED_TRACE(bgra ? "BGRA" : "RGBA");
        dimmResetForTests();
        UseBGRA(bgra);
        CResWebm* movie = DemandMovie(plan);
        ASSERT_NE(movie, nullptr);
        movie->SetRenderRect(CRect(0, 0, 64, 48));
        // Red over blue: alpha 255 leaves red, 0 leaves the background, and 128 gives about 128 of
        // red and 127 of blue, within the tolerance of 0x800080.
        const uint32_t expected[] = {0xFF0000, 0x0000FF, 0x800080};
        for (uint32_t colour : expected) {
            ASSERT_TRUE(NextPicture(movie));
            // Over a blue background.
            ExpectColour(At(RenderOver(movie, 0xFFFF0000u), 32, 24), colour);
        }
    }
}

TEST_F(ResWebm, RenderDrawsNothingBeforeThePictureAndOpaqueWithoutAlpha) {
    CWebmMoviePlan plan;
    plan.colours = {0x00FF00};
    CResWebm* movie = DemandMovie(plan);
    ASSERT_NE(movie, nullptr);
    movie->SetRenderRect(CRect(0, 0, 64, 48));
    // The plan has no alpha channel, so the green has to come out opaque with this value set as
    // well.
    movie->SetTransparent(3);
    EXPECT_EQ(At(RenderOver(movie, 0xFF0000FFu), 32, 24), 0xFF0000FFu) << "nothing decoded yet";
    ASSERT_TRUE(NextPicture(movie));
    const std::vector<uint32_t> frame = RenderOver(movie, 0xFF0000FFu);
    ExpectColour(At(frame, 32, 24), 0x00FF00);
    EXPECT_EQ(At(frame, 80, 80), 0xFF0000FFu) << "only the render rectangle";
}

TEST_F(ResWebm, SoundIsDecodedAndQueuedOnTheMoviesSource) {
    OpenSound();
    for (int channels : {1, 2}) {
        SCOPED_TRACE(channels);
        dimmResetForTests();
        UseBGRA(false);
        CWebmMoviePlan plan;
        plan.colours = {0x808080, 0x808080};
        plan.frameMs = 250;
        plan.audioChannels = channels;
        plan.audioSamples = 11025; // half a second
        CResWebm* movie = DemandMovie(plan);
        ASSERT_NE(movie, nullptr);
        // Runs through the packets without waiting for their times, so the sound is queued far
        // faster than it plays and is still on the source when the loop ends.
        while (!movie->Complete())
            movie->Update();
        const WebmDecoder& state = *movie->m_pDecoder;
        EXPECT_TRUE(state.vorbisHeadersRead);
        EXPECT_EQ(state.vorbisInfo.channels, channels);
        // The packet that reads the headers is not decoded itself; every other one is.
        EXPECT_GT(state.samplesQueued, 11025 - 2048);
        EXPECT_LE(state.samplesQueued, 11025 + 2048);
        ALint queued = 0, playing = 0;
        alGetSourcei(state.alSource, AL_BUFFERS_QUEUED, &queued);
        alGetSourcei(state.alSource, AL_SOURCE_STATE, &playing);
        EXPECT_GE(queued, 1);
        EXPECT_EQ(playing, AL_PLAYING);
        EXPECT_EQ(movie->GetFrame(), 2);
        movie->SetVolume(0.25f);
        ALfloat gain = 0;
        alGetSourcef(state.alSource, AL_GAIN, &gain);
        EXPECT_FLOAT_EQ(gain, 0.25f);
    }
}

TEST_F(ResWebm, AMovieWithoutSoundOrWithBrokenSoundHeadersStillPlaysItsPictures) {
    CWebmMoviePlan plan;
    plan.colours = {0x102030, 0x102030};
    plan.frameMs = 250;
    CResWebm* silent = DemandMovie(plan);
    ASSERT_NE(silent, nullptr);
    EXPECT_EQ(silent->m_pDecoder->audioTrack, -1);

    // The same movie with Vorbis headers that do not parse.
    CWebmWriter writer;
    CWebmVideoTrackInfo video;
    video.width = 64;
    video.height = 48;
    CWebmAudioTrackInfo audio;
    CVorbisStream sound = EncodeVorbisTone(1, 22050, 4096, 440, 0.5);
    ASSERT_EQ(sound.headers.size(), 3u);
    // The setup header keeps its length, so the lacing still splits into three packets and the
    // fault appears when Vorbis parses the third.
    sound.headers[2].assign(sound.headers[2].size(), 0x5A);
    audio.codecPrivate = XiphLace(sound.headers);
    writer.Video(video).Audio(audio);
    const std::vector<CWebmBytes> pictures = EncodeVp8Flat(64, 48, plan.colours);
    ASSERT_EQ(pictures.size(), 2u);
    int64_t time = 0;
    for (const CWebmBytes& picture : pictures) {
        CWebmBlock block;
        block.timeMs = time;
        block.data = picture;
        writer.Block(block);
        for (const CVorbisStream::Packet& packet : sound.packets) {
            CWebmBlock noise;
            noise.track = 2;
            noise.timeMs = time;
            noise.data = packet.data;
            writer.Block(noise);
        }
        time += 250;
    }
    CLogCapture log;
    CResWebm* broken = ServeMovie("BROKEN", writer.Write());
    ASSERT_NE(broken->Demand(), nullptr);
    int pictureCount = 0;
    for (CResWebm* movie : {silent, broken}) {
        while (!movie->Complete())
            pictureCount += movie->Update() ? 1 : 0;
        EXPECT_EQ(movie->m_pDecoder->samplesQueued, 0);
        EXPECT_FALSE(movie->m_pDecoder->vorbisHeadersRead);
    }
    EXPECT_EQ(pictureCount, 4);
    EXPECT_TRUE(log.Has("Movie BROKEN: damaged Vorbis headers; playing without sound"));
}

// A movie whose only playable track is its sound: an optional video track that cannot be
// shown (with blocks of small VP8 pictures), then the Vorbis tone of plan's sound.
CWebmBytes SoundOnlyMovie(const CWebmMoviePlan& plan, const CWebmVideoTrackInfo* video) {
    CWebmWriter writer;
    if (video != nullptr) writer.Video(*video);
    const CVorbisStream sound =
        EncodeVorbisTone(plan.audioChannels, plan.audioRate, plan.audioSamples, plan.audioFrequency, 0.5);
    CWebmAudioTrackInfo audio;
    audio.channels = static_cast<uint32_t>(plan.audioChannels);
    audio.rate = plan.audioRate;
    audio.codecPrivate = XiphLace(sound.headers);
    writer.Audio(audio);
    const std::vector<CWebmBytes> pictures = EncodeVp8Flat(64, 48, {0xFF0000, 0x00FF00});
    int64_t start = 0;
    size_t picture = 0;
    for (const CVorbisStream::Packet& packet : sound.packets) {
        // Turns a sample count into milliseconds: at 22050 Hz, 11025 samples give 500. The product
        // is formed in 64 bits.
        const int64_t ms = start * 1000 / plan.audioRate;
        // Picture 0 goes in at once and picture 1 with the first sound packet at or after 100 ms,
        // so the unplayable blocks lie between the sound ones.
        if (video != nullptr && picture < pictures.size() && ms >= static_cast<int64_t>(picture) * 100) {
            CWebmBlock block;
            block.timeMs = ms;
            block.data = pictures[picture++];
            writer.Block(block);
        }
        CWebmBlock block;
        block.track = audio.number;
        block.timeMs = ms;
        block.data = packet.data;
        writer.Block(block);
        // A packet's granule is the sample position at its end, so it is the start of the next
        // one. A granule of 0 leaves the time where it was.
        if (packet.granule > 0) start = packet.granule;
    }
    return writer.Write();
}

TEST_F(ResWebm, AMovieWithoutPicturesPlaysItsSoundToTheEnd) {
    OpenSound();
    CWebmMoviePlan plan;
    plan.audioChannels = 2;
    plan.audioSamples = 11025; // half a second
    CWebmVideoTrackInfo vp9;
    vp9.width = 64;
    vp9.height = 48;
    vp9.codec = "V_VP9";
    CWebmVideoTrackInfo huge;
    // VP8 stores each side in 14 bits, so 16383 is the largest and 16384 is one too many.
    huge.width = 16384;
    huge.height = 16;
    struct SoundCase {
        const char* what;
        const CWebmVideoTrackInfo* video;
        const char* reason;
    };
    const SoundCase cases[] = {
        {"no video track", nullptr, "no VP8 video track"},
        {"another codec", &vp9, "no VP8 video track"},
        {"larger than VP8 allows", &huge, "video size out of range"},
    };
    for (const SoundCase& c : cases) {
        SCOPED_TRACE(c.what);
        dimmResetForTests();
        UseBGRA(false);
        CLogCapture log;
        CResWebm* movie = ServeMovie("SOUND", SoundOnlyMovie(plan, c.video));
        ASSERT_NE(movie->Demand(), nullptr);
        EXPECT_TRUE(log.Has(std::string("Movie SOUND has no pictures to show (") + c.reason + "): playing its sound"));
        EXPECT_FALSE(movie->HasPictures());
        EXPECT_EQ(movie->GetSize(), CSize(0, 0));
        EXPECT_EQ(movie->m_nTexture, 0);
        int updates = 0;
        // The count stops the test if the movie never ends, and later shows that the packets took
        // several updates, not one.
        while (!movie->Complete() && updates < 1000) {
            EXPECT_FALSE(movie->Update()) << "never a picture";
            ++updates;
        }
        EXPECT_TRUE(movie->Complete()) << "it ends when its packets end";
        EXPECT_GT(updates, 5);
        const WebmDecoder& state = *movie->m_pDecoder;
        EXPECT_EQ(state.vorbisInfo.channels, 2);
        EXPECT_GT(state.samplesQueued, 11025 - 2048);
        EXPECT_LE(state.samplesQueued, 11025 + 2048);
        EXPECT_EQ(movie->GetFrame(), 0);
        movie->SetRenderRect(CRect(0, 0, 64, 48));
        EXPECT_EQ(At(RenderOver(movie, 0xFF0000FFu), 32, 24), 0xFF0000FFu) << "nothing drawn";
    }
}

TEST_F(ResWebm, AFileWithNothingToPlayIsAMovieAtItsEnd) {
    CWebmMoviePlan plan;
    plan.colours = {0x00FF00, 0x0000FF};
    const CWebmBytes good = WriteWebmMovie(plan);
    ASSERT_FALSE(good.empty());
    CWebmWriter vp9;
    CWebmVideoTrackInfo other;
    other.width = 64;
    other.height = 48;
    other.codec = "V_VP9";
    vp9.Video(other);
    CWebmWriter huge;
    CWebmVideoTrackInfo tooLarge;
    tooLarge.width = 16384;
    tooLarge.height = 16;
    huge.Video(tooLarge);
    CWebmWriter vast;
    CWebmVideoTrackInfo tooManyPixels;
    // Each side is within VP8's limit, but together they make 268402689 pixels, so it is the area
    // that rules this track out.
    tooManyPixels.width = 16383;
    tooManyPixels.height = 16383;
    vast.Video(tooManyPixels);
    CWebmBytes garbage(500);
    for (size_t i = 0; i < garbage.size(); ++i)
        garbage[i] = static_cast<unsigned char>(i * 37 + 11);

    struct EndedCase {
        const char* what;
        CWebmBytes bytes;
        const char* reason;
    };
    const EndedCase cases[] = {
        {"garbage", garbage, "not a WebM file"},
        {"headers cut short", CWebmBytes(good.begin(), good.begin() + 60), "not a WebM file"},
        {"one byte", CWebmBytes{0x1A}, "not a WebM file"},
        {"another codec", vp9.Write(), "no VP8 video track"},
        {"larger than VP8 allows", huge.Write(), "video size out of range"},
        {"more pixels than a picture may have", vast.Write(), "video size out of range"},
    };
    for (const EndedCase& c : cases) {
        SCOPED_TRACE(c.what);
        CLogCapture log;
        CResWebm* movie = ServeMovie("ENDED", c.bytes);
        // Demand succeeds even so: a file that cannot be played gives a movie that ends at its
        // first Update, so a caller that waits for Complete goes on.
        EXPECT_NE(movie->Demand(), nullptr);
        EXPECT_EQ(movie->m_nTexture, 0);
        EXPECT_FALSE(movie->HasPictures());
        EXPECT_TRUE(log.Has(std::string("Movie ENDED cannot be played: ") + c.reason));
        EXPECT_FALSE(movie->Complete());
        EXPECT_FALSE(movie->Update());
        EXPECT_TRUE(movie->Complete()) << "at its end at once";
        movie->Render();
        EXPECT_EQ(movie->GetFrame(), 0);
        // Looping, it starts again at every update and still has nothing.
        movie->SetLooping(true);
        EXPECT_FALSE(movie->Update());
        EXPECT_FALSE(movie->Complete());
        EXPECT_EQ(movie->GetFrame(), 0);
        dimmResetForTests();
    }
}

TEST_F(ResWebm, AMovieCutShortPlaysWhatItHasAndEnds) {
    CWebmMoviePlan plan;
    plan.colours = {0x00FF00, 0x0000FF, 0xFF0000};
    const CWebmBytes good = WriteWebmMovie(plan);
    ASSERT_FALSE(good.empty());
    // Cut inside the last picture's block.
    const CWebmBytes cut(good.begin(), good.end() - 10);
    for (bool looping : {false, true}) {
        SCOPED_TRACE(looping ? "looping" : "once");
        // The second round takes another name, so it does not get the first round's movie back.
        CResWebm* movie = ServeMovie(looping ? "LOOPCUT" : "CUT", cut);
        ASSERT_NE(movie->Demand(), nullptr);
        movie->SetLooping(looping);
        EXPECT_TRUE(movie->Update());
        EXPECT_TRUE(movie->Update());
        // The broken block ends the pass: complete, or once more from the start.
        EXPECT_FALSE(movie->Update());
        EXPECT_EQ(movie->Complete(), !looping);
        // Looping, the restart has already decoded the first picture again and counts it as 1;
        // otherwise the count stays at the 2 whole pictures.
        EXPECT_EQ(movie->GetFrame(), looping ? 1 : 2);
    }
}

TEST_F(ResWebm, PicturesLargerThanTheTrackAreSkippedSmallerOnesShown) {
    struct SizeCase {
        uint32_t width, height;
        bool shown;
    };
    // Too wide, too tall, half size, and odd sides one less than the track's, where the halved
    // colour planes have to be rounded up: 63 by 47 has planes of 32 by 24.
    const SizeCase cases[] = {{96, 48, false}, {64, 64, false}, {32, 24, true}, {63, 47, true}};
    for (const SizeCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        CWebmMoviePlan plan;
        // width and height are the size of the encoded pictures; trackWidth and trackHeight are
        // what the track announces and what the pictures are measured against.
        plan.width = c.width;
        plan.height = c.height;
        plan.trackWidth = 64;
        plan.trackHeight = 48;
        plan.colours = {0x00FF00, 0x0000FF};
        CLogCapture log;
        CResWebm* movie = DemandMovie(plan);
        ASSERT_NE(movie, nullptr);
        EXPECT_EQ(NextPicture(movie), c.shown);
        if (c.shown) {
            // A smaller picture is placed from the first pixel of the buffer, so its colour is
            // found there.
            ExpectNear(FirstPixel(movie), {0, 255, 0, 255});
            ASSERT_TRUE(NextPicture(movie));
            ExpectNear(FirstPixel(movie), {0, 0, 255, 255});
        } else {
            EXPECT_TRUE(log.HasPart("does not fit the 64x48 track; skipped"));
            EXPECT_EQ(movie->GetFrame(), 0);
        }
        EXPECT_FALSE(NextPicture(movie));
        dimmResetForTests();
        UseBGRA(false);
    }
}

TEST_F(ResWebm, LoopingStartsAgainFromTheFirstPicture) {
    CWebmMoviePlan plan;
    plan.colours = {0xFF0000, 0x0000FF};
    CResWebm* movie = DemandMovie(plan);
    ASSERT_NE(movie, nullptr);
    movie->SetLooping(true);
    ASSERT_TRUE(movie->Update());
    ASSERT_TRUE(movie->Update());
    EXPECT_EQ(movie->GetFrame(), 2);
    // The end: the restart decodes the first packet again but reports no new picture.
    EXPECT_FALSE(movie->Update());
    EXPECT_FALSE(movie->Complete());
    EXPECT_EQ(movie->GetFrame(), 1);
    ExpectNear(FirstPixel(movie), {255, 0, 0, 255});
    ASSERT_TRUE(movie->Update());
    ExpectNear(FirstPixel(movie), {0, 0, 255, 255});
}

// Also when the movie runs over the wrap of the 32-bit clock.
TEST_F(ResWebm, WaitTimeCountsFromTheFirstPacket) {
    // 500 ms below the top of the 32-bit range, so start + 1000 wraps to 499 and the elapsed time
    // has to be taken as an unsigned difference.
    const uint32_t start = 0xFFFFFFFFu - 500;
    CWebmMoviePlan plan;
    plan.colours = {0xFF0000, 0x00FF00, 0x0000FF};
    plan.frameMs = 2500;
    CResWebm* movie = DemandMovie(plan);
    ASSERT_NE(movie, nullptr);
    s_ticks = start;
    ASSERT_TRUE(movie->Update());
    EXPECT_EQ(movie->GetFrameWaitTime(), 0);
    EXPECT_EQ(movie->m_nStartTicks, start);
    s_ticks = start + 1000;
    ASSERT_TRUE(movie->Update());
    // The second picture is due at 2500 ms and 1000 have passed.
    EXPECT_EQ(movie->GetFrameWaitTime(), 1500);
    // The third is due at 5000 ms, which was 10000 ms ago; the wait stops at 0 instead of turning
    // negative.
    s_ticks = start + 15000;
    ASSERT_TRUE(movie->Update());
    EXPECT_EQ(movie->GetFrameWaitTime(), 0) << "late pictures wait for nothing";
}

TEST_F(ResWebm, WaitForAFarTimestampIsCapped) {
    CWebmMoviePlan plan;
    plan.colours = {0xFF0000, 0x00FF00};
    // One hour between the pictures; with the clock standing still the second would have to wait
    // 3600000 ms.
    plan.frameMs = 3600 * 1000;
    CResWebm* movie = DemandMovie(plan);
    ASSERT_NE(movie, nullptr);
    s_ticks = 5000;
    ASSERT_TRUE(movie->Update());
    ASSERT_TRUE(movie->Update());
    EXPECT_EQ(movie->GetFrameWaitTime(), CResWebm::MAX_FRAME_WAIT);
}

TEST_F(ResWebm, ScrollOffsetsWrapIntoTheUnitRange) {
    CWebmMoviePlan plan;
    plan.colours = {0xFF0000};
    struct ScrollCase {
        float start, step, after;
    };
    // The Update that brings the picture adds the step once: 0.95 + 0.1 = 1.05 wraps to 0.05, 0.03
    // - 0.05 = -0.02 wraps to 0.98, and 0.75 stays. Both axes take the same numbers.
    const ScrollCase cases[] = {{0.95f, 0.1f, 0.05f}, {0.03f, -0.05f, 0.98f}, {0.5f, 0.25f, 0.75f}};
    for (const ScrollCase& c : cases) {
        SCOPED_TRACE(c.start);
        CResWebm* movie = DemandMovie(plan);
        ASSERT_NE(movie, nullptr);
        movie->m_fScrollX = c.start;
        movie->m_fScrollSpeedX = c.step;
        movie->m_fScrollY = c.start;
        movie->m_fScrollSpeedY = c.step;
        ASSERT_TRUE(movie->Update());
        EXPECT_NEAR(movie->m_fScrollX, c.after, 1e-5);
        EXPECT_NEAR(movie->m_fScrollY, c.after, 1e-5);
        dimmResetForTests();
        UseBGRA(false);
    }
}

TEST_F(ResWebm, DumpForgetsThePlayerAndTheNextDemandStartsOver) {
    CWebmMoviePlan plan;
    plan.colours = {0xFF0000, 0x0000FF};
    const CWebmBytes bytes = WriteWebmMovie(plan);
    CResWebm* movie = ServeMovie("MOVIE", bytes);
    ASSERT_NE(movie->Demand(), nullptr);
    while (!movie->Complete())
        movie->Update();
    EXPECT_EQ(movie->GetFrame(), 2);
    // Drops the player but not the resource object, so movie stays a valid pointer for the checks
    // and for the second Demand.
    dimmDump(movie);
    EXPECT_EQ(movie->m_pDecoder, nullptr);
    EXPECT_EQ(movie->GetFrame(), 0);
    EXPECT_EQ(movie->GetSize(), CSize(0, 0));
    EXPECT_FALSE(movie->Complete());
    EXPECT_FALSE(movie->Update());
    // The bytes are served again under the same name, which leads back to the object movie points
    // to, so the result is not needed.
    ServeMovie("MOVIE", bytes);
    ASSERT_NE(movie->Demand(), nullptr);
    ASSERT_TRUE(movie->Update());
    ExpectNear(FirstPixel(movie), {255, 0, 0, 255});
}

} // namespace
