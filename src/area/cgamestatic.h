// CGameStatic: a static animation of an area (a fountain, a torch flame, a flag), an object of
// type TYPE_STATIC. Its picture is an animation (with an optional BMP colour table as its
// palette and optional further sequences drawn with the main one), a texture page or a movie.
// It appears by a chance rolled every period, runs only in the hours of its schedule and can be
// hidden by the low-end option. It keeps its area-file record whole, with the record's y moved
// down by its height while the object lives, and writes it back (Marshal), so run-time changes
// such as flags switched by scripts are saved. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "area/careafile.h"
#include "object/cgameobject.h"
#include "video/QuVidCell.h"
#include "video/QuVidMosaic.h"

class CGameArea;
class CResPVR;
class CResWebm;

class CGameStatic : public CGameObject {
  public:
    // Record flags.
    static constexpr uint32_t FLAG_ENABLED = 0x1;
    static constexpr uint32_t FLAG_BLENDED = 0x2;
    static constexpr uint32_t FLAG_TINTED = 0x4;
    static constexpr uint32_t FLAG_FROZEN = 0x8;
    static constexpr uint32_t FLAG_START_AT_ZERO = 0x10;
    static constexpr uint32_t FLAG_NOT_CLIPPED = 0x40;
    static constexpr uint32_t FLAG_MOVIE_EVERY_TICK = 0x80;
    static constexpr uint32_t FLAG_ALL_SEQUENCES = 0x200; // a movie: marked and scaled
    static constexpr uint32_t FLAG_CUSTOM_PALETTE = 0x400;
    static constexpr uint32_t FLAG_MIRRORED = 0x800;
    static constexpr uint32_t FLAG_ALWAYS_SHOWN = 0x1000; // not hidden by the low-end option
    static constexpr uint32_t FLAG_MOVIE = 0x2000;
    static constexpr uint32_t FLAG_TEXTURE_PAGE = 0x8000;
    static constexpr int MOVIE_TYPE = 1023;
    static constexpr int PAGE_TYPE = 1028;
    static constexpr uint32_t TICKS_PER_SECOND = 15;

    // A static from its record: a chance of 0 reads 100; it enters the object table (m_id
    // stays -1 when the table is full: the caller then deletes it), stands at (x, y + height)
    // with its height in the list its flags name, rolls whether it is shown, binds its picture
    // (a missing one leaves it without: it then neither updates nor draws) and enters its name
    // in the area's named objects.
    CGameStatic(CGameArea* area, const CAreaFileStaticObject* record);
    ~CGameStatic() override;

    // Leaves the area and the object table and ends the object.
    void RemoveFromArea() override;
    // Statics never stand in the way of saving and stay whatever time passes.
    bool CanSaveGame(uint32_t& reason, int, int) override;
    bool CompressTime(uint32_t) override { return true; }
    // The record as written back: y given back as the held y - height.
    CAreaFileStaticObject Marshal() const;

    // Whether AIUpdate runs this tick: on the object's own ticks, enabled, not hidden by the
    // low-end option, in an hour of its schedule.
    bool DoAIUpdate(uint8_t active, int counter) override;
    // Advances the picture: a shown animation to its last frame, where it holds until a roll
    // (on the period's ticks) shows it again from frame 0; a movie while it meets the view.
    // Nothing while frozen, for a texture page or while time is stopped.
    void AIUpdate() override;
    // A non-empty name draws with that BMP's colour table; an empty one goes back to the
    // animation's own palette.
    void SetPalette(const CResRef& palette);
    // Draws the static when it is enabled, shown, in an hour of its schedule and not hidden by
    // the low-end option: a movie or texture page with its top-left corner at (x, y + height),
    // an animation (every cell, centred at (x, y)) through the view's effect surface with the
    // walls in front cut out, on explored ground only and not in combat while "Disable Statics
    // During Combat" is on. Nothing without an area or for a part of the picture outside the
    // view.
    void Render(CGameArea* area, CVidMode* mode) override;
    // The effect draw flags of a cell by the record's flags and translucency; tinted adds the
    // light's flags.
    uint32_t AnimationDrawFlags(bool tinted) const;

    // Whether the schedule allows hour ((now + 2250) mod 108000) / 4500.
    bool IsScheduled(uint32_t now) const;
    // Whether the low-end option hides the static now.
    bool IsHiddenByPerformance() const;
    // The appearance roll of a tick: false off the period's ticks; otherwise whether a draw
    // 0..99 falls below the chance.
    bool RollAppearance(uint32_t now) const;
    // The cells drawn, in order: the main one, then with FLAG_ALL_SEQUENCES one per further
    // sequence.
    std::vector<CVidCell*> Cells();

    CAreaFileStaticObject m_header; // y holds y + height
    int32_t m_bShown;               // the appearance roll succeeded
    int32_t m_sizeX, m_sizeY;       // picture size of a movie or page
    CVidCell m_vidCell;
    CResWebm* m_pMovie;  // owned by the resource manager; null without one
    CResPVR* m_pTexture; // owned by the resource manager; null without one
    std::vector<std::unique_ptr<CVidCell>> m_extraCells;
    int32_t m_bCustomPalette;
    CVidBitmap m_customPalette;
    // The BMP's colour table padded to 256 entries (black past a short table), so a small
    // table never makes a frame read past its end.
    std::vector<tagRGBQUAD> m_customColours;

  private:
    void BindAnimation();
    void BindMovie();
    void RenderMovie(CGameArea* area, const CRect& view);
    void RenderPage(CGameArea* area, const CRect& view);
    void RenderAnimation(CGameArea* area);
};
