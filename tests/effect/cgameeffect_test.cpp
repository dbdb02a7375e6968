/*
 * Checks how a game effect is built from a raw item-effect block or a saved record, written back,
 * copied, compared and matched against a creature's class. The writers lay out expected bytes by
 * hand, small helpers turn them into the real structures, and the tests compare fields one by one
 * or whole byte images. Round trips matter most: what goes in through a block must come out of
 * GetItemEffect unchanged. The factory tests run on a world fixture because decoding reads the
 * game clock, while the assignment test resets the shared resource state at both ends.
 */
#include "effect/cgameeffect.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "CharacterTest.h"
#include "EffectWriter.h"
#include "WorldTest.h"
#include "creature/objcreature.h"
#include "effect/cgameeffect_hp.h"
#include "effect/cgameeffect_opcodes.h"
#include "script/caiobjecttype.h"

namespace {

// The copy length comes from the block, not from the writer, so the writer must supply at least
// sizeof m_bytes bytes. Returning by value gives each test its own block to change.
Item_effect_st Block(const CEffectBlockWriter& writer) {
    Item_effect_st block;
    memcpy(block.m_bytes, writer.Bytes().data(), sizeof block.m_bytes);
    return block;
}

std::vector<unsigned char> BytesOf(const Item_effect_st& block) {
    return std::vector<unsigned char>(block.m_bytes, block.m_bytes + sizeof block.m_bytes);
}

// Exposes only the CGameEffectBase part as bytes. The static_cast has to come before the
// reinterpret_cast: it moves the pointer to where the base part lies inside the effect, which need
// not be the start of the object. Members that CGameEffect adds, such as m_sourceId or m_done, are
// not in the result and need checks of their own.
std::vector<unsigned char> RecordOf(const CGameEffect& effect) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(static_cast<const CGameEffectBase*>(&effect));
    return std::vector<unsigned char>(bytes, bytes + sizeof(CGameEffectBase));
}

// Overwrites the whole record with the writer's bytes, so the constructor's defaults do not
// survive and the writer's layout has to match the structure's byte for byte.
CGameEffectBase Record(const CEffectRecordWriter& writer) {
    CGameEffectBase record;
    memcpy(&record, writer.Bytes().data(), sizeof record);
    return record;
}

// Runs the factory on a local block and hands ownership of the new effect to the caller; the
// result may be null. The block is gone on return, so a test that wants to see what DecodeEffect
// changes in it must call the factory directly. Both points are (-1, -1) and the source handle is
// -1; only the target handle can be chosen.
std::unique_ptr<CGameEffect> Decode(const CEffectBlockWriter& writer, int targetId = -1) {
    Item_effect_st block = Block(writer);
    return std::unique_ptr<CGameEffect>(
        CGameEffect::DecodeEffect(&block, CPoint(-1, -1), -1, CPoint(-1, -1), targetId));
}

// Names the suite and takes the world from CWorldTest, whose m_game the tests use to set the
// clock.
class EffectFactory : public CWorldTest {};

} // namespace

TEST(EffectRecord, TheTimingWordSplitsIntoTheModeAndTwoFlagBits) {
    struct Case {
        uint16_t word;
        uint32_t timing;
        uint32_t flags;
    };
    // Only bits 8 and 9 leave the timing word as flags. 0x0302 gives timing 2 and flags 3, while
    // in 0x0402 bit 10 is no flag, so the timing stays 0x402 and the flags stay 0.
    const Case cases[] = {{0x0102, 2, 0x1}, {0x0302, 2, 0x3}, {0x0402, 0x402, 0}, {0x0001, 1, 0}};
    for (const Case& c : cases) {
        const Item_effect_st block = Block(CEffectBlockWriter().Timing(c.word));
        CGameEffect effect(&block, CPoint(1, 2), 7, CPoint(3, 4), 0, 9);
        EXPECT_EQ(effect.m_timing, c.timing) << c.word;
        EXPECT_EQ(effect.m_flags, c.flags) << c.word;
        // GetItemEffect returns a new block that the caller must delete. The two timing bytes, low
        // byte first, must join up to the word that was read, with the flag bits back in the high
        // byte.
        std::unique_ptr<Item_effect_st> back(effect.GetItemEffect());
        EXPECT_EQ(back->m_bytes[CGameEffect::ITEM_EFFECT_TIMING] | (back->m_bytes[13] << 8), c.word);
    }
}

TEST(EffectRecord, DiceClassesReadDiceAndTheOthersALevelRangeAndBothWriteBack) {
    // 13 (death) has no dice, 17 (heal) has.
    const CEffectBlockWriter death = CEffectBlockWriter().Opcode(13).Words(5, 1);
    // Both blocks carry the same two words, 5 and 1, so any difference between the decoded effects
    // comes from the opcode alone.
    const CEffectBlockWriter heal = CEffectBlockWriter().Opcode(17).Words(5, 1);
    std::unique_ptr<CGameEffect> levels = Decode(death);
    std::unique_ptr<CGameEffect> dice = Decode(heal);
    // Without dice the first word is the highest level and the second the lowest: 5, 1 means
    // levels 1 to 5. With dice the same words mean five dice of size 1. The pair that was not read
    // stays 0.
    EXPECT_EQ(levels->m_minLevel, 1);
    EXPECT_EQ(levels->m_maxLevel, 5);
    EXPECT_EQ(levels->m_diceCount, 0);
    EXPECT_EQ(levels->m_diceSize, 0);
    EXPECT_EQ(dice->m_diceCount, 5);
    EXPECT_EQ(dice->m_diceSize, 1);
    EXPECT_EQ(dice->m_minLevel, 0);
    EXPECT_EQ(dice->m_maxLevel, 0);
    // Both put the words back where they were read from.
    std::unique_ptr<Item_effect_st> levelsBack(levels->GetItemEffect());
    std::unique_ptr<Item_effect_st> diceBack(dice->GetItemEffect());
    EXPECT_EQ(BytesOf(*levelsBack), death.Bytes());
    EXPECT_EQ(BytesOf(*diceBack), heal.Bytes());
}

TEST(EffectRecord, ABlockGivesEveryFieldAndTheRecordKeepsItsDefaults) {
    const CEffectBlockWriter writer = CEffectBlockWriter()
                                          .Opcode(4)
                                          .Target(1)
                                          .Power(9)
                                          .Param1(-7)
                                          .Param2(3)
                                          .Duration(60)
                                          .Probability(20, 80)
                                          .Resource("SPWI101")
                                          .Save(2, 5)
                                          .Special(11);
    // Every setter gets a value of its own where it can, so that two swapped fields would show up.
    // Probability takes the lower bound first, then the upper.
    const Item_effect_st block = Block(writer);
    CGameEffect effect(&block, CPoint(5, 6), 42, CPoint(7, 8), 0, 43);
    EXPECT_EQ(effect.m_opcode, 4);
    EXPECT_EQ(effect.m_target, 1);
    EXPECT_EQ(effect.m_power, 9);
    EXPECT_EQ(effect.m_param1, -7);
    EXPECT_EQ(effect.m_param2, 3);
    EXPECT_EQ(effect.m_duration, 60);
    // Building from a block also copies the duration into m_savedDuration. An effect decoded from
    // a record does not get this and keeps 0 there.
    EXPECT_EQ(effect.m_savedDuration, 60);
    EXPECT_EQ(effect.m_probabilityUpper, 80);
    EXPECT_EQ(effect.m_probabilityLower, 20);
    EXPECT_TRUE(effect.m_resource == "SPWI101");
    EXPECT_EQ(effect.m_saveType, 2);
    EXPECT_EQ(effect.m_saveBonus, 5);
    EXPECT_EQ(effect.m_special, 11);
    EXPECT_EQ(effect.m_sourcePoint, CPoint(5, 6));
    EXPECT_EQ(effect.m_targetPoint, CPoint(7, 8));
    EXPECT_EQ(effect.m_sourceId, 42);
    EXPECT_EQ(effect.m_targetId, 43);
    EXPECT_EQ(effect.m_sourceSlot, -1);
    EXPECT_EQ(effect.m_firstApplication, 1);
    // A block has no version text, so all eight characters stay zero.
    EXPECT_EQ(std::vector<char>(effect.m_version, effect.m_version + 8), std::vector<char>(8, 0));
    for (int32_t flag : {effect.m_done, effect.m_forceRepass, effect.m_matchOpcodeOnly, effect.m_matchParam2,
                         effect.m_matchParam1, effect.m_matchResource})
        EXPECT_EQ(flag, 0);
    EXPECT_EQ(effect.m_sound.GetRes(), nullptr);
    std::unique_ptr<Item_effect_st> back(effect.GetItemEffect());
    // Comparing all bytes also catches a field that is read properly but written back to the wrong
    // place, and any byte that the writer leaves at its default.
    EXPECT_EQ(BytesOf(*back), writer.Bytes());

    // The default constructor: the same record defaults, no handles.
    CGameEffect plain;
    EXPECT_EQ(plain.m_probabilityUpper, 100);
    EXPECT_EQ(plain.m_sourcePoint, CPoint(-1, -1));
    EXPECT_EQ(plain.m_targetPoint, CPoint(-1, -1));
    EXPECT_EQ(plain.m_sourceSlot, -1);
    EXPECT_EQ(plain.m_firstApplication, 1);
    EXPECT_EQ(plain.m_sourceId, -1);
    EXPECT_EQ(plain.m_targetId, -1);
    EXPECT_EQ(plain.m_savedDuration, 0);
}

TEST(EffectRecord, AClearedBlockHoldsOnlyTheOpcodeAndTheFullProbability) {
    Item_effect_st block;
    // The filler makes every byte that ClearItemEffect fails to write show up in the comparison.
    // The opcode 0x0168 needs both of its bytes, so storing only the low one would also fail.
    memset(block.m_bytes, 0xEE, sizeof block.m_bytes);
    CGameEffect::ClearItemEffect(&block, 0x0168);
    EXPECT_EQ(BytesOf(block), CEffectBlockWriter().Opcode(0x168).Bytes());
}

// CopyFromBase is not a plain memory copy. It puts three resource names into upper case, leaves
// the source resource as written, and skips m_hitKind and the reserved tail, which keep what the
// destination held.
TEST(EffectRecord, CopyFromBaseTakesTheRecordButItsRunTimeMarkAndReservedBytes) {
    const CEffectRecordWriter writer = CEffectRecordWriter()
                                           .Version("EFF V2.0")
                                           .Opcode(25)
                                           .Param1(4)
                                           .Duration(900)
                                           .Resource("spwi101")
                                           .Resource2("bolt")
                                           .Resource3("Cloud")
                                           .SourceRes("itemlow")
                                           .HitKind(2)
                                           .Params345(3, 4, 5)
                                           .CreationTime(1234)
                                           .VariableName("Counter")
                                           .FirstApplication(0)
                                           .SecondaryType(7)
                                           .Reserved(0xEE);
    const CGameEffectBase record = Record(writer);
    CGameEffect effect;
    // The destination gets values that differ from the record's (7 against 2, 0x11 against 0xEE),
    // so a field that was skipped can be told from one that was copied.
    effect.m_hitKind = 7;
    memset(effect.m_reserved, 0x11, sizeof effect.m_reserved);
    effect.m_sourceId = 5;
    effect.m_targetId = 6;
    effect.m_savedDuration = 9;
    effect.m_done = 1;
    effect.CopyFromBase(&record);

    // The expected image starts as the record's own bytes and is then patched where the copy
    // differs: three upper-cased names, the destination's hit kind as a little-endian 7, and the
    // untouched reserved bytes up to the end.
    std::vector<unsigned char> expected = writer.Bytes();
    memcpy(expected.data() + 40, "SPWI101\0", 8);
    memcpy(expected.data() + 104, "BOLT\0\0\0\0", 8);
    memcpy(expected.data() + 112, "CLOUD\0\0\0", 8);
    const uint8_t seven[4] = {7, 0, 0, 0};
    memcpy(expected.data() + 72, seven, 4);
    std::fill(expected.begin() + CEffectRecordWriter::RESERVED, expected.end(), 0x11);
    EXPECT_EQ(RecordOf(effect), expected) << "the source resource keeps its letters";
    // These four lie outside the base record, so loading a record into an effect in use must not
    // disturb its handles or its progress.
    EXPECT_EQ(effect.m_sourceId, 5);
    EXPECT_EQ(effect.m_targetId, 6);
    EXPECT_EQ(effect.m_savedDuration, 9);
    EXPECT_EQ(effect.m_done, 1);
}

// Assignment copies the whole base record, the handles and most run-time marks, but three members
// keep the destination's values. Code that needs those must set them itself after assigning.
TEST(EffectRecord, AssignmentLeavesTheSavedDurationTheResourceMatchAndTheSoundAlone) {
    dimmResetForTests();
    // The resource state is shared by the whole process, so it is reset before and after. The
    // checks below are EXPECTs, which do not leave the test, so the closing reset still runs when
    // one fails.
    dimmGetResObject(CResRef("HUM"), 4, true);
    CGameEffect other;
    other.m_opcode = 101;
    other.m_param1 = 3;
    other.m_duration = 40;
    other.m_savedDuration = 77;
    other.m_targetId = 12;
    other.m_done = 1;
    other.m_matchOpcodeOnly = 1;
    other.m_matchParam1 = 1;
    other.m_matchParam2 = 1;
    other.m_matchResource = 1;
    other.m_resource = CResRef("RES");
    other.m_sourceRes = CResRef("SOURCE");
    CGameEffect effect;
    effect.m_savedDuration = 5;
    effect.m_sound.SetResRef(CResRef("HUM"), 1, 1);
    effect = other;
    EXPECT_EQ(RecordOf(effect), RecordOf(other));
    EXPECT_EQ(effect.m_targetId, 12);
    EXPECT_EQ(effect.m_done, 1);
    // The sum is 3 only if all three flags came across as 1. The resource flag is checked apart,
    // because it stays 0 although the other effect has it set.
    EXPECT_EQ(effect.m_matchOpcodeOnly + effect.m_matchParam1 + effect.m_matchParam2, 3);
    EXPECT_EQ(effect.m_matchResource, 0);
    EXPECT_EQ(effect.m_savedDuration, 5);
    EXPECT_EQ(effect.m_sound.GetResRef(), CResRef("HUM"));
    dimmResetForTests();
}

TEST(EffectCompare, TheDurationCountsOnlyForTimingsThatRunOutAndTheSourceOnlyWhenAsked) {
    for (uint32_t timing : {0u, 1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u, 9u, 10u, 4096u}) {
        CGameEffect a;
        CGameEffect b;
        a.m_timing = b.m_timing = timing;
        a.m_duration = 10;
        b.m_duration = 20;
        // For timings 1, 2, 7, 8 and 9 the durations 10 and 20 still count as equal. For the other
        // values tried, including 10 and 4096, they make the effects differ.
        const bool ignored = timing == 1 || timing == 2 || timing == 7 || timing == 8 || timing == 9;
        EXPECT_EQ(a.Compare(b, 0), ignored ? 1 : 0) << timing;
    }
    struct Case {
        const char* what;
        // A lambda without captures converts to a plain function pointer, so each row can hold the
        // one change it makes. The two numbers are the results of Compare with its second argument
        // 0 and 1.
        void (*change)(CGameEffect&);
        int withoutSource;
        int withSource;
    };
    const Case cases[] = {
        {"nothing", [](CGameEffect&) {}, 1, 1},
        {"source point", [](CGameEffect& e) { e.m_sourcePoint = CPoint(3, 3); }, 1, 0},
        {"source handle", [](CGameEffect& e) { e.m_sourceId = 8; }, 1, 0},
        {"source type", [](CGameEffect& e) { e.m_sourceType = 2; }, 1, 0},
        {"source resource", [](CGameEffect& e) { e.m_sourceRes = CResRef("OTHER"); }, 1, 0},
        {"opcode", [](CGameEffect& e) { e.m_opcode = 2; }, 0, 0},
        {"param1", [](CGameEffect& e) { e.m_param1 = 2; }, 0, 0},
        {"param2", [](CGameEffect& e) { e.m_param2 = 2; }, 0, 0},
        {"timing", [](CGameEffect& e) { e.m_timing = 1; }, 0, 0},
        {"duration", [](CGameEffect& e) { e.m_duration = 2; }, 0, 0},
        {"target", [](CGameEffect& e) { e.m_target = 2; }, 0, 0},
        {"power", [](CGameEffect& e) { e.m_power = 2; }, 0, 0},
        {"upper probability", [](CGameEffect& e) { e.m_probabilityUpper = 2; }, 0, 0},
        {"lower probability", [](CGameEffect& e) { e.m_probabilityLower = 2; }, 0, 0},
        {"resource", [](CGameEffect& e) { e.m_resource = CResRef("OTHER"); }, 1, 1},
        {"special", [](CGameEffect& e) { e.m_special = 2; }, 1, 1},
    };
    for (const Case& c : cases) {
        CGameEffect a;
        CGameEffect b;
        // Both effects start from the same source handle, so the rows differ only by their own
        // change. Source point, handle, type and resource count only when the second argument is
        // 1; the effect's own resource and m_special count in neither case.
        a.m_sourceId = b.m_sourceId = 4;
        c.change(b);
        EXPECT_EQ(a.Compare(b, 0), c.withoutSource) << c.what;
        EXPECT_EQ(a.Compare(b, 1), c.withSource) << c.what;
    }
}

// operator== is not Compare under another name. It always looks at the source point and handle but
// never at the source type, and it compares durations whatever the timing, so the two cannot be
// swapped for each other.
TEST(EffectCompare, EqualityTakesItsOwnFieldList) {
    struct Case {
        const char* what;
        void (*change)(CGameEffect&);
        int equal;
    };
    const Case cases[] = {
        {"nothing", [](CGameEffect&) {}, 1},
        {"opcode", [](CGameEffect& e) { e.m_opcode = 2; }, 0},
        {"param1", [](CGameEffect& e) { e.m_param1 = 2; }, 0},
        {"param2", [](CGameEffect& e) { e.m_param2 = 2; }, 0},
        {"timing", [](CGameEffect& e) { e.m_timing = 2; }, 0},
        {"duration, even of a permanent effect", [](CGameEffect& e) { e.m_duration = 2; }, 0},
        {"source x", [](CGameEffect& e) { e.m_sourcePoint.x = 2; }, 0},
        {"source y", [](CGameEffect& e) { e.m_sourcePoint.y = 2; }, 0},
        {"source handle", [](CGameEffect& e) { e.m_sourceId = 2; }, 0},
        {"target", [](CGameEffect& e) { e.m_target = 2; }, 0},
        {"upper probability", [](CGameEffect& e) { e.m_probabilityUpper = 2; }, 0},
        {"lower probability", [](CGameEffect& e) { e.m_probabilityLower = 2; }, 0},
        {"power", [](CGameEffect& e) { e.m_power = 2; }, 0},
        {"resource", [](CGameEffect& e) { e.m_resource = CResRef("OTHER"); }, 1},
        {"source type", [](CGameEffect& e) { e.m_sourceType = 1; }, 1},
        {"target handle", [](CGameEffect& e) { e.m_targetId = 9; }, 1},
        {"dice", [](CGameEffect& e) { e.m_diceCount = 9; }, 1},
    };
    for (const Case& c : cases) {
        CGameEffect a;
        CGameEffect b;
        // Both effects are permanent so that the duration row proves its point: a change from the
        // default to 2 still breaks equality.
        a.m_timing = b.m_timing = CGameEffect::EFFECTTYPE_PERMANENT;
        c.change(b);
        EXPECT_EQ(a == b, c.equal) << c.what;
    }
}

TEST(EffectCompare, TheClassTestTakesTheLowByteAndADualClassByItsUsableClass) {
    using T = CAIObjectType;
    CGameEffect effect;
    for (uint8_t classId : {uint8_t{0}, uint8_t{T::C_FIGHTER}, uint8_t{255}}) {
        CAIObjectType type(2, 1, 1, classId, 0, 1, 0, -1);
        EXPECT_EQ(effect.EqualClass(type), 1) << "param1 0 takes every class";
    }
    struct Case {
        int32_t param1;
        uint8_t classId;
        int equal;
    };
    // A mage effect also takes a sorcerer, but matching does not work by shared parts: a plain
    // fighter effect refuses a fighter-mage, whom the group 203 accepts.
    const Case cases[] = {
        {T::C_MAGE, T::C_MAGE, 1},
        {T::C_MAGE, T::C_SORCERER, 1},
        {T::C_MAGE, T::C_FIGHTER, 0},
        {0x100 | T::C_MAGE, T::C_MAGE, 1}, // only the low byte names the class
        {203, T::C_FIGHTER_MAGE, 1},       // a class group takes its combinations
        {T::C_FIGHTER, T::C_FIGHTER_MAGE, 0},
    };
    for (const Case& c : cases) {
        effect.m_param1 = c.param1;
        CAIObjectType type(2, 1, 1, c.classId, 0, 1, 0, -1);
        EXPECT_EQ(effect.EqualClass(type), c.equal) << c.param1 << " " << int(c.classId);
    }

    // A fighter turned mage counts as a fighter again only once the mage passes the fighter.
    CSpriteHandles handles;
    CGameSprite sprite;
    sprite.m_liveTypeAI.m_class = T::C_FIGHTER_MAGE;
    sprite.m_baseStats.m_flags = 0x8;
    // EqualClass receives only the type object, yet its answer depends on the sprite's levels, so
    // the sprite is registered under a handle before the calls.
    handles.Add(sprite);
    effect.m_param1 = 203;
    // With levels 7 and 5 the mage has not passed the fighter, so the creature counts as a mage
    // alone: the group 203 refuses it and the mage class takes it. At 7 and 8 the group accepts
    // it.
    SetLevels(sprite.m_derivedStats, 7, 5);
    EXPECT_EQ(effect.EqualClass(sprite.m_liveTypeAI), 0);
    effect.m_param1 = T::C_MAGE;
    EXPECT_EQ(effect.EqualClass(sprite.m_liveTypeAI), 1);
    effect.m_param1 = 203;
    SetLevels(sprite.m_derivedStats, 7, 8);
    EXPECT_EQ(effect.EqualClass(sprite.m_liveTypeAI), 1);
}

TEST_F(EffectFactory, DiceOpcodesReadDiceAndStampTheTargetAndTheWorldTime) {
    // The clock gets a value that no default would give, so finding 4321 in m_creationTime shows
    // that decoding a block stamps the current game time.
    m_game->m_worldTimer.m_gameTime = 4321;
    std::unique_ptr<CGameEffect> damage = Decode(CEffectBlockWriter().Opcode(12).Words(3, 6), 77);
    ASSERT_NE(damage, nullptr);
    EXPECT_EQ(damage->m_diceCount, 3);
    EXPECT_EQ(damage->m_diceSize, 6);
    EXPECT_EQ(damage->m_minLevel + damage->m_maxLevel, 0);
    EXPECT_EQ(damage->m_targetId, 77);
    EXPECT_EQ(damage->m_creationTime, 4321u);

    struct Case {
        uint16_t opcode;
        int32_t param2;
        int32_t special;
        bool dice;
        int32_t specialAfter;
    };
    // The opcode alone does not always decide. 218 reads dice only with a nonzero param2, here 5.
    // 331 adds one to m_special, so 0 becomes 1 and 6 becomes 7, while 127 leaves its 4 as it is.
    const Case cases[] = {
        {17, 0, 0, true, 0},  {18, 0, 0, true, 0},  {333, 0, 0, true, 0}, {218, 0, 0, false, 0},
        {218, 5, 0, true, 0}, {331, 0, 0, true, 1}, {331, 0, 6, true, 7}, {127, 0, 0, true, 0},
        {127, 0, 4, true, 4}, {13, 0, 0, false, 0}, {0, 9, 9, false, 9},
    };
    for (const Case& c : cases) {
        std::unique_ptr<CGameEffect> effect =
            Decode(CEffectBlockWriter().Opcode(c.opcode).Param2(c.param2).Special(c.special).Words(5, 1));
        ASSERT_NE(effect, nullptr) << c.opcode;
        // The first word, 5, must land in exactly one place: the dice count or the highest level.
        EXPECT_EQ(effect->m_diceCount, c.dice ? 5 : 0) << c.opcode;
        EXPECT_EQ(effect->m_maxLevel, c.dice ? 0 : 5) << c.opcode;
        EXPECT_EQ(effect->m_special, c.specialAfter) << c.opcode;
    }
    // The random summon reads dice from then on, for both of its opcodes.
    EXPECT_NE(Decode(CEffectBlockWriter().Opcode(331))->UsesDice(), 0);
    EXPECT_NE(Decode(CEffectBlockWriter().Opcode(127))->UsesDice(), 0);
    std::unique_ptr<CGameEffect> hitPoints = Decode(CEffectBlockWriter().Opcode(18));
    // The cast proves that opcode 18 picked the hit-point class. It is an ASSERT because the next
    // line uses the pointer as that class.
    ASSERT_NE(dynamic_cast<CGameEffectHitPoints*>(hitPoints.get()), nullptr);
    EXPECT_EQ(static_cast<CGameEffectHitPoints*>(hitPoints.get())->m_fresh, 1);
}

// The factory turns a second word of -1 into 0 in the block it is given, so the caller sees the
// change. This holds even for opcodes that yield no effect; the first word, 3, is left alone.
TEST_F(EffectFactory, AMinusOneAtOffset32IsMendedInTheCallersBlockWhateverTheOpcode) {
    for (uint16_t opcode : {uint16_t{12}, uint16_t{13}, uint16_t{350}, uint16_t{368}, uint16_t{0xFFFF}}) {
        Item_effect_st block = Block(CEffectBlockWriter().Opcode(opcode).Words(3, -1));
        std::unique_ptr<CGameEffect> effect(CGameEffect::DecodeEffect(&block, CPoint(), -1, CPoint(), -1));
        EXPECT_EQ(BytesOf(block), CEffectBlockWriter().Opcode(opcode).Words(3, 0).Bytes()) << opcode;
        if (effect != nullptr) {
            // The second word goes to the dice size or the lowest level depending on the opcode,
            // and the other stays 0, so the sum covers both kinds.
            EXPECT_EQ(effect->m_diceSize + effect->m_minLevel, 0) << opcode;
        }
    }
    EXPECT_EQ(CGameEffect::DecodeEffect(nullptr, CPoint(), -1, CPoint(), -1), nullptr);
}

// Unlike a block, a record brings its own creation time: 55 survives although the clock says 999.
// The handles start at -1, and the hit kind and reserved bytes are not taken over, just as in
// CopyFromBase.
TEST_F(EffectFactory, ARecordKeepsItsCreationTimeAndLosesItsSavedDuration) {
    m_game->m_worldTimer.m_gameTime = 999;
    const CGameEffectBase record = Record(
        CEffectRecordWriter().Opcode(17).Duration(60).Probability(10, 90).CreationTime(55).HitKind(1).Reserved(0xAB));
    std::unique_ptr<CGameEffect> effect(CGameEffect::DecodeEffectFromBase(&record));
    ASSERT_NE(dynamic_cast<CGameEffectHeal*>(effect.get()), nullptr);
    EXPECT_EQ(effect->m_creationTime, 55u);
    EXPECT_EQ(effect->m_duration, 60);
    EXPECT_EQ(effect->m_savedDuration, 0);
    EXPECT_EQ(effect->m_sourceId, -1);
    EXPECT_EQ(effect->m_targetId, -1);
    EXPECT_EQ(effect->m_hitKind, 0);
    EXPECT_EQ(effect->m_reserved[0], 0);
    EXPECT_EQ(effect->m_probabilityUpper, 90);

    // Opcodes without an effect class give null, as does a null record, so callers must test the
    // result before using it.
    for (int32_t opcode : {347, 364, 368, -1}) {
        const CGameEffectBase none = Record(CEffectRecordWriter().Opcode(opcode));
        EXPECT_EQ(CGameEffect::DecodeEffectFromBase(&none), nullptr) << opcode;
    }
    EXPECT_EQ(CGameEffect::DecodeEffectFromBase(nullptr), nullptr);
}
