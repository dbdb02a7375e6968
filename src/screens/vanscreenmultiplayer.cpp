#include "screens/vanscreenmultiplayer.h"

CScreenMultiPlayer::CScreenMultiPlayer() : m_nEngineState(0), m_nStartMode(0) {}

CScreenMultiPlayer::~CScreenMultiPlayer() {}

void CScreenMultiPlayer::Logout(const char* reason) { m_sLogoutReason = reason != nullptr ? reason : ""; }

void CScreenMultiPlayer::StartMultiPlayer(int mode) { m_nStartMode = mode; }
