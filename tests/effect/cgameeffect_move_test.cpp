// The moving opcodes on creatures of the opcode harness's world: where a creature stands after a
// teleport, a random teleport, a random phase or a push, what the do-not-jump statistic changes,
// which statics a change-static shoots at and changes, and which wish a wisdom can be granted.
#include "OpcodeHarness.h"
#include "SpellWriter.h"

#include "area/careafile.h"
#include "area/cgamestatic.h"
#include "effect/cgameeffect_move.h"
#include "effect/cgameeffect_persistent.h"
#include "effect/cpersistanteffect.h"
#include "game/vangame.h"
#include "net/cmessageareaobject.h"
#include "net/cmessagecreature.h"

#include <cstdlib>
#include <cstring>
#include <set>
#include <string>

namespace {

// Most tests go through Give and then read positions directly, so the message pump inside it
// matters as much as the effect pass. Tests that want to see queued messages or a return value
// call AddEffect or ApplyEffect themselves.
class MoveOpcodes : public COpcodeHarness {
  protected:
    // A creature of the default kind standing at the centre of the cell.
    CGameSprite* At(const CPoint& cell, uint8_t enemyAlly = PC) {
        // The allegiance goes into the creature's file data before it is built, so the sprite is
        // created with it. The pass after placing fills the derived statistics that the opcodes
        // read.
        CCreatureWriter writer = DefaultCreature();
        writer.m_header.m_identity.m_enemyAlly = enemyAlly;
        CGameSprite* sprite = Place(writer.Build(), cell);
        Pass(sprite);
        return sprite;
    }
    // Gives the creature the effect of the record from the source, resolved at once, then runs
    // a pass and the queued messages.
    void Give(CGameSprite* sprite, const CEffectRecordWriter& record, int32_t sourceId = -1) {
        // ASSERT_NE in a helper returns from the helper alone. The test that called Give runs on,
        // with the failure recorded.
        CGameEffect* effect = EffectOf(record, sprite);
        ASSERT_NE(effect, nullptr);
        // The source must be set before AddEffect, because the effect is resolved inside that call
        // and the teleport modes and the following pull need to know their source by then. The
        // default of -1 names no creature.
        effect->m_sourceId = sourceId;
        sprite->AddEffect(effect, CGameAIBase::EFFECT_LIST_TIMED, 1, 1);
        // Some changes, such as the new sequence of a static, travel as messages. Without the pump
        // after the pass a test would still read the old value.
        Pass(sprite);
        Pump();
    }
    static CEffectRecordWriter Record(int32_t opcode, int32_t param1, int32_t param2, const CPoint& target,
                                      const CPoint& source = CPoint(-1, -1)) {
        // Both points are stored in the record even when a test gives no source. The default of
        // (-1, -1) then stands in the source fields.
        return OpcodeRecord(opcode, param1, param2, PERMANENT)
            .TargetPoint(target.x, target.y)
            .SourcePoint(source.x, source.y);
    }
    static int Listed(const CGameSprite* sprite, int32_t opcode) {
        int count = 0;
        // Timed and equipped effects live on separate lists, so a count of 0 means that the opcode
        // has gone from both. GetNext returns the current entry and moves pos on, which is why the
        // loop header has no step.
        for (const CGameEffectList* list : {&sprite->m_timedEffects, &sprite->m_equippedEffects})
            for (POSITION pos = list->GetHeadPosition(); pos != nullptr;)
                count += list->GetNext(pos)->m_opcode == opcode ? 1 : 0;
        return count;
    }
    // Whether a creature jumping onto a taken cell settled on an open cell close by.
    static bool Beside(const CPoint& at, const CPoint& point) {
        // The allowance is three search-map cells each way, a cell being 16 by 12 pixels: up to 48
        // pixels across and 36 down, the limits included.
        return std::abs(at.x - point.x) <= 3 * 16 && std::abs(at.y - point.y) <= 3 * 12;
    }
    // The creature whose position is nearest the point; null for none.
    static CGameSprite* Nearest(const std::vector<CGameSprite*>& creatures, const CPoint& point) {
        // Squared distances are enough to rank the creatures, so no root is taken. The comparison
        // is strict, which leaves the earlier entry of the vector as the winner of a tie.
        CGameSprite* nearest = nullptr;
        int64_t best = INT64_MAX;
        for (CGameSprite* creature : creatures) {
            const int64_t dx = creature->m_pos.x - point.x;
            const int64_t dy = creature->m_pos.y - point.y;
            if (dx * dx + dy * dy < best) {
                best = dx * dx + dy * dy;
                nearest = creature;
            }
        }
        return nearest;
    }
    // The engines of the push and pull on the creature's regenerated list.
    static std::vector<CPersistantEffectMove*> MoveEngines(CGameSprite* sprite) {
        // The regenerated list can hold engines of other effects too, and the dynamic_cast filters
        // those out. The pointers still belong to the list, so a caller should fetch them after
        // the last pass it makes.
        std::vector<CPersistantEffectMove*> engines;
        CPersistantEffectListRegenerated& list = sprite->m_derivedStats.m_persistantEffects;
        for (POSITION pos = list.GetHeadPosition(); pos != nullptr;)
            if (auto* engine = dynamic_cast<CPersistantEffectMove*>(list.GetNext(pos))) engines.push_back(engine);
        return engines;
    }
};

// Start cells, target, source point and destination all differ, so the place where a creature ends
// tells which of them the mode used.
TEST_F(MoveOpcodes, TeleportModesMoveTheCreatureTheSourceOrBoth) {
    const CPoint target = Centre(CPoint(40, 40));
    const CPoint sourcePoint = Centre(CPoint(60, 30));
    struct Case {
        const char* name;
        int32_t mode;
        bool sourceLives;
        CPoint creatureAt;
        CPoint sourceAt;
    };
    const CPoint creatureStart = Centre(CPoint(20, 20));
    const CPoint casterStart = Centre(CPoint(30, 20));
    // In mode 3 the creature goes to the source point stored in the record, cell (60, 30), and not
    // to cell (30, 20) where the caster really stands. The caster goes to the creature's old
    // place. For the rows without a living source the last column is not read.
    const Case cases[] = {
        {"mode 0 to the target point", 0, true, target, casterStart},
        {"an unknown mode to the target point", 9, true, target, casterStart},
        {"mode 1 brings the source", 1, true, creatureStart, creatureStart},
        {"mode 2 to its destination", 2, true, Centre(CPoint(50, 50)), casterStart},
        {"mode 3 swaps creature and source", 3, true, sourcePoint, creatureStart},
        {"mode 3 without a source moves nobody", 3, false, creatureStart, casterStart},
        {"mode 1 without a source moves nobody", 1, false, creatureStart, casterStart},
    };
    for (const Case& c : cases) {
        CGameSprite* caster = At(CPoint(30, 20));
        CGameSprite* creature = At(CPoint(20, 20));
        // This is the point mode 2 reads. It is set in every round, so the other modes also prove
        // that they ignore it.
        creature->m_destination = Centre(CPoint(50, 50));
        // The id is copied while the caster exists. In the rows without a source the effect then
        // carries an id whose creature has left the area.
        int32_t sourceId = caster->m_id;
        if (!c.sourceLives) {
            // Removal is followed by SortLists so that the area's lists are settled before the
            // effect looks for its source. The pointer is cleared because the checks below use it
            // to tell whether a caster is left.
            caster->RemoveFromArea();
            m_area->SortLists();
            caster = nullptr;
        }
        Give(creature, Record(124, 0, c.mode, target, sourcePoint), sourceId);
        EXPECT_EQ(creature->m_pos, c.creatureAt) << c.name;
        if (caster != nullptr && c.mode == 1) {
            // The creature's own cell is taken: the source settles on an open cell beside it.
            EXPECT_TRUE(Beside(caster->m_pos, c.sourceAt)) << c.name;
            EXPECT_NE(caster->m_pos, casterStart) << c.name;
        } else if (caster != nullptr) {
            // An exact match is possible in mode 3, because the creature has left its cell by the
            // time the source arrives. In modes 0, 2 and 9 the caster has not moved at all.
            EXPECT_EQ(caster->m_pos, c.sourceAt) << c.name;
        }
        EXPECT_EQ(Listed(creature, 124), 0) << c.name << ": the teleport is done";
        // Both creatures leave before the next row, which places new ones on the same cells. One
        // left behind would occupy the cell and push the new arrival aside.
        creature->RemoveFromArea();
        if (caster != nullptr) caster->RemoveFromArea();
        m_area->SortLists();
    }
}

TEST_F(MoveOpcodes, DoNotJumpLandsOnABlockedPointExactlyAndOtherwiseOnTheNearestOpenCell) {
    // The target cell is a wall: an ordinary jump settles on an open cell next to it.
    SetSearchMap(OPEN_MAP_CELLS, OPEN_MAP_CELLS, {CPoint(40, 40)});
    // The target is the centre of the walled cell, so landing on it exactly can't be mistaken for
    // a settled position in a neighbouring cell.
    const CPoint target = Centre(CPoint(40, 40));
    for (const int32_t doNotJump : {0, 1}) {
        CGameSprite* creature = At(CPoint(20, 20));
        if (doNotJump != 0) {
            // The statistic is given with equipped timing, so its effect stays on the creature and
            // is still in force when the teleport below is resolved.
            Give(creature, OpcodeRecord(184, 0, doNotJump, CGameEffect::EFFECTTYPE_EQUIPED));
            EXPECT_EQ(creature->m_derivedStats.GetAtOffset(CDerivedStats::OFFSET_DONOTJUMP), 1);
            Pass(creature);
            EXPECT_EQ(creature->m_derivedStats.GetAtOffset(CDerivedStats::OFFSET_DONOTJUMP), 1)
                << "written again on every pass";
        }
        Give(creature, Record(124, 0, 0, target));
        if (doNotJump != 0) {
            EXPECT_EQ(creature->m_pos, target);
        } else {
            EXPECT_NE(creature->m_pos, target);
            // Dividing by the cell size turns pixels back into a cell. An x from 640 to 655 gives
            // column 40 and 656 gives 41, which is still within the one cell allowed here.
            const CPoint cell(creature->m_pos.x / 16, creature->m_pos.y / 12);
            EXPECT_LE(std::abs(cell.x - 40), 1);
            EXPECT_LE(std::abs(cell.y - 40), 1);
        }
        creature->RemoveFromArea();
        m_area->SortLists();
    }
}

TEST_F(MoveOpcodes, RandomTeleportWithoutSpreadLandsOnTheTargetAndAPartyMemberKeepsOutOfWalls) {
    const CPoint target = Centre(CPoint(45, 45));
    CGameSprite* stranger = At(CPoint(20, 20), NEUTRAL);
    // The first parameter is the spread. With 0 the offset is 0 for any draw, so no seed is needed
    // and the landing point is exact.
    Give(stranger, Record(222, 0, 0, target));
    EXPECT_EQ(stranger->m_pos, target);
    EXPECT_EQ(Listed(stranger, 222), 0);

    // A spread lands within it, around the target.
    for (int draw = 0; draw < 8; ++draw) {
        // A fixed seed for each draw makes the eight landings repeatable, so a failure can be
        // reproduced.
        srand(static_cast<unsigned>(100 + draw));
        Give(stranger, Record(222, 64, 0, target));
        // The bounds are the spread of 64 plus one cell, 16 pixels across or 12 down, since the
        // creature may settle on an open cell near the point that was drawn.
        EXPECT_GE(stranger->m_pos.x, target.x - 64 - 16);
        EXPECT_LE(stranger->m_pos.x, target.x + 64 + 16);
        EXPECT_GE(stranger->m_pos.y, target.y - 64 - 12);
        EXPECT_LE(stranger->m_pos.y, target.y + 64 + 12);
    }

    // A party member walled in on every side has no walkable line and stays.
    std::vector<CPoint> walls;
    // The walls form the edge of a five by five block, 16 cells in all. The three by three cells
    // inside stay open, with the creature in the middle one.
    for (int x = 18; x <= 22; ++x)
        for (int y = 18; y <= 22; ++y)
            if (x == 18 || x == 22 || y == 18 || y == 22) walls.push_back(CPoint(x, y));
    SetSearchMap(OPEN_MAP_CELLS, OPEN_MAP_CELLS, walls);
    CGameSprite* member = At(CPoint(20, 20));
    JoinParty(member);
    const CPoint home = member->m_pos;
    // No draw can fall inside the ring: the target lies 30 cells away, 480 pixels across and 360
    // down, while the spread reaches 200. Each candidate therefore has a wall between it and the
    // member.
    Give(member, Record(222, 200, 0, Centre(CPoint(50, 50))));
    EXPECT_EQ(member->m_pos, home);
    EXPECT_EQ(Listed(member, 222), 0) << "done after its five tries";
    // Without spread the one candidate is the target, a straight walk away inside the walls.
    Give(member, Record(222, 0, 0, Centre(CPoint(21, 20))));
    // Cell (21, 20) is the open neighbour inside the ring. The jump succeeds here, which shows
    // that it was the blocked line that held the member before, and not membership itself.
    EXPECT_EQ(member->m_pos, Centre(CPoint(21, 20)));
}

TEST_F(MoveOpcodes, RandomTeleportOffsetsStayWithinTheSpread) {
    struct Case {
        int32_t draw, spread, offset;
    };
    // The results fit draw * 2 * spread / 32768 - spread, rounded down before the subtraction. For
    // 32767 and 10 that is 19 - 10 = 9, so the upper end is not reached, while draw 0 gives
    // exactly -10. With INT32_MAX the doubled spread no longer fits 32 bits, so that row fails if
    // the product is formed in a narrow type.
    for (const Case c : {Case{0, 10, -10}, Case{32767, 10, 9}, Case{16384, 10, 0}, Case{12345, 0, 0},
                         Case{32767, INT32_MAX, 2147352575}})
        EXPECT_EQ(CGameEffectRandomTeleport::Offset(c.draw, c.spread), c.offset) << c.draw << "/" << c.spread;
}

TEST_F(MoveOpcodes, RandomPhaseAmongSeveralEnemiesNeverPicksTheFirstFound) {
    CGameSprite* phaser = At(CPoint(20, 20));
    // The sight range is set by hand so that the three enemies placed below all fall within it.
    // The count asserted after the search confirms that.
    phaser->m_visualRange = 14;
    // Far apart, so that the one the phaser stands beside is plain.
    std::vector<CGameSprite*> enemies = {At(CPoint(30, 20), 255), At(CPoint(20, 32), 255), At(CPoint(10, 24), 255)};
    // The order the area finds them in, as the effect searches.
    CList<int32_t, int32_t> found;
    // The search uses the phaser's own position, enemy type, range and terrain table. Its order is
    // valid for the rounds below because each of them starts from this same place.
    m_area->GetAllInRange(phaser->GetVertListPos(), phaser->m_pos, phaser->GetAIType()->GetEnemyOf(),
                          phaser->GetVisualRange(), phaser->GetVisibleTerrainTable(), found, 1, 0);
    ASSERT_EQ(found.GetCount(), 3);
    // The head of the list is index 0, the entry that PickIndex leaves out when there is more than
    // one candidate.
    CGameSprite* first = CGameSprite::FindByHandle(found.GetHead());
    ASSERT_NE(first, nullptr);
    std::set<int32_t> landedOn;
    for (unsigned seed = 1; seed <= 12; ++seed) {
        // The phaser goes back to its start before each round. Otherwise the next search would run
        // from beside the last enemy and could find the others in a different order.
        phaser->JumpToPoint(Centre(CPoint(20, 20)), 0, 0, 0, 1);
        m_area->SortLists();
        srand(seed);
        Give(phaser, Record(274, 0, 0, CPoint(-1, -1)));
        // The enemy's own cell is taken: the phaser stands beside the one it picked.
        CGameSprite* picked = Nearest(enemies, phaser->m_pos);
        ASSERT_NE(picked, nullptr);
        // This check has to hold for the next one to mean anything. Nearest names some enemy even
        // if the phaser never moved.
        EXPECT_TRUE(Beside(phaser->m_pos, picked->m_pos)) << "seed " << seed;
        EXPECT_NE(picked, first) << "seed " << seed;
        landedOn.insert(picked->m_id);
        EXPECT_EQ(Listed(phaser, 274), 0);
    }
    // With index 0 left out, three enemies leave two that can be picked, and the twelve fixed
    // seeds must reach both.
    EXPECT_EQ(landedOn.size(), 2u) << "both other enemies are reached";
}

TEST_F(MoveOpcodes, RandomPhaseWithOneEnemyOrNoneAndOnTheDead) {
    CGameSprite* phaser = At(CPoint(20, 20));
    phaser->m_visualRange = 14;
    const CPoint home = phaser->m_pos;
    Give(phaser, Record(274, 0, 0, CPoint(-1, -1)));
    EXPECT_EQ(phaser->m_pos, home);
    EXPECT_EQ(Listed(phaser, 274), 0) << "no enemy in sight: done";
    // Ending without a target must also leave nothing behind: no opcode 50 on the lists and,
    // below, no persistent effect.
    EXPECT_EQ(Listed(phaser, 50), 0);

    EXPECT_TRUE(phaser->m_persistentEffects.IsEmpty());

    // A lone enemy is the one case in which the first found is picked. It stands eight cells away,
    // 128 pixels, so being beside it can't be confused with having stayed at home.
    CGameSprite* enemy = At(CPoint(28, 20), 255);
    Give(phaser, Record(274, 0, 0, CPoint(-1, -1)));
    EXPECT_TRUE(Beside(phaser->m_pos, enemy->m_pos));
    EXPECT_NE(phaser->m_pos, home);
    EXPECT_FALSE(phaser->m_persistentEffects.IsEmpty()) << "the white pulse runs";

    // A dead phaser stays where it lies, and the effect ends.
    const CPoint lying = phaser->m_pos;
    phaser->m_generalState |= 0x800;
    CGameEffect* effect = EffectOf(Record(274, 0, 0, CPoint(-1, -1)), phaser);
    ASSERT_NE(effect, nullptr);
    // ApplyEffect is called directly, so its return value and the done flag can be read. The
    // effect was never added to a list, which is why the test deletes it.
    EXPECT_EQ(effect->ApplyEffect(phaser), 1);
    EXPECT_EQ(effect->m_done, 1);
    EXPECT_EQ(phaser->m_pos, lying);
    delete effect;
    phaser->m_generalState &= ~0x800u;
}

TEST_F(MoveOpcodes, RandomPhasePicksAnIndexAfterTheFirst) {
    for (int32_t count = 2; count <= 6; ++count)
        for (int32_t draw : {0, 1, 16383, 32767}) {
            // Both ends of the draw range are tried because rounding errors show there. With a
            // count of 2 the only index allowed is 1, whatever the draw.
            const int32_t index = CGameEffectRandomPhase::PickIndex(count, draw);
            EXPECT_GE(index, 1);
            EXPECT_LT(index, count);
        }
    // With one candidate there is nothing after the first, so the rule gives way and index 0 is
    // returned even for the highest draw.
    EXPECT_EQ(CGameEffectRandomPhase::PickIndex(1, 32767), 0);
}

TEST_F(MoveOpcodes, PushPullFromASpellMeetsMagicResistanceAndOtherwiseIgnoresIt) {
    struct Case {
        const char* name;
        const char* sourceRes;
        int32_t resistance;
        size_t engines;
        int32_t speed;
    };
    // The name of the source resource decides whether resistance counts, and its letter case does
    // not matter. The speed of 8 loses the resisted share: 8 less 50 percent is 4, and 8 less 100
    // percent is 0, which starts no engine.
    const Case cases[] = {
        {"an item ignores resistance", "RING01", 50, 1, 8}, {"a spell, no resistance", "SPWI001", 0, 1, 8},
        {"a spell against 50", "SPWI001", 50, 1, 4},        {"a spell against 100", "SPWI001", 100, 0, 0},
        {"lower case spell name", "spwi001", 50, 1, 4},
    };
    for (const Case& c : cases) {
        CGameSprite* creature = At(CPoint(20, 20));
        // The base statistic is changed, and the pass that follows carries it into the derived
        // ones. Setting the derived value instead would not outlast the passes made below.
        creature->m_baseStats.m_resist[4] = static_cast<int8_t>(c.resistance);
        Pass(creature);
        CEffectRecordWriter record = OpcodeRecord(235, 8, 0, CGameEffect::EFFECTTYPE_TIME)
                                         .Duration(30)
                                         .TargetPoint(Centre(CPoint(10, 20)).x, Centre(CPoint(10, 20)).y)
                                         .SourceRes(c.sourceRes);
        Give(creature, record);
        // A later rebuild neither scales again nor loses the engine.
        Pass(creature);
        // Two passes have run by now. If the share were taken again on each rebuild, the speed
        // would read 2 or less here and not 4.
        const std::vector<CPersistantEffectMove*> engines = MoveEngines(creature);
        EXPECT_EQ(engines.size(), c.engines) << c.name;
        // The row with full resistance has no engine, and front() on an empty vector is undefined.
        if (!engines.empty()) {
            EXPECT_EQ(engines.front()->m_speed, c.speed) << c.name;
        }
        creature->RemoveFromArea();
        m_area->SortLists();
    }
}

TEST_F(MoveOpcodes, PushPullNeverHoldsTheImmovableOutsideTheParty) {
    for (const bool member : {false, true}) {
        CGameSprite* creature = At(CPoint(20, 20));
        // The animation id is what marks a creature as immovable. This one lies inside the tested
        // run from 0x1200 to 0x1208, so both rounds use an immovable creature and differ in party
        // membership alone.
        creature->m_animation->m_animationID = 0x1204;
        if (member) JoinParty(creature);
        // Not forced: the admission decides.
        creature->AddEffect(EffectOf(OpcodeRecord(235, 8, 0, CGameEffect::EFFECTTYPE_TIME).Duration(30), creature),
                            CGameAIBase::EFFECT_LIST_TIMED, 0, 0);
        EXPECT_EQ(Listed(creature, 235), member ? 1 : 0) << (member ? "party member" : "stranger");
        creature->RemoveFromArea();
        m_area->SortLists();
    }
    // These ids and the ones in the next loop meet at the edges: 0x1208 is immovable and 0x1209 is
    // not, 0x7F3B and 0x7F3F are while 0x7F3A and 0x7F40 are not.
    for (const uint16_t id : {0x1100, 0x1200, 0x1208, 0x7F3B, 0x7F3F, 0xE0F0})
        EXPECT_TRUE(CGameEffectPushPull::Immovable(id)) << id;
    for (const uint16_t id : {0x1000, 0x1209, 0x7301, 0x7F3A, 0x7F40})
        EXPECT_FALSE(CGameEffectPushPull::Immovable(id)) << id;
}

TEST_F(MoveOpcodes, PushPullFourFollowsTheSourceAsItMoves) {
    CGameSprite* source = At(CPoint(40, 20));
    CGameSprite* creature = At(CPoint(20, 20));
    // The source is given both as a point in the record and as a living creature by id. Only the
    // id can reveal the later move, since the stored point stays at cell (40, 20).
    Give(creature,
         OpcodeRecord(235, 4, 4, CGameEffect::EFFECTTYPE_TIME)
             .Duration(30)
             .SourcePoint(source->m_pos.x, source->m_pos.y),
         source->m_id);
    ASSERT_EQ(MoveEngines(creature).size(), 1u);
    // The source walks away behind the creature: the pull now draws it the other way.
    source->JumpToPoint(Centre(CPoint(5, 20)), 0, 0, 0, 1);
    // The position is read after Give, whose pass may already have drawn the creature to the
    // right. A pull still aimed at the stored point would raise x further and fail the check.
    const int32_t before = creature->m_pos.x;
    for (int tick = 0; tick < 6; ++tick)
        creature->m_derivedStats.m_persistantEffects.AIUpdate(creature, 2);
    EXPECT_LT(creature->m_pos.x, before);
}

// The effects of a wish are told apart by amount alone, so the amounts must stay different for
// each spell.
class WishOpcode : public MoveOpcodes {
  protected:
    void SetUp() override {
        MoveOpcodes::SetUp();
        // Each wish heals by its own number, so that the healing names the wish.
        for (int index = 0; index < CGameEffectWish::ENTRIES; ++index) {
            // Index 0 is served as SPWISH01 and heals 1, index 24 as SPWISH25 and heals 25. A
            // healing of 19 found later therefore means SPWISH19.
            CSpellFile file;
            file.type = 4;
            CSpellAbility ability;
            ability.effects.push_back(CEffectBlock{17, 1, index + 1, 0, 0, 0});
            file.abilities.push_back(ability);
            const std::vector<unsigned char> bytes = WriteSpell(file);
            Serve(CGameEffectWish::Spell(index).GetResRefStr(), 1006,
                  std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
        }
    }
    // The wishes granted to a creature of that wisdom over a run of seeds, by number.
    std::set<int32_t> Granted(int32_t wisdom) {
        // A set is used because many of the 120 seeds pick the same wish, and because healings
        // left on the creature from an earlier seed may be read again. Neither changes the result.
        std::set<int32_t> numbers;
        CGameSprite* creature = Place(DefaultCreature().Build());
        Pass(creature);
        for (unsigned seed = 1; seed <= 120; ++seed) {
            srand(seed);
            // The queue is emptied before each wish, so the messages read below come from this
            // seed.
            DropMessages();
            // Set on the statistics in force, as any effect may leave it (even beyond the table).
            creature->m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_WIS, wisdom);
            CGameEffect* effect = EffectOf(OpcodeRecord(311, 0, 0, PERMANENT), creature);
            // The effect is resolved in this call and no pass is made between setting the wisdom
            // and here. A pass would rebuild the derived statistics and lose the value.
            creature->AddEffect(effect, CGameAIBase::EFFECT_LIST_TIMED, 1, 1);
            // The granted spell's healing may be waiting in a message or may already be on the
            // timed list, so both are searched. Other effects are skipped by their opcode.
            for (CMessageAddEffect* message : Queued<CMessageAddEffect>())
                if (message->m_effect != nullptr && message->m_effect->m_opcode == 17)
                    numbers.insert(message->m_effect->m_param1);
            for (POSITION pos = creature->m_timedEffects.GetHeadPosition(); pos != nullptr;)
                if (const CGameEffect* e = creature->m_timedEffects.GetNext(pos); e->m_opcode == 17)
                    numbers.insert(e->m_param1);
            // The wish effect must end even when no spell was granted, as with a wisdom beyond the
            // table.
            EXPECT_EQ(Listed(creature, 311), 0);
        }
        DropMessages();
        creature->RemoveFromArea();
        m_area->SortLists();
        return numbers;
    }
};

TEST_F(WishOpcode, AWisdomOfNineIsGrantedOnlyTheWishesOfItsRanges) {
    const std::set<int32_t> granted = Granted(9);
    ASSERT_FALSE(granted.empty());
    for (const int32_t number : granted) {
        int32_t least = 0;
        int32_t greatest = 0;
        // The numbers found start at 1 while the table is read by an index from 0, hence the
        // subtraction: SPWISH19 is entry 18, with the range 0 to 9.
        CGameEffectWish::WisdomRange(number - 1, least, greatest);
        EXPECT_LE(least, 9) << "SPWISH" << number;
        EXPECT_GE(greatest, 9) << "SPWISH" << number;
    }
    EXPECT_TRUE(granted.count(19) + granted.count(22) + granted.count(23) + granted.count(24) > 0)
        << "the low-wisdom wishes come up";
    // Wishes 1 and 6 start at a wisdom of 10, and 8 and 15 at 15, so 9 falls short of them. It
    // misses the first two by a single point.
    for (const int32_t high : {1, 2, 3, 4, 6, 8, 15})
        EXPECT_EQ(granted.count(high), 0u) << high;
}

TEST_F(WishOpcode, AHighWisdomNeverGetsTheLowWishesAndABeyondTheTableOneGetsNone) {
    const std::set<int32_t> wise = Granted(20);
    ASSERT_FALSE(wise.empty());
    // Wishes 18 and 21 end at a wisdom of 17, and 19 and 24 at 9, so 20 is past them.
    for (const int32_t low : {18, 19, 20, 21, 22, 23, 24})
        EXPECT_EQ(wise.count(low), 0u) << low;
    // The highest upper bound in the ranges checked below is 25, so 26 is the first value past it.
    EXPECT_TRUE(Granted(26).empty());
}

TEST_F(WishOpcode, WishSpellNamesAndRanges) {
    EXPECT_EQ(CGameEffectWish::Spell(0), CResRef("SPWISH01"));
    EXPECT_EQ(CGameEffectWish::Spell(24), CResRef("SPWISH25"));
    int32_t least = 0;
    int32_t greatest = 0;
    struct Case {
        int number, least, greatest;
    };
    // The rows cover the different shapes of range: open to all with 0 to 25, a lower bound of 10
    // or 15, and an upper bound of 9 or 17.
    for (const Case c : {Case{1, 10, 25}, Case{6, 10, 25}, Case{5, 0, 25}, Case{8, 15, 25}, Case{15, 15, 25},
                         Case{25, 0, 25}, Case{18, 0, 17}, Case{21, 0, 17}, Case{19, 0, 9}, Case{24, 0, 9}}) {
        CGameEffectWish::WisdomRange(c.number - 1, least, greatest);
        EXPECT_EQ(least, c.least) << c.number;
        EXPECT_EQ(greatest, c.greatest) << c.number;
    }
}

class ChangeStaticOpcode : public MoveOpcodes {
  protected:
    CGameStatic* Static(const char* name, const CPoint& at, uint16_t sequence) {
        // The record starts zeroed, so fields not set here hold 0. It also ends the name: strncpy
        // copies at most one byte less than the field holds and leaves the last zero in place.
        CAreaFileStaticObject record{};
        std::strncpy(record.m_scriptName, name, sizeof(record.m_scriptName) - 1);
        record.m_posX = static_cast<uint16_t>(at.x);
        record.m_posY = static_cast<uint16_t>(at.y);
        record.m_sequence = sequence;
        record.m_flags = CGameStatic::FLAG_ENABLED;
        record.m_schedule = 0xFFFFFFFF;
        // The static is created with its area, and SortLists then settles the area's lists so that
        // a search can find it. Tests take it out with RemoveFromArea and do not delete it.
        auto* object = new CGameStatic(m_area, &record);
        m_area->SortLists();
        return object;
    }
    // The record: resource prefix, operation and value, projectile, range.
    static CEffectRecordWriter Change(const char* prefix, uint16_t operation, uint16_t value, const CPoint& at,
                                      int32_t range = 100) {
        // One parameter carries two numbers, the value in the high 16 bits and the operation in
        // the low 16. Value 4 with operation 2 becomes 0x00040002. The shift is done unsigned
        // because a value of 0x8000 or more would reach the sign bit.
        return OpcodeRecord(339, static_cast<int32_t>((static_cast<uint32_t>(value) << 16) | operation), 1, PERMANENT)
            .Resource(prefix)
            .Special(range)
            .TargetPoint(at.x, at.y);
    }
};

TEST_F(ChangeStaticOpcode, TheNamedStaticsNearThePointChangeTheirSequenceByTheOperation) {
    const CPoint point = Centre(CPoint(40, 40));
    struct Case {
        uint16_t operation, value, before, after;
    };
    // Operation 0 sets the value. Read as bits, 1 keeps the common ones (3 and 6 give 2) and 2
    // joins them (3 and 4 give 7). Operations 3 and 4 both turn 3 with value 1 into 2. The unknown
    // operation 9 leaves the sequence alone.
    const Case cases[] = {{0, 5, 3, 5}, {1, 6, 3, 2}, {2, 4, 3, 7}, {3, 1, 3, 2}, {4, 1, 3, 2}, {9, 1, 3, 3}};
    for (const Case& c : cases) {
        // Each static tests one condition. The first matches the prefix despite its lower case
        // letters and lies 10 pixels off. The second is as near but has another name. The third
        // has a matching name but lies 300 pixels away, beyond the range of 100.
        CGameStatic* fountain = Static("Fountain1", CPoint(point.x + 10, point.y), c.before);
        CGameStatic* torch = Static("Torch", CPoint(point.x, point.y + 10), c.before);
        CGameStatic* far = Static("FOUNTAIN2", CPoint(point.x + 300, point.y), c.before);
        CGameSprite* creature = At(CPoint(20, 20));
        DropMessages();
        Give(creature, Change("FOUNT", c.operation, c.value, point));
        EXPECT_EQ(fountain->m_header.m_sequence, c.after) << "operation " << c.operation;
        EXPECT_EQ(torch->m_header.m_sequence, c.before) << "another name";
        EXPECT_EQ(far->m_header.m_sequence, c.before) << "out of range";
        EXPECT_EQ(Listed(creature, 339), 0);
        creature->RemoveFromArea();
        // The statics go as well as the creature, so that a fountain from this row can't be found
        // by the change in the next one.
        for (CGameStatic* object : {fountain, torch, far})
            object->RemoveFromArea();
        m_area->SortLists();
    }
}

TEST_F(ChangeStaticOpcode, AnUnchangedSequenceSendsNoMessageButTheProjectileStillFlies) {
    const CPoint point = Centre(CPoint(40, 40));
    CGameStatic* fountain = Static("FOUNTAIN", point, 6);
    CGameSprite* creature = At(CPoint(20, 20));
    DropMessages();
    CGameEffect* effect = EffectOf(Change("fountain", 1, 6, point), creature);
    // AddEffect is called here without Give, because Give would pump the queue and the messages
    // could no longer be inspected.
    creature->AddEffect(effect, CGameAIBase::EFFECT_LIST_TIMED, 1, 1);
    EXPECT_TRUE(Queued<CMessageStaticSequence>().empty());
    const auto shots = Queued<CMessageFireProjectile>();
    // This has to be an assertion that stops the test, as the lines after it read the first shot.
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_EQ(shots.front()->m_target, fountain->m_id);
    EXPECT_EQ(shots.front()->m_height, CGameEffectChangeStatic::PROJECTILE_HEIGHT);
    DropMessages();
}

TEST_F(ChangeStaticOpcode, ACreatureInNoAreaKeepsTheEffectUntilItEntersOne) {
    CGameSprite* creature = At(CPoint(20, 20));
    // Removal would otherwise destroy the creature, and the test goes on using it outside the
    // area.
    creature->m_bDestroyOnRemoval = 0;
    creature->RemoveFromArea();
    m_area->SortLists();
    CGameEffect* effect = EffectOf(Change("FOUNT", 0, 1, CPoint(100, 100)), creature);
    creature->AddEffect(effect, CGameAIBase::EFFECT_LIST_TIMED, 1, 1);
    // With no area there is nowhere to look for statics, so the effect must wait on the list and
    // not count as done.
    EXPECT_EQ(Listed(creature, 339), 1);
    creature->AddToArea(m_area, Centre(CPoint(20, 20)), 0, CGameObject::LIST_FRONT);
    m_area->SortLists();
    // No static exists in this area, so the effect ends because it could search, not because it
    // found something to change.
    Pass(creature);
    EXPECT_EQ(Listed(creature, 339), 0) << "done once it stands in an area";
}

} // namespace

namespace {

TEST_F(MoveOpcodes, JumpToAreaRefusesANameThatCouldNotBeAFileAndEnds) {
    CGameSprite* creature = At(CPoint(20, 20));
    const CPoint home = creature->m_pos;
    // The names hold a slash, a backslash or a parent folder step. The effect must still report
    // success and end, or it would be tried again on later passes.
    for (const char* name : {"../AR01", "AR\\01", "A/B"}) {
        CGameEffect* effect =
            EffectOf(OpcodeRecord(186, 0, 0, PERMANENT).Resource(name).SourcePoint(100, 100), creature);
        ASSERT_NE(effect, nullptr);
        EXPECT_EQ(effect->ApplyEffect(creature), 1);
        EXPECT_EQ(effect->m_done, 1) << name;
        EXPECT_EQ(creature->m_pArea, m_area) << name;
        EXPECT_EQ(creature->m_pos, home) << name;
        delete effect;
    }
    // A plain name within its own area is a jump there.
    CGameEffect* effect =
        EffectOf(OpcodeRecord(186, 0, 0, PERMANENT).Resource("AR0100").SourcePoint(200, 240), creature);
    ASSERT_NE(effect, nullptr);
    effect->ApplyEffect(creature);
    EXPECT_EQ(effect->m_done, 1);
    // The new position is only compared with the old one, since the creature may settle near the
    // requested point.
    EXPECT_NE(creature->m_pos, home);
    delete effect;
}

} // namespace

namespace {

TEST_F(MoveOpcodes, ASpellPushThatResistanceStopsReportsZeroAndAnItemPushWithoutStrengthDoesNot) {
    CGameSprite* creature = At(CPoint(20, 20));
    // The resistance is written to the derived statistics and ApplyEffect is called at once. A
    // pass in between would rebuild them from the base values.
    creature->m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_RESISTMAGIC, 100);
    CGameEffect* spell = EffectOf(OpcodeRecord(235, 8, 0, CGameEffect::EFFECTTYPE_TIME).SourceRes("SPWI001"), creature);
    ASSERT_NE(spell, nullptr);
    // The return value tells the two cases apart: 0 when resistance took the whole push, 1 for an
    // item whose strength was 0 to begin with. Neither starts an engine.
    EXPECT_EQ(spell->ApplyEffect(creature), 0);
    EXPECT_EQ(spell->m_param1, 0) << "the share taken stays in the record";
    EXPECT_EQ(spell->m_done, 0);
    EXPECT_TRUE(MoveEngines(creature).empty());
    delete spell;
    CGameEffect* item = EffectOf(OpcodeRecord(235, 0, 0, CGameEffect::EFFECTTYPE_TIME).SourceRes("RING01"), creature);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->ApplyEffect(creature), 1);
    EXPECT_TRUE(MoveEngines(creature).empty());
    delete item;
}

} // namespace
