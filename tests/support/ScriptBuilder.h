// Compiled scripts built in memory for tests and benchmarks: blocks of a condition and weighted
// responses, as the compiled-script reader would give them.
//
//   CAIScript* script = CScriptBuilder()
//       .Block({ScriptTrigger(CAITrigger::ONCREATION)}, {ScriptAction(CAIAction::CONTINUE)})
//       .Block({}, {{10, {ScriptAction(30)}}, {0, {ScriptAction(31)}}})
//       .Build("DOORSCR");
#pragma once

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
