#include "game/vangame.h"

#include "app/Quorin.h"
#include "core/QuUtil.h"
#include "creature/objcreature.h"
#include "rules/crulecells.h"

int32_t CVanGame::SAVESLOT_NUMBER = 6;

CVanGame::CVanGame()
    : m_ruleTables(this), m_keymap{}, m_characterPortraits{-1, -1, -1, -1, -1, -1}, m_nCharacters(0),
      m_nCurrentCursor(CURSOR_POINTER), m_bGameLoaded(0), m_nRealTime(0), m_bCampaignActive(0), m_bExpansionCampaign(0),
      m_bArenaCampaign(0), m_nInterfaceState(0), m_bPlayerJoined(0) {}

CVanGame::~CVanGame() {}

void CVanGame::InitGame() {
    LoadKeymap();
    LoadOptions();
    m_bGameLoaded = 1;
    if (g_pQuorin != nullptr) g_pQuorin->EnginesGameInit();
}

void CVanGame::DestroyGame() {
    if (g_pQuorin != nullptr) g_pQuorin->EnginesGameUninit();
    for (int32_t& id : m_characterPortraits)
        id = -1;
    m_nCharacters = 0;
    m_bGameLoaded = 0;
}

int CVanGame::GetCharacterPortraitNum(int creatureId) const {
    const int size = m_nCharacters < MAX_PARTY ? m_nCharacters : MAX_PARTY;
    for (int slot = 0; slot < size; ++slot) {
        if (m_characterPortraits[slot] == creatureId) return slot;
    }
    return -1;
}

bool CVanGame::SetCampaign(CString campaign) {
    if (m_ruleTables.SetCampaign(campaign) == 1) {
        m_sCurrentCampaign = campaign;
        m_bCampaignActive = 1;
        return true;
    }
    m_ruleTables.UnsetCampaign();
    m_sCurrentCampaign.Empty();
    m_bCampaignActive = 0;
    return false;
}

void CVanGame::SetStartArea2DA(CString name) {
    C2DArray& table = m_ruleTables.m_startAreaFile;
    table.Load(CResRef(name));
    int32_t value = 0;
    if (CRuleCell::ReadDecimal(table.GetAt(CRuleTables::VALUE, CRuleTables::START_XP), value))
        CGameSprite::EXPERIENCE_STARTING = static_cast<uint32_t>(value);
    if (CRuleCell::ReadDecimal(table.GetAt(CRuleTables::VALUE, CRuleTables::START_XP_CAP), value))
        CGameSprite::EXPERIENCE_CAP = static_cast<uint32_t>(value);
    if (CRuleCell::ReadDecimal(table.GetAt(CRuleTables::VALUE, CRuleTables::START_MP_XP), value) && value != 0)
        CGameSprite::EXPERIENCE_STARTING25 = static_cast<uint32_t>(value);
    if (CRuleCell::ReadDecimal(table.GetAt(CRuleTables::VALUE, CRuleTables::START_MP_XP_CAP), value) && value != 0)
        CGameSprite::EXPERIENCE_CAP_KV2 = static_cast<uint32_t>(value);
}
