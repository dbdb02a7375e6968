// A test effect that logs what happens to it, for the list and timing tests.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "effect/cgameeffect.h"

// An effect that writes what happens to it into a shared log and answers its application as
// told; work runs during the application (to remove others, re-enter the list and so on).
class CLoggingEffect : public CGameEffect {
  public:
    CLoggingEffect(std::string name, std::vector<std::string>& log, uint32_t timing = EFFECTTYPE_PERMANENT,
                   int32_t duration = 0)
        : m_name(std::move(name)), m_log(log) {
        m_timing = timing;
        m_duration = duration;
        m_savedDuration = duration;
    }
    int ApplyEffect(CGameSprite* creature) override {
        m_log.push_back(m_name);
        if (m_work) m_work(creature);
        return m_answer;
    }
    void OnAdd(CGameSprite*) override { m_log.push_back("add " + m_name); }
    void DisplayString(CGameSprite*) override { m_log.push_back("show " + m_name); }
    void OnRemove(CGameSprite*) override { m_log.push_back("remove " + m_name); }

    std::string m_name;
    std::vector<std::string>& m_log;
    int m_answer = 1;
    std::function<void(CGameSprite*)> m_work;
};
