// The spell books over a party of casters: the pages, memorising and unmemorising, erasing, the
// subject (a puppet, another player's character, a dead one), the keys, who may use the priest
// book, the world's pause; and the mage book's contingency mode, which fills a contingency or a
// spell sequencer.
#include "CastTest.h"

#include <gtest/gtest.h>

#include <lua.hpp>

#include <algorithm>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/QuorinLua.h"
#include "creature/citem.h"
#include "creature/cspell.h"
#include "net/cmessagecreature.h"
#include "sample_items.h"
#include "screens/vanscreenpriestspell.h"
#include "screens/vanscreenwizspell.h"
#include "screens/vanscreenworld.h"
#include "ui/uiLua.h"

namespace {

using Type = CAIObjectType;

// The m_memorization array of the derived stats holds the priest levels first and the mage levels
// after them, so the record of the first mage level sits at the index equal to the number of
// priest levels, and index 0 is the first priest level.
constexpr int MAGE_RECORD = CDerivedStats::MEMORIZATION_PRIEST_LEVELS;

// Fixture with a mage in party slot 0 and a cleric in slot 1, both book screens installed in the
// app, and Lua stubs that record what the screens call. The tests act through the screens and read
// the result from three places: the memorised lists of the creatures, the Lua globals the books
// publish, and the queued effect messages.
class SpellBooks : public CCastTest {
  protected:
    void ServeRuleTables() override {
        CCastTest::ServeRuleTables();
        // Rows count from 0 but the Lua lists built from them count from 1, so row 2 here is read
        // back as contingencyConditions[3] with strref 103 and desc 203. Three conditions and two
        // targets are the upper bounds the tests probe.
        Serve2DA("ContCond", C2DAWriter("0", {"STRREF", "DESC"})
                                 .Row("0", {"101", "201"})
                                 .Row("1", {"102", "202"})
                                 .Row("2", {"103", "203"})
                                 .Text());
        Serve2DA("ContTarg",
                 C2DAWriter("0", {"STRREF", "DESC"}).Row("0", {"111", "211"}).Row("1", {"112", "212"}).Text());
        // Column 0 refuses SPBAD; column 1 allows everything.
        Serve2DA("CONTINGX",
                 C2DAWriter("****", {"CONT", "SEQ"}).Row("0", {"spbad", "****"}).Row("1", {"****", "SPBAD"}).Text());
        // What may stand in for SPA inside a contingency.
        Serve2DA("SPA", C2DAWriter("", {"SPELL"}).Row("0", {"SPSUB"}).Text());
    }
    // The order matters: the engines and casters must exist before the party is formed, the spells
    // must be served and known before they are memorised, and the Lua stubs must be defined before
    // the portrait clicks at the end make the books refresh.
    void SetUp() override {
        CCastTest::SetUp();
        // The Lua state is global and is created only when there is none, so globals of an earlier
        // test may still be set; the chunk run further down therefore resets the recording ones.
        if (g_lua == nullptr) {
            ASSERT_EQ(bootstrapLua(), LUA_OK);
        }
        uiLoadFunctions();
        m_app->m_pEngineWizSpell = m_mage = new CScreenWizSpell();
        m_app->m_pEnginePriestSpell = m_priest = new CScreenPriestSpell();
        m_wizard = Caster(CPoint(2, 2), PC, 5, Type::C_MAGE);
        m_cleric = Caster(CPoint(4, 2), PC, 5, Type::C_CLERIC);
        // The joining order fixes the party slots that the portrait clicks use: the wizard becomes
        // 0 and the cleric 1. The hit points have to be above zero, because a book treats a
        // creature with none as dead and publishes itself as disabled.
        for (CGameSprite* member : {m_wizard, m_cleric}) {
            member->m_baseStats.m_hitPoints = 10;
            member->m_bGlobal = 1;
            JoinParty(member);
        }
        // Three copies of the first mage level and two of the first priest level.
        m_wizard->GetActiveStats().m_memorization[MAGE_RECORD].m_baseCount = 3;
        m_cleric->GetActiveStats().m_memorization[0].m_baseCount = 2;
        // The order in which the spells are learned gives the known-spell index that MemorizeSpell
        // takes: SPA is 0, SPB 1, SPSUB 2, SPBAD 3, and SPCRE, learned below, 4. Target 4 makes
        // these four the point spells of the sequencer tests.
        for (const char* name : {"SPA", "SPB", "SPSUB", "SPBAD"}) {
            CSpellFile file = OneEffect(WIZARD, 1);
            file.abilities[0].target = 4;
            ServeSpell(name, file);
            Know(m_wizard, BOOK_MAGE, 0, name);
        }
        // SPCRE keeps the target that OneEffect gave it, so it is the one mage spell here that is
        // not aimed at a point. A single SPCRE in a sequencer is enough to change which release
        // ability is granted.
        ServeSpell("SPCRE", OneEffect(WIZARD, 1));
        Know(m_wizard, BOOK_MAGE, 0, "SPCRE");
        ServeSpell("SPPRAY", OneEffect(PRIEST, 1));
        Know(m_cleric, BOOK_PRIEST, 0, "SPPRAY");
        // A caster may start without a record for the level. Memorising one spell and removing it
        // again leaves the record in place with an empty list, which is the state every test
        // starts from.
        if (m_wizard->m_memorization[CGameSprite::SpellLevelIndex(BOOK_MAGE, 0)] == nullptr) {
            Memorize(m_wizard, BOOK_MAGE, 0, "SPA");
            UnmemorizeAll(m_wizard, BOOK_MAGE);
        }
        if (m_cleric->m_memorization[CGameSprite::SpellLevelIndex(BOOK_PRIEST, 0)] == nullptr) {
            Memorize(m_cleric, BOOK_PRIEST, 0, "SPPRAY");
            UnmemorizeAll(m_cleric, BOOK_PRIEST);
        }
        Run("refreshed = 0 unmemorized = nil contingencies = 0 "
            "function refreshMageBook() refreshed = refreshed + 1 end "
            "function refreshPriestBook() refreshed = refreshed + 1 end "
            "function refreshMageContingency() contingencies = contingencies + 1 end "
            "function unmemorizingMageSpell(name) unmemorized = name end "
            "function unmemorizingPriestSpell(name) unmemorized = name end "
            "function popup2Button(text, button, action) popup = text popupAction = action end");
        // Selects the subject of each book separately: the mage book shows the wizard and the
        // priest book the cleric. This already refreshes the books, so tests that watch a global
        // for a change have to clear it first.
        m_mage->OnPortraitLClick(0);
        m_priest->OnPortraitLClick(1);
    }
    // ENGINE_MODE is static and would carry over into the next test, as
    // ErasingRemovesTheKnownSpell sets it to 2. The session flag is cleared before the base class
    // tears down, so that the teardown runs as single player.
    void TearDown() override {
        CQuorin::ENGINE_MODE = 0;
        m_app->m_cNetwork.m_bSessionOpen = 0;
        CCastTest::TearDown();
    }
    // Empties the first level of a book. The list holds raw pointers, so each entry is deleted as
    // it is taken off the head, and the count in the level record is zeroed with it so that the
    // two agree. The level record must exist, since it is written through without a check.
    static void UnmemorizeAll(CGameSprite* creature, uint16_t book) {
        const int index = CGameSprite::SpellLevelIndex(book, 0);
        while (!creature->m_memorizedSpells[index].IsEmpty())
            delete creature->m_memorizedSpells[index].RemoveHead();
        creature->m_memorization[index]->m_numSpells = 0;
    }
    // The assertion macro needs a function returning void, which is why this yields nothing. A
    // failed chunk ends only this helper: the failure is recorded with the Lua error text and the
    // calling test goes on.
    static void Run(const std::string& chunk) {
        ASSERT_EQ(luaL_dostring(g_lua, chunk.c_str()), LUA_OK) << lua_tostring(g_lua, -1);
    }
    // Turns a global into text so that one string comparison serves every type: nil gives "nil", a
    // boolean "true" or "false", a number its digits, and a value with no string form, such as a
    // table, "?". The text is copied before the pop, because Lua guarantees the pointer only while
    // the value is on the stack.
    static std::string Global(const char* name) {
        lua_getglobal(g_lua, name);
        std::string value = lua_isnil(g_lua, -1)       ? "nil"
                            : lua_isboolean(g_lua, -1) ? (lua_toboolean(g_lua, -1) ? "true" : "false")
                                                       : (lua_tostring(g_lua, -1) ? lua_tostring(g_lua, -1) : "?");
        lua_pop(g_lua, 1);
        return value;
    }
    // Goes through a scratch global, so the expression may be anything Lua can assign, such as a
    // length or a concatenation. Each call overwrites the value of the one before.
    static std::string Eval(const std::string& expression) {
        Run("evaluated = " + expression);
        return Global("evaluated");
    }
    // The memorised mage copies of level 1 as name:ready.
    static std::string Memorized(CGameSprite* creature, uint16_t book = BOOK_MAGE) {
        // Entries appear in list order, and only bit 0 of the flags is shown, 1 for a copy ready
        // to cast and 0 for a spent one. A ready SPA followed by a spent SPB reads "SPA:1 SPB:0",
        // and an empty level gives an empty string.
        std::string text;
        const int index = CGameSprite::SpellLevelIndex(book, 0);
        for (POSITION pos = creature->m_memorizedSpells[index].GetHeadPosition(); pos != nullptr;) {
            const CCreatureFileMemorizedSpell* entry = creature->m_memorizedSpells[index].GetNext(pos);
            if (!text.empty()) text += ' ';
            text += std::string(CResRef(entry->m_spellId).GetResRefStr()) + ":" + std::to_string(entry->m_flags & 1);
        }
        return text;
    }
    // The words of a text in order.
    static std::string Sorted(const std::string& text) {
        std::vector<std::string> words;
        std::string word;
        // The space added at the end closes the last word, which would otherwise never be pushed.
        // "SPB:1 SPA:0" becomes "SPA:0 SPB:1", for checks where it does not matter which of
        // several equal copies changed.
        for (char c : text + " ") {
            if (c != ' ') {
                word += c;
            } else if (!word.empty()) {
                words.push_back(word);
                word.clear();
            }
        }
        std::sort(words.begin(), words.end());
        std::string sorted;
        for (const std::string& w : words)
            sorted += (sorted.empty() ? "" : " ") + w;
        return sorted;
    }
    // Despite the name, the flags decide the state: 1 adds a copy ready to cast and 0 a spent one.
    // It appends directly to the creature, past the slot limit that MemorizeSpell enforces.
    static void Ready(CGameSprite* creature, const char* name, uint32_t flags) {
        Memorize(creature, BOOK_MAGE, 0, name, flags);
    }
    // Binds one key to the keymap entry, marks it as the single pressed key and lets the screen
    // handle it. The binding is removed afterwards, so that a later call with another entry does
    // not find the same key bound twice.
    void Press(CKorvanEngine& screen, int entry) {
        const int key = 'q';
        m_game->m_keymap.keys[entry] = key;
        m_game->m_keymap.modifiers[entry] = 0;
        screen.GetVirtualKeysFlags()[0] = key;
        screen.OnKeyDown(1);
        m_game->m_keymap.keys[entry] = 0;
    }
    // Returns the effect messages still waiting in the queue, in order. Tests call DropMessages
    // just before the step they examine, so that only the messages of that step are counted.
    std::vector<CMessageAddEffect*> Added() const { return Queued<CMessageAddEffect>(); }
    // Serves a file of the sample's sources (items/<name>.itm.txt or spells/<name>.spl.txt)
    // built as mksample builds it.
    void ServeSample(const std::string& name, bool item) {
        // The item flag chooses both folder and extension: SCRLSEQ as an item is read from
        // items/SCRLSEQ.itm.txt, and SPSEQ as a spell from spells/SPSEQ.spl.txt. The same path
        // labels any build error.
        const std::string file = (item ? "items/" : "spells/") + name + (item ? ".itm.txt" : ".spl.txt");
        std::ifstream in(std::string(QU_SAMPLE_SOURCE) + "/" + file, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        std::string error;
        const auto bytes = item ? BuildTextItem(text.str(), file, error) : BuildTextSpell(text.str(), file, error);
        ASSERT_TRUE(bytes.has_value()) << file << ": " << error;
        Serve(name.c_str(), item ? ITEM_RESOURCE_TYPE : SPELL_TYPE,
              std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
    }

    CScreenWizSpell* m_mage = nullptr;
    CScreenPriestSpell* m_priest = nullptr;
    CGameSprite* m_wizard = nullptr;
    CGameSprite* m_cleric = nullptr;
};

TEST_F(SpellBooks, PagesOutsideTheBookAreIgnored) {
    // The cases depend on their order, because a refused page leaves the one shown before. After
    // mage page 8, both 9 and -1 still show 8; after priest page 6, both 7 and -2 still show 6.
    const struct {
        bool mage;
        int level;
        int shown;
    } cases[] = {{true, 3, 3}, {true, 8, 8}, {true, 9, 8}, {true, -1, 8}, {false, 6, 6}, {false, 7, 6}, {false, -2, 6}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.mage ? "mage " : "priest ") << c.level);
        if (c.mage) {
            m_mage->SetSpellLevel(c.level);
            EXPECT_EQ(m_mage->GetSpellLevel(), c.shown);
        } else {
            m_priest->SetSpellLevel(c.level);
            EXPECT_EQ(m_priest->GetSpellLevel(), c.shown);
        }
    }
    // Pages count from 0 and the token from 1. The last page accepted in the loop was the priest's
    // 6, hence 7.
    EXPECT_EQ(std::string(m_app->m_cTlkTable.m_tokens["LEVEL"]), "7") << "the priest's page 6 is level 7";
}

TEST_F(SpellBooks, TheMageMemorisesUpToItsSlotsAndPublishesItsBook) {
    // The arguments are the level and the index of the known spell, both from 0. One SPA and two
    // SPB fill the three slots, so the fourth call fails although SPA is known. New copies arrive
    // spent, which is why the list below shows 0 after every name.
    EXPECT_TRUE(m_mage->MemorizeSpell(0, 0));
    EXPECT_TRUE(m_mage->MemorizeSpell(0, 1));
    EXPECT_TRUE(m_mage->MemorizeSpell(0, 1));
    EXPECT_FALSE(m_mage->MemorizeSpell(0, 0)) << "three slots";
    EXPECT_FALSE(m_mage->MemorizeSpell(0, 9)) << "no such known spell";
    EXPECT_FALSE(m_mage->MemorizeSpell(9, 0)) << "no such level";
    EXPECT_EQ(Memorized(m_wizard), "SPA:0 SPB:0 SPB:0");
    EXPECT_EQ(Global("id"), std::to_string(m_wizard->m_id));
    EXPECT_EQ(Global("mageBookEnabled"), "true");
    EXPECT_EQ(Global("maxMagePage"), "9");
    EXPECT_EQ(Global("showContingency"), "false");
    EXPECT_EQ(Global("bookMode"), "0");
    EXPECT_NE(Global("refreshed"), "0");

    EXPECT_TRUE(m_priest->MemorizeSpell(0, 0));
    EXPECT_TRUE(m_priest->MemorizeSpell(0, 0));
    EXPECT_FALSE(m_priest->MemorizeSpell(0, 0)) << "two slots";
    EXPECT_EQ(Memorized(m_cleric, BOOK_PRIEST), "SPPRAY:0 SPPRAY:0");
    EXPECT_EQ(Global("priestBookEnabled"), "true");
    EXPECT_EQ(Global("maxPriestPage"), "7");
    // The index here counts memorised copies, not known spells: the fixture teaches the cleric one
    // spell, yet index 1 is valid because it means the second copy of SPPRAY.
    EXPECT_TRUE(m_priest->UnmemorizeSpell(0, 1));
    EXPECT_EQ(Global("unmemorized"), "SPPRAY");
    EXPECT_EQ(Memorized(m_cleric, BOOK_PRIEST), "SPPRAY:0");
}

TEST_F(SpellBooks, UnmemorisingTakesASpentCopyFirstYetLowersTheQuickCountOfAReadyOne) {
    Ready(m_wizard, "SPA", 1);
    Ready(m_wizard, "SPB", 1);
    Ready(m_wizard, "SPA", 0);
    // A quick button that shows one castable SPA. The book has to adjust its count itself when a
    // copy is taken out of the memorised list.
    CButtonData quick;
    quick.m_abilityId.m_type = CAbilityId::TYPE_SPELL;
    quick.m_abilityId.m_res = CResRef("SPA");
    quick.m_count = 1;
    m_wizard->m_quickSpellButtons[0] = quick;
    // The list is SPA:1 SPB:1 SPA:0. Index 0 points at the ready SPA, but it only names the spell:
    // the spent copy at the end is the one removed, while the quick button still falls from 1 to
    // 0.
    EXPECT_TRUE(m_mage->UnmemorizeSpell(0, 0));
    EXPECT_EQ(Memorized(m_wizard), "SPA:1 SPB:1") << "the spent copy went";
    EXPECT_EQ(m_wizard->m_quickSpellButtons[0].m_count, 0) << "the ready copy shown was counted down";
    EXPECT_EQ(Global("unmemorized"), "SPA");
    // With every copy ready, the last one goes.
    Ready(m_wizard, "SPB", 1);
    EXPECT_TRUE(m_mage->UnmemorizeSpell(0, 1));
    EXPECT_EQ(Memorized(m_wizard), "SPA:1 SPB:1");
    // Two copies are left, so index 5 names none, and level -1 is outside the book. Both are
    // refused with false.
    EXPECT_FALSE(m_mage->UnmemorizeSpell(0, 5));
    EXPECT_FALSE(m_mage->UnmemorizeSpell(-1, 0));
}

TEST_F(SpellBooks, ErasingRemovesTheKnownSpellAndItsCopiesUnlessAConfirmationAsksFirst) {
    Ready(m_wizard, "SPA", 1);
    Ready(m_wizard, "SPB", 1);
    Ready(m_wizard, "SPA", 0);
    // With the engine mode still 0 the erasure happens at once. Both copies of SPA go, the ready
    // and the spent one, together with the known spell, and SPB is untouched.
    m_mage->EraseKnownSpell("SPA");
    EXPECT_EQ(Memorized(m_wizard), "SPB:1");
    EXPECT_EQ(m_wizard->GetKnownSpellIndexMage(CResRef("SPA"), 0), -1);

    CQuorin::ENGINE_MODE = 2;
    m_game->m_options.m_bOverConfirmEverything = 1;
    m_mage->EraseKnownSpell("SPB");
    EXPECT_EQ(Global("popup"), "15729557");
    EXPECT_EQ(Memorized(m_wizard), "SPB:1") << "nothing erased before the confirmation";
    // The button handler takes no name, so the screen must have kept SPB from the EraseKnownSpell
    // call that raised the popup.
    m_mage->OnEraseButtonClick();
    EXPECT_EQ(Memorized(m_wizard), "");
    EXPECT_EQ(m_wizard->GetKnownSpellIndexMage(CResRef("SPB"), 0), -1);
}

TEST_F(SpellBooks, ABookNeverChangesACreatureThisMachineMayNotChange) {
    const struct {
        const char* what;
        bool otherPlayer, unselectable, dead;
    } cases[] = {
        {"another player's character", true, false, false},
        {"a creature that takes no orders", false, true, false},
        {"a dead creature", false, false, true},
    };
    // Every pass writes all three conditions, so that the state of the case before is undone and
    // each refusal has a single cause. The owner is made foreign by giving the wizard a player id
    // one above the local one.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_app->m_cNetwork.m_bSessionOpen = c.otherPlayer ? 1 : 0;
        m_wizard->m_remotePlayerID =
            c.otherPlayer ? m_app->m_cNetwork.m_idLocalPlayer + 1 : m_app->m_cNetwork.m_idLocalPlayer;
        m_wizard->m_nUnselectableCountdown = c.unselectable ? 10 : 0;
        m_wizard->m_baseStats.m_hitPoints = c.dead ? 0 : 10;
        m_mage->CheckMultiPlayerViewable();
        m_mage->UpdateMainPanel();
        EXPECT_EQ(Global("mageBookEnabled"), "false");
        // For the dead creature only the published flag is checked; the attempt to memorise is
        // made for the other two cases.
        if (!c.dead) {
            EXPECT_FALSE(m_mage->MemorizeSpell(0, 0));
            EXPECT_EQ(Memorized(m_wizard), "");
        }
    }
}

TEST_F(SpellBooks, TheMageBookShowsThePuppetWhileThePriestBookShowsTheMember) {
    // The puppet is never joined to the party; the cleric's puppet id stat, set below, is the only
    // link to it. It knows just SPB, so known spell 0 means SPB here, whereas it would mean SPA
    // for the wizard, and the memorised name proves whose book was changed.
    CGameSprite* puppet = Caster(CPoint(6, 6), PC, 5, Type::C_MAGE);
    puppet->m_baseStats.m_hitPoints = 10;
    puppet->GetActiveStats().m_memorization[MAGE_RECORD].m_baseCount = 3;
    Know(puppet, BOOK_MAGE, 0, "SPB");
    Memorize(puppet, BOOK_MAGE, 0, "SPB");
    UnmemorizeAll(puppet, BOOK_MAGE);
    m_cleric->GetActiveStats().SetAtOffset(CDerivedStats::OFFSET_PUPPETID, puppet->m_id);
    m_mage->OnPortraitLClick(1);
    EXPECT_EQ(m_mage->m_nSelectedCharacter, 1) << "the portrait is the party slot";
    EXPECT_EQ(m_mage->GetSelectedCharacterObject(), puppet);
    EXPECT_EQ(Global("id"), std::to_string(puppet->m_id));
    EXPECT_TRUE(m_mage->MemorizeSpell(0, 0));
    EXPECT_EQ(Memorized(puppet), "SPB:0");
    EXPECT_EQ(m_priest->GetSelectedCharacterObject(), m_cleric);
    // Both books write the same global id, and the last one to refresh wins. The priest book has
    // to publish again before the id can be compared with the cleric's.
    m_priest->UpdateMainPanel();
    EXPECT_EQ(Global("id"), std::to_string(m_cleric->m_id));
    // A puppet that is gone leaves the member.
    m_cleric->GetActiveStats().SetAtOffset(CDerivedStats::OFFSET_PUPPETID, 99999);
    // No object has the id 99999, so the lookup falls back to the party member whose stat holds
    // it.
    EXPECT_EQ(m_mage->GetSelectedCharacterObject(), m_cleric);
}

TEST_F(SpellBooks, WhoMayUseThePriestBook) {
    const struct {
        const char* what;
        uint8_t classId;
        uint32_t flags;
        uint32_t kit;
        bool priest;
    } cases[] = {
        {"cleric", Type::C_CLERIC, 0, 0, true},
        {"druid", Type::C_DRUID, 0, 0, true},
        {"ranger", Type::C_RANGER, 0, 0, true},
        {"fallen ranger", Type::C_RANGER, CGameSprite::FLAG_FALLEN_RANGER, 0, false},
        {"paladin", Type::C_PALADIN, 0, 0, true},
        {"fallen paladin", Type::C_PALADIN, CGameSprite::FLAG_FALLEN_PALADIN, 0, false},
        {"paladin of a kit without cleric spells", Type::C_PALADIN, 0, 0x10, false},
        {"mage", Type::C_MAGE, 0, 0, false},
        {"fighter", Type::C_FIGHTER, 0, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CGameSprite* sprite = Caster(CPoint(8, 8), PC, 5, c.classId);
        sprite->m_baseStats.m_flags = c.flags;
        sprite->m_baseStats.SetKit(c.kit);
        // The check takes the creature directly, so these sprites need neither a party slot nor a
        // selection. Class alone is not enough: a ranger or paladin is refused once the matching
        // fallen flag is set, and the kit can rule out a paladin too.
        EXPECT_EQ(CScreenPriestSpell::CanCastPriestSpells(sprite), c.priest);
        EXPECT_EQ(CScreenWizSpell::CanCastMageSpells(sprite), c.classId == Type::C_MAGE);
    }
}

TEST_F(SpellBooks, APortraitInTheMageBookSwitchesToThePriestBookOnlyForAPriest) {
    // Joins after the wizard and the cleric and therefore takes slot 2, the portrait clicked first
    // below.
    CGameSprite* fallen = Caster(CPoint(8, 2), PC, 5, Type::C_RANGER);
    fallen->m_baseStats.m_hitPoints = 10;
    fallen->m_baseStats.m_flags = CGameSprite::FLAG_FALLEN_RANGER;
    JoinParty(fallen);
    m_app->m_pActiveEngine = m_mage;
    // SetUp has already made the priest book publish this flag. Clearing it shows whether the
    // priest book publishes again: it stays nil for the fallen ranger and turns true for the
    // cleric.
    Run("priestBookEnabled = nil");
    m_mage->OnPortraitLClick(2);
    EXPECT_EQ(m_app->m_pActiveEngine, m_mage) << "a fallen ranger has no priest book";
    EXPECT_EQ(Global("priestBookEnabled"), "nil");
    m_mage->OnPortraitLClick(1);
    EXPECT_EQ(m_app->m_pActiveEngine, m_priest) << "the cleric is shown her priest book";
    EXPECT_EQ(Global("priestBookEnabled"), "true");
}

TEST_F(SpellBooks, TheBooksKeysGoBackToTheWorldOrToTheOtherBook) {
    const struct {
        bool fromMage;
        int entry;
        const char* shown;
    } cases[] = {{true, 5, "world"}, {true, 6, "priest"}, {false, 6, "world"}, {false, 5, "mage"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.fromMage ? "mage " : "priest ") << c.entry);
        // The cast gives both branches of the conditional a common type, as the two screen classes
        // do not convert to each other.
        CKorvanEngine* from = c.fromMage ? static_cast<CKorvanEngine*>(m_mage) : m_priest;
        m_app->m_pActiveEngine = from;
        Press(*from, c.entry);
        const CWarp* active = m_app->m_pActiveEngine;
        EXPECT_EQ(std::string(active == m_app->m_pEngineWorld ? "world"
                              : active == m_mage              ? "mage"
                              : active == m_priest            ? "priest"
                                                              : "other"),
                  c.shown);
    }
}

TEST_F(SpellBooks, OpeningPausesARunningWorldInSinglePlayerOnly) {
    CScreenWorld* world = m_app->m_pEngineWorld;
    const struct {
        // While a book is open the world is paused if it was paused before or if no session is
        // open. The case 1/0 also shows that closing must restore the earlier state and not simply
        // resume: a world the player had paused stays paused.
        uint8_t pausedBefore, multiplayer, pausedOpen;
    } cases[] = {{0, 0, 1}, {1, 0, 1}, {0, 1, 0}, {1, 1, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.pausedBefore) << "/" << int(c.multiplayer));
        for (CKorvanEngine* book : {static_cast<CKorvanEngine*>(m_mage), static_cast<CKorvanEngine*>(m_priest)}) {
            world->m_bPaused = c.pausedBefore;
            m_app->m_cNetwork.m_bSessionOpen = c.multiplayer;
            book->EngineActivated();
            EXPECT_EQ(world->m_bPaused, c.pausedOpen);
            book->EngineDeactivated();
            EXPECT_EQ(world->m_bPaused, c.pausedBefore);
        }
    }
}

// --- Contingency mode -------------------------------------------------------------------------

TEST_F(SpellBooks, AContingencyOpensTheBookWithinItsLimits) {
    m_app->m_pActiveEngine = m_app->m_pEngineWorld;
    // The first two arguments are the highest spell level and the number of spells, and both are
    // capped: 12 becomes 9 pages and 5 becomes 3 spells. Values within the limits pass unchanged,
    // as the later call with level 4 shows.
    m_mage->OnContingency(12, 5, CScreenWizSpell::CONTINGENCY, "SPCONT");
    EXPECT_EQ(m_app->m_pActiveEngine, m_mage);
    EXPECT_EQ(Global("maxMagePage"), "9");
    EXPECT_EQ(Global("contingencyMaxSpells"), "3");
    EXPECT_EQ(Global("contingencyResRef"), "SPCONT");
    EXPECT_EQ(Global("bookMode"), "1");
    EXPECT_EQ(Global("showContingency"), "true");
    EXPECT_EQ(Eval("#sequencerSpells"), "0");
    EXPECT_EQ(Eval("#contingencyConditions .. ':' .. contingencyConditions[3].strref .. ':' .. "
                   "contingencyConditions[3].desc"),
              "3:103:203");
    EXPECT_EQ(Eval("#contingencyTargets"), "2");
    const struct {
        // The self-only contingency offers the first target alone but still asks for a condition;
        // a sequencer offers both targets and hides the condition, since it is released by hand.
        int16_t type;
        const char* targets;
        const char* showCondition;
    } kinds[] = {{CScreenWizSpell::CONTINGENCY_SELF, "1", "true"}, {CScreenWizSpell::SEQUENCER, "2", "false"}};
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.type);
        // Returns to the world first, so that each kind opens the book afresh and not on top of
        // the contingency before it.
        m_app->SelectEngine(m_app->m_pEngineWorld);
        m_mage->OnContingency(4, 2, kind.type, "SPCONT");
        EXPECT_EQ(Eval("#contingencyTargets"), kind.targets);
        EXPECT_EQ(Global("showContingency"), kind.showCondition);
        EXPECT_EQ(Global("maxMagePage"), "4");
    }
    m_mage->EngineDeactivated();
    EXPECT_EQ(m_mage->m_bContingencyMode, 0) << "leaving the book ends the mode";
}

TEST_F(SpellBooks, TheExceptionTableRefusesItsSpellsDownToTheEndMark) {
    // The kind selects a column of CONTINGX. In column 0 the name is found whatever its case. In
    // column 1 the end mark in row 0 stops the search before SPBAD in row 1, so it is allowed.
    // Kind 7 has no column and refuses nothing, while a path or an empty name is refused as no
    // resource name, whatever the table says.
    const struct {
        int kind;
        const char* name;
        bool allowed;
    } cases[] = {{0, "SPBAD", false}, {0, "spbad", false},  {0, "SPA", true}, {1, "SPBAD", true},
                 {7, "SPBAD", true},  {0, "../SPA", false}, {0, "", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << " " << c.name);
        EXPECT_EQ(m_mage->SpellAllowedForContingency(c.kind, c.name), c.allowed);
    }
}

TEST_F(SpellBooks, ASequencerOfPointSpellsGrantsThePointAbilityAndACreatureSpellTheOther) {
    // The ability name is the sequencer's own name plus a letter: SPSEQ gives SPSEQP when every
    // stored spell is aimed at a point, and SPSEQD as soon as one is not, as with SPCRE in the
    // middle of the second case.
    const struct {
        std::vector<const char*> spells;
        const char* ability;
    } cases[] = {{{"SPA", "SPB", "SPA"}, "SPSEQP"}, {{"SPA", "SPCRE", "SPB"}, "SPSEQD"}, {{"SPA"}, "SPSEQP"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ability);
        for (const char* name : c.spells)
            Ready(m_wizard, name, 1);
        m_mage->OnContingency(3, 3, CScreenWizSpell::SEQUENCER, "SPSEQ");
        for (const char* name : c.spells)
            EXPECT_TRUE(m_mage->SequenceSpell(name, ""));
        EXPECT_EQ(Eval("#sequencerSpells"), std::to_string(c.spells.size()));
        Run("currentContingencyTarget = 1");
        DropMessages();
        m_mage->DoneSequencingSpells();
        const std::vector<CMessageAddEffect*> added = Added();
        // A sequencer sends two effects in this order: the first stores the spells under the name
        // of the sequencer as source, the second grants the ability that later releases them.
        ASSERT_EQ(added.size(), 2u);
        const CGameEffect& stored = *added[0]->m_effect;
        EXPECT_EQ(stored.m_opcode, 256);
        EXPECT_EQ(std::string(stored.m_resource.GetResRefStr()), c.spells[0]);
        EXPECT_EQ(stored.m_param3, 1);
        EXPECT_EQ(stored.m_timing, CGameEffect::EFFECTTYPE_PERMANENT);
        EXPECT_EQ(std::string(stored.m_sourceRes.GetResRefStr()), "SPSEQ");
        EXPECT_EQ(added[0]->m_targetId, m_wizard->m_id);
        EXPECT_EQ(added[1]->m_effect->m_opcode, 171);
        EXPECT_EQ(std::string(added[1]->m_effect->m_resource.GetResRefStr()), c.ability);
        EXPECT_EQ(Global("sequencerSpells"), "nil");
        EXPECT_EQ(Memorized(m_wizard).find(":1"), std::string::npos) << "every copy sequenced is spent";
        // The spent copies would otherwise stay in the list and mix with those of the next case.
        UnmemorizeAll(m_wizard, BOOK_MAGE);
        DropMessages();
    }
}

TEST_F(SpellBooks, AContingencyTakesItsConditionAndTargetOnlyFromItsTables) {
    Ready(m_wizard, "SPA", 1);
    m_mage->OnContingency(3, 3, CScreenWizSpell::CONTINGENCY, "SPCONT");
    m_mage->SequenceSpell("SPA", "");
    // The choices are Lua indices counted from 1. An unset target, condition 4 of three, target 0
    // and a text are all refused without a message. A refusal keeps the sequenced spell, so the
    // one SPA added above serves until the last case succeeds.
    const struct {
        const char* chunk;
        bool sent;
    } cases[] = {
        {"currentContingencyTarget = nil currentContingencyCondition = 1", false},
        {"currentContingencyTarget = 1 currentContingencyCondition = 4", false},
        {"currentContingencyTarget = 0 currentContingencyCondition = 1", false},
        {"currentContingencyTarget = 'x' currentContingencyCondition = 1", false},
        {"currentContingencyTarget = 2 currentContingencyCondition = 3", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chunk);
        Run(c.chunk);
        DropMessages();
        m_mage->DoneSequencingSpells();
        const std::vector<CMessageAddEffect*> added = Added();
        ASSERT_EQ(added.size(), c.sent ? 1u : 0u);
        if (c.sent) {
            // A contingency sends only the stored effect, with no release ability. The choices are
            // turned into table rows counted from 0: target 2 becomes 1 in m_param1 and condition
            // 3 becomes 2 in m_param2.
            EXPECT_EQ(added[0]->m_effect->m_opcode, 232);
            EXPECT_EQ(added[0]->m_effect->m_param1, 1);
            EXPECT_EQ(added[0]->m_effect->m_param2, 2);
        }
    }
    DropMessages();
}

TEST_F(SpellBooks, CancellingGivesBackTheCopiesSpentIncludingTheReplacedSpells) {
    Ready(m_wizard, "SPA", 1);
    Ready(m_wizard, "SPB", 1);
    m_mage->OnContingency(3, 2, CScreenWizSpell::CONTINGENCY, "SPCONT");
    ASSERT_TRUE(m_mage->SpellSwappedInContingency("SPA"));
    // The table named after SPA lists SPSUB, so the swap entry is keyed by the substitute and
    // points back to its master. The expected text is the master name SPA followed by the index
    // -1.
    EXPECT_EQ(Eval("contingencySwapTable.SPSUB.masterResref .. contingencySwapTable.SPSUB.index"), "SPA-1");
    EXPECT_FALSE(m_mage->SpellSwappedInContingency("SPB")) << "no table of that name";
    EXPECT_FALSE(m_mage->SpellSwappedInContingency("../SPA"));
    // The second argument names the memorised spell that pays for the substitute: the copy of SPA
    // is spent, and the list entry keeps SPSUB as the spell and SPA as its master. With an empty
    // master the spell pays for itself.
    m_mage->SequenceSpell("SPSUB", "SPA");
    m_mage->SequenceSpell("SPB", "");
    EXPECT_EQ(Memorized(m_wizard), "SPA:0 SPB:0");
    // A full list takes no more, though the copy is spent as the menu asked.
    Ready(m_wizard, "SPB", 1);
    m_mage->SequenceSpell("SPB", "");
    EXPECT_EQ(Eval("#sequencerSpells .. sequencerSpells[1].resref .. sequencerSpells[1].masterResref"), "2SPSUBSPA");
    // Cancelling gives back one copy for each list entry, looked up by master where there is one,
    // so SPA returns although SPSUB was stored. Two SPB were spent but only one is in the list, so
    // one returns. The result is sorted because either SPB may be the one restored.
    m_mage->CancelSequencingSpells();
    EXPECT_EQ(Sorted(Memorized(m_wizard)), "SPA:1 SPB:0 SPB:1") << "the extra SPB spent stays spent";
}

TEST_F(SpellBooks, DispellingRemovesOnlyAStoredContingencyThatExists) {
    CContingency entry;
    entry.m_spell1 = CResRef("SPA");
    entry.m_flags = CContingency::FLAG_USE_ONCE;
    entry.m_ownerEffect.m_sourceRes = CResRef("SPCONT");
    m_wizard->GetActiveStats().m_contingencyList.AddTail(entry);
    // The button counts stored contingencies from 1. With a single entry, 2 is past the end and 0
    // and -1 lie before the start; none of them may change the list or refresh the contingency
    // menu, which is why the counter is still 0 afterwards.
    for (int n : {2, 0, -1}) {
        m_mage->OnDispellButtonClick(n);
        EXPECT_EQ(m_wizard->GetActiveStats().m_contingencyList.GetCount(), 1u) << n;
    }
    EXPECT_EQ(Global("contingencies"), "0");
    m_mage->OnDispellButtonClick(1);
    EXPECT_EQ(m_wizard->GetActiveStats().m_contingencyList.GetCount(), 0u);
    EXPECT_EQ(Global("contingencies"), "1");
}

} // namespace

// The sample's sequencer scroll, built from the sample's own files as mksample builds them: its
// first ability casts the spell that opens the book for a sequencer of that spell's limits, its
// second teaches the same spell; filling the sequencer grants the release ability named after
// the spell, which the sample holds and which fires the spells stored under that name.
TEST_F(SpellBooks, TheSampleSequencerScrollFillsASequencerThatItsReleaseAbilityFires) {
    ServeSample("SCRLSEQ", true);
    for (const char* name : {"SPSEQ", "SPSEQD", "SPSEQP"})
        ServeSample(name, false);

    CItem scroll(CResRef("SCRLSEQ"), 0, 0, 0, 0, 0);
    // The first argument picks the ability and the second the effect within it. The effects are
    // returned as new objects that the caller must delete, hence the unique_ptr.
    const std::unique_ptr<CGameEffect> cast(scroll.GetAbilityEffect(0, 0, m_wizard));
    const std::unique_ptr<CGameEffect> learn(scroll.GetAbilityEffect(1, 0, m_wizard));
    ASSERT_NE(cast, nullptr);
    ASSERT_NE(learn, nullptr);
    EXPECT_EQ(cast->m_opcode, 146);
    EXPECT_NE(cast->m_param2, 0) << "read, the scroll casts at once";
    EXPECT_EQ(learn->m_opcode, 147);
    EXPECT_EQ(learn->m_resource, cast->m_resource) << "the scroll teaches the spell it casts";
    // The spell is taken from the effect of the scroll and not by a fixed name, so the chain from
    // item to spell is tested as well. Demand has to succeed before the level is read from the
    // file.
    CSpell sequencer{cast->m_resource};
    ASSERT_NE(sequencer.Demand(), nullptr);
    EXPECT_EQ(sequencer.GetLevel(), 1) << "a first-level mage can copy it";

    const struct {
        std::vector<const char*> spells;
        const char* release;
        // The opcode expected in the release ability: it differs between the point version and the
        // other, as each fires the stored spells in its own way.
        int fire;
    } cases[] = {{{"SPA", "SPCRE"}, "SPSEQD", 258}, {{"SPA", "SPB"}, "SPSEQP", 260}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.release);
        m_app->m_pActiveEngine = m_app->m_pEngineWorld;
        for (const char* name : {"SPA", "SPB", "SPCRE"})
            Ready(m_wizard, name, 1);
        const std::unique_ptr<CGameEffect> start(sequencer.GetAbilityEffect(0, 0, m_wizard));
        ASSERT_NE(start, nullptr);
        EXPECT_EQ(start->m_opcode, 257);
        // Applied directly, without casting: the effect itself opens the mage book and hands over
        // its limits and the name SPSEQ.
        start->ApplyEffect(m_wizard);
        ASSERT_EQ(m_app->m_pActiveEngine, m_mage);
        EXPECT_EQ(Global("bookMode"), "1");
        EXPECT_EQ(Global("showContingency"), "false") << "a sequencer has no condition";
        EXPECT_EQ(Global("contingencyMaxSpells"), "2");
        EXPECT_EQ(Global("contingencyResRef"), "SPSEQ");
        for (const char* name : c.spells)
            EXPECT_TRUE(m_mage->SequenceSpell(name, "")) << name;
        // A third spell beyond the limit of two. The list length is what counts here, so the
        // result of the call is not checked.
        m_mage->SequenceSpell("SPB", "");
        EXPECT_EQ(Eval("#sequencerSpells"), "2") << "the scroll's sequencer holds two spells";
        Run("currentContingencyTarget = 1");
        DropMessages();
        m_mage->DoneSequencingSpells();
        const std::vector<CMessageAddEffect*> added = Added();
        ASSERT_EQ(added.size(), 2u);
        EXPECT_EQ(added[0]->m_effect->m_opcode, 256);
        EXPECT_EQ(std::string(added[0]->m_effect->m_resource2.GetResRefStr()), c.spells[1]);
        ASSERT_EQ(added[1]->m_effect->m_opcode, 171);
        const CResRef ability = added[1]->m_effect->m_resource;
        EXPECT_EQ(std::string(ability.GetResRefStr()), c.release);
        // Loaded by the name the book has just granted, which ties the naming rule of the screen
        // to the files of the sample: a renamed release spell would make Demand fail here.
        CSpell release{ability};
        ASSERT_NE(release.Demand(), nullptr) << "the sample has no release ability " << c.release;
        EXPECT_EQ(release.GetCasterType(), 4) << "an innate ability";
        const std::unique_ptr<CGameEffect> fire(release.GetAbilityEffect(0, 0, m_wizard));
        ASSERT_NE(fire, nullptr);
        EXPECT_EQ(fire->m_opcode, c.fire);
        // The stored effect carries the sequencer spell as its source, and the release finds the
        // spells by that name. If the two differed, the ability would fire nothing.
        EXPECT_EQ(fire->m_resource, cast->m_resource) << "the release fires the sequencer the scroll's spell stored";
        UnmemorizeAll(m_wizard, BOOK_MAGE);
        DropMessages();
    }
}

// Confirmed, the sample's sequencer reaches its reader as the world delivers the book's messages:
// the stored spells held in an effect that keeps a second sequencer of the spell off its holder,
// and, all the same, the release ability among the reader's innate abilities, memorised and ready.
TEST_F(SpellBooks, ConfirmingTheSampleSequencerGivesItsReaderTheReleaseAbility) {
    for (const char* name : {"SPSEQ", "SPSEQD", "SPSEQP"})
        ServeSample(name, false);
    for (const char* name : {"SPA", "SPCRE"})
        Ready(m_wizard, name, 1);
    CSpell sequencer{CResRef("SPSEQ")};
    const std::unique_ptr<CGameEffect> start(sequencer.GetAbilityEffect(0, 0, m_wizard));
    ASSERT_NE(start, nullptr);
    start->ApplyEffect(m_wizard);
    ASSERT_EQ(m_app->m_pActiveEngine, m_mage);
    for (const char* name : {"SPA", "SPCRE"})
        m_mage->SequenceSpell(name, "");
    // Clears whatever the opening and filling queued, so that the two messages counted next are
    // those of the confirmation alone.
    DropMessages();
    m_mage->DoneSequencingSpells();
    ASSERT_EQ(Added().size(), 2u);
    // Delivers the queue, so the effects are now applied to the wizard and no longer merely
    // waiting. The checks that follow read the creature itself.
    Pump();
    ASSERT_TRUE(Added().empty());
    // Searches the timed effects of the wizard, where the permanent effect with the stored spells
    // stays after delivery. GetNext returns the current entry and moves the position on, so the
    // loop has no step of its own.
    const auto holds = [&](uint16_t opcode) {
        for (POSITION pos = m_wizard->m_timedEffects.GetHeadPosition(); pos != nullptr;)
            if (m_wizard->m_timedEffects.GetNext(pos)->m_opcode == opcode) return true;
        return false;
    };
    EXPECT_TRUE(holds(256)) << "the stored spells";
    // The stored effect also makes its holder immune to SPSEQ. The release ability must arrive
    // despite that immunity, which the known and memorised innate spells below confirm.
    EXPECT_TRUE(m_wizard->GetActiveStats().m_cImmunitiesSpell.OnList(CResRef("SPSEQ"), 0))
        << "one sequencer of the spell at a time";
    const CCreatureFileKnownSpell* release = m_wizard->GetKnownSpellInnate(0, 0);
    ASSERT_NE(release, nullptr) << "the reader has no innate ability";
    // SPCRE is among the stored spells, so the version that is not for points is granted. The null
    // check after it makes sure the ability was given exactly once.
    EXPECT_EQ(std::string(CResRef(release->m_spellId).GetResRefStr()), "SPSEQD");
    EXPECT_EQ(m_wizard->GetKnownSpellInnate(0, 1), nullptr);
    const CCreatureFileMemorizedSpell* ready = m_wizard->GetMemorizedSpellInnate(0, 0);
    ASSERT_NE(ready, nullptr);
    EXPECT_NE(ready->m_flags & CGameSprite::MEMORIZED_CASTABLE, 0u) << "the release is ready";
}
