/*
 * Reads string table files that start with "TLK " and turns a string reference into text and a
 * sound, working directly on the bytes of the opened file view. The table keeps two file slots, of
 * which m_nCurrentTlk picks the one to read, and both slots may hold the same view. Fetch asks the
 * override first, then maps engine strings to their replacement numbers, reads the entry with
 * bounds checks and passes its text through ParseStr. Files must be added before a fetch can reach
 * them; without a view in the current slot only the override can supply an entry.
 */
#include "core/QuTlkTbl.h"

#include <climits>
#include <cstring>
#include <string>

#include "core/ByteReader.h"
#include "core/QuDimm.h"
#include "video/font.h"

namespace {

// Keeps the low 24 bits of a reference as the entry number, so 0x01000005 reads entry 5.
constexpr unsigned int REFERENCE_MASK = 0xFFFFFF;

const uint8_t* FileBytes(const CFileView* view) { return static_cast<const uint8_t*>(view->GetData()); }
size_t FileSize(const CFileView* view) { return static_cast<size_t>(view->GetLength()); }

// A character that the token walk copies as it is: ASCII other than the end of the text
// and the four characters it acts on.
bool IsPlainAscii(char c) {
    // Where char is signed, bytes from 0x80 up are negative and would pass the comparison below
    // without this cast. Refusing 0 stops a run at the terminator.
    unsigned char byte = static_cast<unsigned char>(c);
    return byte != 0 && byte < 0x80 && c != '\r' && c != '<' && c != '[' && c != '\\';
}

} // namespace

uint32_t quTlkEntryCount(const void* data, size_t size) {
    CByteReader reader(data, size);
    reader.Seek(TLK_HEADER_COUNT);
    uint32_t count = reader.U32();
    return reader.Ok() ? count : 0;
}

// False when the index is not below the count or the record is cut off; in the second case out may
// already be partly filled. The text is not copied: it points into data and lives only as long as
// those bytes.
bool quTlkReadEntry(const void* data, size_t size, uint32_t index, CTlkEntry& out) {
    CByteReader file(data, size);
    file.Seek(TLK_HEADER_COUNT);
    uint32_t count = file.U32();
    uint32_t strings = file.U32();
    if (!file.Ok() || index >= count) return false;

    // Widened before multiplying, so that with a 64-bit size_t a large index cannot wrap to a
    // wrong record.
    CByteReader entry = file.Sub(TLK_HEADER_SIZE + static_cast<size_t>(index) * TLK_ENTRY_SIZE, TLK_ENTRY_SIZE);
    out.flags = entry.U16();
    out.sound = CResRef(entry.Bytes(8));
    out.volumeVariance = static_cast<int32_t>(entry.U32());
    out.pitchVariance = static_cast<int32_t>(entry.U32());
    uint32_t offset = entry.U32();
    out.textLength = entry.U32();
    if (!entry.Ok()) return false;

    // Offsets are 32-bit each but their sum is not, so the range is checked in size_t.
    size_t start = static_cast<size_t>(strings) + offset;
    out.text = nullptr;
    // Callers pass the length on as an int, hence the INT_MAX limit. A text outside the file
    // leaves a null pointer while the entry still succeeds, so its flags and sound stay usable;
    // test text before relying on textLength.
    if (out.textLength <= INT_MAX && file.Contains(start, out.textLength))
        out.text = reinterpret_cast<const char*>(file.Data()) + start;
    return true;
}

// Returns the start of the match, not the position after it. The end of the text is tested first,
// so searching for 0 finds nothing.
const char* strstr_utf8(const char* text, int codePoint) {
    if (text == nullptr) return nullptr;
    const char* walk = text;
    for (;;) {
        const char* at = walk;
        int c = DecodeUTF8Char(walk);
        if (c == 0) return nullptr;
        if (c == codePoint) return at;
    }
}

CTlkTable::CTlkTable()
    : m_tokens(10), m_nCurrentTlk(0), m_pFiles{nullptr, nullptr}, m_pEngineStrings(nullptr), m_nEngineStrings(0),
      m_nFirstEngineString(0) {}

CTlkTable::~CTlkTable() {
    ReleaseSlot(1);
    ReleaseSlot(0);
    delete[] m_pEngineStrings;
    m_tokens.RemoveAll();
}

// A view shared by both slots is deleted only when the second of them lets go. The slot is cleared
// before the comparison, so releasing 1 and then 0 deletes a shared view exactly once.
void CTlkTable::ReleaseSlot(int slot) {
    CFileView* view = m_pFiles[slot];
    m_pFiles[slot] = nullptr;
    if (view != nullptr && view != m_pFiles[1 - slot]) delete view;
}

// On failure slot 0 keeps what it had, while slot 1 falls back to the view slot 0 holds at that
// moment. Replacing slot 0 later does not update slot 1, which then keeps the earlier view alive.
bool CTlkTable::AddTlkFile(int slot, const CString& path) {
    if (slot != 0 && slot != 1) return false;
    CFileView* view = new CFileView();
    if (view->Open(path) && view->GetLength() >= 4 && std::memcmp(view->GetData(), "TLK ", 4) == 0) {
        ReleaseSlot(slot);
        m_pFiles[slot] = view;
        return true;
    }
    delete view;
    if (slot == 1) {
        ReleaseSlot(1);
        m_pFiles[1] = m_pFiles[0];
    }
    return false;
}

// Copies the list, so the caller keeps its own. Any earlier list is dropped even when the new one
// is null or empty.
void CTlkTable::LoadEngineStrings(unsigned int first, unsigned int count, const unsigned int* references) {
    delete[] m_pEngineStrings;
    m_pEngineStrings = nullptr;
    m_nEngineStrings = 0;
    m_nFirstEngineString = first;
    if (references == nullptr || count == 0) return;
    m_pEngineStrings = new uint32_t[count];
    std::memcpy(m_pEngineStrings, references, sizeof(uint32_t) * count);
    m_nEngineStrings = count;
}

// The result is cleared first so that nothing from an earlier fetch survives. References 0 and
// 0xFFFFFFFF succeed with empty text and no sound.
bool CTlkTable::Fetch(unsigned int reference, STR_RES& result, int noNumber) {
    result.szText.Empty();
    result.cSound.SetResRef(CResRef(), 0, 0);
    result.cSound.SetPitchVariance(0);
    result.cSound.SetVolumeVariance(0);
    if (reference == 0 || reference == 0xFFFFFFFF) return true;

    // The override sees the whole reference, before the upper byte is masked off.
    if (m_override.Fetch(reference, result)) return true;

    unsigned int number = reference & REFERENCE_MASK;
    // Unsigned difference: a number below the first engine string wraps far beyond the count.
    if (m_pEngineStrings != nullptr && number - m_nFirstEngineString < m_nEngineStrings)
        number = m_pEngineStrings[number - m_nFirstEngineString] & REFERENCE_MASK;

    if (m_nCurrentTlk != 0 && m_nCurrentTlk != 1) return false;
    const CFileView* file = m_pFiles[m_nCurrentTlk];
    if (file == nullptr) return false;

    CTlkEntry entry;
    if (!quTlkReadEntry(FileBytes(file), FileSize(file), number, entry)) {
        result.szText.Format("Invalid: %ld", static_cast<long>(number));
        return false;
    }

    if (entry.flags & TLK_ENTRY_SOUND) {
        result.cSound.SetResRef(entry.sound, 0, 0);
        result.cSound.SetPitchVariance(entry.pitchVariance);
        result.cSound.SetVolumeVariance(entry.volumeVariance);
    }

    if (entry.flags & TLK_ENTRY_TEXT) {
        if (entry.text != nullptr) result.szText = CString(entry.text, static_cast<int>(entry.textLength));
        ParseStr(result.szText, entry.flags);
        if (STRREF_ON && noNumber == 0) {
            // Format writes into szText, so its argument must come from a separate copy.
            CString text = result.szText;
            result.szText.Format("%ld : %s", static_cast<long>(number), static_cast<const char*>(text));
        }
    } else if (STRREF_ON) {
        result.szText.Format("%ld : NOTEXT", static_cast<long>(number));
    }
    return true;
}

// Leaves szText alone and reads the current file directly, without the override or the engine
// string list.
bool CTlkTable::FetchSound(unsigned int reference, STR_RES& result) {
    result.cSound.SetResRef(CResRef(), 0, 0);
    result.cSound.SetPitchVariance(0);
    result.cSound.SetVolumeVariance(0);
    if (m_nCurrentTlk != 0 && m_nCurrentTlk != 1) return false;
    const CFileView* file = m_pFiles[m_nCurrentTlk];
    if (file == nullptr) return false;

    CTlkEntry entry;
    if (!quTlkReadEntry(FileBytes(file), FileSize(file), reference & REFERENCE_MASK, entry)) return false;
    if (entry.flags & TLK_ENTRY_SOUND) {
        result.cSound.SetResRef(entry.sound, 0, 0);
        result.cSound.SetPitchVariance(entry.pitchVariance);
        result.cSound.SetVolumeVariance(entry.volumeVariance);
    }
    return true;
}

// Without the token flag the text stays exactly as stored, carriage returns and trailing newlines
// included. With it, "Oh [sighs]no \[1]" becomes "Oh no [1]".
void CTlkTable::ParseStr(CString& text, unsigned short flags) {
    if (!(flags & TLK_ENTRY_TOKENS)) return;

    // Built in a plain buffer: appending to a CString character by character would
    // reallocate it for almost every character.
    std::string parsed;
    parsed.reserve(static_cast<size_t>(text.GetLength()));
    const char* walk = text;
    for (;;) {
        // Runs of ordinary ASCII are copied at once; everything else goes through the decoder.
        const char* run = walk;
        while (IsPlainAscii(*walk))
            ++walk;
        parsed.append(run, static_cast<size_t>(walk - run));

        const char* at = walk;
        int c = DecodeUTF8Char(walk);
        if (c == 0) break;
        if (c == '\r') continue;
        if (c == '<') {
            const char* close = strstr_utf8(walk, '>');
            // An opening mark that is never closed ends the walk, dropping the rest of the text.
            if (close == nullptr) break;
            CString value;
            // An unknown token vanishes. A token's value is appended without being parsed itself.
            if (m_tokens.Lookup(CString(walk, static_cast<int>(close - walk)), value))
                parsed.append(value, static_cast<size_t>(value.GetLength()));
            walk = close + 1;
            continue;
        }
        if (c == '[') {
            const char* close = strstr_utf8(walk, ']');
            if (close == nullptr) break;
            walk = close + 1;
            continue;
        }
        if (c == '\\') {
            // Moves the start past the backslash, so the next character is copied literally even
            // if it is a mark; a backslash at the very end is dropped.
            at = walk;
            if (DecodeUTF8Char(walk) == 0) break;
        }
        // The bytes as they stand, so that a stray byte passes through unchanged.
        parsed.append(at, static_cast<size_t>(walk - at));
    }
    size_t end = parsed.find_last_not_of('\n');
    parsed.erase(end == std::string::npos ? 0 : end + 1);
    text = CString(parsed.data(), static_cast<int>(parsed.size()));
}

void CTlkTable::OpenOverride() { m_override.Open(); }
