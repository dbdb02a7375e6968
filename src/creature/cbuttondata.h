// CButtonData: one action-bar button, and the ability a creature has readied for use. Its
// ability identifier names what the button uses: a spell or an item's ability (and the kinds of
// the internal pick list). Plain data; an empty button names nothing.
#pragma once

#include <cstdint>
#include <vector>

#include "core/QuUtil.h"

class CAbilityId {
  public:
    // Kinds: 1 a spell, 2 an item; the internal pick list also uses 3, 4 and 5; -1 for none.
    static constexpr int16_t TYPE_NONE = -1;
    static constexpr int16_t TYPE_SPELL = 1;
    static constexpr int16_t TYPE_ITEM = 2;

    int16_t m_type = TYPE_NONE;
    int16_t m_slot = -1;    // the equipment slot of an item
    int16_t m_ability = -1; // the ability index
    CResRef m_res;          // the item or spell
    uint8_t m_targetType = 0;
    uint8_t m_targetCount = 0;
    int32_t m_toolTip = -1; // string reference; -1 for none
};

class CButtonData {
  public:
    CResRef m_icon;
    int32_t m_name = -1; // string reference; -1 for none
    CResRef m_launcherIcon;
    int32_t m_launcherName = -1;
    int16_t m_count = 0;
    CAbilityId m_abilityId;
    uint8_t m_bDisabled = 0;
    uint8_t m_bDisplayCount = 1;
};

// A built list of buttons, and how many of them came from the priest book (a spell list's first
// buttons).
class CGameButtonList : public std::vector<CButtonData> {
  public:
    int32_t m_nPriestButtons = 0;
};
