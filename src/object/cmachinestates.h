// CMachineStates: the game input mode of each player slot, which says whether that machine is in a
// conversation. The game session holds one; the conversation messages keep it. Main thread only.
#pragma once

#include <cstdint>

class CMachineStates {
  public:
    static constexpr int SLOTS = 6;
    // Game input modes while a conversation runs that this machine leads, that another leads,
    // and while none runs.
    static constexpr uint32_t INPUT_MODE_LEAD = 1282;
    static constexpr uint32_t INPUT_MODE_OTHER = 386;
    static constexpr uint32_t INPUT_MODE_NONE = 0xFFFFFFFF;
    CMachineStates() { ClearAll(); }
    void ClearAll() {
        for (uint32_t& mode : m_modes)
            mode = INPUT_MODE_NONE;
    }
    // Whether a conversation may start with the object: the slot of the player who controls it
    // (slot 0 outside a network session) holds no conversation mode.
    bool CheckValidForDialog(int32_t handle) const;
    // The slot of the machine that controls the object (0 outside a session); -1 when unknown.
    static int SlotOf(int32_t handle);

    uint32_t m_modes[SLOTS];
};
