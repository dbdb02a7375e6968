/*
 * Runs the mage book screen and holds the static helpers that it shares with the other spell book.
 * The page itself is a Lua menu: UpdateMainPanel publishes the selected character, level and
 * contingency data as Lua globals, then calls a Lua function to refresh the page. Edits to the
 * book go to the creature's spell lists and then publish again. Activation notes whether the world
 * was already paused, and deactivation relies on that note to decide whether to let it run again.
 * The "may change" flag is cached, so it has to be recomputed before the panel is published for a
 * newly selected character.
 */
#include "screens/vanscreenwizspell.h"

#include <SDL.h>

#include <cstdio>

#include <lua.hpp>

#include "app/QuorinLua.h"
#include "app/ckorvanquorin.h"
#include "area/cgamearea.h"
#include "creature/cbuttondata.h"
#include "creature/objcreature.h"
#include "game/vangame.h"
#include "screens/vanscreenbackdrop.h"
#include "screens/vanscreeninventory.h"
#include "screens/vanscreenpriestspell.h"
#include "screens/vanscreenworld.h"
#include "ui/ui.h"
#include "ui/uiDraw.h"
#include "ui/uiInput.h"
#include "ui/uiTemplate.h"
#include "ui/vancursor.h"
#include "video/QuVideo.h"

namespace {

// The world behind the books (one shows at a time).
CWorldBackdrop& BookBackdrop() {
    // Built on the first call and kept for the whole run, so what it holds lasts between openings
    // until ResumeWorldBehind calls Forget.
    static CWorldBackdrop backdrop;
    return backdrop;
}

CVanGame* SessionGame() { return g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pObjectGame : nullptr; }

void SetGlobalNumber(const char* name, lua_Integer value) {
    if (g_lua == nullptr) return;
    lua_pushinteger(g_lua, value);
    lua_setglobal(g_lua, name);
}

void SetGlobalBoolean(const char* name, bool value) {
    if (g_lua == nullptr) return;
    lua_pushboolean(g_lua, value ? 1 : 0);
    lua_setglobal(g_lua, name);
}

// Levels count from 0 in the code and from 1 in the text: level 0 stores "1", level 8 stores "9".
void SetLevelToken(uint32_t level) {
    if (g_pKorvanQuorin == nullptr) return;
    char text[16];
    std::snprintf(text, sizeof text, "%d", static_cast<int>(level) + 1);
    g_pKorvanQuorin->m_cTlkTable.m_tokens["LEVEL"] = text;
}

// Calls the protected Lua function of that name, an error dropped.
void CallProtected(const char* function) {
    if (g_lua == nullptr) return;
    // The stack height is restored at the end because either a global that is not a function or
    // the error message of a failed lua_pcall would otherwise stay on the stack.
    const int top = lua_gettop(g_lua);
    lua_getglobal(g_lua, function);
    if (lua_isfunction(g_lua, -1)) lua_pcall(g_lua, 0, 0, 0);
    lua_settop(g_lua, top);
}

// A contingency table's rows as { strref, desc } at 1.. (at most rows of them).
void PublishContingencyTable(const char* global, const C2DArray& table, int rows) {
    if (g_lua == nullptr) return;
    lua_newtable(g_lua);
    // Stops at the smaller of the two limits: with rows 10 and a table of 7 rows, entries 1 to 7
    // are published.
    for (int row = 0; row < rows && row < table.m_rowCount; ++row) {
        lua_newtable(g_lua);
        // CPoint is (column, row) here: column 0 holds the strref and column 1 the desc.
        lua_pushinteger(g_lua, table.GetAtLong(CPoint(0, row)));
        lua_setfield(g_lua, -2, "strref");
        lua_pushinteger(g_lua, table.GetAtLong(CPoint(1, row)));
        lua_setfield(g_lua, -2, "desc");
        // Pops the row's table, so the outer table is on top again for the next pass and for
        // lua_setglobal. Row 0 lands at Lua index 1.
        lua_rawseti(g_lua, -2, row + 1);
    }
    lua_setglobal(g_lua, global);
}

} // namespace

// --- What the two books share ---------------------------------------------------------------

// The inventory's answers: one reading of the portraits serves the in-game screens.
CGameSprite* CScreenWizSpell::PartyMember(int slot) { return CScreenInventory::PartyMember(slot); }

int CScreenWizSpell::PartySize() { return CScreenInventory::PartySize(); }

bool CScreenWizSpell::SinglePlayer() { return CScreenInventory::SinglePlayer(); }

// In single player an orderable creature is enough; in multiplayer it must also belong to the
// local player. A null sprite gives false.
bool CScreenWizSpell::MayChange(const CGameSprite* sprite) {
    if (sprite == nullptr || sprite->Orderable(1) == 0) return false;
    return SinglePlayer() || sprite->m_remotePlayerID == g_pKorvanQuorin->m_cNetwork.m_idLocalPlayer;
}

// Leaves wasPaused untouched in multiplayer or without a world, where nothing is paused.
void CScreenWizSpell::PauseWorldBehind(int32_t& wasPaused) {
    CScreenWorld* world = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->GetEngineWorld() : nullptr;
    if (!SinglePlayer() || world == nullptr) return;
    // Read before the toggle, which flips the state: a world that is already paused must be left
    // alone, or opening the book would set it running.
    wasPaused = world->m_bPaused != 0 ? 1 : 0;
    if (wasPaused == 0) world->TogglePauseGame(0, 1, 0, 0, 0);
}

void CScreenWizSpell::ResumeWorldBehind(int32_t wasPaused) {
    CScreenWorld* world = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->GetEngineWorld() : nullptr;
    // Toggles only if the book did the pausing and the pause still holds. With wasPaused 1 the
    // world stays paused, as the player had left it.
    if (SinglePlayer() && world != nullptr && wasPaused == 0 && world->m_bPaused != 0)
        world->TogglePauseGame(0, 1, 0, 0, 0);
    // Stands outside the condition, so the backdrop is dropped in multiplayer too.
    BookBackdrop().Forget();
}

void CScreenWizSpell::BookAsynchronousUpdate(const char* sparkleTemplate) {
    if (g_pKorvanQuorin == nullptr) return;
    if (CScreenWorld* world = g_pKorvanQuorin->GetEngineWorld()) world->AsynchronousUpdate(0);
    if (CKorvanEngine* active = dynamic_cast<CKorvanEngine*>(g_pKorvanQuorin->GetActiveEngine()))
        active->UpdateCursorShape(0);
    if (g_pKorvanQuorin->m_pObjectCursor != nullptr) g_pKorvanQuorin->m_pObjectCursor->CursorUpdate();
    if (g_lua == nullptr) return;
    // Sparkles are numbered from 1. Lua answers true for one that is finished, and only then is
    // its instance taken out of the template.
    for (int i = 1; i <= MEMORIZATION_SPARKLES; ++i) {
        const int top = lua_gettop(g_lua);
        lua_getglobal(g_lua, "destroyMemorizationSparkle");
        bool done = false;
        if (lua_isfunction(g_lua, -1)) {
            lua_pushinteger(g_lua, i);
            // The result is read only after LUA_OK: on failure the top of the stack is an error
            // message, which would normally count as true and remove the sparkle.
            done = lua_pcall(g_lua, 1, 1, 0) == LUA_OK && lua_toboolean(g_lua, -1) != 0;
        }
        lua_settop(g_lua, top);
        if (done) uiRemoveFromTemplate(CString(sparkleTemplate), i);
    }
}

void CScreenWizSpell::DrawWorldBehind() {
    CVanGame* game = SessionGame();
    if (game == nullptr) return;
    BookBackdrop().Draw(game->GetVisibleArea());
}

void CScreenWizSpell::SetCursorPressed(bool pressed) {
    if (g_pKorvanQuorin != nullptr && g_pKorvanQuorin->m_pObjectCursor != nullptr)
        g_pKorvanQuorin->m_pObjectCursor->m_bButtonDown = pressed ? 1 : 0;
}

// Returns the position, within the whole list of that book and level, of the copy to remove, or -1
// if the level or index has no entry. It also tells Lua which spell is going, but leaves the
// removal itself to the caller.
int CScreenWizSpell::CopyToUnmemorize(CGameSprite& sprite, uint16_t book, int level, int index,
                                      const char* luaFunction) {
    const int at = CGameSprite::SpellLevelIndex(book, static_cast<uint16_t>(level));
    if (at < 0) return -1;
    CGameSprite::CMemorizedSpellList& list = sprite.m_memorizedSpells[at];
    const CCreatureFileMemorizedSpell* shown = CGameSprite::GetMemorizedSpell(index, &list);
    if (shown == nullptr) return -1;
    // Kept as a separate name, so the search below does not have to read through shown after the
    // calls in between.
    const CResRef name(shown->m_spellId);
    if ((shown->m_flags & CGameSprite::MEMORIZED_CASTABLE) != 0) {
        CAbilityId id;
        id.m_type = CAbilityId::TYPE_SPELL;
        id.m_res = name;
        sprite.CheckQuickLists(id, -1, 0, 0);
        sprite.UpdateToolbar(255);
    }
    CallLua(luaFunction, name.GetResRefStr());
    // A spent copy goes first, so that the ready ones stay castable; else the last ready one.
    int firstSpent = -1;
    int lastReady = -1;
    int position = 0;
    // Position counts other spells too, since the increment in the loop header also runs on
    // continue. For A ready, B ready, A spent, A spent, choosing A returns 2; for A ready, B
    // ready, A ready, it also returns 2, as the last ready copy.
    for (POSITION pos = list.GetHeadPosition(); pos != nullptr; ++position) {
        const CCreatureFileMemorizedSpell* entry = list.GetNext(pos);
        if (CResRef(entry->m_spellId) != name) continue;
        if ((entry->m_flags & CGameSprite::MEMORIZED_CASTABLE) == 0) {
            if (firstSpent == -1) firstSpent = position;
        } else {
            lastReady = position;
        }
    }
    return firstSpent != -1 ? firstSpent : lastReady;
}

// A null text calls the function without arguments. A missing function or a Lua error is ignored,
// and the stack is left as it was found.
void CScreenWizSpell::CallLua(const char* function, const char* text) {
    if (g_lua == nullptr) return;
    const int top = lua_gettop(g_lua);
    lua_getglobal(g_lua, function);
    if (lua_isfunction(g_lua, -1)) {
        int arguments = 0;
        if (text != nullptr) {
            lua_pushstring(g_lua, text);
            arguments = 1;
        }
        lua_pcall(g_lua, arguments, 0, 0);
    }
    lua_settop(g_lua, top);
}

// --- Life cycle -------------------------------------------------------------------------------

CScreenWizSpell::CScreenWizSpell() { SetupFullKeyboardInput(m_pVirtualKeys, m_pVirtualKeysFlags, FULL_KEYBOARD_KEYS); }

CScreenWizSpell::~CScreenWizSpell() {}

void CScreenWizSpell::EngineActivated() {
    PauseWorldBehind(m_bWorldWasPaused);
    // Must come before UpdateMainPanel, which reads the flag set here for mageBookEnabled. The
    // globals are then in place before the menu is pushed.
    CheckMultiPlayerViewable();
    UpdateMainPanel();
    CallProtected("pushSidebars");
    uiPush(m_bContingencyMode != 0 && CQuorin::ENGINE_MODE == 2 ? "CONTINGENCY" : "MAGE");
}

void CScreenWizSpell::EngineDeactivated() {
    ResumeWorldBehind(m_bWorldWasPaused);
    uiKillCapture();
    // Cleared on leaving, so the next activation opens the plain mage book unless the mode is set
    // again.
    m_bContingencyMode = 0;
    CallProtected("popSidebars");
    // Both menus are named because the mode flag, just cleared, no longer tells which one was
    // pushed.
    uiPop("CONTINGENCY");
    uiPop("MAGE");
}

void CScreenWizSpell::EngineGameInit() {
    m_nSelectedCharacter = 0;
    m_nSpellLevel = 0;
    UpdateMainPanel();
}

// --- Input ------------------------------------------------------------------------------------

void CScreenWizSpell::OnLButtonDown(CPoint) { SetCursorPressed(true); }

void CScreenWizSpell::OnLButtonUp(CPoint) { SetCursorPressed(false); }

void CScreenWizSpell::OnKeyDown(int count) {
    for (int i = 0; i < count && i < FULL_KEYBOARD_KEYS; ++i) {
        const int key = m_pVirtualKeysFlags[i];
        // Handled here and kept away from the key map.
        if (key == SDLK_PRINTSCREEN) {
            if (g_pKorvanQuorin != nullptr) g_pKorvanQuorin->RequestScreenshot();
            continue;
        }
        OnKeyMapAction(FindKeyMapEntry(key, m_bCtrlKeyDown));
    }
}

void CScreenWizSpell::OnPortraitLClick(unsigned int portrait) {
    // The unsigned comparison also turns away a negative number, which wraps to a huge one. A
    // portrait out of range keeps the old selection, but the check below still runs.
    if (portrait < static_cast<unsigned int>(PartySize())) {
        m_nSelectedCharacter = static_cast<int32_t>(portrait);
        CheckMultiPlayerViewable();
        UpdateCursorShape(0);
        UpdateMainPanel();
        SetSpellLevel(static_cast<int>(m_nSpellLevel));
    }
    // A member without a mage book sees the priest book, once this book is the one shown (a
    // portrait handed over on the way in must not switch away from the screen being opened).
    const CGameSprite* subject = GetSelectedCharacterObject();
    if (subject == nullptr || g_pKorvanQuorin == nullptr || g_pKorvanQuorin->GetActiveEngine() != this) return;
    if (!CanCastMageSpells(subject) && CScreenPriestSpell::CanCastPriestSpells(subject)) OnLeftPanelButtonClick(6);
}

void CScreenWizSpell::UpdateCharacterStatus(int creatureId) {
    CKorvanEngine::UpdateCharacterStatus(creatureId);
    CVanGame* game = SessionGame();
    const int slot = m_nSelectedCharacter;
    // The slot is checked before it is used as an index, and the panel is refreshed only if the
    // changed creature sits in the selected slot.
    if (game != nullptr && slot >= 0 && slot < CVanGame::MAX_PARTY && game->m_characterPortraits[slot] == creatureId)
        UpdateMainPanel();
}

// --- The frame --------------------------------------------------------------------------------

void CScreenWizSpell::TimerAsynchronousUpdate() { BookAsynchronousUpdate("TEMPLATE_mageMemorizationSparkle"); }

void CScreenWizSpell::TimerSynchronousUpdate() {
    // Comes first, so that whatever the base class draws lands on top of the world.
    DrawWorldBehind();
    CKorvanEngine::TimerSynchronousUpdate();
}

// --- The book ---------------------------------------------------------------------------------

CGameSprite* CScreenWizSpell::GetSelectedCharacterObject() {
    CGameSprite* member = PartyMember(m_nSelectedCharacter);
    if (member == nullptr) return nullptr;
    // While the member controls a puppet, the book shows and edits the puppet. A value of -1, the
    // member's own id, or an id that finds no creature falls back to the member.
    const int32_t puppet = member->GetActiveStats().GetAtOffset(CDerivedStats::OFFSET_PUPPETID);
    if (puppet != -1 && puppet != member->m_id)
        if (CGameSprite* held = CGameSprite::FindByHandle(puppet)) return held;
    return member;
}

void CScreenWizSpell::CheckMultiPlayerViewable() {
    m_bMultiPlayerModifyable = MayChange(GetSelectedCharacterObject()) ? 1 : 0;
}

bool CScreenWizSpell::CanCastMageSpells(const CGameSprite* sprite) {
    if (sprite == nullptr) return false;
    CAIObjectType type = sprite->m_liveTypeAI;
    return type.IsUsableSubClass(CAIObjectType::C_MAGE, 1) != 0 ||
           type.IsUsableSubClass(CAIObjectType::C_SORCERER, 1) != 0 ||
           type.IsUsableSubClass(CAIObjectType::C_BARD, 1) != 0;
}

void CScreenWizSpell::UpdateMainPanel() {
    CGameSprite* subject = GetSelectedCharacterObject();
    if (subject == nullptr) return;
    SetGlobalNumber("id", subject->m_id);
    subject->UpdateLuaStats();
    const bool contingency = m_bContingencyMode != 0;
    // A sequencer still sets bookMode to 1 but leaves showContingency false.
    SetGlobalBoolean("showContingency", contingency && m_nContingencyType != SEQUENCER);
    SetGlobalNumber("bookMode", contingency ? 1 : 0);
    SetLevelToken(m_nSpellLevel);
    SetGlobalNumber("maxMagePage", contingency ? m_nContingencyMaxLevel : MAGE_LEVELS);
    SetGlobalNumber("contingencyMaxSpells", m_nContingencyMaxSpells);
    if (g_lua != nullptr) {
        lua_pushstring(g_lua, m_contingencySource);
        lua_setglobal(g_lua, "contingencyResRef");
    }
    if (const CVanGame* game = SessionGame()) {
        PublishContingencyTable("contingencyConditions", game->m_ruleTables.m_contingencyConditions,
                                ContingencyConditionCount());
        PublishContingencyTable("contingencyTargets", game->m_ruleTables.m_contingencyTargets,
                                ContingencyTargetCount());
    }
    // Needs a mage class, hit points above 0 and the cached permission. A dead mage's page is
    // therefore still published, but not enabled.
    SetGlobalBoolean("mageBookEnabled", CanCastMageSpells(subject) && subject->m_baseStats.m_hitPoints > 0 &&
                                            m_bMultiPlayerModifyable != 0);
    if (g_lua != nullptr) {
        lua_pushstring(g_lua, subject->GetName(0));
        lua_setglobal(g_lua, "mageName");
    }
    CallLua("refreshMageBook");
}

// Accepts 0 to MAGE_LEVELS - 1; anything else changes nothing and does not refresh the panel.
void CScreenWizSpell::SetSpellLevel(int level) {
    if (level < 0 || level >= MAGE_LEVELS) return;
    m_nSpellLevel = static_cast<uint32_t>(level);
    UpdateMainPanel();
}

bool CScreenWizSpell::MemorizeSpell(int level, int index) {
    CGameSprite* subject = GetSelectedCharacterObject();
    if (subject == nullptr || !MayChange(subject) || subject->GetKnownSpellMage(level, index) == nullptr) return false;
    int memorized = 0;
    const bool done = subject->MemorizeSpellMage(level, index, memorized);
    UpdateMainPanel();
    return done;
}

bool CScreenWizSpell::UnmemorizeSpell(int level, int index) {
    CGameSprite* subject = GetSelectedCharacterObject();
    if (subject == nullptr || !MayChange(subject)) return false;
    // The index names the entry shown, while the chosen position may be another copy of the same
    // spell. A result of -1 skips the removal, though the panel is still refreshed.
    const int chosen = CopyToUnmemorize(*subject, CGameSprite::BOOK_MAGE, level, index, "unmemorizingMageSpell");
    const bool done = chosen >= 0 && subject->UnmemorizeSpellMage(level, chosen);
    UpdateMainPanel();
    return done;
}

void CScreenWizSpell::EraseKnownSpell(const CString& resref) {
    // Kept in a member because the popup's callback passes no arguments and runs only once the
    // player confirms.
    m_eraseSpell = CResRef(resref);
    const CVanGame* game = SessionGame();
    if (CQuorin::ENGINE_MODE == 2 && game != nullptr && game->m_options.m_bOverConfirmEverything != 0) {
        char chunk[128];
        // The callback is Lua source text that reaches this screen through the global mageScreen.
        // Even with the longest int the text stays under 90 characters, so it fits the buffer.
        std::snprintf(chunk, sizeof chunk, "popup2Button(%d,%s,%s)", STRREF_ERASE_CONFIRM, "'REMOVE_BUTTON'",
                      "function() mageScreen:OnEraseButtonClick() end");
        RunMenuChunk(chunk);
        return;
    }
    OnEraseButtonClick();
}

void CScreenWizSpell::OnEraseButtonClick() {
    CGameSprite* subject = GetSelectedCharacterObject();
    // Checked again here, since the selection or the permission may have changed while the popup
    // was open.
    if (subject == nullptr || !MayChange(subject) || !m_eraseSpell.IsValid()) return;
    CAbilityId id;
    id.m_type = CAbilityId::TYPE_SPELL;
    id.m_res = m_eraseSpell;
    subject->CheckQuickLists(id, 0, 1, 0);
    subject->UpdateToolbar(255);
    // Memorized copies go before the known spell, so none is left for a spell the book no longer
    // holds. Both calls use the level now on show.
    subject->UnmemorizeAllOfResSpellMage(static_cast<int>(m_nSpellLevel), m_eraseSpell);
    subject->RemoveKnownSpellMage(m_eraseSpell, static_cast<int>(m_nSpellLevel));
    UpdateMainPanel();
}
