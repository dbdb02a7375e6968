// A mixer for the sound fuzz targets: initialised once over an OpenAL Soft loopback device (no
// sound card), with 8 voices and 21 channels, reached by every CSound. Render pulls frames
// through it so a play is mixed for real.
#pragma once

#include <AL/alc.h>
#include <AL/alext.h>

#include <vector>

#include "audio/QuSound.h"
#include "audio/QuSoundMixer.h"

namespace sound_fuzz {

inline ALCdevice* OpenLoopback(const ALCint** attributes) {
    static const ALCint FORMAT[] = {
        ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_SHORT_SOFT, ALC_FREQUENCY, 44100, 0};
    *attributes = FORMAT;
    auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    return open != nullptr ? open(nullptr) : nullptr;
}

// The one mixer, made on first use and kept for the process.
inline CSoundMixer& Mixer() {
    static CSoundMixer* mixer = [] {
        CSoundMixerImp::m_pfnOpenDevice = &OpenLoopback;
        auto* made = new CSoundMixer();
        made->Initialize(8, 21);
        return made;
    }();
    CSoundImp::m_pMixer = mixer;
    return *mixer;
}

// Mixes frames of output (what a sound card would be given).
inline void Render(int frames) {
    ALCdevice* device = Mixer().GetImp()->GetDevice();
    if (device == nullptr) return;
    auto render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(device, "alcRenderSamplesSOFT"));
    std::vector<short> out(static_cast<size_t>(frames) * 2);
    if (render != nullptr) render(device, out.data(), frames);
}

} // namespace sound_fuzz
