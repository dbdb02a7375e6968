// Feedback lines of one creature, as a busy fight asks for them: a frame of LINES requests
// (to-hit breakdowns, critical hits with their voice, experience with its token, picked
// locks shown here only) and the messages that carry them into the world screen's log.
// Reported: the frame's time as a share of the 33 ms frame, lines per second, and the ratio to
// a plain reference that formats the same number of breakdown texts. The benchmark fails
// unless every request put its line in the log.
#include "app/ckorvanquorin.h"
#include "creature/objcreature.h"
#include "game/vangame.h"
#include "object/cgameobjectarray.h"
#include "screens/vanscreenworld.h"

#include "BenchRatio.h"
#include "BenchStrings.h"
#include "BenchTempDir.h"
#include "MessageLog.h"
#include "TlkWriter.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

// Requests per frame; the log keeps its lines up to the line limit, so all of a frame's lines stay
// countable.
constexpr int LINES = 80;
constexpr uint32_t ENGINE_STRINGS = 0xF00000;

class CFeedbackWorld {
  public:
    CFeedbackWorld() {
        const std::string root = m_dir.Root();
        if (root.empty()) return;
        CTlkWriter tlk;
        tlk.AddText("");
        std::vector<unsigned int> engine(0x100, 0);
        engine[0x53] = tlk.AddText("To hit: ");
        engine[0x96] = tlk.AddText("miss");
        engine[0x7F] = tlk.AddText("hit");
        engine[0x6D] = tlk.AddText("Critical hit!");
        engine[0x9E] = tlk.Add(CTlkWriter::TEXT | CTlkWriter::TOKENS, "Gained <EXPERIENCEAMOUNT> experience");
        engine[0x8D] = tlk.AddText("Lock picked");
        const uint32_t name = tlk.AddText("Valdemar");
        if (!ServeBenchStrings(m_app.m_cTlkTable, root, tlk, ENGINE_STRINGS, engine)) return;
        m_app.m_pObjectGame = new CVanGame();
        m_app.m_pEngineWorld = new CScreenWorld();
        if (g_lua == nullptr) g_lua = luaL_newstate();
        m_app.m_pObjectGame->m_bGameLoaded = 1;
        m_app.m_pObjectGame->m_options.m_nEffectTextLevel = 0x3F;
        m_creature = new CGameSprite();
        CGameObjectArray::Add(&m_creature->m_id, m_creature, 0);
        m_creature->m_baseStats.m_name = name;
        m_creature->m_displayName = "Valdemar";
        m_ready = true;
    }
    ~CFeedbackWorld() {
        if (m_creature != nullptr) CGameObjectArray::Delete(m_creature->m_id);
        delete m_creature;
        CGameObjectArray::Clean();
    }

    // One frame: the requests, then the messages they posted. The log lines it produced.
    int Frame() {
        ClearMessageLog();
        m_creature->m_playedSounds.clear();
        for (int line = 0; line < LINES; ++line) {
            switch (line % 4) {
            case 0:
                m_creature->FeedBack(CGameSprite::FEEDBACK_TOHIT, 12 + line % 7, line & 1, 15, 0xFFFFFFFF, 0,
                                     CString());
                break;
            case 1:
                m_creature->FeedBack(CGameSprite::FEEDBACK_CRITICALHIT, 0, 0, 0, 0xFFFFFFFF, 0, CString());
                break;
            case 2:
                m_creature->FeedBack(CGameSprite::FEEDBACK_EXPERIENCE, 100 * line, 0, 0, 0xFFFFFFFF, 0, CString());
                break;
            default:
                m_creature->FeedBack(CGameSprite::FEEDBACK_LOCKPICKSUCCEEDED, 0, 0, 0, 0xFFFFFFFF, 0, CString());
                break;
            }
        }
        m_app.m_cMessageHandler.AsynchronousUpdate();
        return static_cast<int>(MessageLogLines().size());
    }

    bool m_ready = false;

  private:
    CBenchTempDir m_dir;
    CKorvanQuorin m_app;
    CGameSprite* m_creature = nullptr;
};

void FeedBackLines(benchmark::State& state) {
    CFeedbackWorld world;
    if (!world.m_ready) {
        state.SkipWithError("the string table could not be written");
        return;
    }
    CBenchRatio ratio;
    long shown = 0;
    bool complete = true;
    for (auto _ : state) {
        int lines = 0;
        ratio.Measured([&] { lines = world.Frame(); });
        shown += lines;
        complete = complete && lines == LINES;
        ratio.Reference([&] {
            for (int line = 0; line < LINES; ++line) {
                CString text;
                text.Format("To hit: %d - %d = %d", 15, 3 + line % 7, 12 + line % 7);
                benchmark::DoNotOptimize(text.GetLength());
            }
        });
    }
    if (!complete || shown == 0) {
        state.SkipWithError("a request did not put its line in the log");
        return;
    }
    ratio.Report(state, "ratio_to_formatting");
    state.counters["share_of_33ms"] = state.counters["ms"] / 33.0;
    state.counters["lines_per_second"] = LINES / (state.counters["ms"] / 1e3);
    state.SetItemsProcessed(shown);
}

} // namespace

BENCHMARK(FeedBackLines)->Unit(benchmark::kMillisecond);
