// A fight between test creatures: the walking world of SpriteWorldTest.h with items served from
// item files written here (a sword, a bow with its arrows, a shield, the fist, helmets, a created
// weapon), round schedules served as "RNDBASE" bitmaps, dice drawn from a script of values, and
// armed creatures that stand on the area's search map with their statistics in their file's
// block (so that a rebuild of their statistics keeps them).
#pragma once

#include "ImageWriters.h"
#include "SpellWriter.h"
#include "SpriteWorldTest.h"
#include "creature/citem.h"
#include "effect/cgameeffect.h"

#include <deque>
#include <string>
#include <vector>

class CCombatTest : public CSpriteWorldTest {
  protected:
    static constexpr int ITEM_TYPE = 1005;
    static constexpr int BITMAP_TYPE = 1;
    // The items of the kit.
    static constexpr const char* SWORD = "SW1H01";  // type 20, 1d8 slashing, trains stat 90
    static constexpr const char* BOW = "BOW01";     // type 15, a launcher of range 20
    static constexpr const char* ARROWS = "AROW01"; // type 5, 1d6 missile for a bow, 20 charges
    static constexpr const char* SHIELD = "SHLD01"; // type 12
    static constexpr const char* FIST = "FIST";     // 1d2 crushing
    static constexpr const char* CLAW = "CLAW01";   // a created weapon
    static constexpr const char* HELMET = "HELM01"; // no 0x2000000: averts critical hits
    static constexpr const char* CAP = "HELM02";    // 0x2000000: does not

    void SetUp() override {
        CSpriteWorldTest::SetUp();
        s_draws.clear();
        s_fallback = 0;
        CGameSprite::RANDOM = &Draw;
        ServeKit();
    }

    // The dice: each draw takes the next scripted value, then the fallback.
    static inline std::deque<int> s_draws;
    static inline int s_fallback = 0;
    static int Draw() {
        if (s_draws.empty()) return s_fallback;
        const int value = s_draws.front();
        s_draws.pop_front();
        return value;
    }
    static void Dice(std::initializer_list<int> draws, int fallback = 0) {
        s_draws.assign(draws);
        s_fallback = fallback;
    }

    static void ServeItemFile(const char* name, const CItemFile& file) {
        const std::vector<unsigned char> bytes = WriteItem(file);
        Serve(name, ITEM_TYPE, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }
    // A melee ability of n dice of size s (and bonus b) of the damage type.
    static CItemAbility Melee(uint8_t n, uint8_t s, int16_t b = 0, uint16_t damageType = 3) {
        CItemAbility ability;
        ability.type = 1;
        ability.diceCount = n;
        ability.diceSize = s;
        ability.damageBonus = b;
        ability.damageType = damageType;
        return ability;
    }
    // The kit's bow (a two-handed launcher of range 20) and its arrows (a stack of 40 whose
    // missile ability the bow shoots), for tests that serve variants of them.
    static CItemFile BowFile() {
        CItemFile bow;
        bow.type = 15;
        bow.flags = 0x4 | 0x2;
        CItemAbility shoot;
        shoot.type = 4;
        shoot.range = 20;
        bow.abilities = {shoot};
        return bow;
    }
    static CItemFile ArrowsFile() {
        CItemFile arrows;
        arrows.type = 5;
        arrows.maxStack = 40;
        CItemAbility arrow = Melee(1, 6, 0, 4);
        arrow.type = 2;
        arrow.launcherKind = 1;
        arrow.range = 10;
        arrow.charges = 20;
        arrow.depletion = 1;
        arrows.abilities = {arrow};
        return arrows;
    }
    static void ServeKit() {
        CItemFile sword;
        sword.type = 20;
        sword.proficiency = 90;
        sword.flags = 0x4;
        sword.abilities = {Melee(1, 8)};
        ServeItemFile(SWORD, sword);

        ServeItemFile(BOW, BowFile());
        ServeItemFile(ARROWS, ArrowsFile());

        CItemFile shield;
        shield.type = 12;
        ServeItemFile(SHIELD, shield);

        CItemFile fist;
        fist.abilities = {Melee(1, 2, 0, 2)};
        ServeItemFile(FIST, fist);

        CItemFile claw;
        claw.type = 20;
        claw.abilities = {Melee(2, 4)};
        ServeItemFile(CLAW, claw);

        CItemFile helmet;
        helmet.type = 7;
        ServeItemFile(HELMET, helmet);
        CItemFile cap = helmet;
        cap.flags = 0x2000000;
        ServeItemFile(CAP, cap);
    }
    // The schedule for a number of attacks (1..5), rows as WriteRoundSchedule reads them.
    static void ServeSchedule(int attacks, const std::vector<std::string>& rows) {
        const CImageBytes bytes = WriteRoundSchedule(rows);
        const std::string name = "RNDBASE" + std::to_string(attacks);
        Serve(name.c_str(), BITMAP_TYPE, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }

    // Puts a new item of that resource in the slot (the old one deleted), with that first charge
    // count even where a new stack would start at 1.
    static CItem* Give(CGameSprite* sprite, int slot, const char* name, uint16_t charges = 0) {
        delete sprite->m_equipment.m_items[slot];
        auto* item = new CItem(CResRef(name), charges, 0, 0, 0, 0);
        item->m_useCount1 = charges;
        sprite->m_equipment.m_items[slot] = item;
        return item;
    }
    // Selects slot and ability as they stand, without the selection's rules.
    static void Wield(CGameSprite* sprite, int slot, int ability = 0) {
        sprite->m_equipment.m_selectedWeapon = static_cast<uint8_t>(slot);
        sprite->m_equipment.m_selectedWeaponAbility = static_cast<uint8_t>(ability);
    }
    // An effect of that opcode, parameters and power on the creature's timed list, made from its
    // record as a loaded creature's are.
    static void AddTimedEffect(CGameSprite* sprite, int32_t opcode, int32_t param1, int32_t param2, uint8_t power = 0) {
        CGameEffectBase record{};
        record.m_opcode = opcode;
        record.m_param1 = param1;
        record.m_param2 = param2;
        record.m_power = power;
        sprite->m_timedEffects.AddTail(CGameEffect::DecodeEffectFromBase(&record));
    }
    // A statistic of the file's block and the live statistics alike.
    static void Stat(CGameSprite* sprite, short id, int32_t value) {
        sprite->SetAtOffset(static_cast<uint32_t>(id), static_cast<uint32_t>(value), 0);
        sprite->m_derivedStats.SetAtOffset(id, value);
    }
    // A fighter with the fist and a sword in the first weapon slot, selected.
    CGameSprite* Fighter(const CPoint& cell, uint8_t enemyAlly = NEUTRAL) {
        CGameSprite* sprite = Creature(cell, enemyAlly);
        Give(sprite, CGameSpriteEquipment::SLOT_FIST, FIST);
        Give(sprite, CGameSpriteEquipment::SLOT_WEAPON, SWORD);
        Wield(sprite, CGameSpriteEquipment::SLOT_WEAPON);
        return sprite;
    }
    // The messages of class T queued so far, run and dropped.
    void RunMessages() { Pump(); }
};
