// Automation: the message pump drops every message of one type and subtype that arrives, as a
// machine that no longer answers that request would; everything else is handled as ever. The
// end-to-end cases' withholding peer sets it; play never does.
#pragma once

#include <cstdint>

// The type letter in the high byte and the subtype letter in the low one; 0 drops nothing.
uint16_t& netIgnoredKind();
