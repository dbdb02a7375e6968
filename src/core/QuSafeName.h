// The check every path component taken from outside the program passes before it names a
// folder (beside dimmIsSafeResourceName of QuDimm.h, which checks resource file names).
#pragma once

#include "core/strcore.h"

// True when name can stand as one path component taken from outside the program (a save
// name, a campaign's save folder, a listed folder, an option value): not empty, at most 64
// bytes, without '/', '\\', NUL or control characters, not "." or "..", not starting with
// '.', and no device name (CON, PRN, AUX, NUL, COM1-COM9, LPT1-LPT9 in any case, with or
// without an extension). With why, a refusal gives its reason there.
bool dimmIsSafePathComponent(const CString& name, const char** why = nullptr);
