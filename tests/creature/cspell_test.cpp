// The spell handle: header accessors and their empty values, the ability a caster level
// chooses, and the effects an ability makes with their stamp.
#include "SpellWriter.h"
#include "SpriteWorldTest.h"
#include "creature/cspell.h"
#include "effect/cgameeffect.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Feeds spell files built in memory to the resource manager and checks what a spell handle makes
// of them. A test fills a file record, ServeSpell writes it out and registers the bytes under a
// name, and a handle made from that name is then asked. The serving has to come before the first
// question to the handle. Effects come back as objects that the test must delete, and a marker
// number in each ability tells which block an effect was made from.
constexpr int SPELL_TYPE = 1006;

class SpellTest : public CSpriteWorldTest {
  protected:
    static void ServeSpell(const char* name, const CSpellFile& file) {
        // The view below points into this local vector, so it is good only until the function
        // returns.
        const std::vector<unsigned char> bytes = WriteSpell(file);
        Serve(name, SPELL_TYPE, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }
    // The marker goes into param1, where a test can read back which ability an effect came from.
    // The save bonus of 1 is a start value that the specialist test expects to see lowered to -1.
    static CSpellAbility AbilityFrom(uint16_t minLevel, int32_t marker) {
        CSpellAbility ability;
        ability.minLevel = minLevel;
        CEffectBlock effect;
        effect.opcode = 12;
        effect.param1 = marker;
        effect.saveBonus = 1;
        ability.effects = {effect};
        return ability;
    }
};

TEST_F(SpellTest, AnEmptyOrUnknownHandleAnswersTheEmptyValues) {
    for (const char* name : {"", "NOSUCH"}) {
        const CSpell spell{CResRef(name)};
        EXPECT_FALSE(spell.Demand());
        EXPECT_EQ(spell.GetLevel(), 0) << name;
        // Without a spell the two text numbers answer all bits set while the level and the counts
        // answer 0, so a caller cannot test them all for zero.
        EXPECT_EQ(spell.GetGenericName(), 0xFFFFFFFFu) << name;
        EXPECT_EQ(spell.GetDescription(), 0xFFFFFFFFu) << name;
        EXPECT_FALSE(spell.GetCastingSound().IsValid()) << name;
        EXPECT_EQ(spell.GetCasterType(), 0) << name;
        EXPECT_EQ(spell.GetAbilityCount(), 0) << name;
        EXPECT_EQ(spell.GetAbilityForLevel(20), nullptr) << name;
        EXPECT_EQ(spell.GetAbilityEffect(0, 0, nullptr), nullptr) << name;
        unsigned char icon[8] = {};
        EXPECT_FALSE(spell.GetIcon(icon)) << name;
    }
}

TEST_F(SpellTest, HeaderAccessorsReadTheirFields) {
    CSpellFile file;
    file.name = 101;
    file.description = 202;
    file.type = 2;
    file.level = 3;
    file.flags = 0x4000;
    file.notUsableBy = 0x40000000;
    file.kitMask = 0x01020304;
    file.school = 5;
    file.secondaryType = 6;
    // Eight characters fill the icon name completely and leave no terminator, hence the comparison
    // below over exactly eight bytes.
    file.icon = "SPPR301B";
    file.castingSound = "cas_p03";
    ServeSpell("SPPR301", file);
    const CSpell spell{CResRef("SPPR301")};
    ASSERT_TRUE(spell.Demand());
    EXPECT_EQ(spell.GetGenericName(), 101u);
    EXPECT_EQ(spell.GetDescription(), 202u);
    EXPECT_EQ(spell.GetCasterType(), 2);
    EXPECT_EQ(spell.GetLevel(), 3);
    EXPECT_EQ(spell.GetItemFlags(), 0x4000u);
    EXPECT_EQ(spell.GetNotUsableBy(), 0x40000000u);
    EXPECT_EQ(spell.GetNotUsableBy2(), 0x01020304u);
    EXPECT_EQ(spell.GetSchool(), 5);
    EXPECT_EQ(spell.GetSecondaryType(), 6);
    // Served in lower case and compared in upper case: the two must count as the same name.
    EXPECT_EQ(spell.GetCastingSound(), CResRef("CAS_P03"));
    unsigned char icon[8] = {};
    EXPECT_TRUE(spell.GetIcon(icon));
    EXPECT_EQ(std::memcmp(icon, "SPPR301B", 8), 0);
}

TEST_F(SpellTest, TheCasterLevelChoosesTheLastAbilityItReaches) {
    CSpellFile file;
    file.abilities = {AbilityFrom(1, 10), AbilityFrom(5, 20), AbilityFrom(9, 30)};
    ServeSpell("SPWI112", file);
    const CSpell spell{CResRef("SPWI112")};
    struct Case {
        int level;
        int index;
    };
    // Level 7 reaches the ability for 5 but not the one for 9, so index 1 is chosen. Level 0
    // reaches none and gives -1, for which GetAbilityForLevel must answer null instead of the
    // first ability.
    const Case cases[] = {{0, -1}, {1, 0}, {4, 0}, {5, 1}, {7, 1}, {9, 2}, {30, 2}};
    for (const Case& c : cases) {
        EXPECT_EQ(spell.GetAbilityIndexForLevel(c.level), c.index) << c.level;
        EXPECT_EQ(spell.GetAbilityForLevel(c.level), c.index >= 0 ? spell.GetAbility(c.index) : nullptr) << c.level;
    }
    // Out of file order, the walk stops at the first ability above the level.
    file.abilities = {AbilityFrom(1, 10), AbilityFrom(9, 20), AbilityFrom(5, 30)};
    ServeSpell("SPWI113", file);
    // Index 2 asks only for level 5, which 7 meets, but it lies behind the 9 and is not reached.
    EXPECT_EQ(CSpell(CResRef("SPWI113")).GetAbilityIndexForLevel(7), 0);
}

TEST_F(SpellTest, AbilityEffectsAreStampedAndTheIndexIsBounded) {
    CSpellFile file;
    file.school = 2;
    file.secondaryType = 4;
    file.flags = 0x200;
    file.abilities = {AbilityFrom(1, 10), AbilityFrom(5, 20)};
    CEffectBlock casting;
    casting.opcode = 12;
    casting.param1 = 99;
    // The opcode is the same as in the ability effects, so param1 (99 against 10 and 20) is what
    // shows which block was read.
    file.castingEffects = {casting};
    ServeSpell("SPWI201", file);
    const CSpell spell{CResRef("SPWI201")};
    CGameEffect* effect = spell.GetAbilityEffect(1, 0, nullptr);
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->m_param1, 20);
    EXPECT_EQ(effect->m_school, 2);
    EXPECT_EQ(effect->m_secondaryType, 4);
    EXPECT_EQ(effect->m_sourceType, CSpell::SOURCE_SPELL);
    EXPECT_EQ(effect->m_sourceRes, CResRef("SPWI201"));
    EXPECT_EQ(effect->m_sourceFlags, 0x200u);
    delete effect;
    EXPECT_EQ(spell.GetAbilityEffect(1, 1, nullptr), nullptr); // equal to the block count
    // Two abilities were written, so 2 is the first index past the end.
    EXPECT_EQ(spell.GetAbilityEffect(2, 0, nullptr), nullptr);
    // Casting effect 0 is the first block, whatever the abilities hold.
    EXPECT_EQ(spell.GetCastingEffectNo(), 1);
    effect = spell.GetCastingEffect(0);
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->m_param1, 99);
    delete effect;
    EXPECT_EQ(spell.GetCastingEffect(1), nullptr);
}

TEST_F(SpellTest, ACasterThatIsNotACreatureCastsAtLevelOne) {
    CSpellFile file;
    file.abilities = {AbilityFrom(1, 10)};
    ServeSpell("SPWI202", file);
    CScriptedObject* door = Make<CScriptedObject>(CPoint(100, 100));
    CGameEffect* effect = CSpell(CResRef("SPWI202")).GetAbilityEffect(0, 0, door);
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->m_casterLevel, 1);
    delete effect;
}

TEST_F(SpellTest, ASpecialistSavesWorseOnlyAgainstItsOwnNonZeroSchool) {
    CGameSprite* caster = Creature(CPoint(5, 5));
    const unsigned int kit = 0x40;
    caster->m_baseStats.SetKit(kit);
    const int school = m_game->m_ruleTables.MapCharacterSpecializationToSchool(kit);
    // With a school of 0 the first and last cases below would expect different results from the
    // same file.
    ASSERT_NE(school, 0);
    struct Case {
        int school;
        int saveBonus;
    };
    // Own school: 1 - 2 = -1. The second case takes school 1, or 2 when 1 is the specialist's own,
    // so it is a foreign one whatever the table answers. School 0 leaves the bonus at 1.
    const Case cases[] = {{school, -1}, {school == 1 ? 2 : 1, 1}, {0, 1}};
    for (const Case& c : cases) {
        CSpellFile file;
        file.school = static_cast<uint8_t>(c.school);
        file.abilities = {AbilityFrom(1, 10)};
        // Each round replaces the file under the same name, so the handle is made anew after it.
        ServeSpell("SPWI203", file);
        CGameEffect* effect = CSpell(CResRef("SPWI203")).GetAbilityEffect(0, 0, caster);
        ASSERT_NE(effect, nullptr);
        EXPECT_EQ(effect->m_saveBonus, c.saveBonus) << c.school;
        EXPECT_GE(effect->m_casterLevel, 1);
        delete effect;
    }
}

} // namespace
