// The colour, visual-effect, sound and movie opcodes.
#include "effect/cgameeffect_look.h"

#include <SDL.h>

#include <cstdint>
#include <memory>

#include "animation/objanimation.h"
#include "app/QuPlatform.h"
#include "app/ckorvanquorin.h"
#include "area/cgamearea.h"
#include "core/QuDimm.h"
#include "creature/objcreature.h"
#include "effect/ccolorranges.h"
#include "fx/cblood.h"
#include "fx/cprojectile.h"
#include "fx/cprojectile_looks.h"
#include "fx/csparkle.h"
#include "fx/cvisualeffect.h"
#include "game/vangame.h"
#include "net/cmessagecreature.h"
#include "net/cmessagevef.h"
#include "net/cmessageworld.h"
#include "screens/vanscreenworld.h"

namespace {

// The four layers of seven ranges that a selector of every range lists, in this order.
constexpr uint8_t LAYERS = 4;
// The layer sits in the upper four bits of a selector and the range in the lower four: layer 2,
// range 3 is 0x23.
constexpr uint8_t LAYER_STEP = 0x10;
// Colour-effect kinds of the steady glow, the pulse, the tint and the lightening.
constexpr uint8_t TYPE_TINT = 0;
// Steady glow and pulse share this kind and differ just in the period handed over with it.
constexpr uint8_t TYPE_GLOW = 1;
constexpr uint8_t TYPE_LIGHT = 2;

// The effect's time left in ticks, as the 16 bits a projectile, a cluster or a shake holds.
uint16_t TicksLeft(const CGameEffect& effect) {
    // m_duration holds the end time, not a length: an end at 1000 with the world at 940 gives 60.
    // Only the low 16 bits remain, so 70000 ticks come out as 4464.
    return static_cast<uint16_t>(static_cast<uint32_t>(effect.m_duration) - WorldTime());
}

// Whether a name from effect data may be handed to the resource manager; a name that is not is
// logged and the effect does nothing with it.
bool SafeName(const CGameEffect& effect, const CResRef& name) {
    // An invalid name is turned down without a log entry. Just a valid one that fails the next
    // test is reported.
    if (!name.IsValid()) return false;
    if (dimmIsSafeResourceName(name.GetResRefStr())) return true;
    SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "Effect %d refused the resource name \"%s\"", effect.m_opcode,
                 static_cast<const char*>(name.GetResRefStr()));
    return false;
}

// A creature's colour arguments as one colour opcode states them.
struct CRecolour {
    // Decides which of the two lists, which animation calls and which changed flag Recolour uses.
    // With ranges set, type and period are ignored and colour is cut to a byte.
    bool ranges = false; // the colour-range list (opcode 7), else the colour effects
    uint8_t type = 0;
    uint32_t colour = 0;
    uint8_t period = 1;
    int32_t selector = 0;
    // When set, a selector moved from weapon to shield is also stored back into the effect's
    // second parameter.
    bool keepMovedSelector = false;
};

// The one procedure of opcodes 7, 8, 9, 51 and 52: the colouring marked as changed, so the next
// pass starts from the creature's own colours; then every range or the one selected, on the
// animation and in the active colour list. An item in the shield slot recolours the shield layer
// rather than the weapon.
void Recolour(CGameEffect& effect, CGameSprite* creature, const CRecolour& what) {
    // Colour ranges and colour effects have separate flags, and just the one for the list being
    // extended is raised.
    if (what.ranges)
        creature->m_bColorRangesChanged = 1;
    else
        creature->m_bColorEffectsChanged = 1;
    // May be null. The colour lists are filled all the same, and only the calls on the animation
    // are skipped.
    CGameAnimationType* animation = creature->m_animation;
    CDerivedStats& stats = creature->m_derivedStats;
    if (what.selector == CLookRanges::EVERY_RANGE) {
        if (animation != nullptr) {
            if (what.ranges)
                animation->SetColorRangeAll(static_cast<uint8_t>(what.colour));
            else
                animation->SetColorEffectAll(what.type, what.colour, what.period);
        }
        // The animation takes every range in one call, but the list holds one entry per range, so
        // four layers of seven ranges append 28 entries.
        for (uint8_t layer = 0; layer < LAYERS; ++layer)
            for (uint8_t range = 0; range < CColorRanges::BODY_RANGES; ++range) {
                const auto selector = static_cast<uint8_t>(layer * LAYER_STEP + range);
                if (what.ranges)
                    stats.m_colorRanges.AddTail(CColorRange{selector, static_cast<uint8_t>(what.colour)});
                else
                    stats.m_colorEffects.AddTail(CColorEffect{what.type, selector, what.colour, what.period});
            }
        return;
    }
    // From here on just the low byte of the selector counts. The comparison with EVERY_RANGE above
    // needed the full value, so it had to come first.
    auto selector = static_cast<uint8_t>(what.selector);
    // The upper four bits name the layer and are replaced, while the lower four keep the range
    // within it. Other layers stay as stated, even for an item in the shield slot.
    if (effect.m_sourceSlot == CLookRanges::SLOT_SHIELD && (selector & 0xF0) == CLookRanges::RANGE_WEAPON) {
        selector = static_cast<uint8_t>((selector & 0x0F) | CLookRanges::RANGE_SHIELD);
        if (what.keepMovedSelector) effect.m_param2 = selector;
    }
    // The animation and the list get the same selector, so this must follow the move to the shield
    // layer.
    if (what.ranges) {
        if (animation != nullptr) animation->SetColorRange(selector, static_cast<uint8_t>(what.colour));
        stats.m_colorRanges.AddTail(CColorRange{selector, static_cast<uint8_t>(what.colour)});
    } else {
        if (animation != nullptr) animation->SetColorEffect(what.type, selector, what.colour, what.period);
        stats.m_colorEffects.AddTail(CColorEffect{what.type, selector, what.colour, what.period});
    }
}

// The colour of the glows, tints and lightenings: the first parameter's upper three bytes.
uint32_t UpperColour(const CGameEffect& effect) { return static_cast<uint32_t>(effect.m_param1 >> 8); }

// Fills the arguments shared by the glow, tint and light opcodes. A first parameter of 0x11223344
// gives the colour 0x112233, the low byte being dropped. The pulse starts from this too and then
// replaces selector and period.
CRecolour Solid(const CGameEffect& effect, uint8_t type, bool keepMoved) {
    CRecolour what;
    what.type = type;
    what.colour = UpperColour(effect);
    what.period = 1;
    what.selector = effect.m_param2;
    what.keepMovedSelector = keepMoved;
    return what;
}

// The point a spell hit shows at and the object it is aimed at: the creature itself for a first
// parameter of 0, else the effect's target point and no object.
void HitPlace(const CGameEffect& effect, const CGameSprite* creature, CPoint& point, int32_t& targetId) {
    // point and targetId are set together in both branches, so a caller's starting values do not
    // survive.
    if (effect.m_param1 == 0) {
        point = creature->m_pos;
        targetId = creature->m_id;
    } else {
        point = effect.m_targetPoint;
        targetId = -1;
    }
}

// Tells the other machines of the projectile and fires it here from the creature.
void FireAt(CProjectile* projectile, uint16_t number, CGameSprite* creature, int32_t targetId, const CPoint& point) {
    // The height is worked out once and goes into both the message and the local shot, so all
    // machines use the same one. The projectile must not be null, which callers of
    // DecodeProjectile have to check first.
    const int height = projectile->DetermineHeight(creature);
    CGameAIBase::Post(new CMessageFireProjectile(number, targetId, point, height, creature->m_id, creature->m_id));
    projectile->Fire(creature->m_pArea, creature->m_id, targetId, point, height, 0);
}

void SpellHit(CGameSprite* creature, const CString& animation, const CString& sound, const CString& palette,
              uint16_t number, int32_t targetId, const CPoint& point) {
    constexpr uint32_t BLEND = 8;
    auto* hit = new CProjectileSpellHit(animation, sound, palette, BLEND, 0);
    // The projectile is built directly rather than decoded from a number, so its number is set by
    // hand to the one the message carries.
    hit->m_projectileType = number;
    FireAt(hit, number, creature, targetId, point);
}

void Mushroom(CGameSprite* creature, uint16_t range, const CPoint& point) {
    auto* mushroom = new CProjectileMushroom();
    mushroom->SetRange(0, range);
    // Fired here without posting a message, unlike FireAt and StartVisual. The point is moved by
    // 2, so y 100 becomes 98.
    mushroom->Fire(creature->m_pArea, CPoint(point.x, point.y - 2));
}

void SkyStrike(CGameSprite* creature, const CString& animation, int32_t variant, int32_t targetId,
               const CPoint& point) {
    // Two seconds, expressed in world ticks.
    constexpr auto LENGTH = static_cast<uint16_t>(2 * CTimerWorld::TIMESCALE_MSEC_PER_SEC);
    auto* strike = new CProjectileSkyStrike(animation, CString(), CProjectileSkyStrike::OWN_COLORS, variant, LENGTH);
    // Fired directly at height 0, with no message posted from here.
    strike->Fire(creature->m_pArea, creature->m_id, targetId, point, 0, 0);
}

// Starts the visual effect in the creature's area here and on the other machines.
void StartVisual(CGameSprite* creature, const CResRef& name, const CPoint& at, const CPoint& target,
                 const CPoint& messagePoint, int16_t height) {
    // Uses the creature's area without testing it, both here and for the message, so callers must
    // return early for a creature that is in none.
    CPoint position = at;
    CVisualEffect::Load(name.GetResRefStr(), creature->m_pArea, position, creature->m_id, target, height, 0, -1);
    CGameAIBase::Post(new CMessageStartVEF(name, creature->m_pArea->m_resRef.GetResRefStr(), messagePoint, messagePoint,
                                           height, creature->m_id, creature->m_id));
}

} // namespace

// Copy is virtual, so each class names its own type to CopyAs. A new effect class here needs its
// own line, or its copy would not be made as that class.
CGameEffect* CGameEffectColorChange::Copy() { return CopyAs<CGameEffectColorChange>(0); }
CGameEffect* CGameEffectColorGlowSolid::Copy() { return CopyAs<CGameEffectColorGlowSolid>(0); }
CGameEffect* CGameEffectColorGlowPulse::Copy() { return CopyAs<CGameEffectColorGlowPulse>(0); }
CGameEffect* CGameEffectColorTintSolid::Copy() { return CopyAs<CGameEffectColorTintSolid>(0); }
CGameEffect* CGameEffectColorLightSolid::Copy() { return CopyAs<CGameEffectColorLightSolid>(0); }
CGameEffect* CGameEffectSparkle::Copy() { return CopyAs<CGameEffectSparkle>(0); }
CGameEffect* CGameEffectVisualAnimationEffect::Copy() { return CopyAs<CGameEffectVisualAnimationEffect>(0); }
CGameEffect* CGameEffectCastingGlow::Copy() { return CopyAs<CGameEffectCastingGlow>(0); }
CGameEffect* CGameEffectVisualSpellHit::Copy() { return CopyAs<CGameEffectVisualSpellHit>(0); }
CGameEffect* CGameEffectVisualSpellHitKSR::Copy() { return CopyAs<CGameEffectVisualSpellHitKSR>(0); }
CGameEffect* CGameEffectPlayMovie::Copy() { return CopyAs<CGameEffectPlayMovie>(0); }
CGameEffect* CGameEffectDamageVisualEffect::Copy() { return CopyAs<CGameEffectDamageVisualEffect>(0); }
CGameEffect* CGameEffectPlaySound::Copy() { return CopyAs<CGameEffectPlaySound>(0); }
CGameEffect* CGameEffectVisualEffect::Copy() { return CopyAs<CGameEffectVisualEffect>(0); }
CGameEffect* CGameEffectScreenShake::Copy() { return CopyAs<CGameEffectScreenShake>(0); }

// -- Colours ---------------------------------------------------------------------------------------

int CGameEffectColorChange::ApplyEffect(CGameSprite* creature) {
    // The colour is the low byte of the first parameter, so 0x1234 selects 0x34. m_done is left
    // alone, which lets the colour be applied again on later passes.
    if (creature == nullptr) return 1;
    CRecolour what;
    what.ranges = true;
    what.colour = static_cast<uint8_t>(m_param1 & 0xFF);
    what.selector = m_param2;
    Recolour(*this, creature, what);
    return 1;
}

// The false argument leaves the second parameter as it was, even when an item in the shield slot
// moves the selector for this pass.
int CGameEffectColorGlowSolid::ApplyEffect(CGameSprite* creature) {
    if (creature != nullptr) Recolour(*this, creature, Solid(*this, TYPE_GLOW, false));
    return 1;
}

// Marks the colour effects as changed when the glow goes, since no ApplyEffect of this effect will
// raise the flag any more.
void CGameEffectColorGlowSolid::OnRemove(CGameSprite* creature) {
    if (creature != nullptr) creature->m_bColorEffectsChanged = 1;
}

int CGameEffectColorGlowPulse::ApplyEffect(CGameSprite* creature) {
    if (creature == nullptr) return 1;
    CRecolour what = Solid(*this, TYPE_GLOW, false);
    // The second parameter carries two values here, so the selector copied by Solid must be cut to
    // its low 16 bits. 0x00140003 means selector 3 with period 20.
    what.selector = static_cast<int32_t>(static_cast<uint32_t>(m_param2) & 0xFFFF);
    // Just the low byte of the upper half is kept, so the period runs from 0 to 255.
    what.period = static_cast<uint8_t>(static_cast<uint32_t>(m_param2) >> 16);
    Recolour(*this, creature, what);
    return 1;
}

int CGameEffectColorTintSolid::ApplyEffect(CGameSprite* creature) {
    // The true argument stores a moved selector in the effect, so later passes start from the
    // shield layer.
    if (creature != nullptr) Recolour(*this, creature, Solid(*this, TYPE_TINT, true));
    return 1;
}

int CGameEffectColorLightSolid::ApplyEffect(CGameSprite* creature) {
    // Works like the tint with another kind, including the stored selector.
    if (creature != nullptr) Recolour(*this, creature, Solid(*this, TYPE_LIGHT, true));
    return 1;
}

// -- Projectiles and visual effects --------------------------------------------------------------------

int CGameEffectVisualAnimationEffect::ApplyEffect(CGameSprite*) { return 1; }

int CGameEffectCastingGlow::ApplyEffect(CGameSprite* creature) {
    // This return comes before m_done is set, so for a creature in no area the effect is not
    // finished and can still show later.
    if (creature == nullptr || creature->m_pArea == nullptr) return 1;
    constexpr int32_t FIRST_GLOW = 9;
    constexpr int32_t LAST_GLOW = 16;
    constexpr int32_t GLOW_PROJECTILES = 101;
    // A second parameter of 9 to 16 selects projectiles 110 to 117. For others the low 16 bits of
    // the first parameter are the number.
    const auto number = static_cast<uint16_t>(m_param2 >= FIRST_GLOW && m_param2 <= LAST_GLOW
                                                  ? m_param2 + GLOW_PROJECTILES
                                                  : static_cast<uint32_t>(m_param1) & 0xFFFF);
    m_done = 1;
    // Decoding takes the number plus one, while the message sent by FireAt carries the number
    // itself. The two must not be mixed up.
    CProjectile* glow = CProjectile::DecodeProjectile(static_cast<uint16_t>(number + 1), creature);
    // A number that gives no projectile shows nothing.
    if (glow == nullptr) return 1;
    // The glow lasts as long as the effect would have, although the effect itself is already
    // marked as done.
    glow->m_duration = TicksLeft(*this);
    const uint32_t state = creature->m_derivedStats.GetGeneralState();
    // The two tests are independent and haste comes second, so a creature both slowed and hasted
    // gets the hasted speed.
    if ((state & CGameSprite::STATE_SLOWED) != 0) glow->m_AISpeed = CGameObject::AI_SPEED_SLOWED;
    if ((state & CGameSprite::STATE_HASTED) != 0) glow->m_AISpeed = CGameObject::AI_SPEED_HASTED;
    FireAt(glow, number, creature, creature->m_id, creature->m_pos);
    return 1;
}

int CGameEffectVisualSpellHit::ApplyEffect(CGameSprite* creature) {
    if (creature == nullptr || creature->m_pArea == nullptr) return 1;
    m_done = 1;
    CPoint point;
    int32_t targetId = -1;
    HitPlace(*this, creature, point, targetId);
    const int32_t kind = m_param2;
    static const char* const ELEMENTS[3] = {"SHAir", "SHEarth", "SHWater"};
    constexpr int32_t LAST_ELEMENTAL = 30;
    constexpr uint16_t FIRST_ELEMENTAL_PROJECTILE = 118;
    // The kinds run in groups of four: the remainder picks the element, the quotient the palette,
    // and remainder 3 is left out. Kind 9 gives 2 and 1, so SHEarth with palette SHEarth2 and
    // projectile 118 + 6 + 1 = 125.
    if (kind >= 0 && kind <= LAST_ELEMENTAL && kind % 4 != 3) {
        const CString element(ELEMENTS[kind % 4]);
        CString palette;
        const char digit[2] = {static_cast<char>('0' + kind / 4), '\0'};
        // Kinds 0 to 2 leave the palette name empty. The quotient reaches 7 at most, so one digit
        // is enough.
        if (kind >= 4) palette = element + CString(digit);
        const auto number = static_cast<uint16_t>(FIRST_ELEMENTAL_PROJECTILE + 3 * (kind / 4) + kind % 4);
        SpellHit(creature, element, CString(), palette, number, targetId, point);
        return 1;
    }
    switch (kind) {
    case 32:
        // Mushroom posts nothing to other machines, while StartVisual does, so a multiplayer game
        // shows a visual effect here instead.
        if (g_pKorvanQuorin != nullptr && g_pKorvanQuorin->IsMultiplayer())
            StartVisual(creature, CResRef("FIRENC01"), point, creature->m_pos, point, 0);
        else
            Mushroom(creature, 67, point);
        break;
    case 33:
        Mushroom(creature, 65, point);
        break;
    case 34:
        Mushroom(creature, 69, point);
        break;
    case 35:
        SkyStrike(creature, "FlmStrk", 0, targetId, point);
        break;
    case 36:
        SkyStrike(creature, "HLYMITE", 1, targetId, point);
        break;
    case 37:
        // Stands outside the groups above, so its palette and projectile number are written out
        // rather than computed.
        SpellHit(creature, "SHAir", CString(), "SHAir7", 147, targetId, point);
        break;
    case 38:
        StartVisual(creature, CResRef("SPDIMNDR"), point, creature->m_pos, point, 0);
        break;
    case 39:
        // The one kind here that passes a sound.
        SpellHit(creature, "SPFDEATH", "EFF_P17", CString(), 207, targetId, point);
        break;
    default:
        // The kinds between the elemental bursts and those past the table show nothing.
        break;
    }
    return 1;
}

int CGameEffectVisualSpellHitKSR::ApplyEffect(CGameSprite* creature) {
    if (creature == nullptr || creature->m_pArea == nullptr) return 1;
    // Set before the projectile is decoded, so a number that gives none still ends the effect.
    m_done = 1;
    CPoint point;
    int32_t targetId = -1;
    HitPlace(*this, creature, point, targetId);
    point.y += 1;
    // The low 12 bits of the second parameter count from SECOND_BANK, so 0x1005 gives the same
    // projectile as 5.
    const auto number = static_cast<uint16_t>(SECOND_BANK + (static_cast<uint32_t>(m_param2) & 0xFFF));
    CProjectile* hit = CProjectile::DecodeProjectile(static_cast<uint16_t>(number + 1), creature);
    if (hit != nullptr) FireAt(hit, number, creature, targetId, point);
    return 1;
}

int CGameEffectVisualEffect::ApplyEffect(CGameSprite* creature) {
    if (creature == nullptr || creature->m_pArea == nullptr) return 1;
    // Ends the effect in any mode once the creature is dead and its countdown stands at 1. Both
    // must hold, so a living creature is not affected by the countdown.
    if (creature->m_nDeadVisualCountdown == 1 &&
        (creature->GetActiveStats().GetGeneralState() & CGameSprite::STATE_DEAD) != 0) {
        m_done = 1;
        return 1;
    }
    switch (m_param2) {
    case 0:
        // Set before the name is tested, so a refused name ends the effect and is not tried and
        // logged again.
        m_done = 1;
        if (SafeName(*this, m_resource))
            StartVisual(creature, m_resource, creature->m_pos, creature->m_pos, creature->m_pos, HEIGHT);
        return 1;
    case 1:
        // This mode does not set m_done, so the visual is added again on each pass. While the
        // creature file says dead the visual is left out, but the effect remains.
        if ((creature->m_baseStats.m_generalState & CGameSprite::STATE_DEAD) == 0 && SafeName(*this, m_resource))
            creature->AddVVC(m_resource);
        return 1;
    case 2:
        m_done = 1;
        // Starts at the creature and is aimed at the effect's target point, where mode 0 uses the
        // creature's position throughout.
        if (SafeName(*this, m_resource))
            StartVisual(creature, m_resource, creature->m_pos, m_targetPoint, m_targetPoint, HEIGHT);
        return 1;
    default:
        return 1;
    }
}

int CGameEffectSparkle::ApplyEffect(CGameSprite* creature) {
    // Set before the null test, so this effect ends after one call even when it shows nothing.
    m_done = 1;
    if (creature == nullptr) return 1;
    // Stays empty when there is no animation, which makes the height 0.
    CRect rect(0, 0, 0, 0);
    CPoint reference(0, 0);
    if (creature->m_animation != nullptr) creature->m_animation->CalculateFxRect(rect, reference, creature->m_posZ);
    // Eight tenths of the rectangle's height: 50 gives 40. Multiplying before dividing keeps the
    // whole-number result from falling to 0.
    const auto height = static_cast<int16_t>((rect.bottom - rect.top) * 8 / 10);
    const CPoint point(creature->m_pos.x, creature->m_pos.y + 1);
    if (creature->m_pArea == nullptr) return 1;
    const auto colour = static_cast<int16_t>(m_param1);
    CSparkleCluster* cluster = nullptr;
    // An explosion has a fixed duration and takes the effect's source point as reference, while a
    // conjuring lasts for the ticks the effect has left. Another kind leaves cluster null and
    // shows nothing.
    if (m_param2 == KIND_EXPLOSION) {
        cluster = new CSparkleCluster(colour, CSparkleCluster::TYPE_EXPLOSION, CSparkle::DEFAULT_CONJURE_DURATION);
        cluster->m_ptReference = m_sourcePoint;
    } else if (m_param2 == KIND_CONJURE) {
        cluster = new CSparkleCluster(colour, CSparkleCluster::TYPE_CONJURE, TicksLeft(*this));
    }
    if (cluster != nullptr) cluster->AddToArea(creature->m_pArea, point, height, CGameObject::LIST_FRONT);
    return 1;
}

int CGameEffectDamageVisualEffect::ApplyEffect(CGameSprite* creature) {
    m_done = 1;
    if (creature == nullptr) return 1;
    struct CSpray {
        uint8_t effect;
        uint8_t intensity;
    };
    // The row is the kind minus one, so kind 8 reads row 7, sparks of medium intensity. Adding a
    // row means raising the upper limit in the test below as well.
    static const CSpray SPRAYS[10] = {
        {EFFECT_BLOOD, CBlood::GUSH_LOW},
        {EFFECT_BLOOD, CBlood::GUSH_MEDIUM},
        {EFFECT_BLOOD, CBlood::GUSH_HIGH},
        {CGameSprite::EFFECT_FLAMES, CGameSprite::INTENSITY_LOW},
        {CGameSprite::EFFECT_FLAMES, CGameSprite::INTENSITY_LOW},
        {CGameSprite::EFFECT_FLAMES, CGameSprite::INTENSITY_LOW},
        {CGameSprite::EFFECT_SPARKS, CGameSprite::INTENSITY_LOW},
        {CGameSprite::EFFECT_SPARKS, INTENSITY_MEDIUM},
        {CGameSprite::EFFECT_SPARKS, INTENSITY_HIGH},
        {CGameSprite::EFFECT_ACID, CGameSprite::INTENSITY_LOW},
    };
    // As an unsigned value a negative kind becomes very large, so the single range test turns away
    // negative kinds, 0 and those above 10.
    const auto kind = static_cast<uint32_t>(m_param2);
    if (kind >= 1 && kind <= 10)
        creature->StartSpriteEffect(SPRAYS[kind - 1].effect, SPRAYS[kind - 1].intensity, LENGTH);
    return 1;
}

int CGameEffectPlayMovie::ApplyEffect(CGameSprite*) {
    m_done = 1;
    if (!SafeName(*this, m_resource)) return 1;
    // The movie may play if its resource exists or the platform can play movies. The override
    // table is read just when both fail.
    bool playable = dimmResourceExists(m_resource.GetResRefStr(), RESOURCE_TYPE_MOVIE) || CPlatform::CanPlayMovies();
    if (!playable) {
        const CVanGame* game = Game();
        if (game != nullptr) {
            const C2DArray& table = game->m_ruleTables.m_movieSoundOverride;
            // An entry that differs from the table's default means the movie is listed there,
            // which is enough to let it go ahead.
            playable = table.GetAt(CRuleTables::OVERRIDE, m_resource.GetResRefStr()) != table.m_defaultValue;
        }
    }
    // Null when there is no application object, and then no movie is readied.
    CScreenWorld* world = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pEngineWorld : nullptr;
    if (playable && world != nullptr) world->ReadyMovie(m_resource, 0, 1);
    return 1;
}

int CGameEffectPlaySound::ApplyEffect(CGameSprite* creature) {
    m_done = 1;
    // The null test comes first, so without a creature the name is neither checked nor logged.
    if (creature != nullptr && SafeName(*this, m_resource)) PlaySound(m_resource, creature);
    return 1;
}

int CGameEffectScreenShake::ApplyEffect(CGameSprite* creature) {
    m_done = 1;
    if (creature == nullptr) return 1;
    // Just the low byte counts and it is read as signed when sent, so 200 shakes by -56.
    const auto x = static_cast<uint8_t>(m_param1 & 0xFF);
    // A second parameter of 1 turns the vertical shake against the horizontal: x 5 gives the byte
    // 251, sent as -5. Otherwise both are equal.
    const auto y = m_param2 == 1 ? static_cast<uint8_t>(-x) : x;
    // The shake is handed over as a message and nothing is moved here. The creature's id goes
    // along as sender and target.
    CGameAIBase::Post(new CMessageScreenShake(TicksLeft(*this), static_cast<int8_t>(x), static_cast<int8_t>(y), 1,
                                              creature->m_id, creature->m_id));
    return 1;
}
