// The opcodes that make per-tick engines of their own: the looks, the push or pull and the
// repeating effect file.
#include "effect/cgameeffect_persistent.h"

#include <algorithm>
#include <climits>

#include "app/ckorvanquorin.h"
#include "creature/objcreature.h"
#include "effect/cpersistanteffect.h"
#include "game/vangame.h"

namespace {

int16_t Narrow(int64_t value) { return static_cast<int16_t>(std::clamp<int64_t>(value, INT16_MIN, INT16_MAX)); }

// The ticks from now to the effect's expiry (negative once it is past).
int32_t TicksLeft(const CGameEffect& effect) {
    return static_cast<int32_t>(static_cast<uint32_t>(effect.m_duration) - WorldTime());
}

// The schedule the second parameter names, for the repeating engine: the mode, the amount, the
// copies a firing (m_periodAmount) and the period. False for a form the engine does not know,
// which gets an engine that ends at its first update and applies nothing.
bool Schedule(CPersistantEffectDamage& engine, const CGameEffect& effect) {
    engine.m_period = 1;
    engine.m_periodAmount = 1;
    engine.m_amount = 1;
    switch (effect.m_param2 & 0xFFFF) {
    case 0:
        engine.m_mode = CPersistantEffectDamage::MODE_ONE_A_SECOND;
        engine.m_amount = static_cast<int16_t>(effect.m_param1);
        return true;
    case 2:
        engine.m_mode = CPersistantEffectDamage::MODE_AMOUNT_A_SECOND;
        engine.m_periodAmount = Narrow(effect.m_param1);
        return true;
    case 3:
        engine.m_mode = CPersistantEffectDamage::MODE_AMOUNT_A_PERIOD;
        engine.m_period = Narrow(effect.m_param1);
        return true;
    case 4:
        engine.m_mode = CPersistantEffectDamage::MODE_AMOUNT_A_PERIOD;
        engine.m_period = Narrow(effect.m_param1);
        engine.m_periodAmount = Narrow(effect.m_param3);
        return true;
    default:
        engine.m_mode = CPersistantEffectDamage::MODE_ONE_A_SECOND;
        engine.m_amount = -1;
        return false;
    }
}

void Append(CGameSprite* creature, CPersistantEffect* engine) {
    creature->m_derivedStats.m_persistantEffects.AddTail(engine);
}

} // namespace

CGameEffect* CGameEffectSingleColorPulseAll::Copy() { return CopyAs<CGameEffectSingleColorPulseAll>(0); }
CGameEffect* CGameEffectColorGlowDissipate::Copy() { return CopyAs<CGameEffectColorGlowDissipate>(0); }
CGameEffect* CGameEffectTranslucent::Copy() { return CopyAs<CGameEffectTranslucent>(0); }
CGameEffect* CGameEffectPushPull::Copy() { return CopyAs<CGameEffectPushPull>(0); }
CGameEffect* CGameEffectRepeatingApplyEffect::Copy() { return CopyAs<CGameEffectRepeatingApplyEffect>(0); }

int CGameEffectRepeatingApplyEffect::ApplyEffect(CGameSprite* creature) {
    if (creature == nullptr) return 1;
    auto* engine = new CPersistantEffectApplyEffect();
    const bool known = Schedule(*engine, *this);
    engine->m_sourceId = m_sourceId;
    engine->m_resource = m_resource;
    // The engine keeps what it needs of this effect rather than the effect itself, which a cure
    // or an early expiry in the same pass can delete before the engine runs.
    engine->m_effectSourcePoint = m_sourcePoint;
    engine->m_effectTargetPoint = m_targetPoint;
    engine->m_effectSourceId = m_sourceId;
    engine->m_effectTargetId = m_targetId;
    // Timings that never expire give an engine that lasts for good.
    const bool expires = m_timing == EFFECTTYPE_TIME || m_timing == EFFECTTYPE_DELAYTIME ||
                         m_timing == EFFECTTYPE_STARTEDDELAYTIME || m_timing == EFFECTTYPE_EXPIRE;
    engine->m_remaining = !known ? 0 : expires ? TicksLeft(*this) : INT32_MAX;
    // The phase comes from the unslowed period, so that an engine made again at the next rebuild
    // goes on where its predecessor was.
    engine->SetPeriodCounter(m_creationTime);
    if (m_param4 != 0) engine->SlowPoison(m_param4);
    if (m_special != 0) creature->AddPortraitIcon(m_special);
    Append(creature, engine);
    return 1;
}

bool CGameEffectPushPull::Immovable(uint16_t animationId) {
    if (animationId >= 0x1200 && animationId <= 0x1208) return true;
    if (animationId >= 0x7F3B && animationId <= 0x7F3F) return true;
    switch (animationId) {
    case 0x1100:
    case 0x1300:
    case 0x7300:
    case 0x7302:
    case 0x7310:
    case 0x7312:
    case 0x7314:
    case 0x7320:
    case 0x7F2E:
    case 0x7F32:
    case 0xE0F0:
        return true;
    default:
        return false;
    }
}

int CGameEffectPushPull::CheckSave(CGameSprite* creature, uint8_t& deathRoll, uint8_t& wandsRoll,
                                   uint8_t& polymorphRoll, uint8_t& breathRoll, uint8_t& spellRoll,
                                   uint8_t& resistRoll) {
    if (creature != nullptr && creature->m_animation != nullptr && Immovable(creature->m_animation->m_animationID)) {
        const CVanGame* game = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pObjectGame : nullptr;
        if (game == nullptr || game->GetCharacterPortraitNum(creature->m_id) == -1) return 0;
    }
    return CGameEffect::CheckSave(creature, deathRoll, wandsRoll, polymorphRoll, breathRoll, spellRoll, resistRoll);
}

int CGameEffectPushPull::ApplyEffect(CGameSprite* creature) {
    if (creature == nullptr) return 1;
    const bool spell = m_sourceRes.GetResRefStr().Left(2).CompareNoCase("SP") == 0;
    if (m_firstApplication != 0 && spell) {
        // A spell's push meets magic resistance as a share of its strength rather than as a
        // resistance roll. The share is taken once and kept in the record: the effect applies
        // again at every rebuild, and taking it each time would wear any push down to nothing.
        m_firstApplication = 0;
        const double resistance =
            static_cast<double>(creature->m_derivedStats.GetAtOffset(CDerivedStats::OFFSET_RESISTMAGIC));
        const double scaled = static_cast<double>(m_param1) * (100.0 - resistance) / 100.0;
        m_param1 =
            static_cast<int32_t>(std::clamp(scaled, static_cast<double>(INT32_MIN), static_cast<double>(INT32_MAX)));
    }
    if (m_param1 == 0) return spell ? 0 : 1;
    auto* engine = new CPersistantEffectMove();
    engine->m_sourceId = m_sourceId;
    engine->m_speed = m_param1;
    switch (m_param2) {
    case 2:
        engine->m_mode = CPersistantEffectMove::MODE_AWAY;
        engine->m_targetObjectId = m_sourceId;
        engine->m_point = m_sourcePoint;
        break;
    case 3:
        engine->m_mode = CPersistantEffectMove::MODE_TOWARD_AND_STOP;
        engine->m_point = m_targetPoint;
        break;
    case 4:
        engine->m_mode = CPersistantEffectMove::MODE_TOWARD_AND_STOP;
        engine->m_targetObjectId = m_sourceId;
        engine->m_point = m_sourcePoint;
        break;
    default:
        engine->m_mode = CPersistantEffectMove::MODE_AWAY;
        engine->m_point = m_targetPoint;
        break;
    }
    Append(creature, engine);
    return 1;
}

namespace {

template <class ENGINE> void StartColor(const CGameEffect& effect, CGameSprite* creature, uint8_t effectType) {
    auto* engine = new ENGINE();
    engine->m_period = std::max<int16_t>(1, static_cast<int16_t>(static_cast<uint32_t>(effect.m_param2) >> 16));
    for (int channel = 0; channel < 3; ++channel) {
        const uint8_t target = static_cast<uint8_t>(static_cast<uint32_t>(effect.m_param1) >> (8 * (channel + 1)));
        engine->m_color.m_channels[channel].m_target = target;
        engine->m_color.m_channels[channel].m_current = effectType == 3 ? target : 0;
    }
    engine->m_effectType = effectType;
    engine->m_clearAtEnd = 1;
    engine->m_tickCounter = 0;
    // The next pass starts the pulse from an animation without the glows of the last one.
    creature->m_bColorEffectsChanged = 1;
    creature->m_persistentEffects.AddTail(engine);
}

} // namespace

int CGameEffectSingleColorPulseAll::ApplyEffect(CGameSprite* creature) {
    if (creature == nullptr) return 1;
    StartColor<CPersistantEffectColorEffect>(*this, creature, 1);
    m_done = 1;
    return 1;
}

int CGameEffectColorGlowDissipate::ApplyEffect(CGameSprite* creature) {
    if (creature == nullptr) return 1;
    StartColor<CPersistantEffectColorEffectKSR>(*this, creature, 3);
    m_done = 1;
    return 1;
}

int CGameEffectTranslucent::ApplyEffect(CGameSprite* creature) {
    if (creature == nullptr) return 1;
    if (m_param2 == 0) {
        const auto level = static_cast<uint8_t>(m_param1 & 0xFF);
        creature->m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_TRANSLUCENT, level);
        if (m_timing == EFFECTTYPE_PERMANENT) {
            creature->m_baseStats.m_translucency = level;
            m_done = 1;
        }
        return 1;
    }
    auto* engine = new CPersistantEffectFadeEffect();
    engine->m_value = creature->m_baseStats.m_translucency;
    engine->m_direction = Narrow(m_param2);
    engine->m_step = Narrow(m_param1);
    engine->m_tickCounter = 0;
    creature->m_persistentEffects.AddTail(engine);
    m_done = 1;
    return 1;
}
