// The string table: every player-visible text is addressed by a 32-bit string reference.
// CTlkTable answers a reference with its text and spoken sound from two memory-mapped
// string-table files (slot 0 "dialog.tlk" for the normal texts, slot 1 "dialogf.tlk" for
// texts addressed to a female character), after asking the override table
// (QuTlkTblOverride.h) for texts added or changed during play. Texts marked for it have
// their <TOKENS> replaced from the token map and their [comments] dropped.
//
// The application object owns the one table of the program for the whole run. Main thread
// only: the token map, the views and the override table's Lua state take no lock.
#pragma once

#include <cstddef>
#include <cstdint>

#include "audio/QuSound.h"
#include "core/QuTlkTblOverride.h"
#include "core/map_ss.h"
#include "core/strcore.h"

class CFileView;

// The result of a lookup: the text and the sound of one entry. A new record has an empty
// text and an unbound sound.
struct STR_RES {
    STR_RES() {}

    CString szText;
    CSound cSound;
};

// The layout of a string-table file: a header of TLK_HEADER_SIZE bytes ("TLK ", version,
// language, entry count at TLK_HEADER_COUNT, string data offset at TLK_HEADER_STRINGS),
// then the entries of TLK_ENTRY_SIZE bytes each, then the texts.
constexpr size_t TLK_HEADER_SIZE = 18;
constexpr size_t TLK_HEADER_COUNT = 10;
constexpr size_t TLK_HEADER_STRINGS = 14;
constexpr size_t TLK_ENTRY_SIZE = 26;
// Entry flags: the entry has a text, a sound, and a text with tokens to replace.
constexpr uint16_t TLK_ENTRY_TEXT = 0x1;
constexpr uint16_t TLK_ENTRY_SOUND = 0x2;
constexpr uint16_t TLK_ENTRY_TOKENS = 0x4;

// One entry of a string-table file, as read through the bounded reader.
struct CTlkEntry {
    uint16_t flags;
    CResRef sound;
    int32_t volumeVariance;
    int32_t pitchVariance;
    // The text's bytes inside the parsed file, or null when the entry names a range that
    // does not lie inside it (the entry then has no usable text).
    const char* text;
    uint32_t textLength;
};

// The number of entries the header of a string-table file of size bytes announces; 0 when
// the header itself is cut short.
uint32_t quTlkEntryCount(const void* data, size_t size);
// Reads entry index of a string-table file of size bytes. False when the index is not
// below the announced count or the entry's record does not lie inside the file. A text
// whose offset or length leaves the file is reported as missing (text null), never read.
bool quTlkReadEntry(const void* data, size_t size, uint32_t index, CTlkEntry& out);

// A pointer to the first character of text whose code point equals codePoint, or null
// when the text (UTF-8, zero-terminated) ends first. Null text gives null.
const char* strstr_utf8(const char* text, int codePoint);

class CTlkTable {
  public:
    // Empty token map, slot 0 current, no files, no engine-string remap.
    CTlkTable();
    // Destroys the file views (a view shared by both slots once) and the remap table.
    ~CTlkTable();
    CTlkTable(const CTlkTable&) = delete;
    CTlkTable& operator=(const CTlkTable&) = delete;

    // Opens and maps path (logical or real) for slot 0 or 1. True when the file begins
    // with "TLK ": it then replaces the slot's previous file. Otherwise the new view is
    // destroyed and the result is false; for slot 1 the slot then answers from slot 0's
    // file, so a missing female table gives the normal texts. Any other slot is false.
    bool AddTlkFile(int slot, const CString& path);

    // Replaces the engine-string remap with a copy of count references: the references
    // first .. first + count - 1 are then answered by the entries they name. A null table
    // or a count of 0 removes the remap.
    void LoadEngineStrings(unsigned int first, unsigned int count, const unsigned int* references);

    // The text and sound of reference. The result starts empty (unbound sound, zero
    // variances). 0 and 0xFFFFFFFF stay empty and give true. The override table answers
    // the full reference first; otherwise its low 24 bits (remapped through the engine
    // strings) index the current slot's file. False with an empty text when the current
    // slot has no file; false with "Invalid: %ld" when the number is not an entry of the
    // file. With STRREF_ON set and noNumber 0 the text is "%ld : %s", or "%ld : NOTEXT"
    // for an entry without text.
    bool Fetch(unsigned int reference, STR_RES& result, int noNumber);
    // Only the sound of the entry of the reference's low 24 bits in the current file,
    // without override or remap: its name and variances when the entry has a sound, else
    // an empty name and zeros. False (empty sound) when the current slot has no file or the
    // number is not an entry of it.
    bool FetchSound(unsigned int reference, STR_RES& result);

    // With TLK_ENTRY_TOKENS in flags: drops carriage returns and [comments], replaces each
    // <TOKEN> by its value in m_tokens (nothing for an unknown token), keeps the character
    // behind a backslash as it is, and removes trailing line feeds. A "<" or "[" without
    // its closing character ends the text there. Without the flag the text is unchanged.
    void ParseStr(CString& text, unsigned short flags);

    // Rebuilds the override table from the stored override files (CTlkFileOverride::Open).
    void OpenOverride();

    // Token name to value; the owners of the tokens set them, fetched texts use them.
    CMapStringToString m_tokens;
    // 0: answer from the normal file, 1: from the female file. Any other value has no file.
    int32_t m_nCurrentTlk;
    CTlkFileOverride m_override;
    // The mapped files of slot 0 and slot 1; slot 1 may hold slot 0's view.
    CFileView* m_pFiles[2];
    // The engine-string remap (owned), its length and the reference of its entry 0.
    uint32_t* m_pEngineStrings;
    uint32_t m_nEngineStrings;
    uint32_t m_nFirstEngineString;

    // When set, every fetched text shows its number in front ("%ld : %s").
    static inline uint8_t STRREF_ON = 0;

  private:
    // Empties a slot, destroying its view unless the other slot holds it too.
    void ReleaseSlot(int slot);
};
