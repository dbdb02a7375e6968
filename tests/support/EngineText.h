// The engine's strings as std::string, for comparisons in tests. A test file takes in the
// names it uses (using enginetext::Str;), so files that share them can be compiled together.
#pragma once

#include "core/QuUtil.h"
#include "core/strcore.h"

#include <string>

namespace enginetext {

inline std::string Str(const CString& text) { return std::string(static_cast<const char*>(text)); }
inline std::string Text(const CString& text) { return Str(text); }
inline std::string Name(const CResRef& name) { return Str(name.GetResRefStr()); }

} // namespace enginetext
