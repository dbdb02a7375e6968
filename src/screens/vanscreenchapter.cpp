#include "screens/vanscreenchapter.h"

CScreenChapter::CScreenChapter() : m_nTextTicks(0) {}

CScreenChapter::~CScreenChapter() {}
