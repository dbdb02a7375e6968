// CScreenWizSpell: the mage spell book. A game screen engine owned by the application object for the whole run.
// In contingency mode (OnContingency, from the effects that start a contingency or a spell
// sequencer) it keeps the limits of the choice the player is about to make and the spell that
// asked for it. Main thread only.
#pragma once

#include <cstdint>

#include "app/ckorvanengine.h"
#include "core/strcore.h"

class CScreenWizSpell : public CKorvanEngine {
  public:
    static constexpr uint8_t MAX_CONTINGENCY_LEVEL = 9;
    static constexpr uint8_t MAX_CONTINGENCY_SPELLS = 3;
    // The kinds of choice: a contingency, one whose target is always the caster, a sequencer.
    static constexpr int16_t CONTINGENCY = 0;
    static constexpr int16_t CONTINGENCY_SELF = 1;
    static constexpr int16_t SEQUENCER = 2;

    CScreenWizSpell();
    ~CScreenWizSpell() override;

    // Enters contingency mode: at most MAX_CONTINGENCY_LEVEL and MAX_CONTINGENCY_SPELLS, the
    // kind and the spell that asked; the menu's list of chosen spells ("sequencerSpells") starts
    // empty, and the book becomes the active screen (the one it replaces is remembered).
    void OnContingency(uint8_t maxLevel, uint8_t maxSpells, int16_t type, const CString& source);

    int32_t m_bContingencyMode = 0;
    uint8_t m_nContingencyMaxLevel = 0;
    uint8_t m_nContingencyMaxSpells = 0;
    int16_t m_nContingencyType = CONTINGENCY;
    CString m_contingencySource;
    CWarp* m_pPreviousEngine = nullptr; // the screen contingency mode was entered from; not owned
};
