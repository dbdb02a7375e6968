// The party's spoken reactions to a death, queued behind each other on the world screen, and the
// death screen, from which the player loads a game or quits when the party's game is over.
#include <cstdlib>
#include <cstring>
#include <memory>

#include "app/Quorin.h"
#include "app/QuorinLua.h"
#include "app/ckorvanquorin.h"
#include "area/cgamearea.h"
#include "creature/objcreature.h"
#include "game/vangame.h"
#include "net/QuNetwork.h"
#include "net/ckorvanmessage.h"
#include "net/cmessageai.h"
#include "net/cmessagetext.h"
#include "net/cmultiplayersettings.h"
#include "object/cgameobjectarray.h"
#include "rules/cruletables.h"
#include "screens/vanscreenload.h"
#include "screens/vanscreenstart.h"
#include "screens/vanscreenworld.h"
#include "ui/ui.h"
#include "ui/vancursor.h"

namespace {

// The copy is one byte longer than the script name field and starts zero-filled, so it ends in a
// zero even when the name fills the whole field. Upper case lets names be compared with ==.
CString UpperScriptName(const CGameSprite& creature) {
    char name[sizeof(creature.m_scriptName) + 1] = {};
    std::memcpy(name, creature.m_scriptName, sizeof(creature.m_scriptName));
    CString upper(name);
    upper.MakeUpper();
    return upper;
}

// Gives null both for an id that no longer resolves and for an object that is not a creature, so
// callers need a single test.
CGameSprite* Member(int32_t id) {
    CGameObject* object = nullptr;
    if (CGameObjectArray::GetShare(id, &object) != CGameObjectArray::SUCCESS) return nullptr;
    return dynamic_cast<CGameSprite*>(object);
}

// The length is looked up now, while the speaker is at hand, because HandleDeathReaction later
// counts it down. Flag 0 means the line has yet to be spoken; the pause entry starts with flag 1
// and so is silent.
void Queue(CScreenWorld& world, CGameSprite& speaker, uint8_t slot) {
    const int16_t sound = speaker.GetSound(slot);
    world.m_lDeathSounds.push_back(
        std::make_unique<CDeathSound>(speaker.GetLength(sound), speaker.m_id, sound, 0, nullptr));
}

} // namespace

void CScreenWorld::StartDeathReaction(const CString& deadScriptName) {
    CVanGame* game = Game();
    if (game == nullptr) return;
    // Reactions to several deaths wait behind each other, the first behind a pause.
    if (m_lDeathSounds.empty())
        m_lDeathSounds.push_back(std::make_unique<CDeathSound>(DEATH_SOUND_DELAY, -1, -1, 1, nullptr));
    CString dead(deadScriptName);
    dead.MakeUpper();
    bool specific = false;
    // Several members may have a line for this death, and they queue in portrait order.
    for (int slot = 0; slot < game->m_nCharacters; ++slot) {
        CGameSprite* member = Member(game->m_characterPortraits[slot]);
        if (member == nullptr || member->Orderable(0) == 0) continue;
        const CString name = UpperScriptName(*member);
        // The dead creature does not mourn itself. Both names are upper case by now, so spelling
        // differences do not matter.
        if (name == dead) continue;
        if (game->m_ruleTables.m_deathSounds.GetAt(dead, name) != CRuleTables::DEATH_SOUND_ENABLED) continue;
        Queue(*this, *member, CGameSprite::SOUND_REACT_TO_DIE_SPECIFIC);
        specific = true;
    }
    // The general line is a fallback for a death nobody has a specific line for. An empty party
    // leaves nobody to pick.
    if (specific || game->m_nCharacters <= 0) return;
    // Scales a 15-bit random number to a portrait slot. With 6 members, 16384 gives 98304 >> 15 =
    // 3 and the largest value, 32767, gives 5, so the slot stays below the count.
    const int pick = static_cast<int>((static_cast<int64_t>(std::rand() & 0x7FFF) * game->m_nCharacters) >> 15);
    CGameSprite* member = Member(game->m_characterPortraits[pick]);
    // There is no second draw: if the pick cannot speak or is the dead member, this death gets no
    // spoken line.
    if (member == nullptr || member->Orderable(0) == 0 || UpperScriptName(*member) == dead) return;
    Queue(*this, *member, CGameSprite::SOUND_REACT_TO_DIE_GENERAL);
}

// Works on the front entry alone. One call speaks the line and sets its flag, and later calls
// count its length down, so lines do not overlap.
void CScreenWorld::HandleDeathReaction() {
    if (m_lDeathSounds.empty()) return;
    CDeathSound& front = *m_lDeathSounds.front();
    if (front.m_flag == 0) {
        front.m_flag = 1;
        CVanGame* game = Game();
        // A speaker who left the party says nothing but keeps the line's time.
        if (game != nullptr && game->GetCharacterPortraitNum(front.m_speakerId) >= 0) {
            g_pKorvanQuorin->m_cMessageHandler.AddMessage(
                new CMessageVerbalConstant(front.m_soundIndex, 0, front.m_speakerId, front.m_speakerId), 0);
            if (front.m_pRecord != nullptr) {
                g_pKorvanQuorin->m_cMessageHandler.AddMessage(
                    new CMessageSetTrigger(*front.m_pRecord, front.m_speakerId, front.m_speakerId), 0);
                // The entry's destructor deletes the record too, so the pointer is cleared right
                // after this delete.
                delete front.m_pRecord;
                front.m_pRecord = nullptr;
            }
        }
        return;
    }
    // Tests before it subtracts: a length of 2 survives the calls that see 2 and 1 and goes on the
    // one that sees 0. Erasing destroys the entry, so front must not be used afterwards.
    if (front.m_nPlayLength-- <= 0) m_lDeathSounds.erase(m_lDeathSounds.begin());
}

void CScreenWorld::DeathScreenStep() {
    // Holds the death screen back until no movie is waiting. The request is then cleared before
    // StartDeath, so one request opens the screen once.
    if (m_bDeathMoviePending == 0 || m_pendingMovie.IsValid()) return;
    m_bDeathMoviePending = 0;
    StartDeath();
}

void CScreenWorld::StartDeath() {
    CVanGame* game = Game();
    if (game == nullptr) return;
    game->m_nCurrentCursor = AREA_INPUT_RESTING;
    if (g_pKorvanQuorin->m_pObjectCursor != nullptr) g_pKorvanQuorin->m_pObjectCursor->SetCursor(0, 0, -1);
    game->m_worldTimer.StopTime();
    m_bPaused = 1;
    // Both pause flags change together, here and in StopDeath.
    game->m_bPausedMirror = 1;
    m_nInterfaceHideCount = 0;
    game->m_cGameSave.SetInputMode(INPUT_MODE_NO_DEATH);
    if (g_lua != nullptr) {
        if (m_nDeathString != -1)
            lua_pushinteger(g_lua, m_nDeathString);
        else
            lua_pushnil(g_lua);
        // The global must be set before the chunk below runs, since the chunk reads it by name.
        lua_setglobal(g_lua, "worldDeathStr");
        RunWorldLuaChunk(g_lua, "Vantorix_Log(worldDeathStr)", 0);
    }
    m_bDeathOpen = 1;
    // Elsewhere the screen's activation after the death movie shows the menu; a death without
    // its movie (none, or movies off) keeps this screen shown and shows it now.
    if ((CQuorin::ENGINE_MODE == 2 || g_pKorvanQuorin->GetActiveEngine() == this) &&
        !uiIsMenuOnStack(CString(MENU_DEATH)))
        uiPush(MENU_DEATH);
}

// Takes back the clock, pause and input mode changes of StartDeath. The menu and the open flag are
// cleared even when there is no game.
void CScreenWorld::StopDeath() {
    CVanGame* game = Game();
    // The menu goes with the screen: left on the stack, it came back over every later game.
    if (m_bDeathOpen != 0 && uiIsMenuOnStack(CString(MENU_DEATH))) uiPop(MENU_DEATH);
    m_bDeathOpen = 0;
    if (game == nullptr) return;
    game->m_nCurrentCursor = AREA_INPUT_RESTING;
    game->m_worldTimer.StartTime();
    m_bPaused = 0;
    game->m_bPausedMirror = 0;
    game->m_cGameSave.SetInputMode(0xFFFFFFFF);
}

void CScreenWorld::OnDeathLoad() {
    StopDeath();
    CVanGame* game = Game();
    if (game == nullptr) return;
    CKorvanQuorin& app = *g_pKorvanQuorin;
    if (CScreenLoad* load = app.GetEngineLoad()) {
        load->StartLoad(app.IsMultiplayer() ? CScreenLoad::STATE_IN_GAME_MULTIPLAYER : CScreenLoad::STATE_IN_GAME);
        app.SelectEngine(load);
    }
    CMultiplayerSettings& settings = game->m_multiplayerSettings;
    // With the arbitration lock open, control of the filled party slots is requested first, and
    // then the lock is closed.
    if (app.IsMultiplayer() && settings.m_arbitrationLockStatus == 0) {
        for (const int32_t member : game->m_characterFixedOrder)
            if (member != -1) app.m_cKorvanMessage.ObjectControlRequest(member);
        app.m_cKorvanMessage.ObjectControl();
        settings.SetArbitrationLockAllowInput(0);
        settings.SetArbitrationLockStatus(1);
    }
    // Comes last, because the steps above still read the game's settings and party order.
    game->DestroyGame(1, 0);
}

void CScreenWorld::OnDeathQuit() {
    StopDeath();
    CVanGame* game = Game();
    if (game == nullptr) return;
    CKorvanQuorin& app = *g_pKorvanQuorin;
    if (CScreenStart* start = app.GetEngineStart()) {
        // A game with a tutorial state set returns to start screen state 0, any other to state 3.
        start->m_nEngineState = game->m_options.m_nTutorialState != 0 ? 0 : 3;
        app.SelectEngine(start);
    }
    if (app.IsMultiplayer()) LeaveSessionToConnection("Death");
    game->DestroyGame(1, 0);
}
