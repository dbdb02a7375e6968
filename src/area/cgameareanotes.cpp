/*
 * Keeps one area's map notes in step across the list, the menu buttons, the Lua tables and the
 * string override table. Add and DeleteANote decide where a change goes: a client's own change
 * ends as a message to the host, the others go on to ApplyAdd or DeleteLocally. PushNoteToLua, and
 * with it AddButton and UpdateButton, reads the shared m_workNote, so that record must hold the
 * note in question before they run. IntrnlInitialize comes before any grid lookup, because it
 * measures the icon that grid keys are computed from and starts the grid afresh.
 */
#include "area/cgameareanotes.h"
#include "app/Quorin.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "app/QuorinLua.h"
#include "app/ckorvanquorin.h"
#include "area/cgamearea.h"
#include "core/QuTlkTbl.h"
#include "game/vangame.h"
#include "net/ckorvanmessage.h"
#include "screens/vanscreenmap.h"
#include "ui/uiTemplate.h"
#include "video/QuVidCell.h"

namespace {

CTlkFileOverride* Override() { return g_pKorvanQuorin != nullptr ? &g_pKorvanQuorin->m_cTlkTable.m_override : nullptr; }

// NEW_STRREF is the largest 32-bit value and would pass the lower bound, so it is excluded by
// name.
bool IsUserReference(uint32_t strref) {
    return strref != CGameAreaNotes::NEW_STRREF && strref >= OVERRIDE_FIRST_USER_REFERENCE;
}

// The override text of a reference; false when the override table has none.
bool OverrideText(uint32_t strref, CString& out) {
    CTlkFileOverride* table = Override();
    STR_RES entry;
    if (table == nullptr || !table->Fetch(strref, entry)) return false;
    out = entry.szText;
    return true;
}

} // namespace

// The override table is asked first, so a changed text wins over the game's string of the same
// reference. An unknown reference gives an empty string, which callers read as no text.
CString CGameAreaNotes::Text(uint32_t strref) {
    CString text;
    if (OverrideText(strref, text)) return text;
    if (g_pKorvanQuorin == nullptr || strref == CGameAreaNotes::NEW_STRREF) return CString();
    STR_RES entry;
    if (!g_pKorvanQuorin->m_cTlkTable.Fetch(strref, entry, 1)) return CString();
    return entry.szText;
}

namespace {

// Without an override table the result is NEW_STRREF, so the note is left without stored text.
uint32_t AddUserEntry(const CString& text) {
    CTlkFileOverride* table = Override();
    return table != nullptr ? table->AddUserEntry(text) : CGameAreaNotes::NEW_STRREF;
}

CKorvanMessage* Messages() { return g_pKorvanQuorin != nullptr ? &g_pKorvanQuorin->m_cKorvanMessage : nullptr; }
// A client hands changes to the host unless it is applying one the host announced.
bool ClientSending() {
    // The session test comes first, so g_pQuorin is used only inside a session. While
    // m_bInAreaMapNote is set the answer is false, which lets an announced change reach ApplyAdd
    // instead of going back to the host.
    const CKorvanMessage* messages = Messages();
    return InMultiplayerSession() && !g_pQuorin->IsHosting() &&
           (messages == nullptr || messages->m_bInAreaMapNote == 0);
}

int32_t g_fallbackButtonId = CGameAreaNotes::BUTTON_ID_BASE;
// The area-map screen's button counter (a counter of our own without the screen).
int32_t& ButtonCounter() {
    // Callers get a reference, because set-up resets the counter and AddButton increments it in
    // place.
    CScreenMap* map = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->GetEngineMap() : nullptr;
    return map != nullptr ? map->m_nNoteButtonId : g_fallbackButtonId;
}

// Expects the target table on top of the stack; the pushed value moves it to -2, and lua_setfield
// pops the value, so the table is on top again afterwards.
void SetField(lua_State* L, const char* name, lua_Number value) {
    lua_pushnumber(L, value);
    lua_setfield(L, -2, name);
}

void SetPoint(lua_State* L, const char* name, const CPoint& point) {
    lua_createtable(L, 0, 2);
    SetField(L, "x", point.x);
    SetField(L, "y", point.y);
    lua_setfield(L, -2, name);
}

// Pushes areaNoteGrid[x] when both exist; false (nothing pushed) otherwise.
bool PushGridColumn(lua_State* L, int32_t x) {
    // On success exactly one value, the column, is left on the stack and the caller must pop it.
    // lua_remove takes the grid out from underneath.
    lua_getglobal(L, "areaNoteGrid");
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        return false;
    }
    lua_pushnumber(L, x);
    lua_rawget(L, -2);
    lua_remove(L, -2);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        return false;
    }
    return true;
}

// mapnoteSettings[id].sequence := colour, when the entry exists.
void SetLuaSequence(uint32_t id, uint32_t colour) {
    lua_State* L = g_lua;
    if (L == nullptr) return;
    lua_getglobal(L, "mapnoteSettings");
    if (lua_istable(L, -1)) {
        lua_pushnumber(L, id);
        lua_rawget(L, -2);
        if (lua_istable(L, -1)) SetField(L, "sequence", colour);
        // Pops the entry, or the nil found in its place, so the stack is balanced on both paths.
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
}

// Splits the word that Add and the messages carry: 0x00030001 gives flag bits 1 and colour 3.
void SetFlagsWord(CAreaUserNote& note, uint32_t flags) {
    note.m_flags = static_cast<uint16_t>(flags & 0xFFFF);
    note.m_colour = static_cast<uint16_t>(flags >> 16);
}

} // namespace

void CGameAreaNotes::AddANote(const CAreaUserNote& note) { m_lNotes.push_back(note); }

int32_t CGameAreaNotes::FindById(uint32_t id) const {
    for (size_t i = 0; i < m_lNotes.size(); ++i)
        if (m_lNotes[i].m_buttonId == id) return static_cast<int32_t>(i);
    return -1;
}

// The reference the note holds on entry decides where the text goes, so callers set m_strref
// before calling. A user reference is overwritten in place; a game reference or NEW_STRREF leads
// to a fresh entry.
void CGameAreaNotes::SetNoteText(CAreaUserNote& note, const CString& text) {
    if (IsUserReference(note.m_strref)) {
        CTlkFileOverride* table = Override();
        STR_RES entry;
        entry.szText = text;
        if (table != nullptr) table->Add(note.m_strref, entry);
        return;
    }
    note.m_strref = AddUserEntry(text);
}

void CGameAreaNotes::IntrnlInitialize() {
    m_editColor = 0;
    m_nIconWidth = m_nIconHeight = 0;
    CVidCell icon{CResRef(ICON_NAME)};
    CSize size;
    // The size must be known before the first GridKey call. If the frame can't be read both sizes
    // stay 0, and a note's key is then its own point.
    if (icon.GetFrameSize(0, 0, size)) {
        m_nIconWidth = size.cx;
        m_nIconHeight = size.cy;
    }
    m_workNote = CAreaUserNote{};
    if (g_lua != nullptr) {
        // A fresh grid drops the ids of the previous set-up; otherwise the first note at a point
        // could be taken for a later one at an occupied key.
        lua_newtable(g_lua);
        lua_setglobal(g_lua, "areaNoteGrid");
    }
    m_bInitialized = 1;
    uiClearTemplate(TEMPLATE_NAME);
    ButtonCounter() = BUTTON_ID_BASE;

    size_t i = 0;
    while (i < m_lNotes.size()) {
        // Buttons and Lua entries are made from the working record, so each note is loaded into it
        // first.
        m_workNote = m_lNotes[i];
        const CPoint key = GridKey(m_workNote.m_posX, m_workNote.m_posY);
        // Records further down may still carry ids from an earlier set-up. The lookup still finds
        // the right note, because FindById takes the first match and the records already handled
        // stand in front.
        CAreaUserNote* earlier = IsANoteThere(key) ? GetNoteAt(key) : nullptr;
        if (earlier == nullptr) {
            m_editColor = static_cast<uint8_t>(m_workNote.m_colour & 0xFF);
            AddButton(key);
            // AddButton puts the new id in the working record only. Without this copy FindById
            // could not lead from the grid back to the list entry.
            m_lNotes[i].m_buttonId = m_workNote.m_buttonId;
            ++i;
            continue;
        }
        const CString added = Text(m_workNote.m_strref);
        // DeleteANote shortens the list only when it deletes locally; on a client it may just send
        // a message. Comparing sizes tells the cases apart: with this record at 2 and an earlier
        // one erased, the record is now at 1.
        const size_t before = m_lNotes.size();
        if (added.IsEmpty()) {
            DeleteANote(earlier->m_buttonId);
        } else {
            CString joined = Text(earlier->m_strref);
            if ((m_workNote.m_flags & CAreaUserNote::FLAG_PREDEFINED) != 0)
                joined = joined + "\n" + added;
            else
                joined = added;
            SetNoteText(*earlier, joined);
        }
        // The earlier note stood before this one: its deletion moves this record up by one.
        if (m_lNotes.size() < before) --i;
        // The index is not advanced after the erase, since the next record has moved into this
        // place.
        m_lNotes.erase(m_lNotes.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

// Turns a grid key into menu coordinates: view position, divided by the zoom, less half the icon.
// A view x of 301 at zoom 1.5 truncates to 200, and a 32-wide icon then gives 184. With no visible
// area the key itself is the starting point.
CPoint CGameAreaNotes::ButtonPosition(CPoint key) const {
    CPoint position = key;
    CVanGame* game = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pObjectGame : nullptr;
    CGameArea* visible =
        game != nullptr && game->m_visibleArea < CVanGame::MAX_AREAS ? game->m_gameAreas[game->m_visibleArea] : nullptr;
    if (visible != nullptr) {
        const CVantorix& view = visible->m_cVantorix;
        position = view.GetScreenCoordinates(key);
        // A zoom of zero or less counts as 1, which keeps the divisions below defined.
        const float zoom = view.m_fZoom > 0.0f ? view.m_fZoom : 1.0f;
        position.x = static_cast<int32_t>(std::trunc(static_cast<float>(position.x) / zoom));
        position.y = static_cast<int32_t>(std::trunc(static_cast<float>(position.y) / zoom));
    }
    return CPoint(position.x - m_nIconWidth / 2, position.y - m_nIconHeight / 2);
}

int CGameAreaNotes::AddButton(CPoint key) {
    const int32_t id = ++ButtonCounter();
    // The id must be stored before PushNoteToLua runs, which files both Lua entries under it.
    m_workNote.m_buttonId = static_cast<uint32_t>(id);
    const CPoint position = ButtonPosition(key);
    uiCreateFromTemplate(TEMPLATE_NAME, position, id, 0, 0);
    PushNoteToLua(key, position);
    return 1;
}

// The id selects only the button to move. The Lua entries come from m_workNote, so the caller must
// have loaded the same note there.
int CGameAreaNotes::UpdateButton(CPoint key, int id) {
    const CPoint position = ButtonPosition(key);
    uiUpdateFromTemplate(TEMPLATE_NAME, position, id);
    PushNoteToLua(key, position);
    return 1;
}

void CGameAreaNotes::UpdateButtonPositions() {
    // The working record may hold the point of a note still being entered, which the Add without
    // arguments reads, so it is put back after the loop.
    const CAreaUserNote saved = m_workNote;
    for (const CAreaUserNote& note : m_lNotes) {
        m_workNote = note;
        UpdateButton(GridKey(note.m_posX, note.m_posY), static_cast<int>(note.m_buttonId));
    }
    m_workNote = saved;
}

void CGameAreaNotes::PushNoteToLua(CPoint world, CPoint screen) {
    lua_State* L = g_lua;
    if (L == nullptr) return;
    lua_getglobal(L, "mapnoteSettings");
    if (lua_istable(L, -1)) {
        lua_pushnumber(L, m_workNote.m_buttonId);
        lua_createtable(L, 0, 4);
        SetField(L, "sequence", m_workNote.m_colour);
        SetField(L, "text", m_workNote.m_strref);
        SetPoint(L, "worldCoord", world);
        SetPoint(L, "screenCoord", screen);
        lua_rawset(L, -3);
    } else {
        SDL_Log("Map note %u has no settings entry: the menus define no mapnoteSettings table", m_workNote.m_buttonId);
    }
    lua_pop(L, 1);

    lua_getglobal(L, "areaNoteGrid");
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        lua_newtable(L);
        // lua_setglobal pops the value it stores; the duplicate keeps the new grid on the stack
        // for the steps below.
        lua_pushvalue(L, -1);
        lua_setglobal(L, "areaNoteGrid");
    }
    lua_pushnumber(L, world.x);
    lua_rawget(L, -2);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        lua_newtable(L);
        // The stack here is grid, column, x, column copy, so the grid is at -4. The store consumes
        // the x and the copy and leaves the column on top, as if it had been found.
        lua_pushnumber(L, world.x);
        lua_pushvalue(L, -2);
        lua_rawset(L, -4);
    }
    // For a note at (100, 50) with a 32 by 32 icon and id 11 this stores areaNoteGrid[84][34] =
    // 11.
    lua_pushnumber(L, world.y);
    lua_pushnumber(L, m_workNote.m_buttonId);
    lua_rawset(L, -3);
    lua_pop(L, 2);
}

int CGameAreaNotes::IsANoteThere(const CPoint& key) {
    lua_State* L = g_lua;
    if (L == nullptr || !PushGridColumn(L, key.x)) return 0;
    lua_pushnumber(L, key.y);
    lua_rawget(L, -2);
    const int there = lua_isnil(L, -1) ? 0 : 1;
    lua_pop(L, 2);
    return there;
}

// The pointer leads into m_lNotes, so adding or erasing a note invalidates it; use it before any
// such change.
CAreaUserNote* CGameAreaNotes::GetNoteAt(const CPoint& key) {
    lua_State* L = g_lua;
    if (L == nullptr || !PushGridColumn(L, key.x)) return nullptr;
    lua_pushnumber(L, key.y);
    lua_rawget(L, -2);
    // lua_isnumber would also accept a string that converts to a number; the type test takes real
    // numbers only.
    const bool isNumber = lua_type(L, -1) == LUA_TNUMBER;
    const lua_Number value = isNumber ? lua_tonumber(L, -1) : 0;
    lua_pop(L, 2);
    // Ids are small counters; anything else in the grid names no note.
    if (!isNumber || !(value >= 0 && value < 4294967296.0)) return nullptr;
    const int32_t index = FindById(static_cast<uint32_t>(value));
    return index >= 0 ? &m_lNotes[static_cast<size_t>(index)] : nullptr;
}

uint32_t CGameAreaNotes::GetNoteButtonText(uint32_t id) const {
    const int32_t index = FindById(id);
    return index >= 0 ? m_lNotes[static_cast<size_t>(index)].m_strref : NEW_STRREF;
}

CString CGameAreaNotes::GetNoteText(uint32_t id) const {
    const uint32_t strref = GetNoteButtonText(id);
    return strref != NEW_STRREF ? Text(strref) : CString();
}

int32_t CGameAreaNotes::GetNoteButtonColor(uint32_t id) const {
    if (m_lNotes.empty()) return -1;
    const int32_t index = FindById(id);
    return index >= 0 ? m_lNotes[static_cast<size_t>(index)].m_colour : 0;
}

void CGameAreaNotes::Add() {
    // The colour fills the upper half of the flags word and the lower half stays 0, so colour 3 is
    // passed as 0x00030000 with no flag bit set.
    Add(m_areaResRef.GetResRefStr(), m_workNote.m_posX, m_workNote.m_posY, m_editText,
        static_cast<uint32_t>(m_editColor) << 16, NEW_STRREF);
}

// The area name is used only in the messages; the local change is made to this object's own list.
void CGameAreaNotes::Add(CString area, uint16_t x, uint16_t y, CString text, uint32_t flags, uint32_t strref) {
    if (InMultiplayerSession()) {
        CKorvanMessage* messages = Messages();
        if (g_pQuorin->IsHosting()) {
            // The host picks the reference before announcing, so the announcement carries a
            // definite reference instead of a request for a new one.
            if (strref == NEW_STRREF && !text.IsEmpty()) strref = AddUserEntry(text);
            if (messages != nullptr) messages->AnnounceAreaMapNote(area, x, y, text, flags, strref);
        } else if (ClientSending()) {
            if (messages != nullptr) messages->SendAreaMapNoteToServer(area, x, y, text, flags, strref);
            return;
        }
    }
    // Reached in single player, on the host, and on a client that is applying an announced change.
    ApplyAdd(x, y, text, flags, strref);
}

void CGameAreaNotes::ApplyAdd(uint16_t x, uint16_t y, const CString& text, uint32_t flags, uint32_t strref) {
    if (m_bInitialized) {
        const CPoint key = GridKey(x, y);
        CAreaUserNote* note = IsANoteThere(key) ? GetNoteAt(key) : nullptr;
        if (note != nullptr) {
            if (text.IsEmpty()) {
                // Add has already dealt with the network side. Going through DeleteANote here
                // would make a host announce the deletion a second time.
                DeleteLocally(FindById(note->m_buttonId));
                return;
            }
            // An edit can't clear a bit: a predefined note changed with flags 0x00020000 stays
            // predefined and takes colour 2.
            note->m_flags = static_cast<uint16_t>(note->m_flags | (flags & 0xFFFF));
            note->m_colour = static_cast<uint16_t>(flags >> 16);
            SetLuaSequence(note->m_buttonId, note->m_colour);
            SetNoteText(*note, text);
            return;
        }
        if (text.IsEmpty()) return;
        SetFlagsWord(m_workNote, flags);
        // The working record may still hold the reference of the last note. Unless it is replaced
        // first, SetNoteText could write the new text over that note's entry.
        m_workNote.m_strref = strref;
        SetNoteText(m_workNote, text);
        m_workNote.m_posX = x;
        m_workNote.m_posY = y;
        m_editColor = static_cast<uint8_t>((flags >> 16) & 0xFF);
        // The button comes before the push_back, so that the copy in the list already carries its
        // id.
        AddButton(key);
        m_lNotes.push_back(m_workNote);
        return;
    }
    // Grid and buttons are not in use while the notes are not set up, so the note is looked for by
    // its exact point.
    const auto found = std::find_if(m_lNotes.begin(), m_lNotes.end(),
                                    [&](const CAreaUserNote& note) { return note.m_posX == x && note.m_posY == y; });
    if (found != m_lNotes.end()) {
        if (text.IsEmpty()) {
            m_lNotes.erase(found);
            return;
        }
        SetFlagsWord(*found, flags);
        CString current;
        // A user reference is kept only while the override table still has a text for it;
        // otherwise the note takes the reference handed in, and SetNoteText settles where the text
        // goes.
        if (!IsUserReference(found->m_strref) || !OverrideText(found->m_strref, current)) found->m_strref = strref;
        SetNoteText(*found, text);
        return;
    }
    if (text.IsEmpty()) return;
    m_workNote.m_posX = x;
    m_workNote.m_posY = y;
    SetFlagsWord(m_workNote, flags);
    m_workNote.m_strref = strref;
    SetNoteText(m_workNote, text);
    m_lNotes.push_back(m_workNote);
}

// A deletion travels as an addition with an empty text, the form that ApplyAdd treats as a
// removal.
int CGameAreaNotes::DeleteANote(uint32_t id) {
    const int32_t index = FindById(id);
    if (index < 0) return 0;
    const CAreaUserNote& note = m_lNotes[static_cast<size_t>(index)];
    if (InMultiplayerSession()) {
        CKorvanMessage* messages = Messages();
        if (g_pQuorin->IsHosting()) {
            if (messages != nullptr)
                messages->AnnounceAreaMapNote(m_areaResRef.GetResRefStr(), note.m_posX, note.m_posY, CString(), 0,
                                              NEW_STRREF);
        } else if (ClientSending()) {
            if (messages != nullptr)
                messages->SendAreaMapNoteToServer(m_areaResRef.GetResRefStr(), note.m_posX, note.m_posY, CString(), 0,
                                                  NEW_STRREF);
            // The note is still in the list at this point, so a result of 1 does not mean that the
            // list became shorter.
            return 1;
        }
    }
    DeleteLocally(index);
    return 1;
}

void CGameAreaNotes::DeleteLocally(int32_t index) {
    if (index < 0 || static_cast<size_t>(index) >= m_lNotes.size()) return;
    const CAreaUserNote note = m_lNotes[static_cast<size_t>(index)];
    uiRemoveFromTemplate(TEMPLATE_NAME, static_cast<int>(note.m_buttonId));
    // A game string keeps its text: only a note's own user text goes.
    CTlkFileOverride* table = Override();
    if (table != nullptr && IsUserReference(note.m_strref)) table->Remove(note.m_strref);
    lua_State* L = g_lua;
    const CPoint key = GridKey(note.m_posX, note.m_posY);
    // Emptying the cell frees the key, so a note added there later gets a button of its own.
    if (L != nullptr && PushGridColumn(L, key.x)) {
        lua_pushnumber(L, key.y);
        lua_pushnil(L);
        lua_rawset(L, -3);
        lua_pop(L, 1);
    }
    m_lNotes.erase(m_lNotes.begin() + index);
}

void CGameAreaNotes::AddPredefinedNote(uint32_t strref, uint32_t color, CPoint point, int append) {
    const uint32_t flags = (color & 0xFFFF) << 16 | CAreaUserNote::FLAG_PREDEFINED;
    const uint16_t x = static_cast<uint16_t>(point.x);
    const uint16_t y = static_cast<uint16_t>(point.y);
    if (m_bInitialized) {
        const CPoint key = GridKey(point.x, point.y);
        CAreaUserNote* there = IsANoteThere(key) ? GetNoteAt(key) : nullptr;
        CString text = Text(strref);
        if (there != nullptr) {
            // The override text alone would lose a predefined note's string-table text that no
            // set-up has joined yet.
            const CString current = Text(there->m_strref);
            // Add replaces the whole text, so the old text has to be part of the new one. With "A"
            // in place and "B" coming in, append gives "A\nB", otherwise "B\nA".
            text = append != 0 ? current + "\n" + text : text + "\n" + current;
        }
        // The text may now be a joined one that belongs to no game string, so a new reference is
        // asked for rather than passing strref.
        Add(m_areaResRef.GetResRefStr(), x, y, text, flags, NEW_STRREF);
        return;
    }
    CAreaUserNote note = m_workNote;
    note.m_posX = x;
    note.m_posY = y;
    SetFlagsWord(note, flags);
    note.m_strref = strref;
    // Set-up numbers its buttons from above BUTTON_ID_BASE, so 0 marks a record that has no button
    // yet.
    note.m_buttonId = 0;
    m_lNotes.push_back(note);
    // Unlike Add, this path has already changed the list, on a client too. The message leaves the
    // text empty because the reference identifies it.
    if (InMultiplayerSession()) {
        CKorvanMessage* messages = Messages();
        if (messages == nullptr) return;
        if (g_pQuorin->IsHosting())
            messages->AnnounceAreaMapANote(m_areaResRef.GetResRefStr(), x, y, CString(), flags, strref);
        else if (ClientSending())
            messages->SendAreaMapANoteToServer(m_areaResRef.GetResRefStr(), x, y, CString(), flags, strref);
    }
}

void CGameAreaNotes::RemoveTextFromNote(uint32_t strref, CPoint point) {
    if (!m_bInitialized) return;
    const CPoint key = GridKey(point.x, point.y);
    CAreaUserNote* note = IsANoteThere(key) ? GetNoteAt(key) : nullptr;
    if (note == nullptr) return;
    if (strref == NEW_STRREF) {
        DeleteANote(note->m_buttonId);
        return;
    }
    const CString whole = Text(note->m_strref);
    const CString part = Text(strref);
    // An empty part counts as not found, so an unknown reference leaves the note as it is.
    const int at = part.IsEmpty() ? -1 : whole.Find(part);
    if (at < 0) return;
    // Cutting ", locked" from "Old mill, locked" finds it at 8; the left 8 characters remain and
    // nothing follows position 16, which leaves "Old mill".
    const CString rest = whole.Left(at) + whole.Mid(at + part.GetLength());
    if (rest.IsEmpty()) {
        DeleteANote(note->m_buttonId);
        return;
    }
    // Add takes the colour from the flags word, so the note's present colour is passed back in;
    // without it the colour would become 0.
    Add(m_areaResRef.GetResRefStr(), static_cast<uint16_t>(point.x), static_cast<uint16_t>(point.y), rest,
        static_cast<uint32_t>(note->m_colour) << 16 | CAreaUserNote::FLAG_PREDEFINED, NEW_STRREF);
}
