// CItem: one item instance as a container or a creature holds it: the item's resource name,
// the use counts of its three abilities, its expiry value and its flags. Reading the item file
// behind the name (its type, its icons, its stack size) arrives with the item rules. Main thread
// only.
#pragma once

#include <cstdint>

#include "core/QuUtil.h"

class CItem {
  public:
    static constexpr int ABILITIES = 3;

    // An item of that resource name with its use counts, expiry value and flags.
    CItem(const CResRef& item, uint16_t use1, uint16_t use2, uint16_t use3, uint16_t wear, uint32_t flags);

    const CResRef& GetResRef() const { return m_cResRef; }
    // The use count of ability 0..2; 0 for another number.
    uint16_t GetUsageCount(int ability) const;
    uint16_t GetWear() const { return m_wear; }
    uint32_t GetFlags() const { return m_flags; }

  private:
    CResRef m_cResRef;
    uint16_t m_useCount[ABILITIES];
    uint16_t m_wear;
    uint32_t m_flags;
};
