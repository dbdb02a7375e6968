#include "screens/vanscreencreateparty.h"

CScreenCreateParty::CScreenCreateParty() {}

CScreenCreateParty::~CScreenCreateParty() {}
