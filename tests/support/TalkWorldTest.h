// The walking world of SpriteWorldTest.h ready for conversations, the party and travel: a Lua
// state for the globals a conversation writes, dialogue files served by name, a speaker and a
// listener standing two cells apart, and helpers that run an action the way the dispatcher does.
#pragma once

#include <lua.hpp>

#include <cstring>
#include <string>
#include <vector>

#include "DlgWriter.h"
#include "SpriteWorldTest.h"
#include "app/QuorinLua.h"
#include "object/cgamedialog.h"
#include "screens/vanscreenworld.h"

class CTalkWorldTest : public CSpriteWorldTest {
  protected:
    static constexpr int TYPE_DLG = 1011;

    // The triggers dialogue states are compiled against.
    void ServeRuleTables() override {
        CSpriteWorldTest::ServeRuleTables();
        ServeIds("TRIGGER",
                 CIdsWriter().Entry(CAITrigger::AITRUE, "True()").Entry(CAITrigger::AIFALSE, "False()").Text());
    }

    void SetUp() override {
        CSpriteWorldTest::SetUp();
        if (g_lua == nullptr) {
            g_lua = luaL_newstate();
            m_ownLua = true;
        }
        m_world = m_app->m_pEngineWorld;
        m_speaker = Creature(CPoint(10, 10));
        m_listener = Creature(CPoint(12, 10));
    }
    void TearDown() override {
        CSpriteWorldTest::TearDown();
        if (m_ownLua) {
            lua_close(g_lua);
            g_lua = nullptr;
        }
    }

    static void ServeDialog(const char* name, const std::vector<unsigned char>& bytes) {
        Serve(name, TYPE_DLG, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }
    // A one-state dialogue of that name that pauses the game, or runs on without pausing.
    static void ServeGreeting(const char* name, bool noPause = false) {
        ServeDialog(name, WriteGreetingDialog(0, noPause ? DIALOG_NO_PAUSE : 0));
    }
    // The conversation the world screen runs now; null for none.
    CGameDialogSprite* Talk() const { return m_world->GetCurrentDialog(); }
    bool Talking() const { return Talk() != nullptr && m_world->m_bLeadingDialog != 0; }
    // Makes the action the speaker's current one, aimed at the target, and runs it once through
    // the creature's dispatcher.
    int16_t Run(CGameSprite* actor, CAIAction action, CGameSprite* target) {
        if (target != nullptr)
            action.m_object.m_instance = target->m_id;
        else
            action.m_object = CAIObjectType::NOONE;
        actor->SetCurrAction(action);
        return actor->ExecuteAction();
    }
    // Runs the current action once more, a tick later.
    static int16_t Again(CGameSprite* actor) {
        ++actor->m_actionTickCount;
        return actor->ExecuteAction();
    }
    static CAIAction Action(int16_t id, const char* string1 = "") {
        CAIAction action(id, CPoint(0, 0), 0, 0);
        action.m_string1 = string1;
        return action;
    }
    static void SetScriptName(CGameSprite* creature, const char* name) {
        std::memset(creature->m_scriptName, 0, sizeof(creature->m_scriptName));
        std::strncpy(creature->m_scriptName, name, sizeof(creature->m_scriptName) - 1);
    }

    CScreenWorld* m_world = nullptr;
    CGameSprite* m_speaker = nullptr;
    CGameSprite* m_listener = nullptr;
    bool m_ownLua = false;
};
