// The fixture of the creature-file tests: the game's application and session over rule tables and
// item resources served from memory, creatures built from images of the creature-file writer
// with the neutral values of a creature without an area record.
#pragma once

#include <algorithm>

#include "CharacterTest.h"
#include "CreatureImage.h"
#include "CreatureWriter.h"
#include "GameDataWriters.h"
#include "RuleTextWriters.h"
#include "creature/citem.h"
#include "creature/objcreature.h"

#include <memory>
#include <string>
#include <vector>

class CCreatureFileTest : public CCharacterRulesTest {
  protected:
    static constexpr int ITEM_TYPE = 1005;
    static constexpr size_t ITEM_TYPE_OFFSET = 0x1C;

    void TearDown() override {
        CGameSprite::RANDOM = nullptr;
        CCharacterRulesTest::TearDown();
    }

    // An item resource of that type with abilities abilities and equipping effects. Served once
    // the game's application makes the resource objects (after the rule tables are served).
    // Ability 0 has the type abilityType and the launcher kind launcherKind (byte 16).
    void ServeItem(const std::string& name, uint16_t type = 0, int abilities = 0, uint16_t equipping = 0,
                   uint8_t abilityType = 1, uint8_t launcherKind = 0) {
        Game();
        CAbilityFile file;
        for (int i = 0; i < abilities; ++i)
            file.abilities.push_back({0, 0});
        file.globalEffectCount = equipping;
        file.effectRecords = equipping;
        CWrittenAbilityFile written = WriteAbilityFile(file);
        // The equipping effects as an item's are: while equipped, always applied, no save.
        for (uint16_t k = 0; k < equipping; ++k) {
            unsigned char* record = written.bytes.data() + written.effectOffset + 48 * k;
            std::fill(record + 2, record + 48, 0);
            record[0x0C] = 2;
            record[0x12] = 100;
        }
        if (abilities > 0) {
            written.bytes[written.abilityOffset] = abilityType;
            written.bytes[written.abilityOffset + 16] = launcherKind;
        }
        written.bytes[ITEM_TYPE_OFFSET] = static_cast<unsigned char>(type);
        written.bytes[ITEM_TYPE_OFFSET + 1] = static_cast<unsigned char>(type >> 8);
        m_served.push_back(std::string(written.bytes.begin(), written.bytes.end()));
        Serve(name.c_str(), ITEM_TYPE, m_served.back());
    }

    // A creature of the image, as an area without an actor record or a summoning makes one.
    std::unique_ptr<CGameSprite> Make(const std::vector<uint8_t>& image, uint16_t facing = 0, int loadScripts = 0,
                                      uint32_t schedule = 0x7FFFFFFF) {
        Game();
        return std::make_unique<CGameSprite>(image.data(), static_cast<int>(image.size()), 0, 0xFFFFFFFF, 0, 0,
                                             schedule, CPoint(-1, -1), facing, loadScripts);
    }

    // The creature written back; forSave 1 as saved games and areas write it.
    static std::vector<uint8_t> Write(CGameSprite& sprite, uint8_t forSave = 1) {
        return WrittenImage(sprite, forSave);
    }

    static uint32_t U32At(const std::vector<uint8_t>& image, size_t at) {
        uint32_t value = 0;
        memcpy(&value, image.data() + at, 4);
        return value;
    }
    static uint16_t U16At(const std::vector<uint8_t>& image, size_t at) {
        uint16_t value = 0;
        memcpy(&value, image.data() + at, 2);
        return value;
    }
    // The slot table of a written image.
    static CCreatureFileEquipment SlotsOf(const std::vector<uint8_t>& image) {
        CCreatureFileEquipment table{};
        memcpy(&table, image.data() + U32At(image, 0x2B8), sizeof table);
        return table;
    }
    static std::string ItemName(const CItem* item) {
        return item != nullptr ? std::string(item->GetResRef().GetResRefStr()) : std::string("(none)");
    }

  private:
    std::vector<std::string> m_served;
};
