#include "screens/vanscreenconnection.h"

#include <SDL.h>

#include "app/ckorvanquorin.h"
#include "net/ckorvanmessage.h"
#include "ui/ui.h"

CScreenConnection::CScreenConnection() : m_bShowSessionTerminated(false) {}

CScreenConnection::~CScreenConnection() {}

CString CScreenConnection::TakeSessionEndText() {
    CString text("The session was terminated");
    if (g_pKorvanQuorin == nullptr) return text;
    CKorvanMessage& layer = g_pKorvanQuorin->m_cKorvanMessage;
    if (layer.m_bSessionEndReason == 0) return text;
    layer.m_bSessionEndReason = 0;
    const char* remote = layer.m_sSessionEndRemote;
    const char* local = layer.m_sSessionEndLocal;
    switch (layer.m_nSessionEndReason) {
    case CKorvanMessage::SESSION_END_VERSION:
        text.Format("Version mismatch: the host runs %s, this game %s", remote, local);
        break;
    case CKorvanMessage::SESSION_END_FRAMERATE:
        text.Format("Framerate mismatch: the host runs %s updates a second, this game %s", remote, local);
        break;
    case CKorvanMessage::SESSION_END_DEATHMATCH:
        text.Format("Deathmatch mismatch: the host plays %s, this game %s", remote, local);
        break;
    default:
        text.Format("The session was terminated (reason %d)", layer.m_nSessionEndReason);
        break;
    }
    return text;
}

void CScreenConnection::ShowSessionTerminatedMessage(bool show) {
    m_bShowSessionTerminated = show;
    if (!show) return;
    m_sSessionTerminatedText = TakeSessionEndText();
    SDL_Log("Session terminated: %s", static_cast<const char*>(m_sSessionTerminatedText));
}

void CScreenConnection::OnJoinGameButtonClick() {
    SDL_Log("Joining game");
    if (g_pQuorin == nullptr) return;
    CNetwork& network = g_pQuorin->m_cNetwork;
    if (!network.SelectSession(m_nSelectedSession)) {
        SDL_Log("Joining game: there is no session %d", m_nSelectedSession);
        return;
    }
    uint8_t kind = JOIN_WITHOUT_PASSWORD;
    if (network.GetPasswordRequiredForSelectedSession()) {
        if (g_pQuorin->m_sSessionPassword.IsEmpty()) {
            uiPush("CONNECTION_PASSWORD");
            return;
        }
        network.m_sSessionPassword = g_pQuorin->m_sSessionPassword;
        network.m_bSessionPasswordEnabled = 1;
        kind = JOIN_WITH_PASSWORD;
    } else {
        network.m_bSessionPasswordEnabled = 0;
    }
    m_bJoinPending = 1;
    uiPush("CONNECTION_WAITING_FOR_SERVER");
    m_bJoinDone = 0;
    m_nJoinKind = kind;
    m_nJoinError = 0;
    m_bJoinResult = 0;
    SDL_Log("Joining game: the connection screen's poll of the join is not available in this build");
}
