// The allies list and the summons counted over it.
#include "animation/objanimation.h"
#include "creature/objcreature.h"
#include "game/vangame.h"

namespace {

// The animation in place comes before the base statistics, which serve only a creature with no
// animation.
uint16_t AnimationId(const CGameSprite& creature) {
    const CGameAnimationType* type = creature.m_animation;
    return type != nullptr ? type->m_animationID : static_cast<uint16_t>(creature.m_baseStats.m_animationType);
}

} // namespace

// An id can be in only one place: party members, familiars and ids already listed are refused with
// 0. The id is listed even if no creature is found for it; only the sorting of spells is then
// skipped.
int CVanGame::AddCharacterToAllies(int32_t id) {
    if (id == -1 || GetCharacterPortraitNum(id) != -1 || m_allies.Find(id) != nullptr ||
        m_lstFamiliars.Find(id) != nullptr)
        return 0;
    m_allies.AddTail(id);
    if (CGameSprite* creature = CGameSprite::FindByHandle(id)) creature->SortMemorizedSpells();
    return 1;
}

int CVanGame::GetNumSummoned() const {
    int count = 0;
    for (POSITION pos = m_allies.GetHeadPosition(); pos != nullptr;) {
        const CGameSprite* ally = CGameSprite::FindByHandle(m_allies.GetNext(pos));
        // Ids with no creature behind them, and allies in no area, stay listed but are not
        // counted.
        if (ally == nullptr || ally->m_pArea == nullptr) continue;
        const uint8_t gender = ally->m_typeAI.m_gender;
        if (gender == GENDER_SUMMONED || gender == GENDER_SUMMONED_DEMON) ++count;
    }
    return count;
}

int CVanGame::GetNumSummonedDiva() const {
    int count = 0;
    for (POSITION pos = m_allies.GetHeadPosition(); pos != nullptr;) {
        const CGameSprite* ally = CGameSprite::FindByHandle(m_allies.GetNext(pos));
        // Unlike GetNumSummoned, this has no test for an area. Gender and animation must both
        // match.
        if (ally == nullptr || ally->m_typeAI.m_gender != CAIObjectType::SEX_BOTH) continue;
        const uint16_t animation = AnimationId(*ally);
        if (animation == ANIMATION_CELESTIAL_GOOD || animation == ANIMATION_CELESTIAL_EVIL) ++count;
    }
    return count;
}
