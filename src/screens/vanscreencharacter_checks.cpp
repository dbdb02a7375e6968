/*
 * Judges whether a party member's equipment suits a class, strips what a former class gave, and
 * keeps the list of character files behind an export panel. The equipment checks begin at the
 * selected party slot, read afresh through a reference on each call: grading changes nothing,
 * while dropping moves the item to backpack or ground. Export state lives in the cached file list
 * and in Lua globals, which the helpers at the end read and write. Class changes have an order:
 * abilities are stripped while the creature still carries its present class, since that class
 * decides what stays.
 */
#include "screens/vanscreencharacter_checks.h"

#include <SDL.h>
#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

#include <lua.hpp>

#include "app/QuorinLua.h"
#include "app/ckorvanquorin.h"
#include "core/QuSafeName.h"
#include "core/list_s.h"
#include "creature/citem.h"
#include "creature/objcreature.h"
#include "game/vangame.h"
#include "net/cmessagecontainer.h"
#include "script/caiobjecttype.h"

namespace {

using Type = CAIObjectType;

// Item file flags that decide whether an equipped item can be taken off, and the instance
// flag that keeps it where it is.
constexpr uint32_t ITEM_FILE_MOVABLE = 0x4;
constexpr uint32_t ITEM_FILE_CURSED = 0x10;
constexpr uint32_t ITEM_NOT_DROPPABLE = 0x8;
constexpr int16_t SLOT_AMMO_FIRST = 11;
constexpr int16_t SLOT_AMMO_LAST_LAUNCHED = 13;
constexpr int16_t SLOT_WEAPON_FIRST = 35;
constexpr int16_t SLOT_WEAPON_LAST = 38;
constexpr int16_t SLOT_ANYWHERE = 0x7FFF;
constexpr uint16_t WHOLE_STACK = 0xFFFF;

bool ArcaneCaster(int classId) {
    return classId == Type::C_MAGE || classId == Type::C_BARD || classId == Type::C_SORCERER;
}

bool DivineCaster(int classId) {
    return classId == Type::C_CLERIC || classId == Type::C_DRUID || classId == Type::C_PALADIN ||
           classId == Type::C_RANGER || classId == Type::C_SHAMAN;
}

// Quick weapon slots 35 to 38 count as weapons 1 to 4, so the callers subtract 34 for the number
// and 35 for the button index.
bool WeaponSlot(int slot) { return slot >= SLOT_WEAPON_FIRST && slot <= SLOT_WEAPON_LAST; }

// Both limits matter: the party count rejects slots beyond the current party, MAX_PARTY keeps the
// index within the portrait array. The result can still be null for a slot in range when the
// handle finds no creature.
CGameSprite* PartyMember(CVanGame& game, int16_t partySlot) {
    if (partySlot < 0 || partySlot >= game.m_nCharacters || partySlot >= CVanGame::MAX_PARTY) return nullptr;
    return CGameSprite::FindByHandle(game.m_characterPortraits[partySlot]);
}

// The query fills several outputs, of which the item alone is wanted. It starts as null, so a
// query that sets nothing reads as an empty slot.
CItem* EquippedItem(CVanGame& game, int16_t partySlot, int slot) {
    CItem* item = nullptr;
    uint32_t name = 0;
    CResRef icon, resource;
    uint16_t count = 0;
    game.InventoryInfoPersonal(partySlot, static_cast<int16_t>(slot), item, name, icon, resource, count);
    return item;
}

// Three conditions must hold together: two come from the item's file flags, the third from the
// flags of this one instance, so two items of the same kind can differ.
bool CanBeTakenOff(const CItem& item) {
    const uint32_t file = item.GetFlagsFile();
    return (file & ITEM_FILE_MOVABLE) != 0 && (file & ITEM_FILE_CURSED) == 0 &&
           (item.m_flags & ITEM_NOT_DROPPABLE) == 0;
}

} // namespace

// The slot is held by reference and the two Lua names as bare pointers, so all three must outlive
// this object. The slot may change later without any call here.
CCharacterScreenChecks::CCharacterScreenChecks(const int32_t& selectedCharacter, const char* listGlobal,
                                               const char* editGlobal)
    : m_listGlobal(listGlobal), m_editGlobal(editGlobal), m_selectedCharacter(selectedCharacter) {}

void CCharacterScreenChecks::RemoveAbilities(CGameSprite* creature, int newClass, int reGrant) {
    if (creature == nullptr) return;
    const int current = creature->m_liveTypeAI.GetClass();
    // Either class is enough to keep the spells: mage to fighter keeps the mage spells, fighter to
    // thief loses them. The next line applies the same rule to priest spells.
    if (!ArcaneCaster(newClass) && !ArcaneCaster(current)) creature->RemoveAllSpellsMage();
    if (!DivineCaster(newClass) && !DivineCaster(current)) creature->RemoveAllSpellsPriest();
    if (newClass != Type::C_RANGER) {
        // Fighter to mage zeroes the seven skills, whereas thief to mage keeps them because the
        // present class counts too. The value 0 for the new class matches none of the tested
        // classes here, so then the present class alone decides.
        const bool keepsSkills = newClass == Type::C_THIEF || newClass == Type::C_MONK || current == Type::C_THIEF ||
                                 current == Type::C_RANGER || current == Type::C_MONK;
        if (!keepsSkills) {
            CCreatureFileHeader& file = creature->m_baseStats;
            for (uint8_t* skill : {&file.m_hideInShadowsBase, &file.m_detectIllusion, &file.m_setTraps,
                                   &file.m_lockPicking, &file.m_moveSilently, &file.m_traps, &file.m_pickPocket})
                *skill = 0;
        }
        if (current != Type::C_RANGER) creature->m_baseStats.m_favoredEnemy = Type::R_NO_RACE;
    }
    if (reGrant != 0) {
        // The levels are zeroed in a copy, so this step leaves the creature's own derived
        // statistics alone. Both calls below are given this level 0 state; withdrawal comes before
        // the renewed grant so that abilities are not granted on top of old ones.
        CDerivedStats levelless = creature->m_derivedStats;
        for (short level : {CDerivedStats::OFFSET_LEVEL1, CDerivedStats::OFFSET_LEVEL2, CDerivedStats::OFFSET_LEVEL3})
            levelless.SetAtOffset(level, 0);
        creature->RemoveNewSpecialAbilities(levelless);
        if (newClass == 0) creature->AddNewSpecialAbilities(levelless, 0);
    }
    if (newClass == 0) {
        for (int proficiency :
             {CGameSprite::PROFICIENCIES_BOW, CGameSprite::PROFICIENCIES_SPIKED, CGameSprite::PROFICIENCIES_SMALL_SWORD,
              CGameSprite::PROFICIENCIES_LARGE_SWORD, CGameSprite::PROFICIENCIES_AXE, CGameSprite::PROFICIENCIES_BLUNT,
              CGameSprite::PROFICIENCIES_MISSILE, CGameSprite::PROFICIENCIES_SPEAR})
            creature->SetInactiveProficiency(proficiency, 0, 1);
    }
}

int CCharacterScreenChecks::CheckCompatibleSlot(int slot, uint8_t classId, uint8_t activeClass, uint8_t inactiveClass,
                                                int mode, uint32_t creatureFlags, uint32_t kit) const {
    CVanGame* game = Game();
    if (game == nullptr) return GRADE_SUITS;
    CItem* item = EquippedItem(*game, PartySlot(), slot);
    if (item == nullptr) return GRADE_SUITS;
    int grade = GRADE_SUITS;
    // The slot count is tested before usability, so an item in a slot the class lacks is graded 3
    // even if the class could use it. With two weapon slots allowed, slot 37 gives 37 - 34 = 3,
    // which exceeds 2; slot 36 gives 2 and goes on to the usability test.
    if (WeaponSlot(slot) && slot - (SLOT_WEAPON_FIRST - 1) > game->m_ruleTables.GetNumQuickWeaponSlots(
                                                                 classId, activeClass, inactiveClass, mode, kit)) {
        grade = GRADE_NO_WEAPON_SLOT;
    } else {
        uint32_t reason = 0;
        if (CVanGame::CheckItemUsableByClass(item, classId, activeClass, inactiveClass, mode, reason, creatureFlags) ==
            0) {
            // The use-any-item statistic lets the member use it whatever the class.
            const CGameSprite* member = PartyMember(*game, PartySlot());
            // This statistic excuses an unusable item but not a missing weapon slot, which the
            // branch above has already settled.
            const bool usesAnything =
                member != nullptr && member->GetActiveStats().GetAtOffset(CDerivedStats::OFFSET_USEANYITEM) != 0;
            if (!usesAnything) grade = GRADE_UNUSABLE;
        }
    }
    // Comes last because it replaces either unsuitable grade: an item that cannot be taken off
    // turns 1 into 2, and also 3 into 2. A suitable item keeps 0 even when it is stuck.
    if (grade != GRADE_SUITS && !CanBeTakenOff(*item)) grade = GRADE_STUCK;
    return grade;
}

int CCharacterScreenChecks::CheckCompatibleEquipment(uint8_t classId, uint8_t activeClass, uint8_t inactiveClass,
                                                     int mode, uint32_t creatureFlags, uint32_t kit) const {
    int worst = GRADE_SUITS;
    // Every slot is visited, with no early exit. Grades 0, 2 and 3 give 3, so a result of 3 does
    // not rule out a stuck item in another slot.
    for (int16_t slot : VISITED_SLOTS)
        worst =
            std::max(worst, CheckCompatibleSlot(slot, classId, activeClass, inactiveClass, mode, creatureFlags, kit));
    return worst;
}

void CCharacterScreenChecks::CheckDropSlot(int slot) const {
    CVanGame* game = Game();
    if (game == nullptr) return;
    const int16_t partySlot = PartySlot();
    CItem* item = EquippedItem(*game, partySlot, slot);
    CGameSprite* member = PartyMember(*game, partySlot);
    if (item == nullptr || member == nullptr) return;
    uint32_t reason = 0;
    // Here the count comes from the member as it now is, not from a proposed class as in the
    // grading. With two slots left, an item in slot 37 is moved even if the member could use it,
    // because the test below needs both conditions to leave it.
    const bool slotExists =
        !WeaponSlot(slot) || slot - (SLOT_WEAPON_FIRST - 1) <= game->GetNumQuickWeaponSlots(partySlot);
    if (slotExists && game->CheckItemUsable(partySlot, item, reason, 1) != 0) return;

    if (WeaponSlot(slot)) {
        member->m_quickWeaponButtons[slot - SLOT_WEAPON_FIRST] = CButtonData();
    } else if (slot >= SLOT_AMMO_FIRST && slot <= SLOT_AMMO_LAST_LAUNCHED) {
        // An ammunition slot has no button of its own here, so the launcher's is cleared. The
        // answer is checked against the weapon range before it indexes the button array, as there
        // may be no launcher in a weapon slot.
        const int16_t launcher = member->GetLauncherSlot(static_cast<int16_t>(slot), 0);
        if (WeaponSlot(launcher)) member->m_quickWeaponButtons[launcher - SLOT_WEAPON_FIRST] = CButtonData();
    }

    // An empty hand goes into the swap and comes back holding the item. From then on the item is
    // in no slot, so each path below must place it: backpack first, then the ground pile, then the
    // rescue.
    CItem* hand = nullptr;
    if (game->SwapItemPersonal(partySlot, static_cast<int16_t>(slot), hand, reason, WHOLE_STACK, 0, nullptr) == 0 ||
        hand == nullptr)
        return;
    if (game->SwapItemPersonalInventory(partySlot, hand, SLOT_ANYWHERE, reason, WHOLE_STACK, 0, 1, 1) != 0) return;
    const int32_t pile = game->GetGroundPile(member->m_id);
    if (game->SwapItemGround(pile, SLOT_ANYWHERE, hand, reason, WHOLE_STACK, 0) == 0) {
        // No pile takes it: the item must not be lost.
        game->PanicRescueItem(hand, member->m_id);
        return;
    }
    // Every machine compresses the pile once the item has landed in it.
    if (g_pKorvanQuorin != nullptr)
        g_pKorvanQuorin->m_cMessageHandler.AddMessage(
            new CMessageContainerAddItem(nullptr, SLOT_ANYWHERE, 1, pile, pile), 0);
}

void CCharacterScreenChecks::CheckDropEquipment() const {
    for (int16_t slot : VISITED_SLOTS)
        CheckDropSlot(slot);
}

// The array pushed is taken off the stack again by the assignment, so the Lua stack ends as it
// began. The global is replaced by a new table, not updated in place.
void CCharacterScreenChecks::UpdateCharacterList(const CString& name) const {
    if (g_lua == nullptr) return;
    PushStringArray(m_characterFiles);
    lua_setglobal(g_lua, static_cast<const char*>(name));
}

// The list is reloaded before it is published, so Lua receives the fresh entries, and the choice
// is cleared because an old index could point at a different file.
void CCharacterScreenChecks::ResetExportPanel(CGameSprite* /*creature*/) {
    m_characterFiles = SessionCharacterFiles();
    m_nSelectedCharacterFile = -1;
    UpdateCharacterList(m_listGlobal);
    SetLuaString(m_editGlobal, CString());
}

// A filled list is used as it stands, so files added since are not seen until the list is reloaded
// or emptied. The comparison ignores case, so "Anna" matches "ANNA".
bool CCharacterScreenChecks::IsNameOnExportList(const CString& name) {
    if (m_characterFiles.empty()) m_characterFiles = SessionCharacterFiles();
    return std::any_of(m_characterFiles.begin(), m_characterFiles.end(), [&](const CString& file) {
        return strcasecmp(static_cast<const char*>(file), static_cast<const char*>(name)) == 0;
    });
}

// Trimming precedes the cut, so leading blanks do not use up the 8 characters: "  a/b:c  " becomes
// "a/b:c" and then "a_b_c". The device name test runs on the finished text, so "con " is caught as
// "con" and becomes "con_".
CString CCharacterScreenChecks::ExportFileName(const CString& typed) {
    const char* text = typed;
    size_t begin = 0, end = static_cast<size_t>(typed.GetLength());
    const auto blank = [&](size_t at) { return text[at] == ' ' || text[at] == '\t'; };
    while (begin < end && blank(begin))
        ++begin;
    while (end > begin && blank(end - 1))
        --end;
    end = std::min(end, begin + 8);
    std::string name(text + begin, end - begin);
    for (char& ch : name) {
        // The unsigned view keeps bytes from 0x80 up out of the control character test; as a
        // signed char they would be negative and turn into '_'.
        const auto byte = static_cast<unsigned char>(ch);
        if (byte < 0x20 || byte == 0x7F || std::strchr(".?:<>|*/\\\"", ch) != nullptr) ch = '_';
    }
    CString result(name.c_str(), static_cast<int>(name.size()));
    // A device name would name no file: aux, con and prn, and the others the path check
    // refuses (nul, com1-9, lpt1-9), keep a trailing '_'.
    if (!result.IsEmpty() && !dimmIsSafePathComponent(result)) result += "_";
    return result;
}

// The game hands over a list that this function deletes, so the names are copied into the vector
// first.
std::vector<CString> CCharacterScreenChecks::SessionCharacterFiles() {
    std::vector<CString> files;
    CVanGame* game = Game();
    if (game == nullptr) return files;
    CStringList* list = game->GetImportCharacters();
    for (POSITION at = list->GetHeadPosition(); at != nullptr;)
        files.push_back(list->GetNext(at));
    delete list;
    return files;
}

void CCharacterScreenChecks::SetLuaString(const char* name, const CString& text) {
    if (g_lua == nullptr) return;
    lua_pushlstring(g_lua, static_cast<const char*>(text), static_cast<size_t>(text.GetLength()));
    lua_setglobal(g_lua, name);
}

// The type is tested first because lua_tolstring would also accept a number and convert it in
// place. The text is copied before the pop, since Lua guarantees the pointer only while the value
// is on the stack.
CString CCharacterScreenChecks::GetLuaString(const char* name) {
    CString text;
    if (g_lua == nullptr) return text;
    lua_getglobal(g_lua, name);
    size_t length = 0;
    const char* value = lua_type(g_lua, -1) == LUA_TSTRING ? lua_tolstring(g_lua, -1, &length) : nullptr;
    if (value != nullptr) text = CString(value, static_cast<int>(length));
    lua_pop(g_lua, 1);
    return text;
}

// Leaves the table on the stack for the caller to consume. Each string sits above the table, hence
// index -2, and is popped as it is stored.
void CCharacterScreenChecks::PushStringArray(const std::vector<CString>& texts) {
    lua_createtable(g_lua, static_cast<int>(texts.size()), 0);
    lua_Integer index = 1;
    for (const CString& text : texts) {
        lua_pushlstring(g_lua, static_cast<const char*>(text), static_cast<size_t>(text.GetLength()));
        lua_rawseti(g_lua, -2, index++);
    }
}

// Restoring the saved top discards whatever error message a failed load or run left behind, so
// repeated failures do not grow the stack.
void CCharacterScreenChecks::RunLuaChunk(const CString& chunk) {
    if (g_lua == nullptr) return;
    const int top = lua_gettop(g_lua);
    if (luaL_loadstring(g_lua, chunk) == LUA_OK && lua_pcall(g_lua, 0, 0, 0) != LUA_OK)
        SDL_Log("Character screen: a menu chunk failed: %s", lua_tostring(g_lua, -1));
    lua_settop(g_lua, top);
}
