/*
 * Follows two pieces of state while a creature changes what it acts on: the target id kept by the
 * actor, and the count of reticle requests kept by the marker of the creature aimed at. The id
 * moves with every resolved object, while requests come only from a selected actor that this
 * machine controls. Tests either make an action current and resolve its object, or call
 * UpdateTarget directly. SetCurrAction clears the old target, so the id stays -1 until the new
 * action is resolved.
 */
#include "SpriteWorldTest.h"
#include "area/cgamecontainer.h"
#include "area/cgamedoor.h"
#include "object/cgameobjectarray.h"

#include <gtest/gtest.h>

namespace {

// The acting creature is a selected party member this machine controls unless a test says
// otherwise; its current action names the object it is acting on.
class TargetTracking : public CSpriteWorldTest {
  protected:
    void SetUp() override {
        CSpriteWorldTest::SetUp();
        m_actor = Creature(CPoint(10, 10), PC);
        JoinParty(m_actor);
        // Set directly and before there is a target, so no request exists yet. Without the flag
        // the actor would move its target id but leave reticles alone.
        m_actor->m_bSelected = 1;
        m_a = Creature(CPoint(20, 10));
        m_b = Creature(CPoint(30, 10));
    }
    // Makes an action on the object current, as a new order or script response would.
    void ActOn(CGameObject* object) { m_actor->SetCurrAction(CAIAction(CAIAction::ATTACK, object->m_typeAI, 0, 0, 0)); }
    // The scriptable object's resolution, as most handlers call it each tick.
    CGameObject* Resolve() { return m_actor->GetTargetShareType(CGameObject::TYPE_AIBASE); }
    static int32_t Requests(const CGameSprite* creature) { return creature->m_marker.m_nReticleRequests; }

    CGameSprite* m_actor = nullptr;
    CGameSprite* m_a = nullptr;
    CGameSprite* m_b = nullptr;
};

TEST_F(TargetTracking, ResolvingTheSameObjectAgainAddsNoSecondRequest) {
    ActOn(m_a);
    for (int tick = 0; tick < 3; ++tick) {
        EXPECT_EQ(Resolve(), m_a);
        // A second way to resolve the same action. Six resolutions in three ticks still leave one
        // request.
        m_actor->GetTargetShare();
    }
    EXPECT_EQ(m_actor->GetTargetId(), m_a->m_id);
    EXPECT_EQ(Requests(m_a), 1);
    EXPECT_EQ(m_a->m_marker.m_type, CMarker::RETICLE);
}

TEST_F(TargetTracking, SwitchingTargetsMovesTheReticleAndANewActionReleasesIt) {
    ActOn(m_a);
    Resolve();
    ActOn(m_b);
    // SetCurrAction already gave the request on A back.
    EXPECT_EQ(Requests(m_a), 0);
    EXPECT_EQ(m_actor->GetTargetId(), -1);
    Resolve();
    EXPECT_EQ(m_a->m_marker.m_type, CMarker::ELLIPSE);
    EXPECT_EQ(Requests(m_b), 1);
    EXPECT_EQ(m_actor->GetTargetId(), m_b->m_id);

    // Within one action the object itself may change (a selector that is not bound).
    m_actor->UpdateTarget(m_a);
    EXPECT_EQ(Requests(m_b), 0);
    EXPECT_EQ(m_b->m_marker.m_type, CMarker::ELLIPSE);
    EXPECT_EQ(Requests(m_a), 1);
    m_actor->UpdateTarget(nullptr);
    EXPECT_EQ(Requests(m_a), 0);
    EXPECT_EQ(m_actor->GetTargetId(), -1);
}

TEST_F(TargetTracking, TheReticleStaysWhileAnotherSelectedMemberStillAimsAtTheCreature) {
    CGameSprite* second = Creature(CPoint(12, 10), PC);
    JoinParty(second);
    second->m_bSelected = 1;
    m_actor->UpdateTarget(m_a);
    second->UpdateTarget(m_a);
    EXPECT_EQ(Requests(m_a), 2);
    m_actor->UpdateTarget(m_b);
    // Two requests less one leave the reticle standing; the ellipse returns when the last one is
    // withdrawn.
    EXPECT_EQ(Requests(m_a), 1);
    EXPECT_EQ(m_a->m_marker.m_type, CMarker::RETICLE);
    second->UpdateTarget(nullptr);
    EXPECT_EQ(m_a->m_marker.m_type, CMarker::ELLIPSE);
}

TEST_F(TargetTracking, UnselectedOrRemoteCreaturesOnlyMoveTheTargetId) {
    enum Kind { UNSELECTED, REMOTE };
    // The remote case has to come last, because the session it opens is not closed again inside
    // the loop.
    for (Kind kind : {UNSELECTED, REMOTE}) {
        CGameSprite* actor = Creature(CPoint(14, 14), PC);
        actor->m_bSelected = kind == UNSELECTED ? 0 : 1;
        JoinParty(actor);
        if (kind == REMOTE) {
            // A selected member of a session that the other machine controls.
            OpenSession(true);
            actor->m_remotePlayerID = CLIENT_PLAYER;
            actor->m_bControlledLocally = 0;
        }
        actor->UpdateTarget(m_a);
        EXPECT_EQ(actor->GetTargetId(), m_a->m_id) << kind;
        // Moving from one creature to another covers both the adding and the withdrawing of a
        // request.
        actor->UpdateTarget(m_b);
        EXPECT_EQ(actor->GetTargetId(), m_b->m_id) << kind;
        EXPECT_EQ(Requests(m_a), 0) << kind;
        EXPECT_EQ(Requests(m_b), 0) << kind;
        EXPECT_EQ(m_a->m_marker.m_showCountdown[1], 0) << kind;
        // Leaves m_actor as the only party member before the next pass adds its own.
        m_game->m_nCharacters = 1;
    }
}

TEST_F(TargetTracking, DoorsAndContainersBecomeTheTargetWithoutAReticle) {
    CGameDoor* door = Make<CGameDoor>(CPoint(50, 10));
    CGameContainer* container = Make<CGameContainer>(CPoint(80, 10));
    // Gives A a request first, so that turning to the door has one to withdraw.
    m_actor->UpdateTarget(m_a);
    // The casts give both pointers the one type that the braced list needs.
    for (CGameObject* object : {static_cast<CGameObject*>(door), static_cast<CGameObject*>(container)}) {
        ActOn(object);
        EXPECT_EQ(Resolve(), object);
        EXPECT_EQ(m_actor->GetTargetId(), object->m_id);
    }
    EXPECT_EQ(Requests(m_a), 0);
    // Leaving a door for a creature withdraws nothing and adds the creature's request.
    m_actor->UpdateTarget(m_b);
    EXPECT_EQ(Requests(m_b), 1);
}

TEST_F(TargetTracking, AProtectedOrImprisonedCreatureIsNoTargetYetBecomesTheTargetId) {
    enum Kind { PROTECTED, IMPRISONED };
    for (Kind kind : {PROTECTED, IMPRISONED}) {
        CGameSprite* guarded = Creature(CPoint(40 + kind, 20));
        // The immunity is to the actor's own type, so the protection works against this actor.
        if (kind == PROTECTED)
            guarded->GetActiveStats().m_cImmunitiesAIType.Add(m_actor->m_typeAI);
        else
            guarded->m_activeImprisonment = 0;
        ActOn(guarded);
        EXPECT_EQ(m_actor->GetTargetShare(), nullptr) << kind;
        // The refusal concerns only the returned pointer; the id and the request have moved to the
        // guarded creature all the same.
        EXPECT_EQ(m_actor->GetTargetId(), guarded->m_id) << kind;
        EXPECT_EQ(Requests(guarded), 1) << kind;
        EXPECT_EQ(m_actor->GetTargetShare(guarded->m_typeAI), nullptr) << kind;
        EXPECT_EQ(m_actor->GetTarget(), nullptr) << kind;
    }
    // An ordinary creature comes back from all three.
    ActOn(m_a);
    EXPECT_EQ(m_actor->GetTargetShare(), m_a);
    EXPECT_EQ(m_actor->GetTarget(), m_a);
    // A type passed in takes the place of the one in the current action, which still names A, and
    // the target follows it.
    EXPECT_EQ(m_actor->GetTargetShare(m_b->m_typeAI), m_b);
    EXPECT_EQ(m_actor->GetTargetId(), m_b->m_id);
}

TEST_F(TargetTracking, ASelectorThatFindsNothingReleasesTheTarget) {
    ActOn(m_a);
    m_actor->GetTargetShare();
    ASSERT_EQ(Requests(m_a), 1);
    // A copy of a type that does resolve, with nothing but the handle changed, so the handle alone
    // makes the lookup fail.
    CAIObjectType nobody = m_a->m_typeAI;
    nobody.m_instance = 0x7FFF0001; // a handle no object holds
    EXPECT_EQ(m_actor->GetTargetShare(nobody), nullptr);
    EXPECT_EQ(m_actor->GetTargetId(), -1);
    EXPECT_EQ(Requests(m_a), 0);
}

TEST_F(TargetTracking, AVanishedTargetDoesNotStopTheTargetFollowingTheAction) {
    CGameSprite* doomed = Creature(CPoint(50, 50));
    m_actor->UpdateTarget(doomed);
    // Saved now because the pointer must not be used once the creature has left the area.
    const int32_t gone = doomed->m_id;
    doomed->RemoveFromArea(); // a local creature ends when it leaves
    CGameObject* lookup = nullptr;
    ASSERT_NE(CGameObjectArray::GetShare(gone, &lookup), CGameObjectArray::SUCCESS);
    // The actor still holds the dead id. The next UpdateTarget must get past the failed lookup of
    // the old target and still take the new one.
    ASSERT_EQ(m_actor->GetTargetId(), gone);
    m_actor->UpdateTarget(m_a);
    EXPECT_EQ(m_actor->GetTargetId(), m_a->m_id);
    EXPECT_EQ(Requests(m_a), 1);
}

TEST_F(TargetTracking, APlayersOrderShowsTheTargetsMarkerForFifteenUpdates) {
    struct Case {
        int16_t override;
        int ticksRun;
        uint8_t shown;
    };
    // m_nUserOverride drops by one per update, so the two highest values mean an order from this
    // update or the one before. The marker is shown only if the action has also not run yet.
    const Case cases[] = {
        {CGameSprite::USER_OVERRIDE_COUNT, 0, 15}, // ordered in this update
        {74, 0, 15},                               // ordered in the previous one
        {73, 0, 0},                                // an older order
        {CGameSprite::USER_OVERRIDE_COUNT, 1, 0},  // the action has run already
    };
    for (const Case& c : cases) {
        CGameSprite* target = Creature(CPoint(60, 60));
        ActOn(target);
        // Both fields are set after ActOn, so making the action current cannot overwrite them.
        m_actor->m_nUserOverride = c.override;
        m_actor->m_actionTickCount = static_cast<int16_t>(c.ticksRun);
        Resolve();
        EXPECT_EQ(target->m_marker.m_showCountdown[1], c.shown) << c.override << " " << c.ticksRun;
        // Each case gets a new creature, whose countdown starts untouched.
        target->RemoveFromArea();
    }

    CGameSprite* target = Creature(CPoint(60, 60));
    ActOn(target);
    m_actor->m_nUserOverride = CGameSprite::USER_OVERRIDE_COUNT;
    Resolve();
    // The creature's own update counts the marker down.
    target->AIUpdate();
    EXPECT_EQ(target->m_marker.m_showCountdown[1], 14);
    // Starts at 1 for the AIUpdate above. The 14 updates still to count down make 15 in all; the
    // limit of 100 ends the loop if the countdown fails to run out.
    int shownUpdates = 1;
    while (target->m_marker.Showing() && shownUpdates < 100) {
        target->m_marker.AsynchronousUpdate(target);
        ++shownUpdates;
    }
    EXPECT_EQ(shownUpdates, 15);
}

// The count runs 0, 0, 1, 2, 1, 0: an ellipse on a marker without requests does not take it to -1,
// and the type falls back to the ellipse only when the count is 0 again.
TEST(Marker, RequestsAreCountedAndNeverGoBelowZero) {
    CMarker marker;
    marker.SetType(CMarker::ELLIPSE);
    EXPECT_EQ(marker.m_nReticleRequests, 0);
    marker.SetType(CMarker::RETICLE);
    marker.SetType(CMarker::RETICLE);
    marker.SetType(CMarker::ELLIPSE);
    EXPECT_EQ(marker.m_type, CMarker::RETICLE);
    marker.SetType(CMarker::ELLIPSE);
    EXPECT_EQ(marker.m_type, CMarker::ELLIPSE);
    // A type that is neither of the two leaves both the count and the type as they were.
    marker.SetType(7);
    EXPECT_EQ(marker.m_nReticleRequests, 0);
    EXPECT_EQ(marker.m_type, CMarker::ELLIPSE);
}

} // namespace

TEST_F(TargetTracking, UnselectingWithdrawsTheReticleAndSelectingAgainGivesItBack) {
    ActOn(m_a);
    Resolve();
    ASSERT_EQ(Requests(m_a), 1);
    m_actor->Unselect();
    EXPECT_EQ(Requests(m_a), 0);
    EXPECT_EQ(m_a->m_marker.m_type, CMarker::ELLIPSE);
    EXPECT_EQ(m_actor->GetTargetId(), m_a->m_id) << "the creature still aims at it";
    // Changing target while unselected touches no reticle.
    m_actor->UpdateTarget(m_b);
    EXPECT_EQ(Requests(m_a), 0);
    EXPECT_EQ(Requests(m_b), 0);
    // Selecting asks for the reticle on the present target, B, and not on A, which was the target
    // at the time of unselecting.
    m_actor->Select();
    EXPECT_EQ(Requests(m_b), 1);
    m_actor->Select();
    EXPECT_EQ(Requests(m_b), 1) << "selecting twice gives one request";
    m_actor->Unselect();
    // The repeated call leaves the count at 0.
    m_actor->Unselect();
    EXPECT_EQ(Requests(m_b), 0);
}
