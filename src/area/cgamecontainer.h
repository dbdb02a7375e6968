// CGameContainer: a container of an area (a chest, a pile on the ground), a scriptable object of
// type TYPE_CONTAINER. For now it holds what the object base and the area read of a container
// (its flags, its bounding box, its highlight outline and its items by slot) and runs the AI
// tick on its updates; locks, traps, its picture and its area-file record arrive with the area
// objects. The container owns its items. Main thread only.
#pragma once

#include <cstdint>

#include "core/list_p.h"
#include "object/cgameaibase.h"

class CItem;

class CGameContainer : public CGameAIBase {
  public:
    // Container flags.
    static constexpr uint32_t FLAG_LOCKED = 0x1;
    static constexpr uint32_t FLAG_KEEP_OUTLINE = 0x8; // the outline stays on when it is opened

    // The scriptable base typed TYPE_CONTAINER, no flags, an empty box; the creator registers
    // and places it.
    CGameContainer();
    // Deletes the items.
    ~CGameContainer() override;

    void AIUpdate() override { ProcessAI(); }
    CRect GetBounding() override { return m_rBounding; }
    // Switches the highlighted outline on for that many ticks (0 stops it).
    void SetDrawPoly(int16_t ticks) { m_drawPoly = ticks; }

    // The item in a slot (0 .. item count - 1); null for an empty slot or a slot outside.
    CItem* GetItem(int16_t slot) const;
    // Puts the item (owned from then on; null empties the slot) into a slot; a slot equal to the
    // item count appends. An item already in the slot is not deleted: the caller took it. A
    // slot outside 0 .. count leaves everything as it was and deletes the item.
    void SetItem(int16_t slot, CItem* item);
    // Removes the empty slots, keeping the items' order.
    void CompressContainer();
    // The number of slots, empty ones included.
    int16_t GetItemCount() const { return static_cast<int16_t>(m_lstItems.GetCount()); }
    // The number of slots that hold an item.
    int16_t GetNumTrueItems() const;

    uint32_t m_dwFlags;
    CRect m_rBounding;
    int16_t m_drawPoly;
    CTypedPtrList<CPtrList, CItem*> m_lstItems; // by slot; null entries are empty slots
};
