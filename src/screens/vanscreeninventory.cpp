#include "screens/vanscreeninventory.h"

CScreenInventory::CScreenInventory() {}

CScreenInventory::~CScreenInventory() {}
