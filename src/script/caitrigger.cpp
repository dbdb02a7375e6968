/*
 * Builds triggers and matches an event that happened against a condition's pattern; a zero first
 * integer in the pattern accepts any value in the event.
 */
#include "script/caitrigger.h"

CAITrigger::CAITrigger(int16_t id, int32_t int1) : m_triggerId(id), m_int1(int1), m_flags(0), m_int2(0), m_int3(0) {}

CAITrigger::CAITrigger(int16_t id, const CAIObjectType& object, int32_t int1) : CAITrigger(id, int1) {
    m_object.Set(object);
}

bool CAITrigger::OfType(const CAITrigger& pattern) const {
    if (m_triggerId != pattern.m_triggerId) return false;
    if (pattern.m_int1 != 0 && pattern.m_int1 != m_int1) return false;
    return m_object.OfType(&pattern.m_object, 0, 0, 0);
}
