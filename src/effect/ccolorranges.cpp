/*
 * A creature's recolouring is turned into bytes and back here, and replayed on an animation.
 * Marshal writes entries of fixed size in list order, Unmarshal reads the same layout and appends,
 * and Apply resets the animation before it lays the entries on it. A change of layout has to be
 * made in Marshal, Unmarshal and ENTRY_SIZE together, or the receiver would read the wrong fields.
 */
#include "effect/ccolorranges.h"

#include "animation/objanimation.h"
#include "core/ByteReader.h"
#include "creature/objcreature.h"

#include <cstring>

unsigned int CColorRanges::Marshal(unsigned char** out) const {
    *out = nullptr;
    if (m_entries.empty()) return 0;
    const auto length = static_cast<unsigned int>(m_entries.size() * ENTRY_SIZE);
    auto* bytes = new unsigned char[length];
    for (size_t i = 0; i < m_entries.size(); ++i) {
        bytes[i * ENTRY_SIZE] = m_entries[i].m_range;
        bytes[i * ENTRY_SIZE + 1] = m_entries[i].m_color;
    }
    *out = bytes;
    return length;
}

void CColorRanges::Unmarshal(const unsigned char* data, unsigned int length) {
    if (data == nullptr) return;
    CByteReader reader(data, length);
    // Whole entries only: 7 bytes give 7 / 2 = 3 entries.
    for (unsigned int i = 0; i < length / ENTRY_SIZE; ++i) {
        CColorRange entry;
        entry.m_range = reader.U8();
        entry.m_color = reader.U8();
        if (reader.Failed()) return;
        m_entries.push_back(entry);
    }
}

void CColorRanges::Apply(CGameSprite* creature) const {
    if (creature == nullptr || creature->m_animation == nullptr) return;
    CGameAnimationType* animation = creature->m_animation;
    // The reset comes first so that a body range whose entry has left the list shows its own
    // colour again.
    for (int range = 0; range < BODY_RANGES; ++range)
        animation->SetColorRange(range, creature->m_baseStats.m_colors[range]);
    for (const CColorRange& entry : m_entries)
        animation->SetColorRange(entry.m_range, entry.m_color);
}

unsigned int CColorEffects::Marshal(unsigned char** out) const {
    *out = nullptr;
    if (m_entries.empty()) return 0;
    const auto length = static_cast<unsigned int>(m_entries.size() * ENTRY_SIZE);
    auto* bytes = new unsigned char[length];
    // Bytes 2, 3 and 9 to 11 of an entry are not written below; without this they would carry
    // whatever the memory held.
    std::memset(bytes, 0, length);
    for (size_t i = 0; i < m_entries.size(); ++i) {
        unsigned char* entry = bytes + i * ENTRY_SIZE;
        entry[0] = m_entries[i].m_effectType;
        entry[1] = m_entries[i].m_range;
        // Lowest byte first, whatever the machine's byte order: 0x00AABBCC is stored as CC, BB,
        // AA, 00.
        for (int b = 0; b < 4; ++b)
            entry[4 + b] = static_cast<unsigned char>(m_entries[i].m_color >> (8 * b));
        entry[8] = m_entries[i].m_period;
    }
    *out = bytes;
    return length;
}

void CColorEffects::Unmarshal(const unsigned char* data, unsigned int length) {
    if (data == nullptr) return;
    CByteReader reader(data, length);
    for (unsigned int i = 0; i < length / ENTRY_SIZE; ++i) {
        CColorEffect entry;
        entry.m_effectType = reader.U8();
        entry.m_range = reader.U8();
        // The skips keep the reader in step with the entry size: 1 + 1 + 2 + 4 + 1 + 3 = 12.
        reader.Skip(2);
        entry.m_color = reader.U32();
        entry.m_period = reader.U8();
        reader.Skip(3);
        if (reader.Failed()) return;
        m_entries.push_back(entry);
    }
}

void CColorEffects::Apply(CGameSprite* creature) const {
    if (creature == nullptr || creature->m_animation == nullptr) return;
    CGameAnimationType* animation = creature->m_animation;
    // Effects laid by an earlier call would otherwise stay on the animation after their entries
    // are gone.
    animation->ClearColorEffectsAll();
    for (const CColorEffect& entry : m_entries)
        animation->SetColorEffect(entry.m_effectType, entry.m_range, entry.m_color, entry.m_period);
}
