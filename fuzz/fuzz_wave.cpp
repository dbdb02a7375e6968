// Parses arbitrary bytes as a sound resource (RIFF, "WAVC" with ACM data, or Ogg Vorbis)
// and decodes it into a buffer of exactly its wave size; the sanitizers catch any read or
// write outside the bytes or the buffer. A small enough sound is then played as a sound
// object through a mixer on a loopback device (headers with no channels, bits or rate, odd
// sizes), with its play time asked, and mixed.
#include "core/QuResWave.h"

#include <SDL.h>

#include "SoundFuzzMixer.h"
#include "VorbisLeaks.h"
#include "core/QuDimm.h"
#include "core/QuDimmPrivate.h"

#include <vector>

namespace {

void Quiet(void*, int, SDL_LogPriority, const char*) {}

// The parser allows up to CResWave::MAX_WAVE_SIZE; decoding that much for one input would
// stall the fuzzer, so larger sounds are only parsed.
constexpr uint32_t MAX_FUZZ_WAVE_SIZE = 1u << 18;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // What libvorbisfile loses on a damaged chained stream goes with the input.
    const vorbis_leaks::Input watch;
    SDL_LogSetOutputFunction(Quiet, nullptr);
    std::vector<unsigned char> bytes(data, data + size);
    CResWave wave;
    wave.m_pData = bytes.empty() ? nullptr : bytes.data();
    wave.m_nSize = static_cast<uint32_t>(size);
    wave.m_bParsed = wave.Parse(wave.m_pData) ? 1 : 0;
    if (wave.m_bParsed && wave.GetWaveSize() <= MAX_FUZZ_WAVE_SIZE) {
        std::vector<unsigned char> buffer(wave.GetWaveSize());
        wave.CopyWaveData(buffer.data());
    }
    const bool playable = wave.m_bParsed && wave.GetWaveSize() <= MAX_FUZZ_WAVE_SIZE;
    wave.Dump();
    if (!playable) return 0;

    CSoundMixer& mixer = sound_fuzz::Mixer();
    dimmResetForTests();
    dimmServiceFromMemory(dimmGetResObject(CResRef("FUZZ"), 4, true), bytes.data(), static_cast<int>(bytes.size()),
                          false, true);
    {
        CSound sound(CResRef("FUZZ"), 0, 0, 0, 0, 0);
        sound.SetChannel(2, 0);
        volatile unsigned sink = sound.GetPlayTime();
        sound.Play(0);
        sound_fuzz::Render(128);
        sink = sink + static_cast<unsigned>(sound.GetSoundStatus());
    }
    mixer.UpdateSoundList();
    if (!mixer.GetVoices().empty()) __builtin_trap();
    dimmResetForTests();
    return 0;
}
