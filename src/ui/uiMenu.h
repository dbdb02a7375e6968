// The menu model: the records that the menu language produces and that every other part of
// the menu system reads. The menu table `menus` holds at most MAX_MENUS menus, kept sorted by
// name (letter case ignored), panel and state; each menu has a list of items in text order.
// An attribute is a uiVariant: a constant, or a reference to a Lua function compiled when the
// text was read and evaluated on demand in g_lua.
//
// Ownership: menus, items, columns, variants and their strings belong to the menu storage and
// live until the program ends (a reload keeps the old ones, which nothing points into any
// more but earlier Lua values might); only template instances are freed, by their removal.
// Main thread only.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>

struct lua_State;
class CResWebm;
class CRes;

// An attribute value: type 0 integer constant (`value`), 1 Lua function (`ref`, a reference
// in the Lua registry, 0 when its source did not compile), 2 string constant (`str`), 3
// floating-point constant (`fvalue`). A null uiVariant* means the attribute was not given.
struct uiVariant {
    static constexpr int TYPE_INT = 0;
    static constexpr int TYPE_LUA = 1;
    static constexpr int TYPE_STRING = 2;
    static constexpr int TYPE_FLOAT = 3;

    int type;
    union {
        int value;
        int ref;
        const char* str;
        float fvalue;
    };
};

struct uiItem;
struct uiMenu;

// A list column: its share of the list's width in percent and its cell items.
struct uiColumn {
    uiVariant* width;
    uiItem* items;
    uiColumn* next;
};

// One item of a menu. The fields named "references" hold Lua registry references to
// compiled functions, 0 for none. Strings belong to the menu storage.
struct uiItem {
    // Kinds (type).
    static constexpr int LABEL = 0;
    static constexpr int TEXT = 1;
    static constexpr int BUTTON = 2;
    static constexpr int LIST = 3;
    static constexpr int EDIT = 4;
    static constexpr int MOVIE = 5;
    static constexpr int SLIDER = 6;
    static constexpr int HANDLE = 7;
    static constexpr int SLOT = 9;
    static constexpr int MAP = 10;
    static constexpr int TEMPLATE = 11;

    int type;
    uiMenu* menu;
    const char* name;
    int instanceId;
    const char* templateName; // a template instance: its template's name; null otherwise
    const char* areaSource;   // where the area numbers stand in the menu text
    int areaSourceOffset;     // 0: none
    int areaSourceLength;
    int areaSourceLine;
    SDL_Rect area;
    struct {
        int left, top, right, bottom;
    } pad;
    int enabled; // reference, expression
    int ignoreEvents;
    uiVariant* opacity;
    uiVariant* fill;
    int useOverlayTint; // reference, expression
    int overlayTint[3];
    struct {
        int halign, valign;
        const char* key; // untranslated text key, for re-translation
        uiVariant* value;
        const char* font;
        int point;
        int useFontZoom;
        uiVariant* color;
        int upper;
        int lower;
        uiVariant* shadow;
        uiVariant* highlight;
    } text;
    uiItem* child; // the item nested inside this one: a template's prototype
    struct {
        uiVariant* name;
        uiVariant* sequence;
        uiVariant* sequenceOnce;
        uiVariant* frame;
    } bam;
    uiVariant* greyscale;
    uiVariant* useAlpha;
    int scaleToClip;
    struct {
        int res; // reference, expression
        uiVariant* name;
        SDL_Rect area;
    } bitmap;
    struct {
        int table; // reference, expression returning the row table
        int rowHeight;
        int rowWidth;
        uiVariant* rowBackground;
        int dynamicRowHeight;
        uiColumn* columns;
        int seperator; // reference, expression
        int selectedRow;
        int currentRow;
    } list;
    int highlightVisible;
    struct {
        uiVariant* color;
    } highlight;
    struct {
        const char* name;
        const char* func;
        uiVariant* hide;
        int respectConstraints;
        int clunkyScroll;
        int skipReset;
    } scrollbar;
    struct {
        int offset; // never above 0
        int arrow;
        int panning;
        int contentHeight;
    } scroll;
    struct {
        const char* position; // Lua variable holding the slider's step
        uiVariant* settings;  // number of steps
        const char* background;
    } slider;
    int palette;
    struct {
        const char* var;
        int maxLines;
        int maxChars;
        uiVariant* placeholder;
        int cursor; // -1 without focus
        int selectionStart;
        int selectionEnd;
        // "password": the field draws a '*' for each byte of its text, never the text.
        int password;
    } edit;
    uiVariant* mosaic;
    int respectClipping;
    struct {
        CResWebm* player;
        SDL_Rect subtitleArea;
        uint32_t subtitleBackground;
        int loop;
        uiVariant* queuedMovie;
    } movie;
    struct {
        uiVariant* portrait;
        uiVariant* paperdoll;
        uiVariant* icon;
        uiVariant* count;
        uiVariant* usages;
        uiVariant* highlight;
        uiVariant* tint;
    } slot;
    int encumbrance;
    int colorDisplay;
    int frameTimes;
    struct {
        const char* toggle;
        const char* on;
        int pressed;
    } button;
    const char* highlightGroup;
    uiVariant* clickable;
    uiVariant* actionbar;
    const char* sound;
    struct {
        int kind; // 1 area map, 2 world map
    } map;
    struct {
        uiVariant* value;
        uiVariant* color;
        uiVariant* fullColor;
    } progressbar;
    struct {
        int style; // frame style number plus one; 0 none
        uiVariant* opacity;
    } rectangle;
    struct {
        int action, dbl, alt, drag, enter, exit, update, simpleDrag, simpleDrop, hold, scroll;
    } actions;
    struct {
        uiVariant* value;
        uiVariant* force;
        int position;
        int forceTop;
    } tooltip;
    uiVariant* glow;
    uiVariant* pulse;
    uiItem* next;
};

// One menu of the menu text.
struct uiMenu {
    const char* source; // the menu text
    int sourceOffset;   // of the "menu" keyword: the parse-order key
    int sourceLength;   // up to and including the closing brace
    int sourceLine;
    const char* name;
    int panel;
    int state;
    uiItem* items;
    uiVariant* modal;
    uiVariant* opacity;
    uiVariant* greyscale;
    int onOpen;  // reference
    int onClose; // reference
    struct {
        int x, y;
    } offset;
    struct {
        int horizontal, vertical; // 0 left/top, 1 right/bottom, 2 centre
    } align;
    struct {
        int width, height;
    } size;
    int enabled; // reference, expression
    int ignoreEsc;
};

// The menu table: the first menuCount of MAX_MENUS records, sorted by
// CompareMenuByNamePanelAndState.
constexpr int MAX_MENUS = 256;
extern uiMenu menus[MAX_MENUS];
extern int menuCount;

// Orderings of menu records (qsort style): name ignoring case, then panel, then state; and
// the offset of the menu in the text.
int CompareMenuByNamePanelAndState(const void* a, const void* b);
int CompareMenuByParseOrder(const void* a, const void* b);

// The menu of that name (letter case ignored), panel and state, by binary search; null when
// there is none (or name is null). Of menus sharing the key one is found.
uiMenu* findMenu(const char* name, int panel, int state);

// An item with the defaults: every field zero except highlightVisible 1 and edit.cursor -1.
void uiItemDefaults(uiItem& item);
// A string of the menu storage holding a copy of length bytes of text.
const char* uiStoreString(const char* text, int length);
const char* uiStoreString(const char* text);
// A new variant of the menu storage: an integer or a string constant.
uiVariant* uiNewIntVariant(int value);
uiVariant* uiNewStringVariant(const char* text);
// A new item of the menu storage copied from item (the parser's accumulator).
uiItem* uiStoreItem(const uiItem& item);
uiColumn* uiStoreColumn(const uiColumn& column);
// A template instance: a new item copied from prototype, owned by the menu storage until
// uiFreeInstance. uiFreeInstance frees only instances made here (true); any other item is left
// alone (false).
uiItem* uiNewInstance(const uiItem& prototype);
bool uiFreeInstance(uiItem* item);
// An event or drawing pass over the menus: instances freed while one runs stay in memory
// (no longer items: uiIsItem is false for them) until the outermost pass ends, so that a
// walk over an item list that Lua changed under it never reads freed memory.
struct uiPass {
    uiPass();
    ~uiPass();
    uiPass(const uiPass&) = delete;
    uiPass& operator=(const uiPass&) = delete;
};
// Keeps a copy of the menu text being loaded (and the resource it came from, or null) as the
// text of the last load; returns the copy, which lives as long as the menu storage.
const char* uiKeepMenuText(const char* text, int length, CRes* resource);
// A new load replaces what the last one made (items, values, columns, texts, compiled Lua
// functions, instances): uiRetireLoad sets it aside, no longer an item to uiIsItem, and
// uiFreeRetiredLoads frees what was set aside once no event or drawing pass runs (the end of
// the last pass calls it too), so reloading the menus again and again keeps memory bounded.
void uiRetireLoad();
void uiFreeRetiredLoads();

// Compiles "function <name> () return <expression> end" (or, for a statement, "function <name>
// () <statement> end"), runs it to define the global and returns a registry reference to that
// global; 0 when the source does not compile (its error message is left on the Lua stack, as
// the menu loader reports the last one) or there is no Lua state. Names are made by the caller.
int uiCompileExpression(const char* expression, const char* name);
int uiCompileStatement(const char* statement, const char* name);
// A Lua-function variant of uiCompileExpression.
uiVariant* stringToVariant(const char* expression, const char* name);

// The message handler of every Lua call made for the menus: logs "%s\n%s\n" with the error
// text and a traceback; the error value stays the result.
int uiLuaTraceback(lua_State* L);
// Calls the referenced function with no arguments, protected, with uiLuaTraceback as the
// message handler. Reference 0 or no Lua state: nothing runs. A failure leaves nothing on the
// stack. The Int form: a number truncated to int (NaN 0, beyond the range its nearest end), a
// boolean 0 or 1, anything else or a failure 0. Float: a number, else 0. String: a string or a
// number as text, else ""; the text is valid until the next call. User: a light userdata or
// null.
void uiExecLua(int ref);
int uiExecLuaInt(int ref);
float uiExecLuaFloat(int ref);
const char* uiExecLuaString(int ref);
void* uiExecLuaUser(int ref);
// The number that the Lua chunk "return <expression>" gives (the expression a variable's name
// from the menu text, such as a slider's position), cut to an int; 0 for a failure or a
// non-number. The Lua stack is left as it was.
int uiEvaluateNumber(const char* expression);
// A variant's value: null gives 0, 0.0 or "". An integer constant as int (and as float); a
// string constant as its text (0 as int); a float constant as float (truncated as int); a Lua
// function called through the uiExecLua family. Integer constants are string references:
// uiVariantAsString gives "" for them, and callers resolve them through the string table.
int uiVariantAsInt(const uiVariant* v);
float uiVariantAsFloat(const uiVariant* v);
const char* uiVariantAsString(const uiVariant* v);

// Rebuilds the Lua table nameToItem (item name to light userdata) from the items of every
// menu's list, setting each item's menu; a later item of a name replaces an earlier one.
// Column cells and nested items are not entered. Names reach Lua as values, never as source.
void initNameMap();
// Gives every menu without a full size (width or height 0) the size its items need: the
// union of the items' non-empty areas plus the smallest item x and y (over all items);
// 2147483647 for both without items.
void initBounding();
// The item nameToItem holds for name, when it is an item of the menu storage (a value Lua put
// there that is no live item gives null).
uiItem* uiLookupItem(const char* name);
// Whether pointer is an item of the menu storage that has not been freed.
bool uiIsItem(const void* pointer);
// Sets the Lua global "instanceId" to the item's instance number; nothing without Lua.
void uiPublishInstanceId(const uiItem* item);

// The menu text of the last load (owned by the menu storage; its first byte is the menu's
// source), its length, and the resource it came from (null when loaded from memory).
const char* uiGetMenuText();
int uiGetMenuTextLength();
CRes* uiGetMenuResource();

// Writes the menu text with every moved item's area numbers replaced by its current area
// ("%d %d %d %d") into out, which it grows as needed; the items' text positions follow the
// new text. Template instances and items without a text position are left out. Returns the
// new length. The menus end sorted by name, panel and state as before.
int saveMenus(std::string& out, const char* text, int length);
// The menu editor's save: the new text becomes the menu resource's bytes (served from memory,
// marked as the temporary override) and is written as a file into "install:/override" (or the
// override folder the resource came from). Returns true when the file was written. Nothing
// (false) when no resource was loaded.
bool uiSaveMenus();
// Reloads the menu text from its resource keeping the menu stack (saveMenuStack, clearMenus,
// uiLoadMenu, restoreMenuStack). Nothing when no resource was loaded.
void uiRefreshMenu();

// Frees every menu, item, variant, column, string and Lua reference of the menu storage and
// empties the table, the stack, the overlay and the background; for tests and fuzzers only,
// which guarantee that nothing holds a pointer into the storage any more.
void uiResetForTests();
