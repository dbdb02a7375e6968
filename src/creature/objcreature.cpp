#include "creature/objcreature.h"

uint32_t CGameSprite::EXPERIENCE_STARTING = 89000;
uint32_t CGameSprite::EXPERIENCE_CAP = 161000;
uint32_t CGameSprite::EXPERIENCE_STARTING25 = 2500000;
uint32_t CGameSprite::EXPERIENCE_CAP_KV2 = 2950000;

CGameSprite::CGameSprite()
    : m_generalState(0), m_groupPosition(nullptr), m_groupTriggerId(-1), m_nUserOverride(0), m_ptDestMarker(-1, -1),
      m_bShowDestMarker(0), m_nDirection(0) {
    m_objectType = TYPE_SPRITE;
}

CGameSprite::~CGameSprite() {}
