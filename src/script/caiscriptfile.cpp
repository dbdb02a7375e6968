#include "script/caiscriptfile.h"

#include <cstdint>

#include "script/caiutil.h"

const CString CAIScriptFile::IF("IF");
const CString CAIScriptFile::THEN("THEN");
const CString CAIScriptFile::RESPONSE("RESPONSE");
const CString CAIScriptFile::END("END");

namespace {

// A decimal integer literal with an optional sign and at least one digit, nothing else; its
// value is kept to 32 bits as the compiled form stores it.
bool ReadInteger(const CString& text, int32_t& value) {
    const int length = text.GetLength();
    int index = 0;
    bool negative = false;
    if (index < length && (text[index] == '-' || text[index] == '+')) {
        negative = text[index] == '-';
        ++index;
    }
    if (index == length) return false;
    uint64_t magnitude = 0;
    for (; index < length; ++index) {
        const char c = text[index];
        if (c < '0' || c > '9') return false;
        magnitude = magnitude * 10u + static_cast<uint64_t>(c - '0');
        if (magnitude > UINT32_MAX) return false;
    }
    const uint32_t bits = static_cast<uint32_t>(magnitude);
    value = static_cast<int32_t>(negative ? 0u - bits : bits);
    return true;
}

} // namespace

CAIScriptFile::CAIScriptFile() : m_parseMode(NO_MODE), m_lineNumber(0), m_pCondition(nullptr), m_pResponse(nullptr) {
    m_triggerList.LoadList(CResRef("TRIGGER"), 0);
    m_actionList.LoadList(CResRef("ACTION"), 0);
    m_objectList.LoadList(CResRef("OBJECT"), 0);
}

CAIScriptFile::~CAIScriptFile() {
    delete m_pCondition;
    delete m_pResponse;
}

void CAIScriptFile::Clear() {
    m_errors.Empty();
    m_lineNumber = 0;
    m_parseMode = NO_MODE;
    delete m_pCondition;
    m_pCondition = nullptr;
    delete m_pResponse;
    m_pResponse = nullptr;
}

void CAIScriptFile::NewConditional() {
    delete m_pCondition;
    m_pCondition = new CAICondition();
}

void CAIScriptFile::NewResponse(int16_t weight) {
    delete m_pResponse;
    m_pResponse = new CAIResponse();
    m_pResponse->m_weight = weight;
}

void CAIScriptFile::ParseConditionalString(const CString& text) {
    Clear();
    NewConditional();
    m_parseMode = CONDITIONAL_MODE;
    ParseLines(text);
}

void CAIScriptFile::ParseResponseString(const CString& text) {
    Clear();
    NewResponse(100);
    m_parseMode = RESPONSE_MODE;
    ParseLines(text);
}

void CAIScriptFile::ParseLines(CString text) {
    while (!text.IsEmpty()) {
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

int16_t CAIScriptFile::ParseOneLine(const CString& raw) {
    const CString line = CAIUtil::RemoveAllWS(raw);
    if (line.IsEmpty()) return m_parseMode;
    // Whole scripts are not compiled yet: a block keyword inside a condition or a response is
    // out of place.
    if (line == IF || line == THEN || line == END || CAIUtil::ReadToChar(line, '#') == RESPONSE) {
        ParseError("Misplaced " + CAIUtil::ReadToChar(line, '#') + ".");
        return m_parseMode;
    }
    switch (m_parseMode) {
    case CONDITIONAL_MODE:
        ParseTrigger(line);
        break;
    case RESPONSE_MODE:
        ParseAction(line);
        break;
    case NO_MODE:
        ParseError("Statement out side of IF END.");
        break;
    default:
        ParseError("Unknown Mode");
        m_parseMode = ERROR_MODE;
        break;
    }
    return m_parseMode;
}

bool CAIScriptFile::ParseStatement(const CString& line, CStatement& out) {
    const int open = line.Find('(');
    if (open <= 0 || line[line.GetLength() - 1] != ')') {
        ParseError("Statement:" + line + " Not understood.  Check for proper brackets.");
        return false;
    }
    out.m_name = line.Left(open);
    const CString arguments = line.Mid(open + 1, line.GetLength() - open - 2);
    int quotes = 0;
    for (int index = 0; index < arguments.GetLength(); ++index)
        quotes += arguments[index] == '"' ? 1 : 0;
    if (quotes % 2 != 0) {
        ParseError("Unterminated string in:" + arguments);
        return false;
    }
    // Split at the commas outside double quotes.
    int start = 0;
    bool quoted = false;
    for (int index = 0; index <= arguments.GetLength(); ++index) {
        const bool atEnd = index == arguments.GetLength();
        if (!atEnd && arguments[index] == '"') quoted = !quoted;
        if (!atEnd && (quoted || arguments[index] != ',')) continue;
        const CString argument = arguments.Mid(start, index - start);
        start = index + 1;
        if (atEnd && argument.IsEmpty() && index == 0) break; // no arguments at all
        int32_t value = 0;
        const int length = argument.GetLength();
        if (length >= 2 && argument[0] == '"' && argument[length - 1] == '"') {
            if (out.m_stringCount == 2) {
                ParseError("Too many strings in:" + line);
                return false;
            }
            out.m_strings[out.m_stringCount++] = argument.Mid(1, length - 2);
        } else if (ReadInteger(argument, value)) {
            if (out.m_intCount == 3) {
                ParseError("Too many integers in:" + line);
                return false;
            }
            out.m_ints[out.m_intCount++] = value;
        } else {
            ParseError("Parameter:" + argument + " Not supported.");
            return false;
        }
    }
    return true;
}

void CAIScriptFile::ParseTrigger(const CString& line) {
    const bool negated = line[0] == '!';
    CStatement statement;
    if (!ParseStatement(negated ? line.Mid(1) : line, statement)) return;
    const int16_t id = DecodeTriggerID(statement.m_name);
    if (id == -1) return;
    CAITrigger trigger(id, statement.m_ints[0]);
    trigger.m_int2 = statement.m_ints[1];
    trigger.m_int3 = statement.m_ints[2];
    trigger.m_string1 = statement.m_strings[0];
    trigger.m_string2 = statement.m_strings[1];
    if (negated) trigger.m_flags |= CAITrigger::FLAG_NOT;
    m_pCondition->Add(trigger);
}

void CAIScriptFile::ParseAction(const CString& line) {
    CStatement statement;
    if (!ParseStatement(line, statement)) return;
    const int16_t id = DecodeActionID(statement.m_name);
    if (id == -1) return;
    CAIAction action;
    action.m_actionId = id;
    action.m_int1 = statement.m_ints[0];
    action.m_int2 = statement.m_ints[1];
    action.m_int3 = statement.m_ints[2];
    action.m_string1 = statement.m_strings[0];
    action.m_string2 = statement.m_strings[1];
    action.m_scriptName = m_sourceName;
    m_pResponse->Add(action);
}
