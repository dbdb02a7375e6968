// What every cast of a creature uses: the level it casts at, the reach of the ability that
// level picks, the casting sound and glow with the spell's casting effects when the cast begins,
// and the spell's own sound at the cast frame.
#include <cmath>

#include "app/ckorvanquorin.h"
#include "area/cgamearea.h"
#include "creature/cspell.h"
#include "creature/objcreature.h"
#include "effect/cgameeffect.h"
#include "game/vangame.h"
#include "net/cmessageareaobject.h"
#include "net/cmessagecreature.h"
#include "rules/cruletables.h"

namespace {

// The automatic-speed switch that turns casting glows off while the game runs slowly.
constexpr int AUTOMATED_CASTING_GLOWS = 5;
constexpr uint8_t GENDER_FEMALE = 2;
constexpr uint8_t GENDER_NEITHER = 3;
constexpr uint8_t GENDER_OTHER = 4;
// Casting effect target kinds.
constexpr int32_t CAST_AT_CASTER = 1;
constexpr int32_t CAST_AT_PARTY = 3;
constexpr int32_t CAST_AT_EVERYONE = 4;
constexpr int32_t CAST_AT_EVERYONE_BUT_PARTY = 5;
constexpr int32_t CAST_AT_CASTER_GROUP = 6;
constexpr int32_t CAST_AT_TARGET_GROUP = 7;
constexpr int32_t CAST_AT_EVERYONE_BUT_CASTER = 8;
constexpr int32_t CAST_AT_CASTER_OWN = 9;
constexpr uint32_t EFFECT_FLAG_GROUP = 0x4;

// The glow of a casting-animation number: opcode and parameters; opcode 0 for none.
struct CCastingGlow {
    uint16_t opcode = 0;
    int32_t param1 = 0;
    int32_t param2 = 0;
};

CCastingGlow GlowOf(uint16_t animation) {
    if (animation >= 9 && animation <= 16) return {CGameSprite::OPCODE_CASTING_GLOW, 0, animation};
    switch (animation) {
    case 17: case 19: case 26: case 28:
        return {CGameSprite::OPCODE_SPARKLE, 2, 3};
    case 18: case 27:
        return {CGameSprite::OPCODE_SPARKLE, 1, 3};
    case 20: case 29:
        return {CGameSprite::OPCODE_SPARKLE, 4, 3};
    case 21: case 30:
        return {CGameSprite::OPCODE_SPARKLE, 5, 3};
    case 22: case 31:
        return {CGameSprite::OPCODE_SPARKLE, 11, 3};
    case 23: case 32:
        return {CGameSprite::OPCODE_SPARKLE, 6, 3};
    case 24: case 33:
        return {CGameSprite::OPCODE_SPARKLE, 7, 3};
    case 25: case 34:
        return {CGameSprite::OPCODE_SPARKLE, 8, 3};
    default:
        return {};
    }
}

// The last ability the caster level reaches; null when even the first needs more.
const Spell_ability_st* AbilityForLevel(const CSpell& spell, int casterLevel) {
    const Spell_ability_st* chosen = nullptr;
    const int count = spell.GetAbilityCount();
    for (int index = 0; index < count; ++index) {
        const Spell_ability_st* ability = spell.GetAbility(index);
        if (ability == nullptr || CSpell::AbilityMinLevel(ability) > casterLevel) break;
        chosen = ability;
    }
    return chosen;
}

} // namespace

int16_t CGameSprite::GetMinCasterLevel(int spellLevel, int kind) {
    static constexpr int16_t WIZARD[] = {1, 3, 5, 7, 9, 12, 14, 16};
    static constexpr int16_t PRIEST[] = {1, 3, 5, 7, 9, 11};
    if (kind == 1) return spellLevel >= 1 && spellLevel <= 8 ? WIZARD[spellLevel - 1] : 18;
    if (kind == 2) return spellLevel >= 1 && spellLevel <= 6 ? PRIEST[spellLevel - 1] : 14;
    return 1;
}

int16_t CGameSprite::GetCasterLevel(const CSpell* spell, int withVariation) const {
    if (spell == nullptr) return 1;
    const CDerivedStats& stats = GetActiveStats();
    const uint8_t classId = m_typeAI.GetClass();
    switch (spell->GetCasterType()) {
    case CSpell::TYPE_PRIEST: {
        const uint8_t level = stats.GetPriestLevelCast(classId);
        return static_cast<int16_t>(level < 1 ? 1 : level);
    }
    case CSpell::TYPE_WIZARD: {
        const uint8_t cast = stats.GetWizardLevelCast(classId);
        const int16_t level = static_cast<int16_t>(cast < 1 ? 1 : cast);
        if (GetKitMask() >= 0 || withVariation == 0) return level;
        int32_t variation = 0;
        const CVanGame* game = Game();
        if (game != nullptr)
            CRuleTables::ReadWildMageLevelChange(game->m_ruleTables.m_levelModWildMage, level - 1, WildMageLevelRoll(),
                                                 variation);
        const int16_t varied = static_cast<int16_t>(level + variation);
        const int16_t least = GetMinCasterLevel(spell->GetLevel(), 1);
        return varied > least ? varied : least;
    }
    default: {
        const int16_t average = stats.GetAverageLevel(classId);
        const uint8_t level = static_cast<uint8_t>(average);
        return static_cast<int16_t>(level < 1 ? 1 : level);
    }
    }
}

int CGameSprite::CheckCastingRange(CSpell* spell, const CPoint& point) {
    int level = 1;
    if (spell != nullptr) {
        spell->Demand();
        level = GetCasterLevel(spell, 1);
    }
    const Spell_ability_st* ability = spell != nullptr ? AbilityForLevel(*spell, level) : nullptr;
    if (ability == nullptr) return 0;
    const int64_t range = CSpell::AbilityRange(ability);
    if (range == CSpell::RANGE_UNLIMITED) return 1;
    const int64_t dx = m_pos.x / CPathSearch::GRID_SQUARE_SIZEX - point.x / CPathSearch::GRID_SQUARE_SIZEX;
    const int64_t dy = m_pos.y / CPathSearch::GRID_SQUARE_SIZEY - point.y / CPathSearch::GRID_SQUARE_SIZEY;
    return (range + 2) * (range + 2) >= dx * dx + dy * dy ? 1 : 0;
}

CString CGameSprite::CastingSoundName(int castingTime, uint8_t gender, uint16_t casterType, uint16_t animation) {
    static constexpr const char* NUMBERS[] = {"07", "08", "05", "02", "01", "03", "06", "04"};
    if (animation < 9 || animation > 16) return CString();
    const char* speaker = "M";
    if (castingTime <= 2)
        speaker = "S";
    else if (gender == GENDER_FEMALE)
        speaker = "F";
    else if (gender == GENDER_NEITHER || gender == GENDER_OTHER)
        speaker = "S";
    CString name("CHA_");
    name += speaker;
    name += casterType == CSpell::TYPE_PRIEST ? "P" : "M";
    name += NUMBERS[animation - 9];
    return name;
}

void CGameSprite::ApplyCastingEffect(CSpell* spell, const Spell_ability_st* ability, const CPoint& target) {
    if (spell == nullptr || ability == nullptr) return;
    const int time = GetActiveStats().GetCastingTime(CSpell::AbilityCastingTime(ability));
    const uint16_t animation = spell->GetAnimationType();
    const uintptr_t area = reinterpret_cast<uintptr_t>(m_pArea);

    const CString soundName = CastingSoundName(time, m_baseStats.m_sex, spell->GetCasterType(), animation);
    if (time > 0 && !soundName.IsEmpty()) {
        const CResRef sound(soundName);
        m_sndCasting.SetChannel(SOUND_CHANNEL_CASTING, area);
        m_sndCasting.SetResRef(sound, 1, 1);
        m_sndCasting.Play(m_pos.x, m_pos.y, 0, 0);
        Post(new CMessagePlaySoundRef(sound, SOUND_CHANNEL_CASTING, 1, m_id, m_id));
    }

    const CCastingGlow glow = GlowOf(animation);
    CVanGame* game = Game();
    const bool glowsOff = game == nullptr || game->m_options.m_automatedState[AUTOMATED_CASTING_GLOWS] != 0 ||
                          game->m_options.m_bDisableCastingGlows != 0;
    if (glow.opcode != 0 && (GetActiveStats().GetGeneralState() & STATE_INVISIBLE) == 0 && !glowsOff) {
        Item_effect_st block;
        CGameEffect::ClearItemEffect(&block, glow.opcode);
        CGameEffect* effect = CGameEffect::DecodeEffect(&block, target, m_id, CPoint(-1, -1), -1);
        if (effect != nullptr) {
            effect->m_param1 = glow.param1;
            effect->m_param2 = glow.param2;
            effect->m_timing = CGameEffect::EFFECTTYPE_EXPIRE;
            effect->m_duration = static_cast<int32_t>(game->m_worldTimer.m_gameTime + 10 * time + 4);
            Post(new CMessageAddEffect(effect, CMessage::SEND, 0, m_id, m_id));
        }
    }

    const int count = spell->GetCastingEffectNo();
    for (int index = 0; index < count; ++index) {
        CGameEffect* effect = spell->GetCastingEffect(index);
        if (effect == nullptr) continue;
        effect->m_sourcePoint = m_pos;
        effect->m_targetPoint = m_pos;
        effect->m_sourceId = m_id;
        effect->m_targetId = m_id;
        const auto toArea = [&](int excludeParty, int matchSpecifics, uint8_t specifics, CGameObject* except) {
            effect->m_flags |= EFFECT_FLAG_GROUP;
            if (m_pArea != nullptr) m_pArea->ApplyEffect(effect, excludeParty, matchSpecifics, specifics, except);
            delete effect;
        };
        switch (effect->m_target) {
        case CAST_AT_CASTER:
        case CAST_AT_CASTER_OWN:
            Post(new CMessageAddEffect(effect, CMessage::SEND, 0, m_id, m_id));
            break;
        case CAST_AT_PARTY:
            effect->m_flags |= EFFECT_FLAG_GROUP;
            ApplyEffectToParty(effect);
            delete effect;
            break;
        case CAST_AT_EVERYONE:
            toArea(0, 0, 0, nullptr);
            break;
        case CAST_AT_EVERYONE_BUT_PARTY:
            toArea(1, 0, 0, nullptr);
            break;
        case CAST_AT_CASTER_GROUP:
            if (IsPartyMember()) {
                effect->m_flags |= EFFECT_FLAG_GROUP;
                ApplyEffectToParty(effect);
                delete effect;
            } else {
                toArea(0, 1, m_typeAI.m_specifics, nullptr);
            }
            break;
        case CAST_AT_TARGET_GROUP:
            toArea(0, 1, m_typeAI.m_specifics, nullptr);
            break;
        case CAST_AT_EVERYONE_BUT_CASTER:
            toArea(0, 0, 0, this);
            break;
        default:
            delete effect;
            break;
        }
    }
}

void CGameSprite::ApplyCastingEffectPost(CSpell* spell, const Spell_ability_st* ability) {
    if (spell == nullptr || ability == nullptr) return;
    const CResRef sound = spell->GetCastingSound();
    m_sndCasting.Stop();
    m_sndCasting.SetChannel(SOUND_CHANNEL_CASTING, reinterpret_cast<uintptr_t>(m_pArea));
    m_sndCasting.SetResRef(sound, 1, 1);
    m_sndCasting.Play(m_pos.x, m_pos.y, 0, 0);
    Post(new CMessagePlaySoundRef(sound, SOUND_CHANNEL_CASTING, 1, m_id, m_id));
}

void CGameSprite::ApproximateHandOffset(CPoint& out, const CPoint& point) const {
    const int32_t dx = point.x - m_pos.x;
    const int32_t dy = point.y - m_pos.y;
    const float length = std::sqrt(static_cast<float>(dx) * static_cast<float>(dx) +
                                   static_cast<float>(dy) * static_cast<float>(dy));
    const int32_t distance = static_cast<int32_t>(length);
    // A point this close gives no direction: the hand stays where the creature is.
    if (distance == 0) {
        out = CPoint(0, 0);
        return;
    }
    out = CPoint(dx * 15 / distance, dy * 15 / distance);
}
