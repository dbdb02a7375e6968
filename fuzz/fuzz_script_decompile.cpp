// Decompiles arbitrary bytes as compiled-script text through both decompiler paths: the text
// path directly and the object path over the script the bytes load into. Walks must end and
// reads stay inside the texts (sanitizers).
#include "ScriptCompilerLists.h"

#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 1 << 16) return 0;
    const CString text(reinterpret_cast<const char*>(data),
                       static_cast<int>(strnlen(reinterpret_cast<const char*>(data), size)));
    CAIScriptFile decompiler;
    LoadFuzzScriptLists(decompiler);
    decompiler.DecompileScript(text);
    volatile int sink = decompiler.m_decompileText.GetLength();
    decompiler.ReadObject(text);
    decompiler.ReadTrigger(text);
    decompiler.ReadAction(text);
    CAIScript script;
    script.Unmarshal(data, static_cast<int>(size));
    decompiler.DecompileScript(script, nullptr);
    sink = sink + decompiler.m_decompileText.GetLength() + decompiler.m_errors.GetLength();
    (void)sink;
    return 0;
}
