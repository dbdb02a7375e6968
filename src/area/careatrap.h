// What doors, regions and containers share of their traps: the highlight that shows a found trap
// and the debug dump's trap lines.
#pragma once

#include <vector>

#include "area/careafilecodec.h"
#include "core/strcore.h"

// Whether trap highlights count down (the option "Expire Trap Highlights"); no without a game.
bool ExpireTrapHighlights();
// A highlight countdown after ticks of skipped time: 0 once they cover what is left (a negative
// countdown counts as nothing left), else what remains.
int16_t HighlightAfter(int16_t drawPoly, uint32_t ticks);

// Key, trapped, detected, resetting, the two difficulties, the trap script and the launch point,
// one line each; names are printed to at most 8 characters.
std::vector<CString> TrapDumpLines(const CAreaObjectTrap& trap, const CResRef& key, bool resets, const CResRef& script);
