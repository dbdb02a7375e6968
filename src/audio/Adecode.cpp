// ACM decoding: the bit reader over the callback, the per-column fill routines, the
// inverse transform and the block-by-block output.
#include "audio/Adecode.h"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include <vorbis/vorbisfile.h>
// The decoder's ready states are plain macros with common words for names (OPENED clashes with
// the script triggers); nothing here reads them.
#undef NOTOPEN
#undef PARTOPEN
#undef OPENED
#undef STREAMSET
#undef INITSET

#include "core/QuDimm.h"

namespace {

constexpr int INPUT_SIZE = 512;
constexpr uint32_t ACM_SIGNATURE = 0x032897;
constexpr uint32_t ACM_VERSION = 1;

void* DefaultMalloc(size_t size) { return std::malloc(size); }
void DefaultFree(void* block) { std::free(block); }

void* (*pMalloc)(size_t) = DefaultMalloc;
void (*pFree)(void*) = DefaultFree;

// The scale table is shared by every live decoder: entries -32768..32767, all 0 at first.
// A block of scale power p and step v sets entries -2^p .. 2^p - 1 to index x v (modulo
// 2^16) and leaves the others as earlier blocks, of any decoder, set them. Writing those
// entries costs up to 65,536 stores a block, more than a short block's own decoding, so the
// table keeps the blocks whose entries still show instead: a block hides every earlier one
// whose range its own covers, so their powers fall from the oldest to the newest and at
// most 16 remain. An entry is the product of the newest block whose range holds it.
struct CScaleTable {
    struct CLayer {
        int power;
        uint32_t step;
    };
    int count;
    CLayer layers[16];
};
CScaleTable* AudioDecoder_scale_tbl = nullptr;
void (*AudioDecoder_scale_free)(void*) = nullptr;
int AudioDecoder_cnt = 0;

// The three packed fill routines read base-3, base-5 and base-11 numbers; these tables
// turn a code into its digits, first digit lowest. Codes past the valid range give 0.
constexpr std::array<uint8_t, 32> MakePack3_3() {
    std::array<uint8_t, 32> table{};
    for (int n = 0; n < 27; ++n)
        table[n] = static_cast<uint8_t>((n % 3) | ((n / 3 % 3) << 2) | ((n / 9) << 4));
    return table;
}
constexpr std::array<uint16_t, 128> MakePack5_3() {
    std::array<uint16_t, 128> table{};
    for (int n = 0; n < 125; ++n)
        table[n] = static_cast<uint16_t>((n % 5) | ((n / 5 % 5) << 3) | ((n / 25) << 6));
    return table;
}
constexpr std::array<uint8_t, 128> MakePack11_2() {
    std::array<uint8_t, 128> table{};
    for (int n = 0; n < 121; ++n)
        table[n] = static_cast<uint8_t>((n % 11) | ((n / 11) << 4));
    return table;
}
constexpr std::array<uint8_t, 32> pack3_3 = MakePack3_3();
constexpr std::array<uint16_t, 128> pack5_3 = MakePack5_3();
constexpr std::array<uint8_t, 128> pack11_2 = MakePack11_2();

} // namespace

struct _AudioDecoder {
    AudioDecoder_ReadFunc m_pRead;
    void* m_pSource;
    void (*m_pFree)(void*); // the free function of the hooks this decoder was made with

    uint8_t* m_pInput;
    int m_nInputPos;
    int m_nInputLeft;

    uint64_t m_nBits; // bits not yet taken, the next one lowest
    int m_nBitCount;

    int m_nLevels;
    int m_nColumns;
    int m_nRows;
    int m_nBlockLength;

    // Transform memory: the first columns / 2 slots hold the first pass's pairs as two
    // 16-bit halves, the later passes' pairs follow as whole 64-bit values.
    int64_t* m_pMemory;
    int64_t* m_pBlock; // rows x columns, row by row

    int m_nStepRows;
    int m_nStepAdvance;

    int m_nChannels;
    int32_t m_nRate;
    int64_t m_nSamplesLeft;

    int m_nOutputPos;
    int m_nOutputLeft;

    // The Ogg kind's vorbisfile state; unused by the ACM kind.
    OggVorbis_File m_ogg;
};

namespace {

uint8_t NextByte(_AudioDecoder* decoder) {
    if (decoder->m_nInputLeft == 0) {
        int got = decoder->m_pRead(decoder->m_pSource, decoder->m_pInput, INPUT_SIZE);
        // Past the end the stream goes on as zero bits, so a truncated file still decodes
        // to its sample count.
        if (got <= 0) {
            std::memset(decoder->m_pInput, 0, INPUT_SIZE);
            got = INPUT_SIZE;
        } else if (got > INPUT_SIZE) {
            got = INPUT_SIZE;
        }
        decoder->m_nInputPos = 0;
        decoder->m_nInputLeft = got;
    }
    --decoder->m_nInputLeft;
    return decoder->m_pInput[decoder->m_nInputPos++];
}

// The next count bits (at most 24), the first read being bit 0.
uint32_t GetBits(_AudioDecoder* decoder, int count) {
    while (decoder->m_nBitCount < count) {
        decoder->m_nBits |= static_cast<uint64_t>(NextByte(decoder)) << decoder->m_nBitCount;
        decoder->m_nBitCount += 8;
    }
    const uint32_t value = static_cast<uint32_t>(decoder->m_nBits & ((uint64_t{1} << count) - 1));
    decoder->m_nBits >>= count;
    decoder->m_nBitCount -= count;
    return value;
}

int64_t Scale(int index) {
    const CScaleTable& table = *AudioDecoder_scale_tbl;
    for (int i = table.count - 1; i >= 0; --i) {
        const int reach = 1 << table.layers[i].power;
        if (index >= -reach && index < reach)
            return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(index) * table.layers[i].step));
    }
    return 0;
}

// A block's scale: entries -2^power .. 2^power - 1 become index x step.
void SetScale(int power, uint32_t step) {
    CScaleTable& table = *AudioDecoder_scale_tbl;
    while (table.count > 0 && table.layers[table.count - 1].power <= power)
        --table.count;
    table.layers[table.count++] = {power, step};
}

// Writes the fill of one column row by row; Zero and ZeroPair are the codes that write 0
// into one row or two (as far as rows remain).
class CColumnFill {
  public:
    CColumnFill(_AudioDecoder* decoder, int column)
        : m_pValue(decoder->m_pBlock + column), m_nStride(decoder->m_nColumns), m_nLeft(decoder->m_nRows) {}

    bool Done() const { return m_nLeft == 0; }
    void Put(int64_t value) {
        if (m_nLeft == 0) return;
        *m_pValue = value;
        m_pValue += m_nStride;
        --m_nLeft;
    }
    void Zero() { Put(0); }
    void ZeroPair() {
        Put(0);
        Put(0);
    }

  private:
    int64_t* m_pValue;
    int m_nStride;
    int m_nLeft;
};

constexpr int SIGNS_2[4] = {-2, -1, 1, 2};
constexpr int SIGNS_3[4] = {-3, -2, 2, 3};
constexpr int SIGNS_4[8] = {-4, -3, -2, -1, 1, 2, 3, 4};

int64_t PlusOrMinusOne(_AudioDecoder* decoder) { return GetBits(decoder, 1) != 0 ? Scale(1) : Scale(-1); }

int ReadBand_Fmt0(_AudioDecoder* decoder, int column, int /*index*/) {
    for (CColumnFill fill(decoder, column); !fill.Done();)
        fill.Zero();
    return 1;
}

int ReadBand_Fail(_AudioDecoder* /*decoder*/, int /*column*/, int /*index*/) { return 0; }

int ReadBand_Fmt3_16(_AudioDecoder* decoder, int column, int index) {
    const int half = 1 << (index - 1);
    for (CColumnFill fill(decoder, column); !fill.Done();)
        fill.Put(Scale(static_cast<int>(GetBits(decoder, index)) - half));
    return 1;
}

int ReadBand_Fmt17(_AudioDecoder* decoder, int column, int /*index*/) {
    for (CColumnFill fill(decoder, column); !fill.Done();) {
        if (GetBits(decoder, 1) == 0)
            fill.ZeroPair();
        else if (GetBits(decoder, 1) == 0)
            fill.Zero();
        else
            fill.Put(PlusOrMinusOne(decoder));
    }
    return 1;
}

int ReadBand_Fmt18(_AudioDecoder* decoder, int column, int /*index*/) {
    for (CColumnFill fill(decoder, column); !fill.Done();) {
        if (GetBits(decoder, 1) == 0)
            fill.Zero();
        else
            fill.Put(PlusOrMinusOne(decoder));
    }
    return 1;
}

int ReadBand_Fmt19(_AudioDecoder* decoder, int column, int /*index*/) {
    for (CColumnFill fill(decoder, column); !fill.Done();) {
        const int digits = pack3_3[GetBits(decoder, 5)];
        fill.Put(Scale((digits & 3) - 1));
        fill.Put(Scale(((digits >> 2) & 3) - 1));
        fill.Put(Scale((digits >> 4) - 1));
    }
    return 1;
}

int ReadBand_Fmt20(_AudioDecoder* decoder, int column, int /*index*/) {
    for (CColumnFill fill(decoder, column); !fill.Done();) {
        if (GetBits(decoder, 1) == 0)
            fill.ZeroPair();
        else if (GetBits(decoder, 1) == 0)
            fill.Zero();
        else
            fill.Put(Scale(SIGNS_2[GetBits(decoder, 2)]));
    }
    return 1;
}

int ReadBand_Fmt21(_AudioDecoder* decoder, int column, int /*index*/) {
    for (CColumnFill fill(decoder, column); !fill.Done();) {
        if (GetBits(decoder, 1) == 0)
            fill.Zero();
        else
            fill.Put(Scale(SIGNS_2[GetBits(decoder, 2)]));
    }
    return 1;
}

int ReadBand_Fmt22(_AudioDecoder* decoder, int column, int /*index*/) {
    for (CColumnFill fill(decoder, column); !fill.Done();) {
        const int digits = pack5_3[GetBits(decoder, 7)];
        fill.Put(Scale((digits & 7) - 2));
        fill.Put(Scale(((digits >> 3) & 7) - 2));
        fill.Put(Scale((digits >> 6) - 2));
    }
    return 1;
}

int ReadBand_Fmt23(_AudioDecoder* decoder, int column, int /*index*/) {
    for (CColumnFill fill(decoder, column); !fill.Done();) {
        if (GetBits(decoder, 1) == 0)
            fill.ZeroPair();
        else if (GetBits(decoder, 1) == 0)
            fill.Zero();
        else if (GetBits(decoder, 1) == 0)
            fill.Put(PlusOrMinusOne(decoder));
        else
            fill.Put(Scale(SIGNS_3[GetBits(decoder, 2)]));
    }
    return 1;
}

int ReadBand_Fmt24(_AudioDecoder* decoder, int column, int /*index*/) {
    for (CColumnFill fill(decoder, column); !fill.Done();) {
        if (GetBits(decoder, 1) == 0)
            fill.Zero();
        else if (GetBits(decoder, 1) == 0)
            fill.Put(PlusOrMinusOne(decoder));
        else
            fill.Put(Scale(SIGNS_3[GetBits(decoder, 2)]));
    }
    return 1;
}

int ReadBand_Fmt26(_AudioDecoder* decoder, int column, int /*index*/) {
    for (CColumnFill fill(decoder, column); !fill.Done();) {
        if (GetBits(decoder, 1) == 0)
            fill.ZeroPair();
        else if (GetBits(decoder, 1) == 0)
            fill.Zero();
        else
            fill.Put(Scale(SIGNS_4[GetBits(decoder, 3)]));
    }
    return 1;
}

int ReadBand_Fmt27(_AudioDecoder* decoder, int column, int /*index*/) {
    for (CColumnFill fill(decoder, column); !fill.Done();) {
        if (GetBits(decoder, 1) == 0)
            fill.Zero();
        else
            fill.Put(Scale(SIGNS_4[GetBits(decoder, 3)]));
    }
    return 1;
}

int ReadBand_Fmt29(_AudioDecoder* decoder, int column, int /*index*/) {
    for (CColumnFill fill(decoder, column); !fill.Done();) {
        const int digits = pack11_2[GetBits(decoder, 7)];
        fill.Put(Scale((digits & 15) - 5));
        fill.Put(Scale((digits >> 4) - 5));
    }
    return 1;
}

using ReadBandFunc = int (*)(_AudioDecoder*, int, int);

constexpr ReadBandFunc ReadBand_tbl[32] = {
    ReadBand_Fmt0,    ReadBand_Fail,    ReadBand_Fail,    ReadBand_Fmt3_16, ReadBand_Fmt3_16, ReadBand_Fmt3_16,
    ReadBand_Fmt3_16, ReadBand_Fmt3_16, ReadBand_Fmt3_16, ReadBand_Fmt3_16, ReadBand_Fmt3_16, ReadBand_Fmt3_16,
    ReadBand_Fmt3_16, ReadBand_Fmt3_16, ReadBand_Fmt3_16, ReadBand_Fmt3_16, ReadBand_Fmt3_16, ReadBand_Fmt17,
    ReadBand_Fmt18,   ReadBand_Fmt19,   ReadBand_Fmt20,   ReadBand_Fmt21,   ReadBand_Fmt22,   ReadBand_Fmt23,
    ReadBand_Fmt24,   ReadBand_Fail,    ReadBand_Fmt26,   ReadBand_Fmt27,   ReadBand_Fail,    ReadBand_Fmt29,
    ReadBand_Fail,    ReadBand_Fail,
};

// One pass of the transform over count rows of width values, each column carrying its
// pair (a, b) from the previous chunk in and out.
void TransformColumn(int64_t* chunk, int width, int column, int count, int64_t& a, int64_t& b) {
    for (int row = 0; row + 1 < count; row += 2) {
        int64_t* first = chunk + static_cast<int64_t>(row) * width + column;
        int64_t* second = first + width;
        const int64_t x0 = *first;
        const int64_t x1 = *second;
        *first = a + 2 * b + x0;
        *second = 2 * x0 - b - x1;
        a = x0;
        b = x1;
    }
}

void InverseTransform(_AudioDecoder* decoder) {
    const int columns = decoder->m_nColumns;
    for (int start = 0; start < decoder->m_nRows; start += decoder->m_nStepRows) {
        const int rows =
            decoder->m_nRows - start < decoder->m_nStepRows ? decoder->m_nRows - start : decoder->m_nStepRows;
        int64_t* chunk = decoder->m_pBlock + static_cast<int64_t>(start) * columns;

        int width = columns / 2;
        int count = 2 * rows;
        // The first pass keeps its memory at 16 bits, as the encoder does.
        for (int column = 0; column < width; ++column) {
            const uint64_t slot = static_cast<uint64_t>(decoder->m_pMemory[column]);
            int64_t a = static_cast<int16_t>(slot & 0xFFFF);
            int64_t b = static_cast<int16_t>((slot >> 16) & 0xFFFF);
            TransformColumn(chunk, width, column, count, a, b);
            decoder->m_pMemory[column] = static_cast<int64_t>(static_cast<uint16_t>(a) |
                                                              (static_cast<uint32_t>(static_cast<uint16_t>(b)) << 16));
        }
        for (int row = 0; row < count; ++row)
            chunk[static_cast<int64_t>(row) * width] += 1;

        int64_t* memory = decoder->m_pMemory + columns / 2;
        while (width > 1) {
            width /= 2;
            count *= 2;
            for (int column = 0; column < width; ++column)
                TransformColumn(chunk, width, column, count, memory[2 * column], memory[2 * column + 1]);
            memory += 2 * width;
        }
    }
}

// Fills the block from the stream; false when a column's fill index marks damaged data.
bool DecodeBlock(_AudioDecoder* decoder) {
    const int power = static_cast<int>(GetBits(decoder, 4));
    const uint32_t step = GetBits(decoder, 16);
    // Products are taken modulo 2^16, as the encoder's 16-bit table holds them.
    SetScale(power, step);

    for (int column = 0; column < decoder->m_nColumns; ++column) {
        const int index = static_cast<int>(GetBits(decoder, 5));
        if (ReadBand_tbl[index](decoder, column, index) == 0) return false;
    }
    if (decoder->m_nLevels > 0) InverseTransform(decoder);
    return true;
}

void SetResults(int* channels, int* rate, int* samples, int channelValue, int rateValue, int sampleValue) {
    if (channels != nullptr) *channels = channelValue;
    if (rate != nullptr) *rate = rateValue;
    if (samples != nullptr) *samples = sampleValue;
}

void* AllocateZeroed(size_t size) {
    void* block = pMalloc(size);
    if (block != nullptr) std::memset(block, 0, size);
    return block;
}

} // namespace

_AudioDecoder* Create_AudioDecoder(AudioDecoder_ReadFunc read, void* source, int* channels, int* rate, int* samples) {
    SetResults(channels, rate, samples, 0, 0, 0);
    if (read == nullptr) return nullptr;
    _AudioDecoder* decoder = static_cast<_AudioDecoder*>(AllocateZeroed(sizeof(_AudioDecoder)));
    if (decoder == nullptr) return nullptr;
    decoder->m_pRead = read;
    decoder->m_pSource = source;
    decoder->m_pFree = pFree;
    ++AudioDecoder_cnt;

    auto fail = [&]() -> _AudioDecoder* {
        AudioDecoder_Close(decoder);
        return nullptr;
    };

    decoder->m_pInput = static_cast<uint8_t*>(pMalloc(INPUT_SIZE));
    if (decoder->m_pInput == nullptr) return fail();

    if (GetBits(decoder, 24) != ACM_SIGNATURE) return fail();
    if (GetBits(decoder, 8) != ACM_VERSION) return fail();
    const uint32_t sampleLow = GetBits(decoder, 16);
    const uint32_t sampleCount = sampleLow | (GetBits(decoder, 16) << 16);
    decoder->m_nChannels = static_cast<int>(GetBits(decoder, 16));
    decoder->m_nRate = static_cast<int32_t>(GetBits(decoder, 16));
    decoder->m_nLevels = static_cast<int>(GetBits(decoder, 4));
    decoder->m_nRows = static_cast<int>(GetBits(decoder, 12));
    decoder->m_nSamplesLeft = sampleCount;

    // Every fill routine writes at least one row, so a header without rows cannot be
    // decoded; a huge block is a damaged header rather than a real encoding.
    decoder->m_nColumns = 1 << decoder->m_nLevels;
    const int64_t blockLength = static_cast<int64_t>(decoder->m_nRows) * decoder->m_nColumns;
    if (decoder->m_nRows == 0 || blockLength > ACM_MAX_BLOCK_VALUES) return fail();
    decoder->m_nBlockLength = static_cast<int>(blockLength);

    const int stepRows = (2048 >> decoder->m_nLevels) - 2;
    decoder->m_nStepRows = stepRows > 0 ? stepRows : 1;
    decoder->m_nStepAdvance = decoder->m_nStepRows * decoder->m_nColumns;

    if (decoder->m_nLevels > 0) {
        const int memoryLength = 3 * decoder->m_nColumns / 2 - 2;
        if (memoryLength > 0) {
            decoder->m_pMemory = static_cast<int64_t*>(AllocateZeroed(sizeof(int64_t) * memoryLength));
            if (decoder->m_pMemory == nullptr) return fail();
        }
    }
    decoder->m_pBlock = static_cast<int64_t*>(pMalloc(sizeof(int64_t) * decoder->m_nBlockLength));
    if (decoder->m_pBlock == nullptr) return fail();
    decoder->m_nOutputLeft = 0;

    // Made when no table exists (rather than only for the first decoder), so a live
    // decoder of another kind can never leave a new one without it. Empty, so entries no
    // block has set read as silence.
    if (AudioDecoder_scale_tbl == nullptr) {
        AudioDecoder_scale_tbl = static_cast<CScaleTable*>(AllocateZeroed(sizeof(CScaleTable)));
        if (AudioDecoder_scale_tbl == nullptr) return fail();
        AudioDecoder_scale_free = pFree;
    }

    SetResults(channels, rate, samples, decoder->m_nChannels, decoder->m_nRate, static_cast<int>(sampleCount));
    return decoder;
}

int AudioDecoder_Read(_AudioDecoder* decoder, short* buffer, int bytes) {
    if (decoder == nullptr || buffer == nullptr || bytes < 2) return 0;
    const int slots = bytes / 2;
    int written = 0;
    while (written < slots) {
        if (decoder->m_nOutputLeft == 0) {
            if (decoder->m_nSamplesLeft == 0) break;
            if (!DecodeBlock(decoder)) break;
            decoder->m_nOutputPos = 0;
            decoder->m_nOutputLeft = decoder->m_nBlockLength;
            decoder->m_nSamplesLeft -= decoder->m_nBlockLength;
            // The last block is decoded whole, but only the samples the header counts come out.
            if (decoder->m_nSamplesLeft < 0) {
                decoder->m_nOutputLeft = static_cast<int>(decoder->m_nBlockLength + decoder->m_nSamplesLeft);
                decoder->m_nSamplesLeft = 0;
            }
        }
        const int64_t value = decoder->m_pBlock[decoder->m_nOutputPos++] >> decoder->m_nLevels;
        --decoder->m_nOutputLeft;
        // Truncated, not clamped: the encoder guarantees the range.
        buffer[written++] = static_cast<short>(static_cast<uint16_t>(static_cast<uint64_t>(value)));
    }
    return written * 2;
}

int AudioDecoder_BlockLength(const _AudioDecoder* decoder) { return decoder != nullptr ? decoder->m_nBlockLength : 0; }

void AudioDecoder_Close(_AudioDecoder* decoder) {
    if (decoder == nullptr) return;
    void (*freeFunction)(void*) = decoder->m_pFree;
    // Replacement hooks need not accept null.
    for (void* block : {static_cast<void*>(decoder->m_pInput), static_cast<void*>(decoder->m_pMemory),
                        static_cast<void*>(decoder->m_pBlock)}) {
        if (block != nullptr) freeFunction(block);
    }
    freeFunction(decoder);
    if (--AudioDecoder_cnt == 0 && AudioDecoder_scale_tbl != nullptr) {
        AudioDecoder_scale_free(AudioDecoder_scale_tbl);
        AudioDecoder_scale_tbl = nullptr;
        AudioDecoder_scale_free = nullptr;
    }
}

void AudioDecoder_MallocFree(void* (*mallocFunction)(size_t), void (*freeFunction)(void*)) {
    if (mallocFunction == nullptr || freeFunction == nullptr) return;
    pMalloc = mallocFunction;
    pFree = freeFunction;
}

// --- The Ogg Vorbis kind ----------------------------------------------------------------------

namespace {

size_t OggRead(void* buffer, size_t size, size_t count, void* file) { return audio_fread(buffer, size, count, file); }

int audio_fseek64(void* file, ogg_int64_t offset, int origin) { return audio_fseek(file, offset, origin); }

long OggTell(void* file) { return audio_ftell(file); }

const ov_callbacks OGG_FILE_CALLBACKS = {OggRead, audio_fseek64, nullptr, OggTell};

// Frees the object and counts it out; the scale table goes with the last live decoder.
void FreeOggDecoder(_AudioDecoder* decoder) {
    decoder->m_pFree(decoder);
    if (--AudioDecoder_cnt == 0 && AudioDecoder_scale_tbl != nullptr) {
        AudioDecoder_scale_free(AudioDecoder_scale_tbl);
        AudioDecoder_scale_tbl = nullptr;
        AudioDecoder_scale_free = nullptr;
    }
}

} // namespace

_AudioDecoder* Create_AudioDecoderOgg(AudioDecoder_ReadFunc /*read*/, void* file, int* channels, int* rate,
                                      int* samples) {
    SetResults(channels, rate, samples, 0, 0, 0);
    if (file == nullptr) return nullptr;
    _AudioDecoder* decoder = static_cast<_AudioDecoder*>(AllocateZeroed(sizeof(_AudioDecoder)));
    if (decoder == nullptr) return nullptr;
    decoder->m_pFree = pFree;
    ++AudioDecoder_cnt;
    if (ov_open_callbacks(file, &decoder->m_ogg, nullptr, 0, OGG_FILE_CALLBACKS) < 0) {
        // A failed open leaves nothing to clear.
        FreeOggDecoder(decoder);
        return nullptr;
    }
    const vorbis_info* info = ov_info(&decoder->m_ogg, -1);
    // The table is kept as the ACM kind keeps it, so the two kinds count their decoders alike.
    if (AudioDecoder_scale_tbl == nullptr) {
        AudioDecoder_scale_tbl = static_cast<CScaleTable*>(AllocateZeroed(sizeof(CScaleTable)));
        if (AudioDecoder_scale_tbl != nullptr) AudioDecoder_scale_free = pFree;
    }
    if (info == nullptr || AudioDecoder_scale_tbl == nullptr) {
        ov_clear(&decoder->m_ogg);
        FreeOggDecoder(decoder);
        return nullptr;
    }
    decoder->m_nChannels = info->channels;
    decoder->m_nRate = static_cast<int32_t>(info->rate);
    // The sample count is not written: a stream's length is only known by decoding it.
    if (channels != nullptr) *channels = decoder->m_nChannels;
    if (rate != nullptr) *rate = decoder->m_nRate;
    return decoder;
}

int AudioDecoder_ReadOgg(_AudioDecoder* decoder, short* buffer, int bytes) {
    if (decoder == nullptr || buffer == nullptr || bytes <= 0) return 0;
    char* out = reinterpret_cast<char*>(buffer);
    int done = 0;
    while (done < bytes) {
        const long count = ov_read(&decoder->m_ogg, out + done, bytes - done, 0, 2, 1, nullptr);
        if (count == 0) break;
        if (count < 0) {
            ov_clear(&decoder->m_ogg);
            return -1;
        }
        done += static_cast<int>(count);
    }
    return done;
}

void AudioDecoder_CloseOgg(_AudioDecoder* decoder) {
    if (decoder == nullptr) return;
    ov_clear(&decoder->m_ogg);
    FreeOggDecoder(decoder);
}
