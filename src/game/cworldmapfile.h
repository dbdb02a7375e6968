// CWorldMapFile: the raw bytes of a world-map resource (type 1015), for the messages that hand the
// map to other machines. Binding does not load it; GetData demands it. Main thread only.
#pragma once

#include <cstdint>

#include "core/QuUtil.h"

class CRes;

class CWorldMapFile {
  public:
    explicit CWorldMapFile(const CResRef& name);
    ~CWorldMapFile();
    CWorldMapFile(const CWorldMapFile&) = delete;
    CWorldMapFile& operator=(const CWorldMapFile&) = delete;

    // The resource's bytes (the manager keeps them), or null when there is no such resource.
    const uint8_t* GetData();
    // Their size in bytes; 0 when there is no such resource.
    uint32_t GetDataSize();

  private:
    CRes* m_pRes = nullptr;
};
