// The party's rest, its move into the expansion, the start of its end, and global creatures sent
// to another area.
#include "game/vangame.h"

#include "app/ckorvanquorin.h"
#include "area/cgamearea.h"
#include "creature/citem.h"
#include "creature/objcreature.h"
#include "effect/cgameeffect.h"
#include "net/ckorvanmessage.h"
#include "net/cmessageai.h"
#include "net/cmessagecreature.h"
#include "ui/vancursor.h"

#include <strings.h>

#include <vector>

namespace {

constexpr uint16_t OPCODE_HEAL = 17;
constexpr uint16_t OPCODE_EXPERIENCE = 104;
constexpr uint32_t FEEDBACK_EXPERIENCE = 2;
constexpr uint32_t FEEDBACK_TIMEPASSEDREST = 7;
// The flags the expansion's story starts with, set for the first member.
constexpr const char* EXPANSION_STORY_FLAGS[] = {"StartMP",        "HadVaunnaDream1", "HadPelliaDream1",
                                                 "HadSlayerDream", "HadYorlDream1",   "HadYorlDream2",
                                                 "HadVaunnaDream2"};
constexpr const char* EXPANSION_AMULET = "AMUL27";
constexpr uint16_t OPCODE_DEPARTURE = 168;
// The companions who do not come along into the expansion: they leave the party with their
// equipment left to it, and the protagonist tells of it.
struct SExpansionDeparture {
    const char* m_scriptName;
    bool m_dropsBelt;
    uint32_t m_text;
};
constexpr SExpansionDeparture EXPANSION_DEPARTURES[] = {{"KERROW", false, 0xF0052A}, {"PELLIA", true, 0xF00529}};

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

// Sets the game-wide variable, making it when it is missing.
void SetGlobal(CVanGame& game, const char* name, int32_t value) {
    CVariable* variable = game.m_variables.FindKey(name);
    if (variable != nullptr) {
        variable->m_intValue = value;
        return;
    }
    CVariable made;
    made.SetName(name);
    made.m_intValue = value;
    game.m_variables.AddKey(made);
}

} // namespace

int CVanGame::RestParty(uint8_t, int hpPerRest, uint8_t inInn, uint8_t playMovie, int roomCost) {
    // A client's rest is the host's to order: a client asks, and the host's announcement leaves
    // nothing more to do here (the host moves every clock, tells every creature through its
    // controller and shows the rest's line on every machine).
    CKorvanMessage* layer = g_pKorvanQuorin != nullptr ? &g_pKorvanQuorin->m_cKorvanMessage : nullptr;
    if (InSession() && !Hosting()) {
        if (layer != nullptr && layer->m_bApplyingRest == 0)
            layer->SendRestRequestToServer(hpPerRest, inInn, playMovie, roomCost);
        return 1;
    }
    if (InSession() && layer != nullptr)
        layer->RestAnnounceStatus(CKorvanMessage::REST_NO_DREAM, hpPerRest, inInn, playMovie, roomCost);
    // Single play: the healers work in each period; with "Heal Party on Rest" the party rests on
    // while someone still misses more than the periods give (in an inn while the gold lasts).
    int periods = 1;
    if (!InSession()) {
        HealParty(hpPerRest, 1);
        while (m_options.m_bRestHealParty != 0 && m_bHealIncomplete != 0 && periods < MAX_HEALING_REST_PERIODS &&
               (inInn == 0 || static_cast<int64_t>(m_nPartyGold) > static_cast<int64_t>(periods + 1) * roomCost)) {
            ++periods;
            HealParty(periods * hpPerRest, 0);
        }
    }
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
    return 1;
}

void CVanGame::UpdatePartyToExpansionPack(int, int, int) {
    m_bExpansionCampaign = 1;
    if (m_bExpansionStarted != 0) return;
    if (!m_bCampaignActive) m_bExpansionStarted = 1;
    SetGlobal(*this, "INQMA", 1);
    const int32_t first = GetCharacterSlot(0);
    for (const char* flag : EXPANSION_STORY_FLAGS)
        if (first != -1) Post(new CMessageSetVariable("GLOBAL", flag, 1, 0, first, first));

    // The members in join order, taken first: a member who leaves frees its slot.
    std::vector<CGameSprite*> members;
    for (int slot = 0; slot < MAX_PARTY; ++slot)
        if (CGameSprite* member = CGameSprite::FindByHandle(GetCharacterSlot(slot))) members.push_back(member);
    CGameSprite* protagonist = CGameSprite::FindByHandle(GetProtagonist());
    uint32_t given = 0;
    for (CGameSprite* member : members) {
        for (const SExpansionDeparture& departure : EXPANSION_DEPARTURES) {
            if (strncasecmp(member->m_scriptName, departure.m_scriptName, sizeof member->m_scriptName) != 0) continue;
            member->LeaveParty();
            member->GivePartyAllEquipment();
            if (departure.m_dropsBelt) member->Unequip(CGameSpriteEquipment::SLOT_BELT, 0);
            if (CGameEffect* farewell = PermanentEffect(OPCODE_DEPARTURE, 0, *member))
                Post(new CMessageAddEffect(farewell, CMessage::SEND, 0, member->m_id, member->m_id));
            if (protagonist != nullptr) protagonist->DisplayTextRef(0xFFFFFFFF, departure.m_text, 255, 255);
        }
        const uint32_t experience = static_cast<uint32_t>(member->m_baseStats.m_xp);
        if (experience >= CGameSprite::EXPERIENCE_STARTING25) continue;
        const uint32_t difference = CGameSprite::EXPERIENCE_STARTING25 - experience;
        given += difference;
        SetGlobal(*this, "XPGiven", static_cast<int32_t>(difference));
        Post(new CMessageSetVariable("GLOBAL", "XPGiven", static_cast<int32_t>(difference), 0, member->m_id,
                                     member->m_id));
        if (CGameEffect* raise = PermanentEffect(OPCODE_EXPERIENCE, static_cast<int32_t>(difference), *member))
            Post(new CMessageAddEffect(raise, CMessage::SEND, 0, member->m_id, member->m_id));
    }

    bool held = false;
    for (int slot = 0; slot < m_nCharacters && slot < MAX_PARTY && !held; ++slot) {
        const CGameSprite* member = GetPartyMember(slot);
        held = member != nullptr && (member->FindItemPersonal(EXPANSION_AMULET, 0, 0, 0) != -1 ||
                                     member->FindItemBags(EXPANSION_AMULET, 0, 0) != -1);
    }
    if (!held && protagonist != nullptr)
        protagonist->PlaceItem(new CItem(CResRef(EXPANSION_AMULET), 0, 0, 0, 0, 0), 1, 1, 1, 1);
    if (given != 0) FeedBack(FEEDBACK_EXPERIENCE, given);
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
