// The hit-point family (cgameeffect_hp.h): maximum hit points, the once-a-pass blessings,
// healing and the other ways current hit points change without damage.
#include "effect/cgameeffect_hp.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>

#include "app/ckorvanquorin.h"
#include "creature/objcreature.h"
#include "effect/cgameeffect_combat.h"
#include "effect/cgameeffect_stats.h"
#include "effect/cpersistanteffect.h"
#include "game/vangame.h"
#include "net/cmessagecreature.h"
#include "net/cmessagetext.h"

namespace {

// Every hit-point value a creature stores is a signed 16-bit word: sums saturate there rather
// than wrap, so that a large heal or drain never turns into its opposite.
int16_t Saturate16(int64_t value) { return static_cast<int16_t>(std::clamp<int64_t>(value, INT16_MIN, INT16_MAX)); }
int32_t Saturate32(int64_t value) { return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX)); }
// Takes the low 16 bits as a signed number: 65535 becomes -1 and 70000 becomes 4464.
int32_t Low16(int32_t value) { return static_cast<int16_t>(static_cast<uint16_t>(value)); }
// The same for the low byte: 200 becomes -56.
int32_t Low8(int32_t value) { return static_cast<int8_t>(static_cast<uint8_t>(value)); }

constexpr uint32_t STATE_POISONED = 0x4000;
// The resurrection opcode a heal that raises the dead runs first.
constexpr uint16_t OPCODE_RESURRECT = 32;

int32_t Get(const CDerivedStats& stats, short id) { return stats.GetAtOffset(id); }
// The sum is made in 64 bits and saturated, so an extreme parameter cannot wrap a statistic round
// to the other sign.
void Add(CDerivedStats& stats, short id, int64_t amount) {
    stats.SetAtOffset(id, Saturate32(static_cast<int64_t>(stats.GetAtOffset(id)) + amount));
}

// The statistics from before the pass (a copy of the live ones outside a pass).
const CDerivedStats& Previous(const CGameSprite& creature) { return creature.m_tempStats; }

// Marks the blessing's bit; false when it was set already this pass.
bool Mark(CGameSprite& creature, uint32_t bit) {
    // The bit is kept in the live state word, so among effects sharing a bit the first one listed
    // takes hold and the rest add nothing in that pass.
    const uint32_t state = creature.m_derivedStats.GetGeneralState();
    if ((state & bit) != 0) return false;
    creature.m_derivedStats.SetGeneralState(state | bit);
    return true;
}

} // namespace

// -- Hit points --------------------------------------------------------------------------------

bool CGameEffectHitPoints::Permanent(uint32_t timing) {
    // For these timings ApplyEffect writes the base statistics and ends the effect; for the others
    // it works on the live ones and stays listed.
    return timing == EFFECTTYPE_PERMANENT || timing == EFFECTTYPE_DELAYPERMANENT ||
           timing == EFFECTTYPE_STARTEDDELAYPERMANENT || timing == EFFECTTYPE_MORETHANPERMANENT;
}

CGameEffect* CGameEffectHitPoints::Copy() {
    CGameEffectHitPoints* copy = CopyAs<CGameEffectHitPoints>(1);
    // A copy starts fresh, but that alone does not let it heal: ApplyEffect also wants
    // APPLIED_ONCE clear in m_special.
    copy->m_fresh = 1;
    return copy;
}

int CGameEffectHitPoints::ApplyEffect(CGameSprite* creature) {
    if (creature == nullptr) return 1;
    CCreatureFileHeader& base = creature->m_baseStats;
    CDerivedStats& live = creature->m_derivedStats;
    const CDerivedStats& before = Previous(*creature);
    // The states come from before the pass, because the live word is still being built while
    // effects apply. A dead creature ends the effect with nothing changed.
    if (base.m_hitPoints <= 0 || (before.GetGeneralState() & DEATH_STATES) != 0) {
        m_done = 1;
        return 1;
    }
    const bool appliedOnce = (m_special & APPLIED_ONCE) != 0;
    // The dice belong to the first application alone: the fresh flag comes back with every load
    // and copy, and some modes never clear it, so it alone would roll them again each pass.
    if (m_fresh != 0 && !appliedOnce && m_diceCount > 0)
        m_param1 = Saturate32(static_cast<int64_t>(m_param1) +
                              RollDice(m_diceCount, m_diceSize, Get(before, CDerivedStats::OFFSET_LUCK)));
    // Includes any roll made above. As the roll was stored in m_param1, later passes and OnRemove
    // work with the same amount.
    const int32_t a = m_param1;
    const bool permanent = Permanent(m_timing);
    // The live maximum is rebuilt and has to be raised on every pass, but current hit points are
    // base data: they may be raised only on the first application.
    const bool heals = m_fresh != 0 && !appliedOnce;
    const short MAX = CDerivedStats::OFFSET_MAXHITPOINTS;
    // The permanent modes change base values that no pass resets. An effect that stayed listed
    // would add its amount again each time, so it has to end.
    const auto bothFlags = [this] {
        m_done = 1;
        m_forceRepass = 1;
    };
    // v of the percent modes: the signed low half of a as a percentage of the base maximum.
    const auto percentOfBase = [&]() {
        // With a = 150 and a base maximum of 40 this gives 60. A result that rounds to 0, such as
        // 1 percent of 40, counts as 1.
        const int64_t v = static_cast<int64_t>(Low16(a)) * base.m_maxHitPointsBase / 100;
        return v == 0 ? int64_t{1} : v;
    };
    // Here a is the percentage to reach, so only the part beyond 100 is added: a = 150 on a base
    // maximum of 40 adds 20, a = 50 takes 20 away. The live maximum is held to at least 1.
    const auto raiseByPercent = [&]() {
        Add(live, MAX, static_cast<int64_t>(Low16(a - 100)) * base.m_maxHitPointsBase / 100);
        if (Get(live, MAX) <= 0) live.SetAtOffset(MAX, 1);
    };

    // Modes 0, 1 and 2 add to, set or scale the maximum and move current hit points with it. Modes
    // 3, 4 and 5 do the same to the maximum alone. Mode 6 is mode 0, except that temporary bonuses
    // do not add up.
    switch (m_param2) {
    case 0:
    case 6:
        if (permanent) {
            // Maximum and current hit points move by the same amount, so the damage the creature
            // has taken stays the same.
            base.m_maxHitPointsBase = Saturate16(static_cast<int64_t>(base.m_maxHitPointsBase) + a);
            base.m_hitPoints = Saturate16(static_cast<int64_t>(base.m_hitPoints) + a);
            Add(live, MAX, a);
            bothFlags();
        } else if (m_param2 == 0) {
            Add(live, MAX, a);
            if (heals) {
                base.m_hitPoints = Saturate16(static_cast<int64_t>(base.m_hitPoints) + a);
                m_fresh = 0;
            }
            m_done = 0;
        } else {
            // Only the excess over the largest bonus counted so far is added: after a 10, an
            // effect of 15 adds 5 and one of 8 adds nothing. An effect that adds nothing on its
            // first application does not heal later either, since APPLIED_ONCE is set below all
            // the same.
            int32_t& most = creature->m_nonCumulativeHitPoints;
            if (most < a) {
                const int64_t extra = static_cast<int64_t>(a) - most;
                Add(live, MAX, extra);
                if (heals) {
                    base.m_hitPoints = Saturate16(base.m_hitPoints + extra);
                    m_fresh = 0;
                }
                most = a;
            }
            m_done = 0;
        }
        break;
    case 1:
        if (permanent) {
            // Keeps the damage taken rather than the hit points: 30 of 40 is 10 damage, so a new
            // maximum of 60 leaves 50.
            const int64_t damage = static_cast<int64_t>(base.m_maxHitPointsBase) - base.m_hitPoints;
            base.m_maxHitPointsBase = Saturate16(a);
            base.m_hitPoints = Saturate16(static_cast<int64_t>(a) - damage);
            bothFlags();
        } else {
            int64_t damage;
            // The first application measures damage against the maximum built so far in this pass:
            // 30 of 40 with a = 60 becomes 50. Later passes measure it against a itself, so the
            // subtraction below gives back the current hit points unchanged.
            if (m_fresh == 1 && !appliedOnce) {
                damage = static_cast<int64_t>(Get(live, MAX)) - base.m_hitPoints;
                m_fresh = 0;
            } else {
                damage = static_cast<int64_t>(a) - base.m_hitPoints;
            }
            live.SetAtOffset(MAX, a);
            // The floor of 1 keeps a lower maximum from killing: 5 of 40 is 35 damage, and with a
            // = 20 the result would be -15.
            base.m_hitPoints = Saturate16(std::max<int64_t>(static_cast<int64_t>(a) - damage, 1));
            m_done = 0;
        }
        break;
    case 2:
        if (permanent) {
            const int64_t v = percentOfBase();
            base.m_maxHitPointsBase = Saturate16(v);
            const int32_t old = Get(before, MAX);
            // Current hit points gain only what the new maximum has over the one before the pass;
            // a lower maximum takes none away here.
            if (v > old) base.m_hitPoints = Saturate16(base.m_hitPoints + (v - old));
            bothFlags();
        } else {
            raiseByPercent();
            const int32_t old = Get(before, MAX);
            // If the maximum was 40 before the pass and is now 60, 30 hit points become 50. The
            // fresh flag is not cleared here; APPLIED_ONCE is what stops a second gain.
            if (Get(live, MAX) > old && m_fresh == 1 && !appliedOnce)
                base.m_hitPoints = Saturate16(static_cast<int64_t>(base.m_hitPoints) + Get(live, MAX) - old);
            m_done = 0;
        }
        break;
    case 3:
        if (permanent) {
            base.m_maxHitPointsBase = Saturate16(static_cast<int64_t>(base.m_maxHitPointsBase) + a);
            Add(live, MAX, a);
            bothFlags();
        } else {
            Add(live, MAX, a);
            m_done = 0;
        }
        break;
    case 4:
        if (permanent) {
            // Mode 4 uses the low byte, unsigned, so the maximum is 0 to 255: 300 gives 44.
            base.m_maxHitPointsBase = static_cast<int16_t>(static_cast<uint8_t>(a));
            bothFlags();
        } else {
            live.SetAtOffset(MAX, static_cast<uint8_t>(a));
            m_done = 0;
        }
        break;
    case 5:
        if (permanent) {
            base.m_maxHitPointsBase = Saturate16(percentOfBase());
            bothFlags();
        } else {
            raiseByPercent();
            m_done = 0;
        }
        break;
    // An unknown mode changes no hit points, but it is still marked as applied below.
    default:
        break;
    }
    // Set only after the switch, as the dice and the healing above depend on finding it clear. It
    // is held in m_special, so it still blocks both when the fresh flag has been set again.
    m_special |= APPLIED_ONCE;
    return 1;
}

void CGameEffectHitPoints::OnRemove(CGameSprite* creature) {
    if (creature == nullptr || m_param2 > 2 || m_timing == EFFECTTYPE_PERMANENT) return;
    CCreatureFileHeader& base = creature->m_baseStats;
    const int32_t most = Get(creature->m_derivedStats, CDerivedStats::OFFSET_MAXHITPOINTS);
    // Takes back at most the effect's amount and never goes below the present maximum: with a
    // maximum of 40 and an amount of 15, 50 hit points fall to 40 and 60 fall to 45. Hit points
    // within the maximum are left alone.
    if (base.m_hitPoints > most)
        base.m_hitPoints = Saturate16(std::max<int64_t>(static_cast<int64_t>(base.m_hitPoints) - m_param1, most));
}

CGameEffect* CGameEffectMinHitPoints::Copy() { return CopyAs<CGameEffectMinHitPoints>(0); }

int CGameEffectMinHitPoints::ApplyEffect(CGameSprite* creature) {
    // The value is set, not added, so with several such effects the one applied last decides.
    if (creature != nullptr) creature->m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_MINHITPOINTS, m_param1);
    return 1;
}

// -- The blessings -----------------------------------------------------------------------------

CGameEffect* CGameEffectNon_CumulativeBless::Copy() { return CopyAs<CGameEffectNon_CumulativeBless>(0); }
CGameEffect* CGameEffectNon_CumulativeChant::Copy() { return CopyAs<CGameEffectNon_CumulativeChant>(0); }
CGameEffect* CGameEffectNon_CumulativeChantBad::Copy() { return CopyAs<CGameEffectNon_CumulativeChantBad>(0); }
CGameEffect* CGameEffectNon_CumulativeDrawUponHolyMight::Copy() {
    return CopyAs<CGameEffectNon_CumulativeDrawUponHolyMight>(0);
}
CGameEffect* CGameEffectNon_CumulativeLuck::Copy() { return CopyAs<CGameEffectNon_CumulativeLuck>(0); }
CGameEffect* CGameEffectNon_CumulativeAid::Copy() { return CopyAs<CGameEffectNon_CumulativeAid>(0); }

int CGameEffectNon_CumulativeBless::ApplyEffect(CGameSprite* creature) {
    // Mark has to come last in the test because it sets the bit. A blessing shut out by another
    // also keeps its first application, and gives its morale on the first pass in which it takes
    // hold.
    if (creature == nullptr || !Mark(*creature, STATE_BIT)) return 1;
    const int32_t a = Low8(m_param1);
    // The morale lives in the base statistics, which no pass rebuilds: the blessing gives it once.
    if (m_firstApplication != 0) {
        m_firstApplication = 0;
        uint8_t& morale = creature->m_baseStats.m_morale;
        // The upper limit is the larger of MORALE_MAX and the present morale, so a creature
        // already above the cap is not pulled down by a blessing. A negative amount stops at 0.
        morale = static_cast<uint8_t>(std::clamp<int32_t>(morale + a, 0, std::max<int32_t>(morale, MORALE_MAX)));
    }
    Add(creature->m_derivedStats, CDerivedStats::OFFSET_DAMAGEBONUS, a);
    // A lower THAC0 is the better one, so the bonus is subtracted.
    Add(creature->m_derivedStats, CDerivedStats::OFFSET_THAC0, -a);
    return 1;
}

int CGameEffectNon_CumulativeChant::ApplyEffect(CGameSprite* creature) {
    if (creature != nullptr && Mark(*creature, STATE_BIT))
        Add(creature->m_derivedStats, CDerivedStats::OFFSET_LUCK, Low8(m_param1));
    return 1;
}

// The mirror of the chant: a parameter of 2 lowers luck by 2, and a negative low byte raises it.
int CGameEffectNon_CumulativeChantBad::ApplyEffect(CGameSprite* creature) {
    if (creature != nullptr && Mark(*creature, STATE_BIT))
        Add(creature->m_derivedStats, CDerivedStats::OFFSET_LUCK, -Low8(m_param1));
    return 1;
}

int CGameEffectNon_CumulativeDrawUponHolyMight::ApplyEffect(CGameSprite* creature) {
    if (creature == nullptr || !Mark(*creature, STATE_BIT)) return 1;
    // Unsigned, unlike the signed low byte of the other blessings: 255 adds 255 here rather than
    // taking 1 away.
    const int32_t a = static_cast<uint8_t>(m_param1);
    for (short id : {CDerivedStats::OFFSET_STR, CDerivedStats::OFFSET_DEX, CDerivedStats::OFFSET_CON})
        Add(creature->m_derivedStats, id, a);
    return 1;
}

int CGameEffectNon_CumulativeLuck::ApplyEffect(CGameSprite* creature) {
    if (creature != nullptr && Mark(*creature, STATE_BIT))
        Add(creature->m_derivedStats, CDerivedStats::OFFSET_LUCK, Low8(m_param1));
    return 1;
}

int CGameEffectNon_CumulativeAid::ApplyEffect(CGameSprite* creature) {
    // Hit points are tested before Mark, so a creature at 0 or below does not get the bit.
    if (creature == nullptr || creature->m_baseStats.m_hitPoints <= 0 || !Mark(*creature, STATE_BIT)) return 1;
    CDerivedStats& live = creature->m_derivedStats;
    const int32_t a = Low8(m_param1);
    Add(live, CDerivedStats::OFFSET_DAMAGEBONUS, a);
    Add(live, CDerivedStats::OFFSET_THAC0, -a);
    // Relies on the five saving throws lying one after another in the statistics. Like THAC0 they
    // are better when lower.
    for (short save = CDerivedStats::OFFSET_SAVEVSDEATH; save <= CDerivedStats::OFFSET_SAVEVSDEATH + 4; ++save)
        Add(live, save, -a);
    if (m_firstApplication != 0) {
        m_firstApplication = 0;
        int64_t sum = 0;
        // The whole first parameter is the number of dice, though the bonuses above use only its
        // low byte. The cap bounds the loop, and a count of 0 or less rolls nothing.
        const int32_t dice = std::min(m_param1, MAX_DICE);
        // Each die is 1 to 8: the top three of the 15 random bits, plus 1. Random bits of 20480
        // give 5 + 1 = 6. Luck plays no part.
        for (int32_t die = 0; die < dice; ++die)
            sum += ((CGameSprite::Random() & 0x7FFF) >> 12) + 1;
        // The roll replaces the second parameter, so that later passes can raise the rebuilt
        // maximum by the same number without rolling again.
        m_param2 = static_cast<int32_t>(sum);
        creature->m_baseStats.m_hitPoints = Saturate16(creature->m_baseStats.m_hitPoints + sum);
        Add(live, CDerivedStats::OFFSET_MAXHITPOINTS, sum);
    } else {
        // Only the maximum is raised again; the current hit points were given once, in the base
        // statistics.
        Add(live, CDerivedStats::OFFSET_MAXHITPOINTS, Low16(m_param2));
    }
    return 1;
}

// -- Heal --------------------------------------------------------------------------------------

CGameEffect* CGameEffectHeal::Copy() { return CopyAs<CGameEffectHeal>(1); }

int CGameEffectHeal::ApplyEffect(CGameSprite* creature) {
    // Set before anything else, so that each way out below, the null creature included, ends the
    // heal.
    m_done = 1;
    if (creature == nullptr) return 1;
    if (m_diceCount != 0)
        m_param1 = Saturate32(static_cast<int64_t>(m_param1) +
                              RollDice(m_diceCount, m_diceSize, Get(Previous(*creature), CDerivedStats::OFFSET_LUCK)));
    const int32_t amount = m_param1;

    if (creature->m_baseStats.m_hitPoints <= 0) {
        // Without the RAISE_DEAD bit a creature at 0 hit points or less gets nothing, neither the
        // cure nor the healing.
        if ((m_param2 & RAISE_DEAD) == 0) return 1;
        Item_effect_st block;
        ClearItemEffect(&block, OPCODE_RESURRECT);
        const std::unique_ptr<CGameEffect> raise(DecodeEffect(&block, CPoint(-1, -1), -1, CPoint(-1, -1), -1));
        // Applied directly and never listed, so the pointer above frees it. The cure and the
        // healing below then follow whatever the resurrection did.
        if (raise != nullptr) raise->ApplyEffect(creature);
    }

    if ((m_param2 & CURE) != 0) {
        // The entry the list is applying is this heal, or the effect whose work gave it: it stays,
        // and the walk ends after it.
        CGameEffectList& timed = creature->m_timedEffects;
        const POSITION walking = timed.m_posCurrent;
        timed.RemoveAllEffectsIgnoreMoreThenPermanent(creature, walking, 0, 0, 0, 0);
        // The saved next position may belong to an entry that was just removed, so the walk must
        // not follow it.
        if (walking != nullptr) timed.m_posNext = nullptr;
        for (int16_t kind : {CPersistantEffect::KIND_POISON, CPersistantEffect::KIND_DISEASE}) {
            creature->m_persistentEffects.RemoveAllOfType(kind);
            creature->m_derivedStats.m_persistantEffects.RemoveAllOfType(kind);
        }
        // The bit is in two words: left in the base word it would outlast this pass, left in the
        // live one it would still be seen during it.
        creature->m_derivedStats.SetGeneralState(creature->m_derivedStats.GetGeneralState() & ~STATE_POISONED);
        creature->m_baseStats.m_generalState &= ~STATE_POISONED;
        creature->UnequipAll(1);
        // Done between unequipping and equipping, so that EquipAll does not find the created
        // weapon to put on again.
        creature->DestroyItemInSlot(CGameSprite::SLOT_CREATED_WEAPON, 0);
        creature->EquipAll(1);
        CVanGame* game = Game();
        if (game != nullptr && game->GetProtagonist() == creature->m_id && game->m_bExpansionCampaign != 0) {
            // Removal comes first, as the other order could take away the ability just given.
            creature->RemoveSpecialAbility(CResRef(PROTAGONIST_ABILITY));
            creature->AddSpecialAbility(CResRef(PROTAGONIST_ABILITY), 0);
        }
    }

    int16_t& hitPoints = creature->m_baseStats.m_hitPoints;
    // The maximum from before the pass, because the live one may still lack bonuses from effects
    // further down the list and would cap the heal too low.
    const int32_t most = Get(Previous(*creature), CDerivedStats::OFFSET_MAXHITPOINTS);
    // The mode is the low half of the second parameter alone; bits in the high half do not affect
    // the choice.
    switch (Low16(m_param2)) {
    case MODE_ADD: {
        // A creature above its maximum is brought down to it.
        const int16_t sum = Saturate16(static_cast<int64_t>(hitPoints) + amount);
        hitPoints = std::min<int16_t>(sum, static_cast<int16_t>(most));
        break;
    }
    case MODE_SET:
        // Sets rather than adds, so it can also lower: an amount of 10 takes a creature from 30 to
        // 10. Above the maximum, the maximum is used.
        hitPoints = Saturate16(std::min(amount, most));
        break;
    case MODE_PERCENT:
        // The percentage is of the maximum, not of what is missing: 25 with a maximum of 60 gives
        // 15 hit points.
        hitPoints = Saturate16(static_cast<int64_t>(hitPoints) + static_cast<int64_t>(most) * amount / 100);
        break;
    default:
        break;
    }

    if (CVanGame* game = Game())
        game->UpdatePortrait(static_cast<short>(game->GetCharacterPortraitNum(creature->m_id)), 1);
    // Only the machine that controls the creature marks the update as owed.
    if (creature->ControlledHere()) creature->m_bSpriteUpdateOwed = 1;
    return 1;
}

// An estimate that rolls no dice, ignores luck and changes nothing. Each die counts as half its
// size plus 1: two dice of size 8 with a first parameter of 5 give (4 + 1) * 2 + 5 = 15.
int CGameEffectHeal::CalculateHPHealed(int maximum) const {
    const int64_t estimate =
        static_cast<int64_t>((static_cast<uint32_t>(m_diceSize) >> 1) + 1) * m_diceCount + m_param1;
    const uint32_t high = static_cast<uint32_t>(m_param2) >> 16;
    const uint32_t mode = static_cast<uint32_t>(m_param2) & 0xFFFF;
    // A high half of exactly 1 counts as no healing, whatever the mode.
    if (high == 0x0001) return 0;
    // True for modes 0 and 1, which both report the plain estimate.
    if ((mode & ~1u) == 0) return Saturate32(estimate);
    // Here the estimate is a percentage: 25 with a maximum of 60 gives 15.
    if (mode == MODE_PERCENT) return Saturate32(static_cast<int64_t>(maximum) * estimate / 100);
    return 0;
}

// -- Swap hit points ---------------------------------------------------------------------------

CGameEffect* CGameEffectSwapHitpoints::Copy() { return CopyAs<CGameEffectSwapHitpoints>(0); }

int CGameEffectSwapHitpoints::ApplyEffect(CGameSprite* creature) {
    m_done = 1;
    // Without a source, or with the creature as its own source, there is nothing to exchange, and
    // the effect simply ends.
    if (creature == nullptr || m_sourceId == -1 || m_sourceId == creature->m_id) return 1;
    CGameSprite* source = CGameSprite::FindByHandle(m_sourceId);
    if (source == nullptr) return 1;
    const int16_t mine = creature->m_baseStats.m_hitPoints;
    const int16_t theirs = source->m_baseStats.m_hitPoints;
    // Both must be above 0, so the swap neither kills nor revives. Unless the second parameter is
    // 1 it happens only when the creature gains: 10 against 30 is swapped, 30 against 10 is not.
    if (mine > 0 && theirs > 0 && (m_param2 == 1 || mine < theirs)) {
        creature->m_baseStats.m_hitPoints = theirs;
        source->m_baseStats.m_hitPoints = mine;
    }
    return 1;
}

// -- Hit points on death -----------------------------------------------------------------------

CGameEffect* CGameEffectHitPointsOnDeath::Copy() { return CopyAs<CGameEffectHitPointsOnDeath>(0); }

int CGameEffectHitPointsOnDeath::ApplyEffect(CGameSprite* creature) {
    if (creature == nullptr) return 1;
    // While Animate() holds, the effect only stays listed. The first pass on which it fails does
    // all the work below, once.
    if (creature->Animate()) {
        m_done = 0;
        return 1;
    }
    m_done = 1;
    const CVanGame* game = Game();
    // The third parameter is a character slot, 0 to 5. Since m_done is already set, a bad slot or
    // an empty one ends the effect without a result.
    if (game == nullptr || m_param3 < 0 || m_param3 > 5) return 1;
    CGameSprite* member = CGameSprite::FindByHandle(game->GetCharacterSlot(m_param3));
    if (member == nullptr) return 1;

    CGameAIBase::Post(new CMessageDisplayTextRef(static_cast<int32_t>(member->GetNameRef()), static_cast<int32_t>(TEXT),
                                                 TEXT_COLOR, TEXT_COLOR, -1, 0, 1, 1, member->m_id, member->m_id));
    // The lost constitution and the changed maximum last as this watch would.
    const auto send = [&](int32_t opcode, int32_t param1) {
        Item_effect_st block;
        ClearItemEffect(&block, static_cast<uint16_t>(opcode));
        PutItemEffectWord(&block, ITEM_EFFECT_PARAM1, static_cast<uint32_t>(param1));
        // Carries this effect's own timing over to the two effects sent.
        block.m_bytes[ITEM_EFFECT_TIMING] = static_cast<uint8_t>(m_timing);
        CGameEffect* effect = DecodeEffect(&block, creature->m_pos, creature->m_id, CPoint(-1, -1), -1);
        // The message is built only if the block could be decoded.
        if (effect != nullptr)
            CGameAIBase::Post(new CMessageAddEffect(effect, CMessage::SEND, 0, creature->m_id, member->m_id));
    };
    send(CGameEffectCON::OPCODE, -1);
    send(CGameEffectHitPoints::OPCODE, m_param1);

    auto* damage = new CGameEffectDamage();
    std::memcpy(damage->m_version, "EFF V2.0", 8);
    damage->m_opcode = CGameEffectDamage::OPCODE;
    // The amount is the base maximum of the creature this effect is on, not the member's, and
    // leaves out temporary bonuses.
    damage->m_param1 = creature->m_baseStats.m_maxHitPointsBase;
    damage->m_param2 = DAMAGE_MAGIC;
    damage->m_timing = EFFECTTYPE_DELAYPERMANENT;
    damage->m_duration = 1;
    damage->m_probabilityUpper = 100;
    damage->m_sourcePoint = CPoint(-1, -1);
    damage->m_targetPoint = CPoint(-1, -1);
    damage->m_firstApplication = 1;
    damage->m_sourceId = creature->m_id;
    damage->m_targetId = member->m_id;
    // Put on the member's timed list directly, whereas the two effects before it go out as
    // messages.
    member->AddEffect(damage, CGameAIBase::EFFECT_LIST_TIMED, 1, 1);
    return 1;
}

// -- Static charge -----------------------------------------------------------------------------

CGameEffect* CGameEffectStaticCharge::Copy() { return CopyAs<CGameEffectStaticCharge>(1); }

// Each application casts once and then posts a copy with one charge less, so a first parameter of
// 3 gives three casts, with counts 3, 2 and 1.
int CGameEffectStaticCharge::ApplyEffect(CGameSprite* creature) {
    m_done = 1;
    // No charge left (or a count below zero, which would otherwise repeat for ever) casts nothing.
    if (creature == nullptr || m_param1 <= 0 || (creature->m_baseStats.m_generalState & CGameSprite::STATE_DEAD) != 0)
        return 1;
    uint32_t damage = 0;
    uint32_t level = static_cast<uint32_t>(m_param2);
    // With no level given, the dice supply damage and the level is 1; otherwise the second
    // parameter is the level and the damage stays 0. Luck is negated, so the creature's good luck
    // counts against the roll.
    if (m_param2 == 0) {
        damage = static_cast<uint32_t>(
            Saturate32(RollDice(m_diceCount, m_diceSize, -Get(Previous(*creature), CDerivedStats::OFFSET_LUCK))));
        level = 1;
    }
    if (!m_resource.IsValid()) {
        // With no spell named, it is the source's name with a B added: "SHOCK" casts "SHOCKB".
        m_resource = m_sourceRes;
        m_resource += CString("B");
    }
    FireSpell(m_resource, creature, damage, level, m_special != 0 ? creature->m_id : m_sourceId);

    // The last charge posts nothing, which ends the chain.
    if (m_param1 - 1 <= 0) return 1;
    CGameEffect* next = Copy();
    // Source and target are set by hand on the copy, so the next cast has the same ones whatever
    // Copy does with them.
    next->m_sourceId = m_sourceId;
    next->m_targetId = m_targetId;
    next->m_param1 = m_param1 - 1;
    next->m_timing = EFFECTTYPE_DELAYPERMANENT;
    // The special field has two uses: not 0, it is the pause before the next cast and also makes
    // the creature, rather than the source, the one passed to FireSpell.
    next->m_duration = m_special != 0 ? m_special : DEFAULT_PAUSE;
    // Without a target id the next charge goes to the creature this one was applied to.
    const int32_t target = m_targetId != -1 ? m_targetId : creature->m_id;
    CGameAIBase::Post(new CMessageAddEffect(next, CMessage::SEND, 0, m_sourceId, target));
    return 1;
}
