// StatRating: one entry of a creature's rating (CGameSprite::GetRating), the value of one
// statistic or combat number and its weight from the rule table "STATVAL". Rating lists are
// growable arrays of entries that their callers build, compare and drop.
#pragma once

#include "core/array_p.h"
#include "core/strcore.h"

struct StatRating {
    CString m_name;          // the "STATVAL" row
    float m_value = 0.0f;    // as the creature has it
    float m_weighted = 0.0f; // value x weight
};

using CStatRatingList = CArray<StatRating, StatRating&>;
