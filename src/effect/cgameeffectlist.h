// CGameEffectList: a list of effects that its holder owns (a creature's timed and equipped
// effects, an area projectile's). It reads and writes the two stored forms of effect lists,
// plain concatenations without a header: 264-byte effect records, or the 48-byte item-effect
// blocks of older creature files. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/list_p.h"
#include "effect/cgameeffect.h"

class CGameSprite;

class CGameEffectList : public CTypedPtrList<CPtrList, CGameEffect*> {
  public:
    // Sizes of the two stored forms.
    static constexpr size_t RECORD_SIZE = 264;
    static constexpr size_t ITEM_EFFECT_SIZE = 48;

    CGameEffectList() = default;
    // Deletes the effects still held.
    ~CGameEffectList() override;
    CGameEffectList(const CGameEffectList&) = delete;
    CGameEffectList& operator=(const CGameEffectList&) = delete;

    // The most entries a stored list holds.
    static constexpr unsigned int MAX_STORED_EFFECTS = 32767;

    // Appends the effects stored in length bytes, in order: 264-byte records with fullRecords
    // non-zero (each made by DecodeEffectFromBase: its own creation time, the run-time mark and
    // reserved bytes zero), 48-byte item-effect blocks otherwise (each made by the factory and,
    // when creature is not null, given OnLoad(creature) once it is in the list). Both handles of
    // every effect are -1. A trailing partial entry is not read, nor an entry whose opcode has
    // no class; past MAX_STORED_EFFECTS entries the rest are dropped with a logged line. The
    // list owns the new effects.
    void Unmarshal(const uint8_t* data, unsigned int length, CGameSprite* creature, unsigned char fullRecords);
    // A new buffer (the caller frees it with delete[]) holding the chosen effects in list order:
    // with onlyTiming9 those of timing 9 alone (whatever skipEquipped says), else with
    // skipEquipped all but those of timing 2, else all. fullRecords non-zero writes each as its
    // 264-byte record as it stands (the run-time mark and reserved bytes as zero), 0 as its
    // 48-byte block (GetItemEffect). Returns the byte count; with nothing chosen 0 and a null
    // buffer.
    int Marshal(uint8_t** out, unsigned char fullRecords, int onlyTiming9, int skipEquipped) const;
    // Takes that effect (compared by address) out of the list and deletes it; false, nothing
    // deleted, when the list does not hold it. The creature and the removal flag are kept for
    // the effect framework's removal handling.
    bool Remove(CGameEffect* effect, CGameSprite*, int);
    // Removes and deletes every effect of that opcode; how many went.
    int RemoveAllOfType(int32_t opcode);
    // The same for effects of that opcode whose second parameter is param2 (-1: any), each
    // given its OnRemove on the creature before it goes; how many went.
    int RemoveAllOfType(CGameSprite* creature, int32_t opcode, int32_t param2);

    // Resolves the effects in list order onto the creature (an imprisoned creature, one whose
    // not-imprisoned presence flag is clear, only opcodes 212, 213 and 233); after the first
    // resolution that answers 0 none further is resolved. Every finished effect (done) leaves
    // the list, gets OnRemove and is deleted. m_repass becomes whether any resolved effect asks
    // for the rebuild to run again (m_forceRepass). True when every resolution answered 1.
    bool HandleList(CGameSprite* creature);
    // Whether an effect is due at world time now: first every timed effect (timing TIME)
    // becomes an expiring one, its expiry min(duration, 0x8888888) x 15 + now, and every
    // precise one (TIMEPRECISE) one expiring at duration + now; then 1 for the first effect of
    // timing 6, 7, 8 or EXPIRE whose expiry (duration) is not after now. The walk ends there,
    // so effects behind it are turned on a later call. 0 when none is due. Allocates nothing.
    int CheckEffects(uint32_t now);

    // Set by HandleList when an effect asked for another rebuild.
    int32_t m_repass = 0;
    // Removes and deletes every effect whose source resource is source (case ignored, as
    // resource names are); how many went.
    int RemoveAllEffectsFromSourceRes(const CResRef& source);
    // Whether an effect of the list comes from the source resource.
    bool HasEffectFromSourceRes(const CResRef& source) const;
    // Whether an effect of the opcode lies on the list (with param2 other than -1, only one whose
    // second parameter is param2).
    bool IsTypeOnList(int32_t opcode, int32_t param2) const;
    // Deletes every effect and empties the list.
    void DeleteAll();
    // Changes the first parameter of every effect of that opcode (with matchParam2, only those
    // whose second parameter is param2; with permanentOnly, only those of timing
    // MORETHANPERMANENT): relative non-zero adds amount, else sets it. Whether any effect matched.
    bool ModifyAllOfType(uint16_t opcode, int amount, int relative, uint32_t param2, int matchParam2,
                         int permanentOnly);
};
