// CAIAction: one script action (an id, the actor and two further object selectors, three
// integers, a point, two strings and a flags word), as scripts, dialogues, effects, messages and
// the console build them. Actions are values: every copy is deep. Main thread only.
#pragma once

#include <cstdint>

#include "core/base.h"
#include "core/strcore.h"
#include "script/caiobjecttype.h"

// Declarations are enough here, since the class uses both types only through references and
// pointers.
class CFile;
class CGameAIBase;

// No constructor checks that the operands fit the id. Code that builds an action has to fill in
// what its id needs, and whatever it leaves out keeps the empty action's value.
class CAIAction {
  public:
    // Action ids that the engine refers to; the game data's action list may name more.
    static constexpr int16_t BACKGROUND = -2;
    // The default constructor stores this id, so a default-built action answers true to
    // OfType(NO_ACTION) until another id is assigned.
    static constexpr int16_t NO_ACTION = 0;
    // The numbers are shared with the game data's action list, so an existing id must keep its
    // value. Gaps such as 4, 32 and 35 are ids without a name here.
    static constexpr int16_t ACTIONOVERRIDE = 1;
    static constexpr int16_t ADDWAYPOINT = 2;
    // ATTACK, GROUPATTACK (94), ATTACKNOSOUND (98), ATTACKONEROUND (105) and ATTACKREEVALUATE
    // (134) are separate ids. OfType tests for equality, so a test for ATTACK misses the other
    // four and code meant for the whole family has to name each id.
    static constexpr int16_t ATTACK = 3;
    static constexpr int16_t BACKSTAB = 5;
    static constexpr int16_t BACKUP = 6;
    static constexpr int16_t CREATECREATURE = 7;
    // Not the same id as STARTDIALOG (137), SETDIALOG (138) or PLAYERDIALOG (139); mind the
    // different spelling when searching for uses.
    static constexpr int16_t DIALOGUE = 8;
    static constexpr int16_t DROPITEM = 9;
    static constexpr int16_t ENEMY = 10;
    static constexpr int16_t EQUIPITEM = 11;
    static constexpr int16_t FINDTRACKS = 12;
    static constexpr int16_t FINDTRAPS = 13;
    static constexpr int16_t GETITEM = 14;
    static constexpr int16_t GIVEITEM = 15;
    static constexpr int16_t GIVEORDER = 16;
    static constexpr int16_t HELP = 17;
    static constexpr int16_t HIDE = 18;
    // JOINPARTYOVERRIDE (382) is a second id, far down the list; a switch that handles only this
    // one lets the other fall through.
    static constexpr int16_t JOINPARTY = 19;
    static constexpr int16_t LAYHANDS = 20;
    static constexpr int16_t LEAVEPARTY = 21;
    // The object moves have three ids: this one, MOVETOOBJECTFOLLOW (180) and
    // MOVETOOBJECTNOINTERRUPT (208).
    static constexpr int16_t MOVETOOBJECT = 22;
    // The point moves have three ids as well: this one, MOVETOPOINTNORETICLE (90) and
    // MOVETOPOINTNOINTERRUPT (207). MOVETOOFFSET (107) is counted apart from both groups.
    static constexpr int16_t MOVETOPOINT = 23;
    static constexpr int16_t PANIC = 24;
    static constexpr int16_t PICKPOCKETS = 25;
    static constexpr int16_t PLAYSOUND = 26;
    static constexpr int16_t PROTECTPOINT = 27;
    static constexpr int16_t REMOVETRAPS = 28;
    // The two suffixes NOINTERRUPT and NOLEAVEAREA give four ids in all: 29 with neither, 184 and
    // 355 with one each, 354 with both. They are plain numbers, not bits, so a variant cannot be
    // made by combining two of them.
    static constexpr int16_t RUNAWAYFROM = 29;
    static constexpr int16_t SETGLOBAL = 30;
    // Seven ids carry a spell in their name: 31, SPELLPOINT (95), FORCESPELL (113),
    // FORCESPELLPOINT (114), REALLYFORCESPELL (181), SPELLNODEC (191) and SPELLPOINTNODEC (192). A
    // check that is to cover casting in general must list those it means.
    static constexpr int16_t SPELL = 31;
    static constexpr int16_t TURN = 33;
    static constexpr int16_t USEITEM = 34;
    static constexpr int16_t CONTINUE = 36;
    static constexpr int16_t FOLLOWPATH = 37;
    static constexpr int16_t SWING = 38;
    static constexpr int16_t RECOIL = 39;
    static constexpr int16_t PLAYDEAD = 40;
    static constexpr int16_t FORMATION = 47;
    static constexpr int16_t JUMPTOPOINT = 48;
    // From here to 58 the ids alternate, the odd one naming a point and the next even one an
    // object: 53 is CLICKRBUTTONPOINT and 54 is CLICKRBUTTONOBJECT.
    static constexpr int16_t MOVEVIEWPOINT = 49;
    static constexpr int16_t MOVEVIEWOBJECT = 50;
    static constexpr int16_t CLICKLBUTTONPOINT = 51;
    static constexpr int16_t CLICKLBUTTONOBJECT = 52;
    static constexpr int16_t CLICKRBUTTONPOINT = 53;
    static constexpr int16_t CLICKRBUTTONOBJECT = 54;
    static constexpr int16_t DOUBLECLICKLBUTTONPOINT = 55;
    static constexpr int16_t DOUBLECLICKLBUTTONOBJECT = 56;
    static constexpr int16_t DOUBLECLICKRBUTTONPOINT = 57;
    static constexpr int16_t DOUBLECLICKRBUTTONOBJECT = 58;
    // Ends the alternating run: this point form has no object partner, since 60 is already
    // CHANGEAISCRIPT.
    static constexpr int16_t MOVECURSORPOINT = 59;
    static constexpr int16_t CHANGEAISCRIPT = 60;
    static constexpr int16_t STARTTIMER = 61;
    static constexpr int16_t SENDTRIGGER = 62;
    // Waiting is spread over four ids: this one, SMALLWAIT (83), WAITINLINE (99) and
    // WAITFROMRANDOMWALK (205).
    static constexpr int16_t WAIT = 63;
    static constexpr int16_t UNDOEXPLORE = 64;
    static constexpr int16_t EXPLORE = 65;
    static constexpr int16_t DAYNIGHT = 66;
    static constexpr int16_t WEATHER = 67;
    static constexpr int16_t CALLLIGHTNING = 68;
    static constexpr int16_t VEQUIP = 69;
    // The twelve NIDSPECIAL ids are consecutive, so number n has the id 69 + n: NIDSPECIAL5 is 69
    // + 5 = 74. Code may rely on the range 70 to 81 only while no other id is put between them.
    static constexpr int16_t NIDSPECIAL1 = 70;
    static constexpr int16_t NIDSPECIAL2 = 71;
    static constexpr int16_t NIDSPECIAL3 = 72;
    static constexpr int16_t NIDSPECIAL4 = 73;
    static constexpr int16_t NIDSPECIAL5 = 74;
    static constexpr int16_t NIDSPECIAL6 = 75;
    static constexpr int16_t NIDSPECIAL7 = 76;
    static constexpr int16_t NIDSPECIAL8 = 77;
    static constexpr int16_t NIDSPECIAL9 = 78;
    static constexpr int16_t NIDSPECIAL10 = 79;
    static constexpr int16_t NIDSPECIAL11 = 80;
    static constexpr int16_t NIDSPECIAL12 = 81;
    static constexpr int16_t CREATEITEM = 82;
    static constexpr int16_t SMALLWAIT = 83;
    static constexpr int16_t FACE = 84;
    // RANDOMWALKCONTINUOUS (200) is a separate id, as are the two that name this walk as their
    // origin, WAITFROMRANDOMWALK (205) and FACEFROMRANDOMWALK (206).
    static constexpr int16_t RANDOMWALK = 85;
    static constexpr int16_t SETINTERRUPT = 86;
    static constexpr int16_t PROTECTOBJECT = 87;
    static constexpr int16_t LEADER = 88;
    static constexpr int16_t FOLLOW = 89;
    static constexpr int16_t MOVETOPOINTNORETICLE = 90;
    // LEAVEAREANAME (93), LEAVEAREALUA (110) and LEAVEAREALUAPANIC (189) are further ids of this
    // family and do not answer to OfType(LEAVEAREA).
    static constexpr int16_t LEAVEAREA = 91;
    static constexpr int16_t SELECTWEAPONABILITY = 92;
    static constexpr int16_t LEAVEAREANAME = 93;
    static constexpr int16_t GROUPATTACK = 94;
    static constexpr int16_t SPELLPOINT = 95;
    static constexpr int16_t REST = 96;
    static constexpr int16_t USEITEMPOINT = 97;
    static constexpr int16_t ATTACKNOSOUND = 98;
    static constexpr int16_t WAITINLINE = 99;
    static constexpr int16_t RANDOMFLY = 100;
    static constexpr int16_t FLY = 101;
    static constexpr int16_t MORALESET = 102;
    static constexpr int16_t MORALEINC = 103;
    static constexpr int16_t MORALEDEC = 104;
    static constexpr int16_t ATTACKONEROUND = 105;
    static constexpr int16_t SHOUT = 106;
    static constexpr int16_t MOVETOOFFSET = 107;
    static constexpr int16_t ESCAPEAREA = 108;
    static constexpr int16_t INCREMENTGLOBAL = 109;
    static constexpr int16_t LEAVEAREALUA = 110;
    static constexpr int16_t DESTROYSELF = 111;
    static constexpr int16_t USECONTAINER = 112;
    static constexpr int16_t FORCESPELL = 113;
    static constexpr int16_t FORCESPELLPOINT = 114;
    static constexpr int16_t SETGLOBALTIMER = 115;
    // The variants are TAKEPARTYITEMALL (188), TAKEPARTYITEMRANGE (193) and TAKEPARTYITEMNUM
    // (204).
    static constexpr int16_t TAKEPARTYITEM = 116;
    static constexpr int16_t TAKEPARTYGOLD = 117;
    static constexpr int16_t GIVEPARTYGOLD = 118;
    static constexpr int16_t DROPINVENTORY = 119;
    static constexpr int16_t STARTCUTSCENE = 120;
    static constexpr int16_t STARTCUTSCENEMODE = 121;
    static constexpr int16_t ENDCUTSCENEMODE = 122;
    // Easily confused with CLEARACTIONS (133), which is a different id.
    static constexpr int16_t CLEARALLACTIONS = 123;
    static constexpr int16_t BERSERK = 124;
    static constexpr int16_t DEACTIVATE = 125;
    static constexpr int16_t ACTIVATE = 126;
    static constexpr int16_t CUTSCENEID = 127;
    static constexpr int16_t ANKHEGEMERGE = 128;
    static constexpr int16_t ANKHEGHIDE = 129;
    static constexpr int16_t RANDOMTURN = 130;
    static constexpr int16_t KILL = 131;
    static constexpr int16_t VERBALCONSTANT = 132;
    static constexpr int16_t CLEARACTIONS = 133;
    static constexpr int16_t ATTACKREEVALUATE = 134;
    static constexpr int16_t LOCKSCROLL = 135;
    static constexpr int16_t UNLOCKSCROLL = 136;
    // STARTDIALOGNOSET (198) and STARTDIALOGNONAME (334) are separate ids, so a test for a
    // starting dialogue has to cover all three.
    static constexpr int16_t STARTDIALOG = 137;
    static constexpr int16_t SETDIALOG = 138;
    static constexpr int16_t PLAYERDIALOG = 139;
    static constexpr int16_t GIVEITEMCREATE = 140;
    static constexpr int16_t GIVEPARTYGOLDGLOBAL = 141;
    static constexpr int16_t USEDOOR = 142;
    static constexpr int16_t OPENDOOR = 143;
    static constexpr int16_t CLOSEDOOR = 144;
    static constexpr int16_t PICKLOCK = 145;
    static constexpr int16_t POLYMORPH = 146;
    static constexpr int16_t REMOVESPELL = 147;
    static constexpr int16_t BASHDOOR = 148;
    static constexpr int16_t EQUIPMOSTDAMAGINGMELEE = 149;
    static constexpr int16_t STARTSTORE = 150;
    static constexpr int16_t DISPLAYSTRING = 151;
    static constexpr int16_t CHANGEAITYPE = 152;
    // From here to CHANGEALIGNMENT (159) the ids follow the seven identity bytes in the order in
    // which the CAIObjectType constructor takes them: allegiance, general, race, class, specifics,
    // gender, alignment.
    static constexpr int16_t CHANGEENEMYALLY = 153;
    static constexpr int16_t CHANGEGENERAL = 154;
    static constexpr int16_t CHANGERACE = 155;
    static constexpr int16_t CHANGECLASS = 156;
    static constexpr int16_t CHANGESPECIFICS = 157;
    static constexpr int16_t CHANGEGENDER = 158;
    static constexpr int16_t CHANGEALIGNMENT = 159;
    static constexpr int16_t APPLYSPELL = 160;
    static constexpr int16_t INCREMENTCHAPTER = 161;
    static constexpr int16_t REPUTATIONSET = 162;
    static constexpr int16_t REPUTATIONINC = 163;
    static constexpr int16_t ADDEXPERIENCEPARTY = 164;
    static constexpr int16_t ADDEXPERIENCEPARTYGLOBAL = 165;
    static constexpr int16_t SETNUMTIMESTALKEDTO = 166;
    static constexpr int16_t STARTMOVIE = 167;
    static constexpr int16_t INTERACT = 168;
    static constexpr int16_t DESTROYITEM = 169;
    static constexpr int16_t REVEALAREAONMAP = 170;
    static constexpr int16_t GIVEGOLDFORCE = 171;
    static constexpr int16_t CHANGETILESTATE = 172;
    static constexpr int16_t ADDJOURNALENTRY = 173;
    static constexpr int16_t EQUIPRANGED = 174;
    static constexpr int16_t SETLEAVEPARTYDIALOGFILE = 175;
    static constexpr int16_t ESCAPEAREADESTROY = 176;
    static constexpr int16_t TRIGGERACTIVATION = 177;
    static constexpr int16_t BREAKINSTANTS = 178;
    static constexpr int16_t DIALOGINTERRUPT = 179;
    static constexpr int16_t MOVETOOBJECTFOLLOW = 180;
    static constexpr int16_t REALLYFORCESPELL = 181;
    static constexpr int16_t MAKEUNSELECTABLE = 182;
    static constexpr int16_t MULTIPLAYERSYNCH = 183;
    static constexpr int16_t RUNAWAYFROMNOINTERRUPT = 184;
    static constexpr int16_t SETMASTERAREA = 185;
    static constexpr int16_t ENDCREDITS = 186;
    static constexpr int16_t STARTMUSIC = 187;
    static constexpr int16_t TAKEPARTYITEMALL = 188;
    static constexpr int16_t LEAVEAREALUAPANIC = 189;
    static constexpr int16_t SAVEGAME = 190;
    static constexpr int16_t SPELLNODEC = 191;
    static constexpr int16_t SPELLPOINTNODEC = 192;
    static constexpr int16_t TAKEPARTYITEMRANGE = 193;
    static constexpr int16_t CHANGEANIMATION = 194;
    static constexpr int16_t LOCK = 195;
    static constexpr int16_t UNLOCK = 196;
    static constexpr int16_t MOVEGLOBAL = 197;
    static constexpr int16_t STARTDIALOGNOSET = 198;
    static constexpr int16_t TEXTSCREEN = 199;
    static constexpr int16_t RANDOMWALKCONTINUOUS = 200;
    static constexpr int16_t DETECTSECRETDOOR = 201;
    static constexpr int16_t FADETOCOLOR = 202;
    static constexpr int16_t FADEFROMCOLOR = 203;
    static constexpr int16_t TAKEPARTYITEMNUM = 204;
    static constexpr int16_t WAITFROMRANDOMWALK = 205;
    static constexpr int16_t FACEFROMRANDOMWALK = 206;
    static constexpr int16_t MOVETOPOINTNOINTERRUPT = 207;
    static constexpr int16_t MOVETOOBJECTNOINTERRUPT = 208;
    // The three SPAWNPT ids run from 209 to 211. The number 212 has no name here, and the STATIC
    // pair begins at 213.
    static constexpr int16_t SPAWNPT_ACTIVATE = 209;
    static constexpr int16_t SPAWNPT_DEACTIVATE = 210;
    static constexpr int16_t SPAWNPT_SPAWN = 211;
    static constexpr int16_t STATIC_START = 213;
    static constexpr int16_t STATIC_STOP = 214;
    static constexpr int16_t FOLLOWOBJECTFORMATION = 215;
    static constexpr int16_t FAMILIARADD = 216;
    static constexpr int16_t FAMILIARREMOVE = 217;
    static constexpr int16_t PAUSEGAME = 218;
    static constexpr int16_t CHANGEANIMATIONNOEFFECT = 219;
    static constexpr int16_t TAKEITEMLIST = 220;
    static constexpr int16_t RESTNOSPELLS = 243;
    // From here on the ids no longer fit in a byte. Cut to eight bits, 296 would become 296 - 256
    // = 40, which is PLAYDEAD, so an id must be kept in 16 bits wherever it is stored or sent.
    static constexpr int16_t BATTLESONG = 296;
    static constexpr int16_t ADDMAPNOTE = 308;
    static constexpr int16_t FAKEEXPIRECHECK = 322;
    static constexpr int16_t REMOVEMAPNOTE = 328;
    static constexpr int16_t STARTDIALOGNONAME = 334;
    static constexpr int16_t SETENCOUNTERPROBABILITY = 347;
    static constexpr int16_t RUNAWAYFROMNOINTERRUPTNOLEAVEAREA = 354;
    static constexpr int16_t RUNAWAYFROMNOLEAVEAREA = 355;
    static constexpr int16_t SETMUSIC = 359;
    static constexpr int16_t CHANGESTOREMARKUP = 360;
    static constexpr int16_t REMOVESTOREITEM = 362;
    static constexpr int16_t ADDSTOREITEM = 363;
    static constexpr int16_t JOINPARTYOVERRIDE = 382;

    // Flags word: the action was handed on by the object that ran it to the object its actor
    // names.
    static constexpr uint32_t FLAG_HANDED_OVER = 0x1;
    // The action arrived from the host's machine, or from another player's: the multiplayer
    // messages mark it, so that a move may skip the host's permission only when the host ordered
    // it.
    static constexpr uint32_t FLAG_FROM_HOST = 0x2;
    // Each flag is a bit of its own, so they can be combined: an action that was handed over and
    // came from a peer carries 0x1 | 0x4 = 0x5. Test a flag with & rather than ==.
    static constexpr uint32_t FLAG_FROM_PEER = 0x4;

    // The empty action: built at program start.
    static const CAIAction NULL_ACTION;

    // The empty action: id NO_ACTION, empty selectors, integers and flags 0, point (0, 0),
    // empty strings.
    CAIAction();
    // The empty action with an id, a point and the first two integers.
    CAIAction(int16_t id, const CPoint& point, int32_t int1, int32_t int2);
    // The empty action with an id, a target object and the three integers.
    CAIAction(int16_t id, const CAIObjectType& object, int32_t int1, int32_t int2, int32_t int3);
    CAIAction(const CAIAction& other);
    // Flags and script name are copied as well, so a copy keeps the marks of where the action came
    // from. Assigning an action to itself changes nothing.
    CAIAction& operator=(const CAIAction& other);

    // Compares the id alone; operands, selectors and flags play no part. Two actions of the same
    // type may therefore still differ in everything else.
    bool OfType(int16_t id) const { return m_actionId == id; }
    // Resolves the actor, the target object and the second target object, in that order,
    // relative to the acting object (CAIObjectType::Decode).
    void Decode(CGameAIBase* actor);

    // Signed, because BACKGROUND is negative.
    int16_t m_actionId;
    // None of the constructors that take arguments fills the actor; a caller that wants another
    // object to act sets it afterwards.
    CAIObjectType m_actor;   // the object to perform it; the empty selector: whoever runs it
    CAIObjectType m_object;  // the target object
    // Like the actor, this selector stays empty until the caller sets it, as no constructor takes
    // it.
    CAIObjectType m_object2; // the second target object
    int32_t m_int1;
    int32_t m_int2;
    // The point constructor takes only two integers, so an action built with it has 0 here.
    int32_t m_int3;
    // Neither string can be given to a constructor; both are empty until assigned or read.
    CString m_string1;
    CString m_string2;
    // An action built without a point holds (0, 0), so this value alone does not tell whether a
    // point was given.
    CPoint m_point; // in area pixels
    // Starts at 0, meaning not handed over and not received from another machine.
    uint32_t m_flags;
    // The script the action came from; empty for actions built in code.
    CString m_scriptName;

    // Compiled-script text. Read parses the content between the action's markers (fields the
    // text does not supply keep their values) and stores scriptName; the writers give the
    // whole record, markers included.
    void Read(CString record, CString scriptName);
    void Flush(CFile& file) const;
    void FlushToString(CString& out) const;
};
