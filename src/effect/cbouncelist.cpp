/*
 * Effects that a creature refused are gathered into projectiles here and later sent back to their
 * casters. Add hands the copy to a queued projectile, drops it or opens a new entry, and frees the
 * copy on the paths that do not store it. Process empties the queue from the front: it finds the
 * caster through the handle kept in the projectile, shows the text, lowers the counters, fires the
 * projectile and gives the spell slot back. Until it is fired, the projectile belongs to whoever
 * holds the entry, so a path that drops an entry has to delete it.
 */
#include "effect/cbouncelist.h"

#include "app/ckorvanquorin.h"
#include "creature/objcreature.h"
#include "effect/cgameeffect.h"
#include "fx/cprojectile.h"
#include "fx/cvisualeffect.h"
#include "net/cmessagecreature.h"
#include "object/cgameobjectarray.h"

namespace {

// The animation played once over a creature that sent something back.
constexpr const char* BOUNCE_ANIMATION = "SPSTURNI";

} // namespace

void CBounceList::Add(CGameEffect* copy, int32_t amount, uint32_t counterOpcode, CGameObject* owner, int32_t absorbed,
                      uint32_t string, int32_t feedbackOnly, int32_t rememorize) {
    if (copy == nullptr) return;
    if (owner == nullptr) {
        delete copy;
        return;
    }
    // The caster's handle is saved before the stamp below overwrites it: the match in the loop and
    // the lookup in Process both need the first caster, not owner.
    const int32_t firstSource = copy->m_sourceId;
    copy->m_sourcePoint = owner->m_pos;
    copy->m_sourceId = owner->m_id;
    copy->m_targetId = owner->m_id;
    // The first entry that passes either test decides. If an entry for caster 10 with text 5 comes
    // first, a copy from caster 20 with text 5 is dropped there, even when a later entry holds a
    // projectile for caster 20.
    for (CBounceEntry& entry : m_entries) {
        if (entry.m_projectile != nullptr && entry.m_projectile->m_projectileType == copy->m_projectile &&
            entry.m_projectile->m_sourceId == firstSource) {
            entry.m_projectile->AddEffect(copy);
            return;
        }
        if (entry.m_string == string) {
            delete copy;
            return;
        }
    }
    CBounceEntry entry;
    entry.m_amount = amount;
    entry.m_counterOpcode = counterOpcode;
    entry.m_absorbed = absorbed;
    entry.m_string = string;
    entry.m_feedbackOnly = feedbackOnly;
    entry.m_rememorize = rememorize;
    // The record's projectile number is a 32-bit field of any value; the projectile table is
    // numbered from one in 16 bits, so the next number is taken in unsigned arithmetic.
    const auto number = static_cast<uint16_t>(static_cast<uint32_t>(copy->m_projectile) + 1u);
    entry.m_projectile = CProjectile::DecodeProjectile(number, dynamic_cast<CGameAIBase*>(owner));
    // The effects name owner as their source while the projectile names the first caster, which is
    // how Process knows where to send it.
    if (entry.m_projectile != nullptr) {
        entry.m_projectile->m_sourceId = firstSource;
        entry.m_projectile->AddEffect(copy);
    } else {
        delete copy;
    }
    m_entries.push_back(entry);
}

void CBounceList::Process(CGameSprite* creature) {
    if (creature == nullptr) return;
    bool bounced = false;
    CPoint facing = creature->m_pos;
    // Acting on an entry may add effects to the creature, whose refusals append entries of their
    // own: each entry leaves the list before it is acted on.
    while (!m_entries.empty()) {
        CBounceEntry entry = m_entries.front();
        m_entries.erase(m_entries.begin());
        CGameObject* source = nullptr;
        if (entry.m_projectile == nullptr ||
            CGameObjectArray::GetShare(entry.m_projectile->m_sourceId, &source) != CGameObjectArray::SUCCESS ||
            source == nullptr) {
            delete entry.m_projectile;
            continue;
        }
        // The animation faces the last caster still there, whether or not its entry sent back.
        facing = source->m_pos;
        if (entry.m_string != 0xFFFFFFFF)
            creature->DisplayTextRef(creature->GetNameRef(), entry.m_string, creature->GetNameColor(), TEXT_COLOR);
        if (entry.m_feedbackOnly == 0) {
            // An amount of 3 passes -3 to both lists, as the protection may sit on either; -1 and
            // 0 leave the counters alone.
            if (entry.m_amount > 0) {
                const auto opcode = static_cast<uint16_t>(entry.m_counterOpcode);
                creature->m_equippedEffects.ModifyAllOfType(opcode, -entry.m_amount, 1, 0, 0, 0);
                creature->m_timedEffects.ModifyAllOfType(opcode, -entry.m_amount, 1, 0, 0, 0);
                creature->m_bEffectsChanged = 1;
            }
            if (entry.m_absorbed == 0) {
                CProjectile* projectile = entry.m_projectile;
                // Clearing the pointer keeps the delete at the end of this turn from freeing a
                // projectile that has been fired.
                entry.m_projectile = nullptr;
                const int32_t sourceId = projectile->m_sourceId;
                const CPoint target = source->m_pos;
                const int height = projectile->DetermineHeight(creature);
                CGameAIBase::Post(new CMessageFireProjectile(projectile->m_projectileType, sourceId, target, height,
                                                             creature->m_id, creature->m_id));
                projectile->Fire(creature->m_pArea, creature->m_id, sourceId, target, height, 0);
                bounced = true;
            }
            // This does not depend on m_absorbed: the slot can come back whether or not a
            // projectile went out.
            if (entry.m_rememorize != 0) {
                Item_effect_st block;
                CGameEffect::ClearItemEffect(&block, static_cast<uint16_t>(OPCODE_REMEMORIZE));
                CGameEffect* effect =
                    CGameEffect::DecodeEffect(&block, creature->m_pos, creature->m_id, CPoint(-1, -1), -1);
                if (effect != nullptr) {
                    effect->m_param1 = entry.m_amount;
                    effect->m_firstApplication = 1;
                    creature->AddEffect(effect, CGameAIBase::EFFECT_LIST_TIMED, 1, 1);
                }
            }
        }
        delete entry.m_projectile;
    }
    if (bounced && creature->m_pArea != nullptr) {
        CPoint at = creature->m_pos;
        CVisualEffect::Load(CString(BOUNCE_ANIMATION), creature->m_pArea, at, creature->m_id, facing, 0, 1, 0);
    }
}

void CBounceList::ClearAll() {
    // Deleting a null pointer is harmless, so an entry without a projectile needs no test. The
    // pointers dangle until the clear that follows.
    for (CBounceEntry& entry : m_entries)
        delete entry.m_projectile;
    m_entries.clear();
}
