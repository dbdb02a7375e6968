// The party of an earlier game's save, read for a new game that continues it: the characters
// it holds, built one by one as new creatures, and the game-wide variables the rule table
// "VARIMPRT" names, copied into the new session. The saved game is read through the game
// file's bounded reader (ParseSavedGameBlocks) and kept whole until the next good read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/strcore.h"
#include "game/csavedgame.h"

class CStringList;
class CVanGame;

class CImportGame {
  public:
    // Record flag bit that keeps a party record out of the import list.
    static constexpr uint16_t FLAG_NOT_IMPORTABLE = 0x800;

    // Reads "KORVAN.gam" in the folder ("home:/…" or "install:/…"): "GAME" (any case) and a
    // version code 0x10, 0x11, 0x20 or 0x21, then Unmarshal. False, with a logged reason, for a
    // missing file, another signature or version, or a file Unmarshal refuses; what an earlier
    // good read left stays.
    bool LoadGame(const CString& folder);
    // Why the last LoadGame failed, in words a player can read ("" after a good read).
    const CString& GetLoadFailure() const { return m_loadFailure; }
    // Reads a whole game file whose first 8 bytes have been judged: every block is checked
    // against the file before it is taken; a file without party records, or with one whose
    // creature is not a whole creature file of this game (CGameSprite::IsWholeCreatureFile), is
    // refused.
    bool Unmarshal(const uint8_t* data, size_t size);

    // The party records' script names in ascending byte order (equal names in file order);
    // with includeUnnamed an unnamed record lists under its resource name, without it unnamed
    // records and records flagged FLAG_NOT_IMPORTABLE are left out. Null for none; the caller
    // owns the list.
    CStringList* GetImportableCharacters(int includeUnnamed) const;
    // Builds the first party record of exactly that script name: its object id, or -1.
    int32_t GetCharacter(const CString& name);
    // Builds the party (non-party) record at the index without its bags and with only its
    // more-than-permanent timed effects: its object id, or -1 outside the list or when the
    // record holds no creature.
    int32_t GetCharacterAtIndex(int index);
    int32_t GetNPCAtIndex(int index);
    // Adds to the game the saved variables "VARIMPRT" names in its first column, with only the
    // integer value.
    void CopyGlobals(CVanGame* game, bool keepNPCs);

    uint8_t m_bVessarDead = 0;
    uint8_t m_versionCode = 0;
    int32_t m_partyGold = 0;
    int32_t m_reputation = 0;
    CSavedGameImage m_image;

  private:
    bool Refuse(const std::string& path, CString why);
    CString m_loadFailure;
    int32_t Build(const CSavedGameImage::CCreature& saved) const;
};
