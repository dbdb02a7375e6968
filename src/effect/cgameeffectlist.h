// CGameEffectList: a list of effects that its holder owns (a creature's timed and equipped
// effects, an area projectile's). It reads and writes the two stored forms of effect lists,
// plain concatenations without a header: 264-byte effect records, or the 48-byte item-effect
// blocks of older creature files. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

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
    // 264-byte record as it stands (the run-time mark and reserved bytes as zero, but for the
    // saved duration of a started delay-then-timed effect in the word at 204, which Unmarshal
    // reads back when it is not 0), 0 as its
    // 48-byte block (GetItemEffect). Returns the byte count; with nothing chosen 0 and a null
    // buffer.
    int Marshal(uint8_t** out, unsigned char fullRecords, int onlyTiming9, int skipEquipped) const;
    // Removes the first entry equal to effect by value (CGameEffect::Compare, the source fields
    // too with alsoSource): unlinked, given OnRemove on the creature, deleted. effect itself stays
    // the caller's unless it is that entry. 1 when one went, else 0.
    int Remove(CGameEffect* effect, CGameSprite* creature, int alsoSource);
    // Removes and deletes every effect of that opcode, without OnRemove (for what is never
    // stored); how many went.
    int RemoveAllOfType(int32_t opcode);

    // The removal families. Each entry removed is unlinked, given OnRemove on the creature and
    // deleted; the entry at skipPosition (the effect whose work calls, or null) is never touched.
    // A walk of the list in progress then goes on after the calling effect with what is left
    // (RemoveAllOf..., RemoveOneOf...) or ends after it (RemoveAllEffects...). Entries an
    // OnRemove takes out are never visited.
    //
    // Every entry of the school (secondary type) of power up to maxPower, sparing timing 9. 1 when
    // a removed entry was of opcode 112 (a created weapon); removedAny says whether any went.
    int RemoveAllOfSchool(CGameSprite* creature, unsigned int school, POSITION skipPosition, int maxPower,
                          int& removedAny);
    int RemoveAllOfSecondaryType(CGameSprite* creature, unsigned int secondaryType, POSITION skipPosition, int maxPower,
                                 int& removedAny);
    // The entries of the one spell of the school (secondary type) with the highest power in
    // 1..maxPower (the first such in list order): all of that spell's entries up to maxPower,
    // whatever their timing. Results as above.
    int RemoveOneOfSchool(CGameSprite* creature, unsigned int school, POSITION skipPosition, int maxPower,
                          int& removedAny);
    int RemoveOneOfSecondaryType(CGameSprite* creature, unsigned int secondaryType, POSITION skipPosition, int maxPower,
                                 int& removedAny);
    // Every entry, with onlyDispellable only those of flag bit 0, with dispelCheck only those the
    // roll (0..99 from a dispel) beats against the entry's caster level and dispelLevel. The
    // second form spares timing 9 and weighs the levels its own way.
    void RemoveAllEffects(CGameSprite* creature, POSITION skipPosition, int onlyDispellable, int dispelCheck,
                          unsigned char dispelRoll, unsigned char dispelLevel);
    void RemoveAllEffectsIgnoreMoreThenPermanent(CGameSprite* creature, POSITION skipPosition, int onlyDispellable,
                                                 int dispelCheck, unsigned char dispelRoll, unsigned char dispelLevel);
    // Every entry whose source resource is source (case ignored, as resource names are); how
    // many went.
    int RemoveAllEffectsFromSourceRes(CGameSprite* creature, POSITION skipPosition, const CResRef& source);
    // Every entry of the opcode with that second parameter (-1 any) and resource (empty any),
    // sparing timing 9 with keepTiming9, and every opcode-177 wrapper whose effect file holds
    // such an effect (the wrapper's OnRemove undoes that effect, once); how many went.
    int RemoveAllOfType(CGameSprite* creature, int32_t opcode, POSITION skipPosition, int32_t param2,
                        const CResRef& resource, int keepTiming9);
    // The first entry RemoveAllOfType would remove. 1 when
    // one went.
    int RemoveOneOfType(CGameSprite* creature, int32_t opcode, POSITION skipPosition, int32_t param2,
                        const CResRef& resource);

    // One pass resolving the effects in list order onto the creature (an imprisoned creature,
    // one whose not-imprisoned presence flag is clear, only opcodes 212, 213 and 233: the others
    // stay as they are, done or not); after the first resolution that answers 0 none further is
    // resolved. Every other finished effect (done) leaves the list, gets OnRemove and is deleted.
    // The walk goes on from m_posNext as the effects' work leaves it, and ends after the current
    // effect when that work ran a pass of its own over the list. m_repassRequested becomes
    // whether any visited effect asks for the rebuild to run again (m_forceRepass). 1 when every
    // resolution answered non-zero.
    int HandleList(CGameSprite* creature);
    // Whether an effect is due at world time now: timed and precise effects start their expiry
    // on the way (CGameEffect::CheckExpiration); 1 at the first started delay or expiring effect
    // whose tick is reached, and the walk ends there, so effects behind it are turned on a later
    // call. 0 when none is due. Allocates nothing.
    int CheckEffects(uint32_t now);
    // Removes (unlinked, OnRemove, deleted) every started-delay-then-timed (6) or expiring
    // effect whose tick lies within ticks of the world time; no other mode.
    void FakeExpireCheck(CGameSprite* creature, int ticks);

    // Set by HandleList when an effect asked for another rebuild.
    int32_t m_repassRequested = 0;
    // During a walk, the entry to visit next and the one being resolved; null outside a walk.
    POSITION m_posNext = nullptr;
    POSITION m_posCurrent = nullptr;

    // Whether an effect of the list comes from the source resource.
    bool HasEffectFromSourceRes(const CResRef& source) const;
    // Whether an effect of the opcode lies on the list (with param2 other than -1, only one whose
    // second parameter is param2), and the first such.
    bool IsTypeOnList(int32_t opcode, int32_t param2) const;
    CGameEffect* GetTypeOnList(int32_t opcode, int32_t param2) const;
    // Deletes every effect and empties the list.
    void DeleteAll();
    // Changes the first parameter of every effect of that opcode (with matchParam2, only those
    // whose second parameter is param2; with permanentOnly, only those of timing
    // MORETHANPERMANENT): relative non-zero adds amount, else sets it. Whether any effect matched.
    bool ModifyAllOfType(uint16_t opcode, int amount, int relative, uint32_t param2, int matchParam2,
                         int permanentOnly);

  private:
    // Unlinks the entry, moving every walk position on it past it first, then runs the
    // effect's OnRemove (which may change the list) and deletes it.
    void RemoveEntry(POSITION pos, CGameSprite* creature);
    // Removes every entry but skipPosition that test picks, visiting the list once with a
    // cursor that removals made by OnRemove keep valid; stops after the first with onlyOne.
    // How many went.
    template <typename Test> int RemoveWhere(CGameSprite* creature, POSITION skipPosition, bool onlyOne, Test test);
    // The school and secondary-type families, told apart by the field they read.
    int RemoveAllOfKind(CGameSprite* creature, int32_t CGameEffectBase::*field, unsigned int kind,
                        POSITION skipPosition, int maxPower, int& removedAny);
    int RemoveOneOfKind(CGameSprite* creature, int32_t CGameEffectBase::*field, unsigned int kind,
                        POSITION skipPosition, int maxPower, int& removedAny);
    // Walk repair: a walk at skipPosition goes on after it with what is left.
    void ContinueAfter(POSITION skipPosition);
    // Cursors of the removal walks under way (nested ones included).
    std::vector<POSITION*> m_cursors;
    // Set when the entry a walk is resolving left the list during its own work.
    bool m_currentRemoved = false;
};
