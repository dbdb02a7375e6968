/*
 * Checks the conversion between area file records and the values held in memory, the computing of
 * a written file's layout, and the reading of a file image. The codec tests feed single fields or
 * records to static functions, often through a table of cases, and several check the way back as
 * well. The layout tests set counts and sizes, call Compute, and only then look at offsets, the
 * total or the header. The image tests build bytes with CAreaWriter, parse them, and follow the
 * offsets in the header and records to the data.
 */
#include "area/careafilecodec.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "AreaWriter.h"
#include "object/cgameobject.h"

namespace {

// GoogleTest compares and prints vectors of pairs directly, so a mismatch shows the coordinates.
std::vector<std::pair<int, int>> Pairs(const std::vector<CPoint>& points) {
    std::vector<std::pair<int, int>> out;
    for (const CPoint& point : points)
        out.emplace_back(point.x, point.y);
    return out;
}

// Coordinates are narrowed to uint16_t, so pass only 0 to 65535; -1 would turn into 65535.
std::vector<CAreaPoint> Vertices(std::initializer_list<std::pair<int, int>> points) {
    std::vector<CAreaPoint> out;
    for (const auto& [x, y] : points)
        out.push_back(CAreaPoint{static_cast<uint16_t>(x), static_cast<uint16_t>(y)});
    return out;
}

// Clears the field first and copies at most N bytes, so a short text is zero padded while one that
// fills the field has no terminator.
template <size_t N> void SetName(uint8_t (&field)[N], const char* text) {
    std::memset(field, 0, N);
    std::memcpy(field, text, std::min(std::strlen(text), N));
}

} // namespace

TEST(AreaFileCodec, SchedulesAreHeldRotatedAndWrittenBackInTwentyFourBits) {
    struct Case {
        // Reading moves the bits up by one and brings bit 23 round to bit 0 as well: 0x00800000
        // becomes 0x01000000 plus 1. Writing shifts down by one and keeps 24 bits; bit 0 can be
        // dropped there because bit 24 carries the same hour.
        uint32_t file, held, written;
    } cases[] = {
        {0x00FFFFFF, 0x01FFFFFF, 0x00FFFFFF}, // all hours
        {0x00000001, 0x00000002, 0x00000001}, // hour 0 only
        {0x00800000, 0x01000001, 0x00800000}, // hour 23 enters at bit 0
        {0x00000000, 0x00000000, 0x00000000},
        {0x7FFFFFFF, 0xFFFFFFFF, 0x00FFFFFF}, // bits above the day are not written back
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CAreaFileCodec::ReadSchedule(c.file), c.held) << std::hex << c.file;
        EXPECT_EQ(CAreaFileCodec::WriteSchedule(c.held), c.written) << std::hex << c.file;
    }
    // The two rotated ambient schedules that stand for other hours.
    EXPECT_EQ(CAreaFileCodec::ReadSoundSchedule(0x0001FFE0), 0x003FFF80u);
    // The two special values do not follow the plain shift: 0x0001FFE0 moved up by one would be
    // 0x0003FFC0, and 0x7FFE001F would be 0xFFFC003E. An ordinary value such as 0x00000001 gives
    // the same result as ReadSchedule.
    EXPECT_EQ(CAreaFileCodec::ReadSoundSchedule(0x7FFE001F), 0xFFC0007Fu);
    EXPECT_EQ(CAreaFileCodec::ReadSoundSchedule(0x00000001), 0x00000002u);
}

TEST(AreaFileCodec, AScheduleHourRunsFromHalfPastToHalfPast) {
    const uint32_t hourZero = CAreaFileCodec::ReadSchedule(0x000001);
    const uint32_t hourTwentyThree = CAreaFileCodec::ReadSchedule(0x800000);
    struct Case {
        // An hour is 4500 ticks, and the results agree with testing bit (time + 2250) / 4500: 2250
        // and 6749 both give bit 1, 6750 gives bit 2. Hour 23 spans midnight, so it needs bit 24
        // from 105750 and bit 0 up to 2249, which is why reading sets both.
        uint32_t held, time;
        bool scheduled;
    } cases[] = {
        {hourZero, 2249, false},    {hourZero, 2250, true},           {hourZero, 6749, true},
        {hourZero, 6750, false},    {hourTwentyThree, 105749, false}, {hourTwentyThree, 105750, true},
        {hourTwentyThree, 0, true}, {hourTwentyThree, 2249, true},    {hourTwentyThree, 108000 + 2250, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CAreaFileCodec::IsScheduled(c.held, c.time), c.scheduled) << std::hex << c.held << " at " << c.time;
}

TEST(AreaFileCodec, ValuesReadDifferentlyFromTheFile) {
    // Cursor 31 comes through unchanged, so 30 to 42 is a replacement of one value, not an offset.
    EXPECT_EQ(CAreaFileCodec::ReadRegionCursor(30), 42u);
    EXPECT_EQ(CAreaFileCodec::ReadRegionCursor(31), 31u);
    EXPECT_EQ(CAreaFileCodec::ReadVolume(250), 100u);
    EXPECT_EQ(CAreaFileCodec::ReadVolume(100), 100u);
    EXPECT_EQ(CAreaFileCodec::ReadVolume(40), 40u);
    // A zero in these fields selects a default of 128, 20 or 100, while the non-zero values tried
    // pass through. A real zero therefore cannot be expressed in them.
    EXPECT_EQ(CAreaFileCodec::ReadWaterAlpha(0), 128);
    EXPECT_EQ(CAreaFileCodec::ReadWaterAlpha(255), 255);
    EXPECT_EQ(CAreaFileCodec::ReadDoorKeptValue(0), 20);
    EXPECT_EQ(CAreaFileCodec::ReadDoorKeptValue(7), 7);
    EXPECT_EQ(CAreaFileCodec::ReadProbability(0), 100);
    EXPECT_EQ(CAreaFileCodec::ReadPlayChance(0), 100);
    EXPECT_EQ(CAreaFileCodec::ReadPlayChance(30), 30);
    struct Variation {
        // The variation used is the smaller of the stored one and half the interval in whole
        // numbers: 11 and 8 give 11 / 2 = 5, 10 and 2 keep 2, and an interval of 0 leaves 0.
        uint32_t interval, variation, used;
    } variations[] = {{10, 8, 5}, {10, 5, 5}, {11, 8, 5}, {10, 2, 2}, {0, 3, 0}};
    for (const Variation& v : variations)
        EXPECT_EQ(CAreaFileCodec::ReadIntervalVariation(v.interval, v.variation), v.used)
            << v.interval << "/" << v.variation;
    // Bit 0x2 is the loop flag; with two sounds it is removed and the other bit survives.
    EXPECT_EQ(CAreaFileCodec::ReadSoundFlags(0x3, 2), 0x1u) << "a loop needs exactly one sound";
    EXPECT_EQ(CAreaFileCodec::ReadSoundFlags(0x3, 1), 0x3u);
}

TEST(AreaFileCodec, MusicWithoutASectionHasNoSongsAndAmbientVolumesAreHeldAtAHundred) {
    // A null pointer is valid input and means that the file has no music section. Songs then
    // become -1 rather than 0, because 0 is a value that a present section can hold, as m_songs[0]
    // shows further down.
    const CAreaFileMusic none = CAreaFileCodec::ReadMusic(nullptr);
    for (int32_t song : none.m_songs)
        EXPECT_EQ(song, -1);
    EXPECT_EQ(none.m_dayAmbient[0], 0);
    EXPECT_EQ(none.m_nightAmbientVolume, 0u);

    CAreaFileMusic file{};
    file.m_songs[3] = 7;
    file.m_dayAmbientVolume = 250;
    file.m_nightAmbientVolume = 60;
    const CAreaFileMusic read = CAreaFileCodec::ReadMusic(&file);
    EXPECT_EQ(read.m_songs[3], 7);
    EXPECT_EQ(read.m_songs[0], 0);
    EXPECT_EQ(read.m_dayAmbientVolume, 100u);
    EXPECT_EQ(read.m_nightAmbientVolume, 60u);
}

TEST(AreaFileCodec, BoxesAreHeldOnePastRightAndBottom) {
    const uint16_t box[4] = {10, 20, 30, 40};
    // The file stores the last included column and row, while the held rectangle excludes its
    // right and bottom edges. WriteBox has to take off the same 1, or a box would grow by a pixel
    // with each load and save.
    EXPECT_EQ(CAreaFileCodec::ReadBox(box), CRect(10, 20, 31, 41));
    uint16_t written[4] = {};
    CAreaFileCodec::WriteBox(CRect(10, 20, 31, 41), written);
    EXPECT_EQ(std::vector<uint16_t>(written, written + 4), std::vector<uint16_t>(box, box + 4));
}

TEST(AreaFileCodec, AnEmptyPileBoxBecomesTheSearchCellAroundThePile) {
    struct Case {
        // The search cell is 16 wide and 12 high. For a pile at 100, 50 it starts at 96, 48 and
        // its last included pixel is 111, 59; the position is the middle, 207 / 2 = 103 and 107 /
        // 2 = 53.
        uint16_t type, x, y, box[4];
        uint16_t expected[4];
        CPoint position;
    } cases[] = {
        {4, 100, 50, {0, 0, 0, 0}, {96, 48, 111, 59}, CPoint(103, 53)},
        {4, 15, 11, {0, 0, 0, 0}, {0, 0, 15, 11}, CPoint(7, 5)},
        {4, 100, 50, {80, 40, 90, 44}, {80, 40, 90, 44}, CPoint(85, 42)}, // a pile with its own box
        {2, 100, 50, {0, 0, 0, 0}, {0, 0, 0, 0}, CPoint(100, 50)},        // a chest stands at its position
    };
    for (const Case& c : cases) {
        CAreaFileContainer record{};
        record.m_type = c.type;
        record.m_posX = c.x;
        record.m_posY = c.y;
        std::memcpy(record.m_box, c.box, sizeof(record.m_box));
        // This changes the record in place and has to come before ContainerPosition, which places
        // a pile at the middle of its box.
        CAreaFileCodec::FixPileBox(record);
        EXPECT_EQ(std::vector<uint16_t>(record.m_box, record.m_box + 4),
                  std::vector<uint16_t>(c.expected, c.expected + 4));
        EXPECT_EQ(CAreaFileCodec::ContainerPosition(record), c.position);
    }
}

TEST(AreaFileCodec, RegionsStandByTheirKindAndFlags) {
    struct Case {
        uint16_t type;
        uint32_t flags;
        CPoint position;
        uint8_t list;
        // The point -1, -1 means that there is no activation point. In these cases flag 0x400
        // gives one to type 1 only; for type 2 the same stored point becomes the position instead,
        // and type 0 ignores it.
        CPoint activation;
    } cases[] = {
        {0, 0x400, CPoint(60, 45), CGameObject::LIST_FRONT, CPoint(-1, -1)},
        {1, 0, CPoint(60, 45), CGameObject::LIST_BACK, CPoint(-1, -1)},
        {1, 0x400, CPoint(60, 45), CGameObject::LIST_BACK, CPoint(500, 600)},
        {2, 0, CPoint(60, 45), CGameObject::LIST_BACK, CPoint(-1, -1)},
        {2, 0x400, CPoint(500, 600), CGameObject::LIST_BACK, CPoint(-1, -1)},
    };
    for (const Case& c : cases) {
        CAreaFileTriggerObject record{};
        record.m_type = c.type;
        record.m_flags = c.flags;
        // The odd sums show that the middle is rounded down: (20 + 101) / 2 = 60 and (30 + 61) / 2
        // = 45.
        const uint16_t box[4] = {20, 30, 101, 61};
        std::memcpy(record.m_box, box, sizeof(box));
        record.m_activationX = 500;
        record.m_activationY = 600;
        uint8_t list = 255;
        // One call decides both results: the position is returned and the list comes back through
        // the second argument.
        EXPECT_EQ(CAreaFileCodec::RegionPosition(record, list), c.position) << c.type << " " << c.flags;
        EXPECT_EQ(list, c.list);
        EXPECT_EQ(CAreaFileCodec::RegionActivationPoint(record), c.activation);
        // The record has one stored point for both uses, so writing takes the activation point if
        // there is one and the position otherwise. For type 2 with 0x400 this gives back 500, 600;
        // for a region without either use, the middle of the box is written.
        const CPoint written = CAreaFileCodec::RegionWrittenActivationPoint(c.type, c.flags, c.activation, c.position);
        EXPECT_EQ(written, c.activation.x != -1 ? c.activation : c.position);
    }
    const uint16_t wide[4] = {0, 0, 100, 30};
    const uint16_t tall[4] = {0, 0, 30, 100};
    // Both results agree with half of the larger of the width and four thirds of the height: 100
    // against 40 gives 50, and 30 against 133 gives 66.
    EXPECT_EQ(CAreaFileCodec::RegionRadius(wide), 50);
    EXPECT_EQ(CAreaFileCodec::RegionRadius(tall), 66);
}

TEST(AreaFileCodec, StaticsStandTheirHeightLowerAndJoinTheListTheirFlagsName) {
    CAreaFileStaticObject record{};
    record.m_posX = 40;
    record.m_posY = 300;
    record.m_height = 20;
    // The height is added on reading, 300 + 20 = 320, and taken off again on writing. Both
    // directions need the same height, or the object would shift with each save.
    const CPoint position = CAreaFileCodec::StaticPosition(record);
    EXPECT_EQ(position, CPoint(40, 320));
    EXPECT_EQ(CAreaFileCodec::StaticWrittenY(position.y, record.m_height), 300);
    // Two bits make the choice: 0x100 alone gives the back list, 0x4000 alone the flight list,
    // both together the under list and neither the front list. Bit 0x1 is set in all four values
    // and does not tell them apart.
    EXPECT_EQ(CAreaFileCodec::StaticListType(0x1), CGameObject::LIST_FRONT);
    EXPECT_EQ(CAreaFileCodec::StaticListType(0x101), CGameObject::LIST_BACK);
    EXPECT_EQ(CAreaFileCodec::StaticListType(0x4001), CGameObject::LIST_FLIGHT);
    EXPECT_EQ(CAreaFileCodec::StaticListType(0x4101), CGameObject::LIST_UNDER);
}

TEST(AreaFileCodec, DoorsStandAtTheBottomMiddleOfTheBoxOfTheirState) {
    CAreaFileDoorObject record{};
    const uint16_t open[4] = {10, 20, 31, 60};
    const uint16_t closed[4] = {100, 0, 140, 80};
    std::memcpy(record.m_openBox, open, sizeof(open));
    std::memcpy(record.m_closedBox, closed, sizeof(closed));
    // Bit 0x1 selects the open box, giving (10 + 31) / 2 = 20 and the bottom edge 60. The later
    // value 0x2 has that bit clear, so the closed box gives (100 + 140) / 2 = 120 and 80.
    record.m_flags = 0x1;
    EXPECT_EQ(CAreaFileCodec::DoorPosition(record), CPoint(20, 60));
    record.m_flags = 0x2;
    EXPECT_EQ(CAreaFileCodec::DoorPosition(record), CPoint(120, 80));
}

TEST(AreaFileCodec, ActorsAreRemovedAtFifteenTicksASecondAndWrittenBackAsTheyWere) {
    EXPECT_EQ(CAreaFileCodec::RemovalTick(100), 1500u);
    // The value 0xFFFFFFFF means no removal and passes through in both directions without being
    // multiplied or divided.
    EXPECT_EQ(CAreaFileCodec::RemovalTick(0xFFFFFFFF), 0xFFFFFFFFu);
    // 0x20000000 * 15 is 0x1E0000000, which needs more than 32 bits. The result is capped one
    // below 0xFFFFFFFF, so that a distant removal is not mistaken for none.
    EXPECT_EQ(CAreaFileCodec::RemovalTick(0x20000000), 0xFFFFFFFEu) << "a far removal stays far, not wrapped near";
    // The division drops the remainder, 1507 / 15 = 100, so a part of a second is lost on writing.
    EXPECT_EQ(CAreaFileCodec::WrittenRemovalTime(1507), 100u);
    EXPECT_EQ(CAreaFileCodec::WrittenRemovalTime(0xFFFFFFFF), 0xFFFFFFFFu);

    CAreaFileCreature record{};
    struct Case {
        uint32_t removal, time;
        // An actor is present while the time is below its removal tick, so it is gone at exactly
        // 1500. A removal time of 0 means absent from the start, since no unsigned time is below
        // 0.
        bool present;
    } cases[] = {{0, 0, false}, {0xFFFFFFFF, 0xFFFFFFF0, true}, {100, 1499, true}, {100, 1500, false}};
    for (const Case& c : cases) {
        record.m_removalTime = c.removal;
        EXPECT_EQ(CAreaFileCodec::ActorIsPresent(record, c.time), c.present) << c.removal << " at " << c.time;
    }
}

TEST(AreaFileCodec, AnActorNameIsWrittenWithAStarAndTheCharacterItStoodFor) {
    struct Case {
        const char* name;
        // The remembered character is used only when the name cannot supply one, because it
        // already starts with a star or is empty. "GOBLIN" supplies its own G, and the X is
        // ignored.
        uint8_t remembered;
        const char* written;
        uint8_t first;
    } cases[] = {
        {"*OBLIN", 'G', "*OBLIN", 'G'}, // read from embedded data: the old first character comes back
        {"GOBLIN", 'X', "*OBLIN", 'G'},
        {"", 'Q', "*", 'Q'},
    };
    for (const Case& c : cases) {
        CAreaFileCreature record{};
        CAreaFileCodec::WriteActorResRef(CResRef(c.name), c.remembered, record);
        EXPECT_EQ(CResRef(record.m_creatureResRef), CResRef(c.written)) << c.name;
        EXPECT_EQ(record.m_resRefFirstChar, c.first) << c.name;
        // The leading star is what marks an actor as embedded, so it is written even for an empty
        // name. A name without it, as in the record below, counts as a resource.
        EXPECT_TRUE(CAreaFileCodec::ActorIsEmbedded(record));
    }
    CAreaFileCreature fromResource{};
    SetName(fromResource.m_creatureResRef, "GOBLIN");
    EXPECT_FALSE(CAreaFileCodec::ActorIsEmbedded(fromResource));
}

TEST(AreaFileCodec, WrittenPositionsStayWithinAHundredPixelsOfTheArea) {
    const CSize area(1000, 800);
    // Each axis is limited on its own, from -100 to the area size plus 100, here 1100 and 900. In
    // the first case only x moves, and values exactly on a limit stay as they are.
    EXPECT_EQ(CAreaFileCodec::ClampWrittenPosition(CPoint(-150, 50), area), CPoint(-100, 50));
    EXPECT_EQ(CAreaFileCodec::ClampWrittenPosition(CPoint(1200, 950), area), CPoint(1100, 900));
    EXPECT_EQ(CAreaFileCodec::ClampWrittenPosition(CPoint(-100, 900), area), CPoint(-100, 900));
}

TEST(AreaFileCodec, OutlinesLoseCollinearMiddlePointsAndBadRangesGiveNothing) {
    struct Case {
        std::vector<CAreaPoint> points;
        // A middle point is dropped when the direction into it equals the direction out of it. In
        // the last case the slopes are 3 / 10 and 7 / 10; whole-number division would make both 0
        // and lose the corner. A vertical run has no finite slope, so dividing by the x difference
        // would fail there.
        std::vector<std::pair<int, int>> kept;
    } cases[] = {
        {Vertices({{0, 0}, {10, 0}, {20, 0}, {20, 10}}), {{0, 0}, {20, 0}, {20, 10}}},
        {Vertices({{0, 0}, {0, 5}, {0, 9}, {0, 10}, {7, 10}}), {{0, 0}, {0, 10}, {7, 10}}}, // a vertical run
        {Vertices({{0, 0}, {10, 5}, {20, 10}, {20, 30}}), {{0, 0}, {20, 10}, {20, 30}}},    // equal slopes
        {Vertices({{0, 0}, {10, 0}, {10, 0}, {10, 8}}), {{0, 0}, {10, 0}, {10, 8}}},        // a repeated point
        {Vertices({{0, 0}, {10, 3}, {20, 10}}), {{0, 0}, {10, 3}, {20, 10}}},               // a real corner stays
    };
    for (const Case& c : cases) {
        // The arguments are the table, its size, the first index and the count; here the outline
        // is the whole table.
        const auto outline = CAreaFileCodec::ReadOutline(c.points.data(), static_cast<uint32_t>(c.points.size()), 0,
                                                         static_cast<uint32_t>(c.points.size()));
        EXPECT_EQ(Pairs(outline), c.kept);
    }
    const auto table = Vertices({{1, 1}, {2, 2}, {3, 3}, {4, 4}});
    // Index 2 with count 2 ends exactly at the table's end and is accepted. Index 3 would need a
    // fifth point, and the result is empty rather than the one point that remains.
    EXPECT_EQ(CAreaFileCodec::ReadCells(table.data(), 4, 2, 2).size(), 2u);
    EXPECT_TRUE(CAreaFileCodec::ReadCells(table.data(), 4, 3, 2).empty());
    // In 32 bits 0xFFFFFFFF + 2 is 1, which would seem to lie inside a table of four, so the range
    // check must not rely on that sum.
    EXPECT_TRUE(CAreaFileCodec::ReadOutline(table.data(), 4, 0xFFFFFFFF, 2).empty()) << "no wrap-around";

    // Both values are passed by reference. A failed check sets them to 0, so that later use sees
    // an empty range, and a passed check leaves them alone.
    uint32_t index = 3;
    uint16_t count = 2;
    EXPECT_FALSE(CAreaFileCodec::CheckRange(index, count, 4));
    EXPECT_EQ(index, 0u);
    EXPECT_EQ(count, 0);
    index = 2;
    count = 2;
    EXPECT_TRUE(CAreaFileCodec::CheckRange(index, count, 4));
    EXPECT_EQ(index, 2u);
}

TEST(AreaFileCodec, NamesFillAllThirtyTwoBytesWithoutATerminator) {
    char field[32];
    // Of these 36 characters the first 32 fit: 26 letters and the digits 0 to 5. No zero byte
    // follows them in the field, so ReadName has to stop at the field's length.
    const CString full("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789");
    CAreaFileCodec::WriteName(full, field);
    EXPECT_EQ(CAreaFileCodec::ReadName(field), CString("ABCDEFGHIJKLMNOPQRSTUVWXYZ012345"));
    // The field is reused while full on purpose: its last byte held '5', and the check for 0 shows
    // that a shorter name clears the rest.
    CAreaFileCodec::WriteName(CString("Door01"), field);
    EXPECT_EQ(CAreaFileCodec::ReadName(field), CString("Door01"));
    EXPECT_EQ(field[31], 0);
}

// The written layout: the header and the fixed sections, then every section in written order
// with no padding; empty sections at offset 0.
TEST(AreaFileLayout, SectionsFollowEachOtherInWrittenOrder) {
    CAreaFileLayout empty;
    empty.m_exploredSize = 40;
    empty.Compute();
    // The fixed 656 bytes are the 284-byte header, 144 bytes of music and 228 bytes of rest
    // encounter, which matches the offsets 0x11C, 0x1AC and 0x290 below.
    EXPECT_EQ(empty.m_size, 656u + 40u);
    CAreaFileHeader header{};
    // These fields start non-zero to show that ApplyToHeader clears them and does not leave old
    // values standing.
    header.m_tiledObjectsCount = 3;
    header.m_tiledObjectsOffset = 0x400;
    empty.ApplyToHeader(header);
    EXPECT_EQ(std::string(header.m_signature, 8), "AREAV1.0");
    EXPECT_EQ(header.m_exploredOffset, 0x290u);
    EXPECT_EQ(header.m_musicOffset, 0x11Cu);
    EXPECT_EQ(header.m_restOffset, 0x1ACu);
    EXPECT_EQ(header.m_tiledObjectsCount, 0u) << "tiled objects are never written";
    EXPECT_EQ(header.m_tiledObjectsOffset, 0u);
    // The loop leaves out index 0, as the explored section is the one with data here. Offset and
    // count start at 1, so the zeros must come from Get.
    for (int i = 1; i < CAreaFileSections::COUNT; ++i) {
        uint32_t offset = 1;
        uint32_t count = 1;
        CAreaFileSections::Get(header, static_cast<CAreaFileSection>(i), offset, count);
        EXPECT_EQ(offset, 0u) << i;
        EXPECT_EQ(count, 0u) << i;
    }

    CAreaFileLayout layout;
    layout.m_exploredSize = 3;
    layout.m_traps = 1;
    layout.m_trapDataSize = 5;
    layout.m_ambients = 1;
    layout.m_creatureDataSize = 100;
    layout.m_actors = 2;
    layout.m_vertices = 7;
    layout.m_notes = 1;
    layout.Compute();
    // The running offsets are 656 + 3 = 659, + 5 = 664, + 28 = 692, + 212 = 904, + 100 = 1004, + 2
    // * 272 = 1548, + 7 * 4 = 1576 and + 52 = 1628. Trap and creature data stand before the
    // records that refer to them.
    EXPECT_EQ(layout.m_trapDataOffset, 659u);
    EXPECT_EQ(layout.m_offsets[static_cast<int>(CAreaFileSection::TRAPS)], 664u);
    EXPECT_EQ(layout.m_offsets[static_cast<int>(CAreaFileSection::STATICS)], 0u);
    EXPECT_EQ(layout.m_offsets[static_cast<int>(CAreaFileSection::AMBIENTS)], 692u);
    EXPECT_EQ(layout.m_creatureDataOffset, 904u);
    EXPECT_EQ(layout.m_offsets[static_cast<int>(CAreaFileSection::ACTORS)], 1004u);
    EXPECT_EQ(layout.m_offsets[static_cast<int>(CAreaFileSection::VERTICES)], 1548u);
    EXPECT_EQ(layout.m_offsets[static_cast<int>(CAreaFileSection::NOTES)], 1576u);
    EXPECT_EQ(layout.m_size, 1628u);
    EXPECT_TRUE(layout.Fits());
}

TEST(AreaFileLayout, TheSizeIsTheSumOfEveryPart) {
    CAreaFileLayout layout;
    layout.m_exploredSize = 11;
    layout.m_traps = 2;
    layout.m_trapDataSize = 17;
    layout.m_statics = 3;
    layout.m_ambients = 4;
    layout.m_spawnPoints = 5;
    layout.m_creatureDataSize = 19;
    layout.m_actors = 6;
    layout.m_vertices = 7;
    layout.m_doors = 8;
    layout.m_regions = 9;
    layout.m_items = 10;
    layout.m_containers = 11;
    layout.m_variables = 12;
    layout.m_entrances = 13;
    layout.m_notes = 14;
    layout.Compute();
    // The counts all differ, so exchanging two different record sizes would change the sum.
    EXPECT_EQ(layout.m_size, 656u + 11 + 28 * 2 + 17 + 76 * 3 + 212 * 4 + 200 * 5 + 19 + 272 * 6 + 4 * 7 + 200 * 8 +
                                 196 * 9 + 20 * 10 + 192 * 11 + 84 * 12 + 104 * 13 + 52 * 14);
    // The largest 16-bit count is 65535, so this is one too many. The limit is reported by Fits,
    // which is asked after Compute.
    layout.m_vertices = 65536;
    layout.Compute();
    EXPECT_FALSE(layout.Fits()) << "the vertex count is 16 bits wide";
}

// A reader takes sections at any offsets, in any order, with gaps between them.
TEST(AreaFileImage, SectionsAndBlocksAreFoundWhereverTheyStand) {
    CAreaFileMusic music{};
    music.m_songs[0] = 4;
    music.m_dayAmbientVolume = 300;
    CAreaFileRestEncounter rest{};
    rest.m_enabled = 1;
    CAreaFileCreature actor{};
    actor.m_posX = 77;
    CAreaFileProjectileObject trap{};
    trap.m_posX = 88;
    CAreaFileDoorObject door{};
    CAreaFileContainer chest{};
    chest.m_type = 2;
    CCreatureFileItem sword{};
    SetName(sword.m_itemId, "SW1H01");
    CAreaFileTriggerObject region{};
    CAreaWriter writer;
    writer.Music(music).RestEncounter(rest).Explored("\x01\x02\x03");
    writer.Actor(actor, "CRE-DATA").Trap(trap, "EFF");
    writer.Container(chest, Vertices({{1, 1}, {9, 1}, {9, 9}}), {sword});
    writer.Door(door, Vertices({{2, 2}, {3, 3}}), {}, Vertices({{4, 4}}), {});
    writer.Region(region, Vertices({{5, 5}, {6, 9}, {0, 9}}));
    writer.Order({CAreaBlock::NOTES, CAreaBlock::ITEMS, CAreaBlock::REST, CAreaBlock::ACTORS, CAreaBlock::CREATURE_DATA,
                  CAreaBlock::DOORS, CAreaBlock::VERTICES, CAreaBlock::TRAPS, CAreaBlock::MUSIC});
    // These gaps are odd, so a record may start at an unaligned address; Record fills a struct
    // supplied by the caller instead of handing out a pointer to one.
    writer.Pad(CAreaBlock::ACTORS, 3).Pad(CAreaBlock::MUSIC, 9).Pad(CAreaBlock::TRAP_DATA, 1);
    const std::vector<uint8_t> bytes = writer.Build();
    // Confirms that the requested order took effect, since CAreaFileLayout places creature data
    // before the actors.
    EXPECT_LT(writer.Offset(CAreaBlock::ACTORS), writer.Offset(CAreaBlock::CREATURE_DATA));

    CAreaFileImage image;
    ASSERT_TRUE(image.Parse(bytes.data(), bytes.size()));
    EXPECT_EQ(image.Music().m_songs[0], 4);
    // Music applies the same limit as ReadMusic, so the stored 300 arrives as 100.
    EXPECT_EQ(image.Music().m_dayAmbientVolume, 100u);
    EXPECT_EQ(image.RestEncounter().m_enabled, 1);
    ASSERT_EQ(image.Count(CAreaFileSection::EXPLORED), 3u);
    EXPECT_EQ(image.Block(image.Header().m_exploredOffset, 3)[2], 3);

    CAreaFileCreature readActor;
    ASSERT_TRUE(image.Record(CAreaFileSection::ACTORS, 0, readActor));
    EXPECT_EQ(readActor.m_posX, 77);
    // The offset in the record counts from the start of the image, not from its section. Block
    // returns null for a range that does not fit, so the pointer is checked before use.
    const uint8_t* data = image.Block(readActor.m_creatureDataOffset, readActor.m_creatureDataSize);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(data), readActor.m_creatureDataSize), "CRE-DATA");
    CAreaFileProjectileObject readTrap;
    ASSERT_TRUE(image.Record(CAreaFileSection::TRAPS, 0, readTrap));
    EXPECT_EQ(readTrap.m_posX, 88);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(image.Block(readTrap.m_effectsOffset, 3)), 3), "EFF");

    // The vertex table in written order: container outline, door lists, region outline.
    const std::vector<CAreaPoint> vertices = image.Vertices();
    // The container's three points take indices 0 to 2 and the door's first list 3 and 4, so its
    // next list starts at 5. The door's last point brings the region to index 6, and its three
    // points make 9.
    ASSERT_EQ(vertices.size(), 9u);
    CAreaFileDoorObject readDoor;
    ASSERT_TRUE(image.Record(CAreaFileSection::DOORS, 0, readDoor));
    EXPECT_EQ(readDoor.m_openOutlineIndex, 3u);
    EXPECT_EQ(readDoor.m_openCellsIndex, 5u);
    EXPECT_EQ(readDoor.m_closedCellsCount, 0);
    EXPECT_EQ(Pairs(CAreaFileCodec::ReadOutline(vertices.data(), 9, readDoor.m_openOutlineIndex,
                                                readDoor.m_openOutlineCount)),
              (std::vector<std::pair<int, int>>{{2, 2}, {3, 3}}));
    CAreaFileTriggerObject readRegion;
    ASSERT_TRUE(image.Record(CAreaFileSection::REGIONS, 0, readRegion));
    EXPECT_EQ(readRegion.m_outlineIndex, 6u);
    const std::vector<CCreatureFileItem> items = image.Items();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(CResRef(items[0].m_itemId), CResRef("SW1H01"));
}

TEST(AreaFileImage, AnythingOutsideTheImageReadsAsAbsent) {
    // One byte short of the 284-byte header. After the failed Parse the image can still be asked
    // for counts and answers 0.
    std::vector<uint8_t> tooShort(283, 0);
    CAreaFileImage image;
    EXPECT_FALSE(image.Parse(tooShort.data(), tooShort.size()));
    EXPECT_EQ(image.Count(CAreaFileSection::ACTORS), 0u);

    CAreaFileMusic music{};
    music.m_songs[1] = 9;
    CAreaWriter writer;
    writer.Music(music);
    writer.Actor(CAreaFileCreature{}).Actor(CAreaFileCreature{});
    writer.Variable(CAreaVariable{});
    writer.ExtraVertices(Vertices({{1, 2}, {3, 4}}));
    std::vector<uint8_t> bytes = writer.Build();
    // The actors section claims a third record past the end, the vertex table an offset past
    // it, and the music section stands where it does not fit.
    CAreaWriter::Put<uint16_t>(bytes, offsetof(CAreaFileHeader, m_actorsCount), 3);
    const auto variablesOffset = CAreaWriter::Get<uint32_t>(bytes, offsetof(CAreaFileHeader, m_variablesOffset));
    // Three actor records need 3 * 272 = 816 bytes, more than remain from the variables section
    // onwards.
    CAreaWriter::Put<uint32_t>(bytes, offsetof(CAreaFileHeader, m_actorsOffset), variablesOffset);
    // Two vertices need 8 bytes and only 4 remain. The first would fit, yet Vertices returns none:
    // a section is taken whole or not at all.
    CAreaWriter::Put<uint32_t>(bytes, offsetof(CAreaFileHeader, m_verticesOffset),
                               static_cast<uint32_t>(bytes.size() - 4));
    // The music section needs 144 bytes and 100 remain, so it reads like a missing one and song 1
    // is -1, not 9.
    CAreaWriter::Put<uint32_t>(bytes, offsetof(CAreaFileHeader, m_musicOffset),
                               static_cast<uint32_t>(bytes.size() - 100));
    // Parse succeeds despite the bad sections, because each is judged on its own; the variables
    // stay readable.
    ASSERT_TRUE(image.Parse(bytes.data(), bytes.size()));
    EXPECT_EQ(image.Count(CAreaFileSection::ACTORS), 0u);
    CAreaFileCreature actor;
    EXPECT_FALSE(image.Record(CAreaFileSection::ACTORS, 0, actor));
    EXPECT_EQ(image.Count(CAreaFileSection::VARIABLES), 1u);
    EXPECT_TRUE(image.Vertices().empty());
    EXPECT_EQ(image.Music().m_songs[1], -1);
    // Three bytes from here end one past the image, while two end exactly at its end and are
    // allowed. The offset 0xFFFFFFFF checks that the sum of offset and size does not wrap to 1 and
    // pass.
    EXPECT_EQ(image.Block(static_cast<uint32_t>(bytes.size() - 2), 3), nullptr);
    EXPECT_EQ(image.Block(0xFFFFFFFF, 2), nullptr);
    EXPECT_NE(image.Block(static_cast<uint32_t>(bytes.size() - 2), 2), nullptr);
}
