#include "screens/vanscreenstore.h"

CScreenStore::CScreenStore() {}

CScreenStore::~CScreenStore() {}
