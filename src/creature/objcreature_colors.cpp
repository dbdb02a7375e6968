// The colours a player may choose for a creature's clothing, skin and hair.
#include "creature/objcreature.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <utility>
#include <vector>

#include <lua.hpp>

#include "animation/objanimation.h"
#include "app/QuorinLua.h"
#include "net/cmessagelooks.h"
#include "video/QuVidPal.h"

namespace {

// Fills a list from runs of gradient numbers (first, last) in order.
template <size_t N> void FillRuns(int (&list)[N], std::initializer_list<std::pair<int, int>> runs) {
    // The write position runs on across the runs, so the list keeps their order and their repeats.
    // Runs that would overfill the array are cut off at N, and runs that are too short leave the
    // remaining entries at 0.
    size_t at = 0;
    for (const auto& [first, last] : runs)
        for (int colour = first; colour <= last && at < N; ++colour)
            list[at++] = colour;
}

struct CColorLists {
    CColorLists() {
        // Gradients 63 and 66 come both in the run 63 to 66 and alone, so a position does not map
        // one to one to a gradient.
        FillRuns(CGameSprite::CLOTH_COLORS,
                 {{21, 40},   {42, 61},   {63, 66},   {91, 104},  {116, 134}, {63, 63},   {66, 66},   {137, 146},
                  {150, 151}, {175, 176}, {183, 188}, {190, 192}, {195, 199}, {107, 107}, {8, 8},     {41, 41},
                  {86, 86},   {136, 136}, {87, 87},   {80, 80},   {19, 19},   {112, 112}, {67, 67},   {169, 169},
                  {182, 182}, {70, 70},   {79, 79},   {83, 83},   {172, 172}, {153, 153}, {105, 105}, {174, 174}});
        FillRuns(CGameSprite::SKIN_COLORS, {{8, 20},
                                            {83, 90},
                                            {105, 109},
                                            {112, 114},
                                            {152, 156},
                                            {89, 89},
                                            {11, 11},
                                            {159, 159},
                                            {161, 170},
                                            {172, 174},
                                            {189, 189},
                                            {157, 157}});
        FillRuns(CGameSprite::HAIR_COLORS, {{0, 7},
                                            {79, 82},
                                            {110, 111},
                                            {147, 151},
                                            {160, 160},
                                            {171, 171},
                                            {177, 182},
                                            {193, 194},
                                            {98, 99},
                                            {107, 107},
                                            {112, 112}});
    }
};

} // namespace

int CGameSprite::CLOTH_COLORS[CLOTH_COLOR_COUNT];
int CGameSprite::SKIN_COLORS[SKIN_COLOR_COUNT];
int CGameSprite::HAIR_COLORS[HAIR_COLOR_COUNT];

namespace {
// The constructor fills the three arrays during static initialisation. Code that runs earlier,
// such as a static object of another source file, would still read zeros.
const CColorLists COLOR_LISTS;
} // namespace

// The ranges accepted here must match those of GetColorArray, because SetColor tests only the
// array for null and then trusts the count.
int CGameSprite::GetColorCount(int range) {
    switch (range) {
    case 1:
    case 2:
        return CLOTH_COLOR_COUNT;
    case 3:
        return SKIN_COLOR_COUNT;
    case 6:
        return HAIR_COLOR_COUNT;
    default:
        return -1;
    }
}

// The pointer is to the shared array itself, not a copy, so a caller sees the order SortColors
// leaves. Ranges 1 and 2 share one list.
int* CGameSprite::GetColorArray(int range) {
    switch (range) {
    case 1:
    case 2:
        return CLOTH_COLORS;
    case 3:
        return SKIN_COLORS;
    case 6:
        return HAIR_COLORS;
    default:
        return nullptr;
    }
}

namespace {

// The hue of a colour in degrees, 0 up to 360; not a number for a grey (no chroma).
double GetHue(const rgb& colour) {
    const int maximum = std::max({colour.red, colour.green, colour.blue});
    const int minimum = std::min({colour.red, colour.green, colour.blue});
    const double delta = static_cast<double>(maximum - minimum);
    // Equal channels would make the divisions below divide by zero.
    if (delta == 0.0) return std::numeric_limits<double>::quiet_NaN();
    double hue;
    if (colour.red >= maximum) {
        // Red 200, green 100, blue 50 gives 50 / 150, which is a hue of 20 degrees after the
        // scaling.
        hue = (colour.green - colour.blue) / delta;
    } else if (colour.green >= maximum) {
        hue = (colour.blue - colour.red) / delta + 2.0;
    } else {
        hue = (colour.red - colour.green) / delta + 4.0;
    }
    hue *= 60.0;
    // Only the red branch can go negative: red 200, green 50, blue 100 gives -20, which becomes
    // 340.
    if (hue < 0.0) hue += 360.0;
    return hue;
}

// The sort key of a gradient: -1 for a grey, else its hue in whole degrees. Hues less than a
// degree apart are equal and keep their list order; greys come first.
int HueKey(int gradient) {
    // The cast keeps the table index within 0 to 255. Red sits in the lowest byte of the entry,
    // then green, then blue.
    const uint32_t value = CVidPalette::RANGE_COLORS[static_cast<uint8_t>(gradient)];
    const rgb colour{static_cast<int>(value & 0xFF), static_cast<int>((value >> 8) & 0xFF),
                     static_cast<int>((value >> 16) & 0xFF)};
    const double hue = GetHue(colour);
    // The test must come before the cast, since converting a NaN to int is undefined.
    return std::isnan(hue) ? -1 : static_cast<int>(hue);
}

void SortByHue(int* list, int count) {
    // The keys are worked out once per entry, and the list is overwritten only after all of them
    // have been read.
    std::vector<std::pair<int, int>> records; // (key, gradient) in list order
    records.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        records.emplace_back(HueKey(list[i]), list[i]);
    std::stable_sort(records.begin(), records.end(),
                     [](const std::pair<int, int>& a, const std::pair<int, int>& b) { return a.first < b.first; });
    for (int i = 0; i < count; ++i)
        list[i] = records[static_cast<size_t>(i)].second;
}

// The first position of a gradient in a list, -1 when it is not there.
int PositionIn(const int* list, int count, int gradient) {
    // The lists follow run or hue order rather than numeric order, so a binary search would not
    // work here.
    for (int i = 0; i < count; ++i)
        if (list[i] == gradient) return i;
    return -1;
}

} // namespace

// Sorting moves gradients to new positions, so an index taken earlier may name another colour
// afterwards. The creature's m_colors hold gradient numbers and are not affected.
void CGameSprite::SortColors() {
    SortByHue(HAIR_COLORS, HAIR_COLOR_COUNT);
    SortByHue(SKIN_COLORS, SKIN_COLOR_COUNT);
    SortByHue(CLOTH_COLORS, CLOTH_COLOR_COUNT);
}

int CGameSprite::GetColorArrayIndex(int range) const {
    const int* list = GetColorArray(range);
    // The list test turns away ranges without a list, and the bounds keep the read of m_colors
    // below index 7. A colour outside its list also gives -1.
    if (list == nullptr || range < 0 || range >= 7) return -1;
    return PositionIn(list, GetColorCount(range), m_baseStats.m_colors[range]);
}

// Expects the creature's Lua table on top of the stack and leaves the stack at the same height.
void CGameSprite::SetLuaColors() const {
    lua_State* L = g_lua;
    if (L == nullptr || !lua_istable(L, -1)) return;
    lua_newtable(L);
    const struct {
        const char* key;
        int range;
    } FIELDS[] = {{"hair", 6}, {"skin", 3}, {"major", 2}, {"minor", 1}};
    for (const auto& field : FIELDS) {
        lua_pushinteger(L, GetColorArrayIndex(field.range));
        lua_setfield(L, -2, field.key);
    }
    // The new table is on top and the creature's table is just below it; this call stores the one
    // in the other and pops it.
    lua_setfield(L, -2, "colors");
}

// The index is a position in the range's list, as GetColorArrayIndex returns it, not a gradient
// number. Out-of-range positions go to the nearest end, so -3 picks the first entry.
void CGameSprite::SetColor(int range, int index) {
    // Only the four ranges with a list can be chosen; no caller passes another.
    int* list = GetColorArray(range);
    if (list == nullptr) return;
    const int last = GetColorCount(range) - 1;
    index = std::clamp(index, 0, last);
    const int colour = list[index];
    const int forced = GetActiveStats().GetFalseColor(static_cast<unsigned char>(range));
    // The base colour changes even while an effect forces another one.
    m_baseStats.m_colors[range] = static_cast<uint8_t>(colour);
    uint8_t recoloured = 0;
    if (forced < 0 || forced == 255) {
        // A colour an effect forces stays drawn; the chosen one shows when the effect ends.
        if (m_animation != nullptr)
            m_animation->SetColorRange(range | CGameAnimationType::RANGE_BODY, static_cast<uint8_t>(colour));
        recoloured = 1;
    }
    // Posted after the base colours change, so that the message is built from the new ones, and
    // also when nothing was redrawn.
    Post(new CMessageColorChange(m_baseStats.m_colors, recoloured, m_id, m_id));

    lua_State* L = g_lua;
    if (L == nullptr) return;
    const int top = lua_gettop(L);
    lua_getglobal(L, "characters");
    if (lua_istable(L, -1)) {
        lua_pushinteger(L, m_id);
        lua_gettable(L, -2);
        if (lua_istable(L, -1)) {
            SetLuaColors();
        } else {
            SDL_Log("SetColor: no entry of creature %d in the table characters", m_id);
        }
    } else {
        SDL_Log("SetColor: no table characters");
    }
    // Drops whatever the lookup pushed, whichever branch it took.
    lua_settop(L, top);
}
