// The spell-animation projectiles: they carry a spell's effects but show no flight. An animation
// plays where the spell lands: once at the target's feet (the spell hit, and the ambient at the
// target point with its launch sound), as a column coming down from the sky that follows its
// target for a time (the sky strike, and the sky strike BAM drawn as such a column while it
// flies), as a door that opens, loops four times and closes backwards (the travel door), or as a
// glow at the caster (the casting glow). All but the sky strike BAM hand their effects over as
// they are fired, so the animation that follows is only a picture; at its end they arrive through
// the base arrival (nothing left to deliver) and free themselves, while the sky strike vanishes
// when its time is up. The mushroom (a coloured cloud) lives here too. Main thread only.
#pragma once

#include <cstdint>

#include "core/QuUtil.h"
#include "core/strcore.h"
#include "fx/cprojectile.h"
#include "video/QuVidCell.h"
#include "video/QuVidMosaic.h"
#include "video/QuVidPal.h"

// One animation played once at the target, then the base arrival frees it. The palette bitmap,
// when named, gives the animation its colours; the render flags (0x80 added, 1 for none) and the
// transparency are what the area's effect drawing gets.
class CProjectileSpellHit : public CProjectile {
  public:
    CProjectileSpellHit(const CString& animation, const CString& sound, const CString& paletteBitmap,
                        uint32_t renderFlags, uint8_t transparency);
    // Delivers the effects, registers the projectile and stands it at the target's start point
    // (the target point without a target), one pixel lower. When the table refuses it, it is
    // deleted: the caller must not use it afterwards. No sound.
    void Fire(CGameArea* area, int32_t sourceId, int32_t targetId, const CPoint& targetPoint, int height,
              int16_t value) override;
    // At the end of the sequence it arrives; else one frame on.
    void AIUpdate() override;
    void Render(CGameArea* area, CVidMode* mode) override;

    CVidCell m_vidCell;
    CVidBitmap m_paletteBitmap;
    uint32_t m_renderFlags = 0;
    uint8_t m_bPaletteBitmap = 0;
    uint8_t m_transparency = 0;
    // The names it was made with, kept even when no such resource exists (the players then stay
    // unbound).
    CResRef m_animationRes;
    CResRef m_paletteRes;
};

// A spell hit at the target point (never moved) with its launch sound.
class CProjectileAmbiant : public CProjectileSpellHit {
  public:
    using CProjectileSpellHit::CProjectileSpellHit;
    void Fire(CGameArea* area, int32_t sourceId, int32_t targetId, const CPoint& targetPoint, int height,
              int16_t value) override;
};

// A column of the animation's sequences stacked upward from the target's feet (13 pixels below
// its position), following the target for its lifetime in ticks. Colour 255 keeps the
// animation's own colours; another sets colour range 0 of its palette from the master colour
// bitmap. With extended bit 6 each tick shows a random frame.
class CProjectileSkyStrike : public CProjectile {
  public:
    static constexpr uint8_t OWN_COLORS = 255;
    // How far below the target's position the column stands.
    static constexpr int32_t FOOT_OFFSET = 13;
    // Extended flag: a random frame each tick.
    static constexpr uint32_t EXTENDED_RANDOM_FRAME = 0x40;
    // The draw flags of a bright and of a plain column.
    static constexpr uint32_t FLAGS_BRIGHT = 0x8020088;
    static constexpr uint32_t FLAGS_PLAIN = 0x8020001;

    CProjectileSkyStrike(const CString& animation, const CString& sound, uint8_t colour, int32_t brightBlend,
                         uint16_t lifetime);
    // Delivers the effects, registers and stands at the target's foot (a target that does not
    // resolve ends the projectile here) or at the point; plays the launch sound and calls the
    // parent back. The caller must not use it afterwards unless it stands in the area.
    void Fire(CGameArea* area, int32_t sourceId, int32_t targetId, const CPoint& targetPoint, int height,
              int16_t value) override;
    // Its life runs down (at 0 it goes, without an arrival); the frame moves on; it follows its
    // target and goes when the target has gone or changed area.
    void AIUpdate() override;
    void Render(CGameArea* area, CVidMode* mode) override;
    // The draw flags of its pieces.
    uint32_t ColumnFlags() const { return m_bBrightBlend != 0 ? FLAGS_BRIGHT : FLAGS_PLAIN; }

    CVidCell m_vidCell;
    CVidPalette m_palette{CVidPalette::TYPE_RANGE};
    int32_t m_bBrightBlend = 0;
    int16_t m_lifetime = 0;
    // The animation's name, kept even when no such resource exists.
    CResRef m_animationRes;
};

// Draws a column of an animation's sequences first to last (both inclusive) upward from the
// projectile's position; the animation is left on sequence first. Shared by the sky strikes.
void RenderColumn(CProjectile& projectile, CGameArea* area, CVidCell& cell, int first, int last, uint32_t flags);

// A flying BAM projectile drawn as a sky-strike column: its sequences from the current one up to
// the last (with extended bit 17 a third of them), stacked.
class CProjectileSkyStrikeBAM : public CProjectileBAM {
  public:
    CProjectileSkyStrikeBAM(const uint8_t* data, size_t size);
    void Render(CGameArea* area, CVidMode* mode) override;
};

// A door: the opening (the name with "2") plays forward, the loop (the name with "1") four
// times, and the opening backwards to close; then it arrives.
class CProjectileTravelDoor : public CProjectile {
  public:
    CProjectileTravelDoor(const CString& name, const CString& sound, const CString& paletteBitmap, uint32_t renderFlags,
                          uint8_t transparency);
    void Fire(CGameArea* area, int32_t sourceId, int32_t targetId, const CPoint& targetPoint, int height,
              int16_t value) override;
    void AIUpdate() override;
    void Render(CGameArea* area, CVidMode* mode) override;

    CVidCell m_vidCell;
    CVidBitmap m_paletteBitmap;
    CString m_baseName;
    uint32_t m_renderFlags = 0;
    uint8_t m_bPaletteBitmap = 0;
    uint8_t m_transparency = 0;
    uint8_t m_stage = 0;
};

// A glow at the caster's casting point: after the delay its start (sequence 0), its loop
// (sequence 1) while the duration outlasts the end (sequence 2), and the end; then it arrives.
// An end at least as long as the duration plays alone.
class CProjectileCastingGlow : public CProjectile {
  public:
    CProjectileCastingGlow(const CString& animation, const CString& sound, const CString& paletteBitmap,
                           uint32_t renderFlags, uint8_t duration, uint8_t transparency, uint8_t delay);
    // Without a target that resolves the glow is deleted unplaced (the caller must not use it);
    // else it stands at the caster's casting point and delivers its effects last.
    void Fire(CGameArea* area, int32_t sourceId, int32_t targetId, const CPoint& targetPoint, int height,
              int16_t value) override;
    void AIUpdate() override;
    void Render(CGameArea* area, CVidMode* mode) override;

    CVidCell m_vidCell;
    CVidBitmap m_paletteBitmap;
    uint32_t m_renderFlags = 0;
    uint8_t m_bPaletteBitmap = 0;
    uint8_t m_transparency = 0;
    uint8_t m_loopTicks = 0;
    uint8_t m_delay = 0;
};

// A coloured cloud rising at a point (its first colour range set by SetRange, from the master
// colour-range bitmap): its animation plays once where it stands, then it goes without ever
// delivering what it carries.
class CProjectileMushroom : public CProjectileBAM {
  public:
    CProjectileMushroom();
    // Fired from and at the point, with no source or target object.
    void Fire(CGameArea* area, const CPoint& point);
    using CProjectileBAM::Fire;
    // One frame on; at the end of the sequence it leaves, its effects undelivered.
    void AIUpdate() override;
};
