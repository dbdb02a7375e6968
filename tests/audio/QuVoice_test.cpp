// Voices and sound extension records: what a voice reports before and after it takes over a
// sound, and how an extension record changes a sound at each play.
#include "audio/QuVoice.h"

#include <gtest/gtest.h>

#include <AL/al.h>

#include "SoundTestWorld.h"
#include "audio/CSoundExtension.h"
#include "audio/QuSound.h"

namespace {

using Voices = SoundWorldTest;

} // namespace

// While a sound is set, the voice reads channel and priority through it, so the later move to
// channel 9 shows at once. The fallback values are copied inside SetSound, not when the sound is
// detached: after SetSound(nullptr) the voice answers 7 and 1300 again, not 9 and 1100.
TEST_F(Voices, AVoiceAnswersThroughItsSoundUntilItTakesItOver) {
    CSound sound;
    sound.SetChannel(7, 0);
    sound.SetPriority(0);
    ASSERT_EQ(sound.GetPriority(), 1300);
    CVoice voice;
    EXPECT_EQ(voice.GetChannel(), -1);
    EXPECT_EQ(voice.GetPriority(), 2147483647);
    voice.SetSound(&sound);
    EXPECT_EQ(voice.GetChannel(), 7);
    EXPECT_EQ(voice.GetPriority(), 1300);
    sound.SetChannel(9, 0);
    EXPECT_EQ(voice.GetChannel(), 9) << "a later change of the sound counts";
    EXPECT_EQ(voice.GetPriority(), 1100);
    voice.SetSound(nullptr);
    EXPECT_EQ(voice.GetChannel(), 7) << "without sound, what was copied";
    EXPECT_EQ(voice.GetPriority(), 1300);
    EXPECT_EQ(voice.GetLooping(), 0);
}

// Leaving the inner scope destroys a fire-and-forget sound that has just started, and its source
// and buffer live on in a voice held by the mixer. From then on UpdateSoundList decides when they
// are released.
TEST_F(Voices, AVoiceOnItsOwnPlaysWhileItsSourceIsInitialOrPlaying) {
    AddTone("TONE");
    {
        CSound sound(CResRef("TONE"), 0, 0, 0, 0, 0);
        sound.SetChannel(2, 0);
        sound.SetFireForget(1);
        ASSERT_EQ(sound.Play(0), 1);
    }
    ASSERT_EQ(Mixer().GetVoices().size(), 1u);
    const CVoice* voice = Mixer().GetVoices().front();
    // Both ids are copied out here because the last update destroys the voice, and the final
    // checks still need them.
    const ALuint source = voice->GetSource();
    const ALuint buffer = voice->GetBuffer();
    ASSERT_NE(buffer, 0u);
    // Rewinding puts the source into AL_INITIAL. If that state counted as finished, the next
    // update would drop the voice.
    alSourceRewind(source);
    EXPECT_EQ(voice->IsSoundPlaying(1), 1) << "a source back at AL_INITIAL";
    Mixer().UpdateSoundList();
    ASSERT_EQ(Mixer().GetVoices().size(), 1u);
    // Played out: stopped (a source still initial stays initial when stopped).
    alSourcePlay(source);
    alSourceStop(source);
    EXPECT_EQ(voice->IsSoundPlaying(1), 0);
    Mixer().UpdateSoundList();
    EXPECT_TRUE(Mixer().GetVoices().empty());
    EXPECT_FALSE(alIsSource(source));
    EXPECT_FALSE(alIsBuffer(buffer));
}

// The duck count follows the ownership of the sound. Play raises it to 1, the sound's destructor
// leaves it alone because the voice takes it over, and removing the voice lowers it to 0. Exactly
// one of the two may give it back.
TEST_F(Voices, AVoiceThatTookOverGivesBackItsDuckCountWhenItGoes) {
    AddWave("LINE", SineTone(2205, 441.0, WAVE_RATE));
    AddExtension("LINE", 0, CSoundExtension::FLAG_DUCK_OTHERS);
    {
        CSound line(CResRef("LINE"), 0, 0, 0, 0, 0);
        line.SetChannel(3, 0);
        line.SetFireForget(1);
        ASSERT_EQ(line.Play(0), 1);
        EXPECT_EQ(Mixer().GetDuckCount(), 1);
    }
    ASSERT_EQ(Mixer().GetVoices().size(), 1u);
    EXPECT_TRUE(Mixer().GetVoices().front()->GetDuckedOthers());
    EXPECT_EQ(Mixer().GetDuckCount(), 1) << "the voice holds the count while the line plays";
    // The render has to outlast the 2205-sample line, or the update would find the voice still
    // playing and keep the count at 1.
    Render(6000);
    Mixer().UpdateSoundList();
    EXPECT_TRUE(Mixer().GetVoices().empty());
    EXPECT_EQ(Mixer().GetDuckCount(), 0);
}

// --- Extension records -----------------------------------------------------------------------------

TEST(SoundExtensionRecord, ReadsItsFieldsAndZerosWhereAShortRecordEnds) {
    // Each byte holds its own index, so an expected value shows where its field starts: 0x0B0A0908
    // is a little-endian read at offset 8, and the 240 reserved bytes run from 24 to 263. The last
    // index wraps to 7 in a byte.
    std::vector<uint8_t> bytes(264, 0);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<uint8_t>(i);
    const CSoundExtension whole = CSoundExtension::Read(bytes.data(), bytes.size());
    EXPECT_EQ(whole.m_nRange, 0x0B0A0908);
    EXPECT_EQ(whole.m_dwFlags, 0x0F0E0D0Cu);
    EXPECT_EQ(whole.m_nPitchVariance, 0x13121110);
    EXPECT_EQ(whole.m_nVolumeVariance, 0x17161514);
    EXPECT_EQ(whole.m_reserved[0], 24);
    EXPECT_EQ(whole.m_reserved[239], 263 & 0xFF);

    // Fourteen bytes end in the middle of the flags: bytes 12 and 13 are there and give 0x0D0C,
    // while the upper half and all later fields read as zero.
    const CSoundExtension cut = CSoundExtension::Read(bytes.data(), 14);
    EXPECT_EQ(cut.m_nRange, 0x0B0A0908);
    EXPECT_EQ(cut.m_dwFlags, 0x0D0Cu) << "the flags' last two bytes are missing";
    EXPECT_EQ(cut.m_nPitchVariance, 0);
    EXPECT_EQ(CSoundExtension::Read(nullptr, 0).m_dwFlags, 0u);
}

// Every record carries variances 7 and 9 and its own range, but a value reaches the sound only if
// its flag is set. Unflagged values leave the sound's range of 300 and its zero variances. A
// flagged range of -5 becomes 1, and 70000 passes without being cut to 16 bits.
TEST_F(Voices, EachFlagOfAnExtensionRecordAppliesAtPlay) {
    AddTone("TONE");
    struct Case {
        uint32_t flags;
        int32_t range;
        int expectedRange, expectedPitch, expectedVolume;
    } cases[] = {
        {0, 500, 300, 0, 0},
        {CSoundExtension::FLAG_RANGE, 500, 500, 0, 0},
        {CSoundExtension::FLAG_RANGE, -5, 1, 0, 0},
        {CSoundExtension::FLAG_PITCH_VARIANCE, 500, 300, 7, 0},
        {CSoundExtension::FLAG_VOLUME_VARIANCE, 500, 300, 0, 9},
        {CSoundExtension::FLAG_RANGE | CSoundExtension::FLAG_VOLUME_VARIANCE, 70000, 70000, 0, 9},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        // A fresh name per pass keeps each wave and record apart from those of earlier passes.
        const std::string name = "EXT" + std::to_string(index++);
        AddWave(name.c_str(), SineTone(2205, 441.0, WAVE_RATE));
        AddExtension(name.c_str(), c.range, c.flags, 7, 9);
        CSound sound(CResRef(name.c_str()), 300, 0, 0, 0, 0);
        sound.SetChannel(2, 0);
        ASSERT_EQ(sound.Play(0), 1);
        EXPECT_EQ(sound.GetRange(), c.expectedRange);
        EXPECT_EQ(sound.GetPitchVariance(), c.expectedPitch);
        EXPECT_EQ(sound.GetVolumeVariance(), c.expectedVolume);
        EXPECT_EQ(sound.GetImp()->GetExtensionFlags(), c.flags);
    }

    // Without a record the sound keeps its own settings.
    CSound plain(CResRef("TONE"), 300, 0, 0, 0, 0);
    plain.SetChannel(2, 0);
    plain.SetPitchVariance(3);
    plain.Play(0);
    EXPECT_EQ(plain.GetRange(), 300);
    EXPECT_EQ(plain.GetPitchVariance(), 3);
}

// The square of 100000 is 10,000,000,000, beyond a 32-bit integer, and so is the square of 90000.
// A wrapped product would give a wrong volume here.
TEST_F(Voices, ARangeFromARecordBeyondSixteenBitsSquaresWithoutOverflow) {
    AddTone("WIDE");
    AddExtension("WIDE", 100000, CSoundExtension::FLAG_RANGE);
    Mixer().SetActiveArea(AREA_A);
    Mixer().SetListenPosition(0, 0, 0);
    CSound sound(CResRef("WIDE"), 100, 0, 0, 0, 0);
    sound.SetChannel(2, AREA_A);
    ASSERT_EQ(sound.Play(40000, 0, 0, 0), 1);
    EXPECT_EQ(sound.GetRangeVolume(), 100) << "40000 is inside half of 100000";
    ASSERT_EQ(sound.Play(90000, 0, 0, 0), 1);
    // The value agrees with a fall-off over squared distances from half range to full range: (10.0
    // - 8.1) / (10.0 - 2.5) is 0.253, hence 25. A fall-off over plain distance would give 20.
    EXPECT_EQ(sound.GetRangeVolume(), 25);
}

// Both sounds share range, channel, area and position, so the record is the only thing that can
// make their sources differ.
TEST_F(Voices, ARecordThatForbids3DKeepsTheSoundFlat) {
    m_app.m_b3D = true;
    AddTone("FLAT");
    AddExtension("FLAT", 0, CSoundExtension::FLAG_NEVER_3D);
    AddTone("ROUND");
    Mixer().SetActiveArea(AREA_A);
    Mixer().SetListenPosition(0, 0, 0);
    CSound flat(CResRef("FLAT"), 1000, 0, 0, 0, 0);
    flat.SetChannel(3, AREA_A);
    CSound round(CResRef("ROUND"), 1000, 0, 0, 0, 0);
    round.SetChannel(3, AREA_A);
    ASSERT_EQ(flat.Play(300, 0, 0, 0), 1);
    ASSERT_EQ(round.Play(300, 0, 0, 0), 1);
    EXPECT_FALSE(flat.GetImp()->Is3DSource());
    EXPECT_TRUE(round.GetImp()->Is3DSource());
}
