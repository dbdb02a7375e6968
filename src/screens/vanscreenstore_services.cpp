// The store screen's service panels: identification for a fee, a temple's healing spells and
// donations, a tavern's drinks and rumours, an inn's rooms and the rest in them.
#include <SDL.h>

#include <algorithm>
#include <cstdlib>

#include "creature/citem.h"
#include "creature/cspell.h"
#include "creature/cstore.h"
#include "creature/objcreature.h"
#include "effect/cgameeffect.h"
#include "game/ctimerworld.h"
#include "net/cmessageai.h"
#include "object/cgamedialog.h"
#include "object/cgameobjectarray.h"
#include "rules/cruletables.h"
#include "screens/vanscreenstore.h"
#include "screens/vanscreenstore_internal.h"

namespace {

// Index of the first backpack entry in the sprite's m_items. With 16 slots the backpack covers
// entries 18 to 33, and the rows below store the slot counted from here, so entry 20 is slot 2.
constexpr int BACKPACK_FIRST = 18;
constexpr int BACKPACK_SLOTS = 16;
// Bit of the general state that CheckSpellUsable reads as dead.
constexpr uint32_t STATE_DEAD = 0x800;
constexpr uint8_t INTOXICATION_MAX = 255;
constexpr const char* SEPARATOR = "\n-----------------------------------\n";
constexpr const char* PARAGRAPH = "\n\n";

// In a multiplayer game a member counts as usable only when the local player controls it. In
// single player any member that exists will do, and the network ID is not read.
bool Usable(const CGameSprite* member) {
    if (member == nullptr) return false;
    return !store_screen::Multiplayer() || member->m_remotePlayerID == g_pKorvanQuorin->m_cNetwork.m_idLocalPlayer;
}

// GetNext moves pos on, so the loop has no step of its own. A second advance would skip effects.
bool HasOpcode(const CGameEffectList& list, int32_t opcode) {
    for (POSITION pos = list.GetHeadPosition(); pos != nullptr;) {
        const CGameEffect* effect = list.GetNext(pos);
        if (effect != nullptr && effect->m_opcode == opcode) return true;
    }
    return false;
}

// True at the first effect that has flag bit 0x1 and does not come from one of three excepted
// spells. A list holding just effects of those three gives false, so they alone do not make
// SPPR303 available.
bool DispellableTimed(const CGameEffectList& list) {
    for (POSITION pos = list.GetHeadPosition(); pos != nullptr;) {
        const CGameEffect* effect = list.GetNext(pos);
        if (effect == nullptr || (effect->m_flags & 0x1) == 0) continue;
        const CResRef& source = effect->m_sourceRes;
        if (source != CResRef("SPDISPMA") && source != CResRef("SPHEALIN") && source != CResRef("SPRMCURS"))
            return true;
    }
    return false;
}

// Tests the same flag bit as DispellableTimed, but excludes by timing instead of source: effects
// that last as long as the item is worn do not count.
bool DispellableEquipped(const CGameEffectList& list) {
    for (POSITION pos = list.GetHeadPosition(); pos != nullptr;) {
        const CGameEffect* effect = list.GetNext(pos);
        if (effect != nullptr && (effect->m_flags & 0x1) != 0 && effect->m_timing != CGameEffect::EFFECTTYPE_EQUIPED)
            return true;
    }
    return false;
}

// A rumour of the dialogue for the creature, appended to text with a paragraph break.
void AppendRumour(const CResRef& dialogue, CGameSprite* creature, int32_t& cursor, CString& text) {
    // When no rumour is fetched the text stays untouched, so no empty paragraph is left behind.
    // The cursor belongs to the caller, which keeps one for the tavern and another for the temple.
    CGameDialogSprite talk;
    CString rumour;
    if (talk.FetchRumor(dialogue, creature, cursor, rumour)) {
        text += rumour;
        text += PARAGRAPH;
    }
}

// Gives 1 to 100. Callers test chance >= roll, so a chance of 0 never succeeds and a chance of 100
// always does.
int RollPercent() { return rand() % 100 + 1; }

CString FetchText(uint32_t strref) { return CKorvanEngine::FetchString(strref); }

} // namespace

// --- Identification ---------------------------------------------------------------------------

void CScreenStore::UpdateIdentifyItems() {
    // Rebuilds the rows from the backpack as it is now, carrying the selection over. Without a
    // member or a store the old rows are left as they were.
    CGameSprite* member = SelectedCharacter();
    if (member == nullptr || m_pStore == nullptr) return;
    // Copies of the selected rows are set aside because the list is cleared before the new rows
    // are made.
    std::vector<CScreenStoreItem> kept;
    for (const CScreenStoreItem& row : m_lIdentifyItems)
        if (row.m_bSelected != 0) kept.push_back(row);
    m_lIdentifyItems.clear();
    for (int slot = 0; slot < BACKPACK_SLOTS; ++slot) {
        // The row points at the member's own item and holds no copy. Empty slots make no row, so a
        // row's position and its m_nSlot can differ.
        CItem* item = member->m_equipment.m_items[BACKPACK_FIRST + slot];
        if (item == nullptr) continue;
        CScreenStoreItem row;
        row.m_pItem = item;
        row.m_nSlot = slot;
        // The store's price is unsigned. It is capped before the cast, as a larger one would turn
        // negative and lower the total.
        row.m_nValue = row.m_nSingleValue =
            static_cast<int32_t>(std::min<uint32_t>(m_pStore->GetIdentifyPrice(), INT32_MAX));
        row.m_bEnabled = m_pStore->IsValidIdentifyType(*item) ? 1 : 0;
        // Items are matched by pointer, so the selection follows an item moved to another slot,
        // and two items of the same kind are not confused.
        for (const CScreenStoreItem& old : kept)
            if (old.m_pItem == item) row.m_bSelected = 1;
        m_lIdentifyItems.push_back(row);
    }
}

// Summed in 64 bits and then capped, so many dear rows cannot overflow into a negative cost.
void CScreenStore::UpdateIdentifyCost() {
    int64_t sum = 0;
    for (const CScreenStoreItem& row : m_lIdentifyItems)
        if (row.m_bSelected != 0) sum += row.m_nValue;
    m_nIdentifyCost = static_cast<int32_t>(std::min<int64_t>(sum, INT32_MAX));
}

// The rows come first, since the cost is summed from them. Both are brought up to date even when
// there is no Lua table to fill.
void CScreenStore::UpdateIdentifyPanel() {
    UpdateIdentifyItems();
    UpdateIdentifyCost();
    if (!store_screen::PushStoreTable()) return;
    const bool usable = Usable(SelectedCharacter());
    const uint32_t gold = PartyGold();
    const uint32_t cost = static_cast<uint32_t>(m_nIdentifyCost);
    // From here the stack holds the store table, the list and, inside the loop, one row table.
    // lua_rawseti takes the row off, lua_setfield takes the list off, and the last pop removes the
    // store table.
    lua_newtable(g_lua);
    int index = 1;
    for (const CScreenStoreItem& row : m_lIdentifyItems) {
        lua_newtable(g_lua);
        // For a member the local player may not use, the row tables stay empty, but the list keeps
        // its length and numbering.
        if (usable && row.m_pItem != nullptr) {
            row.m_pItem->PushToLua(0);
            lua_setfield(g_lua, -2, "item");
            store_screen::Field("value", row.m_nValue);
            CString label;
            label.Format("%s (%d)", static_cast<const char*>(FetchText(row.m_pItem->GetGenericName())),
                         row.m_nStoreCount);
            store_screen::Field("label", label);
            store_screen::Field("highlight", row.m_bSelected);
            // Gold is compared with the cost before the subtraction because both are unsigned and
            // the difference would wrap. With 250 gold, 200 already chosen and a price of 100, the
            // 50 left does not cover another item.
            const bool valid =
                row.m_bEnabled != 0 && gold >= cost && gold - cost >= static_cast<uint32_t>(row.m_nValue);
            store_screen::Field("valid", valid ? 1 : 0);
        }
        lua_rawseti(g_lua, -2, index++);
    }
    lua_setfield(g_lua, -2, "identifyItems");
    lua_pop(g_lua, 1);
}

// A row out of range is ignored. The panel update rebuilds the list, so the flag set here survives
// through the pointer match in UpdateIdentifyItems.
void CScreenStore::SelectIdentifyItem(int row, bool on) {
    if (row < 0 || row >= static_cast<int>(m_lIdentifyItems.size())) return;
    m_lIdentifyItems[static_cast<size_t>(row)].m_bSelected = on ? 1 : 0;
    UpdateIdentifyCost();
    UpdateIdentifyPanel();
}

// Gold plays no part here. The click handler checks it and tells the player when it is short.
bool CScreenStore::IsIdentifyItemButtonClickable() const {
    return std::any_of(m_lIdentifyItems.begin(), m_lIdentifyItems.end(),
                       [](const CScreenStoreItem& row) { return row.m_bSelected != 0; });
}

void CScreenStore::OnIdentifyItemButtonClick() {
    CVanGame* game = store_screen::Game();
    if (game == nullptr || !IsIdentifyItemButtonClickable()) return;
    // The rows may have been built before a change of the backpack: the prices and items are
    // taken as they are now.
    UpdateIdentifyItems();
    UpdateIdentifyCost();
    // The whole selection must be affordable. Otherwise nothing is identified and the selection
    // stays for the player to change.
    if (game->m_nPartyGold < static_cast<uint32_t>(m_nIdentifyCost)) {
        store_screen::PopupInfo(STRREF_NOT_ENOUGH_GOLD_IDENTIFY);
        return;
    }
    // A running purse: the party's gold is changed once, after the loop, by the difference. Two
    // items at 100 take 500 down to 300 here, and AddPartyGold then gets -200.
    int64_t gold = game->m_nPartyGold;
    CString text = store_screen::GetStoreText("identifyText");
    for (CScreenStoreItem& row : m_lIdentifyItems) {
        // The total checked above is capped at INT32_MAX, so each row is tested again against what
        // is left.
        if (row.m_bSelected == 0 || row.m_pItem == nullptr || row.m_nValue > gold) continue;
        // The flag is set before the description and usability text are read, so both are asked of
        // an identified item.
        row.m_pItem->m_flags |= CItem::FLAG_IDENTIFIED;
        gold -= row.m_nValue;
        // Cleared so that the rebuild at the end does not carry the row over as selected.
        row.m_bSelected = 0;
        text += CKorvanEngine::FetchDialogString(row.m_pItem->GetDescription());
        text += "\n";
        text += row.m_pItem->GetUsabilityText();
        text += SEPARATOR;
    }
    store_screen::SetStoreText("identifyText", text);
    game->AddPartyGold(static_cast<int32_t>(gold - static_cast<int64_t>(game->m_nPartyGold)));
    UpdateIdentifyPanel();
}

// A row out of range gives a default row. The item pointer in a valid one still refers to the
// backpack's item, so the caller must not free it.
void CScreenStore::GetIdentifyItem(int row, CScreenStoreItem& out) const {
    out = row >= 0 && row < static_cast<int>(m_lIdentifyItems.size()) ? m_lIdentifyItems[static_cast<size_t>(row)]
                                                                      : CScreenStoreItem();
}

// Changes the flags alone. The cost and the panel keep their old state until the next update.
void CScreenStore::SelectAllIdentifyItems(bool on) {
    for (CScreenStoreItem& row : m_lIdentifyItems)
        row.m_bSelected = on ? 1 : 0;
}

// The rows own no items, so dropping them is enough.
void CScreenStore::DestroyIdentifyItems() { m_lIdentifyItems.clear(); }

// --- Healing spells ---------------------------------------------------------------------------

void CScreenStore::UpdateSpellItems() {
    // Selected spells are remembered by name, as rows are made anew. This comes before the store
    // check, so without a store the list still ends up empty.
    std::vector<CResRef> selected;
    for (const CScreenStoreItem& row : m_lSpellItems)
        if (row.m_bSelected != 0) selected.push_back(row.m_cResRef);
    m_lSpellItems.clear();
    if (m_pStore == nullptr) return;
    CGameSprite* member = SelectedCharacter();
    CVanGame* game = store_screen::Game();
    for (int i = 0; i < m_pStore->GetSpellCount(); ++i) {
        CResRef spell;
        uint32_t price = 0;
        // An entry that cannot be read makes no row, so m_nSlot keeps the store's index and not
        // the row's position.
        if (m_pStore->GetSpell(i, spell, price) == 0) continue;
        // The name is put in upper case before it is compared with the names below and stored.
        // Remembered names went through the same step, so the selection still matches.
        spell.MakeUpper();
        CScreenStoreItem row;
        row.m_cResRef = spell;
        row.m_nSlot = i;
        int64_t value = price;
        // For these two spells the store's price gives way to a cost worked out for the selected
        // member, so it can change with the selection. Without a member or a game the store's
        // price stands.
        if (member != nullptr && game != nullptr && (spell == CResRef("SPPR504") || spell == CResRef("SPPR712"))) {
            value = game->m_ruleTables.GetRaiseDeadCost(member->m_typeAI, member->GetActiveStats());
            // Half as much again, multiplied before dividing to keep the precision: 1001 becomes
            // 150150 / 100 = 1501, rounded down.
            if (spell == CResRef("SPPR712")) value = value * 150 / 100;
        }
        // Held at 0 or above as well as below the top, so a negative table cost cannot pay the
        // party.
        row.m_nValue = row.m_nSingleValue = static_cast<int32_t>(std::clamp<int64_t>(value, 0, INT32_MAX));
        row.m_bEnabled = 1;
        row.m_bSelected = std::find(selected.begin(), selected.end(), spell) != selected.end() ? 1 : 0;
        m_lSpellItems.push_back(row);
    }
}

void CScreenStore::UpdateSpellCost() {
    int64_t sum = 0;
    for (const CScreenStoreItem& row : m_lSpellItems)
        if (row.m_bSelected != 0) sum += row.m_nValue;
    m_nSpellCost = static_cast<int32_t>(std::min<int64_t>(sum, INT32_MAX));
}

// Decides whether a spell would do this member any good: first the arguments, then protection from
// the spell, then a need that depends on the spell's name. Price is not considered.
bool CScreenStore::CheckSpellUsable(int portrait, const CResRef& spell) const {
    const CVanGame* game = store_screen::Game();
    if (game == nullptr || !spell.IsValid() || portrait < 0 || portrait >= CVanGame::MAX_PARTY) return false;
    CGameSprite* member = game->GetPartyMember(portrait);
    if (member == nullptr) return false;
    CSpell resource(spell);
    // Both counts are checked before entry 0 is read. The protection test looks at the first
    // effect of the first ability alone.
    if (resource.GetAbilityCount() > 0 && CSpell::AbilityEffectCount(resource.GetAbility(0)) > 0) {
        // The effect returned is owned here and freed on both ways out of the block.
        std::unique_ptr<CGameEffect> effect(resource.GetAbilityEffect(0, 0, nullptr));
        if (effect != nullptr && (effect->m_opcode == 206 || effect->m_opcode == 324) &&
            game->m_ruleTables.IsProtectedFromSpell(effect->m_param2, member, nullptr, effect->m_param1) != 0)
            return false;
    }
    const CDerivedStats& stats = member->GetActiveStats();
    const uint32_t state = stats.GetGeneralState();
    const bool dead = (state & STATE_DEAD) != 0;
    // Hit points missing, from the derived maximum and the current base value. A member at 31 of
    // 40 has lost 9, which is enough for SPPR401 (over 8) but not for SPPR502 (over 17).
    const int lost = stats.GetAtOffset(CDerivedStats::OFFSET_MAXHITPOINTS) - member->m_baseStats.m_hitPoints;
    const auto is = [&spell](const char* name) { return spell == CResRef(name); };
    if (is("SPPR103")) return !dead && lost > 0;
    if (is("SPPR401")) return !dead && lost > 8;
    if (is("SPPR502")) return !dead && lost > 17;
    // Useful at a smaller loss too, if one of the masked state bits is set.
    if (is("SPPR607")) return !dead && (lost > 27 || (state & 0x144000) != 0);
    if (is("SPPR303"))
        return !dead && (DispellableTimed(member->m_timedEffects) || DispellableEquipped(member->m_equippedEffects));
    // Looks for an item in use whose file flags have bit 0x10, and failing that for a timed effect
    // with opcode 283.
    if (is("SPPR307")) {
        if (dead) return false;
        for (int slot = 0; slot < CGameSpriteEquipment::SLOTS; ++slot) {
            // Skips the backpack entries 18 to 33 and entry 34, so an item that is merely carried
            // does not count.
            if (slot >= 18 && slot <= 34) continue;
            const CItem* item = member->m_equipment.m_items[slot];
            if (item != nullptr && (item->GetFlagsFile() & 0x10) != 0) return true;
        }
        return HasOpcode(member->m_timedEffects, 283);
    }
    if (is("SPPR212")) return (state & 0x4000) != 0 && !dead;
    // These need the opposite of the other spells: a living member makes them unavailable.
    if (is("SPPR504") || is("SPPR712")) return dead;
    if (is("SPPR713"))
        return !dead && (lost > 0 || HasOpcode(member->m_timedEffects, 216) || (state & 0x80104002) != 0);
    // A spell with no rule of its own is open to any living member.
    return !dead;
}

// Refreshes rows and cost, then writes the list for Lua. The description text is replaced only
// when a row is selected, so with none the previous text stays on screen.
void CScreenStore::UpdateBuySpellPanel() {
    UpdateSpellItems();
    UpdateSpellCost();
    if (!store_screen::PushStoreTable()) return;
    bool described = false;
    CString description;
    lua_newtable(g_lua);
    int index = 1;
    for (const CScreenStoreItem& row : m_lSpellItems) {
        lua_newtable(g_lua);
        if (row.m_cResRef.IsValid()) {
            CSpell spell(row.m_cResRef);
            // Room for eight characters and a closing zero. strnlen stops at eight, so a name that
            // fills them still ends properly.
            unsigned char icon[9] = {};
            if (spell.GetIcon(icon)) {
                size_t length = strnlen(reinterpret_cast<const char*>(icon), 8);
                // Swaps the last character of the icon name for B, so a name ending in C would end
                // in B. The length test keeps an empty name from indexing before the array.
                if (length > 0) icon[length - 1] = 'B';
            }
            store_screen::Field("icon", reinterpret_cast<const char*>(icon));
            CString cost;
            cost.Format("%d", row.m_nValue);
            if (g_pKorvanQuorin != nullptr) {
                // Both tokens have to be in place before the label text is fetched, and the next
                // row overwrites them.
                g_pKorvanQuorin->m_cTlkTable.m_tokens.SetAt(TOKEN_ITEMNAME, FetchText(spell.GetGenericName()));
                g_pKorvanQuorin->m_cTlkTable.m_tokens.SetAt(TOKEN_ITEMCOST, cost);
            }
            store_screen::Field("label", FetchText(STRREF_SPELL_LABEL));
            store_screen::Field("highlight", row.m_bSelected);
            if (row.m_bSelected != 0) {
                if (const CVanGame* game = store_screen::Game())
                    game->m_ruleTables.GetSpellDescription(CString(row.m_cResRef.GetResRefStr()), description);
                described = true;
            }
            store_screen::Field("tint", "");
            store_screen::Field("value", row.m_nValue);
            store_screen::Field("name", static_cast<lua_Number>(spell.GetGenericName()));
            store_screen::Field("description", static_cast<lua_Number>(spell.GetDescription()));
        }
        // Set for every row, including one without a valid name, which CheckSpellUsable turns down
        // itself.
        store_screen::Field("valid", CheckSpellUsable(m_nSelectedCharacter, row.m_cResRef) ? 1 : 0);
        lua_rawseti(g_lua, -2, index++);
    }
    lua_setfield(g_lua, -2, "healingSpells");
    lua_pop(g_lua, 1);
    if (described) store_screen::SetStoreText("spellText", description);
}

// One spell at a time: the others are cleared first. A row out of range therefore just clears the
// selection.
void CScreenStore::SelectSpellItem(int row, bool on) {
    for (CScreenStoreItem& item : m_lSpellItems)
        item.m_bSelected = 0;
    if (row >= 0 && row < static_cast<int>(m_lSpellItems.size()))
        m_lSpellItems[static_cast<size_t>(row)].m_bSelected = on ? 1 : 0;
    UpdateBuySpellPanel();
}

// Besides a selected row, the chosen character must be in range. Gold is left to the click
// handler.
bool CScreenStore::IsBuySpellButtonClickable() const {
    const bool any = std::any_of(m_lSpellItems.begin(), m_lSpellItems.end(),
                                 [](const CScreenStoreItem& row) { return row.m_bSelected != 0; });
    return any && IsCharacterInRange(static_cast<int16_t>(m_nSelectedCharacter));
}

void CScreenStore::OnBuySpellButtonClick() {
    CVanGame* game = store_screen::Game();
    if (game == nullptr) return;
    // This iterator serves only to show that something is selected. UpdateSpellItems below clears
    // the list, so it must not be used after that call.
    const auto selected = std::find_if(m_lSpellItems.begin(), m_lSpellItems.end(),
                                       [](const CScreenStoreItem& row) { return row.m_bSelected != 0; });
    if (selected == m_lSpellItems.end()) return;
    if (!IsCharacterInRange(static_cast<int16_t>(m_nSelectedCharacter))) return;
    // The price as it stands for the member chosen now.
    UpdateSpellItems();
    UpdateSpellCost();
    if (game->m_nPartyGold < static_cast<uint32_t>(m_nSpellCost)) {
        store_screen::PopupInfo(STRREF_NOT_ENOUGH_GOLD_SPELL);
        return;
    }
    CGameObject* keeper = nullptr;
    // The action message needs the shopkeeper's object. Without one the method leaves before any
    // gold is taken or any row is deselected.
    if (m_cAIProprietor.m_instance == -1 ||
        CGameObjectArray::GetShare(m_cAIProprietor.m_instance, &keeper) != CGameObjectArray::SUCCESS)
        return;
    CGameSprite* customer = SelectedCharacter();
    if (keeper == nullptr || customer == nullptr) return;
    int64_t gold = game->m_nPartyGold;
    bool cast = false;
    for (CScreenStoreItem& row : m_lSpellItems) {
        // The purse is tested row by row, because SelectAllSpellItems can leave several rows
        // selected.
        if (row.m_bSelected == 0 || row.m_nValue > gold) continue;
        row.m_bSelected = 0;
        gold -= row.m_nValue;
        // The spell is not applied here. It goes out as an action naming the spell, in a message
        // that carries the IDs of both keeper and customer.
        CAIAction action(CAIAction::APPLYSPELL, customer->m_typeAI, 0, 0, 0);
        action.m_string1 = row.m_cResRef.GetResRefStr();
        const auto is = [&row](std::initializer_list<const char*> names) {
            return std::any_of(names.begin(), names.end(),
                               [&row](const char* name) { return row.m_cResRef == CResRef(name); });
        };
        // Sound for the spells that none of the groups below names.
        const char* sound = "EFF_P26";
        if (is({"SPPR303", "SPPR307", "SPPR417", "SPPR713"}))
            sound = "EFF_M10";
        else if (is({"SPPR212", "SPPR404"}))
            sound = "EFF_P17";
        else if (is({"SPPR504", "SPPR712"}))
            sound = "EFF_P18";
        PlayGUISound(CResRef(sound));
        store_screen::Post(new CMessageAddAction(action, keeper->m_id, customer->m_id));
        cast = true;
    }
    // The posted messages are given a turn now, ahead of the customer's effect processing and the
    // panel update, whose valid flags depend on the member's state.
    if (cast && g_pKorvanQuorin != nullptr) g_pKorvanQuorin->m_cMessageHandler.AsynchronousUpdate();
    customer->m_bEffectsChanged = 1;
    customer->ProcessEffectList(1);
    // A single change covers the whole purchase: the purse left over less the gold held before.
    game->AddPartyGold(static_cast<int32_t>(gold - static_cast<int64_t>(game->m_nPartyGold)));
    UpdateBuySpellPanel();
}

// Returns a copy, or a default row when the position is out of range.
void CScreenStore::GetSpellItem(int row, CScreenStoreItem& out) const {
    out = row >= 0 && row < static_cast<int>(m_lSpellItems.size()) ? m_lSpellItems[static_cast<size_t>(row)]
                                                                   : CScreenStoreItem();
}

void CScreenStore::SelectAllSpellItems(bool on) {
    for (CScreenStoreItem& row : m_lSpellItems)
        row.m_bSelected = on ? 1 : 0;
}

void CScreenStore::DestroySpellItems() { m_lSpellItems.clear(); }

// --- Drinks -----------------------------------------------------------------------------------

void CScreenStore::UpdateBuyDrinksPanel() {
    if (!store_screen::PushStoreTable()) return;
    const CGameSprite* member = SelectedCharacter();
    const bool usable = Usable(member);
    // Bits 9 and 10 of the store flags give a quality of 0 to 3. Flags of 0x400 give 2, so the
    // icon is TVRNQUL2.
    const uint32_t quality = m_pStore != nullptr ? (m_pStore->GetStoreFlags() >> 9) & 3 : 0;
    CString icon;
    icon.Format("TVRNQUL%u", quality);
    store_screen::Field("qualityIcon", icon);
    lua_newtable(g_lua);
    const bool inRange = IsCharacterInRange(static_cast<int16_t>(m_nSelectedCharacter));
    const int drinks = m_pStore != nullptr ? m_pStore->GetDrinkCount() : 0;
    // Without a store the count is 0, so m_pStore is not touched in the loop. A drink that cannot
    // be shown leaves an empty table, which keeps Lua position i + 1 in step with drink index i.
    for (int i = 0; i < drinks; ++i) {
        lua_newtable(g_lua);
        uint32_t name = 0, price = 0, chance = 0;
        if (inRange && m_pStore->GetDrink(i, name, price, chance) != 0) {
            store_screen::Field("name", FetchText(name));
            store_screen::Field("value", static_cast<lua_Number>(price));
            store_screen::Field("valid", usable ? 1 : 0);
        }
        lua_rawseti(g_lua, -2, i + 1);
    }
    lua_setfield(g_lua, -2, "drinks");
    lua_pop(g_lua, 1);
}

void CScreenStore::OnBuyDrinkButtonClick(int drink) {
    CVanGame* game = store_screen::Game();
    uint32_t name = 0, price = 0, chance = 0;
    // GetDrink comes last because it needs the store and fills in the price used below.
    if (game == nullptr || m_pStore == nullptr || !IsCharacterInRange(static_cast<int16_t>(m_nSelectedCharacter)) ||
        m_pStore->GetDrink(drink, name, price, chance) == 0)
        return;
    CString text = store_screen::GetStoreText("drinkText");
    if (game->m_nPartyGold < price) {
        store_screen::PopupInfo(STRREF_NOT_ENOUGH_GOLD_DRINK);
        store_screen::SetStoreText("drinkText", text);
        return;
    }
    CGameSprite* member = SelectedCharacter();
    if (member == nullptr) return;
    int rate = 0, recovery = 0, cap = 0;
    game->m_ruleTables.GetIntoxicationInfo(member->m_baseStats.m_CON, rate, recovery, cap);
    // At or above the cap the drink is refused: no gold is taken, no rumour is rolled, and a
    // message is added. One point below the cap the member is still served, even if the rate
    // carries it past.
    if (member->m_baseStats.m_intoxication < cap) {
        PlayGUISound(CResRef("GAM_07"));
        // Held at the byte's top: a wrap would sober a drunk up.
        const int raised = std::clamp(static_cast<int>(member->m_baseStats.m_intoxication) + rate, 0,
                                      static_cast<int>(INTOXICATION_MAX));
        member->m_baseStats.m_intoxication = static_cast<uint8_t>(raised);
        // Marks the effects as changed before they are processed, so the new intoxication is taken
        // into account.
        member->m_bEffectsChanged = 1;
        member->ProcessEffectList(1);
        // The drink's own chance decides on a rumour: 30 succeeds on rolls 1 to 30.
        if (chance >= static_cast<uint32_t>(RollPercent()))
            AppendRumour(m_pStore->GetTavernRumours(), member, m_nTavernRumor, text);
        // Capped before the cast, so that negating the price stays within the signed range.
        game->AddPartyGold(-static_cast<int32_t>(std::min<uint32_t>(price, INT32_MAX)));
    } else {
        text += FetchText(STRREF_TOO_DRUNK);
        text += PARAGRAPH;
    }
    UpdateBuyDrinksPanel();
    store_screen::SetStoreText("drinkText", text);
}

// --- Donations --------------------------------------------------------------------------------

unsigned int CScreenStore::GetDonationAmount() const { return store_screen::GlobalAmount("storeDonateAmountEdit"); }

// An amount above the party's gold is ignored, which leaves the edit field as it was.
void CScreenStore::SetDonationAmount(unsigned int amount) {
    if (amount <= PartyGold()) store_screen::SetGlobalAmount("storeDonateAmountEdit", amount);
}

bool CScreenStore::IsDonateButtonClickable() const {
    const unsigned int amount = GetDonationAmount();
    return amount >= 1 && amount <= PartyGold();
}

void CScreenStore::OnDonateButtonClick() {
    CVanGame* game = store_screen::Game();
    const unsigned int amount = GetDonationAmount();
    // The amount comes from a Lua global that can change at any time, so the button's limits are
    // tested again on the value read here.
    if (game == nullptr || amount < 1 || amount > game->m_nPartyGold) return;
    game->AddPartyGold(-static_cast<int32_t>(std::min<unsigned int>(amount, INT32_MAX)));
    PlayGUISound(CResRef("ACT_03"));
    store_screen::SetStoreNumber("hasDonated", 1);
    CGameSprite* member = SelectedCharacter();
    if (member == nullptr) return;
    // Stored reputation is a multiple of the shown one, and table rows start at 0: a shown
    // reputation of 12 reads row 11.
    const int32_t row = game->m_nReputation / CVanGame::REPUTATION_MULTIPLIER - 1;
    const int32_t threshold = game->m_ruleTables.m_reputationMod.GetAtLong(CPoint(CVanGame::BASE_CHURCH, row));
    CString text = store_screen::GetStoreText("donateText");
    // A threshold below 1 means that no donation raises reputation at this level. The gold is
    // accepted all the same, with the plainer reply.
    if (threshold >= 1 && amount >= static_cast<unsigned int>(threshold)) {
        text += FetchText(STRREF_DONATION_THANKS);
        text += PARAGRAPH;
        game->ChangeReputation(CVanGame::MONEY_CHURCH);
    } else {
        text += FetchText(STRREF_DONATION_NOTED);
        text += PARAGRAPH;
    }
    // The chance depends on the amount given, not on whether reputation rose.
    if (game->m_ruleTables.GetDonateRumorChance(amount) >= RollPercent())
        AppendRumour(m_pStore != nullptr ? m_pStore->GetTempleRumours() : CResRef(), member, m_nTempleRumor, text);
    store_screen::SetStoreText("donateText", text);
    // The gold has dropped, so the field may now ask for too much. Giving 600 out of 1000 leaves
    // 400, and the field is lowered to 400.
    if (GetDonationAmount() > game->m_nPartyGold)
        store_screen::SetGlobalAmount("storeDonateAmountEdit", game->m_nPartyGold);
}

// --- Rooms and rest ---------------------------------------------------------------------------

bool CScreenStore::IsRoomTypeClickable(unsigned int type) const {
    // Types count from 1 and their flags from bit 0, so type 3 tests bit value 4. Checking the
    // range first keeps the shift from being negative.
    if (m_pStore == nullptr || type < 1 || type > NUM_ROOMTYPES) return false;
    return (m_pStore->GetRoomFlags() & (1u << (type - 1))) != 0;
}

// The type is handed to the store unchecked, so both callers here test its range first.
uint32_t CScreenStore::GetRoomCost() const { return m_pStore != nullptr ? m_pStore->GetRoomPrice(m_nRoomType) : 0; }

void CScreenStore::UpdateRentRoomPanel() {
    // Text references in order of room type, read at type - 1.
    static constexpr int ROOM_TEXT[NUM_ROOMTYPES] = {15729085, 15729070, 15729079, 15729094};
    if (m_nRoomType < 1 || m_nRoomType > NUM_ROOMTYPES) return;
    store_screen::SetStoreText("roomText", FetchText(static_cast<uint32_t>(ROOM_TEXT[m_nRoomType - 1])));
}

// Checks gold, then whether the party may rest, and last whether the player wants to be asked.
// Payment happens in RestParty.
void CScreenStore::OnRentRoomButtonClick() {
    CVanGame* game = store_screen::Game();
    if (game == nullptr || m_nRoomType == ROOMTYPE_NONE) return;
    if (m_nRoomType >= 1 && m_nRoomType <= NUM_ROOMTYPES && GetRoomCost() > game->m_nPartyGold) {
        store_screen::PopupInfo(STRREF_NOT_ENOUGH_GOLD_ROOM);
        return;
    }
    uint32_t reason = 0;
    // On refusal reason holds the text to show, which is why it goes straight to the popup.
    if (game->CanRestParty(reason, 1) == 0) {
        store_screen::PopupInfo(static_cast<int>(reason));
        return;
    }
    // With confirmation on, this only opens a two-button popup that names the Lua function
    // storeRest. Nothing is paid or rested yet.
    if (game->m_options.m_bOverConfirmEverything != 0) {
        CString chunk;
        chunk.Format("popup2Button(%d, getUiString('REST_BUTTON'), storeRest)", STRREF_REST_QUESTION);
        store_screen::RunChunk(chunk);
        return;
    }
    RestParty();
    UpdateRentRoomPanel();
}

// Checks type and gold again, since a confirmation may have come between the click and this call.
// A type out of range is treated as no room, at no cost.
void CScreenStore::RestParty() {
    CVanGame* game = store_screen::Game();
    if (game == nullptr) return;
    int room = m_nRoomType;
    uint32_t price = 0;
    if (room >= 1 && room <= NUM_ROOMTYPES)
        price = GetRoomCost();
    else
        room = ROOMTYPE_NONE;
    if (game->m_nPartyGold < price) {
        m_nRoomType = ROOMTYPE_NONE;
        return;
    }
    // Read before resting, as the time that passed is worked out from the difference.
    const uint32_t before = game->m_worldTimer.m_gameTime;
    game->RestParty(255, room, 1, 1, static_cast<int>(std::min<uint32_t>(price, INT32_MAX)));
    // The choice is cleared once used. The local room still holds it for the hit point text below.
    m_nRoomType = ROOMTYPE_NONE;
    const uint32_t now = game->m_worldTimer.m_gameTime;
    // The added tick lets a rest that stops one tick short of a full hour still count that hour.
    // What remains of an hour is dropped.
    const uint32_t hours = (now + 1 - before) / CTimerWorld::TIMESCALE_MIN_PER_HOUR /
                           CTimerWorld::TIMESCALE_SEC_PER_MIN / CTimerWorld::TIMESCALE_MSEC_PER_SEC;
    // Full resting periods times the room number: two periods in room type 3 give 6.
    const uint32_t hitPoints = static_cast<uint32_t>(room) * ((now - before) / CRuleTables::TIME_RESTING);
    if (g_pKorvanQuorin != nullptr) {
        CString value;
        value.Format("%u", hours);
        // The tokens must be set before the closing text is fetched, as it is written with their
        // values.
        g_pKorvanQuorin->m_cTlkTable.m_tokens.SetAt(CTimerWorld::TOKEN_HOUR, value);
        value.Format("%u", hitPoints);
        g_pKorvanQuorin->m_cTlkTable.m_tokens.SetAt(TOKEN_HP, value);
    }
    store_screen::SetStoreText("roomText", FetchText(STRREF_RESTED));
}
