/*
 * Runs the script actions that work on doors, containers, regions, tiled objects, statics and
 * spawn points, and checks both the object's state and the messages left behind. One plain object
 * acts as the performer in each test, and the target is named by its handle. Some actions change
 * the target at once, while others only queue a message that makes the change when Pump delivers
 * it, so the point at which a check stands matters. The queue keeps its messages until they are
 * pumped or dropped, and tests empty it between steps that count messages.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "ActionTest.h"
#include "area/cgamecontainer.h"
#include "area/cgamedoor.h"
#include "area/cgamespawning.h"
#include "area/cgamestatic.h"
#include "area/cgametiledobject.h"
#include "area/cgametrigger.h"
#include "net/cmessageai.h"
#include "net/cmessageareaobject.h"
#include "net/cmessagewire.h"

class DoorActions : public CActionTest {
  protected:
    // The non-creature that runs the actions.
    CGameAIBase* Actor() {
        // The actor is made on first use and kept, so all actions of one test come from the same
        // object.
        if (m_actor == nullptr) m_actor = Make<CGameAIBase>(CPoint(50, 50));
        return m_actor;
    }
    int16_t Run(int16_t id, int32_t target, int32_t int1 = 0) { return Execute(Actor(), Action(id, target, int1)); }
    // Lists the ids of the queued trigger messages in queue order without removing them, so a
    // caller that runs several actions must drop the messages in between.
    std::vector<int16_t> TriggersQueued() {
        std::vector<int16_t> ids;
        for (CMessageSetTrigger* message : Queued<CMessageSetTrigger>())
            ids.push_back(message->m_trigger.m_triggerId);
        return ids;
    }

    CGameAIBase* m_actor = nullptr;
};

TEST_F(DoorActions, OpeningAndClosingADoorRaisesItsTrigger) {
    CGameDoor* door = Make<CGameDoor>(CPoint(100, 100));
    EXPECT_EQ(Run(CAIAction::OPENDOOR, door->m_id), CGameAIBase::ACTION_DONE);
    EXPECT_NE(door->m_dwFlags & CGameDoor::FLAG_OPEN, 0u);
    EXPECT_EQ(TriggersQueued(), std::vector<int16_t>{CAITrigger::OPENED});
    // The OPENED trigger would otherwise still be queued, and the second opening could not be
    // shown to raise nothing.
    DropMessages();
    // Opening an open door changes nothing.
    EXPECT_EQ(Run(CAIAction::OPENDOOR, door->m_id), CGameAIBase::ACTION_DONE);
    EXPECT_TRUE(TriggersQueued().empty());
    EXPECT_EQ(Run(CAIAction::CLOSEDOOR, door->m_id), CGameAIBase::ACTION_DONE);
    EXPECT_EQ(door->m_dwFlags & CGameDoor::FLAG_OPEN, 0u);
    EXPECT_EQ(TriggersQueued(), std::vector<int16_t>{CAITrigger::CLOSED});
    // Without a door there is nothing to open.
    EXPECT_EQ(Run(CAIAction::OPENDOOR, Actor()->m_id), CGameAIBase::ACTION_ERROR);
}

TEST_F(DoorActions, ADoorAnotherMachineControlsIsOnlyAskedToOpen) {
    OpenSession(false);
    CGameDoor* door = Make<CGameDoor>(CPoint(100, 100));
    // Made after the session is open and before the action runs. Run uses this same object, so the
    // pair read from it below is the one the message must carry.
    const CGameObject* opener = Actor();
    door->m_remotePlayerID = HOST_PLAYER;
    // The handle travels with its low byte first: 0x07D10007 becomes 07 00 D1 07 in the expected
    // bytes. The player number before it is also four bytes wide.
    door->m_remoteObjectID = 0x7D10007;
    EXPECT_EQ(Run(CAIAction::OPENDOOR, door->m_id), CGameAIBase::ACTION_DONE);
    // The local door stays shut and nothing is queued here; the request to the controlling machine
    // is the only result.
    EXPECT_EQ(door->m_dwFlags & CGameDoor::FLAG_OPEN, 0u);
    EXPECT_EQ(m_app->m_cMessageHandler.GetQueuedCount(), 0);
    const std::vector<CSentMessage>& sent = SentMessages();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(std::string(static_cast<const char*>(sent[0].m_sPlayer)), "host");
    // The door's header, the opener as this machine's pair, the wanted state.
    std::vector<uint8_t> expected = {0xFF, 'C', CMessageDoorOpen::MSG_SUBTYPE, HOST_PLAYER, 0, 0, 0, 0x07, 0,
                                     0xD1, 0x07};
    PutWire<int32_t>(expected, opener->m_remotePlayerID);
    PutWire<int32_t>(expected, opener->m_remoteObjectID);
    expected.push_back(1);
    EXPECT_EQ(sent[0].m_data, expected);
}

TEST_F(DoorActions, DetectingASecretDoorHighlightsItAndMarksItOnce) {
    struct Case {
        uint32_t flags;
        int16_t drawPoly;
        uint32_t flagsAfter;
    };
    // A secret door gets the outline value 400 whether or not it was found before, but FOUND is
    // added only if it was not yet set. A door that is not secret keeps both values at 0, and the
    // action still reports done.
    const Case cases[] = {
        {CGameDoor::FLAG_SECRET, 400, CGameDoor::FLAG_SECRET | CGameDoor::FLAG_FOUND},
        {CGameDoor::FLAG_SECRET | CGameDoor::FLAG_FOUND, 400, CGameDoor::FLAG_SECRET | CGameDoor::FLAG_FOUND},
        {0, 0, 0},
    };
    for (const Case& c : cases) {
        CGameDoor* door = Make<CGameDoor>(CPoint(100, 100));
        door->m_dwFlags = c.flags;
        EXPECT_EQ(Run(CAIAction::DETECTSECRETDOOR, door->m_id), CGameAIBase::ACTION_DONE);
        EXPECT_EQ(door->m_drawPoly, c.drawPoly) << c.flags;
        EXPECT_EQ(door->m_dwFlags, c.flagsAfter) << c.flags;
        // A door status is for every machine, this one included: it changes nothing here.
        Pump();
        EXPECT_EQ(door->m_dwFlags, c.flagsAfter) << c.flags;
        EXPECT_EQ(m_app->m_cMessageHandler.GetQueuedCount(), 0) << c.flags;
    }
}

TEST_F(DoorActions, LockAndUnlockChangeOnlyWhatNeedsChanging) {
    struct Case {
        int16_t action;
        bool door;
        bool locked;
        bool changes;
    };
    // A change is expected exactly where the present state differs from the wanted one: unlocking
    // something locked, or locking something unlocked. The other four rows must leave the lock
    // alone.
    const Case cases[] = {
        {CAIAction::UNLOCK, true, true, true},  {CAIAction::UNLOCK, true, false, false},
        {CAIAction::LOCK, true, false, true},   {CAIAction::LOCK, true, true, false},
        {CAIAction::UNLOCK, false, true, true}, {CAIAction::UNLOCK, false, false, false},
        {CAIAction::LOCK, false, false, true},  {CAIAction::LOCK, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.action) + (c.door ? " door " : " container ") + (c.locked ? "locked" : "open"));
        CGameAIBase* target = nullptr;
        uint32_t* flags = nullptr;
        uint32_t lockBit = 0;
        // Doors and containers keep their flags in separate fields with their own lock bits. The
        // pointer and the bit let one set of checks serve both.
        if (c.door) {
            CGameDoor* door = Make<CGameDoor>(CPoint(100, 100));
            flags = &door->m_dwFlags;
            lockBit = CGameDoor::FLAG_LOCKED;
            target = door;
        } else {
            CGameContainer* container = Make<CGameContainer>(CPoint(100, 100));
            flags = &container->m_dwFlags;
            lockBit = CGameContainer::FLAG_LOCKED;
            target = container;
        }
        *flags = c.locked ? lockBit : 0;
        EXPECT_EQ(Run(c.action, target->m_id), CGameAIBase::ACTION_DONE);
        // This message is sent even when the lock is already in the wanted state.
        EXPECT_EQ(Queued<CMessageSetForceActionPick>().size(), 1u);
        // Both raise UNLOCKED when the lock changes.
        EXPECT_EQ(TriggersQueued(), c.changes ? std::vector<int16_t>{CAITrigger::UNLOCKED} : std::vector<int16_t>{});
        // Locking uses the same message type as unlocking, so both directions are counted here.
        EXPECT_EQ(Queued<CMessageUnlock>().size(), c.changes ? 1u : 0u);
        Pump();
        // A change flips the state, so a locked target that is unlocked ends up open; without a
        // change the starting state stands.
        const bool lockedNow = c.changes ? !c.locked : c.locked;
        EXPECT_EQ((*flags & lockBit) != 0, lockedNow);
        EXPECT_TRUE(target->m_bForceScriptPass);
    }
    // A region is neither door nor container, so there is no lock to work on and the action fails.
    EXPECT_EQ(Run(CAIAction::LOCK, Make<CGameTrigger>(CPoint(10, 10))->m_id), CGameAIBase::ACTION_ERROR);
}

TEST_F(DoorActions, RemovingTrapsDisarmsAllButForbiddenRegions) {
    CGameDoor* door = Make<CGameDoor>(CPoint(100, 100));
    door->m_trap.m_activated = 1;
    door->m_drawPoly = 50;
    CGameContainer* container = Make<CGameContainer>(CPoint(100, 100));
    container->m_trap.m_activated = 1;
    container->m_trap.m_detected = 1;
    CGameTrigger* region = Make<CGameTrigger>(CPoint(100, 100));
    region->m_trap.m_activated = 1;
    CGameTrigger* guarded = Make<CGameTrigger>(CPoint(100, 100));
    guarded->m_trap.m_activated = 1;
    // With this bit set the region keeps its trap and raises no trigger, although the action still
    // reports done.
    guarded->m_dwFlags = 0x800;

    // The queue is emptied after each target, so each check sees only its own DISARMED and the
    // guarded region starts with an empty queue.
    for (CGameAIBase* target : std::vector<CGameAIBase*>{door, container, region}) {
        EXPECT_EQ(Run(CAIAction::REMOVETRAPS, target->m_id), CGameAIBase::ACTION_DONE);
        EXPECT_EQ(TriggersQueued(), std::vector<int16_t>{CAITrigger::DISARMED});
        DropMessages();
    }
    EXPECT_EQ(door->m_trap.m_activated, 0);
    EXPECT_EQ(door->m_drawPoly, 0);
    EXPECT_EQ(container->m_trap.m_activated, 0);
    EXPECT_EQ(container->m_trap.m_detected, 0);
    EXPECT_EQ(region->m_trap.m_activated, 0);

    EXPECT_EQ(Run(CAIAction::REMOVETRAPS, guarded->m_id), CGameAIBase::ACTION_DONE);
    EXPECT_EQ(guarded->m_trap.m_activated, 1);
    EXPECT_TRUE(TriggersQueued().empty());
}

TEST_F(DoorActions, ALinkedTravelRegionKeepsThirtyTwoCharactersAndFollowsTheDoor) {
    const std::string name(40, 'T');
    CGameTrigger* region = Make<CGameTrigger>(CPoint(10, 10));
    // The region is registered under the first 32 of the 40 characters. The door can only find it
    // if the action cuts the name before looking it up.
    m_area->AddNamedObject(CString(name.substr(0, 32).c_str()), region->m_id);
    CGameDoor* door = Make<CGameDoor>(CPoint(100, 100));
    CAIAction action = Action(302, door->m_id);
    action.m_string1 = name.c_str();
    EXPECT_EQ(Execute(Actor(), action), CGameAIBase::ACTION_DONE);
    EXPECT_EQ(std::string(static_cast<const char*>(door->m_travelTrigger)), name.substr(0, 32));
    // The door is closed: the region is switched off by its door (not by a script); opening the
    // door switches it on.
    EXPECT_EQ(region->m_dwFlags, CGameTrigger::FLAG_DOOR_CLOSED);
    // The region's flags drop to 0 without a Pump, so the door updates its linked region directly
    // while opening.
    Run(CAIAction::OPENDOOR, door->m_id);
    EXPECT_EQ(region->m_dwFlags, 0u);
}

TEST_F(DoorActions, ATileStateChangesOnlyFromTheMatchingState) {
    CAreaFileTiledObject record{};
    CGameTiledObject* tiled = new CGameTiledObject(m_area, &record, nullptr, 0);
    // A request of 1 moves primary to secondary, and a request of 0 moves it back.
    tiled->m_tiledObject.m_nState = CTiledObject::STATE_PRIMARY_TILE; // bit 0 set
    EXPECT_EQ(Run(CAIAction::CHANGETILESTATE, tiled->m_id, 1), CGameAIBase::ACTION_DONE);
    EXPECT_EQ(tiled->m_tiledObject.m_nState, CTiledObject::STATE_SECONDARY_TILE);
    // The state is no longer primary, so repeating the request must not toggle it back.
    Run(CAIAction::CHANGETILESTATE, tiled->m_id, 1);
    EXPECT_EQ(tiled->m_tiledObject.m_nState, CTiledObject::STATE_SECONDARY_TILE);
    Run(CAIAction::CHANGETILESTATE, tiled->m_id, 0);
    EXPECT_EQ(tiled->m_tiledObject.m_nState, CTiledObject::STATE_PRIMARY_TILE);
}

TEST_F(DoorActions, ARegionSwitchedOffStillSendsItsState) {
    CGameTrigger* region = Make<CGameTrigger>(CPoint(10, 10));
    // The region is already off when it is switched off again. Unlike the switches in the next
    // test, this action sends its message without a change.
    region->m_dwFlags = CGameTrigger::FLAG_INACTIVE;
    region->m_drawPoly = 30;
    EXPECT_EQ(Run(CAIAction::TRIGGERACTIVATION, region->m_id, 0), CGameAIBase::ACTION_DONE);
    ASSERT_EQ(Queued<CMessageTriggerStatus>().size(), 1u);
    EXPECT_EQ(Queued<CMessageTriggerStatus>()[0]->m_flags, CGameTrigger::FLAG_INACTIVE);
    // The outline is cleared by the action itself, before any message is delivered.
    EXPECT_EQ(region->m_drawPoly, 0);
    DropMessages();
    Run(CAIAction::TRIGGERACTIVATION, region->m_id, 1);
    EXPECT_EQ(region->m_dwFlags & CGameTrigger::FLAG_INACTIVE, 0u);
}

TEST_F(DoorActions, SwitchesSendAMessageOnlyForAChange) {
    CAreaFileStaticObject staticRecord{};
    staticRecord.m_sequence = 3;
    // Five letters and three zeros fill the eight-byte name field exactly.
    std::memcpy(staticRecord.m_palette, "PAL01\0\0\0", 8);
    CGameStatic* animation = new CGameStatic(m_area, &staticRecord);
    // The record is all zeros, so the spawn point starts out disabled, as the cases below rely on.
    CAreaFileRandomMonsterSpawningPoint spawnRecord{};
    CGameSpawning* point = new CGameSpawning(m_area, &spawnRecord);
    CGameContainer* container = Make<CGameContainer>(CPoint(100, 100));
    struct Case {
        const char* what;
        CAIAction action;
        size_t sent;
    };
    // The action is taken by value, so the text is set on a copy that can be placed straight into
    // the table.
    auto named = [](CAIAction action, const char* text) {
        action.m_string1 = text;
        return action;
    };
    // The sequence 0x10003 counts as the current one because its low 16 bits are 3, the value set
    // in the record. Palette names are compared without regard to case, so pal01 matches PAL01.
    const Case cases[] = {
        {"start a running static", Action(CAIAction::STATIC_START, animation->m_id), 0},
        {"stop a running static", Action(CAIAction::STATIC_STOP, animation->m_id), 1},
        {"the current sequence", Action(340, animation->m_id, 0x10003), 0},
        {"another sequence", Action(340, animation->m_id, 4), 1},
        {"the current palette in lower case", named(Action(341, animation->m_id), "pal01"), 0},
        {"another palette", named(Action(341, animation->m_id), "PAL02"), 1},
        {"activate a disabled spawn point", Action(CAIAction::SPAWNPT_ACTIVATE, point->m_id), 1},
        {"deactivate a disabled spawn point", Action(CAIAction::SPAWNPT_DEACTIVATE, point->m_id), 0},
        {"spawn from a disabled spawn point", Action(CAIAction::SPAWNPT_SPAWN, point->m_id), 0},
        {"enable an enabled container", Action(253, container->m_id, 1), 0},
        {"disable an enabled container", Action(253, container->m_id, 0), 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Execute(Actor(), c.action), CGameAIBase::ACTION_DONE) << c.what;
        // This counts the whole queue, so an extra message of another type would fail the case
        // too.
        EXPECT_EQ(static_cast<size_t>(m_app->m_cMessageHandler.GetQueuedCount()), c.sent) << c.what;
        // Dropping the messages undelivered keeps the objects in their starting state. That is why
        // the spawn point still counts as disabled in the row after the one that activates it.
        DropMessages();
    }
    // The messages carry the change out.
    Execute(Actor(), Action(CAIAction::STATIC_STOP, animation->m_id));
    Execute(Actor(), named(Action(341, animation->m_id), "PAL02"));
    Execute(Actor(), Action(CAIAction::SPAWNPT_ACTIVATE, point->m_id));
    Execute(Actor(), Action(253, container->m_id, 0));
    // One change of each kind is now delivered together, and only after this do the objects show
    // the new values.
    Pump();
    EXPECT_NE(animation->m_header.m_flags & 0x8, 0u);
    EXPECT_TRUE(CResRef(animation->m_header.m_palette) == "PAL02");
    EXPECT_NE(point->m_header.m_enabled, 0);
    EXPECT_NE(container->m_dwFlags & 0x20, 0u);
    // A switch aimed at the wrong kind of object fails.
    EXPECT_EQ(Run(CAIAction::STATIC_START, container->m_id), CGameAIBase::ACTION_ERROR);
}
