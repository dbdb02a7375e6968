// Resting: fatigue, the spell books made ready by class, charges back on the items (in a bag's
// store too) that recharge by resting, and the protagonist's automatic save.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "SpellWriter.h"
#include "SpriteWorldTest.h"
#include "StoreWriter.h"
#include "creature/citem.h"
#include "creature/cstore.h"
#include "effect/cgameeffect_rest.h"
#include "net/cmessageworld.h"

namespace {

constexpr int ITEM_TYPE = 1005;
constexpr int STORE_TYPE = 1014;
// In little-endian order 0x0800 puts 0x08 into the second byte, so the flag word starts at byte 38
// of the ability.
constexpr uint32_t RECHARGES = 0x0800; // byte 39 of the ability is the flag word's second byte

} // namespace

// Serves a wand and a bag with a store of its own, so that a rest can be checked on carried items
// and on those inside a bag. The resting creature is a party-side one, to which each test adds the
// class, spells or items it needs.
class Resting : public CSpriteWorldTest {
  protected:
    void SetUp() override {
        CSpriteWorldTest::SetUp();
        CItemAbility zap;
        zap.charges = 10;
        // The first ability carries the recharge flag and the second does not. Both hold 10
        // charges, so any difference after a rest comes from the flag alone.
        zap.flags = RECHARGES;
        CItemAbility spent;
        spent.charges = 10;
        CItemFile wand;
        wand.maxStack = 0;
        wand.abilities = {zap, spent};
        Serve("WAND", wand);
        CItemFile bag;
        bag.type = CStore::ITEM_TYPE_BAG;
        Serve("BAG", bag);
        // The bag's item and its store share the name BAG and differ in resource type, which is
        // how the contents are found from the item.
        CStoreFileRecord contents;
        contents.kind = CStore::STORE_KIND_BAG;
        CStoreEntryRecord inside;
        inside.item = "WAND";
        // Both abilities start at 4 of 10 charges, like the carried wands, so the same two numbers
        // are expected inside the bag and outside it.
        inside.usage[0] = 4;
        inside.usage[1] = 4;
        contents.entries = {inside};
        const std::vector<unsigned char> bytes = WriteStore(contents);
        // The fixture's own Serve hides the base one, so the base has to be named. The length is
        // passed with the pointer because the bytes may contain zeros, which would end a plain C
        // string early.
        CSpriteWorldTest::Serve("BAG", STORE_TYPE,
                                std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
        m_resting = Creature(CPoint(10, 10), CAIObjectType::EA_PC);
    }
    static void Serve(const char* name, const CItemFile& file) {
        const std::vector<unsigned char> bytes = WriteItem(file);
        CSpriteWorldTest::Serve(name, ITEM_TYPE,
                                std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }
    static CCreatureFileMemorizedSpell* Memorized(const char* name, uint32_t flags) {
        // The empty braces set the whole entry to zero, so nothing but the name and the flags
        // given here is filled in.
        auto* entry = new CCreatureFileMemorizedSpell{};
        CResRef(name).GetResRef(entry->m_spellId);
        entry->m_flags = flags;
        return entry;
    }
    static CCreatureFileKnownSpell* Known(const char* name) {
        auto* entry = new CCreatureFileKnownSpell{};
        CResRef(name).GetResRef(entry->m_spellId);
        return entry;
    }
    // Names and flags of a spell level's memorised entries.
    std::vector<std::pair<std::string, uint32_t>> Entries(int index) const {
        std::vector<std::pair<std::string, uint32_t>> entries;
        // GetNext returns the entry at the position and moves the position on, so the loop has no
        // step of its own and ends when the position becomes null.
        for (POSITION pos = m_resting->m_memorizedSpells[index].GetHeadPosition(); pos != nullptr;) {
            const CCreatureFileMemorizedSpell* entry = m_resting->m_memorizedSpells[index].GetNext(pos);
            entries.emplace_back(static_cast<const char*>(CResRef(entry->m_spellId).GetResRefStr()), entry->m_flags);
        }
        return entries;
    }
    void MageCapacity(int level, uint16_t count) {
        // One array holds the room for both books: the priest levels come first and the mage
        // levels follow. The level counts from 0, so MageCapacity(0, 1) makes room for one spell
        // of the first level.
        m_resting->m_derivedStats.m_memorization[CDerivedStats::MEMORIZATION_PRIEST_LEVELS + level].m_count = count;
    }
    int Saves() const { return static_cast<int>(Queued<CMessageSaveGame>().size()); }

    CGameSprite* m_resting = nullptr;
};

TEST_F(Resting, FatigueGoesAndOnlyTheRestWithSpellsReadiesThem) {
    // The index takes the book first, 1 for the wizard's and 0 for the priest's, and then the
    // level counted from 0.
    const int wizard1 = CGameSprite::SpellLevelIndex(1, 0);
    for (int restoreSpells : {0, 1}) {
        SCOPED_TRACE(restoreSpells);
        m_resting->m_typeAI.m_class = CAIObjectType::C_MAGE;
        // Each pass adds another entry, so the second has two for a room of one. The front entry
        // is the one that gets readied, and it is the one checked.
        m_resting->m_memorizedSpells[wizard1].AddTail(Memorized("SPWI101", 0));
        m_resting->m_baseStats.m_fatigue = 12;
        m_resting->AddPortraitIcon(CGameSprite::PORTRAIT_ICON_RESTED_AWAY);
        MageCapacity(0, 1);
        EXPECT_EQ(m_resting->Rest(restoreSpells, 0), CGameAIBase::ACTION_DONE);
        EXPECT_EQ(m_resting->m_baseStats.m_fatigue, 0);
        EXPECT_FALSE(m_resting->IsOnPortraitIconList(CGameSprite::PORTRAIT_ICON_RESTED_AWAY));
        EXPECT_EQ(Entries(wizard1).front().second, restoreSpells != 0 ? 1u : 0u);
    }
}

TEST_F(Resting, AClericReadiesAsManyEntriesAsTheLevelHolds) {
    m_resting->m_typeAI.m_class = CAIObjectType::C_CLERIC;
    const int priest2 = CGameSprite::SpellLevelIndex(0, 1);
    for (int entry = 0; entry < 5; ++entry)
        m_resting->m_memorizedSpells[priest2].AddTail(Memorized("SPPR201", 0));
    // A priest level needs no offset: entry 1 is the second level, the same one as priest2. Room
    // for 3 of the 5 entries gives 1, 1, 1, 0, 0 in list order.
    m_resting->m_derivedStats.m_memorization[1].m_count = 3;
    // No room is set for the innate book, yet its entry is readied too, so innate abilities do not
    // wait for a capacity.
    const int innate = CGameSprite::SpellLevelIndex(CGameSprite::SPELL_BOOK_INNATE, 0);
    m_resting->m_memorizedSpells[innate].AddTail(Memorized("SPIN101", 0));
    m_resting->Rest(1, 0);
    std::vector<uint32_t> flags;
    for (const auto& entry : Entries(priest2))
        flags.push_back(entry.second);
    EXPECT_EQ(flags, (std::vector<uint32_t>{1, 1, 1, 0, 0}));
    EXPECT_EQ(Entries(innate).front().second, 1u);
}

TEST_F(Resting, ASorcererHasEveryKnownSpellAsOftenAsTheLevelHolds) {
    m_resting->m_typeAI.m_class = CAIObjectType::C_SORCERER;
    const int wizard1 = CGameSprite::SpellLevelIndex(1, 0);
    const char* const known[] = {"SPWI101", "SPWI102", "SPWI103", "SPWI104"};
    for (const char* spell : known)
        m_resting->m_knownSpells[wizard1].AddTail(Known(spell));
    // This entry is not among the known spells. It has to be gone afterwards, which shows that the
    // list is built anew and not added to.
    m_resting->m_memorizedSpells[wizard1].AddTail(Memorized("SPWI199", 0));
    MageCapacity(0, 5);
    m_resting->Rest(1, 0);
    const auto entries = Entries(wizard1);
    ASSERT_EQ(entries.size(), 20u);
    for (size_t index = 0; index < entries.size(); ++index) {
        // Four known spells with room for 5 make 20 entries, in groups of five: entries 0 to 4 are
        // SPWI101, 5 to 9 are SPWI102, and so on in the order of the known list.
        EXPECT_EQ(entries[index].first, known[index / 5]);
        EXPECT_EQ(entries[index].second, 1u);
    }
}

TEST_F(Resting, AbilitiesThatRechargeByRestingGetTheirChargesBackInBagsToo) {
    m_resting->m_equipment.m_items[15] = new CItem(CResRef("WAND"), 4, 4, 0, 0, 0);
    m_resting->m_equipment.m_items[20] = new CItem(CResRef("WAND"), 4, 4, 0, 0, 0);
    m_resting->m_equipment.m_items[21] = new CItem(CResRef("BAG"), 0, 0, 0, 0, 0);
    // Neither flag is set, so the charges come back even from a rest without spells.
    m_resting->Rest(0, 0);
    for (int16_t slot : {15, 20}) {
        SCOPED_TRACE(slot);
        EXPECT_EQ(m_resting->m_equipment.m_items[slot]->GetUsageCount(0), 10);
        EXPECT_EQ(m_resting->m_equipment.m_items[slot]->GetUsageCount(1), 4) << "without the recharge bit";
    }
    // A store opened anew by name shows the new charges, so the rest must have written the
    // contents back and not just changed a copy in memory.
    CStore bag(CResRef("BAG"));
    ASSERT_EQ(bag.GetItemCount(), 1);
    EXPECT_EQ(bag.GetPointerToItem(0)->m_usageCount[0], 10);
    EXPECT_EQ(bag.GetPointerToItem(0)->m_usageCount[1], 4);
}

TEST_F(Resting, OnlyTheProtagonistsRestWithBothFlagsSavesAutomatically) {
    CGameSprite* other = Creature(CPoint(14, 10), CAIObjectType::EA_PC);
    // The first entry of the fixed order makes m_resting the protagonist. The other creature rests
    // with both flags and still saves nothing.
    m_game->m_characterFixedOrder[0] = m_resting->m_id;
    other->Rest(1, 1);
    m_resting->Rest(1, 0);
    m_resting->Rest(0, 1);
    EXPECT_EQ(Saves(), 0);
    m_resting->Rest(1, 1);
    ASSERT_EQ(Saves(), 1);
    EXPECT_EQ(Queued<CMessageSaveGame>().back()->m_slot, CVanGame::SAVESLOT_AUTO);
    m_game->m_bExpansionCampaign = 1;
    m_resting->Rest(1, 1);
    // The earlier save is still in the queue, so the newest message is looked at. The expansion
    // campaign has an automatic slot of its own.
    EXPECT_EQ(Queued<CMessageSaveGame>().back()->m_slot, CVanGame::SAVESLOT_AUTO_QMA);
}

TEST_F(Resting, TheRestEffectRestsTheCreatureWithItsSpells) {
    m_resting->m_typeAI.m_class = CAIObjectType::C_MAGE;
    const int wizard1 = CGameSprite::SpellLevelIndex(1, 0);
    m_resting->m_memorizedSpells[wizard1].AddTail(Memorized("SPWI101", 0));
    MageCapacity(0, 1);
    m_resting->m_baseStats.m_fatigue = 9;
    Item_effect_st record;
    CGameEffect::ClearItemEffect(&record, CGameEffectRest::OPCODE);
    // The decoded effect belongs to the test and is freed by the pointer. It is applied directly
    // and not through the creature's effect lists.
    std::unique_ptr<CGameEffect> rest(
        CGameEffect::DecodeEffect(&record, m_resting->m_pos, m_resting->m_id, CPoint(-1, -1), -1));
    ASSERT_NE(rest, nullptr);
    EXPECT_EQ(rest->ApplyEffect(m_resting), 1);
    EXPECT_EQ(m_resting->m_baseStats.m_fatigue, 0);
    EXPECT_EQ(Entries(wizard1).front().second, 1u);
    // The effect marks itself done after one application, since a rest happens once and does not
    // last.
    EXPECT_EQ(rest->m_done, 1);
}
