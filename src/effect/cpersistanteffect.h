// CPersistantEffect: an engine that an effect leaves on its creature to act on every tick for as
// long as it lasts (a push or pull, damage over time); CPersistantEffectList: the creature's own
// list of them, which owns them. The creature runs the list once per tick and once over a span of
// skipped time (CGameSprite::HandlePersistantEffects). Main thread only.
#pragma once

#include <cstdint>

#include "core/list_p.h"

class CGameSprite;

class CPersistantEffect {
  public:
    virtual ~CPersistantEffect() = default;
    // Advances the engine by ticks on its creature; sets m_done once it has finished.
    virtual void AIUpdate(CGameSprite* creature, int ticks) = 0;

    int32_t m_sourceId = -1; // the object whose effect made the engine; -1 none
    uint8_t m_remove = 0;    // ended from outside: removed and deleted without running again
    uint8_t m_done = 0;      // finished by its own run: removed and deleted after it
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
