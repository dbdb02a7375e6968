/*
 * Runs CVanGame::UpdatePartyToExpansionPack on small parties and checks what the move does to
 * their items, abilities, experience, dialogues, scripts and place in the world. The fixture
 * builds a party member by member and serves made-up tables, items, spells and creatures from
 * memory, so that a test depends on the data it names. Much of the move's result is messages that
 * are queued and not carried out, and the tests read that queue instead of the changed creature.
 * The game keeps flags that mark the move as made, so a test that runs it again first resets the
 * flag, and usually drops the old messages.
 */
#include "CreatureWriter.h"
#include "SpellWriter.h"
#include "StoreWriter.h"
#include "WorldTest.h"
#include "app/Quorin.h"
#include "creature/citem.h"
#include "creature/cstore.h"
#include "creature/objcreature.h"
#include "effect/cgameeffect.h"
#include "net/cmessageai.h"
#include "net/cmessagecreature.h"
#include "net/cmessagedialog.h"
#include "object/cgameaigame.h"
#include "rules/cruletables.h"
#include "script/caiscript.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int RESOURCE_TYPE_2DA = 1012;
constexpr int RESOURCE_TYPE_CREATURE = 1009;
constexpr int RESOURCE_TYPE_SPELL = 1006;

class ExpansionMove : public CWorldTest {
  protected:
    // Here and not at the end of a test, so that the mode also goes back when a failed ASSERT
    // leaves the test early.
    void TearDown() override {
        CQuorin::ENGINE_MODE = 0;
        CWorldTest::TearDown();
    }
    // Puts a new creature into the next free party slot, in portrait order and fixed order alike,
    // so the first one made leads the party. The number of slots is not checked; a test that
    // builds several parties has to empty the slots and the count between them.
    CGameSprite* Member(const char* scriptName = "", const CPoint& point = CPoint(100, 100)) {
        CGameSprite* member = Make<CGameSprite>(point);
        // strncpy writes no terminator when the name fills the field; the short names used here
        // leave room for one.
        std::strncpy(member->m_scriptName, scriptName, sizeof member->m_scriptName);
        m_game->m_characterPortraits[m_game->m_nCharacters] = member->m_id;
        m_game->m_characterFixedOrder[m_game->m_nCharacters] = member->m_id;
        ++m_game->m_nCharacters;
        // At the floor unless a test says otherwise: no experience to give.
        member->m_baseStats.m_xp = CGameSprite::EXPERIENCE_STARTING25;
        return member;
    }
    static void ServeBytes(const char* name, int type, const std::vector<unsigned char>& bytes) {
        Serve(name, type, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }
    static void ServeTable(const char* name, const std::string& text) { Serve(name, RESOURCE_TYPE_2DA, text); }
    // An innate ability (any type but priest and wizard), castable on oneself.
    static void ServeAbility(const char* name) {
        // The level limit of 0 lets a creature of any level use the ability.
        CSpellFile spell;
        spell.type = 4;
        CSpellAbility ability;
        ability.minLevel = 0;
        spell.abilities.push_back(ability);
        ServeBytes(name, RESOURCE_TYPE_SPELL, WriteSpell(spell));
    }
    // The start equipment table of the expansion: the item in the armour row of every class
    // column.
    void ServeStartEquipment(const char* item) {
        // The table only names the item. The item's own file has to be served as well, or there is
        // nothing to make the equipment from.
        ServeItem(item);
        std::vector<std::string> columns;
        std::vector<std::string> cells;
        // The bound is included: the column for all classes is the last one and must be filled
        // like those before it.
        for (int column = 0; column <= CRuleTables::START_EQUIPMENT_ALL_CLASSES; ++column) {
            columns.push_back("C" + std::to_string(column));
            cells.push_back(item);
        }
        ServeTable("25STWEAP", C2DAWriter("*", columns).Row("ARMOR", cells).Text());
        // Serving the text is not enough, as the game works from its loaded copy of the table.
        m_game->m_ruleTables.m_startEquipment25.Load(CResRef("25STWEAP"));
    }
    // Looks at the armour slot only, so an item that lies in the inventory does not count as worn.
    // An empty slot is null and gives false.
    static bool Wears(const CGameSprite& member, const char* item) {
        const CItem* armour = member.m_equipment.m_items[CGameSpriteEquipment::SLOT_ARMOR];
        return armour != nullptr && armour->GetResRef() == CResRef(item);
    }
    // Counts the memorized entries on the first level of the innate book. A power given twice has
    // two entries there, so the result can be more than 1.
    static int Copies(const CGameSprite& member, const char* ability) {
        const int at = CGameSprite::SpellLevelIndex(CGameSprite::BOOK_INNATE, 0);
        int copies = 0;
        for (POSITION pos = member.m_memorizedSpells[at].GetHeadPosition(); pos != nullptr;)
            copies += CResRef(member.m_memorizedSpells[at].GetNext(pos)->m_spellId) == CResRef(ability) ? 1 : 0;
        return copies;
    }
    // The experience effects queued for the creature: their first parameters.
    std::vector<int32_t> ExperienceGiven(const CGameSprite& creature) const {
        std::vector<int32_t> given;
        // The effects are only queued and the creature's own experience has not changed yet, which
        // is why the amounts are read from the messages. They come in queue order, and an empty
        // result means nothing was given.
        for (CMessageAddEffect* message : Queued<CMessageAddEffect>())
            if (message->m_targetId == creature.m_id && message->m_effect->m_opcode == 104)
                given.push_back(message->m_effect->m_param1);
        return given;
    }
    bool HasItem(const CGameSprite& creature, const char* item) const {
        return creature.FindItemPersonal(item, 0, 0, 0) != -1;
    }
};

// Familiar items of the base game take their expansion forms; the familiar of the last one
// changed is made, kept, bound to its owner by three effects in order, and stands by its owner.
TEST_F(ExpansionMove, FamiliarItemsTakeTheirExpansionFormsAndTheLastCallsItsFamiliar) {
    // Both forms of each item are served, since the new item is made from the expansion's file.
    for (const char* item : {"famcat", "famimp", "famcat25", "famimp25"})
        ServeItem(item);
    CCreatureWriter familiarFile;
    familiarFile.m_header.m_stats.m_hitPoints = 31;
    // The creature has the same name as the item "famimp25"; the resource type keeps the two
    // apart.
    ServeBytes("famimp25", RESOURCE_TYPE_CREATURE, familiarFile.Build());
    CGameSprite* hero = Member("HERO");
    CGameSprite* other = Member("OTHER", CPoint(200, 100));
    // Both familiar items lie with the hero, the cat in the earlier slot. The imp is thus changed
    // last, and its creature is the one that is made.
    hero->m_equipment.m_items[20] = new CItem(CResRef("famcat"), 1, 0, 0, 0, CItem::FLAG_IDENTIFIED);
    hero->m_equipment.m_items[21] = new CItem(CResRef("famimp"), 3, 0, 0, 0, 0);
    m_game->UpdatePartyToExpansionPack(0, 0, -1);

    EXPECT_EQ(hero->m_equipment.m_items[20]->GetResRef(), CResRef("famcat25"));
    // The item is replaced by one with another name, but what was known about the old one has to
    // carry over.
    EXPECT_EQ(hero->m_equipment.m_items[20]->m_flags & CItem::FLAG_IDENTIFIED, CItem::FLAG_IDENTIFIED);
    EXPECT_EQ(hero->m_equipment.m_items[21]->GetResRef(), CResRef("famimp25"));
    EXPECT_EQ(hero->m_equipment.m_items[21]->m_useCount1, 3) << "the counts stay";
    ASSERT_EQ(m_game->m_lstFamiliars.GetCount(), 1) << "one familiar, for the hero only";
    CGameSprite* familiar = CGameSprite::FindByHandle(m_game->m_lstFamiliars.GetHead());
    ASSERT_NE(familiar, nullptr);
    EXPECT_EQ(familiar->m_resRef, CResRef("famimp25"));
    EXPECT_EQ(familiar->m_bGlobal, 1);
    EXPECT_EQ(familiar->GetAIType()->m_enemyAlly, CAIObjectType::EA_FAMILIAR);
    EXPECT_EQ(familiar->m_pArea, m_area) << "it stands by its owner";
    struct Expected {
        uint16_t opcode;
        int32_t param1, param2;
        uint32_t timing;
    };
    // In the first effect, -15 is half of the 31 hit points in the familiar's file, rounded down,
    // with its sign turned. The order counts as well, because the messages are compared by
    // position.
    const std::vector<Expected> expected = {{195, -15, 0x400000, CGameEffect::EFFECTTYPE_MORETHANPERMANENT},
                                            {268, 0, 0, CGameEffect::EFFECTTYPE_PERMANENT},
                                            {196, 2, 0, CGameEffect::EFFECTTYPE_MORETHANPERMANENT}};
    std::vector<CMessageAddEffect*> bindings;
    for (CMessageAddEffect* message : Queued<CMessageAddEffect>())
        if (message->m_targetId == familiar->m_id) bindings.push_back(message);
    // Ends the test on a different count, since the loop below reads bindings by the index of the
    // expected ones.
    ASSERT_EQ(bindings.size(), expected.size());
    for (size_t n = 0; n < expected.size(); ++n) {
        const CGameEffect& effect = *bindings[n]->m_effect;
        EXPECT_EQ(effect.m_opcode, expected[n].opcode) << n;
        EXPECT_EQ(effect.m_param1, expected[n].param1) << n;
        EXPECT_EQ(effect.m_param2, expected[n].param2) << n;
        EXPECT_EQ(effect.m_timing, expected[n].timing) << n;
        EXPECT_EQ(effect.m_sourceId, hero->m_id) << n << ": the owner is the source";
    }
    EXPECT_TRUE(HasItem(*other, "famcat25") == false);
}

// The protagonist keeps the expansion's own power once; every other member's powers of the
// base game become their expansion forms as often as it had them.
TEST_F(ExpansionMove, SpecialAbilitiesBecomeTheirExpansionForms) {
    for (const char* ability : {"SPIN101", "SPIN102", "SPIN103", "SPIN104", "SPIN105", "SPIN106", "SPIN822", "SPIN200",
                                "SPIN201", "SPIN202", "SPIN203"})
        ServeAbility(ability);
    CGameSprite* hero = Member("HERO");
    CGameSprite* friendly = Member("FRIEND");
    // Both members start with the same powers, two copies of SPIN101 among them, so differences
    // afterwards come from their place in the party alone.
    for (CGameSprite* member : {hero, friendly})
        for (const char* ability : {"SPIN101", "SPIN101", "SPIN104", "SPIN103", "SPIN822"})
            member->AddSpecialAbility(CResRef(ability), 0);
    // Makes sure that adding a power twice really keeps two copies; the two of SPIN200 expected
    // later depend on it.
    ASSERT_EQ(Copies(*friendly, "SPIN101"), 2);
    m_game->UpdatePartyToExpansionPack(0, 0, -1);

    // The friend's two SPIN101 become two SPIN200 and its SPIN104 one SPIN202, while SPIN103 stays
    // and makes no SPIN201. The hero loses all of these and receives no new forms. SPIN822 remains
    // with the hero once and is taken from the friend.
    struct Case {
        const char* ability;
        int hero, friendly;
    } cases[] = {{"SPIN101", 0, 0}, {"SPIN104", 0, 0}, {"SPIN200", 0, 2}, {"SPIN202", 0, 1},
                 {"SPIN103", 0, 1}, {"SPIN201", 0, 0}, {"SPIN822", 1, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(Copies(*hero, c.ability), c.hero) << c.ability;
        EXPECT_EQ(Copies(*friendly, c.ability), c.friendly) << c.ability;
    }
}

// Who receives the expansion's start equipment, the bag in its place or nothing, by the flags,
// the experience the character had before and its place in the party.
TEST_F(ExpansionMove, StartEquipmentAndTheStartBagGoWhereTheFlagsSay) {
    ServeStartEquipment("PLATE25");
    ServeItem("BAG19");
    ServeItem("BAG19A");
    const uint32_t floor = CGameSprite::EXPERIENCE_STARTING25;
    const int justBelow = static_cast<int>(floor - 100);
    // With both flags 0 and a baseXP of -1, the member's own experience decides: at the floor
    // nothing is given, one point below it the equipment is. A baseXP of floor - 100 stands for
    // everyone, so both members are equipped. The last case lies more than EXPERIENCE_CAP below
    // the floor and gives nothing again.
    struct Case {
        const char* what;
        int flagA, flagB, baseXP;
        uint32_t leaderXP;
        bool session;
        bool leaderEquipped, secondEquipped;
        const char* bag;
    } cases[] = {
        {"a new party's leader", 1, 0, -1, floor, false, true, false, nullptr},
        {"characters made for the expansion", 0, 0, justBelow, floor, false, true, true, nullptr},
        {"a party that brings its own", 0, 1, -1, floor, false, false, false, "BAG19A"},
        {"one of many machines", 0, 1, -1, floor, true, false, false, "BAG19"},
        {"a leader short of experience", 0, 1, -1, 1000000, false, true, false, "BAG19"},
        {"a loaded game's party at the floor", 0, 0, -1, floor, false, false, false, nullptr},
        {"a loaded game's leader below it", 0, 0, -1, floor - 1, false, true, false, nullptr},
        {"experience before far below", 0, 0, static_cast<int>(floor - CGameSprite::EXPERIENCE_CAP - 1), floor, false,
         false, false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DropMessages();
        // The move sets this flag, so it is cleared to let each case make the move from the start.
        m_game->m_bExpansionStarted = 0;
        m_app->m_cNetwork.m_bSessionOpen = c.session ? 1 : 0;
        CGameSprite* leader = Member("HERO");
        CGameSprite* second = Member("SECOND");
        // Only the leader's experience varies. The second member keeps the floor that Member gives
        // it, so it is equipped only where baseXP decides for both.
        leader->m_baseStats.m_xp = c.leaderXP;
        m_game->UpdatePartyToExpansionPack(c.flagA, c.flagB, c.baseXP);
        EXPECT_EQ(Wears(*leader, "PLATE25"), c.leaderEquipped);
        EXPECT_EQ(Wears(*second, "PLATE25"), c.secondEquipped);
        // Both bags are looked for in each case, so the wrong bag fails as surely as a missing
        // one.
        for (const char* bag : {"BAG19", "BAG19A"})
            EXPECT_EQ(HasItem(*leader, bag), c.bag != nullptr && std::strcmp(c.bag, bag) == 0) << bag;
        EXPECT_FALSE(HasItem(*second, "BAG19") || HasItem(*second, "BAG19A"));
        const bool started = GameVariable("STARTMP", 0) == 1;
        EXPECT_EQ(started, c.flagA != 0) << "the start flag";
        // The creatures stay in the world, but they must leave the party: the next case's leader
        // has to land in slot 0. The variables go too, or STARTMP from the first case would still
        // be 1 in the second.
        for (int slot = 0; slot < CVanGame::MAX_PARTY; ++slot)
            m_game->m_characterPortraits[slot] = m_game->m_characterFixedOrder[slot] = -1;
        m_game->m_nCharacters = 0;
        m_game->m_variables.ClearAll();
    }
    m_app->m_cNetwork.m_bSessionOpen = 0;
}

// The companions who stay behind still take the start equipment a made character is due, but
// never the bag.
TEST_F(ExpansionMove, ACompanionWhoLeavesTakesOnlyTheStartEquipmentDue) {
    ServeStartEquipment("PLATE25");
    CGameSprite* hero = Member("HERO");
    CGameSprite* pellia = Member("PELLIA");
    // Ten points below the floor makes the equipment due to both members, and the second flag is
    // the one that stands for a party bringing its own.
    m_game->UpdatePartyToExpansionPack(0, 1, static_cast<int>(CGameSprite::EXPERIENCE_STARTING25 - 10));
    // -1 means the creature holds no party slot any more. It still exists, so its armour can be
    // looked at.
    EXPECT_EQ(m_game->GetCharacterPortraitNum(pellia->m_id), -1);
    EXPECT_TRUE(Wears(*pellia, "PLATE25"));
    EXPECT_TRUE(Wears(*hero, "PLATE25"));
}

// A dual-classed member's experience counts its first class too: it may be over the floor
// although its own count is below it.
TEST_F(ExpansionMove, ADualClassedMemberCountsTheExperienceOfBothClasses) {
    // The two rows differ at level 3, with 4000 for the cleric and 4500 for the ranger. Counting
    // the wrong class would leave 500 to give instead of 1000.
    ServeTable("XPLEVEL", C2DAWriter("0", {"1", "2", "3", "4"})
                              .Row("CLERIC", {"4000", "4000", "4000", "4000"})
                              .Row("RANGER", {"0", "2250", "4500", "9000"})
                              .Text());
    m_game->m_ruleTables.m_experienceLevels.Load(CResRef("XPLEVEL"));
    const uint32_t floor = CGameSprite::EXPERIENCE_STARTING25;
    CGameSprite* hero = Member("HERO");
    CGameSprite* dual = Member("DUAL");
    CGameSprite* single = Member("SINGLE");
    for (CGameSprite* member : {hero, dual, single})
        member->m_baseStats.m_xp = floor - 5000;
    hero->m_baseStats.m_xp = floor;
    for (CGameSprite* member : {dual, single}) {
        member->m_typeAI.m_class = CAIObjectType::C_CLERIC_RANGER;
        member->m_typeAI.m_instance = member->m_id;
        // Level 3 in both classes: the cleric's row reads 4000 there.
        for (CDerivedStats* stats : {&member->m_derivedStats, &member->m_tempStats}) {
            stats->SetAtOffset(CDerivedStats::OFFSET_LEVEL1, 3);
            stats->SetAtOffset(CDerivedStats::OFFSET_LEVEL2, 3);
        }
    }
    // The only difference between the two members: this flag says the cleric levels were earned
    // first and are no longer growing.
    dual->m_baseStats.m_flags = CCreatureFileHeader::FLAG_ORIGINAL_CLERIC;
    m_game->UpdatePartyToExpansionPack(0, 0, -1);
    // The count is floor - 5000 + 4000, which is floor - 1000, so 1000 is missing. Without the
    // flag nothing is added and the full 5000 is given.
    EXPECT_EQ(ExperienceGiven(*dual), std::vector<int32_t>{1000}) << "4000 of the cleric's count the old class's";
    EXPECT_EQ(ExperienceGiven(*single), std::vector<int32_t>{5000});
    EXPECT_TRUE(ExperienceGiven(*hero).empty());
    ASSERT_FALSE(m_game->m_feedback.IsEmpty());
    EXPECT_EQ(m_game->m_feedback.GetTail().m_code, 2u);
    // 1000 for DUAL and 5000 for SINGLE; the hero stands at the floor and adds nothing.
    EXPECT_EQ(m_game->m_feedback.GetTail().m_stringRef, 6000u) << "the party's sum is reported once";
}

// The members take the expansion's banter and join dialogues ("MULTIJ" where the table names
// none) and the override script the party-dialogue table names.
TEST_F(ExpansionMove, DialoguesAndTheOverrideScriptComeFromTheExpansionColumns) {
    ServeTable("PDIALOG", C2DAWriter("***", {"JOIN_DIALOG_FILE", "25JOIN_DIALOG_FILE", "25OVERRIDE_SCRIPT_FILE"})
                              .Row("HERO", {"HEROJ", "HEROJ25", "HERO25"})
                              .Row("QUIET", {"QUIETJ", "***", "***"})
                              .Text());
    ServeTable("INTERDIA", C2DAWriter("***", {"FILE", "25FILE"}).Row("HERO", {"HEROB", "HEROB25"}).Text());
    m_game->m_ruleTables.m_postDialog.Load(CResRef("PDIALOG"));
    m_game->m_ruleTables.m_interactionDialog.Load(CResRef("INTERDIA"));
    CGameSprite* hero = Member("HERO");
    CGameSprite* quiet = Member("QUIET");
    m_game->UpdatePartyToExpansionPack(0, 0, -1);
    EXPECT_EQ(hero->m_dialog, CResRef("HEROJ25"));
    EXPECT_EQ(hero->m_secondDialog, CResRef("HEROB25"));
    // The override script lives in slot 0; an empty slot is a null pointer, as the check on QUIET
    // shows.
    const int own = CGameAIBase::ScriptSlot(0);
    ASSERT_NE(hero->m_pScripts[own], nullptr);
    EXPECT_EQ(hero->m_pScripts[own]->m_resRef, CResRef("HERO25"));
    EXPECT_EQ(quiet->m_dialog, CResRef("MULTIJ"));
    EXPECT_EQ(quiet->m_pScripts[own], nullptr);
    EXPECT_TRUE(Queued<CMessageSetDialogResRef>().empty()) << "told only to the other machines";

    // In a session the other machines are told each member's new dialogue.
    m_game->m_bExpansionStarted = 0;
    OpenSession(true);
    // Marks both members as run by this machine, the host, which is then the one to tell the
    // others.
    for (CGameSprite* member : {hero, quiet})
        member->m_remotePlayerID = HOST_PLAYER;
    // Opening the session may have sent messages of its own, and only those of the move are to be
    // counted.
    ClearSentMessages();
    m_game->UpdatePartyToExpansionPack(0, 0, -1);
    size_t told = 0;
    // Bytes 1 and 2 of a message hold its type and subtype. The size is tested first, so a shorter
    // message is passed over and not read past its end.
    for (const CSentMessage& message : SentMessages())
        told += message.m_data.size() >= 3 && message.m_data[1] == 'C' &&
                        message.m_data[2] == CMessageSetDialogResRef::MSG_SUBTYPE
                    ? 1
                    : 0;
    EXPECT_EQ(told, 2u);
}

// The companions of the base game who come along cast their spells of arrival on themselves.
TEST_F(ExpansionMove, CompanionsOfArrivalCastTheirSpellOnThemselves) {
    ServeAbility("SPIN661");
    ServeAbility("SPIN678");
    // Name and alignment both matter: TAVRIC casts with 0x12 but not with 0x11, and HERO with 0x12
    // does not cast at all.
    struct Case {
        const char* name;
        uint8_t alignment;
        bool casts;
    } cases[] = {{"OSTRIK", 0x11, true}, {"TAVRIC", 0x12, true}, {"TAVRIC", 0x11, false}, {"HERO", 0x12, false}};
    for (const Case& c : cases) {
        // Casts are found in the message queue, so those of the previous case have to go first.
        DropMessages();
        m_game->m_bExpansionStarted = 0;
        CGameSprite* member = Member(c.name);
        member->m_typeAI.m_alignment = c.alignment;
        m_game->UpdatePartyToExpansionPack(0, 0, -1);
        size_t cast = 0;
        // The spell shows up as a projectile aimed at the member itself; one aimed at somebody
        // else is not counted.
        for (CMessageFireProjectile* message : Queued<CMessageFireProjectile>())
            cast += message->m_target == member->m_id ? 1 : 0;
        EXPECT_EQ(cast, c.casts ? 1u : 0u) << c.name << " " << int{c.alignment};
        // Each case has a single member, so emptying slot 0 is enough to let the next one take it.
        m_game->m_characterPortraits[0] = m_game->m_characterFixedOrder[0] = -1;
        m_game->m_nCharacters = 0;
    }
}

// The party walks onto the expansion's map, and the game script takes the expansion's; with a
// campaign under way the move is not recorded as made.
TEST_F(ExpansionMove, ThePartyWalksOntoTheExpansionMapAndTheGameTakesItsScript) {
    auto* script = new CGameAIGame();
    // The game reaches its own script object through this handle, so it must be set before the
    // move can give that object a script.
    m_game->m_gameObjectId = script->m_id;
    CGameSprite* hero = Member("HERO");
    m_game->UpdatePartyToExpansionPack(0, 0, -1);
    EXPECT_EQ(m_game->m_bExpansionStarted, 1);
    const int world = CGameAIBase::ScriptSlot(7);
    ASSERT_NE(script->m_pScripts[world], nullptr);
    EXPECT_EQ(script->m_pScripts[world]->m_resRef, CResRef("KORVAN25"));
    bool walks = false;
    // The walk is an action put into the hero's queue and not yet run. Area and point are checked
    // together on one message, so parts taken from different actions cannot add up to a match.
    for (CMessageInsertAction* message : Queued<CMessageInsertAction>())
        walks = walks ||
                (message->m_targetId == hero->m_id && message->m_action.m_actionId == CAIAction::LEAVEAREALUA &&
                 message->m_action.m_string1 == CString("AR4000") && message->m_action.m_point == CPoint(1300, 1840));
    EXPECT_TRUE(walks);

    m_game->m_bExpansionStarted = 0;
    // The flag is cleared just above and has to be still 0 afterwards; the move runs but leaves no
    // mark.
    m_game->m_bCampaignActive = 1;
    m_game->UpdatePartyToExpansionPack(0, 0, -1);
    EXPECT_EQ(m_game->m_bExpansionStarted, 0) << "a campaign's move is not the expansion's";
    m_game->m_bCampaignActive = 0;
}

// An amulet in any member's bag counts as the party's: no second one is given.
TEST_F(ExpansionMove, AnAmuletInABagIsTheParty) {
    // The amulet's file is served, so that its absence at the end cannot come from an item that
    // could not be made.
    ServeItem("AMUL27");
    CItemFile bag;
    bag.type = CStore::ITEM_TYPE_BAG;
    ServeBytes("BAGA", ITEM_RESOURCE_TYPE, WriteItem(bag));
    CStoreFileRecord store;
    store.kind = CStore::STORE_KIND_BAG;
    CStoreEntryRecord entry;
    entry.item = "AMUL27";
    entry.stock = 1;
    store.entries.push_back(entry);
    // A bag is two resources of one name: the item that is carried and the store that holds its
    // contents. Both have to be served for the search to see inside.
    ServeBytes("BAGA", CStore::RESOURCE_TYPE, WriteStore(store));
    CGameSprite* hero = Member("HERO");
    CGameSprite* carrier = Member("CARRIER");
    // The bag is with the second member, so looking through the leader's things alone would miss
    // the amulet.
    carrier->m_equipment.m_items[22] = new CItem(CResRef("BAGA"), 1, 0, 0, 0, 0);
    m_game->UpdatePartyToExpansionPack(0, 0, -1);
    EXPECT_FALSE(HasItem(*hero, "AMUL27"));
}

// In engine mode 2 the move is a fresh start: the game's variables and journal are emptied,
// members below the floor are raised, a member with nothing receives the start equipment, and
// the move happens once.
TEST_F(ExpansionMove, EngineModeTwoStartsThePartyAfreshOnce) {
    CQuorin::ENGINE_MODE = 2;
    ServeStartEquipment("PLATE25");
    ServeItem("SWORD");
    // A variable and a journal entry from before the move, there only to be found gone after it.
    SetGameVariable("OLDQUEST", 3);
    m_game->m_cJournal.m_chapters[0].push_back(CGameJournalEntry{});
    CGameSprite* bare = Member("BARE");
    CGameSprite* armed = Member("ARMED");
    // 700 below the floor is the amount expected both in the effect and in XPGIVEN.
    bare->m_baseStats.m_xp = CGameSprite::EXPERIENCE_STARTING25 - 700;
    // ARMED carries something of its own and is therefore not a member with nothing, so the start
    // equipment passes it by.
    armed->m_equipment.m_items[CGameSpriteEquipment::SLOT_INVENTORY_FIRST] = new CItem(CResRef("SWORD"), 1, 0, 0, 0, 0);
    armed->m_equipment.m_items[CGameSpriteEquipment::SLOT_FIST] = new CItem(CResRef("SWORD"), 1, 0, 0, 0, 0);
    m_game->UpdatePartyToExpansionPack(0, 0, -1);
    // The second argument is the answer for a variable that does not exist, so -1 means it was
    // removed and not just set to 0.
    EXPECT_EQ(GameVariable("OLDQUEST", -1), -1);
    EXPECT_TRUE(m_game->m_cJournal.m_chapters[0].empty());
    EXPECT_EQ(ExperienceGiven(*bare), std::vector<int32_t>{700});
    // This variable survives although the variables are emptied in the same call, so it must be
    // written after they are cleared.
    EXPECT_EQ(GameVariable("XPGIVEN", -1), 700);
    EXPECT_TRUE(Wears(*bare, "PLATE25"));
    EXPECT_FALSE(Wears(*armed, "PLATE25"));
    EXPECT_EQ(m_game->m_bAddInAreasIntegrated, 1);
    EXPECT_EQ(m_game->m_bExpansionCampaign, 1);
    EXPECT_FALSE(Queued<CMessageInsertAction>().empty()) << "a loaded party walks to the start";

    // The 700 points were only queued, so BARE is still below the floor. A second move that did
    // its work would queue the same effect again, and the empty queue below shows that it did not.
    DropMessages();
    SetGameVariable("NEWQUEST", 1);
    m_game->UpdatePartyToExpansionPack(0, 0, -1);
    EXPECT_EQ(GameVariable("NEWQUEST", -1), 1) << "once only";
    EXPECT_TRUE(Queued<CMessageAddEffect>().empty());

    // A new game's party is put on the expansion's map where it stands.
    DropMessages();
    // Clearing this flag lets the move be made once more, this time as a new game.
    m_game->m_bAddInAreasIntegrated = 0;
    m_game->m_bStartNewGame = 1;
    m_game->UpdatePartyToExpansionPack(0, 0, -1);
    EXPECT_EQ(m_game->m_bAddInAreasIntegrated, 1);
    // The same party was sent walking in the first move, so the difference comes from the new game
    // flag.
    EXPECT_TRUE(Queued<CMessageInsertAction>().empty()) << "a new party does not walk";
}

} // namespace
