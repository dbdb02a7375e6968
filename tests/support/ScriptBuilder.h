// Compiled scripts built in memory for tests and benchmarks: blocks of a condition and weighted
// responses, as the compiled-script reader would give them.
//
//   CAIScript* script = CScriptBuilder()
//       .Block({ScriptTrigger(CAITrigger::ONCREATION)}, {ScriptAction(CAIAction::CONTINUE)})
//       .Block({}, {{10, {ScriptAction(30)}}, {0, {ScriptAction(31)}}})
//       .Build("DOORSCR");
#pragma once

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "script/caiscript.h"

inline CAITrigger ScriptTrigger(int16_t id, int32_t int1 = 0, uint32_t flags = 0) {
    CAITrigger trigger(id, int1);
    trigger.m_flags = flags;
    return trigger;
}

inline CAIAction ScriptAction(int16_t id, int32_t int1 = 0) {
    CAIAction action;
    action.m_actionId = id;
    action.m_int1 = int1;
    return action;
}

class CScriptBuilder {
  public:
    using CResponse = std::pair<int16_t, std::vector<CAIAction>>; // weight and actions

    // A block with one response of weight 1.
    CScriptBuilder& Block(std::vector<CAITrigger> condition, std::vector<CAIAction> actions) {
        return Block(std::move(condition), std::vector<CResponse>{{1, std::move(actions)}});
    }
    // A block with weighted responses.
    CScriptBuilder& Block(std::vector<CAITrigger> condition, std::vector<CResponse> responses) {
        m_blocks.push_back({std::move(condition), std::move(responses)});
        return *this;
    }

    // A new script (the caller owns it) of that name.
    CAIScript* Build(const char* name = "TESTSCR") const {
        CAIScript* script = new CAIScript(CResRef(name));
        for (const CBlock& block : m_blocks) {
            CAICondition condition;
            for (const CAITrigger& trigger : block.condition)
                condition.Add(trigger);
            CAIResponseSet responses;
            for (const CResponse& response : block.responses) {
                CAIResponse built;
                built.m_weight = response.first;
                for (const CAIAction& action : response.second)
                    built.Add(action);
                responses.Add(built);
            }
            script->Add(condition, responses);
        }
        return script;
    }

  private:
    struct CBlock {
        std::vector<CAITrigger> condition;
        std::vector<CResponse> responses;
    };
    std::vector<CBlock> m_blocks;
};

// Compiled-script text written by hand, for the readers and the resource path: each function
// gives one record, markers included, laid out as the compiled format has it.
//
//   std::string text = CompiledScript({CompiledBlock({CompiledTrigger(0x4023, 0)},
//                                                    {CompiledResponse(1, {CompiledAction(36)})})});
namespace compiled {

inline std::string Join(const std::vector<std::string>& parts) {
    std::string all;
    for (const std::string& part : parts)
        all += part;
    return all;
}

inline std::string Numbers(std::initializer_list<long long> values, bool blankAfterLast) {
    std::string text;
    for (long long value : values) {
        if (!text.empty()) text += ' ';
        text += std::to_string(value);
    }
    return blankAfterLast ? text + ' ' : text;
}

} // namespace compiled

// An object record: the seven id bytes, the five object-function codes and the name.
inline std::string CompiledObject(std::initializer_list<long long> twelve = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
                                  const std::string& name = "") {
    return "OB\n" + compiled::Numbers(twelve, true) + "\"" + name + "\"OB\n";
}

inline std::string CompiledTrigger(long long id, long long int1, long long flags = 0, long long int2 = 0,
                                   long long int3 = 0, const std::string& string1 = "", const std::string& string2 = "",
                                   const std::string& object = CompiledObject()) {
    return "TR\n" + compiled::Numbers({id, int1, flags, int2, int3}, true) + "\"" + string1 + "\" \"" + string2 +
           "\" " + object + "TR\n";
}

// An action record; the numbers are int1, point x, point y, int2 and int3.
inline std::string CompiledAction(long long id, std::initializer_list<long long> numbers = {0, 0, 0, 0, 0},
                                  const std::string& string1 = "", const std::string& string2 = "",
                                  const std::string& actor = CompiledObject(),
                                  const std::string& object = CompiledObject(),
                                  const std::string& object2 = CompiledObject()) {
    return "AC\n" + std::to_string(id) + actor + object + object2 + compiled::Numbers(numbers, false) + "\"" + string1 +
           "\" \"" + string2 + "\" AC\n";
}

inline std::string CompiledResponse(long long weight, const std::vector<std::string>& actions) {
    return "RE\n" + std::to_string(weight) + compiled::Join(actions) + "RE\n";
}

inline std::string CompiledBlock(const std::vector<std::string>& triggers, const std::vector<std::string>& responses) {
    return "CR\nCO\n" + compiled::Join(triggers) + "CO\nRS\n" + compiled::Join(responses) + "RS\nCR\n";
}

inline std::string CompiledScript(const std::vector<std::string>& blocks) {
    return "SC\n" + compiled::Join(blocks) + "SC\n";
}
