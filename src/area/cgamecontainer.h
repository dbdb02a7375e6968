// CGameContainer: a container of an area (a chest, a body, a pile on the ground), a scriptable
// object of type TYPE_CONTAINER that holds items by slot. It is built from its record of the area
// file with its outline and items and written back into one (Marshal); the default constructor
// makes a bare container for code that builds one itself, and the box constructor an empty ground
// pile. Script actions take and put items by slot; items that expire turn into their used-up item
// or leave. A ground pile shows the ground icons of its first three items and is cleared away
// when more than a day passes while its area is not loaded. Its multiplayer form (MarshalMessage)
// announces it to the other machines. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "area/careaeffects.h"
#include "area/careafile.h"
#include "area/careafilecodec.h"
#include "core/QuUtil.h"
#include "core/list_p.h"
#include "object/cgameaibase.h"
#include "video/QuVidCell.h"

class CGameArea;
class CGameEffect;
class CItem;
class CVanGame;

class CGameContainer : public CGameAIBase {
  public:
    // Container flags.
    static constexpr uint32_t FLAG_LOCKED = 0x1;
    static constexpr uint32_t FLAG_KEEP_OUTLINE = 0x8; // the outline stays on when it is opened
    static constexpr uint32_t FLAG_RESET_TRAP = 0x8;   // the trap stays set after it fires
    static constexpr uint32_t FLAG_DISABLED = 0x20;
    static constexpr uint32_t FLAG_NEVER_CLEARED = 0x40; // a pile that outlasts a day away
    static constexpr uint16_t TYPE_PILE = 4;
    // Colours of the outlines (0x00BBGGRR) and of the texts shown over the container.
    static constexpr uint32_t COLOUR_HOVER = 0x00FFFF00;
    static constexpr uint32_t COLOUR_READY = 0x0000FF00;
    static constexpr uint32_t COLOUR_HIGHLIGHT = 0x000000FF;
    static constexpr uint32_t COLOUR_TEXT = AreaEffect::COLOUR_TEXT;
    // The highlight a found trap shows for.
    static constexpr int16_t TRAP_HIGHLIGHT = AreaEffect::TRAP_HIGHLIGHT;
    // A lock of this difficulty opens only to its key, never to knock.
    static constexpr uint16_t LOCK_UNPICKABLE = AreaEffect::LOCK_UNPICKABLE;
    // Effect files applying effect files stop at this depth.
    static constexpr int MAX_EFFECT_FILE_DEPTH = AreaEffect::MAX_EFFECT_FILE_DEPTH;
    // Item-file flag of items that stay when a pile is cleared away.
    static constexpr uint32_t ITEM_FILE_FLAG_KEPT = 0x1;
    static constexpr uint16_t ITEM_TYPE_BAG = 36;
    // Pile pictures: the ground icons of the first PILE_PICTURES items.
    static constexpr int PILE_PICTURES = 3;
    // The slot number that appends.
    static constexpr int16_t SLOT_APPEND = 0x7FFF;
    // The most items a container holds: every slot number stays below SLOT_APPEND.
    static constexpr int MAX_ITEMS = SLOT_APPEND;
    // A pile left alone longer than this many ticks is cleared away.
    static constexpr uint32_t PILE_LIFETIME = 108000;
    static constexpr uint32_t TICKS_PER_HOUR = 4500;
    // A wear above this is WEAR_EXPIRY_BASE plus the hour at which the item expires.
    static constexpr uint16_t WEAR_EXPIRY_BASE = 255;
    // The multiplayer form: L + MESSAGE_FIXED_SIZE + 4 per vertex + 20 per item.
    static constexpr uint32_t MESSAGE_FIXED_SIZE = 197;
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
    // An empty ground pile covering box, positioned at its centre (division toward zero), in
    // the area's back list, no script, no name, lock string -1. It counts as under the mouse while
    // empty until its first update or time compression (m_bKeepWhenEmpty). m_id stays -1 when the
    // object table is full: the caller then deletes it.
    CGameContainer(CGameArea* area, const CRect& box);
    // Deletes the items it holds.
    ~CGameContainer() override;

    // One update: a container marked for rebuilding is written into a record and built anew
    // (this one marked for removal); a fresh use roll 0..99; a container marked for removal
    // leaves (RemoveFromArea of the scriptable base, which ends it); otherwise the
    // keep-when-empty mark clears, the highlight counts down under the option "Expire Trap
    // Highlights" and the AI tick runs.
    void AIUpdate() override;
    // Time passing while the area was away. A ground pile without FLAG_NEVER_CLEARED left
    // longer than PILE_LIFETIME ticks is cleared: a bag first gives up its store (each entry one
    // unit less; those whose item file has ITEM_FILE_FLAG_KEPT are added to the pile), and only
    // items whose item file has ITEM_FILE_FLAG_KEPT stay; a bag whose store a client cannot have
    // stays too. False when nothing stayed: the pile is then marked for removal.
    bool CompressTime(uint32_t ticks) override;
    CRect GetBounding() override { return m_rBounding; }
    virtual const CPoint* GetPoly() { return m_polygon.empty() ? nullptr : m_polygon.data(); }
    virtual int16_t GetNPoly() { return static_cast<int16_t>(m_polygon.size()); }
    // A container never prevents saving.
    bool CanSaveGame(uint32_t& reason, int, int) override;
    // Switches the highlighted outline on for that many ticks (0 stops it). A change made here
    // (not while a highlight message from another machine is applied) is told to the others.
    void SetDrawPoly(int16_t ticks);

    // -- The mouse, opening and the debug dump.
    // Whether the point picks the container: inside its box (right and bottom exclusive), not
    // disabled, an empty pile only while m_bKeepWhenEmpty, the selection led by a party member,
    // and inside the outline when there is one.
    bool IsOver(const CPoint& point) override;
    // The cursor for the game's input state and readied action (see the definition).
    void SetCursor(int) override;
    // A left click: orders for the selection by the input state and readied action (see the
    // definition); a pile without any slot takes it as a click on the ground.
    void OnActionButton(const CPoint& point) override;
    // Draws the container: a ground pile's pictures (where its place is explored, tinted by the
    // area's light, at half strength out of sight); except for piles and disabled containers, an
    // outline under the pointer with a selection or while the highlight key is held (green
    // where a pending attack, spell or thief can act on it, else cyan); its red highlight while
    // that runs (disabled or not); and with "Show Triggers On Tab" while the key is held, its
    // status icon: a found trap, a lock, else a plain container (piles show only the first two).
    void Render(CGameArea* area, CVidMode* mode) override;
    int32_t m_nPileRenders = 0; // pile pictures drawn since the container was made
    // A creature opens the container: a trap raises OPENED with the opener and, unless it
    // resets (FLAG_RESET_TRAP), is disarmed and the new state announced. An untrapped container
    // is not changed.
    void OpenContainer(const CAIObjectType& opener);
    // With print non-zero, the container's state as lines of the world screen's message log.
    void DebugDump(const CString& text, uint8_t print) override;
    // The name the debug dump gives a container type: "BAG" .. "CRATE", else "Custom <n>".
    static CString TypeName(uint16_t type);

    // -- Effects aimed at the container.
    // Performs at once the few effects that mean something to a container (summoning, knock,
    // casting, detect traps, effect files) when the use roll lies in the effect's probability
    // window, and deletes the effect in every case (AreaEffect::Perform); list, force and
    // resolve mean nothing to a container.
    void AddEffect(CGameEffect* effect, uint8_t list, int force, int resolve) override;
    // The number of occupied item slots.
    int16_t GetNumTrueItems() const;
    // The container's record, items and outline as written back; the table indices 0 for the
    // writer. Empty slots are not written.
    void Marshal(SAreaFileWrapper* out) const;

    // The item in a slot (0 .. item count - 1); null for an empty slot or a slot outside. An
    // item whose wear is WEAR_EXPIRY_BASE or more and whose expiry hour has come becomes its used-up item (wear 0), or,
    // without one, leaves the list (later slots move up by one) for the game's disposal list and null is returned.
    CItem* GetItem(int16_t slot);
    // The item in a slot as it is, without expiry; null for an empty slot or a slot outside.
    CItem* PeekItem(int16_t slot) const;
    // Puts the item (owned from then on; null empties the slot) into a slot; a slot at or past
    // the item count appends. An item already in the slot is not deleted: the caller took it. A
    // negative slot leaves everything as it was and deletes the item. The pile pictures and
    // the screen's container panel follow; in a session the controlling machine sends the new
    // contents.
    void SetItem(int16_t slot, CItem* item);
    // Makes the slots exactly those given (owned from then on; null entries are empty slots, at
    // most MAX_ITEMS of them) in one pass, and hands back the items the container held, which
    // the caller takes. The pile pictures and the screen's container panel follow once; in a
    // session the controlling machine sends the new contents once.
    std::vector<CItem*> ReplaceItems(const std::vector<CItem*>& slots);
    // Removes the empty slots, keeping the items' order; in a session only on the machine that
    // controls the container, which then sends the contents. A container whose only changes since
    // it was last compact are items appended through its own operations is not walked again, and
    // its pile pictures, given to those items as they came, are not chosen again either.
    void CompressContainer();
    // The number of slots, empty ones included.
    int16_t GetItemCount() const { return static_cast<int16_t>(m_lstItems.GetCount()); }
    // How many of that item the container holds: a stacking item counts its first use count,
    // any other item 1.
    int32_t CountItem(const CResRef& name) const;
    // Whether an item's file flags hold every bit of flags; with skipFlagged, items whose file
    // flags have bit 0x1 are not considered.
    bool HasItemWithFlag(uint32_t flags, int skipFlagged) const;
    // Whether an item is of that item type.
    bool HasItemType(uint32_t type) const;

    // Puts the item (owned from then on) into the first empty slot, or after the last one.
    void PlaceItemInBlankSlot(CItem* item);
    // Adds an item (owned from then on). viaMessage: a copy travels in a CMessageContainerAddItem
    // for slot (SLOT_APPEND appends) and compress, and the item goes to the game's disposal
    // list. Otherwise the item is appended and the container is rebuilt at its next update.
    // Always true.
    bool PlaceItemInBlankSlot(CItem* item, uint8_t compress, int16_t slot, int viaMessage);
    // Ground icons of the first PILE_PICTURES items of a pile (a missing icon resource leaves
    // its picture out); nothing for other containers.
    void RefreshRenderPile();
    // Gives the item the next pile picture when a picture is free and its icon resolves;
    // whether it did. Nothing for other containers.
    bool ShowOnPile(const CItem* item);
    // Plain setters.
    void SetFlags(uint32_t flags) { m_dwFlags = flags; }
    void SetTrapActivated(uint16_t value) { m_trap.m_activated = value; }
    void SetTrapDetected(uint16_t value) { m_trap.m_detected = value; }
    // The container's multiplayer form (see the definition) in a new[] array the caller frees.
    void MarshalMessage(uint8_t** data, uint32_t* size);
    // The slot of the first item of that resource name (case ignored), or -1.
    int16_t FindItemSlot(const CResRef& name) const;

    // -- Gold, kept as gold items whose first use count is the amount.
    static constexpr const char* GOLD_ITEM = "MISC07";
    static constexpr uint32_t GOLD_ITEM_MAX = 50000;
    // Posts the amount as gold items of at most GOLD_ITEM_MAX each, appended with compression
    // where the messages run; nothing for 0.
    void PlaceAllGold(uint32_t amount);
    // Removes every gold item (to the game's disposal list) and returns their sum (held at the
    // 32-bit range).
    uint32_t TakeAllGold();
    // Moves the creature's droppable equipment into the container: the slots that which selects
    // (0 all, 1 the inventory 18..34, 2 worn, quiver, quick and weapon slots 0..17 and 35..38, 3
    // the shield and weapon slots, 4 the quick items 15..17; any other value none) that hold an
    // item whose file is droppable and whose own flags do not forbid dropping, the fist never.
    // Each is added to the container where the messages run (by this machine only outside a
    // session or on its host) and taken out of the creature's slot; a quick-item or quick-weapon
    // slot's button is emptied. The creature's action bar is shown again afterwards.
    void TakeCreatureItems(CGameSprite* creature, int which);
    static constexpr uint32_t ITEM_FILE_DROPPABLE = 0x4;
    static constexpr uint32_t ITEM_UNDROPPABLE = 0x8;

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
    int32_t m_bRebuild; // an item was appended directly: the next update builds the container anew
    uint8_t m_useRoll;  // 0..99, fresh every update; decides whether an effect takes hold
    CVidCell m_pileVidCell[PILE_PICTURES];
    uint8_t m_nPileVidCell; // pictures in use

  private:
    // Appends the item (null: an empty slot), keeping what is known of the list.
    void Append(CItem* item);
    // Forgets what is known of the list: the next compress walks it and chooses the pictures.
    void ListChanged();

    // The item count at which the list last was known to hold no empty slot, and the one at
    // which the pile pictures were last chosen; -1 when not known. An entry added to the list or
    // taken from it other than by the container's own operations changes its count, and so is
    // seen; one replaced in place (m_lstItems.SetAt) is not: the list is the container's to change.
    int32_t m_nCompactCount = -1;
    int32_t m_nPicturesCount = -1;

    // The pile pictures, composed on the effect surface around the pile's position.
    void RenderPile(CGameArea* area, CVanGame* game);
    // Appends the items a record stands for.
    void AddItems(const CCreatureFileItem& record, bool& changed);
    // Clearing of a day-old pile (CompressTime): true when anything stayed.
    bool ClearPile();
    // Whether this machine controls the container (always outside a session).
    bool ControlledHere() const;
    // Detect traps: the trap is found (or its highlight refreshed).
    void DetectTrap(const CGameEffect& effect);
    // Knock: the lock opens unless it is of difficulty 100 with a key.
    void Knock();
    // In a session, once the game runs, the other machines learn of a new container through its
    // multiplayer form naming the area it is about to join.
    void Announce(CGameArea* area);
};
