// CGameEffectNesting: the one limit on work an effect starts inside another effect's application.
// A carried effect applied by its carrier, a spell an effect fires, an effect added with
// immediate resolution while another resolves: each holds one level for as long as it runs.
// Effect data can name itself (an effect file that carries itself, a spell that fires itself),
// so past MAX_DEPTH levels the inner step is refused with a logged line instead of recursing
// until the stack runs out. Main thread only.
#pragma once

#include "effect/cgameeffect.h"

class CGameEffectNesting {
  public:
    // The levels that may be open at once; enough for any chain real data makes.
    static constexpr int MAX_DEPTH = CGameEffect::MAX_FIRE_DEPTH;

    // Opens a level when fewer than MAX_DEPTH are open; otherwise opens none and logs that what
    // (the kind of step) of name was refused. Entered tells which.
    CGameEffectNesting(const char* what, const CResRef& name);
    // Closes the level it opened, if any.
    ~CGameEffectNesting();
    CGameEffectNesting(const CGameEffectNesting&) = delete;
    CGameEffectNesting& operator=(const CGameEffectNesting&) = delete;

    bool Entered() const { return m_entered; }
    // Whether no level is left (logged as the constructor logs a refusal), for a step that must
    // be refused before it begins.
    static bool Full(const char* what, const CResRef& name);
    // The levels open now.
    static int Depth();

  private:
    bool m_entered = false;
};
