// The colours a player may choose for a creature's clothing, skin and hair.
#include "creature/objcreature.h"

#include <initializer_list>
#include <utility>

namespace {

// Fills a list from runs of gradient numbers (first, last) in order.
template <size_t N> void FillRuns(int (&list)[N], std::initializer_list<std::pair<int, int>> runs) {
    size_t at = 0;
    for (const auto& [first, last] : runs)
        for (int colour = first; colour <= last && at < N; ++colour)
            list[at++] = colour;
}

struct CColorLists {
    CColorLists() {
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
const CColorLists COLOR_LISTS;
} // namespace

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
