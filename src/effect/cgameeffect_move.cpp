// The effects that move a creature within its area or to another one, the do-not-jump statistic,
// the changes of static animations and the wish.
#include "effect/cgameeffect_move.h"

#include <cstdio>
#include <cstdlib>

#include <SDL.h>

#include "app/ckorvanquorin.h"
#include "area/cgamearea.h"
#include "area/cgamestatic.h"
#include "core/QuDimm.h"
#include "creature/objcreature.h"
#include "effect/cgameeffect_persistent.h"
#include "fx/cprojectile.h"
#include "game/vangame.h"
#include "net/cmessageareaobject.h"
#include "net/cmessagecreature.h"
#include "object/cgameobjectarray.h"
#include "script/caiobjecttype.h"

namespace {

int32_t Draw() { return rand() & 0x7FFF; }

// The jump every move of this family makes: announced, the path dropped, onto the nearest open
// cell unless the creature's do-not-jump statistic is set.
void Jump(CGameSprite& creature, const CPoint& point) { creature.JumpToPoint(point, 1, 0, 0, 0); }

// The creature the source handle names, when it is another creature of the same area than the
// one the effect is on. A source that is no creature (a door, a trap) is not moved: the modes
// that move the source move creatures only.
CGameSprite* MovableSource(const CGameEffect& effect, const CGameSprite& creature) {
    if (effect.m_sourceId == -1 || effect.m_sourceId == creature.m_id) return nullptr;
    CGameSprite* source = CGameSprite::FindByHandle(effect.m_sourceId);
    if (source == nullptr || source->m_pArea != creature.m_pArea) return nullptr;
    return source;
}

} // namespace

CGameEffect* CGameEffectTeleport::Copy() { return CopyAs<CGameEffectTeleport>(0); }
CGameEffect* CGameEffectSetDoNotJump::Copy() { return CopyAs<CGameEffectSetDoNotJump>(0); }
CGameEffect* CGameEffectJumpToArea::Copy() { return CopyAs<CGameEffectJumpToArea>(0); }
CGameEffect* CGameEffectRandomTeleport::Copy() { return CopyAs<CGameEffectRandomTeleport>(0); }
CGameEffect* CGameEffectRandomPhase::Copy() { return CopyAs<CGameEffectRandomPhase>(0); }
CGameEffect* CGameEffectWish::Copy() { return CopyAs<CGameEffectWish>(0); }
CGameEffect* CGameEffectChangeStatic::Copy() { return CopyAs<CGameEffectChangeStatic>(0); }

int CGameEffectTeleport::ApplyEffect(CGameSprite* creature) {
    // A creature in no area has nowhere to be put yet: the effect waits for it to enter one.
    if (creature == nullptr || creature->m_pArea == nullptr) return 1;
    switch (m_param2) {
    case MODE_SOURCE_TO_CREATURE:
        if (CGameSprite* source = MovableSource(*this, *creature)) Jump(*source, creature->m_pos);
        break;
    case MODE_TO_DESTINATION:
        Jump(*creature, creature->m_destination);
        break;
    case MODE_SWAP:
        if (CGameSprite* source = MovableSource(*this, *creature)) {
            const CPoint from = creature->m_pos;
            Jump(*creature, m_sourcePoint);
            Jump(*source, from);
        }
        break;
    default:
        Jump(*creature, m_targetPoint);
        break;
    }
    m_done = 1;
    return 1;
}

int CGameEffectSetDoNotJump::ApplyEffect(CGameSprite* creature) {
    if (creature == nullptr) return 1;
    creature->m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_DONOTJUMP, m_param2);
    return 1;
}

int CGameEffectJumpToArea::ApplyEffect(CGameSprite* creature) {
    if (creature == nullptr) return 1;
    // The name finds an area file: one that could not stand as a file name goes nowhere.
    if (!dimmIsSafeResourceName(m_resource.GetResRefStr())) {
        SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "Jump to area refused the area name \"%s\"",
                     static_cast<const char*>(m_resource.GetResRefStr()));
        m_done = 1;
        return 1;
    }
    // The source point is the arrival point in the named area; the target point is where the
    // creature set out from, which a timed move keeps.
    creature->JumpToArea(m_resource.GetResRefStr(), m_sourcePoint, static_cast<int16_t>(m_param2),
                         static_cast<int16_t>(m_param1), 0, m_targetPoint);
    // A creature still on its way (a delay, an area not loaded) has its jump tried again on the
    // next application, where a creature in no area is refused and stays in its move list.
    if (creature->m_pArea != nullptr && creature->m_pArea->m_resRef == m_resource) m_done = 1;
    return 1;
}

int32_t CGameEffectRandomTeleport::Offset(int32_t draw, int32_t spread) {
    return static_cast<int32_t>(((static_cast<int64_t>(draw & 0x7FFF) * 2 * spread) >> 15) - spread);
}

int CGameEffectRandomTeleport::ApplyEffect(CGameSprite* creature) {
    if (creature == nullptr || creature->m_pArea == nullptr) return 1;
    const auto candidate = [this]() {
        const int32_t dx = Offset(Draw(), m_param1);
        const int32_t dy = Offset(Draw(), m_param1);
        return CPoint(static_cast<int32_t>(static_cast<int64_t>(m_targetPoint.x) + dx),
                      static_cast<int32_t>(static_cast<int64_t>(m_targetPoint.y) + dy));
    };
    if (!creature->IsPartyMember()) {
        Jump(*creature, candidate());
    } else {
        // The party is not sent through walls: only a point it could walk to in a line will do.
        for (int attempt = 0; attempt < MAX_PARTY_TRIES; ++attempt) {
            const CPoint point = candidate();
            if (creature->m_pArea->CheckWalkable(creature->m_pos, point, creature->GetVisibleTerrainTable(),
                                                 creature->GetPersonalSpace(), 0) != 0) {
                Jump(*creature, point);
                break;
            }
        }
    }
    m_done = 1;
    return 1;
}

int32_t CGameEffectRandomPhase::PickIndex(int32_t count, int32_t draw) {
    if (count <= 1) return 0;
    return static_cast<int32_t>(((static_cast<int64_t>(count) - 1) * (draw & 0x7FFF)) >> 15) + 1;
}

int CGameEffectRandomPhase::ApplyEffect(CGameSprite* creature) {
    if (creature == nullptr) return 1;
    CGameArea* area = creature->m_pArea;
    if (area == nullptr || creature->IsDead()) {
        m_done = 1;
        return 1;
    }
    const CAIObjectType enemies = creature->GetAIType()->GetEnemyOf();
    CList<int32_t, int32_t> found;
    if (POSITION place = creature->GetVertListPos(); place != nullptr)
        area->GetAllInRange(place, creature->m_pos, enemies, creature->GetVisualRange(),
                            creature->GetVisibleTerrainTable(), found, 1, 0);
    else
        area->GetAllInRange(creature->m_pos, enemies, creature->GetVisualRange(), creature->GetVisibleTerrainTable(),
                            found, 1, 0);
    m_done = 1;
    if (found.IsEmpty()) return 1;
    const int32_t count = static_cast<int32_t>(found.GetCount());
    const int32_t index = count == 1 ? 0 : PickIndex(count, Draw());
    POSITION pos = found.FindIndex(index);
    CGameObject* enemy = nullptr;
    if (pos == nullptr || CGameObjectArray::GetShare(found.GetAt(pos), &enemy, false) != 0 || enemy == nullptr) {
        // The enemy went between the search and the look-up: the next application tries again.
        m_done = 0;
        return 1;
    }
    Jump(*creature, enemy->m_pos);
    Item_effect_st block;
    ClearItemEffect(&block, CGameEffectSingleColorPulseAll::OPCODE);
    PutItemEffectWord(&block, ITEM_EFFECT_PARAM1, PULSE_COLOR);
    PutItemEffectWord(&block, ITEM_EFFECT_PARAM2, PULSE_PERIOD);
    if (CGameEffect* pulse = DecodeEffect(&block, CPoint(-1, -1), -1, CPoint(-1, -1), -1)) {
        pulse->m_sourcePoint = creature->m_pos;
        pulse->m_sourceId = creature->m_id;
        pulse->m_targetId = -1;
        pulse->m_targetPoint = m_targetPoint;
        creature->AddEffect(pulse, CGameAIBase::EFFECT_LIST_TIMED, 0, 1);
    }
    return 1;
}

void CGameEffectWish::WisdomRange(int index, int32_t& least, int32_t& greatest) {
    switch (index + 1) {
    case 1:
    case 2:
    case 3:
    case 4:
    case 6:
        least = 10;
        greatest = 25;
        return;
    case 8:
    case 15:
        least = 15;
        greatest = 25;
        return;
    case 18:
    case 20:
    case 21:
        least = 0;
        greatest = 17;
        return;
    case 19:
    case 22:
    case 23:
    case 24:
        least = 0;
        greatest = 9;
        return;
    default:
        least = 0;
        greatest = 25;
        return;
    }
}

CResRef CGameEffectWish::Spell(int index) {
    char name[16];
    std::snprintf(name, sizeof(name), "SPWISH%02d", (index % ENTRIES + ENTRIES) % ENTRIES + 1);
    return CResRef(name);
}

int CGameEffectWish::ApplyEffect(CGameSprite* creature) {
    if (creature == nullptr) return 1;
    m_done = 1;
    const int32_t wisdom = creature->GetActiveStats().GetAtOffset(CDerivedStats::OFFSET_WIS);
    // A wisdom that no entry holds would draw for ever; after MAX_DRAWS the wish grants nothing.
    for (int draws = 0; draws < MAX_DRAWS; ++draws) {
        const int index = static_cast<int>((static_cast<int64_t>(Draw()) * ENTRIES) >> 15);
        int32_t least = 0;
        int32_t greatest = 0;
        WisdomRange(index, least, greatest);
        if (wisdom < least || wisdom > greatest) continue;
        creature->FireSpell(Spell(index), creature, 0, 0xFFFFFFFF, nullptr, 1, 0);
        return 1;
    }
    return 1;
}

uint16_t CGameEffectChangeStatic::NewSequence(uint16_t sequence, uint16_t operation, uint16_t value) {
    switch (operation) {
    case 0:
        return value;
    case 1:
        return static_cast<uint16_t>(value & sequence);
    case 2:
        return static_cast<uint16_t>(value | sequence);
    case 3:
        return static_cast<uint16_t>(value ^ sequence);
    case 4:
        return static_cast<uint16_t>(sequence & ~value);
    default:
        return sequence;
    }
}

int CGameEffectChangeStatic::ApplyEffect(CGameSprite* creature) {
    if (creature == nullptr || creature->m_pArea == nullptr) return 1;
    CGameArea* area = creature->m_pArea;
    CList<int32_t, int32_t> found;
    area->GetAllInRange(m_targetPoint, CAIObjectType::NOT_SPRITE, static_cast<int16_t>(m_special),
                        creature->GetTerrainTable(), found, 0, 1);
    const CString prefix = m_resource.GetResRefStr();
    const auto operation = static_cast<uint16_t>(m_param1 & 0xFFFF);
    const auto value = static_cast<uint16_t>(static_cast<uint32_t>(m_param1) >> 16);
    const auto projectile = static_cast<uint16_t>(m_param2 & 0xFFFF);
    for (POSITION pos = found.GetHeadPosition(); pos != nullptr;) {
        CGameObject* object = nullptr;
        if (CGameObjectArray::GetShare(found.GetNext(pos), &object, false) != 0 || object == nullptr) continue;
        if (object->GetObjectType() != CGameObject::TYPE_STATIC) continue;
        auto* animation = static_cast<CGameStatic*>(object);
        const CString& name = animation->m_typeAI.m_name;
        if (name.GetLength() < prefix.GetLength() || name.Left(prefix.GetLength()).CompareNoCase(prefix) != 0) continue;
        CProjectile* shot = CProjectile::DecodeProjectile(projectile, creature);
        CGameAIBase::Post(new CMessageFireProjectile(shot->m_projectileType, animation->m_id, animation->m_pos,
                                                     PROJECTILE_HEIGHT, creature->m_id, animation->m_id));
        shot->Fire(area, creature->m_id, animation->m_id, animation->m_pos, PROJECTILE_HEIGHT, 0);
        const uint16_t sequence = animation->m_header.m_sequence;
        const uint16_t changed = NewSequence(sequence, operation, value);
        if (changed != sequence)
            CGameAIBase::Post(new CMessageStaticSequence(changed, creature->m_id, animation->m_id));
    }
    m_done = 1;
    return 1;
}
