// Menus drawn through the real OpenGL layer and read back: the renderer's 64 x 64 test
// window as the interface (CVidModeDrawTest), the menu system's Lua globals, and the game's
// application object with a game session for the options the drawing reads (tooltip delay 3
// frames, font zoom 100). Pictures the menus name are served from memory: a frame animation
// "FRAMES" whose frame n is an 8 x 8 square of COLOURS[n], and texture pages made by the test.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../video/ImageDrawFixture.h"
#include "../video/TextFontFixture.h"
#include "ImageWriters.h"
#include "MenuTest.h"
#include "app/QuorinLua.h"
#include "app/ckorvanquorin.h"
#include "game/vangame.h"
#include "ui/ui.h"
#include "ui/uiInput.h"
#include "ui/uiLua.h"
#include "ui/uiMenu.h"
#include "ui/uiParse.h"

namespace menudraw {

// The frames of "FRAMES", as the frame reads them back (0xAABBGGRR, opaque): red, green,
// blue, white, yellow, cyan.
constexpr uint32_t COLOURS[6] = {0xFF0000FFu, 0xFF00FF00u, 0xFFFF0000u, 0xFFFFFFFFu, 0xFF00FFFFu, 0xFFFFFF00u};
constexpr int TYPE_TTF = 1034;

class CMenuDrawTest : public imagedraw::CVidModeDrawTest {
  protected:
    void SetUp() override {
        CVidModeDrawTest::SetUp();
        if (HasFatalFailure()) return;
        m_mode->CreateSurfaces3d(); // the pixel layout the palettes are realised in
        uiLoadFunctions();
        uiResetForTests();
        Run("fontcolors = { ['1'] = 'FF00FFFF' } styles = {} function getUiString(key) return key end "
            "flag = nil group = nil pv = nil");
        m_game = std::make_unique<CKorvanQuorin>();
        g_pQuorin = &m_application; // the drawing's application, with its video mode
        m_game->m_pObjectGame = new CVanGame;
        m_game->m_pObjectGame->m_options.m_toolTips = 3;
        m_game->m_pObjectGame->m_options.m_nFontZoom = 100;
        ServeFrames();
        Background(imagedraw::BLACK);
    }
    void TearDown() override {
        uiResetForTests();
        m_game.reset();
        g_pQuorin = &m_application;
        CVidModeDrawTest::TearDown();
    }

    static void Run(const std::string& chunk) {
        ASSERT_EQ(luaL_dostring(g_lua, chunk.c_str()), LUA_OK) << lua_tostring(g_lua, -1);
    }
    static bool Load(const std::string& text) { return uiLoadMenuText(text.data(), static_cast<int>(text.size())); }
    static uiItem* Item(const char* menu, int index) { return MenuItem(menu, index); }

    void ServeFrames() {
        CBamWriter bam;
        // Index 0 is the colour key and 1 the shadow; the frames' colours follow.
        bam.SetPalette({0x00FF00, 0x000000, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF, 0xFFFF00, 0x00FFFF});
        std::vector<uint16_t> frames;
        for (uint8_t n = 0; n < 6; ++n) {
            CBamFrame frame;
            frame.width = 8;
            frame.height = 8;
            frame.pixels.assign(64, static_cast<uint8_t>(n + 2));
            frames.push_back(bam.AddFrame(frame));
        }
        bam.AddCycle(frames);
        m_frames = bam.Build();
        Serve("FRAMES", imagedraw::TYPE_BAM, m_frames);
    }
    // A texture page of size x size texels: a border of `border` texels in one colour (0x00RRGGBB)
    // around another.
    void ServePage(const char* name, int size, int border, uint32_t edge, uint32_t inside) {
        std::vector<uint32_t> pixels;
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                const bool onEdge = x < border || y < border || x >= size - border || y >= size - border;
                pixels.push_back(onEdge ? edge : inside);
            }
        }
        m_pages.push_back(
            WritePvrz(MakePvrContainer(PVR_FORMAT_DXT1, static_cast<uint32_t>(size), static_cast<uint32_t>(size),
                                       EncodeDxt1(static_cast<uint32_t>(size), static_cast<uint32_t>(size), pixels))));
        Serve(name, imagedraw::TYPE_PVRZ, m_pages.back());
    }
    // The sample's text font as the resource "NORMAL" (and under name).
    void ServeFont(const char* name = "NORMAL") {
        const std::vector<unsigned char>& font = texttest::DejaVuBytes();
        ASSERT_FALSE(font.empty());
        CRes* res = dimmGetResObject(CResRef(name), TYPE_TTF, true);
        dimmServiceFromMemory(res, const_cast<unsigned char*>(font.data()), static_cast<int>(font.size()), true, true);
    }

    // One frame of the interface over a black screen, read back.
    std::vector<uint32_t> Frame() {
        Background(imagedraw::BLACK);
        uiDrawMenuStack();
        return ReadFrame();
    }

    CVanGame& Game() { return *m_game->m_pObjectGame; }

    std::unique_ptr<CKorvanQuorin> m_game;
    CImageBytes m_frames;
    std::vector<CImageBytes> m_pages;
};

} // namespace menudraw
