/*
 * Keeps an area container's items as a list of slots, a null entry being an empty slot, and
 * carries the container from construction through updates, clearing and writing back. Both placing
 * constructors first take a handle from the object table, then announce the container, then join
 * the area, because the announcement already carries the handle. Two remembered counts, maintained
 * by Append and ListChanged, let CompressContainer skip a walk of the list or a new choice of pile
 * pictures. Marshal serves both the rebuild in AIUpdate and the multiplayer form. Contents are
 * sent to other machines as messages, posted by the machine that controls the container.
 */
#include "area/cgamecontainer.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <SDL.h>

#include "app/Quorin.h"
#include "app/ckorvanengine.h"
#include "app/ckorvanquorin.h"
#include "area/careafilecodec.h"
#include "area/careatrap.h"
#include "area/cgamearea.h"
#include "creature/citem.h"
#include "creature/cstore.h"
#include "creature/objcreature.h"
#include "game/vangame.h"
#include "net/cmessagecontainer.h"
#include "net/cmessageitem.h"
#include "object/cgameobjectarray.h"
#include "rules/c2darray.h"
#include "rules/crulecells.h"
#include "script/caiscript.h"

namespace {

// The action bar's refresh for whatever state it shows.
constexpr int32_t TOOLBAR_ANY_STATE = 255;

// A cell of a random-treasure table read as a 16-bit number ("%hi"); no number reads 0.
uint16_t Cell16(const C2DArray& table, int column, int row) {
    // Stays 0 when the cell holds no number. The cast keeps the low 16 bits, so a cell of 70000
    // would come out as 4464.
    int32_t value = 0;
    CRuleCell::ReadDecimal(table.GetAtPoint(CPoint(column, row)), value);
    return static_cast<uint16_t>(value);
}

// Takes over the item: with a game running it goes on the game's disposal list, otherwise it is
// deleted at once. Callers must have taken it out of the slot list first, or the list would keep a
// dangling pointer.
void Dispose(CItem* item) {
    if (CVanGame* game = Game()) {
        game->AddDisposableItem(item);
    } else {
        delete item;
    }
}

// A true result also proves that g_pQuorin is not null, which ControlledHere relies on.
bool InSession() { return g_pQuorin != nullptr && g_pQuorin->IsMultiplayer(); }

// The active screen, when it is one of the game's screens.
CKorvanEngine* ActiveScreen() {
    // The cast gives null for an engine of another kind, so callers test the result before using
    // it.
    return g_pKorvanQuorin != nullptr ? dynamic_cast<CKorvanEngine*>(g_pKorvanQuorin->GetActiveEngine()) : nullptr;
}

// Writes the value lowest byte first whatever the machine's own byte order, and moves the caller's
// pointer past it: 0x1234 as 16 bits becomes 34 12.
template <class T> void PutLE(uint8_t*& out, T value) {
    for (size_t i = 0; i < sizeof(T); ++i)
        *out++ = static_cast<uint8_t>(static_cast<uint64_t>(value) >> (8 * i));
}

// The multiplayer form leaves the record's kept value and lock string 0: the other machines do not
// keep them.
constexpr size_t MESSAGE_ZEROED_OFFSETS[] = {offsetof(CAreaFileContainer, m_kept80),
                                             offsetof(CAreaFileContainer, m_lockpickString)};

} // namespace

CGameContainer::CGameContainer()
    : m_dwFlags(0), m_drawPoly(0), m_containerType(0), m_lockDifficulty(0), m_keptValue16(0), m_keptName{},
      m_keptValue32(0), m_lockpickString(static_cast<uint32_t>(-1)), m_bRemoveMe(0), m_bKeepWhenEmpty(0), m_bRebuild(0),
      m_useRoll(0), m_nPileVidCell(0) {
    m_objectType = TYPE_CONTAINER;
}

// The centre is computed in integers, so a box from x 10 to x 21 stands at 31 / 2 = 15. The
// keep-when-empty mark is set last and lasts until the first AIUpdate or CompressTime, which gives
// the creator time to fill the pile.
CGameContainer::CGameContainer(CGameArea* area, const CRect& box) : CGameContainer() {
    m_containerType = TYPE_PILE;
    m_rBounding = box;
    if (CGameObjectArray::Add(&m_id, this, 0) != CGameObjectArray::SUCCESS) return;
    Announce(area);
    AddToArea(area, CPoint((box.left + box.right) / 2, (box.top + box.bottom) / 2), 0, LIST_BACK);
    m_bRemoveMe = 0;
    m_bKeepWhenEmpty = 1;
}

// Runs after the object table has assigned m_id and before AddToArea. Nothing is sent while an
// area or a saved game is loading.
void CGameContainer::Announce(CGameArea* area) {
    if (g_pKorvanQuorin == nullptr || !InSession()) return;
    const CVanGame* game = Game();
    if (game != nullptr && (game->m_bInLoadArea != 0 || game->m_bInLoadGame != 0)) return;
    // The form names the container's area, which it joins only afterwards.
    m_pArea = area;
    uint8_t* data = nullptr;
    uint32_t size = 0;
    MarshalMessage(&data, &size);
    // Cleared again because only AddToArea really joins the area; until then the container must
    // not look like a member of it.
    m_pArea = nullptr;
    g_pKorvanQuorin->m_cKorvanMessage.ObjectAdd(m_id, TYPE_CONTAINER, data, size);
    delete[] data;
}

CGameContainer::CGameContainer(CGameArea* area, CAreaFileContainer* record, const CAreaPoint* vertices,
                               uint16_t vertexCount, const CCreatureFileItem* items, uint32_t itemCount)
    : CGameContainer() {
    // Must come before the box is read, since it may fill in the record's box for a pile.
    // ContainerPosition below also works from the corrected record.
    CAreaFileCodec::FixPileBox(*record);
    m_rBounding = CAreaFileCodec::ReadBox(record->m_box);
    m_scriptRes = CResRef(record->m_trapScript);
    m_typeAI.m_name = CAreaFileCodec::ReadName(record->m_scriptName);
    if (m_scriptRes.IsValid()) SetScript(SCRIPT_LEVEL_OVERRIDE, new CAIScript(m_scriptRes, 0));
    m_lockDifficulty = record->m_lockDifficulty;
    m_dwFlags = record->m_flags;
    m_trap.Read(*record);
    m_keptValue16 = record->m_kept56;
    std::memcpy(m_keptName, record->m_kept58, sizeof(m_keptName));
    m_keyType = CResRef(record->m_keyItem);
    m_keptValue32 = record->m_kept80;
    m_lockpickString = record->m_lockpickString;
    m_polygon = CAreaFileCodec::ReadOutline(vertices, vertexCount, record->m_outlineIndex, record->m_outlineCount);

    // Becomes true only when AddItems expands a table name into rows, that is, when the contents
    // no longer match the record they came from.
    bool changed = false;
    if (items != nullptr && CAreaFileCodec::RangeFits(record->m_firstItem, record->m_itemCount, itemCount)) {
        for (uint32_t i = 0; i < record->m_itemCount && m_lstItems.GetCount() < MAX_ITEMS; ++i)
            AddItems(items[record->m_firstItem + i], changed);
    }
    // The type has to be set before the pictures are chosen: RefreshRenderPile does nothing but
    // note the count for anything other than TYPE_PILE.
    m_containerType = record->m_type;
    RefreshRenderPile();

    if (CGameObjectArray::Add(&m_id, this, 0) != CGameObjectArray::SUCCESS) return;
    Announce(area);
    AddToArea(area, CAreaFileCodec::ContainerPosition(*record), 0, LIST_BACK);
    m_bRemoveMe = 0;
    m_bKeepWhenEmpty = 0;
    if (area == nullptr) return;
    // Only the host queues the handle, so one machine speaks for contents that were made from a
    // table.
    if (changed && g_pQuorin != nullptr && g_pQuorin->IsMultiplayer() && g_pQuorin->IsHosting())
        area->m_lContainerUpdates.AddTail(m_id);
    area->AddNamedObject(m_typeAI.m_name, m_id);
}

CGameContainer::~CGameContainer() {
    // Empty slots are null entries, and deleting null does nothing.
    while (!m_lstItems.IsEmpty())
        delete m_lstItems.RemoveHead();
}

// The order matters: a rebuild marks this container for removal, and the removal test below then
// acts on that mark in the same update.
void CGameContainer::AIUpdate() {
    if (m_bRebuild != 0) {
        m_bRebuild = 0;
        SAreaFileWrapper record;
        Marshal(&record);
        // The wrapper's vectors hold this container's points and items alone, so both ranges begin
        // at index 0 of the arrays passed to the constructor.
        record.m_record.m_firstItem = 0;
        record.m_record.m_outlineIndex = 0;
        // The new container takes this one's place with a new handle; the old one leaves below.
        auto* rebuilt = new CGameContainer(m_pArea, &record.m_record, record.m_outline.data(),
                                           static_cast<uint16_t>(record.m_outline.size()), record.m_items.data(),
                                           static_cast<uint32_t>(record.m_items.size()));
        if (rebuilt->m_id == -1) delete rebuilt;
        m_bRemoveMe = 1;
    }
    // Scales 15 random bits to 0..99 without a remainder: 16384 * 25 / 8192 gives 50, and the
    // largest value, 32767, gives 99.
    m_useRoll = static_cast<uint8_t>(((rand() & 0x7FFF) * 25) >> 13);
    if (m_bRemoveMe != 0) {
        // This ends the object, so the update returns at once and touches no member afterwards.
        RemoveFromArea();
        return;
    }
    m_bKeepWhenEmpty = 0;
    if (ExpireTrapHighlights() && m_drawPoly > 0) --m_drawPoly;
    ProcessAI();
}

// Does for a long absence what AIUpdate does tick by tick: it drops the keep-when-empty mark and
// runs the highlight down by all the ticks together.
bool CGameContainer::CompressTime(uint32_t ticks) {
    m_bKeepWhenEmpty = 0;
    if (ExpireTrapHighlights() && m_drawPoly > 0) m_drawPoly = HighlightAfter(m_drawPoly, ticks);
    // The limit of 108000 ticks is 24 hours of 4500 ticks. Exactly 108000 still keeps the pile;
    // 108001 clears it.
    if (ticks <= PILE_LIFETIME || m_containerType != TYPE_PILE || (m_dwFlags & FLAG_NEVER_CLEARED) != 0) return true;
    if (ClearPile()) return true;
    m_bRemoveMe = 1;
    return false;
}

// Walks the list once and removes entries as it goes. The position is advanced before an entry is
// removed, so the walk never stands on a deleted node.
bool CGameContainer::ClearPile() {
    CVanGame* game = Game();
    bool stayed = false;
    POSITION pos = m_lstItems.GetHeadPosition();
    while (pos != nullptr) {
        const POSITION current = pos;
        CItem* item = m_lstItems.GetNext(pos);
        if (item != nullptr && item->GetItemType() == CStore::ITEM_TYPE_BAG && game != nullptr) {
            // What the bag holds and would be kept on the ground comes out into the pile.
            const bool emptied = game->EmptyBagStore(item->GetResRef(), m_id, [&](const CItem& held) {
                if ((held.GetFlagsFile() & ITEM_FILE_FLAG_KEPT) == 0) return;
                Post(new CMessageContainerAddItem(&held, SLOT_APPEND, 0, m_id, m_id));
                // The held item arrives by message, addressed to this pile's handle. Counting it
                // as stayed keeps CompressTime from marking the pile for removal before it gets
                // there.
                stayed = true;
            });
            if (!emptied) {
                // A bag that could not be emptied is kept whole, whatever its own flags say.
                stayed = true;
                continue;
            }
        }
        // An emptied bag is judged here like any other item, so it goes too unless its own file
        // carries the kept flag.
        if (item != nullptr && (item->GetFlagsFile() & ITEM_FILE_FLAG_KEPT) != 0) {
            stayed = true;
            continue;
        }
        // Empty slots are removed here as well and do not count as something that stayed.
        m_lstItems.RemoveAt(current);
        ListChanged();
        delete item;
    }
    RefreshRenderPile();
    return stayed;
}

// Layout: one length byte and the area name, two 16-bit counts, the record, then 4 bytes per
// vertex and 20 per item. The fixed 197 bytes are 1 + 2 + 2 + 192 for the record. A six-letter
// area name, 4 vertices and 2 items make 6 + 197 + 16 + 40 = 259 bytes.
void CGameContainer::MarshalMessage(uint8_t** data, uint32_t* size) {
    SAreaFileWrapper record;
    Marshal(&record);
    // Announce sets m_pArea for the length of this call; a container in no area sends an empty
    // name.
    const CString area = m_pArea != nullptr ? m_pArea->m_resRef.GetResRefStr() : CString();
    const auto nameLength = static_cast<uint32_t>(area.GetLength());
    const auto vertices = static_cast<uint32_t>(record.m_outline.size());
    const auto items = static_cast<uint32_t>(record.m_items.size());
    *size = nameLength + MESSAGE_FIXED_SIZE + 4 * vertices + static_cast<uint32_t>(sizeof(CCreatureFileItem)) * items;
    *data = new uint8_t[*size]();
    uint8_t* out = *data;
    *out++ = static_cast<uint8_t>(nameLength);
    std::memcpy(out, static_cast<const char*>(area), nameLength);
    out += nameLength;
    PutLE<uint16_t>(out, static_cast<uint16_t>(vertices));
    PutLE<uint16_t>(out, static_cast<uint16_t>(items));
    uint8_t bytes[sizeof(CAreaFileContainer)];
    // The two fields are blanked in a byte copy, at their offsets within the record.
    std::memcpy(bytes, &record.m_record, sizeof(bytes));
    for (const size_t offset : MESSAGE_ZEROED_OFFSETS)
        std::memset(bytes + offset, 0, sizeof(uint32_t));
    std::memcpy(out, bytes, sizeof(bytes));
    out += sizeof(bytes);
    for (const CAreaPoint& vertex : record.m_outline) {
        PutLE<uint16_t>(out, vertex.m_x);
        PutLE<uint16_t>(out, vertex.m_y);
    }
    // An empty vector may give a null pointer, which memcpy must not receive even for a length of
    // 0.
    if (items != 0) std::memcpy(out, record.m_items.data(), sizeof(CCreatureFileItem) * items);
}

CItem* CGameContainer::PeekItem(int16_t slot) const {
    if (slot < 0 || slot >= GetItemCount()) return nullptr;
    const POSITION pos = m_lstItems.FindIndex(slot);
    return pos != nullptr ? m_lstItems.GetAt(pos) : nullptr;
}

// Looking can change the list: an expired item may leave it, after which later slots have new
// numbers. Code that walks slots by number must allow for that, or use PeekItem.
CItem* CGameContainer::GetItem(int16_t slot) {
    if (slot < 0 || slot >= GetItemCount()) return nullptr;
    const POSITION pos = m_lstItems.FindIndex(slot);
    CItem* item = pos != nullptr ? m_lstItems.GetAt(pos) : nullptr;
    // A wear below the base is plain wear, not an expiry hour (it would name an hour before
    // the game began, and the item would vanish the moment it is looked at).
    if (item == nullptr || item->GetWear() < WEAR_EXPIRY_BASE) return item;
    const CVanGame* game = Game();
    // With no game the hour is 0, so only an item of wear exactly 255 has expired then.
    const auto hour = static_cast<uint16_t>(game != nullptr ? game->m_worldTimer.m_gameTime / TICKS_PER_HOUR : 0);
    // A wear of 265 means hour 10: at game time 44999 the hour is 9 and the item is returned as it
    // is, at 45000 it has expired.
    if (hour < item->GetWear() - WEAR_EXPIRY_BASE) return item;
    const CResRef usedUp = item->GetUsedUpItemId();
    if (!usedUp.IsValid()) {
        m_lstItems.RemoveAt(pos);
        ListChanged();
        Dispose(item);
        return nullptr;
    }
    item->SetResRef(usedUp, 1);
    // A wear of 0 is below the expiry base, so the used-up item does not expire again at the next
    // look.
    item->SetWear(0);
    return item;
}

// The session test comes first, so the network object is read only when there is a session.
bool CGameContainer::ControlledHere() const {
    return !InSession() || m_remotePlayerID == g_pQuorin->m_cNetwork.m_idLocalPlayer;
}

// A slot past the end does not leave a gap: with 3 slots, slot 7 appends the item as slot 3.
void CGameContainer::SetItem(int16_t slot, CItem* item) {
    if (slot < 0) {
        delete item;
        return;
    }
    if (slot == SLOT_APPEND || slot >= GetItemCount()) {
        // The slot numbers are 16 bits and the last one means "append": a full container takes
        // nothing more rather than let the append slot name a real one.
        if (m_lstItems.GetCount() >= MAX_ITEMS) {
            SDL_Log("Container %d is full (%d items): item \"%s\" not added", m_id, MAX_ITEMS,
                    item != nullptr ? static_cast<const char*>(item->GetResRef().GetResRefStr()) : "");
            delete item;
            return;
        }
        // Must be read before Append changes the count. If the pictures were up to date for 5
        // entries, they are marked up to date for 6 once ShowOnPile has dealt with the new one.
        const bool pictured = m_nPicturesCount == m_lstItems.GetCount();
        Append(item);
        // The items before it keep their pictures: only the new one may add one.
        ShowOnPile(item);
        if (pictured) m_nPicturesCount = m_lstItems.GetCount();
    } else {
        m_lstItems.SetAt(m_lstItems.FindIndex(slot), item);
        // Replacing in place leaves the count as it was, so the remembered counts could not reveal
        // the change by themselves. The new entry may also be null.
        ListChanged();
        RefreshRenderPile();
    }
    if (CKorvanEngine* screen = ActiveScreen()) screen->UpdateContainerStatus(m_id, slot);
    if (InSession() && ControlledHere()) Post(new CMessageContainerItems(this, m_id, m_id));
}

// The returned vector has one entry per former slot, null where the slot was empty.
std::vector<CItem*> CGameContainer::ReplaceItems(const std::vector<CItem*>& slots) {
    std::vector<CItem*> held;
    held.reserve(static_cast<size_t>(m_lstItems.GetCount()));
    for (POSITION pos = m_lstItems.GetHeadPosition(); pos != nullptr;)
        held.push_back(m_lstItems.GetNext(pos));
    // Drops only the list's entries; the items themselves live on in held.
    m_lstItems.RemoveAll();
    for (size_t slot = 0; slot < slots.size() && slot < static_cast<size_t>(MAX_ITEMS); ++slot)
        m_lstItems.AddTail(slots[slot]);
    ListChanged();
    RefreshRenderPile();
    // Passes -1 instead of a slot number because any number of slots may have changed.
    if (CKorvanEngine* screen = ActiveScreen()) screen->UpdateContainerStatus(m_id, -1);
    if (InSession() && ControlledHere()) Post(new CMessageContainerItems(this, m_id, m_id));
    return held;
}

void CGameContainer::CompressContainer() {
    if (InSession() && !ControlledHere()) return;
    bool removed = false;
    // A matching count means the list is known to hold no empty slot, so the walk is skipped.
    // After the walk the new count is remembered as compact.
    if (m_nCompactCount != m_lstItems.GetCount()) {
        POSITION pos = m_lstItems.GetHeadPosition();
        while (pos != nullptr) {
            const POSITION current = pos;
            if (m_lstItems.GetNext(pos) == nullptr) {
                m_lstItems.RemoveAt(current);
                removed = true;
            }
        }
        m_nCompactCount = m_lstItems.GetCount();
    }
    // A removal is tested separately because the shortened list may happen to have the very count
    // at which the pictures were last chosen.
    if (removed || m_nPicturesCount != m_lstItems.GetCount()) RefreshRenderPile();
    if (CKorvanEngine* screen = ActiveScreen()) {
        screen->UpdateContainerStatus(m_id, -1);
        screen->UpdateGroundItems();
    }
    if (InSession()) Post(new CMessageContainerItems(this, m_id, m_id));
}

// The message path uses slot and compress; the direct path ignores both and appends. The rebuild
// it asks for replaces this container by a new one with a new handle at the next AIUpdate, so a
// handle or pointer must not be kept across that update.
bool CGameContainer::PlaceItemInBlankSlot(CItem* item, uint8_t compress, int16_t slot, int viaMessage) {
    if (viaMessage != 0) {
        Post(new CMessageContainerAddItem(item, slot, compress, m_id, m_id));
        Dispose(item);
        return true;
    }
    Append(item);
    m_nPicturesCount = -1;
    m_bRebuild = 1;
    return true;
}

void CGameContainer::Append(CItem* item) {
    // Taken before the entry is added. A list known compact at 4 becomes known compact at 5 with a
    // real item, and unknown with a null; an unknown list stays unknown.
    const bool compact = m_nCompactCount == m_lstItems.GetCount();
    m_lstItems.AddTail(item);
    m_nCompactCount = compact && item != nullptr ? m_lstItems.GetCount() : -1;
}

// No list has a count of -1, so the next CompressContainer both walks the list and chooses the
// pictures again.
void CGameContainer::ListChanged() {
    m_nCompactCount = -1;
    m_nPicturesCount = -1;
}

// Choosing starts over from the first slot. Empty slots and items without an icon use up no
// picture: if the first of four items has none, the other three are shown.
void CGameContainer::RefreshRenderPile() {
    // Noted for other container types too, so that CompressContainer does not find their pictures
    // out of date each time.
    m_nPicturesCount = m_lstItems.GetCount();
    if (m_containerType != TYPE_PILE) return;
    m_nPileVidCell = 0;
    // Each missing icon is looked up once a pass: a pile of items without pictures would
    // otherwise demand the same names again for every item.
    std::vector<CResRef> missing;
    POSITION pos = m_lstItems.GetHeadPosition();
    while (pos != nullptr && m_nPileVidCell < PILE_PICTURES) {
        const CItem* item = m_lstItems.GetNext(pos);
        if (item == nullptr) continue;
        const CResRef icon = item->GetGroundIcon();
        if (std::find(missing.begin(), missing.end(), icon) != missing.end()) continue;
        if (!ShowOnPile(item)) missing.push_back(icon);
    }
}

// Works on the first unused picture and counts it only once its resource is there. After a failure
// the same cell is tried for the next item.
bool CGameContainer::ShowOnPile(const CItem* item) {
    if (m_containerType != TYPE_PILE || item == nullptr || m_nPileVidCell >= PILE_PICTURES) return false;
    CVidCell& picture = m_pileVidCell[m_nPileVidCell];
    const CResRef icon = item->GetGroundIcon();
    // A name whose resource was missing is looked up again: it may have arrived since.
    if (!(icon == picture.GetResRef()) || picture.GetRes() == nullptr) picture.SetResRef(icon);
    if (picture.GetRes() == nullptr) return false;
    picture.SequenceSet(0);
    picture.FrameSet(0);
    ++m_nPileVidCell;
    return true;
}

// Tells neither the screen nor other machines, and leaves the pictures marked out of date until
// RefreshRenderPile or CompressContainer runs.
void CGameContainer::PlaceItemInBlankSlot(CItem* item) {
    POSITION pos = m_lstItems.GetHeadPosition();
    while (pos != nullptr) {
        const POSITION current = pos;
        if (m_lstItems.GetNext(pos) == nullptr) {
            m_lstItems.SetAt(current, item);
            ListChanged();
            return;
        }
    }
    Append(item);
    m_nPicturesCount = -1;
}

// Empty slots are counted too, so the result can be passed to GetItem or PeekItem as it is.
int16_t CGameContainer::FindItemSlot(const CResRef& name) const {
    int16_t slot = 0;
    POSITION pos = m_lstItems.GetHeadPosition();
    while (pos != nullptr) {
        const CItem* item = m_lstItems.GetNext(pos);
        if (item != nullptr && item->GetResRef() == name) return slot;
        ++slot;
    }
    return -1;
}

// An amount of 120000 is posted as 50000, 50000 and 20000. Each part must fit the 16-bit use
// count, which the limit of 50000 ensures.
void CGameContainer::PlaceAllGold(uint32_t amount) {
    while (amount > 0) {
        const uint32_t stack = std::min(amount, GOLD_ITEM_MAX);
        CItem* gold = new CItem(CResRef(GOLD_ITEM), static_cast<uint16_t>(stack), 0, 0, 0, 0);
        Post(new CMessageContainerAddItem(gold, SLOT_APPEND, 1, m_id, m_id));
        // The message carries its own copy of the item, so this one is no longer needed.
        Dispose(gold);
        amount -= stack;
    }
}

namespace {

// Choices 1 and 2 share no slot and together cover the whole range. Slot 16, a quick item, is
// taken by choices 0, 2 and 4.
bool SlotTaken(int slot, int which) {
    switch (which) {
    case 0:
        return true;
    case 1:
        return slot >= 18 && slot <= 34;
    case 2:
        return slot <= 17 || slot >= CGameSpriteEquipment::SLOT_WEAPON;
    case 3:
        return slot == CGameSpriteEquipment::SLOT_SHIELD || slot >= CGameSpriteEquipment::SLOT_WEAPON;
    case 4:
        return slot >= CGameSpriteEquipment::SLOT_MISC && slot < CGameSpriteEquipment::SLOT_MISC + 3;
    default:
        return false;
    }
}

} // namespace

void CGameContainer::TakeCreatureItems(CGameSprite* creature, int which) {
    if (creature == nullptr) return;
    // When several machines run this in a session, only the host posts the additions, so the
    // container does not receive an item once per machine. The removals below are not limited in
    // this way.
    const bool adds = g_pQuorin == nullptr || !g_pQuorin->IsMultiplayer() || g_pQuorin->IsHosting();
    for (int slot = 0; slot < CGameSpriteEquipment::SLOTS; ++slot) {
        CItem* item = creature->m_equipment.m_items[slot];
        if (item == nullptr || slot == CGameSpriteEquipment::SLOT_FIST || !SlotTaken(slot, which)) continue;
        // Two separate flag words are tested: the item file must allow dropping, and this
        // particular item must not forbid it.
        if ((item->GetFlagsFile() & ITEM_FILE_DROPPABLE) == 0 || (item->GetFlags() & ITEM_UNDROPPABLE) != 0) continue;
        if (slot >= CGameSpriteEquipment::SLOT_MISC && slot < CGameSpriteEquipment::SLOT_MISC + 3)
            creature->m_quickItemButtons[slot - CGameSpriteEquipment::SLOT_MISC] = CButtonData();
        if (slot >= CGameSpriteEquipment::SLOT_WEAPON)
            creature->m_quickWeaponButtons[slot - CGameSpriteEquipment::SLOT_WEAPON] = CButtonData();
        // The addition is posted before the removal, while the item is still in the creature's
        // slot to be copied from.
        if (adds) Post(new CMessageContainerAddItem(item, SLOT_APPEND, 1, m_id, m_id));
        Post(new CMessageRemoveItem(static_cast<int16_t>(slot), m_id, creature->m_id));
    }
    creature->UpdateToolbar(TOOLBAR_ANY_STATE);
}

uint32_t CGameContainer::TakeAllGold() {
    // Summed in 64 bits so that the total cannot wrap before it is limited to 32 bits on return.
    uint64_t sum = 0;
    POSITION pos = m_lstItems.GetHeadPosition();
    while (pos != nullptr) {
        const POSITION current = pos;
        CItem* item = m_lstItems.GetNext(pos);
        if (item == nullptr || !(item->GetResRef() == GOLD_ITEM)) continue;
        sum += item->GetUsageCount(0);
        m_lstItems.RemoveAt(current);
        ListChanged();
        Dispose(item);
    }
    // The pictures are chosen once after the walk, not for each stack removed.
    RefreshRenderPile();
    return static_cast<uint32_t>(std::min<uint64_t>(sum, UINT32_MAX));
}

// Only the record constructor uses this. It adds to the list directly, leaving the compact count
// unknown, so the first CompressContainer does a full walk.
void CGameContainer::AddItems(const CCreatureFileItem& record, bool& changed) {
    const CResRef name(record.m_itemId);
    if (!name.EqualsSubstring(RANDOM_TREASURE_PREFIX)) {
        m_lstItems.AddTail(new CItem(name, record.m_usageCount1, record.m_usageCount2, record.m_usageCount3,
                                     record.m_wear, record.m_flags));
        return;
    }
    // The record stands for the rows of its table; a missing table gives no items.
    C2DArray table;
    table.Load(name);
    // Columns are 0 for the item name, 1 to 3 for the use counts, 4 for the wear and 5 for the
    // flags, which are read as a full 32-bit number.
    for (int row = 0; row < table.m_rowCount; ++row) {
        int32_t flags = 0;
        CRuleCell::ReadDecimal(table.GetAtPoint(CPoint(5, row)), flags);
        m_lstItems.AddTail(new CItem(CResRef(table.GetAtPoint(CPoint(0, row))), Cell16(table, 1, row),
                                     Cell16(table, 2, row), Cell16(table, 3, row), Cell16(table, 4, row),
                                     static_cast<uint32_t>(flags)));
        changed = true;
    }
}

bool CGameContainer::CanSaveGame(uint32_t& reason, int, int) {
    reason = static_cast<uint32_t>(-1);
    return true;
}

// Differs from GetItemCount by the empty slots, so it is no bound for slot numbers.
int16_t CGameContainer::GetNumTrueItems() const {
    int16_t count = 0;
    POSITION pos = m_lstItems.GetHeadPosition();
    while (pos != nullptr) {
        if (m_lstItems.GetNext(pos) != nullptr) ++count;
    }
    return count;
}

void CGameContainer::Marshal(SAreaFileWrapper* out) const {
    CAreaFileContainer& record = out->m_record;
    // Resetting first leaves every field not set below at 0, the two table indices among them.
    record = CAreaFileContainer{};
    out->m_outline = CAreaFileCodec::WritePoints(m_polygon.data(), static_cast<int>(m_polygon.size()));
    record.m_outlineCount = static_cast<uint16_t>(out->m_outline.size());
    out->m_items.clear();
    POSITION pos = m_lstItems.GetHeadPosition();
    while (pos != nullptr) {
        const CItem* item = m_lstItems.GetNext(pos);
        // Leaving out empty slots closes the gaps: slots A, empty, B are written as A, B, and B is
        // in slot 1 when the record is read back.
        if (item == nullptr) continue;
        out->m_items.push_back(item->GetItemFile());
    }
    record.m_itemCount = static_cast<uint32_t>(out->m_items.size());
    CAreaFileCodec::WriteBox(m_rBounding, record.m_box);
    record.m_type = m_containerType;
    record.m_posX = static_cast<uint16_t>(m_pos.x);
    record.m_posY = static_cast<uint16_t>(m_pos.y);
    m_scriptRes.GetResRef(record.m_trapScript);
    CAreaFileCodec::WriteName(m_typeAI.m_name, record.m_scriptName);
    record.m_lockDifficulty = m_lockDifficulty;
    record.m_flags = m_dwFlags;
    m_trap.Write(record);
    // The kept values are carried unchanged from the record the container was built from, so
    // writing it back does not lose them.
    record.m_kept56 = m_keptValue16;
    std::memcpy(record.m_kept58, m_keptName, sizeof(record.m_kept58));
    m_keyType.GetResRef(record.m_keyItem);
    record.m_kept80 = m_keptValue32;
    record.m_lockpickString = m_lockpickString;
}

// Two stacks of 20 and 15 count as 35, while an item that does not stack counts 1 whatever its use
// count. The walk does not go through GetItem, so an item whose expiry hour has come still counts
// until GetItem looks at it.
int32_t CGameContainer::CountItem(const CResRef& name) const {
    int32_t count = 0;
    POSITION pos = m_lstItems.GetHeadPosition();
    while (pos != nullptr) {
        const CItem* item = m_lstItems.GetNext(pos);
        if (item == nullptr || !(item->GetResRef() == name)) continue;
        count += item->GetMaxStackable() < 2 ? 1 : item->GetUsageCount(0);
    }
    return count;
}

bool CGameContainer::HasItemWithFlag(uint32_t flags, int skipFlagged) const {
    POSITION pos = m_lstItems.GetHeadPosition();
    while (pos != nullptr) {
        const CItem* item = m_lstItems.GetNext(pos);
        if (item != nullptr && item->HasFileFlags(flags, skipFlagged != 0)) return true;
    }
    return false;
}

// Like the other searches, this reads items as they are and never triggers an expiry.
bool CGameContainer::HasItemType(uint32_t type) const {
    POSITION pos = m_lstItems.GetHeadPosition();
    while (pos != nullptr) {
        const CItem* item = m_lstItems.GetNext(pos);
        if (item != nullptr && item->GetItemType() == type) return true;
    }
    return false;
}
