/*
 * Keeps named variables in a growing hash table with open addressing. A name is reduced to one
 * form, without spaces and in upper case, before it is hashed or compared; Hash gives the first
 * slot, and FindKey and AddKey step on from there, round the end of the table, until they meet the
 * name or an unused slot. Saving goes two ways: Marshal appends the records to a list, and
 * MarshalToCharacter turns them into effects on a creature.
 */
#include "game/cvariablehash.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

#include "creature/objcreature.h"
#include "effect/cgameeffect.h"
#include "effect/cgameeffectlist.h"

const int32_t CVariableHash::PRIME[34] = {2,  3,  5,  7,  11, 13, 17, 19, 23, 29, 31,  37,  41,  43,  47,  53,  59,
                                          61, 67, 71, 73, 79, 83, 89, 91, 93, 97, 101, 103, 107, 113, 127, 131, 137};

namespace {

constexpr int NAME_LENGTH = 32;

// The stored name as text: at most 32 characters, up to the first NUL.
CString StoredName(const char* name) { return CString(name, static_cast<int>(strnlen(name, NAME_LENGTH))); }

} // namespace

// Zeroes the whole object as raw bytes, which needs CVariable to stay free of virtual functions
// and of members that own memory.
CVariable::CVariable() { memset(this, 0, sizeof *this); }

void CVariable::SetName(const CString& name) {
    CString normal = name;
    normal.Remove(' ');
    normal.MakeUpper();
    // Clearing the field first leaves no tail of a longer old name. A name of 32 characters fills
    // it with no NUL after it.
    memset(m_name, 0, sizeof m_name);
    memcpy(m_name, static_cast<const char*>(normal), static_cast<size_t>(std::min(normal.GetLength(), NAME_LENGTH)));
}

CString CVariable::GetName() const { return StoredName(m_name); }

CVariableHash::CVariableHash(int32_t slots) : m_nSlots(slots > 0 ? slots : 1) {
    m_pVariables = new CVariable[static_cast<size_t>(m_nSlots)];
}

CVariableHash::~CVariableHash() { delete[] m_pVariables; }

CString CVariableHash::Normalise(const CString& name) {
    CString normal = name;
    normal.Remove(' ');
    normal.MakeUpper();
    return normal;
}

CString CVariableHash::StoredName(const CString& name) {
    const CString normal = Normalise(name);
    return normal.GetLength() > NAME_LENGTH ? normal.Left(NAME_LENGTH) : normal;
}

// Expects a name already normalised. For "A" in a table of 10 slots: 65 % 47 = 18, times 2 is 36;
// the sum is 36 and the product 36 % 10 = 6, so the slot is 42 % 10 = 2.
uint32_t CVariableHash::Hash(const CString& name) const {
    const uint32_t slots = static_cast<uint32_t>(m_nSlots);
    const int length = std::min(name.GetLength(), NAME_LENGTH);
    if (length == 0) return 1 % slots;
    uint32_t sum = 0;
    uint32_t product = 1;
    for (int i = 0; i < length; ++i) {
        // The character as a signed byte widened to 32 bits, taken as unsigned.
        const uint32_t character = static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(name[i])));
        const uint32_t c = (character % 47) * static_cast<uint32_t>(PRIME[i]);
        sum += c;
        product *= c % slots;
    }
    return (sum + product) % slots;
}

// The pointer leads into the table itself and is dead once Resize replaces the array.
CVariable* CVariableHash::FindKey(CString name) {
    const CString normal = Normalise(name);
    const int32_t start = static_cast<int32_t>(Hash(normal));
    int32_t slot = start;
    do {
        CVariable& record = m_pVariables[slot];
        // An unused slot ends the search, as AddKey would have put the name there. Emptying a
        // single record would therefore hide those placed beyond it.
        if (!record.InUse()) return nullptr;
        if (StoredName(record.m_name) == normal) return &record;
        slot = (slot + 1) % m_nSlots;
    } while (slot != start);
    return nullptr;
}

// Writes the normalised name back into the caller's record too. A record of the same name is
// replaced whole.
void CVariableHash::AddKey(CVariable& record) {
    CVariable normalised = record;
    normalised.SetName(StoredName(record.m_name));
    memcpy(record.m_name, normalised.m_name, sizeof record.m_name);
    if (!record.InUse()) return;
    const CString name = StoredName(record.m_name);
    const int32_t start = static_cast<int32_t>(Hash(name));
    int32_t slot = start;
    do {
        CVariable& target = m_pVariables[slot];
        if (!target.InUse() || StoredName(target.m_name) == name) {
            target = record;
            return;
        }
        slot = (slot + 1) % m_nSlots;
    } while (slot != start);
    Resize(m_nSlots * 2);
    AddKey(record);
}

void CVariableHash::Resize(int32_t slots) {
    CVariable* old = m_pVariables;
    const int32_t oldSlots = m_nSlots;
    m_nSlots = slots > 0 ? slots : 1;
    m_pVariables = new CVariable[static_cast<size_t>(m_nSlots)];
    for (int32_t i = 0; i < oldSlots; ++i) {
        // Each record is placed anew because its slot depends on m_nSlots, which is why that is
        // set first. If the new size is too small, AddKey calls Resize again; old and oldSlots are
        // locals and survive that.
        if (old[i].InUse()) AddKey(old[i]);
    }
    delete[] old;
}

void CVariableHash::SetIntValue(const CString& name, int32_t value) {
    if (CVariable* variable = FindKey(name)) {
        variable->m_intValue = value;
        return;
    }
    CVariable made;
    made.SetName(name);
    made.m_intValue = value;
    AddKey(made);
}

void CVariableHash::ClearAll() {
    for (int32_t i = 0; i < m_nSlots; ++i)
        m_pVariables[i] = CVariable();
}

bool CVariableHash::Marshal(std::vector<CVariable>& out) const {
    // Counted beforehand so that a list too long leaves out untouched.
    int32_t count = 0;
    for (int32_t slot = 0; slot < m_nSlots; ++slot)
        if (m_pVariables[slot].InUse()) ++count;
    if (count > MAX_MARSHAL) {
        SDL_Log("Variables not written: %d are more than a saved list holds (%d)", count, MAX_MARSHAL);
        return false;
    }
    for (int32_t slot = 0; slot < m_nSlots; ++slot)
        if (m_pVariables[slot].InUse()) out.push_back(m_pVariables[slot]);
    return true;
}

void CVariableHash::MarshalToCharacter(CGameSprite* creature) const {
    if (creature == nullptr) return;
    // Removes the carriers of an earlier call, which would otherwise pile up beside the new ones.
    creature->m_timedEffects.RemoveAllOfType(creature, CGameEffectSetLocalVariable::OPCODE, nullptr, -1, CResRef(), 0);
    constexpr size_t NAME_PART = 8;
    for (int32_t slot = 0; slot < m_nSlots; ++slot) {
        const CVariable& variable = m_pVariables[slot];
        if (!variable.InUse()) continue;
        auto* carrier = new CGameEffectSetLocalVariable();
        memcpy(carrier->m_version, "EFF V2.0", sizeof carrier->m_version);
        carrier->m_opcode = CGameEffectSetLocalVariable::OPCODE;
        carrier->m_timing = CGameEffect::EFFECTTYPE_MORETHANPERMANENT;
        carrier->m_special = 1;
        carrier->m_probabilityUpper = 100;
        carrier->m_probabilityLower = 0;
        carrier->m_sourcePoint = CPoint(-1, -1);
        carrier->m_targetPoint = CPoint(-1, -1);
        carrier->m_param1 = variable.m_intValue;
        carrier->m_param2 = variable.m_dwValue;
        carrier->m_flags = variable.m_wValue1;
        carrier->m_param3 = variable.m_wValue2;
        // Whole values only: a value past the 32-bit range is held at its end.
        const double number = variable.m_floatValue;
        // Only NaN differs from itself, and it gives 0. The range tests come before the cast,
        // which is undefined for a value that does not fit; 2.9 becomes 2 and 3e9 becomes
        // INT32_MAX.
        carrier->m_param4 = number != number                           ? 0
                            : number >= static_cast<double>(INT32_MAX) ? INT32_MAX
                            : number <= static_cast<double>(INT32_MIN) ? INT32_MIN
                                                                       : static_cast<int32_t>(number);
        memcpy(carrier->m_variableName, variable.m_name, sizeof carrier->m_variableName);
        char text[sizeof variable.m_stringValue + 1] = {};
        memcpy(text, variable.m_stringValue, sizeof variable.m_stringValue);
        const CString whole(text);
        CResRef* parts[] = {&carrier->m_resource, &carrier->m_resource2, &carrier->m_resource3};
        // The text ABCDEFGHIJ goes out as ABCDEFGH and IJ, with the third part left as it was
        // made; at most 24 characters are carried.
        for (size_t part = 0; part < 3; ++part)
            if (static_cast<size_t>(whole.GetLength()) > part * NAME_PART)
                *parts[part] = whole.Mid(static_cast<int>(part * NAME_PART), static_cast<int>(NAME_PART));
        creature->m_timedEffects.AddTail(carrier);
    }
}
