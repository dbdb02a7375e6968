// The menu text's check that no text a player reads shows a resource name.
#pragma once

// Looks for the items of a menu text whose drawn text or tooltip ("text lua", "tooltip lua") may
// show a resource name: the Lua yields a field in which the engine hands the menus a resource name
// (an item's "res", a spell's "resref" or its choice "key", an "icon", "groundicon",
// "descPicture", "tint" or "portrait", an entry of the voice sets "customSound" or of
// "custom_portrait"), directly, through a local it was given to, or through a function of the
// text that returns one, also as the fallback of an "or" and inside string.format, tostring and
// the string methods that keep their text. A name used as an index, handed to any other function
// or compared is not shown and does not count. Each item found is logged once as "<file>:<line>:
// <item> shows a resource name (<what>) where a player reads text", the item named by its own
// name or that of the nearest item or menu around it that has one. Nothing of the text runs; the
// Lua of the text's backquoted chunks is read for its functions. Answers the number of items
// logged; 0 for a null text or a length of 0 or less.
int uiAuditResourceNames(const char* text, int length, const char* file);
