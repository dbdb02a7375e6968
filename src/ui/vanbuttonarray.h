// The action bar: the buttons under the world view that give orders to the selection. The game
// session owns the one bar (CVanGame::m_buttonArray). Main thread only.
#pragma once

#include <cstdint>

// For now the bar holds the selected button and re-applies its state; its buttons and their
// states arrive with the action bar's layouts.
class CVanButtonArray {
  public:
    // The selected-button code of no selected button.
    static constexpr int32_t BUTTON_NONE = 100;
    // The bar's state while it offers no orders (a cut scene, no selection).
    static constexpr int32_t STATE_NONE = 0;
    // The states in which the bar offers a choice of weapons or abilities.
    static constexpr int32_t STATE_WEAPON_CONFIGURE = 101;
    static constexpr int32_t STATE_SPELL_SELECT = 102; // the choice of a spell to cast
    static constexpr int32_t STATE_ABILITY_SELECT = 106;
    static constexpr int32_t STATE_INTERNAL_LIST = 111;
    // The orders of one selected creature by its class (1 mage .. 21 shaman, the class numbers),
    // of a group, and of a creature the player controls without a class of its own.
    static constexpr int32_t STATE_MAGE = 1;
    static constexpr int32_t STATE_SHAMAN = 21;
    static constexpr int32_t STATE_GROUP = 109;
    static constexpr int32_t STATE_CONTROLLED = 112;

    CVanButtonArray() : m_nSelectedButton(BUTTON_NONE) {}

    // Re-applies the bar's current state to its buttons. The bar has no buttons yet, so there
    // is nothing to re-apply.
    void UpdateState() {}
    // Shows the layout of orders of that state.
    void SetState(int32_t state) {
        m_nState = state;
        UpdateState();
    }
    // Whether the bar shows a pick list (a choice of weapons, spells, items or abilities, or an
    // effect's list), which a change of the selected creature's items or spells leaves alone.
    static bool IsPickList(int32_t state) {
        return (state >= STATE_WEAPON_CONFIGURE && state <= STATE_ABILITY_SELECT) || state == STATE_INTERNAL_LIST;
    }
    // Returns the bar to its saved layout and rebuilds its buttons.
    void ResetState() { SetState(m_nSavedState); }

    // Whether the button (0..63) is offered for the leader of the selection, not disabled.
    bool CheckActivation(int button) const {
        return button < 0 || button >= 64 || (m_disabledButtons & (uint64_t{1} << button)) == 0;
    }

    int32_t m_nSelectedButton;
    // The buttons disabled for the selection's leader, a bit each.
    uint64_t m_disabledButtons = 0;
    // The layout of orders the bar shows; STATE_NONE for none.
    int32_t m_nState = STATE_NONE;
    // The layout ResetState returns to: the selected creature's own orders.
    int32_t m_nSavedState = STATE_NONE;
};
