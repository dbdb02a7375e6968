#include "screens/vanscreenstore.h"

#include "creature/cstore.h"

CScreenStore::CScreenStore() {}

CScreenStore::~CScreenStore() {}
