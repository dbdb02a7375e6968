// A saved game file ("KORVAN.gam") as the import reads it: the 180-byte header with gold 77 and reputation 130, the
// party and non-party records with their creature images, and the variables. For tests of the import of earlier
// games' parties.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "game/csavedgame.h"

namespace savedgamefile {

// One party or non-party record of the save being written.
struct SRecord {
    std::string scriptName;
    std::string resRef = "*IMPORT";
    uint16_t flags = 0;
    std::vector<uint8_t> creature;
};

struct SVariable {
    std::string name;
    int32_t dwValue = 0;
    int32_t intValue = 0;
    double floatValue = 0.0;
};

inline void Put32(std::vector<uint8_t>& file, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        file[at + static_cast<size_t>(i)] = static_cast<uint8_t>(value >> (8 * i));
}

// A game file of the signature: the header, the party records, the non-party records, the creature images and the
// variables, with gold 77 and reputation 130.
inline std::vector<uint8_t> SaveFile(const char* signature, const std::vector<SRecord>& party,
                                     const std::vector<SRecord>& others = {},
                                     const std::vector<SVariable>& variables = {}) {
    std::vector<uint8_t> file(CSavedGameHeader::SIZE, 0);
    std::memcpy(file.data(), signature, 8);
    Put32(file, 0x18, 77);
    Put32(file, 0x54, 130);
    const size_t partyAt = file.size();
    const size_t othersAt = partyAt + party.size() * sizeof(CSavedGamePartyCreature);
    Put32(file, 0x20, static_cast<uint32_t>(partyAt));
    Put32(file, 0x24, static_cast<uint32_t>(party.size()));
    Put32(file, 0x30, static_cast<uint32_t>(othersAt));
    Put32(file, 0x34, static_cast<uint32_t>(others.size()));
    file.resize(othersAt + others.size() * sizeof(CSavedGamePartyCreature), 0);
    size_t recordAt = partyAt;
    for (const std::vector<SRecord>* list : {&party, &others}) {
        for (const SRecord& record : *list) {
            CSavedGamePartyCreature saved{};
            saved.m_flags = record.flags;
            std::memcpy(saved.m_creatureResRef, record.resRef.data(), std::min<size_t>(record.resRef.size(), 8));
            std::memcpy(saved.m_name, record.scriptName.data(), std::min<size_t>(record.scriptName.size(), 32));
            saved.m_creatureOffset = static_cast<uint32_t>(file.size());
            saved.m_creatureSize = static_cast<uint32_t>(record.creature.size());
            if (record.creature.empty()) saved.m_creatureOffset = 0;
            file.insert(file.end(), record.creature.begin(), record.creature.end());
            std::memcpy(file.data() + recordAt, &saved, sizeof saved);
            recordAt += sizeof saved;
        }
    }
    if (!variables.empty()) {
        Put32(file, 0x38, static_cast<uint32_t>(file.size()));
        Put32(file, 0x3C, static_cast<uint32_t>(variables.size()));
        for (const SVariable& entry : variables) {
            // The 84-byte record: name, two words, the 32-bit values at 36 and 40, the
            // floating value at 44 and the string value.
            std::vector<uint8_t> record(SAVED_GAME_VARIABLE_SIZE, 0);
            std::memcpy(record.data(), entry.name.data(), std::min<size_t>(entry.name.size(), 32));
            record[32] = 5;
            Put32(record, 36, static_cast<uint32_t>(entry.dwValue));
            Put32(record, 40, static_cast<uint32_t>(entry.intValue));
            std::memcpy(record.data() + 44, &entry.floatValue, 8);
            std::memcpy(record.data() + 52, "TEXT", 4);
            file.insert(file.end(), record.begin(), record.end());
        }
    }
    return file;
}

} // namespace savedgamefile
