// Sound resources: the three wave encodings and the memory-reading callbacks.
#include "core/QuResWave.h"

#include <SDL.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>

#include "audio/Adecode.h"
#include "core/ByteReader.h"

namespace {

bool IsTag(const uint8_t* bytes, const char* tag) { return bytes != nullptr && std::memcmp(bytes, tag, 4) == 0; }

// An ACM stream begins with the bytes 97 28 03 and version 1, then the sample count.
constexpr uint8_t ACM_HEADER[4] = {0x97, 0x28, 0x03, 0x01};

// Whether an Ogg link carries samples of this channel count and rate.
bool SameFormat(const vorbis_info* info, long channels, long rate) {
    return info != nullptr && info->channels == channels && info->rate == rate;
}

} // namespace

// ---------------------------------------------------------------------------------------
// Memory callbacks

size_t ov_memread(void* dst, size_t size, size_t count, void* source) {
    CMemoryFile* file = static_cast<CMemoryFile*>(source);
    if (file == nullptr || dst == nullptr || size == 0) return 0;
    const size_t left = file->m_nSize - file->m_nPosition;
    const size_t wanted = count > SIZE_MAX / size ? SIZE_MAX : size * count;
    const size_t copied = std::min(wanted, left);
    if (copied > 0) std::memcpy(dst, file->m_pData + file->m_nPosition, copied);
    file->m_nPosition += copied;
    return copied;
}

int ov_memseek(void* source, ogg_int64_t offset, int whence) {
    CMemoryFile* file = static_cast<CMemoryFile*>(source);
    if (file == nullptr) return 0;
    ogg_int64_t base;
    switch (whence) {
    case SEEK_SET:
        base = 0;
        break;
    case SEEK_CUR:
        base = static_cast<ogg_int64_t>(file->m_nPosition);
        break;
    case SEEK_END:
        base = static_cast<ogg_int64_t>(file->m_nSize);
        break;
    default:
        return 0;
    }
    // Held inside the bytes so that the position can never address memory outside them.
    const ogg_int64_t size = static_cast<ogg_int64_t>(file->m_nSize);
    ogg_int64_t position;
    if (offset < 0)
        position = offset < -base ? 0 : base + offset;
    else
        position = offset > size - base ? size : base + offset;
    file->m_nPosition = static_cast<size_t>(position);
    return 0;
}

long ov_memtell(void* source) {
    const CMemoryFile* file = static_cast<const CMemoryFile*>(source);
    return file != nullptr ? static_cast<long>(file->m_nPosition) : 0;
}

const ov_callbacks OV_CALLBACKS_MEMORY = {ov_memread, ov_memseek, nullptr, ov_memtell};

int FileReader(void* source, void* dst, int size) {
    if (size <= 0) return 0;
    return static_cast<int>(ov_memread(dst, 1, static_cast<size_t>(size), source));
}

// ---------------------------------------------------------------------------------------
// CResWave

CResWave::CResWave()
    : m_bACM(0), m_bOgg(0), m_nWaveSize(0), m_nCompressedSize(0), m_pWaveData(nullptr), m_pWaveFormat(nullptr) {}

CResWave::CResWave(unsigned int /*unused*/) : CResWave() {}

CResWave::~CResWave() { Forget(); }

void CResWave::Forget() {
    delete m_pWaveFormat;
    m_pWaveFormat = nullptr;
    m_pWaveData = nullptr;
    m_nWaveSize = 0;
    m_nCompressedSize = 0;
    m_bACM = 0;
    m_bOgg = 0;
}

void CResWave::Dump() {
    Forget();
    m_bParsed = 0;
}

bool CResWave::Refuse(const char* reason) {
    SDL_Log("Sound %s: %s", m_pName != nullptr ? m_pName : "", reason);
    Forget();
    return false;
}

bool CResWave::Parse(void* data) { return ParseWave(data); }

bool CResWave::ParseWave(void* data) {
    Forget();
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    if (bytes == nullptr || m_nSize < 4) return false;
    if (IsTag(bytes, "RIFF")) return ParseNormalWave(data);
    if (IsTag(bytes, "OggS")) return ParseOgg(data);
    if (IsTag(bytes, "WAVC")) return ParseCompressedWave(data);
    return false;
}

bool CResWave::ParseNormalWave(void* data) {
    Forget();
    CByteReader reader(data, m_nSize);
    const uint8_t* riff = reader.Bytes(4);
    const uint32_t riffSize = reader.U32();
    const uint8_t* wave = reader.Bytes(4);
    if (reader.Failed() || !IsTag(riff, "RIFF") || !IsTag(wave, "WAVE")) return Refuse("not a RIFF wave file");

    // A RIFF size past the resource (a cut file) only ends the walk at the resource's end;
    // a chunk that claims bytes beyond the resource is refused outright.
    const uint64_t end = std::min<uint64_t>(static_cast<uint64_t>(riffSize) + 8, m_nSize);
    uint64_t position = 12;
    bool haveFormat = false;
    bool haveData = false;
    while (position + 8 <= end) {
        reader.Seek(static_cast<size_t>(position));
        const uint8_t* id = reader.Bytes(4);
        const uint32_t size = reader.U32();
        const uint64_t body = position + 8;
        if (reader.Failed() || !reader.Contains(static_cast<size_t>(body), size))
            return Refuse("a chunk runs past the end of the resource");
        if (!haveFormat && IsTag(id, "fmt ")) {
            if (size < 8) return Refuse("the \"fmt \" chunk is too short");
            // A copy, because a 16-byte PCM chunk lacks the record's last field and may be
            // the last bytes of the resource.
            m_pWaveFormat = new WAVEFORMATEX();
            std::memcpy(m_pWaveFormat, reader.Data() + body, std::min<size_t>(size, sizeof(WAVEFORMATEX)));
            haveFormat = true;
        } else if (!haveData && IsTag(id, "data")) {
            if (size > MAX_WAVE_SIZE) return Refuse("the samples are too large to load");
            m_pWaveData = const_cast<unsigned char*>(reader.Data() + body);
            m_nWaveSize = size;
            haveData = true;
        }
        if (haveFormat && haveData) return true;
        position = body + size + (size & 1);
    }
    return Refuse("the wave file lacks a \"fmt \" or \"data\" chunk");
}

bool CResWave::ParseCompressedWave(void* data) {
    Forget();
    CByteReader reader(data, m_nSize);
    const uint8_t* signature = reader.Bytes(4);
    const uint8_t* version = reader.Bytes(4);
    if (reader.Failed() || !IsTag(signature, "WAVC") || !IsTag(version, "V1.0"))
        return Refuse("not a \"WAVC\" \"V1.0\" file");
    const uint32_t waveSize = reader.U32();
    const uint32_t compressedSize = reader.U32();
    const uint32_t offset = reader.U32();
    const uint16_t channels = reader.U16();
    const uint16_t bits = reader.U16();
    const uint16_t rate = reader.U16();
    if (reader.Failed()) return Refuse("the \"WAVC\" header is cut short");
    if (!reader.Contains(offset, compressedSize)) return Refuse("the ACM data runs past the end of the resource");

    // The decoder can yield no more than its header's sample count, so a larger claim is
    // damage; checking it here keeps a sound object from allocating for it.
    CByteReader acm = reader.Sub(offset, compressedSize);
    const uint8_t* acmHeader = acm.Bytes(4);
    const uint32_t acmSamples = acm.U32();
    if (acm.Failed() || std::memcmp(acmHeader, ACM_HEADER, 4) != 0) return Refuse("the ACM data has no ACM header");
    if (waveSize > MAX_WAVE_SIZE || waveSize > 2ull * acmSamples)
        return Refuse("the decoded size is larger than the ACM data can yield");

    const uint32_t blockAlign = static_cast<uint32_t>(channels) * bits / 8;
    if (blockAlign > UINT16_MAX) return Refuse("the \"WAVC\" format does not fit a wave format");

    m_bACM = 1;
    m_pWaveFormat = new WAVEFORMATEX();
    m_pWaveFormat->wFormatTag = 1;
    m_pWaveFormat->nChannels = channels;
    m_pWaveFormat->nSamplesPerSec = rate;
    m_pWaveFormat->wBitsPerSample = bits;
    m_pWaveFormat->nBlockAlign = static_cast<uint16_t>(blockAlign);
    m_pWaveFormat->nAvgBytesPerSec = blockAlign * rate;
    m_pWaveFormat->cbSize = 0;
    m_nWaveSize = waveSize;
    m_nCompressedSize = compressedSize;
    m_pWaveData = static_cast<unsigned char*>(data) + offset;
    return true;
}

bool CResWave::ParseOgg(void* data) {
    Forget();
    if (data == nullptr) return false;
    CMemoryFile file{static_cast<const unsigned char*>(data), 0, m_nSize};
    OggVorbis_File stream;
    if (ov_open_callbacks(&file, &stream, nullptr, 0, OV_CALLBACKS_MEMORY) != 0)
        return Refuse("the Ogg stream does not open");

    // A chained stream holds several links one after the other. Those of the first link's
    // format are decoded one after another; a link of another format cannot continue the
    // same samples and is skipped, so it is not counted either.
    const vorbis_info* info = ov_info(&stream, 0);
    const int channels = info != nullptr ? info->channels : 0;
    const long rate = info != nullptr ? info->rate : 0;
    ogg_int64_t frames = 0;
    for (long link = 0; link < ov_streams(&stream) && frames >= 0; ++link) {
        if (!SameFormat(ov_info(&stream, static_cast<int>(link)), channels, rate)) continue;
        const ogg_int64_t linkFrames = ov_pcm_total(&stream, static_cast<int>(link));
        frames = linkFrames < 0 || frames > INT64_MAX - linkFrames ? -1 : frames + linkFrames;
    }
    ov_clear(&stream);
    if (channels < 1 || channels > 255 || rate < 1 || rate > INT32_MAX || frames < 0)
        return Refuse("the Ogg stream has no usable format or length");

    const uint32_t blockAlign = 2u * static_cast<uint32_t>(channels);
    const uint64_t averageBytes = static_cast<uint64_t>(blockAlign) * static_cast<uint64_t>(rate);
    if (averageBytes > UINT32_MAX) return Refuse("the Ogg stream's rate does not fit a wave format");
    if (static_cast<uint64_t>(frames) > MAX_WAVE_SIZE / blockAlign)
        return Refuse("the decoded size is too large to load");

    m_bOgg = 1;
    m_pWaveFormat = new WAVEFORMATEX();
    m_pWaveFormat->wFormatTag = 1;
    m_pWaveFormat->nChannels = static_cast<uint16_t>(channels);
    m_pWaveFormat->nSamplesPerSec = static_cast<uint32_t>(rate);
    m_pWaveFormat->wBitsPerSample = 16;
    m_pWaveFormat->nBlockAlign = static_cast<uint16_t>(blockAlign);
    m_pWaveFormat->nAvgBytesPerSec = static_cast<uint32_t>(averageBytes);
    m_pWaveFormat->cbSize = 0;
    m_nWaveSize = static_cast<uint32_t>(frames) * blockAlign;
    m_pWaveData = static_cast<unsigned char*>(data);
    return true;
}

bool CResWave::CopyWaveData(unsigned char* buffer) {
    if (buffer == nullptr || m_pWaveData == nullptr) return false;
    uint32_t written = 0;
    if (m_bACM) {
        CMemoryFile file{m_pWaveData, 0, m_nCompressedSize};
        int channels = 0;
        int rate = 0;
        int samples = 0;
        _AudioDecoder* decoder = Create_AudioDecoder(FileReader, &file, &channels, &rate, &samples);
        if (decoder == nullptr) return false;
        // Decoded through a local, aligned buffer: the caller's buffer need not be.
        short block[2048];
        while (written < m_nWaveSize) {
            const int wanted = static_cast<int>(std::min<uint32_t>(m_nWaveSize - written, sizeof(block)));
            const int got = AudioDecoder_Read(decoder, block, wanted);
            if (got <= 0) break;
            std::memcpy(buffer + written, block, static_cast<size_t>(got));
            written += static_cast<uint32_t>(got);
        }
        AudioDecoder_Close(decoder);
    } else if (m_bOgg) {
        CMemoryFile file{m_pWaveData, 0, m_nSize};
        OggVorbis_File stream;
        if (ov_open_callbacks(&file, &stream, nullptr, 0, OV_CALLBACKS_MEMORY) != 0) return false;
        // Opening a chained stream whose first link has all its data on its last page leaves
        // the decoder at the second link; the samples begin at the first one.
        ov_pcm_seek(&stream, 0);
        int section = 0;
        while (written < m_nWaveSize) {
            const int wanted = static_cast<int>(std::min<uint32_t>(m_nWaveSize - written, INT_MAX));
            const long got = ov_read(&stream, reinterpret_cast<char*>(buffer + written), wanted, 0, 2, 1, &section);
            if (got < 0) {
                ov_clear(&stream);
                return false;
            }
            if (got == 0) break;
            // Samples of a link in another format were not counted: the next read overwrites them.
            if (SameFormat(ov_info(&stream, section), m_pWaveFormat->nChannels, m_pWaveFormat->nSamplesPerSec))
                written += static_cast<uint32_t>(got);
        }
        ov_clear(&stream);
    } else {
        std::memcpy(buffer, m_pWaveData, m_nWaveSize);
        written = m_nWaveSize;
    }
    // A stream that ends before its claimed length leaves silence, not stale memory.
    std::memset(buffer + written, 0, m_nWaveSize - written);
    return true;
}
