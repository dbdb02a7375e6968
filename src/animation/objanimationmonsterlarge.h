// The large monsters drawn from three group files, each with an east file ("G1E".."G3E", unless
// MIRROR_BAM mirrors the west ones): the eight-direction class of the family 0x9000 (eight cycles a
// group, one per pair of facings) and the sixteen-direction class of 0xA000 (sixteen a group). Their
// look comes from [monster_large] or [monster_large16] or from the built-in row of the id.
#pragma once

#include <cstdint>

#include "animation/objanimationgroupfiles.h"

class CGameAnimationTypeMonsterLarge : public CGameAnimationTypeGroupFiles {
  public:
    static constexpr uint16_t SEQ_READY1_BAM = 0;  // G1
    static constexpr uint16_t SEQ_READY2_BAM = 1;  // G1
    static constexpr uint16_t SEQ_MOVE_BAM = 2;    // G1
    static constexpr uint16_t SEQ_ATTACK1_BAM = 0; // G2
    static constexpr uint16_t SEQ_ATTACK2_BAM = 1; // G2
    static constexpr uint16_t SEQ_CAST_BAM = 0;    // G3
    static constexpr uint16_t SEQ_DAMAGE_BAM = 1;  // G3
    static constexpr uint16_t SEQ_DIE1_BAM = 2;    // G3
    static constexpr uint16_t SEQ_DIE2_BAM = 3;    // G3

    // Built by the factory: colors points at the creature's seven colour bytes, facing is 0..15.
    CGameAnimationTypeMonsterLarge(uint16_t id, const uint8_t* colors, uint16_t facing);
    ~CGameAnimationTypeMonsterLarge() override = default;

    void GetAnimationResRef(CString& out, uint8_t layer) override { out = layer == RANGE_BODY ? m_resRef : CString(); }
    // The described walking sound or the id's own ("WAL_09" for 0x90xx); the terrain plays no part.
    const char* GetSndWalk(char* buffer, int16_t terrain) const override;
    void Marshal(uint8_t** text, uint32_t* length) override;
    bool Unmarshal(const CResRef& name) override;
    using CGameAnimationType::Unmarshal;

  protected:
    CSequenceRow RowOf(int16_t sequence) const override;
    bool TakesPaletteEffects() const override { return false; }

  private:
    void ApplyBuiltInRow(uint16_t id);
};

class CGameAnimationTypeMonsterLarge16 : public CGameAnimationTypeGroupFiles {
  public:
    static constexpr uint16_t SEQ_MOVE_BAM = 0;    // G1
    static constexpr uint16_t SEQ_READY1_BAM = 0;  // G2
    static constexpr uint16_t SEQ_READY2_BAM = 1;  // G2
    static constexpr uint16_t SEQ_DAMAGE_BAM = 2;  // G2
    static constexpr uint16_t SEQ_DIE1_BAM = 3;    // G2
    static constexpr uint16_t SEQ_DIE2_BAM = 4;    // G2
    static constexpr uint16_t SEQ_ATTACK1_BAM = 0; // G3
    static constexpr uint16_t SEQ_ATTACK2_BAM = 1; // G3
    static constexpr uint16_t SEQ_ATTACK3_BAM = 2; // G3

    CGameAnimationTypeMonsterLarge16(uint16_t id, const uint8_t* colors, uint16_t facing);
    ~CGameAnimationTypeMonsterLarge16() override = default;

    // Sixteen cycles a group: 16 x group + facing up to m_extendDirection; above it the east
    // file's same cycle or, mirroring, the west's 16 x group + (17 - f) mod 16, except the walk
    // (group 0 of G1), which mirrors to 16 - f.
    void ChangeDirection(int16_t direction) override;
    int GetPathSmooth() const override { return 1; }
    void GetAnimationResRef(CString& out, uint8_t layer) override { out = layer == RANGE_BODY ? m_resRef : CString(); }
    const char* GetSndWalk(char* buffer, int16_t terrain) const override;
    // The wyvern's hum ("WAL_77" or "WAL_77a"), played as a loop; nothing for the others.
    const char* GetSndReady(char* buffer) const override;
    void Marshal(uint8_t** text, uint32_t* length) override;
    bool Unmarshal(const CResRef& name) override;
    using CGameAnimationType::Unmarshal;

  protected:
    CSequenceRow RowOf(int16_t sequence) const override;

  private:
    void ApplyBuiltInRow(uint16_t id);
};
