// The opcode harness: one table row is one situation of an opcode, run on a creature made by the
// test kit's creature writer and standing in the world's area, through the creature's real
// effect pass. A row names the effects (their records as written by the effect writer, and how
// each reaches the creature), the creature's overrides (its file's statistics and identity, and
// anything of the live creature), how many passes run (and whether the creature is saved and read
// back between them), and what must hold afterwards: base, active and bonus values, state bits,
// what the lists hold and their records' fields, how many rebuild cycles the last pass took (a
// pass that an effect's recompute flag repeats takes two), and any custom reading.
//
// Rows of every opcode family go through the same Run; a family that needs rule tables or
// resources serves them in its fixture's ServeRuleTables or SetUp, and a row that needs an
// unusual step puts it in its Live hook (the creature as read, before the effects are added) or
// in a custom check.
#pragma once

#include "CreatureWriter.h"
#include "EffectWriter.h"
#include "SpriteWorldTest.h"
#include "creature/objcreature.h"
#include "effect/cgameeffect.h"
#include "effect/cgameeffectlist.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

class COpcodeHarness;

// An effect that counts the rebuild cycles of its creature's passes. It sits on the equipped
// list, which every cycle resolves first, and is never saved with the creature.
class COpcodeProbe : public CGameEffect {
  public:
    static constexpr int32_t OPCODE = 0x7FFF0000;
    COpcodeProbe() {
        m_opcode = OPCODE;
        m_timing = EFFECTTYPE_EQUIPED;
    }
    int ApplyEffect(CGameSprite*) override {
        ++m_cycles;
        return 1;
    }
    CGameEffect* Copy() override { return new COpcodeProbe(); }
    int m_cycles = 0;
};

// What a row's run left: the creature (after a reload, the one read back) and the rebuild
// cycles each pass took.
struct COpcodeRun {
    CGameSprite* sprite = nullptr;
    std::vector<int> cycles;
    COpcodeHarness* harness = nullptr;
};

// One effect of a row. FILE: in the creature file's effect section, read with the creature.
// ADD: given to the creature by CGameSprite::AddEffect on the timed list (admission and add-time
// work included); ADD_NOW: the same with immediate resolution, outside a pass.
struct COpcodeEffect {
    enum Route { FILE, ADD, ADD_NOW };
    CEffectRecordWriter record;
    Route route = FILE;
    // The source object's handle of an added effect (a record carries none).
    int32_t sourceId = -1;
};

struct COpcodeCheck {
    std::string what;
    std::function<int64_t(const COpcodeRun&)> read;
    int64_t expected;
};

struct COpcodeRow {
    std::string name;
    std::vector<COpcodeEffect> effects;
    // The creature file before it is read (statistics at m_header.m_stats, identity at
    // m_header.m_identity).
    std::function<void(CCreatureWriter&)> creature;
    // The creature as read and placed, before the ADD effects are given and the passes run.
    std::function<void(COpcodeRun&)> live;
    int passes = 1;
    // Then the creature is saved as a saved game writes it and read back, and this many more
    // passes run on the creature read back.
    bool reload = false;
    int passesAfterReload = 0;
    std::vector<COpcodeCheck> expect;

    // The same row with one setting changed, for tables written row by row.
    COpcodeRow& Creature(std::function<void(CCreatureWriter&)> change) {
        creature = std::move(change);
        return *this;
    }
    COpcodeRow& Live(std::function<void(COpcodeRun&)> change) {
        live = std::move(change);
        return *this;
    }
    COpcodeRow& Passes(int count) {
        passes = count;
        return *this;
    }
    COpcodeRow& ThenReload(int passesAfter) {
        reload = true;
        passesAfterReload = passesAfter;
        return *this;
    }
};

// The timings the opcode tables name most, shared so the test files that use them can be
// compiled together.
inline constexpr uint32_t PERMANENT = CGameEffect::EFFECTTYPE_PERMANENT;
inline constexpr uint32_t TIMED = CGameEffect::EFFECTTYPE_TIME;
inline constexpr uint32_t EQUIPPED = CGameEffect::EFFECTTYPE_EQUIPED;

// A row of one pass on the default creature.
inline COpcodeRow Row(std::string name, std::vector<COpcodeEffect> effects, std::vector<COpcodeCheck> expect) {
    COpcodeRow row;
    row.name = std::move(name);
    row.effects = std::move(effects);
    row.expect = std::move(expect);
    return row;
}

// A record of the opcode with the pattern's three fields; the rest as the effect writer leaves it
// (probability 100, no save).
inline CEffectRecordWriter OpcodeRecord(int32_t opcode, int32_t param1, int32_t param2,
                                        uint32_t timing = CGameEffect::EFFECTTYPE_EQUIPED) {
    return CEffectRecordWriter()
        .Version("EFF V2.0")
        .Opcode(opcode)
        .Target(1)
        .Param1(param1)
        .Param2(param2)
        .Timing(timing)
        .FirstApplication(1);
}
inline COpcodeEffect FromFile(const CEffectRecordWriter& record) { return COpcodeEffect{record, COpcodeEffect::FILE}; }
inline COpcodeEffect Added(const CEffectRecordWriter& record) { return COpcodeEffect{record, COpcodeEffect::ADD}; }
inline COpcodeEffect AddedNow(const CEffectRecordWriter& record) {
    return COpcodeEffect{record, COpcodeEffect::ADD_NOW};
}
inline COpcodeEffect AddedBy(const CEffectRecordWriter& record, int32_t sourceId) {
    return COpcodeEffect{record, COpcodeEffect::ADD, sourceId};
}

// -- Checks ------------------------------------------------------------------------------------
// The base statistics byte at that creature-file offset, read unsigned or signed.
inline COpcodeCheck BaseU8(size_t fileOffset, int64_t expected) {
    return {"base byte at 0x" + std::to_string(fileOffset),
            [fileOffset](const COpcodeRun& run) -> int64_t {
                return reinterpret_cast<const uint8_t*>(&run.sprite->m_baseStats)[fileOffset - 8];
            },
            expected};
}
inline COpcodeCheck BaseS8(size_t fileOffset, int64_t expected) {
    return {"signed base byte at 0x" + std::to_string(fileOffset),
            [fileOffset](const COpcodeRun& run) -> int64_t {
                return static_cast<int8_t>(reinterpret_cast<const uint8_t*>(&run.sprite->m_baseStats)[fileOffset - 8]);
            },
            expected};
}
// A statistic by id of the active statistics (after the pass) and of the bonus statistics the
// last cycle added into them.
inline COpcodeCheck Active(short id, int64_t expected) {
    return {"active stat " + std::to_string(id),
            [id](const COpcodeRun& run) -> int64_t { return run.sprite->m_derivedStats.GetAtOffset(id); }, expected};
}
inline COpcodeCheck Bonus(short id, int64_t expected) {
    return {"bonus stat " + std::to_string(id),
            [id](const COpcodeRun& run) -> int64_t { return run.sprite->m_bonusStats.GetAtOffset(id); }, expected};
}
// Whether all of the bits are set in the active general state word.
inline COpcodeCheck State(uint32_t bits, bool set) {
    return {"state bits " + std::to_string(bits),
            [bits](const COpcodeRun& run) -> int64_t {
                return (run.sprite->m_derivedStats.GetGeneralState() & bits) == bits ? 1 : 0;
            },
            set ? 1 : 0};
}
// How many effects of the opcode the timed and equipped lists hold together.
inline COpcodeCheck Listed(int32_t opcode, int64_t expected) {
    return {"effects of opcode " + std::to_string(opcode) + " listed",
            [opcode](const COpcodeRun& run) -> int64_t {
                int64_t count = 0;
                for (const CGameEffectList* list : {&run.sprite->m_timedEffects, &run.sprite->m_equippedEffects})
                    for (POSITION pos = list->GetHeadPosition(); pos != nullptr;)
                        count += list->GetNext(pos)->m_opcode == opcode ? 1 : 0;
                return count;
            },
            expected};
}
// A field of the first listed effect of the opcode (timed list first); the check fails when none
// is listed.
template <class FIELD>
COpcodeCheck Field(int32_t opcode, FIELD CGameEffectBase::*field, const char* name, int64_t expected) {
    return {std::string(name) + " of listed opcode " + std::to_string(opcode),
            [opcode, field](const COpcodeRun& run) -> int64_t {
                for (const CGameEffectList* list : {&run.sprite->m_timedEffects, &run.sprite->m_equippedEffects})
                    for (POSITION pos = list->GetHeadPosition(); pos != nullptr;) {
                        const CGameEffect* effect = list->GetNext(pos);
                        if (effect->m_opcode == opcode) return static_cast<int64_t>(effect->*field);
                    }
                return INT64_MIN;
            },
            expected};
}
// The creature's current hit points (its base statistics').
inline COpcodeCheck HitPoints(int64_t expected) {
    return {"hit points", [](const COpcodeRun& run) -> int64_t { return run.sprite->m_baseStats.m_hitPoints; },
            expected};
}
// The rebuild cycles of the last pass: 1, or 2 when an effect's recompute flag repeated it.
inline COpcodeCheck Cycles(int64_t expected) {
    return {"rebuild cycles of the last pass",
            [](const COpcodeRun& run) -> int64_t { return run.cycles.empty() ? 0 : run.cycles.back(); }, expected};
}
// Any other reading of the run.
inline COpcodeCheck Reads(std::string what, std::function<int64_t(const COpcodeRun&)> read, int64_t expected) {
    return {std::move(what), std::move(read), expected};
}

// The fixture: the world of CSpriteWorldTest, a default creature (a human fighter of level 1 with
// 20 of 20 hit points and every ability 10) and the run of a row.
class COpcodeHarness : public CSpriteWorldTest {
  protected:
    static constexpr int CREATURE_TYPE = 1009;
    static constexpr uint8_t FIGHTER = 2;

    static CCreatureWriter DefaultCreature() {
        CCreatureWriter writer;
        CCreatureFileHeader& stats = writer.m_header.m_stats;
        stats.m_hitPoints = 20;
        stats.m_maxHitPointsBase = 20;
        stats.m_level[0] = 1;
        for (uint8_t* ability : {&stats.m_STR, &stats.m_INT, &stats.m_WIS, &stats.m_DEX, &stats.m_CON, &stats.m_CHR})
            *ability = 10;
        stats.m_morale = 10;
        CCreatureFileIdentity& id = writer.m_header.m_identity;
        id.m_enemyAlly = PC;
        id.m_general = 1;
        id.m_race = 1;
        id.m_class = FIGHTER;
        return writer;
    }

    // A creature read from the image, standing in the world's area at the cell.
    CGameSprite* Place(const std::vector<uint8_t>& image, const CPoint& cell = CPoint(20, 20)) {
        auto* sprite = new CGameSprite(image.data(), static_cast<int>(image.size()), 0, 0xFFFFFFFF, 0, 0, 0x7FFFFFFF,
                                       CPoint(-1, -1), 0, 0);
        delete sprite->m_animation;
        const CSpriteLooks looks;
        sprite->m_animation =
            new CTestAnimation(looks.moveScale, looks.pathSmooth, looks.personalSpace, looks.listType);
        sprite->AddToArea(m_area, Centre(cell), 0, CGameObject::LIST_FRONT);
        m_area->SortLists();
        sprite->m_equippedEffects.AddTail(new COpcodeProbe());
        return sprite;
    }

    // The effect of a record, read as a stored list of one record is read.
    static CGameEffect* EffectOf(const CEffectRecordWriter& record, CGameSprite* sprite) {
        CGameEffectList list;
        list.Unmarshal(record.Bytes().data(), static_cast<unsigned int>(record.Bytes().size()), sprite, 1);
        return list.IsEmpty() ? nullptr : list.RemoveHead();
    }

    // One pass that rebuilds; the cycles it took.
    static int Pass(CGameSprite* sprite) {
        COpcodeProbe* probe = nullptr;
        for (POSITION pos = sprite->m_equippedEffects.GetHeadPosition(); pos != nullptr && probe == nullptr;)
            probe = dynamic_cast<COpcodeProbe*>(sprite->m_equippedEffects.GetNext(pos));
        const int before = probe != nullptr ? probe->m_cycles : 0;
        sprite->m_bEffectsChanged = 1;
        sprite->ProcessEffectList(0);
        return probe != nullptr ? probe->m_cycles - before : 0;
    }

    // The creature saved as a saved game writes it and read back in its place.
    CGameSprite* Reload(CGameSprite* sprite) {
        uint8_t* data = nullptr;
        int size = 0;
        uint16_t facing = 0;
        sprite->Marshal(&data, &size, &facing, 1);
        const std::vector<uint8_t> image(data, data + size);
        delete[] data;
        sprite->RemoveFromArea();
        m_area->SortLists();
        return Place(image);
    }

    COpcodeRun Run(const COpcodeRow& row) {
        CCreatureWriter writer = DefaultCreature();
        if (row.creature) row.creature(writer);
        for (const COpcodeEffect& effect : row.effects)
            if (effect.route == COpcodeEffect::FILE) {
                CCreatureEffectRecord record{};
                std::memcpy(record.data(), effect.record.Bytes().data(), record.size());
                writer.m_effects.push_back(record);
            }
        COpcodeRun run;
        run.harness = this;
        run.sprite = Place(writer.Build());
        if (row.live) row.live(run);
        for (const COpcodeEffect& effect : row.effects)
            if (effect.route != COpcodeEffect::FILE)
                if (CGameEffect* made = EffectOf(effect.record, run.sprite)) {
                    made->m_sourceId = effect.sourceId;
                    run.sprite->AddEffect(made, CGameAIBase::EFFECT_LIST_TIMED, 1,
                                          effect.route == COpcodeEffect::ADD_NOW ? 1 : 0);
                }
        for (int i = 0; i < row.passes; ++i)
            run.cycles.push_back(Pass(run.sprite));
        if (row.reload) {
            run.sprite = Reload(run.sprite);
            for (int i = 0; i < row.passesAfterReload; ++i)
                run.cycles.push_back(Pass(run.sprite));
        }
        return run;
    }

    // Runs every row of a table and checks what each expects, naming the row on a failure.
    void RunTable(const std::vector<COpcodeRow>& rows) {
        for (const COpcodeRow& row : rows) {
            const COpcodeRun run = Run(row);
            for (const COpcodeCheck& check : row.expect)
                EXPECT_EQ(check.read(run), check.expected) << row.name << ": " << check.what;
            run.sprite->RemoveFromArea();
            m_area->SortLists();
        }
    }
};
