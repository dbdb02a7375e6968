// Scripted animation actions: playing dead, recoiling, swinging for show, and a burrower coming
// out of or going back into the ground. They only ask for sequences and decide when to stop;
// every sequence goes through a message from the creature to itself, so that it reaches the
// machine that controls the creature.
#include <algorithm>
#include <cstdint>

#include "app/ckorvanquorin.h"
#include "creature/objcreature.h"
#include "game/vangame.h"
#include "net/cmessagecreature.h"

namespace {

constexpr int16_t ACTION_PLAYDEAD_INTERRUPTIBLE = 290;
constexpr int16_t ACTION_ONE_SWING = 339;
constexpr int32_t INITIATIVE_BASE = 5;
constexpr int32_t INITIATIVE_MAX = 10;
constexpr int32_t SCHEDULES = 5;

} // namespace

void CGameSprite::RequestSequence(int16_t sequence) {
    if (m_nSequence != sequence) Post(new CMessageSetSequence(static_cast<uint8_t>(sequence), m_id, m_id));
}

int16_t CGameSprite::PlayDead() {
    if (m_nSequence != SEQ_DIE && m_nSequence != SEQ_TWITCH) RequestSequence(SEQ_DIE);
    if (m_actionTickCount == 0) PlaySound(SOUND_DYING, 1, 0, 0);
    if (m_curAction.m_int1 > 0) {
        --m_curAction.m_int1;
        return m_curAction.m_actionId == ACTION_PLAYDEAD_INTERRUPTIBLE ? ACTION_INTERRUPTABLE : ACTION_NORMAL;
    }
    RequestSequence(SEQ_AWAKE);
    return ACTION_DONE;
}

int16_t CGameSprite::Recoil() {
    if (m_nRecoilCounter == 0 && m_baseStats.m_hitPoints == 0) {
        m_bDamageRecovered = 0;
        return ACTION_DONE;
    }
    // Once the hurt sequence has played it is not asked for again: the request would reach the
    // creature after it stood ready and play the hurt a second time.
    if (m_bDamageRecovered == 0 || m_nRecoilCounter == 0) RequestSequence(SEQ_DAMAGE);
    if (m_nRecoilCounter < INT16_MAX) ++m_nRecoilCounter;
    if (m_bDamageRecovered != 0) {
        m_bDamageRecovered = 0;
        m_nRecoilCounter = 0;
        RequestSequence(SEQ_READY);
        return ACTION_DONE;
    }
    return ACTION_NORMAL;
}

int16_t CGameSprite::OneSwing() {
    const bool once = m_curAction.m_actionId == ACTION_ONE_SWING;
    if (m_nSwingTick == 0) {
        const int32_t initiative = INITIATIVE_BASE - INITIATIVE_RANGE / 2 +
                                   static_cast<int32_t>(((Random() & 0x7FFF) * INITIATIVE_RANGE) >> 15);
        m_nSpeedRow = static_cast<int16_t>(std::clamp(initiative, 0, INITIATIVE_MAX));
    }
    int32_t attacks = static_cast<int16_t>(GetActiveStats().GetAtOffset(CDerivedStats::OFFSET_NUMBEROFATTACKS));
    if (attacks <= 0) {
        if (once) return ACTION_DONE;
        RequestSequence(SEQ_READY);
        return ACTION_INTERRUPTABLE;
    }
    // Six to ten are the half attacks of the same schedules.
    if (attacks > SCHEDULES) attacks -= SCHEDULES;
    // The ended round (-2) reads as tick 254, past every schedule.
    const int tick = static_cast<uint8_t>(m_nSwingTick);
    uint8_t frame = m_animation != nullptr ? m_animation->GetAttackFrameType(attacks, m_nSpeedRow, tick) : FRAME_DONE;
    if (frame == FRAME_SWINGFAKE) {
        const CVanGame* game = Game();
        if (game != nullptr && game->m_options.m_bDisableCosmeticAttacks != 0)
            frame = FRAME_PAUSE;
        else if (once)
            return ACTION_NORMAL;
        else
            frame = FRAME_DAMAGE;
    }
    switch (frame) {
    case FRAME_DONE:
        return ACTION_DONE;
    case FRAME_SWING:
        RequestSequence(SEQ_ATTACK);
        if (once) m_curAction.m_int1 = 1;
        return ACTION_NORMAL;
    case FRAME_DAMAGE:
        RequestSequence(SEQ_ATTACK);
        return ACTION_NORMAL;
    case FRAME_PAUSE:
        if (once && m_curAction.m_int1 != 0) return ACTION_DONE;
        RequestSequence(SEQ_READY);
        return ACTION_INTERRUPTABLE;
    default:
        return ACTION_NORMAL;
    }
}

int16_t CGameSprite::AnkhegEmerge() {
    if (m_animation == nullptr || m_animation->GetAboveGround() != 0) return ACTION_DONE;
    RequestSequence(SEQ_EMERGE);
    return ACTION_NORMAL;
}

int16_t CGameSprite::AnkhegHide() {
    if (m_animation == nullptr || m_animation->GetAboveGround() == 0) return ACTION_DONE;
    RequestSequence(SEQ_HIDE);
    return ACTION_NORMAL;
}
