// The test kit's animation type: a base animation whose frames, sounds and walking a test sets.
// Every sequence lasts m_nSequenceFrames frames (at least 1) and its twitch cycle is the whole
// sequence; advancing past the last frame starts it again. KitAnimation gives a creature one in
// place of the animation it has (keeping the id).
#pragma once

#include "animation/objanimation.h"
#include "creature/objcreature.h"

#include <cstring>

class CTestAnimation : public CGameAnimationType {
  public:
    CTestAnimation() : CTestAnimation(9, 0, 3, LIST_FRONT) {}
    CTestAnimation(uint8_t moveScale, int pathSmooth, uint8_t personalSpace, uint8_t listType) {
        m_moveScaleDefault = m_moveScaleCurrent = moveScale;
        m_pathSmooth = pathSmooth;
        m_personalSpace = personalSpace;
        m_listType = listType;
        m_sndWalkFreq = 1;
        m_castFrame = 0;
        m_rEllipse = CRect(-16, -12, 16, 12);
    }
    // A new sequence starts at its first frame, and so does one that has ended; the same
    // sequence again keeps its frame.
    int16_t SetSequence(int16_t sequence) override {
        if (sequence != m_currentSequence || IsEndOfSequence()) m_nFrame = 0;
        m_currentSequence = sequence;
        return sequence;
    }
    void IncrementFrame() override { m_nFrame = (m_nFrame + 1) % SequenceFrames(); }
    void DecrementFrame() override { m_nFrame = m_nFrame <= 0 ? SequenceFrames() - 1 : m_nFrame - 1; }
    bool IsBeginningOfSequence() const override { return m_nFrame == 0; }
    bool IsEndOfSequence() const override { return m_nFrame >= SequenceFrames() - 1; }
    bool IsEndOfTwitchSequence() const override { return IsEndOfSequence(); }
    bool GetCurrentSequenceAndFrame(int16_t& sequence, int16_t& frame) const override {
        sequence = m_currentSequence;
        frame = static_cast<int16_t>(m_nFrame);
        return true;
    }
    bool GetAwakePlayInReverse() const override { return m_bAwakePlayInReverse; }
    bool CanLieDown() const override { return m_bCanLieDown; }
    int GetAboveGround() const override { return m_bAboveGround; }
    int GetPathSmooth() const override { return m_pathSmooth; }
    const char* GetSndArmor(char* /*buffer*/) const override { return m_sndArmor; }
    const char* GetSndReady(char* /*buffer*/) const override { return m_sndReady; }
    const char* GetSndWalk(char* buffer, int16_t terrain) const override {
        buffer[0] = '\0';
        if (terrain >= 0 && terrain < 16) std::strncat(buffer, m_sndWalk[terrain], SOUND_NAME_SIZE - 1);
        return buffer;
    }
    int SequenceFrames() const { return m_nSequenceFrames > 0 ? m_nSequenceFrames : 1; }

    int m_nFrame = 0;
    int m_nSequenceFrames = 8;
    bool m_bAwakePlayInReverse = false;
    bool m_bCanLieDown = true;
    int32_t m_bAboveGround = 1;
    int m_pathSmooth = 0;
    char m_sndArmor[SOUND_NAME_SIZE] = {};
    char m_sndReady[SOUND_NAME_SIZE] = {};
    char m_sndWalk[16][SOUND_NAME_SIZE] = {};
};

// The creature's kit animation: the one it has when that is one, else a new one (with the id of
// the animation it replaces).
inline CTestAnimation* KitAnimation(CGameSprite* sprite) {
    if (auto* kit = dynamic_cast<CTestAnimation*>(sprite->m_animation.m_animation)) return kit;
    auto* kit = new CTestAnimation();
    if (sprite->m_animation != nullptr) kit->m_animationID = sprite->m_animation->m_animationID;
    delete sprite->m_animation.m_animation;
    sprite->m_animation = kit;
    return kit;
}
