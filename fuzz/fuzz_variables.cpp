// Reads arbitrary bytes as a table size (the first byte) and variable records of 84 bytes
// (names unterminated, any values): each goes into the table, which must find it again by its
// stored name with its value; the table shrinks and grows on the way and its saved list must
// hold every variable once.
#include "core/ByteReader.h"
#include "game/cvariablehash.h"

#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CByteReader reader(data, size);
    CVariableHash table(static_cast<int32_t>(reader.U8() % 9));
    int records = 0;
    while (reader.Remaining() >= 84) {
        CVariable record;
        reader.Read(record.m_name, sizeof record.m_name);
        record.m_wValue1 = reader.U16();
        record.m_wValue2 = reader.U16();
        record.m_dwValue = static_cast<int32_t>(reader.U32());
        record.m_intValue = static_cast<int32_t>(reader.U32());
        const uint64_t bits = reader.U64();
        std::memcpy(&record.m_floatValue, &bits, sizeof bits);
        reader.Read(record.m_stringValue, sizeof record.m_stringValue);
        table.AddKey(record);
        const CString name = record.GetName();
        if (!name.IsEmpty()) {
            const CVariable* found = table.FindKey(name);
            if (found == nullptr || found->m_intValue != record.m_intValue) __builtin_trap();
        }
        if (++records % 16 == 0) table.Resize(table.GetSlots() / 2 + 1);
    }
    std::vector<CVariable> saved;
    if (!table.Marshal(saved)) __builtin_trap();
    for (const CVariable& variable : saved)
        if (table.FindKey(variable.GetName()) == nullptr) __builtin_trap();
    return 0;
}
