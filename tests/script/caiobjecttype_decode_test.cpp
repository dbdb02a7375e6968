/*
 * Resolves selectors for an acting object and checks which handle comes out. The fixture builds
 * one small world whose distances, party slots, portraits and remembered attackers are chosen so
 * that a wrong rule tends to give another handle. Resolve packs a name and a list of function
 * codes into a selector, lets Decode rewrite it in place and returns the handle left in it. The
 * later tests change that world as they go, so their statements depend on the order in which they
 * stand.
 */
#include "script/caiobjecttype.h"

#include <gtest/gtest.h>

#include <vector>

#include "WorldTest.h"
#include "area/cgamedoor.h"
#include "creature/cderivedstats.h"
#include "creature/objcreature.h"

namespace {

using O = CAIObjectType;

// A party that stands around the acting party member: two enemies (the nearer one only of the
// enemy side, the farther one an enemy proper), a neutral, a door and a door scripts leave out,
// a familiar and two more members with a gap in the join order.
class Resolution : public CWorldTest {
  protected:
    void SetUp() override {
        CWorldTest::SetUp();
        // Distances from the actor decide the searches: m_side is 40 away, m_familiar 50, m_member
        // 100 and m_enemy 120. Moving one of them can change who counts as nearest.
        m_actor = Creature(CPoint(500, 300), O::EA_PC);
        m_side = Creature(CPoint(540, 300), O::EA_EVILBUTGREEN);
        m_enemy = Creature(CPoint(620, 300), O::EA_ENEMY);
        m_neutral = Creature(CPoint(500, 380), O::EA_NEUTRAL);
        m_member = Creature(CPoint(400, 300), O::EA_PC);
        m_familiar = Creature(CPoint(450, 300), O::EA_FAMILIAR);
        m_wanderer = Make<CGameSprite>(); // in no area
        m_wanderer->SetAIType(O(O::EA_NEUTRAL, O::G_HUMANOID, 1, 2, 0, 1, 0, m_wanderer->m_id), 1, 1);
        m_secret = Make<CGameDoor>(CPoint(510, 300));
        // This flag keeps the door out of the door searches: it stands 10 from the actor, yet
        // NEARESTDOOR is expected to give m_door, 200 away.
        m_secret->m_dwFlags = 0x80;
        m_door = Make<CGameDoor>(CPoint(700, 300));

        // Slot 1 stays unset, so join order and occupied order differ: PLAYER3 and the second
        // occupied slot both mean m_member, while PLAYER2 means nobody.
        m_game->m_characterFixedOrder[0] = m_actor->m_id;
        m_game->m_characterFixedOrder[2] = m_member->m_id;
        // Portraits run opposite to the join order, which tells a lookup by portrait from one by
        // join slot.
        m_game->m_characterPortraits[0] = m_member->m_id;
        m_game->m_characterPortraits[1] = m_actor->m_id;
        m_game->m_nCharacters = 2;
        m_game->m_lstFamiliars.AddTail(m_familiar->m_id);
        // Slot 2 of the join order holds m_member, who is therefore the summoner; portrait
        // position 2 would lie past the party.
        m_game->m_nFamiliarSummonerSlot = 2;
        // The lower value is the better armour class: -2 makes m_member the best and 5 makes the
        // actor the worst.
        m_actor->GetActiveStats().SetAtOffset(CDerivedStats::OFFSET_ARMORCLASS, 5);
        m_member->GetActiveStats().SetAtOffset(CDerivedStats::OFFSET_ARMORCLASS, -2);

        m_actor->m_lAttacker.Set(*m_enemy->GetAIType());
        // Differs from the actor's attacker on purpose: after FAMILIAR, LASTATTACKEROF would give
        // m_side if it read the familiar's memory, and gives m_enemy because it reads the actor's.
        m_familiar->m_lAttacker.Set(*m_side->GetAIType());
        m_actor->m_lTrigger151.Set(*m_neutral->GetAIType());

        CVariable named;
        named.SetName("WANDERER");
        named.m_intValue = m_wanderer->m_id;
        m_game->m_namedCreatures.AddKey(named);
    }

    CGameSprite* Creature(const CPoint& point, uint8_t enemyAlly) {
        CGameSprite* creature = Make<CGameSprite>(point);
        // The identity must carry the creature's own handle, because memories such as m_lAttacker
        // are set from identities and the tests compare the m_instance that comes back.
        creature->SetAIType(O(enemyAlly, O::G_HUMANOID, 1, 2, 0, 1, 0, creature->m_id), 1, 1);
        return creature;
    }
    // The handle a selector of those functions resolves to for the actor; -1 for NOONE.
    static int32_t Resolve(CGameAIBase* actor, std::vector<uint8_t> functions, const char* name = "") {
        O selector;
        // SetSpecialCase gets a bare pointer without a length, so shorter lists are filled up to
        // five bytes; the zeros also end the chain.
        functions.resize(5, 0);
        selector.SetSpecialCase(functions.data());
        selector.m_name = name;
        selector.Decode(actor);
        if (selector.Equal(O::NOONE)) return -1;
        EXPECT_EQ(selector.m_specialCase[0], 0) << "resolved selectors carry no functions";
        return selector.m_instance;
    }

    CGameSprite *m_actor, *m_side, *m_enemy, *m_neutral, *m_member, *m_familiar, *m_wanderer;
    CGameDoor *m_secret, *m_door;
};

} // namespace

TEST_F(Resolution, ObjectFunctionsFindTheirObjects) {
    struct Case {
        const char* what;
        CGameAIBase* actor;
        std::vector<uint8_t> functions;
        const char* name;
        int32_t expected;
    };
    const int32_t none = -1;
    // With the actor at x 500, the enemies stand at 540 and 620, so a third one cannot be found.
    // NEARESTOTHERSIDE passes over the one at 540 because its EA is not 255, and SECONDNEARESTDOOR
    // falls back to the door at 700 because it is the only one scripts may use.
    const Case cases[] = {
        {"an unknown name", m_actor, {}, "NOSUCH", none},
        {"a global-only name, standing in no area", m_actor, {}, "WANDERER", m_wanderer->m_id},
        {"the last attacker", m_actor, {O::LASTATTACKEROF}, "", m_enemy->m_id},
        {"the last attacker of one never attacked", m_member, {O::LASTATTACKEROF}, "", none},
        {"the nearest enemy of a party member", m_actor, {O::MYSELF, O::NEARESTENEMYOF}, "", m_side->m_id},
        {"the second nearest enemy", m_actor, {O::MYSELF, O::SECONDNEARESTENEMYOF}, "", m_enemy->m_id},
        {"no third enemy", m_actor, {O::MYSELF, O::THIRDNEARESTENEMYOF}, "", none},
        {"a neutral has no enemies", m_neutral, {O::MYSELF, O::NEARESTENEMYOF}, "", none},
        {"the farthest enemy", m_actor, {O::MYSELF, O::FARTHESTENEMYOF}, "", m_enemy->m_id},
        {"the nearest of the other side for a party member is EA 255 only",
         m_actor,
         {O::NEARESTOTHERSIDE},
         "",
         m_enemy->m_id},
        {"the nearest ally of a party member", m_actor, {O::MYSELF, O::NEARESTALLYOF}, "", m_familiar->m_id},
        {"PLAYER1 is join-order slot 0", m_member, {O::PLAYER1}, "", m_actor->m_id},
        {"PLAYER2 over an empty slot", m_actor, {O::PLAYER2}, "", none},
        {"PLAYER3", m_actor, {O::PLAYER3}, "", m_member->m_id},
        {"the second occupied slot skips the gap", m_actor, {O::FIRSTOCCUPIEDSLOT + 1}, "", m_member->m_id},
        {"no third occupied slot", m_actor, {O::FIRSTOCCUPIEDSLOT + 2}, "", none},
        {"the protagonist", m_member, {O::PROTAGONIST}, "", m_actor->m_id},
        {"the worst armour class", m_actor, {O::WORSTACOF}, "", m_actor->m_id},
        {"the best armour class", m_actor, {O::BESTACOF}, "", m_member->m_id},
        {"trigger 151's memory", m_actor, {O::LASTTRIGGER151}, "", m_neutral->m_id},
        {"the nearest door scripts may use", m_actor, {O::NEARESTDOOR}, "", m_door->m_id},
        {"past the last door: the nearest in range", m_actor, {O::SECONDNEARESTDOOR}, "", m_door->m_id},
        {"portrait position 0", m_actor, {O::PORTRAITSLOT}, "", m_member->m_id},
        {"portrait position 1", m_member, {O::PORTRAITSLOT + 1}, "", m_actor->m_id},
        {"past the party's portraits", m_actor, {O::PORTRAITSLOT + 2}, "", none},
        {"the familiar", m_actor, {O::FAMILIAR}, "", m_familiar->m_id},
        {"the familiar's summoner", m_actor, {O::FAMILIARSUMMONER}, "", m_member->m_id},
        {"after FAMILIAR the actor's own memory", m_actor, {O::FAMILIAR, O::LASTATTACKEROF}, "", m_enemy->m_id},
        {"a code above the last acts like GROUPOF", m_member, {200}, "", m_member->m_id},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Resolve(c.actor, c.functions, c.name), c.expected) << c.what;
}

TEST_F(Resolution, ADeadNearestEnemyGivesNobodyAndResolvedSelectorsStay) {
    O dead = *m_side->GetAIType();
    // Only the general byte changes. Place, side and handle stay, so the search still stops at
    // m_side, 40 away, and does not go on to m_enemy.
    dead.m_general = O::G_DEAD;
    m_side->SetAIType(dead, 1, 1);
    EXPECT_EQ(Resolve(m_actor, {O::MYSELF, O::NEARESTENEMYOF}), -1) << "not the next enemy";

    O resolved;
    const uint8_t nearest[5] = {O::NEARESTENEMYOF, 0, 0, 0, 0};
    resolved.SetSpecialCase(nearest);
    // A handle that is already set marks the selector as resolved, so NEARESTENEMYOF does not run;
    // it could not have given a neutral.
    resolved.m_instance = m_neutral->m_id;
    resolved.Decode(m_actor);
    EXPECT_EQ(resolved.m_instance, m_neutral->m_id);
    EXPECT_EQ(resolved.m_specialCase[0], O::NEARESTENEMYOF) << "left exactly as it was";

    // Without a familiar the familiar functions find nothing; without an area the searches
    // neither.
    m_game->m_lstFamiliars.RemoveAll();
    EXPECT_EQ(Resolve(m_actor, {O::FAMILIAR}), -1);
    // The summoner slot is still 2 here, so the empty familiar list alone makes this function give
    // nobody.
    EXPECT_EQ(Resolve(m_actor, {O::FAMILIARSUMMONER}), -1);
    EXPECT_EQ(Resolve(m_wanderer, {O::SECONDNEAREST}), -1);
    EXPECT_EQ(Resolve(m_wanderer, {O::NEARESTDOOR}), -1);
}

TEST_F(Resolution, ASelectorWithoutAnInstanceNamesTheNearestMatch) {
    // No handle is given and the zeros leave the other fields open, so GetShareType has to search
    // by pattern. Both hostile creatures fit the cutoff and the nearer one wins.
    const O enemies(O::EA_EVILCUTOFF, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(enemies.GetShareType(m_actor, CGameObject::TYPE_AIBASE, 0), m_side);
    // Out of sight in the front list: with the fallback the back list is searched.
    m_side->SetAIType(O(O::EA_NEUTRAL, O::G_HUMANOID, 1, 2, 0, 1, 0, m_side->m_id), 1, 1);
    // Both have to turn neutral, or the front list would still hold a match and the fallback would
    // not be tested.
    m_enemy->SetAIType(O(O::EA_NEUTRAL, O::G_HUMANOID, 1, 2, 0, 1, 0, m_enemy->m_id), 1, 1);
    CGameSprite* back = Make<CGameSprite>(CPoint(560, 300), CGameObject::LIST_BACK);
    back->SetAIType(O(O::EA_ENEMY, O::G_HUMANOID, 1, 2, 0, 1, 0, back->m_id), 1, 1);
    EXPECT_EQ(enemies.GetShareType(m_actor, CGameObject::TYPE_AIBASE, 0), nullptr);
    EXPECT_EQ(enemies.GetShareType(m_actor, CGameObject::TYPE_AIBASE, 1), back);
    // NOONE is not used as a pattern to search by, even with the fallback on and creatures all
    // round the actor.
    EXPECT_EQ(O::NOONE.GetShare(m_actor, 1), nullptr);
}
