#include "area/cgamecontainer.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "app/Quorin.h"
#include "area/careafilecodec.h"
#include "area/cgamearea.h"
#include "creature/citem.h"
#include "object/cgameobjectarray.h"
#include "rules/c2darray.h"
#include "rules/crulecells.h"
#include "script/caiscript.h"

namespace {

// A cell of a random-treasure table read as a 16-bit number ("%hi"); no number reads 0.
uint16_t Cell16(const C2DArray& table, int column, int row) {
    int32_t value = 0;
    CRuleCell::ReadDecimal(table.GetAtPoint(CPoint(column, row)), value);
    return static_cast<uint16_t>(value);
}

} // namespace

CGameContainer::CGameContainer()
    : m_dwFlags(0), m_drawPoly(0), m_containerType(0), m_lockDifficulty(0), m_keptValue16(0), m_keptName{},
      m_keptValue32(0), m_lockpickString(static_cast<uint32_t>(-1)), m_bRemoveMe(0), m_bKeepWhenEmpty(0) {
    m_objectType = TYPE_CONTAINER;
}

CGameContainer::CGameContainer(CGameArea* area, CAreaFileContainer* record, const CAreaPoint* vertices,
                               uint16_t vertexCount, const CCreatureFileItem* items, uint32_t itemCount)
    : CGameContainer() {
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

    bool changed = false;
    if (items != nullptr && CAreaFileCodec::RangeFits(record->m_firstItem, record->m_itemCount, itemCount)) {
        for (uint32_t i = 0; i < record->m_itemCount; ++i)
            AddItems(items[record->m_firstItem + i], changed);
    }
    m_containerType = record->m_type;

    if (CGameObjectArray::Add(&m_id, this, 0) != CGameObjectArray::SUCCESS) return;
    AddToArea(area, CAreaFileCodec::ContainerPosition(*record), 0, LIST_BACK);
    m_bRemoveMe = 0;
    m_bKeepWhenEmpty = 0;
    if (area == nullptr) return;
    if (changed && g_pQuorin != nullptr && g_pQuorin->IsMultiplayer() && g_pQuorin->IsHosting())
        area->m_lContainerUpdates.AddTail(m_id);
    area->AddNamedObject(m_typeAI.m_name, m_id);
}

CGameContainer::~CGameContainer() {
    while (!m_lstItems.IsEmpty())
        delete m_lstItems.RemoveHead();
}

CItem* CGameContainer::GetItem(int16_t slot) const {
    if (slot < 0 || slot >= GetItemCount()) return nullptr;
    const POSITION pos = m_lstItems.FindIndex(slot);
    return pos != nullptr ? m_lstItems.GetAt(pos) : nullptr;
}

void CGameContainer::SetItem(int16_t slot, CItem* item) {
    if (slot == GetItemCount()) {
        m_lstItems.AddTail(item);
        return;
    }
    const POSITION pos = slot >= 0 ? m_lstItems.FindIndex(slot) : nullptr;
    if (pos == nullptr) {
        delete item;
        return;
    }
    m_lstItems.SetAt(pos, item);
}

void CGameContainer::CompressContainer() {
    POSITION pos = m_lstItems.GetHeadPosition();
    while (pos != nullptr) {
        const POSITION current = pos;
        if (m_lstItems.GetNext(pos) == nullptr) m_lstItems.RemoveAt(current);
    }
}

void CGameContainer::PlaceItemInBlankSlot(CItem* item) {
    POSITION pos = m_lstItems.GetHeadPosition();
    while (pos != nullptr) {
        const POSITION current = pos;
        if (m_lstItems.GetNext(pos) == nullptr) {
            m_lstItems.SetAt(current, item);
            return;
        }
    }
    m_lstItems.AddTail(item);
}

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

void CGameContainer::PlaceAllGold(uint32_t amount) {
    while (amount > 0) {
        const uint32_t stack = std::min(amount, GOLD_ITEM_MAX);
        m_lstItems.AddTail(new CItem(CResRef(GOLD_ITEM), static_cast<uint16_t>(stack), 0, 0, 0, 0));
        amount -= stack;
    }
}

uint32_t CGameContainer::TakeAllGold() {
    uint64_t sum = 0;
    POSITION pos = m_lstItems.GetHeadPosition();
    while (pos != nullptr) {
        const POSITION current = pos;
        CItem* item = m_lstItems.GetNext(pos);
        if (item == nullptr || !(item->GetResRef() == GOLD_ITEM)) continue;
        sum += item->GetUsageCount(0);
        m_lstItems.RemoveAt(current);
        delete item;
    }
    return static_cast<uint32_t>(std::min<uint64_t>(sum, UINT32_MAX));
}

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
    record = CAreaFileContainer{};
    out->m_outline = CAreaFileCodec::WritePoints(m_polygon.data(), static_cast<int>(m_polygon.size()));
    record.m_outlineCount = static_cast<uint16_t>(out->m_outline.size());
    out->m_items.clear();
    POSITION pos = m_lstItems.GetHeadPosition();
    while (pos != nullptr) {
        const CItem* item = m_lstItems.GetNext(pos);
        if (item == nullptr) continue;
        CCreatureFileItem entry{};
        item->GetResRef().GetResRef(entry.m_itemId);
        entry.m_usageCount1 = item->GetUsageCount(0);
        entry.m_usageCount2 = item->GetUsageCount(1);
        entry.m_usageCount3 = item->GetUsageCount(2);
        entry.m_wear = item->GetWear();
        entry.m_flags = item->GetFlags();
        out->m_items.push_back(entry);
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
    record.m_kept56 = m_keptValue16;
    std::memcpy(record.m_kept58, m_keptName, sizeof(record.m_kept58));
    m_keyType.GetResRef(record.m_keyItem);
    record.m_kept80 = m_keptValue32;
    record.m_lockpickString = m_lockpickString;
}

int32_t CGameContainer::CountItem(const CResRef& name) const {
    int32_t count = 0;
    POSITION pos = m_lstItems.GetHeadPosition();
    while (pos != nullptr) {
        const CItem* item = m_lstItems.GetNext(pos);
        if (item != nullptr && item->GetResRef() == name) ++count;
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

bool CGameContainer::HasItemType(uint32_t type) const {
    POSITION pos = m_lstItems.GetHeadPosition();
    while (pos != nullptr) {
        const CItem* item = m_lstItems.GetNext(pos);
        if (item != nullptr && item->GetItemType() == type) return true;
    }
    return false;
}
