// The session's per-frame work on the host when nothing happens: one PostAsynchronousUpdate with
// no join, no close and no lock, and one pass of a delete-area poll over six slots (complete and
// result), each as its fastest batched round and as a fraction of the 33 ms frame, with no ratio:
// no plain program does the same work, and an empty call beside it would only time the call.
// Checked once that a pending join was acted on in the measured path (the lobby opened for
// arbitration). And a frame of 1,000 chat lines sent to every player, received from one and shown
// through the chat buffer in the world screen's log, as a ratio to appending the same texts to a
// plain list; checked once that the buffer holds and shows the last 30.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "BenchCreatureWorld.h"
#include "BenchRatio.h"
#include "BenchSixPlayerSession.h"
#include "MessageLog.h"
#include "net/QuNetwork.h"
#include "net/ckorvanmessage.h"
#include "net/dpwrapper.h"
#include "screens/vanscreenmultiplayer.h"
#include "screens/vanscreenworld.h"

namespace {

constexpr double FRAME_MS = 33.0;
constexpr int PLAYERS = CBenchSixPlayerSession::PLAYERS;

void BM_PostUpdateWithNothingToDo(benchmark::State& state) {
    CBenchCreatureWorld world(8);
    world.m_game->m_bGameLoaded = 1;
    CBenchSixPlayerSession session(world.m_app);
    auto* lobby = new CScreenMultiPlayer();
    world.m_app.m_pEngineMultiPlayer = lobby;
    world.m_app.m_pActiveEngine = lobby;
    CMultiplayerSettings& settings = world.m_game->m_multiplayerSettings;
    CMessageHandler& handler = world.m_app.m_cMessageHandler;
    // Once: a pending join with the game savable opens the lobby for arbitration.
    world.m_game->m_bPlayerJoined = 1;
    handler.PostAsynchronousUpdate();
    if (lobby->m_nEngineState != 1 || settings.m_arbitrationLockStatus != 1 || world.m_game->m_bPlayerJoined != 0) {
        state.SkipWithError("the pending join was not acted on");
        world.m_app.m_pActiveEngine = nullptr;
        return;
    }
    // Then the ordinary frame: no join, no lock, no close.
    settings.m_arbitrationLockStatus = 0;
    lobby->m_nEngineState = 0;
    handler.PostAsynchronousUpdate();
    CBenchRatio ratio;
    for (auto _ : state) {
        ratio.MeasuredBatched([&] { handler.PostAsynchronousUpdate(); });
    }
    ratio.ReportMeasured(state);
    state.counters["frame_fraction"] = state.counters["ms"] / FRAME_MS;
    world.m_app.m_pActiveEngine = nullptr;
}
BENCHMARK(BM_PostUpdateWithNothingToDo)->Unit(benchmark::kMicrosecond)->Iterations(2000);

void BM_HostPollPass(benchmark::State& state) {
    CBenchCreatureWorld world(8);
    world.m_game->m_bGameLoaded = 1;
    CBenchSixPlayerSession session(world.m_app);
    CKorvanMessage& layer = world.m_app.m_cKorvanMessage;
    layer.DeleteAreaStartPoll("AR0200", 0);
    // Four of the five asked have answered: the poll stays open.
    for (int slot = 1; slot < PLAYERS - 1; ++slot)
        layer.m_deleteAreaBallots[slot] = CKorvanMessage::DELETEAREA_YES_VOTE;
    CBenchRatio ratio;
    uint8_t complete = 0;
    uint8_t result = 0;
    bool checked = false;
    for (auto _ : state) {
        ratio.MeasuredBatched([&] {
            complete = layer.DeleteAreaBallotComplete();
            result = layer.DeleteAreaBallotResult();
            benchmark::DoNotOptimize(complete);
            benchmark::DoNotOptimize(result);
        });
        if (!checked) {
            if (complete != 0 || result != 0) state.SkipWithError("the poll completed without the last ballot");
            checked = true;
        }
    }
    ratio.ReportMeasured(state);
    state.counters["frame_fraction"] = state.counters["ms"] / FRAME_MS;
}
BENCHMARK(BM_HostPollPass)->Unit(benchmark::kMicrosecond)->Iterations(2000);

constexpr int CHAT_LINES = 1000;

// Every waiting message of the players' windows goes: the transport would have taken them.
void DropSent(CNetwork& network) {
    for (CNetworkWindow& window : network.m_pSlidingWindow) {
        while (cnetworkwindow_queueentry_st* entry = window.RemoveFromOutgoingQueue()) {
            delete[] entry->data;
            delete entry;
        }
    }
}

void BM_ChatFrame(benchmark::State& state) {
    CBenchCreatureWorld world(8);
    world.m_game->m_bGameLoaded = 1;
    if (g_lua == nullptr) g_lua = luaL_newstate();
    ClearMessageLog();
    CBenchSixPlayerSession session(world.m_app);
    auto* screen = new CScreenWorld();
    world.m_app.m_pEngineWorld = screen;
    CKorvanMessage& layer = world.m_app.m_cKorvanMessage;
    std::vector<std::string> texts;
    std::vector<std::vector<uint8_t>> received;
    for (int i = 0; i < CHAT_LINES; ++i) {
        texts.push_back("line " + std::to_string(i) + " of the party's talk on the road");
        std::vector<uint8_t> line = {7};
        line.insert(line.end(), {'p', 'l', 'a', 'y', 'e', 'r', '1'});
        line.push_back(static_cast<uint8_t>(texts.back().size()));
        line.insert(line.end(), texts.back().begin(), texts.back().end());
        received.push_back(line);
    }
    const auto frame = [&] {
        for (const std::string& text : texts) {
            CString line(text.c_str());
            layer.SendChatMessage(line, 0);
        }
        DropSent(world.m_app.m_cNetwork);
        for (const std::vector<uint8_t>& line : received)
            layer.OnChatMessage(1, line.data(), static_cast<uint32_t>(line.size()));
        layer.m_cChatBuffer.UpdateTextDisplay();
    };
    // Once: the buffer keeps the last 30 lines, and the message log's display shows them.
    frame();
    CString name, text;
    const int held = layer.m_cChatBuffer.GetCount();
    if (held != CChatBuffer::MAX_MESSAGES || !layer.m_cChatBuffer.GetLine(held - 1, name, text) ||
        std::string(text) != texts.back() || name != CString("player1") ||
        MessageLogLines().size() != static_cast<size_t>(CChatBuffer::MAX_MESSAGES) ||
        MessageLogLines().back().find(texts.back()) == std::string::npos) {
        state.SkipWithError("the chat buffer does not show the last 30 lines");
        world.m_app.m_pEngineWorld = nullptr;
        delete screen;
        return;
    }
    std::vector<std::string> plain;
    CBenchRatio ratio;
    for (auto _ : state) {
        ratio.Measured(frame);
        ratio.Reference([&] {
            plain.clear();
            for (const std::string& text : texts)
                plain.push_back(text);
            benchmark::DoNotOptimize(plain.data());
            benchmark::ClobberMemory();
        });
    }
    ratio.Report(state, "ratio_to_plain_list");
    state.counters["frame_fraction"] = state.counters["ms"] / FRAME_MS;
    world.m_app.m_pEngineWorld = nullptr;
    delete screen;
}
BENCHMARK(BM_ChatFrame)->Unit(benchmark::kMillisecond)->Iterations(50);

} // namespace
