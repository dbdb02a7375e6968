/*
 * Drives the priest spell book by passing the selected party member's data to Lua and the player's
 * choices back to that creature. EngineActivated pauses the world, works out whether the member
 * may be changed, fills the Lua globals and then pushes the menu; EngineDeactivated reverses the
 * pause and the push. Selecting a portrait, turning the page and memorising or unmemorising all
 * end in UpdateMainPanel, which publishes the state anew. Shared state is the selected slot, the
 * zero-based page and m_bMultiPlayerModifyable.
 */
#include "screens/vanscreenpriestspell.h"

#include <SDL.h>

#include <cstdio>

#include <lua.hpp>

#include "app/QuorinLua.h"
#include "app/ckorvanquorin.h"
#include "creature/cbuttondata.h"
#include "creature/objcreature.h"
#include "game/vangame.h"
#include "screens/vanscreenwizspell.h"
#include "ui/ui.h"
#include "ui/uiInput.h"

namespace {

using Book = CScreenWizSpell;

// Tested for paladins alone. A kit mask of 0x4010 has the bit set (0x4010 & 0x10 = 0x10), so the
// paladin term fails, though another class term may still pass.
constexpr int KIT_NO_CLERIC_SPELLS = 0x10;

} // namespace

CScreenPriestSpell::CScreenPriestSpell() {
    SetupFullKeyboardInput(m_pVirtualKeys, m_pVirtualKeysFlags, FULL_KEYBOARD_KEYS);
}

CScreenPriestSpell::~CScreenPriestSpell() {}

void CScreenPriestSpell::EngineActivated() {
    // The same member goes to ResumeWorldBehind on leaving, which lets a world that was already
    // paused stay so.
    Book::PauseWorldBehind(m_bWorldWasPaused);
    // Must precede UpdateMainPanel, which reads this flag for priestBookEnabled.
    m_bMultiPlayerModifyable = Book::MayChange(GetSelectedCharacterObject()) ? 1 : 0;
    UpdateMainPanel();
    uiPush("PRIEST");
}

void CScreenPriestSpell::EngineDeactivated() {
    Book::ResumeWorldBehind(m_bWorldWasPaused);
    uiKillCapture();
    uiPop("PRIEST");
}

void CScreenPriestSpell::EngineGameInit() {
    m_nSelectedCharacter = 0;
    m_nSpellLevel = 0;
    UpdateMainPanel();
}

void CScreenPriestSpell::OnLButtonDown(CPoint) { Book::SetCursorPressed(true); }

void CScreenPriestSpell::OnLButtonUp(CPoint) { Book::SetCursorPressed(false); }

void CScreenPriestSpell::OnKeyDown(int count) {
    // Both bounds are needed: count comes from the caller, while the table holds
    // FULL_KEYBOARD_KEYS entries.
    for (int i = 0; i < count && i < FULL_KEYBOARD_KEYS; ++i) {
        const int key = m_pVirtualKeysFlags[i];
        if (key == SDLK_PRINTSCREEN) {
            if (g_pKorvanQuorin != nullptr) g_pKorvanQuorin->RequestScreenshot();
            continue;
        }
        OnKeyMapAction(FindKeyMapEntry(key, m_bCtrlKeyDown));
    }
}

void CScreenPriestSpell::TimerAsynchronousUpdate() {
    Book::BookAsynchronousUpdate("TEMPLATE_priestMemorizationSparkle");
}

void CScreenPriestSpell::TimerSynchronousUpdate() {
    Book::DrawWorldBehind();
    CKorvanEngine::TimerSynchronousUpdate();
}

void CScreenPriestSpell::OnPortraitLClick(unsigned int portrait) {
    // Being unsigned, the slot needs no test for negatives; one past the party leaves the
    // selection alone.
    if (portrait < static_cast<unsigned int>(Book::PartySize())) {
        m_nSelectedCharacter = static_cast<int32_t>(portrait);
        m_bMultiPlayerModifyable = Book::MayChange(GetSelectedCharacterObject()) ? 1 : 0;
        UpdateCursorShape(0);
        UpdateMainPanel();
        SetSpellLevel(static_cast<int>(m_nSpellLevel));
    }
    const CGameSprite* subject = GetSelectedCharacterObject();
    // The switch to the mage book happens just while this screen is the active one, so a selection
    // made from elsewhere does not open it.
    if (subject == nullptr || g_pKorvanQuorin == nullptr || g_pKorvanQuorin->GetActiveEngine() != this) return;
    if (!CanCastPriestSpells(subject) && Book::CanCastMageSpells(subject)) OnLeftPanelButtonClick(5);
}

void CScreenPriestSpell::UpdateCharacterStatus(int creatureId) {
    CKorvanEngine::UpdateCharacterStatus(creatureId);
    const CGameSprite* subject = GetSelectedCharacterObject();
    if (subject != nullptr && subject->m_id == creatureId) UpdateMainPanel();
}

CGameSprite* CScreenPriestSpell::GetSelectedCharacterObject() { return Book::PartyMember(m_nSelectedCharacter); }

bool CScreenPriestSpell::CanCastPriestSpells(const CGameSprite* sprite) {
    if (sprite == nullptr) return false;
    // Either fallen flag ends the matter before the class is looked at.
    if ((sprite->m_baseStats.m_flags & (CGameSprite::FLAG_FALLEN_PALADIN | CGameSprite::FLAG_FALLEN_RANGER)) != 0)
        return false;
    const CAIObjectType& type = sprite->m_liveTypeAI;
    return type.IsUsableSubClass(CAIObjectType::C_CLERIC, 1) != 0 ||
           type.IsUsableSubClass(CAIObjectType::C_DRUID, 1) != 0 ||
           type.IsUsableSubClass(CAIObjectType::C_SHAMAN, 1) != 0 ||
           (type.IsUsableSubClass(CAIObjectType::C_PALADIN, 1) != 0 &&
            (sprite->GetKitMask() & KIT_NO_CLERIC_SPELLS) == 0) ||
           type.IsUsableSubClass(CAIObjectType::C_RANGER, 1) != 0;
}

void CScreenPriestSpell::UpdateMainPanel() {
    CGameSprite* subject = GetSelectedCharacterObject();
    if (subject == nullptr || g_lua == nullptr) return;
    // The id is published before refreshPriestBook runs, so the script finds the right creature.
    lua_pushinteger(g_lua, subject->m_id);
    lua_setglobal(g_lua, "id");
    subject->UpdateLuaStats();
    lua_pushinteger(g_lua, PRIEST_LEVELS);
    lua_setglobal(g_lua, "maxPriestPage");
    if (g_pKorvanQuorin != nullptr) {
        char text[16];
        // The page counts from 0 but the text from 1: page 0 reads "1" and page 6 reads "7".
        std::snprintf(text, sizeof text, "%d", static_cast<int>(m_nSpellLevel) + 1);
        g_pKorvanQuorin->m_cTlkTable.m_tokens["LEVEL"] = text;
    }
    lua_pushboolean(g_lua, CanCastPriestSpells(subject) && subject->m_baseStats.m_hitPoints > 0 &&
                               m_bMultiPlayerModifyable != 0);
    lua_setglobal(g_lua, "priestBookEnabled");
    lua_pushstring(g_lua, subject->GetName(0));
    lua_setglobal(g_lua, "priestName");
    Book::CallLua("refreshPriestBook");
}

void CScreenPriestSpell::SetSpellLevel(int level) {
    if (level < 0 || level >= PRIEST_LEVELS) return;
    m_nSpellLevel = static_cast<uint32_t>(level);
    UpdateMainPanel();
}

bool CScreenPriestSpell::MemorizeSpell(int level, int index) {
    CGameSprite* subject = GetSelectedCharacterObject();
    // The right to change is asked again here instead of trusting the cached flag, and an index
    // without a known spell is refused.
    if (subject == nullptr || !Book::MayChange(subject) || subject->GetKnownSpellPriest(level, index) == nullptr)
        return false;
    int memorized = 0;
    const bool done = subject->MemorizeSpellPriest(level, index, memorized);
    UpdateMainPanel();
    return done;
}

bool CScreenPriestSpell::UnmemorizeSpell(int level, int index) {
    CGameSprite* subject = GetSelectedCharacterObject();
    if (subject == nullptr || !Book::MayChange(subject)) return false;
    // The list index is first turned into the index of a memorised copy. A negative result means
    // there is none, and the creature is then left unchanged.
    const int chosen =
        Book::CopyToUnmemorize(*subject, CGameSprite::BOOK_PRIEST, level, index, "unmemorizingPriestSpell");
    const bool done = chosen >= 0 && subject->UnmemorizeSpellPriest(level, chosen);
    UpdateMainPanel();
    return done;
}
