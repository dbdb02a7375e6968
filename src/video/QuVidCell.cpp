// The frame-animation player's position, geometry, palette and colour affects. Its render
// paths are in QuVidImage3d.cpp.
#include "video/QuVidCell.h"

int32_t CVidCell::TRANSLUCENT_SHADOWS_ON = 1;

namespace {

// Frees one affect value and forgets it.
void FreeAffect(uint32_t*& value) {
    // Deleting null does nothing, so callers need not test first. Clearing the pointer is what
    // lets a second delete, such as the destructor's, pass over the value and SetAffect allocate a
    // new one.
    delete value;
    value = nullptr;
}

// Sets one affect value, allocating its holder on first use.
void SetAffect(uint32_t*& value, uint8_t& period, uint32_t colour, uint8_t newPeriod) {
    // An existing holder is reused, so changing a colour affect repeatedly allocates once; only
    // FreeAffect brings the pointer back to null.
    if (value == nullptr) value = new uint32_t(0);
    *value = colour;
    period = newPeriod;
}

} // namespace

CVidCell::CVidCell() = default;

CVidCell::CVidCell(const CResRef& name) { SetResRef(name); }

// Only the affect holders belong to this object; the bound resource is left alone.
CVidCell::~CVidCell() { DeleteAffectsAllRanges(); }

// ---------------------------------------------------------------------------------------
// Position in the animation

int CVidCell::FrameAdvance() {
    ++m_currentFrame;
    return 1;
}

int CVidCell::FrameSet(uint16_t frame) {
    // The index is kept signed: 65535 is stored as -1, which Normalise turns into the last frame
    // of a looping sequence and into frame 0 otherwise.
    m_currentFrame = static_cast<int16_t>(frame);
    return 1;
}

int CVidCell::SequenceSet(uint16_t sequence) {
    m_currentSequence = sequence;
    return 1;
}

CResCell* CVidCell::DemandedRes() {
    // The counts and frames are read only after a successful Demand, so the queries below go
    // through here instead of using m_pRes directly.
    if (m_pRes == nullptr || m_pRes->Demand() == nullptr) return nullptr;
    return m_pRes;
}

int CVidCell::GetNumberSequences() {
    CResCell* res = DemandedRes();
    return res != nullptr ? res->GetCycleCount() : 0;
}

int CVidCell::GetSequenceLength(uint16_t sequence) {
    CResCell* res = DemandedRes();
    if (res == nullptr || sequence >= res->GetCycleCount()) return 0;
    return res->GetCycleLength(sequence);
}

bool CVidCell::IsEndOfSequence() {
    CResCell* res = DemandedRes();
    if (res == nullptr || m_currentSequence >= res->GetCycleCount()) return false;
    const int count = res->GetCycleLength(m_currentSequence);
    // The test is for equality: with 10 frames it holds at frame 9 but not at frame 10, which
    // FrameAdvance can reach before GetFrame wraps it.
    return count == 0 || count == m_currentFrame + 1;
}

bool CVidCell::IsEndOfTwitchSequence() {
    CResCell* res = DemandedRes();
    if (res == nullptr || m_currentSequence >= res->GetCycleCount()) return false;
    const int16_t count = static_cast<int16_t>(res->GetCycleLength(m_currentSequence));
    return count == 0 || m_currentFrame < count;
}

bool CVidCell::Normalise(uint16_t& sequence, int16_t& frame, frameTableEntry_st*& entry) {
    // Cleared first, so a caller that gets false never holds an entry from an earlier lookup.
    entry = nullptr;
    CResCell* res = DemandedRes();
    if (res == nullptr) return false;
    if (sequence >= res->GetCycleCount()) sequence = 0;
    // The count as the file's signed 16 bits: a count of 32768 or more keeps frame 0.
    const int n = static_cast<int16_t>(res->GetCycleLength(sequence));
    int f = frame;
    if (f >= n) {
        if (!m_looping) {
            // A sequence without frames gives n - 1 = -1, hence the floor at 0.
            f = n - 1 < 0 ? 0 : n - 1;
        } else {
            f = n > 0 ? f % n : 0;
        }
    }
    if (f < 0) {
        if (m_looping && n > 0) {
            // The remainder keeps the sign of f. With n = 4, frame -1 gives 4 - 1 = 3 and frame -6
            // gives 4 - 2 = 2, while frame -4 gives 4 + 0 = 4, one past the end, which the next
            // line turns into 0.
            f = n + f % n;
            if (f == n) f = 0;
        } else {
            f = 0;
        }
    }
    frame = static_cast<int16_t>(f);
    // The entry may still be null here although the result is true, so callers test both.
    entry = res->GetFrame(sequence, static_cast<uint16_t>(frame));
    return true;
}

bool CVidCell::GetFrame() {
    // Works on copies, so the position stays as it was when the resource cannot be read. On
    // success the normalised values are written back, which keeps a running FrameAdvance within
    // the sequence.
    uint16_t sequence = m_currentSequence;
    int16_t frame = m_currentFrame;
    frameTableEntry_st* entry = nullptr;
    if (!Normalise(sequence, frame, entry)) return false;
    m_currentSequence = sequence;
    m_currentFrame = frame;
    m_pFrameEntry = entry;
    return entry != nullptr;
}

// ---------------------------------------------------------------------------------------
// Frame geometry

bool CVidCell::GetCurrentCenterPoint(CPoint& out) {
    if (m_pRes == nullptr) {
        out = CPoint(0, 0);
        return false;
    }
    // Copies again, but these are not written back: asking for the geometry must not move the
    // animation.
    uint16_t sequence = m_currentSequence;
    int16_t frame = m_currentFrame;
    frameTableEntry_st* entry = nullptr;
    if (!Normalise(sequence, frame, entry) || entry == nullptr) return false;
    out = CPoint(entry->nCenterX, entry->nCenterY);
    return true;
}

bool CVidCell::GetCurrentFrameSize(CSize& out) {
    if (m_pRes == nullptr) {
        out = CSize(0, 0);
        return false;
    }
    uint16_t sequence = m_currentSequence;
    int16_t frame = m_currentFrame;
    frameTableEntry_st* entry = nullptr;
    if (!Normalise(sequence, frame, entry) || entry == nullptr) return false;
    out = CSize(entry->nWidth, entry->nHeight);
    return true;
}

frameTableEntry_st* CVidCell::LookUpFrame(int16_t sequence, int16_t frame) {
    CResCell* res = DemandedRes();
    if (res == nullptr) return nullptr;
    // Frame -1 takes precedence: (5, -1) means the current sequence and frame, not sequence 5.
    if (frame == -1) {
        sequence = static_cast<int16_t>(m_currentSequence);
        frame = m_currentFrame;
    } else if (sequence == -1) {
        sequence = static_cast<int16_t>(m_currentSequence);
    }
    // The current frame goes in as stored. After a FrameAdvance past the end this asks for a frame
    // beyond the sequence, where GetCurrentFrameSize would wrap or clamp it.
    return res->GetFrame(static_cast<uint16_t>(sequence), static_cast<uint16_t>(frame));
}

bool CVidCell::GetFrameCenterPoint(int16_t sequence, int16_t frame, CSize& out) {
    const frameTableEntry_st* entry = LookUpFrame(sequence, frame);
    if (entry == nullptr) return false;
    out = CSize(entry->nCenterX, entry->nCenterY);
    return true;
}

bool CVidCell::GetFrameSize(int16_t sequence, int16_t frame, CSize& out) {
    const frameTableEntry_st* entry = LookUpFrame(sequence, frame);
    if (entry == nullptr) return false;
    out = CSize(entry->nWidth, entry->nHeight);
    return true;
}

// ---------------------------------------------------------------------------------------
// Palette and colour affects

void CVidCell::SetPalette(tagRGBQUAD* entries, int count, uint16_t type) {
    if (entries != nullptr) {
        m_cPalette.SetPalette(entries, count, type);
        m_explicitPalette = 1;
    } else {
        m_cPalette.SetPalette(nullptr, 0, 0);
        // With the flag at 0, TakeResourcePalette puts the resource's palette back at the next
        // realisation.
        m_explicitPalette = 0;
    }
}

void CVidCell::SetPalette(const CVidPalette& palette) {
    m_cPalette.SetPalette(palette);
    m_explicitPalette = 1;
}

void CVidCell::TakeResourcePalette(CResCell* res) {
    // Runs before each RealizePalette, so the palette follows a newly bound resource as long as no
    // caller has set one.
    if (!m_explicitPalette) m_cPalette.SetPalette(res->GetPalette(), 256, CVidPalette::TYPE_RESOURCE);
}

void CVidCell::RealizePalette(uint32_t flags) {
    CResCell* res = DemandedRes();
    if (res == nullptr || res->IsVersion2()) return;
    TakeResourcePalette(res);
    // The result goes to a buffer shared between images, so it has to be used before another image
    // realises its palette.
    m_cPalette.Realize(rgbTempPal, flags, &m_sPaletteAffects, 255);
}

void CVidCell::AddRangeAffect(uint16_t kind, uint16_t range, uint32_t value, uint8_t period) {
    // The affect arrays are indexed by range without further checks, so this test keeps the writes
    // inside them.
    if (range >= CVidPalette::NUM_RANGES) return;
    CVIDIMG_PALETTEAFFECT& a = m_sPaletteAffects;
    switch (kind) {
    case 0:
        SetAffect(a.pRangeTints[range], a.nRangeTintPeriods[range], value, period);
        break;
    case 1:
    // Kinds 1 and 3 share one slot, so setting either replaces the other's value and period.
    case 3:
        SetAffect(a.pRangeAdds[range], a.nRangeAddPeriods[range], value, period);
        break;
    case 2:
        SetAffect(a.pRangeLights[range], a.nRangeLightPeriods[range], value, period);
        break;
    default:
        break;
    }
}

// Unlike DeleteRangeAffects, this also resets the period, but only for values that are set.
void CVidCell::DeleteResPaletteAffect() {
    CVIDIMG_PALETTEAFFECT& a = m_sPaletteAffects;
    if (a.pRangeTints[0] != nullptr) {
        FreeAffect(a.pRangeTints[0]);
        a.nRangeTintPeriods[0] = 0;
    }
    if (a.pRangeAdds[0] != nullptr) {
        FreeAffect(a.pRangeAdds[0]);
        a.nRangeAddPeriods[0] = 0;
    }
    if (a.pRangeLights[0] != nullptr) {
        FreeAffect(a.pRangeLights[0]);
        a.nRangeLightPeriods[0] = 0;
    }
}

void CVidCell::DeleteRangeAffects(uint16_t range) {
    if (range >= CVidPalette::NUM_RANGES) return;
    FreeAffect(m_sPaletteAffects.pRangeTints[range]);
    FreeAffect(m_sPaletteAffects.pRangeAdds[range]);
    FreeAffect(m_sPaletteAffects.pRangeLights[range]);
}

void CVidCell::DeleteAffectsAllRanges() {
    for (uint16_t range = 0; range < CVidPalette::NUM_RANGES; ++range)
        DeleteRangeAffects(range);
}

void CVidCell::SuppressTint(int16_t range) {
    // One bit per range: range 3 sets 0x08, and UnsuppressTint(3) masks with 0xF7 to clear just
    // that bit.
    if (range >= 0 && range < 8) m_sPaletteAffects.suppressTints |= static_cast<uint8_t>(1u << range);
}

void CVidCell::UnsuppressTint(int16_t range) {
    if (range >= 0 && range < 8) m_sPaletteAffects.suppressTints &= static_cast<uint8_t>(~(1u << range));
}
