// Saving an area: every object that belongs to the area gives its record, and the records are
// laid out as one area image that the area's resource keeps for the next load and the saved game.
#include <SDL.h>

#include <cstring>
#include <vector>

#include "app/Quorin.h"
#include "app/ckorvanquorin.h"
#include "area/careafilecodec.h"
#include "area/cgamearea.h"
#include "area/cgamecontainer.h"
#include "area/cgamedoor.h"
#include "area/cgamesound.h"
#include "area/cgamespawning.h"
#include "area/cgamestatic.h"
#include "area/cgametrigger.h"
#include "audio/QuSoundMixer.h"
#include "core/QuDimm.h"
#include "core/QuTicks.h"
#include "creature/objcreature.h"
#include "fx/cprojectile.h"
#include "fx/cprojectile_area.h"
#include "game/vangame.h"
#include "net/cmessage.h"
#include "object/cgameobjectarray.h"

namespace {

// What one save collects, in the order the objects are met.
struct CCollected {
    // Records keep the order in which the walks in Marshal meet their objects, and that order
    // becomes the record order of the image's sections.
    std::vector<SProjectileWrapper> m_traps;
    std::vector<CAreaFileStaticObject> m_statics;
    std::vector<CAreaFileSoundObject> m_ambients;
    std::vector<CAreaFileRandomMonsterSpawningPoint> m_spawnPoints;
    std::vector<SAreaFileCreatureWrapper> m_actors;
    std::vector<SAreaFileDoorWrapper> m_doors;
    std::vector<STriggerObjectWrapper> m_regions;
    std::vector<SAreaFileWrapper> m_containers;
};

// The kinds a list writes (the walk order and these sets decide what an image holds).
enum CWrites : uint32_t {
    WRITES_STATIC = 0x1,
    WRITES_SOUND = 0x2,
    WRITES_SPAWNING = 0x4,
    // The two creature flags differ in one point: this one also takes creatures that the game file
    // writes, while WRITES_LOCAL_CREATURE leaves those out.
    WRITES_ANY_CREATURE = 0x8,
    WRITES_LOCAL_CREATURE = 0x10,
    WRITES_TRAP = 0x20,
    WRITES_DOOR = 0x40,
    WRITES_TRIGGER = 0x80,
    WRITES_CONTAINER = 0x100,
};

// Sorts one object into its list by type and lets it fill its own record. The object must not be
// null; walk checks that first. A type without a case, or one whose flag is not in the set, is
// passed over silently, so a new kind needs a flag, a case here and a place in the walks' sets.
void Collect(CGameObject* object, uint32_t writes, CCollected& out) {
    CVanGame* game = Game();
    switch (object->GetObjectType()) {
    case CGameObject::TYPE_STATIC:
        if (writes & WRITES_STATIC) out.m_statics.push_back(static_cast<CGameStatic*>(object)->Marshal());
        break;
    case CGameObject::TYPE_SOUND:
        if (writes & WRITES_SOUND) out.m_ambients.push_back(static_cast<CGameSound*>(object)->Marshal());
        break;
    case CGameObject::TYPE_SPAWNING:
        if (writes & WRITES_SPAWNING) out.m_spawnPoints.push_back(static_cast<CGameSpawning*>(object)->Marshal());
        break;
    case CGameObject::TYPE_SPRITE: {
        // The game file writes every creature of a character slot, a member or not yet one (a
        // multiplayer slot filled before the game starts): the area leaves them to it, or the
        // game read back would hold such a character twice.
        const bool global = game != nullptr &&
                            (game->IsGlobalCreature(object->m_id) || game->GetCharacterSlotFromId(object->m_id) != -1);
        // A character from a slot therefore reaches the image through the flight and under lists,
        // which are walked with WRITES_ANY_CREATURE, but not through the front, transit or back
        // lists.
        if ((writes & WRITES_ANY_CREATURE) || ((writes & WRITES_LOCAL_CREATURE) && !global)) {
            out.m_actors.emplace_back();
            static_cast<CGameSprite*>(object)->Marshal(&out.m_actors.back());
        }
        break;
    }
    case CGameObject::TYPE_PROJECTILE: {
        // The projectile type also covers objects that are not a CProjectileArea; the cast gives
        // null for those and they are left out, as is a trap whose SaveProjectile() says no.
        const auto* trap = dynamic_cast<CProjectileArea*>(object);
        if ((writes & WRITES_TRAP) && trap != nullptr && trap->SaveProjectile()) {
            out.m_traps.emplace_back();
            trap->Marshal(&out.m_traps.back());
        }
        break;
    }
    case CGameObject::TYPE_DOOR:
        if (writes & WRITES_DOOR) {
            out.m_doors.emplace_back();
            // Set before the door writes its record, so the value stands unless the door's own
            // Marshal replaces it.
            out.m_doors.back().m_record.m_lockpickString = 0xFFFFFFFF;
            static_cast<CGameDoor*>(object)->Marshal(&out.m_doors.back());
        }
        break;
    case CGameObject::TYPE_TRIGGER:
        if (writes & WRITES_TRIGGER) {
            out.m_regions.emplace_back();
            static_cast<CGameTrigger*>(object)->Marshal(&out.m_regions.back());
        }
        break;
    case CGameObject::TYPE_CONTAINER:
        if (writes & WRITES_CONTAINER) {
            out.m_containers.emplace_back();
            out.m_containers.back().m_record.m_lockpickString = 0xFFFFFFFF;
            static_cast<CGameContainer*>(object)->Marshal(&out.m_containers.back());
        }
        break;
    default:
        break;
    }
}

// Copies bytes at the cursor and moves it on; the layout sized the image for all of them.
class CImageWriter {
  public:
    explicit CImageWriter(std::vector<uint8_t>& image) : m_image(image) {}
    // The position is an absolute offset into the image, and callers that write several blocks in
    // a row advance it themselves. There is no bounds check: the offset and size must come from
    // the computed layout.
    void Put(uint32_t at, const void* bytes, size_t size) {
        // An empty vector may hand over a null pointer, which memcpy must not be given even for
        // zero bytes.
        if (size == 0) return;
        std::memcpy(m_image.data() + at, bytes, size);
    }
    // Writes the records as raw memory, back to back, so T has to be a plain struct whose size and
    // field order are exactly those of the file.
    template <class T> void PutRecords(uint32_t at, const std::vector<T>& records) {
        Put(at, records.data(), records.size() * sizeof(T));
    }

  private:
    // A reference to the caller's buffer, which has to outlive the writer.
    std::vector<uint8_t>& m_image;
};

// The save's 25 steps are five list walks of four steps each plus five single steps while the
// sections are written. Adding or dropping a walk or an advance(step) in Marshal means changing
// this number too.
constexpr int SAVE_STEPS = 25;
constexpr int LOAD_STEPS = 24;

} // namespace

// Integer division drops the remainder, so the steps added together can come to slightly less than
// the whole amount.
uint32_t CGameArea::ProgressStep(bool saving) {
    return CVanGame::PROGRESSBAR_AREA_ADDITIONAL / (saving ? SAVE_STEPS : LOAD_STEPS);
}

void CGameArea::ProgressBarCallback(uint32_t bytes, uint8_t first) {
    const uint32_t now = SDL_GetTicks();
    // The first call sets both timers back by a full interval, so that the two checks below pass
    // at once and the bar and the music are served without an initial wait.
    if (first == 1) {
        m_lastMusicUpdate = now - MUSIC_PUMP_MS;
        m_lastProgressSend = now - PROGRESS_SEND_MS;
    }
    if (g_pKorvanQuorin == nullptr) return;
    CProgressBar& bar = g_pKorvanQuorin->m_cProgressBar;
    // The amount is added on each call, while sending is limited by time, so progress between two
    // sends is not lost but goes out with the next one.
    bar.m_nActionProgress += static_cast<int32_t>(bytes);
    if (quTicksElapsed(now, m_lastProgressSend) >= PROGRESS_SEND_MS) {
        m_lastProgressSend = now;
        if (InMultiplayerSession())
            g_pKorvanQuorin->m_cKorvanMessage.SendProgressBarStatus(
                bar.m_nActionProgress, bar.m_nActionTarget, bar.m_bWaiting, bar.m_nWaitingReason, bar.m_bTimeoutActive,
                static_cast<uint32_t>(bar.m_nTimeoutCounter));
    }
    // Saving holds up the normal update loop, so the music is kept running from here. The timer
    // moves on even when there is no mixer.
    if (quTicksElapsed(now, m_lastMusicUpdate) >= MUSIC_PUMP_MS) {
        if (CSoundMixer* mixer = g_pKorvanQuorin->GetSoundMixer()) mixer->UpdateMusic();
        m_lastMusicUpdate = now;
    }
}

// Builds the image in two passes: the objects are collected and counted first, then the layout
// gives the offsets and the bytes are written. On success the caller owns *data and must release
// it with delete[]. On a client, or when a limit is exceeded, *data stays null and *size stays 0.
void CGameArea::Marshal(uint8_t** data, int* size, uint8_t progress) {
    *data = nullptr;
    *size = 0;
    // A client returns further down without walking this list, so ids left from such a call are
    // dropped before the move lists are handled.
    m_lMarshalCreatures.RemoveAll();
    // Creatures on their way to another area are written with the master area, which is always
    // saved, so that a saved game keeps them.
    CVanGame* game = Game();
    const bool master = game != nullptr && game->m_pGameAreaMaster == this;
    if (master) {
        game->m_moveList.Marshal(this);
        game->m_moveListDelayed.Marshal(this);
    }
    // A guard that calls PostMarshal on both move lists on whichever way the method is left: the
    // client's return, one of the three refusals or the normal end. For an area that is not the
    // master it holds null and does nothing.
    struct CTransitMarks {
        CVanGame* game;
        ~CTransitMarks() {
            if (game == nullptr) return;
            game->m_moveList.PostMarshal();
            game->m_moveListDelayed.PostMarshal();
        }
    } const marks{master ? game : nullptr};
    const uint32_t step = ProgressStep(true);
    // Adds nothing to the bar; it resets the timers before the first real step.
    if (progress == 1) ProgressBarCallback(0, 1);
    const auto advance = [&](uint32_t amount) {
        if (progress == 1) ProgressBarCallback(amount, 0);
    };
    // Only the machine that keeps the world writes areas.
    if (InMultiplayerSession() && !g_pKorvanQuorin->m_cNetwork.m_bHosting) {
        // A client writes nothing but still moves the bar by the area's whole share.
        advance(CVanGame::PROGRESSBAR_AREA_ADDITIONAL);
        return;
    }

    // Objects that joined since the last update are the area's too: their queued insertions are
    // applied first, or an area saved right after it loaded would lose them.
    SortLists();
    CCollected collected;
    // Visits one id list and passes the objects that still exist to Collect; an id that no longer
    // resolves is skipped but counts as progress. A list is worth four steps shared among its
    // entries: with a step of 100 and 8 entries, each adds 50. The division cannot meet a zero
    // count, as the loop does not run for an empty list, which adds its four steps at once below.
    const auto walk = [&](CList<int32_t, int32_t>& list, uint32_t writes, bool deny) {
        const int count = list.GetCount();
        POSITION pos = list.GetHeadPosition();
        while (pos != nullptr) {
            const int32_t id = list.GetNext(pos);
            CGameObject* object = nullptr;
            const uint8_t found =
                deny ? CGameObjectArray::GetDeny(id, &object) : CGameObjectArray::GetShare(id, &object);
            if (found == CGameObjectArray::SUCCESS && object != nullptr) Collect(object, writes, collected);
            advance(4 * step / static_cast<uint32_t>(count));
        }
        if (count == 0) advance(4 * step);
    };
    // Doors, triggers and containers are not in this set, so one found in the flight or under list
    // would not be written.
    const uint32_t airborne = WRITES_STATIC | WRITES_SOUND | WRITES_SPAWNING | WRITES_ANY_CREATURE | WRITES_TRAP;
    walk(m_lVertSortFlight, airborne, false);
    walk(m_lVertSortUnder, airborne, false);
    walk(m_lVertSortFront, WRITES_LOCAL_CREATURE | WRITES_DOOR | WRITES_STATIC | WRITES_TRIGGER | WRITES_TRAP, false);
    // Creatures in transit are looked up with GetDeny, unlike the other lists. Those the game file
    // writes are left out here as well. The list is emptied right after, since its ids serve this
    // one save.
    walk(m_lMarshalCreatures, WRITES_LOCAL_CREATURE, true);
    m_lMarshalCreatures.RemoveAll();
    walk(m_lVertSortBack,
         WRITES_SOUND | WRITES_CONTAINER | WRITES_SPAWNING | WRITES_STATIC | WRITES_LOCAL_CREATURE | WRITES_TRIGGER |
             WRITES_TRAP,
         false);

    uint8_t* exploredBytes = nullptr;
    uint32_t exploredSize = 0;
    m_visibility.Marshal(&exploredBytes, &exploredSize);
    // The map hands over an array made with new[]. Copying it into a vector and freeing it here
    // lets the refusals below return without any cleanup.
    std::vector<uint8_t> explored(exploredBytes, exploredBytes + exploredSize);
    delete[] exploredBytes;
    std::vector<CVariable> held;
    // A table of more variables than the section counts would be written without them.
    if (!m_variables.Marshal(held)) {
        SDL_Log("Area %s not saved: a section holds more than 65535 records; the previous image stays",
                static_cast<const char*>(m_resRef.GetResRefStr()));
        // Leaving *data null tells the Marshal() without arguments that there is nothing to store,
        // so it does not touch the resource.
        return;
    }
    std::vector<CAreaVariable> variables;
    variables.reserve(held.size());
    for (const CVariable& variable : held)
        variables.push_back(CGameArea::ToAreaVariable(variable));

    // The layout takes counts and byte sizes first; Compute() then turns them into offsets and a
    // total size. A section whose count is not entered here before that call gets no room in the
    // image.
    CAreaFileLayout layout;
    layout.m_exploredSize = static_cast<uint32_t>(explored.size());
    layout.m_traps = static_cast<uint32_t>(collected.m_traps.size());
    for (const SProjectileWrapper& trap : collected.m_traps)
        layout.m_trapDataSize += static_cast<uint32_t>(trap.m_effects.size());
    layout.m_statics = static_cast<uint32_t>(collected.m_statics.size());
    layout.m_ambients = static_cast<uint32_t>(collected.m_ambients.size());
    layout.m_spawnPoints = static_cast<uint32_t>(collected.m_spawnPoints.size());
    // Summed in 64 bits for the same reason as the vertices and items below: the limit check must
    // see the true total.
    uint64_t creatureData = 0;
    for (const SAreaFileCreatureWrapper& actor : collected.m_actors)
        creatureData += actor.m_data.size();
    layout.m_actors = static_cast<uint32_t>(collected.m_actors.size());
    // Vertices and items are totalled in 64 bits so that an overflow is seen, not wrapped.
    uint64_t vertices = 0;
    uint64_t items = 0;
    for (const SAreaFileWrapper& container : collected.m_containers) {
        vertices += container.m_outline.size();
        items += container.m_items.size();
    }
    // A door adds four lists: with outlines of 4 and 4 points and cell lists of 2 and 2, it adds
    // 12. The lists counted here must be the same ones appended to the vertex table later.
    for (const SAreaFileDoorWrapper& door : collected.m_doors)
        vertices += door.m_openOutline.size() + door.m_closedOutline.size() + door.m_openCells.size() +
                    door.m_closedCells.size();
    for (const STriggerObjectWrapper& region : collected.m_regions)
        vertices += region.m_outline.size();
    layout.m_doors = static_cast<uint32_t>(collected.m_doors.size());
    layout.m_regions = static_cast<uint32_t>(collected.m_regions.size());
    layout.m_containers = static_cast<uint32_t>(collected.m_containers.size());
    layout.m_variables = static_cast<uint32_t>(variables.size());
    layout.m_entrances = static_cast<uint32_t>(m_entryPoints.GetCount());
    layout.m_notes = static_cast<uint32_t>(m_cGameAreaNotes.m_lNotes.size());
    // Tested before the casts below, which would otherwise cut the totals short. Exactly 65535
    // vertices or items still pass; 65536 refuse the save.
    if (creatureData > 0xFFFFFFFFu || vertices > 0xFFFFu || items > 0xFFFFu) {
        SDL_Log("Area %s not saved: too many vertices, items or creature bytes; the previous image stays",
                static_cast<const char*>(m_resRef.GetResRefStr()));
        return;
    }
    layout.m_creatureDataSize = static_cast<uint32_t>(creatureData);
    layout.m_vertices = static_cast<uint32_t>(vertices);
    layout.m_items = static_cast<uint32_t>(items);
    layout.Compute();
    // The size is returned through an int, so an image above 0x7FFFFFFF bytes is refused too.
    if (!layout.Fits() || layout.m_size > 0x7FFFFFFF) {
        SDL_Log("Area %s not saved: a section holds more than 65535 records; the previous image stays",
                static_cast<const char*>(m_resRef.GetResRefStr()));
        return;
    }

    // Filled with zeros, so bytes that no section writes have a fixed value.
    std::vector<uint8_t> image(static_cast<size_t>(layout.m_size), 0);
    CImageWriter writer(image);
    // Stored in the area's own header, in seconds of game time. This comes after the last refusal,
    // so a save that is turned down leaves the earlier time in place.
    m_header.m_lastSaveTime = game != nullptr ? game->m_worldTimer.m_gameTime / CTimerWorld::TIMESCALE_MSEC_PER_SEC : 0;
    CAreaFileHeader header{};
    // Of the header in memory just the bytes from KEPT_BLOCK_BEGIN up to, but not including,
    // KEPT_BLOCK_END are carried over. The rest starts as zero and is filled in below; the
    // layout's values go in after this copy, so it cannot overwrite them.
    std::memcpy(reinterpret_cast<uint8_t*>(&header) + CAreaFileHeader::KEPT_BLOCK_BEGIN,
                reinterpret_cast<const uint8_t*>(&m_header) + CAreaFileHeader::KEPT_BLOCK_BEGIN,
                CAreaFileHeader::KEPT_BLOCK_END - CAreaFileHeader::KEPT_BLOCK_BEGIN);
    layout.ApplyToHeader(header);
    m_extraResRef1.GetResRef(header.m_extraResRef1);
    m_extraResRef2.GetResRef(header.m_extraResRef2);
    // Cleared first, so an area without an AI object, or without a script in its first slot,
    // writes a zeroed name.
    std::memset(header.m_areaScript, 0, sizeof(header.m_areaScript));
    CGameObject* script = nullptr;
    // The id is looked up afresh and the type checked before the static_cast, which would not
    // notice an object of another kind.
    if (CGameObjectArray::GetShare(m_areaAIId, &script) == CGameObjectArray::SUCCESS && script != nullptr &&
        script->GetObjectType() == CGameObject::TYPE_AREA_AI) {
        const CAIScript* areaScript = static_cast<CGameAIBase*>(script)->m_pScripts[0];
        if (areaScript != nullptr) areaScript->m_resRef.GetResRef(header.m_areaScript);
    }
    if (m_cGameAreaNotes.m_lNotes.empty()) {
        // Without notes the section is not there at all.
        header.m_notesOffset = 0;
        header.m_notesCount = 0;
    }
    writer.Put(0, &header, sizeof(header));
    writer.Put(CAreaFileCodec::MUSIC_OFFSET, &m_music, sizeof(m_music));
    writer.Put(CAreaFileCodec::REST_OFFSET, &m_restEncounter, sizeof(m_restEncounter));

    // Gives a section's byte offset; valid once Compute() has run.
    const auto offset = [&layout](CAreaFileSection section) { return layout.m_offsets[static_cast<int>(section)]; };
    writer.Put(offset(CAreaFileSection::EXPLORED), explored.data(), explored.size());
    // Effect blocks lie one after another and the cursor moves by each block's size. With blocks
    // of 96, 0 and 48 bytes from offset 1000, the records get 1000, 0 and 1096. A record is copied
    // to trapRecords after its offset and size are set, or the image would hold the old values.
    uint32_t blockAt = layout.m_trapDataOffset;
    std::vector<CAreaFileProjectileObject> trapRecords;
    for (SProjectileWrapper& trap : collected.m_traps) {
        trap.m_record.m_effectsOffset = trap.m_effects.empty() ? 0 : blockAt;
        trap.m_record.m_effectsSize = static_cast<uint16_t>(trap.m_effects.size());
        writer.Put(blockAt, trap.m_effects.data(), trap.m_effects.size());
        blockAt += static_cast<uint32_t>(trap.m_effects.size());
        trapRecords.push_back(trap.m_record);
    }
    writer.PutRecords(offset(CAreaFileSection::TRAPS), trapRecords);
    writer.PutRecords(offset(CAreaFileSection::STATICS), collected.m_statics);
    writer.PutRecords(offset(CAreaFileSection::AMBIENTS), collected.m_ambients);
    writer.PutRecords(offset(CAreaFileSection::SPAWN_POINTS), collected.m_spawnPoints);
    advance(step);

    // The same scheme for creature data: the blocks follow one another and each record points at
    // its own, with 0 for an actor without data.
    blockAt = layout.m_creatureDataOffset;
    std::vector<CAreaFileCreature> actorRecords;
    for (SAreaFileCreatureWrapper& actor : collected.m_actors) {
        actor.m_record.m_creatureDataOffset = actor.m_data.empty() ? 0 : blockAt;
        actor.m_record.m_creatureDataSize = static_cast<uint32_t>(actor.m_data.size());
        writer.Put(blockAt, actor.m_data.data(), actor.m_data.size());
        blockAt += static_cast<uint32_t>(actor.m_data.size());
        actorRecords.push_back(actor.m_record);
    }
    writer.PutRecords(offset(CAreaFileSection::ACTORS), actorRecords);
    advance(step);

    // The vertex table: container outlines, then each door's four lists, then region outlines;
    // a record points at its list's first vertex (an empty list keeps 0).
    std::vector<CAreaPoint> vertexTable;
    vertexTable.reserve(static_cast<size_t>(vertices));
    // Returns an index counted in vertices, not bytes, taken before the points are added. If a
    // container outline of 4 points is followed by a door with 6 open and no closed outline
    // points, the indices are 0, 4 and 0, and the next list starts at 10.
    const auto append = [&vertexTable](const std::vector<CAreaPoint>& points) -> uint32_t {
        if (points.empty()) return 0;
        const auto first = static_cast<uint32_t>(vertexTable.size());
        vertexTable.insert(vertexTable.end(), points.begin(), points.end());
        return first;
    };
    for (SAreaFileWrapper& container : collected.m_containers)
        container.m_record.m_outlineIndex = append(container.m_outline);
    for (SAreaFileDoorWrapper& door : collected.m_doors) {
        door.m_record.m_openOutlineIndex = append(door.m_openOutline);
        door.m_record.m_closedOutlineIndex = append(door.m_closedOutline);
        door.m_record.m_openCellsIndex = append(door.m_openCells);
        door.m_record.m_closedCellsIndex = append(door.m_closedCells);
    }
    for (STriggerObjectWrapper& region : collected.m_regions)
        region.m_record.m_outlineIndex = append(region.m_outline);
    writer.PutRecords(offset(CAreaFileSection::VERTICES), vertexTable);
    // Door and region records are gathered after the loops above have set their vertex indices,
    // since push_back copies them as they are.
    std::vector<CAreaFileDoorObject> doorRecords;
    for (const SAreaFileDoorWrapper& door : collected.m_doors)
        doorRecords.push_back(door.m_record);
    writer.PutRecords(offset(CAreaFileSection::DOORS), doorRecords);
    std::vector<CAreaFileTriggerObject> regionRecords;
    for (const STriggerObjectWrapper& region : collected.m_regions)
        regionRecords.push_back(region.m_record);
    writer.PutRecords(offset(CAreaFileSection::REGIONS), regionRecords);
    advance(step);

    std::vector<CCreatureFileItem> itemTable;
    std::vector<CAreaFileContainer> containerRecords;
    for (SAreaFileWrapper& container : collected.m_containers) {
        // Unlike a vertex index, this is set even for an empty container. Containers with 3, 0 and
        // 2 items get first items 0, 3 and 3, and the table ends with 5.
        container.m_record.m_firstItem = static_cast<uint32_t>(itemTable.size());
        container.m_record.m_itemCount = static_cast<uint32_t>(container.m_items.size());
        itemTable.insert(itemTable.end(), container.m_items.begin(), container.m_items.end());
        containerRecords.push_back(container.m_record);
    }
    writer.PutRecords(offset(CAreaFileSection::ITEMS), itemTable);
    writer.PutRecords(offset(CAreaFileSection::CONTAINERS), containerRecords);
    writer.PutRecords(offset(CAreaFileSection::VARIABLES), variables);
    advance(step);

    // The list holds pointers, so entrances are written one at a time. The section was sized from
    // this list's count, which must not change in between.
    uint32_t entranceAt = offset(CAreaFileSection::ENTRANCES);
    POSITION pos = m_entryPoints.GetHeadPosition();
    while (pos != nullptr) {
        const CAreaFileCharacterEntryPoint* entrance = m_entryPoints.GetNext(pos);
        writer.Put(entranceAt, entrance, sizeof(*entrance));
        entranceAt += sizeof(*entrance);
    }
    // The notes last, in their list's order, button ids included.
    writer.PutRecords(offset(CAreaFileSection::NOTES), m_cGameAreaNotes.m_lNotes);
    // The last of the 25 steps.
    advance(step);

    *data = new uint8_t[image.size()];
    // The outputs are set here at the very end, in an array of their own, because the caller
    // releases it with delete[] and the vector goes with this method.
    std::memcpy(*data, image.data(), image.size());
    *size = static_cast<int>(image.size());
}

// Stores the area's image in its resource without moving a progress bar. Returns 1 when an image
// was handed to the resource and 0 when none was built, on a client or after a refusal; the
// resource then keeps what it had.
int CGameArea::Marshal() {
    uint8_t* data = nullptr;
    int size = 0;
    Marshal(&data, &size, 0);
    if (data == nullptr) return 0;
    CRes* resource = dimmGetResObject(m_resRef, RESOURCE_TYPE_AREA, true);
    dimmServiceFromMemory(resource, data, size, true, true);
    delete[] data;
    return 1;
}
