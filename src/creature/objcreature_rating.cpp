// The inventory's rating of a creature: every statistic and four combat values weighted by
// "STATVAL", and the difference an item under the cursor would make, tried on a throw-away copy
// of the creature.
#include <memory>

#include "app/QuorinLua.h"
#include "app/ckorvanengine.h"
#include "app/ckorvanquorin.h"
#include "creature/citem.h"
#include "creature/objcreature.h"
#include "effect/cgameeffect.h"
#include "game/vangame.h"
#include "rules/cruletables.h"
#include "screens/vanscreeninventory.h"

namespace {

using D = CDerivedStats;
constexpr int16_t SLOT_SHIELD = CGameSpriteEquipment::SLOT_SHIELD;
constexpr int16_t SLOT_WEAPON = CGameSpriteEquipment::SLOT_WEAPON;
constexpr int16_t SLOTS = CGameSpriteEquipment::SLOTS;
constexpr int16_t SLOT_QUICK_ITEM = 15;
constexpr int16_t QUICK_ITEM_SLOTS = 3;
constexpr int16_t SLOT_MAGIC_WEAPON = 39; // the weapon choices the copy selects: 35..39
constexpr uint16_t TYPE_ARROW = 5;
constexpr uint16_t TYPE_SCROLL = 11;
constexpr uint16_t TYPE_BULLET = 14;
constexpr uint16_t TYPE_BOW = 15;
constexpr uint16_t TYPE_SLING = 18;
constexpr uint16_t TYPE_CROSSBOW = 27;
constexpr uint16_t TYPE_HANDTOHAND = 28;
constexpr uint16_t TYPE_BOLT = 31;
// One bit per item type, so that a single AND tells whether a type is a launcher.
constexpr uint32_t LAUNCHER_TYPES = (1u << TYPE_BOW) | (1u << TYPE_SLING) | (1u << TYPE_CROSSBOW);
constexpr int STATS_RATED = 255;
// The scroll's ability whose first effect teaches the spell.
constexpr int SCROLL_LEARN_ABILITY = 1;

CString ItemName(const CItem* item) { return CKorvanEngine::FetchString(item->GetGenericName()); }

// The last weapon slot holding an item of that type; -1 for none.
int16_t LastWeaponSlotOfType(const CGameSprite& sprite, uint16_t type) {
    int16_t found = -1;
    for (int16_t slot = SLOT_WEAPON; slot < SLOTS; ++slot) {
        const CItem* item = sprite.m_equipment.m_items[slot];
        // The loop does not stop at the first match: with bows in slots 35 and 37 the result is
        // 37.
        if (item != nullptr && item->GetItemType() == type) found = slot;
    }
    return found;
}

// Empties a slot of the copy, its item taken off first.
void EmptySlot(CGameSprite& copy, int16_t slot) {
    // A reference to the slot's pointer, so that setting it to null empties the slot itself.
    // Unequip must run while the item is still there, and the delete comes after it.
    CItem*& item = copy.m_equipment.m_items[slot];
    if (item == nullptr) return;
    copy.Unequip(slot, 0);
    delete item;
    item = nullptr;
}

// Expects the table on top of the stack. The pushed value moves it to -2, and lua_setfield pops
// the value, so the table is on top again for the next call.
void SetNumber(lua_State* L, const char* key, lua_Integer value) {
    lua_pushinteger(L, value);
    lua_setfield(L, -2, key);
}
void SetText(lua_State* L, const char* key, const CString& value) {
    lua_pushstring(L, static_cast<const char*>(value));
    lua_setfield(L, -2, key);
}

} // namespace

// Adds one entry for each id from 0 to 254, in that order. GetRatingWithItem relies on this to
// compare two lists by position.
float CDerivedStats::GetRating(CArray<StatRating, StatRating&>& list) const {
    const CVanGame* game = Game();
    float total = 0.0f;
    for (int id = 0; id < STATS_RATED; ++id) {
        const CString name = game != nullptr ? game->m_ruleTables.GetStatName(id) : CString();
        CGameSprite::AddStatToRating(list, total, name, static_cast<float>(GetAtOffset(static_cast<short>(id))));
    }
    return total;
}

// An entry is added even when its weight is 0, which keeps the lists of two creatures aligned. A
// value of 5 with a weight of 2 adds 10 to the total.
void CGameSprite::AddStatToRating(CArray<StatRating, StatRating&>& list, float& total, const CString& name,
                                  float value) {
    const CVanGame* game = Game();
    const float weight = game != nullptr ? game->m_ruleTables.GetStatValue(name) : 0.0f;
    total += weight * value;
    StatRating entry;
    entry.m_name = name;
    entry.m_value = value;
    entry.m_weighted = weight * value;
    list.Add(entry);
}

float CGameSprite::GetRating(CArray<StatRating, StatRating&>& list) {
    float total = m_derivedStats.GetRating(list);
    AddStatToRating(list, total, CString("DAMAGE_MIN"), static_cast<float>(GetMinDamage(0)));
    AddStatToRating(list, total, CString("DAMAGE_MAX"), static_cast<float>(GetMaxDamage(0)));
    AddStatToRating(list, total, CString("AVERT_CRIT"), static_cast<float>(ShouldAvertCriticalHit()));
    // The difference is signed: a scale of 7 against a default of 9 rates as -2. A creature
    // without an animation counts as unchanged.
    const float moveScale =
        m_animation != nullptr
            ? static_cast<float>(static_cast<int>(m_animation->GetMoveScale()) - m_animation->GetMoveScaleDefault())
            : 0.0f;
    AddStatToRating(list, total, CString("MOVEMENT_SCALE"), moveScale);
    return total;
}

// Rates this creature and a copy holding the cursor's item, and puts the difference in out. It
// returns 1 when out holds a verdict and 0 when there is nothing to rate. Lines are appended to
// text, which is not cleared first.
int CGameSprite::GetRatingWithItem(float& out, CString& text, int index) {
    if (index == -1) {
        out = 0.0f;
        return 0;
    }
    CVanGame* game = Game();
    CScreenInventory* screen = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->GetEngineInventory() : nullptr;
    const CItem* cursor = screen != nullptr ? screen->m_pTempItem : nullptr;
    if (game == nullptr || cursor == nullptr || index < 0 || index >= SLOTS) {
        out = 0.0f;
        return 0;
    }
    // Whatever path is taken, the tried item and the copy go with these holders.
    auto tried = std::make_unique<CItem>(*cursor);
    std::unique_ptr<CGameSprite> copy(Copy(0, 1, 1, 0));
    if (copy == nullptr) {
        out = 0.0f;
        return 0;
    }

    const uint16_t type = tried->GetItemType();
    const bool twoHanded = (tried->GetFlagsFile() & ITEM_FLAG_TWO_HANDED) != 0;
    const auto holdsLauncher = [this](uint16_t launcher) { return LastWeaponSlotOfType(*this, launcher) != -1; };
    int16_t target = static_cast<int16_t>(index);
    if (twoHanded && type >= TYPE_HANDTOHAND) {
        EmptySlot(*copy, SLOT_SHIELD);
    } else if (type == TYPE_BOLT) {
        // Ammunition is not tried on the copy: it rates 1 if a matching launcher is held and 0 if
        // not, and text gets no lines.
        out = holdsLauncher(TYPE_CROSSBOW) ? 1.0f : 0.0f;
        return 1;
    } else if (type < 32 && ((1u << type) & LAUNCHER_TYPES) != 0) {
        // A launcher is compared with the one of its type already held, whichever slot the cursor
        // is over. The test for a type below 32 keeps the shift within the 32 bits of the mask.
        const int16_t last = LastWeaponSlotOfType(*this, type);
        if (last != -1) target = last;
    } else if (!twoHanded && (type == TYPE_ARROW || type == TYPE_BULLET)) {
        out = holdsLauncher(type == TYPE_ARROW ? TYPE_BOW : TYPE_SLING) ? 1.0f : 0.0f;
        return 1;
    } else if (type == TYPE_SCROLL) {
        out = 0.0f;
        uint32_t reason = 0;
        // A party member is checked by portrait number; a creature that has none (-1) is checked
        // directly.
        const int16_t member = game->GetCharacterPortraitNum(m_id);
        const int usable = member != -1 ? game->CheckItemUsable(member, tried.get(), reason, 0)
                                        : game->CheckItemUsable(this, tried.get(), reason, 0);
        if (usable == 0) return 0;
        std::unique_ptr<CGameEffect> learn(tried->GetAbilityEffect(SCROLL_LEARN_ABILITY, 0, this));
        // A usable scroll returns 1 either way; out tells whether the spell can be written.
        if (learn != nullptr && CanWriteSpellScroll(learn.get()) != 0) out = 1.0f;
        return 1;
    } else if (twoHanded) {
        EmptySlot(*copy, SLOT_SHIELD);
    }

    // Into the slot (a quick item into the first quick slot that takes it), as the inventory
    // would check it.
    bool placed = false;
    // Quick items may try slots 15, 16 and 17 in turn, anything else just its own slot.
    const int16_t last = target == SLOT_QUICK_ITEM ? SLOT_QUICK_ITEM + QUICK_ITEM_SLOTS - 1 : target;
    for (int16_t slot = target; slot <= last && !placed; ++slot) {
        CItem* item = tried.get();
        uint32_t reason = 0;
        if (game->CheckItemSlot(copy.get(), slot, item, reason) == 0) continue;
        // The old item goes only after the slot check has accepted the new one, so a refused slot
        // keeps its content.
        EmptySlot(*copy, slot);
        // From here the copy owns the item; release keeps the holder from deleting it a second
        // time.
        copy->m_equipment.m_items[slot] = tried.release();
        if (slot < CGameSpriteEquipment::SLOT_AMMO) copy->m_equipment.m_items[slot]->Equip(*copy, slot, 0);
        target = slot;
        placed = true;
    }
    if (!placed) return 0;
    // A weapon must also be selected, or the copy would be rated with the weapon it had in hand
    // before.
    if (target >= SLOT_WEAPON && target <= SLOT_MAGIC_WEAPON)
        copy->SelectWeaponAbility(static_cast<uint8_t>(target), 0, 1, 1);
    copy->m_bEffectsChanged = 1;
    // The effects have to be processed before rating, because the rating reads the derived
    // statistics.
    copy->ProcessEffectList(1);

    CArray<StatRating, StatRating&> before;
    CArray<StatRating, StatRating&> after;
    const float ratingBefore = GetRating(before);
    const float ratingAfter = copy->GetRating(after);
    const int entries = std::min(before.GetSize(), after.GetSize());
    for (int i = 0; i < entries; ++i) {
        // Weighted values are compared, so a statistic with a weight of 0 gives no line even if it
        // changes. A value going from 3 to 5 is written as "+2" and the name.
        if (after[i].m_weighted == before[i].m_weighted) continue;
        CString line;
        line.Format("%+.0f %s\n", static_cast<double>(after[i].m_value - before[i].m_value),
                    static_cast<const char*>(before[i].m_name));
        text += line;
    }
    out = ratingAfter - ratingBefore;

    if (lua_State* L = g_lua) {
        lua_getglobal(L, "tempStats");
        if (!lua_istable(L, -1)) {
            lua_pop(L, 1);
            lua_newtable(L);
            // lua_setglobal pops what it stores, so a second reference is pushed first and the
            // table stays on the stack.
            lua_pushvalue(L, -1);
            lua_setglobal(L, "tempStats");
        }
        lua_newtable(L);
        SetNumber(L, "dmgMax", copy->GetMaxDamage(0));
        SetNumber(L, "dmgMin", copy->GetMinDamage(0));
        SetNumber(L, "AC", copy->m_derivedStats.GetAtOffset(D::OFFSET_ARMORCLASS));
        SetNumber(L, "THAC0", copy->GetTHAC0());
        SetNumber(L, "currentHP", copy->m_baseStats.m_hitPoints);
        SetNumber(L, "maxHP", copy->m_derivedStats.GetAtOffset(D::OFFSET_MAXHITPOINTS));
        // Taken from the real creature at the slot asked for, since the copy's slots may have been
        // emptied or filled by now.
        const CItem* held = m_equipment.m_items[index];
        SetText(L, "equippedItem", held != nullptr ? ItemName(held) : CString("No Item"));
        SetText(L, "tempItem", ItemName(cursor));
        // Stores the entry under the creature's id and pops it; the lua_pop then removes
        // tempStats, leaving the stack as it was found.
        lua_rawseti(L, -2, m_id);
        lua_pop(L, 1);
    }
    return 1;
}
