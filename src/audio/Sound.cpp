/*
 * Reads blocks through a sound's file functions, uploads them to OpenAL buffers and queues them on
 * its source. The usual order is soundInit, soundAllocate, optional soundSetBuffers and
 * soundSetFileIO, soundLoad, then soundPlay, with soundUpdate and fadeSounds called regularly
 * afterwards. The functions share the sound list, the active and free fade lists, the master
 * volume, the count of playing sounds and soundErrorno. Check guards operations that need a
 * source, and InList tells whether a pointer still names a listed sound after outside code has
 * run.
 */
#include "audio/Sound.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <SDL2/SDL_timer.h>

#include <cmath>
#include <cstdlib>
#include <deque>
#include <new>
#include <vector>

#include "audio/mdebug.h"
#include "audio/music.h"
#include "audio/secsize.h"

// Success is written too, as 0, and calls made inside another library call overwrite it.
int soundErrorno = 0;

// One running volume ramp that ends at clock value end. Nodes are doubly linked from fadeHead
// while active and singly linked through next while on fadeFreeList. The duration stays at 1 or
// more because fadeSounds divides by it.
struct SOUNDFADE {
    SOUND* sound = nullptr;
    uint32_t end = 0;
    int target = 0;
    int start = 0;
    int duration = 1;
    // Decides what happens when a fade to 0 ends: 0 stops the sound or deletes an auto-delete one,
    // 1 pauses it and puts the starting volume back, and other values do neither.
    int mode = 0;
    SOUNDFADE* prev = nullptr;
    SOUNDFADE* next = nullptr;
};

struct SOUND {
    SoundFileIO io{};
    int file = -1;
    // Scratch block for the refills in soundContinue, sized to dataSize when a stream is
    // positioned. One block serves all the buffers because alBufferData copies its input.
    std::vector<unsigned char> data;
    ALuint source = 0;
    // Check and soundDelete go by this flag, not by the value of source.
    bool hasSource = false;
    std::vector<ALuint> buffers;
    int nextBuffer = 0;
    // Bit 0x80 marks that a read came back short: no more is read until the sound is positioned
    // again.
    uint32_t flags = 0;
    uint32_t state = 0;
    uint32_t type = 0;
    // The sound's own volume, without the master volume. ApplyGain combines the two.
    int volume = 32767;
    int minReadBuffer = 1;
    int fileSize = 0;
    int readLimit = 0;
    int numBuffers = 0;
    int dataSize = 0;
    void* user = nullptr;
    int frequency = 0;
    ALenum format = 0;
    SoundCallback callback = nullptr;
    void* callbackUser = nullptr;
    SoundCallback deleteCallback = nullptr;
    void* deleteUser = nullptr;
    SOUND* next = nullptr;
    SOUND* prev = nullptr;
    zqSectionSizeManager* map = nullptr;
    SOUNDFADE* fade = nullptr;
    // Stream bookkeeping: bytes queued since the positioning, the sizes of the buffers still
    // queued (oldest first), and the bytes of the buffers already finished and unqueued.
    int written = 0;
    std::deque<int> queued;
    int unqueued = 0;
};

namespace {

int driverInit = 0;
int deviceInit = 0;
int numBuffers = 4;
int dataSize = 0x8000;
int masterVol = 32767;
// Counts the sounds with SOUND_PLAYING set, paused ones included, so code that changes that bit
// must adjust it as well.
int numSounds = 0;
SOUND* soundMgrList = nullptr;
SOUNDFADE* fadeHead = nullptr;
SOUNDFADE* fadeFreeList = nullptr;
const char* (*nameMangler)(const char*) = nullptr;
uint32_t (*clockPtr)() = SDL_GetTicks;

// These defaults keep the io pointers callable. The open fails with -1, which soundLoad turns into
// code 25, and the read gives 0 bytes, which counts as the end of the data.
int LowOpen(const char*, int) { return -1; }
int LowClose(int) { return 0; }
int LowRead(int, void*, int) { return 0; }
int LowWrite(int, const void*, int) { return 0; }
int LowSeek(int, int, int) { return 0; }
int LowTell(int) { return 0; }
int LowSize(int) { return 0; }
SoundFileIO defaultStream = {LowOpen, LowClose, LowRead, LowWrite, LowSeek, LowTell, LowSize};

// Stores the code and hands it back, so that a caller can set soundErrorno and return in one
// statement.
int Fail(int code) {
    soundErrorno = code;
    return code;
}

// 0 when the library is started and the sound has a source, else the code set.
int Check(SOUND* sound) {
    if (!driverInit) return Fail(21);
    if (sound == nullptr || !sound->hasSource) return Fail(22);
    return 0;
}

void ApplyGain(SOUND* sound) {
    if (!sound->hasSource) return;
    // Volume 16384 under master 16384 gives 16384 x 16384 / 32767 = 8192, a gain of about 0.25.
    long long gain = static_cast<long long>(sound->volume) * masterVol / 32767;
    if (gain > 32767) gain = 32767;
    alSourcef(sound->source, AL_GAIN, static_cast<ALfloat>(gain / 32767.0));
}

// Unlinks the node, detaches it from its sound and parks it on the free list, where it stays
// allocated until reused or until soundClose. The links must be mended before the node is reset,
// because the reset wipes prev and next.
void ReleaseFade(SOUNDFADE* fade) {
    if (fade->prev != nullptr) fade->prev->next = fade->next;
    if (fade->next != nullptr) fade->next->prev = fade->prev;
    if (fadeHead == fade) fadeHead = fade->next;
    if (fade->sound != nullptr) {
        fade->sound->fade = nullptr;
        fade->sound->state &= ~SOUND_FADING;
    }
    *fade = SOUNDFADE();
    fade->next = fadeFreeList;
    fadeFreeList = fade;
}

// Compares addresses and never reads through its argument, so it can be asked about a sound that a
// callback may have deleted.
bool InList(SOUND* sound) {
    for (SOUND* s = soundMgrList; s != nullptr; s = s->next) {
        if (s == sound) return true;
    }
    return false;
}

ALenum MusicFormat() { return musicGetChannels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16; }

// Queues u bytes of data into buffer and records where they came from: the part read from the
// section that was playing (song g0, section s0, from offset t0), and the part k a read took
// from the following section.
void QueueData(SOUND* sound, ALuint buffer, const unsigned char* data, int u, int limit, int g0, int s0, int t0) {
    if (u > limit) u = limit;
    // An empty or failed read queues nothing, and the counters do not move.
    if (u <= 0) return;
    int k = musicGetSecondSectionSize();
    // A size outside 0..u cannot be split, so the whole block is credited to the first section.
    if (k < 0 || k > u) k = 0;
    sectionsizeAdd(sound->map, g0, s0, sound->written, u - k, t0);
    // With written at 100000, u = 32768 and k = 8192, the map gets 24576 bytes at 100000 for the
    // old section and 8192 bytes at 124576 for the new one. The reader already stands past those k
    // bytes, hence tell minus k.
    if (k > 0) {
        const int tell = sound->io.tell(sound->file) - k;
        sectionsizeAdd(sound->map, musicGetSong(), musicGetSection(), sound->written + u - k, k, tell < 0 ? 0 : tell);
    }
    sound->frequency = musicGetFrequency();
    sound->format = MusicFormat();
    alBufferData(buffer, sound->format, data, u, sound->frequency > 0 ? sound->frequency : 22050);
    alSourceQueueBuffers(sound->source, 1, &buffer);
    // written is where the next block starts in the section map. The sizes in queued follow the
    // order of the source's own queue, so soundContinue can pop one for each buffer it unqueues.
    sound->written += u;
    sound->queued.push_back(u);
}

// Shared body of the fade calls. A sound has at most one fade: a new request on a fading sound
// reuses its node and sets a new start, target, time and mode.
int StartFade(SOUND* sound, int ms, int target, int mode) {
    if (Check(sound) != 0) return soundErrorno;
    SOUNDFADE* fade = sound->fade;
    if (fade == nullptr) {
        if (fadeFreeList != nullptr) {
            fade = fadeFreeList;
            fadeFreeList = fade->next;
        } else {
            fade = new (std::nothrow) SOUNDFADE();
            if (fade == nullptr) return Fail(31);
        }
        *fade = SOUNDFADE();
        fade->next = fadeHead;
        if (fadeHead != nullptr) fadeHead->prev = fade;
        fadeHead = fade;
        fade->sound = sound;
        sound->fade = fade;
    }
    // A failed volume query gives an error code, not a volume: the fade then starts from the
    // volume the sound keeps.
    const int volume = soundGetVolume(sound);
    fade->start = soundErrorno == 0 ? volume : sound->volume;
    fade->target = target;
    fade->duration = ms < 1 ? 1 : ms;
    fade->end = clockPtr() + static_cast<uint32_t>(fade->duration);
    fade->mode = mode;
    sound->state |= SOUND_FADING;
    // A fade on a sound that is not playing starts it from the beginning, since
    // soundPlayFromPosition raises -1 to 0.
    if (!(sound->state & SOUND_PLAYING)) soundPlayFromPosition(sound, -1);
    return Fail(0);
}

} // namespace

int soundInit(int buffers, int bytes, int /*rate*/) {
    if (alcGetCurrentContext() == nullptr) return Fail(1), 1;
    // A buffer count below 1 becomes 1 and a size below 1 becomes 32768. Both are defaults that
    // soundAllocate copies into each new sound.
    numBuffers = buffers > 0 ? buffers : 1;
    dataSize = bytes > 0 ? bytes : 0x8000;
    driverInit = 1;
    deviceInit = 1;
    // The list is started empty and nothing is deleted, so the sounds of an earlier start must be
    // gone by now. soundClose sees to that.
    soundMgrList = nullptr;
    numSounds = 0;
    masterVol = 32767;
    return Fail(0);
}

int soundClose() {
    // Sounds go first, while driverInit is still set, because soundStop refuses to work without
    // it. Deleting them also moves their fades to the free list, which is therefore emptied last.
    while (soundMgrList != nullptr)
        soundDelete(soundMgrList);
    while (fadeHead != nullptr)
        ReleaseFade(fadeHead);
    while (fadeFreeList != nullptr) {
        SOUNDFADE* next = fadeFreeList->next;
        delete fadeFreeList;
        fadeFreeList = next;
    }
    driverInit = 0;
    return Fail(0);
}

// Makes a listed sound that has no source or file yet; soundLoad adds those. Buffer count, buffer
// size and file functions are copied now, so later changes to the defaults leave this sound alone.
SOUND* soundAllocate(uint32_t type, uint32_t flags) {
    if (!driverInit) return Fail(21), nullptr;
    SOUND* sound = new SOUND();
    sound->io = defaultStream;
    sound->type = type;
    sound->flags = flags | 0x2 | ((type & 0x10) ? 0x20u : 0u);
    sound->numBuffers = numBuffers;
    sound->dataSize = dataSize;
    sound->readLimit = numBuffers * dataSize;
    // The sound owns its section map, and soundDelete destroys it.
    sound->map = sectionsizeCreate();
    sound->next = soundMgrList;
    if (soundMgrList != nullptr) soundMgrList->prev = sound;
    soundMgrList = sound;
    Fail(0);
    return sound;
}

int soundSetBuffers(SOUND* sound, int count, int bytes) {
    if (sound == nullptr) return Fail(22);
    // The buffers are generated together with the source, so from then on their number is fixed.
    if (sound->hasSource) return Fail(23);
    if (count > 0) sound->numBuffers = count;
    if (bytes > 0) sound->dataSize = bytes;
    return Fail(0);
}

// A null argument keeps the function the sound already has.
int soundSetFileIO(SOUND* sound, SoundOpenFunc open, SoundCloseFunc close, SoundReadFunc read, SoundWriteFunc write,
                   SoundSeekFunc seek, SoundTellFunc tell, SoundSizeFunc size) {
    if (sound == nullptr) return Fail(22);
    if (open) sound->io.open = open;
    if (close) sound->io.close = close;
    if (read) sound->io.read = read;
    if (write) sound->io.write = write;
    if (seek) sound->io.seek = seek;
    if (tell) sound->io.tell = tell;
    if (size) sound->io.size = size;
    return Fail(0);
}

int soundLoad(SOUND* sound, const char* name) {
    if (!driverInit) return Fail(21);
    if (sound == nullptr) return Fail(22);
    // Source and buffers are made at the first load and kept for later ones.
    if (!sound->hasSource) {
        alGenSources(1, &sound->source);
        sound->hasSource = alGetError() == AL_NO_ERROR;
        if (!sound->hasSource) return Fail(24);
        // A source-relative position at the origin puts the sound at the listener, so moving the
        // listener does not change it.
        alSourcei(sound->source, AL_SOURCE_RELATIVE, 1);
        alSource3f(sound->source, AL_POSITION, 0.0f, 0.0f, 0.0f);
        sound->buffers.assign(static_cast<size_t>(sound->numBuffers), 0);
        alGenBuffers(sound->numBuffers, sound->buffers.data());
    }
    const char* mangled = nameMangler != nullptr ? nameMangler(name) : name;
    const int file = sound->io.open(mangled != nullptr ? mangled : "", 0x8000);
    // The source and buffers stay after a failed open, so another name can be tried on the same
    // sound.
    if (file == -1) return Fail(25);
    sound->file = file;
    return Fail(0);
}

int soundDelete(SOUND* sound) {
    // The list test turns a null, unlisted or already removed pointer into code 22.
    if (sound == nullptr || !InList(sound)) return Fail(22);
    // Goes through soundStop because that also lowers numSounds.
    if (sound->state & SOUND_PLAYING) soundStop(sound);
    if (sound->file != -1) sound->io.close(sound->file);
    sound->file = -1;
    if (sound->hasSource) {
        // OpenAL does not delete a buffer that is still attached to a source, so the source is
        // stopped and emptied before the buffers go.
        alSourceStop(sound->source);
        alSourcei(sound->source, AL_BUFFER, 0);
        alDeleteSources(1, &sound->source);
        alDeleteBuffers(sound->numBuffers, sound->buffers.data());
    }
    sectionsizeDestroy(sound->map);
    // Must come before the sound is freed, because ReleaseFade writes to the sound's fade pointer
    // and state.
    if (sound->fade != nullptr) ReleaseFade(sound->fade);
    if (sound->prev != nullptr) sound->prev->next = sound->next;
    if (sound->next != nullptr) sound->next->prev = sound->prev;
    if (soundMgrList == sound) soundMgrList = sound->next;
    delete sound;
    return Fail(0);
}

// Each pass deletes the head of the list until none is left. The library stays started.
int soundFlushAllSounds() {
    while (soundMgrList != nullptr)
        soundDelete(soundMgrList);
    return Fail(0);
}

// For a stream this rebuilds the whole queue from the new place and leaves the source stopped;
// soundPlayFromPosition starts it.
int soundSetPosition(SOUND* sound, int position) {
    if (Check(sound) != 0) return soundErrorno;
    // Without the stream type the queued buffers stay and just the source's offset moves.
    if (!(sound->type & SOUND_TYPE_STREAM)) {
        alSourcei(sound->source, AL_BYTE_OFFSET, position);
        return Fail(0);
    }
    musicDebug("Set Position %d\n", position);
    sound->fileSize = sound->io.size(sound->file);
    // Rounds down to a whole block: with 32768-byte blocks, position 100000 becomes 98304.
    const int start = position < 0 ? 0 : position - position % sound->dataSize;
    sound->io.seek(sound->file, start, 0);
    // Clears the end mark of an earlier run, which would otherwise make soundContinue finish the
    // sound instead of refilling it.
    sound->flags &= ~(0x80u | 0x200u);
    sectionsizeClear(sound->map);
    // OpenAL refuses to detach buffers from a playing or paused source, so the stop comes first.
    // Setting buffer 0 then frees the whole queue and lets every buffer be filled again.
    alSourceStop(sound->source);
    alSourcei(sound->source, AL_BUFFER, 0);
    sound->written = 0;
    sound->unqueued = 0;
    sound->queued.clear();
    sound->flags |= 0x20;
    // Each buffer holds at most dataSize bytes, so at most numBuffers x dataSize are queued; a
    // file smaller than that fills the first buffers only.
    std::vector<unsigned char> temporary(static_cast<size_t>(sound->dataSize));
    for (int i = 0; i < sound->numBuffers; ++i) {
        // Song, section and offset are taken before the read, because the read may carry the
        // reader into the next section.
        const int g0 = musicGetSong();
        const int s0 = musicGetSection();
        const int t0 = sound->io.tell(sound->file);
        const int u = sound->io.read(sound->file, temporary.data(), sound->dataSize);
        QueueData(sound, sound->buffers[static_cast<size_t>(i)], temporary.data(), u, sound->dataSize, g0, s0, t0);
        // A short read means the end of the data. Its bytes are already queued, so setting the
        // mark does not cut them off.
        if (u != sound->dataSize) {
            sound->flags |= 0x80;
            break;
        }
    }
    sound->nextBuffer = 0;
    // This type gives up its file after the buffers are filled, and -1 tells soundDelete that
    // there is nothing to close.
    if (sound->type & SOUND_TYPE_ONCE) {
        sound->io.close(sound->file);
        sound->file = -1;
    } else if (sound->data.empty()) {
        sound->data.assign(static_cast<size_t>(sound->dataSize), 0);
    }
    return Fail(0);
}

int soundPlay(SOUND* sound) { return soundPlayFromPosition(sound, 0); }

// Positioning must come before the gain and the play call, since it stops the source and refills
// the queue.
int soundPlayFromPosition(SOUND* sound, int position) {
    if (Check(sound) != 0) return soundErrorno;
    if (soundSetPosition(sound, position < 0 ? 0 : position) != 0) return soundErrorno;
    ApplyGain(sound);
    alSourcePlay(sound->source);
    // Counted only when the bit was clear, so restarting a playing sound does not count it twice.
    if (!(sound->state & SOUND_PLAYING)) ++numSounds;
    sound->state = (sound->state & ~(SOUND_DONE | SOUND_PAUSED)) | SOUND_PLAYING;
    return Fail(0);
}

// Keeps the file and buffers, and sends no end event; that comes from soundContinue when the data
// runs out.
int soundStop(SOUND* sound) {
    if (Check(sound) != 0) return soundErrorno;
    if (!(sound->state & SOUND_PLAYING)) return Fail(27);
    alSourceStop(sound->source);
    sound->state &= ~(SOUND_PLAYING | SOUND_PAUSED);
    --numSounds;
    return Fail(0);
}

// A paused sound keeps SOUND_PLAYING, so it is still counted in numSounds, while soundContinue
// turns it away with code 27.
int soundPause(SOUND* sound) {
    if (Check(sound) != 0) return soundErrorno;
    if (!(sound->state & SOUND_PLAYING)) return Fail(27);
    if (sound->state & SOUND_PAUSED) return Fail(28);
    alSourcePause(sound->source);
    sound->state |= SOUND_PAUSED;
    return Fail(0);
}

int soundUnpause(SOUND* sound) {
    if (Check(sound) != 0) return soundErrorno;
    if (!(sound->state & SOUND_PAUSED)) return Fail(29);
    // On a paused source alSourcePlay goes on from where it paused.
    alSourcePlay(sound->source);
    sound->state &= ~SOUND_PAUSED;
    return Fail(0);
}

// Codes from single sounds, such as 27 for an idle one, are dropped, and the result is 0.
int soundPauseAll() {
    for (SOUND* s = soundMgrList; s != nullptr; s = s->next)
        soundPause(s);
    return Fail(0);
}

// Also resumes sounds that were paused one by one, since nothing records how a sound came to be
// paused.
int soundUnpauseAll() {
    for (SOUND* s = soundMgrList; s != nullptr; s = s->next)
        soundUnpause(s);
    return Fail(0);
}

// One update step for one sound: it either finishes a sound whose data has ended or refills the
// buffers the source has played.
int soundContinue(SOUND* sound) {
    if (Check(sound) != 0) return soundErrorno;
    if (sound->state & SOUND_DONE) return Fail(32);
    if (!(sound->state & SOUND_PLAYING) || (sound->state & SOUND_PAUSED)) return Fail(27);
    if (sound->flags & 0x80) {
        // The data ended at an earlier read; what is queued still plays out before the end.
        ALint playing = 0;
        alGetSourcei(sound->source, AL_SOURCE_STATE, &playing);
        if (playing == AL_PLAYING) return Fail(0);
        SoundCallback callback = sound->callback;
        // Taken away before the call, so the end event goes out once even if the callback calls
        // back into the library. A sound played again needs its callback set again.
        sound->callback = nullptr;
        if (callback != nullptr) callback(sound->callbackUser, SOUND_EVENT_END);
        // The callback may have deleted the sound, so nothing in it may be touched before this
        // test.
        if (!InList(sound)) return Fail(0);
        if (sound->type & SOUND_TYPE_AUTODELETE) return soundDelete(sound);
        sound->state |= SOUND_DONE;
        alSourceStop(sound->source);
        // The callback may already have stopped the sound, so the count drops only while the bit
        // is still set.
        if (sound->state & SOUND_PLAYING) --numSounds;
        sound->state &= ~SOUND_PLAYING;
        return Fail(0);
    }
    if (!(sound->type & SOUND_TYPE_STREAM)) return Fail(0);
    ALint processed = 0;
    alGetSourcei(sound->source, AL_BUFFERS_PROCESSED, &processed);
    while (processed-- > 0) {
        ALuint buffer = 0;
        // Buffers come off in the order they played, so the front of queued is this buffer's size.
        // Moving it to unqueued keeps soundStreamPosition rising when the source's own offset
        // drops back.
        alSourceUnqueueBuffers(sound->source, 1, &buffer);
        if (!sound->queued.empty()) {
            sound->unqueued += sound->queued.front();
            sound->queued.pop_front();
        }
        const int g0 = musicGetSong();
        const int s0 = musicGetSection();
        const int t0 = sound->io.tell(sound->file);
        const int u = sound->io.read(sound->file, sound->data.data(), sound->dataSize);
        // The read function is supplied from outside and may delete the sound, so the list is
        // asked again before the data is used.
        if (!InList(sound)) return Fail(0);
        QueueData(sound, buffer, sound->data.data(), u, sound->dataSize, g0, s0, t0);
        if (u != sound->dataSize) {
            // With the mark set, the next update takes the branch above and waits for the source
            // to run out.
            sound->flags |= 0x80;
            break;
        }
    }
    ALint state = 0;
    ALint queued = 0;
    alGetSourcei(sound->source, AL_SOURCE_STATE, &state);
    alGetSourcei(sound->source, AL_BUFFERS_QUEUED, &queued);
    // An underrun stopped the source: start it again on what is queued.
    if (state != AL_PLAYING && queued != 0) alSourcePlay(sound->source);
    return Fail(0);
}

int soundUpdate() {
    if (!driverInit) return Fail(21);
    // A callback may delete any sound: the walk goes on from a sound still in the list.
    std::vector<SOUND*> sounds;
    for (SOUND* s = soundMgrList; s != nullptr; s = s->next)
        sounds.push_back(s);
    for (SOUND* s : sounds) {
        if (InList(s)) soundContinue(s);
    }
    return Fail(0);
}

// Queues the caller's bytes directly, past the file functions, so the section map and the written
// count do not see them. The buffer must not be on the queue already, as OpenAL rejects new data
// for a buffer in use.
int soundSetData(SOUND* sound, int index, const void* data, int bytes) {
    if (Check(sound) != 0) return soundErrorno;
    if (index < 0 || index >= sound->numBuffers || data == nullptr || bytes <= 0) return Fail(22);
    ALuint buffer = sound->buffers[static_cast<size_t>(index)];
    alBufferData(buffer, MusicFormat(), data, bytes, musicGetFrequency() > 0 ? musicGetFrequency() : 22050);
    alSourceQueueBuffers(sound->source, 1, &buffer);
    return Fail(0);
}

// Out-of-range volumes are clamped. While a fade runs, its next step overwrites the value set
// here.
int soundVolume(SOUND* sound, int volume) {
    if (Check(sound) != 0) return soundErrorno;
    sound->volume = volume < 0 ? 0 : volume > 32767 ? 32767 : volume;
    ApplyGain(sound);
    return Fail(0);
}

int soundGetVolume(SOUND* sound) {
    if (Check(sound) != 0) return soundErrorno;
    ALfloat gain = 0.0f;
    alGetSourcef(sound->source, AL_GAIN, &gain);
    const int volume = static_cast<int>(gain * 32767.0f);
    Fail(0);
    // Converting to a float gain and back can lose a little, so a reading within 20 of the kept
    // volume returns the kept one: 19999 against 20000 gives 20000. A larger gap is returned as
    // read, so volume 32767 under master 16384 gives about 16384.
    return std::abs(volume - sound->volume) <= 20 ? sound->volume : volume;
}

// Refuses an out-of-range value, where soundVolume clamps it. The sounds' own volumes do not
// change, so raising the master again brings the old levels back.
int soundSetMasterVolume(int volume) {
    if (!driverInit) return Fail(21);
    if (volume > 32767 || volume < 0) return Fail(32);
    masterVol = volume;
    for (SOUND* s = soundMgrList; s != nullptr; s = s->next)
        ApplyGain(s);
    return Fail(0);
}

float soundVolumeHMItoOpenAL(int volume) {
    if (volume > 32767) volume = 32767;
    if (volume < 0) volume = 0;
    return static_cast<float>(volume / 32767.0);
}

// The result is in hundredths of a decibel, from 0 at full volume to -10000 for silence, and each
// halving costs about 1000: 16384 gives -999 after truncation. Zero is answered before the
// division, and 31 would give about -10045, so it is held at -10000.
int soundVolumeHMItoDirectSound(int volume) {
    if (volume > 32767) return 0;
    if (volume <= 0) return -10000;
    int value = static_cast<int>(-1000.0 * std::log2(32767.0 / volume));
    return value < -10000 ? -10000 : value > 0 ? 0 : value;
}

// These three differ only in the mode, which matters when the target is 0.
int soundFade(SOUND* sound, int ms, int target) { return StartFade(sound, ms, target, 0); }
int soundFadePause(SOUND* sound, int ms, int target) { return StartFade(sound, ms, target, 1); }
int soundFadeContinue(SOUND* sound, int ms, int target) { return StartFade(sound, ms, target, 2); }

int soundPauseFadeAll(int ms, int target) {
    // StartFade can run a sound's file functions, which are outside code, so the walk uses a copy
    // and looks each sound up again.
    std::vector<SOUND*> sounds;
    for (SOUND* s = soundMgrList; s != nullptr; s = s->next)
        sounds.push_back(s);
    for (SOUND* s : sounds) {
        if (InList(s)) StartFade(s, ms, target, 1);
    }
    return Fail(0);
}

void fadeSounds() {
    if (fadeHead == nullptr) return;
    const uint32_t now = clockPtr();
    // Callbacks may delete sounds and fades: walk a copy of the sounds fading now and look each
    // one up again before touching it.
    std::vector<SOUND*> fading;
    for (SOUNDFADE* fade = fadeHead; fade != nullptr; fade = fade->next)
        fading.push_back(fade->sound);
    for (SOUND* sound : fading) {
        if (!InList(sound) || sound->fade == nullptr) continue;
        SOUNDFADE* fade = sound->fade;
        // The unsigned difference read as signed stays right when the clock wraps: end 10 and now
        // 4294967290 give 16 ms left.
        const int left = static_cast<int>(fade->end - now);
        if (left > 0) {
            // left shrinks from duration to 0, which moves the volume from start to target. From
            // 30000 to 10000 over 1000 ms, with 250 ms left, it is 10000 + 20000 x 0.25 = 15000.
            sound->volume =
                static_cast<int>(fade->target + static_cast<float>(fade->start - fade->target) *
                                                    static_cast<float>(left) / static_cast<float>(fade->duration));
            ApplyGain(sound);
            continue;
        }
        if (fade->target == 0 && fade->mode == 1) {
            // Paused before the old volume returns, so the jump is not heard and soundUnpause goes
            // on at the old level.
            soundPause(sound);
            sound->volume = fade->start;
            ApplyGain(sound);
        } else if (fade->target == 0 && fade->mode == 0) {
            if (sound->type & SOUND_TYPE_AUTODELETE) {
                // This also releases the fade, so neither may be touched afterwards. No fade event
                // is sent in this case.
                soundDelete(sound);
                continue;
            }
            soundStop(sound);
            // The volume stays 0 after the stop, so it must be raised before a later play can be
            // heard.
            sound->volume = 0;
            ApplyGain(sound);
        }
        // Unlike the end event, this one leaves the callback set, so a later end event can still
        // reach it.
        if (sound->callback != nullptr) sound->callback(sound->callbackUser, SOUND_EVENT_FADE_DONE);
        if (InList(sound) && sound->fade == fade) ReleaseFade(fade);
    }
}

// Cancels fades where they stand: volumes keep their last step, no sound is stopped or paused, and
// no event is sent.
void soundClearFades() {
    while (fadeHead != nullptr)
        ReleaseFade(fadeHead);
}

int soundIsFading() { return fadeHead != nullptr ? 1 : 0; }

// In this group 0 means either that the bits are clear or that Check failed. Check writes
// soundErrorno only on failure, so an older code may still stand there.
int soundPlaying(SOUND* sound) { return Check(sound) == 0 && (sound->state & SOUND_PLAYING) ? 1 : 0; }
int soundDone(SOUND* sound) { return Check(sound) == 0 && (sound->state & SOUND_DONE) ? 1 : 0; }
int soundFading(SOUND* sound) { return Check(sound) == 0 && (sound->state & SOUND_FADING) ? 1 : 0; }
int soundPaused(SOUND* sound) { return Check(sound) == 0 && (sound->state & SOUND_PAUSED) ? 1 : 0; }
uint32_t soundFlags(SOUND* sound, uint32_t mask) { return Check(sound) == 0 ? sound->flags & mask : 0; }
uint32_t soundType(SOUND* sound, uint32_t mask) { return Check(sound) == 0 ? sound->type & mask : 0; }

int soundLength(SOUND* sound) {
    // The frequency is 0 until a first block has been queued from the file, so this test also
    // guards the division. The division rounds up: 50000 bytes at 22050 give 3.
    if (Check(sound) != 0 || sound->frequency == 0) return 0;
    return (sound->fileSize + sound->frequency - 1) / sound->frequency;
}

void* soundUserData(SOUND* sound) { return Check(sound) == 0 ? sound->user : nullptr; }
int numSoundsPlaying() { return numSounds; }

int soundGetDirectSoundBufferPosition(SOUND* sound) {
    if (Check(sound) != 0) return 0;
    ALint offset = 0;
    alGetSourcei(sound->source, AL_BYTE_OFFSET, &offset);
    return offset;
}

int soundStreamPosition(SOUND* sound) {
    if (Check(sound) != 0) return -1;
    // After two full 32768-byte buffers have been unqueued, an offset of 1000 gives 65536 + 1000 =
    // 66536.
    return sound->unqueued + soundGetDirectSoundBufferPosition(sound);
}

zqSectionSizeManager* soundSectionMap(SOUND* sound) { return sound != nullptr ? sound->map : nullptr; }

int soundCount() {
    int count = 0;
    for (SOUND* s = soundMgrList; s != nullptr; s = s->next)
        ++count;
    return count;
}

SoundFileIO soundGetDefaultFileIO() { return defaultStream; }

// Needs no source, so a callback can be set before soundLoad. Null removes it.
int soundSetCallback(SOUND* sound, SoundCallback callback, void* user) {
    if (sound == nullptr) return Fail(22);
    sound->callback = callback;
    sound->callbackUser = user;
    return Fail(0);
}

int soundSetDeleteCallback(SOUND* sound, SoundCallback callback, void* user) {
    if (sound == nullptr) return Fail(22);
    sound->deleteCallback = callback;
    sound->deleteUser = user;
    return Fail(0);
}

int soundSetUserData(SOUND* sound, void* user) {
    if (sound == nullptr) return Fail(22);
    sound->user = user;
    return Fail(0);
}

int soundSetMinReadBuffer(SOUND* sound, int count) {
    if (sound == nullptr) return Fail(22);
    // Held to 1..numBuffers as it stands at this call: with four buffers, 0 gives 1 and 9 gives 4.
    sound->minReadBuffer = count <= 0 ? 1 : count < sound->numBuffers ? count : sound->numBuffers;
    return Fail(0);
}

int soundSetReadLimit(SOUND* sound, int limit) {
    if (sound == nullptr) return Fail(22);
    sound->readLimit = limit;
    return Fail(0);
}

// soundLoad passes the returned string on and never frees it, so its memory stays the mangler's
// concern.
void soundSetNameMangler(const char* (*mangler)(const char*)) { nameMangler = mangler; }

// Reaches sounds allocated from now on; existing ones keep the copies they have. Null arguments
// change nothing.
void soundSetDefaultFileIO(SoundOpenFunc open, SoundCloseFunc close, SoundReadFunc read, SoundWriteFunc write,
                           SoundSeekFunc seek, SoundTellFunc tell, SoundSizeFunc size) {
    if (open) defaultStream.open = open;
    if (close) defaultStream.close = close;
    if (read) defaultStream.read = read;
    if (write) defaultStream.write = write;
    if (seek) defaultStream.seek = seek;
    if (tell) defaultStream.tell = tell;
    if (size) defaultStream.size = size;
}

// Sounds are C++ objects; the allocation hooks are taken and not needed.
void soundRegisterAlloc(void* (*)(size_t), void*, void (*)(void*)) {}

// Null brings back SDL_GetTicks. Change the clock while no fade runs, because a fade's end is an
// absolute time on the clock it began with.
void soundSetClock(uint32_t (*clock)()) { clockPtr = clock != nullptr ? clock : SDL_GetTicks; }

int soundRewind(SOUND*) { return Fail(0); }
int soundSetChannel(SOUND* sound, int) { return Fail(sound == nullptr ? 22 : 0); }
int soundPitch(SOUND*, int) { return Fail(23); }
int soundPanLocation(SOUND* sound, int) { return Check(sound) != 0 ? soundErrorno : Fail(23); }

const char* soundError(int code) {
    // Indexed by error code, so the order must match the numbers given to Fail: 27 has to find
    // "not playing". The last index, 32, is also the limit tested below.
    static const char* const MESSAGES[] = {"sound.c: No error",
                                           "sound.c: SOS driver not loaded",
                                           "sound.c: SOS invalid pointer",
                                           "sound.c: SOS detect initialized",
                                           "sound.c: SOS fail on file open",
                                           "sound.c: SOS memory fail",
                                           "sound.c: SOS invalid driver ID",
                                           "sound.c: SOS no driver found",
                                           "sound.c: SOS detection failure",
                                           "sound.c: SOS driver loaded",
                                           "sound.c: SOS invalid handle",
                                           "sound.c: SOS no handles",
                                           "sound.c: SOS paused",
                                           "sound.c: SOS not paused",
                                           "sound.c: SOS invalid data",
                                           "sound.c: SOS drv file fail",
                                           "sound.c: SOS invalid port",
                                           "sound.c: SOS invalid IRQ",
                                           "sound.c: SOS invalid DMA",
                                           "sound.c: SOS invalid DMA IRQ",
                                           "sound.c: no device",
                                           "sound.c: not initialized",
                                           "sound.c: no sound",
                                           "sound.c: function not supported",
                                           "sound.c: no buffers available",
                                           "sound.c: file not found",
                                           "sound.c: already playing",
                                           "sound.c: not playing",
                                           "sound.c: already paused",
                                           "sound.c: not paused",
                                           "sound.c: invalid handle",
                                           "sound.c: no memory available",
                                           "sound.c: unknown error"};
    // Resolved before the range test, which would otherwise turn -1 into the unknown error.
    if (code == -1) code = soundErrorno;
    if (code < 0 || code > 32) code = 32;
    return MESSAGES[code];
}
