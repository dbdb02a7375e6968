#include "effect/cgameeffectlist.h"

#include <cstring>
#include <type_traits>

#include "core/ByteReader.h"

static_assert(std::is_trivially_copyable_v<CGameEffectBase>, "effect records are copied as bytes");

CGameEffectList::~CGameEffectList() { DeleteAll(); }

int CGameEffectList::Unmarshal(const uint8_t* data, size_t length, int32_t ownerId, int form) {
    const size_t size = form != 0 ? RECORD_SIZE : ITEM_EFFECT_SIZE;
    CByteReader in(data, length);
    int read = 0;
    while (in.Remaining() >= size) {
        CGameEffect* effect = nullptr;
        if (form != 0) {
            CGameEffectBase record;
            in.Read(&record, RECORD_SIZE);
            effect = CGameEffect::FromRecord(record);
            effect->m_targetId = ownerId;
        } else {
            Item_effect_st block;
            in.Read(block.m_bytes, sizeof block.m_bytes);
            effect = CGameEffect::DecodeEffect(&block, CPoint(-1, -1), -1, CPoint(-1, -1), ownerId);
        }
        AddTail(effect);
        ++read;
    }
    return read;
}

size_t CGameEffectList::Marshal(uint8_t** out, int, int permanentOnly, int skipEquipped) const {
    auto written = [&](const CGameEffect* effect) {
        if (permanentOnly != 0 && effect->m_timing != CGameEffect::EFFECTTYPE_MORETHANPERMANENT) return false;
        if (skipEquipped != 0 && effect->m_timing == CGameEffect::EFFECTTYPE_EQUIPED) return false;
        return true;
    };
    size_t count = 0;
    for (POSITION pos = GetHeadPosition(); pos != nullptr;)
        if (written(GetNext(pos))) ++count;
    *out = nullptr;
    if (count == 0) return 0;
    *out = new uint8_t[count * RECORD_SIZE];
    uint8_t* at = *out;
    for (POSITION pos = GetHeadPosition(); pos != nullptr;) {
        const CGameEffect* effect = GetNext(pos);
        if (!written(effect)) continue;
        memcpy(at, static_cast<const CGameEffectBase*>(effect), RECORD_SIZE);
        at += RECORD_SIZE;
    }
    return count * RECORD_SIZE;
}

namespace {

// Removes and deletes every effect the test picks; how many went.
template <typename Test> int RemoveAllWhere(CGameEffectList& list, Test test) {
    int removed = 0;
    for (POSITION pos = list.GetHeadPosition(); pos != nullptr;) {
        const POSITION at = pos;
        CGameEffect* effect = list.GetNext(pos);
        if (!test(*effect)) continue;
        list.RemoveAt(at);
        delete effect;
        ++removed;
    }
    return removed;
}

} // namespace

bool CGameEffectList::Remove(CGameEffect* effect, CGameSprite*, int) {
    const POSITION pos = effect != nullptr ? Find(effect) : nullptr;
    if (pos == nullptr) return false;
    RemoveAt(pos);
    delete effect;
    return true;
}

int CGameEffectList::RemoveAllOfType(int32_t opcode) {
    return RemoveAllWhere(*this, [opcode](const CGameEffect& effect) { return effect.m_opcode == opcode; });
}

bool CGameEffectList::ModifyAllOfType(uint16_t opcode, int amount, int relative, uint32_t, int, int) {
    bool matched = false;
    for (POSITION pos = GetHeadPosition(); pos != nullptr;) {
        CGameEffect* effect = GetNext(pos);
        if (effect->m_opcode != opcode) continue;
        effect->m_param1 = relative != 0 ? effect->m_param1 + amount : amount;
        matched = true;
    }
    return matched;
}

void CGameEffectList::DeleteAll() {
    while (!IsEmpty())
        delete RemoveHead();
}

int CGameEffectList::RemoveAllEffectsFromSourceRes(const CResRef& source) {
    return RemoveAllWhere(*this, [&source](const CGameEffect& effect) { return effect.m_sourceRes == source; });
}

bool CGameEffectList::HasEffectFromSourceRes(const CResRef& source) const {
    for (POSITION pos = GetHeadPosition(); pos != nullptr;) {
        if (GetNext(pos)->m_sourceRes == source) return true;
    }
    return false;
}
