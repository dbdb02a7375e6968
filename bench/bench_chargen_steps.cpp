// The creation step machine. Every Done of a fighter/mage made from the base creature "CHARBASE" (gender, portrait,
// race, class, alignment, abilities, skills, proficiencies, the mage spells to learn and to memorise, appearance,
// voice, name) as a ratio to making the same creature from "CHARBASE" alone in the same run; fails unless the walk
// ends complete. And the equipment check of a party member wearing twenty items it may not use, against the 33 ms
// frame; fails unless the items left their slots.
#include <lua.hpp>

#include "BenchCreatureWorld.h"
#include "BenchRatio.h"
#include "CreatureWriter.h"
#include "GameDataWriters.h"
#include "app/QuorinLua.h"
#include "creature/ccreaturefileheader.h"
#include "creature/citem.h"
#include "rules/cruletables.h"
#include "screens/vanscreencreatechar.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

constexpr double FRAME_MS = 33.0;
constexpr size_t ITEM_FLAGS_OFFSET = 0x18;
constexpr size_t ITEM_MIN_STRENGTH_OFFSET = 0x26;

void Load(C2DArray& table, const std::string& text) { table.LoadText(text.data(), text.size()); }

// Serves both benchmarks below. The bytes given to m_resources are views into m_base and m_item,
// which are members so that they last beyond the constructor. As in other worlds here, g_lua is
// replaced by a private state and put back at the end.
class CStepWorld : public CBenchCreatureWorld {
  public:
    CStepWorld() : CBenchCreatureWorld(8) {
        CCreatureWriter writer;
        m_base = writer.Build();
        m_resources.Serve("CHARBASE", 1009,
                          std::string_view(reinterpret_cast<const char*>(m_base.data()), m_base.size()));
        std::vector<unsigned char> item = WriteSignedFile("ITM ", "V1  ", ABILITY_FILE_HEADER_SIZE);
        PokeU32(item, ITEM_FLAGS_OFFSET, 0x4);
        // The minimum of 25 is well above the strength of 10 that the equipment benchmark gives
        // its member, so the item is one it may not use.
        item[ITEM_MIN_STRENGTH_OFFSET] = 25;
        // Copied only after both fields are poked in, so the served bytes carry them.
        m_item.assign(item.begin(), item.end());
        m_resources.Serve("HEAVY", 1005, std::string_view(m_item.data(), m_item.size()));
        CRuleTables& rules = m_game->m_ruleTables;
        Load(rules.m_proficiencySlots, "2DA V1.0\n0\n FIRST_LEVEL RATE\nFIGHTER 4 3\nMAGE 1 6\n");
        Load(rules.m_maxSpellsMage, "2DA V1.0\n0\n 1 2 3 4 5 6 7 8 9\n1 1\n2 2\n3 2 1\n");
        m_previous = g_lua;
        g_lua = luaL_newstate();
        luaL_openlibs(g_lua);
        // The do-nothing autopickMageSpells gives any call by that name a function to find,
        // without picking spells.
        luaL_dostring(g_lua, "chargen = {} function autopickMageSpells() end");
    }
    ~CStepWorld() {
        lua_close(g_lua);
        g_lua = m_previous;
    }

    // A new creature from the base creature file; null when it cannot be had.
    CGameSprite* Start() {
        if (!m_screen.StartCreateChar(-1, CScreenCreateChar::STATE_NEW_GAME)) return nullptr;
        return m_screen.GetCreature();
    }
    void Stop() {
        // The pointer is fetched before the screen is stopped, since the creature still has to be
        // freed afterwards. A null one, as after a failed Start, skips the freeing.
        CGameSprite* sprite = m_screen.GetCreature();
        m_screen.StopCreateChar();
        if (sprite != nullptr) {
            // The id leaves the object array before the object is deleted, so the array never
            // leads to freed memory.
            CGameObjectArray::Delete(sprite->m_id);
            delete sprite;
        }
        m_screen.m_nSpriteId = -1;
    }
    // Every Done of a fighter/mage; the step it ends at.
    int Walk(CGameSprite* sprite) {
        m_screen.OnGenderSelectButtonClick(1);
        m_screen.OnDoneButtonClick(); // gender
        m_screen.OnDoneButtonClick(); // portrait
        m_screen.OnRaceSelectButtonClick(1);
        m_screen.OnDoneButtonClick(); // race
        m_screen.OnClassSelectButtonClick(CAIObjectType::C_FIGHTER_MAGE);
        m_screen.OnDoneButtonClick(); // class
        m_screen.OnAlignmentSelectButtonClick(0x11);
        // The alignment goes in twice, through the button and as a Lua global, and both must be in
        // place before the Done that closes the step.
        lua_pushinteger(g_lua, 0x11);
        lua_setglobal(g_lua, "currentChargenAlignment");
        m_screen.OnDoneButtonClick(); // alignment
        m_screen.OnDoneButtonClick(); // abilities
        m_screen.OnDoneButtonClick(); // skills
        // The number of Dones up to the name is not fixed here, so the loop watches the step. The
        // bound of 12 keeps a step that refuses to advance from hanging the benchmark; the walk
        // then ends short of STEP_COMPLETE.
        for (int i = 0; i < 12 && m_screen.m_nCurrentStep != STEP_NAME && m_screen.m_nCurrentStep != STEP_COMPLETE;
             ++i) {
            // Both counts are cleared again before each Done, because a step may set them on
            // entry. Done therefore finds no proficiency slot or spell still to be chosen.
            m_screen.m_nExtraProficiencySlots = 0;
            m_screen.m_nSpellsToChoose = 0;
            m_screen.OnDoneButtonClick(); // proficiencies, spells, memorising, appearance, voice
        }
        lua_pushstring(g_lua, "Wren");
        lua_setglobal(g_lua, "charNameEdit");
        m_screen.OnDoneButtonClick(); // name
        (void)sprite;
        return m_screen.m_nCurrentStep;
    }

    std::vector<uint8_t> m_base;
    std::vector<char> m_item;
    CScreenCreateChar m_screen;
    lua_State* m_previous = nullptr;
};

} // namespace

static void BM_EveryDoneOfAFighterMage(benchmark::State& state) {
    CStepWorld world;
    CGameSprite* first = world.Start();
    // This untimed walk is the only one whose end is checked; the timed rounds ignore what Walk
    // returns.
    if (first == nullptr || world.Walk(first) != STEP_COMPLETE) {
        state.SkipWithError("the walk did not end complete");
        return;
    }
    world.Stop();
    CBenchRatio ratio;
    for (auto _ : state) {
        ratio.Measured([&] {
            CGameSprite* sprite = world.Start();
            if (sprite != nullptr) world.Walk(sprite);
            world.Stop();
        });
        // Start and Stop are on both sides, so what the ratio shows above 1 is the cost of the
        // walk itself.
        ratio.Reference([&] {
            world.Start();
            world.Stop();
        });
    }
    ratio.Report(state, "ratio_to_base_creature_alone");
}
BENCHMARK(BM_EveryDoneOfAFighterMage)->Unit(benchmark::kMillisecond)->Iterations(20);

static void BM_EquipmentCheckOfAFullyEquippedMember(benchmark::State& state) {
    CStepWorld world;
    CGameSprite* member = world.Place(CPoint(3, 3), 2, [](CGameSprite& sprite) {
        for (CAIObjectType* type : {&sprite.m_typeAI, &sprite.m_liveTypeAI, &sprite.m_startTypeAI})
            type->m_class = CAIObjectType::C_FIGHTER;
        CCreatureFileHeader& base = sprite.m_baseStats;
        base.m_STR = base.m_DEX = base.m_CON = base.m_INT = base.m_WIS = base.m_CHR = 10;
        base.m_hitPoints = base.m_maxHitPointsBase = 10;
        base.m_level[0] = 1;
    });
    // The flag is set before the pass and after the base stats are filled, so the pass works from
    // the finished character. It runs once, outside the timing.
    member->m_bForceRebuild = 1;
    member->ProcessEffectList(1);
    // The member must be in portrait slot 0 and counted before the screen selects character 0.
    world.m_game->m_characterPortraits[0] = member->m_id;
    world.m_game->m_nCharacters = 1;
    world.m_screen.SetSelectedCharacter(0);
    double slowest = 0;
    int moved = 0;
    for (auto _ : state) {
        state.PauseTiming();
        for (const int slot : CScreenCreateChar::DROP_CHECK_SLOTS)
            if (member->m_equipment.m_items[slot] == nullptr)
                member->m_equipment.m_items[slot] = new CItem(CResRef("HEAVY"), 1, 0, 0, 0, CItem::FLAG_IDENTIFIED);
        for (int slot = CGameSpriteEquipment::SLOT_INVENTORY_FIRST; slot <= CGameSpriteEquipment::SLOT_INVENTORY_LAST;
             ++slot) {
            // Clears out what the last round moved here, so every check starts with an empty
            // inventory. Deleting a null slot does nothing.
            delete member->m_equipment.m_items[slot];
            member->m_equipment.m_items[slot] = nullptr;
        }
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        world.m_screen.CheckDropEquipment();
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        // The share of the frame is taken from the slowest round, not the mean: a worst check of
        // 3.3 ms would report 0.1.
        slowest = std::max(slowest, ms);
        moved = 0;
        for (const int slot : CScreenCreateChar::DROP_CHECK_SLOTS)
            moved += member->m_equipment.m_items[slot] == nullptr ? 1 : 0;
    }
    if (moved == 0) state.SkipWithError("no item left its slot");
    state.counters["items_moved"] = moved;
    state.counters["share_of_frame"] = slowest / FRAME_MS;
}
BENCHMARK(BM_EquipmentCheckOfAFullyEquippedMember)->Unit(benchmark::kMillisecond)->Iterations(20);
