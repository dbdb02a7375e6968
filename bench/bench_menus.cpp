// Menu system costs: loading a generated menu text of about 1 MB with 256 menus (the table is
// sorted again after every menu, as the language loader does), and finding a menu by name.
// The load is set against one plain pass over the same bytes, the lookup of every name against
// a linear walk over the 256 names for each, round by round.
#include <benchmark/benchmark.h>

#include <strings.h>

#include <chrono>
#include <string>
#include <vector>

#include <lua.hpp>

#include "BenchRatio.h"
#include "app/QuorinLua.h"
#include "ui/uiMenu.h"
#include "ui/uiParse.h"

namespace {

constexpr int MENUS = 256;
constexpr int ITEMS = 36;

void PrepareLua() {
    if (g_lua == nullptr) bootstrapLua();
    luaL_dostring(g_lua, "fontcolors = { ['1'] = 'FF00FFFF' } function getUiString(key) return key end "
                         "styles = {}");
}

std::string MenuName(int index) { return "MENU_" + std::to_string((index * 97) % MENUS); }

// 256 menus in an order that is not sorted, each with labels and buttons of constant
// attributes and a little Lua, about 4 KB a menu.
const std::string& MenuText() {
    static const std::string text = [] {
        std::string out;
        for (int m = 0; m < MENUS; ++m) {
            out += "menu\n{\n\tname '";
            out += MenuName(m);
            out += "'\n\tonopen \"opened = true\"\n";
            for (int i = 0; i < ITEMS; ++i) {
                out += i % 4 == 0 ? "\tbutton\n\t{\n" : "\tlabel\n\t{\n";
                out += "\t\tarea ";
                out += std::to_string(i * 10);
                out += ' ';
                out += std::to_string(i * 20);
                out += " 200 40\n\t\ttext 'KEY_";
                out += std::to_string(i);
                out += "'\n\t\tfill 10 20 30 255\n\t\ttext color 1\n\t\tname 'ITEM_";
                out += std::to_string(m);
                out += '_';
                out += std::to_string(i);
                out += "'\n";
                if (i % 4 == 0) out += "\t\taction \"clicked = clicked + 1\"\n\t\tenabled \"true\"\n";
                out += "\t}\n";
            }
            out += "}\n";
        }
        return out;
    }();
    return text;
}

// One pass over the text counting its braces: the least any reader of it costs.
size_t CountBraces(const std::string& text) {
    size_t braces = 0;
    for (char c : text)
        braces += c == '{' || c == '}';
    return braces;
}

void BM_LoadOneMegabyteOf256Menus(benchmark::State& state) {
    PrepareLua();
    const std::string& text = MenuText();
    // Each round: one load of the text, and beside it one plain pass over the same bytes.
    CBenchRatio ratio;
    double loadNanoseconds = 0;
    bool checked = false;
    for (auto _ : state) {
        uiResetForTests();
        const auto start = std::chrono::steady_clock::now();
        ratio.Measured([&] { uiLoadMenuText(text.data(), static_cast<int>(text.size())); });
        loadNanoseconds += std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
        if (!checked) {
            if (menuCount != MENUS) {
                state.SkipWithError("the generated text did not load its 256 menus");
                return;
            }
            checked = true;
        }
        ratio.Reference([&] { benchmark::DoNotOptimize(CountBraces(text)); });
    }
    state.counters["ms_per_load"] = loadNanoseconds / static_cast<double>(state.iterations()) / 1e6;
    ratio.Report(state, "ratio_to_scan");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
    uiResetForTests();
}
BENCHMARK(BM_LoadOneMegabyteOf256Menus)->Unit(benchmark::kMillisecond);

void BM_FindMenuAmong256(benchmark::State& state) {
    PrepareLua();
    uiResetForTests();
    const std::string& text = MenuText();
    uiLoadMenuText(text.data(), static_cast<int>(text.size()));
    std::vector<std::string> wanted;
    for (int m = 0; m < MENUS; ++m) {
        std::string name = MenuName(m);
        for (char& c : name)
            c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
        wanted.push_back(name);
    }
    for (const std::string& name : wanted) {
        if (findMenu(name.c_str(), 0, 0) == nullptr) {
            state.SkipWithError("a menu of the text is not found");
            return;
        }
    }
    // Each round: the 256 names looked up once each, and beside it the same lookups as a walk over
    // every name.
    const auto walk = [&](const char* name) {
        const uiMenu* found = nullptr;
        for (int i = 0; i < menuCount && found == nullptr; ++i) {
            if (strcasecmp(menus[i].name, name) == 0 && menus[i].panel == 0 && menus[i].state == 0) found = &menus[i];
        }
        return found;
    };
    CBenchRatio ratio;
    for (auto _ : state) {
        ratio.Measured([&] {
            for (const std::string& name : wanted)
                benchmark::DoNotOptimize(findMenu(name.c_str(), 0, 0));
        });
        ratio.Reference([&] {
            for (const std::string& name : wanted)
                benchmark::DoNotOptimize(walk(name.c_str()));
        });
    }
    ratio.Report(state, "ratio_to_linear_walk");
    state.counters["ns_per_lookup"] = state.counters["ms"] * 1e6 / static_cast<double>(wanted.size());
    uiResetForTests();
}
BENCHMARK(BM_FindMenuAmong256);

} // namespace
