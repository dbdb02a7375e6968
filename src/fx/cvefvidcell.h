// CVEFVidCell: one effect animation of a visual effect: a positioned, possibly directional BAM
// animation with optional second and alpha layers, a light spot, a palette bitmap and start,
// loop and end sounds, described by a VVC resource (type 1019, read through the bounded reader)
// or made bare from a BAM name. It is its own game object in an area list, drawn by the area;
// the visual effect that owns it turns it (SetDirection), places it (CalculatePos) and advances
// it (FrameAdvance) once per update and deletes it when it reports that it is done. Main thread
// only.
#pragma once

#include <cstdint>
#include <memory>

#include "audio/QuSound.h"
#include "core/QuUtil.h"
#include "core/base.h"
#include "object/cgameobject.h"
#include "video/QuVidCell.h"
#include "video/QuVidMosaic.h"

class CGameArea;
class CVidMode;

// The VVC fields, as the resource holds them from offset 0x08 on.
struct CVEFVidCellBase {
    CResRef m_mainBam;
    CResRef m_secondBam;
    uint32_t m_displayFlags = 0;
    uint32_t m_displayFlags2 = 0; // stored, not used
    uint32_t m_sequenceFlags = 0x8;
    uint32_t m_sequenceFlags2 = 0; // stored, not used
    int32_t m_offsetX = 0;
    int32_t m_offsetY = 0;
    uint32_t m_offsetFlags = 0;
    int32_t m_frameRate = 15;
    int32_t m_directionCount = 0;
    int32_t m_sequenceDirection = 0;
    uint32_t m_facingMode = 0;
    CResRef m_paletteBitmap;
    int32_t m_height = 0;
    int32_t m_lightWidth = 0;
    int32_t m_lightHeight = 0;
    uint32_t m_lightBrightness = 0;
    int32_t m_duration = -1;
    CResRef m_vvcName; // the animation's own VVC name; empty for a bare BAM
    int32_t m_firstSequence = 0;
    int32_t m_middleSequence = 0;
    int32_t m_currentSequence = 0;
    uint32_t m_runtimeFlags = 0; // bit 0: play all the sequences of the BAM in turn
    CResRef m_startSound;
    CResRef m_loopSound;
    CResRef m_alphaBam;
    int32_t m_endSequence = 0;
    CResRef m_endSound;
};

class CVEFVidCell : public CVEFVidCellBase, public CGameObject {
  public:
    // How the animation was made.
    static constexpr uint8_t KIND_VVC = 1;
    static constexpr uint8_t KIND_BAM = 2;
    // Sequence flags: it loops; a light spot under it; it takes its owner's height and the
    // ground's; it is visible at all; a palette bitmap was named; marked for removal by its
    // owner; walls do not hide it.
    static constexpr uint32_t SEQUENCE_LOOP = 0x1;
    static constexpr uint32_t SEQUENCE_LIGHT_SPOT = 0x2;
    static constexpr uint32_t SEQUENCE_FOLLOW_HEIGHT = 0x4;
    static constexpr uint32_t SEQUENCE_VISIBLE = 0x8;
    static constexpr uint32_t SEQUENCE_PALETTE = 0x10;
    static constexpr uint32_t SEQUENCE_REMOVE = 0x20;
    static constexpr uint32_t SEQUENCE_NO_WALLS = 0x40;
    // Display flags: the second layer shows under the main one; the area's light tints it.
    static constexpr uint32_t DISPLAY_SECOND = 0x4;
    static constexpr uint32_t DISPLAY_AREA_TINT = 0x10000;
    // Facing modes: toward the owner's target point; the owner's facing; kept.
    static constexpr uint32_t FACING_TARGET = 0x1;
    static constexpr uint32_t FACING_OWNER = 0x2;
    static constexpr uint32_t FACING_KEEP = 0x8;
    // Offset flag: the offset turns with the facing.
    static constexpr uint32_t OFFSET_TURNS = 0x1;
    // Run-time flag: play all the sequences of the BAM in turn.
    static constexpr uint32_t RUNTIME_ALL_SEQUENCES = 0x1;
    // The frame rate of a bare BAM, and what a VVC rate of 0 or less reads as.
    static constexpr int32_t DEFAULT_FRAME_RATE = 15;
    // The length of the VVC fields read; a shorter resource gives no animation.
    static constexpr size_t VVC_SIZE = 0x9C;
    // What a VVC's offsets and height, light spot, direction count and sequence groups are held
    // to when read.
    static constexpr int32_t MAX_OFFSET = 32767;
    static constexpr int32_t MAX_LIGHT = 1024;
    static constexpr int32_t MAX_DIRECTIONS = 256;
    static constexpr int32_t MAX_GROUP = 0xFFFF;
    // The sound channel of the animation's sounds.
    static constexpr int SOUND_CHANNEL = 15;
    // Offsets given for facing south turned by a facing: 1000 x cos and sin of 22.5 degrees x d.
    static const int16_t OFFSET_FROMX_X[16];
    static const int16_t OFFSET_FROMX_Y[16];
    static const int16_t OFFSET_FROMY_X[16];
    static const int16_t OFFSET_FROMY_Y[16];

    // An animation of nothing, in no area and not registered.
    CVEFVidCell();
    // Leaves the area and releases its handle when it has one.
    ~CVEFVidCell() override;

    // The animation a VVC resource describes, with its priority-table values; null (with a
    // logged error for a damaged one) when there is none or it is shorter than VVC_SIZE.
    static CVEFVidCell* FromVVC(const CResRef& name);
    // A bare animation of that BAM.
    static CVEFVidCell* FromBAM(const CResRef& name);
    // Reads the VVC fields of an image and makes the players; false, with nothing changed, for
    // an image shorter than VVC_SIZE.
    bool ReadVVC(const uint8_t* data, size_t size);
    // Takes the fields and makes the players (an empty name makes none).
    void CopyFromBase(const CVEFVidCellBase& base);
    // The priority, render type and render mask of the VVC name's entry in the session's
    // table; all 0 without one.
    void SetRenderType();

    // The duration counts from startCount; registers the animation (false, and the caller deletes
    // it, when the table refuses it), places it in the area at the point and height in that
    // list, and starts its start sound.
    bool Activate(CGameArea* area, const CPoint& position, int32_t height, uint8_t listType, int32_t startCount);
    // The facing for this update, by the facing mode.
    void SetDirection(const CPoint& ownerPos, const CPoint& ownerLastPos, const CPoint& targetPoint,
                      int16_t ownerFacing);
    // The fallback when the points are equal, else the direction between them (y scaled by 4 / 3).
    static int16_t GetDirection(const CPoint& from, const CPoint& to, int16_t fallback);
    // Stands the animation at the owner's position plus its offset (turned with the facing when
    // its offset flag says so).
    void CalculatePos(const CPoint& ownerPos);
    // One update at the owner's update count; true once the animation is done.
    bool FrameAdvance(int32_t count);
    // Whether the frames advance on that count at the animation's frame rate.
    bool Advances(int32_t count) const;
    // Selects the sequence of the current group for a direction on all three players.
    void SetDirectionSequence(int32_t direction);
    // The sequences of one group: the directions drawn, mirrors folded in.
    int32_t SequencesPerGroup() const;
    // The drawing buffer's size and the reference point in it.
    void CalculateFXRect(CRect& rect, CPoint& centre);
    void Render(CGameArea* area, CVidMode* mode) override;
    // Plays one of the animation's sounds on its one sound object (stopping what it played);
    // nothing while effect sounds are off.
    void PlaySound(const CResRef& name, int loop, int fireAndForget);
    // An effect animation never keeps the game from being saved.
    bool CanSaveGame(uint32_t& reason, int, int) override;
    // The owner decides.
    bool CompressTime(uint32_t) override { return true; }

    // Whether effect animations, or their sounds, are switched off (option or automatic switch).
    static bool AnimationsOff();
    static bool SoundsOff();

    std::unique_ptr<CVidCell> m_pVidCell;
    std::unique_ptr<CVidCell> m_pSecondVidCell;
    CVidBitmap m_paletteBitmapHolder;
    int32_t m_bDone = 0;
    int32_t m_facing = 0;
    uint8_t m_terrainTable[16];
    CSound m_sound;
    std::unique_ptr<CVidCell> m_pAlphaVidCell;
    uint8_t m_kind = KIND_BAM;
    uint8_t m_soundStage = 0;
    uint32_t m_parentRenderMask = 0;
    uint32_t m_renderType = 0;
    uint32_t m_renderMask = 0;
    int32_t m_priority = 0;
};
