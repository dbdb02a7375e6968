/*
 * Puts floating text into an area, keeps it placed and timed, and draws it. ShowFor either gives
 * new words to the text an object already has or makes another and stores its id in the object.
 * Both ways go through SetText, which sets the time and anchor that AIUpdate then counts down and
 * moves. Drawing takes two calls of Render: one queues the id in the area, the other draws.
 * RemoveFromArea can delete the object, so its callers must not touch the text afterwards.
 */
#include "fx/cgametext.h"

#include <algorithm>

#include "app/Quorin.h"
#include "app/ckorvanquorin.h"
#include "area/cgamearea.h"
#include "game/vangame.h"
#include "object/cgameobjectarray.h"
#include "screens/vanscreenmap.h"

namespace {

const CResRef FONT_NAME("FLOATTXT");

} // namespace

CGameText::CGameText(CGameArea* area, const CPoint& point, int height, int duration, uint8_t fade, const CString& text,
                     int noLineScaling, CGameObject* object) {
    m_objectType = TYPE_TEMPORAL;
    m_AISpeed = AI_SPEED_NORMAL;
    m_font.SetResRef(FONT_NAME, 1);
    m_font.SetColor(COLOR_TEXT);
    const CVanGame* game = Game();
    if (game != nullptr && game->m_options.m_nFontZoom != 0)
        m_font.SetZoom(static_cast<int>(game->m_options.m_nFontZoom));
    // A text the table refuses stays out of every area; its maker deletes it (deleting it here
    // would leave the maker holding a pointer to freed memory).
    if (CGameObjectArray::Add(&m_id, this, 1) != CGameObjectArray::SUCCESS) {
        m_id = -1;
        return;
    }
    AddToArea(area, point, height, LIST_FLIGHT);
    // Must be set before SetText, which measures the text's lines against this width.
    m_maxWidth = std::min(m_font.GetStringLength(text, MAX_WRAP_WIDTH) + 1, ViewWidth(area));
    m_pAttached = object;
    m_attachedId = object != nullptr ? object->m_id : -1;
    SetText(point, height, duration, fade, text, noLineScaling);
}

CGameText* CGameText::CurrentOf(const CGameObject& object) {
    CGameObject* shown = nullptr;
    // Removing a text does not clear the id its object holds, so the id may be stale: a failed
    // lookup or an object of another type counts as no text.
    if (object.m_nFloatingTextId == -1 ||
        CGameObjectArray::GetShare(object.m_nFloatingTextId, &shown) != CGameObjectArray::SUCCESS || shown == nullptr ||
        shown->GetObjectType() != TYPE_TEMPORAL)
        return nullptr;
    return static_cast<CGameText*>(shown);
}

void CGameText::ShowFor(CGameObject& object, const CPoint& point, int height, int duration, uint8_t fade,
                        const CString& text, int noLineScaling, bool replace, CGameObject* follow) {
    CGameText* current = CurrentOf(object);
    if (current != nullptr && object.m_pArea != nullptr && current->m_pArea == object.m_pArea) {
        if (!replace) {
            current->SetText(point, height, duration, fade, text, noLineScaling);
            return;
        }
        current->RemoveFromArea();
    }
    if (object.m_pArea == nullptr) return;
    auto* made = new CGameText(object.m_pArea, point, height, duration, fade, text, noLineScaling, follow);
    // The table refused the text, which therefore stands in no area and is deleted here; the
    // object's stored id is left as it was.
    if (made->m_id == -1) {
        delete made;
        return;
    }
    object.m_nFloatingTextId = made->m_id;
}

CGameText::~CGameText() {
    // The base version is named because this class's own override ends in delete this, which must
    // not run from the destructor.
    if (m_pArea != nullptr) CGameObject::RemoveFromArea();
}

int CGameText::ViewWidth(const CGameArea* area) {
    if (area == nullptr || area->m_cVantorix.m_rectScreen.Width() <= 0) return MAX_WRAP_WIDTH + 1;
    return area->m_cVantorix.m_rectScreen.Width();
}

CPoint CGameText::Lifted(const CPoint& anchor, int height) {
    if (height == 0) return anchor;
    const int lines = m_font.GetStringHeight(m_text, m_maxWidth);
    const int font = m_font.GetFontHeight();
    return CPoint(anchor.x, anchor.y - ((lines * font) / height + font));
}

void CGameText::SetText(const CPoint& point, int height, int duration, uint8_t fade, const CString& text,
                        int noLineScaling) {
    m_text = text;
    if (noLineScaling == 0) {
        const int font = std::max(1, m_font.GetFontHeight());
        // A text measuring 24 over a font height of 12 multiplies the duration by 3; the floor of
        // 1 above keeps the division defined.
        duration *= m_font.GetStringHeight(text, m_maxWidth) / font + 1;
    }
    m_ticksLeft = duration;
    m_fadeLength = fade;
    CPoint anchor = point;
    if (m_pAttached != nullptr && m_pAttached->GetObjectType() != TYPE_AREA_AI && m_pAttached->m_pArea == m_pArea)
        anchor = m_pAttached->m_pos;
    m_pos = Lifted(anchor, height);
    m_posZ = height;
    // A reused text may already be dimming, so the full colour is restored.
    m_font.SetColor(COLOR_TEXT);
}

void CGameText::AIUpdate() {
    if (m_ticksLeft <= 0) {
        RemoveFromArea();
        return;
    }
    --m_ticksLeft;
    // With a fade of 10, 9 updates left give 9 * 155 / 10 + 100 = 239, and 0 left give 100. A fade
    // of 0 never gets in, because the count is not below 0 here, so nothing divides by zero.
    if (m_ticksLeft < m_fadeLength) {
        const auto grey = static_cast<uint32_t>(m_ticksLeft * (255 - DIM_FLOOR) / m_fadeLength + DIM_FLOOR);
        m_font.SetColor(grey << 16 | grey << 8 | grey);
    }
    if (m_pAttached == nullptr) return;
    // The id is looked up again on each update before the pointer is used, so an object that has
    // left the table ends the text.
    if (m_attachedId != -1) {
        CGameObject* object = nullptr;
        if (CGameObjectArray::GetShare(m_attachedId, &object) != CGameObjectArray::SUCCESS || object == nullptr) {
            RemoveFromArea();
            return;
        }
        m_pAttached = object;
    }
    // Unlike SetText, the update follows the object into whatever area it stands in.
    if (m_pAttached->GetObjectType() != TYPE_AREA_AI) m_pos = Lifted(m_pAttached->m_pos, m_posZ);
}

bool CGameText::DoAIUpdate(uint8_t, int counter) {
    // The id shifts the phase: with a mask of 1, odd ids update on odd counters and even ids on
    // even ones.
    return ((static_cast<uint32_t>(counter) ^ static_cast<uint32_t>(m_id)) & m_AISpeed) == 0;
}

void CGameText::Render(CGameArea* area, CVidMode* mode) {
    if (area == nullptr) return;
    if (mode != nullptr) {
        area->m_lDeferredText.AddTail(m_id);
        return;
    }
    if (g_pKorvanQuorin != nullptr && g_pKorvanQuorin->GetActiveEngine() != nullptr &&
        g_pKorvanQuorin->GetActiveEngine() == static_cast<CWarp*>(g_pKorvanQuorin->GetEngineMap()))
        return;
    const CVantorix& view = area->m_cVantorix;
    const int w = std::min(m_font.GetStringLength(m_text, m_maxWidth) + 1, ViewWidth(area));
    const int h = m_font.GetStringHeight(m_text, w);
    const int left = m_pos.x - w / 2;
    const int top = m_pos.y - m_posZ - h / 2;
    const int right = left + w;
    const int bottom = top + h;
    const CPoint& origin = view.m_ptCurrentPosition;
    const CRect& screen = view.m_rectScreen;
    const int viewRight = origin.x + screen.Width();
    const int viewBottom = origin.y + screen.Height();
    if (right < origin.x || top >= viewBottom || left >= viewRight || bottom < origin.y) return;
    if (m_pos.x < origin.x || m_pos.x >= viewRight || m_pos.y < origin.y || m_pos.y >= viewBottom) return;
    const float zoom = view.m_fZoom > 0.0f ? view.m_fZoom : 1.0f;
    // Only the position is divided by the zoom, not the width or height: at zoom 2, a box 200
    // pixels into a view whose screen starts at 0 is drawn from 100.
    int sx = static_cast<int>(static_cast<float>(left - origin.x + screen.left) / zoom);
    const int sy = static_cast<int>(static_cast<float>(top - origin.y + screen.top) / zoom);
    CRect clip(sx, sy, sx + w, sy + h);
    // A box starting left of the screen is moved whole to the edge, so its beginning is not cut
    // off.
    if (sx < 0) {
        sx = 0;
        clip = CRect(0, sy, w, sy + h);
    }
    m_font.RenderTextWrap(m_text, sx, sy, w, h, clip, 2, 2, CQuorin::ENGINE_MODE == 2, true);
}

void CGameText::RemoveFromArea() {
    CGameObject::RemoveFromArea();
    if (CGameObjectArray::Delete(m_id) == CGameObjectArray::SUCCESS) delete this;
}

bool CGameText::CanSaveGame(uint32_t& reason, int, int) {
    reason = 0xFFFFFFFF;
    return true;
}
