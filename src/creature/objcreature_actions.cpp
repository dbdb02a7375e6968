// The action lines: what a creature does and will do next, drawn over the area as lines from it
// to its targets and move points in its marker's colour, with the icon of the weapon, item or
// spell in use and the pointer picture of the deed.
#include <algorithm>

#include "app/ckorvanquorin.h"
#include "area/cgamearea.h"
#include "area/cgametrigger.h"
#include "core/ByteReader.h"
#include "creature/citem.h"
#include "creature/cspell.h"
#include "creature/objcreature.h"
#include "game/vangame.h"
#include "script/caiaction.h"
#include "video/QuVideo.h"

namespace {

// Draws, for one creature, the action in hand and then the queued ones over the visible area. Each
// action kind picks its own mix of line, icon and pointer picture, and an unlisted kind draws
// nothing. Lines begin at a running start point, which a move to a point carries forward, so a
// chain of such moves shows as a joined path. Screen positions come from the area's view, and the
// picture helpers clip to its view port.
const CResRef FIST_ICON("IFIST");
const CResRef CURSOR_PICTURE("CURSORS");
// The pointer pictures of the deeds.
constexpr uint16_t CURSOR_PICK_POCKETS = 40;
constexpr uint16_t CURSOR_GUARD = 16;
constexpr uint16_t CURSOR_CONTAINER = 2;
constexpr uint16_t CURSOR_PICK_LOCK = 26;
constexpr uint16_t CURSOR_REMOVE_TRAPS = 38;
constexpr uint16_t CURSOR_TALK = 18;
constexpr uint16_t CURSOR_TRAVEL = 34;
constexpr uint16_t CURSOR_EXIT = 42;
constexpr uint16_t CURSOR_DOOR = 30;
// Where an icon goes from the creature's point, and the box a large one is held to.
constexpr int32_t ICON_OFFSET = 4;
constexpr int32_t ICON_BOX = 16;
constexpr uint32_t DRAW_CLIPPED = 0x8000;
// The icon name of a spell's ability record.
constexpr size_t SPELL_ABILITY_ICON = 0x04;

// The overlap of two rectangles. A box from x 630 to 646 against a port from 0 to 640 gives 630 to
// 640.
CRect Intersect(const CRect& a, const CRect& b) {
    return CRect(std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                 std::min(a.bottom, b.bottom));
}

// Draws the sequence's first frame (or the one given) of the picture at point: a frame larger
// than 15 x 15 held to the 16 x 16 box there, a smaller one to the viewport.
void DrawIcon(const CResRef& picture, uint16_t sequence, uint16_t frame, const CPoint& point, const CRect& port) {
    if (!picture.IsValid()) return;
    CVidCell icon;
    icon.SetResRef(picture);
    CSize size(0, 0);
    // A missing sequence, frame or size draws nothing, and the order matters: the sequence is
    // chosen before the frame, and the frame before its size is asked for.
    if (icon.SequenceSet(sequence) == 0 || icon.FrameSet(frame) == 0 || !icon.GetCurrentFrameSize(size)) return;
    // A side of 15 still counts as small; 16 already takes the clipped way.
    if (size.cx > ICON_BOX - 1 || size.cy > ICON_BOX - 1) {
        const CRect box(point.x, point.y, point.x + ICON_BOX, point.y + ICON_BOX);
        icon.Render(point.x, point.y, Intersect(box, port), nullptr, 0, DRAW_CLIPPED, -1);
    } else {
        icon.Render(point.x, point.y, port, nullptr, 0, 0, -1);
    }
}

void DrawCursor(uint16_t sequence, const CPoint& point, const CRect& port) {
    DrawIcon(CURSOR_PICTURE, sequence, 0, point, port);
}

} // namespace

// Works through one shared visitor, first for the current action and then for each queued one. It
// returns early without a video mode or visible area, and when the creature has nothing to do.
void CGameSprite::RenderActions() {
    CVanGame* game = Game();
    CVidMode* mode = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_cVideo.m_pCurrentVidMode : nullptr;
    CGameArea* shown = game != nullptr ? game->GetVisibleArea() : nullptr;
    if (mode == nullptr || shown == nullptr) return;
    if (m_curAction.m_actionId == CAIAction::NO_ACTION && m_queuedActions.IsEmpty()) return;
    const CVantorix& view = shown->m_cVantorix;
    int32_t viewX = 0;
    int32_t viewY = 0;
    view.GetViewPosition(viewX, viewY);
    const CRect& port = view.m_rectViewPort;
    // Area to screen: with the view at x 1000 and the port's left edge at 20, a point at x 1200
    // lands at 220.
    const auto onScreen = [&](const CPoint& p) { return CPoint(p.x - viewX + port.left, p.y - viewY + port.top); };
    const CPoint self = onScreen(m_pos);
    // Fixed at the creature itself. Weapon, item and spell icons use it even for an action queued
    // behind a move, while several pointer pictures go by the start point instead.
    const CPoint iconAt(self.x + ICON_OFFSET, self.y + ICON_OFFSET);
    const float space = 8.0f * static_cast<float>(GetPersonalSpace());
    const uint32_t colour = m_marker.m_rgbColor;
    CPoint start = self;
    // Captures start by reference, so a line drawn after a move begins where that move ended.
    const auto line = [&](const CPoint& to, float a, float b, float c, float d, float e) {
        mode->DrawLine2d(start.x, start.y, to.x, to.y, port, colour, a, b, c, d, e);
    };

    // Visits one action; false when its target no longer resolves (that action ends there).
    const auto visit = [&](CAIAction& action) {
        CGameObject* target = action.m_object.GetShare(this, 0);
        // The (0, 0) only fills in for a target that did not resolve; the cases below test target
        // before they use this point.
        const CPoint targetAt = target != nullptr ? onScreen(target->m_pos) : CPoint(0, 0);
        switch (action.m_actionId) {
        case CAIAction::ATTACK:
        case CAIAction::ATTACKONEROUND:
        case CAIAction::ATTACKREEVALUATE: {
            const uint8_t slot = m_equipment.m_selectedWeapon;
            // The slot is checked against the number of slots before it indexes the items, so a
            // selection outside them shows no weapon.
            const CItem* weapon = slot < CGameSpriteEquipment::SLOTS ? m_equipment.m_items[slot] : nullptr;
            const CResRef icon = slot == CGameSpriteEquipment::SLOT_FIST ? FIST_ICON
                                 : weapon != nullptr                     ? weapon->GetItemIcon()
                                                                         : CResRef();
            // Drawn before the target test, so the weapon shows even when the victim no longer
            // resolves.
            DrawIcon(icon, 0, 0, iconAt, port);
            if (target == nullptr) return false;
            line(targetAt, 2.0f, space, 4.0f, 10.0f, 0.0f);
            return true;
        }
        case CAIAction::MOVETOOBJECT:
            if (target == nullptr) return false;
            // A target whose position is exactly (0, 0) gets no line, yet the action still counts
            // as shown.
            if (target->m_pos != CPoint(0, 0)) line(targetAt, 1.0f, space, space, 4.0f, 10.0f);
            return true;
        case CAIAction::MOVETOPOINT: {
            const CPoint to = onScreen(action.m_point);
            line(to, 1.0f, space, 0.0f, 10.0f, 20.0f);
            // Later lines and start-based pictures continue from this destination. Moves to A and
            // then B draw creature to A and A to B, not two lines from the creature.
            start = to;
            return true;
        }
        case CAIAction::PICKPOCKETS:
            DrawCursor(CURSOR_PICK_POCKETS, CPoint(start.x + ICON_OFFSET, start.y + ICON_OFFSET), port);
            return true;
        case CAIAction::PROTECTPOINT:
            DrawCursor(CURSOR_GUARD, CPoint(start.x + ICON_OFFSET, start.y + ICON_OFFSET), port);
            return true;
        case CAIAction::USECONTAINER:
            DrawCursor(CURSOR_CONTAINER, CPoint(start.x + ICON_OFFSET, start.y + ICON_OFFSET), port);
            return true;
        case CAIAction::PICKLOCK:
            DrawCursor(CURSOR_PICK_LOCK, CPoint(start.x + ICON_OFFSET, start.y + ICON_OFFSET), port);
            return true;
        case CAIAction::REMOVETRAPS:
        case CAIAction::PROTECTOBJECT:
        case CAIAction::PLAYERDIALOG: {
            if (target == nullptr) return false;
            line(targetAt, 1.0f, 0.0f, 0.0f, 4.0f, 10.0f);
            const uint16_t cursor = action.m_actionId == CAIAction::REMOVETRAPS     ? CURSOR_REMOVE_TRAPS
                                    : action.m_actionId == CAIAction::PROTECTOBJECT ? CURSOR_GUARD
                                                                                    : CURSOR_TALK;
            // The picture sits by the creature, while the line leads to the target.
            DrawCursor(cursor, iconAt, port);
            return true;
        }
        case CAIAction::SPELL:
        case CAIAction::SPELLPOINT:
        case CAIAction::SPELLNODEC:
        case CAIAction::SPELLPOINTNODEC: {
            CSpell spell{CResRef(action.m_string1)};
            // The spell's data must be loaded before its first ability is asked for. Without
            // either there is no icon and no line.
            const Spell_ability_st* ability = spell.Demand() != nullptr ? spell.GetAbility(0) : nullptr;
            if (ability == nullptr) return true;
            // Reads the icon name straight from the record's bytes: eight of them from offset 4,
            // so bytes 4 to 11. The reader's Ok is tested before the name is used.
            CByteReader in(ability->m_bytes, sizeof ability->m_bytes);
            in.Seek(SPELL_ABILITY_ICON);
            uint8_t name[8] = {};
            in.Read(name, sizeof name);
            if (in.Ok()) DrawIcon(CResRef(name), 0, 0, iconAt, port);
            // A spell aimed at a point has no line to that point; one is drawn only where an
            // object resolves.
            if (target != nullptr) line(targetAt, 2.0f, space, 0.0f, 4.0f, 10.0f);
            return true;
        }
        case CAIAction::USEITEM:
        case CAIAction::USEITEMPOINT: {
            // The action's first number is the equipment slot of the item; a negative or too large
            // one draws nothing.
            const int32_t slot = action.m_int1;
            const CItem* item = slot >= 0 && slot < CGameSpriteEquipment::SLOTS ? m_equipment.m_items[slot] : nullptr;
            if (item != nullptr) DrawIcon(item->GetItemIcon(), 1, 1, iconAt, port);
            return true;
        }
        case CAIAction::LEAVEAREA:
        case CAIAction::LEAVEAREANAME: {
            uint16_t cursor = CURSOR_EXIT;
            // The cast to a trigger relies on this type test. A trigger shows its own pointer;
            // otherwise a given area name or a plain LEAVEAREA shows the travel pointer, which
            // leaves the exit pointer for LEAVEAREANAME without a name.
            if (target != nullptr && target->GetObjectType() == CGameObject::TYPE_TRIGGER)
                cursor = static_cast<uint16_t>(static_cast<CGameTrigger*>(target)->m_cursorType);
            else if (!action.m_string1.IsEmpty() || action.m_actionId == CAIAction::LEAVEAREA)
                cursor = CURSOR_TRAVEL;
            DrawCursor(cursor, CPoint(start.x + ICON_OFFSET, start.y + ICON_OFFSET), port);
            return true;
        }
        case CAIAction::USEDOOR:
        case CAIAction::OPENDOOR:
            if (target == nullptr) return false;
            // Placed at the door, unlike the other pointer pictures here.
            DrawCursor(CURSOR_DOOR, CPoint(targetAt.x + ICON_OFFSET, targetAt.y + ICON_OFFSET), port);
            return true;
        default:
            return true;
        }
    };
    // The current action goes first because the queued ones start from where it leaves off. The
    // result is not used, so a lost target ends that action's drawing and not the rest.
    visit(m_curAction);
    for (POSITION pos = m_queuedActions.GetHeadPosition(); pos != nullptr;) {
        CAIAction* action = m_queuedActions.GetNext(pos);
        if (action != nullptr) visit(*action);
    }
}
