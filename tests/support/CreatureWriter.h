// The creature-file writer of the test kit: a creature image ("CRE V1.0") from a header the test
// fills (the engine's own record layouts, src/creature/ccreaturefileheader.h) and its six
// sections: known spells, memorization records, memorized spells, the slot table, item records
// and effects in either stored form (264-byte records or 48-byte item-effect blocks). Sections
// follow the header in that order unless the test places one at an offset of its choosing; the
// header's offsets and counts are filled from the sections (a test damages them afterwards with
// PokeU32 when it wants a bad image).
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "EffectWriter.h"
#include "creature/ccreaturefileheader.h"

// A 264-byte effect record of the effect writer: the opcode, the timing mode and every byte
// from 204 on (the reserved tail) set to fill, which a read never keeps.
using CCreatureEffectRecord = std::array<uint8_t, 264>;
inline CCreatureEffectRecord CreatureEffect(int32_t opcode, uint32_t timing, uint8_t fill = 0) {
    const CEffectRecordWriter writer =
        CEffectRecordWriter().Version(std::string_view("\0\0\0\0V2.0", 8)).Opcode(opcode).Timing(timing).Reserved(fill);
    CCreatureEffectRecord record{};
    memcpy(record.data(), writer.Bytes().data(), record.size());
    return record;
}

// A 48-byte item-effect block: opcode, target 1, the first parameter, the timing word,
// probability 100.
using CCreatureItemEffect = std::array<uint8_t, 48>;
inline CCreatureItemEffect CreatureItemEffect(uint16_t opcode, uint16_t timing, int32_t param1 = 0) {
    const CEffectBlockWriter writer = CEffectBlockWriter().Opcode(opcode).Target(1).Param1(param1).Timing(timing);
    CCreatureItemEffect block{};
    memcpy(block.data(), writer.Bytes().data(), block.size());
    return block;
}

inline CCreatureFileItem CreatureItem(std::string_view name, uint16_t charges = 0, uint16_t wear = 0,
                                      uint32_t flags = 0) {
    CCreatureFileItem item{};
    memcpy(item.m_itemId, name.data(), std::min<size_t>(name.size(), 8));
    item.m_usageCount1 = charges;
    item.m_wear = wear;
    item.m_flags = flags;
    return item;
}

// An empty slot table: every slot 0xFFFF, no selected weapon (1000), ability 0.
inline CCreatureFileEquipment EmptySlotTable() {
    CCreatureFileEquipment table{};
    std::fill(std::begin(table.m_words), std::end(table.m_words), uint16_t{0xFFFF});
    table.m_words[CCreatureFileEquipment::WORD_SELECTED] = 1000;
    table.m_words[CCreatureFileEquipment::WORD_SELECTED_ABILITY] = 0;
    return table;
}

class CCreatureWriter {
  public:
    CCreatureWriter() {
        memcpy(m_header.m_signature, "CRE V1.0", 8);
        m_header.m_stats.m_effectVersion = 1;
        // A creature lives only while its abilities are above 0.
        CCreatureFileHeader& stats = m_header.m_stats;
        stats.m_STR = stats.m_INT = stats.m_WIS = stats.m_DEX = stats.m_CON = stats.m_CHR = 10;
    }

    CCreatureFileImageHeader m_header{};
    std::vector<CCreatureFileKnownSpell> m_knownSpells;
    std::vector<CCreatureFileMemorizedSpellLevel> m_memorization;
    std::vector<CCreatureFileMemorizedSpell> m_memorizedSpells;
    CCreatureFileEquipment m_slots = EmptySlotTable();
    std::vector<CCreatureFileItem> m_items;
    // Written in the form of the header's effect byte (0x033): records when it is non-zero,
    // item-effect blocks otherwise.
    std::vector<CCreatureEffectRecord> m_effects;
    std::vector<CCreatureItemEffect> m_itemEffects;

    // Where a section goes: 0 follows the previous one; any other value is its offset (the image
    // grows to hold it, gaps are zeros). Known, memorization, memorized, slots, items, effects.
    enum Section { KNOWN, MEMORIZATION, MEMORIZED, SLOTS, ITEMS, EFFECTS, SECTIONS };
    uint32_t m_at[SECTIONS] = {};

    // Gives every byte of the statistics block (file offsets 0x008..0x26F) a value that tells its
    // offset: the byte at file offset o holds o below 0x100 and (o & 0xFF) | 0x80 from 0x100 on.
    // Every number the statistics read from the file (the bytes up to 0x83 and from 0x234 to
    // 0x247) is then its own, and a field read from a neighbouring offset shows.
    CCreatureWriter& DistinctStatistics() {
        auto* bytes = reinterpret_cast<uint8_t*>(&m_header.m_stats);
        for (size_t i = 0; i < sizeof m_header.m_stats; ++i) {
            const size_t offset = i + 8;
            bytes[i] = static_cast<uint8_t>(offset < 0x100 ? offset : (offset & 0xFF) | 0x80);
        }
        return *this;
    }
    // The value a test finds at a file offset after DistinctStatistics: width bytes, little-endian.
    static uint32_t DistinctValue(size_t offset, int width) {
        uint32_t value = 0;
        for (int i = width - 1; i >= 0; --i) {
            const size_t at = offset + static_cast<size_t>(i);
            value = value << 8 | static_cast<uint8_t>(at < 0x100 ? at : (at & 0xFF) | 0x80);
        }
        return value;
    }

    // A known spell, a memorization record with its spells (appended to the memorized spells).
    CCreatureWriter& Known(std::string_view name, uint16_t level, uint16_t book) {
        CCreatureFileKnownSpell spell{};
        memcpy(spell.m_spellId, name.data(), std::min<size_t>(name.size(), 8));
        spell.m_spellLevel = level;
        spell.m_magicType = book;
        m_knownSpells.push_back(spell);
        return *this;
    }
    CCreatureWriter& Memorized(uint16_t level, uint16_t book, std::vector<std::string_view> names) {
        CCreatureFileMemorizedSpellLevel record{};
        record.m_spellLevel = level;
        record.m_baseCount = record.m_count = static_cast<uint16_t>(names.size());
        record.m_magicType = book;
        record.m_startingSpell = static_cast<uint32_t>(m_memorizedSpells.size());
        record.m_numSpells = static_cast<uint32_t>(names.size());
        m_memorization.push_back(record);
        for (std::string_view name : names) {
            CCreatureFileMemorizedSpell spell{};
            memcpy(spell.m_spellId, name.data(), std::min<size_t>(name.size(), 8));
            spell.m_flags = 1;
            m_memorizedSpells.push_back(spell);
        }
        return *this;
    }
    // An item record in a slot word (0..37).
    CCreatureWriter& Item(int word, const CCreatureFileItem& item) {
        m_slots.m_words[word] = static_cast<uint16_t>(m_items.size());
        m_items.push_back(item);
        return *this;
    }

    std::vector<uint8_t> Build() {
        std::vector<uint8_t> image(sizeof m_header);
        size_t next = sizeof m_header;
        CCreatureFileIdentity& id = m_header.m_identity;
        const auto put = [&](Section section, const void* data, size_t bytes, uint32_t* offset) {
            const size_t at = m_at[section] != 0 ? m_at[section] : next;
            if (image.size() < at + bytes) image.resize(at + bytes);
            if (bytes != 0) memcpy(image.data() + at, data, bytes);
            *offset = bytes != 0 || section == SLOTS ? static_cast<uint32_t>(at) : 0;
            next = std::max(next, at + bytes);
        };
        const auto bytesOf = [](const auto& v) { return v.size() * sizeof(v[0]); };
        put(KNOWN, m_knownSpells.data(), bytesOf(m_knownSpells), &id.m_knownSpellsOffset);
        id.m_knownSpellsCount = static_cast<uint32_t>(m_knownSpells.size());
        put(MEMORIZATION, m_memorization.data(), bytesOf(m_memorization), &id.m_memorizationOffset);
        id.m_memorizationCount = static_cast<uint32_t>(m_memorization.size());
        put(MEMORIZED, m_memorizedSpells.data(), bytesOf(m_memorizedSpells), &id.m_memorizedOffset);
        id.m_memorizedCount = static_cast<uint32_t>(m_memorizedSpells.size());
        put(SLOTS, &m_slots, sizeof m_slots, &id.m_equipmentOffset);
        put(ITEMS, m_items.data(), bytesOf(m_items), &id.m_itemsOffset);
        id.m_itemsCount = static_cast<uint32_t>(m_items.size());
        if (m_header.m_stats.m_effectVersion != 0) {
            put(EFFECTS, m_effects.data(), bytesOf(m_effects), &id.m_effectsOffset);
            id.m_effectsCount = static_cast<uint32_t>(m_effects.size());
        } else {
            put(EFFECTS, m_itemEffects.data(), bytesOf(m_itemEffects), &id.m_effectsOffset);
            id.m_effectsCount = static_cast<uint32_t>(m_itemEffects.size());
        }
        if (id.m_knownSpellsCount == 0) id.m_knownSpellsOffset = 0;
        if (id.m_memorizationCount == 0) id.m_memorizationOffset = 0;
        if (id.m_memorizedCount == 0) id.m_memorizedOffset = 0;
        memcpy(image.data(), &m_header, sizeof m_header);
        return image;
    }
};
