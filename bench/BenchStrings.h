// A benchmark's string table: the test kit's TLK written into the fixture's folder as
// dialog.tlk and added to the table, with the engine strings from first on mapped to the given
// references (engine[i] for engine string first + i).
#pragma once

#include <fstream>
#include <string>
#include <vector>

#include "TlkWriter.h"
#include "core/QuTlkTbl.h"
#include "core/strcore.h"

// False when the file could not be written or the table refused it.
inline bool ServeBenchStrings(CTlkTable& table, const std::string& folder, const CTlkWriter& tlk, unsigned int first,
                              const std::vector<unsigned int>& engine) {
    const std::vector<unsigned char> bytes = tlk.Build();
    const std::string path = folder + "/dialog.tlk";
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out.good() || !table.AddTlkFile(0, CString(path.c_str()))) return false;
    table.LoadEngineStrings(first, static_cast<unsigned int>(engine.size()), engine.data());
    return true;
}
