// A check for fuzz targets: a record a parser hands out must lie inside the bytes it parsed.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <vector>

// Aborts unless length bytes at record lie inside the size bytes at base; null passes.
inline void CheckInside(const void* record, size_t length, const unsigned char* base, size_t size) {
    if (record == nullptr) return;
    const auto* at = static_cast<const unsigned char*>(record);
    if (at < base || at > base + size || length > static_cast<size_t>(base + size - at)) std::abort();
}

// The same for an image resource that parses bytes or, for a compressed file, the inflated
// copy it keeps (m_pInflated, m_nInflatedSize).
template <class RES>
void CheckInside(const void* record, size_t length, const RES& res, const std::vector<unsigned char>& bytes) {
    if (res.m_pInflated != nullptr) {
        CheckInside(record, length, res.m_pInflated, res.m_nInflatedSize);
    } else {
        CheckInside(record, length, bytes.data(), bytes.size());
    }
}
