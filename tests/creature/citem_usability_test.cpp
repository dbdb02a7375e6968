// Who may use an item, as its text says: the not-usable-by and usable-by lists from the masks,
// the item-use table and the usability effects; the item's Lua table; its swing sounds.
#include <lua.hpp>

#include "CharacterTest.h"
#include "RuleTextWriters.h"
#include "SpellWriter.h"
#include "app/QuorinLua.h"
#include "creature/citem.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr int ITEM_TYPE = 1005;

class ItemUsability : public CCharacterRulesTest {
  protected:
    // The half-orcs' name, long enough that a list naming them is the longer.
    inline static const std::string HALF_ORC = std::string(400, 'H');
    void SetUp() override {
        CCharacterRulesTest::SetUp();
        // Every string of the text by a short name of its own.
        const std::pair<uint32_t, const char*> names[] = {
            {15729866, "NOT"},    {15729868, "USE"},      {15729930, "NOBODY"},   {15729543, "CG"},
            {15729542, "CE"},     {15729544, "CN"},       {15729758, "NE"},       {15729863, "TN"},
            {15729721, "LE"},     {15729759, "NG"},       {15729722, "LG"},       {15729723, "LN"},
            {15729475, "bard"},   {15729549, "cleric"},   {15729607, "druid"},    {15729761, "fighter"},
            {15729931, "mage"},   {15729753, "monk"},     {15729773, "paladin"},  {15729790, "ranger"},
            {15729966, "shaman"}, {15729855, "thief"},    {15729609, "dwarf"},    {15729610, "elf"},
            {15729650, "gnome"},  {15729656, "half-elf"}, {15729654, "halfling"}, {15729664, "human"},
            {15729703, "K9"},     {15729700, "K6"},       {15729701, "K7"},       {15729702, "K8"},
            {15729474, "K30"},
        };
        for (const auto& [reference, text] : names)
            EngineText(reference, text);
        // A plain-mage kit name long enough that the not-usable-by list it joins is the longer.
        EngineText(15729704, std::string(800, 'P'));
        EngineText(15729655, HALF_ORC);
        m_only = Text("only the chosen");
        m_user = Text("Xan");
    }
    static void ServeItemFile(const char* name, const CItemFile& file) {
        const std::vector<unsigned char> bytes = WriteItem(file);
        Serve(name, ITEM_TYPE, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }
    std::string TextOf(const char* name, uint32_t mask, uint32_t kits = 0, std::vector<CEffectBlock> effects = {}) {
        CItemFile file;
        file.notUsableBy = mask;
        file.kitMask = kits;
        file.equipping = std::move(effects);
        Game(); // the game's resource manager makes the item's resource object
        ServeItemFile(name, file);
        return std::string(static_cast<const char*>(CItem(CResRef(name), 1, 0, 0, 0, 0).GetUsabilityText()));
    }
    uint32_t m_only = 0;
    uint32_t m_user = 0;
};

TEST_F(ItemUsability, TheTextListsWhoMayOrMayNotUseTheItem) {
    Serve2DA(
        "ITEM_USE",
        C2DAWriter("0", {"USER", "FLAG", "USERNAME"}).Row("XANSWORD", {"Xan", "1", std::to_string(m_user)}).Text());
    Game().m_ruleTables.m_itemUse.Load(CResRef("ITEM_USE"));
    CEffectBlock chosen;
    chosen.opcode = 319;
    chosen.timing = 2;
    chosen.power = 1;
    chosen.special = static_cast<int32_t>(m_only);
    CEffectBlock silent = chosen;
    silent.special = 0;
    struct Case {
        const char* item;
        uint32_t mask;
        uint32_t kits;
        std::vector<CEffectBlock> effects;
        std::string text;
    };
    const Case cases[] = {
        {"CHAOS", 0x1, 0, {}, "NOT\nCG\nCE\nCN"},
        {"CHAOSEVL", 0x3, 0, {}, "NOT\nCG\nCE\nCN\nNE\nLE"},
        {"FMBOTH", (1u << 11) | (1u << 13) | (1u << 18), 0, {}, "NOT\nfighter\nmage"},
        {"FMONE", (1u << 11) | (1u << 13), 0, {}, "NOT\nfighter\nfighter / mage"},
        {"DWARF", 1u << 24, 0, {}, "NOT\ndwarf"},
        {"XANSWORD", 1u << 24, 0, {}, "USE\nXan"},
        {"NOBODY", 0xFFFFFFFF, 0xFF, {chosen}, "NOT\nNOBODY"},
        {"CHOSEN", 1u << 24, 0, {chosen}, "USE\nonly the chosen"},
        {"SILENT", 0, 0, {silent}, ""},
        {"NOTHING", 0, 0, {}, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TextOf(c.item, c.mask, c.kits, c.effects), c.text) << c.item;
}

TEST_F(ItemUsability, TheUsableByListsFollowTheMaskInItsOrder) {
    // Excluded only for dwarves, with a plain-mage kit name so long that the usable-by list is
    // the shorter: it shows the classes, the multi-classes whose parts are excluded (none), the
    // mage-naming multi-classes and the other races, without alignments.
    const std::string dwarf = TextOf("DWARFK", 1u << 24, 1u << 14 | 1u << 6 | 1u << 7 | 1u << 8);
    EXPECT_EQ(dwarf.substr(0, 4), "USE\n");
    const std::string expected = "USE\nbard\ncleric\ndruid\nfighter\nmonk\npaladin\nranger\nshaman\nthief"
                                 "\ncleric / K9\nfighter / K9\nK9 / thief\nelf\ngnome\n" +
                                 HALF_ORC + "\nhalf-elf\nhalfling\nhuman";
    ASSERT_GE(dwarf.size(), expected.size());
    EXPECT_EQ(dwarf.substr(0, expected.size()), expected);
    // The usable kits follow (bit order, without the plain mage): K9 among them, K6 not.
    EXPECT_NE(dwarf.find("\nK9\n"), std::string::npos);
    EXPECT_EQ(dwarf.find("\nK6\n"), std::string::npos);
    // Without the plain-mage kit bit the mage keeps its own name and stands alone (excluded
    // only for half-orcs, whose long name makes the usable-by list the shorter).
    const std::string plain = TextOf("HALFORC", 1u << 31, 0);
    EXPECT_NE(plain.find("\nfighter / mage\nmage\nmage / thief\n"), std::string::npos) << plain;
}

TEST_F(ItemUsability, TheLuaTableCarriesTheItemsKeys) {
    const uint32_t name = Text("Sword");
    const uint32_t described = Text("A blade.");
    CItemFile file;
    file.identifiedName = name;
    file.identifiedDescription = described;
    file.icon = "ISW1H01";
    file.descriptionPicture = "CSW1H01";
    file.notUsableBy = 1u << 24;
    file.abilities = {CItemAbility{}};
    file.abilities[0].type = 1;
    file.abilities[0].charges = 5;
    Game();
    ServeItemFile("SW1H01", file);
    file.type = 36;
    file.maxStack = 1;
    file.lore = 10;
    ServeItemFile("BAG01", file);
    if (g_lua == nullptr) {
        ASSERT_EQ(bootstrapLua(), 0);
    }
    const int top = lua_gettop(g_lua);
    auto field = [](const char* key) {
        lua_getfield(g_lua, -1, key);
        std::string value = lua_isstring(g_lua, -1) ? lua_tostring(g_lua, -1) : "(none)";
        lua_pop(g_lua, 1);
        return value;
    };
    CItem(CResRef("SW1H01"), 3, 0, 0, 0, 0).PushToLua(0);
    ASSERT_EQ(lua_gettop(g_lua), top + 1);
    EXPECT_EQ(field("name"), "Sword");
    EXPECT_EQ(field("icon"), "ISW1H01");
    EXPECT_EQ(field("count"), "0");
    EXPECT_EQ(field("res"), "SW1H01");
    EXPECT_EQ(field("usages"), "3");
    EXPECT_EQ(field("description"), "A blade.\n\nNOT\ndwarf");
    EXPECT_EQ(field("descPicture"), "CSW1H01");
    EXPECT_EQ(field("identified"), "1");
    EXPECT_EQ(field("tint"), "");
    EXPECT_EQ(field("isBag"), "0");
    lua_pop(g_lua, 1);
    CItem(CResRef("BAG01"), 3, 0, 0, 0, 0).PushToLua(1);
    EXPECT_EQ(field("description"), "");
    EXPECT_EQ(field("identified"), "0");
    EXPECT_EQ(field("usages"), "0") << "an unidentified item shows no charges";
    EXPECT_EQ(field("tint"), "STORTIN2");
    EXPECT_EQ(field("isBag"), "1");
    lua_pop(g_lua, 1);
}

TEST_F(ItemUsability, SwingSoundsGoByItemType) {
    struct Case {
        uint16_t type;
        const char* first;
        const char* second;
        uint16_t count;
    };
    const Case cases[] = {
        {5, "SWI_02A", "SWI_02B", 2},  {16, "SWI_01A", "SWI_01B", 2}, {27, "SWI_03A", "SWI_03B", 2},
        {20, "SWI_04A", "SWI_04B", 2}, {18, "SWI_05A", "SWI_05B", 2}, {29, "SWI_06A", "SWI_06B", 2},
        {22, "SWI_07A", "SWI_07B", 2}, {9, "ACT_02", "KEEP", 1},      {2, "KEEP", "KEEP", 0},
        {36, "KEEP", "KEEP", 0},       {13, "KEEP", "KEEP", 7},       {40, "KEEP", "KEEP", 7},
    };
    Game();
    // The sounds must exist as resources to be bound.
    for (const char* sound : {"SWI_01A", "SWI_01B", "SWI_02A", "SWI_02B", "SWI_03A", "SWI_03B", "SWI_04A", "SWI_04B",
                              "SWI_05A", "SWI_05B", "SWI_06A", "SWI_06B", "SWI_07A", "SWI_07B", "ACT_02", "KEEP"})
        Serve(sound, 4, "RIFF");
    for (const Case& c : cases) {
        CItemFile file;
        file.type = c.type;
        const std::string name = "SWING" + std::to_string(c.type);
        ServeItemFile(name.c_str(), file);
        CItem item(CResRef(name.c_str()), 1, 0, 0, 0, 0);
        item.m_useSound[0].SetResRef(CResRef("KEEP"));
        item.m_useSound[1].SetResRef(CResRef("KEEP"));
        item.m_nUseSounds = 7;
        item.DecodeUseSound();
        EXPECT_EQ(item.m_useSound[0].GetResRef(), CResRef(c.first)) << c.type;
        EXPECT_EQ(item.m_useSound[1].GetResRef(), CResRef(c.second)) << c.type;
        EXPECT_EQ(item.m_nUseSounds, c.count) << c.type;
    }
    // Without a resource nothing changes.
    CItem none;
    none.m_nUseSounds = 7;
    none.DecodeUseSound();
    EXPECT_EQ(none.m_nUseSounds, 7);
}

} // namespace
