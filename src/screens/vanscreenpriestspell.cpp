#include "screens/vanscreenpriestspell.h"

CScreenPriestSpell::CScreenPriestSpell() {}

CScreenPriestSpell::~CScreenPriestSpell() {}
