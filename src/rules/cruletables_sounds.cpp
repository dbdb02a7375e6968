// Character sound sets, sound environments, and the chapter tables of the chapter screen.
#include "rules/cruletables.h"

#include <algorithm>

#include "core/QuDimm.h"
#include "rules/cruletables_parts.h"

using namespace RuleParts;

namespace {

// Finds character sounds and sound environments in rule tables and reads the chapter tables for
// their texts, pictures and song. Character sounds come from a table for known sets and from files
// named after the set for custom ones. The chapter methods load their table anew on each call.
// Texts and pictures walk its columns from 0 upward and let ChapterRow choose the row or end the
// walk.
const char* const CUSTOM_SOUND_MARK = "!";
const char* const DEFAULT_SOUND_SET = "DEFAULT";
const char* const NOT_A_SOUND_SUFFIX = "*";
constexpr unsigned int NO_SOUND = 0xFFFFFFFF;
constexpr int SOUND_TYPE_WAV = 4;
const char* const BMP_ROW = "BMP";
const char* const FIRST_COLUMN = "0";
const char* const NONE_SOUND = "NONE";
// Reputation from 10 up counts as good.
constexpr short GOOD_REPUTATION_FROM = 10;

constexpr int MAX_ENVIRONMENT = 25;
constexpr float MIN_DECAY = 0.1f;
constexpr float MAX_DECAY = 100.0f;

// A setting within [low, high]; no number, or one at or below low, is low.
float ClampSetting(const CString& cell, float low, float high) {
    float value = 0.0f;
    if (!CRuleCell::ReadFloat(cell, value) || value <= low) return low;
    return std::min(value, high);
}

} // namespace

int CRuleTables::GetCustomSound(CString& out, unsigned char slot) const {
    return ReadCustomSound(m_customSound, out, slot);
}

// A leading mark is cut off, so "!abc" comes out as "abc"; other cells come out unchanged. The
// result is 1 in every case and says nothing about the cell.
int CRuleTables::ReadCustomSound(const C2DArray& table, CString& out, unsigned char slot) {
    const CString& cell = table.GetAtPoint(CPoint(0, slot));
    out = cell.Left(1).Compare(CUSTOM_SOUND_MARK) == 0 ? cell.Mid(1) : cell;
    return 1;
}

void CRuleTables::ReadSpeechTable(const C2DArray& table, int32_t first[SPEECH_KIND_COUNT],
                                  int32_t count[SPEECH_KIND_COUNT]) {
    for (int row = 0; row < SPEECH_KIND_COUNT; ++row) {
        // Both numbers are zeroed first, so a row the table lacks, or one with a negative number,
        // counts as having no lines.
        first[row] = count[row] = 0;
        if (row >= table.m_rowCount) continue;
        const int32_t from = table.GetAtLong(CPoint(0, row));
        const int32_t lines = table.GetAtLong(CPoint(1, row));
        if (from < 0 || lines < 0) continue;
        // A voice set has a hundred entries; past a 16-bit index nothing is reachable, and the cap keeps
        // every first + count + offset the callers form inside 32 bits.
        first[row] = std::min<int32_t>(from, SPEECH_ENTRY_LIMIT);
        count[row] = std::min<int32_t>(lines, SPEECH_ENTRY_LIMIT);
    }
}

// For a set in the table the result is the number in its cell; for a custom set it is 0 when the
// file exists and NO_SOUND when it does not. DEFAULT is replaced by the male or female set in the
// local key only, so soundSet stays as passed.
unsigned int CRuleTables::GetCharacterSound(CString& soundSet, unsigned int slot, unsigned char gender) const {
    CString key = soundSet;
    if (soundSet.CompareNoCase(DEFAULT_SOUND_SET) == 0) key = gender == 2 ? FEMALE : MALE;
    CString row;
    if (m_characterSounds.Find(key, key, row, 1) != 0) {
        CString slotKey;
        slotKey.Format("%u", slot);
        return CRuleCell::Unsigned(m_characterSounds.GetAt(key, slotKey));
    }
    // A set the table does not know is a custom one: files named after the set.
    CString suffix;
    GetCustomSound(suffix, static_cast<unsigned char>(slot));
    suffix.TrimLeft();
    suffix.TrimRight();
    const CString name = key + suffix;
    // Tested after trimming, so that spaces behind the mark in the cell do not hide it.
    if (name.Right(1).Compare(NOT_A_SOUND_SUFFIX) == 0) return NO_SOUND;
    return dimmResourceExists(name, SOUND_TYPE_WAV) ? 0 : NO_SOUND;
}

// Goes through two tables: name leads to an environment name, and that selects the row of
// settings. If either step finds only the default value, the result is 0 and all outputs stay
// untouched, so callers must check it before using them.
int CRuleTables::GetSoundEnvironment(CString name, unsigned int& environment, float& damping, float& decay,
                                     float& volume, float& reverbLevel) const {
    const CString& environmentName = m_soundEnvironmentResrefs.GetAt(SOUNDREF_ENVIRONMENT, name);
    if (environmentName == m_soundEnvironmentResrefs.m_defaultValue) return 0;
    const C2DArray& environments = m_soundEnvironmentEnvironments;
    if (environments.GetAt(SOUNDREF_ENVIRONMENT, environmentName) == environments.m_defaultValue) return 0;
    // Out-of-range numbers move to the nearest end: 30 becomes 25 and -3 becomes 0.
    environment = static_cast<unsigned int>(
        std::clamp(Number(environments.GetAt(SOUNDREF_ENVIRONMENT, environmentName)), 0, MAX_ENVIRONMENT));
    damping = ClampSetting(environments.GetAt(SOUNDREF_DAMPING, environmentName), 0.0f, 1.0f);
    // Decay has a lower end above zero: 0.05 or a cell without a number becomes 0.1, and 250
    // becomes 100.
    decay = ClampSetting(environments.GetAt(SOUNDREF_DECAY, environmentName), MIN_DECAY, MAX_DECAY);
    volume = ClampSetting(environments.GetAt(SOUNDREF_VOLUME, environmentName), 0.0f, 1.0f);
    reverbLevel = ClampSetting(environments.GetAt(SOUNDREF_REVERB_LEVEL, environmentName), 0.0f, 1.0f);
    return 1;
}

namespace {

// The row of a chapter column's string reference as the SWITCH cell names it; false for "NONE"
// or any value that is no switch, which ends the columns.
bool ChapterRow(const CRuleTables& rules, const CString& switchCell, unsigned char race, unsigned char classId,
                short reputation, CString& row) {
    // The class row is looked up with 0x4000, so a kit does not change it. For reputation, 9 gives
    // the bad row and 10 the good one.
    if (switchCell == CRuleTables::DEFAULT)
        row = CRuleTables::DEFAULT;
    else if (switchCell == CRuleTables::RACE)
        row = rules.GetRaceString(race);
    else if (switchCell == CRuleTables::CLASS)
        row = rules.GetClassString(classId, 0x4000);
    else if (switchCell == CRuleTables::REPUTATION)
        row = reputation < GOOD_REPUTATION_FROM ? CRuleTables::BAD_REPUTATION : CRuleTables::GOOD_REPUTATION;
    else
        return false;
    return true;
}

} // namespace

// The caller owns the returned list. It is never null: a table that cannot be had gives an empty
// list and an empty sound.
CList<unsigned int, unsigned int&>* CRuleTables::GetChapterText(const CResRef& table, unsigned char race,
                                                                unsigned char classId, short reputation,
                                                                CResRef& sound) const {
    C2DArray chapter;
    chapter.Load(table);
    auto* references = new CList<unsigned int, unsigned int&>(10);
    sound = CResRef();
    if (chapter.Demand() == 0) return references;
    const CString& powerRow = reputation < GOOD_REPUTATION_FROM ? BAD_POWER : GOOD_POWER;
    // Stands for "nothing found yet" during the walk, and is turned back into an empty name at the
    // end if no column replaces it.
    sound = CResRef(NONE_SOUND);
    // A default value that names a switch would answer for every column: the walk ends with
    // the table's columns.
    for (int column = 0; column < chapter.m_columnCount; ++column) {
        const CString columnKey = Key(column);
        CString row;
        if (!ChapterRow(*this, chapter.GetAt(columnKey, SWITCH), race, classId, reputation, row)) break;
        // A named variable is needed because the list takes its elements by non-const reference.
        unsigned int reference = static_cast<unsigned int>(Number(chapter.GetAt(columnKey, row)));
        references->AddTail(reference);
        // The first column with a sound wins; later ones add only their text. The sound row
        // depends on reputation, not on the switch.
        if (sound == NONE_SOUND) sound = CResRef(chapter.GetAt(columnKey, powerRow));
    }
    if (sound == NONE_SOUND) sound = CResRef();
    return references;
}

// Appends to pictures without clearing it. The CResRef objects are allocated here and belong to
// the caller's list afterwards, so the caller has to delete them.
void CRuleTables::GetChapterBMP(const CResRef& table, unsigned char race, unsigned char classId, short reputation,
                                CResRef& sound, CTypedPtrList<CPtrList, CResRef*>& pictures) const {
    C2DArray chapter;
    chapter.Load(table);
    if (chapter.Demand() == 0) return;
    if (!sound.IsValid()) sound = CResRef(NONE_SOUND);
    if (chapter.m_defaultValue.Left(1).Compare("*") != 0) return;
    for (int column = 0; column < chapter.m_columnCount; ++column) {
        const CString columnKey = Key(column);
        CString row;
        if (!ChapterRow(*this, chapter.GetAt(columnKey, SWITCH), race, classId, reputation, row)) break;
        const CString& picture = chapter.GetAt(columnKey, BMP_ROW);
        // A column without a picture is skipped, but the walk goes on to the next one.
        if (picture != chapter.m_defaultValue) pictures.AddTail(new CResRef(picture));
    }
    if (sound == NONE_SOUND) sound = CResRef();
}

// A cell equal to the table's default value means no song and gives -1.
int CRuleTables::GetChapterSong(const CResRef& table) const {
    C2DArray chapter;
    chapter.Load(table);
    const CString& cell = chapter.GetAt(FIRST_COLUMN, SONG);
    if (cell == chapter.m_defaultValue) return -1;
    return Number(cell);
}
