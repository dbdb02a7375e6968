// The decompiler: compiled scripts, loaded or as compiled text, back into source text; and the
// script's ".baf" writer.
#include <SDL.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

#include "object/cgameobject.h"
#include "script/caiscriptfile.h"
#include "script/caiutil.h"

namespace {

// What a statement prints, in the order of its signature, one character per parameter:
// O and Q the first and second object, 1 to 3 the integers, P the point, s and t the first
// and second string, n and a the name and the six-character area of merged strings (the
// name first, as the source writes it). An integer at position k is named through the id
// list of signature parameter k.
struct CShapeLayout {
    // The number DecodeActionType gives for a signature; it is the search key.
    int m_shape;
    // An empty string is a valid layout, that of a statement without parameters.
    const char* m_fields;
};

const CShapeLayout TRIGGER_LAYOUTS[] = {
    {4, "O"},     {5, ""},      {6, "1"},    {9, "O1"},    {11, "s"},   {12, "s1"},
    {13, "na1"},  {14, "12"},   {15, "sO"},  {18, "st"},   {19, "O12"}, {22, "sO1"},
    {31, "O123"}, {33, "na12"}, {34, "st1"}, {35, "st12"}, {36, "123"},
};

// DecodeActionType numbers triggers and actions alike, so a shape found in both tables has the
// same fields in both; keep them equal when changing one. A shape without a row here prints empty
// parentheses.
const CShapeLayout ACTION_LAYOUTS[] = {
    {1, "P"},    {2, "P1"},    {3, "O1Q"},  {4, "O"},      {5, ""},     {6, "1"},     {7, "OP"},     {8, "OQ"},
    {9, "O1"},   {11, "s"},    {12, "s1"},  {13, "na1"},   {14, "12"},  {15, "sO"},   {16, "sP"},    {17, "sP1"},
    {18, "st"},  {19, "O12"},  {20, "s12"}, {21, "s123"},  {22, "sO1"}, {23, "sO12"}, {24, "sO123"}, {25, "stP1"},
    {26, "stP"}, {27, "sOP"},  {28, "stO"}, {29, "natO"},  {30, "nat"}, {31, "O123"}, {32, "P12"},   {33, "na12"},
    {34, "st1"}, {35, "st12"}, {36, "123"}, {37, "na123"}, {39, "Os"},
};

// Null means that the shape is unknown, while "" means that it has no parameters, so callers must
// test the pointer and not the text.
template <size_t N> const char* FindLayout(const CShapeLayout (&layouts)[N], int shape) {
    for (const CShapeLayout& layout : layouts) {
        if (layout.m_shape == shape) return layout.m_fields;
    }
    return nullptr;
}

// The name of a statement: its entry text before the first "(".
CString StatementName(const CString& entry) { return CAIUtil::ReadToChar(entry, '('); }

// Takes records between markers from the text until none is left. A record without its
// closing marker comes back without the text shrinking; it is taken once and ends the walk.
template <class TAKE> void TakeRecords(CString text, const char* marker, TAKE take) {
    const CString delimiter(marker);
    for (;;) {
        const int before = text.GetLength();
        const CString record = CAIUtil::ReadBetween(text, delimiter);
        // An empty record ends the walk just as a missing one does, since both come back as an
        // empty string; records behind it are not visited.
        if (record.IsEmpty()) return;
        take(record);
        if (text.GetLength() >= before) return;
    }
}

// The name becomes a file name, so it must hold no character that could change the path: "A/B" and
// "A.B" are refused, "SCRIPT_1" passes. Explicit ASCII ranges keep the answer independent of the
// locale.
bool IsSafeScriptName(const CString& name) {
    const int length = name.GetLength();
    if (length < 1 || length > 8) return false;
    for (int index = 0; index < length; ++index) {
        const char c = name[index];
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
                           c == '#' || c == '-';
        if (!plain) return false;
    }
    return true;
}

} // namespace

int CAIScriptFile::WriteDecompileText(const CString& text) {
    // The text only grows, and Clear does not empty it; for separate output use a new object or
    // empty the member first.
    m_decompileText += text;
    return 1;
}

// -- The object path.

void CAIScriptFile::DecompileScript(const CAIScript& script, CGameObject* object) {
    POSITION pos = script.m_blocks.GetHeadPosition();
    // GetNext returns the element at pos and moves pos on to the next, or to null after the last,
    // which ends the loop. The other list walks here work the same way.
    while (pos != nullptr)
        DecompileConditionResponse(*script.m_blocks.GetNext(pos), object);
}

void CAIScriptFile::DecompileConditionResponse(const CAIConditionResponse& block, CGameObject* object) {
    WriteDecompileText("IF\n");
    DecompileCondition(block.m_condition, object);
    WriteDecompileText("THEN\n");
    DecompileResponseSet(block.m_responseSet, object);
    // The empty line after END only separates blocks; ParseOneLine skips it when the text is
    // compiled again.
    WriteDecompileText("END\n\n");
}

void CAIScriptFile::DecompileCondition(const CAICondition& condition, CGameObject* object) {
    POSITION pos = condition.m_triggers.GetHeadPosition();
    while (pos != nullptr)
        DecompileTrigger(*condition.m_triggers.GetNext(pos), object);
}

void CAIScriptFile::DecompileResponseSet(const CAIResponseSet& responses, CGameObject* object) {
    POSITION pos = responses.m_responses.GetHeadPosition();
    while (pos != nullptr)
        DecompileResponse(*responses.m_responses.GetNext(pos), object);
}

void CAIScriptFile::DecompileTrigger(const CAITrigger& trigger, CGameObject* object) {
    DecompileTriggerLine(trigger, object, true);
}

void CAIScriptFile::DecompileResponse(const CAIResponse& response, CGameObject* object) {
    CString line;
    line.Format("\tRESPONSE #%d\n", response.m_weight);
    WriteDecompileText(line);
    POSITION pos = response.m_actions.GetHeadPosition();
    while (pos != nullptr)
        DecompileAction(*response.m_actions.GetNext(pos), object);
}

namespace {

// The parameters of a statement by its layout, appended to the compiler's output.
struct CParameterPrinter {
    // This and the entry text are held by reference, so a printer must not outlive either; both
    // users create it for a single Print call.
    CAIScriptFile& m_file;
    const CString& m_entry;
    CGameObject* m_object;

    void Print(const char* fields, const CAIObjectType& first, const CAIObjectType& second, const int32_t (&ints)[3],
               const CPoint& point, const CString& string1, const CString& string2) {
        // k counts from 1 because GetParameter does; the layout itself is indexed from 0. For
        // "SetGlobal(S:Name*,S:Area*,I:Value*)" with the layout "na1", the first integer stands at
        // k = 3, so its list name comes from "I:Value*" and is empty, and the value prints as a
        // number.
        for (int16_t k = 1; fields[k - 1] != '\0'; ++k) {
            if (k > 1) m_file.WriteDecompileText(",");
            const CString list = CAIScriptFile::GetConstFile(CAIScriptFile::GetParameter(k, m_entry));
            switch (fields[k - 1]) {
            case 'O':
                m_file.DecompileObject(first, m_object);
                break;
            case 'Q':
                m_file.DecompileObject(second, m_object);
                break;
            case '1':
            case '2':
            case '3':
                // The digit picks the integer ('1' gives index 0), while the id list comes from
                // the position k; the two differ whenever other parameters stand in front.
                m_file.DecompileInt(ints[fields[k - 1] - '1'], list);
                break;
            case 'P': {
                CString text;
                text.Format("[%d.%d]", static_cast<int>(point.x), static_cast<int>(point.y));
                m_file.WriteDecompileText(text);
                break;
            }
            case 's':
                m_file.WriteDecompileText("\"" + string1 + "\"");
                break;
            case 't':
                m_file.WriteDecompileText("\"" + string2 + "\"");
                break;
            case 'n':
                // Merged strings are stored area first: "GLOBALDoor" prints "Door" here and
                // "GLOBAL" for the field a, which restores the order of the source.
                m_file.WriteDecompileText("\"" + string1.Mid(6) + "\"");
                break;
            case 'a':
                m_file.WriteDecompileText("\"" + string1.Left(6) + "\"");
                break;
            default:
                break;
            }
        }
    }
};

} // namespace

void CAIScriptFile::DecompileTriggerLine(const CAITrigger& trigger, CGameObject* object, bool comment) {
    // Empty when the list lacks the id; the line then has no name, gets no parameters and adds a
    // message, but is still closed so that the output keeps one line per trigger.
    const CString entry = EntryTextOfId(m_triggerList, trigger.m_triggerId);
    WriteDecompileText("\t");
    if ((trigger.m_flags & CAITrigger::FLAG_NOT) != 0) WriteDecompileText("!");
    WriteDecompileText(StatementName(entry) + "(");
    int count = 0;
    // The empty entry is sorted out first, so null covers both an unknown id and a shape without a
    // layout.
    const char* fields = entry.IsEmpty() ? nullptr : FindLayout(TRIGGER_LAYOUTS, DecodeActionType(entry, count));
    if (fields != nullptr) {
        const int32_t ints[3] = {trigger.m_int1, trigger.m_int2, trigger.m_int3};
        CParameterPrinter{*this, entry, object}.Print(fields, trigger.m_object, CAIObjectType(), ints, CPoint(),
                                                      trigger.m_string1, trigger.m_string2);
    } else {
        ParseError("Parser Error: Unknown statement");
    }
    if (!comment) {
        WriteDecompileText(")\n");
        return;
    }
    const bool holds = object != nullptr && object->EvaluateStatusTrigger(trigger) != 0;
    WriteDecompileText(holds ? ")\t// <TRUE>\n" : ")\t// <FALSE>\n");
}

void CAIScriptFile::DecompileAction(CAIAction action, CGameObject* object) {
    const CString entry = EntryTextOfId(m_actionList, action.m_actionId);
    WriteDecompileText("\t\t" + StatementName(entry) + "(");
    int count = 0;
    // The -1 of an unlisted action matches no row, so FindLayout returns null and the line ends as
    // "()". This path adds no message of its own.
    int shape = entry.IsEmpty() ? -1 : DecodeActionType(entry, count);
    const char* fields = FindLayout(ACTION_LAYOUTS, shape);
    if (fields != nullptr) {
        const int32_t ints[3] = {action.m_int1, action.m_int2, action.m_int3};
        CParameterPrinter{*this, entry, object}.Print(fields, action.m_object, action.m_object2, ints, action.m_point,
                                                      action.m_string1, action.m_string2);
    }
    WriteDecompileText(")\n");
}

void CAIScriptFile::DecompileObject(const CAIObjectType& selector, CGameObject*) {
    // Functions fill the slots from the front, so the first 0 ends the count. The bound of five is
    // tested before the slot is read, which keeps a full selector from reading past the array.
    int functions = 0;
    while (functions < 5 && selector.m_specialCase[functions] != 0)
        ++functions;
    CString name = selector.m_name;
    // Trimmed first so that a name of blanks alone counts as no name.
    name.TrimLeft();
    name.TrimRight();
    // The order must match LISTS below, because one index selects both the value and the list that
    // names it.
    const uint8_t bytes[7] = {selector.m_enemyAlly, selector.m_general, selector.m_race,     selector.m_class,
                              selector.m_specifics, selector.m_gender,  selector.m_alignment};
    bool anyByte = false;
    for (uint8_t value : bytes)
        anyByte = anyByte || value != 0;
    const bool innerEmpty = name.IsEmpty() && !anyByte;
    if (functions == 0 && innerEmpty) {
        // "[0]" compiles back to this selector; nothing at all would lose the parameter.
        WriteDecompileText("[0]");
        return;
    }
    // Outermost first; over an empty inner selector the innermost function stands bare, as it
    // is written ("LastAttackerOf(Myself)").
    for (int slot = functions - 1; slot >= 0; --slot) {
        CString function = EntryTextOfId(m_objectList, selector.m_specialCase[slot]);
        function.TrimLeft(' ');
        function.TrimRight(' ');
        WriteDecompileText(function);
        // The innermost function opens no bracket when nothing stands inside it; the closing loop
        // at the end must leave out the same one.
        if (!(slot == 0 && innerEmpty)) WriteDecompileText("(");
    }
    // A name takes precedence: when the selector also has id values, they are not printed.
    if (!name.IsEmpty()) {
        WriteDecompileText("\"" + name + "\"");
    } else if (anyByte) {
        static const char* const LISTS[7] = {"EA", "GENERAL", "RACE", "CLASS", "SPECIFIC", "GENDER", "ALIGN"};
        WriteDecompileText("[");
        // All seven values are written, zeros too, because a value's position alone tells which
        // list it belongs to.
        for (int index = 0; index < 7; ++index) {
            DecompileInt(bytes[index], LISTS[index]);
            WriteDecompileText(".");
        }
        WriteDecompileText("]");
    }
    // With function X in slot 0 and Y in slot 1, the name "Bob" gives Y(X("Bob")) with two closing
    // brackets, and an empty inner selector gives Y(X) with one.
    for (int closing = innerEmpty ? functions - 1 : functions; closing > 0; --closing)
        WriteDecompileText(")");
}

void CAIScriptFile::DecompileInt(int value, const CString& idListName) {
    if (!idListName.IsEmpty()) {
        // Loaded for this value alone, as the compiler's integer parameters are.
        CAIIdList list;
        list.LoadList(CResRef(idListName), 0);
        const CAIId* entry = list.Find(value);
        // A value that the list lacks, or a list that could not be loaded, falls through to the
        // decimal form, which ParseInt reads as well.
        if (entry != nullptr) {
            WriteDecompileText(entry->m_name);
            return;
        }
    }
    CString number;
    number.Format("%d", value);
    WriteDecompileText(number);
}

// -- The text path.

bool CAIScriptFile::DecompileScript(const CString& compiledText) {
    // ReadBetween cuts the record out of the string it is given, so it works on a copy of the
    // constant argument.
    CString text(compiledText);
    const CString body = CAIUtil::ReadBetween(text, CString("SC\n"));
    TakeRecords(body, "CR\n", [this](const CString& block) { ReadConditionResponse(block); });
    return true;
}

void CAIScriptFile::ReadConditionResponse(CString block) {
    WriteDecompileText("IF\n");
    // The condition is taken out first, and the response set is then read from what is left of the
    // block.
    ReadCondition(CAIUtil::ReadBetween(block, CString("CO\n")));
    WriteDecompileText("THEN\n");
    ReadResponseSet(CAIUtil::ReadBetween(block, CString("RS\n")));
    WriteDecompileText("END\n\n");
}

void CAIScriptFile::ReadCondition(CString record) {
    TakeRecords(record, "TR\n", [this](const CString& trigger) { ReadTrigger(trigger); });
}

void CAIScriptFile::ReadTrigger(const CString& record) {
    CAITrigger trigger(0, 0);
    trigger.Read(record);
    // No object exists on this path, so the evaluation comment is switched off rather than printed
    // as FALSE throughout.
    DecompileTriggerLine(trigger, nullptr, false);
}

void CAIScriptFile::ReadResponseSet(CString record) {
    TakeRecords(record, "RE\n", [this](const CString& response) { ReadResponse(response); });
}

void CAIScriptFile::ReadResponse(const CString& record) {
    // Starts at 0 so that a record without a number still has a defined weight.
    int32_t weight = 0;
    CAIUtil::ScanNumbers(record, &weight, 1);
    CString line;
    // Cut to 16 bits, the width in which a compiled response holds its weight, so both paths print
    // the same number.
    line.Format("\tRESPONSE #%d\n", static_cast<int16_t>(weight));
    WriteDecompileText(line);
    // TakeRecords works on its own copy, so the weight in front of the actions does not have to be
    // removed first.
    TakeRecords(record, "AC\n", [this](const CString& action) { ReadAction(action); });
}

void CAIScriptFile::ReadAction(const CString& record) {
    CAIAction action;
    action.Read(record, CString());
    DecompileAction(action, nullptr);
}

void CAIScriptFile::ReadObject(const CString& record) {
    CAIObjectType selector;
    selector.Read(record);
    DecompileObject(selector, nullptr);
}

// -- Writing ".baf" files.

bool CAIScript::WriteToDisk(const CString& folder, CGameObject* object) const {
    const CString name = m_resRef.GetResRefStr();
    // Checked before the name goes into any path, so a refused name touches nothing on disk.
    if (!IsSafeScriptName(name)) {
        SDL_Log("Script source not written: \"%s\" is no plain script name", static_cast<const char*>(name));
        return false;
    }
    // A new compiler starts with empty output, and its constructor loads the id lists that turn
    // ids back into names.
    CAIScriptFile compiler;
    compiler.DecompileScript(*this, object);
    const CString path = folder + "/" + name + ".baf";
    // Written whole beside the file and renamed over it: a crash leaves the old file or the new
    // one. The name is one plain component, so both lie in the folder itself; a link planted in
    // the temporary's place is refused rather than followed.
    struct stat existing {};
    // lstat looks at the link itself, where stat would follow it. A failing call, normally because
    // no such file exists yet, lets the write go on.
    if (lstat(path, &existing) == 0 && S_ISLNK(existing.st_mode)) {
        SDL_Log("Script source not written: %s is a link", static_cast<const char*>(path));
        return false;
    }
    const CString temporary = path + ".tmp";
    // Removes what an interrupted run may have left; otherwise O_EXCL would make the open fail.
    // The result is ignored because usually there is nothing to remove.
    unlink(temporary);
    // O_EXCL insists on creating the file, so nothing that appears under this name after the
    // unlink is opened. The folder must already exist.
    const int descriptor = open(temporary, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (descriptor < 0) {
        SDL_Log("Script source not written: %s: %s", static_cast<const char*>(path), strerror(errno));
        return false;
    }
    // Points into the compiler's text, which must not change until the loop has ended.
    const char* data = compiler.m_decompileText;
    size_t left = static_cast<size_t>(compiler.m_decompileText.GetLength());
    bool written = true;
    while (left > 0) {
        // write may take only part of the data: if 4096 of 10000 bytes are accepted, the loop goes
        // on with the remaining 5904. An interrupted call is simply repeated.
        const ssize_t count = write(descriptor, data, left);
        if (count < 0 && errno == EINTR) continue;
        // Zero counts as a failure too, since a call that makes no progress could otherwise repeat
        // forever.
        if (count <= 0) {
            written = false;
            break;
        }
        data += count;
        left -= static_cast<size_t>(count);
    }
    // The data must reach the disk before the rename; in the other order a crash could leave the
    // final name on an incomplete file.
    if (written && fsync(descriptor) != 0) written = false;
    // Closed whether or not the write succeeded, so the descriptor is not leaked; an error
    // reported only at this point still stops the rename.
    if (close(descriptor) != 0) written = false;
    // Both names lie in one folder, so the rename replaces the old file in a single step.
    if (written && rename(temporary, path) != 0) written = false;
    if (!written) {
        SDL_Log("Script source not written: %s: %s", static_cast<const char*>(path), strerror(errno));
        // The old file is still in place after a failure; only the temporary is removed.
        unlink(temporary);
    }
    return written;
}
