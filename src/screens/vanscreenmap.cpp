/*
 * Shows the current area as a zoomed-out map: party markers, user notes, scrolling, and the pick
 * of a target for a pending clairvoyance. Activation runs UpdateMainPanel, which picks the area
 * and hands it to SetMap; that fills m_pArea, the markers and the view rectangle the other methods
 * read. The asynchronous timer then scrolls and refreshes marker positions, while the synchronous
 * one draws the world, measures the map's rectangle and draws the characters over it. Note editing
 * passes its text through the Lua global mapNoteEdit and its position, colour and id through the
 * area's notes object.
 */
#include "screens/vanscreenmap.h"

#include <SDL.h>
#include <lua.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "app/ckorvanquorin.h"
#include "area/cgamearea.h"
#include "creature/objcreature.h"
#include "game/cworldmap.h"
#include "game/vangame.h"
#include "object/cgameobjectarray.h"
#include "screens/vanscreenworld.h"
#include "ui/ui.h"
#include "ui/uiEdit.h"
#include "ui/uiInput.h"
#include "ui/uiMenu.h"
#include "ui/vancursor.h"
#include "video/QuVideo.h"

namespace {

// Null while there is no application object. World() and Cursor() follow the same rule, so callers
// test the result before they use it.
CVanGame* Session() { return g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pObjectGame : nullptr; }

CScreenWorld* World() { return g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->GetEngineWorld() : nullptr; }

CVanCursor* Cursor() { return g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pObjectCursor : nullptr; }

// Resolves an id to a sprite at the moment of use. An id that no longer resolves, or that names an
// object of another kind, gives null, which is why the markers and the clairvoyance caster are
// kept as ids and not as pointers.
CGameSprite* Sprite(int32_t id) {
    CGameObject* object = nullptr;
    if (CGameObjectArray::GetShare(id, &object) != CGameObjectArray::SUCCESS) return nullptr;
    return dynamic_cast<CGameSprite*>(object);
}

// The party member in portrait position index; null for an empty or stale one.
CGameSprite* PartyMember(int index) {
    const CVanGame* game = Session();
    if (game == nullptr || index < 0 || index >= game->m_nCharacters || index >= CVanGame::MAX_PARTY) return nullptr;
    return Sprite(game->m_characterPortraits[index]);
}

// Closes the map by acting as a click on left panel button 0 of whichever engine is active, so the
// way out is the one that engine defines.
void CloseMap() {
    if (g_pKorvanQuorin == nullptr) return;
    if (auto* active = dynamic_cast<CKorvanEngine*>(g_pKorvanQuorin->GetActiveEngine()))
        active->OnLeftPanelButtonClick(0);
}

void SetLuaString(const char* name, const CString& text) {
    if (lua_State* L = g_lua) {
        lua_pushstring(L, text);
        lua_setglobal(L, name);
    }
}

// The type test accepts real strings alone: a number, which Lua would convert, gives an empty
// text. The text is copied before the pop, because Lua's pointer is not guaranteed to stay valid
// once the value has left the stack.
CString LuaString(const char* name) {
    lua_State* L = g_lua;
    if (L == nullptr) return CString();
    lua_getglobal(L, name);
    CString text = lua_type(L, -1) == LUA_TSTRING ? CString(lua_tostring(L, -1)) : CString();
    lua_pop(L, 1);
    return text;
}

// getUiString(key), empty when the interface has no such function or it fails.
CString UiString(const char* key) {
    lua_State* L = g_lua;
    if (L == nullptr) return CString();
    const int top = lua_gettop(L);
    CString text;
    lua_getglobal(L, "getUiString");
    if (lua_type(L, -1) == LUA_TFUNCTION) {
        lua_pushstring(L, key);
        if (lua_pcall(L, 1, 1, 0) == LUA_OK && lua_type(L, -1) == LUA_TSTRING) text = lua_tostring(L, -1);
    }
    // Resetting to the saved height removes whatever the call left, be it the result, an error
    // message or a value that was not a function, so the stack is balanced on every path.
    lua_settop(L, top);
    return text;
}

} // namespace

CScreenMap::CScreenMap() : m_pArea(nullptr) {}

CScreenMap::~CScreenMap() {}

// Puts the screen into its state for a newly started game. The area pointer is dropped without
// being followed, and -1 stands for "no creature" and "no picked character".
void CScreenMap::EngineGameInit() {
    m_pArea = nullptr;
    std::fill(std::begin(m_errorButtonText), std::end(m_errorButtonText), 0u);
    m_nSelectedCharacter = 0;
    m_nPickedCharacter = -1;
    m_clairvoyanceCreature = -1;
    m_clairvoyanceMode = 0;
    m_nScrollDirection = SCROLL_NONE;
    m_nMarkers = 0;
    m_nPartyUpdateMask = 0;
    const CVanGame* game = Session();
    m_bDisplayExploredMap = game != nullptr && game->m_options.m_bRenderExploredMap != 0 ? 1 : 0;
}

void CScreenMap::EngineActivated() {
    m_fontTitle.SetResRef(CResRef("RIDUVI"), 0);
    m_fontTool.SetResRef(CResRef("TOOLFONT"), 0);
    m_fontSmall.SetResRef(CResRef("STONESML"), 0);
    // Has to come early: it sets m_pArea through SetMap, and the timers, the notes and the markers
    // work on that area.
    UpdateMainPanel();
    if (!ClairvoyancePending()) {
        UpdateCursorShape(0);
        if (CVanCursor* cursor = Cursor()) cursor->SetCursor(0, 0, -1);
    } else {
        // With a clairvoyance waiting for its target, menu capture is ended and the targeting
        // cursor is shown at once; the asynchronous timer keeps choosing the same shape for as
        // long as the spell is pending.
        uiKillCapture();
        UpdateCursorShape(CURSOR_CLAIRVOYANCE);
        if (CVanCursor* cursor = Cursor()) cursor->SetCursor(CURSOR_CLAIRVOYANCE, 0, -1);
    }
    // The world screen stopped the clock as it was left; the map lets it run again unless it
    // is to hold the game.
    CVanGame* game = Session();
    CScreenWorld* world = World();
    if (game != nullptr && game->m_options.m_bPausingMap == 0 && world != nullptr && world->m_bPaused == 0)
        game->m_worldTimer.StartTime();
    if (menuCount > 0) uiPush(MENU_AREA_MAP);
    if (world != nullptr) world->ZoomToMap(true);
}

// Undoes the activation: the area map menu pushed there is popped and the world screen's zoom is
// reset.
void CScreenMap::EngineDeactivated() {
    uiKillCapture();
    if (menuCount > 0) uiPop(MENU_AREA_MAP);
    if (CScreenWorld* world = World()) world->ResetZoom();
}

// Forgets the pending clairvoyance. It is also the last step of a successful cast, so the request
// has to be used up before this is called.
void CScreenMap::CancelEngine() {
    m_clairvoyanceCreature = -1;
    m_clairvoyanceMode = 0;
}

void CScreenMap::TimerAsynchronousUpdate() {
    if (m_pArea != nullptr) m_pArea->m_cGameAreaNotes.UpdateButtonPositions();
    CScreenWorld* world = World();
    // A zoom still in progress is left to finish; the zoom is applied again only on ticks when the
    // tween is idle.
    if (world != nullptr && world->m_zoomTween.m_bActive == 0) world->ZoomToMap(false);
    if (m_nScrollDirection != SCROLL_NONE) {
        const CPoint step = ScrollStep(m_nScrollDirection);
        CenterViewPort(CPoint(m_rViewRect.left + step.x, m_rViewRect.top + step.y));
    }
    if (world != nullptr) world->AsynchronousUpdate(0);
    UpdateCursorShape(ClairvoyancePending() ? CURSOR_CLAIRVOYANCE : 0);
    if (CVanCursor* cursor = Cursor()) cursor->CursorUpdate();

    const CVanGame* game = Session();
    const bool pausing = game != nullptr && game->m_options.m_bPausingMap != 0;
    // When the map holds the game in single player, marker positions are not refreshed here. A
    // multiplayer session goes on to the refresh even with the pausing option set.
    if (pausing && !(g_pKorvanQuorin != nullptr && g_pKorvanQuorin->IsMultiplayer())) return;
    // One member gets a turn per call, chosen by the frame count: bit 2 of the mask is looked at
    // when the count modulo MAX_MARKERS is 2. A set bit may therefore wait several frames before
    // it is served.
    const int member = static_cast<int>((g_pQuorin != nullptr ? g_pQuorin->m_nFrameCount : 0) % MAX_MARKERS);
    if ((m_nPartyUpdateMask & (1u << member)) == 0) return;
    if (CGameSprite* sprite = PartyMember(member)) {
        if (m_pArea != nullptr && sprite->m_pArea == m_pArea) {
            // Markers are matched by id, not by portrait position: SetMap packs them, leaving out
            // members in other areas, so marker 1 may belong to portrait 2.
            for (int i = 0; i < m_nMarkers; ++i)
                if (m_markers[i].m_id == sprite->m_id) m_markers[i].m_position = sprite->m_pos;
        }
        // The request counts as served even when the member is in another area. If no sprite was
        // found the bit stays set and is tried again on the member's next turn.
        m_nPartyUpdateMask &= ~(1u << member);
    }
}

// The order matters: the world is drawn first, then m_rMap is brought up to date, then the
// characters go on top. An empty m_rMap means the shown area is not the visible one or has no
// view, and no characters are drawn.
void CScreenMap::TimerSynchronousUpdate() {
    CKorvanEngine::TimerSynchronousUpdate();
    DrawWorld(false, false);
    UpdateMapRect();
    if (m_rMap.Width() > 0 && m_rMap.Height() > 0)
        RenderCharacters(CRect(0, 0, CVidMode::SCREENWIDTH, CVidMode::SCREENHEIGHT));
}

void CScreenMap::UpdateMapRect() {
    // Emptied first so that each early return below leaves an empty rectangle, which
    // TimerSynchronousUpdate and WorldToMap both test for.
    m_rMap = CRect(0, 0, 0, 0);
    const CVanGame* game = Session();
    if (m_pArea == nullptr || game == nullptr || m_pArea != game->GetVisibleArea()) return;
    const CVantorix& view = m_pArea->m_cVantorix;
    const CRect& port = view.m_rectViewPort;
    if (port.Width() <= 0 || port.Height() <= 0) return;
    // The screen points that show the area's points 0 .. size - 1: from the one after the last that
    // shows point -1 to the one after the last that shows point size - 1.
    const CSize& size = view.m_areaSize;
    const CPoint before = view.WorldToScreen(CPoint(-1, -1));
    const CPoint last = view.WorldToScreen(CPoint(size.cx - 1, size.cy - 1));
    // Adding one would overflow at INT32_MAX, so that value is kept. Example: if point -1 shows at
    // x = 99 and the last point at x = 1099, the map spans 100 to 1100, with the right edge
    // exclusive.
    const auto after = [](int32_t v) { return v < INT32_MAX ? v + 1 : v; };
    m_rMap = CRect(after(before.x), after(before.y), after(last.x), after(last.y));
}

// Draws each marker at its stored position, not at the sprite's present one, so a character
// appears where the last refresh put it. Sprites that are gone or have left the area since SetMap
// are skipped. BKLock and BKUnlock must stay paired, so no return may be added between them.
void CScreenMap::RenderCharacters(const CRect& mapRect) {
    CVidMode* mode = g_pQuorin != nullptr ? g_pQuorin->GetVidMode() : nullptr;
    if (mode == nullptr || m_pArea == nullptr) return;
    mode->BKLock(mapRect);
    for (int i = 0; i < m_nMarkers && i < MAX_MARKERS; ++i) {
        CGameSprite* sprite = Sprite(m_markers[i].m_id);
        if (sprite != nullptr && sprite->m_pArea == m_pArea)
            sprite->RenderToMapScreen(mapRect, m_markers[i].m_position);
    }
    mode->BKUnlock();
}

bool CScreenMap::OnEvent(SDL_Event* event) {
    if (event != nullptr && event->type == CScreenWorld::SDL_PINCH) {
        float amount = 0.0f;
        // The factor is copied as raw bytes from a fixed offset in the event, which avoids reading
        // a float through a pointer of another type. Only a factor above zero closes the map;
        // other pinches go on to the base class.
        std::memcpy(&amount, reinterpret_cast<const uint8_t*>(event) + CScreenWorld::GESTURE_FACTOR_OFFSET,
                    sizeof amount);
        if (amount > 0.0f) {
            CloseMap();
            return true;
        }
    }
    return CKorvanEngine::OnEvent(event);
}

// Translates a key map slot to the left panel button it presses, or -1 for none. Slots 2 and 4
// both give button 0, the one CloseMap uses, and slot 3 gives button 2.
int CScreenMap::LeftPanelButtonOfKey(int slot) {
    switch (slot) {
    case 0:
        return 3;
    case 1:
        return 4;
    case 2:
    case 4:
        return 0;
    case 3:
        return 2;
    case 5:
    case 6:
    case 7:
    case KEY_MULTIPLAYER:
        return slot;
    default:
        return -1;
    }
}

// Combines a newly pressed arrow with the current direction: north plus right gives north-east. An
// arrow opposite to the current direction, or a third one on top of a diagonal, changes nothing.
uint8_t CScreenMap::ScrollOnKeyDown(uint8_t direction, int key) {
    switch (key) {
    case SDLK_RIGHT:
        return direction == SCROLL_NONE    ? SCROLL_EAST
               : direction == SCROLL_NORTH ? SCROLL_NORTH_EAST
               : direction == SCROLL_SOUTH ? SCROLL_SOUTH_EAST
                                           : direction;
    case SDLK_LEFT:
        return direction == SCROLL_NONE    ? SCROLL_WEST
               : direction == SCROLL_NORTH ? SCROLL_NORTH_WEST
               : direction == SCROLL_SOUTH ? SCROLL_SOUTH_WEST
                                           : direction;
    case SDLK_DOWN:
        return direction == SCROLL_NONE   ? SCROLL_SOUTH
               : direction == SCROLL_EAST ? SCROLL_SOUTH_EAST
               : direction == SCROLL_WEST ? SCROLL_SOUTH_WEST
                                          : direction;
    case SDLK_UP:
        return direction == SCROLL_NONE   ? SCROLL_NORTH
               : direction == SCROLL_EAST ? SCROLL_NORTH_EAST
               : direction == SCROLL_WEST ? SCROLL_NORTH_WEST
                                          : direction;
    default:
        return direction;
    }
}

// Takes the released arrow's part out of the direction: north-east without up leaves east, and
// east without right leaves SCROLL_NONE. Releasing an arrow that is not part of the direction has
// no effect.
uint8_t CScreenMap::ScrollOnKeyUp(uint8_t direction, int key) {
    switch (key) {
    case SDLK_DOWN:
        return direction == SCROLL_SOUTH        ? SCROLL_NONE
               : direction == SCROLL_SOUTH_WEST ? SCROLL_WEST
               : direction == SCROLL_SOUTH_EAST ? SCROLL_EAST
                                                : direction;
    case SDLK_RIGHT:
        return direction == SCROLL_EAST         ? SCROLL_NONE
               : direction == SCROLL_NORTH_EAST ? SCROLL_NORTH
               : direction == SCROLL_SOUTH_EAST ? SCROLL_SOUTH
                                                : direction;
    case SDLK_LEFT:
        return direction == SCROLL_WEST         ? SCROLL_NONE
               : direction == SCROLL_NORTH_WEST ? SCROLL_NORTH
               : direction == SCROLL_SOUTH_WEST ? SCROLL_SOUTH
                                                : direction;
    case SDLK_UP:
        return direction == SCROLL_NORTH        ? SCROLL_NONE
               : direction == SCROLL_NORTH_EAST ? SCROLL_EAST
               : direction == SCROLL_NORTH_WEST ? SCROLL_WEST
                                                : direction;
    default:
        return direction;
    }
}

CPoint CScreenMap::ScrollStep(uint8_t direction) {
    // The rows run clockwise from straight up, so the direction constants must keep that
    // numbering, with SCROLL_NONE after them as the table's size. Diagonals use 14 on each axis, a
    // length of about 19.8, so scrolling is nearly as fast as the 20 of a straight step.
    static constexpr int32_t STEPS[SCROLL_NONE][2] = {{0, -20}, {14, -14}, {20, 0},  {14, 14},
                                                      {0, 20},  {-14, 14}, {-20, 0}, {-14, -14}};
    return direction < SCROLL_NONE ? CPoint(STEPS[direction][0], STEPS[direction][1]) : CPoint(0, 0);
}

void CScreenMap::OnKeyDown(int count) {
    CKorvanQuorin* app = g_pKorvanQuorin;
    for (int i = 0; i < count && i < FULL_KEYBOARD_KEYS; ++i) {
        // The first count entries of m_pVirtualKeysFlags hold key codes, not on/off flags.
        const int key = m_pVirtualKeysFlags[i];
        switch (key) {
        case SDLK_ESCAPE:
            if (app != nullptr)
                if (CScreenWorld* world = app->GetEngineWorld()) app->SelectEngine(world);
            break;
        case SDLK_SPACE:
            if (CScreenWorld* world = World()) world->TogglePauseGame(1, 1, 0, 1, 0);
            break;
        case SDLK_PRINTSCREEN:
            if (CVidMode* video = app != nullptr ? app->GetVidMode() : nullptr) video->m_bPrintScreen = 1;
            break;
        case SDLK_RIGHT:
        case SDLK_LEFT:
        case SDLK_DOWN:
        case SDLK_UP:
            m_nScrollDirection = ScrollOnKeyDown(m_nScrollDirection, key);
            break;
        default: {
            const int slot = KeymapSlotOf(key);
            // Called even for a key without a panel button; the -1 is passed on with the slot.
            OnKeyMapAction(slot, LeftPanelButtonOfKey(slot));
            break;
        }
        }
    }
}

void CScreenMap::OnKeyUp(int count) {
    for (int i = 0; i < count && i < FULL_KEYBOARD_KEYS; ++i)
        m_nScrollDirection = ScrollOnKeyUp(m_nScrollDirection, m_pVirtualKeysFlags[i]);
}

void CScreenMap::OnLButtonDown(CPoint) { SetCursorPressed(1); }

void CScreenMap::OnRButtonUp(CPoint) { SetCursorPressed(0); }

void CScreenMap::OnRButtonDown(CPoint point) {
    SetCursorPressed(1);
    OnMapAddNote(point.x, point.y);
}

void CScreenMap::OnLButtonDblClk(CPoint) { CloseMap(); }

void CScreenMap::OnMouseWheel(int up, int, uint32_t, uint16_t) {
    if (up != 0) CloseMap();
}

void CScreenMap::OnLButtonUp(CPoint point) {
    // A release over a menu belongs to that menu and must not move the view or place a
    // clairvoyance.
    if (uiIsPointOverMenu(SDL_Point{point.x, point.y})) return;
    SetCursorPressed(0);
    CenterViewPort(point);
    if (m_pArea == nullptr || !ClairvoyancePending()) return;
    const CPoint target = ConvertScreenToWorldCoords(point);
    // In mode 0 the target must be explored. A refused target leaves the spell pending and the map
    // open, so the player can pick again.
    if (m_clairvoyanceMode == 0 && !Explored(m_pArea, target)) return;
    if (CGameSprite* caster = Sprite(m_clairvoyanceCreature))
        m_pArea->AddClairvoyanceObject(caster, target, m_clairvoyanceDuration);
    // Reached even if the caster no longer exists: the request is then dropped without an effect,
    // and the world screen opens as after a cast.
    CancelEngine();
    if (g_pKorvanQuorin != nullptr)
        if (CScreenWorld* world = g_pKorvanQuorin->GetEngineWorld()) g_pKorvanQuorin->SelectEngine(world);
}

void CScreenMap::OnPortraitLClick(unsigned int index) {
    CVanGame* game = Session();
    if (game == nullptr || index >= static_cast<unsigned int>(game->m_nCharacters)) return;
    // Looked up before the selection changes, to compare the old and new members' areas. The panel
    // is rebuilt when these differ or when either member cannot be resolved; otherwise the map
    // already shows the right area.
    const CGameSprite* before = PartyMember(m_nSelectedCharacter);
    m_nSelectedCharacter = static_cast<int32_t>(index);
    game->OnPortraitLClick(index);
    const CGameSprite* now = PartyMember(static_cast<int>(index));
    if (before == nullptr || now == nullptr || before->m_pArea != now->m_pArea) UpdateMainPanel();
}

// Does nothing for a member who is not in the area on the map.
void CScreenMap::OnPortraitLDblClick(unsigned int index) {
    const CGameSprite* member = PartyMember(static_cast<int>(index));
    if (member == nullptr || m_pArea == nullptr || member->m_pArea != m_pArea) return;
    const CRect& port = m_pArea->m_cVantorix.m_rectViewPort;
    CenterViewPort(CPoint(member->m_pos.x - port.Width() / 2, member->m_pos.y - port.Height() / 2));
}

void CScreenMap::SetErrorButtonText(int index, uint32_t strref) {
    if (index >= 0 && index < ERROR_BUTTONS) m_errorButtonText[index] = strref;
}

uint32_t CScreenMap::GetErrorButtonText(int index) const {
    return index >= 0 && index < ERROR_BUTTONS ? m_errorButtonText[index] : 0;
}

// No area, or a point outside it, counts as unexplored, so callers may pass converted screen
// points without checking them first.
bool CScreenMap::Explored(const CGameArea* area, const CPoint& point) {
    if (area == nullptr) return false;
    // Points past the area's right or bottom edge would read the tiles of the next row.
    const CSize& size = area->m_cVantorix.m_areaSize;
    if (point.x < 0 || point.y < 0 || point.x >= size.cx || point.y >= size.cy) return false;
    return area->TileExplored(point);
}

bool CScreenMap::IsNoteVisible(int x, int y) const { return Explored(m_pArea, CPoint(x, y)); }

void CScreenMap::OpenNoteEditor() {
    if (menuCount > 0) uiPush(MENU_NOTE_ADD);
    uiFocusTextEdit(NOTE_EDIT);
}

// Opens the editor for the note in the clicked grid cell, or for a new one if the cell is free.
// NO_NOTE in m_nEditNoteId is what later tells OnUserNoteDoneButtonClick to add instead of
// replace.
void CScreenMap::OnMapAddNote(int x, int y) {
    const CVanGame* game = Session();
    if (ClairvoyancePending() || m_pArea == nullptr || game == nullptr || game->m_bShowMapNotes == 0) return;
    const CPoint point = ConvertScreenToWorldCoords(CPoint(x, y));
    if (!Explored(m_pArea, point)) return;
    CGameAreaNotes& notes = m_pArea->m_cGameAreaNotes;
    const CPoint key = notes.GridKey(point.x, point.y);
    const CAreaUserNote* note = notes.IsANoteThere(key) ? notes.GetNoteAt(key) : nullptr;
    if (note != nullptr) {
        SetLuaString("mapNoteEdit", notes.GetNoteText(note->m_buttonId));
        notes.m_nEditNoteId = static_cast<int32_t>(note->m_buttonId);
        notes.m_editColor = static_cast<uint8_t>(std::min<uint32_t>(note->m_colour, CGameAreaNotes::MAX_COLOR));
        m_nEditMode = 0;
    } else {
        m_nEditMode = 1;
        notes.m_nEditNoteId = NO_NOTE;
        SetLuaString("mapNoteEdit", CString());
    }
    // Explored has already turned away negative coordinates, so none can wrap round in the
    // narrowing to 16 bits.
    notes.m_workNote.m_posX = static_cast<uint16_t>(point.x);
    notes.m_workNote.m_posY = static_cast<uint16_t>(point.y);
    m_nPickedCharacter = -1;
    OpenNoteEditor();
}

void CScreenMap::OnUserNoteClick(int id, int x, int y) {
    if (ClairvoyancePending() || m_pArea == nullptr) return;
    CGameAreaNotes& notes = m_pArea->m_cGameAreaNotes;
    notes.m_workNote.m_posX = static_cast<uint16_t>(x);
    notes.m_workNote.m_posY = static_cast<uint16_t>(y);
    m_nEditMode = 0;
    notes.m_workNote.m_buttonId = static_cast<uint32_t>(id);
    SetLuaString("mapNoteEdit", notes.GetNoteText(static_cast<uint32_t>(id)));
    const int32_t colour = notes.GetNoteButtonColor(static_cast<uint32_t>(id));
    // Clamped before the narrowing: a colour of -1 would otherwise become 255.
    notes.m_editColor = static_cast<uint8_t>(std::clamp<int32_t>(colour, 0, CGameAreaNotes::MAX_COLOR));
    // Must follow the assignment of m_editColor, since the chunk asks for GetColorChoice, which
    // returns that field.
    if (lua_State* L = g_lua)
        RunWorldLuaChunk(
            L, "colorChoice = Vantorix_FindUIItemByName('BUTTON_mapNoteColor_' .. mapScreen:GetColorChoice())", 0);
    notes.m_nEditNoteId = id;
    uiFocusTextEdit(NOTE_EDIT);
}

// Commits the editor's text and colour. A new note is added directly; an existing one is replaced
// by deleting it and adding it again, and is left alone when neither text nor colour has changed.
void CScreenMap::OnUserNoteDoneButtonClick() {
    if (ClairvoyancePending() || m_pArea == nullptr) return;
    CGameAreaNotes& notes = m_pArea->m_cGameAreaNotes;
    const CString text = LuaString("mapNoteEdit");
    if (notes.m_nEditNoteId == NO_NOTE) {
        notes.m_editText = text;
        notes.Add();
        return;
    }
    // Kept in a local because the id is needed for the comparison and the deletion before
    // m_nEditNoteId is reset.
    const uint32_t id = static_cast<uint32_t>(notes.m_nEditNoteId);
    if (text == notes.GetNoteText(id) && static_cast<int32_t>(notes.m_editColor) == notes.GetNoteButtonColor(id))
        return;
    notes.DeleteANote(id);
    notes.m_editText = text;
    notes.Add();
    notes.m_nEditNoteId = NO_NOTE;
}

void CScreenMap::OnUserNoteDeleteButtonClick() {
    if (ClairvoyancePending() || m_pArea == nullptr) return;
    CGameAreaNotes& notes = m_pArea->m_cGameAreaNotes;
    if (notes.m_nEditNoteId != NO_NOTE) notes.DeleteANote(static_cast<uint32_t>(notes.m_nEditNoteId));
    notes.m_nEditNoteId = NO_NOTE;
}

void CScreenMap::OnColorChoice(int colour) {
    if (ClairvoyancePending() || m_pArea == nullptr) return;
    // Only the low byte counts, read as a signed number.
    const int8_t low = static_cast<int8_t>(static_cast<uint8_t>(colour & 0xFF));
    m_pArea->m_cGameAreaNotes.m_editColor =
        static_cast<uint8_t>(std::clamp<int32_t>(low, 0, static_cast<int32_t>(CGameAreaNotes::MAX_COLOR)));
}

int CScreenMap::GetColorChoice() const { return m_pArea != nullptr ? m_pArea->m_cGameAreaNotes.m_editColor : 0; }

// Chooses the area to show: the selected member's if there is one, otherwise the visible area.
// With neither, the previous map stays as it was. The title comes from the world map's caption, or
// from the interface text when the area has no entry or no caption, and is published as a
// string-table token.
void CScreenMap::UpdateMainPanel() {
    CVanGame* game = Session();
    if (game == nullptr) return;
    const CGameSprite* selected = PartyMember(m_nSelectedCharacter);
    CGameArea* area = selected != nullptr && selected->m_pArea != nullptr ? selected->m_pArea : game->GetVisibleArea();
    if (area == nullptr) return;
    if (lua_State* L = g_lua) {
        lua_pushnumber(L, game->m_bShowMapNotes != 0 ? 1 : 0);
        lua_setglobal(L, "showNotes");
    }
    CString title;
    uint32_t index = 0;
    const CWorldMap::CWorldMapArea* entry =
        game->m_worldMap.GetAreaIndex(0, area->m_resRef, index) != 0 ? game->m_worldMap.GetArea(0, index) : nullptr;
    if (entry != nullptr && entry->m_caption != 0xFFFFFFFFu)
        title = FetchString(entry->m_caption);
    else
        title = UiString("AREA_MAP_TITLE");
    if (g_pKorvanQuorin != nullptr) g_pKorvanQuorin->m_cTlkTable.m_tokens[CVanGame::TOKEN_AREA_NAME] = title;
    SetMap(area);
}

// Makes area the one on the map. May be called again for the same area: its notes are then neither
// closed nor initialised a second time, while the markers and the view rectangle are rebuilt.
void CScreenMap::SetMap(CGameArea* area) {
    if (area == nullptr) {
        m_pArea = nullptr;
        m_nMarkers = 0;
        return;
    }
    // The old area's notes are closed while m_pArea still points to them, before the new area
    // replaces it.
    if (area != m_pArea && m_pArea != nullptr) m_pArea->m_cGameAreaNotes.Uninitialize();
    m_pArea = area;
    CVantorix& view = area->m_cVantorix;
    m_globalLighting = view.GetGlobalLighting(0);
    m_nMarkers = 0;
    if (const CVanGame* game = Session()) {
        for (int member = 0; member < game->m_nCharacters && member < MAX_MARKERS; ++member) {
            const CGameSprite* sprite = PartyMember(member);
            if (sprite == nullptr || sprite->m_pArea != area) continue;
            // Only members in this area get a marker, without gaps, so m_nMarkers is both the
            // count and the next free index.
            m_markers[m_nMarkers].m_position = sprite->m_pos;
            m_markers[m_nMarkers].m_id = sprite->m_id;
            ++m_nMarkers;
        }
    }
    int32_t x = 0, y = 0;
    view.GetViewPosition(x, y);
    const CRect& port = view.m_rectViewPort;
    CRect rect(x, y, x + port.Width(), y + port.Height());
    // An edge at or beyond the area's size is moved in by one: a view 800 wide at x = 0 in an area
    // 800 wide gets a right edge of 799.
    if (rect.right >= view.m_areaSize.cx) --rect.right;
    if (rect.bottom >= view.m_areaSize.cy) --rect.bottom;
    if (rect.left >= view.m_areaSize.cx) --rect.left;
    if (rect.top >= view.m_areaSize.cy) --rect.top;
    m_rViewRect = rect;
    CGameAreaNotes& notes = area->m_cGameAreaNotes;
    if (notes.m_bInitialized == 0) notes.IntrnlInitialize();
    notes.m_areaResRef = area->m_resRef;
}

// Stores the new centre in the world screen's m_savedViewCentre, using the size of its saved
// viewport and not that of the zoomed-out map. Without a visible area or a world screen nothing
// changes.
void CScreenMap::CenterViewPort(const CPoint& point) {
    CVanGame* game = Session();
    CScreenWorld* world = World();
    CGameArea* visible = game != nullptr ? game->GetVisibleArea() : nullptr;
    if (visible == nullptr || world == nullptr) return;
    CVantorix& view = visible->m_cVantorix;
    const CPoint at = view.ScreenToWorld(point);
    const int32_t halfWidth = world->m_savedViewPort.Width() / 2;
    const int32_t halfHeight = world->m_savedViewPort.Height() / 2;
    int32_t x = at.x - halfWidth;
    int32_t y = at.y - halfHeight;
    view.FitViewPosition(x, y, world->m_savedViewPort);
    // The same halves are added back that were taken off, so rounding cancels out: for a width of
    // 801 and a centre of 1000, x is 600 and the stored centre is 1000 again, unless the fit moved
    // it.
    world->m_savedViewCentre = CPoint(x + halfWidth, y + halfHeight);
}

// Converts through the visible area's view; with no visible area the point comes back unchanged.
CPoint CScreenMap::ConvertScreenToWorldCoords(CPoint point) const {
    const CVanGame* game = Session();
    const CGameArea* visible = game != nullptr ? game->GetVisibleArea() : nullptr;
    return visible != nullptr ? visible->m_cVantorix.ScreenToWorld(point) : point;
}

int CScreenMap::RenderAreaMap(const CRect&) { return 0; }

// Scales an area position into m_rMap, so UpdateMapRect must have run. With no usable map the
// position is returned as it is. Example: in an area 4000 wide, on a map starting at 100 and 500
// wide, x = 1000 becomes 100 + 1000 * 500 / 4000 = 225.
CPoint CScreenMap::WorldToMap(const CPoint& position) const {
    if (m_pArea == nullptr || m_rMap.Width() <= 0 || m_rMap.Height() <= 0) return position;
    const CSize& size = m_pArea->m_cVantorix.m_areaSize;
    if (size.cx <= 0 || size.cy <= 0) return position;
    // The product is formed in 64 bits because it can exceed 32: 50000 * 50000 is already
    // 2,500,000,000.
    return CPoint(m_rMap.left + static_cast<int32_t>(static_cast<int64_t>(position.x) * m_rMap.Width() / size.cx),
                  m_rMap.top + static_cast<int32_t>(static_cast<int64_t>(position.y) * m_rMap.Height() / size.cy));
}
