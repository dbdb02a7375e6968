// Casting and item use between test creatures: the fight world of CombatTest.h with spells
// served from spell files written here, casters that hold memorised spells at chosen book
// levels, the wild-mage level table "LVLModWM" and the item sequence table "ITEMANIM", and a
// tick that advances the casting counter as the action step does.
#pragma once

#include "CombatTest.h"
#include "CreatureWriter.h"
#include "SoundWriters.h"
#include "SpellWriter.h"
#include "creature/cspell.h"
#include "fx/cprojectile.h"
#include "net/cmessageai.h"
#include "net/cmessagecreature.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

class CCastTest : public CCombatTest {
  protected:
    static constexpr int SPELL_TYPE = 1006;
    static constexpr int CREATURE_TYPE = 1009;
    static constexpr uint16_t BOOK_PRIEST = 0;
    static constexpr uint16_t BOOK_MAGE = 1;
    static constexpr uint16_t BOOK_INNATE = 2;
    static constexpr uint16_t WIZARD = 1;
    static constexpr uint16_t PRIEST = 2;
    static constexpr uint16_t INNATE = 4;
    // The wand: one ability of 10 charges that drains to unusable, a projectile 5 of range 8.
    static constexpr const char* WAND = "WAND01";

    void ServeRuleTables() override {
        CCombatTest::ServeRuleTables();
        // The wild mage's level change: row level - 1, column the level roll; default 0.
        C2DAWriter wild("0", {"0", "1", "2"});
        wild.Row("1", {"3", "-1", "0"});
        wild.Row("2", {"1", "1", "1"});
        for (int level = 3; level <= 8; ++level)
            wild.Row(std::to_string(level).c_str(), {"-10", "2", "x"});
        Serve2DA("LVLModWM", wild.Text());
        C2DAWriter sequences("*", {"SEQUENCE"});
        sequences.Row(WAND, {"7"});
        sequences.Row("ROD01", {"*"});
        Serve2DA("ITEMANIM", sequences.Text());
    }
    void SetUp() override {
        CCombatTest::SetUp();
        CItemFile wand;
        wand.type = 35;
        CItemAbility zap;
        zap.range = 8;
        zap.projectile = 5;
        zap.charges = 10;
        zap.depletion = 3;
        zap.targetType = 1;
        zap.effects = {CEffectBlock{17, 2, 4, 1, 0}};
        wand.abilities = {zap};
        ServeItemFile(WAND, wand);
    }

    static void ServeSpell(const char* name, const CSpellFile& file) {
        const std::vector<unsigned char> bytes = WriteSpell(file);
        Serve(name, SPELL_TYPE, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }
    // A spell of the type and level with one ability of range 30, casting time 0 and projectile
    // 1 carrying one effect (opcode 17, the target kind, first parameter 5, the timing).
    static CSpellFile OneEffect(uint16_t type, uint16_t level, uint8_t effectTarget = 2, uint16_t timing = 1,
                                uint32_t duration = 0) {
        CSpellFile file;
        file.type = type;
        file.level = level;
        CSpellAbility ability;
        ability.effects.push_back(CEffectBlock{17, effectTarget, 5, timing, duration});
        file.abilities.push_back(ability);
        return file;
    }
    static void ServeCreatureFile(const char* name, CCreatureWriter writer) {
        const std::vector<uint8_t> bytes = writer.Build();
        Serve(name, CREATURE_TYPE, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }

    // A caster of that allegiance with its first level (and its wizard and priest levels) level.
    CGameSprite* Caster(const CPoint& cell, uint8_t enemyAlly = PC, int level = 5, uint8_t classId = 1) {
        CGameSprite* caster = Creature(cell, enemyAlly);
        for (CAIObjectType* type : {&caster->m_typeAI, &caster->m_liveTypeAI, &caster->m_startTypeAI})
            type->m_class = classId;
        caster->m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_LEVEL1, level);
        caster->m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_SPELLDURATIONMODMAGE, 100);
        caster->m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_SPELLDURATIONMODPRIEST, 100);
        return caster;
    }
    // A memorised, ready entry of the spell at the book level (0-based), the level's record
    // counting it.
    static CCreatureFileMemorizedSpell* Memorize(CGameSprite* creature, uint16_t book, int level, const char* name,
                                                 uint32_t flags = 1) {
        const int index = CGameSprite::SpellLevelIndex(book, static_cast<uint16_t>(level));
        if (creature->m_memorization[index] == nullptr) {
            creature->m_memorization[index] = new CCreatureFileMemorizedSpellLevel{};
            creature->m_memorization[index]->m_magicType = book;
            creature->m_memorization[index]->m_spellLevel = static_cast<uint16_t>(level);
        }
        ++creature->m_memorization[index]->m_numSpells;
        auto* entry = new CCreatureFileMemorizedSpell{};
        std::memcpy(entry->m_spellId, name, std::min<size_t>(std::strlen(name), 8));
        entry->m_flags = flags;
        creature->m_memorizedSpells[index].AddTail(entry);
        return entry;
    }
    static void Know(CGameSprite* creature, uint16_t book, int level, const char* name) {
        const int index = CGameSprite::SpellLevelIndex(book, static_cast<uint16_t>(level));
        auto* entry = new CCreatureFileKnownSpell{};
        std::memcpy(entry->m_spellId, name, std::min<size_t>(std::strlen(name), 8));
        entry->m_spellLevel = static_cast<uint16_t>(level);
        entry->m_magicType = book;
        creature->m_knownSpells[index].AddTail(entry);
    }
    // The ready bits of a book level's entries, in list order.
    static std::vector<uint32_t> ReadyBits(CGameSprite* creature, uint16_t book, int level) {
        std::vector<uint32_t> bits;
        const int index = CGameSprite::SpellLevelIndex(book, static_cast<uint16_t>(level));
        for (POSITION pos = creature->m_memorizedSpells[index].GetHeadPosition(); pos != nullptr;)
            bits.push_back(creature->m_memorizedSpells[index].GetNext(pos)->m_flags & 1);
        return bits;
    }

    static CAIAction CastAt(int16_t id, const CGameObject* target, const char* spell) {
        // The selector of the object's handle alone; none names nobody.
        const CAIObjectType selector =
            target != nullptr ? CAIObjectType(0, 0, 0, 0, 0, 0, 0, target->m_id) : CAIObjectType::NOONE;
        CAIAction action(id, selector, 0, 0, 0);
        action.m_string1 = spell;
        return action;
    }
    static CAIAction CastAtPoint(int16_t id, const CPoint& point, const char* spell) {
        CAIAction action(id, point, 0, 0);
        action.m_string1 = spell;
        return action;
    }
    // One action tick as the action step runs it: the casting counter advanced (and ended past
    // 99 without the hold), the handler, the tick counted and the disturbance forgotten.
    static int16_t Tick(CGameSprite* creature) {
        if (creature->m_nCastingCounter >= 0) {
            ++creature->m_nCastingCounter;
            if (creature->m_nCastingCounter > 99 && creature->m_bCastingHold == 0) creature->m_nCastingCounter = -1;
        }
        const int16_t result = creature->ExecuteAction();
        ++creature->m_actionTickCount;
        creature->m_bDisturbed = 0;
        return result;
    }
    // Ticks until the action answers anything but ACTION_NORMAL or ACTION_INTERRUPTABLE (at most
    // limit ticks); the last result.
    static int16_t RunOut(CGameSprite* creature, int limit = 200) {
        int16_t result = CGameAIBase::ACTION_NORMAL;
        for (int tick = 0; tick < limit; ++tick) {
            result = Tick(creature);
            if (result != CGameAIBase::ACTION_NORMAL && result != CGameAIBase::ACTION_INTERRUPTABLE) break;
        }
        return result;
    }
    // Forgets what the creature was told.
    static void ForgetFeedback(CGameSprite* creature) {
        while (!creature->m_feedback.IsEmpty())
            delete creature->m_feedback.RemoveHead();
    }
    // The feedback ids the creature was told, oldest first.
    static std::vector<uint32_t> FeedbackIds(const CGameSprite* creature) {
        std::vector<uint32_t> ids;
        for (POSITION pos = creature->m_feedback.GetHeadPosition(); pos != nullptr;)
            ids.push_back(creature->m_feedback.GetNext(pos)->m_code);
        return ids;
    }
    // The projectile numbers and targets of the fire messages queued.
    std::vector<std::pair<uint16_t, int32_t>> Fired() const {
        std::vector<std::pair<uint16_t, int32_t>> fired;
        for (CMessageFireProjectile* message : Queued<CMessageFireProjectile>())
            fired.emplace_back(message->m_projectileNumber, message->m_target);
        return fired;
    }
    // A short wave resource of that name, so that sounds of the name bind to it.
    static void ServeWave(const char* name) {
        const CSoundBytes wave = CRiffWaveWriter().Format(1, 8000, 8).Data(CSoundBytes(80, 0x80)).Build();
        Serve(name, 4, std::string_view(reinterpret_cast<const char*>(wave.data()), wave.size()));
    }
    // The sequences asked for by message, in queue order.
    std::vector<int> Sequences() const {
        std::vector<int> sequences;
        for (CMessageSetSequence* message : Queued<CMessageSetSequence>())
            sequences.push_back(message->m_sequence);
        return sequences;
    }
};
