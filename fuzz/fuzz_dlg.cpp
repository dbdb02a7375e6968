// Loads arbitrary bytes as a dialogue file, reads its flags the way a conversation start does,
// and feeds every script text it kept on through the compiler's condition and response entry
// points. Every read must stay inside the bytes and inside the compiler's texts (sanitizers).
#include "object/cgamedialog.h"
#include "script/caiscriptfile.h"

#include <cstdint>
#include <cstring>

namespace {

const char TRIGGERS[] = "TRIGGER\n0x4023 True()\n0x4030 False()\n0x400F Global(S:Name*,I:Value*)\n";
const char ACTIONS[] = "ACTION\n30 SetGlobal(S:Name*,I:Value*)\n63 Wait(I:Seconds*)\n";

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 1 << 16) return 0;
    volatile uint32_t sink = CGameDialogSprite::GetFlagsFromBytes(data, size);
    CGameDialogSprite dialog;
    const bool loaded = dialog.Unmarshal(data, size, -1, -1, CResRef("FUZZ"), 1);
    if (!loaded && dialog.m_dialogEntries.GetSize() != 0) __builtin_trap();
    if (dialog.m_dialogEntries.GetSize() != dialog.m_dialogEntriesSort.GetSize()) __builtin_trap();

    CAIScriptFile compiler;
    compiler.m_triggerList.LoadText(TRIGGERS, sizeof(TRIGGERS) - 1, 0);
    compiler.m_actionList.LoadText(ACTIONS, sizeof(ACTIONS) - 1, 0);
    for (int state = 0; state < dialog.m_dialogEntries.GetSize(); ++state) {
        const CGameDialogEntry* entry = dialog.m_dialogEntries[state];
        sink = sink + static_cast<uint32_t>(entry->m_text);
        for (int index = 0; index < entry->GetSize(); ++index) {
            const CGameDialogReply* reply = entry->GetAt(index);
            compiler.ParseConditionalString(reply->m_conditionText);
            sink = sink + static_cast<uint32_t>(compiler.m_pCondition->m_triggers.GetCount()) +
                   static_cast<uint32_t>(compiler.m_errors.GetLength());
            compiler.ParseResponseString(reply->m_responseText);
            sink = sink + static_cast<uint32_t>(compiler.m_pResponse->m_actions.GetCount()) +
                   static_cast<uint32_t>(compiler.m_errors.GetLength());
        }
    }
    // The bytes themselves as script text, as a dialogue whose texts are the whole file.
    const size_t length = strnlen(reinterpret_cast<const char*>(data), size);
    const CString text(reinterpret_cast<const char*>(data), static_cast<int>(length));
    compiler.ParseConditionalString(text);
    compiler.ParseResponseString(text);
    sink = sink + static_cast<uint32_t>(compiler.m_errors.GetLength());
    (void)sink;
    return 0;
}
