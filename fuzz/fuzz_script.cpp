// Reads arbitrary bytes as compiled-script text: as a whole script through Unmarshal and as the
// content of each kind of record, and writes back what was read. Every reader must stop within
// the text (sanitizers) and end (no endless list loop).
#include "script/caiscript.h"
#include "script/caiutil.h"

#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 1 << 16) return 0;
    CAIScript script;
    script.m_resRef = "FUZZ";
    script.Unmarshal(data, static_cast<int>(size));
    CString text;
    script.FlushToString(text);
    // Strings read from arbitrary bytes may hold markers, so the text need not read back the
    // same; reading it again must still end.
    CAIScript again;
    again.Unmarshal(reinterpret_cast<const unsigned char*>(static_cast<const char*>(text)), text.GetLength());

    // Each record reader on the raw content (up to the first zero byte, as text resources end).
    const size_t length = strnlen(reinterpret_cast<const char*>(data), size);
    const CString content(reinterpret_cast<const char*>(data), static_cast<int>(length));
    CString sink;
    CAIObjectType object;
    object.Read(content);
    object.FlushToString(sink);
    CAITrigger trigger(0, 0);
    trigger.Read(content);
    trigger.FlushToString(sink);
    CAIAction action;
    action.Read(content, CString("FUZZ"));
    action.FlushToString(sink);
    CAIResponse response;
    response.Read(content, CString("FUZZ"));
    response.FlushToString(sink);
    CAIResponseSet set;
    set.Read(content, CString("FUZZ"));
    set.FlushToString(sink);
    CAICondition condition;
    condition.Read(content);
    condition.FlushToString(sink);
    CAIConditionResponse block;
    block.Read(content, CString("FUZZ"));
    block.FlushToString(sink);
    volatile int written =
        sink.GetLength() + text.GetLength() + again.GetBlockCount() + CAIUtil::RemoveAllWS(content).GetLength();
    (void)written;
    return 0;
}
