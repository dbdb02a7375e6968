/*
 * Resolves object selectors to game objects and matches objects against selectors used as
 * patterns. A selector combines seven identity bytes, a handle, a name and up to five function
 * codes. Decode looks up the name, then runs the codes through ApplyFunction, each working on the
 * result of the one before, and leaves a plain identity with a handle or NOONE. The lookup methods
 * then turn that into an object, or search around the actor when there is no handle. They do not
 * run function codes, so a selector that has any must be decoded first.
 */
#include "script/caiobjecttype.h"

#include <cstring>

#include "app/ckorvanquorin.h"
#include "area/cgamearea.h"
#include "game/vangame.h"
#include "object/cgameaibase.h"
#include "object/cgameobjectarray.h"

// One code followed by zeros: Decode stops at the first zero.
const uint8_t CAIObjectType::SPECIALCASE_MYSELF[5] = {CAIObjectType::MYSELF, 0, 0, 0, 0};
// All seven bytes are 0, and 0 in a pattern accepts any value. OfType still keeps inanimate
// objects out of this pattern unless the caller asks for them.
const CAIObjectType CAIObjectType::ANYONE;
// Differs from ANYONE in the allegiance byte, so OfType does not treat it as the anyone pattern
// and the exclusion of inanimate objects does not apply.
const CAIObjectType CAIObjectType::ANYTHING(CAIObjectType::EA_ANYTHING, 0, 0, 0, 0, 0, 0);
// The result of every failed Decode. Lookup finds no object for it, and OfType matches it only
// with another nobody.
const CAIObjectType CAIObjectType::NOONE(255, 255, 255, 255, 255, 255, 255);
// Shares its bytes with other inanimate identities; only the instance tells it apart.
const CAIObjectType CAIObjectType::NOT_SPRITE(CAIObjectType::EA_INANIMATE, 255, 255, 255, 255, 255, 255,
                                              CAIObjectType::INSTANCE_NOT_SPRITE);
// Must stay below SPECIALCASE_MYSELF, whose bytes it copies. It names no object until Decode
// replaces it with the acting one.
const CAIObjectType CAIObjectType::OBJECT_MYSELF(0, 0, 0, 0, 0, 0, 0, -1, CAIObjectType::SPECIALCASE_MYSELF, CString());

namespace {

// Allegiance has its own parameter because the inanimate identity differs from nobody in that byte
// alone.
bool SevenBytes(const CAIObjectType& type, uint8_t ea, uint8_t other) {
    return type.m_enemyAlly == ea && type.m_general == other && type.m_race == other && type.m_class == other &&
           type.m_specifics == other && type.m_gender == other && type.m_alignment == other;
}

// The handle counts too: the same bytes with a real handle are not nobody.
bool IsNobody(const CAIObjectType& type) { return SevenBytes(type, 255, 255) && type.m_instance == -1; }

// Ignores the handle, so an inanimate object is recognised with or without one.
bool IsInanimate(const CAIObjectType& type) { return SevenBytes(type, CAIObjectType::EA_INANIMATE, 255); }

bool IsPatternForAnyone(const CAIObjectType& type) { return SevenBytes(type, 0, 0) && type.m_instance == -1; }

// The first argument is an object's actual allegiance, the second the pattern. Allegiances lie on
// one ordered scale, and the cutoff and NOT values in a pattern stand for a stretch of it rather
// than for one value.
bool EnemyAllyMatches(uint8_t ea, uint8_t pattern, bool arena) {
    // In arena mode an arena player answers to the good and the evil cutoff alike, so players can
    // be picked as friends or as foes. This branch decides alone: a pattern not listed, such as
    // EA_NOTNEUTRAL, is refused.
    if (arena && ea == CAIObjectType::EA_ARENAPC) {
        switch (pattern) {
        case 0:
        case CAIObjectType::EA_PC:
        case CAIObjectType::EA_GOODCUTOFF:
        case CAIObjectType::EA_NOTGOOD:
        case CAIObjectType::EA_ANYTHING:
        case CAIObjectType::EA_NOTEVIL:
        case CAIObjectType::EA_EVILCUTOFF:
        case CAIObjectType::EA_ARENAPC:
            return true;
        default:
            return false;
        }
    }
    if (pattern == 0 || pattern == CAIObjectType::EA_ANYTHING || pattern == ea) return true;
    switch (pattern) {
    case CAIObjectType::EA_GOODCUTOFF:
        return ea <= CAIObjectType::EA_GOODCUTOFF;
    case CAIObjectType::EA_NOTGOOD:
        return ea >= CAIObjectType::EA_NOTGOOD;
    case CAIObjectType::EA_NOTNEUTRAL:
        // Takes both ends of the scale and leaves out what lies strictly between the two cutoffs.
        return ea <= CAIObjectType::EA_GOODCUTOFF || ea >= CAIObjectType::EA_EVILCUTOFF;
    case CAIObjectType::EA_NOTEVIL:
        return ea <= CAIObjectType::EA_NOTEVIL;
    case CAIObjectType::EA_EVILCUTOFF:
        return ea >= CAIObjectType::EA_EVILCUTOFF;
    default:
        return false;
    }
}

// The match is one-way: a C_MAGE pattern accepts a sorcerer, but a C_SORCERER pattern does not
// accept a mage. Patterns 202 to 209 stand for groups of classes, and a class can be in several:
// class 10 matches 202, 203 and 205, but not 204.
bool ClassMatches(uint8_t classId, uint8_t pattern) {
    if (pattern == 0 || pattern == classId) return true;
    auto in = [classId](std::initializer_list<uint8_t> classes) {
        for (uint8_t c : classes)
            if (c == classId) return true;
        return false;
    };
    switch (pattern) {
    case CAIObjectType::C_MAGE:
        return classId == CAIObjectType::C_SORCERER;
    case CAIObjectType::C_FIGHTER:
        return classId == CAIObjectType::C_MONK;
    case CAIObjectType::C_DRUID:
        return classId == CAIObjectType::C_SHAMAN;
    case 202:
        return in({1, 7, 10, 13, 14, 17, 19});
    case 203:
        return in({2, 7, 8, 9, 10, 16, 17, 20});
    case 204:
        return in({3, 8, 14, 15, 17, 18});
    case 205:
        return in({4, 9, 10, 13, 15});
    case 206:
        return classId == CAIObjectType::C_BARD;
    case 207:
        return classId == CAIObjectType::C_PALADIN;
    case 208:
        return in({11, 16, 21});
    case 209:
        return in({12, 18});
    default:
        return false;
    }
}

// An alignment packs two values into one byte, one in each half, and a pattern may fix both, one
// or neither.
bool AlignmentMatches(uint8_t alignment, uint8_t pattern) {
    if (pattern == 0 || pattern == alignment) return true;
    switch (pattern) {
    case 1:
    case 2:
    case 3:
        // Compares the low half only: 0x23 & 0x0F = 3, so alignment 0x23 matches pattern 3.
        return (alignment & 0x0F) == pattern;
    case 0x10:
    case 0x20:
    case 0x30:
        // Compares the high half: pattern 0x20 takes 0x20 up to 0x2F, so 0x23 matches here too.
        return alignment >= pattern && alignment < pattern + 0x10;
    default:
        return false;
    }
}

// The name without blanks, upper-cased (ASCII).
CString Comparable(const CString& name) {
    // Works on a copy; the selector keeps its spelling. "Fire Giant" and "firegiant" both become
    // "FIREGIANT".
    CString text = name;
    text.Remove(' ');
    text.MakeUpper();
    return text;
}

// Looks a handle up as a scriptable object.
CGameAIBase* ScriptableById(int handle) {
    CGameObject* object = nullptr;
    if (CGameObjectArray::GetShare(handle, &object) != CGameObjectArray::SUCCESS || object == nullptr) return nullptr;
    // TYPE_AIBASE is tested as a bit, so object types that include it pass as well. The cast below
    // relies on this test.
    if ((object->GetObjectType() & CGameObject::TYPE_AIBASE) == 0) return nullptr;
    return static_cast<CGameAIBase*>(object);
}

// The identity of an object with its handle as instance.
CAIObjectType IdentityOf(CGameObject* object) {
    CAIObjectType identity;
    identity.Set(*object->GetAIType());
    // The handle is set last because Set has just copied the instance of the object's AI type,
    // which need not be its handle.
    identity.m_instance = object->m_id;
    return identity;
}

} // namespace

// Instance -1 means that no object is named, so this is the pattern that fits anyone.
CAIObjectType::CAIObjectType() : CAIObjectType(0, 0, 0, 0, 0, 0, 0, -1) {}

// Leaves the function codes at zero and the name empty, so Decode has nothing to do for such a
// selector.
CAIObjectType::CAIObjectType(uint8_t enemyAlly, uint8_t general, uint8_t race, uint8_t classId, uint8_t specifics,
                             uint8_t gender, uint8_t alignment, int32_t instance)
    : m_enemyAlly(enemyAlly), m_general(general), m_race(race), m_class(classId),
      m_instance(instance), m_specialCase{0, 0, 0, 0, 0}, m_specifics(specifics), m_gender(gender),
      m_alignment(alignment) {}

CAIObjectType::CAIObjectType(uint8_t enemyAlly, uint8_t general, uint8_t race, uint8_t classId, uint8_t specifics,
                             uint8_t gender, uint8_t alignment, int32_t instance, const uint8_t* specialCase,
                             const CString& name)
    : CAIObjectType(enemyAlly, general, race, classId, specifics, gender, alignment, instance) {
    // A null pointer leaves the codes at zero; any other must point to five readable bytes.
    if (specialCase != nullptr) SetSpecialCase(specialCase);
    m_name = name;
}

// Copies name, handle and function codes too, so an undecoded selector stays undecoded in the
// copy.
void CAIObjectType::Set(const CAIObjectType& other) {
    if (this == &other) return;
    m_name = other.m_name;
    m_enemyAlly = other.m_enemyAlly;
    m_general = other.m_general;
    m_race = other.m_race;
    m_class = other.m_class;
    m_instance = other.m_instance;
    memcpy(m_specialCase, other.m_specialCase, sizeof m_specialCase);
    m_specifics = other.m_specifics;
    m_gender = other.m_gender;
    m_alignment = other.m_alignment;
}

// Reads five bytes whatever they hold, so a shorter list of codes must be padded with zeros.
void CAIObjectType::SetSpecialCase(const uint8_t* specialCase) { memmove(m_specialCase, specialCase, 5); }

// Leaves out the name and the function codes. OBJECT_MYSELF and ANYONE therefore compare equal as
// long as the former is undecoded.
bool CAIObjectType::Equal(const CAIObjectType& other) const {
    return m_enemyAlly == other.m_enemyAlly && m_general == other.m_general && m_race == other.m_race &&
           m_class == other.m_class && m_instance == other.m_instance && m_specifics == other.m_specifics &&
           m_gender == other.m_gender && m_alignment == other.m_alignment;
}

// This object is the fact and the argument the pattern; a pattern byte of 0 accepts anything.
// Handles are not compared, except to recognise nobody, so a match says that the kind fits, not
// that it is the same object.
bool CAIObjectType::OfType(const CAIObjectType* pattern, int includeInanimate, int refuseInanimate, int arena) const {
    // Settled first, because a pattern of zeros would otherwise accept nobody as a match.
    if (IsNobody(*this)) return SevenBytes(*pattern, 255, 255) && pattern->m_instance == -1;
    if (IsInanimate(*this)) {
        // Refusal comes first and holds for every pattern. The include flag matters only for the
        // pattern that fits anyone; a more specific one may match an inanimate object without it.
        if (refuseInanimate) return false;
        if (IsPatternForAnyone(*pattern) && !includeInanimate) return false;
    }
    if (!EnemyAllyMatches(m_enemyAlly, pattern->m_enemyAlly, arena != 0)) return false;
    if (pattern->m_general != 0 && pattern->m_general != m_general) return false;
    if (pattern->m_race != 0 && pattern->m_race != m_race) return false;
    if (!ClassMatches(m_class, pattern->m_class)) return false;
    if (pattern->m_specifics != 0 && pattern->m_specifics != m_specifics) return false;
    if (pattern->m_gender != 0 && pattern->m_gender != m_gender) return false;
    if (!AlignmentMatches(m_alignment, pattern->m_alignment)) return false;
    // A name restricts the match only if the pattern has one.
    if (!pattern->m_name.IsEmpty() && Comparable(pattern->m_name) != Comparable(m_name)) return false;
    return true;
}

// Rewrites the selector in place. A selector that already has a handle is left alone, so decoding
// a resolved one again changes nothing. A name or function that leads nowhere gives NOONE, while a
// plain pattern without either stays a pattern.
void CAIObjectType::Decode(CGameAIBase* actor) {
    CGameObject* current = nullptr; // the current object O
    if (!m_name.IsEmpty() && m_instance == -1) {
        CString name = m_name;
        // The lookup key is upper-cased but keeps its blanks, unlike the form OfType compares.
        name.MakeUpper();
        CVariable* entry = nullptr;
        if (actor != nullptr && actor->m_pArea != nullptr) entry = actor->m_pArea->m_namedCreatures.FindKey(name);
        CVanGame* game = Game();
        // The game-wide table is asked only when the area has no entry, so a name in the area
        // hides the same name there.
        if (entry == nullptr && game != nullptr) entry = game->m_namedCreatures.FindKey(name);
        if (entry == nullptr) {
            Set(NOONE);
            return;
        }
        // A negative value means that the name is known but has no object yet. Without function
        // codes the selector is then left as it is and can be decoded again later.
        if (entry->m_intValue >= 0) {
            if (CGameObjectArray::GetShare(entry->m_intValue, &current) != CGameObjectArray::SUCCESS ||
                current == nullptr) {
                Set(NOONE);
                return;
            }
            // With a name alone the work is done here. With codes the named object becomes the
            // starting point for the functions instead.
            if (m_specialCase[0] == 0) {
                CAIObjectType identity = IdentityOf(current);
                identity.m_name = name;
                // The identity was copied from the object's AI type, so its codes are cleared to
                // keep the result from being decoded further.
                memset(identity.m_specialCase, 0, sizeof identity.m_specialCase);
                Set(identity);
                return;
            }
        }
    }
    if (current == nullptr) {
        if (m_specialCase[0] == 0) return;
        // The functions start from the acting object, which must still be found under its own
        // handle.
        if (actor == nullptr || ScriptableById(actor->m_id) == nullptr) {
            Set(NOONE);
            return;
        }
        current = actor;
    }
    if (m_instance >= 0) return;
    if (actor == nullptr) {
        Set(NOONE);
        return;
    }

    // Starts with the selector's own bytes, because functions such as SECONDNEAREST use them as
    // the search filter.
    CAIObjectType c(m_enemyAlly, m_general, m_race, m_class, m_specifics, m_gender, m_alignment, actor->m_id);
    c.m_name = m_name;
    CVanGame* game = Game();
    // Codes run in stored order. With LASTATTACKEROF, then NEARESTENEMYOF, the first makes the
    // actor's attacker the current object and its identity c; the second takes the side opposed to
    // the attacker, but still searches around the actor.
    for (uint8_t function : m_specialCase) {
        if (current == nullptr) {
            Set(NOONE);
            return;
        }
        if (function == 0) break;
        // One failing function fails the whole chain; no partial result is kept.
        if (!ApplyFunction(function, actor, c, current, game)) {
            Set(NOONE);
            return;
        }
    }
    // Cleared because c may have taken over codes from an object's AI type, and a resolved
    // selector must have none.
    memset(c.m_specialCase, 0, sizeof c.m_specialCase);
    Set(c);
}

namespace {

// The selector for anyone carrying one handle.
CAIObjectType AnyoneWith(int32_t handle) {
    // The other bytes stay 0, so Lookup accepts the object whatever its general byte is.
    CAIObjectType anyone;
    anyone.m_instance = handle;
    return anyone;
}

// Which side an object function searches: the other side (enemy) or the same one (ally) of an
// allegiance; false for a neutral, which has neither.
bool SideOf(uint8_t enemyAlly, bool enemy, uint8_t& side) {
    // The cutoff values serve as the answer because EnemyAllyMatches reads them as a whole side.
    // On false the output is left untouched.
    if (enemyAlly <= CAIObjectType::EA_GOODCUTOFF) {
        side = enemy ? CAIObjectType::EA_EVILCUTOFF : CAIObjectType::EA_GOODCUTOFF;
        return true;
    }
    if (enemyAlly >= CAIObjectType::EA_EVILCUTOFF) {
        side = enemy ? CAIObjectType::EA_GOODCUTOFF : CAIObjectType::EA_EVILCUTOFF;
        return true;
    }
    return false;
}

} // namespace

// Runs one function code. Both c (the selector so far) and current (the object the next function
// reads) are changed in place. On false their contents are of no use, and Decode replaces the
// selector with NOONE.
bool CAIObjectType::ApplyFunction(uint8_t function, CGameAIBase* actor, CAIObjectType& c, CGameObject*& current,
                                  CVanGame* game) {
    // Finishing steps: the object the current selector designates becomes the current object
    // and its identity the current selector.
    const auto finish = [&](int fallback) {
        // Only scriptable objects are accepted. The fallback lets Lookup try the back list when c
        // has no handle and the nearest search finds nothing.
        current = c.GetShareType(actor, CGameObject::TYPE_AIBASE, fallback);
        if (current == nullptr) return false;
        c = IdentityOf(current);
        return true;
    };
    // Valid only after finish, when c holds the identity of the object found. It does not look for
    // a replacement: if the chosen one is dead, the function fails.
    const auto refuseDead = [&]() { return c.m_general != G_DEAD; };
    // The n-th nearest match of c around the actor; an empty slot beyond the nearest finds
    // nothing (the nearest itself may still come from the back list when c is finished).
    const auto nearest = [&](uint8_t n) {
        CGameArea* area = actor->m_pArea;
        if (area == nullptr) return false;
        // n counts from 0, so 1 asks for the second nearest.
        c.m_instance = NearestAround(actor, c, n);
        return c.m_instance != -1 || n == 0;
    };
    const auto side = [&](bool enemy) {
        uint8_t ea = 0;
        if (!SideOf(c.m_enemyAlly, enemy, ea)) return false;
        // Wipes the other bytes, the name and the handle, so the search is by allegiance alone.
        // The side has to be worked out before this, as it depends on the old allegiance.
        c.Set(ANYONE);
        c.m_enemyAlly = ea;
        return true;
    };
    const auto partyHandle = [&](int32_t handle) {
        // -1 marks an empty party slot or no suitable member. Without this test the -1 would make
        // Lookup search for the nearest creature instead.
        if (handle == -1) return false;
        c = AnyoneWith(handle);
        return finish(0);
    };

    switch (function) {
    case MYSELF:
        c = IdentityOf(actor);
        return true;
    case LEADEROF:
    case PLAYER1:
    case PLAYER2:
    case PLAYER3:
    case PLAYER4:
    case PLAYER5:
    case PLAYER6: {
        // LEADEROF and PLAYER1 both give slot 0.
        const int slot = function == LEADEROF ? 0 : function - PLAYER1;
        return game != nullptr && partyHandle(game->GetCharacterSlot(slot));
    }
    case WEAKESTOF:
    case STRONGESTOF:
    case MOSTDAMAGEDOF:
    case LEASTDAMAGEDOF:
    case STRONGESTOFMALE:
    case WORSTACOF:
    case BESTACOF: {
        // WEAKESTOF has no case of its own below and keeps this initial value.
        int16_t criterion = CVanGame::GROUP_WEAKEST;
        switch (function) {
        case STRONGESTOF:
            criterion = CVanGame::GROUP_STRONGEST;
            break;
        case MOSTDAMAGEDOF:
            criterion = CVanGame::GROUP_MOSTDAMAGED;
            break;
        case LEASTDAMAGEDOF:
            criterion = CVanGame::GROUP_LEASTDAMAGED;
            break;
        case STRONGESTOFMALE:
            criterion = CVanGame::GROUP_STRONGEST_MALE;
            break;
        case WORSTACOF:
            criterion = CVanGame::GROUP_WORSTAC;
            break;
        case BESTACOF:
            criterion = CVanGame::GROUP_BESTAC;
            break;
        default:
            break;
        }
        return game != nullptr && partyHandle(game->GetCharacterCriteria(criterion));
    }
    case PROTAGONIST:
        return game != nullptr && partyHandle(game->GetProtagonist());
    case PROTECTEDBY:
    case PROTECTOROF:
    case LASTATTACKEROF:
    case LASTTARGETEDBY:
    case LASTCOMMANDEDBY:
    case LASTHITTER:
    case LASTHELP:
    case LASTTRIGGER:
    case LASTSEEN:
    case LASTTALKEDTO:
    case LASTHEARDBY:
    case LASTTRIGGER151:
    case LASTKILLED: {
        // The current object's remembered selector, then the object it names.
        if ((current->GetObjectType() & CGameObject::TYPE_AIBASE) == 0) return false;
        // The cast is valid because the line above has turned away objects that are not
        // scriptable.
        CGameAIBase* from = static_cast<CGameAIBase*>(current);
        const CAIObjectType* remembered = nullptr;
        switch (function) {
        case PROTECTEDBY:
            remembered = &from->m_lProtectedBy;
            break;
        case PROTECTOROF:
            remembered = &from->m_lProtectorOf;
            break;
        case LASTATTACKEROF:
            remembered = &from->m_lAttacker;
            break;
        case LASTTARGETEDBY:
            remembered = &from->m_lTargetedBy;
            break;
        case LASTCOMMANDEDBY:
            remembered = &from->m_lOrderedBy;
            break;
        case LASTHITTER:
            remembered = &from->m_lHitter;
            break;
        case LASTHELP:
            remembered = &from->m_lHelp;
            break;
        case LASTTRIGGER:
            remembered = &from->m_lTrigger;
            break;
        case LASTSEEN:
            remembered = &from->m_lSeen;
            break;
        case LASTTALKEDTO:
            remembered = &from->m_lTalkedTo;
            break;
        case LASTHEARDBY:
            remembered = &from->m_lHeard;
            break;
        case LASTTRIGGER151:
            remembered = &from->m_lTrigger151;
            break;
        // Only LASTKILLED gets here, since the outer case list admits no other code.
        default:
            remembered = &from->m_lKilled;
            break;
        }
        // Copies the memory, so finish replaces c without touching what the object remembers. A
        // remembered NOONE finds no object and the function fails.
        c.Set(*remembered);
        return finish(0);
    }
    case NEARESTENEMYOF:
        // The order is fixed: side prepares the filter, finish finds the object, and only then is
        // there an identity to test for death.
        return side(true) && finish(1) && refuseDead();
    case GROUPOF:
    case NEAREST:
        // Gives the acting object itself; no search is made.
        c = IdentityOf(actor);
        return true;
    case FAMILIAR:
    case FAMILIARSUMMONER: {
        // The current object stays: a function after these still reads the acting object.
        if (game == nullptr || game->m_lstFamiliars.IsEmpty()) return false;
        // Both codes need a familiar in the list, even though the summoner is then taken from a
        // party slot.
        const int32_t handle = function == FAMILIAR ? game->m_lstFamiliars.GetHead()
                                                    : game->GetCharacterSlot(game->m_nFamiliarSummonerSlot);
        CGameObject* object = nullptr;
        if (CGameObjectArray::GetShare(handle, &object) != CGameObjectArray::SUCCESS || object == nullptr) return false;
        c = IdentityOf(object);
        return true;
    }
    default:
        break;
    }

    // nearest puts the handle into c before finish runs, so finish takes that object rather than
    // searching anew.
    if (function >= SECONDNEARESTENEMYOF && function <= TENTHNEARESTENEMYOF)
        return side(true) && nearest(static_cast<uint8_t>(function - NEARESTENEMYOF_BASE)) && finish(1) && refuseDead();
    if (function >= SECONDNEAREST && function <= TENTHNEAREST) {
        // Decode starts c with the actor's handle, which has to go so that only the bytes and the
        // name filter the search.
        c.m_instance = -1;
        return nearest(static_cast<uint8_t>(function - NEAREST_BASE)) && finish(1);
    }
    if (function >= NEARESTOTHERSIDE && function <= NEARESTOTHERSIDE + 9) {
        // A party member looks for the enemy proper, anyone else for the other side.
        const uint8_t own = actor->GetAIType()->m_enemyAlly;
        // Only the allegiance byte is replaced. The other bytes of c stay in force, so the script
        // can narrow the search, for instance to one class.
        if (own == EA_PC || own == EA_ALLY)
            c.m_enemyAlly = EA_ENEMY;
        else if (own <= EA_GOODCUTOFF)
            c.m_enemyAlly = EA_EVILCUTOFF;
        else if (own >= EA_EVILCUTOFF)
            c.m_enemyAlly = EA_GOODCUTOFF;
        else
            return false;
        c.m_instance = -1;
        return nearest(static_cast<uint8_t>(function - NEARESTOTHERSIDE)) && finish(1);
    }
    if (function >= NEARESTSAMESPECIFIC && function <= NEARESTSAMESPECIFIC + 9) {
        // Takes the actor's own value; the remaining bytes of c still narrow the search.
        c.m_specifics = actor->GetAIType()->m_specifics;
        c.m_instance = -1;
        return nearest(static_cast<uint8_t>(function - NEARESTSAMESPECIFIC)) && finish(1);
    }
    if (function >= FIRSTOCCUPIEDSLOT && function <= FIRSTOCCUPIEDSLOT + 5) {
        if (game == nullptr) return false;
        int remaining = function - FIRSTOCCUPIEDSLOT;
        for (int slot = 0; slot < CVanGame::MAX_PARTY; ++slot) {
            const int32_t handle = game->GetCharacterSlot(slot);
            if (handle == -1) continue;
            // Counts occupied slots only. If the first three slots hold -1, 40 and 41, the code
            // FIRSTOCCUPIEDSLOT + 1 skips the empty slot, counts 40 down from 1 to 0 and returns
            // 41.
            if (remaining-- == 0) return partyHandle(handle);
        }
        return false;
    }
    if (function >= NEARESTDOOR && function <= TENTHNEARESTDOOR) {
        CGameArea* area = actor->m_pArea;
        if (area == nullptr) return false;
        // finish is not called, so c keeps its other bytes and the current object does not move to
        // the door.
        c.m_instance = area->GetNearestDoor(actor->m_id, actor->GetVisualRange(), actor->GetVisibleTerrainTable(),
                                            CGameArea::DOOR_FLAGS_EXCLUDED_BY_SCRIPTS,
                                            static_cast<uint8_t>(function - NEARESTDOOR), 0);
        // No door there names nothing, rather than the nearest object of the remaining bytes.
        return c.m_instance != -1;
    }
    if (function >= PORTRAITSLOT && function <= PORTRAITSLOT + 5) {
        if (game == nullptr) return false;
        const int position = function - PORTRAITSLOT;
        // Portrait positions are filled only up to the number of characters, so a later one names
        // nobody.
        if (position >= game->m_nCharacters) return false;
        return partyHandle(game->m_characterPortraits[position]);
    }
    // Unlike the enemy functions, this one does not refuse the dead.
    if (function >= NEARESTALLYOF && function <= TENTHNEARESTALLYOF)
        return side(false) && nearest(static_cast<uint8_t>(function - NEARESTALLYOF)) && finish(1);
    if (function >= FARTHESTENEMYOF && function <= TENTHFARTHESTENEMYOF) {
        // Has to come before the area search, which takes c as its filter.
        if (!side(true)) return false;
        CGameArea* area = actor->m_pArea;
        if (area == nullptr) return false;
        const uint8_t n = static_cast<uint8_t>(function - FARTHESTENEMYOF);
        c.m_instance = area->GetFarthest(actor->m_id, c, actor->GetVisualRange(), actor->GetVisibleTerrainTable(), 1,
                                         actor->GetCanSeeInvisible() ? 1 : 0, 0, n, 0);
        // As in nearest, an empty result goes on to finish only for n = 0.
        if (c.m_instance == -1 && n > 0) return false;
        return finish(1) && refuseDead();
    }
    // Codes above the last function act like GROUPOF.
    if (function > TENTHFARTHESTENEMYOF) {
        c = IdentityOf(actor);
        return true;
    }
    // Codes that fall between the ranges above belong to no function, so the selector becomes
    // NOONE.
    return false;
}

// Returns the handle of the match at position n, counted from 0, or -1 if the actor is in no area.
// Sight range, terrain table and the ability to see the invisible are the actor's own, so two
// actors can get different answers to the same selector.
int32_t CAIObjectType::NearestAround(CGameAIBase* actor, const CAIObjectType& selector, uint8_t n) {
    CGameArea* area = actor->m_pArea;
    if (area == nullptr) return -1;
    const int16_t range = actor->GetVisualRange();
    const uint8_t* table = actor->GetVisibleTerrainTable();
    const int seeInvisible = actor->GetCanSeeInvisible() ? 1 : 0;
    // An actor in the front list searches by its handle, any other by its position.
    if (actor->GetVertListType() == CGameObject::LIST_FRONT)
        return area->GetNearest(actor->m_id, selector, range, table, 1, seeInvisible, 0, n, 0);
    return area->GetNearest(actor->m_pos, selector, range, table, 1, seeInvisible, n);
}

// The common path of the three public lookups. A handle is used directly; without one the selector
// serves as a pattern around the actor. The result is null if nothing is found, access is not
// granted or a check fails.
CGameObject* CAIObjectType::Lookup(CGameAIBase* actor, uint8_t objectType, bool testType, bool deny,
                                   int fallback) const {
    // Must come before the handle test: NOONE has instance -1 and would otherwise start a search.
    if (IsNobody(*this)) return nullptr;
    int32_t handle = m_instance;
    if (handle < 0) {
        // No object named: the nearest match around the actor, else (with the fallback) the first
        // match in the back list within its sight.
        handle = -1;
        if (actor != nullptr && actor->m_pArea != nullptr) {
            handle = NearestAround(actor, *this, 0);
            // The back list is searched only on request and only after the first search failed, so
            // it never displaces a match from that search.
            if (handle == -1 && fallback != 0) {
                CList<int32_t, int32_t> found;
                actor->m_pArea->GetAllInRangeBack(actor->m_pos, *this, actor->GetVisualRange(),
                                                  actor->GetVisibleTerrainTable(), found, 1, 0, 0);
                if (!found.IsEmpty()) handle = found.GetHead();
            }
        }
        if (handle < 0) return nullptr;
    }
    CGameObject* object = nullptr;
    const uint8_t result =
        deny ? CGameObjectArray::GetDeny(handle, &object) : CGameObjectArray::GetShare(handle, &object);
    if (result != CGameObjectArray::SUCCESS || object == nullptr) return nullptr;
    // Checked for stored handles too. If the object's general byte has changed since the selector
    // was decoded, for instance to G_DEAD, it is no longer returned; a selector with 0 here
    // accepts it in any state.
    if (m_general != 0 && object->GetAIType()->m_general != m_general) return nullptr;
    if (!testType || objectType == 0) return object;
    // AIBASE is a bit shared by several object types and is tested as such, while every other type
    // has to match exactly.
    if (objectType == CGameObject::TYPE_AIBASE) return (object->GetObjectType() & 1) != 0 ? object : nullptr;
    return object->GetObjectType() == objectType ? object : nullptr;
}

// Callers that pass TYPE_AIBASE may cast a result that is not null to CGameAIBase.
CGameObject* CAIObjectType::GetShareType(CGameAIBase* actor, uint8_t objectType, int fallback) const {
    return Lookup(actor, objectType, true, false, fallback);
}

// Does no type test, so the caller must check the object's type before casting.
CGameObject* CAIObjectType::GetShare(CGameAIBase* actor, int fallback) const {
    return Lookup(actor, 0, false, false, fallback);
}

// Asks for deny access instead of shared access, and never falls back to the back list.
CGameObject* CAIObjectType::GetDeny(CGameAIBase* actor) const { return Lookup(actor, 0, false, true, 0); }

// True only if the two stand at opposite ends of the scale. A neutral on either side gives false,
// so two objects may be neither enemies nor allies.
bool CAIObjectType::IsEnemyOf(const CAIObjectType& other) const {
    if (other.m_enemyAlly <= EA_GOODCUTOFF) return m_enemyAlly >= EA_EVILCUTOFF;
    return other.m_enemyAlly >= EA_EVILCUTOFF && m_enemyAlly <= EA_GOODCUTOFF;
}

// Two neutrals are not allies: both must be at the good end or both at the evil end.
bool CAIObjectType::IsAllyOf(const CAIObjectType& other) const {
    if (other.m_enemyAlly <= EA_GOODCUTOFF) return m_enemyAlly <= EA_GOODCUTOFF;
    if (other.m_enemyAlly >= EA_EVILCUTOFF) return m_enemyAlly >= EA_EVILCUTOFF;
    return false;
}

CAIObjectType CAIObjectType::GetEnemyOf() const {
    CAIObjectType enemy;
    enemy.Set(ANYONE);
    // Neutrals are below the evil cutoff and so get the evil side as their enemy, whereas SideOf
    // gives them none. The result is a pattern without a handle, meant for searching or matching.
    enemy.m_enemyAlly = m_enemyAlly < EA_EVILCUTOFF ? EA_EVILCUTOFF : EA_GOODCUTOFF;
    return enemy;
}
