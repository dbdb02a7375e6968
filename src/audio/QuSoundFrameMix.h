// Mixing by frames. OpenAL normally mixes on its device's own real-time thread, so how far a
// sound or a song's section has played depends on the wall clock. Under the automation hook the
// mixer opens an OpenAL Soft loopback device instead, which plays nothing by itself: the frame
// loop renders each frame's share of the mix (Advance), so sounds end and a song's sections
// follow one another after the same frames on any machine, however loaded it is. What is
// rendered can be written to a wave file, for a test that listens to the mix.
#pragma once

#include <AL/alc.h>

#include <cstdint>

class CSoundMixer;

class CSoundFrameMix {
  public:
    // The loopback device's format: 44.1 kHz, stereo, 16-bit.
    static constexpr int RATE = 44100;
    static constexpr int CHANNELS = 2;

    // Opens a loopback device in the format above, 16-bit samples, and sets *attributes to the
    // context's attribute list (format, rate, no HRTF); whoever opens it renders from it. Null
    // when this OpenAL has no loopback devices. Fits CSoundMixerImp::m_pfnOpenDevice.
    static ALCdevice* OpenLoopbackDevice(const ALCint** attributes);

    // From now on every mixer that opens its device opens a loopback one (mixing in floating
    // point, so nothing dithers the output), and the rendered count starts at 0. False (and nothing changed) when
    // OpenAL offers no loopback devices: the mixer then plays through its default device as before.
    static bool Enable();
    // Gives the mixer its default device back (for mixers opened afterwards) and closes the
    // wave file.
    static void Disable();
    static bool Enabled();

    // Renders the mix of the mixer's device up to ms milliseconds on the frame clock: the
    // frames due since the last call (none when the clock stands still or went back). Without
    // a device (sound disabled or not started) the frames are counted as rendered, silently.
    // Does nothing unless enabled.
    static void Advance(CSoundMixer* mixer, uint32_t ms);
    // Stereo frames rendered since Enable.
    static uint64_t Rendered();

    // Appends every frame Advance renders from now on to a new wave file at path (replaced
    // when it exists). False when the file cannot be made or mixing by frames is not enabled.
    static bool RecordTo(const char* path);
    // Writes the wave file's sizes and closes it; harmless without one.
    static void CloseRecording();
};
