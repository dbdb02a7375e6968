// The actions on the maps: areas revealed and hidden on the world map, encounter probabilities,
// the map and campaign every machine switches to, area flags of the map, forced encounters, and
// notes pinned on an area's map. Changes the
// other machines must make travel as messages; a reveal changes this machine's map at once and
// tells the others.
#include "object/cgameaibase.h"

#include "app/ckorvanquorin.h"
#include "area/cgamearea.h"
#include "game/vangame.h"
#include "net/ckorvanmessage.h"
#include "net/cmessageworld.h"

int16_t CGameAIBase::RevealAreaOnMap() {
    const int mark = m_curAction.m_actionId == CAIAction::REVEALAREAONMAP ? 1 : 0;
    const CResRef area(m_curAction.m_string1);
    if (CVanGame* game = Game()) game->m_worldMap.EnableArea(0, area, mark);
    if (g_pKorvanQuorin != nullptr)
        g_pKorvanQuorin->m_cKorvanMessage.SendMapWorldRevealArea(area.GetResRefStr(), static_cast<uint8_t>(mark));
    return ACTION_DONE;
}

int16_t CGameAIBase::WorldMapAction() {
    const CResRef name(m_curAction.m_string1);
    switch (m_curAction.m_actionId) {
    case CAIAction::SETENCOUNTERPROBABILITY:
        if (CVanGame* game = Game())
            game->m_worldMap.SetEncounterProbability(m_curAction.m_string1, m_curAction.m_string2, m_curAction.m_int1);
        break;
    case 357:
        Post(new CMessageForceRandomEncounter(name, m_curAction.m_string2, m_id, m_id));
        break;
    case 367:
        Post(new CMessageSetWorldmap(name, m_id, m_id));
        break;
    case 372:
        Post(new CMessageSetCampaign(name, m_id, m_id));
        break;
    default: // 373 sets, 374 clears
        Post(new CMessageSetWorldmapAreaFlag(name, static_cast<uint32_t>(m_curAction.m_int1),
                                             m_curAction.m_actionId == 373 ? 1 : 0, m_id, m_id));
        break;
    }
    return ACTION_DONE;
}

int16_t CGameAIBase::AddMapNote() {
    // An area's own script object writes to its area; everybody else to the area on screen.
    CGameArea* area = nullptr;
    if (GetObjectType() == TYPE_AREA_AI && m_pArea != nullptr) {
        area = m_pArea;
    } else if (CVanGame* game = Game()) {
        area = game->GetVisibleArea();
    }
    if (area == nullptr) return ACTION_DONE;
    if (m_curAction.m_actionId == CAIAction::REMOVEMAPNOTE)
        area->m_cGameAreaNotes.RemoveTextFromNote(static_cast<uint32_t>(m_curAction.m_int1), m_curAction.m_point);
    else
        area->m_cGameAreaNotes.AddPredefinedNote(static_cast<uint32_t>(m_curAction.m_int1),
                                                 static_cast<uint32_t>(m_curAction.m_int2), m_curAction.m_point, 1);
    return ACTION_DONE;
}
