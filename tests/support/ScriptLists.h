// The id lists a script compiler reads, small and of our own making, for the compiler's tests,
// its fuzz targets and its benchmark: TRIGGER, ACTION and OBJECT with one statement of every
// signature shape the tests need, the seven selector lists and the lists integer parameters
// name. ServeScriptLists enters them all through a serve function (a CTextResources one).
#pragma once

#include "RuleTextWriters.h"

#include <string>

namespace ScriptLists {

// Ids the tests compare with.
constexpr int TRUE_ID = 0x4023;
// Ids are unique only within one list: 2 is AttackedBy among the triggers and LastAttackerOf among
// the objects, and 1 is both ActionOverride and Myself. A new id therefore has to be checked
// against its own list only, including the entries there that are written as plain numbers.
constexpr int GLOBAL_ID = 0x400F;        // S:Name*,S:Area*,I:Value*   merged strings (13)
// Takes the same types as GLOBAL_ID. What differs is the Area suffix after the second star, and
// with it the two strings stay apart instead of merging. No list is served under that suffix,
// unlike Race, Dir, AStyle and Stats.
constexpr int GLOBALS_EQUAL_ID = 0x4070; // S:Name*,S:Area*Area,I:...   apart (34)
// The last integer carries the Race suffix in TriggerList, so a band with a high value of 2 has
// the name ELF available for it, while the low value has no list.
constexpr int GLOBAL_BAND_ID = 0x4071;   // S:Name*,S:Area*,I:,I:        merged (33)
constexpr int SEE_ID = 0x401C;           // O                            (4)
constexpr int RACE_ID = 0x4017;          // O,I*Race                     (9)
constexpr int OR_ID = 0x4089;            // I                            (6)
constexpr int TARGET_NEXT_ID = 0x40E0;   // O                            (4)
constexpr int ATTACKED_BY_ID = 2;        // O,I*AStyle                   (9)
// The ids just above this one, 0x4101 to 0x4107, are taken by entries of TriggerList that have no
// constant here.
constexpr int IN_AREA_POINT_ID = 0x4100; // P: no trigger recipe
constexpr int TIMER_EXPIRED_ID = 0x4040; // S:Name*,S:Area*              (18)
constexpr int HAS_ITEM_ID = 0x4061;      // S                            (11)
constexpr int CHECK_STAT_ID = 0x4044;    // O,I,I*Stats                  (19)

// An action nested in an action: this and UNSHAPED_ID are the only entries with an A parameter.
// Here an object comes before it, which is what gives the statement a shape.
constexpr int ACTION_OVERRIDE_ID = 1;     // O,A      (10)
constexpr int ATTACK_ID = 3;              // O        (4)
constexpr int HELP_ID = 17;               // none     (5)
constexpr int MOVE_TO_POINT_ID = 23;      // P        (1)
constexpr int JUMP_ID = 48;               // P,I*Dir  (2)
constexpr int GIVE_ORDER_ID = 16;         // O,I,O    (3)
constexpr int WAIT_ID = 63;               // I        (6)
constexpr int MOVE_NEAR_ID = 50;          // O,P      (7)
constexpr int SWAP_ID = 51;               // O,O      (8)
constexpr int CHANGE_RACE_ID = 52;        // O,I*Race (9)
constexpr int PLAY_SOUND_ID = 26;         // S        (11)
constexpr int CREATE_ITEM_ID = 82;        // S,I      (12)
// Shares its number with the trigger GLOBAL_ID, as TIMER_RANGE_ID does with GLOBAL_BAND_ID: one
// numbering of shapes covers both triggers and actions.
constexpr int SET_GLOBAL_ID = 30;         // S:Name*,S:Area*,I (13)
constexpr int MOVE_BY_ID = 53;            // I,I      (14)
constexpr int CHARGES_ID = 54;            // S,I,I    (20)
constexpr int CHARGES3_ID = 55;           // S,I,I,I  (21)
constexpr int POINT_TWO_ID = 56;          // P,I,I    (32)
constexpr int TIMER_RANGE_ID = 57;        // S:Name*,S:Area*,I,I (33)
// Same types as SET_GLOBAL_ID, two strings and an integer, yet another shape (34, not 13). In
// ActionList only the parameter names differ, First and Second against Name and Area, so those
// names are part of the test data and cannot be renamed freely. SET_TWO_RANGE_ID and
// TIMER_RANGE_ID form the same kind of pair.
constexpr int SET_TWO_ID = 58;            // S,S,I    (34)
constexpr int SET_TWO_RANGE_ID = 59;      // S,S,I,I  (35)
constexpr int SET_THREE_ID = 60;          // I,I,I*Race (36)
constexpr int GLOBAL_RANDOM_ID = 61;      // S:Name*,S:Area*,I,I,I (37)
// The signature has the same types as Pair, action 103, so the types alone do not tell the two
// apart. The merging hangs on the number 297, which must stay as it is.
constexpr int MERGE_TWO_ID = 297;         // S,S with the id that merges (38)
constexpr int SET_AREA_VAR_ID = 62;       // S,S,S    (30)
constexpr int THREE_AND_OBJECT_ID = 64;   // S,S,S,O  (29)
constexpr int FOUR_STRINGS_ID = 65;       // S,S,S,S  (41)
// The object comes first in the signature, Tell(O,S), despite the order in the constant's name.
// The reverse order, S then O, is GiveItem, action 100.
constexpr int STRING_OBJECT_ID = 66;      // O,S      (39)
constexpr int TWO_STRINGS_OBJECT_ID = 67; // S,S,O    (28)
constexpr int UNSHAPED_ID = 68;           // A first: no shape

constexpr int MYSELF = 1;
constexpr int LAST_ATTACKER_OF = 2;
constexpr int NEAREST_ENEMY_OF = 14;
constexpr int LAST_SEEN_BY = 20;
constexpr int LAST_TALKED_TO_BY = 21;
// Zero is also what CompiledObject writes by default into all five object-function codes, so an
// object record left at its defaults names this function throughout.
constexpr int NOTHING = 0;

// Builds the text anew on each call. The word after a parameter's star names the id list for its
// values: I:Race*Race draws on RACE, so 2 can be written ELF, while a bare star leaves a plain
// number.
inline std::string TriggerList() {
    return CIdsWriter()
        .Entry(TRUE_ID, "True()")
        .Entry(GLOBAL_ID, "Global(S:Name*,S:Area*,I:Value*)")
        .Entry(GLOBALS_EQUAL_ID, "GlobalsEqual(S:Name*,S:Area*Area,I:Value*)")
        .Entry(GLOBAL_BAND_ID, "GlobalBand(S:Name*,S:Area*,I:Low*,I:High*Race)")
        .Entry(SEE_ID, "See(O:Object*)")
        .Entry(RACE_ID, "Race(O:Object*,I:Race*Race)")
        .Entry(OR_ID, "OR(I:OrCount*)")
        .Entry(TARGET_NEXT_ID, "NextTriggerObject(O:Object*)")
        .Entry(ATTACKED_BY_ID, "AttackedBy(O:Object*,I:Style*AStyle)")
        .Entry(IN_AREA_POINT_ID, "AtPoint(P:Point*)")
        .Entry(TIMER_EXPIRED_ID, "GlobalTimerExpired(S:Name*,S:Area*)")
        .Entry(HAS_ITEM_ID, "HasItem(S:Item*)")
        .Entry(CHECK_STAT_ID, "CheckStat(O:Object*,I:Value*,I:Stat*Stats)")
        // Shapes the decompiler prints beyond the common ones.
        .Entry(0x4101, "NumItems(S:Item*,I:Count*)")
        .Entry(0x4102, "RandomNum(I:Range*,I:Value*)")
        .Entry(0x4103, "HasItemOn(S:Item*,O:Object*)")
        .Entry(0x4104, "HasItemCount(S:Item*,O:Object*,I:Count*)")
        .Entry(0x4105, "StatRange(O:Object*,I:A*,I:B*,I:C*Dir)")
        .Entry(0x4106, "BandApart(S:A*,S:B*,I:C*,I:D*)")
        .Entry(0x4107, "ThreeNumbers(I:A*,I:B*,I:C*Race)")
        .Text();
}

// Ids 100 to 111 are used here without constants, so a new action constant must avoid them as well
// as the named ones.
inline std::string ActionList() {
    return CIdsWriter()
        .Entry(ACTION_OVERRIDE_ID, "ActionOverride(O:Actor*,A:Action*)")
        .Entry(ATTACK_ID, "Attack(O:Target*)")
        .Entry(HELP_ID, "Help()")
        .Entry(MOVE_TO_POINT_ID, "MoveToPoint(P:Point*)")
        .Entry(JUMP_ID, "JumpToPoint(P:Point*,I:Face*Dir)")
        .Entry(GIVE_ORDER_ID, "GiveOrder(O:Object*,I:Order*,O:Other*)")
        .Entry(WAIT_ID, "Wait(I:Seconds*)")
        .Entry(MOVE_NEAR_ID, "MoveNear(O:Object*,P:Point*)")
        .Entry(SWAP_ID, "Swap(O:First*,O:Second*)")
        .Entry(CHANGE_RACE_ID, "ChangeRace(O:Object*,I:Race*Race)")
        .Entry(PLAY_SOUND_ID, "PlaySound(S:Sound*)")
        .Entry(CREATE_ITEM_ID, "CreateItem(S:Item*,I:Count*)")
        .Entry(SET_GLOBAL_ID, "SetGlobal(S:Name*,S:Area*,I:Value*)")
        .Entry(MOVE_BY_ID, "MoveBy(I:X*,I:Y*)")
        .Entry(CHARGES_ID, "Charges(S:Item*,I:First*,I:Second*)")
        .Entry(CHARGES3_ID, "Charges3(S:Item*,I:First*,I:Second*,I:Third*Dir)")
        .Entry(POINT_TWO_ID, "PointTwo(P:Point*,I:A*,I:B*)")
        .Entry(TIMER_RANGE_ID, "TimerRange(S:Name*,S:Area*,I:Low*,I:High*)")
        .Entry(SET_TWO_ID, "SetTwo(S:First*,S:Second*,I:Value*)")
        .Entry(SET_TWO_RANGE_ID, "SetTwoRange(S:First*,S:Second*,I:Low*,I:High*)")
        .Entry(SET_THREE_ID, "SetThree(I:A*,I:B*,I:C*Race)")
        .Entry(GLOBAL_RANDOM_ID, "GlobalRandom(S:Name*,S:Area*,I:A*,I:B*,I:C*)")
        .Entry(MERGE_TWO_ID, "MergeTwo(S:First*,S:Second*)")
        .Entry(SET_AREA_VAR_ID, "SetAreaVar(S:Name*,S:Area*,S:Note*)")
        .Entry(THREE_AND_OBJECT_ID, "ThreeAndObject(S:Name*,S:Area*,S:Note*,O:Object*)")
        .Entry(FOUR_STRINGS_ID, "FourStrings(S:Name*,S:Area*,S:Name*,S:Area*)")
        .Entry(STRING_OBJECT_ID, "Tell(O:Object*,S:Text*)")
        .Entry(TWO_STRINGS_OBJECT_ID, "TwoAndObject(S:A*,S:B*,O:Object*)")
        .Entry(UNSHAPED_ID, "Unshaped(A:Action*)")
        // Shapes the decompiler prints beyond the common ones.
        .Entry(100, "GiveItem(S:Item*,O:Object*)")
        .Entry(101, "CreateAt(S:Res*,P:Point*)")
        .Entry(102, "CreateAtFacing(S:Res*,P:Point*,I:Face*Dir)")
        .Entry(103, "Pair(S:A*,S:B*)")
        .Entry(104, "ObjectTwo(O:Object*,I:A*,I:B*Race)")
        .Entry(105, "ItemOn(S:Item*,O:Object*,I:A*)")
        .Entry(106, "ItemOn2(S:Item*,O:Object*,I:A*,I:B*)")
        .Entry(107, "ItemOn3(S:Item*,O:Object*,I:A*,I:B*,I:C*Dir)")
        .Entry(108, "AreaPointFacing(S:A*,S:B*,P:Point*,I:Face*Dir)")
        .Entry(109, "AreaPoint(S:A*,S:B*,P:Point*)")
        .Entry(110, "ItemAt(S:Item*,O:Object*,P:Point*)")
        .Entry(111, "ObjectThree(O:Object*,I:A*,I:B*,I:C*)")
        .Text();
}

// Object functions are listed as bare names, without the parentheses and parameters that trigger
// and action entries have.
inline std::string ObjectList() {
    return CIdsWriter()
        .Entry(NOTHING, "Nothing")
        .Entry(MYSELF, "Myself")
        .Entry(LAST_ATTACKER_OF, "LastAttackerOf")
        .Entry(NEAREST_ENEMY_OF, "NearestEnemyOf")
        .Entry(LAST_SEEN_BY, "LastSeenBy")
        .Entry(LAST_TALKED_TO_BY, "LastTalkedToBy")
        .Text();
}

// Serves every list through serve(name, text).
template <class SERVE> void ServeScriptLists(SERVE serve) {
    // Each text is a temporary that ends with its statement, so a serve function that keeps one
    // has to copy it. The function object itself is taken by value: state it should hand back must
    // be held by reference.
    serve("TRIGGER", TriggerList());
    serve("ACTION", ActionList());
    serve("OBJECT", ObjectList());
    serve("EA", CIdsWriter().Entry(2, "PC").Entry(28, "GOODBUTRED").Entry(255, "ENEMY").Text());
    serve("GENERAL", CIdsWriter().Entry(1, "HUMANOID").Text());
    // Serves two uses, as an object selector and as the list behind the Race suffix. The ids have
    // gaps: 3 to 6 have no name here.
    serve("RACE", CIdsWriter().Entry(1, "HUMAN").Entry(2, "ELF").Entry(7, "HALFORC").Text());
    serve("CLASS", CIdsWriter().Entry(2, "FIGHTER").Text());
    serve("SPECIFIC", CIdsWriter().Entry(3, "MAGIC").Text());
    serve("GENDER", CIdsWriter().Entry(1, "MALE").Entry(2, "FEMALE").Text());
    serve("ALIGN", CIdsWriter().Entry(0x11, "LAWFUL_GOOD").Text());
    // Zero has a name in this list, so a facing of 0 is the value S and not an absent one.
    serve("DIR", CIdsWriter().Entry(0, "S").Entry(8, "N").Text());
    serve("ASTYLE", CIdsWriter().Entry(1, "MELEE").Entry(2, "RANGED").Text());
    serve("STATS", CIdsWriter().Entry(34, "LEVEL").Text());
}

} // namespace ScriptLists
