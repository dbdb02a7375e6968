// Statement compilation: object selectors, trigger lines and action texts.
#include <cstdint>

#include "script/caiscriptfile.h"
#include "script/caiutil.h"

namespace {

// Turns the text of object selectors, trigger lines and actions into filled-in CAIObjectType,
// CAITrigger and CAIAction values. For triggers and actions, the name before '(' yields an id and
// a signature entry, DecodeActionType reduces that entry to a shape number, and a switch on the
// shape cuts the parameter text with CParameterReader and converts the pieces. Selectors are
// parsed recursively and serve both. A finished trigger is appended to m_pCondition, so a
// condition must be in place before ParseTrigger runs, while an action is returned to the caller.
// Both share m_scopes, where area names are recorded with the current line number, and report
// problems through ParseError.
const char* const BRACKET_LISTS[7] = {"EA", "GENERAL", "RACE", "CLASS", "SPECIFIC", "GENDER", "ALIGN"};

// Parameter texts are checked against their signature by this count: n parameters need n - 1
// commas, so three parameters give 2.
int CountCommas(const CString& text) {
    int commas = 0;
    for (int index = 0; index < text.GetLength(); ++index)
        commas += text[index] == ',' ? 1 : 0;
    return commas;
}

// The string value of a parameter: after its first character (the opening quote, not checked)
// up to the next double quote, or to the end.
CString StringValue(const CString& piece) {
    // On empty text both steps yield an empty string, so callers can pass a missing parameter on
    // after reporting it. Text behind the closing quote is dropped: "Met") gives Met.
    const CString body = piece.Mid(1);
    const int quote = body.Find('"');
    return quote < 0 ? body : body.Left(quote);
}

// Comma-separated reading of a parameter text.
class CParameterReader {
  public:
    explicit CParameterReader(const CString& text) : m_text(text), m_position(0) {}

    // The text up to the next comma, which is passed over; all the rest when there is none.
    CString Piece() {
        // Reading "Myself,3" gives "Myself" and then "3". Once the end is reached, further calls
        // return an empty string, so a missing parameter and an empty one look the same to the
        // callers.
        const int comma = m_text.Find(',', m_position);
        CString piece;
        if (comma < 0) {
            piece = m_text.Mid(m_position);
            m_position = m_text.GetLength();
        } else {
            piece = m_text.Mid(m_position, comma - m_position);
            m_position = comma + 1;
        }
        return piece;
    }
    // Leaves the position where it is, so it suits the final parameter of a shape; commas inside
    // it are kept.
    CString Rest() const { return m_text.Mid(m_position); }
    // Moves past the next c (to the end when there is none).
    void Skip(char c) {
        const int found = m_text.Find(c, m_position);
        m_position = found < 0 ? m_text.GetLength() : found + 1;
    }
    // The text up to the next double quote, which is passed over.
    CString ToQuote() {
        // Expects the position to be just behind an opening quote. Commas within the string are
        // ordinary characters here, which is the difference from Piece.
        const int quote = m_text.Find('"', m_position);
        CString text = quote < 0 ? m_text.Mid(m_position) : m_text.Mid(m_position, quote - m_position);
        m_position = quote < 0 ? m_text.GetLength() : quote + 1;
        return text;
    }

  private:
    CString m_text;
    // Stays between 0 and the text length: the methods set it either to the length or to one past
    // a character they found.
    int m_position;
};

} // namespace

// -- Object selectors.

CAIObjectType CAIScriptFile::ParseObjectType(CString& text) { return ParseObjectTypeAt(text, 0); }

CAIObjectType CAIScriptFile::ParseObjectFunction(const CString& text) { return ParseObjectFunctionAt(text, 0); }

// A plain name takes slot 0 of m_specialCase; names of enclosing functions are added behind it by
// ParseObjectFunctionAt.
CAIObjectType CAIScriptFile::ParseObjectAtomic(const CString& text) {
    CAIObjectType selector;
    selector.m_specialCase[0] = static_cast<uint8_t>(DecodeSpecialCase(text));
    return selector;
}

// Picks the form by the first and last character. The order of the tests matters: a quoted name
// that ends in ')' has to be caught by the quote test before the test for a function. The text is
// taken by reference and an empty one is overwritten with "Myself", so the caller's string changes
// too. The depth is passed on unchanged, since only functions add a level.
CAIObjectType CAIScriptFile::ParseObjectTypeAt(CString& text, int depth) {
    if (text.IsEmpty()) text = "Myself";
    if (text[0] == '"') return CAIObjectType(0, 0, 0, 0, 0, 0, 0, -1, nullptr, StringValue(text));
    if (text[0] == '[') {
        // Fields that are missing or empty stay 0, so a short bracket list is valid.
        uint8_t bytes[7] = {};
        CString body = text.Mid(1);
        bool last = false;
        for (int position = 0; position < 7 && !body.IsEmpty() && !last; ++position) {
            CString field = CAIUtil::ReadToChar(body, '.');
            // The closing bracket arrives attached to the last field: "5]" becomes 5 and ends the
            // loop, leaving the later bytes at 0.
            if (!field.IsEmpty() && field[field.GetLength() - 1] == ']') {
                field = field.Left(field.GetLength() - 1);
                last = true;
            }
            // The position ties together the list used to look up the name, the byte stored and
            // the constructor argument below, so all three must keep the same order. The cast
            // keeps the low 8 bits only: a plain 300 is stored as 44.
            bytes[position] = field.IsEmpty() ? 0 : static_cast<uint8_t>(ParseInt(field, BRACKET_LISTS[position]));
            body = CAIUtil::ReadAfterChar(body, '.');
        }
        // Fields past the seventh have no place and are ignored.
        return CAIObjectType(bytes[0], bytes[1], bytes[2], bytes[3], bytes[4], bytes[5], bytes[6]);
    }
    if (text[text.GetLength() - 1] == ')') return ParseObjectFunctionAt(text, depth);
    return ParseObjectAtomic(text);
}

CAIObjectType CAIScriptFile::ParseObjectFunctionAt(const CString& text, int depth) {
    // The recursion through ParseObjectTypeAt comes back here for each further function, so this
    // one test bounds the stack depth for any input.
    if (depth >= MAX_NESTING) {
        ParseError("Too deeply nested.");
        return CAIObjectType();
    }
    const CString name = CAIUtil::ReadToChar(text, '(');
    CString inner = CAIUtil::ReadAfterChar(text, '(');
    // Drops the closing parenthesis that made ParseObjectTypeAt choose this form. With nothing
    // between the parentheses, the inner text is empty and is then read as "Myself".
    inner = inner.Left(inner.GetLength() - 1);
    // The inner selector has to be parsed first, because its names must occupy the lower slots
    // before this function takes the next one.
    CAIObjectType selector = ParseObjectTypeAt(inner, depth + 1);
    const uint8_t code = static_cast<uint8_t>(DecodeSpecialCase(name));
    // Slots fill from the inside out: for f(g(x)) with non-zero codes, x is in slot 0, g goes to
    // slot 1 and f to slot 2. When no slot is free, the error is reported and the selector is
    // returned without this function's code.
    for (uint8_t& slot : selector.m_specialCase) {
        if (slot == 0) {
            slot = code;
            return selector;
        }
    }
    ParseError("Too many nested functions.");
    return selector;
}

// -- Triggers.

int CAIScriptFile::ParseTrigger(CString line) {
    // Returns 1 once the trigger has been added to the condition and -1 when it was rejected. Each
    // rejection happens before the Add at the end, so a rejected line leaves the condition as it
    // was.
    uint32_t flags = 0;
    if (!line.IsEmpty() && line[0] == '!') {
        // The '!' must go before the name is cut out, or the name lookup would include it.
        line = line.Mid(1);
        flags |= CAITrigger::FLAG_NOT;
    }
    const CString name = CAIUtil::ReadToChar(line, '(');
    const CString arguments = CAIUtil::ReadAfterChar(line, '(');
    if (name.IsEmpty()) {
        ParseError("Invalid trigger: No Opening bracket '('");
        return -1;
    }
    const int16_t id = DecodeTriggerID(name);
    const CString entry = EntryText(m_triggerList, name);
    if (id < 0) return -1;
    if (arguments.IsEmpty()) {
        ParseError("Invalid trigger: Nothing after opening bracket '('");
        return -1;
    }
    int count = 0;
    const int shape = DecodeActionType(entry, count);
    // A count of -1 marks a signature whose number of commas can't be foreseen. Otherwise a
    // mismatch is only a warning and parsing goes on: with a count of 3, two commas pass, one is
    // too few and three are too many.
    if (count != -1) {
        const int commas = CountCommas(line);
        if ((count >= 1 && commas >= count) || (count == 0 && commas >= 1))
            ParseError("Warning: Too many parameters:" + line);
        else if (commas < count - 1)
            ParseError("Warning: Too few parameters:" + line);
    }

    CAITrigger trigger(id, 0);
    trigger.m_flags = flags;
    // The parameters: every one but the shape's last ends at a comma; the last is the rest
    // without its final character (the closing parenthesis).
    CParameterReader reader(arguments);
    // Doesn't advance the reader, so it has to be the final read of a shape. For "Myself,3)" a
    // Piece call takes "Myself", the rest is "3)" and this gives "3".
    const auto last = [&reader]() {
        const CString rest = reader.Rest();
        return rest.Left(rest.GetLength() - 1);
    };
    // Integer parameter k of the signature through its own list.
    const auto integer = [&entry](const CString& text, int16_t k) {
        // k is the position in the signature, counted from 1, not the number of the m_int field.
        // In shape 9 the integer is parameter 2 but is stored in m_int1. A wrong k would look the
        // name up in another parameter's list. Without a list, ParseInt reads a plain number.
        return ParseInt(text, GetConstFile(GetParameter(k, entry)));
    };
    // A false result makes the caller reject the whole trigger, unlike named below, which reports
    // the missing string and carries on with an empty one.
    const auto required = [this](const CString& text, const char* message) {
        if (!text.IsEmpty()) return true;
        ParseError(message);
        return false;
    };
    const auto named = [this](const CString& text, const char* message) {
        if (text.IsEmpty()) ParseError(message);
        return StringValue(text);
    };
    // Shapes 11, 15 and 22: the leading string is read whole from its opening quote; the
    // following parameters start after the first comma behind that quote.
    const auto leadingString = [&reader, &arguments]() {
        CParameterReader quoted(arguments.Mid(1));
        const CString value = quoted.ToQuote();
        reader.Skip(',');
        return value;
    };
    static const char* const MISSING[4] = {"Missing First Parameter", "Missing Second Parameter",
                                           "Missing Third Parameter", "Missing Fourth Parameter"};

    // Within a case the pieces must be read in the order of the signature, since each Piece call
    // moves the shared reader. A parameter that ends the line goes through last, which strips the
    // parenthesis; one followed by others goes through Piece.
    switch (shape) {
    case 5:
        break;
    case 4: {
        CString object = last();
        if (!required(object, MISSING[0])) return -1;
        trigger.m_object = ParseObjectTypeAt(object, 0);
        break;
    }
    case 6: {
        const CString value = last();
        if (!required(value, MISSING[0])) return -1;
        trigger.m_int1 = integer(value, 1);
        break;
    }
    case 9: {
        CString object = reader.Piece();
        if (!required(object, MISSING[0])) return -1;
        const CString value = last();
        if (!required(value, MISSING[1])) return -1;
        trigger.m_object = ParseObjectTypeAt(object, 0);
        trigger.m_int1 = integer(value, 2);
        break;
    }
    case 11:
        trigger.m_string1 = leadingString();
        break;
    case 12: {
        trigger.m_string1 = named(reader.Piece(), "Must specify first name");
        trigger.m_int1 = integer(last(), 2);
        break;
    }
    case 13:
    case 34:
    case 18:
    case 38: {
        const CString first = named(reader.Piece(), "Must specify first name");
        // In shapes 13 and 34 an integer follows, so the second string ends at a comma. In the
        // others it closes the parameter list.
        const CString second = named(shape == 18 || shape == 38 ? last() : reader.Piece(), "Must specify second name");
        if (shape == 13) {
            // Shape 13 stores area and name as one string, the area in front: ("Met","GLOBAL",1)
            // gives m_string1 "GLOBALMet" and m_int1 1. The area is also recorded with its line
            // number, because it can't be told apart from the name after merging. Shape 34 keeps
            // the two strings separate.
            m_scopes.push_back({second, m_lineNumber});
            trigger.m_string1 = second + first;
        } else {
            trigger.m_string1 = first;
            trigger.m_string2 = second;
        }
        if (shape == 13 || shape == 34) trigger.m_int1 = integer(last(), 3);
        break;
    }
    case 14: {
        const CString first = reader.Piece();
        if (!required(first, MISSING[0])) return -1;
        const CString second = last();
        if (!required(second, MISSING[1])) return -1;
        trigger.m_int1 = integer(first, 1);
        trigger.m_int2 = integer(second, 2);
        break;
    }
    case 15:
    case 22: {
        trigger.m_string1 = leadingString();
        // The object ends the list in shape 15, while in shape 22 an integer follows it as
        // parameter 3.
        CString object = shape == 15 ? last() : reader.Piece();
        if (!required(object, MISSING[0])) return -1;
        trigger.m_object = ParseObjectTypeAt(object, 0);
        if (shape == 22) trigger.m_int1 = integer(last(), 3);
        break;
    }
    case 19:
    case 31: {
        CString object = reader.Piece();
        if (!required(object, MISSING[0])) return -1;
        const CString second = reader.Piece();
        if (!required(second, MISSING[1])) return -1;
        // Shape 31 has one more integer than shape 19, so the third parameter ends at a comma
        // there and the fourth becomes the last.
        const CString third = shape == 19 ? last() : reader.Piece();
        if (!required(third, MISSING[2])) return -1;
        const CString fourth = shape == 31 ? last() : CString();
        if (shape == 31 && !required(fourth, MISSING[3])) return -1;
        trigger.m_object = ParseObjectTypeAt(object, 0);
        trigger.m_int1 = integer(second, 2);
        trigger.m_int2 = integer(third, 3);
        if (shape == 31) trigger.m_int3 = integer(fourth, 4);
        break;
    }
    case 33:
    case 35: {
        const CString first = named(reader.Piece(), "Must specify first name");
        const CString second = named(reader.Piece(), "Must specify second name");
        const CString third = reader.Piece();
        const CString fourth = last();
        // The fourth parameter's check carries the third's text.
        if (!required(fourth, MISSING[2])) return -1;
        // The scope is recorded only after the check above, so a rejected trigger leaves no entry
        // in m_scopes.
        if (shape == 33) {
            m_scopes.push_back({second, m_lineNumber});
            trigger.m_string1 = second + first;
        } else {
            trigger.m_string1 = first;
            trigger.m_string2 = second;
        }
        trigger.m_int1 = integer(third, 3);
        trigger.m_int2 = integer(fourth, 4);
        break;
    }
    case 36: {
        const CString first = reader.Piece();
        if (!required(first, MISSING[0])) return -1;
        const CString second = reader.Piece();
        if (!required(second, MISSING[1])) return -1;
        const CString third = last();
        if (!required(third, MISSING[2])) return -1;
        trigger.m_int1 = integer(first, 1);
        trigger.m_int2 = integer(second, 2);
        trigger.m_int3 = integer(third, 3);
        break;
    }
    default:
        // Reached by a signature that DecodeActionType can't match (-1) as well as by shapes
        // without a case here. The trigger is still added, carrying just its id and flags.
        ParseError("Parser Error: Unknown statement");
        break;
    }
    m_pCondition->Add(trigger);
    return 1;
}

// -- Actions.

CAIAction CAIScriptFile::ParseAction(CString text) { return ParseActionAt(text, 0); }

// Callers must tell several results apart. A missing keyword or unknown id gives a default
// CAIAction, a missing needed piece gives the id alone, and a missing object in shapes 28, 29 and
// 39 gives an action with id -1. A missing string is reported but doesn't end the parse.
CAIAction CAIScriptFile::ParseActionAt(CString text, int depth) {
    CAIAction result;
    const CString keyword = CAIUtil::ReadToChar(text, '(');
    if (keyword.IsEmpty()) {
        ParseError("Invalid action: No Opening bracket '('");
        return result;
    }
    const int16_t id = DecodeActionID(keyword);
    if (id < 0) return result;
    result.m_actionId = id;
    const CString entry = EntryText(m_actionList, keyword);
    CString parameters = CAIUtil::ReadAfterChar(text, '(');
    if (parameters.IsEmpty()) {
        ParseError("Invalid action: Nothing after opening bracket '('");
        return result;
    }
    // Removes just the outermost closing parenthesis, so an action nested in the parameters keeps
    // its own. As it is gone from here on, the last parameter is read with Rest and needs no
    // further trimming, unlike in ParseTrigger.
    parameters = parameters.Left(parameters.GetLength() - 1);
    int count = 0;
    int shape = DecodeActionType(entry, count);
    // This one action stores its two strings as one, the second first.
    if (shape == 18 && id == 297) shape = 38;
    if (count != -1) {
        // Signatures without parameters and those with one both expect no comma. The -1 count
        // belongs to shape 10, whose nested action brings its own commas.
        const int expected = count == 0 ? 0 : count - 1;
        const int commas = CountCommas(text);
        if (commas < expected) ParseError("Warning: Too few parameters:" + text);
        if (commas > expected) ParseError("Warning: Too many parameters:" + text);
    }

    CParameterReader reader(parameters);
    const CAIAction bare = result; // the id alone, for a required parameter that is missing
    const auto integer = [&entry](const CString& piece, int16_t k) {
        return ParseInt(piece, GetConstFile(GetParameter(k, entry)));
    };
    // A piece the shape cannot do without: "Too few Parameters" and the id alone.
    bool stopped = false;
    const auto need = [&](const CString& piece) {
        if (stopped || !piece.IsEmpty()) return !stopped;
        ParseError("Too few Parameters");
        stopped = true;
        return false;
    };
    const auto named = [this](const CString& piece, const char* message) {
        if (piece.IsEmpty()) ParseError(message);
        return StringValue(piece);
    };
    // Takes the piece by value because ParseObjectTypeAt may overwrite its argument. Selector
    // depth starts at 0 each time, independent of how deeply the action itself is nested.
    const auto object = [this](CString piece) { return ParseObjectTypeAt(piece, 0); };
    const auto invalid = [this](const char* message) {
        ParseError(message);
        return CAIAction(-1, CPoint(-1, -1), 0, -1);
    };
    CString first;
    CString second;
    CString third;

    switch (shape) {
    case 5:
        break;
    case 1:
        result.m_point = ParsePoint(reader.Rest());
        break;
    case 2: {
        // The point is cut at the first comma, so its own text can't contain one.
        const CString point = reader.Piece();
        if (!need(point)) return bare;
        result.m_point = ParsePoint(point);
        result.m_int1 = integer(reader.Rest(), 2);
        break;
    }
    case 3: {
        const CString a = reader.Piece();
        const CString b = reader.Piece();
        const CString c = reader.Piece();
        if (!need(a) || !need(b) || !need(c)) return bare;
        result.m_object = object(a);
        result.m_int1 = integer(b, 2);
        result.m_object2 = object(c);
        break;
    }
    case 4:
        // No check for an empty piece: with nothing between the parentheses the object becomes
        // "Myself". Shape 4 in ParseTrigger rejects the same input.
        result.m_object = object(reader.Rest());
        break;
    case 6:
        result.m_int1 = integer(reader.Rest(), 1);
        break;
    case 7:
    case 8:
    case 9: {
        const CString a = reader.Piece();
        const CString rest = reader.Rest();
        if (!need(a) || !need(rest)) return bare;
        result.m_object = object(a);
        if (shape == 7) result.m_point = ParsePoint(rest);
        if (shape == 8) result.m_object2 = object(rest);
        if (shape == 9) result.m_int1 = integer(rest, 2);
        break;
    }
    case 10: {
        // For Outer(Myself,Inner(1,2)) the actor is "Myself" and the rest is "Inner(1,2)", a
        // complete action text that can go through ParseActionAt again.
        const CString actor = reader.Piece();
        const CString rest = reader.Rest();
        if (!need(actor) || !need(rest)) return bare;
        const CAIObjectType performer = object(actor);
        // Tested before the recursive call so that hostile or runaway nesting ends with an error
        // and the wrapper's id alone instead of exhausting the stack.
        if (depth + 1 >= MAX_NESTING) {
            ParseError("Too deeply nested.");
            return bare;
        }
        CAIAction nested = ParseActionAt(rest, depth + 1);
        // The nested action replaces the wrapper, whose id is dropped; only the performer
        // survives. It is set after the call returns, so with several wrappers the outermost
        // performer wins. The script name is set again because a nested parse that stopped early
        // returns without one.
        nested.m_actor = performer;
        nested.m_scriptName = m_sourceName;
        return nested;
    }
    case 11:
        first = StringValue(reader.Rest());
        break;
    case 12:
        first = named(reader.Piece(), "Must specify file name");
        result.m_int1 = integer(reader.Rest(), 2);
        break;
    case 13:
    case 34:
        first = named(reader.Piece(), "Must specify first name");
        second = named(reader.Piece(), "Must specify second name");
        result.m_int1 = integer(reader.Rest(), 3);
        break;
    case 14: {
        const CString a = reader.Piece();
        const CString rest = reader.Rest();
        if (!need(a) || !need(rest)) return bare;
        result.m_int1 = integer(a, 1);
        result.m_int2 = integer(rest, 2);
        break;
    }
    case 15: {
        first = named(reader.Piece(), "Must specify file name");
        const CString rest = reader.Rest();
        if (!need(rest)) return bare;
        result.m_object = object(rest);
        break;
    }
    case 16:
    case 17: {
        const CString a = reader.Piece();
        // In shape 17 an integer follows the point, so the point has to end at a comma; in shape
        // 16 it is the last parameter.
        const CString point = shape == 16 ? reader.Rest() : reader.Piece();
        if (!need(a) || !need(point)) return bare;
        first = StringValue(a);
        result.m_point = ParsePoint(point);
        if (shape == 17) result.m_int1 = integer(reader.Rest(), 3);
        break;
    }
    case 18:
    case 38:
        first = named(reader.Piece(), "Must specify first name");
        second = named(reader.Piece(), "Must specify second name");
        break;
    case 19:
    case 31:
    case 36: {
        const CString a = reader.Piece();
        const CString b = reader.Piece();
        const CString c = shape == 31 ? reader.Piece() : reader.Rest();
        // Stays empty for shapes 19 and 36, which is why the check below asks for it in shape 31
        // only.
        const CString d = shape == 31 ? reader.Rest() : CString();
        if (!need(a) || !need(b) || !need(c) || (shape == 31 && !need(d))) return bare;
        if (shape == 36) {
            result.m_int1 = integer(a, 1);
            result.m_int2 = integer(b, 2);
            result.m_int3 = integer(c, 3);
        } else {
            result.m_object = object(a);
            result.m_int1 = integer(b, 2);
            result.m_int2 = integer(c, 3);
            if (shape == 31) result.m_int3 = integer(d, 4);
        }
        break;
    }
    case 20:
    case 21:
        first = named(reader.Piece(), "Must specify file name");
        result.m_int1 = integer(reader.Piece(), 2);
        result.m_int2 = integer(reader.Piece(), 3);
        if (shape == 21) result.m_int3 = integer(reader.Piece(), 4);
        break;
    case 22:
    case 23:
    case 24:
    case 27: {
        first = named(reader.Piece(), "Must specify file name");
        const CString target = reader.Piece();
        if (!need(target)) return bare;
        result.m_object = object(target);
        // The four shapes share the leading string and object and differ in what follows: one, two
        // or three integers, or a point. Whichever parameter comes last is read with Rest.
        if (shape == 22) result.m_int1 = integer(reader.Rest(), 3);
        if (shape == 23) {
            result.m_int1 = integer(reader.Piece(), 3);
            result.m_int2 = integer(reader.Rest(), 4);
        }
        if (shape == 24) {
            result.m_int1 = integer(reader.Piece(), 3);
            result.m_int2 = integer(reader.Piece(), 4);
            result.m_int3 = integer(reader.Rest(), 5);
        }
        if (shape == 27) result.m_point = ParsePoint(reader.Rest());
        break;
    }
    case 25:
    case 26: {
        const CString a = reader.Piece();
        const CString b = reader.Piece();
        const CString point = shape == 25 ? reader.Piece() : CAIUtil::ReadToChar(reader.Rest(), ')');
        if (!need(a) || !need(b) || !need(point)) return bare;
        first = StringValue(a);
        second = StringValue(b);
        result.m_point = ParsePoint(point);
        if (shape == 25) result.m_int1 = integer(reader.Rest(), 4);
        break;
    }
    case 28:
    case 29:
    case 30: {
        // Read from quote to quote rather than from comma to comma.
        CParameterReader quoted(parameters.Mid(1));
        // For "a,b","c",Myself this gives a,b first. The two skips then pass the comma between the
        // strings and the next opening quote, so c is read next and Myself is left for the object.
        first = quoted.ToQuote();
        quoted.Skip(',');
        quoted.Skip('"');
        second = quoted.ToQuote();
        if (shape != 28) {
            quoted.Skip(',');
            quoted.Skip('"');
            third = quoted.ToQuote();
        }
        if (shape != 30) {
            quoted.Skip(',');
            CString target = quoted.Rest();
            // Without this test an empty object would silently turn into "Myself".
            if (target.IsEmpty()) return invalid("Missing First Parameter");
            result.m_object = object(target);
        }
        break;
    }
    case 32: {
        const CString point = reader.Piece();
        const CString b = reader.Piece();
        const CString rest = reader.Rest();
        if (!need(point) || !need(b) || !need(rest)) return bare;
        result.m_point = ParsePoint(point);
        result.m_int1 = integer(b, 2);
        result.m_int2 = integer(rest, 3);
        break;
    }
    case 33:
    case 35: {
        first = named(reader.Piece(), "Must specify first name");
        second = named(reader.Piece(), "Must specify second name");
        const CString c = reader.Piece();
        const CString rest = reader.Rest();
        if (!need(rest)) return bare;
        result.m_int1 = integer(c, 3);
        result.m_int2 = integer(rest, 4);
        break;
    }
    case 37:
    case 40: {
        first = named(reader.Piece(), "Must specify first name");
        second = named(reader.Piece(), "Must specify second name");
        const CString c = reader.Piece();
        const CString d = reader.Piece();
        const CString rest = reader.Rest();
        if (!need(d) || !need(rest)) return bare;
        result.m_int1 = integer(c, 3);
        result.m_int2 = integer(d, 4);
        result.m_int3 = integer(rest, 5);
        break;
    }
    case 39: {
        CString target = reader.Piece();
        if (target.IsEmpty()) return invalid("Missing First Param");
        result.m_object = object(target);
        first = named(reader.Piece(), "Must specify first name");
        break;
    }
    case 41: {
        const CString name1 = named(reader.Piece(), "Must specify first name");
        const CString area1 = named(reader.Piece(), "Must specify first area");
        const CString name2 = named(reader.Piece(), "Must specify second name");
        const CString area2 = named(reader.Piece(), "Must specify second area");
        // The integer's list is taken from parameter 5 of the signature, behind the four strings.
        result.m_int1 = integer(reader.Rest(), 5);
        m_scopes.push_back({area1, m_lineNumber});
        m_scopes.push_back({area2, m_lineNumber});
        // Two area and name pairs are merged here rather than in the switch below, which handles a
        // single pair. That switch has an empty case for shape 41 so that its default doesn't
        // overwrite both strings with the unused first and second.
        result.m_string1 = area1 + name1;
        result.m_string2 = area2 + name2;
        break;
    }
    default:
        // The action keeps its id and still receives the script name below, but no parameter is
        // stored.
        ParseError("Unknown Action:" + keyword);
        break;
    }

    // The strings, merged where the shape stores the area in front of the name.
    switch (shape) {
    case 13:
    case 33:
    case 37:
    case 38:
        // The merge puts the area directly in front of the name without padding, whatever its
        // length. Shape 38 arises only from the reassignment near the top of this method.
        m_scopes.push_back({second, m_lineNumber});
        result.m_string1 = second + first;
        break;
    case 29:
    case 30: {
        // Here the area has a fixed width of six characters, so the name starts at index 6: "AB"
        // and "Met" give "AB", four spaces and "Met", while a longer area is cut. The third string
        // remains separate in m_string2.
        CString area = second.Left(6);
        while (area.GetLength() < 6)
            area += ' ';
        result.m_string1 = area + first;
        result.m_string2 = third;
        break;
    }
    case 41:
        break;
    default:
        // Shapes that read fewer than two strings store empty ones here, since first and second
        // start out empty.
        result.m_string1 = first;
        result.m_string2 = second;
        break;
    }
    result.m_scriptName = m_sourceName;
    return result;
}
