/*
 * Collects a dialogue in memory as states with their replies and turns it into the bytes of a
 * dialogue file in one pass. The state and reply calls append to a list and return the writer, so
 * they chain, and a reply goes to the state added last, which makes the order of calls matter.
 * Build first gathers the script texts and their indexes, then computes the table offsets, and
 * only then writes, because the header and the text records hold offsets of data that follows
 * them.
 */
#include "DlgWriter.h"

#include "ByteWriter.h"

CDlgWriter& CDlgWriter::State(uint32_t text) {
    m_states.push_back(CState{text, "", false, {}});
    return *this;
}

CDlgWriter& CDlgWriter::State(uint32_t text, const std::string& trigger) {
    // An empty trigger still counts as one here: it gets a table entry of length 0 instead of
    // index -1.
    m_states.push_back(CState{text, trigger, true, {}});
    return *this;
}

CDlgWriter& CDlgWriter::Reply(const CReply& reply) {
    // A reply needs a state to belong to, so the first one on an empty writer creates state 0 with
    // text 0 and no trigger.
    if (m_states.empty()) State(0);
    m_states.back().m_replies.push_back(reply);
    return *this;
}

CDlgWriter& CDlgWriter::TextReply(uint32_t text, int32_t nextState, uint32_t flags) {
    CReply reply;
    reply.m_flags = TEXT | flags;
    reply.m_text = text;
    reply.m_nextState = nextState;
    return Reply(reply);
}

CDlgWriter& CDlgWriter::Link(int32_t nextState, uint32_t flags) {
    CReply reply;
    reply.m_flags = flags;
    reply.m_nextState = nextState;
    return Reply(reply);
}

CDlgWriter& CDlgWriter::EndReply(uint32_t text) {
    CReply reply;
    // Text 0 means no text, so the TEXT bit stays out and the flags are just END (0x8).
    reply.m_flags = END | (text != 0 ? TEXT : 0);
    reply.m_text = text;
    return Reply(reply);
}

CDlgWriter& CDlgWriter::Flags(uint32_t flags) {
    m_flags = flags;
    return *this;
}

std::vector<unsigned char> CDlgWriter::Build() {
    // Gather the texts of the three tables in the order the file holds them.
    std::vector<std::string> stateTriggers, transitionTriggers, actions;
    struct CIndexes {
        int32_t m_trigger;
        int32_t m_action;
    };
    std::vector<int32_t> stateTriggerIndex;
    std::vector<CIndexes> replyIndexes;
    size_t transitionCount = 0;
    for (const CState& state : m_states) {
        stateTriggerIndex.push_back(state.m_hasTrigger ? static_cast<int32_t>(stateTriggers.size()) : -1);
        if (state.m_hasTrigger) stateTriggers.push_back(state.m_trigger);
        for (const CReply& reply : state.m_replies) {
            CIndexes indexes{-1, -1};
            // The index depends on the bool or a non-empty text, not on the bits in m_flags, which
            // are written as the caller set them. Equal texts are not merged.
            if (reply.m_hasCondition || !reply.m_condition.empty()) {
                indexes.m_trigger = static_cast<int32_t>(transitionTriggers.size());
                transitionTriggers.push_back(reply.m_condition);
            }
            if (reply.m_hasActions || !reply.m_actions.empty()) {
                indexes.m_action = static_cast<int32_t>(actions.size());
                actions.push_back(reply.m_actions);
            }
            replyIndexes.push_back(indexes);
            ++transitionCount;
        }
    }
    // Each table starts where the previous one ends, so an empty table shares its offset with the
    // next. One state with a trigger and one plain reply gives states 52, transitions 68, state
    // triggers 100, and 108 for the other three.
    m_layout.m_states = HEADER_SIZE;
    m_layout.m_transitions = m_layout.m_states + m_states.size() * STATE_SIZE;
    m_layout.m_stateTriggers = m_layout.m_transitions + transitionCount * TRANSITION_SIZE;
    m_layout.m_transitionTriggers = m_layout.m_stateTriggers + stateTriggers.size() * TEXT_RECORD_SIZE;
    m_layout.m_actions = m_layout.m_transitionTriggers + transitionTriggers.size() * TEXT_RECORD_SIZE;
    m_layout.m_texts = m_layout.m_actions + actions.size() * TEXT_RECORD_SIZE;

    CByteWriter out;
    out.Bytes("DLG V1.0");
    out.U32(static_cast<uint32_t>(m_states.size())).U32(static_cast<uint32_t>(m_layout.m_states));
    out.U32(static_cast<uint32_t>(transitionCount)).U32(static_cast<uint32_t>(m_layout.m_transitions));
    // From here the offset comes before the count, the reverse of the two tables above.
    out.U32(static_cast<uint32_t>(m_layout.m_stateTriggers)).U32(static_cast<uint32_t>(stateTriggers.size()));
    out.U32(static_cast<uint32_t>(m_layout.m_transitionTriggers)).U32(static_cast<uint32_t>(transitionTriggers.size()));
    out.U32(static_cast<uint32_t>(m_layout.m_actions)).U32(static_cast<uint32_t>(actions.size()));
    out.U32(m_flags);

    // Running index of a state's first transition: states with 2 and 3 replies get 0 and 2.
    uint32_t first = 0;
    for (size_t number = 0; number < m_states.size(); ++number) {
        const CState& state = m_states[number];
        out.U32(state.m_text).U32(first).U32(static_cast<uint32_t>(state.m_replies.size()));
        out.I32(stateTriggerIndex[number]);
        first += static_cast<uint32_t>(state.m_replies.size());
    }
    size_t replyNumber = 0;
    for (const CState& state : m_states) {
        for (const CReply& reply : state.m_replies) {
            // Matches only because both passes walk states and replies in the same order.
            const CIndexes& indexes = replyIndexes[replyNumber++];
            out.U32(reply.m_flags).U32(reply.m_text).U32(reply.m_journal);
            out.I32(indexes.m_trigger).I32(indexes.m_action);
            out.Fixed(reply.m_nextDialog.empty() ? m_dialog : reply.m_nextDialog, 8).I32(reply.m_nextState);
        }
    }
    // The text records, then the texts themselves in the same order.
    size_t textOffset = m_layout.m_texts;
    for (const std::vector<std::string>* table : {&stateTriggers, &transitionTriggers, &actions}) {
        for (const std::string& text : *table) {
            out.U32(static_cast<uint32_t>(textOffset)).U32(static_cast<uint32_t>(text.size()));
            textOffset += text.size();
        }
    }
    for (const std::vector<std::string>* table : {&stateTriggers, &transitionTriggers, &actions}) {
        for (const std::string& text : *table)
            out.Bytes(text);
    }
    return out.Data();
}

std::vector<unsigned char> WriteGreetingDialog(uint32_t text, uint32_t flags) {
    CDlgWriter writer;
    writer.State(text, "True()").EndReply().Flags(flags);
    return writer.Build();
}
