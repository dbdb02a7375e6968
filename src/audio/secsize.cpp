/*
 * Records which song and section supplied each byte range of a stream and answers lookups by
 * stream position. Add first walks the whole list to clear the new range out of older intervals,
 * then links the new interval in or extends its predecessor. The three lookups share Find, and the
 * C functions at the end forward to the class after a null check.
 */
#include "audio/secsize.h"

zqSectionSizeManager::~zqSectionSizeManager() { Clear(); }

void zqSectionSizeManager::Clear() {
    while (m_pHead != nullptr) {
        CInterval* next = m_pHead->next;
        delete m_pHead;
        m_pHead = next;
    }
}

void zqSectionSizeManager::Add(int song, int section, int start, int length, int offset) {
    if (length < 0) return;
    const long long s = start;
    const long long e = s + length;
    // Ends are computed in 64 bits, and a range whose end does not fit an int is dropped whole,
    // since the end may become the start of a trimmed interval.
    if (e > 0x7fffffffLL) return;
    CInterval** link = &m_pHead;
    CInterval* last = nullptr;
    while (*link != nullptr) {
        CInterval* x = *link;
        const long long a = x->start;
        const long long b = a + x->length;
        bool remove = false;
        if (a > s) {
            // Empty intervals starting after s are dropped here, even those beyond e.
            if (x->length <= 0) {
                remove = true;
            } else if (a < e) {
                const int cut = static_cast<int>(e - a);
                x->start = static_cast<int>(e);
                x->offset += cut;
                x->length -= cut;
                remove = x->length <= 0;
            }
        } else if (b < e) {
            if (a < s) {
                // An interval ending at or before s keeps its length; only an overlapping tail is
                // cut.
                if (b > s) x->length = static_cast<int>(s - a);
                remove = x->length <= 0;
            } else {
                remove = true;
            }
        } else if (a == s) {
            if (x->length == length) {
                remove = true;
            } else {
                x->start = static_cast<int>(e);
                x->offset += length;
                x->length -= length;
            }
        } else if (b > e) {
            // The new range lies strictly inside x, so x is split: adding [40, 60) to [0, 100)
            // with offset 0 leaves [0, 40) with offset 0 and [60, 100) with offset 60.
            CInterval* front = new CInterval{x->song, x->section, x->start, static_cast<int>(s - a), x->offset, x};
            *link = front;
            link = &front->next;
            x->start = static_cast<int>(e);
            // Uses a, the old start, because x->start has already been overwritten.
            x->offset += static_cast<int>(e - a);
            x->length = static_cast<int>(b - e);
        } else {
            x->length = static_cast<int>(s - a);
        }
        // link stays put after a removal, as it already leads to the following node.
        if (remove) {
            *link = x->next;
            delete x;
            continue;
        }
        link = &x->next;
    }
    // Linked in before the first interval starting at or after its end.
    link = &m_pHead;
    while (*link != nullptr && (*link)->start < e) {
        last = *link;
        link = &(*link)->next;
    }
    // The offset must continue too: a section restarting at offset 0 gets its own interval even
    // when its bytes follow directly.
    if (last != nullptr && length > 0 && last->song == song && last->section == section &&
        static_cast<long long>(last->start) + last->length == s &&
        static_cast<long long>(last->offset) + last->length == offset) {
        last->length += length;
        return;
    }
    *link = new CInterval{song, section, start, length, offset, *link};
}

const zqSectionSizeManager::CInterval* zqSectionSizeManager::Find(int position) const {
    for (const CInterval* node = m_pHead; node != nullptr; node = node->next) {
        if (node->start <= position &&
            static_cast<long long>(position) < static_cast<long long>(node->start) + node->length)
            return node;
    }
    return nullptr;
}

// A negative section hides the song here, while GetSection returns that section unchanged and
// GetSectionOffset still gives an offset.
int zqSectionSizeManager::GetSong(int position) const {
    const CInterval* node = Find(position);
    return node != nullptr && node->section >= 0 ? node->song : -1;
}

int zqSectionSizeManager::GetSection(int position) const {
    const CInterval* node = Find(position);
    return node != nullptr ? node->section : -1;
}

int zqSectionSizeManager::GetSectionOffset(int position) const {
    const CInterval* node = Find(position);
    return node != nullptr ? position - node->start + node->offset : -1;
}

// The caller owns the map and releases it with sectionsizeDestroy.
zqSectionSizeManager* sectionsizeCreate() { return new zqSectionSizeManager(); }
void sectionsizeDestroy(zqSectionSizeManager* map) { delete map; }
void sectionsizeClear(zqSectionSizeManager* map) {
    if (map != nullptr) map->Clear();
}
void sectionsizeAdd(zqSectionSizeManager* map, int song, int section, int start, int length, int offset) {
    if (map != nullptr) map->Add(song, section, start, length, offset);
}
int sectionsizeGetSong(zqSectionSizeManager* map, int position) { return map != nullptr ? map->GetSong(position) : -1; }
int sectionsizeGetSection(zqSectionSizeManager* map, int position) {
    return map != nullptr ? map->GetSection(position) : -1;
}
int sectionsizeGetSectionOffset(zqSectionSizeManager* map, int position) {
    return map != nullptr ? map->GetSectionOffset(position) : -1;
}
void sectionsizeDebug() {}
