// What a creature does for the spell actions: facing, sequences and the surged cast.
#include <cstdlib>

#include "creature/citem.h"
#include "creature/cspell.h"
#include "creature/objcreature.h"
#include "object/cwildsurge.h"

int16_t CGameSprite::GetDirection(const CPoint& from, const CPoint& to) {
    const int dx = std::abs(to.x - from.x);
    const int dy = std::abs(to.y - from.y);
    if (to.x == from.x) {
        if (to.y > from.y) return 0;
        if (to.y < from.y) return 8;
        return 0;
    }
    const bool west = to.x < from.x;
    const bool south = to.y >= from.y;
    // The sectors, most horizontal first; a point on a boundary takes the earlier sector.
    int sector;
    if (6 * dx >= 27 * dy)
        sector = 0;
    else if (16 * dx >= 27 * dy)
        sector = 1;
    else if (38 * dx >= 24 * dy)
        sector = 2;
    else if (38 * dx >= 7 * dy)
        sector = 3;
    else
        sector = 4;
    static constexpr int16_t WEST_SOUTH[] = {4, 3, 2, 1, 0};
    static constexpr int16_t WEST_NORTH[] = {4, 5, 6, 7, 8};
    static constexpr int16_t EAST_SOUTH[] = {12, 13, 14, 15, 0};
    static constexpr int16_t EAST_NORTH[] = {12, 11, 10, 9, 8};
    if (west) return south ? WEST_SOUTH[sector] : WEST_NORTH[sector];
    return south ? EAST_SOUTH[sector] : EAST_NORTH[sector];
}

int16_t CGameSprite::GetDirection(const CPoint& to) const {
    const CPoint from(m_pos.x, (4 * m_pos.y) / 3);
    const CPoint scaled(to.x, (4 * to.y) / 3);
    if (from.x == scaled.x && from.y == scaled.y) return to == m_pos ? m_nNewDirection : 0;
    return GetDirection(from, scaled);
}

void CGameSprite::SetSequence(int16_t sequence) {
    m_nSequence = sequence;
    if (m_animation != nullptr) m_animation->SetSequence(sequence);
}

void CGameSprite::WildSpell(CSpell* spell, CGameAIBase* target, const CPoint& point, int surgeModifier) {
    if (spell == nullptr) return;
    FeedBack(FEEDBACK_WILDSURGE_TEXT, surgeModifier, 0, 0, 0xFFFFFFFF, 0, CString());
    CWildSurge surge;
    if (target != nullptr)
        FireSpell(spell->GetResRef(), target, 0, 0xFFFFFFFF, &surge, 1, 1);
    else
        FireSpellPoint(spell->GetResRef(), point, 0, 0xFFFFFFFF, &surge, 1, 1);
}

namespace {

// The slots whose items are in use: the worn slots and the selected weapon.
template <class F> void ForEachItemInUse(CGameSpriteEquipment& equipment, F apply) {
    for (int16_t slot = CGameSpriteEquipment::SLOT_AMULET; slot <= CGameSpriteEquipment::SLOT_SHIELD; ++slot)
        if (equipment.m_items[slot] != nullptr) apply(slot, *equipment.m_items[slot]);
    const int16_t weapon = equipment.m_selectedWeapon;
    if (weapon > CGameSpriteEquipment::SLOT_SHIELD && weapon < CGameSpriteEquipment::SLOTS &&
        equipment.m_items[weapon] != nullptr)
        apply(weapon, *equipment.m_items[weapon]);
}

} // namespace

void CGameSprite::UnequipAll(int) {
    ForEachItemInUse(m_equipment, [this](int16_t slot, CItem& item) { item.Unequip(*this, slot, 0, 0); });
}

void CGameSprite::EquipAll(int) {
    ForEachItemInUse(m_equipment, [this](int16_t slot, CItem& item) { item.Equip(*this, slot, 0); });
}

void CGameSprite::Equip(int16_t slot, int) {
    if (slot < 0 || slot >= CGameSpriteEquipment::SLOTS || m_equipment.m_items[slot] == nullptr) return;
    m_equipment.m_items[slot]->Equip(*this, slot, 0);
}

void CGameSprite::Unequip(int16_t slot, int) {
    if (slot < 0 || slot >= CGameSpriteEquipment::SLOTS || m_equipment.m_items[slot] == nullptr) return;
    m_equipment.m_items[slot]->Unequip(*this, slot, 0, 0);
}
