// Reads arbitrary bytes as compiled-script text: as a whole script through Unmarshal and as the
// content of each kind of record, both the whole text and the first record of that kind inside
// it (so a whole script reaches every record reader with a record of its own kind), and writes
// back what was read. Every reader must stop within the text (sanitizers) and end (no endless
// list loop).
#include "script/caiscript.h"
#include "script/caiutil.h"

#include <cstdint>
#include <cstring>
#include <initializer_list>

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

    // Each record reader on the raw content (up to the first zero byte, as text resources end)
    // and on the first record of its kind within it.
    const size_t length = strnlen(reinterpret_cast<const char*>(data), size);
    const CString content(reinterpret_cast<const char*>(data), static_cast<int>(length));
    const auto first = [&content](const char* marker) {
        CString rest = content;
        return CAIUtil::ReadBetween(rest, CString(marker));
    };
    CString sink;
    // A new record of the type reads the text and writes itself back.
    const auto readBoth = [&](const char* marker, auto read) {
        for (const CString& record : {content, first(marker)})
            read(record);
    };
    const CString name("FUZZ");
    readBoth("OB\n", [&](const CString& record) {
        CAIObjectType object;
        object.Read(record);
        object.FlushToString(sink);
    });
    readBoth("TR\n", [&](const CString& record) {
        CAITrigger trigger(0, 0);
        trigger.Read(record);
        trigger.FlushToString(sink);
    });
    readBoth("AC\n", [&](const CString& record) {
        CAIAction action;
        action.Read(record, name);
        action.FlushToString(sink);
    });
    readBoth("RE\n", [&](const CString& record) {
        CAIResponse response;
        response.Read(record, name);
        response.FlushToString(sink);
    });
    readBoth("RS\n", [&](const CString& record) {
        CAIResponseSet set;
        set.Read(record, name);
        set.FlushToString(sink);
    });
    readBoth("CO\n", [&](const CString& record) {
        CAICondition condition;
        condition.Read(record);
        condition.FlushToString(sink);
    });
    readBoth("CR\n", [&](const CString& record) {
        CAIConditionResponse block;
        block.Read(record, name);
        block.FlushToString(sink);
    });
    volatile int written =
        sink.GetLength() + text.GetLength() + again.GetBlockCount() + CAIUtil::RemoveAllWS(content).GetLength();
    (void)written;
    return 0;
}
