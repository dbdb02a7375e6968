// CBounceList: the refusals a creature's protections made since its last update, waiting to be
// acted on. The adding check queues each refused effect with what its protection asks (a text to
// show, a counter to wear down, a trip back to the caster, a spell slot given back); the
// creature's update processes the list and empties it. All effects of one refused spell from one
// caster share one entry and travel back in one projectile; between two processings a second
// entry with the same text (no text included) is not queued. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

class CGameEffect;
class CGameObject;
class CGameSprite;
class CProjectile;

struct CBounceEntry {
    int32_t m_amount = -1;               // taken off the protection's counters; -1 none
    uint32_t m_counterOpcode = 0;        // the protection whose counters wear down; 0 none
    CProjectile* m_projectile = nullptr; // owned; carries the refused effects
    int32_t m_absorbed = 0;              // non-zero: nothing goes back
    uint32_t m_string = 0xFFFFFFFF;      // the text shown over the creature; -1 none
    int32_t m_feedbackOnly = 0;          // non-zero: the text is all that happens
    int32_t m_rememorize = 0;            // non-zero: the creature gets the spell slot back
};

class CBounceList {
  public:
    static constexpr uint32_t TEXT_COLOR = 0xBED7D7;
    static constexpr int32_t OPCODE_REMEMORIZE = 261;

    CBounceList() = default;
    CBounceList(const CBounceList&) = delete;
    CBounceList& operator=(const CBounceList&) = delete;
    ~CBounceList() { ClearAll(); }

    // Queues the refused copy (the list owns it; null adds nothing). The copy is stamped as coming
    // from owner (its source point and both handles): the refusing creature, or the caster for a
    // level bounce that wears down and joins the projectile of an entry for
    // the same projectile kind and first source; else, when an entry already carries the same
    // string, it is dropped; else a new entry is appended with a projectile made for the copy.
    void Add(CGameEffect* copy, int32_t amount, uint32_t counterOpcode, CGameObject* owner, int32_t absorbed,
             uint32_t string, int32_t feedbackOnly, int32_t rememorize);
    // Acts on every entry in order, as the creature's update does: an entry whose first source is
    // gone is dropped; else its text is shown, then (unless feedback only) the counters wear down,
    // the projectile goes back to the source (here and on the other machines) and a spell trap
    // gives the slot back. One bounce animation plays when anything went back.
    void Process(CGameSprite* creature);
    // Frees every entry with its projectile and the effects that carries.
    void ClearAll();

    bool IsEmpty() const { return m_entries.empty(); }
    const std::vector<CBounceEntry>& Entries() const { return m_entries; }

  private:
    std::vector<CBounceEntry> m_entries;
};
