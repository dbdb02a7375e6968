#include "net/cmessagefamiliar.h"

#include "app/ckorvanquorin.h"
#include "game/vangame.h"

void CMessageSetFamiliarSummoner::Run() {
    CVanGame* game = Game();
    if (game == nullptr) return;
    game->m_bFamiliarPresent = m_dead == 0 ? 1 : 0;
    game->m_nFamiliarSummonerSlot = m_dead == 0 ? m_slot : 0;
}

void CMessageFamiliarRemoveResRef::Run() {
    CVanGame* game = Game();
    if (game != nullptr) game->RemoveFamiliarResRef(m_name, m_alignmentIndex, m_levelIndex);
}
