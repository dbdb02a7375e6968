// Compiled creature scripts. For now this holds the compiled-script cache, which keeps a
// bounded number of scripts by resource name so that creatures sharing a script share one
// parsed copy. Main thread only.
#pragma once

#include <cstdint>

class CScriptCache {
  public:
    // A cache of size entries (the application makes 512); a size below 1 is taken as 1.
    explicit CScriptCache(int size);
    ~CScriptCache();
    CScriptCache(const CScriptCache&) = delete;
    CScriptCache& operator=(const CScriptCache&) = delete;

    // The number of entries the cache holds at most.
    int GetSize() const { return m_nSize; }
    // The number of scripts cached now.
    int GetCount() const { return m_nCount; }

  private:
    int32_t m_nSize;
    int32_t m_nCount;
};
