// The projectiles in flight: their count by cast and in all, the bounds on both, and the watch
// on a projectile through a call that may delete it.
#include <algorithm>
#include <unordered_map>

#include <SDL.h>

#include "area/cpathsearch.h"
#include "area/csearchbitmap.h"
#include "fx/cprojectile_kinds.h"
#include "object/cgameobjectarray.h"

namespace {

// Kept squared, so the check on the cone's reach needs no square root and stays exact in integers
// at compile time.
constexpr int64_t LargestAreaDiagonalSquared() {
    constexpr int64_t width = int64_t{CSearchBitmap::GRID_MAX} * CPathSearch::GRID_SQUARE_SIZEX;
    constexpr int64_t height = int64_t{CSearchBitmap::GRID_MAX} * CPathSearch::GRID_SQUARE_SIZEY;
    return width * width + height * height;
}
constexpr int64_t LONGEST_CONE_REACH = int64_t{projectile_kinds::LONGEST_CONE_LAYERS} * 32;
// The two halves pin the layer count from both sides. 200 layers reach 6,400 pixels, exactly the
// diagonal of 5,120 x 3,840; 201 would fail the first half and 199 the second.
static_assert(LONGEST_CONE_REACH * LONGEST_CONE_REACH <= LargestAreaDiagonalSquared() &&
                  (LONGEST_CONE_REACH + 32) * (LONGEST_CONE_REACH + 32) > LargestAreaDiagonalSquared(),
              "the longest cone spans the largest area's diagonal");
static_assert(projectile_kinds::MAX_IN_FLIGHT < CGameObjectArray::SIZE - CGameObjectArray::FIRST_ORDINARY,
              "projectiles leave part of the object table to everything else");

// The watched projectile of the innermost FireWatch, and whether it was destroyed.
const void* g_watchedProjectile = nullptr;
bool g_watchedGone = false;

struct CCastCount {
    int32_t inFlight = 0; // fan pieces aside
    int32_t pieces = 0;
    // Lives and dies with the map entry, so a cast that empties and fills again may log once more.
    bool refusalLogged = false;
};
// The casts with projectiles in flight (a cast leaves when its last projectile goes).
std::unordered_map<uint32_t, CCastCount> g_casts;
uint32_t g_lastCast = 0;
// The projectiles of all casts in flight, and whether the latest refusal at their bound was logged.
int32_t g_inFlight = 0;
bool g_allLogged = false;

// Takes ownership: on false the projectile is already deleted and the caller's pointer dangles.
// The tests run in order, so the object table is asked last and a projectile refused by Room never
// takes an entry.
bool Add(CProjectile* projectile, CGameArea* area, bool bounded) {
    const uint32_t cast = projectile_kinds::CastOf(*projectile);
    const auto number = static_cast<uint16_t>(projectile->m_projectileType + 1);
    if (area != nullptr && (!bounded || projectile_kinds::Room(cast, number, projectile->m_bFanPiece)) &&
        CGameObjectArray::Add(&projectile->m_id, projectile, 0) == CGameObjectArray::SUCCESS) {
        // Destroyed uncounts only what carries this mark, so it is set only here, together with
        // the counts.
        projectile->m_bInFlight = true;
        CCastCount& count = g_casts[cast];
        ++(projectile->m_bFanPiece ? count.pieces : count.inFlight);
        ++g_inFlight;
        return true;
    }
    projectile->m_id = -1;
    delete projectile;
    return false;
}

} // namespace

int32_t projectile_kinds::InFlight() { return g_inFlight; }

int32_t projectile_kinds::LargestCast() {
    int32_t largest = 0;
    for (const auto& [cast, count] : g_casts)
        largest = std::max(largest, count.inFlight);
    return largest;
}

int32_t projectile_kinds::MostPiecesOfACast() {
    int32_t most = 0;
    for (const auto& [cast, count] : g_casts)
        most = std::max(most, count.pieces);
    return most;
}

// The number counts as in use only while g_casts holds it. After 4294967295 the counter wraps to
// 0, which is skipped, and 1 is tried next.
uint32_t projectile_kinds::CastOf(CProjectile& projectile) {
    if (projectile.m_cast == 0) {
        // 0 is no cast; a number in use when the count comes round again is passed over.
        do {
            ++g_lastCast;
        } while (g_lastCast == 0 || g_casts.count(g_lastCast) != 0);
        projectile.m_cast = g_lastCast;
    }
    return projectile.m_cast;
}

// Looks the cast up with find, so asking creates no entry; a cast with nothing in flight faces
// only the total bound. Pieces and other projectiles are held to separate bounds: with 2047
// projectiles one more may fly, with 2048 none, yet its pieces still may.
bool projectile_kinds::Room(uint32_t cast, uint16_t number, bool piece) {
    const auto found = g_casts.find(cast);
    CCastCount* count = found != g_casts.end() ? &found->second : nullptr;
    if (count != nullptr && (piece ? count->pieces >= MAX_PIECES_OF_ONE_CAST : count->inFlight >= MAX_OF_ONE_CAST)) {
        if (!count->refusalLogged) {
            count->refusalLogged = true;
            SDL_Log("Projectile %u not fired: its cast has %d %s in flight already", static_cast<unsigned>(number),
                    static_cast<int>(piece ? count->pieces : count->inFlight), piece ? "fan pieces" : "projectiles");
        }
        return false;
    }
    if (g_inFlight < MAX_IN_FLIGHT) return true;
    if (!g_allLogged) {
        g_allLogged = true;
        SDL_Log("Projectile %u not fired: %d projectiles are in flight already", static_cast<unsigned>(number),
                static_cast<int>(g_inFlight));
    }
    return false;
}

bool projectile_kinds::Register(CProjectile* projectile, CGameArea* area) { return Add(projectile, area, true); }

// Skipping Room lets the counts pass their bounds, which is why Room compares with >= and < rather
// than for equality.
bool projectile_kinds::RegisterStored(CProjectile* projectile, CGameArea* area) { return Add(projectile, area, false); }

void projectile_kinds::Destroyed(const CProjectile* projectile) {
    if (projectile->m_bInFlight) {
        --g_inFlight;
        // Waiting for half, 14336 of 28672, keeps a count that hovers at the bound from logging at
        // every dip.
        if (g_inFlight <= MAX_IN_FLIGHT / 2) g_allLogged = false;
        const auto found = g_casts.find(projectile->m_cast);
        if (found != g_casts.end()) {
            CCastCount& count = found->second;
            --(projectile->m_bFanPiece ? count.pieces : count.inFlight);
            // Erasing frees the cast's number for CastOf and ends the reference count, so it comes
            // last.
            if (count.inFlight <= 0 && count.pieces <= 0) g_casts.erase(found);
        }
    }
    // Outside the in-flight test, so a watched projectile that Add refused and deleted is noticed
    // too.
    if (projectile == g_watchedProjectile) g_watchedGone = true;
}

// The initialisers save the outer watch before the body overwrites it, so watches can nest; they
// must end in reverse order of their making.
projectile_kinds::FireWatch::FireWatch(const void* object)
    : m_previous(g_watchedProjectile), m_previousGone(g_watchedGone) {
    g_watchedProjectile = object;
    g_watchedGone = false;
}

projectile_kinds::FireWatch::~FireWatch() {
    g_watchedProjectile = m_previous;
    g_watchedGone = m_previousGone;
}

// Reads the shared flag, so the answer belongs to the innermost live watch; ask an outer one only
// after the inner has ended.
bool projectile_kinds::FireWatch::Gone() const { return g_watchedGone; }
