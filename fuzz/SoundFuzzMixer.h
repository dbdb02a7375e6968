// A mixer for the sound fuzz targets: initialised once over an OpenAL Soft loopback device (no
// sound card), with 8 voices and 21 channels, reached by every CSound. Render pulls frames
// through it so a play is mixed for real.
#pragma once

#include <AL/alc.h>
#include <AL/alext.h>

#include <vector>

#include "audio/QuSound.h"
#include "audio/QuSoundFrameMix.h"
#include "audio/QuSoundMixer.h"

namespace sound_fuzz {

// The one mixer, made on first use and kept for the process.
inline CSoundMixer& Mixer() {
    static CSoundMixer* mixer = [] {
        CSoundMixerImp::m_pfnOpenDevice = &CSoundFrameMix::OpenLoopbackDevice;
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
