// The streamed sound library: sound objects over OpenAL, each with one source and a small ring
// of buffers filled through the sound's file interface. A streamed sound primes every buffer
// when positioned and then refills each buffer the source has finished with at soundUpdate. On
// top: a master volume, clock-driven volume fades (fadeSounds, once per frame), pause states and
// numbered error codes with fixed messages. The music sequencer plays through one such sound.
//
// Volumes run 0..32767. Most operations set soundErrorno and return it. Needs a current OpenAL
// context (the mixer makes it). Single-threaded: callbacks run inside soundUpdate and fadeSounds
// and may delete the sound they are called for, or others.
#pragma once

#include <cstddef>
#include <cstdint>

class zqSectionSizeManager;
struct SOUND;

// State bits.
constexpr uint32_t SOUND_DONE = 1;
constexpr uint32_t SOUND_PLAYING = 2;
constexpr uint32_t SOUND_FADING = 4;
constexpr uint32_t SOUND_PAUSED = 8;
// Types.
constexpr uint32_t SOUND_TYPE_ONCE = 1;
constexpr uint32_t SOUND_TYPE_STREAM = 2;
constexpr uint32_t SOUND_TYPE_AUTODELETE = 4;
// Events passed to the callback.
constexpr int SOUND_EVENT_END = 1;
constexpr int SOUND_EVENT_FADE_DONE = 0x4000;

typedef int (*SoundOpenFunc)(const char* name, int flags);
typedef int (*SoundCloseFunc)(int file);
typedef int (*SoundReadFunc)(int file, void* buffer, int bytes);
typedef int (*SoundWriteFunc)(int file, const void* data, int bytes);
typedef int (*SoundSeekFunc)(int file, int offset, int origin);
typedef int (*SoundTellFunc)(int file);
typedef int (*SoundSizeFunc)(int file);
typedef void (*SoundCallback)(void* user, int event);

struct SoundFileIO {
    SoundOpenFunc open;
    SoundCloseFunc close;
    SoundReadFunc read;
    SoundWriteFunc write;
    SoundSeekFunc seek;
    SoundTellFunc tell;
    SoundSizeFunc size;
};

// The code of the last operation.
extern int soundErrorno;

int soundInit(int buffers, int bytes, int rate);
int soundClose();
SOUND* soundAllocate(uint32_t type, uint32_t flags);
int soundSetBuffers(SOUND* sound, int count, int bytes);
int soundSetFileIO(SOUND* sound, SoundOpenFunc open, SoundCloseFunc close, SoundReadFunc read, SoundWriteFunc write,
                   SoundSeekFunc seek, SoundTellFunc tell, SoundSizeFunc size);
int soundLoad(SOUND* sound, const char* name);
int soundDelete(SOUND* sound);
int soundFlushAllSounds();

int soundSetPosition(SOUND* sound, int position);
int soundPlay(SOUND* sound);
int soundPlayFromPosition(SOUND* sound, int position);
int soundStop(SOUND* sound);
int soundPause(SOUND* sound);
int soundUnpause(SOUND* sound);
int soundPauseAll();
int soundUnpauseAll();
int soundContinue(SOUND* sound);
int soundUpdate();
int soundSetData(SOUND* sound, int index, const void* data, int bytes);

int soundVolume(SOUND* sound, int volume);
// The volume, or the error code (21, 22) without a started library or a source: see
// soundErrorno to tell them apart.
int soundGetVolume(SOUND* sound);
int soundSetMasterVolume(int volume);
float soundVolumeHMItoOpenAL(int volume);
int soundVolumeHMItoDirectSound(int volume);

int soundFade(SOUND* sound, int ms, int target);
int soundFadePause(SOUND* sound, int ms, int target);
int soundFadeContinue(SOUND* sound, int ms, int target);
int soundPauseFadeAll(int ms, int target);
void fadeSounds();
void soundClearFades();
int soundIsFading();

int soundPlaying(SOUND* sound);
int soundDone(SOUND* sound);
int soundFading(SOUND* sound);
int soundPaused(SOUND* sound);
uint32_t soundFlags(SOUND* sound, uint32_t mask);
uint32_t soundType(SOUND* sound, uint32_t mask);
int soundLength(SOUND* sound);
void* soundUserData(SOUND* sound);
int numSoundsPlaying();
int soundGetDirectSoundBufferPosition(SOUND* sound);
SoundFileIO soundGetDefaultFileIO();
// The byte of the sound's stream the source plays now: the bytes of the buffers it finished and
// unqueued plus the offset in the queue (-1 without a source). The section map is counted the
// same way.
int soundStreamPosition(SOUND* sound);
zqSectionSizeManager* soundSectionMap(SOUND* sound);
// The number of sounds in the library's list.
int soundCount();

int soundSetCallback(SOUND* sound, SoundCallback callback, void* user);
int soundSetDeleteCallback(SOUND* sound, SoundCallback callback, void* user);
int soundSetUserData(SOUND* sound, void* user);
int soundSetMinReadBuffer(SOUND* sound, int count);
int soundSetReadLimit(SOUND* sound, int limit);
void soundSetNameMangler(const char* (*mangler)(const char* name));
void soundSetDefaultFileIO(SoundOpenFunc open, SoundCloseFunc close, SoundReadFunc read, SoundWriteFunc write,
                           SoundSeekFunc seek, SoundTellFunc tell, SoundSizeFunc size);
void soundRegisterAlloc(void* (*allocate)(size_t), void* other, void (*release)(void*));
// The clock fades run by, in milliseconds (SDL_GetTicks by default; tests hand in their own).
void soundSetClock(uint32_t (*clock)());

// Kept for callers of the old library; no effect.
int soundRewind(SOUND* sound);
int soundSetChannel(SOUND* sound, int channel);
int soundPitch(SOUND* sound, int pitch);
int soundPanLocation(SOUND* sound, int pan);

// The fixed message of a code (-1: the current one); "sound.c: unknown error" above 32.
const char* soundError(int code);
