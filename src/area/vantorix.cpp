#include "area/vantorix.h"

CVantorix::CVantorix() : m_pArea(nullptr), m_pResWED(nullptr), m_bRefreshAll(0), m_nScrollDelay(0) {}
