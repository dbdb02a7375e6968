/*
 * Turns the bytes of a bound effect file into a new effect: GetEffect loads the resource and
 * checks its length, then ReadEffect steps over the header, copies out the record and has
 * CGameEffect build the object from it.
 */
#include "effect/cgameeffectfile.h"

#include <SDL.h>

#include "core/ByteReader.h"

CGameEffectFile::CGameEffectFile(const CResRef& name) { SetResRef(name); }

CGameEffect* CGameEffectFile::GetEffect() {
    CResEffect* res = GetRes();
    if (res == nullptr) return nullptr;
    const void* data = res->Demand();
    if (data == nullptr) return nullptr;
    // Tested here although ReadEffect also rejects short data, because only here is the file's
    // name at hand for the log.
    if (res->m_nSize < FILE_SIZE) {
        SDL_Log("Effect file %s of %u bytes holds no whole effect (%zu bytes): not read",
                static_cast<const char*>(GetResRef().GetResRefStr()), static_cast<unsigned>(res->m_nSize), FILE_SIZE);
        return nullptr;
    }
    return ReadEffect(static_cast<const uint8_t*>(data), res->m_nSize);
}

CGameEffect* CGameEffectFile::ReadEffect(const uint8_t* data, size_t size) {
    CByteReader reader(data, size);
    reader.Skip(HEADER_SIZE);
    CGameEffectBase record;
    if (!reader.Read(&record, sizeof record)) return nullptr;
    CGameEffect* effect = CGameEffect::DecodeEffectFromBase(&record);
    // An effect file is a fresh effect every time it is applied.
    if (effect != nullptr) effect->m_firstApplication = 1;
    return effect;
}
