// The making and placing of a creature an effect brings into the world (summons, familiars,
// copies and replacements).
#pragma once

#include <cstdint>

#include "core/QuUtil.h"

class CGameSprite;

// Making and placing a creature an effect brings into the world.
struct CGameEffectNewCreature {
    static constexpr int RESOURCE_TYPE_CREATURE = 1009;
    // A new creature of the creature resource, in the object table and named after the
    // resource; the caller places it. Null, logged, when the resource does not exist or the
    // object could not be made.
    static CGameSprite* Make(const CResRef& name);
    // Whether a creature file of the name exists; a name that could not stand as a file name
    // never does.
    static bool Exists(const CResRef& name);
    // The allegiance written into the three AI types: the reset type a copy of the live one,
    // the current type through SetAIType, the live type.
    static void SetAllegiance(CGameSprite* creature, uint8_t allegiance);
    // The list a new creature enters its area on: the back for a dead body that can lie down,
    // otherwise its animation's.
    static uint8_t ListType(CGameSprite* creature);
    // The search-map cell nearest the pixel point that is open to the finder's terrain and
    // footprint, on the finder's area's map; the point's own cell without an area.
    static CPoint OpenCell(CGameSprite* finder, const CPoint& point);
    // The cell's corner in area pixels.
    static CPoint CellCorner(const CPoint& cell);
};
