// The lobby's panel and its session operations: the Lua table "multiplayer" with the players and
// the six character slots, the information functions of the lobby menus, the done rule, the
// host's options and permissions, kicks, logout and chat.
#include <SDL.h>
#include <lua.hpp>

#include <algorithm>
#include <cstring>

#include "app/QuorinLua.h"
#include "app/ckorvanquorin.h"
#include "audio/QuSoundMixer.h"
#include "core/ByteReader.h"
#include "core/QuDimm.h"
#include "core/QuIni.h"
#include "core/QuTicks.h"
#include "core/QuTlkTbl.h"
#include "creature/objcreature.h"
#include "game/vangame.h"
#include "net/QuNetwork.h"
#include "net/ckorvanmessage.h"
#include "net/cmessageitem.h"
#include "object/cgameobjectarray.h"
#include "screens/vanscreenconnection.h"
#include "screens/vanscreencreatechar.h"
#include "screens/vanscreencreateparty.h"
#include "screens/vanscreenfrontend.h"
#include "screens/vanscreenmultiplayer.h"
#include "screens/vanscreenstart.h"
#include "screens/vanscreenworld.h"
#include "ui/ui.h"
#include "ui/uiEdit.h"
#include "ui/uiInput.h"
#include "ui/vancursor.h"
#include "video/QuVidPal.h"
#include "video/QuVideo.h"

namespace {

// Slot numbers run from 0 to SLOTS - 1. They index m_characterNames and m_portraitNames as well as
// the settings, so this bound is tested before a slot number from a menu is used.
constexpr int SLOTS = CMultiplayerSettings::MAX_CHARACTERS;
// SDL forms the code of a key that has no character from its scancode with bit 30 set: 0x46 |
// 0x40000000 is 0x40000046. Escape and Return below are plain character codes.
constexpr int KEY_PRINT_SCREEN = 0x40000046;
constexpr int LOBBY_KEY_ESCAPE = 27;
constexpr int LOBBY_KEY_RETURN = 13;
// The key binding entry of the chat line.
constexpr int LOBBY_KEY_CHAT = 26;

// Null until the application object exists, so callers test the result. The network is a member of
// that object and must not be kept beyond its life.
CNetwork* Network() { return g_pKorvanQuorin != nullptr ? &g_pKorvanQuorin->m_cNetwork : nullptr; }

bool SessionOpen() { return g_pKorvanQuorin != nullptr && g_pKorvanQuorin->IsMultiplayer(); }

// False outside a session too, so a false result does not by itself mean that this machine is a
// client. Code that needs a client tests SessionOpen() && !Hosting().
bool Hosting() { return SessionOpen() && g_pKorvanQuorin->IsHosting(); }

// The line goes through "%s", so a percent sign in it is printed and not taken as a format.
void NetLog(const char* line) {
    if (CNetwork* network = Network()) network->NetworkLog("%s", line);
}

// Without a game there is nothing to ask about, and the action runs unconfirmed.
bool OverConfirm() {
    const CVanGame* game = Game();
    return game != nullptr && game->m_options.m_bOverConfirmEverything != 0;
}

// The confirmation or error menu of the lobby with its state and text.
void PushError(int state, uint32_t text, const char* menu) {
    // The globals are set before the menu opens, so that it finds its state and text at once. The
    // states used here are 0 for a refusal, 1 for fetching the party, 2 for changing the party, 3
    // for a kick and 4 for a logout. A null menu sets the globals and opens nothing.
    if (g_lua != nullptr) {
        lua_pushinteger(g_lua, state);
        lua_setglobal(g_lua, "mpErrorState");
        lua_pushinteger(g_lua, static_cast<lua_Integer>(text));
        lua_setglobal(g_lua, "mpErrorText");
    }
    if (menu != nullptr) uiPush(menu);
}

// Calls the menus' function with the arguments pushed by push, when the menus have it; take reads
// its results (the top results values of the stack) when it ran.
template <class Push, class Take>
void CallMenuFunction(const char* name, int count, Push push, int results, Take take) {
    // The Lua stack must end at the height it had at the start on each path. For that, push has to
    // leave exactly count values and take has to read the results without popping them.
    lua_State* L = g_lua;
    if (L == nullptr) return;
    lua_getglobal(L, name);
    if (!lua_isfunction(L, -1)) {
        // What lua_getglobal pushed, nil or another value, has to come off again, as nothing is
        // called.
        lua_pop(L, 1);
        return;
    }
    push(L);
    // lua_pcall removes the function and its arguments either way. On success it leaves the
    // results, on failure a single error message, which is why the two paths pop different
    // amounts. take does not run after a failure, so the caller's variables keep their earlier
    // values.
    if (lua_pcall(L, count, results, 0) != LUA_OK) {
        SDL_Log("Lobby: %s failed: %s", name, lua_tostring(L, -1));
        lua_pop(L, 1);
        return;
    }
    take(L);
    lua_pop(L, results);
}

template <class Push> void CallMenuFunction(const char* name, int count, Push push) {
    CallMenuFunction(name, count, push, 0, [](lua_State*) {});
}

// The text the menus' function returns (empty when it is missing or fails).
void CallMenuText(const char* name, CString& text) {
    // Emptied first, because the reading function below does not run when the menus lack the
    // function or it fails; otherwise the caller would keep an old text.
    text.Empty();
    CallMenuFunction(
        name, 0, [](lua_State*) {}, 1,
        [&text](lua_State* L) {
            if (lua_isstring(L, -1)) text = lua_tostring(L, -1);
        });
}

// The three overloads differ only in the Lua type of the last argument. An uncast int can fit
// lua_Integer and bool equally well, which the compiler rejects as ambiguous, so callers cast
// numbers to lua_Integer.
void CallSlotFunction(const char* name, int row, const char* key, const char* text) {
    CallMenuFunction(name, 3, [&](lua_State* L) {
        lua_pushinteger(L, row);
        lua_pushstring(L, key);
        lua_pushstring(L, text);
    });
}

void CallSlotFunction(const char* name, int row, const char* key, lua_Integer value) {
    CallMenuFunction(name, 3, [&](lua_State* L) {
        lua_pushinteger(L, row);
        lua_pushstring(L, key);
        lua_pushinteger(L, value);
    });
}

void CallSlotFunction(const char* name, int row, const char* key, bool value) {
    CallMenuFunction(name, 3, [&](lua_State* L) {
        lua_pushinteger(L, row);
        lua_pushstring(L, key);
        lua_pushboolean(L, value);
    });
}

// Passes the row and false, two arguments against the three of CallSlotFunction. The count given
// to CallMenuFunction has to follow the number of pushes.
void CallClear(const char* name, int row) {
    CallMenuFunction(name, 2, [&](lua_State* L) {
        lua_pushinteger(L, row);
        lua_pushboolean(L, 0);
    });
}

CString StringText(uint32_t strref) {
    if (g_pKorvanQuorin == nullptr) return CString();
    STR_RES text;
    g_pKorvanQuorin->m_cTlkTable.Fetch(strref, text, 0);
    return CString(text.szText);
}

// The name is a field of eight bytes that need not end in a zero: a name of exactly eight
// characters fills it. The ninth byte, zero from the initialiser, ends the text in that case.
CString ResRefText(const uint8_t* name) {
    char text[9] = {};
    std::memcpy(text, name, 8);
    return CString(text);
}

// Expects the table on top of the stack; the pushed value moves it to -2. Pass texts as CString: a
// bare const char* converts to bool before it converts to a class, so it would pick this overload
// and store true.
void SetField(lua_State* L, const char* key, bool value) {
    lua_pushboolean(L, value);
    lua_setfield(L, -2, key);
}

void SetField(lua_State* L, const char* key, const CString& value) {
    lua_pushstring(L, value);
    lua_setfield(L, -2, key);
}

// A line of the string table in the world screen's chat.
void ChatLine(uint32_t strref) {
    if (CScreenWorld* world = FrontEnd::World()) world->DisplayChatMessage(StringText(strref));
}

// The local player's slot, -1 when it is not found.
int LocalSlot(CNetwork& network) { return network.FindPlayerLocationByID(network.m_idLocalPlayer, 1); }

} // namespace

// -- The panel.

void CScreenMultiPlayer::CheckCharacterButtons(int i, bool& ready, bool& controller, bool& name) {
    // The results are cleared before any test, so an early return, or a lobby in state 0, leaves
    // all three buttons off.
    ready = controller = name = false;
    CVanGame* game = Game();
    CNetwork* network = Network();
    if (game == nullptr || network == nullptr || i < 0 || i >= SLOTS) return;
    CMultiplayerSettings& settings = game->m_multiplayerSettings;
    const int handle = game->GetCharacterSlot(i);
    const uint8_t status = settings.GetCharacterStatus(i);
    const bool hasCharacter = status == CMultiplayerSettings::CHARSTATUS_CHARACTER && handle != -1;
    // The two flags split the same status by the handle: the slot is marked as holding a
    // character, but in the unassigned case no creature has been attached to it yet.
    const bool unassigned = status == CMultiplayerSettings::CHARSTATUS_CHARACTER && handle == -1;
    // A negative controller counts as player slot 0. So a slot with controller -1 is "mine" only
    // for the player in slot 0.
    const int controllerSlot = std::max(settings.GetCharacterControlledByPlayer(i), 0);
    const int controllerId = network->GetPlayerID(controllerSlot);
    // An id of 0 stands for an empty player slot, so it is ruled out before the comparison; two
    // zeros would otherwise match and make an unowned character the local player's.
    const bool mine = controllerId != 0 && controllerId == network->m_idLocalPlayer;
    const bool allow = settings.m_arbitrationLockAllowInput != 0;
    const int local = LocalSlot(*network);
    // The host has the leader's rights without holding the permission. local may be -1, and it is
    // tested before it is used as an index.
    const bool admin = Hosting() || (local >= 0 && settings.GetPermission(local, CGamePermission::LEADER) != 0);
    const CGameSprite* creature = CGameSprite::FindByHandle(handle);
    // When the handle leads to no creature there are no flags to read, and the slot counts as
    // selectable. An empty slot therefore keeps its name button, which is the way to a new
    // character.
    const bool selectable = creature == nullptr || (creature->m_baseStats.m_flags & 0x800) != 0;
    const bool readyFlag = settings.GetCharacterReady(i) != 0;
    // In the pre-game lobby (state 1) a player readies and edits only the slots it controls, and a
    // slot marked ready has to be released before its name button works again. In the in-game
    // lobby (state 2) the one thing left is to hand an existing character to another player.
    if (m_nEngineState == 1) {
        ready = mine && hasCharacter && allow;
        controller = admin && allow && (status == CMultiplayerSettings::CHARSTATUS_NO_CHARACTER || hasCharacter);
        name = !readyFlag && mine && status != CMultiplayerSettings::CHARSTATUS_CREATING_CHARACTER && !unassigned &&
               allow && selectable;
    } else if (m_nEngineState == 2) {
        controller = admin && hasCharacter;
    }
}

// Works out the slot's label and portrait name and stores them for UpdateLuaTables, which copies
// them into the Lua table. The status decides the label: a found creature gives its own name, the
// other cases a line of the string table.
void CScreenMultiPlayer::UpdateMainPanelCharacter(int i) {
    CVanGame* game = Game();
    if (game == nullptr || i < 0 || i >= SLOTS) return;
    CMultiplayerSettings& settings = game->m_multiplayerSettings;
    if (settings.m_bPlayerJustCreated != 0) return;
    const int handle = game->GetCharacterSlot(i);
    const uint8_t status = settings.GetCharacterStatus(i);
    CString label;
    CString portrait;
    if (status == CMultiplayerSettings::CHARSTATUS_CHARACTER && handle != -1) {
        if (const CGameSprite* creature = CGameSprite::FindByHandle(handle)) {
            portrait = ResRefText(creature->m_baseStats.m_portraitSmall);
            // The header's name string, or, for a character named in its creation, that name.
            label = creature->GetName(0);
        } else {
            label = StringText(STRREF_SLOT_UNKNOWN);
        }
    }
    // While input is locked the stored label and portrait stay as they were. The return comes
    // before the two assignments at the end, so the panel shows the last known party during the
    // lock.
    if (settings.m_arbitrationLockAllowInput == 0) return;
    if (status == CMultiplayerSettings::CHARSTATUS_CHARACTER && handle == -1)
        label = StringText(STRREF_SLOT_UNASSIGNED);
    if (status == CMultiplayerSettings::CHARSTATUS_CREATING_CHARACTER) label = StringText(STRREF_SLOT_CREATING);
    if (status == CMultiplayerSettings::CHARSTATUS_NO_CHARACTER) label = StringText(STRREF_SLOT_EMPTY);
    m_characterNames[i] = label;
    m_portraitNames[i] = portrait;
}

// Refreshes the six labels first and then publishes them. On the way it marks the local player
// ready once no slot is still waiting for its creature, since the done rule demands ready players.
void CScreenMultiPlayer::UpdateMainPanel() {
    CVanGame* game = Game();
    CNetwork* network = Network();
    // While m_bPlayerJustCreated is set, a client has yet to fetch the party, so its slots
    // describe nothing that could be shown. The tables are still written, with their buttons held
    // back by the same flag.
    if (game != nullptr && network != nullptr && game->m_multiplayerSettings.m_bPlayerJustCreated == 0) {
        CMultiplayerSettings& settings = game->m_multiplayerSettings;
        bool waiting = false;
        for (int i = 0; i < SLOTS; ++i) {
            UpdateMainPanelCharacter(i);
            waiting = waiting || (settings.GetCharacterStatus(i) == CMultiplayerSettings::CHARSTATUS_CHARACTER &&
                                  game->GetCharacterSlot(i) == -1);
        }
        // The readiness is tested first so that it is set once and not on each refresh. The ready
        // state is keyed by the player's id, whereas permissions are keyed by the player slot.
        if (!waiting && m_nEngineState == 1 && SessionOpen() && !settings.GetPlayerReady(network->m_idLocalPlayer))
            settings.SetPlayerReady(network->m_idLocalPlayer, 1, 1);
    }
    UpdateLuaTables();
}

void CScreenMultiPlayer::UpdateLuaTables() {
    lua_State* L = g_lua;
    CVanGame* game = Game();
    CNetwork* network = Network();
    if (L == nullptr || game == nullptr || network == nullptr) return;
    CMultiplayerSettings& settings = game->m_multiplayerSettings;
    // A table that already exists is kept, and only the fields written below are replaced, so
    // other fields that scripts keep in "multiplayer" survive the refresh.
    lua_getglobal(L, "multiplayer");
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        lua_newtable(L);
        lua_pushvalue(L, -1);
        lua_setglobal(L, "multiplayer");
    }
    // The player list is rebuilt from nothing, which drops the rows of players who have left. Rows
    // are numbered without gaps: with players in slots 0 and 2 the rows are 1 and 2, and the field
    // "slot" holds 0 and 2.
    lua_newtable(L);
    int row = 0;
    for (int slot = 0; slot < CNetwork::MAX_PLAYERS; ++slot) {
        CString name;
        network->GetPlayerName(slot, name);
        if (name.IsEmpty()) continue;
        lua_newtable(L);
        SetField(L, "name", name);
        // The player slot, for the menus that act on a player of the list (0..5).
        lua_pushinteger(L, slot);
        lua_setfield(L, -2, "slot");
        lua_newtable(L);
        for (int permission = 0; permission < CGamePermission::TOTAL_PERMISSIONS; ++permission) {
            // The keys are the permission numbers themselves and start at 0, not 1, so Lua's # and
            // ipairs do not cover the first one. A slot without a player id reports false whatever
            // the settings still hold for it.
            lua_pushboolean(L, network->GetPlayerID(slot) != 0 && settings.GetPermission(slot, permission) != 0);
            lua_rawseti(L, -2, permission);
        }
        lua_setfield(L, -2, "permissions");
        lua_rawseti(L, -2, ++row);
    }
    lua_setfield(L, -2, "player");

    const bool allow = settings.m_arbitrationLockAllowInput != 0;
    const bool pending = settings.m_bPlayerJustCreated != 0;
    lua_newtable(L);
    for (int i = 0; i < SLOTS; ++i) {
        bool readyButton = false, controllerButton = false, nameButton = false;
        // Gives the rule for this player and this lobby state. The fields below add the conditions
        // of the slot, so a button shows as clickable only when both agree.
        CheckCharacterButtons(i, readyButton, controllerButton, nameButton);
        const int handle = game->GetCharacterSlot(i);
        const bool character = settings.GetCharacterStatus(i) == CMultiplayerSettings::CHARSTATUS_CHARACTER;
        const bool ready = settings.GetCharacterReady(i) != 0;
        CString controlled;
        network->GetPlayerName(std::max(settings.GetCharacterControlledByPlayer(i), 0), controlled);
        lua_newtable(L);
        SetField(L, "name", m_characterNames[i]);
        SetField(L, "nameclickable", !ready && allow && nameButton);
        SetField(L, "ready", ready);
        SetField(L, "readyclickable", character && handle != -1 && allow && !pending && readyButton);
        SetField(L, "portrait", m_portraitNames[i]);
        SetField(L, "portraitclickable", !pending && handle != -1 && character && allow);
        SetField(L, "controlled", controlled);
        // Slot 0 is the protagonist's. Unless ALLOW_CLIENT_PROTAGONIST is set, its controller
        // cannot be changed from the list, even by the host.
        SetField(L, "controlledclickable",
                 (i != 0 || CScreenStart::ALLOW_CLIENT_PROTAGONIST != 0) && allow && controllerButton);
        // Lua row i + 1 holds slot i, so a row taken from the menu has to be lowered by one before
        // it is used as a slot here.
        lua_rawseti(L, -2, i + 1);
    }
    lua_setfield(L, -2, "character");

    // Kept in step with the tests of OnModifyButtonClick: the party can be reopened only from the
    // in-game lobby, by the host or a player with MODIFY_CHARS, while input is allowed.
    const int local = LocalSlot(*network);
    const bool modify =
        !pending && (Hosting() || (local >= 0 && settings.GetPermission(local, CGamePermission::MODIFY_CHARS) != 0)) &&
        m_nEngineState == 2 && allow;
    SetField(L, "donebuttonclickable", IsMainDoneButtonClickable());
    SetField(L, "modifybuttonclickable", modify);
    // Who may change the players' rights and send them away: the host, or a player it made
    // leader.
    SetField(L, "admin", Hosting() || (local >= 0 && settings.GetPermission(local, CGamePermission::LEADER) != 0));
    SetField(L, "listentojoin", settings.m_listenToJoinOption != 0);
    SetField(L, "allowreformparty", settings.m_allowReformPartyOption != 0);
    const uint8_t import = settings.m_importingOption;
    // The inverse of the OPTIONS table in SetImportSetting, and both must change together.
    // Statistics with experience gives 1, statistics alone gives 2, and a combination the menu has
    // no choice for gives -1.
    const int importSetting =
        import == CMultiplayerSettings::IMPORT_ALL                                                      ? 0
        : import == (CMultiplayerSettings::IMPORT_STATISTICS | CMultiplayerSettings::IMPORT_EXPERIENCE) ? 1
        : import == CMultiplayerSettings::IMPORT_STATISTICS                                             ? 2
                                                                                                        : -1;
    lua_pushinteger(L, importSetting);
    lua_setfield(L, -2, "importsetting");
    lua_pop(L, 1);
}

// The one rule for both sides: the menu greys its button by it, and TimerAsynchronousUpdate makes
// a client start by itself as soon as it holds. In the in-game lobby there is nothing to wait for.
bool CScreenMultiPlayer::IsMainDoneButtonClickable() {
    if (m_nEngineState == 2) return true;
    if (m_nEngineState != 1) return false;
    CVanGame* game = Game();
    CNetwork* network = Network();
    if (game == nullptr || network == nullptr) return false;
    CMultiplayerSettings& settings = game->m_multiplayerSettings;
    if (settings.m_bPlayerJustCreated != 0) return false;
    if (SessionOpen()) {
        // Each connected player has to be ready; empty player slots have the id 0 and are passed
        // over. A single player who is not ready holds everyone back.
        for (int slot = 0; slot < CNetwork::MAX_PLAYERS; ++slot) {
            const int id = network->GetRawPlayerID(slot);
            if (id != 0 && !settings.GetPlayerReady(id)) return false;
        }
    }
    // A slot in creation blocks the start, and so does a filled slot that is not marked ready.
    // With characters in slots 0 and 2 and only slot 0 ready, the loop ends with false at i = 2.
    for (int i = 0; i < SLOTS; ++i) {
        if (settings.GetCharacterStatus(i) == CMultiplayerSettings::CHARSTATUS_CREATING_CHARACTER) return false;
        if (game->GetCharacterSlot(i) != -1 && settings.GetCharacterReady(i) == 0) return false;
    }
    // A client must not leave while the host holds the party open (status 1). The host is exempt,
    // since its own start is what ends the wait.
    if (SessionOpen() && !Hosting() && settings.m_arbitrationLockStatus == 1) return false;
    // No game starts without a character in slot 0, whatever the other slots hold.
    return game->GetCharacterSlot(0) != -1;
}

// Reads the chapter and the time since the first party member joined straight from the bytes of a
// game file, without loading the game. It returns false when a needed offset lies outside the
// data. The caller should set chapter beforehand, as it is left alone when there is no party
// member or the file lacks the chapter variable.
bool CScreenMultiPlayer::ChapterAndTimePlayed(const uint8_t* data, size_t size, uint32_t worldTime,
                                              int32_t runningChapter, int32_t& chapter, uint32_t& elapsed) {
    constexpr size_t GLOBAL_RECORD = 84;
    constexpr size_t GLOBAL_NAME = 32;
    constexpr size_t GLOBAL_VALUE = 0x28;
    CByteReader reader(data, size);
    // An offset outside the data puts the reader past its end and yields 0. That lets several
    // reads be made in a row with one Failed() test after them; the values must not be used before
    // that test.
    const auto u32At = [&reader](size_t offset) {
        if (!reader.Contains(offset, 4)) {
            reader.Seek(reader.Size() + 1);
            return 0u;
        }
        reader.Seek(offset);
        return reader.U32();
    };
    const size_t party = u32At(0x20);
    // The range of 0xF5 bytes reaches just past the byte at 0xF4, so the flag read next and the
    // four bytes at 0xF0 both lie inside the data.
    if (reader.Failed() || !reader.Contains(party, 0xF5)) return false;
    reader.Seek(party + 0xF4);
    if (reader.U8() == 0) {
        elapsed = 0;
        return true;
    }
    const uint32_t joined = u32At(party + 0xF0);
    // Widened to 64 bits before the multiplication, because a large count of seconds times the
    // time scale could wrap in 32 bits and make the file look older than it is.
    const uint64_t fileTime = static_cast<uint64_t>(u32At(0x08)) * CTimerWorld::TIMESCALE_MSEC_PER_SEC;
    const uint32_t played = u32At(0x74);
    if (reader.Failed()) return false;
    // The file is the better source only when the running clock is behind it, as on a client that
    // has not loaded the game. Otherwise the running game's chapter and clock are used. With
    // joined at 3000 and worldTime at 15000, elapsed becomes 12000.
    if (played != 0 && worldTime < fileTime) {
        const size_t offset = u32At(0x38);
        const size_t count = u32At(0x3C);
        // count is limited by division first, so count * GLOBAL_RECORD cannot overflow: 1000 bytes
        // hold at most 11 records of 84. After this test the memcpy and the value reads in the
        // loop stay inside the data.
        if (reader.Failed() || count > size / GLOBAL_RECORD || !reader.Contains(offset, count * GLOBAL_RECORD))
            return false;
        int32_t found = chapter;
        for (size_t i = 0; i < count; ++i) {
            const size_t at = offset + i * GLOBAL_RECORD;
            // The stored name may fill all 32 bytes without a zero; the extra byte ends it.
            char name[GLOBAL_NAME + 1] = {};
            std::memcpy(name, data + at, GLOBAL_NAME);
            // The loop does not stop at a match, so when the variable occurs twice the last one
            // counts.
            if (CString(name).CompareNoCase(CVanGame::CHAPTER_GLOBAL) == 0)
                found = static_cast<int32_t>(u32At(at + GLOBAL_VALUE));
        }
        chapter = found;
        // A join time at or after the clock gives 0 instead of a negative difference turned into a
        // huge unsigned number.
        elapsed = joined < fileTime ? static_cast<uint32_t>(fileTime - joined) : 0;
    } else {
        chapter = runningChapter;
        elapsed = joined < worldTime ? worldTime - joined : 0;
    }
    if (chapter < 0) chapter = 0;
    return true;
}

// Supplies the running game's clock and chapter to ChapterAndTimePlayed and turns the elapsed time
// into text. On failure timeText is left untouched, so the caller starts with an empty one.
bool CScreenMultiPlayer::GetChapterAndTimePlayed(const uint8_t* data, size_t size, int32_t& chapter,
                                                 CString& timeText) {
    CVanGame* game = Game();
    if (game == nullptr) return false;
    const CVariable* running = game->m_variables.FindKey(CVanGame::CHAPTER_GLOBAL);
    uint32_t elapsed = 0;
    if (!ChapterAndTimePlayed(data, size, game->m_worldTimer.m_gameTime, running != nullptr ? running->m_intValue : 0,
                              chapter, elapsed))
        return false;
    CTimerWorld::GetCurrentTimeString(elapsed, STRREF_TIME_PLAYED, timeText);
    return true;
}

// Takes the part before the first lowercase 'v', less the one separating character, in lower case.
// For "Foo v2" the 'v' is at index 4, three characters are kept and the result is "foo". A text
// that starts with 'v' gives an empty type, and one without it is used whole.
CString CScreenMultiPlayer::GameTypeOfVersion(const CString& version) {
    const char* text = version;
    const char* v = std::strchr(text, 'v');
    CString type = v == nullptr ? version : CString(text, v == text ? 0 : static_cast<int>(v - text - 1));
    type.MakeLower();
    return type;
}

// Cut to the length that the settings can carry. Both sides have to be shortened alike, or a long
// type would never equal the one received from the host.
CString CScreenMultiPlayer::SettingsGameType(const CString& version) {
    const CString type = GameTypeOfVersion(version);
    return type.GetLength() > static_cast<int>(CMultiplayerSettings::MAX_GAME_TYPE_LENGTH)
               ? CString(static_cast<const char*>(type), static_cast<int>(CMultiplayerSettings::MAX_GAME_TYPE_LENGTH))
               : type;
}

namespace {

// The text the menus' getUiString gives for the key (the key itself when it is missing).
CString UiString(const char* key) {
    // The key is the starting value and is replaced only when getUiString ran and gave a string,
    // so a missing translation shows up as its key.
    CString text = key;
    CallMenuFunction(
        "getUiString", 1, [key](lua_State* L) { lua_pushstring(L, key); }, 1,
        [&text](lua_State* L) {
            if (lua_isstring(L, -1)) text = lua_tostring(L, -1);
        });
    return text;
}

int32_t GameVariable(CVanGame& game, const char* name) {
    const CVariable* variable = game.m_variables.FindKey(name);
    return variable != nullptr ? variable->m_intValue : 0;
}

} // namespace

// A real save name is its own label. An empty name or "default", in any letter case, stands for a
// new game, and the label then names the kind of campaign. In engine mode 0, an empty name with
// the arena campaign gives kind 1 and so the key ARENA_MODE_LABEL.
CString CScreenMultiPlayer::SessionLabel(const CString& saveName) {
    if (!saveName.IsEmpty() && saveName.CompareNoCase("default") != 0) return saveName;
    const CVanGame* game = Game();
    const bool expansion = game != nullptr && (game->m_bExpansionCampaign != 0 ||
                                               (game->m_bCampaignActive != 0 && !game->m_sCurrentCampaign.IsEmpty()));
    const bool arena = game != nullptr && game->m_bArenaCampaign != 0;
    // The expansion is tested first and wins when both flags are set. The number is also the index
    // into the KEYS arrays, whose order must match it.
    const int kind = expansion ? 0 : arena ? 1 : 2;
    switch (CQuorin::ENGINE_MODE) {
    case 0: {
        static constexpr const char* KEYS[] = {"EXPANSION_LABEL", "ARENA_MODE_LABEL", "MAIN_GAME_LABEL"};
        return UiString(KEYS[kind]);
    }
    case 1: {
        static constexpr const char* KEYS[] = {"EXPANSION_KV2_LABEL", "ARENA_MODE_KV2_LABEL", "MAIN_GAME_KV2_LABEL"};
        return UiString(KEYS[kind]);
    }
    case 2:
        if (kind == 1) return UiString("ARENA_MODE_KSR_LABEL");
        // In this mode the key itself comes from the string table and is then looked up by
        // getUiString, two steps where the other modes have one.
        return UiString(StringText(kind == 0 ? STRREF_KSR_EXPANSION_LABEL : STRREF_KSR_MAIN_LABEL));
    default:
        return saveName;
    }
}

int32_t CScreenMultiPlayer::SessionDifficulty() {
    CVanGame* game = Game();
    if (game == nullptr) return 0;
    // A variable that does not exist reads as 0. The two mode variables override the number, and
    // nightmare is tested last, so with both set the result is 7.
    int32_t difficulty = GameVariable(*game, "GameDifficulty");
    if (CQuorin::ENGINE_MODE != 2) {
        if (GameVariable(*game, "WJ_STORY_MODE") == 1) difficulty = 1;
        if (GameVariable(*game, "WJ_NIGHTMARE_MODE") == 1) difficulty = 7;
    }
    return difficulty;
}

// Pushes the whole lobby state to the menus' functions; TimerAsynchronousUpdate calls it at the
// end of each update that is not cut short. Rows and player numbers sent from here are one higher
// than the slots in the C++ code.
void CScreenMultiPlayer::SetMultiplayerScreenInformation() {
    lua_State* L = g_lua;
    CVanGame* game = Game();
    CNetwork* network = Network();
    if (L == nullptr || game == nullptr || network == nullptr) return;
    CMultiplayerSettings& settings = game->m_multiplayerSettings;
    // LocalSlot gives -1 when the player is not found, so the menus see 0 for "no local player"
    // and 1 upwards for a real one.
    lua_pushinteger(L, LocalSlot(*network) + 1);
    lua_setglobal(L, "multiplayerLocalPlayerID");
    for (int slot = 0; slot < CNetwork::MAX_PLAYERS; ++slot) {
        const int id = network->GetPlayerID(slot);
        if (id > 0) {
            CString name;
            network->GetPlayerName(slot, name);
            CallSlotFunction("updateMultiplayerPlayerSlot", slot + 1, "id", static_cast<lua_Integer>(id));
            CallSlotFunction("updateMultiplayerPlayerSlot", slot + 1, "name", static_cast<const char*>(name));
        } else {
            // Rows of empty slots are cleared explicitly, because the menus keep what they were
            // last told and would go on showing a player who has left.
            CallClear("clearPlayerSlot", slot + 1);
        }
    }
    for (int i = 0; i < SLOTS; ++i) {
        if (CGameSprite* creature = CGameSprite::FindByHandle(game->GetCharacterSlot(i))) {
            const CString name = creature->GetName(0);
            CallSlotFunction("updateMultiplayerCharacterSlot", i + 1, "name", static_cast<const char*>(name));
            CString className;
            game->m_ruleTables.GetClassStringMixed(creature->m_liveTypeAI.m_class, creature->m_baseStats.GetKit(),
                                                   creature->m_baseStats.m_flags, className, creature);
            CallSlotFunction("updateMultiplayerCharacterSlot", i + 1, "class", static_cast<const char*>(className));
            const CString portrait = ResRefText(creature->m_baseStats.m_portraitSmall);
            CallSlotFunction("updateMultiplayerCharacterSlot", i + 1, "portrait", static_cast<const char*>(portrait));
            CString color;
            // Six hex digits with leading zeros, so the length is constant for the menus: 0xff10
            // becomes "00ff10".
            color.Format(
                "%06x",
                static_cast<unsigned>(
                    CVidPalette::RANGE_COLORS[creature->m_baseStats.m_colors[CCreatureFileHeader::COLOR_MAIN_CLOTH]]));
            CallSlotFunction("updateMultiplayerCharacterSlot", i + 1, "color", static_cast<const char*>(color));
        } else {
            CallClear("clearCharacterSlot", i + 1);
        }
        // These three go out for empty slots as well, and after the clear, since a slot without a
        // creature can still be in creation and has a controlling player.
        CallSlotFunction("updateMultiplayerCharacterSlot", i + 1, "ready", settings.GetCharacterReady(i) != 0);
        CallSlotFunction("updateMultiplayerCharacterSlot", i + 1, "inprogress",
                         settings.GetCharacterStatus(i) == CMultiplayerSettings::CHARSTATUS_CREATING_CHARACTER);
        // A controller of -1 arrives as 0, meaning nobody; player slot 2 arrives as 3.
        CallSlotFunction("updateMultiplayerCharacterSlot", i + 1, "player",
                         static_cast<lua_Integer>(settings.GetCharacterControlledByPlayer(i) + 1));
    }
    // The session's name as the network has it: the one made on the host, the joined one's on
    // a client.
    const CString session = network->m_sSessionNameToMake;
    const CString label = SessionLabel(settings.m_loadedGameName);
    // The game type as the settings carry it to the other machines (its first characters only).
    const CString ownType = SettingsGameType(CScreenConnection::GameVersionString());
    // The host fills in the type only when none is set. A client compares the host's type with its
    // own, and an empty one means that the host's settings have not brought it yet.
    if (Hosting()) {
        if (settings.m_gameType.IsEmpty()) settings.m_gameType = ownType;
    } else if (!settings.m_gameType.IsEmpty() && settings.m_gameType.CompareNoCase(ownType) != 0) {
        const CString hostType = settings.m_gameType;
        CallMenuFunction("matchMultiplayerGameType", 1,
                         [&hostType](lua_State* state) { lua_pushstring(state, hostType); });
        // Storing the own type makes the comparison equal from now on, so the menus are told of a
        // difference once and not on every update. The host's type is copied beforehand for the
        // call.
        settings.m_gameType = ownType;
    }
    // The chapter and time played of the game file the host plays (a client fetches it once).
    CString chapterText;
    CString timeText;
    int32_t chapter = 0;
    const bool fetch = !Hosting() && SessionOpen() && !settings.m_loadedGameName.IsEmpty();
    // The flag goes up before the request, so the updates that follow do not ask again while the
    // data is usable.
    if (fetch && m_bGameDataDemanded == 0) {
        m_bGameDataDemanded = 1;
        g_pKorvanQuorin->m_cKorvanMessage.DemandResourceFromServer(CVanGame::GAME_FILE,
                                                                   CKorvanMessage::RESOURCE_TYPE_GAME, 1, 1, 1);
    }
    if (Hosting() || fetch) {
        CRes* res = dimmGetResObject(CResRef(CVanGame::GAME_FILE), CKorvanMessage::RESOURCE_TYPE_GAME, false);
        const auto* bytes = res != nullptr ? static_cast<const uint8_t*>(res->Demand()) : nullptr;
        // bytes is non-null only when res is, so the size can be read here. The parsing must
        // succeed as well: data that cannot be read is treated on a client like data that has not
        // arrived.
        if (bytes != nullptr && GetChapterAndTimePlayed(bytes, res->m_nSize, chapter, timeText)) {
            lua_pushinteger(L, chapter);
            lua_setglobal(L, "chapter");
            // The call passes no argument, so the global "chapter" has to be set before it.
            // Chapter 0 leaves the text empty.
            if (chapter != 0) CallMenuText("chapterText", chapterText);
        } else if (fetch) {
            // Asked again next frame.
            m_bGameDataDemanded = 0;
        }
    }
    const int32_t difficulty = SessionDifficulty();
    // The menus' function takes its five arguments by position: session name, label, chapter text,
    // time text and difficulty. A change of the order has to be made on the Lua side too.
    CallMenuFunction("updateMultiplayerSessionData", 5, [&](lua_State* state) {
        lua_pushstring(state, session);
        lua_pushstring(state, label);
        lua_pushstring(state, chapterText);
        lua_pushstring(state, timeText);
        lua_pushinteger(state, static_cast<lua_Integer>(difficulty));
    });
    lua_pushstring(L, settings.m_loadedGameName);
    lua_setglobal(L, "areaName");
}

// -- Life cycle.

void CScreenMultiPlayer::EngineDeactivated() {
    // The input capture is released before the menus close, so no control of a closed menu keeps
    // hold of the mouse or keyboard. State 0 afterwards switches off the rules that belong to the
    // two lobby states.
    uiKillCapture();
    for (const char* menu : {"MULTIPLAYER", "MP_PERMISSIONS", "MP_OPTIONS", "MP_PICKPLAYER", "MP_MODIFYCHARACTER",
                             "MP_ERRORONE", "MP_ERRORTWO", "CHARACTER"})
        uiPop(menu);
    m_nEngineState = 0;
}

// The lobby's regular update. The order matters: the party is fetched first, then a change of the
// lobby state is handled, then the panel is refreshed, and only then is a client's automatic start
// tested against the refreshed state.
void CScreenMultiPlayer::TimerAsynchronousUpdate() {
    CVanGame* game = Game();
    if (SessionOpen() && game != nullptr && m_nEngineState != 2) {
        CMultiplayerSettings& settings = game->m_multiplayerSettings;
        // The host has its party; a newly joined client fetches it once the host holds the
        // party open (the arbitration lock).
        if (Hosting()) {
            settings.m_bPlayerJustCreated = 0;
        } else if (settings.m_bPlayerJustCreated != 0 && settings.m_arbitrationLockStatus == 1 &&
                   m_nStartStep == START_IDLE) {
            // A failed download has already logged out and moved to the connection screen, so the
            // rest of this update must not run on the lobby.
            if (!DownloadParty()) return;
        }
    }
    if (m_nEngineState == 2 && SessionOpen() && game != nullptr &&
        game->m_multiplayerSettings.m_arbitrationLockStatus == 1) {
        // The party is held open in play: the in-game lobby becomes the pre-game lobby, whose
        // done button starts everyone again.
        if (Hosting()) game->MultiplayerSetCharacterCreationLocation();
        // Leaving state 2 also keeps this block from running again on the next update while the
        // lock is still held.
        m_nEngineState = 1;
        StartMultiPlayer(1);
    }
    if (m_nEngineState == 2) {
        if (CScreenWorld* world = FrontEnd::World()) world->AsynchronousUpdate(0);
    } else if (m_nEngineState == 1 && SessionOpen() && game != nullptr) {
        // The pre-game lobby lets joined players in; while the lobby only runs a start (state 0)
        // the world screen does that once the game is under way.
        m_bAllowInputSeen = game->m_multiplayerSettings.m_arbitrationLockAllowInput;
        // The full settings go out when players have just been made visible, so that newcomers
        // learn the slots and permissions; sending them on each update would be needless traffic.
        if (g_pKorvanQuorin->m_cNetwork.MakePlayersVisible())
            g_pKorvanQuorin->m_cKorvanMessage.SendFullSettingsToClients(CString());
    }
    if (g_pKorvanQuorin != nullptr && g_pKorvanQuorin->m_nFrameCount % 10 != 0) UpdateMainPanel();
    // A client goes into the start as soon as the done rule holds: the host has released the
    // arbitration lock. A start this client finished before (it is in the world since) is no start
    // under way: every later one (after a host's load, a newcomer's arbitration) is joined the same.
    const bool starting = m_nStartStep != START_IDLE && m_nStartStep != START_IN_WORLD;
    if (SessionOpen() && !Hosting() && m_nEngineState == 1 && !starting && IsMainDoneButtonClickable())
        OnMainDoneButtonClick();
    UpdateCursorShape(0);
    if (CVanCursor* cursor = FrontEnd::Cursor()) cursor->CursorUpdate();
    SetMultiplayerScreenInformation();
}

// -- Session operations.

void CScreenMultiPlayer::OnPermissionButtonClick(int player, int permission) {
    // Flips one permission of one player. The change acts on the live settings at once; the
    // panel's Done then saves the permissions, and its Cancel loads the saved ones back.
    CVanGame* game = Game();
    CNetwork* network = Network();
    if (game == nullptr || network == nullptr || player < 0 || player >= CNetwork::MAX_PLAYERS) return;
    if (permission < 0 || permission >= CGamePermission::TOTAL_PERMISSIONS || network->GetPlayerID(player) == 0) return;
    CMultiplayerSettings& settings = game->m_multiplayerSettings;
    settings.SetPermission(player, permission, settings.GetPermission(player, permission) != 0 ? 0 : 1, 1);
}

void CScreenMultiPlayer::OnDoneButtonClick() {
    if (CVanGame* game = Game()) game->SaveMultiPlayerPermissions();
}

void CScreenMultiPlayer::OnCancelButtonClick() {
    if (CVanGame* game = Game()) game->LoadMultiPlayerPermissions();
}

void CScreenMultiPlayer::ToggleListenToJoin() {
    if (CVanGame* game = Game()) {
        CMultiplayerSettings& settings = game->m_multiplayerSettings;
        settings.SetListenToJoinOption(settings.m_listenToJoinOption != 0 ? 0 : 1, 1);
    }
}

void CScreenMultiPlayer::ToggleAllowReformParty() {
    if (CVanGame* game = Game()) {
        CMultiplayerSettings& settings = game->m_multiplayerSettings;
        settings.SetAllowReformPartyOption(settings.m_allowReformPartyOption != 0 ? 0 : 1, 1);
    }
}

void CScreenMultiPlayer::SetImportSetting(int index) {
    CVanGame* game = Game();
    if (game == nullptr) return;
    // Index 0, 1 and 2 are the choices of the options menu, in the order that UpdateLuaTables
    // reports as "importsetting".
    static const uint8_t OPTIONS[] = {CMultiplayerSettings::IMPORT_ALL,
                                      CMultiplayerSettings::IMPORT_STATISTICS | CMultiplayerSettings::IMPORT_EXPERIENCE,
                                      CMultiplayerSettings::IMPORT_STATISTICS};
    if (index < 0 || index > 2) return;
    game->m_multiplayerSettings.SetImportingCharacterOption(OPTIONS[index]);
}

void CScreenMultiPlayer::OnKickPlayerButtonClick(int player) {
    // Remembered before the question is put, because the confirmation menu comes back through
    // KickPlayer, which takes no argument.
    m_nKickPlayer = player;
    if (OverConfirm()) {
        PushError(3, STRREF_CONFIRM_KICK, "MP_ERRORTWO");
        return;
    }
    KickPlayer();
}

void CScreenMultiPlayer::KickPlayer() {
    // The stored number came from a menu without a check, so its range is tested here, on the path
    // shared by the direct and the confirmed kick. The request names the player and not the slot.
    CNetwork* network = Network();
    if (network == nullptr || g_pKorvanQuorin == nullptr || m_nKickPlayer < 0 || m_nKickPlayer >= CNetwork::MAX_PLAYERS)
        return;
    CString name;
    network->GetPlayerName(m_nKickPlayer, name);
    g_pKorvanQuorin->m_cKorvanMessage.KickPlayerRequest(name);
}

void CScreenMultiPlayer::OnLogoutButtonClick() {
    if (OverConfirm()) {
        PushError(4, STRREF_CONFIRM_LOGOUT, "MP_ERRORTWO");
        return;
    }
    LeaveOnOwn("Logout clicked");
}

// The leave has to be noted before Logout closes the session, so that the network can tell it from
// a session that was lost.
void CScreenMultiPlayer::LeaveOnOwn(const char* reason) {
    if (CNetwork* network = Network()) network->NoteOwnLeave();
    Logout(reason);
}

void CScreenMultiPlayer::Logout(const char* reason) {
    // Stored before the network test, so the reason is known even when there is nothing to close.
    // A null reason becomes an empty text.
    m_sLogoutReason = reason != nullptr ? reason : "";
    CNetwork* network = Network();
    if (network == nullptr || g_pKorvanQuorin == nullptr) return;
    network->NetworkLog("Logging out (%s)", static_cast<const char*>(m_sLogoutReason));
    if (Hosting()) {
        network->NetworkLog("Removing all players");
        // Kicks must be sent while the session is still open. ThreadLoop after each request gives
        // the network a turn before CloseSession at the end.
        for (int slot = 0; slot < CNetwork::MAX_PLAYERS; ++slot) {
            CString name;
            network->GetPlayerName(slot, name);
            g_pKorvanQuorin->m_cKorvanMessage.KickPlayerRequest(name);
            network->ThreadLoop();
        }
    }
    if (CScreenStart* start = g_pKorvanQuorin->GetEngineStart()) {
        start->m_nEngineState = 0;
        CWarp* active = g_pKorvanQuorin->GetActiveEngine();
        // The start screen is selected only when another screen is active, so it is not entered a
        // second time.
        if (active != nullptr && active != start) active->SelectEngine(start);
    }
    network->CloseSession(1);
}

void CScreenMultiPlayer::EndInConnectionScreen(const char* reason) {
    CVanGame* game = Game();
    // Read at the top, before the logout and the closing of the game can change the settings.
    const bool pending = game != nullptr && game->m_multiplayerSettings.m_bPlayerJustCreated != 0;
    // The start and its progress bar are reset before the logout, so no half-finished start or
    // running timeout outlives the session. The game is destroyed last, when the connection screen
    // has already been selected.
    m_bStartInProgress = 0;
    m_bGameDataDemanded = 0;
    m_nStartStep = START_IDLE;
    g_pKorvanQuorin->m_cProgressBar.m_bTimeoutActive = 0;
    g_pKorvanQuorin->m_cProgressBar.m_bWaiting = 0;
    Logout(reason);
    m_nEngineState = 0;
    if (pending) ChatLine(STRREF_SESSION_LOST);
    if (CScreenConnection* connection = g_pKorvanQuorin->GetEngineConnection())
        connection->SelectShowingSessionEnd(true);
    if (game != nullptr && game->m_bGameLoaded != 0) game->DestroyGame(1, 0);
}

bool CScreenMultiPlayer::DownloadParty() {
    CVanGame* game = Game();
    CNetwork* network = Network();
    if (game == nullptr || network == nullptr || !SessionOpen()) return false;
    CMultiplayerSettings& settings = game->m_multiplayerSettings;
    CKorvanMessage& layer = g_pKorvanQuorin->m_cKorvanMessage;
    // Cleared before the work starts, so that TimerAsynchronousUpdate does not begin the download
    // a second time.
    settings.m_bPlayerJustCreated = 0;
    PushError(1, STRREF_GETTING_PARTY, nullptr);
    CVanCursor* cursor = FrontEnd::Cursor();
    // Kept so that the pointer returns to what it was, which may have been hidden. It is restored
    // after the loop, ahead of both the failing and the successful exit.
    const int32_t pointerShown = cursor != nullptr ? cursor->m_bVisible : 0;
    if (cursor != nullptr) cursor->m_bVisible = 0;
    // Going through uint8_t keeps the value within 0 to 255: a slot of -1 would be sent as 255,
    // not as a negative number.
    const int16_t hostSlot = static_cast<int16_t>(static_cast<uint8_t>(network->m_nHostSlot));
    CString host;
    network->GetHostPlayerName(host);
    bool complete = true;
    // The slots are fetched strictly one after another, each with up to PARTY_DOWNLOAD_TRIES
    // requests. The first slot that fails ends the download, as a party with gaps is of no use.
    for (int16_t slot = 0; slot < SLOTS && complete; ++slot) {
        bool got = false;
        for (int attempt = 0; attempt < PARTY_DOWNLOAD_TRIES && !got && SessionOpen(); ++attempt) {
            network->NetworkLog("Getting character %d...", slot);
            layer.DemandCharacterSlot(slot, 0, hostSlot);
            const uint32_t began = CQuorin::m_pfnGetTicks();
            for (;;) {
                const uint32_t now = CQuorin::m_pfnGetTicks();
                // A clock that goes backwards ends the try too.
                if (quTicksBefore(now, began) || quTicksElapsed(now, began) > PARTY_DOWNLOAD_TRY_MS) break;
                // This loop holds up the normal frame, so the music and the blocking messages have
                // to be served from here.
                if (g_pKorvanQuorin->m_pSoundMixer != nullptr) g_pKorvanQuorin->m_pSoundMixer->UpdateMusic();
                layer.HandleBlockingMessages();
                // Handling messages can close the session, so it is tested again before the
                // network is asked for a reply.
                if (!SessionOpen()) break;
                if (!network->PeekSpecificMessage(host, CKorvanMessage::MSG_TYPE_PLAYERCHAR,
                                                  CKorvanMessage::MSG_SUBTYPE_PLAYERCHAR_DEMAND_REPLY))
                    continue;
                unsigned size = 0;
                unsigned char* reply =
                    network->FetchSpecificMessage(host, CKorvanMessage::MSG_TYPE_PLAYERCHAR,
                                                  CKorvanMessage::MSG_SUBTYPE_PLAYERCHAR_DEMAND_REPLY, size);
                if (reply == nullptr) continue;
                // The slot number is stored low byte first: bytes 3 and 0 give 3. A reply that is
                // too short gives -1, which matches no slot, so it cannot complete the one
                // awaited.
                const int16_t replied =
                    size >= CNetwork::SPEC_MSG_HEADER_LENGTH + 2 ? static_cast<int16_t>(reply[3] | reply[4] << 8) : -1;
                const bool applied = layer.OnDemandCharacterSlotReply(network->m_nHostSlot, reply, size);
                // The fetched reply is owned here and has to be released on each path, which is
                // why this comes before the test that may continue the loop. Its slot number has
                // been read out by then.
                CNetwork::DeleteCopyMessage(reply);
                // A late answer of an earlier try for another slot is applied and waited past.
                if (!applied || replied != slot) continue;
                got = true;
                break;
            }
        }
        if (got) {
            network->NetworkLog("Got character %d", slot);
        } else {
            // Closed here only when the failure was a missing reply; when the session itself ended
            // there is nothing left to close.
            if (SessionOpen()) {
                network->NetworkLog("Failed to get character %d", slot);
                network->CloseSession(1);
            }
            complete = false;
        }
    }
    if (cursor != nullptr) cursor->m_bVisible = pointerShown;
    if (!complete) {
        EndInConnectionScreen("Failed to demand characters");
        return false;
    }
    ChatLine(STRREF_PARTY_ARRIVED);
    network->EnumeratePlayers(0);
    // The player counts as ready only with the complete party in hand, since this is what lets the
    // done rule pass on the other machines.
    settings.SetPlayerReady(network->m_idLocalPlayer, 1, 1);
    return true;
}

void CScreenMultiPlayer::OnMainCancelButtonClick() {
    if (m_nEngineState != 2 || g_pKorvanQuorin == nullptr) return;
    if (CScreenWorld* world = FrontEnd::World()) SelectEngine(world);
}

void CScreenMultiPlayer::OnReadyButtonClick(int slot) {
    CVanGame* game = Game();
    if (game == nullptr || slot < 0 || slot >= SLOTS) return;
    CMultiplayerSettings& settings = game->m_multiplayerSettings;
    // The conditions are tested again on the live settings, because the menu shows a table that
    // was filled at an earlier update.
    if (settings.GetCharacterStatus(slot) != CMultiplayerSettings::CHARSTATUS_CHARACTER ||
        game->GetCharacterSlot(slot) == -1 || settings.m_arbitrationLockAllowInput == 0 ||
        settings.m_bPlayerJustCreated != 0)
        return;
    settings.SetCharacterReady(slot, settings.GetCharacterReady(slot) != 0 ? 0 : 1, 1);
}

void CScreenMultiPlayer::OnPortraitButtonClick(int slot) {
    CVanGame* game = Game();
    if (game == nullptr || slot < 0 || slot >= SLOTS) return;
    CMultiplayerSettings& settings = game->m_multiplayerSettings;
    const int handle = game->GetCharacterSlot(slot);
    if (settings.m_bPlayerJustCreated != 0 || handle == -1 ||
        settings.GetCharacterStatus(slot) != CMultiplayerSettings::CHARSTATUS_CHARACTER ||
        settings.m_arbitrationLockAllowInput == 0)
        return;
    if (CGameSprite* creature = CGameSprite::FindByHandle(handle)) {
        // The slot and the global "currentID" are set before the statistics are filled and the
        // menu opens, as the character menu reads them when it shows.
        m_nCharacterSlot = slot;
        if (g_lua != nullptr) {
            lua_pushinteger(g_lua, handle);
            lua_setglobal(g_lua, "currentID");
        }
        creature->UpdateLuaStats();
    }
    uiPush("CHARACTER");
}

void CScreenMultiPlayer::OnPlayerSelection(int player) {
    CVanGame* game = Game();
    const int slot = m_nModifiedCharacterSlot;
    if (game == nullptr || slot < 0 || slot >= SLOTS || player < 0 || player >= CNetwork::MAX_PLAYERS) return;
    CMultiplayerSettings& settings = game->m_multiplayerSettings;
    if (m_nEngineState == 1) {
        // The pre-game lobby already holds the party open, so a slot, slot 0 included, changes
        // hands directly. In play the lock has to be taken first.
        settings.SetCharacterControlledByPlayer(slot, player, 1, 0);
    } else if (slot != 0 && settings.m_arbitrationLockAllowInput != 0) {
        uint32_t reason = 0;
        // Reopening the party needs a moment at which the game could be saved. One refusal is let
        // through: when the reason is just that another player is in a dialog.
        if (game->CanSaveGame(reason, 0, 0, 1) || reason == STRREF_ANOTHER_IN_DIALOG) {
            if (!OverConfirm()) {
                if (Hosting()) {
                    // The place for character creation is set before the lock is raised, as
                    // machines react to the lock. A client can only ask the host for it.
                    game->MultiplayerSetCharacterCreationLocation();
                    settings.SetArbitrationLockStatus(1);
                } else if (g_pKorvanQuorin != nullptr) {
                    g_pKorvanQuorin->m_cKorvanMessage.SendArbitrationLockRequestToServer(1);
                }
                settings.SetCharacterControlledByPlayer(slot, player, 1, 1);
            } else {
                PushError(2, STRREF_CONFIRM_MODIFY, "MP_ERRORTWO");
            }
        } else {
            PushError(0, STRREF_CANNOT_CHANGE_PARTY, "MP_ERRORONE");
        }
    }
    game->SaveMultiPlayerPermissions();
}

// Blocks until the status of the slot is no longer from. It also ends when the session closes,
// when the slot passes to another player or when the time runs out. The result says only that the
// status changed, so callers test for the status they wanted.
bool CScreenMultiPlayer::AwaitSlotStatus(int slot, uint8_t from) {
    CVanGame* game = Game();
    CNetwork* network = Network();
    if (game == nullptr || network == nullptr || g_pKorvanQuorin == nullptr) return false;
    CMultiplayerSettings& settings = game->m_multiplayerSettings;
    const int local = LocalSlot(*network);
    CKorvanMessage& layer = g_pKorvanQuorin->m_cKorvanMessage;
    const uint32_t start = CQuorin::m_pfnGetTicks();
    const uint32_t limit = static_cast<uint32_t>(layer.m_nSignalSecondsToTimeout) * 1000u;
    CString host;
    network->GetHostPlayerName(host);
    while (SessionOpen() && settings.GetCharacterControlledByPlayer(slot) == local &&
           settings.GetCharacterStatus(slot) == from) {
        // The unsigned difference stays right when the tick counter wraps: from 0xFFFFFFF0 to 0x10
        // it is 32. With a timeout of 60 seconds the limit is 60000.
        if (CQuorin::m_pfnGetTicks() - start >= limit) {
            NetLog("Lobby: the host did not answer the character slot request");
            return false;
        }
        layer.PumpWhileWaiting();
        // The new status arrives inside a full settings message, which is fetched and applied
        // here; without this the loop would run into its timeout. Queued messages are taken until
        // none is left, so the latest settings count.
        while (SessionOpen() && network->PeekSpecificMessage(host, 'M', 'S')) {
            layer.HandleBlockingMessages();
            unsigned size = 0;
            unsigned char* message = network->FetchSpecificMessage(host, 'M', 'S', size);
            if (message == nullptr) break;
            layer.OnSettingsFullSet(network->m_nHostSlot, message, size);
            CNetwork::DeleteCopyMessage(message);
        }
    }
    return settings.GetCharacterStatus(slot) != from;
}

void CScreenMultiPlayer::UpdateModifyCharacterPanel() {
    CVanGame* game = Game();
    CNetwork* network = Network();
    const int slot = m_nModifiedCharacterSlot;
    if (game == nullptr || network == nullptr || g_pKorvanQuorin == nullptr || m_nEngineState != 1 || slot < 0 ||
        slot >= SLOTS)
        return;
    CMultiplayerSettings& settings = game->m_multiplayerSettings;
    const int local = LocalSlot(*network);
    if (local < 0 || settings.GetCharacterControlledByPlayer(slot) != local ||
        game->GetLocalPermission(CGamePermission::MODIFY_CHARS) == 0 ||
        settings.GetCharacterStatus(slot) != CMultiplayerSettings::CHARSTATUS_NO_CHARACTER)
        return;
    // The host decides on the slot: the creation is signalled and the screen opens only after the
    // status has become CREATING_CHARACTER. This keeps two players from creating into one slot.
    settings.SignalCharacterStatus(slot, CMultiplayerSettings::CHARSTATUS_SIGNAL_CREATION_START, 1, 1);
    AwaitSlotStatus(slot, CMultiplayerSettings::CHARSTATUS_NO_CHARACTER);
    if (settings.GetCharacterStatus(slot) != CMultiplayerSettings::CHARSTATUS_CREATING_CHARACTER) return;
    CScreenCreateChar* creation = g_pKorvanQuorin->GetEngineCreateChar();
    if (creation != nullptr && creation->StartCreateChar(slot, CScreenCreateChar::STATE_MULTIPLAYER_SLOT))
        SelectEngine(creation);
}

void CScreenMultiPlayer::OnModifyCharacterDelete() {
    CVanGame* game = Game();
    const int slot = m_nModifiedCharacterSlot;
    if (game == nullptr || slot < 0 || slot >= SLOTS) return;
    CMultiplayerSettings& settings = game->m_multiplayerSettings;
    // Taken before the deletion is signalled, because the settings that come back may already have
    // emptied the slot, and the creature is still needed for the clean-up below.
    const int handle = game->GetCharacterSlot(slot);
    if (settings.GetCharacterStatus(slot) != CMultiplayerSettings::CHARSTATUS_CHARACTER || handle == -1) return;
    settings.SignalCharacterStatus(slot, CMultiplayerSettings::CHARSTATUS_SIGNAL_DELETED, 1, 1);
    AwaitSlotStatus(slot, CMultiplayerSettings::CHARSTATUS_CHARACTER);
    // A refused deletion leaves the slot as it was.
    if (settings.GetCharacterStatus(slot) != CMultiplayerSettings::CHARSTATUS_NO_CHARACTER) return;
    game->SaveMultiPlayerPermissions();
    if (slot == 0) game->SetReputation(-1, 0);
    CGameSprite* creature = CGameSprite::FindByHandle(handle);
    if (creature == nullptr) return;
    // Takes the character's own gold out of the party's: 120 pieces are posted as -120. The
    // message carries the creature's id, not a pointer, so it does not depend on the object that
    // is deleted below.
    CGameAIBase::Post(new CMessagePartyGold(-static_cast<int32_t>(creature->m_baseStats.m_gold), 1, 1, creature->m_id,
                                            creature->m_id));
    // The inventory is dropped while the creature is still in its area; after RemoveFromArea there
    // would be no place to put it.
    creature->DropInventory(1, 0);
    game->ClearCharacterSlot(slot);
    creature->RemoveFromArea();
    // The object is freed only when the array has let go of its handle. If the removal is refused,
    // the array still refers to the creature, and deleting it would leave a dangling entry.
    if (CGameObjectArray::Delete(handle) == CGameObjectArray::SUCCESS) delete creature;
}

void CScreenMultiPlayer::ImportFromSave(CImportGame& imported) {
    if (g_pKorvanQuorin == nullptr) return;
    if (CScreenCreateParty* party = g_pKorvanQuorin->GetEngineCreateParty()) party->ImportFromSave(imported, true);
    // Shows the imported names at once, without waiting for the next update.
    UpdateMainPanel();
}

// Raises the arbitration lock and leaves the rest to TimerAsynchronousUpdate: when it sees lock
// status 1 in play, it turns the in-game lobby into the pre-game one. A client only sends a
// request, so nothing changes there until the host agrees.
void CScreenMultiPlayer::ModifyCharacters() {
    CVanGame* game = Game();
    if (game == nullptr || !SessionOpen()) return;
    if (Hosting()) {
        game->MultiplayerSetCharacterCreationLocation();
        game->m_multiplayerSettings.SetArbitrationLockStatus(1);
    } else {
        g_pKorvanQuorin->m_cKorvanMessage.SendArbitrationLockRequestToServer(1);
    }
}

void CScreenMultiPlayer::OnModifyButtonClick() {
    CVanGame* game = Game();
    CNetwork* network = Network();
    if (game == nullptr || network == nullptr) return;
    CMultiplayerSettings& settings = game->m_multiplayerSettings;
    const int local = LocalSlot(*network);
    const bool mayModify =
        Hosting() || (local >= 0 && settings.GetPermission(local, CGamePermission::MODIFY_CHARS) != 0);
    if (settings.m_bPlayerJustCreated != 0 || !mayModify || m_nEngineState != 2 ||
        settings.m_arbitrationLockAllowInput == 0)
        return;
    // reason is filled by CanSaveGame and has a meaning only after a refusal. The order of the
    // test makes sure that it is read just then.
    uint32_t reason = 0;
    if (!game->CanSaveGame(reason, 0, 0, 1) && reason != STRREF_ANOTHER_IN_DIALOG) {
        PushError(0, STRREF_CANNOT_CHANGE_PARTY, "MP_ERRORONE");
        return;
    }
    // The confirmation menu is opened with state 2; without the option the change starts straight
    // away.
    if (OverConfirm())
        PushError(2, STRREF_CONFIRM_MODIFY, "MP_ERRORTWO");
    else
        ModifyCharacters();
}

void CScreenMultiPlayer::SetChatEditBoxStatus(const CString& text, int) {
    if (g_lua == nullptr) return;
    lua_pushstring(g_lua, text);
    lua_setglobal(g_lua, "mpChatEdit");
}

// Empties the edit line only; messages already shown in the chat are not touched.
void CScreenMultiPlayer::ClearChatMessages() { SetChatEditBoxStatus(CString(), 0); }

void CScreenMultiPlayer::OnKeyDown(int count) {
    // count is the caller's number of pressed keys; the second bound keeps the index inside the
    // key array whatever is passed.
    for (int i = 0; i < count && i < FULL_KEYBOARD_KEYS; ++i) {
        const int key = m_pVirtualKeysFlags[i];
        // Escape and Return are left out before the key bindings are looked up, so a binding on
        // one of them cannot move the focus to the chat line.
        if (key == LOBBY_KEY_ESCAPE || key == LOBBY_KEY_RETURN) continue;
        if (key == KEY_PRINT_SCREEN) {
            if (g_pKorvanQuorin != nullptr)
                if (CVidMode* mode = g_pKorvanQuorin->GetVidMode()) mode->m_bPrintScreen = 1;
            continue;
        }
        // The chat key writes into the lobby's chat line.
        if (FindKeyMapEntry(key, m_bCtrlKeyDown) == LOBBY_KEY_CHAT) uiFocusTextEdit("mpChatCharactersArea");
    }
}

// The pressed look stays until OnLButtonUp clears it, so the two handlers have to be kept as a
// pair.
void CScreenMultiPlayer::OnLButtonDown(CPoint) { FrontEnd::SetPointerPressed(true); }

void CScreenMultiPlayer::OnLButtonUp(CPoint) { FrontEnd::SetPointerPressed(false); }
