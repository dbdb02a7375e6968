// Effects entering a creature: the admission check decides unless the caller forces the effect in
// (noSave), and an effect does its add-time work once either way.
#include "SpriteWorldTest.h"
#include "effect/cgameeffect.h"

#include <gtest/gtest.h>

namespace {

// An effect that counts its add-time work and its resolutions.
class CCountedEffect : public CGameEffect {
  public:
    explicit CCountedEffect(int32_t opcode) {
        m_opcode = opcode;
        m_timing = EFFECTTYPE_PERMANENT;
    }
    // The bounce list keeps a copy of a turned effect.
    CGameEffect* Copy() override {
        auto* copy = new CCountedEffect(m_opcode);
        copy->CopyFromBase(this);
        return copy;
    }
    void OnAddSpecific(CGameSprite*) override { ++m_onAdds; }
    void DisplayString(CGameSprite*) override { ++m_displays; }
    int ApplyEffect(CGameSprite*) override {
        ++m_resolutions;
        return 1;
    }
    int m_onAdds = 0;
    int m_displays = 0;
    int m_resolutions = 0;
};

// An opcode with a class of its own, so that an immunity to it can be built.
constexpr int32_t GUARDED_OPCODE = 9;
constexpr int32_t IMMUNITY_TO_EFFECT = 101;
constexpr int32_t BOUNCE_LEVEL_COUNTED = 200;

class Admission : public CSpriteWorldTest {
  protected:
    // A creature with an identity of its own that its rebuilds restore.
    CGameSprite* Subject(const CPoint& cell) {
        CGameSprite* sprite = Creature(cell);
        sprite->m_typeAI.m_instance = sprite->m_id;
        sprite->m_startTypeAI.Set(sprite->m_typeAI);
        sprite->m_liveTypeAI.Set(sprite->m_typeAI);
        Rebuild(sprite);
        DropMessages();
        return sprite;
    }
    static void Rebuild(CGameSprite* sprite) {
        sprite->m_bEffectsChanged = 1;
        sprite->ProcessEffectList(0);
    }
    static CGameEffect* Plain(int32_t opcode, int32_t param1, int32_t param2) {
        CGameEffect record;
        record.m_opcode = opcode;
        record.m_param1 = param1;
        record.m_param2 = param2;
        record.m_timing = CGameEffect::EFFECTTYPE_PERMANENT;
        return CGameEffect::DecodeEffectFromBase(&record);
    }
    static bool Listed(const CGameSprite* sprite, const CGameEffect* effect) {
        for (const CGameEffectList* list : {&sprite->m_timedEffects, &sprite->m_equippedEffects})
            for (POSITION pos = list->GetHeadPosition(); pos != nullptr;)
                if (list->GetNext(pos) == effect) return true;
        return false;
    }
};

TEST_F(Admission, AnImmunityStopsAnEffectUnlessTheAddForcesItAndEachAddsOnce) {
    CGameSprite* sprite = Subject(CPoint(30, 30));
    struct Form {
        int noSave;
        int resolve;
    };
    for (const Form form : {Form{1, 1}, Form{1, 0}, Form{0, 1}, Form{0, 0}}) {
        auto* admitted = new CCountedEffect(GUARDED_OPCODE);
        sprite->AddEffect(admitted, CGameAIBase::EFFECT_LIST_TIMED, form.noSave, form.resolve);
        ASSERT_TRUE(Listed(sprite, admitted)) << form.noSave << form.resolve;
        EXPECT_EQ(admitted->m_onAdds, 1) << form.noSave << form.resolve;
        EXPECT_EQ(admitted->m_displays, 1) << form.noSave << form.resolve;
        EXPECT_EQ(admitted->m_resolutions, form.resolve) << "resolved at once only when asked";
        sprite->m_timedEffects.DeleteAll();
    }

    sprite->AddEffect(Plain(IMMUNITY_TO_EFFECT, 0, GUARDED_OPCODE), CGameAIBase::EFFECT_LIST_TIMED, 1, 1);
    Rebuild(sprite);
    ASSERT_EQ(sprite->m_timedEffects.GetCount(), 1);
    for (const int resolve : {1, 0}) {
        sprite->AddEffect(new CCountedEffect(GUARDED_OPCODE), CGameAIBase::EFFECT_LIST_TIMED, 0, resolve);
        EXPECT_EQ(sprite->m_timedEffects.GetCount(), 1) << "only the immunity is listed, resolve " << resolve;
        EXPECT_TRUE(sprite->m_equippedEffects.IsEmpty());
    }
    // Forced in all the same, with the add-time work the refused check did not do.
    auto* forced = new CCountedEffect(GUARDED_OPCODE);
    sprite->AddEffect(forced, CGameAIBase::EFFECT_LIST_TIMED, 1, 0);
    EXPECT_TRUE(Listed(sprite, forced));
    EXPECT_EQ(forced->m_onAdds, 1);
    EXPECT_EQ(forced->m_displays, 1);
    // Another opcode gets through unforced.
    auto* other = new CCountedEffect(GUARDED_OPCODE + 1);
    sprite->AddEffect(other, CGameAIBase::EFFECT_LIST_TIMED, 0, 1);
    EXPECT_TRUE(Listed(sprite, other));
    EXPECT_EQ(other->m_onAdds, 1);
}

TEST_F(Admission, ALevelBounceTurnsASpellOfItsLevel) {
    CGameSprite* caster = Subject(CPoint(10, 10));
    CGameSprite* bearer = Subject(CPoint(30, 30));
    // Count 1 for spells of level 1.
    bearer->AddEffect(Plain(BOUNCE_LEVEL_COUNTED, 1, 1), CGameAIBase::EFFECT_LIST_EQUIPED, 0, 1);
    Rebuild(bearer);
    ASSERT_EQ(bearer->m_equippedEffects.GetCount(), 1);
    const auto before = bearer->m_bounceList.Entries().size();
    ASSERT_EQ(bearer->GetActiveStats().m_cBounceSpellLevelDecrementing.m_levels[1].m_active, 1);

    auto* bolt = new CCountedEffect(GUARDED_OPCODE);
    bolt->m_power = 1;
    bolt->m_sourceId = caster->m_id;
    bearer->AddEffect(bolt, CGameAIBase::EFFECT_LIST_TIMED, 0, 1);
    EXPECT_TRUE(bearer->m_timedEffects.IsEmpty()) << "the turned spell must not take hold on the bearer";
    EXPECT_EQ(bearer->m_bounceList.Entries().size(), before + 1) << "it waits on the bounce list to go back";

    // A spell of another level is not the ring's business.
    auto* higher = new CCountedEffect(GUARDED_OPCODE);
    higher->m_power = 2;
    higher->m_sourceId = caster->m_id;
    bearer->AddEffect(higher, CGameAIBase::EFFECT_LIST_TIMED, 0, 1);
    EXPECT_TRUE(Listed(bearer, higher));
    EXPECT_EQ(higher->m_onAdds, 1);
}

} // namespace
