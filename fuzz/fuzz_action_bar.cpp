// The action bar over a selected creature with hostile quick slots: every quick weapon, spell
// and item button read from the input (icon and resource names of any bytes, counts up to
// 0xFFFF, slots and abilities of any value, kinds of any value), an item file served for the
// weapon and quick-item slots and a spell file memorised in each book, then every state 0..120
// shown, refreshed, each button clicked left and right and drawn (no video mode: the draws end
// early). Input: a u16 length and the item file, a u16 length and the spell file, the class byte,
// then ten button records of 24 bytes (8 icon, 8 resource, u16 count, i16 slot, i16 ability,
// i16 kind). No read may pass the bytes, nothing may be indexed out of range.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <lua.hpp>

#include "CreatureWorld.h"
#include "LimitedLua.h"
#include "app/QuorinLua.h"
#include "core/ByteReader.h"
#include "core/QuDimm.h"
#include "core/QuDimmPrivate.h"
#include "creature/citem.h"
#include "creature/objcreature.h"
#include "game/vangame.h"
#include "object/cgameobjectarray.h"
#include "ui/vanbuttonarray.h"

namespace {

constexpr int TYPE_ITEM = 1005;
constexpr int TYPE_SPELL = 1006;
constexpr int LAST_STATE = 120;

std::vector<std::string> g_servedBytes;

void ServeBytes(const char* name, int type, const std::string& bytes) {
    g_servedBytes.reserve(4);
    g_servedBytes.push_back(bytes);
    CRes* res = dimmGetResObject(CResRef(name), type, true);
    dimmServiceFromMemory(res, g_servedBytes.back().data(), static_cast<int>(g_servedBytes.back().size()), false, true);
}

std::string Take(CByteReader& reader) {
    const uint16_t length = reader.U16();
    const size_t n = std::min<size_t>(length, reader.Remaining());
    const uint8_t* bytes = reader.Bytes(n);
    return bytes != nullptr ? std::string(reinterpret_cast<const char*>(bytes), n) : std::string();
}

CResRef Name(CByteReader& reader) {
    uint8_t bytes[8] = {};
    reader.Read(bytes, sizeof bytes);
    return CResRef(bytes);
}

void ReadButton(CByteReader& reader, CButtonData& button) {
    button.m_icon = Name(reader);
    button.m_abilityId.m_res = Name(reader);
    button.m_count = static_cast<int16_t>(reader.U16());
    button.m_abilityId.m_slot = static_cast<int16_t>(reader.U16());
    button.m_abilityId.m_ability = static_cast<int16_t>(reader.U16());
    button.m_abilityId.m_type = static_cast<int16_t>(reader.U16());
    button.m_name = static_cast<int32_t>(button.m_count) - 1;
    button.m_bDisplayCount = static_cast<uint8_t>(button.m_count & 1);
    button.m_bDisabled = static_cast<uint8_t>(button.m_count >> 15);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static CGameArea* area = fuzzworld::CreatureWorld();
    static lua_State* lua = [] {
        lua_State* L = limitedlua::NewState();
        g_lua = L;
        // A keyExists that answers by the name's first letter, and interface functions that fail.
        luaL_dostring(L, "function keyExists(name, kind) return #name % 2 end "
                         "function popupDetails() error('no details') end "
                         "function showItemDescription(item, mode) shown = mode end");
        lua_settop(L, 0);
        return L;
    }();
    (void)lua;
    if (size > 1 << 14) return 0;
    CVanGame* game = g_pKorvanQuorin->m_pObjectGame;
    g_servedBytes.clear();
    CByteReader reader(data, size);
    ServeBytes("FUZZITM", TYPE_ITEM, Take(reader));
    ServeBytes("FUZZSPL", TYPE_SPELL, Take(reader));
    const uint8_t classId = reader.U8();

    auto* member = new CGameSprite();
    CGameObjectArray::Add(&member->m_id, member, 0);
    if (member->m_animation == nullptr) member->m_animation = new CGameAnimationType();
    member->AddToArea(area, CPoint(168, 126), 0, CGameObject::LIST_FRONT);
    for (CAIObjectType* type : {&member->m_typeAI, &member->m_liveTypeAI, &member->m_startTypeAI})
        type->m_class = classId;
    game->m_characterPortraits[0] = member->m_id;
    game->m_nCharacters = 1;
    game->m_group.Add(member);
    for (int16_t slot : {15, 16, 35, 36})
        member->m_equipment.m_items[slot] = new CItem(CResRef("FUZZITM"), 0xFFFF, 3, 0, 0, 1);
    for (uint16_t book = 0; book < 3; ++book) {
        const int index = CGameSprite::SpellLevelIndex(book, 0);
        auto* level = new CCreatureFileMemorizedSpellLevel{};
        level->m_numSpells = 2;
        member->m_memorization[index] = level;
        for (const char* name : {"FUZZSPL", "NOSPELL"}) {
            auto* entry = new CCreatureFileMemorizedSpell{};
            std::memcpy(entry->m_spellId, name, std::strlen(name));
            entry->m_flags = 1;
            member->m_memorizedSpells[index].AddTail(entry);
        }
    }
    for (CButtonData& button : member->m_quickWeaponButtons)
        ReadButton(reader, button);
    for (CButtonData& button : member->m_quickSpellButtons)
        ReadButton(reader, button);
    for (CButtonData& button : member->m_quickItemButtons)
        ReadButton(reader, button);
    game->m_cGameSave.m_quickFormations[1] = static_cast<int16_t>(reader.U16());
    game->m_cGameSave.m_curFormation = static_cast<int16_t>(reader.U16());

    CVanButtonArray& bar = game->m_buttonArray;
    const CRect clip(0, 0, 64, 64);
    for (int32_t state = 0; state <= LAST_STATE; ++state) {
        bar.m_nConfigureIndex = static_cast<int32_t>(reader.U8()) - 2;
        bar.SetState(state);
        bar.UpdateButtons();
        for (int index = -1; index <= CVanButtonArray::BUTTONS; ++index) {
            bar.PreRenderButton(CPoint(0, 0), clip, index & 1, index);
            bar.PostRenderButton(CPoint(0, 0), clip, index & 1, index);
            bar.OnLButtonPressed(index);
            bar.SetState(state);
            bar.OnRButtonPressed(index);
            bar.SetState(state);
        }
        game->SetState(0, 0);
        member->m_nModalState = 0;
    }
    bar.SetState(CVanButtonArray::STATE_NONE);
    bar.m_nActiveType = CVanButtonArray::BUTTON_NONE;
    game->m_group.RemoveAll();
    game->m_nCharacters = 0;
    game->m_characterPortraits[0] = -1;
    // The member and what the clicks left (messages, spent items, walks) go, then the served
    // bytes and what the bar published into Lua: each input frees what it allocated.
    fuzzworld::Drain(area);
    dimmResetForTests();
    g_servedBytes.clear();
    lua_settop(g_lua, 0);
    lua_gc(g_lua, LUA_GCCOLLECT, 0);
    return 0;
}
