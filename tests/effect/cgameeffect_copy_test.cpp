// Copies of a creature and creatures that replace one: the one copy per record, the kinds'
// hit points, effects, sides and scripts, the puppet link, and the fate of a replaced creature.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "CreatureWriter.h"
#include "OpcodeHarness.h"
#include "ScriptBuilder.h"
#include "SpriteWorldTest.h"
#include "creature/citem.h"
#include "effect/cgameeffect_copy.h"
#include "effect/cgameeffect_death.h"
#include "game/vangame.h"

namespace {

// Goes through the item effect block so that the decoder fills the remaining fields from a cleared
// record. The caller owns the result: the tests put it in m_effects or a unique_ptr.
CGameEffect* Effect(int32_t opcode, int32_t param1 = 0, int32_t param2 = 0) {
    Item_effect_st block;
    CGameEffect::ClearItemEffect(&block, static_cast<uint16_t>(opcode));
    CGameEffect::PutItemEffectWord(&block, CGameEffect::ITEM_EFFECT_PARAM1, static_cast<uint32_t>(param1));
    CGameEffect::PutItemEffectWord(&block, CGameEffect::ITEM_EFFECT_PARAM2, static_cast<uint32_t>(param2));
    return CGameEffect::DecodeEffect(&block, CPoint(-1, -1), -1, CPoint(-1, -1), -1);
}

// A snapshot of five fields that can be compared as a whole. It leaves out m_param3, m_sourceId
// and m_targetPoint, so tests that care about those read them through FirstOf.
struct CListed {
    int32_t opcode, param1, param2;
    uint32_t timing;
    int32_t duration;
    bool operator==(const CListed& other) const {
        return opcode == other.opcode && param1 == other.param1 && param2 == other.param2 && timing == other.timing &&
               duration == other.duration;
    }
};
// Stands in the same namespace as CListed so that gtest finds it and prints readable values when a
// list comparison fails.
std::ostream& operator<<(std::ostream& out, const CListed& e) {
    return out << "{" << e.opcode << ", " << e.param1 << ", " << e.param2 << ", " << e.timing << ", " << e.duration
               << "}";
}

// Keeps the order of the creature's list, so comparing the result checks the order and the absence
// of further effects as well as the values. GetNext returns the current entry and moves pos on, so
// the loop has no step of its own.
std::vector<CListed> Listed(const CGameSprite& creature) {
    std::vector<CListed> listed;
    for (POSITION pos = creature.m_timedEffects.GetHeadPosition(); pos != nullptr;) {
        const CGameEffect* effect = creature.m_timedEffects.GetNext(pos);
        listed.push_back({effect->m_opcode, effect->m_param1, effect->m_param2, effect->m_timing, effect->m_duration});
    }
    return listed;
}

// Returns a pointer to the listed effect itself, or null when the creature has none of that
// opcode. With several of one opcode, such as the three of 145 on a mislead double, only the
// earliest is reachable.
const CGameEffect* FirstOf(const CGameSprite& creature, int32_t opcode) {
    for (POSITION pos = creature.m_timedEffects.GetHeadPosition(); pos != nullptr;) {
        const CGameEffect* effect = creature.m_timedEffects.GetNext(pos);
        if (effect->m_opcode == opcode) return effect;
    }
    return nullptr;
}

// With 15 ticks to a second, Run ends its effect at 100 + 20 * 15 = 400. The effects listed on a
// copy carry the time left instead, (400 - 100) / 15 = 20.
constexpr uint32_t NOW = 100; // the world's game time
constexpr int32_t SECONDS = 20;

} // namespace

class CopySelf : public CSpriteWorldTest {
  protected:
    // The base builds the world first, since the items and the script are served into it. The two
    // items differ in their flags, 0x4 against 0, and that difference decides which of them a copy
    // keeps.
    void SetUp() override {
        CSpriteWorldTest::SetUp();
        ServeItem("FIST");
        ServeItem("DROPME", 0x4);
        ServeItem("CURSED", 0);
        // A class script of one block: one without blocks is not kept.
        m_script =
            CompiledScript({CompiledBlock({CompiledTrigger(0x4023, 0)}, {CompiledResponse(1, {CompiledAction(36)})})});
        Serve("FIGHTR", 1007, m_script);
    }
    std::string m_script;
    // A fighter of that side, level and hit points built from its file, standing at the cell.
    CGameSprite* Original(uint8_t enemyAlly, int16_t hitPoints = 40, uint8_t level = 12, const char* classScript = "",
                          const CPoint& cell = CPoint(20, 20)) {
        CCreatureWriter writer;
        writer.m_header.m_stats.m_hitPoints = hitPoints;
        // Well above the current hit points, so the 80 expected of a double made from a creature
        // with 40 still fits below it.
        writer.m_header.m_stats.m_maxHitPointsBase = 100;
        writer.m_header.m_stats.m_xpValue = 500;
        writer.m_header.m_stats.m_level[0] = level;
        writer.m_header.m_stats.m_STR = writer.m_header.m_stats.m_CON = writer.m_header.m_stats.m_DEX = 10;
        writer.m_header.m_stats.m_INT = writer.m_header.m_stats.m_WIS = writer.m_header.m_stats.m_CHR = 10;
        // Copies the characters without a terminator. The default empty name copies nothing and
        // leaves the field as the writer made it.
        std::memcpy(writer.m_header.m_stats.m_scripts[1], classScript, std::strlen(classScript));
        writer.m_header.m_identity.m_enemyAlly = enemyAlly;
        writer.m_header.m_identity.m_class = CAIObjectType::C_FIGHTER;
        writer.m_header.m_identity.m_gender = 1;
        std::memcpy(writer.m_header.m_identity.m_scriptName, "Hero", 4);
        writer.m_items = {CreatureItem("DROPME"), CreatureItem("CURSED")};
        // The slot words hold indices into m_items: word 21 names DROPME and word 22 names CURSED.
        // On the built creature they are found at m_equipment.m_items[18] and [19].
        writer.m_slots.m_words[21] = 0;
        writer.m_slots.m_words[22] = 1;
        const std::vector<uint8_t> image = writer.Build();
        const CPoint at = Centre(cell);
        auto* creature =
            new CGameSprite(image.data(), static_cast<int>(image.size()), 0, 0xFFFFFFFF, 0, 0, 0x7FFFFFFF, at, 0, 1);
        creature->AddToArea(m_area, at, 0, CGameObject::LIST_FRONT);
        m_area->SortLists();
        return creature;
    }
    // The effect of the kind with SECONDS left, timing 0, run once on the creature.
    CGameEffect* Run(CGameSprite* creature, int32_t kind, uint16_t timing = CGameEffect::EFFECTTYPE_TIME) {
        CGameEffect* effect = Effect(CGameEffectCopySelf::OPCODE, 0, kind);
        // The fixture owns the effect from here on. It is applied by hand and not added to the
        // creature's list, so the returned pointer stays valid until the test ends.
        m_effects.emplace_back(effect);
        effect->m_timing = timing;
        effect->m_duration = static_cast<int32_t>(NOW + SECONDS * 15);
        effect->m_targetPoint = CPoint(77, 66);
        // Marks the record as not yet applied. With 0 here the effect would end without making a
        // copy.
        effect->m_firstApplication = 1;
        // A result of 1 does not mean that the work was done: a creature in no area gives 1 too.
        // Tests tell the two apart by m_done.
        EXPECT_EQ(effect->ApplyEffect(creature), 1);
        return effect;
    }
    // The copies made of the creature that stand in the area.
    std::vector<CGameSprite*> CopiesOf(const CGameSprite* creature) {
        // Sorts first, so that a copy added a moment ago is in the lists read below.
        m_area->SortLists();
        std::vector<CGameSprite*> copies;
        // A copy may stand in either list, so both are searched.
        for (CList<int32_t, int32_t>* list : {&m_area->m_lVertSortFront, &m_area->m_lVertSortBack}) {
            for (POSITION pos = list->GetHeadPosition(); pos != nullptr;) {
                CGameObject* object = nullptr;
                if (CGameObjectArray::GetShare(list->GetNext(pos), &object) != CGameObjectArray::SUCCESS) continue;
                auto* sprite = dynamic_cast<CGameSprite*>(object);
                // Matches the direct source only. A copy made of a copy is found by asking for the
                // first copy, not for the original creature.
                if (sprite != nullptr && sprite->m_bIsCopy != 0 && sprite->m_copySourceId == creature->m_id)
                    copies.push_back(sprite);
            }
        }
        return copies;
    }
    // Uses EXPECT because a fatal ASSERT cannot be used in a function that returns a value.
    // Callers must therefore check for null before they use the copy. If there are several, the
    // failure is recorded and the first one is returned.
    CGameSprite* TheCopy(const CGameSprite* creature) {
        const std::vector<CGameSprite*> copies = CopiesOf(creature);
        EXPECT_EQ(copies.size(), 1u);
        return copies.empty() ? nullptr : copies[0];
    }
    std::vector<std::unique_ptr<CGameEffect>> m_effects;
};

TEST_F(CopySelf, ARecordMakesOneCopyAndASecondPassOrACopyOfTheEffectMakesNone) {
    CGameSprite* creature = Original(CAIObjectType::EA_ENEMY);
    CGameEffect* effect = Run(creature, 0);
    EXPECT_EQ(effect->m_done, 1);
    EXPECT_EQ(effect->m_firstApplication, 0);
    ASSERT_EQ(CopiesOf(creature).size(), 1u);

    // Clears only m_done and leaves m_firstApplication at 0. The pass that follows shows that the
    // spent first application is what prevents a second copy, and that the effect still ends.
    effect->m_done = 0;
    EXPECT_EQ(effect->ApplyEffect(creature), 1);
    EXPECT_EQ(effect->m_done, 1);
    // Duplicated after the first application was used up, so the duplicate must not start afresh:
    // it finishes at once and the count stays at one.
    std::unique_ptr<CGameEffect> copied(effect->Copy());
    EXPECT_EQ(copied->ApplyEffect(creature), 1);
    EXPECT_EQ(copied->m_done, 1);
    EXPECT_EQ(CopiesOf(creature).size(), 1u);
}

TEST_F(CopySelf, APlainCopyIsNamedCopyLosesWhatACopyMustNotKeepAndLeavesWhenTheTimeIsOver) {
    // Given a class script, and a dialog on the next line, so that their absence on the copy shows
    // they were taken away and not merely missing from the start.
    CGameSprite* creature = Original(CAIObjectType::EA_ENEMY, 40, 12, "FIGHTR");
    creature->m_dialog = "TALKER";
    Run(creature, 0, CGameEffect::EFFECTTYPE_PERMANENT);
    CGameSprite* copy = TheCopy(creature);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(std::string(copy->m_scriptName, 4), "COPY");
    EXPECT_EQ(copy->m_scriptName[4], '\0');
    EXPECT_EQ(copy->m_baseStats.m_xpValue, 0u);
    EXPECT_EQ(copy->m_baseStats.m_gold, 0u);
    EXPECT_FALSE(copy->m_dialog.IsValid());
    for (int level = 0; level < 8; ++level)
        EXPECT_EQ(copy->m_pScripts[level], nullptr) << level;
    EXPECT_EQ(copy->m_pArea, m_area);
    // A copy is placed on the corner of a 16 by 12 search cell, so both remainders are zero. A
    // replacement creature, by contrast, takes the exact position.
    EXPECT_EQ(copy->m_pos.x % 16, 0);
    EXPECT_EQ(copy->m_pos.y % 12, 0);
    EXPECT_EQ(copy->m_baseStats.m_hitPoints, 40);
    EXPECT_EQ(copy->GetAIType()->m_enemyAlly, CAIObjectType::EA_ENEMY);
    // Only the expiry, whatever this effect's timing.
    EXPECT_EQ(Listed(*copy), (std::vector<CListed>{{68, 1, 0, CGameEffect::EFFECTTYPE_DELAYPERMANENT, SECONDS}}));
    EXPECT_EQ(FirstOf(*copy, 68)->m_targetPoint, CPoint(77, 66));
    // The expiry names the copy itself as its source, not the creature it was made from.
    EXPECT_EQ(FirstOf(*copy, 68)->m_sourceId, copy->m_id);
    ASSERT_NE(copy->m_equipment.m_items[18], nullptr) << "the droppable item stays";
    EXPECT_EQ(copy->m_equipment.m_items[19], nullptr);
    // The kept item is marked with 0x8 on the copy. That mark is what makes the next copy, made
    // below, drop it although it is droppable.
    EXPECT_NE(copy->m_equipment.m_items[18]->m_flags & 0x8, 0u);

    // A copy of the copy keeps none of the marked items.
    Run(copy, 0);
    CGameSprite* second = TheCopy(copy);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->m_equipment.m_items[18], nullptr);
}

TEST_F(CopySelf, AMisleadDoubleHasTwiceTheHitPointsItsDisablesAndHidesTheCreature) {
    m_game->m_characterFixedOrder[2] = -1;
    CGameSprite* creature = Original(CAIObjectType::EA_ENEMY, 40);
    // Slot 2 is used so that the first parameter expected of the link, 2, cannot be mistaken for a
    // default of zero or for the -1 of a creature outside the party.
    m_game->m_characterFixedOrder[2] = creature->m_id;
    JoinParty(creature);
    const CGameEffect* effect = Run(creature, CGameEffectCopySelf::KIND_MISLEAD);
    CGameSprite* copy = TheCopy(creature);
    ASSERT_NE(copy, nullptr);
    // Twice the 40 hit points of the original.
    EXPECT_EQ(copy->m_baseStats.m_hitPoints, 80);
    // The gender has to change in all three stored types, or the copy would show a different one
    // depending on which of them is read.
    for (const CAIObjectType* type : {copy->GetAIType(), &copy->m_liveTypeAI, &copy->m_startTypeAI})
        EXPECT_EQ(type->m_gender, CGameEffectCopySelf::GENDER_COPY);
    const uint32_t P = CGameEffect::EFFECTTYPE_PERMANENT;
    // The list is compared in order: expiry, link to the creature, then the disables. The link has
    // duration 0 while the disables carry the 20 seconds left, although both are permanent.
    EXPECT_EQ(Listed(*copy), (std::vector<CListed>{
                                 {68, 1, 0, CGameEffect::EFFECTTYPE_DELAYPERMANENT, SECONDS},
                                 {237, 2, 1, P, 0},
                                 {1, 0, 1, P, SECONDS},
                                 {145, 0, 0, P, SECONDS},
                                 {145, 0, 1, P, SECONDS},
                                 {145, 0, 2, P, SECONDS},
                                 {144, 0, 8, P, SECONDS},
                                 {144, 0, 9, P, SECONDS},
                                 {144, 0, 11, P, SECONDS},
                                 {144, 0, 12, P, SECONDS},
                                 {144, 0, 13, P, SECONDS},
                             }));
    // Unlike the expiry, the link has the original creature as its source.
    EXPECT_EQ(FirstOf(*copy, 237)->m_sourceId, creature->m_id);
    EXPECT_EQ(FirstOf(*copy, 237)->m_targetPoint, CPoint(77, 66));
    const CGameEffect* hidden = FirstOf(*creature, CGameEffectCopySelf::OPCODE_INVISIBLE);
    ASSERT_NE(hidden, nullptr);
    // The effect that hides the creature takes timing and duration unchanged from the one that
    // made the copy, so it holds the end time 400 and not the 20 seconds given to the copy's
    // effects.
    EXPECT_EQ(hidden->m_timing, effect->m_timing);
    EXPECT_EQ(hidden->m_duration, effect->m_duration);
    EXPECT_EQ(hidden->m_school, CGameEffectCopySelf::SCHOOL_ILLUSION);
    EXPECT_EQ(hidden->m_sourceId, creature->m_id);
}

TEST_F(CopySelf, AProjectedImageKeepsItsHitPointsAndItsLinkRemembersThem) {
    CGameSprite* creature = Original(CAIObjectType::EA_ENEMY, 40);
    Run(creature, CGameEffectCopySelf::KIND_PROJECTED_IMAGE);
    CGameSprite* copy = TheCopy(creature);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->m_baseStats.m_hitPoints, 40);
    const uint32_t P = CGameEffect::EFFECTTYPE_PERMANENT;
    // The creature is not in the party, so the link holds -1 in place of a slot. It also comes
    // last here, where the mislead double has it second.
    EXPECT_EQ(Listed(*copy), (std::vector<CListed>{{68, 1, 0, CGameEffect::EFFECTTYPE_DELAYPERMANENT, SECONDS},
                                                   {1, 0, 1, P, SECONDS},
                                                   {237, -1, 2, P, 0}}));
    // The link keeps the 40 hit points in its third parameter, which CListed does not compare.
    EXPECT_EQ(FirstOf(*copy, 237)->m_param3, 40);
    EXPECT_EQ(FirstOf(*creature, CGameEffectCopySelf::OPCODE_INVISIBLE), nullptr);
}

TEST_F(CopySelf, ASimulacrumIsDrainedByTwoFifthsOfTheAverageLevel) {
    struct {
        uint8_t level;
        // Two fifths, rounded down: 12 * 2 / 5 is 4, 5 * 2 / 5 is 2 and 1 * 2 / 5 is 0. A drain of
        // 0 is still expected as an effect on the copy.
        int32_t drain;
    } const cases[] = {{12, 4}, {1, 0}, {5, 2}};
    // Earlier creatures and their copies stay in the area between cases. TheCopy still finds
    // exactly one, because it matches the id of its source.
    for (const auto& c : cases) {
        SCOPED_TRACE(int{c.level});
        CGameSprite* creature = Original(CAIObjectType::EA_ENEMY, 40, c.level);
        Run(creature, CGameEffectCopySelf::KIND_SIMULACRUM);
        CGameSprite* copy = TheCopy(creature);
        ASSERT_NE(copy, nullptr);
        const CGameEffect* drain = FirstOf(*copy, CGameEffectCopySelf::OPCODE_LEVEL_DRAIN);
        ASSERT_NE(drain, nullptr);
        EXPECT_EQ(drain->m_param1, c.drain);
        ASSERT_NE(FirstOf(*copy, 237), nullptr);
        EXPECT_EQ(FirstOf(*copy, 237)->m_param2, CGameEffectCopySelf::KIND_SIMULACRUM);
    }
}

TEST_F(CopySelf, ACopyTakesItsSideAndAMisleadDoubleOfAnUnfriendlyCreatureItsMScript) {
    // A copy of side 2 becomes an ally and is entered in the game's list of allies; the other
    // sides are kept. Only the sides 128 and EA_ENEMY get a script, although all four creatures
    // carry FIGHTR.
    struct {
        uint8_t side;
        uint8_t copySide;
        bool ally;
        const char* script;
    } const cases[] = {
        {2, CAIObjectType::EA_ALLY, true, nullptr},
        {20, 20, false, nullptr},
        {128, 128, false, "FIGHTRM"},
        {CAIObjectType::EA_ENEMY, CAIObjectType::EA_ENEMY, false, "FIGHTRM"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int{c.side});
        // The list belongs to the game and outlasts a case, so it is emptied to let the check
        // below see only this case's copy.
        m_game->m_allies.RemoveAll();
        CGameSprite* creature = Original(c.side, 40, 12, "FIGHTR");
        Run(creature, CGameEffectCopySelf::KIND_MISLEAD);
        CGameSprite* copy = TheCopy(creature);
        ASSERT_NE(copy, nullptr);
        for (const CAIObjectType* type : {copy->GetAIType(), &copy->m_liveTypeAI, &copy->m_startTypeAI})
            EXPECT_EQ(type->m_enemyAlly, c.copySide);
        EXPECT_EQ(m_game->m_allies.Find(copy->m_id) != nullptr, c.ally);
        const CAIScript* script = copy->m_pScripts[CGameAIBase::ScriptSlot(CGameAIBase::SCRIPT_LEVEL_CLASS)];
        if (c.script == nullptr) {
            EXPECT_EQ(script, nullptr);
        } else {
            ASSERT_NE(script, nullptr);
            EXPECT_EQ(script->m_resRef, CResRef(c.script));
        }
    }
}

// A name has at most eight characters. FIGHTER has seven and gains the M, FIGHTERS is full and
// loses its S to it, so both give FIGHTERM. An empty name stays empty and does not become a lone
// M.
TEST_F(CopySelf, TheMisleadScriptAppendsMToAShortNameAndPutsItInTheEighthPlaceOfAFullOne) {
    struct {
        const char* name;
        const char* expected;
    } const names[] = {{"FIGHTER", "FIGHTERM"}, {"FIGHTERS", "FIGHTERM"}, {"A", "AM"}, {"", ""}};
    for (const auto& n : names)
        EXPECT_STREQ(CGameEffectCopySelf::MisleadScript(n.name), n.expected) << n.name;
}

TEST_F(CopySelf, ACreatureInNoAreaWaitsForOne) {
    CGameSprite* creature = Original(CAIObjectType::EA_ENEMY);
    CGameArea* area = creature->m_pArea;
    // Only the creature's pointer is taken away. It is put back after the run, before the area is
    // searched for copies.
    creature->m_pArea = nullptr;
    CGameEffect* effect = Run(creature, CGameEffectCopySelf::KIND_MISLEAD);
    creature->m_pArea = area;
    EXPECT_EQ(effect->m_done, 0);
    // Neither flag has moved, so a later pass, once the creature is in an area, can still make the
    // copy.
    EXPECT_EQ(effect->m_firstApplication, 1);
    EXPECT_TRUE(CopiesOf(creature).empty());
}

class PuppetMaster : public CopySelf {};

TEST_F(PuppetMaster, ASourceMasterInTheCopyOfSlotThreeIsFoundBySlotWhateverThePortraitOrder) {
    CGameSprite* first = Original(2, 40, 12, "", CPoint(10, 10));
    CGameSprite* master = Original(2, 40, 12, "", CPoint(12, 12));
    m_game->m_characterFixedOrder[0] = first->m_id;
    m_game->m_characterFixedOrder[3] = master->m_id;
    // Joins before the other creature, so the master has the first portrait while holding slot 3.
    // A lookup that confused the two orders would give 0 and not the expected 3.
    JoinParty(master);
    JoinParty(first);
    CGameSprite* puppet = Creature(CPoint(30, 30));
    // The -1 stands for a master not yet resolved: the first application finds the slot of the
    // source and writes it into the parameter.
    CGameEffect* link = Effect(CGameEffectPuppetMaster::OPCODE, -1, 2);
    m_effects.emplace_back(link);
    link->m_sourceId = master->m_id;
    EXPECT_EQ(link->ApplyEffect(puppet), 1);
    EXPECT_EQ(link->m_param1, 3);
    EXPECT_EQ(puppet->m_derivedStats.GetAtOffset(CDerivedStats::OFFSET_PUPPETMASTERID), master->m_id);
    EXPECT_EQ(puppet->m_derivedStats.GetAtOffset(CDerivedStats::OFFSET_PUPPETMASTERTYPE), 2);
    // The link is written on both sides: the puppet names its master, and the master names its
    // puppet.
    EXPECT_EQ(master->m_derivedStats.GetAtOffset(CDerivedStats::OFFSET_PUPPETID), puppet->m_id);

    // The portraits change places; the slot still names the same master, the source no longer.
    std::swap(m_game->m_characterPortraits[0], m_game->m_characterPortraits[1]);
    // The source is now the creature in slot 0. Reading the source again would pick it, so finding
    // the old master shows that the stored slot 3 is used.
    link->m_sourceId = first->m_id;
    // Wiped so that the value checked below must come from this second application.
    puppet->m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_PUPPETMASTERID, 0);
    EXPECT_EQ(link->ApplyEffect(puppet), 1);
    // The effect must not finish, because the derived stats are rebuilt and the link has to be
    // written again each time.
    EXPECT_EQ(link->m_done, 0);
    EXPECT_EQ(puppet->m_derivedStats.GetAtOffset(CDerivedStats::OFFSET_PUPPETMASTERID), master->m_id);
}

TEST_F(PuppetMaster, WithoutAValidMasterThePuppetNamesNone) {
    CGameSprite* puppet = Creature(CPoint(30, 30));
    // 7 lies beyond the party's slots. 0x10006 does too, though it would shrink to 6 if cut to 16
    // bits.
    for (int32_t param1 : {7, 0x10006, 2}) { // slot 2 holds nobody
        SCOPED_TRACE(param1);
        CGameEffect* link = Effect(CGameEffectPuppetMaster::OPCODE, param1, 1);
        m_effects.emplace_back(link);
        // A value that is neither a real result nor -1, so that the check shows the effect wrote
        // -1 and did not simply leave the stat alone.
        puppet->m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_PUPPETMASTERID, 5);
        EXPECT_EQ(link->ApplyEffect(puppet), 1);
        EXPECT_EQ(puppet->m_derivedStats.GetAtOffset(CDerivedStats::OFFSET_PUPPETMASTERID), -1);
        EXPECT_EQ(link->m_done, 0);
    }
}

class ReplaceSelf : public CopySelf {
  protected:
    void SetUp() override {
        CopySelf::SetUp();
        CCreatureWriter writer;
        writer.m_header.m_stats.m_hitPoints = 30;
        std::memcpy(writer.m_header.m_identity.m_scriptName, "Golem", 5);
        const std::vector<uint8_t> image = writer.Build();
        // Built from the iterators of the image and not from a C string, since the file contains
        // zero bytes. Its script name, Golem, is the key under which tests look for the
        // replacement.
        Serve("GOLEMF", 1009, std::string(image.begin(), image.end()));
    }
    CGameEffect* Replace(CGameSprite* creature, int32_t mode) {
        CGameEffect* effect = Effect(CGameEffectReplaceSelf::OPCODE, 0, mode);
        m_effects.emplace_back(effect);
        effect->m_resource = "GOLEMF";
        // An arbitrary id that lets the test see that the death effect inherits its source from
        // this effect.
        effect->m_sourceId = 4242;
        EXPECT_EQ(effect->ApplyEffect(creature), 1);
        return effect;
    }
};

TEST_F(ReplaceSelf, TheOldCreatureLeavesThePartyTheGameOrLifeByModeAndGore) {
    constexpr int NONE = -1;
    // Mode 0 removes the old creature, mode 3 leaves it as it is, and modes 1 and 2 kill it. With
    // gore at 0, mode 1 also asks for removal: a member then gets no death effect, while any other
    // creature gets one as well.
    struct {
        const char* name;
        bool member;
        int32_t mode;
        uint32_t gore;
        bool leaves;   // the party
        bool removed;  // the leave-game request
        // In the rows with a death effect this is 0 for a creature still in the party and 1 for
        // one outside it. A member in mode 2 has left by then, so it gets 1.
        int32_t death; // parameter 1 of the death effect, or NONE
        // 8 or 4. Mode 1 gives 8 with gore on, but 4 with gore off or with the creature flag that
        // rules out messy deaths. Mode 2 gives 8 for a member and 4 for others.
        int32_t kind;
        uint32_t flags;
    } const cases[] = {
        {"member, mode 0", true, 0, 1, true, true, NONE, 0, 0},
        {"member, no gore", true, 1, 0, true, true, NONE, 0, 0},
        {"member, mode 1", true, 1, 1, false, false, 0, 8, 0},
        {"member, mode 1, no messy deaths", true, 1, 1, false, false, 0, 4, 0x00100000},
        {"member, mode 2", true, 2, 1, true, false, 1, 8, 0},
        {"member, mode 3", true, 3, 1, false, false, NONE, 0, 0},
        {"other, mode 0", false, 0, 1, false, true, NONE, 0, 0},
        {"other, no gore", false, 1, 0, false, true, 1, 4, 0},
        {"other, mode 1", false, 1, 1, false, false, 1, 8, 0},
        {"other, mode 2", false, 2, 1, false, false, 1, 4, 0},
        {"other, mode 3", false, 3, 1, false, false, NONE, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_game->m_options.m_bMemoryAccess = 1;
        m_game->m_options.m_gore = c.gore;
        CGameSprite* creature = Original(CAIObjectType::EA_ENEMY);
        creature->m_baseStats.m_flags |= c.flags;
        if (c.member) {
            m_game->m_characterFixedOrder[1] = creature->m_id;
            JoinParty(creature);
        }
        // Taken before the replacement, as the old creature may be removed from the area by it.
        const CPoint spot = creature->m_pos;
        const CGameEffect* effect = Replace(creature, c.mode);
        EXPECT_EQ(effect->m_done, 1);
        EXPECT_EQ(creature->IsPartyMember(), c.member && !c.leaves);
        EXPECT_EQ(creature->m_bRemoveSelf, c.removed ? 1 : 0);
        const CGameEffect* death = FirstOf(*creature, CGameEffectDeath::OPCODE);
        if (c.death == NONE) {
            EXPECT_EQ(death, nullptr);
        } else {
            ASSERT_NE(death, nullptr);
            EXPECT_EQ(death->m_param1, c.death);
            EXPECT_EQ(death->m_param2, c.kind);
            EXPECT_EQ(death->m_sourceId, 4242);
            EXPECT_EQ(death->m_timing, CGameEffect::EFFECTTYPE_TIME);
        }
        CVariable* named = m_area->m_namedCreatures.FindKey(CVariableHash::StoredName("Golem"));
        ASSERT_NE(named, nullptr);
        CGameObject* object = nullptr;
        // The variable's integer holds the object id of the named creature.
        ASSERT_EQ(CGameObjectArray::GetShare(named->m_intValue, &object), CGameObjectArray::SUCCESS);
        EXPECT_EQ(object->m_pos, spot) << "the replacement takes the exact spot";
        EXPECT_EQ(static_cast<CGameSprite*>(object)->m_resRef, CResRef("GOLEMF"));
        // Out of the party for the next case.
        for (int& id : m_game->m_characterPortraits)
            id = -1;
        // The count, the portraits and the slot are reset together. Members that did not leave
        // would otherwise fill the party over the cases.
        m_game->m_nCharacters = 0;
        m_game->m_characterFixedOrder[1] = -1;
    }
}

TEST_F(ReplaceSelf, AMissingCreatureFileEndsWithoutTouchingTheCreature) {
    CGameSprite* creature = Original(CAIObjectType::EA_ENEMY);
    CGameEffect* effect = Effect(CGameEffectReplaceSelf::OPCODE, 0, 1);
    m_effects.emplace_back(effect);
    // Set by hand because Replace names a file that exists. The effect finishes and is not tried
    // again, and mode 1 does no harm to the old creature since nothing could take its place.
    effect->m_resource = "NOSUCH";
    EXPECT_EQ(effect->ApplyEffect(creature), 1);
    EXPECT_EQ(effect->m_done, 1);
    EXPECT_EQ(creature->m_bRemoveSelf, 0);
    EXPECT_EQ(FirstOf(*creature, CGameEffectDeath::OPCODE), nullptr);
    EXPECT_EQ(m_area->m_namedCreatures.FindKey(CVariableHash::StoredName("Golem")), nullptr);
}

TEST_F(ReplaceSelf, ACreatureThatMustWaitOrStandsInNoAreaIsLeftAlone) {
    CGameSprite* creature = Original(CAIObjectType::EA_ENEMY);
    creature->m_baseStats.m_flags |= CGameEffectReplaceSelf::FLAG_WAIT;
    EXPECT_EQ(Replace(creature, 0)->m_done, 0);
    // Cleared so that the second refusal can only come from the missing area. In both cases m_done
    // stays 0, which leaves the effect to try again.
    creature->m_baseStats.m_flags &= ~CGameEffectReplaceSelf::FLAG_WAIT;
    CGameArea* area = creature->m_pArea;
    creature->m_pArea = nullptr;
    EXPECT_EQ(Replace(creature, 0)->m_done, 0);
    creature->m_pArea = area;
    EXPECT_EQ(creature->m_bRemoveSelf, 0);
    EXPECT_EQ(m_area->m_namedCreatures.FindKey(CVariableHash::StoredName("Golem")), nullptr);
}

// Through the creature's own effect pass.
class CopyOpcodes : public COpcodeHarness {
  protected:
    // The copies of the row's creature standing in the area.
    COpcodeCheck Copies(int64_t expected) {
        // The count is taken when the row runs, not when it is written, so the creature comes from
        // the run. Only the front list is searched here.
        return Reads(
            "copies in the area",
            [this](const COpcodeRun& run) -> int64_t {
                m_area->SortLists();
                int64_t count = 0;
                for (POSITION pos = m_area->m_lVertSortFront.GetHeadPosition(); pos != nullptr;) {
                    CGameObject* object = nullptr;
                    // GetNext has already moved pos on, so the continue below skips an id without
                    // an object and cannot loop on it.
                    if (CGameObjectArray::GetShare(m_area->m_lVertSortFront.GetNext(pos), &object) !=
                        CGameObjectArray::SUCCESS)
                        continue;
                    auto* sprite = dynamic_cast<CGameSprite*>(object);
                    // Adds 1 or 0. The null test comes first and guards the reads after it.
                    count += sprite != nullptr && sprite->m_bIsCopy != 0 && sprite->m_copySourceId == run.sprite->m_id;
                }
                return count;
            },
            expected);
    }
};

TEST_F(CopyOpcodes, ACopyIsMadeOnceOverPassesAndTheLinkIsWrittenOnEveryRebuild) {
    // The first application flag is a parameter because it alone separates the row that makes a
    // copy from the row that makes none.
    const auto copySelf = [](int32_t kind, int32_t first) {
        return OpcodeRecord(CGameEffectCopySelf::OPCODE, 0, kind, CGameEffect::EFFECTTYPE_TIME)
            .Duration(60)
            .FirstApplication(first);
    };
    // The copy records are gone from the creature's list after their work, even when they made
    // nothing. The puppet link is still there after two passes, and it writes its type 3 although
    // its master is -1.
    RunTable({
        Row("a plain copy over three passes", {FromFile(copySelf(0, 1))},
            {Copies(1), Listed(CGameEffectCopySelf::OPCODE, 0)})
            .Passes(3),
        Row("a record already applied makes none", {FromFile(copySelf(0, 0))},
            {Copies(0), Listed(CGameEffectCopySelf::OPCODE, 0)}),
        Row("a puppet of no master names none, with its type, and stays",
            {FromFile(OpcodeRecord(CGameEffectPuppetMaster::OPCODE, 7, 3, CGameEffect::EFFECTTYPE_PERMANENT))},
            {Active(CDerivedStats::OFFSET_PUPPETMASTERID, -1), Active(CDerivedStats::OFFSET_PUPPETMASTERTYPE, 3),
             Listed(CGameEffectPuppetMaster::OPCODE, 1)})
            .Passes(2),
    });
}
