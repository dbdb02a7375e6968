// The engines that move a creature or change its look: the push and pull, the colour pulse and
// the dissipating glow, the translucency fade and the fiery and electric deaths.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "app/ckorvanquorin.h"
#include "area/cgamearea.h"
#include "audio/QuSound.h"
#include "creature/objcreature.h"
#include "effect/cpersistanteffect.h"
#include "game/vangame.h"
#include "net/cmessageareaobject.h"
#include "net/cmessagecreature.h"
#include "object/cgameobjectarray.h"

namespace {

constexpr int SOUND_CHANNEL = 14;
// How far a pushed creature keeps from the area's edges.
constexpr int32_t EDGE_X = 33;
constexpr int32_t EDGE_Y = 25;
constexpr uint8_t GREY_CHARRED = CPersistantEffectBurningDeath::CHARRED;

// The creature is read without a null check, so callers test it first. With a stop running, the
// caster moves freely, and so does a creature whose active statistics carry the immunity; the rest
// are held.
bool HeldByTimeStop(const CGameSprite* creature) {
    const CVanGame* game = Game();
    if (game == nullptr || game->m_nTimeStop == 0) return false;
    if (game->m_timeStopCasterId == creature->m_id) return false;
    return creature->GetActiveStats().GetAtOffset(CDerivedStats::OFFSET_IMMUNETOTIMESTOP) == 0;
}

// The die and twitch sequences are left as they are; every other one shows the blow.
void ShowSequence(CGameSprite* creature, int16_t sequence) {
    if (creature->m_nSequence == CGameSprite::SEQ_DIE || creature->m_nSequence == CGameSprite::SEQ_TWITCH) return;
    CGameAIBase::Post(new CMessageSetSequence(static_cast<uint8_t>(sequence), creature->m_id, creature->m_id));
}

void SetColor(CGameSprite* creature, uint8_t type, uint32_t rgb) {
    if (creature->m_animation != nullptr) creature->m_animation->SetColorEffectAll(type, rgb, 1);
}

} // namespace

// The posted message carries the sound to the other machines, and the CSound below plays it here,
// both on the same channel.
void CPersistantEffect::PlaySound(const CResRef& sound, CGameSprite* creature) {
    if (creature == nullptr) return;
    CGameAIBase::Post(new CMessagePlaySoundRef(sound, SOUND_CHANNEL, 1, creature->m_id, creature->m_id));
    CSound playing;
    playing.SetResRef(sound, 1, 1);
    // A looping sound is not marked fire-and-forget; only one that does not loop gets the flag.
    if (playing.GetLooping() == 0) playing.SetFireForget(1);
    playing.SetChannel(SOUND_CHANNEL, reinterpret_cast<uintptr_t>(creature->m_pArea));
    playing.Play(creature->m_pos.x, creature->m_pos.y, 0, 0);
}

// -- Push and pull

void CPersistantEffectMove::AIUpdate(CGameSprite* creature, int ticks) {
    if (creature == nullptr || HeldByTimeStop(creature) || creature->m_pArea == nullptr) return;
    // An ordinary tick gives 30 / 2 style counts only when time is compressed: ticks of 1 makes
    // one move, ticks of 30 makes 15 moves in a single jump.
    const int64_t moves = std::max(1, ticks / 2);
    // Only a step of less than two ticks is thinned to every other call. The parity comes from the
    // tick counter, which this method never advances, so it relies on the list stamping its pass
    // count before the run.
    if (ticks / 2 == 0 && (m_tickCounter & 1) != 0) return;
    const int64_t distance = static_cast<int64_t>(m_speed) * moves;

    // The goal is looked up afresh on each move, so a push or pull follows a target that walks;
    // m_point serves again once the lookup fails.
    CPoint goal = m_point;
    CGameObject* object = nullptr;
    if (m_targetObjectId != -1 && CGameObjectArray::GetShare(m_targetObjectId, &object) == CGameObjectArray::SUCCESS &&
        object != nullptr)
        goal = object->m_pos;
    // The area's vertical is foreshortened: the move is worked out in stretched units.
    const int64_t x = creature->m_pos.x;
    const int64_t y = (4 * static_cast<int64_t>(creature->m_pos.y)) / 3;
    int64_t dx = goal.x - x;
    int64_t dy = (4 * static_cast<int64_t>(goal.y)) / 3 - y;
    if (m_mode == MODE_AWAY) {
        dx = -dx;
        dy = -dy;
    }
    int64_t newX;
    int64_t newY;
    // Landing exactly on the goal avoids stepping past it. The extra pixel takes in a goal just
    // out of range: at speed 4 with one move, a goal 5 pixels to the side gives 25 <= 25 and is
    // reached. Mode 0 has no such test: at speed 10 with a goal 4 pixels away it ends 6 pixels
    // beyond.
    if (m_mode == MODE_TOWARD_AND_STOP && dx * dx + (16 * dy * dy) / 9 <= (distance + 1) * (distance + 1)) {
        newX = static_cast<int64_t>(goal.x) << RESOLUTION_INC;
        newY = ((4 * static_cast<int64_t>(goal.y)) / 3) << RESOLUTION_INC;
    } else {
        int64_t length = static_cast<int64_t>(std::sqrt(static_cast<double>(dx * dx + dy * dy)) + 0.5);
        // On the goal itself dx and dy are both 0, so the creature stays put; the 1 only prevents
        // a division by zero.
        if (length == 0) length = 1;
        // 64 bits: a compressed step multiplies the distance by thousands of moves.
        newX = (x << RESOLUTION_INC) + (dx * (int64_t{1} << RESOLUTION_INC) * distance) / length;
        // Example: dx 30, stretched dy 40 and distance 5 give length 50, so the move is 3 across
        // and 4 stretched units down, which the 3/4 below turns into 3 map pixels.
        newY = (y << RESOLUTION_INC) + (dy * (int64_t{1} << RESOLUTION_INC) * distance) / length;
    }
    int64_t toX = newX >> RESOLUTION_INC;
    int64_t toY = ((3 * newY) / 4) >> RESOLUTION_INC;
    // An area without a tile layout has no pixel size: its search map bounds it, as it bounds jumps.
    const CGameArea& area = *creature->m_pArea;
    const CSize& tiles = area.m_cVantorix.m_areaSize;
    // Each axis falls back by itself, at 16 pixels across and 12 down for a search map cell: 100
    // cells wide makes 1600 pixels.
    const CSize size(tiles.cx > 0 ? tiles.cx : area.m_searchBitmap.m_size.cx * 16,
                     tiles.cy > 0 ? tiles.cy : area.m_searchBitmap.m_size.cy * 12);
    toX = std::min<int64_t>(std::max<int64_t>(toX, EDGE_X), size.cx - EDGE_X);
    toY = std::min<int64_t>(std::max<int64_t>(toY, EDGE_Y), (4 * static_cast<int64_t>(size.cy)) / 3 - EDGE_Y);
    creature->JumpToPoint(CPoint(static_cast<int32_t>(toX), static_cast<int32_t>(toY)), 0, 0, 0, 0);
}

// -- Fades and colours

void CPersistantEffectFadeEffect::AIUpdate(CGameSprite* creature, int) {
    if (creature == nullptr) return;
    // The value is written before it is stepped, so the first call shows the starting value
    // unchanged. The derived and base statistics get the same byte.
    const uint8_t value = static_cast<uint8_t>(m_value & 0xFF);
    creature->m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_TRANSLUCENT, value);
    creature->m_baseStats.m_translucency = value;
    const int32_t next = m_direction == DIRECTION_UP ? m_value + m_step : m_value - m_step;
    // Ending leaves the last written value on the creature: going up from 250 by 10, this call
    // writes 250, finds 260 and finishes. A step of 0 never leaves the range, so such a fade does
    // not end.
    if (next > 255 || next < 0) {
        m_done = 1;
        return;
    }
    m_value = static_cast<int16_t>(next);
}

uint32_t CPersistantColorChannels::Packed() const {
    return static_cast<uint32_t>(m_channels[0].m_current) | static_cast<uint32_t>(m_channels[1].m_current) << 8 |
           static_cast<uint32_t>(m_channels[2].m_current) << 16;
}

// Type 0 measures from the target to 255, the others from 0 to the target. The division truncates:
// a range of 100 over 30 calls steps by 3 and covers 90, and a range shorter than the period gives
// a step of 0, so that channel stands still.
void CPersistantColorChannels::ComputeSteps(uint8_t effectType, int16_t period) {
    const int32_t p = std::max<int32_t>(1, period);
    for (CPersistantColorChannel& channel : m_channels) {
        const int32_t range =
            effectType == 0 ? CPersistantEffectBurningDeath::NO_TINT - channel.m_target : channel.m_target;
        channel.m_step = static_cast<uint8_t>(range / p);
    }
}

void CPersistantColorChannels::Advance(bool up) {
    for (CPersistantColorChannel& channel : m_channels)
        channel.m_current =
            static_cast<uint8_t>(up ? channel.m_current + channel.m_step : channel.m_current - channel.m_step);
}

namespace {

// Shows the current colour before it is advanced, so the maker's starting values appear on the
// first call. The tick counter is this engine's own call count here and must start at 0: the steps
// are worked out only on that first call, from the targets and period set by then.
template <class ENGINE> void ColorStep(ENGINE& engine, CGameSprite* creature, int32_t& calls) {
    SetColor(creature, engine.m_effectType, engine.m_color.Packed());
    const int32_t old = engine.m_tickCounter;
    calls = ++engine.m_tickCounter;
    if (old == 0) {
        engine.m_done = 0;
        engine.m_color.ComputeSteps(engine.m_effectType, engine.m_period);
    }
}

// Without m_clearAtEnd the last colour stays on the creature. With it, the animation's colour
// effects are cleared together, not just this engine's.
template <class ENGINE> void ColorEnd(ENGINE& engine, CGameSprite* creature) {
    engine.m_done = 1;
    if (engine.m_clearAtEnd == 0) return;
    if (creature->m_animation != nullptr) creature->m_animation->ClearColorEffectsAll();
    creature->m_bEffectsChanged = 1;
}

} // namespace

void CPersistantEffectColorEffect::AIUpdate(CGameSprite* creature, int) {
    if (creature == nullptr) return;
    int32_t calls = 0;
    ColorStep(*this, creature, calls);
    const int32_t period = std::max<int32_t>(1, m_period);
    // With a period of 3, calls 1 to 6 advance the colour and the seventh ends the engine.
    if (calls > 2 * period) {
        ColorEnd(*this, creature);
        return;
    }
    // True for the types that fall first and rise in the second half: type 0 with period 3 goes
    // down on calls 1 to 3 and up on 4 to 6. The other types do the reverse.
    const bool rising = m_effectType == 0 || m_effectType == 3;
    m_color.Advance(rising == (calls > period));
}

void CPersistantEffectColorEffectKSR::AIUpdate(CGameSprite* creature, int) {
    if (creature == nullptr) return;
    int32_t calls = 0;
    ColorStep(*this, creature, calls);
    // With a period of 3 the colour advances three times and the fourth call ends the ramp.
    if (calls > std::max<int32_t>(1, m_period)) {
        ColorEnd(*this, creature);
        return;
    }
    m_color.Advance(!(m_effectType == 0 || m_effectType == 3));
}

// -- Burning deaths

void CPersistantEffectBurningDeath::Start(CGameSprite* creature, bool electric) {
    if (creature == nullptr) return;
    // The cast gives both branches a common type, since the two death classes are siblings. The
    // creature's list owns the engine from here on.
    CPersistantEffectBurningDeath* engine =
        electric ? static_cast<CPersistantEffectBurningDeath*>(new CPersistantEffectElectricDeath())
                 : new CPersistantEffectFireDeath();
    creature->m_persistentEffects.AddTail(engine);
}

void CPersistantEffectBurningDeath::Burn(CGameSprite* creature, const char* sound, uint8_t spriteEffect) {
    if (creature == nullptr) return;
    const int32_t old = m_tickCounter++;
    if (old == 0) {
        const int r = CGameSprite::Random() & 0x7FFF;
        // The mask keeps r within 0..32767, so the count lies between 4 and 9: r of 16384 gives 4
        // + 3 = 7. It is never 0, which the division for the tint step depends on.
        m_count = static_cast<int16_t>(4 + (r * CPersistantEffectFireDeath::MAX_NUM_DAMAGE) / 32768);
        PlaySound(CResRef(sound), creature);
        creature->StartSpriteEffect(spriteEffect, CGameSprite::INTENSITY_LOW,
                                    static_cast<uint8_t>((m_count * 8) % 256));
        // The multiplication copies the grey into the three colour bytes: 75 becomes 0x4B4B4B.
        SetColor(creature, 0, m_tint * 0x010101u);
        ShowSequence(creature, CGameSprite::SEQ_DAMAGE);
        m_done = 0;
        // Each pulse lasts two calls, hence twice the count. With 4 pulses the step is 180 / 8 =
        // 22: call 1 shows 255, call 2 shows 233, call 8 shows 101, and call 9 finishes.
        m_tintStep = static_cast<uint8_t>((NO_TINT - GREY_CHARRED) / (2 * m_count));
        m_tint = static_cast<uint8_t>(m_tint - m_tintStep);
        return;
    }
    if (m_count != 0) {
        SetColor(creature, 0, m_tint * 0x010101u);
        m_tint = static_cast<uint8_t>(m_tint - m_tintStep);
        if (m_tickCounter % CPersistantEffectFireDeath::LENGTH_DAMAGE == 0) {
            ShowSequence(creature, CGameSprite::SEQ_DAMAGE);
            --m_count;
        }
        return;
    }
    // The charred grey is set outright because the truncated steps may stop short of it: with 4
    // pulses the tint has only come down to 79.
    SetColor(creature, 0, GREY_CHARRED * 0x010101u);
    ShowSequence(creature, CGameSprite::SEQ_DIE);
    m_done = 1;
}

// The tick count is ignored, so a compressed step advances the death by one call, like an ordinary
// tick.
void CPersistantEffectFireDeath::AIUpdate(CGameSprite* creature, int) {
    Burn(creature, "FIRE", CGameSprite::EFFECT_FLAMES);
}

void CPersistantEffectElectricDeath::AIUpdate(CGameSprite* creature, int) {
    Burn(creature, "ELEC2", CGameSprite::EFFECT_SPARKS);
}
