// Reads arbitrary bytes as an area's light maps ("LM", "LN"), height map ("HT") and search map
// ("SR"): each a size and depth with pixels from the input, made into a bitmap the engine
// parses. Then the view's light state and fuzzed points go through the tint, the height offset
// and the dynamic-height writes; every read must stay inside the maps and the height layer.
#include "area/cgamearea.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/ByteReader.h"
#include "core/QuResTile.h"
#include "object/cgameobject.h"

namespace {

volatile uint32_t g_sink;

void Put32(std::vector<uint8_t>& out, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        out[at + static_cast<size_t>(i)] = static_cast<uint8_t>(value >> (8 * i));
}

// A bitmap file of width x height at 4, 8 or 24 bits, its palette and pixels from the reader.
std::vector<uint8_t> MakeBitmap(CByteReader& reader, int32_t width, int32_t height, uint16_t bits) {
    const uint32_t colours = bits == 24 ? 0 : (1u << bits);
    const uint32_t rowBytes = ((static_cast<uint32_t>(width) * bits + 31) / 32) * 4;
    const uint32_t pixelsAt = 54 + colours * 4;
    std::vector<uint8_t> out(pixelsAt + rowBytes * static_cast<uint32_t>(height), 0);
    out[0] = 'B';
    out[1] = 'M';
    Put32(out, 2, static_cast<uint32_t>(out.size()));
    Put32(out, 10, pixelsAt);
    Put32(out, 14, 40);
    Put32(out, 18, static_cast<uint32_t>(width));
    Put32(out, 22, static_cast<uint32_t>(height));
    out[26] = 1;
    out[28] = static_cast<uint8_t>(bits);
    const size_t available = std::min(out.size() - 54, reader.Remaining());
    const uint8_t* bytes = reader.Bytes(available);
    if (bytes != nullptr && available > 0) std::memcpy(out.data() + 54, bytes, available);
    return out;
}

struct CFuzzMap {
    std::vector<uint8_t> bytes;
    CResBitmap res;
    // Parses the bytes and binds them to the bitmap; an image that does not parse unbinds it.
    void Bind(CVidBitmap& bitmap) {
        res.m_pData = bytes.data();
        res.m_nSize = static_cast<uint32_t>(bytes.size());
        res.m_bParsed = res.Parse(res.m_pData) ? 1 : 0;
        bitmap.SetRes(res.m_bParsed ? &res : nullptr);
    }
    ~CFuzzMap() { res.m_pData = nullptr; }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static CGameArea* area = new CGameArea(0);
    CByteReader reader(data, size);
    int32_t dims[8];
    uint16_t depths[4];
    for (int i = 0; i < 4; ++i) {
        dims[2 * i] = reader.U8() % 65;
        dims[2 * i + 1] = reader.U8() % 65;
        const uint8_t choice = reader.U8() % 3;
        depths[i] = choice == 0 ? 4 : choice == 1 ? 8 : 24;
    }
    const uint16_t areaType = reader.U16();
    const uint8_t lightState = reader.U8();
    const uint8_t dayWeight = reader.U8();
    const CSize areaSize(reader.U16(), reader.U16());
    const CSize scale(static_cast<int8_t>(reader.U8()), static_cast<int8_t>(reader.U8()));
    int32_t points[16];
    for (int32_t& value : points)
        value = static_cast<int16_t>(reader.U16());
    if (reader.Failed()) return 0;

    CFuzzMap maps[3];
    CVidBitmap night;
    CVidBitmap* targets[3] = {&area->m_bmLum, &night, &area->m_bmHeight};
    for (int i = 0; i < 3; ++i) {
        maps[i].bytes = MakeBitmap(reader, dims[2 * i], dims[2 * i + 1], depths[i]);
        maps[i].Bind(*targets[i]);
    }
    std::vector<uint8_t> search(static_cast<size_t>(dims[6]) * static_cast<size_t>(dims[7]));
    const size_t available = std::min(search.size(), reader.Remaining());
    const uint8_t* rest = reader.Bytes(available);
    if (rest != nullptr && available > 0) std::memcpy(search.data(), rest, available);
    area->m_searchBitmap.SetPixels(area, search.data(), dims[6], dims[7], depths[3] == 4 ? 4 : 8);
    // The height layer as loading makes it: one byte per search-map cell.
    delete[] area->m_pDynamicHeight;
    area->m_pDynamicHeight = new uint8_t[search.empty() ? 1 : search.size()]();
    area->m_pbmLumNight = &night;
    area->m_cVantorix.m_areaType = areaType;
    area->m_cVantorix.m_nLightState = lightState;
    area->m_cVantorix.m_nDayWeight = dayWeight;
    area->m_cVantorix.m_areaSize = areaSize;
    area->m_lightMapScale = scale;

    for (int i = 0; i < 16; i += 2) {
        const CPoint point(points[i], points[i + 1]);
        if (i % 4 == 0)
            area->IncrHeightDynamic(point);
        else
            area->DecrHeightDynamic(point);
        for (uint8_t list = 0; list < 4; ++list)
            g_sink =
                g_sink + area->GetTintColor(point, list) + static_cast<uint32_t>(area->GetHeightOffset(point, list));
    }
    area->m_pbmLumNight = nullptr;
    for (CVidBitmap* bitmap : targets)
        bitmap->SetRes(nullptr);
    return 0;
}
