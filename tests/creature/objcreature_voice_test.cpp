#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SpriteWorldTest.h"
#include "app/Quorin.h"
#include "creature/cderivedstats.h"
#include "creature/objcreature.h"

namespace {

class Voice : public CSpriteWorldTest {
  protected:
    void SetUp() override {
        CSpriteWorldTest::SetUp();
        m_creature = Creature(CPoint(10, 10));
        for (int entry = 0; entry < CGameSprite::SOUND_SLOTS; ++entry)
            m_creature->m_baseStats.m_speech[entry] = 500 + static_cast<uint32_t>(entry);
    }
    void Slot(uint8_t slot, int32_t first, int32_t count) {
        m_game->m_ruleTables.m_speechFirst[slot] = first;
        m_game->m_ruleTables.m_speechCount[slot] = count;
    }
    bool Speaks(int dying = 0) {
        uint32_t reason = 0;
        return m_creature->CanSpeak(dying, reason);
    }

    CGameSprite* m_creature = nullptr;
};

TEST_F(Voice, WhoMaySpeak) {
    struct Case {
        const char* what;
        uint32_t state;
        uint16_t animation;
        int dying;
        bool speaks;
    };
    const Case cases[] = {
        {"awake", 0, 0x7F00, 0, true},
        {"silenced", CGameSprite::STATE_SILENCED, 0x7F00, 0, false},
        {"silenced, dying", CGameSprite::STATE_SILENCED, 0x7F00, 1, false},
        {"asleep", CGameSprite::STATE_SLEEPING, 0x7F00, 0, false},
        {"asleep, a sleeper's animation", CGameSprite::STATE_SLEEPING, 0x4400, 0, true},
        {"asleep, the last sleeper's animation", CGameSprite::STATE_SLEEPING, 0x4FFF, 0, true},
        {"asleep, just below the sleepers", CGameSprite::STATE_SLEEPING, 0x43FF, 0, false},
        {"dead", CGameSprite::STATE_DEAD, 0x7F00, 0, false},
        {"dead, its dying cry", CGameSprite::STATE_DEAD, 0x7F00, 1, true},
        {"petrified", CGameSprite::STATE_PETRIFIED, 0x7F00, 0, false},
        {"frozen, dying", CGameSprite::STATE_FROZEN, 0x7F00, 1, true},
        {"helpless", CGameSprite::STATE_HELPLESS, 0x7F00, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_creature->m_derivedStats.SetGeneralState(c.state);
        m_creature->m_animation->m_animationID = c.animation;
        EXPECT_EQ(Speaks(c.dying), c.speaks);
    }
}

TEST_F(Voice, TimeStopCutScenesAndTheVoicelessEffect) {
    m_game->m_nTimeStop = 10;
    EXPECT_FALSE(Speaks());
    m_game->m_timeStopCasterId = m_creature->m_id;
    EXPECT_TRUE(Speaks()) << "the caster";
    m_game->m_timeStopCasterId = -1;
    m_creature->m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_IMMUNETOTIMESTOP, 1);
    EXPECT_TRUE(Speaks()) << "the immune";
    m_game->m_nTimeStop = 0;

    m_creature->m_nUnselectableCountdown = 5;
    m_creature->m_unselectableFlags = 0x1;
    EXPECT_TRUE(Speaks()) << "unselectable but not voiceless";
    m_creature->m_unselectableFlags = 0x2;
    EXPECT_FALSE(Speaks());
    // In a cut scene everyone speaks, and the reason is left alone.
    m_game->m_bInCutSceneMode = 1;
    uint32_t reason = 7;
    EXPECT_TRUE(m_creature->CanSpeak(0, reason));
    EXPECT_EQ(reason, 7u);
    m_game->m_bInCutSceneMode = 0;
    EXPECT_FALSE(m_creature->CanSpeak(0, reason));
    EXPECT_EQ(reason, 0xFFFFFFFFu);
}

TEST_F(Voice, UsableEntriesStopAtTheFirstMissingOneOrTheVoiceSetsEnd) {
    m_creature->m_baseStats.m_speech[13] = 0;
    m_creature->m_baseStats.m_speech[20] = 0xFFFFFFFF;
    EXPECT_EQ(m_creature->GetNumSounds(10, 5), 3) << "10, 11 and 12; 13 is empty";
    EXPECT_EQ(m_creature->GetNumSounds(14, 10), 6) << "14..19; 20 is -1";
    EXPECT_EQ(m_creature->GetNumSounds(30, 2), 2);
    // First + count past 100 and a negative first count only what lies inside the voice set.
    EXPECT_EQ(m_creature->GetNumSounds(97, 10), 3);
    EXPECT_EQ(m_creature->GetNumSounds(-3, 10), 0);
    Slot(CGameSprite::SOUND_ATTACK, 95, 20);
    int32_t first = 0;
    EXPECT_EQ(m_creature->GetNumSounds(CGameSprite::SOUND_ATTACK, first), 5);
    EXPECT_EQ(first, 95);
    Slot(CGameSprite::SOUND_ATTACK, -1, 4);
    EXPECT_EQ(m_creature->GetNumSounds(CGameSprite::SOUND_ATTACK, first), 0) << "a negative row is (0, 0)";
    EXPECT_EQ(first, 0);
    EXPECT_EQ(m_creature->GetNumSounds(60, first), 0);
}

TEST_F(Voice, PickedEntries) {
    UseRandom(0x7FFF);
    Slot(CGameSprite::SOUND_ATTACK, 40, 4);
    EXPECT_EQ(m_creature->GetSound(CGameSprite::SOUND_ATTACK), 43) << "the last of four at the top draw";
    UseRandom(0);
    EXPECT_EQ(m_creature->GetSound(CGameSprite::SOUND_ATTACK), 40);
    // A pair: the draw runs over both slots' lines, the first slot's first.
    Slot(CGameSprite::SOUND_DAMAGE, 10, 2);
    Slot(CGameSprite::SOUND_DAMAGE2, 70, 2);
    UseRandom(0x4000);
    EXPECT_EQ(m_creature->GetSound(CGameSprite::SOUND_DAMAGE), 70);
    UseRandom(0x3FFF);
    EXPECT_EQ(m_creature->GetSound(CGameSprite::SOUND_DAMAGE), 11);
    EXPECT_EQ(m_creature->GetSound(60), 0) << "past the last slot";
    // The select line runs through the common lines in turn.
    Slot(CGameSprite::SOUND_SELECT_COMMON, 20, 3);
    std::vector<int> picked;
    for (int i = 0; i < 4; ++i)
        picked.push_back(m_creature->GetSound(CGameSprite::SOUND_SELECT));
    EXPECT_EQ(picked, (std::vector<int>{20, 21, 22, 20}));
    // The rare lines rotate over both rare slots; with none, the first entry and no modulo by 0.
    Slot(CGameSprite::SOUND_SELECT_RARE, 30, 1);
    Slot(CGameSprite::SOUND_SELECT_RARE2, 60, 1);
    m_creature->m_nSelectIndex = 3;
    EXPECT_EQ(m_creature->GetSound(CGameSprite::SOUND_SELECT_RARE), 60);
    Slot(CGameSprite::SOUND_SELECT_RARE, 30, 0);
    Slot(CGameSprite::SOUND_SELECT_RARE2, 60, 0);
    EXPECT_EQ(m_creature->GetSound(CGameSprite::SOUND_SELECT_RARE), 30);
    m_creature->m_nSelectIndex = -5; // a wrapped counter picks inside the lines
    Slot(CGameSprite::SOUND_SELECT_COMMON, 20, 3);
    const int wrapped = m_creature->GetSound(CGameSprite::SOUND_SELECT);
    EXPECT_GE(wrapped, 20);
    EXPECT_LE(wrapped, 22);
}

TEST_F(Voice, SpeakingLengths) {
    EXPECT_EQ(m_creature->GetLength(100), 0);
    EXPECT_EQ(m_creature->GetLength(-1), 0);
    // An entry without a sound takes the 15 ticks of the shortest line, at 30 updates a second.
    const uint32_t updates = CQuorin::TIMER_UPDATES_PER_SECOND;
    CQuorin::TIMER_UPDATES_PER_SECOND = 30;
    EXPECT_EQ(m_creature->GetLength(5), 15);
    CQuorin::TIMER_UPDATES_PER_SECOND = 50;
    EXPECT_EQ(m_creature->GetLength(5), 25);
    CQuorin::TIMER_UPDATES_PER_SECOND = updates;
}

TEST_F(Voice, DialogueAndStoreStatesKeepTheirRole) {
    m_creature->SetDialogState(1, CGameSprite::DIALOG_STATE_ANSWERER);
    m_creature->SetDialogState(0, CGameSprite::DIALOG_STATE_ANSWERER);
    EXPECT_EQ(m_creature->m_bInDialog, 0);
    EXPECT_EQ(m_creature->m_dialogRole, CGameSprite::DIALOG_STATE_ANSWERER);
    EXPECT_EQ(m_creature->InDialog(), 0);
    m_creature->SetDialogState(1, CGameSprite::DIALOG_STATE_SPEAKER);
    EXPECT_EQ(m_creature->InDialog(), 1);
    m_creature->SetStoreState(1);
    EXPECT_EQ(m_creature->m_bInStore, 1);
}

} // namespace
