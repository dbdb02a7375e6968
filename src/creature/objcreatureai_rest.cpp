// Resting: in one call a creature's fatigue is gone, its spells are ready again and the items it
// carries (bags' contents too) that recharge by resting have their charges back.
#include <algorithm>

#include "app/Quorin.h"
#include "app/ckorvanquorin.h"
#include "creature/citem.h"
#include "creature/cstore.h"
#include "creature/objcreature.h"
#include "effect/cgameeffect.h"
#include "game/vangame.h"
#include "net/cmessagecreature.h"
#include "net/cmessageworld.h"
#include "script/caiobjecttype.h"

namespace {

constexpr uint16_t OPCODE_FATIGUE = 93;
constexpr uint16_t BOOK_PRIEST = 0;
constexpr uint16_t BOOK_MAGE = 1;
// The priest and mage numbers above are local to this code, while the innate one comes from the
// class. All three go to SpellLevelIndex as its book argument, so the build stops if the class's
// innate number stops following them.
static_assert(CGameSprite::SPELL_BOOK_INNATE == 2);
constexpr size_t ABILITY_FLAGS_BYTE = 39;

// Callers give the message up here. It goes to the message handler, or is deleted at once when
// there is no application object to take it, so no caller frees it afterwards.
void Queue(CMessage* message) {
    if (g_pKorvanQuorin != nullptr)
        g_pKorvanQuorin->m_cMessageHandler.AddMessage(message, 0);
    else
        delete message;
}

CAbilityId SpellAbility(const uint8_t* name) {
    CAbilityId id;
    id.m_type = CAbilityId::TYPE_SPELL;
    id.m_res = CResRef(name);
    return id;
}

// A null ability counts as not recharging, so the result of GetAbility can be passed straight in.
// The flag is tested in the ability's raw bytes.
bool Recharges(const Item_ability_st* ability) {
    return ability != nullptr && (ability->m_bytes[ABILITY_FLAGS_BYTE] & CGameSprite::ABILITY_RECHARGES) != 0;
}

// The abilities of a bag's items that recharge by resting are refilled in the bag's store.
void RechargeBag(const CItem& bag) {
    // A bag's contents are a store under the same resource name as the bag item. A store of
    // another kind is left untouched.
    CStore store(bag.GetResRef());
    if (store.GetStoreType() != CStore::STORE_KIND_BAG) return;
    bool changed = false;
    for (int index = 0; index < store.GetItemCount(); ++index) {
        CStoreFileItem* entry = store.GetPointerToItem(index);
        if (entry == nullptr) continue;
        // This temporary item serves to read the abilities and their maximum charges; the refilled
        // counts are written to the store's entry, not to it.
        const CItem item(entry->m_itemId, 0, 0, 0, 0, 0);
        for (int ability = 0; ability < item.GetAbilityCount() && ability < 3; ++ability) {
            if (!Recharges(item.GetAbility(ability))) continue;
            entry->m_usageCount[ability] = item.GetMaxUsageCount(ability);
            changed = true;
        }
    }
    // The counts were changed in a store object that lives for this call alone, so they are
    // written out here; a bag in which nothing recharges skips the write.
    if (changed) store.Marshal();
}

} // namespace

// Every entry of a sorcerer's or shaman's level goes; each known spell of the level then has as
// many ready entries as the level holds.
static void RebuildLevel(CGameSprite& creature, int index, int capacity) {
    auto& memorized = creature.m_memorizedSpells[index];
    // Each old entry is reported to the quick lists with -1 before it is deleted, since its spell
    // name is read from it. The new entries below report +1 in turn.
    while (!memorized.IsEmpty()) {
        CCreatureFileMemorizedSpell* entry = memorized.RemoveHead();
        creature.CheckQuickLists(SpellAbility(entry->m_spellId), -1, 0, 0);
        delete entry;
    }
    for (POSITION pos = creature.m_knownSpells[index].GetHeadPosition(); pos != nullptr;) {
        const CCreatureFileKnownSpell* known = creature.m_knownSpells[index].GetNext(pos);
        // With a capacity of 3 and two known spells the level ends with six entries, all ready. A
        // capacity of 0 leaves it empty.
        for (int copy = 0; copy < capacity; ++copy) {
            auto* entry = new CCreatureFileMemorizedSpell{};
            std::copy(std::begin(known->m_spellId), std::end(known->m_spellId), entry->m_spellId);
            entry->m_flags = 1;
            memorized.AddTail(entry);
            creature.CheckQuickLists(SpellAbility(entry->m_spellId), 1, 0, 0);
        }
    }
}

// The first capacity entries of the level are ready again; the surplus keeps its state.
static void RefreshLevel(CGameSprite& creature, int index, int capacity) {
    int seen = 0;
    for (POSITION pos = creature.m_memorizedSpells[index].GetHeadPosition(); pos != nullptr; ++seen) {
        CCreatureFileMemorizedSpell* entry = creature.m_memorizedSpells[index].GetNext(pos);
        // With a capacity of 2 and four entries, the first two get the ready bit and report +1,
        // while the last two report 0 and keep their flags. List order decides which ones count.
        if (seen < capacity) {
            entry->m_flags |= 1;
            creature.CheckQuickLists(SpellAbility(entry->m_spellId), 1, 0, 0);
        } else {
            creature.CheckQuickLists(SpellAbility(entry->m_spellId), 0, 0, 0);
        }
    }
}

// Fatigue and item charges are restored on every call. The spells depend on restoreSpells, and the
// save needs both arguments set.
int16_t CGameSprite::Rest(int restoreSpells, int autosave) {
    Item_effect_st record;
    CGameEffect::ClearItemEffect(&record, OPCODE_FATIGUE);
    // The effect carries a fatigue value of 0, in the same form CheckFatigue uses to raise it. If
    // it cannot be built, the message is left out and the base value is still cleared below.
    if (CGameEffect* fatigue = CGameEffect::DecodeEffect(&record, m_pos, m_id, CPoint(-1, -1), -1)) {
        fatigue->m_param1 = 0;
        fatigue->m_param2 = 1;
        fatigue->m_timing = CGameEffect::EFFECTTYPE_PERMANENT;
        Queue(new CMessageAddEffect(fatigue, CMessage::SEND, 0, m_id, m_id));
    }
    if (auto icon = std::find(m_portraitIcons.begin(), m_portraitIcons.end(), PORTRAIT_ICON_RESTED_AWAY);
        icon != m_portraitIcons.end())
        m_portraitIcons.erase(icon);
    m_baseStats.m_fatigue = 0;
    CVanGame* game = Game();
    // CheckFatigue measures fatigue from this time. With the old time kept, its next check would
    // work out the old level again and bring the fatigue back.
    if (game != nullptr) m_nLastRestTime = game->m_worldTimer.m_gameTime;
    // The counts go to zero before the spell steps below report their entries one by one through
    // CheckQuickLists.
    for (CButtonData& button : m_quickSpellButtons)
        button.m_count = 0;

    if (restoreSpells != 0) {
        // A sorcerer has the mage book rebuilt from the known spells and a shaman the priest book.
        // Any other class keeps its chosen entries, and both of its books are refreshed.
        const uint8_t creatureClass = m_typeAI.m_class;
        if (creatureClass == CAIObjectType::C_SORCERER) {
            for (int level = 0; level < MAGE_LEVELS; ++level)
                RebuildLevel(*this, SpellLevelIndex(BOOK_MAGE, static_cast<uint16_t>(level)), GetMageCapacity(level));
        } else if (creatureClass == CAIObjectType::C_SHAMAN) {
            for (int level = 0; level < PRIEST_LEVELS; ++level)
                RebuildLevel(*this, SpellLevelIndex(BOOK_PRIEST, static_cast<uint16_t>(level)),
                             GetPriestCapacity(level));
        } else {
            for (int level = 0; level < PRIEST_LEVELS; ++level)
                RefreshLevel(*this, SpellLevelIndex(BOOK_PRIEST, static_cast<uint16_t>(level)),
                             GetPriestCapacity(level));
            for (int level = 0; level < MAGE_LEVELS; ++level)
                RefreshLevel(*this, SpellLevelIndex(BOOK_MAGE, static_cast<uint16_t>(level)), GetMageCapacity(level));
        }
        // Innate abilities sit in a single level and have no capacity check: each entry becomes
        // ready.
        const int innate = SpellLevelIndex(SPELL_BOOK_INNATE, 0);
        for (POSITION pos = m_memorizedSpells[innate].GetHeadPosition(); pos != nullptr;) {
            CCreatureFileMemorizedSpell* entry = m_memorizedSpells[innate].GetNext(pos);
            entry->m_flags |= 1;
            CheckQuickLists(SpellAbility(entry->m_spellId), 1, 0, 0);
        }
    }

    for (int16_t slot = 0; slot < CGameSpriteEquipment::SLOTS; ++slot) {
        CItem* item = m_equipment.m_items[slot];
        if (slot == CGameSpriteEquipment::SLOT_FIST || item == nullptr) continue;
        // A bag's contents are refilled first, then the bag goes on through the loop below like
        // any other item.
        if (item->GetItemType() == CStore::ITEM_TYPE_BAG) RechargeBag(*item);
        for (int ability = 0; ability < item->GetAbilityCount() && ability < 3; ++ability) {
            if (!Recharges(item->GetAbility(ability))) continue;
            const uint16_t charges = item->GetMaxUsageCount(ability);
            const bool quickSlot =
                slot >= CGameSpriteEquipment::SLOT_MISC && slot < CGameSpriteEquipment::SLOT_MISC + 3;
            if (quickSlot) {
                CAbilityId id;
                id.m_type = CAbilityId::TYPE_ITEM;
                id.m_slot = slot;
                id.m_ability = static_cast<int16_t>(ability);
                id.m_res = item->GetResRef();
                // The difference must be taken before the new count is set, or it would be 0. An
                // item with 1 charge left out of 3 reports 2.
                CheckQuickLists(id, static_cast<int16_t>(charges - item->GetUsageCount(ability)), 0, 0);
            }
            item->SetUsageCount(ability, charges);
            if (quickSlot) {
                // The button is built again after SetUsageCount, so that it is made from the
                // refilled item. The three slots from SLOT_MISC on map to buttons 0 to 2.
                const std::vector<CButtonData> usages =
                    GetItemUsages(slot, QUICK_LIST_ITEM, static_cast<int16_t>(ability));
                if (!usages.empty()) m_quickItemButtons[slot - CGameSpriteEquipment::SLOT_MISC] = usages.front();
            }
        }
    }
    UpdateToolbar(255);

    // In a multiplayer session the machine that controls the creature sends the update; outside
    // one it is always sent.
    if (!InMultiplayerSession() || ControlledHere()) Queue(new CMessageSpriteUpdate(this, m_id, m_id));
    // The protagonist alone asks for the save, so a whole party resting queues one save and not
    // one per member.
    if (restoreSpells != 0 && autosave != 0 && game != nullptr && m_id == game->GetProtagonist()) {
        const int32_t slot = game->m_bExpansionCampaign != 0 ? CVanGame::SAVESLOT_AUTO_QMA : CVanGame::SAVESLOT_AUTO;
        Queue(new CMessageSaveGame(static_cast<uint8_t>(slot), -1, -1));
    }
    return ACTION_DONE;
}
