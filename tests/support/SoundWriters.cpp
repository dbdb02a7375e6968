#include "SoundWriters.h"

#include <algorithm>

#include "ByteWriter.h"

CSoundBytes SampleBytes(const std::vector<int16_t>& samples) {
    CByteWriter out;
    for (int16_t sample : samples)
        out.U16(static_cast<uint16_t>(sample));
    return out.Data();
}

// ---------------------------------------------------------------------------------------
// RIFF

CRiffWaveWriter& CRiffWaveWriter::Chunk(std::string_view id, const CSoundBytes& body) {
    return Chunk(id, body, static_cast<uint32_t>(body.size()));
}

CRiffWaveWriter& CRiffWaveWriter::Chunk(std::string_view id, const CSoundBytes& body, uint32_t declaredSize) {
    CByteWriter out;
    out.Fixed(id, 4).U32(declaredSize).Bytes(body);
    if (body.size() % 2 != 0) out.U8(0);
    m_chunks.insert(m_chunks.end(), out.Data().begin(), out.Data().end());
    return *this;
}

CRiffWaveWriter& CRiffWaveWriter::Format(uint16_t channels, uint32_t rate, uint16_t bits, size_t size) {
    const uint16_t blockAlign = static_cast<uint16_t>(channels * bits / 8);
    CByteWriter record;
    record.U16(1).U16(channels).U32(rate).U32(rate * blockAlign).U16(blockAlign).U16(bits).U16(0);
    CSoundBytes body = record.Data();
    body.resize(size, 0);
    return Chunk("fmt ", body);
}

CSoundBytes CRiffWaveWriter::Build() const { return Build(static_cast<uint32_t>(m_chunks.size() + 4)); }

CSoundBytes CRiffWaveWriter::Build(uint32_t riffSize) const {
    CByteWriter out;
    out.Bytes("RIFF").U32(riffSize).Bytes("WAVE").Bytes(m_chunks);
    return out.Data();
}

// ---------------------------------------------------------------------------------------
// WAVC

CSoundBytes WriteWavc(const CWavcHeader& header, const CSoundBytes& acm) {
    CByteWriter out;
    out.Bytes("WAVC").Bytes("V1.0").U32(header.waveSize).U32(static_cast<uint32_t>(acm.size()));
    out.U32(static_cast<uint32_t>(CWavcHeader::SIZE)).U16(header.channels).U16(header.bits).U16(header.rate).U16(0);
    out.Bytes(acm);
    return out.Data();
}

// ---------------------------------------------------------------------------------------
// ACM

CAcmWriter::CAcmWriter(uint32_t samples, uint16_t channels, uint16_t rate, unsigned levels, unsigned rows,
                       uint32_t signature, uint8_t version) {
    Bits(signature, 24).Bits(version, 8).Bits(samples & 0xFFFF, 16).Bits(samples >> 16, 16);
    Bits(channels, 16).Bits(rate, 16).Bits(levels, 4).Bits(rows, 12);
}

CAcmWriter& CAcmWriter::Bits(uint32_t value, int count) {
    for (int bit = 0; bit < count; ++bit) {
        if (m_nBitsInLast == 8) {
            m_bytes.push_back(0);
            m_nBitsInLast = 0;
        }
        if ((value >> bit) & 1u) m_bytes.back() = static_cast<unsigned char>(m_bytes.back() | (1u << m_nBitsInLast));
        ++m_nBitsInLast;
    }
    return *this;
}

CSoundBytes CAcmWriter::Build() const { return m_bytes; }

CSoundBytes EncodeAcmVerbatim(const std::vector<int16_t>& samples, uint16_t channels, uint16_t rate) {
    constexpr unsigned ROWS = 256;
    CAcmWriter writer(static_cast<uint32_t>(samples.size()), channels, rate, 0, ROWS);
    for (size_t start = 0; start < samples.size(); start += ROWS) {
        writer.Block(15, 1).Column(16);
        for (size_t row = 0; row < ROWS; ++row) {
            const size_t at = start + row;
            const int value = at < samples.size() ? samples[at] : 0;
            writer.Bits(static_cast<uint32_t>(value + 32768), 16);
        }
    }
    return writer.Build();
}
