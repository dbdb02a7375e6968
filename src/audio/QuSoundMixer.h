// The sound mixer: the OpenAL device and context the game's sounds play through, its
// channels with their types and initial volumes, the music song list and the listener's
// environment. The application object creates the one mixer in its constructor and
// initialises it when its services start; sound can be stopped and restarted around area
// transitions (CleanUp, then Initialize again).
//
// Main thread only.
#pragma once

#include <cstdint>

#include <vector>

#include "core/QuDataTypes.h"
#include "core/list_s.h"
#include "core/strcore.h"

// The listener's acoustic environment, as the rule tables describe one.
struct CSoundEnvironment {
    uint32_t m_nId = 0;
    float m_fParameters[4] = {0.0f, 0.0f, 0.0f, 0.0f};
};

// A sound the mixer plays: what CSound::Play handed over.
struct CSoundVoice {
    uint32_t m_nId;     // the mixer's number of the voice, never 0
    CResRef m_cResRef;  // the wave resource
    int32_t m_nChannel; // the mixer channel
    unsigned long m_nArea;
    bool m_bFireForget; // the mixer frees it; no sound object stops it
    // Where it plays: an area point, or nowhere in particular (heard as the listener's own).
    bool m_bPositioned = false;
    int32_t m_nX = 0, m_nY = 0, m_nZ = 0;
    int32_t m_nRange = 0x7FFFFFFF; // how far it carries from its point
    int32_t m_nPriority = 0;       // 0..99; a voice of higher priority is heard first
    int32_t m_nVolume = 100;       // percent, before the channel's volume
    bool m_bLooping = false;
    // The OpenAL source and buffer that play the wave while the voice is heard; 0 when the
    // wave gave no samples to play (the voice is then held silent until stopped or pushed out)
    // and while the voice waits.
    uint32_t m_nSource = 0;
    uint32_t m_nBuffer = 0;
};

class CSoundMixer {
  public:
    // The pan range before the game sets one.
    static constexpr int DEFAULT_PAN_RANGE = 0;

    // Not initialised: no device, no channels, no songs, no song playing.
    CSoundMixer();
    // CleanUp.
    ~CSoundMixer();
    CSoundMixer(const CSoundMixer&) = delete;
    CSoundMixer& operator=(const CSoundMixer&) = delete;

    // Opens the default OpenAL device with its context and sets up channels channels (type
    // 0, volume 100); maxVoices bounds the voices playing at once. The option "Program
    // Options"/"Disable Sound" leaves the mixer uninitialised, and so does a device or
    // context that cannot be had (logged); both are no error for the game, which then
    // runs silent. An initialised mixer is cleaned up first. Once ready it lets the
    // application set up its songs and channels (CQuorin::OnMixerInitialize). Returns
    // true when the mixer is initialised.
    bool Initialize(int maxVoices, int channels);
    // Stops the music and closes the context and device; channels and songs are dropped.
    // Returns 1 when the mixer was initialised, 0 otherwise.
    int CleanUp();
    bool IsInitialized() const { return m_bInitialized; }

    // Streams the current song on; called every logic update. Nothing while no song plays.
    void UpdateMusic();
    // Starts song number song of the song list (-1 stops the music). transition says how
    // the change sounds (1 at once, 5 a short fade); with restart 0 a song resumes where
    // it stopped. A number outside the song list, or an uninitialised mixer, stops the
    // music.
    void StartSong(int song, int transition, uint8_t restart);
    // Stops the music (mode 1 at once).
    void StopMusic(int mode);
    // The song playing, -1 when none.
    int GetCurrentSong() const { return m_nCurrentSong; }

    // The song list: when initialised, the music folder becomes "install:/music/" with the
    // extension "acm" and the count names are copied (the caller keeps its own). Nothing
    // when not initialised or count < 1.
    void SetMusicSongs(int count, char** names);
    int GetSongCount() const { return m_lSongs.GetCount(); }
    // The name of song number song; empty outside the song list.
    CString GetSongName(int song) const;
    const CString& GetMusicPath() const { return m_sMusicPath; }
    const CString& GetMusicExtension() const { return m_sMusicExtension; }

    // Listener gain volume / 100 (the application passes 0 when the window loses focus
    // and 100 when it gets it back). Kept for a later Initialize when not initialised.
    void SetGlobalVolume(long volume);
    // The level of the music, 0..100 (values outside are held at the ends).
    void SetMusicVolume(long volume) { m_nMusicVolume = volume < 0 ? 0 : volume > 100 ? 100 : volume; }
    long GetMusicVolume() const { return m_nMusicVolume; }
    long GetGlobalVolume() const { return m_nGlobalVolume; }

    void SetPanRange(int range) { m_nPanRange = range; }
    int GetPanRange() const { return m_nPanRange; }
    // Channel numbers below 1 or past the channel count are ignored; a type of 4 or above
    // is taken as 0.
    void SetChannelType(int channel, int type);
    // Channel numbers outside the channel count are ignored.
    void SetChannelVolumeInit(int channel, long volume);
    // 0 for a channel outside the channel count.
    int GetChannelType(int channel) const;
    long GetChannelVolumeInit(int channel) const;
    int GetChannelCount() const { return m_nChannels; }

    // Voices. The mixer holds at most maxVoices of them; a new one beyond that pushes the
    // oldest out. Voices end when stopped or pushed out, and all of them at CleanUp.

    // Takes a voice with these settings (its number is the mixer's) and starts it: the wave
    // resource is decoded whole into an OpenAL buffer and played from a source at the voice's
    // volume on its channel, looping when the voice loops. Returns the voice's number (never
    // 0), or 0 when the mixer is not initialised, the channel does not exist or the name is
    // empty.
    uint32_t AddVoice(const CSoundVoice& settings);
    // Ends the voice of that number, playing or waiting; nothing when it is not held.
    void StopVoice(uint32_t id);
    // The playing voice of that number, or null when none plays under it. Valid until the next
    // voice operation.
    const CSoundVoice* FindVoice(uint32_t id) const;
    CSoundVoice* FindVoice(uint32_t id);
    // Whether the voice is still heard: its source plays, or it has none to end by itself.
    static bool IsVoicePlaying(const CSoundVoice& voice);
    // The voices held, oldest first.
    const std::vector<CSoundVoice>& GetVoices() const { return m_voices; }
    // Looping voices parked while their area is not the active one, next to resume first.
    const std::vector<CSoundVoice>& GetWaitingVoices() const { return m_waiting; }

    // Tidies the voices: a voice whose source has ended is dropped; one of an area other than
    // the active one (while one is active) is silenced, and parked when it loops, dropped
    // otherwise; then parked voices of the active area, or of no area, start again while the
    // mixer has voices to spare. Run after the active area changes and from the areas'
    // updates.
    void UpdateSoundList();

    // The key of the area whose sounds are heard; -1 (and 0) for none, when every area's are.
    // Tidies the voices.
    void SetActiveArea(unsigned long area) {
        m_nActiveArea = area;
        UpdateSoundList();
    }
    unsigned long GetActiveArea() const { return m_nActiveArea; }

    // Where the listener stands among the positioned sounds of the active area (area pixels; x
    // -1 when nowhere). Only stored until sounds play positioned.
    void SetListenPosition(int x, int y, int z) {
        m_ptListener[0] = x;
        m_ptListener[1] = y;
        m_ptListener[2] = z;
    }
    const int* GetListenPosition() const { return m_ptListener; }

    const CSoundEnvironment& GetEnvironment() const { return m_environment; }
    void SetEnvironment(const CSoundEnvironment& environment) { m_environment = environment; }
    // The reverb an area asks for, by the name of an environment or by a preset number. No
    // reverb is applied yet: no environment has a name (false, nothing kept), and the preset
    // asked for is only kept.
    bool SetEnvironment(const CString& /*name*/) { return false; }
    void SetEnvironment(int preset) { m_nEnvironmentPreset = preset; }
    // The last preset asked for; -1 before any.
    int GetEnvironmentPreset() const { return m_nEnvironmentPreset; }

  private:
    struct Channel {
        int32_t m_nType;
        long m_nVolumeInit;
    };

    bool m_bInitialized;
    void* m_pDevice;  // ALCdevice*
    void* m_pContext; // ALCcontext*
    int32_t m_nMaxVoices;
    int32_t m_nChannels;
    Channel* m_pChannels; // m_nChannels entries
    int32_t m_nPanRange;
    long m_nMusicVolume = 100;
    long m_nGlobalVolume;
    int32_t m_nCurrentSong;
    CStringList m_lSongs;
    CString m_sMusicPath;
    CString m_sMusicExtension;
    CSoundEnvironment m_environment;
    // A voice of that area may be heard now.
    bool Audible(unsigned long area) const;
    // Decodes the voice's wave into a new buffer and plays it from a new source; nothing when
    // the wave gives no samples (the voice then has no source).
    void StartSource(CSoundVoice& voice);
    static void ReleaseSource(CSoundVoice& voice);

    std::vector<CSoundVoice> m_voices;
    std::vector<CSoundVoice> m_waiting;
    uint32_t m_nNextVoice;
    unsigned long m_nActiveArea;
    int m_ptListener[3] = {-1, -1, 0};
    int m_nEnvironmentPreset = -1;
};

// Advances the fades of the playing sounds; called once at the start of every frame.
// Nothing while no sound fades.
void fadeSounds();
