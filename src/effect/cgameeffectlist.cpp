/*
 * Keeps, stores, resolves and removes the effects of one list while allowing an effect's own work
 * to change that list. HandleList and FakeExpireCheck publish their place in m_posCurrent and
 * m_posNext, and each RemoveWhere walk registers its cursor in m_cursors. RemoveEntry moves those
 * positions off an entry before unlinking it, so OnResolve-time and OnRemove-time removals can
 * nest. The public removal families mostly differ in the test they hand to RemoveWhere and in
 * whether they let the outer walk continue or end it.
 */
#include "effect/cgameeffectlist.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include <SDL.h>

#include "app/ckorvanquorin.h"
#include "core/ByteReader.h"
#include "creature/objcreature.h"
#include "effect/cgameeffectfile.h"
#include "game/vangame.h"

CGameEffectList::~CGameEffectList() { DeleteAll(); }

void CGameEffectList::Unmarshal(const uint8_t* data, unsigned int length, CGameSprite* creature,
                                unsigned char fullRecords) {
    const size_t size = fullRecords != 0 ? RECORD_SIZE : ITEM_EFFECT_SIZE;
    // The integer division drops a partial tail: 600 bytes of full records give 2 entries, and the
    // last 72 bytes are ignored. Null data counts as no entries.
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
            // An entry without a class is skipped, but its bytes have already been consumed, so
            // the reader stands at the next entry.
            CGameEffect* effect = CGameEffect::DecodeEffectFromBase(&record);
            if (effect == nullptr) continue;
            // A delay saved before it ended keeps the duration that follows it (0 in older files).
            int32_t savedDuration = 0;
            // Copied with memcpy because m_reserved is raw storage. Marshal writes this word for
            // started delay-then-timed effects, so the two must agree on its place and width.
            memcpy(&savedDuration, record.m_reserved, sizeof savedDuration);
            if (savedDuration != 0) effect->m_savedDuration = savedDuration;
            AddTail(effect);
        } else {
            // The factory may mend the block's dice word: a copy, so the caller's bytes stay.
            Item_effect_st block;
            in.Read(block.m_bytes, sizeof block.m_bytes);
            CGameEffect* effect = CGameEffect::DecodeEffect(&block, CPoint(-1, -1), -1, CPoint(-1, -1), -1);
            if (effect == nullptr) continue;
            AddTail(effect);
            // Called after AddTail, so OnLoad runs with the effect already in the list. The
            // full-record branch makes no such call.
            if (creature != nullptr) effect->OnLoad(creature);
        }
    }
}

int CGameEffectList::Marshal(uint8_t** out, unsigned char fullRecords, int onlyTiming9, int skipEquipped) const {
    // Both passes below use this one test, so the number of entries written matches the number the
    // buffer was sized for. onlyTiming9 is looked at first and makes skipEquipped irrelevant.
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
    // The buffer pointer is already null here, so a caller may pass it to delete[] without looking
    // at the count.
    if (count == 0) return 0;
    *out = new uint8_t[count * size];
    uint8_t* at = *out;
    for (POSITION pos = GetHeadPosition(); pos != nullptr;) {
        const CGameEffect* effect = GetNext(pos);
        if (!chosen(effect)) continue;
        if (fullRecords != 0) {
            // Copies only the base part of the effect, so the clearing below changes the stored
            // record and leaves the live effect as it is.
            CGameEffectBase record = *effect;
            // Neither is ever stored: the mark belongs to the delivery at hand.
            record.m_hitKind = 0;
            memset(record.m_reserved, 0, sizeof record.m_reserved);
            // Other timings leave the word at zero, which Unmarshal takes as no saved duration.
            if (effect->m_timing == CGameEffect::EFFECTTYPE_STARTEDDELAYTIME)
                memcpy(record.m_reserved, &effect->m_savedDuration, sizeof effect->m_savedDuration);
            memcpy(at, &record, RECORD_SIZE);
        } else {
            // GetItemEffect hands over a new block, which is freed at the end of each round.
            const std::unique_ptr<Item_effect_st> block(effect->GetItemEffect());
            memcpy(at, block->m_bytes, ITEM_EFFECT_SIZE);
        }
        at += size;
    }
    return static_cast<int>(count * size);
}

namespace {

constexpr int32_t OPCODE_CREATE_WEAPON = 112;
constexpr int32_t OPCODE_APPLY_EFFECT_FILE = 177;

// A param2 of -1 and an invalid resource act as wildcards, so (opcode, -1, empty) matches by
// opcode alone.
bool MatchesType(const CGameEffect& effect, int32_t opcode, int32_t param2, const CResRef& resource) {
    return effect.m_opcode == opcode && (param2 == -1 || effect.m_param2 == param2) &&
           (!resource.IsValid() || effect.m_resource == resource);
}

} // namespace

// The order matters: walk positions move first, then the entry is unlinked, then OnRemove runs,
// then the effect is deleted. OnRemove may therefore remove other entries through this same
// function without meeting this one again. The caller must not use pos or the effect afterwards.
void CGameEffectList::RemoveEntry(POSITION pos, CGameSprite* creature) {
    // Whatever walks the list steps over the entry before it goes, so no walk visits it.
    POSITION after = pos;
    GetNext(after);
    if (m_posNext == pos) m_posNext = after;
    // Tells HandleList that the effect it is resolving is being deleted, so it must not read the
    // pointer again after ResolveEffect returns.
    if (m_posCurrent == pos) m_currentRemoved = true;
    for (POSITION* cursor : m_cursors)
        if (*cursor == pos) *cursor = after;
    // Fetched before RemoveAt, after which pos no longer names a list node.
    CGameEffect* effect = GetAt(pos);
    RemoveAt(pos);
    effect->OnRemove(creature);
    delete effect;
}

// The shared walk of the removal families. The test sees each visited entry once, before anything
// is done to it, and may record facts about the entries it picks.
template <typename Test>
int CGameEffectList::RemoveWhere(CGameSprite* creature, POSITION skipPosition, bool onlyOne, Test test) {
    int removed = 0;
    POSITION cursor = GetHeadPosition();
    // The address of the local cursor is registered, so a removal nested inside OnRemove can push
    // the cursor past an entry that disappears. With A, B, C and the cursor on B while A goes, an
    // OnRemove of A that takes out B moves the cursor to C.
    m_cursors.push_back(&cursor);
    while (cursor != nullptr) {
        const POSITION at = cursor;
        CGameEffect* effect = GetNext(cursor);
        if (at == skipPosition || !test(*effect)) continue;
        RemoveEntry(at, creature);
        ++removed;
        if (onlyOne) break;
    }
    // Nested walks finish before the ones that started them, so the last registered cursor is this
    // one. Leaving it behind would keep a pointer to a dead local.
    m_cursors.pop_back();
    return removed;
}

void CGameEffectList::ContinueAfter(POSITION skipPosition) {
    // Does nothing unless the skipped entry is the one being walked: removals made from outside a
    // walk, or for another entry, must not redirect it.
    if (skipPosition == nullptr || skipPosition != m_posCurrent) return;
    // The calling entry is never removed, so its position is still good.
    POSITION after = skipPosition;
    GetNext(after);
    m_posNext = after;
}

// Leaves straight after the first removal, because pos is not registered in m_cursors and OnRemove
// may have made it stale.
int CGameEffectList::Remove(CGameEffect* effect, CGameSprite* creature, int alsoSource) {
    if (effect == nullptr) return 0;
    for (POSITION pos = GetHeadPosition(); pos != nullptr;) {
        const POSITION at = pos;
        if (GetNext(pos)->Compare(*effect, alsoSource) == 0) continue;
        RemoveEntry(at, creature);
        return 1;
    }
    return 0;
}

// Deletes directly instead of using RemoveEntry, which would run OnRemove. It therefore moves
// m_posNext itself when the entry to be visited next is deleted.
int CGameEffectList::RemoveAllOfType(int32_t opcode) {
    int removed = 0;
    for (POSITION pos = GetHeadPosition(); pos != nullptr;) {
        const POSITION at = pos;
        CGameEffect* effect = GetNext(pos);
        if (effect->m_opcode != opcode) continue;
        if (m_posNext == at) m_posNext = pos;
        RemoveAt(at);
        delete effect;
        ++removed;
    }
    return removed;
}

// One body for school and secondary type: field selects the member compared with kind. The return
// value reports a removed created weapon, while removedAny reports whether anything went.
int CGameEffectList::RemoveAllOfKind(CGameSprite* creature, int32_t CGameEffectBase::*field, unsigned int kind,
                                     POSITION skipPosition, int maxPower, int& removedAny) {
    bool weapon = false;
    const int removed = RemoveWhere(creature, skipPosition, false, [&](const CGameEffect& effect) {
        if (static_cast<unsigned int>(effect.*field) != kind) return false;
        // Both sides are compared as unsigned, so a maxPower of -1 becomes the largest value and
        // lets every power through.
        if (static_cast<unsigned int>(effect.m_power) > static_cast<unsigned int>(maxPower)) return false;
        if (effect.m_timing == CGameEffect::EFFECTTYPE_MORETHANPERMANENT) return false;
        // Stays behind the other tests, so that a weapon entry that is spared does not set the
        // result.
        if (effect.m_opcode == OPCODE_CREATE_WEAPON) weapon = true;
        return true;
    });
    removedAny = removed > 0 ? 1 : 0;
    ContinueAfter(skipPosition);
    return weapon ? 1 : 0;
}

// Works in two steps: find the strongest entry, then remove what shares its source type and source
// resource. Entries of the kind from other sources stay, even at equal power.
int CGameEffectList::RemoveOneOfKind(CGameSprite* creature, int32_t CGameEffectBase::*field, unsigned int kind,
                                     POSITION skipPosition, int maxPower, int& removedAny) {
    removedAny = 0;
    // The spell to take: the first of the highest power of the kind.
    const CGameEffect* chosen = nullptr;
    for (POSITION pos = GetHeadPosition(); pos != nullptr;) {
        const POSITION at = pos;
        const CGameEffect* effect = GetNext(pos);
        if (at == skipPosition || static_cast<unsigned int>(effect->*field) != kind) continue;
        if (effect->m_power <= 0 || effect->m_power > maxPower) continue;
        // The strict comparison keeps the earlier entry on a tie. With powers 3, 5, 5 and maxPower
        // 5 the second entry is chosen; with maxPower 4 it is the first.
        if (chosen == nullptr || effect->m_power > chosen->m_power) chosen = effect;
    }
    if (chosen == nullptr) return 0;
    // Copied out because chosen itself is among the entries deleted below, while the test still
    // needs its source for the entries after it.
    const int32_t sourceType = chosen->m_sourceType;
    const CResRef sourceRes = chosen->m_sourceRes;
    bool weapon = false;
    const int removed = RemoveWhere(creature, skipPosition, false, [&](const CGameEffect& effect) {
        if (static_cast<unsigned int>(effect.*field) != kind) return false;
        // Power 0 passes here although such an entry could not be chosen above, so the unpowered
        // entries of the same source go with it.
        if (static_cast<unsigned int>(effect.m_power) > static_cast<unsigned int>(maxPower)) return false;
        if (effect.m_sourceType != sourceType || !(effect.m_sourceRes == sourceRes)) return false;
        if (effect.m_opcode == OPCODE_CREATE_WEAPON) weapon = true;
        return true;
    });
    removedAny = removed > 0 ? 1 : 0;
    ContinueAfter(skipPosition);
    return weapon ? 1 : 0;
}

int CGameEffectList::RemoveAllOfSchool(CGameSprite* creature, unsigned int school, POSITION skipPosition, int maxPower,
                                       int& removedAny) {
    return RemoveAllOfKind(creature, &CGameEffectBase::m_school, school, skipPosition, maxPower, removedAny);
}

int CGameEffectList::RemoveAllOfSecondaryType(CGameSprite* creature, unsigned int secondaryType, POSITION skipPosition,
                                              int maxPower, int& removedAny) {
    return RemoveAllOfKind(creature, &CGameEffectBase::m_secondaryType, secondaryType, skipPosition, maxPower,
                           removedAny);
}

int CGameEffectList::RemoveOneOfSchool(CGameSprite* creature, unsigned int school, POSITION skipPosition, int maxPower,
                                       int& removedAny) {
    return RemoveOneOfKind(creature, &CGameEffectBase::m_school, school, skipPosition, maxPower, removedAny);
}

int CGameEffectList::RemoveOneOfSecondaryType(CGameSprite* creature, unsigned int secondaryType, POSITION skipPosition,
                                              int maxPower, int& removedAny) {
    return RemoveOneOfKind(creature, &CGameEffectBase::m_secondaryType, secondaryType, skipPosition, maxPower,
                           removedAny);
}

// With dispelCheck 0 the roll and level are ignored, and the entries that pass the flag test are
// all removed.
void CGameEffectList::RemoveAllEffects(CGameSprite* creature, POSITION skipPosition, int onlyDispellable,
                                       int dispelCheck, unsigned char dispelRoll, unsigned char dispelLevel) {
    RemoveWhere(creature, skipPosition, false, [&](const CGameEffect& effect) {
        if (onlyDispellable != 0 && (effect.m_flags & 1) == 0) return false;
        if (dispelCheck == 0) return true;
        // Wide enough for any stored caster level.
        const int64_t level = effect.m_casterLevel;
        // A caster above the dispeller weighs twice as much per level.
        const int64_t threshold = static_cast<unsigned int>(dispelLevel) < static_cast<uint32_t>(level)
                                      ? 50 + 10 * (level - dispelLevel)
                                      : 50 + 5 * (level - dispelLevel);
        // A roll of 0 never removes and one above 99 always does. Between them the roll must
        // exceed the threshold: against dispelLevel 10, a caster level of 12 gives 50 + 20 = 70,
        // so 71 is needed, while level 8 gives 50 - 10 = 40, so 41 is enough.
        return dispelRoll != 0 && (dispelRoll > 99 || dispelRoll > threshold);
    });
    // With no next entry set, a HandleList walk under way stops after the calling effect instead
    // of going on with what is left.
    m_posNext = nullptr;
}

void CGameEffectList::RemoveAllEffectsIgnoreMoreThenPermanent(CGameSprite* creature, POSITION skipPosition,
                                                              int onlyDispellable, int dispelCheck,
                                                              unsigned char dispelRoll, unsigned char dispelLevel) {
    RemoveWhere(creature, skipPosition, false, [&](const CGameEffect& effect) {
        if (effect.m_timing == CGameEffect::EFFECTTYPE_MORETHANPERMANENT) return false;
        if (onlyDispellable != 0 && (effect.m_flags & 1) == 0) return false;
        if (dispelCheck == 0) return true;
        // Five points per level in both directions, with no special rolls: caster level 12 against
        // dispelLevel 10 needs more than 60. From ten levels above the dispeller the threshold is
        // 100 or more, which a roll of 0..99 cannot beat.
        return dispelRoll > 50 + 5 * (int64_t{effect.m_casterLevel} - dispelLevel);
    });
    m_posNext = nullptr;
}

int CGameEffectList::RemoveAllEffectsFromSourceRes(CGameSprite* creature, POSITION skipPosition,
                                                   const CResRef& source) {
    const int removed = RemoveWhere(creature, skipPosition, false,
                                    [&source](const CGameEffect& effect) { return effect.m_sourceRes == source; });
    m_posNext = nullptr;
    return removed;
}

namespace {

// Whether the entry is an effect-file wrapper whose file holds an effect of the type. A file
// that cannot be read holds nothing. The held effect's OnRemove is the wrapper's own removal's
// work: running it here too would undo the effect twice.
bool WrapperHolds(const CGameEffect& entry, int32_t opcode, int32_t param2, const CResRef& resource) {
    if (entry.m_opcode != OPCODE_APPLY_EFFECT_FILE) return false;
    CGameEffectFile file(entry.m_resource);
    // The held effect is built only to be compared, and is deleted on return without being
    // resolved or put in a list.
    const std::unique_ptr<CGameEffect> held(file.GetEffect());
    return held != nullptr && MatchesType(*held, opcode, param2, resource);
}

} // namespace

// An entry is compared directly first, so its effect file is opened only when that did not already
// decide on removal. keepTiming9 looks at the entry's own timing; the timing of an effect held in
// a file is not examined.
int CGameEffectList::RemoveAllOfType(CGameSprite* creature, int32_t opcode, POSITION skipPosition, int32_t param2,
                                     const CResRef& resource, int keepTiming9) {
    const int removed = RemoveWhere(creature, skipPosition, false, [&](const CGameEffect& effect) {
        if (MatchesType(effect, opcode, param2, resource)) {
            if (keepTiming9 == 0 || effect.m_timing != CGameEffect::EFFECTTYPE_MORETHANPERMANENT) return true;
        }
        return WrapperHolds(effect, opcode, param2, resource);
    });
    ContinueAfter(skipPosition);
    return removed;
}

int CGameEffectList::RemoveOneOfType(CGameSprite* creature, int32_t opcode, POSITION skipPosition, int32_t param2,
                                     const CResRef& resource) {
    // With onlyOne set the walk stops at the first match, so the result is 0 or 1.
    const int removed = RemoveWhere(creature, skipPosition, true, [&](const CGameEffect& effect) {
        return MatchesType(effect, opcode, param2, resource) || WrapperHolds(effect, opcode, param2, resource);
    });
    ContinueAfter(skipPosition);
    return removed;
}

bool CGameEffectList::ModifyAllOfType(uint16_t opcode, int amount, int relative, uint32_t param2, int matchParam2,
                                      int permanentOnly) {
    bool matched = false;
    for (POSITION pos = GetHeadPosition(); pos != nullptr;) {
        CGameEffect* effect = GetNext(pos);
        if (effect->m_opcode != opcode) continue;
        if (matchParam2 != 0 && static_cast<uint32_t>(effect->m_param2) != param2) continue;
        if (permanentOnly != 0 && effect->m_timing != CGameEffect::EFFECTTYPE_MORETHANPERMANENT) continue;
        // Only the stored parameter changes; nothing is resolved here. With a parameter of 5 and
        // an amount of -2, relative gives 3 and absolute gives -2.
        effect->m_param1 = relative != 0 ? effect->m_param1 + amount : amount;
        matched = true;
    }
    return matched;
}

// Runs no OnRemove, so whatever the effects did to a creature is not undone. Clearing the walk
// positions first makes a HandleList walk that is resolving an effect stop without touching the
// deleted entry.
void CGameEffectList::DeleteAll() {
    m_posNext = nullptr;
    m_posCurrent = nullptr;
    while (!IsEmpty())
        delete RemoveHead();
}

bool CGameEffectList::HasEffectFromSourceRes(const CResRef& source) const {
    for (POSITION pos = GetHeadPosition(); pos != nullptr;) {
        if (GetNext(pos)->m_sourceRes == source) return true;
    }
    return false;
}

CGameEffect* CGameEffectList::GetTypeOnList(int32_t opcode, int32_t param2) const {
    for (POSITION pos = GetHeadPosition(); pos != nullptr;) {
        CGameEffect* effect = GetNext(pos);
        if (effect->m_opcode == opcode && (param2 == -1 || effect->m_param2 == param2)) return effect;
    }
    return nullptr;
}

bool CGameEffectList::IsTypeOnList(int32_t opcode, int32_t param2) const {
    return GetTypeOnList(opcode, param2) != nullptr;
}

// The position members, not locals, drive the loop, because the work of an effect may remove
// entries or start another pass. Each round settles the next position, resolves the current
// effect, drops it if it is done and moves on.
int CGameEffectList::HandleList(CGameSprite* creature) {
    // An imprisoned creature keeps only what can free it or counts while it is away.
    const bool imprisoned = creature != nullptr && creature->m_activeImprisonment == 0;
    int result = 1;
    int32_t repass = 0;
    m_posNext = GetHeadPosition();
    m_posCurrent = m_posNext;
    while (m_posCurrent != nullptr) {
        CGameEffect* effect = GetAt(m_posCurrent);
        POSITION next = m_posCurrent;
        GetNext(next);
        // Set before the effect is resolved, so that removals during its work can correct it and
        // the removal families can redirect it.
        m_posNext = next;
        if (!imprisoned || effect->m_opcode == 212 || effect->m_opcode == 213 || effect->m_opcode == 233) {
            bool visited = true;
            m_currentRemoved = false;
            // Once an answer was 0, later effects are no longer resolved, but they are still asked
            // for a repass and still removed when done.
            if (result != 0) {
                const int answer = effect->ResolveEffect(creature);
                result = answer != 0 ? 1 : 0;
                // A pass of the effect's own over this list ended the walk (and may have taken
                // the effect with it): it is not looked at again.
                if (m_posCurrent == nullptr || m_currentRemoved) visited = false;
            }
            if (visited) {
                if (effect->m_forceRepass != 0) repass = 1;
                // Comes after the last read of the effect, since RemoveEntry deletes it. An
                // OnRemove that takes out the following entry moves m_posNext along.
                if (effect->m_done != 0) RemoveEntry(m_posCurrent, creature);
            }
        }
        m_posCurrent = m_posNext;
    }
    m_repassRequested = repass;
    m_posNext = nullptr;
    m_posCurrent = nullptr;
    return result;
}

// Converts relative durations to absolute ticks as it goes. An effect converted in this call is
// not compared with now until a later call.
int CGameEffectList::CheckEffects(uint32_t now) {
    for (POSITION pos = GetHeadPosition(); pos != nullptr;) {
        CGameEffect* effect = GetNext(pos);
        switch (effect->m_timing) {
        case CGameEffect::EFFECTTYPE_TIME:
            effect->m_timing = CGameEffect::EFFECTTYPE_EXPIRE;
            effect->m_duration = static_cast<int32_t>(CGameEffect::DurationTicks(effect->m_duration) + now);
            break;
        case CGameEffect::EFFECTTYPE_TIMEPRECISE:
            effect->m_timing = CGameEffect::EFFECTTYPE_EXPIRE;
            // A precise duration of 30 seen at time 1000 becomes an expiry at 1030, and a call
            // with now at 1030 then answers 1. The timing changes with it, so the addition happens
            // once.
            effect->m_duration = static_cast<int32_t>(static_cast<uint32_t>(effect->m_duration) + now);
            break;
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

// Leaves the world time and the remaining durations alone; it only judges expiry as if ticks had
// passed. At world time 1000 with 50 ticks, an effect due at 1050 goes and one due at 1051 stays.
void CGameEffectList::FakeExpireCheck(CGameSprite* creature, int ticks) {
    const uint32_t until = WorldTime() + static_cast<uint32_t>(ticks);
    m_posNext = GetHeadPosition();
    m_posCurrent = m_posNext;
    while (m_posCurrent != nullptr) {
        const CGameEffect* effect = GetAt(m_posCurrent);
        POSITION next = m_posCurrent;
        GetNext(next);
        m_posNext = next;
        const bool timed = effect->m_timing == CGameEffect::EFFECTTYPE_STARTEDDELAYTIME ||
                           effect->m_timing == CGameEffect::EFFECTTYPE_EXPIRE;
        // The next position is already stored in m_posNext, which RemoveEntry keeps valid if
        // OnRemove takes out further entries.
        if (timed && static_cast<uint32_t>(effect->m_duration) <= until) RemoveEntry(m_posCurrent, creature);
        m_posCurrent = m_posNext;
    }
    m_posNext = nullptr;
    m_posCurrent = nullptr;
}
