// Damage, death and the instant kills as the opcode harness runs them: read with a creature of
// the creature writer (20 of 20 hit points) or added to it, through its real effect pass.
#include "OpcodeHarness.h"

#include "effect/cgameeffect_combat.h"
#include "effect/cgameeffect_death.h"

namespace {

class DamageOpcodes : public COpcodeHarness {
  protected:
    void SetUp() override {
        // The harness sets itself up first, and the gore option is written through its m_game
        // afterwards.
        COpcodeHarness::SetUp();
        // The messy deaths keep their kind only with gore.
        m_game->m_options.m_gore = 1;
    }
};

using Damage = CGameEffectDamage;
using Death = CGameEffectDeath;

constexpr size_t RESIST_FIRE = 0;

// This is the creature's base value, where a hit leaves its lasting result.
int64_t HitPoints(const COpcodeRun& run) { return run.sprite->m_baseStats.m_hitPoints; }
int64_t General(const COpcodeRun& run) { return run.sprite->m_typeAI.m_general; }
// A frozen death leaves this bit clear, so its row expects 0 here and looks for the frozen state
// instead.
int64_t Dead(const COpcodeRun& run) {
    return (run.sprite->m_baseStats.m_generalState & CGameSprite::STATE_DEAD) != 0 ? 1 : 0;
}

// One parameter carries both choices: the type fills the high half and the mode the low bits. Type
// 0x30000 with mode 1, for example, is stored as 0x30001.
CEffectRecordWriter Hit(int32_t amount, uint32_t type, int32_t mode = 0) {
    return OpcodeRecord(Damage::OPCODE, amount, static_cast<int32_t>(type) | mode, PERMANENT);
}

std::function<void(CCreatureWriter&)> FireResistance(int8_t percent) {
    return [percent](CCreatureWriter& w) { w.m_header.m_stats.m_resist[RESIST_FIRE] = percent; };
}
// Current and maximum are set together because the writer's creature has 20 of 20; raising only
// the current points to 59 or 60 would put them above the maximum.
std::function<void(CCreatureWriter&)> HitPointsOf(int16_t points) {
    return [points](CCreatureWriter& w) {
        w.m_header.m_stats.m_hitPoints = points;
        w.m_header.m_stats.m_maxHitPointsBase = points;
    };
}

TEST_F(DamageOpcodes, DamageByTypeResistanceAndMode) {
    // The expected values all start from 20 hit points. Resistance 50 halves 20 to 10. A quarter
    // of the maximum is 5, which leaves 15. Stunning for 24 reaches -4 but ends at 1 with a sleep
    // effect, while crushing for 25 reaches -5 and ends at 0 and dead. Type 0x30000 matches no
    // resistance, so 8 leaves 12 even with fire resistance 100.
    RunTable({
        {"fire 20 against resistance 50 takes 10",
         {FromFile(Hit(20, Damage::TYPE_FIRE))},
         FireResistance(50),
         {},
         1,
         false,
         0,
         {Reads("hit points", HitPoints, 10), Listed(Damage::OPCODE, 0)}},
        {"fire 20 against resistance 100 takes nothing",
         {Added(Hit(20, Damage::TYPE_FIRE))},
         FireResistance(100),
         {},
         1,
         false,
         0,
         {Reads("hit points", HitPoints, 20), Listed(Damage::OPCODE, 0)}},
        {"mode 1 sets the hit points",
         {FromFile(Hit(5, Damage::TYPE_FIRE, Damage::MODE_SET))},
         {},
         {},
         1,
         false,
         0,
         {Reads("hit points", HitPoints, 5)}},
        {"mode 3 takes a quarter of the maximum",
         {FromFile(Hit(25, Damage::TYPE_CRUSHING, Damage::MODE_PERCENT_OF_MAXIMUM))},
         {},
         {},
         1,
         false,
         0,
         {Reads("hit points", HitPoints, 15)}},
        {"stunning to -4 sleeps at one hit point",
         {FromFile(Hit(24, Damage::TYPE_NONLETHAL))},
         {},
         {},
         1,
         false,
         0,
         {Reads("hit points", HitPoints, 1), Reads("dead", Dead, 0), Listed(Damage::OPCODE_SLEEP, 1)}},
        {"crushing to -5 is a normal death with the body left",
         {FromFile(Hit(25, Damage::TYPE_CRUSHING))},
         {},
         {},
         1,
         false,
         0,
         {Reads("hit points", HitPoints, 0), Reads("dead", Dead, 1), State(CGameSprite::STATE_DEAD, true),
          Reads("general", General, CAIObjectType::G_DEAD)}},
        {"an unlisted type is not resisted",
         {Added(Hit(8, 0x30000))},
         FireResistance(100),
         {},
         1,
         false,
         0,
         {Reads("hit points", HitPoints, 12)}},
    });
}

// An instant kill is used up whether or not it kills: both slay rows expect the effect gone from
// the list, and only the death differs.
TEST_F(DamageOpcodes, DeathAndTheInstantKills) {
    // A first parameter of 0 lets slay match whatever the creature is, while 7 does not match the
    // writer's creature. Disintegration ends at -10 hit points, not at the 0 of a normal death,
    // which marks the body as destroyed. Power word kill has its border between 59 and 60: 59
    // dies, and 60 stays alive with its points untouched.
    RunTable({
        {"a frozen death leaves a statue",
         {FromFile(OpcodeRecord(Death::OPCODE, 0, Death::KIND_FROZEN, PERMANENT))},
         {},
         {},
         1,
         false,
         0,
         {State(CGameSprite::STATE_FROZEN, true), Reads("dead", Dead, 0),
          Reads("general", General, CAIObjectType::G_FROZEN)}},
        {"slay by race with 0 kills any creature",
         {Added(OpcodeRecord(CGameEffectSlay::OPCODE, 0, 4, PERMANENT))},
         {},
         {},
         1,
         false,
         0,
         {Reads("dead", Dead, 1), Listed(CGameEffectSlay::OPCODE, 0)}},
        {"slay by another race kills nothing",
         {Added(OpcodeRecord(CGameEffectSlay::OPCODE, 7, 4, PERMANENT))},
         {},
         {},
         1,
         false,
         0,
         {Reads("dead", Dead, 0), Listed(CGameEffectSlay::OPCODE, 0)}},
        {"disintegration destroys the body",
         {Added(OpcodeRecord(CGameEffectDisintegrate::OPCODE, 0, 4, PERMANENT))},
         {},
         {},
         1,
         false,
         0,
         {Reads("dead", Dead, 1), Reads("hit points", HitPoints, -10)}},
        {"power word kill ends 59 hit points",
         {Added(OpcodeRecord(CGameEffectPowerWordKill::OPCODE, 0, 0, PERMANENT))},
         HitPointsOf(59),
         {},
         1,
         false,
         0,
         {Reads("dead", Dead, 1)}},
        {"power word kill leaves 60 hit points",
         {Added(OpcodeRecord(CGameEffectPowerWordKill::OPCODE, 0, 0, PERMANENT))},
         HitPointsOf(60),
         {},
         1,
         false,
         0,
         {Reads("dead", Dead, 0), Reads("hit points", HitPoints, 60)}},
    });
}

} // namespace
