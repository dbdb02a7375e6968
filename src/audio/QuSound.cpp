/*
 * Plays a wave through one OpenAL source and buffer per sound, with one mixer shared by all sounds
 * deciding who may be heard. A play applies the extension record, is sorted by channel type in
 * Dispatch and ends in ExclusivePlay, which reuses the source of a sound the mixer still lists or
 * else decodes the wave and creates buffer and source. Gain is built from the channel level, the
 * sound's own volume and, for sounds placed without a 3-D source, a volume from the distance to
 * the listener. The handle class owns one implementation object, and deleting that object stops
 * the sound or passes its source on.
 */
#include "audio/QuSound.h"

#include <AL/al.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "app/Quorin.h"
#include "audio/CSoundExtension.h"
#include "audio/QuSoundMixer.h"
#include "core/QuDimm.h"
#include "core/QuResWave.h"
#include "video/QuVideo.h"

CSoundMixer* CSoundImp::m_pMixer = nullptr;
int (*CSoundImp::m_pfnRandom)() = &std::rand;

namespace {

// The largest wave a sound decodes whole into one buffer at a play.
constexpr uint32_t PLAY_TIME_DIRECT_LIMIT = 4294966;

// The application's mixer, or the last one known when no application runs.
void TakeApplicationMixer() {
    if (g_pQuorin != nullptr) CSoundImp::m_pMixer = g_pQuorin->m_pSoundMixer;
}

// Whether the mixer lists the sound among its loops (from its play until its stop).
bool InLoopingList(const CSoundMixerImp* mixer, const CSoundImp* sound) {
    const std::list<CSoundImp*>& looping = mixer->GetLooping();
    return std::find(looping.begin(), looping.end(), sound) != looping.end();
}

// A range of zero or less means the screen height, but at least 768: a height of 600 gives 768,
// one of 1080 gives 1080.
int DefaultRange(int range) {
    if (range > 0) return range;
    return CVidMode::SCREENHEIGHT > 768 ? CVidMode::SCREENHEIGHT : 768;
}

} // namespace

CSoundMixerImp* CSoundImp::Mixer() { return m_pMixer != nullptr ? m_pMixer->GetImp() : nullptr; }

// No OpenAL object is made here; source and buffer stay 0 until a play needs them, and 0 is what
// the other methods test for "none held".
CSoundImp::CSoundImp(CSound* owner, int range, int channel, int looping, int priority)
    : m_pOwner(owner), m_bPositional(0), m_nDataSize(0), m_nFrequency(0), m_nFormat(0), m_nRange(DefaultRange(range)),
      m_nRangeVolume(0), m_nX(0), m_nY(0), m_nZ(0), m_nPan(0), m_nVolume(100), m_bBufferCreated(0), m_nChannel(channel),
      m_nPriority(priority), m_bLooping(looping), m_nPitchVariance(0), m_nVolumeVariance(0), m_b3DSource(0),
      m_nSource(0), m_nBuffer(0), m_bFireForget(0), m_nArea(0), m_dwExtensionFlags(0), m_bDuckingOthers(0) {}

void CSoundImp::SetResRef(const CResRef& name) { m_resource.SetResRef(name); }

// Null both when no resource is bound and when the bound one is not a wave. CopyData does not test
// for it, so ExclusivePlay must have done so first.
CResWave* CSoundImp::Wave() const { return dynamic_cast<CResWave*>(m_resource.GetRes()); }

// Takes over what is played and how, but nothing of a playback in progress: source, buffer, range
// volume and ducking flag stay behind. Two sounds therefore never release the same source, and a
// copy does not owe the mixer a duck count it never took.
void CSoundImp::CopySettings(const CSoundImp& other) {
    m_resource.SetResRef(other.GetResRef());
    m_bPositional = other.m_bPositional;
    m_nRange = other.m_nRange;
    m_nX = other.m_nX;
    m_nY = other.m_nY;
    m_nZ = other.m_nZ;
    m_nPan = other.m_nPan;
    m_nVolume = other.m_nVolume;
    m_nChannel = other.m_nChannel;
    m_nPriority = other.m_nPriority;
    m_bLooping = other.m_bLooping;
    m_nPitchVariance = other.m_nPitchVariance;
    m_nVolumeVariance = other.m_nVolumeVariance;
    m_bFireForget = other.m_bFireForget;
    m_nArea = other.m_nArea;
    m_dwExtensionFlags = other.m_dwExtensionFlags;
}

CSoundImp::~CSoundImp() {
    CSoundMixerImp* mixer = Mixer();
    // TransferBuffer is tried first because a fire-and-forget sound may outlast its object. When
    // it is refused, or the flag is not set, the sound is cut off and its source freed below.
    if (mixer != nullptr && mixer->GetMixerInitialized() && m_bFireForget && mixer->TransferBuffer(this)) {
        // The voice plays the source to its end and deletes it with the buffer.
        ForgetSource();
        mixer->RemoveWaiting(this);
        mixer->RemoveFromLoopingList(this);
        return;
    }
    if (mixer != nullptr) {
        mixer->RemoveFromLoopingList(this);
        if (mixer->GetMixerInitialized()) {
            mixer->RemoveWaiting(this);
            mixer->RemoveFromQueues(this);
            if (m_nSource != 0) {
                alSourceStop(m_nSource);
                mixer->UpdateSoundList();
            }
            // A voice the tidy could not drop (a walk was running) must not outlive its sound.
            mixer->DropVoicesOf(this);
        }
    }
    ReleaseSound();
    // A count kept by a sound that is gone would leave every other sound ducked for good.
    GiveBackDuck();
}

int CSoundImp::SetChannel(int channel, unsigned long area) {
    CSoundMixerImp* mixer = Mixer();
    if (mixer == nullptr || !mixer->GetMixerInitialized()) return 0;
    m_nArea = area;
    const int channels = mixer->GetNumberSoundChannels();
    // A channel outside the mixer's limits falls back to the last one, the channel with the lowest
    // priority.
    if (channel < 0 || channel >= mixer->GetMaxChannels()) channel = channels - 1;
    if (m_bFireForget && mixer->GetChannelType(channel) == 1) {
        m_nChannel = channels - 1;
        m_nPriority = 0;
        return 0;
    }
    m_nChannel = channel;
    // Each channel has a band of 100 priorities, lower channel numbers ranking higher: with 20
    // channels, channel 3 gets 1600 and channel 19 gets 0.
    m_nPriority = (channels - channel - 1) * 100;
    return 1;
}

void CSoundImp::SetPriority(unsigned char priority) {
    CSoundMixerImp* mixer = Mixer();
    const int channels = mixer != nullptr ? mixer->GetNumberSoundChannels() : 0;
    // The fine priority is capped at 99 so that it cannot reach the next channel's band. With 20
    // channels, channel 3 and a priority of 150 give 1600 + 99 = 1699, just under the 1700 where
    // channel 2 begins.
    m_nPriority = (channels - m_nChannel - 1) * 100 + (priority < 99 ? priority : 99);
}

int CSoundImp::SetLoopingFlag(int on) {
    if ((on != 0 && on != 1) || m_bFireForget) return 0;
    m_bLooping = on;
    return 1;
}

int CSoundImp::SetFireForget(int on) {
    CSoundMixerImp* mixer = Mixer();
    if (mixer == nullptr || !mixer->GetMixerInitialized()) return 0;
    // Looping and fire-and-forget exclude each other, here and in SetLoopingFlag: a source left to
    // play to its end after its sound is gone must have an end. Turning the flag off is not
    // restricted by either condition.
    if (on != 0 && (m_bLooping || mixer->GetChannelType(m_nChannel) == 1)) return 0;
    m_bFireForget = on != 0 ? 1 : 0;
    return 1;
}

int CSoundImp::SetFrequency(unsigned frequency) {
    m_nFrequency = frequency;
    if (m_nBuffer == 0) return 0;
    if (!alIsBuffer(m_nBuffer)) std::puts("omg");
    return 1;
}

long CSoundImp::ChannelLevel() const {
    CSoundMixerImp* mixer = Mixer();
    return mixer != nullptr ? mixer->GetChannelVolume(m_nChannel, m_bDuckingOthers) : 0;
}

// Works in percentages until the last step. Channel level 75 and volume 55 give 41.25, cut to 41
// when truncate is set; a range volume of 50 makes that 20.5, and the gain is 0.205. Levels below
// zero become 0, since OpenAL rejects a negative gain.
void CSoundImp::ApplyGain(bool withRange, bool truncate) {
    if (m_nSource == 0) return;
    double level = static_cast<double>(ChannelLevel()) * m_nVolume / 100.0;
    if (truncate) level = static_cast<double>(static_cast<long>(level));
    if (withRange) level = level * m_nRangeVolume / 100.0;
    alSourcef(m_nSource, AL_GAIN, static_cast<ALfloat>(level > 0.0 ? level / 100.0 : 0.0));
}

int CSoundImp::SetVolume(long volume) {
    // Kept even without a mixer: sounds are set up before sound starts.
    m_nVolume = static_cast<int32_t>(volume);
    CSoundMixerImp* mixer = Mixer();
    if (mixer == nullptr || !mixer->GetMixerInitialized()) return 0;
    if (m_nSource != 0) {
        // Silence stops the source instead of letting it run on at gain 0. A loop stays in the
        // looping list, so the branch further down can start it again once no source is held and
        // the volume is back above zero.
        if (volume == 0 || mixer->GetChannelVolume(m_nChannel, 0) <= 0) {
            StopSourceAndTidy();
        } else {
            ApplyGain(m_bPositional != 0, true);
        }
    } else if (volume > 0 && mixer->GetChannelVolume(m_nChannel, 0) > 0 && m_bLooping && InLoopingList(mixer, this)) {
        // Only a loop that was played and not stopped starts again: setting up a loop's volume
        // before its first play must not start it.
        PlayWaiting();
    }
    return 1;
}

// Coordinates are refused until CreateBuffer has run once; before that they arrive with the
// positional Play. A 3-D source is moved directly, while for other sounds the mixer is asked to
// update, because their distance is part of the gain.
int CSoundImp::SetCoordinates(int x, int y, int z) {
    if (!m_bBufferCreated) return 0;
    m_nX = x;
    m_nY = y;
    m_nZ = z;
    if (m_bPositional && m_b3DSource) {
        if (m_nSource != 0 && GetSoundStatus() == AL_PLAYING) {
            alSource3f(m_nSource, AL_POSITION, static_cast<ALfloat>(x), static_cast<ALfloat>(y),
                       static_cast<ALfloat>(z));
        } else {
            GiveBackDuck();
        }
        return 1;
    }
    if (CSoundMixerImp* mixer = Mixer()) mixer->UpdateSoundPositions();
    return 1;
}

// Runs at each play, before the range volume is computed and the source is created, as both depend
// on it. A field without its flag keeps the value the sound already had.
void CSoundImp::ApplyExtension() {
    if (!GetResRef().IsValid()) return;
    const CString name = GetResRef().GetResRefStr();
    if (!dimmResourceExists(name, CSoundExtension::RESOURCE_TYPE)) return;
    CSoundExtensionFile file(GetResRef());
    std::unique_ptr<CSoundExtension> record = file.GetExtension();
    if (record == nullptr) return;
    // A range of zero or less becomes 1, with which RangeVolume gives 100 on the listener's very
    // point and 0 elsewhere.
    if (record->m_dwFlags & CSoundExtension::FLAG_RANGE) m_nRange = record->m_nRange <= 0 ? 1 : record->m_nRange;
    if (record->m_dwFlags & CSoundExtension::FLAG_PITCH_VARIANCE) m_nPitchVariance = record->m_nPitchVariance;
    if (record->m_dwFlags & CSoundExtension::FLAG_VOLUME_VARIANCE) m_nVolumeVariance = record->m_nVolumeVariance;
    if (record->m_dwFlags & CSoundExtension::FLAG_DUCK_OTHERS) TakeDuck();
    // Kept for CreateBuffer, which reads the never-3D flag from here.
    m_dwExtensionFlags = record->m_dwFlags;
}

void CSoundImp::TakeDuck() {
    // One count per sound: a replay of a sound that still ducks must not pile up counts that
    // nothing would give back.
    if (m_bDuckingOthers) return;
    m_bDuckingOthers = 1;
    if (CSoundMixerImp* mixer = Mixer()) mixer->DuckAllSounds(1);
}

// May be called wherever a sound is found to have ended, since without a count taken it does
// nothing. The flag is cleared before the mixer is told, so a call back into this sound would
// already see the new state.
void CSoundImp::GiveBackDuck() {
    if (!m_bDuckingOthers) return;
    m_bDuckingOthers = 0;
    if (CSoundMixerImp* mixer = Mixer()) mixer->DuckAllSounds(0);
}

int CSoundImp::Play(int restart) {
    CSoundMixerImp* mixer = Mixer();
    if (mixer == nullptr || !mixer->GetMixerInitialized()) return 0;
    // While no area is active every sound may play, as the tidy lets every waiting sound in.
    if (m_nArea != 0 && mixer->GetActiveArea() != 0 && m_nArea != mixer->GetActiveArea()) return 0;
    m_bPositional = 0;
    ApplyExtension();
    if (m_nChannel == 6 && g_pQuorin != nullptr && g_pQuorin->CutsceneModeActive()) TakeDuck();
    // Listed before Dispatch, so a loop that stays silent for now, for example because its channel
    // is at volume 0, is remembered and SetVolume can start it later.
    if (m_bLooping) mixer->AddToLoopingList(this);
    return Dispatch(restart);
}

// Full volume up to half the range, then a fall to 0 at the full range that is linear in the
// squared distance. With range 100, q is 2500 and m is 10000: distance 50 gives 100, distance 80
// gives (10000 - 6400) * 100 / 7500 = 48, distance 100 gives 0. A negative listener x counts as no
// listener and gives 0.
int CSoundImp::RangeVolume(int x, int y, int lx, int ly, int range) {
    if (lx < 0) return 0;
    // Squares in 64 bits: a range from an extension record may be far above 46340.
    const int64_t dx = static_cast<int64_t>(x) - lx;
    const int64_t dy = static_cast<int64_t>(y) - ly;
    const int64_t d2 = dx * dx + dy * dy;
    const int64_t r2 = static_cast<int64_t>(range) * range;
    const int64_t q = r2 >> 2;
    // Keeps m above q. With range 0 it makes m 1 instead of 0, so a listener on the very point
    // passes the first test and gets 100.
    const int64_t m = r2 > q + 1 ? r2 : q + 1;
    if (d2 >= m) return 0;
    if (d2 <= q) return 100;
    return static_cast<int>(static_cast<double>(m - d2) * 100.0 / static_cast<double>(m - q));
}

int CSoundImp::Play(int x, int y, int z, int restart) {
    CSoundMixerImp* mixer = Mixer();
    if (mixer == nullptr || !mixer->GetMixerInitialized()) return 0;
    // Stricter than the play without a position: the sound needs an area of its own, and that must
    // be the active one.
    if (m_nArea == 0 || m_nArea != mixer->GetActiveArea()) return 0;
    ApplyExtension();
    m_nX = x;
    m_nY = y;
    m_nZ = z;
    m_bPositional = 1;
    CPoint listener;
    int lz = 0;
    mixer->GetListenPosition(listener, lz);
    if (m_bLooping) mixer->AddToLoopingList(this);
    m_nRangeVolume = RangeVolume(x, y, listener.x, listener.y, m_nRange);
    // Too far away still counts as success. Nothing is decoded or started, but a loop has already
    // entered the looping list and its position is stored for PlayWaiting.
    if (m_nRangeVolume == 0) return 1;
    return Dispatch(restart);
}

// Type 2 drops the new sound while the channel is in use, type 3 clears the channel for it, and
// type 1 queues it unless a restart is asked for or the queue refuses it. Other types play at
// once. The mixer is not tested here because both Play methods have done so.
int CSoundImp::Dispatch(int restart) {
    CSoundMixerImp* mixer = Mixer();
    switch (mixer->GetChannelType(m_nChannel)) {
    case 2:
        if (mixer->IsChannelUsed(m_nChannel)) return 1;
        break;
    case 3:
        mixer->ClearChannel(m_nChannel);
        break;
    case 1:
        if (!restart && mixer->Enqueue(this)) {
            mixer->UpdateQueue();
            return 1;
        }
        break;
    default:
        break;
    }
    return ExclusivePlay(restart) != 0 ? 1 : 0;
}

// Repeats the last kind of play: m_bPositional tells whether the stored coordinates count. Restart
// is 0, so a source that is already playing is left alone.
int CSoundImp::PlayWaiting() {
    if (!m_bPositional) return Play(0);
    return Play(m_nX, m_nY, m_nZ, 0);
}

// Returns 0 only when the mixer is not ready, no resource is bound or the mixer grants no place.
// Sounds that are merely inaudible or undecodable return 1.
int CSoundImp::ExclusivePlay(int restart) {
    CSoundMixerImp* mixer = Mixer();
    if (mixer == nullptr || !mixer->GetMixerInitialized() || GetRes() == nullptr) return 0;
    if (m_nVolumeVariance > 0) {
        const int v = m_nVolumeVariance;
        // Maps a 15-bit random number to a change from -v to v - 1: with v = 10, 0 gives -10 and
        // 32767 gives 19 - 10 = 9. The sum is then held within 1 to 100, so variance alone never
        // silences a sound.
        const int64_t change = ((2 * static_cast<int64_t>(v) * (m_pfnRandom() & 32767)) >> 15) - v;
        int64_t volume = m_nVolume + change;
        m_nVolume = static_cast<int32_t>(volume < 1 ? 1 : (volume > 100 ? 100 : volume));
    } else if (m_nVolume <= 0) {
        return 1;
    }
    if (mixer->GetChannelVolume(m_nChannel, 0) <= 0) return 1;

    // A listed sound still has its decoded data, so only the gain is refreshed before it is
    // started again; a source that is playing is left undisturbed unless restart is set.
    if (mixer->SoundInList(this)) {
        if (m_nSource != 0 && GetSoundStatus() == AL_PLAYING && !restart) return 1;
        if (m_nSource == 0 || GetSoundStatus() != AL_PLAYING) GiveBackDuck();
        const bool withRange = m_bPositional != 0;
        ApplyGain(withRange, true);
    } else {
        // A resource that gives no data, or no wave, is not heard.
        if (GetRes()->Demand() == nullptr || Wave() == nullptr) return 1;
        // Asked before CopyData, so a sound that gets no place costs no decoding.
        if (!mixer->UpdateSoundList(m_nPriority)) return 0;
        if (!CopyData()) return 1;
        CreateBuffer();
        // No source could be had: the buffer just filled is freed, and the sound never enters the
        // mixer's list.
        if (m_nSource == 0) {
            ReleaseSound();
            return 1;
        }
        mixer->AddSound(this);
    }
    if (m_nPitchVariance > 0) m_pfnRandom();
    if (m_nSource == 0) return 1;
    alSourcei(m_nSource, AL_LOOPING, m_bLooping ? AL_TRUE : AL_FALSE);
    // On a source that is already playing, alSourcePlay begins again from the start, which is what
    // makes restart work.
    alSourcePlay(m_nSource);
    mixer->RemoveWaiting(this);
    return 1;
}

bool CSoundImp::CopyData() {
    CResWave* wave = Wave();
    const WAVEFORMATEX* format = wave->GetWaveFormatPtr();
    const uint32_t size = wave->GetWaveSize();
    // A format with no byte rate cannot be timed, and only mono and stereo can be played:
    // such a header is refused rather than played in some earlier buffer's format.
    if (format == nullptr || size == 0 || format->nAvgBytesPerSec == 0 || format->nSamplesPerSec == 0 ||
        (format->nChannels != 1 && format->nChannels != 2)) {
        SDL_Log("Sound %s: unplayable wave format", static_cast<const char*>(GetResRef().GetResRefStr()));
        return false;
    }
    std::vector<unsigned char> samples(size);
    if (!wave->CopyWaveData(samples.data())) return false;
    // Reading the error clears it, so the checks below see only errors raised by the calls in this
    // method.
    alGetError();
    // A buffer left from an earlier attempt that failed is filled again rather than replaced.
    if (m_nBuffer == 0) {
        ALuint buffer = 0;
        alGenBuffers(1, &buffer);
        if (alGetError() != AL_NO_ERROR) return false;
        m_nBuffer = buffer;
    } else if (!alIsBuffer(m_nBuffer)) {
        std::puts("omg");
    }
    m_nDataSize = size;
    const bool eight = format->wBitsPerSample == 8;
    if (format->nChannels == 2)
        m_nFormat = eight ? AL_FORMAT_STEREO8 : AL_FORMAT_STEREO16;
    else
        m_nFormat = eight ? AL_FORMAT_MONO8 : AL_FORMAT_MONO16;
    m_nFrequency = format->nSamplesPerSec;
    // A size that is no whole number of frames is cut to whole frames (OpenAL refuses it).
    const uint32_t frame = format->nChannels * (eight ? 1u : 2u);
    // A 16-bit stereo frame has 4 bytes, so 1003 bytes are uploaded as 1000, while m_nDataSize
    // keeps 1003. OpenAL copies the samples, so the vector may go when the method returns.
    alBufferData(m_nBuffer, static_cast<ALenum>(m_nFormat), samples.data(), static_cast<ALsizei>(size - size % frame),
                 static_cast<ALsizei>(m_nFrequency));
    if (alGetError() != AL_NO_ERROR) {
        SDL_Log("Sound %s: OpenAL refused its samples", static_cast<const char*>(GetResRef().GetResRefStr()));
        return false;
    }
    return true;
}

// Creates the source, not the buffer, which CopyData must have filled before. On failure m_nSource
// stays 0, and that is how ExclusivePlay learns of it.
void CSoundImp::CreateBuffer() {
    m_bBufferCreated = 1;
    const bool threeD = g_pQuorin != nullptr && g_pQuorin->GetEAXActive() && g_pQuorin->Is3DSound(m_nChannel) &&
                        !(m_dwExtensionFlags & CSoundExtension::FLAG_NEVER_3D);
    ALuint source = 0;
    alGetError();
    alGenSources(1, &source);
    if (alGetError() != AL_NO_ERROR) return;
    m_nSource = source;
    if (!threeD) {
        ApplyGain(m_bPositional != 0, true);
        // Pinned to the listener, the source gets no distance effect from OpenAL; the distance is
        // already in the gain.
        alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
        alSource3f(source, AL_POSITION, 0.0f, 0.0f, 0.0f);
    } else {
        m_b3DSource = 1;
        // Without the range volume, because OpenAL weakens a placed source by itself and the
        // distance would otherwise count twice.
        ApplyGain(false, true);
        if (m_bPositional) {
            alSourcei(source, AL_SOURCE_RELATIVE, AL_FALSE);
            alSource3f(source, AL_POSITION, static_cast<ALfloat>(m_nX), static_cast<ALfloat>(m_nY),
                       static_cast<ALfloat>(m_nZ));
        } else {
            m_b3DSource = 0;
            alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
            alSource3f(source, AL_POSITION, 0.0f, 0.0f, 0.0f);
        }
        alSource3f(source, AL_VELOCITY, 0.0f, 0.0f, 0.0f);
        // Under OpenAL's default distance model the gain is full up to 128 units and has halved at
        // 256.
        alSourcef(source, AL_REFERENCE_DISTANCE, 128.0f);
    }
    alSourcei(source, AL_BUFFER, static_cast<ALint>(m_nBuffer));
}

// The sound leaves the waiting list before the tidy runs, as the tidy could otherwise let it in
// again at once.
void CSoundImp::StopSourceAndTidy() {
    CSoundMixerImp* mixer = Mixer();
    if (mixer != nullptr) mixer->RemoveWaiting(this);
    if (m_nSource != 0) alSourceStop(m_nSource);
    if (mixer != nullptr) mixer->UpdateSoundList();
}

int CSoundImp::Stop() {
    CSoundMixerImp* mixer = Mixer();
    if (mixer == nullptr) return 0;
    // Done even when the mixer is not initialized, so that a stopped loop is not started again by
    // a later volume change. ExclusiveStop differs in just this: it leaves the loop listed, and
    // SetVolume may revive it.
    if (m_bLooping) mixer->RemoveFromLoopingList(this);
    if (!mixer->GetMixerInitialized()) return 0;
    mixer->RemoveWaiting(this);
    if (m_nSource == 0) return 0;
    StopSourceAndTidy();
    return 1;
}

int CSoundImp::ExclusiveStop() {
    CSoundMixerImp* mixer = Mixer();
    if (mixer == nullptr) return 0;
    mixer->RemoveWaiting(this);
    if (m_nSource == 0) return 0;
    StopSourceAndTidy();
    return 1;
}

int CSoundImp::GetSoundStatus() const {
    if (m_nSource == 0) return 0;
    ALint state = 0;
    alGetSourcei(m_nSource, AL_SOURCE_STATE, &state);
    return state;
}

// More than a query: when the sound turns out not to be playing, its duck count is given back,
// unless keep is set.
int CSoundImp::IsSoundPlaying(unsigned char keep) {
    if (GetSoundStatus() == AL_PLAYING) return 1;
    if (!keep) GiveBackDuck();
    return 0;
}

unsigned CSoundImp::GetPlayTime() {
    CResWave* wave = Wave();
    if (wave == nullptr || wave->Demand() == nullptr) return 0;
    const WAVEFORMATEX* format = wave->GetWaveFormatPtr();
    if (format == nullptr || format->nAvgBytesPerSec == 0) return 0;
    const uint32_t size = wave->GetWaveSize();
    const uint32_t rate = format->nAvgBytesPerSec;
    // Milliseconds. Up to the limit size * 1000 fits in 32 bits (4294966000 at most); above it the
    // division comes first and the result is in whole seconds: 5000000 bytes at 22050 a second
    // give 226000.
    return size <= PLAY_TIME_DIRECT_LIMIT ? size * 1000u / rate : (size / rate) * 1000u;
}

void CSoundImp::ReleaseSound() {
    ReleaseSound(static_cast<int>(m_nSource), static_cast<int>(m_nBuffer));
    m_nSource = 0;
    m_nBuffer = 0;
}

// The order matters: OpenAL refuses to delete a buffer that is still attached to a source, so the
// source is stopped and detached first. A zero name is skipped.
void CSoundImp::ReleaseSound(int source, int buffer) {
    ALuint s = static_cast<ALuint>(source);
    ALuint b = static_cast<ALuint>(buffer);
    if (s != 0) {
        alSourceStop(s);
        alSourcei(s, AL_BUFFER, 0);
    }
    if (b != 0) alDeleteBuffers(1, &b);
    if (s != 0) alDeleteSources(1, &s);
}

void CSoundImp::StopSource(int source) {
    if (source != 0) alSourceStop(static_cast<ALuint>(source));
}

int CSoundImp::IsSourcePlaying(int source) {
    if (source == 0) return 0;
    ALint state = 0;
    alGetSourcei(static_cast<ALuint>(source), AL_SOURCE_STATE, &state);
    // A source that was created but not yet started counts as playing, so it is not mistaken for
    // one that has finished.
    return state == AL_INITIAL || state == AL_PLAYING ? 1 : 0;
}

int CSoundImp::ResetVolume() {
    CSoundMixerImp* mixer = Mixer();
    if (mixer == nullptr || !mixer->GetMixerInitialized()) return 0;
    const long level = mixer->GetChannelVolume(m_nChannel, m_bDuckingOthers);
    if (m_nSource != 0) {
        if (m_nVolume == 0 || level <= 0) {
            StopSourceAndTidy();
            return 1;
        }
        // Neither kind needs a range volume here: one has no position, and for the other OpenAL
        // handles the distance. Level 80 and volume 50 give 4000 / 10000 = 0.4.
        if (!m_bPositional || m_b3DSource) {
            alSourcef(m_nSource, AL_GAIN, static_cast<ALfloat>(level * m_nVolume / 10000.0));
            return 1;
        }
        if (m_nArea == 0) return 0;
        CPoint listener;
        int lz = 0;
        mixer->GetListenPosition(listener, lz);
        if (listener.x < 0) {
            m_nRangeVolume = 0;
            StopSourceAndTidy();
            return 1;
        }
        const int rangeVolume = RangeVolume(m_nX, m_nY, listener.x, listener.y, m_nRange);
        if (rangeVolume == 0) {
            // The stop happens only on the step from audible to out of range; with the range
            // volume already at 0 nothing is repeated.
            if (m_nRangeVolume != 0) {
                m_nRangeVolume = 0;
                StopSourceAndTidy();
            }
            return 1;
        }
        m_nRangeVolume = rangeVolume;
        alSourcef(m_nSource, AL_GAIN, static_cast<ALfloat>(level * m_nVolume / 100.0 * rangeVolume / 100.0 / 100.0));
        return 1;
    }
    // Brings back a loop that holds no source. A positional one has its distance worked out again
    // in Play and stays silent if it is still too far away.
    if (m_nVolume > 0 && level > 0 && m_bLooping) PlayWaiting();
    return 1;
}

// Moves ownership of source and buffer without interrupting playback. The receiver frees its own
// pair first, and this sound must forget the names afterwards, or its ReleaseSound would delete
// what the receiver is using. The receiver must be a different sound.
void CSoundImp::HandOverSource(CSoundImp& to) {
    to.ReleaseSound();
    to.m_nSource = m_nSource;
    to.m_nBuffer = m_nBuffer;
    to.m_nDataSize = m_nDataSize;
    to.m_nFrequency = m_nFrequency;
    to.m_nFormat = m_nFormat;
    to.m_b3DSource = m_b3DSource;
    to.m_bBufferCreated = 1;
    ForgetSource();
}

// --- The handle ------------------------------------------------------------------------------

CSound::CSound() : m_pImp(nullptr) {
    // The mixer pointer is shared, so each new handle refreshes it for all existing sounds too.
    TakeApplicationMixer();
    m_pImp = new CSoundImp(this);
}

CSound::CSound(const CResRef& name, int range, int channel, int looping, int priority, int /*unused*/)
    : m_pImp(nullptr) {
    TakeApplicationMixer();
    m_pImp = new CSoundImp(this, range, channel, looping, priority);
    m_pImp->SetResRef(name);
}

CSound::~CSound() { delete m_pImp; }

// The copy starts silent, even when the original is playing.
CSound::CSound(const CSound& other) : CSound() { m_pImp->CopySettings(*other.m_pImp); }

CSound& CSound::operator=(const CSound& other) {
    // Without this test the delete below would destroy the very settings about to be copied.
    if (this == &other) return *this;
    // The sound becomes another one: whatever this one played is stopped as at destruction.
    delete m_pImp;
    m_pImp = new CSoundImp(this);
    m_pImp->CopySettings(*other.m_pImp);
    return *this;
}

// The implementation object keeps its address, so pointers the mixer holds to it stay valid and a
// playing sound goes on; only its owner changes.
CSound::CSound(CSound&& other) noexcept : m_pImp(other.m_pImp) {
    m_pImp->SetOwner(this);
    // The emptied handle gets a fresh object, since the methods here use m_pImp without a null
    // test. As the move is noexcept, a failed allocation ends the program.
    other.m_pImp = new CSoundImp(&other);
}

CSound& CSound::operator=(CSound&& other) noexcept {
    if (this == &other) return *this;
    delete m_pImp;
    m_pImp = other.m_pImp;
    m_pImp->SetOwner(this);
    other.m_pImp = new CSoundImp(&other);
    return *this;
}
