#include "net/dppeerlog.h"

#include <SDL.h>

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <iterator>
#include <map>
#include <utility>

#include "core/QuTicks.h"
#include "core/QuUtil.h"
#include "net/dpwrapper.h"
#include "net/netcontext.h"

namespace dppeerlog {

namespace {

struct Budget {
    uint32_t windowStart = 0;
    int lines = 0;
    int suppressed = 0;
    // The clock the window runs on (null: SDL's).
    CNetContext* clock = nullptr;
};

int s_lines = 100;
uint32_t s_windowMs = 10000;
std::map<std::string, Budget> s_budgets;
// Budgets whose current window has dropped lines: ReportClosedWindows looks only while any has.
size_t s_withSuppressed = 0;
// When each limit last logged that it turned a machine away ("limit\nkey").
std::map<std::string, uint32_t> s_noted;
thread_local Scope* s_current = nullptr;
thread_local bool s_bypass = false;
thread_local uint64_t s_seen = 0;
// The scope that put the filter in place, and what it found there.
Scope* s_installer = nullptr;
// The lobby's network thread may log through the filter while the main thread puts it in place
// or takes it away: it reads them whole, and they keep their values after the filter is gone.
std::atomic<SDL_LogOutputFunction> s_previous{nullptr};
std::atomic<void*> s_previousData{nullptr};

// So many peers are never in a session at once; past it the budgets of closed windows go.
constexpr size_t MAX_BUDGETS = 256;

void Filter(void* /*data*/, int category, SDL_LogPriority priority, const char* message) {
    if (!Admit()) return;
    const SDL_LogOutputFunction previous = s_previous.load();
    if (previous != nullptr) previous(s_previousData.load(), category, priority, message);
}

} // namespace

// One line past the budgets, on both logs.
void WriteLine(const char* line) {
    const bool was = s_bypass;
    s_bypass = true;
    DPWrapper::NetworkLog("%s", line);
    SDL_Log("%s", line);
    s_bypass = was;
}

namespace {

void ReportSuppressed(const std::string& key, int count) {
    const std::string line =
        "Suppressed " + std::to_string(count) + " log line" + (count == 1 ? "" : "s") + " caused by " + key;
    WriteLine(line.c_str());
}

} // namespace

void SetBudget(int lines, uint32_t windowMs) {
    s_lines = lines < 0 ? 0 : lines;
    s_windowMs = windowMs;
}

int BudgetLines() { return s_lines; }
uint32_t BudgetWindowMs() { return s_windowMs; }

Scope::Scope(std::string key, CNetContext* clock) : m_key(std::move(key)), m_clock(clock), m_outer(s_current) {
    s_current = this;
    if (s_installer == nullptr) {
        s_installer = this;
        SDL_LogOutputFunction previous = nullptr;
        void* previousData = nullptr;
        SDL_LogGetOutputFunction(&previous, &previousData);
        s_previousData.store(previousData);
        s_previous.store(previous);
        SDL_LogSetOutputFunction(&Filter, nullptr);
    }
}

Scope::~Scope() {
    if (s_installer == this) {
        SDL_LogSetOutputFunction(s_previous.load(), s_previousData.load());
        s_installer = nullptr;
    }
    s_current = m_outer;
}

uint64_t LinesSeen() { return s_seen; }

bool Admit() {
    if (!s_bypass) ++s_seen;
    Scope* scope = s_current;
    if (scope == nullptr || s_bypass || s_lines == 0) return true;
    const uint32_t now = scope->m_clock != nullptr ? scope->m_clock->Ticks() : SDL_GetTicks();
    if (s_budgets.size() >= MAX_BUDGETS && s_budgets.find(scope->m_key) == s_budgets.end()) {
        for (auto it = s_budgets.begin(); it != s_budgets.end();) {
            if (it->second.suppressed == 0 && quTicksElapsed(now, it->second.windowStart) >= s_windowMs)
                it = s_budgets.erase(it);
            else
                ++it;
        }
    }
    auto found = s_budgets.find(scope->m_key);
    if (found == s_budgets.end()) found = s_budgets.emplace(scope->m_key, Budget{now, 0, 0, scope->m_clock}).first;
    Budget& budget = found->second;
    if (quTicksElapsed(now, budget.windowStart) >= s_windowMs) {
        const int dropped = budget.suppressed;
        budget = Budget{now, 0, 0, scope->m_clock};
        if (dropped > 0) {
            --s_withSuppressed;
            ReportSuppressed(scope->m_key, dropped);
        }
    }
    if (budget.lines < s_lines) {
        ++budget.lines;
        return true;
    }
    if (budget.suppressed++ == 0) ++s_withSuppressed;
    return false;
}

void ReportClosedWindows(CNetContext* clock) {
    if (s_withSuppressed == 0) return;
    const uint32_t now = clock != nullptr ? clock->Ticks() : SDL_GetTicks();
    for (auto& entry : s_budgets) {
        Budget& budget = entry.second;
        if (budget.suppressed == 0 || budget.clock != clock || quTicksElapsed(now, budget.windowStart) < s_windowMs)
            continue;
        const int dropped = budget.suppressed;
        // The window stays as it was, spent: the peer's next line opens a new one.
        budget.suppressed = 0;
        --s_withSuppressed;
        ReportSuppressed(entry.first, dropped);
    }
}

bool FirstInWindow(const char* limit, const std::string& key, uint32_t now) {
    const std::string name = std::string(limit != nullptr ? limit : "") + '\n' + key;
    auto found = s_noted.find(name);
    if (found != s_noted.end()) {
        if (quTicksElapsed(now, found->second) < s_windowMs) return false;
        found->second = now;
        return true;
    }
    if (s_noted.size() >= MAX_BUDGETS) {
        for (auto it = s_noted.begin(); it != s_noted.end();)
            it = quTicksElapsed(now, it->second) >= s_windowMs ? s_noted.erase(it) : std::next(it);
        // So many machines turned away within one window: one note makes room.
        if (s_noted.size() >= MAX_BUDGETS) s_noted.erase(s_noted.begin());
    }
    s_noted.emplace(name, now);
    return true;
}

void Reset() {
    s_budgets.clear();
    s_withSuppressed = 0;
    s_noted.clear();
}

int Suppressed(const std::string& key) {
    int count = 0;
    for (const auto& entry : s_budgets) {
        if (entry.first.compare(0, key.size(), key) == 0) count += entry.second.suppressed;
    }
    return count;
}

void Refused(const char* what, const char* who, const char* why) {
    if (!Admit()) return;
    std::string line = std::string(what != nullptr && what[0] != 0 ? what : "a message") + " from " +
                       (who != nullptr ? who : "an unknown machine") + " refused: " + (why != nullptr ? why : "");
    if (line[0] >= 'a' && line[0] <= 'z') line[0] = static_cast<char>(line[0] - 'a' + 'A');
    WriteLine(line.c_str());
}

} // namespace dppeerlog

void netRefused(const char* format, ...) {
    if (format == nullptr || !dppeerlog::Admit()) return;
    char line[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    dppeerlog::WriteLine(line);
}

std::string netKindForLog(uint8_t type, uint8_t subtype) {
    const char bytes[2] = {static_cast<char>(type), static_cast<char>(subtype)};
    const CString first = quTextForLog(bytes, 1, 4), second = quTextForLog(bytes + 1, 1, 4);
    return std::string("'") + static_cast<const char*>(first) + "','" + static_cast<const char*>(second) + "'";
}
