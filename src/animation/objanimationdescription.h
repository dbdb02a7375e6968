// The opening every class's description reader shares: the description is loaded, its [general]
// keys go into the shared fields, and each entry of the class's own section is handed over with
// its key lower-cased and the key's first four letters as one number (SWITCHSTRING), in the
// order the section lists them.
#pragma once

#include <cstdint>
#include <functional>

#include "core/QuUtil.h"
#include "core/strcore.h"

class CGameAnimationType;

namespace animdescription {

// One entry of the class section: the lower-cased key, its four-letter prefix, the value as written.
using EntryReader = std::function<void(const CString& key, uint32_t prefix, const CString& value)>;

// Reads the description of that name into the animation's [general] fields and hands every entry
// of the section to read; found, when given, runs once before the first entry when the section is
// there. False, with nothing handed over, when the description, its [general] or the section is
// missing (the [general] keys found are kept all the same).
bool ReadSection(CGameAnimationType& animation, const CResRef& name, const char* section, const EntryReader& read,
                 const std::function<void()>& found = {});

// A description number as strtol reads it in base 10, held within 32 bits.
int32_t Number(const CString& value);

} // namespace animdescription
