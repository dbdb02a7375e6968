// Loads arbitrary bytes as an area: the first two bytes give where the area image ends, the image
// is the bytes up to there (its tile-layout name set to one that is served) and the tile layout
// the bytes after. The area is loaded, its entrances looked up in the image, written back, and
// the written image loaded into a second area and written again: a written image must parse, load
// and write again. Nothing may be read outside the image or the layout.
#include "app/ckorvanquorin.h"
#include "area/careafilecodec.h"
#include "area/cgamearea.h"
#include "core/QuDimm.h"
#include "core/QuDimmPrivate.h"
#include "game/vangame.h"
#include "screens/vanscreenworld.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

volatile uint32_t g_sink;

constexpr char LAYOUT_NAME[8] = {'F', 'U', 'Z', 'Z', 'W', 'D', 0, 0};

void Serve(const char* name, int type, const void* bytes, size_t size) {
    CRes* res = dimmGetResObject(CResRef(name), type, true);
    dimmServiceFromMemory(res, const_cast<void*>(bytes), static_cast<int>(size), false, true);
}

// A bitmap of 4 bits per pixel, every pixel of that value: file header, information header, 16
// colours, rows of whole 32-bit words.
std::vector<uint8_t> Bitmap4(uint32_t width, uint32_t height, uint8_t value) {
    const uint32_t row = (width * 4 + 31) / 32 * 4;
    std::vector<uint8_t> bmp(14 + 40 + 64 + size_t{row} * height, 0);
    const auto put32 = [&bmp](size_t at, uint32_t number) { std::memcpy(bmp.data() + at, &number, 4); };
    bmp[0] = 'B';
    bmp[1] = 'M';
    put32(2, static_cast<uint32_t>(bmp.size()));
    put32(10, 14 + 40 + 64);
    put32(14, 40);
    put32(18, width);
    put32(22, height);
    bmp[26] = 1;
    bmp[28] = 4;
    std::memset(bmp.data() + 14 + 40 + 64, value * 0x11, size_t{row} * height);
    return bmp;
}

// The application and a game session of one input; the resource manager is emptied around it,
// so nothing one input served reaches the next.
struct CFuzzWorld {
    CFuzzWorld() {
        dimmResetForTests();
        m_app = std::make_unique<CKorvanQuorin>();
        m_app->m_pObjectGame = new CVanGame();
        m_app->m_pEngineWorld = new CScreenWorld();
    }
    ~CFuzzWorld() {
        m_app.reset();
        dimmResetForTests();
    }
    std::unique_ptr<CKorvanQuorin> m_app;
};

std::vector<uint8_t> Write(CGameArea& area) {
    uint8_t* data = nullptr;
    int size = 0;
    area.Marshal(&data, &size, 0);
    std::vector<uint8_t> image(data, data + (data != nullptr ? size : 0));
    delete[] data;
    return image;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2 || size > (1 << 20)) return 0;
    CFuzzWorld world;
    const size_t split = std::min<size_t>(static_cast<size_t>(data[0] | (data[1] << 8)), size - 2);
    // Exact copies, so that any read past either part is caught.
    std::vector<uint8_t> image(data + 2, data + 2 + split);
    const std::vector<uint8_t> layout(data + 2 + split, data + size);
    if (image.size() >= 0x10) std::memcpy(image.data() + 8, LAYOUT_NAME, sizeof(LAYOUT_NAME));
    Serve("FUZZWD", CGameArea::RESOURCE_TYPE_WED, layout.data(), layout.size());
    const std::vector<uint8_t> light = Bitmap4(1, 1, 0);
    Serve("FUZZWDLM", CGameArea::RESOURCE_TYPE_BITMAP, light.data(), light.size());
    // An area loads only over a usable search map: open ground of 40 x 40 cells.
    const std::vector<uint8_t> search = Bitmap4(40, 40, 1);
    Serve("FUZZWDSR", CGameArea::RESOURCE_TYPE_BITMAP, search.data(), search.size());

    CPoint point;
    int16_t orientation = 0;
    g_sink = g_sink + CGameArea::GetEntryPointFromImage(image.data(), image.size(), "NORTH", point, orientation) +
             static_cast<uint32_t>(point.x + orientation);

    auto area = std::make_unique<CGameArea>(1);
    std::vector<uint8_t> written;
    if (area->Unmarshal(image.data(), static_cast<int>(image.size()), 0) == 1) written = Write(*area);
    area.reset();
    if (!written.empty()) {
        CAreaFileImage check;
        if (!check.Parse(written.data(), written.size())) std::abort();
        auto again = std::make_unique<CGameArea>(2);
        if (again->Unmarshal(written.data(), static_cast<int>(written.size()), 0) != 1) std::abort();
        const std::vector<uint8_t> rewritten = Write(*again);
        // Only a multiplayer client writes nothing, and this is none.
        if (rewritten.empty()) std::abort();
        g_sink = g_sink + rewritten.back();
    }
    return 0;
}
