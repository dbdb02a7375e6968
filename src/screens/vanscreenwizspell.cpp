#include "screens/vanscreenwizspell.h"

#include <algorithm>

#include "app/QuorinLua.h"
#include "app/ckorvanquorin.h"

CScreenWizSpell::CScreenWizSpell() {}

CScreenWizSpell::~CScreenWizSpell() {}

void CScreenWizSpell::OnContingency(uint8_t maxLevel, uint8_t maxSpells, int16_t type, const CString& source) {
    m_nContingencyMaxLevel = std::min(maxLevel, MAX_CONTINGENCY_LEVEL);
    m_nContingencyMaxSpells = std::min(maxSpells, MAX_CONTINGENCY_SPELLS);
    m_nContingencyType = type;
    m_contingencySource = source;
    m_bContingencyMode = 1;
    if (g_lua != nullptr) {
        lua_newtable(g_lua);
        lua_setglobal(g_lua, "sequencerSpells");
    }
    CWarp* active = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->GetActiveEngine() : nullptr;
    if (active == this) return;
    m_pPreviousEngine = active;
    SelectEngine(this);
}
