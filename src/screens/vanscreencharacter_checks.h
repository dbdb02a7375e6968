// CCharacterScreenChecks: what the character record screen and the character creation screen
// both ask of a party member's class and equipment, and the list of exported character files
// their export panels show. Each screen derives from it next to CKorvanEngine and hands it its
// selected party slot (the engine's m_nSelectedCharacter) and the Lua names of its export
// panel; nothing else differs between the two.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "core/strcore.h"

class CGameSprite;

class CCharacterScreenChecks {
  public:
    // The grades of an equipped item for a class (CheckCompatibleSlot); a higher grade outranks
    // a lower one in CheckCompatibleEquipment.
    static constexpr int GRADE_SUITS = 0;          // an empty slot, or the class may use the item
    static constexpr int GRADE_UNUSABLE = 1;       // the class may not use it; it can be taken off
    static constexpr int GRADE_STUCK = 2;          // unsuitable and it cannot be taken off
    static constexpr int GRADE_NO_WEAPON_SLOT = 3; // the class lacks that weapon slot; it can be taken off
    // The equipment slots the checks visit, in their order: weapons, three ammunition slots,
    // gauntlets, armour, helmet, amulet, belt, left ring, shield, boots, cloak, right ring and
    // the three quick items. The fist, the fourth ammunition slot and the backpack are left out.
    static constexpr int VISITED_SLOT_COUNT = 20;
    static constexpr int16_t VISITED_SLOTS[VISITED_SLOT_COUNT] = {35, 36, 37, 38, 11, 12, 13, 5,  1,  6,
                                                                  0,  2,  7,  9,  3,  4,  8,  15, 16, 17};

    // Strips from the creature what its present class (of its live object type) gave it before
    // it changes to newClass: mage spells unless either class casts arcane spells, priest spells
    // unless either casts divine ones; unless the change is to the ranger, the seven thief
    // skills of its file (lore stays) unless the new class is thief or monk or the present one
    // thief, ranger or monk, and its hated race unless it is a ranger now. With reGrant the
    // class abilities its levels gave are withdrawn (and for newClass 0 granted again); for
    // newClass 0 the inactive level of the eight weapon categories is reset. Null does nothing.
    static void RemoveAbilities(CGameSprite* creature, int newClass, int reGrant);

    // The grade of the item in equipment slot of the selected party member for the class
    // description (class, the two classes of a dual class, the inactive-class mode, the creature
    // file's flags and the kit). 0 for an empty slot or no member.
    int CheckCompatibleSlot(int slot, uint8_t classId, uint8_t activeClass, uint8_t inactiveClass, int mode,
                            uint32_t creatureFlags, uint32_t kit) const;
    // The highest grade over the visited slots.
    int CheckCompatibleEquipment(uint8_t classId, uint8_t activeClass, uint8_t inactiveClass, int mode,
                                 uint32_t creatureFlags, uint32_t kit) const;
    // Takes the item in slot off the selected party member when it may no longer use it (or the
    // weapon slot no longer exists for it): its quick-weapon button (or, for ammunition slots
    // 11..13, that of the launcher using it) is cleared, the item goes into the backpack, or
    // onto the member's ground pile when the backpack has no room (and then one more
    // container-add message with no item and compression set follows the ground swap's own).
    // An empty slot, a usable item or an item that cannot be taken out stays where it is.
    void CheckDropSlot(int slot) const;
    // CheckDropSlot on every visited slot, in order.
    void CheckDropEquipment() const;

    // The export list as the Lua global array of that name (entry k at index k, 1-based).
    void UpdateCharacterList(const CString& name) const;
    // Reloads the export list from the session's character files, clears its choice, shows it
    // under the screen's list global and empties the screen's edit-field global.
    void ResetExportPanel(CGameSprite* creature);
    // Whether name equals an entry of the export list, case-insensitively (the list is loaded
    // first while it is empty).
    bool IsNameOnExportList(const CString& name);
    // The file name an export of the typed name writes: blanks trimmed at both ends, the first 8
    // characters kept, each of . ? : < > | * / \ " and every control character (NUL included)
    // turned into '_', and "_" appended to a device name (aux, con, prn and the other names the
    // path check refuses: nul, com1-9, lpt1-9, in any case). Always one path component; empty
    // only for an empty or all-blank name.
    static CString ExportFileName(const CString& typed);

    // Sets the Lua global to the text (nothing without the Lua state).
    static void SetLuaString(const char* name, const CString& text);
    // The Lua global's text; empty when it is no string or without the Lua state.
    static CString GetLuaString(const char* name);
    // Pushes a new Lua array of the texts (entry k at index k, 1-based). Needs the Lua state.
    static void PushStringArray(const std::vector<CString>& texts);
    // Runs a chunk of the menus in protected mode; one that does not compile is left alone and
    // the errors of one that runs are logged. Nothing without the Lua state.
    static void RunLuaChunk(const CString& chunk);

    // The character files shown by the export (and, on the creation screen, the import) panel,
    // and the chosen entry (-1 none).
    std::vector<CString> m_characterFiles;
    int32_t m_nSelectedCharacterFile = -1;

  protected:
    // selectedCharacter: the screen's selected party slot (read on every call); listGlobal and
    // editGlobal: the Lua names of its export list and of its export name field.
    CCharacterScreenChecks(const int32_t& selectedCharacter, const char* listGlobal, const char* editGlobal);
    ~CCharacterScreenChecks() = default;
    CCharacterScreenChecks(const CCharacterScreenChecks&) = delete;
    CCharacterScreenChecks& operator=(const CCharacterScreenChecks&) = delete;

    // The session's character files (empty without a game session).
    static std::vector<CString> SessionCharacterFiles();

    const char* const m_listGlobal;
    const char* const m_editGlobal;

  private:
    int16_t PartySlot() const { return static_cast<int16_t>(m_selectedCharacter); }
    const int32_t& m_selectedCharacter;
};
