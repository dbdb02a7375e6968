// Engine strings for tests that read which string a line used: engine string n reads "E<n>"
// (string reference 0xF00000 + n), unless the overrides give it another text (with tokens).
#pragma once

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "TestTree.h"
#include "TlkWriter.h"
#include "app/ckorvanquorin.h"

inline bool LoadNumberedEngineStrings(CKorvanQuorin& app, CTestTree& tree,
                                      const std::map<unsigned int, std::string>& overrides = {},
                                      unsigned int count = 0x600) {
    CTlkWriter tlk;
    tlk.AddText("");
    std::vector<unsigned int> engine(count);
    for (unsigned int index = 0; index < count; ++index) {
        const auto given = overrides.find(index);
        engine[index] = given != overrides.end() ? tlk.Add(CTlkWriter::TEXT | CTlkWriter::TOKENS, given->second)
                                                 : tlk.AddText("E" + std::to_string(index));
    }
    const auto path = tree.WriteFile("install/dialog.tlk", tlk.Build());
    if (!app.m_cTlkTable.AddTlkFile(0, CString(path.c_str()))) return false;
    app.m_cTlkTable.LoadEngineStrings(0xF00000, count, engine.data());
    return true;
}

// A line of the message log as the log stores it: the text in the colour markup (no name).
inline std::string ColoredLine(uint32_t color, const std::string& text) {
    char prefix[16];
    std::snprintf(prefix, sizeof prefix, "^0x%08x", color | 0xFF000000u);
    return prefix + text + "^-";
}
