// The action bar's refresh: UpdateButtons for a mage whose spell list holds 100 spells (the
// spell choice, paged) and for a group of six (the group bar), each as a ratio to copying the
// same button records the refresh reads in the same run; failing unless the bar showed them.
// And a frame of the interface in a hidden 1024 x 768 window (SDL's offscreen driver with Mesa's
// software OpenGL when run headless): the mage's paged spell list on a bar of twelve menu buttons
// and an item icon dragged over the screen, drawn and finished, as a share of a 33 ms frame and
// as a ratio to rendering the same pictures straight from their cells; failing unless the
// frame shows a button's background, a spell's icon and the dragged icon where they belong.
#include "app/QuorinLua.h"
#include "creature/cspell.h"
#include "game/vangame.h"
#include "ui/vanbuttonarray.h"

#include "ui/ui.h"
#include "ui/uiInput.h"
#include "ui/uiLua.h"
#include "ui/uiMenu.h"
#include "ui/uiParse.h"
#include "video/QuVidCell.h"
#include "video/QuVideo.h"
#include "video/draw.h"

#include "BenchCreatureWorld.h"
#include "BenchDrawWindow.h"
#include "BenchRatio.h"
#include "ImageWriters.h"
#include "SpellWriter.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int32_t CELLS = 60;
constexpr int SPELLS = 100;
constexpr int MEMBERS = 6;
// The spells' icon's colour (0x00RRGGBB).
constexpr uint32_t SPELL_RGB = 0xE020E0;

// A frame animation of one sequence: frames of size x size in one colour (a 2-pixel darker rim
// on the bar's frames so that they are not mistaken for a fill).
CImageBytes SquareBam(uint32_t rgb, int size, int frames) {
    CBamWriter bam;
    bam.SetPalette({0x00FF00, 0x000000, rgb, rgb >> 1 & 0x7F7F7F});
    std::vector<uint16_t> made;
    for (int f = 0; f < frames; ++f) {
        CBamFrame frame;
        frame.width = static_cast<uint16_t>(size);
        frame.height = static_cast<uint16_t>(size);
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
                frame.pixels.push_back(x < 2 || y < 2 || x >= size - 2 || y >= size - 2 ? 3 : 2);
        made.push_back(bam.AddFrame(frame));
    }
    bam.AddCycle(made);
    return bam.Build();
}

class CBarWorld : public CBenchCreatureWorld {
  public:
    CBarWorld() : CBenchCreatureWorld(CELLS) {
        // The refresh writes each button's tooltip into the interface's Lua.
        if (g_lua == nullptr) bootstrapLua();
        for (int i = 0; i < MEMBERS; ++i) {
            CGameSprite* member = Place(CPoint(4 + 3 * i, 4), 2, [](CGameSprite& sprite) {
                for (CAIObjectType* type : {&sprite.m_typeAI, &sprite.m_liveTypeAI, &sprite.m_startTypeAI})
                    type->m_class = CAIObjectType::C_MAGE;
                sprite.m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_LEVEL1, 9);
            });
            m_game->m_characterPortraits[m_game->m_nCharacters++] = member->m_id;
            m_members.push_back(member);
        }
        // The spells' icon, which the buttons show only when it is there.
        m_icon = SquareBam(SPELL_RGB, 32, 2);
        CTextResources::Serve("SPICON", 1000,
                              std::string_view(reinterpret_cast<const char*>(m_icon.data()), m_icon.size()));
        CGameSprite* mage = m_members[0];
        const int index = CGameSprite::SpellLevelIndex(1, 0);
        mage->m_memorization[index] = new CCreatureFileMemorizedSpellLevel{};
        for (int i = 0; i < SPELLS; ++i) {
            char name[9];
            std::snprintf(name, sizeof name, "BSPL%03d", i % 1000);
            CSpellFile file;
            file.type = 1;
            CSpellAbility ability;
            ability.location = CGameSprite::QUICK_LIST_SPELL;
            ability.icon = "SPICON";
            file.abilities.push_back(ability);
            const std::vector<unsigned char> bytes = WriteSpell(file);
            m_spells.emplace_back(bytes.begin(), bytes.end());
            CTextResources::Serve(name, 1006, std::string_view(m_spells.back().data(), m_spells.back().size()));
            auto* entry = new CCreatureFileMemorizedSpell{};
            std::memcpy(entry->m_spellId, name, std::strlen(name));
            entry->m_flags = 1;
            mage->m_memorizedSpells[index].AddTail(entry);
            ++mage->m_memorization[index]->m_numSpells;
        }
    }
    void Select(int count) {
        m_game->m_group.RemoveAll();
        for (int i = 0; i < count; ++i)
            m_game->m_group.Add(m_members[static_cast<size_t>(i)]);
    }
    std::vector<CGameSprite*> m_members;
    std::vector<std::string> m_spells;
    CImageBytes m_icon;
};

// The records the refresh reads, copied: the mage's spell buttons or each member's quick slots.
long CopyRecords(const std::vector<CButtonData>& list, CGameSprite* const* members, int count) {
    std::vector<CButtonData> copy(list);
    long sum = static_cast<long>(copy.size());
    for (int i = 0; i < count; ++i) {
        CButtonData slots[10];
        std::copy(std::begin(members[i]->m_quickWeaponButtons), std::end(members[i]->m_quickWeaponButtons), slots);
        std::copy(std::begin(members[i]->m_quickSpellButtons), std::end(members[i]->m_quickSpellButtons), slots + 4);
        std::copy(std::begin(members[i]->m_quickItemButtons), std::end(members[i]->m_quickItemButtons), slots + 7);
        for (const CButtonData& slot : slots)
            sum += slot.m_count;
    }
    return sum;
}

void BM_UpdateButtonsMageWith100Spells(benchmark::State& state) {
    CBarWorld world;
    world.Select(1);
    CVanButtonArray& bar = world.m_game->m_buttonArray;
    bar.SetState(CVanButtonArray::STATE_MAGE);
    bar.SetState(CVanButtonArray::STATE_SPELL_SELECT);
    if (CVanButtonArray::pList == nullptr || CVanButtonArray::pList->size() != SPELLS ||
        bar.m_buttonTypes[CVanButtonArray::BUTTONS - 1] != CVanButtonArray::TYPE_PAGE_FORWARD) {
        state.SkipWithError("the mage's spell list is not the paged list of 100 spells");
        return;
    }
    const std::vector<CButtonData> list = *CVanButtonArray::pList;
    CBenchRatio ratio;
    for (auto _ : state) {
        ratio.MeasuredBatched([&] {
            bar.m_nListStart = (bar.m_nListStart + 10) % 90;
            bar.UpdateButtons();
        });
        ratio.Reference([&] { benchmark::DoNotOptimize(CopyRecords(list, world.m_members.data(), 1)); });
    }
    if (bar.m_buttons[1].m_bEnabled == 0 || bar.GetButtonBam(1).IsEmpty()) {
        state.SkipWithError("the refresh showed no spell");
        return;
    }
    ratio.Report(state, "ratio_to_copying_records");
}
BENCHMARK(BM_UpdateButtonsMageWith100Spells);

void BM_UpdateButtonsGroupOfSix(benchmark::State& state) {
    CBarWorld world;
    world.Select(MEMBERS);
    CVanButtonArray& bar = world.m_game->m_buttonArray;
    bar.SetState(CVanButtonArray::STATE_GROUP);
    CBenchRatio ratio;
    for (auto _ : state) {
        ratio.MeasuredBatched([&] { bar.UpdateButtons(); });
        ratio.Reference([&] { benchmark::DoNotOptimize(CopyRecords({}, world.m_members.data(), MEMBERS)); });
    }
    if (bar.m_buttons[0].m_bEnabled == 0 || bar.m_buttonTypes[0] != 5) {
        state.SkipWithError("the group bar shows no talk button");
        return;
    }
    ratio.Report(state, "ratio_to_copying_records");
}
BENCHMARK(BM_UpdateButtonsGroupOfSix);

// -- A frame of the bar and a dragged icon ----------------------------------------------------

constexpr int WIDTH = 1024;
constexpr int HEIGHT = 768;
constexpr double FRAMES_PER_SECOND = 30.0;
constexpr int BUTTON_SIZE = 40;
constexpr int BAR_X = 200, BAR_Y = 720, BAR_STEP = 44;
constexpr int DRAG_X = 500, DRAG_Y = 300;
// The pictures' colours (0x00RRGGBB, red and blue alike): the bar's frames and the dragged item.
constexpr uint32_t FRAME_RGB = 0x5A8C5A;
constexpr uint32_t DRAGGED_RGB = 0x20E020;
constexpr int BAR_FRAMES = 50;

// The window and the drawing layer, once for the program: a failure is kept for every run.
bool BarWindow(std::string& error) {
    static std::string failure;
    static const bool open = [] {
        SDL_Window* window = nullptr;
        SDL_GLContext context = nullptr;
        if (!CreateBenchGLWindow("bench_action_bar", WIDTH, HEIGHT, window, context, failure)) return false;
        if (!StartBenchDrawing(WIDTH, HEIGHT)) {
            failure = SDL_GetError();
            return false;
        }
        return true;
    }();
    error = failure;
    return open;
}

// The mage's world with a video mode, the bar's pictures and a menu of twelve action-bar
// buttons along the bottom of the screen, as the game's world screen lays them out.
class CBarFrame : public CBarWorld {
  public:
    CBarFrame() {
        m_app.m_bBGRA = 0;
        m_app.m_cVideo.m_pCurrentVidMode = new CVidMode(WIDTH, HEIGHT, false, false);
        m_app.GetVidMode()->CreateSurfaces3d();
        CVidMode::SCREENWIDTH = WIDTH;
        CVidMode::SCREENHEIGHT = HEIGHT;
        m_pictures.reserve(2);
        m_pictures.push_back(SquareBam(FRAME_RGB, BUTTON_SIZE, BAR_FRAMES));
        for (const char* name : {"GUIBTACT", "GUIWDBUT"})
            CTextResources::Serve(name, 1000, View(m_pictures.back()));
        m_pictures.push_back(SquareBam(DRAGGED_RGB, 32, 2));
        CTextResources::Serve("IDRAGGED", 1000, View(m_pictures.back()));
        uiLoadFunctions();
        luaL_dostring(g_lua, "fontcolors = { ['1'] = 'FFFFFFFF' } styles = {} "
                             "function getUiString(key) return key end");
        std::string text = "menu { name 'BAR'\n";
        for (int i = 0; i < CVanButtonArray::BUTTONS; ++i)
            text += "button { area " + std::to_string(BAR_X + BAR_STEP * i) + " " + std::to_string(BAR_Y) + " " +
                    std::to_string(BUTTON_SIZE) + " " + std::to_string(BUTTON_SIZE) + " actionbar " +
                    std::to_string(i) + " }\n";
        text += "}\n";
        m_loaded = uiLoadMenuText(text.data(), static_cast<int>(text.size()));
    }
    // The menus, the drag and the interface's picture cache go with the pictures they show.
    ~CBarFrame() { uiResetForTests(); }
    // The bar in the mage's spell choice and the pack's item held over the screen.
    // Null, or what did not come up.
    const char* Show() {
        if (!m_loaded) return "the bar's menu did not load";
        Select(1);
        CVanButtonArray& bar = m_game->m_buttonArray;
        bar.SetState(CVanButtonArray::STATE_MAGE);
        bar.SetState(CVanButtonArray::STATE_SPELL_SELECT);
        bar.UpdateButtons();
        if (bar.m_buttons[1].m_bEnabled == 0 || bar.GetButtonBam(1).IsEmpty()) return "the bar shows no spell";
        uiPush("BAR");
        draggable = uiDraggable{};
        draggable.menu = findMenu("BAR", 0, -1);
        if (draggable.menu == nullptr) draggable.menu = findMenu("BAR", 0, 0);
        std::snprintf(draggable.icon, sizeof draggable.icon, "IDRAGGED");
        draggable.area = SDL_Rect{DRAG_X, DRAG_Y, BUTTON_SIZE, BUTTON_SIZE};
        return draggable.menu != nullptr ? nullptr : "the bar's menu is not on the stack";
    }

  private:
    static std::string_view View(const CImageBytes& bytes) {
        return std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    }
    std::vector<CImageBytes> m_pictures;
    bool m_loaded = false;
};

// The window read back (which clears it): the pixel at (x, y) from the top, as 0x00RRGGBB.
class CReadFrame {
  public:
    CReadFrame() : m_pixels(static_cast<size_t>(WIDTH) * HEIGHT) {
        DrawReadPixels(0, 0, WIDTH, HEIGHT, m_pixels.data());
    }
    uint32_t At(int x, int y) const {
        const uint32_t pixel = m_pixels[static_cast<size_t>(HEIGHT - 1 - y) * WIDTH + static_cast<size_t>(x)];
        return (pixel & 0xFF) << 16 | (pixel & 0xFF00) | (pixel >> 16 & 0xFF);
    }

  private:
    std::vector<uint32_t> m_pixels;
};

bool Near(uint32_t a, uint32_t b) {
    for (int shift = 0; shift < 24; shift += 8) {
        const int d = static_cast<int>(a >> shift & 0xFF) - static_cast<int>(b >> shift & 0xFF);
        if (d < -8 || d > 8) return false;
    }
    return true;
}

void BM_FrameOfTheBarAndADraggedIcon(benchmark::State& state) {
    std::string error;
    if (!BarWindow(error)) {
        state.SkipWithError(("no window: " + error).c_str());
        return;
    }
    CBarFrame frame;
    if (const char* missing = frame.Show()) {
        state.SkipWithError(missing);
        return;
    }
    DrawReadPixels(0, 0, 0, 0, nullptr);
    uiDrawMenuStack();
    // The page-back button's frame (an action icon), the first spell's icon, the dragged icon;
    // nothing where no button is.
    const CReadFrame shown;
    const int spellX = BAR_X + BAR_STEP * 1;
    const int middle = BAR_Y + BUTTON_SIZE / 2;
    const uint32_t back = shown.At(BAR_X + BUTTON_SIZE / 2, middle);
    const uint32_t spell = shown.At(spellX + BUTTON_SIZE / 2, middle);
    const uint32_t held = shown.At(DRAG_X + BUTTON_SIZE / 2, DRAG_Y + BUTTON_SIZE / 2);
    const uint32_t empty = shown.At(100, 100);
    if (!Near(back, FRAME_RGB) || !Near(spell, SPELL_RGB) || !Near(held, DRAGGED_RGB) || empty != 0) {
        char where[200];
        std::snprintf(where, sizeof where,
                      "the frame lacks a picture: page back %06x, spell %06x, dragged %06x, empty %06x", back, spell,
                      held, empty);
        state.SkipWithError(where);
        return;
    }
    // The reference: the same pictures rendered straight from their cells, as many as the bar
    // drew (a background and an icon a filled button, and the dragged item).
    CVidCell background, icon, dragged;
    background.SetResRef(CResRef("GUIWDBUT"));
    icon.SetResRef(CResRef("SPICON"));
    dragged.SetResRef(CResRef("IDRAGGED"));
    int filled = 0;
    for (const CVanButtonSettings& button : frame.m_game->m_buttonArray.m_buttons)
        filled += button.m_bEnabled != 0 ? 1 : 0;
    const auto render = [](CVidCell& cell, int x, int y, int f) {
        cell.SequenceSet(0);
        cell.FrameSet(static_cast<uint16_t>(f));
        cell.Render(x, y, CRect(x, y, x + BUTTON_SIZE, y + BUTTON_SIZE), nullptr, 0, 0, 255);
    };
    uint32_t pixel = 0;
    CBenchRatio ratio;
    double measured = 0;
    for (auto _ : state) {
        const auto before = std::chrono::steady_clock::now();
        ratio.Measured([&] {
            uiDrawMenuStack();
            // Reading a pixel back waits for the frame to be drawn.
            DrawReadPixels(0, 0, 1, 1, &pixel);
        });
        measured += std::chrono::duration<double>(std::chrono::steady_clock::now() - before).count();
        ratio.Reference([&] {
            for (int i = 0; i < filled; ++i) {
                render(background, BAR_X + BAR_STEP * i, BAR_Y, 2 * i + 24);
                render(icon, BAR_X + BAR_STEP * i + 4, BAR_Y + 4, 1);
            }
            render(dragged, DRAG_X + 4, DRAG_Y + 4, 0);
            DrawReadPixels(0, 0, 1, 1, &pixel);
        });
        benchmark::DoNotOptimize(pixel);
    }
    ratio.Report(state, "ratio_to_plain_renders");
    state.counters["share_of_33ms_frame"] = measured / static_cast<double>(state.iterations()) * FRAMES_PER_SECOND;
    state.counters["buttons_filled"] = filled;
}
BENCHMARK(BM_FrameOfTheBarAndADraggedIcon)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
