// Readying a button: the targeting state by target type, the order to use an item or spell on
// the creature itself, an item used at once with its charge, a drained wand, the area that
// forbids magic, the projectile behind the preview, and whether a scroll can be written.
#include "CastTest.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "area/careafile.h"

namespace {

// Traces what happens after a player picks an item or spell button. ReadyItem either sets up
// targeting, queues an order on the creature itself or applies the item at once through ApplyItem,
// depending on the ability's target type. Results show up in three places: the game's input state
// and cursor, the creature's queued actions, and the messages waiting to be sent. Many tests plant
// odd values in the shared game state first, so a field that was left alone can be told from one
// that was set.
constexpr int SLOT_MISC = CGameSpriteEquipment::SLOT_MISC;

// The target type of each item's ability picks the path that a test takes, so those numbers are
// the heart of the set-up.
class Readying : public CCastTest {
  protected:
    static constexpr const char* POTION = "POTN20"; // target 5, a stack
    static constexpr const char* ROD = "ROD20";     // target 7, 3 charges, effects for targets 1, 2, 0
    static constexpr const char* STAFF = "STAF20";  // projectile 1, casting SPWI320 at level 10
    // A charge count of 0 leaves the ability without charges, as for the potion, whose usage count
    // is its stack size.
    static CItemAbility Ability(uint8_t target, uint8_t count = 0, uint16_t charges = 0, uint16_t depletion = 0) {
        CItemAbility ability;
        ability.placement = 3;
        ability.targetType = target;
        ability.targetCount = count;
        ability.charges = charges;
        ability.depletion = depletion;
        return ability;
    }
    void SetUp() override {
        CCastTest::SetUp();
        CItemFile potion;
        potion.type = 9;
        potion.maxStack = 5;
        potion.abilities = {Ability(5)};
        ServeItemFile(POTION, potion);
        CItemFile rod;
        rod.type = 35;
        CItemAbility zap = Ability(7, 0, 3);
        // The first three numbers are opcode, target and first parameter. The parameters 3, 4 and
        // 5 differ so that a test can recognise each effect in the queue.
        zap.effects = {CEffectBlock{17, 1, 3, 1, 0}, CEffectBlock{17, 2, 4, 1, 0}, CEffectBlock{17, 0, 5, 1, 0}};
        rod.abilities = {zap};
        ServeItemFile(ROD, rod);
        CItemFile staff;
        staff.type = 35;
        CItemAbility cast = Ability(4);
        // The first parameter, 10, is the level at which the staff casts the spell, whatever the
        // level of its holder.
        CEffectBlock fire{148, 2, 10, 1, 0};
        fire.resource = "SPWI320";
        cast.effects = {fire};
        staff.abilities = {cast};
        ServeItemFile(STAFF, staff);
        CSpellFile spell = OneEffect(WIZARD, 3);
        spell.abilities[0].projectile = 40;
        // Copies the first ability and raises its minimum level to 9, so projectile 40 serves
        // casters below 9 and 41 those from 9 on.
        CSpellAbility higher = spell.abilities[0];
        higher.minLevel = 9;
        higher.projectile = 41;
        spell.abilities.push_back(higher);
        ServeSpell("SPWI320", spell);
        hero = Caster(CPoint(10, 10), PC, 5, CAIObjectType::C_MAGE);
        JoinParty(hero);
    }
    CGameSprite* hero = nullptr;
};

// ReadyItem's second argument separates readying from ordering. With 1 it just returns the game to
// normal input; with 0 it also queues the use on the creature itself.
TEST_F(Readying, APotionForItselfIsOrderedUnlessOnlyReadied) {
    Give(hero, SLOT_MISC, POTION, 4);
    // Button number 5 is the first quick item, the one that ReadyItem(0, ...) reads.
    hero->UpdateQuickItemData(5);
    m_game->m_buttonArray.m_nActiveType = 7;
    m_game->m_gameState = CGameArea::INPUT_TARGET_OBJECT;
    hero->ReadyItem(0, 1);
    EXPECT_EQ(m_game->m_gameState, CGameArea::INPUT_NORMAL);
    EXPECT_EQ(m_game->m_buttonArray.m_nActiveType, CVanButtonArray::BUTTON_NONE);
    EXPECT_TRUE(hero->m_queuedActions.IsEmpty()) << "no-use: nothing ordered";
    // A made-up last target, there to show that giving the order resets it to -1.
    m_game->m_lastClickTarget = 99;
    hero->ReadyItem(0, 0);
    ASSERT_EQ(hero->m_queuedActions.GetCount(), 1);
    const CAIAction* order = hero->m_queuedActions.GetHead();
    EXPECT_EQ(order->m_actionId, CAIAction::USEITEM);
    EXPECT_EQ(order->m_object.m_instance, hero->m_id);
    // The order names the item by slot and ability number, so the item must still be in that slot
    // when the order is carried out.
    EXPECT_EQ(order->m_int1, SLOT_MISC);
    EXPECT_EQ(order->m_int2, 0);
    EXPECT_EQ(hero->m_nUserOverride, 75);
    EXPECT_EQ(hero->m_groupTriggerId, -1);
    EXPECT_EQ(m_game->m_lastClickTarget, -1);
    EXPECT_EQ(hero->m_equipment.m_items[SLOT_MISC]->GetUsageCount(0), 4) << "the order drinks it later";
}

// ReadyCursor returns 0 for target type 6, where nothing is left to aim. Types 2 and 9 change no
// state, yet still return 1.
TEST_F(Readying, TargetedAbilitiesSetTheModeCursorAndNumberOfTargets) {
    struct Case {
        uint8_t target;
        uint8_t count;
        int16_t mode;
        int32_t dead;
        int32_t targets;
        int ready;
    };
    // A target count above 1 is passed on as it is, while 0 and 1 both become -1. Type 3 is the
    // one row here that lets the dead be targeted.
    const Case cases[] = {
        {1, 3, CGameArea::INPUT_TARGET_OBJECT, 0, 3, 1},
        {1, 1, CGameArea::INPUT_TARGET_OBJECT, 0, -1, 1},
        {3, 0, CGameArea::INPUT_TARGET_OBJECT, 1, -1, 1},
        {4, 2, CGameArea::INPUT_TARGET_POINT, 0, 2, 1},
        {6, 0, CGameArea::INPUT_NORMAL, 0, -1, 0},
        {2, 5, -7, -7, -7, 1},
        {9, 5, -7, -7, -7, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        // -7 is a value that no row expects to be set, so finding it afterwards means the field
        // was not touched.
        m_game->m_gameState = -7;
        m_game->m_nTargetState = -7;
        m_game->m_iconIndex = -7;
        m_game->m_iconCursor = 0;
        hero->m_currentUseButton.m_abilityId.m_targetType = c.target;
        hero->m_currentUseButton.m_abilityId.m_targetCount = c.count;
        EXPECT_EQ(hero->ReadyCursor(), c.ready);
        EXPECT_EQ(m_game->m_gameState, c.mode);
        EXPECT_EQ(m_game->m_nTargetState, c.dead);
        // The number of targets and the cursor are compared just for the two targeting modes; in
        // the last three rows that column is not read.
        if (c.mode == CGameArea::INPUT_TARGET_OBJECT || c.mode == CGameArea::INPUT_TARGET_POINT) {
            EXPECT_EQ(m_game->m_iconIndex, c.targets);
            EXPECT_EQ(m_game->m_iconCursor, 20);
        }
    }
}

// Target type 7 skips the order: effects go out as messages and the charge is spent during the
// call itself, from 3 to 2, on the item and on its button.
TEST_F(Readying, AnAbilityForAtOnceAppliesItsEffectsAndSpendsACharge) {
    CItem* rod = Give(hero, SLOT_MISC + 1, ROD, 3);
    hero->UpdateQuickItemData(6);
    EXPECT_EQ(hero->m_quickItemButtons[1].m_count, 3);
    // Clears what the preparation queued, so the effects found below come from ReadyItem alone.
    DropMessages();
    hero->ReadyItem(1, 0);
    EXPECT_EQ(rod->GetUsageCount(0), 2);
    EXPECT_EQ(hero->m_quickItemButtons[1].m_count, 2);
    std::vector<std::pair<int32_t, uint32_t>> sent; // first parameter, flags
    for (CMessageAddEffect* message : Queued<CMessageAddEffect>())
        sent.emplace_back(message->m_effect->m_param1, message->m_effect->m_flags & 0xE);
    // The effect for target 1 goes out with flag 0x8 and the one for target 2 with 0x2, in file
    // order. The third, for target 0, is not sent.
    EXPECT_EQ(sent, (std::vector<std::pair<int32_t, uint32_t>>{{3, 0x8}, {4, 0x2}}));
    EXPECT_TRUE(hero->m_queuedActions.IsEmpty());
    // The item in the slot must still be the one named.
    hero->ApplyItem(CResRef(POTION), SLOT_MISC + 1, 0);
    // The rod has a single ability, so number 4 does not exist; the next call names a slot that
    // does not hold the rod. Both must end without spending a charge.
    hero->ApplyItem(CResRef(ROD), SLOT_MISC + 1, 4);
    hero->ApplyItem(CResRef(ROD), 39, 0);
    EXPECT_EQ(rod->GetUsageCount(0), 2);
}

// A charge count of 0 stops the use before any effect is sent. The player gets feedback, and
// scripts get a trigger that carries the item's name.
TEST_F(Readying, ADrainedWandGivesItsFeedbackAndTriggerAndTakesNoCharge) {
    CItem* wand = Give(hero, SLOT_MISC, WAND, 0);
    DropMessages();
    hero->ApplyItem(CResRef(WAND), SLOT_MISC, 0);
    EXPECT_EQ(FeedbackIds(hero), std::vector<uint32_t>{CGameSprite::FEEDBACK_ITEM_DRAINED});
    // Other triggers may be queued as well, so the loop looks for one match and does not rely on
    // its position.
    bool unusable = false;
    for (CMessageSetTrigger* message : Queued<CMessageSetTrigger>())
        unusable = unusable || (message->m_trigger.m_triggerId == CAITrigger::UNUSABLE &&
                                message->m_trigger.m_string1 == CString(WAND));
    EXPECT_TRUE(unusable);
    EXPECT_EQ(wand->GetUsageCount(0), 0);
    EXPECT_TRUE(Queued<CMessageAddEffect>().empty());
}

// This form of ReadyItem takes the button itself, as chosen from a list, in place of a quick
// item's index.
TEST_F(Readying, AnAreaWithoutMagicRefusesAPartyMembersPickListButton) {
    Give(hero, SLOT_MISC, POTION, 4);
    CButtonData button;
    hero->InitQuickItemData(SLOT_MISC, 0, button);
    m_area->m_header.m_areaFlags |= CAreaFileHeader::FLAG_NO_MAGIC;
    m_game->m_gameState = -7;
    hero->ReadyItem(button, 0);
    EXPECT_EQ(FeedbackIds(hero), std::vector<uint32_t>{CGameSprite::FEEDBACK_NOSPELLSORITEMS});
    EXPECT_EQ(m_game->m_gameState, -7) << "nothing readied further";
    EXPECT_TRUE(hero->m_queuedActions.IsEmpty());
    // Repeating the call with the same button and the flag cleared shows that the area was the
    // sole reason for the refusal.
    m_area->m_header.m_areaFlags &= ~CAreaFileHeader::FLAG_NO_MAGIC;
    hero->ReadyItem(button, 0);
    EXPECT_EQ(hero->m_queuedActions.GetCount(), 1);
}

// For an item, the projectile comes from the spell that its effect casts. The staff is asked about
// at level 1, which would pick 40, but its effect casts at 10, past the minimum of 9, so the
// answer is 41.
TEST_F(Readying, APreviewReadsTheProjectileOfTheSpellAnItemCasts) {
    CAbilityId staff;
    staff.m_type = CAbilityId::TYPE_ITEM;
    staff.m_res = CResRef(STAFF);
    staff.m_ability = 0;
    // Cast at level 10 (the effect's first parameter): the second ability's projectile.
    EXPECT_EQ(hero->GetAbilityProjectileType(staff, 1), 41);
    CAbilityId spell;
    spell.m_type = CAbilityId::TYPE_SPELL;
    spell.m_res = CResRef("SPWI320");
    EXPECT_EQ(hero->GetAbilityProjectileType(spell, 3), 40);
    EXPECT_EQ(hero->GetAbilityProjectileType(spell, 12), 41);
    EXPECT_EQ(hero->GetAbilityProjectileType(spell, 0), 40) << "below every ability: the first";
    spell.m_res = CResRef("NOSPELL");
    // A spell that cannot be found gives projectile 0, so callers need no check of their own
    // beforehand.
    EXPECT_EQ(hero->GetAbilityProjectileType(spell, 3), 0);
}

// Removes one condition at a time: the spell is already known, its level is full, or the class
// cannot write it. Between the steps the earlier obstacle is taken away, so each refusal has a
// single cause.
TEST_F(Readying, AScrollCanBeWrittenOnlyByAMageWithRoomForAnUnknownSpell) {
    ServeSpell("SPWI120", OneEffect(WIZARD, 1));
    std::string intelligence = "2DA V1.0\n0\n  LEARN LEVEL PER\n";
    // Fills a row for each score from 0 to 25 with the same values, so the result does not depend
    // on the mage's intelligence. The last column, 1, allows one known spell a level.
    for (int score = 0; score <= 25; ++score)
        intelligence += std::to_string(score) + " 50 2 1\n";
    m_game->m_ruleTables.m_intelligenceModifiers.LoadText(intelligence.data(), intelligence.size());
    CEffectBlock block{147, 1, 0, 1, 0};
    block.resource = "SPWI120";
    CSpellFile carrier;
    carrier.abilities = {CSpellAbility{}};
    carrier.abilities[0].effects = {block};
    ServeSpell("CARRIER", carrier);
    CSpell holder{CResRef("CARRIER")};
    // The effect returned belongs to the caller, so the unique_ptr frees it when the test ends.
    std::unique_ptr<CGameEffect> effect(holder.GetAbilityEffect(0, 0, hero));
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(hero->CanWriteSpellScroll(effect.get()), 1);
    EXPECT_EQ(hero->CanWriteSpellScroll(nullptr), 0);
    ASSERT_TRUE(hero->AddKnownSpellMage(CResRef("SPWI120"), 0));
    EXPECT_EQ(hero->CanWriteSpellScroll(effect.get()), 0) << "known";
    ASSERT_TRUE(hero->RemoveKnownSpellMage(CResRef("SPWI120"), 0));
    ServeSpell("SPWI121", OneEffect(WIZARD, 1));
    // A different spell of the same level takes the one place, so this refusal is about room and
    // not about knowing the spell.
    ASSERT_TRUE(hero->AddKnownSpellMage(CResRef("SPWI121"), 0));
    EXPECT_EQ(hero->CanWriteSpellScroll(effect.get()), 0) << "one a level: full";
    // The creature keeps its class in three type records. All are changed, so the answer is the
    // same whichever one is read.
    for (CAIObjectType* type : {&hero->m_typeAI, &hero->m_liveTypeAI, &hero->m_startTypeAI})
        type->m_class = CAIObjectType::C_FIGHTER;
    // Frees the place again before the last check; otherwise a full level would refuse the scroll
    // and hide the effect of the class.
    ASSERT_TRUE(hero->RemoveKnownSpellMage(CResRef("SPWI121"), 0));
    EXPECT_EQ(hero->CanWriteSpellScroll(effect.get()), 0) << "a fighter";
}

} // namespace
