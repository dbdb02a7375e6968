// What every effect does on a creature: resolution during a rebuild, the adding checks with the
// creature's stored rolls, and the opcodes the creature's effect pass makes or screens for
// (heal, set local variable, spell immunity, berserk stage 2, seven eyes).
#include <algorithm>
#include <cstring>

#include "app/ckorvanquorin.h"
#include "creature/objcreature.h"
#include "effect/cgameeffect.h"
#include "game/cvariablehash.h"
#include "game/vangame.h"
#include "script/caiobjecttype.h"

namespace {

uint32_t WorldTime() {
    const CVanGame* game = Game();
    return game != nullptr ? game->m_worldTimer.m_gameTime : 0;
}

} // namespace

uint32_t CGameEffect::DurationTicks(int32_t seconds) {
    // A negative duration would end up almost 2^32 ticks away early in a game: it counts as none.
    if (seconds < 0) return 0;
    return static_cast<uint32_t>(std::min(seconds, MAX_DURATION_SECONDS)) * 15;
}

int CGameEffect::ResolveEffect(CGameSprite* creature) {
    // A creature that has not been given its identity yet is left alone entirely.
    if (creature != nullptr && creature->m_typeAI.Equal(CAIObjectType::NOT_SPRITE)) return 0;
    const uint32_t now = WorldTime();
    switch (m_timing) {
    case EFFECTTYPE_TIME:
        m_timing = EFFECTTYPE_EXPIRE;
        m_duration = static_cast<int32_t>(DurationTicks(m_duration) + now);
        break;
    case EFFECTTYPE_DELAYTIME:
    case EFFECTTYPE_DELAYPERMANENT:
    case EFFECTTYPE_DELAYEQUIPED:
        m_timing += EFFECTTYPE_STARTEDDELAYTIME - EFFECTTYPE_DELAYTIME;
        m_duration = static_cast<int32_t>(DurationTicks(m_duration) + now);
        return 1;
    case EFFECTTYPE_STARTEDDELAYTIME:
        if (now < static_cast<uint32_t>(m_duration)) return 1;
        m_timing = EFFECTTYPE_EXPIRE;
        m_savedDuration = static_cast<int32_t>(DurationTicks(m_savedDuration) / 15);
        m_duration = static_cast<int32_t>(static_cast<uint32_t>(m_savedDuration) * 15 + now);
        OnAdd(creature);
        DisplayString(creature);
        break;
    case EFFECTTYPE_STARTEDDELAYPERMANENT:
    case EFFECTTYPE_STARTEDDELAYEQUIPED:
        if (now < static_cast<uint32_t>(m_duration)) return 1;
        m_timing = m_timing == EFFECTTYPE_STARTEDDELAYPERMANENT ? EFFECTTYPE_PERMANENT : EFFECTTYPE_EQUIPED;
        OnAdd(creature);
        DisplayString(creature);
        break;
    case EFFECTTYPE_TIMEPRECISE:
        m_timing = EFFECTTYPE_EXPIRE;
        m_duration = static_cast<int32_t>(static_cast<uint32_t>(m_duration) + now);
        break;
    case EFFECTTYPE_EXPIRE:
        if (now >= static_cast<uint32_t>(m_duration)) {
            m_done = 1;
            return 1;
        }
        break;
    default:
        break;
    }
    return ApplyEffect(creature);
}

int CGameEffect::CheckExpiration() {
    const uint32_t now = WorldTime();
    switch (m_timing) {
    case EFFECTTYPE_TIME:
        m_timing = EFFECTTYPE_EXPIRE;
        m_duration = static_cast<int32_t>(DurationTicks(m_duration) + now);
        return 0;
    case EFFECTTYPE_TIMEPRECISE:
        m_timing = EFFECTTYPE_EXPIRE;
        m_duration = static_cast<int32_t>(static_cast<uint32_t>(m_duration) + now);
        return 0;
    case EFFECTTYPE_STARTEDDELAYTIME:
    case EFFECTTYPE_STARTEDDELAYPERMANENT:
    case EFFECTTYPE_STARTEDDELAYEQUIPED:
    case EFFECTTYPE_EXPIRE:
        return now >= static_cast<uint32_t>(m_duration) ? 1 : 0;
    default:
        return 0;
    }
}

void CGameEffect::OnAdd(CGameSprite* creature) { OnAddSpecific(creature); }

void CGameEffect::DisplayString(CGameSprite*) {}

void CGameEffect::OnRemove(CGameSprite*) {}

int CGameEffect::CheckAdd(CGameSprite* creature, uint8_t& deathRoll, uint8_t& wandsRoll, uint8_t& polymorphRoll,
                          uint8_t& breathRoll, uint8_t& spellRoll, uint8_t& resistRoll, uint8_t& probabilityRoll) {
    if (creature == nullptr) return 0;
    const int probability = probabilityRoll & 0x7F;
    if (probability > m_probabilityUpper || probability < m_probabilityLower) return 0;
    if (creature->CheckEffect(this) == 0) return 0;
    if (CheckSave(creature, deathRoll, wandsRoll, polymorphRoll, breathRoll, spellRoll, resistRoll) == 0) return 0;
    switch (m_timing) {
    case EFFECTTYPE_TIME:
    case EFFECTTYPE_PERMANENT:
    case EFFECTTYPE_EQUIPED:
    case EFFECTTYPE_MORETHANPERMANENT:
    case EFFECTTYPE_TIMEPRECISE:
    case EFFECTTYPE_EXPIRE:
        OnAdd(creature);
        DisplayString(creature);
        break;
    default:
        // A delayed effect does its add-time work when the delay ends.
        break;
    }
    return 1;
}

int CGameEffect::CheckSave(CGameSprite* creature, uint8_t& deathRoll, uint8_t& wandsRoll, uint8_t& polymorphRoll,
                           uint8_t& breathRoll, uint8_t& spellRoll, uint8_t& resistRoll) {
    const CDerivedStats& stats = creature->GetActiveStats();
    const int resist = resistRoll & 0x7F;
    if ((m_flags & 0x2) == 0 && (m_flags & 0x1) != 0 && resist < stats.GetAtOffset(CDerivedStats::OFFSET_RESISTMAGIC)) {
        // Tells an override that magic resistance, not a save, stopped the effect.
        resistRoll |= 0x80;
        return 0;
    }
    struct Save {
        int32_t bit;
        short stat;
        uint8_t roll;
    };
    const Save saves[] = {
        {0x4, CDerivedStats::OFFSET_SAVEVSDEATH, deathRoll},     {0x8, CDerivedStats::OFFSET_SAVEVSWANDS, wandsRoll},
        {0x10, CDerivedStats::OFFSET_SAVEVSPOLY, polymorphRoll}, {0x2, CDerivedStats::OFFSET_SAVEVSBREATH, breathRoll},
        {0x1, CDerivedStats::OFFSET_SAVEVSSPELL, spellRoll},
    };
    if ((m_saveType & 0x1F) == 0) return 1;
    int32_t threshold = 20;
    int32_t roll = 0;
    for (const Save& save : saves) {
        if ((m_saveType & save.bit) == 0) continue;
        const int32_t value = stats.GetAtOffset(save.stat);
        if (value >= threshold) continue;
        threshold = value;
        roll = save.roll & 0x7F;
    }
    return roll + m_saveBonus < threshold ? 1 : 0;
}

int64_t CGameEffect::RollDice(int32_t count, int32_t size, int32_t adjust) {
    if (size < 1) return 0;
    const int32_t dice = std::min(count, MAX_DICE);
    int64_t sum = 0;
    for (int32_t die = 0; die < dice; ++die) {
        const int64_t roll = static_cast<int64_t>(CGameSprite::Random()) % size + adjust;
        sum += std::clamp<int64_t>(roll, 0, size - 1) + 1;
    }
    return sum;
}

CGameEffect* CGameEffectHeal::Copy() { return CopyAs<CGameEffectHeal>(1); }

int CGameEffectHeal::ApplyEffect(CGameSprite* creature) {
    m_done = 1;
    if (creature == nullptr || m_param2 != 0 || (creature->m_baseStats.m_generalState & CGameSprite::STATE_DEAD) != 0)
        return 1;
    const int32_t most = creature->GetActiveStats().GetAtOffset(CDerivedStats::OFFSET_MAXHITPOINTS);
    // A full heal carries 0x7FFFFFFF: the sum is taken wide.
    const int64_t healed = std::min<int64_t>(static_cast<int64_t>(creature->m_baseStats.m_hitPoints) + m_param1, most);
    if (healed > creature->m_baseStats.m_hitPoints) creature->m_baseStats.m_hitPoints = static_cast<int16_t>(healed);
    return 1;
}

CGameEffect* CGameEffectSetLocalVariable::Copy() { return CopyAs<CGameEffectSetLocalVariable>(0); }

int CGameEffectSetLocalVariable::ApplyEffect(CGameSprite* creature) {
    m_done = 1;
    char name[sizeof m_variableName + 1] = {};
    memcpy(name, m_variableName, sizeof m_variableName);
    if (creature == nullptr || creature->m_localVariables == nullptr || name[0] == 0) return 1;
    CVariable record;
    record.SetName(CString(name));
    if (CVariable* held = creature->m_localVariables->FindKey(CString(name))) record = *held;
    record.m_intValue = m_param1;
    creature->m_localVariables->AddKey(record);
    return 1;
}

CGameEffect* CGameEffectImmunitySpell::Copy() { return CopyAs<CGameEffectImmunitySpell>(0); }

int CGameEffectImmunitySpell::ApplyEffect(CGameSprite* creature) {
    if (creature != nullptr)
        creature->m_derivedStats.m_cImmunitiesSpell.AddTail(
            CImmunitySpell{m_resource, m_param1 != 0 ? m_param1 : -1, 0});
    return 1;
}

CGameEffect* CGameEffectBerserkStage2::Copy() { return CopyAs<CGameEffectBerserkStage2>(0); }

int CGameEffectBerserkStage2::ApplyEffect(CGameSprite* creature) {
    if (creature == nullptr) return 1;
    creature->m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_BERSERKSTAGE2, 1);
    creature->CheckBerserkActive();
    return 1;
}

CGameEffect* CGameEffectSevenEyes::Copy() { return CopyAs<CGameEffectSevenEyes>(0); }

int CGameEffectSevenEyes::ApplyEffect(CGameSprite* creature) {
    const CVanGame* game = Game();
    if (creature == nullptr || game == nullptr) return 1;
    const int state = game->m_ruleTables.SevenEyesState(m_param2);
    if (state >= 0 && state < CDerivedStats::SPELL_STATES)
        creature->m_derivedStats.SetSpellState(static_cast<unsigned int>(state));
    return 1;
}
