// A creature written back as its creature file, and two images compared as the round trips of the imports and the
// reader need it: byte for byte, but the instance (file offset 0x27C), which every creature writes as its own handle.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "creature/objcreature.h"

// forSave 1 as saved games and areas write the creature, 0 as a character file does.
inline std::vector<uint8_t> WrittenImage(CGameSprite& sprite, uint8_t forSave) {
    uint8_t* data = nullptr;
    int size = 0;
    uint16_t facing = 0;
    sprite.Marshal(&data, &size, &facing, forSave);
    std::vector<uint8_t> image(data, data + size);
    delete[] data;
    return image;
}

inline ::testing::AssertionResult SameImageButInstance(const std::vector<uint8_t>& written,
                                                       const std::vector<uint8_t>& file) {
    constexpr size_t INSTANCE = 0x27C;
    if (written.size() != file.size())
        return ::testing::AssertionFailure()
               << "written " << written.size() << " bytes, the file holds " << file.size();
    for (size_t at = 0; at < file.size(); ++at) {
        if (at >= INSTANCE && at < INSTANCE + 4) continue;
        if (written[at] != file[at])
            return ::testing::AssertionFailure()
                   << "byte 0x" << std::hex << at << " written as 0x" << static_cast<int>(written[at])
                   << ", the file holds 0x" << static_cast<int>(file[at]);
    }
    return ::testing::AssertionSuccess();
}
