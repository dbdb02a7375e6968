/*
 * Shares a limited number of voices among the sounds and scales what they play by channel, ducking
 * and area. UpdateSoundList(priority) makes room for a new sound and AddSound gives it a voice;
 * the plain UpdateSoundList drops finished voices and resumes sounds from the waiting list, where
 * loops go when they lose their voice. Calls into a sound or voice can come back into the mixer
 * and change its lists, so walks set a flag against re-entry, or go over a copy and check that
 * each entry is still held. Music runs beside this through its own library, with a stored position
 * for each song.
 */
#include "audio/QuSoundMixer.h"

#include <AL/al.h>

#include <algorithm>
#include <cmath>

#include "app/Quorin.h"
#include "audio/QuSound.h"
#include "audio/QuVoice.h"
#include "audio/mdebug.h"
#include "audio/music.h"
#include "core/QuIni.h"

namespace {

// A null attribute list makes alcCreateContext use the device's defaults.
ALCdevice* OpenDefaultDevice(const ALCint** attributes) {
    *attributes = nullptr;
    return alcOpenDevice(nullptr);
}

// Compares addresses and never looks inside the item, so it can be asked about an object that was
// deleted earlier in the same walk.
template <class T> bool Contains(const std::list<T*>& list, const T* item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

} // namespace

// Read only when Initialize has to open a device; changing it does not affect a mixer whose device
// is already open.
ALCdevice* (*CSoundMixerImp::m_pfnOpenDevice)(const ALCint** attributes) = &OpenDefaultDevice;

// --- Channels --------------------------------------------------------------------------------

long CSoundChannel::GetVolume(bool ducker) {
    // After ducking ends the level is still above 0 and UpdateSoundChannels counts it down, so the
    // volume climbs back in steps: volume 80 with level 10 left gives 80 x 90 / 100 = 72.
    if (!m_bDucked) return m_nVolume * (100 - m_nDuckLevel) / 100;
    // The sound that causes the ducking is itself heard at the full channel volume.
    if (ducker) {
        m_nDuckLevel = 0;
        return m_nVolume;
    }
    // Remembers where the climb back starts once m_bDucked is cleared.
    m_nDuckLevel = CSoundMixerImp::DUCKING_PERCENTAGE;
    return static_cast<long>(std::floor(static_cast<double>(m_nVolume) * 0.75));
}

void CSoundChannel::SetVolume(long volume) {
    // The setting is kept as given, while the volume in use is scaled by the channel's base:
    // setting 50 on a base of 80 gives 40. Clearing the level ends a climb still under way.
    m_nVolumeSetting = volume;
    m_nVolume = volume * m_nVolumeInit / 100;
    m_nDuckLevel = 0;
}

namespace {

// Every music file is decoded.
int EveryFileDecoded(char*) { return 1; }
void DiscardDebug(const char*) {}

} // namespace

// --- Life cycle ------------------------------------------------------------------------------

CSoundMixerImp::CSoundMixerImp() : m_lSongs(10) {
    // The bound is inclusive, so the table needs SQRT_TABLE_SIZE + 1 entries. Roots are cut to
    // whole numbers: entry 10 holds 3.
    for (int i = 0; i <= SQRT_TABLE_SIZE; ++i)
        m_sqrtTable[i] = static_cast<uint8_t>(std::sqrt(static_cast<double>(i)));
}

CSoundMixerImp::~CSoundMixerImp() { CleanUp(); }

int CSoundMixerImp::Initialize(int maxVoices, int channels) {
    m_nChannels = -1;
    m_nMaxVoices = maxVoices;
    m_nPanRange = 1;
    m_bPositionWalk = 0;
    m_bVoiceWalk = 0;
    m_bQueueWalk = 0;
    m_nActiveArea = 0;
    // Made before any early return below, so channel volumes can be set and read even when sound
    // is disabled or no device opens.
    InitializeChannels(channels);
    if (KVGetPrivateProfileInt("Program Options", "Disable Sound", 0) != 0) return 0;
    // A repeated Initialize keeps the device and context it already has.
    if (m_pDevice == nullptr) {
        const ALCint* attributes = nullptr;
        m_pDevice = m_pfnOpenDevice(&attributes);
        if (m_pDevice == nullptr) return 0;
        m_pContext = alcCreateContext(m_pDevice, attributes);
        if (m_pContext != nullptr) alcMakeContextCurrent(m_pContext);
    }
    if (m_pContext == nullptr) return 0;
    m_bInitialized = 1;
    // Music streams through the sound library, which needs the context made current above.
    if (soundInit(4, 0x8000, 22050) == 0) {
        // Music is optional: when soundInit fails, the mixer still counts as initialised and plays
        // sounds, and the music methods refuse through m_bMusicInitialized.
        musicInit(EveryFileDecoded);
        musicSetDebugFunc(DiscardDebug);
        m_bMusicInitialized = 1;
    }
    if (g_pQuorin != nullptr) g_pQuorin->OnMixerInitialize();
    m_nEnvironmentValue = 0;
    alListener3f(AL_POSITION, 0.0f, 0.0f, 0.0f);
    alListener3f(AL_VELOCITY, 0.0f, 0.0f, 0.0f);
    const ALfloat orientation[6] = {0.0f, 0.0f, -1.0f, 0.0f, 1.0f, 0.0f};
    alListenerfv(AL_ORIENTATION, orientation);
    // Applies a global volume that was set before there was a context; 100 is gain 1.0.
    alListenerf(AL_GAIN, static_cast<ALfloat>(m_nGlobalVolume) / 100.0f);
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    return 1;
}

// Empties all three lists, deleting the voices and releasing the sounds' sources. Refused with 0
// while a walk is running, since that walk still counts on the lists.
int CSoundMixerImp::ReleaseAll() {
    if (m_bPositionWalk || m_bVoiceWalk) return 0;
    m_nEnvironmentValue = 0;
    m_bPositionWalk = 1;
    // Keeps UpdateSoundList from starting waiting sounds while the releases below run.
    m_bVoiceWalk = 1;
    while (!m_voices.empty()) {
        CVoice* voice = m_voices.front();
        // Taken off the list before it is deleted, so nothing called from the voice's destructor
        // can find it there.
        m_voices.pop_front();
        delete voice;
    }
    while (!m_waiting.empty()) {
        CSoundImp* sound = m_waiting.front();
        m_waiting.pop_front();
        sound->ReleaseSound();
    }
    while (!m_looping.empty()) {
        CSoundImp* sound = m_looping.front();
        m_looping.pop_front();
        sound->ReleaseSound();
    }
    m_bVoiceWalk = 0;
    return 1;
}

void CSoundMixerImp::CleanUp() {
    // With -1 every channel record is deleted and none is made, so GetChannel returns null from
    // here on.
    InitializeChannels(-1);
    // Music closes first, while the OpenAL context it streams through still exists.
    if (m_bMusicInitialized) {
        m_bMusicInitialized = 0;
        musicClose();
        soundClose();
        m_lSongs.RemoveAll();
        m_nCurrentSong = -1;
        m_nQuietLevel = 0;
    }
    // Sources and buffers have to go before their context is destroyed below.
    ReleaseAll();
    m_bInitialized = 0;
    if (m_pContext != nullptr || m_pDevice != nullptr) {
        // A context must not be current when it is destroyed, and the device can be closed only
        // after its contexts are gone.
        alcMakeContextCurrent(nullptr);
        if (m_pContext != nullptr) alcDestroyContext(m_pContext);
        if (m_pDevice != nullptr) alcCloseDevice(m_pDevice);
    }
    m_pContext = nullptr;
    m_pDevice = nullptr;
}

// Replaces every channel record, losing volumes, types and queues. The bound is inclusive: n = 4
// makes five records, 0 to 4.
void CSoundMixerImp::InitializeChannels(int n) {
    for (CSoundChannel* channel : m_channels)
        delete channel;
    m_channels.clear();
    m_nChannels = n;
    for (int i = 0; i <= n; ++i)
        m_channels.push_back(new CSoundChannel(100, 0));
}

// The application's count wins over the mixer's own, which serves only when there is no
// application object.
int CSoundMixerImp::GetNumberSoundChannels() const {
    return g_pQuorin != nullptr ? g_pQuorin->GetNumberSoundChannels() : m_nChannels;
}

// Returns null for a number outside 0..m_nChannels, the upper end included; callers rely on this
// as their range check.
CSoundChannel* CSoundMixerImp::GetChannel(int channel) const {
    return channel >= 0 && channel <= m_nChannels ? m_channels[static_cast<size_t>(channel)] : nullptr;
}

int CSoundMixerImp::GetChannelType(int channel) const {
    CSoundChannel* record = GetChannel(channel);
    return m_bInitialized && record != nullptr ? static_cast<int>(record->m_nType) : 0;
}

void CSoundMixerImp::SetChannelType(int channel, int type) {
    // Channel 0 keeps its type whatever is asked; on the others a type outside 0..3 is stored as
    // 0.
    if (channel < 1) return;
    if (CSoundChannel* record = GetChannel(channel)) record->m_nType = type >= 4 || type < 0 ? 0 : type;
}

long CSoundMixerImp::GetChannelVolume(int channel, unsigned char ducker) {
    CSoundChannel* record = GetChannel(channel);
    return record != nullptr ? record->GetVolume(ducker != 0) : 0;
}

long CSoundMixerImp::GetChannelVolumeInit(int channel) const {
    CSoundChannel* record = GetChannel(channel);
    return record != nullptr ? record->m_nVolumeInit : 0;
}

void CSoundMixerImp::SetChannelVolume(int channel, long volume) {
    CSoundChannel* record = GetChannel(channel);
    if (record == nullptr) return;
    record->SetVolume(volume < 0 ? 0 : (volume > 100 ? 100 : volume));
    // Re-evaluating may stop a sound, which drops its voice: walk a copy and skip what is gone.
    const std::vector<CVoice*> voices(m_voices.begin(), m_voices.end());
    for (CVoice* voice : voices) {
        if (HoldsVoice(voice) && voice->GetChannel() == channel) voice->ResetVolume();
    }
}

void CSoundMixerImp::SetChannelVolumeInit(int channel, long volume) {
    CSoundChannel* record = GetChannel(channel);
    if (record == nullptr) return;
    // A volume outside 0..100 leaves the base alone, though the duck level is still cleared. A new
    // base is heard from the next SetVolume, which is where it is multiplied in.
    if (volume >= 0 && volume <= 100) record->m_nVolumeInit = volume;
    record->m_nDuckLevel = 0;
}

// Counts voices that are really playing: one that has finished but has not been tidied away is
// left out.
int CSoundMixerImp::NumOnChannel(int channel) {
    int count = 0;
    const std::vector<CVoice*> voices(m_voices.begin(), m_voices.end());
    for (CVoice* voice : voices) {
        if (HoldsVoice(voice) && voice->GetChannel() == channel && voice->IsSoundPlaying(0)) ++count;
    }
    return count;
}

int CSoundMixerImp::IsChannelUsed(int channel) { return NumOnChannel(channel) > 0 ? 1 : 0; }

void CSoundMixerImp::ClearChannel(int channel) {
    // RemoveVoice changes m_voices, so the walk needs a copy.
    const std::vector<CVoice*> voices(m_voices.begin(), m_voices.end());
    for (CVoice* voice : voices) {
        if (HoldsVoice(voice) && voice->GetChannel() == channel) RemoveVoice(voice);
    }
}

// One step of the climb back after ducking: each call lowers the level by 1, so a level of 20
// needs 20 calls. It sets no gains; a sound gets the new level when it next asks for its channel's
// volume.
void CSoundMixerImp::UpdateSoundChannels() {
    for (int i = 0; i < m_nChannels; ++i) {
        CSoundChannel* record = m_channels[static_cast<size_t>(i)];
        if (!record->m_bDucked && record->m_nDuckLevel > 0) --record->m_nDuckLevel;
    }
}

// --- Voices ----------------------------------------------------------------------------------

bool CSoundMixerImp::HoldsVoice(const CVoice* voice) const { return Contains(m_voices, voice); }

// Unlinks first, so that anything the destructor calls no longer finds the voice. Callers that
// still need its sound must fetch it before this call.
void CSoundMixerImp::RemoveVoice(CVoice* voice) {
    m_voices.remove(voice);
    delete voice;
}

void CSoundMixerImp::DropVoicesOf(CSoundImp* sound) {
    const std::vector<CVoice*> voices(m_voices.begin(), m_voices.end());
    for (CVoice* voice : voices) {
        if (HoldsVoice(voice) && voice->GetSoundImp() == sound) RemoveVoice(voice);
    }
}

void CSoundMixerImp::SetMaxVoices(int voices) {
    // At least one voice is kept. The tidy then takes surplus voices away at once when the limit
    // has dropped.
    m_nMaxVoices = voices < 1 ? 1 : voices;
    UpdateSoundList();
}

// Does not check the limit, so room has to be made with UpdateSoundList(priority) first. New
// voices go to the front, which is why walks from the front meet the newest first.
void CSoundMixerImp::AddSound(CSoundImp* sound) {
    if (!m_bInitialized) return;
    CVoice* voice = new CVoice();
    voice->SetSoundImp(sound);
    m_voices.push_front(voice);
}

// More than a query: it can also move a playing source from one sound to another. It returns 1
// when the sound has a voice or its wave is already heard through a shared one.
int CSoundMixerImp::SoundInList(CSoundImp* sound) {
    for (CVoice* voice : m_voices) {
        CSoundImp* held = voice->GetSoundImp();
        if (held == sound) return 1;
        // Only voices whose sound is on channel 16 or 17 are shared. A voice without a sound
        // belongs to one that has gone and is passed over.
        if (held == nullptr || (held->GetChannel() != 16 && held->GetChannel() != 17)) continue;
        if (held->GetResRef() != sound->GetResRef()) continue;
        // Two ambient sounds of one wave share a voice: the nearer one takes it over.
        if (held->GetRangeVolume() < sound->GetRangeVolume()) {
            // With range volumes 30 held and 70 new, the new sound takes the source; with 70 held
            // and 30 new, nothing moves and the new sound still counts as listed. The gain is
            // reset afterwards because it was set for the other sound's distance.
            held->HandOverSource(*sound);
            voice->SetSoundImp(sound);
            sound->ResetVolume();
        }
        return 1;
    }
    return 0;
}

CSoundImp* CSoundMixerImp::GetPlayingSound(CSoundImp* sound) {
    // Null asks for the newest voice's sound, which is itself null when that voice has outlived
    // its sound.
    if (sound == nullptr) return m_voices.empty() ? nullptr : m_voices.front()->GetSoundImp();
    for (CVoice* voice : m_voices) {
        if (voice->GetSoundImp() == sound) return sound;
    }
    return nullptr;
}

// Cuts a voice loose from its sound so that it can play on after the sound is gone. The voice
// notes the buffer and the duck state because it can no longer ask the sound for them. False when
// the sound has no voice.
bool CSoundMixerImp::TransferBuffer(CSoundImp* sound) {
    for (CVoice* voice : m_voices) {
        if (voice->GetSoundImp() != sound) continue;
        voice->SetSoundImp(nullptr);
        voice->SetBuffer(sound->GetBuffer());
        voice->SetDuckedOthers(sound->SoundDuckedOthers());
        return true;
    }
    return false;
}

// Area 0 on either side matches everything: with area 5 active, sounds of areas 5 and 0 pass and
// one of area 7 does not.
bool CSoundMixerImp::AreaActive(uint64_t area) const {
    return m_nActiveArea == 0 || area == 0 || area == m_nActiveArea;
}

// Only loops are kept for later; a one-shot sound that loses its voice is over. Removing the sound
// first keeps it in the list once and moves it to the front.
void CSoundMixerImp::ParkSound(CSoundImp* sound) {
    if (sound == nullptr || !sound->GetLooping()) return;
    m_waiting.remove(sound);
    m_waiting.push_front(sound);
}

void CSoundMixerImp::DropSilentVoices() {
    const std::vector<CVoice*> voices(m_voices.begin(), m_voices.end());
    for (CVoice* voice : voices) {
        if (!HoldsVoice(voice)) continue;
        // A voice that has fallen silent is dropped without parking, so a loop that was stopped
        // does not come back through the waiting list.
        if (!voice->IsSoundPlaying(1)) {
            RemoveVoice(voice);
            continue;
        }
        // Fetched before RemoveVoice deletes the voice. A voice without a sound has no area to
        // compare and plays on to its end.
        CSoundImp* sound = voice->GetSoundImp();
        if (sound != nullptr && m_nActiveArea != 0 && sound->GetArea() != 0 && sound->GetArea() != m_nActiveArea) {
            RemoveVoice(voice);
            ParkSound(sound);
        }
    }
}

void CSoundMixerImp::UpdateSoundList() {
    if (m_bVoiceWalk) return;
    m_bVoiceWalk = 1;
    // During a position walk nothing is dropped or reset; only waiting sounds may start.
    if (!m_bPositionWalk) {
        DropSilentVoices();
        // Surplus voices go from the front, newest first and regardless of priority: six voices
        // under a limit of four lose the two latest.
        while (static_cast<int>(m_voices.size()) > m_nMaxVoices && !m_voices.empty()) {
            CVoice* voice = m_voices.front();
            CSoundImp* sound = voice->GetSoundImp();
            RemoveVoice(voice);
            ParkSound(sound);
        }
        const std::vector<CSoundImp*> looping(m_looping.begin(), m_looping.end());
        for (CSoundImp* sound : looping) {
            if (Contains(m_looping, sound) && AreaActive(sound->GetArea())) sound->ResetVolume();
        }
    }
    // Copied only now, so that loops parked just above are among those tried.
    const std::vector<CSoundImp*> waiting(m_waiting.begin(), m_waiting.end());
    for (CSoundImp* sound : waiting) {
        if (static_cast<int>(m_voices.size()) >= m_nMaxVoices) break;
        if (!Contains(m_waiting, sound)) continue;
        if (AreaActive(sound->GetArea())) {
            sound->PlayWaiting();
        } else if (!sound->GetLooping()) {
            // A one-shot waiting for an area that is not active is given up, while a loop stays in
            // the list until its area is active again.
            m_waiting.remove(sound);
            sound->ReleaseSound();
        }
    }
    m_bVoiceWalk = 0;
}

// Tries to make room for one more sound of this priority and returns 1 when there is room. With
// the limit reached, voices of 50, 30 and 30 and a priority of 40, the first 30 in the list, the
// newer one, is dropped; at priority 30 nothing is lower and the result is 0.
int CSoundMixerImp::UpdateSoundList(int priority) {
    // Also called from inside a walk (a waiting sound resumed by the tidy): every walk works on
    // a copy of the list and skips voices dropped meanwhile, so this may drop voices too, and
    // leaves the guard as it found it.
    const int outer = m_bVoiceWalk;
    m_bVoiceWalk = 1;
    DropSilentVoices();
    CVoice* victim = nullptr;
    int lowest = priority;
    for (CVoice* voice : m_voices) {
        if (voice->GetPriority() < lowest) {
            lowest = voice->GetPriority();
            victim = voice;
        }
    }
    int result = 0;
    // The victim found above is used only when no voice is free.
    if (static_cast<int>(m_voices.size()) < m_nMaxVoices) {
        result = 1;
    } else if (victim != nullptr) {
        CSoundImp* sound = victim->GetSoundImp();
        RemoveVoice(victim);
        ParkSound(sound);
        result = 1;
    }
    m_bVoiceWalk = outer;
    return result;
}

// Returns whether the queue already held something. False therefore means either that the sound is
// now first or that its channel does not exist, in which case it was not queued.
bool CSoundMixerImp::Enqueue(CSoundImp* sound) {
    CSoundChannel* record = GetChannel(sound->GetChannel());
    if (record == nullptr) return false;
    const bool held = !record->m_queue.empty();
    record->m_queue.push_back(sound);
    return held;
}

// Clears every entry of the sound on every channel, as it may have been queued more than once.
void CSoundMixerImp::RemoveFromQueues(CSoundImp* sound) {
    for (CSoundChannel* record : m_channels)
        record->m_queue.remove(sound);
}

void CSoundMixerImp::UpdateQueue() {
    if (m_bQueueWalk) return;
    m_bQueueWalk = 1;
    for (int i = 0; i < m_nChannels; ++i) {
        CSoundChannel* record = m_channels[static_cast<size_t>(i)];
        if (record->m_nType != 1 || record->m_queue.empty()) continue;
        CSoundImp* head = record->m_queue.front();
        // The head stays in the queue while it plays, so the queue is empty only when nothing is
        // playing or waiting there.
        if (head->IsSoundPlaying(0)) continue;
        record->m_queue.pop_front();
        // The result is not needed: if the next sound did not start, the following call finds it
        // silent and moves past it.
        if (!record->m_queue.empty()) record->m_queue.front()->ExclusivePlay(0);
    }
    m_bQueueWalk = 0;
}

// Stops queued sounds, then voices, then waiting and looping sounds. It can return 0 after part of
// the work, when a voice or looping walk is already running.
int CSoundMixerImp::StopAll() {
    if (m_bQueueWalk) return 0;
    // Holds off UpdateQueue, which would otherwise start the next queued sound as each one stops.
    m_bQueueWalk = 1;
    for (CSoundChannel* record : m_channels) {
        if (record->m_nType != 1) continue;
        while (!record->m_queue.empty()) {
            CSoundImp* sound = record->m_queue.front();
            record->m_queue.pop_front();
            sound->Stop();
        }
    }
    m_bQueueWalk = 0;
    if (m_bVoiceWalk) return 0;
    m_bVoiceWalk = 1;
    const std::vector<CVoice*> voices(m_voices.begin(), m_voices.end());
    for (CVoice* voice : voices) {
        if (HoldsVoice(voice)) voice->Stop();
    }
    const std::vector<CSoundImp*> waiting(m_waiting.begin(), m_waiting.end());
    for (CSoundImp* sound : waiting) {
        if (Contains(m_waiting, sound)) sound->Stop();
    }
    m_bVoiceWalk = 0;
    if (m_bLoopingWalk) return 0;
    m_bLoopingWalk = 1;
    const std::vector<CSoundImp*> looping(m_looping.begin(), m_looping.end());
    for (CSoundImp* sound : looping) {
        if (Contains(m_looping, sound)) sound->Stop();
        // Drops the entry even if the stop left it there; the removal compares addresses only.
        m_looping.remove(sound);
    }
    m_bLoopingWalk = 0;
    // The stops above could not tidy while the walk ran.
    UpdateSoundList();
    return 1;
}

void CSoundMixerImp::AddToLoopingList(CSoundImp* sound) {
    if (!Contains(m_looping, sound)) m_looping.push_front(sound);
}

void CSoundMixerImp::RemoveFromLoopingList(CSoundImp* sound) { m_looping.remove(sound); }

int CSoundMixerImp::IsSoundWaiting(CSoundImp* sound) const { return Contains(m_waiting, sound) ? 1 : 0; }

void CSoundMixerImp::RemoveWaiting(CSoundImp* sound) { m_waiting.remove(sound); }

// --- Area, listener, volume ------------------------------------------------------------------

void CSoundMixerImp::SetActiveArea(unsigned long area) {
    m_nActiveArea = area;
    // The tidy takes voices from sounds of other areas, parks their loops and resumes waiting ones
    // that belong to the new area.
    UpdateSoundList();
}

void CSoundMixerImp::SetListenPosition(int x, int y, int z) {
    m_nListenerX = x;
    m_nListenerY = y;
    m_nListenerZ = z;
    // OpenAL gets a fixed depth of -200; the caller's z is stored and handed back by
    // GetListenPosition.
    if (m_bInitialized) alListener3f(AL_POSITION, static_cast<ALfloat>(x), static_cast<ALfloat>(y), -200.0f);
    UpdateSoundPositions();
}

void CSoundMixerImp::GetListenPosition(CPoint& point, int& z) const {
    point = CPoint(m_nListenerX, m_nListenerY);
    z = m_nListenerZ;
}

void CSoundMixerImp::UpdateSoundPositions() {
    if (m_bPositionWalk) return;
    m_bPositionWalk = 1;
    const std::vector<CSoundImp*> looping(m_looping.begin(), m_looping.end());
    // Loops are reset whether or not they have a voice, since moving the listener can bring a
    // silent one into range.
    for (CSoundImp* sound : looping) {
        if (Contains(m_looping, sound)) sound->ResetVolume();
    }
    const std::vector<CVoice*> voices(m_voices.begin(), m_voices.end());
    for (CVoice* voice : voices) {
        // Looping voices are left out because their sounds were handled in the loop above.
        if (HoldsVoice(voice) && !voice->GetLooping() && voice->IsSoundPlaying(1)) voice->ResetVolume();
    }
    m_bPositionWalk = 0;
}

// Not clamped. Without a context the value is only stored, and Initialize applies it.
int CSoundMixerImp::SetGlobalVolume(long volume) {
    m_nGlobalVolume = volume;
    if (m_bInitialized) alListenerf(AL_GAIN, static_cast<ALfloat>(volume) / 100.0f);
    return 1;
}

// Requests are counted, and only the first on and the last off switch the channels: after two ons
// and one off the sounds are still ducked. An off without a matching on is refused with 0.
int CSoundMixerImp::DuckAllSounds(unsigned char on) {
    if (on) {
        if (++m_nDuckCounter != 1) return 1;
    } else {
        if (m_nDuckCounter == 0) return 0;
        if (--m_nDuckCounter != 0) return 1;
    }
    for (int i = 0; i < m_nChannels; ++i)
        m_channels[static_cast<size_t>(i)]->m_bDucked = on ? 1 : 0;
    // Lets playing sounds pick up the changed channel volume now instead of at their next reset.
    UpdateSoundPositions();
    return 1;
}

// --- Music -----------------------------------------------------------------------------------

CSoundMixerImp::CMusicPosition& CSoundMixerImp::MusicPosition(int song) {
    for (CMusicPosition& record : m_musicPositions) {
        if (record.song == song) return record;
    }
    // A song asked for the first time gets a record at section 0, position 0, so the lookup cannot
    // fail.
    m_musicPositions.push_back(CMusicPosition{song, 0, 0});
    return m_musicPositions.back();
}

// Has to run while the song still plays and before m_nCurrentSong changes, because the record is
// found by that number.
void CSoundMixerImp::SaveMusicPosition() {
    const int section = musicGetSectionPlaying();
    const int position = musicGetPosition();
    CMusicPosition& record = MusicPosition(m_nCurrentSong);
    record.section = section;
    record.position = position;
}

void CSoundMixerImp::UpdateMusic() {
    if (m_bMusicInitialized && musicGetVolume() != 0) soundUpdate();
}

void CSoundMixerImp::StartSong(int song, int transition, uint8_t restart) {
    if (!m_bMusicInitialized || musicGetVolume() == 0) return;
    // A number outside the list stops the music as -1 does.
    if (song < -1 || song >= m_lSongs.GetCount()) song = -1;
    if (song == m_nCurrentSong) return;
    if (song == -1) {
        // The fading transitions leave the stored position as it was; the other two save it before
        // stopping, so the song can resume there.
        switch (transition) {
        case 4:
        case 6:
            musicFade(-1, 0, -1, 15000);
            break;
        case 5:
            musicFade(-1, 0, -1, 200);
            break;
        case 7:
            musicFade(-1, 0, -1, 10);
            break;
        case 1:
            SaveMusicPosition();
            musicForceStop();
            break;
        default:
            SaveMusicPosition();
            musicStop();
            break;
        }
        m_nCurrentSong = -1;
        m_nLastSong = -1;
        return;
    }
    int section = 0;
    int position = 0;
    // Without restart the song resumes where its record says. A negative section means starting
    // from the beginning, and a negative position becomes 0.
    if (!restart) {
        const CMusicPosition& record = MusicPosition(song);
        if (record.section >= 0) {
            section = record.section;
            position = record.position < 0 ? 0 : record.position;
        }
    }
    // When the song or section does not exist, the current music plays on and nothing is recorded.
    if (!musicDoesSongExist(song, section)) return;
    switch (transition) {
    case 1:
        musicForceSection(song, section, position);
        break;
    case 2:
        musicSetSong(song, section, position);
        break;
    case 3:
        musicFade(song, section, position, 1500);
        break;
    case 4:
    case 6:
        musicFade(song, section, position, 15000);
        break;
    case 5:
        musicFade(song, section, position, 200);
        break;
    case 7:
        musicFade(song, section, position, 10);
        break;
    default:
        break;
    }
    m_nCurrentSong = song;
    m_nLastSong = song;
}

void CSoundMixerImp::StopMusic(int force) {
    if (!m_bMusicInitialized || m_nCurrentSong == -1) return;
    SaveMusicPosition();
    if (force)
        musicForceStop();
    else
        musicStop();
    // Keeps the stopped song's number, whereas StartSong with -1 clears it.
    m_nLastSong = m_nCurrentSong;
    m_nCurrentSong = -1;
}

int CSoundMixerImp::SetMusicSongs(int count, char** names) {
    if (!m_bMusicInitialized) return 0;
    // A negative count or a null array gives an empty list.
    if (count < 0 || names == nullptr) count = 0;
    m_sMusicPath = "install:/music/";
    m_sMusicExtension = "acm";
    musicSetPath(m_sMusicPath, m_sMusicExtension);
    musicLoadSongList(names, count);
    m_lSongs.RemoveAll();
    // A null name is still added, as an empty string, so that list positions keep matching the
    // library's song numbers.
    for (int i = 0; i < count; ++i)
        m_lSongs.AddTail(names[i] != nullptr ? names[i] : "");
    return 1;
}

void CSoundMixerImp::LeaveQuiet() {
    if ((musicGetVolume() != 0 || m_nQuietLevel != 0) && m_nQuietLevel > 0) {
        musicSetVolume(m_nQuietLevel);
        m_nQuietLevel = 0;
        if (musicGetVolume() != 0) soundUpdate();
    }
}

// Stores the full volume and plays at 35 percent of it: 32767 becomes 11468. It must be entered
// only when m_nQuietLevel is 0, or the reduced volume would be stored as the full one.
void CSoundMixerImp::EnterQuiet() {
    m_nQuietLevel = musicGetVolume();
    musicSetVolume(static_cast<int>(m_nQuietLevel * 35.0 / 100));
    if (musicGetVolume() != 0) soundUpdate();
}

void CSoundMixerImp::SetMusicVolume(long volume) {
    m_nMusicVolume = volume < 0 ? 0 : volume > 100 ? 100 : volume;
    if (!m_bMusicInitialized) return;
    // Maps 0..100 to the library's 0..32767; 50 gives 16383. The setting itself is kept even when
    // music is not initialised.
    const int library = static_cast<int>(m_nMusicVolume * 32767 / 100);
    if (m_nQuietLevel == 0) {
        musicSetVolume(library);
        return;
    }
    // While quiet, the stored level has to follow the new volume, so quiet is left and entered
    // again: a change to 50 stores 16383 and plays at 5734. Volume 0 ends the quiet state, since
    // level 0 means not quiet.
    LeaveQuiet();
    musicSetVolume(library);
    if (library != 0) EnterQuiet();
}

// Not counted, unlike DuckAllSounds: a repeated on changes nothing, and one off ends the quiet
// however many ons came before.
void CSoundMixerImp::QuietMusic(unsigned char on) {
    if (!m_bMusicInitialized) return;
    if (musicGetVolume() == 0 && m_nQuietLevel == 0) return;
    if (m_nQuietLevel > 0) {
        if (on) return;
        musicSetVolume(m_nQuietLevel);
        m_nQuietLevel = 0;
    } else {
        if (!on) return;
        m_nQuietLevel = musicGetVolume();
        musicSetVolume(static_cast<int>(m_nQuietLevel * 35.0 / 100));
    }
    if (musicGetVolume() != 0) soundUpdate();
}

void CSoundMixerImp::SetMusicSlot(int slot, int song) {
    if (slot >= 0 && slot < 10) m_musicSlots[slot] = song;
}

// Plays the song assigned to one of the ten slots; a slot holding -1 stands for silence. Stored
// positions are not consulted, so the song does not resume where it left off.
void CSoundMixerImp::StartMusic(int slot, int force) {
    if (!m_bMusicInitialized || slot < 0 || slot >= 10) return;
    const int song = m_musicSlots[slot];
    if (song == m_nCurrentSong) return;
    if (song == -1) {
        StopMusic(force);
        return;
    }
    if (force)
        musicForceSong(song);
    else
        musicSetSong(song, 0, 0);
    m_nCurrentSong = song;
    m_nLastSong = song;
}

// Asking about a song that has no record yet gives 0 and 0, and makes the record.
void CSoundMixerImp::GetMusicPosition(int song, int& section, int& position) {
    const CMusicPosition& record = MusicPosition(song);
    section = record.section;
    position = record.position;
}

void CSoundMixerImp::SetMusicPosition(int song, int section, int position) {
    CMusicPosition& record = MusicPosition(song);
    record.section = section;
    record.position = position;
}

// Gives an empty string for a number outside the list, including the -1 that stands for no song.
CString CSoundMixerImp::GetSongName(int song) const {
    if (song < 0 || song >= m_lSongs.GetCount()) return CString();
    POSITION pos = m_lSongs.FindIndex(song);
    return pos != nullptr ? m_lSongs.GetAt(pos) : CString();
}

// --- The facade ------------------------------------------------------------------------------

CSoundMixer::CSoundMixer() : m_pImp(new CSoundMixerImp()) {}

CSoundMixer::~CSoundMixer() {
    // Sounds that outlive the mixer (and voices released on the way out) then find none.
    if (CSoundImp::m_pMixer == this) CSoundImp::m_pMixer = nullptr;
    delete m_pImp;
}

int CSoundMixer::SoundInList(CSound* sound) { return sound != nullptr ? m_pImp->SoundInList(sound->GetImp()) : 0; }

// Null is passed on and asks for the newest voice's sound. The result can be null even while
// something is heard, when that voice has outlived its sound.
CSound* CSoundMixer::GetPlayingSound(CSound* sound) {
    CSoundImp* found = m_pImp->GetPlayingSound(sound != nullptr ? sound->GetImp() : nullptr);
    return found != nullptr ? found->GetOwner() : nullptr;
}

int CSoundMixer::IsSoundWaiting(CSound* sound) const {
    return sound != nullptr ? m_pImp->IsSoundWaiting(sound->GetImp()) : 0;
}
