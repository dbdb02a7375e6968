/*
 * Turns the menu text into the menu table. Lex cuts the text into tokens and pushes them one by
 * one into uiParse, which needs one token of lookahead: an attribute, or the closing brace of a
 * block, takes effect when the token after it arrives. Attribute values are gathered in the shared
 * accumulators m, item and column, and closing a block copies its accumulator into the menu
 * storage and links the copy to the block around it. LoadText fixes the order of a load: reset the
 * accumulators, keep a copy of the text, parse that copy, then build the name map and the menu
 * sizes. Lua found in the text is compiled or run while parsing, so the globals it uses must be
 * defined by then.
 */
#include "ui/uiParse.h"

#include <SDL.h>
#include <strings.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <new>
#include <string>
#include <vector>

#include <lua.hpp>

#include "app/Quorin.h"
#include "app/QuorinLua.h"
#include "audio/QuSound.h"
#include "core/QuDataTypes.h"
#include "core/QuIni.h"
#include "core/QuResText.h"
#include "core/QuUtil.h"
#include "ui/ui.h"
#include "ui/uiAuditResourceNames.h"
#include "ui/uiMenu.h"
#include "ui/uiParsePrivate.h"

// Replaced at the start of each load that gets past the reentry check; it is null until the first
// one, which the delete in LoadText accepts.
CSound* g_tooltipSnd = nullptr;

namespace {

// --- Terminals and keywords ------------------------------------------------------------------

enum Terminal : int {
    // The values run without gaps from 0 because FormsOf uses them as table indexes and T_COUNT as
    // the row length. A new keyword goes before T_COUNT and needs an entry in KEYWORDS. No
    // terminal is negative, which leaves -1 free to mean "none" in pendingOpener and in the result
    // of uiKeywordTerminal.
    T_EOF = 0,
    T_LBRACE,
    T_RBRACE,
    T_STRING,
    T_NUMBER,
    T_MINUS,
    K_MENU,
    K_NAME,
    K_PANEL,
    K_STATE,
    K_LABEL,
    K_AREA,
    K_TEXT,
    K_ALIGN,
    K_LEFT,
    K_RIGHT,
    K_CENTER,
    K_TOP,
    K_BOTTOM,
    K_POINT,
    K_BAM,
    K_FRAME,
    K_SEQUENCE,
    K_BUTTON,
    K_ACTION,
    K_MOSAIC,
    K_FONT,
    K_LIST,
    K_ROWHEIGHT,
    K_COLUMN,
    K_WIDTH,
    K_TABLE,
    K_LOWER,
    K_SCROLLBAR,
    K_EDIT,
    K_VAR,
    K_COLOR,
    K_UPPER,
    K_TOGGLE,
    K_HIGHLIGHT,
    K_ROWBACKGROUND,
    K_ON,
    K_ENABLED,
    K_LUA,
    K_MOVIE,
    K_SUBTITLE,
    K_USEALPHA,
    K_BACKGROUND,
    K_LOOP,
    K_MODAL,
    K_MAXLINES,
    K_OPACITY,
    K_SLIDER,
    K_POSITION,
    K_SETTINGS,
    K_ONOPEN,
    K_ONCLOSE,
    K_ACTIONALT,
    K_ACTIONDBL,
    K_HIGHLIGHTGROUP,
    K_ROWWIDTH,
    K_FUNC,
    K_OFFSET,
    K_GREYSCALE,
    K_CLICKABLE,
    K_RECTANGLE,
    K_HANDLE,
    K_HIDEHIGHLIGHT,
    K_BITMAP,
    K_SLOT,
    K_COUNT,
    K_SLOTINFO,
    K_IGNOREESC,
    K_PORTRAIT,
    K_ACTIONDRAG,
    K_PAPERDOLL,
    K_ENCUMBRANCE,
    K_ICON,
    K_TOOLTIP,
    K_PALETTE,
    K_COLORDISPLAY,
    K_STYLE,
    K_PAD,
    K_PROGRESSBAR,
    K_FULL,
    K_USAGES,
    K_GLOW,
    K_AREAMAP,
    K_MAP,
    K_TEMPLATE,
    K_WORLDMAP,
    K_ACTIONEXIT,
    K_ACTIONENTER,
    K_FORCE,
    K_TINT,
    K_ACTIONBAR,
    K_RES,
    K_DYNAMIC,
    K_PULSE,
    K_FRAMETIMES,
    K_ACTIONSIMPLEDRAG,
    K_ACTIONSIMPLEDROP,
    K_ACTIONUPDATE,
    K_MAXCHARS,
    K_HIDE,
    K_SOUND,
    K_SHADOW,
    K_RESPECTCLIPPING,
    K_ACTIONHOLD,
    K_ACTIONSCROLL,
    K_FILL,
    K_PLACEHOLDER,
    K_SEPERATOR,
    K_IGNOREEVENTS,
    K_USEFONTZOOM,
    K_SIZE,
    K_USEOVERLAYTINT,
    K_OVERLAYTINT,
    K_QUEUEDMOVIE,
    K_SEQUENCEONCE,
    K_SPELLINFO,
    K_MEMORIZEDSPELLINFO,
    K_RESPECTCONSTRAINTS,
    K_CLUNKYSCROLL,
    K_SCALETOCLIP,
    K_SLIDERBACKGROUND,
    K_SKIPRESET,
    K_PASSWORD,
    T_COUNT
};

// One spelling of a keyword. Several spellings may share a terminal; the parser sees the terminal
// and not the spelling.
struct Keyword {
    const char* text;
    int terminal;
};

// The keyword table: "name" and "top" appear twice, and "transparent" is "usealpha".
const Keyword KEYWORDS[] = {
    {"menu", K_MENU},
    {"name", K_NAME},
    {"panel", K_PANEL},
    {"state", K_STATE},
    {"label", K_LABEL},
    {"area", K_AREA},
    {"text", K_TEXT},
    {"align", K_ALIGN},
    {"left", K_LEFT},
    {"right", K_RIGHT},
    {"center", K_CENTER},
    {"top", K_TOP},
    {"bottom", K_BOTTOM},
    {"point", K_POINT},
    {"bam", K_BAM},
    {"frame", K_FRAME},
    {"sequence", K_SEQUENCE},
    {"button", K_BUTTON},
    {"action", K_ACTION},
    {"mosaic", K_MOSAIC},
    {"font", K_FONT},
    {"list", K_LIST},
    {"rowheight", K_ROWHEIGHT},
    {"column", K_COLUMN},
    {"width", K_WIDTH},
    {"table", K_TABLE},
    {"lower", K_LOWER},
    {"scrollbar", K_SCROLLBAR},
    {"edit", K_EDIT},
    {"var", K_VAR},
    {"color", K_COLOR},
    {"upper", K_UPPER},
    {"toggle", K_TOGGLE},
    {"highlight", K_HIGHLIGHT},
    {"rowbackground", K_ROWBACKGROUND},
    {"on", K_ON},
    {"enabled", K_ENABLED},
    {"lua", K_LUA},
    {"name", K_NAME},
    {"movie", K_MOVIE},
    {"subtitle", K_SUBTITLE},
    {"usealpha", K_USEALPHA},
    {"background", K_BACKGROUND},
    {"loop", K_LOOP},
    {"modal", K_MODAL},
    {"maxlines", K_MAXLINES},
    {"opacity", K_OPACITY},
    {"slider", K_SLIDER},
    {"position", K_POSITION},
    {"settings", K_SETTINGS},
    {"onopen", K_ONOPEN},
    {"onclose", K_ONCLOSE},
    {"actionalt", K_ACTIONALT},
    {"actiondbl", K_ACTIONDBL},
    {"highlightgroup", K_HIGHLIGHTGROUP},
    {"rowwidth", K_ROWWIDTH},
    {"func", K_FUNC},
    {"offset", K_OFFSET},
    {"greyscale", K_GREYSCALE},
    {"clickable", K_CLICKABLE},
    {"rectangle", K_RECTANGLE},
    {"handle", K_HANDLE},
    {"hidehighlight", K_HIDEHIGHLIGHT},
    {"bitmap", K_BITMAP},
    {"slot", K_SLOT},
    {"count", K_COUNT},
    {"slotinfo", K_SLOTINFO},
    {"ignoreEsc", K_IGNOREESC},
    {"portrait", K_PORTRAIT},
    {"actiondrag", K_ACTIONDRAG},
    {"paperdoll", K_PAPERDOLL},
    {"encumbrance", K_ENCUMBRANCE},
    {"icon", K_ICON},
    {"tooltip", K_TOOLTIP},
    {"palette", K_PALETTE},
    {"colordisplay", K_COLORDISPLAY},
    {"style", K_STYLE},
    {"pad", K_PAD},
    {"progressbar", K_PROGRESSBAR},
    {"full", K_FULL},
    {"usages", K_USAGES},
    {"glow", K_GLOW},
    {"areamap", K_AREAMAP},
    {"map", K_MAP},
    {"template", K_TEMPLATE},
    {"worldmap", K_WORLDMAP},
    {"actionexit", K_ACTIONEXIT},
    {"actionenter", K_ACTIONENTER},
    {"force", K_FORCE},
    {"tint", K_TINT},
    {"actionbar", K_ACTIONBAR},
    {"res", K_RES},
    {"dynamic", K_DYNAMIC},
    {"pulse", K_PULSE},
    {"frameTimes", K_FRAMETIMES},
    {"actionsimpledrag", K_ACTIONSIMPLEDRAG},
    {"actionsimpledrop", K_ACTIONSIMPLEDROP},
    {"actionUpdate", K_ACTIONUPDATE},
    {"maxchars", K_MAXCHARS},
    {"hide", K_HIDE},
    {"sound", K_SOUND},
    {"shadow", K_SHADOW},
    {"respectClipping", K_RESPECTCLIPPING},
    {"actionHold", K_ACTIONHOLD},
    {"actionScroll", K_ACTIONSCROLL},
    {"fill", K_FILL},
    {"placeholder", K_PLACEHOLDER},
    {"seperator", K_SEPERATOR},
    {"ignoreEvents", K_IGNOREEVENTS},
    {"useFontZoom", K_USEFONTZOOM},
    {"size", K_SIZE},
    {"top", K_TOP},
    {"transparent", K_USEALPHA},
    {"useOverlayTint", K_USEOVERLAYTINT},
    {"overlayTint", K_OVERLAYTINT},
    {"queuedMovie", K_QUEUEDMOVIE},
    {"sequenceonce", K_SEQUENCEONCE},
    {"spellInfo", K_SPELLINFO},
    {"memorizedSpellInfo", K_MEMORIZEDSPELLINFO},
    {"respectConstraints", K_RESPECTCONSTRAINTS},
    {"clunkyScroll", K_CLUNKYSCROLL},
    {"scaleToClip", K_SCALETOCLIP},
    {"sliderBackground", K_SLIDERBACKGROUND},
    {"skipReset", K_SKIPRESET},
    {"password", K_PASSWORD},
};
constexpr int KEYWORD_COUNT = static_cast<int>(sizeof KEYWORDS / sizeof KEYWORDS[0]);
// Adding or removing a table entry means changing this number too, so that an entry lost by
// accident stops the build.
static_assert(KEYWORD_COUNT == 125, "the keyword table has 125 entries");

// The sort and the binary search in uiKeywordTerminal must agree on this order, letter case
// ignored; a different comparison in one of them would make the search miss words that are in the
// table.
int CompareKeywordsByName(const Keyword& a, const Keyword& b) { return strcasecmp(a.text, b.text); }

// Sorted once, on the first call, and shared afterwards. The two entries for "name" and for "top"
// end up side by side with equal terminals, so it does not matter which of them the binary search
// meets.
const std::vector<Keyword>& SortedKeywords() {
    static const std::vector<Keyword> sorted = [] {
        std::vector<Keyword> table(KEYWORDS, KEYWORDS + KEYWORD_COUNT);
        std::stable_sort(table.begin(), table.end(),
                         [](const Keyword& a, const Keyword& b) { return CompareKeywordsByName(a, b) < 0; });
        return table;
    }();
    return sorted;
}

// The longest word the keyword lookup compares; longer words are strings.
constexpr int KEYWORD_BUFFER = 64;

// --- Accumulators ------------------------------------------------------------------------------

uiMenu m;        // the menu being built
// There is a single item accumulator for all nesting levels: an attribute lands in whichever item
// closes next. This is why FeedBlock accepts the columns of a list only before the list's own
// attributes; otherwise the first cell item would carry those attributes away.
uiItem item;     // the item being built
// Holds the column's width until its block closes; the cell items are collected in the block and
// not here.
uiColumn column; // the list column being built
bool verboseSyntaxError = false;
// Guards against a load started from inside a load, which inline Lua in the menu text could do:
// the accumulators and the message state are shared, so two loads cannot overlap.
bool loading = false;                     // a load is running
// Set anew by each load before parsing starts, since messages logged while parsing use it.
std::string loadingFile;                  // what the load's messages call the text ("UI.menu")
// Emptied at the start of a load and kept after it, so that uiParseKeyReportedThisLoad can still
// answer until the next one.
std::vector<std::string> keysWithoutText; // the text keys this load reported, once each
// Holds the latest message alone; an earlier one of the same load survives only in the log.
std::string lastCompileError;             // the last attribute whose Lua did not compile, this load
bool compileErrorThisLoad = false;

void ShowBox(const char* title, const char* text) { uiShowErrorBox(title, text); }

// Moves the finished item out of the accumulator: copies it into the menu storage and resets the
// accumulator for the next item. The copy still has no kind, which CloseBlock sets, and it is not
// linked to anything, which AttachItem does.
uiItem* saveItem() {
    uiItem* saved = uiStoreItem(item);
    uiItemDefaults(item);
    lua_State* L = g_lua;
    if (saved->highlightGroup != nullptr && L != nullptr) {
        // Each highlight group starts with its first item.
        lua_getglobal(L, saved->highlightGroup);
        // Only nil counts as unset, so a group that already holds a value, even false, keeps it,
        // and later items of the same group leave the global alone.
        const bool unset = lua_isnil(L, -1);
        lua_pop(L, 1);
        if (unset) {
            // The address given to Lua is that of the stored copy; the accumulator's address would
            // be the same for all items and would name none of them.
            lua_pushlightuserdata(L, saved);
            lua_setglobal(L, saved->highlightGroup);
        }
    }
    return saved;
}

// --- Lua helpers -------------------------------------------------------------------------------

// Calls the global function name with one string argument; the result as text, "" when the
// call fails or gives neither a string nor a number.
std::string CallTextFunction(const char* function, const char* argument) {
    lua_State* L = g_lua;
    if (L == nullptr) return std::string();
    // The message handler goes below the function and its position is remembered as an absolute
    // index, because the pushes that follow would shift a relative one.
    lua_pushcfunction(L, uiLuaTraceback);
    const int handler = lua_gettop(L);
    // When the global does not exist, nil is called; that is an error inside the protected call
    // and ends in the empty result like any other failure.
    lua_getglobal(L, function);
    lua_pushstring(L, argument);
    std::string result;
    if (lua_pcall(L, 1, 1, handler) == LUA_OK) {
        // The type is tested first because lua_tolstring gives null for other types such as nil or
        // a table, and the string could not be built from that.
        if (lua_type(L, -1) == LUA_TSTRING || lua_type(L, -1) == LUA_TNUMBER) {
            size_t length = 0;
            const char* text = lua_tolstring(L, -1, &length);
            // Copied with its length before the stack is cut back: the text belongs to the Lua
            // value, and it may contain zero bytes.
            result.assign(text, length);
        }
    }
    // Removes the handler together with the result or the error message, so the stack is as it was
    // on both paths.
    lua_settop(L, handler - 1);
    return result;
}

// A text key is translated as the text is read: a key the translation hands back unchanged has
// no text (yet: an entry set further down the text comes too late), and the key would show on
// screen. Logged once a key and load, with the line that names it first.
void ReportKeyWithoutText(const std::string& key, const std::string& text, int line) {
    // A failed getUiString call arrives here as an empty text, which differs from the key, and is
    // therefore not reported as a missing text.
    if (key.empty() || text != key) return;
    // A linear search is enough, since the list holds just the keys that turned out to have no
    // text.
    if (std::find(keysWithoutText.begin(), keysWithoutText.end(), key) != keysWithoutText.end()) return;
    keysWithoutText.push_back(key);
    SDL_Log("%s:%d: text key %s has no text", loadingFile.c_str(), line, key.c_str());
}

// The colour of a fontcolors entry: its text read as hexadecimal, or 0xFFFFFFFF when the
// entry is missing or is no string.
uint32_t FontColor(const char* key) {
    lua_State* L = g_lua;
    // The default stays for a missing table, a missing entry and an entry that is not a string. An
    // entry "80FFFFFF" gives 0x80FFFFFF.
    uint32_t color = 0xFFFFFFFFu;
    if (L == nullptr) return color;
    lua_getglobal(L, "fontcolors");
    if (lua_istable(L, -1)) {
        lua_getfield(L, -1, key);
        // Compares the type instead of using lua_isstring, which also accepts numbers: a number
        // entry would then be turned into decimal text and read as hexadecimal digits.
        if (lua_type(L, -1) == LUA_TSTRING) color = static_cast<uint32_t>(strtoul(lua_tostring(L, -1), nullptr, 16));
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    return color;
}

// Runs one chunk of inline Lua from the menu text.
void RunInlineLua(const char* chunk, int length) {
    // Loads and then runs the chunk, keeping the two failures apart: a chunk that does not compile
    // shows Lua's message in the box, one that fails while running shows its own source there and
    // the message in the log. In both cases the load goes on with the next character. An empty
    // chunk is not run.
    lua_State* L = g_lua;
    if (L == nullptr || length <= 0) return;
    // The chunk points into the menu text and has no terminator of its own, so its length must go
    // along.
    if (quLoadLuaText(L, chunk, static_cast<size_t>(length), "menu") != LUA_OK) {
        const char* message = lua_tostring(L, -1);
        SDL_Log("Err: %s", message != nullptr ? message : "(no message)");
        ShowBox(CQuorin::m_sGameName, message != nullptr ? message : "");
        lua_pop(L, 1);
        return;
    }
    lua_pushcfunction(L, uiLuaTraceback);
    // The loaded chunk is already on top, so the handler is pushed after it and then moved below
    // it, where a protected call expects its handler.
    lua_insert(L, -2);
    const int handler = lua_gettop(L) - 1;
    // Menu text may come from the user's override folder: its Lua has the user's budget.
    if (quPCallLimited(L, 0, 0, "menu", USER_LUA_INSTRUCTION_LIMIT, handler) != LUA_OK) {
        const char* message = lua_tostring(L, -1);
        // A terminated copy of the chunk for the log and the box.
        const std::string text(chunk, static_cast<size_t>(length));
        SDL_Log("Error [%s] with inline lua: %s", message != nullptr ? message : "(no message)", text.c_str());
        ShowBox(CQuorin::m_sGameName, text.c_str());
        lua_pop(L, 1);
    }
    // By now a success has left nothing above the handler and a failure has had its message
    // popped, so removing the handler restores the stack.
    lua_remove(L, handler);
}

// --- Attribute forms ----------------------------------------------------------------------------

// Elements of an attribute after its keyword.
enum ElementKind : uint8_t { E_END, E_STRING, E_NUMBER, E_VALUE, E_COLOR, E_ALIGN, E_KEYWORD };

// One step in the grammar of an attribute. Apart from keyword elements the second field is 0,
// which SameElement relies on when it compares both fields.
struct Element {
    ElementKind kind;
    int keyword; // for E_KEYWORD
};

// The value picks one of the three rows of the table in FormsOf, so a new context also needs a
// larger table there.
enum Context : uint8_t { C_MENU, C_ITEM, C_COLUMN };

// What ApplyAttribute does for a completed form. Two spellings may share an action: "text align
// left top" and "align left top" both end in A_TEXT_ALIGN.
enum Action : int {
    A_MENU_NAME,
    A_MENU_PANEL,
    A_MENU_STATE,
    A_MENU_MODAL,
    A_MENU_MODAL_VALUE,
    A_MENU_OPACITY,
    A_MENU_GREYSCALE,
    A_MENU_ONOPEN,
    A_MENU_ONCLOSE,
    A_MENU_OFFSET,
    A_MENU_ALIGN,
    A_MENU_ENABLED,
    A_MENU_IGNOREESC,
    A_MENU_SIZE,
    A_COLUMN_WIDTH,
    A_AREA,
    A_PAD,
    A_RECTANGLE,
    A_RECTANGLE_OPACITY,
    A_TEXT_KEY,
    A_TEXT_REF,
    A_TEXT_LUA,
    A_TEXT_ALIGN,
    A_TEXT_POINT,
    A_TEXT_USEFONTZOOM,
    A_TEXT_FONT,
    A_TEXT_COLOR,
    A_TEXT_UPPER,
    A_TEXT_LOWER,
    A_TEXT_SHADOW,
    A_TEXT_HIGHLIGHT,
    A_TEXT_STYLE,
    A_OPACITY,
    A_HIGHLIGHT_COLOR,
    A_BAM,
    A_NAME,
    A_FRAME,
    A_SEQUENCE,
    A_SEQUENCEONCE,
    A_SCALETOCLIP,
    A_PASSWORD,
    A_GREYSCALE,
    A_USEALPHA,
    A_TOOLTIP,
    A_TOOLTIP_FORCE,
    A_TOOLTIP_FORCE_TOP,
    A_TOOLTIP_POSITION,
    A_GLOW,
    A_PULSE,
    A_ACTION,
    A_ACTIONDBL,
    A_ACTIONALT,
    A_ACTIONDRAG,
    A_ACTIONENTER,
    A_ACTIONEXIT,
    A_ACTIONUPDATE,
    A_ACTIONSIMPLEDRAG,
    A_ACTIONSIMPLEDROP,
    A_ACTIONHOLD,
    A_ACTIONSCROLL,
    A_ENABLED,
    A_IGNOREEVENTS,
    A_SUBTITLE_BACKGROUND,
    A_SUBTITLE_AREA,
    A_MOSAIC,
    A_RESPECTCLIPPING,
    A_ROWHEIGHT,
    A_ROWHEIGHT_DYNAMIC,
    A_ROWWIDTH,
    A_ROWBACKGROUND,
    A_TABLE,
    A_SCROLLBAR,
    A_SCROLLBAR_FUNC,
    A_SCROLLBAR_RESPECTCONSTRAINTS,
    A_SCROLLBAR_CLUNKYSCROLL,
    A_SCROLLBAR_HIDE,
    A_SCROLLBAR_SKIPRESET,
    A_VAR,
    A_MAXLINES,
    A_MAXCHARS,
    A_PLACEHOLDER,
    A_TOGGLE,
    A_ON,
    A_SOUND,
    A_CLICKABLE,
    A_LOOP,
    A_QUEUEDMOVIE,
    A_POSITION,
    A_SLIDERBACKGROUND,
    A_SETTINGS,
    A_HIGHLIGHTGROUP,
    A_HIDEHIGHLIGHT,
    A_ICON,
    A_COUNT,
    A_USAGES,
    A_SLOT_HIGHLIGHT,
    A_TINT,
    A_PORTRAIT,
    A_PAPERDOLL,
    A_ENCUMBRANCE,
    A_PROGRESSBAR,
    A_PROGRESSBAR_COLOR,
    A_PROGRESSBAR_FULL,
    A_BITMAP,
    A_BITMAP_RES,
    A_BITMAP_AREA,
    A_AREAMAP,
    A_WORLDMAP,
    A_PALETTE,
    A_COLORDISPLAY,
    A_FRAMETIMES,
    A_ACTIONBAR,
    A_FILL,
    A_SEPERATOR,
    A_USEOVERLAYTINT,
    A_OVERLAYTINT,
    A_SLOTINFO,
    A_SPELLINFO,
    A_MEMORIZEDSPELLINFO,
};

// The longest forms set this: "subtitle background" followed by four numbers is one keyword
// element plus four number elements.
constexpr int MAX_ELEMENTS = 5;

struct Form {
    Context context;
    int keyword;
    Action action;
    // One place more than the longest form needs. The places a table entry leaves out are zero,
    // which is E_END, so each list ends in a terminator and can be looked up even at position
    // MAX_ELEMENTS.
    Element elements[MAX_ELEMENTS + 1];
};

// Short names for the elements, so that each line of the table below reads like the grammar of its
// attribute.
constexpr Element S{E_STRING, 0};
constexpr Element N{E_NUMBER, 0};
constexpr Element V{E_VALUE, 0};
constexpr Element C{E_COLOR, 0};
constexpr Element A{E_ALIGN, 0};
// A keyword inside an attribute, such as "opacity" in "rectangle opacity 50". It also takes a
// place in the list of values, so the number after it is value 1 and not value 0.
constexpr Element Kw(int keyword) { return Element{E_KEYWORD, keyword}; }

// Every attribute: its context, keyword, action and the elements after the keyword.
const Form FORMS[] = {
    {C_MENU, K_NAME, A_MENU_NAME, {S}},
    {C_MENU, K_PANEL, A_MENU_PANEL, {N}},
    {C_MENU, K_STATE, A_MENU_STATE, {N}},
    {C_MENU, K_MODAL, A_MENU_MODAL, {}},
    {C_MENU, K_MODAL, A_MENU_MODAL_VALUE, {V}},
    {C_MENU, K_OPACITY, A_MENU_OPACITY, {V}},
    {C_MENU, K_GREYSCALE, A_MENU_GREYSCALE, {V}},
    {C_MENU, K_ONOPEN, A_MENU_ONOPEN, {S}},
    {C_MENU, K_ONCLOSE, A_MENU_ONCLOSE, {S}},
    {C_MENU, K_OFFSET, A_MENU_OFFSET, {N, N}},
    {C_MENU, K_ALIGN, A_MENU_ALIGN, {A, A}},
    {C_MENU, K_ENABLED, A_MENU_ENABLED, {S}},
    {C_MENU, K_IGNOREESC, A_MENU_IGNOREESC, {}},
    {C_MENU, K_SIZE, A_MENU_SIZE, {N, N}},
    {C_COLUMN, K_WIDTH, A_COLUMN_WIDTH, {V}},
    {C_ITEM, K_AREA, A_AREA, {N, N, N, N}},
    {C_ITEM, K_PAD, A_PAD, {N, N, N, N}},
    {C_ITEM, K_RECTANGLE, A_RECTANGLE, {N}},
    {C_ITEM, K_RECTANGLE, A_RECTANGLE_OPACITY, {Kw(K_OPACITY), V}},
    {C_ITEM, K_TEXT, A_TEXT_KEY, {S}},
    {C_ITEM, K_TEXT, A_TEXT_REF, {N}},
    {C_ITEM, K_TEXT, A_TEXT_LUA, {Kw(K_LUA), S}},
    {C_ITEM, K_TEXT, A_TEXT_ALIGN, {Kw(K_ALIGN), A, A}},
    {C_ITEM, K_ALIGN, A_TEXT_ALIGN, {A, A}},
    {C_ITEM, K_TEXT, A_TEXT_POINT, {Kw(K_POINT), N}},
    {C_ITEM, K_TEXT, A_TEXT_USEFONTZOOM, {Kw(K_USEFONTZOOM), N}},
    {C_ITEM, K_TEXT, A_TEXT_FONT, {Kw(K_FONT), S}},
    {C_ITEM, K_TEXT, A_TEXT_COLOR, {Kw(K_COLOR), C}},
    {C_ITEM, K_TEXT, A_TEXT_UPPER, {Kw(K_UPPER)}},
    {C_ITEM, K_TEXT, A_TEXT_LOWER, {Kw(K_LOWER)}},
    {C_ITEM, K_TEXT, A_TEXT_SHADOW, {Kw(K_SHADOW), V}},
    {C_ITEM, K_TEXT, A_TEXT_HIGHLIGHT, {Kw(K_HIGHLIGHT), V}},
    {C_ITEM, K_TEXT, A_TEXT_STYLE, {Kw(K_STYLE), S}},
    {C_ITEM, K_OPACITY, A_OPACITY, {V}},
    {C_ITEM, K_HIGHLIGHT, A_HIGHLIGHT_COLOR, {Kw(K_COLOR), C}},
    {C_ITEM, K_BAM, A_BAM, {V}},
    {C_ITEM, K_NAME, A_NAME, {S}},
    {C_ITEM, K_FRAME, A_FRAME, {V}},
    {C_ITEM, K_SEQUENCE, A_SEQUENCE, {V}},
    {C_ITEM, K_SEQUENCEONCE, A_SEQUENCEONCE, {V}},
    {C_ITEM, K_SCALETOCLIP, A_SCALETOCLIP, {}},
    {C_ITEM, K_PASSWORD, A_PASSWORD, {}},
    {C_ITEM, K_GREYSCALE, A_GREYSCALE, {V}},
    {C_ITEM, K_USEALPHA, A_USEALPHA, {V}},
    {C_ITEM, K_TOOLTIP, A_TOOLTIP, {V}},
    {C_ITEM, K_TOOLTIP, A_TOOLTIP_FORCE, {Kw(K_FORCE), V}},
    {C_ITEM, K_TOOLTIP, A_TOOLTIP_FORCE_TOP, {Kw(K_FORCE), Kw(K_TOP)}},
    {C_ITEM, K_TOOLTIP, A_TOOLTIP_POSITION, {Kw(K_POSITION), N}},
    {C_ITEM, K_GLOW, A_GLOW, {V}},
    {C_ITEM, K_PULSE, A_PULSE, {V}},
    {C_ITEM, K_ACTION, A_ACTION, {S}},
    {C_ITEM, K_ACTIONDBL, A_ACTIONDBL, {S}},
    {C_ITEM, K_ACTIONALT, A_ACTIONALT, {S}},
    {C_ITEM, K_ACTIONDRAG, A_ACTIONDRAG, {S}},
    {C_ITEM, K_ACTIONENTER, A_ACTIONENTER, {S}},
    {C_ITEM, K_ACTIONEXIT, A_ACTIONEXIT, {S}},
    {C_ITEM, K_ACTIONUPDATE, A_ACTIONUPDATE, {S}},
    {C_ITEM, K_ACTIONSIMPLEDRAG, A_ACTIONSIMPLEDRAG, {S}},
    {C_ITEM, K_ACTIONSIMPLEDROP, A_ACTIONSIMPLEDROP, {S}},
    {C_ITEM, K_ACTIONHOLD, A_ACTIONHOLD, {S}},
    {C_ITEM, K_ACTIONSCROLL, A_ACTIONSCROLL, {S}},
    {C_ITEM, K_ENABLED, A_ENABLED, {S}},
    {C_ITEM, K_IGNOREEVENTS, A_IGNOREEVENTS, {}},
    {C_ITEM, K_SUBTITLE, A_SUBTITLE_BACKGROUND, {Kw(K_BACKGROUND), N, N, N, N}},
    {C_ITEM, K_SUBTITLE, A_SUBTITLE_AREA, {Kw(K_AREA), N, N, N, N}},
    {C_ITEM, K_MOSAIC, A_MOSAIC, {V}},
    {C_ITEM, K_RESPECTCLIPPING, A_RESPECTCLIPPING, {}},
    {C_ITEM, K_ROWHEIGHT, A_ROWHEIGHT, {N}},
    {C_ITEM, K_ROWHEIGHT, A_ROWHEIGHT_DYNAMIC, {Kw(K_DYNAMIC)}},
    {C_ITEM, K_ROWWIDTH, A_ROWWIDTH, {N}},
    {C_ITEM, K_ROWBACKGROUND, A_ROWBACKGROUND, {V}},
    {C_ITEM, K_TABLE, A_TABLE, {S}},
    {C_ITEM, K_SCROLLBAR, A_SCROLLBAR, {S}},
    {C_ITEM, K_SCROLLBAR, A_SCROLLBAR_FUNC, {Kw(K_FUNC), S}},
    {C_ITEM, K_SCROLLBAR, A_SCROLLBAR_RESPECTCONSTRAINTS, {Kw(K_RESPECTCONSTRAINTS)}},
    {C_ITEM, K_SCROLLBAR, A_SCROLLBAR_CLUNKYSCROLL, {Kw(K_CLUNKYSCROLL), N}},
    {C_ITEM, K_SCROLLBAR, A_SCROLLBAR_HIDE, {Kw(K_HIDE), V}},
    {C_ITEM, K_SCROLLBAR, A_SCROLLBAR_SKIPRESET, {Kw(K_SKIPRESET)}},
    {C_ITEM, K_VAR, A_VAR, {S}},
    {C_ITEM, K_MAXLINES, A_MAXLINES, {N}},
    {C_ITEM, K_MAXCHARS, A_MAXCHARS, {N}},
    {C_ITEM, K_PLACEHOLDER, A_PLACEHOLDER, {S}},
    {C_ITEM, K_TOGGLE, A_TOGGLE, {S}},
    {C_ITEM, K_ON, A_ON, {S}},
    {C_ITEM, K_SOUND, A_SOUND, {S}},
    {C_ITEM, K_CLICKABLE, A_CLICKABLE, {V}},
    {C_ITEM, K_LOOP, A_LOOP, {}},
    {C_ITEM, K_QUEUEDMOVIE, A_QUEUEDMOVIE, {V}},
    {C_ITEM, K_POSITION, A_POSITION, {S}},
    {C_ITEM, K_SLIDERBACKGROUND, A_SLIDERBACKGROUND, {S}},
    {C_ITEM, K_SETTINGS, A_SETTINGS, {V}},
    {C_ITEM, K_HIGHLIGHTGROUP, A_HIGHLIGHTGROUP, {S}},
    {C_ITEM, K_HIDEHIGHLIGHT, A_HIDEHIGHLIGHT, {}},
    {C_ITEM, K_ICON, A_ICON, {V}},
    {C_ITEM, K_COUNT, A_COUNT, {V}},
    {C_ITEM, K_USAGES, A_USAGES, {V}},
    {C_ITEM, K_HIGHLIGHT, A_SLOT_HIGHLIGHT, {V}},
    {C_ITEM, K_TINT, A_TINT, {V}},
    {C_ITEM, K_PORTRAIT, A_PORTRAIT, {V}},
    {C_ITEM, K_PAPERDOLL, A_PAPERDOLL, {V}},
    {C_ITEM, K_ENCUMBRANCE, A_ENCUMBRANCE, {}},
    {C_ITEM, K_PROGRESSBAR, A_PROGRESSBAR, {V}},
    {C_ITEM, K_PROGRESSBAR, A_PROGRESSBAR_COLOR, {Kw(K_COLOR), C}},
    {C_ITEM, K_PROGRESSBAR, A_PROGRESSBAR_FULL, {Kw(K_FULL), C}},
    {C_ITEM, K_BITMAP, A_BITMAP, {V}},
    {C_ITEM, K_BITMAP, A_BITMAP_RES, {Kw(K_RES), S}},
    {C_ITEM, K_BITMAP, A_BITMAP_AREA, {Kw(K_AREA), N, N, N, N}},
    {C_ITEM, K_AREAMAP, A_AREAMAP, {}},
    {C_ITEM, K_WORLDMAP, A_WORLDMAP, {}},
    {C_ITEM, K_PALETTE, A_PALETTE, {N}},
    {C_ITEM, K_COLORDISPLAY, A_COLORDISPLAY, {N}},
    {C_ITEM, K_FRAMETIMES, A_FRAMETIMES, {}},
    {C_ITEM, K_ACTIONBAR, A_ACTIONBAR, {V}},
    {C_ITEM, K_FILL, A_FILL, {C}},
    {C_ITEM, K_SEPERATOR, A_SEPERATOR, {S}},
    {C_ITEM, K_USEOVERLAYTINT, A_USEOVERLAYTINT, {S}},
    {C_ITEM, K_OVERLAYTINT, A_OVERLAYTINT, {N, N, N}},
    {C_ITEM, K_SLOTINFO, A_SLOTINFO, {S}},
    {C_ITEM, K_SPELLINFO, A_SPELLINFO, {S}},
    {C_ITEM, K_MEMORIZEDSPELLINFO, A_MEMORIZEDSPELLINFO, {S}},
};
// FormsOf stores the form indexes as int16_t, which the table has to fit.
constexpr int FORM_COUNT = static_cast<int>(sizeof FORMS / sizeof FORMS[0]);

bool IsAlignment(int terminal) {
    return terminal == K_LEFT || terminal == K_TOP || terminal == K_RIGHT || terminal == K_BOTTOM ||
           terminal == K_CENTER;
}

// Maps both axes onto the same numbers that uiMenu.align uses. The axis comes from the position
// and not from the word: "align right center" gives horizontal 1 and vertical 2, and "left" and
// "top" are interchangeable.
int AlignmentOf(int terminal) {
    if (terminal == K_LEFT || terminal == K_TOP) return 0;
    if (terminal == K_RIGHT || terminal == K_BOTTOM) return 1;
    return 2;
}

// The lexer sends the sign as a token of its own, so a negative number begins with T_MINUS.
bool StartsNumber(int terminal) { return terminal == T_NUMBER || terminal == T_MINUS; }
// A keyword other than "lua" cannot start a value. Text that happens to be a keyword, such as
// "list", has to be quoted in the menu text to arrive as T_STRING.
bool StartsValue(int terminal) { return StartsNumber(terminal) || terminal == T_STRING || terminal == K_LUA; }

// Judges an element by its first token alone; FeedAttribute reads the rest of a longer element.
// E_END accepts nothing, so a form that is already complete never takes a further token.
bool ElementAccepts(const Element& element, int terminal) {
    switch (element.kind) {
    case E_STRING:
        return terminal == T_STRING;
    case E_NUMBER:
        return StartsNumber(terminal);
    case E_VALUE:
    case E_COLOR:
        return StartsValue(terminal);
    case E_ALIGN:
        return IsAlignment(terminal);
    case E_KEYWORD:
        return terminal == element.keyword;
    default:
        return false;
    }
}

// Decides which forms stay possible after an element has been read. Two elements that accept the
// same token but differ in kind are not the same, so a string element and a value element part
// ways here.
bool SameElement(const Element& a, const Element& b) { return a.kind == b.kind && a.keyword == b.keyword; }

// "text" is both an item kind and an attribute, so callers inside an item must settle that case
// before they ask here.
bool IsItemKind(int terminal) {
    switch (terminal) {
    case K_LABEL:
    case K_TEXT:
    case K_BUTTON:
    case K_LIST:
    case K_EDIT:
    case K_MOVIE:
    case K_SLIDER:
    case K_HANDLE:
    case K_SLOT:
    case K_MAP:
    case K_TEMPLATE:
        return true;
    default:
        return false;
    }
}

// Expects a terminal that IsItemKind accepted: the default branch stands for "template" and would
// also swallow a terminal that is no item kind.
int ItemType(int terminal) {
    switch (terminal) {
    case K_LABEL:
        return uiItem::LABEL;
    case K_TEXT:
        return uiItem::TEXT;
    case K_BUTTON:
        return uiItem::BUTTON;
    case K_LIST:
        return uiItem::LIST;
    case K_EDIT:
        return uiItem::EDIT;
    case K_MOVIE:
        return uiItem::MOVIE;
    case K_SLIDER:
        return uiItem::SLIDER;
    case K_HANDLE:
        return uiItem::HANDLE;
    case K_SLOT:
        return uiItem::SLOT;
    case K_MAP:
        return uiItem::MAP;
    default:
        return uiItem::TEMPLATE;
    }
}

// A list of at most N elements kept in place: the parser reads hundreds of thousands of
// attributes and allocates nothing for them.
template <class T, int N> struct FixedList {
    T items[N];
    int count = 0;

    // A value beyond the capacity is dropped without a sign, so the capacity has to cover the
    // longest form or the largest group of forms.
    void push_back(T value) {
        if (count < N) items[count++] = std::move(value);
    }
    size_t size() const { return static_cast<size_t>(count); }
    bool empty() const { return count == 0; }
    // Resets the count alone. The old elements, including the memory of their strings, stay in
    // place until they are overwritten.
    void clear() { count = 0; }
    T& operator[](size_t i) { return items[i]; }
    const T& operator[](size_t i) const { return items[i]; }
    T* begin() { return items; }
    T* end() { return items + count; }
    const T* begin() const { return items; }
    const T* end() const { return items + count; }
};

// The most forms one keyword starts in one context ("text" inside an item has 14).
constexpr int MAX_CANDIDATES = 16;
using Candidates = FixedList<int16_t, MAX_CANDIDATES>;

// The forms each keyword starts in each context, in table order.
const Candidates& FormsOf(Context context, int keyword) {
    // Built once from FORMS. Slot context * T_COUNT + keyword holds the matching form indexes, so
    // a lookup costs one index computation instead of a walk over the whole table. Table order is
    // kept because FeedAttribute lets the first matching form win.
    static const std::vector<Candidates> table = [] {
        std::vector<Candidates> forms(3 * static_cast<size_t>(T_COUNT));
        for (int i = 0; i < FORM_COUNT; ++i) {
            const size_t slot = static_cast<size_t>(FORMS[i].context) * T_COUNT + static_cast<size_t>(FORMS[i].keyword);
            forms[slot].push_back(static_cast<int16_t>(i));
        }
        return forms;
    }();
    static const Candidates none{};
    // A terminal outside the range gets an empty list, which reads as "no such attribute"; callers
    // need no check of their own.
    if (keyword < 0 || keyword >= T_COUNT) return none;
    return table[static_cast<size_t>(context) * T_COUNT + static_cast<size_t>(keyword)];
}

// --- Element values ----------------------------------------------------------------------------

// What one element of an attribute was: a number, a value (integer, string or Lua text), a
// colour (a value or four packed numbers), an alignment, a string or a keyword.
struct ElementValue {
    // The default kind is E_END, so an element that was not filled in cannot pass for a real one.
    ElementKind kind = E_END;
    // Alignments store 0, 1 or 2 here, and a keyword element stores its terminal.
    int number = 0;               // E_NUMBER, the integer of a value, the packed colour
    // -1 is no uiVariant type: it tells ColorVariant that number is already a finished colour and
    // must not be looked up.
    int valueType = 0;            // for values and colours: uiVariant type (0, 1 or 2), -1 packed colour
    std::string text;             // strings and Lua texts
    const void* record = nullptr; // a record address for function names
    // Offsets count from the start of the menu text. ApplyAttribute uses them to remember where
    // the numbers of an area stand.
    int offset = 0;               // where the element starts in the text
    int end = 0;                  // where it ends
    int line = 0;
};

bool StartsAttribute(Context context, int terminal) { return !FormsOf(context, terminal).empty(); }

// An odd count of minus signs negates and an even one cancels out: "- - 5" gives 5. NumberValue
// never exceeds INT_MAX, so the negated value still fits an int.
int Negate(long long value, int minusCount) { return static_cast<int>(minusCount % 2 ? -value : value); }

// A distinct address-like number for each compiled attribute's function name.
const void* NextRecord() {
    // Counts from 1 and is not reset between loads, so a later load does not reuse the function
    // names of an earlier one, whose globals may still exist in Lua. The pointer is a number in
    // disguise and must not be dereferenced.
    static uintptr_t records = 0;
    return reinterpret_cast<const void*>(++records);
}

// --- The parser ----------------------------------------------------------------------------------

enum BlockKind : uint8_t { B_MENU, B_ITEM, B_LIST, B_COLUMN };
// The order matters: Depth compares phases with >=, and a block moves on to a later phase as its
// parts arrive.
enum Phase : uint8_t { P_EMPTY, P_ATTRIBUTES, P_COLUMNS, P_ITEMS };

// An open block of the menu text. It holds the grammar state and the chains of finished children;
// the attribute values are in the accumulators and not here.
struct Block {
    BlockKind kind;
    Phase phase = P_EMPTY;
    int itemType = 0;     // B_ITEM
    int openerOffset = 0; // the "menu" keyword
    int openerLine = 0;
    bool hasAttributes = false; // B_LIST: attributes after the columns
    // The head and tail of the chain of finished items in a menu or column. The tail lets
    // AttachItem append without walking the chain, which keeps text order.
    uiItem* first = nullptr;
    uiItem* last = nullptr;
    // The same for the finished columns of a list.
    uiColumn* firstColumn = nullptr;
    uiColumn* lastColumn = nullptr;
};

// The attribute being read.
struct Attribute {
    // While this is set, each token goes to FeedAttribute before anything else looks at it.
    bool active = false;
    Context context = C_MENU;
    int keyword = 0;
    bool maybeNestedText = false; // "text" inside an item: '{' makes it a nested item
    // Starts as all forms of the keyword and shrinks with each element read, until the forms left
    // agree with everything seen so far.
    Candidates candidates;        // indexes into FORMS
    FixedList<ElementValue, MAX_ELEMENTS> values;
    // The element being read.
    bool inElement = false;
    ElementKind elementKind = E_END;
    int minusCount = 0;
    // Stays -1 until the element's first token arrives. For a negative number it is the offset of
    // the sign.
    int elementOffset = -1;
    // Set after the word "lua"; the next token must then be the string with the Lua source.
    bool luaSeen = false;
    FixedList<int, 4> colorNumbers;
    // Counted just for Depth, which treats tokens of an unfinished element as entries on the
    // stack.
    int pendingTokens = 0; // tokens of the element being read
};

// Compared with Depth after each accepted token. An item without attributes counts 2, so in a
// first menu that has only attributes so far, directly nested items reach 101 with the brace of
// the 49th, and parsing starts afresh.
constexpr int STACK_DEPTH = 100;

} // namespace

// Makes the Lua global name for a compiled function from a prefix and a record. Record 1 with
// prefix "variant" becomes "variant0x1" where the C library prints pointers with 0x. The prefix
// must begin with a letter or an underscore for the result to be a Lua name, and it must tell
// apart the functions that share a record.
std::string uiRecordName(const char* prefix, const void* record) {
    char name[96];
    snprintf(name, sizeof name, "%s%p", prefix, record);
    // "%p" may print "(nil)" or hexadecimal with letters; keep it a Lua name.
    for (char* p = name; *p != '\0'; ++p) {
        if (!isalnum(static_cast<unsigned char>(*p)) && *p != '_') *p = '_';
    }
    return name;
}

// Everything the parser remembers between two tokens. At most one of pendingClose,
// attribute.active and pendingOpener is waiting at a time, and uiParse settles them in that order
// before it looks at the block itself.
struct uiParser {
    std::vector<Block> blocks;
    bool menusDone = false; // at least one menu is finished: one entry
    // -1 when there is none. While it is set, nothing but a '{' is accepted.
    int pendingOpener = -1; // a block keyword waiting for its '{'
    int pendingOpenerOffset = 0;
    int pendingOpenerLine = 0;
    bool pendingClose = false; // a '}' waiting for its block to be finished
    int closeEnd = 0;          // where that '}' ends
    Attribute attribute;
    // Above 0 while syntax errors are kept quiet. It starts below 0, so the first error is
    // reported.
    int errorCountdown = -1;
    const uiLexContext* context = nullptr;
    bool failed = false;
};

namespace {

// Counts how deep the grammar is at this moment. A block counts 2 for its keyword and brace, plus
// 1 for each kind of content it has. Example in a first menu that already holds one item: the menu
// counts 4, an open label with one finished attribute 3, and "area" with two of its numbers read
// 3, which makes 10.
int Depth(const uiParser& p) {
    int depth = p.menusDone ? 1 : 0;
    for (const Block& block : p.blocks) {
        depth += 2;
        if (block.kind == B_LIST) {
            depth += block.phase >= P_COLUMNS ? 1 : 0;
            depth += block.hasAttributes ? 1 : 0;
        } else {
            depth += block.phase >= P_ATTRIBUTES ? 1 : 0;
            depth += block.phase >= P_ITEMS ? 1 : 0;
        }
    }
    // Both are tokens that have been accepted but not yet turned into a block change.
    if (p.pendingOpener >= 0) ++depth;
    if (p.pendingClose) ++depth;
    const Attribute& a = p.attribute;
    if (a.active) depth += 1 + static_cast<int>(a.values.size()) + a.pendingTokens;
    return depth;
}

std::string TokenText(const uiToken* token) {
    // The token points into the menu text without a terminator, so the text is copied by length;
    // an empty token gives an empty string.
    if (token == nullptr || token->start == nullptr || token->length <= 0) return std::string();
    return std::string(token->start, static_cast<size_t>(token->length));
}

int OffsetOf(const uiParser& p, const uiToken* token) {
    if (p.context == nullptr || token == nullptr || token->start == nullptr) return 0;
    // Valid because the token's start lies inside the text of the context passed with it.
    return static_cast<int>(token->start - p.context->text);
}

// The offending token is dropped and the parser state stays, so the parser waits for a token that
// does fit. A run of bad tokens is reported once: after an error, three tokens have to be accepted
// before another one is logged, and an error in between starts the count again.
void SyntaxError(uiParser& p, const uiToken* token) {
    if (p.errorCountdown <= 0) {
        const std::string text = TokenText(token);
        char message[512];
        // The token text is cut to 400 characters so that the line and column still fit into the
        // buffer when an unclosed string runs on for pages.
        snprintf(message, sizeof message, "Invalid token in menu: [%.400s] on line %d, character %d", text.c_str(),
                 token != nullptr ? token->line : 0, token != nullptr ? token->column : 0);
        SDL_Log("%s", message);
        if (verboseSyntaxError) ShowBox("Menu Error", message);
    }
    p.errorCountdown = 3;
}

// Forgets the open blocks and the attribute being read. Menus already entered in the table stay
// there. With menusDone cleared, the end of the text counts as an error unless another menu is
// finished after this.
void ResetStack(uiParser& p) {
    p.blocks.clear();
    p.menusDone = false;
    p.pendingOpener = -1;
    p.pendingClose = false;
    p.attribute = Attribute();
}

// A token was accepted: true, or false when it would take the stack past its depth (the stack
// is then emptied and the token dropped).
bool Accept(uiParser& p, const uiToken* token) {
    // The check comes after the token has changed the state, so it sees the depth including that
    // token.
    if (Depth(p) > STACK_DEPTH) {
        SDL_Log("Menu nested too deeply on line %d: parsing starts afresh", token != nullptr ? token->line : 0);
        ResetStack(p);
        return false;
    }
    // Each accepted token brings the parser closer to reporting syntax errors again.
    --p.errorCountdown;
    return true;
}

// --- Applying attributes -------------------------------------------------------------------------

uiVariant* ValueVariant(const ElementValue& value, const char* prefix) {
    // A string is stored as a constant and Lua source becomes a compiled function. The prefix
    // matters for the function's name alone.
    if (value.valueType == uiVariant::TYPE_STRING) return uiNewStringVariant(value.text.c_str());
    if (value.valueType == uiVariant::TYPE_LUA)
        return stringToVariant(value.text.c_str(), uiRecordName(prefix, value.record).c_str());
    return uiNewIntVariant(value.number);
}

// Four numbers are the colour itself, while a single number or a string is a key of the Lua table
// fontcolors: "color 3" looks up the entry "3". The lookup happens now and its result is stored as
// a constant, so a later change of fontcolors does not reach the item. Lua source stays a function
// and is evaluated on demand.
uiVariant* ColorVariant(const ElementValue& value) {
    if (value.valueType == -1) return uiNewIntVariant(value.number);
    if (value.valueType == uiVariant::TYPE_INT) {
        char key[16];
        snprintf(key, sizeof key, "%d", value.number);
        return uiNewIntVariant(static_cast<int>(FontColor(key)));
    }
    if (value.valueType == uiVariant::TYPE_STRING)
        return uiNewIntVariant(static_cast<int>(FontColor(value.text.c_str())));
    return ValueVariant(value, "variant");
}

// Compiled without a return, for attributes that are run for their effect; Expression is for those
// whose result is read.
int Statement(const ElementValue& value, const char* prefix) {
    return uiCompileStatement(value.text.c_str(), uiRecordName(prefix, value.record).c_str());
}

int Expression(const ElementValue& value, const char* prefix) {
    return uiCompileExpression(value.text.c_str(), uiRecordName(prefix, value.record).c_str());
}

// For source put together from a shorthand. Several functions then share one record, so each call
// needs a prefix of its own; with equal prefixes the later function would replace the earlier
// global.
int Expression(const std::string& text, const char* prefix, const void* record) {
    return uiCompileExpression(text.c_str(), uiRecordName(prefix, record).c_str());
}

int Statement(const std::string& text, const char* prefix, const void* record) {
    return uiCompileStatement(text.c_str(), uiRecordName(prefix, record).c_str());
}

uiVariant* ExpressionVariant(const std::string& text, const char* prefix, const void* record) {
    return stringToVariant(text.c_str(), uiRecordName(prefix, record).c_str());
}

// NumberValue holds oversized numbers at INT_MAX, and adding one to that would overflow.
int SaturatingIncrement(int value) { return value == INT_MAX ? INT_MAX : value + 1; }

using Values = FixedList<ElementValue, MAX_ELEMENTS>;

// The first number becomes the lowest byte: 255 0 0 128 gives 0x800000FF. Each number is cut to
// its low eight bits, so 256 counts as 0 and -1 as 255. first skips a keyword at the front of the
// values, and four values must follow it.
uint32_t PackBytes(const Values& values, size_t first) {
    uint32_t packed = 0;
    for (size_t i = 0; i < 4; ++i)
        packed |= (static_cast<uint32_t>(values[first + i].number) & 0xFFu) << (8 * i);
    return packed;
}

// "text style S": colour, font, point size, zoom, alignment, upper case and padding from the
// entry S of the Lua table styles.
void ApplyStyle(const char* styleName) {
    // Writes straight into the item accumulator, so the order in the text decides: an attribute
    // after the style overrides it, and one before it is overwritten where the style sets the same
    // field.
    lua_State* L = g_lua;
    if (L == nullptr) return;
    lua_getglobal(L, "styles");
    if (!lua_istable(L, -1)) {
        SDL_Log("Menu text style %s: there is no table styles", styleName);
        lua_pop(L, 1);
        return;
    }
    lua_getfield(L, -1, styleName);
    if (!lua_istable(L, -1)) {
        SDL_Log("Menu text style %s is not defined", styleName);
        lua_pop(L, 2);
        return;
    }
    // An absolute index, since the values pushed below would shift a relative one.
    const int style = lua_gettop(L);
    lua_getfield(L, style, "color");
    // The style's colour is a key of fontcolors and not a colour. A number is accepted as well and
    // becomes its text, so 3 looks up the entry "3".
    item.text.color = uiNewIntVariant(static_cast<int>(
        FontColor(lua_type(L, -1) == LUA_TSTRING || lua_type(L, -1) == LUA_TNUMBER ? lua_tostring(L, -1) : "")));
    lua_pop(L, 1);
    lua_getfield(L, style, "font");
    // A style without a font leaves the font given earlier in place, unlike the fields that
    // follow, which are assigned in any case.
    if (lua_isstring(L, -1)) item.text.font = uiStoreString(lua_tostring(L, -1));
    lua_pop(L, 1);
    lua_getfield(L, style, "point");
    item.text.point = quLuaToInt32(L, -1);
    lua_pop(L, 1);
    lua_getfield(L, style, "useFontZoom");
    item.text.useFontZoom = quLuaToInt32(L, -1);
    lua_pop(L, 1);
    const char* alignKeys[2] = {"halign", "valign"};
    int* alignFields[2] = {&item.text.halign, &item.text.valign};
    for (int i = 0; i < 2; ++i) {
        lua_getfield(L, style, alignKeys[i]);
        // A missing or unknown word falls through to 2, centre. As in the menu text, the words of
        // both axes mean the same here.
        const char* text = lua_isstring(L, -1) ? lua_tostring(L, -1) : "";
        if (strcasecmp(text, "LEFT") == 0 || strcasecmp(text, "TOP") == 0) {
            *alignFields[i] = 0;
        } else if (strcasecmp(text, "RIGHT") == 0 || strcasecmp(text, "BOTTOM") == 0) {
            *alignFields[i] = 1;
        } else {
            *alignFields[i] = 2;
        }
        lua_pop(L, 1);
    }
    lua_getfield(L, style, "upper");
    // Any value other than nil switches upper case on, false included.
    if (!lua_isnil(L, -1)) item.text.upper = 1;
    lua_pop(L, 1);
    lua_getfield(L, style, "pad");
    if (lua_istable(L, -1)) {
        int* pads[4] = {&item.pad.left, &item.pad.top, &item.pad.right, &item.pad.bottom};
        for (int i = 0; i < 4; ++i) {
            // Lua arrays start at 1, so entries 1 to 4 are left, top, right and bottom. Each value
            // is popped before the next read to keep the pad table on top.
            lua_rawgeti(L, -1, i + 1);
            *pads[i] = quLuaToInt32(L, -1);
            lua_pop(L, 1);
        }
    }
    // The pad entry, the style and the table styles.
    lua_pop(L, 3);
}

// The slot shorthand: every slot attribute from the Lua slot table named by S.
void ApplySlotInfo(const ElementValue& value) {
    // The text is pasted into Lua source, so it has to be an expression that can be indexed:
    // "slots[3]" gives the icon expression "slots[3].item.icon" and the action
    // "Vantorix_SwapSlot(slots[3].id)".
    const std::string& s = value.text;
    // One record serves all the functions below; their prefixes keep the names apart.
    const void* r = value.record;
    item.slot.icon = ExpressionVariant(s + ".item.icon", "variant_icon", r);
    item.slot.count = ExpressionVariant(s + ".item.count", "variant_count", r);
    item.slot.usages = ExpressionVariant(s + ".item.usages", "variant_usages", r);
    item.slot.highlight = ExpressionVariant(s + ".highlight", "variant_highlight", r);
    item.slot.tint = ExpressionVariant(s + ".item.tint", "variant_tint", r);
    item.tooltip.value = ExpressionVariant(s + ".tooltip", "variant_tooltip", r);
    item.enabled = Expression(s + ".valid", "valid", r);
    // Compiled as an expression, so the result of the call is returned to whoever runs the action;
    // the two that follow return nothing.
    item.actions.action = Expression("Vantorix_SwapSlot(" + s + ".id)", "action", r);
    item.actions.alt = Statement("showItemDescriptionInventory(" + s + ".slotName)", "actionalt", r);
    item.actions.dbl = Statement("slotDoubleClick(" + s + ".slotName)", "actiondbl", r);
}

// The spell shorthands.
void buildSpellUiItem(const ElementValue& value, bool memorized) {
    const std::string& s = value.text;
    const void* r = value.record;
    // Evaluated on demand, so the item is enabled whenever the expression currently gives a value
    // other than nil.
    item.enabled = Expression(s + "~= nil", "enabled", r);
    item.slot.icon = ExpressionVariant(s + ".icon", "variant_icon", r);
    item.tooltip.value = ExpressionVariant("Vantorix_FetchString(" + s + ".name)", "variant_tooltip", r);
    // The comparison gives a boolean, which reads as 1 when castable is 0 and as 0 otherwise.
    item.greyscale = ExpressionVariant(s + ".castable == 0", "variant_greyscale", r);
    // The Lua source is a quoted literal, so this is a function that returns a fixed name.
    item.bam.name = ExpressionVariant("'IVSLOT'", "variant_bam", r);
    if (memorized) {
        item.actions.action = Expression("unmemorizeSpell(" + s + ")", "action", r);
        // The second argument is the one difference between the two description calls, as the
        // action is between the two lists of spells.
        item.actions.alt = Statement("showSpellDetails(" + s + ", true)", "actionalt", r);
    } else {
        item.actions.action = Expression("memorizeSpell(" + s + ")", "action", r);
        item.actions.alt = Statement("showSpellDetails(" + s + ", false)", "actionalt", r);
    }
}

// v holds one value for each element after the attribute's keyword, inner keywords included: the
// number of "text point 12" is v[1], because v[0] is the word "point". CompleteCandidate has
// matched the number of values to the form, so the indexes used here exist. Values are assigned,
// not merged, so of two equal attributes in a block the later one stands.
void ApplyAttribute(const uiParser& p, Action action, const Values& v) {
    switch (action) {
    case A_MENU_NAME:
        m.name = uiStoreString(v[0].text.c_str());
        break;
    case A_MENU_PANEL:
        m.panel = v[0].number;
        break;
    case A_MENU_STATE:
        m.state = v[0].number;
        break;
    case A_MENU_MODAL:
        // "modal" on its own means the constant 1; with a value, the next case applies.
        m.modal = uiNewIntVariant(1);
        break;
    case A_MENU_MODAL_VALUE:
        m.modal = ValueVariant(v[0], "variant");
        break;
    case A_MENU_OPACITY:
        m.opacity = ValueVariant(v[0], "variant");
        break;
    case A_MENU_GREYSCALE:
        m.greyscale = ValueVariant(v[0], "variant");
        break;
    case A_MENU_ONOPEN:
        m.onOpen = Statement(v[0], "onopen");
        break;
    case A_MENU_ONCLOSE:
        m.onClose = Statement(v[0], "onclose");
        break;
    case A_MENU_OFFSET:
        m.offset.x = v[0].number;
        m.offset.y = v[1].number;
        break;
    case A_MENU_ALIGN:
        m.align.horizontal = v[0].number;
        m.align.vertical = v[1].number;
        break;
    case A_MENU_ENABLED:
        m.enabled = Expression(v[0], "enabled");
        break;
    case A_MENU_IGNOREESC:
        m.ignoreEsc = 1;
        break;
    case A_MENU_SIZE:
        m.size.width = v[0].number;
        m.size.height = v[1].number;
        break;
    case A_COLUMN_WIDTH:
        column.width = ValueVariant(v[0], "variant");
        break;
    case A_AREA:
        item.area = SDL_Rect{v[0].number, v[1].number, v[2].number, v[3].number};
        // Remembers where the four numbers stand so that saveMenus can replace just them. For
        // "area 10 20 300 40" the span begins at the 1 of 10 and is 12 characters long. It refers
        // to the kept copy of the text, which outlives the load.
        item.areaSource = p.context != nullptr ? p.context->text : nullptr;
        item.areaSourceOffset = v[0].offset;
        item.areaSourceLength = v[3].end - v[0].offset;
        item.areaSourceLine = v[0].line;
        break;
    case A_PAD:
        item.pad = {v[0].number, v[1].number, v[2].number, v[3].number};
        break;
    case A_RECTANGLE:
        // Style 0 is a real style, so it is stored as 1; a field left at 0 means no rectangle.
        item.rectangle.style = SaturatingIncrement(v[0].number);
        break;
    case A_RECTANGLE_OPACITY:
        item.rectangle.opacity = ValueVariant(v[1], "variant");
        break;
    case A_TEXT_KEY: {
        // The untranslated key is kept beside the translated text, so that the text can be fetched
        // again for another language.
        item.text.key = uiStoreString(v[0].text.c_str());
        const std::string text = CallTextFunction("getUiString", v[0].text.c_str());
        ReportKeyWithoutText(v[0].text, text, v[0].line);
        item.text.value = uiNewStringVariant(text.c_str());
        break;
    }
    case A_TEXT_REF:
        // An integer constant stands for a string reference; the text is looked up by whoever
        // reads the value.
        item.text.value = uiNewIntVariant(v[0].number);
        break;
    case A_TEXT_LUA:
        item.text.value = ExpressionVariant(v[1].text, "variant", v[1].record);
        break;
    case A_TEXT_ALIGN: {
        // Two spellings arrive here. "text align left top" has three values, the first being the
        // keyword, and "align left top" has two, so the alignments are counted from the end.
        const size_t first = v.size() - 2;
        item.text.halign = v[first].number;
        item.text.valign = v[first + 1].number;
        break;
    }
    case A_TEXT_POINT:
        item.text.point = v[1].number;
        break;
    case A_TEXT_USEFONTZOOM:
        item.text.useFontZoom = v[1].number;
        break;
    case A_TEXT_FONT:
        item.text.font = uiStoreString(v[1].text.c_str());
        break;
    case A_TEXT_COLOR:
        item.text.color = ColorVariant(v[1]);
        break;
    case A_TEXT_UPPER:
        item.text.upper = 1;
        break;
    case A_TEXT_LOWER:
        item.text.lower = 1;
        break;
    case A_TEXT_SHADOW:
        item.text.shadow = ValueVariant(v[1], "variant");
        break;
    case A_TEXT_HIGHLIGHT:
        item.text.highlight = ValueVariant(v[1], "variant");
        break;
    case A_TEXT_STYLE:
        ApplyStyle(v[1].text.c_str());
        break;
    case A_OPACITY:
        item.opacity = ValueVariant(v[0], "variant");
        break;
    case A_HIGHLIGHT_COLOR:
        item.highlight.color = ColorVariant(v[1]);
        break;
    case A_BAM:
        item.bam.name = ValueVariant(v[0], "variant");
        break;
    case A_NAME:
        item.name = uiStoreString(v[0].text.c_str());
        break;
    case A_FRAME:
        item.bam.frame = ValueVariant(v[0], "variant");
        break;
    case A_SEQUENCE:
        item.bam.sequence = ValueVariant(v[0], "variant");
        break;
    case A_SEQUENCEONCE:
        item.bam.sequenceOnce = ValueVariant(v[0], "variant");
        break;
    case A_SCALETOCLIP:
        item.scaleToClip = 1;
        break;
    case A_PASSWORD:
        item.edit.password = 1;
        break;
    case A_GREYSCALE:
        item.greyscale = ValueVariant(v[0], "variant");
        break;
    case A_USEALPHA:
        item.useAlpha = ValueVariant(v[0], "variant");
        break;
    case A_TOOLTIP:
        item.tooltip.value = ValueVariant(v[0], "variant");
        break;
    case A_TOOLTIP_FORCE:
        item.tooltip.force = ValueVariant(v[1], "variant");
        break;
    case A_TOOLTIP_FORCE_TOP:
        item.tooltip.forceTop = 1;
        break;
    case A_TOOLTIP_POSITION:
        item.tooltip.position = v[1].number;
        break;
    case A_GLOW:
        item.glow = ValueVariant(v[0], "variant");
        break;
    case A_PULSE:
        item.pulse = ValueVariant(v[0], "variant");
        break;
    case A_ACTION:
        item.actions.action = Statement(v[0], "action");
        break;
    case A_ACTIONDBL:
        item.actions.dbl = Statement(v[0], "actiondbl");
        break;
    case A_ACTIONALT:
        item.actions.alt = Statement(v[0], "actionalt");
        break;
    case A_ACTIONDRAG:
        // Compiled as an expression, unlike its neighbours: the result of the drag function is
        // meant to be read.
        item.actions.drag = Expression(v[0], "actiondrag");
        break;
    case A_ACTIONENTER:
        item.actions.enter = Statement(v[0], "actionenter");
        break;
    case A_ACTIONEXIT:
        item.actions.exit = Statement(v[0], "actionexit");
        break;
    case A_ACTIONUPDATE:
        item.actions.update = Statement(v[0], "actionupdate");
        break;
    case A_ACTIONSIMPLEDRAG:
        item.actions.simpleDrag = Statement(v[0], "actionsimpledrag");
        break;
    case A_ACTIONSIMPLEDROP:
        item.actions.simpleDrop = Statement(v[0], "actionsimpledrop");
        break;
    case A_ACTIONHOLD:
        item.actions.hold = Statement(v[0], "actionhold");
        break;
    case A_ACTIONSCROLL:
        item.actions.scroll = Statement(v[0], "actionscroll");
        break;
    case A_ENABLED:
        item.enabled = Expression(v[0], "enabled");
        break;
    case A_IGNOREEVENTS:
        item.ignoreEvents = 1;
        break;
    case A_SUBTITLE_BACKGROUND:
        // Value 0 is the word "background", so the four bytes start at 1.
        item.movie.subtitleBackground = PackBytes(v, 1);
        break;
    case A_SUBTITLE_AREA:
        item.movie.subtitleArea = SDL_Rect{v[1].number, v[2].number, v[3].number, v[4].number};
        break;
    case A_MOSAIC:
        item.mosaic = ValueVariant(v[0], "variant");
        break;
    case A_RESPECTCLIPPING:
        item.respectClipping = 1;
        break;
    case A_ROWHEIGHT:
        item.list.rowHeight = v[0].number;
        break;
    case A_ROWHEIGHT_DYNAMIC:
        item.list.dynamicRowHeight = 1;
        break;
    case A_ROWWIDTH:
        item.list.rowWidth = v[0].number;
        break;
    case A_ROWBACKGROUND:
        item.list.rowBackground = ValueVariant(v[0], "variant");
        break;
    case A_TABLE:
        item.list.table = Expression(v[0], "table");
        break;
    case A_SCROLLBAR:
        item.scrollbar.name = uiStoreString(v[0].text.c_str());
        break;
    case A_SCROLLBAR_FUNC:
        item.scrollbar.func = uiStoreString(v[1].text.c_str());
        break;
    case A_SCROLLBAR_RESPECTCONSTRAINTS:
        item.scrollbar.respectConstraints = 1;
        break;
    case A_SCROLLBAR_CLUNKYSCROLL:
        item.scrollbar.clunkyScroll = v[1].number;
        break;
    case A_SCROLLBAR_HIDE:
        item.scrollbar.hide = ValueVariant(v[1], "variant");
        break;
    case A_SCROLLBAR_SKIPRESET:
        item.scrollbar.skipReset = 1;
        break;
    case A_VAR:
        item.edit.var = uiStoreString(v[0].text.c_str());
        break;
    case A_MAXLINES:
        item.edit.maxLines = v[0].number;
        break;
    case A_MAXCHARS:
        item.edit.maxChars = v[0].number;
        break;
    case A_PLACEHOLDER: {
        // Translated at load like the key of "text", but the key itself is not stored.
        const std::string text = CallTextFunction("getUiString", v[0].text.c_str());
        ReportKeyWithoutText(v[0].text, text, v[0].line);
        item.edit.placeholder = uiNewStringVariant(text.c_str());
        break;
    }
    case A_TOGGLE:
        item.button.toggle = uiStoreString(v[0].text.c_str());
        break;
    case A_ON:
        item.button.on = uiStoreString(v[0].text.c_str());
        break;
    case A_SOUND:
        item.sound = uiStoreString(v[0].text.c_str());
        break;
    case A_CLICKABLE:
        item.clickable = ValueVariant(v[0], "variant");
        break;
    case A_LOOP:
        item.movie.loop = 1;
        break;
    case A_QUEUEDMOVIE:
        item.movie.queuedMovie = ValueVariant(v[0], "variant");
        break;
    case A_POSITION:
        item.slider.position = uiStoreString(v[0].text.c_str());
        break;
    case A_SLIDERBACKGROUND:
        item.slider.background = uiStoreString(v[0].text.c_str());
        break;
    case A_SETTINGS:
        item.slider.settings = ValueVariant(v[0], "variant");
        break;
    case A_HIGHLIGHTGROUP:
        item.highlightGroup = uiStoreString(v[0].text.c_str());
        break;
    case A_HIDEHIGHLIGHT:
        // The one flag among these attributes that is cleared instead of set; uiItemDefaults turns
        // it on.
        item.highlightVisible = 0;
        break;
    case A_ICON:
        item.slot.icon = ValueVariant(v[0], "variant");
        break;
    case A_COUNT:
        item.slot.count = ValueVariant(v[0], "variant");
        break;
    case A_USAGES:
        item.slot.usages = ValueVariant(v[0], "variant");
        break;
    case A_SLOT_HIGHLIGHT:
        item.slot.highlight = ValueVariant(v[0], "variant");
        break;
    case A_TINT:
        item.slot.tint = ValueVariant(v[0], "variant");
        break;
    case A_PORTRAIT:
        item.slot.portrait = ValueVariant(v[0], "variant");
        break;
    case A_PAPERDOLL:
        item.slot.paperdoll = ValueVariant(v[0], "variant");
        break;
    case A_ENCUMBRANCE:
        item.encumbrance = 1;
        break;
    case A_PROGRESSBAR:
        item.progressbar.value = ValueVariant(v[0], "variant");
        break;
    case A_PROGRESSBAR_COLOR:
        item.progressbar.color = ColorVariant(v[1]);
        break;
    case A_PROGRESSBAR_FULL:
        item.progressbar.fullColor = ColorVariant(v[1]);
        break;
    case A_BITMAP:
        item.bitmap.name = ValueVariant(v[0], "variant");
        break;
    case A_BITMAP_RES:
        item.bitmap.res = Expression(v[1], "resname");
        break;
    case A_BITMAP_AREA:
        item.bitmap.area = SDL_Rect{v[1].number, v[2].number, v[3].number, v[4].number};
        break;
    case A_AREAMAP:
        item.map.kind = 1;
        break;
    case A_WORLDMAP:
        item.map.kind = 2;
        break;
    case A_PALETTE:
        item.palette = v[0].number;
        break;
    case A_COLORDISPLAY:
        item.colorDisplay = v[0].number;
        break;
    case A_FRAMETIMES:
        item.frameTimes = 1;
        break;
    case A_ACTIONBAR:
        item.actionbar = ValueVariant(v[0], "variant");
        break;
    case A_FILL:
        item.fill = ColorVariant(v[0]);
        break;
    case A_SEPERATOR:
        item.list.seperator = Expression(v[0], "seperator");
        break;
    case A_USEOVERLAYTINT:
        item.useOverlayTint = Expression(v[0], "useOverlayTint");
        break;
    case A_OVERLAYTINT:
        item.overlayTint[0] = v[0].number;
        item.overlayTint[1] = v[1].number;
        item.overlayTint[2] = v[2].number;
        break;
    case A_SLOTINFO:
        ApplySlotInfo(v[0]);
        break;
    case A_SPELLINFO:
        buildSpellUiItem(v[0], false);
        break;
    case A_MEMORIZEDSPELLINFO:
        buildSpellUiItem(v[0], true);
        break;
    }
}

// --- Blocks --------------------------------------------------------------------------------------

void AttachItem(uiParser& p, uiItem* saved) {
    // Links a finished item to the block around it. The finished block must already be off the
    // stack, so that the last one is its parent.
    if (p.blocks.empty()) return;
    Block& parent = p.blocks.back();
    if (parent.kind == B_MENU || parent.kind == B_COLUMN) {
        if (parent.last != nullptr) {
            parent.last->next = saved;
        } else {
            parent.first = saved;
        }
        parent.last = saved;
        // From here on FeedBlock refuses further attributes in this menu or column.
        parent.phase = P_ITEMS;
    } else {
        // An item inside an item: the enclosing item's prototype.
        item.child = saved;
        // The nested item counts as an attribute of its parent, which is enough for the parent to
        // be closed. saveItem had just reset the accumulator, so the pointer goes into the
        // enclosing item's own fields.
        if (parent.kind == B_LIST) {
            parent.hasAttributes = true;
        } else {
            parent.phase = P_ATTRIBUTES;
        }
    }
}

// Completes the menu accumulator, enters it in the table and clears it for the next menu.
void FinishMenu(uiParser& p, const Block& block) {
    m.items = block.first;
    m.source = p.context != nullptr ? p.context->text : nullptr;
    m.sourceOffset = block.openerOffset;
    // closeEnd is one past the closing brace, so the length covers the text from "menu" up to and
    // including the brace.
    m.sourceLength = p.closeEnd - block.openerOffset;
    m.sourceLine = block.openerLine;
    // A menu that does not fit is logged and skipped, and the rest of the text is still read, with
    // its Lua and its messages.
    if (menuCount >= MAX_MENUS) {
        SDL_Log("Too many menus: menu %s on line %d is left out (at most %d)", m.name != nullptr ? m.name : "(unnamed)",
                block.openerLine, MAX_MENUS);
    } else {
        menus[menuCount++] = m;
        // Sorting after each menu keeps the binary search in findMenu usable at any time, also for
        // Lua that runs in the middle of a load. The sort is stable, so menus with the same name,
        // panel and state stay in text order. It moves records around: a uiMenu pointer taken
        // earlier may afterwards refer to another menu.
        std::stable_sort(menus, menus + menuCount,
                         [](const uiMenu& a, const uiMenu& b) { return CompareMenuByNamePanelAndState(&a, &b) < 0; });
    }
    std::memset(&m, 0, sizeof m);
    p.menusDone = true;
}

void CloseBlock(uiParser& p) {
    // Copied and popped first, because AttachItem and the column case below expect the parent on
    // top of the stack.
    Block block = p.blocks.back();
    p.blocks.pop_back();
    switch (block.kind) {
    case B_MENU:
        FinishMenu(p, block);
        break;
    case B_ITEM: {
        uiItem* saved = saveItem();
        // The accumulator never carries the kind; it comes from the keyword that opened the block.
        saved->type = block.itemType;
        AttachItem(p, saved);
        break;
    }
    case B_LIST: {
        uiItem* saved = saveItem();
        saved->type = uiItem::LIST;
        saved->list.columns = block.firstColumn;
        if (g_lua != nullptr) {
            // Gives each list an empty global Lua table, named after the address of its own
            // list.table field. The stored item's address has to be used: the accumulator's would
            // give the same name to all lists.
            const std::string statement = uiRecordName("list", &saved->list.table) + " = {}";
            quRunEngineChunk(g_lua, statement.data(), statement.size(), "list");
        }
        AttachItem(p, saved);
        break;
    }
    case B_COLUMN: {
        // The same steps as for an item: complete the accumulator, store a copy, clear it, then
        // append the copy to the chain of the enclosing list.
        column.items = block.first;
        column.next = nullptr;
        uiColumn* saved = uiStoreColumn(column);
        std::memset(&column, 0, sizeof column);
        if (!p.blocks.empty()) {
            Block& list = p.blocks.back();
            if (list.lastColumn != nullptr) {
                list.lastColumn->next = saved;
            } else {
                list.firstColumn = saved;
            }
            list.lastColumn = saved;
            // Leaving P_EMPTY is what lets the list take its own attributes; FeedBlock refuses
            // them before the first column is finished.
            list.phase = P_COLUMNS;
        }
        break;
    }
    }
}

// --- Attributes ----------------------------------------------------------------------------------

void StartAttribute(uiParser& p, Context context, int keyword, bool maybeNestedText) {
    // Begins with a fresh record so that nothing of the attribute before it remains, and with all
    // forms that the keyword has in this context.
    Attribute& a = p.attribute;
    a = Attribute();
    a.active = true;
    a.context = context;
    a.keyword = keyword;
    a.maybeNestedText = maybeNestedText;
    a.candidates = FormsOf(context, keyword);
}

const Element& ElementAt(int form, size_t position) { return FORMS[form].elements[position]; }

// The candidate whose elements are all read, or -1.
int CompleteCandidate(const Attribute& a) {
    // A form is complete when its terminator stands at the position just after the values read.
    // "modal" is complete with no value at all, and the same keyword followed by a value completes
    // the other form.
    for (int form : a.candidates) {
        if (a.values.size() <= MAX_ELEMENTS && ElementAt(form, a.values.size()).kind == E_END) return form;
    }
    return -1;
}

// Stores the value and clears the state of the element, so the next token is judged as the start
// of a new one.
void FinishElement(Attribute& a, ElementValue value) {
    a.values.push_back(std::move(value));
    a.inElement = false;
    a.minusCount = 0;
    a.luaSeen = false;
    a.colorNumbers.clear();
    a.pendingTokens = 0;
    a.elementOffset = -1;
}

enum Feed { FEED_TAKEN, FEED_DONE, FEED_ERROR };

// Offers a token to the attribute being read: TAKEN when it belongs to it, DONE when the
// attribute is complete without it (the caller applies it and offers the token again), ERROR
// when it fits neither.
Feed FeedAttribute(uiParser& p, int terminal, const uiToken* token) {
    // Two situations: inside an element of several tokens (Lua source, a signed number, a colour),
    // or between elements. Only when an element turns out to be finished does the first part fall
    // through to the second with the same token.
    Attribute& a = p.attribute;
    const int offset = OffsetOf(p, token);
    const int end = offset + (token != nullptr ? token->length : 0);
    const int line = token != nullptr ? token->line : 0;
    if (a.inElement) {
        if (a.luaSeen) {
            // After "lua" nothing but the source string fits. The attribute stays as it is on an
            // error, so a later string can still complete it.
            if (terminal != T_STRING) return FEED_ERROR;
            ElementValue value;
            value.kind = a.elementKind;
            value.valueType = uiVariant::TYPE_LUA;
            value.text = TokenText(token);
            value.record = NextRecord();
            value.offset = a.elementOffset;
            value.end = end;
            value.line = line;
            FinishElement(a, std::move(value));
            return FEED_TAKEN;
        }
        // A sign, or a colour with no number so far, calls for a number; without one the element
        // cannot end.
        const bool numberPending = a.minusCount > 0 || (a.elementKind == E_COLOR && a.colorNumbers.empty());
        if (numberPending || (a.elementKind == E_COLOR && a.colorNumbers.size() < 4 && StartsNumber(terminal))) {
            if (terminal == T_MINUS) {
                ++a.minusCount;
                ++a.pendingTokens;
                if (a.elementOffset < 0) a.elementOffset = offset;
                return FEED_TAKEN;
            }
            if (terminal != T_NUMBER) {
                if (a.elementKind == E_COLOR && a.colorNumbers.size() == 1 && a.minusCount == 0) {
                    // A single number: a value, looked up among the colours.
                } else {
                    return FEED_ERROR;
                }
            } else {
                // All signs collected for this number apply now, and the count starts again for
                // the next number of a colour.
                const int number = Negate(token->value, a.minusCount);
                a.minusCount = 0;
                if (a.elementKind != E_COLOR) {
                    ElementValue value;
                    value.kind = a.elementKind;
                    value.number = number;
                    value.valueType = uiVariant::TYPE_INT;
                    // A signed number starts at its minus, so replacing an area's numbers in the
                    // text also replaces the sign.
                    value.offset = a.elementOffset >= 0 ? a.elementOffset : offset;
                    value.end = end;
                    value.line = line;
                    FinishElement(a, std::move(value));
                    return FEED_TAKEN;
                }
                a.colorNumbers.push_back(number);
                ++a.pendingTokens;
                // The fourth number ends the colour without waiting for another token. They are
                // packed like PackBytes does it, lowest byte first: 255 0 0 128 becomes
                // 0x800000FF.
                if (a.colorNumbers.size() == 4) {
                    ElementValue value;
                    value.kind = E_COLOR;
                    value.valueType = -1;
                    uint32_t packed = 0;
                    for (size_t i = 0; i < 4; ++i)
                        packed |= (static_cast<uint32_t>(a.colorNumbers[i]) & 0xFFu) << (8 * i);
                    value.number = static_cast<int>(packed);
                    value.offset = a.elementOffset;
                    value.end = end;
                    value.line = line;
                    FinishElement(a, std::move(value));
                }
                return FEED_TAKEN;
            }
        }
        // A colour that got one number and is followed by something else is a key of fontcolors.
        // With two or three numbers it is neither a key nor a colour, and the token is an error.
        if (a.elementKind == E_COLOR && a.colorNumbers.size() == 1 && a.minusCount == 0) {
            // color ::= value: the one number ends here and the token goes on to what follows.
            ElementValue value;
            value.kind = E_COLOR;
            value.valueType = uiVariant::TYPE_INT;
            value.number = a.colorNumbers[0];
            value.offset = a.elementOffset;
            value.line = line;
            FinishElement(a, std::move(value));
        } else {
            return FEED_ERROR;
        }
    }

    // Between elements: the next element of some candidate must take the token.
    const size_t position = a.values.size();
    // "text" followed at once by a brace is an item and not an attribute; the caller turns it into
    // an opener.
    if (a.maybeNestedText && position == 0 && terminal == T_LBRACE) return FEED_DONE;
    int taker = -1;
    // The token goes to the attribute whenever a form can use it. In "rectangle 1 opacity 50" the
    // number has already ruled out the form "rectangle opacity", so "opacity" ends the rectangle
    // and becomes an attribute of its own.
    for (int form : a.candidates) {
        if (position < MAX_ELEMENTS && ElementAccepts(ElementAt(form, position), terminal)) {
            taker = form;
            break;
        }
    }
    // The token is not part of this attribute. That is fine when a form is already complete, and a
    // syntax error when an element is still owed.
    if (taker < 0) return CompleteCandidate(a) >= 0 ? FEED_DONE : FEED_ERROR;
    const Element element = ElementAt(taker, position);
    // Keeps the forms that have the same element here. After "tooltip force" two forms remain, one
    // that wants a value and one that wants "top", and the next token decides between them.
    Candidates remaining;
    for (int16_t form : a.candidates) {
        if (position < MAX_ELEMENTS && SameElement(ElementAt(form, position), element)) remaining.push_back(form);
    }
    a.candidates = remaining;

    ElementValue value;
    value.kind = element.kind;
    value.offset = offset;
    value.end = end;
    value.line = line;
    // Keywords, alignments and strings are one token long and end at once.
    switch (element.kind) {
    case E_KEYWORD:
        value.number = terminal;
        FinishElement(a, std::move(value));
        return FEED_TAKEN;
    case E_ALIGN:
        value.number = AlignmentOf(terminal);
        FinishElement(a, std::move(value));
        return FEED_TAKEN;
    case E_STRING:
        value.text = TokenText(token);
        value.record = NextRecord();
        value.valueType = uiVariant::TYPE_STRING;
        FinishElement(a, std::move(value));
        return FEED_TAKEN;
    default:
        break;
    }
    // A number, value or colour starts.
    if (terminal == T_STRING) {
        // A quoted or unknown word given as a value or colour is also complete with this token.
        value.text = TokenText(token);
        value.record = NextRecord();
        value.valueType = uiVariant::TYPE_STRING;
        FinishElement(a, std::move(value));
        return FEED_TAKEN;
    }
    // More tokens are needed; the first part of this function takes over with the next one.
    a.inElement = true;
    a.elementKind = element.kind;
    a.elementOffset = offset;
    if (terminal == K_LUA) {
        a.luaSeen = true;
        a.pendingTokens = 1;
        return FEED_TAKEN;
    }
    if (terminal == T_MINUS) {
        a.minusCount = 1;
        a.pendingTokens = 1;
        return FEED_TAKEN;
    }
    // A plain number.
    if (element.kind != E_COLOR) {
        // An unsigned number is a whole element by itself, except in a colour.
        value.number = token->value;
        value.valueType = uiVariant::TYPE_INT;
        FinishElement(a, std::move(value));
        return FEED_TAKEN;
    }
    // One number may be a key or the first of four, which only the next token can tell, so the
    // element stays open.
    a.colorNumbers.push_back(token->value);
    a.pendingTokens = 1;
    return FEED_TAKEN;
}

// Called once the token after the attribute has shown that it is complete. The values are applied
// before the record is cleared, because a refers to the parser's own attribute.
void FinishAttribute(uiParser& p) {
    Attribute& a = p.attribute;
    const int form = CompleteCandidate(a);
    if (form >= 0) ApplyAttribute(p, FORMS[form].action, a.values);
    a = Attribute();
    if (p.blocks.empty()) return;
    Block& block = p.blocks.back();
    // Menus and columns take attributes only before their items.
    if (block.kind == B_LIST) {
        // Closes the door for further columns and allows the closing brace.
        block.hasAttributes = true;
    } else {
        block.phase = P_ATTRIBUTES;
    }
}

// Turns the waiting keyword into an open block once its brace has arrived. A list has its own kind
// because it takes columns before its attributes.
void OpenBlock(uiParser& p) {
    Block block;
    const int opener = p.pendingOpener;
    if (opener == K_MENU) {
        block.kind = B_MENU;
    } else if (opener == K_COLUMN) {
        block.kind = B_COLUMN;
    } else if (opener == K_LIST) {
        block.kind = B_LIST;
    } else {
        block.kind = B_ITEM;
        block.itemType = ItemType(opener);
    }
    // Matters for a menu, whose source text starts at its keyword and not at the brace.
    block.openerOffset = p.pendingOpenerOffset;
    block.openerLine = p.pendingOpenerLine;
    p.pendingOpener = -1;
    p.blocks.push_back(block);
}

// Remembers the keyword together with its position; the block is created by OpenBlock when the
// brace follows.
void SetOpener(uiParser& p, int terminal, const uiToken* token) {
    p.pendingOpener = terminal;
    p.pendingOpenerOffset = OffsetOf(p, token);
    p.pendingOpenerLine = token != nullptr ? token->line : 0;
}

// A '}' that finishes the current block once the next token is read.
void SetClose(uiParser& p, const uiToken* token) {
    p.pendingClose = true;
    // One past the brace. It is noted now because the block is closed while a later token is being
    // handled.
    p.closeEnd = OffsetOf(p, token) + 1;
}

// The token in the current block, with no attribute or opener pending. True when taken.
bool FeedBlock(uiParser& p, int terminal, const uiToken* token) {
    if (p.blocks.empty()) {
        // Outside a menu nothing but "menu" is accepted.
        if (terminal != K_MENU) return false;
        SetOpener(p, terminal, token);
        return true;
    }
    Block& block = p.blocks.back();
    switch (block.kind) {
    case B_MENU:
    case B_COLUMN: {
        // Attributes first, then items, then the closing brace.
        const Context context = block.kind == B_MENU ? C_MENU : C_COLUMN;
        // Once an item has been attached, attributes are refused, so a menu's or column's own
        // attributes all stand before its items.
        if (block.phase != P_ITEMS && StartsAttribute(context, terminal)) {
            StartAttribute(p, context, terminal, false);
            return true;
        }
        // A menu or column needs at least one attribute before its first item.
        if (block.phase != P_EMPTY && IsItemKind(terminal)) {
            SetOpener(p, terminal, token);
            return true;
        }
        // The brace is taken only after at least one item; in a menu or column without items it is
        // a syntax error and is dropped.
        if (block.phase == P_ITEMS && terminal == T_RBRACE) {
            SetClose(p, token);
            return true;
        }
        return false;
    }
    case B_LIST:
        // Columns come first, before the list's own attributes, since both would otherwise mix in
        // the one item accumulator.
        if (!block.hasAttributes && terminal == K_COLUMN) {
            SetOpener(p, terminal, token);
            return true;
        }
        // Without a finished column nothing else is accepted in a list.
        if (block.phase == P_EMPTY) return false;
        break;
    case B_ITEM:
        break;
    }
    // Inside an item (or a list after its columns): attributes and nested items.
    if (terminal == K_TEXT) {
        // It may still turn out to be a nested item; the next token decides.
        StartAttribute(p, C_ITEM, terminal, true);
        return true;
    }
    if (StartsAttribute(C_ITEM, terminal)) {
        StartAttribute(p, C_ITEM, terminal, false);
        return true;
    }
    if (IsItemKind(terminal)) {
        SetOpener(p, terminal, token);
        return true;
    }
    // An item needs at least one attribute or nested item before its closing brace, and a list
    // needs one after its columns.
    const bool hasAttributes = block.kind == B_LIST ? block.hasAttributes : block.phase != P_EMPTY;
    if (hasAttributes && terminal == T_RBRACE) {
        SetClose(p, token);
        return true;
    }
    return false;
}

} // namespace

// --- The push parser -------------------------------------------------------------------------------

void* p_malloc(size_t size) { return malloc(size); }

void p_free(void* pointer) { free(pointer); }

uiParser* uiParseAlloc(void* (*allocator)(size_t)) {
    if (allocator == nullptr) return nullptr;
    // The allocator must return memory aligned for uiParser, as malloc does. The object is
    // constructed in place because it holds vectors and strings; raw memory would not do.
    void* memory = allocator(sizeof(uiParser));
    return memory != nullptr ? new (memory) uiParser() : nullptr;
}

void uiParseFree(uiParser* parser, void (*releaser)(void*)) {
    if (parser == nullptr || releaser == nullptr) return;
    // The destructor runs by hand to match the placement new, and only then is the memory given
    // back. The releaser has to belong to the allocator used in uiParseAlloc.
    parser->~uiParser();
    releaser(parser);
}

// Takes one token. What was left waiting is settled first, in a fixed order: the closing brace,
// the attribute, the opener. A token that ends one of these without belonging to it goes on to the
// steps below, so no token is lost at a boundary.
void uiParse(uiParser* parser, int terminal, const uiToken* token, const uiLexContext* context) {
    if (parser == nullptr || parser->failed) return;
    uiParser& p = *parser;
    // Set for each call, before the waiting brace or attribute is handled, since both read the
    // text pointer from it.
    p.context = context;

    // What the token before completed is finished first.
    if (p.pendingClose) {
        p.pendingClose = false;
        CloseBlock(p);
    }
    if (p.attribute.active) {
        const Feed feed = FeedAttribute(p, terminal, token);
        if (feed == FEED_TAKEN) {
            Accept(p, token);
            return;
        }
        if (feed == FEED_ERROR) {
            SyntaxError(p, token);
            // After the end of the text no token can follow to complete the attribute, so what is
            // open is given up.
            if (terminal == T_EOF) ResetStack(p);
            return;
        }
        if (p.attribute.maybeNestedText && p.attribute.values.empty() && terminal == T_LBRACE) {
            // "text" followed by '{': a nested text item.
            p.attribute = Attribute();
            // The brace is still unused, so the opener check right below opens the block with it.
            p.pendingOpener = K_TEXT;
            p.pendingOpenerOffset = OffsetOf(p, token);
            p.pendingOpenerLine = token != nullptr ? token->line : 0;
        } else {
            FinishAttribute(p);
        }
    }
    if (p.pendingOpener >= 0) {
        if (terminal == T_LBRACE) {
            OpenBlock(p);
            Accept(p, token);
            return;
        }
        // The opener keeps waiting: tokens are dropped until a '{' comes or the text ends.
        SyntaxError(p, token);
        if (terminal == T_EOF) ResetStack(p);
        return;
    }
    if (terminal == T_EOF) {
        // The text ended inside a block, or without a single finished menu; an empty text is
        // therefore an error too.
        if (!p.blocks.empty() || !p.menusDone) {
            SyntaxError(p, token);
            ResetStack(p);
        }
        return;
    }
    if (FeedBlock(p, terminal, token)) {
        Accept(p, token);
        return;
    }
    SyntaxError(p, token);
}

// --- Keywords ---------------------------------------------------------------------------------------

int uiKeywordTerminal(const char* word, int length) {
    // The length limit leaves room for the terminator, so words of up to 63 characters are
    // compared. -1 means that the word is no keyword.
    if (word == nullptr || length <= 0 || length >= KEYWORD_BUFFER) return -1;
    char buffer[KEYWORD_BUFFER];
    memcpy(buffer, word, static_cast<size_t>(length));
    buffer[length] = '\0';
    const std::vector<Keyword>& table = SortedKeywords();
    int low = 0;
    int high = static_cast<int>(table.size());
    // Binary search over the half-open range from low to high. Letter case is ignored, so "LABEL"
    // and "label" give the same terminal.
    while (low < high) {
        const int middle = low + (high - low) / 2;
        const int order = strcasecmp(buffer, table[static_cast<size_t>(middle)].text);
        if (order == 0) return table[static_cast<size_t>(middle)].terminal;
        if (order < 0) {
            high = middle;
        } else {
            low = middle + 1;
        }
    }
    return -1;
}

const char* uiTerminalName(int terminal) {
    switch (terminal) {
    case T_EOF:
        return "end of input";
    case T_LBRACE:
        return "{";
    case T_RBRACE:
        return "}";
    case T_STRING:
        return "STRING";
    case T_NUMBER:
        return "NUMBER";
    case T_MINUS:
        return "-";
    default:
        break;
    }
    // Walks the unsorted table, so of several spellings the first one listed is named: K_USEALPHA
    // gives "usealpha" and not "transparent".
    for (const Keyword& keyword : KEYWORDS) {
        if (keyword.terminal == terminal) return keyword.text;
    }
    return "?";
}

// --- Loading ---------------------------------------------------------------------------------------

void setDisplayVerboseSyntaxError(int on) { verboseSyntaxError = on != 0; }

// message must not be null. It is kept for uiLoadMenu, which hands the last one to its caller
// through the Lua stack.
void uiNoteCompileError(const char* message) {
    SDL_Log("Menu attribute does not compile: %s", message);
    lastCompileError = message;
    compileErrorThisLoad = true;
}

void uiParseResetAccumulators() {
    std::memset(&m, 0, sizeof m);
    // An item cannot simply be zeroed like the other two: highlightVisible starts at 1 and the
    // cursor at -1.
    uiItemDefaults(item);
    std::memset(&column, 0, sizeof column);
}

namespace {

// The cast is needed because isspace and isalnum are undefined for the negative values that bytes
// above 127 have where char is signed.
bool IsSpace(char c) { return isspace(static_cast<unsigned char>(c)) != 0; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsAlnum(char c) { return isalnum(static_cast<unsigned char>(c)) != 0; }

int NumberValue(const char* start, int length) {
    long long value = 0;
    for (int i = 0; i < length; ++i) {
        value = value * 10 + (start[i] - '0');
        // Checked after each digit, so the 64-bit value cannot overflow however long the number
        // is: 99999999999 gives 2147483647.
        if (value > INT_MAX) return INT_MAX; // beyond an int: held at its end
    }
    return static_cast<int>(value);
}

// Lexes the whole text, handing every token to the parser.
void Lex(uiParser* parser, const char* text, int length) {
    // Lives as long as the loop below; the parser keeps a pointer to it, which must not be used
    // once this function has returned.
    uiLexContext context{text, length};
    int line = 1;
    int lineStart = 0; // offset of the first character of the current line
    int pos = 0;
    // Line and column are passed in because they belong to the token's first character, while line
    // and lineStart may have moved on within a string of several lines. Columns count from 1.
    auto emit = [&](int terminal, int start, int tokenLength, int tokenLine, int tokenLineStart) {
        uiToken token;
        token.kind = terminal;
        token.start = text + start;
        token.length = tokenLength;
        token.value = terminal == T_NUMBER ? NumberValue(text + start, tokenLength) : 0;
        token.line = tokenLine;
        token.column = start - tokenLineStart + 1;
        uiParse(parser, terminal, &token, &context);
    };
    auto newline = [&](int at) {
        ++line;
        lineStart = at + 1;
    };
    while (pos < length) {
        const char c = text[pos];
        if (IsSpace(c)) {
            if (c == '\n') newline(pos);
            ++pos;
            continue;
        }
        const int start = pos;
        const int startLine = line;
        const int startLineStart = lineStart;
        // A string ends at the same kind of quote it began with, so the other kind may appear
        // inside it, as in "say('x')". There are no escapes. The token leaves the quotes out.
        if (c == '"' || c == '\'') {
            int close = pos + 1;
            while (close < length && text[close] != c) {
                if (text[close] == '\n') newline(close);
                ++close;
            }
            emit(T_STRING, start + 1, close - start - 1, startLine, startLineStart);
            // An unclosed string takes the rest of the text.
            pos = close < length ? close + 1 : length;
            continue;
        }
        if (c == '-') {
            // Two minus signs start a comment up to the end of the line, as in Lua; a double
            // negation therefore needs a space between the signs.
            if (pos + 1 < length && text[pos + 1] == '-') {
                while (pos < length && text[pos] != '\n')
                    ++pos;
                if (pos < length) {
                    newline(pos);
                    ++pos;
                }
                continue;
            }
            emit(T_MINUS, start, 1, startLine, startLineStart);
            ++pos;
            continue;
        }
        if (IsDigit(c)) {
            // Digits end where the first other character comes, so "12abc" is the number 12
            // followed by the word abc.
            while (pos < length && IsDigit(text[pos]))
                ++pos;
            emit(T_NUMBER, start, pos - start, startLine, startLineStart);
            continue;
        }
        if (c == '`') {
            int close = pos + 1;
            while (close < length && text[close] != '`') {
                if (text[close] == '\n') newline(close);
                ++close;
            }
            // The chunk runs at once and produces no token. An attribute or closing brace directly
            // before it is therefore still waiting in the parser while the chunk runs, and
            // everything after it sees what the chunk has defined.
            RunInlineLua(text + pos + 1, close - pos - 1);
            pos = close < length ? close + 1 : length;
            continue;
        }
        if (c == '{' || c == '}') {
            emit(c == '{' ? T_LBRACE : T_RBRACE, start, 1, startLine, startLineStart);
            ++pos;
            continue;
        }
        // A word consists of letters and digits alone. A name with an underscore or a dot must be
        // quoted to stay in one piece.
        while (pos < length && IsAlnum(text[pos]))
            ++pos;
        if (pos == start) {
            ++pos; // no word here: the character is skipped
            continue;
        }
        const int keyword = uiKeywordTerminal(text + start, pos - start);
        // An unquoted word that is no keyword counts as a string, so name foo and name "foo" mean
        // the same.
        emit(keyword >= 0 ? keyword : T_STRING, start, pos - start, startLine, startLineStart);
    }
    // The end token is what completes the text: the last closing brace takes effect on the token
    // after it, so without this one the last menu would not reach the table.
    uiToken end;
    end.kind = T_EOF;
    end.start = text + length;
    end.length = 0;
    end.value = 0;
    end.line = line;
    end.column = length - lineStart + 1;
    uiParse(parser, T_EOF, &end, &context);
}

bool LoadText(const char* text, int length, CRes* res) {
    // This covers loads started by the Lua that the current load runs. The refusal leaves the
    // running load untouched.
    if (loading) {
        SDL_Log("uiLoadMenu: the menus are being loaded already");
        return false;
    }
    loading = true;
    // Builds the sorted table before the first word is looked up.
    SortedKeywords();
    uiParseResetAccumulators();
    // Overlay and background are dropped before the table changes, so neither stays set across the
    // load.
    uiSetOverlayMenu(nullptr);
    uiSetBackgroundMenu(nullptr);
    // Deleted before it is replaced, so a single sound object exists however often the menus are
    // loaded.
    delete g_tooltipSnd;
    g_tooltipSnd = new CSound(CResRef("PAPER"), 0, 5, 0, 2147483647, 0);
    setDisplayVerboseSyntaxError(KVGetPrivateProfileInt("Program Options", "Debug Mode", 0) != 0);
    compileErrorThisLoad = false;
    lastCompileError.clear();
    keysWithoutText.clear();
    loadingFile = res != nullptr && res->m_pName != nullptr ? std::string(res->m_pName) + ".menu" : "menu text";

    // With the menus cleared nothing uses what the earlier loads made any more (a load on top of
    // standing menus adds to them). The text may be the last load's own: it is copied before
    // that load is freed.
    if (menuCount == 0) uiRetireLoad();
    // Parsing works on the kept copy and not on the caller's text, because menus and areas store
    // pointers and offsets into it.
    const char* kept = uiKeepMenuText(text, length, res);
    uiParser* parser = uiParseAlloc(p_malloc);
    if (parser != nullptr) {
        Lex(parser, kept, length);
        uiParseFree(parser, p_free);
    }
    // Has to wait until the whole text is read: each new menu re-sorts the table and moves the
    // records, and the items' menu pointers are set here.
    initNameMap();
    initBounding();
    uiAuditMenuNames(kept, length, loadingFile.c_str());
    uiAuditResourceNames(kept, length, loadingFile.c_str());
    // Cleared before the earlier loads are freed, when the new menus are complete.
    loading = false;
    uiFreeRetiredLoads();
    // True means that the load ran. Syntax errors and Lua that did not compile are logged and do
    // not change the result.
    return true;
}

} // namespace

bool uiLoadMenuText(const char* text, int length) {
    // A length of 0 is let through and clears the per-load state like any other text; a null text
    // or a negative length changes nothing.
    if (text == nullptr || length < 0) return false;
    return LoadText(text, length, nullptr);
}

namespace {

// The menu text of a resource: a CResText's text, or the bytes of any other resource object.
bool MenuTextOf(CRes* res, const char*& text, int& length) {
    if (res == nullptr) return false;
    // The bytes are requested for a text resource too, before its text object is read; null means
    // that there is nothing to load.
    const char* bytes = static_cast<const char*>(res->Demand());
    if (bytes == nullptr) return false;
    text = bytes;
    length = static_cast<int>(res->m_nSize);
    // A text resource supplies the text and length of its own string object in place of the raw
    // bytes. The pointer stays the resource's property.
    if (auto* resText = dynamic_cast<CResText*>(res)) {
        text = resText->m_text;
        length = resText->m_text.GetLength();
    }
    return true;
}

} // namespace

int uiAuditMenuResource(CRes* res) {
    const char* text = nullptr;
    int length = 0;
    // A resource without readable text counts as 0, the same as a clean result.
    return MenuTextOf(res, text, length) ? uiAuditEngineCalls(text, length) : 0;
}

bool uiLoadMenu(CRes* res) {
    const char* text = nullptr;
    int length = 0;
    if (!MenuTextOf(res, text, length)) return false;
    if (!LoadText(text, length, res)) return false;
    uiAuditEngineCalls(text, length);
    // Leaves one extra string on the Lua stack when some attribute did not compile, which the
    // caller has to expect and remove.
    if (compileErrorThisLoad && g_lua != nullptr) lua_pushstring(g_lua, lastCompileError.c_str());
    return true;
}

// Makes the helper above available outside its unnamed namespace, with the same result: empty text
// on any failure.
std::string uiParseCallTextFunction(const char* function, const char* argument) {
    return CallTextFunction(function, argument);
}

bool uiParseKeyReportedThisLoad(const std::string& key) {
    // Answers for the load in progress or, between loads, for the last one.
    return std::find(keysWithoutText.begin(), keysWithoutText.end(), key) != keysWithoutText.end();
}
