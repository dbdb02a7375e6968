/*
 * Stored spells are matched, cast and used up here. The four entry points (Process,
 * ProcessTrigger, TriggerSequencer, TriggerSequencerPoint) share one pattern: a cheap test whether
 * anything can match, a snapshot of the list, then for each snapshot entry a check with Find that
 * it is still live, the cast, and Consume for a use-once entry. A cast may change the live list,
 * so indexes into it are looked up again after one, and objects are carried as handles. Fire and
 * FirePoint return false only when the nesting limit refuses them, and the entry then stays for
 * another try.
 */
#include "effect/ccontingencylist.h"

#include <algorithm>

#include "app/ckorvanquorin.h"
#include "creature/objcreature.h"
#include "effect/cgameeffectnesting.h"
#include "game/vangame.h"
#include "net/cmessagetext.h"
#include "object/cgameobjectarray.h"

CContingency::CContingency() : m_trigger(CAITrigger::NO_TRIGGER, 0), m_target(0, 0, 0, 0, 0, 0, 0, -1) {}

CContingency::CContingency(const CContingency& other) : CContingency() { *this = other; }

// The copy constructor comes through here as well, so a new field has to be added to this list or
// snapshots will hold its default value.
CContingency& CContingency::operator=(const CContingency& other) {
    if (this == &other) return *this;
    m_trigger = other.m_trigger;
    m_spell1 = other.m_spell1;
    m_spell2 = other.m_spell2;
    m_spell3 = other.m_spell3;
    m_target.Set(other.m_target);
    m_flags = other.m_flags;
    m_ownerEffect = other.m_ownerEffect;
    m_targetText = other.m_targetText;
    m_conditionText = other.m_conditionText;
    m_lastMatchTime = other.m_lastMatchTime;
    return *this;
}

CContingencyList& CContingencyList::operator=(const CContingencyList& other) {
    // Without this test, ClearAll would empty the very list that is about to be copied.
    if (this == &other) return *this;
    ClearAll();
    for (const std::unique_ptr<CContingency>& entry : other.m_entries)
        AddTail(*entry);
    return *this;
}

void CContingencyList::RemoveAt(size_t index) {
    // Find answers GetCount() when there is no match, and this test turns that into no removal, so
    // callers can pass its result straight in.
    if (index < m_entries.size()) m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(index));
}

namespace {

// Whether the live entry is the one the snapshot's entry was copied from: everything the entry
// was made with, but not the tick it last reacted in, which only the live entry keeps.
bool SameEntry(const CContingency& a, const CContingency& b) {
    // Two entries alike in all these fields cannot be told apart; Find then gives the first of
    // them. A new field that sets entries apart belongs here too.
    return a.m_trigger.m_triggerId == b.m_trigger.m_triggerId && a.m_trigger.m_int1 == b.m_trigger.m_int1 &&
           a.m_spell1 == b.m_spell1 && a.m_spell2 == b.m_spell2 && a.m_spell3 == b.m_spell3 &&
           a.m_target.Equal(b.m_target) && a.m_flags == b.m_flags && a.m_targetText == b.m_targetText &&
           a.m_conditionText == b.m_conditionText && a.m_ownerEffect.Compare(b.m_ownerEffect, 1) != 0;
}

// The scriptable object of a handle, or null when the handle names none (any more).
CGameAIBase* ScriptableObject(int32_t id) {
    CGameObject* object = nullptr;
    if (CGameObjectArray::GetShare(id, &object) != 0 || object == nullptr) return nullptr;
    // The type bit is what makes the cast below valid: an object without it is treated as absent.
    if ((object->GetObjectType() & CGameObject::TYPE_AIBASE) == 0) return nullptr;
    return static_cast<CGameAIBase*>(object);
}

// Whether an entry of the list was made by an effect of that source spell.
bool MadeBy(const CContingencyList& list, const CResRef& spell) {
    for (size_t index = 0; index < list.GetCount(); ++index)
        if (list.GetAt(index).m_ownerEffect.m_sourceRes == spell) return true;
    return false;
}

} // namespace

CContingency* CContingencyList::OnList(const CAITrigger& trigger) {
    for (const std::unique_ptr<CContingency>& entry : m_entries)
        if (trigger.OfType(entry->m_trigger)) return entry.get();
    return nullptr;
}

size_t CContingencyList::Find(const CContingency& entry) const {
    for (size_t index = 0; index < m_entries.size(); ++index)
        if (SameEntry(*m_entries[index], entry)) return index;
    return m_entries.size();
}

CGameAIBase* CContingencyList::ResolveTarget(const CContingency& entry, CGameSprite* creature) {
    CAIObjectType selector;
    // Decoding changes the selector in place, so it is done on a copy. The entry keeps its
    // unresolved form, and a reusable one can find a different target the next time it fires.
    selector.Set(entry.m_target);
    selector.Decode(creature);
    CGameObject* object = creature->GetTargetShareType(selector, CGameObject::TYPE_AIBASE);
    return static_cast<CGameAIBase*>(object);
}

bool CContingencyList::Fire(const CContingency& entry, CGameSprite* creature, CGameAIBase* target) {
    // The level lasts until the function returns, so effects set off by any of the three casts
    // count as nested inside it.
    const CGameEffectNesting level("Contingency", entry.m_spell1);
    if (!level.Entered()) return false;
    int32_t casterId = creature->m_id;
    // When the maker is gone or is not scriptable, the creature casts instead.
    if ((entry.m_flags & CContingency::FLAG_SOURCE_CASTS) != 0 && ScriptableObject(entry.m_ownerEffect.m_sourceId))
        casterId = entry.m_ownerEffect.m_sourceId;
    const int32_t targetId = target->m_id;
    const bool quiet = (entry.m_flags & CContingency::FLAG_QUIET_CAST) != 0;
    const int checkRange = (entry.m_flags & CContingency::FLAG_NO_RANGE_CHECK) != 0 ? 0 : 1;
    for (const CResRef* spell : {&entry.m_spell1, &entry.m_spell2, &entry.m_spell3}) {
        // The address is compared, not the name: the first spell is passed on even when it is
        // blank, while a blank second or third is skipped. With only the first and third set, two
        // casts are made.
        if (spell != &entry.m_spell1 && !spell->IsValid()) continue;
        // A spell can take either side out of the object table; the next one is then not cast.
        CGameAIBase* caster = ScriptableObject(casterId);
        CGameAIBase* aim = ScriptableObject(targetId);
        // The result is still true after this, so a use-once entry counts as spent even if some of
        // its spells were not cast.
        if (caster == nullptr || aim == nullptr) break;
        caster->FireSpell(*spell, aim, checkRange, STRREF_OUT_OF_RANGE, nullptr, quiet ? 0 : 1, quiet ? 1 : 0);
    }
    return true;
}

bool CContingencyList::FirePoint(const CContingency& entry, CGameSprite* creature, const CPoint& point) {
    const CGameEffectNesting level("Sequencer", entry.m_spell1);
    if (!level.Entered()) return false;
    // FLAG_SOURCE_CASTS is not looked at for a point, and with no target object only the caster
    // has to be found again before each cast.
    const int32_t casterId = creature->m_id;
    const bool quiet = (entry.m_flags & CContingency::FLAG_QUIET_CAST) != 0;
    const int checkRange = (entry.m_flags & CContingency::FLAG_NO_RANGE_CHECK) != 0 ? 0 : 1;
    for (const CResRef* spell : {&entry.m_spell1, &entry.m_spell2, &entry.m_spell3}) {
        if (spell != &entry.m_spell1 && !spell->IsValid()) continue;
        CGameAIBase* caster = ScriptableObject(casterId);
        if (caster == nullptr) break;
        caster->FireSpellPoint(*spell, point, checkRange, STRREF_OUT_OF_RANGE, nullptr, quiet ? 0 : 1, quiet ? 1 : 0);
    }
    return true;
}

// The entry must not be a reference into a live list, since the removals below can destroy that
// element while it is still being read. The callers pass entries of their snapshots.
void CContingencyList::Consume(const CContingency& entry, CGameSprite* creature, bool withLine) {
    if (withLine)
        CGameAIBase::Post(new CMessageDisplayTextRef(static_cast<int32_t>(creature->GetNameRef()),
                                                     static_cast<int32_t>(STRREF_USED_UP), creature->GetNameColor(),
                                                     TEXT_COLOR, -1, 0, 0, 0, creature->m_id, creature->m_id));
    CGameEffect& owner = const_cast<CGameEffect&>(entry.m_ownerEffect);
    creature->m_equippedEffects.Remove(&owner, creature, 1);
    creature->m_timedEffects.Remove(&owner, creature, 1);
    // The search comes after the effect removals because they may have rebuilt the list and moved
    // the entry or dropped it already.
    RemoveAt(Find(entry));
    // The statistics the creature does not read now hold a copy of the entry too; left there it
    // would fire once more before the next pass rebuilds them.
    for (CDerivedStats* stats : {&creature->m_derivedStats, &creature->m_tempStats})
        for (CContingencyList* list : {&stats->m_contingencyList, &stats->m_sequencerList})
            if (list != this) list->RemoveAt(list->Find(entry));
}

bool CContingencyList::Dispel(size_t index, CGameSprite* creature) {
    if (creature == nullptr || index >= m_entries.size()) return false;
    // A copy: taking the effect off may rebuild the lists.
    CContingency entry = GetAt(index);
    creature->m_timedEffects.Remove(&entry.m_ownerEffect, creature, 1);
    creature->m_equippedEffects.Remove(&entry.m_ownerEffect, creature, 1);
    RemoveAt(Find(entry));
    for (CDerivedStats* stats : {&creature->m_derivedStats, &creature->m_tempStats})
        for (CContingencyList* list : {&stats->m_contingencyList, &stats->m_sequencerList})
            if (list != this) list->RemoveAt(list->Find(entry));
    creature->m_bEffectsChanged = 1;
    return true;
}

void CContingencyList::Process(CGameSprite* creature) {
    // Leaving before the countdown is set means that a poll due during a cut scene happens at the
    // first update after it.
    if (creature == nullptr || creature->m_nContingencyDelay > 0 || InCutScene()) return;
    // Set before the search below, so a creature without status entries is also looked at only
    // once per interval.
    creature->m_nContingencyDelay = POLL_INTERVAL;
    // The copy is made only when some entry waits for a status.
    if (std::none_of(m_entries.begin(), m_entries.end(),
                     [](const std::unique_ptr<CContingency>& entry) { return entry->m_trigger.IsStatusTrigger(); }))
        return;
    CContingencyList snapshot(*this);
    for (size_t index = 0; index < snapshot.GetCount(); ++index) {
        const CContingency& entry = snapshot.GetAt(index);
        // An earlier cast in this walk may have removed the entry. With A and B in the snapshot,
        // if A's spell takes B off the creature, B is skipped here.
        if (!entry.m_trigger.IsStatusTrigger() || Find(entry) == GetCount()) continue;
        if (creature->EvaluateStatusTrigger(entry.m_trigger) == 0) continue;
        CGameAIBase* target = ResolveTarget(entry, creature);
        // A missing target skips the cast but not the line below. A refused cast skips both, and
        // the entry is tried again at the next poll.
        if (target != nullptr && !Fire(entry, creature, target)) continue;
        if ((entry.m_flags & CContingency::FLAG_USE_ONCE) != 0) Consume(entry, creature, true);
    }
}

void CContingencyList::ProcessTrigger(CGameSprite* creature, const CAITrigger& trigger) {
    if (creature == nullptr || m_entries.empty() || InCutScene()) return;
    const uint32_t now = WorldTime();
    // Most triggers a creature receives match none of its entries: then no copy is made.
    if (std::none_of(m_entries.begin(), m_entries.end(), [&](const std::unique_ptr<CContingency>& entry) {
            return entry->m_lastMatchTime != now && trigger.OfType(entry->m_trigger);
        }))
        return;
    CContingencyList snapshot(*this);
    for (size_t index = 0; index < snapshot.GetCount(); ++index) {
        const CContingency& entry = snapshot.GetAt(index);
        const size_t live = Find(entry);
        // The tick is read from the live entry because a cast made during this walk can bring in
        // another trigger and mark the entry after the snapshot was taken.
        if (live == GetCount() || GetAt(live).m_lastMatchTime == now) continue;
        if (!trigger.OfType(entry.m_trigger)) continue;
        const bool useOnce = (entry.m_flags & CContingency::FLAG_USE_ONCE) != 0;
        // A reusable entry whose spell hits its own creature could otherwise keep setting itself
        // off. Entries earlier in the list have had their turn by now; later ones are not offered
        // this trigger, use-once ones included.
        if (!useOnce && trigger.m_triggerId == CAITrigger::HITBY && trigger.m_object.m_instance == creature->m_id)
            return;
        CGameAIBase* target = ResolveTarget(entry, creature);
        // A refused entry gets no tick, so it can still react to another trigger in the same tick.
        if (target != nullptr && !Fire(entry, creature, target)) continue;
        if (useOnce) {
            Consume(entry, creature, true);
        } else {
            // The index found before the cast may be stale: if the entry was at 2 and the cast
            // removed the one at 0, it is now at 1. The tick goes to the live entry, as the
            // snapshot is about to be dropped.
            const size_t after = Find(entry);
            if (after != GetCount()) GetAt(after).m_lastMatchTime = now;
        }
    }
}

void CContingencyList::TriggerSequencer(CGameSprite* creature, const CResRef& spell, CGameAIBase* target) {
    if (creature == nullptr || !MadeBy(*this, spell)) return;
    // The handle is kept in place of the pointer because a cast for one entry can remove the
    // target before the next entry is reached.
    const int32_t targetId = target != nullptr ? target->m_id : -1;
    CContingencyList snapshot(*this);
    for (size_t index = 0; index < snapshot.GetCount(); ++index) {
        const CContingency& entry = snapshot.GetAt(index);
        if (entry.m_ownerEffect.m_sourceRes != spell || Find(entry) == GetCount()) continue;
        CGameAIBase* aim = targetId != -1 ? ScriptableObject(targetId) : nullptr;
        // With no target, or one that has gone, nothing is cast, yet a use-once entry is still
        // consumed below.
        if (aim != nullptr && !Fire(entry, creature, aim)) continue;
        if ((entry.m_flags & CContingency::FLAG_USE_ONCE) != 0) Consume(entry, creature, false);
    }
}

void CContingencyList::TriggerSequencerPoint(CGameSprite* creature, const CResRef& spell, const CPoint& point) {
    if (creature == nullptr || !MadeBy(*this, spell)) return;
    CContingencyList snapshot(*this);
    for (size_t index = 0; index < snapshot.GetCount(); ++index) {
        const CContingency& entry = snapshot.GetAt(index);
        if (entry.m_ownerEffect.m_sourceRes != spell || Find(entry) == GetCount()) continue;
        // A point cannot disappear as a target can, so only a refusal by the nesting limit keeps a
        // use-once entry from being consumed.
        if (!FirePoint(entry, creature, point)) continue;
        if ((entry.m_flags & CContingency::FLAG_USE_ONCE) != 0) Consume(entry, creature, false);
    }
}
