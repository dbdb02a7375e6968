// CScreenPriestSpell: the priest spell book. A game screen engine owned by the application object
// for the whole run; Lua reaches it as the global priestScreen and the menu "PRIEST" draws it.
// The twin of the mage book (vanscreenwizspell.h) without erasing and without contingency mode,
// whose shared parts it uses: it shows the selected slot's party member itself (never its
// puppet), pauses the world behind it in single player, turns the page (0..6), memorises and
// unmemorises. Main thread only.
#pragma once

#include <cstdint>

#include "app/ckorvanengine.h"

class CGameSprite;

class CScreenPriestSpell : public CKorvanEngine {
  public:
    static constexpr int PRIEST_LEVELS = 7;

    CScreenPriestSpell();
    ~CScreenPriestSpell() override;

    void EngineActivated() override;
    void EngineDeactivated() override;
    void EngineGameInit() override;
    int GetEngineState() override { return 0; }
    int CheckSystemKeyCtrl() override { return 1; }
    void SetSystemKeyCtrl(uint8_t down) override { m_bCtrlKeyDown = down != 0 ? 1 : 0; }
    int GetCtrlKey() override { return m_bCtrlKeyDown; }
    int CheckMouseMove() override { return 1; }
    int CheckMouseLButton() override { return 1; }
    int CheckMouseRButton() override { return 1; }
    void OnLButtonDown(CPoint point) override;
    void OnLButtonUp(CPoint point) override;
    void OnRButtonDown(CPoint point) override { OnLButtonDown(point); }
    void OnRButtonUp(CPoint point) override { OnLButtonUp(point); }
    int16_t GetNumVirtualKeys() override { return FULL_KEYBOARD_KEYS; }
    CKeyInfo* GetVirtualKeys() override { return m_pVirtualKeys; }
    int* GetVirtualKeysFlags() override { return m_pVirtualKeysFlags; }
    // Print Screen takes a screenshot; any other key acts by the session's key bindings: the
    // priest-book key itself goes back to the world, the mage-book key opens the mage book.
    void OnKeyDown(int count) override;
    void TimerAsynchronousUpdate() override;
    void TimerSynchronousUpdate() override;
    // Selects that party slot (ignored past the party) and refreshes; a member who cannot cast
    // priest spells but can cast mage spells is shown the mage book instead.
    void OnPortraitLClick(unsigned int portrait) override;
    void OnRestButtonClick() override { RestPartyFromScreen(); }
    void UpdateCharacterStatus(int creatureId) override;

    // The selected slot's party member; null for an empty slot or a stale handle.
    CGameSprite* GetSelectedCharacterObject();
    void UpdateMainPanel();
    int GetSpellLevel() const { return static_cast<int>(m_nSpellLevel); }
    // Shows page level (0..6) and refreshes; any other level is ignored.
    void SetSpellLevel(int level);
    // As the mage book's, in the priest book.
    bool MemorizeSpell(int level, int index);
    bool UnmemorizeSpell(int level, int index);
    // Not fallen, and a cleric, druid, shaman or ranger, or a paladin whose kit lacks bit 0x10.
    static bool CanCastPriestSpells(const CGameSprite* sprite);

    CKeyInfo m_pVirtualKeys[FULL_KEYBOARD_KEYS];
    int m_pVirtualKeysFlags[FULL_KEYBOARD_KEYS] = {};
    uint32_t m_nSpellLevel = 0;
    uint8_t m_bCtrlKeyDown = 0;
    int32_t m_bWorldWasPaused = 0;
    int32_t m_bMultiPlayerModifyable = 0;
};
