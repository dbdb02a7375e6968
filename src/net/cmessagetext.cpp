#include "net/cmessagetext.h"

#include "app/ckorvanengine.h"
#include "app/ckorvanquorin.h"
#include "game/vangame.h"
#include "object/cgameobject.h"
#include "screens/vanscreenworld.h"

namespace {

CScreenWorld* World() { return g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pEngineWorld : nullptr; }

} // namespace

void CMessageDisplayTextRef::Run() {
    CScreenWorld* world = World();
    if (world == nullptr) return;
    const CString name = m_nameRef != -1 ? CKorvanEngine::FetchString(static_cast<unsigned int>(m_nameRef)) : CString();
    const CString text = CKorvanEngine::FetchString(static_cast<unsigned int>(m_textRef));
    const CVanGame* game = g_pKorvanQuorin->m_pObjectGame;
    const bool duplicate = game != nullptr && game->m_options.m_bDuplicateFloatingText != 0;
    if (m_mode != 0) world->m_lOverheadText.push_back({m_targetId, text, m_textColor});
    if (m_mode == 0 || m_alwaysLog != 0 || (m_mode == 1 && duplicate))
        world->DisplayText(name, text, static_cast<int>(m_textColor), 0);
}

void CMessageDisplayTextRefPoint::Run() {
    CScreenWorld* world = World();
    CGameObject* target = FindObject(m_targetId);
    if (world == nullptr || target == nullptr || target->m_pArea == nullptr) return;
    world->m_lFloatingText.push_back(
        {target->m_pArea, m_point, CKorvanEngine::FetchString(static_cast<unsigned int>(m_textRef)), m_color});
}
