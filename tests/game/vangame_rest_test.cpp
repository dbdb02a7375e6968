/*
 * Checks when the party may rest or enter a store, what a rest does to clock, gold, members and
 * dreams, and how the move into the expansion, the party's end and global creatures are handled.
 * The fixture writes a party straight into the game object; a test then calls a game method and
 * reads back either game state or the messages left in the queue. Those messages stay there until
 * they are dropped or pumped, so tests that act twice clear the queue before counting again. Rests
 * are also linked through the dream counter, the chapter variable and m_bDreamShown, which carry
 * over from one call to the next.
 */
#include "CreatureWriter.h"
#include "SpellWriter.h"
#include "WorldTest.h"
#include "area/careafile.h"
#include "creature/citem.h"
#include "creature/objcreature.h"
#include "effect/cgameeffect.h"
#include "effect/cgameeffect_mind.h"
#include "net/ckorvanmessage.h"
#include "net/cmessageai.h"
#include "net/cmessagecreature.h"
#include "rules/cruletables.h"
#include "screens/vanscreenchapter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

class PartySession : public CWorldTest {
  protected:
    // Appends to both party orders without running the game's joining code. m_nCharacters is the
    // size and also the next free slot, so the caller must stay below MAX_PARTY, and setting it to
    // 0 makes the next call write slot 0 again.
    CGameSprite* Member(const CPoint& point) {
        CGameSprite* member = Make<CGameSprite>(point);
        m_game->m_characterPortraits[m_game->m_nCharacters] = member->m_id;
        m_game->m_characterFixedOrder[m_game->m_nCharacters] = member->m_id;
        ++m_game->m_nCharacters;
        return member;
    }
    // A game under way in an outdoor area, with a member at (1000, 1000).
    CGameSprite* Resting() {
        // Calling Resting again adds a further member, so a loop that uses it has to reset
        // m_nCharacters between rounds.
        m_game->m_bGameLoaded = 1;
        m_area->m_header.m_areaType = CAreaFileHeader::TYPE_OUTDOOR;
        return Member(CPoint(1000, 1000));
    }
    // An enemy the party has in sight.
    CGameSprite* Enemy(const CPoint& point) {
        CGameSprite* enemy = Make<CGameSprite>(point);
        enemy->m_typeAI.m_enemyAlly = CAIObjectType::EA_ENEMY;
        // A countdown above zero makes the enemy count as seen. Tests set it back to 0 to take the
        // enemy out of the decision while it still stands in the area.
        enemy->m_nVisibleCountdown = 10;
        return enemy;
    }
    static CPoint Beside(const CPoint& at, const CPoint& offset) { return CPoint(at.x + offset.x, at.y + offset.y); }
    // Puts a cannot-save-or-rest effect on the creature directly, with no message in the queue.
    // The kind says what is forbidden and the text is the refusal to report, where -1 stands for
    // the default text.
    static void Mark(CGameSprite* creature, int32_t kind, int32_t text) {
        auto* mark = new CGameEffectCannotSaveOrRest();
        mark->m_opcode = CGameEffectCannotSaveOrRest::OPCODE;
        mark->m_param2 = kind;
        mark->m_param1 = text;
        creature->m_equippedEffects.AddTail(mark);
    }
    // Returns the text reference CanRestParty reports and checks on the way that it fits the
    // answer: 0xF0039F is the one reference that goes with permission, and a different one has to
    // come with 0.
    uint32_t RestRefusal(uint8_t inInn = 0) {
        uint32_t strRef = 0;
        const int allowed = m_game->CanRestParty(strRef, inInn);
        EXPECT_EQ(allowed, strRef == 0xF0039F ? 1 : 0) << std::hex << strRef;
        return strRef;
    }
    // The dream text tables this installation holds.
    static void ServeDreams(std::initializer_list<int> dreams) {
        // The tables hold a header and a default value but no rows. They can be found by number,
        // which is what choosing a dream needs, but carry no text.
        for (int dream : dreams)
            Serve(("DRMTXT" + std::to_string(dream)).c_str(), 1012, "2DA V1.0\n0\n");
    }
    // Keeps the order of the queue and repeated ids, so comparing the result with a list checks
    // who was told, in what order and how often.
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
    // The second argument is the healing for a period, seen again as m_param1 below. The third
    // marks an inn and the last is its price: 100 gold less 30 leaves 70.
    EXPECT_EQ(m_game->RestParty(255, 7, 1, 0, 30), 1);
    EXPECT_EQ(m_game->m_worldTimer.m_gameTime, before + static_cast<uint32_t>(CRuleTables::TIME_RESTING));
    EXPECT_EQ(m_game->m_nPartyGold, 70u) << "a room in an inn";
    // Members come first in party order and the familiars after them.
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

    // The first rest's actions are still queued, and the check for an empty queue below would find
    // them.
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
    // The subtraction is unsigned and would wrap to a huge value with a floor below 1000, so such
    // a floor starts the member at 0 instead.
    low->m_baseStats.m_xp = floor > 1000 ? floor - 1000 : 0;
    CGameSprite* high = Member(CPoint(120, 100));
    high->m_baseStats.m_xp = floor + 5;
    m_game->UpdatePartyToExpansionPack(0, 0, -1);
    EXPECT_EQ(m_game->m_bExpansionCampaign, 1);
    const CVariable* inqma = m_game->m_variables.FindKey("INQMA");
    ASSERT_NE(inqma, nullptr);
    EXPECT_EQ(inqma->m_intValue, 1);
    std::vector<int32_t> raised;
    // Other effects may share the queue, so only those with opcode 104 are collected. The member
    // above the floor must not add one.
    for (CMessageAddEffect* message : Queued<CMessageAddEffect>())
        if (message->m_effect->m_opcode == 104) raised.push_back(message->m_effect->m_param1);
    // The effect is only queued, so low's m_xp still holds its old value and the expected raise is
    // the gap up to the floor, 1000 when the floor lies above 1000.
    EXPECT_EQ(raised, std::vector<int32_t>{static_cast<int32_t>(floor - low->m_baseStats.m_xp)});
    EXPECT_NE(low->FindItemPersonal("AMUL27", 0, 0, 0), -1) << "the protagonist carries the amulet";
    // Counting the StartMP messages, rather than looking for one, also catches a second one.
    size_t flags = 0;
    for (CMessageSetVariable* message : Queued<CMessageSetVariable>())
        flags += message->m_name == CString("StartMP") ? 1 : 0;
    EXPECT_EQ(flags, 1u);

    DropMessages();
    // Only the campaign flag is cleared. What records that the one-time work was done stays, so
    // the second call sets the flag again but raises no experience.
    m_game->m_bExpansionCampaign = 0;
    m_game->UpdatePartyToExpansionPack(0, 0, -1);
    EXPECT_EQ(m_game->m_bExpansionCampaign, 1) << "the flag is set every time";
    EXPECT_TRUE(Queued<CMessageAddEffect>().empty()) << "the rest happens once";
}

// The companions who stay behind leave the party without their equipment (the belt too: it
// is given to the party) and with an effect of farewell; anyone else stays as they are.
TEST_F(PartySession, CompanionsWhoStayBehindLeaveThePartyAndItsEquipment) {
    constexpr uint32_t DROPPABLE = 0x4;
    // AMUL27 is served as well because the move itself hands it out, not because the companion
    // carries it.
    for (const char* item : {"AMUL27", "GEM01", "BELT01"})
        ServeItem(item, DROPPABLE);
    // PELLIAX begins with the whole of PELLIA and still stays, so a script name has to match to
    // its end and not just at its start.
    struct Case {
        const char* name;
        bool leaves;
    } cases[] = {{"PELLIA", true}, {"kerrow", true}, {"PELLIAX", false}, {"OSTRIK", false}};
    for (const Case& c : cases) {
        DropMessages();
        // Lets the one-time part of the move run again. With the flag left set by the case before,
        // the later companions would not be sent away.
        m_game->m_bExpansionStarted = 0;
        CGameSprite* hero = Member(CPoint(100, 100));
        CGameSprite* companion = Member(CPoint(120, 100));
        std::strncpy(companion->m_scriptName, c.name, sizeof companion->m_scriptName);
        companion->m_equipment.m_items[20] = new CItem(CResRef("GEM01"), 1, 0, 0, 0, 0);
        companion->m_equipment.m_items[CGameSpriteEquipment::SLOT_BELT] = new CItem(CResRef("BELT01"), 1, 0, 0, 0, 0);
        m_game->UpdatePartyToExpansionPack(0, 0, -1);
        // GetCharacterPortraitNum gives -1 for a creature outside the party, so the comparison is
        // true for those who leave and false for those who stay, and is checked against leaves
        // directly.
        EXPECT_EQ(m_game->GetCharacterPortraitNum(companion->m_id) == -1, c.leaves) << c.name;
        EXPECT_NE(m_game->GetCharacterPortraitNum(hero->m_id), -1) << c.name;
        for (const char* item : {"GEM01", "BELT01"})
            EXPECT_EQ(companion->FindItemPersonal(item, 0, 0, 0) == -1, c.leaves) << c.name << " " << item;
        EXPECT_EQ(companion->m_equipment.m_items[CGameSpriteEquipment::SLOT_BELT] == nullptr, c.leaves) << c.name;
        bool farewell = false;
        // The target is compared too, since an effect with this opcode on the hero would not be
        // the companion's farewell.
        for (CMessageAddEffect* message : Queued<CMessageAddEffect>())
            farewell = farewell || (message->m_effect->m_opcode == 168 && message->m_targetId == companion->m_id);
        EXPECT_EQ(farewell, c.leaves) << c.name;
        // Member overwrites only the slot it fills, so both orders are emptied here; otherwise ids
        // from this case could remain in other slots.
        for (int slot = 0; slot < CVanGame::MAX_PARTY; ++slot)
            m_game->m_characterPortraits[slot] = m_game->m_characterFixedOrder[slot] = -1;
        m_game->m_nCharacters = 0;
    }
}

TEST_F(PartySession, ThePartysEndHoldsTheInputAndCountsDownUnlessTheAreaForbidsIt) {
    // The same call is made twice and only the area flag differs, so the countdown staying at 0
    // the first time is due to the flag.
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
    // This creature still stands in the same area object as the other, but its m_currentArea names
    // a different one. MoveGlobals chooses by that name and passes it over.
    elsewhere->m_currentArea = CResRef("AR9999");
    m_game->MoveGlobals("", "AR0200", CPoint(5, 5), -1);
    EXPECT_TRUE(Queued<CMessageMoveGlobal>().empty()) << "a name is missing";
    m_game->MoveGlobals("AR0100", "AR0200", CPoint(0, 0), -1);
    // An assertion that stops the test, because the next line takes the first message without
    // checking that there is one.
    ASSERT_EQ(Receivers<CMessageMoveGlobal>(), std::vector<int32_t>{kept->m_id});
    EXPECT_EQ(Queued<CMessageMoveGlobal>()[0]->m_point, CPoint(100, 100)) << "(0, 0): where it stands";

    // AR0200 is not loaded: the creature leaves and waits among the kept creatures.
    Pump();
    // MoveGlobals only queues the move; the creature leaves its area when the queue is pumped.
    EXPECT_EQ(kept->m_pArea, nullptr);
    // The area is built by hand, entered under the index given to its constructor and marked
    // loaded. PlaceKeptCreatures is then called directly, in place of a real area load.
    CGameArea* arrival = new CGameArea(1);
    arrival->m_resRef = "AR0200";
    arrival->m_bAreaLoaded = 1;
    m_game->m_gameAreas[1] = arrival;
    m_game->PlaceKeptCreatures(arrival);
    EXPECT_EQ(kept->m_pArea, arrival) << "placed when its area loads";
    EXPECT_EQ(kept->m_pos, CPoint(100, 100));
    EXPECT_EQ(elsewhere->m_pArea, m_area) << "one that stands in an area stays";
}

// The party is together within an ellipse around its first member: 512 pixels to the side, 384
// above or below.
TEST_F(PartySession, APartyRestsOnlyWhenItsMembersStandTogether) {
    struct Case {
        CPoint offset;
        uint32_t strRef;
    };
    // Worked through as (x/512)² + (y/384)², where up to 1 is together. (0, -384) gives exactly 1,
    // so the border counts as inside. (400, 300) gives 0.61 + 0.61 = 1.22 and is refused, although
    // either distance alone would pass.
    const Case cases[] = {
        {CPoint(600, 0), 0xF00377}, {CPoint(-512, 0), 0xF0039F}, {CPoint(0, 400), 0xF00377},
        {CPoint(0, 300), 0xF0039F}, {CPoint(0, -384), 0xF0039F}, {CPoint(400, 300), 0xF00377},
    };
    for (const Case& c : cases) {
        CGameSprite* first = Resting();
        CGameSprite* second = Member(Beside(first->m_pos, c.offset));
        EXPECT_EQ(RestRefusal(), c.strRef) << c.offset.x << ", " << c.offset.y;
        // The dead do not count.
        second->m_generalState = CGameSprite::STATE_DEAD;
        EXPECT_EQ(RestRefusal(), 0xF0039Fu) << c.offset.x << ", " << c.offset.y;
        // The next round's Resting then fills slot 0 again, and taking both creatures out of the
        // area keeps them from standing about in later cases.
        m_game->m_nCharacters = 0;
        first->RemoveFromArea();
        second->RemoveFromArea();
    }
}

// Obstacles are piled up rather than swapped: the town stays while a member strays, and both stay
// while an enemy appears. The reference returned at each step therefore shows which check comes
// first: enemies, then distance, then the area.
TEST_F(PartySession, ARestIsRefusedForTheFirstReasonInItsOrder) {
    m_game->m_bGameLoaded = 1;
    EXPECT_EQ(RestRefusal(), 0xF00372u) << "nobody to rest";
    CGameSprite* first = Resting();
    // Has to follow Resting, which makes the area an outdoor one.
    m_area->m_header.m_areaType = CAreaFileHeader::TYPE_CITY;
    EXPECT_EQ(RestRefusal(), 0xF00374u) << "a town is no place to rest";
    EXPECT_EQ(RestRefusal(1), 0xF0039Fu) << "but its inn is";
    CGameSprite* far = Member(Beside(first->m_pos, CPoint(0, 500)));
    EXPECT_EQ(RestRefusal(), 0xF00377u) << "apart before the area";
    CGameSprite* enemy = Enemy(Beside(first->m_pos, CPoint(100, 0)));
    EXPECT_EQ(RestRefusal(), 0xF00375u) << "enemies near before apart";
    enemy->m_nVisibleCountdown = 0;
    far->RemoveFromArea();
    // Slot 1 still holds the removed member's id; the count of 1 is what leaves it out of the
    // party.
    m_game->m_nCharacters = 1;
    // A familiar in an area elsewhere parts the party.
    CGameArea* elsewhere = new CGameArea(1);
    elsewhere->m_bAreaLoaded = 1;
    elsewhere->m_header.m_areaType = CAreaFileHeader::TYPE_OUTDOOR;
    m_game->m_gameAreas[1] = elsewhere;
    CGameSprite* familiar = Make<CGameSprite>();
    familiar->AddToArea(elsewhere, CPoint(50, 50), 0, CGameObject::LIST_FRONT);
    m_game->m_lstFamiliars.AddTail(familiar->m_id);
    // Asked as for an inn from here on, because the area is still a town and would refuse with
    // 0xF00374 as soon as the party counts as together.
    EXPECT_EQ(RestRefusal(1), 0xF00377u);
    familiar->m_generalState = CGameSprite::STATE_DEAD;
    EXPECT_EQ(RestRefusal(1), 0xF0039Fu) << "a dead familiar does not count";
    // A client without the leader's permission.
    OpenSession(false);
    m_game->m_singlePlayerPermissions.SetSinglePermission(CGamePermission::LEADER, 0);
    EXPECT_EQ(RestRefusal(1), 0xF00492u);
    m_game->m_singlePlayerPermissions.SetSinglePermission(CGamePermission::LEADER, 1);
    EXPECT_EQ(RestRefusal(1), 0xF0039Fu);
}

// A member's cannot-rest effect refuses whatever else holds, with its own text.
TEST_F(PartySession, ACannotRestEffectRefusesWithItsTextWhateverElseHolds) {
    CGameSprite* first = Resting();
    CGameSprite* second = Member(Beside(first->m_pos, CPoint(10, 0)));
    Mark(second, CGameEffectCannotSaveOrRest::NO_SAVING, 77);
    EXPECT_EQ(RestRefusal(), 0xF0039Fu) << "a mark against saving only";
    // The mark against saving stays on the same member, so the check has to look past it to find
    // this one.
    Mark(second, CGameEffectCannotSaveOrRest::NEITHER, -1);
    EXPECT_EQ(RestRefusal(), 0xF00372u) << "the default text";
    // Added last but reported first: the search follows the party order, not the order in which
    // the marks were made.
    Mark(first, CGameEffectCannotSaveOrRest::NO_RESTING, 1234);
    m_area->m_header.m_areaType = CAreaFileHeader::TYPE_CITY;
    EXPECT_EQ(RestRefusal(), 1234u) << "the first member's mark, over the area's refusal";
}

TEST_F(PartySession, AStoreIsEnteredWithTheWholePartyInOneAreaAndNoEnemyNear) {
    CGameSprite* first = Resting();
    // At 900 pixels to the side a rest would be refused, as its limit is 512.
    Member(Beside(first->m_pos, CPoint(900, 0)));
    uint32_t strRef = 0;
    EXPECT_EQ(m_game->CanEnterStore(strRef), 1) << "no distance for a store";
    CGameArea* elsewhere = new CGameArea(1);
    elsewhere->m_bAreaLoaded = 1;
    m_game->m_gameAreas[1] = elsewhere;
    CGameSprite* familiar = Make<CGameSprite>();
    familiar->AddToArea(elsewhere, CPoint(50, 50), 0, CGameObject::LIST_FRONT);
    m_game->m_lstFamiliars.AddTail(familiar->m_id);
    EXPECT_EQ(m_game->CanEnterStore(strRef), 0);
    EXPECT_EQ(strRef, 0xF0036Bu);
    CGameSprite* enemy = Enemy(Beside(first->m_pos, CPoint(50, 0)));
    EXPECT_EQ(m_game->CanEnterStore(strRef), 0);
    EXPECT_EQ(strRef, 0xF0036Au) << "enemies near before apart";
    enemy->m_nVisibleCountdown = 0;
    // The familiar is still in the other area, so getting 0xF00466 instead of 0xF0036B shows that
    // the saving check comes before the one for a parted party.
    m_area->m_combatCounter = 5;
    EXPECT_EQ(m_game->CanEnterStore(strRef), 0);
    EXPECT_EQ(strRef, 0xF00466u) << "any other refusal of saving (a fight)";
}

// A rest encounter in the first period cuts the rest short: no time, no healing; an inn never
// has one.
TEST_F(PartySession, ARestEncounterCutsTheRestShortOutsideAnInn) {
    ServeItem("FIST");
    ExploreArea(true);
    CAreaFileRestEncounter& rest = m_area->m_restEncounter;
    rest = CAreaFileRestEncounter{};
    rest.m_enabled = 1;
    rest.m_creatureCount = 1;
    rest.m_maximum = 1;
    rest.m_difficulty = 1;
    // Both chances are at 100, so the encounter comes whatever the time of day.
    rest.m_probabilityDay = 100;
    rest.m_probabilityNight = 100;
    // Copies the five letters without a terminator. The bytes after them were cleared by the
    // assignment above, which therefore has to come first.
    std::memcpy(rest.m_creatures[0], "RESTC", 5);
    CCreatureWriter writer;
    writer.m_header.m_stats.m_hitPoints = 10;
    const std::vector<uint8_t> image = writer.Build();
    Serve("RESTC", 1009, std::string(image.begin(), image.end()));
    Resting();
    const uint32_t before = m_game->m_worldTimer.m_gameTime;
    // A rest cut short returns 1 just as a full one does; the clock and the queue tell the two
    // apart.
    EXPECT_EQ(m_game->RestParty(255, 5, 0, 0, 0), 1);
    EXPECT_FALSE(m_area->m_lastRestCreatures.empty()) << "the encounter came";
    EXPECT_EQ(m_game->m_worldTimer.m_gameTime, before);
    EXPECT_TRUE(Queued<CMessageAddEffect>().empty());
    EXPECT_TRUE(Queued<CMessageAddAction>().empty());
    DropMessages();
    m_game->m_nPartyGold = 50;
    // The encounter is still set up with certain chances, so the inn argument is what lets this
    // rest run its full time. The price takes 50 gold down to 30.
    EXPECT_EQ(m_game->RestParty(255, 5, 1, 0, 20), 1);
    EXPECT_EQ(m_game->m_worldTimer.m_gameTime, before + static_cast<uint32_t>(CRuleTables::TIME_RESTING));
    EXPECT_EQ(m_game->m_nPartyGold, 30u);
    EXPECT_EQ(Queued<CMessageAddEffect>().size(), 1u);
}

// Resting healers: with "Heal Party on Rest" periods follow while a wound is left; a rest that
// heals nothing a period ends after the first.
TEST_F(PartySession, HealingRestsGoOnWhileAWoundIsLeftAndNeverForEver) {
    struct Case {
        const char* name;
        int hpPerRest;
        uint8_t option;
        uint32_t hours;
    };
    // The member lacks 30 - 10 = 20 points. At 4 a period that takes five periods of 8 hours, so
    // 40 hours. With 0 a period the wound would never close, and the rest must still end.
    const Case cases[] = {
        {"without the option", 4, 0, 8},
        {"with it: 20 missing at 4 a period", 4, 1, 40},
        {"nothing healed a period", 0, 1, 8},
    };
    for (const Case& c : cases) {
        DropMessages();
        m_game->m_nCharacters = 0;
        CGameSprite* hurt = Resting();
        hurt->m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_MAXHITPOINTS, 30);
        hurt->m_baseStats.m_maxHitPointsBase = 30;
        hurt->m_baseStats.m_hitPoints = 10;
        m_game->m_options.m_bRestHealParty = c.option;
        const uint32_t before = m_game->m_worldTimer.m_gameTime;
        EXPECT_EQ(m_game->RestParty(255, c.hpPerRest, 0, 0, 0), 1) << c.name;
        // Dividing first turns hours into whole periods, 40 / 8 = 5, which are then multiplied by
        // the clock time of one rest. The hours in the table must be multiples of 8.
        EXPECT_EQ(m_game->m_worldTimer.m_gameTime - before,
                  c.hours / 8 * static_cast<uint32_t>(CRuleTables::TIME_RESTING))
            << c.name;
        hurt->RemoveFromArea();
    }
}

// The dream of a rest: the next dream below the chapter always, the chapter's own one rest in
// three and never right after a dream.
TEST_F(PartySession, ARestDreamsTheNextDreamAndNeverTwiceInARow) {
    const std::string table = "2DA V1.0\n*\n        0\nSWITCH  DEFAULT\nDEFAULT 1\n";
    Serve("DRMTXT1", 1012, table);
    Serve("DRMTXT2", 1012, table);
    const auto dream = [this] { return GameVariable(CVanGame::DREAM_GLOBAL, -100); };
    // With the counter at 0, table 1 lies below chapter 2 and comes without a draw. Table 2 is the
    // chapter's own dream and depends on chance.
    SetGameVariable(CVanGame::CHAPTER_GLOBAL, 2);
    SetGameVariable(CVanGame::DREAM_GLOBAL, 0);
    m_app->m_pEngineChapter = new CScreenChapter();
    Resting();
    EXPECT_EQ(m_game->RestParty(255, 1, 0, 0, 0), 0) << "the dream screen takes over";
    EXPECT_EQ(dream(), 1);
    EXPECT_EQ(m_game->m_bDreamShown, 1);
    // The chapter's own dream: never the rest right after a dream, whatever the draw.
    for (unsigned seed = 1; seed <= 8; ++seed) {
        std::srand(seed);
        // Set again in each round because the rest clears it. Left at 0, the next round could draw
        // the chapter's own dream and move the counter.
        m_game->m_bDreamShown = 1;
        EXPECT_EQ(m_game->RestParty(255, 1, 0, 0, 0), 1) << seed;
        EXPECT_EQ(dream(), 1) << seed;
        EXPECT_EQ(m_game->m_bDreamShown, 0) << seed;
    }
    // Then one rest in three: it comes within a few rests, and no dream follows the last one.
    std::srand(20261229);
    int rests = 0;
    // The limit keeps a dream that never comes from hanging the test. At one chance in three,
    // missing 60 times running has odds of (2/3)^60, far below one in a billion.
    while (dream() == 1 && rests < 60) {
        m_game->RestParty(255, 1, 0, 0, 0);
        ++rests;
    }
    EXPECT_EQ(dream(), 2) << "after " << rests << " rests";
    EXPECT_EQ(m_game->RestParty(255, 1, 0, 0, 0), 1) << "no dream after the chapter's own";
    EXPECT_EQ(dream(), 2);
}

} // namespace

// The next dream is the first text table after the counter, up to the chapter; none below 0, past
// the chapter, without the chapter variable, or for counters and chapters out of every range.
TEST_F(PartySession, TheNextDreamIsTheNextTableUpToTheChapter) {
    m_app->m_pEngineChapter = new CScreenChapter();
    ServeDreams({1, 3});
    // From 1 in chapter 3 the answer is 3, as there is no table 2; in chapter 2 the same counter
    // finds nothing, as 3 is past the chapter. A counter of -5 still starts at table 1. At
    // 2147483647 adding one would overflow, and a chapter of that size must not lead to an endless
    // search.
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
        // GetNextDreamIndex takes the counter and writes its answer into the same variable, so the
        // case's value is copied first.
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
    // ChooseDream left the counter at 0, so this rest picks dream 1 again; it is the rest that
    // stores the number and sets the mark.
    m_game->RestParty(255, 1, 0, 0, 0);
    EXPECT_EQ(GameVariable(CVanGame::DREAM_GLOBAL, -100), 1);
    EXPECT_EQ(m_game->m_bDreamShown, 1);
    // The next is the chapter's own (3), not right after a dream.
    m_game->RestParty(255, 1, 0, 0, 0);
    // Table 3 equals the chapter, and the mark left by the rest before rules it out whatever the
    // draw. That mark is used up here, so a later rest could dream it.
    EXPECT_EQ(GameVariable(CVanGame::DREAM_GLOBAL, -100), 1);
    EXPECT_EQ(m_game->m_bDreamShown, 0);

    SetGameVariable(CVanGame::CHAPTER_GLOBAL, 0);
    SetGameVariable(CVanGame::DREAM_GLOBAL, -1);
    // Both tables lie past chapter 0, so there is nothing to choose, and the rest that follows
    // must leave the counter at -1.
    EXPECT_EQ(m_game->ChooseDream(), CKorvanMessage::REST_NO_DREAM);
    m_game->RestParty(255, 1, 0, 0, 0);
    EXPECT_EQ(GameVariable(CVanGame::DREAM_GLOBAL, -100), -1);
}
