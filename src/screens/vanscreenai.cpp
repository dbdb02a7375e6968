#include "screens/vanscreenai.h"

CScreenAI::CScreenAI() {}

CScreenAI::~CScreenAI() {}
