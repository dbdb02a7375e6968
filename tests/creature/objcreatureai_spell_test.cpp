/*
 * Casts spells through a creature's action handling and checks what comes out: the return code,
 * the use of memorised copies and the queued projectile, effect and trigger messages. The fixture
 * serves four spell resources written in memory and places a caster and a target. Cast makes a
 * spell action current and executes it once. State carries over within a test: a used copy stays
 * used, messages pile up until DropMessages, and m_nCastingCounter is put back to -1 after a
 * completed cast when another one has to go through.
 */
#include "SpellWriter.h"
#include "WorldTest.h"
#include "creature/cspell.h"
#include "creature/objcreature.h"
#include "effect/cgameeffect.h"
#include "fx/cprojectile.h"
#include "net/cmessageai.h"
#include "net/cmessagecreature.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

constexpr int SPELL_TYPE = 1006;

class CreatureSpells : public CWorldTest {
  protected:
    void SetUp() override {
        CWorldTest::SetUp();
        CSpellFile wizard;
        wizard.type = CSpell::TYPE_WIZARD;
        wizard.level = 2;
        CSpellAbility ability;
        // The 60 is the duration that the caster's percentage later scales.
        ability.effects.push_back(CEffectBlock{17, 2, 5, CGameEffect::EFFECTTYPE_TIME, 60, 0});
        ability.projectile = 1;
        wizard.abilities.push_back(ability);
        ServeSpell("SPWI201", wizard);
        // Copied once the ability is in place, so abilities[0] and its effect exist to be changed.
        // Each variant differs from the plain spell only in the fields set below it.
        CSpellFile far = wizard;
        far.abilities[0].range = 0xFFFF;
        ServeSpell("SPWI202", far);
        CSpellFile self = wizard;
        // With target 1 the effect goes to the caster, where the plain spell's goes out with the
        // projectile.
        self.abilities[0].effects[0].target = 1;
        ServeSpell("SPWI203", self);
        CSpellFile priest = wizard;
        priest.type = CSpell::TYPE_PRIEST;
        priest.level = 9;
        ServeSpell("SPPR901", priest);
        m_caster = Make<CGameSprite>(CPoint(100, 100));
        m_caster->SetAIType(CAIObjectType(CAIObjectType::EA_PC, 1, 1, 1, 0, 1, 0, m_caster->m_id), 1, 1);
        // Half the normal duration for wizard spells, so a timed effect of 60 lasts 30.
        m_caster->m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_SPELLDURATIONMODMAGE, 50);
        // The target at (100, 160) is straight ahead in this direction.
        m_caster->m_nDirection = 0; // facing south
        m_target = Make<CGameSprite>(CPoint(100, 160));
        m_target->SetAIType(CAIObjectType(CAIObjectType::EA_NEUTRAL, 1, 1, 2, 0, 1, 0, m_target->m_id), 1, 1);
    }
    static void ServeSpell(const char* name, const CSpellFile& file) {
        const std::vector<unsigned char> bytes = WriteSpell(file);
        // The size is passed along because the bytes are binary and a zero among them must not end
        // the data. The view covers a local vector and is valid only until this function returns.
        Serve(name, SPELL_TYPE, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }
    // A ready copy of the spell in the book and level (0-based) of the creature.
    CCreatureFileMemorizedSpell* Memorize(const char* spell, uint16_t book, uint16_t level) {
        // The braces value-initialise the entry. The copy below leaves out the terminator, so the
        // name must fit the field and the bytes after it keep their initial value.
        auto* entry = new CCreatureFileMemorizedSpell{};
        std::memcpy(entry->m_spellId, spell, std::strlen(spell));
        // Bit 0 marks the copy as ready; casting clears it.
        entry->m_flags = 1;
        m_caster->m_memorizedSpells[CGameSprite::SpellLevelIndex(book, level)].AddTail(entry);
        return entry;
    }
    // Sets a fresh action each time, so a second call is a new cast and not the continuation of
    // the last. The object type is zero except for the target's id, which picks out that one
    // creature. With a casting time of 0 a single execution carries the cast to its release.
    int16_t Cast(int16_t id, const char* spell, const CPoint& point = CPoint(-1, -1)) {
        CAIAction action(id, CAIObjectType(0, 0, 0, 0, 0, 0, 0, m_target->m_id), 0, 0, 0);
        action.m_string1 = spell;
        action.m_point = point;
        m_caster->SetCurrAction(action);
        return m_caster->ExecuteAction();
    }
    // Reads the queue without emptying it, so projectiles of an earlier cast are still listed
    // unless DropMessages ran in between.
    std::vector<uint16_t> Fired() const {
        std::vector<uint16_t> numbers;
        for (CMessageFireProjectile* message : Queued<CMessageFireProjectile>())
            numbers.push_back(message->m_projectileNumber);
        return numbers;
    }
    CGameSprite* m_caster = nullptr;
    CGameSprite* m_target = nullptr;
};

TEST_F(CreatureSpells, AMemorisedSpellIsUsedUpAndReleasedAtTheEndOfItsCastingTime) {
    // Book 1 holds wizard spells, and level 2 is index 1.
    CCreatureFileMemorizedSpell* copy = Memorize("SPWI201", 1, 1);
    EXPECT_EQ(Cast(CAIAction::SPELL, "SPWI201"), CGameAIBase::ACTION_DONE) << "a casting time of 0";
    EXPECT_EQ(copy->m_flags & 1, 0u) << "the copy is used up";
    EXPECT_EQ(Fired(), std::vector<uint16_t>{1});
    ASSERT_EQ(Queued<CMessageFireProjectile>().size(), 1u);
    EXPECT_EQ(Queued<CMessageFireProjectile>()[0]->m_target, m_target->m_id);
    bool cast = false;
    for (CMessageSetTrigger* trigger : Queued<CMessageSetTrigger>())
        cast = cast || (trigger->m_trigger.m_triggerId == 145 && trigger->m_targetId == m_target->m_id);
    EXPECT_TRUE(cast) << "those around hear of a wizard spell";
    DropMessages();
    EXPECT_EQ(Cast(CAIAction::SPELL, "SPWI201"), CGameAIBase::ACTION_ERROR) << "no ready copy is left";
    // The completed cast began a round. Without this the next one would be told to wait.
    m_caster->m_nCastingCounter = -1;
    EXPECT_EQ(Cast(CAIAction::SPELLNODEC, "SPWI201"), CGameAIBase::ACTION_DONE) << "no copy is needed";
    // Every loading of the spell counts as a use, the one refused for want of a copy too.
    CResRef favourite;
    m_caster->m_gameStats.GetFavouriteSpell(favourite);
    EXPECT_EQ(favourite, CResRef("SPWI201"));
    EXPECT_EQ(m_caster->m_gameStats.m_favoriteSpells[0].m_count, 3);
}

TEST_F(CreatureSpells, APriestSpellAboveLevelSevenIsLookedForAtSeven) {
    // Index 6 is level 7. A search at the file's own level 9 would look at index 8 and miss this
    // copy.
    CCreatureFileMemorizedSpell* copy = Memorize("SPPR901", 0, 6);
    EXPECT_EQ(Cast(CAIAction::SPELL, "SPPR901"), CGameAIBase::ACTION_DONE);
    EXPECT_EQ(copy->m_flags & 1, 0u);
}

TEST_F(CreatureSpells, ARunningRoundMakesTheCasterWaitBySide) {
    Memorize("SPWI201", 1, 1);
    m_caster->m_nCastingCounter = 5;
    EXPECT_EQ(Cast(CAIAction::SPELL, "SPWI201"), CGameAIBase::ACTION_INTERRUPTABLE) << "a party side";
    // Only the side changes; the round is still running, so the different code comes from the side
    // alone.
    m_caster->SetAIType(CAIObjectType(200, 1, 1, 1, 0, 1, 0, m_caster->m_id), 1, 1);
    EXPECT_EQ(Cast(CAIAction::SPELL, "SPWI201"), CGameAIBase::ACTION_NORMAL) << "an enemy";
}

TEST_F(CreatureSpells, SilenceAndAFailureRollStopTheCast) {
    Memorize("SPWI201", 1, 1);
    m_caster->m_derivedStats.SetGeneralState(0x1000);
    EXPECT_EQ(Cast(CAIAction::SPELL, "SPWI201"), CGameAIBase::ACTION_ERROR);
    // Silence stops the cast before the copy is spent, so the same copy serves the next attempt.
    m_caster->m_derivedStats.SetGeneralState(0);
    // A failure chance of 100 percent takes the luck out of the roll.
    m_caster->m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_SPELLFAILUREMAGE, 100);
    EXPECT_EQ(Cast(CAIAction::SPELL, "SPWI201"), CGameAIBase::ACTION_DONE);
    EXPECT_TRUE(Fired().empty()) << "failed at the release";
    m_caster->m_nCastingCounter = -1;
    EXPECT_EQ(Cast(CAIAction::SPELLPOINTNODEC, "SPWI201", CPoint(100, 160)), CGameAIBase::ACTION_ERROR)
        << "a point cast's failure is an error";
}

TEST_F(CreatureSpells, AnUnlimitedRangeFiresTheUnlimitedProjectileOnlyAtAnObject) {
    EXPECT_EQ(Cast(CAIAction::SPELLNODEC, "SPWI202"), CGameAIBase::ACTION_DONE);
    EXPECT_EQ(Fired(), std::vector<uint16_t>{0xFFFF});
    DropMessages();
    m_caster->m_nCastingCounter = -1;
    EXPECT_EQ(Cast(CAIAction::SPELLPOINTNODEC, "SPWI202", CPoint(100, 160)), CGameAIBase::ACTION_DONE);
    // The same spell now fires the projectile 1 of its ability, since a point was aimed at and the
    // message carries no target object.
    EXPECT_EQ(Fired(), std::vector<uint16_t>{1});
    ASSERT_EQ(Queued<CMessageFireProjectile>().size(), 1u);
    EXPECT_EQ(Queued<CMessageFireProjectile>()[0]->m_target, -1);
    EXPECT_EQ(Queued<CMessageFireProjectile>()[0]->m_point, CPoint(100, 160));
}

TEST_F(CreatureSpells, TimedEffectsLastTheCastersDurationPercentage) {
    EXPECT_EQ(Cast(CAIAction::SPELLNODEC, "SPWI203"), CGameAIBase::ACTION_DONE);
    // The effect is read while still queued, before it is applied to the caster: 60 * 50 / 100 =
    // 30.
    ASSERT_EQ(Queued<CMessageAddEffect>().size(), 1u);
    const CGameEffect* effect = Queued<CMessageAddEffect>()[0]->m_effect;
    EXPECT_EQ(effect->m_duration, 30) << "60 at the wizard's 50 percent";
    EXPECT_EQ(Queued<CMessageAddEffect>()[0]->m_targetId, m_caster->m_id);
    EXPECT_NE(effect->m_flags & 0x8, 0u) << "marked as the caster's own";
}

TEST_F(CreatureSpells, AMissingTargetOrSpellIsAnError) {
    // Built by hand because Cast names m_target in every action.
    CAIAction action(CAIAction::SPELL, CAIObjectType::NOONE, 0, 0, 0);
    action.m_string1 = "SPWI201";
    m_caster->SetCurrAction(action);
    EXPECT_EQ(m_caster->ExecuteAction(), CGameAIBase::ACTION_ERROR);
    EXPECT_EQ(Cast(CAIAction::SPELL, "NOSPELL"), CGameAIBase::ACTION_ERROR);
}

} // namespace
