// CAIIdList: one IDS list, a text resource of type ids (1008) that pairs numeric ids with
// names, one pair per line, after a first line that is ignored. A list answers which entry
// has a name and which entry has an id; for lists without negative ids it can also keep an
// array indexed by id so that the id question takes constant time. Main thread only.
//
// A line is read like "%i %s": an integer (optional sign; 0x or 0X hexadecimal, 0b or 0B
// binary, a leading 0 octal, otherwise decimal), then a name token up to the next white
// space. What a line does not supply is taken from the line before, so an empty line
// repeats the previous entry.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/QuDataTypes.h"
#include "core/QuResText.h"
#include "core/list_p.h"
#include "core/strcore.h"

// One entry of a list, owned by the list.
class CAIId {
  public:
    CAIId() : m_id(0) {}

    int32_t m_id;
    // The name token of the line, trimmed.
    CString m_name;
    // m_name before its first "(", trimmed; the whole name when it has none.
    CString m_shortName;
};

class CAIIdList : public CResHelper<CResText, 1008> {
  public:
    // A name token longer than this keeps its first MAX_NAME_LENGTH characters; the rest
    // of the line is not read.
    static constexpr int MAX_NAME_LENGTH = 255;
    // Largest by-id array the list builds (slots). A list loaded in by-id mode whose ids
    // would need more keeps no array and answers Find(int) by walking its entries, with
    // the answers the array would give.
    static constexpr int MAX_BY_ID_SIZE = 1 << 16;

    // An empty, unbound list in list mode.
    CAIIdList();
    // Binds the name and loads it in list mode.
    explicit CAIIdList(const CResRef& name);
    // Deletes every entry and the by-id array; releases the resource binding.
    virtual ~CAIIdList();
    CAIIdList(const CAIIdList&) = delete;
    CAIIdList& operator=(const CAIIdList&) = delete;

    // Binds the ids resource of that name (an empty or unknown name leaves the list
    // unbound), then LoadList(byId).
    void LoadList(const CResRef& name, int byId);
    // Demands the bound resource and appends the entries of its text (LoadText). Without a
    // bound resource nothing happens; a resource whose bytes cannot be found reads as an
    // empty text. Lists are loaded once: a second load appends.
    void LoadList(int byId);
    // 0 when nothing is bound; otherwise demands the resource and returns 1.
    int Demand();

    // Appends one entry per line of length bytes of text (line 1 skipped; every piece
    // between line feeds counts, except the empty piece behind a final line feed) and then
    // chooses the mode: by-id mode when byId is non-zero and no entry has a negative id,
    // else list mode. A zero byte ends the line it stands in. Never fails.
    void LoadText(const char* text, size_t length, int byId);

    // The first entry whose short name equals the name trimmed of white space: exactly when
    // exact is non-zero, otherwise ignoring the case of a-z. Null when none does. The entry
    // belongs to the list.
    CAIId* Find(CString name, int exact) const;
    // In by-id mode the last entry of the list with that id for ids 1 to m_byIdSize - 1,
    // null for any other id (0 included); in list mode the first entry with that id. Null
    // when there is none.
    CAIId* Find(int id) const;

    // All entries in file order; the list owns them.
    CTypedPtrList<CPtrList, CAIId*> m_entries;
    // 1 when the last load chose by-id answers for Find(int), else 0.
    int32_t m_byIdMode;
    // In by-id mode: the entry per id (null where none has it), m_byIdSize slots. Null in
    // list mode and when the ids are too large for an array (MAX_BY_ID_SIZE).
    CAIId** m_byId;
    // In by-id mode: the largest id plus one, at least 1.
    int32_t m_byIdSize;
};
