// The party's rest, the start of its end, and global creatures sent to another area.
#include "game/vangame.h"

#include <cstdlib>
#include <memory>

#include "app/ckorvanprojector.h"
#include "app/ckorvanquorin.h"
#include "area/careafile.h"
#include "area/cgamearea.h"
#include "creature/objcreature.h"
#include "effect/cgameeffect.h"
#include "net/ckorvanmessage.h"
#include "net/cmessageai.h"
#include "net/cmessagecreature.h"
#include "net/cmessagedialog.h"
#include "net/cmessagetext.h"
#include "screens/vanscreenchapter.h"
#include "screens/vanscreenstore.h"
#include "screens/vanscreenworld.h"
#include "script/caiscript.h"
#include "ui/vancursor.h"

namespace {

constexpr uint16_t OPCODE_HEAL = 17;
constexpr uint32_t FEEDBACK_TIMEPASSEDREST = 7;
// The rest's line in the message log, while the effect texts show it.
constexpr uint32_t EFFECT_TEXT_REST = 0x10;
constexpr uint32_t TEXT_RESTED = 0xF00490;
constexpr uint32_t TEXT_RESTED_HEALED = 0xF00493;

void Post(CMessage* message) {
    if (g_pKorvanQuorin != nullptr)
        g_pKorvanQuorin->m_cMessageHandler.AddMessage(message, 0);
    else
        delete message;
}

bool InSession() { return g_pKorvanQuorin != nullptr && g_pKorvanQuorin->m_cNetwork.m_bSessionOpen == 1; }
bool Hosting() { return InSession() && g_pKorvanQuorin->m_cNetwork.m_bHosting == 1; }

// A permanent effect of the opcode with its first parameter, from the creature to itself.
CGameEffect* PermanentEffect(uint16_t opcode, int32_t param1, const CGameSprite& creature) {
    Item_effect_st block;
    CGameEffect::ClearItemEffect(&block, opcode);
    CGameEffect* effect = CGameEffect::DecodeEffect(&block, creature.m_pos, creature.m_id, CPoint(-1, -1), -1);
    if (effect == nullptr) return nullptr;
    effect->m_timing = CGameEffect::EFFECTTYPE_PERMANENT;
    effect->m_param1 = param1;
    return effect;
}

// The game-wide variable's value, 0 when it is missing.
int32_t GlobalValue(CVanGame& game, const char* name) {
    const CVariable* variable = game.m_variables.FindKey(name);
    return variable != nullptr ? variable->m_intValue : 0;
}

} // namespace

int CVanGame::RestParty(uint8_t dream, int hpPerRest, uint8_t inInn, uint8_t playMovie, int roomCost) {
    CKorvanMessage* layer = g_pKorvanQuorin != nullptr ? &g_pKorvanQuorin->m_cKorvanMessage : nullptr;
    const bool client = InSession() && !Hosting();
    const bool ordered = client && layer != nullptr && layer->m_bApplyingRest != 0;
    CScreenWorld* world = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->GetEngineWorld() : nullptr;
    if (!ordered) {
        // A paused game wakes for the rest outside an inn (a client's pause is the host's).
        if (inInn == 0 && !client && world != nullptr && world->m_bPaused != 0) world->TogglePauseGame(0, 1, 0, 0, 0);
        // A dream script that wants to act takes the rest's place.
        if (CheckForInteractiveDream() != 0) {
            if (inInn != 0)
                for (int slot = 0; slot < m_nCharacters && slot < MAX_PARTY; ++slot)
                    if (m_characterPortraits[slot] != -1)
                        Post(new CMessageSetInStore(0, m_characterPortraits[slot], m_characterPortraits[slot]));
            if (world != nullptr && g_pKorvanQuorin->GetActiveEngine() != world) g_pKorvanQuorin->SelectEngine(world);
            return 0;
        }
    }
    // A client's rest is the host's to order: a client asks, and runs its own share (the dream
    // the host chose) once the host's announcement comes.
    if (client) {
        if (ordered) return RestPartyPrivate(dream, hpPerRest, inInn, playMovie, roomCost);
        if (layer != nullptr) layer->SendRestRequestToServer(hpPerRest, inInn, playMovie, roomCost);
        return 1;
    }
    // The host rests for every machine, once nothing else holds them.
    if (InSession() && world != nullptr) {
        const uint32_t mode = m_cGameSave.m_inputMode;
        if (mode == CGameSave::INPUT_MODE_DIALOG_WATCHED || mode == CGameSave::INPUT_MODE_DIALOG ||
            CKorvanMessage::HostIsBusy())
            world->SetPendingRest(hpPerRest, inInn, playMovie, roomCost);
        else
            world->StartRestMultiplayerHost(hpPerRest, inInn, playMovie, roomCost);
        return 1;
    }
    return RestPartyPrivate(dream, hpPerRest, inInn, playMovie, roomCost);
}

int CVanGame::CheckForInteractiveDream() {
    for (int32_t id : m_characterFixedOrder) {
        CGameSprite* member = CGameSprite::FindByHandle(id);
        if (member == nullptr || member->m_dreamScript == nullptr) continue;
        CTypedPtrList<CPtrList, CAITrigger*> none;
        std::unique_ptr<CAIResponse> response(member->m_dreamScript->Find(none, member));
        if (response == nullptr || response->m_actions.IsEmpty()) continue;
        Post(new CMessageInsertResponse(*response, 0, 0, member->m_id, member->m_id));
        return 1;
    }
    return 0;
}

uint8_t CVanGame::ChooseDream() {
    const int32_t counter = GlobalValue(*this, DREAM_GLOBAL);
    const int32_t chapter = GlobalValue(*this, CHAPTER_GLOBAL);
    int next = counter;
    CScreenChapter::GetNextDreamIndex(next);
    int32_t chosen = -1;
    if (next >= 0 && next < chapter) {
        chosen = next;
    } else if (next >= 0 && next == chapter && m_bDreamShown == 0) {
        // One rest in three, and never the rest right after a dream.
        if (((std::rand() & 0x7FFF) * 3) >> 15 == 0) chosen = next;
    }
    m_bDreamShown = 0;
    return chosen < 0 || chosen >= CKorvanMessage::REST_NO_DREAM ? CKorvanMessage::REST_NO_DREAM
                                                                 : static_cast<uint8_t>(chosen);
}

bool CVanGame::TakeDream(uint8_t dream, bool chosenHere) {
    if (dream == CKorvanMessage::REST_NO_DREAM || dream == GlobalValue(*this, DREAM_GLOBAL)) return false;
    if (chosenHere) m_bDreamShown = 1;
    m_variables.SetIntValue(DREAM_GLOBAL, dream);
    return true;
}

int CVanGame::RestPartyPrivate(uint8_t dream, int hpPerRest, uint8_t inInn, uint8_t playMovie, int roomCost) {
    CKorvanMessage* layer = g_pKorvanQuorin != nullptr ? &g_pKorvanQuorin->m_cKorvanMessage : nullptr;
    const bool client = InSession() && !Hosting();
    // The host and single play choose the dream and the host sends it with the rest; a client
    // dreams the host's.
    uint8_t chosen = dream;
    if (!client) {
        chosen = ChooseDream();
        if (InSession() && layer != nullptr) layer->RestAnnounceStatus(chosen, hpPerRest, inInn, playMovie, roomCost);
    }
    CGameArea* visible = GetVisibleArea();
    if (!client) {
        // Single play: the healers work in each period; with "Heal Party on Rest" the party rests
        // on while someone still misses more than the periods give (in an inn while the gold
        // lasts). The host rests one period.
        int periods = 1;
        bool encounter = false;
        bool healed = false;
        if (!InSession()) {
            bool healers = HealParty(hpPerRest, 1) != 0;
            healed = healers;
            int ticks = 0;
            // A rest encounter cuts the rest short in its first period: the healers' spells stay
            // used, but no time passes and nobody is healed.
            if (m_bScriptedRest == 0 && inInn == 0 && visible != nullptr)
                encounter = visible->CheckRestEncounter(ticks) != 0;
            // A period that gives nothing outside an inn (no hit points, no healer's work) would
            // go on for ever over a wound nobody can heal: the rest ends there.
            while (!encounter && (hpPerRest > 0 || inInn != 0 || healers) && m_options.m_bRestHealParty != 0 &&
                   m_bHealIncomplete != 0 && periods < MAX_HEALING_REST_PERIODS &&
                   (inInn == 0 || static_cast<int64_t>(m_nPartyGold) > static_cast<int64_t>(periods + 1) * roomCost)) {
                ++periods;
                healers = HealParty(periods * hpPerRest, 0) != 0;
                healed = healed || healers;
            }
        }
        if (!encounter) {
            ApplyRest(periods, hpPerRest, inInn, roomCost);
            if ((m_options.m_nEffectTextLevel & EFFECT_TEXT_REST) != 0 && (healed || hpPerRest > 0))
                Post(new CMessageDisplayTextRef(
                    -1, static_cast<int32_t>(m_options.m_bRestHealParty != 0 ? TEXT_RESTED_HEALED : TEXT_RESTED), 0,
                    0xBED7D7, -1, 0, 0, 0, -1, -1));
        }
    }
    // The dream: shown when one was chosen that is not the last one shown.
    if (TakeDream(chosen, !client)) {
        CScreenChapter* screen = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->GetEngineChapter() : nullptr;
        const bool inStore =
            g_pKorvanQuorin != nullptr && g_pKorvanQuorin->GetEngineStore() != nullptr &&
            g_pKorvanQuorin->GetActiveEngine() == static_cast<const CWarp*>(g_pKorvanQuorin->GetEngineStore());
        if (screen != nullptr && screen->StartDream(inStore ? 1 : 0, CString()) != 0) return 0;
    }
    if (playMovie == 0) return 1;
    const CResRef movie = RestMovie(visible, inInn);
    if (!movie.IsValid() || g_pKorvanQuorin == nullptr || g_pKorvanQuorin->GetEngineProjector() == nullptr) return 1;
    g_pKorvanQuorin->GetEngineProjector()->PlayMovie(movie);
    return 0;
}

CResRef CVanGame::RestMovie(const CGameArea* area, uint8_t inInn) {
    if (inInn != 0 || area == nullptr) return CResRef("RESTINN");
    const uint16_t type = area->m_header.m_areaType;
    if ((type & CAreaFileHeader::TYPE_DUNGEON) != 0) return CResRef("RESTDUNG");
    if ((type & (CAreaFileHeader::TYPE_FOREST | CAreaFileHeader::TYPE_CITY | CAreaFileHeader::TYPE_OUTDOOR)) != 0)
        return CResRef("REST");
    return CResRef("RESTINN");
}

void CVanGame::ApplyRest(int periods, int hpPerRest, uint8_t inInn, int roomCost) {
    const uint32_t restedTime = static_cast<uint32_t>(periods) * static_cast<uint32_t>(CRuleTables::TIME_RESTING);
    m_worldTimer.AddCurrentTime(restedTime);
    FeedBack(FEEDBACK_TIMEPASSEDREST, restedTime);
    if (inInn != 0 && roomCost > 0) AddPartyGold(-periods * roomCost);
    CList<int32_t, int32_t> resting;
    for (int slot = 0; slot < m_nCharacters && slot < MAX_PARTY; ++slot)
        resting.AddTail(m_characterPortraits[slot]);
    for (POSITION pos = m_lstFamiliars.GetHeadPosition(); pos != nullptr;)
        resting.AddTail(m_lstFamiliars.GetNext(pos));
    const CAITrigger rested(TRIGGER_RESTED, 0);
    for (POSITION pos = resting.GetHeadPosition(); pos != nullptr;) {
        CGameSprite* creature = CGameSprite::FindByHandle(resting.GetNext(pos));
        if (creature == nullptr) continue;
        if (CGameEffect* heal = PermanentEffect(OPCODE_HEAL, periods * hpPerRest, *creature))
            Post(new CMessageAddEffect(heal, CMessage::SEND, 0, creature->m_id, creature->m_id));
        Post(new CMessageAddAction(CAIAction(CAIAction::REST, CPoint(-1, -1), 0, 0), creature->m_id, creature->m_id));
        Post(new CMessageSetTrigger(rested, creature->m_id, creature->m_id));
    }
    CGameArea* visible = GetVisibleArea();
    if (visible != nullptr && visible->m_areaAIId != -1)
        Post(new CMessageSetTrigger(rested, visible->m_areaAIId, visible->m_areaAIId));
    if (m_gameObjectId != -1) Post(new CMessageSetTrigger(rested, m_gameObjectId, m_gameObjectId));
}

void CVanGame::ReadyCharacterTerminationSequence() {
    CGameArea* visible = GetVisibleArea();
    if (m_cGameSave.m_bDeathmatch != 0 ||
        (visible != nullptr && (visible->m_header.m_areaFlags & AREA_FLAG_NO_TERMINATION) != 0))
        return;
    m_bTerminationSequence = 1;
    m_cGameSave.SetInputMode(INTERFACE_STATE_CUTSCENE);
    m_cGameSave.m_bPartyDeath = 1;
    m_cGameSave.m_nPartyDeathCounter = CGameSave::PARTY_DEATH_COUNTER;
    if (g_pKorvanQuorin != nullptr && g_pKorvanQuorin->m_pObjectCursor != nullptr)
        g_pKorvanQuorin->m_pObjectCursor->SetCursor(0, 0, -1);
    m_nCurrentCursor = CURSOR_POINTER;
    if (visible != nullptr) visible->m_bPicked = 0;
    m_nPartyTerminationCountdown = TERMINATION_COUNTDOWN;
}

void CVanGame::MoveGlobals(const CString& from, const CString& to, const CPoint& point, int issuer) {
    if (from.IsEmpty() || to.IsEmpty()) return;
    for (POSITION pos = m_lstGlobalCreatures.GetHeadPosition(); pos != nullptr;) {
        CGameSprite* creature = CGameSprite::FindByHandle(m_lstGlobalCreatures.GetNext(pos));
        if (creature == nullptr || creature->m_currentArea != from) continue;
        const CPoint destination = point == CPoint(0, 0) ? creature->m_pos : point;
        Post(new CMessageMoveGlobal(to, destination, issuer, creature->m_id));
    }
}
