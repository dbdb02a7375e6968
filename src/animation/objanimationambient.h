// Small animals and walking background people: cats, rats, chickens, squirrels, bats and the
// townsfolk who wander, drawn from a west file "G1" and an east file "G1E" (eight cycles a group)
// or from "G1" mirrored while MIRROR_BAM is on, with footsteps of their own or of the terrain. Set
// up from the [ambient] section of the description or from the built-in row of the id (the family
// 0xC000). A creature of the flight list (the bat 0xC500) only flies and hangs in the air.
#pragma once

#include <cstdint>

#include "animation/objanimationsimple.h"

class CGameAnimationTypeAmbient : public CGameAnimationTypeSimple {
  public:
    static constexpr uint16_t SEQ_WALK_BAM = 0;
    static constexpr uint16_t SEQ_READY2_BAM = 1;
    static constexpr uint16_t SEQ_READY1_BAM = 2;
    static constexpr uint16_t SEQ_DAMAGE_BAM = 3;
    static constexpr uint16_t SEQ_DIE1_BAM = 4;
    static constexpr uint16_t SEQ_DIE2_BAM = 5;
    static constexpr uint8_t EXTEND_DIRECTION = 9;
    static constexpr int MIRROR_CONSTANT = 17;
    // The bat of the flight list, drawn without the light's tint and walls.
    static constexpr uint16_t ID_FLYING_BAT = 0xC500;

    // Built by the factory: colors points at the creature's seven colour bytes, facing is 0..15.
    CGameAnimationTypeAmbient(uint16_t id, const uint8_t* colors, uint16_t facing);
    ~CGameAnimationTypeAmbient() override = default;

    // In the flight list only walking (group 0) and SEQ_READY (group 1, for every other sequence);
    // elsewhere the groups of the walkers. The ready and head-turn groups start at a random frame
    // when the animation comes from another group; waking stands at -1.
    int16_t SetSequence(int16_t sequence) override;
    // The two-file rule with extend 9 and the constant 17.
    void ChangeDirection(int16_t direction) override;
    uint8_t GetListType() const override { return m_listType; }
    bool DetectedByInfravision() const override { return m_listType != LIST_FLIGHT; }
    int GetPathSmooth() const override { return m_bPathSmooth; }
    bool IsInvulnerable() const override { return m_bInvulnerable != 0; }
    bool IsMirroring() const override { return MIRROR_BAM != 0 && m_currentBamDirection > m_extendDirection; }
    CVidPalette* GetAnimationPalette(uint8_t layer) override {
        return layer == RANGE_BODY && m_bFalseColor != 0 ? &m_palette : nullptr;
    }
    void GetAnimationResRef(CString& out, uint8_t layer) override { out = layer == RANGE_BODY ? m_resRef : CString(); }
    // The footstep of the description's walk prefix, the id's own or the terrain's: a name in the
    // caller's buffer of SOUND_NAME_SIZE bytes, "" for none, null for a terrain without one.
    const char* GetSndWalk(char* buffer, int16_t terrain) const override;
    void Marshal(uint8_t** text, uint32_t* length) override;
    bool Unmarshal(const CResRef& name) override;
    using CGameAnimationType::Unmarshal;

    CString m_resRef;
    CVidCell* m_currentVidCellExtend = nullptr;
    CVidCell m_g1VidCellBase;
    CVidCell m_g1VidCellExtend;
    int32_t m_bInvulnerable = 0;
    int32_t m_bPathSmooth = 0;

  protected:
    int ColourCells(CVidCell* cells[2]) override;
    uint32_t DrawFlags(uint8_t transparency) const override;
    bool TintsAndClips() const override { return m_animationID != ID_FLYING_BAT; }

  private:
    void ApplyBuiltInRow(uint16_t id);
};
