#include "creature/objcreature.h"

#include "app/ckorvanquorin.h"
#include "game/vangame.h"
#include "object/cgameobjectarray.h"
#include "rules/crulecells.h"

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

CGameSprite* CGameSprite::FindByHandle(int32_t handle) {
    CGameObject* object = nullptr;
    if (CGameObjectArray::GetShare(handle, &object) != CGameObjectArray::SUCCESS) return nullptr;
    return object->GetObjectType() == TYPE_SPRITE ? static_cast<CGameSprite*>(object) : nullptr;
}

int CGameSprite::GetKitMask() const {
    const uint32_t kit = GetKit();
    if ((kit & 0x4000) == 0) return static_cast<int>(kit);
    const uint32_t row = kit & ~0x4000u;
    if (row == 0) return 0x4000;
    const CVanGame* game = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pObjectGame : nullptr;
    if (game == nullptr) return 0;
    const C2DArray& kits = game->m_ruleTables.m_kitList;
    // A row beyond the 32-bit signed range is negative there and reads the default value.
    const CString& cell = row > INT32_MAX
                              ? kits.m_defaultValue
                              : kits.GetAtPoint(CPoint(CRuleTables::KITLIST_UNUSABLE, static_cast<int>(row)));
    return static_cast<int>(CRuleCell::Hexadecimal(cell));
}
