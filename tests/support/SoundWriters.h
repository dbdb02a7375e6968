// Writers of the sound formats for fixtures: RIFF wave files chunk by chunk, "WAVC" files
// around ACM data, and ACM streams written bit by bit. No ACM encoder exists, so a test
// writes the exact codes of each block (CAcmWriter) and computes by hand what they decode
// to. The layouts of these formats are written here and nowhere else.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

using CSoundBytes = std::vector<unsigned char>;

// 16-bit little-endian samples as bytes.
CSoundBytes SampleBytes(const std::vector<int16_t>& samples);

// ---------------------------------------------------------------------------------------
// RIFF wave: "RIFF", the RIFF size, "WAVE", then the chunks in the order added, each padded
// to an even size.

class CRiffWaveWriter {
  public:
    // A chunk with this id whose size field says declaredSize (default: the body's size).
    CRiffWaveWriter& Chunk(std::string_view id, const CSoundBytes& body);
    CRiffWaveWriter& Chunk(std::string_view id, const CSoundBytes& body, uint32_t declaredSize);
    // A "fmt " chunk of PCM: format tag 1, channels, rate, rate x block align, block align
    // (channels x bits / 8), bits, then a zero extra size; cut to size bytes (16 is the
    // common PCM chunk, 18 the whole record).
    CRiffWaveWriter& Format(uint16_t channels, uint32_t rate, uint16_t bits, size_t size = 16);
    CRiffWaveWriter& Data(const CSoundBytes& samples) { return Chunk("data", samples); }

    // The file; the RIFF size is the file's size - 8 unless riffSize is given.
    CSoundBytes Build() const;
    CSoundBytes Build(uint32_t riffSize) const;

  private:
    CSoundBytes m_chunks;
};

// ---------------------------------------------------------------------------------------
// "WAVC" "V1.0": decoded size, ACM data size, ACM data offset, channels, bits, rate (uint16)
// and two zero bytes, then the ACM data.

struct CWavcHeader {
    static constexpr size_t SIZE = 28;
    static constexpr size_t WAVE_SIZE_AT = 8;
    static constexpr size_t COMPRESSED_SIZE_AT = 12;
    static constexpr size_t OFFSET_AT = 16;

    uint32_t waveSize = 0;
    uint16_t channels = 1;
    uint16_t bits = 16;
    uint16_t rate = 22050;
};

// The header with the ACM data right behind it (offset 28, size acm.size()).
CSoundBytes WriteWavc(const CWavcHeader& header, const CSoundBytes& acm);

// ---------------------------------------------------------------------------------------
// ACM streams: one bit stream, each byte filled from its lowest bit; a field of n bits is
// written lowest bit first.

class CAcmWriter {
  public:
    static constexpr uint32_t SIGNATURE = 0x032897;

    // The header: signature (24 bits), version (8), sample count (all channels, 32),
    // channels (16), rate (16), levels (4, columns = 2^levels), rows (12).
    CAcmWriter(uint32_t samples, uint16_t channels, uint16_t rate, unsigned levels, unsigned rows,
               uint32_t signature = SIGNATURE, uint8_t version = 1);

    // count (at most 32) low bits of value.
    CAcmWriter& Bits(uint32_t value, int count);
    // A block's start: the scale power (4 bits) and step (16 bits); the scale then holds
    // s[i] = i x step for i = -2^power .. 2^power - 1.
    CAcmWriter& Block(unsigned power, uint16_t step) { return Bits(power, 4).Bits(step, 16); }
    // A column's fill index (5 bits); its codes follow with Bits.
    CAcmWriter& Column(unsigned index) { return Bits(index, 5); }

    // The stream, its last byte padded with zero bits.
    CSoundBytes Build() const;

  private:
    CSoundBytes m_bytes;
    int m_nBitsInLast = 8; // bits used in the last byte
};

// An ACM stream that holds the given 16-bit samples exactly (all channels interleaved): no
// transform (levels 0, one column), blocks of up to 256 rows, each a scale of step 1 over the
// full 16-bit range and every value written whole (fill index 16). Not a compression, but a
// real stream any ACM decoder turns back into exactly these samples.
CSoundBytes EncodeAcmVerbatim(const std::vector<int16_t>& samples, uint16_t channels, uint16_t rate);

// An ACM stream of the samples (all channels interleaved) through levels of the transform
// (1 to 10; 2^levels columns): a real, lossy encoding. The decoder's passes are undone in turn
// from the last, each pass solved over its whole column as a stable two-sided filter, and the
// coefficients rounded to 16 bits; every column is written in the fewest bits that hold its
// values (fill indexes 0 and 3..16, scale step 1). The rounding grows through the passes, so the
// decoded samples lie within a few units of the input (more at more levels), and the first
// frames of a sound that does not start in silence carry the filters' start. A sound too loud
// for its coefficients to fit in 16 bits (at 7 levels, beyond about half the full range) gives
// an empty stream.
CSoundBytes EncodeAcm(const std::vector<int16_t>& samples, uint16_t channels, uint16_t rate, unsigned levels);
