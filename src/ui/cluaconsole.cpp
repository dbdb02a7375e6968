/*
 * Carries out the developer console's commands, which scripts call on a bound console object.
 * LuaInit registers the bound classes in g_lua, creates the global C and runs the user's start-up
 * file; LuaUninit runs the shutdown file in the same state. Apart from DisplayText, the commands
 * ask CheatsAllowed first, then look up the game, the visible area or the world screen and stop
 * when one they need is missing. The shared helpers such as MakeItem, MakeCreature and Target
 * check no permission, so their callers must. Messages to the player go through the world screen.
 */
#include "ui/cluaconsole.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include <SDL.h>
#include <lua.hpp>

#include "app/QuPlatform.h"
#include "app/QuSteam.h"
#include "app/QuorinLua.h"
#include "app/ckorvanquorin.h"
#include "area/cgamearea.h"
#include "area/cpathsearch.h"
#include "area/vantileset.h"
#include "audio/QuSound.h"
#include "core/QuDimm.h"
#include "core/QuIni.h"
#include "core/QuTlkTbl.h"
#include "creature/ccreaturefile.h"
#include "creature/citem.h"
#include "creature/objcreature.h"
#include "effect/cgameeffect.h"
#include "effect/cgameeffect_cast.h"
#include "fx/cvisualeffect.h"
#include "game/cvariablehash.h"
#include "game/vangame.h"
#include "net/cmessagecreature.h"
#include "net/cmessageworld.h"
#include "object/cgamedialog.h"
#include "object/cgameobjectarray.h"
#include "screens/vanscreeninventory.h"
#include "screens/vanscreenstart.h"
#include "screens/vanscreenworld.h"
#include "script/cairesponse.h"
#include "script/caiscript.h"
#include "script/caiscriptfile.h"
#include "ui/korvanlua.h"

namespace {

// Runs a loaded chunk (or pops the load error) and leaves the stack as it was.
void RunLoaded(lua_State* L, int status) {
    // A successful call asks for no results and leaves nothing behind; a failed load or call
    // leaves one error value, which the next line pops. The error text is dropped, so a caller
    // sees no sign of the failure.
    if (status == LUA_OK) status = lua_pcall(L, 0, 0, 0);
    if (status != LUA_OK) lua_pop(L, 1);
}

// The whole file, or false when it cannot be read.
bool ReadFile(const char* path, std::string& text) {
    FILE* file = path != nullptr ? std::fopen(path, "rb") : nullptr;
    if (file == nullptr) return false;
    char buffer[4096];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        text.append(buffer, got);
    // fread returns 0 both at the end of the file and on an error, so only ferror tells them
    // apart. After an error, text may already hold the part that was read.
    const bool ok = std::ferror(file) == 0;
    std::fclose(file);
    return ok;
}

// Reads the setting itself rather than a game's options, so it can answer while no game exists. A
// missing entry counts as off.
bool DebugModeOption() { return KVGetPrivateProfileInt("Program Options", "Debug Mode", 0) != 0; }

// The file of that name in the user's folder, run protected when "Debug Mode" is on. Only the
// user's own folder: a file lying where the game happens to start runs nothing.
void RunUserFile(lua_State* L, const char* name) {
    if (!DebugModeOption()) return;
    std::string text;
    const std::string path = std::string("home:/") + name;
    if (!ReadFile(dimmResolveFileName(path.c_str()), text)) return;
    // In Lua a chunk name starting with "@" is shown as a file name in error messages.
    const std::string chunkName = std::string("@") + name;
    RunLoaded(L, quLoadLuaText(L, text.data(), text.size(), chunkName.c_str()));
}

CScreenWorld* World() { return g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->GetEngineWorld() : nullptr; }

CGameArea* VisibleArea() {
    CVanGame* game = Game();
    return game != nullptr ? game->GetVisibleArea() : nullptr;
}

CGameObject* ObjectOf(int32_t id) {
    CGameObject* object = nullptr;
    // The pointer is handed on only after a successful lookup, so callers need to test for null
    // alone. The id -1 stands for no object.
    if (id == -1 || CGameObjectArray::GetShare(id, &object) != CGameObjectArray::SUCCESS) return nullptr;
    return object;
}

// The object under the pointer in the visible area, or null.
CGameObject* Hovered() {
    const CGameArea* area = VisibleArea();
    return area != nullptr ? ObjectOf(area->m_iPicked) : nullptr;
}

// The centre of the area's view, in area pixels.
CPoint ViewCentre(CGameArea& area) {
    CVantorix& view = area.m_cVantorix;
    int32_t x = 0, y = 0;
    view.GetViewPosition(x, y);
    const CRect& port = view.m_rectViewPort;
    // A view at (1000, 600) with an 800 by 600 port has its centre at (1400, 900).
    return CPoint(x + port.Width() / 2, y + port.Height() / 2);
}

CString Upper(const CString& text) {
    CString upper = text;
    upper.MakeUpper();
    return upper;
}

// The variable table of a console scope, or null.
CVariableHash* ConsoleTable(const CString& scope) {
    CVanGame* game = Game();
    if (game == nullptr) return nullptr;
    // The comparison is case-sensitive, so the scope must arrive in upper case, as SetGlobal and
    // GetGlobal pass it.
    if (scope == "GLOBAL") return &game->m_variables;
    if (scope == "LOCALS") {
        CGameObject* object = Hovered();
        // The type test is what makes the cast to CGameSprite valid; objects of other types have
        // no locals to offer here.
        if (object == nullptr || object->GetObjectType() != CGameObject::TYPE_SPRITE) return nullptr;
        return static_cast<CGameSprite*>(object)->m_localVariables;
    }
    // Any other scope is taken as the name of an area.
    CGameArea* area = game->GetArea(scope);
    return area != nullptr ? &area->m_variables : nullptr;
}

// The first empty backpack slot of the creature, or -1.
int FreePackSlot(const CGameSprite& creature) {
    for (int slot = CGameSpriteEquipment::SLOT_INVENTORY_FIRST;
         slot < CGameSpriteEquipment::SLOT_INVENTORY_FIRST + CScreenInventory::PERSONAL_INVENTORY_SIZE; ++slot)
        if (creature.m_equipment.m_items[slot] == nullptr) return slot;
    return -1;
}

} // namespace

// Prepares the Lua state for the console and leaves its stack at the height it had. The order
// matters: the classes must be registered before C can be made, and C must exist before the user's
// file runs, since that file may use it.
void CLUAConsole::LuaInit() {
    lua_State* L = g_lua;
    if (L == nullptr) return;
    const int top = lua_gettop(L);

    // The engine classes first: the console object below is one of them.
    tolua_KorvanLUA_open(L);
    static const char createConsole[] = "C = CLUAConsole:new()";
    // The size leaves out the literal's terminating zero, which is not part of the Lua source.
    RunLoaded(L, quLoadLuaText(L, createConsole, sizeof createConsole - 1, "=console"));
    RunUserFile(L, AUTO_FILE);
    lua_settop(L, top);
}

// Needs g_lua still open, because the shutdown file runs in it; the state is not closed here.
void CLUAConsole::LuaUninit() {
    lua_State* L = g_lua;
    if (L == nullptr) return;
    const int top = lua_gettop(L);
    RunUserFile(L, AUTO_SHUTDOWN_FILE);
    lua_settop(L, top);
}

CLUAConsole* CLUAConsole::NewInstance() { return NewBoundInstance<CLUAConsole>(); }

// -- The permission check -----------------------------------------------------------------------

bool CLUAConsole::CheatsOn() {
    const CVanGame* game = Game();
    // A loaded game answers with its own options; without one, the Debug Mode setting decides
    // alone.
    const bool on = game != nullptr ? game->m_options.m_bCheatsEnabled != 0 || game->m_options.m_bDebugMode != 0
                                    : DebugModeOption();
    if (!on) return false;
    // In a multiplayer session only the host may cheat. With no application object there is no
    // session, so the option is enough.
    return g_pKorvanQuorin == nullptr || !g_pKorvanQuorin->IsMultiplayer() || g_pKorvanQuorin->IsHosting();
}

// Tells whether a command may run and, unlike CheatsOn, also tells the player when it may not.
// Since each refusal prints a line, a command should ask once.
bool CLUAConsole::CheatsAllowed() {
    if (CheatsOn()) return true;
    const bool client = g_pKorvanQuorin != nullptr && g_pKorvanQuorin->IsMultiplayer() && !g_pKorvanQuorin->IsHosting();
    const CVanGame* game = Game();
    const bool optionOn =
        game != nullptr && (game->m_options.m_bCheatsEnabled != 0 || game->m_options.m_bDebugMode != 0);
    // A client whose option is on is told that being a client is the reason; a client whose option
    // is off, or anyone without a game, gets the other message.
    Say(CString(client && optionOn ? REFUSED_CLIENT : REFUSED_OFF));
    return false;
}

// -- Shared pieces ------------------------------------------------------------------------------

void CLUAConsole::Say(const CString& text) {
    // Without a world screen the text is silently dropped.
    if (CScreenWorld* world = World()) world->DisplayText(CString(), text, 0xFFFFFF, 0xFFFFFF, -1, 0, 0, 0);
}

bool CLUAConsole::ResourceExists(const CString& name, int type) {
    // The length is tested before a CResRef is made, so a name over 8 characters is reported as
    // not existing without being looked up.
    if (!name.IsEmpty() && name.GetLength() <= 8 && dimmResourceExists(CResRef(name).GetResRefStr(), type)) return true;
    Say(CString("Error File ") + name + " does not exist\n");
    return false;
}

// Finds the object a command acts on: -1 means the one under the pointer, 0 and up a party
// position. Any other number finds nothing. On request, the visible area's own AI object stands in
// when nothing was found.
CGameAIBase* CLUAConsole::Target(int member, bool areaInPlaceOfNone) {
    CVanGame* game = Game();
    CGameArea* area = VisibleArea();
    if (game == nullptr) return nullptr;
    CGameObject* object = nullptr;
    if (member == -1) {
        object = Hovered();
    } else if (member >= 0 && member < std::min<int>(game->m_nCharacters, CVanGame::MAX_PARTY)) {
        object = ObjectOf(game->m_characterPortraits[member]);
    }
    if (object == nullptr && areaInPlaceOfNone && area != nullptr) object = ObjectOf(area->m_areaAIId);
    // Gives null for a null object and also for an object that is no CGameAIBase. In that last
    // case the area does not step in, because an object had been found.
    return dynamic_cast<CGameAIBase*>(object);
}

// Puts a new item in the first free backpack slot of the given party position, or, for -1, of the
// first member who has room. A full party gives false without a message; only a missing resource
// is reported.
bool CLUAConsole::MakeItem(const CString& itm, int charges1, int charges2, int charges3, int member) {
    CVanGame* game = Game();
    if (!ResourceExists(itm, TYPE_ITM) || game == nullptr) return false;
    const int count = std::min<int>(game->m_nCharacters, CVanGame::MAX_PARTY);
    for (int position = 0; position < count; ++position) {
        if (member != -1 && position != member) continue;
        CGameSprite* creature = CGameSprite::FindByHandle(game->m_characterPortraits[position]);
        if (creature == nullptr) continue;
        const int slot = FreePackSlot(*creature);
        if (slot == -1) continue;
        // Clamped before narrowing, so 70000 becomes 65535 and -5 becomes 0 instead of wrapping.
        auto charges = [](int value) { return static_cast<uint16_t>(std::clamp(value, 0, 0xFFFF)); };
        auto* item = new CItem(CResRef(itm), charges(charges1), charges(charges2), charges(charges3), 0, 0);
        // A count of 0 takes the charges of the ability of that index.
        const int given[3] = {charges1, charges2, charges3};
        // Charges 5, 0, 0 keep 5 for the first ability and fill the second and third to their
        // maximum. A negative count is clamped to 0 but not refilled, since only an exact 0 asks
        // for the maximum.
        for (int ability = 0; ability < 3; ++ability)
            if (given[ability] == 0) item->SetUsageCount(ability, item->GetMaxUsageCount(ability));
        // The slot was found empty, so no other item is displaced. The item is created only once a
        // slot is known, which leaves nothing to free on the paths that skip a member.
        creature->m_equipment.m_items[slot] = item;
        return true;
    }
    return false;
}

// Makes a creature from its file and places it on the open square nearest to the view's centre.
// False when the resource, its data or the visible area is missing.
bool CLUAConsole::MakeCreature(const CString& cre) {
    CGameArea* area = VisibleArea();
    if (!ResourceExists(cre, TYPE_CRE) || area == nullptr) return false;
    const CPoint middle = ViewCentre(*area);
    // The search map works in grid squares, so the pixel position is divided down here and the
    // square found is multiplied back up below.
    const CPoint centre(middle.x / CPathSearch::GRID_SQUARE_SIZEX, middle.y / CPathSearch::GRID_SQUARE_SIZEY);
    CCreatureFile file{CResRef(cre)};
    if (file.GetData() == nullptr) return false;
    auto* creature = new CGameSprite(static_cast<const uint8_t*>(file.GetData()), static_cast<int>(file.GetDataSize()),
                                     0, 0xFFFFFFFF, 0, 0, 0x7FFFFFFF, CPoint(-1, -1), 0, 1);
    creature->SetResRef(CResRef(cre));
    // strnlen bounds the read, as a name that fills the whole array has no terminator.
    CString scriptName(creature->m_scriptName,
                       static_cast<int>(strnlen(creature->m_scriptName, sizeof creature->m_scriptName)));
    scriptName.TrimLeft();
    if (!scriptName.IsEmpty()) {
        CVariable named;
        named.SetName(scriptName.Left(32));
        // The area's table maps the script name to the object's id; a creature with a blank name
        // is left out.
        named.m_intValue = creature->m_id;
        area->m_namedCreatures.AddKey(named);
    }
    // Can run only once the creature exists, because its personal space decides which squares
    // count as open.
    const CPoint open = area->m_searchBitmap.GetNearestOpenSquare(centre, CGameObject::DEFAULT_TERRAIN_TABLE,
                                                                  creature->GetPersonalSpace(), -1);
    const CPoint at(open.x * CPathSearch::GRID_SQUARE_SIZEX, open.y * CPathSearch::GRID_SQUARE_SIZEY);
    const uint8_t list =
        creature->m_animation != nullptr ? creature->m_animation->GetListType() : CGameObject::LIST_FRONT;
    creature->AddToArea(area, at, 0, list);
    return true;
}

// -- Commands -----------------------------------------------------------------------------------

void CLUAConsole::DisplayText(const CString& text) { Say(text); }

void CLUAConsole::MoveToArea(const CString& area) {
    // Permission is tested first, so a refused command prints one message and not a second one
    // about the resource.
    if (!CheatsAllowed() || !ResourceExists(area, TYPE_ARE)) return;
    if (CScreenWorld* world = World()) world->MoveToArea(area);
}

void CLUAConsole::SetCurrentXP(unsigned int xp) {
    if (!CheatsAllowed()) return;
    if (CScreenWorld* world = World()) world->SetCurrentXP(xp);
}

void CLUAConsole::CreateEngine(int which) {
    if (!CheatsAllowed()) return;
    if (CScreenWorld* world = World()) world->CreateEngine(which);
}

void CLUAConsole::AddGold(unsigned int amount) {
    if (!CheatsAllowed()) return;
    if (CScreenWorld* world = World()) world->AddGold(amount);
}

void CLUAConsole::EnableCheatKeys(int on) {
    if (!CheatsAllowed()) return;
    if (CScreenWorld* world = World()) world->m_bCheatKeys = on != 0 ? 1 : 0;
}

void CLUAConsole::SetGlobal(const CString& name, const CString& scope, int value) {
    if (!CheatsAllowed()) return;
    const CString upperName = Upper(name);
    // With both texts in upper case, "locals" and "LOCALS" reach the same table, and a variable is
    // found however its name was typed.
    CVariableHash* table = ConsoleTable(Upper(scope));
    if (table == nullptr) return;
    if (CVariable* variable = table->FindKey(upperName)) {
        variable->m_intValue = value;
        return;
    }
    CVariable added;
    added.SetName(upperName.Left(32));
    added.m_intValue = value;
    table->AddKey(added);
}

void CLUAConsole::GetGlobal(const CString& name, const CString& scope) {
    if (!CheatsAllowed()) return;
    const CString upperName = Upper(name);
    const CString upperScope = Upper(scope);
    CString line = CString("Global: ") + upperName + " " + upperScope;
    // The line ends in one of three ways: with the value, with the note that the variable does not
    // exist, or as the bare heading when the scope leads to no table.
    if (CVariableHash* table = ConsoleTable(upperScope)) {
        if (const CVariable* variable = table->FindKey(upperName)) {
            // Formatted into a second string because line is itself an argument of the format.
            CString value;
            value.Format("%s set to %d", static_cast<const char*>(line), variable->m_intValue);
            line = value;
        } else {
            line += "Does not exist";
        }
    }
    Say(line);
}

void CLUAConsole::CreateCreature(const CString& cre) {
    if (CheatsAllowed()) MakeCreature(cre);
}

void CLUAConsole::CreateItem(const CString& itm, int charges1, int charges2, int charges3, int member) {
    if (CheatsAllowed()) MakeItem(itm, charges1, charges2, charges3, member);
}

void CLUAConsole::ExploreArea() {
    if (!CheatsAllowed() || g_pKorvanQuorin == nullptr) return;
    const CGameArea* area = VisibleArea();
    const CString name = area != nullptr ? area->m_resRef.GetResRefStr() : CString();
    // Sent through the message handler instead of being applied here. With no visible area the
    // message carries an empty name.
    g_pKorvanQuorin->m_cMessageHandler.AddMessage(new CMessageExploreArea(name, -1, -1), 0);
}

void CLUAConsole::StrrefOn() { ShowStrrefs(1); }

void CLUAConsole::StrrefOff() { ShowStrrefs(0); }

void CLUAConsole::ShowStrrefs(uint8_t on) {
    if (!CheatsAllowed()) return;
    // Set before the tokens are refreshed, since the refresh fetches their texts under this flag.
    // Without a protagonist the flag still changes and only the refresh is left out.
    CTlkTable::STRREF_ON = on;
    // The texts the tokens hold are fetched again with the numbers or without.
    CVanGame* game = Game();
    if (CGameSprite* protagonist = game != nullptr ? CGameSprite::FindByHandle(game->GetProtagonist()) : nullptr)
        game->UpdateTokens(protagonist);
}

void CLUAConsole::SetWaterAlpha(unsigned int alpha) {
    if (CheatsAllowed()) CVanTileSet::WATER_ALPHA = std::min(alpha, 255u);
}

void CLUAConsole::AddSpell(const CString& spl, int member) {
    if (!CheatsAllowed() || !ResourceExists(spl, TYPE_SPL)) return;
    // The area may not stand in here, in contrast to Eval: with no object found the command ends.
    CGameAIBase* target = Target(member, false);
    if (target == nullptr || g_pKorvanQuorin == nullptr) return;
    Item_effect_st record;
    // The effect is decoded from a cleared record that holds only the opcode; the timing and the
    // spell are then set on the effect itself.
    CGameEffect::ClearItemEffect(&record, static_cast<uint16_t>(CGameEffectLearnSpell::OPCODE));
    CGameEffect* effect = CGameEffect::DecodeEffect(&record, CPoint(-1, -1), -1, CPoint(-1, -1), -1);
    if (effect == nullptr) return;
    effect->m_timing = 1;
    effect->m_resource = CResRef(spl);
    g_pKorvanQuorin->m_cMessageHandler.AddMessage(
        new CMessageAddEffect(effect, CMessage::SEND, 0, target->m_id, target->m_id), 0);
}

// Loads every dialog resource in turn against the object under the pointer, as a bulk check of the
// data. It needs such an object for its id.
void CLUAConsole::TestAllDialog() {
    if (!CheatsAllowed()) return;
    CGameObject* object = Hovered();
    if (object == nullptr) return;
    const int32_t id = object->m_id;
    CStringList* names = dimmGetAllOfType(TYPE_DLG, nullptr);
    // GetNext moves pos on, so the loop has no step of its own. A null list gives no rounds, and
    // deleting it afterwards does nothing.
    for (POSITION pos = names != nullptr ? names->GetHeadPosition() : nullptr; pos != nullptr;) {
        const CString name = names->GetNext(pos);
        // Shown before loading, so if a dialog stops the run, the last name on screen is the one
        // at fault.
        Say(name);
        CGameDialogSprite scratch;
        scratch.Load(CResRef(name), id, id, 0);
    }
    delete names;
}

// Runs a script file by relative path and returns Lua's status, 0 on success. A refusal, a missing
// file or a missing state gives -1.
int CLUAConsole::Exec(const CString& path) {
    if (!CheatsAllowed() || g_lua == nullptr) return -1;
    const std::string text(static_cast<const char*>(path));
    // Only a relative path below a scripts folder: no root, no way up, no logical prefix.
    const bool plain = !text.empty() && text.size() <= 256 && text[0] != '/' && text.find("..") == std::string::npos &&
                       text.find(':') == std::string::npos && text.find('\\') == std::string::npos;
    // "tests/a.lua" passes; "../a.lua", "/a.lua" and "home:/a.lua" are refused before any file is
    // opened.
    if (!plain) {
        Say(CString("Exec refused: ") + path);
        return -1;
    }
    // The user's folder comes first, so a script there hides one of the same name in the install
    // folder. Only the first file that can be read is run.
    for (const char* folder : {"home:/scripts/", "install:/scripts/"}) {
        std::string source;
        if (!ReadFile(dimmResolveFileName((folder + text).c_str()), source)) continue;
        const int top = lua_gettop(g_lua);
        int status = quLoadLuaText(g_lua, source.data(), source.size(), ("@" + text).c_str());
        if (status == LUA_OK) status = lua_pcall(g_lua, 0, 0, 0);
        // Drops the error value of a failed load or call; the caller learns of the failure from
        // the status alone.
        lua_settop(g_lua, top);
        return status;
    }
    Say(CString("Error File ") + path + " does not exist\n");
    return -1;
}

// Compiles a text of script actions and hands them to the target object. The text is compiled in
// full first, so a single error means that none of the actions is given out.
void CLUAConsole::Eval(const CString& actions, int member) {
    if (!CheatsAllowed()) return;
    SDL_Log("eval: %s\n", static_cast<const char*>(actions));
    CAIScriptFile compiler;
    compiler.ParseResponseString(actions);
    if (!compiler.m_errors.IsEmpty()) {
        if (CScreenWorld* world = World())
            world->DisplayText(CString("Action Errors:"), compiler.m_errors, ACTION_ERROR_COLOR, ACTION_ERROR_COLOR, -1,
                               0, 0, 0);
        return;
    }
    // With no object under the pointer, or no such party member, the actions go to the visible
    // area.
    CGameAIBase* target = Target(member, true);
    if (target == nullptr || compiler.m_pResponse == nullptr) return;
    const CTypedPtrList<CPtrList, CAIAction*>& list = compiler.m_pResponse->m_actions;
    for (POSITION pos = list.GetHeadPosition(); pos != nullptr;)
        target->InsertAction(*list.GetNext(pos));
}

void CLUAConsole::AdvanceRealTime(unsigned int ticks) {
    if (!CheatsAllowed()) return;
    if (CVanGame* game = Game()) game->m_nRealTime += ticks;
}

void CLUAConsole::PlayMovie(const CString& movie) {
    if (!CheatsAllowed()) return;
    if (CScreenWorld* world = World()) world->ReadyMovie(CResRef(movie), 0, 1);
}

void CLUAConsole::PlaySound(const CString& sound, int volume, unsigned int frequency) {
    if (!CheatsAllowed()) return;
    CGameArea* area = VisibleArea();
    if (area == nullptr) return;
    CSound voice;
    voice.SetResRef(CResRef(sound), 1, 1);
    // A looping sound is not marked, so the resource has to be set first for GetLooping to
    // describe the right sound.
    if (voice.GetLooping() == 0) voice.SetFireForget(1);
    voice.SetChannel(0, reinterpret_cast<unsigned long>(area));
    voice.SetVolume(volume);
    // Whole-number division: 1000 gives 2, and anything below 500 gives 0.
    voice.SetFrequency(frequency / 500);
    const CPoint at = area->m_cVantorix.GetWorldCoordinates(area->m_ptMousePos);
    voice.Play(at.x, at.y + 1, 0, 0);
}

// -- Commands of the files, the platform and the pictures ---------------------------------------

bool CLUAConsole::PlainName(const CString& text) {
    const int length = text.GetLength();
    // An empty name is refused too; it would make a path that ends at the parent folder.
    if (length < 1 || length > PLAIN_NAME_LENGTH) return false;
    for (int i = 0; i < length; ++i) {
        const char c = text[i];
        // Dots, slashes, colons and blanks all fail, so an accepted name is always a single path
        // component: "my_mod-2" passes, "a.b" and "../x" do not.
        const bool plain =
            (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
        if (!plain) return false;
    }
    return true;
}

void CLUAConsole::LogMessages(int on) {
    if (!CheatsAllowed()) return;
    CScreenStart::LOG_MESSAGE_HANDLER = on != 0 ? 1 : 0;
}

// Publishes one of the caller's Lua values as the global debugResponseTable and resets
// debugResponseIndex to 1. The index is a position on the Lua stack, not a dialog number.
void CLUAConsole::PickDialog(int index) {
    if (!CheatsAllowed() || g_lua == nullptr) return;
    lua_State* L = g_lua;
    const int top = lua_gettop(L);
    // Positions run from 1 to top. Anything else, negative ones included, stores nil in place of
    // reading outside the stack.
    if (index >= 1 && index <= top)
        lua_pushvalue(L, index);
    else
        lua_pushnil(L);
    lua_setglobal(L, "debugResponseTable");
    static const char first[] = "debugResponseIndex = 1";
    RunLoaded(L, quLoadLuaText(L, first, sizeof first - 1, "=console"));
    lua_settop(L, top);
}

void CLUAConsole::StartStore(const CString& store) {
    if (!CheatsAllowed() || !ResourceExists(store, TYPE_STO)) return;
    CVanGame* game = Game();
    CScreenWorld* world = World();
    CGameSprite* protagonist = game != nullptr ? CGameSprite::FindByHandle(game->GetProtagonist()) : nullptr;
    // The protagonist's object type is passed to the store screen, so no store opens without a
    // protagonist.
    if (world == nullptr || protagonist == nullptr) return;
    world->StartStore(CAIObjectType(), protagonist->m_typeAI, CResRef(store), 1, 1, 1);
}

void CLUAConsole::SetWeather(unsigned int weather) {
    if (!CheatsAllowed()) return;
    CVanGame* game = Game();
    CScreenWorld* world = World();
    if (game == nullptr || world == nullptr) return;
    // The weather follows the master area; without one, the area shown.
    CGameArea* area = game->m_pGameAreaMaster != nullptr ? game->m_pGameAreaMaster : VisibleArea();
    if (area == nullptr) return;
    world->m_weather.SetCurrentWeather(area, game->m_worldTimer.m_gameTime, static_cast<uint8_t>(weather));
}

void CLUAConsole::CreateVEFVidCell(const CString& name) {
    if (!CheatsAllowed()) return;
    CGameArea* area = VisibleArea();
    if (area == nullptr) return;
    CPoint centre = ViewCentre(*area);
    // Load returns an id, which is looked up again; a picture that could not be made shows as null
    // and ends the command.
    const int32_t id = CVisualEffect::Load(name, area, centre, -1, CPoint(-1, -1), 0, 0, -1);
    CVisualEffect* effect = CVisualEffect::FindByHandle(id);
    if (effect == nullptr) return;
    // The effect starts at the view's centre but is given the object under the pointer as the
    // target to follow.
    effect->m_targetId = area->m_iPicked;
    effect->m_bFollowTarget = VEF_FOLLOW;
    effect->m_speed = VEF_SPEED;
}

void CLUAConsole::DisplayAllBAMFiles() {
    if (!CheatsAllowed()) return;
    CGameArea* area = VisibleArea();
    if (area == nullptr) return;
    // The unique_ptr passes ownership of the list along, so there is no delete here as there is in
    // TestAllDialog.
    CVisualEffect::LoadResourceList(std::unique_ptr<CStringList>(dimmGetAllOfType(TYPE_BAM, nullptr)), area,
                                    ViewCentre(*area));
}

void CLUAConsole::WriteScript(const CString& folder, int member) {
    if (!CheatsAllowed()) return;
    // One folder of a plain name: the text can lead nowhere else.
    if (!PlainName(folder)) {
        Say(CString("WriteScript refused: \"") + folder + "\" is no plain folder name");
        return;
    }
    // The area's scripts are written when no object is found.
    CGameAIBase* target = Target(member, true);
    if (target == nullptr) return;
    const CString parent = dimmResolveFileName(SCRIPT_DUMP_FOLDER);
    const CString path = parent + "/" + folder;
    // The parent is made first because the folder lies inside it; if either fails, no script is
    // written.
    if (!CPlatform::MakeDir(parent) || !CPlatform::MakeDir(path)) {
        Say(CString("WriteScript could not make ") + path);
        return;
    }
    // Stops before the area status slot, and empty slots are skipped.
    for (int slot = 0; slot < CGameAIBase::SCRIPT_SLOT_AREA_STATUS; ++slot)
        if (const CAIScript* script = target->m_pScripts[slot]) script->WriteToDisk(path, target);
    // Sprites are reported by their own resource name, any other target by its area's name, or by
    // an empty one when it is in no area.
    if (target->GetObjectType() == CGameObject::TYPE_SPRITE)
        Say(CString("Wrote Sprite Scripts: ") + static_cast<CGameSprite*>(target)->m_resRef.GetResRefStr());
    else
        Say(CString("Wrote Area Scripts: ") +
            (target->m_pArea != nullptr ? target->m_pArea->m_resRef.GetResRefStr() : ""));
}

void CLUAConsole::ResetAchievements() {
    if (!CheatsAllowed()) return;
    CPlatform::ResetAchievements();
}

// Packs a mod's folder into the staging directory as name.mod and then publishes it by name. Both
// names must be plain, since they become parts of paths.
void CLUAConsole::WorkshopUpload(const CString& name, const CString& folder) {
    if (!CheatsAllowed() || g_pQuorin == nullptr) return;
    if (!PlainName(name) || !PlainName(folder)) {
        Say(CString("WorkshopUpload refused: a mod and its folder need plain names"));
        return;
    }
    const CString source = CString(dimmResolveFileName(MOD_FOLDER)) + "/" + folder;
    CSteam& platform = g_pQuorin->m_cSteam;
    const CString staging = CSteam::StagingDirectory();
    const CString package = staging + "/" + name + ".mod";
    std::error_code error;
    // The tests run in this order and stop at the first failure: the staging directory must exist
    // before a package can be written into it, and the source must be a directory before it is
    // zipped. With the error code passed in, is_directory returns false for a missing folder and
    // does not throw.
    if (staging.IsEmpty() || !CPlatform::MakeDir(staging) ||
        !std::filesystem::is_directory(static_cast<const char*>(source), error) ||
        !dimmZipDirectory(source, package, nullptr, nullptr, 0, 0, nullptr)) {
        Say(CString("WorkshopUpload could not pack ") + source);
        return;
    }
    // Reached only when the package was written, so a failed packing publishes nothing.
    platform.UGCPublish(name);
}
