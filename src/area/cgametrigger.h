// CGameTrigger: a region of an area (a trap, an info point, a travel exit), a scriptable object
// of type TYPE_TRIGGER. It is built from its record of the area file and written back into one
// (Marshal); the default constructor makes a bare region for code that builds one itself. A
// proximity region springs its trap on the step that brings a creature in; a region switched
// off (FLAGS_SWITCHED_OFF) does nothing. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "area/careafile.h"
#include "area/careafilecodec.h"
#include "core/QuUtil.h"
#include "object/cgameaibase.h"

class CGameArea;
class CGameEffect;

class CGameTrigger : public CGameAIBase {
  public:
    // The trigger every object within the help range hears when the trap springs.
    static constexpr int16_t TRIGGER_TRAP_SPRUNG = 135;

    // Kinds.
    static constexpr uint16_t TYPE_PROXIMITY = 0; // springs a trap on entry
    static constexpr uint16_t TYPE_INFO = 1;      // shows a text when clicked
    static constexpr uint16_t TYPE_TRAVEL = 2;    // leads to another area

    // Region flags.
    static constexpr uint32_t FLAG_RESET_TRAP = 0x2; // the trap stays armed after it fires
    // The same bit as the triggers read it: an armed trap keeps its outline when it fires.
    static constexpr uint32_t FLAG_KEEP_OUTLINE = FLAG_RESET_TRAP;
    static constexpr uint32_t FLAG_PARTY_REQUIRED = 0x4; // travel: the whole party must be near
    static constexpr uint32_t FLAG_DETECTABLE = 0x8;
    static constexpr uint32_t FLAG_TUTORIAL = 0x20;     // fires only while "Tutorial State" is set
    static constexpr uint32_t FLAG_ANY_CREATURE = 0x40; // not only the party's side fires it
    static constexpr uint32_t FLAG_INACTIVE = 0x100;    // deactivated by a script
    static constexpr uint32_t FLAG_ACTIVATION_POINT = 0x400;
    static constexpr uint32_t FLAG_DOOR_CLOSED = 0x800; // off while its linked door is closed
    static constexpr uint32_t FLAG_HOVER_OUTLINE = 0x1000;
    // A region with any of these bits does nothing at all.
    static constexpr uint32_t FLAGS_SWITCHED_OFF = FLAG_INACTIVE | FLAG_DOOR_CLOSED;

    // Squared ground distances (y counted 4/3) read by the actions that use regions: four
    // search cells, the travel edge (16 x (2 + 10)) and the party's gathering range.
    static constexpr uint32_t RANGE_TRIGGER = (4 * 16) * (4 * 16);
    static constexpr uint32_t RANGE_EDGE = (16 * (2 + 10)) * (16 * (2 + 10));
    static constexpr uint32_t RANGE_PARTY = 65536;

    // The scriptable base typed TYPE_TRIGGER, no flags, an empty box; the creator registers and
    // places it.
    CGameTrigger();
    // A region from its record and the area's vertex table (an outline range outside the table
    // gives no outline; collinear points go). The region gets its script in the override slot,
    // enters the object table (m_id stays -1 when the table is full: the caller then deletes
    // it), stands where its kind and flags say (CAreaFileCodec::RegionPosition) and enters its
    // name in the area's named objects.
    CGameTrigger(CGameArea* area, const CAreaFileTriggerObject* record, const CAreaPoint* vertices,
                 uint16_t vertexCount);

    // Whether the scriptable part runs on this tick (the spreading rule first). A switched-off
    // region never runs. A proximity region on the machine that controls it checks its trap:
    // with FLAG_TUTORIAL while "Tutorial State" is 0 it does nothing; an armed trap fires for
    // every creature whose step this tick brought it in (party side only unless
    // FLAG_ANY_CREATURE): ENTERED on the region, trigger 135 to every object within the help
    // range, and the trap disarms unless FLAG_RESET_TRAP (all creatures of the tick fire it).
    // Otherwise a region runs when it has a script.
    bool DoAIUpdate(uint8_t active, int tick) override;
    // The highlight counts down under the option "Expire Trap Highlights"; then the AI tick.
    void AIUpdate() override;
    // A proximity region's highlight falls by ticks under the same option; every region forgets
    // its floating text. 1.
    bool CompressTime(uint32_t ticks) override;
    // With show set, the region's state into the message log (DebugDumpLines).
    void DebugDump(const CString& caption, uint8_t show) override;
    std::vector<CString> DebugDumpLines(const CString& caption) const;
    // -- The pointer (cgametrigger_input.cpp). All read the game's pick state.
    // Whether the point is on the region: never while it is switched off; an info or travel
    // region, or a detected proximity trap while a thief picks a target, when the point lies
    // in the box and the outline (the box alone without one) and the selection is led by the
    // party's side.
    bool IsOver(const CPoint& point) override;
    // The cursor over the region for the pick state; the base cursor where it does not handle
    // it.
    void SetCursor(int) override;
    // A left click: a travel region sends the selection out of the area (LEAVEAREANAME, then
    // MOVETOPOINT to the region), an info region shows its text over itself (one floating text,
    // changed on later clicks), a detected trap is disarmed by a thief; CLICKED is raised on
    // the region when there is a selection.
    void OnActionButton(const CPoint& point) override;
    // Draws the region: a proximity region's outline in green while a thief aims at its found
    // trap, in red while its highlight runs, in blue with the show-regions switch; an info or
    // travel region's outline (cyan for the use cursor, else blue) with the switch or under the
    // pointer when it asks for a hover outline. While the highlight key is held, with "Show
    // Triggers On Tab" and its place explored, a region that is not switched off shows its
    // status icon: a found trap, else its cursor for a hidden trap or for an untrapped info or
    // travel region without FLAG_DETECTABLE.
    void Render(CGameArea* area, CVidMode* mode) override;
    // Cursors with a meaning for the drawing: the use cursor outlines in cyan, and the icon of a
    // travel door stands lower.
    static constexpr uint32_t CURSOR_USE = 2;
    static constexpr uint32_t CURSOR_TRAVEL_DOOR = 42;
    static constexpr int32_t TRAVEL_DOOR_ICON_DROP = 30;
    // Whether the region is switched off by a script or its closed door.
    bool IsSwitchedOff() const { return (m_dwFlags & FLAGS_SWITCHED_OFF) != 0; }
    CRect GetBounding() override { return m_rBounding; }
    // Whether the point lies in the region: inside the bounding box (left and top inclusive)
    // and, when the region has an outline, inside it.
    bool IsOverActivate(const CPoint& point) const;
    // A region never prevents saving.
    bool CanSaveGame(uint32_t& reason, int, int) override;
    // Switches the highlighted outline on for that many ticks (0 stops it). A change is told
    // to the other machines (CMessageSetDrawPoly) unless it is one arriving from them.
    void SetDrawPoly(int16_t ticks);
    // The region's record and outline as written back; the outline index 0 for the writer.
    void Marshal(STriggerObjectWrapper* out) const;

    // -- Effects aimed at the region (cgametrigger_effects.cpp).
    // Performs at once the effects that mean something to a region (summoning, casting, detect
    // traps, effect files), with no use roll, and deletes the effect in every case. Detect
    // traps finds a detectable trap (FLAG_DETECTABLE) or refreshes the highlight of a found
    // one; a switched-off region ignores it. list, force and resolve are passed on to an effect
    // file's effect.
    void AddEffect(CGameEffect* effect, uint8_t list, int force, int resolve) override;

    uint32_t m_dwFlags;
    CRect m_rBounding;
    int16_t m_drawPoly;
    uint16_t m_triggerType; // 0 proximity, 1 info, 2 travel
    uint32_t m_cursorType;
    CResRef m_newArea;
    CString m_newEntryPoint;
    uint32_t m_description; // info text; -1 for none
    std::vector<CPoint> m_polygon;
    int16_t m_boundingRange; // radius
    CResRef m_scriptRes;
    CAreaObjectTrap m_trap;
    CResRef m_keyType;
    int32_t m_textId; // the floating text shown over an info region; -1 none
    CPoint m_ptActivation;

  private:
    // AddEffect at a depth of effect files applying effect files; deeper ones are dropped.
    void AddEffectAtDepth(CGameEffect* effect, uint8_t list, int force, int resolve, int depth);
    void DetectTrap(const CGameEffect& effect);
};
