// Makes an arbitrary action, as a script or another machine could queue it, the current action
// of a creature standing in a small area, and runs the creature's AI update and action step for
// a while. Input: ticks (u8), state (u8: bit 0 asleep, 1 dead, 2 hasted, 3 slowed, 4 paused,
// 5 a pending order, 6 the no-interrupt bit), the action id (i16), three integers (i32), the
// point (two i16), the object selector's allegiance, general, race, class, specifics, gender and
// alignment (u8 each) and instance (i32), then the two strings (u8 length, bytes), a second
// action id (i16) queued behind it, and a status trigger the creature answers once the action has
// run: its id (i16) and three integers (i32), its object the action's.
//
// Jumps to any point: when the input goes on, a jump follows the ticks: x and y (i32), flags
// (u8: bit 0 send update, 1 keep path, 2 end bump, 3 exact, 4 the DONOTJUMP statistic, 5 through
// the JUMPTOPOINT action instead) and the area's pixel width and height (u16 each), which need not
// match its 30 x 30-cell search map.
//
// Moves to any point: a second block, after the first, sends a walker to any point with the same
// input: one of the point moves (chosen by the action id) to the point (first, second integer:
// any 32 bits), with the third integer as the variable point of action 297, the path service
// serving its requests every tick. The walker must stay on the search map.
//
// Crowds: a third block, after the jump input, runs one of the crowd's actions (following,
// formations, panic, berserk, fleeing, guarding, the scripted animations, escaping, wandering
// and flying; a u8 picks it) with three integers (i32), a point (two i16), the view (corner and
// size, u16 each), the wander range (u16), the creature flags (u32), the berserk flag (u8), a
// stored path (u8 count, then that many i32 cells of any value) and a second creature's cell (two
// u8: the leader, threat, ward or object) in an area whose border is the map's edge. The
// creature must stay on the search map except in the air, and flee points and escape targets
// inside the area.
//
// Thieving: a fourth block, after the crowd input, runs one of the actions of thieves, doors and
// item transfer (a u8 picks it) against a door, a container, a region or a second creature (a u8
// picks the target and the modal state kept meanwhile), with the first integer (i32), the skill
// level (u8) and the two strings, over a door, a region and a container made of bare records (the
// record bytes follow, each its record's size, and also serve as the vertex and item tables).
// Locks, traps and items read from the records must never be reached out of range, and the
// creature stays on the search map.
#include <SDL.h>

#include <cstring>
#include <utility>
#include <vector>

#include "CreatureWorld.h"
#include "app/ckorvanquorin.h"
#include "area/careafile.h"
#include "area/cgamearea.h"
#include "area/cgamecontainer.h"
#include "area/cgamedoor.h"
#include "area/cgametrigger.h"
#include "area/cpathsearch.h"
#include "core/ByteReader.h"
#include "creature/citem.h"
#include "creature/objcreature.h"
#include "game/cvariablehash.h"
#include "game/vangame.h"
#include "object/cgameobjectarray.h"

namespace {

volatile int32_t g_sink;

void Quiet(void*, int, SDL_LogPriority, const char*) {}

constexpr int32_t MAP_CELLS = 30;

CGameArea* World() {
    SDL_LogSetOutputFunction(Quiet, nullptr);
    auto* app = new CKorvanQuorin();
    app->m_pObjectGame = new CVanGame();
    CVanGame* game = app->m_pObjectGame;
    auto* area = new CGameArea(0);
    area->m_resRef = "AR0100";
    area->m_bAreaLoaded = 1;
    game->m_gameAreas[0] = area;
    game->m_visibleArea = 0;
    static uint8_t pixels[MAP_CELLS * MAP_CELLS];
    for (uint8_t& pixel : pixels)
        pixel = 1;
    area->m_searchBitmap.SetPixels(area, pixels, MAP_CELLS, MAP_CELLS, 4);
    return area;
}

CString ReadString(CByteReader& reader) {
    const uint8_t length = reader.U8() & 0x3F;
    const uint8_t* bytes = reader.Bytes(length);
    return bytes != nullptr ? CString(reinterpret_cast<const char*>(bytes), length) : CString();
}

// ---- Moves to any point.

// The point moves a script can order, and the ones other actions walk with.
constexpr int16_t POINT_MOVES[] = {
    CAIAction::MOVETOPOINT, CAIAction::MOVETOPOINTNORETICLE, CAIAction::MOVETOPOINTNOINTERRUPT, 239, 297,
    CAIAction::MOVETOOFFSET};
constexpr int POINT_MOVE_KINDS = sizeof(POINT_MOVES) / sizeof(POINT_MOVES[0]);

void WalkToAnyPoint(CGameArea* area, const CAIAction& input, uint8_t ticks, uint8_t state) {
    CVanGame* game = g_pKorvanQuorin->m_pObjectGame;
    game->m_worldTimer.m_active = 1;
    area->m_cVantorix.m_areaSize = CSize(MAP_CELLS * 16, MAP_CELLS * 12);
    if (CVariable* kept = game->m_variables.FindKey(CVariableHash::StoredName("FUZZPOINT"))) {
        kept->m_intValue = input.m_int3;
    } else {
        CVariable point;
        point.SetName("FUZZPOINT");
        point.m_intValue = input.m_int3;
        game->m_variables.AddKey(point);
    }

    auto* walker = new CGameSprite();
    CGameObjectArray::Add(&walker->m_id, walker, 0);
    walker->m_animation = new CGameAnimationType();
    walker->m_animation->SetMoveScale(9);
    if ((state & 0x80) != 0) walker->m_animation->SetListType(CGameObject::LIST_FLIGHT);
    walker->AddToArea(area, CPoint(120, 120), 0, CGameObject::LIST_FRONT);
    area->SortLists();
    const int32_t id = walker->m_id;
    const int kind = static_cast<uint16_t>(input.m_actionId) % (POINT_MOVE_KINDS + 1);
    const CPoint dest(input.m_int1, input.m_int2);
    if (kind < POINT_MOVE_KINDS) {
        CAIAction move(POINT_MOVES[kind], dest, (state & 0x40) != 0 ? CAIAction::BACKGROUND : 0, -1);
        move.m_string1 = "GLOBALFUZZPOINT";
        walker->SetCurrAction(move);
    }
    for (int tick = 0; tick <= ticks; ++tick) {
        CGameObject* object = nullptr;
        if (CGameObjectArray::GetShare(id, &object) != 0 || object != walker) break;
        SearchThreadMain();
        if (kind < POINT_MOVE_KINDS)
            walker->ProcessAI();
        else
            g_sink = g_sink + walker->MoveToPoint(dest);
        walker->AIUpdateWalk();
        g_pKorvanQuorin->m_cMessageHandler.AsynchronousUpdate();
        if (CGameObjectArray::GetShare(id, &object) != 0 || object != walker) break;
        // Wherever it was sent, the walker never leaves the search map.
        if (!area->m_searchBitmap.Contains(CGameSprite::CellOf(walker->m_pos))) __builtin_trap();
        g_sink = g_sink + walker->m_pos.x + walker->m_pos.y + walker->m_lastActionReturn;
    }
    CGameObject* object = nullptr;
    if (CGameObjectArray::GetShare(id, &object) == 0 && object == walker) walker->RemoveFromArea();
    // The service deletes the requests the walker left behind.
    SearchThreadMain();
    area->m_cVantorix.m_areaSize = CSize(0, 0);
}

// ---- Crowds.

constexpr int16_t CROWD_ACTIONS[] = {CAIAction::LEADER,
                                     CAIAction::FOLLOW,
                                     CAIAction::WAITINLINE,
                                     CAIAction::FORMATION,
                                     CAIAction::FOLLOWOBJECTFORMATION,
                                     CAIAction::PANIC,
                                     CAIAction::BERSERK,
                                     CAIAction::RUNAWAYFROM,
                                     CAIAction::RUNAWAYFROMNOINTERRUPT,
                                     CAIAction::RUNAWAYFROMNOINTERRUPTNOLEAVEAREA,
                                     CAIAction::RUNAWAYFROMNOLEAVEAREA,
                                     CAIAction::PROTECTPOINT,
                                     CAIAction::PROTECTOBJECT,
                                     CAIAction::SWING,
                                     339,
                                     CAIAction::RECOIL,
                                     CAIAction::PLAYDEAD,
                                     290,
                                     CAIAction::ANKHEGEMERGE,
                                     CAIAction::ANKHEGHIDE,
                                     CAIAction::ESCAPEAREA,
                                     CAIAction::ESCAPEAREADESTROY,
                                     276,
                                     277,
                                     CAIAction::RANDOMWALK,
                                     CAIAction::RANDOMTURN,
                                     410,
                                     CAIAction::RANDOMWALKCONTINUOUS,
                                     411,
                                     CAIAction::RANDOMFLY,
                                     CAIAction::FLY};
constexpr size_t CROWD_ACTION_KINDS = sizeof(CROWD_ACTIONS) / sizeof(CROWD_ACTIONS[0]);
constexpr int CROWD_TICKS = 40;

bool IsEscape(int16_t id) {
    return id == CAIAction::ESCAPEAREA || id == CAIAction::ESCAPEAREADESTROY || id == 276 || id == 277;
}
bool IsFlight(int16_t id) {
    return id == CAIAction::RUNAWAYFROM || id == CAIAction::RUNAWAYFROMNOINTERRUPT ||
           id == CAIAction::RUNAWAYFROMNOINTERRUPTNOLEAVEAREA || id == CAIAction::RUNAWAYFROMNOLEAVEAREA;
}

CGameSprite* Place(CGameArea* area, const CPoint& cell) {
    auto* sprite = new CGameSprite();
    CGameObjectArray::Add(&sprite->m_id, sprite, 0);
    sprite->m_animation = new CGameAnimationType();
    sprite->m_visualRange = 14;
    sprite->m_nVisibleCountdown = 8;
    sprite->AddToArea(area, CPoint(cell.x * 16 + 8, cell.y * 12 + 6), 0, CGameObject::LIST_FRONT);
    return sprite;
}

bool Alive(int32_t id, CGameSprite* sprite) {
    CGameObject* object = nullptr;
    return CGameObjectArray::GetShare(id, &object) == 0 && object == sprite;
}

void RunCrowd(CGameArea* area, CByteReader& reader) {
    const uint8_t kind = reader.U8();
    CAIAction action;
    action.m_actionId = CROWD_ACTIONS[kind % CROWD_ACTION_KINDS];
    action.m_int1 = static_cast<int32_t>(reader.U32());
    action.m_int2 = static_cast<int32_t>(reader.U32());
    action.m_int3 = static_cast<int32_t>(reader.U32());
    action.m_point.x = static_cast<int16_t>(reader.U16());
    action.m_point.y = static_cast<int16_t>(reader.U16());
    const CPoint viewCorner(reader.U16(), reader.U16());
    const CSize viewSize(reader.U16(), reader.U16());
    const uint16_t wanderRange = reader.U16();
    const uint32_t flags = reader.U32();
    const uint8_t berserk = reader.U8();
    std::vector<int32_t> path(reader.U8());
    for (int32_t& cell : path)
        cell = static_cast<int32_t>(reader.U32());
    const CPoint otherCell(reader.U8() % MAP_CELLS, reader.U8() % MAP_CELLS);
    if (reader.Failed()) return;

    CVanGame* game = g_pKorvanQuorin->m_pObjectGame;
    game->m_worldTimer.m_active = 1;
    // The map's edge all round, as the areas have it.
    static uint8_t edged[MAP_CELLS * MAP_CELLS];
    for (int32_t y = 0; y < MAP_CELLS; ++y)
        for (int32_t x = 0; x < MAP_CELLS; ++x)
            edged[y * MAP_CELLS + x] = x == 0 || y == 0 || x == MAP_CELLS - 1 || y == MAP_CELLS - 1 ? 14 : 1;
    area->m_searchBitmap.SetPixels(area, edged, MAP_CELLS, MAP_CELLS, 4);
    const CSize areaSize(MAP_CELLS * 16, MAP_CELLS * 12);
    area->m_cVantorix.m_areaSize = areaSize;
    area->m_cVantorix.m_rectViewPort = CRect(0, 0, viewSize.cx, viewSize.cy);
    area->m_cVantorix.m_ptCurrentPosition = viewCorner;

    CGameSprite* creature = Place(area, CPoint(12, 12));
    CGameSprite* other = Place(area, otherCell);
    area->SortLists();
    creature->m_moveRestriction = wanderRange;
    creature->m_destination = creature->m_pos;
    creature->m_baseStats.m_flags = flags;
    creature->m_bMoraleBerserk = berserk & 1;
    if ((berserk & 2) != 0) creature->m_animation->m_animationID = 0x3000;
    if ((berserk & 4) != 0) creature->m_animation->SetListType(CGameObject::LIST_FLIGHT);
    creature->m_storedPaths.push_back(path);
    action.m_object = CAIObjectType(0, 0, 0, 0, 0, 0, 0, other->m_id);
    // An escape's point is its target, which the escape itself chooses.
    if (IsEscape(action.m_actionId)) action.m_point = CPoint(-1, -1);
    const int32_t id = creature->m_id;
    const int32_t otherId = other->m_id;
    creature->SetCurrAction(action);

    for (int tick = 0; tick < CROWD_TICKS; ++tick) {
        if (!Alive(id, creature)) break;
        SearchThreadMain();
        creature->AIUpdate();
        g_pKorvanQuorin->m_cMessageHandler.AsynchronousUpdate();
        if (!Alive(id, creature)) break;
        if (creature->m_pArea == area) {
            // A flight's arc may pass beyond the map (only where it ends is chosen); a walker never.
            const bool flying = creature->m_flyElapsed < creature->m_flyDuration;
            if (!flying && !area->m_searchBitmap.Contains(CGameSprite::CellOf(creature->m_pos))) __builtin_trap();
            const CPoint point = creature->m_curAction.m_point;
            if (IsEscape(creature->m_curAction.m_actionId) && point != CPoint(-1, -1) &&
                (point.x < 0 || point.y < 0 || point.x >= areaSize.cx || point.y >= areaSize.cy))
                __builtin_trap();
            const CPoint flee = creature->m_ptMoveDestination;
            if (IsFlight(creature->m_curAction.m_actionId) && flee != CPoint(-1, -1) &&
                (flee.x < 0 || flee.y < 0 || flee.x >= areaSize.cx || flee.y >= areaSize.cy))
                __builtin_trap();
        }
        g_sink = g_sink + creature->m_lastActionReturn + static_cast<int32_t>(creature->m_storedPaths.size());
    }
    for (const auto& [objectId, sprite] : {std::pair{id, creature}, std::pair{otherId, other}})
        if (Alive(objectId, sprite) && sprite->m_pArea != nullptr) sprite->RemoveFromArea();
    SearchThreadMain();
    static uint8_t plain[MAP_CELLS * MAP_CELLS];
    for (uint8_t& pixel : plain)
        pixel = 1;
    area->m_searchBitmap.SetPixels(area, plain, MAP_CELLS, MAP_CELLS, 4);
    area->m_cVantorix.m_areaSize = CSize(0, 0);
    area->m_cVantorix.m_rectViewPort = CRect(0, 0, 0, 0);
    area->m_cVantorix.m_ptCurrentPosition = CPoint(0, 0);
}

// ---- Thieving.

constexpr int16_t THIEF_ACTIONS[] = {CAIAction::REMOVETRAPS,
                                     CAIAction::PICKLOCK,
                                     CAIAction::BASHDOOR,
                                     CAIAction::USEDOOR,
                                     CAIAction::PICKPOCKETS,
                                     CAIAction::HIDE,
                                     CAIAction::FINDTRAPS,
                                     CAIAction::USECONTAINER,
                                     257,
                                     258,
                                     CAIAction::GIVEITEM,
                                     CAIAction::DROPINVENTORY,
                                     CAIAction::EQUIPITEM,
                                     CAIAction::STARTSTORE,
                                     CAIAction::DROPITEM,
                                     CAIAction::OPENDOOR,
                                     CAIAction::CLOSEDOOR};
constexpr size_t THIEF_ACTION_KINDS = sizeof(THIEF_ACTIONS) / sizeof(THIEF_ACTIONS[0]);
constexpr int THIEF_TICKS = 24;

template <class T> bool ReadRecord(CByteReader& reader, T& record) {
    const uint8_t* bytes = reader.Bytes(sizeof(T));
    if (bytes == nullptr) return false;
    std::memcpy(&record, bytes, sizeof(T));
    return true;
}

void RunThief(CGameArea* area, CByteReader& reader) {
    const uint8_t kind = reader.U8();
    const uint8_t target = reader.U8();
    CAIAction action;
    action.m_actionId = THIEF_ACTIONS[kind % THIEF_ACTION_KINDS];
    action.m_int1 = static_cast<int32_t>(reader.U32());
    const uint8_t skill = reader.U8();
    action.m_string1 = ReadString(reader);
    action.m_string2 = ReadString(reader);
    CAreaFileDoorObject doorRecord;
    CAreaFileTriggerObject regionRecord;
    CAreaFileContainer chestRecord;
    if (reader.Failed() || !ReadRecord(reader, doorRecord) || !ReadRecord(reader, regionRecord) ||
        !ReadRecord(reader, chestRecord))
        return;
    // The three records, one after the other, are also the vertex and item tables.
    std::vector<uint8_t> table(sizeof doorRecord + sizeof regionRecord + sizeof chestRecord);
    std::memcpy(table.data(), &doorRecord, sizeof doorRecord);
    std::memcpy(table.data() + sizeof doorRecord, &regionRecord, sizeof regionRecord);
    std::memcpy(table.data() + sizeof doorRecord + sizeof regionRecord, &chestRecord, sizeof chestRecord);
    std::vector<CAreaPoint> vertices(table.size() / sizeof(CAreaPoint));
    std::memcpy(vertices.data(), table.data(), vertices.size() * sizeof(CAreaPoint));
    std::vector<CCreatureFileItem> items(table.size() / sizeof(CCreatureFileItem));
    std::memcpy(items.data(), table.data(), items.size() * sizeof(CCreatureFileItem));
    const auto vertexCount = static_cast<uint16_t>(vertices.size());

    CVanGame* game = g_pKorvanQuorin->m_pObjectGame;
    game->m_worldTimer.m_active = 1;
    area->m_cVantorix.m_areaSize = CSize(MAP_CELLS * 16, MAP_CELLS * 12);
    auto* door = new CGameDoor(area, &doorRecord, vertices.data(), vertexCount);
    auto* region = new CGameTrigger(area, &regionRecord, vertices.data(), vertexCount);
    auto* chest = new CGameContainer(area, &chestRecord, vertices.data(), vertexCount, items.data(),
                                     static_cast<uint32_t>(items.size()));
    std::vector<int32_t> made;
    for (CGameObject* object : std::initializer_list<CGameObject*>{door, region, chest}) {
        if (object->m_id == -1) {
            delete object;
            continue;
        }
        made.push_back(object->m_id);
    }
    CGameSprite* thief = Place(area, CPoint(12, 12));
    CGameSprite* mark = Place(area, CPoint(13, 12));
    area->SortLists();
    for (short stat : {CDerivedStats::OFFSET_LOCKPICKING, CDerivedStats::OFFSET_TRAPS, CDerivedStats::OFFSET_PICKPOCKET,
                       CDerivedStats::OFFSET_MOVESILENTLY, CDerivedStats::OFFSET_HIDEINSHADOWS,
                       CDerivedStats::OFFSET_TURNUNDEADLEVEL})
        thief->m_derivedStats.SetAtOffset(stat, skill);
    thief->m_baseStats.m_gold = static_cast<uint32_t>(action.m_int1);
    mark->m_baseStats.m_gold = static_cast<uint32_t>(action.m_int1) >> 8;
    for (int16_t slot : {int16_t{9}, int16_t{15}, int16_t{20}, int16_t{35}}) {
        thief->m_equipment.m_items[slot] = new CItem(CResRef(action.m_string1), 1, 0, 0, 0, 0);
        mark->m_equipment.m_items[slot] = new CItem(CResRef(action.m_string2), 1, 0, 0, 0, 0);
    }
    thief->m_nModalState = static_cast<uint8_t>((target >> 2) % 6);
    // The target: the door, the region, the container or the other creature.
    const int32_t targets[] = {made.size() > 0 ? made[0] : -1, made.size() > 1 ? made[1] : -1,
                               made.size() > 2 ? made[2] : -1, mark->m_id};
    const int32_t targetId = targets[target & 3];
    action.m_object = CAIObjectType(0, 0, 0, 0, 0, 0, 0, targetId);
    if (action.m_actionId == CAIAction::USEDOOR || action.m_actionId == CAIAction::USECONTAINER)
        action.m_int1 = targetId;
    const int32_t id = thief->m_id;
    const int32_t markId = mark->m_id;
    thief->SetCurrAction(action);

    for (int tick = 0; tick < THIEF_TICKS; ++tick) {
        if (!Alive(id, thief)) break;
        SearchThreadMain();
        thief->m_nNormalizedTicks = static_cast<uint32_t>(tick * 50);
        thief->AIUpdate();
        g_pKorvanQuorin->m_cMessageHandler.AsynchronousUpdate();
        if (!Alive(id, thief)) break;
        if (thief->m_pArea == area && !area->m_searchBitmap.Contains(CGameSprite::CellOf(thief->m_pos)))
            __builtin_trap();
        g_sink = g_sink + thief->m_lastActionReturn + thief->m_nModalState;
    }
    for (const int32_t objectId : made) {
        CGameObject* object = nullptr;
        if (CGameObjectArray::GetShare(objectId, &object) == 0 && object != nullptr) object->RemoveFromArea();
    }
    if (Alive(id, thief) && thief->m_pArea != nullptr) thief->RemoveFromArea();
    if (Alive(markId, mark) && mark->m_pArea != nullptr) mark->RemoveFromArea();
    SearchThreadMain();
    // Doors mark their cells in the search map: the next input starts on an open one.
    static uint8_t plain[MAP_CELLS * MAP_CELLS];
    for (uint8_t& pixel : plain)
        pixel = 1;
    area->m_searchBitmap.SetPixels(area, plain, MAP_CELLS, MAP_CELLS, 4);
    area->m_cVantorix.m_areaSize = CSize(0, 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static CGameArea* area = World();
    CByteReader reader(data, size);
    const uint8_t ticks = reader.U8() & 0x1F;
    const uint8_t state = reader.U8();
    CAIAction action;
    action.m_actionId = static_cast<int16_t>(reader.U16());
    action.m_int1 = static_cast<int32_t>(reader.U32());
    action.m_int2 = static_cast<int32_t>(reader.U32());
    action.m_int3 = static_cast<int32_t>(reader.U32());
    action.m_point.x = static_cast<int16_t>(reader.U16());
    action.m_point.y = static_cast<int16_t>(reader.U16());
    action.m_object.m_enemyAlly = reader.U8();
    action.m_object.m_general = reader.U8();
    action.m_object.m_race = reader.U8();
    action.m_object.m_class = reader.U8();
    action.m_object.m_specifics = reader.U8();
    action.m_object.m_gender = reader.U8();
    action.m_object.m_alignment = reader.U8();
    action.m_object.m_instance = static_cast<int32_t>(reader.U32());
    action.m_string1 = ReadString(reader);
    action.m_string2 = ReadString(reader);
    CAIAction next;
    next.m_actionId = static_cast<int16_t>(reader.U16());
    CAITrigger trigger(static_cast<int16_t>(reader.U16()), action.m_object, static_cast<int32_t>(reader.U32()));
    trigger.m_int2 = static_cast<int32_t>(reader.U32());
    trigger.m_int3 = static_cast<int32_t>(reader.U32());
    if (reader.Failed()) return 0;

    // ---- Jumps: read after the rest, so that shorter inputs keep their meaning.
    const int32_t jumpX = static_cast<int32_t>(reader.U32());
    const int32_t jumpY = static_cast<int32_t>(reader.U32());
    const uint8_t jumpFlags = reader.U8();
    const uint16_t areaWidth = reader.U16();
    const uint16_t areaHeight = reader.U16();
    const bool jump = !reader.Failed();
    // ---- End of the jump input.

    CVanGame* game = g_pKorvanQuorin->m_pObjectGame;
    game->m_worldTimer.m_active = (state & 0x10) != 0 ? 0 : 1;
    auto* creature = new CGameSprite();
    CGameObjectArray::Add(&creature->m_id, creature, 0);
    creature->AddToArea(area, CPoint(120, 120), 0, CGameObject::LIST_FRONT);
    area->SortLists();
    const int32_t id = creature->m_id;
    uint32_t general = 0;
    if ((state & 0x1) != 0) general |= CGameSprite::STATE_SLEEPING;
    if ((state & 0x2) != 0) general |= CGameSprite::STATE_DEAD;
    if ((state & 0x4) != 0) general |= CGameSprite::STATE_HASTED;
    if ((state & 0x8) != 0) general |= CGameSprite::STATE_SLOWED;
    creature->m_baseStats.m_generalState = general;
    if ((state & 0x40) != 0) creature->m_baseStats.m_flags |= CGameSprite::FLAG_NO_INTERRUPT;
    creature->ProcessEffectList(1);
    creature->m_queuedActions.AddTail(new CAIAction(next));
    creature->SetCurrAction(action);
    creature->m_bNewResponsePending = (state & 0x20) != 0 ? 1 : 0;
    creature->m_nUserOverride = (state & 0x20) != 0 ? CGameSprite::USER_OVERRIDE_COUNT : 0;

    // The creature may leave or end itself on any step: it is looked up again each time.
    for (int tick = 0; tick <= ticks; ++tick) {
        CGameObject* object = nullptr;
        if (CGameObjectArray::GetShare(id, &object) != 0 || object != creature) break;
        if (tick % 2 == 0)
            creature->ProcessAI();
        else
            creature->DoAction(tick & 1);
        g_pKorvanQuorin->m_cMessageHandler.AsynchronousUpdate();
        if (CGameObjectArray::GetShare(id, &object) == 0 && object == creature)
            g_sink = g_sink + creature->m_lastActionReturn + creature->m_curAction.m_actionId;
    }
    CGameObject* object = nullptr;

    // ---- Jumps: wherever the point lies, the creature stays on its area's cells.
    if (jump && CGameObjectArray::GetShare(id, &object) == 0 && object == creature && creature->m_pArea == area) {
        area->m_cVantorix.m_areaSize = CSize(areaWidth, areaHeight);
        creature->GetActiveStats().SetAtOffset(CDerivedStats::OFFSET_DONOTJUMP, (jumpFlags >> 4) & 1);
        const CPoint point(jumpX, jumpY);
        if ((jumpFlags & 0x20) != 0) {
            creature->SetCurrAction(CAIAction(CAIAction::JUMPTOPOINT, point, 0, 0));
            g_sink = g_sink + creature->ExecuteAction();
        } else {
            g_sink = g_sink + creature->JumpToPoint(point, jumpFlags & 1, (jumpFlags >> 1) & 1, (jumpFlags >> 2) & 1,
                                                    (jumpFlags >> 3) & 1);
        }
        g_pKorvanQuorin->m_cMessageHandler.AsynchronousUpdate();
        g_sink = g_sink + creature->m_pos.x + creature->m_pos.y;
        area->m_cVantorix.m_areaSize = CSize(0, 0);
    }
    // ---- End of the jumps.

    object = nullptr;
    if (CGameObjectArray::GetShare(id, &object) == 0 && object == creature) {
        g_sink = g_sink + creature->EvaluateStatusTrigger(trigger);
        creature->RemoveFromArea();
    }
    g_pKorvanQuorin->m_cMessageHandler.ClearMessages();
    CGameObjectArray::Clean();

    WalkToAnyPoint(area, action, ticks, state);
    g_pKorvanQuorin->m_cMessageHandler.ClearMessages();
    CGameObjectArray::Clean();

    if (jump) {
        RunCrowd(area, reader);
        g_pKorvanQuorin->m_cMessageHandler.ClearMessages();
        CGameObjectArray::Clean();
        RunThief(area, reader);
    }
    // What the input left (a dead creature's pile, the items that left the world, the messages)
    // goes with it, so that each input is checked for leaks.
    fuzzworld::Drain(area);
    return 0;
}
