// The ACM decoder: turns an ACM-compressed stream into signed 16-bit PCM. A decoder pulls
// its compressed bytes through a read callback, 512 bytes at a time, so it serves a
// resource held in memory as well as a music file streamed from disk. The output is
// bit-exact: the sample values are what the format defines, interleaved exactly as the
// channels were encoded (the decoder never separates channels).
//
// Untrusted input is safe: every byte comes through the callback (which may return fewer
// bytes than asked, or 0 at the end, after which the stream reads as zero bits), a header
// whose blocks would need more than MAX_BLOCK_VALUES values or that has no rows is refused,
// and a damaged block ends the read without output. There is no seek: to start again,
// close the decoder and create a new one at the start of the data.
//
// A plain C-style interface. Single-threaded: decoders share one scale table, which a block
// decode fills and uses inside one AudioDecoder_Read call.
#pragma once

#include <cstddef>

// Copies up to size bytes of the compressed stream into buffer and returns the count
// copied, 0 at the end. A negative result reads as 0, more than size as size.
typedef int (*AudioDecoder_ReadFunc)(void* source, void* buffer, int size);

struct _AudioDecoder;

// The largest block (rows x columns values, 8 bytes each) a header may ask for. The
// format allows 4095 rows of 32768 columns, a gigabyte per decoder; encoded sounds use
// blocks of a few thousand values, so a header asking for more than a million is damaged.
constexpr int ACM_MAX_BLOCK_VALUES = 1 << 20;

// Reads the ACM header through read(source, ...) and returns a new decoder, which the
// caller frees with AudioDecoder_Close. On success *channels, *rate and *samples receive
// the header's channel count, sample rate and sample count (all channels counted; a count
// above INT_MAX wraps). Returns null, with the three set to 0, when read is null, the
// signature (bytes 97 28 03) or version (1) is wrong, the header has no rows or too large a
// block, or memory cannot be had. Any of the three pointers may be null.
_AudioDecoder* Create_AudioDecoder(AudioDecoder_ReadFunc read, void* source, int* channels, int* rate, int* samples);

// Decodes up to bytes bytes (whole 16-bit samples: an odd last byte is left alone) into
// buffer and returns the count written. Fewer than asked means the end of the stream or a
// damaged block (dropped whole; the next call starts a new block where it ended); 0 means
// nothing more came. A null decoder or buffer gives 0.
int AudioDecoder_Read(_AudioDecoder* decoder, short* buffer, int bytes);

// The samples one block of the decoder's stream gives (rows x columns); 0 for null. Output past
// the end of the compressed data is never more than the rest of the block then in progress
// before the blocks that come from zero bits alone.
int AudioDecoder_BlockLength(const _AudioDecoder* decoder);

// Frees the decoder and its buffers; the shared scale table goes with the last live
// decoder. Null is accepted.
void AudioDecoder_Close(_AudioDecoder* decoder);

// Replaces the allocation functions used by decoders created from now on (the C
// library's malloc and free until then). A decoder frees its memory with the function
// that was current when it was created. Neither may be null.
void AudioDecoder_MallocFree(void* (*mallocFunction)(size_t), void (*freeFunction)(void*));

// The Ogg Vorbis kind, with the same calling convention: a stream decoded to signed 16-bit
// little-endian PCM. file is an audio_fopen handle (core/QuDimm.h) positioned at the start of
// the Ogg data; the decoder reads, seeks and tells through it and never closes it. read is
// accepted for symmetry with Create_AudioDecoder and not used. On success *channels and *rate
// receive the stream's values and *samples is left as it is; null (all three set to 0) when
// the stream does not open.
_AudioDecoder* Create_AudioDecoderOgg(AudioDecoder_ReadFunc read, void* file, int* channels, int* rate, int* samples);

// Fills buffer with up to bytes bytes and returns the count; less at the end of the stream
// and 0 after it. -1 on a decoding error: the decoder is then unusable and the caller closes
// it.
int AudioDecoder_ReadOgg(_AudioDecoder* decoder, short* buffer, int bytes);

// Frees a decoder of the Ogg kind (null is accepted).
void AudioDecoder_CloseOgg(_AudioDecoder* decoder);
