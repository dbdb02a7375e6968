// Any bytes (up to 600) as the extension record (type 5) of a sound that then plays: the record
// is read through GetExtension and applied at the play, and the play is mixed. A tone of its
// own and a second sound keep playing whatever the record says.
#include <SDL.h>

#include <cstdint>
#include <vector>

#include "SoundFuzzMixer.h"
#include "audio/CSoundExtension.h"
#include "core/QuDimm.h"
#include "core/QuDimmPrivate.h"

namespace {

void Quiet(void*, int, SDL_LogPriority, const char*) {}

// 2205 frames of a square wave at 22050 Hz, mono 16-bit.
std::vector<unsigned char> ToneWave() {
    std::vector<unsigned char> wave = {'R', 'I', 'F', 'F', 0,  0, 0,   0,   'W', 'A',  'V',  'E', 'f', 'm',  't',
                                       ' ', 16,  0,   0,   0,  1, 0,   1,   0,   0x22, 0x56, 0,   0,   0x44, 0xAC,
                                       0,   0,   2,   0,   16, 0, 'd', 'a', 't', 'a',  0,    0,   0,   0};
    const uint32_t data = 2205 * 2;
    for (uint32_t i = 0; i < 2205; ++i) {
        const int16_t value = (i / 25) % 2 ? 8000 : -8000;
        wave.push_back(static_cast<unsigned char>(value & 0xFF));
        wave.push_back(static_cast<unsigned char>((value >> 8) & 0xFF));
    }
    const uint32_t riff = static_cast<uint32_t>(wave.size()) - 8;
    for (int i = 0; i < 4; ++i) {
        wave[4 + i] = static_cast<unsigned char>(riff >> (8 * i));
        wave[40 + i] = static_cast<unsigned char>(data >> (8 * i));
    }
    return wave;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 600) return 0;
    SDL_LogSetOutputFunction(Quiet, nullptr);
    CSoundMixer& mixer = sound_fuzz::Mixer();
    dimmResetForTests();
    static std::vector<unsigned char> tone = ToneWave();
    std::vector<unsigned char> record(data, data + size);
    dimmServiceFromMemory(dimmGetResObject(CResRef("FUZZ"), 4, true), tone.data(), static_cast<int>(tone.size()), false,
                          true);
    dimmServiceFromMemory(dimmGetResObject(CResRef("OTHER"), 4, true), tone.data(), static_cast<int>(tone.size()),
                          false, true);
    if (!record.empty())
        dimmServiceFromMemory(dimmGetResObject(CResRef("FUZZ"), 5, true), record.data(),
                              static_cast<int>(record.size()), false, true);

    CSoundExtensionFile file(CResRef("FUZZ"));
    volatile uint32_t sink = 0;
    if (std::unique_ptr<CSoundExtension> extension = file.GetExtension()) sink = sink + extension->m_dwFlags;

    mixer.SetActiveArea(1);
    mixer.SetListenPosition(100, 100, 0);
    {
        CSound other(CResRef("OTHER"), 0, 0, 1, 0, 0);
        other.SetChannel(4, 0);
        other.Play(0);
        CSound sound(CResRef("FUZZ"), 0, 0, 0, 0, 0);
        sound.SetChannel(3, 1);
        sound.Play(120, 90, 0, 0);
        sound.Play(0);
        sound_fuzz::Render(256);
        sink = sink + static_cast<uint32_t>(sound.GetRange()) + static_cast<uint32_t>(mixer.GetDuckCount());
        // A sound that ducks may not leave the others ducked once it has stopped.
        sound.Stop();
        sound.IsSoundPlaying(0);
        if (other.IsSoundPlaying(1) == 0 && other.GetSource() != 0) __builtin_trap();
    }
    mixer.UpdateSoundList();
    if (!mixer.GetVoices().empty() || mixer.GetDuckCount() != 0) __builtin_trap();
    mixer.SetActiveArea(0);
    dimmResetForTests();
    return 0;
}
