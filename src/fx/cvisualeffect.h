// CVisualEffect: an invisible game object that plays a timed score of components: at given
// update counts it starts effect animations (CVEFVidCell), starts further visual effects or
// plays sounds. The score comes from a VEF resource (type 1020), read through the bounded
// reader; when no VEF of the name exists, the effect is a plain holder of one animation (a VVC
// resource, else a bare BAM). It moves toward its target point, may follow a target object,
// and ends once it has nothing left to play (unless it is persistent). A creature may own one by
// handle and end it with Destroy. Main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "core/QuUtil.h"
#include "core/base.h"
#include "core/list_p.h"
#include "core/list_s.h"
#include "core/strcore.h"
#include "object/cgameobject.h"

class CGameArea;
class CVEFVidCell;

// One pending component of a score.
struct CVEFEvent {
    int32_t m_start = 0; // the update count at which it fires
    uint32_t m_reserved = 0;
    int32_t m_interval = 0; // above 0: it fires again every interval
    uint32_t m_type = 0;    // KIND_ANIMATION, KIND_EFFECT, anything else a sound
    CResRef m_resRef;
    uint32_t m_flags = 0; // bit 0: the animation plays all the sequences of its BAM
};

class CVisualEffect : public CGameObject {
  public:
    // The update rate the animations' frame rates are measured against.
    static constexpr int32_t MAX_FRAME_RATE = 30;
    // Kinds of components.
    static constexpr uint32_t KIND_ANIMATION = 1;
    static constexpr uint32_t KIND_EFFECT = 2;
    // Flags: persistent (never ends on its own, time compression leaves it); animations that
    // follow the height take the effect's; it ends once its target cannot be found.
    static constexpr uint32_t FLAG_PERSISTENT = 0x1;
    static constexpr uint32_t FLAG_HEIGHT = 0x2;
    static constexpr uint32_t FLAG_NEEDS_TARGET = 0x4;
    // Resource types tried by Load, in order.
    static constexpr int TYPE_VEF = 1020;
    static constexpr int TYPE_VVC = 1019;
    static constexpr int TYPE_BAM = 1000;
    // The size of a component record and of the header read.
    static constexpr size_t COMPONENT_SIZE = 224;
    static constexpr size_t VEF_HEADER_SIZE = 0x18;
    // The most components a score keeps (a damaged count reads no further than its bytes).
    static constexpr uint32_t MAX_COMPONENTS = 4096;
    // The sound channel of the components' sounds.
    static constexpr int SOUND_CHANNEL = 15;

    // An effect with nothing to play, in no area and not registered; its flags hold FLAG_HEIGHT.
    CVisualEffect();
    // Deletes every animation whose handle still resolves and leaves the area.
    ~CVisualEffect() override;

    // Starts the visual effect of that name (a VEF, else a VVC, else a BAM) in the area at the
    // position, aiming at the target point ((-1, -1): the position) and the target object;
    // with follow and a target it follows the target and ends without it; speed -1 jumps to the
    // target point, 0 stays, N moves N pixels an update. The new effect's handle, or -1 when
    // no such resource exists, a VEF cannot be read, or the object table is full.
    static int32_t Load(CString name, CGameArea* area, CPoint& position, int32_t targetId, const CPoint& targetPoint,
                        int32_t height, int32_t follow, int32_t speed);
    // Starts an effect in the area at the position that shows the BAMs the list names one
    // after the other (see m_bResourceList), beginning with the first that loads. The effect
    // keeps the list. Its handle, or -1 (nothing left anywhere) when no listed BAM loads, the
    // list is null or empty, or the object table is full.
    static int32_t LoadResourceList(std::unique_ptr<CStringList> names, CGameArea* area, const CPoint& position);
    // Reads the components of a VEF image, list A then list B, in file order; false (nothing
    // kept) for an image whose header is cut short. A list reaching past the image is read up to
    // its last whole record.
    bool ReadVEF(const uint8_t* data, size_t size);
    // Registers the effect and places it in the area's list at the point and height; an effect
    // the table refuses deletes itself (false).
    bool Activate(CGameArea* area, const CPoint& position, int32_t height, uint8_t listType);

    // The visual effect a handle names; null for -1, a stale handle or another kind of object.
    static CVisualEffect* FindByHandle(int32_t handle);
    // Ends the effect: it leaves its area, its handle is released and the object deleted (the
    // object is kept when the table refuses the handle). The caller must not use it afterwards.
    void Destroy();

    // An animation of that name (its VVC, or for a bare BAM its BAM) runs in the effect: one
    // marked for removal is kept, and any other is started at the effect's position. 1 when it
    // ran already or the effect is in no area, 0 when it was started (or could not be).
    int CheckAndAdd(const CResRef& name);
    // Marks every animation for removal and forgets the render mask: the owner's effects attach
    // again what they still show (CheckAndAdd).
    void SetAllDelete();
    // Hands the render mask down to every animation.
    void SetRenderMask();
    // Deletes the first animation whose VVC name (kind 1) or BAM name (kind 2) is the name; any
    // other kind removes nothing. Nothing is announced.
    void Remove(const CResRef& name, uint8_t kind);
    // Leaves the area; the effect itself stays alive.
    void RemoveFromArea() override;
    // A visual effect draws nothing itself: its animations are objects of the area.
    void Render(CGameArea*, CVidMode*) override {}
    // One update: the target, the move, the animations, the due components, and the end.
    void AIUpdate() override;
    // One step toward the point at the effect's speed.
    void Move(const CPoint& target);
    // A visual effect never keeps the game from being saved.
    bool CanSaveGame(uint32_t& reason, int, int) override;
    // Time skipped ends an effect that is not persistent.
    bool CompressTime(uint32_t ticks) override;

    int32_t m_bFollowTarget = 0;
    int32_t m_speed = -1;
    uint32_t m_flags = FLAG_HEIGHT;
    CList<int32_t, int32_t> m_lstVidCells; // handles of the running animations, in start order
    CList<CVEFEvent, const CVEFEvent&> m_lstEvents;
    CPoint m_targetPoint = CPoint(0, 0);
    int32_t m_targetId = -1;
    int32_t m_exactX = 0;
    int32_t m_exactY = 0;
    CPoint m_lastPos = CPoint(0, 0);
    int32_t m_updateCount = 0;
    uint32_t m_renderMask = 0; // the render masks of the animations attached
    // While set, the effect steps through the BAM names of m_pResourceList: once the animation
    // shown has played through, the next listed BAM that loads is shown, and after the last the
    // effect ends. m_resourceListNext is the position of the name after the one shown (null at
    // the list's end).
    int32_t m_bResourceList = 0;
    std::unique_ptr<CStringList> m_pResourceList;
    POSITION m_resourceListNext = nullptr;

  private:
    // Makes the animation a component names (a VVC, whose render mask joins the effect's, else a
    // BAM), in the effect's area at its position plus the animation's offset.
    void StartAnimation(const CResRef& name, uint32_t flags);
    // Starts, as a bare animation playing each of its sequences once, the next BAM of the
    // resource list after the one shown that loads (its first frame can be found); the ones
    // that do not load are skipped. False when the list holds no further BAM that loads.
    bool StartNextListed();
    // Places a made animation in the effect's area at its position plus the animation's offset
    // and keeps its handle; one the table refuses is deleted (false).
    bool Attach(CVEFVidCell* cell);
    // Leaves the area, releases the handle and deletes the effect.
    void End();
};
