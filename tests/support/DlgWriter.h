// Dialogue files ("DLG " "V1.0") for tests, benchmarks and the sample installation: states with
// their replies, and the script texts of starting conditions, reply conditions and actions. The
// writer lays the file out as header, states, transitions, the three text tables and the texts,
// and reports where it put each table, so a test can damage a file at a known place.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class CDlgWriter {
  public:
    // Transition flags, as the file stores them.
    static constexpr uint32_t TEXT = 0x1;
    static constexpr uint32_t CONDITION = 0x2;
    static constexpr uint32_t ACTIONS = 0x4;
    static constexpr uint32_t END = 0x8;
    static constexpr uint32_t JOURNAL = 0x10;
    static constexpr uint32_t FIRST_GROUP = 0x20;
    static constexpr uint32_t INSTANT = 0x200;
    static constexpr uint32_t CLEAR_ACTIONS = 0x400;
    static constexpr size_t HEADER_SIZE = 52;
    static constexpr size_t STATE_SIZE = 16;
    static constexpr size_t TRANSITION_SIZE = 32;
    static constexpr size_t TEXT_RECORD_SIZE = 8;

    // One reply. The texts become table entries when their flag (CONDITION, ACTIONS) is set and
    // the text is given; a flagged reply without text stores index -1.
    struct CReply {
        uint32_t m_flags = 0;
        uint32_t m_text = 0;
        uint32_t m_journal = 0;
        std::string m_condition;
        std::string m_actions;
        std::string m_nextDialog;
        int32_t m_nextState = 0;
        bool m_hasCondition = false;
        bool m_hasActions = false;
    };

    // Where the last Build put each table.
    struct CLayout {
        size_t m_states = 0;
        size_t m_transitions = 0;
        size_t m_stateTriggers = 0;
        size_t m_transitionTriggers = 0;
        size_t m_actions = 0;
        size_t m_texts = 0;
    };

    // dialog names the dialogue being written: replies that name no next dialogue go on in it.
    explicit CDlgWriter(std::string dialog = "") : m_dialog(std::move(dialog)) {}

    // A state saying text; without a trigger its starting condition is none (index -1).
    CDlgWriter& State(uint32_t text);
    CDlgWriter& State(uint32_t text, const std::string& trigger);
    // A reply of the last state.
    CDlgWriter& Reply(const CReply& reply);
    // Shorthands: a reply with text, a text-less continue link to a state, an end button.
    CDlgWriter& TextReply(uint32_t text, int32_t nextState, uint32_t flags = 0);
    CDlgWriter& Link(int32_t nextState, uint32_t flags = 0);
    CDlgWriter& EndReply(uint32_t text = 0);
    // The dialogue flags of the header (written only with a state table at 52 or later).
    CDlgWriter& Flags(uint32_t flags);

    std::vector<unsigned char> Build();
    const CLayout& Layout() const { return m_layout; }

  private:
    struct CState {
        uint32_t m_text;
        std::string m_trigger;
        bool m_hasTrigger;
        std::vector<CReply> m_replies;
    };
    std::string m_dialog;
    std::vector<CState> m_states;
    uint32_t m_flags = 0;
    CLayout m_layout;
};

// A dialogue of one state saying text, which always starts ("True()", so the reader needs that
// trigger's name) and is ended by its end button, with the header's flags: 0
// pauses the game, any of bits 0..2 lets it run without pausing. The dialogue of the lone
// characters ("MULTIG", "MULTIJ") and of the conversation tests.
std::vector<unsigned char> WriteGreetingDialog(uint32_t text, uint32_t flags = 0);
// The flag that lets a dialogue run without pausing the game.
constexpr uint32_t DIALOG_NO_PAUSE = 0x1;
