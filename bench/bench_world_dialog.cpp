// A conversation shown on the world screen: the speaker's dialogue tokens set as a conversation
// starts (<GABBER>, <DAYNIGHT>, <DAYNIGHTALL>, the party's names) and 50 lines of the string
// table, four tokens each, fetched with their tokens replaced and shown as conversation lines
// (the message log and, with the dialogue menu up, the dialogue window), against 50 plain
// DisplayText calls of the finished texts in the same run. Reported: the ratio to the plain calls
// and the share of the game's 33 ms frame. A run fails unless the last line shown reads with
// every token replaced and the log holds all 50 lines.
#include "BenchCreatureWorld.h"
#include "BenchRatio.h"
#include "BenchStrings.h"
#include "BenchTempDir.h"
#include "MessageLog.h"
#include "TlkWriter.h"
#include "app/QuorinLua.h"
#include "object/cgamedialog.h"
#include "screens/vanscreenworld.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int LINES = 50;
constexpr uint32_t ENGINE_STRINGS = 0xF00000;
// The engine's words of the time of day the tokens take.
constexpr unsigned DAY_WORD = 0x230;
constexpr unsigned NIGHT_WORD = 0x2C8;
constexpr unsigned MORNING_WORD = 0x2BB;
constexpr unsigned AFTERNOON_WORD = 0x207;
constexpr unsigned EVENING_WORD = 0x245;
// An evening: after noon's second part, before dusk.
constexpr uint32_t EVENING_TIME = 85000;

std::string LineText(int line) {
    return "Good <DAYNIGHTALL>, <PLAYER1>. <GABBER> has kept watch all <DAYNIGHT> long (" + std::to_string(line) + ").";
}
std::string FinishedText(int line) {
    return "Good evening, Valdemar. Ysolde has kept watch all day long (" + std::to_string(line) + ").";
}

class CDialogWorld : public CBenchCreatureWorld {
  public:
    CDialogWorld() : CBenchCreatureWorld(16) {
        const std::string root = m_dir.Root();
        if (root.empty()) return;
        CTlkWriter tlk;
        tlk.AddText("");
        std::vector<unsigned int> engine(0x300, 0);
        engine[DAY_WORD] = tlk.AddText("day");
        engine[NIGHT_WORD] = tlk.AddText("night");
        engine[MORNING_WORD] = tlk.AddText("morning");
        engine[AFTERNOON_WORD] = tlk.AddText("afternoon");
        engine[EVENING_WORD] = tlk.AddText("evening");
        const uint32_t speakerName = tlk.AddText("Ysolde");
        const uint32_t memberName = tlk.AddText("Valdemar");
        for (int line = 0; line < LINES; ++line)
            m_lines.push_back(tlk.Add(CTlkWriter::TEXT | CTlkWriter::TOKENS, LineText(line)));
        if (!ServeBenchStrings(m_app.m_cTlkTable, root, tlk, ENGINE_STRINGS, engine)) return;
        m_game->m_bGameLoaded = 1;
        m_game->m_worldTimer.m_gameTime = EVENING_TIME;
        m_member = Place(CPoint(4, 4), CAIObjectType::EA_PC);
        m_member->m_baseStats.m_name = memberName;
        m_game->m_characterPortraits[0] = m_member->m_id;
        m_game->m_characterFixedOrder[0] = m_member->m_id;
        m_game->m_nCharacters = 1;
        m_speaker = Place(CPoint(6, 4), 128);
        m_speaker->m_baseStats.m_name = speakerName;
        m_world = new CScreenWorld();
        m_app.m_pEngineWorld = m_world;
        m_ready = true;
    }

    // The conversation: the speaker's tokens, then each line fetched and shown as the speaker's.
    // The last line's handle.
    uint32_t Conversation() {
        m_world->m_bDialogMenuActive = 1;
        m_world->SetDialogTokens(m_speaker);
        uint32_t handle = 0;
        for (const uint32_t line : m_lines) {
            STR_RES text;
            m_app.m_cTlkTable.Fetch(line, text, 0);
            handle = m_world->ShowDialogLine(m_speaker->GetName(0), text.szText, m_speaker->GetNameColor(),
                                             CGameDialogSprite::COLOR_STATE, CGameDialogSprite::MARKER_NONE, 0, 0, 0);
        }
        m_world->m_bDialogMenuActive = 0;
        return handle;
    }

    bool m_ready = false;
    std::vector<uint32_t> m_lines;
    CScreenWorld* m_world = nullptr;
    CGameSprite* m_member = nullptr;
    CGameSprite* m_speaker = nullptr;

  private:
    CBenchTempDir m_dir;
};

// The dialogue window's text: the last line shown there.
std::string DialogWindowText() {
    lua_getglobal(g_lua, "worldNPCDialogText");
    const char* text = lua_tostring(g_lua, -1);
    std::string shown = text != nullptr ? text : "";
    lua_pop(g_lua, 1);
    return shown;
}

void BM_ConversationOfFiftyTokenLines(benchmark::State& state) {
    if (g_lua == nullptr && bootstrapLua() != LUA_OK) {
        state.SkipWithError("no Lua state");
        return;
    }
    CDialogWorld world;
    if (!world.m_ready) {
        state.SkipWithError("the string table could not be written");
        return;
    }
    std::vector<CString> plain;
    for (int line = 0; line < LINES; ++line)
        plain.emplace_back(FinishedText(line).c_str());
    const CString plainName("Ysolde");
    CBenchRatio ratio;
    uint32_t last = 0;
    for (auto _ : state) {
        ClearMessageLog();
        ratio.Measured([&] { last = world.Conversation(); });
        ClearMessageLog();
        ratio.Reference([&] {
            for (const CString& text : plain)
                world.m_world->DisplayText(plainName, text, -1, 0);
        });
    }
    // The last round's conversation, checked once: every token replaced, all lines logged.
    ClearMessageLog();
    last = world.Conversation();
    const CScreenWorld::CDialogLine* shown = world.m_world->FindDialogLine(last);
    const std::string expected = FinishedText(LINES - 1);
    if (shown == nullptr || std::string(static_cast<const char*>(shown->m_text)) != expected ||
        std::string(static_cast<const char*>(shown->m_name)) != "Ysolde" ||
        DialogWindowText().find(expected) == std::string::npos || MessageLogLines().size() != LINES) {
        state.SkipWithError("the conversation's lines were not shown with their tokens replaced");
        return;
    }
    ratio.Report(state, "ratio_to_display_text");
    state.counters["share_of_33ms"] = state.counters["ms"] / 33.0;
}
BENCHMARK(BM_ConversationOfFiftyTokenLines)->Unit(benchmark::kMicrosecond);

} // namespace
