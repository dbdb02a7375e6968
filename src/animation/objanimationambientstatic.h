// People and animals that stand in one place, drawn from a west file "G1" and an east file "G1E"
// (eight cycles a group), or from "G1" mirrored while MIRROR_BAM is on. Set up from the
// [ambient_static] section of the description or from the built-in prefix of the id (the family
// 0xB000). Children are invulnerable unless the game's gore level is above 0.
#pragma once

#include <cstdint>

#include "animation/objanimationsimple.h"

class CGameAnimationTypeAmbientStatic : public CGameAnimationTypeSimple {
  public:
    static constexpr uint16_t SEQ_READY2_BAM = 0;
    static constexpr uint16_t SEQ_READY1_BAM = 1;
    static constexpr uint16_t SEQ_DAMAGE_BAM = 2;
    static constexpr uint16_t SEQ_DIE1_BAM = 3;
    static constexpr uint16_t SEQ_DIE2_BAM = 4;
    // The last facing drawn from "G1" as it is, and the mirror constant of the two-file rule.
    static constexpr uint8_t EXTEND_DIRECTION = 7;
    static constexpr int MIRROR_CONSTANT = 15;

    // Built by the factory: colors points at the creature's seven colour bytes, facing is 0..15.
    CGameAnimationTypeAmbientStatic(uint16_t id, const uint8_t* colors, uint16_t facing);
    ~CGameAnimationTypeAmbientStatic() override = default;

    // The groups of the town figures, eight cycles a group, at the current facing.
    int16_t SetSequence(int16_t sequence) override;
    // The two-file rule with extend 7 and the constant 15.
    void ChangeDirection(int16_t direction) override;
    bool IsInvulnerable() const override { return m_bInvulnerable != 0; }
    bool IsMirroring() const override { return MIRROR_BAM != 0 && m_currentBamDirection > m_extendDirection; }
    void GetAnimationResRef(CString& out, uint8_t /*layer*/) override { out = FileOf(m_g1VidCellBase); }
    bool GetCurrentSequenceAndFrame(int16_t& sequence, int16_t& frame) const override {
        return ReportCycleAndFrame(sequence, frame);
    }
    bool GetCurrentResRef(CString& body, CString& weapon, CString& shield, CString& helmet) const override {
        return ReportCurrentFile(body, weapon, shield, helmet);
    }
    // Also drops the cells' whole-palette affects and their tint suppression.
    void ClearColorEffectsAll() override;
    void Marshal(uint8_t** text, uint32_t* length) override;
    bool Unmarshal(const CResRef& name) override;
    using CGameAnimationType::Unmarshal;

    CVidCell* m_currentVidCellExtend = nullptr;
    CVidCell m_g1VidCellBase;
    CVidCell m_g1VidCellExtend;
    int32_t m_bInvulnerable = 0;

  protected:
    int ColourCells(CVidCell* cells[2]) override;
    uint32_t DrawFlags(uint8_t transparency) const override;
    bool TintsAndClips() const override { return true; }

  private:
    void Bind(const CString& prefix);
};
