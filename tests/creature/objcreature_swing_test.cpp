// The swing of an attack round: the speed row, the schedule's frames, the off hand and half
// attacks, what an immune target still gets, the charges, the built-in ability and the sounds.
#include "CombatTest.h"

#include <gtest/gtest.h>

#include "net/cmessageai.h"
#include "net/cmessagecreature.h"

namespace {

constexpr int SLOT_WEAPON = CGameSpriteEquipment::SLOT_WEAPON;
constexpr int SLOT_SHIELD = CGameSpriteEquipment::SLOT_SHIELD;

class Swing : public CCombatTest {
  protected:
    void SetUp() override {
        CCombatTest::SetUp();
        // Every speed row alike: attack 1 at tick 0, its hit at 3, attack 2 at 6, its hit at 9, the
        // end at 12 (a schedule of one attack has only the first).
        ServeSchedule(1, std::vector<std::string>(11, "a..9..f"));
        ServeSchedule(2, std::vector<std::string>(11, "a..9..b..9..f"));
        attacker = Fighter(CPoint(10, 10));
        defender = Fighter(CPoint(11, 10), 255);
        attacker->m_animation->LoadRoundSchedules();
        Stat(attacker, CDerivedStats::OFFSET_THAC0, 0);
        Stat(attacker, CDerivedStats::OFFSET_NUMBEROFATTACKS, 1);
    }
    // One round from its start, the swing tick advanced as the action step advances it; the
    // to-hit lines of the round.
    std::vector<CString> Round() {
        std::vector<CString> hits;
        attacker->m_nSwingTick = -1;
        for (int tick = 0; tick < 20 && attacker->m_nSwingTick != -2; ++tick) {
            attacker->m_lastHitBreakdown = CString();
            attacker->Swing(defender);
            if (!attacker->m_lastHitBreakdown.IsEmpty()) hits.push_back(attacker->m_lastHitBreakdown);
            if (attacker->m_nSwingTick >= -1) ++attacker->m_nSwingTick;
        }
        return hits;
    }
    int Triggers(int16_t id) const {
        int count = 0;
        for (CMessageSetTrigger* message : Queued<CMessageSetTrigger>())
            if (message->m_trigger.m_triggerId == id && message->m_targetId == defender->m_id) ++count;
        return count;
    }
    CGameSprite* attacker = nullptr;
    CGameSprite* defender = nullptr;
};

TEST_F(Swing, TheSpeedRowComesFromSpeedPhysicalSpeedAndLuckyInitiative) {
    struct Case {
        uint8_t speed;
        int physical;
        int luck;
        int draw;
        int16_t row;
    };
    const Case cases[] = {{5, 0, 0, 2, 4}, {5, 3, 0, 2, 1}, {0, 0, 0, 0, 0}, {12, 0, 0, 5, 10}, {6, 0, 5, 5, 3}};
    for (const Case& c : cases) {
        CItemAbility quick = Melee(1, 4);
        quick.speed = c.speed;
        CItemFile file;
        file.type = 20;
        file.abilities = {quick};
        const std::string name = "SPD" + std::to_string(c.speed) + std::to_string(c.physical) + std::to_string(c.luck);
        ServeItemFile(name.c_str(), file);
        Give(attacker, SLOT_WEAPON, name.c_str());
        attacker->m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_PHYSICALSPEED, c.physical);
        attacker->m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_LUCK, c.luck);
        attacker->m_nSwingTick = -1;
        Dice({c.draw});
        attacker->Swing(defender);
        EXPECT_EQ(attacker->m_nSpeedRow, c.row) << "speed " << int(c.speed) << " draw " << c.draw;
    }
}

TEST_F(Swing, WithTwoAttacksTheSecondIsMadeWithTheOffHand) {
    Stat(attacker, CDerivedStats::OFFSET_NUMBEROFATTACKS, 2);
    Give(attacker, SLOT_SHIELD, SWORD);
    const std::vector<CString> hits = Round();
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_NE(hits[0].Find(" +Right:"), -1);
    EXPECT_NE(hits[1].Find(" +Left:"), -1);
    // One attack a round is never made with the off hand.
    Stat(attacker, CDerivedStats::OFFSET_NUMBEROFATTACKS, 1);
    const std::vector<CString> single = Round();
    ASSERT_EQ(single.size(), 1u);
    EXPECT_NE(single[0].Find(" +Right:"), -1);
}

TEST_F(Swing, SixAttacksArmTheirHalfAttackEverySecondRound) {
    Stat(attacker, CDerivedStats::OFFSET_NUMBEROFATTACKS, 6);
    EXPECT_EQ(Round().size(), 1u);
    EXPECT_EQ(Round().size(), 0u);
    EXPECT_EQ(Round().size(), 1u);
}

TEST_F(Swing, AnImmuneTargetIsStillHitAndAttackedAndTheChargeIsSpent) {
    CItemAbility charged = Melee(1, 4);
    charged.charges = 5;
    CItemFile wand;
    wand.type = 20;
    wand.abilities = {charged};
    ServeItemFile("CHRG01", wand);
    CItem* weapon = Give(attacker, SLOT_WEAPON, "CHRG01", 5);
    defender->m_derivedStats.m_weaponImmunities.Add(CWeaponIdentification());
    Dice({}, 19); // every roll a natural 20
    Round();
    EXPECT_EQ(Triggers(CAITrigger::HITBY), 1);
    EXPECT_EQ(Triggers(CAITrigger::ATTACKEDBY), 1);
    EXPECT_TRUE(Queued<CMessageAddEffect>().empty()) << "no damage, no on-hit effects";
    EXPECT_EQ(weapon->GetUsageCount(0), 4);
    DropMessages();
    Dice({}, 0); // every roll a natural 1
    Round();
    EXPECT_EQ(Triggers(CAITrigger::HITBY), 0);
    EXPECT_EQ(Triggers(CAITrigger::ATTACKEDBY), 1);
    EXPECT_EQ(weapon->GetUsageCount(0), 3) << "a miss spends the charge too";
}

TEST_F(Swing, AHitDeliversItsDamageToTheTarget) {
    // Alive: a creature at 0 hit points only dies of a hit.
    defender->m_baseStats.m_hitPoints = 30;
    Dice({}, 19);
    Round();
    const std::vector<CMessageAddEffect*> effects = Queued<CMessageAddEffect>();
    ASSERT_EQ(effects.size(), 1u);
    EXPECT_EQ(effects[0]->m_targetId, defender->m_id);
    EXPECT_EQ(effects[0]->m_effect->m_opcode, 12);
    const int16_t before = defender->m_baseStats.m_hitPoints;
    Pump();
    EXPECT_LT(defender->m_baseStats.m_hitPoints, before);
}

// The one struck learns who attacks him, and his script may answer (LastAttackerOf), except when
// both are in the party: a friend's blow (an attack the player readied and sent at the friend's
// portrait) is not one he answers with his own. He is still told he was attacked and hit.
TEST_F(Swing, APartyMembersBlowIsNotRememberedByTheFriendItStrikes) {
    defender->m_baseStats.m_hitPoints = 30;
    // As its AI passes name it, the attacker's own kind carries its handle.
    attacker->m_typeAI.m_instance = attacker->m_id;
    const struct {
        const char* what;
        bool bothInParty;
    } cases[] = {{"a stranger's blow", false}, {"a friend's blow", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_game->m_nCharacters = 0;
        for (int32_t& slot : m_game->m_characterPortraits)
            slot = -1;
        if (c.bothInParty) {
            m_game->m_characterPortraits[0] = attacker->m_id;
            m_game->m_characterPortraits[1] = defender->m_id;
            m_game->m_nCharacters = 2;
        }
        defender->m_lAttacker.Set(CAIObjectType::NOONE);
        DropMessages();
        Dice({}, 19);
        Round();
        EXPECT_EQ(Triggers(CAITrigger::ATTACKEDBY), 1);
        EXPECT_EQ(Triggers(CAITrigger::HITBY), 1);
        Pump();
        EXPECT_EQ(defender->m_lAttacker.m_instance, c.bothInParty ? CAIObjectType::NOONE.m_instance : attacker->m_id);
    }
    m_game->m_nCharacters = 0;
    for (int32_t& slot : m_game->m_characterPortraits)
        slot = -1;
}

TEST_F(Swing, TheBuiltInAbilityIsTheOneOfTheFile) {
    uint8_t expected[56] = {};
    expected[0] = 1;
    expected[2] = 1;
    expected[12] = 1;
    expected[13] = 1;
    expected[14] = 1;
    expected[22] = 2;
    expected[23] = 9;
    expected[24] = 1;
    expected[28] = 2;
    expected[34] = 0xFF;
    expected[35] = 0xFF;
    for (int i = 0; i < 56; ++i)
        EXPECT_EQ(CGameSprite::DEFAULT_ATTACK.m_bytes[i], expected[i]) << "byte " << i;
}

TEST_F(Swing, SwingSoundsGoByTheWeaponsType) {
    CItem* sword = attacker->m_equipment.m_items[SLOT_WEAPON];
    Dice({0});
    attacker->DecodeSwingSound(sword, nullptr);
    EXPECT_EQ(attacker->m_lastSwingSound, CString("SWI_04A"));
    Dice({0x7FFF});
    attacker->DecodeSwingSound(sword, nullptr);
    EXPECT_EQ(attacker->m_lastSwingSound, CString("SWI_04")) << "the fifth variant has no letter";
    Dice({0x3000});
    attacker->DecodeSwingSound(sword, attacker->m_equipment.m_items[SLOT_WEAPON]);
    EXPECT_EQ(attacker->m_lastSwingSound, CString("SWI_04B"));

    CItemFile sling;
    sling.type = 24;
    ServeItemFile("DART01", sling);
    CItem dart(CResRef("DART01"), 0, 0, 0, 0, 0);
    attacker->DecodeSwingSound(&dart, nullptr);
    EXPECT_TRUE(attacker->m_lastSwingSound.IsEmpty()) << "type 24 swings silently";
    attacker->m_derivedStats.SetGeneralState(CGameSprite::STATE_SILENCED);
    attacker->DecodeSwingSound(sword, nullptr);
    EXPECT_TRUE(attacker->m_lastSwingSound.IsEmpty()) << "a silenced creature swings silently";
}

} // namespace
