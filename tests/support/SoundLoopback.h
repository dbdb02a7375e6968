// Headless audio for tests: the mixer opens an OpenAL Soft loopback device (44.1 kHz stereo,
// 16-bit) instead of a sound card, and the test renders exact numbers of frames from it and
// measures what came out. Header only; the test program links the audio library.
#pragma once

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "audio/QuSoundFrameMix.h"
#include "audio/QuSoundMixer.h"

class CSoundLoopback {
  public:
    static constexpr int RATE = CSoundFrameMix::RATE;

    // From now on until destruction, every mixer that opens a device opens a loopback one.
    CSoundLoopback() : m_previous(CSoundMixerImp::m_pfnOpenDevice) {
        CSoundMixerImp::m_pfnOpenDevice = &CSoundFrameMix::OpenLoopbackDevice;
    }
    ~CSoundLoopback() { CSoundMixerImp::m_pfnOpenDevice = m_previous; }
    CSoundLoopback(const CSoundLoopback&) = delete;
    CSoundLoopback& operator=(const CSoundLoopback&) = delete;

    // Whether this OpenAL offers loopback devices at all.
    static bool Available() { return alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback") == ALC_TRUE; }

    // Renders frames stereo frames from the mixer's device: left and right interleaved.
    static std::vector<int16_t> Render(const CSoundMixer& mixer, int frames) {
        std::vector<int16_t> out(static_cast<size_t>(frames) * 2, 0);
        ALCdevice* device = mixer.GetImp()->GetDevice();
        auto render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(device, "alcRenderSamplesSOFT"));
        if (device != nullptr && render != nullptr) render(device, out.data(), frames);
        return out;
    }

    // Root mean square of one side (0 left, 1 right) of frames [from, to) of a rendering.
    static double Rms(const std::vector<int16_t>& stereo, int side, size_t from = 0, size_t to = SIZE_MAX) {
        const size_t frames = stereo.size() / 2;
        if (to > frames) to = frames;
        if (from >= to) return 0.0;
        double sum = 0.0;
        for (size_t i = from; i < to; ++i) {
            const double value = stereo[i * 2 + static_cast<size_t>(side)];
            sum += value * value;
        }
        return std::sqrt(sum / static_cast<double>(to - from));
    }
    // Both sides together.
    static double Rms(const std::vector<int16_t>& stereo) { return (Rms(stereo, 0) + Rms(stereo, 1)) / 2.0; }

    // The first frame from which a window of 64 frames has an RMS above threshold, or -1.
    static long FirstSound(const std::vector<int16_t>& stereo, double threshold = 100.0) {
        const size_t frames = stereo.size() / 2;
        for (size_t i = 0; i + 64 <= frames; i += 16) {
            if (Rms(stereo, 0, i, i + 64) > threshold || Rms(stereo, 1, i, i + 64) > threshold)
                return static_cast<long>(i);
        }
        return -1;
    }

  private:
    ALCdevice* (*m_previous)(const ALCint**);
};

// A tone: frames samples of a sine of the given frequency and peak at rate, mono 16-bit.
inline std::vector<int16_t> SineTone(int frames, double frequency, int rate, double peak = 12000.0) {
    std::vector<int16_t> samples(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i)
        samples[static_cast<size_t>(i)] =
            static_cast<int16_t>(std::lround(peak * std::sin(2.0 * M_PI * frequency * i / rate)));
    return samples;
}
