// A creature's skill with weapons: the rank an item gives it (the older weapon categories or the
// proficiency statistics), and the two levels of each proficiency statistic, which live in the
// first parameter of the creature's permanent proficiency effects.
#include <algorithm>

#include "app/ckorvanquorin.h"
#include "creature/citem.h"
#include "creature/objcreature.h"
#include "effect/cgameeffect_combat.h"
#include "game/vangame.h"
#include "net/cmessagecreature.h"

namespace {

constexpr int FIRST_PROFICIENCY = CDerivedStats::OFFSET_PROFICIENCYBASTARDSWORD;
constexpr int LAST_PROFICIENCY = CDerivedStats::OFFSET_EXTRAPROFICIENCY20;
// A statistic packs two levels: bits 0 to 2 are the active one and bits 3 to 5 the inactive one.
// The value 26 is binary 011010, that is active 2 and inactive 3.
constexpr int32_t ACTIVE_BITS = 0x7;
constexpr int32_t INACTIVE_BITS = 0x38;

bool IsProficiencyStat(int id) { return id >= FIRST_PROFICIENCY && id <= LAST_PROFICIENCY; }

// The category an item type trains, -1 for none, or CATEGORY_ANY for the type that gives at
// least rank 1 whatever the ranks.
constexpr int CATEGORY_NONE = -1;
// Negative like CATEGORY_NONE, so the test for category >= 0 keeps both away from the rank array.
constexpr int CATEGORY_RANK_ONE = -2;
int CategoryOfType(uint16_t type) {
    switch (type) {
    case 15:
        return CGameSprite::PROFICIENCIES_BOW;
    case 16:
    case 19:
        return CGameSprite::PROFICIENCIES_SMALL_SWORD;
    case 17:
    case 21:
    case 26:
        return CGameSprite::PROFICIENCIES_BLUNT;
    case 18:
    case 24:
    case 27:
        return CGameSprite::PROFICIENCIES_MISSILE;
    case 20:
        return CGameSprite::PROFICIENCIES_LARGE_SWORD;
    case 22:
    case 23:
        return CGameSprite::PROFICIENCIES_SPIKED;
    case 25:
        return CGameSprite::PROFICIENCIES_AXE;
    case 28:
        return CATEGORY_RANK_ONE;
    case 29:
    case 30:
        return CGameSprite::PROFICIENCIES_SPEAR;
    default:
        return CATEGORY_NONE;
    }
}

// A new permanent proficiency effect of the stat with the packed value.
CGameEffect* NewProficiencyEffect(int proficiency, int32_t value) {
    auto* effect = new CGameEffectProficiency();
    effect->m_opcode = CGameSprite::OPCODE_PROFICIENCY;
    effect->m_timing = CGameEffect::EFFECTTYPE_MORETHANPERMANENT;
    effect->m_param1 = value;
    // The second parameter says which statistic the effect belongs to, and the first holds both
    // packed levels.
    effect->m_param2 = proficiency;
    return effect;
}

} // namespace

// Finds a rank from the item's type first, then weighs it against the proficiency statistic the
// item names, if it names one.
int16_t CGameSprite::Proficiencies(CItem* item) {
    if (item == nullptr) return 0;
    const uint16_t type = item->GetItemType();
    const int category = CategoryOfType(type);
    int32_t rank = 0;
    if (category == CATEGORY_RANK_ONE)
        rank = 1;
    else if (category >= 0)
        rank = m_baseStats.m_proficiencies[category];
    const auto fallback = [&]() -> int16_t {
        if (rank == 0) return 0;
        CVanGame* game = Game();
        const bool member = game != nullptr && game->GetCharacterPortraitNum(m_id) != -1;
        return member ? static_cast<int16_t>(rank) : 0;
    };
    const uint8_t proficiency = item->GetProficiencyType();
    if (IsProficiencyStat(proficiency)) {
        const int32_t level = GetActiveProficiency(proficiency);
        // The better of the two systems counts: rank 2 with level 3 gives 3.
        if (rank > 0) return static_cast<int16_t>(std::max(rank, level));
        if (level != 0) return static_cast<int16_t>(level);
        return fallback();
    }
    // An item that names no proficiency gives at least 1, except for types 5, 14 and 31, which can
    // come out at 0.
    if (proficiency == 0 && type != 5 && type != 14 && type != 31) return static_cast<int16_t>(rank > 0 ? rank : 1);
    if (rank > 0) return static_cast<int16_t>(rank);
    return fallback();
}

// Accepts both kinds of id: a statistic gives its active level, 0 to 7, and an older category
// gives the base rank. Anything else gives -1, which is distinct from an untrained 0.
int32_t CGameSprite::GetActiveProficiency(int proficiency) const {
    if (IsProficiencyStat(proficiency))
        return GetActiveStats().GetAtOffset(static_cast<short>(proficiency)) & ACTIVE_BITS;
    if (proficiency >= PROFICIENCIES_LARGE_SWORD && proficiency <= PROFICIENCIES_MISSILE)
        return m_baseStats.m_proficiencies[proficiency];
    return -1;
}

int32_t CGameSprite::GetInactiveProficiency(int proficiency) const {
    if (!IsProficiencyStat(proficiency)) return -1;
    return (GetActiveStats().GetAtOffset(static_cast<short>(proficiency)) & INACTIVE_BITS) >> 3;
}

// Changes the effects that already exist for this statistic and creates one only if there were
// none. The value is the whole packed statistic, so callers must merge in the level they do not
// mean to change.
void CGameSprite::SetProficiencyValue(int proficiency, int32_t value, int immediate, bool addWhenMissing,
                                      bool sendWhenMissing) {
    const bool existed =
        m_timedEffects.ModifyAllOfType(OPCODE_PROFICIENCY, value, 0, static_cast<uint32_t>(proficiency), 1, 1);
    if (existed) {
        if (immediate != 0) {
            // The list is processed at once so that the statistic already shows the new value when
            // the caller reads it again, as the swap below does.
            m_bEffectsChanged = 1;
            ProcessEffectList(1);
        }
        return;
    }
    if (!addWhenMissing) return;
    CGameEffect* effect = NewProficiencyEffect(proficiency, value);
    // A new effect is either added directly on this machine or posted as a message, which needs
    // the creature as source and target.
    if (!sendWhenMissing) {
        AddEffect(effect, EFFECT_LIST_TIMED, 0, 1);
        return;
    }
    effect->m_sourceId = m_id;
    effect->m_targetId = m_id;
    Post(new CMessageAddEffect(effect, CMessage::SEND, 0, m_id, m_id));
}

void CGameSprite::SetActiveProficiency(int proficiency, int level, int immediate) {
    if (!IsProficiencyStat(proficiency)) return;
    const int32_t current = GetActiveStats().GetAtOffset(static_cast<short>(proficiency));
    // Only the low three bits are replaced: level 5 on a current 26 gives 5 + 24 = 29, so the
    // inactive level stays 3. Higher levels are cut to three bits.
    const int32_t value = (level & ACTIVE_BITS) | (current & ~ACTIVE_BITS);
    // A level of 0 never creates an effect, since a missing one already stands for untrained.
    SetProficiencyValue(proficiency, value, immediate, level != 0, immediate == 0);
}

void CGameSprite::SetInactiveProficiency(int proficiency, int level, int immediate) {
    if (!IsProficiencyStat(proficiency)) return;
    const int32_t current = GetActiveStats().GetAtOffset(static_cast<short>(proficiency));
    // Level 1 on a current 26 gives 8 + 2 = 10, which leaves the active level at 2.
    const int32_t value = ((level * 8) & INACTIVE_BITS) | (current & ~INACTIVE_BITS);
    SetProficiencyValue(proficiency, value, immediate, level != 0, immediate == 0);
}

void CGameSprite::CombineActiveInactiveProficiency(int proficiency) {
    if (!IsProficiencyStat(proficiency)) return;
    const int32_t current = GetActiveStats().GetAtOffset(static_cast<short>(proficiency));
    // From 26 the levels are 2 and 3, so the best is 3. The new value is 3, with the inactive bits
    // cleared.
    const int32_t best = std::max(current & ACTIVE_BITS, (current & INACTIVE_BITS) >> 3);
    const int32_t value = best | (current & ~(ACTIVE_BITS | INACTIVE_BITS));
    SetProficiencyValue(proficiency, value, 0, best != 0, true);
}

void CGameSprite::CombineAllActiveInactiveProficiencies() {
    for (int proficiency = FIRST_PROFICIENCY; proficiency <= LAST_PROFICIENCY; ++proficiency)
        CombineActiveInactiveProficiency(proficiency);
}

void CGameSprite::SwapActiveInactiveProficiency(int proficiency) {
    if (!IsProficiencyStat(proficiency)) return;
    // Kept for both halves, because the first write overwrites the active level that the second
    // has to store. Starting at 26, the first write gives 27 and the second 19: active 3, inactive
    // 2.
    const int32_t before = GetActiveStats().GetAtOffset(static_cast<short>(proficiency));
    const int32_t first = (before & ~ACTIVE_BITS) | ((before >> 3) & ACTIVE_BITS);
    SetProficiencyValue(proficiency, first, 1, ((before >> 3) & ACTIVE_BITS) != 0, false);
    // Read again so that the second write builds on the result of the first, which is why both are
    // made with immediate processing.
    const int32_t now = GetActiveStats().GetAtOffset(static_cast<short>(proficiency));
    const int32_t second = (now & ~INACTIVE_BITS) | ((before & ACTIVE_BITS) * 8);
    SetProficiencyValue(proficiency, second, 1, (before & ACTIVE_BITS) != 0, false);
}

void CGameSprite::SwapAllActiveInactiveProficiencies() {
    for (int proficiency = FIRST_PROFICIENCY; proficiency <= LAST_PROFICIENCY; ++proficiency)
        SwapActiveInactiveProficiency(proficiency);
}
