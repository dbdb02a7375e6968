// The party lobby's frame with six players and six filled character slots: the main panel's
// refresh (labels, portraits, the Lua table "multiplayer") and the menus' information functions,
// as a share of the 33 ms frame (no plain program does the same work, so no ratio); checked once that the table was
// published with its six slots and six players. And the connection screen's address check over 10,000 typed addresses
// as a ratio to inet_pton over the same texts; checked once that both take the same addresses.
#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <lua.hpp>

#include <cstdint>
#include <string>
#include <vector>

#include "BenchCreatureWorld.h"
#include "BenchRatio.h"
#include "BenchSixPlayerSession.h"
#include "app/QuorinLua.h"
#include "creature/objcreature.h"
#include "screens/vanscreenconnection.h"
#include "screens/vanscreenmultiplayer.h"

namespace {

constexpr int SLOTS = 6;

int LuaCount(lua_State* L, const char* chunk) {
    if (luaL_dostring(L, chunk) != LUA_OK) {
        lua_pop(L, 1);
        return -1;
    }
    const int count = static_cast<int>(lua_tointeger(L, -1));
    lua_pop(L, 1);
    return count;
}

void BM_LobbyFrame(benchmark::State& state) {
    CBenchCreatureWorld world(8);
    world.m_game->m_bGameLoaded = 1;
    if (g_lua == nullptr) g_lua = luaL_newstate();
    luaL_openlibs(g_lua);
    luaL_dostring(g_lua, "multiplayer = {} shown = 0 "
                         "function updateMultiplayerPlayerSlot(slot, key, value) shown = shown + 1 end "
                         "function updateMultiplayerCharacterSlot(slot, key, value) shown = shown + 1 end "
                         "function updateMultiplayerSessionData() end");
    CBenchSixPlayerSession session(world.m_app);
    auto* lobby = new CScreenMultiPlayer();
    world.m_app.m_pEngineMultiPlayer = lobby;
    lobby->m_nEngineState = 1;
    CMultiplayerSettings& settings = world.m_game->m_multiplayerSettings;
    settings.m_arbitrationLockAllowInput = 1;
    settings.m_bPlayerJustCreated = 0;
    for (int i = 0; i < SLOTS; ++i) {
        CGameSprite* member = world.Place(CPoint(1 + i, 1), 2);
        world.m_game->SetCharacterSlot(i, member->m_id);
        settings.m_characterStatus[i] = CMultiplayerSettings::CHARSTATUS_CHARACTER;
        settings.m_characterReady[i] = 1;
        settings.m_characterControllers[i] = i + 1;
        settings.m_readyPlayers[i] = i + 1;
    }
    const auto frame = [&] {
        lobby->UpdateMainPanel();
        lobby->SetMultiplayerScreenInformation();
    };
    frame();
    if (LuaCount(g_lua, "return #multiplayer.character") != SLOTS ||
        LuaCount(g_lua, "return #multiplayer.player") != CBenchSixPlayerSession::PLAYERS ||
        LuaCount(g_lua, "return shown") <= 0) {
        state.SkipWithError("the lobby's table was not published");
        return;
    }
    CBenchFrameShare share;
    for (auto _ : state)
        share.Measured(frame);
    share.Report(state);
}
BENCHMARK(BM_LobbyFrame)->Unit(benchmark::kMicrosecond)->Iterations(500);

// Typed addresses: plain ones, ones with a part over 255, too few parts, trailing letters.
std::vector<std::string> Addresses() {
    std::vector<std::string> texts;
    for (int i = 0; i < 10000; ++i) {
        const int a = i % 300, b = (i / 7) % 256, c = (i / 13) % 256, d = (i / 17) % 256;
        std::string text = std::to_string(a) + "." + std::to_string(b) + "." + std::to_string(c);
        if (i % 11 != 0) text += "." + std::to_string(d);
        if (i % 23 == 0) text += "x";
        texts.push_back(text);
    }
    return texts;
}

void BM_IsValidAddress(benchmark::State& state) {
    const std::vector<std::string> texts = Addresses();
    int taken = 0;
    int reference = 0;
    for (const std::string& text : texts) {
        taken += CScreenConnection::IsValidAddress(text.c_str()) ? 1 : 0;
        in_addr address{};
        reference += inet_pton(AF_INET, text.c_str(), &address) == 1 ? 1 : 0;
    }
    if (taken != reference || taken == 0) {
        state.SkipWithError("the address check and inet_pton disagree");
        return;
    }
    CBenchRatio ratio;
    for (auto _ : state) {
        ratio.Measured([&] {
            int n = 0;
            for (const std::string& text : texts)
                n += CScreenConnection::IsValidAddress(text.c_str()) ? 1 : 0;
            benchmark::DoNotOptimize(n);
        });
        ratio.Reference([&] {
            int n = 0;
            for (const std::string& text : texts) {
                in_addr address{};
                n += inet_pton(AF_INET, text.c_str(), &address) == 1 ? 1 : 0;
            }
            benchmark::DoNotOptimize(n);
        });
    }
    ratio.Report(state, "ratio_to_inet_pton");
}
BENCHMARK(BM_IsValidAddress)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace
