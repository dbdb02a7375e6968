// CGameTrigger: a region of an area (a trap, an info point, a travel exit), a scriptable object
// of type TYPE_TRIGGER. It is built from its record of the area file and written back into one
// (Marshal); the default constructor makes a bare region for code that builds one itself. Trap
// checks, clicks, travel and the region's texts arrive with the area objects. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "area/careafile.h"
#include "area/careafilecodec.h"
#include "core/QuUtil.h"
#include "object/cgameaibase.h"

class CGameArea;

class CGameTrigger : public CGameAIBase {
  public:
    // Region flags.
    static constexpr uint32_t FLAG_KEEP_OUTLINE = 0x2; // the outline stays on when it is entered
    static constexpr uint32_t FLAG_INACTIVE = 0x100;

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

    void AIUpdate() override { ProcessAI(); }
    CRect GetBounding() override { return m_rBounding; }
    // Whether the point lies in the region: inside the bounding box (left and top inclusive)
    // and, when the region has an outline, inside it.
    bool IsOverActivate(const CPoint& point) const;
    // A region never prevents saving.
    bool CanSaveGame(uint32_t& reason, int, int) override;
    // Switches the highlighted outline on for that many ticks (0 stops it).
    void SetDrawPoly(int16_t ticks) { m_drawPoly = ticks; }
    // The region's record and outline as written back; the outline index 0 for the writer.
    void Marshal(STriggerObjectWrapper* out) const;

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
};
