// The holders through which creature code reaches creature files (type 1009), exported
// character files (type 1018) and biographies (type 1022): each binds one resource by name
// (CResHelper::SetResRef: the same name twice changes nothing, the empty name releases) and
// hands out its bytes and size. And CGameSpriteLastUpdate, what was last sent about a creature
// to the other players. Main thread only.
#pragma once

#include <cstdint>

#include "core/QuDataTypes.h"
#include "core/QuResGame.h"
#include "core/strcore.h"

// The bytes of a bound resource of a holder: the demanded data, or null when unbound or the
// resource cannot be loaded; the size is 0 in both cases.
template <class RES, int TYPE> class CResDataHolder : public CResHelper<RES, TYPE> {
  public:
    CResDataHolder() = default;
    explicit CResDataHolder(const CResRef& name) { this->SetResRef(name); }

    void* GetData() const { return this->m_pRes != nullptr ? this->m_pRes->Demand() : nullptr; }
    unsigned int GetDataSize() const {
        if (this->m_pRes == nullptr || this->m_pRes->Demand() == nullptr) return 0;
        return this->m_pRes->m_nSize;
    }
};

class CCreatureFile : public CResDataHolder<CResCRE, 1009> {
  public:
    using CResDataHolder::CResDataHolder;
};

class CCharacterFile : public CResDataHolder<CResCHR, 1018> {
  public:
    using CResDataHolder::CResDataHolder;
};

class CBiographyFile : public CResDataHolder<CResBIO, 1022> {
  public:
    using CResDataHolder::CResDataHolder;
};

// What the sprite-update message last told the other players about a creature. The snapshot
// fields join with that message; here the record is reset, and the resend mark asks for a full
// update.
class CGameSpriteLastUpdate {
  public:
    CGameSpriteLastUpdate() = default;
    ~CGameSpriteLastUpdate() { Free(); }
    CGameSpriteLastUpdate(const CGameSpriteLastUpdate&) = delete;
    CGameSpriteLastUpdate& operator=(const CGameSpriteLastUpdate&) = delete;

    // Frees both arrays, zeroes every value, empties the text and keeps mark as the resend mark.
    void Initialize(int32_t mark) {
        Free();
        m_flags = 0;
        m_text = CString();
        for (uint8_t& b : m_reserved)
            b = 0;
        m_resend = mark;
    }

    uint8_t* m_effects = nullptr; // owned
    int32_t m_nEffects = 0;
    uint8_t* m_items = nullptr; // owned
    int32_t m_nItems = 0;
    uint32_t m_flags = 0;
    CString m_text;
    uint8_t m_reserved[32] = {};
    int32_t m_resend = 0;

  private:
    void Free() {
        delete[] m_effects;
        m_effects = nullptr;
        m_nEffects = 0;
        delete[] m_items;
        m_items = nullptr;
        m_nItems = 0;
    }
};
