// The section size map: which music song and section each stretch of a streamed sound's bytes
// came from, so the position of the sound's source tells the section playing and the offset in
// it. Intervals [start, start + length) are kept in ascending order of start and never overlap:
// a new interval trims, splits or removes whatever it covers. A new interval that continues the
// last one (same song and section, next byte, next offset) extends it, so a long stream keeps
// about one interval per section it played.
#pragma once

class zqSectionSizeManager {
  public:
    zqSectionSizeManager() = default;
    virtual ~zqSectionSizeManager();
    zqSectionSizeManager(const zqSectionSizeManager&) = delete;
    zqSectionSizeManager& operator=(const zqSectionSizeManager&) = delete;

    void Clear();
    // A negative length is ignored; a zero length is stored and never found.
    void Add(int song, int section, int start, int length, int offset);
    // The song of the first interval holding position (-1 when none, or when its section is
    // negative), its section, and position - start + offset.
    int GetSong(int position) const;
    int GetSection(int position) const;
    int GetSectionOffset(int position) const;
    void Debug() const {}

    // The intervals in order, for checks: calls visit(song, section, start, length, offset).
    template <class Visit> void ForEach(Visit visit) const {
        for (const CInterval* node = m_pHead; node != nullptr; node = node->next)
            visit(node->song, node->section, node->start, node->length, node->offset);
    }

  private:
    struct CInterval {
        int song, section, start, length, offset;
        CInterval* next;
    };
    const CInterval* Find(int position) const;

    CInterval* m_pHead = nullptr;
};

// The C interface; every function accepts a null map (lookups then answer -1).
zqSectionSizeManager* sectionsizeCreate();
void sectionsizeDestroy(zqSectionSizeManager* map);
void sectionsizeClear(zqSectionSizeManager* map);
void sectionsizeAdd(zqSectionSizeManager* map, int song, int section, int start, int length, int offset);
int sectionsizeGetSong(zqSectionSizeManager* map, int position);
int sectionsizeGetSection(zqSectionSizeManager* map, int position);
int sectionsizeGetSectionOffset(zqSectionSizeManager* map, int position);
void sectionsizeDebug();
