// CVariableHash: the named variables of one scope (the game's "GLOBAL" variables, an area's
// variables, the tables that map script names to object handles). Names are upper case without
// spaces, at most 32 characters; the table is open-addressed with linear probing and doubles
// when it is full. The record layout is the one saved games store. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "core/strcore.h"

class CGameSprite;

// One variable: an 84-byte record, stored as is in saved games and area files.
struct CVariable {
    char m_name[32]; // upper case, no spaces, NUL-padded; 32 characters have no terminator
    uint16_t m_wValue1;
    uint16_t m_wValue2;
    int32_t m_dwValue;
    int32_t m_intValue; // the value scripts read and write
    double m_floatValue;
    char m_stringValue[32];

    // All bytes 0: a free slot.
    CVariable();
    // The name (normalised as the table does, cut to 32 characters) and every value 0.
    void SetName(const CString& name);
    // The stored name (at most 32 characters).
    CString GetName() const;
    bool InUse() const { return m_name[0] != 0; }
};

class CVariableHash {
  public:
    // The first 32 multipliers of the hash, then two more.
    static const int32_t PRIME[34];

    // slots empty records; a count below 1 is taken as 1.
    explicit CVariableHash(int32_t slots);
    ~CVariableHash();
    CVariableHash(const CVariableHash&) = delete;
    CVariableHash& operator=(const CVariableHash&) = delete;

    // The record of that name (blanks removed, case ignored), or null. The table keeps it.
    CVariable* FindKey(CString name);
    // Adds a copy of the record, or overwrites the record of the same name; the record's name is
    // normalised in place first. An empty name stores nothing. A full table doubles.
    void AddKey(CVariable& record);
    // Sets the integer value of the variable of that name, adding one (every other value 0) when
    // the table has none.
    void SetIntValue(const CString& name, int32_t value);
    // Rebuilds the table with a new slot count, keeping every record.
    void Resize(int32_t slots);
    // The most records a saved image holds (its count is 16 bits).
    static constexpr int32_t MAX_MARSHAL = 65535;
    // Appends a copy of every variable held, in slot order (the order saved images keep), and
    // returns true. With more than MAX_MARSHAL variables it appends nothing, logs and returns
    // false: a cut list would lose variables without a word.
    bool Marshal(std::vector<CVariable>& out) const;
    // Puts the variables on the creature as its saved game keeps them: the creature's opcode-187
    // effects leave its timed list and one carrier effect per variable held takes their place
    // (timing EFFECTTYPE_MORETHANPERMANENT, special 1; the text keeps its first 24 characters,
    // the floating value its whole part).
    void MarshalToCharacter(CGameSprite* creature) const;
    // Empties every slot; the slot count stays.
    void ClearAll();
    // The hash of a normalised name, modulo the slot count.
    uint32_t Hash(const CString& name) const;
    // A name as a record stores it: blanks removed, upper case, at most 32 characters. A longer
    // name is found only in this form, so callers that take names from scripts or messages pass
    // them through it.
    static CString StoredName(const CString& name);

    int32_t GetSlots() const { return m_nSlots; }

  private:
    // Removes the spaces and upper-cases.
    static CString Normalise(const CString& name);

    CVariable* m_pVariables; // owned
    int32_t m_nSlots;
};
