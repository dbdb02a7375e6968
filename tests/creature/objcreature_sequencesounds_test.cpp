// The creature's side of its animation's sequence sounds: the sequence it keeps is the one the
// animation shows, and the lists of both are picked; dying or falling asleep in view plays the fall
// list or the death sound; each tick plays the sound due at the frame shown; the selection sound
// waits for the next tick; without a voice set the battle cry comes from the animation's list.
#include <gtest/gtest.h>

#include <AL/al.h>

#include <string>
#include <vector>

#include "SoundVoices.h"
#include "SpriteWorldTest.h"
#include "TestAnimation.h"
#include "app/ckorvanquorin.h"
#include "audio/QuSoundMixer.h"
#include "core/QuDimm.h"
#include "fx/csequencesound.h"

namespace {

constexpr int SOUND_TYPE = 4;

// Shows an attack for each of the three attack styles.
class CAttackOnlyAnimation : public CTestAnimation {
  public:
    int16_t SetSequence(int16_t sequence) override {
        const bool style = sequence == CGameSprite::SEQ_ATTACK_SLASH || sequence == CGameSprite::SEQ_ATTACK_BACKSLASH ||
                           sequence == CGameSprite::SEQ_ATTACK_JAB;
        return CTestAnimation::SetSequence(style ? CGameSprite::SEQ_ATTACK : sequence);
    }
};

class SequenceSounds : public CSpriteWorldTest {
  protected:
    void SetUp() override {
        CSpriteWorldTest::SetUp();
        CSequenceSoundList::RANDOM = [] { return 0; };
        ASSERT_TRUE(m_app->m_pSoundMixer->Initialize(8, m_app->GetNumberSoundChannels()));
        m_creature = Creature(CPoint(6, 6));
        // The creature's area is heard, and the listener stands by it.
        m_app->m_pSoundMixer->SetActiveArea(reinterpret_cast<uintptr_t>(m_creature->m_pArea));
        m_app->m_pSoundMixer->SetListenPosition(m_creature->m_pos.x, m_creature->m_pos.y, 0);
        delete m_creature->m_animation.m_animation;
        m_animation = new CAttackOnlyAnimation();
        m_creature->m_animation = m_animation;
    }
    void TearDown() override {
        m_app->m_pSoundMixer->CleanUp();
        CSequenceSoundList::RANDOM = nullptr;
        CSpriteWorldTest::TearDown();
    }
    // A sound resource the mixer can be handed, and an entry of it in a list.
    void Add(int list, const char* name, int32_t frame = 0) {
        static const std::string wave = SilentWaveText();
        dimmServiceFromMemory(dimmGetResObject(CResRef(name), SOUND_TYPE, true), const_cast<char*>(wave.data()),
                              static_cast<int>(wave.size()), false, true);
        m_animation->m_sequenceSounds[list].AddTail(new CSequenceSound(CResRef(name), frame));
    }
    // Oldest first, as the sounds started.
    std::vector<std::string> Voices() const {
        std::vector<std::string> names = VoiceNames(*m_app->m_pSoundMixer);
        return std::vector<std::string>(names.rbegin(), names.rend());
    }
    using Names = std::vector<std::string>;

    CGameSprite* m_creature = nullptr;
    CAttackOnlyAnimation* m_animation = nullptr;
};

TEST_F(SequenceSounds, TheCreatureKeepsTheSequenceShownAndPicksTheListsOfBoth) {
    for (CSequenceSoundList& list : m_animation->m_sequenceSounds)
        list.m_bPlayed = true;
    Add(CGameSprite::SEQ_ATTACK, "HIT");
    Add(CGameSprite::SEQ_ATTACK_JAB, "JAB");
    m_creature->SetSequence(CGameSprite::SEQ_ATTACK_JAB);
    EXPECT_EQ(m_creature->m_nSequence, CGameSprite::SEQ_ATTACK);
    // Picking clears the played flag and chooses an entry.
    for (int16_t list = 0; list < CGameAnimationType::NUM_SEQUENCE_SOUNDS; ++list) {
        const bool picked = list == CGameSprite::SEQ_ATTACK || list == CGameSprite::SEQ_ATTACK_JAB;
        EXPECT_EQ(m_animation->m_sequenceSounds[list].m_bPlayed, !picked) << list;
    }
    EXPECT_EQ(m_animation->m_sequenceSounds[CGameSprite::SEQ_ATTACK].m_chosen, 0);
    EXPECT_EQ(m_animation->m_sequenceSounds[CGameSprite::SEQ_ATTACK_JAB].m_chosen, 0);
    m_creature->SetSequence(CGameSprite::SEQ_READY);
    EXPECT_EQ(m_creature->m_nSequence, CGameSprite::SEQ_READY);
    EXPECT_FALSE(m_animation->m_sequenceSounds[CGameSprite::SEQ_READY].m_bPlayed);
    EXPECT_TRUE(Voices().empty()) << "picking plays nothing";
}

// Each tick plays the sound of the sequence shown when its frame comes, once, on the creature's
// channel at the creature.
TEST_F(SequenceSounds, EachTickPlaysTheDueSoundOnceOnTheCreaturesChannel) {
    // A party member's voice channel (7 + its slot) holds one sound at a time.
    JoinParty(m_creature);
    Add(CGameSprite::SEQ_READY, "BREATHE", 2);
    m_creature->SetSequence(CGameSprite::SEQ_READY);
    m_creature->UpdateSequence(true);
    EXPECT_TRUE(Voices().empty()) << "frame 0 is not its frame";
    m_animation->m_nFrame = 2;
    m_creature->UpdateSequence(true);
    m_creature->UpdateSequence(true);
    m_animation->m_nFrame = 2;
    m_creature->UpdateSequence(true);
    ASSERT_EQ(Voices(), Names{"BREATHE"});
    // Fire-and-forget: the sound object is gone and its voice plays on, on the creature's channel.
    const CVoice* voice = m_app->m_pSoundMixer->GetVoices().front();
    EXPECT_EQ(voice->GetChannel(), m_creature->GetChannel());
    EXPECT_EQ(voice->GetSound(), nullptr);
    // The sequence started again plays it again at its frame (the first play has ended). The
    // creature's channel replaces what plays on it, so one voice at a time.
    ASSERT_EQ(m_app->m_pSoundMixer->GetChannelType(m_creature->GetChannel()), 3);
    alSourceStop(voice->GetSource());
    m_app->m_pSoundMixer->UpdateSoundList();
    ASSERT_TRUE(Voices().empty());
    m_creature->SetSequence(CGameSprite::SEQ_READY);
    m_animation->m_nFrame = 2;
    m_creature->UpdateSequence(true);
    EXPECT_EQ(Voices(), (Names{"BREATHE"}));
}

TEST_F(SequenceSounds, ASelectedCreaturesSelectionSoundPlaysAtTheNextTickWhateverTheFrame) {
    Add(CGameAnimationType::SOUND_LIST_SELECT, "HELLO", 5);
    m_animation->PickSound(CGameAnimationType::SOUND_LIST_SELECT);
    m_creature->SetSequence(CGameSprite::SEQ_READY);
    m_creature->Select();
    EXPECT_EQ(m_creature->m_bSelectionSoundRequest, 1);
    m_creature->UpdateSequence(true);
    EXPECT_EQ(Voices(), Names{"HELLO"});
    EXPECT_EQ(m_creature->m_bSelectionSoundRequest, 0);
    // A request whose sound cannot play stays for a later tick.
    m_animation->m_sequenceSounds[CGameAnimationType::SOUND_LIST_SELECT].Clear();
    m_animation->m_sequenceSounds[CGameAnimationType::SOUND_LIST_SELECT].AddTail(
        new CSequenceSound(CResRef("NOSUCH"), 0));
    m_animation->PickSound(CGameAnimationType::SOUND_LIST_SELECT);
    m_creature->m_bSelectionSoundRequest = 1;
    m_creature->UpdateSequence(true);
    EXPECT_EQ(m_creature->m_bSelectionSoundRequest, 1);
}

// Without a voice set the battle cry is the animation's list 17, played at once.
TEST_F(SequenceSounds, TheBattleCryFallsBackOnTheAnimationsList) {
    Add(CGameAnimationType::SOUND_LIST_BATTLE_CRY, "HOWL", 9);
    m_game->m_options.m_nAttackSounds = 1;
    m_game->m_options.m_automatedState[10] = 1;
    m_creature->PlaySound(CGameSprite::SOUND_BATTLE_CRY, 0, 0, 0);
    EXPECT_EQ(Voices(), Names{"HOWL"});
    EXPECT_EQ(m_creature->m_nLastVoice, CGameSprite::SOUND_BATTLE_CRY);
}

// Dying or falling asleep in the area in view plays the fall list when it has entries, else the
// death sound; once, when the sequence changes; out of view, nothing.
TEST_F(SequenceSounds, DyingInViewPlaysTheFallListOrElseTheDeathSound) {
    ServeSilentWave(CGameAnimationType::DEFAULT_DEATH_SOUND);
    m_creature->SetSequence(CGameSprite::SEQ_SLEEP);
    m_creature->SetSequence(CGameSprite::SEQ_SLEEP);
    EXPECT_EQ(Voices(), Names{CGameAnimationType::DEFAULT_DEATH_SOUND});
    // The fall plays on the creature's channel, the death sound on its own: both are heard.
    Add(CGameAnimationType::SOUND_LIST_FALL, "THUD", 4);
    m_creature->SetSequence(CGameSprite::SEQ_DIE);
    EXPECT_EQ(Voices(), (Names{CGameAnimationType::DEFAULT_DEATH_SOUND, "THUD"}));
    m_app->m_pSoundMixer->StopAll();
    m_app->m_pSoundMixer->UpdateSoundList();
    ASSERT_TRUE(Voices().empty());
    m_creature->SetSequence(CGameSprite::SEQ_READY);
    m_game->m_visibleArea = 1;
    m_creature->SetSequence(CGameSprite::SEQ_DIE);
    EXPECT_TRUE(Voices().empty()) << "not in the area in view";
}

} // namespace
