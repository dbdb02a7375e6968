// The decorative projectiles that effects fire at a creature or a point without a projectile
// number of their own making: the spell hit (an elemental burst, a death's flash), the sky strike
// (a column of flame or light) and the mushroom (a coloured cloud). Each stands at its target
// point, carries what effects it was given there and ends by itself. Their pictures are not drawn
// yet. Main thread only.
#pragma once

#include <cstdint>

#include "core/QuUtil.h"
#include "core/strcore.h"
#include "fx/cprojectile.h"

// A one-shot animation at the target point: it arrives (hands its effects over and leaves) when
// the first sequence of its animation has played, one frame an update; an animation that cannot
// be read has no frames and arrives on its first update. The sound is kept as its fire sound,
// which its own firing does not play; the palette, when named, is the bitmap whose colours the
// animation takes; the blending flags (0x80 added, 1 for none) and the extra value are what its
// rendering hands the area's effect blitter.
class CProjectileSpellHit : public CProjectile {
  public:
    CProjectileSpellHit(const CString& animation, const CString& sound, const CString& palette, uint32_t flags,
                        uint8_t extra);
    // Registers the projectile and stands it at the target point; when the table refuses it, it
    // is deleted. The caller must not use it afterwards.
    void Fire(CGameArea* area, int32_t sourceId, int32_t targetId, const CPoint& targetPoint, int height,
              int16_t value) override;
    void AIUpdate() override;
    // The frames of the animation's first sequence; 0 without a readable animation.
    int FrameCount() const;

    CResRef m_animationRes;
    CResRef m_paletteRes;
    uint32_t m_blendFlags = 1;
    uint8_t m_blendExtra = 0;
    int32_t m_framesLeft = 0;
};

// A strike from the sky at the target point that lasts its length in updates and then arrives.
// Colour 255 keeps the animation's own colours; another sets colour range 0 of its palette.
class CProjectileSkyStrike : public CProjectile {
  public:
    static constexpr uint8_t OWN_COLORS = 255;

    CProjectileSkyStrike(const CString& animation, const CString& fireSound, uint8_t colour, int32_t variant,
                         uint16_t length);
    void Fire(CGameArea* area, int32_t sourceId, int32_t targetId, const CPoint& targetPoint, int height,
              int16_t value) override;
    void AIUpdate() override;

    CResRef m_animationRes;
    uint8_t m_colour = OWN_COLORS;
    int32_t m_variant = 0;
    uint16_t m_length = 0;
    int32_t m_updatesLeft = 0;
};

// A coloured cloud rising at a point (its first colour range set by SetRange, from the master
// colour-range bitmap); it stands where it is fired and arrives there on its next update.
class CProjectileMushroom : public CProjectileBAM {
  public:
    CProjectileMushroom();
    // Fired from and at the point, with no source or target object.
    void Fire(CGameArea* area, const CPoint& point);
    using CProjectileBAM::Fire;
};
