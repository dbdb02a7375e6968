/*
 * Keeps open files in a table of reusable slots and turns them into decoded or raw byte streams.
 * audioOpen asks the compression query once whether to decode, and StartDecoder picks the decoder
 * from the first four bytes. audioRead moves a decoded stream on, and audioSeek is built on it:
 * forward by discarding output, otherwise by closing the decoder and starting again from byte 0.
 * The hooks are shared state: a file opened through one set is read and closed through whichever
 * set is current.
 */
#include "audio/audio.h"

#include <SDL2/SDL_log.h>

#include <cstring>
#include <memory>
#include <vector>

#include "audio/Adecode.h"
#include "audio/Sound.h"
#include "audio/mdebug.h"
#include "core/ByteReader.h"
#include "core/QuDimm.h"

namespace {

// Bits of CAudioEntry::flags. DECODED stays set even when no decoder could be made, so such an
// entry reads 0 instead of handing out its compressed bytes. OGG tells which read and close
// functions fit the decoder.
constexpr uint32_t IN_USE = 1;
constexpr uint32_t DECODED = 2;
constexpr uint32_t OGG = 4;

struct CAudioEntry {
    uint32_t flags = 0;
    void* file = nullptr;
    _AudioDecoder* decoder = nullptr;
    int prefixPosition = 0;
    int prefixSize = 0;
    std::vector<unsigned char> prefix;
    int size = 0;
    int rate = 0;
    int channels = 0;
    // Counts bytes delivered to the caller; for a decoded entry this is not the offset in the
    // compressed file.
    int position = 0;
    // ACM: the compressed data gave out (its reader answered 0), and the position past which
    // nothing more is read: the block in progress then, completed with zero bits, ends the
    // stream, whatever sample count the header claimed (-1: not known yet).
    bool sourceEnded = false;
    int endLimit = -1;
};

// Held by pointer so that growing the table does not move an entry: the ACM decoder is given its
// entry's address as read source.
std::vector<std::unique_ptr<CAudioEntry>> audio;

AudioOpenFunc audioOpenPtr = audio_fopen;
AudioReadFunc audioReadPtr = audio_fread;
AudioGetStrFunc audioGetStrPtr = audio_fgets;
AudioSeekFunc audioSeekPtr = audio_fseek;
AudioCloseFunc audioClosePtr = audio_fclose;
AudioTellFunc audioTellPtr = audio_ftell;
AudioQueryFunc queryCompressedFunc = defaultCompressionFunc;

CAudioEntry* Entry(int handle) {
    if (handle < 1 || static_cast<size_t>(handle) > audio.size()) return nullptr;
    // Closed slots stay in the table, so this flag is what makes an old handle fail, until
    // audioOpen takes the slot again.
    CAudioEntry* entry = audio[static_cast<size_t>(handle) - 1].get();
    return (entry->flags & IN_USE) != 0 ? entry : nullptr;
}

int ReadCompressed(void* source, void* buffer, int size) {
    if (size <= 0) return 0;
    return static_cast<int>(audioReadPtr(buffer, 1, static_cast<size_t>(size), source));
}

// The ACM decoder's reader: the entry's file, noting when its data gives out.
int ReadCompressedEntry(void* source, void* buffer, int size) {
    auto* entry = static_cast<CAudioEntry*>(source);
    const int got = ReadCompressed(entry->file, buffer, size);
    // A short read that still gave bytes is not the end; an empty answer to a real request is.
    if (got <= 0 && size > 0) entry->sourceEnded = true;
    return got;
}

// The file's size through the seek and tell hooks, the position restored; -1 when unknown.
long FileSize(void* file) {
    const long here = audioTellPtr(file);
    if (here < 0 || audioSeekPtr(file, 0, 2) != 0) return -1;
    const long size = audioTellPtr(file);
    audioSeekPtr(file, here, 0);
    return size;
}

// Relies on OGG still describing this decoder, so it must run before StartDecoder clears that
// flag.
void CloseDecoder(CAudioEntry& entry) {
    if (entry.decoder == nullptr) return;
    if (entry.flags & OGG)
        AudioDecoder_CloseOgg(entry.decoder);
    else
        AudioDecoder_Close(entry.decoder);
    entry.decoder = nullptr;
}

// Reads the signature at the file's start and makes the decoder of that kind. False when the
// file has no usable data; the entry then reads 0.
bool StartDecoder(CAudioEntry& entry, const char* path) {
    entry.flags = (entry.flags & ~OGG) | DECODED;
    entry.prefixPosition = 0;
    entry.prefixSize = 0;
    // endLimit is not reset here: once found it holds for the same data after a restart, and cuts
    // the size again below.
    entry.sourceEnded = false;
    unsigned char signature[4] = {};
    audioSeekPtr(entry.file, 0, 0);
    const size_t got = audioReadPtr(signature, 1, 4, entry.file);
    int samples = 0;
    if (got == 4 && std::memcmp(signature, "OggS", 4) == 0) {
        audioSeekPtr(entry.file, 0, 0);
        entry.flags |= OGG;
        entry.decoder = Create_AudioDecoderOgg(ReadCompressed, entry.file, &entry.channels, &entry.rate, &samples);
        entry.size = 0;
    } else {
        if (got == 4 && std::memcmp(signature, "SFAD", 4) == 0) {
            unsigned char count[4] = {};
            CByteReader reader(count, audioReadPtr(count, 1, 4, entry.file));
            const uint32_t n = reader.U32BE();
            // The 8 bytes are the signature and the count itself: in a file of 1000 bytes a prefix
            // of 992 passes and one of 993 is refused.
            const long size = FileSize(entry.file);
            // The count is trusted only as far as the file reaches.
            if (!reader.Ok() || size < 8 || n > static_cast<uint32_t>(size - 8)) {
                SDL_Log("Audio file %s: its stored prefix of %u bytes does not fit the file", path, n);
                entry.prefix.clear();
                return false;
            }
            entry.prefix.resize(n);
            if (n > 0 && audioReadPtr(entry.prefix.data(), 1, n, entry.file) != n) return false;
            entry.prefixSize = static_cast<int>(n);
        } else {
            entry.prefix.clear();
            audioSeekPtr(entry.file, 0, 0);
        }
        entry.decoder = Create_AudioDecoder(ReadCompressedEntry, &entry, &entry.channels, &entry.rate, &samples);
        // Two bytes a sample: 0x3fffffff samples give 0x7ffffffe bytes, which still fits an int.
        // From 0x40000000 on doubling would overflow, so the size becomes 0.
        entry.size = samples > 0 && samples < 0x40000000 ? samples * 2 : 0;
        if (entry.endLimit >= 0 && entry.size > entry.endLimit) entry.size = entry.endLimit;
    }
    if (entry.decoder == nullptr) {
        SDL_Log("Audio file %s: no decoder for its data", path);
        return false;
    }
    return true;
}

// Reads and drops bytes in chunks; the count dropped.
int Skip(int handle, int bytes, int chunk) {
    std::vector<unsigned char> scratch(static_cast<size_t>(chunk));
    int skipped = 0;
    while (skipped < bytes) {
        // Skipping 2500 bytes in chunks of 1024 asks for 1024, 1024 and 452.
        const int wanted = bytes - skipped < chunk ? bytes - skipped : chunk;
        const int got = audioRead(handle, scratch.data(), wanted);
        if (got <= 0) break;
        skipped += got;
        if (got < wanted) break;
    }
    return skipped;
}

} // namespace

void audioInit(AudioQueryFunc query) {
    // Files still open in an earlier table are closed: nothing could reach them again.
    audioClose();
    if (query != nullptr) queryCompressedFunc = query;
    soundSetDefaultFileIO(audioOpen, audioCloseFile, audioRead, audioWrite, audioSeek, audioTell, audioFileSize);
}

void audioClose() {
    for (size_t i = 0; i < audio.size(); ++i)
        audioCloseFile(static_cast<int>(i) + 1);
    audio.clear();
}

void audioSetFileIO(AudioOpenFunc open, AudioReadFunc read, AudioGetStrFunc gets, AudioSeekFunc seek,
                    AudioCloseFunc close) {
    if (open != nullptr) audioOpenPtr = open;
    if (read != nullptr) audioReadPtr = read;
    if (gets != nullptr) audioGetStrPtr = gets;
    if (seek != nullptr) audioSeekPtr = seek;
    if (close != nullptr) audioClosePtr = close;
}

void audioSetTellFunc(AudioTellFunc tell) {
    if (tell != nullptr) audioTellPtr = tell;
}

AudioOpenFunc audioGetOpenFunc() { return audioOpenPtr; }
AudioGetStrFunc audioGetGetsFunc() { return audioGetStrPtr; }
AudioCloseFunc audioGetCloseFunc() { return audioClosePtr; }

int defaultCompressionFunc(char* path) {
    if (path == nullptr) return 0;
    char* dot = std::strrchr(path, '.');
    // The three letters and their terminator end at the dot's offset + 4, which must still lie
    // inside the 260-byte buffer.
    if (dot != nullptr && static_cast<size_t>(dot - path) + 4 < 260) std::memcpy(dot + 1, "raw", 4);
    return 0;
}

int audioOpen(const char* path, int flags) {
    if (path == nullptr) return -1;
    // A local copy, because the query may rewrite the path; the open hook then gets the rewritten
    // name. Longer paths are cut to 259 characters.
    char name[260];
    std::snprintf(name, sizeof(name), "%s", path);
    const int compressed = queryCompressedFunc(name);
    char mode[4] = {};
    // The longest mode, "w+" with "t" or "b" and its terminator, fills the four bytes exactly.
    std::strcpy(mode, (flags & 1) ? "w" : (flags & 2) ? "w+" : "r");
    if (flags & 0x4000)
        std::strcat(mode, "t");
    else if (flags & 0x8000)
        std::strcat(mode, "b");
    void* file = audioOpenPtr(name, mode);
    if (file == nullptr) return -1;

    size_t index = 0;
    while (index < audio.size() && (audio[index]->flags & IN_USE) != 0)
        ++index;
    if (index == audio.size()) audio.push_back(std::make_unique<CAudioEntry>());
    CAudioEntry& entry = *audio[index];
    entry = CAudioEntry();
    entry.file = file;
    // Set before StartDecoder, which only adds and clears its own bits. Without IN_USE the handle
    // would not resolve and the slot would be handed out again.
    entry.flags = IN_USE;
    if (compressed) {
        StartDecoder(entry, name);
    } else {
        const long size = FileSize(file);
        // An unknown size is stored as 0; plain reads still work, since they do not look at the
        // size.
        entry.size = size > 0 && size < 0x7fffffff ? static_cast<int>(size) : 0;
    }
    entry.position = 0;
    return static_cast<int>(index) + 1;
}

int audioRead(int handle, void* buffer, int bytes) {
    CAudioEntry* entry = Entry(handle);
    if (entry == nullptr || buffer == nullptr || bytes <= 0) return 0;
    int got;
    if (entry->flags & DECODED) {
        if (entry->decoder == nullptr) return 0;
        const bool ogg = (entry->flags & OGG) != 0;
        if (!ogg && entry->endLimit >= 0) {
            if (entry->position >= entry->endLimit) return 0;
            if (bytes > entry->endLimit - entry->position) bytes = entry->endLimit - entry->position;
        }
        got = ogg ? AudioDecoder_ReadOgg(entry->decoder, static_cast<short*>(buffer), bytes)
                  : AudioDecoder_Read(entry->decoder, static_cast<short*>(buffer), bytes);
        if (!ogg && entry->sourceEnded && entry->endLimit < 0) {
            // What follows the block in progress would be decoded from zero bits alone: a header
            // claiming more samples than its data holds ends with that block.
            const long long limit = static_cast<long long>(entry->position) + (got > 0 ? got : 0) +
                                    2LL * AudioDecoder_BlockLength(entry->decoder);
            // At position 4096, with 2048 bytes just read and a block length of 1024, the limit is
            // 4096 + 2048 + 2048 = 8192. A header size of 20000 is then cut to 8192, while one of
            // 6500 stays the limit.
            entry->endLimit = limit < entry->size ? static_cast<int>(limit) : entry->size;
            // The limit never drops below what this read delivered, as it otherwise would when an
            // unusable sample count left the size at 0.
            if (entry->endLimit < entry->position + got) entry->endLimit = entry->position + got;
            if (entry->size > entry->endLimit) entry->size = entry->endLimit;
        }
        // The prefix replaces the decoder's first output rather than preceding it, so the decoder
        // must still run over that stretch. With a 3000-byte prefix and reads of 2048, the first
        // read is wholly replaced and the second in its first 952 bytes.
        if (got > 0 && entry->prefixPosition < entry->prefixSize) {
            int count = entry->prefixSize - entry->prefixPosition;
            if (count > got) count = got;
            std::memcpy(buffer, entry->prefix.data() + entry->prefixPosition, static_cast<size_t>(count));
            entry->prefixPosition += count;
        }
    } else {
        got = static_cast<int>(audioReadPtr(buffer, 1, static_cast<size_t>(bytes), entry->file));
    }
    // A decoding error (-1) moves nothing: the position stays the bytes delivered.
    if (got > 0) entry->position += got;
    return got;
}

int audioSeek(int handle, int offset, int origin) {
    musicDebug("audioSeek: %d %d %d\n", handle, offset, origin);
    CAudioEntry* entry = Entry(handle);
    if (entry == nullptr) return 0;
    // Wider than int, so that a large offset added to the position or size is clamped below
    // instead of overflowing.
    long long target = offset;
    if (origin == 1)
        target += entry->position;
    else if (origin == 2)
        target += entry->size;
    else if (origin != 0)
        return entry->position;
    if (target < 0) target = 0;
    if (target > 0x7fffffff) target = 0x7fffffff;
    if (!(entry->flags & DECODED)) {
        if (audioSeekPtr(entry->file, target, 0) == 0) entry->position = static_cast<int>(target);
        return entry->position;
    }
    if (target > entry->position) {
        Skip(handle, static_cast<int>(target - entry->position), 1024);
        return entry->position;
    }
    CloseDecoder(*entry);
    // Zeroed before skipping, because audioRead adds to it and measures endLimit against it. Going
    // back from 10000 to 6000 restarts the decoder and discards 4096 and then 1904 bytes.
    entry->position = 0;
    if (!StartDecoder(*entry, "(reopened)")) return 0;
    Skip(handle, static_cast<int>(target), 4096);
    return entry->position;
}

int audioCloseFile(int handle) {
    CAudioEntry* entry = Entry(handle);
    if (entry == nullptr) return 0;
    // The entry is cleared last: CloseDecoder needs its flags and the close hook its file.
    if (entry->flags & OGG) {
        CloseDecoder(*entry);
        audioClosePtr(entry->file);
    } else {
        audioClosePtr(entry->file);
        CloseDecoder(*entry);
    }
    *entry = CAudioEntry();
    return 0;
}

int audioWrite(int /*handle*/, const void* /*data*/, int /*bytes*/) { return 0; }

int audioTell(int handle) {
    const CAudioEntry* entry = Entry(handle);
    return entry != nullptr ? entry->position : 0;
}
int audioFileSize(int handle) {
    const CAudioEntry* entry = Entry(handle);
    return entry != nullptr ? entry->size : 0;
}
int audioChannels(int handle) {
    const CAudioEntry* entry = Entry(handle);
    return entry != nullptr ? entry->channels : 0;
}
int audioFrequency(int handle) {
    const CAudioEntry* entry = Entry(handle);
    return entry != nullptr ? entry->rate : 0;
}
