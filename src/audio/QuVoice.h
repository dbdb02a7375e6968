// CVoice: one entry of the mixer's voice list, a sound playing on an OpenAL source. A voice
// normally answers every question through its sound. When a fire-and-forget sound goes away
// while it still plays, its voice forgets the sound and takes over the source, the buffer and
// the sound's duck count, so the sound plays to its end and the mixer cleans up after it.
//
// Main thread only.
#pragma once

#include <cstdint>

#include "core/QuDataTypes.h"

class CSound;
class CSoundImp;

class CVoice {
  public:
    // No sound, no source or buffer, channel -1, priority 2147483647, no duck count.
    CVoice();
    // Releases as ReleaseSound does.
    virtual ~CVoice();
    CVoice(const CVoice&) = delete;
    CVoice& operator=(const CVoice&) = delete;

    // Plays this sound; channel, priority and source are copied from it. Null only forgets
    // the sound: the copies stay.
    void SetSound(CSound* sound);
    // The sound played; null once the voice has taken over a sound that went away.
    CSound* GetSound() const;
    CSoundImp* GetSoundImp() const { return m_pSound; }
    void SetSoundImp(CSoundImp* sound);

    // The name of the wave played, copied from the sound (kept after a take-over, so what plays
    // can still be told).
    const CResRef& GetResRef() const { return m_cResRef; }

    uint32_t GetBuffer() const { return m_nBuffer; }
    void SetBuffer(uint32_t buffer) { m_nBuffer = buffer; }
    uint32_t GetSource() const { return m_nSource; }
    bool GetDuckedOthers() const { return m_bDuckingOthers; }
    void SetDuckedOthers(bool ducking) { m_bDuckingOthers = ducking; }

    // From the sound while there is one (so a later change of its channel counts), else the
    // copies made when the sound was set.
    int GetChannel() const;
    int GetPriority() const;
    // The sound's looping flag; 0 without sound.
    int GetLooping() const;
    // The sound's IsSoundPlaying(keep); without sound, whether the source is initial or
    // playing (a source never started counts as playing).
    int IsSoundPlaying(unsigned char keep) const;
    // The sound's ResetVolume; 0 without sound (the voice keeps its gain).
    int ResetVolume();
    // The sound's Stop; without sound, stops the source and lets the mixer tidy its voices.
    // Returns 1.
    int Stop();
    // With a sound, the sound gives back its source and buffer; without, the held source and
    // buffer are deleted. Then a held duck count goes back to the mixer.
    void ReleaseSound();

  private:
    CSoundImp* m_pSound;
    CResRef m_cResRef;
    uint32_t m_nBuffer;
    uint32_t m_nSource;
    int32_t m_nChannel;
    int32_t m_nPriority;
    bool m_bDuckingOthers;
};
