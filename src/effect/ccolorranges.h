// How effects have recoloured a creature, held in its statistics: CColorRanges (which colour range
// of which animation layer shows which palette colour) and CColorEffects (tints, glows and pulses
// laid over a range). The colour effects append an entry as they change the animation, so the
// lists describe the creature's recolouring; the statistics empty them on every rebuild and copy
// them with themselves. Entries are values kept in order; ClearAll keeps the storage grown.
// Main thread only.
#pragma once

#include <cstdint>
#include <vector>

// A range selector: the colour range 0..6 in the low four bits, the animation layer (body 0x00,
// weapon 0x10, shield 0x20, helmet 0x30) in the high four.
struct CColorRange {
    uint8_t m_range = 0;
    uint8_t m_color = 0;
};

struct CColorEffect {
    static constexpr uint8_t NOEFFECT = 255;
    uint8_t m_effectType = NOEFFECT;
    uint8_t m_range = 0;
    uint32_t m_color = 0; // three channels in bits 0..23
    uint8_t m_period = 1; // of a pulse
};

class CColorRanges {
  public:
    void AddTail(const CColorRange& entry) { m_entries.push_back(entry); }
    void ClearAll() { m_entries.clear(); }
    bool IsEmpty() const { return m_entries.empty(); }
    int GetCount() const { return static_cast<int>(m_entries.size()); }
    std::vector<CColorRange> m_entries;
};

class CColorEffects {
  public:
    void AddTail(const CColorEffect& entry) { m_entries.push_back(entry); }
    void ClearAll() { m_entries.clear(); }
    bool IsEmpty() const { return m_entries.empty(); }
    int GetCount() const { return static_cast<int>(m_entries.size()); }
    std::vector<CColorEffect> m_entries;
};
