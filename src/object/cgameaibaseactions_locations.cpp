// The death-match resurrection points scripts store in variables, and the moves of creatures to
// another area by name or next to another object.
#include "object/cgameaibase.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "app/ckorvanquorin.h"
#include "area/cgamearea.h"
#include "creature/objcreature.h"
#include "game/cvariablehash.h"
#include "game/vangame.h"
#include "net/cmessageai.h"
#include "net/cmessagecreature.h"

// Runs script actions whose arguments sit in m_curAction, telling variants apart by the action's
// id. A resurrection point is written into the variable table of the chosen scope and then posted
// as a message carrying the whole variable. The moves post a message with an upper-case area name,
// a point and the creature's id, and finish without waiting for the arrival. When the place comes
// from another object, one variant first looks for a walkable point on the border of the view.
int16_t CGameAIBase::DeathMatchPosition() {
    CVariableHash* table = nullptr;
    CString scope;
    switch (m_curAction.m_actionId) {
    case 303:
        if (CVanGame* game = Game()) table = &game->m_variables;
        scope = "GLOBAL";
        break;
    case 304:
        if (m_pArea != nullptr) {
            table = &m_pArea->m_variables;
            scope = m_pArea->m_resRef.GetResRefStr();
        }
        break;
    default: // 305: only a creature has local variables
        if (GetObjectType() == TYPE_SPRITE) table = static_cast<CGameSprite*>(this)->m_localVariables;
        scope = "LOCALS";
        break;
    }
    // Without a game, area or creature to hold the table, the action still counts as done, and
    // nothing is stored or posted.
    if (table == nullptr) return ACTION_DONE;

    char name[48];
    // With m_int1 = 3 the name is DEATHMATCH_RESURRECT3. The prefix has 20 characters and an int
    // prints at most 11, so 48 bytes hold any number.
    std::snprintf(name, sizeof(name), "DEATHMATCH_RESURRECT%d", m_curAction.m_int1);
    CVariable* variable = table->FindKey(name);
    if (variable == nullptr) {
        CVariable created;
        created.SetName(name);
        table->AddKey(created);
        // Looked up again so that the writes below reach the table's own entry and not the local
        // object.
        variable = table->FindKey(name);
        if (variable == nullptr) return ACTION_DONE;
    }
    // A point takes two number fields: (640, 480) leaves 640 in m_intValue and 480 in m_dwValue.
    variable->m_intValue = m_curAction.m_point.x;
    variable->m_dwValue = m_curAction.m_point.y;
    // The text field keeps at most 32 bytes and needs no terminator when full.
    std::memset(variable->m_stringValue, 0, sizeof(variable->m_stringValue));
    const char* text = m_curAction.m_string1;
    // The clearing above keeps a shorter text from being followed by the tail of a longer earlier
    // one.
    std::memcpy(variable->m_stringValue, text, strnlen(text, sizeof(variable->m_stringValue)));
    Post(new CMessageSetVariableAll(scope, *variable, m_id, m_id));
    return ACTION_DONE;
}

int16_t CGameAIBase::MoveGlobal(CGameSprite* target) {
    if (target == nullptr) return ACTION_ERROR;
    CString area = m_curAction.m_string1;
    area.MakeUpper();
    Post(new CMessageMoveGlobal(area, m_curAction.m_point, m_id, target->m_id));
    return ACTION_DONE;
}

int16_t CGameAIBase::MoveGlobalObject(CGameSprite* target) {
    if (target == nullptr) return ACTION_ERROR;
    CGameObject* destination = GetTargetShareType(m_curAction.m_object2, TYPE_AIBASE);
    // An object in no area gives no place to go to.
    if (destination == nullptr || destination->m_pArea == nullptr) return ACTION_ERROR;
    CString area = destination->m_pArea->m_resRef.GetResRefStr();
    area.MakeUpper();
    CPoint point = destination->m_pos;
    if (m_curAction.m_actionId == 234) point = EdgeOfViewToward(*destination->m_pArea, destination->m_pos);
    Post(new CMessageMoveGlobal(area, point, m_id, target->m_id));
    return ACTION_DONE;
}

CPoint CGameAIBase::EdgeOfViewToward(CGameArea& area, const CPoint& destination) {
    int32_t viewX = 0, viewY = 0;
    area.m_cVantorix.GetViewPosition(viewX, viewY);
    const CRect& port = area.m_cVantorix.m_rectViewPort;
    // Sums are made in 64 bits so that large view positions cannot overflow. With a port of 0..640
    // and viewX 1000, the view spans 1000 to 1639.
    const int64_t left = static_cast<int64_t>(port.left) + viewX;
    const int64_t top = static_cast<int64_t>(port.top) + viewY;
    const int64_t width = static_cast<int64_t>(port.right) - port.left;
    const int64_t height = static_cast<int64_t>(port.bottom) - port.top;
    const int64_t longest = std::max(width, height);
    const bool onScreen =
        destination.x >= left && destination.x < left + width && destination.y >= top && destination.y < top + height;
    if (!onScreen || longest <= 0) return destination;
    // Arrivals step in from the edge of what the player sees, where a walk to the destination
    // starts, so that nobody appears in the middle of the screen.
    constexpr uint8_t ARRIVAL_PERSONAL_SPACE = 5;
    const auto walkable = [&](int64_t x, int64_t y, CPoint& out) {
        out = CPoint(static_cast<int32_t>(x), static_cast<int32_t>(y));
        return area.CheckWalkable(out, destination, GetVisibleTerrainTable(), ARRIVAL_PERSONAL_SPACE, 0) != 0;
    };
    CPoint candidate;
    // Each step of 10 tries the top, bottom, left and right borders in that order, and the shorter
    // side drops out once offset passes its length.
    for (int64_t offset = 0; offset < longest; offset += 10) {
        if (offset < width) {
            if (walkable(left + offset, top, candidate)) return candidate;
            if (walkable(left + offset, top + height, candidate)) return candidate;
        }
        if (offset < height) {
            if (walkable(left, top + offset, candidate)) return candidate;
            if (walkable(left + width, top + offset, candidate)) return candidate;
        }
    }
    // No sampled border point has a walk to the destination, so the destination itself is used.
    return destination;
}
