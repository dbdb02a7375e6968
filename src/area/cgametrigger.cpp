#include "area/cgametrigger.h"

CGameTrigger::CGameTrigger() : m_dwFlags(0), m_drawPoly(0) { m_objectType = TYPE_TRIGGER; }
