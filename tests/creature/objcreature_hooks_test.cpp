/*
 * Calls a creature's hooks directly on hand-made creatures and checks picking by the cursor,
 * lightning, interrupted actions, small queries and what death does to its side. Seen builds a
 * creature that passes every test for being picked, and the cases then spoil one condition at a
 * time. The tests of interrupted actions set an action, mark it as unfinished, and set another
 * one, since it is the replacement that sets off the cleanup. Some results are fields changed at
 * once, while the lightning spell and the waking sequence are read from the message queue.
 */
#include "creature/objcreature.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "WorldTest.h"
#include "creature/citem.h"
#include "net/cmessageai.h"
#include "net/cmessagecreature.h"

namespace {

class CreatureHooks : public CWorldTest {
  protected:
    // A creature in the world's area at the point, seen, with an animation whose ellipse is
    // the rectangle.
    CGameSprite* Seen(const CPoint& point, const CRect& ellipse = CRect(-20, -15, 20, 15)) {
        CGameSprite* creature = Make<CGameSprite>(point);
        creature->m_animation = new CGameAnimationType();
        creature->m_animation->m_rEllipse = ellipse;
        // Any count above 0 means the creature is in sight; at 0 it can't be picked.
        creature->m_nVisibleCountdown = 8;
        return creature;
    }
    // Serves an armour item whose animation code is the two characters.
    static void ServeArmor(const char* name, const char* code) {
        // The file is a bare header; only the two bytes of the animation code are filled in. The
        // first character becomes the high byte when the code is read back as a number.
        std::vector<unsigned char> bytes = WriteSignedFile("ITM ", "V1  ", ABILITY_FILE_HEADER_SIZE);
        bytes[0x22] = static_cast<unsigned char>(code[0]);
        bytes[0x23] = static_cast<unsigned char>(code[1]);
        Serve(name, ITEM_RESOURCE_TYPE, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }
    // The lightning strikes out of tries that cast the spell on the creature.
    int Strikes(CGameSprite* creature, int tries) {
        // The queue is emptied before and after the tries, so the count holds only this creature's
        // strikes.
        DropMessages();
        for (int i = 0; i < tries; ++i)
            creature->OnLightningStrike();
        int strikes = 0;
        // A strike doesn't hurt the creature directly: it queues a spell action for the area's
        // script object, with the creature as its object.
        for (CMessageAddAction* message : Queued<CMessageAddAction>()) {
            EXPECT_EQ(message->m_action.m_actionId, CAIAction::REALLYFORCESPELL);
            EXPECT_EQ(message->m_action.m_string1, CString("SpWi938"));
            EXPECT_EQ(message->m_action.m_object.m_instance, creature->m_id);
            EXPECT_EQ(message->m_targetId, m_area->m_areaAIId);
            ++strikes;
        }
        DropMessages();
        return strikes;
    }
};

} // namespace

TEST_F(CreatureHooks, TheCursorHitsInsideTheEllipseWhoseRadiusIsTheRightEdge) {
    CGameSprite* creature = Seen(CPoint(300, 300), CRect(-20, -15, 20, 15));
    struct Case {
        CPoint offset;
        bool hit;
    };
    // With radii 20 and 15, the offset (15, 11) gives 0.56 + 0.54, more than 1, and is outside,
    // while (12, 9) gives 0.36 + 0.36. The rectangle leaves out its right and bottom edges, which
    // is why (0, 15) misses and (0, -15) hits.
    const Case cases[] = {
        {{0, 0}, true},   {{19, 0}, true},   {{20, 0}, false}, // the right edge lies outside
        {{-20, 0}, true}, {{0, 14}, true},   {{0, 15}, false},
        {{0, -15}, true}, {{15, 11}, false}, // inside the rectangle, outside the flattened circle
        {{12, 9}, true},
    };
    for (const Case& c : cases) {
        const CPoint point(300 + c.offset.x, 300 + c.offset.y);
        EXPECT_EQ(creature->IsOver(point), c.hit) << c.offset.x << "," << c.offset.y;
    }
}

TEST_F(CreatureHooks, AnUnseenInactiveDeadOrCirclelessCreatureIsNeverUnderTheCursor) {
    const CPoint at(300, 300);
    CGameSprite* unseen = Seen(at);
    unseen->m_nVisibleCountdown = 0;
    CGameSprite* inactive = Seen(at);
    inactive->m_active = 0;
    CGameSprite* dead = Seen(at);
    dead->m_generalState = CGameSprite::STATE_DEAD;
    CGameSprite* circleless = Seen(at);
    circleless->m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_DISABLECIRCLE, 1);
    CGameSprite* puppet = Seen(at);
    puppet->m_bPuppet = 1;
    puppet->m_generalState = CGameSprite::STATE_INVISIBLE;
    puppet->m_typeAI.m_enemyAlly = CAIObjectType::EA_ENEMY;
    // All five stand on the same point, so place can't explain a miss; each one fails by its own
    // state.
    for (CGameSprite* creature : {unseen, inactive, dead, circleless, puppet})
        EXPECT_FALSE(creature->IsOver(at));
    // The invisible puppet of the player's side can still be picked.
    puppet->m_typeAI.m_enemyAlly = CAIObjectType::EA_PC;
    EXPECT_TRUE(puppet->IsOver(at));
}

TEST_F(CreatureHooks, LightningStrikesByTheArmourAndOnlyInsideTheView) {
    // The application seeds the shared generator from the clock; a fixed seed keeps the counts
    // below the same from one run to the next.
    srand(7);
    m_area->m_cVantorix.InitViewPort(CRect(0, 0, 640, 480));
    // The spell is cast on behalf of the area's script object.
    m_area->m_areaAIId = Make<CScriptedObject>()->m_id;
    struct Case {
        const char* code; // null: no armour
        int low;
        int high; // strikes out of 1000
    };
    // The bands are wide for 1000 tries: a chance near 0.3 strays by about 14 strikes, so 50
    // either way leaves room. Only the code 24 is struck every time.
    const Case cases[] = {
        {nullptr, 250, 350}, {"4A", 250, 350}, {"24", 1000, 1000}, {"23", 600, 700}, {"W4", 250, 350}, {"25", 250, 350},
    };
    for (const Case& c : cases) {
        CGameSprite* creature = Seen(CPoint(200, 200));
        if (c.code != nullptr) {
            ServeArmor("PLAT01", c.code);
            creature->m_equipment.m_items[CGameSpriteEquipment::SLOT_ARMOR] =
                new CItem(CResRef("PLAT01"), 0, 0, 0, 0, 0);
            // The same file name is served again with a new code in each case; this makes sure the
            // new file is read and not one kept from the case before.
            ASSERT_EQ(creature->m_equipment.m_items[CGameSpriteEquipment::SLOT_ARMOR]->GetAnimationType(),
                      (c.code[0] << 8) | c.code[1]);
        }
        const int strikes = Strikes(creature, 1000);
        EXPECT_GE(strikes, c.low) << (c.code != nullptr ? c.code : "none");
        EXPECT_LE(strikes, c.high) << (c.code != nullptr ? c.code : "none");
    }

    // Outside the view nothing strikes, however heavy the armour; the view's position counts.
    ServeArmor("PLAT02", "24");
    // At x = 700 the creature is beyond the view's 640. Once the view starts at 100 it reaches to
    // 740 and takes the creature in, and with this armour none or all of the 50 tries strike.
    CGameSprite* away = Seen(CPoint(700, 200));
    away->m_equipment.m_items[CGameSpriteEquipment::SLOT_ARMOR] = new CItem(CResRef("PLAT02"), 0, 0, 0, 0, 0);
    EXPECT_EQ(Strikes(away, 50), 0);
    m_area->m_cVantorix.m_ptCurrentPosition = CPoint(100, 0);
    EXPECT_EQ(Strikes(away, 50), 50);
}

TEST_F(CreatureHooks, AnInterruptedEscapeJumpsToItsDestinationAtOnce) {
    CGameSprite* creature = Seen(CPoint(100, 100));
    CAIAction escape;
    escape.m_actionId = CAIAction::ESCAPEAREA;
    escape.m_string1 = "AR0100";
    escape.m_int1 = 640;
    escape.m_int2 = 480;
    escape.m_int3 = CGameSprite::DIR_NE;
    creature->SetCurrAction(escape);
    // Together with the flag below and no running handler, this describes an escape still under
    // way, the only state in which the jump is made up for.
    creature->m_lastActionReturn = CGameAIBase::ACTION_NORMAL;
    creature->m_bEscapingArea = 1;
    const int16_t facing = creature->m_nDirection;
    CAIAction order;
    order.m_actionId = NOT_INSTANT;
    // Setting the new order is what finishes the old one: the creature is moved to the escape's
    // two coordinates first, and then takes up the order.
    creature->SetCurrAction(order);
    EXPECT_EQ(creature->m_pos, CPoint(640, 480));
    EXPECT_EQ(creature->m_pArea, m_area);
    // Within its own area the jump is only a change of place: the facing is kept.
    EXPECT_EQ(creature->m_nDirection, facing);
    EXPECT_EQ(creature->m_bEscapingArea, 0);
    // (The end of the escape is told to the other machines only; none share this game.)
    EXPECT_EQ(creature->m_curAction.m_actionId, NOT_INSTANT) << "the new order stands";

    // Finished escapes, escapes without a destination and escapes ended by their own handler
    // stay where they are.
    struct Case {
        const char* area;
        int16_t lastResult;
        int32_t executing;
    };
    // Each case spoils one condition: the action has already finished, it has no destination, or
    // the creature is inside its own action code. The coordinates stay 640 and 480, so a wrong
    // jump would show.
    const Case cases[] = {{"AR0100", CGameAIBase::ACTION_DONE, 0},
                          {"", CGameAIBase::ACTION_NORMAL, 0},
                          {"AR0100", CGameAIBase::ACTION_NORMAL, 1}};
    for (const Case& c : cases) {
        CGameSprite* other = Seen(CPoint(100, 100));
        escape.m_string1 = c.area;
        other->SetCurrAction(escape);
        other->m_lastActionReturn = c.lastResult;
        other->m_bExecutingAction = c.executing;
        other->SetCurrAction(order);
        EXPECT_EQ(other->m_pos, CPoint(100, 100)) << c.area << c.lastResult << c.executing;
    }
}

TEST_F(CreatureHooks, AnInterruptedPlayDeadWakesAndAPlayerDialogueReleasesItsPartner) {
    CGameSprite* sleeper = Seen(CPoint(100, 100));
    CAIAction playDead;
    playDead.m_actionId = CAIAction::PLAYDEAD;
    sleeper->SetCurrAction(playDead);
    sleeper->m_lastActionReturn = CGameAIBase::ACTION_NORMAL;
    sleeper->m_bExecutingAction = 1; // even from inside the action code
    // Even the empty action counts as an interruption, and the sleeper must be woken or it would
    // stay lying down.
    sleeper->SetCurrAction(CAIAction::NULL_ACTION);
    const std::vector<CMessageSetSequence*> wake = Queued<CMessageSetSequence>();
    ASSERT_EQ(wake.size(), 1u);
    EXPECT_EQ(wake[0]->m_sequence, CGameSprite::SEQ_AWAKE);
    EXPECT_EQ(wake[0]->m_targetId, sleeper->m_id);

    CGameSprite* talker = Seen(CPoint(100, 100));
    CGameSprite* partner = Seen(CPoint(130, 100));
    // The partner's wait is cleared directly in the partner, which is found through the type
    // stored in the dialogue action, and not by a message.
    partner->m_nDialogWait = 40;
    CAIAction dialogue(CAIAction::PLAYERDIALOG, *partner->GetAIType(), 0, 0, 0);
    talker->SetCurrAction(dialogue);
    talker->m_lastActionReturn = CGameAIBase::ACTION_NORMAL;
    talker->SetCurrAction(CAIAction::NULL_ACTION);
    EXPECT_EQ(partner->m_nDialogWait, 0);
}

TEST_F(CreatureHooks, TheSmallQueries) {
    CGameSprite* creature = Seen(CPoint(100, 100));
    creature->m_visualRange = 14;
    // The range is turned from steps of 32 into world units: 14 * 32 = 448.
    EXPECT_EQ(creature->GetVisualRange(), 448);
    creature->m_visualRange = 0;
    EXPECT_EQ(creature->GetVisualRange(), 0);
    EXPECT_EQ(creature->GetTargetId(), -1);
    creature->m_targetId = 0x30002;
    EXPECT_EQ(creature->GetTargetId(), 0x30002);

    creature->m_liveTypeAI.m_general = CAIObjectType::G_UNDEAD;
    creature->m_liveTypeAI.m_enemyAlly = CAIObjectType::EA_ENEMY;
    creature->m_typeAI.m_general = CAIObjectType::G_HUMANOID;
    creature->m_typeAI.m_enemyAlly = CAIObjectType::EA_PC;
    creature->m_startTypeAI.m_general = CAIObjectType::G_HUMANOID;
    // The live type is the source and both others receive its general type; the differing sides
    // set above show that nothing else is copied.
    creature->ResetAITypeLive();
    EXPECT_EQ(creature->m_typeAI.m_general, CAIObjectType::G_UNDEAD);
    EXPECT_EQ(creature->m_startTypeAI.m_general, CAIObjectType::G_UNDEAD);
    EXPECT_EQ(creature->m_typeAI.m_enemyAlly, CAIObjectType::EA_PC) << "only the general type";
}

TEST_F(CreatureHooks, AnAllyOrFamiliarTurnsNeutralWhenItDiesUnlessItKeepsItsAllegiance) {
    struct Case {
        bool ally;
        bool familiar;
        int keep;
        uint8_t after;
    };
    // The last case has the ally's side but is in neither list, and keeps its side: membership in
    // a list decides, not the side itself.
    const Case cases[] = {
        {true, false, 0, CAIObjectType::EA_NEUTRAL},
        {false, true, 0, CAIObjectType::EA_NEUTRAL},
        {true, false, 1, CAIObjectType::EA_ALLY},
        {false, false, 0, CAIObjectType::EA_ALLY},
    };
    for (const Case& c : cases) {
        CGameSprite* creature = Make<CGameSprite>();
        // The side is held in three places, and all of them have to change together, or a later
        // reset from one would bring the old side back.
        for (CAIObjectType* type : {&creature->m_typeAI, &creature->m_liveTypeAI, &creature->m_startTypeAI})
            type->m_enemyAlly = CAIObjectType::EA_ALLY;
        if (c.ally) m_game->AddCharacterToAllies(creature->m_id);
        if (c.familiar) m_game->m_lstFamiliars.AddTail(creature->m_id);
        creature->OnDeath(c.keep);
        for (const CAIObjectType* type : {&creature->m_typeAI, &creature->m_liveTypeAI, &creature->m_startTypeAI})
            EXPECT_EQ(type->m_enemyAlly, c.after) << c.ally << c.familiar << c.keep;
        // Turning neutral and leaving the list go together; an ally that keeps its side also keeps
        // its place.
        EXPECT_EQ(m_game->m_allies.Find(creature->m_id) != nullptr, c.ally && c.keep != 0);
        EXPECT_EQ(m_game->m_lstFamiliars.Find(creature->m_id) != nullptr, false);
    }
}
