#include "screens/vanscreensave.h"

CScreenSave::CScreenSave() {}

CScreenSave::~CScreenSave() {}
