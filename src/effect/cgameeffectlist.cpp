#include "effect/cgameeffectlist.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include <SDL.h>

#include "core/ByteReader.h"
#include "creature/objcreature.h"

CGameEffectList::~CGameEffectList() { DeleteAll(); }

void CGameEffectList::Unmarshal(const uint8_t* data, unsigned int length, CGameSprite* creature,
                                unsigned char fullRecords) {
    const size_t size = fullRecords != 0 ? RECORD_SIZE : ITEM_EFFECT_SIZE;
    size_t count = data != nullptr ? length / size : 0;
    if (count > MAX_STORED_EFFECTS) {
        SDL_Log("Effect list of %zu entries: only the first %u are read", count, MAX_STORED_EFFECTS);
        count = MAX_STORED_EFFECTS;
    }
    CByteReader in(data, count * size);
    for (size_t i = 0; i < count; ++i) {
        if (fullRecords != 0) {
            CGameEffectBase record;
            in.Read(&record, RECORD_SIZE);
            CGameEffect* effect = CGameEffect::DecodeEffectFromBase(&record);
            if (effect != nullptr) AddTail(effect);
        } else {
            // The factory may mend the block's dice word: a copy, so the caller's bytes stay.
            Item_effect_st block;
            in.Read(block.m_bytes, sizeof block.m_bytes);
            CGameEffect* effect = CGameEffect::DecodeEffect(&block, CPoint(-1, -1), -1, CPoint(-1, -1), -1);
            if (effect == nullptr) continue;
            AddTail(effect);
            if (creature != nullptr) effect->OnLoad(creature);
        }
    }
}

int CGameEffectList::Marshal(uint8_t** out, unsigned char fullRecords, int onlyTiming9, int skipEquipped) const {
    auto chosen = [&](const CGameEffect* effect) {
        if (onlyTiming9 != 0) return effect->m_timing == CGameEffect::EFFECTTYPE_MORETHANPERMANENT;
        if (skipEquipped != 0) return effect->m_timing != CGameEffect::EFFECTTYPE_EQUIPED;
        return true;
    };
    const size_t size = fullRecords != 0 ? RECORD_SIZE : ITEM_EFFECT_SIZE;
    size_t count = 0;
    for (POSITION pos = GetHeadPosition(); pos != nullptr;)
        if (chosen(GetNext(pos))) ++count;
    *out = nullptr;
    if (count == 0) return 0;
    *out = new uint8_t[count * size];
    uint8_t* at = *out;
    for (POSITION pos = GetHeadPosition(); pos != nullptr;) {
        const CGameEffect* effect = GetNext(pos);
        if (!chosen(effect)) continue;
        if (fullRecords != 0) {
            CGameEffectBase record = *effect;
            // Neither is ever stored: the mark belongs to the delivery at hand.
            record.m_hitKind = 0;
            memset(record.m_reserved, 0, sizeof record.m_reserved);
            memcpy(at, &record, RECORD_SIZE);
        } else {
            const std::unique_ptr<Item_effect_st> block(effect->GetItemEffect());
            memcpy(at, block->m_bytes, ITEM_EFFECT_SIZE);
        }
        at += size;
    }
    return static_cast<int>(count * size);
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

bool CGameEffectList::ModifyAllOfType(uint16_t opcode, int amount, int relative, uint32_t param2, int matchParam2,
                                      int permanentOnly) {
    bool matched = false;
    for (POSITION pos = GetHeadPosition(); pos != nullptr;) {
        CGameEffect* effect = GetNext(pos);
        if (effect->m_opcode != opcode) continue;
        if (matchParam2 != 0 && static_cast<uint32_t>(effect->m_param2) != param2) continue;
        if (permanentOnly != 0 && effect->m_timing != CGameEffect::EFFECTTYPE_MORETHANPERMANENT) continue;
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

bool CGameEffectList::IsTypeOnList(int32_t opcode, int32_t param2) const {
    for (POSITION pos = GetHeadPosition(); pos != nullptr;) {
        const CGameEffect* effect = GetNext(pos);
        if (effect->m_opcode == opcode && (param2 == -1 || effect->m_param2 == param2)) return true;
    }
    return false;
}

int CGameEffectList::RemoveAllOfType(CGameSprite* creature, int32_t opcode, int32_t param2) {
    int removed = 0;
    for (POSITION pos = GetHeadPosition(); pos != nullptr;) {
        const POSITION at = pos;
        CGameEffect* effect = GetNext(pos);
        if (effect->m_opcode != opcode || (param2 != -1 && effect->m_param2 != param2)) continue;
        RemoveAt(at);
        effect->OnRemove(creature);
        delete effect;
        ++removed;
    }
    return removed;
}

bool CGameEffectList::HandleList(CGameSprite* creature) {
    // An imprisoned creature keeps only what can free it or counts while it is away.
    const bool imprisoned = creature != nullptr && creature->m_activeImprisonment == 0;
    bool all = true;
    int32_t repass = 0;
    for (POSITION pos = GetHeadPosition(); pos != nullptr;) {
        const POSITION at = pos;
        CGameEffect* effect = GetNext(pos);
        if (all && (!imprisoned || effect->m_opcode == 212 || effect->m_opcode == 213 || effect->m_opcode == 233)) {
            if (effect->ResolveEffect(creature) == 0) all = false;
            if (effect->m_forceRepass != 0) repass = 1;
        }
        if (effect->m_done == 0) continue;
        RemoveAt(at);
        effect->OnRemove(creature);
        delete effect;
    }
    m_repass = repass;
    return all;
}

int CGameEffectList::CheckEffects(uint32_t now) {
    for (POSITION pos = GetHeadPosition(); pos != nullptr;) {
        CGameEffect* effect = GetNext(pos);
        switch (effect->m_timing) {
        case CGameEffect::EFFECTTYPE_TIME: {
            // Durations are game seconds; the cap keeps seconds x 15 inside 32 bits.
            const uint32_t seconds = std::min<uint32_t>(static_cast<uint32_t>(effect->m_duration), 0x8888888u);
            effect->m_timing = CGameEffect::EFFECTTYPE_EXPIRE;
            effect->m_duration = static_cast<int32_t>(seconds * 15 + now);
            break;
        }
        case CGameEffect::EFFECTTYPE_TIMEPRECISE:
            effect->m_timing = CGameEffect::EFFECTTYPE_EXPIRE;
            effect->m_duration = static_cast<int32_t>(static_cast<uint32_t>(effect->m_duration) + now);
            break;
        default:
            break;
        }
        switch (effect->m_timing) {
        case CGameEffect::EFFECTTYPE_STARTEDDELAYTIME:
        case CGameEffect::EFFECTTYPE_STARTEDDELAYPERMANENT:
        case CGameEffect::EFFECTTYPE_STARTEDDELAYEQUIPED:
        case CGameEffect::EFFECTTYPE_EXPIRE:
            if (static_cast<uint32_t>(effect->m_duration) <= now) return 1;
            break;
        default:
            break;
        }
    }
    return 0;
}
