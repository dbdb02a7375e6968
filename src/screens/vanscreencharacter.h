// CScreenCharacter: the character record screen. A game screen engine owned by the application object for the whole
// run.
#pragma once

#include <cstdint>
#include <vector>

#include "app/ckorvanengine.h"
#include "core/strcore.h"
#include "screens/vanscreencharacter_checks.h"

class CGameSprite;

class CScreenCharacter : public CKorvanEngine, public CCharacterScreenChecks {
  public:
    CScreenCharacter();
    ~CScreenCharacter() override;

    // The number of spell levels whose choices a level-up can leave pending.
    static constexpr int PENDING_SPELL_LEVELS = 10;
    // The creature's voice set on the sounds panel becomes customised (suffix 'a').
    static constexpr int32_t CUSTOM_SOUND_FIRST = 97;

    // 1 when the creature may level up now (its experience raises a class level past its own,
    // it is neither dead nor level-drained, the record may change it and, in a session, its
    // player is this machine's) or has spell choices pending; else 0 (and 0 for none).
    int IsLevelUpButtonClickable(CGameSprite* creature) const;
    // Starts the level-up of the selected member when the test above answers 1. The
    // creation screen's editing steps that carry it on are not available in this build: the
    // record marks the level-up, stops the creature and logs that its editing cannot start.
    void OnLevelUpButtonClick();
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
    // Answers the open confirmation popup: button 0 accepts, 1 does nothing. Accepting the
    // overwrite popup exports under the name kept; the other popups are not opened in this build.
    void OnErrorButtonClick(int button);
    static constexpr int32_t ERROR_OVERWRITE_EXPORT = 6;
    // The export question and its buttons.
    static constexpr uint32_t STRREF_OVERWRITE_EXPORT = 0xF0039B;
    int32_t m_nErrorState = 0;
    int32_t m_bExportFromCharGen = 0;
    CString m_sExportName;
    // The script panel's choice: entry index of m_pScripts; scriptDescription becomes its title,
    // a blank and its description (the three labels as their own rules say). A negative index
    // or one past the list does nothing.
    void OnScriptItemSelect(int index);
    // The sounds panel's choice: a new index becomes the current sound and the custom sound
    // index starts again at 'a'.
    void OnSoundItemSelect(int index);

    // Whether the record may change the selected member (the record's activation decides; set
    // while nothing restricts it).
    int32_t m_bMultiPlayerModifyable = 1;
    int32_t m_bLevelingUp = 0;
    // Spell choices left by a level-up, per spell level.
    int32_t m_pendingSpellChoices[PENDING_SPELL_LEVELS] = {};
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
    // Writes the character file of the creature under the name (CVanGame::CharacterExport).
    // Done, the export list is let go, the export menu popped and currentPanelID set to 0; an
    // export from the creation screen then ends the creation and returns to the start screen.
    // A failed write is logged and leaves the panel open. Nothing without a creature.
    void ExportCharacter(int32_t creatureId, const CString& name);
    // The creature an export writes: the creation screen's (fromCharGen) or the selected party
    // member; the creation screen's when preferCreation and the selected slot is empty. -1 none.
    int32_t ExportedCreature(bool fromCharGen) const;
};
