/*
 * Tests the removal calls of CGameEffectList: by value, by school, by type, by dispel roll, and
 * from inside a running HandleList walk. Most tests fill m_list with logging effects, set the
 * fields a removal matches on, and compare m_log, emptied by Take, with the removals expected in
 * list order. Effects that name an .eff file need that file installed first, since a removal by
 * type can look at the effect inside it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "EffectWriter.h"
#include "LoggingEffect.h"
#include "TestTree.h"
#include "WorldTest.h"
#include "core/QuDimm.h"
#include "core/QuDimmPrivate.h"
#include "creature/objcreature.h"
#include "effect/cgameeffectlist.h"

namespace {

using Log = std::vector<std::string>;

class EffectListRemoval : public CWorldTest {
  protected:
    void SetUp() override {
        CWorldTest::SetUp();
        m_savedInstall = installPath;
        installPath = m_tree.Install().string().c_str();
        m_sprite = Make<CGameSprite>();
    }
    void TearDown() override {
        CWorldTest::TearDown();
        installPath = m_savedInstall;
    }
    // Scans after each write, so a test can use the file as soon as this returns.
    void InstallEffect(const char* name, const std::vector<unsigned char>& bytes) {
        m_tree.WriteFile(std::string("install/override/") + name + ".eff", bytes);
        dimmAddOverride("install:/override", 2);
        dimmScanOverrides("*", "*");
    }
    // Tests set further fields through the returned pointer while the entry is in the list. They
    // do not delete it, and the pointer must not be used once a removal may have taken the entry.
    CLoggingEffect* Add(const std::string& name, int32_t opcode = 0,
                        uint32_t timing = CGameEffect::EFFECTTYPE_PERMANENT) {
        auto* effect = new CLoggingEffect(name, m_log, timing, 0);
        effect->m_opcode = opcode;
        m_list.AddTail(effect);
        return effect;
    }
    // Sets the source as well as school and power, because RemoveOneOfSchool picks a spell and
    // then takes the effects that share its source name.
    CLoggingEffect* School(const std::string& name, int32_t school, int32_t power, const char* spell = "SPELL",
                           uint32_t timing = CGameEffect::EFFECTTYPE_PERMANENT) {
        CLoggingEffect* effect = Add(name, 0, timing);
        effect->m_school = school;
        effect->m_power = power;
        effect->m_sourceType = 1;
        effect->m_sourceRes = spell;
        return effect;
    }
    // Empties the log while returning it, so each comparison sees just what happened since the
    // last call.
    Log Take() { return std::exchange(m_log, {}); }

    CTestTree m_tree;
    CString m_savedInstall;
    CGameSprite* m_sprite = nullptr;
    Log m_log;
    // Declared after m_log and so destroyed before it; the logging effects in the list were made
    // with that log.
    CGameEffectList m_list;
};

TEST_F(EffectListRemoval, RemoveByValueIgnoresTheDurationOnlyForTheLastingTimings) {
    // For these timings two effects count as equal even if their durations differ; for 0 and 4096
    // the duration must match too.
    const uint32_t lasting[] = {1, 2, 7, 8, 9};
    for (uint32_t timing : {0u, 1u, 2u, 7u, 8u, 9u, 4096u}) {
        CLoggingEffect* entry = Add("entry", 25, timing);
        entry->m_duration = 100;
        // The probe agrees with the entry in opcode and timing but not in duration, 200 against
        // 100, so the first Remove succeeds only where the duration is ignored.
        CLoggingEffect probe("probe", m_log, timing, 200);
        probe.m_opcode = 25;
        const bool ignored = std::find(std::begin(lasting), std::end(lasting), timing) != std::end(lasting);
        EXPECT_EQ(m_list.Remove(&probe, m_sprite, 0), ignored ? 1 : 0) << timing;
        EXPECT_EQ(Take(), ignored ? Log{"remove entry"} : Log{}) << timing;
        // Now the duration matches and the source differs. With the last argument 1 the source
        // counts and nothing goes; with 0 it does not count, and the entry still there is taken.
        // For the lasting timings the list is already empty.
        probe.m_duration = 100;
        probe.m_sourceRes = "OTHER";
        EXPECT_EQ(m_list.Remove(&probe, m_sprite, 1), 0) << timing;
        if (!ignored) {
            EXPECT_EQ(m_list.Remove(&probe, m_sprite, 0), 1) << timing;
        }
        EXPECT_TRUE(m_list.IsEmpty()) << timing;
        Take();
    }
}

TEST_F(EffectListRemoval, AllOfASchoolUpToAPowerSparingTheLastingOnes) {
    School("weak", 2, 3);
    School("strong", 2, 4);
    School("lasting", 2, 1, "SPELL", CGameEffect::EFFECTTYPE_MORETHANPERMANENT);
    School("other school", 3, 1);
    CLoggingEffect* weapon = School("weapon", 2, 2);
    weapon->m_opcode = 112;
    int removedAny = -1;
    // With a power limit of 3, "weak" at exactly 3 goes and "strong" at 4 stays. The timing spares
    // "lasting" although its power is 1.
    EXPECT_EQ(m_list.RemoveAllOfSchool(m_sprite, 2, nullptr, 3, removedAny), 1);
    EXPECT_EQ(removedAny, 1);
    EXPECT_EQ(Take(), (Log{"remove weak", "remove weapon"}));
    // The second call finds no match and must overwrite the 1 left in removedAny.
    EXPECT_EQ(m_list.RemoveAllOfSchool(m_sprite, 2, nullptr, 3, removedAny), 0);
    EXPECT_EQ(removedAny, 0);
    EXPECT_EQ(m_list.GetCount(), 3);
}

TEST_F(EffectListRemoval, OneOfASchoolTakesEveryEffectOfTheStrongestSpell) {
    School("three a", 2, 3, "THREE");
    School("five a", 2, 5, "FIVE");
    School("five zero", 2, 0, "FIVE");
    School("five lasting", 2, 5, "FIVE", CGameEffect::EFFECTTYPE_MORETHANPERMANENT);
    School("three b", 2, 3, "THREE");
    School("seven", 2, 7, "SEVEN");
    int removedAny = -1;
    // The highest power within the limit of 5 is that of "five a", which selects the source FIVE.
    // Its other effects then go whatever their power or timing, so the lasting one is not spared
    // here as it is by RemoveAllOfSchool. The return value is not the removal flag: it is 0
    // although three effects went.
    EXPECT_EQ(m_list.RemoveOneOfSchool(m_sprite, 2, nullptr, 5, removedAny), 0);
    EXPECT_EQ(removedAny, 1);
    EXPECT_EQ(Take(), (Log{"remove five a", "remove five zero", "remove five lasting"}));
    // Without a candidate of positive power nothing goes.
    CGameEffectList quiet;
    quiet.AddTail(new CLoggingEffect("zero", m_log));
    EXPECT_EQ(quiet.RemoveOneOfSchool(m_sprite, 0, nullptr, 9, removedAny), 0);
    EXPECT_EQ(removedAny, 0);
    EXPECT_EQ(quiet.GetCount(), 1);
}

TEST_F(EffectListRemoval, ADispelWeighsTheCasterLevelAgainstItsOwnWithTheRoll) {
    struct Case {
        int casterLevel;
        unsigned char dispelLevel;
        int lowestRemoving; // 256: none from 0 to 255
    };
    // Equal levels need a roll of at least 51. A caster five levels above the dispel raises that
    // to 100, and one five levels below lowers it to 26, so the same distance counts 49 upwards
    // but 25 downwards.
    for (const Case c : {Case{10, 5, 100}, Case{5, 10, 26}, Case{5, 5, 51}}) {
        // The counter is an int because an unsigned char could never reach 256 to end the loop.
        for (int roll = 0; roll < 256; ++roll) {
            // Each roll gets its own list, as a successful one empties it.
            CGameEffectList list;
            auto* entry = new CLoggingEffect("e", m_log);
            entry->m_casterLevel = c.casterLevel;
            list.AddTail(entry);
            list.RemoveAllEffects(m_sprite, nullptr, 0, 1, static_cast<unsigned char>(roll), c.dispelLevel);
            EXPECT_EQ(list.IsEmpty(), roll >= c.lowestRemoving) << c.casterLevel << " " << roll;
            Take();
        }
    }
    // Only dispellable ones with onlyDispellable, and never with a roll of 0.
    Add("fixed");
    Add("dispellable")->m_flags = 1;
    m_list.RemoveAllEffects(m_sprite, nullptr, 1, 1, 0, 20);
    EXPECT_EQ(Take(), Log{});
    // With the fourth argument 0 the levels are not weighed, so even roll 0 at level 0 removes the
    // dispellable effect. "fixed" stays because the third argument is still 1.
    m_list.RemoveAllEffects(m_sprite, nullptr, 1, 0, 0, 0);
    EXPECT_EQ(Take(), Log{"remove dispellable"});
}

TEST_F(EffectListRemoval, TheImportFormKeepsTheLastingEffectsAndItsOwnLevelRule) {
    Add("lasting", 0, CGameEffect::EFFECTTYPE_MORETHANPERMANENT);
    CLoggingEffect* high = Add("high");
    high->m_casterLevel = 10;
    Add("plain");
    // This form counts five points a level in both directions around 50: 50 + 5 * 5 = 75 for
    // "high" and 50 - 5 * 5 = 25 for "plain". The roll of 70 lies between them.
    m_list.RemoveAllEffectsIgnoreMoreThenPermanent(m_sprite, nullptr, 0, 1, 70, 5);
    // 10 against 5 needs more than 75; 0 against 5 more than 25.
    EXPECT_EQ(Take(), Log{"remove plain"});
    // Without the level check "high" goes too, but "lasting" survives both calls by its timing
    // alone.
    m_list.RemoveAllEffectsIgnoreMoreThenPermanent(m_sprite, nullptr, 0, 0, 0, 0);
    EXPECT_EQ(Take(), Log{"remove high"});
    EXPECT_EQ(m_list.GetCount(), 1);
}

TEST_F(EffectListRemoval, AllOfATypeTakesEffectFileWrappersHoldingIt) {
    InstallEffect("POISON", EffectFile(CEffectRecordWriter().Version("EFF V2.0").Opcode(25).Param2(3)));
    InstallEffect("HEAL", EffectFile(CEffectRecordWriter().Version("EFF V2.0").Opcode(17)));
    // The file is cut to 100 bytes, so its wrapper must not match although the record was written
    // with the wanted opcode 25.
    InstallEffect("SHORT", EffectFile(CEffectRecordWriter().Version("EFF V2.0").Opcode(25), 100));
    Add("poison", 25)->m_param2 = 3;
    Add("lasting poison", 25, CGameEffect::EFFECTTYPE_MORETHANPERMANENT);
    Add("wrapped poison", 177)->m_resource = "POISON";
    Add("wrapped heal", 177)->m_resource = "HEAL";
    Add("short file", 177)->m_resource = "SHORT";
    Add("missing file", 177)->m_resource = "NOWHERE";
    // The wrappers have opcode 177 themselves and match by the opcode in their file. The -1 leaves
    // the second parameter open, and the closing 1 spares the lasting poison, which the next call
    // with 0 takes.
    m_list.RemoveAllOfType(m_sprite, 25, nullptr, -1, CResRef(), 1);
    EXPECT_EQ(Take(), (Log{"remove poison", "remove wrapped poison"}));
    EXPECT_EQ(m_list.GetCount(), 4);
    m_list.RemoveAllOfType(m_sprite, 25, nullptr, -1, CResRef(), 0);
    EXPECT_EQ(Take(), Log{"remove lasting poison"});
    Add("wrapped again", 177)->m_resource = "POISON";
    // The 3 is stored in POISON.eff and not set on the wrapper, so the second parameter is also
    // compared with the carried effect: 4 finds nothing, 3 finds it.
    EXPECT_EQ(m_list.RemoveOneOfType(m_sprite, 25, nullptr, 4, CResRef()), 0);
    EXPECT_EQ(m_list.RemoveOneOfType(m_sprite, 25, nullptr, 3, CResRef()), 1);
    EXPECT_EQ(Take(), Log{"remove wrapped again"});
    EXPECT_EQ(m_list.GetCount(), 3);
}

// A maximum-hit-point bonus of 10 taken off a creature at 50 of 20 leaves it at 40; undone
// twice it would fall to 30. Both file carriers undo what they carry once.
TEST_F(EffectListRemoval, ACarriedEffectIsUndoneOnceWhenItsCarrierGoes) {
    InstallEffect("MAXHP", EffectFile(CEffectRecordWriter().Version("EFF V2.0").Opcode(18).Param1(10)));
    for (const int32_t carrier : {177, 283}) {
        CGameEffect record;
        record.m_opcode = carrier;
        record.m_timing = CGameEffect::EFFECTTYPE_TIME;
        record.m_resource = "MAXHP";
        // Decoded into the real effect classes instead of logging ones, because the undoing of the
        // carried effect is what is measured.
        m_list.AddTail(CGameEffect::DecodeEffectFromBase(&record));
        // Set anew for each carrier, since the removal changes the hit points.
        m_sprite->m_baseStats.m_hitPoints = 50;
        m_sprite->m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_MAXHITPOINTS, 20);
        // Carrier 177 is found through the carried opcode 18, carrier 283 by its own opcode.
        const int removed = carrier == 177 ? m_list.RemoveAllOfType(m_sprite, 18, nullptr, -1, CResRef(), 0)
                                           : m_list.RemoveAllOfType(m_sprite, 283, nullptr, -1, CResRef(), 0);
        EXPECT_EQ(removed, 1) << carrier;
        EXPECT_EQ(m_sprite->m_baseStats.m_hitPoints, 40) << carrier;
        EXPECT_EQ(m_list.GetCount(), 0) << carrier;
    }
}

TEST_F(EffectListRemoval, TheCallingEffectIsNeverTouchedAndTheWalkGoesOnAfterIt) {
    CLoggingEffect* cure = Add("cure", 25);
    Add("poison", 25);
    CLoggingEffect* other = Add("other", 9);
    // m_posCurrent is read when the effect runs and is then its own position in the walk. Passing
    // it spares the effect; without it the cure, itself opcode 25, would match and be removed
    // while its code is still running.
    cure->m_work = [this](CGameSprite* creature) {
        m_list.RemoveAllOfType(creature, 25, m_list.m_posCurrent, -1, CResRef(), 0);
    };
    // Here the removal reaches backwards, to an entry the walk has already passed, while the cure
    // removes the one directly ahead.
    other->m_work = [this](CGameSprite* creature) {
        int any = 0;
        m_list.RemoveAllOfSchool(creature, 0, m_list.m_posCurrent, 9, any);
    };
    // "poison" is gone before its turn, so it is logged as removed but never as applied.
    EXPECT_EQ(m_list.HandleList(m_sprite), 1);
    // The cure takes the poison; the school removal spares "other" itself and takes the cure.
    EXPECT_EQ(Take(), (Log{"cure", "remove poison", "other", "remove cure"}));
    ASSERT_EQ(m_list.GetCount(), 1);
    EXPECT_EQ(m_list.GetHead(), other);
}

} // namespace
