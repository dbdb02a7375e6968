#include "area/cgamecontainer.h"

CGameContainer::CGameContainer() : m_dwFlags(0), m_drawPoly(0) { m_objectType = TYPE_CONTAINER; }
