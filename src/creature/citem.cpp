#include "creature/citem.h"

CItem::CItem(const CResRef& item, uint16_t use1, uint16_t use2, uint16_t use3, uint16_t wear, uint32_t flags)
    : m_cResRef(item), m_useCount{use1, use2, use3}, m_wear(wear), m_flags(flags) {}

uint16_t CItem::GetUsageCount(int ability) const {
    return ability >= 0 && ability < ABILITIES ? m_useCount[ability] : 0;
}
