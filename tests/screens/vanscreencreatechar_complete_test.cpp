// The generation screen's class completion and the end of a creation over small rule tables, the real Lua state and
// the object table: the animation of a class, race and gender, the final rules of a new character and what accepting
// it does with its party slot.
#include <gtest/gtest.h>

#include <lua.hpp>

#include <string>
#include <vector>

#include "CharacterTest.h"
#include "LogCapture.h"
#include "LuaText.h"
#include "RuleTextWriters.h"
#include "SpellWriter.h"
#include "app/Quorin.h"
#include "app/QuorinLua.h"
#include "app/ckorvanquorin.h"
#include "creature/ccreaturefileheader.h"
#include "screens/vanscreencreatechar.h"
#include "screens/vanscreenmultiplayer.h"
#include "screens/vanscreenworld.h"
#include "ui/uiLua.h"

namespace createcharcompletetest {

using T = CAIObjectType;
using D = CDerivedStats;

// CharacterAnimationId is called without a screen object, so this test needs no fixture, tables or
// Lua state.
TEST(CreateCharClass, TheAnimationIsTheClassRaceAndGenderCode) {
    struct Case {
        unsigned char classId;
        unsigned char race;
        unsigned char gender;
        uint16_t animation;
    };
    // The code reads as hexadecimal digits after the leading 6: first the class group, then 1 for
    // gender 2, then a digit for the race. Fighter, race 7, gender 2 gives 1, 1 and 5, hence
    // 0x6115. Races can share a digit: 2, 3 and 153 give 1, while 1 and 9 give 0. Classes share
    // one too, as the mage and the sorcerer do with 2.
    const Case cases[] = {
        {T::C_FIGHTER, 7, 2, 0x6115}, // a female half-orc fighter
        {T::C_CLERIC, 1, 1, 0x6000},  // a male human cleric
        {T::C_MONK, 1, 1, 0x6500},          {T::C_MONK, 4, 1, 0x6502},   {T::C_MAGE, 2, 2, 0x6211},
        {T::C_SORCERER, 153, 1, 0x6201},    {T::C_BARD, 6, 1, 0x6304},   {T::C_MAGE_THIEF, 5, 2, 0x6313},
        {T::C_CLERIC_RANGER, 3, 1, 0x6101}, {T::C_SHAMAN, 9, 1, 0x6000},
    };
    // The casts to int make a failure print numbers; an unsigned char would be printed as a
    // character.
    for (const Case& c : cases)
        EXPECT_EQ(CScreenCreateChar::CharacterAnimationId(c.classId, c.race, c.gender), c.animation)
            << int(c.classId) << "/" << int(c.race) << "/" << int(c.gender);
}

// Tests the last steps of a creation without going through its stages. ServeTables supplies the
// rules, NewCharacter hands a finished creature to m_screen, and the test calls the completing
// method itself. Most tests need ServeTables first, because levels, hit points and reputation are
// read from its tables.
class CreateCharComplete : public CCharacterRulesTest {
  protected:
    void SetUp() override {
        CCharacterRulesTest::SetUp();
        // The Lua state is global and may already exist from an earlier test, so it is started
        // only when there is none. The chargen table is replaced for each test, so values written
        // by one do not reach the next.
        if (g_lua == nullptr) {
            ASSERT_EQ(bootstrapLua(), LUA_OK);
        }
        ASSERT_EQ(luaL_dostring(g_lua, "chargen = {}"), LUA_OK);
        // Taken after the setup's own Lua work, so that TearDown measures what the test left on
        // the stack.
        m_top = lua_gettop(g_lua);
        m_engineMode = CQuorin::ENGINE_MODE;
    }
    void TearDown() override {
        // Restored from the saved value, not set to a fixed one, because a test may change this
        // static and tests outside this fixture read it too.
        CQuorin::ENGINE_MODE = m_engineMode;
        EXPECT_EQ(lua_gettop(g_lua), m_top) << "the Lua stack is left as it was";
        CCharacterRulesTest::TearDown();
    }

    // Fighters and sorcerers roll d10 (the first level at its most), neutral good starts with reputation 12.
    void ServeTables() {
        // One roll of ten sides with no modifier at each level. With the first level at its most
        // and the constitution bonus of 0 served below, a rolled fighter has exactly 10 hit
        // points, which is what the wrap-up test expects.
        C2DAWriter dice("0", {"SIDES", "ROLLS", "MODIFIER"});
        for (int level = 1; level <= 20; ++level)
            dice.Row(std::to_string(level), {"10", "1", "0"});
        Serve2DA("HPWAR", dice.Text());
        // The second level needs 2000 experience for a fighter and 2500 for a sorcerer, so a
        // character without experience is of level 1 whatever level was stored in it.
        Serve2DA("XPLevel", C2DAWriter("-1", {"1", "2", "3"})
                                .Row("FIGHTER", {"0", "2000", "4000"})
                                .Row("SORCERER", {"0", "2500", "5000"})
                                .Text());
        // Both classes are pointed at the same dice table, which is why the sorcerer rolls as the
        // fighter does.
        Serve2DA("HPCLASS", C2DAWriter("*", {"TABLE"}).Row("FIGHTER", {"HPWAR"}).Row("SORCERER", {"HPWAR"}).Text());
        C2DAWriter constitution("0", {"WARRIOR", "OTHER", "MIN_ROLL", "REGENERATION", "FATIGUE"});
        for (int con = 1; con <= 25; ++con)
            constitution.Row(std::to_string(con), {"0", "0", "1", "0", "0"});
        Serve2DA("HPCONBON", constitution.Text());
        // The N_G row belongs to the alignment 0x21 that NewCharacter sets. Its 12 differs from
        // the default 10, so a failed row lookup would show as 100 instead of 120 in the
        // creature's reputation.
        Serve2DA("repstart", C2DAWriter("10", {"VALUE"}).Row("N_G", {"12"}).Text());
        // SPWI102 is the one spell marked as removed; the sorcerer test relies on it being
        // forgotten while SPWI101 stays.
        Serve2DA("HIDESPL", C2DAWriter("0", {"IS_HIDDEN", "IS_REMOVED"}).Row("SPWI102", {"0", "1"}).Text());
        Game();
        for (const char* name : {"SPWI101", "SPWI102", "SPPR101", "SPIN101", "SPIN200"}) {
            CSpellFile file;
            // The spell type follows from the third letter of the name: W gives 1, P gives 2 and
            // the remaining SPIN names give 4. A new name in the list has to keep to this pattern.
            file.type = name[2] == 'W' ? 1 : name[2] == 'P' ? 2 : 4;
            file.abilities.push_back(CSpellAbility{});
            const std::vector<unsigned char> bytes = WriteSpell(file);
            // The size is passed along because the bytes are binary; a view made from the pointer
            // alone would stop at the first zero.
            Serve(name, 1006, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
        }
    }

    // A living new character of the class, made for the party slot.
    CGameSprite& NewCharacter(unsigned char classId, int slot = 0) {
        CGameSprite& sprite = Character(classId, 1);
        // The alignment is written before the start identity is copied to the other two, so the
        // three agree. A test that changes the start identity later has to copy it again itself.
        sprite.m_startTypeAI.m_alignment = 0x21;
        sprite.m_typeAI = sprite.m_startTypeAI;
        sprite.m_liveTypeAI = sprite.m_startTypeAI;
        CCreatureFileHeader& base = sprite.m_baseStats;
        base.m_STR = base.m_INT = base.m_WIS = base.m_DEX = base.m_CON = base.m_CHR = 10;
        base.m_level[0] = 1;
        // 3 is a marker: a wrap-up that rolls replaces it with 10, and one that does not leaves it
        // as it is.
        base.m_hitPoints = base.m_maxHitPointsBase = 3;
        // The base values above were written by hand, so the creature is rebuilt before use. Tests
        // that change base values afterwards and depend on the result repeat this pair.
        sprite.m_bForceRebuild = 1;
        sprite.ProcessEffectList(1);
        // The screen is pointed at the creature directly, without StartCreateChar. A second call
        // only moves the screen on to a new creature, so a test can still look at the one before.
        m_screen.m_nSpriteId = sprite.m_startTypeAI.m_instance;
        m_screen.m_nPartySlot = slot;
        return sprite;
    }

    static std::string Lua(const std::string& expression) { return LuaText(expression); }

    CScreenCreateChar m_screen;
    int m_top = 0;
    int32_t m_engineMode = 0;
};

TEST_F(CreateCharComplete, CompletingTheClassGivesFirstLevelTheAnimationAndANewRollUnlessImported) {
    ServeTables();
    for (const int imported : {0, 1}) {
        CGameSprite& sprite = NewCharacter(T::C_FIGHTER);
        sprite.m_startTypeAI.m_race = 7;
        sprite.m_startTypeAI.m_gender = 2;
        sprite.m_liveTypeAI = sprite.m_startTypeAI;
        // Level 6 does not fit a character without experience. It has to fall to 1, since the
        // fighter's next level begins at 2000.
        sprite.m_baseStats.m_level[0] = 6;
        sprite.m_baseStats.m_STR = 25; // no roll gives this
        m_screen.m_bImported = imported;
        // The stored roll is filled so that IsClearMemoryAbilities can become true only through
        // the call below.
        m_screen.m_storedAbilities = CScreenCreateChar::CStoredAbilities{{9, 0, 9, 9, 9, 9, 9}, 3};
        m_screen.CompleteCharacterClass(&sprite);
        EXPECT_EQ(sprite.m_baseStats.m_level[0], 1) << "the levels start again from the experience (none)";
        EXPECT_EQ(sprite.m_baseStats.m_animationType, 0x6115u);
        // Strength 25 must survive for the imported character and be replaced for the other, so
        // the two truth values have to agree in both rounds.
        EXPECT_EQ(sprite.m_baseStats.m_STR == 25, imported == 1) << "imported " << imported;
        EXPECT_TRUE(m_screen.IsClearMemoryAbilities());
        EXPECT_EQ(Lua("#mageSpells"), "9") << "the spell tables are built";
    }
}

// The class panel writes the chosen class into the start identity only; completing the class
// makes it the live one's and gives the figure of that class. Drawn from the class the creature had
// before (none, on the way through creation), every new mage, ranger or thief was a cleric's figure.
TEST_F(CreateCharComplete, TheFigureIsTheClassChosenOnThePanel) {
    ServeTables();
    const struct {
        unsigned char classId;
        uint16_t animation;
    } cases[] = {{T::C_MAGE, 0x6210}, {T::C_RANGER, 0x6110}, {T::C_FIGHTER, 0x6110}, {T::C_CLERIC, 0x6010}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.classId));
        CGameSprite& sprite = NewCharacter(T::C_FIGHTER);
        sprite.m_startTypeAI.m_gender = 2;
        // The class is emptied and then copied to the live identity, as it is for a creature that
        // has not chosen yet. Without this the fighter from NewCharacter would remain, and a
        // figure drawn from the old class would go unnoticed in the fighter case.
        sprite.m_startTypeAI.m_class = 0;
        sprite.m_liveTypeAI = sprite.m_startTypeAI;
        m_screen.m_nCurrentStep = STEP_CLASS;
        m_screen.OnClassSelectButtonClick(c.classId);
        // This has to hold before the class is completed; otherwise the live class checked below
        // could have come from the panel.
        ASSERT_EQ(sprite.m_liveTypeAI.m_class, 0) << "the panel's choice is the start identity's";
        m_screen.CompleteCharacterClass(&sprite);
        EXPECT_EQ(sprite.m_liveTypeAI.m_class, c.classId);
        // Gender 2 gives the third digit 1 and the class the second, so the mage is 0x6210 and the
        // cleric 0x6010. The number stored in the creature and the figure it is drawn with are
        // checked separately, as one could change without the other.
        EXPECT_EQ(sprite.m_baseStats.m_animationType, c.animation);
        ASSERT_NE(sprite.m_animation.m_animation, nullptr);
        EXPECT_EQ(sprite.m_animation.m_animation->m_animationID, c.animation);
    }
}

TEST_F(CreateCharComplete, TheWrapUpRollsHitPointsForARolledCharacterOnlyAndSetsItsReputationAndStrength) {
    ServeTables();
    struct Case {
        int importState;
        int hitPoints;
    };
    // Import states 0, 2 and 4 roll hit points and end at 10; states 1 and 3 keep the 3 they came
    // with. The reputation, the strength rule and the reset of the import kit apply in all five.
    for (const Case& c : {Case{0, 10}, Case{2, 10}, Case{4, 10}, Case{1, 3}, Case{3, 3}}) {
        CGameSprite& sprite = NewCharacter(T::C_FIGHTER);
        sprite.m_baseStats.m_STR = 17;
        sprite.m_baseStats.m_STRExtra = 50;
        m_screen.m_nImportState = c.importState;
        // The import kit fields are filled again in each round, so that their reset at the end of
        // the wrap-up is seen every time.
        m_screen.m_nImportKitClass = 2;
        m_screen.m_nImportKit = 0x4001;
        m_screen.CompleteCharacterWrapup(&sprite);
        EXPECT_EQ(sprite.m_baseStats.m_hitPoints, c.hitPoints) << "import state " << c.importState;
        EXPECT_EQ(sprite.m_baseStats.m_maxHitPointsBase, c.hitPoints) << "import state " << c.importState;
        EXPECT_EQ(sprite.m_baseStats.m_STRExtra, 0) << "exceptional strength belongs to strength 18 alone";
        // The creature stores ten times the table's value: 12 becomes 120.
        EXPECT_EQ(sprite.m_baseStats.m_reputation, 120);
        EXPECT_EQ(m_screen.m_nImportKitClass, 0);
        EXPECT_EQ(m_screen.m_nImportKit, CScreenCreateChar::KIT_TRUE_CLASS);
    }
    // The other side of the strength rule: at exactly 18 the extra 50 stays, while at 17 it was
    // set to 0.
    CGameSprite& strong = NewCharacter(T::C_FIGHTER);
    strong.m_baseStats.m_STR = 18;
    strong.m_baseStats.m_STRExtra = 50;
    m_screen.CompleteCharacterWrapup(&strong);
    EXPECT_EQ(strong.m_baseStats.m_STRExtra, 50);
}

// The sorcerer is given more than it may keep: a removed mage spell, a priest spell and two innate
// powers. The wrap-up has to sort these out while leaving SPWI101 and SPIN200 known.
TEST_F(CreateCharComplete, ASorcererEndsWithItsMageSpellsReadyAndNoPriestSpellNorTheProtagonistsPowers) {
    ServeTables();
    CQuorin::ENGINE_MODE = 0;
    CGameSprite& sorcerer = NewCharacter(T::C_SORCERER);
    ASSERT_TRUE(sorcerer.AddKnownSpellMage(CResRef("SPWI101"), 0));
    ASSERT_TRUE(sorcerer.AddKnownSpellMage(CResRef("SPWI102"), 0));
    ASSERT_TRUE(sorcerer.AddKnownSpellPriest(CResRef("SPPR101"), 0));
    ASSERT_TRUE(sorcerer.AddKnownSpellInnate(CResRef("SPIN101"), 0));
    ASSERT_TRUE(sorcerer.AddKnownSpellInnate(CResRef("SPIN200"), 0));
    // Spell levels count from 0 here, so this gives four places at the first level of each book.
    // Four places and a single memorized copy also show that the wrap-up readies what is there and
    // does not fill the rest.
    sorcerer.SetMaxMemorizedSpellsMage(0, 4);
    sorcerer.SetMaxMemorizedSpellsPriest(0, 4);
    sorcerer.SetMaxMemorizedSpellsInnate(0, 4);
    sorcerer.m_bForceRebuild = 1;
    sorcerer.ProcessEffectList(1);
    int copy = 0;
    ASSERT_TRUE(sorcerer.MemorizeSpellMage(0, sorcerer.GetKnownSpellIndexMage(CResRef("SPWI101"), 0), copy))
        << "a spent copy";
    m_screen.CompleteCharacterWrapup(&sorcerer);
    // The known and memorized lists of the books lie in shared arrays, and SpellLevelIndex turns a
    // book and a level into the position there.
    const int mage = CGameSprite::SpellLevelIndex(CGameSprite::BOOK_MAGE, 0);
    const int priest = CGameSprite::SpellLevelIndex(CGameSprite::BOOK_PRIEST, 0);
    EXPECT_EQ(sorcerer.GetKnownSpellIndexMage(CResRef("SPWI102"), 0), -1) << "a removed spell is forgotten";
    EXPECT_NE(sorcerer.GetKnownSpellIndexMage(CResRef("SPWI101"), 0), -1);
    // This must be fatal on failure, because GetHead is read through a pointer on the next lines.
    ASSERT_EQ(sorcerer.m_memorizedSpells[mage].GetCount(), 1);
    const CCreatureFileMemorizedSpell* memorized = sorcerer.m_memorizedSpells[mage].GetHead();
    EXPECT_EQ(CResRef(memorized->m_spellId), CResRef("SPWI101"));
    EXPECT_NE(memorized->m_flags & CGameSprite::MEMORIZED_CASTABLE, 0u) << "every copy is ready to cast";
    EXPECT_TRUE(sorcerer.m_knownSpells[priest].IsEmpty());
    EXPECT_EQ(sorcerer.GetKnownSpellIndexInnate(CResRef("SPIN101"), 0), -1) << "the protagonist's own power goes";
    EXPECT_NE(sorcerer.GetKnownSpellIndexInnate(CResRef("SPIN200"), 0), -1);
}

TEST_F(CreateCharComplete, AcceptingInANewGameAsksTheDifficultyFirstAndSlotZeroBecomesTheProtagonist) {
    ServeTables();
    CVanGame& game = Game();
    CGameSprite& hero = NewCharacter(T::C_FIGHTER, 0);
    const int32_t id = m_screen.m_nSpriteId;
    m_screen.m_nEngineState = CScreenCreateChar::STATE_NEW_GAME;
    {
        // The block ends the log capture before the further acceptances below, so their messages
        // do not mix with this check.
        CLogCapture log;
        // With -1 no difficulty has been given yet: the character is wrapped up and placed, but
        // the screen keeps its state and slot until the answer arrives.
        EXPECT_EQ(m_screen.AcceptCharacter(-1), 0);
        EXPECT_TRUE(log.HasPart("CHARGEN_DIFFICULTY")) << "the difficulty menu is pushed (the test has no menus)";
    }
    EXPECT_EQ(m_screen.m_nEngineState, CScreenCreateChar::STATE_NEW_GAME) << "the creation stays open for the answer";
    EXPECT_EQ(m_screen.m_nPartySlot, 0);
    EXPECT_EQ(game.GetProtagonist(), id);
    EXPECT_EQ(hero.m_bJoinedParty, 1);
    EXPECT_EQ(hero.m_bGlobal, 1);
    EXPECT_EQ(hero.m_baseStats.m_reputation, 120) << "wrapped up";

    // Another slot's character is placed there but is no protagonist.
    CGameSprite& second = NewCharacter(T::C_FIGHTER, 2);
    m_screen.m_nEngineState = CScreenCreateChar::STATE_NEW_GAME;
    m_screen.AcceptCharacter(-1);
    EXPECT_EQ(game.GetProtagonist(), id);
    EXPECT_EQ(second.m_bJoinedParty, 0);

    // A creature that is gone ends the acceptance at once.
    m_screen.m_nSpriteId = 99999;
    m_screen.m_nEngineState = CScreenCreateChar::STATE_NEW_GAME;
    // A difficulty is passed this time, yet the missing creature is noticed first, so the call
    // returns 0 and the state is untouched.
    EXPECT_EQ(m_screen.AcceptCharacter(3), 0);
    EXPECT_EQ(m_screen.m_nEngineState, CScreenCreateChar::STATE_NEW_GAME);
}

// A character made for a slot of the party screen: in a party without a protagonist it becomes
// the protagonist, first; beside one it keeps its slot (the party screen's rows close up to the
// first free one), the protagonist first still.
TEST_F(CreateCharComplete, APartySlotsCharacterKeepsItsSlotBesideTheProtagonist) {
    ServeTables();
    CVanGame& game = Game();
    // Made for slot 2, but with no protagonist in the party it is moved to slot 0.
    NewCharacter(T::C_FIGHTER, 2);
    const int32_t first = m_screen.m_nSpriteId;
    m_screen.m_nEngineState = CScreenCreateChar::STATE_PARTY_SLOT;
    m_screen.AcceptCharacter(-1);
    EXPECT_EQ(game.GetProtagonist(), first);
    EXPECT_EQ(game.GetCharacterSlot(0), first);

    // Slots 4 and 3 leave a gap at 1 and 2 behind the protagonist. Acceptance itself must keep
    // that gap; the closing up is the separate UpdateCharacterSlots call after the loop.
    for (const int slot : {4, 3}) {
        NewCharacter(T::C_FIGHTER, slot);
        const int32_t made = m_screen.m_nSpriteId;
        m_screen.m_nEngineState = CScreenCreateChar::STATE_PARTY_SLOT;
        m_screen.AcceptCharacter(-1);
        EXPECT_EQ(game.GetProtagonist(), first) << "slot " << slot;
        EXPECT_EQ(game.GetCharacterSlot(0), first) << "slot " << slot;
        EXPECT_EQ(game.GetCharacterSlot(slot), made) << "slot " << slot;
    }
    // The occupied slots 0, 3 and 4 become 0, 1 and 2. The checks require 1 and 2 to be filled,
    // without saying which of the two characters comes first.
    game.UpdateCharacterSlots();
    EXPECT_EQ(game.GetCharacterSlot(0), first);
    EXPECT_NE(game.GetCharacterSlot(1), -1);
    EXPECT_NE(game.GetCharacterSlot(2), -1);
    EXPECT_EQ(game.GetCharacterSlot(3), -1) << "the rows close up to the first free one";
}

// The new game's character accepted with its difficulty: the world screen takes over, held
// black until the start area fades it in.
TEST_F(CreateCharComplete, AcceptingANewGamesCharacterEntersTheWorldHeldUntilItsFade) {
    ServeTables();
    Game();
    ASSERT_NE(g_pKorvanQuorin, nullptr);
    ASSERT_EQ(g_pKorvanQuorin->m_pEngineWorld, nullptr);
    // The world screen has to be in place before the acceptance, because a call with a difficulty
    // goes on into the world instead of stopping at the menu.
    CScreenWorld* world = g_pKorvanQuorin->m_pEngineWorld = new CScreenWorld();
    NewCharacter(T::C_FIGHTER, 0);
    const int32_t id = m_screen.m_nSpriteId;
    m_screen.m_nEngineState = CScreenCreateChar::STATE_NEW_GAME;
    m_screen.AcceptCharacter(1);
    EXPECT_EQ(Game().GetProtagonist(), id);
    EXPECT_EQ(world->m_bNewGameHold, 1);
}

// Leaving the lobby for a slot's creation takes it out of its state; accepting the character
// brings back the pre-game lobby, whose slots offer their buttons again (the ready button of the
// new character among them).
TEST_F(CreateCharComplete, AcceptingALobbySlotsCharacterReturnsToThePreGameLobby) {
    ServeTables();
    CVanGame& game = Game();
    auto* lobby = new CScreenMultiPlayer();
    ASSERT_NE(g_pKorvanQuorin, nullptr);
    g_pKorvanQuorin->m_pEngineMultiPlayer = lobby;
    lobby->m_nEngineState = 1;
    // Deactivating takes the lobby from state 1 to 0. Since that is asserted, the 1 seen at the
    // end must come from the acceptance.
    lobby->EngineDeactivated();
    ASSERT_EQ(lobby->GetEngineState(), 0);
    NewCharacter(T::C_FIGHTER, 1);
    const int32_t id = m_screen.m_nSpriteId;
    m_screen.m_nEngineState = CScreenCreateChar::STATE_MULTIPLAYER_SLOT;
    EXPECT_EQ(m_screen.AcceptCharacter(-1), 0);
    EXPECT_EQ(lobby->GetEngineState(), 1) << "the pre-game lobby";
    EXPECT_EQ(g_pKorvanQuorin->GetActiveEngine(), lobby);
    EXPECT_EQ(game.GetCharacterSlot(1), id);
}

TEST_F(CreateCharComplete, TheClassLineNamesAFirstClassThatFellButNotTheNewOne) {
    EngineText(0xF0038C, "Class");
    EngineText(0xF00404, "First class");
    const std::string cleric = std::to_string(Text("Cleric"));
    const std::string ranger = std::to_string(Text("Ranger"));
    const std::string fallen = std::to_string(Text("Fallen ranger"));
    const std::string fallenCleric = std::to_string(Text("Fallen cleric"));
    // Each class has two rows with the same class and kit, told apart by the FALLEN column alone.
    // The UPPER column holds a text number, so the names are registered first and their numbers
    // written as strings.
    Serve2DA("CLASTEXT",
             C2DAWriter("0", {"CLASSID", "KITID", "NAME", "DESC", "UPPER", "BIO", "FALLEN", "BRIEF", "NOTICE", "MIXED"})
                 .Row("CLERIC", {"3", "16384", "0", "0", cleric, "0", "0", "0", "0", "0"})
                 .Row("FALLEN_CLERIC", {"3", "16384", "0", "0", fallenCleric, "0", "1", "0", "0", "0"})
                 .Row("RANGER", {"12", "16384", "0", "0", ranger, "0", "0", "0", "0", "0"})
                 .Row("FALLEN_RANGER", {"12", "16384", "0", "0", fallen, "0", "1", "0", "0", "0"})
                 .Text());
    ServeTables();
    // A ranger who became a cleric and fell as a ranger.
    CGameSprite& dual = NewCharacter(T::C_CLERIC_RANGER);
    // The first flag makes the ranger the class left behind, the second marks the fall of the
    // ranger only. The cleric also has a fallen row, so a fall credited to the wrong class would
    // show as \"Fallen cleric\" in the line.
    dual.m_baseStats.m_flags |= CCreatureFileHeader::FLAG_ORIGINAL_RANGER | CCreatureFileHeader::FLAG_FALLEN_RANGER;
    dual.m_bForceRebuild = 1;
    dual.ProcessEffectList(1);
    ASSERT_TRUE(dual.m_liveTypeAI.IsDualClass());
    EXPECT_EQ(std::string(m_screen.UpdateClass(&dual)), "Class: Cleric First class: Fallen ranger\n");
    // With a single class the fallen name takes the place of the class itself, and no part for a
    // first class is added.
    CGameSprite& single = NewCharacter(T::C_RANGER);
    single.m_baseStats.m_flags |= CCreatureFileHeader::FLAG_FALLEN_RANGER;
    EXPECT_EQ(std::string(m_screen.UpdateClass(&single)), "Class: Fallen ranger\n");
}

} // namespace createcharcompletetest
