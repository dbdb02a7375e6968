// The session's lists of creatures on their way to another area: one for creatures waiting
// until their target area is loaded, one for creatures that arrive after a number of ticks.
// Main thread only.
#pragma once

#include <cstdint>

#include "core/QuUtil.h"
#include "core/base.h"
#include "core/list_p.h"

class CGameArea;

// One creature on its way to an area.
struct CMoveListEntry {
    int32_t m_id = -1;    // the creature's handle
    CResRef m_area;       // the target area
    CPoint m_dest;        // where it arrives
    CPoint m_point2;      // the point it left from
    int32_t m_facing = 0; // only the low 8 bits are used on arrival
    int32_t m_delay = 0;  // ticks left (timed list only)
};

// Owns its entries.
class CMoveList : public CTypedPtrList<CPtrList, CMoveListEntry*> {
  public:
    CMoveList() = default;
    virtual ~CMoveList() { ClearAll(); }
    CMoveList(const CMoveList&) = delete;
    CMoveList& operator=(const CMoveList&) = delete;

    // Appends the entry (owned from now on), first freeing every entry of the same creature, so
    // that a creature is on its way to one place only.
    POSITION AddTail(CMoveListEntry* entry);
    // Frees and removes every entry of that creature; the number removed.
    int RemoveCreature(int32_t id);
    // One update of the timed list: each delay counts down by one; a due entry leaves the list
    // and its creature enters the target area when that is loaded, else the entry moves on to
    // waiting (which first drops the creature's entries there). A creature that no longer
    // exists drops its entry.
    void AIUpdate(CMoveList& waiting);
    // Places every waiting creature bound for the area in it; entries whose creature no longer
    // resolves stay.
    void CheckLoad(CGameArea* area);
    // Before the master area is written: every creature of the list that is on its way and in
    // neither of the area's object lists is written with the area (its id joins the area's
    // extra creatures), marked in transit (creature flag 0x4000) and given the jump effect
    // (opcode 186) that sends it on when it is read again. A creature is taken once per display
    // name, destination, starting point and target area.
    void Marshal(CGameArea* area);
    // After the save: the in-transit marks go again.
    void PostMarshal();
    // Frees every entry.
    void ClearAll();
};
