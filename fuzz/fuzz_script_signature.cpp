// Reads the first line of arbitrary bytes as a list entry (keyword and parameter signature):
// its parameters and shape, then a compile of the rest of the bytes as the arguments of a
// trigger and an action of that signature. Reads stay inside the texts (sanitizers).
#include "script/caiscriptfile.h"

#include <cstdint>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 1 << 14) return 0;
    const std::string bytes(reinterpret_cast<const char*>(data), strnlen(reinterpret_cast<const char*>(data), size));
    const size_t feed = bytes.find('\n');
    const CString entry(bytes.substr(0, feed).c_str());
    const CString arguments(feed == std::string::npos ? "" : bytes.substr(feed + 1).c_str());
    int count = 0;
    const int shape = CAIScriptFile::DecodeActionType(entry, count);
    volatile int sink = shape + count + (CAIScriptFile::DontMergeStrings(entry) ? 1 : 0);
    for (int16_t n = 0; n <= 6; ++n) {
        const CString parameter = CAIScriptFile::GetParameter(n, entry);
        sink = sink + CAIScriptFile::GetParameterType(parameter).GetLength() +
               CAIScriptFile::GetConstFile(parameter).GetLength();
    }
    CAIScriptFile compiler;
    // The entry under the name Fuzz and the id that merges two strings in one action.
    const size_t open = bytes.substr(0, feed).find('(');
    const std::string signature = open == std::string::npos ? std::string() : bytes.substr(open, feed - open);
    const std::string list = "LIST\n297 Fuzz" + signature + "\n1 Myself\n";
    compiler.m_triggerList.LoadText(list.data(), list.size(), 0);
    compiler.m_actionList.LoadText(list.data(), list.size(), 0);
    compiler.m_objectList.LoadText(list.data(), list.size(), 0);
    compiler.ParseConditionalString("!Fuzz(" + arguments);
    sink = sink + compiler.m_pCondition->m_triggers.GetCount() + compiler.m_errors.GetLength();
    compiler.ParseResponseString("Fuzz(" + arguments);
    sink = sink + compiler.m_pResponse->m_actions.GetCount() + compiler.m_errors.GetLength();
    (void)sink;
    return 0;
}
