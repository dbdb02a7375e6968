// The compiler's driver: the compiler object, its entry points, the line state machine, block
// assembly, messages, id decoders and points.
#include "script/caiscriptfile.h"

#include <cstdint>
#include <initializer_list>

#include "script/caiutil.h"

// Cuts script source from a string or a file into lines and compiles them one at a time:
// ParseOneLine moves m_parseMode through IF, THEN, RESPONSE and END and hands the other lines to
// the trigger and action parsers. The block being built lives in m_pCondition, m_pResponseSet and
// m_pResponse until END copies it into m_pScript through SaveEntry. The entry points clear the old
// state, then set the mode and open the pieces their kind of text needs, so a bare trigger or
// action list compiles without its keywords. The id decoders depend on the lists loaded by the
// constructor.
const CString CAIScriptFile::IF("IF");
const CString CAIScriptFile::THEN("THEN");
const CString CAIScriptFile::RESPONSE("RESPONSE");
const CString CAIScriptFile::END("END");
const CString CAIScriptFile::COMMENT("//");

namespace {

// A signed decimal number up to the first character that is no digit; 0 without digits.
int32_t LeadingDecimal(const CString& text) { return CAIScriptFile::ParseInt(text, CString()); }

} // namespace

// The script is allocated at once because SaveEntry uses m_pScript without a null test; the other
// three pieces may be null.
CAIScriptFile::CAIScriptFile()
    : m_parseMode(NO_MODE), m_lineNumber(0), m_pScript(new CAIScript()), m_pResponseSet(nullptr), m_pCondition(nullptr),
      m_pResponse(nullptr) {
    m_triggerList.LoadList(CResRef("TRIGGER"), 0);
    m_actionList.LoadList(CResRef("ACTION"), 0);
    m_objectList.LoadList(CResRef("OBJECT"), 0);
}

CAIScriptFile::~CAIScriptFile() {
    delete m_pScript;
    delete m_pResponseSet;
    delete m_pCondition;
    delete m_pResponse;
}

bool CAIScriptFile::LoadAllLists() {
    // A list appends on a second load, so each is built afresh.
    for (CAIIdList* list : {&m_triggerList, &m_actionList, &m_objectList}) {
        // RemoveHead only unlinks the entry and hands back its pointer, so it is deleted here.
        // Entry pointers kept from before the reload dangle afterwards.
        while (!list->m_entries.IsEmpty())
            delete list->m_entries.RemoveHead();
    }
    m_triggerList.LoadList(CResRef("TRIGGER"), 0);
    m_actionList.LoadList(CResRef("ACTION"), 0);
    m_objectList.LoadList(CResRef("OBJECT"), 0);
    return true;
}

void CAIScriptFile::Clear() {
    m_errors.Empty();
    m_scopes.clear();
    m_lineNumber = 0;
    m_parseMode = NO_MODE;
    delete m_pScript;
    m_pScript = new CAIScript();
    delete m_pResponseSet;
    m_pResponseSet = nullptr;
    delete m_pCondition;
    m_pCondition = nullptr;
    delete m_pResponse;
    m_pResponse = nullptr;
}

// -- Block assembly.

void CAIScriptFile::NewConditional() {
    delete m_pCondition;
    m_pCondition = new CAICondition();
}

void CAIScriptFile::NewResponse(int16_t weight) {
    // Without a set, as in ParseResponseString, the open response is dropped: a line "RESPONSE
    // #50" there discards the actions gathered so far and starts again with weight 50.
    if (m_pResponse != nullptr && m_pResponseSet != nullptr) m_pResponseSet->Add(*m_pResponse);
    delete m_pResponse;
    m_pResponse = new CAIResponse();
    m_pResponse->m_weight = weight;
}

void CAIScriptFile::SaveEntry() {
    if (m_pResponseSet == nullptr || m_pCondition == nullptr) return;
    if (m_pResponse != nullptr) {
        m_pResponseSet->Add(*m_pResponse);
        delete m_pResponse;
        // Must become null: otherwise the next block's first RESPONSE would add the freed response
        // to its own set.
        m_pResponse = nullptr;
    }
    // The originals stay owned here after the copy; the next IF replaces the condition and the
    // next THEN the set.
    m_pScript->Add(*m_pCondition, *m_pResponseSet);
}

// -- Entry points.

void CAIScriptFile::ParseFileString(const CString& text) {
    Clear();
    ParseLines(text);
}

void CAIScriptFile::ParseConditionalString(const CString& text) {
    Clear();
    NewConditional();
    // Starting in this mode makes trigger lines legal without an IF; an IF line in the text is
    // reported as nested.
    m_parseMode = CONDITIONAL_MODE;
    ParseLines(text);
}

void CAIScriptFile::ParseResponseString(const CString& text) {
    Clear();
    NewResponse(100);
    m_parseMode = RESPONSE_MODE;
    ParseLines(text);
    // A whole block inside the text ("END", "IF", "THEN", "END") stores the open response
    // away; callers read m_pResponse, so an empty one stands in.
    if (m_pResponse == nullptr) NewResponse(100);
}

void CAIScriptFile::ParseFile(const CString& fileName) {
    // Set before any line is compiled, since each action takes a copy. Clear keeps it, so it also
    // marks the actions of later compiles until the next ParseFile.
    m_sourceName = fileName;
    Clear();
    ParseOpenFile(fileName);
}

void CAIScriptFile::ParseConditional(const CString& fileName) {
    Clear();
    NewConditional();
    m_parseMode = CONDITIONAL_MODE;
    ParseOpenFile(fileName);
}

void CAIScriptFile::ParseResponseSet(const CString& fileName) {
    Clear();
    m_pResponseSet = new CAIResponseSet();
    m_parseMode = RESPONSE_MODE;
    ParseOpenFile(fileName);
}

void CAIScriptFile::ParseResponse(const CString& fileName) {
    Clear();
    NewResponse(0);
    m_parseMode = RESPONSE_MODE;
    ParseOpenFile(fileName);
}

void CAIScriptFile::ParseLines(CString text) {
    while (!text.IsEmpty()) {
        // "A\n\nB" gives "A", an empty line and "B", so blank lines are counted and messages keep
        // the right number.
        const int end = text.Find('\n');
        CString line;
        if (end < 0) {
            line = text;
            text.Empty();
        } else {
            line = text.Left(end);
            text = text.Mid(end + 1);
        }
        ++m_lineNumber;
        ParseOneLine(line);
    }
}

void CAIScriptFile::ParseOpenFile(const CString& fileName) {
    if (!m_file.Open(fileName, CFile::MODE_READ)) {
        // No line has been read yet, so this message carries line number 0.
        ParseError("Can not open file:" + fileName);
        return;
    }
    // The line on which the file ends is compiled too, even when it is empty.
    for (;;) {
        CString line;
        const int more = CAIUtil::ReadLine(m_file, line);
        ++m_lineNumber;
        ParseOneLine(line);
        if (more == 0) break;
    }
    m_file.Close();
}

// -- The line machine.

int16_t CAIScriptFile::ParseOneLine(const CString& raw) {
    const CString line = CAIUtil::RemoveAllWS(raw);
    if (line == IF) {
        if (m_parseMode == NO_MODE) {
            NewConditional();
            m_parseMode = CONDITIONAL_MODE;
        } else {
            ParseError("Can not nest IF statements. Check for missing END.");
        }
    } else if (line == THEN) {
        if (m_parseMode == CONDITIONAL_MODE) {
            // The old set belongs to the previous block, which SaveEntry has already copied into
            // the script.
            delete m_pResponseSet;
            m_pResponseSet = new CAIResponseSet();
            m_parseMode = RESPONSE_MODE;
        } else {
            ParseError("Misplaced THEN.");
            // No keyword is accepted in ERROR_MODE, so only Clear leads out of it: the rest of the
            // text adds messages but compiles nothing.
            m_parseMode = ERROR_MODE;
        }
    } else if (CAIUtil::ReadToChar(line, '#') == RESPONSE) {
        if (m_parseMode == RESPONSE_MODE) {
            // "RESPONSE#80" opens weight 80. The cast keeps 16 bits, so 70000 would become 4464.
            NewResponse(static_cast<int16_t>(LeadingDecimal(CAIUtil::ReadAfterChar(line, '#'))));
        } else {
            ParseError("Misplaced RESPONSE.");
        }
    } else if (line == END) {
        if (m_parseMode == RESPONSE_MODE) {
            SaveEntry();
            m_parseMode = NO_MODE;
        } else {
            // The mode stays as it is: after an END that comes before THEN the condition is still
            // open, and a later THEN continues the block.
            ParseError("Misplaced END.");
        }
    } else if (line.IsEmpty()) {
        // A blank or comment-only line.
    } else {
        switch (m_parseMode) {
        case CONDITIONAL_MODE:
            // The mode is a public member, so a caller may have set it without opening a
            // condition.
            if (m_pCondition == nullptr) NewConditional();
            ParseTrigger(line);
            break;
        case RESPONSE_MODE: {
            // THEN followed directly by an action has no response yet: one of weight 0 opens,
            // as a RESPONSE line without a weight would open it.
            if (m_pResponse == nullptr) NewResponse(0);
            CAIAction action = ParseAction(line);
            action.m_scriptName = m_sourceName;
            m_pResponse->Add(action);
            break;
        }
        case NO_MODE:
            ParseError("Statement out side of IF END.");
            break;
        default:
            ParseError("Unknown Mode");
            m_parseMode = ERROR_MODE;
            break;
        }
    }
    return m_parseMode;
}

// -- Messages, decoders, points.

void CAIScriptFile::ParseError(const CString& text) {
    CString number;
    number.Format("%d", m_lineNumber);
    m_errors += text + " Line Number:" + number + "\n";
}

int16_t CAIScriptFile::DecodeTriggerID(const CString& name) {
    const CAIId* entry = m_triggerList.Find(name, 0);
    if (entry == nullptr) {
        ParseError("Trigger:" + name + " Not found.  Check for proper brackets.");
        return -1;
    }
    return static_cast<int16_t>(entry->m_id);
}

int16_t CAIScriptFile::DecodeActionID(const CString& name) {
    const CAIId* entry = m_actionList.Find(name, 0);
    if (entry == nullptr) {
        ParseError("Action:" + name + " Not found.  Check for proper brackets.");
        return -1;
    }
    return static_cast<int16_t>(entry->m_id);
}

int16_t CAIScriptFile::DecodeSpecialCase(const CString& name) {
    const CAIId* entry = m_objectList.Find(name, 0);
    if (entry == nullptr) {
        ParseError("Special Case:" + name + " Not found.  Check for proper brackets.");
        return -1;
    }
    // The mask keeps a found code within 0 to 255 (0x105 gives 5), so -1 can only mean that the
    // name was not found.
    return static_cast<int16_t>(entry->m_id & 0xFF);
}

CPoint CAIScriptFile::ParsePoint(const CString& text) {
    // For "[120.45]" the body is "120.45]", the dot is at 3, x is "120", the rest "45]" and y "45"
    // once its last character is dropped.
    const CString body = text.Mid(1);
    const int stop = body.Find('.');
    const CString x = stop < 0 ? body : body.Left(stop);
    const CString after = stop < 0 ? CString() : body.Mid(stop + 1);
    const CString y = after.Left(after.GetLength() - 1);
    if (body.IsEmpty() || x.IsEmpty() || after.IsEmpty() || y.IsEmpty()) {
        ParseError("Illegal Point.  Proper format: [X.Y]");
        return CPoint(0, 0);
    }
    // Each number ends at its first non-digit and is cut to 16 bits, so 40000 becomes -25536.
    return CPoint(static_cast<int16_t>(LeadingDecimal(x)), static_cast<int16_t>(LeadingDecimal(y)));
}

CString CAIScriptFile::EntryText(const CAIIdList& list, const CString& name) {
    // The whole entry text is returned, signature included, because the parameter helpers read the
    // types from it.
    const CAIId* entry = list.Find(name, 0);
    return entry != nullptr ? entry->m_name : CString();
}

CString CAIScriptFile::EntryTextOfId(const CAIIdList& list, int id) {
    const CAIId* entry = list.Find(id);
    return entry != nullptr ? entry->m_name : CString();
}
