/*
 * Builds, copies and resolves script actions. Both constructors with arguments start from the
 * empty action and then overwrite what they were given, so every other field has a defined value;
 * Decode later turns the selectors into concrete objects.
 */
#include "script/caiaction.h"

const CAIAction CAIAction::NULL_ACTION;

CAIAction::CAIAction() : m_actionId(NO_ACTION), m_int1(0), m_int2(0), m_int3(0), m_point(0, 0), m_flags(0) {}

CAIAction::CAIAction(int16_t id, const CPoint& point, int32_t int1, int32_t int2) : CAIAction() {
    m_actionId = id;
    m_point = point;
    m_int1 = int1;
    m_int2 = int2;
}

CAIAction::CAIAction(int16_t id, const CAIObjectType& object, int32_t int1, int32_t int2, int32_t int3) : CAIAction() {
    m_actionId = id;
    m_object.Set(object);
    m_int1 = int1;
    m_int2 = int2;
    m_int3 = int3;
}

// The fields hold no values until the assignment fills them, so a field added to the class must be
// added to operator= too.
CAIAction::CAIAction(const CAIAction& other) { *this = other; }

CAIAction& CAIAction::operator=(const CAIAction& other) {
    if (this == &other) return *this;
    m_actionId = other.m_actionId;
    m_actor.Set(other.m_actor);
    m_object.Set(other.m_object);
    m_object2.Set(other.m_object2);
    m_int1 = other.m_int1;
    m_int2 = other.m_int2;
    m_int3 = other.m_int3;
    m_string1 = other.m_string1;
    m_string2 = other.m_string2;
    m_point = other.m_point;
    m_flags = other.m_flags;
    m_scriptName = other.m_scriptName;
    return *this;
}

// Changes the action itself: decode a copy if the selectors are needed again for another acting
// object.
void CAIAction::Decode(CGameAIBase* actor) {
    m_actor.Decode(actor);
    m_object.Decode(actor);
    m_object2.Decode(actor);
}
