// The generation screen's construction, engine hooks and the start of a creation.
#include "screens/vanscreencreatechar.h"

#include <SDL.h>

#include <cstdlib>

#include "app/ckorvanquorin.h"
#include "core/QuDimm.h"
#include "creature/ccreaturefile.h"
#include "creature/ccreaturefileheader.h"
#include "creature/objcreature.h"
#include "game/vangame.h"
#include "script/caiobjecttype.h"
#include "ui/ui.h"
#include "ui/uiInput.h"

namespace {
constexpr int CREATURE_RESOURCE_TYPE = 1009;
} // namespace

CScreenCreateChar::CScreenCreateChar()
    : CCharacterScreenChecks(m_nSelectedCharacter, "list_GUICG_21_2", "chargenExportCharacterEdit") {}

CScreenCreateChar::~CScreenCreateChar() { delete m_pSavedBaseStats; }

int CScreenCreateChar::Random() { return RANDOM != nullptr ? RANDOM() : std::rand(); }

CRuleTables* CScreenCreateChar::Rules() {
    CVanGame* game = Game();
    return game != nullptr ? &game->m_ruleTables : nullptr;
}

CGameSprite* CScreenCreateChar::GetCreature() const { return CGameSprite::FindByHandle(m_nSpriteId); }

void CScreenCreateChar::EngineGameInit() {
    m_nImportKitClass = 0;
    m_nImportedMaxHitPoints = 0;
    m_nEngineState = 0;
    m_nPartySlot = 0;
    m_nTopHatedRace = 0;
    // All zero bytes: not the empty store (255 bytes and a negative pool), so recall stays offered.
    m_storedAbilities = CStoredAbilities{{0, 0, 0, 0, 0, 0, 0}, 0};
    m_nExtraAbilityPoints = 0;
    m_nExtraProficiencySlots = 0;
    m_nExtraSkillPoints = 0;
    m_bImported = 0;
    m_nImportKit = KIT_TRUE_CLASS;
}

void CScreenCreateChar::EngineDeactivated() {
    uiPop("CHARGEN");
    uiKillCapture();
}

bool CScreenCreateChar::StartCreateChar(int slot, int engineState) {
    if (!dimmResourceExists(RESREF_CHARBASE.GetResRefStr(), CREATURE_RESOURCE_TYPE)) {
        SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "Character generation: the base creature \"%s\" is missing",
                     static_cast<const char*>(RESREF_CHARBASE.GetResRefStr()));
        return false;
    }
    CCreatureFile file(RESREF_CHARBASE);
    auto* creature = new CGameSprite(static_cast<const uint8_t*>(file.GetData()), static_cast<int>(file.GetDataSize()),
                                     0, 0xFFFFFFFF, 0, 0, 0x7FFFFFFF, CPoint(-1, -1), 0, 0);
    if (creature->m_id == -1) {
        delete creature;
        SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "Character generation: no object slot for a new character");
        return false;
    }
    // A character of an earlier creation that never joined the party has no other owner.
    if (CGameSprite* previous = GetCreature(); previous != nullptr && !previous->IsPartyMember()) delete previous;
    creature->SetResRef(RESREF_CHARBASE);
    m_nSpriteId = creature->m_id;
    m_nPartySlot = slot;
    m_nEngineState = engineState;
    m_nCurrentStep = STEP_GENDER;
    delete m_pSavedBaseStats;
    m_pSavedBaseStats = nullptr;
    CAIObjectType type;
    type.Set(creature->m_startTypeAI);
    type.m_race = 0;
    type.m_gender = 0;
    creature->m_startTypeAI.Set(type);
    creature->ResetAIType();
    creature->m_baseStats.m_sex = 0;
    for (int32_t& floor : m_skillFloor)
        floor = -1;
    return true;
}

void CScreenCreateChar::SetErrorButtonText(int index, unsigned int strref) {
    if (index >= 0 && index < ERROR_BUTTON_COUNT) m_errorButtonText[index] = strref;
}

unsigned int CScreenCreateChar::GetErrorButtonText(int index) const {
    return index >= 0 && index < ERROR_BUTTON_COUNT ? m_errorButtonText[index] : 0;
}

void CScreenCreateChar::OnCharacterImportItemSelect(int index) {
    if (CGameSprite::FindByHandle(m_nSpriteId) == nullptr) return;
    if (index != m_nCharacterListSelection) {
        m_nCharacterListSelection = index;
        return;
    }
    SDL_Log("CScreenCreateChar::OnCharacterImportItemSelect: importing a character is not available in this build");
}
