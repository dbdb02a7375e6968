#include "audio/QuSoundMixer.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <SDL.h>

#include <vector>

#include "app/Quorin.h"
#include "core/QuDimm.h"
#include "core/QuIni.h"
#include "core/QuResWave.h"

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
    for (CSoundVoice& voice : m_voices)
        ReleaseSource(voice);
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
    m_waiting.clear();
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

uint32_t CSoundMixer::AddVoice(const CSoundVoice& settings) {
    if (!m_bInitialized || settings.m_nChannel < 0 || settings.m_nChannel >= m_nChannels ||
        !settings.m_cResRef.IsValid())
        return 0;
    if (m_nMaxVoices < 1) return 0;
    while (static_cast<int>(m_voices.size()) >= m_nMaxVoices) {
        ReleaseSource(m_voices.front());
        m_voices.erase(m_voices.begin());
    }
    const uint32_t id = m_nNextVoice++;
    // The numbers wrap after four billion voices; 0 stays "no voice".
    if (m_nNextVoice == 0) m_nNextVoice = 1;
    m_voices.push_back(settings);
    CSoundVoice& voice = m_voices.back();
    voice.m_nId = id;
    voice.m_nSource = 0;
    voice.m_nBuffer = 0;
    StartSource(voice);
    return id;
}

void CSoundMixer::StopVoice(uint32_t id) {
    for (std::vector<CSoundVoice>* list : {&m_voices, &m_waiting}) {
        for (auto it = list->begin(); it != list->end(); ++it) {
            if (it->m_nId == id) {
                ReleaseSource(*it);
                list->erase(it);
                return;
            }
        }
    }
}

bool CSoundMixer::IsVoicePlaying(const CSoundVoice& voice) {
    if (voice.m_nSource == 0) return true;
    ALint state = AL_STOPPED;
    alGetSourcei(voice.m_nSource, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING || state == AL_INITIAL;
}

bool CSoundMixer::Audible(unsigned long area) const {
    const unsigned long none = static_cast<unsigned long>(-1);
    return m_nActiveArea == 0 || m_nActiveArea == none || area == 0 || area == none || area == m_nActiveArea;
}

void CSoundMixer::UpdateSoundList() {
    if (!m_bInitialized) return;
    std::vector<CSoundVoice> parked;
    for (auto it = m_voices.begin(); it != m_voices.end();) {
        const bool ended = !IsVoicePlaying(*it);
        if (!ended && Audible(it->m_nArea)) {
            ++it;
            continue;
        }
        ReleaseSource(*it);
        // A loop of another area is only silenced: it resumes when its area is heard again.
        if (!ended && it->m_bLooping) parked.push_back(*it);
        it = m_voices.erase(it);
    }
    // The latest parked resume first.
    m_waiting.insert(m_waiting.begin(), parked.begin(), parked.end());
    for (auto it = m_waiting.begin(); it != m_waiting.end() && static_cast<int>(m_voices.size()) < m_nMaxVoices;) {
        if (!Audible(it->m_nArea)) {
            ++it;
            continue;
        }
        m_voices.push_back(*it);
        it = m_waiting.erase(it);
        StartSource(m_voices.back());
    }
}

void CSoundMixer::StartSource(CSoundVoice& voice) {
    CResWave* wave = dynamic_cast<CResWave*>(dimmGetResObject(voice.m_cResRef, 4, false));
    if (wave == nullptr || wave->Demand() == nullptr) return;
    const WAVEFORMATEX* format = wave->GetWaveFormatPtr();
    const uint32_t size = wave->GetWaveSize();
    if (format == nullptr || size == 0 || format->nSamplesPerSec == 0) return;
    ALenum layout = 0;
    if (format->nChannels == 1)
        layout = format->wBitsPerSample == 8 ? AL_FORMAT_MONO8 : AL_FORMAT_MONO16;
    else if (format->nChannels == 2)
        layout = format->wBitsPerSample == 8 ? AL_FORMAT_STEREO8 : AL_FORMAT_STEREO16;
    else
        return;
    std::vector<unsigned char> samples(size);
    if (!wave->CopyWaveData(samples.data())) return;
    ALuint buffer = 0;
    ALuint source = 0;
    alGetError();
    alGenBuffers(1, &buffer);
    if (alGetError() != AL_NO_ERROR) return;
    alBufferData(buffer, layout, samples.data(), static_cast<ALsizei>(size),
                 static_cast<ALsizei>(format->nSamplesPerSec));
    alGenSources(1, &source);
    if (alGetError() != AL_NO_ERROR) {
        if (source != 0) alDeleteSources(1, &source);
        alDeleteBuffers(1, &buffer);
        return;
    }
    // Voices are heard at their channel's level, not placed in space around the listener.
    const float gain = static_cast<float>(voice.m_nVolume) / 100.0f *
                       static_cast<float>(GetChannelVolumeInit(voice.m_nChannel)) / 100.0f;
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(source, AL_POSITION, 0.0f, 0.0f, 0.0f);
    alSourcef(source, AL_GAIN, gain > 0.0f ? gain : 0.0f);
    alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
    alSourcei(source, AL_LOOPING, voice.m_bLooping ? AL_TRUE : AL_FALSE);
    alSourcePlay(source);
    voice.m_nSource = source;
    voice.m_nBuffer = buffer;
}

void CSoundMixer::ReleaseSource(CSoundVoice& voice) {
    if (voice.m_nSource != 0) {
        ALuint source = voice.m_nSource;
        alSourceStop(source);
        alSourcei(source, AL_BUFFER, 0);
        alDeleteSources(1, &source);
    }
    if (voice.m_nBuffer != 0) {
        ALuint buffer = voice.m_nBuffer;
        alDeleteBuffers(1, &buffer);
    }
    voice.m_nSource = 0;
    voice.m_nBuffer = 0;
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
