// The spawn file: reading the area INI's spawn sections and running them.
#include "area/inispawn.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>

#include "app/Quorin.h"
#include "app/ckorvanquorin.h"
#include "area/cgamearea.h"
#include "core/QuUtil.h"
#include "creature/ccreaturefile.h"
#include "creature/objcreature.h"
#include "game/vangame.h"
#include "object/cgameaibase.h"
#include "object/cgameobjectarray.h"
#include "script/caiscript.h"

const char* const CSpawn::SpecKey = "spec";
const char* const CSpawn::SpecVarKey = "spec_var";
const char* const CSpawn::SpecQtyKey = "spec_qty";
const char* const CSpawn::SpecRegionKey = "spec_area";
const char* const CSpawn::CreFileKey = "cre_file";
const char* const CSpawn::CreateQtyKey = "create_qty";
const char* const CSpawn::ScriptNameKey = "script_name";
const char* const CSpawn::EAKey = "ai_ea";
const char* const CSpawn::GeneralKey = "ai_general";
const char* const CSpawn::RaceKey = "ai_race";
const char* const CSpawn::ClassKey = "ai_class";
const char* const CSpawn::GenderKey = "ai_gender";
const char* const CSpawn::SpecificsKey = "ai_specifics";
const char* const CSpawn::AlignmentKey = "ai_alignment";
const char* const CSpawn::FactionKey = "ai_faction";
const char* const CSpawn::TeamKey = "ai_team";
const char* const CSpawn::OverrideScriptKey = "script_override";
const char* const CSpawn::ClassScriptKey = "script_class";
const char* const CSpawn::RaceScriptKey = "script_race";
const char* const CSpawn::GeneralScriptKey = "script_general";
const char* const CSpawn::DefaultScriptKey = "script_default";
const char* const CSpawn::AreaScriptKey = "script_area";
const char* const CSpawn::SpecificsScriptKey = "script_specifics";
const char* const CSpawn::DialogFileKey = "dialog";
const char* const CSpawn::DeathGoodKey = "good_mod";
const char* const CSpawn::DeathLawKey = "law_mod";
const char* const CSpawn::DeathLadyKey = "lady_mod";
const char* const CSpawn::DeathMurderKey = "murder_mod";
const char* const CSpawn::ObitScripnameKey = "death_scriptname";
const char* const CSpawn::ObitFactionKey = "death_faction";
const char* const CSpawn::ObitTeamKey = "death_team";
const char* const CSpawn::CreatureTimesKey = "time_of_day";
const char* const CSpawn::FacingKey = "facing";
const char* const CSpawn::SpawnPointsKey = "spawn_point";
const char* const CSpawn::PointSelectKey = "point_select";
const char* const CSpawn::PointVarKey = "point_select_var";
const char* const CSpawn::SpawnFromPointVarKey = "spawn_point_global";
const char* const CSpawn::FacePointVarKey = "spawn_facing_global";
const char* const CSpawn::SavePointVarKey = "Save_selected_point";
const char* const CSpawn::SaveFacingVarKey = "save_selected_facing";
const char* const CSpawn::IncrementPointIndexKey = "inc_spawn_point_index";
const char* const CSpawn::HoldSelectedPointKey = "hold_selected_point_key";
const char* const CSpawn::CanSeeKey = "ignore_can_see";
const char* const CSpawn::ViewPortKey = "check_by_view_port";
const char* const CSpawn::CrowdCheckKey = "check_crowd";
const char* const CSpawn::SafeSpotKey = "find_safest_point";
const char* const CSpawn::DontSpawnKey = "do_not_spawn";

const char* const CSpawnList::AliasListKey = "critters";
const char* const CSpawnList::IntervalKey = "interval";
const char* const CSpawnList::ControlKey = "control_var";
const char* const CSpawnList::SpawnTimesKey = "spawn_time_of_day";

const char* const CSpawnFile::MainSectionKey = "spawn_main";
const char* const CSpawnFile::EventListKey = "events";
const char* const CSpawnFile::EnterEventKey = "enter";
const char* const CSpawnFile::ExitEventKey = "exit";
// Code that cuts a name after this separator adds a literal 2 for its length, so a separator of
// another length needs those places changed too.
const char* const CSpawnFile::ScopeStr = "::";

namespace {

// A decimal number as strtol reads it, held to 32 bits.
int32_t Number(const CString& text) {
    // Reading stops at the first character that is not part of the number: "12abc" gives 12, and
    // text without a leading number gives 0. Where long has 64 bits the low 32 are kept, so
    // "4294967295" becomes -1.
    const long value = std::strtol(static_cast<const char*>(text), nullptr, 10);
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<unsigned long>(value)));
}

// Splits at "," and "."; trimmed pieces when trim; empty pieces dropped; appended.
int Split(const CString& value, CStringList& list, bool trim) {
    // Only the ends of the whole value are trimmed here; blanks around the inner pieces go only
    // when trim is set. "a,,b.c" gives a, b and c and returns 3.
    CString text = value;
    text.TrimLeft();
    text.TrimRight();
    int count = 0;
    int start = 0;
    const int length = text.GetLength();
    // The loop runs one step past the last character so that the end of the text closes the last
    // piece; the length test comes first so that no character is read there.
    for (int i = 0; i <= length; ++i) {
        if (i < length && text[i] != ',' && text[i] != '.') continue;
        CString piece = text.Mid(start, i - start);
        if (trim) {
            piece.TrimLeft();
            piece.TrimRight();
        }
        if (!piece.IsEmpty()) {
            list.AddTail(piece);
            ++count;
        }
        start = i + 1;
    }
    return count;
}

// Whether a value names a variable: "::" at index 1 or later.
bool HasScope(const CString& value) { return value.Find(CSpawnFile::ScopeStr) >= 1; }

// The value at index of a name list (null past its end).
const CString* NameAt(const CStringList& list, int index) {
    // The result points at the list's own element, so it must not be used after that element is
    // removed.
    POSITION pos = list.FindIndex(index);
    return pos != nullptr ? &list.GetAt(pos) : nullptr;
}

// The variable record of a reference, through the area's script object.
CVariable* FindVariable(CGameArea* area, const CString& scope, const CString& name) {
    if (area == nullptr) return nullptr;
    CGameObject* object = nullptr;
    // The type bit must be tested before the static_cast below, which does no check of its own at
    // run time.
    if (CGameObjectArray::GetShare(area->m_areaAIId, &object) != CGameObjectArray::SUCCESS || object == nullptr ||
        (object->GetObjectType() & CGameObject::TYPE_AIBASE) == 0)
        return nullptr;
    // The scope is matched in upper case, so "global::x" and "GLOBAL::x" name the same scope; the
    // name is passed on as written.
    CString upper = scope;
    upper.MakeUpper();
    return static_cast<CGameAIBase*>(object)->GetGlobalVariable(upper, name);
}

// Scales a 15-bit random number to 0..count - 1. For count 3, 16384 gives 49152 >> 15 = 1 and the
// highest draw, 32767, gives 98301 >> 15 = 2. For a count of 0 or 1 no random number is drawn, so
// callers with an empty list still have to handle index 0.
int PickIndex(int count) { return count > 1 ? static_cast<int>((count * (CGameArea::Random() & 0x7FFF)) >> 15) : 0; }

// Takes the pointer by reference and clears it, so that freeing the same member twice does no
// harm.
void FreeString(CString*& text) {
    delete text;
    text = nullptr;
}

} // namespace

// -- Variables --

CSpawnVar::CSpawnVar(const CMemINIValue* value) {
    if (value == nullptr) return;
    // "AR0100::Guards" splits into scope AR0100 and name Guards. A value without the separator, or
    // with it at the very start, is taken whole as a name in the GLOBAL scope.
    const int at = value->m_value.Find(CSpawnFile::ScopeStr);
    if (at >= 1) {
        m_scope = value->m_value.Left(at);
        m_name = value->m_value.Mid(at + 2);
    } else {
        m_scope = "GLOBAL";
        m_name = value->m_value;
    }
}

CSpawnVar::CSpawnVar(const CMemINISection* section, const CString& key)
    : CSpawnVar(section != nullptr ? section->Get(key) : nullptr) {}

// A variable that cannot be found reads as 0, which the callers treat as a closed gate or an unmet
// quantity.
int CSpawnVar::GetValue(CGameArea* area) const {
    const CVariable* variable = FindVariable(area, m_scope, m_name);
    return variable != nullptr ? variable->m_intValue : 0;
}

// Writes only into a record that the lookup returns; otherwise the value is dropped without a
// report.
void CSpawnVar::SetValue(CGameArea* area, int value) const {
    if (CVariable* variable = FindVariable(area, m_scope, m_name)) variable->m_intValue = value;
}

void CSpawnPointVar::GetValue(CGameArea* area, int& x, int& y) const {
    // The unsigned type keeps the shift from spreading a sign bit, so both coordinates come back
    // as 0..65535. The packed value 19661000 is x 300 and y 200.
    const auto packed = static_cast<uint32_t>(CSpawnVar::GetValue(area));
    x = static_cast<int>(packed >> 16);
    y = static_cast<int>(packed & 0xFFFF);
}

void CSpawnPointVar::GetValue(CGameArea* area, CPoint& point) const { GetValue(area, point.x, point.y); }

void CSpawnPointVar::SetValue(CGameArea* area, int x, int y) const {
    // The mask keeps the upper bits of a negative y out of x; a y of -1 is therefore read back as
    // 65535. An x above 65535 loses its upper bits.
    const uint32_t packed = (static_cast<uint32_t>(x) << 16) | (static_cast<uint32_t>(y) & 0xFFFF);
    CSpawnVar::SetValue(area, static_cast<int>(packed));
}

// -- Points --

bool CSpawnPoint::IsVisible(CGameArea* area) const {
    // Negative coordinates are refused before the division, which rounds toward zero and would put
    // a small negative value in column or row 0. Points outside the map count as not visible, so
    // SelectSpawnPoint accepts them.
    if (area == nullptr || m_x < 0 || m_y < 0) return false;
    const CVisibilityMap& map = area->m_visibility;
    const int32_t column = m_x / CVisibilityMap::SQUARE_SIZEX;
    const int32_t row = m_y / CVisibilityMap::SQUARE_SIZEY;
    if (map.m_pMap == nullptr || column >= map.m_nWidth || row >= map.m_nHeight) return false;
    return (map.m_pMap[row * map.m_nWidth + column] & CVisibilityMap::VISIBILITY_MASK) != 0;
}

bool CSpawnPoint::IsInViewport(CGameArea* area) const {
    if (area == nullptr) return false;
    int32_t x = 0;
    int32_t y = 0;
    area->m_cVantorix.GetViewPosition(x, y);
    const CRect& view = area->m_cVantorix.m_rectViewPort;
    // The left and top edges belong to the view, the right and bottom ones do not: a view 640 wide
    // at x 100 covers 100 to 739.
    return x <= m_x && m_x < x + view.Width() && y <= m_y && m_y < y + view.Height();
}

// Replaces the points held so far and returns how many were read. "[100.200:3][50,60]" gives (100,
// 200) facing 3 and (50, 60) with the default facing, so m_defaultFacing has to be set before the
// call.
int CSpawnPointArray::Parse(const CString& value) {
    Zark();
    CString text = value;
    text.TrimLeft();
    text.TrimRight();
    int read = 0;
    while (!text.IsEmpty()) {
        const int open = text.Find('[');
        // Text between bracket pairs is skipped, and a bracket that is never closed ends the
        // reading with the points found up to there.
        if (open < 0) break;
        const int close = text.Find(']', open);
        if (close < 0) break;
        CString item = text.Mid(open + 1, close - open - 1);
        // The item is cut off the text before it is checked, so that the continue below still
        // moves on; otherwise a malformed item would be read forever.
        text = text.Mid(close + 1);
        int32_t facing = m_defaultFacing;
        const int colon = item.ReverseFind(':');
        if (colon >= 0) {
            facing = Number(item.Mid(colon + 1));
            item = item.Left(colon);
        }
        const int separator = item.FindOneOf(",.");
        // Drops an item with no separator, or with nothing before or after it. It is neither
        // stored nor counted, so a list of such items alone returns 0 and makes CSpawn::Read fail.
        if (separator < 1 || separator >= item.GetLength() - 1) continue;
        // The array owns its points; Zark deletes them.
        Add(new CSpawnPoint(Number(item.Left(separator)), Number(item.Mid(separator + 1)), facing));
        ++read;
    }
    return read;
}

void CSpawnPointArray::Zark() {
    for (int i = 0; i < GetSize(); ++i)
        delete GetAt(i);
    RemoveAll();
}

// -- A creature section --

CSpawn::CSpawn(const CMemINISection* section) {
    // The pointers must be null before Read runs, because a failing Read calls Zark, which deletes
    // whatever they hold.
    InitPointers();
    Read(section);
}

CSpawn::~CSpawn() { Zark(); }

// Meant for a fresh object: it overwrites the pointers without freeing what they refer to.
void CSpawn::InitPointers() {
    m_pSpecVar = nullptr;
    m_pSpecQtyVar = nullptr;
    m_pCreateQtyScope = nullptr;
    m_pCreateQtyName = nullptr;
    m_pScriptName = nullptr;
    for (CString*& script : m_pScripts)
        script = nullptr;
    m_pPointIndexScope = nullptr;
    m_pPointIndexName = nullptr;
    m_pSpawnPointVar = nullptr;
    m_pFacingScope = nullptr;
    m_pFacingName = nullptr;
    m_pSavePointVar = nullptr;
    m_pSaveFacingScope = nullptr;
    m_pSaveFacingName = nullptr;
}

// Runs from the destructor and from a failing Read, so an invalid section passes through it twice;
// clearing the pointers makes the second pass harmless. The flags are left as they were, but with
// m_bValid at 0 ExecuteSpawn returns before it looks at them.
void CSpawn::Zark() {
    delete m_pSpecVar;
    delete m_pSpecQtyVar;
    delete m_pSpawnPointVar;
    delete m_pSavePointVar;
    m_pSpecVar = nullptr;
    m_pSpecQtyVar = nullptr;
    m_pSpawnPointVar = nullptr;
    m_pSavePointVar = nullptr;
    FreeString(m_pCreateQtyScope);
    FreeString(m_pCreateQtyName);
    FreeString(m_pScriptName);
    for (CString*& script : m_pScripts)
        FreeString(script);
    FreeString(m_pPointIndexScope);
    FreeString(m_pPointIndexName);
    FreeString(m_pFacingScope);
    FreeString(m_pFacingName);
    FreeString(m_pSaveFacingScope);
    FreeString(m_pSaveFacingName);
    m_points.Zark();
    m_creatures.RemoveAll();
    m_dialogs.RemoveAll();
    m_bValid = 0;
    m_ea = m_general = m_race = m_class = m_gender = m_specifics = m_alignment = 0;
    m_deathGood = m_deathLaw = m_deathLady = m_deathMurder = 0;
}

int CSpawn::ReadValues(const CString& value, CStringList& list) {
    // Split appends, so the list is emptied first to keep values of an earlier key out.
    list.RemoveAll();
    return Split(value, list, true);
}

// When the key is missing, out keeps its value, so a caller can set a default beforehand and
// ignore the result.
int CSpawn::GetINIKey(const CMemINISection* section, const CString& key, CString& out) {
    const CMemINIValue* value = section != nullptr ? section->Get(key) : nullptr;
    if (value == nullptr) return 0;
    out = value->m_value;
    return 1;
}

// A key that is present counts as read even when its text holds no number; out is then 0.
int CSpawn::GetINIKey(const CMemINISection* section, const CString& key, int& out) {
    CString text;
    if (!GetINIKey(section, key, text)) return 0;
    out = Number(text);
    return 1;
}

// Fills the members from the section. A missing required key ends in Zark and leaves m_bValid at
// 0, and CSpawnList then discards the object; m_bValid becomes 1 only as the last step, when all
// required parts are there.
void CSpawn::Read(const CMemINISection* section) {
    if (section == nullptr) return;
    m_sectionName = section->m_name;
    CString text;
    int number = 0;
    const auto fail = [this] { Zark(); };

    // The kind that is counted: seven numbers in brackets, or a script name.
    if (!GetINIKey(section, SpecKey, text)) return fail();
    const int open = text.Find('[');
    if (open >= 0) {
        const int close = text.Find(']', open);
        // Covers both a missing closing bracket, where close is -1, and an empty pair, where close
        // is open + 1.
        if (close < open + 2) return fail();
        CStringList numbers;
        ReadValues(text.Mid(open + 1, close - open - 1), numbers);
        // Numbers left out stay 0 and those after the seventh are ignored. Only the low 8 bits are
        // kept, so 256 becomes 0.
        uint8_t fields[7] = {};
        for (int i = 0; i < 7; ++i) {
            if (const CString* piece = NameAt(numbers, i)) fields[i] = static_cast<uint8_t>(Number(*piece));
        }
        m_specType = CAIObjectType();
        m_specType.m_enemyAlly = fields[0];
        m_specType.m_general = fields[1];
        m_specType.m_race = fields[2];
        m_specType.m_class = fields[3];
        // The fifth number goes to the specifics and the sixth to the gender; this order is the
        // file's format and must not be changed to follow the ai_ keys.
        m_specType.m_specifics = fields[4];
        m_specType.m_gender = fields[5];
        m_specType.m_alignment = fields[6];
        m_specType.m_instance = -1;
    } else {
        text.TrimLeft();
        text.TrimRight();
        // A script name is matched through m_name, with the seven numeric fields all set to 0.
        m_specType = CAIObjectType();
        m_specType.m_enemyAlly = m_specType.m_general = m_specType.m_race = m_specType.m_class = 0;
        m_specType.m_specifics = m_specType.m_gender = m_specType.m_alignment = 0;
        m_specType.m_instance = -1;
        m_specType.m_name = text;
    }

    if (section->Get(SpecVarKey) != nullptr) {
        m_pSpecVar = new CSpawnVar(section, SpecVarKey);
        m_flags |= FLAG_SPEC_VAR;
    }
    // Without a quantity the section acts only while nothing of the counted kind is present.
    m_specQty = 1;
    if (GetINIKey(section, SpecQtyKey, text)) {
        // A scoped value is looked up again at each run, so scripts can change the quantity; a
        // plain number is fixed when the file is read.
        if (HasScope(text)) {
            m_pSpecQtyVar = new CSpawnVar(section, SpecQtyKey);
            m_flags |= FLAG_SPEC_QTY_VAR;
        } else {
            m_specQty = Number(text);
        }
    }
    if (GetINIKey(section, SpecRegionKey, text)) {
        CStringList values;
        // Two or three numbers are a centre and a range: "100.200.50" counts within range 50 of
        // (100, 200). With two numbers the range keeps the member's initial value.
        const int count = ReadValues(text, values);
        if (count == 4) m_flags |= FLAG_SPEC_AREA_FOUR;
        if (count == 2 || count == 3) m_flags |= FLAG_SPEC_AREA;
        for (int i = 0; i < 4; ++i) {
            if (const CString* piece = NameAt(values, i)) m_specArea[i] = Number(*piece);
        }
    }

    // At least one creature name is required, since MakeCreature picks from this list.
    if (!GetINIKey(section, CreFileKey, text) || ReadValues(text, m_creatures) < 1) return fail();

    // Three ways to set the number made: no key means the difference between the wanted and the
    // counted quantity, a scoped value is a variable read at each run, and anything else is a
    // fixed number.
    if (!GetINIKey(section, CreateQtyKey, text)) {
        m_flags |= FLAG_CREATE_SHORTFALL;
    } else if (HasScope(text)) {
        const int at = text.Find(CSpawnFile::ScopeStr);
        m_pCreateQtyScope = new CString(text.Left(at));
        m_pCreateQtyName = new CString(text.Mid(at + 2));
        m_flags |= FLAG_CREATE_QTY_VAR;
    } else {
        m_createQty = Number(text);
    }
    if (GetINIKey(section, ScriptNameKey, text)) m_pScriptName = new CString(text);
    const struct {
        const char* key;
        uint8_t* field;
    } bytes[] = {
        {EAKey, &m_ea},         {GeneralKey, &m_general},     {RaceKey, &m_race},          {ClassKey, &m_class},
        {GenderKey, &m_gender}, {SpecificsKey, &m_specifics}, {AlignmentKey, &m_alignment}};
    for (const auto& entry : bytes) {
        // A 0 stored here means "keep what the creature file says" to MakeCreature, so a key with
        // the value 0, or 256 after the cut to 8 bits, changes nothing.
        if (GetINIKey(section, entry.key, number)) *entry.field = static_cast<uint8_t>(number);
    }
    // The order has to match the levels array in MakeCreature, since both are indexed by the same
    // i.
    const char* const scriptKeys[SCRIPT_KEYS] = {OverrideScriptKey, ClassScriptKey, RaceScriptKey,     GeneralScriptKey,
                                                 DefaultScriptKey,  AreaScriptKey,  SpecificsScriptKey};
    for (int i = 0; i < SCRIPT_KEYS; ++i) {
        if (GetINIKey(section, scriptKeys[i], text)) m_pScripts[i] = new CString(text);
    }
    if (GetINIKey(section, DialogFileKey, text)) ReadValues(text, m_dialogs);

    const struct {
        const char* key;
        int32_t* field;
        uint32_t flag;
    } mods[] = {{DeathGoodKey, &m_deathGood, FLAG_DEATH_GOOD},
                {DeathLawKey, &m_deathLaw, FLAG_DEATH_LAW},
                {DeathLadyKey, &m_deathLady, FLAG_DEATH_LADY},
                {DeathMurderKey, &m_deathMurder, FLAG_DEATH_MURDER}};
    for (const auto& entry : mods) {
        // The flag records that the key is present, so a modifier of 0 can be told from one that
        // was not given.
        if (GetINIKey(section, entry.key, *entry.field)) m_flags |= entry.flag;
    }
    // For these keys presence alone counts and the value is not read: "do_not_spawn = 0" sets the
    // flag just as 1 does.
    const struct {
        const char* key;
        uint32_t flag;
    } presence[] = {{ObitScripnameKey, FLAG_OBIT_SCRIPTNAME},
                    {ObitFactionKey, FLAG_OBIT_FACTION},
                    {ObitTeamKey, FLAG_OBIT_TEAM},
                    {IncrementPointIndexKey, FLAG_INCREMENT_POINT_INDEX},
                    {HoldSelectedPointKey, FLAG_HOLD_SELECTED_POINT},
                    {CanSeeKey, FLAG_IGNORE_CAN_SEE},
                    {ViewPortKey, FLAG_VIEW_PORT},
                    {CrowdCheckKey, FLAG_CROWD_CHECK},
                    {SafeSpotKey, FLAG_SAFE_SPOT},
                    {DontSpawnKey, FLAG_DONT_SPAWN}};
    for (const auto& entry : presence) {
        if (section->Get(entry.key) != nullptr) m_flags |= entry.flag;
    }

    if (GetINIKey(section, CreatureTimesKey, text)) {
        m_scheduleMask = CSpawnFile::ParseHours(text);
        m_flags |= FLAG_CREATURE_TIMES;
    }
    m_facing = 0;
    if (GetINIKey(section, FacingKey, m_facing)) m_flags |= FLAG_FACING;
    // Points written without a facing take the section's "facing".
    m_points.m_defaultFacing = m_facing;

    m_pointSelectMode = SELECT_RANDOM;
    if (GetINIKey(section, PointSelectKey, text) && !text.IsEmpty()) {
        // Only the first letter decides, in either case. Any other letter, like a missing key,
        // leaves the random choice.
        text.MakeLower();
        switch (text[0]) {
        case 's':
            m_pointSelectMode = SELECT_SEQUENTIAL;
            break;
        case 'i':
            m_pointSelectMode = SELECT_BY_VARIABLE;
            break;
        case 'e':
            m_pointSelectMode = SELECT_FROM_VARIABLE;
            break;
        default:
            break;
        }
    }
    // In this mode the point comes from a variable at each run, so spawn_point is not read and
    // m_points stays empty; the other modes need at least one well-formed point.
    if (m_pointSelectMode == SELECT_FROM_VARIABLE) {
        if (section->Get(SpawnFromPointVarKey) == nullptr) return fail();
        m_pSpawnPointVar = new CSpawnPointVar(section, SpawnFromPointVarKey);
    } else if (!GetINIKey(section, SpawnPointsKey, text) || m_points.Parse(text) < 1) {
        return fail();
    }

    // A value without a scope is passed over and the pointers stay null; unlike the required keys,
    // this does not make the section invalid.
    const auto scoped = [&](const char* key, CString*& scope, CString*& name) {
        if (!GetINIKey(section, key, text) || !HasScope(text)) return;
        const int at = text.Find(CSpawnFile::ScopeStr);
        scope = new CString(text.Left(at));
        name = new CString(text.Mid(at + 2));
    };
    scoped(FacePointVarKey, m_pFacingScope, m_pFacingName);
    if (section->Get(SavePointVarKey) != nullptr) m_pSavePointVar = new CSpawnPointVar(section, SavePointVarKey);
    scoped(SaveFacingVarKey, m_pSaveFacingScope, m_pSaveFacingName);
    if (GetINIKey(section, PointVarKey, text)) {
        // Split at the first "::" as written; a value without one loses its first character to
        // the missing separator and names a variable that is never found.
        const int at = text.Find(CSpawnFile::ScopeStr);
        m_pPointIndexScope = new CString(text.Left(at));
        m_pPointIndexName = new CString(text.Mid(at + 2));
    } else if (m_pointSelectMode == SELECT_BY_VARIABLE) {
        // The index variable is required only when the point is chosen by it.
        return fail();
    }
    m_bValid = 1;
}

// Counts what is present now, within the range when spec_area gave one and otherwise over the
// whole area. ExecuteSpawn compares the result with the wanted quantity.
int CSpawn::CountSpec(CGameArea* area) {
    if ((m_flags & FLAG_SPEC_AREA_FOUR) != 0) return 0;
    CList<int32_t, int32_t> found;
    if ((m_flags & FLAG_SPEC_AREA) != 0)
        area->GetAllInRange(CPoint(m_specArea[0], m_specArea[1]), m_specType, static_cast<int16_t>(m_specArea[2]),
                            nullptr, found, 0, 0);
    else
        area->GetAllTypeInArea(m_specType, found, 0);
    return found.GetCount();
}

// Returns an index below the number of points, or 0 when there are none. The call can move the
// sequential counter or raise the script's variable, so it must be made once per selection.
int CSpawn::GetSpawnPointIndex(CGameArea* area) {
    const int count = m_points.GetSize();
    if (count <= 0) return 0;
    switch (m_pointSelectMode) {
    case SELECT_SEQUENTIAL: {
        const int index = m_sequentialCounter % count;
        // With three points successive calls give 0, 1, 2 and 0 again.
        m_sequentialCounter = index + 1 >= count ? 0 : index + 1;
        return index;
    }
    case SELECT_BY_VARIABLE: {
        if (m_pPointIndexScope == nullptr || m_pPointIndexName == nullptr) return 0;
        CVariable* variable = FindVariable(area, *m_pPointIndexScope, *m_pPointIndexName);
        if (variable == nullptr) return 0;
        // The value before the increment picks the point, so a variable at 0 starts with the first
        // one.
        const int32_t value = variable->m_intValue;
        if ((m_flags & FLAG_INCREMENT_POINT_INDEX) != 0)
            variable->m_intValue = static_cast<int32_t>(static_cast<uint32_t>(value) + 1);
        // A negative value counts back from the last point.
        const int index = value % count;
        // With three points a value of -1 leaves the remainder -1 and so selects index 2.
        return index < 0 ? index + count : index;
    }
    default:
        return PickIndex(count) % count;
    }
}

// Puts the chosen place in m_currentPoint and returns 1, or returns 0 and leaves m_currentPoint
// alone when all the points tried are in the player's sight. The rectangle and the point parameter
// are not used.
int CSpawn::SelectSpawnPoint(CGameArea* area, const CRect&, CPoint*) {
    if (m_pointSelectMode == SELECT_FROM_VARIABLE) {
        CPoint point;
        if (m_pSpawnPointVar != nullptr) m_pSpawnPointVar->GetValue(area, point);
        // A point variable that is not found gives (0, 0), and the selection still succeeds.
        m_currentPoint.m_x = point.x;
        m_currentPoint.m_y = point.y;
        m_currentPoint.m_facing = 0;
        if (m_pFacingScope != nullptr && m_pFacingName != nullptr) {
            if (const CVariable* facing = FindVariable(area, *m_pFacingScope, *m_pFacingName))
                m_currentPoint.m_facing = facing->m_intValue & 0xF;
        }
        return 1;
    }
    const int count = m_points.GetSize();
    if (count == 0) {
        m_currentPoint = CSpawnPoint(0, 0, m_currentPoint.m_facing);
        return 1;
    }
    // The counter or variable advances here once, even when the searches below settle on a
    // different point.
    const int start = GetSpawnPointIndex(area);
    const auto take = [this](int index) {
        const CSpawnPoint* point = m_points.GetAt(index);
        m_currentPoint.m_x = point->m_x;
        m_currentPoint.m_y = point->m_y;
        m_currentPoint.m_facing = point->m_facing;
        return 1;
    };
    // Tries all points in a circle from the chosen one. When none is safe, the choice falls
    // through to the rules below instead of failing.
    if ((m_flags & FLAG_SAFE_SPOT) != 0) {
        for (int i = 0; i < count; ++i) {
            const int index = (start + i) % count;
            if (m_points.GetAt(index)->IsSafeLocation(area)) return take(index);
        }
    }
    if ((m_flags & FLAG_IGNORE_CAN_SEE) != 0) return take(start);
    int index = start;
    for (int attempt = 0; attempt < count; ++attempt) {
        const CSpawnPoint* point = m_points.GetAt(index);
        // A point is refused only when it is both inside the viewport and visible; one on screen
        // under fog, or one explored but off screen, is accepted.
        if (!point->IsInViewport(area) || !point->IsVisible(area)) return take(index);
        // The search goes on past the last point at the second one.
        index = index + 1 >= count ? (count > 1 ? 1 : 0) : index + 1;
    }
    return 0;
}

// Builds one creature at m_currentPoint, so SelectSpawnPoint must have run before. Returns false
// when no creature was added to the area.
bool CSpawn::MakeCreature(CGameArea* area) {
    // The name is drawn anew for each creature; a name listed twice is twice as likely.
    const CString* name = NameAt(m_creatures, PickIndex(m_creatures.GetCount()));
    if (name == nullptr) return false;
    CCreatureFile file;
    file.SetResRef(CResRef(*name));
    const auto* data = static_cast<const uint8_t*>(file.GetData());
    if (data == nullptr) {
        SDL_Log("Spawn section %s: creature file %s is missing", static_cast<const char*>(m_sectionName),
                static_cast<const char*>(*name));
        return false;
    }
    // Without time_of_day the creature is scheduled for all hours. This has to be set before the
    // constructor below receives the mask.
    if ((m_flags & FLAG_CREATURE_TIMES) == 0) m_scheduleMask = ALL_HOURS;
    const CPoint point(m_currentPoint.m_x, m_currentPoint.m_y);
    auto* creature = new CGameSprite(data, static_cast<int>(file.GetDataSize()), 0, 0xFFFFFFFF, 0, 0, m_scheduleMask,
                                     point, static_cast<uint16_t>(m_currentPoint.m_facing), 1);
    // An id of -1 means the object got no place in the table, so nothing else refers to it and it
    // is deleted here.
    if (creature->m_id == -1) {
        delete creature;
        SDL_Log("Spawn section %s: the object table is full", static_cast<const char*>(m_sectionName));
        return false;
    }
    creature->SetResRef(CResRef(*name));

    // Works on a copy of the type taken from the creature file, so fields the section does not set
    // keep the file's values.
    CAIObjectType type = *creature->GetAIType();
    const struct {
        uint8_t value;
        uint8_t* field;
    } bytes[] = {{m_ea, &type.m_enemyAlly},       {m_general, &type.m_general}, {m_race, &type.m_race},
                 {m_class, &type.m_class},        {m_gender, &type.m_gender},   {m_specifics, &type.m_specifics},
                 {m_alignment, &type.m_alignment}};
    for (const auto& entry : bytes) {
        if (entry.value != 0) *entry.field = entry.value;
    }
    if (m_pScriptName != nullptr) {
        type.m_name = *m_pScriptName;
        // Clearing the field and copying at most one byte less than its size keeps the name
        // terminated. A longer name is cut here but stays whole in type.m_name.
        std::memset(creature->m_scriptName, 0, sizeof(creature->m_scriptName));
        std::strncpy(creature->m_scriptName, static_cast<const char*>(*m_pScriptName),
                     sizeof(creature->m_scriptName) - 1);
    }
    creature->SetAIType(type, 1, 0);
    // The live and the starting type get the same values, so that they do not go on holding what
    // the creature file gave.
    creature->m_liveTypeAI = type;
    creature->m_startTypeAI = type;

    const int16_t levels[SCRIPT_KEYS] = {CGameAIBase::SCRIPT_LEVEL_OVERRIDE, CGameAIBase::SCRIPT_LEVEL_CLASS,
                                         CGameAIBase::SCRIPT_LEVEL_RACE,     CGameAIBase::SCRIPT_LEVEL_GENERAL,
                                         CGameAIBase::SCRIPT_LEVEL_DEFAULT,  CGameAIBase::SCRIPT_LEVEL_AREA,
                                         CGameAIBase::SCRIPT_LEVEL_SPECIFICS};
    for (int i = 0; i < SCRIPT_KEYS; ++i) {
        if (m_pScripts[i] != nullptr) creature->SetScript(levels[i], new CAIScript(CResRef(*m_pScripts[i]), 0));
    }
    if (!m_dialogs.IsEmpty()) {
        // One dialogue is picked at random for each creature; without the key the file's own
        // dialogue stays.
        if (const CString* dialog = NameAt(m_dialogs, PickIndex(m_dialogs.GetCount())))
            creature->m_dialog = CResRef(*dialog);
    }
    const uint8_t list =
        creature->m_animation != nullptr ? creature->m_animation->GetListType() : CGameObject::LIST_FRONT;
    creature->AddToArea(area, point, 0, list);
    area->AddNamedObject(creature->GetAIType()->m_name, creature->m_id);
    return true;
}

// For a section run on its own, with a full creature allowance that no other section shares.
int CSpawn::ExecuteSpawn(CGameArea* area) {
    CSpawnRun run{CSpawnFile::MAX_CREATURES_PER_RUN};
    return ExecuteSpawn(area, run);
}

// Checks the gate, the wanted quantity and the count, then selects a point and makes the
// creatures. The tests before SelectSpawnPoint return early so that a section that is not due does
// not advance its point counter or variable.
int CSpawn::ExecuteSpawn(CGameArea* area, CSpawnRun& run) {
    if (area == nullptr || m_bValid == 0) return 0;
    if (m_pSpecVar != nullptr && m_pSpecVar->GetValue(area) == 0) return 0;
    int threshold = m_specQty;
    if (m_pSpecQtyVar != nullptr) {
        threshold = m_pSpecQtyVar->GetValue(area);
        // A variable at 0 or below, or one that is not found, turns the section off.
        if (threshold <= 0) return 0;
    }
    const int count = CountSpec(area);
    if (count >= threshold) return 0;

    int toMake = 0;
    if ((m_flags & FLAG_CREATE_SHORTFALL) != 0) {
        // With 5 wanted and 2 counted, 3 are made. The test above guarantees at least 1 here.
        toMake = threshold - count;
    } else if ((m_flags & FLAG_CREATE_QTY_VAR) != 0) {
        const CVariable* variable = m_pCreateQtyScope != nullptr && m_pCreateQtyName != nullptr
                                        ? FindVariable(area, *m_pCreateQtyScope, *m_pCreateQtyName)
                                        : nullptr;
        if (variable == nullptr || variable->m_intValue <= 0) return 0;
        toMake = variable->m_intValue;
    } else {
        toMake = m_createQty;
    }

    const CRect unused;
    if (!SelectSpawnPoint(area, unused, nullptr)) return -1;
    // Saved before the do_not_spawn test, so a section with that key can serve just to choose a
    // point and hand it to scripts.
    if (m_pSavePointVar != nullptr) m_pSavePointVar->SetValue(area, m_currentPoint.m_x, m_currentPoint.m_y);
    if ((m_flags & FLAG_DONT_SPAWN) != 0) return 0;
    m_sequentialCounter = 0;
    if (toMake <= 0) return 0;
    // The allowance is shared by all sections of a run. With 3 left and 5 to make, 3 are made and
    // m_bCut records the cut for NoteCut.
    if (toMake > run.m_left) {
        toMake = run.m_left;
        run.m_bCut = true;
    }
    // Deducted before the loop, so creatures that fail to load use up the allowance as well.
    run.m_left -= toMake;

    int made = 0;
    for (int i = 0; i < toMake; ++i) {
        if (MakeCreature(area)) ++made;
        // A failed choice leaves the point as it was for the next creature.
        if ((m_flags & FLAG_HOLD_SELECTED_POINT) == 0) SelectSpawnPoint(area, unused, nullptr);
    }
    return made;
}

// -- An event --

CSpawnList::CSpawnList(CMemINI* ini, const CString& section) : CTypedPtrList(10), m_sectionName(section) {
    if (ini != nullptr) m_fileName = ini->m_sName;
    CMemINISection* events = ini != nullptr ? ini->GetSection(section) : nullptr;
    if (events == nullptr) return;
    CString text;
    if (GetINIKey(events, AliasListKey, text)) {
        CStringList names;
        ParseData(text, names);
        for (POSITION pos = names.GetHeadPosition(); pos != nullptr;) {
            const CString& name = names.GetNext(pos);
            CMemINISection* critter = ini->GetSection(name);
            // Names without a section are skipped, and so are sections that CSpawn finds invalid;
            // the rest of the event still works.
            if (critter == nullptr) continue;
            auto* spawn = new CSpawn(critter);
            // The list owns the sections it keeps; ClearList deletes them.
            if (spawn->m_bValid != 0)
                AddTail(spawn);
            else
                delete spawn;
        }
    }
    // An event without an interval gets NEVER, while shorter intervals than the minimum are raised
    // to it. The comparison is unsigned, so a negative number turns into a very long interval and
    // is not raised.
    m_interval = NEVER;
    if (GetINIKey(events, IntervalKey, text)) {
        m_interval = static_cast<uint32_t>(Number(text));
        if (m_interval < static_cast<uint32_t>(SHORTEST_INTERVAL)) m_interval = SHORTEST_INTERVAL;
    }
    if (GetINIKey(events, ControlKey, text)) {
        const int at = text.Find(CSpawnFile::ScopeStr);
        // Needs a scope and a name of at least two characters: "GLOBAL::AB" is accepted, while
        // "GLOBAL::A" is ignored and the event then runs without a control variable.
        if (at >= 1 && text.GetLength() - (at + 2) >= 2) m_pControlVar = new CSpawnVar(events, ControlKey);
    }
    if (GetINIKey(events, SpawnTimesKey, text)) {
        // Kept apart from the mask, so that a key that allows no hour blocks the event all day
        // instead of looking like a missing key.
        m_bHasHourMask = 1;
        m_hourMask = CSpawnFile::ParseHours(text);
    }
}

void CSpawnList::ClearList() {
    while (!IsEmpty())
        delete RemoveHead();
    delete m_pControlVar;
    m_pControlVar = nullptr;
    // Resetting the clock makes the next timed call start the interval anew.
    m_bStarted = 0;
    m_lastRun = 0;
}

int CSpawnList::ParseData(const CString& value, CStringList& list) { return Split(value, list, true); }

int CSpawnList::GetINIKey(const CMemINISection* section, const CString& key, CString& out) {
    return CSpawn::GetINIKey(section, key, out);
}

// Tests the conditions other than time elapsed. While it returns false the callers leave the
// event's clock alone, so an event whose interval ran out in the meantime is due as soon as its
// gate opens.
bool CSpawnList::IsEligible(CGameArea* area) const {
    if (IsEmpty()) return false;
    if (m_pControlVar != nullptr && m_pControlVar->GetValue(area) == 0) return false;
    if (m_bHasHourMask != 0 && (m_hourMask & (1u << CSpawnFile::CurrentHour())) == 0) return false;
    return true;
}

int CSpawnList::RunAll(CGameArea* area, CSpawnRun& run) {
    int sum = 0;
    // Sections run in file order on one allowance, so when it runs short the later ones go
    // without.
    for (POSITION pos = GetHeadPosition(); pos != nullptr;)
        sum += GetNext(pos)->ExecuteSpawn(area, run);
    return sum;
}

int CSpawnList::Execute(CGameArea* area, int force) {
    if (!CSpawnFile::MaySpawn() || !IsEligible(area)) return 0;
    const uint32_t now = CSpawnFile::WorldTime();
    // The first call only starts the clock, so an event waits one full interval before its first
    // run unless force is set.
    if (m_bStarted == 0) {
        m_bStarted = 1;
        m_lastRun = now;
        if (force == 0) return 0;
    } else if (force == 0 && now - m_lastRun < m_interval) {
        return 0;
    }
    m_lastRun = now;
    CSpawnRun run{CSpawnFile::MAX_CREATURES_PER_RUN};
    const int sum = RunAll(area, run);
    CSpawnFile::NoteCut(run, m_bBoundLogged, m_fileName, m_sectionName);
    return sum;
}

// -- The file --

CSpawnFile::CSpawnFile(CMemINI* ini) : CTypedPtrList(10) {
    if (ini != nullptr) m_name = ini->m_sName;
    CMemINISection* main = ini != nullptr ? ini->GetSection(MainSectionKey) : nullptr;
    if (main == nullptr) return;
    CString text;
    if (GetINIKey(main, EventListKey, text)) {
        CStringList names;
        ParseData(text, names);
        for (POSITION pos = names.GetHeadPosition(); pos != nullptr;) {
            const CString& name = names.GetNext(pos);
            // Events named in the list but missing from the file are skipped.
            if (ini->GetSection(name) == nullptr) continue;
            auto* event = new CSpawnList(ini, name);
            // A list element that is itself a list would be taken for a list to append: it goes
            // in as a plain pointer.
            if (event->IsEmpty())
                delete event;
            else
                CPtrList::AddTail(static_cast<void*>(event));
        }
    }
    // The enter and exit events stay even without creature sections; they then do nothing.
    const auto single = [&](const char* key) -> CSpawnList* {
        // The whole trimmed value is one section name; it is not split at commas or dots as the
        // event list is.
        if (!GetINIKey(main, key, text)) return nullptr;
        text.TrimLeft();
        text.TrimRight();
        if (ini->GetSection(text) == nullptr) return nullptr;
        return new CSpawnList(ini, text);
    };
    // These two are held outside the list, so the timed Execute does not reach them; they run only
    // through EnterSpawn and ExitSpawn.
    m_pExitEvent = single(ExitEventKey);
    m_pEnterEvent = single(EnterEventKey);
}

CSpawnFile::~CSpawnFile() {
    // The list holds plain pointers, so the events must be deleted before the base class drops
    // them.
    ClearList();
    delete m_pExitEvent;
    delete m_pEnterEvent;
}

void CSpawnFile::ClearList() {
    while (!IsEmpty())
        delete RemoveHead();
}

int CSpawnFile::ParseData(const CString& value, CStringList& list) { return Split(value, list, false); }

int CSpawnFile::GetINIKey(const CMemINISection* section, const CString& key, CString& out) {
    return CSpawn::GetINIKey(section, key, out);
}

// Runs the listed events that are due at one common time and returns the sum of their results.
int CSpawnFile::Execute(CGameArea* area) {
    if (!MaySpawn()) return 0;
    const uint32_t now = WorldTime();
    int sum = 0;
    // One allowance serves all events of this pass, whereas CSpawnList::Execute gives its event a
    // full one.
    CSpawnRun run{MAX_CREATURES_PER_RUN};
    for (POSITION pos = GetHeadPosition(); pos != nullptr;) {
        CSpawnList* event = GetNext(pos);
        if (!event->IsEligible(area)) continue;
        // An event's first eligible pass only notes the time; its creatures come one interval
        // later.
        if (event->m_bStarted == 0) {
            event->m_bStarted = 1;
            event->m_lastRun = now;
            continue;
        }
        if (now - event->m_lastRun < event->m_interval) continue;
        // Set to the present time before the run, so a late run shifts the following ones and a
        // run that makes nothing also waits a full interval.
        event->m_lastRun = now;
        sum += event->RunAll(area, run);
    }
    // No event name is given because the cut may concern several events.
    NoteCut(run, m_bBoundLogged, m_name, CString());
    return sum;
}

int CSpawnFile::RunSingle(CSpawnList* event, CGameArea* area) {
    // The interval is not looked at, but the control variable and the hours still apply.
    if (!MaySpawn() || event == nullptr || !event->IsEligible(area)) return 0;
    event->m_bStarted = 1;
    event->m_lastRun = WorldTime();
    CSpawnRun run{MAX_CREATURES_PER_RUN};
    const int sum = event->RunAll(area, run);
    NoteCut(run, m_bBoundLogged, m_name, CString());
    return sum;
}

int CSpawnFile::EnterSpawn(CGameArea* area) { return RunSingle(m_pEnterEvent, area); }

int CSpawnFile::ExitSpawn(CGameArea* area) { return RunSingle(m_pExitEvent, area); }

void CSpawnFile::NoteCut(const CSpawnRun& run, bool& logged, const CString& fileName, const CString& eventName) {
    // The flag belongs to the caller's object, so a file or event that is cut at every run reports
    // it once.
    if (!run.m_bCut || logged) return;
    logged = true;
    SDL_Log("Spawn file %s%s%s: one run makes at most %d creatures; the rest of the run is left out",
            static_cast<const char*>(quTextForLog(fileName)), eventName.IsEmpty() ? "" : ", event ",
            static_cast<const char*>(quTextForLog(eventName)), static_cast<int>(MAX_CREATURES_PER_RUN));
}

// The character position is the hour and '1' or 'x' in either case allows it: "0011" sets bits 2
// and 3, a mask of 12. Hours past the end of a short text are not allowed, and characters after
// the 24th are ignored.
uint32_t CSpawnFile::ParseHours(const CString& value) {
    CString text = value;
    text.TrimLeft();
    text.TrimRight();
    text.MakeLower();
    uint32_t mask = 0;
    const int length = text.GetLength() < 24 ? text.GetLength() : 24;
    for (int hour = 0; hour < length; ++hour) {
        if (text[hour] == '1' || text[hour] == 'x') mask |= 1u << hour;
    }
    return mask;
}

// Without a game the time is 0, which also makes the hour 0.
uint32_t CSpawnFile::WorldTime() {
    const CVanGame* game = Game();
    return game != nullptr ? game->m_worldTimer.m_gameTime : 0;
}

// The divisors make 4500 time units an hour, and 108000 / 4500 is 24, so the result is 0..23 and
// fits the shift in IsEligible. A time of 54000 is hour 12.
uint32_t CSpawnFile::CurrentHour() { return (WorldTime() % 108000u) / 15u / 60u / 5u; }

// In a multiplayer game only the host makes creatures; otherwise each machine would add its own
// set.
bool CSpawnFile::MaySpawn() { return g_pQuorin == nullptr || !g_pQuorin->IsMultiplayer() || g_pQuorin->IsHosting(); }
