// Dialogue resources loaded into states and replies, and the conversations run on them.
#include "object/cgamedialog.h"
#include "core/QuTicks.h"

#include <cstdlib>
#include <vector>

#include <SDL.h>

#include "app/QuorinLua.h"
#include "app/ckorvanquorin.h"
#include "area/cgamearea.h"
#include "audio/QuSound.h"
#include "core/ByteReader.h"
#include "creature/citem.h"
#include "creature/objcreature.h"
#include "game/vangame.h"
#include "net/cmessageai.h"
#include "net/cmessagedialog.h"
#include "object/cgameobjectarray.h"
#include "screens/vanscreenworld.h"
#include "script/caiscriptfile.h"

namespace {

// A text table record: where a script text lies in the file.
struct CTextRecord {
    // Counted from the start of the file. ReadTextTable has checked that m_length bytes from here
    // lie inside it.
    uint32_t m_offset;
    uint32_t m_length;
};

// The never-holding condition of a state or reply without a usable trigger text.
const char* const FALSE_CONDITION = "False()\n";

// A state owns a run of the one transition table that all states share: with m_firstTransition 4
// and m_transitionCount 3 it owns the transitions 4, 5 and 6.
struct CStateRecord {
    uint32_t m_text;
    uint32_t m_firstTransition;
    uint32_t m_transitionCount;
    // -1 means the state has no trigger text; Unmarshal then gives it the condition that never
    // holds.
    int32_t m_triggerIndex;
};

// m_flags decides which of the other fields count: texts and indices are copied or checked under
// their own flag, so a field whose flag is clear may hold anything.
struct CTransitionRecord {
    uint32_t m_flags;
    uint32_t m_text;
    uint32_t m_journalText;
    int32_t m_triggerIndex;
    int32_t m_actionIndex;
    char m_nextDialog[9];
    int32_t m_nextState;
};

// The checked tables of one file. Every range has been checked against the file, so the text
// of any record can be copied without a further test.
struct CDialogTables {
    // The dialogue's own flags out of the header, 0 when the header is too short to have them.
    uint32_t m_flags = 0;
    std::vector<CStateRecord> m_states;
    std::vector<CTransitionRecord> m_transitions;
    std::vector<CTextRecord> m_stateTriggers;
    std::vector<CTextRecord> m_transitionTriggers;
    std::vector<CTextRecord> m_actions;
};

// Reads count records of recordSize bytes at offset; false when they do not lie wholly in the
// file. A count of 0 reads nothing wherever the table is said to start.
template <class Record, class ReadOne>
bool ReadTable(CByteReader& file, uint32_t offset, uint32_t count, size_t recordSize, std::vector<Record>& out,
               ReadOne readOne) {
    // Cleared before the test for 0, so that an empty table does not keep records of an earlier
    // read.
    out.clear();
    if (count == 0) return true;
    // Dividing the file size instead of multiplying the count rules out an overflow, and it bounds
    // the resize below. In a file of 100 bytes at most 12 records of 8 bytes pass.
    if (count > file.Size() / recordSize) return false;
    // The records are read through a window that is exactly as long as the table, so a reader that
    // takes too much fails instead of running on into the next table.
    CByteReader table = file.Sub(offset, static_cast<size_t>(count) * recordSize);
    if (table.Failed()) return false;
    out.resize(count);
    for (Record& record : out)
        readOne(table, record);
    return table.Ok();
}

// Checks on two levels: the table must lie in the file, and so must the text that each record
// points to. One bad record refuses the whole table.
bool ReadTextTable(CByteReader& file, uint32_t offset, uint32_t count, std::vector<CTextRecord>& out) {
    if (!ReadTable(file, offset, count, DialogFile::TEXT_RECORD_SIZE, out, [](CByteReader& table, CTextRecord& record) {
            record.m_offset = table.U32();
            record.m_length = table.U32();
        }))
        return false;
    for (const CTextRecord& record : out) {
        if (!file.Contains(record.m_offset, record.m_length)) return false;
    }
    return true;
}

// An index of the file into a table: -1 (none) or a record of the table.
bool IndexFits(int32_t index, size_t tableSize) {
    // The sign is tested before the cast, which would turn a negative index into a huge one. For a
    // table of 3 the values -1, 0, 1 and 2 fit; -2 and 3 do not.
    return index == -1 || (index >= 0 && static_cast<size_t>(index) < tableSize);
}

// Reads the header, then the five tables, then checks the references between them. On false the
// tables may be partly filled, and the caller must drop them, as Unmarshal does.
bool ReadTables(const uint8_t* data, size_t size, CDialogTables& tables) {
    if (data == nullptr || size < DialogFile::HEADER_SIZE) return false;
    CByteReader file(data, size);
    // The ten fields lie one after the other from here, so the order of the reads below is the
    // layout of the file and must not change.
    file.Seek(DialogFile::STATE_COUNT);
    const uint32_t stateCount = file.U32();
    const uint32_t stateOffset = file.U32();
    const uint32_t transitionCount = file.U32();
    const uint32_t transitionOffset = file.U32();
    // From here on the offset comes before the count, the reverse of the two pairs above.
    const uint32_t stateTriggerOffset = file.U32();
    const uint32_t stateTriggerCount = file.U32();
    const uint32_t transitionTriggerOffset = file.U32();
    const uint32_t transitionTriggerCount = file.U32();
    const uint32_t actionOffset = file.U32();
    const uint32_t actionCount = file.U32();
    tables.m_flags = CGameDialogSprite::GetFlagsFromBytes(data, size);
    if (file.Failed()) return false;

    // The chain stops at the first table that fails. The cross checks below need all five, because
    // they compare indices with the table sizes.
    const bool read =
        ReadTable(file, stateOffset, stateCount, DialogFile::STATE_SIZE, tables.m_states,
                  [](CByteReader& table, CStateRecord& state) {
                      state.m_text = table.U32();
                      state.m_firstTransition = table.U32();
                      state.m_transitionCount = table.U32();
                      state.m_triggerIndex = static_cast<int32_t>(table.U32());
                  }) &&
        ReadTable(file, transitionOffset, transitionCount, DialogFile::TRANSITION_SIZE, tables.m_transitions,
                  [](CByteReader& table, CTransitionRecord& transition) {
                      transition.m_flags = table.U32();
                      transition.m_text = table.U32();
                      transition.m_journalText = table.U32();
                      transition.m_triggerIndex = static_cast<int32_t>(table.U32());
                      transition.m_actionIndex = static_cast<int32_t>(table.U32());
                      table.Name8(transition.m_nextDialog);
                      transition.m_nextState = static_cast<int32_t>(table.U32());
                  }) &&
        ReadTextTable(file, stateTriggerOffset, stateTriggerCount, tables.m_stateTriggers) &&
        ReadTextTable(file, transitionTriggerOffset, transitionTriggerCount, tables.m_transitionTriggers) &&
        ReadTextTable(file, actionOffset, actionCount, tables.m_actions);
    if (!read) return false;

    for (const CStateRecord& state : tables.m_states) {
        // Summed in 64 bits: a first transition of 0xFFFFFFFF and a count of 2 would wrap to 1 in
        // 32 bits and pass the test.
        const uint64_t end = static_cast<uint64_t>(state.m_firstTransition) + state.m_transitionCount;
        if (end > tables.m_transitions.size()) return false;
        if (!IndexFits(state.m_triggerIndex, tables.m_stateTriggers.size())) return false;
    }
    for (const CTransitionRecord& transition : tables.m_transitions) {
        // The index is tested under the same flag under which Unmarshal uses it. A stray value in
        // a transition without the flag is therefore no damage.
        if ((transition.m_flags & CGameDialogReply::FLAG_CONDITION) != 0 &&
            !IndexFits(transition.m_triggerIndex, tables.m_transitionTriggers.size()))
            return false;
        if ((transition.m_flags & CGameDialogReply::FLAG_ACTIONS) != 0 &&
            !IndexFits(transition.m_actionIndex, tables.m_actions.size()))
            return false;
    }
    return true;
}

// The text of a checked record, copied by its exact length.
CString TextOf(const uint8_t* data, const CTextRecord& record) {
    // The length is passed along because the copy must not depend on a zero byte after the text.
    return CString(reinterpret_cast<const char*>(data) + record.m_offset, static_cast<int>(record.m_length));
}

// The compiler's messages go to the log, and with the option "Debug Mode" to the dialogue display
// under the dialogue's name.
void ShowCompileErrors(const CResRef& dialog, const char* kind, const CString& errors) {
    // The callers come here after every parse, whether it went well or not; no messages means
    // nothing to tell.
    if (errors.IsEmpty()) return;
    SDL_Log("Dialogue %s %s %s", static_cast<const char*>(dialog.GetResRefStr()), kind,
            static_cast<const char*>(errors));
    if (g_pKorvanQuorin == nullptr) return;
    const CVanGame* game = g_pKorvanQuorin->m_pObjectGame;
    CScreenWorld* world = g_pKorvanQuorin->m_pEngineWorld;
    if (game == nullptr || world == nullptr || game->m_options.m_bDebugMode == 0) return;
    world->ShowDialogLine(dialog.GetResRefStr() + " " + kind, errors, CGameDialogSprite::COLOR_STATE,
                          CGameDialogSprite::COLOR_STATE, -1, 0, 0, 0);
}

// The result can be null, before the application exists or while it has no world screen, so
// callers test it. A result that is not null also proves that g_pKorvanQuorin is set.
CScreenWorld* World() { return g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pEngineWorld : nullptr; }

// Takes the message over: it goes to the handler, or is deleted when there is no application.
// Fields of the message must be set before the call, and the caller must not touch it afterwards.
void Send(CMessage* message) {
    if (g_pKorvanQuorin != nullptr) {
        g_pKorvanQuorin->m_cMessageHandler.AddMessage(message, 0);
    } else {
        delete message;
    }
}

// Without an application the caller gets a default-built record, so it needs no test of its own
// before using the text.
STR_RES Fetch(uint32_t reference) {
    STR_RES result;
    if (g_pKorvanQuorin != nullptr) g_pKorvanQuorin->m_cTlkTable.Fetch(reference, result, 0);
    return result;
}

void SetLuaString(const char* name, const CString& value) {
    if (g_lua == nullptr) return;
    // lua_setglobal takes the pushed value off again, which leaves the Lua stack as it was.
    lua_pushstring(g_lua, value);
    lua_setglobal(g_lua, name);
}

// The colour of the replies: this machine's own choices stand out.
uint32_t ReplyColor() {
    const CScreenWorld* world = World();
    return world != nullptr && world->m_bLeadingDialog != 0 ? CGameDialogSprite::COLOR_REPLY_LEAD
                                                            : CGameDialogSprite::COLOR_REPLY_OTHER;
}

// Speaks a line's sound on the dialogue channel of the owner's area. A sound that does not loop
// belongs to the mixer once it plays, so the line may go at once.
void PlayLine(STR_RES& line, CGameSprite* owner) {
    CSound& sound = line.cSound;
    // The mixer keeps the area a sound belongs to by its address.
    sound.SetChannel(CGameDialogSprite::DIALOG_CHANNEL, reinterpret_cast<unsigned long>(owner->m_pArea));
    // A line without a recorded sound ends here; its text is shown all the same, since that is the
    // callers' work.
    if (sound.GetRes() == nullptr) return;
    if (sound.GetLooping() == 0) sound.SetFireForget(1);
    sound.Play(0);
}

// Shows the owner's area and scrolls the view toward the owner: smoothly when the way is short
// or the owner is already on screen, else the view jumps.
void ShowOwner(CGameSprite* owner) {
    CVanGame* game = Game();
    CGameArea* area = owner->m_pArea;
    if (game == nullptr || area == nullptr) return;
    if (!area->IsVisibleArea()) {
        for (int index = 0; index < CVanGame::MAX_AREAS; ++index) {
            // The game keeps the visible area as an index, so the area has to be looked up by its
            // address. If it is in no slot nothing is switched, and the visibility test further
            // down ends the call.
            if (game->m_gameAreas[index] != area) continue;
            CGameArea* visible = game->m_gameAreas[game->m_visibleArea];
            // The old area is put to rest while m_visibleArea still names it; the new one is woken
            // after the index has changed.
            if (visible != nullptr) visible->OnDeactivation();
            game->m_visibleArea = static_cast<uint8_t>(index);
            area->OnActivation();
            break;
        }
    }
    CScreenWorld* world = World();
    if (world == nullptr || g_pKorvanQuorin->GetActiveEngine() != world || !area->IsVisibleArea()) return;
    const CRect& viewport = area->m_cVantorix.m_rectViewPort;
    const int64_t width = viewport.right - viewport.left;
    const int64_t height = viewport.bottom - viewport.top;
    int32_t x = 0;
    int32_t y = 0;
    area->m_cVantorix.GetViewPosition(x, y);
    // The view position is the upper left corner, so half the viewport is taken off to centre the
    // owner: with the owner at x 1000 and a width of 800 the view goes to x 600.
    const CPoint target(static_cast<int32_t>(owner->m_pos.x - width / 2),
                        static_cast<int32_t>(owner->m_pos.y - height / 2));
    const bool onScreen =
        owner->m_pos.x >= x && owner->m_pos.x < x + width && owner->m_pos.y >= y && owner->m_pos.y < y + height;
    // The distances are 64 bits wide because their squares are summed: 50000 squared is already
    // 2500000000, more than a signed 32-bit number holds.
    const int64_t dx = static_cast<int64_t>(target.x) - x;
    const int64_t dy = static_cast<int64_t>(target.y) - y;
    const bool near = dx * dx + dy * dy <= CGameDialogSprite::SCROLL_DISTANCE_SQUARED;
    world->StartScroll(target, static_cast<int16_t>(onScreen || near ? CGameDialogSprite::SCROLL_SPEED : 0));
}

// The game's one shared compiler, or null without a game. Each parse leaves its result in the
// compiler's own members, so callers copy it out with Set before they parse the next text.
CAIScriptFile* Compiler() {
    CVanGame* game = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pObjectGame : nullptr;
    return game != nullptr ? &game->GetScriptCompiler() : nullptr;
}

} // namespace

// -- Replies and states.

CGameDialogReply::CGameDialogReply()
    : m_flags(0), m_text(0xFFFFFFFF), m_journalText(0xFFFFFFFF), m_bConditionPending(0), m_bHasCondition(0),
      m_bResponsePending(0), m_bActionsWrapped(0), m_nextState(0), m_displayHandle(0), m_bLink(0), m_shownNumber(0) {}

// The quest flag is tested first and so wins over the other two. A reply with none of the three
// flags is filed as JOURNAL_INFO.
uint16_t CGameDialogReply::GetJournalType() const {
    if ((m_flags & FLAG_JOURNAL_QUEST) != 0) return JOURNAL_QUEST;
    if ((m_flags & FLAG_JOURNAL_INFO) != 0 && (m_flags & FLAG_JOURNAL_DONE) == 0) return JOURNAL_DONE;
    return JOURNAL_INFO;
}

CGameDialogEntry::CGameDialogEntry()
    : m_text(0xFFFFFFFF), m_stateTriggerIndex(-1), m_stateNumber(0), m_bChosen(0), m_bLink(0) {}

// The entry owns its replies. The list holds bare pointers, so each reply is deleted here before
// the list is emptied.
CGameDialogEntry::~CGameDialogEntry() {
    for (int index = 0; index < GetSize(); ++index)
        delete GetAt(index);
    RemoveAll();
}

// -- The dialogue.

CGameDialogSprite::CGameDialogSprite()
    : m_dialogFlags(0), m_initiator(-1), m_owner(-1), m_currentEntryIndex(0), m_bWaitingForResponse(0),
      m_responseMarker(MARKER_NONE), m_initiatorColor(0), m_bItemDialog(0), m_bNameless(0), m_timeout(TIMEOUT),
      m_mpWaitCounter(0), m_bVoice(0), m_scrollTime(0) {}

CGameDialogSprite::~CGameDialogSprite() { ClearMarshal(); }

// Brings the dialogue back to the unloaded state. The initiator, the owner, the item mark and the
// dialogue flags stay, and Load or Unmarshal sets them as needed. Pointers to entries or replies
// are dead after this call.
void CGameDialogSprite::ClearMarshal() {
    // Both lists hold the same pointers. m_dialogEntries owns the entries, and the sorted list is
    // just emptied; deleting through both would free each entry twice.
    for (int index = 0; index < m_dialogEntries.GetSize(); ++index)
        delete m_dialogEntries[index];
    m_dialogEntries.RemoveAll();
    m_dialogEntriesSort.RemoveAll();
    // The empty name makes the next Load read the resource again instead of taking its shortcut
    // for a dialogue already loaded.
    m_file = CResRef();
    m_bWaitingForResponse = 0;
    m_responseMarker = MARKER_NONE;
    m_currentEntryIndex = 0;
    m_timeout = TIMEOUT;
    m_mpWaitCounter = 0;
    m_bNameless = 0;
    m_scrollTime = 0;
}

uint32_t CGameDialogSprite::GetFlagsFromBytes(const uint8_t* data, size_t size) {
    if (data == nullptr || size < DialogFile::HEADER_SIZE) return 0;
    CByteReader header(data, size);
    header.Seek(DialogFile::STATE_OFFSET);
    // A state table that starts before the full header size shows a shorter header without a flags
    // field. The bytes at FLAGS could then belong to the table, so the flags read as 0.
    if (header.U32() < DialogFile::HEADER_SIZE) return 0;
    header.Seek(DialogFile::FLAGS);
    return header.U32();
}

// Reads the flags without building any state. A bad name, an absent resource and a dialogue
// without flags all give 0, so the result does not tell them apart.
uint32_t CGameDialogSprite::GetFlagsFromFile(const CResRef& name) {
    if (!name.IsValid()) return 0;
    CResHelper<CResDLG, 1011> resource;
    resource.SetResRef(name);
    CResDLG* res = resource.GetRes();
    if (res == nullptr) return 0;
    const void* data = res->Demand();
    if (data == nullptr) return 0;
    return GetFlagsFromBytes(static_cast<const uint8_t*>(data), res->m_nSize);
}

// Leaves the dialogue either loaded under this name or empty. It returns nothing, so a caller sees
// a failure by the lack of states, as FetchRumor does.
void CGameDialogSprite::Load(const CResRef& name, int32_t initiator, int32_t owner, int32_t itemDialog) {
    if (!name.IsValid()) {
        ClearMarshal();
        return;
    }
    // Set ahead of the shortcut below, so that a dialogue used again still learns whether it now
    // speaks for an item.
    m_bItemDialog = itemDialog;
    // The same dialogue keeps its states with all they have gathered: compiled conditions, wrapped
    // actions and the current entry. Just the two speakers change.
    if (name == m_file) {
        m_initiator = initiator;
        m_owner = owner;
        return;
    }
    CResHelper<CResDLG, 1011> resource;
    resource.SetResRef(name);
    CResDLG* res = resource.GetRes();
    const void* data = res != nullptr ? res->Demand() : nullptr;
    if (data == nullptr || res->m_nSize == 0) {
        m_dialogFlags = 0;
        ClearMarshal();
        return;
    }
    // With keepTexts 1 the replies stay as text and compile when Hold or Pick first needs them.
    // The name is stored after success alone, so a damaged file is tried again on the next Load.
    if (Unmarshal(static_cast<const uint8_t*>(data), res->m_nSize, initiator, owner, name, 1)) m_file = name;
}

// Builds the states and replies from the bytes of a dialogue file, whatever was loaded before.
// False means damaged data and no states. It does not set m_file; that is left to the caller.
bool CGameDialogSprite::Unmarshal(const uint8_t* data, size_t size, int32_t initiator, int32_t owner,
                                  const CResRef& name, int keepTexts) {
    ClearMarshal();
    m_initiator = initiator;
    m_owner = owner;
    // No bytes at all count as a dialogue without states, not as damage.
    if (size == 0) return true;
    CDialogTables tables;
    if (!ReadTables(data, size, tables)) {
        m_dialogFlags = 0;
        SDL_Log("Dialogue %s is damaged: loaded without states", static_cast<const char*>(name.GetResRefStr()));
        return false;
    }
    m_dialogFlags = tables.m_flags;

    // When the initiator is not found, the earlier name and colour stay for now; EnterDialog
    // fetches both again before it shows a state.
    CGameSprite* speaker = CGameSprite::FindByHandle(initiator);
    if (speaker != nullptr) {
        m_initiatorColor = speaker->GetNameColor();
        m_initiatorName = speaker->GetName(0);
    }

    CAIScriptFile* compiler = Compiler();
    for (size_t number = 0; number < tables.m_states.size(); ++number) {
        const CStateRecord& state = tables.m_states[number];
        CGameDialogEntry* entry = new CGameDialogEntry();
        entry->m_text = state.m_text;
        entry->m_stateTriggerIndex = state.m_triggerIndex;
        entry->m_stateNumber = static_cast<int32_t>(number);
        for (uint32_t index = 0; index < state.m_transitionCount; ++index) {
            // No bounds test is needed here, because ReadTables has checked every state's run
            // against the transition table.
            const CTransitionRecord& transition = tables.m_transitions[state.m_firstTransition + index];
            CGameDialogReply* reply = new CGameDialogReply();
            reply->m_flags = transition.m_flags;
            // Without its flag the text reference stays 0xFFFFFFFF from the constructor, and
            // whatever the file holds there is ignored. The journal text is treated alike.
            if ((transition.m_flags & CGameDialogReply::FLAG_TEXT) != 0) reply->m_text = transition.m_text;
            if ((transition.m_flags & CGameDialogReply::FLAG_JOURNAL) != 0)
                reply->m_journalText = transition.m_journalText;
            reply->m_nextDialog = CResRef(transition.m_nextDialog);
            reply->m_nextState = transition.m_nextState;
            // No flag and no trigger are different cases: without the flag the reply holds at all
            // times, while the flag with index -1 gives False() and a reply that is never offered.
            if ((transition.m_flags & CGameDialogReply::FLAG_CONDITION) != 0) {
                reply->m_bHasCondition = 1;
                reply->m_conditionText =
                    transition.m_triggerIndex == -1
                        ? CString(FALSE_CONDITION)
                        : TextOf(data, tables.m_transitionTriggers[static_cast<size_t>(transition.m_triggerIndex)]) +
                              "\n";
                reply->m_bConditionPending = 1;
            }
            if ((transition.m_flags & CGameDialogReply::FLAG_ACTIONS) != 0) {
                reply->m_responseText =
                    transition.m_actionIndex == -1
                        ? CString("\n")
                        : TextOf(data, tables.m_actions[static_cast<size_t>(transition.m_actionIndex)]) + "\n";
                reply->m_bResponsePending = 1;
            }
            // With keepTexts 0 everything is compiled now, and the pending marks are dropped so
            // that Hold and Pick do not compile again. Without a compiler the marks stay, and the
            // work is left to them.
            if (keepTexts == 0 && compiler != nullptr) {
                if (reply->m_bConditionPending != 0) {
                    compiler->ParseConditionalString(reply->m_conditionText);
                    ShowCompileErrors(name, "Reply Condition Errors:", compiler->m_errors);
                    reply->m_condition.Set(*compiler->m_pCondition);
                    reply->m_bConditionPending = 0;
                }
                if (reply->m_bResponsePending != 0) {
                    compiler->ParseResponseString(reply->m_responseText);
                    ShowCompileErrors(name, "Action Errors:", compiler->m_errors);
                    reply->m_response.Set(*compiler->m_pResponse);
                    reply->m_bResponsePending = 0;
                }
            }
            entry->Add(reply);
        }
        // The start condition is compiled here whatever keepTexts says, since StartDialog and
        // FetchRumor test it directly and have no step for a pending text.
        CString start;
        if (state.m_triggerIndex != -1) {
            start = TextOf(data, tables.m_stateTriggers[static_cast<size_t>(state.m_triggerIndex)]);
            // Trimmed so that a trigger of nothing but blanks counts as empty and gets False()
            // below.
            start.TrimLeft();
        }
        // A state with False() cannot open a conversation, but a reply can still lead to it:
        // EnterDialog goes by the state number and does not ask the start condition.
        start = start.IsEmpty() ? CString(FALSE_CONDITION) : start + "\n";
        if (compiler != nullptr) {
            compiler->ParseConditionalString(start);
            ShowCompileErrors(name, "Starting Conditions Errors:", compiler->m_errors);
            entry->m_startCondition.Set(*compiler->m_pCondition);
        }

        // Added in file order, so a state's number is also its index in this list. EnterDialog and
        // m_nextState rely on that.
        m_dialogEntries.Add(entry);
        // Keeps the second list sorted by trigger index, lowest first, with equal ones in file
        // order. States with the triggers 2, -1 and 0 end up as -1, 0, 2. StartDialog takes the
        // first that holds, so this order is the priority.
        int at = 0;
        while (at < m_dialogEntriesSort.GetSize() &&
               m_dialogEntriesSort[at]->m_stateTriggerIndex <= entry->m_stateTriggerIndex)
            ++at;
        m_dialogEntriesSort.InsertAt(at, entry);
    }
    return true;
}

// The index is 0 even when nothing is loaded, so the range test is also what catches an empty
// dialogue; callers must expect null.
CGameDialogEntry* CGameDialogSprite::GetCurrentEntry() const {
    if (m_currentEntryIndex < 0 || m_currentEntryIndex >= m_dialogEntries.GetSize()) return nullptr;
    return m_dialogEntries[m_currentEntryIndex];
}

// -- The conversation.

bool CGameDialogReply::Hold(CGameSprite* owner) {
    // Tells whether the reply may be offered to this owner. The condition is compiled on the first
    // call and kept, but evaluated afresh on every call, so the answer can change between two
    // calls.
    if (m_bHasCondition == 0) return true;
    if (m_bConditionPending != 0) {
        CAIScriptFile* compiler = Compiler();
        // The pending mark stays set, so a later call with a compiler at hand can still make the
        // condition usable.
        if (compiler == nullptr) return false;
        compiler->ParseConditionalString(m_conditionText);
        ShowCompileErrors(CResRef(), "Reply Condition Errors:", compiler->m_errors);
        m_condition.Set(*compiler->m_pCondition);
        m_bConditionPending = 0;
    }
    // The condition is tested against an empty trigger list, so that what holds comes from the
    // state of the game and the owner.
    CTypedPtrList<CPtrList, CAITrigger*> none;
    return m_condition.Hold(none, owner);
}

// Carries out the chosen reply: its actions first, then its journal entry. True hands back where
// the conversation goes on. False means it ends, and the two out parameters are left untouched.
bool CGameDialogReply::Pick(CGameSprite* owner, CResRef& nextDialog, int32_t& nextState) {
    if ((m_flags & FLAG_ACTIONS) != 0) {
        if (m_bResponsePending != 0) {
            // This compiler is a local one, so the results held in the game's shared compiler are
            // not overwritten.
            CAIScriptFile compiler;
            compiler.ParseResponseString(m_responseText);
            ShowCompileErrors(CResRef(), "Action Errors:", compiler.m_errors);
            m_response.Set(*compiler.m_pResponse);
            m_bResponsePending = 0;
        }
        if (!m_response.m_actions.IsEmpty()) {
            // A reply picked again on a later visit of its state keeps its one wrapping.
            if (m_bActionsWrapped == 0) {
                // The actions are set between SETINTERRUPT 0 and SETINTERRUPT 1. The pair goes
                // into the reply's own stored response, which is why it needs a mark against being
                // added twice.
                CAIAction begin;
                begin.m_actionId = CAIAction::SETINTERRUPT;
                begin.m_int1 = 0;
                CAIAction end(begin);
                end.m_int1 = 1;
                m_response.m_actions.AddHead(new CAIAction(begin));
                m_response.m_actions.AddTail(new CAIAction(end));
                m_bActionsWrapped = 1;
            }
            // Handed over before the new actions are: a clear that came after them would take the
            // reply's own actions away too.
            if ((m_flags & FLAG_CLEAR_ACTIONS) != 0) Send(new CMessageClearActions(owner->m_id, owner->m_id));
            if ((m_flags & FLAG_INSTANT) != 0) {
                ProcessInstants(owner);
            } else {
                // The reply keeps its response for a later visit, so a copy travels and the script
                // slot is changed on the copy.
                CAIResponse copy;
                copy.Set(m_response);
                copy.m_scriptSlot = 0;
                Send(new CMessageInsertResponse(copy, 0, 0, owner->m_id, owner->m_id));
            }
            Send(new CMessageSetCommandPause(CGameDialogSprite::COMMAND_PAUSE, owner->m_id, owner->m_id));
        }
        // Sent for every reply flagged with actions, even when the text compiled to none and
        // nothing was inserted above.
        Send(new CMessageSetDialogWait(0, -1, owner->m_id, owner->m_id));
    }
    if ((m_flags & FLAG_JOURNAL) != 0) {
        CVanGame* game = Game();
        if (game != nullptr) game->m_cJournal.AddEntry(m_journalText, GetJournalType());
    }
    // Tested last, so a reply that ends the conversation still gets its actions and its journal
    // entry.
    if ((m_flags & FLAG_END) != 0) return false;
    nextDialog = m_nextDialog;
    nextState = m_nextState;
    return true;
}

// Runs the leading instant actions at once and queues the rest, keeping their order. Of instant A,
// instant B, slow C and instant D, A and B run now, while C and D wait together. Pick has put
// SETINTERRUPT in front, so nothing runs at once unless that action is on the instant list too.
void CGameDialogReply::ProcessInstants(CGameSprite* owner) {
    CVanGame* game = Game();
    if (game == nullptr) return;
    const CAIIdList& instants = game->m_ruleTables.m_instantActions;
    CAIResponse rest;
    bool queued = false;
    POSITION pos = m_response.m_actions.GetHeadPosition();
    while (pos != nullptr) {
        const CAIAction* action = m_response.m_actions.GetNext(pos);
        // Once one action has gone to the rest, the following ones must go there as well; an
        // instant one pulled forward would overtake the slow one before it.
        if (rest.m_actions.IsEmpty() && instants.Find(action->m_actionId) != nullptr) {
            owner->AddAction(*action);
            queued = true;
        } else {
            rest.Add(*action);
        }
    }
    // Runs before the rest is sent. What happens in here can already move the conversation on,
    // which AsynchronousUpdate checks after Pick.
    if (queued) owner->BlowThroughInstantActions();
    if (!rest.m_actions.IsEmpty()) Send(new CMessageInsertResponse(rest, 0, 0, owner->m_id, owner->m_id));
}

// Shows the state's line and then its answers in up to three passes: the first group, then replies
// that merely continue, and, if none of those held, every reply that holds as a numbered list.
// m_nChosenReply ends as the marker behind the button, or as MARKER_NONE when the player must pick
// from the list.
void CGameDialogEntry::Display(CGameSprite* owner, uint32_t replyNameColor, int /*firstFlag*/, int nameless,
                               const CString& itemName) {
    CScreenWorld* world = World();
    if (world == nullptr) return;
    m_bLink = 0;
    STR_RES state = Fetch(m_text);
    PlayLine(state, owner);
    ShowOwner(owner);
    const bool confirm =
        g_pKorvanQuorin->m_pObjectGame != nullptr && g_pKorvanQuorin->m_pObjectGame->m_options.m_bConfirmDialog != 0;
    // Without the confirm option the world is told that a line is pending. The mark is taken back
    // below as soon as a button is found, and stays when there are just numbered replies.
    if (!confirm) world->m_bPendingDialogLine = 1;
    // A state without text shows neither a name nor the spacing lines, but its replies are still
    // listed.
    if (!state.szText.IsEmpty()) {
        CString name;
        if (nameless == 0) {
            // For an item's dialogue itemName is the dialogue's own resource name, and the item of
            // that same name gives the speaker's name.
            name = itemName.IsEmpty() ? owner->GetName(0)
                                      : Fetch(CItem(CResRef(itemName), 0, 0, 0, 0, 0).GetGenericName()).szText;
        }
        if (name.IsEmpty()) name = " ";
        world->ShowDialogLine("", "", 0, 0, CGameDialogSprite::MARKER_NONE, 1, 0, 0);
        world->ShowDialogLine(name, state.szText, owner->GetNameColor(), CGameDialogSprite::COLOR_STATE,
                              CGameDialogSprite::MARKER_NONE, 0, 0, 0);
        world->ShowDialogLine("", "", 0, 0, CGameDialogSprite::MARKER_NONE, 0, 0, 0);
    }
    const uint32_t replyColor = ReplyColor();
    // The number is what the player reads, the index is the marker that goes with the line. If of
    // four replies just those at 1 and 3 hold, they are shown as 1 and 2 but keep the markers 1
    // and 3, which is what AsynchronousUpdate looks up.
    auto listReply = [&](int index, CGameDialogReply* reply, int number) {
        STR_RES text = Fetch(reply->m_text);
        reply->m_bLink = 0;
        reply->m_shownNumber = static_cast<uint8_t>(number);
        CString label;
        label.Format("%d", number);
        // The handle is kept because RemoveReplies needs it to take this very line off again.
        reply->m_displayHandle = world->ShowDialogLine(label, text.szText, replyNameColor, replyColor, index, 0, 0, 0);
        PlayLine(text, owner);
    };

    // The first group: counted, and listed when they have a text of their own.
    int count = 0;
    for (int index = 0; index < GetSize(); ++index) {
        CGameDialogReply* reply = GetAt(index);
        if ((reply->m_flags & CGameDialogReply::FLAG_FIRST_GROUP) == 0) continue;
        if (!reply->Hold(owner)) {
            reply->m_shownNumber = CGameDialogReply::NOT_SHOWN;
            continue;
        }
        ++count;
        if ((reply->m_flags & CGameDialogReply::FLAG_TEXT) != 0) {
            listReply(index, reply, count);
        } else {
            reply->m_shownNumber = static_cast<uint8_t>(count);
        }
    }

    // Continue links: a reply without text that does not end the conversation.
    CString button = Fetch(CGameDialogSprite::STRING_CONTINUE).szText;
    // Reset first, so that a button of the state shown before cannot stand for a reply of this
    // one.
    world->m_nChosenReply = CGameDialogSprite::MARKER_NONE;
    if (confirm) SetLuaString("dialogButtonText", button);
    bool qualified = false;
    for (int index = 0; index < GetSize(); ++index) {
        CGameDialogReply* reply = GetAt(index);
        if ((reply->m_flags & (CGameDialogReply::FLAG_TEXT | CGameDialogReply::FLAG_END)) != 0) continue;
        if (!reply->Hold(owner)) continue;
        qualified = true;
        m_bLink = 1;
        reply->m_bLink = 1;
        // The loop does not stop at the first match: when several such replies hold, the last one
        // becomes the choice behind the button.
        world->m_nChosenReply = index;
        if (!confirm) {
            world->m_bPendingDialogLine = 0;
            SetLuaString("dialogButtonText", button);
        }
        // The line has no text; it is there to carry the reply's index as its marker.
        world->ShowDialogLine("", "", 0, 0, index, 0, 0, 0);
        // The numbered pass is skipped after a link, so these replies get no line this time. Their
        // handles are zeroed lest RemoveReplies use one from an earlier display.
        for (int other = 0; other < GetSize(); ++other) {
            CGameDialogReply* otherReply = GetAt(other);
            if (other != index && (otherReply->m_flags & CGameDialogReply::FLAG_FIRST_GROUP) == 0)
                otherReply->m_displayHandle = 0;
        }
    }

    // Without a continue link: every holding reply, numbered; one without text is the button.
    if (!qualified) {
        int number = 0;
        for (int index = 0; index < GetSize(); ++index) {
            CGameDialogReply* reply = GetAt(index);
            if (!reply->Hold(owner)) {
                reply->m_shownNumber = CGameDialogReply::NOT_SHOWN;
                continue;
            }
            // From here on the variable means that some reply held at all, no longer that a
            // continue link was found.
            qualified = true;
            ++number;
            if ((reply->m_flags & CGameDialogReply::FLAG_TEXT) != 0) {
                listReply(index, reply, number);
                continue;
            }
            // A reply without text uses up its number without showing it: a text, a button and
            // another text are listed as 1 and 3.
            m_bLink = 1;
            reply->m_bLink = 1;
            STR_RES buttonLine =
                Fetch((reply->m_flags & CGameDialogReply::FLAG_END) != 0 ? CGameDialogSprite::STRING_END
                                                                         : CGameDialogSprite::STRING_CONTINUE);
            button = buttonLine.szText;
            world->m_nChosenReply = index;
            if (!confirm) world->m_bPendingDialogLine = 0;
            SetLuaString("dialogButtonText", button);
            world->ShowDialogLine("", "", 0, 0, index, 0, 0, 0);
            PlayLine(buttonLine, owner);
        }
    }

    // Nothing can be answered, so the button gets MARKER_END. AsynchronousUpdate then ends the
    // conversation without picking a reply, and the player is not stuck in the state.
    if (!qualified) {
        m_bLink = 1;
        world->m_nChosenReply = CGameDialogSprite::MARKER_END;
        if (!confirm) world->m_bPendingDialogLine = 0;
        world->ShowDialogLine("", "NO VALID REPLIES OR LINKS", replyNameColor, CGameDialogSprite::COLOR_REPLY_LEAD,
                              CGameDialogSprite::MARKER_END, 0, 0, 0);
    }

    // The length of 8 is given because the portrait name is a fixed field that need not end in a
    // zero.
    world->SetDialogPortrait(CResRef(CString(reinterpret_cast<const char*>(owner->m_baseStats.m_portraitSmall), 8)),
                             -1);
}

// Takes the answers off the display once one is chosen and echoes the chosen text under the
// speaker's name. It uses the handles and link marks that Display left in the replies.
void CGameDialogEntry::RemoveReplies(int32_t chosen, uint32_t nameColor, const CString& name) {
    // Accepts an index of this entry or MARKER_END. Any other value returns at once and leaves the
    // lines standing.
    if (chosen != CGameDialogSprite::MARKER_END && (chosen < 0 || chosen >= GetSize())) return;
    CScreenWorld* world = World();
    if (world == nullptr) return;
    for (int index = 0; index < GetSize(); ++index) {
        CGameDialogReply* reply = GetAt(index);
        // Lines of the first group stay on display, which is also why such a reply is not echoed
        // below.
        if ((reply->m_flags & CGameDialogReply::FLAG_FIRST_GROUP) != 0) continue;
        world->RemoveDialogLine(reply->m_displayHandle);
        reply->m_displayHandle = 0;
    }
    if (chosen >= 0) {
        const CGameDialogReply* reply = GetAt(chosen);
        // A link was a button without a text of its own, so there is nothing to echo.
        if ((reply->m_flags & CGameDialogReply::FLAG_FIRST_GROUP) == 0 && reply->m_bLink == 0) {
            world->ShowDialogLine(name, Fetch(reply->m_text).szText, nameColor, CGameDialogSprite::COLOR_ECHO,
                                  CGameDialogSprite::MARKER_NONE, world->m_bLeadingDialog != 0 ? 0 : 1, 0, 0);
        }
    }
    world->m_nEchoedReply = chosen;
    world->ShowDialogLine("", "", 0, 0, CGameDialogSprite::MARKER_NONE, 0, 0, 0);
}

// Looks for the opening state in order of trigger index and takes the first whose start condition
// holds. The state is not entered here but by the message. 0 means that no state wants to open and
// nothing was sent.
int CGameDialogSprite::StartDialog(CGameSprite* owner) {
    m_bVoice = 0;
    if (owner == nullptr) return 0;
    CTypedPtrList<CPtrList, CAITrigger*> none;
    for (int index = 0; index < m_dialogEntriesSort.GetSize(); ++index) {
        CGameDialogEntry* entry = m_dialogEntriesSort[index];
        if (!entry->m_startCondition.Hold(none, owner)) continue;
        // Fetched to learn whether the opening line has a sound; it is Display that plays it.
        const STR_RES text = Fetch(entry->m_text);
        if (text.cSound.GetResRef().IsValid()) m_bVoice = 1;
        // The 1 marks the first state of a conversation; AsynchronousUpdate sends 0 for the states
        // that follow.
        Send(new CMessageEnterDialog(entry->m_stateNumber, 1, m_bItemDialog, m_bNameless, owner->m_id, owner->m_id));
        return 1;
    }
    return 0;
}

// Makes a state current and shows it. It needs the dialogue loaded already, because the number is
// looked up in the loaded states; one out of range returns 0 and shows nothing.
int CGameDialogSprite::EnterDialog(int32_t state, CGameSprite* owner, int firstFlag, int nameless, int itemDialog) {
    if (g_lua != nullptr) {
        // A fresh empty table replaces the old one, so the choices of the state before are gone.
        lua_newtable(g_lua);
        lua_setglobal(g_lua, "worldPlayerDialogChoices");
    }
    if (state < 0 || state >= m_dialogEntries.GetSize()) {
        m_currentEntryIndex = 0;
        return 0;
    }
    m_currentEntryIndex = state;
    m_bItemDialog = itemDialog;
    // These two lines open the wait for an answer. Without the reset of the marker, an answer left
    // over from the last state would be taken as one to this state at the next update.
    m_bWaitingForResponse = 1;
    m_responseMarker = MARKER_NONE;
    CGameSprite* initiator = CGameSprite::FindByHandle(m_initiator);
    if (initiator == nullptr) return 0;
    // Read again for every state, since Unmarshal may not have found the initiator, or the name
    // may have changed since.
    m_initiatorColor = initiator->GetNameColor();
    m_initiatorName = initiator->GetName(0);
    m_dialogEntries[state]->Display(owner, m_initiatorColor, firstFlag, nameless,
                                    itemDialog != 0 ? m_file.GetResRefStr() : CString());
    return 1;
}

// Drives the conversation one step per call. While a state is shown it waits for m_responseMarker,
// then carries out the reply and moves on or ends. While none is shown it counts down to a forced
// end. A delayed scroll of the text is handled in both cases, unless the call returns earlier.
void CGameDialogSprite::AsynchronousUpdate() {
    CScreenWorld* world = World();
    CVanGame* game = Game();
    if (world == nullptr || game == nullptr) return;
    if (m_bWaitingForResponse != 0) {
        // Refilled on every call with a state on display, so the countdown below measures just the
        // time without one.
        m_timeout = TIMEOUT;
        CGameDialogEntry* entry = GetCurrentEntry();
        CGameSprite* owner = CGameSprite::FindByHandle(m_owner);
        if (owner == nullptr || entry == nullptr) {
            world->EndDialog(0, 1);
            return;
        }
        // In developer mode a Lua table can supply the answers, one per update, with
        // debugResponseIndex as the place in it.
        if (game->m_options.m_bDeveloperMode != 0 && g_lua != nullptr) {
            lua_getglobal(g_lua, "debugResponseTable");
            if (lua_istable(g_lua, -1)) {
                lua_getglobal(g_lua, "debugResponseIndex");
                const lua_Integer at = lua_tointeger(g_lua, -1);
                // The index is popped first so that the table is on top of the stack again, where
                // lua_rawgeti expects it.
                lua_pop(g_lua, 1);
                lua_rawgeti(g_lua, -1, static_cast<int>(at));
                if (lua_isnumber(g_lua, -1)) {
                    const lua_Integer value = lua_tointeger(g_lua, -1);
                    // Only a marker the display could have offered counts.
                    const lua_Integer marker = value - 1;
                    if ((marker >= 0 && marker < entry->GetSize()) || marker == MARKER_END)
                        m_responseMarker = static_cast<int32_t>(marker);
                    // Moves on even when the value was no valid marker; otherwise the same entry
                    // would be read again on every update.
                    lua_pushinteger(g_lua, at + 1);
                    lua_setglobal(g_lua, "debugResponseIndex");
                } else {
                    // The first entry that is no number ends the playback by removing the table.
                    lua_pushnil(g_lua);
                    lua_setglobal(g_lua, "debugResponseTable");
                }
                lua_pop(g_lua, 1);
            }
            lua_pop(g_lua, 1);
        }
        if (m_responseMarker == MARKER_NONE) {
            entry->m_bChosen = 0;
        } else if (m_responseMarker != MARKER_END && (m_responseMarker < 0 || m_responseMarker >= entry->GetSize())) {
            // A marker the display never offered chooses nothing.
            m_responseMarker = MARKER_NONE;
        } else {
            // Set before Pick because it doubles as a signal: finding it 0 afterwards shows that
            // the conversation has gone on in the meantime, and this answer must do nothing more.
            entry->m_bChosen = 1;
            const int32_t marker = m_responseMarker;
            CResRef next;
            int32_t nextState = 0;
            bool hasNext = false;
            // MARKER_END has no reply to carry out; hasNext stays false and the conversation ends
            // below.
            if (marker >= 0) {
                hasNext = entry->GetAt(marker)->Pick(owner, next, nextState);
                // The reply's instant actions may have moved the conversation on already.
                if (entry->m_bChosen == 0) return;
            }
            CGameSprite* initiator = CGameSprite::FindByHandle(m_initiator);
            if (initiator == nullptr) return;
            m_initiatorColor = initiator->GetNameColor();
            m_initiatorName = initiator->GetName(0);
            // Built before the marker is reset and before Reload, while the current entry and the
            // speaker are still those of the answered state.
            auto* remove = new CMessageRemoveReplies(m_initiatorName, m_currentEntryIndex, marker, m_initiatorColor,
                                                     owner->m_id, owner->m_id);
            m_responseMarker = MARKER_NONE;
            if (!hasNext) {
                // The conversation ends before the queued message would run here: the replies
                // come off and the chosen one is echoed now, as on the other machines.
                entry->RemoveReplies(marker, m_initiatorColor, m_initiatorName);
                remove->m_bForOthers = 1;
                Send(remove);
                world->EndDialog(0, 1);
            } else {
                Send(remove);
                // The order matters: Reload sends the message that loads the dialogue, and the one
                // that enters the state must follow it. Reload may also change m_owner, so the
                // address of the second message is read after the call.
                if (Reload(next, owner) != 0)
                    Send(new CMessageEnterDialog(nextState, 0, m_bItemDialog, m_bNameless, m_owner, m_owner));
                else
                    world->EndDialog(0, 1);
            }
        }
    } else if (game->m_cGameSave.m_inputMode == INPUT_MODE_LEAD) {
        // A conversation runs but no state is shown: it ends after a while.
        bool expired = false;
        // Alone, each call takes one off the timeout. In a session one step takes MP_WAIT + 1
        // calls, and the end comes a step after 0 is reached: with a wait of 3 and a timeout of 2
        // it would end on the 12th call instead of the 2nd.
        if (g_pQuorin == nullptr || !g_pQuorin->IsMultiplayer()) {
            expired = --m_timeout <= 0;
        } else if (m_mpWaitCounter < MP_WAIT) {
            ++m_mpWaitCounter;
        } else {
            m_mpWaitCounter = 0;
            if (m_timeout <= 0) {
                expired = true;
            } else {
                --m_timeout;
            }
        }
        if (expired) {
            // Refilled so that the next wait starts with the full time and EndDialog is not called
            // again on the very next update.
            m_timeout = TIMEOUT;
            world->EndDialog(0, 1);
        }
    }
    // Works once per request: SetUpdateScroll sets the time, and 0 stands for no scroll being due.
    if (m_scrollTime != 0 && quTicksReached(CQuorin::GameTicks(), m_scrollTime)) {
        m_scrollTime = 0;
        if (g_lua != nullptr) {
            lua_pushinteger(g_lua, 1);
            lua_setglobal(g_lua, "chatboxScrollToBottom");
        }
    }
}

// Finds who speaks the next dialogue and sends the message that loads it. The owner goes on when
// the dialogue is the loaded one or one of his own; otherwise the nearest match in his area takes
// over. 0 means that nobody has it, and the caller ends the conversation.
int CGameDialogSprite::Reload(const CResRef& name, CGameSprite* owner) {
    int32_t newOwner = owner->m_id;
    if (name != m_file && owner->GetDialogIndex(name) < 0) {
        newOwner = owner->m_pArea != nullptr ? owner->m_pArea->GetNearestDialogMatch(owner->m_id, name, -1) : -1;
        if (newOwner == -1) return 0;
    }
    // A new speaker is put in place and marked as being in a dialogue. The old one is handed to
    // the world's list of talkers, because m_owner forgets him below.
    if (newOwner != owner->m_id) {
        CGameSprite* next = CGameSprite::FindByHandle(newOwner);
        if (next != nullptr) Send(new CMessageForcePosition(next->m_pos, newOwner, newOwner));
        Send(new CMessageSetInDialog(1, CGameSprite::DIALOG_STATE_SPEAKER, newOwner, newOwner));
        if (CScreenWorld* world = World()) world->AddTalker(owner->m_id);
    }
    // Set at once and not when the load message runs, since the caller addresses its next message
    // to m_owner.
    m_owner = newOwner;
    Send(new CMessageLoadDialog(name.GetResRefStr(), newOwner, m_initiator, m_initiator));
    return 1;
}

// Takes both sides out of the dialogue by message, each with the role it had: the owner as the
// speaker, the initiator as the answerer.
void CGameDialogSprite::ResetDialogStates() {
    Send(new CMessageSetInDialog(0, CGameSprite::DIALOG_STATE_SPEAKER, m_owner, m_owner));
    Send(new CMessageSetInDialog(0, CGameSprite::DIALOG_STATE_ANSWERER, m_initiator, m_initiator));
    if (CScreenWorld* world = World()) world->ResetDialogStates(m_owner);
}

void CGameDialogSprite::SetUpdateScroll() {
    m_scrollTime = CQuorin::GameTicks() + SCROLL_DELAY;
    // 0 means unset: a clock at its wrap point scrolls a tick later.
    if (m_scrollTime == 0) m_scrollTime = 1;
}

// Uses a dialogue as a list of texts, without a conversation. The states whose start condition
// holds are numbered from 0, index picks one, and it comes back one higher so that the next call
// gives the next text. False leaves index and text alone.
bool CGameDialogSprite::FetchRumor(const CResRef& name, CGameSprite* creature, int32_t& index, CString& text) {
    if (creature == nullptr) return false;
    // The creature stands on both sides, as initiator and as owner, since nobody answers.
    Load(name, creature->m_id, creature->m_id, 0);
    std::vector<CGameDialogEntry*> valid;
    CTypedPtrList<CPtrList, CAITrigger*> none;
    for (int at = 0; at < m_dialogEntriesSort.GetSize(); ++at) {
        if (m_dialogEntriesSort[at]->m_startCondition.Hold(none, creature)) valid.push_back(m_dialogEntriesSort[at]);
    }
    if (valid.empty()) return false;
    const int32_t count = static_cast<int32_t>(valid.size());
    if (index < 0) {
        // A negative index asks for a random start. The 15-bit number is scaled to the count: with
        // 3 texts, 16384 gives 49152 >> 15 = 1, and the largest value, 32767, gives 2, so the
        // count itself is never reached.
        index = static_cast<int32_t>((static_cast<int64_t>(count) * (rand() & 0x7FFF)) >> 15);
    } else if (index >= count) {
        // The number of valid states can shrink between calls, and the index may have run past the
        // end: with 3 texts an index of 4 becomes 1.
        index %= count;
    }
    CGameDialogEntry* entry = valid[static_cast<size_t>(index)];
    text = Fetch(entry->m_text).szText;
    for (int at = 0; at < entry->GetSize(); ++at) {
        CGameDialogReply* reply = entry->GetAt(at);
        // The first reply that has a journal text and holds writes its entry, and the loop stops
        // there. Its actions are not carried out.
        if ((reply->m_flags & CGameDialogReply::FLAG_JOURNAL) == 0 || !reply->Hold(creature)) continue;
        if (CVanGame* game = Game()) game->m_cJournal.AddEntry(reply->m_journalText, reply->GetJournalType());
        break;
    }
    ++index;
    return true;
}

// -- Machine states.

int CMachineStates::SlotOf(int32_t handle) {
    // Without a session there is one machine, and every handle belongs to slot 0, even one that
    // names no object.
    if (g_pQuorin == nullptr || !g_pQuorin->IsMultiplayer()) return 0;
    CGameObject* object = nullptr;
    // A handle that names no object gives -1, which CheckValidForDialog turns into a refusal.
    if (CGameObjectArray::GetShare(handle, &object) != CGameObjectArray::SUCCESS) return -1;
    return g_pQuorin->m_cNetwork.FindPlayerLocationByID(object->m_remotePlayerID, 0);
}

// Tells whether the machine that controls the object is free for a conversation: it must neither
// lead one nor be in the mode INPUT_MODE_OTHER.
bool CMachineStates::CheckValidForDialog(int32_t handle) const {
    const int slot = SlotOf(handle);
    // Tested before m_modes is read, as the slot may be -1 or beyond the array.
    if (slot < 0 || slot >= SLOTS) return false;
    return m_modes[slot] != INPUT_MODE_LEAD && m_modes[slot] != INPUT_MODE_OTHER;
}
