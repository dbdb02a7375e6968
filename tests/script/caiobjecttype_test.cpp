/*
 * Compares identities with patterns and turns selectors into objects. The matching tests need no
 * world: they call OfType, IsEnemyOf, IsAllyOf and GetEnemyOf on values built by Identity and
 * Pattern. The tests on the Selectors fixture place objects in an area, enter names in the area's
 * or the game's table, and then follow a selector through Decode, which writes the result into the
 * selector itself, and on to GetShare, GetShareType or GetDeny, which turn its handle into an
 * object pointer.
 */
#include "script/caiobjecttype.h"

#include <gtest/gtest.h>

#include "WorldTest.h"
#include "area/cgamedoor.h"
#include "creature/objcreature.h"

namespace {

using O = CAIObjectType;

// A creature identity: EA, GENERAL, RACE, CLASS, SPECIFIC, GENDER, ALIGN.
O Identity(uint8_t ea, uint8_t classId = O::C_FIGHTER, uint8_t alignment = O::NEUTRAL, const char* name = "") {
    // General, race, gender and the handle 2500 are the same for every identity made here, so a
    // table row differs only in what it passes in.
    O identity(ea, O::G_HUMANOID, O::R_HUMAN, classId, 0, O::SEX_MALE, alignment, 2500);
    identity.m_name = name;
    return identity;
}

O Pattern(uint8_t ea, uint8_t classId = 0, uint8_t alignment = 0, const char* name = "") {
    // A zero field accepts any value, so a pattern restricts only the fields a row names.
    O pattern(ea, 0, 0, classId, 0, 0, alignment);
    pattern.m_name = name;
    return pattern;
}

class Selectors : public CWorldTest {
  protected:
    // Gives the object a creature identity that carries its handle.
    static void Identify(CGameObject* object, uint8_t ea) {
        O identity = Identity(ea);
        // Replaces the 2500 that Identity fills in. Without this, a remembered copy of the
        // identity would lead to the wrong handle.
        identity.m_instance = object->m_id;
        object->SetAIType(identity, 0);
    }
    // The caller picks the table, which is how one name can stand for different objects in the
    // area and in the game.
    void Name(CVariableHash& table, const char* name, int handle) {
        CVariable variable;
        variable.SetName(name);
        variable.m_intValue = handle;
        table.AddKey(variable);
    }
};

} // namespace

TEST(SelectorMatching, PatternsMatchIdentities) {
    struct CCase {
        O identity;
        O pattern;
        bool matches;
        const char* why;
    };
    // EA pattern 198 is tried on both sides of its limits: 30 and 200 match, 31 and 199 do not.
    // Class patterns can be wider than the class they name, and in one direction only: C_MAGE
    // takes a sorcerer, C_SORCERER takes no mage. Alignment 3 takes evil whether lawful, neutral
    // or chaotic, and 48 takes chaotic whether good, neutral or evil. Names are compared without
    // blanks and case, so "Old Bren" and " OLD bren " are the same.
    const CCase cases[] = {
        {Identity(2), O::ANYONE, true, "all zeros match every creature"},
        {O::NOT_SPRITE, O::ANYONE, false, "but not an inanimate object"},
        {Identity(127), Pattern(126), true, "EA_ANYTHING matches 127"},
        {Identity(255), Pattern(126), true, "and 255"},
        {Identity(30), Pattern(198), true, "NOTNEUTRAL: the good side"},
        {Identity(200), Pattern(198), true, "NOTNEUTRAL: the evil side"},
        {Identity(31), Pattern(198), false, "NOTNEUTRAL: not 31"},
        {Identity(199), Pattern(198), false, "NOTNEUTRAL: not 199"},
        {Identity(30), Pattern(30), true, "GOODCUTOFF"},
        {Identity(31), Pattern(31), true, "NOTGOOD"},
        {Identity(199), Pattern(199), true, "NOTEVIL"},
        {Identity(4), Pattern(2), false, "another EA"},
        {Identity(2, O::C_SORCERER), Pattern(0, O::C_MAGE), true, "a sorcerer is a mage"},
        {Identity(2, O::C_MAGE), Pattern(0, O::C_SORCERER), false, "a mage is no sorcerer"},
        {Identity(2, O::C_FIGHTER_MAGE_THIEF), Pattern(0, 202), true, "a class with a mage part"},
        {Identity(2, O::C_CLERIC_RANGER), Pattern(0, 209), true, "a class with a ranger part"},
        {Identity(2, O::C_BARD), Pattern(0, 205), false, "a bard has no thief part"},
        {Identity(2, O::C_FIGHTER, O::LAWFUL_EVIL), Pattern(0, 0, 3), true, "evil"},
        {Identity(2, O::C_FIGHTER, O::NEUTRAL_EVIL), Pattern(0, 0, 3), true, "evil"},
        {Identity(2, O::C_FIGHTER, O::CHAOTIC_EVIL), Pattern(0, 0, 3), true, "evil"},
        {Identity(2, O::C_FIGHTER, O::NEUTRAL_GOOD), Pattern(0, 0, 3), false, "not evil"},
        {Identity(2, O::C_FIGHTER, O::CHAOTIC_GOOD), Pattern(0, 0, 48), true, "chaotic"},
        {Identity(2, O::C_FIGHTER, O::CHAOTIC_EVIL), Pattern(0, 0, 48), true, "chaotic"},
        {Identity(2, O::C_FIGHTER, O::LAWFUL_GOOD), Pattern(0, 0, 48), false, "not chaotic"},
        {Identity(2, O::C_FIGHTER, O::CHAOTIC_NEUTRAL), Pattern(0, 0, 48), true, "chaotic"},
        {Identity(2, O::C_FIGHTER_MAGE), Pattern(0, O::C_LONG_BOW), true, "the long-bow value is the mage group"},
        {Identity(2, O::C_SORCERER), Pattern(0, 202), true, "a sorcerer has a mage part"},
        {Identity(2, O::C_FIGHTER), Pattern(0, 202), false, "a fighter has none"},
        {Identity(2, O::C_MONK), Pattern(0, O::C_FIGHTER), true, "a monk is a fighter"},
        {Identity(2, O::C_FIGHTER, O::NEUTRAL, "Old Bren"), Pattern(0, 0, 0, " OLD bren "), true, "blanks and case"},
        {Identity(2, O::C_FIGHTER, O::NEUTRAL, "Old Bren"), Pattern(0, 0, 0, "oldbren"), true, "names without blanks"},
        {Identity(2, O::C_FIGHTER, O::NEUTRAL, "Old Bren"), Pattern(0, 0, 0, "oldbrem"), false, "another name"},
        {O::NOONE, O::ANYONE, false, "nobody is not anyone"},
        {O::NOONE, O::NOONE, true, "nobody is nobody"},
        {Identity(2), O::NOONE, false, "and only nobody"},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.why);
        // The identity is the object the call is made on and the pattern is the argument. Swapping
        // them changes results, as the sorcerer and mage rows show.
        EXPECT_EQ(c.identity.OfType(&c.pattern, 0, 0, 0), c.matches);
    }
}

TEST(SelectorMatching, InanimateObjectsNeedTheOptionsToMatch) {
    O door = O::NOT_SPRITE;
    door.m_instance = 3000;
    EXPECT_TRUE(door.OfType(&O::ANYONE, 1, 0, 0)) << "with the first option a pattern for anyone matches it";
    EXPECT_FALSE(door.OfType(&door, 0, 1, 0)) << "with the second no pattern does, not even its own identity";
    // With no option set, an inanimate object still matches its own identity, although the table
    // above shows that it does not match ANYONE.
    EXPECT_TRUE(door.OfType(&door, 0, 0, 0));

    // The arena rule: an arena player answers the player-side patterns only.
    const O arena = Identity(O::EA_ARENAPC);
    EXPECT_TRUE(arena.OfType(&O::ANYONE, 0, 0, 1));
    const O good = Pattern(O::EA_GOODCUTOFF);
    const O enemy = Pattern(O::EA_ENEMY);
    EXPECT_TRUE(arena.OfType(&good, 0, 0, 1));
    // The same pair as the line before with the third option off: it is the option, not the EA
    // value alone, that lets an arena player pass as good.
    EXPECT_FALSE(arena.OfType(&good, 0, 0, 0));
    EXPECT_FALSE(arena.OfType(&enemy, 0, 0, 1));
}

TEST(SelectorMatching, SidesAreTakenFromTheEnemyAllyByte) {
    struct CCase {
        uint8_t self;
        uint8_t other;
        bool enemy;
        bool ally;
    };
    // Enemies need one side at 30 or below and the other at 200 or above; allies need both at the
    // same end. Values from 31 to 199 belong to neither end, so 31 against 200 gives neither, and
    // even 128 against 128 are not allies.
    const CCase cases[] = {
        {2, 255, true, false},   {255, 2, true, false},  {30, 200, true, false},  {31, 200, false, false},
        {200, 31, false, false}, {2, 30, false, true},   {200, 255, false, true}, {128, 128, false, false},
        {199, 2, false, false},  {2, 199, false, false},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.self) << " against " << int(c.other));
        EXPECT_EQ(Identity(c.self).IsEnemyOf(Identity(c.other)), c.enemy);
        EXPECT_EQ(Identity(c.self).IsAllyOf(Identity(c.other)), c.ally);
    }
    // The result is one of two cutoffs: 200 and above gives 30, and lower values give 200.
    // Neutrals such as 128 and 199 are therefore handled like the good side here, unlike in
    // IsEnemyOf.
    const std::pair<uint8_t, uint8_t> enemies[] = {{2, 200}, {30, 200}, {128, 200}, {199, 200}, {200, 30}, {255, 30}};
    for (const auto& [ea, enemyEa] : enemies) {
        // Class, alignment and name are filled in so that anything carried over into the result
        // would show in the checks below.
        const O enemy = Identity(ea, O::C_MAGE, O::LAWFUL_GOOD, "named").GetEnemyOf();
        EXPECT_EQ(enemy.m_enemyAlly, enemyEa) << int(ea);
        EXPECT_TRUE(O(enemyEa, 0, 0, 0, 0, 0, 0).Equal(enemy)) << "otherwise a pattern for anyone";
        EXPECT_TRUE(enemy.m_name.IsEmpty());
    }
}

TEST_F(Selectors, NamesResolveThroughTheAreaAndThenTheGame) {
    CGameAIBase* actor = Make<CGameAIBase>(CPoint(1, 1));
    CGameSprite* local = Make<CGameSprite>(CPoint(2, 2));
    CGameSprite* global = Make<CGameSprite>(); // stands in no area
    // The two creatures get different EA values, so the check for 128 further down proves that the
    // identity came along with the handle.
    Identify(local, 128);
    Identify(global, 200);
    Name(m_area->m_namedCreatures, "GUARD", local->m_id);
    Name(m_game->m_namedCreatures, "GUARD", global->m_id);
    // Stored in mixed case and looked up as "TRAVELLER" below, so the lookup must ignore case.
    Name(m_game->m_namedCreatures, "Traveller", global->m_id);

    O selector;
    selector.m_name = "guard";
    selector.Decode(actor);
    EXPECT_EQ(selector.m_instance, local->m_id) << "the area's table first";
    EXPECT_EQ(selector.m_enemyAlly, 128);
    // The selector was given "guard" in small letters; resolving leaves the name in capitals.
    EXPECT_STREQ(selector.m_name, "GUARD");

    O traveller;
    traveller.m_name = "TRAVELLER";
    traveller.Decode(actor);
    EXPECT_EQ(traveller.m_instance, global->m_id) << "found game-wide wherever it stands";
    EXPECT_EQ(traveller.GetShareType(actor, CGameObject::TYPE_SPRITE, 0), global);

    O unknown;
    unknown.m_name = "NOBODY";
    unknown.Decode(actor);
    EXPECT_TRUE(unknown.Equal(O::NOONE));
    EXPECT_EQ(unknown.GetShare(actor, 0), nullptr);

    // A resolved selector is never resolved again, whatever its name and functions.
    O resolved = Identity(2);
    // The name would lead to global and the function to actor, so an unchanged handle shows that
    // neither was used.
    resolved.m_instance = local->m_id;
    resolved.m_name = "TRAVELLER";
    resolved.SetSpecialCase(O::SPECIALCASE_MYSELF);
    resolved.Decode(actor);
    EXPECT_EQ(resolved.m_instance, local->m_id);
}

TEST_F(Selectors, ObjectFunctionsReadRememberedObjects) {
    CGameAIBase* actor = Make<CGameAIBase>(CPoint(1, 1));
    CGameSprite* attacker = Make<CGameSprite>(CPoint(2, 2));
    CGameSprite* other = Make<CGameSprite>(CPoint(3, 3));
    Identify(attacker, 255);
    Identify(other, 128);
    Name(m_area->m_namedCreatures, "OTHER", other->m_id);

    const uint8_t lastAttacker[5] = {O::LASTATTACKEROF, 0, 0, 0, 0};
    O selector;
    selector.SetSpecialCase(lastAttacker);
    selector.Decode(actor);
    EXPECT_TRUE(selector.Equal(O::NOONE)) << "never attacked";

    actor->m_lAttacker.Set(*attacker->GetAIType());
    // A fresh selector is needed because the first Decode has already turned the other one into
    // NOONE.
    O again;
    again.SetSpecialCase(lastAttacker);
    again.Decode(actor);
    EXPECT_EQ(again.m_instance, attacker->m_id);
    EXPECT_EQ(again.m_enemyAlly, 255);
    EXPECT_EQ(again.m_specialCase[0], 0) << "resolved: no functions left";

    // MYSELF leaves the current object as it is: the next function still reads the actor's.
    const uint8_t chain[5] = {O::MYSELF, O::LASTATTACKEROF, 0, O::LASTHITTER, 0};
    O chained;
    chained.SetSpecialCase(chain);
    chained.Decode(actor);
    EXPECT_EQ(chained.m_instance, attacker->m_id) << "the chain stops at the first 0";

    // A name gives the object the functions start from.
    other->m_lHitter.Set(*attacker->GetAIType());
    const uint8_t lastHitter[5] = {O::LASTHITTER, 0, 0, 0, 0};
    O named;
    named.m_name = "OTHER";
    named.SetSpecialCase(lastHitter);
    named.Decode(actor);
    EXPECT_EQ(named.m_instance, attacker->m_id);

    // Works on a copy, because Decode writes its result into the selector and OBJECT_MYSELF is
    // shared.
    O myself = O::OBJECT_MYSELF;
    myself.Decode(actor);
    EXPECT_EQ(myself.m_instance, actor->m_id);
    EXPECT_TRUE(myself.Equal(*actor->GetAIType()));

    // A nearest-enemy function searches the area around the actor: a pattern for anyone looks
    // for the enemy side.
    const uint8_t nearest[5] = {O::NEARESTENEMYOF, 0, 0, 0, 0};
    // Of the two creatures placed here only attacker, with EA 255, is on the enemy side; other has
    // 128 and is passed over.
    O enemy;
    enemy.SetSpecialCase(nearest);
    enemy.Decode(actor);
    EXPECT_EQ(enemy.m_instance, attacker->m_id);
}

TEST_F(Selectors, GetShareTypeChecksGeneralAndObjectType) {
    CGameAIBase* actor = Make<CGameAIBase>(CPoint(1, 1));
    CGameDoor* door = Make<CGameDoor>(CPoint(2, 2));
    CGameObject* statue = Make<CGameObject>(CPoint(3, 3));
    // The type value decides what an object counts as in GetShareType, so it is set by hand for
    // this plain object.
    statue->m_objectType = CGameObject::TYPE_STATIC;
    CGameSprite* creature = Make<CGameSprite>(CPoint(4, 4));
    Identify(creature, 128);

    O byStatue = O::ANYONE;
    // With a handle set, the selector leads straight to that object. ANYONE leaves the general
    // byte at 0, which puts no condition on the statue.
    byStatue.m_instance = statue->m_id;
    EXPECT_EQ(byStatue.GetShare(actor, 0), statue);
    EXPECT_EQ(byStatue.GetShareType(actor, CGameObject::TYPE_AIBASE, 0), nullptr) << "an even type is no AI base";
    O byDoor = *door->GetAIType();
    // A door passes as an AI base and as a door but not as a sprite, so the type asked for can be
    // a group or one exact kind.
    EXPECT_EQ(byDoor.GetShareType(actor, CGameObject::TYPE_AIBASE, 0), door);
    EXPECT_EQ(byDoor.GetShareType(actor, CGameObject::TYPE_SPRITE, 0), nullptr);
    EXPECT_EQ(byDoor.GetShareType(actor, CGameObject::TYPE_DOOR, 0), door);

    // The handle is right and the creature exists, but its general byte is G_HUMANOID, so the
    // mismatch alone makes the lookup fail.
    O wrongGeneral = *creature->GetAIType();
    wrongGeneral.m_general = O::G_UNDEAD;
    EXPECT_EQ(wrongGeneral.GetShare(actor, 0), nullptr);
    // The identity has to be copied out before the removal. Afterwards the test uses only the
    // copy, whose handle no longer leads to an object.
    O stale = *creature->GetAIType();
    creature->RemoveFromArea(); // ends the creature
    EXPECT_EQ(stale.GetDeny(actor), nullptr);
}
