// Sound objects at play. BM_PlayWavcLine: starting a five-second voice line stored as WAVC,
// which decodes the whole file into one buffer at every play, as a ratio to copying the same
// PCM bytes. BM_ListenerMove: one move of the listener with 8 voices playing and 100 ambient
// loops parked out of earshot, each re-evaluated by the walk, as a share of a 33 ms frame.
// Both run on a mixer over an OpenAL Soft loopback device.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "BenchRatio.h"
#include "SoundLoopback.h"
#include "SoundWriters.h"
#include "app/Quorin.h"
#include "audio/QuSound.h"
#include "audio/QuSoundMixer.h"
#include "core/QuDimm.h"

namespace {

constexpr int RATE = 22050;

// A mixer of 8 voices and 21 channels that every sound of the program reaches.
// The game's 21 channels; the application also makes the manager's wave resources decodable.
class CBenchSoundApplication : public CQuorin {
  public:
    int GetNumberSoundChannels() override { return 21; }
};

struct CBenchMixer {
    CSoundLoopback loopback;
    CBenchSoundApplication app;
    CSoundMixer& mixer;
    // Room for the eight voices of the walk and one loop beside them.
    CBenchMixer() : mixer(*app.m_pSoundMixer) { mixer.Initialize(16, 21); }
    ~CBenchMixer() { mixer.CleanUp(); }
};

void Serve(const char* name, int type, std::vector<unsigned char>& bytes) {
    dimmServiceFromMemory(dimmGetResObject(CResRef(name), type, true), bytes.data(), static_cast<int>(bytes.size()),
                          false, true);
}

void BM_PlayWavcLine(benchmark::State& state) {
    CBenchMixer world;
    const std::vector<int16_t> pcm = SineTone(5 * RATE, 220.0, RATE);
    CWavcHeader header;
    header.waveSize = static_cast<uint32_t>(pcm.size() * 2);
    std::vector<unsigned char> wavc = WriteWavc(header, EncodeAcmVerbatim(pcm, 1, RATE));
    Serve("LINE", 4, wavc);
    CSound line(CResRef("LINE"), 0, 2, 0, 0, 0);
    line.SetChannel(2, 0);
    if (line.Play(1) != 1 || line.GetSource() == 0) {
        state.SkipWithError("the line did not start on a voice");
        return;
    }
    line.Stop();
    const CSoundBytes bytes = SampleBytes(pcm);
    std::vector<unsigned char> copy(bytes.size());
    CBenchRatio ratio;
    for (auto _ : state) {
        ratio.Measured([&] {
            line.Play(1);
            line.Stop();
        });
        ratio.Reference([&] {
            std::memcpy(copy.data(), bytes.data(), bytes.size());
            benchmark::DoNotOptimize(copy.data());
        });
    }
    ratio.Report(state);
}
BENCHMARK(BM_PlayWavcLine)->Unit(benchmark::kMillisecond);

void BM_ListenerMove(benchmark::State& state) {
    CBenchMixer world;
    constexpr unsigned long AREA = 7;
    std::vector<unsigned char> wave = CRiffWaveWriter().Format(1, RATE, 16).Data(CSoundBytes(RATE * 2 * 10, 0)).Build();
    Serve("HUM", 4, wave);
    world.mixer.SetActiveArea(AREA);
    world.mixer.SetListenPosition(0, 0, 0);
    std::vector<std::unique_ptr<CSound>> sounds;
    for (int i = 0; i < 8; ++i) {
        sounds.push_back(std::make_unique<CSound>(CResRef("HUM"), 0, 0, 0, 0, 0));
        sounds.back()->SetChannel(2 + i, 0);
        sounds.back()->Play(0);
    }
    // The ambient loops lie far east of the listener, each in range only of its own spot.
    for (int i = 0; i < 100; ++i) {
        sounds.push_back(std::make_unique<CSound>(CResRef("HUM"), 100, 0, 1, 0, 0));
        sounds.back()->SetChannel(15, AREA);
        sounds.back()->Play(10000 + 1000 * i, 0, 0, 0);
    }
    // The walk reaches the parked loops: next to the first it starts, away again it stops.
    world.mixer.SetListenPosition(10000, 0, 0);
    const bool started = sounds[8]->GetSource() != 0;
    world.mixer.SetListenPosition(0, 0, 0);
    world.mixer.UpdateSoundList();
    if (!started || sounds[8]->GetSource() != 0 || world.mixer.GetVoices().size() != 8) {
        state.SkipWithError("the listener's walk did not reach the parked loops");
        return;
    }
    double fastest = 1e9;
    int x = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        world.mixer.SetListenPosition(x, 0, 0);
        fastest = std::min(fastest, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        x = (x + 1) % 50;
    }
    state.counters["share_of_33ms_frame"] = fastest / 0.033;
}
BENCHMARK(BM_ListenerMove)->Unit(benchmark::kMicrosecond);

} // namespace
