/*
 * Works out how long a found trap stays highlighted and turns a trap's data into text lines,
 * changing neither the trap nor any option.
 */
#include "area/careatrap.h"

#include "app/ckorvanquorin.h"
#include "game/vangame.h"

namespace {

const char* TrueFalse(bool value) { return value ? "TRUE" : "FALSE"; }

} // namespace

bool ExpireTrapHighlights() {
    const CVanGame* game = Game();
    return game != nullptr && game->m_options.m_bExpireTrapHighlights != 0;
}

// With drawPoly 10, 4 ticks leave 6 and 10 or more give 0. A negative drawPoly is raised to 0
// before the unsigned cast, which would otherwise make it huge; ticks are narrowed only once they
// are known to be below drawPoly, so they fit 16 bits.
int16_t HighlightAfter(int16_t drawPoly, uint32_t ticks) {
    return ticks >= static_cast<uint32_t>(drawPoly > 0 ? drawPoly : 0)
               ? 0
               : static_cast<int16_t>(drawPoly - static_cast<int16_t>(ticks));
}

std::vector<CString> TrapDumpLines(const CAreaObjectTrap& trap, const CResRef& key, bool resets,
                                   const CResRef& script) {
    std::vector<CString> lines;
    CString line;
    // The precision of 8 ends the copy after eight characters even where no terminator follows.
    line.Format("Key Type: %.*s", 8, static_cast<const char*>(key.GetResRefStr()));
    lines.push_back(line);
    line.Format("Trapped: %s", TrueFalse(trap.m_activated != 0));
    lines.push_back(line);
    line.Format("Trap Detected: %s", TrueFalse(trap.m_detected != 0));
    lines.push_back(line);
    line.Format("Reset Trap: %s", TrueFalse(resets));
    lines.push_back(line);
    line.Format("Trap Detection Difficulty: %d%%", static_cast<int>(trap.m_detectionDifficulty));
    lines.push_back(line);
    line.Format("Trap Removal Difficulty: %d%%", static_cast<int>(trap.m_removalDifficulty));
    lines.push_back(line);
    line.Format("Trap Script: %.*s", 8, static_cast<const char*>(script.GetResRefStr()));
    lines.push_back(line);
    line.Format("Trap Launching Point: x=%d y=%d", trap.m_origin.x, trap.m_origin.y);
    lines.push_back(line);
    return lines;
}
