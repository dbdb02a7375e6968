// Effects aimed at doors and regions: the door's use roll against the effect's probability
// window (a region has none), knock against a lock magic cannot open, detect traps, and effect
// files that apply effect files.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "EffectWriter.h"
#include "GameDataWriters.h"
#include "WorldTest.h"
#include "area/careaeffects.h"
#include "area/cgamedoor.h"
#include "area/cgametrigger.h"
#include "creature/objcreature.h"
#include "effect/cgameeffect.h"
#include "net/cmessageai.h"
#include "net/cmessageareaobject.h"
#include "net/cmessagetext.h"
#include "net/cmessageworld.h"
#include "screens/vanscreenworld.h"

namespace {

class AreaObjectEffects : public CWorldTest {
  protected:
    void SetUp() override {
        CWorldTest::SetUp();
        m_caster = Make<CGameSprite>(CPoint(400, 400));
    }
    CGameDoor* Door(uint32_t flags) {
        CAreaFileDoorObject record{};
        record.m_flags = flags;
        const uint16_t box[4] = {100, 100, 139, 159};
        std::memcpy(record.m_openBox, box, sizeof(box));
        std::memcpy(record.m_closedBox, box, sizeof(box));
        CGameDoor* door = new CGameDoor(m_area, &record, nullptr, 0);
        m_area->SortLists();
        return door;
    }
    CGameTrigger* Region(uint32_t flags) {
        CAreaFileTriggerObject record{};
        record.m_type = CAreaFileTriggerObject::TYPE_PROXIMITY;
        record.m_flags = flags;
        record.m_trapped = 1;
        const uint16_t box[4] = {300, 300, 339, 339};
        std::memcpy(record.m_box, box, sizeof(box));
        CGameTrigger* region = new CGameTrigger(m_area, &record, nullptr, 0);
        m_area->SortLists();
        return region;
    }
    CGameEffect* Effect(int32_t opcode) {
        auto* effect = new CGameEffect();
        effect->m_opcode = opcode;
        effect->m_sourceId = m_caster->m_id;
        return effect;
    }
    static void ServeEffectFile(const char* name, int32_t opcode, int32_t param1, const char* resource) {
        const std::vector<unsigned char> bytes =
            EffectFile(CEffectRecordWriter().Opcode(opcode).Param1(param1).Resource(resource));
        Serve(name, 1016, std::string(bytes.begin(), bytes.end()));
    }
    std::vector<int16_t> TriggersOn(int32_t id) {
        std::vector<int16_t> ids;
        for (CMessageSetTrigger* message : Queued<CMessageSetTrigger>())
            if (message->m_targetId == id) ids.push_back(message->m_trigger.m_triggerId);
        return ids;
    }
    // Game-state messages of the subtype sent to the other machines (type byte, 'C', subtype).
    int Sent(uint8_t subtype) const {
        int count = 0;
        for (const CSentMessage& message : SentMessages())
            if (message.m_data.size() > 2 && message.m_data[1] == CMessage::MSG_TYPE_CMESSAGE &&
                message.m_data[2] == subtype)
                ++count;
        return count;
    }
    CGameSprite* m_caster = nullptr;
};

} // namespace

// A door takes an effect only when its latest use roll lies in the effect's window, bounds
// included; a region takes every effect.
TEST_F(AreaObjectEffects, ADoorRollsForAnEffectAndARegionNever) {
    CGameDoor* door = Door(CGameDoor::FLAG_LOCKED);
    door->m_useRoll = 60;
    const struct {
        uint16_t lower, upper;
        bool holds;
    } windows[] = {{0, 59, false}, {61, 99, false}, {60, 60, true}, {0, 99, true}};
    for (const auto& w : windows) {
        door->m_dwFlags = CGameDoor::FLAG_LOCKED;
        CGameEffect* knock = Effect(AreaEffect::OPCODE_KNOCK);
        knock->m_probabilityLower = w.lower;
        knock->m_probabilityUpper = w.upper;
        door->AddEffect(knock, 0, 0, 0);
        EXPECT_EQ((door->m_dwFlags & CGameDoor::FLAG_LOCKED) == 0, w.holds) << w.lower << ".." << w.upper;
    }

    CGameTrigger* region = Region(CGameTrigger::FLAG_DETECTABLE);
    CGameEffect* detect = Effect(AreaEffect::OPCODE_DETECT_TRAPS);
    detect->m_probabilityLower = 50;
    detect->m_probabilityUpper = 10; // a window no roll lies in
    region->AddEffect(detect, 0, 0, 0);
    EXPECT_EQ(region->m_trap.m_detected, 1);
}

// Knock on a lock of difficulty 100 shows the door's own text (or the engine's when it has
// none) and keeps the lock; any other lock clears and the door opens where it is controlled.
TEST_F(AreaObjectEffects, KnockShowsTheDoorsTextOnALockOfDifficulty100AndOpensAnyOther) {
    CGameDoor* door = Door(CGameDoor::FLAG_LOCKED | CGameDoor::FLAG_DETECTABLE);
    door->m_lockDifficulty = 100;
    door->m_lockpickString = 4321;
    door->AddEffect(Effect(AreaEffect::OPCODE_KNOCK), 0, 0, 0);
    ASSERT_EQ(Queued<CMessageDisplayTextRef>().size(), 1u);
    EXPECT_EQ(Queued<CMessageDisplayTextRef>()[0]->m_textRef, 4321);
    EXPECT_EQ(Queued<CMessageDisplayTextRef>()[0]->m_textColor, AreaEffect::COLOUR_TEXT);
    ASSERT_EQ(Queued<CMessageUnlock>().size(), 1u);
    EXPECT_EQ(Queued<CMessageUnlock>()[0]->m_flags, CGameDoor::FLAG_LOCKED | CGameDoor::FLAG_DETECTABLE);
    EXPECT_TRUE(Queued<CMessageDoorOpen>().empty());
    Pump();
    EXPECT_EQ(door->m_dwFlags, CGameDoor::FLAG_LOCKED | CGameDoor::FLAG_DETECTABLE) << "still locked and closed";

    door->m_lockpickString = static_cast<uint32_t>(-1);
    door->AddEffect(Effect(AreaEffect::OPCODE_KNOCK), 0, 0, 0);
    ASSERT_EQ(Queued<CMessageDisplayTextRef>().size(), 1u);
    EXPECT_EQ(Queued<CMessageDisplayTextRef>()[0]->m_textRef, AreaEffect::STRREF_LOCK_TOO_HARD);
    DropMessages();

    door->m_lockDifficulty = 99;
    door->AddEffect(Effect(AreaEffect::OPCODE_KNOCK), 0, 0, 0);
    EXPECT_EQ(door->m_dwFlags & CGameDoor::FLAG_LOCKED, 0u);
    ASSERT_EQ(Queued<CMessageDoorOpen>().size(), 1u);
    EXPECT_EQ(Queued<CMessageDoorOpen>()[0]->m_targetId, door->m_id);
    EXPECT_EQ(Queued<CMessageDoorOpen>()[0]->m_callerId, door->m_id);
    Pump();
    EXPECT_NE(door->m_dwFlags & CGameDoor::FLAG_OPEN, 0u) << "the door opened itself";
}

// Detect traps finds a detectable trap once (DETECTED, the status twice around a highlight of
// 400); a found trap only has its highlight refreshed; an undetectable door stays as it is.
TEST_F(AreaObjectEffects, DetectTrapsFindsADoorsDetectableTrapOnceAndThenOnlyRefreshes) {
    // The door's status and highlight go to the other machines only: host a session.
    OpenSession(true);
    CGameDoor* door = Door(0);
    door->m_remotePlayerID = HOST_PLAYER;
    door->m_remoteObjectID = door->m_id;
    door->m_trap.m_activated = 1;
    door->AddEffect(Effect(AreaEffect::OPCODE_DETECT_TRAPS), 0, 0, 0);
    EXPECT_EQ(door->m_trap.m_detected, 0) << "no detectable bit";
    EXPECT_EQ(door->m_drawPoly, 0);
    EXPECT_TRUE(Queued<CMessageSetTrigger>().empty());

    door->m_dwFlags = CGameDoor::FLAG_DETECTABLE;
    door->AddEffect(Effect(AreaEffect::OPCODE_DETECT_TRAPS), 0, 0, 0);
    EXPECT_EQ(door->m_trap.m_detected, 1);
    EXPECT_EQ(door->m_drawPoly, AreaEffect::TRAP_HIGHLIGHT);
    EXPECT_EQ(TriggersOn(door->m_id), std::vector<int16_t>{CAITrigger::DETECTED});
    EXPECT_EQ(Sent(CMessageDoorStatus::MSG_SUBTYPE), 2);
    EXPECT_EQ(Sent(CMessageSetDrawPoly::MSG_SUBTYPE), 1);

    DropMessages();
    ClearSentMessages();
    door->m_drawPoly = 7;
    door->AddEffect(Effect(AreaEffect::OPCODE_DETECT_TRAPS), 0, 0, 0);
    EXPECT_EQ(door->m_drawPoly, AreaEffect::TRAP_HIGHLIGHT);
    EXPECT_TRUE(Queued<CMessageSetTrigger>().empty());
    EXPECT_EQ(Sent(CMessageDoorStatus::MSG_SUBTYPE), 0);
    EXPECT_EQ(Sent(CMessageSetDrawPoly::MSG_SUBTYPE), 1) << "the refreshed highlight";
    ClearSentMessages();
}

// A region announces a found trap once; a switched-off region ignores detect traps.
TEST_F(AreaObjectEffects, DetectTrapsOnARegionSkipsOneSwitchedOff) {
    CGameTrigger* off = Region(CGameTrigger::FLAG_DETECTABLE | CGameTrigger::FLAG_DOOR_CLOSED);
    off->AddEffect(Effect(AreaEffect::OPCODE_DETECT_TRAPS), 0, 0, 0);
    EXPECT_EQ(off->m_trap.m_detected, 0);
    CGameTrigger* hidden = Region(0);
    hidden->AddEffect(Effect(AreaEffect::OPCODE_DETECT_TRAPS), 0, 0, 0);
    EXPECT_EQ(hidden->m_trap.m_detected, 0) << "no detectable bit";

    CGameTrigger* region = Region(CGameTrigger::FLAG_DETECTABLE);
    region->AddEffect(Effect(AreaEffect::OPCODE_DETECT_TRAPS), 0, 0, 0);
    EXPECT_EQ(region->m_trap.m_detected, 1);
    EXPECT_EQ(region->m_drawPoly, AreaEffect::TRAP_HIGHLIGHT);
    EXPECT_EQ(TriggersOn(region->m_id), std::vector<int16_t>{CAITrigger::DETECTED});
    EXPECT_EQ(Queued<CMessageTriggerStatus>().size(), 1u);
}

// An effect file is applied only with parameter 1 of 0, and one that applies itself ends.
TEST_F(AreaObjectEffects, ADoorAppliesAnEffectFileOnlyWithParameter1ZeroAndStopsOneThatAppliesItself) {
    ServeEffectFile("KNOCKEFF", AreaEffect::OPCODE_KNOCK, 0, "");
    ServeEffectFile("SELFEFF", AreaEffect::OPCODE_EFFECT_FILE, 0, "SELFEFF");
    CGameDoor* door = Door(CGameDoor::FLAG_LOCKED);
    CGameEffect* apply = Effect(AreaEffect::OPCODE_EFFECT_FILE);
    apply->m_resource = CResRef("KNOCKEFF");
    apply->m_param1 = 1;
    door->AddEffect(apply, 0, 0, 0);
    EXPECT_EQ(door->m_dwFlags, CGameDoor::FLAG_LOCKED);
    apply = Effect(AreaEffect::OPCODE_EFFECT_FILE);
    apply->m_resource = CResRef("KNOCKEFF");
    door->AddEffect(apply, 0, 0, 0);
    EXPECT_EQ(door->m_dwFlags, 0u);

    apply = Effect(AreaEffect::OPCODE_EFFECT_FILE);
    apply->m_resource = CResRef("SELFEFF");
    door->AddEffect(apply, 0, 0, 0); // returns: the depth is limited
    CGameTrigger* region = Region(0);
    apply = Effect(AreaEffect::OPCODE_EFFECT_FILE);
    apply->m_resource = CResRef("SELFEFF");
    region->AddEffect(apply, 0, 0, 0);
    EXPECT_EQ(door->m_dwFlags, 0u);
}

// Casting: the source is told to cast at the door from the front of its queue.
TEST_F(AreaObjectEffects, CastSpellMakesTheSourceCastAtTheDoor) {
    CGameDoor* door = Door(0);
    CGameEffect* cast = Effect(AreaEffect::OPCODE_CAST_SPELL);
    cast->m_resource = CResRef("SPWI112");
    cast->m_param1 = 3;
    door->AddEffect(cast, 0, 0, 0);
    ASSERT_EQ(Queued<CMessageInsertAction>().size(), 1u);
    const CMessageInsertAction* message = Queued<CMessageInsertAction>()[0];
    EXPECT_EQ(message->m_action.m_actionId, CAIAction::FORCESPELL);
    EXPECT_EQ(message->m_action.m_string1, CString("SPWI112"));
    EXPECT_EQ(message->m_action.m_int1, 3);
    EXPECT_EQ(message->m_targetId, m_caster->m_id);
}

// Only a region shakes the screen: for the duration in ticks, the low byte of parameter 1 across
// and, turned over with parameter 2 of 1, down; a door ignores the opcode.
TEST_F(AreaObjectEffects, ARegionShakesTheScreenAndADoorDoesNot) {
    const struct {
        int32_t param1, param2, duration;
        int8_t across, down;
        uint16_t steps;
    } cases[] = {
        {0x0105, 0, 2, 5, 5, 30},
        {0x0105, 1, 2, 5, -5, 30},
        {0xFE, 1, 1, -2, 2, 15},
        {3, 0, 100000, 3, 3, UINT16_MAX},
    };
    CGameTrigger* region = Region(0);
    for (const auto& c : cases) {
        DropMessages();
        CGameEffect* shake = Effect(269);
        shake->m_param1 = c.param1;
        shake->m_param2 = c.param2;
        shake->m_duration = c.duration;
        region->AddEffect(shake, 0, 0, 0);
        ASSERT_EQ(Queued<CMessageScreenShake>().size(), 1u) << c.param1;
        const CMessageScreenShake* message = Queued<CMessageScreenShake>()[0];
        EXPECT_EQ(message->m_x, c.across) << c.param1;
        EXPECT_EQ(message->m_y, c.down) << c.param1;
        EXPECT_EQ(message->m_steps, c.steps) << c.param1;
        EXPECT_EQ(message->m_force, 1);
        EXPECT_EQ(message->m_callerId, region->m_id);
    }
    DropMessages();
    CGameDoor* door = Door(0);
    CGameEffect* shake = Effect(269);
    shake->m_param1 = 5;
    door->AddEffect(shake, 0, 0, 0);
    EXPECT_TRUE(Queued<CMessageScreenShake>().empty());
}

// A found trap pauses the game when the player asked for it: the world screen's notice names the
// object and shows the engine's line; a trap already found, or the option off, pauses nothing.
TEST_F(AreaObjectEffects, AFoundTrapArmsTheWorldScreensAutoPauseWhenTheOptionAsks) {
    CScreenWorld* world = m_app->GetEngineWorld();
    m_app->m_pActiveEngine = world;
    m_game->m_options.m_nAutoPauseState = 0;
    CGameTrigger* quiet = Region(CGameTrigger::FLAG_DETECTABLE);
    quiet->AddEffect(Effect(AreaEffect::OPCODE_DETECT_TRAPS), 0, 0, 0);
    EXPECT_EQ(quiet->m_trap.m_detected, 1);
    EXPECT_EQ(world->m_autoPause.m_objectId, -1) << "the option is off";

    m_game->m_options.m_nAutoPauseState = AreaEffect::AUTO_PAUSE_TRAP_FOUND;
    CGameTrigger* region = Region(CGameTrigger::FLAG_DETECTABLE);
    region->AddEffect(Effect(AreaEffect::OPCODE_DETECT_TRAPS), 0, 0, 0);
    EXPECT_EQ(world->m_autoPause.m_objectId, region->m_id);
    EXPECT_EQ(world->m_autoPause.m_text, AreaEffect::STRREF_TRAP_PAUSE);
    // The next world update pauses and clears the notice.
    m_game->m_bGameLoaded = 1;
    ASSERT_EQ(world->m_bPaused, 0);
    world->AsynchronousUpdate(1);
    EXPECT_EQ(world->m_bPaused, 1);
    EXPECT_EQ(m_game->m_worldTimer.m_active, 0);
    EXPECT_EQ(world->m_autoPause.m_objectId, -1);
    // Found again: only the highlight is refreshed, nothing pauses.
    region->AddEffect(Effect(AreaEffect::OPCODE_DETECT_TRAPS), 0, 0, 0);
    EXPECT_EQ(world->m_autoPause.m_objectId, -1);
    // Outside a multiplayer game only the world screen on show pauses.
    m_app->m_pActiveEngine = nullptr;
    CGameTrigger* elsewhere = Region(CGameTrigger::FLAG_DETECTABLE);
    elsewhere->AddEffect(Effect(AreaEffect::OPCODE_DETECT_TRAPS), 0, 0, 0);
    EXPECT_EQ(world->m_autoPause.m_objectId, -1);
    DropMessages();
}

// Clean air on any of the three clears its area's air on every machine: one message with the
// area's name and the effect's table.
TEST_F(AreaObjectEffects, CleanAirAskedOfAnObjectCleansItsArea) {
    CGameDoor* door = Door(0);
    CGameTrigger* region = Region(0);
    for (CGameAIBase* object : {static_cast<CGameAIBase*>(door), static_cast<CGameAIBase*>(region)}) {
        CGameEffect* effect = Effect(AreaEffect::OPCODE_CLEAN_AIR);
        effect->m_resource = CResRef("CLEANTBL");
        object->AddEffect(effect, 0, 0, 0);
        std::vector<CMessageCleanAir*> sent = Queued<CMessageCleanAir>();
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0]->m_area, m_area->m_resRef);
        EXPECT_EQ(sent[0]->m_table, CResRef("CLEANTBL"));
        EXPECT_EQ(sent[0]->m_targetId, -1);
        Pump();
    }
}
