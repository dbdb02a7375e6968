// Every creature on screen shows its tooltip at once while the player holds the highlight.
#include "app/ckorvanquorin.h"
#include "area/cgamearea.h"
#include "creature/objcreature.h"
#include "game/vangame.h"
#include "object/cgameobjectarray.h"

namespace {

// Burrowing and swimming families vanish under the surface; only a party member there keeps its
// tooltip.
constexpr uint16_t SUBMERGING_FAMILY_FIRST = 0x3000;
constexpr uint16_t SUBMERGING_FAMILY_LAST = 0x3FFF;

// The cheap map and sight tests come first. The bounds test has to precede GetTile, which is
// handed the creature's raw position and would otherwise be asked about a point off the map.
bool ShowsTooltip(CGameArea& area, const CGameSprite& creature, bool partyMember) {
    const CVisibilityMap& sight = area.m_visibility;
    const CPoint& at = creature.m_pos;
    // Negative coordinates need their own test because division rounds toward zero: x = -1 divides
    // to square 0 and would pass the width check.
    if (at.x < 0 || at.y < 0 || at.x / CVisibilityMap::SQUARE_SIZEX >= sight.m_nWidth ||
        at.y / CVisibilityMap::SQUARE_SIZEY >= sight.m_nHeight)
        return false;
    if ((sight.GetTile(at.x, at.y) & CVisibilityMap::VISIBILITY_MASK) == 0) return false;
    const CGameAnimationType* animation = creature.m_animation;
    if (animation != nullptr && animation->m_animationID >= SUBMERGING_FAMILY_FIRST &&
        animation->m_animationID <= SUBMERGING_FAMILY_LAST && animation->GetAboveGround() == 0 && !partyMember)
        return false;
    if (creature.m_baseStats.m_hitPoints <= 0 || creature.m_nVisibleCountdown <= 0) return false;
    if ((creature.m_baseStats.m_flags & CCreatureFileHeader::FLAG_NO_TOOLTIP) != 0) return false;
    // Invisibility hides a creature only from EA_CONTROLCUTOFF upward; one below that value keeps
    // its tooltip while invisible.
    if ((creature.m_generalState & CGameSprite::STATE_INVISIBLE) != 0 &&
        creature.m_liveTypeAI.m_enemyAlly >= CAIObjectType::EA_CONTROLCUTOFF)
        return false;
    int32_t viewX = 0;
    int32_t viewY = 0;
    area.m_cVantorix.GetViewPosition(viewX, viewY);
    const CRect& port = area.m_cVantorix.m_rectViewPort;
    // The far edges are excluded: with viewX 100 and a port 800 wide, x from 100 to 899 passes and
    // 900 does not.
    return at.x >= viewX && at.y >= viewY && at.x < viewX + port.Width() && at.y < viewY + port.Height();
}

} // namespace

void CVanGame::ShowCreatureTooltips(uint8_t time) {
    CGameArea* area = GetVisibleArea();
    if (area == nullptr) return;
    CList<int32_t, int32_t> found;
    area->GetAllTypeInArea(CAIObjectType::ANYONE, found, 0);
    POSITION position = found.GetHeadPosition();
    while (position != nullptr) {
        // GetNext advances the position before any of the checks below, so a continue moves on to
        // the next creature instead of looping on the same one.
        const int32_t id = found.GetNext(position);
        CGameObject* object = nullptr;
        if (CGameObjectArray::GetShare(id, &object) != CGameObjectArray::SUCCESS) continue;
        if (object->GetObjectType() != CGameObject::TYPE_SPRITE) continue;
        CGameSprite* creature = static_cast<CGameSprite*>(object);
        if (!ShowsTooltip(*area, *creature, GetCharacterPortraitNum(id) != -1)) continue;
        // The cursor keeps the last creature's text, as if the pointer had rested on each in turn.
        creature->SetCharacterToolTip();
        // This value stands for no string reference; if it is still there after the call, the
        // table is not consulted.
        uint32_t reference = 0xFFFFFFFF;
        CString text;
        creature->GetCharacterToolTip(reference, text);
        CString shown;
        if (reference != 0xFFFFFFFF && g_pKorvanQuorin != nullptr) {
            STR_RES entry;
            if (g_pKorvanQuorin->m_cTlkTable.Fetch(reference, entry, 0)) shown = entry.szText;
        }
        // With "Guard" from the table and "Hurt" in text the result is two lines; when either is
        // empty, the other stands alone without a line break.
        if (shown.IsEmpty())
            shown = text;
        else if (!text.IsEmpty())
            shown += "\n" + text;
        if (!shown.IsEmpty()) creature->FloatingText(shown, time, time);
    }
}
