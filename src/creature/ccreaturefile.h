// The holders through which creature code reaches creature files (type 1009), exported
// character files (type 1018) and biographies (type 1022): each binds one resource by name
// (CResHelper::SetResRef: the same name twice changes nothing, the empty name releases) and
// hands out its bytes and size. And CGameSpriteLastUpdate, what was last sent about a creature
// to the other players. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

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

// What the sprite-update message last told the other players about a creature, group by group,
// so that the next message carries only what changed. Initialize(1) asks for a full update.
class CGameSpriteLastUpdate {
  public:
    CGameSpriteLastUpdate() = default;
    CGameSpriteLastUpdate(const CGameSpriteLastUpdate&) = delete;
    CGameSpriteLastUpdate& operator=(const CGameSpriteLastUpdate&) = delete;

    // Forgets everything sent; with sendAll the next message describes the creature in full.
    void Initialize(int32_t sendAll) { *this = CGameSpriteLastUpdate(sendAll); }

    std::vector<int32_t> m_path;
    int16_t m_nPath = 0;
    int16_t m_nPathIndex = 0;
    int32_t m_destX = 0;
    int32_t m_destY = 0;
    uint8_t m_moveScale = 0;
    int16_t m_sequence = 0;
    int32_t m_posX = 0;
    int32_t m_posY = 0;
    int16_t m_facing = 0;
    uint32_t m_state = 0;
    int16_t m_hitPoints = 0;
    int16_t m_maxHitPoints = 0;
    int16_t m_armorClass[5] = {};
    std::vector<int32_t> m_icons;
    uint8_t m_aiState[5] = {};
    CString m_area;
    uint8_t m_levelUp = 0;
    int32_t m_hpConBonus = 0;
    uint8_t m_infrequent[6] = {}; // SUMMONDISABLE, DONOTJUMP, SANCTUARY, DISABLECIRCLE, HELD, imprisonment
    uint8_t m_spellStates[32] = {};
    int32_t m_sendAll = 0;

  private:
    explicit CGameSpriteLastUpdate(int32_t sendAll) : m_sendAll(sendAll) {}
    CGameSpriteLastUpdate& operator=(CGameSpriteLastUpdate&&) = default;
};
