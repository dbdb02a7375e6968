/*
 * Tests how CGameEffectFile turns an .eff file into a CGameEffect: which fields come from the
 * file, which are reset, and when no effect results. The fixture points installPath at its own
 * folder tree, tests write files into the override folder there, and Scan makes them findable by
 * name, so it has to run between Install and the first lookup. The last test leaves the .eff path
 * and hands an effect block inside an item resource straight to CGameEffect::DecodeEffect.
 */
#include "effect/cgameeffectfile.h"

#include <gtest/gtest.h>

#include <memory>

#include "EffectWriter.h"
#include "LogCapture.h"
#include "TestTree.h"
#include "WorldTest.h"
#include "core/QuDimm.h"
#include "core/QuDimmPrivate.h"
#include "effect/cgameeffect_hp.h"

namespace {

// Effect files as loose files of an override folder, found by the resource manager's own scan.
class EffectFiles : public CWorldTest {
  protected:
    void SetUp() override {
        CWorldTest::SetUp();
        // The path is saved before it is replaced, and TearDown puts it back, so later tests do
        // not look in this test's tree.
        m_savedInstall = installPath;
        installPath = m_tree.Install().string().c_str();
    }
    void TearDown() override {
        CWorldTest::TearDown();
        installPath = m_savedInstall;
    }
    void Install(const char* name, const std::vector<unsigned char>& bytes) {
        m_tree.WriteFile(std::string("install/override/") + name + ".eff", bytes);
    }
    static void Scan() {
        dimmAddOverride("install:/override", 2);
        dimmScanOverrides("*", "*");
    }

    CTestTree m_tree;
    CString m_savedInstall;
};

} // namespace

TEST_F(EffectFiles, AFileGivesItsEffectWithItsCreationTimeAndAFreshFirstApplication) {
    // The clock stands at 5000 while the file stores 321, so a creation time taken from the game
    // timer would show.
    m_game->m_worldTimer.m_gameTime = 5000;
    // The stored first application 0, hit kind 1 and reserved bytes 0x5A differ from what comes
    // out: GetEffect yields 1, 0 and 0 for them, while the parameter, the resources and the
    // creation time are kept.
    Install("SLEEPY", EffectFile(CEffectRecordWriter()
                                     .Version("EFF V2.0")
                                     .Opcode(17)
                                     .Param1(6)
                                     .Resource("lower")
                                     .Resource2("two")
                                     .Resource3("three")
                                     .SourceRes("srcitem")
                                     .CreationTime(321)
                                     .FirstApplication(0)
                                     .HitKind(1)
                                     .Reserved(0x5A)));
    Scan();
    CGameEffectFile file(CResRef("sleepy"));
    std::unique_ptr<CGameEffect> effect(file.GetEffect());
    ASSERT_NE(dynamic_cast<CGameEffectHeal*>(effect.get()), nullptr);
    EXPECT_EQ(effect->m_param1, 6);
    EXPECT_EQ(effect->m_creationTime, 321u);
    EXPECT_EQ(effect->m_firstApplication, 1);
    EXPECT_EQ(effect->m_resource, CResRef("LOWER"));
    EXPECT_EQ(effect->m_resource2, CResRef("TWO"));
    EXPECT_EQ(effect->m_resource3, CResRef("THREE"));
    // Compared as raw bytes: the equality checks above hold for names stored in lower case against
    // upper-case ones, so they cannot show whether the stored letters were kept.
    EXPECT_EQ(memcmp(effect->m_sourceRes.GetResRef(), "srcitem", 7), 0) << "the source resource as stored";
    EXPECT_EQ(effect->m_hitKind, 0);
    EXPECT_EQ(effect->m_reserved[59], 0);
    EXPECT_EQ(effect->m_sourceId, -1);
    EXPECT_EQ(effect->m_targetId, -1);
    // Each call is a new effect of the file, which stays loaded.
    std::unique_ptr<CGameEffect> again(file.GetEffect());
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again.get(), effect.get());
    EXPECT_NE(file.GetRes()->m_pData, nullptr);
}

TEST_F(EffectFiles, ShortForeignAndMissingFilesGiveNoEffect) {
    const CEffectRecordWriter heal = CEffectRecordWriter().Opcode(17);
    // A whole file is 272 bytes, an 8-byte header and a 264-byte record. 271 therefore cuts off
    // the last byte, and 300 adds 28 bytes behind the record.
    Install("CUT", EffectFile(heal, 271));
    Install("HEADER", EffectFile(heal, 8));
    Install("LONGER", EffectFile(heal, 300));
    std::vector<unsigned char> foreign = EffectFile(heal);
    // Index 5 is the digit behind the V of "EFF V2.0".
    foreign[5] = '1';
    Install("FOREIGN", foreign);
    Install("NOCLASS", EffectFile(CEffectRecordWriter().Opcode(350)));
    Scan();
    struct Case {
        const char* name;
        bool effect;
        // Whether the message about a file too short for its record is expected; the other
        // failures give no effect without it.
        bool logged;
    };
    const Case cases[] = {
        {"CUT", false, true},      // one byte short of the record
        {"HEADER", false, true},   // the header alone
        {"LONGER", true, false},   // bytes behind the record are not read
        {"FOREIGN", false, false}, // "EFF V1.0" is refused by the resource's own check
        {"NOCLASS", false, false}, // an opcode without a class
        {"NOWHERE", false, false}, // no such file
        {"", false, false},        // no name
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new capture for each case keeps one file's message from counting for the next.
        CLogCapture log;
        CGameEffectFile file{CResRef(c.name)};
        std::unique_ptr<CGameEffect> effect(file.GetEffect());
        EXPECT_EQ(effect != nullptr, c.effect);
        EXPECT_EQ(log.HasPart("holds no whole effect"), c.logged);
    }
}

TEST_F(EffectFiles, BindingAnotherNameGivesUpTheFirst) {
    Install("FIRST", EffectFile(CEffectRecordWriter().Opcode(17)));
    Install("SECOND", EffectFile(CEffectRecordWriter().Opcode(187)));
    Scan();
    CGameEffectFile file(CResRef("FIRST"));
    // FIRST holds opcode 17, so the 187 read below can only come from SECOND.
    file.SetResRef(CResRef("SECOND"));
    std::unique_ptr<CGameEffect> effect(file.GetEffect());
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->m_opcode, 187);
    file.SetResRef(CResRef("NOWHERE"));
    EXPECT_EQ(file.GetRes(), nullptr);
    EXPECT_EQ(file.GetEffect(), nullptr);
}

TEST_F(EffectFiles, TheFactoryMendsABlockInsideAResourceWithoutTouchingTheFile) {
    CAbilityFile item;
    item.globalEffectCount = 1;
    item.effectRecords = 1;
    CWrittenAbilityFile written = WriteAbilityFile(item);
    // Four 0xFF bytes make the block's 32-bit dice size -1, which DecodeEffect replaces by 0.
    for (size_t i = 0; i < 4; ++i)
        written.bytes[written.effectOffset + CGameEffect::ITEM_EFFECT_DICE_SIZE + i] = 0xFF;
    const std::filesystem::path path = m_tree.WriteFile("install/override/BLADE.itm", written.bytes);
    Scan();
    auto* res = static_cast<CResItem*>(dimmGetResObject(CResRef("BLADE"), 1005, false));
    ASSERT_NE(res, nullptr);
    ASSERT_NE(res->Demand(), nullptr);
    const Item_effect_st* stored = res->GetEquipedEffect(0);
    ASSERT_NE(stored, nullptr);
    // DecodeEffect mends the block in place, so the const has to be cast away and the loaded
    // resource changes. A caller that must keep its bytes has to pass a copy.
    std::unique_ptr<CGameEffect> effect(
        CGameEffect::DecodeEffect(const_cast<Item_effect_st*>(stored), CPoint(), -1, CPoint(), -1));
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(stored->m_bytes[CGameEffect::ITEM_EFFECT_DICE_SIZE], 0) << "the resource's bytes keep the mend";
    EXPECT_EQ(m_tree.ReadFile("install/override/BLADE.itm"), std::string(written.bytes.begin(), written.bytes.end()))
        << "the file on disk does not";
}
