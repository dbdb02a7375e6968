// The world of WorldTest.h in a temporary home with an empty characters folder ("home:/characters")
// among the scanned override folders, the Lua state, a string table with its override table (where
// biographies are), and a named creature to export, m_hero ("Ardan", no string reference).
#pragma once

#include "TestTree.h"
#include "TlkWriter.h"
#include "WorldTest.h"
#include "app/QuorinLua.h"
#include "core/QuDimm.h"
#include "core/QuDimmPrivate.h"
#include "creature/objcreature.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <filesystem>
#include <string>
#include <vector>

class CCharacterFolderTest : public CWorldTest {
  protected:
    void SetUp() override {
        CWorldTest::SetUp();
        homePath = m_tree.Home().string().c_str();
        std::filesystem::create_directories(m_tree.Home() / "characters");
        overrides.SetSize(0, 32);
        dimmAddBuiltInOverrides();
        dimmSortOverrides();
        dimmScanOverrides("*", "*");
        if (g_lua == nullptr) {
            ASSERT_EQ(bootstrapLua(), LUA_OK);
        }
        CTlkWriter tlk;
        tlk.AddText("");
        const auto path = m_tree.WriteFile("install/dialog.tlk", tlk.Build());
        ASSERT_TRUE(m_app->m_cTlkTable.AddTlkFile(0, CString(path.c_str())));
        m_app->m_cTlkTable.OpenOverride();
        m_hero = Make<CGameSprite>();
        m_hero->m_baseStats.m_name = 0xFFFFFFFF;
        m_hero->m_displayName = "Ardan";
    }
    void TearDown() override {
        CWorldTest::TearDown();
        dimmResetForTests();
    }
    // The character file of that name in the characters folder.
    std::filesystem::path Chr(const char* name) const {
        return m_tree.Home() / "characters" / (std::string(name) + ".chr");
    }
    // Writes the bytes as the character file of that name (through the resource manager).
    template <class Bytes> void WriteCharacter(const char* name, const Bytes& bytes) {
        ASSERT_TRUE(dimmReplaceResourceWithData(CString(CVanGame::CHARACTERS_FOLDER), name, 1018,
                                                const_cast<typename Bytes::value_type*>(bytes.data()),
                                                static_cast<unsigned int>(bytes.size())));
    }

    CTestTree m_tree;
    CGameSprite* m_hero = nullptr;
};
