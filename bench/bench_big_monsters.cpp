// The older, large and one-file-per-action monsters. BuiltKestranes: the factory building 200
// monsters of one file per action (the built-in lizard row) and equipping each with a weapon, 52
// cells bound each, against binding the same 52 cells of plain CVidCells alone in the same run; it
// fails unless every one shows its weapon. DrawnBigMonsters: one frame of 200 monsters of the three
// kinds in turn (the older ogre 0x7001 and the large ogre 0x9000, both described without false
// colours, and the lizard with its weapon)
// drawn through their creatures the way the area draws them, against drawing the same 200 frames
// plainly with CVidCell::Render; it fails unless every frame landed on the screen. Reported: the
// ratio to the reference and, for the frame, the fastest round's share of the 33 ms frame.
#include "animation/objanimation.h"
#include "animation/objanimationkestrane.h"
#include "animation/objanimationmonsterlarge.h"
#include "animation/objanimationmonsterold.h"
#include "app/QuorinLua.h"
#include "core/QuIni.h"
#include "video/QuVideo.h"
#include "video/draw.h"

#include "BenchAreaView.h"
#include "BenchCreatureWorld.h"
#include "BenchRatio.h"
#include "BenchWindow.h"
#include "ImageWriters.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int MONSTERS = 200;
using benchview::AllLanded;
using benchview::HEIGHT;
using benchview::ShowArea;
using benchview::WIDTH;
constexpr int32_t CELLS = 40;
constexpr int INI_TYPE = 2050;
constexpr uint16_t OLD_OGRE = 0x7001;   // "MOGN"
constexpr uint16_t LARGE_OGRE = 0x9000; // "MOGR"
constexpr uint16_t LIZARD = 0xE500;     // "MLiz"
constexpr int16_t SEQ_WALK = 10;
constexpr uint8_t ENEMY = 255;
constexpr int CELLS_BOUND = 52;

using K = CGameAnimationTypeMonsterKestrane;

// Every file the three kinds read: the group files with their east files, the lizard's actions
// and its weapon's of the code "S".
std::vector<std::string> ServeAll() {
    // The two ogres drawn in their pictures' own colours, as the lizard is.
    static const std::string OLD_TEXT = "[general]\n[monster_old]\nresref=MOGN\nfalse_color=0\n";
    static const std::string LARGE_TEXT = "[general]\n[monster_large]\nresref=MOGR\nfalse_color=0\n";
    CTextResources::Serve("7001", INI_TYPE, OLD_TEXT);
    CTextResources::Serve("9000", INI_TYPE, LARGE_TEXT);
    std::vector<std::string> lizard;
    for (const char* code : {"G1", "G2"})
        for (const char* end : {"", "E"})
            benchview::ServeRimmedPicture(std::string("MOGN") + code + end, 48);
    for (const char* code : {"G1", "G2", "G3"})
        for (const char* end : {"", "E"})
            benchview::ServeRimmedPicture(std::string("MOGR") + code + end, 48);
    for (const char* code : K::ACTION_CODES)
        for (const char* end : {"", "E"}) {
            lizard.push_back(std::string("MLiz") + code + end);
            benchview::ServeRimmedPicture(lizard.back(), 48);
        }
    for (K::Action action : K::WEAPON_ACTIONS)
        for (const char* end : {"", "E"}) {
            lizard.push_back(std::string("MLizS") + K::ACTION_CODES[action] + end);
            benchview::ServeRimmedPicture(lizard.back(), 48);
        }
    return lizard;
}

void BuiltKestranes(benchmark::State& state) {
    CBenchCreatureWorld world(CELLS);
    const std::vector<std::string> names = ServeAll();
    if (static_cast<int>(names.size()) != CELLS_BOUND) {
        state.SkipWithError("the lizard does not read 52 files");
        return;
    }
    std::vector<CResRef> refs;
    for (const std::string& name : names)
        refs.emplace_back(name.c_str());
    CBenchRatio ratio;
    bool armed = true;
    for (auto _ : state) {
        ratio.Measured([&] {
            for (int i = 0; i < MONSTERS; ++i) {
                std::unique_ptr<CGameAnimationType> made(CGameAnimationType::SetAnimationType(LIZARD, nullptr, 0));
                made->EquipWeapon("S1", nullptr, 0, nullptr);
                auto* lizard = dynamic_cast<K*>(made.get());
                armed = armed && lizard != nullptr && lizard->m_currentVidCellWeapon != nullptr;
            }
        });
        ratio.Reference([&] {
            for (int i = 0; i < MONSTERS; ++i) {
                auto cells = std::make_unique<CVidCell[]>(CELLS_BOUND);
                for (int c = 0; c < CELLS_BOUND; ++c)
                    cells[c].SetResRef(refs[static_cast<size_t>(c)]);
                benchmark::DoNotOptimize(cells.get());
            }
        });
    }
    if (!armed) {
        state.SkipWithError("a lizard was built without its weapon");
        return;
    }
    ratio.Report(state);
}

void DrawnBigMonsters(benchmark::State& state) {
    if (!benchview::OpenWindow(state, "bench_big_monsters")) return;
    CBenchCreatureWorld world(CELLS);
    ServeAll();
    world.m_game->m_options.m_bUseSpriteOutlines = 1;
    CVidMode mode(WIDTH, HEIGHT, false, false);
    ShowArea(world, mode);
    std::vector<CGameSprite*> monsters;
    std::vector<CVidCell*> cells;
    std::vector<CPoint> middles;
    const uint16_t kinds[3] = {OLD_OGRE, LARGE_OGRE, LIZARD};
    for (int i = 0; i < MONSTERS; ++i) {
        CGameAnimationType* animation =
            CGameAnimationType::SetAnimationType(kinds[i % 3], nullptr, static_cast<uint16_t>(i % 16));
        const bool right = i % 3 == 0   ? dynamic_cast<CGameAnimationTypeMonsterOld*>(animation) != nullptr
                           : i % 3 == 1 ? dynamic_cast<CGameAnimationTypeMonsterLarge*>(animation) != nullptr
                                        : dynamic_cast<K*>(animation) != nullptr;
        if (!right) {
            delete animation;
            state.SkipWithError("a monster is not of its class");
            return;
        }
        if (i % 3 == 2) animation->EquipWeapon("S1", nullptr, 0, nullptr);
        CGameSprite* monster = world.Place(CPoint(i % 20, 2 + 2 * (i / 20)), ENEMY, animation);
        monster->SetSequence(SEQ_WALK);
        // Seen by the party: a creature out of everyone's sight is not drawn.
        monster->m_nVisibleCountdown = 8;
        monsters.push_back(monster);
        middles.push_back(CPoint(monster->m_pos.x, monster->m_pos.y - 8));
    }
    const auto current = [](CGameAnimationType* animation) -> CVidCell* {
        if (auto* group = dynamic_cast<CGameAnimationTypeGroupFiles*>(animation)) return group->m_currentVidCell;
        return static_cast<K*>(animation)->m_currentVidCell;
    };
    for (CGameSprite* monster : monsters)
        cells.push_back(current(monster->m_animation.m_animation));
    CGameArea* area = world.m_area;
    DrawClear();
    for (CGameSprite* monster : monsters)
        monster->Render(area, &mode);
    benchview::TimeAgainstPlainCells(
        state, world, middles, "a monster's frame did not land on the screen",
        [&] {
            for (CGameSprite* monster : monsters)
                monster->Render(area, &mode);
        },
        [&](const CRect& screen) {
            for (size_t i = 0; i < monsters.size(); ++i)
                cells[i]->Render(monsters[i]->m_pos.x, monsters[i]->m_pos.y, screen, nullptr, 0, 0, -1);
        });
}

} // namespace

BENCHMARK(BuiltKestranes)->Unit(benchmark::kMillisecond);
BENCHMARK(DrawnBigMonsters)->Unit(benchmark::kMillisecond);
