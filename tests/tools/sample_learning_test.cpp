// The sample's lines for teaching spells: an item effect's resource (the spell a scroll teaches)
// and a creature's intelligence, read back through the engine's readers; bad lines refused with
// the file, the line and what is wrong.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "WorldTest.h"
#include "creature/citem.h"
#include "creature/objcreature.h"
#include "effect/cgameeffect.h"
#include "sample_creatures.h"
#include "sample_items.h"

namespace {

// Builds items and creatures from short text sources and checks the result at two levels. Accepted
// text becomes file bytes, which the engine's own item and sprite classes then load, so writer and
// reader must agree on the layout. Refused text must give no value and leave a message in the
// error string. One creature is checked in its raw header instead, without a sprite.
class SampleLearning : public CWorldTest {};

} // namespace

TEST_F(SampleLearning, AResourceLineNamesTheResourceOfTheEffectAboveIt) {
    std::string error;
    // The resource sits between two effects to show that it binds to the one before it and does
    // not carry over to the next. It is written in lower case but compared with SPLEARND below.
    const auto bytes = BuildTextItem("type 9\nability magical 0d0 0 0 0\neffect 147 1 0 0 1 0\nresource splearnd\n"
                                     "effect 30 1 5 0 1 0\n",
                                     "S.itm.txt", error);
    ASSERT_TRUE(bytes.has_value()) << error;
    Serve("SCROLLD", 1005, std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
    CItem item(CResRef("SCROLLD"), 0, 0, 0, 0, 0);
    // Ability 0, effects 0 and 1, in the order of the text; the test owns both returned effects
    // and frees them through unique_ptr.
    const std::unique_ptr<CGameEffect> learn(item.GetAbilityEffect(0, 0, nullptr));
    const std::unique_ptr<CGameEffect> other(item.GetAbilityEffect(0, 1, nullptr));
    ASSERT_NE(learn, nullptr);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(learn->m_opcode, 147);
    EXPECT_EQ(learn->m_resource, CResRef("SPLEARND"));
    EXPECT_EQ(other->m_resource, CResRef()) << "the next effect names none";
}

TEST(SampleLearningText, ABadResourceLineNamesItsFileAndLine) {
    const struct {
        const char* text;
        // Only the start of the expected error, so a case can stop before the wording that
        // follows.
        const char* message;
    } cases[] = {
        {"type 9\nresource SPLEARND\n", "S.itm.txt:2: a resource line follows the effect it belongs to"},
        {"type 9\nability magical 0d0 0 0 0\nresource SPLEARND\n",
         "S.itm.txt:3: a resource line follows the effect it belongs to"},
        {"type 9\nability magical 0d0 0 0 0\neffect 147 1 0 0 1 0\nresource TOOLONGNAME\n",
         "S.itm.txt:4: a resource line is"},
        {"type 9\nability magical 0d0 0 0 0\neffect 147 1 0 0 1 0\nresource ../X\n", "S.itm.txt:4: a resource line is"},
        {"type 9\nability magical 0d0 0 0 0\neffect 147 1 0 0 1 0\nresource\n", "S.itm.txt:4: a resource line is"},
        {"type 9\nability magical 0d0 0 0 0\neffect 147 1 0 0 1 0\nresource A\nresource B\n",
         "S.itm.txt:5: an effect names one resource"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(BuildTextItem(c.text, "S.itm.txt", error).has_value()) << c.text;
        // rfind with position 0 can match only at the start, which makes this a prefix test.
        EXPECT_EQ(error.rfind(c.message, 0), 0u) << error;
    }
}

TEST_F(SampleLearning, AnIntelligenceLineGivesTheScore) {
    std::string error;
    const auto image = BuildTextCreature("hp 20\nclass 1\nintelligence 18\n", "L.cre.txt", {}, error);
    ASSERT_TRUE(image.has_value()) << error;
    auto* creature = new CGameSprite(image->data(), static_cast<int>(image->size()), 0, 0xFFFFFFFF, 0, 0, 0x7FFFFFFF,
                                     CPoint(10, 10), 0, 0);
    creature->AddToArea(m_area, CPoint(10, 10), 0, CGameObject::LIST_FRONT);
    EXPECT_EQ(creature->m_baseStats.m_INT, 18);
    const auto plain = BuildTextCreature("hp 20\n", "L.cre.txt", {}, error);
    ASSERT_TRUE(plain.has_value()) << error;
    CCreatureFileHeader header{};
    // The header is read after the first 8 bytes, so the size check must come before the copy.
    ASSERT_GE(plain->size(), 8 + sizeof header);
    std::memcpy(&header, plain->data() + 8, sizeof header);
    EXPECT_EQ(header.m_INT, 10) << "the writer's 10 without the line";
    // 26 and -1 lie just outside the range 0 to 25; the last text gives no score at all.
    for (const char* bad : {"hp 20\nintelligence 26\n", "hp 20\nintelligence -1\n", "hp 20\nintelligence\n"}) {
        EXPECT_FALSE(BuildTextCreature(bad, "L.cre.txt", {}, error).has_value()) << bad;
        EXPECT_EQ(error.rfind("L.cre.txt:2: an intelligence line is \"intelligence <0 to 25>\"", 0), 0u) << error;
    }
    // Both values are the same, so it is the repetition that is refused, and the message points to
    // the second line. The error string still holds the previous refusal here, so the check also
    // needs the builder to replace it.
    EXPECT_FALSE(BuildTextCreature("hp 20\nintelligence 9\nintelligence 9\n", "L.cre.txt", {}, error).has_value());
    EXPECT_EQ(error.rfind("L.cre.txt:3: \"intelligence\" is given twice", 0), 0u) << error;
}
