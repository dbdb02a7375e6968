// CAIObjectType: the script object selector, which is also every game object's identity (its
// allegiance, GENERAL, RACE, CLASS, SPECIFIC, GENDER and ALIGN values, its script name and its
// handle). As a pattern, 0 in any of the seven id bytes and an empty name match anything.
// An identity also answers the class questions the rules ask of it: the active and inactive
// class of a dual-classed creature and whether a class counts as one of its classes.
// Selectors are values; the named selectors are built at program start. Main thread only.
#pragma once

#include <cstdint>

#include "core/strcore.h"

class CFile;
class CGameAIBase;
class CGameObject;
class CVanGame;

class CAIObjectType {
  public:
    // EA byte: allegiance. 30 and below is the party's side, 200 and above the enemy side.
    static constexpr uint8_t EA_PC = 2;
    static constexpr uint8_t EA_FAMILIAR = 3;
    static constexpr uint8_t EA_ALLY = 4;
    static constexpr uint8_t EA_CONTROLED = 5;
    static constexpr uint8_t EA_FULLCONTROLCUTOFF = 6;
    static constexpr uint8_t EA_CHARMED = 7;
    static constexpr uint8_t EA_CONTROLCUTOFF = 15;
    static constexpr uint8_t EA_GOODBUTRED = 28;
    static constexpr uint8_t EA_GOODBUTBLUE = 29;
    static constexpr uint8_t EA_GOODCUTOFF = 30;
    static constexpr uint8_t EA_NOTGOOD = 31;
    static constexpr uint8_t EA_ANYTHING = 126;
    static constexpr uint8_t EA_INANIMATE = 127;
    static constexpr uint8_t EA_NEUTRAL = 128;
    static constexpr uint8_t EA_NOTNEUTRAL = 198;
    static constexpr uint8_t EA_NOTEVIL = 199;
    static constexpr uint8_t EA_EVILCUTOFF = 200;
    static constexpr uint8_t EA_EVILBUTGREEN = 201;
    static constexpr uint8_t EA_EVILBUTBLUE = 202;
    static constexpr uint8_t EA_ARENAPC = 253;
    static constexpr uint8_t EA_CHARMEDPC = 254;
    static constexpr uint8_t EA_ENEMY = 255;

    // GENERAL byte.
    static constexpr uint8_t G_GENERAL_ITEM = 0;
    static constexpr uint8_t G_HUMANOID = 1;
    static constexpr uint8_t G_ANIMAL = 2;
    static constexpr uint8_t G_DEAD = 3;
    static constexpr uint8_t G_UNDEAD = 4;
    static constexpr uint8_t G_GIANTHUMANOID = 5;
    static constexpr uint8_t G_FROZEN = 6;
    static constexpr uint8_t G_WEAPON = 101;
    static constexpr uint8_t G_ARMOR = 102;
    static constexpr uint8_t G_AMULET = 103;
    static constexpr uint8_t G_BELT = 104;
    static constexpr uint8_t G_BOOTS = 105;
    static constexpr uint8_t G_AMMO = 106;
    static constexpr uint8_t G_HELMET = 107;
    static constexpr uint8_t G_KEY = 108;
    static constexpr uint8_t G_POTION = 109;
    static constexpr uint8_t G_RING = 110;
    static constexpr uint8_t G_SCROLL = 111;
    static constexpr uint8_t G_SHIELD = 112;
    static constexpr uint8_t G_GLOVES = 113;
    static constexpr uint8_t G_MONSTER = 255;

    // RACE byte.
    static constexpr uint8_t R_HUMAN = 1;
    static constexpr uint8_t R_ELF = 2;
    static constexpr uint8_t R_HALF_ELF = 3;
    static constexpr uint8_t R_DWARF = 4;
    static constexpr uint8_t R_HALFLING = 5;
    static constexpr uint8_t R_GNOME = 6;
    static constexpr uint8_t R_HALFORC = 7;
    static constexpr uint8_t R_ANKHEG = 101;
    static constexpr uint8_t R_BASILISK = 102;
    static constexpr uint8_t R_BEAR = 103;
    static constexpr uint8_t R_CARRIONCRAWLER = 104;
    static constexpr uint8_t R_DOG = 105;
    static constexpr uint8_t R_DOPPLEGANGER = 106;
    static constexpr uint8_t R_ETTERCAP = 107;
    static constexpr uint8_t R_GHOUL = 108;
    static constexpr uint8_t R_GIBBERLING = 109;
    static constexpr uint8_t R_GNOLL = 110;
    static constexpr uint8_t R_HOBGOBLIN = 111;
    static constexpr uint8_t R_KOBOLD = 112;
    static constexpr uint8_t R_OGRE = 113;
    static constexpr uint8_t R_SKELETON = 115;
    static constexpr uint8_t R_SPIDER = 116;
    static constexpr uint8_t R_WOLF = 117;
    static constexpr uint8_t R_WYVERN = 118;
    static constexpr uint8_t R_SLIME = 119;
    static constexpr uint8_t R_FAIRY = 120;
    static constexpr uint8_t R_DEMONIC = 121;
    static constexpr uint8_t R_LYCANTHROPE = 122;
    static constexpr uint8_t R_SWORD = 201;
    static constexpr uint8_t R_BOW = 202;
    static constexpr uint8_t R_XBOW = 203;
    static constexpr uint8_t R_STAFF = 204;
    static constexpr uint8_t R_SLING = 205;
    static constexpr uint8_t R_MACE = 206;
    static constexpr uint8_t R_DAGGER = 207;
    static constexpr uint8_t R_SPEAR = 208;
    static constexpr uint8_t R_FIST = 209;
    static constexpr uint8_t R_HAMMER = 210;
    static constexpr uint8_t R_MORNINGSTAR = 211;
    static constexpr uint8_t R_ROBES = 212;
    static constexpr uint8_t R_LEATHER = 213;
    static constexpr uint8_t R_CHAIN = 214;
    static constexpr uint8_t R_PLATE = 215;
    static constexpr uint8_t R_NO_RACE = 255;

    // CLASS byte. 1 to 6, 11, 12 and 19 to 21 are single classes, 7 to 10 and 13 to 18
    // multi-class combinations; as a pattern, 202 to 209 stand for groups of classes.
    static constexpr uint8_t C_MAGE = 1;
    static constexpr uint8_t C_FIGHTER = 2;
    static constexpr uint8_t C_CLERIC = 3;
    static constexpr uint8_t C_THIEF = 4;
    static constexpr uint8_t C_BARD = 5;
    static constexpr uint8_t C_PALADIN = 6;
    static constexpr uint8_t C_FIGHTER_MAGE = 7;
    static constexpr uint8_t C_FIGHTER_CLERIC = 8;
    static constexpr uint8_t C_FIGHTER_THIEF = 9;
    static constexpr uint8_t C_FIGHTER_MAGE_THIEF = 10;
    static constexpr uint8_t C_DRUID = 11;
    static constexpr uint8_t C_RANGER = 12;
    static constexpr uint8_t C_MAGE_THIEF = 13;
    static constexpr uint8_t C_CLERIC_MAGE = 14;
    static constexpr uint8_t C_CLERIC_THIEF = 15;
    static constexpr uint8_t C_FIGHTER_DRUID = 16;
    static constexpr uint8_t C_FIGHTER_MAGE_CLERIC = 17;
    static constexpr uint8_t C_CLERIC_RANGER = 18;
    static constexpr uint8_t C_SORCERER = 19;
    static constexpr uint8_t C_MONK = 20;
    static constexpr uint8_t C_SHAMAN = 21;
    static constexpr uint8_t C_ANKHEG = 101;
    static constexpr uint8_t C_BASILISK = 102;
    static constexpr uint8_t C_BASILISK_GREATER = 103;
    static constexpr uint8_t C_BEAR_BLACK = 104;
    static constexpr uint8_t C_BEAR_BROWN = 105;
    static constexpr uint8_t C_BEAR_CAVE = 106;
    static constexpr uint8_t C_BEAR_POLAR = 107;
    static constexpr uint8_t C_CARRIONCRAWLER = 108;
    static constexpr uint8_t C_DOG_WILD = 109;
    static constexpr uint8_t C_DOG_WAR = 110;
    static constexpr uint8_t C_DOPPLEGANGER = 111;
    static constexpr uint8_t C_DOPPLEGANGER_GREATER = 112;
    static constexpr uint8_t C_VESSAR = 113;
    static constexpr uint8_t C_QUELLAN = 114;
    static constexpr uint8_t C_ETTERCAP = 115;
    static constexpr uint8_t C_GHOUL = 116;
    static constexpr uint8_t C_GHOUL_REVEANT = 117;
    static constexpr uint8_t C_GHOUL_GHAST = 118;
    static constexpr uint8_t C_GIBBERLING = 119;
    static constexpr uint8_t C_GNOLL = 120;
    static constexpr uint8_t C_HOBGOBLIN = 121;
    static constexpr uint8_t C_KOBOLD = 122;
    static constexpr uint8_t C_KOBOLD_TASLOI = 123;
    static constexpr uint8_t C_KOBOLD_XVART = 124;
    static constexpr uint8_t C_OGRE = 125;
    static constexpr uint8_t C_OGRE_MAGE = 126;
    static constexpr uint8_t C_OGRE_HALFOGRE = 127;
    static constexpr uint8_t C_OGRE_OGRILLON = 128;
    static constexpr uint8_t C_DRAVIK = 129;
    static constexpr uint8_t C_FAIRY_SIRINE = 130;
    static constexpr uint8_t C_FAIRY_DRYAD = 131;
    static constexpr uint8_t C_FAIRY_NEREID = 132;
    static constexpr uint8_t C_FAIRY_NYMPH = 133;
    static constexpr uint8_t C_SKELETON = 134;
    static constexpr uint8_t C_SKELETON_WARRIOR = 135;
    static constexpr uint8_t C_SKELETON_BANEGUARD = 136;
    static constexpr uint8_t C_SPIDER_GIANT = 137;
    static constexpr uint8_t C_SPIDER_HUGE = 138;
    static constexpr uint8_t C_SPIDER_PHASE = 139;
    static constexpr uint8_t C_SPIDER_SWORD = 140;
    static constexpr uint8_t C_SPIDER_WRAITH = 141;
    static constexpr uint8_t C_MURN = 142;
    static constexpr uint8_t C_WOLF = 143;
    static constexpr uint8_t C_WOLF_WORG = 144;
    static constexpr uint8_t C_WOLF_DIRE = 145;
    static constexpr uint8_t C_WOLF_WINTER = 146;
    static constexpr uint8_t C_WOLF_VAMPIRIC = 147;
    static constexpr uint8_t C_WOLF_DREAD = 148;
    static constexpr uint8_t C_WYVERN = 149;
    static constexpr uint8_t C_OLIVE_SLIME = 150;
    static constexpr uint8_t C_MUSTARD_JELLY = 151;
    static constexpr uint8_t C_OCRE_JELLY = 152;
    static constexpr uint8_t C_GREY_OOZE = 153;
    static constexpr uint8_t C_GREEN_SLIME = 154;
    static constexpr uint8_t C_INNOCENT = 155;
    static constexpr uint8_t C_FLAMING_FIST = 156;
    static constexpr uint8_t C_WEREWOLF = 157;
    static constexpr uint8_t C_WOLFWERE = 158;
    static constexpr uint8_t C_DEATHKNIGHT = 159;
    static constexpr uint8_t C_TANARI = 160;
    static constexpr uint8_t C_LONG_SWORD = 201;
    static constexpr uint8_t C_LONG_BOW = 202;
    static constexpr uint8_t C_WATCHER = 211;
    static constexpr uint8_t C_AMNISH = 212;
    static constexpr uint8_t C_GUARD = 213;
    static constexpr uint8_t C_NO_CLASS = 255;

    // GENDER byte.
    static constexpr uint8_t SEX_MALE = 1;
    static constexpr uint8_t SEX_FEMALE = 2;
    static constexpr uint8_t SEX_OTHER = 3;
    static constexpr uint8_t SEX_NIETHER = 4;
    static constexpr uint8_t SEX_BOTH = 5;

    // SPECIFIC byte values named by the engine.
    static constexpr uint8_t SP_NORMAL = 1;
    static constexpr uint8_t SP_MAGIC = 101;
    static constexpr uint8_t SP_NO_MAGIC = 102;

    // ALIGN byte: law-chaos in the high nibble (0x10, 0x20, 0x30), good-evil in the low one
    // (1, 2, 3).
    static constexpr uint8_t LAWFUL_GOOD = 17;
    static constexpr uint8_t LAWFUL_NEUTRAL = 18;
    static constexpr uint8_t LAWFUL_EVIL = 19;
    static constexpr uint8_t NEUTRAL_GOOD = 33;
    static constexpr uint8_t NEUTRAL = 34;
    static constexpr uint8_t NEUTRAL_EVIL = 35;
    static constexpr uint8_t CHAOTIC_GOOD = 49;
    static constexpr uint8_t CHAOTIC_NEUTRAL = 50;
    static constexpr uint8_t CHAOTIC_EVIL = 51;

    // Object-function codes (bytes of m_specialCase); 0 is none.
    static constexpr uint8_t MYSELF = 1;
    static constexpr uint8_t LEADEROF = 2;
    static constexpr uint8_t GROUPOF = 3;
    static constexpr uint8_t WEAKESTOF = 4;
    static constexpr uint8_t STRONGESTOF = 5;
    static constexpr uint8_t MOSTDAMAGEDOF = 6;
    static constexpr uint8_t LEASTDAMAGEDOF = 7;
    static constexpr uint8_t PROTECTEDBY = 8;
    static constexpr uint8_t PROTECTOROF = 9;
    static constexpr uint8_t LASTATTACKEROF = 10;
    static constexpr uint8_t LASTTARGETEDBY = 11;
    static constexpr uint8_t NEARESTENEMYOF = 12;
    static constexpr uint8_t LASTCOMMANDEDBY = 13;
    static constexpr uint8_t NEAREST = 14;
    static constexpr uint8_t LASTHITTER = 15;
    static constexpr uint8_t LASTHELP = 16;
    static constexpr uint8_t LASTTRIGGER = 17;
    static constexpr uint8_t LASTSEEN = 18;
    static constexpr uint8_t LASTTALKEDTO = 19;
    static constexpr uint8_t LASTHEARDBY = 20;
    static constexpr uint8_t PLAYER1 = 21;
    static constexpr uint8_t PLAYER2 = 22;
    static constexpr uint8_t PLAYER3 = 23;
    static constexpr uint8_t PLAYER4 = 24;
    static constexpr uint8_t PLAYER5 = 25;
    static constexpr uint8_t PLAYER6 = 26;
    static constexpr uint8_t PROTAGONIST = 27;
    static constexpr uint8_t STRONGESTOFMALE = 28;
    static constexpr uint8_t SECONDNEARESTENEMYOF = 29;
    static constexpr uint8_t THIRDNEARESTENEMYOF = 30;
    static constexpr uint8_t FOURTHNEARESTENEMYOF = 31;
    static constexpr uint8_t FIFTHNEARESTENEMYOF = 32;
    static constexpr uint8_t SIXTHNEARESTENEMYOF = 33;
    static constexpr uint8_t SEVENTHNEARESTENEMYOF = 34;
    static constexpr uint8_t EIGHTHNEARESTENEMYOF = 35;
    static constexpr uint8_t NINTHNEARESTENEMYOF = 36;
    static constexpr uint8_t TENTHNEARESTENEMYOF = 37;
    static constexpr uint8_t SECONDNEAREST = 38;
    static constexpr uint8_t THIRDNEAREST = 39;
    static constexpr uint8_t FOURTHNEAREST = 40;
    static constexpr uint8_t FIFTHNEAREST = 41;
    static constexpr uint8_t SIXTHNEAREST = 42;
    static constexpr uint8_t SEVENTHNEAREST = 43;
    static constexpr uint8_t EIGHTHNEAREST = 44;
    static constexpr uint8_t NINTHNEAREST = 45;
    static constexpr uint8_t TENTHNEAREST = 46;
    // Unnamed codes: the armour-class criteria, the object remembered for trigger 151, the ten
    // nearest of the other side (a party member: EA_ENEMY exactly), the ten nearest of the
    // actor's SPECIFIC, the six occupied party slots in join order and the six portrait
    // positions.
    static constexpr uint8_t WORSTACOF = 47;
    static constexpr uint8_t BESTACOF = 48;
    static constexpr uint8_t LASTTRIGGER151 = 49;
    static constexpr uint8_t NEARESTOTHERSIDE = 50;
    static constexpr uint8_t NEARESTSAMESPECIFIC = 60;
    static constexpr uint8_t FIRSTOCCUPIEDSLOT = 70;
    static constexpr uint8_t PORTRAITSLOT = 86;
    // What a code of a nearest-enemy or nearest function counts from: n = code - base.
    static constexpr uint8_t NEARESTENEMYOF_BASE = 28;
    static constexpr uint8_t NEAREST_BASE = 37;
    static constexpr uint8_t NEARESTDOOR = 76;
    static constexpr uint8_t SECONDNEARESTDOOR = 77;
    static constexpr uint8_t THIRDNEARESTDOOR = 78;
    static constexpr uint8_t FOURTHNEARESTDOOR = 79;
    static constexpr uint8_t FIFTHNEARESTDOOR = 80;
    static constexpr uint8_t SIXTHNEARESTDOOR = 81;
    static constexpr uint8_t SEVENTHNEARESTDOOR = 82;
    static constexpr uint8_t EIGHTHNEARESTDOOR = 83;
    static constexpr uint8_t NINTHNEARESTDOOR = 84;
    static constexpr uint8_t TENTHNEARESTDOOR = 85;
    static constexpr uint8_t FAMILIAR = 92;
    static constexpr uint8_t FAMILIARSUMMONER = 93;
    static constexpr uint8_t LASTKILLED = 94;
    static constexpr uint8_t NEARESTALLYOF = 95;
    static constexpr uint8_t SECONDNEARESTALLYOF = 96;
    static constexpr uint8_t THIRDNEARESTALLYOF = 97;
    static constexpr uint8_t FOURTHNEARESTALLYOF = 98;
    static constexpr uint8_t FIFTHNEARESTALLYOF = 99;
    static constexpr uint8_t SIXTHNEARESTALLYOF = 100;
    static constexpr uint8_t SEVENTHNEARESTALLYOF = 101;
    static constexpr uint8_t EIGHTHNEARESTALLYOF = 102;
    static constexpr uint8_t NINTHNEARESTALLYOF = 103;
    static constexpr uint8_t TENTHNEARESTALLYOF = 104;
    static constexpr uint8_t FARTHESTENEMYOF = 105;
    static constexpr uint8_t SECONDFARTHESTENEMYOF = 106;
    static constexpr uint8_t THIRDFARTHESTENEMYOF = 107;
    static constexpr uint8_t FOURTHFARTHESTENEMYOF = 108;
    static constexpr uint8_t FIFTHFARTHESTENEMYOF = 109;
    static constexpr uint8_t SIXTHFARTHESTENEMYOF = 110;
    static constexpr uint8_t SEVENTHFARTHESTENEMYOF = 111;
    static constexpr uint8_t EIGHTHFARTHESTENEMYOF = 112;
    static constexpr uint8_t NINTHFARTHESTENEMYOF = 113;
    static constexpr uint8_t TENTHFARTHESTENEMYOF = 114;

    // The instance value of NOT_SPRITE.
    static constexpr int32_t INSTANCE_NOT_SPRITE = INT32_MIN;

    // Named selectors (program start). ANYONE matches every creature; ANYTHING has EA
    // EA_ANYTHING; NOONE (every id byte 255) is what resolution gives when it finds nothing;
    // NOT_SPRITE is the identity of every object that is no creature; OBJECT_MYSELF names the
    // acting object.
    static const CAIObjectType ANYONE;
    static const CAIObjectType ANYTHING;
    static const CAIObjectType NOONE;
    static const CAIObjectType NOT_SPRITE;
    static const CAIObjectType OBJECT_MYSELF;
    // The object functions of OBJECT_MYSELF: MYSELF, then none.
    static const uint8_t SPECIALCASE_MYSELF[5];

    // The empty selector: every id byte 0, no object functions, empty name, instance -1.
    CAIObjectType();
    // The seven id bytes and the instance; no object functions, empty name.
    CAIObjectType(uint8_t enemyAlly, uint8_t general, uint8_t race, uint8_t classId, uint8_t specifics, uint8_t gender,
                  uint8_t alignment, int32_t instance = -1);
    // The same with five object-function bytes (null: all 0) and a name.
    CAIObjectType(uint8_t enemyAlly, uint8_t general, uint8_t race, uint8_t classId, uint8_t specifics, uint8_t gender,
                  uint8_t alignment, int32_t instance, const uint8_t* specialCase, const CString& name);

    // Copies every field.
    void Set(const CAIObjectType& other);
    // Copies five object-function bytes; the source may overlap m_specialCase.
    void SetSpecialCase(const uint8_t* specialCase);

    // True when both name the same object: the same seven id bytes and the same instance.
    // The name and the object functions are not compared.
    bool Equal(const CAIObjectType& other) const;

    // Whether this identity matches the pattern. The options: includeInanimate lets a pattern
    // for anyone also match inanimate identities (doors, containers, regions); refuseInanimate
    // refuses them altogether; arena applies the arena rule to EA_ARENAPC. Script code passes
    // 0, 0, 0. Names compare without blanks and without regard to ASCII case.
    bool OfType(const CAIObjectType* pattern, int includeInanimate, int refuseInanimate, int arena) const;

    // Resolves the selector in place relative to the acting object: a script name without an
    // instance is looked up in the actor's area and then among the game's named creatures, and
    // the object functions (up to five, the first byte first, a 0 byte ends them) are applied
    // to the current selector and object; afterwards the selector is the resolved object's
    // identity carrying its handle, or NOONE when anything finds nothing (an unknown name, an
    // empty party slot, a missing area, nothing in range, a neutral's enemies, a dead enemy).
    // A selector that already carries an instance is left as it is.
    void Decode(CGameAIBase* actor);
    // The object the (decoded) selector names: by its instance; a selector without one names
    // the nearest match around the actor (GetNearest with the actor's visual range, visible
    // terrain table and sight) and, with fallback and none there, the first match of the back
    // list within the actor's sight. NOONE names nothing. A non-zero GENERAL must match the
    // object's. objectType 0 accepts any object, CGameObject::TYPE_AIBASE any scriptable object
    // (odd type codes), any other value only that type. Null when none; the table keeps the
    // object.
    CGameObject* GetShareType(CGameAIBase* actor, uint8_t objectType, int fallback) const;
    // GetShareType without the type test.
    CGameObject* GetShare(CGameAIBase* actor, int fallback) const;
    // GetShare without the fallback, through CGameObjectArray::GetDeny.
    CGameObject* GetDeny(CGameAIBase* actor) const;

    uint8_t GetClass() const { return m_class; }

    // Both are the class byte, unless the instance names a creature whose class is a two-class
    // combination and whose flags word marks the class it came from (0x8 fighter, 0x10 mage,
    // 0x20 cleric, 0x40 thief, 0x80 druid, 0x100 ranger): then active is the class it changed
    // to and inactive the one it came from. Three-class combinations are never split.
    void GetActiveInactiveClasses(unsigned char& active, unsigned char& inactive) const;
    // True when GetActiveInactiveClasses gives an active class other than the class byte.
    bool IsDualClass() const;
    // 1 when classId counts as one of the object's classes: for a dual-classed creature the
    // class it changed to, and the class it came from once that class's level is below the new
    // class's (levels of the creature's statistics in force); otherwise the class itself or,
    // for a combination, its parts (class 0 and 22 up have none). The second argument is not
    // used.
    int IsUsableSubClass(unsigned char classId, int) const;

    CString m_name;
    uint8_t m_enemyAlly;
    uint8_t m_general;
    uint8_t m_race;
    uint8_t m_class;
    int32_t m_instance; // handle of one particular object; -1 when none
    uint8_t m_specialCase[5];
    uint8_t m_specifics;
    uint8_t m_gender;
    uint8_t m_alignment;

    // Side tests on the EA byte: 30 or less is the party's side, 200 or more the enemy side,
    // the values between are neutral and neither enemy nor ally of anyone.
    bool IsEnemyOf(const CAIObjectType& other) const;
    bool IsAllyOf(const CAIObjectType& other) const;
    // A pattern for anyone on the other side: EA_EVILCUTOFF for the party's side and for
    // neutrals, EA_GOODCUTOFF for the enemy side.
    CAIObjectType GetEnemyOf() const;

    // Compiled-script text. Read parses the content between the selector's markers: twelve
    // numbers (low 8 bits kept; missing ones give 0) and a quoted name that replaces m_name
    // only when not empty; the instance becomes -1. The writers give the whole record.
    void Read(CString content);
    void Flush(CFile& file) const;
    void FlushToString(CString& out) const;

  private:
    CGameObject* Lookup(CGameAIBase* actor, uint8_t objectType, bool testType, bool deny, int fallback) const;
    // Applies one object function to the current selector c and object current; false when it
    // finds nothing.
    static bool ApplyFunction(uint8_t function, CGameAIBase* actor, CAIObjectType& c, CGameObject*& current,
                              CVanGame* game);
    // The n-th nearest match of the selector around the actor (by object from the front list,
    // else around its position); -1 when none.
    static int32_t NearestAround(CGameAIBase* actor, const CAIObjectType& selector, uint8_t n);
};
