// Status triggers: the conditions a script or a dialogue asks of the world on the spot (variables,
// timers, time of day, deaths, the party and its gold, items and slots, hit points and
// statistics, who is in range or in sight, the area shown, options and difficulty), answered from
// the point of view of the object that evaluates them.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "app/Quorin.h"
#include "app/ckorvanquorin.h"
#include "area/cgamearea.h"
#include "area/cgamecontainer.h"
#include "area/cgamedoor.h"
#include "area/cgametrigger.h"
#include "core/QuIni.h"
#include "creature/citem.h"
#include "creature/objcreature.h"
#include "game/cvariablehash.h"
#include "game/vangame.h"
#include "object/cgameaibase.h"
#include "object/cgameobjectarray.h"
#include "screens/vanscreenworld.h"

namespace {

// Scope for the triggers that carry just a variable name (0x40c6 to 0x40c8). The other variable
// triggers spell the scope out in their strings.
const CString SCOPE_GLOBAL("GLOBAL");
// Timer triggers give the scope as the first six characters of their second string, the length of
// both GLOBAL and LOCALS.
constexpr int SCOPE_LENGTH = 6;

// The sizes of a search-map cell, in which trigger distances are measured.
constexpr int32_t CELL_WIDTH = 16;
// Cells are wider than high, so the same number of map units spans more cells vertically: 48 units
// are 3 cells across but 4 cells down.
constexpr int32_t CELL_HEIGHT = 12;

constexpr uint32_t STATE_INVISIBLE = 0x10;
// Hour() needs both lengths: the day to wrap the running clock and the hour to divide what
// remains.
constexpr uint32_t TICKS_PER_HOUR = CTimerWorld::TIMESCALE_MSEC_PER_HOUR;
constexpr uint32_t TICKS_PER_DAY = CTimerWorld::TIMESCALE_MSEC_PER_DAY;
// The dialogue input modes: a conversation holds the screen.
constexpr uint32_t INPUT_MODE_DIALOG = 1282;
constexpr uint32_t INPUT_MODE_DIALOG_OTHER = 386;
// Ability types of weapons that strike from afar.
constexpr uint8_t ABILITY_RANGED = 2;
constexpr uint8_t ABILITY_LAUNCHER = 4;
// The visible countdown a seer gets when it sees a party member.
constexpr int16_t SEEN_PARTY_COUNTDOWN = 8;

// X, XGT and XLT of a triple.
enum CCompare { EQUAL, GREATER, LESS };

// Many cases cast the distance from the first id of their triple straight to CCompare, so the
// enumerator order is part of the contract: 0x40a3 - 0x40a2 = 1 selects GREATER. A triple whose
// ids run in another order must choose the kind by hand. Both operands are widened to 64 bits, so
// the counts, sums and percentages computed here can be passed in without narrowing.
int Compare(int64_t value, int64_t int1, CCompare kind) {
    switch (kind) {
    case EQUAL:
        return value == int1;
    case GREATER:
        return int1 < value;
    case LESS:
        return value < int1;
    }
    return 0;
}

// For totals kept as unsigned numbers. The script's operand is reinterpreted, not clamped, so -1
// is compared as 4294967295, and a total above 2147483647 does not turn negative.
int CompareUnsigned(uint32_t value, int32_t int1, CCompare kind) {
    return Compare(value, static_cast<uint32_t>(int1), kind);
}

// Turns any failed lookup into null, so a stale or unset handle needs no more than a null test
// from the caller.
CGameObject* Lookup(int32_t handle) {
    CGameObject* object = nullptr;
    if (CGameObjectArray::GetShare(handle, &object) != CGameObjectArray::SUCCESS) return nullptr;
    return object;
}

// Accepts null, so it can wrap Lookup or a selector's result directly. The type is checked before
// the static_cast, which would be undefined for any other kind of object.
CGameSprite* AsCreature(CGameObject* object) {
    return object != nullptr && object->GetObjectType() == CGameObject::TYPE_SPRITE ? static_cast<CGameSprite*>(object)
                                                                                    : nullptr;
}

// Squared distance in search-map cells; 64 bits, so no coordinate can overflow it.
int64_t CellDistance2(const CPoint& a, const CPoint& b) {
    // Each coordinate is divided before the subtraction, so this counts cell borders crossed and
    // not map units: x = 15 and x = 16 are one cell apart, while x = 0 and x = 15 are in the same
    // cell.
    const int64_t dx = a.x / CELL_WIDTH - b.x / CELL_WIDTH;
    const int64_t dy = a.y / CELL_HEIGHT - b.y / CELL_HEIGHT;
    return dx * dx + dy * dy;
}

// The parameter is 64 bits wide, so callers must widen before adding to a radius. Comparing
// squares avoids a square root.
int64_t Squared(int64_t value) { return value * value; }

bool Alive(const CGameSprite* creature) { return !creature->IsDead(); }

// Present for sight: its schedule, its AI and its freedom all let it act.
bool Present(const CGameSprite* creature) {
    return creature->m_active != 0 && creature->m_activeAI != 0 && creature->m_activeImprisonment != 0;
}

// The hour of the day, rounded to the nearest.
int64_t Hour(uint32_t worldTime) {
    // The sum is made in 64 bits so that a clock near the 32-bit limit does not wrap. The
    // remainder is taken after adding 2250, so the last 2250 ticks of a day already read as hour 0
    // and not as an hour past the end of the day.
    return ((static_cast<uint64_t>(worldTime) + 2250) % TICKS_PER_DAY) / TICKS_PER_HOUR;
}

bool Equals(const CString& a, const CString& b) { return a.CompareNoCase(b) == 0; }

// The same item resource name, case ignored.
bool ItemNamed(const CItem* item, const CString& name) { return item != nullptr && !(item->GetResRef() != name); }

// Visits the party members in portrait order, skipping those that no longer resolve, until
// visit answers true.
template <class Visit> void ForEachMember(CVanGame* game, Visit visit) {
    // Without a game no one is visited, so the caller's result keeps its starting value.
    if (game == nullptr) return;
    // Bounded by the party's count and by the portrait limit, so a count above MAX_PARTY cannot
    // push the index past that limit.
    for (int slot = 0; slot < game->m_nCharacters && slot < CVanGame::MAX_PARTY; ++slot) {
        CGameObject* member = Lookup(game->m_characterPortraits[slot]);
        if (member != nullptr && visit(member)) return;
    }
}

} // namespace

// Zero means false and any other value true; several cases return the matching bits themselves, so
// callers must not compare the result with 1. An object that cannot be found generally makes the
// test fail, including the negative and less-than forms. Evaluation is not free of side effects:
// 0x40e5 stores a forced response, See updates the last-seen object and the visibility countdown,
// and RegionHolds records who is in the region.
int CGameAIBase::EvaluateStatusTrigger(const CAITrigger& trigger) {
    CVanGame* game = Game();
    // Decoding rewrites the selector: work on a copy, never on the script's own trigger.
    CAITrigger copy(trigger);
    const int16_t id = trigger.m_triggerId;
    const int32_t int1 = trigger.m_int1;
    const int32_t int2 = trigger.m_int2;
    // Without a game the clock reads 0, which lets the time cases run without a check of their
    // own.
    const uint32_t worldTime = game != nullptr ? game->m_worldTimer.m_gameTime : 0;

    // The six ways of finding the trigger's object.
    const auto creatureQ = [&]() {
        CGameSprite* creature = nullptr;
        QuickDecode(copy, creature);
        return creature;
    };
    // Returns an object of the requested type or null. Cases that pass TYPE_AIBASE may get doors,
    // containers or regions as well as creatures, and must narrow the type themselves before a
    // cast.
    const auto scriptable = [&](uint8_t type) {
        copy.m_object.Decode(this);
        return copy.m_object.GetShareType(this, type, 0);
    };
    // Applies no type filter, so each case using it compares GetObjectType before casting.
    const auto anyObject = [&]() {
        copy.m_object.Decode(this);
        return copy.m_object.GetShare(this, 0);
    };
    // Resolves through GetTargetShareType instead of the selector's own lookup; whatever is not a
    // creature becomes null.
    const auto target = [&]() {
        copy.m_object.Decode(this);
        return AsCreature(GetTargetShareType(copy.m_object, TYPE_SPRITE));
    };
    // Tests the decoded selector itself and fetches no object. The pattern is ANYONE in all fields
    // but the chosen one, so that field alone decides. The operand is cut to a byte first: 257 is
    // tested as 1.
    const auto match = [&](uint8_t CAIObjectType::*field) {
        copy.m_object.Decode(this);
        CAIObjectType pattern;
        pattern.Set(CAIObjectType::ANYONE);
        pattern.*field = static_cast<uint8_t>(int1);
        return copy.m_object.OfType(&pattern, 0, 0, 0) ? 1 : 0;
    };

    switch (id) {
    case CAITrigger::ALIGNMENT:
        return match(&CAIObjectType::m_alignment);
    case CAITrigger::ALLEGIANCE:
        return match(&CAIObjectType::m_enemyAlly);
    case CAITrigger::GENERAL:
        return match(&CAIObjectType::m_general);
    case CAITrigger::SPECIFICS:
        return match(&CAIObjectType::m_specifics);
    case CAITrigger::GENDER:
        return match(&CAIObjectType::m_gender);
    case CAITrigger::CLASS: {
        CGameSprite* o = creatureQ();
        if (o == nullptr) return 0;
        // The full class id is used unless the active and inactive classes differ and the inactive
        // one is not usable. In that case just the active class counts, so the character does not
        // pass for the combination.
        const CAIObjectType& type = *o->GetAIType();
        uint8_t classId = type.GetClass();
        unsigned char active = 0;
        unsigned char inactive = 0;
        type.GetActiveInactiveClasses(active, inactive);
        if (active != inactive && !type.IsUsableSubClass(inactive, 1)) classId = active;
        // A separate type holding the class alone is built, so that the creature's race,
        // allegiance and other fields play no part in the match.
        CAIObjectType own;
        own.Set(CAIObjectType::ANYONE);
        own.m_class = classId;
        CAIObjectType pattern;
        pattern.Set(CAIObjectType::ANYONE);
        pattern.m_class = static_cast<uint8_t>(int1);
        return own.OfType(&pattern, 0, 0, 0) ? 1 : 0;
    }
    case CAITrigger::EXISTS:
        return scriptable(TYPE_AIBASE) != nullptr ? 1 : 0;
    case CAITrigger::RACE:
        copy.m_object.Decode(this);
        // Compared directly and not through OfType, so the operand is an exact value here, with no
        // wildcard matching.
        return copy.m_object.m_race == int1 ? 1 : 0;

    // -- Variables, timers and deaths.
    case CAITrigger::GLOBAL:
    case CAITrigger::GLOBALGT:
    case CAITrigger::GLOBALLT:
    case 0x40c6:
    case 0x40c7:
    case 0x40c8: {
        CString scope;
        CString name;
        // Works because the split-scope ids lie below 0x40c6. In the later triple the whole first
        // string is the name, so it must not be split.
        if (id >= 0x40c6) {
            scope = SCOPE_GLOBAL;
            name = CVariableHash::StoredName(trigger.m_string1);
        } else {
            SplitScriptVariable(trigger.m_string1, scope, name);
        }
        // A scope that names no table (LOCALS of anything but a creature, an area that is not
        // loaded) fails the test; a missing variable of an existing table reads 0.
        CVariableHash* table = GetVariableTable(scope, this);
        if (table == nullptr) return 0;
        const CVariable* variable = table->FindKey(name);
        const int32_t value = variable != nullptr ? variable->m_intValue : 0;
        // Two id ranges share this case, so the kind is picked by name instead of by one
        // subtraction.
        const CCompare kind = id == CAITrigger::GLOBAL || id == 0x40c6     ? EQUAL
                              : id == CAITrigger::GLOBALGT || id == 0x40c7 ? GREATER
                                                                           : LESS;
        return Compare(value, int1, kind);
    }
    case 0x4098:
    case 0x4099:
    case 0x409a:
    case 0x409b:
    case 0x409c:
    case 0x409d: {
        CVariableHash* table = nullptr;
        // 0x4098 to 0x409a compare two global variables, 0x409b to 0x409d two local ones of this
        // object. An evaluator that is not a creature has no local table here and fails the test.
        if (id <= 0x409a) {
            table = game != nullptr ? &game->m_variables : nullptr;
        } else {
            CGameSprite* self = AsCreature(this);
            table = self != nullptr ? self->m_localVariables : nullptr;
        }
        if (table == nullptr) return 0;
        const CVariable* first = table->FindKey(CVariableHash::StoredName(trigger.m_string1));
        const CVariable* second = table->FindKey(CVariableHash::StoredName(trigger.m_string2));
        const int32_t a = first != nullptr ? first->m_intValue : 0;
        const int32_t b = second != nullptr ? second->m_intValue : 0;
        // Both triples follow the same order, so the remainder gives the kind: 0x409c - 0x4098 =
        // 4, and 4 % 3 = 1, which is GREATER.
        const int kind = (id - 0x4098) % 3;
        return Compare(a, b, kind == 0 ? EQUAL : kind == 1 ? GREATER : LESS);
    }
    case CAITrigger::GLOBALTIMEREXACT:
    case CAITrigger::GLOBALTIMEREXPIRED:
    case CAITrigger::GLOBALTIMERNOTEXPIRED:
    case 0x40b5:
    case 0x40b6:
    case 0x40b7: {
        const CVariable* timer = TimerVariable(trigger);
        // A timer that was never set is neither expired nor still running: all six ids fail. This
        // differs from the plain variable tests, where a missing variable reads 0.
        if (timer == nullptr) return 0;
        const bool realTime = id >= 0x40b5;
        // The 0x40b5 triple runs on the session's real-time counter, the named triple on the world
        // clock, so an expiry written for one must not be tested with the other.
        const uint32_t now = realTime ? (game != nullptr ? game->m_nRealTime : 0) : worldTime;
        const uint32_t expiry = static_cast<uint32_t>(timer->m_intValue);
        const int kind = realTime ? id - 0x40b5 : id - CAITrigger::GLOBALTIMEREXACT;
        // The three kinds are disjoint. With an expiry of 500, the exact form holds at 500 alone,
        // the expired form from 501 on, and the not-expired form up to 499.
        if (kind == 0) return expiry == now ? 1 : 0;
        if (kind == 1) return expiry < now ? 1 : 0;
        return now < expiry ? 1 : 0;
    }
    // An action in the shape of a test: it copies the variable, or 0 when missing, into
    // m_nForcedResponse and passes in every case, so it does not block the rest of a condition
    // list.
    case 0x40e5: {
        const CVariable* variable = TimerVariable(trigger);
        m_nForcedResponse = variable != nullptr ? variable->m_intValue : 0;
        return 1;
    }
    case 0x40f7: {
        const CVariable* variable = GetVariableReference(trigger.m_string2, trigger.m_string1);
        // One shared bit is enough: a value of 6 passes with mask 2 or 3 and fails with mask 8. A
        // mask of 0 never passes.
        return variable != nullptr && (variable->m_intValue & int1) != 0 ? 1 : 0;
    }
    case CAITrigger::DEAD:
        return DeathCount(trigger.m_string1) > 0 ? 1 : 0;
    case CAITrigger::NUMDEAD:
    case CAITrigger::NUMDEADGT:
    case CAITrigger::NUMDEADLT:
        // A script name without a counter reads 0, so the less-than form with 1 is true for
        // someone who has not died yet.
        return Compare(DeathCount(trigger.m_string1), int1, static_cast<CCompare>(id - CAITrigger::NUMDEAD));

    // -- Time.
    case CAITrigger::TIME:
        return Hour(worldTime) == int1 ? 1 : 0;
    case CAITrigger::TIMEGT:
        // Hours are compared as plain numbers with no wrap over midnight: greater than 22 is not
        // met at hour 0. A script that needs a night span must combine two tests.
        return int1 < Hour(worldTime) ? 1 : 0;
    case CAITrigger::TIMELT:
        return Hour(worldTime) < int1 ? 1 : 0;
    case CAITrigger::TIMEOFDAY: {
        // The time within the day is enough here, as the periods are half-open ranges: a tick on a
        // border belongs to the period that starts there.
        const uint32_t t = worldTime % TICKS_PER_DAY;
        switch (int1) {
        case 0:
            return t >= CTimerWorld::TIME_DAY && t < CTimerWorld::TIME_DUSK ? 1 : 0;
        case 1:
            return t >= CTimerWorld::TIME_DUSK && t < CTimerWorld::TIME_NIGHT ? 1 : 0;
        case 2:
            // Night runs across the end of the day, so its two bounds are joined with "or"; with
            // "and" it could not hold while dawn comes before night within the day.
            return t >= CTimerWorld::TIME_NIGHT || t < CTimerWorld::TIME_DAWN ? 1 : 0;
        case 3:
            return t >= CTimerWorld::TIME_DAWN && t < CTimerWorld::TIME_DAY ? 1 : 0;
        default:
            return 0;
        }
    }
    case 0x40a2:
    case 0x40a3:
    case 0x40a4: {
        // Days count from 1: during the first TICKS_PER_DAY ticks the day is 1, not 0.
        const uint16_t day = static_cast<uint16_t>(worldTime / TICKS_PER_DAY + 1);
        return Compare(day, int1, static_cast<CCompare>(id - 0x40a2));
    }

    // -- Numbers.
    case CAITrigger::AITRUE:
        return 1;
    case CAITrigger::DELAY:
        // A period of 0 would divide by zero in the remainder below.
        if (int1 == 0) return 0;
        // True on each pass that is a multiple of the period, plus as many following passes as
        // were deferred. With a period of 5 and no deferral, passes 10 and 15 qualify; with 2
        // deferred passes, 10, 11 and 12 do. The 64-bit cast keeps the remainder signed and free
        // of overflow.
        return static_cast<int64_t>(m_nScriptPasses) % int1 <= m_nDeferredPasses ? 1 : 0;
    case CAITrigger::RANDOMNUM:
    case CAITrigger::RANDOMNUMGT:
    case CAITrigger::RANDOMNUMLT: {
        if (int1 == 0) return 0;
        // No number is drawn here. All random tests made while m_nRandomValue stays the same share
        // it, so tests for 1, 2 and 3 with one range exclude each other.
        const int64_t roll = static_cast<int64_t>(m_nRandomValue) % int1;
        if (id == CAITrigger::RANDOMNUM) return roll + 1 == int2 ? 1 : 0;
        // The script sees the roll as 1 to int1, and int2 <= roll is the same as int2 < roll + 1.
        // With a range of 6 and a stored value of 10 the roll is 4, read as 5: greater than 4
        // passes, greater than 5 does not.
        if (id == CAITrigger::RANDOMNUMGT) return int2 <= roll ? 1 : 0;
        return roll + 1 < int2 ? 1 : 0;
    }
    case CAITrigger::HP:
    case CAITrigger::HPGT:
    case CAITrigger::HPLT: {
        CGameSprite* o = creatureQ();
        if (o == nullptr) return 0;
        return Compare(o->m_baseStats.m_hitPoints, int1, static_cast<CCompare>(id - CAITrigger::HP));
    }
    case CAITrigger::HPPERCENT:
    case CAITrigger::HPPERCENTLT:
    case CAITrigger::HPPERCENTGT: {
        CGameSprite* o = creatureQ();
        if (o == nullptr) return 0;
        // The lower limit of 1 keeps the division defined for a creature whose maximum is 0 or
        // negative.
        const int64_t maximum =
            std::max<int64_t>(1, o->GetActiveStats().GetAtOffset(CDerivedStats::OFFSET_MAXHITPOINTS));
        // Multiplied in 64 bits before dividing, so the fraction is not lost early. The result is
        // cut, not rounded: 199 of 200 hit points is 99 percent, so 100 needs full health.
        const int64_t percent = static_cast<int64_t>(o->m_baseStats.m_hitPoints) * 100 / maximum;
        // The kind is chosen by name, so nothing here depends on the order of the three ids.
        return Compare(percent, int1,
                       id == CAITrigger::HPPERCENT     ? EQUAL
                       : id == CAITrigger::HPPERCENTGT ? GREATER
                                                       : LESS);
    }
    case CAITrigger::MORALE:
    case CAITrigger::MORALEGT:
    case CAITrigger::MORALELT: {
        CGameSprite* o = creatureQ();
        if (o == nullptr) return 0;
        // The operand is reduced to a byte before the comparison, so 260 is tested as 4.
        return Compare(o->m_baseStats.m_morale, static_cast<uint8_t>(int1),
                       static_cast<CCompare>(id - CAITrigger::MORALE));
    }
    case CAITrigger::REPUTATION:
    case CAITrigger::REPUTATIONGT:
    case CAITrigger::REPUTATIONLT: {
        CGameSprite* o = creatureQ();
        if (o == nullptr) return 0;
        // Members share the party's reputation, which is stored multiplied and must be scaled down
        // first. Anyone without a portrait slot is judged by the value on the creature itself.
        const bool member = game != nullptr && game->GetCharacterPortraitNum(o->m_id) != -1;
        const int32_t reputation =
            member ? game->m_nReputation / CVanGame::REPUTATION_MULTIPLIER : o->m_baseStats.m_reputation;
        return Compare(reputation, int1, static_cast<CCompare>(id - CAITrigger::REPUTATION));
    }
    case CAITrigger::REACTION:
    case CAITrigger::REACTIONGT:
    case CAITrigger::REACTIONLT: {
        CGameSprite* o = creatureQ();
        if (o == nullptr) return 0;
        return Compare(GetReaction(o), int1, static_cast<CCompare>(id - CAITrigger::REACTION));
    }
    // The second number selects the statistic and the first is the value to compare it with, the
    // reverse of the class-level and proficiency tests below.
    case CAITrigger::CHECKSTAT:
    case CAITrigger::CHECKSTATGT:
    case CAITrigger::CHECKSTATLT: {
        CGameSprite* o = creatureQ();
        if (o == nullptr) return 0;
        // A statistic id outside the block reads 0 rather than a neighbouring statistic.
        const int32_t value = int2 >= 1 && int2 <= CDerivedStats::MAX_STAT_ID
                                  ? o->GetActiveStats().GetAtOffset(static_cast<short>(int2))
                                  : 0;
        return Compare(value, int1, static_cast<CCompare>(id - CAITrigger::CHECKSTAT));
    }
    case CAITrigger::STATECHECK: {
        CGameSprite* o = creatureQ();
        // Returns the common bits, so one matching state of several is enough and the result may
        // be any nonzero number, even negative when the top bit is set.
        return o != nullptr ? static_cast<int>(o->m_generalState & static_cast<uint32_t>(int1)) : 0;
    }
    // Not the exact opposite of the test above: with no creature both give 0. It passes when none
    // of the requested bits is set.
    case CAITrigger::NOTSTATECHECK: {
        CGameSprite* o = creatureQ();
        return o != nullptr && (o->m_generalState & static_cast<uint32_t>(int1)) == 0 ? 1 : 0;
    }
    case CAITrigger::HAPPINESS:
    case CAITrigger::HAPPINESSGT:
    case CAITrigger::HAPPINESSLT: {
        CGameSprite* o = creatureQ();
        if (o == nullptr) return 0;
        return Compare(o->m_nHappiness, int1, static_cast<CCompare>(id - CAITrigger::HAPPINESS));
    }
    case 0x4094:
    case 0x4095:
    case 0x4096: {
        CGameSprite* o = creatureQ();
        if (o == nullptr) return 0;
        return Compare(o->GetActiveStats().GetAverageLevel(o->GetAIType()->GetClass()), int1,
                       static_cast<CCompare>(id - 0x4094));
    }
    case 0x40c3:
    case 0x40c4:
    case 0x40c5: {
        CGameSprite* o = creatureQ();
        if (o == nullptr || game == nullptr) return 0;
        const CAIObjectType& type = *o->GetAIType();
        const uint32_t cap = game->m_ruleTables.GetXPCap(type);
        unsigned char active = 0;
        unsigned char inactive = 0;
        type.GetActiveInactiveClasses(active, inactive);
        const CDerivedStats& stats = o->GetActiveStats();
        uint64_t xp = static_cast<uint32_t>(stats.GetAtOffset(CDerivedStats::OFFSET_XP));
        // With two differing classes the experience is the sum of both, added in 64 bits:
        // 3,000,000,000 + 2,000,000,000 would wrap in 32 bits and slip under the cap. With a
        // single class the plain total is used.
        if (active != inactive) {
            xp = static_cast<uint64_t>(stats.GetXP(type.GetClass(), active, active, inactive)) +
                 stats.GetXP(type.GetClass(), inactive, active, inactive);
        }
        // The cap is applied before the cast, so the narrowed value fits in 32 bits. Experience
        // beyond the cap does not count for scripts.
        return CompareUnsigned(static_cast<uint32_t>(std::min<uint64_t>(xp, cap)), int1,
                               static_cast<CCompare>(id - 0x40c3));
    }
    case 0x40fd:
    case 0x40fe:
    case 0x40ff: {
        CGameSprite* o = creatureQ();
        if (o == nullptr) return 0;
        // The first number names the class and the second the level. The level is read from
        // m_derivedStats directly, not through GetActiveStats as in the other statistic tests.
        const int32_t level = o->m_derivedStats.GetClassLevel(o->GetAIType()->GetClass(), static_cast<uint8_t>(int1));
        return Compare(level, int2, id == 0x40fd ? EQUAL : id == 0x40fe ? GREATER : LESS);
    }
    case 0x410a:
    case 0x410b:
    case 0x410c: {
        CGameSprite* o = creatureQ();
        if (o == nullptr) return 0;
        return Compare(o->GetActiveProficiency(int1), int2, static_cast<CCompare>(id - 0x410a));
    }
    case 0x40b4: {
        CGameSprite* o = creatureQ();
        // Compares the creature's specifics with those of the evaluating object, so the trigger's
        // numbers are not used.
        return o != nullptr && o->GetAIType()->m_specifics == GetAIType()->m_specifics ? 1 : 0;
    }

    // -- The party and the session.
    case CAITrigger::PARTYGOLD:
    case CAITrigger::PARTYGOLDGT:
    case CAITrigger::PARTYGOLDLT:
        if (game == nullptr) return 0;
        return CompareUnsigned(game->m_nPartyGold, int1, static_cast<CCompare>(id - CAITrigger::PARTYGOLD));
    case CAITrigger::NUMKILLEDBYPARTY:
    case CAITrigger::NUMKILLEDBYPARTYGT:
    case CAITrigger::NUMKILLEDBYPARTYLT:
        if (game == nullptr) return 0;
        return CompareUnsigned(game->GetTotalPartyKillsNumber(), int1,
                               static_cast<CCompare>(id - CAITrigger::NUMKILLEDBYPARTY));
    case CAITrigger::NUMINPARTY:
    case CAITrigger::NUMINPARTYGT:
    case CAITrigger::NUMINPARTYLT:
        if (game == nullptr) return 0;
        return Compare(game->m_nCharacters, int1, static_cast<CCompare>(id - CAITrigger::NUMINPARTY));
    case 0x40b8:
    case 0x40b9:
    case 0x40ba: {
        if (game == nullptr) return 0;
        int32_t alive = 0;
        // The visitor returns false throughout, which keeps the walk going over the whole party;
        // dead members and slots that do not resolve are left out of the count.
        ForEachMember(game, [&alive](CGameObject* member) {
            CGameSprite* creature = AsCreature(member);
            if (creature != nullptr && Alive(creature)) ++alive;
            return false;
        });
        return Compare(alive, int1, static_cast<CCompare>(id - 0x40b8));
    }
    case 0x40d7:
    case 0x40d8:
    case 0x40d9: {
        // An empty party is refused here because its size is the divisor below.
        if (game == nullptr || game->m_nCharacters <= 0) return 0;
        int64_t sum = 0;
        ForEachMember(game, [&sum](CGameObject* member) {
            CGameSprite* creature = AsCreature(member);
            if (creature != nullptr)
                sum += creature->GetActiveStats().GetMaximumLevel(creature->GetAIType()->GetClass());
            return false;
        });
        // Divides by the size of the party and not by the number of creatures added, so a member
        // that does not resolve weighs in as level 0. The quotient is cut: levels 7 and 8 average
        // 7.
        const int64_t size = std::min<int64_t>(game->m_nCharacters, CVanGame::MAX_PARTY);
        return Compare(sum / size, int1, static_cast<CCompare>(id - 0x40d7));
    }
    case CAITrigger::PARTYHASITEM:
        return PartyHasItem(CResRef(trigger.m_string1));
    case 0x40a9: {
        int result = 0;
        ForEachMember(game, [&](CGameObject* member) {
            CGameSprite* creature = AsCreature(member);
            if (creature == nullptr) return false;
            // The first member with the item decides. A copy carried on the person gives its
            // identified bit, even if that is 0, and ends the search; a copy found just in the
            // bags counts as a plain 1. Members without the item let the walk go on.
            const int16_t slot = creature->FindItemPersonal(trigger.m_string1, 0, 0, 0);
            if (slot == -1) {
                if (creature->FindItemBags(trigger.m_string1, 0, 1) == -1) return false;
                result = 1;
                return true;
            }
            result = static_cast<int>(creature->m_equipment.m_items[slot]->GetFlags() & CItem::FLAG_IDENTIFIED);
            return true;
        });
        return result;
    }
    case CAITrigger::NUMITEMSPARTY:
    case CAITrigger::NUMITEMSPARTYGT:
    case CAITrigger::NUMITEMSPARTYLT: {
        if (game == nullptr) return 0;
        int64_t count = 0;
        // In a conversation the bags count too.
        const uint32_t mode = game->m_cGameSave.m_inputMode;
        // The result of CountItemBags is added in these two input modes alone, so the same trigger
        // can give different totals in a dialogue and in an area script.
        const bool bags = mode == CMachineStates::INPUT_MODE_LEAD || mode == CMachineStates::INPUT_MODE_OTHER;
        for (int slot = 0; slot < game->m_nCharacters && slot < CVanGame::MAX_PARTY; ++slot) {
            CGameSprite* creature = AsCreature(Lookup(game->m_characterPortraits[slot]));
            // One unresolved member fails the whole test instead of giving a total that is too
            // low, which could satisfy the less-than form. This is why ForEachMember, which skips
            // such members, is not used.
            if (creature == nullptr) return 0;
            count += creature->CountItemPersonal(trigger.m_string1);
            if (bags) count += creature->CountItemBags(trigger.m_string1);
        }
        return Compare(count, int1, static_cast<CCompare>(id - CAITrigger::NUMITEMSPARTY));
    }
    case CAITrigger::INPARTY:
    case 0x40d3:
        // The selector is handed over undecoded, as InParty decodes it itself. The second id also
        // accepts dead members.
        return InParty(copy.m_object, id == 0x40d3);
    case 0x4090: {
        if (game == nullptr) return 0;
        copy.m_object.Decode(this);
        CGameSprite* o = nullptr;
        // Two ways to the same question. A selector without an instance is a pattern, so the
        // creature in fixed position int1 is fetched and matched against it. A selector naming an
        // instance is resolved first and its position compared with int1.
        if (copy.m_object.m_instance == -1) {
            // The number is used as an index below, so it is checked before the array is read.
            if (int1 < 0 || int1 >= CVanGame::MAX_PARTY) return 0;
            o = AsCreature(Lookup(game->m_characterFixedOrder[int1]));
            if (o == nullptr || !o->GetAIType()->OfType(&copy.m_object, 0, 0, 0)) return 0;
        } else {
            o = AsCreature(Lookup(copy.m_object.m_instance));
            if (o == nullptr || game->GetFixedOrderCharacterPortraitNum(o->m_id) != int1) return 0;
        }
        return Alive(o) ? 1 : 0;
    }
    case 0x40d0:
    case 0x40d1:
    case 0x40d2:
        if (game == nullptr) return 0;
        return Compare(game->m_options.GetDifficulty(0), int1, static_cast<CCompare>(id - 0x40d0));
    case 0x40e9:
        return game != nullptr && game->m_options.m_bNightmareMode != 0 ? 1 : 0;
    case 0x40fa:
        return game != nullptr && game->m_options.m_bStoryMode != 0 ? 1 : 0;
    case 0x40dd:
        return g_pQuorin != nullptr && g_pQuorin->IsTouchUI() ? 1 : 0;
    case CAITrigger::INI:
        return KVGetPrivateProfileInt("Script", trigger.m_string1, 0) == int1 ? 1 : 0;

    // -- Actions of this object and of creatures.
    case CAITrigger::ACTIONLISTEMPTY:
        // While this object has the container panel open it counts as busy, even with nothing
        // queued, so idle scripts do not give it new actions.
        if (ContainerPanelUser(m_id)) return 0;
        // Both parts are needed: an action already taken from the queue leaves the queue empty
        // while it is still running.
        return m_queuedActions.IsEmpty() && m_curAction.m_actionId == CAIAction::NO_ACTION ? 1 : 0;
    case 0x409e: {
        CGameSprite* o = creatureQ();
        if (o == nullptr || ContainerPanelUser(o->m_id)) return 0;
        const int16_t action = o->m_curAction.m_actionId;
        // Looser than the test on the evaluator itself: a creature whose current action is a wait
        // still counts as idle, provided nothing is queued behind it.
        return o->m_queuedActions.IsEmpty() && (action == CAIAction::NO_ACTION || action == CAIAction::WAIT) ? 1 : 0;
    }
    case CAITrigger::HASWEAPONEQUIPED: {
        CGameSprite* o = creatureQ();
        return o != nullptr && o->m_equipment.m_selectedWeapon != CGameSpriteEquipment::SLOT_FIST ? 1 : 0;
    }
    case CAITrigger::ISWEAPONRANGED: {
        CGameSprite* o = target();
        if (o == nullptr) return 0;
        const CGameSpriteEquipment& equipment = o->m_equipment;
        // The selected slot is checked against the array size before it is used as an index; an
        // invalid slot, an empty slot or a missing ability all end as not ranged.
        const CItem* weapon = equipment.m_selectedWeapon < CGameSpriteEquipment::SLOTS
                                  ? equipment.m_items[equipment.m_selectedWeapon]
                                  : nullptr;
        const Item_ability_st* ability =
            weapon != nullptr ? weapon->GetAbility(equipment.m_selectedWeaponAbility) : nullptr;
        if (ability == nullptr) return 0;
        return ability->m_bytes[0] == ABILITY_RANGED || ability->m_bytes[0] == ABILITY_LAUNCHER ? 1 : 0;
    }
    case CAITrigger::MODALSTATEOBJECT: {
        CGameSprite* o = target();
        return o != nullptr && o->m_nModalState == int1 ? 1 : 0;
    }

    // -- Sight and range.
    case CAITrigger::SEE:
    case CAITrigger::DETECT:
        // The undecoded selector is passed on because See decodes it. DETECT differs in ignoring
        // invisibility.
        return See(copy.m_object, id == CAITrigger::DETECT);
    case CAITrigger::LOS: {
        if (m_pArea == nullptr) return 0;
        CGameObject* o = scriptable(TYPE_AIBASE);
        // The radius has one cell of slack: with 5, an object 6 cells straight across passes (36
        // <= 36), while 6 across and 1 down does not (37). Widening before adding 1 keeps the
        // largest operand from overflowing. The range is checked first, so the sight line is not
        // traced for distant objects.
        if (o == nullptr || CellDistance2(o->m_pos, m_pos) > Squared(int64_t{int1} + 1)) return 0;
        return m_pArea->CheckLOS(o->m_pos, m_pos, GetVisibleTerrainTable(), 0, GetVisualRange());
    }
    case CAITrigger::RANGE: {
        CGameObject* o = scriptable(TYPE_AIBASE);
        // Positions are relative to their own area, so equal coordinates in two areas mean
        // nothing; both objects must be in the same one.
        if (o == nullptr || m_pArea == nullptr || o->m_pArea != m_pArea) return 0;
        return CellDistance2(o->m_pos, m_pos) <= Squared(int64_t{int1} + 1) ? 1 : 0;
    }
    case 0x40cb: {
        CGameObject* o = scriptable(TYPE_AIBASE);
        return o != nullptr && m_pArea != nullptr && o->m_pArea == m_pArea ? 1 : 0;
    }
    case 0x40e3: {
        CGameObject* o = scriptable(TYPE_AIBASE);
        // The two numbers are the point and the third the radius. Coordinates below 1 are refused
        // as no valid point.
        if (o == nullptr || int1 < 1 || int2 < 1) return 0;
        return CellDistance2(o->m_pos, CPoint(int1, int2)) <= Squared(int64_t{trigger.m_int3} + 1) ? 1 : 0;
    }
    case 0x40e4: {
        CGameObject* o = scriptable(TYPE_AIBASE);
        if (o == nullptr) return 0;
        CString scope;
        CString name;
        SplitScriptVariable(trigger.m_string1, scope, name);
        const CVariable* variable = GetGlobalVariable(scope, name);
        CPoint point;
        if (variable != nullptr) {
            const uint32_t value = static_cast<uint32_t>(variable->m_intValue);
            // The variable holds a packed point, x in the upper and y in the lower 16 bits:
            // 0x00C80064 unpacks to (200, 100). Going through an unsigned value keeps the shift
            // from carrying a sign into x.
            point = CPoint(static_cast<int32_t>(value >> 16), static_cast<int32_t>(value & 0xFFFF));
        } else {
            // With no stored point, a creature is measured against its current move destination;
            // other objects have none and fail.
            CGameSprite* creature = AsCreature(o);
            if (creature == nullptr) return 0;
            point = creature->m_ptMoveDestination;
        }
        // A variable holding 0 unpacks to (0, 0) and is rejected here, so a cleared point is not
        // taken for the map corner.
        if (point.x < 1 || point.y < 1) return 0;
        // The radius is exact here, without the extra cell of the range tests above: 5 allows a
        // squared distance of 25, not 36.
        return CellDistance2(o->m_pos, point) <= Squared(int1) ? 1 : 0;
    }
    case CAITrigger::NUMCREATUREVISIBLE:
    case CAITrigger::NUMCREATUREVISIBLELT:
    case CAITrigger::NUMCREATUREVISIBLEGT:
    case 0x4080:
    case 0x4081:
    case 0x4082: {
        if (m_pArea == nullptr) return 0;
        CList<int32_t, int32_t> found;
        // The pattern goes in as the script wrote it, from the trigger and not from the working
        // copy, and is not decoded here.
        m_pArea->GetAllInRange(m_pos, trigger.m_object, GetVisualRange(), GetVisibleTerrainTable(), found, 1, 0);
        int64_t count = found.GetCount();
        const bool lessParty = id >= 0x4080;
        // The 0x4080 triple measures how far the matches outnumber the party. The count is signed
        // because it may go below zero: 2 matches against a party of 6 give -4.
        if (lessParty) count -= game != nullptr ? game->m_nCharacters : 0;
        const int kind = lessParty ? id - 0x4080 : id - CAITrigger::NUMCREATUREVISIBLE;
        // These ids run equal, less, greater, so the usual cast to CCompare would swap the last
        // two.
        return Compare(count, int1, kind == 0 ? EQUAL : kind == 1 ? LESS : GREATER);
    }
    case 0x4092:
        return InLineTowards(copy.m_object, trigger.m_string1);
    case 0x407d:
        return RegionHolds(copy.m_object);
    case 0x40dc: {
        if (m_pArea == nullptr) return 0;
        CAIObjectType pattern;
        pattern.Set(CAIObjectType::ANYONE);
        pattern.m_enemyAlly = static_cast<uint8_t>(int1);
        CList<int32_t, int32_t> found;
        m_pArea->GetAllTypeInArea(pattern, found, 0);
        // Existence alone is asked: the list is filled for the whole area by allegiance, with no
        // range or sight limit passed, and one entry is enough.
        return found.IsEmpty() ? 0 : 1;
    }

    // -- Areas and the view.
    case CAITrigger::AREACHECK:
        return Equals(ShownAreaName(), trigger.m_string1) ? 1 : 0;
    case 0x40db: {
        CString name = ShownAreaName();
        name.MakeUpper();
        // A prefix test, made case-blind by the upper-casing above: ar3012 passes and AR3100 does
        // not.
        return name.Left(4) == "AR30" ? 1 : 0;
    }
    case 0x4086: {
        const CGameArea* area = GetObjectType() == TYPE_GAME_AI && game != nullptr ? game->GetVisibleArea() : m_pArea;
        if (area == nullptr) return 0;
        // Returns the matching flag bits from the low 16 alone, so higher bits in the operand have
        // no effect.
        return static_cast<int>(area->m_header.m_areaFlags & 0xFFFF & static_cast<uint32_t>(int1));
    }
    case 0x4083:
    case 0x4084:
    case 0x4085:
    case 0x40d5: {
        if (m_pArea == nullptr) return 0;
        const int32_t a = m_pArea->m_battleSongCounter;
        const int32_t b = m_pArea->m_combatCounter;
        // Passes while either counter is still up. With counters of -44 and 0 the result is 1;
        // with -45 and 0 it is 0.
        if (id == 0x40d5) return a < -44 && b < 1 ? 0 : 1;
        // Both counters must be on the requested side of the number, for this form and for the
        // greater-than form below.
        if (id == 0x4084) return a < int1 && b < int1 ? 1 : 0;
        if (id == 0x4085) return int1 < a && int1 < b ? 1 : 0;
        // A nonzero operand of 0x4083 is a plain equality test on both counters. Zero is special
        // and takes the stricter path below, since the counters need not stop at exactly 0.
        if (int1 != 0) return a == int1 && b == int1 ? 1 : 0;
        const CScreenWorld* world = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->GetEngineWorld() : nullptr;
        const int32_t cutScene = world != nullptr ? world->m_nCutSceneCounter : 0;
        const int32_t postDialog = world != nullptr ? world->m_nPostDialogCountdown : 0;
        // Calm must be complete: both combat counters run down, no cut scene counter and no
        // countdown left after a dialogue. A missing world screen counts as neither of the last
        // two.
        return a < -44 && b < 1 && cutScene < 1 && postDialog < 1 ? 1 : 0;
    }
    case 0x409f: {
        CGameObject* o = anyObject();
        CGameArea* shown = game != nullptr ? game->GetVisibleArea() : nullptr;
        if (o == nullptr || shown == nullptr || o->m_pArea != shown) return 0;
        int32_t x = 0;
        int32_t y = 0;
        shown->m_cVantorix.GetViewPosition(x, y);
        const CRect& view = shown->m_cVantorix.m_rectViewPort;
        // The viewport rectangle is shifted by the view position into area coordinates, in 64
        // bits. Left and top are inside and right and bottom outside: a port from 0 to 800 with
        // the view at x = 500 covers 500 to 1299.
        const int64_t left = int64_t{view.left} + x;
        const int64_t top = int64_t{view.top} + y;
        const int64_t right = int64_t{view.right} + x;
        const int64_t bottom = int64_t{view.bottom} + y;
        return o->m_pos.x >= left && o->m_pos.x < right && o->m_pos.y >= top && o->m_pos.y < bottom ? 1 : 0;
    }
    case 0x40a0: {
        CGameObject* o = scriptable(TYPE_AIBASE);
        CGameArea* shown = game != nullptr ? game->GetVisibleArea() : nullptr;
        return o != nullptr && shown != nullptr && o->m_pArea == shown ? 1 : 0;
    }
    case 0x40d4: {
        if (trigger.m_string1.IsEmpty()) return 0;
        CGameObject* o = scriptable(TYPE_SPRITE);
        if (o == nullptr) return 0;
        CString name;
        // A game-wide script is answered from the area on view, not from the object's own area;
        // the object must still resolve, or the test has already failed.
        if (GetObjectType() == TYPE_GAME_AI) {
            CGameArea* shown = game != nullptr ? game->GetVisibleArea() : nullptr;
            if (shown != nullptr) name = shown->m_resRef.GetResRefStr();
        } else if (o->m_pArea != nullptr) {
            name = o->m_pArea->m_resRef.GetResRefStr();
        }
        // An area that could not be determined leaves the name empty and fails.
        return !name.IsEmpty() && Equals(name, trigger.m_string1) ? 1 : 0;
    }

    // -- Objects, items and slots.
    case 0x40a5: {
        CGameObject* o = scriptable(TYPE_AIBASE);
        return o != nullptr && Equals(o->GetAIType()->m_name, trigger.m_string1) ? 1 : 0;
    }
    case CAITrigger::HASITEM: {
        CGameObject* o = scriptable(TYPE_AIBASE);
        if (o == nullptr) return 0;
        const uint32_t flags = static_cast<uint32_t>(int1);
        if (CGameSprite* creature = AsCreature(o)) {
            // A nonzero first number turns this into a search by item flags, and the item name is
            // ignored from then on, for creatures and containers alike.
            if (int1 != 0) return creature->HasItemWithFlag(flags, int2) ? 1 : 0;
            // Possession covers what the creature carries and what lies in its bags; -1 means not
            // found in either search.
            return creature->FindItemPersonal(trigger.m_string1, 0, 0, 0) != -1 ||
                           creature->FindItemBags(trigger.m_string1, 0, 0) != -1
                       ? 1
                       : 0;
        }
        if (o->GetObjectType() == TYPE_CONTAINER) {
            const CGameContainer* container = static_cast<CGameContainer*>(o);
            if (int1 != 0) return container->HasItemWithFlag(flags, int2) ? 1 : 0;
            return container->FindItemSlot(CResRef(trigger.m_string1)) != -1 ? 1 : 0;
        }
        return 0;
    }
    case 0x40e8: {
        CGameObject* o = scriptable(TYPE_AIBASE);
        if (o == nullptr) return 0;
        // Containers are asked for any item of the type and ignore the second number; for
        // creatures the same type must be equipped.
        if (o->GetObjectType() == TYPE_CONTAINER)
            return static_cast<CGameContainer*>(o)->HasItemType(static_cast<uint32_t>(int1)) ? 1 : 0;
        CGameSprite* creature = AsCreature(o);
        return creature != nullptr &&
                       creature->HasItemTypeEquiped(static_cast<uint16_t>(int1), static_cast<uint8_t>(int2))
                   ? 1
                   : 0;
    }
    case CAITrigger::HASITEMEQUIPED: {
        CGameSprite* o = AsCreature(scriptable(TYPE_AIBASE));
        return o != nullptr && o->FindItemPersonal(trigger.m_string1, 0, 1, 0) != -1 ? 1 : 0;
    }
    // Differs from the test above solely in the last argument of FindItemPersonal.
    case 0x40c2: {
        CGameSprite* o = AsCreature(scriptable(TYPE_AIBASE));
        return o != nullptr && o->FindItemPersonal(trigger.m_string1, 0, 1, 1) != -1 ? 1 : 0;
    }
    case CAITrigger::CONTAINS: {
        CGameObject* o = anyObject();
        if (o == nullptr || o->GetObjectType() != TYPE_CONTAINER) return 0;
        const CGameContainer* container = static_cast<CGameContainer*>(o);
        for (int16_t slot = 0; slot < container->GetItemCount(); ++slot) {
            // Empty slots need no check here, as ItemNamed answers false for null.
            if (ItemNamed(container->PeekItem(slot), trigger.m_string1)) return 1;
        }
        return 0;
    }
    case CAITrigger::NUMITEMS:
    case CAITrigger::NUMITEMSGT:
    case CAITrigger::NUMITEMSLT: {
        CGameObject* o = scriptable(TYPE_AIBASE);
        if (o == nullptr) return 0;
        int32_t count = 0;
        if (CGameSprite* creature = AsCreature(o)) {
            // Counts the creature's personal items without a bag search, unlike HASITEM, so the
            // two can disagree about an item kept in a bag.
            count = creature->CountItemPersonal(trigger.m_string1);
        } else if (o->GetObjectType() == TYPE_CONTAINER) {
            count = static_cast<CGameContainer*>(o)->CountItem(CResRef(trigger.m_string1));
        } else {
            return 0;
        }
        return Compare(count, int1, static_cast<CCompare>(id - CAITrigger::NUMITEMS));
    }
    case CAITrigger::OPENSTATE: {
        CGameObject* o = anyObject();
        if (o == nullptr || o->GetObjectType() != TYPE_DOOR) return 0;
        const bool open = (static_cast<CGameDoor*>(o)->m_dwFlags & CGameDoor::FLAG_OPEN) != 0;
        // The operand is reduced to yes or no before comparing, so any nonzero number asks for an
        // open door.
        return open == (int1 != 0) ? 1 : 0;
    }
    case 0x4100: {
        CGameObject* o = anyObject();
        if (o == nullptr || o->GetObjectType() != TYPE_DOOR) return 0;
        // A found door answers with the operand itself and one not yet found with its opposite, so
        // the result is nonzero exactly when the door's state agrees with what was asked.
        if ((static_cast<CGameDoor*>(o)->m_dwFlags & CGameDoor::FLAG_FOUND) != 0) return int1;
        return int1 == 0 ? 1 : 0;
    }
    case 0x40b2:
    case 0x4103: {
        CGameSprite* o = AsCreature(scriptable(TYPE_AIBASE));
        // The script supplies the slot number, so it is range-checked before it indexes the item
        // array.
        if (o == nullptr || int1 < 0 || int1 >= CGameSpriteEquipment::SLOTS) return 0;
        const CItem* item = o->m_equipment.m_items[int1];
        if (id == 0x40b2) return item != nullptr ? 1 : 0;
        return ItemNamed(item, trigger.m_string1) ? 1 : 0;
    }
    case 0x4104: {
        CGameSprite* o = AsCreature(scriptable(TYPE_AIBASE));
        if (o == nullptr) return 0;
        const uint8_t slot = o->m_equipment.m_selectedWeapon;
        // A selection outside slots 11 to 14 fails before any item is read, so the name is
        // compared for those four slots alone.
        if (slot < 11 || slot > 14) return 0;
        return ItemNamed(o->m_equipment.m_items[slot], trigger.m_string1) ? 1 : 0;
    }
    case 0x40c1: {
        CGameSprite* o = AsCreature(scriptable(TYPE_AIBASE));
        if (o == nullptr) return 0;
        for (int slot = CGameSpriteEquipment::SLOT_INVENTORY_FIRST; slot <= CGameSpriteEquipment::SLOT_INVENTORY_LAST;
             ++slot) {
            // A single empty slot settles the answer; 1 is reached after the whole inventory range
            // proves occupied.
            if (o->m_equipment.m_items[slot] == nullptr) return 0;
        }
        return 1;
    }
    case 0x40bb: {
        CGameSprite* o = AsCreature(scriptable(TYPE_AIBASE));
        return o != nullptr && o->m_baseStats.GetKit() == static_cast<uint32_t>(int1) ? 1 : 0;
    }
    case 0x40bd: {
        CGameObject* o = scriptable(TYPE_AIBASE);
        if (o == nullptr) return 0;
        // What counts as active depends on the kind of object: creatures need all three flags of
        // Present, regions must be activated with neither of two flag bits set, and anything else
        // counts as soon as it resolves.
        if (CGameSprite* creature = AsCreature(o)) return Present(creature) ? 1 : 0;
        if (o->GetObjectType() == TYPE_TRIGGER) {
            const CGameTrigger* region = static_cast<CGameTrigger*>(o);
            return region->m_trap.m_activated != 0 && (region->m_dwFlags & (0x100 | 0x800)) == 0 ? 1 : 0;
        }
        return 1;
    }
    case 0x40bf:
    case 0x40c0: {
        CGameSprite* o = AsCreature(scriptable(TYPE_SPRITE));
        if (o == nullptr) return 0;
        const uint8_t classId = id == 0x40bf ? CAIObjectType::C_RANGER : CAIObjectType::C_PALADIN;
        const uint32_t flag = id == 0x40bf ? 0x400 : 0x200;
        const CAIObjectType& type = *o->GetAIType();
        unsigned char active = 0;
        unsigned char inactive = 0;
        type.GetActiveInactiveClasses(active, inactive);
        // The class may be the creature's full class or either half of a pair. Without it the flag
        // is not consulted, so a leftover bit on another class has no effect.
        if (type.GetClass() != classId && active != classId && inactive != classId) return 0;
        return (o->m_baseStats.m_flags & flag) != 0 ? 1 : 0;
    }
    case 0x40df: {
        // Must precede the lookup: decoding works from the selector, so a name set afterwards
        // would not take part.
        if (!trigger.m_string1.IsEmpty()) copy.m_object.m_name = trigger.m_string1;
        CGameSprite* o = AsCreature(scriptable(TYPE_SPRITE));
        return o != nullptr && (o->m_baseStats.m_flags & 0x8000) != 0 ? 1 : 0;
    }
    case 0x40ea: {
        CGameSprite* o = AsCreature(scriptable(TYPE_SPRITE));
        if (o == nullptr) return 0;
        unsigned char active = 0;
        unsigned char inactive = 0;
        o->GetAIType()->GetActiveInactiveClasses(active, inactive);
        // Differing active and inactive classes are required in any case; an operand of 0 accepts
        // whatever the inactive class is, another value must equal it.
        return active != inactive && (int1 == 0 || inactive == int1) ? 1 : 0;
    }
    case 0x40e1: {
        CGameSprite* o = AsCreature(scriptable(TYPE_AIBASE));
        return o != nullptr && (o->m_derivedStats.GetExtState() & static_cast<uint32_t>(int1)) != 0 ? 1 : 0;
    }
    case 0x40e2: {
        CGameSprite* o = AsCreature(scriptable(TYPE_AIBASE));
        return o != nullptr && o->m_derivedStats.GetSpellState(static_cast<uint32_t>(int1)) ? 1 : 0;
    }
    default:
        // An id this function does not handle reads as false, not as an error.
        return 0;
    }
}

// Reads the name from the first string and the scope from the start of the second, so "global" and
// "GLOBAL" select the same table. Null covers both an unknown scope and a variable that does not
// exist, and callers must handle it.
const CVariable* CGameAIBase::TimerVariable(const CAITrigger& trigger) {
    CString scope = trigger.m_string2.Left(SCOPE_LENGTH);
    scope.MakeUpper();
    CVariableHash* table = GetVariableTable(scope, this);
    return table != nullptr ? table->FindKey(CVariableHash::StoredName(trigger.m_string1)) : nullptr;
}

// Deaths are kept as global variables, one per script name, whose key is a fixed prefix followed
// by that name. No game or no such variable means zero deaths.
int32_t CGameAIBase::DeathCount(const CString& scriptName) {
    CVanGame* game = Game();
    if (game == nullptr) return 0;
    const CVariable* counter = game->m_variables.FindKey(CVariableHash::StoredName(DEAD_GLOBAL_PREFIX + scriptName));
    return counter != nullptr ? counter->m_intValue : 0;
}

// True for the one creature using the open container panel. The open flag is needed as well as the
// stored user, so a handle left from an earlier use does not count.
bool CGameAIBase::ContainerPanelUser(int32_t handle) {
    CVanGame* game = Game();
    const CScreenWorld* world = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->GetEngineWorld() : nullptr;
    return game != nullptr && world != nullptr && world->m_bContainerPanelOpen != 0 && game->m_iContainerUser == handle;
}

CString CGameAIBase::ShownAreaName() {
    CVanGame* game = Game();
    // The game-wide object reports the area on view, other objects the one they stand in. With no
    // area the name is empty, so a comparison with a real area name fails.
    const CGameArea* area = GetObjectType() == TYPE_GAME_AI && game != nullptr ? game->GetVisibleArea() : m_pArea;
    return area != nullptr ? area->m_resRef.GetResRefStr() : CString();
}

// Decodes the selector in place, so callers must pass a working copy. Portrait slots are tried
// first, then the overflow list.
int CGameAIBase::InParty(CAIObjectType& selector, bool includeDead) {
    CVanGame* game = Game();
    if (game == nullptr) return 0;
    selector.Decode(this);
    const auto counts = [&](CGameObject* object) {
        CGameSprite* creature = AsCreature(object);
        return creature != nullptr && creature->GetAIType()->OfType(&selector, 0, 0, 0) &&
               (includeDead || Alive(creature));
    };
    // A selector that names an instance is checked by portrait membership, and a dead member is
    // then a final no unless the dead are included. If that creature holds no portrait slot, the
    // search continues in the overflow list.
    if (selector.m_instance != -1) {
        CGameSprite* named = AsCreature(Lookup(selector.m_instance));
        if (named != nullptr && game->GetCharacterPortraitNum(named->m_id) != -1)
            return includeDead || Alive(named) ? 1 : 0;
    } else {
        bool found = false;
        // The assignment is intended: it stores the result for the test below and also stops the
        // walk at the first match.
        ForEachMember(game, [&](CGameObject* member) { return found = counts(member); });
        if (found) return 1;
    }
    POSITION pos = game->m_lCharacterOverflow.GetHeadPosition();
    while (pos != nullptr) {
        // GetNext advances the position while returning the handle, so the loop ends by itself; a
        // handle that no longer resolves becomes null, which counts() rejects.
        if (counts(Lookup(game->m_lCharacterOverflow.GetNext(pos)))) return 1;
    }
    return 0;
}

// A selector without an instance asks the area for the nearest visible match; a named one gets its
// checks spelled out here, in area, range, sight line, presence and invisibility. Nothing is
// recorded unless every check passes, so a failed test leaves the previous last-seen object in
// place.
int CGameAIBase::See(CAIObjectType& selector, bool detect) {
    if (m_pArea == nullptr) return 0;
    selector.Decode(this);
    CGameObject* found = nullptr;
    CAIObjectType seen;
    if (selector.m_instance == -1) {
        // Invisible creatures are let through for DETECT and for a seer that can see them anyway.
        const int see = detect || GetCanSeeInvisible() ? 1 : 0;
        const int32_t handle =
            GetVertListType() == LIST_FRONT
                ? m_pArea->GetNearest(m_id, selector, GetVisualRange(), GetVisibleTerrainTable(), 1, see, 0, 0, 0)
                : m_pArea->GetNearest(m_pos, selector, GetVisualRange(), GetVisibleTerrainTable(), 1, see, 0);
        found = handle != -1 ? Lookup(handle) : nullptr;
        if (found == nullptr) return 0;
        // Just the handle is filled in here, whereas a named object has its whole type copied.
        seen.m_instance = handle;
    } else {
        found = selector.GetShare(this, 0);
        if (found == nullptr || found->m_pArea != m_pArea) return 0;
        // The squared range is cheap and comes before the sight line; here it has no extra cell.
        if (CellDistance2(found->m_pos, m_pos) > Squared(GetVisualRange())) return 0;
        if (m_pArea->CheckLOS(found->m_pos, m_pos, GetVisibleTerrainTable(), 0, GetVisualRange()) == 0) return 0;
        if (CGameSprite* creature = AsCreature(found)) {
            if (!Present(creature)) return 0;
            if (!detect && (creature->m_generalState & STATE_INVISIBLE) != 0 && !GetCanSeeInvisible()) return 0;
        }
        seen.Set(*found->GetAIType());
        seen.m_instance = found->m_id;
    }
    CVanGame* game = Game();
    // Restarts at each sighting of a party member, so it cannot run out while the member stays in
    // sight and the test keeps being made.
    if (game != nullptr && game->GetCharacterPortraitNum(found->m_id) != -1) m_nVisibleCountdown = SEEN_PARTY_COUNTDOWN;
    // Written just when the value changes, so repeated sightings of the same object leave the
    // stored one alone.
    if (!m_lSeen.Equal(seen)) m_lSeen.Set(seen);
    return 1;
}

int CGameAIBase::RegionHolds(CAIObjectType& selector) {
    // Guards the cast to CGameTrigger further down; other objects have no region to stand in.
    if (GetObjectType() != TYPE_TRIGGER) return 0;
    selector.Decode(this);
    CGameObject* o = nullptr;
    // With no instance, the single nearest match is the candidate, and it is that one whose
    // position is tested against the region.
    if (selector.m_instance == -1) {
        if (m_pArea == nullptr) return 0;
        const int32_t handle =
            GetVertListType() == LIST_FRONT
                ? m_pArea->GetNearest(m_id, selector, GetVisualRange(), GetVisibleTerrainTable(), 1, 1, 0, 0, 0)
                : m_pArea->GetNearest(m_pos, selector, GetVisualRange(), GetVisibleTerrainTable(), 1, 1, 0);
        o = handle != -1 ? Lookup(handle) : nullptr;
    } else {
        o = selector.GetShare(this, 0);
    }
    if (o == nullptr || o->m_pArea != m_pArea || !static_cast<CGameTrigger*>(this)->IsOverActivate(o->m_pos)) return 0;
    // Recorded on success alone, so later uses of m_lTrigger refer to the last object actually
    // found in the region.
    m_lTrigger.Set(*o->GetAIType());
    return 1;
}

// Tells whether the first object lies in nearly the same direction as the second, no farther away.
// The three objects form a triangle and the law of cosines gives the angle at this one. Range,
// sight and area are not checked.
int CGameAIBase::InLineTowards(CAIObjectType& selector, const CString& name) {
    selector.Decode(this);
    CGameObject* first = selector.GetShare(this, 0);
    // The script name is wrapped in a selector of its own, so it resolves by the same decoding as
    // any other object.
    CAIObjectType named;
    named.m_name = name;
    named.Decode(this);
    CGameObject* second = named.GetShare(this, 0);
    if (first == nullptr || second == nullptr) return 0;
    // Distances are in map units, not cells, as cell rounding would distort a narrow angle.
    // Doubles keep the squares from overflowing.
    const auto squared = [](const CPoint& p, const CPoint& q) {
        const double dx = static_cast<double>(p.x) - q.x;
        const double dy = static_cast<double>(p.y) - q.y;
        return dx * dx + dy * dy;
    };
    const double a = squared(m_pos, second->m_pos);
    const double b = squared(m_pos, first->m_pos);
    const double c = squared(first->m_pos, second->m_pos);
    // The side to the second object must be the longest; otherwise the first one lies beyond it or
    // behind this object.
    if (a < std::max(b, c)) return 0;
    const double lengthA = std::sqrt(a);
    const double lengthB = std::sqrt(b);
    // An object standing on this one has no direction: the angle is not defined.
    if (lengthA * lengthB == 0.0) return 0;
    // Rounding can push the quotient just past 1 for objects exactly in line, and acos would then
    // return NaN, which fails the comparison below.
    const double cosine = std::clamp((a + b - c) / (2.0 * lengthA * lengthB), -1.0, 1.0);
    // With the factor below the limit is about 0.053 radians, or 3 degrees. From (0, 0) with the
    // first object at (100, 0) and the second at (200, 10), the angle is about 0.050 and gives
    // 28.3, which passes; with the second at (200, 11) it gives 31.1 and fails.
    const double angle = std::acos(cosine);
    // The factor is kept as the game data's scripts were tuned against it.
    return angle * 360.0 * 0.5 * 3.1415926535 < 30.0 ? 1 : 0;
}
