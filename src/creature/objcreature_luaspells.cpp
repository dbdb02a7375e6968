// A creature's spell books, contingencies and equipment slots as the interface's Lua tables
// read them (the "equipment" and spell keys of its entry of characters).
#include <lua.hpp>

#include <memory>

#include "app/QuorinLua.h"
#include "app/ckorvanengine.h"
#include "app/ckorvanquorin.h"
#include "creature/citem.h"
#include "creature/cspell.h"
#include "creature/objcreature.h"
#include "creature/objcreature_lua.h"
#include "game/vangame.h"
#include "screens/vanscreeninventory.h"

namespace cl = creaturelua;

namespace {

using T = CAIObjectType;

// The ground slots are a contiguous run of ids, 68 to 75: UpdateLuaEquipment subtracts the first
// to get an offset within the page, and the last also ends its loop over the buttons.
constexpr int FIRST_GROUND_BUTTON = 68;
constexpr int LAST_BUTTON = 75;
constexpr uint32_t STRREF_NO_GROUND_ITEM = 0xF003F4;

// A button's empty-slot picture and default tooltip; false for a button id without a slot.
struct CSlotLook {
    const char* picture;
    uint32_t tooltip;
};

// The ids that fall through to false are 0, 8 to 10, 18 to 20, 27 to 29 and 46 to 67. In that case
// look is left as it was, and the caller's is not initialised, so the result must be tested before
// look is read.
bool SlotLook(int id, CSlotLook& look) {
    if (id >= 1 && id <= 4) {
        look = {"STONWEAP", 0xF0047B};
    } else if (id >= 5 && id <= 7) {
        look = {"", 0xF0047A};
    } else if (id >= 15 && id <= 17) {
        look = {"STONQUIV", 0xF0047C};
    } else if (id >= 30 && id <= 45) {
        look = {"", 0xF003F5};
    } else if (id >= FIRST_GROUND_BUTTON && id <= LAST_BUTTON) {
        look = {"", STRREF_NO_GROUND_ITEM};
    } else {
        switch (id) {
        case 11:
            look = {"STONARM", 0xF00338};
            break;
        case 12:
            look = {"STONGLET", 0xF003ED};
            break;
        case 13:
            look = {"STONHELM", 0xF003FA};
            break;
        case 14:
            look = {"STONAMUL", 0xF00333};
            break;
        case 21:
            look = {"STONBELT", 0xF00345};
            break;
        case 22:
            look = {"STONRING", 0xF00445};
            break;
        case 23:
            look = {"STONRING", 0xF00495};
            break;
        case 24:
            look = {"STONCLOK", 0xF00391};
            break;
        case 25:
            look = {"STONBOOT", 0xF0035C};
            break;
        case 26:
            look = {"STONSHIL", 0xF004A4};
            break;
        default:
            return false;
        }
    }
    return true;
}

CString SpellIcon(const CSpell& spell) {
    unsigned char icon[8] = {};
    spell.GetIcon(icon);
    return CResRef(icon).GetResRefStr();
}

// The three spells of a contingency or sequencer at 1..3, empty slots left out.
void PushHeldSpells(lua_State* L, const CContingency& entry) {
    // The entry's own table must be on top here; the new table is stored in it as "spells" at the
    // end, which pops it again.
    lua_newtable(L);
    const CResRef* slots[3] = {&entry.m_spell1, &entry.m_spell2, &entry.m_spell3};
    for (int i = 0; i < 3; ++i) {
        if (!slots[i]->IsValid()) continue;
        CSpell spell(*slots[i]);
        lua_newtable(L);
        pushSpell(SpellIcon(spell), static_cast<int32_t>(spell.GetGenericName()),
                  static_cast<int32_t>(spell.GetDescription()), 1, 1, 0, 0, 0, *slots[i], CResRef());
        // The key is the slot number, not a running count: with the first and third slot filled
        // the keys are 1 and 3 and 2 is nil, so a script has to test the three keys rather than
        // stop at the first nil.
        lua_rawseti(L, -2, i + 1);
    }
    lua_setfield(L, -2, "spells");
}

void PushHeldList(lua_State* L, const char* key, const CContingencyList& list, bool contingencies) {
    lua_newtable(L);
    // A running number keeps the keys free of holes: when entries 0 and 2 carry FLAG_USE_ONCE and
    // entry 1 does not, they arrive at 1 and 2.
    int next = 1;
    for (size_t i = 0; i < list.GetCount(); ++i) {
        const CContingency* entry = &list.GetAt(i);
        if ((entry->m_flags & CContingency::FLAG_USE_ONCE) == 0) continue;
        lua_newtable(L);
        if (contingencies) {
            cl::SetReference(L, "condition", static_cast<uint32_t>(entry->m_conditionText));
            cl::SetReference(L, "target", static_cast<uint32_t>(entry->m_targetText));
        }
        cl::SetText(L, "resref", entry->m_ownerEffect.m_sourceRes.GetResRefStr());
        cl::SetBoolean(L, "dispellable", contingencies);
        PushHeldSpells(L, *entry);
        lua_rawseti(L, -2, next++);
    }
    lua_setfield(L, -2, key);
}

} // namespace

void pushSpell(const char* icon, int32_t name, int32_t description, int32_t memorizedCount, int32_t castableCount,
               int32_t level, int32_t index, int32_t memorizedIndex, const CResRef& resref,
               const CResRef& masterResref) {
    // The record is written through the global state, not one passed in, so a caller must have
    // built the receiving table on g_lua.
    lua_State* L = g_lua;
    if (L == nullptr) return;
    cl::SetText(L, "icon", icon);
    cl::SetNumber(L, "name", name);
    cl::SetNumber(L, "description", description);
    cl::SetNumber(L, "memorizedCount", memorizedCount);
    cl::SetNumber(L, "castableCount", castableCount);
    cl::SetNumber(L, "level", level);
    cl::SetNumber(L, "index", index);
    cl::SetNumber(L, "memorizedIndex", memorizedIndex);
    cl::SetText(L, "resref", resref.GetResRefStr());
    cl::SetText(L, "masterResref", masterResref.GetResRefStr());
}

void CGameSprite::UpdateLuaSpells() {
    lua_State* L = g_lua;
    // The creature's entry has to be on top already, as UpdateLuaStats leaves it; with anything
    // but a table there the call does nothing.
    if (L == nullptr || !lua_istable(L, -1)) return;
    const int top = lua_gettop(L);
    struct CBook {
        const char* spells;
        const char* details;
        int first;
        int levels;
        bool priest;
    };
    // Both books share one array of lists, priest levels first: the first mage level is list
    // PRIEST_LEVELS, directly after the last priest level.
    const CBook BOOKS[] = {{"priestSpells", "priestDetails", 0, PRIEST_LEVELS, true},
                           {"mageSpells", "mageDetails", PRIEST_LEVELS, MAGE_LEVELS, false}};
    for (const CBook& book : BOOKS) {
        lua_createtable(L, book.levels, 0);
        for (int k = 0; k < book.levels; ++k) {
            const int list = book.first + k;
            lua_createtable(L, m_knownSpells[list].GetCount(), 0);
            int n = 0;
            // n advances in the loop header, so a null record also uses up a number: n stays the
            // position in the known list, and the Lua key is that position plus one.
            for (POSITION pos = m_knownSpells[list].GetHeadPosition(); pos != nullptr; ++n) {
                const CCreatureFileKnownSpell* known = m_knownSpells[list].GetNext(pos);
                if (known == nullptr) continue;
                const CResRef name(known->m_spellId);
                int memorized = 0;
                int castable = 0;
                int memorizedIndex = -1;
                int position = 0;
                // Copies are counted by comparing names across the memorized list of the same
                // level. If copies stand at positions 0, 2 and 3 and the first two have bit 0x1
                // set, memorized is 3, castable 2 and memorizedIndex 3, since the last match wins.
                // Without a match the index stays -1.
                for (POSITION at = m_memorizedSpells[list].GetHeadPosition(); at != nullptr; ++position) {
                    const CCreatureFileMemorizedSpell* copy = m_memorizedSpells[list].GetNext(at);
                    if (copy == nullptr || CResRef(copy->m_spellId) != name) continue;
                    ++memorized;
                    if ((copy->m_flags & 0x1) != 0) ++castable;
                    memorizedIndex = position;
                }
                CSpell spell(name);
                lua_newtable(L);
                // The level goes out counted from zero (k), while the key of the level's list is k
                // + 1.
                pushSpell(SpellIcon(spell), static_cast<int32_t>(spell.GetGenericName()),
                          static_cast<int32_t>(spell.GetDescription()), memorized, castable, k, n, memorizedIndex, name,
                          CResRef());
                lua_rawseti(L, -2, n + 1);
            }
            lua_rawseti(L, -2, k + 1);
        }
        lua_setfield(L, -2, book.spells);

        lua_createtable(L, book.levels, 0);
        for (int k = 0; k < book.levels; ++k) {
            const CCreatureFileMemorizedSpellLevel* record = m_memorization[book.first + k];
            lua_newtable(L);
            cl::SetNumber(L, "maxMemorized", record != nullptr ? record->m_count : 0);
            const int remaining =
                book.priest ? ShamanSpellCount(k + 1, CResRef()) : SorcererSpellCount(k + 1, CResRef());
            cl::SetNumber(L, "slotsRemaining", remaining & 0xFF);
            lua_rawseti(L, -2, k + 1);
        }
        lua_setfield(L, -2, book.details);
    }

    const CDerivedStats& stats = GetActiveStats();
    PushHeldList(L, "contingencySpells", stats.m_contingencyList, true);
    PushHeldList(L, "sequencerSpells", stats.m_sequencerList, false);

    auto usable = [this](uint8_t classId) { return m_liveTypeAI.IsUsableSubClass(classId, 1) != 0; };
    cl::SetBoolean(L, "hasMageBook", usable(T::C_MAGE) || usable(T::C_BARD));
    cl::SetBoolean(L, "hasSorcererBook", usable(T::C_SORCERER));
    // A paladin counts here only while bit 0x10 of the kit mask is clear; UpdateLuaStats tests the
    // same bit before it lists the lay on hands amount.
    cl::SetBoolean(L, "hasClericBook",
                   usable(T::C_CLERIC) || usable(T::C_DRUID) || usable(T::C_RANGER) ||
                       (usable(T::C_PALADIN) && (GetKitMask() & 0x10) == 0));
    cl::SetBoolean(L, "hasShamanBook", usable(T::C_SHAMAN));
    lua_settop(L, top);
}

void CGameSprite::UpdateLuaEquipment() {
    lua_State* L = g_lua;
    if (L == nullptr || !lua_istable(L, -1)) return;
    const int top = lua_gettop(L);
    CScreenInventory* screen = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->GetEngineInventory() : nullptr;

    // The ground slots show while the inventory screen is up with a pile under its character.
    CVanGame* game = Game();
    // -1 stands for no pile: the ground buttons are then skipped and have no key at all in the
    // table.
    int32_t pile = -1;
    if (screen != nullptr && game != nullptr && g_pKorvanQuorin->GetActiveEngine() == screen)
        pile = screen->FetchGroundPile(static_cast<int16_t>(screen->m_nSelectedCharacter), 0);

    lua_newtable(L);
    for (int id = 0; id <= LAST_BUTTON; ++id) {
        CSlotLook look;
        if (!SlotLook(id, look)) continue;
        const CItem* item = nullptr;
        CResRef icon;
        uint32_t tooltip = look.tooltip;
        if (id >= FIRST_GROUND_BUTTON) {
            if (pile == -1) continue;
            CItem* ground = nullptr;
            uint32_t name = cl::NO_REFERENCE;
            CResRef resource;
            uint16_t count = 0;
            // The item is looked up by page start plus button offset: with a page start of 8,
            // button 70 asks for item 10. The call is also handed name and icon to fill, so this
            // branch has no icon lookup of its own.
            game->InventoryInfoGround(pile,
                                      static_cast<int16_t>(screen->m_nGroundPageStart + (id - FIRST_GROUND_BUTTON)),
                                      ground, name, icon, resource, count);
            item = ground;
            tooltip = item != nullptr ? name : STRREF_NO_GROUND_ITEM;
        } else {
            const int slot = CScreenInventory::MapButtonIdToInventoryId(id);
            if (slot < 0 || slot >= CGameSpriteEquipment::SLOTS) continue;
            item = m_equipment.m_items[slot];
            if (item != nullptr) {
                icon = item->GetItemIcon();
                tooltip = item->GetGenericName();
            }
        }
        const CResRef picture(look.picture);
        // This covers an empty slot and also an item whose icon is not valid: both take the
        // placeholder picture and the default tooltip, whatever tooltip was chosen above.
        if (!icon.IsValid()) {
            icon = picture;
            tooltip = look.tooltip;
        }
        const CString slotName = CScreenInventory::GetButtonString(id);
        lua_newtable(L);
        // Either branch has to leave exactly one value on top, since the lua_setfield after them
        // pops one into "item".
        if (item != nullptr) {
            item->PushToLua(0);
        } else {
            lua_newtable(L);
            cl::SetText(L, "icon", icon.GetResRefStr());
        }
        lua_setfield(L, -2, "item");
        cl::SetText(L, "slotName", slotName);
        cl::SetText(L, "tooltip", CKorvanEngine::FetchString(tooltip));
        cl::SetNumber(L, "id", id);
        // Emptiness is judged by the picture, not by the item pointer, so an item that fell back
        // to the placeholder counts as empty though its own data is still under "item".
        cl::SetNumber(L, "empty", icon == picture ? 1 : 0);
        // The five keys of the inventory screen, while it exists.
        if (screen == nullptr) {
            // The entry must be stored before continue skips the end of the loop body; otherwise
            // it would be lost and its table would stay on the stack.
            lua_setfield(L, -2, slotName);
            continue;
        }
        cl::SetNumber(L, "abilityMode", screen->IsAbilitiesButtonActive(id));
        cl::SetNumber(L, "useMode", screen->GetUseButtonMode(id));
        cl::SetNumber(L, "valid", screen->IsSlotValid(static_cast<unsigned>(id)));
        cl::SetNumber(L, "highlight", screen->GetSlotHighlight(id));
        // Which ability is marked: a launcher's by the selected weapon slot, other weapons' (and
        // the personal slots') by their quick data's ability, any other slot its first.
        lua_newtable(L);
        // The list is owned here and freed at the end of each pass. A null list leaves "abilities"
        // as an empty table.
        std::unique_ptr<CScreenInventory::CAbilityList> abilities(screen->GetAbilitiesList(id, this));
        if (abilities != nullptr) {
            int markedPosition = 0;
            int markedItem = -1;
            if (id >= 1 && id <= 7) {
                CButtonData quick;
                // Both button groups count their quick slots from zero: button 3 asks for 2,
                // button 6 for 1.
                GetQuickWeapon(id <= 4 ? id - 1 : id - 5, quick);
                const Item_ability_st* first = item != nullptr ? item->GetAbility(0) : nullptr;
                if (first != nullptr && CItemAbilityFields::Of(*first).m_type == CItemAbilityFields::TYPE_LAUNCHER) {
                    markedItem = m_equipment.m_selectedWeapon;
                    markedPosition = -1;
                } else {
                    markedPosition = quick.m_abilityId.m_ability;
                }
            }
            for (size_t i = 0; i < abilities->size() && i < 3; ++i) {
                const CScreenInventory::CAbilityEntry& entry = (*abilities)[i];
                lua_newtable(L);
                cl::SetText(L, "icon", entry.m_icon.GetResRefStr());
                cl::SetText(L, "text", CKorvanEngine::FetchString(entry.m_description));
                cl::SetNumber(L, "itemNum", static_cast<int16_t>(entry.m_itemNumber));
                // A markedItem of -1 means the choice goes by position. For a launcher it goes by
                // item number instead, so the marked ability is the one that belongs to the
                // selected weapon slot.
                const bool selected =
                    markedItem != -1 ? entry.m_itemNumber == markedItem : static_cast<int>(i) == markedPosition;
                cl::SetNumber(L, "selected", selected ? 1 : 0);
                lua_rawseti(L, -2, static_cast<int>(i) + 1);
            }
        }
        lua_setfield(L, -2, "abilities");
        lua_setfield(L, -2, slotName);
    }
    lua_setfield(L, -2, "equipment");
    lua_settop(L, top);
}
