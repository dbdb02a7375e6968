// Caster levels, casting ranges, the casting sound and glow, the casting effects and the hand
// offset.
#include "CastTest.h"

#include <gtest/gtest.h>

#include "effect/cgameeffect.h"
#include "net/cmessageareaobject.h"

namespace {

class CastLevel : public CCastTest {
  protected:
    static constexpr uint32_t KIT_WILD_MAGE = 0x80000000u;
    // The glow of casting animations 9..16 and the sparkles of 17..34.
    static constexpr uint16_t OPCODE_CASTING_GLOW = 140;
    static constexpr uint16_t OPCODE_SPARKLE = 41;
    void SetUp() override {
        CCastTest::SetUp();
        caster = Caster(CPoint(10, 10));
    }
    // The sound the casting sound object holds now; empty when it holds none.
    CString CastingSound() const { return caster->m_sndCasting.GetResRef().GetResRefStr(); }
    std::vector<CMessageAddEffect*> EffectsOf(uint16_t opcode) const {
        std::vector<CMessageAddEffect*> found;
        for (CMessageAddEffect* message : Queued<CMessageAddEffect>())
            if (message->m_effect->m_opcode == opcode) found.push_back(message);
        return found;
    }
    CGameSprite* caster = nullptr;
};

TEST_F(CastLevel, AWildMagesVariationMovesItsWizardLevelButNeverBelowTheSpellLevelsLeast) {
    ServeSpell("SPWI301", OneEffect(WIZARD, 3));
    ServeSpell("SPWI101", OneEffect(WIZARD, 1));
    CSpell third{CResRef("SPWI301")};
    CSpell first{CResRef("SPWI101")};
    struct Case {
        int level;
        uint8_t roll;
        CSpell* spell;
        int withVariation;
        int16_t expected;
    };
    const Case cases[] = {
        {7, 0, &third, 1, 5},   // 7 - 10 = -3: the least level of a third-level spell
        {7, 0, &third, 0, 7},   // the plain level
        {7, 1, &third, 1, 9},   // 7 + 2
        {7, 2, &third, 1, 7},   // a cell that is no number changes nothing
        {0, 0, &first, 1, 4},   // level 0 counts as 1: row 0, + 3
        {1, 1, &first, 1, 1},   // 1 - 1 = 0, but never below 1 for a first-level spell
        {30, 0, &first, 1, 30}, // past the rows: the default value 0
        {2, 9, &first, 1, 2},   // past the columns: the default value 0
    };
    caster->m_baseStats.SetKit(KIT_WILD_MAGE);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << " roll " << int{c.roll});
        caster->m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_LEVEL1, c.level);
        caster->m_rolls[7] = c.roll;
        EXPECT_EQ(c.expected, caster->GetCasterLevel(c.spell, c.withVariation));
    }
    // Anyone else casts at the plain level whatever the table says.
    caster->m_baseStats.SetKit(0);
    caster->m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_LEVEL1, 7);
    caster->m_rolls[7] = 0;
    EXPECT_EQ(7, caster->GetCasterLevel(&third, 1));
}

TEST_F(CastLevel, PriestWizardAndOtherSpellsReadTheirOwnLevels) {
    ServeSpell("SPPR101", OneEffect(PRIEST, 1));
    ServeSpell("SPWI101", OneEffect(WIZARD, 1));
    ServeSpell("SPIN101", OneEffect(INNATE, 1));
    CSpell priest{CResRef("SPPR101")}, wizard{CResRef("SPWI101")}, innate{CResRef("SPIN101")};
    // A fighter/mage (7): the mage level is the second part, a fighter casts no priest spells.
    for (CAIObjectType* type : {&caster->m_typeAI, &caster->m_liveTypeAI})
        type->m_class = 7;
    caster->m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_LEVEL1, 6);
    caster->m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_LEVEL2, 4);
    caster->m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_CASTINGLEVELBONUSMAGE, 2);
    EXPECT_EQ(6, caster->GetCasterLevel(&wizard, 1));
    EXPECT_EQ(1, caster->GetCasterLevel(&priest, 1));
    EXPECT_EQ(5, caster->GetCasterLevel(&innate, 1));
    EXPECT_EQ(1, caster->GetCasterLevel(nullptr, 1));
    // A ranger casts seven levels below its own.
    for (CAIObjectType* type : {&caster->m_typeAI, &caster->m_liveTypeAI})
        type->m_class = 12;
    caster->m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_LEVEL1, 10);
    EXPECT_EQ(3, caster->GetCasterLevel(&priest, 1));
}

TEST_F(CastLevel, ARangeOfZeroStillReachesTwoCellsAndAnAbilityOutOfLevelReachesNothing) {
    CSpellFile touch = OneEffect(INNATE, 1);
    touch.abilities[0].range = 0;
    ServeSpell("SPTOUCH", touch);
    CSpell spell{CResRef("SPTOUCH")};
    const CPoint at = caster->m_pos;
    struct Case {
        int dx;
        int dy;
        int inRange;
    };
    for (const Case& c : {Case{2, 0, 1}, Case{0, 2, 1}, Case{1, 1, 1}, Case{3, 0, 0}, Case{2, 1, 0}, Case{-2, 0, 1}}) {
        SCOPED_TRACE(testing::Message() << c.dx << ", " << c.dy);
        EXPECT_EQ(c.inRange, caster->CheckCastingRange(&spell, CPoint(at.x + 16 * c.dx, at.y + 12 * c.dy)));
    }
    CSpellFile high = touch;
    high.abilities[0].minLevel = 9;
    ServeSpell("SPHIGH", high);
    CSpell beyond{CResRef("SPHIGH")};
    EXPECT_EQ(0, caster->CheckCastingRange(&beyond, at));
    CSpellFile anywhere = touch;
    anywhere.abilities[0].range = 0xFFFF;
    ServeSpell("SPANY", anywhere);
    CSpell far{CResRef("SPANY")};
    EXPECT_EQ(1, caster->CheckCastingRange(&far, CPoint(at.x + 16 * 150, at.y)));
}

TEST_F(CastLevel, TheCastingSoundNamesTheSpeakerTheBookAndTheAnimation) {
    struct Case {
        int time;
        uint8_t gender;
        uint16_t type;
        uint16_t animation;
        const char* name;
    };
    const Case cases[] = {
        {3, 1, WIZARD, 9, "CHA_MM07"},  {3, 2, WIZARD, 10, "CHA_FM08"}, {3, 3, PRIEST, 11, "CHA_SP05"},
        {3, 4, INNATE, 12, "CHA_SM02"}, {2, 2, WIZARD, 13, "CHA_SM01"}, {0, 1, PRIEST, 14, "CHA_SP03"},
        {5, 1, WIZARD, 15, "CHA_MM06"}, {5, 1, WIZARD, 16, "CHA_MM04"}, {5, 1, WIZARD, 5, ""},
        {5, 1, WIZARD, 17, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CString(c.name), CGameSprite::CastingSoundName(c.time, c.gender, c.type, c.animation))
            << c.time << " " << int{c.gender} << " " << c.animation;
}

TEST_F(CastLevel, TheCastingBeginsWithSoundGlowAndCastingEffects) {
    CSpellFile file = OneEffect(WIZARD, 1);
    file.castingAnimation = 10;
    file.abilities[0].castingTime = 3;
    file.castingEffects = {CEffectBlock{17, 1, 7, 1, 0}, CEffectBlock{17, 2, 8, 1, 0}};
    file.castingSound = "SPELLEND";
    ServeSpell("SPGLOW", file);
    ServeWave("CHA_MM08");
    ServeWave("CHA_SM08");
    ServeWave("SPELLEND");
    CSpell spell{CResRef("SPGLOW")};
    spell.Demand();
    m_game->m_worldTimer.m_gameTime = 500;
    caster->ApplyCastingEffect(&spell, spell.GetAbility(0), CPoint(300, 300));
    EXPECT_EQ(CString("CHA_MM08"), CastingSound());
    const auto glows = EffectsOf(OPCODE_CASTING_GLOW);
    ASSERT_EQ(1u, glows.size());
    EXPECT_EQ(10, glows[0]->m_effect->m_param2);
    EXPECT_EQ(CGameEffect::EFFECTTYPE_EXPIRE, glows[0]->m_effect->m_timing);
    EXPECT_EQ(500 + 30 + 4, glows[0]->m_effect->m_duration);
    // The casting effect for the caster reaches it; one for a projectile goes nowhere.
    const auto cast = EffectsOf(17);
    ASSERT_EQ(1u, cast.size());
    EXPECT_EQ(7, cast[0]->m_effect->m_param1);
    EXPECT_EQ(caster->m_id, cast[0]->m_targetId);
    // At the cast frame the spell's own sound replaces the casting sound.
    caster->ApplyCastingEffectPost(&spell, spell.GetAbility(0));
    EXPECT_EQ(CString("SPELLEND"), CastingSound());
    DropMessages();

    // An invisible caster shows no glow but is heard; the option hides the glow too. A fast
    // spell is spoken with the letter S whoever casts it.
    caster->m_derivedStats.SetGeneralState(CGameSprite::STATE_INVISIBLE);
    caster->m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_MENTALSPEED, 1);
    caster->ApplyCastingEffect(&spell, spell.GetAbility(0), CPoint(300, 300));
    EXPECT_TRUE(EffectsOf(OPCODE_CASTING_GLOW).empty());
    EXPECT_EQ(CString("CHA_SM08"), CastingSound());
    EXPECT_EQ(1u, EffectsOf(17).size());
    DropMessages();
    caster->m_derivedStats.SetGeneralState(0);
    m_game->m_options.m_bDisableCastingGlows = 1;
    caster->ApplyCastingEffect(&spell, spell.GetAbility(0), CPoint(300, 300));
    EXPECT_TRUE(EffectsOf(OPCODE_CASTING_GLOW).empty());
}

TEST_F(CastLevel, AnimationFiveGivesNoSoundOrGlowButItsCastingEffectsStillApply) {
    CSpellFile file = OneEffect(WIZARD, 1);
    file.castingAnimation = 5;
    file.abilities[0].castingTime = 4;
    file.castingEffects = {CEffectBlock{17, 1, 7, 1, 0}};
    ServeSpell("SPFIVE", file);
    CSpell spell{CResRef("SPFIVE")};
    spell.Demand();
    ServeWave("CHA_MM05");
    caster->ApplyCastingEffect(&spell, spell.GetAbility(0), CPoint(0, 0));
    EXPECT_TRUE(CastingSound().IsEmpty());
    EXPECT_TRUE(EffectsOf(OPCODE_CASTING_GLOW).empty());
    EXPECT_TRUE(EffectsOf(OPCODE_SPARKLE).empty());
    EXPECT_EQ(1u, EffectsOf(17).size());
    // A sparkle animation glows through the sparkle opcode.
    DropMessages();
    file.castingAnimation = 21;
    ServeSpell("SPSPARK", file);
    CSpell sparkle{CResRef("SPSPARK")};
    sparkle.Demand();
    caster->ApplyCastingEffect(&sparkle, sparkle.GetAbility(0), CPoint(0, 0));
    const auto sparks = EffectsOf(OPCODE_SPARKLE);
    ASSERT_EQ(1u, sparks.size());
    EXPECT_EQ(5, sparks[0]->m_effect->m_param1);
    EXPECT_EQ(3, sparks[0]->m_effect->m_param2);
}

TEST_F(CastLevel, TheHandOffsetPointsFifteenPixelsTowardThePointAndNowhereFromTheCreatureItself) {
    struct Case {
        CPoint point;
        CPoint offset;
    };
    const CPoint at = caster->m_pos;
    for (const Case& c : {Case{CPoint(at.x + 30, at.y), CPoint(15, 0)}, Case{CPoint(at.x, at.y - 100), CPoint(0, -15)},
                          Case{CPoint(at.x + 30, at.y + 40), CPoint(9, 12)}, Case{at, CPoint(0, 0)}}) {
        CPoint out(99, 99);
        caster->ApproximateHandOffset(out, c.point);
        EXPECT_EQ(c.offset, out) << c.point.x << ", " << c.point.y;
    }
}

} // namespace
