#include "screens/vanscreencharacter.h"

CScreenCharacter::CScreenCharacter() {}

CScreenCharacter::~CScreenCharacter() {}
