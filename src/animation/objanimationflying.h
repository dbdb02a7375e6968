// Birds and other creatures that fly over an area in its flight list: one BAM file of two groups,
// soaring and flapping, nine cycles a group with the east side mirrored. Walking chooses soaring
// or flapping by the id's chance; every other sequence keeps the group. Never seen by infravision,
// never lying down. Set up from the [flying] section of the description or from the built-in row
// of the id (the family 0xD000).
#pragma once

#include <cstdint>

#include "animation/objanimationsimple.h"

class CGameAnimationTypeFlying : public CGameAnimationTypeSimple {
  public:
    static constexpr uint16_t SEQ_SOAR_BAM = 0;
    static constexpr uint16_t SEQ_FLAP_BAM = 1;
    static constexpr uint8_t EXTEND_DIRECTION = 8;
    // The only flyer the light darkens and walls cut.
    static constexpr uint16_t ID_LOW_FLYER = 0xD400;

    // Built by the factory: colors points at the creature's seven colour bytes, facing is 0..15.
    CGameAnimationTypeFlying(uint16_t id, const uint8_t* colors, uint16_t facing);
    ~CGameAnimationTypeFlying() override = default;

    // Waking, damage, dying, turning the head, shooting, the swings, emerging, hiding and sleep
    // show SEQ_READY; walking soars or flaps; the group stays otherwise. Frame 0 at the facing.
    int16_t SetSequence(int16_t sequence) override;
    // Cycle 9 x group + facing, or 9 x group + 16 - facing drawn mirrored above facing 8.
    void ChangeDirection(int16_t direction) override;
    bool CanLieDown() const override { return false; }
    bool DetectedByInfravision() const override { return false; }
    uint8_t GetListType() const override { return LIST_FLIGHT; }
    int GetPathSmooth() const override { return 1; }
    bool IsMirroring() const override { return m_currentBamDirection > m_extendDirection; }
    void GetAnimationResRef(CString& out, uint8_t /*layer*/) override { out = FileOf(m_vidCell); }
    void Marshal(uint8_t** text, uint32_t* length) override;
    bool Unmarshal(const CResRef& name) override;
    using CGameAnimationType::Unmarshal;

    CVidCell m_vidCell;

  protected:
    int ColourCells(CVidCell* cells[2]) override {
        cells[0] = &m_vidCell;
        return 1;
    }
    uint32_t DrawFlags(uint8_t transparency) const override;
    bool TintsAndClips() const override { return m_animationID == ID_LOW_FLYER; }

  private:
    // Whether a walk of this id soars (one draw of the random source), or keeps the group.
    uint16_t WalkingGroup() const;
};
