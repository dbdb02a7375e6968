// An animation type that records the colour calls made of it, in order, for tests of what the
// colour lists and the colour opcodes tell an animation. It answers false-colour as a test sets.
#pragma once

#include "animation/objanimation.h"

#include <cstdint>
#include <vector>

class CColorRecordingAnimation : public CGameAnimationType {
  public:
    struct CCall {
        enum Kind { RANGE, EFFECT, CLEAR_EFFECTS, EFFECT_ALL };
        Kind kind;
        int range = 0;
        uint8_t value = 0;  // the colour of a range, the type of an effect
        uint32_t rgb = 0;   // an effect's colour
        uint8_t period = 0; // an effect's period
        bool operator==(const CCall&) const = default;
    };

    explicit CColorRecordingAnimation(bool falseColor = true) : m_bFalseColor(falseColor) {}
    bool IsFalseColor() const override { return m_bFalseColor; }
    void SetColorRange(int range, uint8_t colour) override {
        m_calls.push_back({CCall::RANGE, range, colour});
        CGameAnimationType::SetColorRange(range, colour);
    }
    void SetColorEffect(uint8_t type, uint8_t range, uint32_t rgb, uint8_t period) override {
        m_calls.push_back({CCall::EFFECT, range, type, rgb, period});
    }
    void SetColorEffectAll(uint8_t type, uint32_t rgb, uint8_t period) override {
        m_calls.push_back({CCall::EFFECT_ALL, 0, type, rgb, period});
    }
    void ClearColorEffectsAll() override { m_calls.push_back({CCall::CLEAR_EFFECTS}); }

    // The colour the last call for that range selector set; -1 when none did.
    int LastRange(int range) const {
        int colour = -1;
        for (const CCall& call : m_calls)
            if (call.kind == CCall::RANGE && call.range == range) colour = call.value;
        return colour;
    }
    size_t Count(CCall::Kind kind) const {
        size_t count = 0;
        for (const CCall& call : m_calls)
            count += call.kind == kind ? 1 : 0;
        return count;
    }

    std::vector<CCall> m_calls;
    bool m_bFalseColor;
};
