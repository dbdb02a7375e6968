// The sound mixer: the OpenAL device and context every sound plays through, the listener, a
// fixed set of channels with a type and a volume each, the voices that play, and the lists
// that park and resume sounds: the waiting list, the looping list and the active area. It also
// keeps the music song list and the listener's environment. The application object creates
// the one mixer in its constructor and initialises it when its services start; sound can be
// stopped and started again (CleanUp, then Initialize).
//
// CSoundMixer is a facade over CSoundMixerImp, which offers the same operations under the same
// names. Sounds (CSound) call into it for every play, stop and volume change.
//
// Channels: records 0..n for a channel count n. Types: 0 normal, 1 queued (one after the
// other), 2 exclusive (a new sound is dropped while one plays), 3 replacing (a new sound cuts
// off the others). The level of a channel for a sound already includes the ducking: while any
// sound ducks the others, every other sound plays at 75 % of its channel's level, and after
// the ducking ends a channel regains one percent at each UpdateSoundChannels.
//
// Voices: at most the maximum number play at once, newest first in the list. A sound of
// higher priority takes the voice of the lowest priority below its own; a looping sound that
// loses its voice, or whose area stops being the active one, waits and is resumed when a
// voice is free and its area is active again.
//
// Main thread only. Every walk over the lists is guarded: a nested walk returns at once.
#pragma once

#include <AL/alc.h>

#include <cstdint>
#include <list>
#include <vector>

#include "core/QuDataTypes.h"
#include "core/list_s.h"
#include "core/strcore.h"

class CSound;
class CSoundImp;
class CVoice;

// The listener's acoustic environment, as the rule tables describe one (16 bytes, all zero
// at first). It is kept to be saved and restored; it changes nothing audible.
struct CSoundEnvironment {
    uint32_t m_nId = 0;
    float m_fParameters[3] = {0.0f, 0.0f, 0.0f};
};

class CSoundChannel {
  public:
    CSoundChannel(long volume = 100, uint32_t type = 0) : m_nVolume(volume), m_nType(type) {}
    virtual ~CSoundChannel() = default;

    // The level for a sound: see the file's comment; ducker says whether the asking sound is
    // the one that ducks.
    long GetVolume(bool ducker);
    // volume (0..100) x the initial volume / 100; the duck level starts again at 0.
    void SetVolume(long volume);

    std::list<CSoundImp*> m_queue; // sounds waiting on a queued channel; they belong to their users
    long m_nVolumeInit = 100;
    long m_nVolumeSetting = 100;
    long m_nVolume;
    uint32_t m_nType;
    uint8_t m_bDucked = 0;
    int32_t m_nDuckLevel = 0;
};

class CSoundMixerImp {
  public:
    static constexpr int DUCKING_PERCENTAGE = 25;
    static constexpr int SQRT_TABLE_SIZE = 10000;

    // Opens the device the mixer plays through and sets *attributes to the attribute list its
    // context is made with (null for none). The default opens the system's default device; a
    // test hands a loopback device here. Null when no device can be had.
    static ALCdevice* (*m_pfnOpenDevice)(const ALCint** attributes);

    CSoundMixerImp();
    ~CSoundMixerImp();

    // Sets up channels + 1 channel records and, unless "Program Options"/"Disable Sound" is
    // set, opens the device and context (kept when already open). Silent on every failure: the
    // mixer then stays uninitialised and every play is refused. Returns the initialised flag.
    int Initialize(int maxVoices, int channels);
    // Drops the channels, releases every voice, waiting and looping sound and closes the device.
    // Harmless when repeated.
    void CleanUp();
    int GetMixerInitialized() const { return m_bInitialized; }
    // Releases every voice and the OpenAL objects of the waiting and looping sounds; 0 when a
    // walk is running.
    int ReleaseAll();
    void InitializeChannels(int n);

    int GetChannelType(int channel) const;
    void SetChannelType(int channel, int type);
    long GetChannelVolume(int channel, unsigned char ducker);
    void SetChannelVolume(int channel, long volume);
    void SetChannelVolumeInit(int channel, long volume);
    long GetChannelVolumeInit(int channel) const;
    // The channel count n (records 0..n); -1 without channels.
    int GetMaxChannels() const { return m_nChannels; }
    // The application's channel count (21 in the game).
    int GetNumberSoundChannels() const;
    CSoundChannel* GetChannel(int channel) const;
    int IsChannelUsed(int channel);
    int NumOnChannel(int channel);
    void ClearChannel(int channel);
    void UpdateSoundChannels();

    void SetMaxVoices(int voices);
    int GetMaxVoices() const { return m_nMaxVoices; }
    void AddSound(CSoundImp* sound);
    int SoundInList(CSoundImp* sound);
    CSoundImp* GetPlayingSound(CSoundImp* sound);
    // The voice holding the sound forgets it and keeps its source, buffer and duck count.
    // False when no voice holds it.
    bool TransferBuffer(CSoundImp* sound);
    void UpdateSoundList();
    int UpdateSoundList(int priority);
    void UpdateQueue();
    // Appends a sound to its queued channel; true when the queue held another before.
    bool Enqueue(CSoundImp* sound);
    void RemoveFromQueues(CSoundImp* sound);
    int StopAll();
    void AddToLoopingList(CSoundImp* sound);
    void RemoveFromLoopingList(CSoundImp* sound);
    int IsSoundWaiting(CSoundImp* sound) const;
    void RemoveWaiting(CSoundImp* sound);
    // Destroys any voice still referring to the sound (it is going away).
    void DropVoicesOf(CSoundImp* sound);

    const std::list<CVoice*>& GetVoices() const { return m_voices; }
    const std::list<CSoundImp*>& GetWaiting() const { return m_waiting; }
    const std::list<CSoundImp*>& GetLooping() const { return m_looping; }

    void SetActiveArea(unsigned long area);
    unsigned long GetActiveArea() const { return static_cast<unsigned long>(m_nActiveArea); }
    void SetListenPosition(int x, int y, int z);
    void GetListenPosition(CPoint& point, int& z) const;
    CPoint GetCoordinates() const { return CPoint(m_nListenerX, m_nListenerY); }
    void UpdateSoundPositions();
    int SetGlobalVolume(long volume);
    long GetGlobalVolume() const { return m_nGlobalVolume; }
    void SetPanRange(int range) { m_nPanRange = range; }
    int GetPanRange() const { return m_nPanRange; }
    int DuckAllSounds(unsigned char on);
    int GetDuckCount() const { return m_nDuckCounter; }
    const uint8_t* GetSqrtTable() const { return m_sqrtTable; }
    ALCdevice* GetDevice() const { return m_pDevice; }

    // Environment: kept only.
    const CSoundEnvironment& GetEnvironment() const { return m_environment; }
    void SetEnvironment(const CSoundEnvironment& environment) { m_environment = environment; }
    bool SetEnvironment(const CString& /*name*/) { return false; }
    void SetEnvironment(int preset) { m_nEnvironmentPreset = preset; }
    int GetEnvironmentPreset() const { return m_nEnvironmentPreset; }
    int GetEAXProperties() const { return m_nEnvironmentValue; }

    // Music: see CSoundMixer.
    void UpdateMusic();
    void StartSong(int song, int transition, uint8_t restart);
    void StopMusic(int force);
    int GetCurrentSong() const { return m_nCurrentSong; }
    int GetLastSong() const { return m_nLastSong; }
    int SetMusicSongs(int count, char** names);
    int GetSongCount() const { return m_lSongs.GetCount(); }
    CString GetSongName(int song) const;
    const CString& GetMusicPath() const { return m_sMusicPath; }
    const CString& GetMusicExtension() const { return m_sMusicExtension; }
    void SetMusicVolume(long volume);
    long GetMusicVolume() const { return m_nMusicVolume; }
    int GetMusicInitialized() const { return m_bMusicInitialized; }
    void QuietMusic(unsigned char on);
    unsigned char GetQuietMusic() const { return m_nQuietLevel == 0 ? 1 : 0; }
    int GetQuietLevel() const { return m_nQuietLevel; }
    void SetMusicSlot(int slot, int song);
    void StartMusic(int slot, int force);
    void GetMusicPosition(int song, int& section, int& position);
    void SetMusicPosition(int song, int section, int position);
    void ClearMusicPositions() { m_musicPositions.clear(); }

  private:
    bool HoldsVoice(const CVoice* voice) const;
    void RemoveVoice(CVoice* voice);
    // Whether a sound of that area may play now.
    bool AreaActive(uint64_t area) const;
    // Drops finished voices and voices of other areas (their loops wait).
    void DropSilentVoices();
    void ParkSound(CSoundImp* sound);

    ALCcontext* m_pContext = nullptr;
    ALCdevice* m_pDevice = nullptr;
    int m_bInitialized = 0;
    int m_bMusicInitialized = 0;
    int m_bPositionWalk = 0;
    int m_bVoiceWalk = 0;
    int m_bQueueWalk = 0;
    int m_bLoopingWalk = 0;
    int m_nEnvironmentValue = 0;
    CSoundEnvironment m_environment;
    int m_nEnvironmentPreset = -1;
    int m_nCurrentSong = -1;
    int m_nLastSong = -1;
    int m_nQuietLevel = 0;
    int m_musicSlots[10] = {};
    // Where each song was left: song, section, offset in the section; one record a song.
    struct CMusicPosition {
        int song, section, position;
    };
    std::list<CMusicPosition> m_musicPositions;
    CMusicPosition& MusicPosition(int song);
    void SaveMusicPosition();
    void LeaveQuiet();
    void EnterQuiet();
    uint64_t m_nActiveArea = 0;
    int m_nDuckCounter = 0;
    uint8_t m_sqrtTable[SQRT_TABLE_SIZE + 1];
    int m_nMaxVoices = 0;
    std::list<CVoice*> m_voices;
    std::list<CSoundImp*> m_waiting;
    std::list<CSoundImp*> m_looping;
    std::vector<CSoundChannel*> m_channels;
    int m_nChannels = -1;
    long m_nGlobalVolume = 100;
    int m_nPanRange = 0;
    int m_nListenerX = 0, m_nListenerY = 0, m_nListenerZ = 0;
    long m_nMusicVolume = 100;
    CStringList m_lSongs;
    CString m_sMusicPath;
    CString m_sMusicExtension;
};

class CSoundMixer {
  public:
    static constexpr int DUCKING_PERCENTAGE = CSoundMixerImp::DUCKING_PERCENTAGE;
    static constexpr int SQRT_TABLE_SIZE = CSoundMixerImp::SQRT_TABLE_SIZE;

    CSoundMixer();
    ~CSoundMixer();
    CSoundMixer(const CSoundMixer&) = delete;
    CSoundMixer& operator=(const CSoundMixer&) = delete;

    CSoundMixerImp* GetImp() const { return m_pImp; }

    int Initialize(int maxVoices, int channels) { return m_pImp->Initialize(maxVoices, channels); }
    void CleanUp() { m_pImp->CleanUp(); }
    int GetMixerInitialized() const { return m_pImp->GetMixerInitialized(); }
    void InitializeChannels(int n) { m_pImp->InitializeChannels(n); }

    // Channels 0..n; a bad index is ignored or answered with 0. Channel 0 always keeps type 0;
    // a type of 4 or above is stored as 0.
    int GetChannelType(int channel) const { return m_pImp->GetChannelType(channel); }
    void SetChannelType(int channel, int type) { m_pImp->SetChannelType(channel, type); }
    long GetChannelVolume(int channel, unsigned char ducker) { return m_pImp->GetChannelVolume(channel, ducker); }
    // Clamped to 0..100; the channel's sounds are re-evaluated (0 stops them).
    void SetChannelVolume(int channel, long volume) { m_pImp->SetChannelVolume(channel, volume); }
    // The channel's share from the channel table, used from the next SetChannelVolume on.
    void SetChannelVolumeInit(int channel, long volume) { m_pImp->SetChannelVolumeInit(channel, volume); }
    long GetChannelVolumeInit(int channel) const { return m_pImp->GetChannelVolumeInit(channel); }
    int GetMaxChannels() const { return m_pImp->GetMaxChannels(); }
    int IsChannelUsed(int channel) { return m_pImp->IsChannelUsed(channel); }
    int NumOnChannel(int channel) { return m_pImp->NumOnChannel(channel); }
    void ClearChannel(int channel) { m_pImp->ClearChannel(channel); }
    // Channels no longer ducked regain one percent.
    void UpdateSoundChannels() { m_pImp->UpdateSoundChannels(); }

    void SetMaxVoices(int voices) { m_pImp->SetMaxVoices(voices); }
    int GetMaxVoices() const { return m_pImp->GetMaxVoices(); }
    int SoundInList(CSound* sound);
    // With null, the sound of the newest voice; else the sound when a voice holds it.
    CSound* GetPlayingSound(CSound* sound);
    // Drops finished voices and those of other areas, sheds voices above the maximum, and
    // resumes waiting sounds while voices are free.
    void UpdateSoundList() { m_pImp->UpdateSoundList(); }
    // Makes room for a sound of that priority: 1 when a voice is free or was taken from a
    // lower priority, 0 otherwise.
    int UpdateSoundList(int priority) { return m_pImp->UpdateSoundList(priority); }
    void UpdateQueue() { m_pImp->UpdateQueue(); }
    int StopAll() { return m_pImp->StopAll(); }
    const std::list<CVoice*>& GetVoices() const { return m_pImp->GetVoices(); }
    int IsSoundWaiting(CSound* sound) const;
    int DuckAllSounds(unsigned char on) { return m_pImp->DuckAllSounds(on); }
    int GetDuckCount() const { return m_pImp->GetDuckCount(); }

    // The key of the area whose sounds may play (0: none, every area's sounds may); tidies.
    void SetActiveArea(unsigned long area) { m_pImp->SetActiveArea(area); }
    unsigned long GetActiveArea() const { return m_pImp->GetActiveArea(); }
    // Moves the listener (OpenAL's at (x, y, -200)) and re-evaluates every sound.
    void SetListenPosition(int x, int y, int z) { m_pImp->SetListenPosition(x, y, z); }
    void GetListenPosition(CPoint& point, int& z) const { m_pImp->GetListenPosition(point, z); }
    CPoint GetCoordinates() const { return m_pImp->GetCoordinates(); }
    void UpdateSoundPositions() { m_pImp->UpdateSoundPositions(); }
    // Listener gain volume / 100; 1.
    int SetGlobalVolume(long volume) { return m_pImp->SetGlobalVolume(volume); }
    long GetGlobalVolume() const { return m_pImp->GetGlobalVolume(); }
    void SetPanRange(int range) { m_pImp->SetPanRange(range); }
    int GetPanRange() const { return m_pImp->GetPanRange(); }
    const uint8_t* GetSqrtTable() const { return m_pImp->GetSqrtTable(); }

    const CSoundEnvironment& GetEnvironment() const { return m_pImp->GetEnvironment(); }
    void SetEnvironment(const CSoundEnvironment& environment) { m_pImp->SetEnvironment(environment); }
    // No environment has a name: false, nothing kept (callers fall back to a preset).
    bool SetEnvironment(const CString& name) { return m_pImp->SetEnvironment(name); }
    // The preset asked for is only kept.
    void SetEnvironment(int preset) { m_pImp->SetEnvironment(preset); }
    int GetEnvironmentPreset() const { return m_pImp->GetEnvironmentPreset(); }
    int GetEAXProperties() const { return m_pImp->GetEAXProperties(); }

    // Music. Every operation does nothing (or answers 0) unless the sound and music libraries
    // started with the mixer. A song is a row of the song list; -1 is none.
    // Pumps the music stream (nothing while the music volume is 0); called every frame.
    void UpdateMusic() { m_pImp->UpdateMusic(); }
    // Starts song with a transition: 1 at once, 2 at the end of the section playing, 3 a fade of
    // 1.5 s, 4 and 6 of 15 s, 5 of 0.2 s, 7 of 10 ms; 0 and above 7 only record the song. Song -1
    // stops (fading with 4-7, else saving the position); a number outside the list stops too.
    // Without restart the song resumes where it was left. Nothing while the music volume is 0,
    // for the song already current, or when the song's section file does not exist.
    void StartSong(int song, int transition, uint8_t restart) { m_pImp->StartSong(song, transition, restart); }
    // Saves the position of the current song and stops it: at once when force, else at the end
    // of its section.
    void StopMusic(int force) { m_pImp->StopMusic(force); }
    int GetCurrentSong() const { return m_pImp->GetCurrentSong(); }
    int GetLastSong() const { return m_pImp->GetLastSong(); }
    // Hands the playlists (under "install:/music/", sections in "acm" files) to the sequencer;
    // 0 when music is not initialised, else 1. The caller keeps its names.
    int SetMusicSongs(int count, char** names) { return m_pImp->SetMusicSongs(count, names); }
    int GetSongCount() const { return m_pImp->GetSongCount(); }
    CString GetSongName(int song) const { return m_pImp->GetSongName(song); }
    const CString& GetMusicPath() const { return m_pImp->GetMusicPath(); }
    const CString& GetMusicExtension() const { return m_pImp->GetMusicExtension(); }
    // The options' 0..100, mapped to the library's 0..32767 (kept at 35 % while quiet).
    void SetMusicVolume(long volume) { m_pImp->SetMusicVolume(volume); }
    long GetMusicVolume() const { return m_pImp->GetMusicVolume(); }
    int GetMusicInitialized() const { return m_pImp->GetMusicInitialized(); }
    // Lowers the music to 35 % (on) or brings it back; nested calls do not stack.
    void QuietMusic(unsigned char on) { m_pImp->QuietMusic(on); }
    // 1 while not quieted.
    unsigned char GetQuietMusic() const { return m_pImp->GetQuietMusic(); }
    void SetMusicSlot(int slot, int song) { m_pImp->SetMusicSlot(slot, song); }
    void StartMusic(int slot, int force) { m_pImp->StartMusic(slot, force); }
    void GetMusicPosition(int song, int& section, int& position) { m_pImp->GetMusicPosition(song, section, position); }
    void SetMusicPosition(int song, int section, int position) { m_pImp->SetMusicPosition(song, section, position); }
    void ClearMusicPositions() { m_pImp->ClearMusicPositions(); }

  private:
    CSoundMixerImp* m_pImp;
};

// fadeSounds, the per-frame step of the fades, is the streamed sound library's (Sound.h).
#include "audio/Sound.h"
