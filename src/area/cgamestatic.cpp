/*
 * Keeps and draws a fixed piece of area scenery that is an animation, a movie or a single texture
 * page. The constructor corrects the record, registers the object and binds one of the three by
 * the record's flags, the movie flag being looked at first. After that two paths run side by side:
 * DoAIUpdate decides whether AIUpdate may advance the picture, and Render applies its own tests
 * before it draws. They meet in m_bShown, which the appearance roll sets, and in the record's
 * flags. A picture that fails to load leaves a null pointer or an empty cell, which both paths
 * skip.
 */
#include "area/cgamestatic.h"

#include <algorithm>
#include <cstdlib>

#include "app/ckorvanquorin.h"
#include "area/careafilecodec.h"
#include "area/cgamearea.h"
#include "core/QuDimm.h"
#include "core/QuResTile.h"
#include "core/QuResWebm.h"
#include "game/vangame.h"
#include "object/cgameobjectarray.h"
#include "screens/vanscreenworld.h"
#include "video/QuVideo.h"
#include "video/draw.h"

namespace {

uint32_t Now() {
    const CVanGame* game = Game();
    return game != nullptr ? game->m_worldTimer.m_gameTime : 0;
}

// A value 0..n - 1.
int32_t Draw(int32_t n) { return ((CGameArea::Random() & 0x7FFF) * n) >> 15; }

// The part of the area the view shows, in area pixels.
CRect ViewOf(const CGameArea* area) {
    int32_t x = 0;
    int32_t y = 0;
    area->m_cVantorix.GetViewPosition(x, y);
    const CRect& port = area->m_cVantorix.m_rectViewPort;
    return CRect(x, y, x + port.Width(), y + port.Height());
}

// Whether two rectangles share a pixel; an empty one meets nothing.
bool Meets(const CRect& a, const CRect& b) {
    // Right and bottom edges lie outside a rectangle, so two that merely touch do not meet: 0 to
    // 10 and 10 to 20 fail because 10 < 10 is false.
    return a.left < a.right && a.top < a.bottom && a.left < b.right && b.left < a.right && a.top < b.bottom &&
           b.top < a.bottom;
}

// The world screen is paused outside a conversation and the player wants a grey picture then.
bool GreyForPause() {
    const CVanGame* game = Game();
    const CScreenWorld* world = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pEngineWorld : nullptr;
    return game != nullptr && world != nullptr && world->m_bPaused != 0 && world->GetCurrentDialog() == nullptr &&
           game->m_options.m_bGreyscaleOnPause != 0;
}

// Effect draw flags of an animation.
constexpr uint32_t DRAW_BLENDED = 0x8;
constexpr uint32_t DRAW_OPAQUE_SURFACE = 0x1;
constexpr uint32_t DRAW_TRANSLUCENT = 0x2;
constexpr uint32_t DRAW_TINTED = 0x30000;
constexpr size_t PALETTE_SIZE = 256;

} // namespace

CGameStatic::CGameStatic(CGameArea* area, const CAreaFileStaticObject* record)
    : m_header(*record), m_bShown(0), m_sizeX(record->m_width), m_sizeY(record->m_heightPixels), m_pMovie(nullptr),
      m_pTexture(nullptr), m_bCustomPalette(0) {
    m_objectType = TYPE_STATIC;
    // The codec turns the stored position into the one used in the area, and the converted y is
    // kept in the record. Marshal must therefore convert it back.
    const CPoint position = CAreaFileCodec::StaticPosition(*record);
    m_header.m_posY = static_cast<uint16_t>(position.y);
    m_header.m_playChance = CAreaFileCodec::ReadPlayChance(record->m_playChance);
    // A full table ends the constructor before the area learns of the object or any picture is
    // bound.
    if (CGameObjectArray::Add(&m_id, this, 0) != CGameObjectArray::SUCCESS) return;
    AddToArea(area, position, m_header.m_height, CAreaFileCodec::StaticListType(m_header.m_flags));
    // The roll uses m_id, so it must come after the object has entered the table. If it fails, the
    // static starts hidden; AIUpdate rolls again for animations but not for movies.
    if (RollAppearance(Now())) m_bShown = 1;

    if ((m_header.m_flags & FLAG_MOVIE) != 0) {
        BindMovie();
    } else if ((m_header.m_flags & FLAG_TEXTURE_PAGE) != 0) {
        m_pTexture = dynamic_cast<CResPVR*>(dimmGetResObject(CResRef(m_header.m_animation), PAGE_TYPE, false));
        // A page that does not load is dropped at once, so the later tests for null are enough to
        // skip it.
        if (m_pTexture != nullptr && m_pTexture->Demand() == nullptr) m_pTexture = nullptr;
    } else {
        BindAnimation();
    }
    m_typeAI.m_name = CAreaFileCodec::ReadName(m_header.m_scriptName);
    if (area != nullptr) area->AddNamedObject(m_typeAI.m_name, m_id);
}

CGameStatic::~CGameStatic() = default;

void CGameStatic::BindMovie() {
    m_pMovie = dynamic_cast<CResWebm*>(dimmGetResObject(CResRef(m_header.m_animation), MOVIE_TYPE, false));
    if (m_pMovie == nullptr) return;
    if ((m_header.m_flags & FLAG_MOVIE_EVERY_TICK) != 0) m_AISpeed = AI_SPEED_HASTED;
    // The pointer is cleared when loading fails, because AIUpdate and Render take a non-null movie
    // as one that can play.
    if (m_pMovie->Demand() == nullptr) {
        m_pMovie = nullptr;
        return;
    }
    m_pMovie->SetLooping(true);
    m_pMovie->Update();
    // The tint flag wins over the blend flag when both are set.
    m_pMovie->SetTransparent((m_header.m_flags & FLAG_TINTED) != 0    ? 1
                             : (m_header.m_flags & FLAG_BLENDED) != 0 ? 2
                                                                      : 0);
    // The scale factors belong to the movie player, which draws at the picture size.
}

void CGameStatic::BindAnimation() {
    const CResRef name(m_header.m_animation);
    m_vidCell.SetResRef(name);
    m_vidCell.SequenceSet(m_header.m_sequence);
    if ((m_header.m_flags & FLAG_CUSTOM_PALETTE) != 0) SetPalette(CResRef(m_header.m_palette));
    int32_t frame = 0;
    // A random first frame keeps equal animations from moving in step. It is drawn from 0 to range
    // - 1: a range of 10 and a draw of 16384 give frame 5. Without a range in the record the
    // sequence's length serves, cut to 8 bits, so a length of 300 counts as 44. A range of 0 gives
    // frame 0.
    if ((m_header.m_flags & FLAG_START_AT_ZERO) == 0) {
        const int32_t range = m_header.m_startFrameRange != 0
                                  ? m_header.m_startFrameRange
                                  : static_cast<uint8_t>(m_vidCell.GetSequenceLength(m_header.m_sequence));
        frame = Draw(range);
    }
    m_vidCell.FrameSet(static_cast<uint16_t>(frame));
    if ((m_header.m_flags & FLAG_ALL_SEQUENCES) == 0) return;
    const int sequences = m_vidCell.GetNumberSequences();
    // The further sequences get cells of their own, starting at 1, while the main cell keeps the
    // record's sequence. They begin on the same frame as the main cell because AIUpdate steps and
    // restarts them together.
    for (int sequence = 1; sequence < sequences; ++sequence) {
        auto cell = std::make_unique<CVidCell>(name);
        cell->SequenceSet(static_cast<uint16_t>(sequence));
        cell->FrameSet(static_cast<uint16_t>(frame));
        m_extraCells.push_back(std::move(cell));
    }
}

void CGameStatic::RemoveFromArea() {
    CGameObject::RemoveFromArea();
    // After this line the object may be gone, so no member may be used.
    if (CGameObjectArray::Delete(m_id) == CGameObjectArray::SUCCESS) delete this;
}

bool CGameStatic::CanSaveGame(uint32_t& reason, int, int) {
    reason = static_cast<uint32_t>(-1);
    return true;
}

CAreaFileStaticObject CGameStatic::Marshal() const {
    CAreaFileStaticObject record = m_header;
    // Undoes the constructor's change of y on a copy. Writing the kept y as it stands would shift
    // the static each time the area is saved and read.
    record.m_posY = CAreaFileCodec::StaticWrittenY(m_header.m_posY, m_header.m_height);
    return record;
}

bool CGameStatic::IsScheduled(uint32_t now) const {
    const uint32_t hour = CAreaFileCodec::ScheduleHour(now);
    // Hour 1 is bit 0 and hour 0 wraps round to bit 23.
    return (m_header.m_schedule >> ((hour + 23) % 24) & 1) != 0;
}

// Asked by DoAIUpdate as well as Render, so a static hidden this way also stops advancing and goes
// on from the same frame later.
bool CGameStatic::IsHiddenByPerformance() const {
    const CVanGame* game = Game();
    return game != nullptr && game->m_options.m_bVeryLowPerformance != 0 && (m_header.m_flags & FLAG_ALWAYS_SHOWN) == 0;
}

bool CGameStatic::RollAppearance(uint32_t now) const {
    const uint32_t period = TICKS_PER_SECOND * m_header.m_skipCycles;
    // With skip cycles set, a roll is possible only on the static's own ticks, which its id
    // shifts: 4 cycles make a period of 60, and id 7 rolls at 7, 67, 127. A period of 0 allows a
    // roll at each call and must be tested first, as it would divide by zero.
    if (period != 0 && now % period != static_cast<uint32_t>(m_id) % period) return false;
    // The roll is 0 to 99, so a chance of 100 always succeeds and a chance of 0 never does.
    const int32_t roll = ((CGameArea::Random() & 0x7FFF) * 25) >> 13;
    return roll < m_header.m_playChance;
}

bool CGameStatic::DoAIUpdate(uint8_t active, int counter) {
    if (IsHiddenByPerformance()) return false;
    if (!CGameObject::DoAIUpdate(active, counter)) return false;
    if ((m_header.m_flags & FLAG_ENABLED) == 0) return false;
    return IsScheduled(Now());
}

std::vector<CVidCell*> CGameStatic::Cells() {
    // The main cell comes first and is therefore also drawn first. The pointers are borrowed: they
    // hold only while m_extraCells is left unchanged.
    std::vector<CVidCell*> cells{&m_vidCell};
    for (const std::unique_ptr<CVidCell>& cell : m_extraCells)
        cells.push_back(cell.get());
    return cells;
}

void CGameStatic::AIUpdate() {
    const CVanGame* game = Game();
    if (game != nullptr && game->m_nTimeStop > 0) return;
    // A frozen static keeps the frame it was given at the start, and a texture page has nothing to
    // advance.
    if ((m_header.m_flags & FLAG_FROZEN) != 0 || m_pTexture != nullptr) return;
    if ((m_header.m_flags & FLAG_MOVIE) != 0) {
        if (m_pMovie == nullptr || m_bShown == 0 || m_pArea == nullptr) return;
        const CRect picture(m_pos.x, m_pos.y, m_pos.x + m_sizeX, m_pos.y + m_sizeY);
        // A movie moves on only while its picture meets the view, so it pauses off screen and
        // continues from there.
        if (Meets(picture, ViewOf(m_pArea))) m_pMovie->Update();
        return;
    }
    if (m_vidCell.GetRes() == nullptr) return;
    // The main cell alone decides when the run is over; the extra cells follow it whatever their
    // own length.
    if (m_bShown != 0 && !m_vidCell.IsEndOfSequence()) {
        for (CVidCell* cell : Cells())
            cell->FrameAdvance();
        return;
    }
    // At the end of the sequence the last frame stays up until a roll succeeds, because m_bShown
    // is not cleared. A static that was hidden so far first appears here. Both start at frame 0
    // and not at the random first frame.
    if (!RollAppearance(Now())) return;
    m_bShown = 1;
    for (CVidCell* cell : Cells())
        cell->FrameSet(0);
}

void CGameStatic::SetPalette(const CResRef& palette) {
    if (palette.IsValid()) {
        m_header.m_flags |= FLAG_CUSTOM_PALETTE;
        m_customPalette.SetResRef(palette);
        // Cleared before loading, so that a palette which cannot be read leaves the animation in
        // its own colours.
        m_bCustomPalette = 0;
        m_customColours.assign(PALETTE_SIZE, tagRGBQUAD{});
        CResBitmap* bitmap = m_customPalette.GetRes();
        if (bitmap != nullptr && bitmap->Demand() != nullptr && bitmap->GetColorTable() != nullptr) {
            // A bitmap may hold fewer than 256 colours, and a negative count is held to 0. With 16
            // colours the first 16 entries are copied and the other 240 stay zero.
            const size_t count = std::min(PALETTE_SIZE, static_cast<size_t>(std::max(bitmap->GetColorCount(), 0)));
            std::copy_n(bitmap->GetColorTable(), count, m_customColours.begin());
            m_bCustomPalette = 1;
        }
        // The name goes into the record even when the bitmap did not load, so the choice is saved
        // with the area.
        palette.GetResRef(m_header.m_palette);
    } else {
        m_header.m_flags &= ~FLAG_CUSTOM_PALETTE;
        m_bCustomPalette = 0;
    }
}

uint32_t CGameStatic::AnimationDrawFlags(bool tinted) const {
    uint32_t flags = CVantorix::FX_NEAREST;
    if ((m_header.m_flags & FLAG_MIRRORED) != 0) flags |= CVantorix::MIRROR_FX;
    if ((m_header.m_flags & FLAG_BLENDED) != 0) flags |= DRAW_BLENDED;
    // Blending and translucency mix with what is already on screen, so they need the background
    // copied in first; any other animation is drawn as an opaque surface.
    flags |= (m_header.m_flags & FLAG_BLENDED) != 0 || m_header.m_translucency != 0 ? CVantorix::FXPREP_COPYFROMBACK
                                                                                    : DRAW_OPAQUE_SURFACE;
    if (m_header.m_translucency != 0) flags |= DRAW_TRANSLUCENT;
    if (tinted) flags |= DRAW_TINTED;
    return flags;
}

void CGameStatic::Render(CGameArea* area, CVidMode*) {
    if (area == nullptr || IsHiddenByPerformance()) return;
    // The schedule is tested here as well, because drawing does not pass through DoAIUpdate.
    // Without this test a static would stay on screen, standing still, after its hours end.
    if ((m_header.m_flags & FLAG_ENABLED) == 0 || m_bShown == 0 || !IsScheduled(Now())) return;
    const CRect view = ViewOf(area);
    if ((m_header.m_flags & FLAG_MOVIE) != 0) {
        if (m_pMovie != nullptr) RenderMovie(area, view);
    } else if ((m_header.m_flags & FLAG_TEXTURE_PAGE) != 0) {
        if (m_pTexture != nullptr) RenderPage(area, view);
    } else if (m_vidCell.GetRes() != nullptr) {
        RenderAnimation(area);
    }
}

void CGameStatic::RenderMovie(CGameArea* area, const CRect& view) {
    // An empty picture size meets nothing, so a movie of size 0 is never scaled or drawn.
    const CRect picture(m_pos.x, m_pos.y, m_pos.x + m_sizeX, m_pos.y + m_sizeY);
    if (!Meets(picture, view)) return;
    const CVanGame* game = Game();
    // The grey setting stays with the movie, so it is set again at each draw and returns to colour
    // once neither time stop nor the pause asks for it.
    m_pMovie->SetGreyscale((game != nullptr && game->m_bTimeStopGreyscale != 0) || GreyForPause());
    const CPoint at = area->m_cVantorix.ToViewport(m_pos);
    m_pMovie->SetRenderRect(CRect(at.x, at.y, at.x + m_sizeX, at.y + m_sizeY));
    m_pMovie->Render();
}

void CGameStatic::RenderPage(CGameArea* area, const CRect& view) {
    const CRect picture(m_pos.x, m_pos.y, m_pos.x + m_sizeX, m_pos.y + m_sizeY);
    if (!Meets(picture, view)) return;
    // Only the visible part is drawn. Its distance from the picture's corner becomes the texture
    // coordinate, one texel to a pixel: a picture at x 100 in a view starting at 130 is read from
    // u = 30.
    const CRect clipped(std::max(picture.left, view.left), std::max(picture.top, view.top),
                        std::min(picture.right, view.right), std::min(picture.bottom, view.bottom));
    if (m_pTexture->Demand() == nullptr || m_pTexture->m_nTexture == 0) return;
    DrawPushState();
    DrawEnable(GL_TEXTURE_2D);
    DrawBindTexture(m_pTexture->m_nTexture);
    DrawEnable(GL_BLEND);
    DrawBlendFunc(BLEND_SRC_ALPHA, BLEND_ONE_MINUS_SRC_ALPHA);
    // The call hands back the former colour, which is restored after drawing. White leaves the
    // page's own colours unchanged.
    const uint32_t colour = DrawColor(0xFFFFFFFFu);
    const CPoint at = area->m_cVantorix.ToViewport(CPoint(clipped.left, clipped.top));
    const int32_t u = clipped.left - picture.left;
    const int32_t v = clipped.top - picture.top;
    const int32_t w = clipped.Width();
    const int32_t h = clipped.Height();
    // Corners of two triangles that share the diagonal: top left, bottom left, top right, then top
    // right, bottom left, bottom right.
    static constexpr bool RIGHT[6] = {false, false, true, true, false, true};
    static constexpr bool BOTTOM[6] = {false, true, false, false, true, true};
    DrawBegin(DRAW_TRIANGLES);
    for (int i = 0; i < 6; ++i) {
        DrawTexCoord(static_cast<short>(u + (RIGHT[i] ? w : 0)), static_cast<short>(v + (BOTTOM[i] ? h : 0)));
        DrawVertex(static_cast<short>(at.x + (RIGHT[i] ? w : 0)), static_cast<short>(at.y + (BOTTOM[i] ? h : 0)));
    }
    DrawEnd();
    DrawColor(colour);
    DrawPopState();
}

void CGameStatic::RenderAnimation(CGameArea* area) {
    const CPoint at(m_pos.x, m_pos.y - m_header.m_height);
    // Only the tile under the lifted anchor point is asked, so the whole animation appears or
    // stays away with that one tile, however far its frame reaches.
    if ((area->m_visibility.GetTile(at.x, at.y) & CVisibilityMap::EXPLORED_FLAG) == 0) return;
    const CVanGame* game = Game();
    if (game != nullptr && game->m_options.m_bDisableStaticsDuringCombat != 0 && area->m_battleSongCounter >= 1 &&
        (m_header.m_flags & FLAG_ALWAYS_SHOWN) == 0)
        return;
    CVantorix& view = area->m_cVantorix;
    const CRect viewRect = ViewOf(area);
    const bool tinted = (m_header.m_flags & FLAG_TINTED) != 0;
    // The light is taken once, at the anchor, so all cells of the static get the same tint.
    const uint32_t light = tinted ? area->GetTintColor(at, m_listType) : CGameArea::TINT_NONE;
    const uint32_t flags = AnimationDrawFlags(tinted);
    // Time stop greys movies, not animations: only the pause does.
    const uint32_t tone = CVantorix::FX_NO_GREYSCALE | (GreyForPause() ? CVantorix::FX_GREYSCALE : 0);
    for (CVidCell* cell : Cells()) {
        CPoint centre;
        CSize size;
        if (!cell->GetCurrentCenterPoint(centre) || !cell->GetCurrentFrameSize(size)) continue;
        // Mirroring swaps the sides of the centre point. At x 100 with centre 30 and width 80 the
        // frame covers 70 to 150, and mirrored 50 to 130.
        const int32_t left = (m_header.m_flags & FLAG_MIRRORED) != 0 ? at.x + centre.x - size.cx : at.x - centre.x;
        const CRect frame(left, at.y - centre.y, left + size.cx, at.y - centre.y + size.cy);
        if (!Meets(frame, viewRect)) continue;
        if (tinted) cell->SetTintColor(light);
        if (m_bCustomPalette != 0)
            cell->SetPalette(m_customColours.data(), static_cast<int>(PALETTE_SIZE), CVidPalette::TYPE_RESOURCE);
        else
            cell->SetPalette(nullptr, 0, 0);
        CRect rect(0, 0, size.cx, size.cy);
        view.FXPrep(rect, flags, at, centre);
        if (!view.FXLock(rect, flags)) {
            // The tint is taken off the cell on this way out too, as at the end of a normal pass.
            if (tinted) cell->SetTintColor(CGameArea::TINT_NONE);
            break;
        }
        view.FXRender(cell, centre.x, centre.y, flags | tone, m_header.m_translucency);
        // The clipping polygons must come after the frame is rendered and before the surface is
        // unlocked, since they cut into the picture that is then copied to the screen.
        if ((m_header.m_flags & FLAG_NOT_CLIPPED) == 0)
            view.FXRenderClippingPolys(at.x, at.y, 0, centre, frame, 0, flags);
        view.FXUnlock(flags, nullptr, CPoint(0, 0));
        view.FXBltFrom(rect, at.x, at.y, centre.x, centre.y, flags);
        if (tinted) cell->SetTintColor(CGameArea::TINT_NONE);
    }
}
