// The crowd world of CrowdWorldTest.h for thieves and the things they work: doors with locks,
// traps and secret passages, chests with their keys, trapped regions, ground piles, the rule
// tables of thieving ("XPBonus", "SLTSTEAL", "PPBEHAVE", "STRMOD", "STRMODEX"), items of the
// file flags a test names, the gold item "MISC07", and what the creatures were told (their
// feedback ids) and asked to do (the messages queued).
#pragma once

#include "CrowdWorldTest.h"
#include "area/cgamecontainer.h"
#include "area/cgamedoor.h"
#include "area/cgametrigger.h"
#include "creature/citem.h"
#include "net/cmessageai.h"
#include "net/cmessageareaobject.h"
#include "net/cmessagecontainer.h"
#include "net/cmessagecreature.h"
#include "net/cmessageitem.h"
#include "rules/cruletables.h"

#include <string>
#include <vector>

class CThiefWorldTest : public CCrowdWorldTest {
  protected:
    // Experience by level for a picked lock (row 0) and a disarmed trap (row 1).
    static constexpr int32_t PICK_XP_LEVEL_1 = 25;
    static constexpr int32_t DISARM_XP_LEVEL_1 = 40;
    static constexpr int32_t XP_DEFAULT = 7;
    // The strength bonus of bashing: strength 18 gives 20, exceptional strength 50 gives 5.
    static constexpr int16_t STRONG = 18;
    static constexpr int16_t STRONG_EXTRA = 50;
    static constexpr int32_t STRONG_BASH = 25;
    // The item files the tests use: droppable, droppable and critical, not droppable.
    static constexpr uint32_t DROPPABLE = 0x4;
    static constexpr uint32_t CRITICAL = 0x1 | 0x4;

    void ServeRuleTables() override {
        CCrowdWorldTest::ServeRuleTables();
        Serve2DA(static_cast<const char*>(CRuleTables::XP_BONUS),
                 "2DA V1.0\n" + std::to_string(XP_DEFAULT) + "\n L1 L2\nPICK " + std::to_string(PICK_XP_LEVEL_1) +
                     " 50\nDISARM " + std::to_string(DISARM_XP_LEVEL_1) + " 80\n");
        // Every slot may be robbed by a skill of 10, except the worn armour (slot 1: never).
        std::string steal = "2DA V1.0\n0\n SKILL\n";
        for (int slot = 0; slot < CGameSpriteEquipment::SLOTS; ++slot)
            steal += "S" + std::to_string(slot) + (slot == CGameSpriteEquipment::SLOT_ARMOR ? " 0\n" : " 10\n");
        Serve2DA(static_cast<const char*>(CRuleTables::SLOT_STEAL), steal);
        Serve2DA(static_cast<const char*>(CRuleTables::PICKPOCKET_SETTINGS),
                 "2DA V1.0\n0\n VALUE\nATTACK " + std::to_string(m_pickPocketSettings[0]) + "\nNOTICE " +
                     std::to_string(m_pickPocketSettings[1]) + "\nREVEAL " + std::to_string(m_pickPocketSettings[2]) +
                     "\n");
        Serve2DA(static_cast<const char*>(CRuleTables::STRENGTH_MODIFIERS),
                 "2DA V1.0\n0\n HIT DAMAGE BEND WEIGHT\n" + StrengthRows(19, STRONG, "20") + "\n");
        Serve2DA(static_cast<const char*>(CRuleTables::STRENGTH_EXTRA_MODIFIERS),
                 "2DA V1.0\n0\n HIT DAMAGE BEND WEIGHT\n" + StrengthRows(101, STRONG_EXTRA, "5") + "\n");
    }
    // The pick-pocket settings served (failure attacks, failure noticed, reveal); a test sets
    // them before SetUp builds the session.
    int m_pickPocketSettings[3] = {1, 1, 1};

    // Rows 0..count - 1 of a strength table, all 0 but the bend column of row `row`.
    static std::string StrengthRows(int count, int row, const char* bend) {
        std::string text;
        for (int i = 0; i < count; ++i)
            text += std::to_string(i) + " 0 0 " + (i == row ? std::string(bend) : std::string("0")) + " 0\n";
        return text;
    }

    // A closed door whose two approach points lie at the point; flags, lock and trap as given.
    CGameDoor* Door(const CPoint& point, uint32_t flags, uint32_t lock = 0, uint16_t trapRemoval = 0,
                    bool trapped = false) {
        auto* door = Make<CGameDoor>(point);
        door->m_dwFlags = flags;
        door->m_lockDifficulty = lock;
        door->m_lockpickString = LOCK_TEXT;
        door->m_ptWalkToUse[0] = door->m_ptWalkToUse[1] = point;
        door->m_trap.m_removalDifficulty = trapRemoval;
        door->m_trap.m_activated = trapped ? 1 : 0;
        return door;
    }
    static constexpr uint32_t LOCK_TEXT = 4321;
    // A chest at the point in the back list.
    CGameContainer* Chest(const CPoint& point, uint32_t flags, uint16_t lock = 0, uint16_t trapRemoval = 0,
                          bool trapped = false) {
        auto* chest = Make<CGameContainer>(point, CGameObject::LIST_BACK);
        chest->m_dwFlags = flags;
        chest->m_lockDifficulty = lock;
        chest->m_lockpickString = LOCK_TEXT;
        chest->m_trap.m_removalDifficulty = trapRemoval;
        chest->m_trap.m_activated = trapped ? 1 : 0;
        return chest;
    }
    // A trapped region over the box.
    CGameTrigger* TrapRegion(const CRect& box, uint16_t trapRemoval) {
        auto* region =
            Make<CGameTrigger>(CPoint((box.left + box.right) / 2, (box.top + box.bottom) / 2), CGameObject::LIST_BACK);
        region->m_rBounding = box;
        region->m_trap.m_removalDifficulty = trapRemoval;
        region->m_trap.m_activated = 1;
        return region;
    }

    // A thief of the party's side with skills at the cell; its statistics in force are set.
    CGameSprite* Thief(const CPoint& cell, int16_t skill = 50, uint8_t enemyAlly = PC) {
        CGameSprite* thief = Member(cell, enemyAlly);
        for (short stat :
             {CDerivedStats::OFFSET_LOCKPICKING, CDerivedStats::OFFSET_TRAPS, CDerivedStats::OFFSET_PICKPOCKET,
              CDerivedStats::OFFSET_MOVESILENTLY, CDerivedStats::OFFSET_HIDEINSHADOWS})
            thief->m_derivedStats.SetAtOffset(stat, skill);
        thief->m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_LEVEL1, 1);
        return thief;
    }
    // Serves an item file of those flags and type and makes an instance of it.
    static CItem* Item(const char* name, uint32_t fileFlags = DROPPABLE, uint32_t flags = 0) {
        ServeItem(name, fileFlags);
        return new CItem(CResRef(name), 1, 0, 0, 0, flags);
    }
    // The same for an item of that item type.
    static CItem* TypedItem(const char* name, uint16_t type, uint32_t fileFlags = DROPPABLE) {
        std::vector<unsigned char> bytes = WriteSignedFile("ITM ", "V1  ", ABILITY_FILE_HEADER_SIZE);
        PokeU32(bytes, ITEM_FLAGS_OFFSET, fileFlags);
        bytes[ITEM_TYPE_OFFSET] = static_cast<unsigned char>(type & 0xFF);
        bytes[ITEM_TYPE_OFFSET + 1] = static_cast<unsigned char>(type >> 8);
        Serve(name, ITEM_RESOURCE_TYPE, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
        return new CItem(CResRef(name), 1, 0, 0, 0, 0);
    }
    static constexpr size_t ITEM_TYPE_OFFSET = 0x1C;
    static void Give(CGameSprite* sprite, int16_t slot, CItem* item) {
        delete sprite->m_equipment.m_items[slot];
        sprite->m_equipment.m_items[slot] = item;
    }

    // The feedback ids the creature was given, oldest first.
    static std::vector<uint32_t> Told(const CGameSprite* sprite) {
        std::vector<uint32_t> ids;
        POSITION pos = sprite->m_feedback.GetHeadPosition();
        while (pos != nullptr)
            ids.push_back(sprite->m_feedback.GetNext(pos)->m_code);
        return ids;
    }
    static bool WasTold(const CGameSprite* sprite, uint32_t id) {
        const std::vector<uint32_t> ids = Told(sprite);
        return std::find(ids.begin(), ids.end(), id) != ids.end();
    }
    // The trigger ids queued for the object, oldest first.
    std::vector<int16_t> TriggersFor(const CGameObject* object) const {
        std::vector<int16_t> ids;
        for (const CMessageSetTrigger* message : Queued<CMessageSetTrigger>())
            if (message->m_targetId == object->m_id) ids.push_back(message->m_trigger.m_triggerId);
        return ids;
    }
    static bool Has(const std::vector<int16_t>& ids, int16_t id) {
        return std::find(ids.begin(), ids.end(), id) != ids.end();
    }
    // The effects queued for the creature, by opcode, oldest first.
    std::vector<const CGameEffect*> EffectsFor(int32_t id, int32_t opcode = -1) const {
        std::vector<const CGameEffect*> effects;
        for (const CMessageAddEffect* message : Queued<CMessageAddEffect>())
            if (message->m_targetId == id && (opcode == -1 || message->m_effect->m_opcode == opcode))
                effects.push_back(message->m_effect);
        return effects;
    }
    // Runs the action once made current, the dice given first.
    static int16_t Act(CGameSprite* sprite, const CAIAction& action, std::vector<int> dice = {0}) {
        sprite->SetCurrAction(action);
        sprite->m_nSearchPause = 0;
        UseDice(std::move(dice));
        return sprite->ExecuteAction();
    }
    static CAIAction At(int16_t id, const CGameObject* object, int32_t int1 = 0) {
        return CAIAction(id, CAIObjectType(0, 0, 0, 0, 0, 0, 0, object->m_id), int1, 0, 0);
    }
};
