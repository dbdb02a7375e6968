// Fixtures for the character rules: creatures that queries find by their handle, and a game of
// the game's application around the rule tables (its options, its string table and its kit
// list are what some queries read).
//
// CSpriteHandles registers creatures in the object table, so CGameSprite::FindByHandle finds
// them, while it lives. CCharacterRulesTest builds the application and its game over the 2DA resources a test
// has served (Serve2DA) on the first call of Rules() or Game(); texts added with Text() make up
// the string table, and EngineText() the engine strings (0xF00000 and up).
#pragma once

#include "RuleTablesTest.h"
#include "TestTree.h"
#include "TlkWriter.h"
#include "app/ckorvanquorin.h"
#include "creature/objcreature.h"
#include "game/vangame.h"
#include "object/cgameobjectarray.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

// Sets the three level statistics of a block.
inline void SetLevels(CDerivedStats& stats, int first, int second = 0, int third = 0) {
    stats.SetAtOffset(CDerivedStats::OFFSET_LEVEL1, first);
    stats.SetAtOffset(CDerivedStats::OFFSET_LEVEL2, second);
    stats.SetAtOffset(CDerivedStats::OFFSET_LEVEL3, third);
}

class CSpriteHandles {
  public:
    CSpriteHandles() = default;
    ~CSpriteHandles() { Clear(); }
    // Takes the handles out of the object table again (before the creatures go, and before a
    // game's table would destroy them as its own); once the table holds nothing, its counters
    // start afresh, so a long test program never runs out of serials.
    void Clear() {
        for (int32_t handle : m_handles)
            CGameObjectArray::Delete(handle);
        m_handles.clear();
        for (int32_t slot = 0; slot <= CGameObjectArray::m_maxArrayIndex; ++slot)
            if (CGameObjectArray::m_pArray[slot].m_pObject != nullptr) return;
        CGameObjectArray::Clean();
    }
    CSpriteHandles(const CSpriteHandles&) = delete;
    CSpriteHandles& operator=(const CSpriteHandles&) = delete;

    // Registers the creature in the object table (which does not own it here); its handle
    // becomes the instance of its live and start types. Returns the handle.
    int32_t Add(CGameSprite& sprite) {
        int handle = -1;
        EXPECT_EQ(CGameObjectArray::Add(&handle, &sprite, 0), CGameObjectArray::SUCCESS);
        m_handles.push_back(handle);
        sprite.m_liveTypeAI.m_instance = handle;
        sprite.m_startTypeAI.m_instance = handle;
        return handle;
    }

  private:
    std::vector<int32_t> m_handles;
};

class CCharacterRulesTest : public CRuleTablesTest {
  protected:
    void TearDown() override {
        m_handles.Clear();
        m_sprites.clear();
        m_application.reset();
        m_tree.reset();
        CRuleTablesTest::TearDown();
    }

    // The game's rule tables, the game and its application: built on the first call.
    CRuleTables& Rules() { return Game().m_ruleTables; }
    CVanGame& Game() {
        Build();
        return *m_application->m_pObjectGame;
    }

    // Adds a text to the string table (before the first Rules() or Game()) and returns its
    // string reference. With tokens, its <TOKEN>s are replaced when it is fetched.
    uint32_t Text(std::string_view text, bool tokens = false) {
        m_bTexts = true;
        return m_tlk.Add(static_cast<uint16_t>(CTlkWriter::TEXT | (tokens ? CTlkWriter::TOKENS : 0)), text);
    }
    // Adds a text as the engine string reference (0xF00000 and up) answers it.
    void EngineText(uint32_t reference, std::string_view text, bool tokens = false) {
        const size_t index = reference - ENGINE_STRINGS;
        if (m_engineStrings.size() <= index) m_engineStrings.resize(index + 1, 0);
        m_engineStrings[index] = Text(text, tokens);
    }
    // The value of a token of the string table, "(unset)" when it has none.
    static std::string Token(const char* name) {
        CString value;
        if (g_pKorvanQuorin == nullptr || !g_pKorvanQuorin->m_cTlkTable.m_tokens.Lookup(name, value)) return "(unset)";
        return std::string(static_cast<const char*>(value));
    }

    // A creature of the class, race and kit (its live and start types and its statistics
    // block), with a handle; its class levels, flags and colours are the test's to set.
    CGameSprite& Character(unsigned char classId, unsigned char race = 1, uint32_t kit = 0x4000,
                           unsigned char gender = 1) {
        m_sprites.push_back(std::make_unique<CGameSprite>());
        CGameSprite& sprite = *m_sprites.back();
        for (CAIObjectType* type : {&sprite.m_liveTypeAI, &sprite.m_startTypeAI}) {
            type->m_class = classId;
            type->m_race = race;
            type->m_gender = gender;
        }
        sprite.m_baseStats.SetKit(kit);
        sprite.m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_KIT, static_cast<int32_t>(kit));
        m_handles.Add(sprite);
        return sprite;
    }

    static void Levels(CDerivedStats& stats, int first, int second = 0, int third = 0) {
        SetLevels(stats, first, second, third);
    }

    CSpriteHandles m_handles;

  private:
    void Build() {
        if (m_application != nullptr) return;
        m_tree = std::make_unique<CTestTree>();
        m_application = std::make_unique<CKorvanQuorin>();
        if (m_bTexts) {
            const auto path = m_tree->WriteFile("install/dialog.tlk", m_tlk.Build());
            EXPECT_TRUE(m_application->m_cTlkTable.AddTlkFile(0, CString(path.c_str())));
            m_application->m_cTlkTable.LoadEngineStrings(
                ENGINE_STRINGS, static_cast<unsigned int>(m_engineStrings.size()), m_engineStrings.data());
        }
        m_application->m_pObjectGame = new CVanGame(); // the application deletes it
    }

    static constexpr uint32_t ENGINE_STRINGS = 0xF00000;
    // Entry 0 is the empty text, as in the game's tables.
    CTlkWriter m_tlk = [] {
        CTlkWriter tlk;
        tlk.AddText("");
        return tlk;
    }();
    bool m_bTexts = false;
    std::vector<unsigned int> m_engineStrings;
    std::vector<std::unique_ptr<CGameSprite>> m_sprites;
    std::unique_ptr<CTestTree> m_tree;
    std::unique_ptr<CKorvanQuorin> m_application;
};
