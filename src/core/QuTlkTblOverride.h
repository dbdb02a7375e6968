// The string override table: texts added or changed during play (journal entries,
// biographies, map notes) that take precedence over the string-table files. The texts live
// in the Lua global table OverrideStrings of g_lua, keyed by string reference (a Lua
// number), so the menu scripts see them too. The table is stored as the resource "default"
// of type toh in the temporary override, which the saved-game archive carries; the older
// form, a toh index and a tot file of 524-byte text blocks, is still read.
//
// Main thread only. Without a Lua state (before bootstrapLua) nothing is stored and every
// lookup misses.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/strcore.h"

struct STR_RES;

// The resource types and name of the stored override table.
constexpr int TOT_RESOURCE_TYPE = 1030;
constexpr int TOH_RESOURCE_TYPE = 1031;
constexpr const char* OVERRIDE_RESOURCE_NAME = "default";

// The layout of the override files. Both begin with "TLK ", a version at 4 and the entry
// count at OVERRIDE_HEADER_COUNT; entries start at OVERRIDE_HEADER_SIZE. Version 2:
// entries of 8 bytes (reference, text offset from byte OVERRIDE_HEADER_SIZE), then the
// zero-terminated texts. Versions 0 and 1: entries of 28 bytes (reference at 0, offset of
// the first text block in the tot file at 24); the tot file is a chain of 524-byte blocks
// (512 text bytes from offset 8, the next block's offset at 520; 0xFFFFFFFF or the block's
// own offset ends the chain).
constexpr size_t OVERRIDE_HEADER_SIZE = 20;
constexpr size_t OVERRIDE_HEADER_VERSION = 4;
constexpr size_t OVERRIDE_HEADER_COUNT = 12;
constexpr size_t OVERRIDE_HEADER_ENTRIES = 16;
constexpr size_t OVERRIDE_ENTRY_SIZE = 8;
constexpr size_t OVERRIDE_OLD_ENTRY_SIZE = 28;
constexpr size_t OVERRIDE_OLD_ENTRY_BLOCK = 24;
constexpr size_t OVERRIDE_BLOCK_SIZE = 524;
constexpr size_t OVERRIDE_BLOCK_TEXT = 8;
constexpr size_t OVERRIDE_BLOCK_TEXT_SIZE = 512;
constexpr size_t OVERRIDE_BLOCK_NEXT = 520;

// The first reference handed out for user texts.
constexpr unsigned int OVERRIDE_FIRST_USER_REFERENCE = 3000000;

// Reads the override files (toh bytes, and for the older form the tot bytes, which may be
// null) and calls store(reference, text, context) for every text found, in file order;
// the text is zero-terminated and valid only during the call. Every count, offset and
// block is bounded by its file: an entry or text outside it is skipped, and a block chain
// ends at the file's end or after as many blocks as the file holds (so a chain that loops
// ends). Returns the version read, or -1 when the toh bytes do not begin with "TLK ".
int quParseTlkOverride(const void* toh, size_t tohSize, const void* tot, size_t totSize,
                       void (*store)(unsigned int reference, const char* text, void* context), void* context);

class CTlkFileOverride {
  public:
    // Closed, no user texts counted.
    CTlkFileOverride();

    // Gives OverrideStrings a new, empty table, marks the table open and refills it from
    // the toh resource "default" (and, for the older form, the tot resource "default")
    // when it exists and begins with "TLK ". The user-text count follows the references
    // of a current-form file; the older form leaves it 0. An old-form entry whose text
    // cannot be read (no tot resource) is left out.
    void Open();
    // When open and OverrideStrings holds a text (or number) for the reference: sets the
    // result's text to it and returns true. The sound is left unchanged. Otherwise false.
    bool Fetch(unsigned int reference, STR_RES& result);
    // Stores the entry's text under the reference (creating OverrideStrings when it is no
    // table); 0xFFFFFFFF is ignored.
    void Add(unsigned int reference, STR_RES& entry);
    // Removes the reference's text; 0xFFFFFFFF is ignored.
    void Remove(unsigned int reference);
    // Stores text under the next user reference (3000000 + the count so far), counts it
    // and returns the reference.
    unsigned int AddUserEntry(const CString& text);

    // Writes OverrideStrings in the current form (entries whose key is not a whole number
    // of 0 .. 0xFFFFFFFF or whose value is not text are left out) and installs the bytes
    // as the toh resource "default" in the temporary override, creating the resource when
    // missing. The whole file is built before anything is replaced: when it cannot be built
    // (no Lua state, a table too large for a resource) the result is false and the
    // resource keeps its old bytes. The same when OverrideStrings is no table (the table
    // was never opened).
    bool Save();
    // Save(), then the size of the toh resource "default"; 0 when there is none.
    unsigned int GetFileSizes();
    // Copies up to capacity bytes of the toh resource "default" into buffer and returns the
    // count; 0 when it does not exist or buffer is null.
    unsigned int StoreFilesInMessage(unsigned char* buffer, unsigned int capacity);
    // Installs a copy of size bytes as the toh resource "default" in the temporary override
    // and reopens the table. The name is not used. Always true.
    bool SaveMessageToFiles(CString name, unsigned char* data, unsigned int size);

    int32_t m_bOpen;
    int32_t m_nUserEntries;
};
