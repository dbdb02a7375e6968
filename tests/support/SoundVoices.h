// What the mixer's voices play, for tests of the sounds' users: the names of the waves on the
// voices (newest first), and a wave to serve for a sound that must take a voice (ten seconds of
// 8-bit silence: no test runs that long, so it plays until stopped).
#pragma once

#include <string>
#include <vector>

#include "SoundWriters.h"
#include "audio/QuSound.h"
#include "audio/QuSoundMixer.h"
#include "audio/QuVoice.h"
#include "core/QuDimm.h"

inline std::vector<std::string> VoiceNames(const CSoundMixer& mixer) {
    std::vector<std::string> names;
    for (const CVoice* voice : mixer.GetVoices())
        names.emplace_back(static_cast<const char*>(voice->GetResRef().GetResRefStr()));
    return names;
}

inline std::string SilentWaveText() {
    const CSoundBytes wave = CRiffWaveWriter().Format(1, 8000, 8).Data(CSoundBytes(80000, 0x80)).Build();
    return std::string(wave.begin(), wave.end());
}

// Serves SilentWaveText() as the wave resource name.
inline void ServeSilentWave(const char* name) {
    static const std::string wave = SilentWaveText();
    dimmServiceFromMemory(dimmGetResObject(CResRef(name), 4, true), const_cast<char*>(wave.data()),
                          static_cast<int>(wave.size()), false, true);
}

// The mixer hears the sounds of that area, its listener at (x, y).
inline void HearArea(CSoundMixer& mixer, const void* area, int x, int y) {
    mixer.SetActiveArea(static_cast<unsigned long>(reinterpret_cast<uintptr_t>(area)));
    mixer.SetListenPosition(x, y, 0);
}
