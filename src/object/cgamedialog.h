// The dialogue: a dialogue resource (type 1011) loaded into states and replies, and the
// conversation run on it between an owner, the creature whose dialogue it is, and an initiator,
// normally a party member who chooses the replies.
//
// CGameDialogSprite holds one loaded dialogue and the state of the conversation on it: the world
// screen owns one, every creature owns two more, one for each of its dialogue names. A
// CGameDialogEntry is one state (what the owner says) and owns its replies, CGameDialogReply (the
// party's answers and the links to the next state). CMachineStates keeps, per player slot, the
// input mode that says whether that machine is in a conversation (cmachinestates.h).
//
// Every count, offset, index and text range of a file is checked against the file and its table
// before it is used: a file that fails any check loads as an empty dialogue. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/QuDataTypes.h"
#include "core/QuResGame.h"
#include "core/array_p.h"
#include "core/strcore.h"
#include "object/cmachinestates.h"
#include "script/caicondition.h"
#include "script/cairesponse.h"

class CGameSprite;

// The layout of a dialogue file.
namespace DialogFile {
constexpr size_t HEADER_SIZE = 52;
constexpr size_t STATE_SIZE = 16;
constexpr size_t TRANSITION_SIZE = 32;
constexpr size_t TEXT_RECORD_SIZE = 8;
// Header offsets.
constexpr size_t STATE_COUNT = 0x08;
constexpr size_t STATE_OFFSET = 0x0C;
constexpr size_t TRANSITION_COUNT = 0x10;
constexpr size_t TRANSITION_OFFSET = 0x14;
constexpr size_t STATE_TRIGGER_OFFSET = 0x18;
constexpr size_t STATE_TRIGGER_COUNT = 0x1C;
constexpr size_t TRANSITION_TRIGGER_OFFSET = 0x20;
constexpr size_t TRANSITION_TRIGGER_COUNT = 0x24;
constexpr size_t ACTION_OFFSET = 0x28;
constexpr size_t ACTION_COUNT = 0x2C;
constexpr size_t FLAGS = 0x30;
} // namespace DialogFile

class CGameDialogReply {
  public:
    // Transition flags.
    static constexpr uint32_t FLAG_TEXT = 0x1;
    static constexpr uint32_t FLAG_CONDITION = 0x2;
    static constexpr uint32_t FLAG_ACTIONS = 0x4;
    static constexpr uint32_t FLAG_END = 0x8;
    static constexpr uint32_t FLAG_JOURNAL = 0x10;
    static constexpr uint32_t FLAG_FIRST_GROUP = 0x20;
    static constexpr uint32_t FLAG_JOURNAL_QUEST = 0x40;
    static constexpr uint32_t FLAG_JOURNAL_DONE = 0x80;
    static constexpr uint32_t FLAG_JOURNAL_INFO = 0x100;
    static constexpr uint32_t FLAG_INSTANT = 0x200;
    static constexpr uint32_t FLAG_CLEAR_ACTIONS = 0x400;
    // The shown number of a reply whose condition failed at the last display.
    static constexpr uint8_t NOT_SHOWN = 255;
    // Journal entry types.
    static constexpr uint16_t JOURNAL_QUEST = 1;
    static constexpr uint16_t JOURNAL_DONE = 2;
    static constexpr uint16_t JOURNAL_INFO = 4;

    CGameDialogReply();

    // Whether the condition holds for the owner; the condition text is compiled first when it
    // is still pending. A reply without condition always holds.
    bool Hold(CGameSprite* owner);
    // Runs the choice: the actions (wrapped once in SETINTERRUPT 0 ... 1, queued on the owner or
    // run at once with FLAG_INSTANT) and the journal entry. False when the reply ends the
    // conversation; else true with the next dialogue name and state number.
    bool Pick(CGameSprite* owner, CResRef& nextDialog, int32_t& nextState);
    // Queues the leading instant actions at the head of the owner's queue and runs them at once;
    // the rest of the response goes to the owner as a response of its own.
    void ProcessInstants(CGameSprite* owner);
    // The journal type of the flags.
    uint16_t GetJournalType() const;

    uint32_t m_flags;
    uint32_t m_text;        // -1 without FLAG_TEXT
    uint32_t m_journalText; // -1 without FLAG_JOURNAL
    CAICondition m_condition;
    CString m_conditionText;
    int32_t m_bConditionPending;
    int32_t m_bHasCondition;
    CAIResponse m_response;
    CString m_responseText;
    int32_t m_bResponsePending;
    int32_t m_bActionsWrapped;
    CResRef m_nextDialog;
    int32_t m_nextState;
    uint32_t m_displayHandle; // its line in the world screen's text display; 0 when not shown
    int32_t m_bLink;          // shown as the continue or end button
    uint8_t m_shownNumber;    // 1 up; NOT_SHOWN when its condition failed
};

class CGameDialogEntry : public CTypedPtrArray<CPtrArray, CGameDialogReply*> {
  public:
    CGameDialogEntry();
    ~CGameDialogEntry() override;
    CGameDialogEntry(const CGameDialogEntry&) = delete;
    CGameDialogEntry& operator=(const CGameDialogEntry&) = delete;

    // Shows the state's text and its qualifying replies in the world screen's text display.
    void Display(CGameSprite* owner, uint32_t replyNameColor, int firstFlag, int nameless, const CString& itemName);
    // Takes the shown replies off the display and echoes the chosen one (a listed reply with
    // text) under the initiator's name. Acts only for 0 <= chosen < the reply count or -2.
    void RemoveReplies(int32_t chosen, uint32_t nameColor, const CString& name);

    uint32_t m_text;
    CAICondition m_startCondition;
    int32_t m_stateTriggerIndex; // the sort key
    int32_t m_stateNumber;
    int32_t m_bChosen;
    int32_t m_bLink;
};

class CGameDialogSprite {
  public:
    // Engine strings.
    static constexpr uint32_t STRING_CONTINUE = 0xF00015;
    static constexpr uint32_t STRING_END = 0xF00016;
    static constexpr uint32_t STRING_WAITING = 0xF00000;
    // Text colours.
    static constexpr uint32_t COLOR_STATE = 0xBED7D7;
    static constexpr uint32_t COLOR_REPLY_LEAD = 0x212EFF;
    static constexpr uint32_t COLOR_REPLY_OTHER = 0xBED7D7;
    static constexpr uint32_t COLOR_ECHO = 0xD7C8A0;
    // The response marker of the end choice, and of no choice yet.
    static constexpr int32_t MARKER_END = -2;
    static constexpr int32_t MARKER_NONE = -1;
    static constexpr int32_t TIMEOUT = 6;
    static constexpr int32_t MP_WAIT = 10;
    // The scroll to the owner runs at this speed when it is short, else the view jumps.
    static constexpr int SCROLL_SPEED = -4;
    static constexpr int64_t SCROLL_DISTANCE_SQUARED = 490000;
    // Game input modes while a conversation runs that this machine leads, that another leads.
    static constexpr uint32_t INPUT_MODE_LEAD = CMachineStates::INPUT_MODE_LEAD;
    static constexpr uint32_t INPUT_MODE_OTHER = CMachineStates::INPUT_MODE_OTHER;
    static constexpr uint32_t INPUT_MODE_NONE = CMachineStates::INPUT_MODE_NONE;
    static constexpr uint16_t COMMAND_PAUSE = 75;
    static constexpr uint32_t SCROLL_DELAY = 100;
    // The mixer channel of spoken dialogue lines.
    static constexpr int DIALOG_CHANNEL = 6;

    CGameDialogSprite();
    ~CGameDialogSprite();
    CGameDialogSprite(const CGameDialogSprite&) = delete;
    CGameDialogSprite& operator=(const CGameDialogSprite&) = delete;

    // The dialogue flags of the resource's header; 0 when the state table starts before the
    // flags field, for a file shorter than the header and for a missing or empty resource.
    static uint32_t GetFlagsFromFile(const CResRef& name);
    // The same for bytes in memory.
    static uint32_t GetFlagsFromBytes(const uint8_t* data, size_t size);
    // An empty name clears the dialogue. The same name as the loaded one replaces only the two
    // handles; any other is demanded and unmarshalled (a missing or empty resource clears it).
    void Load(const CResRef& name, int32_t initiator, int32_t owner, int32_t itemDialog);
    // Builds the states from the bytes; keepTexts leaves reply conditions and actions as text,
    // compiled when first needed. False (and an empty dialogue) when the file fails a check.
    bool Unmarshal(const uint8_t* data, size_t size, int32_t initiator, int32_t owner, const CResRef& name,
                   int keepTexts);
    // Frees every state and reply and resets the conversation.
    void ClearMarshal();

    // -- The conversation.
    // Enters the first state whose starting condition holds for the owner (by message); 0 when
    // none does.
    int StartDialog(CGameSprite* owner);
    // Shows the state; 0 for a state number that is not loaded or a missing initiator.
    int EnterDialog(int32_t state, CGameSprite* owner, int firstFlag, int nameless, int itemDialog);
    // Once per world-screen update for the current dialogue.
    void AsynchronousUpdate();
    // Binds the dialogue of that name for the jump; 0 when no creature near the owner uses it.
    int Reload(const CResRef& name, CGameSprite* owner);
    void EndDialog() {
        m_bWaitingForResponse = 0;
        m_responseMarker = MARKER_NONE;
    }
    // Ends both participants' dialogue states.
    void ResetDialogStates();
    void SetResponseMarker(int32_t marker) { m_responseMarker = marker; }
    // The text display scrolls to its end SCROLL_DELAY milliseconds from now, on the game's clock
    // (CQuorin::GameTicks).
    void SetUpdateScroll();
    void UpdateDialogColors() {}
    // Draws a rumour from the dialogue for the creature; index walks the valid rumours.
    bool FetchRumor(const CResRef& name, CGameSprite* creature, int32_t& index, CString& text);

    // The current state, or null.
    CGameDialogEntry* GetCurrentEntry() const;

    CTypedPtrArray<CPtrArray, CGameDialogEntry*> m_dialogEntries;     // file order, owned
    CTypedPtrArray<CPtrArray, CGameDialogEntry*> m_dialogEntriesSort; // evaluation order
    CResRef m_file;
    uint32_t m_dialogFlags;
    int32_t m_initiator;
    int32_t m_owner;
    int32_t m_currentEntryIndex;
    int32_t m_bWaitingForResponse;
    int32_t m_responseMarker;
    CString m_initiatorName;
    uint32_t m_initiatorColor;
    int32_t m_bItemDialog;
    int32_t m_bNameless;
    int32_t m_timeout;
    int32_t m_mpWaitCounter;
    int32_t m_bVoice;
    uint32_t m_scrollTime; // ticks of the loop's clock; 0 when unset
};
