/*
 * Builds creature files in memory and checks how a sprite loads, replaces and writes back its
 * scripts, and how the file holders bind to resources. Scripts are first served under a resource
 * name; WithScripts then puts those names into a creature header and makes a sprite from it, and
 * Slot looks up what ended in a level. Serving has to come before the sprite is made, since its
 * scripts are loaded during that step.
 */
#include "CreatureFileTest.h"
#include "ScriptBuilder.h"
#include "creature/ccreaturefile.h"
#include "script/caiscript.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

class CreatureScripts : public CCreatureFileTest {
  protected:
    static constexpr int TYPE_SCRIPT = 1007;
    static constexpr int TYPE_SCRIPT_SOURCE = 1017;

    // A compiled script of one block, under a name and type.
    void ServeScript(const char* name, int type = TYPE_SCRIPT) {
        Game();
        m_texts.push_back(
            CompiledScript({CompiledBlock({CompiledTrigger(0x4023, 0)}, {CompiledResponse(1, {CompiledAction(36)})})}));
        Serve(name, type, m_texts.back());
    }
    void ServeEmptyScript(const char* name, int type = TYPE_SCRIPT) {
        Game();
        m_texts.push_back(CompiledScript({}));
        Serve(name, type, m_texts.back());
    }
    // A creature whose file names these override, class, race, general and default scripts.
    std::unique_ptr<CGameSprite> WithScripts(const std::vector<std::string>& names) {
        ServeItem("FIST");
        CCreatureWriter writer;
        writer.m_header.m_stats.m_hitPoints = 1;
        // Names go by position and hold at most 8 bytes, copied without a terminator, so a
        // full-length name fills its field. A shorter list leaves the later levels untouched.
        for (size_t i = 0; i < names.size(); ++i)
            memcpy(writer.m_header.m_stats.m_scripts[i], names[i].data(), std::min<size_t>(names[i].size(), 8));
        return Make(writer.Build(), 0, 1);
    }
    // Script levels are not array indexes; ScriptSlot maps one to the other.
    static CAIScript* Slot(CGameSprite& sprite, int16_t level) {
        return sprite.m_pScripts[CGameAIBase::ScriptSlot(level)];
    }

    std::vector<std::string> m_texts;
};

TEST_F(CreatureScripts, ScriptsWithoutBlocksAreDroppedButAClassScriptNamedNone) {
    ServeScript("OVR");
    ServeEmptyScript("EMPTY");
    ServeScript("DEF");
    // EMPTY exists but has no blocks and MISSING is not served at all; both end as a null slot.
    // The mixed case of NoNe shows that the comparison ignores case.
    std::unique_ptr<CGameSprite> sprite = WithScripts({"OVR", "NoNe", "EMPTY", "MISSING", "DEF"});
    ASSERT_NE(Slot(*sprite, CGameAIBase::SCRIPT_LEVEL_OVERRIDE), nullptr);
    EXPECT_EQ(Slot(*sprite, CGameAIBase::SCRIPT_LEVEL_OVERRIDE)->GetBlockCount(), 1);
    ASSERT_NE(Slot(*sprite, CGameAIBase::SCRIPT_LEVEL_CLASS), nullptr) << "\"none\" keeps its empty script";
    EXPECT_EQ(Slot(*sprite, CGameAIBase::SCRIPT_LEVEL_CLASS)->GetBlockCount(), 0);
    EXPECT_EQ(Slot(*sprite, CGameAIBase::SCRIPT_LEVEL_RACE), nullptr);
    EXPECT_EQ(Slot(*sprite, CGameAIBase::SCRIPT_LEVEL_GENERAL), nullptr);
    ASSERT_NE(Slot(*sprite, CGameAIBase::SCRIPT_LEVEL_DEFAULT), nullptr);

    // EMPTY now stands at the class level and is still dropped, so it is the name none that keeps
    // an empty script, not the level.
    std::unique_ptr<CGameSprite> plain = WithScripts({"", "EMPTY", "", "", "        "});
    EXPECT_EQ(Slot(*plain, CGameAIBase::SCRIPT_LEVEL_CLASS), nullptr);
    EXPECT_EQ(Slot(*plain, CGameAIBase::SCRIPT_LEVEL_DEFAULT), nullptr) << "a name of blanks";
}

TEST_F(CreatureScripts, AClassScriptMissingInTheSavedGamesFormIsReadAgainInThePlainOne) {
    // The form the saved-game flag prefers holds no block; the plain compiled script does.
    ServeEmptyScript("CLS", TYPE_SCRIPT_SOURCE);
    ServeScript("CLS");
    // Flag 0 ends with the plain script, flag 1 meets the empty form first and then reads the
    // plain one, and flag 2 stays with the empty form, which is dropped to null.
    for (int32_t flag : {0, 1, 2}) {
        Game().m_nClassScriptReadFlag = flag;
        std::unique_ptr<CGameSprite> sprite = WithScripts({"", "CLS"});
        CAIScript* script = Slot(*sprite, CGameAIBase::SCRIPT_LEVEL_CLASS);
        if (flag == 2) {
            EXPECT_EQ(script, nullptr) << "only flag 1 reads again";
        } else {
            ASSERT_NE(script, nullptr) << flag;
            EXPECT_EQ(script->GetBlockCount(), 1);
        }
    }
}

TEST_F(CreatureScripts, SetScriptKeepsTheNameWhereTheFileStoresIt) {
    ServeScript("OVR");
    std::unique_ptr<CGameSprite> sprite = WithScripts({"OVR", "", "", "", ""});
    const std::vector<CAIScript*> before(std::begin(sprite->m_pScripts), std::end(sprite->m_pScripts));

    // Levels 3 and 8 are not stored, so the slots keep their pointers and the script still belongs
    // to the test, which deletes it.
    auto* stray = new CAIScript(CResRef("STRAY"));
    sprite->SetScript(3, stray);
    sprite->SetScript(8, stray);
    EXPECT_EQ(std::vector<CAIScript*>(std::begin(sprite->m_pScripts), std::end(sprite->m_pScripts)), before);
    delete stray;

    sprite->SetScript(CGameAIBase::SCRIPT_LEVEL_GENERAL, new CAIScript(CResRef("GEN")));
    sprite->SetScript(CGameAIBase::SCRIPT_LEVEL_SPECIFICS, new CAIScript(CResRef("SPEC")));
    // A null script clears the stored name along with the slot, seen below as eight zero bytes at
    // 0x248.
    sprite->SetScript(CGameAIBase::SCRIPT_LEVEL_OVERRIDE, nullptr);
    EXPECT_EQ(Slot(*sprite, CGameAIBase::SCRIPT_LEVEL_OVERRIDE), nullptr);
    EXPECT_EQ(std::string(sprite->m_specificsScript.GetResRefStr()), "SPEC");
    const std::vector<uint8_t> written = Write(*sprite);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&written[0x248]), 8), std::string(8, '\0'));
    // 0x260 is 24 bytes past 0x248, three names of 8 bytes each, which makes this the fourth name,
    // the general script.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&written[0x260])), "GEN");
}

TEST_F(CreatureScripts, TheDisplayNameComesFromTheLongName) {
    const uint32_t name = Text("Korgan");
    ServeItem("FIST");
    CCreatureWriter writer;
    writer.m_header.m_stats.m_name = name;
    writer.m_header.m_stats.m_hitPoints = 1;
    EXPECT_EQ(std::string(Make(writer.Build())->m_displayName), "Korgan");
}

TEST_F(CreatureScripts, HoldersBindOnceReleaseOnTheEmptyNameAndGiveNoBytesWithoutAResource) {
    Game();
    CCreatureWriter writer;
    const std::vector<uint8_t> image = writer.Build();
    const std::string bytes(image.begin(), image.end());
    Serve("GUARD", 1009, bytes);
    Serve("BROKEN", 1009, "CRE V9.9 damaged");
    Register("GONE", 1009);

    CCreatureFile file{CResRef("GUARD")};
    ASSERT_NE(file.GetData(), nullptr);
    EXPECT_EQ(file.GetDataSize(), image.size());
    EXPECT_EQ(memcmp(file.GetData(), image.data(), image.size()), 0);
    CRes* bound = file.GetRes();
    const void* data = file.GetData();
    file.SetResRef(CResRef("GUARD"));
    EXPECT_EQ(file.GetRes(), bound);
    EXPECT_EQ(file.GetData(), data) << "the same name keeps the binding";

    file.SetResRef(CResRef());
    EXPECT_EQ(file.GetRes(), nullptr);
    EXPECT_EQ(file.GetData(), nullptr);
    EXPECT_EQ(file.GetDataSize(), 0u);

    // These fail in different ways: BROKEN has bytes that do not form a valid creature file, GONE
    // is registered without content and NOSUCH is unknown. The caller sees the same size of 0 for
    // each.
    for (const char* name : {"BROKEN", "GONE", "NOSUCH"}) {
        CCreatureFile other{CResRef(name)};
        EXPECT_EQ(other.GetDataSize(), 0u) << name;
    }
    CCharacterFile character{CResRef("NOCHAR")};
    EXPECT_EQ(character.GetDataSize(), 0u);
    // A holder made without a name gives null data rather than failing.
    CBiographyFile biography;
    EXPECT_EQ(biography.GetData(), nullptr);
}

} // namespace
