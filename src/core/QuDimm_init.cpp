// Start-up of the resource manager: the folders, the override slots, the key file, the
// packages and the languages, then the interface scripts and menus that are built on
// them.
#include <SDL.h>
#include <strings.h>

#include <cstdlib>
#include <cstring>

#include <lua.hpp>

#include "app/QuPlatform.h"
#include "app/QuorinLua.h"
#include "core/QuDataTypes.h"
#include "core/QuDimm.h"
#include "core/QuDimmPrivate.h"
#include "core/QuIni.h"
#include "core/QuUtil.h"
#include "core/filefind.h"
#include "ui/ui.h"
#include "ui/uiLua.h"
#include "ui/uiParse.h"
#include "video/draw.h"

namespace {

const int TYPE_MENU = 1032;
const int TYPE_LUA = 1033;

struct FontOption {
    const char* language;
    const char* font;
};
const FontOption DEFAULT_FONTS[] = {
    {"ja_JP", "MEIRYO"}, {"ko_KR", "NANUM"}, {"ru_RU", "PTSERIF"}, {"uk_UA", "PTSERIF"}, {"zh_CN", "NOTOSANS"},
};

struct RetiredFont {
    const char* language;
    const char* retired;
    const char* replacement;
};
const RetiredFont RETIRED_FONTS[] = {
    {"ru_RU", "PERMIAN", "PTSERIF"}, {"uk_UA", "PERMIAN", "PTSERIF"}, {"ko_KR", "UNBOM", "NANUM"},
    {"ja_JP", "MSGOTHIC", "MEIRYO"}, {"zh_CN", "SIMSUN", "NOTOSANS"},
};

void CreateWritableFolder() {
    // Its parents may be missing on a fresh account; they are made only then, so folders
    // that exist are left as they are.
    if (!CPlatform::MakeDir(homePath) && !dimmCreatePath(homePath))
        SDL_Log("Cannot create the writable folder %s", static_cast<const char*>(homePath));
}

void SetFontOptions() {
    for (const FontOption& option : DEFAULT_FONTS)
        KVDefaultPrivateProfileString("Fonts", option.language, option.font);
    for (const RetiredFont& font : RETIRED_FONTS) {
        char value[32];
        KVGetPrivateProfileString("Fonts", font.language, "", value, sizeof value);
        if (std::strcmp(value, font.retired) == 0)
            KVWritePrivateProfileString("Fonts", font.language, font.replacement);
    }
}

struct OverrideFolder {
    CString key;
    CString value;
};

// Receives the section's entries; they are added in key order once the walk is over, so
// the priorities of the option folders do not depend on the order of a Lua table.
void CollectOverrideFolder(const char* key, const char* value, void* context) {
    if (key == nullptr || value == nullptr) return;
    OverrideFolder folder;
    folder.key = key;
    folder.value = value;
    static_cast<CArray<OverrideFolder, OverrideFolder&>*>(context)->Add(folder);
}

int CompareOverrideFolderByKey(const void* a, const void* b) {
    return std::strcmp(static_cast<const OverrideFolder*>(a)->key, static_cast<const OverrideFolder*>(b)->key);
}

void BuildOverrideList() {
    overrides.SetSize(0, 32);
    dimmAddBuiltInOverrides();
    CArray<OverrideFolder, OverrideFolder&> folders;
    KVGetPrivateProfileSection("OVERRIDES", CollectOverrideFolder, &folders);
    SortArray(folders, CompareOverrideFolderByKey);
    int counter = 0;
    for (int i = 0; i < folders.GetSize(); ++i)
        add_overrides_callback(folders[i].key, folders[i].value, &counter);
    dimmSortOverrides();
}

// True when the Lua table languages has an entry for code.
bool LanguageIsVisible(const char* code) {
    lua_State* L = g_lua;
    if (L == nullptr) return false;
    lua_getglobal(L, "languages");
    bool visible = false;
    if (lua_istable(L, -1)) {
        lua_getfield(L, -1, code);
        visible = !lua_isnil(L, -1);
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    return visible;
}

void SetLanguageVisible(const char* code) {
    lua_State* L = g_lua;
    if (L == nullptr) return;
    lua_getglobal(L, "setLanguageVisible");
    lua_pushstring(L, code);
    if (lua_pcall(L, 1, 0, 0) != LUA_OK) {
        const char* message = lua_tostring(L, -1);
        SDL_Log("setLanguageVisible(%s): %s", code, message != nullptr ? message : "(no message)");
        lua_pop(L, 1);
    }
}

// Every installed language folder that holds the string table, and every language whose
// string table comes in a package.
void FindLanguages() {
    CFileFind find;
    if (find.FindFile(va("%s/lang/*.*", static_cast<const char*>(installPath)))) {
        bool more = true;
        while (more) {
            more = find.FindNextFile();
            CString name = find.GetFileName();
            if (name.IsEmpty()) break;
            if (find.IsDots() || !find.MatchesMask(0x10)) continue;
            if (dimmFileExists(va("%s/dialog.tlk", static_cast<const char*>(find.GetFilePath()))))
                SetLanguageVisible(name);
        }
    }

    for (int i = 0; i < zipFiles.GetSize(); ++i) {
        const CZipFile& entry = zipFiles[i];
        if (strncasecmp(entry.path, "lang/", 5) != 0 || strncasecmp(entry.name, "dialog", 6) != 0) continue;
        size_t length = std::strlen(entry.path);
        const char* code = entry.path + (length > 5 ? length - 5 : 0);
        // The code becomes a folder name in paths; a folder deeper than lang/<code> gives
        // no usable code.
        if (!dimmIsSafeResourceName(code)) continue;
        if (!LanguageIsVisible(code)) SetLanguageVisible(code);
    }
}

void ChooseLanguage() {
    char fallback[sizeof lang];
    CPlatform::GetDefaultLanguage(fallback, sizeof fallback);
    KVGetPrivateProfileString("Language", "Text", fallback, lang, sizeof lang);
    if (!dimmIsLanguageInstalled(lang)) SDL_strlcpy(lang, "en_US", sizeof lang);
    KVWritePrivateProfileString("Language", "Text", lang);

    if (strcasecmp(lang, "en_US") != 0) {
        dimmAddLanguageOverrides();
        dimmSortOverrides();
        dimmScanOverrides("*", "*");
    }
}

void SetTranslationFile() {
    lua_State* L = g_lua;
    if (L == nullptr) return;
    if (dimmResourceExists(va("L_%s", lang), TYPE_LUA))
        lua_pushstring(L, lang);
    else
        lua_pushnil(L);
    lua_setglobal(L, "uiTranslationFile");
}

void LoadInterface() {
    lua_State* L = g_lua;
    int top = L != nullptr ? lua_gettop(L) : 0;
    uiLoadFunctions();
    uiDoFile("includes");
    if (dimmResourceExists("UI", TYPE_MENU)) uiLoadMenu(dimmGetResObject(CResRef("UI"), TYPE_MENU, false));
    if (L == nullptr || lua_gettop(L) <= top) return;
    if (lua_type(L, -1) == LUA_TSTRING) SDL_Log("Error loading menu: %s", lua_tostring(L, -1));
    // Whatever the scripts left behind is theirs, not the caller's.
    lua_settop(L, top);
}

} // namespace

bool dimmIsLanguageInstalled(const char* code) {
    return code != nullptr && dimmIsSafeResourceName(code) && LanguageIsVisible(code);
}

bool dimmInit() {
    dimmInitPathNames();
    CreateWritableFolder();
    SetFontOptions();
    g_movieFolder = SDL_HasSSE3() || DrawSupportsTones() ? "movies" : "movies/lo";
    BuildOverrideList();
    dimmLoadKeyFile();
    dimmScanOverrides("*", "*");
    dimmMountPackages();
    FindLanguages();
    ChooseLanguage();
    SetTranslationFile();
    // The interface is read from the installation's data: from data that cannot be read it
    // would only fail demand after demand. The caller reports dimmInstallationProblem.
    if (!dimmInstallationProblem().IsEmpty()) return false;
    LoadInterface();
    return true;
}
