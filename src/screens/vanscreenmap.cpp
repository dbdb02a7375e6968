#include "screens/vanscreenmap.h"

CScreenMap::CScreenMap() {}

CScreenMap::~CScreenMap() {}
