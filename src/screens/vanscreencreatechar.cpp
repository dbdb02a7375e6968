#include "screens/vanscreencreatechar.h"

CScreenCreateChar::CScreenCreateChar() {}

CScreenCreateChar::~CScreenCreateChar() {}
