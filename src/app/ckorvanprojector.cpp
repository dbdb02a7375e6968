#include "app/ckorvanprojector.h"

CKorvanProjector::CKorvanProjector()
    : m_pMovie(nullptr),
      m_bEndRequested(0), m_keys{CKeyInfo(SDLK_SPACE, 0, 0), CKeyInfo(SDLK_ESCAPE, 0, 0)}, m_keyFlags{0, 0},
      m_lMovieQueue(10), m_bReturn(0) {}

CKorvanProjector::~CKorvanProjector() {
    while (!m_lMovieQueue.IsEmpty())
        delete m_lMovieQueue.RemoveHead();
}

void CKorvanProjector::PlayMovieNext(const CResRef& name) { m_lMovieQueue.AddTail(new CResRef(name)); }
