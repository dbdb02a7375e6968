// CAIScriptFile: the script compiler, which turns script source text into the compiled model.
// For now it compiles the texts that dialogues hold: a condition (one trigger per line) and a
// response (one action per line). A statement is a name from the id list "TRIGGER" or "ACTION",
// "!" before a trigger negating it, and in brackets integer literals and strings in double quotes,
// separated by commas; integers fill the first, second and third integer parameter in order and
// strings the first and second string parameter. Object selectors, points, names of ids as
// integers and whole scripts arrive with the rest of the language. Main thread only.
#pragma once

#include <cstdint>

#include "core/strcore.h"
#include "rules/caiidlist.h"
#include "script/caicondition.h"
#include "script/cairesponse.h"

class CAIScriptFile {
  public:
    // The line state of the compiler.
    static constexpr int16_t NO_MODE = 0;
    static constexpr int16_t CONDITIONAL_MODE = 1;
    static constexpr int16_t RESPONSE_MODE = 2;
    static constexpr int16_t ERROR_MODE = -1;
    // Keywords of the source language.
    static const CString IF;
    static const CString THEN;
    static const CString RESPONSE;
    static const CString END;

    // No mode, line 0, no condition or response; loads the id lists "TRIGGER", "ACTION" and
    // "OBJECT" (a missing list stays empty and every lookup in it fails).
    CAIScriptFile();
    ~CAIScriptFile();
    CAIScriptFile(const CAIScriptFile&) = delete;
    CAIScriptFile& operator=(const CAIScriptFile&) = delete;

    // Empties the error text, line 0, no mode, frees the condition and the response.
    void Clear();
    // Compiles the text as a condition into m_pCondition (never null afterwards), one trigger
    // per line; the messages of the lines that did not compile are in m_errors, and those lines
    // add nothing.
    void ParseConditionalString(const CString& text);
    // Compiles the text as a response of weight 100 into m_pResponse (never null afterwards),
    // one action per line; messages as above.
    void ParseResponseString(const CString& text);
    // Compiles one line in the current mode; the mode after it.
    int16_t ParseOneLine(const CString& line);

    // Frees the condition and makes a new empty one.
    void NewConditional();
    // Frees the response and makes a new empty one of that weight.
    void NewResponse(int16_t weight);
    // Appends text, " Line Number:", the line number and a line feed to m_errors.
    void ParseError(const CString& text);
    // The id of the name in the trigger or action list (low 16 bits); -1 with a message when
    // the list does not hold it.
    int16_t DecodeTriggerID(const CString& name);
    int16_t DecodeActionID(const CString& name);

    int16_t m_parseMode;
    int32_t m_lineNumber;
    CAICondition* m_pCondition; // owned; null until a condition is compiled
    CAIResponse* m_pResponse;   // owned; null until a response is compiled
    CString m_errors;           // messages of the current compile, each ending in a line feed
    CString m_sourceName;       // copied into every compiled action
    CAIIdList m_actionList;
    CAIIdList m_triggerList;
    CAIIdList m_objectList;

  private:
    // The text lines of a compile, numbered from 1; a final line feed adds no empty line.
    void ParseLines(CString text);
    // One statement: name, bracketed arguments. False with a message when it is not one that
    // this compiler reads; then nothing is stored.
    struct CStatement {
        CString m_name;
        int32_t m_ints[3] = {0, 0, 0};
        int m_intCount = 0;
        CString m_strings[2];
        int m_stringCount = 0;
    };
    bool ParseStatement(const CString& line, CStatement& out);
    void ParseTrigger(const CString& line);
    void ParseAction(const CString& line);
};
