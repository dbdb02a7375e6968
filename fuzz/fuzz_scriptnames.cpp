// Reads arbitrary bytes as the names scripts hand to variable and spell actions: the variable
// string split into scope and name and stored in a variable table, which must find it again;
// the text as a spell resource name, which must come back upper-cased; and a number from the
// first bytes as a spell number, whose name must read back as that number. A difference traps.
#include "game/cvariablehash.h"
#include "object/cgameaibase.h"

#include <cstdint>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Script strings end at their zero.
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const CString text(bytes.c_str());

    CString scope;
    CString name;
    CGameAIBase::SplitScriptVariable(text, scope, name);
    if (scope.GetLength() > 6 || name.GetLength() > 32) __builtin_trap();
    CVariableHash table(4);
    CVariable record;
    record.SetName(name);
    record.m_intValue = 17;
    table.AddKey(record);
    if (!name.IsEmpty()) {
        const CVariable* found = table.FindKey(name);
        if (found == nullptr || found->m_intValue != 17) __builtin_trap();
    }

    CString spell = text;
    const int level = size > 0 ? static_cast<int8_t>(data[0]) : 0;
    volatile int number = CGameAIBase::EncodeSpell(spell, level);
    (void)number;
    for (int i = 0; i < spell.GetLength(); ++i) {
        if (spell[i] >= 'a' && spell[i] <= 'z') __builtin_trap();
    }

    int32_t code = 0;
    memcpy(&code, data, size < sizeof code ? size : sizeof code);
    CString decoded;
    CGameAIBase::DecodeSpell(code, decoded);
    if (decoded.GetLength() < 7) __builtin_trap();
    if (code >= 1000 && code <= 4999 && CGameAIBase::EncodeSpell(decoded, code % 1000 / 100) != code) __builtin_trap();
    return 0;
}
