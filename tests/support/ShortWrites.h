// While it lives, every file write of the process stops at a few bytes (the file-size limit,
// with SIGXFSZ ignored so the write fails instead of ending the process): the stand-in for a full
// disk in the tests of writes that must not lose what was there. The limits come back with it.
#pragma once

#include <signal.h>
#include <sys/resource.h>

class CShortWrites {
  public:
    static constexpr rlim_t LIMIT = 64;

    CShortWrites() {
        m_active = getrlimit(RLIMIT_FSIZE, &m_previous) == 0;
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigaction(SIGXFSZ, &ignore, &m_before);
        struct rlimit small = m_previous;
        small.rlim_cur = LIMIT;
        m_active = m_active && setrlimit(RLIMIT_FSIZE, &small) == 0;
    }
    ~CShortWrites() {
        if (m_active) setrlimit(RLIMIT_FSIZE, &m_previous);
        sigaction(SIGXFSZ, &m_before, nullptr);
    }
    CShortWrites(const CShortWrites&) = delete;
    CShortWrites& operator=(const CShortWrites&) = delete;

    // Whether the limit took.
    bool Active() const { return m_active; }

  private:
    struct rlimit m_previous {};
    struct sigaction m_before {};
    bool m_active = false;
};
