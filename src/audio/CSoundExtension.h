// Sound extension records: an optional resource of type 5 with the same name as a sound's
// wave. Its fields override the sound's range and random variances and can mark the sound as
// ducking every other sound while it plays, or as never placed in 3-D space.
//
// The record's bytes (little-endian): 8 bytes of header (not examined), then the range
// (signed 32), the flags (unsigned 32), the pitch variance and the volume variance (signed
// 32 each) and 240 reserved bytes. A resource shorter than the 264 bytes reads as zeros
// where it ends.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "core/QuDataTypes.h"

// Bytes 8..263 of an extension resource.
struct CSoundExtension {
    static constexpr uint32_t FLAG_DUCK_OTHERS = 1;
    static constexpr uint32_t FLAG_RANGE = 2;
    static constexpr uint32_t FLAG_PITCH_VARIANCE = 4;
    static constexpr uint32_t FLAG_VOLUME_VARIANCE = 8;
    static constexpr uint32_t FLAG_NEVER_3D = 16;
    // The resource's size with every field present, and where the record starts in it.
    static constexpr size_t RESOURCE_SIZE = 264;
    static constexpr size_t RECORD_OFFSET = 8;
    static constexpr int RESOURCE_TYPE = 5;

    int32_t m_nRange = 0;
    uint32_t m_dwFlags = 0;
    int32_t m_nPitchVariance = 0;
    int32_t m_nVolumeVariance = 0;
    uint8_t m_reserved[240] = {};

    // Reads a record from the bytes of a whole resource (header included); bytes past the
    // end read as zero. Never fails: any bytes give a record.
    static CSoundExtension Read(const void* data, size_t size);
};

class CSoundExtensionFile {
  public:
    // Binds the extension resource of that name when the resource manager knows one (it is
    // never created); an empty or unknown name leaves the file unbound.
    explicit CSoundExtensionFile(const CResRef& name);
    // Releases the binding.
    ~CSoundExtensionFile() = default;
    CSoundExtensionFile(const CSoundExtensionFile&) = delete;
    CSoundExtensionFile& operator=(const CSoundExtensionFile&) = delete;

    // A new copy of the record, owned by the caller; null when unbound or when the resource
    // has no bytes to give.
    std::unique_ptr<CSoundExtension> GetExtension();

  private:
    CResHelper<CRes, CSoundExtension::RESOURCE_TYPE> m_resource;
};
