// The party's standing: paladins and rangers made in character creation falling below their
// cutoff, and companions' reaction lines and breaking point.
#include <gtest/gtest.h>

#include <vector>

#include "RuleTextWriters.h"
#include "TalkWorldTest.h"
#include "effect/cgameeffect.h"

namespace {

// Draws handed out in order, then zeros.
std::vector<int> s_draws;
size_t s_next = 0;
// Running out of draws is not an error: 0 is the value that passes the periodic gate, so an empty
// list means the creature gets its chance to speak.
int Drawn() { return s_next < s_draws.size() ? s_draws[s_next++] : 0; }
// Restarts the sequence from its first draw and installs it, replacing whatever was left of the
// previous list.
void UseDraws(std::vector<int> draws) {
    s_draws = std::move(draws);
    s_next = 0;
    CGameSprite::RANDOM = &Drawn;
}

} // namespace

// A party of three in which the first is the protagonist and the other two are companions. Tests
// set moods directly, choose the random draws and read the result from the world screen's queue of
// waiting lines.
class PartyStanding : public CTalkWorldTest {
  protected:
    // All speech entries share this reference, so the tests tell lines apart by their slot and not
    // by their text.
    static constexpr uint32_t VOICE_REF = 7000;

    void SetUp() override {
        CTalkWorldTest::SetUp();
        // The table has to be served before m_fallen loads it. A class without a row, such as the
        // fighter, gets the default 0.
        Serve2DA("FALLEN", C2DAWriter("0", {"FALLEN"}).Row("PALADIN", {"1"}).Row("RANGER", {"1"}).Text());
        m_game->m_ruleTables.m_fallen.Load(CResRef("FALLEN"));
        // One voice entry per mood slot, the entry numbered as the slot.
        for (uint8_t slot : {CGameSprite::SOUND_HAPPY, CGameSprite::SOUND_UNHAPPY_ANNOYED,
                             CGameSprite::SOUND_UNHAPPY_SERIOUS, CGameSprite::SOUND_UNHAPPY_BREAKING_POINT}) {
            // With a single entry per slot, the choice of a voice line cannot depend on the draws.
            m_game->m_ruleTables.m_speechFirst[slot] = slot;
            m_game->m_ruleTables.m_speechCount[slot] = 1;
        }
        m_protagonist = Creature(CPoint(20, 20), CAIObjectType::EA_PC);
        m_companion = Creature(CPoint(22, 20), CAIObjectType::EA_PC);
        m_other = Creature(CPoint(24, 20), CAIObjectType::EA_PC);
        for (CGameSprite* member : {m_protagonist, m_companion, m_other}) {
            m_game->m_characterPortraits[m_game->m_nCharacters++] = member->m_id;
            for (int entry = 0; entry < 100; ++entry)
                member->m_baseStats.m_speech[entry] = VOICE_REF;
        }
        // The first place in the fixed order is what makes this member the protagonist, who never
        // comments.
        m_game->m_characterFixedOrder[0] = m_protagonist->m_id;
        m_area->m_nPartyCount = 3;
        UseDraws({});
    }
    void TearDown() override {
        // RANDOM is static and outlives the fixture, so it is reset to keep later tests from
        // drawing on this list.
        CGameSprite::RANDOM = nullptr;
        CTalkWorldTest::TearDown();
    }
    // The voice slots waiting in the world screen's queue for the speaker.
    std::vector<int16_t> Waiting(const CGameSprite* speaker) const {
        // Lines come back in queue order, and other speakers' lines are skipped, so a test can
        // compare one creature's lines exactly.
        std::vector<int16_t> slots;
        for (const auto& line : m_world->m_lDeathSounds)
            if (line->m_speakerId == speaker->m_id) slots.push_back(line->m_soundIndex);
        return slots;
    }
    // `changed` chooses the path through CheckHappiness: true gives a reaction to the step from
    // `before` to `now`, false gives the periodic remark on the level of `now`.
    void Mood(CGameSprite* creature, int16_t before, int16_t now, bool changed) {
        creature->m_nPreviousHappiness = before;
        creature->m_nHappiness = now;
        creature->m_bHappinessChanged = changed ? 1 : 0;
    }
    // Despite the name, the class is the caller's choice. The creature is not in the party until a
    // test adds it to the portraits.
    CGameSprite* Paladin(uint8_t creatureClass, uint32_t flags) {
        CGameSprite* knight = Creature(CPoint(30, 30), CAIObjectType::EA_PC);
        knight->m_typeAI.m_class = creatureClass;
        knight->m_baseStats.SetKit(0x4000);
        knight->m_baseStats.m_flags = flags;
        return knight;
    }
    static int LostClassNotices(const CGameSprite* creature) {
        int count = 0;
        // GetNext returns the entry and also advances pos, so it may be called just once per
        // round. Nothing is removed, so the count adds up over repeated checks.
        for (POSITION pos = creature->m_feedback.GetHeadPosition(); pos != nullptr;)
            if (creature->m_feedback.GetNext(pos)->m_code == CGameSprite::FEEDBACK_LOSTCLASS) ++count;
        return count;
    }

    CGameSprite* m_protagonist = nullptr;
    CGameSprite* m_companion = nullptr;
    CGameSprite* m_other = nullptr;
};

TEST_F(PartyStanding, APaladinOrRangerMadeInCreationFallsBelowTheCutoffOnce) {
    struct Case {
        uint8_t creatureClass;
        uint32_t flags;
        int reputation;
        // The cutoff is 70 and falling is strict: 70 keeps the class, 69 loses it. The last two
        // rows are well below it but stay, one for lacking the created-character flag, the other
        // for being a fighter.
        uint32_t fallenBit; // 0: it does not fall
    } const cases[] = {
        {CAIObjectType::C_PALADIN, CGameSprite::FLAG_CREATED_CHARACTER, 70, 0},
        {CAIObjectType::C_PALADIN, CGameSprite::FLAG_CREATED_CHARACTER, 69, CGameSprite::FLAG_FALLEN_PALADIN},
        {CAIObjectType::C_PALADIN, CGameSprite::FLAG_CREATED_CHARACTER, -1, CGameSprite::FLAG_FALLEN_PALADIN},
        {CAIObjectType::C_RANGER, CGameSprite::FLAG_CREATED_CHARACTER, 10, CGameSprite::FLAG_FALLEN_RANGER},
        {CAIObjectType::C_PALADIN, 0, 10, 0},
        {CAIObjectType::C_FIGHTER, CGameSprite::FLAG_CREATED_CHARACTER, 10, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "class " << int(c.creatureClass) << " reputation " << c.reputation);
        CGameSprite* knight = Paladin(c.creatureClass, c.flags);
        knight->CheckReputation(c.reputation);
        // Both bits are masked in, so a paladin wrongly marked as a fallen ranger would fail as
        // well.
        EXPECT_EQ(knight->m_baseStats.m_flags & (CGameSprite::FLAG_FALLEN_PALADIN | CGameSprite::FLAG_FALLEN_RANGER),
                  c.fallenBit);
        EXPECT_EQ(LostClassNotices(knight), c.fallenBit != 0 ? 1 : 0);
        knight->CheckReputation(c.reputation);
        EXPECT_EQ(LostClassNotices(knight), c.fallenBit != 0 ? 1 : 0) << "a fallen creature falls no further";
    }
}

TEST_F(PartyStanding, TheOwnReputationArgumentReadsTheCreaturesReputation) {
    CGameSprite* proud = Paladin(CAIObjectType::C_PALADIN, CGameSprite::FLAG_CREATED_CHARACTER);
    // The reputation is read from the derived stats when OWN_REPUTATION is passed. 150 and 40 lie
    // on either side of the cutoff of 70.
    proud->m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_REPUTATION, 150);
    proud->CheckReputation(CGameSprite::OWN_REPUTATION);
    EXPECT_EQ(proud->m_baseStats.m_flags & CGameSprite::FLAG_FALLEN_PALADIN, 0u);

    CGameSprite* shamed = Paladin(CAIObjectType::C_PALADIN, CGameSprite::FLAG_CREATED_CHARACTER);
    shamed->m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_REPUTATION, 40);
    shamed->CheckReputation(CGameSprite::OWN_REPUTATION);
    EXPECT_NE(shamed->m_baseStats.m_flags & CGameSprite::FLAG_FALLEN_PALADIN, 0u);
}

TEST_F(PartyStanding, TheGamesReputationChangeChecksEveryMember) {
    CGameSprite* knight = Paladin(CAIObjectType::C_PALADIN, CGameSprite::FLAG_CREATED_CHARACTER);
    m_game->m_characterPortraits[m_game->m_nCharacters++] = knight->m_id;
    // 75 is still above the cutoff, so it takes the adjustment to 75 - 10 = 65 to make the knight
    // fall. The knight must already be in the portraits by then to be checked.
    m_game->m_nReputation = 75;
    m_game->ReputationAdjustment(-10, 0);
    EXPECT_NE(knight->m_baseStats.m_flags & CGameSprite::FLAG_FALLEN_PALADIN, 0u);
}

TEST_F(PartyStanding, AfterAChangeTheCompanionSaysHowTheChangeFeels) {
    struct Case {
        int16_t before;
        int16_t now;
        std::vector<int16_t> lines;
    } const cases[] = {
        {-200, -190, {CGameSprite::SOUND_HAPPY}},
        {50, 40, {CGameSprite::SOUND_UNHAPPY_ANNOYED}},
        {-150, -170, {CGameSprite::SOUND_UNHAPPY_SERIOUS}},
        {40, 40, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.before << " -> " << c.now);
        // A line left from the previous case would keep the companion from queueing another.
        m_world->m_lDeathSounds.clear();
        Mood(m_companion, c.before, c.now, true);
        m_companion->CheckHappiness();
        EXPECT_EQ(Waiting(m_companion), c.lines);
        // The flag is used up by the check, even when no line came of it, so one change is not
        // commented on twice.
        EXPECT_EQ(m_companion->m_bHappinessChanged, 0);
    }
}

TEST_F(PartyStanding, NowAndThenTheCompanionSaysItsMood) {
    struct Case {
        int16_t happiness;
        std::vector<int16_t> lines;
    } const cases[] = {
        {100, {CGameSprite::SOUND_HAPPY}},
        {0, {}},
        {-80, {CGameSprite::SOUND_UNHAPPY_ANNOYED}},
        {-160, {CGameSprite::SOUND_UNHAPPY_SERIOUS}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.happiness);
        m_world->m_lDeathSounds.clear();
        Mood(m_companion, c.happiness, c.happiness, false);
        m_companion->CheckHappiness();
        EXPECT_EQ(Waiting(m_companion), c.lines);
    }
    // Only one draw in 32768 lets the periodic check through.
    m_world->m_lDeathSounds.clear();
    // The gate opens on a draw of 0, so a 1 is enough to keep a happy companion silent.
    UseDraws({1});
    Mood(m_companion, 100, 100, false);
    m_companion->CheckHappiness();
    EXPECT_TRUE(Waiting(m_companion).empty());
}

TEST_F(PartyStanding, TheProtagonistAndCreatedCharactersNeverComment) {
    // At 100 and with draws of 0 an ordinary companion would speak, so the silence comes from who
    // these two are.
    Mood(m_protagonist, 100, 100, false);
    m_protagonist->CheckHappiness();
    m_other->m_baseStats.m_flags |= CGameSprite::FLAG_CREATED_CHARACTER;
    Mood(m_other, 100, 100, false);
    m_other->CheckHappiness();
    EXPECT_TRUE(m_world->m_lDeathSounds.empty());
}

TEST_F(PartyStanding, AWaitingLineOfAnotherHalvesTheChanceAndNobodyWaitsTwice) {
    Mood(m_other, 100, 100, false);
    m_other->CheckHappiness();
    ASSERT_EQ(Waiting(m_other).size(), 1u);

    // The gate, the delay, then the draw against the other's line: bit 0x4000 gives up.
    Mood(m_companion, 100, 100, false);
    // 0x4000 is the top bit of a 15-bit draw, so half of all draws give up. 0x3FFF below is the
    // largest draw without that bit and lets the line in.
    UseDraws({0, 0, 0x4000});
    m_companion->CheckHappiness();
    EXPECT_TRUE(Waiting(m_companion).empty());
    UseDraws({0, 0, 0x3FFF});
    m_companion->CheckHappiness();
    EXPECT_EQ(Waiting(m_companion).size(), 1u);
    // Zeros would pass all three draws, so what holds back a second line here is the one already
    // waiting.
    UseDraws({});
    m_companion->CheckHappiness();
    EXPECT_EQ(Waiting(m_companion).size(), 1u) << "its own line already waits";
}

TEST_F(PartyStanding, AtTheBreakingPointTheCompanionLeavesUnlessKeptFromBreaking) {
    Mood(m_companion, -100, -100, false);
    m_companion->CheckHappiness();
    ASSERT_EQ(Waiting(m_companion), std::vector<int16_t>{CGameSprite::SOUND_UNHAPPY_ANNOYED});

    // No change is flagged, so the breaking point is also reached through the periodic check. The
    // exact comparison below shows that the annoyed line was replaced and not joined by a second
    // one.
    Mood(m_companion, -400, -400, false);
    m_companion->CheckHappiness();
    EXPECT_EQ(Waiting(m_companion), std::vector<int16_t>{CGameSprite::SOUND_UNHAPPY_BREAKING_POINT})
        << "its earlier line gives way";
    // The departing companion's line was queued last, so it is at the back. It carries a trigger
    // record, and the assertion stops the test before a null one is read.
    ASSERT_NE(m_world->m_lDeathSounds.back()->m_pRecord, nullptr);
    EXPECT_EQ(m_world->m_lDeathSounds.back()->m_pRecord->m_triggerId, CAITrigger::BREAKINGPOINT);
    // GetCharacterPortraitNum gives -1 for a creature that is not in the party.
    EXPECT_EQ(m_game->GetCharacterPortraitNum(m_companion->m_id), -1) << "it left the party";
    EXPECT_EQ(m_game->m_nCharacters, 2);

    // Kept from breaking, the same mood is only serious.
    m_world->m_lDeathSounds.clear();
    Item_effect_st record;
    CGameEffect::ClearItemEffect(&record, CGameSprite::OPCODE_IGNORE_REPUTATION_BREAK);
    // The effect is built from a cleared record that carries just the opcode, then put straight
    // into the creature's timed effects, where CheckHappiness finds it.
    CGameEffect* keep = CGameEffect::DecodeEffect(&record, m_other->m_pos, m_other->m_id, CPoint(-1, -1), -1);
    ASSERT_NE(keep, nullptr);
    m_other->m_timedEffects.AddTail(keep);
    // The same -400 that made the companion leave, so the effect alone accounts for the milder
    // line and for staying in the party.
    Mood(m_other, -400, -400, false);
    m_other->CheckHappiness();
    EXPECT_EQ(Waiting(m_other), std::vector<int16_t>{CGameSprite::SOUND_UNHAPPY_SERIOUS});
    EXPECT_NE(m_game->GetCharacterPortraitNum(m_other->m_id), -1);
}
