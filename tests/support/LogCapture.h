// Collects the SDL log lines written while it lives, so a test can check the program's
// own messages. The previous output function is put back when it is destroyed.
#pragma once

#include <SDL.h>

#include <string>
#include <string_view>
#include <vector>

class CLogCapture {
  public:
    CLogCapture() {
        SDL_LogGetOutputFunction(&m_previous, &m_previousData);
        SDL_LogSetOutputFunction(&CLogCapture::Collect, this);
    }
    ~CLogCapture() { SDL_LogSetOutputFunction(m_previous, m_previousData); }
    CLogCapture(const CLogCapture&) = delete;
    CLogCapture& operator=(const CLogCapture&) = delete;

    const std::vector<std::string>& Lines() const { return m_lines; }
    // True when a line equals text exactly.
    bool Has(std::string_view text) const {
        for (const std::string& line : m_lines) {
            if (line == text) return true;
        }
        return false;
    }
    // True when some line contains text.
    bool HasPart(std::string_view text) const {
        for (const std::string& line : m_lines) {
            if (line.find(text) != std::string::npos) return true;
        }
        return false;
    }
    void Clear() { m_lines.clear(); }

  private:
    static void Collect(void* self, int /*category*/, SDL_LogPriority /*priority*/, const char* message) {
        static_cast<CLogCapture*>(self)->m_lines.emplace_back(message != nullptr ? message : "");
    }

    SDL_LogOutputFunction m_previous = nullptr;
    void* m_previousData = nullptr;
    std::vector<std::string> m_lines;
};
