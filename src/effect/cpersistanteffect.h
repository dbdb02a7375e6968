// CPersistantEffect: an engine that an effect leaves on its creature to act on every tick for as
// long as it lasts (a push or pull, damage over time); CPersistantEffectList: the creature's own
// list of them, which owns them; CPersistantEffectListRegenerated: the list of the engines that
// the poison, disease, regeneration, repeating and push-pull effects make anew each time the
// creature's statistics are rebuilt, held in the statistics, which lends each engine its pass
// count so that a new engine runs in the phase of the one it replaces. The creature runs its own
// list and then its live statistics' list once per tick and once over a span of skipped time
// (CGameSprite::HandlePersistantEffects). Main thread only.
#pragma once

#include <cstdint>

#include "core/list_p.h"

class CGameSprite;

class CPersistantEffect {
  public:
    // The kinds of engine the regenerated list holds.
    static constexpr int16_t KIND_POISON = 3;
    static constexpr int16_t KIND_DISEASE = 4;
    static constexpr int16_t KIND_REGENERATION = 5;
    static constexpr int16_t KIND_MOVEMENT = 6;
    static constexpr int16_t KIND_REPEATING = 7;

    virtual ~CPersistantEffect() = default;
    // Advances the engine by ticks on its creature; sets m_done once it has finished.
    virtual void AIUpdate(CGameSprite* creature, int ticks) = 0;
    // A new engine in the same state (the caller owns it), as a copy of the statistics holding
    // it needs; null for an engine that stays with its list.
    virtual CPersistantEffect* Copy() const { return nullptr; }
    // Slows a damage engine by the factor; the other engines do not slow.
    virtual void SlowPoison(int /*factor*/) {}

    int32_t m_sourceId = -1; // the object whose effect made the engine; -1 none
    uint8_t m_remove = 0;    // ended from outside: removed and deleted without running again
    uint8_t m_done = 0;      // finished by its own run: removed and deleted after it
    int16_t m_kind = 0;      // one of the KIND_ constants; 0 for the creature's other engines
    int32_t m_phase = 0;     // the pass number the regenerated list lent it before its last run
};

class CPersistantEffectList : public CTypedPtrList<CPtrList, CPersistantEffect*> {
  public:
    CPersistantEffectList() = default;
    // Deletes the engines still held.
    ~CPersistantEffectList() override { DeleteAll(); }
    CPersistantEffectList(const CPersistantEffectList&) = delete;
    CPersistantEffectList& operator=(const CPersistantEffectList&) = delete;

    // Runs every engine in order for the ticks: one marked for removal goes without running,
    // one that ends (removed or done) by its run goes after it. How many are left.
    int AIUpdate(CGameSprite* creature, int ticks) {
        for (POSITION pos = GetHeadPosition(); pos != nullptr;) {
            const POSITION at = pos;
            CPersistantEffect* engine = GetNext(pos);
            if (engine->m_remove == 0) {
                engine->AIUpdate(creature, ticks);
                if (engine->m_remove == 0 && engine->m_done == 0) continue;
            }
            RemoveAt(at);
            delete engine;
        }
        return GetCount();
    }
    // Deletes every engine and empties the list.
    void DeleteAll() {
        while (!IsEmpty())
            delete RemoveHead();
    }
};

class CPersistantEffectListRegenerated : public CTypedPtrList<CPtrList, CPersistantEffect*> {
  public:
    // Empty, at pass 0.
    CPersistantEffectListRegenerated() = default;
    // Copies of the other list's engines (those that copy), at pass 0.
    CPersistantEffectListRegenerated(const CPersistantEffectListRegenerated& other)
        : CTypedPtrList<CPtrList, CPersistantEffect*>() {
        CopyEngines(other);
    }
    // Deletes the engines held and takes copies of the other list's, in order; the pass count
    // stays this list's own. Nothing when assigned to itself.
    CPersistantEffectListRegenerated& operator=(const CPersistantEffectListRegenerated& other) {
        if (&other == this) return *this;
        ClearAll();
        CopyEngines(other);
        return *this;
    }
    ~CPersistantEffectListRegenerated() override { ClearAll(); }

    // One pass, head to tail: each engine not ended is stamped with the pass count and runs;
    // engines ended before the pass, or that end or finish by their run, are deleted. The pass
    // count rises by one, on an empty list too.
    void AIUpdate(CGameSprite* creature, int ticks) {
        for (POSITION pos = GetHeadPosition(); pos != nullptr;) {
            const POSITION at = pos;
            CPersistantEffect* engine = GetNext(pos);
            if (engine != nullptr && engine->m_remove == 0) {
                engine->m_phase = m_passCounter;
                engine->AIUpdate(creature, ticks);
                if (engine->m_remove == 0 && engine->m_done == 0) continue;
            }
            RemoveAt(at);
            delete engine;
        }
        ++m_passCounter;
    }
    // Ends every engine of the kind; they leave at the next pass.
    void RemoveAllOfType(int16_t kind) {
        for (POSITION pos = GetHeadPosition(); pos != nullptr;) {
            CPersistantEffect* engine = GetNext(pos);
            if (engine != nullptr && engine->m_kind == kind) engine->m_remove = 1;
        }
    }
    // Slows the running engines of one damage kind (poison, disease, regeneration or repeating;
    // movement never slows) by the factor.
    void SlowPoison(int16_t kind, int factor) {
        if (kind != CPersistantEffect::KIND_POISON && kind != CPersistantEffect::KIND_DISEASE &&
            kind != CPersistantEffect::KIND_REGENERATION && kind != CPersistantEffect::KIND_REPEATING)
            return;
        for (POSITION pos = GetHeadPosition(); pos != nullptr;) {
            CPersistantEffect* engine = GetNext(pos);
            if (engine != nullptr && engine->m_kind == kind && engine->m_remove == 0) engine->SlowPoison(factor);
        }
    }
    // Deletes every engine and empties the list; the pass count stays.
    void ClearAll() {
        while (!IsEmpty())
            delete RemoveHead();
    }

    int32_t m_passCounter = 0;

  private:
    void CopyEngines(const CPersistantEffectListRegenerated& other) {
        for (POSITION pos = other.GetHeadPosition(); pos != nullptr;) {
            const CPersistantEffect* engine = other.GetNext(pos);
            if (CPersistantEffect* copy = engine != nullptr ? engine->Copy() : nullptr) AddTail(copy);
        }
    }
};
