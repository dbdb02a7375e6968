#include <memory>

#include "app/ckorvanengine.h"
#include "app/ckorvanquorin.h"
#include "creature/citem.h"
#include "creature/objcreature.h"
#include "effect/cgameeffect.h"
#include "game/vangame.h"

namespace {

constexpr uint16_t ITEM_TYPE_SCROLL = 11;
// The scroll ability that writes the spell into the book, and its learning effect.
constexpr int SCROLL_LEARN_ABILITY = 1;
constexpr int SCROLL_LEARN_EFFECT = 0;

// The party member the active screen shows; the first one when no screen picks one.
int16_t SelectedCharacter() {
    CKorvanEngine* screen =
        g_pKorvanQuorin != nullptr ? dynamic_cast<CKorvanEngine*>(g_pKorvanQuorin->GetActiveEngine()) : nullptr;
    return static_cast<int16_t>(screen != nullptr ? screen->GetSelectedCharacter(0) : 0);
}

} // namespace

CResRef CVanGame::GetItemTint(const CItem* item) const {
    if (item == nullptr || !item->GetResRef().IsValid()) return CResRef();
    if ((item->m_flags & CItem::FLAG_IDENTIFIED) == 0) return CResRef("STORTIN2");
    const int16_t member = SelectedCharacter();
    // Without a party member to judge by (no party yet) no usability tint is drawn.
    CGameSprite* creature = member >= 0 && member < m_nCharacters && member < MAX_PARTY
                                ? CGameSprite::FindByHandle(m_characterPortraits[member])
                                : nullptr;
    if (creature == nullptr) return CResRef();
    uint32_t reason = 0xFFFFFFFF;
    if (CheckItemUsable(member, const_cast<CItem*>(item), reason, 0) == 0) return CResRef("STORTINT");
    if (item->GetItemType() == ITEM_TYPE_SCROLL && m_options.m_bShowLearnableSpells == 1) {
        const std::unique_ptr<CGameEffect> learn(
            item->GetAbilityEffect(SCROLL_LEARN_ABILITY, SCROLL_LEARN_EFFECT, creature));
        if (creature->CanWriteSpellScroll(learn.get()) != 0) return CResRef("STORTIN3");
    }
    return CResRef();
}
