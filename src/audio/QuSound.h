// CSound: one sound of the mixer. It holds the wave resource (type 4) the sound plays,
// bound by name through the resource manager, the random pitch and volume variations the
// string table fills in from an entry, and how it is to be played: the mixer channel, the
// area it belongs to, its range and whether the mixer frees it once it has played
// (fire-and-forget). Play hands it to the application's sound mixer as a voice.
// A sound never owns its resource (the resource manager does); copying a sound copies the
// binding and the settings but not the voice: only the original can stop what it started.
// Main thread only.
#pragma once

#include <cstdint>

#include "core/QuDataTypes.h"
#include "core/QuUtil.h"

class CSound : public CResHelper<CRes, 4> {
  public:
    // The range of a sound heard wherever the listener is.
    static constexpr int RANGE_EVERYWHERE = 0x7FFFFFFF;

    // An unbound sound: no resource, both variances 0, channel 0, not fire-and-forget.
    CSound();
    // A sound bound to the wave resource name (SetResRef rules: unbound when the resource
    // manager knows no such wave). The settings are kept for the player as given, 0 being
    // the default of each; range is how far the sound carries (RANGE_EVERYWHERE: no limit).
    CSound(const CResRef& name, int looping, int setting1, int setting2, int range, int setting3);
    // Stops the voice this sound started unless it was fire-and-forget, then hands the
    // bound resource back to the resource manager (the helper's destructor).
    ~CSound();
    // A copy has no voice of its own.
    CSound(const CSound& other);
    CSound& operator=(const CSound& other);

    // SetResRef (inherited): binds the wave resource of that name when the resource
    // manager knows one (it is never created here); the same name again does nothing, and
    // an empty or unknown name leaves the sound unbound. The two integers are not used.
    // GetResRef and GetRes give the bound name and resource (empty and null when unbound).

    // The random pitch variation when the sound plays; 0 for none.
    void SetPitchVariance(int variance) { m_nPitchVariance = variance; }
    int GetPitchVariance() const { return m_nPitchVariance; }
    // The random volume variation when the sound plays; 0 for none.
    void SetVolumeVariance(int variance) { m_nVolumeVariance = variance; }
    int GetVolumeVariance() const { return m_nVolumeVariance; }

    // Non-zero: the mixer owns the voice once it plays and frees it when it ends, so the
    // sound object may go away at once.
    void SetFireForget(int fireForget) { m_bFireForget = fireForget != 0 ? 1 : 0; }
    // The mixer channel (its type and volume apply) and the area the sound belongs to.
    void SetChannel(int channel, unsigned long area) {
        m_nChannel = channel;
        m_nArea = area;
    }
    // Whether the sound repeats until stopped.
    void SetLoopingFlag(int looping) { m_bLooping = looping != 0 ? 1 : 0; }
    // The volume in percent (0..100) the sound is meant to play at.
    void SetVolume(int percent) { m_nVolume = percent < 0 ? 0 : (percent > 100 ? 100 : percent); }
    int GetVolume() const { return m_nVolume; }
    // Plays the sound without a position through the application's mixer. Returns 1 when
    // the mixer took it as a voice; 0 (nothing plays) when the sound is unbound or there is
    // no initialised mixer or no such channel. The argument is not used.
    int Play(int replay);
    // The same at the area point (x, y) at height z, heard within the sound's range, with the
    // priority set by SetPriority.
    int Play(int x, int y, int z, int replay);
    void SetPriority(int priority) { m_nPriority = priority; }
    // How far the sound carries from its point (RANGE_EVERYWHERE: no limit).
    void SetRange(int range) { m_nRange = range; }
    // Stops the voice this sound started; nothing when it started none (a fire-and-forget
    // voice belongs to the mixer and is not stopped from here).
    void Stop();
    // True while the voice this sound started is heard: held by the mixer, not waiting for
    // its area, and its wave not played to the end.
    bool IsSoundPlaying() const;

    int32_t m_nPitchVariance;
    int32_t m_nVolumeVariance;
    int32_t m_bLooping;
    int32_t m_nSettings[3];
    int32_t m_nRange;
    int32_t m_bFireForget;
    int32_t m_nVolume = 100;
    int32_t m_nPriority = 0;
    int32_t m_nChannel;
    unsigned long m_nArea;
    // The mixer's number of the voice this sound started and still owns; 0 when none.
    uint32_t m_nVoice;

  private:
    // Hands the sound to the mixer as a voice, at the point when positioned.
    int Start(bool positioned, int x, int y, int z);
};
