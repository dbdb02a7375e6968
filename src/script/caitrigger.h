// CAITrigger: one trigger, either a condition of a script or an event that happened to an
// object. Ids with bit 0x4000 are status triggers, which the object evaluates when a condition
// asks; the others are events matched against the object's pending triggers. Triggers are
// values: every copy is deep. Main thread only.
#pragma once

#include <cstdint>

#include "core/strcore.h"
#include "script/caiobjecttype.h"

class CFile;

class CAITrigger {
  public:
    // Trigger ids that the engine refers to; the game data's trigger list may name more.
    static constexpr int16_t NO_TRIGGER = 0;
    static constexpr int16_t ACQUIRED = 1;
    static constexpr int16_t RANGED = 1;
    static constexpr int16_t ATTACKEDBY = 2;
    static constexpr int16_t MELEE = 2;
    static constexpr int16_t HELP = 3;
    static constexpr int16_t SPELL = 3;
    static constexpr int16_t FRIEND = 4;
    static constexpr int16_t JOINS = 4;
    static constexpr int16_t LEAVES = 5;
    static constexpr int16_t RECEIVEDORDER = 6;
    static constexpr int16_t SAID = 7;
    static constexpr int16_t TURNEDBY = 8;
    static constexpr int16_t UNUSABLE = 9;
    static constexpr int16_t HITBY = 32;
    static constexpr int16_t HOTKEY = 33;
    static constexpr int16_t TIMEREXPIRED = 34;
    static constexpr int16_t TRIGGER = 36;
    static constexpr int16_t DIE = 37;
    static constexpr int16_t TARGETUNREACHABLE = 38;
    static constexpr int16_t HEARD = 47;
    static constexpr int16_t BECAMEVISIBLE = 51;
    static constexpr int16_t ONCREATION = 54;
    static constexpr int16_t DIED = 74;
    static constexpr int16_t KILLED = 75;
    static constexpr int16_t ENTERED = 76;
    static constexpr int16_t OPENED = 82;
    static constexpr int16_t CLOSED = 83;
    static constexpr int16_t DETECTED = 84;
    static constexpr int16_t RESET = 85;
    static constexpr int16_t DISARMED = 86;
    static constexpr int16_t UNLOCKED = 87;
    static constexpr int16_t BREAKINGPOINT = 92;
    static constexpr int16_t PICKPOCKEDFAILED = 93;
    static constexpr int16_t STEALFAILED = 94;
    static constexpr int16_t DISARMFAILED = 95;
    static constexpr int16_t PICKLOCKFAILED = 96;
    static constexpr int16_t CLICKED = 112;
    static constexpr int16_t CUTSCENEBROKEN = 235;
    static constexpr int16_t STATUSTRIGGER = 0x4000;
    static constexpr int16_t ALIGNMENT = 0x400A;
    static constexpr int16_t ALLEGIANCE = 0x400B;
    static constexpr int16_t CLASS = 0x400C;
    static constexpr int16_t EXISTS = 0x400D;
    static constexpr int16_t GENERAL = 0x400E;
    static constexpr int16_t GLOBAL = 0x400F;
    static constexpr int16_t HP = 0x4010;
    static constexpr int16_t HPGT = 0x4011;
    static constexpr int16_t HPLT = 0x4012;
    static constexpr int16_t LOS = 0x4013;
    static constexpr int16_t MORALE = 0x4014;
    static constexpr int16_t MORALEGT = 0x4015;
    static constexpr int16_t MORALELT = 0x4016;
    static constexpr int16_t RACE = 0x4017;
    static constexpr int16_t RANGE = 0x4018;
    static constexpr int16_t REPUTATION = 0x4019;
    static constexpr int16_t REPUTATIONGT = 0x401A;
    static constexpr int16_t REPUTATIONLT = 0x401B;
    static constexpr int16_t SEE = 0x401C;
    static constexpr int16_t SPECIFICS = 0x401D;
    static constexpr int16_t TIME = 0x401E;
    static constexpr int16_t TIMEOFDAY = 0x401F;
    static constexpr int16_t AITRUE = 0x4023;
    static constexpr int16_t DELAY = 0x4027;
    static constexpr int16_t NUMCREATUREVISIBLE = 0x4028;
    static constexpr int16_t NUMCREATUREVISIBLELT = 0x4029;
    static constexpr int16_t NUMCREATUREVISIBLEGT = 0x402A;
    static constexpr int16_t ACTIONLISTEMPTY = 0x402B;
    static constexpr int16_t HPPERCENT = 0x402C;
    static constexpr int16_t HPPERCENTLT = 0x402D;
    static constexpr int16_t HPPERCENTGT = 0x402E;
    static constexpr int16_t AIFALSE = 0x4030;
    static constexpr int16_t HAVESPELL = 0x4031;
    static constexpr int16_t HAVEANYSPELLS = 0x4032;
    static constexpr int16_t GLOBALGT = 0x4034;
    static constexpr int16_t GLOBALLT = 0x4035;
    static constexpr int16_t STATECHECK = 0x4037;
    static constexpr int16_t NOTSTATECHECK = 0x4038;
    static constexpr int16_t NUMTIMESTALKEDTO = 0x4039;
    static constexpr int16_t NUMTIMESTALKEDTOGT = 0x403A;
    static constexpr int16_t NUMTIMESTALKEDTOLT = 0x403B;
    static constexpr int16_t REACTION = 0x403C;
    static constexpr int16_t REACTIONGT = 0x403D;
    static constexpr int16_t REACTIONLT = 0x403E;
    static constexpr int16_t GLOBALTIMEREXACT = 0x403F;
    static constexpr int16_t GLOBALTIMEREXPIRED = 0x4040;
    static constexpr int16_t GLOBALTIMERNOTEXPIRED = 0x4041;
    static constexpr int16_t PARTYHASITEM = 0x4042;
    static constexpr int16_t INPARTY = 0x4043;
    static constexpr int16_t CHECKSTAT = 0x4044;
    static constexpr int16_t CHECKSTATGT = 0x4045;
    static constexpr int16_t CHECKSTATLT = 0x4046;
    static constexpr int16_t RANDOMNUM = 0x4047;
    static constexpr int16_t RANDOMNUMGT = 0x4048;
    static constexpr int16_t RANDOMNUMLT = 0x4049;
    static constexpr int16_t GENDER = 0x404D;
    static constexpr int16_t PARTYGOLD = 0x404E;
    static constexpr int16_t PARTYGOLDGT = 0x404F;
    static constexpr int16_t PARTYGOLDLT = 0x4050;
    static constexpr int16_t DEAD = 0x4051;
    static constexpr int16_t HAVEUSABLEWEAPONEQUIPED = 0x4058;
    static constexpr int16_t NUMTIMESINTERACTED = 0x4059;
    static constexpr int16_t NUMTIMESINTERACTEDGT = 0x405A;
    static constexpr int16_t NUMTIMESINTERACTEDLT = 0x405B;
    static constexpr int16_t HASITEM = 0x4061;
    static constexpr int16_t INTERACTINGWITH = 0x4062;
    static constexpr int16_t INWEAPONRANGE = 0x4063;
    static constexpr int16_t HASWEAPONEQUIPED = 0x4064;
    static constexpr int16_t HAPPINESS = 0x4065;
    static constexpr int16_t HAPPINESSGT = 0x4066;
    static constexpr int16_t HAPPINESSLT = 0x4067;
    static constexpr int16_t TIMEGT = 0x4068;
    static constexpr int16_t TIMELT = 0x4069;
    static constexpr int16_t NUMINPARTY = 0x406A;
    static constexpr int16_t NUMINPARTYGT = 0x406B;
    static constexpr int16_t NUMINPARTYLT = 0x406C;
    static constexpr int16_t UNSELECTABLEVAR = 0x406D;
    static constexpr int16_t UNSELECTABLEVARGT = 0x406E;
    static constexpr int16_t UNSELECTABLEVARLT = 0x406F;
    static constexpr int16_t NUMDEAD = 0x4071;
    static constexpr int16_t NUMDEADGT = 0x4072;
    static constexpr int16_t NUMDEADLT = 0x4073;
    static constexpr int16_t DETECT = 0x4074;
    static constexpr int16_t CONTAINS = 0x4075;
    static constexpr int16_t OPENSTATE = 0x4076;
    static constexpr int16_t NUMITEMS = 0x4077;
    static constexpr int16_t NUMITEMSGT = 0x4078;
    static constexpr int16_t NUMITEMSLT = 0x4079;
    static constexpr int16_t NUMITEMSPARTY = 0x407A;
    static constexpr int16_t NUMITEMSPARTYGT = 0x407B;
    static constexpr int16_t NUMITEMSPARTYLT = 0x407C;
    static constexpr int16_t AREACHECK = 0x407E;
    static constexpr int16_t HASITEMEQUIPED = 0x407F;
    static constexpr int16_t ISWEAPONRANGED = 0x40E6;
    static constexpr int16_t WEAPONEFFECTIVEVS = 0x40EC;
    static constexpr int16_t INI = 0x40ED;
    static constexpr int16_t FACTION = 0x40EE;
    static constexpr int16_t TEAM = 0x40EF;
    static constexpr int16_t ISLOCKED = 0x40F0;
    static constexpr int16_t MODALSTATEOBJECT = 0x40F1;
    static constexpr int16_t WEAPONCANDAMAGE = 0x40F2;
    static constexpr int16_t NUMKILLEDBYPARTY = 0x40F3;
    static constexpr int16_t NUMKILLEDBYPARTYGT = 0x40F4;
    static constexpr int16_t NUMKILLEDBYPARTYLT = 0x40F5;

    static constexpr int16_t ORGROUP = 0x4089;
    static constexpr int16_t TARGETNEXT = 0x40E0;

    // Flags word: bit 0 negates a condition's trigger; bit 2 marks a happened trigger whose side
    // effects the object has applied.
    static constexpr uint32_t FLAG_NOT = 0x1;
    static constexpr uint32_t FLAG_APPLIED = 0x4;

    // An id and the first integer; the empty selector, everything else 0 or empty.
    CAITrigger(int16_t id, int32_t int1);
    // An id, the object that caused it and the first integer.
    CAITrigger(int16_t id, const CAIObjectType& object, int32_t int1);
    CAITrigger(const CAITrigger& other) = default;
    CAITrigger& operator=(const CAITrigger& other) = default;

    // Whether this happened trigger matches a condition's trigger: the same id, the pattern's
    // first integer 0 or equal, and this object matching the pattern's object
    // (CAIObjectType::OfType with 0, 0, 0). The other fields are not compared.
    bool OfType(const CAITrigger& pattern) const;
    bool IsStatusTrigger() const { return (m_triggerId & STATUSTRIGGER) != 0; }

    int16_t m_triggerId;
    int32_t m_int1;
    CAIObjectType m_object;
    uint32_t m_flags;
    int32_t m_int2;
    int32_t m_int3;
    CString m_string1;
    CString m_string2;

    // Compiled-script text. Read parses the content between the trigger's markers (fields the
    // text does not supply keep their values); the writers give the whole record.
    void Read(const CString& record);
    void Flush(CFile& file) const;
    void FlushToString(CString& out) const;
};
