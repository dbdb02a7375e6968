// Reading an area image and the rules that the objects of an area share when they are built
// from their records and write them back.
//
// CAreaFileImage reads an image through the bounded reader: the header must fit, and every
// section, the shared vertex and item tables and every embedded block are taken only when they
// lie wholly inside the image (a section that does not is empty, a block that does not is
// missing). Sections may stand at any offsets and in any order.
//
// CAreaFileCodec holds the field rules as pure functions: schedules, boxes, positions and list
// types, the values that read differently from what the file holds, the checks of index and
// count ranges into the vertex and item tables, and the layout of a written image as a function
// of its counts (CAreaFileLayout). No function here touches an object, an area or the game.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "area/careafile.h"
#include "core/QuUtil.h"
#include "core/base.h"

class CAreaFileCodec {
  public:
    static constexpr char SIGNATURE[9] = "AREAV1.0";
    static constexpr uint32_t HEADER_SIZE = sizeof(CAreaFileHeader);
    static constexpr uint32_t MUSIC_OFFSET = 0x11C;
    static constexpr uint32_t REST_OFFSET = 0x1AC;
    // The first byte after the header and the two fixed sections.
    static constexpr uint32_t FIRST_FREE_OFFSET = 0x290;
    static constexpr uint16_t BOX_CELL_WIDTH = 16; // search-map cells
    static constexpr uint16_t BOX_CELL_HEIGHT = 12;
    static constexpr uint8_t DEFAULT_WATER_ALPHA = 128;
    static constexpr uint32_t MAX_VOLUME = 100;
    static constexpr uint32_t REGION_CURSOR_OLD = 30;
    static constexpr uint32_t REGION_CURSOR = 42;
    static constexpr uint16_t DOOR_KEPT_VALUE_DEFAULT = 20;
    static constexpr uint16_t DEFAULT_PROBABILITY = 100;
    static constexpr int32_t POSITION_MARGIN = 100; // how far outside the area a written actor may stand
    static constexpr uint32_t TICKS_PER_SECOND = 15;
    static constexpr uint32_t TICKS_PER_HOUR = 4500;
    static constexpr uint32_t TICKS_PER_DAY = 108000;

    // -- Schedules ----------------------------------------------------------------------------

    // A 24-hour schedule as the file holds it (bit h: hour h) turned into the form the objects
    // hold: rotated left by one place, bit 23 entering at bit 0 and also staying above bit 23.
    static uint32_t ReadSchedule(uint32_t fileValue);
    // The held form back to the file's: rotated right by one place within 24 bits, the bits
    // above bit 23 dropped. A value read and written comes back unchanged in its 24 bits.
    static uint32_t WriteSchedule(uint32_t held);
    // An ambient sound's held schedule: ReadSchedule, with the two held values 0x0003FFC0 and
    // 0xFFFC003F replaced by 0x003FFF80 and 0xFFC0007F.
    static uint32_t ReadSoundSchedule(uint32_t fileValue);
    // The hour slot of a world time that a held schedule is tested at: ((t + 2250) mod 108000)
    // / 4500, 0..23.
    static uint32_t ScheduleHour(uint32_t worldTime);
    // Whether a held schedule has the hour slot of the world time.
    static bool IsScheduled(uint32_t held, uint32_t worldTime);

    // -- Boxes and positions -------------------------------------------------------------------

    // A record's box (inclusive) as the objects hold it: right and bottom one past.
    static CRect ReadBox(const uint16_t box[4]);
    // The held box back to the record's form.
    static void WriteBox(const CRect& held, uint16_t box[4]);
    // A pile whose box is all zero gets the search-map cell around its position: left and
    // right the position's x with its low 4 bits cleared and set, top 12 * (y / 12), bottom
    // top + 11. Other containers and other boxes are left alone. True when the box changed.
    static bool FixPileBox(CAreaFileContainer& record);
    // Where a container stands: a pile at the centre of its box (after FixPileBox), any other
    // container at its position.
    static CPoint ContainerPosition(const CAreaFileContainer& record);
    // Where a door stands: the middle of the bottom edge of its open box when the record's
    // flags say open, of its closed box otherwise (record values).
    static CPoint DoorPosition(const CAreaFileDoorObject& record);
    // Where a region stands and in which list: a proximity region at the centre of its box in
    // the front list; the others in the back list at the centre, except that with the
    // activation-point flag a travel region stands at the activation point.
    static CPoint RegionPosition(const CAreaFileTriggerObject& record, uint8_t& listType);
    // The activation point a region keeps apart: an info region with the activation-point flag
    // keeps the record's; every other region (-1, -1).
    static CPoint RegionActivationPoint(const CAreaFileTriggerObject& record);
    // The activation point written back: the kept one for an info region with the flag, the
    // region's position otherwise.
    static CPoint RegionWrittenActivationPoint(uint16_t type, uint32_t flags, const CPoint& kept,
                                               const CPoint& position);
    // The larger of half the box width and two thirds of its height (record values).
    static int16_t RegionRadius(const uint16_t box[4]);
    // A static stands y + height lower than the record says (sorting) and is written at its
    // held y - height.
    static CPoint StaticPosition(const CAreaFileStaticObject& record);
    static uint16_t StaticWrittenY(int32_t heldY, int16_t height);
    // The list a static joins by its flags: back (0x100), flight (0x4000), under (both), else
    // front.
    static uint8_t StaticListType(uint32_t flags);
    // A written actor position: x held inside [-100, area width + 100], y inside [-100, area
    // height + 100].
    static CPoint ClampWrittenPosition(const CPoint& position, const CSize& areaSize);

    // -- Values read differently from what the file holds ---------------------------------------

    static uint32_t ReadRegionCursor(uint32_t cursor) { return cursor == REGION_CURSOR_OLD ? REGION_CURSOR : cursor; }
    static uint32_t ReadVolume(uint32_t volume) { return volume > MAX_VOLUME ? MAX_VOLUME : volume; }
    static uint8_t ReadWaterAlpha(uint8_t alpha) { return alpha == 0 ? DEFAULT_WATER_ALPHA : alpha; }
    static uint16_t ReadDoorKeptValue(uint16_t value) { return value == 0 ? DOOR_KEPT_VALUE_DEFAULT : value; }
    static uint16_t ReadProbability(uint16_t percent) { return percent == 0 ? DEFAULT_PROBABILITY : percent; }
    static uint8_t ReadPlayChance(uint8_t percent) { return percent == 0 ? DEFAULT_PROBABILITY : percent; }
    // An ambient sound's variation, at most half its interval.
    static uint32_t ReadIntervalVariation(uint32_t interval, uint32_t variation);
    // An ambient sound's loop flag stays only with exactly one sound in use.
    static uint32_t ReadSoundFlags(uint32_t flags, uint16_t soundCount);
    // The music section: when the header's offset is 0 every song slot -1 and everything else
    // 0; otherwise the section with both ambient volumes held at 100 at most.
    static CAreaFileMusic ReadMusic(const CAreaFileMusic* section);

    // -- Actors --------------------------------------------------------------------------------

    // The removal tick of a removal time in game seconds: 15 times it (held at 0xFFFFFFFE when
    // that does not fit), or REMOVAL_NEVER for REMOVAL_NEVER.
    static uint32_t RemovalTick(uint32_t removalTime);
    // The written removal time of a removal tick: tick / 15, or REMOVAL_NEVER.
    static uint32_t WrittenRemovalTime(uint32_t removalTick);
    // Whether an actor record still makes its creature at the world time: never removed, or
    // its removal tick lies ahead.
    static bool ActorIsPresent(const CAreaFileCreature& record, uint32_t worldTime);
    // Whether the record's creature is embedded in the image ("*" or NUL first).
    static bool ActorIsEmbedded(const CAreaFileCreature& record);
    // The creature's resource name written into a record: "*" in place of its first character,
    // and at 0x2E the character it stood for: the name's own first character, or, when the name
    // begins with "*" or is empty (a creature read from embedded data), rememberedFirst.
    static void WriteActorResRef(const CResRef& name, uint8_t rememberedFirst, CAreaFileCreature& record);

    // -- Tables --------------------------------------------------------------------------------

    // Whether count entries from index lie inside a table of tableCount entries.
    static bool RangeFits(uint32_t index, uint32_t count, uint32_t tableCount);
    // The door rule: a range that does not fit becomes index 0, count 0. True when it fitted.
    static bool CheckRange(uint32_t& index, uint16_t& count, uint32_t tableCount);
    // The points of an outline (count entries from index of the vertex table), with every
    // collinear middle point dropped: walking in order, a point whose predecessor lies on the
    // line from the point before that replaces the predecessor. A range outside the table gives
    // no points.
    static std::vector<CPoint> ReadOutline(const CAreaPoint* vertices, uint32_t vertexCount, uint32_t index,
                                           uint32_t count);
    // The same rule on points already read; returns the new count.
    static int ReduceCollinear(CPoint* points, int count);
    // Cells of a cell list, copied without reduction; a range outside the table gives none.
    static std::vector<CPoint> ReadCells(const CAreaPoint* vertices, uint32_t vertexCount, uint32_t index,
                                         uint32_t count);
    // Points as vertex-table entries (each coordinate cut to 16 bits).
    static std::vector<CAreaPoint> WritePoints(const CPoint* points, int count);

    // -- Names ---------------------------------------------------------------------------------

    // A 32-byte name field as text (at most 32 characters, up to the first NUL).
    static CString ReadName(const char (&field)[32]);
    // Text into a 32-byte name field: at most 32 characters, the rest NUL.
    static void WriteName(const CString& name, char (&field)[32]);
};

// The trap that doors, regions and containers carry, read from and written to the same fields
// of their records.
struct CAreaObjectTrap {
    uint16_t m_detectionDifficulty = 0; // percent
    uint16_t m_removalDifficulty = 0;   // percent
    uint16_t m_activated = 0;           // the trap is set
    uint16_t m_detected = 0;
    CPoint m_origin; // where the trap's spell starts

    template <class Record> void Read(const Record& record) {
        m_detectionDifficulty = record.m_trapDetectionDifficulty;
        m_removalDifficulty = record.m_trapRemovalDifficulty;
        m_activated = record.m_trapped;
        m_detected = record.m_trapDetected;
        m_origin = CPoint(record.m_trapLaunchX, record.m_trapLaunchY);
    }
    template <class Record> void Write(Record& record) const {
        record.m_trapDetectionDifficulty = m_detectionDifficulty;
        record.m_trapRemovalDifficulty = m_removalDifficulty;
        record.m_trapped = m_activated;
        record.m_trapDetected = m_detected;
        record.m_trapLaunchX = static_cast<uint16_t>(m_origin.x);
        record.m_trapLaunchY = static_cast<uint16_t>(m_origin.y);
    }
};

// The counts of everything a written image holds, and the layout that follows from them: the
// sections in the order of CAreaFileSection after the header and the two fixed sections, each
// directly after the previous one, an empty section at offset 0. The embedded creature data
// come before the actor records and the trap effect data before the trap records, each as one
// run of blocks in record order.
struct CAreaFileLayout {
    // What the writer has.
    uint32_t m_exploredSize = 0;
    uint32_t m_traps = 0;
    uint32_t m_trapDataSize = 0; // all traps' effect data together
    uint32_t m_statics = 0;
    uint32_t m_ambients = 0;
    uint32_t m_spawnPoints = 0;
    uint32_t m_creatureDataSize = 0; // all actors' creature data together
    uint32_t m_actors = 0;
    uint32_t m_vertices = 0;
    uint32_t m_doors = 0;
    uint32_t m_regions = 0;
    uint32_t m_items = 0;
    uint32_t m_containers = 0;
    uint32_t m_variables = 0;
    uint32_t m_entrances = 0;
    uint32_t m_notes = 0;

    // Where it goes (filled by Compute).
    uint32_t m_offsets[CAreaFileSections::COUNT] = {};
    uint32_t m_trapDataOffset = 0;     // first trap's effect data; 0 without any
    uint32_t m_creatureDataOffset = 0; // first actor's creature data; 0 without any
    uint64_t m_size = 0;

    // Fills the offsets and the size from the counts.
    void Compute();
    // Whether the counts can be written: every 16-bit count within 65535 and the size within 32
    // bits.
    bool Fits() const;
    // The count of a section as the layout has it.
    uint32_t Count(CAreaFileSection section) const;
    // Offsets and counts of every written section into the header, the music and rest offsets
    // (always written) and the signature; tiled objects 0. Other fields are left alone.
    void ApplyToHeader(CAreaFileHeader& header) const;
};

// A bounded view of an area image. The image is not copied: it must outlive the view.
class CAreaFileImage {
  public:
    // False (and an empty view) when the header does not fit.
    bool Parse(const uint8_t* data, size_t size);

    const CAreaFileHeader& Header() const { return m_header; }
    const uint8_t* Data() const { return m_data; }
    size_t Size() const { return m_size; }

    // The number of records of a section, or 0 when its records do not lie wholly inside the
    // image.
    uint32_t Count(CAreaFileSection section) const;
    // Copies record index of a section; false (out zeroed) outside the section's count.
    template <class T> bool Record(CAreaFileSection section, uint32_t index, T& out) const {
        static_assert(std::is_trivially_copyable_v<T>);
        std::memset(static_cast<void*>(&out), 0, sizeof(T));
        uint32_t offset = 0;
        uint32_t count = 0;
        CAreaFileSections::Get(m_header, section, offset, count);
        if (sizeof(T) != CAreaFileSections::RecordSize(section) || index >= Count(section)) return false;
        std::memcpy(static_cast<void*>(&out), m_data + offset + static_cast<size_t>(index) * sizeof(T), sizeof(T));
        return true;
    }
    // The vertex and item tables copied out (empty when they do not fit).
    std::vector<CAreaPoint> Vertices() const;
    std::vector<CCreatureFileItem> Items() const;
    // size bytes at offset, or null when they do not lie inside the image (or size is 0).
    const uint8_t* Block(uint32_t offset, uint32_t size) const;
    // The music section as read (CAreaFileCodec::ReadMusic); a section outside the image counts
    // as none.
    CAreaFileMusic Music() const;
    // The rest-encounter section; all zero when the offset is 0 or the section is outside.
    CAreaFileRestEncounter RestEncounter() const;

  private:
    const uint8_t* m_data = nullptr;
    size_t m_size = 0;
    CAreaFileHeader m_header{};
};
