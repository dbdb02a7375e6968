#include "effect/cgameeffectfile.h"

#include "core/ByteReader.h"
#include "effect/cgameeffectlist.h"

CGameEffectFile::CGameEffectFile(const CResRef& name) { SetResRef(name); }

CGameEffect* CGameEffectFile::GetEffect() {
    CResEffect* res = GetRes();
    if (res == nullptr) return nullptr;
    const void* data = res->Demand();
    if (data == nullptr) return nullptr;
    return ReadEffect(static_cast<const uint8_t*>(data), res->m_nSize);
}

CGameEffect* CGameEffectFile::ReadEffect(const uint8_t* data, size_t size) {
    CByteReader reader(data, size);
    reader.Skip(HEADER_SIZE);
    const uint8_t* record = reader.Bytes(CGameEffectList::RECORD_SIZE);
    if (reader.Failed() || record == nullptr) return nullptr;
    auto* effect = new CGameEffect();
    reader.Seek(HEADER_SIZE);
    reader.Read(static_cast<CGameEffectBase*>(effect), CGameEffectList::RECORD_SIZE);
    // The record's run-time field is never taken from a stored record.
    effect->m_hitKind = 0;
    return effect;
}
