// Compiles arbitrary bytes as script source through the whole-script, condition and response
// entry points over fixed id lists. Every read must stay inside the texts (sanitizers), and
// deep nesting must end at the nesting cap rather than the stack.
#include "ScriptCompilerLists.h"

#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 1 << 16) return 0;
    const CString text(reinterpret_cast<const char*>(data),
                       static_cast<int>(strnlen(reinterpret_cast<const char*>(data), size)));
    CAIScriptFile compiler;
    LoadFuzzScriptLists(compiler);
    compiler.ParseFileString(text);
    CString compiled;
    compiler.m_pScript->FlushToString(compiled);
    volatile int sink = compiled.GetLength() + compiler.m_errors.GetLength();
    compiler.ParseConditionalString(text);
    sink = sink + compiler.m_pCondition->m_triggers.GetCount() + compiler.m_errors.GetLength();
    compiler.ParseResponseString(text);
    sink = sink + compiler.m_pResponse->m_actions.GetCount() + compiler.m_errors.GetLength();
    (void)sink;
    return 0;
}
