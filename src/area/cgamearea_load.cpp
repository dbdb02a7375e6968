// Loading an area: an area image (a fresh area file or one this area wrote before) becomes a
// filled area with its layout, bitmaps, objects, variables and entrances. Every part of the image
// is read through the bounded image view, so a damaged file loads what lies inside it.
#include <SDL.h>

#include <cmath>
#include <cstring>
#include <new>
#include <vector>

#include "app/ckorvanquorin.h"
#include "area/careafilecodec.h"
#include "area/cgamearea.h"
#include "area/cgamecontainer.h"
#include "area/cgamedoor.h"
#include "area/cgamesound.h"
#include "area/cgamespawning.h"
#include "area/cgamestatic.h"
#include "area/cgametiledobject.h"
#include "area/cgametrigger.h"
#include "audio/QuSoundMixer.h"
#include "core/ByteReader.h"
#include "core/QuDimm.h"
#include "core/QuUtil.h"
#include "creature/ccreaturefile.h"
#include "creature/cobjectmarker.h"
#include "creature/objcreature.h"
#include "fx/cprojectile.h"
#include "fx/cprojectile_area.h"
#include "game/vangame.h"
#include "object/cgameaigame.h"
#include "object/cgameobjectarray.h"
#include "screens/vanscreenworld.h"
#include "script/caiscript.h"
#include "video/QuVideo.h"
#include "video/draw.h"

namespace {

// Runs between records so that music keeps being fed while the loader holds the thread. Without an
// application object or a mixer it does nothing.
void PumpMusic() {
    if (g_pKorvanQuorin == nullptr) return;
    if (CSoundMixer* mixer = g_pKorvanQuorin->GetSoundMixer()) mixer->UpdateMusic();
}

// The first 32 characters of an entrance name, compared without regard to case.
bool SameEntrance(const char (&field)[32], const CString& name) {
    // Both sides are held to the field's width: a wanted name of 40 characters is cut to 32 first,
    // as the stored field could never equal the longer text.
    const CString stored = CAreaFileCodec::ReadName(field);
    const CString wanted = name.GetLength() > 32 ? name.Left(32) : name;
    return stored.CompareNoCase(wanted) == 0;
}

// An object a constructor could not enter in the object table never joined the area: the loader
// ends it and skips its record.
template <class T> T* Entered(T* object) {
    // An id of -1 marks an object the table had no place for. Callers must test the returned
    // pointer before using it, since the object is already deleted when it is null.
    if (object->m_id != -1) return object;
    delete object;
    return nullptr;
}

constexpr const char* ACHIEVEMENT_SCRIPT = "ACHIEVEM";
// Weight of the actor section on the progress bar: it counts for eight steps where most other
// sections count for one.
constexpr int ACTOR_STEPS = 8;

} // namespace

// Demand is called on each request, so the pointer is null both when there is no resource and when
// its data cannot be had.
uint8_t* CAreaFile::GetData() { return m_pRes != nullptr ? static_cast<uint8_t*>(m_pRes->Demand()) : nullptr; }

// Asks for the data first, so the size is read only once the resource has been demanded, and
// missing data reports 0 bytes.
int CAreaFile::GetDataSize() { return GetData() != nullptr ? static_cast<int>(m_pRes->m_nSize) : 0; }

// Game ticks between an image's save time, kept in seconds, and the current clock, kept in ticks.
// A save time of 0 means the area was never saved and skips nothing. The sums run in 64 bits
// because seconds times the scale can exceed 32 bits. The count includes the current tick: when
// the clock stands exactly on the saved second the result is 1, and one tick later it is 2.
uint32_t CGameArea::ElapsedTicks(uint32_t savedSeconds, uint32_t now) {
    if (savedSeconds == 0) return 0;
    const uint64_t saved = static_cast<uint64_t>(savedSeconds) * CTimerWorld::TIMESCALE_MSEC_PER_SEC;
    // An image from the future (a saved game older than the area it holds) skips no time.
    if (saved > static_cast<uint64_t>(now) + 1) return 0;
    return static_cast<uint32_t>(static_cast<uint64_t>(now) + 1 - saved);
}

// Decides which tile layout a load picks. Both limits move by the same shift, the part of the
// dawn-to-day span given by the intensity in 256ths, so an intensity of 128 would move them by
// half that span. The first limit is exclusive for night and the second inclusive: t equal to dawn
// plus shift is day, t equal to dusk plus shift is night.
bool CGameArea::IsNightLayoutTime(uint32_t worldTime) {
    const uint32_t t = worldTime % CTimerWorld::TIMESCALE_MSEC_PER_DAY;
    const uint32_t shift =
        ((CTimerWorld::TIME_DAY - CTimerWorld::TIME_DAWN) * CVantorix::TRUE_DAWNDUSK_INTENTSITY) >> 8;
    return t < CTimerWorld::TIME_DAWN + shift || t >= CTimerWorld::TIME_DUSK + shift;
}

// Searches the entrances of the loaded area in list order, so the first of two equal names wins.
// On 0 the point and orientation keep whatever the caller put in them.
int CGameArea::GetEntryPoint(const CString& name, CPoint& point, int16_t& orientation) const {
    POSITION pos = m_entryPoints.GetHeadPosition();
    while (pos != nullptr) {
        const CAreaFileCharacterEntryPoint* entrance = m_entryPoints.GetNext(pos);
        if (!SameEntrance(entrance->m_name, name)) continue;
        point = CPoint(entrance->m_posX, entrance->m_posY);
        // The record's orientation field is wider than the game's, and only its low 16 bits are
        // kept.
        orientation = static_cast<int16_t>(entrance->m_orientation & 0xFFFF);
        return 1;
    }
    return 0;
}

// The same search as GetEntryPoint, made on raw image bytes and touching no member, so it can
// answer for an area that has not been loaded. Its result rules are the same: the first match
// wins, and 0 leaves the outputs alone.
int CGameArea::GetEntryPointFromImage(const uint8_t* data, size_t size, const CString& name, CPoint& point,
                                      int16_t& orientation) {
    CAreaFileImage image;
    if (data == nullptr || !image.Parse(data, size)) return 0;
    const uint32_t count = image.Count(CAreaFileSection::ENTRANCES);
    for (uint32_t i = 0; i < count; ++i) {
        CAreaFileCharacterEntryPoint entrance;
        // A record that cannot be read ends the search, and the name counts as not found.
        if (!image.Record(CAreaFileSection::ENTRANCES, i, entrance)) break;
        if (!SameEntrance(entrance.m_name, name)) continue;
        point = CPoint(entrance.m_posX, entrance.m_posY);
        orientation = static_cast<int16_t>(entrance.m_orientation & 0xFFFF);
        return 1;
    }
    return 0;
}

// Opens the area's file just for this lookup. The file object owns the bytes and goes away on
// return, which is fine because the point and orientation are copied out as plain values.
int CGameArea::GetEntryPointFromFile(const CResRef& area, const CString& name, CPoint& point, int16_t& orientation) {
    CAreaFile file(area);
    const uint8_t* data = file.GetData();
    if (data == nullptr) return 0;
    return GetEntryPointFromImage(data, static_cast<size_t>(file.GetDataSize()), name, point, orientation);
}

// Fills the area from an image and returns 1, or 0 when a part it cannot do without is missing.
// The order matters: search map before doors, tile layout before the light scale, vertices before
// the objects that use them. m_bAreaLoaded is set only after the last early return, so a failed
// load never marks the area as loaded. The data must be writable, because ClampDoorCells stores
// corrected cells in it.
int CGameArea::Unmarshal(uint8_t* data, int size, uint8_t progress) {
    const uint32_t step = ProgressStep(false);
    // The bar moves only when the caller passed 1 for progress; the music is pumped either way.
    const auto advance = [&](uint32_t amount) {
        if (progress == 1) ProgressBarCallback(amount, 0);
        PumpMusic();
    };
    // Each object kind advances one step spread over its records, or at once without any.
    const auto share = [&](uint32_t count) { return count != 0 ? step / count : 0; };
    if (progress == 1) ProgressBarCallback(0, 1);
    // Objects of an earlier load are cleared only if that load was completed.
    if (m_bAreaLoaded) ClearMarshal();
    // A reload starts from an empty area: no variables, names or script object of the last load.
    m_variables.ClearAll();
    m_namedCreatures.ClearAll();
    m_cGameAreaNotes.m_lNotes.clear();
    m_areaAIId = -1;
    CVanGame* game = Game();
    m_pGame = game;
    advance(step);

    CAreaFileImage image;
    if (data == nullptr || size <= 0 || !image.Parse(data, static_cast<size_t>(size))) {
        SDL_Log("Area %s not loaded: the image holds no area header",
                static_cast<const char*>(quTextForLog(m_resRef.GetResRefStr())));
        return 0;
    }
    m_header = image.Header();
    // Without a game the clock reads 0, which makes the skipped time 0 for an image saved at any
    // later second.
    const uint32_t now = game != nullptr ? game->m_worldTimer.m_gameTime : 0;
    const uint32_t elapsed = ElapsedTicks(m_header.m_lastSaveTime, now);
    // The maps take their names from the layout the header names, not from the area itself: a
    // layout named AB leads to ABLM, ABLN, ABHT and ABSR. Two areas that share a layout share
    // these maps.
    const CResRef base(m_header.m_areaWED);
    const CString baseName = base.GetResRefStr();

    m_bmLum.SetResRef(CResRef(baseName + "LM"));
    CSize lightSize;
    // Asking for the size also proves that the light map exists. The size is kept until the end of
    // the load, where the tint scale is worked out from it.
    if (!m_bmLum.GetImageDimensions(lightSize)) {
        SDL_Log("Area %s not loaded: no light map %sLM",
                static_cast<const char*>(quTextForLog(m_resRef.GetResRefStr())),
                static_cast<const char*>(quTextForLog(baseName)));
        return 0;
    }
    advance(step);
    if ((m_header.m_areaType & CAreaFileHeader::TYPE_EXTENDED_NIGHT) != 0) {
        // A reload may still hold the night map of the previous load, so that one is released
        // before the pointer is replaced. The new map is not checked here: GetTintColor falls back
        // to the day light when it cannot be read.
        delete m_pbmLumNight;
        m_pbmLumNight = new CVidBitmap(CResRef(baseName + "LN"));
    }
    // A missing height map does not stop the load, since GetHeightOffset then answers 0 for every
    // point.
    m_bmHeight.SetResRef(CResRef(baseName + "HT"));
    // Walking, sight and placement all read the search map: an area without a usable one
    // cannot be played.
    if (!m_searchBitmap.Init(this, baseName + "SR")) {
        SDL_Log("Area %s not loaded: no usable search map %sSR",
                static_cast<const char*>(quTextForLog(m_resRef.GetResRefStr())),
                static_cast<const char*>(quTextForLog(baseName)));
        return 0;
    }
    // Set before the objects are built; the weather step at the end compares against this same
    // pointer.
    if (IsMasterAreaName(m_resRef) && game != nullptr) game->m_pGameAreaMaster = this;
    advance(step);

    // Widened before multiplying so that the product is not formed in 32-bit signed arithmetic.
    const size_t cells = static_cast<size_t>(m_searchBitmap.m_size.cx) * static_cast<size_t>(m_searchBitmap.m_size.cy);
    delete[] m_pDynamicHeight;
    // The trailing parentheses zero the layer, so no creature has raised any cell yet.
    // DynamicHeightAt halves the cell index, so its offsets stay inside this size: a map of 10 by
    // 6 cells gets 60 bytes, and the last cell uses offset 59 / 2 = 29.
    m_pDynamicHeight = new (std::nothrow) uint8_t[cells > 0 ? cells : 1]();
    if (m_pDynamicHeight == nullptr) {
        SDL_Log("Area %s not loaded: no memory for its height layer",
                static_cast<const char*>(quTextForLog(m_resRef.GetResRefStr())));
        return 0;
    }

    const bool night = (m_header.m_areaType & CAreaFileHeader::TYPE_EXTENDED_NIGHT) != 0 && IsNightLayoutTime(now);
    const CResRef layoutName(night ? baseName + CVantorix::NIGHT_RESREF_SUFFIX : baseName);
    CRes* layout = dimmGetResObject(layoutName, RESOURCE_TYPE_WED, false);
    // The cast gives null for a missing resource as well as for one of another type, so the single
    // test below covers both.
    auto* wed = dynamic_cast<CResWED*>(layout);
    if (wed == nullptr || wed->Demand() == nullptr) {
        SDL_Log("Area %s not loaded: no tile layout %s",
                static_cast<const char*>(quTextForLog(m_resRef.GetResRefStr())),
                static_cast<const char*>(quTextForLog(layoutName.GetResRefStr())));
        return 0;
    }
    // LightMapScale reads the layout through this member at the end of the load.
    m_pResWED = wed;
    if (CVanGame* game = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pObjectGame : nullptr) {
        // The tile pool belongs to the game and outlives a single area, so its surfaces are
        // attached only while it has no slots.
        if (game->m_cVRamPool.GetSlotCount() == 0) game->m_cVRamPool.AttachSurfaces(DrawGetNumTiles());
        m_cVantorix.AttachVRamPool(&game->m_cVRamPool);
    }
    // The mode follows the layout chosen above, so the night layout is never attached in day mode.
    m_cVantorix.AttachWED(wed, m_header.m_areaType, night ? CVantorix::MODE_NIGHT : CVantorix::MODE_DAY);
    m_cVantorix.InitViewPort(CRect(0, 0, CVidMode::SCREENWIDTH, CVidMode::SCREENHEIGHT));
    m_cVantorix.SetViewPosition(0, 0, 1);
    m_ptOldViewPos = CPoint(0, 0);
    advance(step);

    m_visibility.Init(this);
    // The saved map of explored ground goes over the state Init has just made. With a size of 0,
    // or a block that does not lie in the image, that fresh state stays.
    if (m_header.m_exploredSize != 0) {
        const uint8_t* explored = image.Block(m_header.m_exploredOffset, m_header.m_exploredSize);
        if (explored != nullptr) m_visibility.Unmarshal(explored, m_header.m_exploredSize);
    }
    m_music = image.Music();
    m_songDelay = SONG_DELAY_COUNTER;
    const uint32_t t = now % CTimerWorld::TIMESCALE_MSEC_PER_DAY;
    // Song 1 is picked for night and 0 for day, by the plain dawn and dusk times.
    // IsNightLayoutTime adds a shift to the same limits, so song and layout need not change at the
    // same moment.
    m_nCurrentSong = t < CTimerWorld::TIME_DAWN || t >= CTimerWorld::TIME_DUSK ? 1 : 0;
    m_restEncounter = image.RestEncounter();
    m_extraResRef1 = CResRef(m_header.m_extraResRef1);
    m_extraResRef2 = CResRef(m_header.m_extraResRef2);
    m_waterAlpha = CAreaFileCodec::ReadWaterAlpha(m_header.m_waterAlpha);

    // One marker goes into the back list and one into the flight list, both at (-1, -1), outside
    // the area. The members are set only when both have an id.
    auto* back = new CObjectMarker(0);
    back->AddToArea(this, CPoint(-1, -1), 0, CGameObject::LIST_BACK);
    auto* flight = new CObjectMarker(1);
    flight->AddToArea(this, CPoint(-1, -1), 0, CGameObject::LIST_FLIGHT);
    if (back->m_id == -1 || flight->m_id == -1) {
        if (back->m_id == -1) delete back;
        if (flight->m_id == -1) delete flight;
        SDL_Log("Area %s not loaded: the object table is full",
                static_cast<const char*>(quTextForLog(m_resRef.GetResRefStr())));
        return 0;
    }
    m_pObjectMarkerBack = back;
    m_pObjectMarkerFlight = flight;
    advance(step);

    // Emptied first so that entries of a previous load do not mix with the new ones. Like the
    // maps, the spawn file goes by the layout's name.
    m_iniSpawn.ClearINI();
    m_iniSpawn.m_sName = baseName;
    m_iniSpawn.Load(baseName);
    BuildSpawnFile();

    // Actors.
    const uint32_t actors = image.Count(CAreaFileSection::ACTORS);
    for (uint32_t i = 0; i < actors; ++i) {
        CAreaFileCreature record;
        image.Record(CAreaFileSection::ACTORS, i, record);
        // Multiplied before dividing to keep small shares alive: with a step of 100 and 300 actors
        // this gives 800 / 300 = 2 each, while 100 / 300 alone would be 0. It comes before the
        // presence test so that absent actors move the bar too.
        advance(ACTOR_STEPS * step / actors);
        if (!CAreaFileCodec::ActorIsPresent(record, now)) continue;
        const uint8_t* bytes = nullptr;
        uint32_t length = 0;
        // Declared outside the branch because the creature bytes may belong to it; they must last
        // until the constructor below has read them.
        CCreatureFile file;
        // An embedded actor carries its creature data inside the area image, as an area written
        // back does; any other names a creature resource. If either source fails, the constructor
        // gets a null pointer and length 0.
        if (CAreaFileCodec::ActorIsEmbedded(record)) {
            bytes = image.Block(record.m_creatureDataOffset, record.m_creatureDataSize);
            length = bytes != nullptr ? record.m_creatureDataSize : 0;
        } else {
            file.SetResRef(CResRef(record.m_creatureResRef));
            bytes = static_cast<const uint8_t*>(file.GetData());
            length = bytes != nullptr ? file.GetDataSize() : 0;
        }
        auto* creature = new CGameSprite(
            bytes, static_cast<int>(length), record.m_keptValue, CAreaFileCodec::RemovalTick(record.m_removalTime),
            record.m_moveRestriction, record.m_moveRestrictionObject, CAreaFileCodec::ReadSchedule(record.m_schedule),
            CPoint(record.m_destX, record.m_destY), record.m_orientation, 1);
        creature = Entered(creature);
        if (creature == nullptr) continue;
        creature->SetResRef(CResRef(record.m_creatureResRef));
        // A creature being placed in an area has arrived, so a transit flag saved with it no
        // longer holds.
        creature->m_baseStats.m_flags &= ~CGameSprite::FLAG_IN_TRANSIT;
        // A corpse lies among the back objects when its animation can lie down; one that cannot
        // stays in its animation's list.
        uint8_t list =
            creature->m_animation != nullptr ? creature->m_animation->GetListType() : CGameObject::LIST_FRONT;
        if (creature->IsDead() && creature->m_animation != nullptr && creature->m_animation->CanLieDown())
            list = CGameObject::LIST_BACK;
        creature->AddToArea(this, CPoint(record.m_posX, record.m_posY), 0, list);
        creature->LoadAreaInformation(&record);
        // Allegiances up to the control cutoff join the allies, the familiar excepted though its
        // value may fall in that range.
        const uint8_t allegiance = creature->GetAIType()->m_enemyAlly;
        if (game != nullptr && allegiance <= CAIObjectType::EA_CONTROLCUTOFF &&
            allegiance != CAIObjectType::EA_FAMILIAR)
            game->AddCharacterToAllies(creature->m_id);
        // The creature is touched again only when CompressTime returns true; otherwise it gets no
        // name entry and no active AI. Keep any new use of the pointer inside this branch.
        if (creature->CompressTime(elapsed)) {
            AddNamedObject(creature->GetAIType()->m_name, creature->m_id);
            creature->RestoreActiveAI();
        }
        PumpMusic();
    }
    // Takes the whole actor share at once, so the bar stands at about the same place with or
    // without actors.
    if (actors == 0) advance(ACTOR_STEPS * step);
    if (game != nullptr) m_nCreatureNodeCount = game->m_ruleTables.GetAreaCreatureNodeCount(m_resRef.GetResRefStr());

    const uint32_t variables = image.Count(CAreaFileSection::VARIABLES);
    for (uint32_t i = 0; i < variables; ++i) {
        CAreaVariable record;
        image.Record(CAreaFileSection::VARIABLES, i, record);
        CVariable variable = FromAreaVariable(record);
        m_variables.AddKey(variable);
    }
    advance(step);
    const uint32_t entrances = image.Count(CAreaFileSection::ENTRANCES);
    for (uint32_t i = 0; i < entrances; ++i) {
        // The list stores the pointer, and GetEntryPoint reads the record later, so each entrance
        // needs its own heap object.
        auto* entrance = new CAreaFileCharacterEntryPoint;
        image.Record(CAreaFileSection::ENTRANCES, i, *entrance);
        m_entryPoints.AddTail(entrance);
    }
    // A modder's area (or menu) that hides an arriving party under the interface says so.
    LogEntrancesUnderInterface();
    // The player's map notes; their texts are kept by the string override table.
    const uint32_t notes = image.Count(CAreaFileSection::NOTES);
    for (uint32_t i = 0; i < notes; ++i) {
        CAreaUserNote note{};
        image.Record(CAreaFileSection::NOTES, i, note);
        m_cGameAreaNotes.AddANote(note);
    }
    advance(step);

    // The shared tables, copied out of the image; the vertex count is 16 bits in the header.
    std::vector<CAreaPoint> vertices = image.Vertices();
    const std::vector<CCreatureFileItem> items = image.Items();
    // Doors, regions, tiled objects and containers all get a pointer into this vector.
    // ClampDoorCells may change its points, but nothing may resize it while these sections load.
    const auto vertexCount = static_cast<uint16_t>(vertices.size());

    const uint32_t doors = image.Count(CAreaFileSection::DOORS);
    for (uint32_t i = 0; i < doors; ++i) {
        CAreaFileDoorObject record;
        image.Record(CAreaFileSection::DOORS, i, record);
        // Must come before the door is built, because the constructor reads its cells from the
        // same vertices.
        ClampDoorCells(record, vertices, data);
        if (CGameDoor* door = Entered(new CGameDoor(this, &record, vertices.data(), vertexCount)))
            door->CompressTime(elapsed);
        // The share is a whole-number division, so a little is lost: a step of 100 over 3 doors
        // advances 33 three times, 99 in all.
        advance(share(doors));
        PumpMusic();
    }
    if (doors == 0) advance(step);
    const uint32_t regions = image.Count(CAreaFileSection::REGIONS);
    for (uint32_t i = 0; i < regions; ++i) {
        CAreaFileTriggerObject record;
        image.Record(CAreaFileSection::REGIONS, i, record);
        if (CGameTrigger* region = Entered(new CGameTrigger(this, &record, vertices.data(), vertexCount)))
            region->CompressTime(elapsed);
        advance(share(regions));
    }
    const uint32_t tiled = image.Count(CAreaFileSection::TILED_OBJECTS);
    for (uint32_t i = 0; i < tiled; ++i) {
        CAreaFileTiledObject record;
        image.Record(CAreaFileSection::TILED_OBJECTS, i, record);
        // Naming the base class calls its CompressTime directly, bypassing any override in the
        // object's own class.
        if (CGameTiledObject* object = Entered(new CGameTiledObject(this, &record, vertices.data(), vertexCount)))
            object->CGameAIBase::CompressTime(elapsed);
        advance(share(tiled));
    }
    if (regions == 0) advance(step);
    const uint32_t spawnPoints = image.Count(CAreaFileSection::SPAWN_POINTS);
    for (uint32_t i = 0; i < spawnPoints; ++i) {
        CAreaFileRandomMonsterSpawningPoint record;
        image.Record(CAreaFileSection::SPAWN_POINTS, i, record);
        CGameSpawning* spawn = Entered(new CGameSpawning(this, &record));
        // The name is entered only for a spawn point that joined the table and whose CompressTime
        // returned true. The ambient sounds below follow the same rule.
        if (spawn != nullptr && spawn->CompressTime(elapsed)) AddNamedObject(spawn->GetAIType()->m_name, spawn->m_id);
        advance(share(spawnPoints));
    }
    if (spawnPoints == 0) advance(step);
    const uint32_t ambients = image.Count(CAreaFileSection::AMBIENTS);
    for (uint32_t i = 0; i < ambients; ++i) {
        CAreaFileSoundObject record;
        image.Record(CAreaFileSection::AMBIENTS, i, record);
        CGameSound* sound = Entered(new CGameSound(this, &record));
        if (sound != nullptr && sound->CompressTime(elapsed)) AddNamedObject(sound->GetAIType()->m_name, sound->m_id);
        advance(share(ambients));
    }
    if (ambients == 0) advance(step);
    const uint32_t statics = image.Count(CAreaFileSection::STATICS);
    for (uint32_t i = 0; i < statics; ++i) {
        CAreaFileStaticObject record;
        image.Record(CAreaFileSection::STATICS, i, record);
        // The result can be dropped: a static object with an id is held by the object table, one
        // without has been deleted, and no elapsed time is applied here.
        Entered(new CGameStatic(this, &record));
        advance(share(statics));
    }
    if (statics == 0) advance(step);
    const uint32_t traps = image.Count(CAreaFileSection::TRAPS);
    for (uint32_t i = 0; i < traps; ++i) {
        CAreaFileProjectileObject record;
        image.Record(CAreaFileSection::TRAPS, i, record);
        // A trap whose effects lie outside the image is still created, with a null pointer and a
        // size of 0 instead of the recorded size.
        const uint8_t* effects = image.Block(record.m_effectsOffset, record.m_effectsSize);
        CProjectileArea* trap = CProjectileArea::CreateObject(this, &record, effects,
                                                              effects != nullptr ? record.m_effectsSize : 0, elapsed);
        if (trap != nullptr) {
            trap->CompressTime(elapsed);
            advance(share(traps));
        }
    }
    if (traps == 0) advance(step);
    const uint32_t containers = image.Count(CAreaFileSection::CONTAINERS);
    for (uint32_t i = 0; i < containers; ++i) {
        CAreaFileContainer record;
        image.Record(CAreaFileSection::CONTAINERS, i, record);
        // Containers are the only kind here that also reads the shared item table; each picks its
        // contents out of the whole table.
        CGameContainer* container = Entered(new CGameContainer(this, &record, vertices.data(), vertexCount,
                                                               items.data(), static_cast<uint32_t>(items.size())));
        if (container != nullptr) container->CompressTime(elapsed);
        advance(share(containers));
    }
    if (containers == 0) advance(step);

    // The area's own script runs from an object in the back list, with the header's script in slot
    // 0 and the achievement script in slot 1. If the object table is full the area still loads,
    // and m_areaAIId keeps the -1 set at the start.
    auto* script = new CGameAIArea();
    if (script->m_id != -1) {
        script->SetScript(0, new CAIScript(CResRef(m_header.m_areaScript), 0));
        script->SetScript(1, new CAIScript(CResRef(ACHIEVEMENT_SCRIPT), 0));
        m_areaAIId = script->m_id;
        script->AddToArea(this, CPoint(0, 0), 0, CGameObject::LIST_BACK);
    } else {
        delete script;
    }
    m_activationCountdown = ACTIVATION_COUNTDOWN;
    m_bAreaLoaded = 1;
    m_damageArrowCount = DAMAGE_ARROWS_ALL;
    advance(step);

    // Weather follows the master area alone. Where fog is constant, the current weather is
    // cancelled and light fog put in its place before the reset, which runs for every master area.
    if (game != nullptr && game->m_pGameAreaMaster == this && g_pKorvanQuorin->GetEngineWorld() != nullptr) {
        CWeather& weather = g_pKorvanQuorin->GetEngineWorld()->m_weather;
        if (m_header.m_fogProbability == FOG_ALWAYS) {
            weather.CancelCurrentWeather(this, now);
            weather.Unmarshal(WEATHER_FOG_LIGHT);
        }
        weather.ResetWeather(this, true);
    }

    // Worked out last from the size read at the start. GetTintColor divides a point by this scale
    // to find its light-map pixel.
    m_lightMapScale = LightMapScale(lightSize);
    return 1;
}

// Area pixels covered by one light-map pixel on each axis, rounded to the nearest whole number and
// at least 1. A layout 2560 pixels wide with a light map of 160 gives 16; one 2500 wide gives
// 15.6, which also becomes 16.
CSize CGameArea::LightMapScale(const CSize& lightMap) const {
    const WED_LayerHeader_st* layer = m_pResWED != nullptr ? m_pResWED->GetLayerHeader(0) : nullptr;
    if (layer == nullptr || lightMap.cx <= 0 || lightMap.cy <= 0)
        return CSize(DEFAULT_LIGHT_SCALE_X, DEFAULT_LIGHT_SCALE_Y);
    uint16_t tiles[2] = {};
    // The layer header is raw bytes that begin with two 16-bit tile counts, width then height.
    // Copying them avoids reading through a pointer that may not be aligned.
    std::memcpy(tiles, layer->m_bytes, sizeof(tiles));
    // A light map larger than twice the layout would round to 0 and divide by zero in the tint.
    const auto scale = [](uint16_t count, int32_t pixels) {
        const auto value = static_cast<int32_t>(
            std::roundf(static_cast<float>(count) * CVantorix::TILE_SIZE / static_cast<float>(pixels)));
        return value < 1 ? 1 : value;
    };
    return CSize(scale(tiles[0], lightMap.cx), scale(tiles[1], lightMap.cy));
}

// Pulls a door's open and closed cells back inside the search map, both in the loader's vertex
// copy and in the image. On a map 80 cells wide an x of 95 becomes 79. Points already inside keep
// their values.
void CGameArea::ClampDoorCells(const CAreaFileDoorObject& record, std::vector<CAreaPoint>& vertices, uint8_t* data) {
    const CSize& cells = m_searchBitmap.m_size;
    if (cells.cx <= 0 || cells.cy <= 0) return;
    const auto maxX = static_cast<uint16_t>(cells.cx - 1);
    const auto maxY = static_cast<uint16_t>(cells.cy - 1);
    // Offset of the vertex table from the start of the image; adding a vertex's index times its
    // record size gives its place there.
    const uint32_t table = m_header.m_verticesOffset;
    const auto clamp = [&](uint32_t index, uint16_t count) {
        // A range reaching past the table is skipped whole, not shortened. The test also keeps
        // index + count in the loop below from wrapping round.
        if (!CAreaFileCodec::RangeFits(index, count, static_cast<uint32_t>(vertices.size()))) return;
        for (uint32_t i = index; i < index + count; ++i) {
            CAreaPoint& point = vertices[i];
            if (point.m_x > maxX) point.m_x = maxX;
            if (point.m_y > maxY) point.m_y = maxY;
            // The vertex table lies inside the image (it was copied from there), so the
            // clamped cell is written back in place.
            std::memcpy(data + table + static_cast<size_t>(i) * sizeof(CAreaPoint), &point, sizeof(point));
        }
    };
    clamp(record.m_openCellsIndex, record.m_openCellsCount);
    clamp(record.m_closedCellsIndex, record.m_closedCellsCount);
}

// Packs a variable into the form kept in the image; FromAreaVariable is its inverse, and a change
// to one needs the same change in the other. Each copies by the size of its destination arrays, so
// the name and text arrays must be equally long in both types.
CAreaVariable CGameArea::ToAreaVariable(const CVariable& variable) {
    CAreaVariable record;
    std::memcpy(record.m_name, variable.m_name, sizeof(record.m_name));
    // Two 16-bit values share one field, the first in the low half: 0x1234 and 0x0005 are stored
    // as 0x00051234.
    record.m_value1 = static_cast<uint32_t>(variable.m_wValue1) | static_cast<uint32_t>(variable.m_wValue2) << 16;
    record.m_value2 = static_cast<uint32_t>(variable.m_dwValue);
    record.m_intValue = variable.m_intValue;
    // The record keeps the number as raw bytes, so its bit pattern is copied and comes back
    // exactly, with no conversion.
    std::memcpy(record.m_floatValue, &variable.m_floatValue, sizeof(record.m_floatValue));
    std::memcpy(record.m_stringValue, variable.m_stringValue, sizeof(record.m_stringValue));
    return record;
}

CVariable CGameArea::FromAreaVariable(const CAreaVariable& record) {
    CVariable variable;
    // Name and text may fill all 32 bytes; the table reads at most 32 characters of either.
    std::memcpy(variable.m_name, record.m_name, sizeof(variable.m_name));
    variable.m_wValue1 = static_cast<uint16_t>(record.m_value1 & 0xFFFF);
    variable.m_wValue2 = static_cast<uint16_t>(record.m_value1 >> 16);
    // Undoes the unsigned cast made when packing: -1 is stored as 0xFFFFFFFF and reads back as -1.
    variable.m_dwValue = static_cast<int32_t>(record.m_value2);
    variable.m_intValue = record.m_intValue;
    std::memcpy(&variable.m_floatValue, record.m_floatValue, sizeof(variable.m_floatValue));
    std::memcpy(variable.m_stringValue, record.m_stringValue, sizeof(variable.m_stringValue));
    return variable;
}
