// CGameEffectUsabilityList: the usability effects of one item (its equipping effects of opcode
// 319), decoded once and owned by the list, which deletes them when it is emptied or destroyed.
// The item holds one and rebuilds it from its resource; the item's usability text and the
// usability test read the effects in table order. Main thread only.
#pragma once

#include "core/list_p.h"
#include "effect/cgameeffect.h"

class CGameEffectUsabilityList : public CTypedPtrList<CPtrList, CGameEffect*> {
  public:
    // The opcode of the usability effects.
    static constexpr uint16_t OPCODE = 319;

    CGameEffectUsabilityList() = default;
    ~CGameEffectUsabilityList() override { DeleteAll(); }
    CGameEffectUsabilityList(const CGameEffectUsabilityList&) = delete;
    CGameEffectUsabilityList& operator=(const CGameEffectUsabilityList&) = delete;

    // Deletes every effect and empties the list.
    void DeleteAll() {
        while (!IsEmpty())
            delete RemoveHead();
    }
};
