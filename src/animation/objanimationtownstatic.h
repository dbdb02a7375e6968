// Town people who stand in one place: one BAM file holding all sixteen facings (sixteen cycles a
// group), the facing fixed when the animation is made. Set up from the [town_static] section of
// the description or from the built-in row of the id (the family 0x4000).
#pragma once

#include <cstdint>

#include "animation/objanimationsimple.h"

class CGameAnimationTypeTownStatic : public CGameAnimationTypeSimple {
  public:
    static constexpr uint16_t SEQ_READY2_BAM = 0;
    static constexpr uint16_t SEQ_READY1_BAM = 1;
    static constexpr uint16_t SEQ_DAMAGE_BAM = 2;
    static constexpr uint16_t SEQ_DIE1_BAM = 3;
    static constexpr uint16_t SEQ_DIE2_BAM = 4;
    static constexpr int CYCLES_PER_GROUP = 16;

    // Built by the factory: colors points at the creature's seven colour bytes, facing is 0..15.
    CGameAnimationTypeTownStatic(uint16_t id, const uint8_t* colors, uint16_t facing);
    ~CGameAnimationTypeTownStatic() override = default;

    // The group of the sequence at the facing it was made with; walking, shooting, the swings,
    // emerging and hiding show SEQ_READY. The ready groups start at a random frame when the
    // animation comes from another group; waking stands at -1, to be stepped backwards.
    int16_t SetSequence(int16_t sequence) override;
    bool CanLieDown() const override { return m_bCanLieDown != 0; }
    void GetAnimationResRef(CString& out, uint8_t /*layer*/) override { out = FileOf(m_vidCell); }
    bool GetCurrentSequenceAndFrame(int16_t& sequence, int16_t& frame) const override {
        return ReportCycleAndFrame(sequence, frame);
    }
    bool GetCurrentResRef(CString& body, CString& weapon, CString& shield, CString& helmet) const override {
        return ReportCurrentFile(body, weapon, shield, helmet);
    }
    void Marshal(uint8_t** text, uint32_t* length) override;
    bool Unmarshal(const CResRef& name) override;
    using CGameAnimationType::Unmarshal;

    CVidCell m_vidCell;
    uint8_t m_bCanLieDown = 1;

  protected:
    int ColourCells(CVidCell* cells[2]) override {
        cells[0] = &m_vidCell;
        return 1;
    }
    uint32_t DrawFlags(uint8_t transparency) const override;
    bool TintsAndClips() const override { return true; }

  private:
    void ApplyBuiltInRow(uint16_t id);
};
