// The natives through which the interface's Lua reads and changes the game: the world's clock,
// variables and cut-scene mode, the journal's own notes, rest, the party's portraits, the loot
// panels' item descriptions, the console line, movies in menu items, interface sounds and the
// platform's services. Most forward to the game session or to one screen engine.
#include <SDL.h>
#include <strings.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include <lua.hpp>

#include "app/QuPlatform.h"
#include "app/Quorin.h"
#include "app/QuorinLua.h"
#include "app/ckorvanengine.h"
#include "app/ckorvanprojector.h"
#include "app/ckorvanquorin.h"
#include "area/cgamearea.h"
#include "area/cgamecontainer.h"
#include "core/QuDimm.h"
#include "core/QuIni.h"
#include "core/QuResWebm.h"
#include "creature/citem.h"
#include "creature/cstore.h"
#include "creature/objcreature.h"
#include "game/vangame.h"
#include "net/cmessagetext.h"
#include "object/cgameaibase.h"
#include "object/cgameobjectarray.h"
#include "screens/vanscreeninventory.h"
#include "screens/vanscreenjournal.h"
#include "screens/vanscreenload.h"
#include "screens/vanscreenstore.h"
#include "screens/vanscreenworld.h"
#include "script/caiobjecttype.h"
#include "ui/ui.h"
#include "ui/uiInput.h"
#include "ui/uiLua.h"
#include "ui/uiMenu.h"
#include "video/QuVideo.h"

namespace {

const char* WorldText(lua_State* L, int index) {
    // Numbers pass lua_isstring too, and lua_tostring then turns the stack value itself into a
    // string. The pointer returned belongs to Lua and is good only while that value stays
    // reachable, so a caller that pops it must copy the text first.
    const char* text = lua_isstring(L, index) ? lua_tostring(L, index) : nullptr;
    return text != nullptr ? text : "";
}

void PushText(lua_State* L, const CString& text) {
    lua_pushlstring(L, static_cast<const char*>(text), static_cast<size_t>(text.GetLength()));
}

// The party member at a portrait index; null for an index past the party or a member gone.
CGameSprite* MemberAt(int portrait) {
    CVanGame* game = Game();
    // Both limits are tested before the array is read: the count can change during play, and the
    // index comes from scripts or from a screen's own selection.
    if (game == nullptr || portrait < 0 || portrait >= game->m_nCharacters || portrait >= CVanGame::MAX_PARTY)
        return nullptr;
    return CGameSprite::FindByHandle(game->m_characterPortraits[portrait]);
}

CKorvanEngine* ActiveScreen() {
    // The cast gives null when the active engine is not a CKorvanEngine, so callers treat that
    // case like having no screen at all.
    return g_pKorvanQuorin != nullptr ? dynamic_cast<CKorvanEngine*>(g_pKorvanQuorin->GetActiveEngine()) : nullptr;
}

// The active screen's selected character.
CGameSprite* SelectedCharacter() {
    CKorvanEngine* screen = ActiveScreen();
    // The screen's index goes through MemberAt, so a selection that no longer matches the party
    // gives null.
    return screen != nullptr ? MemberAt(screen->GetSelectedCharacter(0)) : nullptr;
}

// Whether an item is being dragged (portrait clicks then do nothing).
bool Dragging() { return draggable.item != nullptr || draggable.icon[0] != '\0'; }

bool WorldScreenActive() {
    // The world engine is tested for null first; otherwise a missing world engine and a missing
    // active engine would compare equal and count as the world screen.
    return g_pKorvanQuorin != nullptr && g_pKorvanQuorin->GetEngineWorld() != nullptr &&
           g_pKorvanQuorin->GetActiveEngine() == g_pKorvanQuorin->GetEngineWorld();
}

// Adds a line to the world screen's message log with an empty speaker name.
void LogLine(const CString& text) {
    CScreenWorld* world = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->GetEngineWorld() : nullptr;
    if (world != nullptr) world->DisplayText(CString(), text, -1, 0);
}

// Runs a short Lua chunk of the interface, ignoring its errors; the stack is left as it was.
void RunQuietly(lua_State* L, const char* chunk) {
    // The height is taken before the chunk runs, so restoring it also drops an error message or
    // results the chunk may leave behind.
    const int top = lua_gettop(L);
    quRunEngineChunk(L, chunk, std::strlen(chunk), "interface");
    lua_settop(L, top);
}

// Sets field "description" of loot.<list>[row].item to text; nothing when a table on the way
// is missing.
void SetLootDescription(lua_State* L, const char* list, lua_Number row, const CString& text) {
    // The saved height lets one lua_settop at the end clean up however far the walk got: one value
    // when loot is not a table, four when all the tables were found.
    const int top = lua_gettop(L);
    lua_getglobal(L, "loot");
    if (lua_istable(L, -1)) {
        lua_getfield(L, -1, list);
        if (lua_istable(L, -1)) {
            // The row is pushed as the number the script gave. Lua treats a float with a whole
            // value as the same key as the integer, so 3.0 finds row 3.
            lua_pushnumber(L, row);
            lua_gettable(L, -2);
            if (lua_istable(L, -1)) {
                lua_getfield(L, -1, "item");
                if (lua_istable(L, -1)) {
                    PushText(L, text);
                    lua_setfield(L, -2, "description");
                }
            }
        }
    }
    lua_settop(L, top);
}

CString DescriptionOf(const CItem& item) {
    CString text;
    // The description's string is fetched by reference and joined to the usability text with one
    // blank line between them.
    text.Format("%s\n\n%s", static_cast<const char*>(CKorvanEngine::FetchString(item.GetDescription())),
                static_cast<const char*>(item.GetUsabilityText()));
    return text;
}

CGameContainer* ContainerOf(int32_t id) {
    CGameObject* object = nullptr;
    // An id can name any kind of object, so the type is checked before the static_cast, which
    // makes no check of its own.
    if (CGameObjectArray::GetShare(id, &object) != CGameObjectArray::SUCCESS || object == nullptr ||
        object->GetObjectType() != CGameObject::TYPE_CONTAINER)
        return nullptr;
    return static_cast<CGameContainer*>(object);
}

// The console's chat prefix, from the string table.
constexpr uint32_t STRREF_CHAT_PREFIX = 0xF000E6;
constexpr uint32_t STRREF_TIME_OF_DAY = 0xF0044C;
constexpr const char* NOT_CONNECTED = "You are not connected to multiplayer.";

bool SessionActive() { return g_pQuorin != nullptr && g_pQuorin->m_cNetwork.m_bSessionOpen != 0; }

} // namespace

// --- Game world and objects -----------------------------------------------------------------

int Vantorix_GetGameTicks(lua_State* L) {
    CVanGame* game = Game();
    // Without a game the time is 0, so the script still gets a number.
    const uint32_t time = game != nullptr ? game->m_worldTimer.m_gameTime : 0;
    // The product is cut to 32 bits and then pushed as an unsigned value, so the tick count wraps
    // to 0 and never turns negative: a product of 4294967300 reaches the script as 4.
    lua_pushnumber(L, static_cast<lua_Number>(
                          static_cast<uint32_t>(static_cast<uint64_t>(time) * CQuorin::TIMER_UPDATES_PER_SECOND * 2)));
    return 1;
}

int Vantorix_GetTimeString(lua_State* L) {
    CVanGame* game = Game();
    CString text;
    CTimerWorld::GetCurrentTimeString(game != nullptr ? game->m_worldTimer.m_gameTime : 0, STRREF_TIME_OF_DAY, text);
    PushText(L, text);
    return 1;
}

int Vantorix_GetInCutsceneMode(lua_State* L) {
    CVanGame* game = Game();
    lua_pushboolean(L, game != nullptr && game->InCutScene() ? 1 : 0);
    return 1;
}

int Vantorix_GetScriptVarInt(lua_State* L) {
    CVanGame* game = Game();
    // A variable that does not exist reads as 0, so a script cannot tell it from one that holds 0.
    CVariable* variable = game != nullptr ? game->m_variables.FindKey(CString(WorldText(L, 1))) : nullptr;
    lua_pushinteger(L, variable != nullptr ? variable->m_intValue : 0);
    return 1;
}

int Vantorix_GetMaxChapterPage(lua_State* L) {
    CVanGame* game = Game();
    // Unlike Vantorix_GetScriptVarInt, a missing variable gives -1 here, which keeps it apart from
    // a chapter value of 0.
    CVariable* variable = game != nullptr ? game->m_variables.FindKey(CString(CVanGame::CHAPTER_GLOBAL)) : nullptr;
    lua_pushinteger(L, variable != nullptr ? variable->m_intValue : -1);
    return 1;
}

int Vantorix_IsPlayerMoving(lua_State* L) {
    const CGameSprite* creature = SelectedCharacter();
    // A path alone is not enough: both destination coordinates must be 0 or more, so a creature
    // with a path but a destination of -1 counts as standing still.
    lua_pushboolean(L, creature != nullptr && creature->m_pPath != nullptr && creature->m_posDest.x >= 0 &&
                               creature->m_posDest.y >= 0
                           ? 1
                           : 0);
    return 1;
}

int Vantorix_LookAtObjectInWorld(lua_State* L) {
    CVanGame* game = Game();
    CGameArea* area = game != nullptr ? game->GetVisibleArea() : nullptr;
    // An id of -1 means the area has no object of its own, and without that object there is no
    // context in which to decode the name.
    if (area == nullptr || area->m_areaAIId == -1) return 0;
    CGameObject* context = nullptr;
    if (CGameObjectArray::GetShare(area->m_areaAIId, &context) != CGameObjectArray::SUCCESS || context == nullptr)
        return 0;
    auto* actor = static_cast<CGameAIBase*>(context);
    CAIObjectType selector;
    // The script's text is put in as a plain name, and Decode then resolves it with the area's
    // object as the actor. If nothing matches, the view stays where it is.
    selector.m_name = WorldText(L, 1);
    selector.Decode(actor);
    const CGameObject* object = selector.GetShare(actor, 1);
    if (object == nullptr) return 0;
    CVantorix& view = area->m_cVantorix;
    // A zoom of 0 counts as 1: nothing is divided by it.
    const float zoom = view.m_fZoom > 0.0f ? view.m_fZoom : 1.0f;
    const int x = static_cast<int>(static_cast<float>(object->m_pos.x - CVidMode::SCREENWIDTH / 2) / zoom);
    const int y = static_cast<int>(static_cast<float>(object->m_pos.y - CVidMode::SCREENHEIGHT / 2) / zoom);
    view.SetViewPosition(x, y, 1);
    return 0;
}

int Vantorix_DisplayString(lua_State* L) {
    // The last argument is the one shown, so a call may carry others before it; a call without
    // arguments logs nothing.
    const int last = lua_gettop(L);
    if (last >= 1) LogLine(CString(WorldText(L, last)));
    return 0;
}

int Vantorix_LuaConsoleInput(lua_State* L) {
    const int top = lua_gettop(L);
    lua_getglobal(L, "luaEdit");
    // The text is copied into a std::string because the next line pops the Lua value that owns it.
    std::string line = WorldText(L, -1);
    lua_settop(L, top);
    const CString prefix = CKorvanEngine::FetchString(STRREF_CHAT_PREFIX);
    // The length is tested as well as the text, because an empty prefix would match every line and
    // nothing would ever run.
    const size_t prefixLength = static_cast<size_t>(prefix.GetLength());
    // A chat line is never run.
    if (prefixLength > 0 && line.compare(0, prefixLength, static_cast<const char*>(prefix)) == 0) {
        if (!SessionActive()) LogLine(CString(NOT_CONNECTED));
        // This return leaves luaEdit as it was; it is emptied only after a line has run without
        // error.
        return 0;
    }
    const size_t colon = line.find(':');
    if (colon != std::string::npos && g_pQuorin != nullptr &&
        g_pQuorin->m_cNetwork.FindPlayerIDByName(CString(line.substr(0, colon).c_str()), 0) != 0) {
        if (!SessionActive()) LogLine(CString(NOT_CONNECTED));
    }
    // The line is logged before the rewriting below, so the log shows what was typed.
    LogLine(CString(line.c_str()));
    static const std::string CONSOLE = "CLUAConsole:";
    // Each "CLUAConsole:" becomes "C:", wherever it stands in the line, so "CLUAConsole:Foo()"
    // runs as "C:Foo()", a method call on the Lua global C. The search goes on at + 2, just past
    // the two characters put in.
    for (size_t at = line.find(CONSOLE); at != std::string::npos; at = line.find(CONSOLE, at + 2))
        line.replace(at, CONSOLE.size(), "C:");
    // What the player types is source text only (a precompiled chunk can break the interpreter)
    // and runs under the budget of the user's Lua, so a line that loops for ever ends.
    if (quLoadLuaText(L, line.data(), line.size(), "=console") != LUA_OK ||
        quPCallLimited(L, 0, 0, "console") != LUA_OK) {
        // The value on top of the stack is logged as the error text, whether loading or running
        // failed, and must be read before the stack is reset. An error that is neither a string
        // nor a number logs an empty line.
        LogLine(CString(WorldText(L, -1)));
        lua_settop(L, top);
        return 0;
    }
    lua_settop(L, top);
    // Reached only on success: after an error luaEdit still holds the line, so it can be corrected
    // and run again.
    lua_pushstring(L, "");
    lua_setglobal(L, "luaEdit");
    return 0;
}

int Vantorix_TakeScreenshot(lua_State* /*L*/) {
    if (g_pQuorin != nullptr) g_pQuorin->RequestScreenshot();
    return 0;
}

int Vantorix_CloseEngine(lua_State* /*L*/) {
    if (g_pKorvanQuorin != nullptr && g_pKorvanQuorin->GetEngineWorld() != nullptr)
        g_pKorvanQuorin->SelectEngine(g_pKorvanQuorin->GetEngineWorld());
    return 0;
}

int Vantorix_HighlightJournalButton(lua_State* /*L*/) { return 0; }

int Vantorix_OnRest(lua_State* /*L*/) {
    CVanGame* game = Game();
    if (game == nullptr) return 0;
    uint32_t refusal = 0;
    // CanRestParty fills refusal through the reference, and it is used only when the answer is 0,
    // as the string reference of the message.
    if (game->CanRestParty(refusal, 0) != 0) {
        game->RestParty(255, 1, 0, 1, 0);
    } else if (g_pKorvanQuorin != nullptr) {
        // Why not, in the message log.
        g_pKorvanQuorin->m_cMessageHandler.AddMessage(
            new CMessageDisplayTextRef(-1, static_cast<int32_t>(refusal), 0, 0xBED7D7, -1, 0, 1, 0, -1, -1), 0);
    }
    return 0;
}

int Vantorix_OnAddUserEntry(lua_State* L) {
    if (CVanGame* game = Game())
        game->m_cJournal.InsertEntryAfter(CString(WorldText(L, 1)), static_cast<uint32_t>(-1), 0);
    return 0;
}

int Vantorix_OnEditUserEntry(lua_State* L) {
    // The cast keeps the 32 bits of the script's number, so a reference that arrives as -2 is
    // passed on as 4294967294.
    if (CVanGame* game = Game())
        game->m_cJournal.ChangeEntry(static_cast<uint32_t>(quLuaToInt32(L, 1)), CString(WorldText(L, 2)));
    return 0;
}

int Vantorix_OnRemoveUserEntry(lua_State* L) {
    if (CVanGame* game = Game()) game->m_cJournal.DeleteEntry(static_cast<uint32_t>(quLuaToInt32(L, 1)));
    return 0;
}

// --- Party, portraits and selection ---------------------------------------------------------

int Vantorix_GetNumCharacters(lua_State* L) {
    CVanGame* game = Game();
    lua_pushinteger(L, game != nullptr ? game->m_nCharacters : 0);
    return 1;
}

int Vantorix_GetSelectedCharacterName(lua_State* L) {
    // On the store screen with a store open: the store's name.
    CScreenStore* store = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->GetEngineStore() : nullptr;
    // All three conditions are needed: a store still held while another screen is active must not
    // replace the character's name.
    if (store != nullptr && g_pKorvanQuorin->GetActiveEngine() == store && store->m_pStore != nullptr) {
        PushText(L, CKorvanEngine::FetchString(store->m_pStore->GetStoreName()));
        return 1;
    }
    const CGameSprite* creature = SelectedCharacter();
    // Without a selected character the script gets an empty string, not nil, so it can join it to
    // other text.
    PushText(L, creature != nullptr ? creature->GetName(0) : CString());
    return 1;
}

int Vantorix_OnPortraitLClick(lua_State* L) {
    if (Dragging()) return 0;
    const int portrait = quLuaToInt32(L, 1);
    CKorvanEngine* screen = ActiveScreen();
    // A non-null screen also proves g_pKorvanQuorin, which is used further down without another
    // test.
    if (screen == nullptr) return 0;
    screen->OnPortraitLClick(static_cast<unsigned int>(portrait));
    // The selection is read back from the screen after the click instead of being taken from the
    // argument, since the screen decides whether the click changes it. The rest of the function
    // shows that creature's statistics, even when it is not the portrait clicked.
    CGameSprite* creature = MemberAt(screen->GetSelectedCharacter(0));
    if (creature == nullptr) return 0;
    // The global id is set before the statistics and the attribute table are refreshed, so Lua
    // that runs during either step already finds the new creature.
    lua_pushinteger(L, creature->m_id);
    lua_setglobal(L, "id");
    // The inventory shows that member next, when it is one.
    CScreenInventory* inventory = g_pKorvanQuorin->GetEngineInventory();
    if (inventory != nullptr && MemberAt(portrait) != nullptr) inventory->m_nSelectedCharacter = portrait;
    creature->UpdateLuaStats();
    // The table is rebuilt last, after UpdateLuaStats has supplied the values; an error in the
    // chunk does not stop the click.
    RunQuietly(L, "updateAttrTable()");
    return 0;
}

int Vantorix_OnPortraitDblClick(lua_State* L) {
    if (Dragging()) return 0;
    // Only the world screen has a double click of its own. On other screens the second click acts
    // as a single one.
    if (WorldScreenActive()) {
        if (CVanGame* game = Game()) game->OnPortraitLDblClick(static_cast<unsigned int>(quLuaToInt32(L, 1)));
        return 0;
    }
    // The stack has not been changed, so the portrait is still argument 1 for the other native.
    return Vantorix_OnPortraitLClick(L);
}

int Vantorix_OnPortraitRClick(lua_State* L) {
    if (g_pKorvanQuorin == nullptr || Dragging()) return 0;
    const auto portrait = static_cast<unsigned int>(quLuaToInt32(L, 1));
    CScreenWorld* world = g_pKorvanQuorin->GetEngineWorld();
    CScreenInventory* inventory = g_pKorvanQuorin->GetEngineInventory();
    CWarp* active = g_pKorvanQuorin->GetActiveEngine();
    // The active engine is tested for null first, so a missing store engine cannot match a missing
    // active one. On the store screen a right click does nothing.
    if (active != nullptr && active == g_pKorvanQuorin->GetEngineStore()) return 0;
    if (world != nullptr && active == world) {
        if (inventory == nullptr) return 0;
        // From the world screen the inventory opens. It is given the portrait before it becomes
        // the active screen, so it comes up with that click already handled.
        inventory->OnPortraitLClick(portrait);
        g_pKorvanQuorin->SelectEngine(inventory);
        inventory->UnPauseGame();
        return 0;
    }
    if (world != nullptr) {
        CKorvanEngine* screen = ActiveScreen();
        // From other screens the click leads back to the world. The world screen first takes over
        // the selection of the screen being left, or portrait 0 when there is none.
        world->OnPortraitLClick(static_cast<unsigned int>(screen != nullptr ? screen->GetSelectedCharacter(0) : 0));
    }
    if (CVanGame* game = Game()) {
        // The single click comes before the double click, in the order a player would make them,
        // and the world screen becomes active only afterwards.
        game->OnPortraitLClick(portrait);
        game->OnPortraitLDblClick(portrait);
    }
    if (world != nullptr) g_pKorvanQuorin->SelectEngine(world);
    return 0;
}

int Vantorix_OnPortraitItemSelect(lua_State* /*L*/) { return 0; }

// --- Inventory, loot and stores -------------------------------------------------------------

int Vantorix_OpenInventoryContainer(lua_State* L) {
    CGameSprite* creature = SelectedCharacter();
    CScreenWorld* world = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->GetEngineWorld() : nullptr;
    if (creature == nullptr || world == nullptr) return 0;
    // The selected character is given for both creature arguments, and the script's text names the
    // store resource to open.
    world->StartStore(creature->m_typeAI, creature->m_typeAI, CResRef(WorldText(L, 1)), 1, 0, 0);
    return 0;
}

int Vantorix_GetGroundItemDescription(lua_State* L) {
    // The three arguments are separate numbers: 1 is the row in loot.groundItems, 2 the item's
    // place in its container and 3 that container's id. The row and the place may differ, so
    // neither can stand in for the other.
    CGameContainer* container = ContainerOf(quLuaToInt32(L, 3));
    if (container == nullptr) return 0;
    const CItem* item = container->GetItem(static_cast<int16_t>(quLuaToInt32(L, 2)));
    if (item != nullptr) SetLootDescription(L, "groundItems", lua_tonumber(L, 1), DescriptionOf(*item));
    return 0;
}

int Vantorix_GetContainerItemDescription(lua_State* L) {
    CVanGame* game = Game();
    // The container is the one the game has recorded for looting, so the script passes only a row,
    // which serves both as the item's place and as the key in loot.containerItems.
    CGameContainer* container = game != nullptr ? ContainerOf(game->m_lootContainerId) : nullptr;
    if (container == nullptr) return 0;
    const int row = quLuaToInt32(L, 1);
    // A row without an item does nothing.
    if (row < 0 || row > INT16_MAX) return 0;
    const CItem* item = container->GetItem(static_cast<int16_t>(row));
    if (item != nullptr) SetLootDescription(L, "containerItems", lua_tonumber(L, 1), DescriptionOf(*item));
    return 0;
}

int Vantorix_GetGroupItemDescription(lua_State* L) {
    CVanGame* game = Game();
    // The creature is looked up again by handle on each call, so one that has gone gives null and
    // the function ends.
    CGameSprite* creature = game != nullptr ? CGameSprite::FindByHandle(game->m_lootCreatureId) : nullptr;
    if (creature == nullptr) return 0;
    // Only the item slots 18 to 38 are listed; any other row names no slot.
    const int row = quLuaToInt32(L, 1);
    // With slots 18 to 38 the largest row is 39 - 1 - 18 = 20, which names slot 38; row 21 would
    // read past the equipment array.
    if (row < 0 || row > CGameSpriteEquipment::SLOTS - 1 - CVanGame::GROUP_LOOT_FIRST_SLOT) return 0;
    // The row counts from the first listed slot, so row 0 reads slot 18. An empty slot leaves the
    // description as it was.
    const CItem* item = creature->m_equipment.m_items[CVanGame::GROUP_LOOT_FIRST_SLOT + row];
    if (item != nullptr) SetLootDescription(L, "groupItems", lua_tonumber(L, 1), DescriptionOf(*item));
    return 0;
}

int Vantorix_UpdateInventoryRequesterPanel(lua_State* /*L*/) { return 0; }

// --- Multiplayer ----------------------------------------------------------------------------

int Vantorix_RequestMultiplayerGameDetails(lua_State* L) {
    if (g_pQuorin != nullptr) g_pQuorin->m_cNetwork.RequestSessionDetails(quLuaToInt32(L, 1));
    return 0;
}

int Vantorix_GetPasswordRequired(lua_State* L) {
    const int top = lua_gettop(L);
    char chunk[64];
    // The longest text, with an 11-character number, is 40 characters and so fits the buffer with
    // its terminator.
    std::snprintf(chunk, sizeof(chunk), "return mp_sessions[%d]['flags']", quLuaToInt32(L, 1));
    lua_Integer flags = 0;
    // When the session's row is missing, indexing it fails, the chunk reports failure and flags
    // stays 0, so the answer is that no password is needed.
    if (quRunEngineChunk(L, chunk, std::strlen(chunk), "mp_sessions", 1)) flags = quLuaToInt32(L, -1);
    lua_settop(L, top);
    // The answer goes into the global passwordReq and is not returned. It is 0 or 2, never 1:
    // flags of 3 give 2 and flags of 5 give 0. Lua counts 0 as true, so a script must compare the
    // number.
    std::snprintf(chunk, sizeof(chunk), "passwordReq = %d", static_cast<int>(flags & 2));
    RunQuietly(L, chunk);
    return 0;
}

// --- Movies and sound -----------------------------------------------------------------------

int Vantorix_PlayMovie(lua_State* L) {
    if (lua_gettop(L) < 2) return 0;
    const CResRef name(WorldText(L, 1));
    uiItem* item = uiLookupItem(WorldText(L, 2));
    // Both the item and the name are checked before any resource is fetched, so a wrong call
    // leaves the present movie alone.
    if (item == nullptr || !name.IsValid()) return 0;
    auto* movie = static_cast<CResWebm*>(dimmGetResObject(name, CKorvanProjector::MOVIE_TYPE, false));
    if (movie == nullptr) return 0;
    // The old movie is released only once the new one has been found, so a name that matches no
    // movie leaves the item as it was.
    if (item->movie.player != nullptr) dimmDump(item->movie.player);
    // The demand made here is paired with one dimmDump, made when another movie replaces this one
    // or when Vantorix_StopMovie runs. Storing a player without it would upset that balance.
    dimmDemand(movie);
    movie->SetTransparent(0);
    // The loop setting is read from the item at this moment; changing it later does not reach a
    // movie already started here.
    movie->SetLooping(item->movie.loop != 0);
    item->movie.player = movie;
    return 0;
}

int Vantorix_StopMovie(lua_State* L) {
    uiItem* item = uiLookupItem(WorldText(L, 1));
    if (item == nullptr || item->movie.player == nullptr) return 0;
    dimmDump(item->movie.player);
    // The pointer is cleared after the release, so a later play or stop does not release the same
    // movie twice.
    item->movie.player = nullptr;
    return 0;
}

int Vantorix_GetCurrentMovie(lua_State* L) {
    CKorvanProjector* projector = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->GetEngineProjector() : nullptr;
    // Nil covers three cases: no projector, another screen being active, and a projector without a
    // valid movie name. The middle test matters because the name may outlast the playing.
    if (projector == nullptr || g_pKorvanQuorin->GetActiveEngine() != projector || !projector->m_cResRef.IsValid()) {
        lua_pushnil(L);
        return 1;
    }
    lua_pushstring(L, projector->m_cResRef.GetResRefStr());
    return 1;
}

int Vantorix_PlaySound(lua_State* L) {
    // A missing or nil argument ends here, so PlayGUISound is not called with an empty name.
    if (!lua_isstring(L, 1)) return 0;
    // The active screen plays the sound, so without one the call is silent.
    if (CKorvanEngine* screen = ActiveScreen()) screen->PlayGUISound(CResRef(WorldText(L, 1)));
    return 0;
}

// --- Platform services ----------------------------------------------------------------------

int Vantorix_CanCloudSave(lua_State* L) {
    lua_pushboolean(L, CPlatform::IsCloudSaveControlledByGameOption() ? 1 : 0);
    return 1;
}

// The option is the session's cloud-save flag: the platform reads it where it is written.
int Vantorix_SetCloudEnabled(lua_State* L) {
    const int value = quLuaToInt32(L, 1);
    // The longest 32-bit number, -2147483648, needs 12 characters with its terminator.
    char text[16];
    std::snprintf(text, sizeof(text), "%d", value);
    KVWritePrivateProfileString("Program Options", "Cloud Saves Enabled", text);
    return 0;
}

// Once the platform has the cloud's saves, they go into the save folders and the load screen's
// list shows them.
int Vantorix_UpdateCloudSaveState(lua_State* L) {
    // Each state is handed to Lua in cloudLoadState before it is acted on, so a menu can follow
    // the progress while the state is still other than 0.
    const int state = CPlatform::CloudLoadState();
    char chunk[48];
    std::snprintf(chunk, sizeof(chunk), "cloudLoadState = %d", state);
    RunQuietly(L, chunk);
    // Only state 0 goes on to the copying, and each call that finds 0 copies again.
    if (state != 0) return 0;
    dimmCopyFromCloud();
    if (CScreenLoad* load = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->GetEngineLoad() : nullptr) {
        // The slots are read again only after the copy, and the list moves to the last ones after
        // that; in another order it would show the saves from before the copy.
        load->RefreshGameSlots();
        load->ShowLastSlots();
    }
    return 0;
}

int Vantorix_GooglePlaySignedIn(lua_State* L) {
    // The answer is the number 1 or 0, not a boolean. Lua counts both as true, so a script has to
    // compare it.
    lua_pushinteger(L, CPlatform::IsPlatformServiceConnected() ? 1 : 0);
    return 1;
}

int Vantorix_SetGooglePlaySigninState(lua_State* /*L*/) {
    // No argument is read: the call asks for the opposite of the present connection, so it serves
    // both signing in and signing out.
    CPlatform::ConnectPlatformService(!CPlatform::IsPlatformServiceConnected());
    return 0;
}

int Vantorix_SignInOutButtonEnabled(lua_State* L) {
    // The answer is a fixed 0, whatever the connection is.
    lua_pushinteger(L, 0);
    return 1;
}

// No address is opened on this platform: nothing reaches a shell or another program.
int Vantorix_LaunchURL(lua_State* L) {
    CPlatform::LaunchURL(WorldText(L, 1), CRect());
    return 0;
}

int Vantorix_GetUserDataFolder(lua_State* L) {
    PushText(L, CPlatform::GetWriteableDirectory());
    return 1;
}

int Vantorix_CanImportAndroidUserDataFiles(lua_State* L) {
    // The answer is always false, and the three natives below do nothing, so a menu that calls
    // them anyway changes nothing.
    lua_pushboolean(L, 0);
    return 1;
}

int Vantorix_ImportAndroidUserDataFiles(lua_State* /*L*/) { return 0; }
int Vantorix_InitiateAndroidUserFolderPicker(lua_State* /*L*/) { return 0; }
int Vantorix_RebootAndroidApp(lua_State* /*L*/) { return 0; }
