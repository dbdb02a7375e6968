// How effects have recoloured a creature, held in its statistics: CColorRanges (which colour range
// of which animation layer shows which palette colour) and CColorEffects (tints, glows and pulses
// laid over a range). The colour effects append an entry as they change the animation, so the
// lists describe the creature's recolouring; the statistics empty them on every rebuild and copy
// them with themselves. Entries are values kept in order; ClearAll keeps the storage grown.
//
// Both lists travel to the other machines in a byte form (Marshal, Unmarshal) inside the colour
// update message, whose receiver replays them on its copy of the creature (Apply). They are never
// written to saved games. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

class CGameSprite;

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

// Byte form: per entry, u8 range selector, u8 colour (2 bytes each).
class CColorRanges {
  public:
    static constexpr unsigned int ENTRY_SIZE = 2;
    // The seven body ranges, which Apply first sets back to the creature's own colours.
    static constexpr int BODY_RANGES = 7;

    void AddTail(const CColorRange& entry) { m_entries.push_back(entry); }
    void ClearAll() { m_entries.clear(); }
    bool IsEmpty() const { return m_entries.empty(); }
    int GetCount() const { return static_cast<int>(m_entries.size()); }

    // A new array (the caller deletes it with delete[]) holding the byte form, in *out; its
    // length. An empty list gives 0 and a null *out.
    unsigned int Marshal(unsigned char** out) const;
    // Appends length / 2 entries read from data (an odd last byte is ignored); the entries
    // already held stay in front. Null data or length 0 appends nothing.
    void Unmarshal(const unsigned char* data, unsigned int length);
    // Sets the seven body ranges of the creature's animation back to its own colours (its base
    // statistics' colour bytes), then every entry in order, so a later entry for a selector wins.
    // Nothing without a creature or an animation.
    void Apply(CGameSprite* creature) const;

    std::vector<CColorRange> m_entries;
};

// Byte form: per entry, u8 effect type, u8 range selector, 2 zero bytes, u32 colour, u8 period,
// 3 zero bytes (12 bytes each).
class CColorEffects {
  public:
    static constexpr unsigned int ENTRY_SIZE = 12;

    void AddTail(const CColorEffect& entry) { m_entries.push_back(entry); }
    void ClearAll() { m_entries.clear(); }
    bool IsEmpty() const { return m_entries.empty(); }
    int GetCount() const { return static_cast<int>(m_entries.size()); }

    // As CColorRanges::Marshal.
    unsigned int Marshal(unsigned char** out) const;
    // Appends length / 12 entries (a shorter remainder is ignored); the reserved bytes are not
    // read into anything.
    void Unmarshal(const unsigned char* data, unsigned int length);
    // Clears every colour effect of the creature's animation, then lays each entry in order.
    // Nothing without a creature or an animation.
    void Apply(CGameSprite* creature) const;

    std::vector<CColorEffect> m_entries;
};
