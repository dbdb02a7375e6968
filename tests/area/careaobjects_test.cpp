// The area objects built from their area-file records and written back.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "WorldTest.h"
#include "area/careafilecodec.h"
#include "area/cgamecontainer.h"
#include "area/cgamedoor.h"
#include "area/cgamesound.h"
#include "area/cgamespawning.h"
#include "area/cgamestatic.h"
#include "area/cgametiledobject.h"
#include "area/cgametrigger.h"
#include "area/ctiledobject.h"
#include "core/QuResGame.h"
#include "creature/citem.h"
#include "effect/cgameeffect.h"
#include "fx/cprojectile_area.h"
#include "script/caiscript.h"

namespace {

// Fills the whole field with zeros first, so a short text leaves no stale bytes in the record. A
// text of N or more bytes is cut at N and then has no closing zero, so a reader has to go by the
// field's size and not look for an end.
template <size_t N> void Put(uint8_t (&field)[N], const char* text) {
    std::memset(field, 0, N);
    std::memcpy(field, text, std::min(std::strlen(text), N));
}
// Overload for the 32-character name fields, which go through the area codec's own writer instead
// of a raw copy. The field's element type and size pick between the two versions.
void Put(char (&field)[32], const char* text) { CAreaFileCodec::WriteName(CString(text), field); }

// Coordinates narrow to 16 bits as in the area file, so callers must keep them within 0 to 65535;
// a negative value would wrap round.
std::vector<CAreaPoint> Points(std::initializer_list<std::pair<int, int>> points) {
    std::vector<CAreaPoint> out;
    for (const auto& [x, y] : points)
        out.push_back(CAreaPoint{static_cast<uint16_t>(x), static_cast<uint16_t>(y)});
    return out;
}

// Turns points into standard pairs, which the test library can compare and print as whole vectors.
std::vector<std::pair<int, int>> Pairs(const std::vector<CPoint>& points) {
    std::vector<std::pair<int, int>> out;
    for (const CPoint& point : points)
        out.emplace_back(point.x, point.y);
    return out;
}

// Compares raw memory, padding included, so both records must start out zeroed and T must be
// trivially copyable. One field that is lost or changed makes the result false.
template <class T> bool SameBytes(const T& a, const T& b) { return std::memcmp(&a, &b, sizeof(T)) == 0; }

class AreaObjects : public CWorldTest {
  protected:
    // The id the area's table of named objects holds for a name; -1 for none.
    int Named(const char* name) {
        // The table's entry carries the object's id in its integer value, so a match against m_id
        // proves that the name leads to that very object.
        const CVariable* entry = m_area->m_namedCreatures.FindKey(CString(name));
        return entry != nullptr ? entry->m_intValue : -1;
    }
    bool Holds(const CList<int32_t, int32_t>& list, int id) { return list.Find(id) != nullptr; }
};

} // namespace

TEST_F(AreaObjects, ADoorReadsItsListsWithinTheVertexTableAndWritesItsRecordBack) {
    // One table serves several ranges: entries 0 to 3 are the open outline, 4 and 5 the open
    // cells, and 6 is the last. The closed outline asks for entries 6 and 7, so it runs one past
    // the end and is dropped whole, without keeping entry 6.
    const std::vector<CAreaPoint> vertices = Points({{0, 0}, {10, 0}, {20, 0}, {20, 10}, {3, 4}, {3, 5}, {100, 100}});
    CAreaFileDoorObject record{};
    Put(record.m_scriptName, "Door 01");
    Put(record.m_doorId, "DOOR01");
    Put(record.m_trapScript, "DOORSCR");
    Put(record.m_travelTrigger, "Tran0102");
    record.m_flags = 0x1 | 0x2;
    record.m_openOutlineIndex = 0;
    record.m_openOutlineCount = 4;
    record.m_closedOutlineIndex = 6;
    record.m_closedOutlineCount = 2; // past the table
    record.m_openCellsIndex = 4;
    record.m_openCellsCount = 2;
    // Boxes are stored as left, top, right, bottom. The open box gives the door's place: (10 + 31)
    // / 2 is 20 in whole numbers and the bottom is 60, hence (20, 60).
    const uint16_t open[4] = {10, 20, 31, 60};
    const uint16_t closed[4] = {100, 0, 140, 80};
    std::memcpy(record.m_openBox, open, sizeof(open));
    std::memcpy(record.m_closedBox, closed, sizeof(closed));
    record.m_cursor = 30;
    record.m_lockDifficulty = 55;
    record.m_walkPoints[2] = 7;
    record.m_lockpickString = 1234;
    record.m_trapped = 1;
    record.m_trapRemovalDifficulty = 35;
    record.m_trapLaunchX = 9;
    record.m_trapLaunchY = 11;
    // The copy has to be taken before the door is built, because the constructor writes its
    // corrections into the record it is given.
    CAreaFileDoorObject original = record;

    // The constructor itself enters the door in the area, so the test neither adds nor deletes it.
    // SortLists comes before the checks on the area's vertical lists.
    CGameDoor* door = new CGameDoor(m_area, &record, vertices.data(), static_cast<uint16_t>(vertices.size()));
    m_area->SortLists();
    ASSERT_NE(door->m_id, -1);
    EXPECT_EQ(record.m_closedOutlineIndex, 0u) << "a range past the table reads 0/0";
    EXPECT_EQ(record.m_closedOutlineCount, 0);
    EXPECT_TRUE(door->m_closedPolygon.empty());
    // (10, 0) lies on the straight line from (0, 0) to (20, 0), so the polygon keeps three of the
    // four points and the same shape.
    EXPECT_EQ(Pairs(door->m_openPolygon), (std::vector<std::pair<int, int>>{{0, 0}, {20, 0}, {20, 10}}));
    EXPECT_EQ(Pairs(door->m_openSearchSquares), (std::vector<std::pair<int, int>>{{3, 4}, {3, 5}}));
    EXPECT_EQ(door->m_pos, CPoint(20, 60)) << "an open door stands at the bottom middle of its open box";
    EXPECT_TRUE(Holds(m_area->m_lVertSortFront, door->m_id));
    EXPECT_EQ(Named("DOOR01"), door->m_id) << "names are entered without blanks";
    EXPECT_EQ(door->m_keptValue1, 20);
    ASSERT_NE(door->m_pScripts[CGameAIBase::SCRIPT_LEVEL_OVERRIDE], nullptr);
    EXPECT_EQ(m_area->m_lTiledObjects.GetCount(), 1);

    SAreaFileDoorWrapper written;
    // The door writes its record and hands its outlines and cells over as separate lists. The
    // expected copy is adjusted below only where the door is meant to differ from what was read;
    // all other fields must come back byte for byte.
    door->Marshal(&written);
    original.m_openOutlineCount = 3; // the collinear point is gone
    original.m_closedOutlineIndex = 0;
    original.m_closedOutlineCount = 0;
    original.m_openCellsIndex = 0; // the writer gives the indices
    // The record came in with zero here; the door holds 20 and saves that value.
    original.m_keptValue1 = 20;
    EXPECT_TRUE(SameBytes(written.m_record, original));
    EXPECT_EQ(written.m_openOutline.size(), 3u);
    EXPECT_EQ(written.m_openCells.size(), 2u);
    EXPECT_TRUE(written.m_closedOutline.empty());

    door->RemoveFromArea();
    EXPECT_TRUE(m_area->m_lTiledObjects.IsEmpty()) << "the door leaves the list of tiled objects";
}

TEST_F(AreaObjects, RegionsStandByKindKeepTheirActivationPointAndSaveCursor42) {
    const std::vector<CAreaPoint> vertices = Points({{30, 30}, {60, 30}, {60, 60}});
    // Each row pairs a kind and flags with the expected place, list and saved activation point.
    // The middle of the box is (30 + 60) / 2 = 45 both ways. Type 0 without 0x400 loses the
    // record's (200, 300) and saves the middle; type 1 with the flag stands in the middle but
    // keeps the point; type 2 stands on the point itself.
    struct Case {
        uint16_t type;
        uint32_t flags;
        CPoint position;
        uint8_t list;
        CPoint writtenActivation;
    } cases[] = {
        {0, 0, CPoint(45, 45), CGameObject::LIST_FRONT, CPoint(45, 45)},
        {1, 0x400, CPoint(45, 45), CGameObject::LIST_BACK, CPoint(200, 300)},
        {2, 0x400, CPoint(200, 300), CGameObject::LIST_BACK, CPoint(200, 300)},
    };
    for (const Case& c : cases) {
        CAreaFileTriggerObject record{};
        Put(record.m_scriptName, "Region");
        record.m_type = c.type;
        record.m_flags = c.flags;
        const uint16_t box[4] = {30, 30, 60, 60};
        std::memcpy(record.m_box, box, sizeof(box));
        record.m_outlineIndex = 0;
        record.m_outlineCount = 3;
        // Set to something other than 42, so that the checks below show the cursor being replaced
        // on reading and not merely carried through.
        record.m_cursor = 30;
        record.m_activationX = 200;
        record.m_activationY = 300;
        Put(record.m_destArea, "AR0200");
        CGameTrigger* region = new CGameTrigger(m_area, &record, vertices.data(), 3);
        m_area->SortLists();
        EXPECT_EQ(region->m_pos, c.position) << c.type;
        EXPECT_EQ(region->GetVertListType(), c.list) << c.type;
        EXPECT_EQ(region->m_cursorType, 42u);
        EXPECT_EQ(region->m_polygon.size(), 3u);
        // The stored box includes its right and bottom edges while the rectangle excludes them, so
        // 60 becomes 61. The saved box must still say 60.
        EXPECT_EQ(region->GetBounding(), CRect(30, 30, 61, 61));
        EXPECT_EQ(Named("REGION"), region->m_id);
        STriggerObjectWrapper written;
        region->Marshal(&written);
        EXPECT_EQ(written.m_record.m_cursor, 42u);
        EXPECT_EQ(CPoint(written.m_record.m_activationX, written.m_record.m_activationY), c.writtenActivation)
            << c.type;
        EXPECT_EQ(std::vector<uint16_t>(written.m_record.m_box, written.m_record.m_box + 4),
                  std::vector<uint16_t>(box, box + 4));
        EXPECT_EQ(CResRef(written.m_record.m_destArea), CResRef("AR0200"));
        EXPECT_EQ(written.m_outline.size(), 3u);
        // The next pass builds another region under the same name and expects REGION to give the
        // new id, so this one leaves the area first.
        region->RemoveFromArea();
        m_area->SortLists();
    }
    // An outline range past the table gives no outline, not a read past it.
    CAreaFileTriggerObject bad{};
    // Entry 2 exists, but five points from there would need entries up to 6 in a table of three.
    // The range is refused as a whole rather than shortened.
    bad.m_outlineIndex = 2;
    bad.m_outlineCount = 5;
    CGameTrigger* region = new CGameTrigger(m_area, &bad, vertices.data(), 3);
    EXPECT_TRUE(region->m_polygon.empty());
}

TEST_F(AreaObjects, APileGetsItsCellAsBoxAndContainersTakeTheirItemsAndTreasureTables) {
    // An item keeps its name only where the game has that item.
    for (const char* item : {"SW1H01", "GEM01", "GEM02"})
        Serve(item, 1005, "ITM V1  ");
    // U1 becomes the item's first usage count, WEAR is given in days and FLAGS goes into the
    // item's flags. The two rows differ in these columns so that each can be checked on its own.
    Serve2DA("T2GEMS", C2DAWriter("0", {"NAME", "U1", "U2", "U3", "WEAR", "FLAGS"})
                           .Row("GEM01", {"GEM01", "3", "0", "0", "0", "2"})
                           .Row("GEM02", {"GEM02", "1", "0", "0", "7", "0"})
                           .Text());
    CCreatureFileItem sword{};
    Put(sword.m_itemId, "SW1H01");
    sword.m_usageCount1 = 1;
    sword.m_flags = 8;
    CCreatureFileItem treasure{};
    // An item entry can name a treasure table instead of an item. Lower case here shows that the
    // lookup ignores case.
    Put(treasure.m_itemId, "t2gems");
    const std::vector<CCreatureFileItem> items = {sword, treasure};

    CAreaFileContainer record{};
    Put(record.m_scriptName, "Pile");
    record.m_type = CAreaFileContainer::TYPE_PILE;
    record.m_posX = 100;
    record.m_posY = 50;
    record.m_firstItem = 0;
    record.m_itemCount = 2;
    // A pile needs no outline from the file, so it is built with a null vertex table of size 0.
    // The last argument is the size of the item table, against which the record's range is
    // checked.
    CGameContainer* pile = new CGameContainer(m_area, &record, nullptr, 0, items.data(), 2);
    m_area->SortLists();
    // The position snaps to a cell 16 wide and 12 high: 100 falls in the cell starting at 96 and
    // 50 in the one starting at 48. Inclusive edges make the far corner 111, 59.
    EXPECT_EQ(std::vector<uint16_t>(record.m_box, record.m_box + 4), (std::vector<uint16_t>{96, 48, 111, 59}))
        << "the box is written into the record";
    // The pile stands in the middle of its cell, not at the record's position: (96 + 111) / 2 =
    // 103 and (48 + 59) / 2 = 53, rounded down.
    EXPECT_EQ(pile->m_pos, CPoint(103, 53));
    EXPECT_EQ(pile->GetBounding(), CRect(96, 48, 112, 60));
    EXPECT_TRUE(Holds(m_area->m_lVertSortBack, pile->m_id));
    ASSERT_EQ(pile->GetNumTrueItems(), 3) << "the sword and the table's two rows";
    // Seven days of wear become an expiry hour; items needing no lore are identified.
    EXPECT_EQ(pile->m_lstItems.GetAt(pile->m_lstItems.FindIndex(2))->GetWear(), 7 * 24 + 255);

    SAreaFileWrapper written;
    pile->Marshal(&written);
    ASSERT_EQ(written.m_items.size(), 3u);
    EXPECT_EQ(CResRef(written.m_items[0].m_itemId), CResRef("SW1H01"));
    EXPECT_EQ(written.m_items[0].m_flags, 8u | CItem::FLAG_IDENTIFIED);
    EXPECT_EQ(CResRef(written.m_items[1].m_itemId), CResRef("GEM01"));
    EXPECT_EQ(written.m_items[1].m_usageCount1, 3);
    EXPECT_EQ(written.m_items[1].m_flags, 2u | CItem::FLAG_IDENTIFIED);
    // The record came in with two entries and is saved with three. The table's name has been
    // replaced by the items it gave, so loading the saved container does not draw from the table
    // again.
    EXPECT_EQ(written.m_record.m_itemCount, 3u);
    EXPECT_EQ(std::vector<uint16_t>(written.m_record.m_box, written.m_record.m_box + 4),
              (std::vector<uint16_t>{96, 48, 111, 59}));

    CAreaFileContainer outside = record;
    outside.m_type = 2;
    outside.m_firstItem = 1;
    // The range starts at entry 1 and would need entry 2, but the table ends at 1. Not even the
    // entry that exists is taken, so the chest stays empty.
    outside.m_itemCount = 2; // one past the table
    CGameContainer* chest = new CGameContainer(m_area, &outside, nullptr, 0, items.data(), 2);
    EXPECT_EQ(chest->GetNumTrueItems(), 0);
    EXPECT_EQ(chest->m_pos, CPoint(100, 50)) << "a chest stands at its position";
}

TEST_F(AreaObjects, AStaticStandsItsHeightLowerAndIsSavedAsItWasRead) {
    CAreaFileStaticObject record{};
    Put(record.m_scriptName, "Fountain");
    record.m_posX = 40;
    record.m_posY = 300;
    record.m_height = 20;
    record.m_flags = 0x1 | 0x100;
    record.m_playChance = 0;
    CGameStatic* animation = new CGameStatic(m_area, &record);
    m_area->SortLists();
    // The height is added to the record's y, 300 + 20 = 320, and taken off again on saving.
    // Without that second step the animation would sink by its height with each save and load.
    EXPECT_EQ(animation->m_pos, CPoint(40, 320));
    EXPECT_TRUE(Holds(m_area->m_lVertSortBack, animation->m_id));
    EXPECT_EQ(animation->m_bShown, 1) << "a chance of 0 is a chance of 100";
    EXPECT_EQ(Named("FOUNTAIN"), animation->m_id);
    const CAreaFileStaticObject written = animation->Marshal();
    EXPECT_EQ(written.m_posY, 300);
    EXPECT_EQ(written.m_playChance, 100);
    // The id is read while the object is still in the area; after RemoveFromArea the pointer must
    // not be used, and the object array reports the id as stale.
    const int id = animation->m_id;
    animation->RemoveFromArea();
    CGameObject* found = nullptr;
    EXPECT_EQ(CGameObjectArray::GetShare(id, &found), CGameObjectArray::STALE);
}

TEST_F(AreaObjects, AnAmbientSoundIsCorrectedWhenReadAndSavedCorrected) {
    CAreaFileSoundObject record{};
    Put(record.m_scriptName, "Birds");
    record.m_posX = 100;
    record.m_posY = 110;
    record.m_volume = 150;
    record.m_soundCount = 2;
    record.m_interval = 10;
    record.m_intervalVariation = 8;
    record.m_flags = 0x1 | 0x2;
    CGameSound* sound = new CGameSound(m_area, &record);
    m_area->SortLists();
    EXPECT_TRUE(Holds(m_area->m_lVertSortBack, sound->m_id));
    EXPECT_EQ(sound->m_pos, CPoint(100, 110));
    // The variation of 8 is first cut to half the interval, 5. The period then lies between 10 - 5
    // and 10 + 5, at 15 ticks each: 75 to 225. The draw is random, so only the bounds can be
    // checked.
    EXPECT_GE(sound->m_nPeriodTime, 5u * 15u);
    EXPECT_LE(sound->m_nPeriodTime, 15u * 15u);
    EXPECT_EQ(sound->m_nLastIndex, 2) << "a sequence starts at entry 1";
    const CAreaFileSoundObject written = sound->Marshal();
    // The volume of 150 is capped at 100. The corrections are made on the object's own data, so
    // they reach the saved record too.
    EXPECT_EQ(written.m_volume, 100);
    EXPECT_EQ(written.m_intervalVariation, 5u);
    EXPECT_EQ(written.m_flags, 0x1u) << "two sounds make no loop";
    EXPECT_EQ(Named("BIRDS"), sound->m_id);
}

TEST_F(AreaObjects, ASpawnPointReadsZeroChancesAsCertainAndCountsItsWaitDown) {
    CAreaFileRandomMonsterSpawningPoint record{};
    Put(record.m_scriptName, "Spawn");
    record.m_posX = 5;
    record.m_posY = 6;
    record.m_creatureCount = 3;
    record.m_weights[0] = 2;
    record.m_weights[1] = 3;
    record.m_weights[2] = 4;
    // With a creature count of 3 only the first three weights count, 2 + 3 + 4 = 9. The large
    // fourth weight would show up in the sum at once if it were read.
    record.m_weights[3] = 50; // not in use
    record.m_flags = CGameSpawning::FLAG_WAITING;
    record.m_countdown = 100;
    CGameSpawning* point = new CGameSpawning(m_area, &record);
    m_area->SortLists();
    EXPECT_TRUE(Holds(m_area->m_lVertSortBack, point->m_id));
    EXPECT_EQ(point->m_weightSum, 9u);
    EXPECT_EQ(point->Marshal().m_probabilityDay, 100);
    EXPECT_EQ(point->Marshal().m_probabilityNight, 100);
    // Passing time shortens the wait: 100 - 40 leaves 60 with the waiting flag still set, and the
    // next 60 bring it to 0 and clear the flag.
    EXPECT_TRUE(point->CompressTime(40));
    EXPECT_EQ(point->Marshal().m_countdown, 60u);
    EXPECT_NE(point->Marshal().m_flags & CGameSpawning::FLAG_WAITING, 0);
    point->CompressTime(60);
    EXPECT_EQ(point->Marshal().m_countdown, 0u);
    EXPECT_EQ(point->Marshal().m_flags & CGameSpawning::FLAG_WAITING, 0) << "ready again";
    EXPECT_EQ(Named("SPAWN"), point->m_id);
}

TEST_F(AreaObjects, ATiledObjectTakesItsCellsAndFollowsANewLayout) {
    const std::vector<CAreaPoint> vertices = Points({{1, 1}, {2, 2}, {3, 3}});
    CAreaFileTiledObject record{};
    Put(record.m_scriptName, "Bridge");
    Put(record.m_tiledObjectId, "BRIDGE");
    record.m_flags = CAreaFileTiledObject::FLAG_SECONDARY;
    record.m_primaryCellsIndex = 0;
    record.m_primaryCellsCount = 2;
    record.m_secondaryCellsIndex = 2;
    // Two cells from entry 2 would need entry 3 in a table of three, so no secondary cells are
    // taken. The secondary state still follows from the flag alone.
    record.m_secondaryCellsCount = 2; // past the table
    CGameTiledObject* tiled = new CGameTiledObject(m_area, &record, vertices.data(), 3);
    m_area->SortLists();
    EXPECT_EQ(tiled->m_primarySearchSquares.size(), 2u);
    EXPECT_TRUE(tiled->m_secondarySearchSquares.empty());
    EXPECT_EQ(tiled->m_tiledObject.m_nState, CTiledObject::STATE_SECONDARY_TILE);
    EXPECT_EQ(Named("BRIDGE"), tiled->m_id);
    ASSERT_EQ(m_area->m_lTiledObjects.GetCount(), 1);
    CResWED layout;
    // A new layout has to reach the tiled objects as well as the area, since each holds its own
    // pointer to it.
    m_area->SetNewResWED(&layout);
    EXPECT_EQ(m_area->m_pResWED, &layout);
    EXPECT_EQ(tiled->m_tiledObject.m_pResWED, &layout);
    // The layout lives on this test's stack while the area belongs to the fixture and outlasts it,
    // so the area must let go of the pointer before the test ends.
    m_area->m_pResWED = nullptr;
    tiled->RemoveFromArea();
    EXPECT_TRUE(m_area->m_lTiledObjects.IsEmpty());
}

// Traps keep their effects; only area projectiles are rebuilt, and after more than a minute
// away only traps.
TEST_F(AreaObjects, ATrapIsRebuiltWithItsEffectDataWhileItsProjectileAllowsIt) {
    // Builds a zeroed projectile resource with only the fields that decide whether and how it is
    // rebuilt. The sizes copied are the fields' widths in the file, and the values are written in
    // the byte order of the machine.
    auto projectile = [](uint16_t kind, uint32_t areaFlags, uint32_t behaviour) {
        std::string bytes(CProjectileArea::AREA_PART_SIZE, '\0');
        std::memcpy(&bytes[0x08], &kind, 2);
        std::memcpy(&bytes[0x0C], &behaviour, 4);
        std::memcpy(&bytes[0x200], &areaFlags, 4);
        return bytes;
    };
    CTextResources::Serve("TRAP", CProjectileArea::RESOURCE_TYPE, projectile(3, 0x4, 0x100));
    CTextResources::Serve("CLOUD", CProjectileArea::RESOURCE_TYPE, projectile(3, 0x0, 0));
    CTextResources::Serve("ARROW", CProjectileArea::RESOURCE_TYPE, projectile(2, 0x4, 0));
    CTextResources::Serve("SHORT", CProjectileArea::RESOURCE_TYPE, std::string(8, '\0'));
    // One damage effect, marshalled as an area file holds it.
    CGameEffectList list;
    Item_effect_st block;
    CGameEffect::ClearItemEffect(&block, 12);
    list.AddTail(CGameEffect::DecodeEffect(&block, CPoint(-1, -1), -1, CPoint(-1, -1), -1));
    // Marshal allocates the block and leaves it to the caller, so the bytes are copied into a
    // string before the array is freed.
    uint8_t* marshalled = nullptr;
    const int length = list.Marshal(&marshalled, 1, 0, 0);
    const std::string effects(reinterpret_cast<const char*>(marshalled), static_cast<size_t>(length));
    delete[] marshalled;
    CAreaFileProjectileObject record{};
    Put(record.m_projectile, "TRAP");
    record.m_posX = 70;
    record.m_posY = 80;
    record.m_posZ = 3;
    record.m_missileIndex = 5;
    record.m_state1 = 11;
    record.m_state2 = 2;
    record.m_targetType = 200;
    record.m_partySlot = 1;
    // 5000 is far beyond the 900 at which an ordinary area projectile is given up, so getting an
    // object back shows that the trap is exempt from the limit.
    CProjectileArea* trap = CProjectileArea::CreateObject(
        m_area, &record, reinterpret_cast<const uint8_t*>(effects.data()), static_cast<uint32_t>(effects.size()), 5000);
    ASSERT_NE(trap, nullptr);
    m_area->SortLists();
    EXPECT_TRUE(Holds(m_area->m_lVertSortFlight, trap->m_id)) << "the list its resource names";
    EXPECT_EQ(trap->m_pos, CPoint(70, 80));
    EXPECT_TRUE(trap->SaveProjectile());
    SProjectileWrapper written;
    trap->Marshal(&written);
    EXPECT_EQ(std::string(written.m_effects.begin(), written.m_effects.end()), effects);
    // The size was left at zero in the record read, as the creator takes it as an argument. The
    // writer fills it in, so the expected record needs it before the comparison.
    record.m_effectsSize = static_cast<uint16_t>(effects.size());
    EXPECT_TRUE(SameBytes(written.m_record, record));

    // The limit is inclusive: CLOUD is made at 900 and refused at 901. ARROW has the same area
    // flags as TRAP but another kind, and is refused even with no time gone. SHORT ends before its
    // kind field at offset 8, and NOSUCH is not served at all; both give null. CLOUD also shows
    // that a projectile can be built without an effect block.
    struct Case {
        const char* name;
        uint32_t elapsed;
        bool made;
    } cases[] = {
        {"CLOUD", 900, true}, {"CLOUD", 901, false}, {"ARROW", 0, false}, {"SHORT", 0, false}, {"NOSUCH", 0, false}};
    for (const Case& c : cases) {
        Put(record.m_projectile, c.name);
        EXPECT_EQ(CProjectileArea::CreateObject(m_area, &record, nullptr, 0, c.elapsed) != nullptr, c.made)
            << c.name << " after " << c.elapsed;
    }
}
