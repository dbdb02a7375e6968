// The nesting limit of effects within effects.
#include "effect/cgameeffectnesting.h"

#include <SDL.h>

namespace {

// One count shared by all guard objects; it is a plain int without locking.
int g_depth = 0;

} // namespace

CGameEffectNesting::CGameEffectNesting(const char* what, const CResRef& name) {
    if (Full(what, name)) return;
    ++g_depth;
    m_entered = true;
}

bool CGameEffectNesting::Full(const char* what, const CResRef& name) {
    if (g_depth < MAX_DEPTH) return false;
    SDL_Log("%s %s refused: effects within effects nest deeper than %d", what, (const char*)name.GetResRefStr(),
            MAX_DEPTH);
    return true;
}

CGameEffectNesting::~CGameEffectNesting() {
    // A refused object never raised the count, so lowering it here would open room beyond
    // MAX_DEPTH.
    if (m_entered) --g_depth;
}

int CGameEffectNesting::Depth() { return g_depth; }
