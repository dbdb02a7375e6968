#include "SpellWriter.h"
#include "WorldTest.h"
#include "creature/citem.h"
#include "creature/objcreature.h"
#include "effect/cgameeffect.h"
#include "net/cmessageai.h"
#include "net/cmessagecreature.h"
#include "rules/cruletables.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

class PartySession : public CWorldTest {
  protected:
    CGameSprite* Member(const CPoint& point) {
        CGameSprite* member = Make<CGameSprite>(point);
        m_game->m_characterPortraits[m_game->m_nCharacters] = member->m_id;
        m_game->m_characterFixedOrder[m_game->m_nCharacters] = member->m_id;
        ++m_game->m_nCharacters;
        return member;
    }
    template <class T> std::vector<int32_t> Receivers() const {
        std::vector<int32_t> ids;
        for (T* message : Queued<T>())
            ids.push_back(message->m_targetId);
        return ids;
    }
};

TEST_F(PartySession, ARestPassesEightHoursAndTellsEveryMemberAndFamiliarToRest) {
    CGameSprite* first = Member(CPoint(100, 100));
    CGameSprite* second = Member(CPoint(120, 100));
    CGameSprite* familiar = Make<CGameSprite>(CPoint(140, 100));
    m_game->m_lstFamiliars.AddTail(familiar->m_id);
    m_game->m_nPartyGold = 100;
    const uint32_t before = m_game->m_worldTimer.m_gameTime;
    EXPECT_EQ(m_game->RestParty(255, 7, 1, 0, 30), 1);
    EXPECT_EQ(m_game->m_worldTimer.m_gameTime, before + static_cast<uint32_t>(CRuleTables::TIME_RESTING));
    EXPECT_EQ(m_game->m_nPartyGold, 70u) << "a room in an inn";
    const std::vector<int32_t> everyone = {first->m_id, second->m_id, familiar->m_id};
    EXPECT_EQ(Receivers<CMessageAddAction>(), everyone);
    EXPECT_EQ(Receivers<CMessageAddEffect>(), everyone);
    for (CMessageAddEffect* heal : Queued<CMessageAddEffect>()) {
        EXPECT_EQ(heal->m_effect->m_opcode, 17);
        EXPECT_EQ(heal->m_effect->m_param1, 7);
    }
    for (CMessageAddAction* rest : Queued<CMessageAddAction>())
        EXPECT_EQ(rest->m_action.m_actionId, CAIAction::REST);
    EXPECT_EQ(Queued<CMessageSetTrigger>().size(), 3u);

    DropMessages();
    OpenSession(false);
    EXPECT_EQ(m_game->RestParty(255, 7, 0, 0, 0), 1);
    EXPECT_TRUE(Queued<CMessageAddAction>().empty()) << "a client leaves the rest to the host";
}

TEST_F(PartySession, TheMoveIntoTheExpansionRaisesExperienceAndGivesTheAmuletOnce) {
    const std::vector<unsigned char> amulet = WriteItem(CItemFile{});
    Serve("AMUL27", 1005, std::string_view(reinterpret_cast<const char*>(amulet.data()), amulet.size()));
    const uint32_t floor = CGameSprite::EXPERIENCE_STARTING25;
    CGameSprite* low = Member(CPoint(100, 100));
    low->m_baseStats.m_xp = floor > 1000 ? floor - 1000 : 0;
    CGameSprite* high = Member(CPoint(120, 100));
    high->m_baseStats.m_xp = floor + 5;
    m_game->UpdatePartyToExpansionPack(0, 0, -1);
    EXPECT_EQ(m_game->m_bExpansionCampaign, 1);
    const CVariable* inqma = m_game->m_variables.FindKey("INQMA");
    ASSERT_NE(inqma, nullptr);
    EXPECT_EQ(inqma->m_intValue, 1);
    std::vector<int32_t> raised;
    for (CMessageAddEffect* message : Queued<CMessageAddEffect>())
        if (message->m_effect->m_opcode == 104) raised.push_back(message->m_effect->m_param1);
    EXPECT_EQ(raised, std::vector<int32_t>{static_cast<int32_t>(floor - low->m_baseStats.m_xp)});
    EXPECT_NE(low->FindItemPersonal("AMUL27", 0, 0, 0), -1) << "the protagonist carries the amulet";
    size_t flags = 0;
    for (CMessageSetVariable* message : Queued<CMessageSetVariable>())
        flags += message->m_name == CString("StartMP") ? 1 : 0;
    EXPECT_EQ(flags, 1u);

    DropMessages();
    m_game->m_bExpansionCampaign = 0;
    m_game->UpdatePartyToExpansionPack(0, 0, -1);
    EXPECT_EQ(m_game->m_bExpansionCampaign, 1) << "the flag is set every time";
    EXPECT_TRUE(Queued<CMessageAddEffect>().empty()) << "the rest happens once";
}

// The companions who stay behind leave the party without their equipment (the belt too: it
// is given to the party) and with an effect of farewell; anyone else stays as they are.
TEST_F(PartySession, CompanionsWhoStayBehindLeaveThePartyAndItsEquipment) {
    constexpr uint32_t DROPPABLE = 0x4;
    for (const char* item : {"AMUL27", "GEM01", "BELT01"})
        ServeItem(item, DROPPABLE);
    struct Case {
        const char* name;
        bool leaves;
    } cases[] = {{"PELLIA", true}, {"kerrow", true}, {"PELLIAX", false}, {"OSTRIK", false}};
    for (const Case& c : cases) {
        DropMessages();
        m_game->m_bExpansionStarted = 0;
        CGameSprite* hero = Member(CPoint(100, 100));
        CGameSprite* companion = Member(CPoint(120, 100));
        std::strncpy(companion->m_scriptName, c.name, sizeof companion->m_scriptName);
        companion->m_equipment.m_items[20] = new CItem(CResRef("GEM01"), 1, 0, 0, 0, 0);
        companion->m_equipment.m_items[CGameSpriteEquipment::SLOT_BELT] = new CItem(CResRef("BELT01"), 1, 0, 0, 0, 0);
        m_game->UpdatePartyToExpansionPack(0, 0, -1);
        EXPECT_EQ(m_game->GetCharacterPortraitNum(companion->m_id) == -1, c.leaves) << c.name;
        EXPECT_NE(m_game->GetCharacterPortraitNum(hero->m_id), -1) << c.name;
        for (const char* item : {"GEM01", "BELT01"})
            EXPECT_EQ(companion->FindItemPersonal(item, 0, 0, 0) == -1, c.leaves) << c.name << " " << item;
        EXPECT_EQ(companion->m_equipment.m_items[CGameSpriteEquipment::SLOT_BELT] == nullptr, c.leaves) << c.name;
        bool farewell = false;
        for (CMessageAddEffect* message : Queued<CMessageAddEffect>())
            farewell = farewell || (message->m_effect->m_opcode == 168 && message->m_targetId == companion->m_id);
        EXPECT_EQ(farewell, c.leaves) << c.name;
        for (int slot = 0; slot < CVanGame::MAX_PARTY; ++slot)
            m_game->m_characterPortraits[slot] = m_game->m_characterFixedOrder[slot] = -1;
        m_game->m_nCharacters = 0;
    }
}

TEST_F(PartySession, ThePartysEndHoldsTheInputAndCountsDownUnlessTheAreaForbidsIt) {
    m_area->m_header.m_areaFlags = CVanGame::AREA_FLAG_NO_TERMINATION;
    m_game->ReadyCharacterTerminationSequence();
    EXPECT_EQ(m_game->m_nPartyTerminationCountdown, 0);
    m_area->m_header.m_areaFlags = 0;
    m_game->ReadyCharacterTerminationSequence();
    EXPECT_EQ(m_game->m_nPartyTerminationCountdown, CVanGame::TERMINATION_COUNTDOWN);
    EXPECT_EQ(m_game->m_bTerminationSequence, 1);
    EXPECT_EQ(m_game->m_cGameSave.m_inputMode, CVanGame::INTERFACE_STATE_CUTSCENE);
}

TEST_F(PartySession, GlobalCreaturesOfAnAreaAreSentOnAndWaitForAnUnloadedOne) {
    CGameSprite* kept = Make<CGameSprite>(CPoint(100, 100));
    kept->MakeGlobal(false);
    CGameSprite* elsewhere = Make<CGameSprite>(CPoint(100, 100));
    elsewhere->MakeGlobal(false);
    elsewhere->m_currentArea = CResRef("AR9999");
    m_game->MoveGlobals("", "AR0200", CPoint(5, 5), -1);
    EXPECT_TRUE(Queued<CMessageMoveGlobal>().empty()) << "a name is missing";
    m_game->MoveGlobals("AR0100", "AR0200", CPoint(0, 0), -1);
    ASSERT_EQ(Receivers<CMessageMoveGlobal>(), std::vector<int32_t>{kept->m_id});
    EXPECT_EQ(Queued<CMessageMoveGlobal>()[0]->m_point, CPoint(100, 100)) << "(0, 0): where it stands";

    // AR0200 is not loaded: the creature leaves and waits among the kept creatures.
    Pump();
    EXPECT_EQ(kept->m_pArea, nullptr);
    CGameArea* arrival = new CGameArea(1);
    arrival->m_resRef = "AR0200";
    arrival->m_bAreaLoaded = 1;
    m_game->m_gameAreas[1] = arrival;
    m_game->PlaceKeptCreatures(arrival);
    EXPECT_EQ(kept->m_pArea, arrival) << "placed when its area loads";
    EXPECT_EQ(kept->m_pos, CPoint(100, 100));
    EXPECT_EQ(elsewhere->m_pArea, m_area) << "one that stands in an area stays";
}

} // namespace
