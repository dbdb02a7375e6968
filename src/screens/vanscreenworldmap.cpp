/*
 * Shows the world map and turns the pointer and keys into scrolling and the choice of an area.
 * Positions are kept in map coordinates, and m_ptMapView, the map point at the item's top left
 * corner, converts between them and the screen. GetAreaRect measures an icon with its label,
 * FindAreaHit tests the pointer against the hit rectangles, and the mouse handlers record a
 * highlight, a selection or a drag. DrawMap reads that state back through LookOfArea, which picks
 * each area's frame and colours. The icon animation and the label font are shared, so they are set
 * up again before each use.
 */
#include "screens/vanscreenworldmap.h"

#include <SDL.h>
#include <lua.hpp>

#include <algorithm>
#include <cstdint>

#include "app/ckorvanquorin.h"
#include "area/cgamearea.h"
#include "game/cworldmap.h"
#include "game/vangame.h"
#include "rules/cruletables.h"
#include "screens/vanscreenworld.h"
#include "ui/ui.h"
#include "ui/uiEdit.h"
#include "ui/uiInput.h"
#include "ui/uiMenu.h"
#include "ui/vancursor.h"
#include "video/QuVideo.h"

namespace {

// The middle of two coordinates of a map, which may lie anywhere in the 32-bit range.
int Midpoint(int a, int b) { return static_cast<int>((static_cast<int64_t>(a) + b) >> 1); }
// A coordinate of the map held within +-2^30.
int MapCoordinate(int64_t value) { return static_cast<int>(std::clamp<int64_t>(value, -(1 << 30), 1 << 30)); }

constexpr const char* MENU_WORLD_MAP = "WORLD_MAP";
constexpr const char* CHAT_EDIT = "mpChatWorldmap";
constexpr const char* RESREF_MARKER = "WMDAG";
constexpr const char* RESREF_LABEL_FONT = "FLOATTXT";
// A label breaks only at its own line ends: it is measured without a width to wrap to (a
// TrueType font would otherwise wrap it to the icon's width, a word a line).
constexpr int LABEL_UNWRAPPED_WIDTH = 4096;
// Icons, the marker and labels: drawn transparent with their palette.
constexpr uint32_t ICON_RENDER_FLAGS = 0x4001;
// The keymap slot whose key moves the focus to the chat edit.
constexpr int KEY_CHAT_SLOT = 26;
// The pointer over a menu.
constexpr int CURSOR_OVER_MENU = 44;
// Bits of the map's own flags, read in DrawMap: the first gives the icons one flat colour, the
// second leaves their palette alone.
constexpr uint32_t MAP_FLAG_NO_GRADIENT = 0x1;
constexpr uint32_t MAP_FLAG_NO_PALETTE = 0x2;

CVanGame* Session() { return g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pObjectGame : nullptr; }

CVanCursor* Cursor() { return g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pObjectCursor : nullptr; }

// In this mode labels have one fixed colour, a shadow and no travel time, icons are not
// recoloured, the travel time moves to a tooltip, and a press on an area acts at once.
bool EngineModeTwo() { return CQuorin::ENGINE_MODE == 2; }

// Drives the highlight animation. Without an engine it stays 0, which holds the highlight on its
// first frame.
uint32_t UpdateCounter() { return g_pQuorin != nullptr ? g_pQuorin->m_nFrameCount : 0; }

} // namespace

CScreenWorldMap::CScreenWorldMap() {}

CScreenWorldMap::~CScreenWorldMap() {}

// Only a default: EngineActivated replaces it when the campaign names a colour of its own.
void CScreenWorldMap::EngineInitialized() { TEXT_COLOR_NORMAL = EngineModeTwo() ? 0x000000 : 0xFFFFFF; }

void CScreenWorldMap::EngineGameInit() {
    m_nSelectedCharacter = 0;
    m_ptMapView = CPoint(0, 0);
    m_paletteColor = 0;
    m_nHighlightedArea = INVALID_AREA;
    m_nSelectedArea = INVALID_AREA;
    m_bSelectionShown = 0;
    m_ptMouseDown = CPoint(0, 0);
    m_ptMapViewAtMouseDown = CPoint(0, 0);
    m_bDragging = 0;
    m_nChatMessageCount = 0;
}

void CScreenWorldMap::EngineActivated() {
    // 8 means no direction, so a key held when the screen was last left does not go on scrolling.
    m_nScrollDirection = 8;
    m_bLabelDropShadow = EngineModeTwo() ? 0 : 1;
    CVanGame* game = Session();
    // The campaign's table row may override the shadow and the text colour. An empty entry or "*"
    // leaves the value alone.
    if (game != nullptr && game->m_bCampaignActive != 0) {
        CRuleTables& rules = game->m_ruleTables;
        const CString& row = game->m_sCurrentCampaign;
        const CString& shadow = rules.m_campaign.GetAt(CString("MAP_DROPSHADOW"), row);
        if (!shadow.IsEmpty() && shadow != "*")
            m_bLabelDropShadow = static_cast<int32_t>(std::strtol(shadow, nullptr, 10));
        const CString& colour = rules.m_campaign.GetAt(CString("MAP_FONTCOLOR"), row);
        // Read as hexadecimal, unlike the shadow entry, so "FF" means 255.
        if (!colour.IsEmpty() && colour != "*")
            TEXT_COLOR_NORMAL = static_cast<uint32_t>(std::strtoul(colour, nullptr, 16));
    }
    // Where an interface is loaded.
    if (menuCount > 0) uiPush(MENU_WORLD_MAP);
    // The pointer may be resting, so a move is simulated to give it the right cursor at once.
    if (g_pQuorin != nullptr) OnMouseMove(g_pQuorin->m_ptMouse);
}

// Capture, selection and drag are dropped so that none of them survives into the next opening. The
// start mode goes back to -1, which also stops TimerAsynchronousUpdate from running the world.
void CScreenWorldMap::EngineDeactivated() {
    uiKillCapture();
    m_nHighlightedArea = INVALID_AREA;
    m_nSelectedArea = INVALID_AREA;
    m_bSelectionShown = 0;
    m_bDragging = 0;
    if (menuCount > 0) uiPop(MENU_WORLD_MAP);
    m_nStartMode = -1;
}

void CScreenWorldMap::TimerAsynchronousUpdate() {
    // Only in start mode 0 does the world go on updating behind the map.
    if (m_nStartMode != 0 || g_pKorvanQuorin == nullptr) return;
    if (CScreenWorld* world = g_pKorvanQuorin->GetEngineWorld()) world->AsynchronousUpdate(0);
}

void CScreenWorldMap::TimerSynchronousUpdate() {
    CKorvanEngine::TimerSynchronousUpdate();
    DrawWorldDarkened(true);
}

void CScreenWorldMap::OnMouseMove(CPoint point) {
    CVanCursor* cursor = Cursor();
    if (cursor == nullptr) return;
    // A tooltip cursor is left in place, since resetting it here would wipe the tip that
    // OnMapMouseMove sets.
    if (cursor->m_nCurrentCursor != CVanCursor::CURSOR_TOOLTIP)
        cursor->SetCursor(uiIsPointOverMenu(SDL_Point{point.x, point.y}) ? CURSOR_OVER_MENU : 0, 0, -1);
    cursor->CursorUpdate();
}

void CScreenWorldMap::OnLButtonDown(CPoint) { SetCursorPressed(1); }

void CScreenWorldMap::OnLButtonUp(CPoint) {
    SetCursorPressed(0);
    m_bDragging = 0;
}

void CScreenWorldMap::OnRButtonUp(CPoint) { SetCursorPressed(0); }

void CScreenWorldMap::OnMouseWheel(int up, int amount, uint32_t, uint16_t) {
    CVanGame* game = Session();
    const int32_t speed = game != nullptr ? static_cast<int32_t>(game->m_options.m_scrollSpeed) : 1;
    m_ptMapViewAtMouseDown = m_ptMapView;
    const int32_t step = amount * speed;
    // Wheeling up lowers the origin. SetMapView clamps the result, so a large step simply stops at
    // the edge.
    SetMapView(CPoint(m_ptMapView.x, up != 0 ? m_ptMapView.y - step : m_ptMapView.y + step));
}

// Directions run clockwise from 0 for up, with odd numbers for the diagonals. A key only sets the
// direction, which then holds until OnKeyUp clears it.
void CScreenWorldMap::OnKeyDown(int count) {
    CVanGame* game = Session();
    for (int i = 0; i < count && i < FULL_KEYBOARD_KEYS; ++i) {
        const int key = m_pVirtualKeysFlags[i];
        switch (key) {
        case SDLK_PRINTSCREEN:
            if (CVidMode* video = g_pQuorin != nullptr ? g_pQuorin->GetVidMode() : nullptr) video->m_bPrintScreen = 1;
            break;
        case SDLK_RETURN:
            OnDoneButtonClick();
            break;
        case SDLK_ESCAPE:
            OnCancelButtonClick();
            break;
        case SDLK_KP_5:
            CenterMarker();
            break;
        case SDLK_UP:
        case SDLK_KP_8:
            m_nScrollDirection = 0;
            break;
        case SDLK_KP_9:
            m_nScrollDirection = 1;
            break;
        case SDLK_RIGHT:
        case SDLK_KP_6:
            m_nScrollDirection = 2;
            break;
        case SDLK_KP_3:
            m_nScrollDirection = 3;
            break;
        case SDLK_DOWN:
        case SDLK_KP_2:
            m_nScrollDirection = 4;
            break;
        case SDLK_KP_1:
            m_nScrollDirection = 5;
            break;
        case SDLK_LEFT:
        case SDLK_KP_4:
            m_nScrollDirection = 6;
            break;
        case SDLK_KP_7:
            m_nScrollDirection = 7;
            break;
        default:
            // Other keys matter only in a multiplayer game, because the chat slot is the one
            // binding handled here.
            if (game == nullptr || g_pKorvanQuorin == nullptr || !g_pKorvanQuorin->IsMultiplayer()) break;
            // The first slot bound to this key with the same Ctrl state ends the search, so an
            // earlier slot with the same binding hides the chat slot.
            for (int slot = 0; slot < CVanGame::KEYMAP_SLOTS; ++slot) {
                if (game->m_keymap.keys[slot] != static_cast<uint32_t>(key) ||
                    (game->m_keymap.modifiers[slot] != 0) != (m_bCtrlKeyDown != 0))
                    continue;
                if (slot == KEY_CHAT_SLOT) uiFocusTextEdit(CHAT_EDIT);
                break;
            }
            break;
        }
    }
}

namespace {

// The keyboard scroll direction a key sets; 8 for none.
uint8_t ScrollDirectionOfKey(int key) {
    // Must match the cases in OnKeyDown; a key missing here would start a scroll that its release
    // does not stop.
    switch (key) {
    case SDLK_UP:
    case SDLK_KP_8:
        return 0;
    case SDLK_KP_9:
        return 1;
    case SDLK_RIGHT:
    case SDLK_KP_6:
        return 2;
    case SDLK_KP_3:
        return 3;
    case SDLK_DOWN:
    case SDLK_KP_2:
        return 4;
    case SDLK_KP_1:
        return 5;
    case SDLK_LEFT:
    case SDLK_KP_4:
        return 6;
    case SDLK_KP_7:
        return 7;
    default:
        return 8;
    }
}

} // namespace

void CScreenWorldMap::OnKeyUp(int count) {
    for (int i = 0; i < count && i < FULL_KEYBOARD_KEYS; ++i) {
        const int key = m_pVirtualKeysFlags[i];
        if (key == SDLK_ESCAPE) {
            OnCancelButtonClick();
            continue;
        }
        const uint8_t direction = ScrollDirectionOfKey(key);
        // Only the key of the current direction stops the scroll. With up held and then right
        // pressed, letting go of up keeps the map moving right.
        if (direction != 8 && direction == m_nScrollDirection) m_nScrollDirection = 8;
    }
}

// -- The map.

void CScreenWorldMap::SetMapView(const CPoint& origin) {
    const CSize mosaic = m_mosaic.GetSize();
    const auto clamp = [](int32_t value, int32_t mosaicSize, int32_t viewSize) {
        // A mosaic 2000 wide in a view of 800 allows origins from 0 to 1200. One 600 wide gives
        // far = -200 and allows -200 to 0, where -100 is the middle.
        const int32_t far = mosaicSize - viewSize;
        // A mosaic smaller than the view may lie at a negative origin, which centres it.
        return mosaicSize > viewSize ? std::max(0, std::min(value, far)) : std::min(0, std::max(value, far));
    };
    const CPoint view(clamp(origin.x, mosaic.cx, m_viewSize.cx), clamp(origin.y, mosaic.cy, m_viewSize.cy));
    if (view != m_ptMapView) m_ptMapView = view;
}

void CScreenWorldMap::CenterMarker() {
    CPoint marker;
    GetMarkerPosition(marker);
    const CSize mosaic = m_mosaic.GetSize();
    // The mosaic is centred only when it is smaller both ways. Otherwise the view centres on the
    // marker, and the clamp in SetMapView settles each axis on its own.
    if (mosaic.cx < m_viewSize.cx && mosaic.cy < m_viewSize.cy)
        SetMapView(CPoint((mosaic.cx - m_viewSize.cx) / 2, (mosaic.cy - m_viewSize.cy) / 2));
    else
        SetMapView(CPoint(marker.x - (m_viewSize.cx >> 1), marker.y - (m_viewSize.cy >> 1)));
}

// Tries the link being travelled first, then the current area's icon, then the fallback area's.
// The point stays (0, 0) when none of them can be found.
void CScreenWorldMap::GetMarkerPosition(CPoint& point) {
    point = CPoint(0, 0);
    CVanGame* game = Session();
    if (game == nullptr) return;
    CWorldMap& map = game->m_worldMap;
    // On a link the marker stands halfway between its ends: from (100, 200) to (300, 400) it is at
    // (200, 300). A link that cannot be resolved falls through to the current area.
    if (m_nLinkPosition != -1) {
        const int source = map.FindSourceAreaIndex(0, static_cast<uint32_t>(m_nLinkPosition));
        const CWorldMap::CWorldMapLinks* link = map.GetLink(0, static_cast<uint32_t>(m_nLinkPosition));
        if (source >= 0 && link != nullptr) {
            const CPoint from = map.GetAreaPosition(0, static_cast<uint32_t>(source));
            const CPoint to = map.GetAreaPosition(0, link->m_destination);
            point = CPoint(Midpoint(from.x, to.x), Midpoint(from.y, to.y));
            return;
        }
    }
    if (!m_currentArea.IsValid()) return;
    uint32_t index = 0;
    if (map.GetAreaIndex(0, m_currentArea, index) == 0 && map.GetAreaIndex(0, MARKER_FALLBACK_AREA, index) == 0) return;
    // The icon rectangles are filled by GetAreaRect, so an index beyond the list has no position
    // to give.
    if (index >= m_areaIconRects.size()) return;
    // Uses the icon alone rather than the hit rectangle, whose label would pull the marker down.
    const CRect& icon = m_areaIconRects[index];
    point = CPoint(Midpoint(icon.left, icon.right), Midpoint(icon.top, icon.bottom));
}

CScreenWorldMap::CAreaLook CScreenWorldMap::LookOfArea(uint32_t area, uint32_t flags, uint16_t sequenceLength) const {
    CAreaLook look;
    // Visited is tested first, so an area that is both visited and reachable shows as explored.
    if ((flags & CWorldMap::AREA_VISITED) != 0) {
        look = {AREA_SEQUENCE_EXPLORED, AREA_COLOR_EXPLORED, TEXT_COLOR_EXPLORED};
    } else if ((flags & CWorldMap::AREA_REACHABLE) != 0) {
        look = {AREA_SEQUENCE_EXPLORABLE, AREA_COLOR_EXPLORABLE, TEXT_COLOR_EXPLORABLE};
    } else {
        look = {AREA_SEQUENCE_NORMAL, AREA_COLOR_NORMAL, TEXT_COLOR_NORMAL};
    }
    if (EngineModeTwo()) look.m_textColor = TEXT_COLOR_NORMAL_KSR;
    // While the map is dragged or picks are not accepted, neither highlight nor selection is
    // shown.
    if (m_bDragging != 0 || !AcceptsPicks()) return look;
    const auto index = static_cast<int32_t>(area);
    // A selection suppresses the highlight everywhere, so moving the pointer after a press lights
    // no second area.
    if (m_nSelectedArea == index) {
        if (m_bSelectionShown != 0) look = {AREA_SEQUENCE_SELECTED, AREA_COLOR_SELECTED, AREA_COLOR_SELECTED};
    } else if (m_nSelectedArea == INVALID_AREA && m_nHighlightedArea == index) {
        // A highlight runs through the frames from the fifth on, one per update; a sequence with
        // no frame past the fourth shows its fifth frame when there is one, else its first.
        uint16_t frame = 0;
        // With AREA_SEQUENCE_HIGHLIGHT at 4, a sequence of 10 frames and a counter of 13 give 4 +
        // 13 % 6 = 5. The frames cycle from 4 to 9.
        if (sequenceLength > AREA_SEQUENCE_HIGHLIGHT + 1)
            frame = static_cast<uint16_t>(AREA_SEQUENCE_HIGHLIGHT +
                                          UpdateCounter() %
                                              static_cast<uint32_t>(sequenceLength - AREA_SEQUENCE_HIGHLIGHT));
        else if (sequenceLength > AREA_SEQUENCE_HIGHLIGHT)
            frame = AREA_SEQUENCE_HIGHLIGHT;
        look = {frame, AREA_COLOR_HIGHLIGHT, AREA_COLOR_HIGHLIGHT};
    }
    return look;
}

CString CScreenWorldMap::AreaLabel(uint32_t area, uint32_t caption, uint32_t flags) {
    CString text = FetchString(caption);
    // Mode two shows the time in a tooltip instead, and an area that is not visible must not
    // reveal a route.
    if (EngineModeTwo() || (flags & CWorldMap::AREA_VISIBLE) == 0) return text;
    const uint32_t time = CalculateTravelTime(area);
    CString line;
    // The division drops the remainder: 9000 shows as 2, and anything below 4500 as 0.
    if (time != NO_ROUTE)
        line.Format("\n%s: %d", static_cast<const char*>(FetchString(STRREF_TRAVEL_TIME)),
                    static_cast<int>(time / 4500));
    else
        line.Format("\n%s", static_cast<const char*>(FetchString(STRREF_NO_ROUTE)));
    return text + line;
}

// Yields two rectangles: the icon's own, stored for the marker, and the one returned, widened to
// take in the label. Both are in map coordinates.
CRect CScreenWorldMap::GetAreaRect(uint32_t map, uint32_t index) {
    CVanGame* game = Session();
    CWorldMap::CWorldMapArea* area = game != nullptr ? game->m_worldMap.GetArea(map, index) : nullptr;
    if (area == nullptr) return CRect();
    const auto sequence = static_cast<uint16_t>(area->m_sequence);
    m_areaIcons.SequenceSet(sequence);
    const CAreaLook look =
        LookOfArea(index, area->m_flags, static_cast<uint16_t>(m_areaIcons.GetSequenceLength(sequence)));
    // Sequence and frame must be set before the size is asked for. The frame follows the area's
    // look, so the rectangle fits the frame that is drawn.
    m_areaIcons.FrameSet(look.m_frame);
    CSize centre;
    CSize size;
    if (!m_areaIcons.GetFrameCenterPoint(-1, -1, centre)) centre = CSize(0, 0);
    if (!m_areaIcons.GetFrameSize(-1, -1, size)) size = CSize(0, 0);
    // A map's file may place an area anywhere in 32 bits; its rectangle is held well inside the int
    // range, so what is added to it below cannot overflow.
    const int64_t left = static_cast<int64_t>(static_cast<int32_t>(area->m_x)) - centre.cx;
    const int64_t top = static_cast<int64_t>(static_cast<int32_t>(area->m_y)) - centre.cy;
    CRect rect(MapCoordinate(left), MapCoordinate(top), MapCoordinate(left + size.cx), MapCoordinate(top + size.cy));
    // Stored before the label is added, so that GetMarkerPosition finds the middle of the icon.
    if (index < m_areaIconRects.size()) m_areaIconRects[index] = rect;
    if (area->m_caption != 0xFFFFFFFFu) {
        const CString text = AreaLabel(index, area->m_caption, area->m_flags);
        m_labelFont.SetResRef(CResRef(RESREF_LABEL_FONT), 0);
        const int width = m_labelFont.GetStringLength(text, LABEL_UNWRAPPED_WIDTH);
        const int height = m_labelFont.GetStringHeight(text, width);
        // Half of what the label overhangs is added on each side, plus one pixel. An icon 40 wide
        // with a label of 100 grows by 31 a side to 102; with a label of 30 it grows by 1 a side
        // to 42.
        const int grow = (std::max(0, width - static_cast<int>(size.cx)) >> 1) + 1;
        rect.left -= grow;
        rect.right += grow;
        rect.bottom += height + 2;
    }
    return rect;
}

// The returned area need not be pickable, so callers must check its flags themselves.
int CScreenWorldMap::FindAreaHit(const CPoint& point) const {
    const CPoint at(m_ptMapView.x + point.x, m_ptMapView.y + point.y);
    CVanGame* game = Session();
    int found = INVALID_AREA;
    for (size_t i = 0; i < m_areaHitRects.size(); ++i) {
        const CRect& rect = m_areaHitRects[i];
        // Right and bottom edges are outside, so rectangles that merely touch do not both match.
        if (at.x < rect.left || at.x >= rect.right || at.y < rect.top || at.y >= rect.bottom) continue;
        if (found == INVALID_AREA) {
            found = static_cast<int>(i);
            continue;
        }
        const CWorldMap::CWorldMapArea* area =
            game != nullptr ? game->m_worldMap.GetArea(0, static_cast<uint32_t>(i)) : nullptr;
        // Where rectangles overlap, the first match stands unless a later area is both visible and
        // reachable. Of several such later areas the last one wins.
        constexpr uint32_t PICKABLE = CWorldMap::AREA_VISIBLE | CWorldMap::AREA_REACHABLE;
        if (area != nullptr && (area->m_flags & PICKABLE) == PICKABLE) found = static_cast<int>(i);
    }
    return found;
}

void CScreenWorldMap::SetAreaPalette(uint32_t colour, int gradient) {
    // The 256 entries are rebuilt only when the colour differs from the last one, as neighbouring
    // icons often share a state.
    if (colour == m_paletteColor) return;
    m_paletteColor = colour;
    ++m_nPaletteComputations;
    // Red is the low byte: 0x0000FF is pure red.
    const int32_t red = static_cast<int32_t>(colour & 0xFF);
    const int32_t green = static_cast<int32_t>((colour >> 8) & 0xFF);
    const int32_t blue = static_cast<int32_t>((colour >> 16) & 0xFF);
    // Without a gradient every entry is the state colour.
    const int32_t stepRed = gradient != 0 ? ((230 - red) * 100) / 256 : 0;
    const int32_t stepGreen = gradient != 0 ? ((180 - green) * 100) / 256 : 0;
    const int32_t stepBlue = gradient != 0 ? ((70 - blue) * 100) / 256 : 0;
    // Entry 0 is the state colour and later ones move towards (230, 180, 70). A red of 80 gives a
    // step of 15000 / 256 = 58, so entry 255 has (12000 + 255 * 58) / 150 = 178. The results stay
    // within a byte for any starting colour.
    for (int32_t i = 0; i < 256; ++i) {
        m_palette[i].rgbRed = static_cast<uint8_t>((red * 150 + i * stepRed) / 150);
        m_palette[i].rgbGreen = static_cast<uint8_t>((green * 150 + i * stepGreen) / 150);
        m_palette[i].rgbBlue = static_cast<uint8_t>((blue * 150 + i * stepBlue) / 150);
    }
    m_areaIcons.SetPalette(m_palette, 256, CVidPalette::TYPE_RESOURCE);
}

int CScreenWorldMap::DrawMap(const CRect& item) {
    // No hit rectangles means there is no area to draw, and the map is left out altogether.
    if (m_areaHitRects.empty()) return 1;
    CVanGame* game = Session();
    if (game == nullptr) return 1;
    CWorldMap& map = game->m_worldMap;
    const CWorldMap::CWorldMapData* data = map.GetMap(0);
    if (data == nullptr) return 1;
    const CSize mosaic = m_mosaic.GetSize();
    const int32_t vx = m_ptMapView.x;
    const int32_t vy = m_ptMapView.y;
    // A mosaic smaller than the item limits the source rectangle to its own size.
    const int32_t width = std::min(item.Width(), mosaic.cx);
    const int32_t height = std::min(item.Height(), mosaic.cy);
    m_mosaic.Render(item.left - vx, item.top - vy, CRect(vx, vy, vx + width, vy + height), item, 0);
    m_labelFont.SetResRef(CResRef(RESREF_LABEL_FONT), 0);
    // The loop indexes both the map's areas and the hit rectangles, so it stops at the shorter of
    // the two.
    const uint32_t count = std::min<uint32_t>(map.GetNumAreas(0), static_cast<uint32_t>(m_areaHitRects.size()));
    for (uint32_t i = 0; i < count; ++i) {
        const CWorldMap::CWorldMapArea* area = map.GetArea(0, i);
        if (area == nullptr || (area->m_flags & CWorldMap::AREA_VISIBLE) == 0) continue;
        const auto sequence = static_cast<uint16_t>(area->m_sequence);
        // All areas share one animation, so sequence, frame and palette are set anew for each.
        m_areaIcons.SequenceSet(sequence);
        const CAreaLook look =
            LookOfArea(i, area->m_flags, static_cast<uint16_t>(m_areaIcons.GetSequenceLength(sequence)));
        bool shadow = m_bLabelDropShadow != 0;
        if (EngineModeTwo()) {
            m_labelFont.SetColor(TEXT_COLOR_NORMAL_KSR);
            m_labelFont.SetTintColor(TEXT_COLOR_NORMAL_KSR);
            shadow = true;
        } else {
            m_labelFont.SetColor(look.m_textColor);
            m_labelFont.SetTintColor(LABEL_TINT);
        }
        // Selected and highlighted areas keep their signal colour even in mode two, where the
        // fixed colour was set just above.
        if (look.m_textColor == AREA_COLOR_SELECTED || look.m_textColor == AREA_COLOR_HIGHLIGHT)
            m_labelFont.SetColor(look.m_textColor);
        m_areaIcons.FrameSet(look.m_frame);
        if ((data->m_flags & MAP_FLAG_NO_PALETTE) == 0 && !EngineModeTwo())
            SetAreaPalette(look.m_iconColor, (data->m_flags & MAP_FLAG_NO_GRADIENT) == 0 ? 1 : 0);
        m_areaIcons.RealizePalette(1);
        m_areaIcons.Render3d(item.left - vx + area->m_x, item.top - vy + area->m_y, item, ICON_RENDER_FLAGS);
        // An area without a caption shows its icon only, just as GetAreaRect adds no label for it.
        if (area->m_caption == 0xFFFFFFFFu) continue;
        const CString text = AreaLabel(i, area->m_caption, area->m_flags);
        // The label is laid out in the hit rectangle, which was sized for it, so what is drawn is
        // also what can be clicked.
        const CRect& hit = m_areaHitRects[i];
        m_labelFont.RenderTextWrap(text, item.left + hit.left - vx, item.top + hit.top - vy, hit.Width(), hit.Height(),
                                   item, 2, 1, shadow, false);
    }
    // Drawn last so that no icon or label covers it.
    CPoint marker;
    GetMarkerPosition(marker);
    m_marker.RealizePalette(1);
    m_marker.Render3d(item.left - vx + marker.x, item.top - vy + marker.y, item, ICON_RENDER_FLAGS);
    return 1;
}

// Records where the pointer and the view were, which a drag measures from. Whether the press
// selects or may drag depends on what lies under it.
void CScreenWorldMap::OnMapMouseDown(int x, int y) {
    m_ptMouseDown = CPoint(x, y);
    m_ptMapViewAtMouseDown = m_ptMapView;
    m_bDragging = 0;
    m_bSelectionShown = 0;
    SetCursorPressed(1);
    if (!AcceptsPicks()) return;
    // Empty ground leaves no selection, and that is what allows OnMapMouseMove to drag.
    m_nSelectedArea = FindAreaHit(CPoint(x, y));
    if (m_nSelectedArea == INVALID_AREA) return;
    CVanGame* game = Session();
    const CWorldMap::CWorldMapArea* area =
        game != nullptr ? game->m_worldMap.GetArea(0, static_cast<uint32_t>(m_nSelectedArea)) : nullptr;
    constexpr uint32_t PICKABLE = CWorldMap::AREA_VISIBLE | CWorldMap::AREA_REACHABLE;
    // A press on an area that cannot be picked counts as one on empty ground, so the map can be
    // dragged from there too.
    if (area == nullptr || (area->m_flags & PICKABLE) != PICKABLE) {
        m_nSelectedArea = INVALID_AREA;
        m_bSelectedReachable = 0;
        return;
    }
    m_bSelectionShown = 1;
    // The flags alone do not prove a way there, so an area can be selected and still have no
    // route.
    m_bSelectedReachable = CalculateTravelTime(static_cast<uint32_t>(m_nSelectedArea)) != NO_ROUTE ? 1 : 0;
    if (EngineModeTwo()) OnAreaMouseClick(static_cast<uint32_t>(m_nSelectedArea));
}

void CScreenWorldMap::OnMapMouseMove(int x, int y) {
    CVanCursor* cursor = Cursor();
    const bool pressed = cursor != nullptr && cursor->m_bButtonDown != 0;
    // A press that selected an area does not drag, so a slight slip of the hand keeps the choice.
    if (pressed && !(AcceptsPicks() && m_nSelectedArea != INVALID_AREA)) {
        const int32_t dx = x - m_ptMouseDown.x;
        const int32_t dy = y - m_ptMouseDown.y;
        // The slack keeps a shaky click from moving the map. Once passed, the drag goes on even if
        // the pointer comes back inside it.
        if (dx < -DRAG_SLACK_X || dx > DRAG_SLACK_X || dy < -DRAG_SLACK_Y || dy > DRAG_SLACK_Y) m_bDragging = 1;
        // Measured from the press rather than the last move, so clamping at an edge adds up no
        // error. With the view at 500 and the pointer 30 to the right, the origin becomes 470 and
        // the map follows the hand.
        if (m_bDragging != 0) SetMapView(CPoint(m_ptMapViewAtMouseDown.x - dx, m_ptMapViewAtMouseDown.y - dy));
    }
    m_nHighlightedArea = FindAreaHit(CPoint(x, y));
    // Only mode two goes on to the tooltip; otherwise the travel time is already part of the
    // label.
    if (!EngineModeTwo() || cursor == nullptr) return;
    CVanGame* game = Session();
    if (m_nHighlightedArea != INVALID_AREA && game != nullptr &&
        game->m_worldMap.IsAreaVisibleOnMap(0, static_cast<uint32_t>(m_nHighlightedArea))) {
        const uint32_t time = CalculateTravelTime(static_cast<uint32_t>(m_nHighlightedArea));
        CString tip;
        if (time != NO_ROUTE)
            tip.Format("%s: %d", static_cast<const char*>(FetchString(STRREF_TRAVEL_TIME)),
                       static_cast<int>(time / 4500));
        else
            tip = FetchString(STRREF_NO_ROUTE);
        const unsigned int id = static_cast<unsigned int>(-101);
        cursor->SetToolTip(id, tip);
        cursor->SetCursor(CVanCursor::CURSOR_TOOLTIP, 0, -1);
    } else {
        // Also takes the tooltip cursor away once the pointer leaves an area, which OnMouseMove
        // does not do.
        cursor->SetCursor(uiIsPointOverMenu(SDL_Point{x, y}) ? CURSOR_OVER_MENU : 0, 0, -1);
    }
    cursor->CursorUpdate();
}

void CScreenWorldMap::OnMapMouseUp(int, int) {
    // OnMapMouseMove takes this flag as the sign of a held button, so clearing it ends the drag's
    // movement.
    if (CVanCursor* cursor = Cursor()) cursor->m_bButtonDown = 0;
}
