// Builds a creature from arbitrary bytes taken as a creature file image (either effect form, any
// section table, slot table, item records and treasure-table names), writes it back and
// destroys it. The written image must be whole by its own header, and, read again into a second
// creature, must write back the same bytes (but for the stored instance, which is each
// creature's own handle) unless the first image asked for its cursor item to be ignored.
// A few items and a treasure table are served from memory so that the item paths run. Then, in
// a running game, the first creature goes through a few AI updates and effect passes (some with
// its effects marked as changed, so they rebuild its statistics from what the image holds), a
// full unequip and equip, a rest, the books' sorting and priests' learning, and book and slot
// operations at levels, indexes and slots taken from the input; last the quick-button lists
// and slot usages, and spell uses spent, given back and removed at levels the input picks.
// Finally, on a limited Lua state holding the interface's characters table and getUiString, the
// creature's record is rebuilt and colours are chosen at ranges and positions the input picks:
// the stack must be as it was after each call.
#include "LimitedLua.h"
#include "app/QuorinLua.h"
#include "app/ckorvanquorin.h"
#include "core/QuDimm.h"
#include "core/QuDimmPrivate.h"
#include "core/QuResGame.h"
#include "core/QuResText.h"
#include "creature/cspell.h"
#include "creature/objcreature.h"
#include "game/vangame.h"
#include "object/cgameobjectarray.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

volatile uint32_t g_sink;

constexpr int TYPE_ITEM = 1005;
constexpr int TYPE_2DA = 1012;

class CFuzzQuorin : public CKorvanQuorin {
  public:
    CFuzzQuorin() {
        m_pObjectGame = new CVanGame();
        m_pObjectGame->m_worldTimer.m_active = 1;
        m_pObjectGame->m_worldTimer.m_gameTime = 5000;
    }
    CRes* AllocResObject(int type) override {
        if (type == TYPE_ITEM) return new CResItem();
        if (type == TYPE_2DA) return new CResText();
        return CKorvanQuorin::AllocResObject(type);
    }
};

void Serve(const char* name, int type, const std::string& bytes) {
    CRes* res = dimmGetResObject(CResRef(name), type, true);
    dimmServiceFromMemory(res, const_cast<char*>(bytes.data()), static_cast<int>(bytes.size()), false, true);
}

// An item file: header of 0x72 bytes, its type at 0x1C, abilities of 56 bytes after it.
std::string Item(uint16_t type, uint16_t abilities) {
    std::string bytes(0x72 + 56 * abilities, '\0');
    memcpy(bytes.data(), "ITM V1  ", 8);
    memcpy(bytes.data() + 0x1C, &type, 2);
    const uint32_t abilityOffset = 0x72;
    memcpy(bytes.data() + 0x64, &abilityOffset, 4);
    memcpy(bytes.data() + 0x68, &abilities, 2);
    const uint32_t effectOffset = static_cast<uint32_t>(bytes.size());
    memcpy(bytes.data() + 0x6A, &effectOffset, 4);
    return bytes;
}

// The resources of one input; the table is emptied after it (in the program it lives for the
// whole run, here it would only grow).
void ServeResources() {
    Serve("FIST", TYPE_ITEM, Item(0, 1));
    Serve("SWORD01", TYPE_ITEM, Item(0, 2));
    Serve("BAG01", TYPE_ITEM, Item(36, 0));
    Serve("T2LOOT", TYPE_2DA, "2DA V1.0\n0\nITEM C1 C2 C3 WEAR FLAGS\n0 SWORD01 1 2 3 4 5\n1 BAG01 0 0 0 0 0\n");
}

uint32_t U32At(const uint8_t* image, size_t at) {
    uint32_t value = 0;
    memcpy(&value, image + at, 4);
    return value;
}

std::string Write(CGameSprite& sprite) {
    uint8_t* data = nullptr;
    int size = 0;
    uint16_t facing = 0;
    sprite.Marshal(&data, &size, &facing, 1);
    g_sink = g_sink + facing;
    // The header's sections account for every byte of the image.
    const uint64_t expected = 724 + 12ull * U32At(data, 0x2A4) + 16ull * U32At(data, 0x2AC) +
                              12ull * U32At(data, 0x2B4) + 80 + 20ull * U32At(data, 0x2C0) +
                              264ull * U32At(data, 0x2C8);
    if (size < 724 + 80 || expected != static_cast<uint64_t>(size)) abort();
    std::string image(reinterpret_cast<const char*>(data), static_cast<size_t>(size));
    delete[] data;
    memset(image.data() + 0x27C, 0, 4);
    return image;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static CFuzzQuorin quorin;
    if (size > 1 << 20) return 0;
    ServeResources();
    // A copy of exactly size bytes, so that any read past them is caught.
    uint8_t* image = new uint8_t[size > 0 ? size : 1];
    if (size > 0) memcpy(image, data, size);
    auto sprite = std::make_unique<CGameSprite>(image, static_cast<int>(size), 0, 0xFFFFFFFF, 0, 0, 0x7FFFFFFF,
                                                CPoint(-1, -1), static_cast<uint16_t>(size & 0xF), 0);
    delete[] image;
    const std::string written = Write(*sprite);
    g_sink = g_sink + static_cast<uint32_t>(sprite->m_timedEffects.GetCount() + sprite->m_baseStats.m_hitPoints);

    auto again = std::make_unique<CGameSprite>(reinterpret_cast<const uint8_t*>(written.data()),
                                               static_cast<int>(written.size()), 0, 0xFFFFFFFF, 0, 0, 0x7FFFFFFF,
                                               CPoint(-1, -1), 0, 0);
    const std::string rewritten = Write(*again);
    if ((sprite->m_baseStats.m_flags & 0x20000) == 0 && rewritten != written) abort();

    // A few updates of the creature's mind and of its effects; the pass never stays open.
    for (int update = 0; update < 4; ++update) {
        sprite->m_bEffectsChanged = update % 2 == 0 ? 1 : 0;
        sprite->ProcessAI();
        g_sink = g_sink + static_cast<uint32_t>(sprite->ProcessEffectList(1));
        if (sprite->m_derivedStatsReady != 1) abort();
    }
    g_sink = g_sink + static_cast<uint32_t>(sprite->m_derivedStats.GetGeneralState() + sprite->m_baseStats.m_hitPoints);

    // The books and slots the image gave, worked on at levels, indexes and slots its first bytes
    // choose (in and out of range).
    sprite->UnequipAll(0);
    sprite->EquipAll(0);
    sprite->SetAllSpellsMemorized();
    sprite->SortMemorizedSpells();
    sprite->AddNewSpellsPriest();
    for (size_t k = 0; k + 2 < size && k < 60; k += 3) {
        const int level = static_cast<int8_t>(data[k]) % 12;
        const int index = static_cast<int8_t>(data[k + 1]) % 8;
        int memorized = -1;
        const CCreatureFileKnownSpell* known = sprite->GetKnownSpellMage(level, index);
        const CResRef name = known != nullptr ? CResRef(known->m_spellId) : CResRef("SWORD01");
        switch (data[k + 2] % 10) {
        case 0:
            g_sink = g_sink + (sprite->MemorizeSpellMage(level, index, memorized) ? 1u : 0u);
            break;
        case 1:
            g_sink = g_sink + (sprite->MemorizeSpellPriest(level, index, memorized) ? 1u : 0u);
            break;
        case 2:
            g_sink = g_sink + (sprite->MemorizeSpellInnate(level, index, memorized) ? 1u : 0u);
            break;
        case 3:
            g_sink = g_sink + (sprite->UnmemorizeSpellMage(level, index) ? 1u : 0u);
            break;
        case 4:
            sprite->UnmemorizeAllOfResSpellPriest(level, name);
            break;
        case 5:
            g_sink = g_sink + (sprite->RemoveKnownSpellMage(name, level) ? 1u : 0u);
            break;
        case 6:
            sprite->SetMaxMemorizedSpellsPriest(level, index);
            break;
        case 7:
            g_sink = g_sink + static_cast<uint32_t>(sprite->GetKnownSpellIndexInnate(name, level));
            break;
        case 8:
            sprite->DestroyItemInSlot(static_cast<int16_t>(static_cast<int8_t>(data[k])), index & 1);
            break;
        default:
            sprite->Unequip(static_cast<int16_t>(static_cast<int8_t>(data[k])), 0);
            break;
        }
    }
    sprite->SetAllSpellsMemorized();
    sprite->SortMemorizedSpells();
    g_sink = g_sink + static_cast<uint32_t>(sprite->m_equipment.m_selectedWeapon);

    // The quick buttons and spell uses over what the image holds: every list, every slot's
    // usages, the quick weapons, and uses spent, given back and removed at chosen levels.
    for (int kind = 0; kind <= 5; ++kind)
        for (const CButtonData& button : sprite->GetQuickButtons(kind, 0))
            g_sink = g_sink + static_cast<uint32_t>(button.m_count + button.m_abilityId.m_slot);
    for (int16_t slot = -1; slot <= CGameSpriteEquipment::SLOTS; ++slot)
        for (int kind = 1; kind <= 3; ++kind)
            g_sink = g_sink + static_cast<uint32_t>(sprite->GetItemUsages(slot, kind, -1).size());
    for (int index = 0; index < 4; ++index) {
        CButtonData button;
        sprite->GetQuickWeapon(index, button);
        g_sink = g_sink + static_cast<uint32_t>(button.m_count);
    }
    for (size_t k = 0; k + 1 < size && k < 40; k += 2) {
        const int level = static_cast<int8_t>(data[k]) % 12;
        const CCreatureFileKnownSpell* known = sprite->GetKnownSpellMage(level, data[k + 1] % 4);
        CSpell spell(known != nullptr ? CResRef(known->m_spellId) : CResRef("SWORD01"));
        sprite->SetMemorizedFlag(&spell, data[k + 1] & 1);
        sprite->RemoveSpellsMage(static_cast<uint8_t>(data[k]), data[k + 1] % 3);
        sprite->RemoveSpellsPriest(static_cast<uint8_t>(data[k + 1]), data[k] % 3);
        sprite->SorcererSpellRememorize(level, CResRef(), data[k] & 1);
    }
    // The interface's record of it, and colours chosen at ranges and positions from the input.
    if (lua_State* L = limitedlua::NewState()) {
        lua_State* previous = g_lua;
        g_lua = L;
        if (luaL_dostring(L, "characters = {} function getUiString(key) return key end") == 0) {
            const int top = lua_gettop(L);
            sprite->UpdateLuaStats();
            if (lua_gettop(L) != top) abort();
            for (size_t k = 0; k + 1 < size && k < 16; k += 2) {
                sprite->SetColor(static_cast<int8_t>(data[k]) % 9, static_cast<int8_t>(data[k + 1]) * 3);
                if (lua_gettop(L) != top) abort();
            }
            for (int range = 0; range < 7; ++range)
                g_sink = g_sink + static_cast<uint32_t>(sprite->GetColorArrayIndex(range));
            again->UpdateLuaStats();
            if (lua_gettop(L) != top) abort();
        }
        g_lua = previous;
        lua_close(L);
    }
    sprite.reset();
    again.reset();
    // The messages the updates posted would only pile up, and what the input left in the object
    // table would use up its serials (after some 16,000 inputs nothing new could be made); the
    // items its slots destroyed wait among the disposable ones, which the game empties each frame.
    quorin.m_cMessageHandler.ClearMessages();
    quorin.m_pObjectGame->DestroyDisposableItems();
    CGameObjectArray::Clean();
    dimmResetForTests();
    return 0;
}
