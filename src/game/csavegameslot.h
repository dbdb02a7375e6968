// One save folder as the load and save screens list it (CVanGame::BuildGameSlot): its names, the
// screenshot and portraits found in the folder, and the first party member, play time and chapter
// of its game file.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/QuDataTypes.h"
#include "core/QuResTile.h"

class CVanGame;

class CSaveGameSlot {
  public:
    static constexpr int PORTRAITS = 6;

    CSaveGameSlot() = default;
    ~CSaveGameSlot();
    CSaveGameSlot(const CSaveGameSlot&) = delete;
    CSaveGameSlot& operator=(const CSaveGameSlot&) = delete;

    // The folder name without its number: the text after "<digits>-", else the whole name (also
    // for a number too long for LeadingNumber).
    static CString SlotName(const CString& folder);
    // The number a folder name begins with, and how many digits it has: false for a name that
    // does not begin with a digit or whose number does not fit an int32.
    static bool LeadingNumber(const CString& folder, int32_t& number, size_t* digits);
    // Fills the member, time and chapter from a game file's bytes, through the one bounded reader.
    // False, with the entry unchanged, for a file of a version other than 2.0 or 2.1. A file that
    // does not read leaves the texts empty and the chapter 0, and is true.
    bool ReadGameFile(const CVanGame& game, const uint8_t* data, size_t size);
    // Whether the picture was read from the folder.
    static bool HasData(const CResBitmap& picture) { return picture.m_pData != nullptr && picture.m_nSize > 0; }

    CString m_fileName;
    CString m_slotName;
    CResBitmap m_screenshot;
    CResBitmap m_portraits[PORTRAITS];
    CResRef m_portraitResRef; // of the first party member
    CString m_characterName;  // of the first party member
    uint32_t m_time = 0;      // world ticks since the first member joined
    uint32_t m_chapter = 0;
    CString m_chapterText;
};
