#include "effect/cgameeffectlist.h"

#include <gtest/gtest.h>

#include <vector>

#include "WorldTest.h"
#include "creature/objcreature.h"

namespace {

// An effect whose resolution answers as told, finishes or asks for another rebuild, and
// records what happened to it.
class CTellingEffect : public CGameEffect {
  public:
    CTellingEffect(int32_t opcode, int answer, bool finish, bool repass, std::vector<int32_t>& log)
        : m_answer(answer), m_finish(finish), m_repassWanted(repass), m_log(log) {
        m_opcode = opcode;
        m_timing = EFFECTTYPE_PERMANENT;
    }
    int ApplyEffect(CGameSprite*) override {
        m_log.push_back(m_opcode);
        if (m_finish) m_done = 1;
        if (m_repassWanted) m_forceRepass = 1;
        return m_answer;
    }
    void OnRemove(CGameSprite*) override { m_log.push_back(-m_opcode); }
    int m_answer;
    bool m_finish;
    bool m_repassWanted;
    std::vector<int32_t>& m_log;
};

CGameEffect* Timed(uint32_t timing, int32_t duration) {
    auto* effect = new CGameEffect();
    effect->m_timing = timing;
    effect->m_duration = duration;
    return effect;
}

using EffectList = CWorldTest;

TEST_F(EffectList, HandlingStopsResolvingAfterARefusalAndDropsFinishedEffects) {
    std::vector<int32_t> log;
    CGameEffectList list;
    list.AddTail(new CTellingEffect(1, 1, true, false, log));
    list.AddTail(new CTellingEffect(2, 0, false, true, log));
    list.AddTail(new CTellingEffect(3, 1, true, false, log));
    EXPECT_FALSE(list.HandleList(nullptr));
    // 1 resolved and finished (removed), 2 refused and asked for a repass, 3 never resolved.
    EXPECT_EQ(log, (std::vector<int32_t>{1, -1, 2}));
    EXPECT_EQ(list.GetCount(), 2);
    EXPECT_EQ(list.m_repass, 1);

    std::vector<int32_t> quiet;
    CGameEffectList calm;
    calm.AddTail(new CTellingEffect(4, 1, false, false, quiet));
    EXPECT_TRUE(calm.HandleList(nullptr));
    EXPECT_EQ(calm.m_repass, 0);
}

TEST_F(EffectList, AnImprisonedCreatureResolvesOnlyWhatCanFreeItOrCountsAway) {
    std::vector<int32_t> log;
    auto* sprite = Make<CGameSprite>();
    sprite->m_activeImprisonment = 0;
    CGameEffectList list;
    for (int32_t opcode : {9, 212, 213, 233, 186})
        list.AddTail(new CTellingEffect(opcode, 1, false, false, log));
    EXPECT_TRUE(list.HandleList(sprite));
    EXPECT_EQ(log, (std::vector<int32_t>{212, 213, 233}));
}

TEST_F(EffectList, CheckEffectsTurnsDurationsIntoExpiryTimesAndStopsAtTheFirstDue) {
    const uint32_t now = 1000;
    CGameEffectList list;
    CGameEffect* seconds = Timed(CGameEffect::EFFECTTYPE_TIME, 10);
    CGameEffect* precise = Timed(CGameEffect::EFFECTTYPE_TIMEPRECISE, 30);
    CGameEffect* endless = Timed(CGameEffect::EFFECTTYPE_TIME, 0x7FFFFFFF);
    CGameEffect* permanent = Timed(CGameEffect::EFFECTTYPE_PERMANENT, 5);
    for (CGameEffect* effect : {seconds, precise, endless, permanent})
        list.AddTail(effect);
    EXPECT_EQ(list.CheckEffects(now), 0);
    EXPECT_EQ(seconds->m_timing, CGameEffect::EFFECTTYPE_EXPIRE);
    EXPECT_EQ(seconds->m_duration, 1150);
    EXPECT_EQ(precise->m_duration, 1030);
    EXPECT_EQ(static_cast<uint32_t>(endless->m_duration), 0x8888888u * 15 + now);
    EXPECT_EQ(permanent->m_timing, CGameEffect::EFFECTTYPE_PERMANENT);

    // Due at the expiry tick itself, not before; the walk ends at the first due effect, so a
    // new effect behind it is turned on a later call.
    CGameEffect* later = Timed(CGameEffect::EFFECTTYPE_TIME, 3);
    list.AddTail(later);
    EXPECT_EQ(list.CheckEffects(1029), 0);
    EXPECT_EQ(later->m_timing, CGameEffect::EFFECTTYPE_EXPIRE);
    EXPECT_EQ(later->m_duration, 1029 + 45);
    CGameEffect* fresh = Timed(CGameEffect::EFFECTTYPE_TIME, 3);
    list.AddTail(fresh);
    EXPECT_EQ(list.CheckEffects(1030), 1);
    EXPECT_EQ(fresh->m_timing, CGameEffect::EFFECTTYPE_TIME);
    for (uint32_t timing : {CGameEffect::EFFECTTYPE_STARTEDDELAYTIME, CGameEffect::EFFECTTYPE_STARTEDDELAYPERMANENT,
                            CGameEffect::EFFECTTYPE_STARTEDDELAYEQUIPED}) {
        CGameEffectList delayed;
        delayed.AddTail(Timed(timing, 900));
        EXPECT_EQ(delayed.CheckEffects(now), 1) << timing;
        EXPECT_EQ(delayed.CheckEffects(899), 0) << timing;
    }
}

} // namespace
