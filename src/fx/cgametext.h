// CGameText: a line or paragraph of text floating over a point of an area or over an object (an
// info region's text, a spoken line), for a while, dimming toward grey before it goes. It is a
// game object of type TYPE_TEMPORAL: registered in the object table and standing in its area's
// flight list, so that whoever showed it can find it again by its id and change its text instead
// of making a second one. It updates itself on every second tick and deletes itself when its time
// is up or the object it follows is gone. Main thread only.
#pragma once

#include <cstdint>

#include "core/strcore.h"
#include "object/cgameobject.h"
#include "video/QuVidFont.h"

class CGameArea;
class CVidMode;

class CGameText : public CGameObject {
  public:
    // Widest a text wraps to before the view's width is taken into account.
    static constexpr int MAX_WRAP_WIDTH = 256;
    // The colour while the text is not dimming, and the grey its last update dims to.
    static constexpr uint32_t COLOR_TEXT = 0xFFFFFF;
    static constexpr int DIM_FLOOR = 100;

    // A text at the point of the area, height pixels lifted, shown for duration updates (times
    // its number of lines unless noLineScaling), the last fade of them dimming; following object
    // when given. Registered in the object table and placed in the area's flight list; when the
    // table refuses it, the object deletes itself at once (the caller must not touch it then: its
    // m_id is -1 before that happens, so a caller keeps nothing).
    CGameText(CGameArea* area, const CPoint& point, int height, int duration, uint8_t fade, const CString& text,
              int noLineScaling, CGameObject* object);
    ~CGameText() override;
    // Replaces the text, its time and its anchor: the followed object's position when it stands
    // in the text's area (and is not an area's own script object), else the point; a height lifts
    // the anchor by the text's lines.
    void SetText(const CPoint& point, int height, int duration, uint8_t fade, const CString& text, int noLineScaling);

    // The object's current floating text (its m_nFloatingTextId) while that is still a floating
    // text; null otherwise.
    static CGameText* CurrentOf(const CGameObject& object);
    // Shows the text as the object's floating text, at the point (height and the rest as the
    // constructor), following follow: a current text in the object's area takes the new text
    // (SetText), or with replace is removed and a new one made; one in another area stays the
    // current text while the object stands in no area; otherwise a new text is made when the
    // object stands in an area, and becomes its current one.
    static void ShowFor(CGameObject& object, const CPoint& point, int height, int duration, uint8_t fade,
                        const CString& text, int noLineScaling, bool replace, CGameObject* follow);

    // One update: the time runs down, the colour dims over the last m_fadeLength updates, the
    // text follows its object; at the end, or when the object is gone, it removes itself.
    void AIUpdate() override;
    // On every second tick, alternating by the parity of the id, in any area.
    bool DoAIUpdate(uint8_t active, int counter) override;
    // With a video mode the text only asks its area to draw it after the scene (the unscaled
    // pass); without one it draws itself centred over its anchor, wrapped, while the anchor is
    // in the view (never over the area map).
    void Render(CGameArea* area, CVidMode* mode) override;
    // Leaves the area and the object table and deletes itself.
    void RemoveFromArea() override;
    // Floating text never keeps the game from being saved.
    bool CanSaveGame(uint32_t& reason, int, int) override;

    int32_t m_maxWidth = 0;
    CVidFont m_font;
    int32_t m_ticksLeft = 0;
    uint16_t m_fadeLength = 0;
    CString m_text;
    int32_t m_attachedId = -1;
    CGameObject* m_pAttached = nullptr;

  private:
    // The anchor lifted for the text's lines when height is not 0.
    CPoint Lifted(const CPoint& anchor, int height);
    // The width of the view's screen rectangle of the area; a wide default without one.
    static int ViewWidth(const CGameArea* area);
};
