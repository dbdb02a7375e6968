// Areas loaded from area images, written back, and loaded again.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "AreaWriter.h"
#include "CreatureWriter.h"
#include "GameDataWriters.h"
#include "ImageWriters.h"
#include "LogCapture.h"
#include "ProjectileWriter.h"
#include "RuleTextWriters.h"
#include "WorldTest.h"
#include "area/careafilecodec.h"
#include "area/cgamearea.h"
#include "area/cgamecontainer.h"
#include "area/cgamedoor.h"
#include "area/cpathsearch.h"
#include "creature/objcreature.h"
#include "fx/cprojectile_area.h"
#include "fx/cprojectile_kinds.h"
#include "game/vangame.h"
#include "object/cgameobjectarray.h"
#include "ui/uiMenu.h"
#include "ui/uiParse.h"

namespace {

// The other resources of the test area take this name plus a suffix: "LM" for the light map, "SR"
// for the search map, "N" for the night layout. With six letters, the longest of these names has
// eight characters.
constexpr const char* LAYOUT = "TESTWD";
// Where a creature image keeps its handle.
constexpr size_t CREATURE_INSTANCE = 0x27C;

// Tests build an image with a CAreaWriter, give it to Load, look at m_area, and often call Save
// and read the result with HeaderOf or Records. What a test serves or sets on the game stays in
// force for its later loads, so the order of steps inside a test matters.
class AreaFiles : public CWorldTest {
  protected:
    // The default layout is 10 x 8 tiles of 64 pixels, 640 x 512 in all. Its light map has one
    // pixel per tile, and its search map has 40 x 40 cells of 16 x 12 pixels. Tests that need
    // another size serve the same names again with new data before they load.
    void SetUp() override {
        CWorldTest::SetUp();
        ServeLayout(LAYOUT, 10, 8);
        ServeBitmap("TESTWDLM", 10, 8);
        ServeBitmap("TESTWDSR", 40, 40);
    }

    static void ServeBytes(const char* name, int type, const std::vector<unsigned char>& bytes) {
        Serve(name, type, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }
    // Width and height count tiles, not pixels: a width of 7 makes an area of 7 * 64 = 448 pixels.
    static void ServeLayout(const char* name, uint16_t width, uint16_t height) {
        ServeBytes(name, CGameArea::RESOURCE_TYPE_WED, WriteWed(CWedFile{"V1.3", {{width, height}}, 0, true}).bytes);
    }
    // A bitmap of one colour index (4 bits per pixel unless told otherwise).
    static void ServeBitmap(const char* name, int32_t width, int32_t height, uint16_t bits = 4, uint32_t index = 0) {
        CBmpImage image;
        image.width = width;
        image.height = height;
        image.bits = bits;
        // The width is widened to size_t before the product, so the pixel count is not worked out
        // in 32-bit signed arithmetic. Each pixel holds the same palette index, and the palette
        // has 16 entries at 4 bits and 256 otherwise, all zero.
        image.pixels.assign(static_cast<size_t>(width) * height, index);
        image.palette.assign(bits == 4 ? 16 : 256, 0);
        ServeBytes(name, CGameArea::RESOURCE_TYPE_BITMAP, CBmpWriter::Build(image));
    }

    // A writer whose header names the test layout.
    static CAreaWriter Writer() {
        CAreaWriter writer;
        // Just the letters are copied, without a terminator, into the fixed-size name field; the
        // bytes after them stay as the writer set them. A longer name put there by a test must
        // still fit the field.
        std::memcpy(writer.Header().m_areaWED, LAYOUT, std::strlen(LAYOUT));
        return writer;
    }
    // The image is taken by a reference that is not const because Unmarshal may write into it:
    // door cells off the search map are clamped in place. A test that needs the bytes unchanged
    // keeps its own copy. The result is 1 for a loaded area and 0 for a refused one; a progress of
    // 1 moves the loading bar.
    int Load(std::vector<uint8_t>& image, uint8_t progress = 0) {
        return m_area->Unmarshal(image.data(), static_cast<int>(image.size()), progress);
    }
    // Marshal hands over a buffer that this helper must release with delete[], after copying it.
    // When nothing is written and both outputs keep their starting values, the range from null to
    // null gives an empty vector and the delete does nothing, so tests recognise a refused save by
    // an empty result.
    std::vector<uint8_t> Save(uint8_t progress = 0) {
        uint8_t* data = nullptr;
        int size = 0;
        m_area->Marshal(&data, &size, progress);
        std::vector<uint8_t> image(data, data + size);
        delete[] data;
        return image;
    }
    // The header is copied out instead of being read through a cast pointer, so the alignment of
    // the byte buffer does not matter. The image has to hold at least a whole header, which makes
    // an empty result of Save unfit for this call.
    static CAreaFileHeader HeaderOf(const std::vector<uint8_t>& image) {
        CAreaFileHeader header{};
        std::memcpy(&header, image.data(), sizeof(header));
        return header;
    }
    // T must be the record type of the section asked for, as nothing here checks the pairing. The
    // parse is checked with EXPECT because the ASSERT macros return without a value and cannot be
    // used in a function that returns one.
    template <class T> static std::vector<T> Records(const std::vector<uint8_t>& image, CAreaFileSection section) {
        CAreaFileImage view;
        EXPECT_TRUE(view.Parse(image.data(), image.size()));
        std::vector<T> records(view.Count(section));
        for (uint32_t i = 0; i < records.size(); ++i)
            view.Record(section, i, records[i]);
        return records;
    }
    // The number of objects of a type in the area's four lists.
    int CountOfType(uint8_t type) {
        // The counting tests call SortLists after their load and before this walk. A handle that
        // no longer resolves to an object is passed over without failing the test.
        int count = 0;
        for (CList<int32_t, int32_t>* list : {&m_area->m_lVertSortFront, &m_area->m_lVertSortBack,
                                              &m_area->m_lVertSortFlight, &m_area->m_lVertSortUnder}) {
            POSITION pos = list->GetHeadPosition();
            while (pos != nullptr) {
                CGameObject* object = nullptr;
                // GetNext returns the current handle and moves pos on, so it must run exactly once
                // per turn. The type is read after the && because object is still null when the
                // handle gives no object.
                if (CGameObjectArray::GetShare(list->GetNext(pos), &object) == CGameObjectArray::SUCCESS &&
                    object->GetObjectType() == type)
                    ++count;
            }
        }
        return count;
    }
    // The bar adds up over loads and saves, so a test sets it to 0 before the step it measures.
    int32_t Progress() const { return m_app->m_cProgressBar.m_nActionProgress; }

    // The record starts zeroed, so FLAG_SCRIPT_NAME is clear and a test that wants the creature
    // registered by name has to set it. The schedule has its 24 low bits set, and the removal time
    // is the constant for no removal.
    static CAreaFileCreature Actor(int16_t x, int16_t y) {
        CAreaFileCreature record{};
        record.m_posX = x;
        record.m_posY = y;
        record.m_removalTime = CAreaFileCreature::REMOVAL_NEVER;
        record.m_schedule = 0x00FFFFFF;
        record.m_creatureResRef[0] = '*';
        return record;
    }
    // The bytes travel as a std::string because the writer's Actor takes one. Building it from a
    // pair of iterators keeps zero bytes inside the creature, where building it from a char
    // pointer would stop at the first.
    static std::string CreatureBytes(uint8_t allegiance) {
        CCreatureWriter creature;
        creature.m_header.m_identity.m_enemyAlly = allegiance;
        // Alive: a creature without hit points loads dead, into the back list.
        creature.m_header.m_stats.m_hitPoints = 10;
        creature.m_header.m_stats.m_maxHitPointsBase = 10;
        const std::vector<uint8_t> bytes = creature.Build();
        return std::string(bytes.begin(), bytes.end());
    }
    // The first two box values stay 0, so the closed box spans 20 x 20 from the area's origin.
    // Outlines and cells are not part of this record; they are passed to the writer separately.
    static CAreaFileDoorObject Door(const char* name) {
        CAreaFileDoorObject record{};
        CAreaFileCodec::WriteName(name, record.m_scriptName);
        record.m_closedBox[2] = 20;
        record.m_closedBox[3] = 20;
        return record;
    }
};

} // namespace

// The extended-night layout covers the night shifted by half of dawn and dusk; the day layout the
// rest, and an area without the bit always.
TEST_F(AreaFiles, TheNightLayoutIsTakenByTheShiftedNight) {
    // The night layout is 7 tiles wide against 10 for the day, so the width of the loaded area
    // tells which one was taken.
    ServeLayout("TESTWDN", 7, 8);
    // The switch lies 2,250 ticks after the points where the song slot changes: 27000 + 2250 =
    // 29250 in the morning and 94500 + 2250 = 96750 in the evening. The case at 108000 + 29249 is
    // the first one a full day of 108,000 ticks later, so the time of day must be taken from the
    // running clock. The last case lies deep in the night, but its area type lacks the bit and it
    // keeps the day layout.
    const struct {
        uint32_t time;
        uint16_t type;
        int32_t width;
    } cases[] = {
        {29249, CAreaFileHeader::TYPE_EXTENDED_NIGHT, 7 * 64},
        {29250, CAreaFileHeader::TYPE_EXTENDED_NIGHT, 10 * 64},
        {96749, CAreaFileHeader::TYPE_EXTENDED_NIGHT, 10 * 64},
        {96750, CAreaFileHeader::TYPE_EXTENDED_NIGHT, 7 * 64},
        {108000 + 29249, CAreaFileHeader::TYPE_EXTENDED_NIGHT, 7 * 64},
        {1000, 0, 10 * 64},
    };
    for (const auto& c : cases) {
        m_game->m_worldTimer.m_gameTime = c.time;
        CAreaWriter writer = Writer();
        writer.Header().m_areaType = c.type;
        std::vector<uint8_t> image = writer.Build();
        ASSERT_EQ(Load(image), 1) << c.time;
        EXPECT_EQ(m_area->m_cVantorix.m_areaSize.cx, c.width) << c.time;
        // The expected rain colour and the first day/night mode are derived from the expected
        // width, so the three must change together at the same tick.
        const bool night = c.width == 7 * 64;
        EXPECT_EQ(m_area->m_cVantorix.m_rgbRainColor,
                  night ? CVantorix::RGB_NIGHT_RAINCOLOR : CVantorix::RGB_DAY_RAINCOLOR);
        EXPECT_EQ(m_area->m_cVantorix.m_dayNightMode[0], night ? CVantorix::MODE_NIGHT : CVantorix::MODE_DAY);
    }
}

// Slot 0 is for the day and slot 1 for the night, with the change exactly at 27000 and 94500, not
// at the shifted times that pick the layout. Between 27000 and 29249 an extended-night area
// therefore has the day song with the night layout. Each load also starts the song delay afresh.
TEST_F(AreaFiles, TheSongSlotAtLoadFollowsDawnAndDusk) {
    const struct {
        uint32_t time;
        int16_t slot;
    } cases[] = {{26999, 1}, {27000, 0}, {94499, 0}, {94500, 1}};
    for (const auto& c : cases) {
        m_game->m_worldTimer.m_gameTime = c.time;
        std::vector<uint8_t> image = Writer().Build();
        ASSERT_EQ(Load(image), 1);
        EXPECT_EQ(m_area->m_nCurrentSong, c.slot) << c.time;
        EXPECT_EQ(m_area->m_songDelay, CGameArea::SONG_DELAY_COUNTER);
    }
}

// The save time is in seconds and the present in ticks, 15 to a second: saved at 100 and now 1500
// gives 1500 + 1 - 100 * 15 = 1, and now 9000 gives 7501. A save time of 0 means never saved and
// counts nothing, not 50,001. In the last case 32-bit arithmetic would wrap the product and yield
// 15, where 0 is required.
TEST(AreaElapsedTime, CountsFromTheLastSaveAndNeverWraps) {
    const struct {
        uint32_t saved;
        uint32_t now;
        uint32_t elapsed;
    } cases[] = {
        {0, 50000, 0},               // never saved
        {100, 1500, 1},              // t + 1 - 15 s
        {100, 9000, 7501},           //
        {1000, 500, 0},              // saved later than now
        {0xFFFFFFFF, 0xFFFFFFFF, 0}, // 15 s past 32 bits
    };
    for (const auto& c : cases)
        EXPECT_EQ(CGameArea::ElapsedTicks(c.saved, c.now), c.elapsed) << c.saved << " " << c.now;
}

// 24 steps of 125,000, one fewer without tiled objects; three actors share eight steps as
// 333,333 each.
TEST_F(AreaFiles, TheLoadingBarAdvancesByTheObjectsLoaded) {
    // Sixteen steps of 125,000 do not depend on the actors: 2,000,000, or 1,875,000 without tiled
    // objects. The other eight make 1,000,000, which three actors divide as 333,333 with the
    // remainder dropped, so that load ends at 2,999,999. With no actors the eight steps count in
    // full, which also covers the division by a count of zero.
    const struct {
        int actors;
        bool tiled;
        int32_t total;
    } cases[] = {
        {0, true, 3000000},
        {0, false, 2875000},
        {3, true, 2000000 + 3 * 333333},
        {3, false, 1875000 + 3 * 333333},
    };
    for (const auto& c : cases) {
        m_app->m_cProgressBar.m_nActionProgress = 0;
        CAreaWriter writer = Writer();
        for (int i = 0; i < c.actors; ++i)
            writer.Actor(Actor(static_cast<int16_t>(10 * i), 30), CreatureBytes(128));
        if (c.tiled) writer.TiledObject(CAreaFileTiledObject{}, {}, {});
        std::vector<uint8_t> image = writer.Build();
        ASSERT_EQ(Load(image, 1), 1);
        EXPECT_EQ(Progress(), c.total) << c.actors << " " << c.tiled;
    }
}

TEST_F(AreaFiles, DoorCellsBeyondTheSearchMapAreClampedInTheImage) {
    // A map of 320 x 20 cells puts the last cell at (319, 19). That makes x = 500 and y = 50 lie
    // outside, while the closed cell (319, 19) sits right on the limit and must stay.
    ServeBitmap("TESTWDSR", 320, 20);
    CAreaWriter writer = Writer();
    writer.Door(Door("DOOR1"), {}, {}, {{500, 3}, {12, 50}}, {{319, 19}});
    std::vector<uint8_t> image = writer.Build();
    // The offset is asked for after Build has laid out the image. A vertex is two 16-bit values, x
    // then y, so the second point starts 4 bytes on: (500, 3) becomes (319, 3) and (12, 50)
    // becomes (12, 19). Each coordinate is held by itself, and the other one keeps its value.
    const uint32_t table = writer.Offset(CAreaBlock::VERTICES);
    ASSERT_EQ(Load(image), 1);
    EXPECT_EQ(CAreaWriter::Get<uint16_t>(image, table), 319);
    EXPECT_EQ(CAreaWriter::Get<uint16_t>(image, table + 2), 3);
    EXPECT_EQ(CAreaWriter::Get<uint16_t>(image, table + 4), 12);
    EXPECT_EQ(CAreaWriter::Get<uint16_t>(image, table + 6), 19);
    const std::vector<uint8_t> saved = Save();
    // The save carries the clamped cells too. With both outlines empty, the three vertices are the
    // two open cells followed by the closed one.
    const auto vertices = Records<CAreaPoint>(saved, CAreaFileSection::VERTICES);
    ASSERT_EQ(vertices.size(), 3u);
    EXPECT_EQ(vertices[0].m_x, 319);
}

// The scale is the layout's pixels over the light map's, rounded, and never below 1.
namespace {

// The rule table of creature node limits lists two areas, the second with 0.
class AreaNodeLimit : public AreaFiles {
  protected:
    // The common tables are served first and this one is added to them, so the fixture keeps the
    // rules that the other area tests load with.
    void ServeRuleTables() override {
        AreaFiles::ServeRuleTables();
        Serve2DA("AREANODE", C2DAWriter("0", {"VALUE"}).Row("AR0100", {"700"}).Row("AR0200", {"0"}).Text());
    }
};

} // namespace

// An area keeps the node limit for its creatures' path searches that the rule table gives it;
// an area listed with 0 or not listed takes the general limit.
TEST_F(AreaNodeLimit, AnAreaLoadsItsCreatureNodeLimit) {
    const struct {
        const char* area;
        int32_t limit;
    } cases[] = {{"AR0100", 700}, {"AR0200", CSearchRequest::MAXNODES}, {"AR0300", CSearchRequest::MAXNODES}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.area);
        // The limit is looked up by the area's own name, so the name must be set before the load.
        // Resetting the count to -1 keeps a value from the previous turn from passing: AR0200 and
        // AR0300 expect the same limit, and a load that left the field alone would go unnoticed.
        m_area->m_resRef = c.area;
        m_area->m_nCreatureNodeCount = -1;
        std::vector<uint8_t> image = Writer().Build();
        ASSERT_EQ(Load(image), 1);
        EXPECT_EQ(m_area->m_nCreatureNodeCount, c.limit);
    }
}

TEST_F(AreaFiles, TheLightMapScaleRoundsAndStaysAboveZero) {
    const struct {
        int32_t width, height;
        int32_t scaleX, scaleY;
    } cases[] = {{200, 150, 16, 17}, {50, 40, 64, 64}, {3000, 2000, 1, 1}};
    ServeLayout(LAYOUT, 50, 40);
    for (const auto& c : cases) {
        ServeBitmap("TESTWDLM", c.width, c.height);
        std::vector<uint8_t> image = Writer().Build();
        ASSERT_EQ(Load(image), 1);
        EXPECT_EQ(m_area->m_lightMapScale.cx, c.scaleX) << c.width;
        EXPECT_EQ(m_area->m_lightMapScale.cy, c.scaleY) << c.height;
    }
}

TEST_F(AreaFiles, OnlyTheLightMapTheSearchMapAndTheLayoutAreRequired) {
    std::vector<uint8_t> image = Writer().Build();
    // No "LN", "HT", INI or scripts are served at all.
    ASSERT_EQ(Load(image), 1);
    EXPECT_EQ(m_area->m_bAreaLoaded, 1);
    // The area's script object exists although no script was served, so code that uses its handle
    // need not treat an area without scripts as a special case.
    EXPECT_NE(m_area->m_areaAIId, -1);

    // This area has both of its maps and lacks just the layout, so the refusal can come from
    // nothing else. The loads that fail here follow one that succeeded, so m_bAreaLoaded has to be
    // taken back to 0, not merely left alone.
    CAreaWriter other;
    std::memcpy(other.Header().m_areaWED, "NOLAY", 5);
    ServeBitmap("NOLAYLM", 4, 4);
    ServeBitmap("NOLAYSR", 4, 4);
    std::vector<uint8_t> noLayout = other.Build();
    CLogCapture log;
    EXPECT_EQ(Load(noLayout), 0);
    EXPECT_EQ(m_area->m_bAreaLoaded, 0);
    EXPECT_TRUE(log.HasPart("no tile layout"));

    CAreaWriter dark;
    std::memcpy(dark.Header().m_areaWED, "NOLIGHT", 7);
    ServeLayout("NOLIGHT", 4, 4);
    std::vector<uint8_t> noLight = dark.Build();
    EXPECT_EQ(Load(noLight), 0);
    EXPECT_TRUE(log.HasPart("no light map"));

    // Walking and sight cannot work without a search map, nor with one larger than the
    // search grid of 320 x 320 cells.
    for (const int32_t width : {0, 321}) {
        SCOPED_TRACE(width);
        CAreaWriter unsearchable;
        std::memcpy(unsearchable.Header().m_areaWED, "NOSRCH", 6);
        ServeLayout("NOSRCH", 4, 4);
        ServeBitmap("NOSRCHLM", 4, 4);
        // A width of 0 stands for serving no search map at all; 321 is one cell past the widest
        // map allowed. Both must end in the same message.
        if (width != 0) ServeBitmap("NOSRCHSR", width, 4);
        std::vector<uint8_t> noSearch = unsearchable.Build();
        // The log is emptied on each turn; otherwise the message from the first width would
        // satisfy the check for the second.
        log.Clear();
        EXPECT_EQ(Load(noSearch), 0);
        EXPECT_EQ(m_area->m_bAreaLoaded, 0);
        EXPECT_TRUE(log.HasPart("no usable search map NOSRCHSR"));
    }

    // Ten bytes cannot hold the header, so the load must refuse the image by its size before it
    // reads any field.
    std::vector<uint8_t> stub(10, 0);
    EXPECT_EQ(Load(stub), 0);
}

// A damaged area names its layout with any bytes: each message that quotes the name shows them
// as escapes, so no log line carries a control byte or a byte of no text.
TEST_F(AreaFiles, TheMessagesOfAnAreaNotLoadedQuoteItsNamesAsText) {
    const char BINARY[] = "\x01\n\x1b\xff\x7f\t";
    // The length is given because the array also holds a terminator that is not part of the name.
    // Six bytes leave room for a two-letter suffix within eight characters.
    const std::string base(BINARY, 6);
    // The stages follow the order in which the loader looks: light map, search map, then layout.
    // They have to run in this order, since a map served for one stage is still there in the next;
    // once the light map exists, the first message can no longer appear.
    struct Stage {
        const char* message;
        bool light, search;
    } const STAGES[] = {
        {"no light map", false, false}, {"no usable search map", true, false}, {"no tile layout", true, true}};
    for (const Stage& stage : STAGES) {
        SCOPED_TRACE(stage.message);
        CAreaWriter writer;
        std::memcpy(writer.Header().m_areaWED, base.data(), base.size());
        if (stage.light) ServeBitmap((base + "LM").c_str(), 4, 4);
        if (stage.search) ServeBitmap((base + "SR").c_str(), 4, 4);
        std::vector<uint8_t> image = writer.Build();
        CLogCapture log;
        EXPECT_EQ(Load(image), 0);
        EXPECT_TRUE(log.HasPart(stage.message));
        // The doubled backslash makes this the four characters of an escape as text, which shows
        // that the name was quoted and not simply dropped. The loop below then checks all captured
        // lines, not just the one with the message. Where char is signed, a byte such as 0xFF is
        // negative and fails the lower bound.
        EXPECT_TRUE(log.HasPart("\\x1B")) << (log.Lines().empty() ? "" : log.Lines().back());
        for (const std::string& line : log.Lines())
            for (const char c : line)
                EXPECT_TRUE(c >= ' ' && c <= '~')
                    << "a raw byte " << int(static_cast<unsigned char>(c)) << " in " << line;
    }
}

// Creatures of allegiance 15 or less join the allies, except familiars.
TEST_F(AreaFiles, AlliesAreTheControllableSideButFamiliars) {
    // The values stand on both sides of the limit: 15 joins and 16 does not. 3 is below the limit
    // but is the familiar that stays out, which leaves 2 and 15.
    const uint8_t allegiances[] = {2, 3, 15, 16, 255};
    CAreaWriter writer = Writer();
    for (int i = 0; i < 5; ++i)
        writer.Actor(Actor(static_cast<int16_t>(20 * i + 10), 40), CreatureBytes(allegiances[i]));
    std::vector<uint8_t> image = writer.Build();
    ASSERT_EQ(Load(image), 1);
    std::vector<uint8_t> allied;
    POSITION pos = m_game->m_allies.GetHeadPosition();
    while (pos != nullptr) {
        // The list holds handles, not pointers, so each must be resolved, and a null result has to
        // end the test before the allegiance is read. The comparison afterwards is of the whole
        // list, so a creature entered twice would fail it as well.
        CGameSprite* creature = CGameSprite::FindByHandle(m_game->m_allies.GetNext(pos));
        ASSERT_NE(creature, nullptr);
        allied.push_back(creature->GetAIType()->m_enemyAlly);
    }
    EXPECT_EQ(allied, (std::vector<uint8_t>{2, 15}));
}

// Regions and doors name themselves; the loader names creatures, spawn points and sounds.
TEST_F(AreaFiles, ScriptNamesOfCreaturesSpawnPointsAndSoundsAreRegistered) {
    CAreaWriter writer = Writer();
    CAreaFileCreature actor = Actor(30, 30);
    // The creature has to carry this flag besides its name, while the sound and the spawn point
    // are registered from their names alone.
    actor.m_flags = CAreaFileCreature::FLAG_SCRIPT_NAME;
    CAreaFileCodec::WriteName("Guard", actor.m_scriptName);
    writer.Actor(actor, CreatureBytes(128));
    CAreaFileSoundObject sound{};
    CAreaFileCodec::WriteName("Birds", sound.m_scriptName);
    writer.Ambient(sound);
    CAreaFileRandomMonsterSpawningPoint spawn{};
    CAreaFileCodec::WriteName("Camp", spawn.m_scriptName);
    writer.SpawnPoint(spawn);
    std::vector<uint8_t> image = writer.Build();
    ASSERT_EQ(Load(image), 1);
    for (const char* name : {"GUARD", "BIRDS", "CAMP"}) {
        // The names are written in mixed case and looked up in capitals. An entry's integer value
        // is the handle of the named object, so it must also resolve; a name left behind without
        // its object would be caught here.
        const CVariable* entry = m_area->m_namedCreatures.FindKey(name);
        ASSERT_NE(entry, nullptr) << name;
        CGameObject* object = nullptr;
        EXPECT_EQ(CGameObjectArray::GetShare(entry->m_intValue, &object), CGameObjectArray::SUCCESS) << name;
    }
}

TEST_F(AreaFiles, ReloadingEmptiesTheAreaFirst) {
    CAreaWriter writer = Writer();
    writer.Door(Door("DOOR1"), {}, {}, {}, {});
    CAreaFileCharacterEntryPoint entrance{};
    CAreaFileCodec::WriteName("North", entrance.m_name);
    writer.Entrance(entrance);
    std::vector<uint8_t> image = writer.Build();
    ASSERT_EQ(Load(image), 1);
    // Sorting between the loads means that the second load meets filled lists and has to clear
    // those too. If anything survived, the counts below would double: two doors, two script
    // objects, four markers and two entrances.
    m_area->SortLists();
    ASSERT_EQ(Load(image), 1);
    m_area->SortLists();
    EXPECT_EQ(CountOfType(CGameObject::TYPE_DOOR), 1);
    EXPECT_EQ(CountOfType(CGameObject::TYPE_AREA_AI), 1);
    EXPECT_EQ(CountOfType(CGameObject::TYPE_OBJECT_MARKER), 2);
    EXPECT_EQ(m_area->m_entryPoints.GetCount(), 1);
}

TEST_F(AreaFiles, MapNotesLoadOnceAndAreWrittenBackInListOrder) {
    CAreaWriter writer = Writer();
    for (uint16_t i = 0; i < 2; ++i) {
        CAreaUserNote note{};
        note.m_posX = static_cast<uint16_t>(100 + i);
        note.m_posY = 40;
        note.m_strref = 3000000u + i;
        note.m_flags = i;
        note.m_colour = static_cast<uint16_t>(5 + i);
        note.m_buttonId = 11u + i;
        writer.Note(note);
    }
    std::vector<uint8_t> image = writer.Build();
    ASSERT_EQ(Load(image), 1);
    // The second load must replace the notes, not append to them, or the list would hold four.
    ASSERT_EQ(Load(image), 1);
    ASSERT_EQ(m_area->m_cGameAreaNotes.m_lNotes.size(), 2u);

    // A note added while playing is written after the loaded ones.
    CAreaUserNote added{};
    added.m_posX = 7;
    added.m_strref = 3000009;
    added.m_buttonId = 13;
    m_area->m_cGameAreaNotes.AddANote(added);
    const std::vector<uint8_t> saved = Save();
    const auto notes = Records<CAreaUserNote>(saved, CAreaFileSection::NOTES);
    ASSERT_EQ(notes.size(), 3u);
    EXPECT_EQ(HeaderOf(saved).m_notesCount, 3u);
    // The columns are x, text reference, colour and button id. The note added in play left its
    // colour at zero, and it comes last because the save follows the order of the list.
    const uint32_t expected[][4] = {{100, 3000000, 5, 11}, {101, 3000001, 6, 12}, {7, 3000009, 0, 13}};
    for (size_t i = 0; i < notes.size(); ++i) {
        EXPECT_EQ(notes[i].m_posX, expected[i][0]) << i;
        EXPECT_EQ(notes[i].m_strref, expected[i][1]) << i;
        EXPECT_EQ(notes[i].m_colour, expected[i][2]) << i;
        EXPECT_EQ(notes[i].m_buttonId, expected[i][3]) << i;
    }
    EXPECT_EQ(notes[1].m_flags, 1);
}

TEST_F(AreaFiles, EntrancesAreFoundByNameInTheAreaAndInItsFile) {
    CAreaWriter writer = Writer();
    // The names "North" and "north" differ just in case, and the lookup ignores case. The first
    // match wins, so "NORTH" must give x = 100 and not 300.
    for (const auto& [name, x] : {std::pair{"North", 100}, {"South", 200}, {"north", 300}}) {
        CAreaFileCharacterEntryPoint entrance{};
        CAreaFileCodec::WriteName(name, entrance.m_name);
        entrance.m_posX = static_cast<uint16_t>(x);
        entrance.m_posY = 7;
        // The orientation is read back through a 16-bit value, so just the low half of the
        // record's field counts: 0x10005 gives 5.
        entrance.m_orientation = 0x10005;
        writer.Entrance(entrance);
    }
    std::vector<uint8_t> image = writer.Build();
    ServeBytes("AR0200", CGameArea::RESOURCE_TYPE_AREA, image);
    ASSERT_EQ(Load(image), 1);
    const struct {
        const char* name;
        int found;
        int32_t x;
    } cases[] = {{"NORTH", 1, 100}, {"south", 1, 200}, {"East", 0, -1}};
    for (const auto& c : cases) {
        // Both lookups must agree: one asks the loaded area, the other reads the entrances from
        // the served file without loading that area.
        for (int fromFile = 0; fromFile < 2; ++fromFile) {
            // The outputs start at -1 on each turn, so a failed search such as "East" shows that
            // it leaves the caller's point and orientation untouched.
            CPoint point(-1, -1);
            int16_t orientation = -1;
            const int found = fromFile ? CGameArea::GetEntryPointFromFile("AR0200", c.name, point, orientation)
                                       : m_area->GetEntryPoint(c.name, point, orientation);
            EXPECT_EQ(found, c.found) << c.name << fromFile;
            EXPECT_EQ(point.x, c.x) << c.name << fromFile;
            EXPECT_EQ(orientation, c.found ? 5 : -1) << c.name << fromFile;
        }
    }
    CPoint point;
    int16_t orientation = 0;
    EXPECT_EQ(CGameArea::GetEntryPointFromFile("MISSING", "North", point, orientation), 0);
}

// A modder's area (or menu) whose entrance would put an arriving party under the interface
// says so as it loads: one line for that entrance, naming the area file and the entrance, and
// none for the entrance in the open.
TEST_F(AreaFiles, AnEntranceUnderTheInterfaceIsLoggedWithItsAreaAsTheAreaLoads) {
    // The point 40, 60 of the entrance West lies within the button's area of 8 8 54 84. The layout
    // is enlarged to 24 x 16 tiles, 1536 x 1024 pixels, so that Middle at 700, 500 lies well away
    // from the edges and the button.
    const std::string menus = "menu\n{\n  name 'PORTRAITS'\n  button\n  {\n    area 8 8 54 84\n    name 'PORTRAIT_0'\n"
                              "  }\n}\n";
    ASSERT_TRUE(uiLoadMenuText(menus.data(), static_cast<int>(menus.size())));
    ServeLayout(LAYOUT, 24, 16);
    CAreaWriter writer = Writer();
    for (const auto& [name, x, y] : {std::tuple{"West", 40, 60}, {"Middle", 700, 500}}) {
        CAreaFileCharacterEntryPoint entrance{};
        CAreaFileCodec::WriteName(name, entrance.m_name);
        entrance.m_posX = static_cast<uint16_t>(x);
        entrance.m_posY = static_cast<uint16_t>(y);
        writer.Entrance(entrance);
    }
    std::vector<uint8_t> image = writer.Build();
    CLogCapture log;
    ASSERT_EQ(Load(image), 1);
    std::vector<std::string> lines;
    for (const std::string& line : log.Lines())
        if (line.find("when the party arrives") != std::string::npos) lines.push_back(line);
    // The menus outlive the test, so they are reset before the first assertion that can return
    // early. Placed after it, the reset would be skipped on a failure and the menu would still be
    // there for later tests.
    uiResetForTests();
    ASSERT_EQ(lines.size(), 1u) << (lines.empty() ? std::string("no line") : lines.back());
    EXPECT_NE(lines[0].find(".ARE: the entrance West at 40, 60 stands under PORTRAIT_0 of the menu PORTRAITS"),
              std::string::npos)
        << lines[0];
}

// A section that points past the image is empty; everything inside still loads.
TEST_F(AreaFiles, ADamagedImageLoadsWhatLiesInsideIt) {
    CAreaWriter writer = Writer();
    writer.Door(Door("DOOR1"), {}, {}, {{1, 1}}, {});
    writer.Entrance(CAreaFileCharacterEntryPoint{});
    std::vector<uint8_t> image = writer.Build();
    CAreaFileHeader header = HeaderOf(image);
    // Ten bytes are left after this offset, fewer than a door record needs, so the doors count as
    // none although the header still announces one.
    header.m_doorsOffset = static_cast<uint32_t>(image.size()) - 10;
    // Added in 32 bits, 0x290 + 0xFFFFFFFF wraps to 0x28F, a small end that could seem to lie
    // inside the image. The bounds check must not be fooled by such a sum.
    header.m_exploredSize = 0xFFFFFFFF;
    header.m_exploredOffset = 0x290;
    std::memcpy(image.data(), &header, sizeof(header));
    ASSERT_EQ(Load(image), 1);
    m_area->SortLists();
    EXPECT_EQ(CountOfType(CGameObject::TYPE_DOOR), 0);
    EXPECT_EQ(m_area->m_entryPoints.GetCount(), 1);
}

// -- Saving ----------------------------------------------------------------------------------

// Loading, saving and loading again gives the same image: the kept header bytes, edge links,
// extra names, music, rest encounters, objects, variables and entrances.
TEST_F(AreaFiles, ASavedAreaLoadsBackEqual) {
    // The items the chest will hold are served before the area loads, so that the container's
    // three records name items that can be found.
    for (const char* item : {"SWORD", "RING", "GEM"})
        ServeItem(item);
    CAreaWriter writer = Writer();
    CAreaFileHeader& header = writer.Header();
    header.m_areaFlags = 0x10;
    std::memcpy(header.m_edgeLinks[1].m_area, "AR0300", 6);
    header.m_rainProbability = 40;
    std::memcpy(header.m_extraResRef1, "EXTRA1", 6);
    std::memcpy(header.m_extraResRef2, "EXTRA2", 6);
    CAreaFileMusic music{};
    music.m_songs[0] = 4;
    music.m_songs[3] = 9;
    music.m_dayAmbientVolume = 60;
    writer.Music(music);
    CAreaFileContainer chest{};
    CAreaFileCodec::WriteName("Chest", chest.m_scriptName);
    chest.m_posX = 50;
    chest.m_posY = 60;
    std::vector<CCreatureFileItem> items(3);
    std::memcpy(items[0].m_itemId, "SWORD", 5);
    std::memcpy(items[1].m_itemId, "RING", 4);
    std::memcpy(items[2].m_itemId, "GEM", 3);
    writer.Container(chest, {{40, 50}, {60, 50}, {60, 70}}, items);
    writer.Door(Door("DOOR1"), {{1, 1}, {9, 1}, {9, 9}}, {{2, 2}, {8, 2}, {8, 8}}, {{3, 3}}, {{4, 4}, {5, 4}});
    CAreaFileTriggerObject region{};
    CAreaFileCodec::WriteName("Trap", region.m_scriptName);
    region.m_box[2] = 30;
    region.m_box[3] = 30;
    writer.Region(region, {{0, 0}, {30, 0}, {30, 30}});
    CAreaVariable variable;
    std::memcpy(variable.m_name, "SEEN", 4);
    variable.m_intValue = 7;
    writer.Variable(variable);
    CAreaFileCharacterEntryPoint entrance{};
    CAreaFileCodec::WriteName("North", entrance.m_name);
    entrance.m_posX = 77;
    writer.Entrance(entrance);
    writer.Actor(Actor(100, 120), CreatureBytes(128));
    std::vector<uint8_t> image = writer.Build();

    ASSERT_EQ(Load(image), 1);
    m_area->SortLists();
    // Two saves made by the game are compared with each other, not with the writer's image, since
    // the game may lay out its sections differently. The world time does not change in between, so
    // the save times match. The second load gets a copy because loading may write into its image
    // and first is still needed.
    std::vector<uint8_t> first = Save();
    ASSERT_FALSE(first.empty());
    std::vector<uint8_t> reload = first;
    ASSERT_EQ(Load(reload), 1);
    m_area->SortLists();
    std::vector<uint8_t> second = Save();
    // Each load makes new creatures, and a creature's image holds its own handle.
    for (std::vector<uint8_t>* saved : {&first, &second}) {
        const auto actors = Records<CAreaFileCreature>(*saved, CAreaFileSection::ACTORS);
        ASSERT_EQ(actors.size(), 1u);
        // The data offset in the actor's record counts from the start of the image, so the handle
        // lies at that offset plus CREATURE_INSTANCE. Both saves get the same four zero bytes
        // there, which leaves the rest of the creature in the comparison.
        std::memset(saved->data() + actors[0].m_creatureDataOffset + CREATURE_INSTANCE, 0, 4);
    }
    EXPECT_EQ(first, second);

    const CAreaFileHeader saved = HeaderOf(first);
    // The kept bytes after the layout name and the save time come back as they were written.
    constexpr size_t AFTER_SAVE_TIME = CAreaFileHeader::KEPT_BLOCK_BEGIN + 8 + 4;
    EXPECT_EQ(std::memcmp(reinterpret_cast<const uint8_t*>(&saved) + AFTER_SAVE_TIME,
                          reinterpret_cast<const uint8_t*>(&header) + AFTER_SAVE_TIME,
                          CAreaFileHeader::KEPT_BLOCK_END - AFTER_SAVE_TIME),
              0);
    EXPECT_EQ(std::memcmp(saved.m_extraResRef1, "EXTRA1", 6), 0);
    EXPECT_EQ(std::memcmp(saved.m_extraResRef2, "EXTRA2", 6), 0);
    EXPECT_EQ(saved.m_musicOffset, CAreaFileCodec::MUSIC_OFFSET);
    EXPECT_EQ(saved.m_restOffset, CAreaFileCodec::REST_OFFSET);
    EXPECT_EQ(saved.m_notesOffset, 0u);
    EXPECT_EQ(saved.m_notesCount, 0u);
    EXPECT_EQ(saved.m_tiledObjectsCount, 0u);

    // Container outline, door open outline, closed outline, open cells, closed cells, region.
    const auto vertices = Records<CAreaPoint>(first, CAreaFileSection::VERTICES);
    std::vector<std::pair<int, int>> points;
    for (const CAreaPoint& point : vertices)
        points.emplace_back(point.m_x, point.m_y);
    const std::vector<std::pair<int, int>> expected = {{40, 50}, {60, 50}, {60, 70}, {1, 1},  {9, 1},
                                                       {9, 9},   {2, 2},   {8, 2},   {8, 8},  {3, 3},
                                                       {4, 4},   {5, 4},   {0, 0},   {30, 0}, {30, 30}};
    EXPECT_EQ(points, expected);
    const auto containers = Records<CAreaFileContainer>(first, CAreaFileSection::CONTAINERS);
    ASSERT_EQ(containers.size(), 1u);
    EXPECT_EQ(containers[0].m_firstItem, 0u);
    EXPECT_EQ(containers[0].m_itemCount, 3u);
    EXPECT_EQ(containers[0].m_outlineIndex, 0u);
    const auto doors = Records<CAreaFileDoorObject>(first, CAreaFileSection::DOORS);
    ASSERT_EQ(doors.size(), 1u);
    // Indices count points in the shared vertex table, not bytes. The container's three points
    // take 0 to 2, the open outline 3 to 5, the closed outline 6 to 8, the one open cell is 9 and
    // the two closed cells are 10 and 11. The region's outline fills 12 to 14, fifteen points in
    // all. A change in the order of writing has to move these indices with it.
    EXPECT_EQ(doors[0].m_openOutlineIndex, 3u);
    EXPECT_EQ(doors[0].m_closedOutlineIndex, 6u);
    EXPECT_EQ(doors[0].m_openCellsIndex, 9u);
    EXPECT_EQ(doors[0].m_closedCellsIndex, 10u);
    EXPECT_EQ(Records<CCreatureFileItem>(first, CAreaFileSection::ITEMS).size(), 3u);
    EXPECT_EQ(Records<CAreaFileCreature>(first, CAreaFileSection::ACTORS).size(), 1u);
    EXPECT_EQ(Records<CAreaFileCharacterEntryPoint>(first, CAreaFileSection::ENTRANCES)[0].m_posX, 77);
    const auto variables = Records<CAreaVariable>(first, CAreaFileSection::VARIABLES);
    ASSERT_EQ(variables.size(), 1u);
    EXPECT_EQ(variables[0].m_intValue, 7);
}

// Party members belong to the game and are saved with it, and so do characters in a character
// slot that have not joined yet (a multiplayer slot before the game starts); creatures in flight
// are saved whatever they are; tiled objects and the area's script object never.
TEST_F(AreaFiles, OnlyTheAreasOwnObjectsAreWritten) {
    CAreaWriter writer = Writer();
    writer.Actor(Actor(10, 10), CreatureBytes(2));
    writer.Actor(Actor(20, 20), CreatureBytes(2));
    writer.Actor(Actor(30, 30), CreatureBytes(255));
    writer.Actor(Actor(40, 40), CreatureBytes(2));
    writer.TiledObject(CAreaFileTiledObject{}, {}, {});
    std::vector<uint8_t> image = writer.Build();
    ASSERT_EQ(Load(image), 1);
    m_area->SortLists();
    std::vector<CGameSprite*> creatures;
    POSITION pos = m_area->m_lVertSortFront.GetHeadPosition();
    while (pos != nullptr)
        if (CGameSprite* creature = CGameSprite::FindByHandle(m_area->m_lVertSortFront.GetNext(pos)))
            creatures.push_back(creature);
    ASSERT_EQ(creatures.size(), 4u);
    // The first is in the party and stays in the front list; the second is in the party and flies;
    // the fourth only fills a character slot.
    m_game->m_characterPortraits[0] = creatures[0]->m_id;
    // Both party members are entered among the portraits and the character count is set to match.
    // The fourth creature is given a character slot but no portrait, which makes it a character
    // that has not joined.
    m_game->m_characterPortraits[1] = creatures[1]->m_id;
    m_game->m_nCharacters = 2;
    ASSERT_TRUE(m_game->SetCharacterSlot(3, creatures[3]->m_id));
    // The handle is taken out of the front list before it enters the flight list, and the creature
    // is told its new position. A position belongs to one list; keeping the old one would leave
    // the creature pointing at a removed node.
    m_area->m_lVertSortFront.RemoveAt(m_area->m_lVertSortFront.Find(creatures[1]->m_id));
    creatures[1]->SetVertListPos(m_area->m_lVertSortFlight.AddHead(creatures[1]->m_id));

    const std::vector<uint8_t> saved = Save();
    const auto actors = Records<CAreaFileCreature>(saved, CAreaFileSection::ACTORS);
    std::vector<int> xs;
    for (const CAreaFileCreature& actor : actors)
        xs.push_back(actor.m_posX);
    // The creature at 10 is left out as a party member and the one at 40 as the holder of a slot.
    // The one at 20 is in the party too, but it is written because it flies; the one at 30 belongs
    // to the area.
    EXPECT_EQ(xs, (std::vector<int>{20, 30}));
    EXPECT_EQ(HeaderOf(saved).m_tiledObjectsCount, 0u);
    EXPECT_EQ(std::memcmp(HeaderOf(saved).m_areaScript, "\0\0\0\0\0\0\0\0", 8), 0);
}

// Traps stored in an area come back however many projectiles fly when it loads (as many as the
// game lets fly in all), and are written again in the next save.
TEST_F(AreaFiles, EveryStoredTrapIsRebuiltWhileTheProjectilesInFlightAreAtTheirBound) {
    CProjectileFile trap;
    trap.kind = 3;
    trap.areaFlags = CProjectileArea::AREA_TRAP;
    const std::vector<unsigned char> trapBytes = trap.Build();
    ServeBytes("TRAPPRO", CProjectileArea::RESOURCE_TYPE, trapBytes);
    std::vector<CProjectile*> flying;
    // The flight count is filled to its limit first, and one more registration is refused to prove
    // it. Restoring the traps therefore cannot depend on a free place: if it went through the same
    // limit, the three traps would be lost on load and missing from the next save.
    for (int i = 0; i < projectile_kinds::MAX_IN_FLIGHT; ++i) {
        auto* projectile = new CProjectile();
        ASSERT_TRUE(projectile_kinds::Register(projectile, m_area));
        flying.push_back(projectile);
    }
    auto* refused = new CProjectile();
    ASSERT_FALSE(projectile_kinds::Register(refused, m_area)) << "the bound is met";
    CAreaWriter writer = Writer();
    constexpr int TRAPS = 3;
    for (int i = 0; i < TRAPS; ++i) {
        CAreaFileProjectileObject record{};
        std::memcpy(record.m_projectile, "TRAPPRO", 7);
        record.m_posX = static_cast<uint16_t>(100 + 20 * i);
        record.m_posY = 50;
        writer.Trap(record);
    }
    std::vector<uint8_t> image = writer.Build();
    ASSERT_EQ(Load(image), 1);
    m_area->SortLists();
    EXPECT_EQ(TRAPS, CountOfType(CGameObject::TYPE_PROJECTILE));
    const std::vector<uint8_t> saved = Save();
    std::vector<int> xs;
    for (const CAreaFileProjectileObject& record : Records<CAreaFileProjectileObject>(saved, CAreaFileSection::TRAPS))
        xs.push_back(record.m_posX);
    // The traps are sorted before the comparison because the order in which they are written is
    // not what is tested, just that 100, 120 and 140 are all there once.
    std::sort(xs.begin(), xs.end());
    EXPECT_EQ(xs, (std::vector<int>{100, 120, 140}));
    // The object array has to give up the handle before the memory is freed, or it would go on
    // handing out a pointer to a deleted projectile. Where it refuses, nothing is deleted here.
    for (CProjectile* projectile : flying)
        if (CGameObjectArray::Delete(projectile->m_id) == CGameObjectArray::SUCCESS) delete projectile;
}

// At 15 ticks a second, 45007 and 45014 both give 3000 with the rest dropped, so two saves within
// one second are byte for byte equal. 45015 is exactly 3001 seconds and changes the image. The
// time is also stored in the loaded area's header, not just in the written copy.
TEST_F(AreaFiles, TheSaveTimeIsTheWorldTimeInWholeSeconds) {
    std::vector<uint8_t> image = Writer().Build();
    ASSERT_EQ(Load(image), 1);
    m_game->m_worldTimer.m_gameTime = 45007;
    const std::vector<uint8_t> first = Save();
    EXPECT_EQ(HeaderOf(first).m_lastSaveTime, 3000u);
    EXPECT_EQ(m_area->m_header.m_lastSaveTime, 3000u);
    m_game->m_worldTimer.m_gameTime = 45014;
    EXPECT_EQ(Save(), first);
    m_game->m_worldTimer.m_gameTime = 45015;
    EXPECT_NE(Save(), first);
}

TEST_F(AreaFiles, AMultiplayerClientWritesNothing) {
    std::vector<uint8_t> image = Writer().Build();
    ASSERT_EQ(Load(image), 1);
    // As a client the area gives no image, yet the save bar still moves by the whole share of an
    // area, so it does not fall short for lack of the write.
    OpenSession(false);
    m_app->m_cProgressBar.m_nActionProgress = 0;
    EXPECT_TRUE(Save(1).empty());
    EXPECT_EQ(Progress(), static_cast<int32_t>(CVanGame::PROGRESSBAR_AREA_ADDITIONAL));
    EXPECT_EQ(m_area->Marshal(), 0);
    // Once the session is hosted, the same area is written. The Marshal without arguments stores
    // the image under the area's name, and reading it back through CAreaFile shows that it
    // arrived.
    OpenSession(true);
    EXPECT_EQ(m_area->Marshal(), 1);
    CAreaFile file(m_area->m_resRef);
    ASSERT_NE(file.GetData(), nullptr);
    EXPECT_EQ(std::memcmp(file.GetData(), "AREAV1.0", 8), 0);
}

// Five list walks of four steps and five groups of sections, 120,000 each.
TEST_F(AreaFiles, TheSaveBarAdvancesInStepsOf120000) {
    // The twenty-five steps come to 3,000,000, the same total that a load without actors but with
    // a tiled object reaches.
    std::vector<uint8_t> image = Writer().Build();
    ASSERT_EQ(Load(image), 1);
    m_app->m_cProgressBar.m_nActionProgress = 0;
    ASSERT_FALSE(Save(1).empty());
    EXPECT_EQ(Progress(), 25 * 120000);
}

// A count past 16 bits is never wrapped into the header: the area keeps its previous image.
TEST_F(AreaFiles, ASectionPast65535RecordsIsNotWritten) {
    std::vector<uint8_t> image = Writer().Build();
    ASSERT_EQ(Load(image), 1);
    // This save stores a good image without variables, which the failed save at the end must leave
    // in place.
    ASSERT_EQ(m_area->Marshal(), 1);
    // Room for all of them at half load, and five-letter names of letters whose code is odd
    // modulo 47, so the hash's product does not collapse onto a few slots: filling the area's
    // small table name by name probes nearly every slot for each new name.
    static const char LETTERS[] = "BDFHJLNPRTVX";
    m_area->m_variables.Resize(131072);
    // One more than 65,535 records, the largest count a 16-bit field can hold.
    for (int i = 0; i < 65536; ++i) {
        std::string name;
        // The number is written in base 12 with the lowest digit first, so 13 becomes "DDBBB".
        // Five places give 12^5 = 248,832 different names, enough for all 65,536 to be distinct; a
        // repeated name might not add a record, and the count could then stay within the limit.
        for (int place = 0, rest = i; place < 5; ++place, rest /= 12)
            name += LETTERS[rest % 12];
        CVariable variable;
        variable.SetName(CString(name.c_str()));
        m_area->m_variables.AddKey(variable);
    }
    CLogCapture log;
    // Both ways of saving must refuse: the one that returns a buffer and the one that stores the
    // image under the area's name.
    EXPECT_TRUE(Save().empty());
    EXPECT_EQ(m_area->Marshal(), 0);
    EXPECT_TRUE(log.HasPart("not saved"));
    CAreaFile file(m_area->m_resRef);
    ASSERT_NE(file.GetData(), nullptr);
    EXPECT_EQ(HeaderOf(std::vector<uint8_t>(file.GetData(), file.GetData() + file.GetDataSize())).m_variablesCount, 0);
}

namespace {

// A bat of the flight-list walkers (0xC500) and a cat (0xC100) of the same family: the bat is
// entered in the flight list and keeps off the search map, the cat stands in the front list on it.
TEST_F(AreaFiles, AFlightListWalkerFliesOverTheSearchMap) {
    CAreaWriter writer = Writer();
    for (uint16_t animation : {0xC500, 0xC100}) {
        CCreatureWriter creature;
        creature.m_header.m_identity.m_enemyAlly = 128;
        creature.m_header.m_stats.m_hitPoints = 10;
        creature.m_header.m_stats.m_maxHitPointsBase = 10;
        creature.m_header.m_stats.m_animationType = animation;
        const std::vector<uint8_t> bytes = creature.Build();
        // The two stand at the same height but in cells far enough apart to be told from each
        // other: 40 / 16 = 2 for the bat and 100 / 16 = 6 for the cat, both in row 60 / 12 = 5.
        writer.Actor(Actor(animation == 0xC500 ? 40 : 100, 60), std::string(bytes.begin(), bytes.end()));
    }
    std::vector<uint8_t> image = writer.Build();
    ASSERT_EQ(Load(image), 1);
    m_area->SortLists();
    std::vector<uint16_t> flying, standing;
    // Both lists are walked the same way, each into its own vector. Handles of objects that are
    // not creatures give null and are skipped, so other objects in the front list do not disturb
    // the comparison.
    for (auto [list, into] : {std::pair{&m_area->m_lVertSortFlight, &flying}, {&m_area->m_lVertSortFront, &standing}})
        for (POSITION pos = list->GetHeadPosition(); pos != nullptr;)
            if (CGameSprite* creature = CGameSprite::FindByHandle(list->GetNext(pos)))
                into->push_back(creature->m_animation->m_animationID);
    EXPECT_EQ(flying, std::vector<uint16_t>{0xC500});
    EXPECT_EQ(standing, std::vector<uint16_t>{0xC100});
    EXPECT_EQ(m_area->m_searchBitmap.GetDynamic(CPoint(40 / 16, 60 / 12)), 0) << "the bat blocks nothing";
    // The cat's cell is the counterpart: it shows that a standing creature does mark the map, so
    // the bat's zero means that it was kept off and not that marking did not happen.
    EXPECT_NE(m_area->m_searchBitmap.GetDynamic(CPoint(100 / 16, 60 / 12)), 0);
}

} // namespace
