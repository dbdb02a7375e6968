// CScreenWizSpell: the mage spell book. A game screen engine owned by the application object for
// the whole run; Lua reaches it as the global mageScreen, and the menus "MAGE" and "CONTINGENCY"
// draw it from the creature's Lua statistics and call it back.
//
// The book shows one party member's mage book (the engine's selected character), or, while that
// member holds a puppet, the puppet's: the subject is looked up afresh for every operation, and
// every operation does nothing (false) when the slot is empty or its handle stale. Levels are
// 0-based pages, indexes positions in the creature's lists. In single player the world is paused
// behind the book while it is open.
//
// In contingency mode (OnContingency, from the effects that start a contingency or a spell
// sequencer) the player fills a stored-spell effect from the subject's memorised spells instead
// of changing its memorisation (vanscreenwizspell_contingency.cpp).
//
// Main thread only.
#pragma once

#include <cstdint>

#include "app/ckorvanengine.h"
#include "core/strcore.h"

class CGameSprite;

class CScreenWizSpell : public CKorvanEngine {
  public:
    static constexpr uint8_t MAX_CONTINGENCY_LEVEL = 9;
    static constexpr uint8_t MAX_CONTINGENCY_SPELLS = 3;
    // The pages of the book.
    static constexpr int MAGE_LEVELS = 9;
    // The kinds of choice: a contingency, one whose target is always the caster, a sequencer.
    static constexpr int16_t CONTINGENCY = 0;
    static constexpr int16_t CONTINGENCY_SELF = 1;
    static constexpr int16_t SEQUENCER = 2;
    // The erase confirmation's text.
    static constexpr int STRREF_ERASE_CONFIRM = 15729557;
    // The copies of the memorisation sparkle the frame asks the menus about.
    static constexpr int MEMORIZATION_SPARKLES = 10;

    CScreenWizSpell();
    ~CScreenWizSpell() override;

    // -- Life cycle, input and the frame.
    // Opening: in single player a running world is paused (a paused one remembered as such);
    // whether the subject may be changed from here; the panel; Lua pushSidebars(); "CONTINGENCY"
    // in contingency mode of the engine mode 2, else "MAGE". Closing resumes a world this book
    // paused (never in multiplayer), ends menu capture and contingency mode, popSidebars(), and
    // pops both menus.
    void EngineActivated() override;
    void EngineDeactivated() override;
    void EngineGameInit() override;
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
    // Print Screen takes a screenshot; any other key acts by the session's key bindings
    // (OnKeyMapAction): the mage-book key itself goes back to the world.
    void OnKeyDown(int count) override;
    // Every tick: the world's logic update (it runs on when not paused), the cursor, and the
    // memorisation sparkles the menus have done with removed.
    void TimerAsynchronousUpdate() override;
    // The world drawn behind the menus, dimmed.
    void TimerSynchronousUpdate() override;
    // Selects that party slot (ignored past the party) and refreshes; a member who cannot cast
    // mage spells but can cast priest spells is shown the priest book instead.
    void OnPortraitLClick(unsigned int portrait) override;
    void OnRestButtonClick() override { RestPartyFromScreen(); }
    // The base portrait refresh, and the panel when id is the selected slot's member.
    void UpdateCharacterStatus(int creatureId) override;

    // -- The book.
    // The creature the book shows: the selected slot's party member, or its puppet while the
    // member's current statistics hold one that resolves; null for an empty slot or stale handle.
    CGameSprite* GetSelectedCharacterObject();
    // Whether the subject's book may be changed here: it takes orders from this machine, and it
    // is this player's in a multiplayer session. 0 without a subject.
    void CheckMultiPlayerViewable();
    // Publishes the subject and the book's state to Lua and calls refreshMageBook().
    void UpdateMainPanel();
    int GetSpellLevel() const { return static_cast<int>(m_nSpellLevel); }
    // Shows page level (0..8) and refreshes; any other level is ignored.
    void SetSpellLevel(int level);
    // Memorises the known spell at (level, index). False without a subject, for another player's
    // creature in a session, without such a known spell, or when the creature refuses.
    bool MemorizeSpell(int level, int index);
    // Removes one memorised copy of the spell at (level, index): a spent copy when there is one,
    // else the last ready one. Unmemorising a ready copy lowers its quick-spell count by one.
    bool UnmemorizeSpell(int level, int index);
    // Keeps the spell for the erase; with "Over Confirm Everything" in the engine mode 2 a
    // confirmation asks first (its button calls OnEraseButtonClick), else it is erased at once.
    void EraseKnownSpell(const CString& resref);
    // Erases the kept spell at the shown level: its quick spells cleared, every memorised copy
    // and the known entry removed.
    void OnEraseButtonClick();
    // The creature's classes include a mage, sorcerer or bard.
    static bool CanCastMageSpells(const CGameSprite* sprite);

    // -- Contingency mode (vanscreenwizspell_contingency.cpp).
    // Enters contingency mode: at most MAX_CONTINGENCY_LEVEL and MAX_CONTINGENCY_SPELLS, the
    // kind and the spell that asked; the menu's list of chosen spells ("sequencerSpells") starts
    // empty, and the book becomes the active screen.
    void OnContingency(uint8_t maxLevel, uint8_t maxSpells, int16_t type, const CString& source);
    // Whether the kind's column of "CONTINGX" lets the spell into a contingency: the column's
    // names down to "****" are refused. A name that is no plain resource name is refused.
    bool SpellAllowedForContingency(int kind, const CString& name);
    // Publishes contingencySwapTable, the spells that may stand in for name (the 2DA of that
    // name); false when there is none.
    bool SpellSwappedInContingency(const CString& name);
    // Spends a copy of master (of resref when master is empty) and appends resref to
    // sequencerSpells while it has room; false only without a subject.
    bool SequenceSpell(const CString& resref, const CString& master);
    // Gives back the copy SequenceSpell spent; false only without a subject.
    bool UnSequenceSpell(const CString& resref, const CString& master);
    // Gives back the copies of the spells in sequencerSpells.
    void CancelSequencingSpells();
    // Builds the stored-spell effect from sequencerSpells and the menu's chosen condition and
    // target (a sequencer also gets the innate ability that releases it), sends it to the
    // subject and closes the book. A condition or target outside its table is refused.
    void DoneSequencingSpells();
    // Removes the subject's n-th (1-based) stored contingency; any other n does nothing.
    void OnDispellButtonClick(int n);
    // Spends (flag 0) or gives back (flag 1) one memorised copy of the spell.
    void OnContingencyMemorize(const CString& name, int flag);
    // The spell's first ability targets a point within range.
    static bool IsAreaAffectingSpell(const CString& name);
    // The condition and target rows the menu may choose from.
    static int ContingencyConditionCount();
    int ContingencyTargetCount() const;

    CKeyInfo m_pVirtualKeys[FULL_KEYBOARD_KEYS];
    int m_pVirtualKeysFlags[FULL_KEYBOARD_KEYS] = {};
    uint32_t m_nSpellLevel = 0;
    uint8_t m_bCtrlKeyDown = 0;
    uint8_t m_nContingencyMaxLevel = MAX_CONTINGENCY_LEVEL;
    uint8_t m_nContingencyMaxSpells = MAX_CONTINGENCY_SPELLS;
    int16_t m_nContingencyType = CONTINGENCY;
    CString m_contingencySource;
    int32_t m_bMultiPlayerModifyable = 0;
    int32_t m_bWorldWasPaused = 0;
    int32_t m_bContingencyMode = 0;
    CResRef m_eraseSpell;

    // What the two spell books share.
    // The party member of a slot; null past the party or for a stale handle.
    static CGameSprite* PartyMember(int slot);
    static int PartySize();
    static bool SinglePlayer();
    // Whether this machine may change the creature's book: it takes orders here and, in a
    // multiplayer session, belongs to the local player.
    static bool MayChange(const CGameSprite* sprite);
    // Opening and closing over the world: the world paused in single player unless it already
    // was (wasPaused says which), and resumed on leaving only when the book paused it.
    static void PauseWorldBehind(int32_t& wasPaused);
    static void ResumeWorldBehind(int32_t wasPaused);
    // The frame of a book: the world's logic update, the cursor, and the sparkles of the template
    // the menus have done with removed (Lua destroyMemorizationSparkle(i)).
    static void BookAsynchronousUpdate(const char* sparkleTemplate);
    // The world drawn behind a book, dimmed: while the world is paused, from the picture kept of
    // it (CWorldBackdrop), which leaving a book forgets.
    static void DrawWorldBehind();
    // The pointer's pressed look.
    static void SetCursorPressed(bool pressed);
    // The first steps of unmemorising the spell at (level, index) of the book: a ready copy lowers
    // its quick-spell count by one and the toolbar is rebuilt, Lua luaFunction(resref) hears of
    // it; then the copy to remove: the first spent copy of the same spell, else its last ready
    // one. -1 (nothing done) when there is no such memorised spell.
    static int CopyToUnmemorize(CGameSprite& sprite, uint16_t book, int level, int index, const char* luaFunction);
    // Calls the Lua function of that name with no argument or one text, unprotected errors
    // dropped; nothing when it is not defined.
    static void CallLua(const char* function, const char* text = nullptr);
};
