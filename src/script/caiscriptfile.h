// CAIScriptFile: the script compiler, which turns script source text into the compiled model,
// and the decompiler, which turns compiled scripts back into source text.
//
// Source text is read line by line. A block is written IF, trigger lines, THEN, one or more
// RESPONSE #weight lines each followed by action lines, END. A trigger line is an optional "!",
// a name from the id list "TRIGGER", "(", parameters separated by commas, ")"; an action line
// the same with a name from "ACTION". What parameters a statement takes comes from the
// parameter signature of its list entry (for example "SetGlobal(S:Name*,S:Area*,I:Value*)"):
// strings in double quotes, integers as decimal numbers or names of the id list that the
// signature names after "*", object selectors, points "[X.Y]" and one nested action.
//
// Compiling never stops at a problem: every message is appended to m_errors as the message,
// " Line Number:", the line number and a line feed, and callers decide whether to show it.
// Main thread only; one caller at a time per object.
#pragma once

#include <cstdint>
#include <vector>

#include "core/base.h"
#include "core/filecore.h"
#include "core/strcore.h"
#include "rules/caiidlist.h"
#include "script/caiaction.h"
#include "script/caicondition.h"
#include "script/cairesponse.h"
#include "script/caiscript.h"
#include "script/caitrigger.h"

class CGameObject;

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
    static const CString COMMENT;
    // Type letters and separators of parameter signatures ("I:Value*Stats").
    static constexpr char PARAM_TYPE_STRING = 'S';
    static constexpr char PARAM_TYPE_ACTION = 'A';
    static constexpr char PARAM_TYPE_OBJECTTYPE = 'O';
    static constexpr char PARAM_TYPE_INT = 'I';
    static constexpr char PARAM_TYPE_POINT = 'P';
    static constexpr char NAME_MARKER = ':';
    static constexpr char CONST_MARKER = '*';
    // Object functions around one selector and actions nested inside one another are compiled
    // by recursion; a text nested deeper than this is reported ("Too deeply nested.") and its
    // inner part is not compiled, so no line can exhaust the stack. Far above the five object
    // function slots a selector has.
    static constexpr int MAX_NESTING = 32;

    // No mode, line 0, an empty script; loads the id lists "TRIGGER", "ACTION" and "OBJECT"
    // (a missing list stays empty and every lookup in it fails).
    CAIScriptFile();
    ~CAIScriptFile();
    CAIScriptFile(const CAIScriptFile&) = delete;
    CAIScriptFile& operator=(const CAIScriptFile&) = delete;

    // Loads the three id lists again; true.
    bool LoadAllLists();
    // Empties the error text, line 0, no mode, a new empty script, frees the response set, the
    // condition and the response. m_sourceName stays.
    void Clear();

    // Entry points. The results are read from the members afterwards: a whole script in
    // m_pScript (one block per IF ... END), a condition in m_pCondition, an action list in
    // m_pResponse, a response set in m_pResponseSet.
    //
    // The file entry points read any path they are given and have no caller in the engine: they
    // are for tests and tools. A file that cannot be opened compiles no line and reports
    // "Can not open file:" with the name. A file ending in a line feed yields a last, empty line.
    void ParseFile(const CString& fileName);
    void ParseConditional(const CString& fileName);
    void ParseResponseSet(const CString& fileName);
    void ParseResponse(const CString& fileName);
    // The text entry points: lines up to each line feed; a final line feed adds no empty line.
    void ParseFileString(const CString& text);
    // A condition in m_pCondition (never null afterwards), one trigger per line.
    void ParseConditionalString(const CString& text);
    // A response of weight 100 in m_pResponse (never null afterwards), one action per line.
    void ParseResponseString(const CString& text);
    // Compiles one line in the current mode; the mode after it.
    int16_t ParseOneLine(const CString& line);

    // Block assembly. NewConditional replaces the condition with an empty one. NewResponse
    // moves an open response into the response set (or frees it without a set) and opens an
    // empty one of that weight. SaveEntry, when a condition and a response set exist, closes
    // the open response into the set and appends a copy of the block to the script.
    void NewConditional();
    void NewResponse(int16_t weight);
    void SaveEntry();

    // Appends text, " Line Number:", the line number and a line feed to m_errors.
    void ParseError(const CString& text);
    // The id of the name in its list, or -1 with a message when the list lacks it: trigger and
    // action ids keep their low 16 bits, object-function codes their low 8 bits.
    int16_t DecodeTriggerID(const CString& name);
    int16_t DecodeActionID(const CString& name);
    int16_t DecodeSpecialCase(const CString& name);
    // "[X.Y]" as a point of two signed 16-bit coordinates; (0, 0) with "Illegal Point.  Proper
    // format: [X.Y]" when the text is not of that form.
    CPoint ParsePoint(const CString& text);

    // Parameter signatures of list entries ("Name(S:Name*,I:Value*Stats)"). None report.
    // Parameter n (from 1; below 1 counts as 1), trimmed; empty when there are fewer.
    static CString GetParameter(int16_t n, const CString& entryText);
    // The parameter before its first ":" (all of it without one).
    static CString GetParameterType(const CString& parameter);
    // The id-list name after its first "*", empty without one.
    static CString GetConstFile(const CString& parameter);
    // False only when parameter 1 is named "Name" and parameter 2 "Area" (any case), neither
    // with an id list: the two strings are then stored as one, area first.
    static bool DontMergeStrings(const CString& entryText);
    // The signature shape (the number naming the sequence of parameter types) or -1, and the
    // number of parameters a statement of that shape is expected to have (-1: not counted; 0
    // together with -1).
    static int DecodeActionType(const CString& entryText, int& count);
    // One integer parameter: the id of the value's name in the id list of that name (loaded for
    // this call), else the value as a signed decimal number (digits up to the first other
    // character, 0 without any), held at the 64-bit limits and cut to 32 bits.
    static int ParseInt(const CString& value, const CString& idListName);

    // Object selectors: a quoted script name, a bracketed list of up to seven id values
    // ("[EA.GENERAL.RACE.CLASS.SPECIFIC.GENDER.ALIGN]", by name or number), an object function
    // of the OBJECT list, or object functions around another selector. Functions fill the five
    // slots innermost first; an empty text becomes "Myself" (in the caller's string too).
    CAIObjectType ParseObjectType(CString& text);
    CAIObjectType ParseObjectFunction(const CString& text);
    CAIObjectType ParseObjectAtomic(const CString& text);

    // One trigger line into m_pCondition: 1, or -1 with nothing appended.
    int ParseTrigger(CString line);
    // One action text; never fails without an action (see the messages in m_errors).
    CAIAction ParseAction(CString text);

    // Decompiler: everything is appended to m_decompileText. The object path renders loaded
    // records; trigger lines end in "// <TRUE>" or "// <FALSE>", whether the object (may be
    // null: FALSE) holds the status trigger now.
    int WriteDecompileText(const CString& text);
    void DecompileScript(const CAIScript& script, CGameObject* object);
    void DecompileConditionResponse(const CAIConditionResponse& block, CGameObject* object);
    void DecompileCondition(const CAICondition& condition, CGameObject* object);
    void DecompileResponseSet(const CAIResponseSet& responses, CGameObject* object);
    void DecompileTrigger(const CAITrigger& trigger, CGameObject* object);
    void DecompileResponse(const CAIResponse& response, CGameObject* object);
    void DecompileAction(CAIAction action, CGameObject* object);
    void DecompileObject(const CAIObjectType& selector, CGameObject* object);
    void DecompileInt(int value, const CString& idListName);
    // The text path renders compiled-script text ("SC\n" ... "SC\n") block by block, the same
    // way as the object path but without the evaluation comments. Any text gives defined output.
    bool DecompileScript(const CString& compiledText);
    void ReadConditionResponse(CString block);
    void ReadCondition(CString record);
    void ReadTrigger(const CString& record);
    void ReadResponseSet(CString record);
    void ReadResponse(const CString& record);
    void ReadAction(const CString& record);
    void ReadObject(const CString& record);

    int16_t m_parseMode;
    int32_t m_lineNumber;
    CAIScript* m_pScript;           // owned; never null
    CAIResponseSet* m_pResponseSet; // owned; null when no block is between THEN and END
    CAICondition* m_pCondition;     // owned; null until a condition is begun
    CAIResponse* m_pResponse;       // owned; null when no response is open
    CString m_errors;               // messages of the current compile, each ending in a line feed
    // Every scope string the current compile put in front of a variable name, with its line:
    // the running game takes a combined name's first six characters as its scope, so a tool can
    // refuse a scope of another length before it reaches a game.
    struct CScopeUse {
        CString m_scope;
        int32_t m_line;
    };
    std::vector<CScopeUse> m_scopes;
    CFile m_file;            // the source of the file entry points while they read
    CString m_sourceName;    // copied into every compiled action
    CString m_decompileText; // output of the decompiler
    CAIIdList m_actionList;
    CAIIdList m_triggerList;
    CAIIdList m_objectList;

  private:
    void ParseLines(CString text);
    void ParseOpenFile(const CString& fileName);
    CAIObjectType ParseObjectTypeAt(CString& text, int depth);
    CAIObjectType ParseObjectFunctionAt(const CString& text, int depth);
    CAIAction ParseActionAt(CString text, int depth);
    // The entry text of the first list entry with that name, empty when none.
    static CString EntryText(const CAIIdList& list, const CString& name);
    // The entry text of the entry of that id, empty when none.
    static CString EntryTextOfId(const CAIIdList& list, int id);
    void DecompileTriggerLine(const CAITrigger& trigger, CGameObject* object, bool comment);
};
