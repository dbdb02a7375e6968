#include "screens/vanscreenconnection.h"

CScreenConnection::CScreenConnection() : m_bShowSessionTerminated(false) {}

CScreenConnection::~CScreenConnection() {}
