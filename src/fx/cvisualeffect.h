// CVisualEffect: a visual effect standing in an area as a game object (a glow, a cloud, a
// spell's lingering picture). A creature may own one by handle. For now an effect is only
// placed and ended; its picture file and drawing arrive with the visual effects. Main thread
// only.
#pragma once

#include "object/cgameobject.h"

class CVisualEffect : public CGameObject {
  public:
    // An effect outside every area, registered in the object table.
    CVisualEffect();
    ~CVisualEffect() override = default;

    // The visual effect a handle names; null for -1, a stale handle or another kind of object.
    static CVisualEffect* FindByHandle(int32_t handle);
    // Ends the effect: it leaves its area, its handle is released and the object deleted (the
    // object is kept when the table refuses the handle). The caller must not use it afterwards.
    void Destroy();
};
