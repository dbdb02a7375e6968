// What every cast of a creature uses: the level it casts at, the reach of the ability that
// level picks, the name of its casting sound and where its hand is.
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

constexpr uint8_t GENDER_FEMALE = 2;
constexpr uint8_t GENDER_NEITHER = 3;
constexpr uint8_t GENDER_OTHER = 4;

} // namespace

// Least caster level that goes with a spell level: kind 1 reads the wizard table, kind 2 the
// priest table, and other kinds give 1. A wizard spell of level 5 gives 9. Spell levels outside
// the table skip the lookup and give 18 or 14.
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
        // Only a negative kit mask, one with its top bit set, goes on to the variation, and only
        // when the caller asks for it.
        if (GetKitMask() >= 0 || withVariation == 0) return level;
        int32_t variation = 0;
        const CVanGame* game = Game();
        if (game != nullptr)
            CRuleTables::ReadWildMageLevelChange(game->m_ruleTables.m_levelModWildMage, level - 1, WildMageLevelRoll(),
                                                 variation);
        const int16_t varied = static_cast<int16_t>(level + variation);
        // The varied level is held at or above the minimum for the spell's level. A level 10
        // caster who rolls -3 on a level 5 spell gets 9, not 7.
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
    const Spell_ability_st* ability = spell != nullptr ? spell->GetAbilityForLevel(level) : nullptr;
    // No spell, or no ability at this level, counts as out of reach.
    if (ability == nullptr) return 0;
    const int64_t range = CSpell::AbilityRange(ability);
    if (range == CSpell::RANGE_UNLIMITED) return 1;
    // Each position is turned into grid squares before subtracting, so the distance counts squares
    // crossed, not pixels.
    const int64_t dx = m_pos.x / CPathSearch::GRID_SQUARE_SIZEX - point.x / CPathSearch::GRID_SQUARE_SIZEX;
    const int64_t dy = m_pos.y / CPathSearch::GRID_SQUARE_SIZEY - point.y / CPathSearch::GRID_SQUARE_SIZEY;
    // Two squares of slack are added and squares are compared, which avoids a root. Range 5
    // reaches 49: an offset of 7 and 0 passes, 5 and 5 makes 50 and fails.
    return (range + 2) * (range + 2) >= dx * dx + dy * dy ? 1 : 0;
}

CString CGameSprite::CastingSoundName(int castingTime, uint8_t gender, uint16_t casterType, uint16_t animation) {
    static constexpr const char* NUMBERS[] = {"07", "08", "05", "02", "01", "03", "06", "04"};
    if (animation < 9 || animation > 16) return CString();
    const char* speaker = "M";
    // Short castings use S before gender is looked at.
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

void CGameSprite::ApproximateHandOffset(CPoint& out, const CPoint& point) const {
    const int32_t dx = point.x - m_pos.x;
    const int32_t dy = point.y - m_pos.y;
    const float length =
        std::sqrt(static_cast<float>(dx) * static_cast<float>(dx) + static_cast<float>(dy) * static_cast<float>(dy));
    const int32_t distance = static_cast<int32_t>(length);
    // A point this close gives no direction: the hand stays where the creature is.
    if (distance == 0) {
        out = CPoint(0, 0);
        return;
    }
    // Multiplying before dividing keeps the fraction: an offset of 30 and 40 has distance 50 and
    // gives 9 and 12.
    out = CPoint(dx * 15 / distance, dy * 15 / distance);
}
