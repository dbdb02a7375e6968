// The creature state actions: a new creature in the old one's place, another's looks, the
// battle song, the end of invisibility and sanctuary, sight, whether a creature shows on the
// screen, sounds by name and whether the game may be saved.
#include "CastTest.h"
#include "LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "effect/cgameeffect.h"
#include "net/cmessageareaobject.h"
#include "net/cmessagelooks.h"

namespace {

// Gives each test a creature of its own in the world and a creature file it can change into.
// Actions go through Execute, and their outcome is read from the creature, the area's lists and
// the queued messages.
class StateActions : public CCastTest {
  protected:
    void SetUp() override {
        CCastTest::SetUp();
        creature = Caster(CPoint(10, 10));
        CCreatureWriter ogre;
        // Differs from the hit points the tests give the old creature, 7 and 0, so that a value
        // carried over can be told from the file's own.
        ogre.m_header.m_stats.m_hitPoints = 40;
        ogre.m_header.m_stats.m_animationType = 0x1000;
        ServeCreatureFile("OGRE01", ogre);
    }
    // Builds a change action. The name of the new form travels in m_string1, and the point and the
    // numbers are not needed.
    static CAIAction Change(int16_t id, const char* name) {
        CAIAction action(id, CPoint(0, 0), 0, 0);
        action.m_string1 = name;
        return action;
    }
    // The creatures standing in the world's area, by handle.
    std::vector<int32_t> Standing() {
        // Sorts before reading, so that the two lists reflect the creatures now in the area. The
        // front list is read first, then the back one.
        m_area->SortLists();
        std::vector<int32_t> ids;
        for (CList<int32_t, int32_t>* list : {&m_area->m_lVertSortFront, &m_area->m_lVertSortBack})
            for (POSITION pos = list->GetHeadPosition(); pos != nullptr;)
                ids.push_back(list->GetNext(pos));
        return ids;
    }
    // Picks the visual effects out of the queued effect messages and keeps the order in which they
    // were sent. Nothing is taken from the queue, so DropMessages has to separate one action from
    // the next.
    std::vector<int32_t> VisualsSent() const {
        std::vector<int32_t> visuals;
        for (CMessageAddEffect* message : Queued<CMessageAddEffect>())
            if (message->m_effect->m_opcode == CGameSprite::OPCODE_VISUAL_SPELL_HIT)
                visuals.push_back(message->m_effect->m_param2);
        return visuals;
    }
    CGameSprite* creature = nullptr;
};

TEST_F(StateActions, APartyMemberStaysBesideItsNewFormAndAnyoneElseLeavesEvenWithoutOne) {
    JoinParty(creature);
    creature->m_baseStats.m_hitPoints = 7;
    EXPECT_EQ(CGameAIBase::ACTION_DONE, Execute(creature, Change(CAIAction::CHANGEANIMATION, "OGRE01")));
    EXPECT_EQ(0, creature->m_bRemoveSelf);
    std::vector<int32_t> standing = Standing();
    ASSERT_EQ(2u, standing.size());
    // The order in the sort lists is not fixed by the test, so the new form is whichever handle is
    // not the old creature's.
    const int32_t newId = standing[0] == creature->m_id ? standing[1] : standing[0];
    CGameSprite* form = CGameSprite::FindByHandle(newId);
    ASSERT_NE(nullptr, form);
    EXPECT_EQ(creature->m_pos, form->m_pos);
    EXPECT_EQ(7, form->m_baseStats.m_hitPoints) << "the hit points go along";
    EXPECT_EQ(CResRef("OGRE01"), form->m_resRef);
    // The ordinary change sends three visuals in this order; the variant without effect, tried
    // further down, sends none.
    EXPECT_EQ((std::vector<int32_t>{14, 12, 13}), VisualsSent());
    DropMessages();

    // Not in the party, so this one is marked for removal once its new form stands there.
    CGameSprite* stranger = Caster(CPoint(20, 10), 255);
    EXPECT_EQ(CGameAIBase::ACTION_DONE, Execute(stranger, Change(CAIAction::CHANGEANIMATIONNOEFFECT, "OGRE01")));
    EXPECT_EQ(1, stranger->m_bRemoveSelf);
    EXPECT_TRUE(VisualsSent().empty());
    CGameSprite* other = Caster(CPoint(30, 10), 255);
    EXPECT_EQ(CGameAIBase::ACTION_ERROR, Execute(other, Change(CAIAction::CHANGEANIMATION, "NOSUCH")));
    EXPECT_EQ(1, other->m_bRemoveSelf) << "it leaves even when the new form cannot be had";
    // Has to exist before the action runs in order to catch the line it logs.
    CLogCapture log;
    CGameSprite* third = Caster(CPoint(40, 10), 255);
    // OGRE01 itself can be had, so the error comes from the path in front of the name, which is
    // turned down as a name.
    EXPECT_EQ(CGameAIBase::ACTION_ERROR, Execute(third, Change(CAIAction::CHANGEANIMATION, "..\\OGRE01")));
    EXPECT_TRUE(log.HasPart("refused the creature name"));
}

TEST_F(StateActions, ACreatureChangedWithoutHitPointsEntersDeadAndItsEffectsGoAlong) {
    Item_effect_st block;
    // Clears the block and sets its opcode, which is all the test needs: one effect whose journey
    // to the new form can be counted.
    CGameEffect::ClearItemEffect(&block, 17);
    creature->m_timedEffects.AddTail(CGameEffect::DecodeEffect(&block, CPoint(0, 0), -1, CPoint(0, 0), -1));
    // The file gives the ogre 40 hit points, so a dead form shows that the 0 was carried over and
    // then acted on.
    creature->m_baseStats.m_hitPoints = 0;
    JoinParty(creature);
    ASSERT_EQ(CGameAIBase::ACTION_DONE, Execute(creature, Change(CAIAction::CHANGEANIMATIONNOEFFECT, "OGRE01")));
    CGameSprite* form = nullptr;
    // The old creature is a party member and still stands in the area, hence the search for the
    // other handle.
    for (const int32_t id : Standing())
        if (id != creature->m_id) form = CGameSprite::FindByHandle(id);
    ASSERT_NE(nullptr, form);
    EXPECT_NE(0u, form->m_baseStats.m_generalState & CGameSprite::STATE_DEAD);
    EXPECT_EQ(1, form->m_timedEffects.GetCount());
    // Each creature must hold an effect of its own. Had the list merely been moved, the old one
    // would count 0.
    EXPECT_EQ(1, creature->m_timedEffects.GetCount()) << "copies, not the old creature's own";
}

TEST_F(StateActions, APolymorphCopiesWhatTheTargetShowsOrItsOwnAnimation) {
    CGameSprite* model = Caster(CPoint(12, 10));
    model->m_baseStats.m_animationType = 0x6100;
    // Sets the animation shown apart from the type in the stats, 0x7F01 against 0x6100, so the two
    // actions cannot pass with each other's result.
    model->m_animation->m_animationID = 0x7F01; // shape-changed
    model->m_displayName = "Ghost";
    model->m_baseStats.m_name = 77;
    for (const int16_t id : {int16_t{270}, int16_t{285}}) {
        SCOPED_TRACE(id);
        // The target is named by its handle alone, in the last field of the object type; the other
        // fields are left at 0.
        CAIAction action(id, CAIObjectType(0, 0, 0, 0, 0, 0, 0, model->m_id), 0, 0, 0);
        EXPECT_EQ(CGameAIBase::ACTION_DONE, Execute(creature, action));
        // Action 270 takes what the model shows at the moment, 285 the type in its base stats.
        // Both run on the same creature, so the second also proves that an earlier change is
        // replaced.
        EXPECT_EQ(id == 270 ? 0x7F01u : 0x6100u, creature->m_baseStats.m_animationType);
        // The name of the model's reference (no text in this string table) and the reference.
        EXPECT_EQ(model->GetName(0), creature->GetName(0));
        EXPECT_EQ(77u, creature->m_baseStats.m_apparentName);
        ASSERT_NE(nullptr, creature->m_animation);
        // The animation object has to be changed along with the number in the stats, or the
        // creature would go on looking as before.
        EXPECT_EQ(creature->m_baseStats.m_animationType, creature->m_animation->m_animationID);
    }
    // No creature answers to this handle, and the action reports an error.
    EXPECT_EQ(CGameAIBase::ACTION_ERROR,
              Execute(creature, CAIAction(285, CAIObjectType(0, 0, 0, 0, 0, 0, 0, 0x7FFFFF00), 0, 0, 0)));
}

// One process plays both machines. The creature is known under a player and remote number, and the
// remote table leads that same pair to the copy, so a message written for the one is received for
// the other.
TEST_F(StateActions, TheColourChangeTravelsWholeAndAShortOneIsRefused) {
    // A host's creature that the other machine knows as its copy.
    constexpr int32_t REMOTE_ID = 0x00090004;
    OpenSession(true);
    creature->m_remotePlayerID = HOST_PLAYER;
    creature->m_remoteObjectID = REMOTE_ID;
    CGameSprite* copy = Caster(CPoint(30, 30));
    m_game->m_remoteObjectArray.Add(HOST_PLAYER, REMOTE_ID, copy->m_id, 0);
    const uint8_t colors[7] = {1, 2, 3, 4, 5, 6, 7};
    CMessageColorChange out(colors, 1, creature->m_id, creature->m_id);
    uint8_t* data = nullptr;
    uint32_t length = 0;
    out.MarshalMessage(&data, &length);
    ASSERT_EQ(CMessageColorChange::WIRE_LENGTH, length);
    // The receiving message starts with zero colours and handles of -1, so what it holds
    // afterwards can only have come from the buffer.
    const uint8_t none[7] = {};
    CMessageColorChange in(none, 0, -1, -1);
    // One byte short is refused, and the same object must still accept the whole message
    // afterwards.
    EXPECT_FALSE(in.UnmarshalMessage(data, length - 1, HOST_PLAYER));
    ASSERT_TRUE(in.UnmarshalMessage(data, length, HOST_PLAYER));
    // MarshalMessage hands the buffer over to the caller. It is freed before Run, so the message
    // must have taken its own copy of the colours.
    delete[] data;
    EXPECT_EQ(copy->m_id, in.m_targetId);
    in.Run();
    EXPECT_EQ(0, std::memcmp(colors, copy->m_baseStats.m_colors, 7));
}

TEST_F(StateActions, VisibilityAndSanctuaryEndOnlyWhenTheyHold) {
    // Without the states neither call queues anything, so the messages counted further down belong
    // to the second pair of calls.
    creature->ForceVisible();
    creature->RemoveSanctuary();
    EXPECT_TRUE(Queued<CMessageAddEffect>().empty());
    creature->m_derivedStats.SetGeneralState(CGameSprite::STATE_INVISIBLE);
    creature->m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_SANCTUARY, 1);
    creature->ForceVisible();
    creature->RemoveSanctuary();
    std::vector<int32_t> opcodes;
    for (CMessageAddEffect* message : Queued<CMessageAddEffect>())
        opcodes.push_back(message->m_effect->m_opcode);
    // One message for each call, in the order of the calls. Until the queue is run only the
    // request exists.
    EXPECT_EQ((std::vector<int32_t>{CGameSprite::OPCODE_FORCE_VISIBLE, CGameSprite::OPCODE_DISPEL_SANCTUARY}), opcodes);
    // Run, they end the states.
    Pump();
    EXPECT_EQ(0u, creature->m_derivedStats.GetGeneralState() & CGameSprite::STATE_INVISIBLE);
}

// A creature shows only if its square is explored and it stands within the view. The test breaks
// one condition at a time.
TEST_F(StateActions, ACreatureOnUnexploredGroundIsNotOnScreen) {
    m_area->m_cVantorix.InitViewPort(CRect(0, 0, 640, 480));
    EXPECT_TRUE(creature->OnScreen(0)) << "an area without a fog map hides nothing";
    // From here on there is a fog map to look at. The ground starts out explored, so the creature
    // still shows.
    ExploreArea(false);
    EXPECT_TRUE(creature->OnScreen(0));
    EXPECT_TRUE(creature->OnScreen(1));
    CVisibilityMap& fog = m_area->m_visibility;
    // The map is stored row by row in squares of 32 pixels. On a map 20 squares wide, a creature
    // at x 70, y 40 would be in row 1, column 2, which is entry 1 * 20 + 2 = 22.
    const int32_t square = (creature->m_pos.y / 32) * fog.m_nWidth + creature->m_pos.x / 32;
    fog.m_pMap[square] = 0;
    EXPECT_FALSE(creature->OnScreen(0));
    // Explores the square again, so that the last failure can only come from moving the view away.
    fog.m_pMap[square] = CVisibilityMap::EXPLORED_FLAG;
    m_area->m_cVantorix.m_ptCurrentPosition = CPoint(1000, 1000);
    EXPECT_FALSE(creature->OnScreen(0)) << "out of the view";
}

TEST_F(StateActions, SetVisualRangeReturnsTheOldRangeForAnyCreature) {
    creature->m_visualRange = 14;
    // Only the low byte of the new range is kept: 0x120 becomes 0x20. GetVisualRange gives it in
    // units 32 times finer, here 32 * 32 = 1024.
    EXPECT_EQ(14, creature->SetVisualRange(0x120));
    EXPECT_EQ(0x20, creature->m_visualRange);
    EXPECT_EQ(0x20 * 32, creature->GetVisualRange());
}

// CanSaveGame answers for a single creature and gives its reason through the first argument. An
// allowed save gives 0xFFFFFFFF, so callers should go by the result before using the reason.
TEST_F(StateActions, TheSaveCheckGivesItsReasons) {
    struct Case {
        const char* name;
        std::function<void(CGameSprite*)> setUp;
        // Governs the test for enemies in sight and nothing else here: the busy cases block with 0
        // as well.
        int checkEnemies;
        bool allowed;
        uint32_t reason;
    };
    const Case cases[] = {
        {"idle", [](CGameSprite*) {}, 1, true, 0xFFFFFFFF},
        {"visible enemy",
         [](CGameSprite* c) {
             c->m_typeAI.m_enemyAlly = 255;
             c->m_nVisibleCountdown = 5;
         },
         1, false, CGameSprite::REASON_ENEMY_NEAR},
        {"visible enemy unchecked",
         [](CGameSprite* c) {
             c->m_typeAI.m_enemyAlly = 255;
             c->m_nVisibleCountdown = 5;
         },
         0, true, 0xFFFFFFFF},
        {"petrified enemy",
         [](CGameSprite* c) {
             c->m_typeAI.m_enemyAlly = 255;
             c->m_nVisibleCountdown = 5;
             // The same visible enemy as above, but turned to stone it no longer stands in the way
             // of a save.
             c->m_derivedStats.SetGeneralState(CGameSprite::STATE_PETRIFIED);
         },
         1, true, 0xFFFFFFFF},
        {"in a conversation", [](CGameSprite* c) { c->m_bInDialog = 1; }, 0, false, CGameSprite::REASON_BUSY},
        {"walking without interruption",
         [](CGameSprite* c) { c->m_curAction.m_actionId = CAIAction::MOVETOPOINTNOINTERRUPT; }, 0, false,
         CGameSprite::REASON_BUSY},
        {"announced dialogue", [](CGameSprite* c) { c->m_nAnnouncedActionId = 198; }, 0, false,
         CGameSprite::REASON_BUSY},
        {"escaping to an area",
         [](CGameSprite* c) {
             c->m_nAnnouncedActionId = CAIAction::ESCAPEAREA;
             // The escape is announced together with the name of an area, which is the combination
             // that counts as busy.
             c->m_curAction.m_string1 = "AR0200";
         },
         0, false, CGameSprite::REASON_BUSY},
        {"no interrupt", [](CGameSprite* c) { c->m_baseStats.m_flags |= CGameSprite::FLAG_NO_INTERRUPT; }, 0, false,
         CGameSprite::REASON_BUSY},
        {"puppet master",
         [](CGameSprite* c) { c->m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_PUPPETMASTERID, 3); }, 0, false,
         CGameSprite::REASON_BUSY},
        {"panicking stranger", [](CGameSprite* c) { c->m_derivedStats.SetGeneralState(CGameSprite::STATE_PANIC); }, 0,
         true, 0xFFFFFFFF},
        {"imprisoned",
         [](CGameSprite* c) {
             // Being in a dialogue would block by itself, as an earlier case shows; the
             // imprisonment set next lifts that.
             c->m_bInDialog = 1;
             c->m_activeImprisonment = 0;
         },
         0, true, 0xFFFFFFFF},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Moves one place along for each case, so that the subjects do not stand on top of one
        // another.
        CGameSprite* subject = Caster(CPoint(20 + n++, 20));
        // -1 means no puppet master. It must be set before the case's own setup, which would
        // otherwise have its value of 3 overwritten.
        subject->m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_PUPPETMASTERID, -1);
        c.setUp(subject);
        // Starts at 0, a value none of the allowed cases expects, so the check must write the
        // reason even when it has nothing to object to.
        uint32_t reason = 0;
        EXPECT_EQ(c.allowed, subject->CanSaveGame(reason, 0, c.checkEnemies));
        EXPECT_EQ(c.reason, reason);
    }
    // A party member out of its mind blocks, checked or not.
    CGameSprite* member = Caster(CPoint(50, 20));
    member->m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_PUPPETMASTERID, -1);
    JoinParty(member);
    // The same state left a stranger free to save, so party membership makes the difference, and a
    // reason of its own is given.
    member->m_derivedStats.SetGeneralState(CGameSprite::STATE_PANIC);
    uint32_t reason = 0;
    EXPECT_FALSE(member->CanSaveGame(reason, 0, 0));
    EXPECT_EQ(CGameSprite::REASON_OUT_OF_MIND, reason);
}

TEST_F(StateActions, TheBattleSongIsTheBardsOwnOrTheOthersSong) {
    // Class 5 in both types makes this creature the bard, whose song is modal state 1. The second
    // creature is given state 5 by the very same action.
    for (CAIObjectType* type : {&creature->m_typeAI, &creature->m_liveTypeAI})
        type->m_class = 5;
    EXPECT_EQ(CGameAIBase::ACTION_DONE, Execute(creature, CAIAction(CAIAction::BATTLESONG, CPoint(0, 0), 0, 0)));
    EXPECT_EQ(1, creature->m_nModalState);
    CGameSprite* fighter = Caster(CPoint(20, 10), PC, 5, 2);
    EXPECT_EQ(CGameAIBase::ACTION_DONE, Execute(fighter, CAIAction(CAIAction::BATTLESONG, CPoint(0, 0), 0, 0)));
    EXPECT_EQ(5, fighter->m_nModalState);
    EXPECT_EQ(CGameAIBase::ACTION_DONE, Execute(fighter, CAIAction(CAIAction::LAYHANDS, CPoint(0, 0), 0, 0)));
}

TEST_F(StateActions, TheSoundActionSpeaksTheSoundWithTheVoice) {
    ServeWave("GAM_03");
    // The name is carried in m_string1, and the voice sound object must end up holding it.
    CAIAction play(471, CPoint(0, 0), 0, 0);
    play.m_string1 = "GAM_03";
    EXPECT_EQ(CGameAIBase::ACTION_DONE, Execute(creature, play));
    EXPECT_EQ(CResRef("GAM_03"), creature->m_sndVoice.GetResRef());
    // The same sound with a path in front of its name is an error, although GAM_03 alone has just
    // been played.
    play.m_string1 = "..\\GAM_03";
    EXPECT_EQ(CGameAIBase::ACTION_ERROR, Execute(creature, play));
}

} // namespace
