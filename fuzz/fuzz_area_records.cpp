// Reads arbitrary bytes as an area image and runs every record of every section through the
// field rules its object would apply, with the image's own vertex and item tables and embedded
// blocks; then reads the same bytes as bare door, region and container records over a vertex
// and item table made of the bytes themselves. Every range must stay inside its table or image,
// and the rules that promise a round trip must keep it. Last, the bytes become a spawn point,
// an ambient sound and a static living in an area for a few ticks (a spawn included) and are
// written back: the corrections made when read must hold in what is written. A door and a
// region made of the bytes are built, toggled, ticked and written back in their own block below,
// and the bytes become creatures in transit in the session's move lists.
#include "app/ckorvanquorin.h"
#include "area/careafilecodec.h"
#include "area/cgamearea.h"
#include "area/cgamecontainer.h"
#include "area/cgamedoor.h"
#include "area/cgamesound.h"
#include "area/cgamespawning.h"
#include "area/cgamestatic.h"
#include "area/cgametrigger.h"
#include "core/QuDimm.h"
#include "core/QuDimmPrivate.h"
#include "creature/citem.h"
#include "creature/objcreature.h"
#include "game/cmovelist.h"
#include "game/vangame.h"
#include "screens/vanscreenworld.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

volatile uint32_t g_sink;

void Use(const std::vector<CPoint>& points) {
    for (const CPoint& point : points)
        g_sink = g_sink + static_cast<uint32_t>(point.x * 3 + point.y);
}

void Door(CAreaFileDoorObject record, const CAreaPoint* vertices, uint32_t vertexCount) {
    CAreaFileCodec::CheckRange(record.m_openOutlineIndex, record.m_openOutlineCount, vertexCount);
    CAreaFileCodec::CheckRange(record.m_closedOutlineIndex, record.m_closedOutlineCount, vertexCount);
    CAreaFileCodec::CheckRange(record.m_openCellsIndex, record.m_openCellsCount, vertexCount);
    CAreaFileCodec::CheckRange(record.m_closedCellsIndex, record.m_closedCellsCount, vertexCount);
    Use(CAreaFileCodec::ReadOutline(vertices, vertexCount, record.m_openOutlineIndex, record.m_openOutlineCount));
    Use(CAreaFileCodec::ReadOutline(vertices, vertexCount, record.m_closedOutlineIndex, record.m_closedOutlineCount));
    Use(CAreaFileCodec::ReadCells(vertices, vertexCount, record.m_openCellsIndex, record.m_openCellsCount));
    Use(CAreaFileCodec::ReadCells(vertices, vertexCount, record.m_closedCellsIndex, record.m_closedCellsCount));
    const CPoint position = CAreaFileCodec::DoorPosition(record);
    g_sink = g_sink + static_cast<uint32_t>(position.x + position.y) +
             CAreaFileCodec::ReadDoorKeptValue(record.m_keptValue1);
    const CRect box = CAreaFileCodec::ReadBox(record.m_openBox);
    uint16_t back[4];
    CAreaFileCodec::WriteBox(box, back);
    if (std::memcmp(back, record.m_openBox, sizeof(back)) != 0) std::abort();
}

void Region(const CAreaFileTriggerObject& record, const CAreaPoint* vertices, uint32_t vertexCount) {
    Use(CAreaFileCodec::ReadOutline(vertices, vertexCount, record.m_outlineIndex, record.m_outlineCount));
    uint8_t list = 0;
    const CPoint position = CAreaFileCodec::RegionPosition(record, list);
    const CPoint kept = CAreaFileCodec::RegionActivationPoint(record);
    const CPoint written = CAreaFileCodec::RegionWrittenActivationPoint(record.m_type, record.m_flags, kept, position);
    g_sink = g_sink + static_cast<uint32_t>(written.x + list + CAreaFileCodec::RegionRadius(record.m_box)) +
             CAreaFileCodec::ReadRegionCursor(record.m_cursor);
}

void Container(CAreaFileContainer record, const CAreaPoint* vertices, uint32_t vertexCount,
               const CCreatureFileItem* items, uint32_t itemCount) {
    CAreaFileCodec::FixPileBox(record);
    const CPoint position = CAreaFileCodec::ContainerPosition(record);
    Use(CAreaFileCodec::ReadOutline(vertices, vertexCount, record.m_outlineIndex, record.m_outlineCount));
    if (CAreaFileCodec::RangeFits(record.m_firstItem, record.m_itemCount, itemCount)) {
        for (uint32_t i = 0; i < record.m_itemCount; ++i)
            g_sink = g_sink + items[record.m_firstItem + i].m_usageCount1;
    }
    g_sink = g_sink + static_cast<uint32_t>(position.x + position.y);
}

void Image(const uint8_t* data, size_t size) {
    CAreaFileImage image;
    if (!image.Parse(data, size)) return;
    const std::vector<CAreaPoint> vertices = image.Vertices();
    const std::vector<CCreatureFileItem> items = image.Items();
    const auto vertexCount = static_cast<uint32_t>(vertices.size());
    const auto itemCount = static_cast<uint32_t>(items.size());

    CAreaFileDoorObject door;
    for (uint32_t i = 0; image.Record(CAreaFileSection::DOORS, i, door); ++i)
        Door(door, vertices.data(), vertexCount);
    CAreaFileTriggerObject region;
    for (uint32_t i = 0; image.Record(CAreaFileSection::REGIONS, i, region); ++i)
        Region(region, vertices.data(), vertexCount);
    CAreaFileContainer container;
    for (uint32_t i = 0; image.Record(CAreaFileSection::CONTAINERS, i, container); ++i)
        Container(container, vertices.data(), vertexCount, items.data(), itemCount);
    CAreaFileTiledObject tiled;
    for (uint32_t i = 0; image.Record(CAreaFileSection::TILED_OBJECTS, i, tiled); ++i) {
        Use(CAreaFileCodec::ReadCells(vertices.data(), vertexCount, tiled.m_primaryCellsIndex,
                                      tiled.m_primaryCellsCount));
        Use(CAreaFileCodec::ReadCells(vertices.data(), vertexCount, tiled.m_secondaryCellsIndex,
                                      tiled.m_secondaryCellsCount));
    }
    CAreaFileCreature actor;
    for (uint32_t i = 0; image.Record(CAreaFileSection::ACTORS, i, actor); ++i) {
        const uint32_t schedule = actor.m_schedule & 0x00FFFFFF;
        if (CAreaFileCodec::WriteSchedule(CAreaFileCodec::ReadSchedule(actor.m_schedule)) != schedule) std::abort();
        if (CAreaFileCodec::ActorIsEmbedded(actor)) {
            const uint8_t* block = image.Block(actor.m_creatureDataOffset, actor.m_creatureDataSize);
            if (block != nullptr) g_sink = g_sink + block[actor.m_creatureDataSize - 1];
        }
        g_sink = g_sink + CAreaFileCodec::ActorIsPresent(actor, actor.m_timesTalkedTo) +
                 CAreaFileCodec::WrittenRemovalTime(CAreaFileCodec::RemovalTick(actor.m_removalTime));
        const CPoint clamped = CAreaFileCodec::ClampWrittenPosition(CPoint(actor.m_posX, actor.m_posY),
                                                                    CSize(actor.m_destX, actor.m_destY));
        CAreaFileCodec::WriteActorResRef(CResRef(actor.m_creatureResRef), actor.m_resRefFirstChar, actor);
        g_sink = g_sink + static_cast<uint32_t>(clamped.x) + actor.m_resRefFirstChar;
    }
    CAreaFileProjectileObject trap;
    for (uint32_t i = 0; image.Record(CAreaFileSection::TRAPS, i, trap); ++i) {
        const uint8_t* block = image.Block(trap.m_effectsOffset, trap.m_effectsSize);
        if (block != nullptr) g_sink = g_sink + block[trap.m_effectsSize - 1];
    }
    CAreaFileStaticObject animation;
    for (uint32_t i = 0; image.Record(CAreaFileSection::STATICS, i, animation); ++i) {
        const CPoint position = CAreaFileCodec::StaticPosition(animation);
        if (CAreaFileCodec::StaticWrittenY(position.y, animation.m_height) != animation.m_posY) std::abort();
        g_sink = g_sink + CAreaFileCodec::StaticListType(animation.m_flags) +
                 CAreaFileCodec::ReadPlayChance(animation.m_playChance);
    }
    CAreaFileSoundObject sound;
    for (uint32_t i = 0; image.Record(CAreaFileSection::AMBIENTS, i, sound); ++i) {
        const uint32_t variation = CAreaFileCodec::ReadIntervalVariation(sound.m_interval, sound.m_intervalVariation);
        if (variation > sound.m_interval / 2) std::abort();
        g_sink = g_sink + CAreaFileCodec::ReadSoundSchedule(sound.m_schedule) +
                 CAreaFileCodec::ReadVolume(sound.m_volume) +
                 CAreaFileCodec::ReadSoundFlags(sound.m_flags, sound.m_soundCount);
    }
    CAreaFileRandomMonsterSpawningPoint spawn;
    for (uint32_t i = 0; image.Record(CAreaFileSection::SPAWN_POINTS, i, spawn); ++i)
        g_sink = g_sink + CAreaFileCodec::ReadProbability(spawn.m_probabilityDay);
    const CAreaFileMusic music = image.Music();
    if (music.m_dayAmbientVolume > 100 || music.m_nightAmbientVolume > 100) std::abort();
    g_sink = g_sink + image.RestEncounter().m_enabled + CAreaFileCodec::ReadWaterAlpha(image.Header().m_waterAlpha);
    if (image.Count(CAreaFileSection::EXPLORED) != 0)
        g_sink = g_sink + *image.Block(image.Header().m_exploredOffset, image.Count(CAreaFileSection::EXPLORED));

    // The image written back from what was read has the written layout's size.
    CAreaFileLayout layout;
    layout.m_exploredSize = image.Count(CAreaFileSection::EXPLORED);
    layout.m_actors = image.Count(CAreaFileSection::ACTORS);
    layout.m_vertices = vertexCount;
    layout.m_items = itemCount;
    layout.m_doors = image.Count(CAreaFileSection::DOORS);
    layout.Compute();
    if (layout.m_size < CAreaFileCodec::FIRST_FREE_OFFSET || !layout.Fits()) std::abort();
}

// The bytes as bare records over tables made of the same bytes.
template <class T> bool Bare(const uint8_t* data, size_t size, T& record) {
    if (size < sizeof(T)) return false;
    std::memcpy(&record, data, sizeof(T));
    return true;
}

// ---- Containers: the bytes as a container record over vertex and item tables made of the same
// bytes become a real container, which is opened, updated, aged past a day and written back.
void LiveContainer(CGameArea* area, const uint8_t* data, size_t size) {
    CAreaFileContainer record;
    if (!Bare(data, size, record)) return;
    std::vector<CAreaPoint> vertices(size / sizeof(CAreaPoint));
    std::memcpy(vertices.data(), data, vertices.size() * sizeof(CAreaPoint));
    std::vector<CCreatureFileItem> items(size / sizeof(CCreatureFileItem));
    std::memcpy(items.data(), data, items.size() * sizeof(CCreatureFileItem));
    const auto vertexCount = static_cast<uint16_t>(std::min<size_t>(vertices.size(), UINT16_MAX));
    auto* container = new CGameContainer(area, &record, vertices.data(), vertexCount, items.data(),
                                         static_cast<uint32_t>(items.size()));
    if (container->m_id == -1) {
        delete container;
        return;
    }
    // Ranges outside their tables give nothing (and no table exists for "T2" names here).
    if (container->GetNPoly() > static_cast<int16_t>(vertexCount)) std::abort();
    const bool itemsFit = CAreaFileCodec::RangeFits(record.m_firstItem, record.m_itemCount, items.size());
    if (!itemsFit && container->GetItemCount() != 0) std::abort();
    container->OpenContainer(CAIObjectType());
    g_sink = g_sink + static_cast<uint32_t>(container->IsOver(container->m_pos));
    uint8_t* form = nullptr;
    uint32_t formSize = 0;
    container->MarshalMessage(&form, &formSize);
    if (formSize < CGameContainer::MESSAGE_FIXED_SIZE) std::abort();
    g_sink = g_sink + form[formSize - 1];
    delete[] form;
    SAreaFileWrapper written;
    container->Marshal(&written);
    if (written.m_outline.size() != static_cast<size_t>(container->GetNPoly())) std::abort();
    if (written.m_record.m_itemCount != static_cast<uint32_t>(container->GetNumTrueItems())) std::abort();
    for (int16_t slot = 0; slot < container->GetItemCount(); ++slot) {
        const CItem* item = container->GetItem(slot);
        if (item != nullptr) g_sink = g_sink + item->GetWear();
    }
    g_sink = g_sink + static_cast<uint32_t>(container->CompressTime(CGameContainer::PILE_LIFETIME + 1));
    if (container->DoAIUpdate(1, container->m_id)) container->AIUpdate(); // may end the container
}

// The bytes as the records of area objects that live through a few ticks of an area.
void Live(const uint8_t* data, size_t size) {
    CAreaFileRandomMonsterSpawningPoint spawnRecord;
    CAreaFileSoundObject soundRecord;
    CAreaFileStaticObject staticRecord;
    if (!Bare(data, size, spawnRecord)) return;
    Bare(data, size, soundRecord);
    Bare(data, size, staticRecord);
    dimmResetForTests();
    {
        auto app = std::make_unique<CKorvanQuorin>();
        app->m_pObjectGame = new CVanGame();
        app->m_pEngineWorld = new CScreenWorld();
        CVanGame* game = app->m_pObjectGame;
        game->m_worldTimer.m_active = 1;
        auto* area = new CGameArea(0);
        area->m_bAreaLoaded = 1;
        game->m_gameAreas[0] = area;

        auto* point = new CGameSpawning(area, &spawnRecord);
        auto* sound = size >= sizeof(soundRecord) ? new CGameSound(area, &soundRecord) : nullptr;
        auto* animation = size >= sizeof(staticRecord) ? new CGameStatic(area, &staticRecord) : nullptr;
        for (uint32_t tick = 0; tick < 4; ++tick) {
            game->m_worldTimer.m_gameTime = spawnRecord.m_countdown + tick * 4500;
            point->DoAIUpdate(1, point->m_id);
            if (sound != nullptr) sound->DoAIUpdate(1, sound->m_id);
            if (animation != nullptr && animation->DoAIUpdate(1, animation->m_id)) animation->AIUpdate();
        }
        LiveContainer(area, data, size);
        point->Spawn(point->m_pos, 1 + data[0]);
        const CAreaFileRandomMonsterSpawningPoint spawnWritten = point->Marshal();
        if (spawnWritten.m_probabilityDay == 0 || spawnWritten.m_probabilityNight == 0) std::abort();
        g_sink = g_sink + spawnWritten.m_countdown + spawnWritten.m_checkPeriod + point->m_weightSum;
        if (sound != nullptr) {
            const CAreaFileSoundObject soundWritten = sound->Marshal();
            if (soundWritten.m_volume > 100) std::abort();
            const bool loop = (soundWritten.m_flags & CAreaFileSoundObject::FLAG_LOOP) != 0;
            if (loop && soundWritten.m_soundCount != 1) std::abort();
            if (!loop && soundWritten.m_intervalVariation > soundWritten.m_interval / 2) std::abort();
            g_sink = g_sink + sound->m_nLastIndex + sound->m_nPeriodTime;
        }
        if (animation != nullptr) {
            if (animation->Marshal().m_posY != staticRecord.m_posY) std::abort();
            g_sink = g_sink + static_cast<uint32_t>(animation->m_bShown + animation->m_vidCell.m_currentFrame);
        }
        // The session ends the area with its objects and the creatures the point made.
    }
    dimmResetForTests();
}

// -- Doors and regions -----------------------------------------------------------------------
// The bytes as a door and a region record over a vertex table made of the same bytes, built
// into real objects of an area with a search map: the door toggles both ways (forced and not)
// and takes a status, the region runs its trap check, and both are written back. What is
// written must hold exactly the lists the objects kept, and no list may come from outside the
// table.
void LiveDoorAndRegion(const uint8_t* data, size_t size) {
    CAreaFileDoorObject doorRecord;
    CAreaFileTriggerObject regionRecord;
    if (!Bare(data, size, doorRecord) || !Bare(data, size, regionRecord)) return;
    std::vector<CAreaPoint> vertices(std::min<size_t>(size / sizeof(CAreaPoint), 0xFFFF));
    if (!vertices.empty()) std::memcpy(vertices.data(), data, vertices.size() * sizeof(CAreaPoint));
    const auto vertexCount = static_cast<uint16_t>(vertices.size());
    dimmResetForTests();
    {
        auto app = std::make_unique<CKorvanQuorin>();
        app->m_pObjectGame = new CVanGame();
        app->m_pEngineWorld = new CScreenWorld();
        CVanGame* game = app->m_pObjectGame;
        game->m_worldTimer.m_active = 1;
        auto* area = new CGameArea(0);
        area->m_bAreaLoaded = 1;
        game->m_gameAreas[0] = area;
        std::vector<uint8_t> terrain(64 * 64, 1);
        area->m_searchBitmap.SetPixels(area, terrain.data(), 64, 64, 4);

        auto* region = new CGameTrigger(area, &regionRecord, vertices.data(), vertexCount);
        auto* door = new CGameDoor(area, &doorRecord, vertices.data(), vertexCount);
        area->SortLists();
        if (door->m_openPolygon.size() > vertexCount || door->m_closedSearchSquares.size() > vertexCount ||
            region->m_polygon.size() > vertexCount)
            std::abort();
        door->ToggleDoor(CAIObjectType::NOONE, 1);
        door->ToggleDoor(CAIObjectType::NOONE, 0);
        door->OnDoorStatusUpdate(data[0] & 1, doorRecord.m_flags, 1, 0);
        door->AIUpdate();
        if (door->m_useRoll > 99) std::abort();
        g_sink = g_sink + region->DoAIUpdate(1, region->m_id) + static_cast<uint32_t>(door->GetMoveDest(door->m_pos).x);

        SAreaFileDoorWrapper doorWritten;
        door->Marshal(&doorWritten);
        if (doorWritten.m_openOutline.size() != door->m_openPolygon.size() ||
            doorWritten.m_record.m_closedCellsCount != door->m_closedSearchSquares.size())
            std::abort();
        STriggerObjectWrapper regionWritten;
        region->Marshal(&regionWritten);
        if (regionWritten.m_outline.size() != region->m_polygon.size() || regionWritten.m_record.m_cursor == 30)
            std::abort();
        g_sink = g_sink + doorWritten.m_record.m_flags + regionWritten.m_record.m_flags;
        // The session ends the area with its objects.
    }
    dimmResetForTests();
}

// -- Creatures in transit --------------------------------------------------------------------
// The bytes as entries of the session's two move lists (24 bytes each: a creature chosen among
// two real ones, one that is gone and any id, an area name, a destination, a delay), for
// creatures on their way to the loaded area or another: the lists tick, the area takes its
// arrivals, and the area is written with the creatures on their way and the marks taken away.
// No entry may outlive its creature's arrival, and every creature must be left unmarked.
void LiveMoveLists(const uint8_t* data, size_t size) {
    constexpr size_t ENTRY = 24;
    if (size < ENTRY) return;
    dimmResetForTests();
    {
        auto app = std::make_unique<CKorvanQuorin>();
        app->m_pObjectGame = new CVanGame();
        app->m_pEngineWorld = new CScreenWorld();
        CVanGame* game = app->m_pObjectGame;
        auto* area = new CGameArea(0);
        area->m_resRef = "AR0100";
        area->m_bAreaLoaded = 1;
        game->m_gameAreas[0] = area;
        std::vector<uint8_t> terrain(64 * 64, 1);
        area->m_searchBitmap.SetPixels(area, terrain.data(), 64, 64, 4);
        int32_t ids[3] = {-1, -1, -1};
        std::vector<CGameSprite*> travellers;
        for (int i = 0; i < 3; ++i) {
            auto* creature = new CGameSprite();
            if (creature->m_id == -1) CGameObjectArray::Add(&creature->m_id, creature, 0);
            ids[i] = creature->m_id;
            travellers.push_back(creature);
        }
        // The third is gone before its entry is read.
        CGameObjectArray::Delete(ids[2]);
        delete travellers[2];
        travellers.pop_back();
        for (size_t at = 0; at + ENTRY <= size && at < 32 * ENTRY; at += ENTRY) {
            const uint8_t* e = data + at;
            auto* entry = new CMoveListEntry();
            const uint8_t pick = e[0] % 4;
            std::memcpy(&entry->m_id, e + 1, sizeof(int32_t));
            if (pick < 3) entry->m_id = ids[pick];
            char name[9] = {};
            std::memcpy(name, e + 5, 8);
            entry->m_area = (e[0] & 0x10) != 0 ? CResRef("AR0100") : CResRef(name);
            entry->m_dest = CPoint(static_cast<int16_t>(e[13] | e[14] << 8), static_cast<int16_t>(e[15] | e[16] << 8));
            entry->m_facing = e[17];
            entry->m_delay = static_cast<int8_t>(e[18]);
            if ((e[0] & 0x20) != 0) {
                game->m_moveListDelayed.AddTail(entry);
            } else {
                game->m_moveList.AddTail(entry);
            }
        }
        for (int tick = 0; tick < 4; ++tick)
            game->m_moveListDelayed.AIUpdate(game->m_moveList);
        game->m_moveList.CheckLoad(area);
        game->m_moveList.Marshal(area);
        game->m_moveList.PostMarshal();
        for (CGameSprite* creature : travellers) {
            if ((creature->m_baseStats.m_flags & CGameSprite::FLAG_IN_TRANSIT) != 0) std::abort();
            g_sink = g_sink + static_cast<uint32_t>(creature->m_pos.x);
        }
        for (POSITION pos = game->m_moveList.GetHeadPosition(); pos != nullptr;) {
            const CMoveListEntry* entry = game->m_moveList.GetNext(pos);
            if (entry->m_area == area->m_resRef && CGameSprite::FindByHandle(entry->m_id) != nullptr) std::abort();
            g_sink = g_sink + static_cast<uint32_t>(entry->m_delay);
        }
        // The session ends the area, the lists and the creatures.
    }
    dimmResetForTests();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Image(data, size);
    Live(data, size);
    LiveDoorAndRegion(data, size);
    LiveMoveLists(data, size);

    std::vector<CAreaPoint> vertices(size / sizeof(CAreaPoint));
    if (!vertices.empty()) std::memcpy(vertices.data(), data, vertices.size() * sizeof(CAreaPoint));
    std::vector<CCreatureFileItem> items(size / sizeof(CCreatureFileItem));
    if (!items.empty()) std::memcpy(items.data(), data, items.size() * sizeof(CCreatureFileItem));
    const auto vertexCount = static_cast<uint32_t>(vertices.size());
    CAreaFileDoorObject door;
    if (Bare(data, size, door)) Door(door, vertices.data(), vertexCount);
    CAreaFileTriggerObject region;
    if (Bare(data, size, region)) Region(region, vertices.data(), vertexCount);
    CAreaFileContainer container;
    if (Bare(data, size, container))
        Container(container, vertices.data(), vertexCount, items.data(), static_cast<uint32_t>(items.size()));
    return 0;
}
