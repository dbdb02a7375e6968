// A running mixer over a loopback device for the sound tests: an application with the game's
// 21 channels whose 3-D and cut-scene answers a test sets, wave and extension resources served
// from memory, and the mixer initialised with 8 voices.
#pragma once

#include <gtest/gtest.h>

#include <list>

#include "SoundLoopback.h"
#include "SoundWriters.h"
#include "app/Quorin.h"
#include "audio/QuSound.h"
#include "audio/QuSoundMixer.h"
#include "core/QuDimm.h"
#include "core/QuDimmPrivate.h"

class CSoundTestApplication : public CQuorin {
  public:
    int GetNumberSoundChannels() override { return 21; }
    int GetEAXActive() override { return m_b3D ? 1 : 0; }
    // The game's 2-D channels: 0, 1, 5, 16 and 17.
    int Is3DSound(int channel) override {
        return m_b3D && channel >= 0 && channel <= 20 && channel != 0 && channel != 1 && channel != 5 &&
               channel != 16 && channel != 17;
    }
    int CutsceneModeActive() override { return m_bCutscene ? 1 : 0; }

    bool m_b3D = false;
    bool m_bCutscene = false;
};

class SoundWorldTest : public ::testing::Test {
  protected:
    static constexpr int WAVE_RATE = 22050;
    static constexpr unsigned long AREA_A = 7;
    static constexpr unsigned long AREA_B = 9;

    void SetUp() override {
        dimmResetForTests();
        ASSERT_TRUE(CSoundLoopback::Available());
        ASSERT_EQ(Mixer().Initialize(8, 21), 1);
    }
    void TearDown() override {
        CSoundImp::m_pfnRandom = &std::rand;
        Mixer().CleanUp();
        dimmResetForTests();
    }

    CSoundMixer& Mixer() { return *m_app.m_pSoundMixer; }

    // A resource of that type served from these bytes (kept for the test's length).
    void AddResource(const char* name, int type, const CSoundBytes& bytes) {
        m_bytes.push_back(bytes);
        CRes* res = dimmGetResObject(CResRef(name), type, true);
        dimmServiceFromMemory(res, m_bytes.back().data(), static_cast<int>(m_bytes.back().size()), false, true);
    }
    // A mono 16-bit RIFF wave of these samples at rate.
    void AddWave(const char* name, const std::vector<int16_t>& samples, uint32_t rate = WAVE_RATE) {
        AddResource(name, 4, CRiffWaveWriter().Format(1, rate, 16).Data(SampleBytes(samples)).Build());
    }
    // Two seconds of a 441 Hz tone (peak 12000), or of silence.
    void AddTone(const char* name, double peak = 12000.0) {
        AddWave(name, SineTone(2 * WAVE_RATE, 441.0, WAVE_RATE, peak));
    }
    // An extension record: range, flags, pitch and volume variance after an 8-byte header.
    void AddExtension(const char* name, int32_t range, uint32_t flags, int32_t pitch = 0, int32_t volume = 0,
                      size_t size = 264) {
        CSoundBytes record(264, 0);
        auto put = [&](size_t at, uint32_t value) {
            for (int i = 0; i < 4; ++i)
                record[at + static_cast<size_t>(i)] = static_cast<unsigned char>(value >> (8 * i));
        };
        put(8, static_cast<uint32_t>(range));
        put(12, flags);
        put(16, static_cast<uint32_t>(pitch));
        put(20, static_cast<uint32_t>(volume));
        record.resize(size);
        AddResource(name, 5, record);
    }

    // Renders frames and gives the RMS of both sides over all but the first 3000 frames (the
    // gain of a playing source glides to a new value over the first thousand or two).
    double Level(int frames = 8000) {
        const std::vector<int16_t> out = CSoundLoopback::Render(Mixer(), frames);
        return (CSoundLoopback::Rms(out, 0, 3000) + CSoundLoopback::Rms(out, 1, 3000)) / 2.0;
    }
    std::vector<int16_t> Render(int frames) { return CSoundLoopback::Render(Mixer(), frames); }

    CSoundLoopback m_loopback;
    CSoundTestApplication m_app;
    std::list<CSoundBytes> m_bytes;
};
