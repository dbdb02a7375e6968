// A creature's turning: the desired facing with its sense, and the step-by-step turn.
#include "app/ckorvanquorin.h"
#include "creature/objcreature.h"
#include "game/vangame.h"

namespace {

int16_t Wrap(int value) {
    return static_cast<int16_t>(((value % CGameSprite::NUM_DIR) + CGameSprite::NUM_DIR) % CGameSprite::NUM_DIR);
}

} // namespace

void CGameSprite::SetDirection(int16_t dir) {
    const int diff = dir - m_nDirection;
    m_nNewDirection = dir;
    const bool backwards = (diff >= -7 && diff <= 0) || (diff >= 9 && diff <= 15);
    m_nTurnSense = backwards ? -1 : 1;
    if (m_nTurnSense == 1 && (diff == 8 || diff == -8)) {
        m_nTurnDelay = 4;
        // Walking backwards, the reversal is the way the creature already faces: it keeps
        // facing and goes on backwards.
        if (m_nSequence == SEQ_WALK && m_bWalkBackwards != 0) {
            m_nNewDirection = Wrap(dir + 8);
            m_nTurnSense = -1;
        }
        return;
    }
    m_nTurnDelay = 0;
    if (m_nSequence == SEQ_WALK) m_bWalkBackwards = 0;
}

void CGameSprite::SetFacing(int16_t dir) {
    m_nDirection = dir;
    m_nNewDirection = dir;
    if (m_animation != nullptr) m_animation->ChangeDirection(dir);
    InitBlur();
}

void CGameSprite::ChangeDirection() {
    if (m_nDirection == m_nNewDirection) return;
    const int scale = m_animation != nullptr ? m_animation->GetMoveScale() : 0;
    if (scale < 2 * CGameAnimationType::SLOW_MOVE_SCALE) {
        // Slow creatures turn on every other tick, spread over the creatures by id.
        const uint32_t period = static_cast<uint32_t>(2 - scale / 6);
        const CVanGame* game = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pObjectGame : nullptr;
        const uint32_t now = game != nullptr ? game->m_worldTimer.m_gameTime : 0;
        if (now % period != static_cast<uint32_t>(m_id) % period) return;
    }
    if (m_nTurnDelay > 0) {
        m_nTurnDelay = static_cast<int16_t>(m_nTurnDelay - 2);
        if (m_nTurnDelay <= 1) m_nDirection = Wrap(m_nDirection + 2 * m_nTurnSense);
    }
    m_nDirection = Wrap(m_nDirection + m_nTurnSense);
    if (m_nDirection != m_nNewDirection) m_nDirection = Wrap(m_nDirection + m_nTurnSense);
    if (m_animation != nullptr) m_animation->ChangeDirection(m_nDirection);

    // The armour rattles as the creature turns, heard like its footsteps.
    if (!MovementAudible()) return;
    m_armorSound.Stop();
    char buffer[CGameAnimationType::SOUND_NAME_SIZE] = {};
    const char* name = m_animation != nullptr ? m_animation->GetSndArmor(buffer) : "";
    m_nArmorPriority = ListenerPriority();
    if (name == nullptr || name[0] == '\0') return;
    m_armorSound.SetResRef(CResRef(name), 1, 1);
    m_armorSound.SetPriority(m_nArmorPriority);
    m_armorSound.Play(m_pos.x, m_pos.y, 0, 0);
}
