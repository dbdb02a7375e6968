// Writes store files ("STORV1.0"): the 156-byte header with the kind, flags, markups,
// depreciation and capacity, then the sections. The game's own files keep the sections in any
// order; the writer can put them backwards (spells, drinks, bought types, entries) to show
// that a reader follows the offsets.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ByteWriter.h"

struct CStoreEntryRecord {
    std::string item;
    uint16_t wear = 0;
    uint16_t usage[3] = {1, 0, 0};
    uint32_t flags = 0;
    uint32_t stock = 1;
    uint32_t storeFlags = 0; // 0x1: infinite
};

struct CStoreFileRecord {
    std::string signature = "STOR";
    uint32_t kind = 0;
    uint32_t name = 0;
    uint32_t flags = 0;
    uint32_t sellMarkup = 150;
    uint32_t buyMarkup = 50;
    uint32_t depreciation = 0;
    uint16_t capacity = 0;
    uint32_t lore = 0;
    std::vector<CStoreEntryRecord> entries;
    std::vector<uint32_t> boughtTypes;
    std::vector<uint32_t> drinkNames;    // one drink record of each name reference
    std::vector<std::string> spellNames; // one spell record of each
    bool backwards = false;
    // An inn's rooms and talk: the rumours dialogue told over drinks, the room kinds offered
    // (bit 0 peasant, 1 merchant, 2 noble, 3 royal) and their prices; each drink's price and
    // rumour chance in percent (5 and 20 for a drink without its own).
    std::string drinkRumours;
    uint32_t roomFlags = 0;
    uint32_t roomPrices[4] = {0, 0, 0, 0};
    std::vector<uint32_t> drinkPrices;
    std::vector<uint32_t> drinkRumourChances;
    // A temple's rumours after a donation, each spell's price (100 for a spell without its own),
    // the fee to identify an item and the percent a thief's skill loses here.
    std::string templeRumours;
    std::vector<uint32_t> spellPrices;
    uint32_t identifyPrice = 0;
    uint16_t stealFailure = 0;
};

inline std::vector<unsigned char> WriteStore(const CStoreFileRecord& file) {
    constexpr uint32_t HEADER = 0x9C;
    const uint32_t entries = static_cast<uint32_t>(file.entries.size()) * 28;
    const uint32_t types = static_cast<uint32_t>(file.boughtTypes.size()) * 4;
    const uint32_t drinks = static_cast<uint32_t>(file.drinkNames.size()) * 20;
    const uint32_t spells = static_cast<uint32_t>(file.spellNames.size()) * 12;
    uint32_t entryAt, typeAt, drinkAt, spellAt;
    if (!file.backwards) {
        entryAt = HEADER;
        typeAt = entryAt + entries;
        drinkAt = typeAt + types;
        spellAt = drinkAt + drinks;
    } else {
        spellAt = HEADER;
        drinkAt = spellAt + spells;
        typeAt = drinkAt + drinks;
        entryAt = typeAt + types;
    }
    CByteWriter out;
    out.Fixed(file.signature, 4).Fixed("V1.0", 4).U32(file.kind).U32(file.name).U32(file.flags);
    out.U32(file.sellMarkup)
        .U32(file.buyMarkup)
        .U32(file.depreciation)
        .U16(file.stealFailure)
        .U16(file.capacity)
        .Zeros(8);
    out.U32(typeAt).U32(static_cast<uint32_t>(file.boughtTypes.size()));
    out.U32(entryAt).U32(static_cast<uint32_t>(file.entries.size()));
    out.U32(file.lore).U32(file.identifyPrice).Fixed(file.drinkRumours, 8);
    out.U32(drinkAt)
        .U32(static_cast<uint32_t>(file.drinkNames.size()))
        .Fixed(file.templeRumours, 8)
        .U32(file.roomFlags);
    for (uint32_t price : file.roomPrices)
        out.U32(price);
    out.U32(spellAt).U32(static_cast<uint32_t>(file.spellNames.size())).Zeros(36);
    auto writeEntries = [&] {
        for (const CStoreEntryRecord& entry : file.entries) {
            out.Fixed(entry.item, 8).U16(entry.wear).U16(entry.usage[0]).U16(entry.usage[1]).U16(entry.usage[2]);
            out.U32(entry.flags).U32(entry.stock).U32(entry.storeFlags);
        }
    };
    auto writeTypes = [&] {
        for (uint32_t type : file.boughtTypes)
            out.U32(type);
    };
    auto writeDrinks = [&] {
        for (size_t i = 0; i < file.drinkNames.size(); ++i)
            out.Zeros(8)
                .U32(file.drinkNames[i])
                .U32(i < file.drinkPrices.size() ? file.drinkPrices[i] : 5)
                .U32(i < file.drinkRumourChances.size() ? file.drinkRumourChances[i] : 20);
    };
    auto writeSpells = [&] {
        for (size_t i = 0; i < file.spellNames.size(); ++i)
            out.Fixed(file.spellNames[i], 8).U32(i < file.spellPrices.size() ? file.spellPrices[i] : 100);
    };
    if (!file.backwards) {
        writeEntries();
        writeTypes();
        writeDrinks();
        writeSpells();
    } else {
        writeSpells();
        writeDrinks();
        writeTypes();
        writeEntries();
    }
    return out.Data();
}
