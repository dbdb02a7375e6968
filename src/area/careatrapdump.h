// The lines a debug dump prints for the trap of a door, a region or a container.
#pragma once

#include <vector>

#include "area/careafilecodec.h"
#include "core/strcore.h"

// Key, trapped, detected, resetting, the two difficulties, the trap script and the launch point,
// one line each; names are printed to at most 8 characters.
std::vector<CString> TrapDumpLines(const CAreaObjectTrap& trap, const CResRef& key, bool resets, const CResRef& script);
