#include "screens/vanscreenmap.h"

CScreenMap::CScreenMap() : m_pArea(nullptr) {}

CScreenMap::~CScreenMap() {}
