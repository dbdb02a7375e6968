// The record screen's four detail texts (hit points, armour class, THAC0, damage) and the
// inventory's rating of an item tried on a copy of the creature.
#include "CombatTest.h"
#include "CreatureWriter.h"
#include "TestTree.h"
#include "TlkWriter.h"

#include <gtest/gtest.h>

#include <map>

#include "app/Quorin.h"
#include "app/QuorinLua.h"
#include "app/ckorvanquorin.h"
#include "effect/cgameeffect.h"
#include "screens/vanscreeninventory.h"

namespace {

using D = CDerivedStats;
constexpr int SLOT_WEAPON = CGameSpriteEquipment::SLOT_WEAPON;
constexpr int SLOT_SHIELD = CGameSpriteEquipment::SLOT_SHIELD;
constexpr int SLOT_RING = 7;
// Engine strings are looked up by their offset from this base. 0xF00000 is 15728640, so reference
// 15729891 ("Current") is entry 1251 of the table loaded in SetUp.
constexpr uint32_t ENGINE = 0xF00000;

class Breakdown : public CCombatTest {
  protected:
    // The base tables go in first and these two are added to them. STATVAL's default is "0", so a
    // statistic without a row adds nothing to a rating; the Rating tests rely on just armour class
    // (-1.5) and maximum damage (1) having weight.
    void ServeRuleTables() override {
        CCombatTest::ServeRuleTables();
        ServeIds("STATS", CIdsWriter().Entry(1, "MAXHITPOINTS").Entry(2, "ARMORCLASS").Text());
        Serve2DA("STATVAL", C2DAWriter("0", {"VALUE"}).Row("ARMORCLASS", {"-1.5"}).Row("DAMAGE_MAX", {"1"}).Text());
    }

    void SetUp() override {
        CCombatTest::SetUp();
        // ENGINE_MODE is static and outlives the test, so its value is kept here and TearDown puts
        // it back after a test has changed it.
        m_mode = CQuorin::ENGINE_MODE;
        // The labels read as short words, and the items have names.
        const std::map<uint32_t, const char*> labels = {
            {15729891, "Current"}, {15729895, "Maximum"}, {15729660, "HP"},      {15729476, "THAC0"},
            {15729499, "Bonus"},   {15729204, "d"},       {15728871, "Nothing"}, {15729890, "Natural"},
            {15729852, "Off"},     {15729853, "Main"},    {15729973, "Bless"},   {15729916, "Set"},
            {15729974, "Aid"},     {15729452, "Aided"},
        };
        CTlkWriter tlk;
        tlk.AddText("");
        // Entries without a label stay 0. The highest label, 15729974, is entry 1334, so one past
        // 15729975 needs a longer vector: the subscript below does no bounds check.
        std::vector<unsigned int> engine(1336, 0);
        for (const auto& [reference, text] : labels)
            engine[reference - ENGINE] = tlk.AddText(text);
        // Item and Cursor look names up with at(), which throws for a name missing from this list,
        // so a new test item must be added here first.
        for (const char* name : {"Sword", "Shield", "Club", "Ring", "Amulet", "Dagger", "Greatsword", "Scroll"})
            m_names[name] = tlk.AddText(name);
        const auto path = m_tree.WriteFile("install/dialog.tlk", tlk.Build());
        ASSERT_TRUE(m_app->m_cTlkTable.AddTlkFile(0, CString(path.c_str())));
        m_app->m_cTlkTable.LoadEngineStrings(ENGINE, static_cast<unsigned int>(engine.size()), engine.data());
        sprite = Fighter(CPoint(10, 10));
    }
    void TearDown() override {
        CQuorin::ENGINE_MODE = m_mode;
        CCombatTest::TearDown();
    }

    // An item of that name (the talk-table name too) in the slot.
    CItem* Item(const char* name, CItemFile file, int slot) {
        // Both names get the same text, so the expected lines do not depend on whether the item
        // counts as identified. Serving a name again with another file is how a test changes an
        // item between two reads.
        file.unidentifiedName = file.identifiedName = m_names.at(name);
        ServeItemFile(name, file);
        return Give(sprite, slot, name);
    }
    // The tests' weapons carry a single ability. Flag 0x2 makes one two-handed.
    static CItemFile Weapon(const CItemAbility& ability, uint32_t flags = 0) {
        CItemFile file;
        file.type = 20;
        file.flags = flags;
        file.abilities = {ability};
        return file;
    }
    // A worn item whose equipping effect is opcode with those parameters.
    static CItemFile Worn(uint16_t type, uint16_t opcode, int32_t param1, int32_t param2) {
        // What the two parameters mean depends on the opcode: with opcode 0, (2, 0) is a bonus of
        // 2 to armour class, while (3, 16) sets natural armour class to 3.
        CItemFile file;
        file.type = type;
        CEffectBlock effect;
        effect.opcode = opcode;
        effect.param1 = param1;
        effect.param2 = param2;
        effect.timing = CGameEffect::EFFECTTYPE_EQUIPED;
        file.equipping = {effect};
        return file;
    }

    // Read fills this by position, in the argument order of GetStatBreakdown. The fields share one
    // type, so a swapped pair would still compile and put texts under the wrong name.
    struct Texts {
        std::string ac, hp, thac0, damage;
    };
    Texts Read() {
        // The strings start non-empty, so a text that was appended to, or left unwritten, would
        // keep "old" and fail the comparisons.
        CString ac("old"), hp("old"), thac0("old"), damage("old");
        sprite->GetStatBreakdown(ac, hp, thac0, damage);
        return {static_cast<const char*>(ac), static_cast<const char*>(hp), static_cast<const char*>(thac0),
                static_cast<const char*>(damage)};
    }
    static bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

    CGameSprite* sprite = nullptr;
    std::map<std::string, uint32_t> m_names;
    CTestTree m_tree;
    int32_t m_mode = 0;
};

TEST_F(Breakdown, HiddenHitPointsShowQuestionMarks) {
    CQuorin::ENGINE_MODE = 2;
    sprite->m_baseStats.m_hitPoints = 7;
    sprite->m_derivedStats.SetAtOffset(D::OFFSET_MAXHITPOINTS, 12);
    EXPECT_EQ(Read().hp, "Current: 7\nMaximum: 12");
    // The bonus stays set for the rest of the test, so the question-mark texts also show that
    // hiding drops the bonus line.
    sprite->m_bonusStats.SetAtOffset(D::OFFSET_MAXHITPOINTS, 3);
    EXPECT_EQ(Read().hp, "Current: 7\nMaximum: 12\nHP: 3");

    sprite->m_baseStats.m_flags |= 0x1000;
    EXPECT_EQ(Read().hp, "Current: ?\nMaximum: ?");
    // The flag is cleared before the spell state is set, so the last check has a single cause for
    // the hiding.
    sprite->m_baseStats.m_flags &= ~0x1000u;
    sprite->m_derivedStats.SetSpellState(35);
    EXPECT_EQ(Read().hp, "Current: ?\nMaximum: ?") << "the spell state hides them too";
}

TEST_F(Breakdown, TheDamageTextShowsTheDiceOrSaysThereIsNone) {
    Item("Sword", Weapon(Melee(2, 4, 1)), SLOT_WEAPON);
    // rfind with position 0 can match just at the start, so this means "begins with" and leaves
    // the later lines open. The failure message prints the whole text.
    EXPECT_EQ(Read().damage.rfind("Sword: 2d4 + 1\n", 0), 0u) << Read().damage;
    Item("Sword", Weapon(Melee(1, 4, -1)), SLOT_WEAPON);
    // A negative bonus is written as a subtraction, "1d4 - 1", not as "+ -1".
    EXPECT_EQ(Read().damage.rfind("Sword: 1d4 - 1\n", 0), 0u) << Read().damage;

    // No dice and no damage effect.
    Item("Club", Weapon(Melee(0, 0)), SLOT_WEAPON);
    EXPECT_EQ(Read().damage.rfind("Club: Nothing\n", 0), 0u) << Read().damage;
    // No dice, a damage effect: its dice and bonus.
    CItemAbility byEffect = Melee(0, 0);
    CEffectBlock damage;
    damage.opcode = 12;
    damage.param1 = 3;
    damage.diceCount = 1;
    damage.diceSize = 10;
    byEffect.effects = {damage};
    Item("Club", Weapon(byEffect), SLOT_WEAPON);
    // The line is built from the effect: diceCount 1, diceSize 10 and param1 3 give "1d10 + 3".
    // Unlike the dice of the ability itself, it comes after a line break.
    EXPECT_EQ(Read().damage.rfind("\nClub: 1d10 + 3\n", 0), 0u) << Read().damage;
}

TEST_F(Breakdown, ATwoHandedWeaponHidesTheShieldSlotsEffects) {
    Item("Shield", Worn(12, 0, 2, 0), SLOT_SHIELD);
    Item("Sword", Weapon(Melee(1, 8)), SLOT_WEAPON);
    // Lower armour class is better, so the shield's bonus of 2 reads as -2. The bonus block is set
    // by hand to the same -2, which the shield's line accounts for in full, leaving nothing for a
    // "Bonus" line.
    sprite->m_bonusStats.SetAtOffset(D::OFFSET_ARMORCLASS, -2);
    EXPECT_TRUE(Has(Read().ac, "\nShield: -2")) << Read().ac;
    EXPECT_FALSE(Has(Read().ac, "Bonus")) << "the shield's line explains the bonus block's armour class";

    // The shield stays in its slot and the block keeps its -2; just the weapon's flags change.
    // With the shield's line gone, nothing explains the -2.
    Item("Greatsword", Weapon(Melee(2, 6), 0x2), SLOT_WEAPON);
    EXPECT_FALSE(Has(Read().ac, "Shield")) << Read().ac;
    EXPECT_TRUE(Has(Read().ac, "\nBonus: -2")) << "unexplained, it shows as a bonus";
}

TEST_F(Breakdown, TheLowestNaturalArmourClassWinsTheLine) {
    sprite->m_baseStats.m_armorClassEffective = 10;
    EXPECT_EQ(Read().ac.rfind("Natural: 10", 0), 0u) << Read().ac;
    // Parameter 16 sets the natural value instead of adding to it. The ring's 3 beats both the
    // creature's own 10 and the amulet's 5, and the winning item's name stands on the line above
    // the value.
    Item("Ring", Worn(10, 0, 3, 16), SLOT_RING);
    Item("Amulet", Worn(1, 0, 5, 16), 0);
    EXPECT_EQ(Read().ac.rfind("Ring\nNatural: 3", 0), 0u) << Read().ac;
    // The amulet is replaced by one that sets 2, which is below the ring's 3, so the name and the
    // value change together.
    Item("Amulet", Worn(1, 0, 2, 16), 0);
    EXPECT_EQ(Read().ac.rfind("Ring\nNatural: 3", 0), std::string::npos) << "the later, lower one wins";
    EXPECT_EQ(Read().ac.rfind("Amulet\nNatural: 2", 0), 0u) << Read().ac;
}

TEST_F(Breakdown, APolymorphShowsTheNewFormsArmourClassAndAShortFileChangesNothing) {
    sprite->m_baseStats.m_armorClassEffective = 10;
    CCreatureWriter form;
    form.m_header.m_stats.m_armorClassEffective = 4;
    const std::vector<uint8_t> image = form.Build();
    Serve("WOLFC", 1009, std::string_view(reinterpret_cast<const char*>(image.data()), image.size()));
    // The explicit length keeps the trailing zero bytes, at which a plain C string would stop.
    // Signature and version take 8 bytes and 3 zeros follow: 11 bytes, too short for a creature
    // header.
    Serve("STUBC", 1009, std::string_view("CRE V1.0\0\0\0", 11));
    CGameEffectBase record{};
    // Opcode 135 is the polymorph, and its resource names the creature file of the new form.
    record.m_opcode = 135;
    record.m_resource = CResRef("STUBC");
    sprite->m_timedEffects.AddTail(CGameEffect::DecodeEffectFromBase(&record));
    EXPECT_EQ(Read().ac.rfind("Natural: 10", 0), 0u) << "an unreadable form leaves the file's";
    record.m_resource = CResRef("WOLFC");
    // The record is reused, but each decode gives the list an effect of its own. The unreadable
    // form is still in the list here and does not keep the readable one from being used.
    sprite->m_timedEffects.AddTail(CGameEffect::DecodeEffectFromBase(&record));
    EXPECT_EQ(Read().ac.rfind("Natural: 4", 0), 0u) << Read().ac;
}

TEST_F(Breakdown, TheTHAC0TextStartsFromTheFileAndJoinsTheHandsInOffHandMode) {
    sprite->m_baseStats.m_thac0 = 17;
    Item("Sword", Weapon(Melee(1, 8)), SLOT_WEAPON);
    // Lower THAC0 is better, so a bonus of 2 is written as -2, and the off hand's -1 further down
    // as +1.
    sprite->m_derivedStats.SetAtOffset(D::OFFSET_THAC0BONUSRIGHT, 2);
    Texts texts = Read();
    EXPECT_EQ(texts.thac0, "THAC0: 17\nSword: -2") << "the unexplained bonus under the weapon's name";
    EXPECT_EQ(texts.thac0.find("\n\n"), std::string::npos);

    // An item setting THAC0 replaces the base line.
    Item("Ring", Worn(10, 54, 12, 1), SLOT_RING);
    EXPECT_EQ(Read().thac0.rfind("Ring\nSet: 12", 0), 0u) << Read().thac0;
    // The ring is taken off by hand, and the slot is cleared so that no deleted item stays behind
    // in it. Otherwise its "Set: 12" would replace the base line in the two-handed texts below.
    delete sprite->m_equipment.m_items[SLOT_RING];
    sprite->m_equipment.m_items[SLOT_RING] = nullptr;

    // A dagger in the off hand: both hands' lines, apart, each from the base line.
    Item("Dagger", Weapon(Melee(1, 4)), SLOT_SHIELD);
    sprite->m_derivedStats.SetAtOffset(D::OFFSET_THAC0BONUSLEFT, -1);
    texts = Read();
    // An empty line parts the two hands. The main hand's half opens with a single line break,
    // which this search does not take for the separator, and split + 2 skips the separator itself.
    const size_t split = texts.thac0.find("\n\n");
    ASSERT_NE(split, std::string::npos) << texts.thac0;
    EXPECT_EQ(texts.thac0.substr(0, split), "\nTHAC0: 17\nSword: -2\nMain-Sword: -2");
    EXPECT_EQ(texts.thac0.substr(split + 2), "THAC0: 17\nDagger-Off: +1");
    EXPECT_EQ(texts.damage, "Sword: 1d8\n\nDagger: 1d4\n");
}

TEST_F(Breakdown, BlessShowsInDamageAndTHAC0ButNotAsTheOffHandDamage) {
    Item("Sword", Weapon(Melee(1, 8)), SLOT_WEAPON);
    CGameEffectBase record{};
    record.m_opcode = 130;
    record.m_param1 = 1;
    record.m_timing = 0;
    sprite->m_timedEffects.AddTail(CGameEffect::DecodeEffectFromBase(&record));
    // The effect is already in the list, so this shows that the list alone is not enough: the line
    // also needs the general state 0x800000, set next.
    EXPECT_FALSE(Has(Read().damage, "Bless")) << "not without the blessed state";
    sprite->m_derivedStats.SetGeneralState(0x800000);
    Texts texts = Read();
    // The same bless of 1 reads +1 in damage and -1 in THAC0, as both are improvements.
    EXPECT_EQ(texts.damage, "Sword: 1d8\nBless: +1");
    EXPECT_EQ(texts.thac0, "THAC0: 0\nBless: -1");

    Item("Dagger", Weapon(Melee(1, 4)), SLOT_SHIELD);
    texts = Read();
    EXPECT_EQ(texts.damage, "Sword: 1d8\nBless: +1\nDagger: 1d4\nBless: +1");
    EXPECT_EQ(texts.thac0.rfind("\nBless: -1\n", 0), 0u) << texts.thac0;
    EXPECT_EQ(texts.thac0.find("Bless: +1"), std::string::npos) << "no damage line among the to-hit lines";
}

TEST_F(Breakdown, AidBlindnessAndATimedTHAC0AddTheirLines) {
    sprite->m_baseStats.m_thac0 = 18;
    const auto timed = [&](int32_t opcode, int32_t param1, int32_t param2, uint8_t power = 0) {
        AddTimedEffect(sprite, opcode, param1, param2, power);
    };
    // Aid carries two numbers: 2 for to-hit and damage, shown as -2 and +2, and 5 for hit points.
    timed(129, 2, 5);
    timed(74, 0, 0);
    // Parameter 2 makes the first parameter a percentage: 50% of 18 gives the 9 in the base line.
    timed(54, 50, 2, 1); // half the file's THAC0
    sprite->m_derivedStats.SetGeneralState(0x8000000 | 0x40000);
    const Texts texts = Read();
    EXPECT_TRUE(Has(texts.hp, "\nAided\nAid: +5")) << texts.hp;
    EXPECT_EQ(texts.damage, ": 1d8\nAid: +2") << "the kit's sword has no name";
    EXPECT_EQ(texts.thac0, "THAC0: 9\nAid: -2\n: +4") << "the blind state's 4 after aid's to-hit";
    // Just the tail is compared: "\n: +4" is 5 characters. A text shorter than that would make the
    // subtraction wrap and substr throw.
    EXPECT_EQ(texts.ac.substr(texts.ac.size() - 5), "\n: +4") << texts.ac;
}

class Rating : public Breakdown {
  protected:
    void SetUp() override {
        Breakdown::SetUp();
        // The application deletes its screen, and the screen its cursor item.
        if (m_app->m_pEngineInventory == nullptr) m_app->m_pEngineInventory = new CScreenInventory();
    }
    // The item of that name on the cursor.
    void Cursor(const char* name, CItemFile file) {
        file.unidentifiedName = file.identifiedName = m_names.at(name);
        ServeItemFile(name, file);
        // The screen deletes just the item it holds at the end, so an earlier cursor item has to
        // be deleted before the pointer is overwritten.
        delete m_app->m_pEngineInventory->m_pTempItem;
        m_app->m_pEngineInventory->m_pTempItem = new CItem(CResRef(name), 0, 0, 0, 0, 0);
    }
};

TEST_F(Rating, NoSlotAndAnUnusableScrollGiveNoRating) {
    Cursor("Ring", Worn(10, 0, 2, 0));
    // The result starts at a value no refusal gives, so reading 0 afterwards proves that the call
    // wrote it. It is set again before each call for the same reason.
    float out = 5.0f;
    CString text;
    EXPECT_EQ(sprite->GetRatingWithItem(out, text, -1), 0);
    EXPECT_EQ(out, 0.0f);
    // A slot past the equipment is no slot either (it would index past the slots).
    out = 5.0f;
    EXPECT_EQ(sprite->GetRatingWithItem(out, text, CGameSpriteEquipment::SLOTS), 0);
    EXPECT_EQ(out, 0.0f);

    CItemFile scroll;
    scroll.type = 11;
    // The level requirement is far above the fighter's, so the refusal comes from the item and not
    // from the slot.
    scroll.minLevel = 50;
    Cursor("Scroll", scroll);
    out = 5.0f;
    EXPECT_EQ(sprite->GetRatingWithItem(out, text, 15), 0);
    EXPECT_EQ(out, 0.0f);
    EXPECT_EQ(m_app->m_pEngineInventory->m_pTempItem->GetResRef(), CResRef("Scroll")) << "the cursor keeps its item";
}

TEST_F(Rating, ARingTriedOnACopyReportsTheChangedStatistics) {
    Cursor("Ring", Worn(10, 0, 2, 0));
    // Counts the occupied entries of the object table, up to and including the highest index. The
    // same count after the call shows whether the temporary copy was removed again.
    const int32_t handles = [] {
        int count = 0;
        for (int32_t slot = 0; slot <= CGameObjectArray::m_maxArrayIndex; ++slot)
            if (CGameObjectArray::m_pArray[slot].m_pObject != nullptr) ++count;
        return count;
    }();
    float out = 0.0f;
    CString text;
    ASSERT_EQ(sprite->GetRatingWithItem(out, text, SLOT_RING), 1);
    // Armour class 2 better at weight -1.5.
    EXPECT_FLOAT_EQ(out, 3.0f);
    EXPECT_EQ(std::string(static_cast<const char*>(text)), "-2 ARMORCLASS\n");
    EXPECT_EQ(sprite->m_equipment.m_items[SLOT_RING], nullptr) << "the creature itself is untouched";
    int after = 0;
    for (int32_t slot = 0; slot <= CGameObjectArray::m_maxArrayIndex; ++slot)
        if (CGameObjectArray::m_pArray[slot].m_pObject != nullptr) ++after;
    EXPECT_EQ(after, handles) << "the copy left the object table";

    // The copy's numbers for the screen's Lua side, by the creature's handle.
    if (g_lua == nullptr) {
        ASSERT_EQ(bootstrapLua(), 0);
    }
    // The creature now wears one ring while another is on the cursor, so equippedItem and tempItem
    // both have a name to report.
    Give(sprite, SLOT_RING, "Ring");
    sprite->m_derivedStats.SetAtOffset(D::OFFSET_ARMORCLASS, 6);
    text = "";
    ASSERT_EQ(sprite->GetRatingWithItem(out, text, SLOT_RING), 1);
    lua_getglobal(g_lua, "tempStats");
    ASSERT_TRUE(lua_istable(g_lua, -1));
    // tempStats holds one table per creature. Both tables stay on the Lua stack while field reads
    // from the top one, and the pop of 2 afterwards removes them.
    lua_rawgeti(g_lua, -1, sprite->m_id);
    ASSERT_TRUE(lua_istable(g_lua, -1));
    const auto field = [](const char* key) {
        lua_getfield(g_lua, -1, key);
        // lua_isstring also accepts numbers, so numeric fields come back as text. The value is
        // copied into the std::string before the pop, since the Lua pointer need not stay valid
        // after it.
        std::string value = lua_isstring(g_lua, -1) ? lua_tostring(g_lua, -1) : "(none)";
        lua_pop(g_lua, 1);
        return value;
    };
    EXPECT_EQ(field("equippedItem"), "Ring") << "the ring the creature holds there";
    EXPECT_EQ(field("tempItem"), "Ring");
    EXPECT_EQ(field("dmgMax"), "8") << "the sword's 1d8";
    EXPECT_EQ(field("dmgMin"), "1");
    EXPECT_NE(field("AC"), "(none)");
    EXPECT_NE(field("THAC0"), "(none)");
    EXPECT_NE(field("maxHP"), "(none)");
    EXPECT_NE(field("currentHP"), "(none)");
    lua_pop(g_lua, 2);
    delete sprite->m_equipment.m_items[SLOT_RING];
    sprite->m_equipment.m_items[SLOT_RING] = nullptr;
    // The call has to run again to refresh the Lua table, and the entry is then fetched anew from
    // the global.
    ASSERT_EQ(sprite->GetRatingWithItem(out, text, SLOT_RING), 1);
    lua_getglobal(g_lua, "tempStats");
    lua_rawgeti(g_lua, -1, sprite->m_id);
    EXPECT_EQ(field("equippedItem"), "No Item");
    lua_pop(g_lua, 2);

    // A slot the item does not fit: no rating.
    EXPECT_EQ(sprite->GetRatingWithItem(out, text, SLOT_SHIELD), 0);
    // Arrows answer whether a bow is at hand.
    CItemFile arrows;
    arrows.type = 5;
    // The name is just one that has a talk-table entry; the type makes the item arrows.
    Cursor("Amulet", arrows);
    EXPECT_EQ(sprite->GetRatingWithItem(out, text, 11), 1);
    EXPECT_EQ(out, 0.0f);
    // The bow goes into the second weapon slot, beside the sword in the first. The return value is
    // 1 with or without it, so the answer lies in out: 0 without a bow, 1 with one.
    Give(sprite, SLOT_WEAPON + 1, BOW);
    EXPECT_EQ(sprite->GetRatingWithItem(out, text, 11), 1);
    EXPECT_EQ(out, 1.0f);
}

TEST_F(Rating, TheRatingWeighsTheDamageRange) {
    Item("Sword", Weapon(Melee(2, 4, 1)), SLOT_WEAPON);
    CArray<StatRating, StatRating&> list;
    const float total = sprite->GetRating(list);
    // Guards both reads below: index 2 and the third entry from the end.
    ASSERT_GE(list.GetSize(), 4);
    const StatRating& maximum = list[list.GetSize() - 3];
    EXPECT_EQ(std::string(static_cast<const char*>(maximum.m_name)), "DAMAGE_MAX");
    // 2d4 + 1 gives at most 2 * 4 + 1 = 9, and the weight of 1 leaves it at 9.
    EXPECT_FLOAT_EQ(maximum.m_value, 9.0f);
    EXPECT_FLOAT_EQ(maximum.m_weighted, 9.0f);
    const float armour = list[2].m_weighted;
    // The other statistics have the default weight 0, so the total is these two terms alone.
    EXPECT_FLOAT_EQ(total, 9.0f + armour);
}

} // namespace
