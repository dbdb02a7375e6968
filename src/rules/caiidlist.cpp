#include "rules/caiidlist.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace {

bool IsWhiteSpace(char ch) { return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\v' || ch == '\f' || ch == '\r'; }

// The value of ch as a digit of base, or -1.
int DigitValue(char ch, int base) {
    int value = -1;
    if (ch >= '0' && ch <= '9')
        value = ch - '0';
    else if (ch >= 'a' && ch <= 'f')
        value = ch - 'a' + 10;
    else if (ch >= 'A' && ch <= 'F')
        value = ch - 'A' + 10;
    return value < base ? value : -1;
}

// Reads an integer at [pos, end) the way "%i" does, with 0b/0B binary besides 0x/0X
// hexadecimal and 0 octal: leading white space, an optional sign, a prefix only when a
// digit of its base follows it. The digits are gathered as a 64-bit number (held at the
// 64-bit bounds when longer) whose low 32 bits become the id, as the C library's reading
// into an int does. False, with pos unchanged, when there are no digits.
bool ReadInteger(const char*& pos, const char* end, int32_t& out) {
    const char* p = pos;
    while (p < end && IsWhiteSpace(*p))
        ++p;
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-')) negative = *p++ == '-';
    int base = 10;
    if (end - p >= 3 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X') && DigitValue(p[2], 16) >= 0) {
        base = 16;
        p += 2;
    } else if (end - p >= 3 && p[0] == '0' && (p[1] == 'b' || p[1] == 'B') && DigitValue(p[2], 2) >= 0) {
        base = 2;
        p += 2;
    } else if (p < end && p[0] == '0') {
        base = 8;
    }
    const uint64_t limit = negative ? static_cast<uint64_t>(INT64_MAX) + 1 : static_cast<uint64_t>(INT64_MAX);
    uint64_t magnitude = 0;
    const char* digits = p;
    for (int digit; p < end && (digit = DigitValue(*p, base)) >= 0; ++p) {
        if (magnitude > (limit - static_cast<uint64_t>(digit)) / static_cast<uint64_t>(base))
            magnitude = limit;
        else
            magnitude = magnitude * static_cast<uint64_t>(base) + static_cast<uint64_t>(digit);
    }
    if (p == digits) return false;
    // Unsigned arithmetic wraps, so negating the magnitude gives the two's complement bits.
    const uint64_t bits = negative ? 0 - magnitude : magnitude;
    out = static_cast<int32_t>(static_cast<uint32_t>(bits));
    pos = p;
    return true;
}

// Reads "%i %s" from one line: the number, then after any white space a token up to the
// next white space, at most CAIIdList::MAX_NAME_LENGTH characters. A part the line does not
// supply leaves its output unchanged; without a number the name is not read either.
void ReadLine(const char* line, const char* end, int32_t& id, CString& name) {
    if (!ReadInteger(line, end, id)) return;
    while (line < end && IsWhiteSpace(*line))
        ++line;
    const char* token = line;
    while (line < end && !IsWhiteSpace(*line) && line - token < CAIIdList::MAX_NAME_LENGTH)
        ++line;
    if (line > token) name = CString(token, static_cast<int>(line - token));
}

CAIId* NewEntry(int32_t id, const CString& name) {
    CAIId* entry = new CAIId();
    entry->m_id = id;
    entry->m_name = name;
    entry->m_name.TrimLeft();
    entry->m_name.TrimRight();
    int parenthesis = entry->m_name.Find('(');
    entry->m_shortName = parenthesis >= 0 ? entry->m_name.Left(parenthesis) : entry->m_name;
    entry->m_shortName.TrimLeft();
    entry->m_shortName.TrimRight();
    return entry;
}

} // namespace

CAIIdList::CAIIdList() : m_byIdMode(0), m_byId(nullptr), m_byIdSize(0) {}

CAIIdList::CAIIdList(const CResRef& name) : CAIIdList() { LoadList(name, 0); }

CAIIdList::~CAIIdList() {
    POSITION pos = m_entries.GetHeadPosition();
    while (pos != nullptr)
        delete m_entries.GetNext(pos);
    m_entries.RemoveAll();
    delete[] m_byId;
}

void CAIIdList::LoadList(const CResRef& name, int byId) {
    SetResRef(name);
    LoadList(byId);
}

void CAIIdList::LoadList(int byId) {
    if (m_pRes == nullptr) return;
    CString text;
    if (m_pRes->Demand() != nullptr) text = m_pRes->m_text;
    LoadText(text, static_cast<size_t>(text.GetLength()), byId);
}

int CAIIdList::Demand() {
    if (!m_cResRef.IsValid() || m_pRes == nullptr) return 0;
    m_pRes->Demand();
    return 1;
}

void CAIIdList::LoadText(const char* text, size_t length, int byId) {
    const char* end = text + length;
    const char* lineFeed = static_cast<const char*>(std::memchr(text, '\n', length));
    // What a line does not supply comes from the line before; before the first line that
    // is id 0 and the empty name.
    int32_t id = 0;
    CString name;
    for (const char* line = lineFeed != nullptr ? lineFeed + 1 : end; line < end;) {
        lineFeed = static_cast<const char*>(std::memchr(line, '\n', static_cast<size_t>(end - line)));
        const char* lineEnd = lineFeed != nullptr ? lineFeed : end;
        // The line is read as a C string: a zero byte ends it.
        const char* zero = static_cast<const char*>(std::memchr(line, 0, static_cast<size_t>(lineEnd - line)));
        ReadLine(line, zero != nullptr ? zero : lineEnd, id, name);
        m_entries.AddTail(NewEntry(id, name));
        line = lineEnd + 1;
    }

    delete[] m_byId;
    m_byId = nullptr;
    int32_t largest = 0;
    bool anyNegative = false;
    for (POSITION pos = m_entries.GetHeadPosition(); pos != nullptr;) {
        const int32_t entryId = m_entries.GetNext(pos)->m_id;
        largest = std::max(largest, entryId);
        anyNegative = anyNegative || entryId < 0;
    }
    m_byIdMode = byId != 0 && !anyNegative ? 1 : 0;
    if (m_byIdMode == 0) return;
    m_byIdSize = largest < INT32_MAX ? largest + 1 : INT32_MAX;
    if (m_byIdSize > MAX_BY_ID_SIZE) return;
    m_byId = new CAIId*[static_cast<size_t>(m_byIdSize)]();
    for (POSITION pos = m_entries.GetHeadPosition(); pos != nullptr;) {
        CAIId* entry = m_entries.GetNext(pos);
        m_byId[entry->m_id] = entry;
    }
}

CAIId* CAIIdList::Find(CString name, int exact) const {
    name.TrimLeft();
    name.TrimRight();
    for (POSITION pos = m_entries.GetHeadPosition(); pos != nullptr;) {
        CAIId* entry = m_entries.GetNext(pos);
        if (exact != 0 ? entry->m_shortName == name : entry->m_shortName.CompareNoCase(name) == 0) return entry;
    }
    return nullptr;
}

CAIId* CAIIdList::Find(int id) const {
    if (m_byIdMode == 0) {
        for (POSITION pos = m_entries.GetHeadPosition(); pos != nullptr;) {
            CAIId* entry = m_entries.GetNext(pos);
            if (entry->m_id == id) return entry;
        }
        return nullptr;
    }
    if (id < 1) return nullptr;
    if (m_byId != nullptr) return id < m_byIdSize ? m_byId[id] : nullptr;
    // Ids too large for an array: the last entry with the id is what its slot would hold,
    // and no entry's id lies beyond the largest id the slots were sized for.
    CAIId* last = nullptr;
    for (POSITION pos = m_entries.GetHeadPosition(); pos != nullptr;) {
        CAIId* entry = m_entries.GetNext(pos);
        if (entry->m_id == id) last = entry;
    }
    return last;
}
