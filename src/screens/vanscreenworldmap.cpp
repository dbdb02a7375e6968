#include "screens/vanscreenworldmap.h"

CScreenWorldMap::CScreenWorldMap() {}

CScreenWorldMap::~CScreenWorldMap() {}
