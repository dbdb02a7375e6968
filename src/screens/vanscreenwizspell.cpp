#include "screens/vanscreenwizspell.h"

CScreenWizSpell::CScreenWizSpell() {}

CScreenWizSpell::~CScreenWizSpell() {}
