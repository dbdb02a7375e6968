// The pick-party panel: when more characters have joined than the party holds, or the player
// re-forms the party, the world stops and the player removes characters until the party fits.
// Also the swap of two portraits and the world screen's choice of the selected character.
#include <SDL.h>

#include <algorithm>

#include "app/ckorvanquorin.h"
#include "area/cgamearea.h"
#include "creature/objcreature.h"
#include "game/vangame.h"
#include "net/ckorvanmessage.h"
#include "net/cmessageai.h"
#include "screens/vanscreenworld.h"
#include "script/caiaction.h"
#include "ui/ui.h"
#include "ui/uiEdit.h"
#include "ui/vancursor.h"

namespace {

bool SessionOpen() { return g_pKorvanQuorin != nullptr && g_pKorvanQuorin->IsMultiplayer(); }
// Not the opposite of Host(): in a single-player game both are false, so the tests for !Client()
// below let the lone player use the panel just as a host does.
bool Client() { return SessionOpen() && !g_pKorvanQuorin->IsHosting(); }
bool Host() { return SessionOpen() && g_pKorvanQuorin->IsHosting(); }

} // namespace

void CScreenWorld::StartPickParty(int) {
    CVanGame* game = Game();
    if (game == nullptr) return;
    game->m_nCurrentCursor = CGameArea::CURSOR_STATE_NORMAL;
    if (CVanCursor* cursor = g_pKorvanQuorin->m_pObjectCursor) cursor->SetCursor(0, 0, -1);
    if (m_bPaused != 0) {
        // The panel needs the interface a paused game may have hidden.
        if (uiIsHidden()) {
            // Counted like a modal request, so that closing the panel can give the hidden
            // interface back by lowering the same count.
            ++m_nInterfaceHideCount;
            UnhideInterface();
        }
    } else {
        game->m_worldTimer.StopTime();
        m_bPaused = 1;
    }
    game->m_cGameSave.SetInputMode(INPUT_MODE_PICK_PARTY);
    ResetPickParty();
    // From here until the panel closes, TogglePauseGame returns at once, so no pause key can start
    // the world behind the panel.
    m_bPickPartyOpen = 1;
    uiPop(MENU_ACTIONBAR);
    uiPush(MENU_PICKPARTY);
}

// Rebuilds the list only while the count is negative, the mark that closing the panel leaves.
// Otherwise the existing list stays, without the characters already removed, and just the
// selection is cleared.
void CScreenWorld::ResetPickParty() {
    CVanGame* game = Game();
    if (m_nPickPartyCount < 0 && game != nullptr) {
        m_pickPartyIds.clear();
        const int32_t protagonist = game->GetProtagonist();
        for (int position = 0; position < game->m_nCharacters && position < CVanGame::MAX_PARTY; ++position) {
            const int32_t id = game->m_characterPortraits[position];
            // The protagonist is left out and so can never be picked for removal. Four portraits
            // including the protagonist, with two characters in the overflow, give 3 + 2 = 5
            // entries.
            if (id != -1 && id != protagonist) m_pickPartyIds.push_back(id);
        }
        for (POSITION pos = game->m_lCharacterOverflow.GetHeadPosition(); pos != nullptr;)
            m_pickPartyIds.push_back(game->m_lCharacterOverflow.GetNext(pos));
        m_nPickPartyCount = static_cast<int32_t>(m_pickPartyIds.size());
    }
    m_nPickPartySelectedId = -1;
    UpdatePickParty();
}

void CScreenWorld::UpdatePickParty() { CKorvanEngine::UpdateGroundItems(); }

// Gives -1 for an index outside the list. A count of -1, before the list is built, fails the test
// for every index, so nothing is read from an old list.
int32_t CScreenWorld::GetPickPartyCharacterId(int index) const {
    if (index < 0 || index >= m_nPickPartyCount || index >= static_cast<int>(m_pickPartyIds.size())) return -1;
    return m_pickPartyIds[static_cast<size_t>(index)];
}

CString CScreenWorld::GetPickPartyPortrait(int index) const {
    // An index without a character passes -1 to the lookup; when no creature is found, the
    // portrait name is empty.
    const CGameSprite* creature = CGameSprite::FindByHandle(GetPickPartyCharacterId(index));
    if (creature == nullptr) return CString();
    return CResRef(creature->m_baseStats.m_portraitSmall).GetResRefStr();
}

void CScreenWorld::OnPickPartyPortraitButtonClick(int index) {
    if (Client()) return;
    const int32_t id = GetPickPartyCharacterId(index);
    if (id == -1) return;
    // A second click on the same character takes the selection back, which also disables the
    // remove button.
    m_nPickPartySelectedId = m_nPickPartySelectedId == id ? -1 : id;
}

int CScreenWorld::IsPickPartyRemoveButtonClickable() const { return !Client() && m_nPickPartySelectedId != -1; }

int CScreenWorld::IsPickPartyDoneButtonClickable() const {
    const CVanGame* game = Game();
    return !Client() && (game == nullptr || game->GetCharacterOverflowCount() <= 0);
}

// Hands the leaving to an action message and does not touch the party itself. What it updates at
// once is the panel's own bookkeeping: the overflow count, the list and the selection.
void CScreenWorld::RemoveCharacterFromParty() {
    CVanGame* game = Game();
    if (m_nPickPartySelectedId == -1 || game == nullptr) return;
    const int32_t id = m_nPickPartySelectedId;
    g_pKorvanQuorin->m_cMessageHandler.AddMessage(
        new CMessageAddAction(CAIAction(CAIAction::LEAVEPARTY, CPoint(-1, -1), 0, -1), id, id), 0);
    // Held at 0, because a player re-forming a party that already fits may remove characters with
    // no overflow to work off. From 2 it goes to 1 and the done button stays off; from 1 it goes
    // to 0 and the button comes on.
    game->m_nCharacterOverflowCount = static_cast<int16_t>(std::max(game->GetCharacterOverflowCount() - 1, 0));
    RemovePickPartyCharacterId(id);
    m_nPickPartySelectedId = -1;
}

// Keeps m_nPickPartyCount in step with the list. Removing 9 from 7, 9, 12 leaves 7, 12 and a count
// of 2. An id that is not listed changes nothing.
void CScreenWorld::RemovePickPartyCharacterId(int32_t id) {
    const int count = std::min(m_nPickPartyCount, static_cast<int32_t>(m_pickPartyIds.size()));
    for (int position = 0; position < count; ++position) {
        if (m_pickPartyIds[static_cast<size_t>(position)] != id) continue;
        m_pickPartyIds.erase(m_pickPartyIds.begin() + position);
        --m_nPickPartyCount;
        // Leaving right after the erase matters, since the loop's bound was taken from the longer
        // list.
        return;
    }
}

void CScreenWorld::OnPickPartyDoneButtonClick() {
    CVanGame* game = Game();
    const bool mustStillLeave = game != nullptr && game->GetCharacterOverflowCount() > 0;
    if (!Client() && !mustStillLeave) {
        if (Host()) g_pKorvanQuorin->m_cKorvanMessage.CharacterPartyRemovePickPanel(m_bPausedBeforePickParty);
        // Makes the next ResetPickParty gather the characters afresh.
        m_nPickPartyCount = -1;
        if (m_bPausedBeforePickParty != 0) {
            if (m_nInterfaceHideCount > 0) {
                --m_nInterfaceHideCount;
                HideInterface();
            }
        } else {
            // The clock is started directly because m_bPickPartyOpen is still set at this point,
            // and TogglePauseGame would refuse.
            if (game != nullptr) game->m_worldTimer.StartTime();
            m_bPaused = 0;
        }
    }
    if (game != nullptr) {
        game->m_nCurrentCursor = CGameArea::CURSOR_STATE_NORMAL;
        game->m_cGameSave.SetInputMode(CGameSave::INPUT_MODE_ALL);
    }
    m_bPickPartyOpen = 0;
    uiPop(MENU_PICKPARTY);
    uiPush(MENU_ACTIONBAR);
}

void CScreenWorld::StopPickParty() { OnPickPartyDoneButtonClick(); }

void CScreenWorld::SwapPortraits(int a, int b) {
    CVanGame* game = Game();
    if (game == nullptr || a == b) return;
    // The order stays fixed while one of these panels is open or text is being typed.
    if (m_bContainerPanelOpen != 0 || m_bCommandOpen != 0 || m_bDeathOpen != 0 || uiTextEditHasFocus()) return;
    if (g_pKorvanQuorin->GetActiveEngine() != this) return;
    if (a < 0 || b < 0 || a >= CVanGame::MAX_PARTY || b >= CVanGame::MAX_PARTY) return;
    game->SwapCharacters(static_cast<unsigned int>(a), static_cast<unsigned int>(b));
    game->m_group.Sort();
}

void CScreenWorld::OnPortraitLClick(unsigned int portrait) {
    if (CVanGame* game = Game()) game->OnPortraitLClick(portrait);
}

// Besides answering, it stores the slot in m_nSelectedCharacter, so the call is not a mere query.
// The group's leader decides first; without one, the first suitable portrait does.
int CScreenWorld::GetSelectedCharacter(int allowNone) {
    CVanGame* game = Game();
    int slot = 0;
    if (game != nullptr) {
        const int32_t leader = game->m_group.GetGroupLeader();
        if (leader != -1) {
            slot = game->GetCharacterPortraitNum(leader);
            // A leader without a portrait gives -1 only to a caller that allows none; others get
            // slot 0.
            if (slot == -1 && allowNone == 0) slot = 0;
        } else {
            slot = 0;
            for (int position = 0; position < CVanGame::MAX_PARTY && position < game->m_nCharacters; ++position) {
                const CGameSprite* member = CGameSprite::FindByHandle(game->m_characterPortraits[position]);
                // Skips slots whose creature is not found and, in a session, members controlled
                // elsewhere. If slots 0 and 1 belong to other players and slot 2 is controlled
                // here, the answer is 2. When no slot qualifies it stays 0, even with allowNone
                // set.
                if (member == nullptr || (SessionOpen() && !member->ControlledHere())) continue;
                slot = position;
                break;
            }
        }
    }
    m_nSelectedCharacter = slot;
    return slot;
}
