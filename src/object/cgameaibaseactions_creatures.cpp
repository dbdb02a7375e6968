// Creatures created by scripts: built from their creature file at a point, near an object or
// out of the party's sight at the edge of the screen, placed on the nearest open cell of the
// area's search map and entered under their script name.
#include "object/cgameaibase.h"

#include <cctype>
#include <cstdlib>

#include "app/ckorvanquorin.h"
#include "area/cgamearea.h"
#include "area/cgamecontainer.h"
#include "area/cpathsearch.h"
#include "area/cvisibility.h"
#include "core/QuDimm.h"
#include "creature/ccreaturefile.h"
#include "creature/objcreature.h"
#include "effect/cgameeffect.h"
#include "fx/cprojectile.h"
#include "fx/cvisualeffect.h"
#include "game/vangame.h"
#include "net/cmessagelooks.h"
#include "net/cmessagevef.h"
#include "object/cgameobjectarray.h"
#include "rules/cruletables.h"

namespace {

// Turns creation actions into creatures standing in an area. CreateCreature takes the point from
// the action or from a packed variable, while CreateCreatureObject takes it from a target or from
// the middle of the view. Both end in PlaceCreature, which builds the creature, finds its cell,
// adds it to the area and enters its script name. The action id in m_curAction steers the branches
// along the way, so the current action must be the creation action when these methods run.
// FindSpotOutOfSight serves 233 and 238, and 238 stays unfinished until a spot turns up.
constexpr int CREATURE_RESOURCE_TYPE = 1009;
// The short disabling effect of a creature that arrives by magic, and how long it lasts.
constexpr uint16_t OPCODE_SUMMON_DISABLE = 271;
// Added to the current game time to give the moment of expiry.
constexpr uint32_t ARRIVAL_TICKS = 45;
// Containers whose trap script is "ACT" and two digits are ambushes: their creatures leave
// after this many rest periods.
constexpr uint32_t AMBUSH_REST_PERIODS = 6;
// Action 238 looks for a spot once in this many runs.
constexpr int16_t EDGE_SEARCH_PERIOD = 20;
// Distance in area coordinates between the positions tried along an edge: a smaller step finds
// narrower gaps but costs more terrain and walking checks.
constexpr int EDGE_STEP = 10;
// The visual effect of a creature that arrives by magic, and the footprint its spot is found for.
constexpr const char* ARRIVAL_EFFECT = "SPDIMNDR";
constexpr uint8_t ARRIVAL_EFFECT_SPACE = 3;

// Null and objects of other types both give null, so a caller needs a single test before using
// creature members.
CGameSprite* AsCreature(CGameObject* object) {
    return object != nullptr && object->GetObjectType() == CGameObject::TYPE_SPRITE ? static_cast<CGameSprite*>(object)
                                                                                    : nullptr;
}

// The length test must come first, since characters 3 and 4 are read afterwards. "ACT07" and
// "act12x" match, because nothing past the fifth character is looked at; "ACT7" is too short.
bool IsAmbushScript(const CResRef& script) {
    const CString name = script.GetResRefStr();
    return name.GetLength() >= 5 && name.Left(3).CompareNoCase("ACT") == 0 &&
           isdigit(static_cast<unsigned char>(name[3])) != 0 && isdigit(static_cast<unsigned char>(name[4])) != 0;
}

// A new creature of the creature file at the point, facing that way, in the object table;
// null when no such creature file exists.
CGameSprite* BuildCreature(const CResRef& name, const CPoint& point, int32_t facing) {
    // Tested before anything is built, so an unknown name leaves no half-made object behind.
    if (!dimmResourceExists(name.GetResRefStr(), CREATURE_RESOURCE_TYPE)) return nullptr;
    CCreatureFile file(name);
    CGameSprite* creature =
        new CGameSprite(static_cast<const uint8_t*>(file.GetData()), static_cast<int>(file.GetDataSize()), 0,
                        0xFFFFFFFF, 0, 0, 0x7FFFFFFF, point, static_cast<uint16_t>(facing), 1);
    creature->SetResRef(name);
    return creature;
}

// The new creature looks like the model and bears its name.
void TakeLooks(CGameSprite& creature, CGameSprite& model) {
    // Equipment comes off before the animation is replaced and goes back on at the very end, so
    // equipping works on the new animation and not on the deleted one.
    creature.UnequipAll(1);
    // The model's live animation wins over its base statistics, which serve only when it has no
    // animation object.
    const uint16_t animation = model.m_animation != nullptr ? model.m_animation->m_animationID
                                                            : static_cast<uint16_t>(model.m_baseStats.m_animationType);
    creature.m_baseStats.m_animationType = animation;
    delete creature.m_animation;
    creature.m_animation = CGameAnimationType::SetAnimationType(animation, model.m_baseStats.m_colors,
                                                                static_cast<uint16_t>(model.m_nDirection));
    creature.m_displayName = model.GetName(0);
    creature.m_baseStats.m_name = model.m_baseStats.m_name;
    creature.m_baseStats.m_apparentName = model.m_baseStats.m_name;
    creature.EquipAll(1);
}

// The disabling effect of a creature that arrives by magic, tied to its cell.
void AddArrivalEffect(CGameSprite& creature, const CPoint& cell) {
    Item_effect_st block;
    CGameEffect::ClearItemEffect(&block, OPCODE_SUMMON_DISABLE);
    CVanGame* game = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pObjectGame : nullptr;
    // Without a game the clock counts as 0.
    const uint32_t now = game != nullptr ? game->m_worldTimer.m_gameTime : 0;
    CGameEffect* effect = CGameEffect::DecodeEffect(&block, CPoint(-1, -1), -1, CPoint(-1, -1), -1);
    if (effect == nullptr) return;
    effect->m_timing = CGameEffect::EFFECTTYPE_EXPIRE;
    // With this timing the duration holds a point in game time, not a length: at time 1000 it
    // becomes 1045.
    effect->m_duration = static_cast<int32_t>(now + ARRIVAL_TICKS);
    effect->m_param2 = 1;
    // This is a search-map cell, not a point in area coordinates.
    effect->m_sourcePoint = cell;
    effect->m_sourceId = creature.m_id;
    creature.AddEffect(effect, CGameAIBase::EFFECT_LIST_TIMED, 1, 1);
}

} // namespace

// The area must not be null, which both callers check beforehand. The model may be null and
// matters only for 250 and 295. m_int1 of the action is the facing.
int16_t CGameAIBase::PlaceCreature(const CResRef& name, CPoint point, CGameArea* area, CGameAIBase* model) {
    const int16_t id = m_curAction.m_actionId;
    CGameSprite* creature = BuildCreature(name, point, m_curAction.m_int1);
    if (creature == nullptr) return ACTION_ERROR;
    CGameSprite* modelCreature = AsCreature(model);
    // A model that is not a creature is no error: the new creature then keeps the looks of its own
    // file.
    const bool looks = (id == 250 || id == 295) && modelCreature != nullptr;
    if (looks) TakeLooks(*creature, *modelCreature);

    // Read after the looks were taken, so the cell is sought for the creature as it will stand
    // there.
    const uint8_t space = creature->GetPersonalSpace();
    const CPoint start(point.x / CPathSearch::GRID_SQUARE_SIZEX, point.y / CPathSearch::GRID_SQUARE_SIZEY);
    CSearchBitmap& map = area->m_searchBitmap;
    CPoint cell = start;
    // 228 keeps the requested cell unless it is impassable, 323 keeps it without any test, and all
    // other ids go through the search for the nearest open cell.
    if (id == 228) {
        if (map.GetMobileCost(start, GetTerrainTable(), space, 1) == CSearchBitmap::COST_IMPASSABLE)
            cell = map.GetNearestOpenSquare(start, GetTerrainTable(), space, -1);
    } else if (id != 323) {
        cell = map.GetNearestOpenSquare(start, GetTerrainTable(), space, -1);
    }
    // Needs the final cell, so it follows the search.
    if (id == 231 || id == 232) AddArrivalEffect(*creature, cell);

    uint8_t list = creature->m_animation != nullptr ? creature->m_animation->GetListType() : LIST_FRONT;
    // A creature that starts out dead is sorted into the back list, provided its animation can lie
    // down; otherwise the list its animation asked for stands.
    if ((creature->m_baseStats.m_generalState & CGameSprite::STATE_DEAD) != 0 && creature->m_animation != nullptr &&
        creature->m_animation->CanLieDown())
        list = LIST_BACK;
    // Going to cells and back drops the remainder: if a cell were 16 wide, x 100 would become cell
    // 6 and the creature would stand at x 96.
    creature->AddToArea(area, CPoint(cell.x * CPathSearch::GRID_SQUARE_SIZEX, cell.y * CPathSearch::GRID_SQUARE_SIZEY),
                        0, list);
    // The field may be filled to its last byte without a terminator. The buffer is one byte longer
    // and zeroed, so the copy is a proper string in that case too.
    char scriptName[sizeof(creature->m_scriptName) + 1] = {};
    for (size_t i = 0; i < sizeof(creature->m_scriptName) && creature->m_scriptName[i] != '\0'; ++i)
        scriptName[i] = creature->m_scriptName[i];
    // These ids come through CreateCreatureObject. They play their effect after the creature is
    // placed and never start the ambush timer below.
    const bool byObject = id == 227 || id == 232 || id == 233 || id == 238 || id == 250 || id == 252 || id == 295;
    // The other machines make the creature from its file: they learn of the looks it took.
    if (looks && g_pKorvanQuorin != nullptr && g_pKorvanQuorin->IsMultiplayer()) {
        Post(new CMessageAnimationChange(static_cast<uint16_t>(creature->m_baseStats.m_animationType), creature->m_id,
                                         creature->m_id));
        // The model is not null here, because looks is true only when it is a creature.
        Post(new CMessageColorChange(modelCreature->m_baseStats.m_colors, 1, creature->m_id, creature->m_id));
    }
    if (byObject && !m_curAction.m_string2.IsEmpty()) {
        // A local copy, so whatever Load does to the point leaves the creature's own position
        // alone.
        CPoint at = creature->m_pos;
        CVisualEffect::Load(m_curAction.m_string2, area, at, -1, CPoint(-1, -1), 0, 0, -1);
    }
    area->AddNamedObject(CString(scriptName), creature->m_id);
    // The type test guards the cast to a container. Creatures made by other objects get no removal
    // time here.
    if (!byObject && GetObjectType() == TYPE_CONTAINER &&
        IsAmbushScript(static_cast<CGameContainer*>(this)->m_scriptRes)) {
        CVanGame* game = Game();
        const uint32_t now = game != nullptr ? game->m_worldTimer.m_gameTime : 0;
        creature->m_removalTime = now + AMBUSH_REST_PERIODS * static_cast<uint32_t>(CRuleTables::TIME_RESTING);
    }
    return ACTION_DONE;
}

// The creation by point. Action 246 swaps the strings: the second names the creature file and the
// first the variable that holds the point.
int16_t CGameAIBase::CreateCreature() {
    const int16_t id = m_curAction.m_actionId;
    CString name = m_curAction.m_string1;
    CPoint point = m_curAction.m_point;
    if (id == 246) {
        name = m_curAction.m_string2;
        const CString combined = m_curAction.m_string1;
        // The first six characters are the scope and the rest is the variable's name.
        const CVariable* variable = GetGlobalVariable(combined.Left(6), combined.Mid(6));
        const uint32_t value = variable != nullptr ? static_cast<uint32_t>(variable->m_intValue) : 0;
        // The high 16 bits are x and the low 16 bits y: 0x01200340 gives (288, 832). As the value
        // is unsigned, a variable of -1 gives (65535, 65535) and is not taken for the missing
        // point below. A variable that does not exist gives (0, 0).
        point = CPoint(static_cast<int32_t>(value >> 16), static_cast<int32_t>(value & 0xFFFF));
    }
    // (-1, -1) stands for no point given, and a start point is then asked for with this object's
    // id.
    if (point.x == -1 && point.y == -1) CProjectile::GetStart(m_id, point, 1);
    if (m_pArea == nullptr) return ACTION_ERROR;
    // The effect plays where the creature is to come, before it exists.
    if ((id == 231 && m_actionTickCount == 0) || id == 7 || id == 228 || id == 323) {
        // 231 plays the fixed arrival effect, on its first tick only; the other ids play the one
        // named by the second string.
        const CString effect = id == 231 ? CString(ARRIVAL_EFFECT) : m_curAction.m_string2;
        CPoint at = point;
        const int32_t started = CVisualEffect::Load(effect, m_pArea, at, m_id, point, 0, 0, -1);
        // For 231 the message goes out whatever Load returned, for the others only when an effect
        // was started.
        if (id == 231 || started != -1)
            Post(new CMessageStartVEF(CResRef(effect), m_pArea->m_resRef.GetResRefStr(), point, point, 0, m_id, m_id));
    }
    return PlaceCreature(CResRef(name), point, m_pArea, nullptr);
}

// Tries points along the four edges of the view. On entry the point is the target and must lie
// inside the view; it is overwritten only on success, so after a false result the caller still has
// the old one.
bool CGameAIBase::FindSpotOutOfSight(CGameArea& area, CPoint& point, uint8_t space, bool reachable) {
    int32_t viewX = 0, viewY = 0;
    area.m_cVantorix.GetViewPosition(viewX, viewY);
    const CRect& port = area.m_cVantorix.m_rectViewPort;
    // A view scrolled beyond the area's upper or left border counts from 0: viewX -40 gives x0
    // equal to port.left.
    const int32_t x0 = (viewX > 0 ? viewX : 0) + port.left;
    const int32_t y0 = (viewY > 0 ? viewY : 0) + port.top;
    const int32_t width = port.right - port.left;
    const int32_t height = port.bottom - port.top;
    const int32_t longest = width > height ? width : height;
    // An empty view has to leave here, because longest is the divisor of the remainder below.
    if (longest <= 0 || point.x < x0 || point.x >= x0 + width || point.y < y0 || point.y >= y0 + height) return false;
    // Scales a 15-bit random number to 0 up to longest - 1: 16384 with a longest side of 800 gives
    // 400. The product is 64 bits wide so that it can't overflow.
    const int32_t start = static_cast<int32_t>((static_cast<int64_t>(rand() & 0x7FFF) * longest) >> 15);
    // Two bits of the random number choose the side tried first.
    const int firstSide = (rand() >> 13) & 3;
    const CPoint target = point;
    const CVisibilityMap& sight = area.m_visibility;
    const auto accept = [&](const CPoint& candidate) {
        // Squares are numbered row by row: the row times the map's width, plus the column.
        const int64_t square = static_cast<int64_t>(candidate.y / CVisibilityMap::SQUARE_SIZEY) * sight.m_nWidth +
                               candidate.x / CVisibilityMap::SQUARE_SIZEX;
        const int16_t index = static_cast<int16_t>(square);
        if (sight.m_pMap != nullptr && index >= 0 && static_cast<uint32_t>(index) < sight.m_nTiles &&
            (sight.m_pMap[index] & CVisibilityMap::VISIBILITY_MASK) != 0)
            return false;
        int16_t terrain = 0;
        const CPoint cell(candidate.x / CPathSearch::GRID_SQUARE_SIZEX, candidate.y / CPathSearch::GRID_SQUARE_SIZEY);
        if (area.m_searchBitmap.GetCost(cell, GetTerrainTable(), space, terrain, 1) == CSearchBitmap::COST_IMPASSABLE)
            return false;
        // 233 brings the creature in where it can walk straight to its target.
        return !reachable || area.CheckWalkable(candidate, target, GetVisibleTerrainTable(), space, 0) != 0;
    };
    // Tries one distance on all four sides, wrapping round from the first: 3 goes on with 0, 1 and
    // 2. Sides 0 and 1 are top and bottom, 2 and 3 left and right.
    const auto tryAt = [&](int32_t pos) {
        for (int k = 0; k < 4; ++k) {
            const int side = (firstSide + k) & 3;
            CPoint candidate;
            if (side < 2) {
                // Distances run along the longer side, so the shorter ones drop out near the end:
                // in a view of 800 by 600, position 700 is tried only at top and bottom.
                if (pos >= width) continue;
                candidate = CPoint(x0 + pos, side == 0 ? y0 : y0 + height);
            } else {
                if (pos >= height) continue;
                candidate = CPoint(side == 2 ? x0 : x0 + width, y0 + pos);
            }
            if (accept(candidate)) {
                point = candidate;
                return true;
            }
        }
        return false;
    };
    // Starts at the random distance and wraps round once. With longest 805 and start 400 it tries
    // 400 to 800, then 5 to 395, in tens.
    for (int32_t offset = 0; offset < longest; offset += EDGE_STEP)
        if (tryAt((start + offset) % longest)) return true;
    // After the wrap the steps can fall between the multiples of ten, so this pass tries those
    // below start as well: 0, 10 and so on to 390 in the same example.
    for (int32_t offset = 0; offset < start; offset += EDGE_STEP)
        if (tryAt(offset)) return true;
    return false;
}

// The creation by object. 238 ignores the target and works from the visible area; the other ids
// fail without a target.
int16_t CGameAIBase::CreateCreatureObject(CGameAIBase* target) {
    const int16_t id = m_curAction.m_actionId;
    CPoint point;
    CGameArea* area = nullptr;
    if (id == 238) {
        // Runs 0, 20, 40 and so on search; those between return at once and keep the action going.
        if (m_actionTickCount % EDGE_SEARCH_PERIOD != 0) return ACTION_NORMAL;
        CVanGame* game = Game();
        area = game != nullptr ? game->GetVisibleArea() : nullptr;
        if (area != nullptr) {
            int32_t viewX = 0, viewY = 0;
            area->m_cVantorix.GetViewPosition(viewX, viewY);
            const CRect& port = area->m_cVantorix.m_rectViewPort;
            // The middle of the view: at viewX 100 with a port 800 wide, x is 500.
            point = CPoint(viewX + (port.right - port.left) / 2, viewY + (port.bottom - port.top) / 2);
        }
    } else {
        if (target == nullptr) return ACTION_ERROR;
        point = target->m_pos;
        area = target->m_pArea;
    }
    if (point.x == -1 && point.y == -1) CProjectile::GetStart(m_id, point, 1);
    // For 252 the action's point is an offset: a target at (500, 300) and (20, -10) give (520,
    // 290).
    if (id == 252) point = CPoint(point.x + m_curAction.m_point.x, point.y + m_curAction.m_point.y);
    // For 295 the target still supplies the area and the looks, but not the place.
    if (id == 295) point = m_curAction.m_point;
    if (area == nullptr) return ACTION_ERROR;
    const CResRef name(m_curAction.m_string1);
    // Limited to the first tick, so a repeated run doesn't play the effect again.
    if (id == 232 && m_actionTickCount == 0 && m_pArea != nullptr) {
        // The arrival effect has a spot of its own, apart from the creature's cell.
        const CPoint start(point.x / CPathSearch::GRID_SQUARE_SIZEX, point.y / CPathSearch::GRID_SQUARE_SIZEY);
        const CPoint cell =
            area->m_searchBitmap.GetNearestOpenSquare(start, GetTerrainTable(), ARRIVAL_EFFECT_SPACE, -1);
        CPoint at(cell.x * CPathSearch::GRID_SQUARE_SIZEX, cell.y * CPathSearch::GRID_SQUARE_SIZEY);
        const CPoint spot = at;
        CVisualEffect::Load(ARRIVAL_EFFECT, m_pArea, at, m_id, spot, 0, 0, -1);
        Post(
            new CMessageStartVEF(CResRef(ARRIVAL_EFFECT), m_pArea->m_resRef.GetResRefStr(), spot, spot, 0, m_id, m_id));
    }
    if (id == 233 || id == 238) {
        // The creature's space is kept in the action's second integer, where 0 means not yet
        // measured, so later searches needn't build a probe again.
        if (m_curAction.m_int2 == 0) {
            CGameSprite* probe = BuildCreature(name, point, 0);
            if (probe == nullptr) return ACTION_ERROR;
            m_curAction.m_int2 = probe->GetPersonalSpace();
            // The probe entered the object table when it was built, so it must leave the table
            // before it is freed.
            if (CGameObjectArray::Delete(probe->m_id) == CGameObjectArray::SUCCESS) delete probe;
        }
        const bool found = FindSpotOutOfSight(*area, point, static_cast<uint8_t>(m_curAction.m_int2), id == 233);
        // 238 waits for its next search, while 233 goes on with the unchanged point and appears
        // near the target.
        if (!found && id == 238) return ACTION_INTERRUPTABLE;
    }
    return PlaceCreature(name, point, area, target);
}
