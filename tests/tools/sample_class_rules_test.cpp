// The sample's class tables as the engine's rule queries answer them on the installation the build
// makes: the hit points a new character of each class gets, its THAC0 and its starting gold. With
// the tables missing a new character had one hit point, THAC0 0 and no gold.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "../core/QuDimmFixture.h"
#include "TextResources.h"
#include "core/ByteReader.h"
#include "creature/cderivedstats.h"
#include "rules/c2darray.h"
#include "rules/crulecells.h"
#include "rules/cruletables.h"
#include "script/caiobjecttype.h"

namespace {

using T = CAIObjectType;

// The real installation (tools/mksample's output), loaded read-only through its key file.
class SampleClassRules : public CDimmTest {
  protected:
    void SetUp() override {
        CDimmTest::SetUp();
        m_resources = std::make_unique<CTextResources>();
        installPath = QU_SAMPLE_INSTALL;
        ASSERT_TRUE(dimmLoadKeyFile()) << "no sample installation in " << QU_SAMPLE_INSTALL;
    }
    void TearDown() override {
        m_resources.reset();
        CDimmTest::TearDown();
    }

    static T Type(unsigned char classId) {
        T type;
        type.m_class = classId;
        return type;
    }
    static CDerivedStats AtLevel(int level) {
        CDerivedStats stats;
        stats.SetAtOffset(CDerivedStats::OFFSET_LEVEL1, level);
        return stats;
    }

    std::unique_ptr<CTextResources> m_resources;
};

// The sample's four classes, with what the first level gives: a first level is never rolled, so
// its hit points are the die's sides.
struct ClassCase {
    unsigned char classId;
    const char* key;
    int firstLevelHitPoints;
    int sides;
};
constexpr ClassCase CLASSES[] = {
    {T::C_FIGHTER, "FIGHTER", 10, 10},
    {T::C_MAGE, "MAGE", 4, 4},
    {T::C_CLERIC, "CLERIC", 8, 8},
    {T::C_RANGER, "RANGER", 10, 10},
};

constexpr int TYPE_CREATURE = 1009;

std::string SourceText(const std::string& path) {
    std::ifstream in(std::string(QU_SAMPLE_SOURCE) + "/" + path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// What an installed creature file says of a fight: its hit points (current and most), armour
// class, THAC0, first level, class and allegiance.
struct CreatureNumbers {
    int hitPoints = 0;
    int most = 0;
    int armourClass = 0;
    int thac0 = 0;
    int level = 0;
    unsigned char classId = 0;
    unsigned char allegiance = 0;
};

std::optional<CreatureNumbers> ReadCreature(const char* name) {
    CRes* res = dimmGetResObject(CResRef(name), TYPE_CREATURE, false);
    if (res == nullptr) return std::nullopt;
    const auto* data = static_cast<const uint8_t*>(res->Demand());
    if (data == nullptr) return std::nullopt;
    CByteReader header(data, res->m_nSize);
    CreatureNumbers numbers;
    header.Seek(0x24);
    numbers.hitPoints = static_cast<int16_t>(header.U16());
    numbers.most = static_cast<int16_t>(header.U16());
    header.Seek(0x46);
    numbers.armourClass = static_cast<int16_t>(header.U16());
    header.Seek(0x52);
    numbers.thac0 = static_cast<int8_t>(header.U8());
    header.Seek(0x234);
    numbers.level = header.U8();
    header.Seek(0x270);
    numbers.allegiance = header.U8();
    header.Seek(0x273);
    numbers.classId = header.U8();
    if (header.Failed()) return std::nullopt;
    return numbers;
}

// The highest a hit does with the creature's weapon by the sample's own sources (its melee or
// ranged dice and bonus; a launcher's by the ammunition it carries), or nullopt without a weapon
// line; -1 when the weapon names no dice.
std::optional<int> HardestBlow(const std::string& creature) {
    std::smatch weapon;
    const std::string source = SourceText("creatures/" + creature + ".cre.txt");
    if (!std::regex_search(source, weapon, std::regex("\\nweapon (\\w+)"))) return std::nullopt;
    std::string item = SourceText("items/" + weapon[1].str() + ".itm.txt");
    std::smatch ammo;
    if (item.find("ability launcher") != std::string::npos &&
        std::regex_search(source, ammo, std::regex("\\nammo (\\w+)")))
        item = SourceText("items/" + ammo[1].str() + ".itm.txt");
    std::smatch ability;
    if (!std::regex_search(item, ability, std::regex("ability (melee|ranged) (\\d+)d(\\d+)(\\+(\\d+))?"))) return -1;
    return std::stoi(ability[2].str()) * std::stoi(ability[3].str()) +
           (ability[5].matched ? std::stoi(ability[5].str()) : 0);
}

} // namespace

TEST_F(SampleClassRules, ANewCharacterGetsTheHitPointsOfItsClassDie) {
    const CRuleTables rules;
    for (const ClassCase& c : CLASSES) {
        SCOPED_TRACE(c.key);
        // The class names an installed table of its own.
        const CString table = rules.m_hpClass.GetAt(CString("TABLE"), CString(c.key));
        EXPECT_TRUE(dimmResourceExists(static_cast<const char*>(table), 1012)) << static_cast<const char*>(table);
        for (unsigned seed = 1; seed <= 5; ++seed) {
            std::srand(seed);
            CDerivedStats none = AtLevel(0);
            CDerivedStats first = AtLevel(1);
            EXPECT_EQ(rules.GetHitPoints(Type(c.classId), none, first, 12), c.firstLevelHitPoints);
        }
        // Later levels roll the die: each level adds one to its sides, and every class reaches
        // the fourth level the experience table offers.
        for (unsigned seed = 1; seed <= 20; ++seed) {
            std::srand(seed);
            CDerivedStats first = AtLevel(1);
            CDerivedStats fourth = AtLevel(4);
            const int gained = rules.GetHitPoints(Type(c.classId), first, fourth, 12);
            EXPECT_GE(gained, 3);
            EXPECT_LE(gained, 3 * c.sides);
        }
    }
}

// A new character's hit points are its first level's die and the constitution bonus the creature's
// stat update adds over its levels: a warrior gains the most from a high score, every class loses
// from a low one, and the middling scores the sample's creatures have change nothing.
TEST_F(SampleClassRules, ConstitutionRaisesOrLowersANewCharactersHitPoints) {
    const CRuleTables rules;
    const struct {
        unsigned char classId;
        unsigned char constitution;
        int hitPoints;
    } cases[] = {
        {T::C_FIGHTER, 18, 14}, {T::C_FIGHTER, 16, 12}, {T::C_FIGHTER, 10, 10},
        {T::C_FIGHTER, 3, 8},   {T::C_RANGER, 17, 13},  {T::C_MAGE, 18, 6},
        {T::C_MAGE, 10, 4},     {T::C_MAGE, 3, 2},      {T::C_CLERIC, 5, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "class " << int(c.classId) << ", constitution " << int(c.constitution));
        CDerivedStats none = AtLevel(0);
        CDerivedStats first = AtLevel(1);
        const int die = rules.GetHitPoints(Type(c.classId), none, first, c.constitution);
        EXPECT_EQ(die + rules.GetHPCONBonusTotal(Type(c.classId), first, c.constitution), c.hitPoints);
    }
    // The bonus counts to the ninth level: a twelfth-level fighter of 18 has nine levels' worth.
    CDerivedStats twelfth = AtLevel(12);
    EXPECT_EQ(rules.GetHPCONBonusTotal(Type(T::C_FIGHTER), twelfth, 18), 9 * 4);
    // No score lets a rolled die show nothing, and a score past the table adds nothing.
    for (int constitution = 1; constitution <= 25; ++constitution) {
        int bonus = 0;
        int minimum = -1;
        rules.GetHPCONBonus(T::C_FIGHTER, static_cast<unsigned char>(constitution), bonus, minimum);
        EXPECT_GE(minimum, 1) << constitution;
    }
    int bonus = -1;
    int minimum = -1;
    rules.GetHPCONBonus(T::C_FIGHTER, 40, bonus, minimum);
    EXPECT_EQ(bonus, 0);
    // The regeneration and fatigue columns stand where the effect pass reads them by index.
    EXPECT_EQ(rules.GetConFatigueBonus(10), 0);
    EXPECT_EQ(rules.GetConFatigueBonus(18), 1);
    EXPECT_EQ(rules.m_hpConBonus.GetAtLong(CPoint(3, 19)), 120) << "constitution 20 regenerates";
    EXPECT_EQ(rules.m_hpConBonus.GetAtLong(CPoint(3, 9)), 0) << "constitution 10 does not";
}

TEST_F(SampleClassRules, THAC0FallsWithTheLevelAndWarriorsHitBest) {
    const CRuleTables rules;
    for (const ClassCase& c : CLASSES) {
        SCOPED_TRACE(c.key);
        CDerivedStats first = AtLevel(1);
        EXPECT_EQ(rules.GetTHAC0(Type(c.classId), first), 20);
        int previous = 20;
        for (int level = 2; level <= 10; ++level) {
            CDerivedStats stats = AtLevel(level);
            const int thac0 = rules.GetTHAC0(Type(c.classId), stats);
            EXPECT_LE(thac0, previous) << "level " << level;
            EXPECT_GT(thac0, 0) << "level " << level;
            previous = thac0;
        }
    }
    CDerivedStats fifth = AtLevel(5);
    EXPECT_EQ(rules.GetTHAC0(Type(T::C_FIGHTER), fifth), 16);
    EXPECT_LT(rules.GetTHAC0(Type(T::C_FIGHTER), fifth), rules.GetTHAC0(Type(T::C_CLERIC), fifth));
    EXPECT_LT(rules.GetTHAC0(Type(T::C_CLERIC), fifth), rules.GetTHAC0(Type(T::C_MAGE), fifth));
    // Every class and the fighter's kit have a bonus cell; only the kit's is not nothing.
    for (const char* key : {"FIGHTER", "MAGE", "CLERIC", "RANGER"})
        EXPECT_EQ(CRuleCell::Decimal(rules.m_classthac0.GetAt(CString(key), CString("BONUS"))), 0) << key;
    EXPECT_EQ(CRuleCell::Decimal(rules.m_classthac0.GetAt(CString("WARDEN"), CString("BONUS"))), -1);
}

TEST_F(SampleClassRules, EveryClassStartsWithGold) {
    const CRuleTables rules;
    for (const ClassCase& c : CLASSES) {
        SCOPED_TRACE(c.key);
        auto cell = [&](const char* column) {
            return static_cast<int>(CRuleCell::Decimal(rules.m_startingGold.GetAt(CString(column), CString(c.key))));
        };
        const int sides = cell("SIDES");
        const int rolls = cell("ROLLS");
        const int modifier = cell("MODIFIER");
        const int multiplier = cell("MULTIPLIER");
        ASSERT_GT(rolls, 0);
        ASSERT_GT(sides, 0);
        ASSERT_GT(multiplier, 0);
        for (unsigned seed = 1; seed <= 20; ++seed) {
            std::srand(seed);
            const int gold = rules.RollStartingGold(sides, rolls, modifier, multiplier);
            EXPECT_GE(gold, rolls * (modifier + 1) * multiplier);
            EXPECT_LE(gold, rolls * (modifier + sides) * multiplier);
        }
    }
}

// Creation puts a weapon of the sample's own in every new character's hand: without one she meets
// the woods bare-handed, and every foe's blow at one who cannot strike back is a free one (+4 to hit
// and to damage).
TEST_F(SampleClassRules, EveryClassStartsWithAnInstalledWeapon) {
    const CRuleTables rules;
    for (const ClassCase& c : CLASSES) {
        SCOPED_TRACE(c.key);
        const CString weapon = rules.GetStartWeapon(c.classId).GetResRefStr();
        ASSERT_FALSE(weapon.IsEmpty());
        EXPECT_NE(weapon, CString("*"));
        EXPECT_TRUE(dimmResourceExists(static_cast<const char*>(weapon), 1005)) << static_cast<const char*>(weapon);
    }
}

// The adventure's companions and the premade characters are what their level says: the hit points
// of their class's dice at that level (the first level's die whole, each later one between one and
// its sides), the THAC0 of their class at that level, no armour but what they wear, and a weapon no
// harder than a long sword's 1d8. Numbers past those (a hero of 2000 hit points, THAC0 1 and a blade
// of 2d8+4) decide every fight before the dice are thrown.
TEST_F(SampleClassRules, CompanionsAndPremadeCharactersHaveTheirLevelsNumbers) {
    const CRuleTables rules;
    const auto sides = [&](const char* key) {
        const CString table = rules.m_hpClass.GetAt(CString("TABLE"), CString(key));
        return table == CString("HPMAGE") ? 4 : table == CString("HPCLERIC") ? 8 : 10;
    };
    // The hero and the ranger who join in the village, the premade pair of the creation screen's
    // list (characters/) and the premade party (resources/ZKRPARTY.2da).
    for (const char* name : {"HERO", "RANGER", "PREMADE1", "PREMADE2", "TAMSIN", "OSWIN"}) {
        SCOPED_TRACE(name);
        const std::optional<CreatureNumbers> c = ReadCreature(name);
        ASSERT_TRUE(c.has_value());
        const char* key = c->classId == T::C_MAGE     ? "MAGE"
                          : c->classId == T::C_CLERIC ? "CLERIC"
                          : c->classId == T::C_RANGER ? "RANGER"
                                                      : "FIGHTER";
        ASSERT_GE(c->level, 1);
        const int die = sides(key);
        EXPECT_EQ(c->hitPoints, c->most);
        EXPECT_GE(c->most, die + (c->level - 1)) << key << " of level " << c->level;
        EXPECT_LE(c->most, die * c->level) << key << " of level " << c->level;
        CDerivedStats stats = AtLevel(c->level);
        EXPECT_EQ(c->thac0, rules.GetTHAC0(Type(c->classId), stats)) << key << " of level " << c->level;
        EXPECT_EQ(c->armourClass, 10) << "unarmoured";
        // The weapon in hand, by the sample's own sources: its dice at most a long sword's.
        if (const std::optional<int> blow = HardestBlow(name)) {
            EXPECT_LE(*blow, 8);
        }
    }
}

// The adventure's foes are what the class tables make a creature of their class at their level, as
// its companions are: the hit points of that class's dice (the first level's die whole, each later
// one between one and its sides), its THAC0 at that level, and a weapon no harder than a long
// sword's. Foes of half a die and a beast that fights with the fist (every blow at it a free one)
// decide a fight before the newcomer is in it. Every hostile creature the village, the woods and
// the barrow place, and every one a rest there may bring, is read from the installation.
TEST_F(SampleClassRules, TheAdventuresFoesHaveTheirLevelsNumbers) {
    constexpr unsigned char ENEMY = 255;
    const CRuleTables rules;
    std::set<std::string> foes;
    for (const char* area : {"VILLAGE", "WOODS", "BARROW"}) {
        std::istringstream lines(SourceText(std::string("areas/") + area + ".are.txt"));
        for (std::string line; std::getline(lines, line);) {
            std::istringstream fields(line);
            std::string keyword;
            fields >> keyword;
            if (keyword != "actor" && keyword != "rest") continue;
            std::vector<std::string> names;
            for (std::string field; fields >> field;)
                names.push_back(field);
            if (keyword == "actor" && !names.empty()) foes.insert(names[0]);
            // A rest line: the two odds, the creatures, then the limits and the text.
            for (size_t i = 2; keyword == "rest" && i < names.size(); ++i) {
                if (names[i] == "most" || names[i] == "power" || names[i] == "text") break;
                foes.insert(names[i]);
            }
        }
    }
    int checked = 0;
    for (const std::string& name : foes) {
        SCOPED_TRACE(name);
        const std::optional<CreatureNumbers> c = ReadCreature(name.c_str());
        ASSERT_TRUE(c.has_value()) << "not installed";
        if (c->allegiance != ENEMY) continue;
        ++checked;
        // The class's own row key: the kit-list bit without a kit.
        const CString key = rules.GetClassString(c->classId, 0x4000);
        ASSERT_FALSE(key.IsEmpty()) << "class " << int(c->classId) << " has no row of the class tables";
        // The class's hit die: the sides of its table's first level.
        C2DArray table;
        table.Load(CResRef(rules.m_hpClass.GetAt(CString("TABLE"), key)));
        const int die = static_cast<int>(CRuleCell::Decimal(table.GetAt(CString("SIDES"), CString("1"))));
        ASSERT_GT(die, 0) << static_cast<const char*>(key) << " names no hit-die table";
        ASSERT_GE(c->level, 1);
        EXPECT_EQ(c->hitPoints, c->most);
        EXPECT_GE(c->most, die + (c->level - 1)) << static_cast<const char*>(key) << " of level " << c->level;
        EXPECT_LE(c->most, die * c->level) << static_cast<const char*>(key) << " of level " << c->level;
        CDerivedStats stats = AtLevel(c->level);
        EXPECT_EQ(c->thac0, rules.GetTHAC0(Type(c->classId), stats))
            << static_cast<const char*>(key) << " of level " << c->level;
        // A creature without a spell fights with a weapon in hand, at most a long sword's.
        const std::optional<int> blow = HardestBlow(name);
        if (SourceText("creatures/" + name + ".cre.txt").find("\nspell ") == std::string::npos) {
            ASSERT_TRUE(blow.has_value()) << "fights with the fist";
        }
        if (blow) {
            EXPECT_GT(*blow, 0) << "its weapon names no dice";
            EXPECT_LE(*blow, 8);
        }
    }
    // The wolf, the beetle, the scout, the bear, the guard, the two bandits and their mage.
    EXPECT_GE(checked, 8);
}
