// The icons of a full inventory screen, in a hidden 512 x 512 window (SDL's offscreen driver
// with software OpenGL when run headless): 36 slots of 36 x 36, each icon's 64 x 48 frame
// fitted into its slot by CIcon::RenderIcon with a count in the "NUMBER" digits, against 36
// plain CVidCell renders of the same frame unfitted and without numbers, timed round by round
// in the same run. Reported as the milliseconds of the 36 icons, their share of the 33 ms
// frame and the ratio to the plain renders. Fails unless the icons light the slots and their
// digits show.
#include "BenchRatio.h"
#include "BenchWindow.h"
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "ImageWriters.h"
#include "app/Quorin.h"
#include "app/QuorinLua.h"
#include "core/QuDimm.h"
#include "core/QuIni.h"
#include "fx/cicon.h"
#include "video/QuVidCell.h"
#include "video/draw.h"

namespace {

constexpr int SIZE = 512;
constexpr int SLOT = 36;
constexpr int SLOTS = 36;
constexpr int COLUMNS = 6;
constexpr int BAM_TYPE = 1000;
constexpr uint32_t ICON_RED = 0xFF0000;
constexpr uint32_t DIGIT_BLUE = 0x0000FF;

const CRect SCREEN(0, 0, SIZE, SIZE);

// The window, the renderer without shaders, the application's resource factory, the icon
// and the digits, made once.
class CIconScene {
  public:
    static CIconScene* Get(std::string& error) {
        static CIconScene scene;
        error = scene.m_error;
        return scene.m_ready ? &scene : nullptr;
    }

  private:
    CIconScene() {
        SDL_Window* window = nullptr;
        SDL_GLContext context = nullptr;
        if (!CreateBenchGLWindow("bench_slot_icons", SIZE, SIZE, window, context, m_error)) return;
        bootstrapLua();
        m_application = new CQuorin();
        g_pQuorin = m_application;
        m_application->m_bBGRA = 0;
        KVWritePrivateProfileString("Graphics", "Shaders", "0");
        KVWritePrivateProfileString("Graphics", "BGRA", "0");
        if (!DrawInit(nullptr)) {
            m_error = SDL_GetError();
            return;
        }
        DrawSetScreenMetrics(SIZE, SIZE, SIZE, SIZE);
        DrawResetDevice(SIZE, SIZE, false);
        DrawViewport(0, 0, SIZE, SIZE);
        DrawOrtho(0, SIZE, SIZE, 0, 0);
        CPaletteColours palette(256, 0);
        palette[0] = 0x00FF00; // transparent
        palette[1] = ICON_RED;
        palette[2] = DIGIT_BLUE;
        // The icon: frame 1 of sequence 0 is 64 x 48 (frame 0 the small one an icon skips).
        CBamWriter icon;
        const uint16_t small = icon.AddFrame(Solid(8, 8, 1));
        const uint16_t big = icon.AddFrame(Solid(64, 48, 1));
        icon.AddCycle({small, big});
        icon.SetPalette(palette);
        m_icon = icon.Build();
        Serve("BICON", m_icon);
        CBamWriter digits;
        std::vector<uint16_t> frames;
        for (int digit = 0; digit < 10; ++digit)
            frames.push_back(digits.AddFrame(Solid(3, 5, 2)));
        digits.AddCycle(frames);
        digits.SetPalette(palette);
        m_digits = digits.Build();
        Serve("NUMBER", m_digits);
        m_ready = true;
    }

    static CBamFrame Solid(int width, int height, uint8_t colour) {
        CBamFrame frame;
        frame.width = static_cast<uint16_t>(width);
        frame.height = static_cast<uint16_t>(height);
        frame.pixels.assign(static_cast<size_t>(width * height), colour);
        return frame;
    }
    static void Serve(const char* name, const CImageBytes& bytes) {
        CRes* res = dimmGetResObject(CResRef(name), BAM_TYPE, true);
        dimmServiceFromMemory(res, const_cast<unsigned char*>(bytes.data()), static_cast<int>(bytes.size()), false,
                              true);
    }

    CQuorin* m_application = nullptr;
    CImageBytes m_icon;
    CImageBytes m_digits;
    bool m_ready = false;
    std::string m_error;
};

CRect SlotRect(int slot) {
    const int x = 8 + (slot % COLUMNS) * (SLOT + 4);
    const int y = 8 + (slot / COLUMNS) * (SLOT + 4);
    return CRect(x, y, x + SLOT, y + SLOT);
}

// The 36 icons with the counts 1 to 36.
void DrawIcons() {
    for (int slot = 0; slot < SLOTS; ++slot) {
        const CRect rect = SlotRect(slot);
        CIcon::RenderIcon(CPoint(rect.left, rect.top), CSize(SLOT, SLOT), rect, CResRef("BICON"), 0,
                          static_cast<uint16_t>(slot + 1), 0, 0, 0, SCREEN, -1);
    }
}

// The same frame drawn 36 times as it is, centred on each slot.
void DrawPlainCells(CVidCell& cell) {
    for (int slot = 0; slot < SLOTS; ++slot) {
        const CRect rect = SlotRect(slot);
        cell.Render(rect.left + SLOT / 2, rect.top + SLOT / 2, SCREEN, nullptr, 0, 0, -1);
    }
}

// Counts of the icon's red and the digits' blue pixels in the window.
void CountColours(int& red, int& blue) {
    std::vector<uint32_t> pixels(static_cast<size_t>(SIZE) * SIZE);
    DrawReadPixels(0, 0, SIZE, SIZE, pixels.data());
    red = blue = 0;
    for (uint32_t pixel : pixels) {
        const uint32_t r = pixel & 0xFF, g = (pixel >> 8) & 0xFF, b = (pixel >> 16) & 0xFF;
        if (r > 200 && g < 40 && b < 40) ++red;
        if (b > 200 && r < 40 && g < 40) ++blue;
    }
}

void BM_ThirtySixSlotIconsWithCounts(benchmark::State& state) {
    std::string error;
    CIconScene* scene = CIconScene::Get(error);
    if (scene == nullptr) {
        state.SkipWithError(("no OpenGL renderer: " + error).c_str());
        return;
    }
    // Each slot shows its fitted 32 x 24 icon (less where a digit covers it) and its digits.
    DrawClear();
    DrawIcons();
    int red = 0, blue = 0;
    CountColours(red, blue);
    if (red < SLOTS * (32 * 24 - 60) || blue < SLOTS * 15) {
        state.SkipWithError(
            ("the icons drew " + std::to_string(red) + " icon and " + std::to_string(blue) + " digit pixels").c_str());
        return;
    }
    CVidCell cell(CResRef("BICON"));
    cell.SequenceSet(0);
    cell.FrameSet(1);
    DrawClear();
    DrawPlainCells(cell);
    CountColours(red, blue);
    if (red < SLOTS * SLOT * SLOT / 2) {
        state.SkipWithError("the plain renders drew nothing");
        return;
    }
    uint32_t pixel = 0;
    CBenchRatio ratio;
    for (auto _ : state) {
        // Reading a pixel back waits for the drawing to finish, so each side pays for its own.
        ratio.Measured([&] {
            DrawIcons();
            DrawReadPixels(0, 0, 1, 1, &pixel);
        });
        ratio.Reference([&] {
            DrawPlainCells(cell);
            DrawReadPixels(0, 0, 1, 1, &pixel);
        });
        benchmark::DoNotOptimize(pixel);
    }
    ratio.Report(state, "ratio_to_plain_cells");
    state.counters["share_of_33ms"] = state.counters["ms"] / 33.0;
}
BENCHMARK(BM_ThirtySixSlotIconsWithCounts)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
