#include "screens/vanscreenstart.h"

CScreenStart::CScreenStart() : m_nEngineState(0) {}

CScreenStart::~CScreenStart() {}
