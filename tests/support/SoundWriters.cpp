#include "SoundWriters.h"

#include <algorithm>
#include <cmath>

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

namespace {

// Undoes one pass of the decoder's transform over one column (count values at stride apart):
// the decoder makes each pair (y0, y1) from the pair (x0, x1) and the pair before it (a, b) as
// y0 = x0 + a + 2b, y1 = 2x0 - b - x1. In z that matrix is its own inverse up to the factor
// 1 / (1 + 6z^-1 + z^-2), whose poles lie at -r and -1/r (r = 3 - 2 sqrt 2): solved causally
// for the first and backwards for the second, the column's values stay bounded.
void UndoPass(std::vector<double>& values, size_t first, size_t stride, size_t count) {
    const double r = 3.0 - 2.0 * std::sqrt(2.0);
    const size_t pairs = count / 2;
    auto at = [&](size_t pair, int half) -> double& { return values[first + (2 * pair + half) * stride]; };
    std::vector<double> u0(pairs), u1(pairs);
    double y0Before = 0.0, y1Before = 0.0, u0Before = 0.0, u1Before = 0.0;
    for (size_t n = 0; n < pairs; ++n) {
        const double y0 = at(n, 0), y1 = at(n, 1);
        const double w0 = y0 + y0Before + 2.0 * y1Before;
        const double w1 = 2.0 * y0 - y1 - y1Before;
        u0[n] = w0 - r * u0Before;
        u1[n] = w1 - r * u1Before;
        u0Before = u0[n];
        u1Before = u1[n];
        y0Before = y0;
        y1Before = y1;
    }
    // g[n - 1] = r (u[n] - g[n]), from the end (where the stream's padding takes the cut).
    double g0 = 0.0, g1 = 0.0;
    for (size_t n = pairs; n-- > 0;) {
        at(n, 0) = g0;
        at(n, 1) = g1;
        g0 = r * (u0[n] - g0);
        g1 = r * (u1[n] - g1);
    }
}

} // namespace

CSoundBytes EncodeAcm(const std::vector<int16_t>& samples, uint16_t channels, uint16_t rate, unsigned levels) {
    levels = std::clamp(levels, 1u, 10u);
    const size_t columns = size_t{1} << levels;
    // Blocks of 4096 values (at least two rows); one block more than the samples need, so the
    // backward solution starts in padding.
    const size_t rows = std::max<size_t>(2, 4096 / columns);
    const size_t blockLength = rows * columns;
    const size_t blocks = (samples.size() + blockLength - 1) / blockLength;
    const size_t total = (blocks + 1) * blockLength;

    // The decoder shifts its results right by the levels: aim at the middle of each sample's span.
    std::vector<double> values(total, 0.0);
    const double half = static_cast<double>(1u << (levels - 1));
    for (size_t i = 0; i < total; ++i)
        values[i] = (i < samples.size() ? static_cast<double>(samples[i]) * (1u << levels) : 0.0) + half - 0.5;
    // The decoder's passes run at widths columns / 2 down to 1, with 1 added to the first
    // column after the first: undone from the last.
    for (size_t width = 1; width <= columns / 2; width *= 2) {
        if (width == columns / 2) {
            for (size_t i = 0; i < total; i += width)
                values[i] -= 1.0;
        }
        for (size_t column = 0; column < width; ++column)
            UndoPass(values, column, width, total / width);
    }

    // The decoder keeps 16 bits of each product: a coefficient beyond them cannot be written.
    for (double value : values)
        if (std::round(value) < -32768.0 || std::round(value) > 32767.0) return {};

    CAcmWriter writer(static_cast<uint32_t>(samples.size()), channels, rate, levels, static_cast<unsigned>(rows));
    for (size_t block = 0; block < blocks; ++block) {
        writer.Block(15, 1);
        const size_t start = block * blockLength;
        for (size_t column = 0; column < columns; ++column) {
            std::vector<int> coefficients(rows);
            int low = 0, high = 0;
            for (size_t row = 0; row < rows; ++row) {
                const double value = std::round(values[start + row * columns + column]);
                coefficients[row] = static_cast<int>(value);
                low = std::min(low, coefficients[row]);
                high = std::max(high, coefficients[row]);
            }
            if (low == 0 && high == 0) {
                writer.Column(0);
                continue;
            }
            int bits = 3;
            while (bits < 16 && (low < -(1 << (bits - 1)) || high >= (1 << (bits - 1))))
                ++bits;
            writer.Column(static_cast<unsigned>(bits));
            for (int coefficient : coefficients)
                writer.Bits(static_cast<uint32_t>(coefficient + (1 << (bits - 1))), bits);
        }
    }
    return writer.Build();
}
