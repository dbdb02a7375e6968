/*
 * Exercises a map from byte positions to a song, a section and an offset inside that section. Add
 * inserts an interval and reshapes the older ones under it, the Get calls look up one position,
 * and ForEach hands the intervals out in ascending order of start, which the expected lists depend
 * on. Fixed cases come first; the last test compares random adds with a plain array that remembers
 * the owner of each byte.
 */
#include "audio/secsize.h"

#include <gtest/gtest.h>

#include <random>
#include <tuple>
#include <vector>

namespace {

using Interval = std::tuple<int, int, int, int, int>; // song, section, start, length, offset

std::vector<Interval> Intervals(const zqSectionSizeManager& map) {
    std::vector<Interval> out;
    map.ForEach([&](int song, int section, int start, int length, int offset) {
        out.emplace_back(song, section, start, length, offset);
    });
    return out;
}

} // namespace

TEST(SectionSizeMap, ANewIntervalReplacesTrimsOrSplitsWhatItCovers) {
    zqSectionSizeManager map;
    map.Add(1, 0, 0, 100, 0);
    map.Add(1, 5, 0, 100, 0);
    EXPECT_EQ(Intervals(map), (std::vector<Interval>{{1, 5, 0, 100, 0}})) << "the same stretch again: one interval";

    map.Clear();
    map.Add(1, 0, 0, 100, 0);
    // The new stretch covers 40 to 59 of the old one, which falls into two pieces. The right piece
    // starts at 60, keeps 100 - 60 = 40 bytes, and has its offset raised by 60 so that position 70
    // still answers 70.
    map.Add(2, 3, 40, 20, 7);
    EXPECT_EQ(Intervals(map), (std::vector<Interval>{{1, 0, 0, 40, 0}, {2, 3, 40, 20, 7}, {1, 0, 60, 40, 60}}));
    EXPECT_EQ(map.GetSectionOffset(70), 70);
    EXPECT_EQ(map.GetSection(70), 0);
    EXPECT_EQ(map.GetSection(45), 3);
    // 7 + (45 - 40) = 12.
    EXPECT_EQ(map.GetSectionOffset(45), 12);
    EXPECT_EQ(map.GetSong(45), 2);
}

TEST(SectionSizeMap, LookupsWithoutAnIntervalAnswerMinusOne) {
    zqSectionSizeManager map;
    EXPECT_EQ(map.GetSong(0), -1);
    EXPECT_EQ(map.GetSection(0), -1);
    EXPECT_EQ(map.GetSectionOffset(0), -1);
    map.Add(1, 2, 10, 0, 0);
    EXPECT_EQ(Intervals(map).size(), 1u) << "a zero-length interval is stored";
    EXPECT_EQ(map.GetSection(10), -1) << "but never found";
    map.Add(1, -1, 20, 10, 0);
    EXPECT_EQ(map.GetSong(25), -1) << "a transition has no song";
    EXPECT_EQ(map.GetSection(25), -1);
    EXPECT_EQ(sectionsizeGetSong(nullptr, 0), -1);
    EXPECT_EQ(sectionsizeGetSection(nullptr, 0), -1);
    EXPECT_EQ(sectionsizeGetSectionOffset(nullptr, 0), -1);
    sectionsizeAdd(nullptr, 0, 0, 0, 1, 0);
}

TEST(SectionSizeMap, ContinuingStretchesOfOneSectionBecomeOneInterval) {
    zqSectionSizeManager map;
    // Start and offset grow by the same 100 each time, so each stretch continues the last and the
    // fifty join into one of 5000 bytes. Position 4999 then gives 300 + 4999 = 5299.
    for (int buffer = 0; buffer < 50; ++buffer)
        map.Add(0, 1, buffer * 100, 100, buffer * 100 + 300);
    map.Add(0, 2, 5000, 40, 0);
    EXPECT_EQ(Intervals(map), (std::vector<Interval>{{0, 1, 0, 5000, 300}, {0, 2, 5000, 40, 0}}));
    EXPECT_EQ(map.GetSectionOffset(4999), 5299);
}

TEST(SectionSizeMap, RandomAddsKeepTheIntervalsSortedAndDisjoint) {
    std::mt19937 random(121);
    for (int round = 0; round < 200; ++round) {
        zqSectionSizeManager map;
        // Starts reach 349 and lengths 59, so no add touches a byte past 407; the rest must stay
        // without a section.
        std::vector<int> owner(420, -1); // the last add that covered each byte
        for (int add = 0; add < 30; ++add) {
            const int start = static_cast<int>(random() % 350);
            const int length = static_cast<int>(random() % 60);
            map.Add(0, add, start, length, 0);
            for (int i = start; i < start + length; ++i)
                owner[static_cast<size_t>(i)] = add;
        }
        long long end = -1;
        for (const Interval& interval : Intervals(map)) {
            const int start = std::get<2>(interval);
            const int length = std::get<3>(interval);
            if (length == 0) continue;
            ASSERT_GT(length, 0);
            ASSERT_GE(start, end) << "round " << round;
            end = static_cast<long long>(start) + length;
        }
        for (int i = 0; i < 420; ++i)
            ASSERT_EQ(map.GetSection(i), owner[static_cast<size_t>(i)]) << "round " << round << " byte " << i;
    }
}
