#include "audio/QuSound.h"

#include <gtest/gtest.h>

#include "core/QuDimm.h"
#include "core/QuDimmPrivate.h"

namespace {

// An empty resource table for every test.
class SoundTest : public ::testing::Test {
  protected:
    void SetUp() override { dimmResetForTests(); }
    void TearDown() override { dimmResetForTests(); }
};

TEST_F(SoundTest, NewSoundIsUnboundWithoutVariation) {
    CSound sound;
    EXPECT_EQ(sound.GetRes(), nullptr);
    EXPECT_FALSE(sound.GetResRef().IsValid());
    EXPECT_EQ(sound.GetPitchVariance(), 0);
    EXPECT_EQ(sound.GetVolumeVariance(), 0);
}

TEST_F(SoundTest, BindsOnlyWaveResourcesTheManagerKnows) {
    CRes* wave = dimmGetResObject(CResRef("BIRDS"), 4, true);
    dimmGetResObject(CResRef("AREA"), 1010, true);
    CSound sound;

    sound.SetResRef(CResRef("birds"), 1, 1);
    EXPECT_EQ(sound.GetRes(), wave);
    EXPECT_EQ(sound.GetResRef(), CResRef("BIRDS"));

    // A name the table has only under another type, and one it does not have at all.
    for (const char* name : {"AREA", "NOWHERE"}) {
        SCOPED_TRACE(name);
        sound.SetResRef(CResRef("BIRDS"), 0, 0);
        sound.SetResRef(CResRef(name), 0, 0);
        EXPECT_EQ(sound.GetRes(), nullptr);
        EXPECT_FALSE(sound.GetResRef().IsValid());
        EXPECT_EQ(dimmGetResObject(CResRef(name), 4, false), nullptr);
    }

    sound.SetResRef(CResRef("BIRDS"), 0, 0);
    sound.SetResRef(CResRef(), 0, 0);
    EXPECT_EQ(sound.GetRes(), nullptr);
}

} // namespace
