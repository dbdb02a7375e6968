/*
 * Each query goes to the sound object while the pointer is set, and otherwise to the values copied
 * when that sound was set. Without a sound, playing state, stop and release work through static
 * functions of CSoundImp that need just the source and buffer numbers.
 */
#include "audio/QuVoice.h"

#include "audio/QuSound.h"
#include "audio/QuSoundMixer.h"

CVoice::CVoice()
    : m_pSound(nullptr), m_nBuffer(0), m_nSource(0), m_nChannel(-1), m_nPriority(2147483647), m_bDuckingOthers(false) {}

CVoice::~CVoice() { ReleaseSound(); }

void CVoice::SetSound(CSound* sound) { SetSoundImp(sound != nullptr ? sound->GetImp() : nullptr); }

void CVoice::SetSoundImp(CSoundImp* sound) {
    m_pSound = sound;
    if (sound == nullptr) return;
    m_cResRef = sound->GetResRef();
    m_nChannel = sound->GetChannel();
    m_nPriority = sound->GetPriority();
    // The buffer is not copied here. It arrives through SetBuffer, and until then a voice without
    // a sound has nothing for ReleaseSound to delete.
    m_nSource = sound->GetSource();
}

CSound* CVoice::GetSound() const { return m_pSound != nullptr ? m_pSound->GetOwner() : nullptr; }

int CVoice::GetChannel() const { return m_pSound != nullptr ? m_pSound->GetChannel() : m_nChannel; }

int CVoice::GetPriority() const { return m_pSound != nullptr ? m_pSound->GetPriority() : m_nPriority; }

int CVoice::GetLooping() const { return m_pSound != nullptr ? m_pSound->GetLooping() : 0; }

int CVoice::IsSoundPlaying(unsigned char keep) const {
    if (m_pSound != nullptr) return m_pSound->IsSoundPlaying(keep);
    return CSoundImp::IsSourcePlaying(static_cast<int>(m_nSource));
}

int CVoice::ResetVolume() { return m_pSound != nullptr ? m_pSound->ResetVolume() : 0; }

int CVoice::Stop() {
    if (m_pSound != nullptr) return m_pSound->Stop(), 1;
    CSoundImp::StopSource(static_cast<int>(m_nSource));
    if (CSoundMixerImp* mixer = CSoundImp::Mixer()) mixer->UpdateSoundList();
    return 1;
}

void CVoice::ReleaseSound() {
    if (m_pSound != nullptr) {
        m_pSound->ReleaseSound();
    } else if (m_nBuffer != 0 && m_nSource != 0) {
        CSoundImp::ReleaseSound(static_cast<int>(m_nSource), static_cast<int>(m_nBuffer));
        // Zeroing both numbers makes a second release, such as the destructor's after an explicit
        // call, skip the deletion.
        m_nBuffer = 0;
        m_nSource = 0;
    }
    if (m_bDuckingOthers) {
        // Cleared before the mixer call, so the count is given back once.
        m_bDuckingOthers = false;
        if (CSoundMixerImp* mixer = CSoundImp::Mixer()) mixer->DuckAllSounds(0);
    }
}
