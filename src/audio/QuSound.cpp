#include "audio/QuSound.h"

#include "app/Quorin.h"
#include "audio/QuSoundMixer.h"

namespace {

CSoundMixer* ApplicationMixer() { return g_pQuorin != nullptr ? g_pQuorin->m_pSoundMixer : nullptr; }

} // namespace

CSound::CSound()
    : m_nPitchVariance(0), m_nVolumeVariance(0), m_bLooping(0), m_nSettings{0, 0, 0}, m_nRange(RANGE_EVERYWHERE),
      m_bFireForget(0), m_nChannel(0), m_nArea(0), m_nVoice(0) {}

CSound::CSound(const CResRef& name, int looping, int setting1, int setting2, int range, int setting3) : CSound() {
    m_bLooping = looping;
    m_nSettings[0] = setting1;
    m_nSettings[1] = setting2;
    m_nSettings[2] = setting3;
    m_nRange = range;
    SetResRef(name, 1, 1);
}

CSound::~CSound() { Stop(); }

CSound::CSound(const CSound& other)
    : CResHelper<CRes, 4>(other), m_nPitchVariance(other.m_nPitchVariance), m_nVolumeVariance(other.m_nVolumeVariance),
      m_bLooping(other.m_bLooping), m_nSettings{other.m_nSettings[0], other.m_nSettings[1], other.m_nSettings[2]},
      m_nRange(other.m_nRange), m_bFireForget(other.m_bFireForget), m_nVolume(other.m_nVolume),
      m_nPriority(other.m_nPriority), m_nChannel(other.m_nChannel), m_nArea(other.m_nArea), m_nVoice(0) {}

CSound& CSound::operator=(const CSound& other) {
    if (this == &other) return *this;
    Stop();
    CResHelper<CRes, 4>::operator=(other);
    m_nPitchVariance = other.m_nPitchVariance;
    m_nVolumeVariance = other.m_nVolumeVariance;
    m_bLooping = other.m_bLooping;
    for (int i = 0; i < 3; ++i)
        m_nSettings[i] = other.m_nSettings[i];
    m_nRange = other.m_nRange;
    m_bFireForget = other.m_bFireForget;
    m_nVolume = other.m_nVolume;
    m_nPriority = other.m_nPriority;
    m_nChannel = other.m_nChannel;
    m_nArea = other.m_nArea;
    return *this;
}

int CSound::Play(int /*replay*/) { return Start(false, 0, 0, 0); }

int CSound::Play(int x, int y, int z, int /*replay*/) { return Start(true, x, y, z); }

int CSound::Start(bool positioned, int x, int y, int z) {
    CSoundMixer* mixer = ApplicationMixer();
    if (mixer == nullptr || GetRes() == nullptr) return 0;
    // Playing again replaces the voice this sound holds.
    Stop();
    CSoundVoice settings{0, GetResRef(), m_nChannel, m_nArea, m_bFireForget != 0};
    settings.m_bPositioned = positioned;
    settings.m_nX = x;
    settings.m_nY = y;
    settings.m_nZ = z;
    settings.m_nRange = m_nRange;
    settings.m_nPriority = m_nPriority;
    settings.m_nVolume = m_nVolume;
    settings.m_bLooping = m_bLooping != 0;
    const uint32_t voice = mixer->AddVoice(settings);
    if (voice == 0) return 0;
    if (!m_bFireForget) m_nVoice = voice;
    return 1;
}

void CSound::Stop() {
    if (m_nVoice == 0) return;
    if (CSoundMixer* mixer = ApplicationMixer()) mixer->StopVoice(m_nVoice);
    m_nVoice = 0;
}

bool CSound::IsSoundPlaying() const {
    CSoundMixer* mixer = ApplicationMixer();
    if (m_nVoice == 0 || mixer == nullptr) return false;
    const CSoundVoice* voice = mixer->FindVoice(m_nVoice);
    return voice != nullptr && CSoundMixer::IsVoicePlaying(*voice);
}
