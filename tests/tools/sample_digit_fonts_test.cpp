// The sample's digit fonts as the installation the build makes holds them: the inventory's weight
// readout writes frame 10 of the first sequence after a number, so every digit font carries it
// there, as wide and as high as its digits.
#include <gtest/gtest.h>

#include "SampleInstallationTest.h"
#include "video/QuVidCell.h"

namespace {

class SampleDigitFonts : public CSampleInstallationTest {};

} // namespace

TEST_F(SampleDigitFonts, EveryDigitFontEndsItsFirstSequenceWithTheUnitSign) {
    for (const char* name : {"NUMBER", "NUMBER2", "NUMBER3"}) {
        SCOPED_TRACE(name);
        CVidCell font{CResRef(name)};
        ASSERT_EQ(font.GetSequenceLength(0), 11);
        CSize digit(0, 0), unit(0, 0);
        ASSERT_TRUE(font.GetFrameSize(0, 0, digit));
        ASSERT_TRUE(font.GetFrameSize(0, 10, unit));
        EXPECT_EQ(unit, digit);
    }
}
