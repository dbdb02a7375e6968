/*
 * Replaces the mixer's device opener with one that makes a floating-point loopback device, and
 * pulls the mix out of that device as the caller's millisecond clock moves on. The opener is read
 * only when a mixer opens its device, so Enable has to come before the mixer's Initialize. Advance
 * turns the clock into a total of frames, renders those still owed and, while a recording is open,
 * appends them as 16-bit samples. The switch, the frame counts and the open file are shared by all
 * the static methods.
 */
#include "audio/QuSoundFrameMix.h"

#include <AL/alext.h>
#include <SDL.h>

#include <cmath>
#include <cstdio>
#include <vector>

#include "audio/QuSoundMixer.h"

namespace {

bool frameMixOn = false;
uint64_t framesRendered = 0;
ALCdevice* (*previousOpenDevice)(const ALCint**) = nullptr;
FILE* recording = nullptr;
// Frames in the open file only, unlike framesRendered, which counts from Enable; the final header
// takes its sizes from this.
uint64_t framesRecorded = 0;

constexpr int BYTES_PER_FRAME = CSoundFrameMix::CHANNELS * 2;
constexpr long WAVE_HEADER_SIZE = 44;

// Puts the low byte first whatever the host's byte order: 44100 (0xAC44) in four bytes gives 44 AC
// 00 00.
void PutLittle(uint8_t* at, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        at[i] = static_cast<uint8_t>(value >> (8 * i));
}

// The canonical 44-byte header of a PCM wave file holding frames stereo 16-bit frames.
void WriteWaveHeader(FILE* file, uint64_t frames) {
    const uint64_t bytes64 = frames * BYTES_PER_FRAME;
    // A wave file counts in 32 bits; a longer recording keeps the largest count.
    const uint32_t bytes =
        bytes64 > 0xFFFFFFFFull - WAVE_HEADER_SIZE ? 0xFFFFFFFFu - WAVE_HEADER_SIZE : static_cast<uint32_t>(bytes64);
    uint8_t header[WAVE_HEADER_SIZE] = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' '};
    // The RIFF size leaves out the first eight bytes of the file, so one second of sound (176400
    // bytes) gives 176436.
    PutLittle(header + 4, bytes + WAVE_HEADER_SIZE - 8, 4);
    PutLittle(header + 16, 16, 4);
    PutLittle(header + 20, 1, 2);
    PutLittle(header + 22, CSoundFrameMix::CHANNELS, 2);
    PutLittle(header + 24, CSoundFrameMix::RATE, 4);
    PutLittle(header + 28, CSoundFrameMix::RATE * BYTES_PER_FRAME, 4);
    PutLittle(header + 32, BYTES_PER_FRAME, 2);
    PutLittle(header + 34, 16, 2);
    header[36] = 'd';
    header[37] = 'a';
    header[38] = 't';
    header[39] = 'a';
    PutLittle(header + 40, bytes, 4);
    // The header goes over the start of the file, then the position returns to the end so that the
    // next samples are appended.
    fseek(file, 0, SEEK_SET);
    fwrite(header, 1, sizeof(header), file);
    fseek(file, 0, SEEK_END);
}

} // namespace

namespace {

ALCdevice* OpenLoopback(const ALCint** attributes, const ALCint* format) {
    *attributes = format;
    if (alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback") != ALC_TRUE) return nullptr;
    auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    return open != nullptr ? open(nullptr) : nullptr;
}

// The frame loop's device mixes in floating point: OpenAL Soft dithers (and limits) only
// integer output, so silence renders as exact zeros and the conversion to 16 bits is ours.
ALCdevice* OpenFrameMixDevice(const ALCint** attributes) {
    // Static because the pointer is handed out and read by alcCreateContext after this function
    // has returned; the 0 ends the list of pairs.
    static const ALCint FORMAT[] = {ALC_FORMAT_CHANNELS_SOFT,
                                    ALC_STEREO_SOFT,
                                    ALC_FORMAT_TYPE_SOFT,
                                    ALC_FLOAT_SOFT,
                                    ALC_FREQUENCY,
                                    CSoundFrameMix::RATE,
                                    ALC_HRTF_SOFT,
                                    ALC_FALSE,
                                    0};
    return OpenLoopback(attributes, FORMAT);
}

// Full scale 1.0 would be 32768, one too many for 16 bits, so both ends are clamped before the
// conversion; 0.5 gives 16384.
int16_t ToSample(float value) {
    const float scaled = value * 32768.0f;
    if (scaled >= 32767.0f) return 32767;
    if (scaled <= -32768.0f) return -32768;
    return static_cast<int16_t>(std::lrint(scaled));
}

} // namespace

ALCdevice* CSoundFrameMix::OpenLoopbackDevice(const ALCint** attributes) {
    static const ALCint FORMAT[] = {ALC_FORMAT_CHANNELS_SOFT,
                                    ALC_STEREO_SOFT,
                                    ALC_FORMAT_TYPE_SOFT,
                                    ALC_SHORT_SOFT,
                                    ALC_FREQUENCY,
                                    RATE,
                                    ALC_HRTF_SOFT,
                                    ALC_FALSE,
                                    0};
    return OpenLoopback(attributes, FORMAT);
}

bool CSoundFrameMix::Enable() {
    if (alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback") != ALC_TRUE) return false;
    // A second Enable must not save our own opener as the previous one, or Disable could no longer
    // restore the mixer's.
    if (!frameMixOn) {
        previousOpenDevice = CSoundMixerImp::m_pfnOpenDevice;
        CSoundMixerImp::m_pfnOpenDevice = &OpenFrameMixDevice;
    }
    frameMixOn = true;
    framesRendered = 0;
    return true;
}

void CSoundFrameMix::Disable() {
    CloseRecording();
    if (!frameMixOn) return;
    frameMixOn = false;
    CSoundMixerImp::m_pfnOpenDevice = previousOpenDevice;
}

bool CSoundFrameMix::Enabled() { return frameMixOn; }

uint64_t CSoundFrameMix::Rendered() { return framesRendered; }

void CSoundFrameMix::Advance(CSoundMixer* mixer, uint32_t ms) {
    if (!frameMixOn) return;
    // ms is the clock's total, not a step, so rounding does not add up: 16 ms makes 705 frames
    // due, 32 ms makes 1411.
    const uint64_t due = static_cast<uint64_t>(ms) * RATE / 1000;
    if (due <= framesRendered) return;
    ALCdevice* device = mixer != nullptr ? mixer->GetImp()->GetDevice() : nullptr;
    auto render = device != nullptr
                      ? reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(device, "alcRenderSamplesSOFT"))
                      : nullptr;
    // Rendered in slices, so a long jump of the clock needs no large buffer.
    constexpr uint64_t SLICE = RATE / 10;
    std::vector<float> mixed;
    std::vector<int16_t> samples;
    while (framesRendered < due) {
        const uint64_t frames = due - framesRendered < SLICE ? due - framesRendered : SLICE;
        // Counted before the check for a renderer, so without a device the loop still ends and the
        // silent time is not made up later.
        framesRendered += frames;
        if (render == nullptr) continue;
        mixed.assign(static_cast<size_t>(frames) * CHANNELS, 0.0f);
        render(device, mixed.data(), static_cast<ALCsizei>(frames));
        // The rendering above happens even when nothing records, because it is what moves the
        // sources on.
        if (recording == nullptr) continue;
        samples.resize(mixed.size());
        for (size_t i = 0; i < mixed.size(); ++i)
            samples[i] = ToSample(mixed[i]);
        if (fwrite(samples.data(), BYTES_PER_FRAME, static_cast<size_t>(frames), recording) != frames) {
            SDL_Log("The mix could not be written to its wave file; the recording stops");
            // This clears recording, so the remaining slices are still rendered but no longer
            // written.
            CloseRecording();
        } else {
            framesRecorded += frames;
        }
    }
}

bool CSoundFrameMix::RecordTo(const char* path) {
    // An earlier recording ends here even when the new one is then refused.
    CloseRecording();
    if (!frameMixOn || path == nullptr || path[0] == '\0') return false;
    recording = fopen(path, "w+b");
    if (recording == nullptr) {
        SDL_Log("The mix's wave file \"%s\" could not be made", path);
        return false;
    }
    framesRecorded = 0;
    WriteWaveHeader(recording, 0);
    return true;
}

void CSoundFrameMix::CloseRecording() {
    if (recording == nullptr) return;
    WriteWaveHeader(recording, framesRecorded);
    fclose(recording);
    recording = nullptr;
}
