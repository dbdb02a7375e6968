// The effect formats of the test kit, written field by field at their byte offsets (never from
// the engine's own structures, so a layout fault in the engine shows): the 264-byte effect
// record, the 48-byte item effect block, effect files ("EFF V2.0" and one record, 272 bytes)
// and the two stored forms of effect lists (records or blocks one after the other, no header).
// Every byte a test does not set is zero, but the record's upper probability 100 and source
// slot -1 and the block's upper probability 100, the values of an effect made in the game.
#pragma once

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string_view>
#include <vector>

class CEffectBytes {
  public:
    const std::vector<unsigned char>& Bytes() const { return m_bytes; }
    std::string_view View() const {
        return std::string_view(reinterpret_cast<const char*>(m_bytes.data()), m_bytes.size());
    }

  protected:
    explicit CEffectBytes(size_t size) : m_bytes(size, 0) {}
    void U8At(size_t at, uint8_t value) { m_bytes[at] = value; }
    void U16At(size_t at, uint16_t value) {
        for (size_t i = 0; i < 2; ++i)
            m_bytes[at + i] = static_cast<unsigned char>(value >> (8 * i));
    }
    void U32At(size_t at, uint32_t value) {
        for (size_t i = 0; i < 4; ++i)
            m_bytes[at + i] = static_cast<unsigned char>(value >> (8 * i));
    }
    void I32At(size_t at, int32_t value) { U32At(at, static_cast<uint32_t>(value)); }
    // A text padded with zero bytes (or cut) to width bytes.
    void TextAt(size_t at, std::string_view text, size_t width) {
        for (size_t i = 0; i < width; ++i)
            m_bytes[at + i] = i < text.size() ? static_cast<unsigned char>(text[i]) : 0;
    }

    std::vector<unsigned char> m_bytes;
};

class CEffectRecordWriter : public CEffectBytes {
  public:
    static constexpr size_t SIZE = 264;
    static constexpr size_t RESERVED = 204;

    CEffectRecordWriter() : CEffectBytes(SIZE) {
        U16At(36, 100);
        I32At(156, -1);
    }
    CEffectRecordWriter& Version(std::string_view text) { return Text(0, text, 8); }
    CEffectRecordWriter& Opcode(int32_t value) { return I32(8, value); }
    CEffectRecordWriter& Target(int32_t value) { return I32(12, value); }
    CEffectRecordWriter& Power(int32_t value) { return I32(16, value); }
    CEffectRecordWriter& Param1(int32_t value) { return I32(20, value); }
    CEffectRecordWriter& Param2(int32_t value) { return I32(24, value); }
    CEffectRecordWriter& Timing(uint32_t value) { return U32(28, value); }
    CEffectRecordWriter& Duration(int32_t value) { return I32(32, value); }
    CEffectRecordWriter& Probability(uint16_t lower, uint16_t upper) {
        U16At(36, upper);
        U16At(38, lower);
        return *this;
    }
    CEffectRecordWriter& Resource(std::string_view name) { return Text(40, name, 8); }
    CEffectRecordWriter& Dice(int32_t count, int32_t size) { return I32(48, count).I32(52, size); }
    CEffectRecordWriter& Save(int32_t type, int32_t bonus) { return I32(56, type).I32(60, bonus); }
    CEffectRecordWriter& Special(int32_t value) { return I32(64, value); }
    CEffectRecordWriter& School(int32_t value) { return I32(68, value); }
    CEffectRecordWriter& HitKind(int32_t value) { return I32(72, value); }
    CEffectRecordWriter& Levels(int32_t lowest, int32_t highest) { return I32(76, lowest).I32(80, highest); }
    CEffectRecordWriter& Flags(uint32_t value) { return U32(84, value); }
    CEffectRecordWriter& Params345(int32_t param3, int32_t param4, int32_t param5) {
        return I32(88, param3).I32(92, param4).I32(96, param5);
    }
    CEffectRecordWriter& CreationTime(uint32_t value) { return U32(100, value); }
    CEffectRecordWriter& Resource2(std::string_view name) { return Text(104, name, 8); }
    CEffectRecordWriter& Resource3(std::string_view name) { return Text(112, name, 8); }
    CEffectRecordWriter& SourcePoint(int32_t x, int32_t y) { return I32(120, x).I32(124, y); }
    CEffectRecordWriter& TargetPoint(int32_t x, int32_t y) { return I32(128, x).I32(132, y); }
    CEffectRecordWriter& SourceType(int32_t value) { return I32(136, value); }
    CEffectRecordWriter& SourceRes(std::string_view name) { return Text(140, name, 8); }
    CEffectRecordWriter& SourceFlags(uint32_t value) { return U32(148, value); }
    CEffectRecordWriter& Projectile(int32_t value) { return I32(152, value); }
    CEffectRecordWriter& SourceSlot(int32_t value) { return I32(156, value); }
    CEffectRecordWriter& VariableName(std::string_view text) { return Text(160, text, 32); }
    CEffectRecordWriter& CasterLevel(int32_t value) { return I32(192, value); }
    CEffectRecordWriter& FirstApplication(int32_t value) { return I32(196, value); }
    CEffectRecordWriter& SecondaryType(int32_t value) { return I32(200, value); }
    // Every reserved byte (204 to 263) set to fill.
    CEffectRecordWriter& Reserved(uint8_t fill) {
        for (size_t at = RESERVED; at < SIZE; ++at)
            U8At(at, fill);
        return *this;
    }

  private:
    CEffectRecordWriter& I32(size_t at, int32_t value) {
        I32At(at, value);
        return *this;
    }
    CEffectRecordWriter& U32(size_t at, uint32_t value) {
        U32At(at, value);
        return *this;
    }
    CEffectRecordWriter& Text(size_t at, std::string_view text, size_t width) {
        TextAt(at, text, width);
        return *this;
    }
};

class CEffectBlockWriter : public CEffectBytes {
  public:
    static constexpr size_t SIZE = 48;

    CEffectBlockWriter() : CEffectBytes(SIZE) { U8At(18, 100); }
    CEffectBlockWriter& Opcode(uint16_t value) {
        U16At(0, value);
        return *this;
    }
    CEffectBlockWriter& Target(uint8_t value) {
        U8At(2, value);
        return *this;
    }
    CEffectBlockWriter& Power(uint8_t value) {
        U8At(3, value);
        return *this;
    }
    CEffectBlockWriter& Param1(int32_t value) { return I32(4, value); }
    CEffectBlockWriter& Param2(int32_t value) { return I32(8, value); }
    // The timing word: the mode plus 0x100 (dispellable) and 0x200 (ignores magic resistance).
    CEffectBlockWriter& Timing(uint16_t value) {
        U16At(12, value);
        return *this;
    }
    CEffectBlockWriter& Duration(int32_t value) { return I32(14, value); }
    CEffectBlockWriter& Probability(uint8_t lower, uint8_t upper) {
        U8At(18, upper);
        U8At(19, lower);
        return *this;
    }
    CEffectBlockWriter& Resource(std::string_view name) {
        TextAt(20, name, 8);
        return *this;
    }
    // Dice count and size for the dice classes, the highest and lowest level for the others.
    CEffectBlockWriter& Words(int32_t at28, int32_t at32) { return I32(28, at28).I32(32, at32); }
    CEffectBlockWriter& Save(int32_t type, int32_t bonus) { return I32(36, type).I32(40, bonus); }
    CEffectBlockWriter& Special(int32_t value) { return I32(44, value); }

  private:
    CEffectBlockWriter& I32(size_t at, int32_t value) {
        I32At(at, value);
        return *this;
    }
};

// An effect file of the record: "EFF V2.0" and its 264 bytes, cut or padded with zeros to length.
inline std::vector<unsigned char> EffectFile(const CEffectRecordWriter& record, size_t length = 272) {
    std::vector<unsigned char> file = {'E', 'F', 'F', ' ', 'V', '2', '.', '0'};
    file.insert(file.end(), record.Bytes().begin(), record.Bytes().end());
    file.resize(length, 0);
    return file;
}

// A stored effect list: the entries (all records or all blocks) one after the other.
template <class WRITER> std::vector<unsigned char> StoredEffectList(std::initializer_list<WRITER> entries) {
    std::vector<unsigned char> list;
    for (const WRITER& entry : entries)
        list.insert(list.end(), entry.Bytes().begin(), entry.Bytes().end());
    return list;
}
