// CContingency and CContingencyList: the spells a creature carries for later, held in its
// statistics: contingencies (waiting for a trigger) and sequencers (released together by an
// effect). Each entry keeps a copy of the effect that made it, so the entry and its effect can be
// found again; the effect itself stays on the creature's effect list. The list owns its entries
// (ClearAll deletes them); assignment makes a deep copy in the same order.
//
// Contingencies fire when a status trigger holds at a poll (Process, every POLL_INTERVAL of the
// creature's countdown) or when an event trigger the creature receives matches (ProcessTrigger);
// sequencers when an effect releases the spell that made them (TriggerSequencer and its point
// form). Nothing fires while a cut scene holds the input. A use-once entry is consumed after its
// turn, taking the effect that made it off the creature. Firing walks a copy of the entries
// taken before the first cast, because a cast can add effects at once and so rebuild the
// statistics that hold this very list; an entry that has left the live list by then is passed
// over. Every entry's casts count as one level of the nesting limit of effects within effects;
// an entry refused by it stays as it is. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/QuUtil.h"
#include "effect/cgameeffect.h"
#include "script/caiobjecttype.h"
#include "script/caitrigger.h"

struct CContingency {
    // Bits of m_flags: consumed once it has fired; cast by the maker of the entry (when it still
    // exists); cast quietly (no cast line, no glow); cast at any distance.
    static constexpr uint32_t FLAG_USE_ONCE = 0x1;
    static constexpr uint32_t FLAG_SOURCE_CASTS = 0x2;
    static constexpr uint32_t FLAG_QUIET_CAST = 0x4;
    static constexpr uint32_t FLAG_NO_RANGE_CHECK = 0x8;

    // No trigger, no spells, the empty selector, a default effect, every number 0.
    CContingency();
    CContingency(const CContingency& other);
    CContingency& operator=(const CContingency& other);

    CAITrigger m_trigger;
    CResRef m_spell1;
    CResRef m_spell2;
    CResRef m_spell3;
    CAIObjectType m_target; // whom the spells go to, resolved for the creature when it fires
    uint32_t m_flags = 0;
    CGameEffect m_ownerEffect; // a copy of the effect that made the entry
    int32_t m_targetText = 0;
    int32_t m_conditionText = 0;
    uint32_t m_lastMatchTime = 0; // the game tick it last reacted to a trigger without going
};

class CGameAIBase;
class CGameSprite;

class CContingencyList {
  public:
    // The countdown Process sets after a poll: the creature's update lowers it once per update.
    static constexpr int32_t POLL_INTERVAL = 100;
    // The line after the creature's name when a use-once contingency is spent.
    static constexpr uint32_t STRREF_USED_UP = 0xF000F6;
    // The line after the caster's name when the target is out of the spell's range.
    static constexpr uint32_t STRREF_OUT_OF_RANGE = 0xF000F5;
    static constexpr uint32_t TEXT_COLOR = 0xBED7D7;

    CContingencyList() = default;
    CContingencyList(const CContingencyList& other) { *this = other; }
    CContingencyList& operator=(const CContingencyList& other);
    ~CContingencyList() = default;

    // Appends a copy of the entry.
    void AddTail(const CContingency& entry) { m_entries.push_back(std::make_unique<CContingency>(entry)); }
    // Deletes the entry at index (0 first); an index outside the list deletes nothing.
    void RemoveAt(size_t index);
    void ClearAll() { m_entries.clear(); }
    bool IsEmpty() const { return m_entries.empty(); }
    size_t GetCount() const { return m_entries.size(); }
    CContingency& GetAt(size_t index) { return *m_entries[index]; }
    const CContingency& GetAt(size_t index) const { return *m_entries[index]; }

    // The first entry the received trigger matches (CAITrigger::OfType with the entry's trigger
    // as the pattern), still owned by the list; null when none does.
    CContingency* OnList(const CAITrigger& trigger);
    // The poll of the status entries, for the creature that holds the list. Nothing while the
    // creature's countdown is above 0, nor in a cut scene (the countdown stays); otherwise the
    // countdown becomes POLL_INTERVAL and every entry with a status trigger that holds for the
    // creature fires at its target, and a use-once one is consumed (with its line) even when
    // its target resolves to nobody. A null creature does nothing.
    void Process(CGameSprite* creature);
    // One event the creature received, offered to every entry in order (nothing in a cut
    // scene). An entry that already reacted in this game tick, or that the trigger does not
    // match, is passed over; a reusable entry met by a HITBY trigger from the creature itself
    // ends the whole walk. A matching entry fires at its target; a use-once one is then
    // consumed (with its line), a reusable one remembers the tick.
    void ProcessTrigger(CGameSprite* creature, const CAITrigger& trigger);
    // Releases the entries made by the spell (their effect's source resource) at the target: each
    // is cast at it (none with a null target) and a use-once one is consumed without a line.
    void TriggerSequencer(CGameSprite* creature, const CResRef& spell, CGameAIBase* target);
    // The same at a point of the creature's area; the creature itself always casts.
    void TriggerSequencerPoint(CGameSprite* creature, const CResRef& spell, const CPoint& point);
    // Takes the entry at index (0 first) off the creature as a spent use-once entry goes, without
    // a line, and marks the creature's effects changed; false, nothing changed, for an index
    // outside the list or a null creature.
    bool Dispel(size_t index, CGameSprite* creature);

  private:
    // Casts the entry's spells at the target, by the entry's maker when it asks for it and still
    // exists, else by the creature; false when the nesting limit refused it.
    static bool Fire(const CContingency& entry, CGameSprite* creature, CGameAIBase* target);
    static bool FirePoint(const CContingency& entry, CGameSprite* creature, const CPoint& point);
    // The target of the entry's selector, resolved for the creature; null when nobody.
    static CGameAIBase* ResolveTarget(const CContingency& entry, CGameSprite* creature);
    // Takes the entry's effect off the creature and the live copy of the entry out of the list,
    // after the creature's line when withLine.
    void Consume(const CContingency& entry, CGameSprite* creature, bool withLine);
    // The index of the first live entry the snapshot's entry stands for; GetCount() when none.
    size_t Find(const CContingency& entry) const;

    std::vector<std::unique_ptr<CContingency>> m_entries;
};
