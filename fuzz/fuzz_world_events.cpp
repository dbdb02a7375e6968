// Reads arbitrary bytes as the input events the world screen takes on a one-screen area: key
// batches (up to 64 keys of any code, with Shift and Ctrl), the wheel, mouse motion and buttons,
// window events and the touch gestures (pinch, pan, tap, fling) with any float, NaN and the
// infinities among them. Each record starts with a kind byte, then its bytes; a few input modes
// and the key map come from the first bytes. Afterwards the zoom is within its limits and the
// view inside the area.
#include <SDL.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "CreatureWorld.h"
#include "WorldScreenLua.h"
#include "app/QuorinLua.h"
#include "area/vantorix.h"
#include "core/ByteReader.h"
#include "game/vangame.h"
#include "screens/vanscreenworld.h"
#include "ui/ui.h"

namespace {

constexpr uint32_t MODES[] = {CGameSave::INPUT_MODE_ALL, CGameSave::INPUT_MODE_DIALOG, CGameSave::INPUT_MODE_CUTSCENE,
                              CScreenWorld::INPUT_MODE_PICK_PARTY, 0};
constexpr uint32_t GESTURES[] = {CScreenWorld::SDL_PINCH, SDL_PAN, SDL_TAP, CScreenWorld::SDL_FLING};

CGameArea* World() {
    static CGameArea* area = [] {
        CGameArea* shown = fuzzworld::CreatureWorld();
        g_lua = luaL_newstate();
        luaL_requiref(g_lua, "_G", luaopen_base, 1);
        lua_settop(g_lua, 0);
        CVanGame* game = g_pKorvanQuorin->m_pObjectGame;
        game->m_bGameLoaded = 1;
        game->m_visibleArea = 0;
        g_pKorvanQuorin->m_pEngineWorld = new CScreenWorld();
        g_pKorvanQuorin->m_pActiveEngine = g_pKorvanQuorin->m_pEngineWorld;
        shown->m_cVantorix.SetViewPort(CRect(0, 0, 640, 480));
        // The bindings script is the player's, any value of any kind.
        luaL_dostring(g_lua, "function loadBindings() end function getDialogButtonEnabled() return true end");
        return shown;
    }();
    return area;
}

float Float(CByteReader& reader) {
    const uint32_t bits = reader.U32();
    float value = 0.0f;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CGameArea* area = World();
    CScreenWorld& world = *g_pKorvanQuorin->m_pEngineWorld;
    CVanGame* game = g_pKorvanQuorin->m_pObjectGame;
    if (size > 1 << 14) return 0;
    CByteReader reader(data, size);
    game->m_cGameSave.m_inputMode = MODES[reader.U8() % (sizeof MODES / sizeof MODES[0])];
    game->m_bCutSceneBreak = reader.U8() & 1;
    // A few bindings: key code, index.
    std::memset(&game->m_keymap, 0, sizeof game->m_keymap);
    for (int binding = reader.U8() % 8; binding > 0 && !reader.Failed(); --binding) {
        const int32_t key = static_cast<int32_t>(reader.U32());
        game->LoadKey(key, static_cast<short>(reader.U16() % CVanGame::KEYMAP_SLOTS));
    }
    while (!reader.Failed() && reader.Remaining() > 0) {
        const uint8_t kind = reader.U8();
        SDL_Event event{};
        switch (kind % 8) {
        case 0:
        case 1: {
            world.m_bShiftKeyDown = (kind >> 3) & 1;
            world.m_bCtrlKeyDown = (kind >> 4) & 1;
            const int count = 1 + reader.U8() % 64;
            for (int i = 0; i < count; ++i)
                world.GetVirtualKeysFlags()[i] = static_cast<int>(reader.U32());
            if (reader.Failed()) break;
            if (kind % 8 == 0) {
                world.OnKeyDown(count);
            } else {
                world.OnKeyUp(count);
            }
            break;
        }
        case 2:
            world.OnMouseWheel(reader.U8() & 1, 1, 1, 0);
            break;
        case 3:
            event.type = SDL_MOUSEMOTION;
            event.motion.xrel = static_cast<int32_t>(reader.U32());
            event.motion.yrel = static_cast<int32_t>(reader.U32());
            world.OnEvent(&event);
            break;
        case 4: {
            const CPoint point(static_cast<int16_t>(reader.U16()), static_cast<int16_t>(reader.U16()));
            switch (reader.U8() % 6) {
            case 0:
                world.OnMButtonDown(point);
                break;
            case 1:
                world.OnMButtonUp(point);
                break;
            case 2:
                world.OnLButtonDown(point);
                break;
            case 3:
                world.OnLButtonUp(point);
                break;
            case 4:
                world.OnRButtonDown(point);
                break;
            default:
                world.OnMouseMove(point);
                break;
            }
            break;
        }
        case 5:
            event.type = SDL_WINDOWEVENT;
            event.window.event = reader.U8();
            world.OnEvent(&event);
            break;
        default: {
            event.type = GESTURES[reader.U8() % 4];
            const float values[3] = {Float(reader), Float(reader), Float(reader)};
            std::memcpy(reinterpret_cast<uint8_t*>(&event) + CScreenWorld::GESTURE_FACTOR_OFFSET, &values[0],
                        sizeof(float));
            std::memcpy(reinterpret_cast<uint8_t*>(&event) + CScreenWorld::GESTURE_X_OFFSET, &values[1], sizeof(float));
            std::memcpy(reinterpret_cast<uint8_t*>(&event) + CScreenWorld::GESTURE_Y_OFFSET, &values[2], sizeof(float));
            world.OnEvent(&event);
            break;
        }
        }
    }
    const CVantorix& view = area->m_cVantorix;
    int32_t x = 0, y = 0;
    view.GetViewPosition(x, y);
    const bool zoomInside = std::isfinite(view.m_fZoom) && view.m_fZoom >= CVantorix::MAXZOOM_IN - 1e-4f &&
                            view.m_fZoom <= CVantorix::MAXZOOM_OUT + 1e-4f;
    // The view may show black space beyond the area's edges, never more than a viewport of it.
    const CRect& port = view.m_rectViewPort;
    const bool viewInside =
        x >= -port.Width() && y >= -port.Height() && x <= view.m_areaSize.cx && y <= view.m_areaSize.cy;
    if (!zoomInside || !viewInside) {
        std::fprintf(stderr, "zoom %f view (%d, %d)\n", static_cast<double>(view.m_fZoom), x, y);
        __builtin_trap();
    }
    // Back to the starting state: no scroll, no stopped clock, the plain view.
    area->m_nKeyScrollState = 0;
    world.m_bMiddleDrag = world.m_bMiddleDragMoved = 0;
    world.m_bShiftKeyDown = world.m_bCtrlKeyDown = 0;
    uiSetHidden(false);
    // The messages the keys sent (a cut scene broken) and the lines they wrote go with the input.
    g_pKorvanQuorin->m_cMessageHandler.ClearMessages();
    worldscreenlua::ForgetLogs();
    return 0;
}
