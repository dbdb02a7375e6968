/*
 * Follows an effect from its source to the creature that receives it. The first tests call
 * CheckAdd with stored rolls and read what the target's protections put on its bounce list, then
 * let the list's Process show, wear down and send back what was queued. CheckSave is tested
 * against the same kind of rolls. The last groups fire whole spells through FireSpell and look at
 * the work done on adding: triggers, music, text and sound. Most tests share one target and one
 * caster, and state on them carries over until it is cleared.
 */
#include "MessageLogTest.h"
#include "SpellWriter.h"
#include "SpriteWorldTest.h"
#include "TestTree.h"
#include "TlkWriter.h"
#include "creature/citem.h"
#include "effect/cgameeffect.h"
#include "fx/cprojectile.h"
#include "net/ckorvanmessage.h"
#include "net/cmessagecreature.h"
#include "net/cmessagetext.h"

#include <gtest/gtest.h>

#include <cstring>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr uint32_t NO_TEXT = 0xFFFFFFFF;
constexpr uint32_t PROTECTED = 15728770;
// Power, school, secondary type and projectile all have different values, so a protection that
// looked at the wrong field of the effect would not find its key.
constexpr int32_t POWER = 3;
constexpr int32_t SCHOOL = 2;
constexpr int32_t SECONDARY = 5;
constexpr int32_t PROJECTILE = 7;
constexpr const char* SPELL = "SPWI304";

// The seven rolls a creature keeps, passed to CheckAdd as the creature's add does.
struct CRolls {
    // The defaults stay out of the way: a probability of 0 is inside a window that starts at 0,
    // and a resistance roll of 99 is above the 50 used here. The rolls are passed on by reference
    // and can be marked during a check, so effects of one delivery must share one object and
    // separate deliveries need a new one.
    uint8_t death = 1, wands = 1, polymorph = 1, breath = 1, spell = 1, resist = 99, probability = 0;
};

// What a protection queued: the entry's fields, or nothing queued at all.
struct CQueued {
    int32_t amount;
    uint32_t opcode;
    int32_t absorbed;
    uint32_t text;
    int32_t feedbackOnly;
    int32_t rememorize;
    // Memberwise equality lets a whole queue be compared with a vector of expected entries, and
    // lets the table be tested against SILENT.
    bool operator==(const CQueued&) const = default;
};

// Used by the test library to print both sides when two queues differ.
std::ostream& operator<<(std::ostream& out, const CQueued& q) {
    return out << "(" << q.amount << ", " << q.opcode << ", " << q.absorbed << ", " << q.text << ", " << q.feedbackOnly
               << ", " << q.rememorize << ")";
}

class AddingEffects : public CSpriteWorldTest {
  protected:
    void SetUp() override {
        CSpriteWorldTest::SetUp();
        StartMessageLog(*m_game);
        m_target = Creature(CPoint(10, 10));
        m_caster = Creature(CPoint(20, 10));
        // The tests replace m_derivedStats directly and fill it through Stats(), so both have to
        // mean the same statistics. The flag marks them as ready before any check runs.
        m_target->m_derivedStatsReady = 1;
        DropMessages();
    }

    // A spell's effect from the caster: opcode 9 (a class that copies itself), permanent, power 3,
    // school 2, secondary type 5, projectile 7, from the spell SPWI304.
    CGameEffect* FromCaster(int32_t opcode = 9) const {
        // The record is a local of the base class. Decoding it creates the object of the class
        // that belongs to the opcode, which the caller has to delete unless it hands it to a list.
        // The source is set on the decoded object, so a test can replace it by the target or by a
        // handle nobody has.
        CGameEffect record;
        record.m_opcode = opcode;
        record.m_timing = CGameEffect::EFFECTTYPE_PERMANENT;
        record.m_power = POWER;
        record.m_school = SCHOOL;
        record.m_secondaryType = SECONDARY;
        record.m_projectile = PROJECTILE;
        record.m_sourceType = 1;
        record.m_sourceRes = SPELL;
        CGameEffect* effect = CGameEffect::DecodeEffectFromBase(&record);
        effect->m_sourceId = m_caster->m_id;
        return effect;
    }
    // The result is 1 when the effect is accepted and 0 when it is refused. The effect stays the
    // caller's in both cases, and the tests delete it after the check.
    int Check(CGameEffect* effect, CRolls& rolls) const {
        return effect->CheckAdd(m_target, rolls.death, rolls.wands, rolls.polymorph, rolls.breath, rolls.spell,
                                rolls.resist, rolls.probability);
    }
    // Starts from new rolls each time, so no mark left by an earlier check has an influence.
    int Check(CGameEffect* effect) const {
        CRolls rolls;
        return Check(effect, rolls);
    }
    std::vector<CQueued> Queue() const {
        std::vector<CQueued> queued;
        for (const CBounceEntry& entry : m_target->m_bounceList.Entries())
            queued.push_back({entry.m_amount, entry.m_counterOpcode, entry.m_absorbed, entry.m_string,
                              entry.m_feedbackOnly, entry.m_rememorize});
        return queued;
    }
    CDerivedStats& Stats() const { return m_target->GetActiveStats(); }

    CGameSprite* m_target = nullptr;
    CGameSprite* m_caster = nullptr;
};

TEST_F(AddingEffects, TheProbabilityWindowIsInclusiveAtBothEnds) {
    struct Case {
        uint16_t upper;
        uint16_t lower;
        int first; // the accepted rolls, first..last; first above last: none
        int last;
    };
    // A roll is accepted when it lies between lower and upper, both included. 49/0 takes 0 to 49
    // and 99/50 takes 50 to 99. 20/30 has its bounds reversed and takes nothing. An upper bound of
    // 100 is beyond the highest roll of 99 and so takes every roll.
    for (const Case& c : {Case{100, 0, 0, 99}, Case{49, 0, 0, 49}, Case{99, 50, 50, 99}, Case{20, 30, 1, 0}}) {
        for (int roll = 0; roll < 100; ++roll) {
            CGameEffect* effect = FromCaster();
            effect->m_probabilityUpper = c.upper;
            effect->m_probabilityLower = c.lower;
            CRolls rolls;
            rolls.probability = static_cast<uint8_t>(roll);
            EXPECT_EQ(Check(effect, rolls), roll >= c.first && roll <= c.last ? 1 : 0)
                << c.upper << "/" << c.lower << " roll " << roll;
            delete effect;
        }
    }
    // Missing the probability window is not a protection at work, so none of the refused rolls may
    // queue an entry.
    EXPECT_TRUE(m_target->m_bounceList.IsEmpty());
}

// Each protection of the creature's statistics, filled for the effect's own key.
struct CProtection {
    const char* name;
    // Called after the effect has been altered for the way of delivery, so the protection is set
    // for the key the effect really has in that case.
    std::function<void(CDerivedStats&, const CGameEffect&)> fill;
    CQueued queued; // amount 0 and opcode 0 with text 0: refused silently
    // Which ways of delivery it stops: from another creature, a friendly self-cast, a hostile
    // self-cast, secondary type 4 and flag bit 2.
    bool other, selfFriendly, selfHostile, secondaryFour, flagFour;
};

// A bounce that does not wear down asks for no counter opcode and has an amount of -1. The
// decrementing ones carry the effect's power and the opcode whose uses are to be reduced.
constexpr CQueued BOUNCE{-1, 0, 0, NO_TEXT, 0, 0};
// A marker for the comparison only: a protection with this value must leave the queue empty
// although it refuses the effect.
constexpr CQueued SILENT{0, 0, 0, 0, 0, 0};

const std::vector<CProtection>& Protections() {
    // Every protection stops an effect from another creature; the other four columns differ. Flag
    // bit 2 gets an effect past the level bounce, the decrementing level bounce, the spell trap
    // and the decrementing level immunity. The plain level immunity still stops it, and also stops
    // hostile self-casts but not friendly ones. The decrementing secondary-type, the spell and the
    // effect immunity stop all five ways.
    static const std::vector<CProtection> protections = {
        {"projectile bounce",
         [](CDerivedStats& s, const CGameEffect& e) { s.m_cBounceProjectile.AddTail(e.m_projectile); }, BOUNCE, true,
         false, false, false, true},
        {"effect bounce",
         [](CDerivedStats& s, const CGameEffect& e) {
             // The list takes the pointer, so a separate object is made and the effect under test
             // is not put on the list itself.
             CGameEffect* entry = CGameEffect::DecodeEffectFromBase(&e);
             entry->m_param1 = 77; // matched by opcode, not by equality
             entry->m_matchOpcodeOnly = 1;
             s.m_cBounceEffect.AddTail(entry);
         },
         BOUNCE, true, false, false, false, true},
        {"level bounce", [](CDerivedStats& s, const CGameEffect&) { s.m_cBounceSpellLevel.m_levels[POWER] = 1; },
         BOUNCE, true, false, false, false, false},
        {"decrementing level bounce",
         [](CDerivedStats& s, const CGameEffect&) { s.m_cBounceSpellLevelDecrementing.m_levels[POWER].m_active = 1; },
         CQueued{POWER, 200, 0, NO_TEXT, 0, 0}, true, false, false, false, false},
        {"school bounce", [](CDerivedStats& s, const CGameEffect& e) { s.m_cBounceSchool.AddTail(e.m_school); }, BOUNCE,
         true, false, false, false, true},
        {"secondary-type bounce",
         [](CDerivedStats& s, const CGameEffect& e) { s.m_cBounceSecondaryType.AddTail(e.m_secondaryType); }, BOUNCE,
         true, false, false, false, true},
        {"spell bounce",
         [](CDerivedStats& s, const CGameEffect&) {
             s.m_cBounceSpell.AddTail({SPELL, -1, 0});
         },
         BOUNCE, true, false, false, false, true},
        {"decrementing school bounce",
         [](CDerivedStats& s, const CGameEffect& e) {
             // Two uses are left, fewer than the effect's power of 3. The effect is stopped all
             // the same, and the queued amount is the full power and not what remains.
             s.m_cBounceSchoolDecrementing.AddTail({e.m_school, 2});
         },
         CQueued{POWER, 227, 0, NO_TEXT, 0, 0}, true, false, false, false, true},
        {"decrementing secondary-type bounce",
         [](CDerivedStats& s, const CGameEffect& e) {
             s.m_cBounceSecondaryTypeDecrementing.AddTail({e.m_secondaryType, 2});
         },
         CQueued{POWER, 228, 0, NO_TEXT, 0, 0}, true, false, false, false, true},
        {"spell trap",
         [](CDerivedStats& s, const CGameEffect&) { s.m_cSpellTrapLevelDecrementing.m_levels[POWER].m_active = 1; },
         CQueued{POWER, 259, 1, NO_TEXT, 0, 1}, true, false, false, false, false},
        {"decrementing level immunity",
         [](CDerivedStats& s, const CGameEffect&) {
             s.m_cImmunitiesSpellLevelDecrementing.m_levels[POWER].m_active = 1;
         },
         CQueued{POWER, 201, 1, PROTECTED, 0, 0}, true, false, false, false, false},
        {"school immunity", [](CDerivedStats& s, const CGameEffect& e) { s.m_cImmunitiesSchool.AddTail(e.m_school); },
         CQueued{POWER, 204, 1, PROTECTED, 1, 0}, true, false, false, false, true},
        {"secondary-type immunity",
         [](CDerivedStats& s, const CGameEffect& e) { s.m_cImmunitiesSecondaryType.AddTail(e.m_secondaryType); },
         CQueued{POWER, 205, 1, PROTECTED, 1, 0}, true, false, false, false, true},
        {"decrementing school immunity",
         [](CDerivedStats& s, const CGameEffect& e) {
             s.m_cImmunitiesSchoolDecrementing.AddTail({e.m_school, 2});
         },
         CQueued{POWER, 223, 1, PROTECTED, 0, 0}, true, false, false, false, true},
        {"decrementing secondary-type immunity",
         [](CDerivedStats& s, const CGameEffect& e) {
             s.m_cImmunitiesSecondaryTypeDecrementing.AddTail({e.m_secondaryType, 2});
         },
         CQueued{POWER, 226, 1, PROTECTED, 0, 0}, true, true, true, true, true},
        {"level immunity", [](CDerivedStats& s, const CGameEffect&) { s.m_cImmunitiesSpellLevel.m_levels[POWER] = 1; },
         CQueued{POWER, 201, 1, PROTECTED, 1, 0}, true, false, true, true, true},
        {"spell immunity",
         [](CDerivedStats& s, const CGameEffect&) {
             // The three values are the source's name, the text to show and whether the entry
             // covers every kind of source. A text of -1 is what comes out as NO_TEXT in the
             // queued entry.
             s.m_cImmunitiesSpell.AddTail({SPELL, -1, 0});
         },
         CQueued{POWER, 206, 0, NO_TEXT, 1, 0}, true, true, true, true, true},
        {"effect immunity",
         [](CDerivedStats& s, const CGameEffect& e) {
             // An equal effect is on the list, no match flag needed.
             CGameEffect* entry = CGameEffect::DecodeEffectFromBase(&e);
             // Set separately, as in FromCaster. In the self-cast cases this is the target's own
             // handle, and the entry has to equal the effect there too.
             entry->m_sourceId = e.m_sourceId;
             s.m_cImmunitiesEffect.AddTail(entry);
         },
         SILENT, true, true, true, true, true},
    };
    return protections;
}

TEST_F(AddingEffects, EachProtectionStopsTheDeliveriesItCoversAndQueuesWhatItAsks) {
    enum Way { OTHER, SELF_FRIENDLY, SELF_HOSTILE, SECONDARY_FOUR, FLAG_FOUR };
    for (const CProtection& protection : Protections()) {
        for (Way way : {OTHER, SELF_FRIENDLY, SELF_HOSTILE, SECONDARY_FOUR, FLAG_FOUR}) {
            CGameEffect* effect = FromCaster();
            // These changes are made before the protection is filled. With secondary type 4, for
            // example, the secondary-type bounce is set for 4 as well, so an effect that gets
            // through does so because of the exemption and not because the key failed to match.
            if (way == SELF_FRIENDLY || way == SELF_HOSTILE) effect->m_sourceId = m_target->m_id;
            if (way == SELF_HOSTILE) effect->m_sourceFlags = 0x400;
            if (way == SECONDARY_FOUR) effect->m_secondaryType = 4;
            if (way == FLAG_FOUR) effect->m_flags = 0x4;
            // The statistics and the queue start afresh for each pair. A leftover entry could take
            // in the new effect or suppress an entry with the same text, and the expected queue of
            // one would no longer say anything about this protection.
            m_target->m_derivedStats = CDerivedStats();
            m_target->m_derivedStatsReady = 1;
            m_target->m_bounceList.ClearAll();
            protection.fill(Stats(), *effect);
            const bool stops[] = {protection.other, protection.selfFriendly, protection.selfHostile,
                                  protection.secondaryFour, protection.flagFour};
            const std::string label = std::string(protection.name) + " way " + std::to_string(way);
            EXPECT_EQ(Check(effect), stops[way] ? 0 : 1) << label;
            const std::vector<CQueued> queued = Queue();
            // An effect that gets through must not have queued anything either, so the empty queue
            // is checked for both outcomes.
            if (!stops[way] || protection.queued == SILENT)
                EXPECT_TRUE(queued.empty()) << label;
            else
                EXPECT_EQ(queued, std::vector<CQueued>{protection.queued}) << label;
            delete effect;
        }
    }
}

// The table level is the power modulo 256: 256 becomes 0 and 259 becomes 3, and both are stopped
// by that level. 10 and 255 stay beyond the last level, 9, and pass even though a level is filled.
// They must not be used as an index into the tables.
TEST_F(AddingEffects, TheLevelTablesReadTheLowByteOfThePower) {
    struct Case {
        int32_t power;
        int level; // the table level filled
        bool stopped;
    };
    for (const Case& c :
         {Case{256, 0, true}, Case{259, 3, true}, Case{10, 0, false}, Case{255, 9, false}, Case{9, 9, true}}) {
        m_target->m_derivedStats = CDerivedStats();
        m_target->m_bounceList.ClearAll();
        // Every level table is set for the level; none of them may see powers 10 to 255.
        Stats().m_cBounceSpellLevel.m_levels[c.level] = 1;
        Stats().m_cImmunitiesSpellLevel.m_levels[c.level] = 1;
        Stats().m_cSpellTrapLevelDecrementing.m_levels[c.level].m_active = 1;
        CGameEffect* effect = FromCaster();
        effect->m_power = c.power;
        EXPECT_EQ(Check(effect), c.stopped ? 0 : 1) << c.power;
        delete effect;
    }
}

// Unlike the other bounces, this one needs the caster at the time of the check, because the copy
// takes over the caster's handle and position.
TEST_F(AddingEffects, ADecrementingLevelBounceReturnsTheCopyAsTheCastersOwnAndNeedsTheCaster) {
    Stats().m_cBounceSpellLevelDecrementing.m_levels[POWER].m_active = 1;
    CGameEffect* effect = FromCaster();
    EXPECT_EQ(Check(effect), 0);
    ASSERT_EQ(m_target->m_bounceList.Entries().size(), 1u);
    const CProjectile* projectile = m_target->m_bounceList.Entries()[0].m_projectile;
    ASSERT_NE(projectile, nullptr);
    // One effect was refused, so the projectile made for the way back holds one copy. The effect
    // passed to the check is not moved into it and is deleted separately.
    ASSERT_EQ(projectile->m_effectList.GetCount(), 1);
    const CGameEffect* copy = projectile->m_effectList.GetHead();
    EXPECT_EQ(copy->m_sourceId, m_caster->m_id);
    EXPECT_EQ(copy->m_sourcePoint, m_caster->m_pos);
    delete effect;

    // The caster gone: refused, nothing queued.
    m_target->m_bounceList.ClearAll();
    effect = FromCaster();
    effect->m_sourceId = 123456;
    // The result is still 0. Without a caster the bounce has nowhere to go, but that does not let
    // the effect through.
    EXPECT_EQ(Check(effect), 0);
    EXPECT_TRUE(m_target->m_bounceList.IsEmpty());
    delete effect;
}

TEST_F(AddingEffects, OneSpellsRefusedEffectsShareAProjectileAndASecondTextIsDropped) {
    Stats().m_cBounceSchool.AddTail(SCHOOL);
    // Same source, spell and projectile, so the second and third refusal add their copy to the
    // projectile of the first entry: one entry with three effects.
    for (int i = 0; i < 3; ++i) {
        CGameEffect* effect = FromCaster();
        EXPECT_EQ(Check(effect), 0);
        delete effect;
    }
    ASSERT_EQ(m_target->m_bounceList.Entries().size(), 1u);
    EXPECT_EQ(m_target->m_bounceList.Entries()[0].m_projectile->m_effectList.GetCount(), 3);
    // Another caster's bounce would carry the same text (none): it is not queued.
    CGameSprite* other = Creature(CPoint(30, 10));
    CGameEffect* effect = FromCaster();
    // A different source cannot join the first projectile and would need an entry of its own. Its
    // text is NO_TEXT like that of the entry already waiting, so it is dropped, while the effect
    // itself is still refused.
    effect->m_sourceId = other->m_id;
    EXPECT_EQ(Check(effect), 0);
    EXPECT_EQ(m_target->m_bounceList.Entries().size(), 1u);
    delete effect;
    // Two school immunities in one update show their text once.
    m_target->m_bounceList.ClearAll();
    Stats() = CDerivedStats();
    Stats().m_cImmunitiesSchool.AddTail(SCHOOL);
    Stats().m_cImmunitiesSchool.AddTail(SCHOOL + 1);
    for (int32_t school : {SCHOOL, SCHOOL + 1}) {
        effect = FromCaster();
        effect->m_school = school;
        // The projectiles are 9 and 10, which rules out joining as the reason for the single
        // entry. The text alone decides: the second immunity carries the same one as the first.
        effect->m_projectile = PROJECTILE + school; // not joining the first projectile
        EXPECT_EQ(Check(effect), 0);
        delete effect;
    }
    EXPECT_EQ(Queue(), (std::vector<CQueued>{{POWER, 204, 1, PROTECTED, 1, 0}}));
}

// An effect that counts its add-time work.
class CCountingEffect : public CGameEffect {
  public:
    CCountingEffect() { m_opcode = 9; }
    // A copy starts with its count at 0, so work done by copies does not show in the original's
    // m_added.
    CGameEffect* Copy() override { return new CCountingEffect(); }
    void OnAddSpecific(CGameSprite*) override { ++m_added; }
    int UsesDice() const override { return m_dice; }
    int m_added = 0;
    int m_dice = 0;
};

// The creature has level 6. A maximum of 5 and a minimum of 7 refuse it, 6 passes as either, and a
// bound of 0 does not limit anything. With dice the bounds 5 and 7 are both passed over. The
// minimum counts with its low 16 bits, so 0x10000 is stored back as 0 and passes. A refused effect
// must not have done its add-time work.
TEST_F(AddingEffects, LevelBoundsStopOnlyClassesWithoutDice) {
    Stats().m_statBlock.m_level1 = 6;
    struct Case {
        int32_t maxLevel;
        int32_t minLevel;
        int dice;
        int accepted;
    };
    for (const Case& c : {Case{5, 0, 0, 0}, Case{6, 0, 0, 1}, Case{0, 0, 0, 1}, Case{0, 7, 0, 0}, Case{0, 6, 0, 1},
                          Case{5, 7, 1, 1}, Case{0, 0x10000, 0, 1}}) {
        // The effect lives on the stack, which works because the check leaves ownership with the
        // caller.
        CCountingEffect effect;
        effect.m_timing = CGameEffect::EFFECTTYPE_PERMANENT;
        effect.m_maxLevel = c.maxLevel;
        effect.m_minLevel = c.minLevel;
        effect.m_dice = c.dice;
        EXPECT_EQ(Check(&effect), c.accepted) << c.maxLevel << "/" << c.minLevel << "/" << c.dice;
        EXPECT_EQ(effect.m_added, c.accepted);
        if (c.minLevel > 0xFFFF) {
            EXPECT_EQ(effect.m_minLevel, 0);
        }
    }
}

TEST_F(AddingEffects, OnlyUndelayedTimingsDoTheirAddTimeWorkWhenAdded) {
    // Every timing is accepted. What differs is whether the class's own work runs during the
    // check: 0, 1, 2, 9, 10 and 4096 run it, while 3 to 8 leave m_added at 0.
    for (uint32_t timing : {0u, 1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u, 9u, 10u, 4096u}) {
        CCountingEffect effect;
        effect.m_timing = timing;
        EXPECT_EQ(Check(&effect), 1);
        const bool now = timing <= 2 || timing == 9 || timing == 10 || timing == 4096;
        EXPECT_EQ(effect.m_added, now ? 1 : 0) << timing;
    }
}

// The spell immunity's text, named through the "RESOURCE" token.
class SpellImmunityTexts : public AddingEffects {
  protected:
    void SetUp() override {
        AddingEffects::SetUp();
        CTlkWriter tlk;
        tlk.AddText("");
        m_ringUnknown = tlk.AddText("Ring");
        m_ringKnown = tlk.AddText("Ring of Fire Resistance");
        m_spellName = tlk.AddText("Fireball");
        const auto path = m_tree.WriteFile("install/dialog.tlk", tlk.Build());
        // The lookup of names depends on this table, so a failure ends the setup here and is not
        // left to show up as wrong tokens later.
        ASSERT_TRUE(m_app->m_cTlkTable.AddTlkFile(0, CString(path.c_str())));
        CItemFile ring;
        ring.unidentifiedName = m_ringUnknown;
        ring.identifiedName = m_ringKnown;
        ring.lore = 10; // an item of no lore is known at once
        ServeItemFile("RING01", ring);
        CSpellFile fireball;
        fireball.name = m_spellName;
        fireball.abilities = {CSpellAbility{}};
        ServeSpellFile(SPELL, fireball);
    }
    static void ServeItemFile(const char* name, const CItemFile& file) {
        // The view handed to Serve points into this local vector and is valid until the function
        // returns.
        const std::vector<unsigned char> bytes = WriteItem(file);
        Serve(name, ITEM_RESOURCE_TYPE, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }
    static void ServeSpellFile(const char* name, const CSpellFile& file) {
        const std::vector<unsigned char> bytes = WriteSpell(file);
        Serve(name, 1006, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }
    // "(unset)" separates a token that was never written from one that was written with an empty
    // text.
    static std::string Token() {
        CString value;
        if (!g_pKorvanQuorin->m_cTlkTable.m_tokens.Lookup("RESOURCE", value)) return "(unset)";
        return std::string(static_cast<const char*>(value));
    }

    CTestTree m_tree;
    uint32_t m_ringUnknown = 0;
    uint32_t m_ringKnown = 0;
    uint32_t m_spellName = 0;
};

TEST_F(SpellImmunityTexts, TheTextNamesTheItemOrSpellOrFallsBackAndStaysRewritten) {
    struct Case {
        const char* label;
        int32_t text;
        int32_t sourceType;
        const char* source;
        uint32_t flags;
        bool sourceAlive;
        uint32_t shown;
        std::string token;
    };
    // An identified item gives its identified name, an unidentified one the other. The
    // eight-letter SPWI304B is not served, yet it gets the name of SPWI304, its first seven
    // letters. When no name is found, text 15728756 becomes 15728755 and 15728768 becomes none.
    // Text 500 is not one of the two that carry a name, so it becomes none even though the spell
    // has one.
    const std::vector<Case> cases = {
        {"identified item", 15728756, 2, "RING01", 0x80000000, true, 15728756, "Ring of Fire Resistance"},
        {"unidentified item", 15728768, 2, "RING01", 0, true, 15728768, "Ring"},
        {"spell", 15728756, 1, SPELL, 0, true, 15728756, "Fireball"},
        {"spell of eight letters", 15728756, 1, "SPWI304B", 0, true, 15728756, "Fireball"},
        {"nameless, source gone", 15728756, 1, "SPWI999", 0, false, 15728755, "(unset)"},
        {"nameless other text", 15728768, 1, "SPWI999", 0, false, NO_TEXT, "(unset)"},
        {"any other text", 500, 1, SPELL, 0, true, NO_TEXT, "(unset)"},
        {"empty source", 15728756, 1, "", 0, true, 15728755, "(unset)"},
    };
    for (const Case& c : cases) {
        // Removed for each case, as a name left from the one before would pass for a fresh one.
        g_pKorvanQuorin->m_cTlkTable.m_tokens.RemoveAll();
        m_target->m_derivedStats = CDerivedStats();
        m_target->m_bounceList.ClearAll();
        // Entries added by opcode 318 cover every source; the item cases need that.
        Stats().m_cImmunitiesSpell.AddTail({c.source, c.text, c.sourceType == 2 ? 1 : 0});
        CGameEffect* effect = FromCaster();
        effect->m_sourceType = c.sourceType;
        effect->m_sourceRes = c.source;
        effect->m_flags = c.flags;
        if (!c.sourceAlive) effect->m_sourceId = 999999;
        EXPECT_EQ(Check(effect), 0) << c.label;
        ASSERT_EQ(m_target->m_bounceList.Entries().size(), 1u) << c.label;
        EXPECT_EQ(m_target->m_bounceList.Entries()[0].m_string, c.shown) << c.label;
        // The replacement text is written back into the immunity entry itself, so the entry keeps
        // it for the effects that come later.
        EXPECT_EQ(static_cast<uint32_t>(Stats().m_cImmunitiesSpell.m_entries[0].m_strRef), c.shown) << c.label;
        EXPECT_EQ(Token(), c.token) << c.label;
        delete effect;
    }
    // An item's effect meets only the entries that cover every source.
    m_target->m_derivedStats = CDerivedStats();
    // The name matches, but the last value is 0 and the source is an item, so the effect is
    // accepted.
    Stats().m_cImmunitiesSpell.AddTail({"RING01", 15728756, 0});
    CGameEffect* effect = FromCaster();
    effect->m_sourceType = 2;
    effect->m_sourceRes = "RING01";
    EXPECT_EQ(Check(effect), 1);
    delete effect;
}

TEST_F(AddingEffects, ProcessingShowsWearsDownSendsBackAndGivesTheSlotBack) {
    // Two refusals of one update: a decrementing school bounce (sent back, its uses worn down)
    // and a decrementing school immunity (its text shown, its uses worn down, nothing sent).
    auto counter = [&](int32_t opcode, int32_t uses) {
        // Builds an effect whose first parameter holds the remaining uses, which is the number
        // Process has to reduce.
        CGameEffect record;
        record.m_opcode = opcode;
        record.m_param1 = uses;
        record.m_timing = CGameEffect::EFFECTTYPE_PERMANENT;
        return CGameEffect::DecodeEffectFromBase(&record);
    };
    // The uses differ from list to list and from opcode to opcode, so each result points to one
    // counter: 5, 4 and 6 become 2, 1 and 3 when reduced by the power of 3. The 7 of the spell
    // trap must stay until a trap entry is processed.
    m_target->m_timedEffects.AddTail(counter(227, 5));
    m_target->m_equippedEffects.AddTail(counter(227, 4));
    m_target->m_timedEffects.AddTail(counter(223, 6));
    m_target->m_timedEffects.AddTail(counter(259, 7));
    Stats().m_cBounceSchoolDecrementing.AddTail({SCHOOL, 5});
    CGameEffect* bounced = FromCaster();
    EXPECT_EQ(Check(bounced), 0);
    delete bounced;
    // Replacing the statistics removes the bounce, which would otherwise catch the second effect
    // too. The entry already queued survives, because the bounce list belongs to the creature and
    // not to its statistics.
    Stats() = CDerivedStats();
    Stats().m_cImmunitiesSchoolDecrementing.AddTail({SCHOOL, 6});
    CGameEffect* immune = FromCaster();
    // Another projectile number keeps this refusal from joining the first entry, so there are two
    // to process.
    immune->m_projectile = PROJECTILE + 1;
    EXPECT_EQ(Check(immune), 0);
    delete immune;
    ASSERT_EQ(m_target->m_bounceList.Entries().size(), 2u);
    // Cleared after the setup, so that the 1 found later can only have been set by Process.
    m_target->m_bEffectsChanged = 0;
    DropMessages();

    m_target->m_bounceList.Process(m_target);
    EXPECT_TRUE(m_target->m_bounceList.IsEmpty());
    // Worn down by the power on both lists; the spell trap's uses are left alone.
    EXPECT_EQ(m_target->m_timedEffects.GetTypeOnList(227, -1)->m_param1, 5 - POWER);
    EXPECT_EQ(m_target->m_equippedEffects.GetTypeOnList(227, -1)->m_param1, 4 - POWER);
    EXPECT_EQ(m_target->m_timedEffects.GetTypeOnList(223, -1)->m_param1, 6 - POWER);
    EXPECT_EQ(m_target->m_timedEffects.GetTypeOnList(259, -1)->m_param1, 7);
    EXPECT_EQ(m_target->m_bEffectsChanged, 1);
    // The bounced copy flies back to the caster as the target's own, here and to the others.
    ASSERT_EQ(Queued<CMessageFireProjectile>().size(), 1u);
    EXPECT_EQ(Queued<CMessageFireProjectile>()[0]->m_target, m_caster->m_id);
    // The message carries one more than the projectile number of the bounced effect, 8 for 7. The
    // immune effect had 8 of its own, but an immunity sends nothing.
    EXPECT_EQ(Queued<CMessageFireProjectile>()[0]->m_projectileNumber, PROJECTILE + 1);
    const std::vector<CMessageAddEffect*> delivered = Queued<CMessageAddEffect>();
    ASSERT_EQ(delivered.size(), 1u);
    EXPECT_EQ(delivered[0]->m_targetId, m_caster->m_id);
    // The copy now counts as coming from the target. That differs from the decrementing level
    // bounce, whose copy keeps the caster as its source.
    EXPECT_EQ(delivered[0]->m_effect->m_sourceId, m_target->m_id);
    EXPECT_EQ(delivered[0]->m_effect->m_school, SCHOOL);
    EXPECT_TRUE(MessageLogLines().empty()) << "the text has no string table here";

    // A spell trap: nothing goes back, the level is given back.
    Stats() = CDerivedStats();
    Stats().m_cSpellTrapLevelDecrementing.m_levels[POWER].m_active = 1;
    CGameEffect* trapped = FromCaster();
    EXPECT_EQ(Check(trapped), 0);
    delete trapped;
    // A spent wizard spell of the trap's level, which the level given back makes ready.
    auto* spent = new CCreatureFileMemorizedSpell{};
    std::memcpy(spent->m_spellId, "SPWI301", 7);
    // Level indices start at 0, so power 3 is index 2. The same shift is used for the slot count,
    // which lies behind the priest levels. The list holds the pointer, which is why the flag can
    // be read through it afterwards.
    m_target->m_memorizedSpells[CGameSprite::SpellLevelIndex(CGameSprite::BOOK_MAGE, POWER - 1)].AddTail(spent);
    m_target->m_derivedStats.m_memorization[CDerivedStats::MEMORIZATION_PRIEST_LEVELS + POWER - 1].m_count = 1;
    DropMessages();
    m_target->m_bounceList.Process(m_target);
    // The trap's counter goes from 7 to 4 by the power of 3. Nothing flies back, since a trap
    // absorbs the spell and pays out its level instead.
    EXPECT_EQ(m_target->m_timedEffects.GetTypeOnList(259, -1)->m_param1, 7 - POWER);
    EXPECT_TRUE(Queued<CMessageFireProjectile>().empty());
    EXPECT_EQ(spent->m_flags & CGameSprite::MEMORIZED_CASTABLE, CGameSprite::MEMORIZED_CASTABLE);
    EXPECT_EQ(m_target->m_timedEffects.GetTypeOnList(261, -1), nullptr) << "the level came back at once";
}

TEST_F(AddingEffects, AnEntryWhoseCasterLeftShowsNothingAndSendsNothing) {
    // A school bounce (sent back) and a school immunity (text only) of a caster no longer there.
    Stats().m_cBounceSchool.AddTail(SCHOOL);
    CGameEffect* effect = FromCaster();
    // A plain school bounce queues its entry without looking for the caster, unlike the
    // decrementing level bounce. That the caster is missing comes out when the entry is processed:
    // it is removed with no message and no line in the log.
    effect->m_sourceId = 999999;
    EXPECT_EQ(Check(effect), 0);
    delete effect;
    Stats() = CDerivedStats();
    Stats().m_cImmunitiesSchool.AddTail(SCHOOL);
    effect = FromCaster();
    effect->m_sourceId = 999999;
    effect->m_projectile = PROJECTILE + 1;
    EXPECT_EQ(Check(effect), 0);
    delete effect;
    ASSERT_EQ(m_target->m_bounceList.Entries().size(), 2u);
    DropMessages();
    m_target->m_bounceList.Process(m_target);
    EXPECT_TRUE(m_target->m_bounceList.IsEmpty());
    EXPECT_TRUE(Queued<CMessage>().empty());
    EXPECT_TRUE(MessageLogLines().empty());
}

} // namespace

namespace {

// The saving throw and magic resistance against the stored rolls.
class SavingThrows : public AddingEffects {
  protected:
    void SetUp() override {
        AddingEffects::SetUp();
        // Level 8 turns on the short text lines that the tests count. Each save starts at 20, so
        // the default rolls of 1 fail and a test has to lower the save it wants to be made.
        m_game->m_options.m_nEffectTextLevel = 8;
        for (short stat :
             {CDerivedStats::OFFSET_SAVEVSDEATH, CDerivedStats::OFFSET_SAVEVSWANDS, CDerivedStats::OFFSET_SAVEVSPOLY,
              CDerivedStats::OFFSET_SAVEVSBREATH, CDerivedStats::OFFSET_SAVEVSSPELL})
            Stats().SetAtOffset(stat, 20);
    }
    CGameEffect* Saving(int32_t saveType, uint32_t flags = 0) const {
        CGameEffect* effect = FromCaster();
        effect->m_saveType = saveType;
        effect->m_flags = flags;
        return effect;
    }
    // The result is 1 when the effect applies and 0 when it is saved against or resisted. The
    // rolls come by reference, because a told save is marked in them.
    int Save(CGameEffect* effect, CRolls& rolls) const {
        return effect->CheckSave(m_target, rolls.death, rolls.wands, rolls.polymorph, rolls.breath, rolls.spell,
                                 rolls.resist);
    }
    std::vector<int32_t> Lines() const {
        std::vector<int32_t> lines;
        for (const CMessageDisplayTextRef* line : Queued<CMessageDisplayTextRef>())
            lines.push_back(line->m_textRef);
        return lines;
    }
};

constexpr int32_t DEATH_TEXT = 15729943;
constexpr int32_t WANDS_TEXT = 15729947;
constexpr int32_t RESISTED_TEXT = 15729945;

TEST_F(SavingThrows, TheLowestNamedSaveCountsAndEqualitySaves) {
    struct Case {
        const char* label;
        int32_t saveType;
        int32_t death, wands; // statistics
        uint8_t deathRoll, wandsRoll;
        bool invisible;
        int applies;
        std::vector<int32_t> lines;
    };
    // Save type 12 names death (4) and wands (8), and the lower statistic is used. Wands at 12
    // beats death at 14, so a wands roll of 12 saves and 11 fails. With 13 against 13 death is
    // kept. Invisibility lowers death from 13 to 9 first, and wands is compared with that: 10 is
    // not below 9, so a death roll of 9 saves. Wands at 8 is below, is lowered to 4 in turn, and a
    // roll of 4 saves.
    const std::vector<Case> cases = {
        {"no save", 0, 1, 1, 20, 20, false, 1, {}},
        {"wands below death", 12, 14, 12, 20, 12, false, 0, {WANDS_TEXT}},
        {"wands below death, wands roll fails", 12, 14, 12, 20, 11, false, 1, {}},
        {"ties keep death", 12, 13, 13, 13, 1, false, 0, {DEATH_TEXT}},
        {"death roll 12 against 12", 4, 12, 20, 12, 1, false, 0, {DEATH_TEXT}},
        {"death roll 11 against 12", 4, 12, 20, 11, 1, false, 1, {}},
        {"invisible: 13 becomes 9", 12, 13, 10, 9, 1, true, 0, {DEATH_TEXT}},
        {"invisible: wands only below 9", 12, 13, 8, 1, 4, true, 0, {WANDS_TEXT}},
    };
    for (const Case& c : cases) {
        DropMessages();
        Stats().SetAtOffset(CDerivedStats::OFFSET_SAVEVSDEATH, c.death);
        Stats().SetAtOffset(CDerivedStats::OFFSET_SAVEVSWANDS, c.wands);
        Stats().SetGeneralState(c.invisible ? 0x00400000 : 0);
        CRolls rolls;
        rolls.death = c.deathRoll;
        rolls.wands = c.wandsRoll;
        CGameEffect* effect = Saving(c.saveType);
        EXPECT_EQ(Save(effect, rolls), c.applies) << c.label;
        EXPECT_EQ(Lines(), c.lines) << c.label;
        delete effect;
    }
}

// The first save shows its line and sets bit 0x80 in the roll, 15 becoming 143. The second effect
// of the delivery still saves with 15 but sees the mark and stays silent.
TEST_F(SavingThrows, OneDeliveryTellsItsSaveOnceAndTheDeadSaveSilently) {
    Stats().SetAtOffset(CDerivedStats::OFFSET_SAVEVSSPELL, 10);
    CRolls rolls;
    rolls.spell = 15;
    for (int i = 0; i < 2; ++i) {
        CGameEffect* effect = Saving(0x1);
        EXPECT_EQ(Save(effect, rolls), 0);
        delete effect;
    }
    EXPECT_EQ(Lines(), std::vector<int32_t>{15729946});
    EXPECT_EQ(rolls.spell, 15 | 0x80);
    // The verbose level writes the text with the total instead.
    DropMessages();
    m_game->m_options.m_nEffectTextLevel = 1;
    // A new set of rolls is needed, as the mark in the old one would suppress the text expected
    // here. The total shown is the roll of 15 plus the bonus of 2.
    CRolls fresh;
    fresh.spell = 15;
    CGameEffect* effect = Saving(0x1);
    effect->m_saveBonus = 2;
    EXPECT_EQ(Save(effect, fresh), 0);
    ASSERT_EQ(Queued<CMessageDisplayText>().size(), 1u);
    EXPECT_NE(std::string(static_cast<const char*>(Queued<CMessageDisplayText>()[0]->m_text)).find(" : 17"),
              std::string::npos);
    delete effect;
    // Dead: saved, no line.
    DropMessages();
    Stats().SetGeneralState(CGameSprite::STATE_DEAD);
    CRolls dead;
    dead.spell = 15;
    effect = Saving(0x1);
    EXPECT_EQ(Save(effect, dead), 0);
    EXPECT_TRUE(Queued<CMessageDisplayText>().empty());
    EXPECT_TRUE(Lines().empty());
    delete effect;
}

// A record's save bonus can be any number: the largest saves and the smallest fails, without
// overflowing the total.
TEST_F(SavingThrows, AnyRecordedSaveBonusCountsWithoutOverflow) {
    Stats().SetAtOffset(CDerivedStats::OFFSET_SAVEVSSPELL, 10);
    // Each pair is a bonus and the expected result. 127 is the highest roll that does not touch
    // the mark bit, and added to the largest bonus it would leave the range of a 32-bit integer.
    for (const auto& [bonus, applies] : {std::pair{INT32_MAX, 0}, std::pair{INT32_MIN, 1}}) {
        CRolls rolls;
        rolls.spell = 127;
        CGameEffect* effect = Saving(0x1);
        effect->m_saveBonus = bonus;
        EXPECT_EQ(Save(effect, rolls), applies) << bonus;
        delete effect;
    }
}

TEST_F(SavingThrows, MagicResistanceStopsOnlyResistibleEffectsAndTellsItOnce) {
    Stats().SetAtOffset(CDerivedStats::OFFSET_RESISTMAGIC, 50);
    Stats().SetAtOffset(CDerivedStats::OFFSET_SAVEVSSPELL, 10);
    struct Case {
        const char* label;
        uint32_t flags;
        uint8_t resist, spell;
        int applies;
        std::vector<int32_t> lines;
    };
    // Resistance 50 stops a roll of 49 and not one of 50. Flag 0x1 makes an effect resistible and
    // 0x2 takes it past resistance. An effect that is not resisted goes on to the spell save of
    // 10, which a roll of 1 fails and a roll of 10 makes.
    const std::vector<Case> cases = {
        {"resisted", 0x1, 49, 1, 0, {RESISTED_TEXT}},
        {"roll 50 passes", 0x1, 50, 1, 1, {}},
        {"ignores resistance", 0x3, 49, 1, 1, {}},
        {"not resistible: the save decides, failed", 0x0, 49, 1, 1, {}},
        {"not resistible: the save decides, saved", 0x0, 49, 10, 0, {15729946}},
    };
    for (const Case& c : cases) {
        DropMessages();
        CRolls rolls;
        rolls.resist = c.resist;
        rolls.spell = c.spell;
        // Two effects share the rolls, so the expected single line also proves that a resisted
        // delivery is told once.
        for (int i = 0; i < 2; ++i) {
            CGameEffect* effect = Saving(0x1, c.flags);
            EXPECT_EQ(Save(effect, rolls), c.applies) << c.label;
            delete effect;
        }
        EXPECT_EQ(Lines(), c.lines) << c.label;
    }
}

TEST_F(SavingThrows, PoisonMeetsImagesAndStoneskinsAndHitKindsMeetTheirBits) {
    struct Case {
        const char* label;
        int32_t opcode;
        int32_t param2;
        int32_t saveType;
        uint8_t images;
        short stoneskinStat;
        int32_t hitKind;
        int applies;
    };
    // Mirror images stop poison (25) and the icon (142) with parameter 6, but not parameter 5 or
    // another opcode. Bit 0x01000000 gets poison past images, though not past stoneskins. Bit
    // 0x800 stops hit kind 2 and 0x400 hit kind 1. Hit kind 0 meets neither, even with both bits
    // set.
    const std::vector<Case> cases = {
        {"poison, images", 25, 0, 0, 2, 0, 0, 0},
        {"poison passing images", 25, 0, 0x01000000, 2, 0, 0, 1},
        {"poison, stoneskin", 25, 0, 0x01000000, 0, CDerivedStats::OFFSET_STONESKINS, 0, 0},
        {"poison, golem stoneskin", 25, 0, 0, 0, CDerivedStats::OFFSET_STONESKINSGOLEM, 0, 0},
        {"poisoned icon, images", 142, 6, 0, 1, 0, 0, 0},
        {"other icon, images", 142, 5, 0, 1, 0, 0, 1},
        {"other opcode, images", 9, 0, 0, 3, 0, 0, 1},
        {"area hit, area bit", 9, 0, 0x800, 0, 0, 2, 0},
        {"aimed hit, area bit", 9, 0, 0x800, 0, 0, 1, 1},
        {"aimed hit, aimed bit", 9, 0, 0x400, 0, 0, 1, 0},
        {"no hit kind", 9, 0, 0xC00, 0, 0, 0, 1},
    };
    for (const Case& c : cases) {
        m_target->m_nMirrorImages = c.images;
        Stats().SetAtOffset(CDerivedStats::OFFSET_STONESKINS, 0);
        Stats().SetAtOffset(CDerivedStats::OFFSET_STONESKINSGOLEM, 0);
        if (c.stoneskinStat != 0) Stats().SetAtOffset(c.stoneskinStat, 1);
        CGameEffect* effect = Saving(c.saveType);
        // Only the field is changed. The object keeps the class it was made with for opcode 9, so
        // the result rests on the opcode that the check reads.
        effect->m_opcode = c.opcode;
        effect->m_param2 = c.param2;
        effect->m_hitKind = c.hitKind;
        CRolls rolls;
        EXPECT_EQ(Save(effect, rolls), c.applies) << c.label;
        delete effect;
    }
}

TEST_F(SavingThrows, AnAreaEvaderMeetsTheSecondSetOfSaves) {
    // 0x40 is the second set's bit 1: the breath save once moved into place.
    Stats().SetAtOffset(CDerivedStats::OFFSET_SAVEVSBREATH, 10);
    CGameEffect record;
    // The evader is recognised by an effect of opcode 322 on the target's list. Deleting the list
    // further down is what ends the ability.
    record.m_opcode = 322;
    record.m_timing = CGameEffect::EFFECTTYPE_PERMANENT;
    m_target->m_timedEffects.AddTail(CGameEffect::DecodeEffectFromBase(&record));
    CRolls rolls;
    rolls.breath = 10;
    // With the flag that allows evasion: saved on breath.
    CGameEffect* effect = Saving(0x40, 0x4);
    EXPECT_EQ(Save(effect, rolls), 0);
    // The second set lies five bits above the first, so 0x40 becomes 0x2. The moved type is stored
    // in the effect. When evasion is not allowed the stored type stays at 0x40 and no save is
    // made.
    EXPECT_EQ(effect->m_saveType, 0x2);
    delete effect;
    // Without the flag no save at all.
    effect = Saving(0x40);
    EXPECT_EQ(Save(effect, rolls), 1);
    EXPECT_EQ(effect->m_saveType, 0x40);
    delete effect;
    // Without an evader the flag changes nothing.
    m_target->m_timedEffects.DeleteAll();
    effect = Saving(0x40, 0x4);
    EXPECT_EQ(Save(effect, rolls), 1);
    delete effect;
}

TEST_F(SavingThrows, SchoolModifiersCountOnlyForTheTwelveSchools) {
    Stats().SetAtOffset(CDerivedStats::OFFSET_SAVEVSSPELL, 12);
    for (int school = 0; school < 12; ++school)
        Stats().m_statBlock.m_saveVsSchoolMod[school] = 3;
    struct Case {
        int32_t school;
        int applies;
    };
    // The roll of 10 saves only with the modifier of 3.
    for (const Case& c : {Case{0, 0}, Case{11, 0}, Case{12, 1}, Case{-1, 1}, Case{-100000, 1}, Case{1000, 1}}) {
        CRolls rolls;
        rolls.spell = 10;
        CGameEffect* effect = Saving(0x1);
        effect->m_school = c.school;
        EXPECT_EQ(Save(effect, rolls), c.applies) << c.school;
        delete effect;
    }
}

} // namespace

#include "screens/vanscreencharacter.h"

namespace {

// Spells fired by an effect at a creature.
class FiredSpells : public AddingEffects {
  protected:
    static constexpr const char* FIRED = "SPFIRE";
    static constexpr uint32_t NAME = 4242;

    void SetUp() override {
        AddingEffects::SetUp();
        // A third creature, separate from caster and target, so the sender of each message shows
        // whether it came from the effect's source or from the projectile's.
        m_launcher = Creature(CPoint(40, 40));
        m_projectileSource = m_launcher->m_id;
    }

    static void ServeSpellFile(const char* name, const CSpellFile& file) {
        const std::vector<unsigned char> bytes = WriteSpell(file);
        Serve(name, 1006, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }
    // A spell of one ability holding the effects, on projectile number projectile (0 none).
    static void ServeOneAbility(std::vector<CEffectBlock> effects, uint16_t projectile) {
        CSpellFile file;
        file.name = NAME;
        CSpellAbility ability;
        ability.projectile = projectile;
        ability.effects = std::move(effects);
        file.abilities = {ability};
        ServeSpellFile(FIRED, file);
    }
    static CEffectBlock Block(uint16_t opcode, uint8_t target, int32_t param1 = 0) {
        CEffectBlock block;
        block.opcode = opcode;
        block.target = target;
        block.param1 = param1;
        // One of the timings without delay, so an effect that takes hold does so when it is added.
        block.timing = 1;
        return block;
    }
    // The effect that fires: from the caster, aimed at nothing in particular (-1).
    void Fire(uint32_t damage = 0, uint32_t level = 1) {
        // The firing effect is deleted right after the call. Everything the spell adds or sends
        // must therefore stand without it.
        CGameEffect* firing = FromCaster();
        firing->FireSpell(CResRef(FIRED), m_target, damage, level, m_projectileSource);
        EXPECT_EQ(firing->m_targetId, m_target->m_id);
        delete firing;
    }
    // The tests give each block a first parameter of its own, so this list shows which blocks took
    // hold and in what order.
    std::vector<int32_t> Listed() const {
        std::vector<int32_t> params;
        for (POSITION pos = m_target->m_timedEffects.GetHeadPosition(); pos != nullptr;)
            params.push_back(m_target->m_timedEffects.GetNext(pos)->m_param1);
        return params;
    }

    // The object the projectile leaves from.
    CGameSprite* m_launcher = nullptr;
    int32_t m_projectileSource = -1;
};

TEST_F(FiredSpells, TheCasterLevelPicksTheLastAbilityItReaches) {
    CSpellFile file;
    file.name = NAME;
    // The three abilities hold effects with 101, 105 and 110. Level 7 reaches the first two and
    // gets 105, level 5 just reaches the second, and level 0 reaches none and falls back to the
    // first.
    for (uint16_t minimum : {1, 5, 10}) {
        CSpellAbility ability;
        ability.minLevel = minimum;
        ability.projectile = 0;
        ability.effects = {Block(9, 1, 100 + minimum)};
        file.abilities.push_back(ability);
    }
    ServeSpellFile(FIRED, file);
    struct Case {
        uint32_t level;
        int32_t param1;
    };
    for (const Case& c : {Case{7, 105}, Case{0, 101}, Case{12, 110}, Case{5, 105}, Case{1, 101}}) {
        m_target->m_timedEffects.DeleteAll();
        Fire(0, c.level);
        EXPECT_EQ(Listed(), std::vector<int32_t>{c.param1}) << c.level;
    }
}

TEST_F(FiredSpells, TargetOneGoesByMessageAndTwoAndNineRideTheProjectile) {
    // Each block's first parameter repeats its target number, so a delivered effect tells which
    // target rule it came from. Targets 0 and 10 are there to show that they are left out.
    ServeOneAbility({Block(9, 1, 1), Block(9, 2, 2), Block(9, 9, 9), Block(9, 0, 0), Block(9, 10, 10)}, 1);
    Fire();
    EXPECT_TRUE(m_target->m_timedEffects.IsEmpty());
    // Target 1 by message from the effect's source; 2 and 9 delivered on the projectile's
    // arrival, from the projectile's source (which 9 is for); 0 and 10 nowhere.
    std::vector<std::vector<int32_t>> delivered; // param1, sender, receiver
    for (const CMessageAddEffect* message : Queued<CMessageAddEffect>())
        delivered.push_back({message->m_effect->m_param1, message->m_callerId, message->m_targetId});
    EXPECT_EQ(delivered, (std::vector<std::vector<int32_t>>{{1, m_caster->m_id, m_target->m_id},
                                                            {2, m_projectileSource, m_target->m_id},
                                                            {9, m_projectileSource, m_projectileSource}}));
    ASSERT_EQ(Queued<CMessageFireProjectile>().size(), 1u);
    EXPECT_EQ(Queued<CMessageFireProjectile>()[0]->m_callerId, m_projectileSource);
    EXPECT_EQ(Queued<CMessageFireProjectile>()[0]->m_target, m_target->m_id);
    // The flags of the delivery: one target (8); target 2 with a projectile that takes anyone
    // ignores resistance (2).
    EXPECT_EQ(Queued<CMessageAddEffect>()[0]->m_effect->m_flags & 0xE, 0x8u);
    EXPECT_EQ(Queued<CMessageAddEffect>()[1]->m_effect->m_flags & 0xE, 0x2u);
    EXPECT_EQ(Queued<CMessageAddEffect>()[2]->m_effect->m_flags & 0xE, 0x8u);
}

TEST_F(FiredSpells, WithoutAProjectileOrWithTheRecordScreenOpenTheyTakeHoldAtOnce) {
    for (bool screen : {false, true}) {
        // The second round has a projectile and would normally send messages. The open record
        // screen alone makes the effects take hold at once. Target 9 lands on the creature here
        // too, not on the launcher as it does with a flying projectile.
        ServeOneAbility({Block(9, 1, 1), Block(9, 2, 2), Block(9, 9, 9)}, screen ? 1 : 0);
        if (screen) {
            m_app->m_pEngineCharacter = new CScreenCharacter();
            m_app->m_pActiveEngine = m_app->m_pEngineCharacter;
        }
        m_target->m_timedEffects.DeleteAll();
        DropMessages();
        Fire();
        EXPECT_EQ(Listed(), (std::vector<int32_t>{1, 2, 9})) << screen;
        EXPECT_TRUE(Queued<CMessageAddEffect>().empty()) << screen;
        EXPECT_NE(m_target->m_timedEffects.GetHead()->m_flags & 0x8, 0u);
    }
    // The pointer is put back so that the code running after the test does not take the record
    // screen for open.
    m_app->m_pActiveEngine = nullptr;
}

TEST_F(FiredSpells, ADamageAmountReplacesOnlyTheDamage) {
    // Both effects start with 5. The amount of 30 passed to Fire replaces it in the one of opcode
    // 12, and the other keeps its 5.
    ServeOneAbility({Block(12, 1, 5), Block(9, 1, 5)}, 1);
    Fire(30);
    ASSERT_EQ(Queued<CMessageAddEffect>().size(), 2u);
    EXPECT_EQ(Queued<CMessageAddEffect>()[0]->m_effect->m_param1, 30);
    EXPECT_EQ(Queued<CMessageAddEffect>()[1]->m_effect->m_param1, 5);
}

TEST_F(FiredSpells, TheCastIsToldByTheCasterOrByTheCreatureWhenTheCasterLeft) {
    ServeOneAbility({Block(9, 1, 1)}, 0);
    auto told = [](CGameSprite* sprite) {
        std::vector<uint32_t> spells;
        for (POSITION pos = sprite->m_feedback.GetHeadPosition(); pos != nullptr;) {
            const CGameSprite::CFeedbackEvent* event = sprite->m_feedback.GetNext(pos);
            if (event->m_code == CGameSprite::FEEDBACK_SPELL) spells.push_back(event->m_stringRef);
        }
        return spells;
    };
    Fire();
    EXPECT_EQ(told(m_caster), std::vector<uint32_t>{NAME});
    EXPECT_TRUE(told(m_target).empty());
    // Fire always uses the caster as the source, so the effect with a missing one is set up by
    // hand. The spell still works: its effect joins the one from the first cast, which is why two
    // are listed.
    CGameEffect* orphan = FromCaster();
    orphan->m_sourceId = 999999;
    orphan->FireSpell(CResRef(FIRED), m_target, 0, 1, m_projectileSource);
    delete orphan;
    EXPECT_EQ(told(m_target), std::vector<uint32_t>{NAME});
    EXPECT_EQ(Listed(), (std::vector<int32_t>{1, 1}));
}

TEST_F(FiredSpells, AreaTargetsSendACopyToEachCreatureTheyName) {
    CGameSprite* third = Creature(CPoint(30, 30));
    struct Case {
        uint8_t target;
        std::vector<int32_t> receivers;
    };
    // Target 4 reaches every creature in the area, the target included. Target 8 reaches the same
    // ones without the target.
    const std::vector<Case> cases = {
        {4, {m_target->m_id, m_caster->m_id, m_launcher->m_id, third->m_id}},
        {8, {m_caster->m_id, m_launcher->m_id, third->m_id}},
    };
    for (const Case& c : cases) {
        ServeOneAbility({Block(9, c.target, 1)}, 0);
        DropMessages();
        Fire();
        std::vector<int32_t> receivers;
        for (const CMessageAddEffect* message : Queued<CMessageAddEffect>())
            receivers.push_back(message->m_targetId);
        // Both sides are sorted because the order in which the area's creatures are served is not
        // part of what is tested.
        std::sort(receivers.begin(), receivers.end());
        std::vector<int32_t> expected = c.receivers;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(receivers, expected) << int(c.target);
    }
    EXPECT_TRUE(m_target->m_timedEffects.IsEmpty());
}

TEST_F(FiredSpells, AMissingSpellOrCreatureFiresNothing) {
    // FireSpell is called directly, since Fire would also expect the effect to have been given its
    // target.
    CGameEffect* firing = FromCaster();
    firing->FireSpell(CResRef("NOSUCH"), m_target, 0, 1, m_projectileSource);
    firing->FireSpell(CResRef(FIRED), nullptr, 0, 1, m_projectileSource);
    delete firing;
    EXPECT_TRUE(Queued<CMessage>().empty());
    EXPECT_TRUE(m_target->m_timedEffects.IsEmpty());
}

} // namespace

#include "net/cmessageai.h"
#include "net/cmessageareaobject.h"
#include "net/cmessagedialog.h"
#include "script/caitrigger.h"

namespace {

class AddTimeWork : public AddingEffects {
  protected:
    // The table gives opcode 9 a text, opcode 10 the value -1 and opcode 11 a word that is not a
    // number. Opcode 12 has no row and so gets the default of -1.
    void ServeRuleTables() override {
        AddingEffects::ServeRuleTables();
        Serve2DA("EFFTEXT",
                 C2DAWriter("-1", {"STRREF"}).Row("9", {"1234"}).Row("10", {"-1"}).Row("11", {"oops"}).Text());
    }
    // Flag 0x400 marks the source as hostile. The effect belongs to the caller, and the tests here
    // hold it in a unique_ptr.
    CCountingEffect* Hostile() const {
        auto* effect = new CCountingEffect();
        effect->m_timing = CGameEffect::EFFECTTYPE_PERMANENT;
        effect->m_sourceFlags = 0x400;
        effect->m_sourceId = m_caster->m_id;
        return effect;
    }
    // Sender and receiver are checked while collecting, so a test that compares the ids also
    // covers the direction of every trigger.
    std::vector<int16_t> Triggers() const {
        std::vector<int16_t> ids;
        for (const CMessageSetTrigger* message : Queued<CMessageSetTrigger>()) {
            EXPECT_EQ(message->m_callerId, m_caster->m_id);
            EXPECT_EQ(message->m_targetId, m_target->m_id);
            ids.push_back(message->m_trigger.m_triggerId);
        }
        return ids;
    }
};

TEST_F(AddTimeWork, AHostileSourceWakesTriggersMusicAndTheForcedDialogueCheck) {
    // A party member hit by a hostile spell: the battle song, HITBY then ATTACKEDBY.
    JoinParty(m_target);
    std::unique_ptr<CCountingEffect> effect(Hostile());
    effect->OnAdd(m_target);
    EXPECT_EQ(effect->m_added, 1);
    EXPECT_EQ(m_area->m_nCurrentSong, 3);
    EXPECT_EQ(Triggers(), (std::vector<int16_t>{CAITrigger::HITBY, CAITrigger::ATTACKEDBY}));
    EXPECT_TRUE(Queued<CMessageCheckForForcedDialogEnd>().empty());

    // Talking, from a good source: the conversation is checked too.
    DropMessages();
    m_caster->m_typeAI.m_enemyAlly = 30;
    // Both conditions are needed for the check of the conversation: the target is talking and the
    // source is not evil. The side of the source changes from 30 to 255 below, while the target
    // goes on talking. The count of 3 shows that the class's own work ran each time.
    m_target->SetDialogState(1, CGameSprite::DIALOG_STATE_ANSWERER);
    effect->OnAdd(m_target);
    EXPECT_EQ(Queued<CMessageCheckForForcedDialogEnd>().size(), 1u);
    // From an evil source it is not.
    DropMessages();
    m_caster->m_typeAI.m_enemyAlly = 255;
    effect->OnAdd(m_target);
    EXPECT_TRUE(Queued<CMessageCheckForForcedDialogEnd>().empty());
    EXPECT_EQ(effect->m_added, 3);
}

TEST_F(AddTimeWork, NeutralSidesGetNoMusicAndFriendlyOrSelfCastSpellsNoTriggers) {
    std::unique_ptr<CCountingEffect> effect(Hostile());
    effect->OnAdd(m_target);
    EXPECT_NE(m_area->m_nCurrentSong, 3);
    EXPECT_EQ(Triggers().size(), 2u);
    DropMessages();
    effect->m_sourceFlags = 0;
    effect->OnAdd(m_target);
    effect->m_sourceFlags = 0x400;
    effect->m_sourceId = m_target->m_id;
    effect->OnAdd(m_target);
    // No source at all counts as neither hostile nor missing. There are no triggers, but the
    // class's own work is still done, the fourth time in this test.
    effect->m_sourceId = -1;
    effect->OnAdd(m_target);
    EXPECT_TRUE(Triggers().empty());
    EXPECT_EQ(effect->m_added, 4);
    // A hostile source that has gone: nothing at all, not even the class's own work.
    effect->m_sourceId = 999999;
    effect->OnAdd(m_target);
    EXPECT_EQ(effect->m_added, 4);
    EXPECT_TRUE(Triggers().empty());
}

TEST_F(AddTimeWork, TheEffectTextNeedsItsLevelBitAndANumberOtherThanMinusOne) {
    m_target->m_baseStats.m_name = 55;
    struct Case {
        uint32_t level;
        int32_t opcode;
        std::vector<int32_t> shown;
    };
    // Level 0xF7 has every bit of the low byte except 8, so it is that one bit that switches the
    // text on. The opcodes 10, 11 and 12 have it on and stay silent because the table gives them
    // no usable number.
    for (const Case& c : {Case{8, 9, {1234}}, Case{0xF7, 9, {}}, Case{8, 10, {}}, Case{8, 11, {}}, Case{8, 12, {}}}) {
        DropMessages();
        m_game->m_options.m_nEffectTextLevel = c.level;
        CCountingEffect effect;
        effect.m_opcode = c.opcode;
        effect.DisplayString(m_target);
        std::vector<int32_t> shown;
        for (const CMessageDisplayTextRef* line : Queued<CMessageDisplayTextRef>()) {
            shown.push_back(line->m_textRef);
            EXPECT_EQ(line->m_nameRef, 55);
            EXPECT_EQ(line->m_textColor, 0xBED7D7u);
            EXPECT_EQ(line->m_nameColor, m_target->GetNameColor());
        }
        EXPECT_EQ(shown, c.shown) << c.level << " " << c.opcode;
    }
    // Outside an area nothing is shown.
    DropMessages();
    m_game->m_options.m_nEffectTextLevel = 8;
    // Made without a cell, so the creature is in no area, although the level bit is set and opcode
    // 9 has a text.
    CGameSprite* away = Make<CGameSprite>();
    CCountingEffect effect;
    effect.DisplayString(away);
    EXPECT_TRUE(Queued<CMessageDisplayTextRef>().empty());
}

TEST_F(AddTimeWork, TheEffectsSoundGoesToTheOtherMachinesOnChannelFourteen) {
    OpenSession(true);
    m_target->m_remotePlayerID = HOST_PLAYER;
    m_target->m_remoteObjectID = 0x00040001;
    // Cleared after the session is open, so the one message counted below can only come from
    // PlaySound.
    ClearSentMessages();
    CCountingEffect effect;
    effect.PlaySound(CResRef("EFF_M01"), m_target);
    // Only the other machines are sent it; this one plays it itself.
    EXPECT_TRUE(Queued<CMessagePlaySoundRef>().empty());
    const std::vector<CSentMessage>& sent = SentMessages();
    ASSERT_EQ(sent.size(), 1u);
    const std::vector<uint8_t>& wire = sent[0].m_data;
    // Three bytes of header, the fixed fields, then the seven letters of the name. The length
    // stands at offset 8 behind the header and the letters at 9 to 15, so the channel follows at
    // 16. With a name of another length the last two fields would move.
    ASSERT_EQ(wire.size(), 3 + CMessagePlaySoundRef::WIRE_FIXED_LENGTH + 7);
    EXPECT_EQ(wire[2], CMessagePlaySoundRef::MSG_SUBTYPE);
    EXPECT_EQ(wire[3 + 8], 7) << "the name's length";
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&wire[3 + 9]), 7), "EFF_M01");
    EXPECT_EQ(wire[3 + 16], 14) << "the channel";
    EXPECT_EQ(wire[3 + 17], 1);
}

} // namespace
