// The developer console's Lua side. The console is one global Lua object, C, whose
// commands work on the running game; LuaInit creates it once the application object
// exists and runs the user's start-up file. Main thread only, in the shared state g_lua.
//
// Every command but DisplayText, every cheat (cluacheats.h), the world's debug keys and its
// spell grant first ask CheatsAllowed: with "Cheats" and "Debug Mode" both off, or on a
// machine of a multiplayer session that is not its host, a command writes one refusal line
// to the message log and does nothing else.
#pragma once

#include <cstdint>

#include "core/strcore.h"

class CGameAIBase;

class CLUAConsole {
  public:
    // The start-up and shut-down files, read from the user's folder and only with "Debug Mode".
    static constexpr const char* AUTO_FILE = "luaAuto.cfg";
    static constexpr const char* AUTO_SHUTDOWN_FILE = "luaAutoS.cfg";
    // The refusals of CheatsAllowed.
    static constexpr const char* REFUSED_OFF = "Cheats are off: the console needs \"Cheats\" or \"Debug Mode\"";
    static constexpr const char* REFUSED_CLIENT = "Only the host may use the console in a multiplayer game";
    // The colour of the compiler's errors under "Action Errors:".
    static constexpr uint32_t ACTION_ERROR_COLOR = 0xD7C8A0;
    // The resource types the commands check.
    static constexpr int TYPE_ARE = 1010;
    static constexpr int TYPE_CRE = 1009;
    static constexpr int TYPE_ITM = 1005;
    static constexpr int TYPE_SPL = 1006;
    static constexpr int TYPE_DLG = 1011;
    static constexpr int TYPE_WAV = 4;
    static constexpr int TYPE_STO = 1014;
    static constexpr int TYPE_BAM = 1000;
    // Where WriteScript writes: one folder of a plain name under this folder of the user's.
    static constexpr const char* SCRIPT_DUMP_FOLDER = "home:/scripts";
    // What WorkshopUpload packs: a folder of a plain name under this folder of the user's.
    static constexpr const char* MOD_FOLDER = "home:/mods";
    // The longest name WriteScript's folder and WorkshopUpload's mod and folder may have.
    static constexpr int PLAIN_NAME_LENGTH = 64;
    // Speed and follow of a visual effect CreateVEFVidCell starts on the object under the
    // pointer.
    static constexpr int32_t VEF_FOLLOW = 1;
    static constexpr int32_t VEF_SPEED = 6;

    // Called once by the program entry, after the application object is initialised and
    // before the main loop: opens the binding package (ui/korvanlua.h), runs "C = CLUAConsole:new()"
    // and then, with "Debug Mode" on, the file AUTO_FILE of the user's folder, both protected.
    // A chunk or file that fails to load or run is skipped (its error is popped); a missing
    // file is no error. Nothing when g_lua does not exist. The Lua stack is left as it was.
    static void LuaInit();
    // At shut-down: with "Debug Mode" on, the file AUTO_SHUTDOWN_FILE of the user's folder,
    // protected; its errors are ignored.
    static void LuaUninit();

    // A fresh console object for Lua's "CLUAConsole:new()". It holds no state and lives until
    // the program ends (Lua never deletes a bound object); each call gives another address.
    static CLUAConsole* NewInstance();

    // Whether the console's commands, the cheats and the debug keys may act: "Cheats" or
    // "Debug Mode" on and, in a multiplayer session, this machine its host. A refusal writes
    // one line to the message log (REFUSED_OFF or REFUSED_CLIENT) and sends nothing.
    static bool CheatsAllowed();
    // The same test without the line.
    static bool CheatsOn();

    // -- Commands (Lua: C:Name(...)). member: -1 the object under the pointer, 0 and up a
    // position of the party's portrait order.
    // One message-log line; no permission needed.
    void DisplayText(const CString& text);
    // The party moves to the area when its resource exists.
    void MoveToArea(const CString& area);
    // The world screen's cheat-keys flag.
    void EnableCheatKeys(int on);
    // Every message the message handler queues is logged (on) or not.
    void LogMessages(int on);
    // The Lua value at that position of the current call becomes the global
    // "debugResponseTable" (nil for a position outside the call), and "debugResponseIndex = 1"
    // runs.
    void PickDialog(int index);
    // The store of that name opens for the protagonist.
    void StartStore(const CString& store);
    // The weather kind starts in the area the session's weather follows.
    void SetWeather(unsigned int weather);
    // The visual effect at the view's centre, following the object under the pointer when one
    // is there.
    void CreateVEFVidCell(const CString& name);
    // A visual effect at the view's centre that shows every BAM resource in turn, from the
    // first that loads to the last (those that do not load are skipped), and then ends.
    void DisplayAllBAMFiles();
    // The target's scripts (the object under the pointer, a party position, else the visible
    // area's) decompiled into SCRIPT_DUMP_FOLDER/<folder>; folder is a plain name.
    void WriteScript(const CString& folder, int member);
    // The platform's achievements are reset (nothing without the platform service).
    void ResetAchievements();
    // The folder MOD_FOLDER/<folder> packed into the platform's staging folder as <name>.mod
    // and handed to the platform service to publish; name and folder are plain names.
    void WorkshopUpload(const CString& name, const CString& folder);
    // The world screen's own helpers: the party's experience, a screen engine, the party's gold.
    void SetCurrentXP(unsigned int xp);
    void CreateEngine(int which);
    void AddGold(unsigned int amount);
    // Sets (or adds) the variable; scope "GLOBAL", "LOCALS" (the creature under the pointer)
    // or a loaded area's name. Name and scope are upper-cased.
    void SetGlobal(const CString& name, const CString& scope, int value);
    // One line: "Global: NAME SCOPE" and "Does not exist", or the value as "%s set to %d".
    void GetGlobal(const CString& name, const CString& scope);
    // A creature of that resource at the open square nearest the view's centre.
    void CreateCreature(const CString& cre);
    // One item into the first member (or only that member) with a free pack slot; a charge
    // count of 0 takes its ability's default.
    void CreateItem(const CString& itm, int charges1, int charges2, int charges3, int member);
    // The visible area becomes explored on every machine.
    void ExploreArea();
    // Texts are shown with their string reference numbers, or not.
    void StrrefOn();
    void StrrefOff();
    void ShowStrrefs(uint8_t on);
    // The water tiles' transparency, at most 255.
    void SetWaterAlpha(unsigned int alpha);
    // The target learns the spell (opcode 147).
    void AddSpell(const CString& spl, int member);
    // With an object under the pointer: every dialogue resource named and loaded once with it
    // as both speakers.
    void TestAllDialog();
    // A Lua file of the installation's or the user's "scripts" folder, run protected: the
    // run's status (0 success); -1 for a refused path.
    int Exec(const CString& path);
    // The text compiled as script actions and handed to the target; the compiler's errors under
    // "Action Errors:" with nothing done.
    void Eval(const CString& actions, int member);
    // The session's real-time counter grows.
    void AdvanceRealTime(unsigned int ticks);
    // The movie plays as a script starts it.
    void PlayMovie(const CString& movie);
    // Does nothing.
    void LogSet(const CString&) {}
    // The sound at the point under the pointer (y + 1), at frequency / 500.
    void PlaySound(const CString& sound, int volume, unsigned int frequency);

    // -- Shared with the cheats, without the permission check.
    // As CreateItem; false when the resource is missing (its line written) or no slot was free.
    static bool MakeItem(const CString& itm, int charges1, int charges2, int charges3, int member);
    // As CreateCreature; false when the resource is missing (its line written) or there is no
    // visible area.
    static bool MakeCreature(const CString& cre);
    // A line to the message log with no name, in white.
    static void Say(const CString& text);
    // Whether the text is 1 to PLAIN_NAME_LENGTH letters, digits, '_' or '-'.
    static bool PlainName(const CString& text);
    // "Error File " + name + " does not exist\n" unless the resource of that type exists.
    static bool ResourceExists(const CString& name, int type);
    // The object under the pointer (-1), a party position, or, where a command allows it, the
    // visible area's own script object in place of none; null when nothing resolves.
    static CGameAIBase* Target(int member, bool areaInPlaceOfNone);
};
