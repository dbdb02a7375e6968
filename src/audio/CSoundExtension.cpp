/*
 * Decodes a sound's optional override record by copying the resource into a zero-filled local
 * array of fixed size and reading the fields from it in order, and hands out the result as an
 * independent object.
 */
#include "audio/CSoundExtension.h"

#include <cstring>

#include "core/ByteReader.h"

CSoundExtension CSoundExtension::Read(const void* data, size_t size) {
    // A short record is as good as one padded with zeros up to its full size.
    uint8_t bytes[RESOURCE_SIZE] = {};
    if (data != nullptr) std::memcpy(bytes, data, size < RESOURCE_SIZE ? size : RESOURCE_SIZE);
    CByteReader reader(bytes, sizeof(bytes));
    reader.Skip(RECORD_OFFSET);
    CSoundExtension record;
    // The reader gives unsigned words; the casts on the signed fields bring the sign back, so the
    // bytes FF FF FF FF become -1.
    record.m_nRange = static_cast<int32_t>(reader.U32());
    record.m_dwFlags = reader.U32();
    record.m_nPitchVariance = static_cast<int32_t>(reader.U32());
    record.m_nVolumeVariance = static_cast<int32_t>(reader.U32());
    for (uint8_t& byte : record.m_reserved)
        byte = reader.U8();
    return record;
}

CSoundExtensionFile::CSoundExtensionFile(const CResRef& name) { m_resource.SetResRef(name); }

std::unique_ptr<CSoundExtension> CSoundExtensionFile::GetExtension() {
    CRes* resource = m_resource.GetRes();
    if (resource == nullptr) return nullptr;
    const void* data = resource->Demand();
    if (data == nullptr) return nullptr;
    return std::make_unique<CSoundExtension>(CSoundExtension::Read(data, resource->m_nSize));
}
