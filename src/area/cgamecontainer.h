// CGameContainer: a container of an area (a chest, a body, a pile on the ground), a scriptable
// object of type TYPE_CONTAINER that holds items by slot. It is built from its record of the area
// file with its outline and items and written back into one (Marshal); the default constructor
// makes a bare container for code that builds one itself. Script actions take and put items by
// slot. Locks, traps, clicks, drawing and the pile pictures arrive with the area objects. Main
// thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "area/careafile.h"
#include "area/careafilecodec.h"
#include "core/QuUtil.h"
#include "core/list_p.h"
#include "object/cgameaibase.h"

class CGameArea;
class CItem;

class CGameContainer : public CGameAIBase {
  public:
    // Container flags.
    static constexpr uint32_t FLAG_LOCKED = 0x1;
    static constexpr uint32_t FLAG_KEEP_OUTLINE = 0x8; // the outline stays on when it is opened
    static constexpr uint16_t TYPE_PILE = 4;
    // Item names beginning with this stand for the rows of the rule table of that name.
    static constexpr const char* RANDOM_TREASURE_PREFIX = "T2";

    // The scriptable base typed TYPE_CONTAINER, no flags, an empty box; the creator registers
    // and places it.
    CGameContainer();
    // A container from its record and the area's vertex and item tables. A pile whose box is
    // all zero gets the search-map cell around its position, also in the record. An outline or
    // item range outside its table gives no outline or no items; an item named "T2..." gives
    // one item per row of the rule table of that name. The container gets its script in the
    // override slot, enters the object table (m_id stays -1 when the table is full: the caller
    // then deletes it), stands in the back list (a pile at the centre of its box) and enters a
    // non-blank name in the area's named objects. In a hosted session a container whose items
    // changed while they were made is queued for announcement.
    CGameContainer(CGameArea* area, CAreaFileContainer* record, const CAreaPoint* vertices, uint16_t vertexCount,
                   const CCreatureFileItem* items, uint32_t itemCount);
    // Deletes the items it holds.
    ~CGameContainer() override;

    void AIUpdate() override { ProcessAI(); }
    CRect GetBounding() override { return m_rBounding; }
    // A container never prevents saving.
    bool CanSaveGame(uint32_t& reason, int, int) override;
    // Switches the highlighted outline on for that many ticks (0 stops it).
    void SetDrawPoly(int16_t ticks) { m_drawPoly = ticks; }
    // The number of occupied item slots.
    int16_t GetNumTrueItems() const;
    // The container's record, items and outline as written back; the table indices 0 for the
    // writer. Empty slots are not written.
    void Marshal(SAreaFileWrapper* out) const;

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
    // The number of slots holding an item of that resource name.
    int32_t CountItem(const CResRef& name) const;
    // Whether an item's file flags hold every bit of flags; with skipFlagged, items whose file
    // flags have bit 0x1 are not considered.
    bool HasItemWithFlag(uint32_t flags, int skipFlagged) const;
    // Whether an item is of that item type.
    bool HasItemType(uint32_t type) const;

    // Puts the item (owned from then on) into the first empty slot, or after the last one.
    void PlaceItemInBlankSlot(CItem* item);
    // The slot of the first item of that resource name (case ignored), or -1.
    int16_t FindItemSlot(const CResRef& name) const;

    // -- Gold, kept as gold items whose first use count is the amount.
    static constexpr const char* GOLD_ITEM = "MISC07";
    static constexpr uint32_t GOLD_ITEM_MAX = 50000;
    // Appends the amount as gold items of at most GOLD_ITEM_MAX each; nothing for 0.
    void PlaceAllGold(uint32_t amount);
    // Removes every gold item and returns their sum (held at the 32-bit range).
    uint32_t TakeAllGold();

    uint32_t m_dwFlags;
    CRect m_rBounding;
    int16_t m_drawPoly;
    std::vector<CPoint> m_polygon;
    CTypedPtrList<CPtrList, CItem*> m_lstItems; // owned; a null entry is an empty slot
    uint16_t m_containerType;
    CResRef m_scriptRes;
    uint16_t m_lockDifficulty;
    CAreaObjectTrap m_trap;
    uint16_t m_keptValue16;
    char m_keptName[32];
    CResRef m_keyType;
    uint32_t m_keptValue32;
    uint32_t m_lockpickString; // -1 for none
    uint8_t m_bRemoveMe;       // the next update removes the container
    int32_t m_bKeepWhenEmpty;

  private:
    // Appends the items a record stands for.
    void AddItems(const CCreatureFileItem& record, bool& changed);
};
