// Steps of the world tick around the areas' update: the pick-party trigger, the time a jump of
// the clock leaves to catch up on, when the party's interactions may run, a creature's pause
// notice; and the cheat console in place of the action bar.
#include <cstdint>

#include "app/ckorvanquorin.h"
#include "area/cgamearea.h"
#include "game/vangame.h"
#include "net/cmessage.h"
#include "net/cmessagetext.h"
#include "screens/vanscreenworld.h"
#include "ui/ui.h"
#include "ui/uiEdit.h"

void CScreenWorld::PickPartyTriggerStep() {
    CVanGame* game = Game();
    if (game == nullptr) return;
    if (game->m_worldTimer.m_active == 0 || m_bPickPartyOpen != 0 || m_nPickPartyDelay > 0) {
        if (m_nPickPartyDelay > 0) --m_nPickPartyDelay;
        return;
    }
    if (game->m_lCharacterOverflow.IsEmpty()) return;
    // In a session the panel opens with the host's reform, on every machine at once.
    if (!g_pKorvanQuorin->IsMultiplayer()) {
        m_bPausedBeforePickParty = m_bPaused;
        StartPickParty(1);
    } else if (g_pKorvanQuorin->IsHosting()) {
        SetPendingReformParty();
    }
}

void CScreenWorld::TimeCompressionStep(int full) {
    CVanGame* game = Game();
    if (game == nullptr || m_nSkippedTicks == 0) return;
    const uint32_t ticks = static_cast<uint32_t>(m_nSkippedTicks);
    // The objects are told of a jump once.
    m_nSkippedTicks = 0;
    const CGameArea* visible = game->GetVisibleArea();
    for (CGameArea* area : game->m_gameAreas) {
        if (area == nullptr) continue;
        area->CompressTime(ticks);
        if (full != 0 && area == visible) area->SortLists();
    }
    m_weather.CompressTime();
}

bool CScreenWorld::InteractionsMayRun() const {
    const CVanGame* game = Game();
    return game != nullptr && game->m_bInCutSceneMode == 0 && game->m_worldTimer.m_active != 0 &&
           g_pKorvanQuorin->GetActiveEngine() == this && m_nCutSceneDeadZone <= 0 && m_nPostDialogCountdown <= 0 &&
           game->m_cGameSave.m_inputMode != INPUT_MODE_CUTSCENE_HOLD;
}

void CScreenWorld::ApplyAutoPause() {
    CVanGame* game = Game();
    if (m_autoPause.m_objectId == -1 || game == nullptr) return;
    // The notice waits for a new game's fade, and in a running game until the area shown has
    // settled.
    if (m_bNewGameHold != 0) return;
    const CGameArea* visible = game->GetVisibleArea();
    if (m_bPaused == 0 && visible != nullptr && visible->m_activationCountdown != 0) return;
    const CAutoPauseNotice notice = m_autoPause;
    m_autoPause = CAutoPauseNotice();
    if (game->m_bInCutSceneMode != 0 || game->m_cGameSave.m_inputMode == CVanGame::INTERFACE_STATE_CUTSCENE) return;
    const auto line = [&notice](int32_t text) {
        g_pKorvanQuorin->m_cMessageHandler.AddMessage(
            new CMessageDisplayTextRef(notice.m_name, text, notice.m_nameColor, NOTICE_TEXT_COLOR, -1, 0, 0, 1,
                                       notice.m_objectId, notice.m_objectId),
            0);
    };
    if (notice.m_text != -1) line(notice.m_text);
    if (m_bPaused == 0) {
        TogglePauseGame(1, 1, 0, 1, 0);
        if (m_bPaused == 0) line(static_cast<int32_t>(AUTO_PAUSE_REFUSED));
    }
    if (game->m_options.m_bAutoPauseCenter != 0) {
        const int portrait = game->GetCharacterPortraitNum(notice.m_objectId);
        if (portrait != -1) game->OnPortraitLDblClick(static_cast<unsigned int>(portrait));
    }
}
