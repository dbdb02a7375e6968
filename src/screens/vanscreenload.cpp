#include "screens/vanscreenload.h"

CScreenLoad::CScreenLoad() {}

CScreenLoad::~CScreenLoad() {}
