/*
 * Turns the raw bytes of an area image into checked records and converts single fields between
 * their record form and the form that area objects hold. On reading, CAreaFileImage::Parse copies
 * the header and borrows the image pointer; later calls test a section or block against the image
 * size before copying from it or pointing into it. The codec functions keep no state, and several
 * of them clamp or replace values, so writing does not always restore what was read. On writing,
 * the counts of CAreaFileLayout must be filled before Compute runs, and Compute must run before
 * Fits and ApplyToHeader, which rely on its size and offsets.
 */
#include "area/careafilecodec.h"

#include "core/ByteReader.h"
#include "object/cgameobject.h"

namespace {

constexpr uint32_t SCHEDULE_MASK = 0x00FFFFFF;
constexpr uint32_t SCHEDULE_TOP_BIT = 0x00800000;
// Half an hour: a schedule's hour slot h runs from h:30 to (h + 1):29.
constexpr uint32_t SCHEDULE_SHIFT = 2250;

// The two rotated sound schedules that stand for other hours than the rotation gives.
constexpr uint32_t SOUND_SCHEDULE_FROM_A = 0x0003FFC0;
constexpr uint32_t SOUND_SCHEDULE_TO_A = 0x003FFF80;
// The comparison covers all 32 bits, including the copies above bit 23 that ReadSchedule leaves.
// File value 0xFFFE001F becomes this value, while 0x00FE001F becomes 0x01FC003F and does not
// match.
constexpr uint32_t SOUND_SCHEDULE_FROM_B = 0xFFFC003F;
constexpr uint32_t SOUND_SCHEDULE_TO_B = 0xFFC0007F;

// Ceiling for a computed tick, so that a product too large for 32 bits stays a far-off tick
// instead of wrapping round to an early one.
constexpr uint32_t REMOVAL_TICK_LAST = 0xFFFFFFFE;

// Whether B lies on the straight line from A to C, by the outline rule (slopes compared as
// 1000 dy / dx in truncating integer division).
bool IsCollinear(const CPoint& a, const CPoint& b, const CPoint& c) {
    const bool sameY = a.y == b.y && b.y == c.y;
    // Equal x would make the first divisor zero. The line is then vertical, or A and B coincide,
    // in which case a C on the same row also counts.
    if (a.x == b.x) return c.x == a.x || sameY;
    if (sameY) return true;
    // A to B is not vertical here but B to C is, so the answer is known and the second division by
    // zero is avoided.
    if (b.x == c.x) return false;
    // Truncation lets slightly different slopes pass as equal: for (0,0), (3000,1), (6000,3) both
    // sides are 0, so the middle point counts as lying on the line.
    return (a.y - b.y) * 1000 / (a.x - b.x) == (b.y - c.y) * 1000 / (b.x - c.x);
}

} // namespace

// File bit h moves to bit h + 1, the slot that ScheduleHour gives from h:30 on. File bit 23 wraps
// to bit 0, the slot around midnight: 0x00800000 becomes 0x01000001.
uint32_t CAreaFileCodec::ReadSchedule(uint32_t fileValue) { return (fileValue << 1) | ((fileValue >> 23) & 1u); }

uint32_t CAreaFileCodec::WriteSchedule(uint32_t held) {
    // Bit 0 returns to bit 23. A set bit 24 also lands there through the shift, which is harmless
    // for values from ReadSchedule because their bits 0 and 24 are equal.
    return ((held >> 1) | ((held & 1u) != 0 ? SCHEDULE_TOP_BIT : 0u)) & SCHEDULE_MASK;
}

// The replacement is not undone on writing: file value 0x0001FFE0 is held as 0x003FFF80, and
// WriteSchedule turns that into 0x001FFFC0.
uint32_t CAreaFileCodec::ReadSoundSchedule(uint32_t fileValue) {
    const uint32_t held = ReadSchedule(fileValue);
    if (held == SOUND_SCHEDULE_FROM_A) return SOUND_SCHEDULE_TO_A;
    if (held == SOUND_SCHEDULE_FROM_B) return SOUND_SCHEDULE_TO_B;
    return held;
}

uint32_t CAreaFileCodec::ScheduleHour(uint32_t worldTime) {
    // The sum is taken in 64 bits so that a world time near the 32-bit limit does not wrap before
    // the modulo. Time 2249 gives slot 0, 2250 gives slot 1, and 105750 wraps to slot 0 again.
    return static_cast<uint32_t>((static_cast<uint64_t>(worldTime) + SCHEDULE_SHIFT) % TICKS_PER_DAY) / TICKS_PER_HOUR;
}

bool CAreaFileCodec::IsScheduled(uint32_t held, uint32_t worldTime) {
    // The slot is at most 23, so the shift stays in range and the held bits above bit 23 have no
    // effect.
    return (held & (1u << ScheduleHour(worldTime))) != 0;
}

// The sums are made in int, so an edge of 65535 becomes 65536 rather than 0. A box from 10 to 19
// is held as 10 to 20, giving a width of 10.
CRect CAreaFileCodec::ReadBox(const uint16_t box[4]) { return CRect(box[0], box[1], box[2] + 1, box[3] + 1); }

void CAreaFileCodec::WriteBox(const CRect& held, uint16_t box[4]) {
    box[0] = static_cast<uint16_t>(held.left);
    box[1] = static_cast<uint16_t>(held.top);
    box[2] = static_cast<uint16_t>(held.right - 1);
    box[3] = static_cast<uint16_t>(held.bottom - 1);
}

bool CAreaFileCodec::FixPileBox(CAreaFileContainer& record) {
    if (record.m_type != CAreaFileContainer::TYPE_PILE) return false;
    // A repaired box has a right edge of at least 15, so a second call leaves it alone.
    if (record.m_box[0] != 0 || record.m_box[1] != 0 || record.m_box[2] != 0 || record.m_box[3] != 0) return false;
    record.m_box[0] = static_cast<uint16_t>(record.m_posX & ~0xFu);
    record.m_box[2] = static_cast<uint16_t>(record.m_posX | 0xFu);
    // The integer division rounds down to a cell row, and the bottom is then derived from this
    // top. Position (100, 50) gives the box 96, 48, 111, 59.
    record.m_box[1] = static_cast<uint16_t>(record.m_posY / BOX_CELL_HEIGHT * BOX_CELL_HEIGHT);
    record.m_box[3] = static_cast<uint16_t>(record.m_box[1] + BOX_CELL_HEIGHT - 1);
    return true;
}

// FixPileBox has to run first, since a pile with an all-zero box would be placed at (0, 0). After
// the repair, a pile recorded at (100, 50) stands at its cell's centre, (103, 53).
CPoint CAreaFileCodec::ContainerPosition(const CAreaFileContainer& record) {
    if (record.m_type == CAreaFileContainer::TYPE_PILE)
        return CPoint((record.m_box[0] + record.m_box[2]) >> 1, (record.m_box[1] + record.m_box[3]) >> 1);
    return CPoint(record.m_posX, record.m_posY);
}

CPoint CAreaFileCodec::DoorPosition(const CAreaFileDoorObject& record) {
    const uint16_t* box = (record.m_flags & 0x1u) != 0 ? record.m_openBox : record.m_closedBox;
    return CPoint((box[0] + box[2]) >> 1, box[3]);
}

CPoint CAreaFileCodec::RegionPosition(const CAreaFileTriggerObject& record, uint8_t& listType) {
    const CPoint centre((record.m_box[0] + record.m_box[2]) >> 1, (record.m_box[1] + record.m_box[3]) >> 1);
    if (record.m_type == CAreaFileTriggerObject::TYPE_PROXIMITY) {
        listType = CGameObject::LIST_FRONT;
        return centre;
    }
    listType = CGameObject::LIST_BACK;
    // Only travel regions move to the activation point. An info region with the same flag stays at
    // its centre and gets the point through RegionActivationPoint.
    if (record.m_type == CAreaFileTriggerObject::TYPE_TRAVEL &&
        (record.m_flags & CAreaFileTriggerObject::FLAG_USE_ACTIVATION_POINT) != 0)
        return CPoint(record.m_activationX, record.m_activationY);
    return centre;
}

CPoint CAreaFileCodec::RegionActivationPoint(const CAreaFileTriggerObject& record) {
    if (record.m_type == CAreaFileTriggerObject::TYPE_INFO &&
        (record.m_flags & CAreaFileTriggerObject::FLAG_USE_ACTIVATION_POINT) != 0)
        return CPoint(record.m_activationX, record.m_activationY);
    return CPoint(-1, -1);
}

CPoint CAreaFileCodec::RegionWrittenActivationPoint(uint16_t type, uint32_t flags, const CPoint& kept,
                                                    const CPoint& position) {
    if (type == CAreaFileTriggerObject::TYPE_INFO && (flags & CAreaFileTriggerObject::FLAG_USE_ACTIVATION_POINT) != 0)
        return kept;
    // For a travel region with the flag this restores the record's point, because RegionPosition
    // made that point its position. For other regions the position replaces whatever the record
    // held.
    return position;
}

int16_t CAreaFileCodec::RegionRadius(const uint16_t box[4]) {
    const int halfWidth = (box[2] - box[0]) / 2;
    // The multiplication comes before the division to keep precision: a height of 60 gives 40.
    // With a width of 60 the radius is therefore 40, with a width of 100 it is 50.
    const int twoThirdsHeight = 2 * (box[3] - box[1]) / 3;
    return static_cast<int16_t>(halfWidth > twoThirdsHeight ? halfWidth : twoThirdsHeight);
}

CPoint CAreaFileCodec::StaticPosition(const CAreaFileStaticObject& record) {
    return CPoint(record.m_posX, record.m_posY + record.m_height);
}

// Takes off the height that StaticPosition added: a record y of 300 with height 20 is held as 320
// and written as 300.
uint16_t CAreaFileCodec::StaticWrittenY(int32_t heldY, int16_t height) { return static_cast<uint16_t>(heldY - height); }

uint8_t CAreaFileCodec::StaticListType(uint32_t flags) {
    const bool back = (flags & CAreaFileStaticObject::FLAG_BACK_LIST) != 0;
    const bool flight = (flags & CAreaFileStaticObject::FLAG_FLIGHT_LIST) != 0;
    // The test for both flags must come first, or the single-flag tests below would catch the
    // combination.
    if (back && flight) return CGameObject::LIST_UNDER;
    if (back) return CGameObject::LIST_BACK;
    if (flight) return CGameObject::LIST_FLIGHT;
    return CGameObject::LIST_FRONT;
}

// In an area 640 wide, x = 800 is written as 740 and x = -250 as -100.
CPoint CAreaFileCodec::ClampWrittenPosition(const CPoint& position, const CSize& areaSize) {
    auto clamp = [](int32_t value, int32_t extent) {
        if (value < -POSITION_MARGIN) return -POSITION_MARGIN;
        if (value > extent + POSITION_MARGIN) return extent + POSITION_MARGIN;
        return value;
    };
    return CPoint(clamp(position.x, areaSize.cx), clamp(position.y, areaSize.cy));
}

uint32_t CAreaFileCodec::ReadIntervalVariation(uint32_t interval, uint32_t variation) {
    // The half is rounded down, so an interval of 15 allows a variation of 7 and an interval of 1
    // allows none.
    return variation > interval / 2 ? interval / 2 : variation;
}

uint32_t CAreaFileCodec::ReadSoundFlags(uint32_t flags, uint16_t soundCount) {
    return soundCount == 1 ? flags : flags & ~CAreaFileSoundObject::FLAG_LOOP;
}

CAreaFileMusic CAreaFileCodec::ReadMusic(const CAreaFileMusic* section) {
    CAreaFileMusic music{};
    if (section == nullptr) {
        for (int32_t& song : music.m_songs)
            song = -1;
        return music;
    }
    // Works on a copy, so the caller's section keeps its unclamped volumes.
    music = *section;
    music.m_dayAmbientVolume = ReadVolume(music.m_dayAmbientVolume);
    music.m_nightAmbientVolume = ReadVolume(music.m_nightAmbientVolume);
    return music;
}

uint32_t CAreaFileCodec::RemovalTick(uint32_t removalTime) {
    // The marker is tested before the multiplication, which would otherwise turn it into an
    // ordinary tick.
    if (removalTime == CAreaFileCreature::REMOVAL_NEVER) return CAreaFileCreature::REMOVAL_NEVER;
    // The product needs 64 bits: 300000000 seconds make 4500000000 ticks, which is then held at
    // the ceiling.
    const uint64_t tick = static_cast<uint64_t>(removalTime) * TICKS_PER_SECOND;
    return tick > REMOVAL_TICK_LAST ? REMOVAL_TICK_LAST : static_cast<uint32_t>(tick);
}

// Part seconds are dropped: tick 44 is written as 2, which reads back as tick 30.
uint32_t CAreaFileCodec::WrittenRemovalTime(uint32_t removalTick) {
    return removalTick == CAreaFileCreature::REMOVAL_NEVER ? CAreaFileCreature::REMOVAL_NEVER
                                                           : removalTick / TICKS_PER_SECOND;
}

bool CAreaFileCodec::ActorIsPresent(const CAreaFileCreature& record, uint32_t worldTime) {
    // The comparison is strict: with a removal time of 10 the actor is present at tick 149 and
    // gone at tick 150.
    return record.m_removalTime == CAreaFileCreature::REMOVAL_NEVER || worldTime < RemovalTick(record.m_removalTime);
}

bool CAreaFileCodec::ActorIsEmbedded(const CAreaFileCreature& record) {
    return record.m_creatureResRef[0] == CAreaFileCreature::EMBEDDED_MARK || record.m_creatureResRef[0] == 0;
}

void CAreaFileCodec::WriteActorResRef(const CResRef& name, uint8_t rememberedFirst, CAreaFileCreature& record) {
    name.GetResRef(record.m_creatureResRef);
    // The first character must be saved before the mark overwrites it below. As the mark is always
    // written, ActorIsEmbedded holds for each record that passes through here.
    const uint8_t first = record.m_creatureResRef[0];
    record.m_resRefFirstChar = first == CAreaFileCreature::EMBEDDED_MARK || first == 0 ? rememberedFirst : first;
    record.m_creatureResRef[0] = CAreaFileCreature::EMBEDDED_MARK;
}

bool CAreaFileCodec::RangeFits(uint32_t index, uint32_t count, uint32_t tableCount) {
    // A 32-bit sum could wrap: index 0xFFFFFFFF with count 2 would become 1 and seem to fit. An
    // empty range fits up to index tableCount, but not beyond it.
    return static_cast<uint64_t>(index) + count <= tableCount;
}

bool CAreaFileCodec::CheckRange(uint32_t& index, uint16_t& count, uint32_t tableCount) {
    if (RangeFits(index, count, tableCount)) return true;
    index = 0;
    count = 0;
    return false;
}

// Works in place, which is possible because kept never runs ahead of i. (0,0), (10,0), (20,0),
// (20,10) shrink to (0,0), (20,0), (20,10). The closing edge from last to first point is not
// examined.
int CAreaFileCodec::ReduceCollinear(CPoint* points, int count) {
    int kept = 0;
    for (int i = 0; i < count; ++i) {
        // The test uses the last two kept points, not the original neighbours, so a long straight
        // run collapses step by step into its two ends.
        if (kept >= 2 && IsCollinear(points[kept - 2], points[kept - 1], points[i])) {
            points[kept - 1] = points[i];
        } else {
            points[kept++] = points[i];
        }
    }
    return kept;
}

std::vector<CPoint> CAreaFileCodec::ReadCells(const CAreaPoint* vertices, uint32_t vertexCount, uint32_t index,
                                              uint32_t count) {
    std::vector<CPoint> points;
    // The range is checked before the reserve, so a bad count from a record cannot cause a huge
    // allocation.
    if (vertices == nullptr || !RangeFits(index, count, vertexCount)) return points;
    points.reserve(count);
    for (uint32_t i = 0; i < count; ++i)
        points.emplace_back(vertices[index + i].m_x, vertices[index + i].m_y);
    return points;
}

std::vector<CPoint> CAreaFileCodec::ReadOutline(const CAreaPoint* vertices, uint32_t vertexCount, uint32_t index,
                                                uint32_t count) {
    std::vector<CPoint> points = ReadCells(vertices, vertexCount, index, count);
    points.resize(static_cast<size_t>(ReduceCollinear(points.data(), static_cast<int>(points.size()))));
    return points;
}

std::vector<CAreaPoint> CAreaFileCodec::WritePoints(const CPoint* points, int count) {
    std::vector<CAreaPoint> out;
    // A negative count would become an enormous size when cast, so it reserves nothing and the
    // loop does not run.
    out.reserve(count > 0 ? static_cast<size_t>(count) : 0);
    for (int i = 0; i < count; ++i)
        out.push_back(CAreaPoint{static_cast<uint16_t>(points[i].x), static_cast<uint16_t>(points[i].y)});
    return out;
}

CString CAreaFileCodec::ReadName(const char (&field)[32]) {
    size_t length = 0;
    // The length test comes first because a full field has no NUL, and reading on would leave the
    // array.
    while (length < sizeof(field) && field[length] != 0)
        ++length;
    return CString(field, static_cast<int>(length));
}

void CAreaFileCodec::WriteName(const CString& name, char (&field)[32]) {
    // Clearing first supplies the padding after a short name. A name of 32 or more characters
    // fills the field and leaves no terminator.
    std::memset(field, 0, sizeof(field));
    const size_t length = static_cast<size_t>(name.GetLength());
    std::memcpy(field, static_cast<const char*>(name), length < sizeof(field) ? length : sizeof(field));
}

// -- Layout ---------------------------------------------------------------------------------

uint32_t CAreaFileLayout::Count(CAreaFileSection section) const {
    switch (section) {
    case CAreaFileSection::EXPLORED:
        return m_exploredSize;
    case CAreaFileSection::TRAPS:
        return m_traps;
    case CAreaFileSection::STATICS:
        return m_statics;
    case CAreaFileSection::AMBIENTS:
        return m_ambients;
    case CAreaFileSection::SPAWN_POINTS:
        return m_spawnPoints;
    case CAreaFileSection::ACTORS:
        return m_actors;
    case CAreaFileSection::VERTICES:
        return m_vertices;
    case CAreaFileSection::DOORS:
        return m_doors;
    case CAreaFileSection::REGIONS:
        return m_regions;
    case CAreaFileSection::ITEMS:
        return m_items;
    case CAreaFileSection::CONTAINERS:
        return m_containers;
    case CAreaFileSection::VARIABLES:
        return m_variables;
    case CAreaFileSection::ENTRANCES:
        return m_entrances;
    case CAreaFileSection::NOTES:
        return m_notes;
    case CAreaFileSection::TILED_OBJECTS:
        // The layout stores no tiled objects, so Compute gives them offset 0 and no space.
        return 0;
    }
    return 0;
}

void CAreaFileLayout::Compute() {
    // The cursor is 64 bits wide so that an oversized layout shows its true size in m_size. The
    // 32-bit offsets would be cut in that case, which is why Fits must be checked before they are
    // used.
    uint64_t cursor = CAreaFileCodec::FIRST_FREE_OFFSET;
    m_trapDataOffset = 0;
    m_creatureDataOffset = 0;
    for (int i = 0; i < CAreaFileSections::COUNT; ++i) {
        const auto section = static_cast<CAreaFileSection>(i);
        // The embedded blocks go right before the records that point at them.
        if (section == CAreaFileSection::TRAPS && m_trapDataSize != 0 && m_traps != 0) {
            m_trapDataOffset = static_cast<uint32_t>(cursor);
            cursor += m_trapDataSize;
        }
        if (section == CAreaFileSection::ACTORS && m_creatureDataSize != 0 && m_actors != 0) {
            m_creatureDataOffset = static_cast<uint32_t>(cursor);
            cursor += m_creatureDataSize;
        }
        const uint32_t count = Count(section);
        m_offsets[i] = count != 0 ? static_cast<uint32_t>(cursor) : 0;
        cursor += static_cast<uint64_t>(count) * CAreaFileSections::RecordSize(section);
    }
    m_size = cursor;
}

bool CAreaFileLayout::Fits() const {
    for (int i = 0; i < CAreaFileSections::COUNT; ++i) {
        const auto section = static_cast<CAreaFileSection>(i);
        // A larger count would be cut in its 16-bit header field: 65536 would be stored as 0.
        if (CAreaFileSections::IsNarrowCount(section) && Count(section) > 0xFFFF) return false;
    }
    return m_size <= 0xFFFFFFFFu;
}

void CAreaFileLayout::ApplyToHeader(CAreaFileHeader& header) const {
    std::memcpy(header.m_signature, CAreaFileCodec::SIGNATURE, sizeof(header.m_signature));
    for (int i = 0; i < CAreaFileSections::COUNT; ++i) {
        const auto section = static_cast<CAreaFileSection>(i);
        // Sections are set even when empty, so stale offsets and counts in a reused header are
        // overwritten.
        CAreaFileSections::Set(header, section, m_offsets[i], Count(section));
    }
    header.m_musicOffset = CAreaFileCodec::MUSIC_OFFSET;
    header.m_restOffset = CAreaFileCodec::REST_OFFSET;
}

// -- Image ----------------------------------------------------------------------------------

bool CAreaFileImage::Parse(const uint8_t* data, size_t size) {
    CByteReader reader(data, size);
    m_header = CAreaFileHeader{};
    if (!reader.Read(&m_header, sizeof(m_header))) {
        // Failure also drops any image parsed earlier, so a reused view does not go on serving old
        // data.
        m_header = CAreaFileHeader{};
        m_data = nullptr;
        m_size = 0;
        return false;
    }
    m_data = data;
    m_size = size;
    return true;
}

uint32_t CAreaFileImage::Count(CAreaFileSection section) const {
    uint32_t offset = 0;
    uint32_t count = 0;
    CAreaFileSections::Get(m_header, section, offset, count);
    if (count == 0) return 0;
    const uint64_t bytes = static_cast<uint64_t>(count) * CAreaFileSections::RecordSize(section);
    // A section is taken whole or not at all: if ten records are declared and only nine fit, the
    // count is 0. The 64-bit byte count above keeps a large declared count from wrapping into a
    // small one that fits.
    return CByteReader(m_data, m_size).Contains(offset, bytes) ? count : 0;
}

std::vector<CAreaPoint> CAreaFileImage::Vertices() const {
    // Sizing by the checked count keeps each index below within the bounds that Record tests.
    std::vector<CAreaPoint> vertices(Count(CAreaFileSection::VERTICES));
    for (uint32_t i = 0; i < vertices.size(); ++i)
        Record(CAreaFileSection::VERTICES, i, vertices[i]);
    return vertices;
}

std::vector<CCreatureFileItem> CAreaFileImage::Items() const {
    std::vector<CCreatureFileItem> items(Count(CAreaFileSection::ITEMS));
    for (uint32_t i = 0; i < items.size(); ++i)
        Record(CAreaFileSection::ITEMS, i, items[i]);
    return items;
}

const uint8_t* CAreaFileImage::Block(uint32_t offset, uint32_t size) const {
    if (size == 0 || !CByteReader(m_data, m_size).Contains(offset, size)) return nullptr;
    // Points into the caller's image, so it is valid only as long as that memory, and it may be
    // unaligned for a record type.
    return m_data + offset;
}

CAreaFileMusic CAreaFileImage::Music() const {
    const uint8_t* bytes =
        m_header.m_musicOffset != 0 ? Block(m_header.m_musicOffset, sizeof(CAreaFileMusic)) : nullptr;
    if (bytes == nullptr) return CAreaFileCodec::ReadMusic(nullptr);
    CAreaFileMusic section;
    // Copied bytewise because the section may start at any offset, where access through a struct
    // pointer could be misaligned.
    std::memcpy(&section, bytes, sizeof(section));
    return CAreaFileCodec::ReadMusic(&section);
}

CAreaFileRestEncounter CAreaFileImage::RestEncounter() const {
    // Zeroed first, so a missing section yields an all-zero record.
    CAreaFileRestEncounter rest{};
    const uint8_t* bytes =
        m_header.m_restOffset != 0 ? Block(m_header.m_restOffset, sizeof(CAreaFileRestEncounter)) : nullptr;
    if (bytes != nullptr) std::memcpy(&rest, bytes, sizeof(rest));
    return rest;
}
