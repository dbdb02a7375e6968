// Race and class texts and the display strings built from them: names, descriptions and
// fallen notices as string references, and the class, race, alignment and gender names and the
// descriptions of scripts, states, movies and spells as texts of the string table.
#include "rules/cruletables.h"

#include <algorithm>

#include "core/QuDimm.h"
#include "creature/cderivedstats.h"
#include "creature/objcreature.h"
#include "rules/cruletables_parts.h"
#include "script/caiobjecttype.h"

using namespace RuleParts;

namespace {

// Equal to -1 cast to unsigned, so a table cell of -1 and a failed row search give callers the
// same value.
constexpr unsigned int NO_TEXT = 0xFFFFFFFF;
// Kit id that the plain class rows carry in the class text table. ClassText strips this bit from
// the kit it is given and puts it back when nothing else remains.
constexpr unsigned int KIT_LIST_BIT = 0x4000;
// Two bits, 0x200 and 0x400; either one alone selects the fallen rows.
constexpr uint32_t FALLEN_FLAGS = 0x600;
// A class table without a fallen-notice column: the paladin's and the ranger's notices.
constexpr int FALLEN_NOTICE_COLUMNS = 9;
// Used when the class text table has at most FALLEN_NOTICE_COLUMNS columns.
constexpr unsigned int PALADIN_FALLEN_NOTICE = 0xF00090;
constexpr unsigned int RANGER_FALLEN_NOTICE = 0xF00091;

// Engine strings of the class names.
constexpr unsigned int KIT_TABLE_ROW_TEXT = 0xF00253;
constexpr unsigned int NO_RACE_KIT_LOWER = 0xF002CB;
constexpr unsigned int NO_RACE_KIT_MIXED = 0xF00461;
constexpr unsigned int NO_SCHOOL_LOWER = 0xF0028F;
constexpr unsigned int NO_SCHOOL_MIXED = 0xF00428;
constexpr unsigned int GENDER_MALE_TEXT = 0xF00455;
constexpr unsigned int GENDER_FEMALE_TEXT = 0xF003E3;

// Indexed by AlignmentIndex, so the order is fixed: three entries for each high-nibble value, by
// low nibble 1 to 3. Alignment 0x23 gives index 5, which is 0xF0045E. ALIGNMENT_DESCRIPTIONS must
// keep the same order.
const unsigned int ALIGNMENT_NAMES[9] = {0xF0043A, 0xF0043B, 0xF00439, 0xF0045F, 0xF004C7,
                                         0xF0045E, 0xF00387, 0xF00388, 0xF00386};
const unsigned int ALIGNMENT_DESCRIPTIONS[9] = {0xF001A2, 0xF001A3, 0xF001A1, 0xF001B6, 0xF001E2,
                                                0xF001B5, 0xF00126, 0xF00127, 0xF00125};
// The class names of the game browser, classes 1 to 21.
const unsigned int GAME_BROWSER_CLASS_NAMES[21] = {
    0xF00104, 0xF000FD, 0xF000F9, 0xF0010C, 0xF000F8, 0xF00108, 0xF00100, 0xF000FE, 0xF00103, 0xF00102, 0xF000FC,
    0xF00109, 0xF00106, 0xF00105, 0xF000FB, 0xF000FF, 0xF00101, 0xF000FA, 0xF00103, NO_TEXT,  0xF00108};

// The place of an alignment among the nine, or -1.
int AlignmentIndex(unsigned char alignment) {
    // The byte packs two values from 1 to 3, one per nibble: 0x11 is index 0, 0x21 is index 3 and
    // 0x33 is index 8.
    const int lawChaos = alignment >> 4;
    const int goodEvil = alignment & 0xF;
    // A nibble of 0 or above 3 is refused here, which keeps the index within the nine-entry
    // arrays. Callers turn -1 into NO_TEXT.
    if (lawChaos < 1 || lawChaos > 3 || goodEvil < 1 || goodEvil > 3) return -1;
    return (lawChaos - 1) * 3 + goodEvil - 1;
}

// The two forms of the class name: the lower-case and the mixed-case texts.
struct CClassNameForm {
    // Offset into the derived stats where a creature's own class name reference is kept; -1 there
    // means it has none.
    short overrideStat;
    // Besides choosing the text column, the lower form is the one that lets a race's mage school
    // replace the kit in use.
    bool lower;
    unsigned int noRaceKit;
    // Column of the class text table from which the race's fighting kit takes its name.
    int16_t kitNameColumn;
    unsigned int noSchool;
    // Column looked up by name, because the school is found by row name and not by kit id.
    const char* schoolColumn;
};

const CClassNameForm LOWER_FORM = {CDerivedStats::OFFSET_CLASSSTRINGOVERRIDELOWER,
                                   true,
                                   NO_RACE_KIT_LOWER,
                                   CRuleTables::CLASS_TEXT_NAME,
                                   NO_SCHOOL_LOWER,
                                   "LOWER"};
const CClassNameForm MIXED_FORM = {CDerivedStats::OFFSET_CLASSSTRINGOVERRIDEMIXED,
                                   false,
                                   NO_RACE_KIT_MIXED,
                                   CRuleTables::CLASS_TEXT_UPPER,
                                   NO_SCHOOL_MIXED,
                                   "MIXED"};

} // namespace

// -- Race and class texts -----------------------------------------------------------------------

static unsigned int RaceText(const C2DArray& table, int race, int column) {
    // The first row with the race's id wins, so later duplicates are ignored.
    for (int row = 0; row < table.m_rowCount; ++row)
        if (table.GetAtLong(CPoint(CRuleTables::RACE_TEXT_ID, row)) == race)
            return static_cast<unsigned int>(table.GetAtLong(CPoint(column, row)));
    return NO_TEXT;
}

// The first row of the class, kit id and fallen state, or -1.
static int FindClassTextRow(const C2DArray& table, int classId, unsigned int kitId, bool fallen) {
    // All three keys must match, and table order decides between duplicates.
    for (int row = 0; row < table.m_rowCount; ++row) {
        if (table.GetAtLong(CPoint(CRuleTables::CLASS_TEXT_CLASSID, row)) != classId) continue;
        if (CRuleCell::Unsigned(table.GetAtPoint(CPoint(CRuleTables::CLASS_TEXT_KITID, row))) != kitId) continue;
        // Any nonzero cell counts as fallen, so both sides are compared as truth values and not as
        // numbers.
        if ((table.GetAtLong(CPoint(CRuleTables::CLASS_TEXT_FALLEN, row)) != 0) != fallen) continue;
        return row;
    }
    return -1;
}

// Shared lookup behind the class text getters. With plainClassFallback a kit without a row of its
// own takes the plain class row; without it the caller gets NO_TEXT and must handle that.
static unsigned int ClassText(const C2DArray& table, int classId, int kit, unsigned int flags, int column,
                              bool plainClassFallback) {
    // Kits 0 and 0x4000 both end up as 0x4000, the plain class, while 0x4001 becomes 1. Without
    // this step a kit of 0 would be searched for literally.
    unsigned int kitId = static_cast<unsigned int>(kit) & ~KIT_LIST_BIT;
    if (kitId == 0) kitId = KIT_LIST_BIT;
    const bool fallen = (flags & FALLEN_FLAGS) != 0;
    int row = FindClassTextRow(table, classId, kitId, fallen);
    // The fallback drops the kit but keeps the fallen state, so a fallen kit never gets the text
    // of an unfallen class here.
    if (row < 0 && plainClassFallback) row = FindClassTextRow(table, classId, KIT_LIST_BIT, fallen);
    return row >= 0 ? static_cast<unsigned int>(table.GetAtLong(CPoint(column, row))) : NO_TEXT;
}

unsigned int CRuleTables::GetRaceTextLower(int race) const { return RaceText(m_raceText, race, RACE_TEXT_NAME); }

unsigned int CRuleTables::GetRaceTextDescription(int race) const { return RaceText(m_raceText, race, RACE_TEXT_DESC); }

unsigned int CRuleTables::GetRaceTextMixed(int race) const { return RaceText(m_raceText, race, RACE_TEXT_UPPER); }

unsigned int CRuleTables::GetRaceTextBiography(int race) const { return RaceText(m_raceText, race, RACE_TEXT_KITIDS); }

// No fallback to the plain class: ClassName depends on NO_TEXT coming back to make its own, wider
// fallback.
unsigned int CRuleTables::GetClassTextLower(int classId, int kit, unsigned int flags) const {
    return ClassText(m_classText, classId, kit, flags, CLASS_TEXT_NAME, false);
}

unsigned int CRuleTables::GetClassTextDescription(int classId, int kit, unsigned int flags) const {
    return ClassText(m_classText, classId, kit, flags, CLASS_TEXT_DESC, false);
}

unsigned int CRuleTables::GetClassTextMixed(int classId, int kit, unsigned int flags) const {
    return ClassText(m_classText, classId, kit, flags, CLASS_TEXT_UPPER, false);
}

// A kit without a row takes the plain class text of the same fallen state, unlike the name getters
// above.
unsigned int CRuleTables::GetClassTextBiography(int classId, int kit, unsigned int flags) const {
    return ClassText(m_classText, classId, kit, flags, CLASS_TEXT_BIOGRAPHY, true);
}

unsigned int CRuleTables::GetClassBriefDescription(int classId, int kit, unsigned int flags) const {
    return ClassText(m_classText, classId, kit, flags, CLASS_TEXT_BRIEF_DESCRIPTION, true);
}

unsigned int CRuleTables::GetClassFallenNotice(int classId, int kit, unsigned int flags) const {
    // In this branch kit and flags are not looked at: the two classes get their notice whether or
    // not a fallen bit is set, and other classes get NO_TEXT.
    if (m_classText.m_columnCount <= FALLEN_NOTICE_COLUMNS) {
        if (classId == CAIObjectType::C_PALADIN) return PALADIN_FALLEN_NOTICE;
        if (classId == CAIObjectType::C_RANGER) return RANGER_FALLEN_NOTICE;
        return NO_TEXT;
    }
    // Here flags matter: the cell comes from a fallen row only when one of the FALLEN_FLAGS bits
    // is passed in.
    return ClassText(m_classText, classId, kit, flags, CLASS_TEXT_FALLEN_NOTICE, true);
}

// -- Display strings ---------------------------------------------------------------------------

// The class name in one of its forms. Sets FIGHTERTYPE to the name of the race's fighting kit
// and MAGESCHOOL to the mage school the race allows, then fetches the class text. Returns the
// kit it used.
static unsigned int ClassName(const CRuleTables& rules, const CClassNameForm& form, unsigned char classId,
                              unsigned int kit, unsigned int flags, CString& out, CGameSprite* sprite) {
    // Starts as the caller's kit and changes only in the lower form, when the race is tied to one
    // mage school.
    unsigned int usedKit = kit;
    CString school;
    // Without a creature there is no race to consult. The school string stays empty, which leads
    // to the no-school text further down.
    if (sprite == nullptr) {
        SetToken(CRuleTables::TOKEN_FIGHTERTYPE, Text(form.noRaceKit));
    } else {
        unsigned char active = 0;
        unsigned char inactive = 0;
        // Equal active and inactive classes are treated as not dual-classed. With active 2 and
        // inactive 4, a request for class 4 skips the override and a request for class 2 may use
        // it.
        sprite->m_liveTypeAI.GetActiveInactiveClasses(active, inactive);
        // The class a dual-classed creature left keeps its plain name.
        if (active == inactive || inactive != classId) {
            const CDerivedStats& stats = sprite->GetActiveStats();
            const int overrideText = stats.GetAtOffset(form.overrideStat);
            const uint16_t overrideClass =
                form.lower ? stats.GetClassStringOverrideValueLower() : stats.GetClassStringOverrideValueMixed();
            // An override class of 0 applies to whichever class is asked for; any other value
            // applies to that class alone.
            if ((overrideClass == 0 || overrideClass == classId) && overrideText != -1) {
                out = Text(static_cast<unsigned int>(overrideText));
                // This early return leaves both tokens as they were, and the kit returned is the
                // creature's own mask, not the argument.
                return static_cast<unsigned int>(sprite->GetKitMask());
            }
        }

        const unsigned char race = sprite->m_startTypeAI.m_race;
        C2DArray raceKits;
        // Two-step lookup: the cell under the race's column names another table, and that table's
        // first cell holds the kit. The row name is itself a string-table text, so it has to match
        // the row name in the kit table.
        raceKits.Load(CResRef(rules.m_kitTable.GetAt(rules.GetRaceString(race), Text(KIT_TABLE_ROW_TEXT))));
        const CString& raceKitCell = raceKits.GetAtPoint(CPoint(0, 0));
        // An empty table or a "0" cell means the race has no fighting kit, and the default text is
        // used for the token.
        const int raceKit = raceKits.m_rowCount == 0 || raceKitCell.Compare("0") == 0 ? 0 : Number(raceKitCell);

        const C2DArray& schools = rules.m_mageRaceRestrictions;
        // The race number is the column. A "1" in row 0 leaves the school open, so the creature's
        // own kit names it below; the later rows each stand for one school.
        school = schools.GetAtPoint(CPoint(race, 0));
        if (school.Compare("1") != 0) {
            // The first row marked "1" for the race decides. If rows 1 and 2 read "0" and "1", row
            // 2 is taken and the loop stops. With no "1" at all, school keeps the last cell read,
            // normally "0".
            for (int row = 1; row < schools.m_rowCount; ++row) {
                school = schools.GetAtPoint(CPoint(race, row));
                if (school.Compare("1") == 0) {
                    // From here school no longer holds a mark but the text of column 0, which is
                    // used below as a row name in the class text table.
                    school = schools.GetAtPoint(CPoint(0, row));
                    // The row name carries the kit id. The new kit applies to whatever class was
                    // asked for; one with no row for it gets its plain name from the fallback at
                    // the end.
                    if (form.lower) usedKit = CRuleCell::Prefixed(schools.m_rowNames[row]);
                    break;
                }
            }
        }

        if (raceKit == 0) {
            SetToken(CRuleTables::TOKEN_FIGHTERTYPE, Text(form.noRaceKit));
        } else {
            // A race kit without a class-text row names nothing: the token is emptied.
            unsigned int name = NO_TEXT;
            const C2DArray& texts = rules.m_classText;
            for (int row = 0; row < texts.m_rowCount; ++row) {
                // Only the kit id is compared, so the first row with it supplies the name whatever
                // its class.
                if (CRuleCell::Unsigned(texts.GetAtPoint(CPoint(CRuleTables::CLASS_TEXT_KITID, row))) ==
                    static_cast<unsigned int>(raceKit)) {
                    name = static_cast<unsigned int>(texts.GetAtLong(CPoint(form.kitNameColumn, row)));
                    break;
                }
            }
            SetToken(CRuleTables::TOKEN_FIGHTERTYPE, Text(name));
        }
    }

    // Picks the getter for the form, so the code below is the same for both.
    auto classText = [&](int textClass, unsigned int textKit, unsigned int textFlags) {
        return form.lower ? rules.GetClassTextLower(textClass, static_cast<int>(textKit), textFlags)
                          : rules.GetClassTextMixed(textClass, static_cast<int>(textKit), textFlags);
    };
    const CString noSchool = Text(form.noSchool);
    if (school.Compare("1") == 0) {
        // Kits 0 and 0x4000 name no school, so they go straight to the no-school text.
        if ((usedKit & ~KIT_LIST_BIT) != 0) {
            // Looked up as a mage with flags 0, so the school's name does not depend on the class
            // asked for or on a fallen state.
            const CString schoolName = Text(classText(CAIObjectType::C_MAGE, usedKit, 0));
            SetToken(CRuleTables::TOKEN_MAGESCHOOL, schoolName);
            // A kit that has no mage row gives an empty name, and the no-school text then replaces
            // the token just set.
            if (sprite == nullptr || schoolName.IsEmpty()) SetToken(CRuleTables::TOKEN_MAGESCHOOL, noSchool);
        } else {
            SetToken(CRuleTables::TOKEN_MAGESCHOOL, noSchool);
        }
    } else if (sprite == nullptr || school.Compare("0") == 0) {
        // Reached without a creature, or when the search ended on a "0" cell because no school row
        // was marked for the race.
        SetToken(CRuleTables::TOKEN_MAGESCHOOL, noSchool);
    } else {
        // The race is tied to one school: its row is found by name, and the form's column gives
        // the text reference.
        const CString& reference = rules.m_classText.GetAt(form.schoolColumn, school);
        SetToken(CRuleTables::TOKEN_MAGESCHOOL, Text(static_cast<unsigned int>(Number(reference))));
    }

    unsigned int reference = classText(classId, usedKit, flags);
    // Unlike the fallback in ClassText, this one drops the fallen state too, so a fallen kit
    // without a row is shown under the ordinary class name.
    if (reference == NO_TEXT) reference = classText(classId, KIT_LIST_BIT, 0);
    out = Text(reference);
    return usedKit;
}

unsigned int CRuleTables::GetClassStringLower(unsigned char classId, unsigned int kit, unsigned int flags, CString& out,
                                              CGameSprite* sprite) const {
    // The returned kit can differ from the argument, through a race's school or a name override.
    return ClassName(*this, LOWER_FORM, classId, kit, flags, out, sprite);
}

void CRuleTables::GetClassStringMixed(unsigned char classId, unsigned int kit, unsigned int flags, CString& out,
                                      CGameSprite* sprite) const {
    // The kit used is dropped; the mixed form replaces it only when a name override returns early.
    ClassName(*this, MIXED_FORM, classId, kit, flags, out, sprite);
}

void CRuleTables::GetClassStringGameSpy(unsigned char classId, unsigned int, CString& out) const {
    // The range check comes first because class 0 would index before the array. Class 1 reads
    // entry 0 and class 21 reads entry 20; class 20 is inside the range but its entry is NO_TEXT.
    const unsigned int reference = classId >= 1 && classId <= 21 ? GAME_BROWSER_CLASS_NAMES[classId - 1] : NO_TEXT;
    out = Text(reference);
}

void CRuleTables::GetRaceStringMixed(unsigned char race, CString& out) const { out = Text(GetRaceTextMixed(race)); }

void CRuleTables::GetAlignmentStringMixed(unsigned char alignment, CString& out) const {
    out = Text(GetAlignmentStringRef(alignment));
}

// A gender other than male or female clears the output, so no old text is left in it.
void CRuleTables::GetGenderStringMixed(unsigned char gender, CString& out) const {
    if (gender == CAIObjectType::SEX_MALE)
        out = Text(GENDER_MALE_TEXT);
    else if (gender == CAIObjectType::SEX_FEMALE)
        out = Text(GENDER_FEMALE_TEXT);
    else
        out.Empty();
}

unsigned int CRuleTables::GetAlignmentStringRef(unsigned char alignment) const {
    const int index = AlignmentIndex(alignment);
    return index >= 0 ? ALIGNMENT_NAMES[index] : NO_TEXT;
}

unsigned int CRuleTables::GetAlignmentDescStringRef(unsigned char alignment) const {
    const int index = AlignmentIndex(alignment);
    return index >= 0 ? ALIGNMENT_DESCRIPTIONS[index] : NO_TEXT;
}

// Title and description always come from the same row: if either reference is -1, both are taken
// from the CUSTOM row.
void CRuleTables::GetScriptDescription(const CString& name, CString& title, CString& description) const {
    CString row = name;
    if (Number(m_scriptDescription.GetAt(TITLE, row)) == -1 ||
        Number(m_scriptDescription.GetAt(DESCRIPTION, row)) == -1)
        row = CUSTOM;
    // The token is set before the texts are fetched, and it keeps the name asked for even when the
    // CUSTOM row supplies them.
    SetToken(TOKEN_SCRIPT, name);
    title = Text(static_cast<unsigned int>(Number(m_scriptDescription.GetAt(TITLE, row))));
    description = Text(static_cast<unsigned int>(Number(m_scriptDescription.GetAt(DESCRIPTION, row))));
}

void CRuleTables::GetCharacterStateDescription(int state, CString& out) const {
    out = Text(static_cast<unsigned int>(Number(m_characterStateDescription.GetAt(DESCRIPTION, Key(state)))));
}

void CRuleTables::GetMovieDescription(const CString& name, CString& out) const {
    out = Text(static_cast<unsigned int>(ReadMovieDescription(m_movieDescription, name)));
}

// Static and given its table, so it needs no rules object. A result of -1 becomes NO_TEXT in the
// caller's cast.
int32_t CRuleTables::ReadMovieDescription(const C2DArray& table, const CString& name) {
    return Number(table.GetAt(DESCRIPTION, name));
}

// Column 0 is the picture and column 1 its number of frames. A refused name only empties the
// picture; the count is still returned, so the row keeps its time on screen.
int32_t CRuleTables::ReadSplashRow(const C2DArray& table, int row, CString& picture) {
    picture = table.GetAtPoint(CPoint(0, row));
    if (!dimmIsSafeResourceName(picture)) picture = CString();
    return Number(table.GetAtPoint(CPoint(1, row)));
}

void CRuleTables::GetSpellDescription(const CString& name, CString& out) const {
    out = Text(static_cast<unsigned int>(Number(m_spellDescription.GetAt(DESCRIPTION, name))));
}

// The row is found by name, the opcode written in decimal: opcode 12 reads row "12".
int32_t CRuleTables::ReadEffectTextStrref(const C2DArray& table, int32_t opcode) {
    CString row;
    row.Format("%d", static_cast<int>(opcode));
    int32_t strref = -1;
    // A cell that does not parse gives -1, whatever the parser may have left in strref.
    if (!CRuleCell::ReadDecimal(table.GetAt(STRREF_STR, row), strref)) return -1;
    return strref;
}

// Here the number is a row position, not a row name as in ReadEffectTextStrref.
int32_t CRuleTables::ReadRemovalTextStrref(const C2DArray& table, int32_t row) {
    return table.GetAtLong(CPoint(0, row));
}

void CRuleTables::ReadDamageTypes(const C2DArray& table, int32_t* strrefs, CResRef* sounds) {
    // The limit keeps a longer table from writing past the caller's arrays, which need
    // DAMAGE_TYPE_COUNT entries. A shorter table leaves the remaining entries untouched, so the
    // caller must set them beforehand.
    const int rows = std::min<int>(table.m_rowCount, DAMAGE_TYPE_COUNT);
    for (int row = 0; row < rows; ++row) {
        strrefs[row] = table.GetAtLong(CPoint(3, row));
        // A sound is played by name: "*" or a cell that is no resource name plays nothing.
        const CString& name = table.GetAtPoint(CPoint(0, row));
        sounds[row] = name != "*" && dimmIsSafeResourceName(name) ? CResRef(name) : CResRef();
    }
}

// Follows the row limit of ReadDamageTypes. Within it every entry is written, and "*" or an
// unusable name stores an empty reference over the old one.
void CRuleTables::ReadDamageTypeOverrides(const C2DArray& table, CResRef* impacts, CResRef* particles) {
    const int rows = std::min<int>(table.m_rowCount, DAMAGE_TYPE_COUNT);
    for (int row = 0; row < rows; ++row) {
        // Column 1 fills impacts and column 2 fills particles.
        for (int column : {1, 2}) {
            const CString& name = table.GetAtPoint(CPoint(column, row));
            (column == 1 ? impacts : particles)[row] =
                name != "*" && dimmIsSafeResourceName(name) ? CResRef(name) : CResRef();
        }
    }
}

// A cell is a decimal reference, optionally preceded by TRACKING_OVERRIDE. The prefix followed by
// 1234 gives text 1234 with verbatim true; a bare 1234 gives the same text with verbatim false.
bool CRuleTables::ReadTrackingText(const C2DArray& table, const CString& area, int32_t& text, bool& verbatim) {
    const CString& cell = table.GetAt(STRREF_STR, area);
    const int prefix = TRACKING_OVERRIDE.GetLength();
    verbatim = cell.GetLength() >= prefix && cell.Left(prefix) == TRACKING_OVERRIDE;
    int32_t value = -1;
    const CString number = verbatim ? cell.Mid(prefix) : cell;
    // On failure text is left alone, but verbatim has already been written, so it means something
    // only after a true result.
    if (!CRuleCell::ReadDecimal(number, value) || value == -1) return false;
    text = value;
    return true;
}
