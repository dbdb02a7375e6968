/*
 * Turns a dialogue written as lines of text into the bytes of a dialogue file. BuildTextDialog
 * works in two passes: the first reads the lines in order into a list of CTextState, where start
 * lines go to the last state and if, do and journal lines to its last reply, and the second checks
 * that list as a whole and hands it to a CDlgWriter. The split is needed because a reply may lead
 * to a state that comes further down. The first problem found stops the work, with its place and
 * reason in error and nullopt as the answer.
 */
#include "sample_dialogs.h"
#include "source_lines.h"

#include <algorithm>
#include <cctype>

#include "DlgWriter.h"

namespace {

// The line after its keyword, without the white space around it.
std::string Rest(const std::string& line, const std::string& keyword) {
    // The keyword is the line's first word, so the first match is the keyword itself even when the
    // script repeats it. For "start  True()  " the search goes on after "start", first lands on
    // the T and last on the closing bracket, which gives "True()".
    const size_t start = line.find(keyword) + keyword.size();
    const size_t first = line.find_first_not_of(" \t", start);
    if (first == std::string::npos) return std::string();
    const size_t last = line.find_last_not_of(" \t");
    return line.substr(first, last - first + 1);
}

// One state as read, kept until the whole text is known. replyLines runs in step with replies,
// entry r being the source line of reply r, so a bad target found in the second pass can still be
// reported at its own line.
struct CTextState {
    uint32_t text = 0;
    std::string trigger;
    int line = 0;
    std::vector<CDlgWriter::CReply> replies;
    std::vector<int> replyLines;
};

} // namespace

std::optional<std::vector<uint8_t>> BuildTextDialog(const std::string& text, const std::string& fileName,
                                                    const CDialogLineCompiler& compile, std::string& error) {
    std::vector<CTextState> states;
    std::optional<uint32_t> flags;
    CSourceLines lines(text, fileName);
    std::string line;
    std::string where;
    std::vector<std::string> fields;
    bool journalGiven = false;
    while (lines.NextWords(line, fields, where)) {
        const std::string& keyword = fields[0];
        const auto fail = [&](const std::string& what) {
            error = where + what;
            return std::nullopt;
        };
        // Sets error itself when the compiler complains, so a caller that gets false just returns
        // nullopt; going through fail as well would overwrite the compiler's messages.
        const auto compiled = [&](bool trigger, const std::string& script) {
            const std::string messages = compile(trigger, script);
            if (!messages.empty()) error = where + "\"" + script + "\" does not compile: " + messages;
            return messages.empty();
        };
        if (keyword == "flags") {
            // The optional tells a given 0 from no flags line at all, so a second line is refused
            // even after "flags 0".
            if (flags) return fail("\"flags\" is given twice");
            if (!states.empty()) return fail("the flags come before the first state");
            const std::optional<long> value = fields.size() == 2 ? SourceNumber(fields[1], 0, 255) : std::nullopt;
            if (!value) return fail("a flags line is \"flags <0 to 255>\"");
            flags = static_cast<uint32_t>(*value);
        } else if (keyword == "state") {
            const std::optional<long> reference =
                fields.size() == 2 ? SourceNumber(fields[1], 0, 0x7FFFFFFF) : std::nullopt;
            if (!reference) return fail("a state line is \"state <string reference>\"");
            CTextState state;
            state.text = static_cast<uint32_t>(*reference);
            state.line = lines.LineNumber();
            states.push_back(state);
        } else if (keyword == "start") {
            if (states.empty()) return fail("a start line belongs to a state");
            if (!states.back().replies.empty()) return fail("a state's start lines come before its replies");
            const std::string script = Rest(line, keyword);
            if (script.empty()) return fail("a start line is \"start <trigger>\"");
            if (!compiled(true, script)) return std::nullopt;
            // Lines are compiled one by one and then joined, each with a newline at its end. A
            // trigger that is still empty after the loop therefore means that the state had no
            // start line.
            states.back().trigger += script + "\n";
        } else if (keyword == "reply") {
            if (states.empty()) return fail("a reply belongs to a state");
            const bool ends = fields.size() == 3 && fields[2] == "end";
            const std::optional<long> next =
                fields.size() == 4 && fields[2] == "goto" ? SourceNumber(fields[3], 0, 0x7FFFFFFF) : std::nullopt;
            const std::optional<long> reference =
                fields.size() >= 2 ? SourceNumber(fields[1], 0, 0x7FFFFFFF) : std::nullopt;
            // With the keyword alone there is no fields[1], but then neither ends nor next holds,
            // and the left side settles the test before it is read. A missing reference passes for
            // "-" alone.
            if ((!ends && !next) || (!reference && fields[1] != "-"))
                return fail("a reply line is \"reply <string reference or -> goto <state>\" or \"reply <string "
                            "reference or -> end\"");
            CDlgWriter::CReply reply;
            if (reference) {
                reply.m_flags |= CDlgWriter::TEXT;
                reply.m_text = static_cast<uint32_t>(*reference);
            }
            // When ends is false, next holds a value because of the check above. Whether that
            // state exists is tested once the whole text is read.
            if (ends)
                reply.m_flags |= CDlgWriter::END;
            else
                reply.m_nextState = static_cast<int32_t>(*next);
            states.back().replies.push_back(reply);
            states.back().replyLines.push_back(lines.LineNumber());
            // A new reply may have its own journal entry. A state line needs no such reset, as
            // journal lines are refused until that state has a reply.
            journalGiven = false;
        } else if (keyword == "if" || keyword == "do") {
            if (states.empty() || states.back().replies.empty())
                return fail(std::string(keyword == "if" ? "an" : "a") + " " + keyword + " line belongs to a reply");
            const std::string script = Rest(line, keyword);
            if (script.empty())
                return fail(std::string(keyword == "if" ? "an" : "a") + " " + keyword + " line is \"" + keyword +
                            " <script line>\"");
            if (!compiled(keyword == "if", script)) return std::nullopt;
            CDlgWriter::CReply& reply = states.back().replies.back();
            if (keyword == "if") {
                reply.m_flags |= CDlgWriter::CONDITION;
                reply.m_condition += script + "\n";
            } else {
                reply.m_flags |= CDlgWriter::ACTIONS;
                reply.m_actions += script + "\n";
            }
        } else if (keyword == "journal") {
            if (states.empty() || states.back().replies.empty()) return fail("a journal line belongs to a reply");
            if (journalGiven) return fail("a reply makes one journal entry");
            const std::optional<long> reference =
                fields.size() == 2 || fields.size() == 3 ? SourceNumber(fields[1], 0, 0x7FFFFFFF) : std::nullopt;
            const std::string kind = fields.size() == 3 ? fields[2] : std::string();
            // The reader takes 0x40 as an open quest, 0x100 without 0x80 as a finished one and
            // anything else as information.
            const uint32_t kindFlag = kind == "quest" ? 0x40u : kind == "done" ? 0x100u : kind == "info" ? 0x80u : 0u;
            // "journal 12" leaves kind empty and kindFlag 0, which passes and sets JOURNAL alone.
            // An unknown word also gives 0 but is not empty, so it is refused here.
            if (!reference || (!kind.empty() && kindFlag == 0))
                return fail("a journal line is \"journal <string reference> [quest|done|info]\"");
            CDlgWriter::CReply& reply = states.back().replies.back();
            reply.m_flags |= CDlgWriter::JOURNAL | kindFlag;
            reply.m_journal = static_cast<uint32_t>(*reference);
            journalGiven = true;
        } else {
            return fail("expected flags, state, start, reply, if, do or journal, not \"" + line + "\"");
        }
    }
    if (states.empty()) {
        error = fileName + ": a dialogue has at least one state";
        return std::nullopt;
    }
    // Replies go on in the dialogue itself, named by the file: <name>.dlg.txt.
    const size_t slash = fileName.find_last_of('/');
    // For "dialogs/guard.dlg.txt" base is "guard.dlg.txt", and the part before its first dot,
    // "guard", goes through Upper to the writer. A name without a slash or a dot is used whole.
    const std::string base = slash == std::string::npos ? fileName : fileName.substr(slash + 1);
    CDlgWriter writer(Upper(base.substr(0, base.find('.'))));
    if (flags) writer.Flags(*flags);
    for (size_t i = 0; i < states.size(); ++i) {
        const CTextState& state = states[i];
        if (state.replies.empty()) {
            error = fileName + ":" + std::to_string(state.line) + ": the state " + std::to_string(i) +
                    " has no reply and no end";
            return std::nullopt;
        }
        for (size_t r = 0; r < state.replies.size(); ++r) {
            const CDlgWriter::CReply& reply = state.replies[r];
            // An ending reply has no target, so its m_nextState is not looked at. With three
            // states the targets 0 to 2 pass and 3 is refused.
            if ((reply.m_flags & CDlgWriter::END) == 0 && static_cast<size_t>(reply.m_nextState) >= states.size()) {
                error = fileName + ":" + std::to_string(state.replyLines[r]) + ": the reply leads to the state " +
                        std::to_string(reply.m_nextState) + ", past the last state " +
                        std::to_string(states.size() - 1);
                return std::nullopt;
            }
        }
        if (state.trigger.empty()) {
            // The game reads a state without a starting condition as "False()": were that
            // trigger unknown, the state would start every conversation instead of none.
            const std::string messages = compile(true, "False()");
            if (!messages.empty()) {
                error = fileName + ":" + std::to_string(state.line) + ": the state " + std::to_string(i) +
                        " has no start line and \"False()\" does not compile: " + messages;
                return std::nullopt;
            }
            writer.State(state.text);
        } else
            writer.State(state.text, state.trigger);
        for (const CDlgWriter::CReply& reply : state.replies)
            writer.Reply(reply);
    }
    return writer.Build();
}
