// Item files of the test kit's writer served from memory under their names: identified-looking
// items (file flag 0x4) of a type and stack size, with one ability, whose icon is their own name.
// The files are kept for as long as the resource manager may read them.
#pragma once

#include <cstdint>
#include <vector>

#include "SpellWriter.h"
#include "core/QuDimm.h"
#include "core/strcore.h"

class CBenchItemFiles {
  public:
    static constexpr int TYPE_ITEM = 1005;

    void Serve(const char* name, uint16_t type, uint16_t stack) {
        CItemFile file;
        file.type = type;
        file.flags = 0x4;
        file.maxStack = stack;
        file.abilities = {CItemAbility{}};
        file.icon = name; // a slot with an item shows its icon
        m_files.push_back(WriteItem(file));
        CRes* res = dimmGetResObject(CResRef(name), TYPE_ITEM, true);
        dimmServiceFromMemory(res, m_files.back().data(), static_cast<int>(m_files.back().size()), false, true);
    }

  private:
    std::vector<std::vector<unsigned char>> m_files;
};
