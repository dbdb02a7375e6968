#include "video/font.h"

#include "video/font_casemap.h"

#include <cstring>

namespace {

// What DecodeUTF8Char returns for a byte that cannot start a sequence. No font has a glyph
// for it, so the byte shows as the missing-glyph box; re-encoded it becomes the byte 0xBF.
constexpr int kStrayByte = -65;

int ComparePairKey(const void* key, const void* element) {
    const int32_t wanted = *static_cast<const int32_t*>(key);
    const int32_t have = *static_cast<const int32_t*>(element);
    return wanted < have ? -1 : (wanted > have ? 1 : 0);
}

int EncodedLength(int codepoint) {
    char scratch[4];
    char* out = scratch;
    return EncodeUTF8Char(out, codepoint);
}

void ConvertCase(char* text, const int32_t (*table)[2], size_t count) {
    if (text == nullptr) return;
    // The write position trails the read position because no sequence is re-encoded longer
    // than it was read: overlong forms shrink, refused code points vanish, and a partner that
    // would need more bytes than its letter is not taken.
    const char* read = text;
    char* write = text;
    for (;;) {
        const char* start = read;
        int codepoint = DecodeUTF8Char(read);
        if (codepoint == 0) break;
        const int32_t key = codepoint;
        if (const auto* pair =
                static_cast<const int32_t*>(search(table, count, sizeof(*table), &key, ComparePairKey))) {
            if (EncodedLength(pair[1]) <= read - start) codepoint = pair[1];
        }
        EncodeUTF8Char(write, codepoint);
    }
    *write = '\0';
}

// Appends to a formatter buffer and never writes past its last byte, which stays for the NUL.
class CBoundedText {
  public:
    static constexpr size_t CAPACITY = 64;

    explicit CBoundedText(char* buffer) : m_buffer(buffer) {}

    void Append(char c) {
        if (m_length + 1 < CAPACITY) m_buffer[m_length++] = c;
    }
    void Append(const char* text) {
        while (*text != '\0')
            Append(*text++);
    }
    void AppendTwoDigits(unsigned int value) {
        Append(static_cast<char>('0' + value / 10 % 10));
        Append(static_cast<char>('0' + value % 10));
    }
    // Terminates the text and returns its length with the NUL.
    int Finish() {
        m_buffer[m_length] = '\0';
        return static_cast<int>(m_length + 1);
    }

  private:
    char* m_buffer;
    size_t m_length = 0;
};

// Decimal digits of value, most significant first, not terminated; returns how many.
int DecimalDigits(uint32_t value, char (&digits)[10]) {
    char reversed[10];
    int count = 0;
    do {
        reversed[count++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    for (int i = 0; i < count; ++i)
        digits[i] = reversed[count - 1 - i];
    return count;
}

void AppendDecimal(CBoundedText& out, uint32_t value) {
    char digits[10];
    const int count = DecimalDigits(value, digits);
    for (int i = 0; i < count; ++i)
        out.Append(digits[i]);
}

const char* const MONTH_NAMES[12] = {"January", "February", "March",     "April",   "May",      "June",
                                     "July",    "August",   "September", "October", "November", "December"};

void AppendTime(CBoundedText& out, uint32_t seconds) {
    const uint32_t hours = seconds / 3600;
    const uint32_t minutes = seconds % 3600 / 60;
    if (hours != 0) {
        AppendDecimal(out, hours);
        out.Append(':');
    }
    // Under an hour with no whole minute the time reads ":ss"; once the hours are shown the
    // minutes always follow, so an hour and five seconds reads "1:00:05", not "1::05".
    if (minutes != 0 || hours != 0) out.AppendTwoDigits(minutes);
    out.Append(':');
    out.AppendTwoDigits(seconds % 60);
}

void AppendAbbreviated(CBoundedText& out, const char (&digits)[10], int count) {
    // Three leading digits, truncated rather than rounded, the point placed by magnitude.
    const int pointAfter = (count == 7 || count == 10) ? 1 : (count == 8 ? 2 : 0);
    for (int i = 0; i < 3; ++i) {
        out.Append(digits[i]);
        if (i + 1 == pointAfter) out.Append('.');
    }
    out.Append(count == 6 ? 'k' : (count == 10 ? 'B' : 'M'));
}

void AppendNumber(CBoundedText& out, uint32_t magnitude, unsigned int flags) {
    char digits[10];
    const int count = DecimalDigits(magnitude, digits);
    if ((flags & 0x020) != 0 && magnitude >= 100000) {
        AppendAbbreviated(out, digits, count);
        return;
    }
    for (int i = 0; i < count; ++i) {
        out.Append(digits[i]);
        const int remaining = count - 1 - i;
        if ((flags & 0x080) == 0 && remaining > 0 && remaining % 3 == 0) out.Append(',');
    }
    if ((flags & 0x040) != 0) {
        const uint32_t last = magnitude % 10;
        if (magnitude / 10 % 10 == 1 || last == 0 || last > 3)
            out.Append("th");
        else
            out.Append(last == 1 ? "st" : (last == 2 ? "nd" : "rd"));
    }
}

} // namespace

int DecodeUTF8Char(const char*& text) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    const unsigned int lead = bytes[0];
    if (lead < 0x80) {
        if (lead != 0) ++text;
        return static_cast<int>(lead);
    }
    int continuations;
    int value;
    if ((lead & 0xE0) == 0xC0) {
        continuations = 1;
        value = static_cast<int>(lead & 0x1F);
    } else if ((lead & 0xF0) == 0xE0) {
        continuations = 2;
        value = static_cast<int>(lead & 0x0F);
    } else if ((lead & 0xF8) == 0xF0) {
        continuations = 3;
        value = static_cast<int>(lead & 0x07);
    } else {
        ++text;
        return kStrayByte;
    }
    // Checked one at a time, so a NUL among them ends the check before anything past it is read.
    for (int i = 1; i <= continuations; ++i) {
        if ((bytes[i] & 0xC0) != 0x80) return 0;
        value = (value << 6) | static_cast<int>(bytes[i] & 0x3F);
    }
    text += continuations + 1;
    return value;
}

int EncodeUTF8Char(char*& out, int codepoint) {
    if (codepoint < 0) {
        *out++ = static_cast<char>(codepoint & 0xFF);
        return 1;
    }
    const auto value = static_cast<uint32_t>(codepoint);
    if (value < 0x80) {
        *out++ = static_cast<char>(value);
        return 1;
    }
    if (value < 0x800) {
        *out++ = static_cast<char>(0xC0 | (value >> 6));
        *out++ = static_cast<char>(0x80 | (value & 0x3F));
        return 2;
    }
    if (value < 0x10000) {
        if (value == 0xFFFE || value == 0xFFFF) return 0;
        *out++ = static_cast<char>(0xE0 | (value >> 12));
        *out++ = static_cast<char>(0x80 | ((value >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (value & 0x3F));
        return 3;
    }
    if (value <= 0x10FFFF) {
        *out++ = static_cast<char>(0xF0 | (value >> 18));
        *out++ = static_cast<char>(0x80 | ((value >> 12) & 0x3F));
        *out++ = static_cast<char>(0x80 | ((value >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (value & 0x3F));
        return 4;
    }
    return 0;
}

void upperUTF8(char* text) { ConvertCase(text, utf8_casemappings_lowercase_sort, utf8_casemappings_lowercase_count); }

void lowerUTF8(char* text) { ConvertCase(text, utf8_casemappings_uppercase_sort, utf8_casemappings_uppercase_count); }

const void* search(const void* base, size_t count, size_t size, const void* key,
                   int (*compare)(const void* key, const void* element)) {
    const auto* first = static_cast<const unsigned char*>(base);
    while (count > 0) {
        const size_t middle = (count - 1) / 2;
        const unsigned char* element = first + middle * size;
        const int order = compare(key, element);
        if (order == 0) return element;
        if (order < 0) {
            count = middle;
        } else {
            first = element + size;
            count -= middle + 1;
        }
    }
    return nullptr;
}

const char* fn(int value, unsigned int flags) {
    // Per thread, so a caller's three-call window cannot be cut short by another thread.
    thread_local char buffers[4][CBoundedText::CAPACITY];
    thread_local unsigned int next = 0;
    char* buffer = buffers[next];
    next = (next + 1) % 4;
    fn_buffer(buffer, value, flags);
    return buffer;
}

int fn_buffer(char* buffer, int value, unsigned int flags) {
    CBoundedText out(buffer);
    const bool negative = value < 0;
    // Unsigned negation, so the most negative value has a magnitude too.
    const uint32_t magnitude = negative ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);

    const char* colour = nullptr;
    if ((flags & 0x002) != 0)
        colour = "^8";
    else if (negative && (flags & 0x009) != 0)
        colour = "^1";
    else if ((flags & 0x008) != 0)
        colour = "^1";
    else if ((flags & 0x004) != 0)
        colour = "^2";
    if (colour != nullptr) out.Append(colour);
    if (negative) out.Append('-');
    if ((flags & 0x001) != 0) out.Append('$');

    if ((flags & 0x400) != 0) {
        // Only 0..11 name a month; anything else would index past the names, so it is shown
        // as the bare number for whoever passed it to notice.
        if (value >= 0 && value < 12) {
            const char* name = MONTH_NAMES[value];
            const size_t length = (flags & 0x020) != 0 ? 3 : std::strlen(name);
            for (size_t i = 0; i < length; ++i)
                out.Append(name[i]);
        } else {
            AppendDecimal(out, magnitude);
        }
    } else if ((flags & 0x010) != 0) {
        AppendTime(out, magnitude);
    } else {
        AppendNumber(out, magnitude, flags);
    }

    if ((flags & 0x200) != 0) out.Append('%');
    if (colour != nullptr) out.Append("^-");
    return out.Finish();
}

uint32_t SWITCHSTRING(const char* text) {
    if (text == nullptr) return 0;
    uint32_t key = 0;
    for (int i = 0; i < 4 && text[i] != '\0'; ++i) {
        // Sign-extended like a signed char, so a high byte also fills every byte above it.
        const auto extended = static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(text[i])));
        key |= extended << (8 * i);
    }
    return key & 0xDFDFDFDFu;
}
