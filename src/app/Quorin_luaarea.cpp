// The automation hook's hold on areas: load one as the visible area of the running game, read
// its variables, and carry the loaded areas through a saved game's area archive.
#include <AL/al.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "animation/objanimation.h"
#include "animation/objanimationpieces.h"
#include "app/QuorinLua.h"
#include "app/QuorinLuaAnimation.h"
#include "app/ckorvanquorin.h"
#include "area/cgamearea.h"
#include "area/cgamecontainer.h"
#include "area/cgamedoor.h"
#include "area/cgametrigger.h"
#include "area/cpathsearch.h"
#include "audio/QuSound.h"
#include "audio/QuSoundMixer.h"
#include "audio/QuVoice.h"
#include "audio/music.h"
#include "core/QuDimm.h"
#include "core/QuRandom.h"
#include "creature/citem.h"
#include "creature/cstore.h"
#include "creature/objcreature.h"
#include "effect/cgameeffectlist.h"
#include "fx/cgametext.h"
#include "fx/csparkle.h"
#include "game/cvariablehash.h"
#include "game/vangame.h"
#include "object/cgamedialog.h"
#include "object/cgameobjectarray.h"
#include "screens/vanscreenworld.h"
#include "script/caiscriptfile.h"
#include "ui/uiLua.h"
#include "ui/vancursor.h"

namespace {

// Null covers both a missing application object and an application that holds no game, so callers
// test this one pointer before they touch any game state.
CVanGame* RunningGame() { return g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pObjectGame : nullptr; }

// Pushes the value of the variable the hook's argument at nameIndex names (a string the hook
// has checked) in table, nil when there is no table or no such variable; returns 1.
int PushVariable(lua_State* L, CVariableHash* table, int nameIndex) {
    // The name is put through CVariableHash::StoredName before the lookup, so the key has the form
    // the table's names are stored in. With a null table the argument is not read at all.
    CVariable* variable =
        table != nullptr ? table->FindKey(CVariableHash::StoredName(CString(lua_tostring(L, nameIndex)))) : nullptr;
    // A variable that holds 0 gives the number 0 and a missing one gives nil, so a script can tell
    // the two apart. Both cases leave one value on the stack.
    if (variable == nullptr)
        lua_pushnil(L);
    else
        lua_pushinteger(L, variable->m_intValue);
    return 1;
}

// A save's folder name is one plain level of "home:/save": letters, digits, '_' and '-' only,
// so a script can never name a path outside it.
bool IsSaveName(const char* name) {
    // An empty name would pass the loop below untouched and give the path an empty folder level,
    // so it is refused here together with null.
    if (name == nullptr || name[0] == '\0') return false;
    int length = 0;
    // length counts the characters already accepted when the next one is looked at. A name of 64
    // characters passes, since its last one is tested at length 63; the 65th meets length 64 and
    // is refused.
    for (const char* ch = name; *ch != '\0'; ++ch, ++length) {
        // The cast to unsigned char is needed because std::isalnum is undefined for negative
        // values, which a plain char may hold. A dot or a slash fails the test, so ".." and "a/b"
        // are both refused.
        const bool plain = std::isalnum(static_cast<unsigned char>(*ch)) != 0 || *ch == '_' || *ch == '-';
        if (!plain || length >= 64) return false;
    }
    return true;
}

// The name goes into the path as it stands, so it must have passed IsSaveName first. Saving and
// restoring both come through here, which is what makes one save name lead both of them to the
// same archive.
CString ArchivePath(const char* save) {
    CString path;
    path.Format("home:/save/%s/%s", save, CVanGame::AREA_ARCHIVE);
    return path;
}

} // namespace

// Answers true or false and raises a Lua error only for a wrong argument. lua_isstring also
// accepts a number, which lua_tostring then turns into text.
int Vantorix_LoadArea(lua_State* L) {
    if (!lua_isstring(L, 1)) return luaL_error(L, "Vantorix_LoadArea(name)");
    CVanGame* game = RunningGame();
    if (game == nullptr) {
        lua_pushboolean(L, 0);
        return 1;
    }
    // A game already marked as loaded skips the initialisation, so a second call loads its area
    // into the game that is running instead of setting the game up again.
    if (!game->m_bGameLoaded) game->InitGame();
    CGameArea* area = game->LoadArea(CString(lua_tostring(L, 1)), CVanGame::RANDOM_LOADING_SCREEN, 0, 0);
    // On a failed load the function leaves here, before it has changed the visible area, the
    // master area or the active screen.
    if (area == nullptr) {
        lua_pushboolean(L, 0);
        return 1;
    }
    // The visible area is chosen by slot, not by pointer. VisibleArea() later reads it back as an
    // index into the game's m_gameAreas, and most hooks below start from there.
    game->SetVisibleArea(area->m_areaSlot);
    // Party creation makes the start area the party's; a case without a party saves this one.
    if (game->m_pGameAreaMaster == nullptr) game->m_pGameAreaMaster = area;
    // The world screen is selected only when another screen is active, so loading a second area
    // from the world does not select it again. Without a world screen the load still counts as
    // done and answers true.
    CScreenWorld* world = g_pKorvanQuorin->GetEngineWorld();
    if (world != nullptr && g_pKorvanQuorin->GetActiveEngine() != world) g_pKorvanQuorin->SelectEngine(world);
    lua_pushboolean(L, 1);
    return 1;
}

// Looks in the area's own variables, for an area that need not be the visible one. No game, an
// unknown area and an unknown variable all give the same nil.
int Vantorix_AreaVariable(lua_State* L) {
    if (!lua_isstring(L, 1) || !lua_isstring(L, 2)) return luaL_error(L, "Vantorix_AreaVariable(area, name)");
    CVanGame* game = RunningGame();
    CGameArea* area = game != nullptr ? game->GetArea(CString(lua_tostring(L, 1))) : nullptr;
    // The address of m_variables is taken only once the area is known to exist; a null table is
    // the case PushVariable answers with nil. The 2 is the stack index of the variable's name, not
    // of the area's.
    return PushVariable(L, area != nullptr ? &area->m_variables : nullptr, 2);
}

// The name is checked before the game, so a bad name is a Lua error even when no game runs. The
// other failures come back as false.
int Vantorix_SaveAreas(lua_State* L) {
    // An argument that is not a string becomes null here, which IsSaveName refuses, so both kinds
    // of bad argument end in the same error message.
    const char* save = lua_isstring(L, 1) ? lua_tostring(L, 1) : nullptr;
    if (!IsSaveName(save))
        return luaL_error(L, "Vantorix_SaveAreas(save): a save is named by letters, digits, _ and -");
    CVanGame* game = RunningGame();
    // The tests run left to right and stop at the first failure, so the archive's path is built
    // and SaveAreas called only for a loaded game.
    lua_pushboolean(L, game != nullptr && game->m_bGameLoaded && game->SaveAreas(ArchivePath(save)) ? 1 : 0);
    return 1;
}

// Follows the same contract as Vantorix_SaveAreas: an error for a bad name, false when no game is
// loaded or the restore fails. It does not load a game itself, so one has to be loaded before the
// call.
int Vantorix_RestoreAreas(lua_State* L) {
    const char* save = lua_isstring(L, 1) ? lua_tostring(L, 1) : nullptr;
    if (!IsSaveName(save))
        return luaL_error(L, "Vantorix_RestoreAreas(save): a save is named by letters, digits, _ and -");
    CVanGame* game = RunningGame();
    lua_pushboolean(L, game != nullptr && game->m_bGameLoaded && game->RestoreAreas(ArchivePath(save)) ? 1 : 0);
    return 1;
}

namespace {

CGameArea* VisibleArea() {
    CVanGame* game = RunningGame();
    // An index of MAX_AREAS or more is taken as no visible area, which also keeps the array access
    // below in bounds. The slot itself may hold null, so callers test the result in either case.
    if (game == nullptr || game->m_visibleArea >= CVanGame::MAX_AREAS) return nullptr;
    return game->m_gameAreas[game->m_visibleArea];
}

// Calls visit with every object handle of the area's four drawing lists (front, back, flight,
// under); a visit answering true ends the walk.
template <class Visit> void ForEachListed(CGameArea* area, Visit visit) {
    // The order of this list matters to searches that stop at a hit: the front list is read first,
    // then back, flight and under. The array holds pointers, so no list is copied.
    for (CList<int32_t, int32_t>* list :
         {&area->m_lVertSortFront, &area->m_lVertSortBack, &area->m_lVertSortFlight, &area->m_lVertSortUnder}) {
        // GetNext hands back the handle and moves pos on in one call, so the loop header has no
        // step. pos already stands on the following node while visit runs, so a visit must not
        // take entries off these lists.
        for (POSITION pos = list->GetHeadPosition(); pos != nullptr;) {
            if (visit(list->GetNext(pos))) return;
        }
    }
}

// The object of that script name (blanks and case ignored) in the visible area, of the type
// wanted; null for none.
CGameObject* NamedObject(lua_State* L, uint8_t type) {
    // Reads the name from stack index 1, so a hook can use this only when its first argument is
    // the object's name. m_namedCreatures maps names to object handles kept as integer variables,
    // and it is used here for doors, containers and triggers too.
    CGameArea* area = VisibleArea();
    const CVariable* entry =
        area != nullptr ? area->m_namedCreatures.FindKey(CVariableHash::StoredName(CString(lua_tostring(L, 1))))
                        : nullptr;
    CGameObject* object = nullptr;
    // The handle has to resolve to an object, and that object must have the wanted type. Callers
    // rely on the type test when they static_cast the result, for example to CGameDoor; without
    // it, a container's name given to the door hook would be read as a door.
    if (entry == nullptr || CGameObjectArray::GetShare(entry->m_intValue, &object) != CGameObjectArray::SUCCESS ||
        object == nullptr || object->GetObjectType() != type)
        return nullptr;
    return object;
}

} // namespace

// Takes colour, duration and fade, in that order, while SetScreenFlash wants duration, fade and
// colour. Keep the two orders apart when changing either.
int Vantorix_AreaFlash(lua_State* L) {
    if (!lua_isnumber(L, 1) || !lua_isnumber(L, 2) || !lua_isnumber(L, 3))
        return luaL_error(L, "Vantorix_AreaFlash(colour, duration, fade)");
    CGameArea* area = VisibleArea();
    if (area == nullptr) {
        lua_pushboolean(L, 0);
        return 1;
    }
    // Goes through a 64-bit integer and keeps the low 24 bits: 0x1FF0000 becomes 0xFF0000, and -1
    // becomes 0xFFFFFF.
    const auto colour = static_cast<uint32_t>(static_cast<int64_t>(lua_tonumber(L, 1)) & 0xFFFFFF);
    // The clamp has to come before the narrowing to 16 bits. A duration of 70000 becomes 1000 this
    // way; narrowed first, it would wrap to 4464.
    const auto duration = static_cast<int16_t>(std::clamp(quLuaToInt32(L, 2), 0, 1000));
    const auto fade = static_cast<int16_t>(std::clamp(quLuaToInt32(L, 3), 0, 1000));
    area->SetScreenFlash(duration, fade, colour);
    lua_pushboolean(L, 1);
    return 1;
}

// Serves as both setter and getter: without an argument, or with nil, it leaves the zoom alone and
// reports it.
int Vantorix_AreaZoom(lua_State* L) {
    if (!lua_isnoneornil(L, 1) && !lua_isnumber(L, 1)) return luaL_error(L, "Vantorix_AreaZoom([factor])");
    CGameArea* area = VisibleArea();
    if (area == nullptr) {
        lua_pushboolean(L, 0);
        return 1;
    }
    if (!lua_isnoneornil(L, 1)) area->ZoomIn(static_cast<float>(lua_tonumber(L, 1)));
    // The zoom is read back from the view after ZoomIn, so the script learns the value in force,
    // which need not be the factor it passed.
    lua_pushnumber(L, area->m_cVantorix.m_fZoom);
    return 1;
}

// Nil means there is no visible area, while 0 means an area without creatures.
int Vantorix_AreaCreatureCount(lua_State* L) {
    CGameArea* area = VisibleArea();
    if (area == nullptr) {
        lua_pushnil(L);
        return 1;
    }
    lua_Integer count = 0;
    ForEachListed(area, [&](int32_t handle) {
        // The drawing lists hold handles of doors, containers and other objects as well.
        // FindByHandle gives null for what it does not find as a creature, and those are left out
        // of the count.
        if (CGameSprite::FindByHandle(handle) != nullptr) ++count;
        return false;
    });
    lua_pushinteger(L, count);
    return 1;
}

// The argument is an object type number or the word "sparkles". lua_type is compared because
// lua_isstring is true for numbers too.
int Vantorix_AreaObjectCount(lua_State* L) {
    // The one kind named rather than numbered: the sparkle clusters, which have no type of their own.
    const bool sparkles = lua_type(L, 1) == LUA_TSTRING && std::strcmp(lua_tostring(L, 1), "sparkles") == 0;
    if (!sparkles && !lua_isnumber(L, 1)) return luaL_error(L, "Vantorix_AreaObjectCount(type)");
    // The -1 only fills the variable for sparkles; the count below then goes by class and does not
    // compare types.
    const auto type = sparkles ? -1 : static_cast<lua_Integer>(lua_tointeger(L, 1));
    CGameArea* area = VisibleArea();
    if (area == nullptr) {
        lua_pushnil(L);
        return 1;
    }
    lua_Integer count = 0;
    ForEachListed(area, [&](int32_t handle) {
        CGameObject* object = nullptr;
        // A handle that no longer resolves is skipped and the walk goes on, since returning false
        // means carry on.
        if (CGameObjectArray::GetShare(handle, &object) != CGameObjectArray::SUCCESS) return false;
        if (sparkles ? dynamic_cast<CSparkleCluster*>(object) != nullptr : object->GetObjectType() == type) ++count;
        return false;
    });
    lua_pushinteger(L, count);
    return 1;
}

namespace {

// The creature of that script name (case ignored) in the area's object lists; null for none.
CGameSprite* CreatureNamed(CGameArea* area, const CString& wanted) {
    // Finds by script name within the given area alone. Where several creatures share the name,
    // the first one met in ForEachListed's order is the answer.
    CGameSprite* found = nullptr;
    ForEachListed(area, [&](int32_t handle) {
        CGameSprite* creature = CGameSprite::FindByHandle(handle);
        if (creature == nullptr) return false;
        // strnlen stops at the size of the array, so a script name that fills the array without a
        // closing zero is still read within its bounds.
        const CString name(creature->m_scriptName,
                           static_cast<int>(strnlen(creature->m_scriptName, sizeof(creature->m_scriptName))));
        if (name.CompareNoCase(wanted) == 0) found = creature;
        // Answering true as soon as there is a hit ends the walk. Without that, a later creature
        // of the same name would replace the first one.
        return found != nullptr;
    });
    return found;
}

// The creature of the visible area whose script name is the hook's first argument (a string the
// hook has checked), or, for a number, whose object id it is (where two creatures share a name,
// as a party character and the area's own copy of it may); null, with nil pushed as the hook's
// answer, when there is none.
CGameSprite* NamedCreatureOrNil(lua_State* L) {
    // On null the nil is already on the stack, so a caller must return 1 at once and push nothing
    // more. On success nothing has been pushed.
    CGameArea* area = VisibleArea();
    CGameSprite* creature = nullptr;
    // lua_type tells the number 12 from the string "12": the number is an object id, the string a
    // script name. The hooks' own lua_isstring checks let both through.
    if (area != nullptr && lua_type(L, 1) == LUA_TNUMBER) {
        creature = CGameSprite::FindByHandle(static_cast<int32_t>(lua_tointeger(L, 1)));
        // An id can belong to a creature in another loaded area. It is refused here so that an id
        // and a name both reach creatures of the visible area only.
        if (creature != nullptr && creature->m_pArea != area) creature = nullptr;
    } else if (area != nullptr) {
        creature = CreatureNamed(area, CString(lua_tostring(L, 1)));
    }
    if (creature == nullptr) lua_pushnil(L);
    return creature;
}

} // namespace

// Searches by name through CreatureNamed directly, so a number given here is turned into text and
// compared with script names; it is not taken as an object id.
int Vantorix_CreatureCell(lua_State* L) {
    if (!lua_isstring(L, 1)) return luaL_error(L, "Vantorix_CreatureCell(scriptName)");
    CGameArea* area = VisibleArea();
    const CGameSprite* creature = area != nullptr ? CreatureNamed(area, CString(lua_tostring(L, 1))) : nullptr;
    if (creature == nullptr) {
        lua_pushnil(L);
        return 1;
    }
    // The terrain is read for the same cell whose x and y are returned, so the three answers
    // belong together.
    const CPoint cell = CGameSprite::CellOf(creature->m_pos);
    lua_pushinteger(L, cell.x);
    lua_pushinteger(L, cell.y);
    lua_pushinteger(L, area->m_searchBitmap.GetTerrain(cell));
    return 3;
}

// The hit points come from the creature's base stats block, not from the active stats that
// Vantorix_CreatureStat reads first. Nil means there is no such creature.
int Vantorix_CreatureHitPoints(lua_State* L) {
    if (!lua_isstring(L, 1)) return luaL_error(L, "Vantorix_CreatureHitPoints(scriptName)");
    const CGameSprite* creature = NamedCreatureOrNil(L);
    if (creature == nullptr) return 1;
    lua_pushinteger(L, creature->m_baseStats.m_hitPoints);
    return 1;
}

// Gives four answers: the general state, the sequence, the move scale and a table of details. With
// no such creature the answer is a single nil.
int Vantorix_CreatureState(lua_State* L) {
    if (!lua_isstring(L, 1)) return luaL_error(L, "Vantorix_CreatureState(scriptName)");
    const CGameSprite* creature = NamedCreatureOrNil(L);
    if (creature == nullptr) return 1;
    lua_pushinteger(L, static_cast<lua_Integer>(creature->GetActiveStats().GetGeneralState()));
    lua_pushinteger(L, creature->m_nSequence);
    // A creature without an animation gets nil in this place, so that the table stays the fourth
    // answer.
    if (creature->m_animation != nullptr)
        lua_pushinteger(L, creature->m_animation->GetMoveScale());
    else
        lua_pushnil(L);
    // What two machines of a session must agree on about the creature.
    lua_newtable(L);
    // Expects the table to fill on top of the stack. Once the value is pushed, the table sits at
    // -2, which is the index lua_setfield is given.
    const auto field = [L](const char* key, lua_Integer value) {
        lua_pushinteger(L, value);
        lua_setfield(L, -2, key);
    };
    field("x", creature->m_pos.x);
    field("y", creature->m_pos.y);
    // The cell is the position divided by the grid square's size with the remainder dropped, so
    // points within one square share a cell.
    field("cellX", creature->m_pos.x / CPathSearch::GRID_SQUARE_SIZEX);
    field("cellY", creature->m_pos.y / CPathSearch::GRID_SQUARE_SIZEY);
    field("sequence", creature->m_nSequence);
    field("facing", creature->m_nDirection);
    field("controller", creature->m_remotePlayerID);
    const CVanGame* game = RunningGame();
    field("gold", game != nullptr ? static_cast<lua_Integer>(game->m_nPartyGold) : 0);
    // While this inner table is on top, the field helper would write into it instead of the outer
    // one. That is why it is stored under "items" before selectedWeapon is added.
    lua_newtable(L);
    for (int slot = 0; slot < CGameSpriteEquipment::SLOTS; ++slot) {
        const CItem* item = creature->m_equipment.m_items[slot];
        // Items are keyed by their slot number, which starts at 0, and empty slots are left out. A
        // script should walk the table with pairs, because ipairs and the # operator expect an
        // unbroken list from 1.
        if (item == nullptr) continue;
        lua_pushstring(L, item->GetResRef().GetResRefStr());
        lua_rawseti(L, -2, slot);
    }
    lua_setfield(L, -2, "items");
    field("selectedWeapon", creature->m_equipment.m_selectedWeapon);
    return 4;
}

// Answers the level-up flag as a number, not a boolean, followed by the first level from the
// active stats. In Lua 0 counts as true, so a script has to compare the flag with 0.
int Vantorix_CreatureLevelUp(lua_State* L) {
    if (!lua_isstring(L, 1)) return luaL_error(L, "Vantorix_CreatureLevelUp(scriptName)");
    const CGameSprite* creature = NamedCreatureOrNil(L);
    if (creature == nullptr) return 1;
    lua_pushinteger(L, creature->m_bLevelUp);
    lua_pushinteger(L, creature->GetActiveStats().GetAtOffset(CDerivedStats::OFFSET_LEVEL1));
    return 2;
}

// False means the creature is there without the icon; nil means there is no such creature.
int Vantorix_CreatureIcon(lua_State* L) {
    if (!lua_isstring(L, 1) || !lua_isnumber(L, 2)) return luaL_error(L, "Vantorix_CreatureIcon(scriptName, icon)");
    const CGameSprite* creature = NamedCreatureOrNil(L);
    if (creature == nullptr) return 1;
    lua_pushboolean(L, creature->IsOnPortraitIconList(quLuaToInt32(L, 2)) ? 1 : 0);
    return 1;
}

// Works as Vantorix_AreaVariable does, but on the variables of the game itself, so the name is the
// first argument.
int Vantorix_GlobalVariable(lua_State* L) {
    if (!lua_isstring(L, 1)) return luaL_error(L, "Vantorix_GlobalVariable(name)");
    CVanGame* game = RunningGame();
    return PushVariable(L, game != nullptr ? &game->m_variables : nullptr, 1);
}

int Vantorix_PartyGold(lua_State* L) {
    CVanGame* game = RunningGame();
    if (game == nullptr) {
        lua_pushnil(L);
        return 1;
    }
    lua_pushinteger(L, static_cast<lua_Integer>(game->m_nPartyGold));
    return 1;
}

// Reads a stat by number from the active stats and, when an offset is given, one byte of the base
// block beside it. Bad numbers raise errors before the creature is looked up, so they show even
// when the creature is absent.
int Vantorix_CreatureStat(lua_State* L) {
    constexpr lua_Integer FIRST_BASE_OFFSET = 0x008;
    constexpr lua_Integer LAST_BASE_OFFSET = 0x26F;
    // An explicit nil counts as no offset, and then there is one answer instead of two.
    const bool withBase = !lua_isnoneornil(L, 3);
    if (!lua_isstring(L, 1) || !lua_isnumber(L, 2) || (withBase && !lua_isnumber(L, 3)))
        return luaL_error(L, "Vantorix_CreatureStat(scriptName, id[, baseOffset])");
    const lua_Integer id = lua_tointeger(L, 2);
    if (id < 1 || id > CDerivedStats::MAX_STAT_ID) return luaL_error(L, "Vantorix_CreatureStat: id 1 to 202");
    // With no offset given, the lowest valid one stands in so that the range test passes. It is
    // not read, because the function returns before the byte is fetched.
    const lua_Integer offset = withBase ? lua_tointeger(L, 3) : FIRST_BASE_OFFSET;
    if (offset < FIRST_BASE_OFFSET || offset > LAST_BASE_OFFSET)
        return luaL_error(L, "Vantorix_CreatureStat: a base offset is 0x008 to 0x26F");
    const CGameSprite* creature = NamedCreatureOrNil(L);
    if (creature == nullptr) return 1;
    // The id was tested against 1 and MAX_STAT_ID above, so the narrowing to short works on a
    // checked value.
    lua_pushinteger(L, creature->GetActiveStats().GetAtOffset(static_cast<short>(id)));
    if (!withBase) return 1;
    // Offsets count 8 bytes more than the position inside m_baseStats. The last one, 0x26F or 623,
    // is therefore byte 615, and the block must hold at least 616 bytes. If the header shrinks
    // below that, the build stops here.
    static_assert(sizeof(CCreatureFileHeader) >= LAST_BASE_OFFSET + 1 - 8, "the base block covers the offsets");
    // Offset 0x008 reads byte 0 of the block. The answer is one unsigned byte from 0 to 255: a
    // signed field holding -1 reads as 255, and a wider field has to be put together from several
    // calls.
    lua_pushinteger(L, reinterpret_cast<const uint8_t*>(&creature->m_baseStats)[offset - 8]);
    return 2;
}

// Gives the world timer's raw count, which is the same unit Vantorix_TimeString takes as its
// second argument.
int Vantorix_WorldTime(lua_State* L) {
    const CVanGame* game = Game();
    if (game == nullptr) {
        lua_pushnil(L);
        return 1;
    }
    lua_pushinteger(L, static_cast<lua_Integer>(game->m_worldTimer.m_gameTime));
    return 1;
}

// A missing or non-numeric first argument gives nil here, where most hooks raise an error. The
// first argument is handed on to GetCurrentTimeString as its second parameter.
int Vantorix_TimeString(lua_State* L) {
    const CVanGame* game = Game();
    if (game == nullptr || !lua_isnumber(L, 1)) {
        lua_pushnil(L);
        return 1;
    }
    // The optional second argument lets a script format a time of its choosing; without it, the
    // game's present time is used.
    const uint32_t time =
        lua_isnumber(L, 2) ? static_cast<uint32_t>(lua_tointeger(L, 2)) : game->m_worldTimer.m_gameTime;
    CString text;
    CTimerWorld::GetCurrentTimeString(time, static_cast<uint32_t>(lua_tointeger(L, 1)), text);
    lua_pushstring(L, text);
    return 1;
}

int Vantorix_RandomSeed(lua_State* L) {
    lua_pushinteger(L, static_cast<lua_Integer>(quRandomSeed()));
    return 1;
}

// Without the application object the hook returns no values at all. Otherwise the four timers come
// back in the order of their kinds, 0 to 3.
int Vantorix_FrameTimes(lua_State* L) {
    if (g_pQuorin == nullptr) return 0;
    for (int kind = 0; kind < 4; ++kind)
        lua_pushinteger(L, g_pQuorin->GetTimer(kind));
    return 4;
}

int Vantorix_AdvanceTime(lua_State* L) {
    CVanGame* game = Game();
    // Only a time of day (0 up to a day) names a moment to jump to.
    const lua_Integer timeOfDay = lua_isnumber(L, 1) ? lua_tointeger(L, 1) : -1;
    // A missing or non-numeric argument has become -1 above and falls out with the negative
    // numbers. The upper bound is exclusive, so exactly one day's length is refused. The cast to
    // unsigned below relies on these tests.
    if (game == nullptr || !game->m_bGameLoaded || timeOfDay < 0 ||
        timeOfDay >= static_cast<lua_Integer>(CTimerWorld::TIMESCALE_MSEC_PER_DAY)) {
        lua_pushboolean(L, 0);
        return 1;
    }
    game->m_worldTimer.AdvanceCurrentTime(static_cast<uint32_t>(timeOfDay));
    lua_pushboolean(L, 1);
    return 1;
}

namespace {

// The banter draws Vantorix_BanterDraws set, taken from the front.
std::deque<int> g_banterDraws;

// Takes one scripted draw per call and falls back to std::rand once the queue is empty.
// CScreenWorld::RANDOM can thus keep pointing here after the last scripted draw, and banter then
// goes by chance again.
int ScriptedBanterDraw() {
    if (g_banterDraws.empty()) return std::rand();
    const int draw = g_banterDraws.front();
    g_banterDraws.pop_front();
    return draw;
}

} // namespace

int Vantorix_BanterDraws(lua_State* L) {
    const int count = lua_gettop(L);
    // The draws are gathered in a local queue first, so an argument that is not a number raises
    // its error while the earlier draws are still in place.
    std::deque<int> draws;
    for (int i = 1; i <= count; ++i) {
        if (!lua_isnumber(L, i)) return luaL_error(L, "Vantorix_BanterDraws(draw, ...): numbers");
        // Keeps the low 15 bits, so a draw lies between 0 and 32767, a range that std::rand covers
        // on every platform. 40000 becomes 7232, and -1 becomes 32767.
        draws.push_back(static_cast<int>(lua_tointeger(L, i) & 0x7FFF));
    }
    // Counted before the queue is replaced: these are the draws of the last call that have not
    // been used. A script can check from the second answer whether its draws were all taken.
    const size_t waiting = g_banterDraws.size();
    g_banterDraws = std::move(draws);
    // Calling the hook with no arguments empties the queue and puts std::rand back as the source
    // of banter draws.
    CScreenWorld::RANDOM = g_banterDraws.empty() ? std::rand : ScriptedBanterDraw;
    lua_pushboolean(L, 1);
    lua_pushinteger(L, static_cast<lua_Integer>(waiting));
    return 2;
}

// Answers open, locked and the whole flag word, so a script can look at further flags without a
// hook of their own. Nil means the visible area has no door of that name.
int Vantorix_DoorState(lua_State* L) {
    if (!lua_isstring(L, 1)) return luaL_error(L, "Vantorix_DoorState(scriptName)");
    const auto* door = static_cast<const CGameDoor*>(NamedObject(L, CGameObject::TYPE_DOOR));
    if (door == nullptr) {
        lua_pushnil(L);
        return 1;
    }
    lua_pushboolean(L, (door->m_dwFlags & CGameDoor::FLAG_OPEN) != 0 ? 1 : 0);
    lua_pushboolean(L, (door->m_dwFlags & CGameDoor::FLAG_LOCKED) != 0 ? 1 : 0);
    lua_pushinteger(L, static_cast<lua_Integer>(door->m_dwFlags));
    return 3;
}

namespace {

// A displayed text without its colour markup ("^0x" and eight hexadecimal digits, "^-").
std::string PlainText(const char* text, size_t length) {
    // A null text gives an empty string, which the callers use for values that are not strings.
    // For example "^0xFF00FF00Hi^-" comes out as "Hi": 11 characters are skipped, two are copied
    // and the last two are skipped.
    std::string plain;
    for (size_t at = 0; text != nullptr && at < length;) {
        // Both markup tests check the remaining length before they look ahead, so a '^' at the
        // very end of the text does not read past it.
        if (text[at] == '^' && at + 1 < length && text[at + 1] == '-') {
            at += 2;
        } else if (text[at] == '^' && at + 11 <= length && text[at + 1] == '0' && text[at + 2] == 'x' &&
                   std::all_of(text + at + 3, text + at + 11,
                               [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; })) {
            at += 11;
        } else {
            // What is not complete markup is kept as text: "^0xFF" with too few digits comes out
            // unchanged, character by character.
            plain += text[at++];
        }
    }
    return plain;
}

} // namespace

// Reads the choices from the Lua global the player's dialogue list uses and builds a fresh table,
// leaving the global's own entries as they are. If the global is not a table, the answer is an
// empty table, not nil.
int Vantorix_DialogChoices(lua_State* L) {
    lua_newtable(L);
    lua_getglobal(L, "worldPlayerDialogChoices");
    if (lua_type(L, -1) == LUA_TTABLE) {
        const size_t count = lua_rawlen(L, -1);
        lua_Integer index = 0;
        for (size_t entry = 1; entry <= count; ++entry) {
            lua_rawgeti(L, -1, static_cast<int>(entry));
            if (lua_type(L, -1) == LUA_TTABLE) {
                lua_getfield(L, -1, "marker");
                // An entry without a numeric marker is reported with -1, so the key is present in
                // every choice returned.
                const lua_Integer marker = lua_type(L, -1) == LUA_TNUMBER ? lua_tointeger(L, -1) : -1;
                lua_getfield(L, -2, "text");
                size_t length = 0;
                const char* text = lua_type(L, -1) == LUA_TSTRING ? lua_tolstring(L, -1, &length) : nullptr;
                // The text pointer belongs to the Lua string on the stack. PlainText makes its own
                // copy before the pop below takes that string away.
                const std::string plain = PlainText(text, length);
                lua_pop(L, 2);
                lua_newtable(L);
                lua_pushinteger(L, marker);
                lua_setfield(L, -2, "marker");
                lua_pushlstring(L, plain.data(), plain.size());
                lua_setfield(L, -2, "text");
                // The stack now holds the result, the global, the source entry and the new entry,
                // which puts the result at -4. Since index rises only here, source entries that
                // are not tables leave no gap in the answer.
                lua_rawseti(L, -4, ++index);
            }
            lua_pop(L, 1);
        }
    }
    // Takes off the global, whatever its type was, so that the result table is on top when the
    // function returns.
    lua_pop(L, 1);
    return 1;
}

// Gives two lists: the combat log and the conversation lines. Without a world screen just one
// empty table comes back, so the second answer is then nil.
int Vantorix_MessageLog(lua_State* L) {
    lua_newtable(L);
    CScreenWorld* world = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->GetEngineWorld() : nullptr;
    if (world == nullptr) return 1;
    // The message log's entries as the combat log keeps them, without their colour markup.
    lua_Integer index = 0;
    lua_getglobal(L, "combatLog");
    if (lua_type(L, -1) == LUA_TTABLE) {
        const size_t count = lua_rawlen(L, -1);
        for (size_t entry = 1; entry <= count; ++entry) {
            lua_rawgeti(L, -1, static_cast<int>(entry));
            size_t length = 0;
            // An entry that is not a string becomes an empty line instead of being dropped, so the
            // first list keeps the same numbering as the combat log.
            const char* text = lua_type(L, -1) == LUA_TSTRING ? lua_tolstring(L, -1, &length) : nullptr;
            const std::string plain = PlainText(text, length);
            lua_pop(L, 1);
            lua_pushlstring(L, plain.data(), plain.size());
            // After the pop, the stack holds the result, the log and the new line, so the result
            // is at -3.
            lua_rawseti(L, -3, ++index);
        }
    }
    lua_pop(L, 1);
    // The coloured lines (spoken lines, conversations): "name: text", or the text alone.
    lua_newtable(L);
    // The second list is numbered from 1 again; carrying the count over from the log would start
    // it with a gap.
    index = 0;
    for (const CScreenWorld::CDialogLine& line : world->m_lDialogLines) {
        const CString shown = line.m_name.IsEmpty() ? line.m_text : line.m_name + ": " + line.m_text;
        lua_pushlstring(L, static_cast<const char*>(shown), static_cast<size_t>(shown.GetLength()));
        lua_rawseti(L, -2, ++index);
    }
    return 2;
}

// Answers the buy value, the sell value and the stock of one item in a store, or nil when the
// store or the item cannot be read.
int Vantorix_StorePrices(lua_State* L) {
    if (!lua_isstring(L, 1) || !lua_isstring(L, 2)) return luaL_error(L, "Vantorix_StorePrices(store, item)");
    // A store of its own, read from the resource: what a script changed shows only once the
    // store has been written back.
    CStore store;
    store.SetResRef(CResRef(lua_tostring(L, 1)));
    constexpr int ITEM_RESOURCE_TYPE = 1005;
    const CResRef name(lua_tostring(L, 2));
    // A store whose header does not begin with these eight characters is treated as not found. The
    // item's name must be valid and its resource must exist, so that no item is built from a
    // missing one.
    if (std::memcmp(store.GetSignature(), "STORV1.0", 8) != 0 || !name.IsValid() ||
        !dimmResourceExists(name.GetResRefStr(), ITEM_RESOURCE_TYPE)) {
        lua_pushnil(L);
        return 1;
    }
    // The item is created as identified, and with zero for the other numbers, so the prices
    // describe a plain identified copy and not one a creature carries.
    CItem item(name, 0, 0, 0, 0, CItem::FLAG_IDENTIFIED);
    constexpr uint8_t NEUTRAL_CHARISMA = 10;
    constexpr short NEUTRAL_REPUTATION = 10;
    // Charisma and reputation are fixed at 10, so the price does not change with the party that
    // happens to be in the game.
    lua_pushinteger(L, static_cast<lua_Integer>(store.GetItemBuyValue(item, NEUTRAL_CHARISMA, NEUTRAL_REPUTATION)));
    lua_pushinteger(L, static_cast<lua_Integer>(store.GetItemSellValue(item)));
    const int32_t index = store.GetItemIndex(item.GetResRef(), 0, 0);
    // An item the store does not list still gets its two prices; its stock is then 0 instead of
    // the NOT_FOUND marker.
    lua_pushinteger(L, index == CStore::NOT_FOUND ? 0 : static_cast<lua_Integer>(store.GetItemNumInStock(index)));
    return 3;
}

// The book may be left out and is then the wizard's. Any number other than the three books is an
// error, checked before the creature is looked up.
int Vantorix_CreatureSpells(lua_State* L) {
    if (!lua_isstring(L, 1)) return luaL_error(L, "Vantorix_CreatureSpells(scriptName[, book])");
    const lua_Integer book = luaL_optinteger(L, 2, CGameSprite::BOOK_MAGE);
    if (book != CGameSprite::BOOK_PRIEST && book != CGameSprite::BOOK_MAGE && book != CGameSprite::BOOK_INNATE)
        return luaL_error(L, "Vantorix_CreatureSpells: the book is 0 (priest), 1 (wizard) or 2 (innate)");
    // The book has been read by now, so the stack is cut back to the creature's name or id, the
    // one argument NamedCreatureOrNil uses.
    lua_settop(L, 1);
    CGameSprite* creature = NamedCreatureOrNil(L);
    if (creature == nullptr) return 1;
    // The books differ in their number of levels, so the loop's limit is picked by the same test
    // that later picks the getter.
    const int levels = book == CGameSprite::BOOK_PRIEST ? CGameSprite::PRIEST_LEVELS
                       : book == CGameSprite::BOOK_MAGE ? CGameSprite::MAGE_LEVELS
                                                        : CGameSprite::INNATE_LEVELS;
    lua_newtable(L);
    lua_Integer count = 0;
    for (int level = 0; level < levels; ++level)
        for (int index = 0;; ++index) {
            const CCreatureFileKnownSpell* known =
                book == CGameSprite::BOOK_PRIEST ? creature->GetKnownSpellPriest(level, index)
                : book == CGameSprite::BOOK_MAGE ? creature->GetKnownSpellMage(level, index)
                                                 : creature->GetKnownSpellInnate(level, index);
            // A null ends the current level only. The outer loop goes on with the next one, so an
            // empty level does not cut the book short.
            if (known == nullptr) break;
            lua_pushstring(L, static_cast<const char*>(CResRef(known->m_spellId).GetResRefStr()));
            // count runs on across the levels, which gives one unbroken list in level order. The
            // level itself is not part of the answer.
            lua_rawseti(L, -2, static_cast<int>(++count));
        }
    return 1;
}

// Lists the effects' opcodes, the timed ones first and then those from equipment, in one run of
// numbers. Repeats are kept, so a script can count how often an opcode is on the creature.
int Vantorix_CreatureEffects(lua_State* L) {
    if (!lua_isstring(L, 1)) return luaL_error(L, "Vantorix_CreatureEffects(scriptName)");
    const CGameSprite* creature = NamedCreatureOrNil(L);
    if (creature == nullptr) return 1;
    lua_newtable(L);
    lua_Integer count = 0;
    for (const CGameEffectList* list : {&creature->m_timedEffects, &creature->m_equippedEffects})
        for (POSITION pos = list->GetHeadPosition(); pos != nullptr;) {
            lua_pushinteger(L, list->GetNext(pos)->m_opcode);
            lua_rawseti(L, -2, static_cast<int>(++count));
        }
    return 1;
}

// Gives the same table as "items" in Vantorix_CreatureState: keyed by slot number from 0, with
// empty slots missing.
int Vantorix_CreatureItems(lua_State* L) {
    if (!lua_isstring(L, 1)) return luaL_error(L, "Vantorix_CreatureItems(scriptName)");
    const CGameSprite* creature = NamedCreatureOrNil(L);
    if (creature == nullptr) return 1;
    lua_newtable(L);
    for (int slot = 0; slot < CGameSpriteEquipment::SLOTS; ++slot) {
        const CItem* item = creature->m_equipment.m_items[slot];
        if (item == nullptr) continue;
        lua_pushstring(L, item->GetResRef().GetResRefStr());
        lua_rawseti(L, -2, slot);
    }
    return 1;
}

// Looks the creature up by name alone, so a number is compared as text and not used as an id.
int Vantorix_CreatureAllegiance(lua_State* L) {
    if (!lua_isstring(L, 1)) return luaL_error(L, "Vantorix_CreatureAllegiance(scriptName)");
    CGameArea* area = VisibleArea();
    CGameSprite* creature = area != nullptr ? CreatureNamed(area, CString(lua_tostring(L, 1))) : nullptr;
    const CVanGame* game = RunningGame();
    if (creature == nullptr || game == nullptr) {
        lua_pushnil(L);
        return 1;
    }
    lua_pushinteger(L, creature->GetAIType()->m_enemyAlly);
    // Being listed among the game's allies is a separate matter from the enemy-ally value, so it
    // is answered on its own.
    lua_pushboolean(L, game->m_allies.Find(creature->m_id) != nullptr ? 1 : 0);
    return 2;
}

namespace {

// The table to fill must be on top of the stack when this is called, and it is on top again
// afterwards.
void SetNumber(lua_State* L, const char* key, lua_Integer value) {
    lua_pushinteger(L, value);
    lua_setfield(L, -2, key);
}

} // namespace

// Has two forms. Without an argument it compares the number of creatures with the number that have
// an animation, so a script can see whether some lack one; with a name or id it describes one
// creature.
int Vantorix_CreatureAnimation(lua_State* L) {
    if (lua_isnoneornil(L, 1)) {
        CGameArea* area = VisibleArea();
        // Both counts start at 0 and stay there without a visible area, so this form gives two
        // numbers in every case and no nil.
        lua_Integer creatures = 0;
        lua_Integer animated = 0;
        if (area != nullptr) {
            ForEachListed(area, [&](int32_t handle) {
                const CGameSprite* creature = CGameSprite::FindByHandle(handle);
                if (creature != nullptr) {
                    ++creatures;
                    if (creature->m_animation != nullptr) ++animated;
                }
                return false;
            });
        }
        lua_pushinteger(L, creatures);
        lua_pushinteger(L, animated);
        return 2;
    }
    if (!lua_isstring(L, 1)) return luaL_error(L, "Vantorix_CreatureAnimation(scriptName)");
    const CGameSprite* creature = NamedCreatureOrNil(L);
    if (creature == nullptr) return 1;
    CGameAnimationType* animation = creature->m_animation;
    // A creature without an animation gives a single nil, the same answer as a creature that is
    // not found.
    if (animation == nullptr) {
        lua_pushnil(L);
        return 1;
    }
    lua_pushinteger(L, animation->m_animationID);
    lua_pushinteger(L, animation->GetMoveScaleDefault());
    lua_pushinteger(L, animation->GetPersonalSpace());
    lua_pushinteger(L, animation->GetEllipseRect().right);
    uint8_t* text = nullptr;
    uint32_t length = 0;
    // Marshal hands back a block of memory that this function then owns. lua_pushlstring copies
    // it, zero bytes included, so the free must come after the push.
    animation->Marshal(&text, &length);
    lua_pushlstring(L, reinterpret_cast<const char*>(text), length);
    free(text);
    // What is drawn now: the files, the cycle and frame, the mirroring, the frame's rectangle and
    // the creature's own point on the screen (the area view's viewport, unzoomed).
    lua_newtable(L);
    CString body, weapon, shield, helmet;
    // The four file keys are set together or not at all, depending on whether the animation can
    // name its current files. cycle and frame below are left out in the same way.
    if (animation->GetCurrentResRef(body, weapon, shield, helmet)) {
        lua_pushstring(L, body);
        lua_setfield(L, -2, "body");
        lua_pushstring(L, weapon);
        lua_setfield(L, -2, "weapon");
        lua_pushstring(L, shield);
        lua_setfield(L, -2, "shield");
        lua_pushstring(L, helmet);
        lua_setfield(L, -2, "helmet");
    }
    int16_t cycle = 0;
    int16_t frame = 0;
    if (animation->GetCurrentSequenceAndFrame(cycle, frame)) {
        // The cast reads the 16 bits as unsigned, so a cycle stored as -1 is reported as 65535.
        lua_pushinteger(L, static_cast<uint16_t>(cycle));
        lua_setfield(L, -2, "cycle");
        lua_pushinteger(L, frame);
        lua_setfield(L, -2, "frame");
    }
    // A monster drawn in pieces: every piece's file, cycle and frame, and its frame's centre and
    // size (the piece is drawn with its centre on the creature's point, mirrored when the animation
    // mirrors).
    CVidCell* piece = nullptr;
    // piece is set to the first of the shown pieces and then read as an array. With no pieces the
    // "pieces" key is missing, not an empty table.
    const int pieces = animpieces::ShownPieces(*animation, piece);
    if (pieces > 0) {
        lua_newtable(L);
        for (int i = 0; i < pieces; ++i) {
            CVidCell& cell = piece[i];
            lua_newtable(L);
            lua_pushstring(L, cell.GetResRef().GetResRefStr());
            lua_setfield(L, -2, "file");
            SetNumber(L, "cycle", cell.m_currentSequence);
            SetNumber(L, "frame", cell.m_currentFrame);
            CPoint centre(0, 0);
            CSize size(0, 0);
            // The centre and the size are written only if both can be had, so a script finds
            // either all four numbers or none of them.
            if (cell.GetCurrentCenterPoint(centre) && cell.GetCurrentFrameSize(size)) {
                SetNumber(L, "centreX", centre.x);
                SetNumber(L, "centreY", centre.y);
                SetNumber(L, "width", size.cx);
                SetNumber(L, "height", size.cy);
            }
            // Pieces count from 0 here and from 1 in the Lua list, so piece 0 is stored under 1.
            lua_rawseti(L, -2, i + 1);
        }
        lua_setfield(L, -2, "pieces");
    }
    lua_pushboolean(L, animation->IsMirroring() ? 1 : 0);
    lua_setfield(L, -2, "mirrored");
    lua_pushinteger(L, creature->m_nSequence);
    lua_setfield(L, -2, "sequence");
    // The list it stands in, whether it can die and be seen by infravision, its last footstep.
    lua_pushinteger(L, animation->GetListType());
    lua_setfield(L, -2, "listType");
    lua_pushboolean(L, animation->IsInvulnerable() ? 1 : 0);
    lua_setfield(L, -2, "invulnerable");
    lua_pushboolean(L, animation->DetectedByInfravision() ? 1 : 0);
    lua_setfield(L, -2, "infravision");
    lua_pushstring(L, creature->m_stepSoundNames[creature->m_nStepSound]);
    lua_setfield(L, -2, "walkSound");
    // XOR with 1 picks the other sound of the pair: index 0 gives 1, and index 1 gives 0.
    lua_pushstring(L, creature->m_stepSoundNames[creature->m_nStepSound ^ 1]);
    lua_setfield(L, -2, "walkSoundPlayed");
    // Whether it stands above ground (only burrowers go below) and its selection ellipse.
    lua_pushboolean(L, animation->GetAboveGround() != 0 ? 1 : 0);
    lua_setfield(L, -2, "aboveGround");
    const CRect& ellipse = animation->GetEllipseRect();
    const std::pair<const char*, int32_t> ellipseEdges[] = {{"ellipseLeft", ellipse.left},
                                                            {"ellipseTop", ellipse.top},
                                                            {"ellipseRight", ellipse.right},
                                                            {"ellipseBottom", ellipse.bottom}};
    for (const auto& [name, value] : ellipseEdges) {
        lua_pushinteger(L, value);
        lua_setfield(L, -2, name);
    }
    // The rectangle on the screen needs the view of the creature's area. Without an area, left,
    // top, right, bottom, x and y are missing from the table.
    if (creature->m_pArea != nullptr) {
        CRect rectFx;
        CPoint reference;
        // The effect rectangle and its reference point have to be worked out first, since
        // CalculateGCBoundsRect takes both to place the frame in the area.
        animation->CalculateFxRect(rectFx, reference, creature->m_posZ);
        CRect bounds;
        animation->CalculateGCBoundsRect(bounds, creature->m_pos, reference, creature->m_posZ, rectFx.Width(),
                                         rectFx.Height());
        const CVantorix& view = creature->m_pArea->m_cVantorix;
        int32_t x = 0;
        int32_t y = 0;
        view.GetViewPosition(x, y);
        // Turns area coordinates into screen ones by a plain shift. With the view at x 500 and a
        // viewport starting at 0, the shift is -500, and a creature at 620 lands on 120.
        const CPoint shift(view.m_rectViewPort.left - x, view.m_rectViewPort.top - y);
        const std::pair<const char*, int32_t> edges[] = {
            {"left", bounds.left + shift.x},    {"top", bounds.top + shift.y},
            {"right", bounds.right + shift.x},  {"bottom", bounds.bottom + shift.y},
            {"x", creature->m_pos.x + shift.x}, {"y", creature->m_pos.y + shift.y}};
        for (const auto& [name, value] : edges) {
            lua_pushinteger(L, value);
            lua_setfield(L, -2, name);
        }
    }
    // The six answers are the animation id, the default move scale, the personal space, the
    // ellipse's right edge, the marshalled data and the table.
    return 6;
}

namespace {

void SetField(lua_State* L, const char* key, lua_Integer value) {
    lua_pushinteger(L, value);
    lua_setfield(L, -2, key);
}

// The gain a voice's source plays at, in hundredths (100 is full), when it has one, and whether
// it still plays (a voice stays listed after its end until the mixer next tidies its list).
void SetSourceVolume(lua_State* L, uint32_t source) {
    // "playing" is written before the source is checked, so it is there for sounds without a
    // source too. "volume" appears only when OpenAL knows the source; a missing volume therefore
    // does not mean silence.
    lua_pushboolean(L, CSoundImp::IsSourcePlaying(static_cast<int>(source)));
    lua_setfield(L, -2, "playing");
    if (source == 0 || alIsSource(source) != AL_TRUE) return;
    ALfloat gain = 0.0f;
    alGetSourcef(source, AL_GAIN, &gain);
    // Rounded to the nearest hundredth, not cut off: a gain of 0.996 is reported as 100.
    SetField(L, "volume", static_cast<lua_Integer>(std::lround(gain * 100.0f)));
}

// One entry of Vantorix_SoundVoices: a sound playing on a voice, or waiting for one.
void PushSoundEntry(lua_State* L, const CSoundImp& sound, bool waiting) {
    // Leaves the finished entry on top of the stack for the caller to store in its list.
    lua_newtable(L);
    lua_pushstring(L, sound.GetResRef().GetResRefStr());
    lua_setfield(L, -2, "name");
    SetField(L, "channel", sound.GetChannel());
    SetField(L, "priority", sound.GetPriority());
    // A sound without a position has no range to fade over, so it is reported with the full 100.
    // That keeps the key in every entry made here.
    SetField(L, "rangeVolume", sound.IsPositional() ? sound.GetRangeVolume() : 100);
    SetField(L, "looping", sound.GetLooping());
    lua_pushboolean(L, sound.Is3DSource());
    lua_setfield(L, -2, "threeD");
    lua_pushboolean(L, sound.SoundDuckedOthers());
    lua_setfield(L, -2, "ducking");
    lua_pushboolean(L, waiting);
    lua_setfield(L, -2, "waiting");
    SetSourceVolume(L, sound.GetSource());
}

} // namespace

// Fills one list in three passes: the voices, the sounds waiting for one, then the remaining
// loops. The duck count follows as a second answer, which is missing when there is no mixer.
int Vantorix_SoundVoices(lua_State* L) {
    lua_newtable(L);
    const CSoundMixer* mixer = g_pQuorin != nullptr ? g_pQuorin->m_pSoundMixer : nullptr;
    if (mixer == nullptr) return 1;
    const CSoundMixerImp& imp = *mixer->GetImp();
    lua_Integer index = 0;
    for (const CVoice* voice : imp.GetVoices()) {
        if (voice->GetSoundImp() == nullptr) {
            // A fire-and-forget sound whose object is gone: only what the voice copied is known.
            lua_newtable(L);
            lua_pushstring(L, voice->GetResRef().GetResRefStr());
            lua_setfield(L, -2, "name");
            SetField(L, "channel", voice->GetChannel());
            SetField(L, "priority", voice->GetPriority());
            // Such an entry has no rangeVolume, looping, threeD, ducking or waiting key; a script
            // has to expect nil for those.
            SetSourceVolume(L, voice->GetSource());
        } else {
            PushSoundEntry(L, *voice->GetSoundImp(), false);
        }
        lua_rawseti(L, -2, static_cast<int>(++index));
    }
    for (const CSoundImp* sound : imp.GetWaiting()) {
        PushSoundEntry(L, *sound, true);
        lua_rawseti(L, -2, static_cast<int>(++index));
    }
    // The loops out of earshot (no voice, not waiting) are listed too: their range volume is 0.
    for (const CSoundImp* sound : imp.GetLooping()) {
        // Loops with a source, and loops already in the waiting list, are passed over so that this
        // pass does not repeat sounds the earlier ones cover. The const_cast is there because
        // IsSoundWaiting takes a pointer to a non-const sound.
        if (sound->GetSource() != 0 || imp.IsSoundWaiting(const_cast<CSoundImp*>(sound))) continue;
        // These loops are marked as waiting too, although the mixer's waiting list does not hold
        // them. A script can tell them apart by their range volume.
        PushSoundEntry(L, *sound, true);
        lua_rawseti(L, -2, static_cast<int>(++index));
    }
    lua_pushinteger(L, imp.GetDuckCount());
    return 2;
}

int Vantorix_SoundLevels(lua_State* L) {
    lua_newtable(L);
    CSoundMixer* mixer = g_pQuorin != nullptr ? g_pQuorin->m_pSoundMixer : nullptr;
    if (mixer == nullptr) return 1;
    // The level a sound that does not duck hears on each channel. Asking a ducked channel
    // sets its duck level, as any such sound's play would.
    for (int channel = 0; channel < mixer->GetMaxChannels(); ++channel) {
        lua_pushinteger(L, mixer->GetChannelVolume(channel, 0));
        // Channels count from 0 and Lua lists from 1, so channel 0 is found under 1.
        lua_rawseti(L, -2, channel + 1);
    }
    return 1;
}

// Returns five values: the song, its section, the position, the volume and whether the music is
// not quieted. Without a mixer nothing is returned.
int Vantorix_MusicState(lua_State* L) {
    CSoundMixer* mixer = g_pQuorin != nullptr ? g_pQuorin->m_pSoundMixer : nullptr;
    if (mixer == nullptr) return 0;
    // The music system must be set up and a song's sound must exist before the section and the
    // position are asked for; otherwise both are reported as -1.
    const bool playing = mixer->GetMusicInitialized() && musicGetSongSound() != nullptr;
    lua_pushinteger(L, mixer->GetCurrentSong());
    lua_pushinteger(L, playing ? musicGetSectionPlaying() : -1);
    lua_pushinteger(L, playing ? musicGetPosition() : -1);
    // The volume depends only on the music system being set up, so it is reported between songs as
    // well.
    lua_pushinteger(L, mixer->GetMusicInitialized() ? musicGetVolume() : 0);
    lua_pushboolean(L, mixer->GetQuietMusic() == 0);
    return 5;
}

// Searches the area slots of the game, not just the visible one, so it can follow a creature that
// has moved to another loaded area. The answer begins with that area's name.
int Vantorix_CreatureWhere(lua_State* L) {
    if (!lua_isstring(L, 1)) return luaL_error(L, "Vantorix_CreatureWhere(scriptName)");
    CVanGame* game = RunningGame();
    const CString wanted(lua_tostring(L, 1));
    // The game is tested in the loop's condition, so without one the loop does not start and the
    // nil below is the answer. A name found in two areas gives the one in the lower slot.
    for (int slot = 0; game != nullptr && slot < CVanGame::MAX_AREAS; ++slot) {
        CGameArea* area = game->m_gameAreas[slot];
        const CGameSprite* creature = area != nullptr ? CreatureNamed(area, wanted) : nullptr;
        if (creature == nullptr) continue;
        lua_pushstring(L, area->m_resRef.GetResRefStr());
        lua_pushinteger(L, creature->m_pos.x);
        lua_pushinteger(L, creature->m_pos.y);
        lua_pushinteger(L, creature->m_nDirection);
        return 4;
    }
    lua_pushnil(L);
    return 1;
}

namespace {

// A table of the resource names of a pile's items, in pile order and without gaps.
void PushPileItemNames(lua_State* L, const CGameContainer& pile) {
    lua_newtable(L);
    int index = 0;
    for (POSITION at = pile.m_lstItems.GetHeadPosition(); at != nullptr;) {
        const CItem* item = pile.m_lstItems.GetNext(at);
        // An empty entry is skipped before index rises, which is what keeps the list unbroken.
        if (item == nullptr) continue;
        const CString name = item->GetResRef().GetResRefStr();
        lua_pushlstring(L, static_cast<const char*>(name), static_cast<size_t>(name.GetLength()));
        lua_rawseti(L, -2, ++index);
    }
}

} // namespace

// Gives nil without a visible area, and an empty table for an area without piles.
int Vantorix_AreaPiles(lua_State* L) {
    CGameArea* area = VisibleArea();
    if (area == nullptr) {
        lua_pushnil(L);
        return 1;
    }
    lua_newtable(L);
    int piles = 0;
    // Only the back list is walked, so a pile standing in one of the other three drawing lists
    // would not be reported.
    for (POSITION pos = area->m_lVertSortBack.GetHeadPosition(); pos != nullptr;) {
        CGameObject* object = nullptr;
        if (CGameObjectArray::GetShare(area->m_lVertSortBack.GetNext(pos), &object) != CGameObjectArray::SUCCESS ||
            object == nullptr || object->GetObjectType() != CGameObject::TYPE_CONTAINER)
            continue;
        auto* pile = static_cast<CGameContainer*>(object);
        // Containers of other kinds share the object type with piles, so the container's own type
        // decides.
        if (pile->m_containerType != CGameContainer::TYPE_PILE) continue;
        lua_newtable(L);
        lua_pushinteger(L, pile->m_pos.x);
        lua_setfield(L, -2, "x");
        lua_pushinteger(L, pile->m_pos.y);
        lua_setfield(L, -2, "y");
        PushPileItemNames(L, *pile);
        lua_setfield(L, -2, "items");
        lua_rawseti(L, -2, ++piles);
    }
    return 1;
}

int Vantorix_SelectCreature(lua_State* L) {
    if (!lua_isstring(L, 1)) return luaL_error(L, "Vantorix_SelectCreature(scriptName[, only])");
    CVanGame* game = RunningGame();
    CGameArea* area = VisibleArea();
    CGameSprite* creature = area != nullptr ? CreatureNamed(area, CString(lua_tostring(L, 1))) : nullptr;
    // Only creatures with a portrait number, meaning members of the party, can be selected here.
    // Others answer false and the selection stays as it was.
    if (game == nullptr || creature == nullptr || game->GetCharacterPortraitNum(creature->m_id) == -1) {
        lua_pushboolean(L, 0);
        return 1;
    }
    // With only, the member alone, as a click on its portrait selects it, and its bar.
    const bool only = lua_toboolean(L, 2) != 0;
    // Clearing comes before selecting; in the reverse order the member would lose the selection it
    // had just been given. If it was selected before, the clearing is what makes the next test
    // select it anew.
    if (only) game->UnselectAll();
    if (creature->m_bSelected == 0) game->SelectCharacter(creature->m_id, 0);
    if (only) game->SelectToolbar();
    // The flag is read back after the calls, so the answer tells whether the creature really ended
    // up selected.
    lua_pushboolean(L, creature->m_bSelected != 0 ? 1 : 0);
    return 1;
}

// Compiles the text first and gives orders only if all of it is usable, so a faulty text leaves
// the creature's present orders alone. Nil means there is no such creature.
int Vantorix_CreatureAction(lua_State* L) {
    if (!lua_isstring(L, 1) || !lua_isstring(L, 2) || (!lua_isnoneornil(L, 3) && !lua_isboolean(L, 3)))
        return luaL_error(L, "Vantorix_CreatureAction(scriptName, actions[, clear])");
    CGameSprite* creature = NamedCreatureOrNil(L);
    if (creature == nullptr) return 1;
    // The same compiler a dialogue's reply goes through: the actions are what a script would do.
    CAIScriptFile compiler;
    compiler.ParseResponseString(CString(lua_tostring(L, 2)) + "\n");
    // A text can fail in three ways: reported errors, no response at all, or a response without
    // actions. The last two may come with an empty error text in the message.
    if (!compiler.m_errors.IsEmpty() || compiler.m_pResponse == nullptr || compiler.m_pResponse->m_actions.IsEmpty())
        return luaL_error(L, "Vantorix_CreatureAction: the actions do not compile: %s",
                          static_cast<const char*>(compiler.m_errors));
    // Given as the player's orders are, each to the head of the list: the last first, so the
    // first given runs first.
    const CTypedPtrList<CPtrList, CAIAction*>& actions = compiler.m_pResponse->m_actions;
    // Only the first order given may clear the list, since the loop's step sets this to 0. For
    // actions A and B, B goes in first and clears, then A goes in front of it; a second clear
    // would throw B away.
    int clear = lua_toboolean(L, 3) != 0 ? 1 : 0;
    for (POSITION pos = actions.GetTailPosition(); pos != nullptr; clear = 0)
        CAIGroup::Order(creature, *actions.GetPrev(pos), clear);
    lua_pushboolean(L, 1);
    return 1;
}

int Vantorix_VisibleArea(lua_State* L) {
    CGameArea* area = VisibleArea();
    if (area == nullptr) {
        lua_pushnil(L);
        return 1;
    }
    const CString name = area->m_resRef.GetResRefStr();
    lua_pushlstring(L, static_cast<const char*>(name), static_cast<size_t>(name.GetLength()));
    return 1;
}

// Answers the dialogue's file name, the number of the current entry and whether it waits for a
// reply. A single nil means no conversation runs.
int Vantorix_Dialog(lua_State* L) {
    CScreenWorld* world = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->GetEngineWorld() : nullptr;
    const CGameDialogSprite* conversation = world != nullptr ? world->GetCurrentDialog() : nullptr;
    CVanGame* game = RunningGame();
    // An ended conversation stays the world's current one until the next begins; the input mode
    // says whether one runs.
    if (conversation == nullptr || conversation->GetCurrentEntry() == nullptr || game == nullptr ||
        game->m_cGameSave.m_inputMode == CGameDialogSprite::INPUT_MODE_NONE) {
        lua_pushnil(L);
        return 1;
    }
    const CString name = conversation->m_file.GetResRefStr();
    lua_pushlstring(L, static_cast<const char*>(name), static_cast<size_t>(name.GetLength()));
    lua_pushinteger(L, conversation->m_currentEntryIndex);
    lua_pushboolean(L, conversation->m_bWaitingForResponse != 0 ? 1 : 0);
    return 3;
}

// Replies count from 0. The answer is false unless the conversation is waiting for a response and
// the index lies within the current entry.
int Vantorix_DialogReply(lua_State* L) {
    if (!lua_isnumber(L, 1)) return luaL_error(L, "Vantorix_DialogReply(index)");
    CScreenWorld* world = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->GetEngineWorld() : nullptr;
    CGameDialogSprite* conversation = world != nullptr ? world->GetCurrentDialog() : nullptr;
    const CGameDialogEntry* entry = conversation != nullptr ? conversation->GetCurrentEntry() : nullptr;
    const lua_Integer index = lua_tointeger(L, 1);
    // A non-null entry implies a non-null conversation, which is why entry is tested before the
    // conversation is read.
    if (entry == nullptr || conversation->m_bWaitingForResponse == 0 || index < 0 || index >= entry->GetSize()) {
        lua_pushboolean(L, 0);
        return 1;
    }
    // Goes through the world screen's handler for a clicked reply. The true that follows says that
    // the click was made, not where the conversation went.
    world->OnDialogReplyClick(static_cast<int32_t>(index));
    lua_pushboolean(L, 1);
    return 1;
}

// Unlike Vantorix_Dialog, this answers a table even when no conversation runs, because the input
// mode, the earlier lines and the lock are of use then too.
int Vantorix_DialogState(lua_State* L) {
    CScreenWorld* world = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->GetEngineWorld() : nullptr;
    CVanGame* game = RunningGame();
    if (world == nullptr || game == nullptr) {
        lua_pushnil(L);
        return 1;
    }
    lua_newtable(L);
    const auto field = [L](const char* key, lua_Integer value) {
        lua_pushinteger(L, value);
        lua_setfield(L, -2, key);
    };
    const auto flag = [L](const char* key, bool value) {
        lua_pushboolean(L, value ? 1 : 0);
        lua_setfield(L, -2, key);
    };
    // This helper only pushes the string; the caller stores it, either under a key or at an index
    // of a list.
    const auto text = [L](const CString& value) {
        lua_pushlstring(L, static_cast<const char*>(value), static_cast<size_t>(value.GetLength()));
    };
    const uint32_t mode = game->m_cGameSave.m_inputMode;
    field("mode", static_cast<lua_Integer>(mode));
    flag("leading", world->m_bLeadingDialog != 0);
    flag("paused", world->m_bPaused != 0);
    // The conversation in use while one runs here, as Vantorix_Dialog gives it.
    const CGameDialogSprite* conversation = world->GetCurrentDialog();
    // Accepts exactly the lead mode and the other mode. In any other mode the file, state and
    // waiting keys are absent, even if the world still holds an old conversation.
    const bool running = mode == CMachineStates::INPUT_MODE_LEAD || mode == CMachineStates::INPUT_MODE_OTHER;
    if (running && conversation != nullptr && conversation->GetCurrentEntry() != nullptr) {
        text(conversation->m_file.GetResRefStr());
        lua_setfield(L, -2, "file");
        field("state", conversation->m_currentEntryIndex);
        flag("waiting", conversation->m_bWaitingForResponse != 0);
    }
    // Every line the conversation display has shown, oldest first, "name: text" (the text alone
    // for a line without a name).
    lua_newtable(L);
    lua_Integer index = 0;
    for (const CScreenWorld::CDialogLine& line : world->m_lDialogLines) {
        text(line.m_name.IsEmpty() ? line.m_text : line.m_name + ": " + line.m_text);
        lua_rawseti(L, -2, ++index);
    }
    // The list of lines has been on top of the outer table until now and must be stored before
    // flag and field can write to the outer table again.
    lua_setfield(L, -2, "lines");
    // The session's dialogue lock as this machine's settings hold it.
    const CMultiplayerSettings& settings = game->m_multiplayerSettings;
    flag("locked", settings.m_bDialogLocked != 0);
    field("holder", settings.m_dialogHolder);
    return 1;
}

// Asks for the dialogue lock and answers with the reply code. Outside a multiplayer session there
// is nobody to ask, and the answer is nil.
int Vantorix_DialogRequest(lua_State* L) {
    if (g_pKorvanQuorin == nullptr || !g_pKorvanQuorin->IsMultiplayer()) {
        lua_pushnil(L);
        return 1;
    }
    CKorvanMessage& layer = g_pKorvanQuorin->m_cKorvanMessage;
    // The code is kept before the grant is handed back, so a script sees DIALOG_PERMITTED although
    // the permission is no longer held when the hook returns.
    const uint8_t answer = layer.SendDialogRequestToServer(1);
    // A grant is handed straight back: the hook only asks.
    if (answer == CKorvanMessage::DIALOG_PERMITTED) layer.CancelDialogRequestToServer();
    lua_pushinteger(L, answer);
    return 1;
}

// Sends the party out through a travel region. True means at least one member was given the
// orders; nobody has moved yet when the hook returns.
int Vantorix_UseRegion(lua_State* L) {
    if (!lua_isstring(L, 1)) return luaL_error(L, "Vantorix_UseRegion(scriptName)");
    CVanGame* game = RunningGame();
    auto* region = static_cast<CGameTrigger*>(NamedObject(L, CGameObject::TYPE_TRIGGER));
    // Triggers of other kinds share the object type, so the region's own type has to be travel.
    if (game == nullptr || region == nullptr || region->m_triggerType != CGameTrigger::TYPE_TRAVEL) {
        lua_pushboolean(L, 0);
        return 1;
    }
    // What a click on the region gives the selection, with the whole party selected: the leave
    // order, the walk in front of it, and the region remembered.
    bool ordered = false;
    for (int member = 0; member < game->m_nCharacters && member < CVanGame::MAX_PARTY; ++member) {
        CGameSprite* creature = CGameSprite::FindByHandle(game->m_characterPortraits[member]);
        // A portrait without a live creature, or a member who is in another area than the region,
        // is passed over; the others still go.
        if (creature == nullptr || creature->m_pArea != region->m_pArea) continue;
        // In a session a player orders only the characters it controls.
        if (!creature->ControlledHere()) continue;
        // The leave order is given first and clears the list. The walk then goes in front of it
        // without clearing, so the member walks to the region before leaving. A clear on the
        // second order would lose the first.
        CAIGroup::Order(creature, CAIAction(CAIAction::LEAVEAREANAME, CPoint(-1, -1), region->m_id, 0), 1);
        CAIGroup::Order(creature, CAIAction(CAIAction::MOVETOPOINT, region->m_pos, 0, 0), 0);
        creature->m_groupTriggerId = region->m_id;
        ordered = true;
    }
    lua_pushboolean(L, ordered ? 1 : 0);
    return 1;
}

int Vantorix_ObjectScreenPoint(lua_State* L) {
    if (!lua_isstring(L, 1)) return luaL_error(L, "Vantorix_ObjectScreenPoint(scriptName)");
    CGameArea* area = VisibleArea();
    CGameObject* object = nullptr;
    // NamedObject answers only for the type it is asked for, so the four kinds are tried in turn
    // until one fits. A name of some other kind of object ends in nil.
    for (const uint8_t type :
         {CGameObject::TYPE_SPRITE, CGameObject::TYPE_CONTAINER, CGameObject::TYPE_DOOR, CGameObject::TYPE_TRIGGER}) {
        if (object == nullptr) object = NamedObject(L, type);
    }
    if (area == nullptr || object == nullptr || object->m_pArea != area) {
        lua_pushnil(L);
        return 1;
    }
    // The object's own position is the starting value and stays in use for creatures, which have
    // no box here, and for objects whose box is empty.
    CPoint point = object->m_pos;
    CRect box;
    switch (object->GetObjectType()) {
    case CGameObject::TYPE_CONTAINER:
        box = static_cast<CGameContainer*>(object)->m_rBounding;
        break;
    case CGameObject::TYPE_TRIGGER:
        box = static_cast<CGameTrigger*>(object)->m_rBounding;
        break;
    case CGameObject::TYPE_DOOR: {
        const auto* door = static_cast<const CGameDoor*>(object);
        // A door covers different ground when it is open, so the box follows its present state.
        box = (door->m_dwFlags & CGameDoor::FLAG_OPEN) != 0 ? door->m_rOpenBounding : door->m_rClosedBounding;
        break;
    }
    default:
        break;
    }
    // With a usable box the point becomes its middle: a box from 100 to 140 across and 60 to 100
    // down gives 120, 80.
    if (box.right > box.left && box.bottom > box.top)
        point = CPoint((box.left + box.right) / 2, (box.top + box.bottom) / 2);
    // The screen point comes also for a point out of view, so a caller can tell which way to
    // scroll; the third answer says whether the view shows it.
    const CPoint screen = area->m_cVantorix.WorldToScreen(point);
    const CRect& shown = area->m_cVantorix.m_rectScreen;
    lua_pushinteger(L, screen.x);
    lua_pushinteger(L, screen.y);
    // The right and bottom edges do not belong to the view, so a point exactly on them is reported
    // as not shown.
    lua_pushboolean(L, screen.x >= shown.left && screen.x < shown.right && screen.y >= shown.top &&
                           screen.y < shown.bottom);
    return 3;
}

// Answers whether the container is locked and what it holds; a lock does not hide the contents
// from the script.
int Vantorix_ContainerState(lua_State* L) {
    if (!lua_isstring(L, 1)) return luaL_error(L, "Vantorix_ContainerState(scriptName)");
    auto* container = static_cast<CGameContainer*>(NamedObject(L, CGameObject::TYPE_CONTAINER));
    if (container == nullptr) {
        lua_pushnil(L);
        return 1;
    }
    lua_pushboolean(L, (container->m_dwFlags & CGameContainer::FLAG_LOCKED) != 0 ? 1 : 0);
    lua_newtable(L);
    for (int16_t index = 0; index < container->GetItemCount(); ++index) {
        const CItem* item = container->GetItem(index);
        if (item == nullptr) continue;
        const CString name = item->GetResRef().GetResRefStr();
        lua_pushlstring(L, static_cast<const char*>(name), static_cast<size_t>(name.GetLength()));
        // The key is the item's place plus one even when earlier places are empty, so this table
        // can have gaps. PushPileItemNames, by contrast, closes them.
        lua_rawseti(L, -2, index + 1);
    }
    return 2;
}

// -- The hooks of a creature answering the player: clicks, the cursor over it, its order, its
// floating words and the quick-loot list.

int Vantorix_CreatureClick(lua_State* L) {
    if (!lua_isstring(L, 1)) return luaL_error(L, "Vantorix_CreatureClick(scriptName)");
    CGameSprite* creature = NamedCreatureOrNil(L);
    if (creature == nullptr) return 1;
    // The click lands on the creature's own position. What it leads to is up to OnActionButton,
    // and the true below only says that it was called.
    creature->OnActionButton(creature->m_pos);
    lua_pushboolean(L, 1);
    return 1;
}

int Vantorix_CreatureHover(lua_State* L) {
    if (!lua_isstring(L, 1)) return luaL_error(L, "Vantorix_CreatureHover(scriptName)");
    CGameSprite* creature = NamedCreatureOrNil(L);
    if (creature == nullptr) return 1;
    CVanCursor* cursor = g_pKorvanQuorin->m_pObjectCursor;
    if (cursor == nullptr) {
        lua_pushnil(L);
        return 1;
    }
    // SetCursor must run before the cursor is read, since the hook reports what the pointer became
    // over this creature. The cursor really is changed by the call.
    creature->SetCursor(0);
    lua_pushinteger(L, cursor->m_nCurrentCursor);
    const auto* shown = cursor->GetCurrentCursor();
    // The second answer tells whether the cursor is drawn in the grey tint; having no current
    // cursor counts as not grey.
    lua_pushboolean(L, shown != nullptr && shown->GetTintColor() == CVanCursor::TINT_GREY ? 1 : 0);
    return 2;
}

// Answers the id of the current action, the id of the next queued one or nil, and the object the
// current action is aimed at. The nil in the middle keeps the target in third place.
int Vantorix_CreatureOrder(lua_State* L) {
    if (!lua_isstring(L, 1)) return luaL_error(L, "Vantorix_CreatureOrder(scriptName)");
    CGameSprite* creature = NamedCreatureOrNil(L);
    if (creature == nullptr) return 1;
    lua_pushinteger(L, creature->m_curAction.m_actionId);
    // The list is tested first because asking an empty list for its head is not allowed.
    const CAIAction* next = creature->m_queuedActions.IsEmpty() ? nullptr : creature->m_queuedActions.GetHead();
    if (next != nullptr)
        lua_pushinteger(L, next->m_actionId);
    else
        lua_pushnil(L);
    lua_pushinteger(L, creature->m_curAction.m_object.m_instance);
    return 3;
}

// Gives one table per creature in the order of the drawing lists. Nil means no visible area; an
// empty table means no creatures.
int Vantorix_AreaCreatures(lua_State* L) {
    CGameArea* area = VisibleArea();
    if (area == nullptr) {
        lua_pushnil(L);
        return 1;
    }
    lua_newtable(L);
    lua_Integer count = 0;
    ForEachListed(area, [&](int32_t handle) {
        const CGameSprite* creature = CGameSprite::FindByHandle(handle);
        if (creature == nullptr) return false;
        lua_newtable(L);
        lua_pushlstring(L, creature->m_scriptName, strnlen(creature->m_scriptName, sizeof(creature->m_scriptName)));
        lua_setfield(L, -2, "name");
        // Writes into the creature's own table, which is on top of the stack from here until it is
        // stored in the list at the end of the visit.
        const auto field = [L](const char* key, lua_Integer value) {
            lua_pushinteger(L, value);
            lua_setfield(L, -2, key);
        };
        field("id", creature->m_id);
        field("x", creature->m_pos.x);
        field("y", creature->m_pos.y);
        field("hp", creature->m_baseStats.m_hitPoints);
        field("state", static_cast<lua_Integer>(creature->GetActiveStats().GetGeneralState()));
        field("sequence", creature->m_nSequence);
        field("action", creature->m_curAction.m_actionId);
        field("actionTarget", creature->m_curAction.m_object.m_instance);
        field("target", creature->m_targetId);
        // walking and seen are the numbers 1 and 0, not booleans. Lua treats 0 as true, so a
        // script has to compare them with 1.
        field("walking", creature->m_pPath != nullptr ? 1 : 0);
        // The effect's number is given only while the effect is on; -1 keeps a number left from
        // earlier from being taken for a running one.
        field("spriteEffect", creature->m_bEffectOn != 0 ? creature->m_spriteEffect : -1);
        // Out of the party's sight a living creature is neither drawn nor picked by the pointer.
        field("seen", creature->m_nVisibleCountdown > 0 ? 1 : 0);
        field("list", creature->m_listType);
        // In a session, the pair every machine names the creature by: its controller's player id and
        // its handle there (each machine's own handle, "id", differs).
        field("controller", creature->m_remotePlayerID);
        field("remoteId", creature->m_remoteObjectID);
        lua_rawseti(L, -2, ++count);
        return false;
    });
    return 1;
}

// Answers the text over the creature, its point on the screen and the ticks it has left, or nil
// when there is none.
int Vantorix_FloatingText(lua_State* L) {
    if (!lua_isstring(L, 1)) return luaL_error(L, "Vantorix_FloatingText(scriptName)");
    CGameSprite* creature = NamedCreatureOrNil(L);
    if (creature == nullptr) return 1;
    CGameText* text = CGameText::CurrentOf(*creature);
    if (text == nullptr || text->m_pArea == nullptr) {
        lua_pushnil(L);
        return 1;
    }
    const CVantorix& view = text->m_pArea->m_cVantorix;
    // A zoom of zero or less is taken as 1, which keeps the divisions below from dividing by zero.
    const float zoom = view.m_fZoom > 0.0f ? view.m_fZoom : 1.0f;
    const CPoint& origin = view.m_ptCurrentPosition;
    lua_pushstring(L, text->m_text);
    // The distance from the view's origin is divided by the zoom and cut to a whole number before
    // the screen's edge is added. A text at 740 with the origin at 500, zoom 2 and edge 0 gives
    // 120.
    lua_pushinteger(L, static_cast<lua_Integer>(static_cast<float>(text->m_pos.x - origin.x) / zoom) +
                           view.m_rectScreen.left);
    // The text's height above the ground is taken off y, so a raised text lies further up the
    // screen.
    lua_pushinteger(L, static_cast<lua_Integer>(static_cast<float>(text->m_pos.y - text->m_posZ - origin.y) / zoom) +
                           view.m_rectScreen.top);
    lua_pushinteger(L, text->m_ticksLeft);
    return 4;
}

namespace {
// Declared ahead because Vantorix_GroundItems calls it before its body, which stands at the end in
// the same unnamed namespace.
int PileItemsAt(lua_State* L);
} // namespace

int Vantorix_GroundItems(lua_State* L) {
    // The number of arguments picks the form: three or more ask for the items of a pile at a
    // point, and that form checks its own arguments. Fewer ask how many ground items a creature
    // can see.
    if (lua_gettop(L) >= 3) return PileItemsAt(L);
    if (!lua_isstring(L, 1))
        return luaL_error(L, "Vantorix_GroundItems(scriptName) or Vantorix_GroundItems(area, x, y)");
    CGameSprite* creature = NamedCreatureOrNil(L);
    if (creature == nullptr) return 1;
    // The creature's list is brought up to date first; otherwise the count would be that of the
    // last update.
    creature->UpdateVisibleGroundItems();
    lua_pushinteger(L, static_cast<lua_Integer>(creature->m_groundItems.size()));
    return 1;
}

// -- Items changing hands under the automation hook.
namespace {

// The item the automation hook carries between its swaps, as a player's cursor does.
std::unique_ptr<CItem> g_hookHeldItem;

// Pushes exactly two values in both cases, the item's name and m_useCount1 or nil and 0, so
// Vantorix_SwapItem can return a fixed four.
void PushHeldItem(lua_State* L) {
    if (g_hookHeldItem == nullptr) {
        lua_pushnil(L);
        lua_pushinteger(L, 0);
        return;
    }
    const CString name = g_hookHeldItem->GetResRef().GetResRefStr();
    lua_pushlstring(L, static_cast<const char*>(name), static_cast<size_t>(name.GetLength()));
    lua_pushinteger(L, g_hookHeldItem->m_useCount1);
}

} // namespace

// Exchanges the held item with one slot of a party member, creature or container. It answers the
// swap's result, a string number or -1, and the name and count of what is held afterwards.
int Vantorix_SwapItem(lua_State* L) {
    if (!lua_isnumber(L, 2) || (!lua_isnumber(L, 1) && !lua_isstring(L, 1)))
        return luaL_error(L, "Vantorix_SwapItem(member or container, slot[, count])");
    CVanGame* game = RunningGame();
    // Without a game nothing is swapped, and the item carried from an earlier call stays held.
    if (game == nullptr) {
        lua_pushinteger(L, 0);
        lua_pushinteger(L, -1);
        PushHeldItem(L);
        return 4;
    }
    const lua_Integer rawSlot = lua_tointeger(L, 2);
    // A slot number outside 16 bits names no slot of anything: it is passed as one out of range.
    const auto slot = static_cast<int16_t>(rawSlot >= 0 && rawSlot <= 0x7FFF ? rawSlot : -1);
    // A missing count becomes 0xFFFF, the largest this type holds. Numbers outside the range are
    // clamped before the narrowing, so 70000 becomes 65535 instead of wrapping to 4464.
    const auto count =
        static_cast<uint16_t>(lua_isnumber(L, 3) ? std::clamp<lua_Integer>(lua_tointeger(L, 3), 0, 0xFFFF) : 0xFFFF);
    // The swap calls work on a plain pointer and may put another item in hand, so the holder gives
    // up ownership first. From here until the reset below no smart pointer guards the item, so a
    // path that returns early must put it back.
    CItem* hand = g_hookHeldItem.release();
    uint32_t strRef = 0xFFFFFFFF;
    int result = 0;
    // Numbers below MAX_PARTY are party positions and larger ones object ids. Negative numbers
    // come in here too and are passed on as position -1. A string of digits is no number to
    // lua_type and is looked up as a name.
    if (lua_type(L, 1) == LUA_TNUMBER && lua_tointeger(L, 1) < CVanGame::MAX_PARTY) {
        const lua_Integer member = lua_tointeger(L, 1);
        const auto position = static_cast<int16_t>(member >= 0 && member < CVanGame::MAX_PARTY ? member : -1);
        // Backpack slots and the append marker go through the inventory swap; the remaining slots,
        // equipment among them, go through the personal one.
        const bool backpack =
            slot == CGameContainer::SLOT_APPEND ||
            (slot >= CGameSpriteEquipment::SLOT_INVENTORY_FIRST && slot <= CGameSpriteEquipment::SLOT_INVENTORY_LAST);
        result = backpack ? game->SwapItemPersonalInventory(position, hand, slot, strRef, count, 0, 1, 0)
                          : game->SwapItemPersonal(position, slot, hand, strRef, count, 0, nullptr);
    } else if (lua_type(L, 1) == LUA_TNUMBER) {
        // A creature's object id: its equipment slots (the creature's own machine swaps).
        const lua_Integer id = lua_tointeger(L, 1);
        CGameObject* creature = nullptr;
        // The id is compared with INT32_MAX before it is narrowed. An id that leads to no creature
        // leaves result at 0 and the hand unchanged, so the held item is kept.
        if (id <= INT32_MAX &&
            CGameObjectArray::GetShare(static_cast<int32_t>(id), &creature) == CGameObjectArray::SUCCESS &&
            creature != nullptr && creature->GetObjectType() == CGameObject::TYPE_SPRITE)
            result = game->SwapItemPersonal(0, slot, hand, strRef, count, 0, static_cast<CGameSprite*>(creature));
    } else {
        // "ground": the pile at the party leader's feet; any other name a container of the area,
        // or a creature of it, whose equipment slots take the swap.
        int32_t containerId = -1;
        CGameObject* creature = nullptr;
        // "ground" is a reserved word, matched without regard to case and before any name is
        // looked up. A container so named could not be reached through this hook.
        if (CString(lua_tostring(L, 1)).CompareNoCase("ground") == 0) {
            CGameSprite* leader = game->GetPartyMember(0);
            containerId = leader != nullptr ? game->GetGroundPile(leader->m_id) : -1;
        } else if (CGameObject* container = NamedObject(L, CGameObject::TYPE_CONTAINER)) {
            containerId = container->m_id;
        } else {
            creature = NamedObject(L, CGameObject::TYPE_SPRITE);
        }
        // If the name fits neither a container nor a creature, containerId is still -1, and
        // SwapItemGround is left to answer for it.
        result = creature != nullptr
                     ? game->SwapItemPersonal(0, slot, hand, strRef, count, 0, static_cast<CGameSprite*>(creature))
                     : game->SwapItemGround(containerId, slot, hand, strRef, count, 0);
    }
    // The hook owns what it holds; a copy of an item the session disposes of at the frame's end.
    if (hand != nullptr) {
        // Items in the game's disposable list are owned by that list. Holding the same pointer
        // here would have it deleted twice, so such an item is copied and the list keeps its own.
        const bool disposable = std::any_of(game->GetDisposableItems().begin(), game->GetDisposableItems().end(),
                                            [hand](const std::unique_ptr<CItem>& item) { return item.get() == hand; });
        g_hookHeldItem.reset(disposable ? new CItem(*hand) : hand);
    }
    lua_pushinteger(L, result);
    // The all-ones value set before the swap means that no string was given, and a script sees it
    // as -1.
    lua_pushinteger(L, strRef == 0xFFFFFFFF ? -1 : static_cast<lua_Integer>(strRef));
    PushHeldItem(L);
    return 4;
}

namespace {

int PileItemsAt(lua_State* L) {
    if (!lua_isstring(L, 1) || !lua_isnumber(L, 2) || !lua_isnumber(L, 3))
        return luaL_error(L, "Vantorix_GroundItems(area, x, y)");
    CVanGame* game = RunningGame();
    // The area is found by name, so the pile may lie in a loaded area that is not the visible one.
    CGameArea* area = game != nullptr ? game->GetArea(CString(lua_tostring(L, 1))) : nullptr;
    const lua_Integer x = lua_tointeger(L, 2);
    const lua_Integer y = lua_tointeger(L, 3);
    // Both coordinates must lie between 0 and 65535 before they are narrowed to a point. A number
    // outside that, or an unknown area, gives the id -1 instead of a search.
    const int32_t pileId = area != nullptr && x >= 0 && y >= 0 && x <= 0xFFFF && y <= 0xFFFF
                               ? area->FindGroundPile(CPoint(static_cast<int32_t>(x), static_cast<int32_t>(y)))
                               : -1;
    CGameContainer* pile = CVanGame::GetContainer(pileId);
    // Nil means there is no pile at the point, while a pile that holds nothing gives an empty
    // table.
    if (pile == nullptr) {
        lua_pushnil(L);
        return 1;
    }
    PushPileItemNames(L, *pile);
    return 1;
}

} // namespace
