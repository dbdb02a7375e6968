// Parameter signatures of the TRIGGER and ACTION lists, their shapes, and integer parameters.
#include <cstdint>

#include "script/caiscriptfile.h"

namespace {

// One node of the shape tree: the type letters read so far lead here. A node either reads the
// next parameter (an empty one ends at this node's shape, a present one must continue to a
// child) or ends at once without looking further.
struct CShapeNode {
    const char* m_letters;
    int m_shape; // -1: a path that only leads on
    int m_count;
    bool m_readsNext;
};

// The shapes by their letter sequences. The three pairs that differ only by merged strings
// carry the merged shape here; DecodeActionType swaps in the unmerged one.
const CShapeNode SHAPES[] = {
    {"", 5, 0, true},       {"P", 1, 1, true},       {"PI", 2, 2, true},    {"PII", 32, 3, false},
    {"O", 4, 1, true},      {"OO", 8, 2, false},     {"OP", 7, 2, false},   {"OA", 10, -1, false},
    {"OI", 9, 2, true},     {"OIO", 3, 3, false},    {"OII", 19, 3, true},  {"OIII", 31, 4, false},
    {"OS", 39, 2, false},   {"I", 6, 1, true},       {"II", 14, 2, true},   {"III", 36, 3, true},
    {"S", 11, 1, true},     {"SI", 12, 2, true},     {"SII", 20, 3, true},  {"SIII", 21, 4, false},
    {"SP", 16, 2, true},    {"SPI", 17, 3, false},   {"SS", 18, 2, true},   {"SSI", 13, 3, true},
    {"SSII", 33, 4, true},  {"SSIII", 37, 5, false}, {"SSO", 28, 3, false}, {"SSS", 30, 3, true},
    {"SSSO", 29, 4, false}, {"SSSS", 41, 5, false},  {"SSP", 26, 3, true},  {"SSPI", 25, 4, false},
    {"SO", 15, 2, true},    {"SOI", 22, 3, true},    {"SOII", 23, 4, true}, {"SOIII", 24, 5, false},
    {"SOP", 27, 3, false},
};

const CShapeNode* FindNode(const CString& letters) {
    for (const CShapeNode& node : SHAPES) {
        if (letters == node.m_letters) return &node;
    }
    return nullptr;
}

CString Trimmed(CString text) {
    text.TrimLeft();
    text.TrimRight();
    return text;
}

} // namespace

CString CAIScriptFile::GetParameter(int16_t n, const CString& entryText) {
    const int open = entryText.Find('(');
    CString text = open < 0 ? CString() : Trimmed(entryText.Mid(open + 1));
    if (text.IsEmpty()) return CString();
    text = text.Left(text.GetLength() - 1);
    CString piece;
    int index = 0;
    do {
        const int comma = text.Find(',');
        if (comma < 0) {
            piece = text;
            text.Empty();
        } else {
            piece = text.Left(comma);
            text = text.Mid(comma + 1);
        }
        ++index;
    } while (index < n);
    return Trimmed(piece);
}

CString CAIScriptFile::GetParameterType(const CString& parameter) {
    const int colon = parameter.Find(NAME_MARKER);
    return colon < 0 ? parameter : parameter.Left(colon);
}

CString CAIScriptFile::GetConstFile(const CString& parameter) {
    const int star = parameter.Find(CONST_MARKER);
    return star < 0 ? CString() : parameter.Mid(star + 1);
}

bool CAIScriptFile::DontMergeStrings(const CString& entryText) {
    const auto afterColon = [](const CString& parameter) {
        const int colon = parameter.Find(NAME_MARKER);
        return colon < 0 ? CString() : parameter.Mid(colon + 1);
    };
    const CString first = afterColon(GetParameter(1, entryText));
    const CString second = afterColon(GetParameter(2, entryText));
    return !(first.CompareNoCase("name*") == 0 && second.CompareNoCase("area*") == 0);
}

int CAIScriptFile::DecodeActionType(const CString& entryText, int& count) {
    count = 0;
    CString letters;
    const CShapeNode* node = nullptr;
    for (int16_t index = 1;; ++index) {
        const CString parameter = GetParameter(index, entryText);
        if (node != nullptr && parameter.IsEmpty()) break;
        if (node == nullptr && parameter.IsEmpty()) {
            node = FindNode(letters); // the root: no parameters at all
            break;
        }
        // The root trims the first letter; deeper levels compare it exactly.
        const CString letter = index == 1 ? Trimmed(GetParameterType(parameter)) : GetParameterType(parameter);
        if (letter.GetLength() != 1) return -1;
        const CShapeNode* next = FindNode(letters + letter);
        if (next == nullptr) return -1;
        letters += letter;
        node = next;
        if (!node->m_readsNext) break;
    }
    int shape = node->m_shape;
    if ((shape == 13 || shape == 33 || shape == 37) && DontMergeStrings(entryText))
        shape = shape == 13 ? 34 : shape == 33 ? 35 : 40;
    count = node->m_count;
    return shape;
}

int CAIScriptFile::ParseInt(const CString& value, const CString& idListName) {
    const CString name = Trimmed(value);
    if (!idListName.IsEmpty()) {
        // Loaded for this call alone: nothing is kept between compiles.
        CAIIdList list;
        list.LoadList(CResRef(idListName), 0);
        const CAIId* entry = list.Find(name, 0);
        if (entry != nullptr) return entry->m_id;
    }
    int index = 0;
    const int length = value.GetLength();
    while (index < length && (value[index] == ' ' || (value[index] >= '\t' && value[index] <= '\r')))
        ++index;
    bool negative = false;
    if (index < length && (value[index] == '-' || value[index] == '+')) {
        negative = value[index] == '-';
        ++index;
    }
    // Held at the 64-bit limits, then cut to the low 32 bits.
    uint64_t magnitude = 0;
    const uint64_t limit = negative ? uint64_t{1} << 63 : (uint64_t{1} << 63) - 1;
    for (; index < length && value[index] >= '0' && value[index] <= '9'; ++index) {
        const uint64_t digit = static_cast<uint64_t>(value[index] - '0');
        magnitude = magnitude > (limit - digit) / 10 ? limit : magnitude * 10 + digit;
    }
    const uint64_t bits = negative ? 0 - magnitude : magnitude;
    return static_cast<int32_t>(static_cast<uint32_t>(bits));
}
