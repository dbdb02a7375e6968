// The fixture of the conversation tests: the small world with the trigger and action lists the
// dialogue texts are compiled against, a string table with the lines and the button texts, a Lua
// state for the globals the conversation writes, and creatures whose actions are recorded.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <lua.hpp>

#include "DlgWriter.h"
#include "TestTree.h"
#include "TlkWriter.h"
#include "WorldTest.h"
#include "app/QuorinLua.h"
#include "creature/objcreature.h"
#include "object/cgamedialog.h"

// A creature whose actions are recorded in the order they run (each ends at once).
class CRecordingSprite : public CGameSprite {
  public:
    int16_t ExecuteAction() override {
        m_executed.push_back(m_curAction.m_actionId);
        if (m_curAction.m_actionId == CAIAction::SETINTERRUPT) return CGameAIBase::ExecuteAction();
        return ACTION_DONE;
    }
    std::vector<int16_t> m_executed;
};

class CDialogTest : public CWorldTest {
  public:
    // The ids of a condition's triggers or a response's actions, head first.
    template <class T> static std::vector<int16_t> Ids(const CTypedPtrList<CPtrList, T*>& list, int16_t T::*id) {
        std::vector<int16_t> ids;
        POSITION pos = list.GetHeadPosition();
        while (pos != nullptr)
            ids.push_back(list.GetNext(pos)->*id);
        return ids;
    }

  protected:
    static constexpr int TYPE_DLG = 1011;
    static constexpr int16_t TRUE_TRIGGER = CAITrigger::AITRUE;
    static constexpr int16_t FALSE_TRIGGER = CAITrigger::AIFALSE;

    void ServeRuleTables() override {
        CWorldTest::ServeRuleTables();
        ServeIds("TRIGGER", CIdsWriter()
                                .Entry(TRUE_TRIGGER, "True()")
                                .Entry(FALSE_TRIGGER, "False()")
                                .Entry(CAITrigger::GLOBAL, "Global(S:Name*,I:Value*)")
                                .Text());
        ServeIds("ACTION", CIdsWriter()
                               .Entry(INSTANT_A, "SetGlobal(S:Name*,I:Value*)")
                               .Entry(INSTANT_B, "Spell(O:Target*,I:Spell*)")
                               .Entry(NOT_INSTANT, "Wait(I:Seconds*)")
                               .Text());
    }

    void SetUp() override {
        CWorldTest::SetUp();
        if (g_lua == nullptr) {
            g_lua = luaL_newstate();
            m_ownLua = true;
        }
        CTlkWriter tlk;
        tlk.AddText("");
        m_hello = tlk.AddText("Well met.");
        m_again = tlk.AddText("Back again?");
        m_yes = tlk.AddText("Yes.");
        m_no = tlk.AddText("No.");
        m_quest = tlk.AddText("Find the ring.");
        std::vector<unsigned int> engine(0x20, 0);
        engine[0x15] = tlk.AddText("Continue");
        engine[0x16] = tlk.AddText("End Dialog");
        const auto path = m_tree.WriteFile("install/dialog.tlk", tlk.Build());
        ASSERT_TRUE(m_app->m_cTlkTable.AddTlkFile(0, CString(path.c_str())));
        m_app->m_cTlkTable.LoadEngineStrings(0xF00000, static_cast<unsigned int>(engine.size()), engine.data());
        m_world = m_app->m_pEngineWorld;
        m_pc = Make<CRecordingSprite>(CPoint(100, 100));
        m_pc->m_displayName = "Ann";
        m_npc = Make<CRecordingSprite>(CPoint(140, 100));
        m_npc->m_displayName = "Bob";
        m_npc->m_dialog = "BOB";
    }

    void TearDown() override {
        CWorldTest::TearDown();
        if (m_ownLua) {
            lua_close(g_lua);
            g_lua = nullptr;
        }
    }

    static void ServeDialog(const char* name, const std::vector<unsigned char>& bytes) {
        Serve(name, TYPE_DLG, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }

    // Starts the owner's dialogue with the party member and runs the messages it sent.
    int Start(const char* dialog = "BOB") {
        const int started = m_world->StartDialog(CResRef(dialog), m_pc->m_id, m_npc->m_id, 0, 0);
        Pump();
        return started;
    }
    CGameDialogSprite* Current() const { return m_world->GetCurrentDialog(); }
    // Chooses the reply the way the player's click does, and runs one conversation update and
    // the messages it sent.
    void Choose(int32_t marker) {
        m_world->OnDialogReplyClick(marker);
        Current()->AsynchronousUpdate();
        Pump();
    }
    // The texts of the dialogue display, in order, empty lines left out.
    std::vector<std::string> Lines() const {
        std::vector<std::string> lines;
        for (const CScreenWorld::CDialogLine& line : m_world->m_lDialogLines) {
            if (line.m_text.IsEmpty()) continue;
            lines.push_back(std::string(static_cast<const char*>(line.m_name)) + "|" +
                            static_cast<const char*>(line.m_text));
        }
        return lines;
    }
    const CScreenWorld::CDialogLine* LineWithText(const char* text) const {
        for (const CScreenWorld::CDialogLine& line : m_world->m_lDialogLines) {
            if (line.m_text == text) return &line;
        }
        return nullptr;
    }
    static std::string LuaString(const char* name) {
        lua_getglobal(g_lua, name);
        const char* value = lua_tostring(g_lua, -1);
        std::string result = value != nullptr ? value : "(nil)";
        lua_pop(g_lua, 1);
        return result;
    }

    CTestTree m_tree;
    CScreenWorld* m_world = nullptr;
    CRecordingSprite* m_pc = nullptr;
    CRecordingSprite* m_npc = nullptr;
    uint32_t m_hello = 0, m_again = 0, m_yes = 0, m_no = 0, m_quest = 0;
    bool m_ownLua = false;
};
