// CScreenCharacter: the character record screen. A game screen engine owned by the application object for the whole
// run; like the other screens over the world it keeps the world ticking under its menus and
// draws the area darkened behind them.
#pragma once

#include <cstdint>
#include <vector>

#include "core/strcore.h"
#include "screens/vanscreencharacter_checks.h"
#include "screens/vanscreenoverworld.h"

class CGameSprite;

class CScreenCharacter : public CScreenOverWorld, public CCharacterScreenChecks {
  public:
    CScreenCharacter();
    ~CScreenCharacter() override;

    // The creature's voice set on the sounds panel becomes customised (suffix 'a').
    static constexpr int32_t CUSTOM_SOUND_FIRST = 97;
    // The voice letters run 'a'..'w' and then begin again.
    static constexpr int32_t CUSTOM_SOUND_LAST = 119;

    // Opening the record: the rights over the selected member are worked out; in single play a
    // running world is paused (and m_bWorldPaused remembers whether it already was), except when
    // the record comes back from a level-up; "CHARACTER" is pushed, and a member with spell
    // choices left pending is asked whether to make them now (popup ERROR_PENDING_SPELLS).
    void EngineActivated() override;
    // Leaving: in single play a world the record paused runs again, unless the record is left
    // for a level-up; "CHARACTER" is popped.
    void EngineDeactivated() override;
    void EngineGameInit() override;
    // The selected party member, or null for an empty slot or a gone object.
    CGameSprite* GetSelectedCreature() const;
    // The Lua global currentID becomes the selected member's id (-1 none); for a member its Lua
    // statistics are refreshed, it becomes its own speaker and updateAttrTable() runs.
    void UpdateMainPanel(int reason);
    // The multiplayer rights over the selected member (m_bMultiPlayerViewable,
    // m_bMultiPlayerModifyable): both 0 without a member; a member another player controls may be
    // changed only with this machine's LEADER or CHAR_RECORDS permission, or on the host.
    void CheckMultiPlayerViewableModifyable();
    // A portrait within the party becomes the selected slot and the record is rebuilt; one past
    // the party is ignored.
    void OnPortraitLClick(unsigned int index) override;
    // Rests the party from the record: a refusal shows its reason (popupInfo); with "Over
    // Confirm Everything" on the rest popup asks first (ERROR_REST); else the party rests.
    void OnRestButtonClick() override;
    // A creature's portrait is refreshed; the record of the selected member (or, for -1, of
    // an empty slot) is shown again.
    void UpdateCharacterStatus(int id) override;

    // Keys, in order: with Ctrl held nothing more for an empty slot and Ctrl+8 the font outline
    // toggle; Escape the world screen (the key is then looked up too); Print Screen a
    // screenshot; the key map's entries: the left panel's buttons, rest and the portraits.
    void OnKeyDown(int count) override;
    void OnLButtonDown(CPoint) override { SetCursorPressed(1); }
    void OnRButtonDown(CPoint) override { SetCursorPressed(1); }
    void OnLButtonUp(CPoint) override { SetCursorPressed(0); }
    void OnRButtonUp(CPoint) override { SetCursorPressed(0); }
    // The world screen's logic step under the record, then the cursor.
    void TimerAsynchronousUpdate() override;
    // The session's frame step, then the visible area darkened behind the menus.
    void TimerSynchronousUpdate() override;
    // The record takes no wheel.
    int CheckMouseWheel() override { return 0; }

    // Whether the record shows a game being played: none of the menus "IMPORTPARTY", "CHARGEN"
    // and "MULTIPLAYER" is on the menu stack.
    int IsInGame() const;
    // Whether this machine may see the selected member's record: always outside a session and
    // on the host; a client with the CHAR_RECORDS permission, or else for a member it may order.
    int IsCharacterViewable() const;
    // Export is offered (outside the arena game) for a member the record may order whose file
    // marks it exportable; the button fills the export list first (list_GUIREC_13_0, the name
    // field emptied) and opens "CHARACTER_EXPORT" when it is offered.
    int IsExportButtonClickable() const;
    void OnExportButtonClick();
    // The appearance is changed (for an exportable member) on the creation screen's portrait
    // step; the customise panel closes.
    int IsAppearanceButtonClickable() const;
    void OnAppearanceButtonClick();
    // Opens the colour panel ("CHARACTER_COLOR"); cancelling customising restores the colours.
    void OnHairSkinButtonClick();

    // -- The voice panel (20). Opening it lowers the music and lists "DEFAULT" and the
    // session's voice sets (list_GUIREC_20_5, the first chosen in the menu; no choice here).
    void OnSoundsButtonClick();
    // Plays one sample of the chosen voice set, all other sounds stopped first. "DEFAULT": the
    // letters 'a'..'m' stand for thirteen kinds of line, each the first voice slot of its kind;
    // a letter past 'm' or of a kind without a slot is passed over. Another set: the sound
    // resource of its name and the letter; a missing one is passed over. After one turn of the
    // letters without a sample nothing plays. The next press plays the next letter.
    void OnPlayButtonClick();
    static constexpr int PANEL_SOUND = 20;
    // The voice set customising began with (Cancel of panel 20 puts it back).
    CResRef m_soundSet;

    // -- Re-forming the party. Offered for a party of two or more in a visible area that allows
    // saving, when the record may change the member and, in a session, this machine leads or
    // hosts. Single play: the world screen's pick-party panel opens (the world's pause before
    // is the record's); a host starts the re-forming on every machine (or keeps it for later
    // while a conversation or a hard pause holds the game); a client asks the host.
    int IsReformPartyButtonClickable() const;
    void OnReformPartyButtonClick();

    // -- Dual-classing. The selected member may dual-class when the record may change it (and,
    // in a session, it is this machine's), its race's DUALCLASS cell allows it, its first class
    // has reached level 2, its class and kit may change class at all, no level drain is on it,
    // its scores reach its own class's minimums, and at least one of the creation screen's new
    // classes takes it (allowed, alignment, race and that class's minimums) and differs from
    // its class. 0 for no member.
    int IsDualClassButtonClickable() const;
    // Opens the creation screen's choice of the new class (step 24) when the test answers 1.
    void OnDualClassButtonClick();

    // 1 when the creature may level up now (its experience raises a class level past its own,
    // it is neither dead nor level-drained, the record may change it and, in a session, its
    // player is this machine's) or has spell choices pending; else 0 (and 0 for none).
    int IsLevelUpButtonClickable(CGameSprite* creature) const;
    int IsLevelUpButtonClickable() const { return IsLevelUpButtonClickable(GetSelectedCreature()); }
    // Starts the level-up of the selected member when the test above answers 1: pending spell
    // choices are resumed (ResumeSpellPicking); otherwise the member is stopped and the creation
    // screen edits its level-up (step 28).
    void OnLevelUpButtonClick();
    // The first spell level with choices pending hands its count to the creation screen, which
    // opens the spell choice (step 11); the other levels stay pending. None pending: all are
    // cleared and nothing opens.
    void ResumeSpellPicking();
    // Stops the creature here and, through the message handler, on every other machine.
    static void StopCreature(CGameSprite* creature);
    // The export panel's choice: the row (0-based) of m_characterFiles; when it changes and is
    // not -1, the Lua global characterExportCharacterEdit becomes that entry's name. A row past
    // the list is no choice and leaves the text alone.
    void OnCharacterItemSelect(int index);
    // The export panel's Done (fromCharGen 1: the creation screen's own export panel): the name
    // typed into chargenExportCharacterEdit (fromCharGen) or characterExportCharacterEdit made a
    // file name (ExportFileName). A name on the export list opens the overwrite popup (error
    // state ERROR_OVERWRITE_EXPORT) and writes nothing yet; another is exported at once (see
    // ExportCharacter). An empty name does nothing.
    void OnCharacterExport(int fromCharGen);
    // Answers the open confirmation popup: button 0 accepts, 1 does nothing. Accepting rests the
    // party (ERROR_REST), exports under the name kept (ERROR_OVERWRITE_EXPORT) or resumes the
    // pending spell choices (ERROR_PENDING_SPELLS). Nothing when the creature is gone.
    void OnErrorButtonClick(int button);
    static constexpr int32_t ERROR_REST = 1;
    static constexpr int32_t ERROR_OVERWRITE_EXPORT = 6;
    static constexpr int32_t ERROR_PENDING_SPELLS = 7;
    // The questions of the three popups.
    static constexpr uint32_t STRREF_REST = 0xF0039F;
    static constexpr uint32_t STRREF_OVERWRITE_EXPORT = 0xF0039B;
    static constexpr uint32_t STRREF_PENDING_SPELLS = 0xF003A2;
    // Opens a confirmation popup (popup2Button) with the question and the two button keys.
    void OpenPopup(int32_t errorState, uint32_t question, const char* acceptKey, const char* refuseKey);
    int32_t m_nErrorState = 0;
    int32_t m_bExportFromCharGen = 0;
    CString m_sExportName;
    // The script panel's choice: entry index of m_pScripts; scriptDescription becomes its title,
    // a blank and its description (the three labels as their own rules say). A negative index
    // or one past the list does nothing.
    void OnScriptItemSelect(int index);
    // The sounds panel's choice: a new index of m_pSounds becomes the current sound and the
    // custom sound index starts again at 'a'. An index outside the list is ignored.
    void OnSoundItemSelect(int index);

    // -- The script panel. Opens it: the list is built and "CHARACTER_SCRIPT" pushed.
    void OnScriptButtonClick();
    // Builds m_pScripts from the session's scripts: with a script named "none" the three labels
    // come first (the smart-script one not in engine mode 2), then the described scripts sorted
    // by name, then the undescribed ones in the order met. Publishes scriptList (labels as they
    // are, scripts by their titles) and scriptList_idx (the last entry equal to the pending
    // choice, else the member's class script, else the smart-script label; 2 when none is).
    void RefreshScripts();
    // Whether smart-script option index (1..11) is on for the selected member; a missing
    // variable is created at 0 on every machine. 0 for no member or an index outside 1..11.
    int GetSmartScriptLocal(int index);
    // Switches option index on or off in the member's local variables and on every machine.
    void SetSmartScriptLocal(int index, int on);
    // The options being edited (index 1..11; 0 and nothing outside).
    int GetTempSmartScriptLocal(int index) const;
    void SetTempSmartScriptLocal(int index, int value);
    static constexpr int SMART_SCRIPT_OPTIONS = 11;

    // -- The customise panel. Opening it keeps what it can change (portraits, the seven colours,
    // the class script or "NONE", the smart-script options) and pushes "CHARACTER_CUSTOMIZE".
    void OnCustomizeButtonClick();
    // The biography panel: recBioEdit becomes the member's biography (its sound slot 74 names
    // the string) and "CHARACTER_BIOGRAPHY" is pushed.
    void OnCusomizeBiographyButtonClick();
    static constexpr int BIOGRAPHY_SLOT = 74;

    // -- The panels' Done and Cancel, by the Lua global currentPanelID: 11 scripts, 12 and 24
    // nothing, 13 export, 17 customise, 18 portraits, 20 voice, 23 biography. Done is clickable
    // (for an existing object id) on 11 with a chosen script, on 13 with a typed name, on 20
    // with a chosen voice set, always on 12, 17, 18, 23 and 24, never on another panel. Done of
    // 20 gives the member the voice set ("DEFAULT": none) and refills every voice slot but the
    // biography's from it; Cancel puts the set back. Both let the music play aloud again.
    int IsDoneButtonClickable(int id);
    void OnDoneButtonClick();
    void OnCancelButtonClick();
    static constexpr int PANEL_SCRIPT = 11;
    static constexpr int PANEL_EXPORT = 13;
    static constexpr int PANEL_CUSTOMIZE = 17;
    static constexpr int PANEL_PORTRAIT = 18;
    static constexpr int PANEL_BIOGRAPHY = 23;

    // Whether the record may change and order the selected member (the activation and each
    // portrait click work them out).
    int32_t m_bMultiPlayerModifyable = 1;
    int32_t m_bMultiPlayerViewable = 1;
    int32_t m_bLevelingUp = 0;
    // The world was already paused when the record opened.
    int32_t m_bWorldPaused = 0;
    // The voice sets of the sounds panel ("DEFAULT" first).
    std::vector<CString> m_pSounds;
    // The script chosen on the script panel (empty: none) and the options being edited.
    CString m_sNewScript;
    int32_t m_smartScriptTemp[SMART_SCRIPT_OPTIONS + 1] = {};
    // What customising began with, and the portraits its Done writes.
    uint8_t m_portraitSmall[8] = {};
    uint8_t m_portraitLarge[8] = {};
    uint8_t m_newPortraitSmall[8] = {};
    uint8_t m_newPortraitLarge[8] = {};
    uint8_t m_colors[7] = {};
    CString m_sScript;
    // The script panel's list of script names (labels included) and its choice (-1 none).
    std::vector<CString> m_pScripts;
    int32_t m_nCurrentScript = -1;
    // The three labels of the script panel's own entries.
    CString m_sNoneLabel;
    CString m_sSmartScriptLabel;
    CString m_sBlankScriptLabel;
    // The sounds panel's choice and the suffix of the voice being tried.
    int32_t m_nCurrentSound = -1;
    int32_t m_nCustomSoundIndex = CUSTOM_SOUND_FIRST;

  private:
    // The voice panel closes: its list and choice go, every sound stops and the music plays
    // aloud again.
    void LeaveVoicePanel();
    // Writes the character file of the creature under the name (CVanGame::CharacterExport).
    // Done, the export list is let go, the export menu popped and currentPanelID set to 0; an
    // export from the creation screen then ends the creation and returns to the start screen.
    // A failed write is logged and leaves the panel open. Nothing without a creature.
    void ExportCharacter(int32_t creatureId, const CString& name);
    // The creature an export writes: the creation screen's (fromCharGen) or the selected party
    // member; the creation screen's when preferCreation and the selected slot is empty. -1 none.
    int32_t ExportedCreature(bool fromCharGen) const;
};
