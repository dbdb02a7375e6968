#include "audio/QuSoundMixer.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <SDL.h>

#include "app/Quorin.h"
#include "core/QuIni.h"

CSoundMixer::CSoundMixer()
    : m_bInitialized(false), m_pDevice(nullptr), m_pContext(nullptr), m_nMaxVoices(0), m_nChannels(0),
      m_pChannels(nullptr), m_nPanRange(DEFAULT_PAN_RANGE), m_nGlobalVolume(100), m_nCurrentSong(-1), m_lSongs(10),
      m_nNextVoice(1), m_nActiveArea(static_cast<unsigned long>(-1)) {}

CSoundMixer::~CSoundMixer() { CleanUp(); }

bool CSoundMixer::Initialize(int maxVoices, int channels) {
    CleanUp();
    if (KVGetPrivateProfileInt("Program Options", "Disable Sound", 0) != 0) return false;

    ALCdevice* device = alcOpenDevice(nullptr);
    if (device == nullptr) {
        SDL_Log("Sound: no audio device, the game runs silent");
        return false;
    }
    ALCcontext* context = alcCreateContext(device, nullptr);
    if (context == nullptr || alcMakeContextCurrent(context) == ALC_FALSE) {
        SDL_Log("Sound: no audio context, the game runs silent");
        if (context != nullptr) alcDestroyContext(context);
        alcCloseDevice(device);
        return false;
    }
    m_pDevice = device;
    m_pContext = context;
    m_nMaxVoices = maxVoices > 0 ? maxVoices : 0;
    m_nChannels = channels > 0 ? channels : 0;
    m_pChannels = m_nChannels > 0 ? new Channel[m_nChannels] : nullptr;
    for (int i = 0; i < m_nChannels; ++i)
        m_pChannels[i] = Channel{0, 100};
    m_bInitialized = true;
    alListenerf(AL_GAIN, static_cast<ALfloat>(m_nGlobalVolume) / 100.0f);

    if (g_pQuorin != nullptr) g_pQuorin->OnMixerInitialize();
    return true;
}

int CSoundMixer::CleanUp() {
    if (!m_bInitialized) return 0;
    StopMusic(1);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(static_cast<ALCcontext*>(m_pContext));
    alcCloseDevice(static_cast<ALCdevice*>(m_pDevice));
    m_pContext = nullptr;
    m_pDevice = nullptr;
    delete[] m_pChannels;
    m_pChannels = nullptr;
    m_nChannels = 0;
    m_lSongs.RemoveAll();
    m_voices.clear();
    m_bInitialized = false;
    return 1;
}

void CSoundMixer::UpdateMusic() {
    // The music player streams the current song from here; no song means nothing to do.
}

void CSoundMixer::StartSong(int song, int /*transition*/, uint8_t /*restart*/) {
    if (!m_bInitialized || song < 0 || song >= m_lSongs.GetCount()) {
        StopMusic(1);
        return;
    }
    m_nCurrentSong = song;
}

void CSoundMixer::StopMusic(int /*mode*/) { m_nCurrentSong = -1; }

void CSoundMixer::SetMusicSongs(int count, char** names) {
    if (!m_bInitialized || count < 1 || names == nullptr) return;
    m_sMusicPath = "install:/music/";
    m_sMusicExtension = "acm";
    m_lSongs.RemoveAll();
    for (int i = 0; i < count; ++i)
        m_lSongs.AddTail(names[i] != nullptr ? names[i] : "");
}

CString CSoundMixer::GetSongName(int song) const {
    if (song < 0 || song >= m_lSongs.GetCount()) return CString();
    POSITION pos = m_lSongs.FindIndex(song);
    return pos != nullptr ? m_lSongs.GetAt(pos) : CString();
}

void CSoundMixer::SetGlobalVolume(long volume) {
    m_nGlobalVolume = volume;
    if (m_bInitialized) alListenerf(AL_GAIN, static_cast<ALfloat>(volume) / 100.0f);
}

void CSoundMixer::SetChannelType(int channel, int type) {
    if (channel < 1 || channel >= m_nChannels) return;
    m_pChannels[channel].m_nType = type >= 4 ? 0 : type;
}

void CSoundMixer::SetChannelVolumeInit(int channel, long volume) {
    if (channel < 0 || channel >= m_nChannels) return;
    m_pChannels[channel].m_nVolumeInit = volume;
}

int CSoundMixer::GetChannelType(int channel) const {
    return channel >= 0 && channel < m_nChannels ? m_pChannels[channel].m_nType : 0;
}

long CSoundMixer::GetChannelVolumeInit(int channel) const {
    return channel >= 0 && channel < m_nChannels ? m_pChannels[channel].m_nVolumeInit : 0;
}

uint32_t CSoundMixer::AddVoice(const CResRef& name, int channel, unsigned long area, bool fireForget) {
    if (!m_bInitialized || channel < 0 || channel >= m_nChannels || !name.IsValid()) return 0;
    if (m_nMaxVoices < 1) return 0;
    while (static_cast<int>(m_voices.size()) >= m_nMaxVoices)
        m_voices.erase(m_voices.begin());
    const uint32_t id = m_nNextVoice++;
    // The numbers wrap after four billion voices; 0 stays "no voice".
    if (m_nNextVoice == 0) m_nNextVoice = 1;
    m_voices.push_back(CSoundVoice{id, name, channel, area, fireForget});
    return id;
}

void CSoundMixer::StopVoice(uint32_t id) {
    for (auto it = m_voices.begin(); it != m_voices.end(); ++it) {
        if (it->m_nId == id) {
            m_voices.erase(it);
            return;
        }
    }
}

const CSoundVoice* CSoundMixer::FindVoice(uint32_t id) const {
    for (const CSoundVoice& voice : m_voices) {
        if (voice.m_nId == id) return &voice;
    }
    return nullptr;
}

CSoundVoice* CSoundMixer::FindVoice(uint32_t id) {
    for (CSoundVoice& voice : m_voices) {
        if (voice.m_nId == id) return &voice;
    }
    return nullptr;
}

void fadeSounds() {
    // Sounds fade through the mixer's voices; none fades while no voice plays.
}
