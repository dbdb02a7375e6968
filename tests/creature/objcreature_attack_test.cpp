// The attack actions: the reach with both footprints and the in-reach allowance, the launcher's
// range, the battle cry, the re-resolution of ATTACKREEVALUATE, and the attacker outside areas.
#include "CombatTest.h"

#include <gtest/gtest.h>

#include "game/cvariablehash.h"
#include "net/cmessageai.h"
#include "net/cmessagetext.h"

namespace {

constexpr int SLOT_WEAPON = CGameSpriteEquipment::SLOT_WEAPON;

// Every test starts with two fighters on one row, four cells apart, which is one cell beyond the
// sword's normal reach. Tests move the defender by writing m_pos directly.
class Attack : public CCombatTest {
  protected:
    // ATTACKREEVALUATE keeps its selector as the script wrote it, so that it can look again.
    void ServeRuleTables() override {
        CCombatTest::ServeRuleTables();
        ServeIds("NODECODE",
                 CIdsWriter().Entry(NO_DECODE, "Attack").Entry(CAIAction::ATTACKREEVALUATE, "AttackReevaluate").Text());
    }
    // The area's name table names the creature (or, with a handle that names nothing, nobody).
    void Name(const char* name, int32_t handle) {
        // Adding a name again with another handle changes whom a search finds. A test uses this to
        // make a creature vanish from scripts while it still stands in the area.
        CVariable entry;
        entry.SetName(CString(name));
        entry.m_intValue = handle;
        m_area->m_namedCreatures.AddKey(entry);
    }
    void SetUp() override {
        CCombatTest::SetUp();
        attacker = Fighter(CPoint(10, 10));
        defender = Fighter(CPoint(14, 10), 255);
    }
    // The instance is written after the type has been copied, so the action points at this one
    // creature and not merely at its kind.
    CAIAction AttackOn(CGameSprite* target, int16_t id = CAIAction::ATTACK) {
        CAIAction action;
        action.m_actionId = id;
        action.m_object.Set(*target->GetAIType());
        action.m_object.m_instance = target->m_id;
        return action;
    }
    // Counts what is queued at the moment, so a test drops the messages before each attack it
    // wants to measure.
    int BattleCries() const {
        int count = 0;
        for (CMessagePlaySound* message : Queued<CMessagePlaySound>())
            if (message->m_slot == CGameSprite::SOUND_BATTLE_CRY) ++count;
        return count;
    }
    CGameSprite* attacker = nullptr;
    CGameSprite* defender = nullptr;
};

// The attacker stands at column 10. Column 13 is within the three cells and column 14 is not,
// until m_bInReach adds a cell; column 15 is out even then. The allowance keeps a fight going when
// the target shifts by one cell.
TEST_F(Attack, TheReachCountsBothFootprintsAndOneMoreCellWhileInReach) {
    const Item_ability_st& sword = *attacker->m_equipment.m_items[SLOT_WEAPON]->GetAbility(0);
    // Range 1 and two footprints of 3: 1 + 1 + 1 - 1 more, three cells.
    defender->m_pos = Centre(CPoint(13, 11));
    EXPECT_TRUE(attacker->TargetInReach(*defender, sword));
    defender->m_pos = Centre(CPoint(14, 10));
    EXPECT_FALSE(attacker->TargetInReach(*defender, sword));
    attacker->m_bInReach = 1;
    EXPECT_TRUE(attacker->TargetInReach(*defender, sword));
    defender->m_pos = Centre(CPoint(15, 10));
    EXPECT_FALSE(attacker->TargetInReach(*defender, sword));
}

// Two small footprints give 0 + 0 - 1 = -1 extra cells, which would be 255 in an unsigned byte and
// put a target 20 cells away in reach. At two cells the rat does reach, as range 1 + 1 + 0 allows;
// counting the -1 would leave only one.
TEST_F(Attack, SmallFootprintsNeverWrapTheReach) {
    CGameSprite* mouse = Creature(CPoint(60, 60), 255, Looks{8, 0, 1, CGameObject::LIST_FRONT});
    CGameSprite* rat = Fighter(CPoint(40, 60));
    rat->m_animation.m_overridePersonalSpace = 1;
    rat->m_animation.m_overrideFlags |= CGameAnimation::OVERRIDE_PERSONAL_SPACE;
    const Item_ability_st& sword = *rat->m_equipment.m_items[SLOT_WEAPON]->GetAbility(0);
    EXPECT_FALSE(rat->TargetInReach(*mouse, sword)) << "an extra below 0 is no 255 cells";
    mouse->m_pos = Centre(CPoint(42, 60));
    EXPECT_TRUE(rat->TargetInReach(*mouse, sword));
}

// The ability passed in is the arrow's, yet the bow in the weapon slot sets the distance. From
// column 10 the limit of 22 cells ends at column 32.
TEST_F(Attack, ARangedAbilityTakesItsLaunchersLongerRange) {
    Give(attacker, SLOT_WEAPON + 1, BOW);
    CItem* arrows = Give(attacker, CGameSpriteEquipment::SLOT_AMMO, ARROWS, 20);
    const Item_ability_st& arrow = *arrows->GetAbility(0);
    // The bow's 20 + 1, and 1 for the footprints.
    defender->m_pos = Centre(CPoint(32, 10));
    EXPECT_TRUE(attacker->TargetInReach(*defender, arrow));
    defender->m_pos = Centre(CPoint(33, 10));
    EXPECT_FALSE(attacker->TargetInReach(*defender, arrow));
}

TEST_F(Attack, APartyMemberCriesOnAboutOneFirstTickInSix) {
    JoinParty(attacker);
    struct Case {
        uint32_t frequency;
        int draw;
        int cries;
    };
    // At frequency 2 the draw decides: 0 lies in the first sixth, while 0x3000 is 12288 of 32767,
    // about three eighths, and stays silent. Frequency 3 cries even on the highest draw, and
    // frequency 1 not even on the lowest.
    for (const Case& c : {Case{2, 0, 1}, Case{2, 0x3000, 0}, Case{3, 0x7FFF, 1}, Case{1, 0, 0}}) {
        m_game->m_options.m_nCommandSoundsFrequency = c.frequency;
        DropMessages();
        Dice({}, c.draw);
        Execute(attacker, AttackOn(defender));
        EXPECT_EQ(BattleCries(), c.cries) << "frequency " << c.frequency << " draw " << c.draw;
    }
    // Outside the party a creature always cries, but not on later ticks.
    DropMessages();
    m_game->m_options.m_nCommandSoundsFrequency = 2;
    Execute(defender, AttackOn(attacker));
    EXPECT_EQ(BattleCries(), 1);
    DropMessages();
    // Raising the tick count by hand makes the next call a later tick of the same action.
    ++defender->m_actionTickCount;
    defender->ExecuteAction();
    EXPECT_EQ(BattleCries(), 0);
}

// The attack ends on its first tick, and a TARGETUNREACHABLE trigger is queued so that scripts can
// react to it.
TEST_F(Attack, AnInvisibleTargetFailsTheAttackAtOnce) {
    defender->m_derivedStats.SetGeneralState(CGameSprite::STATE_INVISIBLE);
    EXPECT_EQ(Execute(attacker, AttackOn(defender)), CGameAIBase::ACTION_ERROR);
    bool unreachable = false;
    for (CMessageSetTrigger* message : Queued<CMessageSetTrigger>())
        if (message->m_trigger.m_triggerId == CAITrigger::TARGETUNREACHABLE) unreachable = true;
    EXPECT_TRUE(unreachable);
}

TEST_F(Attack, ReevaluatingWithoutAParameterLooksAgainEveryFiveChaseTicks) {
    defender->m_pos = Centre(CPoint(40, 10));
    Name("Guard", defender->m_id);
    CAIAction action;
    action.m_actionId = CAIAction::ATTACKREEVALUATE;
    // The object carries only a name and no instance, so the target has to be found through the
    // area's name table.
    action.m_object.Set(CAIObjectType::ANYONE);
    action.m_object.m_name = "Guard";
    attacker->SetCurrAction(action);
    int16_t result = attacker->ExecuteAction();
    ++attacker->m_actionTickCount;
    ASSERT_NE(result, CGameAIBase::ACTION_ERROR) << "the first tick finds the guard and sets out";
    // Once the name finds nobody, the fifth chase tick gives up: 4 x 0 ticks are allowed.
    Name("Guard", 0x7FFF0000);
    // One tick has already run above, so breaking off at 4 means the fifth call failed. The bound
    // of 10 ends the loop if the attack never gives up.
    int ticks = 1;
    for (; ticks < 10; ++ticks) {
        result = attacker->ExecuteAction();
        ++attacker->m_actionTickCount;
        if (result == CGameAIBase::ACTION_ERROR) break;
    }
    EXPECT_EQ(result, CGameAIBase::ACTION_ERROR);
    EXPECT_EQ(ticks, 4) << "the fifth chase tick";
}

// Each call without an area counts towards CROSSAREACHASEMAX. That many calls return
// ACTION_NORMAL, and the next one gives up.
TEST_F(Attack, AnAttackerInNoAreaWaitsForTheChaseLimit) {
    CGameSprite* lost = Make<CGameSprite>();
    lost->m_typeAI.m_enemyAlly = 255;
    for (int tick = 0; tick < CGameSprite::CROSSAREACHASEMAX; ++tick)
        ASSERT_EQ(lost->Attack(defender), CGameAIBase::ACTION_NORMAL) << tick;
    EXPECT_EQ(lost->Attack(defender), CGameAIBase::ACTION_ERROR);
}

} // namespace
