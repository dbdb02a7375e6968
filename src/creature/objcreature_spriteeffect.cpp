// The sprite effects of a creature (blood, fire, sparks, frost and acid over its body), the
// exploding blood spray, the protective covers' animation and sound, and the effect animations
// attached to it.
#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "animation/objanimation.h"
#include "area/cgamearea.h"
#include "core/QuResGame.h"
#include "creature/objcreature.h"
#include "creature/objcreature_covers.h"
#include "effect/cgameeffect.h"
#include "fx/cblood.h"
#include "fx/cvefvidcell.h"
#include "fx/cvisualeffect.h"
#include "game/vangame.h"
#include "net/cmessagecreature.h"
#include "net/cmessagevef.h"
#include "object/cgameobjectarray.h"
#include "rules/cruletables.h"
#include "video/QuVidPal.h"
#include "video/QuVideo.h"

namespace {

// Keeps 15 random bits, 0 to 32767, so that (Roll15() * n) >> 15 yields 0 to n - 1 for a small
// positive n. With n = 10 the highest roll gives 327670 >> 15 = 9.
int Roll15() { return std::rand() & 0x7FFF; }

// Marks an unused cell of the particle grid. The cells in use stand at the front of a row, so the
// first empty one ends the row for both the update and the drawing.
constexpr uint16_t EMPTY_CODE = 0xFFFF;
constexpr int32_t OPCODE_VISUAL_EFFECT = 215;
constexpr uint8_t GRADIENT_FROST = 71;
constexpr uint8_t GRADIENT_FIRE = 67;
constexpr uint8_t GRADIENT_CINDERS = 65;

// A renewed row gets base plus a roll of 0 to random - 1 particles, so a row needs room for base +
// random - 1 of them.
struct CColumns {
    int8_t base;
    uint8_t random;
};

// The particle columns of fire and sparks by intensity; another intensity keeps (0, 1).
CColumns ColumnsOf(uint8_t intensity) {
    switch (intensity) {
    case CGameSprite::INTENSITY_LOW:
        return {CGameSprite::FLAMES_INTENSITY_LOW_BASE, CGameSprite::FLAMES_INTENSITY_LOW_RANDOM};
    case CGameSprite::INTENSITY_MEDIUM:
        return {CGameSprite::FLAMES_INTENSITY_MEDIUM_BASE, CGameSprite::FLAMES_INTENSITY_MEDIUM_RANDOM};
    case CGameSprite::INTENSITY_HIGH:
        return {CGameSprite::FLAMES_INTENSITY_HIGH_BASE, CGameSprite::FLAMES_INTENSITY_HIGH_RANDOM};
    default:
        // This makes 0 + 1 - 1 = 0 columns, so no grid is allocated and no particles appear.
        return {0, 1};
    }
}

// The impact and particle overrides of a row of the damage-type table.
void Overrides(int row, CResRef& impact, CResRef& particle) {
    // Without a game both names stay as the caller passed them, and the caller's IsValid tests
    // then decide between override and built-in animation.
    const CVanGame* game = Game();
    if (game == nullptr) return;
    impact = game->m_ruleTables.m_damageTypeImpacts[row];
    particle = game->m_ruleTables.m_damageTypeParticles[row];
}

// A null result makes StartSpriteEffect return early with the effect switched off.
const char* BloodImpact(int16_t strength) {
    switch (strength) {
    case CBlood::GUSH_LOW:
        return "BLOODS";
    case CBlood::GUSH_MEDIUM:
        return "BLOODM";
    case CBlood::GUSH_HIGH:
    case CBlood::EXPLODING_DEATH:
        return "BLOODL";
    case CBlood::PULSATING_ARTERY:
        return "BLOODCR";
    default:
        return nullptr;
    }
}

} // namespace

// Both arrays describe the same cells, so they are released together; the update and the drawing
// need both to be present.
void CGameSprite::FreeSpriteEffectParticles() {
    m_pParticleCodes.reset();
    m_pParticleOffsets.reset();
}

// Sets up one effect in place of the one before: an impact animation that plays first, then a grid
// of particles with one row per frame of their sequence. m_bEffectOn is the number of updates
// left; UpdateSpriteEffect counts it down and RenderSpriteEffect draws while it is not 0.
void CGameSprite::StartSpriteEffect(uint8_t kind, uint8_t intensity, uint8_t extra) {
    // Switched off before anything else, so that an early return for an unknown blood strength
    // leaves no half-built effect running.
    m_bEffectOn = 0;
    FreeSpriteEffectParticles();
    m_particleSequences = 0;
    m_impactFlags = 0;
    m_particleFlags = 0;
    // One row with no columns is the setting for an impact without particles: no grid is
    // allocated, yet the test of m_particleRows near the end still starts the counter. Blood
    // relies on it.
    m_particleRows = 1;
    m_particleColumnsBase = 0;
    m_particleColumnsRandom = 1;
    m_spriteEffect = kind;
    CVidBitmap spare;
    CVidBitmap& gradients = CVanGame::RangeGradients(spare);
    CResRef impact;
    CResRef particle;
    switch (kind) {
    case EFFECT_BLOOD: {
        const char* name = BloodImpact(intensity);
        if (name == nullptr) return;
        m_impactPalette.SetRange(0, m_animation.GetColorBlood(), gradients);
        m_vcImpact.SetResRef(CResRef(name));
        m_vcImpact.SetPalette(m_impactPalette);
        m_vcImpact.SequenceSet(0);
        m_vcImpact.FrameSet(0);
        break;
    }
    case EFFECT_FLAMES:
    case EFFECT_COLD: {
        // Cold is fire with another first colour and another table row. It also ignores the
        // intensity and takes its own low column figures.
        const bool cold = kind == EFFECT_COLD;
        Overrides(cold ? DAMAGE_ROW_COLD : DAMAGE_ROW_FIRE, impact, particle);
        const uint8_t tone = cold ? GRADIENT_FROST : GRADIENT_FIRE;
        // An override from the table is played as a separate visual effect on the creature instead
        // of through m_vcImpact.
        if (impact.IsValid()) {
            AddVVCInEffect(impact);
        } else {
            m_impactPalette.SetRange(0, tone, gradients);
            m_impactPalette.SetRange(1, GRADIENT_CINDERS, gradients);
            m_vcImpact.SetResRef(CResRef("SPFIRIMP"));
            m_vcImpact.SetPalette(m_impactPalette);
            m_vcImpact.SequenceSet(0);
            m_vcImpact.FrameSet(0);
        }
        if (particle.IsValid()) {
            m_vcParticle.SetResRef(particle);
            m_particleFlags = PARTICLE_FLAGS_OVERRIDE;
        } else {
            m_particlePalette.SetRange(0, tone, gradients);
            m_particlePalette.SetRange(1, GRADIENT_CINDERS, gradients);
            m_vcParticle.SetResRef(CResRef("SPBURN"));
            m_vcParticle.SetPalette(m_particlePalette);
        }
        m_vcParticle.SequenceSet(0);
        // With a single sequence the roll for a new particle's sequence can only give 0.
        m_particleSequences = 1;
        m_particleRows = static_cast<uint8_t>(m_vcParticle.GetSequenceLength(0));
        // Mode 1 lets flames rise above the body: RenderSpriteEffect then uses a surface as tall
        // as it can, aligned with the body's bottom. Sparks use 0 and stay within the body's
        // rectangle.
        m_particleSpreadMode = 1;
        const CColumns columns =
            cold ? CColumns{COLD_INTENSITY_LOW_BASE, COLD_INTENSITY_LOW_RANDOM} : ColumnsOf(intensity);
        m_particleColumnsBase = columns.base;
        m_particleColumnsRandom = columns.random;
        break;
    }
    case EFFECT_SPARKS: {
        Overrides(DAMAGE_ROW_SPARKS, impact, particle);
        if (impact.IsValid()) {
            AddVVCInEffect(impact);
        } else {
            m_vcImpact.SetResRef(CResRef("SPSHKIMP"));
            m_vcImpact.SetPalette(nullptr, 0, CVidPalette::TYPE_RESOURCE);
            m_vcImpact.SequenceSet(0);
            m_vcImpact.FrameSet(0);
            m_impactFlags = SPARKS_FLAGS;
        }
        if (particle.IsValid()) {
            m_vcParticle.SetResRef(particle);
            m_particleFlags = PARTICLE_FLAGS_OVERRIDE;
        } else {
            m_vcParticle.SetResRef(CResRef("SPSPARKS"));
            m_particleFlags = SPARKS_FLAGS;
        }
        m_vcParticle.SetPalette(nullptr, 0, CVidPalette::TYPE_RESOURCE);
        // Sparks draw a random sequence for each particle from all that the animation has, while
        // the row count comes from the length of sequence 0 alone.
        m_particleSequences = static_cast<uint8_t>(m_vcParticle.GetNumberSequences());
        m_particleRows = static_cast<uint8_t>(m_vcParticle.GetSequenceLength(0));
        m_particleSpreadMode = 0;
        const CColumns columns = ColumnsOf(intensity);
        m_particleColumnsBase = columns.base;
        m_particleColumnsRandom = columns.random;
        break;
    }
    // Acid has no particles of its own. Without an override the row count of 0 skips the counter
    // below, so m_bEffectOn stays 0.
    case EFFECT_ACID:
        Overrides(DAMAGE_ROW_ACID, impact, particle);
        if (impact.IsValid())
            AddVVCInEffect(impact);
        else
            m_particleRows = 0;
        break;
    default:
        break;
    }

    // The largest number of particles a row can be given: with base 3 and random 4 the rolls run
    // from 3 to 6, so 6 columns. The update and the drawing compute the same figure to find a
    // row's start, so the three must stay in step.
    const int columns = m_particleColumnsBase + m_particleColumnsRandom - 1;
    const int entries = m_particleRows * columns;
    if (entries > 0) {
        m_pParticleCodes = std::make_unique<uint16_t[]>(static_cast<size_t>(entries));
        // Every cell has to start empty, because the update and the drawing read rows that have
        // not yet had their turn to be filled.
        std::fill_n(m_pParticleCodes.get(), entries, EMPTY_CODE);
        m_pParticleOffsets = std::make_unique<CPoint[]>(static_cast<size_t>(entries));
    }
    if (m_particleRows != 0) {
        const int impactLength =
            m_vcImpact.GetRes() != nullptr ? m_vcImpact.GetSequenceLength(m_vcImpact.m_currentSequence) : 0;
        // The impact's frames come first in the count, then the particles' time: 10 rows, an extra
        // of 0 and an impact of 8 frames give 10 + 0 - 2 + 8 = 16 updates.
        m_bEffectOn = static_cast<uint8_t>(m_particleRows + extra - 2 + impactLength);
    }
    // Gives the drawing a body rectangle from the start; later UpdateSpriteEffect replaces it only
    // when a particle has to be moved.
    if (m_animation != nullptr) m_animation->CalculateFxRect(m_rEffectBody, m_ptEffectReference, m_posZ);
}

// An exploding death becomes a CBlood object in m_lBlood, sized by the body's height; the other
// strengths run as a sprite effect on the creature itself.
void CGameSprite::AddBlood(int16_t /*unused*/, int16_t direction, int16_t strength) {
    if (strength != CBlood::EXPLODING_DEATH) {
        StartSpriteEffect(EFFECT_BLOOD, static_cast<uint8_t>(strength), 0);
        return;
    }
    CRect body;
    CPoint reference;
    if (m_animation != nullptr) m_animation->CalculateFxRect(body, reference, m_posZ);
    const int height = body.bottom - body.top;
    m_lBlood.AddTail(new CBlood(m_pArea, m_pos.x, m_pos.y, height / 2, direction, CBlood::EXPLODING_DEATH, height));
}

// Moves the covers on first and the sprite effect after them, since the effect part returns early
// in several places and the covers must run even when no effect is on.
void CGameSprite::UpdateSpriteEffect() {
    for (const CSpriteCover& cover : SPRITE_COVERS) {
        if (m_stateVisualPlaying[cover.kind] == 0) continue;
        // All covers share one sound object, so a cover starts its sound only while that object is
        // silent. With several covers on, the first in table order that has a sound gets it.
        if (cover.sound != nullptr && m_sndSpriteCover.IsSoundPlaying() == 0) {
            m_sndSpriteCover.SetResRef(CResRef(cover.sound));
            m_sndSpriteCover.SetLoopingFlag(1);
            m_sndSpriteCover.SetChannel(COVER_SOUND_CHANNEL, reinterpret_cast<uintptr_t>(m_pArea));
            m_sndSpriteCover.Play(m_pos.x, m_pos.y, 0, 0);
        }
        CVidCell& cell = this->*cover.cell;
        // Sequence 0 plays once as a lead-in. At its end the cover changes to sequence 1 or 2,
        // since Roll15() >> 14 is 0 for rolls below 16384 and 1 otherwise; the entangle cover
        // takes 1 every time.
        if (cell.m_currentSequence == 0 && cell.IsEndOfSequence()) {
            const uint16_t next =
                cover.kind == CMessageVisualEffect::ENTANGLE ? 1 : static_cast<uint16_t>(1 + (Roll15() >> 14));
            cell.SequenceSet(next);
            cell.FrameSet(0);
        } else {
            cell.FrameAdvance();
        }
    }

    if (m_bEffectOn == 0) {
        FreeSpriteEffectParticles();
        return;
    }
    // The particles wait until the impact has finished. Each of its frames uses up one update of
    // the counter, which is why its length was added in StartSpriteEffect.
    if (m_vcImpact.GetRes() != nullptr && !m_vcImpact.IsEndOfSequence()) {
        m_vcImpact.FrameAdvance();
        --m_bEffectOn;
        return;
    }
    if (m_pParticleCodes != nullptr && m_pParticleOffsets != nullptr && m_particleRows > 0) {
        CRect body;
        CPoint reference;
        if (m_animation != nullptr) m_animation->CalculateFxRect(body, reference, m_posZ);
        const int n = m_particleColumnsBase + m_particleColumnsRandom - 1;
        const CVanGame* game = Game();
        const uint32_t now = game != nullptr ? game->m_worldTimer.m_gameTime : 0;
        // One row at a time is emptied and filled anew, and the turn passes to the next row every
        // two units of game time: with 8 rows, time 37 gives 18 % 8 = row 2.
        const int renewed = static_cast<int>((now / 2) % m_particleRows);
        // Particles live in the middle third of the body's width, measured from the reference
        // point. With a width of 90 and a reference x of 45 the limits are -15 and 15, and newX
        // rolls -15 + 0 to 30.
        const int left = body.right / 3 - reference.x;
        const int right = 2 * body.right / 3 - reference.x;
        const int bottom = body.bottom - reference.y;
        // The lowest four fifths of the body, with one pixel to spare at the top. For a body
        // bottom of 100 and a reference y of 80, bottom is 20 and top is -61, while newY gives -60
        // to 20.
        const int top = bottom - 4 * body.bottom / 5 - 1;
        const auto newX = [&] { return left + ((Roll15() * (body.right / 3 + 1)) >> 15); };
        const auto newY = [&] { return bottom - ((Roll15() * (4 * body.bottom / 5 + 1)) >> 15); };
        bool stored = false;
        for (int row = 0; row < m_particleRows; ++row) {
            uint16_t* codes = m_pParticleCodes.get() + row * std::max(n, 0);
            CPoint* offsets = m_pParticleOffsets.get() + row * std::max(n, 0);
            if (row == renewed) {
                std::fill_n(codes, std::max(n, 0), EMPTY_CODE);
                // When fewer updates remain than there are rows, the row whose turn it is stays
                // empty, so the effect thins out towards its end instead of stopping at full
                // strength.
                if (m_bEffectOn < m_particleRows) continue;
                const int m = std::min(n, m_particleColumnsBase + ((Roll15() * m_particleColumnsRandom) >> 15));
                for (int i = 0; i < m; ++i) {
                    // The high byte holds the sequence and the low byte the frame, starting at 0:
                    // sequence 2 is 0x0200, and three updates later 0x0203.
                    codes[i] = static_cast<uint16_t>(((Roll15() * m_particleSequences) >> 15) << 8);
                    offsets[i].x = newX();
                    offsets[i].y = newY();
                }
                continue;
            }
            for (int i = 0; i < n && codes[i] != EMPTY_CODE; ++i) {
                bool moved = false;
                // The limits follow the body as it is now, so a changed pose can leave a particle
                // outside them. It gets a new place but keeps its sequence and frame.
                if (offsets[i].x < left || offsets[i].x > right) {
                    offsets[i].x = newX();
                    moved = true;
                }
                if (offsets[i].y < top || offsets[i].y > bottom) {
                    offsets[i].y = newY();
                    moved = true;
                }
                // The rectangle for the drawing is renewed at most once per update, and only if a
                // particle was moved. Otherwise the drawing goes on with the stored one, so small
                // changes of the body do not shift the particles.
                if (moved && !stored) {
                    stored = true;
                    m_rEffectBody = body;
                    m_ptEffectReference = reference;
                }
                // Moves on to the next frame by adding to the low byte; the sequence above it
                // stays.
                ++codes[i];
            }
        }
    }
    --m_bEffectOn;
}

// Draws the impact, then the particle grid, each on an effect surface that is prepared, locked,
// drawn on, cut by the walls, unlocked and blitted in that order. It advances no frame and no
// counter; that is left to UpdateSpriteEffect.
void CGameSprite::RenderSpriteEffect(CVidMode* /*mode*/, int keepRect, int dither) {
    if (m_bEffectOn == 0 || m_pArea == nullptr) return;
    CVantorix& view = m_pArea->m_cVantorix;
    const uint32_t mirrored = m_animation != nullptr && m_animation->IsMirroring() ? CVantorix::MIRROR_FX : 0;
    // Sparks are drawn over what is already there; the other effects on a cleared surface.
    const bool overBack = (m_impactFlags & SPARKS_FLAGS) != 0;
    const uint32_t surfaceFlags = overBack ? CVantorix::FXPREP_COPYFROMBACK : CVantorix::FXPREP_CLEARFILL | 0x1;
    const CPoint feet(m_pos.x, m_pos.y + m_pArea->GetHeightOffset(m_pos, m_listType));
    const CPoint& reference = m_ptEffectReference;

    CPoint centre;
    CSize size;
    // The order of the tests matters: centre and size are filled by the calls in this condition,
    // and the size is looked at only after both have succeeded.
    if (m_vcImpact.GetRes() != nullptr && m_vcImpact.GetNumberSequences() > 0 && !m_vcImpact.IsEndOfSequence() &&
        m_vcImpact.GetCurrentCenterPoint(centre) && m_vcImpact.GetCurrentFrameSize(size) && size.cx > 0 &&
        size.cy > 0) {
        uint32_t flags = mirrored | m_impactFlags | surfaceFlags;
        // Sparks are placed half the reference height above the feet and moved by m_posZ: feet at
        // y 500, a reference y of 80 and an m_posZ of 0 give 460. Other impacts sit at the feet.
        const CPoint at = overBack ? CPoint(feet.x, feet.y - reference.y / 2 + m_posZ) : feet;
        CRect rectFx(0, 0, size.cx, size.cy);
        if (view.FXPrep(rectFx, flags, at, centre) && view.FXLock(rectFx, flags)) {
            view.FXRender(&m_vcImpact, centre.x, centre.y, flags, 0);
            // The height is taken out of the point again because the clipping call receives the
            // ground position and m_posZ separately.
            const int32_t ground = at.y - m_posZ;
            const CRect frame(at.x - centre.x, ground - centre.y, at.x - centre.x + size.cx,
                              ground - centre.y + size.cy);
            view.FXRenderClippingPolys(at.x, ground, m_posZ, CPoint(centre.x, centre.y + m_posZ), frame,
                                       static_cast<uint8_t>(dither), flags);
            const CPoint origin = keepRect != 0 ? CPoint(at.x + centre.x, at.y + centre.y) : CPoint(0, 0);
            view.FXUnlock(flags, keepRect != 0 ? &rectFx : nullptr, origin);
            view.FXBltFrom(rectFx, at.x, at.y, centre.x, centre.y, flags);
        }
    }

    const int columns = m_particleColumnsBase + m_particleColumnsRandom - 1;
    // Blood and acid end here, as they have no columns and so no grid.
    if (m_pParticleCodes == nullptr || m_pParticleOffsets == nullptr || columns <= 0) return;
    CSize fx;
    CVidMode::GetFXSize(fx);
    const CRect& body = m_rEffectBody;
    // The surface: the body's own rectangle (spread 0), or as tall as the surface allows, its
    // bottom at the body's bottom (1) or its top at the body's top (2).
    CRect surface(0, 0, std::min(body.right, fx.cx - 1), std::min(body.bottom, fx.cy - 1));
    int32_t raise = 0;
    if (m_particleSpreadMode == 1 || m_particleSpreadMode == 2) {
        surface.bottom = fx.cy - 2;
        // Shifts the drawing so that a tall surface still ends at the body's bottom. With a body
        // bottom of 100 and a surface height of 510, raise is -410: particles are drawn 410 lower
        // on the surface and the surface is blitted 410 higher, so they stay in place.
        if (m_particleSpreadMode == 1) raise = body.bottom - (fx.cy - 2);
    }
    if (surface.right <= 0 || surface.bottom <= 0) return;
    const uint32_t flags = mirrored | m_particleFlags | surfaceFlags;
    const CPoint at(feet.x, feet.y + raise);
    // Calls draw(x, y) for each particle of the grid that is drawn, its cell set to the particle's
    // frame and (x, y) the frame's centre on the surface: only a particle well inside the
    // surface, its whole frame on it, is drawn.
    const auto forEachDrawn = [&](const auto& draw) {
        for (int row = 0; row < m_particleRows; ++row) {
            const uint16_t* codes = m_pParticleCodes.get() + row * columns;
            const CPoint* offsets = m_pParticleOffsets.get() + row * columns;
            for (int i = 0; i < columns && codes[i] != EMPTY_CODE; ++i) {
                m_vcParticle.SequenceSet(static_cast<uint16_t>(codes[i] >> 8));
                m_vcParticle.FrameSet(static_cast<uint16_t>(codes[i] & 0xFF));
                // centre and size are shared with the two callbacks below by reference, so inside
                // draw they belong to the particle just selected. A frame that cannot report both
                // is left out.
                if (!m_vcParticle.GetCurrentCenterPoint(centre) || !m_vcParticle.GetCurrentFrameSize(size)) continue;
                int32_t x = reference.x - centre.x + offsets[i].x;
                // Mirrored about the full surface width, not the narrower part blitted below: on a
                // surface 100 wide, x 30 becomes 70.
                if (mirrored != 0) x = surface.right - x;
                const int32_t y = reference.y - centre.y + offsets[i].y - raise;
                if (x < size.cx / 4 || x > surface.right - size.cx / 4 || y < size.cy / 4 ||
                    y > surface.bottom - size.cy / 4)
                    continue;
                if (x - centre.x < 0 || x - centre.x + size.cx > surface.right || y - centre.y < 0 ||
                    y - centre.y + size.cy > surface.bottom)
                    continue;
                draw(x, y);
            }
        }
    };
    // What the particles cover of the surface; nothing drawn: the surface is not blitted.
    CRect covered(surface.right, surface.bottom, 0, 0);
    // The first pass only measures. It goes through the same tests as the drawing pass, so the
    // rectangle found holds exactly the frames that will be drawn.
    forEachDrawn([&](int32_t x, int32_t y) {
        covered.left = std::min(covered.left, x - centre.x);
        covered.top = std::min(covered.top, y - centre.y);
        covered.right = std::max(covered.right, x - centre.x + size.cx);
        covered.bottom = std::max(covered.bottom, y - centre.y + size.cy);
    });
    // The rectangle starts inside out, with left at the surface's right edge and right at 0, so it
    // is still inside out if no particle passed the tests.
    if (covered.right <= covered.left || covered.bottom <= covered.top) return;
    // Only that part of the surface is reserved and blitted, with the transparent texel round it
    // that the whole surface had there, where a zoomed blit's filter reaches: a surface as tall as
    // the spread gives, for every burning creature, would fill the renderer's work surfaces a few
    // creatures at a time, and its rows below the virtual screen's height (the composition's clip,
    // in surface coordinates) lost the flames near the feet on a screen less tall than it. Each
    // pixel lands where it would have on the whole surface.
    const CRect part(std::max(0, covered.left - 1), std::max(0, covered.top - 1),
                     std::min(surface.right, covered.right + 1), std::min(surface.bottom, covered.bottom + 1));
    CRect rect(0, 0, part.Width(), part.Height());
    // The reference point is given relative to the part, which keeps the blit in place: reference
    // (45, 80) with a part starting at (20, 30) becomes (25, 50).
    const CPoint hot(reference.x - part.left, reference.y - part.top);
    if (!view.FXPrep(rect, flags, at, hot) || !view.FXLock(rect, flags)) return;
    // The same particles again, now drawn, with their positions moved by the part's corner to fit
    // the smaller surface.
    forEachDrawn([&](int32_t x, int32_t y) { view.FXRender(&m_vcParticle, x - part.left, y - part.top, flags, 0); });
    // The walls are cut from where the part stands in the area; a mirrored surface's columns (or
    // rows) count from its other edge.
    const int32_t left =
        at.x - reference.x + ((flags & CVantorix::MIRROR_FX) != 0 ? surface.right - part.right : part.left);
    // For a surface 100 high and a part covering rows 20 to 50, the offset is 20 normally and 100
    // - 50 = 50 when turned upside down. The columns above work the same way.
    const int32_t top =
        at.y - reference.y + ((flags & CVantorix::MIRROR_FX_UPDOWN) != 0 ? surface.bottom - part.bottom : part.top);
    const CRect frame(left, top, left + part.Width(), top + part.Height());
    view.FXRenderClippingPolys(at.x, at.y, 0, reference, frame, static_cast<uint8_t>(dither), flags);
    view.FXUnlock(flags, nullptr, CPoint(0, 0));
    view.FXBltFrom(rect, at.x, at.y, hot.x, hot.y, flags);
}

// Notes the name among the creature's overlays and shows its animation through one CVisualEffect
// holder that follows the creature. Later names join the same holder, found by m_visualEffectId.
void CGameSprite::AddVVC(const CResRef& name) {
    // The name is stored once, and before the area is checked, so a creature that is in no area
    // still remembers its overlay.
    if (std::find(m_stateOverlays.begin(), m_stateOverlays.end(), name) == m_stateOverlays.end())
        m_stateOverlays.push_back(name);
    if (m_pArea == nullptr || !name.IsValid()) return;
    // Another player's creature is told by its own machine.
    const bool tell = ControlledHere();
    if (CVisualEffect* holder = CVisualEffect::FindByHandle(m_visualEffectId)) {
        // The message goes out only when CheckAndAdd returns 0, and only from the machine that
        // controls the creature.
        if (holder->CheckAndAdd(name) == 0 && tell) Post(new CMessageAddVVCInternal(m_id, name));
        return;
    }
    // The holder is made only when there is an animation of the name to put in it.
    const CString text = name.GetResRefStr();
    CVEFVidCell* cell = nullptr;
    // A VVC resource wins over a BAM of the same name. If neither exists the method ends without
    // making a holder or sending a message.
    if (dimmResourceExists(text, CVisualEffect::TYPE_VVC))
        cell = CVEFVidCell::FromVVC(name);
    else if (dimmResourceExists(text, CVisualEffect::TYPE_BAM))
        cell = CVEFVidCell::FromBAM(name);
    if (cell == nullptr) return;
    auto* holder = new CVisualEffect();
    holder->m_flags |= 0x5;
    holder->m_bFollowTarget = 1;
    holder->m_targetId = m_id;
    holder->m_targetPoint = m_pos;
    // The cell has not been handed to the area or the holder at this point, so it has to be
    // deleted here when the holder cannot be activated.
    if (!holder->Activate(m_pArea, m_pos, 32, CGameObject::LIST_FRONT)) {
        delete cell;
        return;
    }
    if (cell->m_kind == CVEFVidCell::KIND_VVC) holder->m_renderMask |= cell->m_renderMask;
    const CPoint at(m_pos.x + cell->m_offsetX, m_pos.y + cell->m_offsetY);
    // The holder lists its cells by id, which is why the cell is added only after its own
    // activation succeeded; a cell that fails is deleted, while the holder remains.
    if (cell->Activate(m_pArea, at, cell->m_height, CGameObject::LIST_FRONT, 0))
        holder->m_lstVidCells.AddTail(cell->m_id);
    else
        delete cell;
    // Storing the id lets the next AddVVC and RemoveVVC find this holder.
    m_visualEffectId = holder->m_id;
    if (tell) Post(new CMessageAddVVCInternal(m_id, name));
}

// Acts on the holder alone and does nothing when the id no longer leads to one; the names in
// m_stateOverlays are not changed here.
void CGameSprite::RemoveVVC(const CResRef& name, uint8_t kind) {
    if (CVisualEffect* holder = CVisualEffect::FindByHandle(m_visualEffectId)) holder->Remove(name, kind);
}

// Plays a visual effect by giving the creature a game effect through a message, with the creature
// as both source and target. StartSpriteEffect uses it for impacts that the damage-type table
// overrides.
void CGameSprite::AddVVCInEffect(const CResRef& name) {
    Item_effect_st block;
    CGameEffect::ClearItemEffect(&block, OPCODE_VISUAL_EFFECT);
    // The effect is decoded from a cleared block that carries only the opcode, so the fields that
    // matter are filled in afterwards, before it is posted.
    CGameEffect* effect = CGameEffect::DecodeEffect(&block, CPoint(-1, -1), -1, CPoint(-1, -1), -1);
    if (effect == nullptr) return;
    effect->m_param2 = 1;
    effect->m_timing = CGameEffect::EFFECTTYPE_TIME;
    effect->m_duration = 1;
    effect->m_resource = name;
    Post(new CMessageAddEffect(effect, CMessage::SEND, 0, m_id, m_id));
}
