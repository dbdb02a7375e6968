// The bounce list between refusal and processing, with real protections on the refusing creature:
// counters worn down by a spell's power, one projectile per spell, the texts of immunities, the
// spell trap's slot and the one bounce animation.
#include "SpriteWorldTest.h"
#include "VisualEffectWriter.h"
#include "creature/objcreature.h"
#include "effect/cgameeffect.h"
#include "fx/cprojectile.h"
#include "fx/cvisualeffect.h"
#include "net/ckorvanmessage.h"
#include "net/cmessagecreature.h"
#include "object/cgameobjectarray.h"

#include <gtest/gtest.h>

#include <cstring>

#include <cstdint>
#include <vector>

namespace {

// The power serves three ways below: as the power of the spell, as the index into the bounce
// counts per level, and as the amount a counting protection loses, so a count of 5 ends at 2.
constexpr int32_t POWER = 3;
constexpr int32_t PROJECTILE = 7;

// The tests follow one order. Protection puts an effect on the target's list, RebuildTarget brings
// it into the derived statistics, Refused has CheckAdd turn a spell away, which leaves an entry in
// m_bounceList, and Process then acts on the waiting entries and empties the list. The results are
// read from the effect's count, the queued messages and the area's objects.
class Bounces : public CSpriteWorldTest {
  protected:
    void SetUp() override {
        CSpriteWorldTest::SetUp();
        CVvcFile animation;
        animation.bam = "SPARK";
        const std::vector<unsigned char> bytes = WriteVvc(animation);
        Serve("SPSTURNI", CVisualEffect::TYPE_VVC,
              std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
        m_target = Creature(CPoint(10, 10));
        m_caster = Creature(CPoint(20, 10));
        m_other = Creature(CPoint(10, 30));
        // Set by hand because the last test runs no pass at all: it writes its protections
        // straight into the derived statistics.
        m_target->m_derivedStatsReady = 1;
        // Messages queued while the creatures were set up would otherwise be counted with those of
        // the bounce.
        DropMessages();
    }

    // A protection effect on the target's timed list, in force after the next pass.
    CGameEffect* Protection(int32_t opcode, int32_t count, int32_t key) {
        // The record only carries the fields; the effect decoded from it goes on the list. Opcodes
        // 102 and 199 are given the power as the count and 0 as the key. The returned pointer may
        // be read only while the effect is still listed.
        CGameEffect record;
        record.m_opcode = opcode;
        record.m_param1 = count;
        record.m_param2 = key;
        record.m_timing = CGameEffect::EFFECTTYPE_PERMANENT;
        CGameEffect* effect = CGameEffect::DecodeEffectFromBase(&record);
        m_target->m_timedEffects.AddTail(effect);
        return effect;
    }
    void RebuildTarget() {
        // The flag comes first so that the pass rebuilds the derived statistics from the timed
        // list.
        m_target->m_bEffectsChanged = 1;
        m_target->ProcessEffectList(0);
    }
    // One effect of a spell of power 3 on projectile 7 from the caster.
    CGameEffect* Spell(CGameSprite* caster, int32_t opcode = 9) const {
        CGameEffect record;
        record.m_opcode = opcode;
        record.m_timing = CGameEffect::EFFECTTYPE_PERMANENT;
        record.m_power = POWER;
        record.m_projectile = PROJECTILE;
        record.m_sourceType = 1;
        record.m_sourceRes = "SPWI304";
        CGameEffect* effect = CGameEffect::DecodeEffectFromBase(&record);
        // The record is decoded without a source object, so the caster is set here. A bounced
        // projectile is sent to this id.
        effect->m_sourceId = caster->m_id;
        return effect;
    }
    int Refused(CGameEffect* effect) const {
        // Fixed rolls keep chance out of the outcome, which then depends on the target's
        // protections.
        uint8_t death = 1, wands = 1, polymorph = 1, breath = 1, spell = 1, resist = 99, probability = 0;
        // CheckAdd returns 0 for a refusal, which is turned into 1 here.
        const int admitted =
            effect->CheckAdd(m_target, death, wands, polymorph, breath, spell, resist, probability) == 0 ? 1 : 0;
        // The effect is deleted whatever the answer, so the caller must not use its pointer
        // afterwards. Effects that fly back have to be held by the entry's projectile.
        delete effect;
        return admitted;
    }
    int Animations() const {
        // Sorting first settles objects added or removed since the last sort, such as an animation
        // that Process has just started.
        m_area->SortLists();
        int count = 0;
        for (POSITION pos = m_area->m_lVertSortFront.GetHeadPosition(); pos != nullptr;) {
            CGameObject* object = nullptr;
            // The list holds ids, so each is looked up in the object array, and one that gives no
            // object is passed over.
            if (CGameObjectArray::GetShare(m_area->m_lVertSortFront.GetNext(pos), &object) ==
                    CGameObjectArray::SUCCESS &&
                dynamic_cast<CVisualEffect*>(object) != nullptr)
                ++count;
        }
        return count;
    }
    // Unlike Animations this does not sort, so it relies on Animations having been called since
    // the last Process.
    CVisualEffect* Animation() const {
        for (POSITION pos = m_area->m_lVertSortFront.GetHeadPosition(); pos != nullptr;) {
            CGameObject* object = nullptr;
            if (CGameObjectArray::GetShare(m_area->m_lVertSortFront.GetNext(pos), &object) == CGameObjectArray::SUCCESS)
                if (auto* animation = dynamic_cast<CVisualEffect*>(object)) return animation;
        }
        return nullptr;
    }

    CGameSprite* m_target = nullptr;
    CGameSprite* m_caster = nullptr;
    CGameSprite* m_other = nullptr;
};

TEST_F(Bounces, ASpellOfPowerThreeUsesUpALevelBounceOfThreeAndFliesBackWhole) {
    CGameEffect* counter = Protection(200, 3, POWER);
    RebuildTarget();
    ASSERT_EQ(m_target->m_derivedStats.m_cBounceSpellLevelDecrementing.m_levels[POWER].m_active, 1);
    // Five effects against a count of 3 are all refused, because a refusal lowers nothing. They
    // share one entry, and Process lowers the count once for the whole spell: 3 - 3 = 0.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(Refused(Spell(m_caster)), 1);
    ASSERT_EQ(m_target->m_bounceList.Entries().size(), 1u);
    EXPECT_EQ(m_target->m_bounceList.Entries()[0].m_projectile->m_effectList.GetCount(), 5);
    // Cleared so that the flag found set after Process can only come from Process.
    m_target->m_bEffectsChanged = 0;
    DropMessages();

    m_target->m_bounceList.Process(m_target);
    EXPECT_EQ(counter->m_param1, 0);
    EXPECT_EQ(m_target->m_bEffectsChanged, 1) << "a new pass is asked for";
    ASSERT_EQ(Queued<CMessageFireProjectile>().size(), 1u);
    EXPECT_EQ(Queued<CMessageFireProjectile>()[0]->m_target, m_caster->m_id);
    EXPECT_EQ(Animations(), 1);
    // The next pass finds the count used up: the protection ends.
    RebuildTarget();
    // The effect has left the list, so the counter pointer must not be read from here on.
    EXPECT_EQ(m_target->m_timedEffects.GetTypeOnList(200, -1), nullptr);
    EXPECT_FALSE(m_target->m_derivedStats.m_cBounceSpellLevelDecrementing.IsAnySet());
}

// A record may name any 32-bit projectile; the largest one bounces as its 16-bit next number says
// (0 after the cut) without overflowing on the way.
TEST_F(Bounces, TheLargestProjectileNumberOfARecordStillBounces) {
    Protection(200, 3, POWER);
    RebuildTarget();
    CGameEffect* spell = Spell(m_caster);
    // The next number is 0x7FFFFFFF + 1 = 0x80000000, whose low 16 bits are 0. In signed 32-bit
    // arithmetic that sum would overflow.
    spell->m_projectile = INT32_MAX;
    EXPECT_EQ(Refused(spell), 1);
    ASSERT_EQ(m_target->m_bounceList.Entries().size(), 1u);
    DropMessages();
    m_target->m_bounceList.Process(m_target);
    EXPECT_TRUE(m_target->m_bounceList.Entries().empty());
}

TEST_F(Bounces, AnotherCastersBounceBeforeProcessingIsDropped) {
    Protection(199, POWER, 0);
    RebuildTarget();
    EXPECT_EQ(Refused(Spell(m_caster)), 1);
    // The second spell is still refused, but no entry is made for it, so only the first caster
    // gets a projectile back.
    EXPECT_EQ(Refused(Spell(m_other)), 1);
    ASSERT_EQ(m_target->m_bounceList.Entries().size(), 1u) << "both entries would carry no text";
    DropMessages();
    m_target->m_bounceList.Process(m_target);
    ASSERT_EQ(Queued<CMessageFireProjectile>().size(), 1u);
    EXPECT_EQ(Queued<CMessageFireProjectile>()[0]->m_target, m_caster->m_id);
}

TEST_F(Bounces, LevelImmunitiesShowTheirTextAndOnlyTheCountingOneWearsDown) {
    // The plain immunity: the text, nothing lowered, nothing back.
    CGameEffect* plain = Protection(102, POWER, 0);
    CGameEffect* countingA = Protection(201, 5, 1); // another level: lowered all the same
    RebuildTarget();
    EXPECT_EQ(Refused(Spell(m_caster)), 1);
    ASSERT_EQ(m_target->m_bounceList.Entries().size(), 1u);
    EXPECT_EQ(m_target->m_bounceList.Entries()[0].m_string, 0xF00082u);
    // An entry of this kind only shows its text: Process lowers no count and sends no projectile
    // for it.
    EXPECT_EQ(m_target->m_bounceList.Entries()[0].m_feedbackOnly, 1);
    DropMessages();
    m_target->m_bounceList.Process(m_target);
    // The 201 stays at 5 because the plain immunity is what stopped the spell.
    EXPECT_EQ(countingA->m_param1, 5);
    EXPECT_EQ(plain->m_param1, POWER);
    EXPECT_TRUE(Queued<CMessageFireProjectile>().empty());
    EXPECT_EQ(Animations(), 0) << "no animation without a bounce";

    // The counting immunity: every 201 of the creature loses the spell's power.
    m_target->m_timedEffects.RemoveAllOfType(102);
    // With the 102 gone, this is the effect whose key matches the spell's power. Once it stops the
    // spell, the 201 with key 1 is lowered too: 5 becomes 2 and 4 becomes 1.
    CGameEffect* countingB = Protection(201, 4, POWER);
    RebuildTarget();
    EXPECT_EQ(Refused(Spell(m_caster)), 1);
    m_target->m_bounceList.Process(m_target);
    EXPECT_EQ(countingA->m_param1, 5 - POWER);
    EXPECT_EQ(countingB->m_param1, 4 - POWER);
    EXPECT_TRUE(Queued<CMessageFireProjectile>().empty()) << "an immunity sends nothing back";
}

TEST_F(Bounces, ASpellTrapKeepsTheSpellAndGivesTheLevelBack) {
    CGameEffect* trap = Protection(259, 5, POWER);
    RebuildTarget();
    EXPECT_EQ(Refused(Spell(m_caster)), 1);
    // A spent wizard spell of the trap's level, which the level given back makes ready.
    auto* spent = new CCreatureFileMemorizedSpell{};
    // Seven letters are copied without the terminator, into a structure the empty braces have
    // zeroed, so the castable flag starts clear.
    std::memcpy(spent->m_spellId, "SPWI301", 7);
    m_target->m_memorizedSpells[CGameSprite::SpellLevelIndex(CGameSprite::BOOK_MAGE, POWER - 1)].AddTail(spent);
    // Spell levels count from 0 here, so level 3 is index 2. In this array the wizard levels come
    // after the priest levels, hence the offset.
    m_target->m_derivedStats.m_memorization[CDerivedStats::MEMORIZATION_PRIEST_LEVELS + POWER - 1].m_count = 1;
    DropMessages();
    m_target->m_bounceList.Process(m_target);
    EXPECT_EQ(trap->m_param1, 5 - POWER);
    EXPECT_TRUE(Queued<CMessageFireProjectile>().empty());
    EXPECT_TRUE(Queued<CMessageAddEffect>().empty()) << "nothing reaches the caster";
    EXPECT_EQ(spent->m_flags & CGameSprite::MEMORIZED_CASTABLE, CGameSprite::MEMORIZED_CASTABLE);
    EXPECT_EQ(m_target->m_timedEffects.GetTypeOnList(261, -1), nullptr) << "the level came back at once";
    EXPECT_EQ(Animations(), 0);
}

TEST_F(Bounces, OneAnimationPlaysFacingTheLastCasterFound) {
    // A bounce from the caster, then an immunity text from the other creature, both in one update.
    m_target->m_derivedStats.m_cBounceSchool.AddTail(2);
    // The school lists are filled directly, with no effect behind them, so rebuilding the target
    // in this test would lose them.
    CGameEffect* bounced = Spell(m_caster);
    bounced->m_school = 2;
    EXPECT_EQ(Refused(bounced), 1);
    m_target->m_derivedStats.m_cImmunitiesSchool.AddTail(4);
    CGameEffect* stopped = Spell(m_other);
    stopped->m_school = 4;
    stopped->m_projectile = PROJECTILE + 1;
    EXPECT_EQ(Refused(stopped), 1);
    CGameEffect* again = Spell(m_caster);
    again->m_school = 2;
    EXPECT_EQ(Refused(again), 1); // joins the first projectile
    // Three refusals leave two entries, because the third spell joined the first one's. The order
    // stays caster, then other, although the caster's spell was refused last.
    ASSERT_EQ(m_target->m_bounceList.Entries().size(), 2u);
    m_target->m_bounceList.Process(m_target);
    EXPECT_EQ(Animations(), 1);
    const CVisualEffect* animation = Animation();
    ASSERT_NE(animation, nullptr);
    EXPECT_EQ(animation->m_targetPoint, m_other->m_pos) << "the other's entry was the last found";
}

} // namespace
