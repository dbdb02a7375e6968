// The compiled-script text of every record: nested records that open and close with the same
// two capital letters and a line feed, numbers in decimal, strings between double quotes.
#include <cstring>

#include "core/filecore.h"
#include "script/caiscript.h"
#include "script/caiutil.h"

namespace {

// Reads every record of a list. A record whose closing marker is missing comes back without
// anything being consumed; taking it again would never end, so it is read once and ends the
// list. An empty record ends the list too.
template <class READ> void ReadRecords(CString& content, const char* marker, READ read) {
    const CString delimiter(marker);
    int before = content.GetLength();
    CString record = CAIUtil::ReadBetween(content, delimiter);
    while (!record.IsEmpty()) {
        // Progress is judged by length: ReadBetween shortens content by what it takes, so an
        // unchanged length means that the closing marker was missing.
        const bool consumed = content.GetLength() != before;
        read(record);
        if (!consumed) break;
        before = content.GetLength();
        record = CAIUtil::ReadBetween(content, delimiter);
    }
}

// Writes the record's text form to the file.
template <class RECORD> void WriteRecord(const RECORD& record, CFile& file) {
    // File output goes through the same FlushToString as text output, so a record has one format
    // to maintain.
    CString text;
    record.FlushToString(text);
    CAIUtil::WriteString(file, text);
}

// The decimal number at the start of text as strtol reads it, 0 when there is none.
int32_t LeadingNumber(const CString& text) {
    int32_t value = 0;
    CAIUtil::ScanNumbers(text, &value, 1);
    return value;
}

} // namespace

// ---------------------------------------------------------------------------------------
// CAIObjectType

void CAIObjectType::Read(CString content) {
    // The order is fixed: seven numbers for the fields listed below, then five for m_specialCase.
    // FlushToString writes the same order, so the two must change together. The array starts at
    // zero, so an entry that ScanNumbers does not fill gives 0.
    int32_t numbers[12] = {};
    CAIUtil::ScanNumbers(content, numbers, 12);
    uint8_t* const bytes[7] = {&m_enemyAlly, &m_general, &m_race, &m_class, &m_specifics, &m_gender, &m_alignment};
    // Each value is cut to one byte: 256 becomes 0 and -1 becomes 255.
    for (int i = 0; i < 7; ++i)
        *bytes[i] = static_cast<uint8_t>(numbers[i]);
    for (int i = 0; i < 5; ++i)
        m_specialCase[i] = static_cast<uint8_t>(numbers[7 + i]);
    CString name = CAIUtil::ReadBetween(content, CString("\""));
    // An empty name in the text leaves the present m_name as it is, unlike the numeric fields,
    // which are overwritten.
    if (!name.IsEmpty()) m_name = name;
    // The instance is not part of the text, so one held before the read is dropped.
    m_instance = -1;
}

void CAIObjectType::FlushToString(CString& out) const {
    CString text;
    text.Format("OB\n%d %d %d %d %d %d %d ", m_enemyAlly, m_general, m_race, m_class, m_specifics, m_gender,
                m_alignment);
    out += text;
    for (uint8_t code : m_specialCase) {
        text.Format("%d ", code);
        out += text;
    }
    out += '"';
    out += m_name;
    out += "\"OB\n";
}

void CAIObjectType::Flush(CFile& file) const { WriteRecord(*this, file); }

// ---------------------------------------------------------------------------------------
// CAITrigger

void CAITrigger::Read(const CString& record) {
    CString copy(record);
    // The text before the object marker also contains the two strings, and only its leading
    // numbers are scanned. The strings are then read from copy, so this call has to leave that
    // text in place.
    CString numbers = CAIUtil::ReadTo(copy, CString("OB\n"), 0);
    // The array starts from the present fields, so an entry that ScanNumbers leaves alone writes
    // back the value the trigger already had.
    int32_t values[5] = {m_triggerId, m_int1, static_cast<int32_t>(m_flags), m_int2, m_int3};
    CAIUtil::ScanNumbers(numbers, values, 5);
    m_triggerId = static_cast<int16_t>(values[0]);
    m_int1 = values[1];
    // Flags travel as signed decimal: 0x80000000 is written as -2147483648, and this cast restores
    // the same bits.
    m_flags = static_cast<uint32_t>(values[2]);
    m_int2 = values[3];
    m_int3 = values[4];
    const CString quote("\"");
    m_string1 = CAIUtil::ReadBetween(copy, quote);
    m_string2 = CAIUtil::ReadBetween(copy, quote);
    m_object.Read(CAIUtil::ReadBetween(copy, CString("OB\n")));
}

// Numbers, strings, object: Read depends on this order, as it looks for the quotes ahead of the
// object, whose own name is quoted too.
void CAITrigger::FlushToString(CString& out) const {
    CString text;
    text.Format("TR\n%d %d %d %d %d ", m_triggerId, m_int1, static_cast<int32_t>(m_flags), m_int2, m_int3);
    out += text;
    out += '"';
    out += m_string1;
    out += "\" \"";
    out += m_string2;
    out += "\" ";
    m_object.FlushToString(out);
    out += "TR\n";
}

void CAITrigger::Flush(CFile& file) const { WriteRecord(*this, file); }

// ---------------------------------------------------------------------------------------
// CAIAction

void CAIAction::Read(CString record, CString scriptName) {
    const CString objectMarker("OB\n");
    m_actionId = static_cast<int16_t>(LeadingNumber(CAIUtil::ReadTo(record, objectMarker, 0)));
    // The three objects carry no label and are told apart by position alone, so these reads must
    // keep the order in which FlushToString writes them.
    m_actor.Read(CAIUtil::ReadBetween(record, objectMarker));
    m_object.Read(CAIUtil::ReadBetween(record, objectMarker));
    m_object2.Read(CAIUtil::ReadBetween(record, objectMarker));
    int32_t values[5] = {m_int1, static_cast<int32_t>(m_point.x), static_cast<int32_t>(m_point.y), m_int2, m_int3};
    // The objects have been taken out of record by now, so the five numbers stand at its start;
    // scanned earlier, they would be hidden behind the object text.
    CAIUtil::ScanNumbers(record, values, 5);
    m_int1 = values[0];
    m_point.x = values[1];
    m_point.y = values[2];
    m_int2 = values[3];
    m_int3 = values[4];
    const CString quote("\"");
    m_string1 = CAIUtil::ReadBetween(record, quote);
    m_string2 = CAIUtil::ReadBetween(record, quote);
    // The script name is not stored in the text; it comes down from Unmarshal through each
    // enclosing Read.
    m_scriptName = scriptName;
}

void CAIAction::FlushToString(CString& out) const {
    CString text;
    // No separator follows the id: action 30 is written as AC, a line feed, then 30OB. The
    // object's marker ends the number for the reader.
    text.Format("AC\n%d", m_actionId);
    out += text;
    m_actor.FlushToString(out);
    m_object.FlushToString(out);
    m_object2.FlushToString(out);
    text.Format("%d %d %d %d %d", m_int1, static_cast<int32_t>(m_point.x), static_cast<int32_t>(m_point.y), m_int2,
                m_int3);
    out += text;
    out += '"';
    out += m_string1;
    out += "\" \"";
    out += m_string2;
    out += "\" AC\n";
}

void CAIAction::Flush(CFile& file) const { WriteRecord(*this, file); }

// ---------------------------------------------------------------------------------------
// CAIResponse and CAIResponseSet

void CAIResponse::Read(CString record, CString scriptName) {
    // The weight is whatever number precedes the first action marker. The other three numbers of
    // the response are neither written nor read.
    m_weight = static_cast<int16_t>(LeadingNumber(CAIUtil::ReadTo(record, CString("AC\n"), 0)));
    CAIAction scratch;
    ReadRecords(record, "AC\n", [&](const CString& content) {
        scratch.Read(content, scriptName);
        Add(scratch);
        // CAIAction::Read uses the present fields as fallbacks for its numbers, so the scratch
        // action is reset to keep one action's values from reaching the next.
        scratch = CAIAction::NULL_ACTION;
    });
}

void CAIResponse::FlushToString(CString& out) const {
    CString text;
    text.Format("RE\n%d", m_weight);
    out += text;
    POSITION pos = m_actions.GetHeadPosition();
    while (pos != nullptr)
        m_actions.GetNext(pos)->FlushToString(out);
    out += "RE\n";
}

void CAIResponse::Flush(CFile& file) const { WriteRecord(*this, file); }

void CAIResponseSet::Read(CString record, CString scriptName) {
    ReadRecords(record, "RE\n", [&](const CString& content) {
        CAIResponse response;
        response.Read(content, scriptName);
        // Add stores a deep copy, so the local response may die here, and it adds the weight to
        // the total. That is why the total itself is not in the text.
        Add(response);
    });
}

void CAIResponseSet::FlushToString(CString& out) const {
    out += "RS\n";
    POSITION pos = m_responses.GetHeadPosition();
    while (pos != nullptr)
        m_responses.GetNext(pos)->FlushToString(out);
    out += "RS\n";
}

void CAIResponseSet::Flush(CFile& file) const { WriteRecord(*this, file); }

// ---------------------------------------------------------------------------------------
// CAICondition and CAIConditionResponse

void CAICondition::Read(CString record) {
    ReadRecords(record, "TR\n", [&](const CString& content) {
        // The trigger is handed over by pointer and not deleted here, unlike the actions and
        // responses above, which are added as copies of a local.
        CAITrigger* trigger = new CAITrigger(0, 0);
        trigger->Read(content);
        Add(trigger);
    });
}

void CAICondition::FlushToString(CString& out) const {
    out += "CO\n";
    POSITION pos = m_triggers.GetHeadPosition();
    while (pos != nullptr)
        m_triggers.GetNext(pos)->FlushToString(out);
    out += "CO\n";
}

void CAICondition::Flush(CFile& file) const { WriteRecord(*this, file); }

void CAIConditionResponse::Read(CString record, CString scriptName) {
    // The condition is read first because it comes first in the text. Only the responses need
    // scriptName, as it is the actions that store it.
    m_condition.Read(CAIUtil::ReadBetween(record, CString("CO\n")));
    m_responseSet.Read(CAIUtil::ReadBetween(record, CString("RS\n")), scriptName);
}

void CAIConditionResponse::FlushToString(CString& out) const {
    out += "CR\n";
    m_condition.FlushToString(out);
    m_responseSet.FlushToString(out);
    out += "CR\n";
}

void CAIConditionResponse::Flush(CFile& file) const { WriteRecord(*this, file); }

// ---------------------------------------------------------------------------------------
// CAIScript text

void CAIScript::Unmarshal(const unsigned char* text, int length) {
    RemoveAllBlocks();
    if (text == nullptr || length <= 0) return;
    // Cuts the text at its first zero byte, so padding after the script is ignored: with a zero at
    // index 6 of 10 bytes, length becomes 6.
    const void* end = memchr(text, 0, static_cast<size_t>(length));
    if (end != nullptr) length = static_cast<int>(static_cast<const unsigned char*>(end) - text);
    CString content(reinterpret_cast<const char*>(text), length);
    content = CAIUtil::ReadBetween(content, CString("SC\n"));
    // Taken from m_resRef, so a caller that wants named actions must set the name first, as
    // CAIScript::Read does.
    const CString scriptName(m_resRef.GetResRefStr());
    ReadRecords(content, "CR\n", [&](const CString& record) {
        CAIConditionResponse block;
        block.Read(record, scriptName);
        // The list deletes its blocks, so it needs a heap object; block is a local whose contents
        // are copied deeply before it goes out of scope.
        m_blocks.AddTail(new CAIConditionResponse(block.m_condition, block.m_responseSet));
    });
}

void CAIScript::FlushToString(CString& out) const {
    out += "SC\n";
    POSITION pos = m_blocks.GetHeadPosition();
    while (pos != nullptr)
        m_blocks.GetNext(pos)->FlushToString(out);
    out += "SC\n";
}

int CAIScript::Marshal(unsigned char** out) const {
    CString text;
    FlushToString(text);
    const int length = text.GetLength();
    *out = new unsigned char[static_cast<size_t>(length) + 1];
    memcpy(*out, static_cast<const char*>(text), static_cast<size_t>(length) + 1);
    return length;
}

void CAIScript::Flush(const CString& path) const {
    CFile file;
    // The text is built only after the file has opened; a failed open returns without telling the
    // caller.
    if (!file.Open(path, CFile::MODE_CREATE | CFile::MODE_WRITE)) return;
    CString text;
    FlushToString(text);
    CAIUtil::WriteString(file, text);
    file.Close();
}
