// CGameAreaNotes: the notes pinned on one area's map (a point, a text's string reference, flag
// bits and a colour), in the order they were added. Scripts and effects add predefined notes;
// the area-map screen sets the notes up for display, adds, edits and deletes the player's own.
//
// While set up, every note is a button, an instance of the menu template "TEMPLATE_mapnote",
// and two Lua globals mirror them: areaNoteGrid[gx][gy] is the id of the note whose grid key
// (the top-left corner of its icon) is (gx, gy), and mapnoteSettings[id] holds its "sequence"
// (colour), "text" (string reference), "worldCoord" and "screenCoord". The menu definitions
// create mapnoteSettings; without it the entries are not written and the lack is logged.
//
// A note's text lives in the string override table under the note's reference. Note texts
// never replace or remove a game string that dialogue and the journal share (a reference below
// OVERRIDE_FIRST_USER_REFERENCE): a note whose text changes takes a user reference of its own.
//
// In a multiplayer game the host announces every change, which each machine then applies; a
// client only hands its changes to the host. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "area/careafile.h"
#include "core/QuUtil.h"
#include "core/base.h"
#include "core/strcore.h"

class CGameAreaNotes {
  public:
    static constexpr const char* TEMPLATE_NAME = "TEMPLATE_mapnote";
    static constexpr const char* ICON_NAME = "FLAG1";
    // The area-map screen's button counter starts here at every set-up; the first button is 11.
    static constexpr int32_t BUTTON_ID_BASE = 10;
    // A string reference that asks for a new user reference.
    static constexpr uint32_t NEW_STRREF = 0xFFFFFFFF;
    // Flag bits a note may carry, and the largest colour.
    static constexpr uint32_t KNOWN_FLAGS = CAreaUserNote::FLAG_PREDEFINED;
    static constexpr uint32_t MAX_COLOR = 7;
    // The longest note text the host takes from a client, in bytes.
    static constexpr int32_t MAX_TEXT_LENGTH = 1024;

    // Appends a copy of the record as it is: no button, no Lua entry, no message.
    void AddANote(const CAreaUserNote& note);
    // Sets the notes up for display: the button counter back to BUTTON_ID_BASE, every earlier
    // button and the grid cleared, then one button per grid key in list order. A later note at
    // an occupied key joins the earlier one ("A\nB") when it is predefined, replaces its text
    // otherwise, and deletes it when its own text is empty; the later record is then dropped.
    void IntrnlInitialize();
    // Marks the notes not set up; buttons and Lua entries stay until the next set-up.
    void Uninitialize() { m_bInitialized = 0; }

    // Adds, changes or (with an empty text) deletes the note at a point. flags is
    // colour << 16 | flag bits; strref NEW_STRREF asks for a new user reference. In multiplayer
    // the host announces the change and applies it; a client sends it to the host and changes
    // nothing until the host's announcement comes back. While set up, a note at the same grid
    // key keeps its button and id, takes the text and colour and ORs the flag bits; while not
    // set up the note at exactly (x, y) takes the flags as they are.
    void Add(CString area, uint16_t x, uint16_t y, CString text, uint32_t flags, uint32_t strref);
    // The note the area-map screen finishes: at the working record's point, with the edit text
    // and colour.
    void Add();
    // 1 when the note with that id was deleted (or, on a client, the deletion was sent to the
    // host), 0 when no note has that id.
    int DeleteANote(uint32_t id);
    // A predefined note (flag bit 0) of the string-table text strref in the colour. While set
    // up it joins a note at the same grid key (after its text with append, before it without)
    // through Add; while not set up it is appended as it is (and announced or sent on in
    // multiplayer), and the next set-up joins it.
    void AddPredefinedNote(uint32_t strref, uint32_t color, CPoint point, int append);
    // Cuts the first occurrence of strref's text out of the note at the grid key of point (while
    // set up); an empty remainder, or strref NEW_STRREF, deletes the note.
    void RemoveTextFromNote(uint32_t strref, CPoint point);

    // The button side: AddButton gives the working record a new id and makes its button at the
    // key's screen position; UpdateButton moves the button of that id. Both give 1.
    int AddButton(CPoint key);
    int UpdateButton(CPoint key, int id);
    // Moves every button to where its key now shows (the area-map screen's timer update).
    void UpdateButtonPositions();
    // mapnoteSettings[id] and areaNoteGrid[world.x][world.y] for the working record.
    void PushNoteToLua(CPoint world, CPoint screen);
    // 1 when areaNoteGrid[key.x][key.y] is set.
    int IsANoteThere(const CPoint& key);
    // The note whose id the grid holds at the key; null for none or a stale id.
    CAreaUserNote* GetNoteAt(const CPoint& key);
    // The string reference of the note with that id; NEW_STRREF when there is none.
    uint32_t GetNoteButtonText(uint32_t id) const;
    // The text of the note with that id (its override text, else its string); empty for none.
    CString GetNoteText(uint32_t id) const;
    // The colour of the note with that id; -1 when the area has no notes, 0 for an unknown id.
    int32_t GetNoteButtonColor(uint32_t id) const;
    // Whether a host takes a player's note at (x, y) with the flags word in an area of that size:
    // the point inside the area, a colour of 0..MAX_COLOR and no unknown flag bits.
    static bool IsAcceptableNote(uint16_t x, uint16_t y, uint32_t flags, const CSize& areaSize) {
        return x < areaSize.cx && y < areaSize.cy && (flags >> 16) <= MAX_COLOR && (flags & 0xFFFF & ~KNOWN_FLAGS) == 0;
    }
    // The top-left corner of the icon of a note at (x, y), divisions truncating toward zero.
    CPoint GridKey(int32_t x, int32_t y) const { return CPoint(x - m_nIconWidth / 2, y - m_nIconHeight / 2); }

    // 1 while the area-map screen shows the notes (their buttons exist).
    int32_t m_bInitialized = 0;
    int32_t m_nIconWidth = 0;
    int32_t m_nIconHeight = 0;
    // The notes in the order of addition.
    std::vector<CAreaUserNote> m_lNotes;
    // The record a note passes through on its way in; its reserved bytes go with every new note.
    CAreaUserNote m_workNote{};
    int32_t m_nEditNoteId = -1;
    CResRef m_areaResRef;
    CString m_editText;
    uint8_t m_editColor = 0;

  private:
    // The text of a reference, the override table first, then the string table.
    static CString Text(uint32_t strref);
    // The screen position of a button whose note has that grid key.
    CPoint ButtonPosition(CPoint key) const;
    // The index of the note with that id; -1 for none.
    int32_t FindById(uint32_t id) const;
    // Stores text as the note's text: under its own reference when that is a user reference,
    // else under a new user reference that the note then takes.
    static void SetNoteText(CAreaUserNote& note, const CString& text);
    // The local part of Add and DeleteANote.
    void ApplyAdd(uint16_t x, uint16_t y, const CString& text, uint32_t flags, uint32_t strref);
    void DeleteLocally(int32_t index);
};
