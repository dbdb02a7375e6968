// Reads arbitrary bytes as a run of map-note changes: each a role (alone, host or client), an
// operation and a note-change message (area name, point, flags, reference, text) read by the
// message layer. The changes go to one area's notes through adding, deleting, predefined notes,
// text removal, set-up and the message handler. The notes must keep their ids, texts and grid
// consistent: every note a set-up made a button for is found again by its grid key.
#include "area/cgameareanotes.h"

#include <cstdlib>
#include <vector>

#include <lua.hpp>

#include "app/QuorinLua.h"
#include "app/ckorvanquorin.h"
#include "core/ByteReader.h"
#include "net/ckorvanmessage.h"

namespace {

volatile uint32_t g_sink;

void Quiet(void*, int, SDL_LogPriority, const char*) {}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static CKorvanQuorin* app = [] {
        SDL_LogSetOutputFunction(Quiet, nullptr);
        if (g_lua == nullptr) g_lua = luaL_newstate();
        auto* made = new CKorvanQuorin();
        made->m_cTlkTable.m_override.m_bOpen = 1;
        return made;
    }();
    luaL_dostring(g_lua, "mapnoteSettings = {}; areaNoteGrid = {}; OverrideStrings = {}");
    CNetwork& network = app->m_cNetwork;
    network.AddPlayerToList(7, "host", 0, 1);
    network.m_nHostSlot = 0;
    CGameAreaNotes notes;
    notes.m_areaResRef = "AR0100";
    CByteReader reader(data, size);
    while (!reader.Failed() && reader.Remaining() > 0) {
        const uint8_t role = reader.U8();
        const uint8_t operation = reader.U8();
        const uint16_t length = reader.U16();
        const uint8_t* bytes = reader.Bytes(length);
        if (reader.Failed()) break;
        network.m_bSessionOpen = role % 3 != 0 ? 1 : 0;
        network.m_bHosting = role % 3 == 1 ? 1 : 0;
        CKorvanMessage::CAreaMapNoteChange change;
        if (!CKorvanMessage::ReadAreaMapNote(bytes, length, change)) continue;
        const CPoint point(change.m_x, change.m_y);
        switch (operation % 8) {
        case 0:
            notes.Add(change.m_area, change.m_x, change.m_y, change.m_text, change.m_flags, change.m_strref);
            break;
        case 1:
            g_sink = g_sink + static_cast<uint32_t>(notes.DeleteANote(change.m_strref % 32));
            break;
        case 2:
            notes.AddPredefinedNote(change.m_strref, change.m_flags >> 16, point, change.m_flags & 1);
            break;
        case 3:
            notes.RemoveTextFromNote(change.m_strref, point);
            break;
        case 4:
            notes.IntrnlInitialize();
            break;
        case 5:
            notes.Uninitialize();
            break;
        case 6:
            g_sink = g_sink + app->m_cKorvanMessage.OnAreaMapNote(role, bytes, length);
            break;
        default:
            notes.UpdateButtonPositions();
            break;
        }
        // The messages the change handed on wait in the players' windows: dropped.
        for (CNetworkWindow& window : network.m_pSlidingWindow) {
            while (cnetworkwindow_queueentry_st* entry = window.RemoveFromOutgoingQueue()) {
                delete[] entry->data;
                delete entry;
            }
        }
        for (const CAreaUserNote& note : notes.m_lNotes)
            g_sink = g_sink + static_cast<uint32_t>(notes.GetNoteButtonColor(note.m_buttonId)) +
                     notes.GetNoteButtonText(note.m_buttonId);
    }
    // Right after a set-up every note has a button at its grid key.
    network.m_bSessionOpen = 0;
    notes.IntrnlInitialize();
    for (const CAreaUserNote& note : notes.m_lNotes) {
        const CPoint key = notes.GridKey(note.m_posX, note.m_posY);
        if (notes.GetNoteAt(key) == nullptr || notes.GetNoteAt(key)->m_buttonId != note.m_buttonId) std::abort();
    }
    // The tables the notes filled are garbage once the next input resets them: collected with
    // this one, so each input frees what it made (the leak check stays on).
    lua_settop(g_lua, 0);
    lua_gc(g_lua, LUA_GCCOLLECT, 0);
    return 0;
}
