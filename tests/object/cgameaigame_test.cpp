/*
 * Checks the two objects that carry scripts without being creatures, one for an area and one for
 * the whole game. They enter themselves in CGameObjectArray when constructed, take part in script
 * passes like other script owners, and differ from creatures in how they treat skipped time. The
 * last test follows the game's object through InitGame and DestroyGame.
 */
#include "object/cgameaigame.h"

#include <gtest/gtest.h>

#include "WorldTest.h"
#include "creature/objcreature.h"

namespace {

class ScriptObjects : public CWorldTest {};

} // namespace

// Construction alone is enough for GetShare to find the object under its id. A new object also
// holds one waiting trigger, ONCREATION, so its first script pass has something to answer.
TEST_F(ScriptObjects, TheyRegisterThemselvesAndTakeTheirTypes) {
    CGameAIArea* area = new CGameAIArea();
    CGameAIGame* game = new CGameAIGame();
    EXPECT_EQ(area->GetObjectType(), CGameObject::TYPE_AREA_AI);
    EXPECT_EQ(game->GetObjectType(), CGameObject::TYPE_GAME_AI);
    CGameObject* found = nullptr;
    ASSERT_EQ(CGameObjectArray::GetShare(area->m_id, &found), CGameObjectArray::SUCCESS);
    EXPECT_EQ(found, area);
    EXPECT_EQ(area->GetAIType()->m_instance, area->m_id);
    ASSERT_EQ(CGameObjectArray::GetShare(game->m_id, &found), CGameObjectArray::SUCCESS);
    EXPECT_EQ(found, game);
    EXPECT_TRUE(area->m_queuedActions.IsEmpty());
    ASSERT_EQ(area->m_pendingTriggers.GetCount(), 1);
    EXPECT_EQ(area->m_pendingTriggers.GetHead()->m_triggerId, CAITrigger::ONCREATION);
    EXPECT_EQ(area->m_pScripts[CGameAIBase::ScriptSlot(CGameAIBase::SCRIPT_LEVEL_DEFAULT)], nullptr)
        << "no script is loaded here";
}

// The block answers ONCREATION, which the object already holds, so a single ProcessAI call both
// runs the pass and uses up the trigger.
TEST_F(ScriptObjects, TheFirstUpdateOfAnAreaScriptObjectRunsAPass) {
    CGameAIArea* script = Make<CGameAIArea>(CPoint(0, 0), CGameObject::LIST_BACK);
    script->SetScript(
        CGameAIBase::SCRIPT_LEVEL_DEFAULT,
        CScriptBuilder().Block({ScriptTrigger(CAITrigger::ONCREATION)}, {ScriptAction(NOT_INSTANT)}).Build());
    script->ProcessAI();
    EXPECT_EQ(script->m_nScriptPasses, 1);
    EXPECT_TRUE(script->m_pendingTriggers.IsEmpty()) << "its creation trigger was answered";
    EXPECT_EQ(script->m_curAction.m_actionId, NOT_INSTANT) << "after SETINTERRUPT, run at once as instant";
}

// The timer has 1 left and 900 is skipped, yet it stays at 1. For a creature a skip of 15 is
// already enough to end and remove the same timer.
TEST_F(ScriptObjects, TheyNeverForbidSavingAndSkippedTimeLeavesTheirTimers) {
    CGameAIBase* objects[] = {Make<CGameAIArea>(CPoint(0, 0)), Make<CGameAIGame>(CPoint(0, 0))};
    for (CGameAIBase* object : objects) {
        // Starts at 0 so that the 0xFFFFFFFF below is known to have been written by the call.
        uint32_t reason = 0;
        EXPECT_TRUE(object->CanSaveGame(reason, 0, 0));
        EXPECT_EQ(reason, 0xFFFFFFFFu);
        object->m_timers.AddTail(new CGameTimer(1, 4));
        EXPECT_TRUE(object->CompressTime(15 * 60));
        EXPECT_EQ(object->m_timers.GetHead()->m_time, 1);
        EXPECT_EQ(object->m_pArea, m_area) << "and they stay placed";
    }
    // A creature's timers do run down.
    CGameSprite* creature = Make<CGameSprite>(CPoint(1, 1));
    creature->m_timers.AddTail(new CGameTimer(1, 4));
    creature->CompressTime(15);
    EXPECT_TRUE(creature->m_timers.IsEmpty());
}

TEST_F(ScriptObjects, InitGameMakesTheGameScriptObjectAndDestroyGameEndsIt) {
    m_game->InitGame();
    CGameObject* found = nullptr;
    ASSERT_EQ(CGameObjectArray::GetShare(m_game->m_gameObjectId, &found), CGameObjectArray::SUCCESS);
    // An ASSERT because the cast below is valid only for an object of this type.
    ASSERT_EQ(found->GetObjectType(), CGameObject::TYPE_GAME_AI);
    CAIScript* script =
        static_cast<CGameAIGame*>(found)->m_pScripts[CGameAIBase::ScriptSlot(CGameAIBase::SCRIPT_LEVEL_DEFAULT)];
    ASSERT_NE(script, nullptr);
    EXPECT_TRUE(script->m_resRef == "KORVAN");
    EXPECT_EQ(m_game->m_worldTimer.m_gameTime, 1u);
    EXPECT_EQ(m_game->m_bGameLoaded, 1);

    // Kept because DestroyGame sets the field to -1, and the old id is needed to show that it no
    // longer finds an object.
    const int handle = m_game->m_gameObjectId;
    m_game->DestroyGame();
    EXPECT_EQ(m_game->m_gameObjectId, -1);
    EXPECT_EQ(m_game->m_bGameLoaded, 0);
    EXPECT_EQ(m_game->m_gameAreas[0], nullptr) << "the areas went with the game";
    EXPECT_NE(CGameObjectArray::GetShare(handle, &found), CGameObjectArray::SUCCESS);
    EXPECT_EQ(CGameObjectArray::m_nextObjectId, CGameObjectArray::FIRST_ORDINARY) << "the table starts again";
}
