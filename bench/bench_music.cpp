// Music streaming. BM_DecodeMusicFile/<levels>: a second of 44.1 kHz stereo as an ACM music file,
// read through the audio file layer in 4 KB reads as the stream reads it; "x_realtime" is seconds
// of music decoded per second (playing needs 1). Levels 0 is the verbatim stream without the
// transform (the baseline); levels 4 and 7 are the test kit's encodings through 4 and 7 passes
// of the transform, whose decoding adds those passes. BM_MusicFramePump: one frame's audio pump of the
// main loop (fadeSounds, soundUpdate, UpdateMusic) with one song streaming and two fades running,
// the device rendering the frame's 33 ms between pumps; "frame_share" is the pump's time over
// the 33 ms of a frame, checked once to have streamed bytes.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "BenchTempDir.h"
#include "MusicWriters.h"
#include "SoundLoopback.h"
#include "app/Quorin.h"
#include "audio/QuSoundMixer.h"
#include "audio/Sound.h"
#include "audio/audio.h"
#include "audio/music.h"
#include "core/QuDimm.h"

namespace {

class CBenchMusicApplication : public CQuorin {
  public:
    int GetNumberSoundChannels() override { return 21; }
};

void WriteBytes(const std::string& path, const CSoundBytes& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

int Decoded(char*) { return 1; }

void BM_DecodeMusicFile(benchmark::State& state) {
    CBenchTempDir folder;
    const std::string path = folder.Root() + "/section.acm";
    const unsigned levels = static_cast<unsigned>(state.range(0));
    const CSoundBytes file =
        levels == 0 ? ToneAcm(MUSIC_RATE, 440.0) : EncodeAcm(StereoTone(MUSIC_RATE, 440.0), 2, MUSIC_RATE, levels);
    if (file.empty()) {
        state.SkipWithError("the tone could not be encoded");
        return;
    }
    WriteBytes(path, file);
    audioInit(Decoded);
    std::vector<unsigned char> buffer(4096);
    long long bytes = 0;
    for (auto _ : state) {
        const int handle = audioOpen(path.c_str(), 0x8000);
        int got;
        while ((got = audioRead(handle, buffer.data(), 4096)) > 0)
            bytes += got;
        audioCloseFile(handle);
        benchmark::DoNotOptimize(buffer.data());
    }
    audioClose();
    if (bytes != static_cast<long long>(state.iterations()) * MUSIC_RATE * 4) {
        state.SkipWithError("the file did not decode whole");
        return;
    }
    state.counters["x_realtime"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DecodeMusicFile)->Arg(0)->Arg(4)->Arg(7)->Unit(benchmark::kMillisecond);

void BM_MusicFramePump(benchmark::State& state) {
    CBenchTempDir folder;
    std::filesystem::create_directories(folder.Root() + "/tune");
    std::ofstream(folder.Root() + "/tune.mus") << "tune\n2\na\nb\n";
    WriteBytes(folder.Root() + "/tune/tunea.acm", ToneAcm(MUSIC_RATE * 2, 440.0));
    WriteBytes(folder.Root() + "/tune/tuneb.acm", ToneAcm(MUSIC_RATE * 2, 660.0));
    CSoundLoopback loopback;
    CBenchMusicApplication app;
    CSoundMixer& mixer = *app.m_pSoundMixer;
    if (mixer.Initialize(8, 21) != 1 || !mixer.GetMusicInitialized()) {
        state.SkipWithError("no music on the loopback device");
        return;
    }
    char name[] = "tune.mus";
    char* names[] = {name};
    mixer.SetMusicSongs(1, names);
    musicSetPath(folder.Root().c_str(), "acm");
    musicLoadSongList(names, 1);
    if (musicForceSong(0) != 0) {
        state.SkipWithError("the song did not start");
        return;
    }
    // Two sounds fading all the time: each fade restarts when it ends.
    SOUND* fading[2] = {soundAllocate(0x22, 0x0a), soundAllocate(0x22, 0x0a)};
    const SoundFileIO io = soundGetDefaultFileIO();
    for (SOUND* sound : fading) {
        soundSetFileIO(sound, io.open, io.close, io.read, io.write, io.seek, io.tell, io.size);
        soundLoad(sound, (folder.Root() + "/tune/tunea.acm").c_str());
        soundPlay(sound);
    }
    const int before = soundStreamPosition(musicGetSongSound());
    int frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        CSoundLoopback::Render(mixer, MUSIC_RATE / 30);
        for (SOUND* sound : fading) {
            if (!soundFading(sound)) soundFadeContinue(sound, 2000, soundGetVolume(sound) > 16000 ? 1000 : 30000);
        }
        state.ResumeTiming();
        fadeSounds();
        soundUpdate();
        mixer.UpdateMusic();
        ++frames;
    }
    const int streamed = soundStreamPosition(musicGetSongSound()) - before;
    if (frames > 60 && streamed <= 0) state.SkipWithError("no music was streamed");
    state.counters["frame_share"] = benchmark::Counter(static_cast<double>(state.iterations()) * 0.033,
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    mixer.CleanUp();
}
BENCHMARK(BM_MusicFramePump)->Unit(benchmark::kMicrosecond);

} // namespace
