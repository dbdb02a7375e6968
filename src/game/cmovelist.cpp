// Creatures on their way to another area.
#include "game/cmovelist.h"

#include "app/ckorvanquorin.h"
#include "area/cgamearea.h"
#include "creature/objcreature.h"
#include "effect/cgameeffect.h"
#include "game/vangame.h"

// The entry must not be in this list already, because RemoveCreature would free it before it is
// appended. The qualified call reaches the base list; a plain AddTail would call this method
// again.
POSITION CMoveList::AddTail(CMoveListEntry* entry) {
    RemoveCreature(entry->m_id);
    return CTypedPtrList<CPtrList, CMoveListEntry*>::AddTail(entry);
}

int CMoveList::RemoveCreature(int32_t id) {
    int removed = 0;
    POSITION pos = GetHeadPosition();
    while (pos != nullptr) {
        const POSITION at = pos;
        // GetNext moves pos past the entry before RemoveAt takes it out, so the walk never
        // continues from a removed node. The other loops that remove entries rely on the same
        // order.
        CMoveListEntry* entry = GetNext(pos);
        if (entry->m_id != id) continue;
        RemoveAt(at);
        delete entry;
        ++removed;
    }
    return removed;
}

void CMoveList::AIUpdate(CMoveList& waiting) {
    // Without a game no area can be found, and every due entry then moves to the waiting list.
    CVanGame* game = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pObjectGame : nullptr;
    POSITION pos = GetHeadPosition();
    while (pos != nullptr) {
        const POSITION at = pos;
        CMoveListEntry* entry = GetNext(pos);
        // A delay of 2 becomes 1 on the first update and the entry stays; the second makes it 0
        // and the entry is due. A delay of 1, or one that is already 0 or less, is due at once.
        if (entry->m_delay > 0 && --entry->m_delay > 0) continue;
        // Both lists free what they hold, so the entry leaves this one before the other can take
        // it.
        RemoveAt(at);
        CGameArea* area = game != nullptr ? game->GetArea(entry->m_area.GetResRefStr()) : nullptr;
        if (area == nullptr) {
            // The waiting list owns the entry from here, so this path skips the delete below.
            waiting.AddTail(entry);
            continue;
        }
        if (CGameSprite* creature = CGameSprite::FindByHandle(entry->m_id))
            creature->MoveOntoArea(area, entry->m_dest, static_cast<int16_t>(entry->m_facing & 0xFF));
        delete entry;
    }
}

void CMoveList::CheckLoad(CGameArea* area) {
    if (area == nullptr) return;
    POSITION pos = GetHeadPosition();
    while (pos != nullptr) {
        const POSITION at = pos;
        CMoveListEntry* entry = GetNext(pos);
        if (entry->m_area != area->m_resRef) continue;
        CGameSprite* creature = CGameSprite::FindByHandle(entry->m_id);
        // The entry is kept for a later call, unlike in AIUpdate, where a due entry is freed even
        // if its creature is gone.
        if (creature == nullptr) continue;
        RemoveAt(at);
        creature->MoveOntoArea(area, entry->m_dest, static_cast<int16_t>(entry->m_facing & 0xFF));
        delete entry;
    }
}

namespace {

// The effect that moves a creature on to its target area once it is read again.
constexpr uint16_t OPCODE_JUMP_TO_AREA = 186;
// Offsets in a 48-byte item-effect block.
constexpr size_t BLOCK_PARAM1 = 4;
constexpr size_t BLOCK_PARAM2 = 8;
constexpr size_t BLOCK_TIMING = 12;
constexpr size_t BLOCK_RESOURCE = 20;

// Writes the low byte first whatever the machine's own order and needs no alignment: 0x0102
// becomes 02 01 00 00.
void PutU32(uint8_t* at, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<uint8_t>(value >> (8 * i));
}

bool InList(const CList<int32_t, int32_t>& list, int32_t id) { return list.Find(id) != nullptr; }

} // namespace

void CMoveList::Marshal(CGameArea* area) {
    if (area == nullptr) return;
    Item_effect_st block;
    // A creature waiting in both lists, or twice in one, is written once.
    std::vector<std::tuple<CString, CPoint, CPoint, CResRef>> written;
    for (POSITION pos = GetHeadPosition(); pos != nullptr;) {
        const CMoveListEntry* entry = GetNext(pos);
        CGameSprite* creature = CGameSprite::FindByHandle(entry->m_id);
        if (creature == nullptr) continue;
        bool seen = false;
        for (const auto& [name, dest, from, target] : written)
            if (name == creature->m_displayName && dest == entry->m_dest && from == entry->m_point2 &&
                target == entry->m_area)
                seen = true;
        if (seen) continue;
        written.emplace_back(creature->m_displayName, entry->m_dest, entry->m_point2, entry->m_area);
        // Set before the test below, so a creature already in one of the area's lists is marked as
        // well, though it gets no jump effect here.
        creature->m_baseStats.m_flags |= CGameSprite::FLAG_IN_TRANSIT;
        // This also stops a second jump effect: once the id has joined m_lMarshalCreatures, a
        // later call for the other list finds it there and goes on.
        if (InList(area->m_lVertSortFront, entry->m_id) || InList(area->m_lVertSortBack, entry->m_id) ||
            InList(area->m_lMarshalCreatures, entry->m_id))
            continue;
        // The one block serves every entry, so it is prepared afresh before the fields are filled
        // in.
        CGameEffect::ClearItemEffect(&block, OPCODE_JUMP_TO_AREA);
        PutU32(block.m_bytes + BLOCK_PARAM1, static_cast<uint32_t>(entry->m_delay));
        PutU32(block.m_bytes + BLOCK_PARAM2, static_cast<uint32_t>(entry->m_facing & 0xFF));
        block.m_bytes[BLOCK_TIMING] = static_cast<uint8_t>(CGameEffect::EFFECTTYPE_PERMANENT);
        block.m_bytes[BLOCK_TIMING + 1] = 0;
        entry->m_area.GetResRef(block.m_bytes + BLOCK_RESOURCE);
        // The destination and the starting point are passed beside the block, which itself carries
        // only the delay, facing, timing and target area.
        CGameEffect* effect = CGameEffect::DecodeEffect(&block, entry->m_dest, entry->m_id, entry->m_point2, -1);
        area->m_lMarshalCreatures.AddTail(entry->m_id);
        creature->AddEffect(effect, CGameAIBase::EFFECT_LIST_TIMED, 1, 0);
    }
}

// Takes the mark off each creature of this list that still resolves, whichever way Marshal treated
// it. The entries are untouched, so the journeys go on after the save.
void CMoveList::PostMarshal() {
    for (POSITION pos = GetHeadPosition(); pos != nullptr;) {
        const CMoveListEntry* entry = GetNext(pos);
        if (CGameSprite* creature = CGameSprite::FindByHandle(entry->m_id))
            creature->m_baseStats.m_flags &= ~CGameSprite::FLAG_IN_TRANSIT;
    }
}

void CMoveList::ClearAll() {
    // Each entry is taken off the list before it is freed, so the list holds no dangling pointer;
    // an empty list is left alone.
    while (!IsEmpty())
        delete RemoveHead();
}
