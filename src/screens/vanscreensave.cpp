/*
 * Lists the saves of the running campaign kind, writes the game into a chosen or new folder and
 * then acts on the state that StartSave was given. RefreshGameSlots builds the C++ records and the
 * Lua table gameSaves together, and the record indices that SaveGame and DeleteGame take refer to
 * that list until it is rebuilt or freed. Leaving the game after a save is split in two: SaveGame
 * sets m_bQuitAfterSave, and TimerSynchronousUpdate calls QuitToStart after the frame's step. The
 * world is paused on entry and resumed on leaving if this screen paused it.
 */
#include "screens/vanscreensave.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include <lua.hpp>

#include "app/QuorinLua.h"
#include "app/ckorvanquorin.h"
#include "creature/objcreature.h"
#include "game/ctimerworld.h"
#include "game/vangame.h"
#include "object/cgameobjectarray.h"
#include "screens/vanscreenfrontend.h"
#include "screens/vanscreenoptions.h"
#include "screens/vanscreenstart.h"
#include "screens/vanscreenworld.h"
#include "ui/ui.h"
#include "ui/uiInput.h"
#include "ui/vancursor.h"

namespace {

using FrontEnd::Cursor;
using FrontEnd::IsClient;
using FrontEnd::World;

// The chapter and play time of the running game, as the save list heads them.
void PushCurrentGameInfo(CVanGame& game, lua_State* L) {
    // Expects the gameSaves table on top of the Lua stack and leaves it there, with the field
    // "currentGameInfo" added.
    uint32_t time = game.m_worldTimer.m_gameTime;
    if (game.m_nCharacters > 0) {
        CGameObject* object = nullptr;
        if (CGameObjectArray::GetShare(game.m_characterPortraits[0], &object) == CGameObjectArray::SUCCESS &&
            object != nullptr && object->GetObjectType() == CGameObject::TYPE_SPRITE) {
            const uint32_t joined = static_cast<CGameSprite*>(object)->m_gameStats.m_joinTime;
            // Play time counts from when the first portrait's character joined: game time 5000 and
            // join time 1200 give 3800. The values are unsigned, so a join time past the game time
            // gives 0 instead of wrapping round.
            time = time > joined ? time - joined : 0;
        }
    }
    const CVariable* variable = game.m_variables.FindKey(CVanGame::CHAPTER_GLOBAL);
    const int32_t chapter = variable != nullptr ? variable->m_intValue : 0;
    CString chapterText;
    if (game.m_bArenaCampaign != 0) {
        chapterText.Format(
            "%s %d", static_cast<const char*>(CKorvanEngine::FetchString(CScreenSave::STRREF_ARENA_CHAPTER)), chapter);
    } else {
        CString table;
        table.Format("CHPTXT%d", chapter);
        CResRef sound;
        std::unique_ptr<CList<unsigned int, unsigned int&>> lines(
            game.m_ruleTables.GetChapterText(CResRef(table), 0, 0, 10, sound));
        // A chapter without text lines leaves the chapter text empty.
        if (lines != nullptr && !lines->IsEmpty()) chapterText = CKorvanEngine::FetchString(lines->GetHead());
    }
    CString timeText;
    CTimerWorld::GetCurrentTimeString(time, 15728764, timeText);
    lua_newtable(L);
    lua_pushstring(L, chapterText);
    lua_setfield(L, -2, "chapter");
    lua_pushstring(L, timeText);
    lua_setfield(L, -2, "time");
    lua_setfield(L, -2, "currentGameInfo");
}

} // namespace

CScreenSave::CScreenSave() { SetupFullKeyboardInput(m_pVirtualKeys, m_pVirtualKeysFlags, FULL_KEYBOARD_KEYS); }

CScreenSave::~CScreenSave() {}

void CScreenSave::FreeSlots() {
    // The count must change with the vector: IsSaveButtonClickable reads the count,
    // IsDeleteButtonClickable also the vector's size.
    m_aGameSlots.clear();
    m_nNumGameSlots = 0;
}

void CScreenSave::StartSave(int state) {
    m_nEngineState = state;
    RefreshGameSlots();
    // Set after the refresh, because the count comes from it. Seven records give top slot 3, so
    // the four rows show records 3 to 6, the new-save record among them.
    m_nTopGameSlot = std::max(0, m_nNumGameSlots - GAME_SLOTS);
}

void CScreenSave::RefreshGameSlots() {
    CVanGame* game = Game();
    if (game == nullptr) return;
    const int flag = game->m_bExpansionCampaign != 0 ? 1 : 0;
    const int negation = flag == 0 ? 1 : 0;
    // The two lists ask with the pair of flags swapped: an expansion campaign passes 0, 1 for its
    // own saves and 1, 0 for the others.
    const std::vector<CString> own = game->GetSaveGames(0, 0, 0, negation, flag, 0);
    const std::vector<CString> other = game->GetSaveGames(0, 0, 0, flag, negation, 0);
    FreeSlots();
    const int count = static_cast<int>(own.size()) + 1;
    // A deletion can shorten the list, so the scroll position is pulled back into range. With 5
    // records a top slot of 3 becomes 1; with fewer than four it becomes 0.
    m_nTopGameSlot = std::max(0, std::min(m_nTopGameSlot, count - GAME_SLOTS));
    // The other kind's numbers are never given again.
    int32_t maximum = 0;
    for (const CString& name : other) {
        int32_t number = 0;
        if (name != CScreenLoad::DEFAULT_SAVE && CSaveGameSlot::LeadingNumber(name, number, nullptr))
            maximum = std::max(maximum, number);
    }
    m_nMaxSlotNumber = maximum;
    lua_State* L = g_lua;
    if (L != nullptr) {
        // The outer table becomes gameSaves and the inner one its field "files". PublishSlots
        // works with the inner one on top, and the setfield and setglobal below take both off the
        // stack again.
        lua_newtable(L);
        lua_newtable(L);
    }
    m_aGameSlots.reserve(own.size() + 1);
    // The maximum found among the other kind's saves is passed on here, so the numbers of both
    // kinds count towards one value.
    CScreenLoad::PublishSlots(*game, own, false, m_aGameSlots, &m_nMaxSlotNumber);
    if (L != nullptr) {
        lua_setfield(L, -2, "files");
        PushCurrentGameInfo(*game, L);
        lua_setglobal(L, "gameSaves");
        CKorvanEngine::RunMenuChunk("sortSaves()");
    }
    // The floor also covers a list in which no folder carries a number.
    m_nMaxSlotNumber = std::max(m_nMaxSlotNumber, CVanGame::SAVESLOT_NUMBER);
    // Added after the Lua table is finished, so the scripts do not find it in "files". Its empty
    // m_fileName is what marks it as the new-save record.
    m_aGameSlots.push_back(std::make_unique<CSaveGameSlot>());
    m_nNumGameSlots = static_cast<int32_t>(m_aGameSlots.size());
}

bool CScreenSave::IsValidSaveName(const CString& name) {
    for (const char* c = name; *c != '\0'; ++c) {
        // Where char is signed, bytes from 0x80 up would be negative and fall below 0x20, refusing
        // accented letters; the unsigned cast prevents that.
        const unsigned char byte = static_cast<unsigned char>(*c);
        if (byte < 0x20 || byte == 0x7F || strchr(FORBIDDEN_CHARACTERS, *c) != nullptr) return false;
    }
    return true;
}

CString CScreenSave::SaveFolderName(int index, const CString& name) const {
    if (index < 0 || index >= static_cast<int>(m_aGameSlots.size())) return CString();
    const CString& replaced = m_aGameSlots[static_cast<size_t>(index)]->m_fileName;
    CString number;
    int32_t value = 0;
    size_t digits = 0;
    // A replaced save keeps its number if a dash follows the digits directly: "000000012-Old"
    // saved as "New" becomes "000000012-New". With a highest number of 12, a new save of that name
    // becomes "000000013-New".
    if (!replaced.IsEmpty() && CSaveGameSlot::LeadingNumber(replaced, value, &digits) &&
        static_cast<const char*>(replaced)[digits] == '-') {
        number = CString(static_cast<const char*>(replaced), static_cast<int>(digits));
    } else if (replaced.IsEmpty() && m_nMaxSlotNumber < 0) {
        number.Format("%09d", CVanGame::SAVESLOT_NUMBER);
    } else {
        number.Format("%09d", m_nMaxSlotNumber + 1);
    }
    CString folder = number + "-" + name;
    folder.TrimLeft();
    folder.TrimRight();
    return folder;
}

bool CScreenSave::SaveGame(int index, const CString& name) {
    CVanGame* game = Game();
    if (game == nullptr) return false;
    if (!IsValidSaveName(name)) {
        CString chunk;
        chunk.Format("popupInfo(%u)", STRREF_BAD_NAME);
        CKorvanEngine::RunMenuChunk(chunk);
        return false;
    }
    const CString folder = SaveFolderName(index, name);
    // For an index within the list the name holds at least the dash, so an empty result means an
    // index outside it. The record lookup below relies on this test.
    if (folder.IsEmpty()) {
        SDL_Log("Save screen: no save slot %d", index);
        return false;
    }
    const CString replaced = m_aGameSlots[static_cast<size_t>(index)]->m_fileName;
    // The target folder reaches the session through this member, so it must be set before SaveGame
    // runs.
    game->m_saveGameName = folder;
    const bool saved = game->SaveGame(1, 0, 1, 0);
    // The old save goes only once the new one is whole on the disk.
    if (saved && !replaced.IsEmpty() && replaced != folder && !game->DeleteSaveGame(replaced))
        SDL_Log("Save screen: the replaced save \"%s\" could not be deleted", static_cast<const char*>(replaced));
    // In STATE_RETURN a failed save passes on to the switch, which returns to the world without
    // the confirmation line.
    if (!saved && m_nEngineState != STATE_RETURN) {
        // The session showed why; the player stays here with the game still running.
        RefreshGameSlots();
        return false;
    }
    switch (m_nEngineState) {
    case STATE_RETURN:
        if (CScreenWorld* world = World()) {
            SelectEngine(world);
            if (saved) world->DisplayText(CString(), FetchString(STRREF_SAVED), COLOR_SAVED, COLOR_SAVED, -1, 0, 0, 0);
        }
        break;
    case STATE_QUIT:
    case STATE_THEN_LOAD:
        // Served after the session's next step, which writes the save's pictures.
        m_bQuitAfterSave = 1;
        break;
    default:
        break;
    }
    FreeSlots();
    uiKillCapture();
    return saved;
}

bool CScreenSave::DeleteGame(int index) {
    CVanGame* game = Game();
    // The new-save record has no folder, so it is refused like an index outside the list.
    if (game == nullptr || index < 0 || index >= static_cast<int>(m_aGameSlots.size()) ||
        m_aGameSlots[static_cast<size_t>(index)]->m_fileName.IsEmpty()) {
        SDL_Log("Save screen: no save %d to delete", index);
        return false;
    }
    const bool deleted = game->DeleteSaveGame(m_aGameSlots[static_cast<size_t>(index)]->m_fileName);
    RefreshGameSlots();
    return deleted;
}

bool CScreenSave::IsDeleteButtonClickable(int i) const {
    // The argument is a visible row, not a record index: row 2 with top slot 3 means record 5.
    const int index = i + m_nTopGameSlot;
    return IsSaveButtonClickable(i) && index < static_cast<int>(m_aGameSlots.size()) &&
           !m_aGameSlots[static_cast<size_t>(index)]->m_fileName.IsEmpty();
}

void CScreenSave::OnMainCancelButtonClick() {
    // In any other state, STATE_STAY among them, the active engine is left alone and the records
    // are freed.
    if ((m_nEngineState == STATE_RETURN || m_nEngineState == STATE_QUIT || m_nEngineState == STATE_THEN_LOAD) &&
        g_pKorvanQuorin != nullptr && g_pKorvanQuorin->GetEngineOptions() != nullptr)
        SelectEngine(g_pKorvanQuorin->GetEngineOptions());
    StopSave();
}

void CScreenSave::StopSave() {
    FreeSlots();
    uiKillCapture();
}

void CScreenSave::QuitToStart() {
    CVanGame* game = Game();
    // The caller has already checked g_pKorvanQuorin. On the way to the load screen the game is
    // destroyed before StartLoad; on the way to the start screen that engine is selected first.
    if (m_nEngineState == STATE_THEN_LOAD) {
        CScreenLoad* load = g_pKorvanQuorin->GetEngineLoad();
        if (game != nullptr) game->DestroyGame(1, 0);
        if (load != nullptr) {
            load->StartLoad(g_pKorvanQuorin->IsMultiplayer() ? CScreenLoad::STATE_IN_GAME_MULTIPLAYER
                                                             : CScreenLoad::STATE_IN_GAME);
            SelectEngine(load);
        }
        return;
    }
    if (CScreenStart* start = g_pKorvanQuorin->GetEngineStart()) {
        start->m_nEngineState = 0;
        SelectEngine(start);
    }
    if (game != nullptr) game->DestroyGame(1, 0);
}

void CScreenSave::EngineActivated() {
    m_fontRiduvi.SetResRef(CResRef("RIDUVI"), 1);
    m_fontStoneSml.SetResRef(CResRef("STONESML"), 1);
    UpdateCursorShape(0);
    // Drops a request left from an earlier visit, which would otherwise leave the game on the next
    // frame.
    m_bQuitAfterSave = 0;
    if (!IsClient()) {
        CScreenWorld* world = World();
        // Remembered before pausing. TogglePauseGame is called in the same way to pause and to
        // resume, so calling it on a paused world would set it running.
        m_bWorldWasPaused = world != nullptr && world->m_bPaused != 0 ? 1 : 0;
        if (world != nullptr && !m_bWorldWasPaused) world->TogglePauseGame(0, 1, 0, 1, 0);
    }
    uiPush("SAVE");
}

void CScreenSave::EngineDeactivated() {
    CVanGame* game = Game();
    CScreenWorld* world = World();
    // Resumes just what EngineActivated paused. The present pause state is tested too, since the
    // world may have been resumed in the meantime.
    if (game != nullptr && game->GetVisibleArea() != nullptr && !IsClient() && !m_bWorldWasPaused && world != nullptr &&
        world->m_bPaused != 0)
        world->TogglePauseGame(0, 1, 0, 1, 0);
    uiKillCapture();
    uiPop("SAVE");
}

void CScreenSave::TimerAsynchronousUpdate() {
    if (CScreenWorld* world = World()) {
        if (Game() != nullptr && Game()->m_bGameLoaded != 0) world->AsynchronousUpdate(0);
    }
    UpdateCursorShape(0);
    if (CVanCursor* cursor = Cursor()) cursor->CursorUpdate();
}

void CScreenSave::TimerSynchronousUpdate() {
    FrontEnd::DrawDarkenedWorld();
    CKorvanEngine::TimerSynchronousUpdate();
    if (m_bQuitAfterSave && g_pKorvanQuorin != nullptr) {
        // Cleared before leaving, so the request is served once.
        m_bQuitAfterSave = 0;
        QuitToStart();
    }
}

void CScreenSave::OnKeyDown(int count) {
    FrontEnd::ServePrintScreen(m_pVirtualKeysFlags, std::min(count, static_cast<int>(FULL_KEYBOARD_KEYS)));
}

void CScreenSave::OnLButtonDown(CPoint) { FrontEnd::SetPointerPressed(true); }

void CScreenSave::OnLButtonUp(CPoint) { FrontEnd::SetPointerPressed(false); }
