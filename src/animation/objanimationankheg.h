// The burrowing monster of the family 0x3000: it lies under the ground (no selection ellipse, its
// own pace) until its emerge sequence brings it up to fight at a standstill (pace 0, the normal
// ellipse), and its hide sequence takes it down again; the state changes as the sequence is set.
// Every frame draws two pictures at one place, the ground ("DG1".."DG3") and the monster over it
// ("G1".."G3"), stepped together; set k of the monster always goes with ground set k. East
// facings come from "E" files, or with the description's "mirror" from the west drawn mirrored.
// It takes no colour ranges. Main thread only.
#pragma once

#include <cstdint>
#include <cstdlib>

#include "animation/objanimation.h"
#include "core/strcore.h"
#include "video/QuVidCell.h"

class CGameAnimationTypeMonsterAnkheg : public CGameAnimationType {
  public:
    // The cycle groups inside the file sets.
    static constexpr uint16_t SEQ_MOVE_BAM = 0;
    static constexpr uint16_t SEQ_READY1_BAM = 0;
    static constexpr uint16_t SEQ_EMERGE_BAM = 1;
    static constexpr uint16_t SEQ_HIDE_BAM = 2;
    static constexpr uint16_t SEQ_DIE1_BAM = 1;
    static constexpr uint16_t SEQ_DIE2_BAM = 2;
    static constexpr uint16_t SEQ_READY2_BAM = 3;
    static constexpr uint16_t SEQ_ATTACK1_BAM = 0;
    static constexpr uint16_t SEQ_ATTACK2_BAM = 1;
    static constexpr uint8_t EXTEND_DIRECTION = 9;
    // The ellipse of a buried monster.
    static inline const CRect ELLIPSE_EMPTY = CRect(0, 0, 0, 0);
    // The random source of start frames (rand()).
    static inline int (*RANDOM)() = &rand;

    // Built by the factory; the colour bytes are not used (the monster keeps its own colours).
    CGameAnimationTypeMonsterAnkheg(uint16_t id, const uint8_t* colors, uint16_t facing);
    ~CGameAnimationTypeMonsterAnkheg() override = default;

    int GetAboveGround() const override { return m_bAboveGround; }
    const CRect& GetEllipseRect() const override { return m_bAboveGround != 0 ? m_rEllipse : ELLIPSE_EMPTY; }
    uint8_t GetMoveScale() const override { return m_bAboveGround != 0 ? 0 : m_moveScaleCurrent; }
    uint8_t GetMoveScaleDefault() const override { return m_bAboveGround != 0 ? 0 : m_moveScaleDefault; }
    bool IsFalseColor() const override { return false; }
    bool IsMirroring() const override {
        return m_bMirror != 0 && m_currentBamDirection > static_cast<int16_t>(m_extendDirection);
    }

    // -- Sequences and frames: emerging brings the monster up, hiding takes it down, at once.
    int16_t SetSequence(int16_t sequence) override;
    void ChangeDirection(int16_t direction) override;
    void IncrementFrame() override;
    void DecrementFrame() override;
    bool IsBeginningOfSequence() const override { return m_currentVidCell->m_currentFrame == 0; }
    bool IsEndOfSequence() const override { return m_currentVidCell->IsEndOfSequence(); }
    bool IsEndOfTwitchSequence() const override { return m_currentVidCell->IsEndOfTwitchSequence(); }
    bool GetCurrentSequenceAndFrame(int16_t& sequence, int16_t& frame) const override;
    // The monster's file in body, the others empty.
    bool GetCurrentResRef(CString& body, CString& weapon, CString& shield, CString& helmet) const override;
    CString GetBaseResRef() const override { return m_resRef; }

    // -- Colours reach the monster cells only, never the ground.
    void SetColorEffect(uint8_t type, uint8_t range, uint32_t rgb, uint8_t period) override;
    void SetColorEffectAll(uint8_t type, uint32_t rgb, uint8_t period) override;
    void ClearColorEffects(uint8_t range) override;
    void ClearColorEffectsAll() override;

    // -- Rectangles and drawing: the ground, then the monster, each in a pass of its own.
    void CalculateFxRect(CRect& rectFx, CPoint& ptReference, int posZ) override;
    void Render(CVantorix* view, CVidMode* mode, const CRect& rectFx, const CPoint& ptPos, const CPoint& ptReference,
                uint32_t renderFlags, uint32_t tintColor, const CRect& rectGCBounds, int coverFlag, int fillOnUnlock,
                int posZ, uint8_t transparency, CGameSprite* sprite) override;

    void Marshal(uint8_t** text, uint32_t* length) override;
    bool Unmarshal(const CResRef& name) override;
    using CGameAnimationType::Unmarshal;

    CString m_resRef;
    CVidCell* m_currentVidCell;
    CVidCell* m_currentVidCellBase;
    CVidCell* m_currentVidCellExtend;
    CVidCell m_g1VidCellBase, m_g1VidCellExtend, m_g2VidCellBase, m_g2VidCellExtend, m_g3VidCellBase, m_g3VidCellExtend;
    CVidCell* m_currentGroundVidCell;
    CVidCell* m_currentGroundVidCellBase;
    CVidCell* m_currentGroundVidCellExtend;
    CVidCell m_dg1VidCellBase, m_dg1VidCellExtend, m_dg2VidCellBase, m_dg2VidCellExtend, m_dg3VidCellBase,
        m_dg3VidCellExtend;
    uint16_t m_currentBamSequence = SEQ_READY2_BAM;
    int16_t m_currentBamDirection = 0;
    int32_t m_bAboveGround = 0;
    uint8_t m_extendDirection = EXTEND_DIRECTION;
    int32_t m_bMirror = 0;

    tagRGBQUAD m_newColours[256] = {};

  private:
    // Set k (1..3) with group g: the monster's and the ground's files of that set.
    void ChooseSet(int set, uint16_t group);
    // The monster cells that take colours: the west files, and the east files without mirroring.
    int ColourCells(CVidCell* (&out)[6]);
    // One drawing pass of one cell; false when its lock failed.
    bool DrawPass(CVantorix* view, CVidCell* cell, const CPoint& ptPos, uint32_t flags, uint32_t tintColor,
                  int coverFlag, int fillOnUnlock, int posZ, uint8_t transparency, CGameSprite* sprite, bool monster);
};
