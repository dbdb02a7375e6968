#include "SpellWriter.h"
#include "WorldTest.h"
#include "creature/citem.h"
#include "creature/objcreature.h"
#include "effect/cgameeffect.h"
#include "net/ckorvanmessage.h"
#include "net/cmessageai.h"
#include "net/cmessagecreature.h"
#include "rules/cruletables.h"
#include "screens/vanscreenchapter.h"

#include <gtest/gtest.h>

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
    // The dream text tables this installation holds.
    static void ServeDreams(std::initializer_list<int> dreams) {
        for (int dream : dreams)
            Serve(("DRMTXT" + std::to_string(dream)).c_str(), 1012, "2DA V1.0\n0\n");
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

// The next dream is the first text table after the counter, up to the chapter; none below 0, past
// the chapter, without the chapter variable, or for counters and chapters out of every range.
TEST_F(PartySession, TheNextDreamIsTheNextTableUpToTheChapter) {
    m_app->m_pEngineChapter = new CScreenChapter();
    ServeDreams({1, 3});
    struct Case {
        int32_t chapter; // -100: no chapter variable
        int dream;
        int next;
    };
    ASSERT_EQ(m_game->m_variables.FindKey(CVanGame::CHAPTER_GLOBAL), nullptr);
    // The first case runs before the game has a chapter variable.
    for (const Case c : {Case{-100, 0, -1}, Case{2, 0, 1}, Case{3, 1, 3}, Case{2, 1, -1}, Case{0, -1, -1},
                         Case{1, -5, 1}, Case{300, 2147483647, -1}, Case{2147483647, 3, -1}}) {
        SCOPED_TRACE(testing::Message() << c.chapter << " " << c.dream);
        if (c.chapter != -100) SetGameVariable(CVanGame::CHAPTER_GLOBAL, c.chapter);
        int dream = c.dream;
        m_app->m_pEngineChapter->GetNextDreamIndex(dream);
        EXPECT_EQ(dream, c.next);
    }
}

// A rest takes the next dream when it lies below the chapter: the counter moves on and the dream
// is marked shown; a rest with no newer dream keeps the counter and clears the mark, and the
// chapter's own dream does not come right after a dream was shown. A new game's counter (-1)
// with no dream to come dreams nothing.
TEST_F(PartySession, ARestDreamsTheNextDreamBelowTheChapter) {
    m_app->m_pEngineChapter = new CScreenChapter();
    Member(CPoint(100, 100));
    ServeDreams({1, 3});
    SetGameVariable(CVanGame::CHAPTER_GLOBAL, 3);
    SetGameVariable(CVanGame::DREAM_GLOBAL, 0);
    EXPECT_EQ(m_game->ChooseDream(), 1);
    EXPECT_EQ(m_game->m_bDreamShown, 0) << "choosing clears the mark";
    m_game->RestParty(255, 1, 0, 0, 0);
    EXPECT_EQ(GameVariable(CVanGame::DREAM_GLOBAL, -100), 1);
    EXPECT_EQ(m_game->m_bDreamShown, 1);
    // The next is the chapter's own (3), not right after a dream.
    m_game->RestParty(255, 1, 0, 0, 0);
    EXPECT_EQ(GameVariable(CVanGame::DREAM_GLOBAL, -100), 1);
    EXPECT_EQ(m_game->m_bDreamShown, 0);

    SetGameVariable(CVanGame::CHAPTER_GLOBAL, 0);
    SetGameVariable(CVanGame::DREAM_GLOBAL, -1);
    EXPECT_EQ(m_game->ChooseDream(), CKorvanMessage::REST_NO_DREAM);
    m_game->RestParty(255, 1, 0, 0, 0);
    EXPECT_EQ(GameVariable(CVanGame::DREAM_GLOBAL, -100), -1);
}
