// CItem: one concrete item (one item resource plus this copy's charges, wear and instance
// flags), as creatures, containers and stores hold it. The resource is bound by name and read
// only through its resource class; an item whose resource is unknown holds an empty name and
// answers 0 for what the file would give. Main thread only.
#pragma once

#include <cstdint>

#include "core/QuDataTypes.h"
#include "core/QuResGame.h"
#include "core/QuUtil.h"

class CItem {
  public:
    static constexpr int RESTYPE = 1005;
    // Instance flag bits.
    static constexpr uint32_t FLAG_IDENTIFIED = 0x1;

    // No resource, usage counts 1, 1, 1, wear 0, flags 0.
    CItem();
    // The item of that resource with those usage counts, wear and instance flags.
    CItem(const CResRef& name, uint16_t useCount1, uint16_t useCount2, uint16_t useCount3, uint16_t wear,
          uint32_t flags);
    CItem(const CItem& other);
    CItem& operator=(const CItem&) = delete;
    virtual ~CItem() {}

    // The item's resource name; empty when none is bound.
    const CResRef& GetResRef() const { return m_res.GetResRef(); }
    // Binds another resource (an unknown name leaves the item without one).
    void SetResRef(const CResRef& name);
    // The item file's flags word (header offset 0x18); 0 without a readable resource.
    uint32_t GetFlagsFile() const;

    uint16_t m_useCount1;
    uint16_t m_useCount2;
    uint16_t m_useCount3;
    uint16_t m_wear;
    uint32_t m_flags;

  private:
    mutable CResHelper<CResItem, RESTYPE> m_res;
};
