// CSound: one playable sound. A wave resource (type 4: RIFF PCM, ACM-compressed "WAVC" or Ogg
// Vorbis) bound by name, with the settings it plays under: mixer channel, area, volume,
// range, position, looping, priority and random variances. A sound plays either without a
// position (heard as the listener's own: interface sounds) or at a point of the active area,
// where it is attenuated by the distance to the listener.
//
// CSound is a handle: every operation forwards to its CSoundImp, which holds the state and
// talks to OpenAL. A source and buffer exist only while one of the mixer's voices plays the
// sound; the mixer owns the voice, waiting and looping lists and the channels. Every sound
// reaches the one mixer through CSoundImp::m_pMixer, which each constructor takes from the
// application object.
//
// Settings return 1 when applied and 0 when refused (no initialised mixer, a bad value).
// Plays return 1 when the sound was started, queued, kept playing or skipped as inaudible, and
// 0 when refused (no mixer, wrong area, no resource bound, no voice to be had).
//
// Main thread only.
#pragma once

#include <cstdint>

#include "core/QuDataTypes.h"

class CResWave;
class CSound;
class CSoundMixer;
class CSoundMixerImp;

class CSoundImp {
  public:
    // The one mixer every sound plays through; set by each CSound constructor from the
    // application object, cleared when that mixer goes away.
    static CSoundMixer* m_pMixer;
    // The random numbers of the volume variance (0..32767); the C library's rand() unless a
    // test scripts them.
    static int (*m_pfnRandom)();

    // The mixer's implementation, or null when there is no mixer.
    static CSoundMixerImp* Mixer();

    explicit CSoundImp(CSound* owner, int range = 0, int channel = 0, int looping = 0, int priority = 2147483647);
    // See CSound::~CSound.
    virtual ~CSoundImp();
    CSoundImp(const CSoundImp&) = delete;
    CSoundImp& operator=(const CSoundImp&) = delete;
    // Takes the other's settings and binding (never its source, buffer or list entries).
    void CopySettings(const CSoundImp& other);

    CSound* GetOwner() const { return m_pOwner; }
    void SetOwner(CSound* owner) { m_pOwner = owner; }

    void SetResRef(const CResRef& name);
    // The bound resource; null when unbound. Only a wave resource (CResWave) is heard.
    CRes* GetRes() const { return m_resource.GetRes(); }
    const CResRef& GetResRef() const { return m_resource.GetResRef(); }

    int SetChannel(int channel, unsigned long area);
    void SetPriority(unsigned char priority);
    int SetLoopingFlag(int on);
    int SetFireForget(int on);
    void SetRange(int range) { m_nRange = range <= 0 ? 1 : range; }
    int SetVolume(long volume);
    void SetPitchVariance(int variance) { m_nPitchVariance = variance; }
    void SetVolumeVariance(int variance) { m_nVolumeVariance = variance; }
    int SetPan(long pan) { return m_nPan = static_cast<int>(pan), 1; }
    int SetFrequency(unsigned frequency);
    int SetCoordinates(int x, int y, int z);

    int Play(int restart);
    int Play(int x, int y, int z, int restart);
    int PlayWaiting();
    int ExclusivePlay(int restart);
    int Stop();
    int ExclusiveStop();
    int IsSoundPlaying(unsigned char keep);
    int GetSoundStatus() const;
    unsigned GetPlayTime();
    void ReleaseSound();
    int ResetVolume();

    int GetChannel() const { return m_nChannel; }
    int GetPriority() const { return m_nPriority; }
    int GetLooping() const { return m_bLooping; }
    int GetFireForget() const { return m_bFireForget; }
    long GetVolume() const { return m_nVolume; }
    unsigned GetFrequency() const { return m_nFrequency; }
    long GetPan() const { return m_nPan; }
    unsigned long GetArea() const { return static_cast<unsigned long>(m_nArea); }
    uint32_t GetSource() const { return m_nSource; }
    uint32_t GetBuffer() const { return m_nBuffer; }
    CPoint GetPosition() const { return CPoint(m_nX, m_nY); }
    int GetRangeVolume() const { return m_nRangeVolume; }
    int GetRange() const { return m_nRange; }
    bool SoundDuckedOthers() const { return m_bDuckingOthers != 0; }
    int GetPitchVariance() const { return m_nPitchVariance; }
    int GetVolumeVariance() const { return m_nVolumeVariance; }
    uint32_t GetExtensionFlags() const { return m_dwExtensionFlags; }
    bool Is3DSource() const { return m_b3DSource != 0; }
    bool IsPositional() const { return m_bPositional != 0; }

    // Hands the playing source and buffer (and how they were made) to another sound, which
    // then plays on in this one's place; this sound is left without them.
    void HandOverSource(CSoundImp& to);
    // Forgets the source and buffer without touching them (a voice now owns them).
    void ForgetSource() {
        m_nSource = 0;
        m_nBuffer = 0;
    }
    // Gives back the duck count this sound holds, if it holds one.
    void GiveBackDuck();

    // Release of a source and its buffer by name (for voices that outlived their sound).
    static void ReleaseSound(int source, int buffer);
    static void StopSource(int source);
    // 1 while the source is initial or playing.
    static int IsSourcePlaying(int source);

    // The range test of a positional play against the listener at (lx, ly): the range
    // volume 0..100, 0 when the listener is at or beyond the range or nowhere (lx < 0).
    static int RangeVolume(int x, int y, int lx, int ly, int range);

  private:
    // The bound resource as a wave; null when unbound or when it is no wave resource.
    CResWave* Wave() const;
    // Reads and applies the sound's extension record when one exists.
    void ApplyExtension();
    // Takes one duck count unless the sound already holds one.
    void TakeDuck();
    // The channel's level for this sound (ducking included), 0 without a mixer.
    long ChannelLevel() const;
    // Channel dispatch and the start on a voice, shared by both plays.
    int Dispatch(int restart);
    // Fills the buffer from the resource; false (nothing made) when the wave has no usable
    // format or samples.
    bool CopyData();
    void CreateBuffer();
    // Gain volume x level / 10000, times the range volume when positional on a 2-D source
    // (or always when withRange, for a 3-D source).
    void ApplyGain(bool withRange, bool truncate);
    // Stops the source and lets the mixer drop the voice.
    void StopSourceAndTidy();

    CSound* m_pOwner;
    // Bound as a plain resource: the manager makes wave objects for type 4 only inside an
    // application, so the wave is asked for by its dynamic type.
    CResHelper<CRes, 4> m_resource;
    int32_t m_bPositional;
    uint32_t m_nDataSize;
    uint32_t m_nFrequency;
    uint32_t m_nFormat;
    int32_t m_nRange;
    int32_t m_nRangeVolume;
    int32_t m_nX, m_nY, m_nZ;
    int32_t m_nPan;
    int32_t m_nVolume;
    uint8_t m_bBufferCreated;
    int32_t m_nChannel;
    int32_t m_nPriority;
    int32_t m_bLooping;
    int32_t m_nPitchVariance;
    int32_t m_nVolumeVariance;
    uint8_t m_b3DSource;
    uint32_t m_nSource;
    uint32_t m_nBuffer;
    uint8_t m_bFireForget;
    uint64_t m_nArea;
    uint32_t m_dwExtensionFlags;
    uint8_t m_bDuckingOthers;
};

class CSound {
  public:
    // The range of a sound heard wherever the listener is.
    static constexpr int RANGE_EVERYWHERE = 0x7FFFFFFF;

    // Unbound: channel 0, priority 2147483647, not looping, the default range (the larger of
    // 768 and the screen height).
    CSound();
    // Bound to the wave resource name (unbound when the manager knows no such wave). A range of
    // 0 or below means the default range; the last argument is not used.
    CSound(const CResRef& name, int range, int channel, int looping, int priority, int unused);
    // A fire-and-forget sound of an initialised mixer plays on to its end (its voice takes
    // the source over); any other sound leaves the looping and waiting lists and is stopped.
    virtual ~CSound();
    // A copy takes the settings and binding, never the voice or list entries.
    CSound(const CSound& other);
    CSound& operator=(const CSound& other);
    // A move takes the whole sound, playing or not; the moved-from sound is left new.
    CSound(CSound&& other) noexcept;
    CSound& operator=(CSound&& other) noexcept;

    CSoundImp* GetImp() const { return m_pImp; }

    // Binds the wave of that name (the integers are not used); the same name does nothing.
    void SetResRef(const CResRef& name, int = 0, int = 0) { m_pImp->SetResRef(name); }
    CRes* GetRes() const { return m_pImp->GetRes(); }
    const CResRef& GetResRef() const { return m_pImp->GetResRef(); }

    // Stores the area first; a channel outside 0..GetMaxChannels()-1 becomes the last one.
    // The priority becomes (channels - channel - 1) x 100. A fire-and-forget sound on a queued
    // channel is refused: last channel, priority 0, result 0.
    int SetChannel(int channel, unsigned long area) { return m_pImp->SetChannel(channel, area); }
    // The channel's base priority plus min(priority, 99).
    void SetPriority(unsigned char priority) { m_pImp->SetPriority(priority); }
    // Refused for values other than 0 and 1 and for fire-and-forget sounds.
    int SetLoopingFlag(int on) { return m_pImp->SetLoopingFlag(on); }
    // Refused without a mixer and, to turn it on, for looping sounds and queued channels.
    int SetFireForget(int on) { return m_pImp->SetFireForget(on); }
    // 0 or below stores 1.
    void SetRange(int range) { m_pImp->SetRange(range); }
    // Stores the volume (not clamped) and applies it to a playing sound: 0 stops it; a parked
    // loop starts again. 0 without a mixer.
    int SetVolume(long volume) { return m_pImp->SetVolume(volume); }
    void SetPitchVariance(int variance) { m_pImp->SetPitchVariance(variance); }
    void SetVolumeVariance(int variance) { m_pImp->SetVolumeVariance(variance); }
    int SetPan(long pan) { return m_pImp->SetPan(pan); }
    int SetFrequency(unsigned frequency) { return m_pImp->SetFrequency(frequency); }
    // Ignored until the sound has had a source once; then moves it.
    int SetCoordinates(int x, int y, int z) { return m_pImp->SetCoordinates(x, y, z); }

    int Play(int restart) { return m_pImp->Play(restart); }
    int Play(int x, int y, int z, int restart) { return m_pImp->Play(x, y, z, restart); }
    int PlayWaiting() { return m_pImp->PlayWaiting(); }
    int ExclusivePlay(int restart) { return m_pImp->ExclusivePlay(restart); }
    // 1 when a source was stopped.
    int Stop() { return m_pImp->Stop(); }
    // 1 while the source plays; with keep 0 a finished sound gives back its duck count.
    int IsSoundPlaying(unsigned char keep = 0) { return m_pImp->IsSoundPlaying(keep); }
    int GetSoundStatus() const { return m_pImp->GetSoundStatus(); }
    // Length in milliseconds; 0 when unbound, undecodable or of a format with no byte rate.
    unsigned GetPlayTime() { return m_pImp->GetPlayTime(); }
    void ReleaseSound() { m_pImp->ReleaseSound(); }
    int ResetVolume() { return m_pImp->ResetVolume(); }

    int GetChannel() const { return m_pImp->GetChannel(); }
    int GetPriority() const { return m_pImp->GetPriority(); }
    int GetLooping() const { return m_pImp->GetLooping(); }
    int GetFireForget() const { return m_pImp->GetFireForget(); }
    long GetVolume() const { return m_pImp->GetVolume(); }
    unsigned GetFrequency() const { return m_pImp->GetFrequency(); }
    long GetPan() const { return m_pImp->GetPan(); }
    unsigned long GetArea() const { return m_pImp->GetArea(); }
    uint32_t GetSource() const { return m_pImp->GetSource(); }
    uint32_t GetBuffer() const { return m_pImp->GetBuffer(); }
    CPoint GetPosition() const { return m_pImp->GetPosition(); }
    int GetRangeVolume() const { return m_pImp->GetRangeVolume(); }
    int GetRange() const { return m_pImp->GetRange(); }
    bool SoundDuckedOthers() const { return m_pImp->SoundDuckedOthers(); }
    int GetPitchVariance() const { return m_pImp->GetPitchVariance(); }
    int GetVolumeVariance() const { return m_pImp->GetVolumeVariance(); }

    static void ReleaseSound(int source, int buffer) { CSoundImp::ReleaseSound(source, buffer); }
    static void StopSource(int source) { CSoundImp::StopSource(source); }
    static int IsSourcePlaying(int source) { return CSoundImp::IsSourcePlaying(source); }

  private:
    CSoundImp* m_pImp;
};
