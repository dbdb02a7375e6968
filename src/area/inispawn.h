// The spawn file of an area: the area INI (named by the area's tile-layout name) read into timed
// events, an enter event and an exit event, each naming creature sections that say which creatures
// to make, under which condition, how many, where and set up how. The area builds it when it loads
// and runs it: the timed events from its update (Execute), the enter event when it is loaded
// (EnterSpawn) and the exit event when the party leaves (ExitSpawn). Only the machine that owns
// the game state spawns: on a multiplayer client every entry point gives 0 at once.
//
// Reading never fails: a missing "spawn_main" gives an empty file, a missing event or creature
// section is skipped, an incomplete creature section is dropped, numbers that do not parse read
// as 0. Variables ("scope::name", scope GLOBAL, MYAREA or an area name) are resolved through the
// area's script object at every use; a missing one reads 0 and is not written.
//
// Hour strings ("spawn_time_of_day" of an event, "time_of_day" of a creature section): character
// h of the trimmed, lower-cased value (h = 0..23) stands for hour h of the day, and a "1" or an "x"
// there allows that hour; any other character, and every hour past the value's end, does not.
// "000000001111111111110000" allows hours 8 to 19.
//
// Every object is owned by its container and freed with it. Main thread only.
#pragma once

#include <cstdint>

#include "core/MemINI.h"
#include "core/array_p.h"
#include "core/base.h"
#include "core/list_p.h"
#include "core/list_s.h"
#include "core/strcore.h"
#include "script/caiobjecttype.h"

class CGameArea;

// A variable reference "scope::name" read and written as an integer.
class CSpawnVar {
  public:
    // From a value: split at the first "::"; without it (or with it first) the scope is "GLOBAL"
    // and the whole value is the name.
    explicit CSpawnVar(const CMemINIValue* value);
    // The same from the key of a section; an empty reference when either is missing.
    CSpawnVar(const CMemINISection* section, const CString& key);
    virtual ~CSpawnVar() {}
    // 0 when the area's script object or the variable is missing.
    int GetValue(CGameArea* area) const;
    // Does nothing when the area's script object or the variable is missing.
    void SetValue(CGameArea* area, int value) const;

    CString m_scope;
    CString m_name;
};

// A variable reference holding a point: x in the high 16 bits, y in the low 16 bits, each read
// back as an unsigned 16-bit number.
class CSpawnPointVar : public CSpawnVar {
  public:
    using CSpawnVar::CSpawnVar;
    // (0, 0) when the variable is missing.
    void GetValue(CGameArea* area, int& x, int& y) const;
    void GetValue(CGameArea* area, CPoint& point) const;
    void SetValue(CGameArea* area, int x, int y) const;
    void SetValue(CGameArea* area, const CPoint& point) const { SetValue(area, point.x, point.y); }
};

class CSpawnPoint {
  public:
    CSpawnPoint() {}
    CSpawnPoint(int x, int y, int facing) : m_x(x), m_y(y), m_facing(facing) {}
    virtual ~CSpawnPoint() {}

    // The point's fog tile (x / 32, y / 32) is seen by someone now; a tile off the map is not.
    bool IsVisible(CGameArea* area) const;
    // The point lies in the area view: view x <= x < view x + viewport width, likewise for y.
    bool IsInViewport(CGameArea* area) const;
    // Neither seen nor in the view.
    bool IsSafeLocation(CGameArea* area) const { return !IsVisible(area) && !IsInViewport(area); }
    bool IsCrowded(CGameArea*) const { return false; }

    int32_t m_x = 0;
    int32_t m_y = 0;
    int32_t m_facing = 0;
};

class CSpawnPointArray : public CTypedPtrArray<CPtrArray, CSpawnPoint*> {
  public:
    CSpawnPointArray() {}
    ~CSpawnPointArray() override { Zark(); }
    CSpawnPointArray(const CSpawnPointArray&) = delete;
    CSpawnPointArray& operator=(const CSpawnPointArray&) = delete;

    // Frees the points held and reads a point list: items "[x.y]" or "[x.y:facing]" (x and y
    // separated by "," or "."), any text between items ignored. An item without a facing takes
    // m_defaultFacing; one without a separator inside it is skipped. The number of points read.
    int Parse(const CString& value);
    // Frees and removes every point.
    void Zark();

    // The facing of points written without one.
    int32_t m_defaultFacing = 0;
};

// What one run of the spawn file (one tick's timed events, the enter event or the exit event)
// may still make: every creature a run tries to make counts, made or not.
struct CSpawnRun {
    int32_t m_left;
    // A section wanted more creatures than were left.
    bool m_bCut = false;
};

// One creature section.
class CSpawn {
  public:
    // Bits of m_flags.
    static constexpr uint32_t FLAG_SPEC_VAR = 0x1;
    static constexpr uint32_t FLAG_SPEC_QTY_VAR = 0x2;
    static constexpr uint32_t FLAG_SPEC_AREA_FOUR = 0x4;
    static constexpr uint32_t FLAG_SPEC_AREA = 0x8;
    static constexpr uint32_t FLAG_CREATE_QTY_VAR = 0x10;
    static constexpr uint32_t FLAG_CREATE_SHORTFALL = 0x40;
    static constexpr uint32_t FLAG_DEATH_GOOD = 0x400;
    static constexpr uint32_t FLAG_DEATH_LAW = 0x800;
    static constexpr uint32_t FLAG_DEATH_LADY = 0x1000;
    static constexpr uint32_t FLAG_DEATH_MURDER = 0x2000;
    static constexpr uint32_t FLAG_OBIT_SCRIPTNAME = 0x4000;
    static constexpr uint32_t FLAG_OBIT_FACTION = 0x8000;
    static constexpr uint32_t FLAG_OBIT_TEAM = 0x10000;
    static constexpr uint32_t FLAG_FACING = 0x20000;
    static constexpr uint32_t FLAG_IGNORE_CAN_SEE = 0x40000;
    static constexpr uint32_t FLAG_VIEW_PORT = 0x80000;
    static constexpr uint32_t FLAG_CROWD_CHECK = 0x100000;
    static constexpr uint32_t FLAG_SAFE_SPOT = 0x200000;
    static constexpr uint32_t FLAG_INCREMENT_POINT_INDEX = 0x400000;
    static constexpr uint32_t FLAG_HOLD_SELECTED_POINT = 0x800000;
    static constexpr uint32_t FLAG_DONT_SPAWN = 0x1000000;
    static constexpr uint32_t FLAG_CREATURE_TIMES = 0x2000000;

    // Point-selection modes.
    static constexpr int32_t SELECT_RANDOM = 0;
    static constexpr int32_t SELECT_SEQUENTIAL = 1;
    static constexpr int32_t SELECT_BY_VARIABLE = 2;
    static constexpr int32_t SELECT_FROM_VARIABLE = 3;

    static constexpr uint32_t ALL_HOURS = 0x7FFFFFFF;

    // Keys of a creature section.
    static const char* const SpecKey;
    static const char* const SpecVarKey;
    static const char* const SpecQtyKey;
    static const char* const SpecRegionKey;
    static const char* const CreFileKey;
    static const char* const CreateQtyKey;
    static const char* const ScriptNameKey;
    static const char* const EAKey;
    static const char* const GeneralKey;
    static const char* const RaceKey;
    static const char* const ClassKey;
    static const char* const GenderKey;
    static const char* const SpecificsKey;
    static const char* const AlignmentKey;
    static const char* const FactionKey;
    static const char* const TeamKey;
    static const char* const OverrideScriptKey;
    static const char* const ClassScriptKey;
    static const char* const RaceScriptKey;
    static const char* const GeneralScriptKey;
    static const char* const DefaultScriptKey;
    static const char* const AreaScriptKey;
    static const char* const SpecificsScriptKey;
    static const char* const DialogFileKey;
    static const char* const DeathGoodKey;
    static const char* const DeathLawKey;
    static const char* const DeathLadyKey;
    static const char* const DeathMurderKey;
    static const char* const ObitScripnameKey;
    static const char* const ObitFactionKey;
    static const char* const ObitTeamKey;
    static const char* const CreatureTimesKey;
    static const char* const FacingKey;
    static const char* const SpawnPointsKey;
    static const char* const PointSelectKey;
    static const char* const PointVarKey;
    static const char* const SpawnFromPointVarKey;
    static const char* const FacePointVarKey;
    static const char* const SavePointVarKey;
    static const char* const SaveFacingVarKey;
    static const char* const IncrementPointIndexKey;
    static const char* const HoldSelectedPointKey;
    static const char* const CanSeeKey;
    static const char* const ViewPortKey;
    static const char* const CrowdCheckKey;
    static const char* const SafeSpotKey;
    static const char* const DontSpawnKey;

    // Reads the section (Read); a null section gives an invalid one.
    explicit CSpawn(const CMemINISection* section);
    virtual ~CSpawn();
    CSpawn(const CSpawn&) = delete;
    CSpawn& operator=(const CSpawn&) = delete;

    // Reads the keys; an incomplete section ("spec", "cre_file" or the points its mode needs
    // missing) is emptied with Zark and left invalid.
    void Read(const CMemINISection* section);
    // Frees the owned strings, variables and points, empties the name lists, clears the valid
    // flag and zeroes the AI bytes and death modifiers; m_flags stays.
    void Zark();
    void InitPointers();

    // Splits a name list at "," and "." into list (emptied first), each piece trimmed and empty
    // pieces dropped; the number of names.
    static int ReadValues(const CString& value, CStringList& list);
    // The value of a key as text or as a number; 0 when the section is null or the key missing.
    static int GetINIKey(const CMemINISection* section, const CString& key, CString& out);
    static int GetINIKey(const CMemINISection* section, const CString& key, int& out);

    // One run: the number of creatures made, 0 when nothing was to be done, -1 when no spawn
    // point could be chosen. It tries to make at most run.m_left creatures (and takes them off);
    // a section that wanted more sets run.m_bCut. Without a run: a run of its own.
    int ExecuteSpawn(CGameArea* area, CSpawnRun& run);
    int ExecuteSpawn(CGameArea* area);
    // Sets the current point: 1 when chosen, 0 when every point was refused (the current point
    // then stays). viewport and out are not used: the view comes from the area.
    int SelectSpawnPoint(CGameArea* area, const CRect& viewport, CPoint* out);
    // The starting index of a choice among the points.
    int GetSpawnPointIndex(CGameArea* area);

    CString m_sectionName;
    uint32_t m_flags = 0;
    int32_t m_bValid = 0;
    CAIObjectType m_specType;
    int32_t m_specArea[4] = {};
    CSpawnVar* m_pSpecVar;
    CSpawnVar* m_pSpecQtyVar;
    int32_t m_specQty = 1;
    CStringList m_creatures;
    int32_t m_createQty = 0;
    CString* m_pCreateQtyScope;
    CString* m_pCreateQtyName;
    CString* m_pScriptName;
    uint8_t m_ea = 0, m_general = 0, m_race = 0, m_class = 0, m_gender = 0, m_specifics = 0, m_alignment = 0;
    // Script names by slot order: override, class, race, general, default, area, specifics.
    static constexpr int SCRIPT_KEYS = 7;
    CString* m_pScripts[SCRIPT_KEYS];
    CStringList m_dialogs;
    int32_t m_deathGood = 0, m_deathLaw = 0, m_deathLady = 0, m_deathMurder = 0;
    int32_t m_facing = 0;
    CSpawnPointArray m_points;
    CSpawnPoint m_currentPoint;
    int32_t m_pointSelectMode = SELECT_RANDOM;
    CString* m_pPointIndexScope;
    CString* m_pPointIndexName;
    CSpawnPointVar* m_pSpawnPointVar;
    CString* m_pFacingScope;
    CString* m_pFacingName;
    CSpawnPointVar* m_pSavePointVar;
    CString* m_pSaveFacingScope;
    CString* m_pSaveFacingName;
    int32_t m_sequentialCounter = 0;
    uint32_t m_scheduleMask = ALL_HOURS;

  private:
    // The number of matching objects counted for "spec".
    int CountSpec(CGameArea* area);
    // Makes one creature at the current point; true when it joined the area.
    bool MakeCreature(CGameArea* area);
};

// One event: its creature sections and its timing.
class CSpawnList : public CTypedPtrList<CPtrList, CSpawn*> {
  public:
    static const char* const AliasListKey;
    static const char* const IntervalKey;
    static const char* const ControlKey;
    static const char* const SpawnTimesKey;
    // The interval when "interval" is absent: never elapses.
    static constexpr uint32_t NEVER = 0x7FFFFFFF;
    static constexpr int32_t SHORTEST_INTERVAL = 15;

    // Reads the event section of that name; the list stays empty when it is missing.
    CSpawnList(CMemINI* ini, const CString& section);
    ~CSpawnList() override { ClearList(); }
    CSpawnList(const CSpawnList&) = delete;
    CSpawnList& operator=(const CSpawnList&) = delete;

    // Frees the creature sections and the control variable; clears the started flag and tick.
    void ClearList();
    // Splits a name list as CSpawn::ReadValues does (appending).
    static int ParseData(const CString& value, CStringList& list);
    static int GetINIKey(const CMemINISection* section, const CString& key, CString& out);
    // Whether the event may run now: it has creature sections, its control variable (when it
    // has one) is not 0, and its hour mask (when it has one) allows the current hour.
    bool IsEligible(CGameArea* area) const;
    // Runs every creature section within what the run has left; the sum of their results.
    int RunAll(CGameArea* area, CSpawnRun& run);
    // The event on its own: a first eligible call starts the clock and goes on only when forced;
    // later calls go on when forced or when the interval has elapsed. The sum of the results. It
    // is a run of its own (CSpawnFile::MAX_CREATURES_PER_RUN, logged once per event).
    int Execute(CGameArea* area, int force);

    CString m_sectionName;
    // The name of the file the event was read from (the INI's m_sName), for the log.
    CString m_fileName;
    // The run bound has been logged for this event on its own.
    bool m_bBoundLogged = false;
    int32_t m_bStarted = 0;
    uint32_t m_lastRun = 0;
    int32_t m_bHasHourMask = 0;
    uint32_t m_hourMask = 0;
    uint32_t m_interval = NEVER;
    CSpawnVar* m_pControlVar = nullptr;
};

class CSpawnFile : public CTypedPtrList<CPtrList, CSpawnList*> {
  public:
    static const char* const MainSectionKey;
    static const char* const EventListKey;
    static const char* const EnterEventKey;
    static const char* const ExitEventKey;
    // The separator of a variable reference's scope and name.
    static const char* const ScopeStr;
    // The most creatures one run of the file tries to make. The counts a file gives are any
    // 32-bit numbers and every creature takes an entry of the object table, so a file could
    // otherwise fill the table in one run; the rest of such a run is left out, logged once per
    // spawn file with its name.
    static constexpr int32_t MAX_CREATURES_PER_RUN = 100;

    // Reads the spawn file from the INI (which may be null or empty: an empty spawn file). Its
    // name for the log is the INI's m_sName.
    explicit CSpawnFile(CMemINI* ini);
    ~CSpawnFile() override;
    CSpawnFile(const CSpawnFile&) = delete;
    CSpawnFile& operator=(const CSpawnFile&) = delete;

    // Splits a name list at "," and "." without trimming the pieces (a blank after a comma stays
    // part of the next name); empty pieces are dropped. Appends; the number of names.
    static int ParseData(const CString& value, CStringList& list);
    static int GetINIKey(const CMemINISection* section, const CString& key, CString& out);
    // Frees the timed events.
    void ClearList();

    // The timed events: each eligible one starts its clock on its first eligible tick and runs
    // whenever the interval (compared unsigned) has passed since its last run. The sum of the
    // creature sections' results; 0 on a multiplayer client.
    int Execute(CGameArea* area);
    // The enter or exit event whatever its interval, when eligible; 0 on a multiplayer client.
    int EnterSpawn(CGameArea* area);
    int ExitSpawn(CGameArea* area);

    CSpawnList* m_pExitEvent = nullptr;
    CSpawnList* m_pEnterEvent = nullptr;
    CString m_name;
    // The run bound has been logged for this file.
    bool m_bBoundLogged = false;

    // The 24-hour mask of an hour string (see the top of this header); bit h allows hour h.
    static uint32_t ParseHours(const CString& value);
    // The hour of the day (0..23) of the session's world time; 0 without a session.
    static uint32_t CurrentHour();
    // The session's world time; 0 without a session.
    static uint32_t WorldTime();
    // Whether this machine may spawn: not a multiplayer client.
    static bool MaySpawn();
    // Logs, the first time a run of that file or event was cut short, that it was; logged is
    // the owner's flag.
    static void NoteCut(const CSpawnRun& run, bool& logged, const CString& fileName, const CString& eventName);

  private:
    // The enter or exit event as one run.
    int RunSingle(CSpawnList* event, CGameArea* area);
};
