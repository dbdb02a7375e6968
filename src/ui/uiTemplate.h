// Templates: a template item (type 11) of a menu holds one nested item, its prototype, of
// which code makes numbered copies, the instances, at chosen positions in the template's menu
// (markers on the area map, animations placed by Lua). An instance is an ordinary item at the
// end of the menu's item list, with instanceId set to its number and templateName pointing at
// the template's name; several instances may share a number. Templates are found by name
// through the Lua table nameToItem: every operation does nothing for a name it does not hold
// (or a template without a prototype). Main thread only.
#pragma once

#include "core/base.h"
#include "core/strcore.h"

struct uiItem;

// Appends an instance of the template's prototype at position; with width or height non-zero
// the instance takes both as its size, otherwise it keeps the prototype's.
void uiCreateFromTemplate(CString templateName, CPoint position, int instanceId, int width, int height);
// Moves every instance of the template with that number to position.
void uiUpdateFromTemplate(CString templateName, CPoint position, int instanceId);
// Removes and frees every instance of the template with that number.
void uiRemoveFromTemplate(CString templateName, int instanceId);
// Removes and frees every instance of the template.
void uiClearTemplate(CString templateName);
// Unlinks item from its menu's list (previous is the item before it, null for the first) and
// frees it when it is an instance. Everything that referred to it (capture, drag, hover, the
// Lua global of its highlight group) forgets it first.
void uiRemoveItem(uiItem* previous, uiItem* item);
