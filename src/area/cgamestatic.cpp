#include "area/cgamestatic.h"

#include <cstdlib>

#include "app/ckorvanquorin.h"
#include "area/careafilecodec.h"
#include "area/cgamearea.h"
#include "core/QuDimm.h"
#include "core/QuResTile.h"
#include "core/QuResWebm.h"
#include "game/vangame.h"
#include "object/cgameobjectarray.h"

namespace {

uint32_t Now() {
    const CVanGame* game = Game();
    return game != nullptr ? game->m_worldTimer.m_gameTime : 0;
}

// A value 0..n - 1.
int32_t Draw(int32_t n) { return ((CGameArea::Random() & 0x7FFF) * n) >> 15; }

} // namespace

CGameStatic::CGameStatic(CGameArea* area, const CAreaFileStaticObject* record)
    : m_header(*record), m_bShown(0), m_sizeX(record->m_width), m_sizeY(record->m_heightPixels), m_pMovie(nullptr),
      m_pTexture(nullptr), m_bCustomPalette(0) {
    m_objectType = TYPE_STATIC;
    const CPoint position = CAreaFileCodec::StaticPosition(*record);
    m_header.m_posY = static_cast<uint16_t>(position.y);
    m_header.m_playChance = CAreaFileCodec::ReadPlayChance(record->m_playChance);
    if (CGameObjectArray::Add(&m_id, this, 0) != CGameObjectArray::SUCCESS) return;
    AddToArea(area, position, m_header.m_height, CAreaFileCodec::StaticListType(m_header.m_flags));
    if (RollAppearance(Now())) m_bShown = 1;

    if ((m_header.m_flags & FLAG_MOVIE) != 0) {
        BindMovie();
    } else if ((m_header.m_flags & FLAG_TEXTURE_PAGE) != 0) {
        m_pTexture = dynamic_cast<CResPVR*>(dimmGetResObject(CResRef(m_header.m_animation), PAGE_TYPE, false));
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
    if (m_pMovie->Demand() == nullptr) {
        m_pMovie = nullptr;
        return;
    }
    m_pMovie->SetLooping(true);
    m_pMovie->Update();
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
    if ((m_header.m_flags & FLAG_START_AT_ZERO) == 0) {
        const int32_t range = m_header.m_startFrameRange != 0
                                  ? m_header.m_startFrameRange
                                  : static_cast<uint8_t>(m_vidCell.GetSequenceLength(m_header.m_sequence));
        frame = Draw(range);
    }
    m_vidCell.FrameSet(static_cast<uint16_t>(frame));
    if ((m_header.m_flags & FLAG_ALL_SEQUENCES) == 0) return;
    const int sequences = m_vidCell.GetNumberSequences();
    for (int sequence = 1; sequence < sequences; ++sequence) {
        auto cell = std::make_unique<CVidCell>(name);
        cell->SequenceSet(static_cast<uint16_t>(sequence));
        cell->FrameSet(static_cast<uint16_t>(frame));
        m_extraCells.push_back(std::move(cell));
    }
}

void CGameStatic::RemoveFromArea() {
    CGameObject::RemoveFromArea();
    if (CGameObjectArray::Delete(m_id) == CGameObjectArray::SUCCESS) delete this;
}

bool CGameStatic::CanSaveGame(uint32_t& reason, int, int) {
    reason = static_cast<uint32_t>(-1);
    return true;
}

CAreaFileStaticObject CGameStatic::Marshal() const {
    CAreaFileStaticObject record = m_header;
    record.m_posY = CAreaFileCodec::StaticWrittenY(m_header.m_posY, m_header.m_height);
    return record;
}

bool CGameStatic::IsScheduled(uint32_t now) const {
    const uint32_t hour = CAreaFileCodec::ScheduleHour(now);
    return (m_header.m_schedule >> ((hour + 23) % 24) & 1) != 0;
}

bool CGameStatic::IsHiddenByPerformance() const {
    const CVanGame* game = Game();
    return game != nullptr && game->m_options.m_bVeryLowPerformance != 0 && (m_header.m_flags & FLAG_ALWAYS_SHOWN) == 0;
}

bool CGameStatic::RollAppearance(uint32_t now) const {
    const uint32_t period = TICKS_PER_SECOND * m_header.m_skipCycles;
    if (period != 0 && now % period != static_cast<uint32_t>(m_id) % period) return false;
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
    std::vector<CVidCell*> cells{&m_vidCell};
    for (const std::unique_ptr<CVidCell>& cell : m_extraCells)
        cells.push_back(cell.get());
    return cells;
}

void CGameStatic::AIUpdate() {
    const CVanGame* game = Game();
    if (game != nullptr && game->m_nTimeStop > 0) return;
    if ((m_header.m_flags & FLAG_FROZEN) != 0 || m_pTexture != nullptr) return;
    if ((m_header.m_flags & FLAG_MOVIE) != 0) {
        if (m_pMovie == nullptr || m_bShown == 0 || m_pArea == nullptr) return;
        int32_t x = 0;
        int32_t y = 0;
        m_pArea->m_cVantorix.GetViewPosition(x, y);
        const CRect& view = m_pArea->m_cVantorix.m_rectViewPort;
        const CRect viewport(x, y, x + view.Width(), y + view.Height());
        const CRect picture(m_pos.x, m_pos.y, m_pos.x + m_sizeX, m_pos.y + m_sizeY);
        if (picture.left < viewport.right && viewport.left < picture.right && picture.top < viewport.bottom &&
            viewport.top < picture.bottom)
            m_pMovie->Update();
        return;
    }
    if (m_vidCell.GetRes() == nullptr) return;
    if (m_bShown != 0 && !m_vidCell.IsEndOfSequence()) {
        for (CVidCell* cell : Cells())
            cell->FrameAdvance();
        return;
    }
    if (!RollAppearance(Now())) return;
    m_bShown = 1;
    for (CVidCell* cell : Cells())
        cell->FrameSet(0);
}

void CGameStatic::SetPalette(const CResRef& palette) {
    if (palette.IsValid()) {
        m_header.m_flags |= FLAG_CUSTOM_PALETTE;
        m_customPalette.SetResRef(palette);
        m_bCustomPalette = m_customPalette.GetRes() != nullptr ? 1 : 0;
        palette.GetResRef(m_header.m_palette);
    } else {
        m_header.m_flags &= ~FLAG_CUSTOM_PALETTE;
        m_bCustomPalette = 0;
    }
}
