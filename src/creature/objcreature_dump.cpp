// A creature's state written line by line into the world screen's message log, for developers.
#include <cstring>
#include <map>

#include "app/ckorvanquorin.h"
#include "area/cgamearea.h"
#include "creature/citem.h"
#include "creature/objcreature.h"
#include "game/vangame.h"
#include "screens/vanscreenworld.h"

namespace {

// Eight characters of a resource name, as the log shows every name.
CString Name8(const CResRef& name) {
    const CString text = name.GetResRefStr();
    return text.GetLength() > 8 ? text.Left(8) : text;
}

// The source must have eight readable bytes, since all eight are copied whatever they hold. The
// ninth byte of the zeroed buffer stays 0 and ends the string even when the name fills all eight.
CString Name8(const uint8_t* bytes) {
    char text[9] = {};
    std::memcpy(text, bytes, 8);
    return CString(text);
}

} // namespace

// Builds the lines without showing them, so it needs no world screen. With full at 0 the result
// holds just the colours and the AI time.
std::vector<CString> CGameSprite::DebugDumpLines(const CString& name, uint8_t full) {
    std::vector<CString> lines;
    // One buffer serves all formatted lines; push_back stores a copy, so the next Format leaves
    // earlier entries alone.
    CString line;
    if (full != 0) {
        lines.push_back("DEBUG DUMP: CGameSprite");
        lines.push_back(name);
        // Name8 returns a temporary that lives until the end of this statement, long enough for
        // Format to read the pointer. Keeping that pointer in a variable for a later statement
        // would leave it dangling. Without an area, a default-constructed name is printed.
        line.Format("Current Area: %s",
                    static_cast<const char*>(Name8(m_pArea != nullptr ? m_pArea->m_resRef : CResRef())));
        lines.push_back(line);
        line.Format("Current Position: x=%d y=%d", m_pos.x, m_pos.y);
        lines.push_back(line);
        line.Format("CRE Resref: %s\n", static_cast<const char*>(Name8(m_resRef)));
        lines.push_back(line);
        line.Format("Name: %s", static_cast<const char*>(GetName(0)));
        lines.push_back(line);
        line.Format("Hitpoints: %d", m_baseStats.m_hitPoints);
        lines.push_back(line);
        // The extra zero byte ends the text when the stored name has no terminator of its own.
        // This holds as long as m_scriptName is at most 32 bytes; a longer field needs a larger
        // buffer here.
        char scriptName[33] = {};
        std::memcpy(scriptName, m_scriptName, sizeof(m_scriptName));
        line.Format("My scriptname: %s", scriptName);
        lines.push_back(line);
        const CVanGame* game = Game();
        CString race, classText, alignment;
        // Without a game there are no rule tables: the three texts stay empty, while the numbers
        // beside them are still logged.
        if (game != nullptr) {
            race = game->m_ruleTables.GetRaceString(m_typeAI.m_race);
            classText = game->m_ruleTables.GetClassString(m_typeAI.GetClass(), GetKit());
            alignment = game->m_ruleTables.GetAlignmentString(m_typeAI.m_alignment);
        }
        line.Format("EA: %d  General: %d  Race: %d %s Class: %d %s Spec: %d   Gender: %d,  Align: %d %s",
                    m_typeAI.m_enemyAlly, m_typeAI.m_general, m_typeAI.m_race, static_cast<const char*>(race),
                    m_typeAI.GetClass(), static_cast<const char*>(classText), m_typeAI.m_specifics, m_typeAI.m_gender,
                    m_typeAI.m_alignment, static_cast<const char*>(alignment));
        lines.push_back(line);
        // The block stores override, class, race, general, default; the log lists them so too.
        line.Format("Scripts: %s, %s, %s, %s, %s", static_cast<const char*>(Name8(m_baseStats.m_scripts[0])),
                    static_cast<const char*>(Name8(m_baseStats.m_scripts[1])),
                    static_cast<const char*>(Name8(m_baseStats.m_scripts[2])),
                    static_cast<const char*>(Name8(m_baseStats.m_scripts[3])),
                    static_cast<const char*>(Name8(m_baseStats.m_scripts[4])));
        lines.push_back(line);
        lines.push_back(CString("Specific Script: ") + Name8(m_specificsScript));
        line.Format("Dialog: %s", static_cast<const char*>(Name8(m_dialog)));
        lines.push_back(line);
        line.Format("Morale: %d", m_baseStats.m_morale);
        lines.push_back(line);
        line.Format("Morale Breaking Point: %d", m_baseStats.m_moraleBreak);
        lines.push_back(line);
        line.Format("Luck (Base): %d", m_baseStats.m_luck);
        lines.push_back(line);
        // Taken from the derived statistics, where effects and the intoxication and fatigue
        // modifiers have already been added, so it can differ from the base value logged above.
        line.Format("Current Luck (with all Modifiers): %d", m_derivedStats.GetAtOffset(CDerivedStats::OFFSET_LUCK));
        lines.push_back(line);
        CString parts[4];
        // These starting values are what the log shows when the creature has no animation; the
        // four name parts are then empty.
        int16_t sequence = m_nSequence;
        int16_t frame = 0;
        if (m_animation != nullptr) {
            m_animation->GetCurrentResRef(parts[0], parts[1], parts[2], parts[3]);
            m_animation->GetCurrentSequenceAndFrame(sequence, frame);
        }
        line.Format("Animation: %s/%s/%s/%s Seq: %d Frame: %d", static_cast<const char*>(parts[0]),
                    static_cast<const char*>(parts[1]), static_cast<const char*>(parts[2]),
                    static_cast<const char*>(parts[3]), sequence, frame);
        lines.push_back(line);
        line = "Time Of Day Active: ";
        for (int hour = 0; hour < 24; ++hour) {
            // Bit n of the schedule stands for hour n, and the shift binds tighter than the mask.
            // A schedule of 0x5 has bits 0 and 2 set, so the loop appends "0,2,".
            if ((m_schedule >> hour & 1u) == 0) continue;
            CString entry;
            entry.Format("%d,", hour);
            line += entry;
        }
        // The last comma (or the blank after the colon) gives way to a blank.
        line = line.Left(line.GetLength() - 1) + " ";
        lines.push_back(line);
        lines.push_back("Items:");
        const CGameSpriteEquipment& equipment = m_equipment;
        // Treats an item with an invalid resource name like an empty slot, so the loops below need
        // just one null test. The index is not checked; callers must pass a slot within m_items.
        auto item = [&equipment](int slot) -> const CItem* {
            const CItem* held = equipment.m_items[slot];
            return held != nullptr && held->GetResRef().IsValid() ? held : nullptr;
        };
        for (int n = 1; n <= 4; ++n) {
            const int slot = CGameSpriteEquipment::SLOT_WEAPON + n - 1;
            if (const CItem* held = item(slot)) {
                // m_selectedWeapon is a slot index, not a weapon number, so it is compared with
                // slot rather than n. Both formats take the same arguments, which keeps the choice
                // between them valid.
                line.Format(slot == equipment.m_selectedWeapon ? "    Weapon%d: %s Selected" : "    Weapon%d: %s", n,
                            static_cast<const char*>(Name8(held->GetResRef())));
                lines.push_back(line);
            }
        }
        for (int n = 1; n <= 4; ++n) {
            const int slot = CGameSpriteEquipment::SLOT_AMMO + n - 1;
            if (const CItem* held = item(slot)) {
                line.Format(slot == equipment.m_selectedWeapon ? "    Quiver%d: %s Selected" : "    Quiver%d: %s", n,
                            static_cast<const char*>(Name8(held->GetResRef())));
                lines.push_back(line);
            }
        }
        // The order of this table is the order in the log; a slot missing from it is not logged by
        // this loop.
        const std::pair<int, const char*> worn[] = {
            {CGameSpriteEquipment::SLOT_ARMOR, "Armor"},        {CGameSpriteEquipment::SLOT_HELMET, "Helmet"},
            {CGameSpriteEquipment::SLOT_AMULET, "Necklace"},    {CGameSpriteEquipment::SLOT_BELT, "Belt"},
            {CGameSpriteEquipment::SLOT_SHIELD, "Shield"},      {CGameSpriteEquipment::SLOT_BOOTS, "Boots"},
            {CGameSpriteEquipment::SLOT_RING_LEFT, "RingLeft"}, {CGameSpriteEquipment::SLOT_RING_RIGHT, "RingRight"},
        };
        for (const auto& [slot, label] : worn) {
            if (const CItem* held = item(slot)) {
                line.Format("    %s: %s", label, static_cast<const char*>(Name8(held->GetResRef())));
                lines.push_back(line);
            }
        }
        // Numbers follow the slot, not the count of items found: with only the first and third
        // slots filled, the log shows QuickSlot1 and QuickSlot3.
        for (int n = 1; n <= 20; ++n) {
            if (const CItem* held = item(CGameSpriteEquipment::SLOT_MISC + n - 1)) {
                line.Format("    QuickSlot%d: %s", n, static_cast<const char*>(Name8(held->GetResRef())));
                lines.push_back(line);
            }
        }
        lines.push_back("Spells Known:");
        for (auto& level : m_knownSpells) {
            // GetNext returns the current entry and moves pos on, so the loop header has no step.
            // Repeated entries are not merged here, unlike the memorized spells below.
            for (POSITION pos = level.GetHeadPosition(); pos != nullptr;)
                lines.push_back(CString("    ") + Name8(level.GetNext(pos)->m_spellId));
        }
        lines.push_back("Spells Memorized:");
        for (auto& level : m_memorizedSpells) {
            // Each distinct available spell once, with its available copies, in first-met order.
            std::vector<CString> order;
            // Declared inside the level loop, so counts start afresh: a spell memorized at two
            // levels gets a line for each. The map sorts by name, which is why the order is kept
            // in a separate vector.
            std::map<std::string, int> copies;
            for (POSITION pos = level.GetHeadPosition(); pos != nullptr;) {
                const CCreatureFileMemorizedSpell* spell = level.GetNext(pos);
                // Copies with bit 0 clear are left out, and a spell with no other copies gets no
                // line at all.
                if ((spell->m_flags & 0x1) == 0) continue;
                const CString spellName = Name8(spell->m_spellId);
                // A new key starts at 0 and the increment yields the old value, so a name enters
                // the order just once. Entries A, B, A give the order A, B and the lines "A 2" and
                // "B 1".
                if (copies[static_cast<const char*>(spellName)]++ == 0) order.push_back(spellName);
            }
            for (const CString& spellName : order) {
                line.Format("    %s %d", static_cast<const char*>(spellName),
                            copies[static_cast<const char*>(spellName)]);
                lines.push_back(line);
            }
        }
    }
    lines.push_back("Colors:");
    line.Format("\tHair: %d", m_baseStats.m_colors[CCreatureFileHeader::COLOR_HAIR]);
    lines.push_back(line);
    line.Format("\tSkin: %d", m_baseStats.m_colors[CCreatureFileHeader::COLOR_SKIN]);
    lines.push_back(line);
    line.Format("\tMajor: %d", m_baseStats.m_colors[CCreatureFileHeader::COLOR_MAIN_CLOTH]);
    lines.push_back(line);
    line.Format("\tMinor: %d", m_baseStats.m_colors[CCreatureFileHeader::COLOR_MINOR_CLOTH]);
    lines.push_back(line);
    lines.push_back("AI Processing:");
    // %f takes a double from the variable arguments, and the cast guarantees one whatever the
    // field's type.
    line.Format("\tAverage: %f", static_cast<double>(m_averageAITime));
    lines.push_back(line);
    return lines;
}

// Gives up before building any line when there is no world screen to show them.
void CGameSprite::DebugDump(const CString& name, uint8_t full) {
    if (g_pKorvanQuorin == nullptr || g_pKorvanQuorin->m_pEngineWorld == nullptr) return;
    // The loop keeps the returned vector alive until its last pass, so each reference stays valid
    // during DisplayText.
    for (const CString& line : DebugDumpLines(name, full))
        g_pKorvanQuorin->m_pEngineWorld->DisplayText(CString(), line, -1, 0);
}
