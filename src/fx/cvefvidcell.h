// CVEFVidCell: one effect animation of a visual effect: a BAM animation standing in an area at
// its owner's position plus its offset, made from a VVC resource (type 1019) or bare from a BAM
// name. The visual effect that owns it advances it once per update and deletes it when it
// reports that it is done: once its owner's update count passes its duration, or when a
// non-looping animation stands at the end of its sequence on a count its frames advance. It is its own game object in
// an area list. What it reads of a VVC file goes through the bounded reader. Its picture is not drawn yet. Main thread
// only.
#pragma once

#include <cstdint>

#include "core/QuUtil.h"
#include "core/base.h"
#include "object/cgameobject.h"

class CVEFVidCell : public CGameObject {
  public:
    // How the animation was made.
    static constexpr uint8_t KIND_VVC = 1;
    static constexpr uint8_t KIND_BAM = 2;
    // Sequence flags: it loops; it takes its owner's height; marked for removal by its owner.
    static constexpr uint32_t SEQUENCE_LOOP = 0x1;
    static constexpr uint32_t SEQUENCE_FOLLOW_HEIGHT = 0x4;
    static constexpr uint32_t SEQUENCE_REMOVE = 0x20;
    // The frame rate of a bare BAM and of a VVC that names none.
    static constexpr int32_t DEFAULT_FRAME_RATE = 15;
    // The length of the VVC fields read.
    static constexpr size_t VVC_SIZE = 0x9C;

    // An animation of nothing, in no area and not registered.
    CVEFVidCell();
    ~CVEFVidCell() override = default;

    // The animation a VVC resource describes; null when there is none or it cannot be read
    // (cut before its fields end).
    static CVEFVidCell* FromVVC(const CResRef& name);
    // A bare animation of that BAM.
    static CVEFVidCell* FromBAM(const CResRef& name);
    // Reads the VVC fields of an image; false, with nothing changed, for an image too short.
    bool ReadVVC(const uint8_t* data, size_t size);

    // Registers the animation in the object table and places it in the area at the point plus
    // its offset, at its own height, in that list; frames are counted from startCount. False
    // (and the animation is deleted by the caller) when the table refuses it.
    bool Activate(CGameArea* area, const CPoint& ownerPosition, uint8_t listType, int32_t startCount);
    // One update at the owner's update count; true once the animation is done.
    bool FrameAdvance(int32_t count);
    // The frames of the BAM's sequence the animation shows; 0 without a readable BAM.
    int FrameCount() const;

    CResRef m_vvcName; // the VVC it was made from; empty for a bare BAM
    CResRef m_mainBam;
    uint8_t m_kind = KIND_BAM;
    uint32_t m_sequenceFlags = 0;
    CPoint m_offset = CPoint(0, 0);
    int32_t m_frameRate = DEFAULT_FRAME_RATE;
    int32_t m_height = 0;
    int32_t m_duration = 0; // updates; 0 or less: none
    int32_t m_firstSequence = 1;
    uint8_t m_bPlayAllSequences = 0;
    int32_t m_startCount = 0;
    int32_t m_frame = 0; // the frame shown, in its sequence
};
