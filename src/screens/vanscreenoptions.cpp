#include "screens/vanscreenoptions.h"

CScreenOptions::CScreenOptions() : m_nEngineState(0) {}

CScreenOptions::~CScreenOptions() {}
