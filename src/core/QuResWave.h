// The sound resource class CResWave (type wav, 4) and the memory-reading callbacks through
// which the Vorbis decoder, the ACM decoder and the movie resource read resource bytes.
//
// One sound resource holds one of three encodings, told apart by its first four bytes: a
// RIFF wave file with PCM samples ("RIFF"), an ACM-compressed sound ("WAVC"), or an Ogg
// Vorbis stream ("OggS"). Parse reads only headers: it finds the sample format, the size of
// the decoded samples and where the sample data begins. CopyWaveData then writes the
// decoded 16-bit samples into a buffer of GetWaveSize() bytes that the sound objects of
// the audio subsystem allocate and hand to OpenAL.
//
// Parse checks every size it keeps against the resource's m_nSize bytes: a chunk or ACM
// data that runs past the end, a format that does not fit its fields, or a decoded size
// above MAX_WAVE_SIZE (or above what the ACM header can yield) fails the parse with a
// logged line naming the resource, so Demand returns null and the sound is not played.
//
// Objects are created by the application's factory and owned by the resource manager
// (QuDataTypes.h). Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>

// Only the memory callbacks below are used; the library's own sets would be unused copies.
#ifndef OV_EXCLUDE_STATIC_CALLBACKS
#define OV_EXCLUDE_STATIC_CALLBACKS
#endif
#include <vorbis/vorbisfile.h>
// The decoder's ready states are plain macros with common words for names (OPENED clashes with
// the script triggers); nothing here reads them.
#undef NOTOPEN
#undef PARTOPEN
#undef OPENED
#undef STREAMSET
#undef INITSET

#include "core/QuDataTypes.h"

// The sample format in the 18-byte layout of the Windows wave format record.
#pragma pack(push, 1)
struct WAVEFORMATEX {
    uint16_t wFormatTag; // 1: PCM
    uint16_t nChannels;
    uint32_t nSamplesPerSec;
    uint32_t nAvgBytesPerSec;
    uint16_t nBlockAlign;
    uint16_t wBitsPerSample;
    uint16_t cbSize;
};
#pragma pack(pop)
static_assert(sizeof(WAVEFORMATEX) == 18);

// A read position over bytes held in memory, the source of the callbacks below. The bytes
// are not owned.
struct CMemoryFile {
    const unsigned char* m_pData;
    size_t m_nPosition; // never beyond m_nSize
    size_t m_nSize;
};

// Vorbis decoder callbacks over a CMemoryFile. ov_memread copies size x count bytes, or
// what is left, from the position, advances and returns the bytes copied. ov_memseek sets
// the position from the start (SEEK_SET), the position (SEEK_CUR) or the end (SEEK_END),
// held to 0 .. size, and returns 0 (another whence leaves it). ov_memtell returns the position.
size_t ov_memread(void* dst, size_t size, size_t count, void* source);
int ov_memseek(void* source, ogg_int64_t offset, int whence);
long ov_memtell(void* source);
// The callback set of ov_open_callbacks over a CMemoryFile: ov_memread, ov_memseek, no
// close function, ov_memtell.
extern const ov_callbacks OV_CALLBACKS_MEMORY;

// ACM decoder callback over a CMemoryFile: copies size bytes, or what is left, advances and
// returns the count (0 for a negative size).
int FileReader(void* source, void* dst, int size);

class CResWave : public CRes {
  public:
    // A sound resource is decoded whole into memory: 256 MiB is over 25 minutes of 44.1 kHz
    // stereo, far beyond any sound effect or voice (music is streamed, not loaded).
    static constexpr uint32_t MAX_WAVE_SIZE = 256u << 20;

    CResWave();
    explicit CResWave(unsigned int unused);
    ~CResWave() override;

    // Clears the parsed state, then parses by the first four bytes of the m_nSize bytes at
    // data: "RIFF" (ParseNormalWave), "WAVC" (ParseCompressedWave) or "OggS" (ParseOgg).
    // True when the sound is usable; false for any other bytes or a failed step.
    bool Parse(void* data) override;
    // Forgets sizes and sample data and deletes the format record.
    void Dump() override;

    // The same steps as Parse.
    bool ParseWave(void* data);
    // "RIFF" size "WAVE", then chunks (id, size, data padded to an even size) up to the
    // RIFF size + 8 bytes or the end of the resource, whichever comes first. The first
    // "fmt " chunk (at least 8 bytes; its first 18 bytes become the format, missing ones 0)
    // and the first "data" chunk (the samples, left in place) are taken, in either order;
    // the walk stops as soon as both are known. False when the chunks end first, the
    // "fmt " chunk is short, or a chunk runs past the resource.
    bool ParseNormalWave(void* data);
    // "WAVC" "V1.0", decoded size, ACM data size and offset, channels, bits, rate (28-byte
    // header). The ACM data must lie inside the resource and start with an ACM header whose
    // sample count covers the decoded size. False otherwise.
    bool ParseCompressedWave(void* data);
    // Opens the stream over the resource's bytes to read channels, rate and length (16-bit
    // samples). A chained stream (links one after the other) takes the first link's format
    // and counts the links of that format, which CopyWaveData decodes in turn; a link of
    // another format is left out of both. False when it does not open, its information is
    // unusable, or its decoded size is above MAX_WAVE_SIZE.
    bool ParseOgg(void* data);

    // The sample format; null when not parsed. Owned by the resource until Dump.
    WAVEFORMATEX* GetWaveFormatPtr() { return m_pWaveFormat; }
    // Size in bytes of the decoded samples; 0 when not parsed.
    uint32_t GetWaveSize() const { return m_nWaveSize; }
    // Writes the GetWaveSize() bytes of decoded 16-bit samples into buffer. Samples a
    // compressed stream does not deliver are written as silence (0). False when there is no
    // sample data or buffer is null, the ACM decoder cannot be made, or the Ogg stream
    // cannot be opened or read.
    bool CopyWaveData(unsigned char* buffer);

    int32_t m_bACM;             // the bytes are a "WAVC" file
    int32_t m_bOgg;             // the bytes are an Ogg stream
    uint32_t m_nWaveSize;       // bytes of decoded PCM samples
    uint32_t m_nCompressedSize; // bytes of ACM data ("WAVC" only)
    // The RIFF samples, the ACM data, or the whole resource for Ogg; points into the bytes.
    unsigned char* m_pWaveData;
    WAVEFORMATEX* m_pWaveFormat; // heap record owned by the resource

  private:
    void Forget();
    // Logs why the resource is refused and returns false.
    bool Refuse(const char* reason);
};
