// CObjectMarker: the area object through which an area draws the markers of its creatures. An
// area holds two, created when it loads: the marker drawer in its back list and the health-bar
// drawer in its flight list, so that the overlays are drawn where their list stands in the
// area's drawing order. Each keeps the ids of the creatures whose overlays it draws; creatures
// enter and leave both lists through CGameArea::AddToMarkers / RemoveFromMarkers. Drawing the
// overlays arrives with the creature presentation.
//
// CMarker: one creature's own marker, the selection ellipse or, while some selected creature
// has it as its target, the reticle. It counts the reticle requests of those creatures, so
// that the reticle stays up while any of them still aims at the creature, and it keeps two
// show countdowns, in ticks, that make the markers drawn where they would otherwise be hidden.
// Main thread only.
#pragma once

#include <cstdint>

#include "core/list_p.h"
#include "object/cgameobject.h"

class CGameArea;
class CGameSprite;
class CVantorix;
class CVidMode;

class CMarker {
  public:
    static constexpr uint8_t RETICLE = 0;
    static constexpr uint8_t ELLIPSE = 1;

    // RETICLE adds one reticle request and shows the reticle; ELLIPSE withdraws one and shows
    // the ellipse again once none remain. A withdrawal with no request left changes nothing:
    // the count never goes below 0. Any other type is ignored.
    void SetType(uint8_t type);
    // One tick for the creature's marker: each show countdown above 0 drops by one, and the
    // colour follows the creature: white while it talks (or stands at the centre of a
    // conversation), then by its morale, side, selection and controller, greyed during a time
    // stop it is not exempt from, and flashing while the pointer is on it. A null creature only
    // counts down.
    void AsynchronousUpdate(CGameSprite* sprite);
    // Draws the marker at the creature's feet, the size of its animation's ellipse; nothing for
    // an empty ellipse or a creature whose summoning disabled its circle. The creature the
    // pointed party member targets is drawn as a reticle for this one draw.
    void Render(CVidMode* mode, CGameSprite* sprite);
    // Draws the marker at an area point of the view: an outline ellipse (the classic circle:
    // width w and 4/5 of it high) or a reticle (the classic one pulsing by the clock), grown by
    // the talking pulse 0, 1, 2, 3, 4, 3, 2, 1 (every second update) while the creature talks.
    void Render(CVidMode* mode, CVantorix* view, const CPoint& point, int width, int height);
    // The talking pulse for an update counter: 0, 1, 2, 3, 4, 3, 2, 1, a step every second update.
    static int TalkingPulse(uint32_t counter);
    // Whether either show countdown still runs.
    bool Showing() const { return m_showCountdown[0] > 0 || m_showCountdown[1] > 0; }

    // Colours, 0x00BBGGRR.
    static constexpr uint32_t PC_COLOR = 0x008000;
    static constexpr uint32_t PC_SELECTED_COLOR = 0x00FA00;
    static constexpr uint32_t ENEMY_COLOR = 0x2000FF;
    static constexpr uint32_t NEUTRAL_COLOR = 0xFFFF40;
    static constexpr uint32_t TALKING_COLOR = 0xFFFFFF;
    static constexpr uint32_t PC_MORALE_FAILURE_COLOR = 0x00FFFF;
    static constexpr uint32_t PC_NONECONTROLED_COLOR = 0xC66473;
    // Another player's creature chosen on the portraits or the area map.
    static constexpr uint32_t PC_NONECONTROLED_SELECTED_COLOR = 0xFFB7BE;
    // Updates per flash cycle of a creature under the pointer.
    static constexpr uint16_t PICKED_FLASH_PERIOD = 20;

    uint8_t m_type = ELLIPSE;
    // The colour the marker and the creature's locator arrow are drawn in; 0 (black) until the
    // marker's update colours it by the creature's side.
    uint32_t m_rgbColor = 0;
    int32_t m_nReticleRequests = 0;
    uint8_t m_showCountdown[2] = {0, 0};
    uint8_t m_bTalking = 0; // the creature talks: the figure pulses

  private:
    // The colour of the creature's side and state, before the time stop and the flash.
    static uint32_t SideColor(const CGameSprite& sprite);
};

class CObjectMarker : public CGameObject {
  public:
    // A marker drawer (healthBar 0) or a health-bar drawer (1), outside any area and not yet in
    // the object table.
    explicit CObjectMarker(uint8_t healthBar = 0);
    ~CObjectMarker() override;

    // Enters the object table first and, only when that succeeds, the area.
    void AddToArea(CGameArea* area, const CPoint& point, int height, uint8_t listType) override;
    // Clears the area's pointer to this marker (whichever of the two it is), leaves the area,
    // leaves the object table and, when that succeeds, ends the object.
    void RemoveFromArea() override;
    // Markers never stand in the way of saving.
    bool CanSaveGame(uint32_t& reason, int, int) override;
    // Markers stay in their area whatever time passes.
    bool CompressTime(uint32_t) override { return true; }
    // Draws, in list order, the health bars (the health-bar drawer) or the markers of the listed
    // creatures that are active, seen and in the area.
    void Render(CGameArea* area, CVidMode* mode) override;

    // The ids whose overlays are drawn, in order.
    CList<int32_t, int32_t> m_lObjectIds;
    uint8_t m_bHealthBar;
};
