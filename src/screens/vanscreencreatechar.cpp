#include "screens/vanscreencreatechar.h"

#include <SDL.h>

#include "creature/objcreature.h"

CScreenCreateChar::CScreenCreateChar() {}

CScreenCreateChar::~CScreenCreateChar() {}

void CScreenCreateChar::OnCharacterImportItemSelect(int index) {
    if (CGameSprite::FindByHandle(m_nSpriteId) == nullptr) return;
    if (index != m_nCharacterListSelection) {
        m_nCharacterListSelection = index;
        return;
    }
    SDL_Log("CScreenCreateChar::OnCharacterImportItemSelect: importing a character is not available in this build");
}
