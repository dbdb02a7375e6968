#include "screens/vanscreenjournal.h"

CScreenJournal::CScreenJournal() {}

CScreenJournal::~CScreenJournal() {}
