// The audio file layer: one file interface by small integer handle over ACM data, ACM data
// behind a stored PCM prefix ("SFAD"), Ogg Vorbis data and plain files. Reads always yield
// signed 16-bit PCM bytes; seeking decodes (forward: decode and discard; backward or to the same
// place: restart the decoder and decode forward). A handle is an entry's index + 1.
//
// Files are opened through replaceable hooks (the core library's audio_f* functions by default).
// Whether a file is decoded is asked of the compression query; the mixer installs one that says
// yes for every path. Single-threaded: the table and the hooks are globals of the library.
#pragma once

#include <cstddef>
#include <cstdint>

typedef void* (*AudioOpenFunc)(const char* path, const char* mode);
typedef size_t (*AudioReadFunc)(void* buffer, size_t size, size_t count, void* file);
typedef char* (*AudioGetStrFunc)(char* buffer, int size, void* file);
typedef int (*AudioSeekFunc)(void* file, int64_t offset, int origin);
typedef int (*AudioCloseFunc)(void* file);
typedef long (*AudioTellFunc)(void* file);
// Answers whether path is decoded (non-zero) or read as it is; it may rewrite path (260 bytes).
typedef int (*AudioQueryFunc)(char* path);

// Starts an empty table (files open in an earlier one are closed), installs query unless it
// is null, and makes this layer the sound library's default file interface.
void audioInit(AudioQueryFunc query);
// Frees the table, closing what is still open.
void audioClose();
// Replaces the hooks; a null argument keeps the current one.
void audioSetFileIO(AudioOpenFunc open, AudioReadFunc read, AudioGetStrFunc gets, AudioSeekFunc seek,
                    AudioCloseFunc close);
// The position hook used to measure plain and "SFAD" files (audio_ftell by default).
void audioSetTellFunc(AudioTellFunc tell);
// The current hooks, for the sequencer's text files.
AudioOpenFunc audioGetOpenFunc();
AudioGetStrFunc audioGetGetsFunc();
AudioCloseFunc audioGetCloseFunc();

// The default query: rewrites the extension after the last dot to "raw" and answers 0.
int defaultCompressionFunc(char* path);

// A handle, or -1 when the open hook fails (no entry is taken). flags: bit 0 "w", bit 1 "w+",
// else "r"; 0x4000 appends "t", else 0x8000 "b". A decoded file whose decoder cannot be made
// (or an "SFAD" file whose count does not fit the file) keeps its entry and reads 0.
int audioOpen(const char* path, int flags);
// Bytes delivered: 0 at the end, for a bad handle or without a decoder; -1 from an Ogg decoding
// error.
int audioRead(int handle, void* buffer, int bytes);
// The position reached (short of the target when the data ends first); 0 for a bad handle.
int audioSeek(int handle, int offset, int origin);
int audioCloseFile(int handle);
int audioWrite(int handle, const void* data, int bytes);
// The entry's position, size (ACM: samples x 2; plain: the file size; Ogg: 0), channels and
// rate; 0 for a handle that names no open file.
int audioTell(int handle);
int audioFileSize(int handle);
int audioChannels(int handle);
int audioFrequency(int handle);
