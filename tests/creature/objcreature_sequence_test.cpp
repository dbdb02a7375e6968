// The one door of a creature's body sequences: repeats, frozen bodies, the facing snap, the
// damage indication, the swing an attack shows, the fitting of remote attack sequences to the
// weapon held, and the armour, ready and death sounds under the movement-sound gate.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CombatTest.h"
#include "RecordingAnimation.h"
#include "SoundVoices.h"
#include "app/ckorvanquorin.h"
#include "audio/QuSound.h"
#include "audio/QuSoundMixer.h"
#include "audio/QuVoice.h"
#include "core/QuDimm.h"
#include "fx/csequencesound.h"
#include "net/cmessagecreature.h"

namespace {

// Drives a creature's SetSequence and reads the outcome in three places: the creature's own
// fields, the list of sequences a recording animation was told, and the voices a real sound mixer
// holds. The fixture puts the creature in a heard area, swaps in that animation and serves one
// melee and one ranged weapon, so the attack tests depend on scripted dice and on what slot 10
// holds. Waves have to be served and named on the animation before the sequence that should sound
// them. The last two tests work on the sound lists directly: an entry is picked first, then played
// at its frame.
constexpr int SOUND_TYPE = 4;
constexpr const char* MELEE = "SWING01";
constexpr const char* RANGED = "DART01";

class SequenceDoor : public CCombatTest {
  protected:
    void SetUp() override {
        CCombatTest::SetUp();
        ASSERT_TRUE(m_app->m_pSoundMixer->Initialize(8, m_app->GetNumberSoundChannels()));
        m_creature = Creature(CPoint(6, 6));
        // The creature's area is heard, and the listener stands by it.
        HearArea(*m_app->m_pSoundMixer, m_creature->m_pArea, m_creature->m_pos.x, m_creature->m_pos.y);
        // The creature's first animation is deleted by hand before the recording one takes its
        // place. m_animation remains a second pointer to the object the creature now uses, so a
        // test can read what it was told; the fixture does not delete it.
        delete m_creature->m_animation.m_animation;
        m_animation = new CRecordingAnimation();
        m_creature->m_animation = m_animation;
        // Together these two options let movement sounds through outside a fight and hold them
        // back during one, which is the starting point of the sound tests.
        m_game->m_options.m_bDisableFootStepsDuringCombat = 1;
        m_game->m_options.m_soundFootStepsOn = 1;

        CItemFile melee;
        melee.type = 20;
        CItemAbility swing = Melee(1, 6);
        // The weights add up to 100, so each roll from 0 to 99 finds a swing: 0 to 39 the first,
        // 40 to 69 the second, 70 to 99 the third.
        swing.attackWeights[0] = 40;
        swing.attackWeights[1] = 30;
        swing.attackWeights[2] = 30;
        melee.abilities = {swing};
        ServeItemFile(MELEE, melee);
        CItemFile ranged;
        ranged.type = 24;
        CItemAbility dart = Melee(1, 3);
        // The ability's type is changed to 2 here, while the melee weapon keeps what Melee gives.
        // With this item in hand an attack is expected to become SEQ_SHOOT.
        dart.type = 2;
        ranged.abilities = {dart};
        ServeItemFile(RANGED, ranged);
    }
    void TearDown() override {
        // Teardown runs in reverse of SetUp: the mixer is emptied first, and nothing of the base
        // fixture is touched after its own TearDown.
        m_app->m_pSoundMixer->CleanUp();
        CCombatTest::TearDown();
    }
    // A wave the mixer can play until it is stopped.
    static void Sound(const char* name) { ServeSilentWave(name); }
    // Oldest first, as the sounds started.
    std::vector<std::string> Voices() const {
        // VoiceNames puts the newest voice first, so the list is turned round to compare with the
        // order in which sounds began.
        std::vector<std::string> names = VoiceNames(*m_app->m_pSoundMixer);
        return std::vector<std::string>(names.rbegin(), names.rend());
    }
    // Gives the first voice playing the named sound, or null when there is none, which is how a
    // test proves that a loop has stopped.
    const CVoice* Voice(const char* name) const {
        for (const CVoice* voice : m_app->m_pSoundMixer->GetVoices())
            if (voice->GetResRef() == name) return voice;
        return nullptr;
    }
    // Adds bits to the general state and keeps those already set. It cannot clear a bit; a test
    // that wants a plain state again calls SetGeneralState(0).
    void SetState(uint32_t bits) {
        CDerivedStats& stats = m_creature->GetActiveStats();
        stats.SetGeneralState(stats.GetGeneralState() | bits);
    }
    // A scripted roll that gives r (0..99) in the swing: ((v & 0x7FFF) * 25) >> 13.
    static int RollFor(int r) { return (r * 8192 + 24) / 25; }
    using Names = std::vector<std::string>;

    CGameSprite* m_creature = nullptr;
    CRecordingAnimation* m_animation = nullptr;
};

TEST_F(SequenceDoor, TheSameSequenceAgainRunsOnlyForReady) {
    m_creature->SetSequence(CGameSprite::SEQ_WALK);
    m_creature->SetSequence(CGameSprite::SEQ_WALK);
    // Two calls leave one record: the repeat is dropped before it reaches the animation.
    EXPECT_EQ(m_animation->m_sequences, std::vector<int16_t>{CGameSprite::SEQ_WALK});
    m_creature->SetSequence(CGameSprite::SEQ_READY);
    m_creature->SetSequence(CGameSprite::SEQ_READY);
    EXPECT_EQ(m_animation->m_sequences,
              (std::vector<int16_t>{CGameSprite::SEQ_WALK, CGameSprite::SEQ_READY, CGameSprite::SEQ_READY}));
    EXPECT_EQ(m_creature->m_nSequence, CGameSprite::SEQ_READY);
}

TEST_F(SequenceDoor, AFrozenOrPetrifiedBodyKeepsItsSequence) {
    for (uint32_t state : {CGameSprite::STATE_FROZEN, CGameSprite::STATE_PETRIFIED}) {
        m_creature->GetActiveStats().SetGeneralState(state);
        // The field is written directly, since SetSequence would not change it in this state. From
        // -1, no sequence at all, the creature falls to SEQ_DIE; from a real one such as SEQ_SLEEP
        // it stays where it was.
        m_creature->m_nSequence = -1;
        m_creature->SetSequence(CGameSprite::SEQ_WALK);
        EXPECT_EQ(m_creature->m_nSequence, CGameSprite::SEQ_DIE) << state;
        m_creature->m_nSequence = CGameSprite::SEQ_SLEEP;
        m_creature->SetSequence(CGameSprite::SEQ_WALK);
        EXPECT_EQ(m_creature->m_nSequence, CGameSprite::SEQ_SLEEP) << state;
    }
    EXPECT_TRUE(m_animation->m_sequences.empty()) << "the animation is not told";
}

TEST_F(SequenceDoor, TheFacingSnapsToEightDirectionsExceptForWalking) {
    m_creature->m_nDirection = 5;
    m_creature->m_nNewDirection = 5;
    m_creature->SetSequence(CGameSprite::SEQ_WALK);
    // Walking keeps the odd facing 5.
    EXPECT_EQ(m_creature->m_nDirection, 5);
    m_creature->SetSequence(CGameSprite::SEQ_CAST);
    // Any odd facing used here goes down to the even one below it, 5 to 4. The facing turned
    // toward was equal to it, so it moves along and no turn of one step is left over.
    EXPECT_EQ(m_creature->m_nDirection, 4);
    EXPECT_EQ(m_creature->m_nNewDirection, 4);
    // Turning toward another facing: only the facing snaps.
    m_creature->m_nDirection = 7;
    m_creature->m_nNewDirection = 11;
    m_creature->SetSequence(CGameSprite::SEQ_READY);
    // 7 goes down to 6, while the goal 11 stays odd because the creature was still turning toward
    // it.
    EXPECT_EQ(m_creature->m_nDirection, 6);
    EXPECT_EQ(m_creature->m_nNewDirection, 11);
}

TEST_F(SequenceDoor, DamageStartsTheIndicationAndATwitchItsCount) {
    m_creature->SetSequence(CGameSprite::SEQ_DAMAGE);
    EXPECT_EQ(m_creature->m_bDamageIndicator, 1);
    // Both ends of the indicator start from the same value, 128.
    EXPECT_EQ(m_creature->m_nDamageIndicatorTop, 128);
    EXPECT_EQ(m_creature->m_nDamageIndicatorBottom, 128);
    EXPECT_EQ(m_creature->m_nSequence, CGameSprite::SEQ_DAMAGE);
    // A count other than 0 is set first, so that the 0 below can come only from the twitch
    // sequence.
    m_creature->m_nTwitches = 5;
    m_creature->SetSequence(CGameSprite::SEQ_TWITCH);
    EXPECT_EQ(m_creature->m_nTwitches, 0);
}

TEST_F(SequenceDoor, TheSwingFollowsTheCumulativePercentages) {
    // Builds an ability record from its percentages: 16-bit words from byte 0x2C on, low byte
    // first, so 40 is stored as 0x28 then 0x00. The record starts zeroed, so words that are not
    // given count as 0.
    const auto ability = [](std::initializer_list<uint16_t> words) {
        Item_ability_st record{};
        int offset = 0x2C;
        for (uint16_t word : words) {
            record.m_bytes[offset] = static_cast<uint8_t>(word & 0xFF);
            record.m_bytes[offset + 1] = static_cast<uint8_t>(word >> 8);
            offset += 2;
        }
        return record;
    };
    const Item_ability_st thirds = ability({40, 30, 30});
    const Item_ability_st none = ability({});
    // The first three percentages are 0 and the next two both show SEQ_ATTACK. They add up to 50 +
    // 25 = 75, so rolls 75 to 99 fall past the end and give SEQ_READY.
    const Item_ability_st plain = ability({0, 0, 0, 50, 25});
    for (int r = 0; r < 100; ++r) {
        const int16_t swing = CGameSprite::SwingFor(r, thirds);
        // Each bound is the sum so far, compared with less-than: 39 is still a slash, 40 a
        // backslash, 69 a backslash and 70 a jab.
        const int16_t expected = r < 40   ? CGameSprite::SEQ_ATTACK_SLASH
                                 : r < 70 ? CGameSprite::SEQ_ATTACK_BACKSLASH
                                          : CGameSprite::SEQ_ATTACK_JAB;
        EXPECT_EQ(swing, expected) << r;
        // With a sum of 0 no roll is below a bound, so even roll 0 shows no attack.
        EXPECT_EQ(CGameSprite::SwingFor(r, none), CGameSprite::SEQ_READY) << r;
        EXPECT_EQ(CGameSprite::SwingFor(r, plain), r < 75 ? CGameSprite::SEQ_ATTACK : CGameSprite::SEQ_READY) << r;
    }
}

TEST_F(SequenceDoor, AnAttackShowsTheSwingItsRollDraws) {
    Give(m_creature, 10, MELEE);
    Wield(m_creature, 10);
    struct Case {
        int r;
        int16_t shown;
    };
    // The rolls sit on both sides of the first bound, on the second, and at the two ends of the
    // range.
    const Case cases[] = {{0, CGameSprite::SEQ_ATTACK_SLASH},
                          {39, CGameSprite::SEQ_ATTACK_SLASH},
                          {40, CGameSprite::SEQ_ATTACK_BACKSLASH},
                          {70, CGameSprite::SEQ_ATTACK_JAB},
                          {99, CGameSprite::SEQ_ATTACK_JAB}};
    for (const Case& c : cases) {
        // Put back before each case, so that the attack is not taken for a repeat of the previous
        // one and dropped.
        m_creature->m_nSequence = CGameSprite::SEQ_READY;
        // The roll is drawn inside SetSequence, so the dice are scripted just before the call.
        Dice({RollFor(c.r)});
        m_creature->SetSequence(CGameSprite::SEQ_ATTACK);
        // The animation is told the swing drawn, not the SEQ_ATTACK that was asked for.
        EXPECT_EQ(m_animation->m_sequences.back(), c.shown) << c.r;
    }
    // An empty weapon slot attacks with the built-in ability, whose percentages are all 0.
    delete m_creature->m_equipment.m_items[10];
    // The slot is cleared along with the delete; otherwise the creature would go on to read a
    // freed item.
    m_creature->m_equipment.m_items[10] = nullptr;
    m_creature->m_nSequence = CGameSprite::SEQ_WALK;
    // Roll 0 is the likeliest to fall under a percentage, so SEQ_READY here shows that there is
    // none to fall under.
    Dice({0});
    m_creature->SetSequence(CGameSprite::SEQ_ATTACK);
    EXPECT_EQ(m_animation->m_sequences.back(), CGameSprite::SEQ_READY);
}

TEST_F(SequenceDoor, RemoteAttacksAreFittedToTheWeaponHeldHere) {
    struct Case {
        const char* weapon;
        uint8_t sent;
        uint8_t fitted;
    };
    // Only the two attack sequences are exchanged. With no weapon both turn into SEQ_READY; with a
    // weapon they take the kind it uses; SEQ_WALK and SEQ_CAST pass unchanged.
    const Case cases[] = {
        {nullptr, CGameSprite::SEQ_ATTACK, CGameSprite::SEQ_READY},
        {nullptr, CGameSprite::SEQ_SHOOT, CGameSprite::SEQ_READY},
        {nullptr, CGameSprite::SEQ_WALK, CGameSprite::SEQ_WALK},
        {MELEE, CGameSprite::SEQ_SHOOT, CGameSprite::SEQ_ATTACK},
        {MELEE, CGameSprite::SEQ_ATTACK, CGameSprite::SEQ_ATTACK},
        {RANGED, CGameSprite::SEQ_ATTACK, CGameSprite::SEQ_SHOOT},
        {RANGED, CGameSprite::SEQ_SHOOT, CGameSprite::SEQ_SHOOT},
        {RANGED, CGameSprite::SEQ_CAST, CGameSprite::SEQ_CAST},
    };
    for (const Case& c : cases) {
        delete m_creature->m_equipment.m_items[10];
        m_creature->m_equipment.m_items[10] = nullptr;
        if (c.weapon != nullptr) Give(m_creature, 10, c.weapon);
        // Wield is called for an empty slot too, so that the selected weapon is slot 10 in each
        // case.
        Wield(m_creature, 10);
        // CheckSequence rewrites its argument in place, so it gets a copy and the table keeps the
        // value sent.
        uint8_t sequence = c.sent;
        m_creature->CheckSequence(sequence);
        EXPECT_EQ(sequence, c.fitted) << (c.weapon != nullptr ? c.weapon : "none") << " " << int(c.sent);
    }
    // The set-sequence message fits the sequence before it sets it.
    Give(m_creature, 10, RANGED);
    Wield(m_creature, 10);
    CMessageSetSequence(CGameSprite::SEQ_ATTACK, m_creature->m_id, m_creature->m_id).Run();
    EXPECT_EQ(m_creature->m_nSequence, CGameSprite::SEQ_SHOOT);
}

TEST_F(SequenceDoor, ArmourAndReadySoundsFollowTheMovementGate) {
    Sound("RATTLE");
    Sound("GROWL");
    std::strcpy(m_animation->m_sndArmor, "RATTLE");
    std::strcpy(m_animation->m_sndReady, "GROWL");
    m_creature->SetSequence(CGameSprite::SEQ_CAST);
    // The armour sound starts before the ready sound, and both come from one call.
    EXPECT_EQ(Voices(), (Names{"RATTLE", "GROWL"}));
    const CVoice* ready = Voice("GROWL");
    ASSERT_NE(ready, nullptr);
    // The looping ready sound still has its sound object behind the voice, and the position is
    // read from that object.
    ASSERT_NE(ready->GetSoundImp(), nullptr);
    EXPECT_TRUE(ready->GetLooping());
    EXPECT_EQ(ready->GetSoundImp()->GetPosition().x, m_creature->m_pos.x);
    // Armour plays on channel 20.
    EXPECT_EQ(Voice("RATTLE")->GetChannel(), 20);
    // Walking stops the ready loop.
    m_creature->SetSequence(CGameSprite::SEQ_WALK);
    EXPECT_EQ(Voice("GROWL"), nullptr);

    // In a fight with combat footsteps off neither sounds.
    m_area->m_combatCounter = 10;
    // The mixer is started afresh, so that voices left from the first half cannot be mistaken for
    // new ones.
    m_app->m_pSoundMixer->CleanUp();
    ASSERT_TRUE(m_app->m_pSoundMixer->Initialize(8, m_app->GetNumberSoundChannels()));
    m_creature->SetSequence(CGameSprite::SEQ_CAST);
    EXPECT_TRUE(Voices().empty());
    // The fight is ended again, so that the silence checked next can come only from the footstep
    // option.
    m_area->m_combatCounter = 0;

    // A party member with footsteps off is quiet; a stranger is not.
    JoinParty(m_creature);
    m_game->m_options.m_soundFootStepsOn = 0;
    m_creature->SetSequence(CGameSprite::SEQ_READY);
    EXPECT_TRUE(Voices().empty());
}

TEST_F(SequenceDoor, ASilencedCreatureMakesNoSound) {
    Sound("RATTLE");
    Sound("CRY");
    std::strcpy(m_animation->m_sndArmor, "RATTLE");
    m_animation->m_sndDeath = "CRY";
    SetState(CGameSprite::STATE_SILENCED);
    // Silence holds back the armour sound and the death sound alike.
    m_creature->SetSequence(CGameSprite::SEQ_DIE);
    EXPECT_TRUE(Voices().empty());
    m_creature->GetActiveStats().SetGeneralState(0);
    // Falling asleep also plays the death sound. SEQ_SLEEP is used because a second SEQ_DIE would
    // be dropped as a repeat.
    m_creature->SetSequence(CGameSprite::SEQ_SLEEP);
    EXPECT_EQ(Voices(), (Names{"RATTLE", "CRY"}));
    EXPECT_EQ(Voice("CRY")->GetChannel(), 15);
}

TEST_F(SequenceDoor, TheSequenceSoundOfAFramePlaysOncePerPick) {
    // A party member's voice channel (7 + its slot) holds one sound at a time.
    JoinParty(m_creature);
    Sound("CLANG");
    CSequenceSoundList& list = m_animation->m_sequenceSounds[CGameSprite::SEQ_CAST];
    // Frame -1 matches any entry, so the refusal is due to the list being empty and not to the
    // frame.
    EXPECT_FALSE(list.PlaySound(-1, m_creature)) << "an empty list never plays";
    list.AddTail(new CSequenceSound(CResRef("CLANG"), 4));
    // A pick comes before playing: it chooses the entry and clears the played flag.
    list.PickSound();
    // The entry belongs to frame 4, so frame 3 is too early and nothing starts.
    EXPECT_FALSE(list.PlaySound(3, m_creature));
    EXPECT_TRUE(list.PlaySound(4, m_creature));
    // The answer is true again although no second sound starts, so true means that the sound is
    // done with, not that it began in this call.
    EXPECT_TRUE(list.PlaySound(4, m_creature)) << "played already";
    EXPECT_EQ(Voices(), Names{"CLANG"});
    // A new pick clears the flag, and the same entry may sound once more.
    list.PickSound();
    EXPECT_TRUE(list.PlaySound(-1, m_creature)) << "any frame";
    // The creature's channel holds one sound at a time: the new play takes the first one's place.
    EXPECT_EQ(Voices(), Names{"CLANG"});
    // The list takes its channel from the creature it played for.
    EXPECT_EQ(list.m_channel, m_creature->GetChannel());
}

TEST_F(SequenceDoor, APickIsTheEntryTheRandomValueScalesTo) {
    CSequenceSoundList list;
    for (const char* name : {"A", "B", "C"})
        list.AddTail(new CSequenceSound(CResRef(name), 0));
    struct Case {
        int r;
        int chosen;
    };
    // k = (r * 3) >> 15.
    const Case cases[] = {{0, 0}, {10922, 0}, {10923, 1}, {21845, 1}, {21846, 2}, {32767, 2}};
    for (const Case& c : cases) {
        // Static, so that the lambda below can read it without a capture; a lambda with captures
        // would not convert to a plain function pointer.
        static int value;
        value = c.r;
        CSequenceSoundList::RANDOM = [] { return value; };
        list.PickSound();
        EXPECT_EQ(list.m_chosen, c.chosen) << c.r;
        EXPECT_FALSE(list.m_bPlayed);
    }
    // The hook is static and outlives this test, so it is reset before another test picks a sound.
    CSequenceSoundList::RANDOM = nullptr;
}

} // namespace
